// routix's whole-board router runs and batch programs on the fixture board with the real engine:
// the runner's steps and engine calls, its edge cases (a loader step after a transfer, an
// optimiser step of 0 passes, the visibility step "all" and a name that cannot be quoted), the
// batch list edited by queued answers, and several write-backs leaving each trace once.
#include "ldm_conn.h"
#include "routix_routerfx.h"
#include "rte_cmds.h"
#include "rte_param.h"
#include "rtp_runs.h"
#include "vis_menu.h"

namespace {

using namespace rtxtest;

void text(const char *t) { ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0), 0); }
void pick(int entry) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, 0x10), 0);
}

RteBatchStep step(int type, int arg1 = 0, const char *name = "") {
  RteBatchStep s{};
  s.type = type, s.arg1 = arg1;
  std::snprintf(s.name, sizeof s.name, "%s", name);
  return s;
}

class Runs : public Router {
 protected:
  void SetUp() override {
    Router::SetUp();
    rtp_runswire();
    for (RteBatchStep &s : rte_batch()) s = step(-1);
  }
  static void program(std::initializer_list<RteBatchStep> steps) {
    size_t k = 0;
    for (RteBatchStep &s : rte_batch()) s = step(-1);
    for (const RteBatchStep &s : steps) rte_batch()[k++] = s;
  }
  static int count(const std::vector<std::string> &calls, const char *name) {
    int n = 0;
    for (const std::string &c : calls) n += c == name;
    return n;
  }
};

TEST_F(Runs, BatchStepsRunTheirEngineCalls) {
  struct Case {
    const char *what;
    std::vector<RteBatchStep> steps;
    bool preload;  // the engine holds the layout before the run
    int result;
    int evals, routes, optimizes, inits;
    std::string msg;  // the message line after the run ("*" any)
  } cases[] = {
      {"load, route, optimise twice", {step(0), step(1), step(6, 2)}, false, 0, 1, 1, 2, 1, "*"},
      {"loader after a transfer stops",
       {step(0), step(1)},
       true,
       -1,
       0,
       0,
       0,
       0,
       "Aenderung jetzt nicht mehr moeglich!"},
      {"optimiser of 0 passes", {step(10, 0)}, false, 0, 0, 0, 0, 1, "*"},
      {"empty program", {}, false, 0, 0, 0, 0, 0, "*"},
      {"set and visibility steps need no engine",
       {step(7, 0, ""), step(11, 0, "all")},
       false,
       0,
       0,
       0,
       0,
       0,
       "*"},
      {"a name ending in a backslash ends the run",
       {step(11, 0, "vis\\"), step(1)},
       false,
       -1,
       0,
       0,
       0,
       0,
       "Ungueltiger Name 'vis\\'!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rte_routerstop();
    if (c.preload) {
      ASSERT_EQ(rtp_loadrouter(0), 0);
    }
    rte_batch().fill(step(-1));
    for (size_t k = 0; k < c.steps.size(); ++k) rte_batch()[k] = c.steps[k];
    vis_clrmsg();
    int rc = 0;
    const std::vector<std::string> calls = logged([&rc] { rc = rte_batchrun(); });
    EXPECT_EQ(rc, c.result);
    EXPECT_EQ(count(calls, "r_evalpaths"), c.evals);
    EXPECT_EQ(count(calls, "r_route"), c.routes);
    EXPECT_EQ(count(calls, "r_optimize"), c.optimizes);
    EXPECT_EQ(count(calls, "r_init"), c.inits);
    if (c.msg != "*") {
      EXPECT_EQ(msg(), c.msg);
    }
  }
}

TEST_F(Runs, BatchRoutesEveryNetAndKeepsEachTraceOnce) {
  program({step(0), step(1), step(6, 2)});
  ASSERT_EQ(rte_batchrun(), 0) << msg();
  const Routing r = routing();
  bool n1 = false, n2 = false;
  for (int net : r.tracenets) n1 |= net == 1, n2 |= net == 2;
  EXPECT_TRUE(n1 && n2) << msg();
  // The traces end on the pins: each net is one connectivity tree.
  ASSERT_GE(ldm_connect(1, 0, nullptr), 0);
  for (int i = 0; i < ldm_net.nnets; ++i) {
    int trees = 0;
    for (int t = 0; t < ldm_net.ntrees; ++t) trees += ldm_net.treemap[t] == ldm_net.nets[i].NUMBER;
    EXPECT_EQ(trees, 1) << ldm_net.nets[i].NAME;
  }
  // Several write-backs in one more run: the result replaces the unfixed routing.
  program({step(6, 3)});
  ASSERT_EQ(rte_batchrun(), 0) << msg();
  const Routing again = routing();
  EXPECT_EQ(again.tracenets.size(), r.tracenets.size());
  EXPECT_EQ(again.vianets.size(), r.vianets.size());
}

TEST_F(Runs, VisibilityStepAllMakesEveryNetVisible) {
  for (int i = 0; i < ldm_net.nnets; ++i) ldm_net.nets[i].VIS = 0;
  program({step(11, 0, "all")});
  EXPECT_EQ(rte_batchrun(), 0);
  for (int i = 0; i < ldm_net.nnets; ++i) EXPECT_EQ(ldm_net.nets[i].VIS, 1) << i;
}

// The visibility modes of every net and every pin; pins mark the element modified.
TEST_F(Runs, AllNetsAndAllPinsVisibility) {
  struct Case {
    int mode, netvis, pinvis, modified;
  } cases[] = {{3, 0, 1, 0}, {2, 1, 1, 0}, {15, 1, 0, 1}, {14, 1, 1, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    led_st().modified = 0;
    EXPECT_EQ(rtp_netvisibility(c.mode), 0);
    for (int i = 0; i < ldm_net.nnets; ++i) EXPECT_EQ(ldm_net.nets[i].VIS, c.netvis);
    for (int k = 0; k < ldm_net.nparts; ++k)
      for (int j = 0; j < ldm_net.parts[k].PINN; ++j)
        EXPECT_EQ(ldm_net.parts[k].pins[j].VIS, c.pinvis);
    EXPECT_EQ(led_st().modified, c.modified);
  }
  // Invisible nets stay unrouted.
  rtp_netvisibility(3);
  program({step(1)});
  EXPECT_EQ(rte_batchrun(), 0);
  EXPECT_TRUE(routing().tracenets.empty());
}

TEST_F(Runs, RouterRunsRefuseAnotherElement) {
  led_st().elemclass = DDB_CLASS_LAYOUTPART;
  for (int id : {300, 301, 302, 304, 305, 5007, 5008, 5009, 5010}) {
    SCOPED_TRACE(id);
    vis_clrmsg();
    EXPECT_TRUE(logged([id] { rtp_dispatch(id, 0); }).empty());
    EXPECT_FALSE(msg().empty());
  }
  led_st().elemclass = DDB_CLASS_LAYOUTPLAN;
}

TEST_F(Runs, RouterRunsCallTheirEngineRun) {
  struct Case {
    int id;
    const char *call;
  } cases[] = {
      {300, "r_route"},    {305, "r_croute"},           {301, "r_optimize"},
      {5009, "r_ruroute"}, {5010, "rte_ruroutesingle"}, {302, "r_evalpaths"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    rte_routerstop();
    const std::vector<std::string> calls = logged([&] { rtp_dispatch(c.id, 0); });
    EXPECT_EQ(count(calls, c.call), 1);
  }
  // The loader refuses while the engine holds the layout.
  EXPECT_TRUE(logged([] { rtp_dispatch(302, 0); }).empty());
  EXPECT_EQ(msg(), "Aenderung jetzt nicht mehr moeglich!");
}

TEST_F(Runs, BatchListTakesStepsByLetter) {
  ASSERT_EQ(rtp_menubar(), 0);
  pick(0), text("e");
  pick(1), text("i"), text("3"), text("7");
  pick(2), text("o"), text("2");
  pick(3), text("x"), text("-");   // another letter asks again
  pick(4), text("o"), text("x1");  // no number: ends the command
  rte_batch()[3] = step(1);
  EXPECT_EQ(rte_batchlist(), 0);
  EXPECT_EQ(rte_batchsteptext(0), " 1 : Einlesen");
  EXPECT_EQ(rte_batchsteptext(1), " 2 : Initiallauf(3,7)");
  EXPECT_EQ(rte_batchsteptext(2), " 3 : Optimierer (Fertigung)(2)");
  EXPECT_EQ(rte_batchsteptext(3), " 4 : ---");
  EXPECT_EQ(rte_batchsteptext(4), " 5 : ---") << "the refused step is not stored";
  EXPECT_EQ(msg(), "Ungueltiger numerischer Wert!");
  vis_menureset();
}

// 908 and 907 with the set name queued: the control and strategy parameters stored under a
// name in the router parameter file and read back; "standard" of that file is never replaced.
TEST_F(Runs, ControlSetChoiceSavesAndLoadsByName) {
  const int depth = r_setpar(10, -1);
  const int other = depth == 5 ? 6 : 5;
  text("myset");
  EXPECT_EQ(rtp_dispatch(908, 0), 0);
  EXPECT_EQ(msg(), "Routerparameter unter 'myset' gespeichert.");
  ASSERT_EQ(r_setpar(10, other), 0);
  text("myset");
  EXPECT_EQ(rtp_dispatch(907, 0), 0);
  EXPECT_EQ(msg(), "Routerparameter 'myset' geladen.");
  EXPECT_EQ(r_setpar(10, -1), depth);
  g_boxes.clear();
  text("standard");
  EXPECT_EQ(rtp_dispatch(908, 0), 0);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], "Standardeinstellungen koennen nicht ueberschrieben werden.");
  EXPECT_EQ(vis_iactcount(), 0);
}

}  // namespace
