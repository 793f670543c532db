// The call frame: call-order check and stage steps, r_init and r_term, the polygon buffer
// calls, errors in state 0, calls from host hooks, failing hooks and a log that cannot be
// written.
#include <cmath>
#include <vector>

#include "route_fx.h"
#include "rte_design_int.h"
#include "rte_frame_int.h"

namespace {

using RouteFrame = RouteTest;

// The stage steps as the call-order check runs them, recorded by state.
std::vector<int> g_steps;
template <int K>
void step() {
  g_steps.push_back(K);
}

// Replaces the stage steps of states 4..8 by recorders for a test.
struct StageRecorder {
  RteStageStep saved[RTE_STATE_READY + 1];
  StageRecorder() {
    std::copy(std::begin(rte_stagestep), std::end(rte_stagestep), saved);
    rte_stagestep[4] = step<4>, rte_stagestep[5] = step<5>, rte_stagestep[6] = step<6>;
    rte_stagestep[7] = step<7>, rte_stagestep[8] = step<8>;
    g_steps.clear();
  }
  ~StageRecorder() { std::copy(std::begin(saved), std::end(saved), rte_stagestep); }
};

TEST_F(RouteFrame, CallOrderCheck) {
  struct Case {
    int state, target, stay, min, pending;
    int kind;                // 0 goes on
    std::vector<int> steps;  // stage steps run
  };
  const Case cases[] = {
      {0, 1, 0, 0, 0, 0, {}},            // r_init from state 0
      {1, 1, 0, 0, 0, 2, {}},            // r_init again
      {0, 2, 0, 1, 0, 2, {}},            // r_border before r_init
      {1, 2, 0, 1, 0, 0, {}},            // r_border
      {2, 2, 0, 1, 0, 2, {}},            // r_border twice
      {3, 3, 1, 2, 0, 0, {}},            // a pad call staying in its state
      {3, 3, 0, 2, 0, 2, {}},            // the same target without stay
      {4, 3, 1, 2, 0, 2, {}},            // a pad call after the via stacks
      {1, 3, 1, 2, 0, 2, {}},            // a pad call before the outline
      {3, 4, 1, 2, 0, 0, {4}},           // the first via stack closes the pad stacks
      {4, 6, 1, 4, 0, 0, {5, 6}},        // connections right after the via stacks
      {6, 6, 1, 4, 0, 0, {}},            // further connections
      {7, 6, 1, 4, 0, 2, {}},            // a connection after the first path
      {4, 8, 1, 4, 0, 0, {5, 6, 7, 8}},  // a run call right after the via stacks
      {2, 8, 1, 4, 0, 2, {}},            // a run call before the via stacks
      {3, 3, 1, 2, 1, 4, {}},            // an error pending
      {1, 2, 0, 1, 1, 4, {}},            // the outline after a failed r_init
      {2, 1, 0, 0, 1, 2, {}},            // the order is checked first
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " target " << c.target);
    rte_testreset();
    StageRecorder rec;
    rte_if.state = c.state;
    rte_if.errflag = c.pending;
    int r = rt_frame([&] { rte_statecheck(c.target, c.stay, c.min); });
    EXPECT_EQ(r, c.kind ? -1 : 0);
    EXPECT_EQ(rt_kind(), c.kind);
    EXPECT_EQ(rte_if.state, c.kind ? c.state : c.target);
    EXPECT_EQ(g_steps, c.steps);
    // Nothing becomes pending in state 0: r_term could not clear it there.
    EXPECT_EQ(rte_if.errflag, c.state == 0 ? 0 : c.pending || c.kind ? 1 : 0);
  }
}

TEST_F(RouteFrame, StageStepsRunOncePerEngine) {
  StageRecorder rec;
  rte_if.state = RTE_STATE_VIAS;
  ASSERT_EQ(rt_frame([] { rte_statecheck(RTE_STATE_CONNS, 1, RTE_STATE_VIAS); }), 0);
  ASSERT_EQ(rt_frame([] { rte_statecheck(RTE_STATE_CONNS, 1, RTE_STATE_VIAS); }), 0);
  ASSERT_EQ(rt_frame([] { rte_statecheck(RTE_STATE_READY, 1, RTE_STATE_VIAS); }), 0);
  ASSERT_EQ(rt_frame([] { rte_statecheck(RTE_STATE_READY, 1, RTE_STATE_VIAS); }), 0);
  EXPECT_EQ(g_steps, (std::vector<int>{5, 6, 7, 8}));
}

TEST_F(RouteFrame, InitOutOfOrderAndAfterFailure) {
  ASSERT_EQ(rt_start(), 0);
  EXPECT_EQ(rt_start(), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_ORDER);
  EXPECT_EQ(r_term(), 0);
  EXPECT_EQ(rt_kind(), 0);
  EXPECT_EQ(rt_start(), 0);

  // 17 layers: state 1 with the error pending; calls with a check answer kind 4; r_term ends it.
  ASSERT_EQ(r_term(), 0);
  EXPECT_EQ(rt_start(1, 17), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_ARG);
  EXPECT_EQ(rte_if.state, RTE_STATE_INIT);
  EXPECT_EQ(rte_lasterror(nullptr, nullptr), 1);
  EXPECT_EQ(rt_frame([] { rte_statecheck(RTE_STATE_BORDER, 0, RTE_STATE_INIT); }), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_PENDING);
  EXPECT_EQ(r_term(), 0);
  EXPECT_EQ(rte_lasterror(nullptr, nullptr), 0);
  EXPECT_EQ(rt_start(), 0);
}

TEST_F(RouteFrame, InitArgumentChecks) {
  const int one[] = {1};
  struct Case {
    const char *what;
    double unit;
    int grid;
    double clr, width;
    int layers, nsupply;
    const int *il;
    int wb, side, blocks, groups;
  } cases[] = {
      {"unit 1e-20", 1e-20, 1, 8, 12, 2, 0, nullptr, 0, 0, 0, 0},
      {"unit NaN", NAN, 1, 8, 12, 2, 0, nullptr, 0, 0, 0, 0},
      {"unit infinite", INFINITY, 1, 8, 12, 2, 0, nullptr, 0, 0, 0, 0},
      {"clearance NaN", RT_UNIT, 1, NAN, 12, 2, 0, nullptr, 0, 0, 0, 0},
      {"1 layer", RT_UNIT, 1, 8, 12, 1, 0, nullptr, 0, 0, 0, 0},
      {"17 supply planes", RT_UNIT, 1, 8, 12, 2, 17, one, 0, 0, 0, 0},
      {"supply without list", RT_UNIT, 1, 8, 12, 2, 1, nullptr, 0, 0, 0, 0},
      {"grid 10", RT_UNIT, 10, 8, 12, 2, 0, nullptr, 0, 0, 0, 0},
      {"grid -3", RT_UNIT, -3, 8, 12, 2, 0, nullptr, 0, 0, 0, 0},
      {"side grids 2", RT_UNIT, 1, 8, 12, 2, 0, nullptr, 0, 2, 0, 0},
      {"side grids -3", RT_UNIT, 1, 8, 12, 2, 0, nullptr, 0, -3, 0, 0},
      {"blocks -1", RT_UNIT, 1, 8, 12, 2, 0, nullptr, 0, 0, -1, 0},
      {"groups -1", RT_UNIT, 1, 8, 12, 2, 0, nullptr, 0, 0, 0, -1},
      {"write-back mode 2", RT_UNIT, 1, 8, 12, 2, 0, nullptr, 2, 0, 0, 0},
      {"clearance 0", RT_UNIT, 1, 0, 12, 2, 0, nullptr, 0, 0, 0, 0},
      {"width 0", RT_UNIT, 1, 8, 0, 2, 0, nullptr, 0, 0, 0, 0},
      {"wider than the grid", RT_UNIT, 1, 8, 20, 2, 0, nullptr, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rte_testreset();
    EXPECT_EQ(r_init(c.unit, c.grid, c.clr, c.width, c.layers, c.nsupply, c.il, c.wb, c.side,
                     c.blocks, c.groups),
              -1);
    EXPECT_EQ(rt_kind(), RTE_ERR_ARG);
    EXPECT_EQ(rte_if.state, RTE_STATE_INIT);
  }
}

TEST_F(RouteFrame, AutomaticGrid) {
  struct Case {
    double dist4;  // 1/4800 inch
    int code;      // -1: kind 3
    double ratio;
  } cases[] = {
      {120, 6, 1.0}, {100, 2, 0.96}, {54, 5, 48.0 / 54}, {66, 8, 60.0 / 66}, {0.005, -1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.dist4);
    rte_testreset();
    ASSERT_EQ(r_setdist(4, c.dist4 / 4800), 0);
    int r = r_init(RT_UNIT, -1, 2, 3, 2, 0, nullptr, 0, 0, 0, 0);
    if (c.code < 0) {
      EXPECT_EQ(r, -1);
      EXPECT_EQ(rt_kind(), RTE_ERR_ARG);
      continue;
    }
    ASSERT_EQ(r, 0);
    EXPECT_EQ(rte_en.gridcode, c.code);
    EXPECT_DOUBLE_EQ(rte_en.ratio, c.ratio);
    EXPECT_DOUBLE_EQ(rte_en.scale, 5 * c.ratio);
    EXPECT_DOUBLE_EQ(rte_en.inv, 1 / (5 * c.ratio));
    EXPECT_DOUBLE_EQ(rte_en.stdwidth, 15 * c.ratio);
  }
}

TEST_F(RouteFrame, ClearanceAndWidthAgainstTheGrid) {
  // Grid code 1: 120 engine units; clearance 8 caller units = 40.
  ASSERT_EQ(r_init(RT_UNIT, 1, 8, 16.001, 2, 0, nullptr, 0, 0, 0, 0), 0);
  EXPECT_NEAR(rte_en.stdclr, 39.99, 1e-9);
  EXPECT_DOUBLE_EQ(rte_en.maxnetclr, 40);
  EXPECT_NEAR(rte_en.halfpitch, 80.005 / 2 + 39.99, 1e-9);
  ASSERT_EQ(r_term(), 0);
  EXPECT_EQ(r_init(RT_UNIT, 1, 8, 16.004, 2, 0, nullptr, 0, 0, 0, 0), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_ARG);
  ASSERT_EQ(r_term(), 0);
  // The second half pitch is at least half a cell plus 0.01.
  ASSERT_EQ(r_init(RT_UNIT, 0, 2, 3, 2, 0, nullptr, 0, 0, 0, 0), 0);
  EXPECT_DOUBLE_EQ(rte_en.halfpitch, 7.5 + 10);
  EXPECT_DOUBLE_EQ(rte_en.halfpitch2, 120.01);
}

TEST_F(RouteFrame, GridCodesAndOffsets) {
  struct Case {
    int code, p31;
    int cell, ox, via;
  } cases[] = {
      {0, 1, 240, 0, 0}, {1, 1, 120, 0, 60}, {2, 1, 96, 0, 0},    {3, 1, 80, 40, 0},
      {4, 1, 60, 0, 30}, {5, 1, 48, 0, 0},   {6, 1, 120, 0, 0},   {7, 1, 80, 40, 40},
      {8, 1, 60, 0, 0},  {9, 1, 48, 0, 24},  {-2, 1, 120, 0, 60}, {3, 2, 40, 80, 0},
      {9, 2, 24, 0, 0},  {-2, 2, 60, 0, 30},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " divisor " << c.p31);
    rte_testreset();
    ASSERT_EQ(r_setpar(31, c.p31), 0);
    ASSERT_EQ(r_init(RT_UNIT, c.code, 1, 2, 2, 0, nullptr, 0, 0, 0, 0), 0);
    EXPECT_EQ(rte_en.cell, c.cell);
    EXPECT_EQ(rte_en.ox, c.ox);
    EXPECT_EQ(rte_en.oy, c.ox);
    EXPECT_EQ(rte_en.viaox, c.via);
    EXPECT_EQ(rte_en.viaoy, c.via);
  }
}

TEST_F(RouteFrame, SubGridDivisor) {
  struct Case {
    int p54, p23;
    int divisor;
    double step;  // at cell 120
  } cases[] = {
      {3, 0, 4, 30}, {1, 0, 1, 120}, {0, 0, 0, 120}, {3, 2, 0, 120}, {16, 1, 32768, 120.0 / 32768}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "p54 " << c.p54 << " p23 " << c.p23);
    rte_testreset();
    ASSERT_EQ(r_setpar(54, c.p54), 0);
    ASSERT_EQ(r_setpar(23, c.p23), 0);
    ASSERT_EQ(rt_start(1), 0);
    EXPECT_EQ(rte_en.subgrid, c.divisor);
    EXPECT_DOUBLE_EQ(rte_en.stepsize, c.step);
  }
}

TEST_F(RouteFrame, SupplyPlanes) {
  const int nets[] = {7, 3};
  ASSERT_EQ(r_init(RT_UNIT, 1, 8, 12, 2, 2, nets, 0, 0, 0, 0), 0);
  ASSERT_EQ(rte_en.supply.count, 3);
  EXPECT_EQ(rte_en.supply.at(0)->net, -1);
  EXPECT_EQ(rte_en.supply.at(0)->kind, RTE_SUP_NONE);
  for (int i = 0; i < 2; ++i) {
    int net = rte_netfind(nets[i]);
    ASSERT_GE(net, 0);
    EXPECT_EQ(rte_en.supplynet[i], net);
    const RteSupply &s = *rte_en.supply.at(i + 1);
    EXPECT_EQ(s.net, net);
    EXPECT_EQ(s.kind, RTE_SUP_PLANE);
    EXPECT_EQ(s.plane, i);
    EXPECT_EQ(rte_en.nets.at(net)->supplyplane, 1);
    EXPECT_EQ(rte_en.nets.at(net)->supply, i + 1);
  }
  // The net list runs in descending number order.
  EXPECT_EQ(rte_en.nets.at(rte_en.nethead)->number, 7);
  ASSERT_EQ(r_term(), 0);

  // (3, -1): the net of plane 0 is made, then the list fails.
  const int bad[] = {3, -1};
  EXPECT_EQ(r_init(RT_UNIT, 1, 8, 12, 2, 2, bad, 0, 0, 0, 0), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_ARG);
  EXPECT_GE(rte_netfind(3), 0);
  EXPECT_EQ(rte_en.supply.count, 2);
}

TEST_F(RouteFrame, TermAndPolygonBufferStateTests) {
  EXPECT_EQ(r_term(), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_ORDER);
  EXPECT_EQ(rte_lasterror(nullptr, nullptr), 0);

  ASSERT_EQ(rt_start(), 0);
  ASSERT_EQ(r_polypoint(1, 2, 0), 0);
  ASSERT_EQ(r_clrpoly(), 0);
  EXPECT_EQ(rte_if.work.list.count, 0);
  // An error pending: the buffer calls answer kind 2, not 4.
  rte_seterror(RTE_ERR_ARG);
  EXPECT_EQ(r_clrpoly(), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_ORDER);
  EXPECT_EQ(r_polypoint(1, 2, 0), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_ORDER);
  // r_term ends whatever is pending.
  EXPECT_EQ(r_term(), 0);
  EXPECT_EQ(rte_lasterror(nullptr, nullptr), 0);
}

TEST_F(RouteFrame, PolygonPoints) {
  ASSERT_EQ(rt_start(), 0);
  ASSERT_EQ(r_polypoint(1, 2, 0), 0);
  ASSERT_EQ(rte_if.work.list.count, 1);
  EXPECT_EQ(rte_if.work.list.points[0].x, 5);  // engine units
  EXPECT_EQ(rte_if.work.list.points[0].y, 10);
  // Within 0.01 engine units of the last point: merged.
  ASSERT_EQ(r_polypoint(1.001, 2, 0), 0);
  EXPECT_EQ(rte_if.work.list.count, 1);

  struct Case {
    const char *what;
    double x, y;
    int type;
    int kind;
  } cases[] = {
      {"type 3", 0, 0, 3, RTE_ERR_ARG},
      {"type -1", 0, 0, -1, RTE_ERR_ARG},
      {"NaN", NAN, 0, 0, RTE_ERR_ARG},
      {"infinite", 0, -INFINITY, 0, RTE_ERR_ARG},
      {"beyond the float range", 1e40, 0, 0, RTE_ERR_POLY},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rte_testreset();
    ASSERT_EQ(rt_start(), 0);
    EXPECT_EQ(r_polypoint(c.x, c.y, c.type), -1);
    EXPECT_EQ(rt_kind(), c.kind);
    EXPECT_EQ(rte_if.work.list.count, 0);
  }

  // An arc centre after an arc centre.
  rte_testreset();
  ASSERT_EQ(rt_start(), 0);
  ASSERT_EQ(r_polypoint(0, 0, 0), 0);
  ASSERT_EQ(r_polypoint(5, 0, 1), 0);
  EXPECT_EQ(r_polypoint(6, 0, 2), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_POLY);

  // Memory runs out as the buffer grows.
  rte_testreset();
  ASSERT_EQ(rt_start(), 0);
  rte_failalloc(1);
  EXPECT_EQ(r_polypoint(0, 0, 0), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_NOMEM);
  EXPECT_EQ(rte_allocfired(), 1);
}

TEST_F(RouteFrame, ErrorsInStateZeroLeaveNothingPending) {
  // A failing parameter call, a polygon call and an out-of-order call before r_init: each
  // reports its kind, and r_init works afterwards.
  EXPECT_EQ(r_setpar(58, 0), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_ARG);
  EXPECT_EQ(rte_lasterror(nullptr, nullptr), 0);
  EXPECT_EQ(r_clrpoly(), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_ORDER);
  EXPECT_EQ(r_term(), -1);
  EXPECT_EQ(rte_lasterror(nullptr, nullptr), 0);
  EXPECT_EQ(rt_start(), 0);
  // From state 1 on a failing parameter call stays pending.
  EXPECT_EQ(r_setpar(58, 0), -1);
  EXPECT_EQ(rte_lasterror(nullptr, nullptr), 1);
  EXPECT_EQ(rt_frame([] { rte_statecheck(RTE_STATE_BORDER, 0, RTE_STATE_INIT); }), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_PENDING);
}

TEST_F(RouteFrame, CallsFromHostHooks) {
  ASSERT_EQ(rt_start(), 0);
  int nested = 0, par = 0, dump = 0;
  fakehost().inside = [&](const std::string &role) {
    if (role != "drawbegin") return;
    nested = r_term();
    par = r_setpar(2, -1);
    dump = rte_dumpmatrix(0, 0, 1, "/dev/null");
  };
  EXPECT_EQ(rt_frame([] { rte_drawbegin(1); }), 0);
  EXPECT_EQ(nested, -1);  // refused, nothing done or set
  EXPECT_EQ(rte_if.state, RTE_STATE_INIT);
  EXPECT_EQ(rt_kind(), 0);
  EXPECT_EQ(par, 20);  // parameter calls stay callable
  EXPECT_EQ(dump, 0);  // and so does the matrix dump
  fakehost().inside = nullptr;
  EXPECT_EQ(r_term(), 0);
}

TEST_F(RouteFrame, FailingHooks) {
  struct Case {
    const char *role;
    int answer;
    bool fails;
  } cases[] = {{"drawbegin", 1, true}, {"drawbegin", -1, true}, {"idlepoll", 4, true},
               {"idlepoll", -1, true}, {"idlepoll", 3, false},  {"search", 2, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.role << " answering " << c.answer);
    rte_testreset();
    fakehost_install();
    ASSERT_EQ(rt_start(), 0);
    rte_setsearchhook(fakehost_search);
    int polled = -9;
    if (std::string(c.role) == "idlepoll")
      fakehost().idle.push_back(c.answer);
    else
      fakehost().failrole = c.role, fakehost().failat = 1, fakehost().failrc = c.answer;
    int r = rt_frame([&] {
      if (std::string(c.role) == "drawbegin") rte_drawbegin(0);
      if (std::string(c.role) == "idlepoll") polled = rte_idlepoll();
      if (std::string(c.role) == "search") rte_searchdisplay(1, 2, 0.5, 3);
    });
    EXPECT_EQ(r, c.fails ? -1 : 0);
    EXPECT_EQ(rt_kind(), c.fails ? RTE_ERR_ABORT : 0);
    if (!c.fails) {
      EXPECT_EQ(polled, c.answer);
    }
  }
  // Without a host every hook answers 0.
  rte_testreset();
  ASSERT_EQ(rt_frame([] {
              rte_drawbegin(1);
              EXPECT_EQ(rte_idlepoll(), 0);
              rte_searchdisplay(0, 0, 1, 1);
            }),
            0);
}

TEST_F(RouteFrame, SearchHookClearedByInit) {
  ASSERT_EQ(rt_start(), 0);
  EXPECT_EQ(rte_if.searchhook, nullptr);
  rte_setsearchhook(fakehost_search);
  ASSERT_EQ(rt_frame([] { rte_searchdisplay(1.5, 2, 0.25, 3); }), 0);
  EXPECT_EQ(fakehost().calls, (std::vector<std::string>{"search(1.5,2,0.25,3)"}));
}

TEST_F(RouteFrame, LogThatCannotBeWritten) {
  ASSERT_EQ(rte_ropenlog(1, "/dev/full"), 0);
  EXPECT_EQ(rt_start(), -1);
  EXPECT_EQ(rt_kind(), 0);
  EXPECT_EQ(rte_if.state, RTE_STATE_NONE);
  EXPECT_EQ(r_setpar(2, 7), -1);
  EXPECT_EQ(r_setdist(0, 1), -1);
  EXPECT_EQ(rte_par.pending, 1);  // nothing done: not even the defaults
  EXPECT_EQ(rt_kind(), 0);
  ASSERT_EQ(rte_ropenlog(0, nullptr), 0);
  EXPECT_EQ(rt_start(), 0);
  EXPECT_EQ(r_setpar(2, -1), 20);
  // A log that cannot be opened stays closed.
  EXPECT_EQ(rte_ropenlog(1, "/nonexistent/dir/trk.log"), -1);
  EXPECT_EQ(rte_logopen(), 0);
}

}  // namespace
