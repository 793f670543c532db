// The generated-board family: every member at test scale is taken in whole by the engine, its
// counts agree with the description, and its call log replays to the same answers; and every
// member routed by the full router in every routing mode, checked from outside.
#include <string>
#include <vector>

#include "route_fx.h"
#include "route_fx_board.h"
#include "route_fx_check.h"
#include "route_replay.h"

namespace {

using RouteFamily = RouteTest;

double testscale(const std::string &m) { return m == "easy2" || m == "demo" ? 1.0 : 0.12; }

TEST_F(RouteFamily, EveryMemberIsTakenInWhole) {
  for (const std::string &m : rt_boardmembers()) {
    SCOPED_TRACE(m);
    rte_testreset();
    fakehost_install();
    FxBoard b = rt_board(m, 5, testscale(m));
    ASSERT_GT(b.w, 0);
    std::string path = work_.file(m + ".log");
    ASSERT_EQ(rte_ropenlog(1, path.c_str()), 0);
    std::vector<int> results;
    int fed = rt_feed(b, &results);
    ASSERT_EQ(rte_ropenlog(0, nullptr), 0);
    for (size_t i = 0; i < results.size(); ++i)
      if (results[i] != 0) ADD_FAILURE() << "answer " << i << " of " << results.size();
    if (fed != 0) {
      // The first refused call of the log, for the report.
      rte_testreset();
      fakehost_install();
      std::vector<ReplayCall> calls;
      std::string why;
      if (route_replay(tst_readfile(path), &calls, &why) != 0) FAIL() << why;
      for (const ReplayCall &c : calls)
        if (c.result != 0) FAIL() << "line " << c.line << " " << c.call << " kind " << c.kind;
    }
    ASSERT_EQ(fed, 0);
    const RteEngine &e = rte_en;
    int pins = 0, stored = 0;
    for (int o = 0; o < e.objs.count; ++o) pins += e.objs.at(o)->kind == RTE_OBJ_PIN;
    for (int n = 0; n < e.nets.count; ++n) stored += e.nets.at(n)->stored;
    EXPECT_EQ(pins, (int)b.pins.size());
    EXPECT_EQ(stored, (int)b.nets.size());
    EXPECT_EQ(e.conns.count, b.connections);
    EXPECT_EQ(rte_if.state, RTE_STATE_READY);
    // The same board again gives the same description; the log replays to the same answers.
    FxBoard again = rt_board(m, 5, testscale(m));
    EXPECT_EQ(again.pins.size(), b.pins.size());
    EXPECT_EQ(again.connections, b.connections);
    rte_testreset();
    fakehost_install();
    std::vector<ReplayCall> replayed;
    std::string error;
    ASSERT_EQ(route_replay(tst_readfile(path), &replayed, &error), 0) << error;
    std::vector<int> answers;
    for (const ReplayCall &c : replayed)
      if (c.call != "r_clrpoly" && c.call != "r_polypoint") answers.push_back(c.result);
    EXPECT_EQ(answers, results);
    EXPECT_EQ(rte_en.conns.count, b.connections);
  }
}

TEST_F(RouteFamily, MembersGrowFromEasyToHard) {
  // At full scale (descriptions only) the connection counts follow the members' sizes.
  std::vector<int> conns;
  for (const char *m : {"easy2", "mid2", "dense2", "mid4", "dense4"})
    conns.push_back(rt_board(m, 1, 1.0).connections);
  for (size_t i = 1; i < 3; ++i) EXPECT_GT(conns[i], conns[i - 1]);
  EXPECT_GT(conns[4], conns[3]);
  EXPECT_GE(conns[0], 30);
  EXPECT_EQ(rt_board("bga4", 1, 1.0).pins.size() >= 256, true);
  EXPECT_EQ(rt_board("nosuch", 1, 1.0).w, 0);
}

// The board routed by the full router in the mode, checked from outside: the connections the
// engine counts routed are the connections its copper joins (the independent checker's joins
// since the start), no copper of two nets too close, no path that turns back on itself (a spike:
// an acid trap on etching), no path without length (a layout load refuses it).
void routechecked(const FxBoard &b, int mode) {
  rte_testreset();
  fakehost_install();
  ASSERT_EQ(r_setpar(36, mode), 0);
  ASSERT_EQ(rt_feed(b), 0);
  const double edge = rte_edgedist() * rte_en.inv;
  const int routed0 = rte_en.prog.routed;
  ASSERT_EQ(r_route(), 0) << rt_kind() << " " << rt_number();
  const std::vector<std::string> wb = rt_writeback(fakehost().calls);
  const FxCheck before = rt_fxcheck(b, {}, edge, b.clearance);
  const FxCheck after = rt_fxcheck(b, wb, edge, b.clearance);
  const FxShape shape = rt_fxshape(wb);
  EXPECT_GT(rte_en.prog.routed, routed0);
  EXPECT_EQ(shape.spikes, 0) << shape.where.front();
  EXPECT_EQ(shape.empty, 0) << shape.emptyat.front();
  if (after.measured) {
    EXPECT_TRUE(after.faults.empty())
        << after.faults.size() << " faults, first " << after.faults.front();
    EXPECT_EQ(after.joined - before.joined, rte_en.prog.routed - routed0);
  }
}

// Every member by the full router in grid mode and in each gridless mode (the dense members at a
// reduced scale; one mode a case, each run as a test of its own), checked from outside.
class RouteFamilyModes : public RouteTest, public ::testing::WithParamInterface<int> {};

TEST_P(RouteFamilyModes, EveryMemberRoutedAsItsCopperJoins) {
  const int mode = GetParam();
  struct Case {
    const char *member;
    double scale;
  } cases[] = {{"easy2", 1},   {"demo", 1},      {"mid2", 1},   {"dense2", 0.2},
               {"mid4", 0.25}, {"dense4", 0.12}, {"bga4", 0.12}};
  for (const Case &k : cases) {
    SCOPED_TRACE(std::string(k.member) + " mode " + std::to_string(mode));
    routechecked(rt_board(k.member, 1, k.scale), mode);
  }
}

// Places of the whole boards where the copper of two nets came too close, each a cut of its
// member (the parts around the place: whole boards take minutes) routed in the mode and checked
// from outside.
TEST_F(RouteFamily, CutsOfFaultPlacesRouteClear) {
  struct Case {
    const char *member;
    double scale;
    int mode;
    double x0, y0, x1, y1;
  } cases[] = {
      // A trace leaving a long SOIC pad of its own net beside another net's trace: its last step
      // onto the pad had no room for a shift, and was laid shifted toward the other trace.
      {"dense4", 1, 4, 3938, 100, 6138, 2300},
      // A trace whose last short step turns onto its net's trace beside another net's pad: the
      // corner came too near the pad's corner and no chamfer fitted the short step.
      {"dense4", 0.3, 3, 2024, 1425, 3024, 2425},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(std::string(k.member) + " mode " + std::to_string(k.mode));
    routechecked(rt_boardcut(rt_board(k.member, 1, k.scale), k.x0, k.y0, k.x1, k.y1), k.mode);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, RouteFamilyModes, ::testing::Values(0, 1, 2, 3, 4));

}  // namespace
