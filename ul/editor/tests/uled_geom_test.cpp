// The internal point list and the geometry queries: the change guard, the distance polygon,
// crossings of segments, lines and arcs, and the dash callbacks (direct calls; the callbacks run
// in the compiled programs of uled_prog_test).
#include <cmath>

#include "uled_host.h"

namespace {

using Geom = Uled;

void square(C &c, double s) {
  c.call("vux_clearpoints", {});
  for (auto [x, y] : {std::pair{0.0, 0.0}, {s, 0.0}, {s, s}, {0.0, s}})
    ASSERT_EQ(c.ri("vux_storepoint", {C::D(x), C::D(y), C::I(0)}), 0);
}

TEST_F(Geom, ChangeGuard) {
  C c;
  struct Case {
    int cmd, depth, allowed;
  } cases[] = {{0, 0, 1}, {105, 1, 1}, {105, 2, 0}, {302, 1, 0}};
  double x = 0;
  for (const Case &k : cases) {
    ted().cmd = k.cmd, ted().depth = k.depth;
    x += 0.001;
    EXPECT_EQ(c.ri("vux_storepoint", {C::D(x), C::D(0), C::I(0)}), k.allowed ? 0 : -1)
        << k.cmd << " " << k.depth;
  }
  EXPECT_EQ(ule_points()->count, 2);
  EXPECT_EQ(c.ri("vux_storepoint", {C::D(0), C::D(0), C::I(101)}), 0);
  EXPECT_EQ(c.ri("vux_storepoint", {C::D(0.005), C::D(0), C::I(0)}), 0);
  EXPECT_EQ(c.ri("vux_storepoint", {C::D(0), C::D(0), C::I(102)}), 0);
  EXPECT_EQ(c.ri("vux_storepoint", {C::D(0.006), C::D(0), C::I(0)}), -1);
  c.call("vux_clearpoints", {});
  EXPECT_EQ(ule_points()->count, 3);  // refused as well
  EXPECT_EQ(c.ri("vux_storepoint", {C::D(0), C::D(0), C::I(3)}), -1);
}

TEST_F(Geom, DistancePolygon) {
  C c;
  square(c, 0.01);
  EXPECT_EQ(c.ri("vux_querydist", {C::D(0), C::D(0), C::D(0)}), -1);
  EXPECT_EQ(c.ri("vux_storedistpoly", {}), 0);
  EXPECT_EQ(c.ri("vux_storedistpoly", {}), -2);
  struct Case {
    double x, y, d;
  } cases[] = {
      {0.005, 0.005, -0.005}, {0.02, 0.005, 0.01}, {0.005, 0.01, 0}, {0.013, 0.014, 0.005}};
  for (const Case &k : cases) {
    EXPECT_EQ(c.ri("vux_querydist", {C::D(k.x), C::D(k.y), C::D(0)}), 0);
    EXPECT_NEAR(c.ad(3), k.d, 1e-6) << k.x << " " << k.y;
  }
  EXPECT_EQ(ule_points()->count, 4);  // the list keeps its points
  c.call("vux_cleardistpoly", {});
  EXPECT_EQ(c.ri("vux_querydist", {C::D(0), C::D(0), C::D(0)}), -1);
  c.call("vux_clearpoints", {});
  c.call("vux_storepoint", {C::D(0), C::D(0), C::I(0)});
  EXPECT_EQ(c.ri("vux_storedistpoly", {}), -1);  // fewer than 2 points
  c.call("vux_getpolyrange", {C::D(0), C::D(0), C::D(0), C::D(0)});
  square(c, 0.02);
  EXPECT_EQ(c.ri("vux_getpolyrange", {C::D(0), C::D(0), C::D(0), C::D(0)}), 0);
  EXPECT_NEAR(c.ad(3), 0.02, 1e-6);
}

TEST_F(Geom, SegmentAndLineCrossings) {
  C c;
  auto seg = [&](int mode, double x1, double y1, double x2, double y2, double x3, double y3,
                 double x4, double y4) {
    return c.ri("vux_crosssegseg", {C::I(mode), C::D(x1), C::D(y1), C::D(x2), C::D(y2), C::D(x3),
                                    C::D(y3), C::D(x4), C::D(y4), C::D(-7), C::D(-7)});
  };
  EXPECT_EQ(seg(0, 0, 0, 0.01, 0.01, 0, 0.01, 0.01, 0), 1);
  EXPECT_NEAR(c.ad(10), 0.005, 1e-9);
  EXPECT_NEAR(c.ad(11), 0.005, 1e-9);
  EXPECT_EQ(seg(0, 0, 0, 0.001, 0.001, 0, 0.01, 0.01, 0), 0);  // segments apart
  EXPECT_EQ(seg(1, 0, 0, 0.001, 0.001, 0, 0.01, 0.01, 0), 1);  // their lines meet
  EXPECT_NEAR(c.ad(10), 0.005, 1e-9);
  EXPECT_EQ(seg(1, 0, 0, 0.01, 0, 0, 0.01, 0.01, 0.01), 0);  // parallel lines
  EXPECT_EQ(seg(2, 0, 0, 0.01, 0.01, 0, 0.01, 0.01, 0), 0);  // other modes: nothing
  EXPECT_DOUBLE_EQ(c.ad(10), -7);
  EXPECT_EQ(c.ri("vux_crosslineline", {C::D(0), C::D(0), C::D(0.01), C::D(0), C::D(0.001), C::D(0),
                                       C::D(0.0009), C::D(0.01), C::D(0.0009), C::D(0.001)}),
            1);
  EXPECT_EQ(c.ri("vux_crosslineline", {C::D(0), C::D(0), C::D(0.01), C::D(0), C::D(0.001), C::D(0),
                                       C::D(0.003), C::D(0.01), C::D(0.003), C::D(0.001)}),
            0);  // parallel, 0.003 apart
}

TEST_F(Geom, ArcCrossingCounts) {
  C c;
  // Segment through a half circle of radius 0.01 about the origin (counterclockwise from
  // (0.01, 0) to (-0.01, 0)).
  auto segarc = [&](double x1, double y1, double x2, double y2, int sense) {
    return c.ri("vux_crosssegarc",
                {C::D(x1), C::D(y1), C::D(x2), C::D(y2), C::D(0.01), C::D(0), C::D(0), C::D(0),
                 C::I(sense), C::D(-0.01), C::D(0), C::I(0), C::D(0), C::D(0), C::D(0), C::D(0)});
  };
  EXPECT_EQ(segarc(-0.02, 0.005, 0.02, 0.005, 1), 2);
  EXPECT_NEAR(std::hypot(c.ad(13), c.ad(14)), 0.01, 1e-7);
  EXPECT_NEAR(std::hypot(c.ad(15), c.ad(16)), 0.01, 1e-7);
  EXPECT_EQ(segarc(-0.02, -0.005, 0.02, -0.005, 1), 0);  // below: the upper half only
  EXPECT_EQ(segarc(-0.02, -0.005, 0.02, -0.005, 2), 2);  // the clockwise half is the lower one
  EXPECT_EQ(segarc(0, 0, 0, 0.02, 1), 1);
  EXPECT_NEAR(c.ad(14), 0.01, 1e-7);
  // Two arcs: the upper half circles about (0, 0) and (0.01, 0) meet once.
  EXPECT_EQ(c.ri("vux_crossarcarc", {C::D(0.01), C::D(0), C::D(0), C::D(0), C::I(1), C::D(-0.01),
                                     C::D(0), C::D(0.02), C::D(0), C::D(0.01), C::D(0), C::I(1),
                                     C::D(0), C::D(0), C::D(0), C::D(0), C::D(0), C::D(0)}),
            1);
  EXPECT_NEAR(c.ad(15), 0.005, 1e-7);
  EXPECT_NEAR(c.ad(16), std::sqrt(0.01 * 0.01 - 0.005 * 0.005), 1e-7);
}

TEST_F(Geom, DashArgumentsAreChecked) {
  C c;
  square(c, 0.01);
  struct Case {
    double len, ratio;
  } bad[] = {{0, 0}, {0.001, 0.5}, {0.001, -0.5}, {-1, 0}};
  for (const Case &k : bad)
    EXPECT_EQ(c.ri("vux_dashpolyline", {C::I(0), C::D(k.len), C::D(k.ratio), C::I(-1), C::I(-1)}),
              -1);
  // Without callbacks the dashes are only counted by the kernel.
  EXPECT_EQ(c.ri("vux_dashpolyline", {C::I(4), C::D(0.001), C::D(0), C::I(-1), C::I(-1)}), 0);
}

}  // namespace
