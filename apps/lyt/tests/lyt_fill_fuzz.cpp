// Fuzz target of the copper fill: a fuzzed fill area among fuzzed obstacles (copper areas,
// keepouts, other fill areas, traces, round-pad vias; arcs anywhere, degenerate, tiny and huge
// outlines) filled solid and hatched by the fill driver. Every run ends (no crash, no hang),
// with 0 or -1, and every polygon it stores closes; every line it stores has finite points.
//
// Input: byte 0 settings (bit 0 hatch, bit 1 grid hatch, bit 2 distance mode, bit 3 round acute
// corners, bits 4-5 cut-out mode, bits 6-7 heat trap selection), byte 1 minimum structure size
// (units / 4), byte 2 isolation distance (units / 4), byte 3 heat trap width and isolation (two
// nibbles, units * 4), byte 4 inner fill mode (bits 0-1) and spokes as traces (bit 2); then
// records: a header byte (bits 0-2 kind: 0 copper area, 1 keepout, 2 fill area, 3 trace, 4 via,
// others copper area; bits 3-4 scale: 25, 1, 1/64 or 780 units per step; bit 5 layer 1
// instead of 0, bit 6 all layers; bit 7 net 1 (the fill net) instead of 2), a byte with the
// point count (1..16) and the keepout flags or trace width, then 3 bytes per point: x, y (int8
// steps) and the type (mod 3). The first record is the fill area (its kind ignored). The
// largest outlines reach 99060 units (103 inches): stored points are floats, whose spacing
// stays below the kernel's 0.01 tolerance only up to 131072 units.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "geo_edge.h"
#include "geo_poly.h"
#include "ldm_stream.h"
#include "ldm_table.h"
#include "led_state.h"
#include "lyt_cmd.h"
#include "lyt_fillrun.h"
#include "lyt_fillset.h"
#include "lyt_fuzzfx.h"
#include "utl_mem.h"
#include "vis_mbox.h"

namespace {

using lytfuzz::rec;
using lytfuzz::setup;

LdmNode *place(int e) { return e < 0 ? nullptr : ldm_newnode(ldm_entrynode(e), e); }

int polyentry(int kind, int layer, int net, int flags, const std::vector<GeoPoint> &g) {
  auto *p = rec<LdmPoly>(int(g.size()));
  if (!p) return -1;
  p->DASHLEN = LDM_DASHLEN, p->DASHSPC = LDM_DASHSPC;
  p->TYP = char(kind), p->LAYER = layer, p->TREE = net, p->MVIS = char(flags), p->VAR = 100;
  p->PN = int(g.size());
  std::copy(g.begin(), g.end(), p->P);
  const int e = ldm_newentry(p, LDM_ITEM_POLY);
  if (e < 0) utl_free(p);
  return e;
}

// A padstack with a round copper pad of radius 15 on all signal layers.
int roundpad() {
  const int ps = ldm_findmacro(102, "round");
  if (ps < 0) return -1;
  static_cast<LdmMacro *>(ldm_entry(ps)->data)->COMP = 1;
  ldm_entry(ps)->REFCNT++;
  const int e = polyentry(LDM_POLY_COPPER, LDM_LAYER_ALL, -1, 0,
                          {{15, 0, 0}, {0, 0, 1}, {-15, 0, 0}, {0, 0, 1}});
  if (e < 0) return -1;
  ldm_entry(ps)->NXT = e;
  return ps;
}

// Every polygon stored after `mark` closes; every line has finite points.
void checkstored(LdmNode *mark) {
  for (LdmNode *n = mark ? mark->next : ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e) continue;
    if (e->TYP == LDM_ITEM_LINE) {
      const auto *l = static_cast<const LdmLine *>(e->data);
      assert(l->PN >= 2);
      for (int i = 0; i < l->PN; ++i) assert(std::isfinite(l->P[i].x) && std::isfinite(l->P[i].y));
      continue;
    }
    if (e->TYP != LDM_ITEM_POLY) continue;
    const auto *p = static_cast<const LdmPoly *>(e->data);
    GeoWork w;
    for (int i = 0; i < p->PN; ++i) {
      assert(std::isfinite(p->P[i].x) && std::isfinite(p->P[i].y));
      const int rc = geo_addpoint(&w.list, p->P[i].x, p->P[i].y, p->P[i].type);
      assert(rc == 0);
    }
    const int rc = geo_closepoly(&w);
    assert(rc == 0);
    geo_clearpoly(&w.list);
    geo_freeedges(&w);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 5 || !setup()) return 0;
  const int set = data[0];
  LytFillSet f;
  lyt_fillsetopen(&f);
  f.minstruct = data[1] / 4.0;
  f.filliso = data[2] / 4.0;
  f.heatwidth = (data[3] & 15) * 4.0, f.heatiso = (data[3] >> 4) * 4.0;
  f.heatmode = ((set >> 6) & 3) | (data[4] & 4 ? 8 : 0);
  f.cutout = (set >> 4) & 3, f.inner = data[4] & 3, f.acute = (set >> 3) & 1;
  f.hatchmode = (set >> 1) & 1, f.hatchwidth = 3, f.hatchangle = 0.5;
  const int round = roundpad();
  if (round < 0) return 0;
  LdmNode *area = nullptr;
  std::vector<GeoPoint> areapts;
  double extent = 0;
  for (size_t o = 5; o + 2 <= size;) {
    const int h = data[o], count = 1 + data[o + 1] % 16, extra = data[o + 1] >> 4;
    o += 2;
    static const double scales[4] = {25, 1, 1.0 / 64, 780};
    const double scale = scales[(h >> 3) & 3];
    std::vector<GeoPoint> g;
    for (int k = 0; k < count && o + 3 <= size; ++k, o += 3)
      g.push_back({float(int8_t(data[o]) * scale), float(int8_t(data[o + 1]) * scale),
                   static_cast<signed char>(data[o + 2] % 3)});
    if (g.empty()) break;
    const int layer = h & 64 ? LDM_LAYER_ALL : (h & 32 ? 1 : 0);
    const int net = h & 128 ? 1 : 2;
    if (!area) {
      area = place(polyentry(LDM_POLY_FILL, 0, 1, 0, g));
      if (!area) return 0;
      areapts = g;
      for (const GeoPoint &q : g)
        extent = std::max({extent, std::fabs(double(q.x)), std::fabs(double(q.y))});
      continue;
    }
    switch (h & 7) {
      case 1: place(polyentry(LDM_POLY_KEEPOUT, layer, -1, extra & 15, g)); break;
      case 2: place(polyentry(LDM_POLY_FILL, layer, net, 0, g)); break;
      case 3: {
        auto *l = rec<LdmLine>(int(g.size()));
        if (!l) return 0;
        l->WIDTH = float(1 + extra * 2), l->LAYER = layer, l->TREE = net, l->PN = int(g.size());
        l->conmark = -16384;  // no connection yet
        std::copy(g.begin(), g.end(), l->P);
        const int e = ldm_newentry(l, LDM_ITEM_LINE);
        if (e < 0) utl_free(l);
        place(e);
        break;
      }
      case 4: {
        auto *v = rec<LdmVia>();
        if (!v) return 0;
        v->X = g[0].x, v->Y = g[0].y, v->TREE = net;
        const int e = ldm_newentry(v, LDM_ITEM_UREF);
        if (e < 0) {
          utl_free(v);
          break;
        }
        ldm_entry(e)->REF = round;
        ldm_entry(round)->REFCNT++;
        place(e);
        break;
      }
      default: place(polyentry(LDM_POLY_COPPER, layer, net, 0, g)); break;
    }
  }
  if (!area) return 0;
  // Hatch lines a 32nd of the largest coordinate apart (at least 20): a huge area stays bounded.
  f.hatchdist = std::max(20.0, extent / 32);
  lyt_fillsetstore(&f);
  const int hatch = set & 1;
  int hatchentry = -1;
  if (hatch) {
    hatchentry = polyentry(LDM_POLY_HATCH, 0, 1, 0, areapts);
    if (hatchentry < 0) return 0;
  }
  LdmNode *mark = ldm_tab.livetail;
  const auto *ap = static_cast<const LdmPoly *>(ldm_entry(area->POOL)->data);
  const int rc = led_filldriver(area, ap->P, ap->PN, 0, 0, LDM_POLY_POWER, 1, (set >> 2) & 1,
                                hatchentry, hatch, -1);
  assert(rc == 0 || rc == -1);
  checkstored(mark);
  if (hatchentry >= 0) {
    // Lines chained into the hatch entry are finite too.
    for (int e = ldm_entry(hatchentry)->REF; e >= 0; e = ldm_entry(e)->NXT) {
      const LdmEntry *le = ldm_entry(e);
      if (le->TYP != LDM_ITEM_LINE) continue;
      const auto *l = static_cast<const LdmLine *>(le->data);
      for (int i = 0; i < l->PN; ++i) assert(std::isfinite(l->P[i].x) && std::isfinite(l->P[i].y));
    }
    ldm_dropentry(hatchentry);
  }
  led_fillrunreset();
  return 0;
}
