// Test support shared by the copper fill tests: the span of an outline's arc and the points
// along an outline, the fill connection rules of a node, and the square pad and padstack of
// their synthetic parts.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geo_point.h"
#include "ldm_items.h"
#include "ldm_rule.h"
#include "ldm_table.h"

namespace lyttest {

// An arc of a closed outline: from corner a around the centre m (type GEO_PT_CW or
// GEO_PT_CCW) to corner e. r: radius; s: angle of a seen from m (radians); t: the angle swept,
// in [0, 2 pi) and in the arc's direction; dir: +1 counterclockwise, -1 clockwise.
struct ArcSpan {
  double cx, cy, r, s, t, dir;
  // The point of the circle at angle ang (radians).
  GeoXY at(double ang) const { return {cx + r * std::cos(ang), cy + r * std::sin(ang)}; }
};

inline ArcSpan arcspan(const GeoPoint &a, const GeoPoint &m, const GeoPoint &e) {
  constexpr double pi = 3.141592653589793;
  ArcSpan sp{m.x, m.y, std::hypot(double(a.x) - m.x, double(a.y) - m.y),
             0,   0,   m.type == GEO_PT_CCW ? 1.0 : -1.0};
  sp.s = std::atan2(double(a.y) - m.y, double(a.x) - m.x);
  double t = std::atan2(double(e.y) - m.y, double(e.x) - m.x) - sp.s;
  if (m.type == GEO_PT_CW) t = -t;
  sp.t = std::fmod(t + 4 * pi, 2 * pi);
  return sp;
}

// The points of a closed outline: each corner, each followed by what between(a, b, arc, out)
// appends for the edge from corner a to the next point b (its arc's centre when arc is not
// null).
template <class F>
std::vector<GeoXY> outlinepoints(const std::vector<GeoPoint> &p, F between) {
  std::vector<GeoXY> out;
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    const GeoPoint &a = p[i], &m = p[(i + 1) % n];
    if (a.type != GEO_PT_CORNER) continue;
    out.push_back({a.x, a.y});
    if (m.type == GEO_PT_CORNER) {
      between(a, m, nullptr, out);
      continue;
    }
    const ArcSpan sp = arcspan(a, m, p[(i + 2) % n]);
    between(a, m, &sp, out);
  }
  return out;
}

// The fill connection rules of node n: "fill_part" part and "fill_pin" pin, or no rule when
// part is null. Callers wrap it in ASSERT_NO_FATAL_FAILURE.
inline void expectfillrules(const LdmNode *n, const char *part, const char *pin) {
  const char *got =
      n->RULEOBJID >= 0 ? ldm_rulestr(LDM_ROBJ_ITEM, n->RULEOBJID, "fill_part") : nullptr;
  if (!part) {
    EXPECT_EQ(got, nullptr);
    return;
  }
  ASSERT_NE(got, nullptr);
  EXPECT_STREQ(got, part);
  EXPECT_STREQ(ldm_rulestr(LDM_ROBJ_ITEM, n->RULEOBJID, "fill_pin"), pin);
}

// A square copper pad of 40 x 40 around its origin (macro "pad") and the padstack "ps" holding
// it; returns the padstack's macro.
inline int squarepadstack() {
  const int pad = ldmitem::macro(103, "pad");
  ldmitem::chain(pad,
                 {ldmitem::poly(LDM_POLY_COPPER, 0, {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}})});
  const int pstk = ldmitem::macro(102, "ps");
  ldmitem::chain(pstk, {ldmitem::ref("", 0, 0, 0, 0, 0, pad)});
  return pstk;
}

}  // namespace lyttest
