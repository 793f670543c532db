// The shell of cam in process: the call check, the nesting rule of the dispatcher as a table,
// the command table against the ids the program knows, ids without a handler, the end command
// with and without an element, the out-of-memory state, the repeat request, the error count of
// the post-command update, the small commands of the miscellaneous menu, and the menus: their
// listing (tests/golden/cam_menus.txt) and the enabling of every entry for no element, a layout
// and a part.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cmp_shell.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_state.h"
#include "led_undo.h"
#include "lyv_board.h"
#include "plq_window.h"
#include "tst_files.h"
#include "tst_shell.h"
#include "tst_shellfx.h"
#include "ule.h"
#include "uli.h"
#include "vis_entry.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_testenv.h"

namespace {

constexpr int LEFT = 0x10;  // button state of a queued menu pick

std::vector<int> &g_answers = tst_boxanswers;
std::vector<std::string> &g_boxes = tst_boxtexts;

using Shell = TstShellTest<8, cmp_undocommit, cmp_registerhost>;

TEST(CamCall, TokensAndArgumentCounts) {
  const std::vector<TstCall> cases = {
      {{"cam", "*runcam*", "/p/", "a.ddb"}, 0},
      {{"cam", "*runcam*", "/p/", "a.ddb", "b", "OPK_QUIT:x"}, 0},
      {{"cam", "*runlyt*", "/p/"}, -1},
      {{"cam", "*runcr*", "/p/"}, -1},
  };
  tst_expectcalls(cmp_checkcall, "cam", "*runcam*", cases);
}

TEST(CamNesting, OnlyTheGridDialogAndOneLevelOfDisplayIds) {
  const std::vector<TstNesting> cases = {
      {5000, 2, 0},  // the grid dialog at any depth
      {103, 1, 0},   // one level deep
      {103, 2, 1},  {303, 1, 1}, {600, 1, 1}, {9036, 1, 1}, {303, 0, 0},
  };
  tst_expectnesting(cmp_refused, cases);
}

TEST(CamTable, HoldsEveryIdOfTheProgramAscending) {
  std::set<int> want = {600,  601,  602,  603,  604,  605,  606,  607,  608,  609,
                        610,  5000, 5001, 5002, 5003, 5004, 5012, 5013, 9000, 9001,
                        9002, 9003, 9004, 9005, 9006, 9007, 9008, 9009, 9010, 9012,
                        9013, 9014, 9020, 9021, 9024, 9036, 9038, 9039, 9042, 9043,
                        9044, 9045, 9046, 9048, 9049, 9050, 9051, 9052, 9053, 9054};
  const std::vector<std::pair<int, int>> ranges = {{0, 6},     {100, 114}, {200, 214},
                                                   {300, 312}, {400, 406}, {500, 513}};
  tst_idranges(&want, ranges);
  int ascending = 0;
  EXPECT_EQ(tst_tableids(cmp_cmdtable(), &ascending), want);
  EXPECT_EQ(ascending, 1);
}

TEST_F(Shell, IdsWithoutHandlerAnswerNotImplemented) {
  // For good: the output entries, undo, redo, cam itself, the assignment switch, the clipboard;
  // and ids the table does not know.
  for (int id : {205, 206,  207,  208,  209,  210,  212,  213,  302, 312, 403, 404,  405,
                 406, 9003, 9004, 9013, 9024, 9042, 9043, 9044, 7,   115, 611, 9011, 10000}) {
    vis_clrmsg();
    EXPECT_EQ(cmp_dispatch(id, 1), 255) << id;
    EXPECT_EQ(msg(), "") << id;  // a program gets the result, nothing is shown
    EXPECT_EQ(cmp_looppass(id), 0) << id;
    EXPECT_EQ(msg(), "Nicht implementiert!") << id;
  }
  // Wired: the main menu ids and 9000, 9001 do nothing visible.
  for (int id : {0, 6, 9000, 9001}) EXPECT_EQ(cmp_dispatch(id, 0), 0) << id;
}

TEST_F(Shell, EndCommandAsksOnlyWithAnElementAndIsNotServedForPrograms) {
  // From a program: 255, no question, the program goes on.
  led_st().elemclass = 100;
  EXPECT_EQ(cmp_dispatch(600, 1), 255);
  EXPECT_EQ(cmp_dispatch(9036, 1), 255);
  EXPECT_TRUE(g_boxes.empty());
  struct Case {
    int elemclass, answer, result;
    size_t boxes;
  } cases[] = {
      {-1, VIS_ANS_CANCEL, 1, 0},  // no element: ends without a question
      {100, VIS_ANS_OK, 1, 1},
      {100, VIS_ANS_CANCEL, 0, 1},
      {101, VIS_ANS_OK, 1, 1},
  };
  for (const Case &c : cases) {
    led_st().elemclass = c.elemclass;
    led_st().modified = 1;  // never a save question
    g_boxes.clear();
    g_answers = {c.answer};
    EXPECT_EQ(cmp_dispatch(600, 0), c.result) << c.elemclass << " " << c.answer;
    ASSERT_EQ(g_boxes.size(), c.boxes);
    if (c.boxes) {
      EXPECT_NE(g_boxes[0].find("Programm beenden ?"), std::string::npos);
    }
  }
  led_st().elemclass = -1;
}

TEST_F(Shell, OutOfMemoryTakesOnlyTheEndCommandsWithoutAQuestion) {
  led_st().elemclass = 100;
  vis_outofmem = 1;
  cmp_shell().lastid = -1;
  for (int id : {100, 603, 608, 9005}) {
    EXPECT_EQ(cmp_looppass(id), 0) << id;
    EXPECT_EQ(cmp_shell().lastid, -1) << id;  // passed over
  }
  EXPECT_EQ(cmp_looppass(600), 1);
  EXPECT_EQ(cmp_looppass(9036), 1);
  EXPECT_TRUE(g_boxes.empty());
  led_st().elemclass = -1;
}

// The window manager's close request while cam waits at its menu: cam's idle hook marks it and
// the next pass of the loop takes the end command instead of the one it read.
TEST_F(Shell, CloseRequestThroughTheIdleHook) {
  led_st().elemclass = -1;  // no element: the end command asks nothing
  plq_synthclose();
  vis_pumpmessages();
  EXPECT_EQ(cmp_idlehook(), 0);
  EXPECT_EQ(led_st().closemark, 1);
  EXPECT_EQ(cmp_looppass(603), 1);
  EXPECT_EQ(cmp_shell().lastid, 9036);
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(Shell, CloseRequestBecomesTheEndCommand) {
  led_st().closemark = 1;
  EXPECT_EQ(cmp_looppass(100), 1);  // no element: ends without a question
  EXPECT_EQ(led_st().closemark, 0);
  EXPECT_EQ(cmp_shell().lastid, 9036);
}

TEST_F(Shell, RepeatRequestIsParameter34AndClearedByTheNextPass) {
  const UleIntPar *par = nullptr;
  for (int i = 0; i < ule_host.nintpars; i++)
    if (ule_host.intpars[i].number == 34) par = &ule_host.intpars[i];
  ASSERT_NE(par, nullptr);
  par->set(1);
  EXPECT_EQ(cmp_shell().repeat, 1);
  EXPECT_EQ(par->get(), 1);
  EXPECT_EQ(cmp_looppass(9000), 0);
  EXPECT_EQ(cmp_shell().repeat, 0);
  EXPECT_EQ(cmp_shell().lastid, 9000);
}

// After the command the loop runs the program of the first queued key when that key runs
// something (a hot key, a bound key), then empties the queue.
std::vector<int> g_keyprogs;
int recordkeyprog(int kind, int code, const char *) {
  if (kind == 1) g_keyprogs.push_back(code);
  return 0;
}

TEST_F(Shell, OnlyTheFirstQueuedKeyRunsItsProgram) {
  struct Case {
    std::vector<int> keys;  // 0: a text interaction
    std::vector<int> run;
  } cases[] = {
      {{'a', 'q'}, {'a'}},  // the second key stays unrun
      {{1, 'a'}, {}},       // control key 1 runs nothing
      {{0, 'a'}, {}},       // a text first
      {{'Z'}, {'Z'}},
  };
  auto saved = led_shellops().runulprog;
  led_shellops().runulprog = recordkeyprog;
  for (const Case &c : cases) {
    g_keyprogs.clear();
    vis_clriactqueue();
    for (int k : c.keys) {
      if (k == 0)
        ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "x", 0, 0, 0), 0);
      else
        ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 0, 0, nullptr, 1, k, 128), 0);
    }
    EXPECT_EQ(cmp_looppass(9000), 0);
    EXPECT_EQ(g_keyprogs, c.run);
    EXPECT_EQ(vis_iactcount(), 0);
  }
  led_shellops().runulprog = saved;
}

TEST_F(Shell, ErrorCountCountsTheTreesCarryingNoNet) {
  // The connectivity's tree-to-net table: -1 no net (several met), -2 none known, else a net.
  struct Case {
    std::vector<int> map;
    int count;
  } cases[] = {{{}, 0}, {{0, 1, -2}, 0}, {{-1, 3, -1, -2, -1}, 3}};
  int *saved = ldm_net.treemap;
  int savedn = ldm_net.ntrees;
  for (Case &c : cases) {
    ldm_net.treemap = c.map.data();
    ldm_net.ntrees = int(c.map.size());
    EXPECT_EQ(cmp_errcount(), c.count);
  }
  ldm_net.treemap = saved;
  ldm_net.ntrees = savedn;
}

TEST_F(Shell, ErrorCountInTheInfoPanelRedrawsWhenItChanges) {
  ASSERT_EQ(cmp_menubar(), 0);
  led_st().elemclass = 100;
  std::vector<int> map = {-1, 2, -1};
  int *saved = ldm_net.treemap;
  int savedn = ldm_net.ntrees;
  ldm_net.treemap = map.data();
  ldm_net.ntrees = 3;
  struct Step {
    int errlayer;       // colour of special layer -10
    int shorts;         // entries -1 of the map
    int redraw;         // a redraw follows
    const char *line0;  // info panel line 0
  } steps[] = {
      {7, 2, 0, "Fehler : 2"},  // the first count after a load: no redraw
      {7, 2, 0, "Fehler : 2"},  // unchanged
      {7, 3, 1, "Fehler : 3"},  // changed with the marker layer visible
      {0, 0, 0, "Fehler : 0"},  // changed with it hidden
  };
  cmp_shell().errcount = -1;
  for (const Step &st : steps) {
    led_setlaycolor(-10, st.errlayer);
    map[1] = st.shorts == 3 ? -1 : 2;
    if (st.shorts == 0) map = {0, 2, 1};
    ldm_net.treemap = map.data();
    EXPECT_EQ(cmp_showerrors(), st.redraw) << st.line0;
    EXPECT_EQ(std::string(vis_getmenutext(51, 0)), st.line0);
    EXPECT_EQ(std::string(vis_getmenutext(51, 1)), "");
  }
  ldm_net.treemap = saved;
  ldm_net.ntrees = savedn;
  led_st().elemclass = -1;
}

TEST_F(Shell, MiscellaneousCommands) {
  ASSERT_EQ(cmp_menubar(), 0);
  // 608: the marker flags of every placed item cleared, the message shown.
  EXPECT_EQ(cmp_dispatch(608, 0), 0);
  EXPECT_EQ(msg(), "Alle Fehlermarkierungen wurden geloescht.");
  // 607: popup 'p' ("&mm", "&Inch", "%&Abbruch"): inch, then mm, then a cancel keeps mm.
  struct Case {
    int entry, unit;
  } cases[] = {{1, 1}, {0, 0}, {2, 0}};
  for (const Case &c : cases) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, c.entry, 0, LEFT), 0);
    EXPECT_EQ(cmp_dispatch(607, 0), 0);
    EXPECT_EQ(cmp_shell().coordunit, c.unit) << c.entry;
    EXPECT_EQ(led_st().unit, c.unit) << c.entry;
  }
  // 9038: cam's help contents (no page exists here: the window library names the one it
  // could not open).
  vis_clrmsg();
  EXPECT_EQ(cmp_dispatch(9038, 0), 0);
  EXPECT_NE(msg().find("hlkcam"), std::string::npos) << msg();
  // 9005 without an element: nothing loaded afterwards, the message line cleared.
  EXPECT_EQ(cmp_dispatch(9005, 0), 0);
  EXPECT_EQ(led_st().elemclass, -1);
  // 5012: the pending name nothing sets clears the current colour table name.
  led_st().colstatus = "standard";
  EXPECT_EQ(cmp_dispatch(5012, 0), 0);
  EXPECT_EQ(led_st().colstatus, "");
  // The file type choice of 604: popup 's', "%&Farben" is class 501, the cancel entry -1.
  struct Type {
    int entry, cls;
  } types[] = {{0, 100}, {3, 103}, {4, 200}, {5, 501}, {6, -1}};
  for (const Type &t : types) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, t.entry, 0, LEFT), 0);
    EXPECT_EQ(cmp_filetype(), t.cls) << t.entry;
  }
}

TEST_F(Shell, ModuleSwitchAndMainShellMissingKeepCam) {
  led_st().file = "board.ddb";
  cmp_shell().nextmod[0] = "other.ddb";
  vis_clrmsg();
  EXPECT_EQ(cmp_modswitch(9010), -1);
  EXPECT_EQ(cmp_shell().lastmodule, 9010);
  EXPECT_EQ(msg(), "Aufruf des Programmmoduls fehlgeschlagen!");
  EXPECT_EQ(cmp_shell().nextmod[0], "");  // the strings serve one attempt
  // The main shell is missing as well: cam stays with the message.
  vis_clrmsg();
  EXPECT_EQ(cmp_mainmenu(), -1);
  EXPECT_EQ(msg(), "Aufruf des Programmmoduls fehlgeschlagen!");
  // cam itself and the assignment switch start nothing.
  EXPECT_EQ(cmp_modswitch(9013), -1);
  EXPECT_EQ(cmp_modswitch(9024), -1);
}

TEST_F(Shell, DisplayPopupRunsTheDisplayCommandOneLevelDeeper) {
  ASSERT_EQ(cmp_menubar(), 0);
  // Entry 0 redraws (100), "%Keine &Aenderung" (15) and a cancel do nothing; an entry of an
  // unwired display command answers "Nicht implementiert!".
  struct Case {
    int entry;
    const char *msg;
  } cases[] = {{0, ""}, {15, ""}, {4, "Nicht implementiert!"}};
  for (const Case &c : cases) {
    vis_clrmsg();
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, c.entry, 0, LEFT), 0);
    EXPECT_EQ(cmp_subdispatch(), 0);
    EXPECT_EQ(msg(), c.msg) << c.entry;
    EXPECT_EQ(led_st().cmdlevel, 0);
    EXPECT_EQ(led_st().cmdid, -1);
  }
}

// cmp_menuchoice over cam's popup 'f': a pick with the middle button runs the display popup
// 'c' when allowed (its pick "%Keine &Aenderung" queued next) and asks again, else it is the
// answer; the abort answers 9000.
TEST_F(Shell, MenuChoiceWithTheDisplayPopup) {
  ASSERT_EQ(cmp_menubar(), 0);
  constexpr int MIDDLE = 0x40;
  auto menupick = [](int entry, int state) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, state), 0);
  };
  menupick(1, MIDDLE);
  menupick(15, LEFT);
  menupick(3, LEFT);
  EXPECT_EQ(cmp_menuchoice('f', 0, 1), 3);
  EXPECT_EQ(vis_iactcount(), 0);
  EXPECT_EQ(led_st().cmdlevel, 0);
  menupick(1, MIDDLE);
  EXPECT_EQ(cmp_menuchoice('f', 0, 0), 1);
  vis_abortcount = 1;
  EXPECT_EQ(cmp_menuchoice('f', 0, 1), 9000);
  vis_abortcount = 0;
  EXPECT_EQ(vis_iactcount(), 0);
}

// The User Language load hook refuses a class outside 100..103 with -2 and a load while a
// command runs with -1, before the file is looked at; a missing file is -1 too.
TEST_F(Shell, ProgramLoadRefusals) {
  LedState &st = led_st();
  const int cls = st.elemclass;
  const struct {
    const char *file;
    int cls, level, want;
  } cases[] = {
      {"x.ddb", 104, 0, -2}, {"x.ddb", 99, 0, -2},  {"x.ddb", 200, 1, -2},
      {"x.ddb", 100, 1, -1}, {"x.ddb", 101, 2, -1}, {"/nonexistent/x.ddb", 100, 0, -1},
  };
  for (const auto &c : cases) {
    st.cmdlevel = c.level;
    EXPECT_EQ(cmp_ulloadelem(c.file, c.cls, "board"), c.want) << c.cls << " " << c.level;
    EXPECT_EQ(st.cmdlevel, c.level);
    EXPECT_EQ(st.elemclass, cls);
  }
  st.cmdlevel = 0;
}

// The undo commit of the host table (which vux_callmenu runs for 9047 and the runtime after a
// program's first change) opens the new level without filing a step name.
TEST_F(Shell, UndoCommitWithoutStepNames) {
  ASSERT_EQ(ule_host.undocommit, cmp_undocommit);
  LedUndoStep &u = led_st().undo;
  ASSERT_GT(u.names.size(), 2u);
  for (size_t i = 0; i < u.names.size(); i++) u.names[i] = "Schritt " + std::to_string(i);
  const std::vector<std::string> names = u.names;
  u.pending = "Verschieben";
  u.nameschanged = 1;
  ldm_tab.newlevel = 1;
  ule_host.undocommit();
  EXPECT_EQ(ldm_tab.newlevel, 0);
  EXPECT_EQ(u.names, names);
  EXPECT_EQ(u.pending, "Verschieben");
}

// Mouse interactions queued by a program in metres reach the input in internal units.
TEST_F(Shell, QueuedMouseInMetres) {
  ASSERT_NE(ule_host.metrestounits, nullptr);
  double x = 0, y = 0;
  ule_host.metrestounits(0.001, -0.0254, &x, &y);
  EXPECT_NEAR(x, 37.795275590551185, 1e-9);
  EXPECT_NEAR(y, -960, 1e-9);
}

// ---- Menus ---------------------------------------------------------------------------------

std::string condword(unsigned mask) {
  if (mask == VIS_ALWAYSBIT) return "always";
  if (mask == 0x7fffffffu) return "element";
  return "mask" + std::to_string(mask);
}

std::vector<std::string> listing() { return tst_menulisting(condword); }

TEST_F(Shell, MenusEqualTheListingAndEnableByClass) {
  ASSERT_EQ(cmp_menubar(), 0);
  std::string text;
  for (const std::string &l : listing()) text += l + "\n";
  tst_expectgoldentext("apps/cam/tests/golden/cam_menus.txt", text);
  struct State {
    int cls;
  } states[] = {{-1}, {100}, {101}};
  for (const State &s : states) {
    cmp_menuclass(s.cls);
    for (const auto &m : vis_menus.menus)
      for (const auto &e : m->entries) {
        std::string w = condword(e->mask);
        bool want = w == "always" || (s.cls >= 0 && w == "element");
        EXPECT_EQ(vis_entryenabled(e.get()) != 0, want)
            << "class " << s.cls << " menu " << m->number << " entry " << e->number;
      }
  }
  // The info panel: the version line and the second line.
  EXPECT_EQ(std::string(vis_getmenutext(51, 1)), "Fertigungsdaten");
}

// The reset of the menu programs: an entry a program added goes again, cam's menus as built.
TEST_F(Shell, MenuProgramResetRebuildsCamsMenus) {
  ASSERT_EQ(cmp_menubar(), 0);
  const std::vector<std::string> built = listing();
  vis_menudefbegin(1);
  vis_defmenu(1, -1);
  vis_menuadd(20, "Extra", ~0u);
  ASSERT_EQ(vis_endmainmenu(), 0);
  ASSERT_NE(listing(), built);
  ASSERT_GE(uli_bindset(10000, -1, "p", 1, 20), 0);
  ASSERT_NE(ule_host.rebuildmenus, nullptr);
  uli_bindclear();
  ule_host.rebuildmenus();
  EXPECT_EQ(listing(), built);
  EXPECT_EQ(uli_bindcount(), 0);
}

}  // namespace
