// Display primitives on recorded calls: trace display modes, the parallel companion, thermal
// symbols, the ruler, point list markers and outlines.
#include <cmath>

#include "ldm_box.h"
#include "led_draw.h"
#include "lyv_board.h"

namespace {

using namespace ldmitem;
using lyvtest::LyvTest;

class Prim : public LyvTest {};

TEST_F(Prim, TraceDisplayModesTwoToFour) {
  led_st().clearance = 20;
  struct Case {
    int tracemode, plain;
    std::vector<int> modes;  // fill modes of the polygons drawn
    std::vector<int> colours;
  };
  const Case cases[] = {
      {2, 0, {0}, {3}},          // outline only
      {1, 0, {1}, {3}},          // odd: filled
      {3, 0, {1, 0}, {3, 3}},    // filled with clearance outline
      {3, 1, {1, 12}, {3, 15}},  // plain: white dashed clearance outline
      {4, 0, {1, 0}, {3, 3}},    // checked, no violation
  };
  for (const Case &c : cases) {
    auto polys =
        only(rec([&] { led_showtrace(0, 0, 100, 0, 10, 1, 3, 2, c.tracemode, c.plain, 1); }),
             "drawpoly");
    ASSERT_EQ(polys.size(), c.modes.size()) << c.tracemode;
    for (size_t i = 0; i < polys.size(); ++i) {
      EXPECT_EQ(poly(polys[i]).mode, c.modes[i]) << c.tracemode << " " << i;
      EXPECT_EQ(poly(polys[i]).colour, c.colours[i]) << c.tracemode << " " << i;
    }
    if (polys.size() == 2) {
      EXPECT_NEAR(poly(polys[1]).y1 - poly(polys[1]).y0, 30, 0.01);
    }
  }
}

TEST_F(Prim, CheckedTraceShowsAViolationInWhite) {
  ldm_elem.drcdefaults[0] = ldm_elem.drcdefaults[1] = ldm_elem.drcdefaults[2] = 50;
  LdmNode *other = place(line(1, 10, {{0, 30}, {100, 30}}));
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(ldm_nodebox(other), 0);
  led_st().clearance = 20;
  auto polys = only(rec([&] { led_showtrace(0, 0, 100, 0, 10, 1, 3, 2, 4, 0, 1); }), "drawpoly");
  ASSERT_EQ(polys.size(), 2u);
  EXPECT_EQ(poly(polys[1]).colour, 15);
  // Far away: the trace's own colour.
  polys = only(rec([&] { led_showtrace(0, 2000, 100, 2000, 10, 1, 3, 2, 4, 0, 1); }), "drawpoly");
  ASSERT_EQ(polys.size(), 2u);
  EXPECT_EQ(poly(polys[1]).colour, 3);
  // The model keeps no temporary entry.
  int live = 0;
  for (int i = 0; i < ldm_entrycount(); ++i)
    if (ldm_entry(i) && ldm_entry(i)->TYP == LDM_ITEM_LINE) ++live;
  EXPECT_EQ(live, 1);
}

TEST_F(Prim, ParallelCompanionLeftAndRight) {
  led_st().parspacing = 8;
  for (int side : {1, 2}) {
    led_st().parside = side;
    auto polys = only(rec([] { led_showtrace(0, 0, 100, 0, 10, 1, 3, 2, 3, 0, 1); }), "drawpoly");
    // trace, its clearance, companion, the companion's clearance
    ASSERT_EQ(polys.size(), 4u) << side;
    Poly p = poly(polys[2]);
    EXPECT_EQ(p.mode, 147);
    double cy = (p.y0 + p.y1) / 2;
    EXPECT_NEAR(cy, side == 1 ? 18 : -18, 0.01);
    EXPECT_NEAR(p.x0, 0, 0.01);  // corners only: the round ends are arcs
    EXPECT_NEAR(p.x1, 100, 0.01);
  }
  // A zero-length segment gets no companion; the trace is a circle of its width.
  auto polys = only(rec([] { led_showtrace(0, 0, 0.005, 0, 10, 1, 3, 2, 2, 0, 1); }), "drawpoly");
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_NEAR(poly(polys[0]).x1 - poly(polys[0]).x0, 10, 0.02);
}

TEST_F(Prim, ThermalArcsByLineWidth) {
  led_dc.color = 6;
  led_dc.mode = 2;
  led_st().thermalwidth = 10;
  EXPECT_TRUE(rec([] { led_drawthermal(0, 0, 5, 1, 0); }).empty());
  led_st().thermalwidth = 1;
  led_st().minwide = 1e9;  // thin arcs
  auto arcs = only(rec([] { led_drawthermal(0, 0, 5, 1, 0); }), "drawarc");
  ASSERT_EQ(arcs.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    const auto &a = arcs[k].args;
    double a1 = std::atan2(a[1], a[0]), a2 = std::atan2(a[5], a[4]);
    double span = std::remainder(a2 - a1, 2 * M_PI) * 180 / M_PI;
    EXPECT_NEAR(span, 48.5, 0.1);
    double mid = std::atan2(std::sin(a1) + std::sin(a2), std::cos(a1) + std::cos(a2));
    EXPECT_NEAR(std::remainder(mid - k * M_PI / 2, 2 * M_PI), 0, 1e-6);
    EXPECT_EQ(a[7], 6);
  }
  // Turned by 45 degrees; with the width on screen as outlines.
  led_st().thermal45 = 1;
  led_st().minwide = 0;
  auto r = rec([] { led_drawthermal(0, 0, 5, 1, 0); });
  EXPECT_EQ(count(r, "drawpoly"), 4);
}

TEST_F(Prim, RulerTicksByZoom) {
  struct Case {
    double zoom;
    int ticks;
  };
  const Case cases[] = {{3, 11}, {30, 101}, {301, 0}};
  for (const Case &c : cases) {
    led_st().zoom = c.zoom;
    auto lines = only(rec([] { led_drawruler(0, 0, 3779.527559055118, 0); }), "drawline");
    ASSERT_EQ(int(lines.size()), c.ticks) << c.zoom;
    if (!lines.empty()) {
      double half = 37.795275590551185 / c.zoom;
      EXPECT_NEAR(lines[0].args[1] - lines[0].args[3], 4 * half, 1e-6);  // every tenth long
      EXPECT_NEAR(lines[1].args[1] - lines[1].args[3], 2 * half, 1e-6);
      EXPECT_EQ(lines[0].args[5], 3);
    }
  }
}

TEST_F(Prim, MarkersOfAnOpenAndAClosedPointList) {
  led_dc.pickcolor = 15;
  led_dc.pickmode = 1;
  led_dc.mode = 2;
  led_st().markersize = 10;
  GeoPoint open[3] = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}};
  auto r = rec([&] { led_markpoints(open, 3, 0); });
  // Two arrows and a circle marker on the last point.
  EXPECT_EQ(count(r, "drawpoly"), 2);
  ASSERT_EQ(count(r, "drawcircle"), 1);
  EXPECT_EQ(only(r, "drawcircle")[0].args[2], 100);
  EXPECT_EQ(only(r, "drawcircle")[0].args[3], 100);
  // Closed: an arrow on every corner.
  r = rec([&] { led_markpoints(open, 3, 1); });
  EXPECT_EQ(count(r, "drawpoly"), 3);
  EXPECT_EQ(count(r, "drawcircle"), 0);
  // Filled pick points: mid marks too.
  led_dc.pickmode = 3;
  r = rec([&] { led_markpoints(open, 3, 1); });
  EXPECT_EQ(count(r, "fillcircle"), 3);
  EXPECT_EQ(count(r, "drawpoly"), 3);
}

TEST_F(Prim, OutlineWithAnArc) {
  GeoPoint pts[4] = {{0, 0, 0}, {100, 0, 0}, {100, 50, 1}, {100, 100, 0}};
  auto r = rec([&] { led_drawoutline(pts, 4, 0, 5, 2); });
  std::vector<std::string> ops;
  for (const auto &x : r) ops.push_back(x.op);
  EXPECT_EQ(ops, (std::vector<std::string>{"drawline", "drawarc", "drawline"}));
  EXPECT_EQ(only(r, "drawarc")[0].args, (std::vector<double>{100, 0, 100, 50, 100, 100, 0, 5, 2}));
}

}  // namespace
