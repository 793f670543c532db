// Height check of a moved element during placement.
//
// led_heightcheckpoly runs inside the scan of the moved element; for one moved keepout area it
// walks the live nodes, and every node on a matching layer whose raster box meets the area's
// box is scanned once more (a nested scan) with led_heightconflict, which compares the node's
// keepout areas with the moved one. The moved area's points are copied first: the nested scan
// may reuse the scanner's point buffers.
#include "led_height.h"

#include <cstring>
#include <vector>

#include "drc.h"
#include "geo_poly.h"
#include "ldm_box.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_prim.h"
#include "vis_world.h"

namespace {

constexpr int FIXEDSTYLE = 323;  // pattern 20: a placed area in conflict
constexpr int MOVEDSTYLE = 259;  // pattern 16: the moved area in conflict
constexpr int XORMODE = 3;
constexpr int16_t NORASTER = -16384;  // raster box not computed

// The moved keepout area being checked and the state of one led_heightcheckpoly call.
struct HeightCheck {
  std::vector<GeoPoint> points;  // the moved area (plan coordinates)
  int layer = 0;
  DrcBodySide moved{-1, -1, 0, 0};
  int movedentry = -1;              // the moved element's entry
  const char *movedname = nullptr;  // the moved part's name, null for other elements
  LdmNode *fixed = nullptr;         // the placed node being scanned
  int conflicts = 0;
  int oom = 0;
} g_hc;

bool layersmatch(int a, int b) { return a == b || a < 0 || b < 0; }

void fill(const GeoPoint *p, int n, int style) {
  int colour = led_laycolor(LDM_LAYER_DRCERR);
  if (colour == 0 || n <= 0) return;
  std::vector<VisPoint> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[i] = VisPoint{p[i].x, p[i].y, p[i].type};
  vis_drawpoly(v.data(), n, style, colour, XORMODE);
}

// The part reference entry of the innermost frame that has one, -1 when none.
int scanpart() {
  for (int d = ldm_scandepth(); d >= 1; --d) {
    const LdmScanFrame *f = ldm_scanframe(d);
    if (f && f->partref >= 0) return f->partref;
  }
  return -1;
}

const char *refname(int entry) {
  const LdmEntry *e = ldm_entry(entry);
  if (!e || !e->data || e->TYP != LDM_ITEM_NREF) return nullptr;
  return static_cast<const LdmRef *>(e->data)->NAME;
}

int entrytype(const LdmNode *n) {
  const LdmEntry *e = n ? ldm_entry(n->POOL) : nullptr;
  return e ? e->TYP : -1;
}

// The live node placed from entry, null when none.
LdmNode *placednode(int entry) {
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (n->POOL == entry) return n;
  return nullptr;
}

// Whether the placed part names the moved part in its "partdrcexc". A failing query counts as
// unset (its kept error is cleared) unless the rule system ran out of memory.
bool excepted(const LdmNode *fixed) {
  if (!g_hc.movedname || entrytype(fixed) != LDM_ITEM_NREF || fixed->RULEOBJID < 0) return false;
  int kept = ldm_rules.kept;
  const char *x = ldm_rulestr(LDM_ROBJ_ITEM, fixed->RULEOBJID, "partdrcexc");
  if (!kept && ldm_rules.kept) {
    if (ldm_rules.code == 1)
      g_hc.oom = 1;
    else
      ldm_rules.kept = 0;
  }
  return x && std::strcmp(x, g_hc.movedname) == 0;
}

// Whether the node's raster box meets the cells of the moved area's box.
bool meets(const LdmNode *n, const int16_t *cells) {
  if (n->RLX == NORASTER) return true;
  return ldm_rastercmp(n->RLX, n->RUX, cells[0], cells[1]) &&
         ldm_rastercmp(n->RLY, n->RUY, cells[2], cells[3]);
}

}  // namespace

int led_heightconflict(LdmPoly *poly, const GeoPoint *points, int layer, int, int, int *) {
  if (!poly || poly->TYP != LDM_POLY_KEEPOUT || !layersmatch(layer, g_hc.layer)) return 0;
  const int n = poly->PN;
  int r = geo_polyoverlap(led_primwork(), g_hc.points.data(), static_cast<int>(g_hc.points.size()),
                          points, n);
  if (r == -2) return g_hc.oom = 1;
  if (r <= 0) return 0;  // apart, or an area the kernel refuses
  if (excepted(g_hc.fixed)) return 0;
  if (g_hc.oom) return 1;
  const int type = entrytype(g_hc.fixed);
  const DrcBodySide fixed{g_hc.fixed->RULEOBJID, ldm_scanmacidx(), type == LDM_ITEM_NREF,
                          type == LDM_ITEM_POLY};
  int kind = drc_bodycompare(g_hc.moved, fixed, nullptr);
  if (kind < 0) return g_hc.oom = 1;
  if (kind == 0) return 0;
  g_hc.conflicts++;
  fill(points, n, FIXEDSTYLE);
  return 0;
}

int led_heightcheckpoly(LdmPoly *poly, const GeoPoint *points, int layer, int, int, int *) {
  if (!poly || poly->TYP != LDM_POLY_KEEPOUT || poly->PN < 1) return 0;
  const int n = poly->PN;
  GeoWork *w = led_primwork();
  if (geo_polybox(w, points, n) != 0) return 0;
  int16_t cells[4];
  ldm_rasterbox(w->box.xmin, w->box.xmax, &cells[0], &cells[1]);
  ldm_rasterbox(w->box.ymin, w->box.ymax, &cells[2], &cells[3]);

  HeightCheck &h = g_hc;
  h = HeightCheck{};
  h.points.assign(points, points + n);
  h.layer = layer;
  const int part = scanpart();
  h.movedentry = part >= 0 ? part : ldm_scanmacidx();
  h.movedname = refname(part);
  const LdmNode *self = placednode(h.movedentry);
  const LdmEntry *me = ldm_entry(h.movedentry);
  h.moved = DrcBodySide{self ? self->RULEOBJID : -1, ldm_scanmacidx(), part >= 0,
                        part < 0 && me && me->TYP == LDM_ITEM_POLY};

  for (LdmNode *node = ldm_tab.livehead; node && !h.oom; node = node->next) {
    if (node->POOL == h.movedentry || !layersmatch(node->raslayer, layer) || !meets(node, cells))
      continue;
    h.fixed = node;
    if (ldm_scanelem(node, 0, 0, 0, 0, 0, nullptr, led_heightconflict, nullptr, nullptr, nullptr,
                     nullptr, nullptr) != 0)
      h.oom = 1;
  }
  h.fixed = nullptr;
  if (h.oom) return 1;
  if (h.conflicts) fill(h.points.data(), n, MOVEDSTYLE);
  return 0;
}
