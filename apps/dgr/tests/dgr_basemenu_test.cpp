// Menu 10: the undo popup loop, the report's lines and its dialog, the backannotation command,
// and leaving dgr for the main shell or another module (the argument vectors a stub program
// records).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "ddb.h"
#include "dgr_basefx.h"
#include "lyv_dlgfx.h"
#include "plt_spawn.h"
#include "sch_fixture.h"
#include "sed_cmd.h"
#include "sed_junction.h"
#include "sed_load.h"
#include "sed_modmenu.h"
#include "sed_table.h"
#include "tst_files.h"
#include "utl_path.h"
#include "utl_start.h"
#include "vis_iact.h"

using namespace dgrbase;

namespace {

using Args = std::vector<std::string>;

void menu(int entry) { vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, 16); }
void text(const char *answer) { vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, answer, 0, 0, 0); }
void key(int k) { vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, k, 0); }

const char *kPlan =
    "plan p1\n  header 0 0 500 300\n  label a lab 0 0\n  wire 0 0 50 0\n"
    "  part r1 res 100 100\nend\n";

class Menu : public BaseTest {
 protected:
  void SetUp() override {
    BaseTest::SetUp();
    file_ = design(kPlan);
    ASSERT_EQ(sed_loadelem(file_.c_str(), 800, "p1"), 0);
  }
  std::string file_;
};

TEST_F(Menu, UndoPopupStaysOpenWithinTheLevels) {
  const int n = sed_fig.n;
  // Undo, undo, end: two steps, the popup shown three times.
  menu(0);
  menu(0);
  menu(2);
  EXPECT_EQ(sed_undopopup(), 0);
  EXPECT_EQ(sed_fig.cur, n - 2);
  EXPECT_EQ(vis_iactcount(), 0);
  // Redo beyond the highest level: the message ends the popup.
  for (int i = 0; i < 3; i++) menu(1);
  menu(2);
  EXPECT_EQ(sed_undopopup(), 0);
  EXPECT_EQ(sed_fig.cur, n);
  EXPECT_EQ(msgline(), "Keine weiteren Redo-Aktionen verfuegbar!");
  EXPECT_EQ(vis_iactcount(), 1);  // the end answer was never asked for
  vis_clriactqueue();
  // Undo down to level 0, then once more.
  for (int i = 0; i <= n; i++) menu(0);
  EXPECT_EQ(sed_undopopup(), 0);
  EXPECT_EQ(sed_fig.cur, 0);
  EXPECT_EQ(msgline(), "Keine weiteren Undo-Aktionen verfuegbar!");
  // Refused without an element.
  sed_closeelem();
  EXPECT_EQ(sed_undopopup(), -1);
  EXPECT_EQ(msgline(), "Befehl ohne geladenes Element nicht erlaubt!");
}

TEST_F(Menu, ReportLinesOfAPlanAndASymbol) {
  // Two sheets' logical netlists; the packager run recorded at the first one's date.
  DdbHandle h = ddb_open(file_.c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ldmtok::writeelem(h, 901, "s1", schfix::lognet({{"A", 1}})), 0);
  ASSERT_EQ(ddb_elemopen(h, 901, "s1"), 0);
  int s, mi, hr, d, mo, y;
  ASSERT_EQ(ddb_elemdate(h, &s, &mi, &hr, &d, &mo, &y), 0);
  ASSERT_EQ(ddb_close(h), 0);
  LdmRunDate run{s, mi, hr, d, mo, y, "board"};
  sed_elem.netlist = run;
  sed_basehooks().backanno = [](const char *, int query, char *layout) {
    if (query != 1) return 0;
    std::strcpy(layout, "board");
    return 1;
  };
  std::vector<std::string> info, counts;
  // Same second: not listed.
  ASSERT_EQ(sed_reportlines(&info, &counts), 0);
  char date[64];
  std::snprintf(date, sizeof date, "%02d.%02d.%04d / %02d:%02d:%02d", d, mo, y, hr, mi, s);
  std::vector<std::string> want = {
      "Datei : " + file_, "Typ : Schaltplan / Element : p1",
      std::string("Letzter Packagerlauf : board (") + date + ")",
      "Backannotation fuer Layoutaenderung 'board' nicht ausgefuehrt!"};
  EXPECT_EQ(info, want);
  // One second earlier: the sheet is listed as changed after the run.
  if (s > 0) {
    sed_elem.netlist.second = s - 1;
  } else {
    sed_elem.netlist.second = 59;
    sed_elem.netlist.minute = mi > 0 ? mi - 1 : mi;
  }
  ASSERT_EQ(sed_reportlines(&info, &counts), 0);
  ASSERT_EQ(info.size(), 5u);
  EXPECT_EQ(info[4], "Schaltplan 's1' nach dem letzten Packagerlauf geaendert!");
  // Nets "a" and r1's two pins alone; the wire of "a" ends in nothing; both pins of r1 are open,
  // the label's pin is connected.
  EXPECT_EQ(counts, (std::vector<std::string>{"Anzahl Netze ..........................: 3",
                                              "Anzahl Netze mit Antennenverbindungen .: 1",
                                              "Anzahl offene Kontaktbereiche .........: 2",
                                              "Anzahl offene Tagpins .................: 0"}));
  // A symbol: no run lines for the backannotation or sheets, every pin open.
  sed_basehooks().backanno = nullptr;
  ASSERT_EQ(sed_loadelem(file_.c_str(), 801, "res"), 0);
  sed_elem.netlist = LdmRunDate{};
  ASSERT_EQ(sed_reportlines(&info, &counts), 0);
  EXPECT_EQ(info, (std::vector<std::string>{"Datei : " + file_, "Typ : Symbol / Element : res"}));
  EXPECT_EQ(counts[2], "Anzahl offene Kontaktbereiche .........: 2");
}

TEST_F(Menu, OpenPinCounts) {
  // "res": pins 1 and 2 at (0, 0) and (20, 0); "tag": a symbol with a tag mode and one pin.
  const std::string tag = "symbol tag\n  header -2 -2 2 2\n  mode 1\n  pin 1 0 0\nend\n";
  struct Case {
    const char *name;
    const char *plan;  // the plan's statements
    int open, opentags;
  };
  const Case cases[] = {
      {"a lone symbol: both pins", "  part r1 res 100 100\n", 2, 0},
      {"a wire at one pin", "  part r1 res 100 100\n  wire 60 100 100 100\n", 1, 0},
      {"a wire between two symbols",
       "  part r1 res 100 100\n  part r2 res 160 100\n  wire 120 100 160 100\n", 2, 0},
      {"tag symbols counted apart", "  part r1 res 100 100\n  part t1 tag 200 200\n", 2, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string f = design(tag + "plan p\n  header 0 0 500 300\n" + c.plan + "end\n", "open.ddb");
    ASSERT_EQ(sed_loadelem(f.c_str(), 800, "p"), 0);
    EXPECT_EQ(sed_countopenpins(0), c.open);
    EXPECT_EQ(sed_countopenpins(1), c.opentags);
  }
  // A symbol element counts every pin, a marker element none.
  std::string f = design(tag + "plan p\n  header 0 0 500 300\nend\n", "open.ddb");
  ASSERT_EQ(sed_loadelem(f.c_str(), 801, "res"), 0);
  EXPECT_EQ(sed_countopenpins(0), 2);
  ASSERT_EQ(sed_loadelem(f.c_str(), 802, "pin"), 0);
  EXPECT_EQ(sed_countopenpins(0), 0);
}

TEST_F(Menu, ReportInTheTextWindow) {
  // Queued answers keep the dialog away: the text window, then the wait for the space key.
  key(' ');
  EXPECT_EQ(sed_report(), 0);
  EXPECT_EQ(vis_iactcount(), 0);
  sed_closeelem();
  EXPECT_EQ(sed_report(), -1);
}

// The report as a user reads it: the dialog "Planreport" under its key, the information lines,
// an empty row before each count line, read-only; OK ends it.
class MenuDlg : public lyvdlg::DlgFixture<Menu> {};

TEST_F(MenuDlg, ReportInTheDialog) {
  using namespace lyvdlg;
  std::string title, report;
  std::vector<std::string> faults{"not shown"};
  int key = 0;
  bool readonly = false;
  check([&] {
    unsigned flags = 0;
    plq_dlginfo(win(), &title, &flags);
    key = vis_dialslotkey(0);
    faults = layoutfaults(1024, 768 - 64);
    report = plq_dlggettext(win(), idof(1));
    readonly = (it(1).flags & VIS_DF_READONLY) != 0;
    ok();
  });
  EXPECT_EQ(sed_report(), 0);
  EXPECT_EQ(title, "Planreport");
  EXPECT_EQ(key, 1005);
  EXPECT_EQ(faults, std::vector<std::string>{});
  EXPECT_TRUE(readonly);
  report.erase(std::remove(report.begin(), report.end(), '\r'), report.end());
  EXPECT_EQ(report, "Datei : " + file_ +
                        "\nTyp : Schaltplan / Element : p1\n"
                        "\nAnzahl Netze ..........................: 3\n"
                        "\nAnzahl Netze mit Antennenverbindungen .: 1\n"
                        "\nAnzahl offene Kontaktbereiche .........: 2\n"
                        "\nAnzahl offene Tagpins .................: 0\n");
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(Menu, BackannotationCommand) {
  static std::vector<std::string> runs;
  static int result;
  runs.clear();
  sed_basehooks().backannorun = [](const char *file, const char *layout) {
    runs.push_back(std::string(file) + " " + layout);
    return result;
  };
  DdbHandle h = ddb_open(file_.c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ldmtok::writeelem(h, 200, "board", schfix::Toks().i(0)), 0);
  ASSERT_EQ(ddb_close(h), 0);
  struct Case {
    int result;
    const char *msg;
  };
  const Case cases[] = {{0, "Es wurden keine Fehler festgestellt."},
                        {1, "Abbruch ohne Veraenderung der Datenbank."}};
  for (const Case &c : cases) {
    result = c.result;
    runs.clear();
    text(file_.c_str());
    text("board");
    key(' ');
    sed_backannocmd();
    EXPECT_EQ(msgline(), "") << c.msg;  // the wait for the space key cleared it
    ASSERT_EQ(runs.size(), 1u) << c.result;
    EXPECT_EQ(runs[0], file_ + " board");
  }
  // A cancelled question runs nothing.
  runs.clear();
  text("");
  EXPECT_EQ(sed_backannocmd(), -1);
  EXPECT_TRUE(runs.empty());
}

// ---- Leaving -----------------------------------------------------------------------------------

int g_timerms = 0;
int recordtimer(int ms, void (*)()) {
  g_timerms = ms;
  return 7;
}
std::vector<std::string> g_saves;
int g_saveresult = 0;
int fakesave(int) {
  g_saves.push_back("save");
  return g_saveresult;
}
std::deque<int> g_answers;
int answerbox(const VisBoxReq *r) {
  schvtest::boxes().push_back(r->text ? r->text : "");
  if (g_answers.empty()) return VIS_ANS_OK;
  int a = g_answers.front();
  g_answers.pop_front();
  return a;
}

class Leave : public Menu {
 protected:
  void SetUp() override {
    Menu::SetUp();
    g_timerms = 0;
    g_saves.clear();
    g_saveresult = 0;
    g_answers.clear();
    utl_startreset();
    utl_settimerstart(recordtimer);
    utl_setprogdir((dir_.path() + "/").c_str());
    savedsave_ = sed_edops().saveelem;
    sed_edops().saveelem = fakesave;
    vis_boxshow = answerbox;
  }
  void TearDown() override {
    sed_edops().saveelem = savedsave_;
    utl_startreset();
    utl_pathreset();
    Menu::TearDown();
  }
  void stub(const std::string &name) {
    ASSERT_EQ(tst_writeargstub(dir_.file(name), dir_.file(name + ".args")), 0);
  }
  Args received(const std::string &name) {
    int code = -1;
    EXPECT_EQ(plt_childstatus(utl_lastchild(), true, &code), 1);
    return tst_readlines(dir_.file(name + ".args"));
  }
  TstDir dir_{"dgrleave"};
  int (*savedsave_)(int) = nullptr;
};

TEST_F(Leave, ModuleSwitchArguments) {
  stub("partmap");
  sed_st().nextmod[0] = "x.ddb";
  sed_st().nextmod[1] = "";
  sed_st().nextmod[2] = "z";
  EXPECT_EQ(sed_modswitch(9007), 0);
  EXPECT_EQ(g_timerms, 500);
  EXPECT_EQ(received("partmap"), (Args{"*runpack*", dir_.path() + "/\\", "x.ddb"}));
  EXPECT_EQ(sed_st().nextmod[0], "");  // the strings serve one attempt
  // 9008 adds the plan's name; an unchanged element is never saved.
  EXPECT_EQ(sed_modswitch(9008), 0);
  EXPECT_EQ(received("partmap"), (Args{"*runpacks*", dir_.path() + "/\\", file_, "p1"}));
  EXPECT_TRUE(g_saves.empty());
}

TEST_F(Leave, SaveQuestionAndMissingModules) {
  stub("lyt");
  stub("vuxshell");
  sed_elem.modified = 1;
  struct Case {
    int query;
    std::vector<int> answers;
    int saveresult;
    int rc;
    size_t saves;
  };
  const Case cases[] = {
      {0, {}, 0, 0, 1},                 // no confirmation: saved without a question
      {1, {VIS_ANS_YES}, 0, 0, 1},      // J
      {1, {VIS_ANS_NO}, 0, 0, 0},       // N: unsaved
      {1, {VIS_ANS_CANCEL}, 0, -1, 0},  // A: stays
      {0, {}, -1, -1, 1},               // a failed save: stays
  };
  for (const Case &c : cases) {
    for (int id : {9010, 1001}) {
      sed_st().savequery = c.query;
      g_answers.assign(c.answers.begin(), c.answers.end());
      g_saveresult = c.saveresult;
      g_saves.clear();
      schvtest::boxes().clear();
      sed_st().nextmod[0] = "keep";
      int rc = id == 1001 ? sed_tomainmenu() : sed_modswitch(id);
      EXPECT_EQ(rc, c.rc) << id << " " << c.query;
      EXPECT_EQ(g_saves.size(), c.saves) << id;
      EXPECT_EQ(schvtest::boxes().size(), size_t(c.query)) << id;
      if (c.query) {
        EXPECT_EQ(schvtest::boxes()[0],
                  "Schaltplan 'p1' nicht gesichert! Speichern nach '" + file_ + "' (J/N/A) ? ");
      }
      if (id == 9010) {
        EXPECT_EQ(sed_st().nextmod[0], "");
      }
      if (rc == 0) received(id == 1001 ? "vuxshell" : "lyt");
    }
  }
  // The return to the shell passes the design file.
  sed_elem.modified = 0;
  EXPECT_EQ(sed_tomainmenu(), 0);
  EXPECT_EQ(received("vuxshell"), (Args{"*runsh*", dir_.path() + "/\\", file_}));
  // A missing module (vuxsetup is not provided): the start failure, dgr stays, strings emptied.
  sed_st().nextmod[0] = "a";
  EXPECT_EQ(sed_modswitch(9020), -1);
  EXPECT_EQ(msgline(), "Aufruf des Programmmoduls fehlgeschlagen!");
  EXPECT_EQ(sed_st().nextmod[0], "");
}

}  // namespace
