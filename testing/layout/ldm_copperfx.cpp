// Test helper: the copper of a layout as GEOS geometry (see ldm_copperfx.h).
#include "ldm_copperfx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "ldm_elem.h"
#include "ldm_fixture.h"
#include "ldm_flatarcs.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "ldm_text.h"

namespace ldmfix {
namespace {

// What a walk of the loaded layout collects: per signal layer the copper parts, and the holes.
struct Walk {
  GEOSContextHandle_t h = nullptr;
  // Indexed by signal layer 0 and 1. The walk owns these geometries until readcopper hands them to
  // a collection.
  std::vector<GEOSGeometry *> parts[2];
  // Each entry is x, y and diameter.
  std::vector<std::array<double, 3>> holes;
  double textwidth = 0;  // the line width of the text being stroked
  int textlayer = 0;
  // Least x, least y, greatest x, greatest y. A least x above the greatest x means that no outline
  // point has been seen yet.
  double outline[4] = {0, 0, -1, -1};
};
// Set only while readcopper runs, and the helpers below use it unchecked, so two reads must not
// overlap.
Walk *g_walk = nullptr;  // the scan callbacks take no context

// The geometry built from the sequence takes it over, so callers don't destroy it.
GEOSCoordSequence *seq(const std::vector<std::pair<double, double>> &v) {
  GEOSCoordSequence *s = GEOSCoordSeq_create_r(g_walk->h, unsigned(v.size()), 2);
  for (unsigned i = 0; i < v.size(); i++)
    GEOSCoordSeq_setXY_r(g_walk->h, s, i, v[i].first, v[i].second);
  return s;
}

bool copperlayer(int layer) { return layer == -1 || layer == 0 || layer == 1; }

// A part on plan layer layer: on that signal layer, or on both for -1.
void add(int layer, GEOSGeometry *g) {
  if (!g) return;
  if (layer == -1) {
    // Each layer's collection later frees its own members, so the two layers can't share one
    // geometry.
    g_walk->parts[0].push_back(GEOSGeom_clone_r(g_walk->h, g));
    g_walk->parts[1].push_back(g);
  } else if (layer == 0 || layer == 1) {
    g_walk->parts[layer].push_back(g);
  } else {
    GEOSGeom_destroy_r(g_walk->h, g);
  }
}

// A centre line buffered by half the width with round ends.
GEOSGeometry *stroke(const std::vector<std::pair<double, double>> &v, double width) {
  if (v.empty()) return nullptr;
  // A line string needs two points; a single point is buffered to a disc instead.
  GEOSGeometry *line = v.size() == 1
                           ? GEOSGeom_createPointFromXY_r(g_walk->h, v[0].first, v[0].second)
                           : GEOSGeom_createLineString_r(g_walk->h, seq(v));
  GEOSGeometry *b = GEOSBuffer_r(g_walk->h, line, width / 2, 16);
  GEOSGeom_destroy_r(g_walk->h, line);
  return b;
}

int onpoly(LdmPoly *p, const GeoPoint *pts, int layer, int, int, int *) {
  if (p->TYP == LDM_POLY_OUTLINE)
    for (auto [x, y] : flatarcs(pts, p->PN, true)) {
      double *o = g_walk->outline;
      // Evaluated before o[0] changes: 0 > -1 holds at the start, and after a first point (5, 7)
      // the box is 5, 7, 5, 7, so later points only widen it.
      bool first = o[0] > o[2];
      o[0] = first ? x : std::min(o[0], x), o[1] = first ? y : std::min(o[1], y);
      o[2] = first ? x : std::max(o[2], x), o[3] = first ? y : std::max(o[3], y);
    }
  if (p->TYP != LDM_POLY_COPPER || !copperlayer(layer)) return 0;
  std::vector<std::pair<double, double>> v = flatarcs(pts, p->PN, true);
  // A closed ring needs four points, the first one repeated at the end: a triangle is the
  // smallest.
  if (v.size() < 4) return 0;
  GEOSGeometry *ring = GEOSGeom_createLinearRing_r(g_walk->h, seq(v));
  GEOSGeometry *poly = GEOSGeom_createPolygon_r(g_walk->h, ring, nullptr, 0);
  // Repairs outlines that cross themselves, which the union could reject. The result is a new
  // geometry, so poly is still destroyed here.
  add(layer, GEOSMakeValid_r(g_walk->h, poly));
  GEOSGeom_destroy_r(g_walk->h, poly);
  return 0;
}

int onpath(LdmLine *l, const GeoPoint *pts, int layer, int, int *) {
  if (copperlayer(layer)) add(layer, stroke(flatarcs(pts, l->PN, false), l->WIDTH));
  return 0;
}

// Receives bare coordinates, so width and layer come from the fields that ontext sets beforehand.
int onstroke(double x1, double y1, double x2, double y2) {
  add(g_walk->textlayer, stroke({{x1, y1}, {x2, y2}}, g_walk->textwidth));
  return 0;
}

int ontext(LdmText *t, double x, double y, double angle, int mirror, int layer, double size,
           const char *shown, int) {
  if (!copperlayer(layer) || !shown || !*shown || t->WIDTH <= 0) return 0;
  g_walk->textwidth = t->WIDTH;
  g_walk->textlayer = layer;
  return ldm_vecttext(x, y, angle, mirror, size, (t->MODE & 15) == 0, 0, t->MODE, shown, onstroke);
}

int ondrill(LdmDrill *d, double x, double y, int, int, int *) {
  g_walk->holes.push_back({x, y, 2 * d->RAD});
  return 0;
}

}  // namespace

int readcopper(GEOSContextHandle_t h, const std::string &file, const std::string &name,
               Copper *out) {
  Walk walk;
  walk.h = h;
  g_walk = &walk;
  resetall();
  ldm_ruleinit();
  // After a failed load the scan is skipped, but out is still filled, from an empty walk.
  int rc = ldm_loadelem(file.c_str(), 100, name.c_str(), nullptr, 0, 0, 0) < 0 ? -1 : 0;
  for (LdmNode *n = ldm_tab.livehead; n && rc == 0; n = n->next)
    if (ldm_scanelem(n, 0, 0, 0, 0, 0, nullptr, onpoly, onpath, ontext, ondrill, nullptr,
                     nullptr) != 0)
      rc = -1;
  resetall();
  for (int l = 0; l < 2; l++) {
    // The collection takes over the parts, though not the array, and frees them when destroyed.
    GEOSGeometry *coll = GEOSGeom_createCollection_r(
        h, GEOS_GEOMETRYCOLLECTION, walk.parts[l].data(), unsigned(walk.parts[l].size()));
    // Merging makes overlapping copper count once in area and length. The caller owns the result.
    out->layer[l] = GEOSUnaryUnion_r(h, coll);
    GEOSGeom_destroy_r(h, coll);
    out->area[l] = out->length[l] = 0;
    if (out->layer[l]) {
      GEOSArea_r(h, out->layer[l], &out->area[l]);
      GEOSLength_r(h, out->layer[l], &out->length[l]);
    }
  }
  out->holes = walk.holes;
  std::copy(walk.outline, walk.outline + 4, out->outline);
  std::sort(out->holes.begin(), out->holes.end());
  g_walk = nullptr;
  return rc;
}

CopperDiff comparecopper(GEOSContextHandle_t h, const Copper &src, const Copper &gen, int layer) {
  CopperDiff r;
  // Allows 0.05 units along the boundary plus a thousandth of the area: a 100 by 100 square gives
  // 20 + 10 = 30.
  r.bound = 0.05 * src.length[layer] + 0.001 * src.area[layer];
  // Stays -1 when a layer is absent or the difference fails, so a caller must test for it before
  // comparing with bound.
  r.diff = -1;
  if (!src.layer[layer] || !gen.layer[layer]) return r;
  GEOSGeometry *d = GEOSSymDifference_r(h, src.layer[layer], gen.layer[layer]);
  if (d) {
    GEOSArea_r(h, d, &r.diff);
    GEOSGeom_destroy_r(h, d);
  }
  return r;
}

std::string matchholes(const Copper &src, const Copper &gen) {
  char msg[160];
  if (gen.holes.size() != src.holes.size()) {
    std::snprintf(msg, sizeof msg, "%zu holes against %zu", gen.holes.size(), src.holes.size());
    return msg;
  }
  // Matched holes are erased from this copy, so two source holes at one spot need two generated
  // ones.
  std::vector<std::array<double, 3>> left = gen.holes;
  for (const auto &s : src.holes) {
    auto near = std::find_if(left.begin(), left.end(), [&](const std::array<double, 3> &g) {
      return std::fabs(g[0] - s[0]) <= 0.096 && std::fabs(g[1] - s[1]) <= 0.096;
    });
    if (near == left.end()) {
      std::snprintf(msg, sizeof msg, "no hole at %g, %g", s[0], s[1]);
      return msg;
    }
    // A hole may be smaller by up to 3.78 units (0.1 mm at 960 units per inch) but not larger,
    // give or take 0.1: 25 passes for 28, 28 fails for 25.
    if ((*near)[2] > s[2] + 0.1 || (*near)[2] < s[2] - 3.78 - 0.1) {
      std::snprintf(msg, sizeof msg, "hole at %g, %g: diameter %g against %g", s[0], s[1],
                    (*near)[2], s[2]);
      return msg;
    }
    left.erase(near);
  }
  return "";
}

}  // namespace ldmfix
