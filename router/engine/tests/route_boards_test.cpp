// Every connection of easy2, mid2 and demo routed in connection order (grid mode, gridless
// modes, half grid, start ends, seeding), the golden point lists of the demo board, and small
// boards of off-grid pad rows.
#include <string>
#include <vector>

#include "route_fx_inorder.h"
#include "rte_design_int.h"
#include "rte_emit_int.h"
#include "rte_search_int.h"

namespace {

TEST_F(RouteOneBoards, EveryConnectionInOrder) {
  struct Case {
    const char *member;
    int p36, connections;
  } cases[] = {{"easy2", 0, 50}, {"mid2", 0, 292}, {"demo", 0, 13}};
  for (const Case &c : cases)
    EXPECT_EQ(routeall({c.member, c.p36}), c.connections) << c.member << " mode " << c.p36;
}

TEST_F(RouteOneBoards, GridlessModesHalfGridStartEndsAndSeeding) {
  // Every variant routes; the copper it leaves passes the checker.
  std::vector<Variant> vs;
  for (int p36 : {1, 2, 3}) vs.push_back({"easy2", p36});
  vs.push_back({"demo", 2});
  vs.push_back({"easy2", 0, 2});
  for (int p43 = 0; p43 <= 9; ++p43) vs.push_back({"demo", 0, 1, p43});
  vs.push_back({"easy2", 0, 1, 0, 1});
  vs.push_back({"easy2", 0, 1, 0, 2});
  for (const Variant &v : vs) EXPECT_GT(routeall(v), 0) << name(v);
}

TEST_F(RouteOneBoards, GoldenPointLists) {
  // The demo board routed connection by connection and drawn again: the host's path and via
  // calls, the same with every compiler and run.
  struct Case {
    const char *file;
    int p36, p31;
  } cases[] = {{"route_demo_grid.txt", 0, 1},
               {"route_demo_gridless2.txt", 2, 1},
               {"route_demo_halfgrid.txt", 0, 2}};
  for (const Case &c : cases) {
    rte_testreset();
    fakehost_install();
    ASSERT_EQ(r_setpar(36, c.p36), 0);
    ASSERT_EQ(r_setpar(31, c.p31), 0);
    ASSERT_EQ(rt_feed(rt_board("demo", 1, 1)), 0);
    ASSERT_EQ(rt_frame([] {
                for (int k = 0; k < rte_en.conns.count; ++k)
                  if (!rte_condone(k)) rte_routeretry(k, 0, rte_par.val[2], 0, -1, 0, 0, 0);
                fakehost().calls.clear();
                for (int r = 0; r < rte_en.routes.count; ++r)
                  if (rte_en.routes.at(r)->flags != RTE_RT_FREE) rte_drawroute(r, 1);
              }),
              0)
        << rt_number();
    std::string text;
    for (const std::string &call : fakehost().calls) text += call + "\n";
    tst_expectgoldentext(std::string("router/engine/tests/golden/") + c.file, text);
  }
  rte_testreset();
}

TEST_F(RouteOneBoards, EntriesThroughRimCellsOfOffGridPins) {
  // Two thin pads side by side a cell apart (6 x 18 half sizes), both ten units right of their
  // grid lines and 7.6 below theirs: the first cell above each pad is still a footprint cell
  // (a rim cell), and a way's copper in it runs on the pin's line, off the cell's point by the
  // pin's offset. Net 6 runs straight up from its pin through its rim cell; net 5 leaves its
  // pin upward too, so the two entries would meet a clearance too near. Whichever is routed
  // first, the second keeps clear of the first (here by the rim cells below the pads), and the
  // copper passes the checker.
  FxBoard b;
  b.member = "rim cells";
  b.w = 600, b.h = 600;
  b.padstacks = {{1, 3, 6, 18, 0, -1}, {2, 2, 18, 18, 10, -1}};
  b.viastacks = {2};
  b.parts = {{1, 0, 0, 0}};
  b.pins = {{1, 1, 0, 226, 256.4, 1},
            {2, 2, 0, 106, 400, 1},
            {3, 3, 0, 250, 256.4, 1},
            {4, 4, 0, 250, 400, 1}};
  b.nets = {{5, {1, 2}, false}, {6, {3, 4}, false}};
  b.connections = 2;
  for (int first : {6, 5}) {
    SCOPED_TRACE("net " + std::to_string(first) + " first");
    rte_testreset();
    fakehost_install();
    ASSERT_EQ(rt_feed(b), 0);
    ASSERT_EQ(rte_en.conns.count, 2);
    std::vector<int> order;
    for (int c = 0; c < 2; ++c)
      if (rte_en.nets.at(rte_en.conns.base[c].net)->number == first)
        order.insert(order.begin(), c);
      else
        order.push_back(c);
    routechecked(b, order);
  }
  rte_testreset();
}

TEST_F(RouteOneBoards, RowsOfThinPadsBetweenOffGridPins) {
  // Three rows of wide thin pads (18 x 6 half sizes) a cell apart, each pin ten units below its
  // grid line, the rows' pins joined across the gap. A way between the rows runs off the grid
  // lines: at the cell points a trace would come within two units of the pads beside, so in the
  // gridless modes the search steps on where the part left free beside a pad reaches the
  // probe's side (narrower than the trace at the grid line) and a shifted probe passes. Both
  // modes route all three, nothing too close.
  FxBoard b;
  b.member = "pad rows";
  b.w = 600, b.h = 400;
  b.padstacks = {{1, 3, 18, 6, 0, -1}, {2, 2, 18, 18, 10, -1}};
  b.viastacks = {2};
  b.parts = {{1, 0, 0, 0}};
  for (int r = 0; r < 3; ++r) {
    const int k = 2 * r + 1;
    b.pins.push_back({k, k, 0, 199.6, 134 + 24.0 * r, 1});
    b.pins.push_back({k + 1, k + 1, 0, 352.4, 134 + 24.0 * r, 1});
    b.nets.push_back({5 + r, {k, k + 1}, false});
  }
  b.connections = 3;
  for (int p36 : {0, 2}) {
    SCOPED_TRACE("mode " + std::to_string(p36));
    rte_testreset();
    fakehost_install();
    ASSERT_EQ(r_setpar(36, p36), 0);
    ASSERT_EQ(rt_feed(b), 0);
    ASSERT_EQ(rte_en.conns.count, 3);
    routechecked(b, {0, 1, 2});
  }
  rte_testreset();
}

}  // namespace
