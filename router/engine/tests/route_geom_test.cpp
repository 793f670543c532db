// Route to geometry: the moves of a point beside a pin onto the pin's axes, the entry and exit
// points of off-grid pins, the corner classes and chamfers, the split of a run where another
// route of the net ends, a route with a via as two paths and the via.
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "route_fx.h"
#include "rte_design_int.h"
#include "rte_emit_int.h"
#include "rte_grid_int.h"
#include "rte_kernel_int.h"

namespace {

using XY = std::pair<double, double>;

class RouteGeom : public RouteTest {
 protected:
  void SetUp() override {
    RouteTest::SetUp();
    net_ = rt_pinboard();
    ASSERT_GE(net_, 0);
  }
  // A route of net 5 from the points (x, y, layer, flags, object) with trace cells written
  // between consecutive plain points of one layer.
  int route(const std::vector<std::tuple<int, int, int, int>> &pts) {
    int r = -1;
    EXPECT_EQ(rt_frame([&] {
                rte_en.rpbuf.count = 0;
                for (auto &[x, y, layer, flags] : pts) rte_rpappend(flags, x, y, layer, 0);
                for (size_t i = 0; i + 1 < pts.size(); ++i) {
                  auto [x0, y0, l0, f0] = pts[i];
                  auto [x1, y1, l1, f1] = pts[i + 1];
                  if (f0 || f1 || l0 != l1) continue;
                  rte_writetraces(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1),
                                  std::max(y0, y1), l0);
                }
                rte_rpclose();
                r = rte_routenew(-1, 1, RTE_TK_OBJ, -1, RTE_TK_OBJ, -1, 60, 0, 0, 0, 0, net_);
              }),
              0)
        << rt_number();
    return r;
  }
  // The route's geometry after the conversion in mode 2, in cells (engine units / 120).
  static std::vector<XY> geometry(int r) {
    std::vector<XY> v;
    EXPECT_EQ(rt_frame([&] { rte_emitroute(r, 2); }), 0) << rt_number();
    const RteRoute &rt = *rte_en.routes.at(r);
    for (int i = 0; i < rt.ngeo; ++i) v.emplace_back(rt.geo[i].x / 120.0, rt.geo[i].y / 120.0);
    return v;
  }
  int net_ = -1;
};

TEST_F(RouteGeom, ClipPinExit) {
  int pin = rte_en.nets.at(net_)->firstobj;
  const double px = rte_objx(pin), py = rte_objy(pin);
  struct Case {
    const char *rule;
    double ax, ay, x, y;  // relative to the pin
    XY want;
  } cases[] = {
      {"1: across the pin's column", -100, 50, 100, 150, {0, 100}},
      {"2: across the pin's row", 50, -100, 150, 100, {100, 0}},
      {"3: beyond the column", 50, 50, 100, 200, {0, 50}},
      {"4: beyond the row", 50, 50, 20, 200, {50, 0}},
      {"none", 50, 50, 50, 50, {50, 50}},
  };
  for (const Case &c : cases) {
    double x = px + c.x, y = py + c.y;
    rte_clippinexit(px + c.ax, py + c.ay, &x, &y, pin);
    EXPECT_NEAR(x - px, c.want.first, 1e-9) << c.rule;
    EXPECT_NEAR(y - py, c.want.second, 1e-9) << c.rule;
  }
}

// The path from the grid point (0, 0) into the pin at (x1, y1) (direction 1; direction 0 the
// exit, from the pin) with the pad cell flags and value n, as the pen writes it into the build
// list (width 60, engine units).
std::vector<XY> entrypath(int flags, int n, int dir, double x1, double y1) {
  std::vector<XY> got;
  EXPECT_EQ(rt_frame([&] {
              rte_en.geobuild.count = 0;
              XY first = dir == 1 ? XY{0, 0} : XY{x1, y1};
              XY last = dir == 1 ? XY{x1, y1} : XY{0, 0};
              rte_penmove(first.first, first.second, 0, 2, 0, 60, 0, 5, -1, 0);
              rte_pinentry(x1, y1, 0, 0, flags, n, dir, 2, 0, 60, 5);
              rte_penmove(last.first, last.second, 0, 2, 0, 60, 0, 5, -1, 1);
              rte_penflush();
            }),
            0);
  for (int i = 0; i < rte_en.geobuild.count; ++i)
    got.emplace_back(rte_en.geobuild.base[i].x, rte_en.geobuild.base[i].y);
  return got;
}

TEST_F(RouteGeom, PinEntryPoints) {
  // The grid point (0, 0) and the pin (x1, y1), engine units; entry step one grid
  // (parameter 54 = 1). The path as the pen writes it into the build list.
  rte_par.val[54] = 1;
  struct Case {
    const char *rule;
    int flags, n, dir;
    double x1, y1;
    std::vector<XY> want;
  } cases[] = {
      {"1: straight side along x", 0x04, 0, 1, 100, 300, {{0, 0}, {100, 0}, {100, 300}}},
      {"1: straight side along y", 0x0C, 0, 1, 100, 300, {{0, 0}, {0, 300}, {100, 300}}},
      {"2: on a 45-degree line", 0, 0, 1, 300, 300, {{0, 0}, {300, 300}}},
      {"4: a diagonal at the grid", 0, 0, 1, 100, 300, {{0, 0}, {100, 100}, {100, 300}}},
      {"4: a diagonal at the pin", 0, 0, 1, 200, 300, {{0, 0}, {0, 100}, {200, 300}}},
      {"4: 0x40", 0x40, 1, 1, 300, 900, {{0, 0}, {120, 0}, {300, 180}, {300, 900}}},
      {"4: 0x48", 0x48, 1, 1, 300, 900, {{0, 0}, {0, 120}, {300, 420}, {300, 900}}},
      {"4: 0x48 crowded", 0x8048, 2, 1, 300, 900, {{0, 0}, {0, 120}, {300, 420}, {300, 900}}},
      {"4: 0x48 exit", 0x48, 1, 0, 300, 900, {{300, 900}, {300, 420}, {0, 120}, {0, 0}}},
      {"5: a diagonal at the grid", 0, 0, 1, 300, 100, {{0, 0}, {100, 100}, {300, 100}}},
      {"5: 0x40", 0x40, 1, 1, 900, 300, {{0, 0}, {120, 0}, {420, 300}, {900, 300}}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(entrypath(c.flags, c.n, c.dir, c.x1, c.y1), c.want) << c.rule;
}

TEST_F(RouteGeom, PinEntryStepAndCrowding) {
  // The entry offset alone: n steps of the grid divided by 2^(p - 1) with parameter 54 (p) at 1
  // or more, lowered under crowding by ceil(width / step x 0.7071) (the width 60 against a step
  // of 120 or 60: one step) but not below 0; no offset without parameter 54 or with sharp
  // corners (parameter 23 = 2). Flags 0x48 with the pin at (300, 900): the offset I shows as
  // the diagonal's start (0, I).
  struct Case {
    const char *what;
    int p54, p23, flags, n;
    std::vector<XY> want;
  } cases[] = {
      {"two grid steps", 1, 0, 0x48, 2, {{0, 0}, {0, 240}, {300, 540}, {300, 900}}},
      {"two grid steps crowded: one", 1, 0, 0x8048, 2, {{0, 0}, {0, 120}, {300, 420}, {300, 900}}},
      {"one step crowded: none", 1, 0, 0x8048, 1, {{0, 0}, {300, 300}, {300, 900}}},
      {"no step crowded: not below 0", 1, 0, 0x8048, 0, {{0, 0}, {300, 300}, {300, 900}}},
      {"three half steps crowded: two",
       2,
       0,
       0x8048,
       3,
       {{0, 0}, {0, 120}, {300, 420}, {300, 900}}},
      {"without parameter 54", 0, 0, 0x48, 2, {{0, 0}, {300, 300}, {300, 900}}},
      {"sharp corners", 1, 2, 0x48, 2, {{0, 0}, {300, 300}, {300, 900}}},
  };
  for (const Case &c : cases) {
    rte_par.val[54] = c.p54, rte_par.val[23] = c.p23;
    EXPECT_EQ(entrypath(c.flags, c.n, 1, 300, 900), c.want) << c.what;
  }
  rte_par.val[54] = 0, rte_par.val[23] = 0;
}

TEST_F(RouteGeom, PinFlagsOfAFootprintCell) {
  int pin = rte_en.nets.at(net_)->firstobj;
  const RteObj &o = *rte_en.objs.at(pin);
  int value = -1;
  EXPECT_EQ(rte_pinflags(pin, 0, o.x + 30, o.y, &value), 0) << "no cell of the pin";
  EXPECT_EQ(value, 0);
  // A cell of the pattern with an entry value: crowded when a foreign footprint cell lies
  // beside it.
  const RtePattern &p = rte_fppattern(o.footprint);
  const RtePatternCell *entry = nullptr;
  for (int i = 0; i < p.count && !entry; ++i)
    if ((p.cells[i].flags & RTE_PC_ENTRY) && p.cells[i].value != 0) entry = &p.cells[i];
  if (!entry) GTEST_SKIP() << "the pin's pattern has no entry cell";
  int x = o.x + entry->dx, y = o.y + entry->dy;
  int f = rte_pinflags(pin, 0, x, y, &value);
  EXPECT_EQ(f, entry->flags);
  EXPECT_EQ(value, entry->value);
  int nx = x + (entry->dx > 0 ? 1 : -1);
  ASSERT_EQ(rt_frame([&] { rte_cellwrite(nx, y, 0, 0x40); }), 0);
  EXPECT_EQ(rte_pinflags(pin, 0, x, y, &value), entry->flags | 0x8000);
}

TEST_F(RouteGeom, CornersAndChamfers) {
  using P = std::vector<std::tuple<int, int, int, int>>;
  // An L whose inside cell is free: a full-grid chamfer.
  int r = route(P{{10, 10, 0, 0}, {16, 10, 0, 0}, {16, 16, 0, 0}});
  EXPECT_EQ(geometry(r), (std::vector<XY>{{10, 10}, {15, 10}, {16, 11}, {16, 16}}));
  // The full test gives half chamfers only in the gridless modes 2 and up.
  rte_en.p36 = 2;
  ASSERT_EQ(rt_frame([&] {
              RteRoute &rt = *rte_en.routes.at(r);
              rte_cornerfull(rt.pts, rt.npts, net_);
            }),
            0);
  EXPECT_EQ(rte_en.routes.at(r)->pts[1].corner, 1);
  rte_en.p36 = 0;
  // Parameter 23 = 2: sharp corners.
  rte_par.val[23] = 2;
  EXPECT_EQ(geometry(r), (std::vector<XY>{{10, 10}, {16, 10}, {16, 16}}));
  rte_par.val[23] = 0;
  // A corner where another route of the net ends is never cut.
  int other = route(P{{16, 10, 0, 0}, {22, 10, 0, 0}});
  ASSERT_GE(other, 0);
  EXPECT_EQ(geometry(r), (std::vector<XY>{{10, 10}, {16, 10}, {16, 16}}));
  // A trace inside the corner leaves a half chamfer in the full test; a blocked cell (a pad's
  // corner may fill it) keeps the corner sharp in both tests.
  int l2 = route(P{{10, 20, 0, 0}, {16, 20, 0, 0}, {16, 26, 0, 0}});
  ASSERT_EQ(rt_frame([] { rte_cellwrite(15, 21, 0, 0x61); }), 0);
  EXPECT_EQ(geometry(l2), (std::vector<XY>{{10, 20}, {15.5, 20}, {16, 20.5}, {16, 26}}));
  ASSERT_EQ(rt_frame([] { rte_cellwrite(15, 21, 0, RTE_BLOCKED); }), 0);
  EXPECT_EQ(geometry(l2), (std::vector<XY>{{10, 20}, {16, 20}, {16, 26}}));
  rte_par.val[23] = 1;
  EXPECT_EQ(geometry(l2), (std::vector<XY>{{10, 20}, {16, 20}, {16, 26}}));
  rte_par.val[23] = 0;
  // A staircase of one-cell steps becomes one diagonal.
  int st = route(P{{4, 30, 0, 0},
                   {8, 30, 0, 0},
                   {8, 31, 0, 0},
                   {9, 31, 0, 0},
                   {9, 32, 0, 0},
                   {10, 32, 0, 0},
                   {10, 36, 0, 0}});
  std::vector<XY> g = geometry(st);
  ASSERT_GE(g.size(), 4u);
  EXPECT_EQ(g.front(), XY(4, 30));
  EXPECT_EQ(g.back(), XY(10, 36));
  for (size_t i = 1; i + 2 < g.size(); ++i) {
    double dx = g[i + 1].first - g[i].first, dy = g[i + 1].second - g[i].second;
    EXPECT_NEAR(dx, dy, 1e-6) << "a 45-degree run: " << i;
  }
  EXPECT_LE(g.size(), 4u) << "the steps merge into one diagonal";
  // A footprint cell inside one of the staircase's corners (a pad's corner may fill it) keeps
  // that corner sharp, though the half cut of its neighbours (a trace inside the first corner)
  // would carry over to it.
  ASSERT_EQ(rt_frame([] {
              rte_cellwrite(7, 31, 0, 0x61);
              rte_cellwrite(8, 32, 0, RTE_FOOT);
            }),
            0);
  g = geometry(st);
  EXPECT_NE(std::find(g.begin(), g.end(), XY(9, 31)), g.end());
}

TEST_F(RouteGeom, AViaGivesTwoPathsAndTheVia) {
  int via = -1;
  ASSERT_EQ(rt_frame([&] {
              const RteViaType &vt = *rte_en.viatypes.at(0);
              via = rte_objadd(14, 10, 0, net_, 1, RTE_OBJ_VIA, vt.fp1, -1, 0, vt.shared, 60, 0);
            }),
            0);
  using P = std::vector<std::tuple<int, int, int, int>>;
  int r = route(
      P{{10, 10, 0, 0}, {14, 10, 0, 0}, {via, 0, 0, RTE_RP_VIA}, {14, 10, 1, 0}, {14, 16, 1, 0}});
  fakehost().calls.clear();
  ASSERT_EQ(rt_frame([&] { rte_emitroute(r, 3); }), 0) << rt_number();
  int paths = 0, vias = 0;
  for (const std::string &c : fakehost().calls) {
    paths += c.rfind("pathbegin(", 0) == 0;
    vias += c.rfind("drawvia(", 0) == 0;
  }
  EXPECT_EQ(paths, 2);
  EXPECT_EQ(vias, 1);
  const RteRoute &rt = *rte_en.routes.at(r);
  int geovias = 0;
  for (int i = 0; i < rt.ngeo; ++i) geovias += (rt.geo[i].flags & 0x70) == 0x40;
  EXPECT_EQ(geovias, 1);
  EXPECT_GT(rt.length, 0);
  EXPECT_NEAR(rte_en.nets.at(net_)->usedlen, rt.length, 1e-3);
  // Converting again replaces the geometry and the net's length.
  ASSERT_EQ(rt_frame([&] { rte_emitroute(r, 2); }), 0);
  EXPECT_NEAR(rte_en.nets.at(net_)->usedlen, rte_en.routes.at(r)->length, 1e-3);
}

TEST_F(RouteGeom, TeeJoinSplitsARun) {
  using P = std::vector<std::tuple<int, int, int, int>>;
  int a = route(P{{10, 10, 0, 0}, {20, 10, 0, 0}});
  route(P{{15, 10, 0, 0}, {15, 16, 0, 0}});
  route(P{{18, 10, 0, 0}, {18, 4, 0, 0}});
  rte_par.val[21] = 1;
  rte_en.nets.at(net_)->multi = 1;
  std::vector<XY> g = geometry(a);
  EXPECT_EQ(g, (std::vector<XY>{{10, 10}, {15, 10}, {15, 10}, {18, 10}, {18, 10}, {20, 10}}));
  const RteRoute &rt = *rte_en.routes.at(a);
  int starts = 0;
  for (int i = 0; i < rt.ngeo; ++i) starts += (rt.geo[i].flags & 0x10) != 0;
  EXPECT_EQ(starts, 3) << "three paths";
  // Without the multi-connection switch the run stays whole.
  rte_en.nets.at(net_)->multi = 0;
  EXPECT_EQ(geometry(a), (std::vector<XY>{{10, 10}, {20, 10}}));
}

TEST_F(RouteGeom, SegmentClearanceOnTheGrid) {
  // On the grid (no clearance index) a segment off the grid lines is measured against the
  // outlines of the pads around it: the pin of net 5 at (px, py), a square of half size 50 on
  // layer 0; segments 60 wide, clearance 40. Its corner c = (px + 50, py + 50).
  const int pin = rte_en.nets.at(net_)->firstobj;
  const double px = rte_objx(pin), py = rte_objy(pin), cx = px + 50, cy = py + 50;
  const double r = std::sqrt(0.5);
  struct Case {
    const char *what;
    double ax, ay, bx, by;
    int layer, net, clear;
  } cases[] = {
      // A diagonal across the corner's diagonal, d from the corner (the copper 30 nearer).
      {"diagonal 1 beyond the clearance", cx + 71 * r - 100, cy + 71 * r + 100, cx + 71 * r + 100,
       cy + 71 * r - 100, 0, -2, 1},
      {"diagonal 1 within it", cx + 69 * r - 100, cy + 69 * r + 100, cx + 69 * r + 100,
       cy + 69 * r - 100, 0, -2, 0},
      {"along the pad's side, at the clearance", cx + 70.02, py - 200, cx + 70.02, py + 200, 0, -2,
       1},
      {"along the pad's side, within it", cx + 69, py - 200, cx + 69, py + 200, 0, -2, 0},
      {"over the pad on the other layer", px - 200, py, px + 200, py, 1, -2, 1},
      {"over the pad of its own net", px - 200, py, px + 200, py, 0, net_, 1},
  };
  for (const Case &c : cases) {
    int got = -1;
    ASSERT_EQ(rt_frame([&] { got = rte_segclear(c.ax, c.ay, c.bx, c.by, c.layer, 60, c.net, 40); }),
              0)
        << c.what;
    EXPECT_EQ(got, c.clear) << c.what;
  }
}

}  // namespace
