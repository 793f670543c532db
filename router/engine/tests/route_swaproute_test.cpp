// The swap route: a connection whose way is blocked by another net's route that ends on a pin
// swappable with its own is routed by swapping the two pins instead of ripping the route.
#include <string>

#include "route_fx.h"
#include "rte_design_int.h"
#include "rte_rip_int.h"
#include "rte_writeback_int.h"

namespace {

using RouteSwap = RouteTest;

// A board of 1000 x 600 caller units, one layer usable (surface-mount pads on layer 0, no
// vias): part 1 at the left edge with pins 1 (60, 200) and 2 (60, 400), a pin swap within one
// gate; part 2 at the right edge with pins 3 (940, 200) and 4 (940, 400). Net 5 joins pins 1
// and 4, net 6 pins 2 and 3: the two ways cross, so one layer holds only one of them until
// pins 1 and 2 are swapped. The pads touch the edge distance: no way passes outside them. In
// the run state; 0 or -1.
int crossboard(int p35) {
  if (r_setpar(2, 0) != 0 || r_setpar(35, p35) != 0 || rt_start(1, 2) != 0) return -1;
  rt_square(0, 0, 1000, 600);
  if (r_border() != 0 || r_padstack(1, 0, 0, 0) != 0 || r_stdpad(1, 0, 1, 10) != 0 ||
      r_padstack(2, 0, 0, 4) != 0 || r_stdpad(2, -1, 1, 5) != 0 || r_viastack(2) != 0)
    return -1;
  if (r_plcpart(1, -1, 60, 300, 0, 0, 0, -1, 0, 0) != 0 ||
      r_plcpart(2, -1, 940, 300, 0, 0, 0, -1, 0, 0) != 0)
    return -1;
  const int pins[4][4] = {{1, 1, 1, -100}, {2, 2, 1, 100}, {3, 1, 2, -100}, {4, 2, 2, 100}};
  for (const auto &p : pins)
    if (r_plcpin(p[0], p[1], p[2], 0, p[3], 0, 0, -1, 1, 12, 0, 0) != 0) return -1;
  if (r_setpingateswap(1, 1, 0, 0, 1, -1, 0) != 0 || r_setpingateswap(2, 1, 0, 0, 1, -1, 1) != 0)
    return -1;
  const int a[2] = {1, 4}, b[2] = {2, 3};
  if (r_storecon(5, 0, 2, a, 0, nullptr, 0, nullptr) != 0 ||
      r_storecon(6, 0, 2, b, 0, nullptr, 0, nullptr) != 0)
    return -1;
  return r_chgconpar(5, -1, 0, -1, 0);
}

int openconn() {
  for (int c = 0; c < rte_en.conns.count; ++c)
    if (!rte_condone(c)) return c;
  return -1;
}

// The net number of part 1's pin k (0 or 1).
int netofpin(int k) {
  const RteEngine &e = rte_en;
  const int net = e.objs.at(e.parts.base[0].pins.base[k].obj)->net;
  return net >= 0 ? e.nets.at(net)->number : -1;
}

// On its last try the swap route swaps the pins the blocking route ends on (the route goes, the
// connection then routes); an earlier try protects that route, so a second search finds no
// way and nothing is swapped.
TEST_F(RouteSwap, SwapRouteSwapsOnItsLastTry) {
  struct Case {
    int tries, found, swaps;
  } cases[] = {{0, 1, 1}, {1, 0, 0}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.tries);
    rte_testreset();
    fakehost_install();
    ASSERT_EQ(crossboard(0), 0) << rt_kind() << " " << rt_number();
    ASSERT_EQ(r_croute(), 0);
    ASSERT_EQ(rte_en.prog.routed, 1) << "the crossing ways: one routes, one cannot";
    const int c = openconn();
    ASSERT_GE(c, 0);
    int found = -1;
    ASSERT_EQ(rt_frame([&] { found = rte_swapsearch(c, 0, 1, k.tries, 0); }), 0) << rt_number();
    EXPECT_EQ(found, k.found);
    EXPECT_EQ(rte_en.prog.swaps, k.swaps);
    EXPECT_EQ(netofpin(0), k.swaps ? 6 : 5);
    EXPECT_EQ(netofpin(1), k.swaps ? 5 : 6);
    EXPECT_EQ(rte_en.prog.routed, k.swaps ? 0 : 1) << "the swap deletes the blocking route";
    if (!k.swaps) continue;
    ASSERT_EQ(r_croute(), 0);
    EXPECT_EQ(rte_en.prog.routed, 2);
  }
  // A done connection is an internal error.
  rte_testreset();
  fakehost_install();
  ASSERT_EQ(crossboard(0), 0);
  ASSERT_EQ(r_croute(), 0);
  int done = 0;
  while (!rte_condone(done)) ++done;
  EXPECT_EQ(rt_frame([&] { rte_swapsearch(done, 0, 1, 0, 0); }), -1);
  EXPECT_EQ(rt_number(), 1184);
}

// The full router's second rip-up pass (parameter 35) tries the swap route first: the board
// completes with one swap reported to the host; without parameter 35 one connection stays open.
TEST_F(RouteSwap, SecondRipUpPassSwaps) {
  for (int p35 : {0, 1}) {
    SCOPED_TRACE(p35);
    rte_testreset();
    fakehost_install();
    ASSERT_EQ(crossboard(p35), 0) << rt_kind() << " " << rt_number();
    ASSERT_EQ(r_route(), 0) << rt_kind() << " " << rt_number();
    EXPECT_EQ(rte_en.prog.routed, p35 ? 2 : 1);
    int swapreports = 0;
    for (const std::string &call : fakehost().calls)
      swapreports += call.rfind("statusline(", 0) == 0 && call.find(",-5,") != std::string::npos;
    EXPECT_EQ(swapreports > 0, p35 == 1);
    // A write-back reports the one swap made (each of the run's write-backs reported it too).
    fakehost().calls.clear();
    ASSERT_EQ(rt_frame([] { rte_redraw(); }), 0);
    int notified = 0;
    for (const std::string &call : fakehost().calls)
      notified += call == "swapnotify(1,1,1,2)" || call == "swapnotify(1,2,1,1)";
    EXPECT_EQ(notified, p35);
  }
}

}  // namespace
