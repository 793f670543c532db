// routix's router transfer and its interactive router commands on a fixture board with the real
// engine: the refusals with their one message and the engine stopped, the reuse of the loaded
// data, the reload after a change, routing one net and one part with the results written back
// once, and the path end's drawing.
#include "routix_routerfx.h"
#include "rte_cmds.h"

namespace {

using namespace rtxtest;

TEST_F(Router, RefusalsShowOneMessageAndLeaveTheEngineStopped) {
  struct Case {
    const char *what;
    void (*spoil)();
    void (*mend)();
    std::string msg;
  } cases[] = {
      {"no netlist", [] { ldm_net.nparts = 0; }, [] { ldm_net.nparts = 2; },
       "Die Verbindungsliste fehlt!"},
      {"no standard via", [] { led_cmdhelpers().viadefpstk = noviadef; },
       [] { rtp_routerdefaults(); }, "Die Standardvia Definition fehlt!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(rtp_loadrouter(1), 0);  // an engine running before: stopped by the refusal
    rtp_paramchanged() = 1;
    c.spoil();
    vis_clrmsg();
    EXPECT_EQ(rtp_loadrouter(1), -1);
    EXPECT_EQ(msg(), c.msg);
    EXPECT_EQ(rte_ctl().started + rte_ctl().loaded, 0);
    EXPECT_EQ(r_term(), -1) << "the engine was ended";
    c.mend();
  }
  // A part definition loaded: refused before the engine is touched.
  led_st().elemclass = DDB_CLASS_LAYOUTPART;
  EXPECT_TRUE(logged([] { EXPECT_EQ(rtp_loadrouter(1), -1); }).empty());
  EXPECT_FALSE(msg().empty());
  led_st().elemclass = DDB_CLASS_LAYOUTPLAN;
}

TEST_F(Router, ReuseOnlyRenewsTheExclusionsAndAChangeReloads) {
  ASSERT_EQ(rtp_loadrouter(1), 0) << msg() << (g_boxes.empty() ? "" : g_boxes[0]);
  EXPECT_EQ(rte_ctl().loaded, 1);
  EXPECT_EQ(led_st().routermode, 0) << "routix has no router mode";
  EXPECT_EQ(logged([] { EXPECT_EQ(rtp_loadrouter(1), 0); }),
            (std::vector<std::string>{"r_makeswapsperm", "r_chgconpar", "r_chgconpar"}));
  rtp_paramchanged() = 1;
  std::vector<std::string> again = logged([] { EXPECT_EQ(rtp_loadrouter(0), 0); });
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(again.front(), "r_term");
  EXPECT_NE(again.back(), "r_evalpaths") << "without evaluation";
  EXPECT_EQ(rtp_paramchanged(), 0);
}

TEST_F(Router, RouteOneNetWritesItsTracesOnce) {
  click(700, 1000);  // u1 pin 1 on n1
  EXPECT_EQ(rtp_netroutecmd(), 0);
  Routing r = routing();
  ASSERT_FALSE(r.tracenets.empty()) << msg();
  for (int net : r.tracenets) EXPECT_EQ(net, 1);
  // Routing the same net again leaves one copy of the result.
  const size_t traces = r.tracenets.size(), vias = r.vianets.size();
  click(700, 1600);
  EXPECT_EQ(rtp_netroutecmd(), 0);
  EXPECT_EQ(routing().tracenets.size(), traces);
  EXPECT_EQ(routing().vianets.size(), vias);
}

TEST_F(Router, RouteOnePartRoutesEachOfItsNetsOnce) {
  click(1300, 1600);  // any pin of u2
  std::vector<std::string> calls = logged([] { EXPECT_EQ(rte_cmdpart(2), 0); });
  int netroutes = 0;
  for (const std::string &c : calls) netroutes += c == "r_netroute";
  EXPECT_EQ(netroutes, 2);
  Routing r = routing();
  bool n1 = false, n2 = false;
  for (int net : r.tracenets) n1 |= net == 1, n2 |= net == 2;
  EXPECT_TRUE(n1 && n2) << msg();
}

TEST_F(Router, NothingPickedLeavesTheEngineUntouched) {
  for (int part : {0, 1}) {
    click(1500, 3000);
    EXPECT_TRUE(
        logged([part] { EXPECT_EQ(part ? rte_cmdpart(2) : rtp_netroutecmd(), 0); }).empty());
    EXPECT_EQ(rte_ctl().started, 0);
  }
}

// Reported paths: drawn as they arrive (a one-point path without layer as a cross), else a
// redraw marked pending; stored only while results are written, never display-only ones.
TEST_F(Router, PathEndDrawsAndStoresInsideTheWriteBackOnly) {
  const int layer = rte_layoutlayer(0);
  ASSERT_GE(layer, 0);
  struct Case {
    const char *what;
    int rlayer, points, disponly, display, writing;
    size_t lines, stored;  // drawn lines, new trace's point count (0 none)
  } cases[] = {
      {"one-point cross", -1, 1, 0, 1, 1, 2, 0},
      {"path drawn, not stored outside the write-back", 0, 3, 0, 1, 0, 2, 0},
      {"51 points stored", 0, 51, 0, 1, 1, 50, 51},
      {"display-only path", 0, 2, 1, 1, 1, 1, 0},
      {"display off", 0, 2, 0, 0, 1, 0, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rte_display() = RteDisplay{};
    rte_display().on = c.display;
    rte_ctl().writing = c.writing;
    const size_t before = routing().tracenets.size();
    vis_recordstart();
    ASSERT_EQ(rte_edpathbegin(1, -1, 1, c.rlayer, 10, c.disponly, 100, 100, 0), 0);
    for (int k = 1; k < c.points; ++k) ASSERT_EQ(rte_edpathpoint(100 + 10 * k, 100, 0), 0);
    ASSERT_EQ(rte_edpathdrawend(), 0);
    vis_recordstop();
    size_t lines = 0;
    std::vector<double> first;
    for (const VisRecord &r : vis_records())
      if (r.op == "drawline") {
        if (!lines++) first = r.args;
      }
    EXPECT_EQ(lines, c.lines);
    if (c.rlayer < 0) {
      ASSERT_EQ(first.size(), 6u);
      EXPECT_NEAR(first[0], 100 - RTE_CROSSHALF, 1e-9);
      EXPECT_NEAR(first[3], 100 + RTE_CROSSHALF, 1e-9);
    }
    EXPECT_EQ(rte_display().pending, c.display ? 0 : 1);
    const Routing r = routing();
    ASSERT_EQ(r.tracenets.size() - before, c.stored ? 1u : 0u);
    if (c.stored) {
      EXPECT_EQ(size_t(r.tracepoints.back()), c.stored);
    }
    EXPECT_EQ(rte_path().count, 0) << "the path is cleared";
  }
  rte_ctl().writing = 0;
}

}  // namespace
