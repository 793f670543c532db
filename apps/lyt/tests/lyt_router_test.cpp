// The router control wired into lyt: the router settings (class 301) and the element's
// control/strategy set read at a load and the settings written with the layout, the start
// defaults, the end of router mode, the set commands, and the engine parameters of the layout
// parameter functions, which mark the router's data for a reload.
#include "lyt_router.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ddb.h"
#include "ldm_airline.h"
#include "ldm_conn.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_msg.h"
#include "led_undo.h"
#include "led_zoom.h"
#include "lyt_dlgfx.h"
#include "lyt_filesfx.h"
#include "lyt_matrix.h"
#include "lyt_routefx.h"
#include "lyt_ulfn.h"
#include "lyt_via.h"
#include "lyv_askfx.h"
#include "plq_window.h"
#include "rte_api.h"
#include "rte_batch.h"
#include "rte_cmds.h"
#include "rte_ctl.h"
#include "rte_hooks.h"
#include "rte_placer.h"
#include "rte_plc.h"
#include "rte_start.h"
#include "tst_files.h"
#include "ul_call.h"
#include "utl_path.h"
#include "vis_iact.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_record.h"
#include "vis_view.h"

namespace {

using ldmtok::Toks;
using lyttest::boxes;

class Router : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    rte_paramreset();
    setenv("VUX_TRKLIB", path("trkparam.dat").c_str(), 1);
    unsetenv("VUX_ALTCONF");
    utl_pathreset();
    utl_setproject(nullptr, nullptr);
    rte_initdefaults();  // finds the router parameter file through VUX_TRKLIB
    lyt_routerwire();
  }
  void TearDown() override {
    lyt_ulenginereset();
    r_term();
    FilesTest::TearDown();
  }
  // The layout settings element of the board: via limit maxvias, layout layers 0 and 1 routed
  // horizontally and vertically.
  int write301(int maxvias) {
    return ldmfix::write(file_, DDB_CLASS_ROUTERPARAM, "board",
                         Toks().i(4).i(maxvias).i(0).i(0).i(3).i(0).i(1).i(1).i(2).i(-1).i(0));
  }
  int save() {
    led_st().cmdlevel = 1;
    led_st().cmdid = 201;
    int r = led_saveelem(0);
    led_st().cmdlevel = 0;
    led_st().cmdid = -1;
    return r;
  }
};

TEST_F(Router, LoadReadsTheSettingsAndTheElementsSet) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(write301(7), 0);
  ASSERT_EQ(ldmfix::write(file_, DDB_CLASS_ROUTERCONTROL, "board", Toks().i(1).i(5).i(1).i(0)), 0);
  ASSERT_EQ(loadboard(), 0);
  EXPECT_EQ(rte_lp().maxvias, 7);
  EXPECT_EQ(r_setpar(2, -1), 7) << "handed to the engine";
  EXPECT_EQ(r_setpar(5, -1), 1) << "the set stored under the element's name";
  EXPECT_EQ(rte_lp().layers.count, 2);
  EXPECT_EQ(r_setlayat(1, -1), 2);
}

TEST_F(Router, ALayoutWithoutSettingsKeepsThePreviousOnes) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  rte_lp().maxvias = 11;
  vis_msgreset();
  ASSERT_EQ(loadboard(), 0);  // neither settings nor a set: no failure
  EXPECT_EQ(rte_lp().maxvias, 11);
  EXPECT_EQ(r_setpar(2, -1), 11);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Router, DamagedSettingsAreReportedAtTheLoad) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(ldmfix::write(file_, DDB_CLASS_ROUTERPARAM, "board", Toks().i(2).i(1).i(9)), 0);
  EXPECT_EQ(loadboard(), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_FORMAT);
  EXPECT_EQ(ddb_error.elemclass, DDB_CLASS_ROUTERPARAM);
  EXPECT_EQ(led_st().elemclass, DDB_CLASS_LAYOUTPLAN) << "the layout itself is loaded";
  EXPECT_EQ(rte_lp().viagrid, 1) << "read before the damage";
}

TEST_F(Router, SaveWritesTheSettingsAfterTheLayout) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(loadboard(), 0);
  rte_lp().maxvias = 9;
  rte_lp().gridcode = -1;
  rte_lp().gridvalue = 30;
  ASSERT_EQ(save(), 0);
  Toks t = ldmfix::readtokens(file_, DDB_CLASS_ROUTERPARAM, "board");
  ASSERT_GE(t.v.size(), 5u);
  EXPECT_EQ(t.v[1].i, -1);
  EXPECT_EQ(t.v[4].d, 30);
  rte_lp() = RteLayoutParams();
  ASSERT_EQ(loadboard(), 0);
  EXPECT_EQ(rte_lp().maxvias, 9);
  EXPECT_EQ(rte_lp().gridvalue, 30);
}

TEST_F(Router, StartDefaultsAndTheEndOfRouterMode) {
  rte_lp().maxvias = 3;
  rte_batch()[0].type = 1;
  rte_ctl().reload = 1;
  led_st().routermode = 1;
  rte_initdefaults();
  EXPECT_EQ(rte_lp().maxvias, 20);
  EXPECT_EQ(rte_batch()[0].type, -1);
  EXPECT_EQ(rte_ctl().reload, 0);
  EXPECT_EQ(led_st().routermode, 0);
  EXPECT_EQ(rte_lp().layers.count, 2);
  // An engine that was started is ended; router mode and the menu class go back.
  ASSERT_EQ(r_init(RTE_UNITINCH, 1, 11, 12, 2, 0, nullptr, 0, 0, 0, 0), 0);
  RteCtlState &s = rte_ctl();
  s.started = s.loaded = 1;
  s.netfield = 8;
  led_st().routermode = 1;
  led_st().elemclass = DDB_CLASS_LAYOUTPLAN;
  EXPECT_EQ(rte_routerstop(), 0);
  EXPECT_EQ(s.started + s.loaded + s.netfield + led_st().routermode, 0);
  EXPECT_EQ(r_term(), -1) << "already ended";
}

TEST_F(Router, ControlSetCommands) {
  ASSERT_EQ(rte_trkmain(), path("trkparam.dat"));
  ASSERT_EQ(tst_writefile(path("trkparam.dat"), ""), 0);
  ASSERT_EQ(r_setpar(5, 1), 0);
  // Saving "standard" into the router parameter file is refused.
  answer("standard");
  rte_cmdsaveset();
  EXPECT_EQ(
      boxes(),
      (std::vector<std::string>{"Standardeinstellungen koennen nicht ueberschrieben werden."}));
  EXPECT_EQ(ldmfix::readtokens(path("trkparam.dat"), DDB_CLASS_ROUTERCONTROL, "standard").v.size(),
            0u);
  // Another name is saved and loaded back.
  answer("mine");
  rte_cmdsaveset();
  EXPECT_STREQ(vis_msgline.text, "Routerparameter unter 'mine' gespeichert.");
  ASSERT_EQ(r_setpar(5, r_setpar(5, -4)), 0);
  answer("mine");
  rte_cmdloadset();
  EXPECT_STREQ(vis_msgline.text, "Routerparameter 'mine' geladen.");
  EXPECT_EQ(r_setpar(5, -1), 1);
  // "standard" resets the set's members to the router's defaults.
  answer("standard");
  rte_cmdloadset();
  EXPECT_EQ(r_setpar(5, -1), r_setpar(5, -4));
}

TEST_F(Router, LayoutParametersReachTheEnginesAndAskForAReload) {
  ASSERT_EQ(led_defaults(), 0);
  uli_init(0x40, nullptr);
  lyt_ulinstall();
  lyt_routerwire();
  UlCall c;
  auto seti = [&c](int n, int v) { return c.ri("lyt_setintpar", {UlCall::I(n), UlCall::I(v)}); };
  rte_ctl().reload = 0;
  EXPECT_EQ(seti(49 + 5, 1), 0);
  EXPECT_EQ(r_setpar(5, -1), 1);
  EXPECT_EQ(rte_ctl().reload, 1);
  rte_ctl().reload = 0;
  EXPECT_EQ(seti(49 + 5, 99999), -1) << "refused by the router";
  EXPECT_EQ(rte_ctl().reload, 0);
  EXPECT_EQ(rte_lasterror(nullptr, nullptr), 0) << "no error pending outside a job";
  EXPECT_EQ(c.ri("lyt_getintpar", {UlCall::I(49 + 2), UlCall::I(0)}), 0);
  EXPECT_EQ(c.ai(2), r_setpar(2, -1));
  EXPECT_EQ(seti(39, 1), 0) << "placer parameter 0";
  EXPECT_EQ(a_setpar(0, -1), 1);
  EXPECT_EQ(c.ri("lyt_setdblpar", {UlCall::I(18), UlCall::D(0.0254)}), 0);
  double inch = 0;
  rte_getdist(0, &inch);
  EXPECT_DOUBLE_EQ(inch, 1);
  EXPECT_EQ(c.ri("lyt_getdblpar", {UlCall::I(18), UlCall::D(0)}), 0);
  EXPECT_DOUBLE_EQ(c.ad(2), 0.0254);
  c.clear();
  uli_reset();
}

}  // namespace

namespace {

// ---- Pieces of the router start ------------------------------------------------------------

TEST_F(Router, LayerCodesMapThroughTheLayerTable) {
  ldm_elem.state.T = 1;
  rte_deflayers(2);
  const int codes[][2] = {{0, 0},
                          {1, 1},
                          {2, RTE_NOTROUTED},
                          {-5, 1},
                          {-1, -1},
                          {-6, -6},
                          {-2, -2},
                          {99, RTE_NOTROUTED},
                          {100, RTE_NOTROUTED}};
  for (const auto &c : codes) EXPECT_EQ(rte_routerlayer(c[0]), c[1]) << c[0];
  ldm_elem.state.T = 2;  // a top layer that is not routed
  EXPECT_EQ(rte_routerlayer(-5), RTE_NOTROUTED);
  const int back[][2] = {{0, 0}, {1, 1}, {2, -1}, {15, -1}, {16, -1}, {-3, -3}};
  for (const auto &b : back) EXPECT_EQ(rte_layoutlayer(b[0]), b[1]) << b[0];
}

TEST_F(Router, FixedParametersAndErrorObject) {
  struct Case {
    int viapadtrc, want56;
  } cases[] = {{0, 0}, {1, 1}};
  for (const Case &c : cases) {
    ldm_elem.viapadtrc = c.viapadtrc;
    ASSERT_EQ(rte_setfixedpars(), 0);
    EXPECT_EQ(
        (std::vector<int>{r_setpar(21, -1), r_setpar(28, -1), r_setpar(29, -1), r_setpar(56, -1)}),
        (std::vector<int>{1, 1, 0, c.want56}));
  }
  ldm_elem.viapadtrc = 0;
  rte_seterrname(std::string(50, 'p').c_str());
  EXPECT_EQ(std::string(rte_ctl().errname), std::string(40, 'p'));
  rte_seterrname(nullptr);
  EXPECT_STREQ(rte_ctl().errname, "");
}

TEST_F(Router, EngineStartAndBoardOutline) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(loadboard(), 0);
  int ntypes = -1;
  ASSERT_EQ(rte_initengine(&ntypes), 0);
  EXPECT_EQ(ntypes, 0);
  EXPECT_EQ(rte_ctl().started, 1);
  ASSERT_EQ(rte_passborder(), 0);
  // The outline was taken: a second one is out of order.
  EXPECT_EQ(r_border(), -1);
  int kind = 0;
  rte_lasterror(&kind, nullptr);
  EXPECT_EQ(kind, RTE_ERR_ORDER);
  ASSERT_EQ(rte_routerstop(), 0);
  EXPECT_EQ(rte_ctl().started, 0);
  // A refused start leaves the engine not started.
  rte_lp().layers.count = 1;
  EXPECT_EQ(rte_initengine(nullptr), -1);
  EXPECT_EQ(rte_ctl().started, 0);
  r_term();
  // A layout whose first item is no outline has none.
  ldm_discard();
  EXPECT_EQ(rte_passborder(), -2);
}

TEST_F(Router, SupplyNetsInPowerLayerOrder) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(loadboard(), 0);
  ASSERT_GE(ldm_net.nnets, 1);
  for (int &p : ldm_elem.state.pownet) p = -1;
  ldm_elem.state.pownet[3] = 0;
  ldm_elem.state.pownet[1] = ldm_net.nnets - 1;
  int list[LDM_POWERLAYERS];
  ASSERT_EQ(rte_supplynets(list), 2);
  EXPECT_EQ(list[0], ldm_net.nets[ldm_net.nnets - 1].NUMBER);
  EXPECT_EQ(list[1], ldm_net.nets[0].NUMBER);
  for (int &p : ldm_elem.state.pownet) p = -1;
}

}  // namespace

namespace {

int noviadef(int) { return -1; }

// The fixture's pad again, its copper circle on every signal layer: via1 becomes a through via.
int writethroughpad(const std::string &f) {
  Toks pad = ldmfix::header(-20, -20, 20, 20);
  pad.add(ldmfix::poly(16, -1, 1, "", {{0, 20, 0}, {1, 0, 0}, {0, -20, 0}, {1, 0, 0}}));
  return ldmfix::write(f, 103, "pad1", pad.add(ldmfix::end()));
}

// The first records of the fixture board's layout: layers, power layers, check defaults, font,
// the board outline and via1 as the standard via of slot 0.
Toks boardhead() {
  Toks t;
  t.add(ldmfix::layers(2));
  t.add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
  t.add(ldmfix::drcdefaults(0)).add(ldmfix::font("std"));
  t.add(ldmfix::poly(16, -2, 3, "", ldmls::square(0, 0, 4000)));
  return t.add(ldmfix::viadef(0, "via1"));
}

// The layout of the fixture board again, its via definition now the standard via of slot 0.
int writestdvia(const std::string &f) {
  Toks t = boardhead();
  t.add(ldmfix::part(true, "u1", 1000, 1000, 0, 0, 0, "dip14"));
  return ldmfix::write(f, 100, "board", ldmls::layout(t));
}

TEST_F(Router, PadstacksReachTheEngineWithTheirKeys) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(writestdvia(file_), 0);
  ASSERT_EQ(loadboard(), 0);
  lyt_viawire();  // the standard via slots of the command helpers
  ASSERT_EQ(rte_initengine(nullptr), 0);
  ASSERT_EQ(rte_passborder(), 0);
  // The fixture's padstack has copper on one layer only: as the standard via the engine
  // refuses it, and the error names it.
  EXPECT_EQ(rte_passpadstacks(), -1);
  int kind = 0;
  rte_lasterror(&kind, nullptr);
  EXPECT_EQ(kind, RTE_ERR_VIASTACK);
  EXPECT_STREQ(rte_ctl().errname, "via1");
  ASSERT_EQ(rte_pstkkeys().size(), 1u);
  const RtePstkKey *k = rte_keyfind(rte_pstkkeys()[0].key);
  ASSERT_NE(k, nullptr);
  EXPECT_STREQ(k->name, "via1");
  EXPECT_EQ(rte_keyfind(-7), nullptr);
  ASSERT_EQ(rte_routerstop(), 0);
  // Without a standard via the padstacks alone go through.
  led_cmdhelpers().viadefpstk = noviadef;
  ASSERT_EQ(rte_initengine(nullptr), 0);
  ASSERT_EQ(rte_passborder(), 0);
  EXPECT_EQ(rte_passpadstacks(), 0);
  EXPECT_STREQ(rte_ctl().errname, "");
  EXPECT_EQ(r_padstack(rte_pstkkeys()[0].key, 0, 0, -1), -1) << "defined already";
  rte_lasterror(&kind, nullptr);
  EXPECT_EQ(kind, RTE_ERR_PSTWICE);
  ASSERT_EQ(rte_routerstop(), 0);
  // A padstack name of 40 bytes is refused before the engine sees it.
  LdmMacro *m = static_cast<LdmMacro *>(ldm_entry(k->entry)->data);
  std::snprintf(m->NAME, sizeof m->NAME, "%s", std::string(40, 'v').c_str());
  ASSERT_EQ(rte_initengine(nullptr), 0);
  ASSERT_EQ(rte_passborder(), 0);
  EXPECT_EQ(rte_passpadstacks(), -2);
  EXPECT_EQ(std::string(rte_ctl().errname), std::string(40, 'v'));
  ASSERT_EQ(rte_routerstop(), 0);
}

}  // namespace

namespace {

TEST_F(Router, PartsPinsAndConnectionsReachTheEngine) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(writestdvia(file_), 0);
  ASSERT_EQ(writethroughpad(file_), 0);
  ASSERT_EQ(loadboard(), 0);
  lyt_viawire();
  ASSERT_EQ(rte_initengine(nullptr), 0);
  ASSERT_EQ(rte_passborder(), 0);
  ASSERT_EQ(rte_passpadstacks(), 0);
  ASSERT_EQ(rte_passparts(), 0);
  EXPECT_STREQ(rte_ctl().errname, "");
  // Part u1 is netlist part 0: given twice it is refused.
  EXPECT_EQ(r_plcpart(0, 0, 0, 0, 0, 0, 0, -1, 0, -1), -1);
  int kind = 0;
  rte_lasterror(&kind, nullptr);
  EXPECT_EQ(kind, RTE_ERR_PARTTWICE);
  ASSERT_EQ(rte_routerstop(), 0);
  ASSERT_EQ(rte_initengine(nullptr), 0);
  ASSERT_EQ(rte_passborder(), 0);
  ASSERT_EQ(rte_passpadstacks(), 0);
  ASSERT_EQ(rte_passparts(), 0);
  ASSERT_EQ(rte_passconns(), 0);
  EXPECT_EQ(rte_ctl().netfield, 2) << "n1, n2";
  // Both nets were stored with their pins' keys.
  int key = 2;
  EXPECT_EQ(r_storecon(1, 0, 1, &key, 0, nullptr, 0, nullptr), -1);
  rte_lasterror(&kind, nullptr);
  EXPECT_EQ(kind, RTE_ERR_NETTWICE);
  ASSERT_EQ(rte_routerstop(), 0);
}

}  // namespace

namespace {

class RouterTraces : public Router {
 protected:
  // The fixture board with a through via as standard via, transferred up to its connections.
  void transfer() {
    ASSERT_EQ(rte_initengine(nullptr), 0);
    ASSERT_EQ(rte_passborder(), 0);
    ASSERT_EQ(rte_passpadstacks(), 0);
    ASSERT_EQ(rte_passparts(), 0);
    ASSERT_EQ(rte_passconns(), 0);
  }
  // The engine calls that rte_passtraces(mode) makes, as call names in order.
  std::vector<std::string> calls(int mode) {
    return logged([mode] { return rte_passtraces(mode); });
  }
  // The engine calls that step makes (it must succeed), as call names in order.
  template <class F>
  std::vector<std::string> logged(F step) {
    std::string log = path("trk.log");
    EXPECT_EQ(rte_ropenlog(1, log.c_str()), 0);
    EXPECT_EQ(step(), 0);
    rte_ropenlog(0, nullptr);
    return tst_callnames(log);
  }
};

TEST_F(RouterTraces, LoadModesChooseTheTracesAndVias) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(writestdvia(file_), 0);
  ASSERT_EQ(writethroughpad(file_), 0);
  ASSERT_EQ(loadboard(), 0);
  lyt_viawire();
  ASSERT_NO_FATAL_FAILURE(transfer());
  EXPECT_EQ(calls(0), std::vector<std::string>{}) << "unfixed routing is routed anew";
  EXPECT_EQ(calls(1), (std::vector<std::string>{"r_convia", "r_clrpath", "r_pathpoint",
                                                "r_pathpoint", "r_conpath"}));
  ASSERT_EQ(rte_routerstop(), 0);
  // A fixed trace goes over in load mode 0 too; the unfixed via stays behind.
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (ldm_entry(n->POOL)->TYP == LDM_ITEM_LINE) n->flags |= LDM_NODE_FIXED;
  ASSERT_NO_FATAL_FAILURE(transfer());
  EXPECT_EQ(calls(0),
            (std::vector<std::string>{"r_clrpath", "r_pathpoint", "r_pathpoint", "r_conpath"}));
  ASSERT_EQ(rte_routerstop(), 0);
}

}  // namespace

namespace {

// The layout of the fixture board with areas and texts of every kind the transfer tells apart.
int writeareas(const std::string &f) {
  Toks t = boardhead();
  t.add(ldmfix::poly(16, 1, 2, "", ldmls::square(100, 100, 100)));    // keep-out
  t.add(ldmfix::poly(16, 0, 7, "n1", ldmls::square(300, 100, 100)));  // fill area, no bit mask
  t.add(ldmfix::poly(16, 0, 5, "", ldmls::square(500, 100, 100)));    // documentary line
  t.add(ldmfix::text("K", 700, 100, 0, 1.0, 0, 0x20));                // text on copper
  t.add(ldmfix::text("D", 900, 100, 0, 1.0, 1024, 0x20));             // documentary text
  return ldmfix::write(f, 100, "board", ldmls::layout(t));
}

TEST_F(RouterTraces, AreasAndTextsByKind) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(writeareas(file_), 0);
  ASSERT_EQ(writethroughpad(file_), 0);
  ASSERT_EQ(loadboard(), 0);
  lyt_viawire();
  ASSERT_EQ(rte_initengine(nullptr), 0);
  ASSERT_EQ(rte_passborder(), 0);
  ASSERT_EQ(rte_passpadstacks(), 0);
  std::vector<std::string> got = logged([] { return rte_passparts(); });
  std::vector<std::string> poly = {"r_clrpoly", "r_polypoint", "r_polypoint", "r_polypoint",
                                   "r_polypoint"};
  std::vector<std::string> want = poly;
  want.push_back("r_plcfarea");  // the keep-out
  want.insert(want.end(), poly.begin(), poly.end());
  want.push_back("r_plcfarea");  // the text's rectangle
  EXPECT_EQ(got, want);
  ASSERT_EQ(rte_routerstop(), 0);
}

}  // namespace

namespace {

class RouterStart : public RouterTraces {
 protected:
  // The fixture board with a through via as the standard via, loaded with the via helpers.
  void loadroutable() {
    ASSERT_EQ(writeboard(file_, "board"), 0);
    ASSERT_EQ(writestdvia(file_), 0);
    ASSERT_EQ(writethroughpad(file_), 0);
    ASSERT_EQ(loadboard(), 0);
    lyt_viawire();
    vis_msgreset();
    boxes().clear();
  }
};

TEST_F(RouterStart, TransfersTheLayoutAndReusesItAfterwards) {
  ASSERT_NO_FATAL_FAILURE(loadroutable());
  rte_lp().maxvias = 6;
  ASSERT_EQ(rte_startcheck(0), 0);
  EXPECT_EQ(rte_ctl().started, 1);
  EXPECT_EQ(rte_ctl().loaded, 1);
  EXPECT_EQ(led_st().routermode, 1);
  EXPECT_TRUE(boxes().empty());
  // The settings were written with the layout.
  Toks t = ldmfix::readtokens(file_, DDB_CLASS_ROUTERPARAM, "board");
  EXPECT_FALSE(t.v.empty());
  // A second command reuses the engine's data: swaps made permanent, exclusions renewed.
  EXPECT_EQ(logged([] { return rte_startcheck(0); }),
            (std::vector<std::string>{"r_makeswapsperm", "r_chgconpar", "r_chgconpar"}));
  // A reload transfers again.
  rte_ctl().reload = 1;
  std::vector<std::string> again = logged([] { return rte_startcheck(1); });
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(again.front(), "r_term");
  EXPECT_EQ(again.back(), "r_evalpaths") << "load mode 1 evaluates the existing routing";
  EXPECT_EQ(rte_ctl().reload, 0);
  ASSERT_EQ(rte_routerstop(), 0);
  EXPECT_EQ(led_st().routermode, 0);
}

TEST_F(RouterStart, RefusalsEndTheEngine) {
  ASSERT_NO_FATAL_FAILURE(loadroutable());
  struct Case {
    const char *what;
    std::function<void()> spoil, mend;
    std::string msg;
  } cases[] = {
      {"no netlist", [] { ldm_net.nparts = 0; }, [] { ldm_net.nparts = 1; },
       "Die Verbindungsliste fehlt!"},
      {"no standard via", [] { led_cmdhelpers().viadefpstk = noviadef; }, [] { lyt_viawire(); },
       "Die Standardvia Definition fehlt!"},
      {"padstack name of 40 bytes",
       [] {
         for (int i = 0; i < ldm_entrycount(); ++i) {
           LdmEntry *e = ldm_entry(i);
           if (e && e->TYP == LDM_ITEM_MACRO &&
               static_cast<LdmMacro *>(e->data)->CLASS == DDB_CLASS_LAYOUTPADSTACK &&
               !std::strcmp(static_cast<LdmMacro *>(e->data)->NAME, "via1"))
             std::snprintf(static_cast<LdmMacro *>(e->data)->NAME, 41, "%s",
                           std::string(40, 'v').c_str());
         }
       },
       nullptr, "Die Padstack-Definitionen sind ungeeignet ('" + std::string(40, 'v') + "')!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    vis_msgreset();
    EXPECT_EQ(rte_startcheck(0), -1);
    EXPECT_EQ(std::string(vis_msgline.text), c.msg);
    EXPECT_EQ(rte_ctl().started + rte_ctl().loaded + led_st().routermode, 0);
    EXPECT_EQ(r_term(), -1) << "the engine was ended";
    if (c.mend) c.mend();
  }
}

TEST_F(RouterStart, UnplacedPartsNotToBeRoutedStillWarnOfShorts) {
  ASSERT_NO_FATAL_FAILURE(loadroutable());
  ldm_net.parts[0].USED &= ~1;
  ASSERT_GE(ldm_net.ntrees, 1);
  int keep = ldm_net.treemap[0];
  ldm_net.treemap[0] = -1;  // a short
  answer("n");
  EXPECT_EQ(rte_startcheck(0), -1);
  EXPECT_EQ(boxes(),
            std::vector<std::string>{"Die Kurzschluesse koennen zu interen Fehlern fuehren!"});
  EXPECT_EQ(rte_ctl().started, 0);
  // Answered yes, the rest is routed.
  ldm_net.treemap[0] = keep;
  answer("j");
  EXPECT_EQ(rte_startcheck(0), 0);
  ldm_net.parts[0].USED |= 1;
  ASSERT_EQ(rte_routerstop(), 0);
}

}  // namespace

namespace {

TEST_F(RouterStart, AValueRefusedOutsideAJobDoesNotLockTheRouter) {
  ASSERT_NO_FATAL_FAILURE(loadroutable());
  EXPECT_EQ(r_setpar(2, -99), -1);  // refused outside a job
  EXPECT_EQ(rte_lasterror(nullptr, nullptr), 0);
  EXPECT_EQ(rte_startcheck(0), 0) << "the next router command starts the engine";
  ASSERT_EQ(rte_routerstop(), 0);
}

TEST_F(RouterStart, AfterALackOfMemoryRouterModeEndsWithoutTheEngine) {
  ASSERT_NO_FATAL_FAILURE(loadroutable());
  ASSERT_EQ(rte_initengine(nullptr), 0);
  rte_failalloc(1);
  EXPECT_EQ(rte_passborder(), -1);
  rte_failalloc(0);
  int kind = 0;
  rte_lasterror(&kind, nullptr);
  ASSERT_EQ(kind, RTE_ERR_NOMEM);
  led_st().routermode = 1;
  EXPECT_EQ(rte_routerstop(), 0);
  EXPECT_EQ(led_st().routermode, 0);
  EXPECT_EQ(rte_ctl().started, 1) << "the engine is left alone";
  EXPECT_EQ(r_term(), 0);
  rte_ctl().started = 0;
}

}  // namespace

namespace {

// The live traces and vias as "line <layer> <net> <points>" and "via <net> <padstack>".
std::vector<std::string> routing() {
  std::vector<std::string> out;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (e->TYP == LDM_ITEM_LINE) {
      const LdmLine *l = static_cast<const LdmLine *>(e->data);
      out.push_back("line " + std::to_string(l->LAYER) + " " + std::to_string(l->TREE) + " " +
                    std::to_string(l->PN));
    } else if (e->TYP == LDM_ITEM_UREF) {
      const LdmVia *v = static_cast<const LdmVia *>(e->data);
      out.push_back("via " + std::to_string(v->TREE) + " " + std::to_string(e->REF));
    }
  }
  return out;
}

// The padstack entry named name, -1 when there is none.
int padstackentry(const char *name) {
  for (int i = 0; i < ldm_entrycount(); ++i) {
    const LdmEntry *e = ldm_entry(i);
    if (e && e->TYP == LDM_ITEM_MACRO && !std::strcmp(static_cast<LdmMacro *>(e->data)->NAME, name))
      return i;
  }
  return -1;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST_F(Router, WriteBackReplacesTheUnfixedRouting) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(loadboard(), 0);
  ASSERT_EQ(routing().size(), 2u) << "the fixture's via and trace";
  // The trace is fixed: only the via goes.
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (ldm_entry(n->POOL)->TYP == LDM_ITEM_LINE) n->flags |= LDM_NODE_FIXED;
  rte_display().on = 0;
  rte_display().pending = 0;
  rte_deltraces();
  EXPECT_EQ(rte_display().pending, 1);
  std::vector<std::string> kept = routing();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].substr(0, 4), "line");
  // The engine's result comes back as new items.
  int pstk = padstackentry("via1");
  ASSERT_GE(pstk, 0);
  int refs = ldm_entry(pstk)->REFCNT;
  const GeoPoint pts[3] = {{100, 100, 0}, {200, 100, 0}, {200, 300, 0}};
  rte_display().on = 1;
  ASSERT_EQ(rte_addtrace(pts, 1, 12, 2, 3), 0);
  ASSERT_EQ(rte_addvia(200, 300, 2, pstk), 0);
  EXPECT_EQ(ldm_entry(pstk)->REFCNT, refs + 1);
  std::vector<std::string> got = routing();
  std::sort(got.begin(), got.end());
  std::vector<std::string> want = {kept[0], "line 1 2 3", "via 2 " + std::to_string(pstk)};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

TEST_F(Router, ReportedPathsKeepTheirFirstFiftyPointsInTheFixedBuffer) {
  rte_display().on = 0;
  ASSERT_EQ(rte_edpathbegin(1, -1, 1, -1, 10, 1, 0, 0, 0), 0);
  for (int i = 1; i < RTE_PATHFIXED; ++i) ASSERT_EQ(rte_edpathpoint(i, 0, 0), 0);
  EXPECT_EQ(rte_path().heap, nullptr);
  EXPECT_EQ(rte_path().count, 50);
  ASSERT_EQ(rte_edpathpoint(50, 0, 1), 0);
  ASSERT_NE(rte_path().heap, nullptr) << "the 51st point moves the list to the heap";
  EXPECT_EQ(rte_path().cap, 100);
  for (int i = 51; i < 101; ++i) ASSERT_EQ(rte_edpathpoint(i, 0, 0), 0);
  EXPECT_EQ(rte_path().cap, 150);
  EXPECT_EQ(rte_path().count, 101);
  EXPECT_EQ(rte_path().points()[50].x, 50);
  EXPECT_EQ(rte_path().points()[50].type, 1);
  EXPECT_EQ(rte_path().points()[100].x, 100);
  ASSERT_EQ(rte_edpathend(), 0);
  EXPECT_EQ(rte_path().heap, nullptr);
  EXPECT_EQ(rte_path().count, 0);
  EXPECT_EQ(rte_display().pending, 1);
}

TEST_F(Router, StatusLineRewritesChangedEntries) {
  ASSERT_NO_FATAL_FAILURE(loadfixture());
  vis_menureset();
  ASSERT_EQ(led_definemenus(), 0);
  rte_display().on = 1;
  rte_resetstatus();
  // Menu 300 entries 2 to 11 as text lines.
  auto text = [](int e) {
    const char *t = vis_getmenutext(300, e);
    return std::string(t ? t : "");
  };
  ASSERT_EQ(rte_edstatusline(10, 4, 5, 20, 3, 1, -3, -1, -1, 0, 2, -4), 0);
  EXPECT_EQ(text(2), "Rip-Up....:     1");
  EXPECT_EQ(text(3), "RU.Max....:     2");
  EXPECT_EQ(text(4), "Channel...:     0");
  EXPECT_EQ(text(5), "Via-Limit.:     0");
  EXPECT_EQ(text(6), "RU.Routes.:     4");
  EXPECT_EQ(text(7), "P/G-Swaps.:     2");
  EXPECT_EQ(text(8), "Blockiert.:     3!");
  EXPECT_EQ(text(11).substr(0, 13), "> Bildaufbau ");
  ASSERT_EQ(rte_edstatusline(10, 5, 5, 20, 3, 1, 1, 7, 2, 1, 2, 0), 0);
  EXPECT_EQ(text(2), "Rip-Up....:     2");
  EXPECT_EQ(text(4), "Channel...:     7");
  EXPECT_EQ(text(8), "Blockiert.:     0");
  EXPECT_EQ(text(11), "> Routen '" + std::string(ldm_net.nets[1].NAME) + "'");
  EXPECT_STREQ(vis_msgline.text, "Max. 5 von 10 Routes (Pins:20,Vias:3)");
  // The same counts again: the message line is not written again (no new history entry).
  const int newest = vis_msgline.newest;
  ASSERT_EQ(rte_edstatusline(10, 5, 5, 20, 3, 1, 1, 7, 2, 1, 2, 0), 0);
  EXPECT_EQ(vis_msgline.newest, newest);
  ASSERT_EQ(rte_edstatusline(10, 5, 5, 20, 3, 1, -4, -1, 2, 1, 2, 0), 0);
  EXPECT_EQ(text(11), "> Sichern       ");
  // Display off: nothing is rewritten.
  rte_display().on = 0;
  ASSERT_EQ(rte_edstatusline(10, 5, 5, 20, 3, 8, 1, -2, 2, 1, 2, 0), 0);
  EXPECT_EQ(text(3), "RU.Max....:     2");
  EXPECT_EQ(text(11), "> Sichern       ");
  rte_display().on = 1;
}

TEST_F(Router, DrawBeginShowsTheBoardWithoutItsRouting) {
  ASSERT_NO_FATAL_FAILURE(loadfixture());
  auto drawn = [] {
    vis_recordstart();
    EXPECT_EQ(rte_eddrawbegin(0), 0);
    vis_recordstop();
    std::vector<std::string> ops;
    for (const VisRecord &r : vis_records()) ops.push_back(r.op);
    return ops;
  };
  // Display on: the work area is cleared and drawn again, without traces and vias.
  rte_display() = RteDisplay{};
  std::vector<std::string> ops = drawn();
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops[0], "clearscreen");
  EXPECT_EQ(rte_display().pending, 0);
  // Display off: nothing drawn, the redraw left pending.
  rte_display().on = 0;
  EXPECT_TRUE(drawn().empty());
  EXPECT_EQ(rte_display().pending, 1);
  rte_display() = RteDisplay{};
}

TEST_F(Router, WriteBackKeepsRouterModeAndUndoesInOneStep) {
  ASSERT_NO_FATAL_FAILURE(loadfixture());
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (ldm_entry(n->POOL)->TYP == LDM_ITEM_LINE) n->flags |= LDM_NODE_FIXED;
  const std::vector<std::string> before = sorted(routing());
  ASSERT_EQ(before.size(), 2u);
  const int pstk = padstackentry("via1");
  ASSERT_GE(pstk, 0);
  rte_pstkkeys().push_back(RtePstkKey{7, pstk, "via1"});
  led_st().routermode = 1;
  rte_display().on = 1;
  const int rl = rte_routerlayer(1);
  ASSERT_GE(rl, 0);

  // Outside the write-back nothing is stored.
  ASSERT_EQ(rte_eddrawbegin(0), 0);
  ASSERT_EQ(rte_edpathbegin(2, -1, 1, rl, 12, 0, 100, 100, 0), 0);
  ASSERT_EQ(rte_edpathpoint(200, 100, 0), 0);
  ASSERT_EQ(rte_edpathend(), 0);
  ASSERT_EQ(rte_eddrawvia(2, -1, 1, 7, 0, 200, 300), 0);
  EXPECT_EQ(sorted(routing()), before);

  ASSERT_EQ(rte_eddrawbegin(1), 0);
  EXPECT_EQ(rte_ctl().writing, 1);
  EXPECT_EQ(led_st().routewriting, 1);
  std::vector<std::string> fixed = routing();
  ASSERT_EQ(fixed.size(), 1u) << "the unfixed via is gone, the fixed trace stays";
  // A trace, a display-only path, a single point without layer, a via, a via inside a part, a
  // display-only via and an unknown key.
  ASSERT_EQ(rte_edpathbegin(2, -1, 1, rl, 12, 0, 100, 100, 0), 0);
  ASSERT_EQ(rte_edpathpoint(200, 100, 0), 0);
  ASSERT_EQ(rte_edpathpoint(200, 300, 0), 0);
  ASSERT_EQ(rte_edpathend(), 0);
  ASSERT_EQ(rte_edpathbegin(2, -1, 1, rl, 12, 1, 100, 100, 0), 0);
  ASSERT_EQ(rte_edpathpoint(200, 100, 0), 0);
  ASSERT_EQ(rte_edpathend(), 0);
  ASSERT_EQ(rte_edpathbegin(2, -1, 1, -1, 0, 0, 100, 100, 0), 0);
  ASSERT_EQ(rte_edpathend(), 0);
  ASSERT_EQ(rte_eddrawvia(2, -1, 1, 7, 0, 200, 300), 0);
  ASSERT_EQ(rte_eddrawvia(2, 0, 1, 7, 0, 300, 300), 0);
  ASSERT_EQ(rte_eddrawvia(2, -1, 1, 7, 1, 400, 300), 0);
  ASSERT_EQ(rte_eddrawvia(2, -1, 1, 99, 0, 500, 300), 0);
  EXPECT_EQ(rte_edswapnotify(-1, 0, 0, 0), 0);
  ASSERT_EQ(rte_eddrawend(), 0);
  EXPECT_EQ(rte_ctl().writing, 0);
  EXPECT_EQ(led_st().routewriting, 0);
  EXPECT_EQ(led_st().routermode, 1) << "the write-back's own update keeps router mode";
  std::vector<std::string> want = {fixed[0], "line 1 2 3", "via 2 " + std::to_string(pstk)};
  EXPECT_EQ(sorted(routing()), sorted(want));

  // One step back gives the layout as it was before the write-back.
  led_undo();
  EXPECT_EQ(sorted(routing()), before);
  rte_pstkkeys().clear();
  led_st().routermode = 0;
}

}  // namespace

namespace {

// A key pressed and released, then the idle poll run until it took it; its last answer.
int pollkey(int key, unsigned mods) {
  plq_synthkey(key, 1, mods, 0);
  plq_synthkey(key, 0, mods, 0);
  int r = 0;
  for (int i = 0; i < 4; ++i)
    if (int x = rte_edidlepoll()) r = x;
  return r;
}

TEST_F(RouterStart, IdlePollKeys) {
  ASSERT_NO_FATAL_FAILURE(loadroutable());
  ASSERT_EQ(rte_startcheck(0), 0);
  rte_runstate() = RteRunState();
  rte_display() = RteDisplay();
  EXPECT_EQ(pollkey(0, 0), 0) << "nothing waiting";
  // 'b' twice with a redraw pending while the display was off asks for a refresh.
  EXPECT_EQ(pollkey('b', 0), 0);
  EXPECT_EQ(rte_display().on, 0);
  EXPECT_STREQ(vis_msgline.text, "Router arbeitet. Aktivieren Bildschirmanzeige mit 'b' ...");
  rte_display().pending = 1;
  EXPECT_EQ(pollkey('b', 0), 3);
  EXPECT_EQ(rte_display().on, 1);
  EXPECT_EQ(rte_display().pending, 0);
  EXPECT_EQ(pollkey('b', 0), 0);
  EXPECT_EQ(pollkey('b', 0), 0) << "no redraw pending";
  // Ctrl-A, Ctrl-C and '@' switch their states.
  EXPECT_EQ(pollkey('a', 2), 0);
  EXPECT_EQ(rte_runstate().layercolour, 1);
  EXPECT_EQ(pollkey('c', 2), 0);
  EXPECT_EQ(rte_runstate().stepmode, 1);
  // The search display from the colour of signal layer 86 at the start; '@' switches between
  // none and points.
  led_setlaycolor(86, 1);
  ASSERT_EQ(rte_startcheck(0), 0) << "reuse";
  EXPECT_EQ(rte_runstate().search, 1);
  EXPECT_EQ(pollkey('@', 0), 0);
  EXPECT_EQ(rte_runstate().search, 0);
  EXPECT_EQ(pollkey('@', 0), 0);
  EXPECT_EQ(rte_runstate().search, 2);
  EXPECT_EQ(rte_searchpoint(100, 100, 5, 1), 0);
  rte_runstate().stepmode = 0;  // step mode would wait for a key
  EXPECT_EQ(rte_searchbox(100, 100, 5, -1), 0);
  // Ctrl-D: KeysDuringARun.
  // Any other key asks whether to abort.
  struct Case {
    const char *answer;
    int result;
  } cases[] = {{"n", 0}, {"j", 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    rte_runstate().abort = 0;
    lyvask::answer(c.answer);
    EXPECT_EQ(pollkey('x', 0), c.result);
    EXPECT_EQ(rte_runstate().abort, c.result);
    EXPECT_EQ(vis_iactcount(), 0);
    vis_clriactqueue();
  }
}

TEST_F(RouterStart, LoadAndLeaveCommands) {
  ASSERT_NO_FATAL_FAILURE(loadroutable());
  rte_display().on = 0;
  rte_display().pending = 1;
  rte_cmdload();
  EXPECT_EQ(rte_ctl().loaded, 1);
  EXPECT_EQ(led_st().routermode, 1);
  EXPECT_EQ(rte_display().on, 1);
  EXPECT_EQ(rte_display().pending, 0);
  EXPECT_STREQ(vis_msgline.text, "Lader gestartet!") << "the message line stays";
  // Loaded already: no second load.
  rte_cmdload();
  EXPECT_STREQ(vis_msgline.text, led_msg(LED_M_NOCHANGE));
  EXPECT_EQ(rte_cmdleave(), 0);
  EXPECT_EQ(rte_ctl().loaded + led_st().routermode, 0);
  EXPECT_STREQ(vis_msgline.text, "Der Autoroutermodus wurde verlassen.");
  // A queued interaction with a value waits: the menu shows the message when it is left.
  rte_cmdload();
  vis_msgreset();
  ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, 3, 0, 0x10), 0);
  EXPECT_EQ(rte_cmdleave(), 1);
  EXPECT_STREQ(vis_msgline.text, "");
  vis_clriactqueue();
}

}  // namespace

namespace {

using lyttest::openconnections;

class RouterCmds : public RouterTraces {
 protected:
  // The routing board: the fixture library with a through pad, the outline, via1 as the standard
  // via, part u1 at (1000, 1000) and, when u2placed, u2 at (1000, 1600) (pins 1 and 2 at -300 and
  // +300 in x); nets n1 (u1.1, u2.1) and n2 (u1.2, u2.2); no traces.
  static int writerouteboard(const std::string &f, bool u2placed, double angle = 0, int mirror = 0,
                             const Toks &extra = Toks()) {
    std::vector<ldmfix::FNet> nets = {{"n1", 1}, {"n2", 2}};
    std::vector<ldmfix::FPart> parts = {{"u1", "dip14", -1, -1, {}, {}, {{"1", 1}, {"2", 2}}},
                                        {"u2", "dip14", -1, -1, {}, {}, {{"1", 1}, {"2", 2}}}};
    if (writeboard(f, "board", ldmfix::netlist(true, nets, parts, nullptr)) != 0) return -1;
    if (writethroughpad(f) != 0) return -1;
    Toks t = boardhead();
    t.add(ldmfix::part(true, "u1", 1000, 1000, 0, 0, 0, "dip14"));
    if (u2placed) t.add(ldmfix::part(true, "u2", 1000, 1600, angle, 0, mirror, "dip14"));
    t.add(extra);
    if (ldmfix::write(f, 100, "board", ldmls::layout(t)) != 0) return -1;
    return ldmfix::write(f, 150, "board", Toks().add(ldmfix::end()));
  }
  void loadroute(bool u2placed = true, double angle = 0, int mirror = 0,
                 const Toks &extra = Toks()) {
    ASSERT_EQ(writerouteboard(file_, u2placed, angle, mirror, extra), 0);
    ASSERT_EQ(loadboard(), 0);
    led_setlaycolor(0, 2);  // signal layers and through pads visible for the picks
    led_setlaycolor(1, 4);
    led_setlaycolor(LDM_LAYER_ALL, 2);
    lyt_viawire();
    led_shellops().aftercmd = led_aftercmd;
    vis_msgreset();
    boxes().clear();
  }
  static void click(double x, double y) {
    vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, 0x10);
  }
  static std::string msg() { return vis_msgline.text; }
  static int count(const std::vector<std::string> &calls, const char *name) {
    return int(std::count(calls.begin(), calls.end(), std::string(name)));
  }
};

// The full router connects every pin, whatever u2's placement (its pins reach the engine in
// the part's own coordinates).
TEST_F(RouterCmds, FullRouterRoutesEveryConnection) {
  struct Case {
    const char *what;
    double angle;
    int mirror;
  } cases[] = {{"plain", 0, 0}, {"quarter turn", M_PI / 2, 0}, {"half turn mirrored", M_PI, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(loadroute(true, c.angle, c.mirror));
    ASSERT_EQ(openconnections(), 2);
    rte_display().on = 0;  // switched off during the run: the command switches it on again
    std::vector<std::string> calls = logged([] { return rte_cmdfull(); });
    EXPECT_EQ(count(calls, "r_route"), 1);
    EXPECT_EQ(rte_display().on, 1);
    EXPECT_EQ(led_st().routermode, 1) << msg();
    EXPECT_FALSE(routing().empty());
    EXPECT_EQ(openconnections(), 0) << msg();
    EXPECT_TRUE(boxes().empty());
    led_undo();
    EXPECT_TRUE(routing().empty()) << "one step back: the board before the command";
    ASSERT_EQ(rte_routerstop(), 0);
  }
}

// Keys pressed while the full router runs reach the idle poll at the first search: 'b' switches
// the display off for the run (the command switches it on again and the message of the switch
// goes), Ctrl-A switches the colour of paths without a layer, Ctrl-D writes the routing matrix
// around the pointer into "trkmatrix.txt", and any other key asks whether to abort: "n" routes
// on, "j" stops the run with the connections open.
TEST_F(RouterCmds, KeysDuringARun) {
  struct Case {
    const char *what;
    int key;
    unsigned mods;
    const char *answer;  // to "Autorouter abbrechen ?"
    int open;            // connections open after the run
    int layercolour, abort;
    bool matrix;
  } cases[] = {
      {"display off", 'b', 0, nullptr, 0, 0, 0, false},
      {"layer colour", 'a', 2, nullptr, 0, 1, 0, false},
      {"matrix", 'd', 2, nullptr, 0, 0, 0, true},
      {"abort answered no", 'x', 0, "n", 0, 0, 0, false},
      {"abort answered yes", 'x', 0, "j", 2, 0, 1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(loadroute());
    ASSERT_EQ(openconnections(), 2);
    rte_runstate() = RteRunState();
    rte_display() = RteDisplay();
    std::remove("trkmatrix.txt");
    vis_pointer.x = 1000, vis_pointer.y = 1300;
    plq_synthkey(c.key, 1, c.mods, 0);
    plq_synthkey(c.key, 0, c.mods, 0);
    if (c.answer) lyvask::answer(c.answer);
    rte_cmdfull();
    EXPECT_FALSE(vis_kbhit()) << "the key was read";
    EXPECT_EQ(vis_iactcount(), 0);
    EXPECT_EQ(rte_display().on, 1);
    EXPECT_NE(msg(), "Router arbeitet. Aktivieren Bildschirmanzeige mit 'b' ...");
    EXPECT_EQ(openconnections(), c.open) << msg();
    EXPECT_EQ(rte_runstate().layercolour, c.layercolour);
    EXPECT_EQ(rte_runstate().abort, c.abort);
    const std::string matrix = tst_readfile("trkmatrix.txt");
    if (c.matrix) {
      EXPECT_EQ(matrix.rfind("Matrix size ", 0), 0u) << matrix.substr(0, 200);
      EXPECT_NE(matrix.find("\nPosition "), std::string::npos);
      EXPECT_NE(matrix.find("\nLayer 2\n"), std::string::npos) << "both signal layers";
    } else {
      EXPECT_EQ(matrix, "");
    }
    std::remove("trkmatrix.txt");
    vis_clriactqueue();
    ASSERT_EQ(rte_routerstop(), 0);
  }
  rte_runstate() = RteRunState();
}

TEST_F(RouterCmds, CommandsRefuseWithoutALayout) {
  ASSERT_NO_FATAL_FAILURE(loadroute());
  led_st().elemclass = DDB_CLASS_LAYOUTPART;
  led_msgbadlevel();
  const std::string refusal = msg();
  struct Case {
    const char *what;
    int (*run)();
  } cases[] = {
      {"full", rte_cmdfull},
      {"complete", rte_cmdcomplete},
      {"optimiser", [] { return rte_optimizecmd(0); }},
      {"rip-up", [] { return rte_ripupcmd(0); }},
      {"single rip-up", [] { return rte_ripupcmd(1); }},
      {"net", [] { return rte_cmdnet(2); }},
      {"part", [] { return rte_cmdpart(2); }},
      {"net delete", rte_netdelcmd},
      {"batch", rte_batchrun},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    vis_msgreset();
    EXPECT_TRUE(logged([&c] { return c.run(); }).empty());
    EXPECT_EQ(msg(), refusal);
  }
  led_st().elemclass = DDB_CLASS_LAYOUTPLAN;
}

TEST_F(RouterCmds, NetAndPartCommands) {
  ASSERT_NO_FATAL_FAILURE(loadroute());
  // Net delete outside router mode.
  EXPECT_EQ(rte_netdelcmd(), 0);
  EXPECT_EQ(msg(), "Der Autorouter ist nicht aktiv!");
  // Nothing picked: the engine stays untouched.
  click(3500, 3500);
  EXPECT_TRUE(logged([] { return rte_cmdnet(2); }).empty());
  EXPECT_EQ(rte_ctl().started, 0);
  // The part router routes each of u2's nets once.
  click(1300, 1600);
  std::vector<std::string> calls = logged([] { return rte_cmdpart(2); });
  EXPECT_EQ(count(calls, "r_netroute"), 2) << msg() << boxes().size();
  EXPECT_EQ(openconnections(), 0);
  // Net delete in router mode takes back the picked net's unfixed routes.
  click(700, 1000);  // u1.1 on n1
  calls = logged([] { return rte_netdelcmd(); });
  EXPECT_EQ(count(calls, "r_netdelete"), 1) << msg();
  EXPECT_EQ(openconnections(), 1);
  // The single net router routes it again (load mode 1: the engine's data reused).
  click(700, 1000);
  calls = logged([] { return rte_cmdnet(2); });
  EXPECT_EQ(count(calls, "r_netroute"), 1) << msg();
  EXPECT_EQ(count(calls, "r_init"), 0) << "reused";
  EXPECT_EQ(openconnections(), 0);
}

}  // namespace

namespace {

// The placed parts as "name x y" (rounded).
std::vector<std::string> partsplaced() {
  std::vector<std::string> out;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (e->TYP != LDM_ITEM_NREF) continue;
    const LdmRef *r = static_cast<const LdmRef *>(e->data);
    char line[80];
    std::snprintf(line, sizeof line, "%s %.0f %.0f", r->NAME, r->X, r->Y);
    out.push_back(line);
  }
  return out;
}

TEST_F(RouterCmds, AutoplaceThenRouteConnectsTheBoard) {
  ASSERT_NO_FATAL_FAILURE(loadroute(false));
  rte_plcbindhooks();
  const int u2 = ldm_findpart("u2");
  ASSERT_GE(u2, 0);
  ldm_net.parts[u2].USED |= 2;
  const int u1 = ldm_findpart("u1");
  ldm_net.parts[u1].USED = char(ldm_net.parts[u1].USED & ~2);
  ASSERT_EQ(partsplaced().size(), 1u);
  EXPECT_EQ(led_autoplace(0), 0) << msg();
  EXPECT_EQ(msg(), "Es wurden keine Fehler festgestellt!");
  std::vector<std::string> placed = partsplaced();
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0], "u1 1000 1000") << "u1 was placed before and not selected: fixed";
  // u2 inside the outline (0..4000) and clear of u1's box (1000 +- 500).
  LdmNode *n = nullptr;
  ASSERT_EQ(ldm_findnamedref("u2", &n), 1);
  const LdmRef *r = static_cast<const LdmRef *>(ldm_entry(n->POOL)->data);
  EXPECT_TRUE(r->X - 500 >= 0 && r->X + 500 <= 4000 && r->Y - 500 >= 0 && r->Y + 500 <= 4000)
      << placed[1];
  EXPECT_TRUE(std::fabs(r->X - 1000) >= 1000 || std::fabs(r->Y - 1000) >= 1000) << placed[1];
  ASSERT_EQ(led_aftercmd(), 0);
  rte_cmdfull();
  EXPECT_EQ(openconnections(), 0) << msg();
}

}  // namespace

namespace {

class RouterMenus : public RouterCmds {
 protected:
  void SetUp() override {
    RouterCmds::SetUp();
    vis_menureset();
    ASSERT_EQ(led_definemenus(), 0);
  }
  static void menu(int entry) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, 0x10), 0);
  }
  static void text(const char *t) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0), 0);
  }
};

TEST_F(RouterMenus, TheMenuRunsAQueuedChoiceAndReturns) {
  ASSERT_NO_FATAL_FAILURE(loadroute());
  // "&Voll-Autorouter" with "%Fertig" queued after it: routed, the queue emptied.
  menu(0);
  menu(17);
  EXPECT_EQ(rte_routermenu(), 0);
  EXPECT_EQ(openconnections(), 0) << msg();
  EXPECT_EQ(vis_iactcount(), 0);
  EXPECT_EQ(led_st().undo.pending, "Voll-Autorouter");
  // "Routermo&dus verlassen" with more queued: the message when the menu is left.
  menu(4);
  menu(17);
  EXPECT_EQ(rte_routermenu(), 0);
  EXPECT_EQ(led_st().routermode, 0);
  EXPECT_EQ(msg(), "Der Autoroutermodus wurde verlassen.");
}

TEST_F(RouterMenus, StatusLineShowsThePassAndTheExcludedConnections) {
  ASSERT_NO_FATAL_FAILURE(loadroute());
  rte_display().on = 1;
  rte_resetstatus();
  RteProgress prog;
  prog.passkind = 4, prog.passno = 2, prog.npasses = 3, prog.tried = 4, prog.openatstart = 5;
  rte_setprogress(prog);
  struct Case {
    int blocked;
    const char *message;
  } cases[] = {{0, "Max. 5 von 10 Routes (Pins:20,Vias:3)"},
               {2, "Max. 5 von 10/8 Routes (Pins:20,Vias:3)"},
               {~3, "Max. 5 von 10/7 Routes (Pins:20,Vias:3)"}};
  for (const Case &c : cases) {
    ASSERT_EQ(rte_edstatusline(10, 4, 5, 20, 3, 1, 1, 7, 2, 1, 2, c.blocked), 0);
    EXPECT_EQ(msg(), c.message);
    const char *t = vis_getmenutext(300, 10);
    EXPECT_STREQ(t ? t : "", "R 2/3 4/5");
  }
  rte_setprogress(RteProgress());
}

TEST_F(RouterMenus, BatchListEditsTheSteps) {
  rte_batch() = {};
  // Step 1 an initial pass (3, 4), step 2 emptied, then "Keine &Aenderung".
  menu(0);
  text("i");
  text("3");
  text("4");
  menu(1);
  text("-");
  menu(16);
  EXPECT_EQ(rte_batchlist(), 0);
  EXPECT_EQ(rte_batch()[0].type, 2);
  EXPECT_EQ(rte_batch()[0].arg1, 3);
  EXPECT_EQ(rte_batch()[0].arg2, 4);
  EXPECT_EQ(rte_batch()[1].type, -1);
  EXPECT_STREQ(vis_getmenutext(52, 0), " 1 : Initiallauf(3,4)");
  EXPECT_STREQ(vis_getmenutext(52, 1), " 2 : ---");
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(RouterMenus, BatchRunEdgeCases) {
  ASSERT_NO_FATAL_FAILURE(loadroute());
  struct Case {
    const char *what;
    std::vector<RteBatchStep> steps;
    int evals, optimizes, routes;
    const char *message;  // the message line after the run ("" any)
  } cases[] = {
      {"optimiser with no runs; a second load stops the run",
       {{0, 0, 0, ""}, {6, 0, 0, ""}, {0, 0, 0, ""}, {1, 0, 0, ""}},
       1,
       0,
       0,
       "Aenderung jetzt nicht mehr moeglich!"},
      {"a routing step first loads in mode 0", {{1, 0, 0, ""}, {6, 2, 0, ""}}, 0, 2, 1, ""},
      {"a visibility name the command string cannot take",
       {{11, 0, 0, "a\\"}, {1, 0, 0, ""}},
       0,
       0,
       0,
       "Ungueltiger Name 'a\\'!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rte_routerstop();
    rte_batch() = {};
    for (size_t i = 0; i < c.steps.size(); ++i) rte_batch()[i] = c.steps[i];
    int rc = 0;
    std::vector<std::string> calls = logged([&rc] { return rc = rte_batchrun(), 0; });
    EXPECT_EQ(rc, c.message[0] ? -1 : 0) << "a run that ends early says so";
    EXPECT_EQ(count(calls, "r_evalpaths"), c.evals);
    EXPECT_EQ(count(calls, "r_optimize"), c.optimizes);
    EXPECT_EQ(count(calls, "r_route"), c.routes);
    if (c.message[0]) {
      EXPECT_EQ(msg(), c.message);
    }
  }
  rte_batch() = {};
}

TEST(PlacerSides, SideMaskOfLayerCodes) {
  ldm_elem.state.T = 1;
  struct Case {
    int layer, mask;
  } cases[] = {{0, 1},  {1, 2},  {-5, 2},  {2, 4},  {99, 4},
               {-6, 4}, {-1, 7}, {100, 0}, {-2, 0}, {1024, 0}};
  for (const Case &c : cases) EXPECT_EQ(led_plcsidemask(c.layer), c.mask) << c.layer;
}

}  // namespace

namespace {

// A part that finds no room: each retry halves the expansion (below 0.2 mm: 0) until it is 0;
// rotation mode 4 tries 0 degrees, then 90 degrees, before each halving and reads 4 again after.
TEST_F(RouterCmds, AutoplaceRetriesWithHalfTheExpansion) {
  Toks keepout = ldmfix::poly(16, -1, 2, "", ldmls::square(0, 0, 4000));
  ASSERT_NO_FATAL_FAILURE(loadroute(false, 0, 0, keepout));
  ldm_net.parts[ldm_findpart("u2")].USED |= 2;
  struct Case {
    const char *what;
    int rotation, attempts;
  } cases[] = {{"one rotation mode", 0, 3}, {"0 xor 90 degrees", 4, 6}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    a_setpar(5, c.rotation);
    double expansion = 10;
    a_setdist(2, &expansion);
    const std::string log = path("plc.log");
    ASSERT_EQ(rte_aopenlog(1, log.c_str()), 0);
    EXPECT_EQ(led_autoplace(0), 0);
    rte_aopenlog(0, nullptr);
    std::vector<std::string> calls = tst_callnames(log);
    EXPECT_EQ(count(calls, "a_autoplc"), c.attempts);
    EXPECT_EQ(count(calls, "a_multiswap"), 0) << "no swaps while parts are left";
    EXPECT_EQ(msg(), "1 Bauteile konnten nicht platziert werden!");
    expansion = -1;
    a_setdist(2, &expansion);
    EXPECT_EQ(expansion, 0) << "the last expansion tried stays";
    EXPECT_EQ(a_setpar(5, -1), c.rotation);
    EXPECT_EQ(partsplaced().size(), 1u);
  }
  a_setpar(5, 0);
}

}  // namespace

namespace {

TEST_F(RouterMenus, PlacementMenuPromptsCheckTheRange) {
  const int retries = a_setpar(6, -1);
  struct Case {
    const char *answer;
    int value;
    const char *message;
  } cases[] = {{"11", retries, "Ungueltiger numerischer Wert!"},
               {"", retries, "Ungueltiger numerischer Wert!"},
               {"5", 5, "Der neue Wert wurde akzeptiert."}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    menu(10);  // "Retr&ydurchgaenge"
    text(c.answer);
    menu(16);
    EXPECT_EQ(led_placemenu(0), 0);
    EXPECT_EQ(a_setpar(6, -1), c.value);
    EXPECT_EQ(msg(), c.message);
    EXPECT_EQ(vis_iactcount(), 0);
  }
  a_setpar(6, retries);
  // The swap method menu: "Beide &Swaps" sets part and pin/gate swaps.
  menu(12);
  menu(2);
  EXPECT_EQ(led_placemenu(0), 0);
  EXPECT_EQ(a_setpar(1, -1), 1);
  EXPECT_EQ(a_setpar(2, -1), 1);
}

}  // namespace

namespace {

class RouterDlg : public RouterCmds, public lyttest::DlgScripted {
 protected:
  void SetUp() override {
    RouterCmds::SetUp();
    scriptdialogs();
  }
  void TearDown() override {
    unscriptdialogs();
    RouterCmds::TearDown();
  }
  // The label of an integer field of engine parameter p.
  static std::string rangelabel(const char *label, int p) {
    return std::string(label) + " (" + std::to_string(r_setpar(p, -2)) + ".." +
           std::to_string(r_setpar(p, -3)) + ") :";
  }
};

TEST_F(RouterDlg, ControlAndStrategyDialogsSetTheEngine) {
  struct Case {
    const char *what;
    int (*dialog)();
    const char *label;
    int param;
    int button;  // OK, Cancel or the defaults button (0)
    bool applied;
  } cases[] = {
      {"control OK", rte_controldialog, "Max. Rip-Up Tiefe", 10, VIS_DLG_IDOK, true},
      {"control cancelled", rte_controldialog, "Max. Rip-Up Tiefe", 10, VIS_DLG_IDCANCEL, false},
      {"strategy defaults", rte_strategydialog, "Kreuzungskosten", 16, 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const int before = r_setpar(c.param, -1);
    const int want = before == r_setpar(c.param, -3) ? before - 1 : before + 1;
    static std::string label, value;
    label = rangelabel(c.label, c.param);
    value = std::to_string(want);
    lyvask::field(label.c_str(), value.c_str());
    if (c.button)
      lyvask::click(c.button);
    else
      lyvask::clicklabel("Defaults Speichern");
    vis_msgreset();
    boxes().clear();
    c.dialog();
    EXPECT_TRUE(lyvask::g_dlgscript.empty());
    EXPECT_EQ(r_setpar(c.param, -1), c.applied ? want : before);
    EXPECT_EQ(msg(), c.applied ? "Parameter gesetzt." : "");
    if (!c.button) {
      ASSERT_FALSE(boxes().empty());
      EXPECT_EQ(boxes()[0], "Einstellungen als Default in vux.ini speichern ?");
    }
    r_setpar(c.param, before);
  }
}

}  // namespace

namespace {

// '+' and '-' zoom by 2 keeping the layout point under the pointer where it is; Ctrl-L clears.
TEST_F(RouterStart, IdlePollZoomKeys) {
  ASSERT_NO_FATAL_FAILURE(loadroutable());
  ASSERT_EQ(rte_startcheck(0), 0);
  led_zoomall(0);
  ASSERT_GT(vis_view.xmax, vis_view.xmin);
  const double zoom = vis_view.zoom;
  const double px = vis_view.xmin + 0.25 * (vis_view.xmax - vis_view.xmin);
  const double py = vis_view.ymin + 0.75 * (vis_view.ymax - vis_view.ymin);
  vis_pointer.x = px, vis_pointer.y = py;
  const int col = vis_worldtocol(px), row = vis_worldtorow(py);
  struct Case {
    int key;
    double factor;
  } cases[] = {{'+', 2}, {'-', 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(char(c.key));
    EXPECT_EQ(pollkey(c.key, 0), 3);
    EXPECT_DOUBLE_EQ(vis_view.zoom, zoom * c.factor);
    EXPECT_NEAR(vis_worldtocol(px), col, 1);
    EXPECT_NEAR(vis_worldtorow(py), row, 1);
  }
  EXPECT_EQ(pollkey('l', 2), 0) << "Ctrl-L clears the work area";
  ASSERT_EQ(rte_routerstop(), 0);
}

}  // namespace

namespace {

// Types text into the field after the first label containing part.
void fieldafter(const char *part, const char *text) {
  lyvask::check([part, text] {
    int n = 0;
    VisDialItem *it = vis_dialitems(0, &n);
    for (int i = 0; i + 1 < n; ++i)
      if (std::strstr(it[i].label, part)) {
        plq_dlgsettext(lyvask::win(), lyvask::idof(i + 1), text);
        return;
      }
    ADD_FAILURE() << part;
  });
}

TEST_F(RouterDlg, PlacerDialogSetsThePlacer) {
  const int retries = a_setpar(6, -1);
  struct Case {
    const char *what;
    int button;
    int retries;
    const char *message;
  } cases[] = {{"cancelled", VIS_DLG_IDCANCEL, retries, ""},
               {"OK", VIS_DLG_IDOK, 7, "Parameter gesetzt."}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fieldafter("durchgaenge (", "7");
    fieldafter("Konturoffset", "1");
    lyvask::click(c.button);
    vis_msgreset();
    rte_plcset().contouroffset = 0;
    rte_plcdialog();
    EXPECT_TRUE(lyvask::g_dlgscript.empty());
    EXPECT_EQ(a_setpar(6, -1), c.retries);
    EXPECT_EQ(msg(), c.message);
    EXPECT_NEAR(rte_plcset().contouroffset, c.button == VIS_DLG_IDOK ? 37.795 : 0, 0.01) << "1 mm";
  }
  a_setpar(6, retries);
  rte_plcset().contouroffset = 0;
}

}  // namespace

namespace {

TEST_F(RouterDlg, BatchDialogRowsFollowTheirTypes) {
  rte_batch() = {};
  rte_batch()[0] = {6, 0, 0, ""};
  rte_batch()[1] = {7, 0, 0, ""};
  rte_batch()[2] = {1, 0, 0, "x"};
  rte_batch()[3] = {11, 0, 0, ""};
  // The name fields of rows 1 and 3 only; "+" of row 0 (its runs raised to 1 first), then OK.
  lyvask::check([] {
    int n = 0, names = 0;
    VisDialItem *it = vis_dialitems(0, &n);
    for (int i = 0; i < n; ++i) names += (it[i].flags & VIS_DK_KINDMASK) == VIS_DK_TEXT;
    EXPECT_EQ(names, 2);
    plq_dlgsynthclick(lyvask::win(), lyvask::idof(lyvask::itemof("+")));
  });
  lyvask::click(VIS_DLG_IDOK);
  vis_msgreset();
  EXPECT_EQ(rte_batchdialog(), 0);
  EXPECT_TRUE(lyvask::g_dlgscript.empty());
  EXPECT_EQ(msg(), "Batch-Programm gespeichert.");
  EXPECT_EQ(rte_batch()[0].arg1, 2);
  EXPECT_STREQ(rte_batch()[1].name, "standard");
  EXPECT_STREQ(rte_batch()[2].name, "") << "no name for other types";
  EXPECT_STREQ(rte_batch()[3].name, "all");
  EXPECT_EQ(rte_batch()[4].type, -1);
  rte_batch() = {};
}

// The batch table as "type arg1 arg2 name" lines of its used steps.
std::string batchtext() {
  std::string t;
  for (const RteBatchStep &s : rte_batch())
    if (s.type >= 0)
      t += std::to_string(s.type) + " " + std::to_string(s.arg1) + " " + std::to_string(s.arg2) +
           " " + s.name + "\n";
  return t;
}

// A dialog script step that runs f once the dialog shown is the batch dialog (batch) or the
// element chooser (!batch); until then it stays first in the script.
std::function<void()> when(bool batch, std::function<void()> f) {
  return [batch, f] {
    if ((lyvask::itemof("S&tart") >= 0) != batch) {
      lyvask::g_dlgscript.push_front(when(batch, f));
      return;
    }
    f();
  };
}

// "&Speichern" asks for a program name, takes the rows into the batch table and writes it into
// the router parameter file; "&Laden" reads a program back into the table and the rows. Each
// shows the dialog again; cancelling it then keeps the table as the button left it. A program
// that is not there is an error box and leaves the rows.
TEST_F(RouterDlg, BatchDialogLoadsAndSavesPrograms) {
  ASSERT_EQ(tst_writefile(path("trkparam.dat"), ""), 0);
  const std::string saved = "0 0 0 \n7 0 0 fast\n6 3 0 \n11 0 0 all\n";
  struct Case {
    const char *what;
    const char *button;
    const char *program;
    std::string before;  // the table when the dialog opens
    std::string after;   // the table after cancelling
    size_t boxes;
  } cases[] = {
      {"saved", "&Speichern", "prog1", "", saved, 0},
      {"loaded", "&Laden", "prog1", "5 0 0 \n", saved, 0},
      {"missing", "&Laden", "nosuch", "5 0 0 \n", "5 0 0 \n", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rte_batch() = {};
    if (c.before.empty()) {
      rte_batch()[0] = {0, 0, 0, ""};
      rte_batch()[1] = {7, 0, 0, "fast"};
      rte_batch()[2] = {6, 3, 0, ""};
      rte_batch()[3] = {11, 0, 0, ""};
    } else {
      rte_batch()[0] = {5, 0, 0, ""};
    }
    lyvask::clicklabel(c.button);
    lyvask::g_dlgscript.push_back(when(false, [&c] {
      int n = 0, field = -1;
      VisDialItem *it = vis_dialitems(0, &n);
      for (int i = n - 1; i >= 0; --i)
        if ((it[i].flags & VIS_DK_KINDMASK) == VIS_DK_TEXT) field = i;
      ASSERT_GE(field, 0) << "the chooser's name field";
      plq_dlgsettext(lyvask::win(), lyvask::idof(field), c.program);
    }));
    lyvask::g_dlgscript.push_back(
        when(false, [] { plq_dlgsynthclick(lyvask::win(), VIS_DLG_IDOK); }));
    // The rows shown again: the name fields of rows 1 and 3 after a load.
    lyvask::g_dlgscript.push_back(when(true, [&c] {
      int n = 0;
      VisDialItem *it = vis_dialitems(0, &n);
      std::string names;
      for (int i = 0; i < n; ++i)
        if ((it[i].flags & VIS_DK_KINDMASK) == VIS_DK_TEXT && it[i].text)
          names += std::string(it[i].text) + ";";
      EXPECT_EQ(names, c.boxes ? "" : "fast;all;");
    }));
    lyvask::g_dlgscript.push_back(
        when(true, [] { plq_dlgsynthclick(lyvask::win(), VIS_DLG_IDCANCEL); }));
    boxes().clear();
    rte_batchdialog();
    EXPECT_TRUE(lyvask::g_dlgscript.empty());
    EXPECT_EQ(batchtext(), c.after);
    ASSERT_EQ(boxes().size(), c.boxes);
    for (const std::string &b : boxes()) EXPECT_NE(b.find("nosuch"), std::string::npos) << b;
  }
  // The program in the file holds the rows in their order.
  rte_batch() = {};
  ASSERT_EQ(rte_readbatch("prog1"), 0);
  EXPECT_EQ(batchtext(), saved);
  rte_batch() = {};
}

}  // namespace

namespace {

TEST_F(RouterDlg, OptionsDialogMaxButtonAndItsRefusal) {
  RteLayoutParams &p = rte_lp();
  p.gridcode = 1, p.gridvalue = 24, p.stdwidth = 12, p.stdclear = 11;
  rte_ctl().reload = 0;
  // "Max." of the width: grid - clearance - 0.1 micrometre; then OK.
  lyvask::clicklabel("Max.");
  lyvask::click(VIS_DLG_IDOK);
  vis_msgreset();
  EXPECT_EQ(rte_optionsdialog(), 0);
  EXPECT_TRUE(lyvask::g_dlgscript.empty());
  EXPECT_NEAR(p.stdwidth, 12.9962204724, 1e-6);
  EXPECT_EQ(msg(), "Parameter gesetzt.");
  EXPECT_EQ(rte_ctl().reload, 1) << "the width changed";
  // A width that leaves no room on the grid: the error box, the dialog again (cancelled).
  fieldafter("Standard Leiterbreite", "10");
  lyvask::click(VIS_DLG_IDOK);
  lyvask::click(VIS_DLG_IDCANCEL);
  boxes().clear();
  EXPECT_LT(rte_optionsdialog(), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "Mindestabstand + Standardleiterbreite > Routingraster!");
  EXPECT_NEAR(p.stdwidth, 12.9962204724, 1e-6) << "nothing applied";
  p = RteLayoutParams();
  rte_deflayers(2);
}

TEST(RouterWidths, StandardWidthAndClearanceOfGridCodes) {
  struct Case {
    int code;
    double width, clear;
  } cases[] = {{0, 14, 11}, {1, 12, 11}, {6, 12, 11},   {2, 9.6, 8.6}, {3, 8, 7},   {7, 8, 7},
               {4, 6, 5},   {8, 6, 5},   {5, 4.8, 3.8}, {9, 4.8, 3.8}, {-1, 15, 15}};
  for (const Case &c : cases) {
    double w = 0, cl = 0;
    rte_stdwidthclear(c.code, 30, &w, &cl);
    EXPECT_DOUBLE_EQ(w, c.width) << c.code;
    EXPECT_DOUBLE_EQ(cl, c.clear) << c.code;
  }
}

}  // namespace

namespace {

// The placer calls of the bridge: "a_plcpart" as "part <n> state <s> fixed <f> box <w>x<h> at
// <ox>,<oy>" and "a_plcpin" as "pin <part>.<pin> <dx>,<dy> net <net>", "a_border" as "border".
std::vector<std::string> bridgecalls(const std::string &log) {
  EXPECT_EQ(rte_aopenlog(1, log.c_str()), 0);
  EXPECT_EQ(led_placerbridge(), 0);
  rte_aopenlog(0, nullptr);
  a_term();
  std::vector<std::string> out;
  std::string text = tst_readfile(log);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    int part, pkg, mirror, bits, state, fixed, equiv, pin, net, g[4];
    double x, y, a, ox, oy, w, h, dx, dy;
    char buf[160];
    if (std::sscanf(line.c_str(),
                    "status=a_plcpart(%d,%d,%lf,%lf,%lf,%d,%d,%d,%d,%d,%lf,%lf,%lf,%lf)", &part,
                    &pkg, &x, &y, &a, &mirror, &bits, &state, &fixed, &equiv, &ox, &oy, &w,
                    &h) == 14) {
      std::snprintf(buf, sizeof buf, "part %d state %d fixed %d box %.0fx%.0f at %.0f,%.0f", part,
                    state, fixed, w, h, ox, oy);
      out.push_back(buf);
    } else if (std::sscanf(line.c_str(), "status=a_plcpin(%d,%d,%lf,%lf,%d,%d,%d,%d,%d", &pin,
                           &part, &dx, &dy, &net, &g[0], &g[1], &g[2], &g[3]) == 9) {
      std::snprintf(buf, sizeof buf, "pin %d.%d %.0f,%.0f net %d", part, pin, dx, dy, net);
      out.push_back(buf);
    } else if (std::sscanf(line.c_str(), "status=a_plcpartarea(%d,%d)", &part, &bits) == 2) {
      out.push_back("partarea " + std::to_string(part) + " " + std::to_string(bits));
    } else if (line.find("a_border(") != std::string::npos) {
      out.push_back("border");
    }
  }
  return out;
}

TEST_F(RouterCmds, PlacerBridgePassesPartsByTheirState) {
  struct Case {
    const char *what;
    bool u2placed, u2selected, u2fixed, n1hidden;
    std::vector<std::string> u2;  // the lines of u2 (netlist part 1)
  } cases[] = {
      {"placed, not selected: fixed",
       true,
       false,
       false,
       false,
       {"part 1 state 1 fixed 1 box 1000x1000 at 500,500", "pin 1.0 -300,0 net 1",
        "pin 1.1 300,0 net 2"}},
      {"placed and selected: movable",
       true,
       true,
       false,
       false,
       {"part 1 state 1 fixed 0 box 1000x1000 at 500,500", "pin 1.0 -300,0 net 1",
        "pin 1.1 300,0 net 2"}},
      {"placed, selected and fixed",
       true,
       true,
       true,
       false,
       {"part 1 state 1 fixed 1 box 1000x1000 at 500,500", "pin 1.0 -300,0 net 1",
        "pin 1.1 300,0 net 2"}},
      {"unplaced and selected, net n1 hidden",
       false,
       true,
       false,
       true,
       {"part 1 state 0 fixed 0 box 1000x1000 at 500,500", "pin 1.0 -300,0 net -1",
        "pin 1.1 300,0 net 2"}},
      {"unplaced, not selected: not passed", false, false, false, false, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(loadroute(c.u2placed));
    const int u2 = ldm_findpart("u2");
    ldm_net.parts[u2].USED =
        char(c.u2selected ? ldm_net.parts[u2].USED | 2 : ldm_net.parts[u2].USED & ~2);
    LdmNode *n = nullptr;
    if (c.u2fixed && ldm_findnamedref("u2", &n) == 1) n->flags |= LDM_NODE_FIXED;
    if (c.n1hidden) ldm_net.nets[ldm_findnetnum(1)].VIS = 0;
    std::vector<std::string> calls = bridgecalls(path("plc.log"));
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "border");
    std::vector<std::string> got;
    for (const std::string &s : calls)
      if (s.rfind("part 1 ", 0) == 0 || s.rfind("pin 1.", 0) == 0) got.push_back(s);
    EXPECT_EQ(got, c.u2);
  }
}

}  // namespace

namespace {

// The contour layer "Alle Polygone" makes dip14's pads (circles of radius 20 at x -300 and
// +300) the footprint; the contour offset grows it on every side.
TEST_F(RouterCmds, PlacerBridgeFootprintFromTheContourLayer) {
  struct Case {
    int layer;
    double offset;
    const char *part;
  } cases[] = {{-2, 0, "part 1 state 0 fixed 0 box 1000x1000 at 500,500"},
               {-2, 10, "part 1 state 0 fixed 0 box 1020x1020 at 510,510"},
               {-1, 0, "part 1 state 0 fixed 0 box 640x40 at 320,20"},
               {-1, 10, "part 1 state 0 fixed 0 box 660x60 at 330,30"},
               {5, 0, "part 1 state 0 fixed 0 box 1000x1000 at 500,500"}};
  ASSERT_NO_FATAL_FAILURE(loadroute(false));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.part);
    rte_plcset().contourlayer = c.layer;
    rte_plcset().contouroffset = c.offset;
    std::vector<std::string> calls = bridgecalls(path("plc.log"));
    std::vector<std::string> parts;
    for (const std::string &s : calls)
      if (s.rfind("part 1 ", 0) == 0) parts.push_back(s);
    EXPECT_EQ(parts, std::vector<std::string>{c.part});
  }
  rte_plcset() = RtePlcSettings();
}

}  // namespace

namespace {

// One step back after a router command takes back the routing only: an edit made before it in
// its own step stays (the write-back never steps back over it).
TEST_F(RouterCmds, UndoAfterRoutingKeepsTheEditBefore) {
  ASSERT_NO_FATAL_FAILURE(loadroute());
  ldm_tab.newlevel = 1;
  led_undocommit();
  ASSERT_EQ(led_plcplace(ldm_findpart("u2"), 1000, 2200, 0, 0), 0);
  ASSERT_EQ(led_aftercmd(), 0);
  const std::vector<std::string> edited = partsplaced();
  ASSERT_EQ(edited, (std::vector<std::string>{"u1 1000 1000", "u2 1000 2200"}));
  rte_cmdfull();
  ASSERT_EQ(openconnections(), 0) << msg();
  // Routed again in router mode (a second command): each command is a step of its own.
  rte_cmdfull();
  led_undo();
  EXPECT_FALSE(routing().empty()) << "the first command's routing";
  led_undo();
  EXPECT_TRUE(routing().empty());
  EXPECT_EQ(partsplaced(), edited);
}

}  // namespace

namespace {

// Keep-outs on documentary layers of an unplaced part's macro become part areas with the mask of
// their side (side 1: 1, side 2: 2, both: 7).
TEST_F(RouterCmds, PlacerBridgePassesPartAreas) {
  ASSERT_NO_FATAL_FAILURE(loadroute(false));
  Toks dip = ldmfix::header(-500, -500, 500, 500);
  dip.add(ldmfix::part(true, "1", -300, 0, 0, 0, 0, "via1", false, 102));
  dip.add(ldmfix::part(true, "2", 300, 0, 0, 0, 0, "via1", false, 102));
  dip.add(ldmfix::poly(16, 1024 + 16, 2, "", ldmls::square(-100, -100, 200)));
  dip.add(ldmfix::poly(16, 1024 + 16 + 2, 2, "", ldmls::square(-50, -50, 100)));
  ASSERT_EQ(ldmfix::write(file_, 101, "dip14", dip.add(ldmfix::end())), 0);
  ASSERT_EQ(loadboard(), 0);
  std::vector<std::string> areas;
  for (const std::string &s : bridgecalls(path("plc.log")))
    if (s.rfind("partarea", 0) == 0) areas.push_back(s);
  EXPECT_EQ(areas, (std::vector<std::string>{"partarea 1 1", "partarea 1 7"}));
}

}  // namespace
