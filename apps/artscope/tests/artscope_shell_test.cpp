// The shell of artscope in process: the call check, the nesting rule of the dispatcher as a
// table and at work from a program's menu calls, the command table against the ids the program
// knows, ids without a handler, the end command with and without data, the out-of-memory state,
// the close and repeat requests, the display popup, the module switch and the main shell with
// their programs missing, the class popup, and the menus: their listing
// (tests/golden/artscope_menus.txt) and the greying of the data entries.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "artscope_fx.h"
#include "cvw_model.h"
#include "cvw_shell.h"
#include "ldm_table.h"
#include "led_state.h"
#include "led_undo.h"
#include "lyv_board.h"
#include "plq_window.h"
#include "rtp_callout.h"
#include "tst_files.h"
#include "tst_shell.h"
#include "ule.h"
#include "uli.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_testenv.h"

namespace {

using artfx::g_answers;
using artfx::g_boxes;
using artfx::LEFT;
using artfx::setdata;
using Shell = artfx::ArtTest;

TEST(ArtscopeCall, TokensAndArgumentCounts) {
  const std::vector<TstCall> cases = {
      {{"artscope", "*rungb*", "/p/", "a.gbr"}, 0},
      {{"artscope", "*rungb*", "/p/", "a.gbr", "GERBER"}, 0},
      {{"artscope", "*rungb*", "/p/", "a.gbr", "prog", "OPK_QUIT"}, 0},
      {{"artscope", "*RUNGB*", "/p/"}, -1},
      {{"artscope", "*runcam*", "/p/"}, -1},
  };
  tst_expectcalls(cvw_checkcall, "artscope", "*rungb*", cases);
}

TEST(ArtscopeNesting, TheViewDialogAtAnyDepthAndDisplayIdsOneLevelDeep) {
  const std::vector<TstNesting> cases = {
      {5000, 7, 0},  // the view dialog at any depth
      {100, 1, 0},   // one level deep
      {100, 2, 1},  {200, 1, 1}, {400, 1, 1}, {9036, 1, 1}, {200, 0, 0},
  };
  tst_expectnesting(cvw_refused, cases);
}

TEST(ArtscopeTable, HoldsEveryIdOfTheProgramAscending) {
  std::set<int> want = {400,  401,  402,  403,  404,  405,  5000, 5001, 5012, 5013, 9000,
                        9001, 9002, 9005, 9006, 9007, 9008, 9009, 9010, 9012, 9013, 9020,
                        9021, 9036, 9038, 9039, 9048, 9049, 9050, 9051, 9052, 9053, 9054};
  const std::vector<std::pair<int, int>> ranges = {{0, 3}, {100, 111}, {200, 211}, {300, 314}};
  tst_idranges(&want, ranges);
  int ascending = 0;
  EXPECT_EQ(tst_tableids(cvw_cmdtable(), &ascending), want);
  EXPECT_EQ(ascending, 1);
}

// After start every id of the table has its handler: the ids left without one are those the
// table does not hold, which answer "Nicht implementiert!" (below).
TEST_F(Shell, EveryIdOfTheTableIsWiredAtStart) {
  std::vector<int> unwired;
  for (const CvwCmd &c : cvw_cmdtable())
    if (!c.fn) unwired.push_back(c.id);
  EXPECT_EQ(unwired, std::vector<int>{});
  for (int id : {9014, 9041}) EXPECT_EQ(cvw_cmdfind(id), nullptr) << id;
}

TEST_F(Shell, IdsWithoutHandlerAnswerNotImplemented) {
  // Artscope itself, the clipboard and ids the table does not know.
  for (int id : {9014, 9041, 9003, 9024, 4, 112, 212, 315, 406, 5002, 10000}) {
    vis_clrmsg();
    EXPECT_EQ(cvw_dispatch(id, 1), 255) << id;
    EXPECT_EQ(msg(), "") << id;  // a program gets the result, nothing is shown
    EXPECT_EQ(cvw_looppass(id), 0) << id;
    EXPECT_EQ(msg(), "Nicht implementiert!") << id;
  }
  // Wired: the main menu ids set the side menu; 9000, 9001 do nothing visible.
  for (int n = 0; n <= 3; n++) {
    EXPECT_EQ(cvw_dispatch(n, 0), 0) << n;
    EXPECT_EQ(cvw_shell().sidemenu, n + 1);
  }
  for (int id : {9000, 9001}) EXPECT_EQ(cvw_dispatch(id, 0), 0) << id;
}

// A handler that calls menu commands the way a program does while it runs (depth 1), and one
// level deeper (depth 2).
std::vector<int> g_nested;
int nestingprobe(int, int, int) {
  g_nested.push_back(cvw_dispatch(5000, 1));
  g_nested.push_back(cvw_dispatch(9000, 1));
  g_nested.push_back(cvw_dispatch(200, 1));
  g_nested.push_back(cvw_dispatch(100, 1));
  return 0;
}
int deeperprobe(int, int, int) {
  g_nested.push_back(cvw_dispatch(5000, 1));
  g_nested.push_back(cvw_dispatch(101, 1));
  return 0;
}

// The message after a failed program run, by the interpreter's error code: the name in the
// text, the line for all but the load errors 2 to 4, the file of a failed file operation, the
// lack of memory, nothing for 0.
TEST_F(Shell, ProgramErrorMessages) {
  struct Case {
    UliErr err;  // code, line, file
    const char *want;
  } cases[] = {
      {{0, 3, ""}, ""},
      {{2, 3, ""}, "UL(   0): Programm 'prog' ist bereits geladen!"},
      {{3, 3, ""}, "UL(   0): Programm 'prog' nicht gefunden!"},
      {{5, 3, ""}, "UL(   3): Programm 'prog' inkompatibel zur Umgebung!"},
      {{8, 12, ""}, "UL(  12): Programm 'prog': Division durch Null!"},
      {{10, 7, ""}, "UL(   7): 'prog': System-Funktion in dieser Umgebung nicht verfuegbar!"},
      {{17, 5, ""}, "UL(   5): Programm 'prog': Datei-Zugriffs-Fehler!"},
      {{18, 5, "x.txt"}, "UL(   5): Programm 'prog': Datei-Lese-Fehler ('x.txt')!"},
      {{-1, 5, ""}, "Zu wenig Speicherplatz!"},
      {{-2, 9, ""}, "UL(   9): Programm 'prog': User Language interner Fehler!"},
      {{99, 9, ""}, "UL(   9): Programm 'prog': Allgemeiner User Language Fehler!"},
  };
  ASSERT_NE(rtp_program().errmsg, nullptr);
  for (const Case &c : cases) {
    vis_clrmsg();
    vis_outofmem = 0;
    uli_err = c.err;
    rtp_program().errmsg("prog");
    EXPECT_EQ(msg(), c.want) << c.err.code;
  }
  uli_err = UliErr{};
  vis_outofmem = 0;
}

TEST_F(Shell, NestedMenuCallsFollowTheRule) {
  CvwHandler old5000 = cvw_sethandler(5000, [](int, int, int) { return 0; });
  CvwHandler old100 = cvw_sethandler(100, deeperprobe);
  CvwHandler old404 = cvw_sethandler(404, nestingprobe);
  g_nested.clear();
  EXPECT_EQ(cvw_dispatch(404, 0), 0);
  // 5000 at depth 1 and 2, 9000 refused, 200 refused, 100 accepted at depth 1 (whose 5000 runs
  // and whose 101 is refused at depth 2).
  EXPECT_EQ(g_nested, (std::vector<int>{0, -1, -1, 0, -1, 0}));
  EXPECT_EQ(led_st().cmdlevel, 0);
  EXPECT_EQ(led_st().cmdid, -1);
  cvw_sethandler(5000, old5000);
  cvw_sethandler(100, old100);
  cvw_sethandler(404, old404);
}

TEST_F(Shell, EndCommandAsksOnlyWithDataAndIsNotServedForPrograms) {
  // From a program: 255, no question, the program goes on.
  setdata(true);
  EXPECT_EQ(cvw_dispatch(400, 1), 255);
  EXPECT_EQ(cvw_dispatch(9036, 1), 255);
  EXPECT_TRUE(g_boxes.empty());
  struct Case {
    bool data;
    int answer, result;
    size_t boxes;
  } cases[] = {
      {false, VIS_ANS_CANCEL, 1, 0},  // no data: ends without a question
      {true, VIS_ANS_OK, 1, 1},
      {true, VIS_ANS_CANCEL, 0, 1},  // "Nein" keeps the program running
  };
  for (const Case &c : cases) {
    for (int id : {400, 9036}) {
      setdata(c.data);
      g_boxes.clear();
      g_answers = {c.answer};
      EXPECT_EQ(cvw_dispatch(id, 0), c.result) << id << " " << c.data << " " << c.answer;
      ASSERT_EQ(g_boxes.size(), c.boxes);
      if (c.boxes) {
        EXPECT_NE(g_boxes[0].find("Programm beenden ?"), std::string::npos);
      }
    }
  }
}

TEST_F(Shell, OutOfMemoryTakesOnlyTheEndCommandsWithoutAQuestion) {
  setdata(true);
  vis_outofmem = 1;
  cvw_shell().lastid = -1;
  for (int id : {100, 200, 401, 9005}) {
    EXPECT_EQ(cvw_looppass(id), 0) << id;
    EXPECT_EQ(cvw_shell().lastid, -1) << id;  // passed over
  }
  EXPECT_EQ(cvw_looppass(400), 1);
  EXPECT_EQ(cvw_looppass(9036), 1);
  EXPECT_TRUE(g_boxes.empty());
}

// The window manager's close request while artscope waits: the idle hook marks it and the next
// pass of the loop takes the end command instead of the one it read.
TEST_F(Shell, CloseRequestThroughTheIdleHook) {
  plq_synthclose();
  vis_pumpmessages();
  EXPECT_EQ(cvw_idlehook(), 0);
  EXPECT_EQ(led_st().closemark, 1);
  EXPECT_EQ(cvw_looppass(200), 1);
  EXPECT_EQ(led_st().closemark, 0);
  EXPECT_EQ(cvw_shell().lastid, 9036);
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(Shell, RepeatRequestIsParameter34AndClearedByTheNextPass) {
  const UleIntPar *par = nullptr;
  for (int i = 0; i < ule_host.nintpars; i++)
    if (ule_host.intpars[i].number == 34) par = &ule_host.intpars[i];
  ASSERT_NE(par, nullptr);
  par->set(1);
  EXPECT_EQ(cvw_shell().repeat, 1);
  EXPECT_EQ(par->get(), 1);
  EXPECT_EQ(cvw_looppass(9000), 0);
  EXPECT_EQ(cvw_shell().repeat, 0);
  EXPECT_EQ(cvw_shell().lastid, 9000);
}

TEST_F(Shell, DisplayPopupRunsTheDisplayCommandOneLevelDeeper) {
  ASSERT_EQ(cvw_menubar(), 0);
  int seen = -1, seenlevel = -1;
  static int *pseen, *plevel;
  pseen = &seen, plevel = &seenlevel;
  CvwHandler old = cvw_sethandler(103, [](int, int, int) {
    *pseen = led_st().cmdid;
    *plevel = led_st().cmdlevel;
    return 0;
  });
  // Entry 3 zooms out (103) one level deeper, "%Keine &Aenderung" (12) does nothing; entry 7,
  // the colour palette (107), ends at the empty answer of its table.
  struct Case {
    int entry;
    const char *msg;
  } cases[] = {{3, ""}, {12, ""}, {7, ""}};
  for (const Case &c : cases) {
    vis_clrmsg();
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, c.entry, 0, LEFT), 0);
    EXPECT_EQ(cvw_viewpopup(), 0);
    EXPECT_EQ(msg(), c.msg) << c.entry;
    EXPECT_EQ(led_st().cmdlevel, 0);
    EXPECT_EQ(led_st().cmdid, -1);
  }
  EXPECT_EQ(seen, 103);
  EXPECT_EQ(seenlevel, 1);
  cvw_sethandler(103, old);
}

TEST_F(Shell, ModuleSwitchAndMainShellMissingKeepArtscope) {
  std::snprintf(cvw_shell().designfile, sizeof cvw_shell().designfile, "board.ddb");
  cvw_shell().nextargs[0] = "other.ddb";
  for (int id : {9006, 9007, 9008, 9009, 9010, 9012, 9013, 9020}) {
    vis_clrmsg();
    EXPECT_EQ(cvw_dispatch(id, 0), 0) << id;
    EXPECT_EQ(cvw_shell().lastmodule, id);
    EXPECT_EQ(msg(), "Aufruf des Programmmoduls fehlgeschlagen!") << id;
    EXPECT_EQ(cvw_shell().nextargs[0], "");  // the strings serve one attempt
  }
  // The main shell is missing as well: artscope stays with the message; without data nothing
  // is asked.
  vis_clrmsg();
  EXPECT_EQ(cvw_mainshell(), -1);
  EXPECT_EQ(msg(), "Aufruf des Programmmoduls fehlgeschlagen!");
  EXPECT_TRUE(g_boxes.empty());
  // With data the question comes first; "Nein" stays without trying.
  setdata(true);
  vis_clrmsg();
  g_answers = {VIS_ANS_CANCEL};
  EXPECT_EQ(cvw_mainshell(), 0);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_NE(g_boxes[0].find("Programm beenden und ins Hauptmenu wechseln ?"), std::string::npos);
  EXPECT_EQ(msg(), "");
  // artscope itself starts nothing.
  EXPECT_EQ(cvw_switchmodule(9014), -1);
}

TEST_F(Shell, ClassPopupOfTheFileContents) {
  ASSERT_EQ(cvw_menubar(), 0);
  struct Type {
    int entry, cls;
  } types[] = {{0, 100}, {1, 101}, {2, 102}, {3, 103}, {4, 200}, {5, 501}, {6, 500}, {7, -1}};
  for (const Type &t : types) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, t.entry, 0, LEFT), 0);
    EXPECT_EQ(cvw_classpopup(), t.cls) << t.entry;
  }
}

// The first pass of the command line: the exact keywords load the data file (Gerber with line and
// flash layer 0, Excellon of drill class 0) as command 200 or 204; any other word loads nothing.
TEST_F(Shell, FirstPassLoadsByExactKeyword) {
  TstDir d("artfirst");
  tst_writefile(d.file("data.gbr"), "G54D10*\nX0Y0D02*\nX1000Y0D01*\nM02*\n");
  tst_writefile(d.file("data.drl"), "M48\nT1C0.8\n%\nT1\nX1000Y1000\nM30\n");
  struct Case {
    const char *file, *keyword, *opt;
    int cls;
    int gerber, drill;
  } cases[] = {
      {"data.gbr", "GERBER", nullptr, 500, 1, 0}, {"data.drl", "EXCELLON", nullptr, 500, 0, 1},
      {"data.gbr", "gerber", nullptr, -1, 0, 0},  {"data.gbr", "OTHER", nullptr, -1, 0, 0},
      {"data.gbr", "GERBER", "PROG", -1, 0, 0},  // a sixth argument that is no program form
  };
  for (const Case &c : cases) {
    ASSERT_EQ(cvw_camdefaults(0), 0);
    setdata(false);
    int code = -1;
    EXPECT_EQ(cvw_firstpass(d.file(c.file).c_str(), c.keyword, c.opt, &code), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(led_st().elemclass, c.cls) << c.keyword;
    EXPECT_EQ(cvw_model.gerbercount, c.gerber) << c.keyword;
    EXPECT_EQ(cvw_model.drillcount, c.drill) << c.keyword;
    EXPECT_EQ(led_st().cmdlevel, 0);
    EXPECT_EQ(led_st().cmdid, -1);
  }
  cvw_camdefaults(0);
}

// ---- Menus ---------------------------------------------------------------------------------

std::string condword(unsigned mask) {
  if (mask == VIS_ALWAYSBIT) return "always";
  if (mask == 0x7fffffffu) return "data";
  return "mask" + std::to_string(mask);
}

std::vector<std::string> listing() { return tst_menulisting(condword); }

TEST_F(Shell, MenusEqualTheListingAndGreyTheDataEntries) {
  ASSERT_EQ(cvw_menubar(), 0);
  std::string text;
  for (const std::string &l : listing()) text += l + "\n";
  tst_expectgoldentext("apps/artscope/tests/golden/artscope_menus.txt", text);
  for (bool data : {false, true}) {
    setdata(data);
    EXPECT_EQ(led_st().elemclass, data ? 500 : -1);
    int greyed = 0;
    for (const auto &m : vis_menus.menus)
      for (const auto &e : m->entries) {
        std::string w = condword(e->mask);
        bool want = w == "always" || (data && w == "data");
        greyed += w == "data";
        EXPECT_EQ(vis_entryenabled(e.get()) != 0, want)
            << "data " << data << " menu " << m->number << " entry " << e->number;
      }
    EXPECT_EQ(greyed, 7);  // 201, 205, 207, 208, 209, 210, 405
  }
  EXPECT_EQ(std::string(vis_getmenutext(51, 1)), "Photoplot- und Bohrdaten");
  EXPECT_EQ(std::string(vis_getmenutext(51, 0)).rfind("CAM-View ", 0), 0u);
}

}  // namespace
