// Emission: the point emitter (collinear corners merged, short U-turns taken out, display-only
// paths kept as given), the geometry build list of modes 2 and 3, the progress report with the
// write-back and refresh requests.
#include <string>
#include <vector>

#include "route_fx.h"
#include "rte_emit_int.h"
#include "rte_search_int.h"

namespace {

class RouteEmit : public RouteTest {
 protected:
  // A started engine (cell 120) with a matrix; caller units are engine units / 5 from the
  // origin offsets.
  void SetUp() override {
    RouteTest::SetUp();
    ASSERT_EQ(rt_start(1, 2), 0);
    ASSERT_EQ(rt_matrix(40, 40), 0);
  }
  // The pen run over the points (engine units relative to the origin) as one path of net code 7,
  // width 60, in the mode; the host's calls.
  static std::vector<std::string> pen(std::vector<GeoXY> pts, int mode = 1, int disponly = 0) {
    fakehost().calls.clear();
    const double ox = rte_en.ox, oy = rte_en.oy;
    EXPECT_EQ(rt_frame([&] {
                rte_en.geobuild.count = 0;
                for (size_t i = 0; i < pts.size(); ++i)
                  rte_penmove(pts[i].x + ox, pts[i].y + oy, 0, mode, 1, 60, disponly, 7, -1, i > 0);
                rte_penflush();
              }),
              0);
    return fakehost().calls;
  }
};

TEST_F(RouteEmit, CollinearCornersAndShortUTurns) {
  struct Case {
    const char *what;
    std::vector<GeoXY> pts;
    std::vector<std::string> calls;
  } cases[] = {
      {"three collinear points give two",
       {{0, 0}, {500, 0}, {1000, 0}},
       {"pathbegin(7,-1,1,1,12,0,0,0,0)", "pathpoint(200,0,0)", "pathend()"}},
      {"a corner stays",
       {{0, 0}, {500, 0}, {500, 500}},
       {"pathbegin(7,-1,1,1,12,0,0,0,0)", "pathpoint(100,0,0)", "pathpoint(100,100,0)",
        "pathend()"}},
      {"a spike out and back by less than a grid goes",
       {{0, 0}, {500, 0}, {500, 60}, {500, 0}, {1000, 0}},
       {"pathbegin(7,-1,1,1,12,0,0,0,0)", "pathpoint(100,0,0)", "pathpoint(200,0,0)", "pathend()"}},
      {"a spike out and back by the same distance with a jog across goes",
       {{0, 0}, {500, 0}, {500, 22}, {503, 0}, {1000, 0}},
       {"pathbegin(7,-1,1,1,12,0,0,0,0)", "pathpoint(100,0,0)", "pathpoint(200,0,0)", "pathend()"}},
      {"the same along x",
       {{0, 0}, {0, 500}, {22, 500}, {0, 503}, {0, 1000}},
       {"pathbegin(7,-1,1,1,12,0,0,0,0)", "pathpoint(0,100,0)", "pathpoint(0,200,0)", "pathend()"}},
      {"a zigzag into an off-grid pin and out again leaves no spike",
       {{682, 530}, {560, 530}, {530, 500}, {500, 530}, {500, 500}, {380, 620}},
       {"pathbegin(7,-1,1,1,12,0,136.4,106,0)", "pathpoint(112,106,0)", "pathpoint(100,106,0)",
        "pathpoint(76,124,0)", "pathend()"}},
      {"a spike of a grid stays",
       {{0, 0}, {500, 0}, {500, 120}, {500, 0}, {1000, 0}},
       {"pathbegin(7,-1,1,1,12,0,0,0,0)", "pathpoint(100,0,0)", "pathpoint(100,24,0)",
        "pathpoint(100,0,0)", "pathpoint(200,0,0)", "pathend()"}},
      {"a step within 0.01 replaces the pending point",
       {{0, 0}, {500, 0}, {500, 300}, {500.005, 300}, {500, 800}},
       {"pathbegin(7,-1,1,1,12,0,0,0,0)", "pathpoint(100,0,0)", "pathpoint(100.001,60,0)",
        "pathpoint(100,160,0)", "pathend()"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pen(c.pts), c.calls);
  }
  // A display-only path keeps its U-turn.
  std::vector<std::string> d = pen({{0, 0}, {500, 0}, {500, 60}, {500, 0}, {1000, 0}}, 1, 1);
  ASSERT_EQ(d.size(), 6u);
  EXPECT_EQ(d[2], "pathpoint(100,12,0)");
}

TEST_F(RouteEmit, GeometryBuildList) {
  // Mode 2 builds only; mode 3 builds and draws.
  EXPECT_TRUE(pen({{0, 0}, {500, 0}, {1000, 0}, {1000, 500}}, 2).empty());
  const RteArray<RteGeoPt> &b = rte_en.geobuild;
  ASSERT_EQ(b.count, 3);
  EXPECT_EQ((std::vector<int>{b.base[0].flags, b.base[1].flags, b.base[2].flags}),
            (std::vector<int>{0x10, 0, 0x20}));
  EXPECT_EQ(b.base[1].x, (float)(1000 + rte_en.ox));
  EXPECT_EQ(b.base[2].layer, 1);
  EXPECT_EQ(pen({{0, 0}, {500, 500}}, 3).size(), 3u);
  EXPECT_EQ(b.count, 2);
  // The build list drops a point equal to the last within 0.01 (flags and layer equal).
  ASSERT_EQ(rt_frame([] {
              rte_geomadd(10, 10, 0, 1);
              rte_geomadd(10.005, 10, 0, 1);
              rte_geomadd(10.005, 10, 0, 0);
            }),
            0);
  EXPECT_EQ(b.count, 4);
}

TEST_F(RouteEmit, ProgressReportAndRequests) {
  rte_en.prog.total = 9;
  rte_en.prog.routed = 4;
  fakehost().idle = {2, 3};
  auto report = [] {
    fakehost().calls.clear();
    EXPECT_EQ(rt_frame([] { rte_report(17, 5, 3, 0); }), 0);
    return fakehost().calls;
  };
  EXPECT_EQ(report(), std::vector<std::string>{"statusline(9,4,0,0,0,-1,17,5,3,0,0,0)"});
  // A poll answering 2: the next report writes back and clears both requests; 3 refreshes.
  ASSERT_EQ(rt_frame([] { rte_pollabort(); }), 0);
  EXPECT_EQ(report(), (std::vector<std::string>{"statusline(9,4,0,0,0,-1,17,5,3,0,0,0)",
                                                "statusline(9,4,0,0,0,-1,-4,-1,-1,-1,0,0)",
                                                "drawbegin(1)", "drawend()"}));
  EXPECT_EQ(rte_en.s.writeback, 0);
  ASSERT_EQ(rt_frame([] { rte_pollabort(); }), 0);
  EXPECT_EQ(report(),
            (std::vector<std::string>{"statusline(9,4,0,0,0,-1,17,5,3,0,0,0)",
                                      "statusline(9,4,0,0,0,-1,-3,-1,-1,-1,0,0)", "drawbegin(0)"}));
  EXPECT_EQ(report().size(), 1u) << "the requests are consumed";
}

}  // namespace
