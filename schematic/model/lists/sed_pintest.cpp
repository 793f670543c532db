// Pin tests at a point: connection lines meeting there and contact areas of pins.
#include "sed_pintest.h"

#include <cmath>

#include "geo_edge.h"
#include "sed_con.h"
#include "sed_rule.h"
#include "sed_table.h"
#include "sed_walk.h"

namespace {

struct PinTest {
  double x = 0, y = 0;  // the point (internal units)
  int pin = -1;         // object index of the pin entered last
  int hit = 0;          // 1 hit, -1 failed rule query
};
PinTest g_pt;

int conunit(double v) { return sed_conint(std::floor(v * SED_UNITCON + 0.5)); }

// Whether the point lies inside or on the area.
bool inarea(const GeoPoint *points, int count) {
  GeoWork work{};
  bool in = false;
  if (geo_preppoly(&work, points, count) == 0) in = geo_pointpolydist(&work, g_pt.x, g_pt.y) <= 0;
  geo_freeedges(&work);
  return in;
}

// Walks every node whose box is not valid or holds the point with the pin callbacks; the
// first hit ends the search. 1 hit, 0 none, -1 failure.
int walkpins(SedPolyFn poly) {
  int cx = conunit(g_pt.x), cy = conunit(g_pt.y);
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    if (n->boxok && (cx < n->box[0] || cx > n->box[2] || cy < n->box[1] || cy > n->box[3]))
      continue;
    g_pt.pin = -1;
    g_pt.hit = 0;
    int rc = sed_walkobject(n, 0, 0, 0, 0, sed_pinobjidx, nullptr, poly, nullptr);
    if (g_pt.hit == 1) return 1;
    if (rc != 0) return -1;
  }
  return 0;
}

}  // namespace

void sed_pintestat(double x, double y) {
  g_pt = PinTest();
  g_pt.x = x;
  g_pt.y = y;
}

int sed_pintesthit() { return g_pt.hit; }

int sed_pinobjidx(SedMacro *macro, int index, int, const char *, int *, int *) {
  if (macro->cls == SED_CLASS_MARKER) g_pt.pin = index;
  return 2;
}

int sed_pininarea(SedPoly *poly, const GeoPoint *points, int, int *, int cls, int) {
  if (poly->type != SED_POLY_CONTACT || cls != SED_CLASS_MARKER || g_pt.pin < 0) return 0;
  if (!inarea(points, poly->count)) return 0;
  g_pt.hit = 1;
  return 1;
}

int sed_autobuscon(SedPoly *poly, const GeoPoint *points, int, int *, int cls, int) {
  if (poly->type != SED_POLY_CONTACT || cls != SED_CLASS_MARKER || g_pt.pin < 0) return 0;
  if (!inarea(points, poly->count)) return 0;
  int value = 0;
  int rc = sed_ruleask(SED_ROBJ_MACRO, g_pt.pin, "auto_bus_con", 1, 1, 0, &value);
  if (rc < 0) {
    g_pt.hit = -1;
    return 1;
  }
  if (rc == 0) return 0;
  g_pt.hit = 1;
  return 1;
}

int sed_pointonbus(double x, double y) {
  sed_pintestat(x, y);
  return walkpins(sed_autobuscon);
}

int sed_pointconnects(double x, double y) {
  int cx = conunit(x), cy = conunit(y);
  SedNode *node = nullptr;
  int seg = -1;
  int count = sed_conatpoint(cx, cy, 0, &node, &seg);
  if (count > 1) return 1;
  if (count == 1 && node) {
    int x1, y1, x2, y2;
    if (sed_consegends(node, seg, &x1, &y1, &x2, &y2) == 0 && !(x1 == cx && y1 == cy) &&
        !(x2 == cx && y2 == cy))
      return 1;
  }
  sed_pintestat(x, y);
  return walkpins(sed_pininarea);
}
