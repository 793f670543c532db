// Routing every open connection of a generated board in connection order, without rip-up, for
// the whole-board tests: the routed count, the copper the host receives checked for spacing and
// for the connections it joins.
#pragma once

#include <string>
#include <vector>

#include "route_fx.h"
#include "route_fx_board.h"
#include "route_fx_check.h"
#include "rte_design_int.h"
#include "rte_emit_int.h"
#include "rte_grid_int.h"
#include "rte_search_int.h"

// Every connection of a generated board routed in connection order, without rip-up.
class RouteOneBoards : public RouteTest {
 protected:
  // A variant of routing a member's connections in order: gridless mode, grid divisor
  // (parameter 31), start end (parameter 43), seeding mode (1 and 2 on multi-connection nets).
  struct Variant {
    const char *member;
    int p36 = 0, p31 = 1, p43 = 0, mode = 0;
    bool spacing = true;  // the copper is checked for spacing too
  };
  static std::string name(const Variant &v) {
    return std::string(v.member) + " mode " + std::to_string(v.p36) + " divisor " +
           std::to_string(v.p31) + " p43 " + std::to_string(v.p43) + " seeding " +
           std::to_string(v.mode);
  }
  // The checker on the copper the host receives when every route is drawn again.
  static FxCheck redrawn(const FxBoard &b) {
    fakehost().calls.clear();
    EXPECT_EQ(rt_frame([] {
                for (int r = 0; r < rte_en.routes.count; ++r)
                  if (rte_en.routes.at(r)->flags != RTE_RT_FREE) rte_drawroute(r, 1);
              }),
              0);
    return rt_fxcheck(b, fakehost().calls, rte_edgedist() * rte_en.inv, b.clearance);
  }
  // Routes the board's connections in the order given (indexes), each expected to route, and
  // expects the copper drawn again to have nothing too close and to join them all.
  static void routechecked(const FxBoard &b, const std::vector<int> &order) {
    for (int c : order) {
      int r = -1;
      ASSERT_EQ(rt_frame([&] { r = rte_routeretry(c, 0, 0, 0, -1, 0, 0, 0); }), 0) << rt_number();
      EXPECT_EQ(r, 1) << "connection " << c;
    }
    const FxCheck after = redrawn(b);
    if (!after.measured) return;
    EXPECT_TRUE(after.faults.empty())
        << after.faults.size() << " faults, first " << after.faults.front();
    EXPECT_EQ(after.joined, (int)order.size());
  }
  // Routes every open connection in order; checks that the routed count is the engine's, that
  // the routes join exactly that many connections, and that the copper the host receives when
  // every route is drawn again at the end (routes drawn earlier may have been cut at corners
  // that later routes end on or run beside) has nothing too close and joins as many pins. The
  // number routed.
  static int routeall(const Variant &v) {
    rte_testreset();
    fakehost_install();
    EXPECT_EQ(r_setpar(36, v.p36), 0);
    EXPECT_EQ(r_setpar(31, v.p31), 0);
    EXPECT_EQ(r_setpar(43, v.p43), 0);
    const FxBoard b = rt_board(v.member, 1, 1);
    EXPECT_EQ(rt_feed(b), 0) << name(v);
    if (v.mode != 0)
      for (int i = 0; i < rte_en.nets.count; ++i) rte_en.nets.at(i)->multi = 1;
    const double edge = rte_edgedist() * rte_en.inv;
    const FxCheck before = rt_fxcheck(b, {}, edge, b.clearance);
    int routed = 0, fatal = 0;
    const int n = rte_en.conns.count, routed0 = rte_en.prog.routed;
    int done0 = 0;
    for (int c = 0; c < n; ++c) done0 += rte_condone(c);
    for (int c = 0; c < n && !fatal; ++c) {
      if (rte_condone(c)) continue;
      int r = -1;
      fatal = rt_frame([&] { r = rte_routeretry(c, 0, rte_par.val[2], 0, -1, 0, v.mode, 0); });
      EXPECT_EQ(fatal, 0) << name(v) << " connection " << c << ": " << rt_number();
      routed += r > 0;
    }
    int done = 0;
    for (int c = 0; c < n; ++c) done += rte_condone(c);
    EXPECT_EQ(rte_en.prog.routed - routed0, routed) << name(v);
    if (v.mode == 0) {
      EXPECT_EQ(done - done0, routed) << name(v) << ": each route joins its ends";
    }
    const FxCheck after = redrawn(b);
    if (after.measured && v.spacing) {
      EXPECT_TRUE(after.faults.empty())
          << name(v) << ": " << after.faults.size() << " faults, first " << after.faults.front();
    }
    if (after.measured) {
      EXPECT_EQ(after.joined - before.joined, routed) << name(v);
    }
    rte_testreset();
    return routed;
  }
};
