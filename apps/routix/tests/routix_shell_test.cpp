// The shell of routix in process: the call check, the nesting rule of the dispatcher as a table,
// the command table against the ids the program knows, dispatches refused and unhandled, the
// end command's question, the repeat request, undo and redo with their message forms, and the
// menus: their listing (tests/golden/routix_menus.txt) and the enabling of every entry for no
// element, a layout and a part.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ldm_drcpar.h"
#include "ldm_layer.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_layparams.h"
#include "led_state.h"
#include "led_undo.h"
#include "lyv_board.h"
#include "rte_param.h"
#include "rtp_router.h"
#include "rtp_shell.h"
#include "tst_files.h"
#include "tst_shell.h"
#include "tst_shellfx.h"
#include "uli.h"
#include "utl_path.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_testenv.h"
#include "vis_view.h"

namespace {

constexpr int LEFT = 0x10;  // button state of a queued menu pick

std::vector<int> &g_answers = tst_boxanswers;
std::vector<std::string> &g_boxes = tst_boxtexts;

using Shell = TstShellTest<16, led_undocommit, rtp_registerhost>;

TEST(RoutixCall, TokensAndArgumentCounts) {
  const std::vector<TstCall> cases = {
      {{"routix", "trkdebug", "/p/"}, 0},
      {{"routix", "*runcr*", "/p/", "a.ddb", "b", "OPK_QUIT:x"}, 0},
      {{"routix", "*runlyt*", "/p/"}, -1},
      {{"routix", "*RUNCR*", "/p/"}, -1},
  };
  tst_expectcalls(rtp_checkcall, "routix", "*runcr*", cases);
}

TEST(RoutixNesting, OnlyTheSettingsDialogAndOneLevelOfViewIds) {
  const std::vector<TstNesting> cases = {
      {5000, 3, 0},  // the grid dialog at any depth
      {106, 1, 0},   // one level deep
      {106, 2, 1},  {1, 2, 1},    {200, 1, 1},
      {9044, 1, 1}, {9044, 0, 0},  // no paste: refused inside a command, unhandled outside
      {904, 1, 1},  {904, 0, 0},
  };
  tst_expectnesting(rtp_refused, cases);
}

TEST(RoutixTable, HoldsEveryIdOfTheProgramAscending) {
  std::set<int> want = {0,    750,  800,  801,  802,  803,  900,  901,  902,  903,  904,
                        905,  906,  907,  908,  9000, 9001, 9002, 9003, 9004, 9005, 9006,
                        9007, 9008, 9009, 9010, 9013, 9014, 9020, 9021, 9036, 9038, 9039,
                        9045, 9046, 9048, 9049, 9050, 9051, 9052, 9053, 9054};
  const std::vector<std::pair<int, int>> ranges = {{1, 9},     {100, 115}, {200, 214},
                                                   {300, 305}, {400, 402}, {500, 515},
                                                   {600, 611}, {700, 714}, {5000, 5013}};
  tst_idranges(&want, ranges);
  int ascending = 0;
  EXPECT_EQ(tst_tableids(rtp_cmdtable(), &ascending), want);
  EXPECT_EQ(ascending, 1);
}

TEST_F(Shell, IdsWithoutHandlerAnswerNotImplemented) {
  for (int id : {516, 804, 9011, 9012, 9044, 10, 116, 10000}) {
    vis_clrmsg();
    EXPECT_EQ(rtp_dispatch(id, 1), -1) << id;
    EXPECT_EQ(rtp_looppass(id), 0) << id;
    EXPECT_EQ(msg(), "Nicht implementiert!") << id;
  }
  // Wired: the pull-down ids only change the side menu.
  EXPECT_EQ(rtp_dispatch(3, 0), 0);
  EXPECT_EQ(rtp_shell().sidemenu, 3);
}

TEST_F(Shell, EndCommandRefusedForProgramsAndAsksForAModifiedElement) {
  led_st().elemname = "board";
  led_st().file = "board.ddb";
  EXPECT_EQ(rtp_dispatch(900, 1), -1);
  EXPECT_EQ(rtp_dispatch(9036, 1), -1);
  EXPECT_TRUE(g_boxes.empty());
  struct Case {
    int answer, result;
  } cases[] = {{VIS_ANS_NO, 1}, {VIS_ANS_CANCEL, 0}};
  for (const Case &c : cases) {
    led_st().modified = 1;
    g_boxes.clear();
    g_answers = {c.answer};
    EXPECT_EQ(rtp_dispatch(900, 0), c.result) << c.answer;
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("'board' nicht gesichert! Speichern nach 'board.ddb' (J/N/A) ?"),
              std::string::npos)
        << g_boxes[0];
  }
  // Out of memory: no question.
  g_boxes.clear();
  vis_outofmem = 1;
  EXPECT_EQ(rtp_dispatch(9036, 0), 1);
  EXPECT_TRUE(g_boxes.empty());
  // And every other command is passed over by the loop.
  rtp_shell().lastid = -1;
  EXPECT_EQ(rtp_looppass(904), 0);
  EXPECT_EQ(rtp_shell().lastid, -1);
}

TEST_F(Shell, ReadOnlySaveIsRefusedAsFailure) {
  led_st().elemname = "board";
  led_st().readonly = 1;
  EXPECT_EQ(rtp_saveelem(), -1);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_NE(g_boxes[0].find("'board' ist nur zum Lesen geoeffnet!"), std::string::npos);
  // The end command takes the refusal as a failed save and stays.
  led_st().modified = 1;
  g_answers = {VIS_ANS_YES};
  EXPECT_EQ(rtp_endcmd(0), 0);
}

TEST_F(Shell, UndoAndRedoMessageForms) {
  const int d = ldm_tab.depth;
  LedUndoStep &u = led_st().undo;
  // At the top level nothing is left to redo; undo names the step and the next one.
  ASSERT_EQ(ldm_tab.current, d);
  EXPECT_EQ(rtp_redocmd(), 0);
  EXPECT_EQ(msg(), "Keine weiteren Redo-Aktionen verfuegbar!");
  u.names[size_t(d)] = "Bahn";
  u.names[size_t(d - 1)] = "Via";
  EXPECT_EQ(rtp_undocmd(), 0);
  EXPECT_EQ(ldm_tab.current, d - 1);
  EXPECT_EQ(msg(), "Undo Bahn ausgefuehrt (" + std::to_string(d - 1) + "/" + std::to_string(d) +
                       "). Naechstes Undo: Via");
  EXPECT_EQ(rtp_paramchanged(), 1);
  EXPECT_EQ(rtp_redocmd(), 0);
  EXPECT_EQ(msg(), "Redo Bahn ausgefuehrt (" + std::to_string(d) + "/" + std::to_string(d) + ").");
  u.names[size_t(d)].clear();
  EXPECT_EQ(rtp_undocmd(), 0);
  EXPECT_EQ(msg(), "Undo ausgefuehrt (" + std::to_string(d - 1) + "/" + std::to_string(d) +
                       "). Naechstes Undo: Via");
  // The popup's "&Redo" steps forward once; "%&Ende" ends it.
  ASSERT_EQ(rtp_menubar(), 0);
  ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, 1, 0, LEFT), 0);
  ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, 2, 0, LEFT), 0);
  EXPECT_EQ(rtp_dispatch(0, 0), 0);
  EXPECT_EQ(ldm_tab.current, d);
  // Without an element all three are refused.
  led_st().elemclass = -1;
  vis_clrmsg();
  rtp_undocmd();
  EXPECT_NE(msg(), "");
  EXPECT_EQ(ldm_tab.current, d);
}

// The start values of the program and of the router, set over values a run left behind.
TEST_F(Shell, StartValuesAndRouterDefaults) {
  constexpr double mm = 37.795275590551185;
  LedState &st = led_st();
  RtpShell &sh = rtp_shell();
  st.gridx = st.bgridy = 7, st.gridmode = 1, vis_snap.off = 1, st.anglefree = 1;
  st.widthlimit = 1, st.pickaperture = 1, *ldm_drcdistance(1) = 1;
  sh.library = "lib.ddb", sh.nextmod[2] = "x", sh.repeat = sh.colorchanged = 1;
  st.colortablemode = st.airlinecolor = st.autosave = 1;
  *led_intparref(16) = 0;
  rte_lp().stdwidth = 99, rte_lp().pinentry = 0;
  rte_batch()[3].type = 2;
  ASSERT_EQ(rtp_defaults(), 0);
  rtp_routerdefaults();
  EXPECT_EQ(st.gridx, 48);
  EXPECT_EQ(st.gridy, 48);
  EXPECT_EQ(st.bgridx, 48);
  EXPECT_EQ(st.bgridy, 48);
  EXPECT_EQ(st.gridmode, 0);
  EXPECT_EQ(vis_snap.off, 0);
  EXPECT_EQ(st.anglefree, 0);
  EXPECT_DOUBLE_EQ(st.widthlimit, 1.5 * mm);
  EXPECT_DOUBLE_EQ(st.pickaperture, 3 * mm);
  for (int i = 0; i < 3; i++) EXPECT_DOUBLE_EQ(*ldm_drcdistance(i), 0.3 * mm) << i;
  EXPECT_EQ(sh.library, "");
  EXPECT_EQ(sh.nextmod[2], "");
  EXPECT_EQ(sh.repeat + sh.colorchanged, 0);
  EXPECT_EQ(st.colortablemode + st.airlinecolor + st.autosave, 0);
  EXPECT_EQ(*led_intparref(16), 50) << "the layout settings of the parameter set";
  // Router: two layers of alternating directions and the parameter start values.
  const RteLayoutParams &p = rte_lp();
  EXPECT_EQ(p.layers.dir[0], 1);
  EXPECT_EQ(p.layers.dir[1], 2);
  EXPECT_EQ(p.gridcode, 1);
  EXPECT_EQ(p.gridvalue, 24);
  EXPECT_EQ(p.stdwidth, 12);
  EXPECT_EQ(p.stdclear, 11);
  EXPECT_EQ(p.pinviadist, 0);
  EXPECT_EQ(p.maxsupplen, 192);
  EXPECT_EQ(p.maxfanout, 96);
  EXPECT_EQ(p.borderdist, 40);
  EXPECT_EQ(p.viagrid, 0);
  EXPECT_EQ(p.maxvias, 20);
  EXPECT_EQ(p.ongrid + p.pincorner + p.gridmode, 0);
  EXPECT_EQ(p.halfgrid, 1);
  EXPECT_EQ(p.pinentry, 3);
  for (const RteBatchStep &b : rte_batch()) EXPECT_EQ(b.type, -1);
  EXPECT_EQ(rtp_paramchanged(), 0);
}

// The signal layer choice of popup 106 (one layer line of the setup, "Andere Signal&lage",
// "%&Abbruch") and the preferred layer command 107 that loads the layer's colour table.
TEST_F(Shell, SignalLayerChoiceAndPreferredLayerColours) {
  const std::string lyt = vistest::tmpdir() + "/lyt.dat";
  setenv("VUX_LYTLIB", lyt.c_str(), 1);
  utl_pathreset();
  const LdmSetup setup = ldm_setup;
  ldm_setup.nsig = 1;
  ldm_setup.sig[0].code = 3;
  ASSERT_EQ(rtp_menubar(), 0);
  struct Case {
    int entry;
    std::vector<const char *> answers;
    int result, layer;
  } cases[] = {
      {0, {}, 0, 3},                 // the layer line
      {1, {"0", "101", "7"}, 0, 6},  // outside 1..100 asks again
      {1, {"100"}, 0, 99},           // the last layer
      {1, {""}, -1, -1},             // an empty answer cancels
      {2, {}, -1, -1},               // "%&Abbruch"
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.entry);
    vis_clriactqueue();
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, c.entry, 0, LEFT), 0);
    for (const char *a : c.answers) ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, a, 0, 0, 0), 0);
    int layer = -1;
    EXPECT_EQ(rtp_asksiglayer(&layer), c.result);
    EXPECT_EQ(layer, c.layer);
    EXPECT_EQ(vis_iactcount(), 0);
  }
  // 107: a layer without a colour table of its own changes nothing and says nothing; with one,
  // the table is loaded and named.
  led_setlaycolor(5, 2);
  ASSERT_EQ(led_savecoltab("standard", "", "", 0), 0);
  led_setlaycolor(5, 11);
  ASSERT_EQ(led_savecoltab("layer_s4", "", "", 0), 0);
  led_setlaycolor(5, 2);
  vis_clrmsg();
  ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, 1, 0, LEFT), 0);
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "9", 0, 0, 0), 0);
  EXPECT_EQ(rtp_dispatch(107, 0), 0);
  EXPECT_EQ(msg(), "");
  EXPECT_EQ(led_getlaycolor(5), 2);
  ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, 0, 0, LEFT), 0);
  EXPECT_EQ(rtp_dispatch(107, 0), 0);
  EXPECT_EQ(msg(), "Farbpalette 'layer_s4' geladen.");
  EXPECT_EQ(led_getlaycolor(5), 11);
  ldm_setup = setup;
  unsetenv("VUX_LYTLIB");
  utl_pathreset();
}

// ---- Menus ---------------------------------------------------------------------------------

std::string condword(unsigned mask) {
  const unsigned *b = rtp_shell().classbits;
  if (mask == VIS_ALWAYSBIT) return "always";
  if (mask == 0x7fffffffu) return "element";
  if (mask == b[0]) return "layout";
  if (mask == (b[0] | b[1])) return "layout,part";
  return "mask" + std::to_string(mask);
}

std::vector<std::string> listing() { return tst_menulisting(condword); }

TEST_F(Shell, MenusEqualTheListingAndEnableByClass) {
  ASSERT_EQ(rtp_menubar(), 0);
  std::string text;
  for (const std::string &l : listing()) text += l + "\n";
  tst_expectgoldentext("apps/routix/tests/golden/routix_menus.txt", text);
  // Every entry's enabling for no element, a layout and a part, from its condition word.
  struct State {
    int cls;
    const char *name;
  } states[] = {{-1, ""}, {100, "layout"}, {101, "part"}};
  for (const State &s : states) {
    rtp_menuclass(s.cls);
    for (const auto &m : vis_menus.menus)
      for (const auto &e : m->entries) {
        std::string w = condword(e->mask);
        bool want = w == "always" || (s.cls >= 0 && w == "element") ||
                    (s.cls >= 0 &&
                     ("," + w + ",").find("," + std::string(s.name) + ",") != std::string::npos);
        EXPECT_EQ(vis_entryenabled(e.get()) != 0, want)
            << "class " << s.cls << " menu " << m->number << " entry " << e->number;
      }
  }
}

}  // namespace
