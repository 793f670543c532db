// Routing one connection on the pin board: a route stored between the two pins (their islands
// joined, the way written as traces, the host drawing it), a layer change with a via, a failed
// search without vias retried once on the other side of the channel, a length limit.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "route_fx.h"
#include "route_fx_board.h"
#include "route_fx_check.h"
#include "rte_design_int.h"
#include "rte_emit_int.h"
#include "rte_grid_int.h"
#include "rte_passes_int.h"
#include "rte_search_int.h"

namespace {

class RouteOne : public RouteTest {
 protected:
  void SetUp() override {
    RouteTest::SetUp();
    net_ = rt_pinboard();
    ASSERT_GE(net_, 0);
    rte_setsearchhook(fakehost_search);
  }
  int retry(int channel, int maxvias) {
    int r = -1;
    fakehost().calls.clear();
    EXPECT_EQ(rt_frame([&] { r = rte_routeretry(0, channel, maxvias, 0, -1, 0, 0, 0); }), 0)
        << rt_number();
    return r;
  }
  static int count(const char *prefix) {
    int n = 0;
    for (const std::string &c : fakehost().calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
  // A wall of blocked cells across the board on layer 0 at the column.
  static void wall(int x) {
    rt_frame([&] {
      for (int y = 0; y < rte_en.g.H; ++y) rte_cellwrite(x, y, 0, RTE_BLOCKED);
    });
  }
  static const RteObj &obj(int i) { return *rte_en.objs.at(i); }
  // The independent checker on the pin board's copper as the host receives it when every route
  // is drawn again: nothing too close, and the pins joined (1: both in one island).
  static void expectchecked(int joined) {
    FxBoard b;
    b.member = "pin board";
    b.w = 1000, b.h = 800;
    b.padstacks = {{1, 1, 10, 10, 0, -1}, {2, 1, 5, 5, 4, -1}};
    b.viastacks = {2};
    b.parts = {{0, 0, 0, 0}};
    b.pins = {{1, 0, 0, 200, 200, 1}, {2, 0, 0, 800, 600, 1}};
    b.nets = {{5, {1, 2}, false}};
    fakehost().calls.clear();
    ASSERT_EQ(rt_frame([] {
                for (int r = 0; r < rte_en.routes.count; ++r)
                  if (rte_en.routes.at(r)->flags != RTE_RT_FREE) rte_drawroute(r, 1);
              }),
              0);
    const FxCheck c = rt_fxcheck(b, fakehost().calls, rte_edgedist() * rte_en.inv, b.clearance);
    if (!c.measured) return;
    EXPECT_TRUE(c.faults.empty()) << c.faults.size() << " faults, first " << c.faults.front();
    EXPECT_EQ(c.joined, joined);
  }
  int net_ = -1;
};

TEST_F(RouteOne, APinPair) {
  ASSERT_EQ(rte_condone(0), 0);
  EXPECT_EQ(retry(0, 2), 1);
  EXPECT_EQ(rte_condone(0), 1) << "the two pins share an island";
  const RteNet &n = *rte_en.nets.at(net_);
  ASSERT_GE(n.firstroute, 0);
  const RteRoute &rt = *rte_en.routes.at(n.firstroute);
  EXPECT_EQ(rt.ka, RTE_TK_OBJ);
  EXPECT_EQ(rt.kb, RTE_TK_OBJ);
  EXPECT_EQ(rt.conn, 0);
  EXPECT_GE(rt.npts, 2);
  EXPECT_EQ(rte_en.prog.routed, 1);
  EXPECT_EQ(count("statusline("), 1) << "a status report first";
  EXPECT_EQ(count("pathbegin(5,"), 1) << "the host draws the route";
  EXPECT_EQ(count("pathend()"), 1);
  // The way is written as traces between the pins and no search mark is left.
  int traces = 0, marks = 0;
  const RteMatrix &m = rte_en.m;
  for (int l = 0; l < m.L; ++l)
    for (int x = 0; x < m.W; ++x)
      for (int y = 0; y < m.H; ++y) {
        int c = rte_cell(m, l, x, y);
        traces += (c & 0xE0) == RTE_TRACE;
        marks += c >= RTE_REACHED;
      }
  EXPECT_GT(traces, 20);
  EXPECT_EQ(marks, 0);
  expectchecked(1);
  // A connection routed is done: routing it again is an internal error.
  EXPECT_EQ(rt_frame([] { rte_routecon(0, 0, 2, 0, -1, -1, 0, 0, 0); }), -1);
  EXPECT_EQ(rt_number(), 1020);
}

TEST_F(RouteOne, AroundAnObstacle) {
  // A block of cells on both layers across the straight line between the pins: without vias
  // the way runs round it, and no trace cell lies inside it.
  const RteConn c = rte_en.conns.base[0];
  const RteObj &a = obj(c.t1), &b = obj(c.t2);
  const int x0 = std::min(a.x, b.x) + 5, x1 = std::max(a.x, b.x) - 5;
  const int y0 = std::min(a.y, b.y) + 3, y1 = std::max(a.y, b.y) - 3;
  ASSERT_LT(x0, x1);
  ASSERT_LT(y0, y1);
  ASSERT_EQ(rt_frame([&] {
              for (int l = 0; l < 2; ++l)
                for (int x = x0; x <= x1; ++x)
                  for (int y = y0; y <= y1; ++y) rte_cellwrite(x, y, l, RTE_BLOCKED);
            }),
            0);
  EXPECT_EQ(retry(0, 0), 1);
  const RteMatrix &m = rte_en.m;
  int traces = 0;
  for (int l = 0; l < 2; ++l)
    for (int x = 0; x < m.W; ++x)
      for (int y = 0; y < m.H; ++y) {
        const bool trace = (rte_cell(m, l, x, y) & 0xE0) == RTE_TRACE;
        traces += trace;
        if (x >= x0 && x <= x1 && y >= y0 && y <= y1) {
          EXPECT_FALSE(trace) << x << "," << y;
        }
      }
  EXPECT_GT(traces, 0);
  expectchecked(1);
}

TEST_F(RouteOne, NoTraceBesideAnOffGridPinEntry) {
  // Two pins of net 5 (pads of half size 4) six units right of a grid line, one above the other;
  // cells of another net's trace fill the column right of the pins' column. The entry copper of
  // a pin runs on the pin's line up to its first cell outside the footprint: 18 units from that
  // column's line, less than width and clearance (20). So the way neither leaves nor enters a
  // pin into the cells of its column beside that trace; without the trace it does.
  for (bool foreign : {false, true}) {
    SCOPED_TRACE(foreign ? "a trace beside" : "free");
    rte_testreset();
    fakehost_install();
    net_ = rt_pinboard(1000, 800, 198, 200, 198, 600, 4);
    ASSERT_GE(net_, 0);
    const RteObj &a = obj(rte_en.conns.base[0].t1), &b = obj(rte_en.conns.base[0].t2);
    ASSERT_EQ(a.x, b.x);
    const double d = rte_objx(rte_en.conns.base[0].t1) - a.x * (double)rte_en.cell;
    ASSERT_NEAR(d, 30, 0.01) << "six caller units right of the grid line";
    // The footprint cells of the pins in their column: the cells next to them outside.
    std::vector<std::pair<int, int>> exits;
    for (const RteObj *o : {&a, &b}) {
      int lo = o->y, hi = o->y;
      while ((rte_cell(rte_en.m, 0, o->x, lo - 1) & 0xF0) == RTE_FOOT) --lo;
      while ((rte_cell(rte_en.m, 0, o->x, hi + 1) & 0xF0) == RTE_FOOT) ++hi;
      exits.push_back({o->x, lo - 1}), exits.push_back({o->x, hi + 1});
    }
    if (foreign) {
      ASSERT_EQ(rt_frame([&] {
                  for (int y = 0; y < rte_en.g.H; ++y)
                    if (rte_cell(rte_en.m, 0, a.x + 1, y) < RTE_FOOT)
                      rte_cellwrite(a.x + 1, y, 0, RTE_TRACE);
                }),
                0);
    }
    EXPECT_EQ(retry(0, 0), 1);
    int used = 0;
    for (const auto &[x, y] : exits) used += (rte_cell(rte_en.m, 0, x, y) & 0xE0) == RTE_TRACE;
    EXPECT_EQ(used > 0, !foreign);
  }
}

TEST_F(RouteOne, ALayerChangeWithAVia) {
  wall(20);
  EXPECT_EQ(retry(0, 2), 1);
  const RteRoute &rt = *rte_en.routes.at(rte_en.nets.at(net_)->firstroute);
  int vias = 0;
  for (int i = 0; i < rt.npts; ++i) vias += (rt.pts[i].flags & RTE_RP_VIA) != 0;
  EXPECT_GE(vias, 2) << "over the wall and back";
  EXPECT_EQ(count("drawvia("), vias);
  EXPECT_EQ(count("pathbegin(5,"), vias + 1);
  expectchecked(1);
}

TEST_F(RouteOne, RetryOnTheOtherSideOfTheChannel) {
  // The wall leaves no way without vias: channel 4 without vias is tried again with -4; with
  // vias allowed (none of them usable here) it is not.
  wall(20);
  ASSERT_EQ(rt_frame([] {
              for (int y = 0; y < rte_en.g.H; ++y) rte_cellwrite(20, y, 1, RTE_BLOCKED);
            }),
            0);
  struct Case {
    int maxvias, searches;
  } cases[] = {{0, 2}, {2, 1}};
  for (const Case &c : cases) {
    EXPECT_EQ(retry(4, c.maxvias), 0);
    EXPECT_EQ(count("search(0,0,0,-1)"), c.searches) << c.maxvias;
    EXPECT_EQ(rte_condone(0), 0);
  }
}

TEST_F(RouteOne, LengthLimit) {
  // The pins lie 25 + 17 cells apart: a limit of 20 cells leaves the connection open.
  rte_en.nets.at(net_)->value2 = (float)(20 * rte_en.cell);
  EXPECT_EQ(retry(0, 0), 0);
  EXPECT_EQ(rte_condone(0), 0);
  rte_en.nets.at(net_)->value2 = (float)(80 * rte_en.cell);
  EXPECT_EQ(retry(0, 0), 1);
  expectchecked(1);
}

TEST_F(RouteOne, CorridorOverAStoredPath) {
  // A stored grid path of the net from the first pin's cell up to row 30, along it and down to
  // the second pin's: routed in its corridor (width 0) the way keeps to the path's cells; the
  // free search takes the shorter way below row 30.
  const RteConn c = rte_en.conns.base[0];
  const RteObj &a = obj(c.t1), &b = obj(c.t2);
  const int top = std::max(a.y, b.y) + 3;
  ASSERT_LT(top, rte_en.g.H);
  auto onpath = [&](int x, int y) {
    return (x == a.x && y >= a.y && y <= top) || (y == top && x >= a.x && x <= b.x) ||
           (x == b.x && y >= b.y && y <= top);
  };
  ASSERT_EQ(rt_frame([&] {
              const RteGridPt way[4] = {{a.x, a.y, 0}, {a.x, top, 0}, {b.x, top, 0}, {b.x, b.y, 0}};
              auto *pts = static_cast<RteGridPt *>(rte_malloc(sizeof way));
              std::copy(way, way + 4, pts);
              *rte_push(&rte_en.gridpaths, 4) = RteGridPath{pts, 4, 5, 0};
            }),
            0);
  int r = -1;
  ASSERT_EQ(rt_frame([&] { r = rte_routecorridor(0, 0, 0, 0); }), 0) << rt_number();
  ASSERT_EQ(r, 1);
  EXPECT_EQ(rte_condone(0), 1);
  const RteRoute &rt = *rte_en.routes.at(rte_en.nets.at(net_)->firstroute);
  int plainpts = 0;
  for (int i = 0; i < rt.npts; ++i) {
    const RteRoutePoint &p = rt.pts[i];
    if (p.flags & RTE_RP_SPECIAL) continue;
    ++plainpts;
    EXPECT_TRUE(onpath(p.x, p.y)) << p.x << "," << p.y;
  }
  EXPECT_GE(plainpts, 2);
  expectchecked(1);
  // Without the corridor: below the path's row.
  rte_testreset();
  fakehost_install();
  net_ = rt_pinboard();
  ASSERT_GE(net_, 0);
  EXPECT_EQ(retry(0, 0), 1);
  const RteRoute &free = *rte_en.routes.at(rte_en.nets.at(net_)->firstroute);
  for (int i = 0; i < free.npts; ++i)
    if (!(free.pts[i].flags & RTE_RP_SPECIAL)) {
      EXPECT_LT(free.pts[i].y, top);
    }
}

TEST_F(RouteOne, ASupplyPinToItsPlane) {
  // Net 5 is the supply plane of r_init's list; its surface-mount pin on layer 0 is connected to
  // the plane: the way ends in a through via, the route's second end is the supply record, and
  // the host draws the via.
  rte_testreset();
  fakehost_install();
  const int il[1] = {5};
  ASSERT_EQ(r_init(RT_UNIT, 1, 8, 12, 2, 1, il, 0, 0, 0, 0), 0);
  rt_square(0, 0, 1000, 800);
  ASSERT_EQ(r_border(), 0);
  ASSERT_EQ(r_padstack(1, 0, 0, 0), 0);
  ASSERT_EQ(r_stdpad(1, 0, 1, 10), 0);
  ASSERT_EQ(r_padstack(2, 0, 0, 4), 0);
  ASSERT_EQ(r_stdpad(2, -1, 1, 5), 0);
  ASSERT_EQ(r_viastack(2), 0);
  ASSERT_EQ(r_plcpin(1, 0, -1, 400, 400, 0, 0, -1, 1, 12, 0, 0), 0);
  const int key = 1;
  ASSERT_EQ(r_storecon(5, 0, 1, &key, 0, nullptr, 0, nullptr), 0);
  ASSERT_EQ(r_chgconpar(5, -1, 0, -1, 0), 0);
  ASSERT_EQ(rte_en.conns.count, 1);
  ASSERT_LT(rte_en.conns.base[0].t2, 0) << "a connection to the plane";
  EXPECT_EQ(rte_condone(0), 0);
  EXPECT_EQ(retry(0, 2), 1);
  EXPECT_EQ(rte_condone(0), 1);
  const RteRoute &rt = *rte_en.routes.at(rte_en.nets.at(rte_netfind(5))->firstroute);
  EXPECT_EQ(rt.ka, RTE_TK_OBJ);
  EXPECT_EQ(rt.kb, RTE_TK_SUPPLY);
  int vias = 0;
  for (int i = 0; i < rt.npts; ++i) vias += (rt.pts[i].flags & RTE_RP_VIA) != 0;
  EXPECT_EQ(vias, 1);
  EXPECT_EQ(count("drawvia(5,"), 1);
}

TEST_F(RouteOne, AWayIntoThePlaneIsAtMostTheSupplyLength) {
  // The supply pin of ASupplyPinToItsPlane with layer 1 blocked within 6 cells of it: the
  // nearest via stands 7 cells away. The maximum supply connection length (distance 3, inch;
  // a cell is 1/40 inch) limits the way into the plane; 0 sets no limit. The SMD via pass
  // limits it by the maximum SMD fan-out length and gives the supply length back.
  struct Case {
    double inch;
    int routed;
  } cases[] = {{0.5, 1}, {0.075, 0}, {0, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.inch);
    rte_testreset();
    fakehost_install();
    const int il[1] = {5};
    ASSERT_EQ(r_setdist(3, c.inch), 0);
    ASSERT_EQ(r_init(RT_UNIT, 1, 8, 12, 2, 1, il, 0, 0, 0, 0), 0);
    rt_square(0, 0, 1000, 800);
    ASSERT_EQ(r_border(), 0);
    ASSERT_EQ(r_padstack(1, 0, 0, 0), 0);
    ASSERT_EQ(r_stdpad(1, 0, 1, 10), 0);
    ASSERT_EQ(r_padstack(2, 0, 0, 4), 0);
    ASSERT_EQ(r_stdpad(2, -1, 1, 5), 0);
    ASSERT_EQ(r_viastack(2), 0);
    ASSERT_EQ(r_plcpin(1, 0, -1, 400, 400, 0, 0, -1, 1, 12, 0, 0), 0);
    const int key = 1;
    ASSERT_EQ(r_storecon(5, 0, 1, &key, 0, nullptr, 0, nullptr), 0);
    ASSERT_EQ(r_chgconpar(5, -1, 0, -1, 0), 0);
    const RteObj &pin = obj(rte_en.nets.at(rte_netfind(5))->firstobj);
    ASSERT_EQ(rt_frame([&] {
                for (int x = pin.x - 6; x <= pin.x + 6; ++x)
                  for (int y = pin.y - 6; y <= pin.y + 6; ++y) rte_cellwrite(x, y, 1, RTE_BLOCKED);
              }),
              0);
    EXPECT_EQ(retry(0, 2), c.routed);
    EXPECT_EQ(rte_en.s.lenlimit, c.inch > 0 ? (int)std::floor(c.inch * 40 + 0.5) : 0);
  }
  ASSERT_EQ(r_setdist(7, 0.1), 0);
  ASSERT_EQ(rt_frame([] { rte_smdvias(0); }), 0);
  EXPECT_EQ(rte_en.s.planelen, 3);
}

TEST_F(RouteOne, LocalWindowOfANetOfManyConnections) {
  // A board of 3000 x 3000 caller units (125 x 125 cells) with two pins of net 5 eight rows
  // apart, a wall on both layers between them up to column 120: the only way leads round the
  // wall's end, more than 50 cells from the pins. A net of more than 200 connections (parameter
  // 57) is routed inside the window of the pins' box widened by 50 cells first, then, failing
  // there, on the whole matrix; one of 200 at once on the whole matrix.
  struct Case {
    int nconn;
    std::vector<int> windows;  // per search: 1 inside the window, 0 on the whole matrix
  } cases[] = {{200, {0}}, {201, {1, 0}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.nconn);
    rte_testreset();
    fakehost_install();
    const int net = rt_pinboard(3000, 3000, 1500, 1400, 1500, 1600);
    ASSERT_GE(net, 0);
    rte_setsearchhook(fakehost_search);
    rte_en.nets.at(net)->nconn = c.nconn;
    const RteObj &a = obj(rte_en.conns.base[0].t1), &b = obj(rte_en.conns.base[0].t2);
    const int row = (a.y + b.y) / 2;
    ASSERT_GT(120, std::max(a.x, b.x) + 50);
    ASSERT_LT(122, rte_en.g.W);
    ASSERT_EQ(rt_frame([&] {
                for (int x = 0; x <= 120; ++x)
                  for (int l = 0; l < 2; ++l) rte_cellwrite(x, row, l, RTE_BLOCKED);
              }),
              0);
    std::vector<int> windows;
    fakehost().inside = [&](const std::string &role) {
      if (role == "search") windows.push_back(rte_en.m.active);
    };
    EXPECT_EQ(retry(0, 2), 1);
    fakehost().inside = nullptr;
    // The search hook is called for every seed and step: one run of equal values per search.
    windows.erase(std::unique(windows.begin(), windows.end()), windows.end());
    EXPECT_EQ(windows, c.windows);
    EXPECT_EQ(rte_condone(0), 1);
  }
}

}  // namespace
