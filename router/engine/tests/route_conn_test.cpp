// Nets, connections, copper slots, connection order, existing paths and vias, route records and
// islands: scripted calls with their answers and kinds, and the records they leave.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "route_fx.h"

namespace {

class RouteConn : public RouteTest {
 protected:
  // A started engine (cell 120, 5 engine units per caller unit, origin offsets 240) with a 1000 x
  // 800 outline, a through-hole pad stack 1 on every layer, a large square pad stack 3 (half
  // size 100) and standard via stack 2 (layers 0..vialayers - 1), in the state after the via
  // stacks. il: the supply-plane nets.
  static int board(int layers = 2, int vialayers = -1, std::vector<int> il = {}) {
    if (r_init(RT_UNIT, 1, 8, 12, layers, (int)il.size(), il.data(), 0, 0, 0, 0) != 0) return -1;
    rt_square(0, 0, 1000, 800);
    if (r_border() != 0 || r_padstack(1, 0, 0, 6) != 0 || r_stdpad(1, -1, 2, 6) != 0) return -1;
    if (r_padstack(3, 0, 0, 0) != 0 || r_stdpad(3, -1, 1, 20) != 0) return -1;
    if (r_padstack(2, 0, 0, 4) != 0) return -1;
    for (int l = vialayers < 0 ? -1 : 0; l < (vialayers < 0 ? 0 : vialayers); ++l)
      if (r_stdpad(2, l, 1, 5) != 0) return -1;
    return r_viastack(2);
  }
  // A pin of pad stack 1 with the key at caller (x, y) on layer 0.
  static int pin(int key, double x, double y) {
    return r_plcpin(key, -1, -1, x, y, 0, 0, -1, 1, 10, 0, 0);
  }
  static int store(int net, std::vector<int> keys, std::vector<int> ints = {}, int prio = 0) {
    return r_storecon(net, prio, (int)keys.size(), keys.data(), 0, nullptr, (int)ints.size(),
                      ints.data());
  }
  static const RteObj &obj(int i) { return *rte_en.objs.at(i); }
};

TEST_F(RouteConn, StoreRefusals) {
  struct Case {
    const char *what;
    std::function<int()> script;
    int kind;
  } cases[] = {
      {"a key without pin", [] { return pin(1, 100, 100), store(5, {2}); }, RTE_ERR_NOPIN},
      {"a pin of another net",
       [] {
         return pin(1, 100, 100), pin(2, 200, 100), store(5, {1, 2}), store(6, {2});
       },
       RTE_ERR_PINNET},
      {"a key given twice",
       [] {
         return pin(1, 100, 100), pin(2, 200, 100), store(5, {1, 2, 1});
       },
       RTE_ERR_PINNET},
      {"a net stored twice",
       [] { return pin(1, 100, 100), pin(2, 200, 100), store(5, {1}), store(5, {2}); },
       RTE_ERR_NETTWICE},
      {"no key", [] { return pin(1, 100, 100), store(5, {}); }, RTE_ERR_ARG},
      {"a further via stack that does not exist",
       [] {
         return pin(1, 100, 100), store(5, {1}, {0, 0, -1, 0, 9});
       },
       RTE_ERR_ARG},
      {"a pin in the copper of another net",
       [] {
         rt_square(80, 80, 120, 120);
         r_plccopper(-1, 7);
         return pin(1, 100, 100), store(5, {1});
       },
       RTE_ERR_PINCOPPER},
      {"a pin fully shared with another, parameter 29 set",
       [] { return pin(1, 100, 100), pin(2, 100, 100), store(5, {1}); }, RTE_ERR_PINSHORT},
      {"after the first path call", [] { return pin(1, 100, 100), r_clrpath(), store(5, {1}); },
       RTE_ERR_ORDER},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rte_testreset();
    fakehost_install();
    ASSERT_EQ(r_setpar(29, 1), 0);
    ASSERT_EQ(board(), 0);
    EXPECT_EQ(c.script(), -1);
    EXPECT_EQ(rt_kind(), c.kind);
  }
}

TEST_F(RouteConn, TwoPinsAndATree) {
  ASSERT_EQ(board(), 0);
  ASSERT_EQ(pin(1, 100, 100), 0);
  ASSERT_EQ(pin(2, 300, 100), 0);
  // Pins 3..6 in a row at cells 6, 7, 9 and 13 (caller 100 + 24 k), given out of order.
  for (int k : {3, 0, 7, 1}) ASSERT_EQ(pin(10 + k, 100 + 24 * k, 400), 0);
  ASSERT_EQ(store(5, {1, 2}), 0);
  ASSERT_EQ(store(6, {10, 11, 13, 17}), 0);
  const RteEngine &e = rte_en;
  const RteNet &n5 = *e.nets.at(rte_netfind(5));
  EXPECT_EQ(n5.nconn, 1);
  EXPECT_EQ(n5.multi, 0);
  EXPECT_EQ(obj(0).island, 1);
  EXPECT_EQ(obj(1).island, 2);
  EXPECT_EQ(n5.islandctr, 3);
  const RteNet &n6 = *e.nets.at(rte_netfind(6));
  EXPECT_EQ(n6.nconn, 3);
  std::vector<std::pair<int, int>> links;
  for (int c = n6.firstconn; c >= 0; c = e.conns.base[c].next)
    links.push_back({obj(e.conns.base[c].t1).x - 6, obj(e.conns.base[c].t2).x - 6});
  EXPECT_EQ(links, (std::vector<std::pair<int, int>>{{3, 7}, {1, 3}, {0, 1}}))
      << "the newest connection heads the list";
  for (int o = 2; o < 6; ++o) EXPECT_EQ(obj(o).net, rte_netfind(6));
}

TEST_F(RouteConn, CopperSlots) {
  ASSERT_EQ(board(2, -1, {7}), 0);
  for (int net = 100; net < 163; ++net) {
    rt_square(0, 0, 10, 10);
    ASSERT_EQ(r_plccopper(0, net), 0) << net;
  }
  EXPECT_EQ(rte_en.nslots, 63);
  rt_square(0, 0, 10, 10);
  EXPECT_EQ(r_plccopper(0, 163), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_SLOTS);
  // The supply-plane net 7 takes slot 63 without a slot of its own.
  ASSERT_EQ(r_term(), 0);
  ASSERT_EQ(board(2, -1, {7}), 0);
  rt_square(500, 500, 600, 600);
  ASSERT_EQ(r_plccopper(0, 7), 0);
  EXPECT_EQ(rte_en.nslots, 0);
  EXPECT_EQ(rte_cell(rte_en.m, 0, (2750 + 240) / 120, (2750 + 240) / 120), 0x80 + 63);
}

TEST_F(RouteConn, OrderOfSupplyBusAndPlainConnections) {
  ASSERT_EQ(r_setpar(33, 1), 0);
  ASSERT_EQ(board(2, -1, {9}), 0);
  // Net 4: three pins two cells apart in a row: two connections of one vector (bus members);
  // net 5: a plain pair; net 9: a supply net of one pin.
  ASSERT_EQ(pin(1, 100, 100), 0);
  ASSERT_EQ(pin(2, 148, 100), 0);
  ASSERT_EQ(pin(3, 196, 100), 0);
  ASSERT_EQ(pin(4, 100, 500), 0);
  ASSERT_EQ(pin(5, 400, 600), 0);
  ASSERT_EQ(pin(6, 700, 300), 0);
  ASSERT_EQ(store(4, {1, 2, 3}), 0);
  ASSERT_EQ(store(5, {4, 5}), 0);
  ASSERT_EQ(store(9, {6}), 0);
  ASSERT_EQ(r_clrpath(), 0);  // state 7: the connections are ordered
  const RteEngine &e = rte_en;
  ASSERT_EQ(e.conns.count, 4);
  std::vector<int> nets, bus;
  for (int c = 0; c < 4; ++c) {
    nets.push_back(e.nets.at(e.conns.base[c].net)->number);
    bus.push_back(e.conns.base[c].bus);
  }
  EXPECT_EQ(nets, (std::vector<int>{9, 4, 4, 5}));
  EXPECT_EQ(bus, (std::vector<int>{0, 1, 1, 0}));
  EXPECT_EQ(e.conns.base[1].order, e.m.W + e.m.H);
  EXPECT_LT(e.conns.base[0].t2, 0) << "a connection to the supply";
  // Each net's list runs in table order.
  EXPECT_EQ(e.nets.at(rte_netfind(4))->firstconn, 1);
  EXPECT_EQ(e.conns.base[1].next, 2);
  EXPECT_EQ(e.conns.base[2].next, -1);
  EXPECT_EQ(e.pinkeys.base, nullptr) << "the pin-key table is freed";
}

TEST_F(RouteConn, StoreRunsTheStepsOfStatesFiveAndSix) {
  ASSERT_EQ(rt_start(1, 2), 0);
  rt_square(0, 0, 1000, 800);
  ASSERT_EQ(r_border(), 0);
  ASSERT_EQ(r_padstack(1, 0, 0, 6), 0);
  ASSERT_EQ(r_stdpad(1, -1, 2, 6), 0);
  ASSERT_EQ(r_padstack(2, 0, 0, 4), 0);
  ASSERT_EQ(r_stdpad(2, 0, 1, 5), 0);
  ASSERT_EQ(r_stdpad(2, 1, 1, 5), 0);
  ASSERT_EQ(r_padstack(3, 0, 0, 4), 0);
  ASSERT_EQ(r_stdpad(3, -1, 2, 8), 0);
  ASSERT_EQ(pin(9, 100, 100), 0);
  ASSERT_EQ(pin(4, 200, 100), 0);
  ASSERT_EQ(r_viastack(2), 0);
  ASSERT_EQ(r_viastack(-4), 0);  // a further via stack of pad stack 3
  const RteEngine &e = rte_en;
  // The geometry cache made with the matrix; a stale copy is refreshed by the parts state's
  // design data step.
  auto cached = [&] {
    return e.g.W == e.m.W && e.g.H == e.m.H && e.g.L == e.m.L && e.g.cols[0] == e.m.cols[0] &&
           e.g.cols[1] == e.m.cols[1] && e.g.cols[2] == nullptr;
  };
  EXPECT_TRUE(cached());
  rte_en.g = RteGeomCache{};
  ASSERT_EQ(store(5, {4, 9}, {0, 0, -1, 0, 3}), 0);
  EXPECT_TRUE(cached());
  EXPECT_EQ(rte_if.state, RTE_STATE_CONNS);
  EXPECT_EQ(e.pinkeys.base[0].key, 4);
  EXPECT_EQ(e.pinkeys.base[1].key, 9);
  const RteNet &n = *e.nets.at(rte_netfind(5));
  EXPECT_EQ(n.firstvia, e.stdviaend);
  EXPECT_EQ(e.padstacks.at(e.viatypes.at(n.firstvia)->padstack)->number, 3);
  EXPECT_EQ(n.lastvia, e.viatypes.count - 1);
}

TEST_F(RouteConn, ChangeConnectionParameter) {
  ASSERT_EQ(board(), 0);
  ASSERT_EQ(pin(1, 100, 100), 0);
  ASSERT_EQ(pin(2, 300, 100), 0);
  ASSERT_EQ(store(5, {1, 2}), 0);
  // The run state closes the net table (its records may move): the net is read anew.
  auto excluded = [] { return rte_en.nets.at(rte_netfind(5))->excluded; };
  struct Case {
    int net, conn, index, value, result;
    uint8_t excluded;
  } cases[] = {
      {5, -1, -1, 1, 0, 0}, {5, -1, 3, 5, 0, 1}, {5, -1, 3, 0, 0, 0},
      {5, -1, 2, 1, -1, 0}, {5, 0, 3, 1, -1, 0}, {8, -1, 3, 1, -1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(r_chgconpar(c.net, c.conn, 0.5, c.index, c.value), c.result);
    EXPECT_EQ(excluded(), c.excluded);
    if (c.result != 0) {
      EXPECT_EQ(rt_kind(), RTE_ERR_ARG);
      rte_if.errflag = 0;  // the host would end the session; the next case goes on
    }
  }
  EXPECT_EQ(rte_if.state, RTE_STATE_READY);
}

// The column the last point of a grid path goes to.
int lastcolumn(const std::vector<std::pair<double, double>> &pts) {
  r_clrpath();
  for (auto &p : pts) r_pathpoint(p.first, p.second, 0);
  if (r_conpath(3, -1, 0, 10, 0, 0) != 0) return -1;
  const RteGridPath &g = rte_en.gridpaths.base[rte_en.gridpaths.count - 1];
  return g.pts[g.n - 1].x;
}

TEST_F(RouteConn, GridPaths) {
  ASSERT_EQ(board(), 0);
  ASSERT_EQ(r_clrpath(), 0);
  // One point: nothing stored, the buffer emptied.
  ASSERT_EQ(r_pathpoint(100, 100, 0), 0);
  EXPECT_EQ(r_conpath(3, -1, 0, 10, 0, 0), 0);
  EXPECT_EQ(rte_en.gridpaths.count, 0);
  EXPECT_EQ(rte_en.pathbuf.count, 0);
  // Net -1: dropped.
  r_pathpoint(100, 100, 0), r_pathpoint(200, 100, 0);
  EXPECT_EQ(r_conpath(-1, -1, 0, 10, 0, 0), 0);
  EXPECT_EQ(rte_en.gridpaths.count, 0);
  // Engine x 1263 = 10 x 120 + 60 + 3 (caller 204.6), 1267 = h + 7 (caller 205.4); y 1200.
  struct Case {
    double prevx, prevy, x;
    int column;
  } cases[] = {
      {100, 192, 204.6, 11},    // right of its predecessor
      {300, 192, 204.6, 10},    // left of it
      {204.6, 100, 204.6, 10},  // level with it
      {100, 192, 205.4, 11},   {300, 192, 205.4, 11}, {205.4, 100, 205.4, 11},
  };
  for (const Case &c : cases)
    EXPECT_EQ(lastcolumn({{c.prevx, c.prevy}, {c.x, 192}}), c.column) << c.prevx << " " << c.x;
  // A point outside the matrix.
  r_clrpath();
  r_pathpoint(100, 100, 0), r_pathpoint(-100, 100, 0);
  EXPECT_EQ(r_conpath(3, -1, 0, 10, 0, 0), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_TRACEOUT);
}

TEST_F(RouteConn, OffGridTracesAndTheirNetRectangles) {
  ASSERT_EQ(board(), 0);
  // Engine = caller x 5 + 240. Band half width (60 + 400) / 2 + 40 - 0.03 = 269.97.
  struct Case {
    double x1, y1, x2, y2;
    std::vector<int> box, inner;  // x0, y0, x1, y1
  } cases[] = {
      // Vertical at x 1200 from y 600 to 1800: columns 8..12, rows 5..15; the inner band rows
      // 3..17 in column 10.
      {192, 72, 192, 312, {8, 5, 12, 15}, {10, 3, 10, 17}},
      // Horizontal, the same exchanged.
      {72, 192, 312, 192, {5, 8, 15, 12}, {3, 10, 17, 10}},
      // Vertical at x 1260: columns 9..12, an odd width: the inner band in columns 10 and 11.
      {204, 72, 204, 312, {9, 5, 12, 15}, {10, 3, 11, 17}},
  };
  for (const Case &c : cases) {
    r_clrpath();
    r_pathpoint(c.x1, c.y1, 0), r_pathpoint(c.x2, c.y2, 0);
    ASSERT_EQ(r_conpath(6, 2, 1, 80, 1, 0), 0);
    const RteNetRect &r = *rte_en.rects.at(rte_en.rects.count - 1);
    EXPECT_EQ((std::vector<int>{r.x0, r.y0, r.x1, r.y1}), c.box);
    EXPECT_EQ((std::vector<int>{r.ix0, r.iy0, r.ix1, r.iy1}), c.inner);
    EXPECT_EQ(r.layer, 1);
  }
  const RteNet &n = *rte_en.nets.at(rte_netfind(6));
  EXPECT_EQ(rte_en.traces.count, 3);
  EXPECT_FLOAT_EQ(n.usedlen, 3 * 1200);
  EXPECT_EQ(rte_cell(rte_en.m, 1, 6, 10), RTE_OFFGRID);
  EXPECT_EQ(rte_cell(rte_en.m, 1, 10, 10), RTE_SHARED) << "where two traces meet";
  // A narrow trace: no inner band.
  r_clrpath();
  r_pathpoint(192, 72, 0), r_pathpoint(192, 312, 0);
  ASSERT_EQ(r_conpath(6, 2, 0, 12, 1, 0), 0);
  EXPECT_EQ(rte_en.rects.at(rte_en.rects.count - 1)->ix0, -1);
  // Beyond the matrix: kind 140, the buffer emptied.
  r_clrpath();
  r_pathpoint(-60, 100, 0), r_pathpoint(100, 100, 0);
  EXPECT_EQ(r_conpath(6, 2, 0, 12, 1, 0), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_TRACEOUT);
  EXPECT_EQ(rte_en.pathbuf.count, 0);
}

TEST_F(RouteConn, NetRectangleClampedIntoTheMatrix) {
  // The matrix has 47 x 38 cells. Net 7 with clearance 100 (500 engine units): band half width
  // (60 + 400) / 2 + 500 - 0.03 = 729.97 around x 1200, from y 3040 to 4240: rows 26..35,
  // columns 4..16; the inner band's rows 20..41 end at the matrix's last row, 37.
  ASSERT_EQ(board(), 0);
  ASSERT_EQ(pin(1, 100, 100), 0);
  const int keys[] = {1};
  const double reals[] = {100};
  ASSERT_EQ(r_storecon(7, 0, 1, keys, 1, reals, 0, nullptr), 0);
  ASSERT_EQ(rte_en.m.H, 38);
  ASSERT_EQ(r_clrpath(), 0);
  r_pathpoint(192, 560, 0), r_pathpoint(192, 800, 0);
  ASSERT_EQ(r_conpath(7, -1, 0, 80, 1, 0), 0);
  const RteNetRect &r = *rte_en.rects.at(0);
  EXPECT_EQ((std::vector<int>{r.x0, r.y0, r.x1, r.y1}), (std::vector<int>{4, 26, 16, 35}));
  EXPECT_EQ((std::vector<int>{r.ix0, r.iy0, r.ix1, r.iy1}), (std::vector<int>{10, 20, 10, 37}));
}

TEST_F(RouteConn, Vias) {
  // Via stack 2 on all layers: a grid via of pad stack 1 (no via type) takes it.
  ASSERT_EQ(board(2), 0);
  ASSERT_EQ(pin(1, 100, 100), 0);
  ASSERT_EQ(pin(2, 300, 100), 0);
  ASSERT_EQ(store(5, {1, 2}), 0);
  EXPECT_EQ(r_convia(5, -1, 200, 200, 1, 0, 0), 0);
  ASSERT_EQ(rte_en.gridvias.count, 1);
  EXPECT_EQ(rte_en.gridvias.base[0].viatype, 0);
  EXPECT_EQ(r_convia(5, -1, 200, 200, 7, 0, 0), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_PSMISSING);
  // Stored vias: inside, and with pads beyond the matrix.
  ASSERT_EQ(r_term(), 0);
  ASSERT_EQ(board(2), 0);
  EXPECT_EQ(r_conpartvia(5, 3, 300, 300, 0.5, -1, 1, 0), 0);
  EXPECT_EQ(rte_en.nstoredvias, 1);
  EXPECT_EQ(obj(0).kind, RTE_OBJ_STOREDVIA);
  EXPECT_EQ(obj(0).owner, 3);
  EXPECT_EQ(r_convia(5, 3, -47, 300, 3, 1, 0), -1);  // engine x 5: cell 0, pads reach cell -1
  EXPECT_EQ(rt_kind(), RTE_ERR_VIAOUT);
  // Only partial via types allowed: kind 143.
  ASSERT_EQ(r_term(), 0);
  ASSERT_EQ(board(4, 2), 0);
  EXPECT_EQ(r_convia(5, -1, 200, 200, 1, 0, 0), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_NOSTDVIA);
}

TEST_F(RouteConn, PathCallsInTheRunState) {
  ASSERT_EQ(board(), 0);
  ASSERT_EQ(pin(1, 100, 100), 0);
  ASSERT_EQ(pin(2, 300, 100), 0);
  ASSERT_EQ(store(5, {1, 2}), 0);
  ASSERT_EQ(r_chgconpar(5, -1, 0, -1, 0), 0);
  ASSERT_EQ(rte_if.state, RTE_STATE_READY);
  ASSERT_EQ(r_clrpath(), 0);
  ASSERT_EQ(r_pathpoint(100, 100, 0), 0);
  ASSERT_EQ(r_pathpoint(100, 300, 0), 0);
  EXPECT_EQ(r_conpath(5, -1, 0, 10, 0, 0), 0);
  EXPECT_EQ(rte_en.gridpaths.count, 1);
  EXPECT_EQ(r_convia(5, -1, 200, 200, 2, 0, 0), 0);
  EXPECT_EQ(r_conpath(5, -1, 0, 10, 1, 0), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_ORDER);
}

// A pin of pad stack 3 (square, half size 100 engine units).
int bigpin(int key, double x, double y) {
  return r_plcpin(key, -1, -1, x, y, 0, 0, -1, 3, 10, 0, 0);
}

TEST_F(RouteConn, OverlappingPadsStartInOneIsland) {
  ASSERT_EQ(board(), 0);
  ASSERT_EQ(bigpin(1, 100, 100), 0);
  ASSERT_EQ(bigpin(2, 124, 100), 0);  // one cell on: the pads overlap
  ASSERT_EQ(bigpin(3, 300, 100), 0);
  ASSERT_EQ(bigpin(4, 400, 100), 0);
  ASSERT_EQ(store(5, {1, 2}), 0);
  ASSERT_EQ(store(6, {3, 4}), 0);
  EXPECT_NE(obj(0).island, obj(1).island);
  ASSERT_EQ(r_chgconpar(5, -1, 0, -1, 0), 0);  // the run state
  const RteEngine &e = rte_en;
  EXPECT_EQ(obj(0).island, obj(1).island);
  EXPECT_EQ(obj(0).baseisland, obj(1).baseisland);
  EXPECT_NE(obj(2).island, obj(3).island) << "set back to the load-time islands";
  std::vector<int> done;
  for (int c = 0; c < e.conns.count; ++c)
    done.push_back(e.nets.at(e.conns.base[c].net)->number * 10 + e.conns.base[c].donestart);
  std::sort(done.begin(), done.end());
  EXPECT_EQ(done, (std::vector<int>{51, 60}));
  EXPECT_EQ(e.prog.routed, 1);
  EXPECT_EQ(rte_condone(0) + rte_condone(1), 1);
}

TEST_F(RouteConn, PlaneJoinedNetKeepsNegativeIslands) {
  ASSERT_EQ(board(2, -1, {7}), 0);
  ASSERT_EQ(pin(1, 100, 100), 0);  // pad stack 1 is drilled: it reaches supply plane 0
  ASSERT_EQ(store(7, {1}), 0);
  ASSERT_EQ(r_chgconpar(7, -1, 0, -1, 0), 0);
  EXPECT_LT(obj(0).island, 0);
  EXPECT_EQ(obj(0).island, obj(0).baseisland);
  EXPECT_EQ(rte_en.conns.base[0].donestart, 1);
  EXPECT_EQ(rte_condone(0), 1);
}

TEST_F(RouteConn, LoadTimeMergesOfObjectsTracesAndAreas) {
  ASSERT_EQ(board(), 0);
  ASSERT_EQ(pin(1, 100, 100), 0);
  ASSERT_EQ(pin(2, 300, 100), 0);
  // A keep-out with copper of net 5 over the right pin and the trace's end.
  rt_square(180, 90, 320, 110);
  ASSERT_EQ(r_plcjctcop(0, 5), 0);
  ASSERT_EQ(store(5, {1, 2}), 0);
  // A trace from the left pin to the area.
  ASSERT_EQ(r_clrpath(), 0);
  ASSERT_EQ(r_pathpoint(100, 100, 0), 0);
  ASSERT_EQ(r_pathpoint(200, 100, 0), 0);
  ASSERT_EQ(r_conpath(5, -1, 0, 10, 1, 0), 0);
  const RteEngine &e = rte_en;
  int trace = e.traces.at(0)->island, area = e.coppers.at(0)->island;
  EXPECT_NE(trace, area);
  ASSERT_EQ(r_chgconpar(5, -1, 0, -1, 0), 0);
  EXPECT_EQ(obj(0).island, obj(1).island);
  EXPECT_EQ(e.traces.at(0)->island, obj(0).island);
  EXPECT_EQ(e.coppers.at(0)->island, obj(0).island);
  EXPECT_EQ(e.conns.base[0].donestart, 1);
  EXPECT_EQ(rte_pinlinked(0), 1);
}

TEST_F(RouteConn, InnermostSupplyAreaWinsTheLookup) {
  ASSERT_EQ(board(2, -1, {7}), 0);
  rt_square(100, 100, 900, 700);
  ASSERT_EQ(r_plcpowarea(0, 5), 0);
  rt_square(300, 300, 500, 500);
  ASSERT_EQ(r_plcpowarea(0, 6), 0);
  rt_square(350, 350, 400, 400);
  ASSERT_EQ(r_plcpowarea(0, -1), 0);  // an area without net inside the inner one
  ASSERT_EQ(rt_frame([] { rte_nestall(); }), 0);
  const RteEngine &e = rte_en;
  EXPECT_EQ(e.supareas.at(1)->parent, 0);
  EXPECT_EQ(e.supareas.at(2)->parent, 1);
  struct Case {
    double x, y;  // caller units
    int any, edge, want;
  } cases[] = {
      {450, 450, 0, 0, 1}, {200, 200, 0, 0, 0}, {950, 750, 0, 0, -1},
      {375, 375, 0, 0, 2}, {450, 450, 1, 0, 0}, {300, 450, 0, 1, -2},
  };
  for (const Case &c : cases) {
    int got = -3;
    ASSERT_EQ(rt_frame([&] {
                got = rte_supplyareaat(c.x * 5 + 240, c.y * 5 + 240, -1, -1, 0, c.any, c.edge);
              }),
              0);
    EXPECT_EQ(got, c.want) << c.x << "," << c.y;
  }
  EXPECT_LT(e.supareas.at(0)->island, 0) << "a supply net's area island";
}

TEST_F(RouteConn, FreedRouteSlotIsReused) {
  ASSERT_EQ(board(), 0);
  int net = -1, a = -1, b = -1, c = -1;
  ASSERT_EQ(rt_frame([&] {
              net = rte_netmake(5);
              a = rte_routenew(-1, 1, RTE_TK_OBJ, 0, RTE_TK_OPEN, -1, 60, 0, 0, 0, 0, net);
              b = rte_routenew(-1, 1, RTE_TK_OBJ, 0, RTE_TK_OPEN, -1, 60, 0, 0, 0, 0, net);
              rte_routefree(a);
              c = rte_routenew(-1, 1, RTE_TK_OBJ, 0, RTE_TK_OPEN, -1, 60, 0, 0, 0, 0, net);
            }),
            0);
  EXPECT_EQ(c, a);
  EXPECT_NE(b, a);
  EXPECT_EQ(rte_en.nets.at(net)->firstroute, c);
  EXPECT_EQ(rte_en.routes.at(c)->next, b);
  EXPECT_EQ(rte_en.routes.at(c)->flags, RTE_RT_NEW);
  // Freeing a free slot is an internal error.
  EXPECT_EQ(rt_frame([&] {
              rte_routefree(b);
              rte_routefree(b);
            }),
            -1);
  EXPECT_EQ(rt_number(), 1153);
}

}  // namespace
