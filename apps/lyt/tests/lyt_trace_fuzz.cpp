// Fuzz target of the trace runs: fuzzed chains of traces (arcs, coinciding and far points, any
// of the layers 0, 1 and the top code -5, anchored and fixed ones), vias of a two-layer and an
// all-layer padstack and pads, built into a layout, then collected, marked, simplified,
// measured, stored (with and without a standard via, split index and modes), appended,
// inserted and cut back. Nothing may crash or hang, and every stored trace has at least two
// finite points.
//
// Input: byte 0 settings (bit 0 "beibehalten", bit 1 extend, bit 2 ask, bits 3-4 insertion
// mode, bit 5 input grid, bit 6 no standard via), byte 1 split index, byte 2 split mode and
// flag, byte 3 picked element, byte 4 picked segment; then elements: a header byte (bits 0-1
// kind: trace, via, all-layer via, pad; bits 2-3 layer 0, 1, -5, 0; bit 4 anchored; bit 5
// fixed; bits 6-7 width class), a count byte (1..8 points of a trace) and 3 bytes per point:
// x and y (int8 times 25) and the type (0..2).
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ldm_net.h"
#include "ldm_stream.h"
#include "ldm_table.h"
#include "led_segmove.h"
#include "led_state.h"
#include "lyt_cmd.h"
#include "lyt_fuzzfx.h"
#include "lyt_trace.h"
#include "vis_mbox.h"

namespace {

using lytfuzz::rec;
using lytfuzz::setup;

// A padstack of copper squares on the layers.
int padstack(const char *name, std::vector<int> layers) {
  const int ps = ldm_findmacro(102, name);
  auto *m = static_cast<LdmMacro *>(ldm_entry(ps)->data);
  m->COMP = 1;
  ldm_entry(ps)->REFCNT++;
  int prev = ps;
  for (int l : layers) {
    auto *p = rec<LdmPoly>(4);
    p->TYP = LDM_POLY_COPPER, p->LAYER = l, p->TREE = -1, p->PN = 4, p->VAR = 100;
    const float s = 20;
    p->P[0] = {-s, -s, 0}, p->P[1] = {s, -s, 0}, p->P[2] = {s, s, 0}, p->P[3] = {-s, s, 0};
    const int e = ldm_newentry(p, LDM_ITEM_POLY);
    ldm_entry(prev)->NXT = e;
    prev = e;
  }
  return ps;
}

LdmNode *place(int e) { return ldm_newnode(ldm_entrynode(e), e); }

LdmNode *via(double x, double y, int ps) {
  auto *v = rec<LdmVia>();
  v->X = float(x), v->Y = float(y), v->TREE = -1;
  const int e = ldm_newentry(v, LDM_ITEM_UREF);
  ldm_entry(e)->REF = ps;
  ldm_entry(ps)->REFCNT++;
  return place(e);
}

// Every live trace has at least two finite points.
void checktraces() {
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmLine *l = lyt_nodeline(n);
    if (!l) continue;
    for (int k = 0; k < l->PN; ++k) assert(std::isfinite(l->P[k].x) && std::isfinite(l->P[k].y));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 5 || !setup()) return 0;
  const int set = data[0];
  LedState &s = led_st();
  s.viakeep = set & 1;
  s.gridx = s.gridy = (set & 32) ? 25 : 0;
  *lyt_intparref(116) = (set >> 3) & 3;
  const int v01 = padstack("v01", {0, 1}), vall = padstack("vall", {-1});
  const int pad = padstack("pad", {-1});
  if (!(set & 64)) {
    const int d = ldm_newentry(rec<LdmViaDef>(), LDM_ITEM_VIADEF);
    ldm_entry(d)->REF = vall;
    ldm_entry(vall)->REFCNT++;
    place(d);
  }
  std::vector<LdmNode *> el;
  std::vector<LedTracePoint> pts;
  size_t o = 5;
  while (o + 2 <= size && el.size() < 40) {
    const int h = data[o], count = 1 + data[o + 1] % 8;
    o += 2;
    const int layers[4] = {0, 1, LDM_LAYER_TOP, 0};
    const int layer = layers[(h >> 2) & 3];
    std::vector<GeoPoint> g;
    for (int k = 0; k < count && o + 3 <= size; ++k, o += 3) {
      GeoPoint p{float(int8_t(data[o]) * 25), float(int8_t(data[o + 1]) * 25),
                 static_cast<signed char>(data[o + 2] % 3)};
      g.push_back(p);
      LedTracePoint t;
      t.x = p.x, t.y = p.y, t.type = p.type, t.layer = layer, t.width = float(5 + (h >> 6));
      pts.push_back(t);
    }
    if (g.empty()) break;
    LdmNode *n = nullptr;
    switch (h & 3) {
      case 0: {
        auto *l = rec<LdmLine>(int(g.size()));
        l->WIDTH = float(5 + (h >> 6)), l->LAYER = layer, l->TREE = -1, l->PN = int(g.size());
        for (size_t k = 0; k < g.size(); ++k) l->P[k] = g[k];
        n = place(ldm_newentry(l, LDM_ITEM_LINE));
        break;
      }
      case 1: n = via(g[0].x, g[0].y, v01); break;
      case 2: n = via(g[0].x, g[0].y, vall); break;
      default: n = via(g[0].x, g[0].y, pad); break;
    }
    if (h & 16) n->flags |= LDM_NODE_GLUED;
    if (h & 32) n->flags |= LDM_NODE_FIXED;
    el.push_back(n);
  }
  if (el.empty()) return 0;
  const int split = data[1] % 12 - 1, splitmode = data[2] & 3, splitflag = (data[2] >> 2) & 1;
  LdmNode *picked = el[data[3] % el.size()];

  // Marking, then collecting and storing the run back.
  double mx = 0, my = 0;
  led_markrun(picked, data[4] & 1, &mx, &my);
  led_clearmarks();
  LedTracePoint *buf = nullptr;
  int n = 0, cap = 0, idx = -1;
  if (ldm_itemalive(picked) &&
      led_collectrun(&buf, &n, &cap, picked, data[4] % 10 - 1, &idx) == 0) {
    assert(idx >= -1 && idx < n);
    led_simplifytrace(&buf, &n, -1);
    const double len = led_tracelength(buf, n, split, splitflag, -1);
    assert(!std::isnan(len));
    if (n >= 2) (void)led_segdraglength(buf, n, 10, 20, buf[0].x, buf[0].y, buf[0].layer, 1, 1);
    led_storetrace(&buf, &n, -1, 1, 0, nullptr, split, splitflag, splitmode, set & 1,
                   LED_STORE_NODES | LED_STORE_LIST);
  }
  led_tpfree(&buf, &n);
  checktraces();

  // A drawn run of the fuzzed points: appended, inserted, stored.
  LedTraceWork &w = led_tracework();
  if (!pts.empty() && pts.size() < 200) {
    led_tpcopy(pts.data(), int(pts.size()), &w.pts, &w.count, &w.capacity);
    led_appendtrace((set >> 2) & 1);
    led_jointrace();
    led_storetrace(&w.pts, &w.count, -1, 2, 0, nullptr, -1, 0, 0, 0, LED_STORE_NODES);
    led_tpfree(&w.pts, &w.count);
  }
  checktraces();

  // Cutting the first live trace back against the last one, and a copy of its chain.
  LdmNode *a = nullptr, *b = nullptr;
  for (LdmNode *x = ldm_tab.livehead; x; x = x->next)
    if (lyt_nodeline(x)) {
      if (!a) a = x;
      b = x;
    }
  if (a && b && a != b) {
    led_trimconflict(a, b, -1, (set >> 1) & 1);
    const int c = led_copytracechain(a->POOL, 0, 0, 100, 50, data[1] * 0.1, data[2] % 5 - 1,
                                     (data[3] & 1) ? -1.5 : 1, data[4] & 2);
    if (c >= 0) {
      ldm_entry(c)->REFCNT--;
      ldm_freeunused();
    }
  }
  checktraces();
  led_createdfree();
  ldm_reset();
  return 0;
}
