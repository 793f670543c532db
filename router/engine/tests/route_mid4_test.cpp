// mid4 routed connection by connection in gridless mode 2 and in grid mode (the slowest
// whole-board runs, kept apart so they run beside the other router tests).
#include "route_fx_inorder.h"

namespace {

TEST_F(RouteOneBoards, Mid4GridlessModeTwo) {
  // Rows of thin pads a cell apart (some with an edge on a grid line), vias, routes ending on
  // routes that straightening moved, ways between pad rows off the grid lines and pin exits onto
  // shifted runs; nothing too close.
  EXPECT_EQ(routeall({"mid4", 2}), 707);
}

TEST_F(RouteOneBoards, EveryRouteOfMid4JoinsItsEnds) {
  // mid4 in grid mode: its vias, rows of off-grid pins a cell apart (entries through rim cells
  // included), connections joined in order without an internal error, each route's copper
  // joining its ends (a via whose exit lies on the search's start cell included) and nothing
  // too close.
  EXPECT_EQ(routeall({"mid4"}), 698);
}

}  // namespace
