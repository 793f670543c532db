// Straightening of routed paths in the gridless modes: an end's first bend slid onto the pad
// line where free, zigzags flattened only in gridless mode 1 and only where the new segments
// keep their clearance, points on a straight line dropped, via points never touched; the
// display of a route; a slide that would take a run out of reach of a route end on it; a corner
// too near another net's copper with a leg too short for a chamfer.
#include <array>
#include <string>
#include <vector>

#include "route_fx.h"
#include "rte_design_int.h"
#include "rte_emit_int.h"
#include "rte_grid_int.h"
#include "rte_kernel_int.h"
#include "rte_writeback_int.h"

namespace {

using XY = std::pair<float, float>;

class RouteStraighten : public RouteTest {
 protected:
  void board(int mode) {
    ASSERT_EQ(r_setpar(36, mode), 0);
    net_ = rt_pinboard();
    ASSERT_GE(net_, 0);
  }
  // A route of the net with the geometry (engine units; flags 0x10 first and 0x20 last point,
  // layer 0 unless given), entered into the clearance index.
  int route(int net, const std::vector<RteGeoPt> &geo) {
    int r = -1;
    EXPECT_EQ(rt_frame([&] {
                rte_en.rpbuf.count = 0;
                r = rte_routenew(-1, 1, RTE_TK_OBJ, -1, RTE_TK_OBJ, -1, 60, 0, 0, 0, 0, net);
                RteRoute &rt = *rte_en.routes.at(r);
                rt.geo = static_cast<RteGeoPt *>(rte_malloc(sizeof(RteGeoPt) * geo.size()));
                for (size_t i = 0; i < geo.size(); ++i) rt.geo[i] = geo[i];
                rt.ngeo = (int)geo.size();
                rte_routeindex(r);
              }),
              0)
        << rt_number();
    return r;
  }
  // A route of another net (6) in the way.
  void obstacle(float x1, float y1, float x2, float y2) {
    int n6 = -1;
    ASSERT_EQ(rt_frame([&] { n6 = rte_netmake(6); }), 0);
    route(n6, {{x1, y1, 0, 0x10}, {x2, y2, 0, 0x20}});
  }
  static std::vector<XY> points(int r) {
    std::vector<XY> v;
    const RteRoute &rt = *rte_en.routes.at(r);
    for (int i = 0; i < rt.ngeo; ++i) v.emplace_back(rt.geo[i].x, rt.geo[i].y);
    return v;
  }
  int net_ = -1;
};

TEST_F(RouteStraighten, SlideMovesTheBendOntoThePadLine) {
  // The pad end (2400, 1836) runs a grid along x, steps down to the grid row and turns 45
  // degrees: the diagonal is met on the pad's line at x = 2556.
  const std::vector<RteGeoPt> geo = {
      {2400, 1836, 0, 0x10}, {2520, 1836, 0, 0}, {2520, 1800, 0, 0}, {2880, 2160, 0, 0x20}};
  for (int blocked : {0, 1}) {
    rte_testreset();
    fakehost_install();
    board(1);
    if (blocked) obstacle(2556, 1880, 2556, 2000);
    int r = route(net_, geo);
    int unchanged = 1;
    ASSERT_EQ(rt_frame([&] { rte_slide(r, 0, 1, &unchanged); }), 0) << rt_number();
    EXPECT_EQ(unchanged, 0) << "an axis-parallel end is taken out of the index";
    if (blocked)
      EXPECT_EQ(points(r),
                (std::vector<XY>{{2400, 1836}, {2520, 1836}, {2520, 1800}, {2880, 2160}}))
          << "beside an obstacle the bend stays";
    else
      EXPECT_EQ(points(r),
                (std::vector<XY>{{2400, 1836}, {2520, 1836}, {2556, 1836}, {2880, 2160}}));
  }
  // A diagonal first segment is not slid.
  int r = route(net_, {{2400, 2400, 0, 0x10}, {2520, 2520, 0, 0}, {2520, 2880, 0, 0x20}});
  int unchanged = 1;
  ASSERT_EQ(rt_frame([&] { rte_slide(r, 0, 1, &unchanged); }), 0);
  EXPECT_EQ(unchanged, 1);
}

TEST_F(RouteStraighten, ZigzagsAndStraightRuns) {
  // A zigzag of 40 units on a run along x: flattened in gridless mode 1 when the flat run keeps
  // its clearance, kept beside a route of another net and in gridless mode 2.
  const std::vector<RteGeoPt> zig = {
      {2400, 2400, 0, 0x10}, {2640, 2440, 0, 0}, {2880, 2400, 0, 0x20}};
  struct Case {
    int mode, blocked;
    size_t left;
  } cases[] = {{1, 0, 2}, {1, 1, 3}, {2, 0, 3}};
  for (const Case &c : cases) {
    rte_testreset();
    fakehost_install();
    board(c.mode);
    if (c.blocked) obstacle(2500, 2340, 2800, 2340);
    int r = route(net_, zig);
    int unchanged = 1;
    ASSERT_EQ(rt_frame([&] { rte_flatten(r, &unchanged); }), 0) << rt_number();
    EXPECT_EQ(points(r).size(), c.left) << c.mode << " " << c.blocked;
    EXPECT_EQ(unchanged, c.left == 3 ? 1 : 0);
  }
  // A three-point straight run loses its middle point; the points around a via stay.
  int r = route(net_, {{2400, 3000, 0, 0x10}, {2600, 3000, 0, 0}, {2800, 3000, 0, 0x20}});
  int unchanged = 1;
  ASSERT_EQ(rt_frame([&] { rte_flatten(r, &unchanged); }), 0);
  EXPECT_EQ(points(r), (std::vector<XY>{{2400, 3000}, {2800, 3000}}));
  int via = -1;
  ASSERT_EQ(rt_frame([&] {
              const RteViaType &vt = *rte_en.viatypes.at(0);
              via = rte_objadd(22, 28, 0, net_, 1, RTE_OBJ_VIA, vt.fp1, -1, 0, vt.shared, 60, 0);
            }),
            0);
  r = route(net_, {{2400, 3360, 0, 0x10},
                   {2640, 3360, 0, 0x20},
                   {2640, 3360, via, 0x40},
                   {2640, 3360, 1, 0x10},
                   {2880, 3360, 1, 0x20}});
  ASSERT_EQ(rt_frame([&] { rte_flatten(r, &unchanged); }), 0);
  EXPECT_EQ(points(r).size(), 5u);
}

TEST_F(RouteStraighten, DrawingARoute) {
  // Without a gridless mode a stored route is converted and drawn; in gridless mode 1 it is
  // straightened (its stale mark cleared) and its stored geometry drawn.
  for (int mode : {0, 1}) {
    rte_testreset();
    fakehost_install();
    board(mode);
    int r = -1;
    ASSERT_EQ(rt_frame([&] {
                rte_en.rpbuf.count = 0;
                rte_rpappend(0, 20, 20, 0, 0);
                rte_rpappend(0, 26, 20, 0, 0);
                rte_writetraces(20, 20, 26, 20, 0);
                rte_rpclose();
                r = rte_routenew(-1, 1, RTE_TK_OBJ, -1, RTE_TK_OBJ, -1, 60, 0, 0, 0, 0, net_);
              }),
              0);
    fakehost().calls.clear();
    ASSERT_EQ(rt_frame([&] { rte_drawroute(r, 1); }), 0) << rt_number();
    const std::vector<std::string> &c = fakehost().calls;
    ASSERT_EQ(c.size(), 3u) << mode;
    EXPECT_EQ(c[0].rfind("pathbegin(5,-1,1,0,12,0,", 0), 0u) << c[0];
    EXPECT_EQ(c[2], "pathend()");
    EXPECT_EQ(rte_en.routes.at(r)->stale, mode == 0 ? 1 : 0);
    EXPECT_EQ(rte_en.routes.at(r)->ngeo, 2);
    // A deleted route draws nothing.
    rte_en.routes.at(r)->flags |= RTE_RT_DELETED;
    fakehost().calls.clear();
    ASSERT_EQ(rt_frame([&] { rte_drawroute(r, 1); }), 0);
    EXPECT_TRUE(fakehost().calls.empty());
  }
}

TEST_F(RouteStraighten, AnEndTouchingAShiftedRunStaysJoined) {
  // A run shifted half a cell off its grid line (gridless mode 3 rounds shifts to half cells)
  // with the end of another route of the net on its grid point: the end's copper touches the
  // run's exactly (width 60, 60 apart) and the end snap joins it when that route is emitted
  // again. The slide of the run's pad end would move the run a further half cell away, out of
  // the snap's reach: with the end there the slide is not made and the write-back leaves the
  // end on the run's copper; without it the run goes onto the pad line.
  for (bool tee : {false, true}) {
    SCOPED_TRACE(tee);
    rte_testreset();
    fakehost_install();
    ASSERT_EQ(r_setpar(36, 3), 0);
    ASSERT_EQ(r_setpar(23, 2), 0);  // no chamfers: the geometry as the points give it
    net_ = rt_pinboard();
    ASSERT_GE(net_, 0);
    auto make = [&](const std::vector<std::array<int, 3>> &pts, int ka) {
      int r = -1;
      EXPECT_EQ(rt_frame([&] {
                  rte_en.rpbuf.count = 0;
                  for (const auto &p : pts) rte_rpappend(0, p[0], p[1], 0, p[2]);
                  rte_rpclose();
                  r = rte_routenew(-1, 1, ka, -1, RTE_TK_OBJ, -1, 60, 0, 0, 0, 0, net_);
                  rte_straighten(r);
                }),
                0)
          << rt_number();
      return r;
    };
    // The pad end (2400, 2400), a step up to the run at y = 2460 (grid row 21 less 60), down
    // at x = 3000: straightened alone, the run slides onto the pad's line y = 2400.
    const int run =
        make({{20, 20, 0}, {21, 20, 0}, {21, 21, 0}, {25, 21, -60}, {25, 24, 0}}, RTE_TK_OBJ);
    EXPECT_EQ(points(run), (std::vector<XY>{{2400, 2400}, {3000, 2400}, {3000, 2880}}));
    if (!tee) continue;
    // The other route ends on the run's grid point (23, 21): 120 from the slid run, beyond the
    // snap's reach, so it ends at (2760, 2520).
    const int end = make({{23, 21, 0}, {23, 26, 0}}, RTE_TK_ROUTE);
    rte_en.nets.at(net_)->multi = 1;
    ASSERT_EQ(rt_frame([] { rte_drawnets(1); }), 0) << rt_number();
    const RteRoute &e = *rte_en.routes.at(end);
    EXPECT_EQ(rte_pointmeets(*rte_en.routes.at(run), e.geo[0], e.width), 1)
        << e.geo[0].x << " " << e.geo[0].y;
    EXPECT_EQ(points(run).size(), 5u) << "the run stays at y = 2460";
  }
}

TEST_F(RouteStraighten, CornerTooNearWithAShortLeg) {
  // A run along x turning at (2640, 2400) for a last step of half the width (30, width 60), too
  // short for any chamfer. Another net's copper beyond the corner: the corner is dropped where
  // the diagonal from the run to the end keeps the clearance, kept where it does not.
  const std::vector<RteGeoPt> geo = {
      {2400, 2400, 0, 0x10}, {2640, 2400, 0, 0}, {2640, 2430, 0, 0x20}};
  struct Case {
    float x1, y1, x2, y2;  // the other net's copper (a route of width 60); none when x1 is 0
    std::vector<XY> left;
  } cases[] = {
      {0, 0, 0, 0, {{2400, 2400}, {2640, 2400}, {2640, 2430}}},
      {2640, 2300, 2640, 2310, {{2400, 2400}, {2640, 2430}}},
      {2700, 2430, 2710, 2430, {{2400, 2400}, {2640, 2400}, {2640, 2430}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.x1);
    rte_testreset();
    fakehost_install();
    board(3);
    if (c.x1 != 0) obstacle(c.x1, c.y1, c.x2, c.y2);
    int r = route(net_, geo);
    int unchanged = 1;
    ASSERT_EQ(rt_frame([&] { rte_flatten(r, &unchanged); }), 0) << rt_number();
    EXPECT_EQ(points(r), c.left) << "clearance " << rte_en.nets.at(net_)->clearance;
    EXPECT_EQ(unchanged, c.left.size() == 3 ? 1 : 0);
  }
}

}  // namespace
