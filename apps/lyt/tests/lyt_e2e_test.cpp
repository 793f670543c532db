// End-to-end runs of the program lyt: `lyt "*runlyt*" <bin>/ fixture.ddb board OPK_QUIT:NAME`
// runs as a child process (posix_spawn with an argument vector, offscreen platform, data files
// inside the case's folder) the compiled program NAME (tests/ul/NAME.opk, compiled at build time
// into LYT_E2E_PROGDB), which writes NAME.out; then the test reads the design file back with the
// layout data model's reader and lists it with dumpel.
//
// The fixture layout "board" (parts, traces, netlist, rules r1 and r2) is written by the layout
// functions' console host (ullay -w), once as fixture.ddb and, at least one second later, the
// same board as other.ddb (a later date for the date conflict).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ddb.h"
#include "ldm_drcpar.h"
#include "ldm_elem.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "plq_window.h"
#include "rul_rules.h"
#include "tst_child.h"
#include "tst_files.h"
#include "tst_run.h"
#include "tst_stored.h"

namespace {

using tstchild::Child;
using tstchild::spawnin;
using tstchild::storeddate;

// What the data model reads from a layout: items by kind, comment, plan rules, the four check
// distances (internal units).
struct Readback {
  int rc = -1;
  std::map<int, int> kinds;  // item type -> live nodes
  std::string comment;
  std::vector<std::string> planrules;
  double dist[4] = {0, 0, 0, 0};
};

Readback readback(const std::string &file) {
  Readback r;
  // The reader may store a generated connectivity cache: it reads a copy.
  std::string copy = file + ".read.ddb";
  std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
  r.rc = ldm_loadelem(copy.c_str(), DDB_CLASS_LAYOUTPLAN, "board", nullptr, 0, 0, 0);
  std::remove(copy.c_str());
  if (r.rc < 0) return r;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (const LdmEntry *e = ldm_entry(n->POOL)) r.kinds[e->TYP]++;
  r.comment = ldm_elem.comment;
  const char **names = nullptr;
  int count = 0;
  if (rul_getrulenames(0, 0, &names, &count) == 0)
    for (int i = 0; i < count; i++) r.planrules.emplace_back(names[i]);
  rul_free(names);
  for (int i = 0; i < 4; i++) r.dist[i] = *ldm_drcdistance(i);
  ldm_unload();
  return r;
}

class LytE2e : public ::testing::Test {
 protected:
  static TstDir *fixdir;
  static std::string setupfailure;

  static void SetUpTestSuite() {
    fixdir = new TstDir("lyte2e");
    TstRun w = tst_runprogram(fixdir->path(), "ullay", {"-w", fixdir->file("fixture.ddb")});
    if (w.code != 0) return void(setupfailure = "fixture: " + w.out);
    // other.ddb: the same board stored in a later second.
    std::time_t t0 = std::time(nullptr);
    while (std::time(nullptr) == t0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::filesystem::create_directories(fixdir->file("later"));
    w = tst_runprogram(fixdir->path(), "ullay", {"-w", fixdir->file("later/other.ddb")});
    if (w.code != 0) return void(setupfailure = "later fixture: " + w.out);
    // lyt stores the layout with its connectivity cache when it loads it; dates have a
    // resolution of one second, so that store must fall in a later second than other.ddb's, or
    // the copy from other.ddb would carry the very date lyt holds and raise no question.
    t0 = std::time(nullptr);
    while (std::time(nullptr) == t0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The reader of this process finds the fixture's rules and font.
    setenv("VUX_RULELIB", fixdir->file("fixture.ddb").c_str(), 1);
    setenv("VUX_FONTLIB", fixdir->file("lyt.fnt").c_str(), 1);
    ldm_ruleinit();
  }
  static void TearDownTestSuite() {
    delete fixdir;
    fixdir = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(tst_needprogram("lyt"));
    ASSERT_TRUE(tst_needprogram("dumpel"));
    ASSERT_EQ(setupfailure, "");
    namespace fs = std::filesystem;
    fs::copy_file(fixdir->file("fixture.ddb"), dir.file("fixture.ddb"));
    fs::copy_file(fixdir->file("lyt.fnt"), dir.file("lyt.fnt"));
    fs::copy_file(fixdir->file("later/other.ddb"), dir.file("other.ddb"));
    fs::copy_file(LYT_E2E_PROGDB, dir.file("prog.vdb"));
  }

  // lyt on fixture.ddb, layout "board", running program prog and ending ("OPK_QUIT:").
  Child lyt(const std::string &prog) {
    return tstchild::runlyt(dir.path(), "fixture.ddb", "board", "OPK_QUIT:" + prog, "fixture.ddb");
  }
  std::string output(const std::string &prog) { return tst_readfile(dir.file(prog + ".out")); }
  // dumpel's listing of a file of the case's folder (exit code 0 required).
  std::string dumpel(const std::string &file) {
    TstRun r = tst_runprogram(dir.path(), "dumpel", {file});
    EXPECT_EQ(r.code, 0) << r.out;
    return r.out;
  }

  TstDir dir{"lyte2ecase"};
};

TstDir *LytE2e::fixdir = nullptr;
std::string LytE2e::setupfailure;

// "TT.MM.JJJJ / hh:mm:ss" of a stored date as dumpel lists it.
std::string datetext(const std::vector<int> &d) {
  char t[40];
  std::snprintf(t, sizeof t, "%02d.%02d.%04d / %02d:%02d:%02d", d[3], d[4], d[5], d[2], d[1], d[0]);
  return t;
}

TEST_F(LytE2e, CommentChangedAndSavedIsReadBackWithANewDate) {
  std::vector<int> before = storeddate(dir.file("fixture.ddb"), DDB_CLASS_LAYOUTPLAN, "board");
  ASSERT_EQ(before.size(), 6u);
  Readback orig = readback(dir.file("fixture.ddb"));
  ASSERT_EQ(orig.rc, 0);
  Child c = lyt("e2e_comment");
  EXPECT_EQ(c.code, 0) << c.out;
  // The save wrote the element again: a new date, the same items and rules, a sound file.
  Readback saved = readback(dir.file("fixture.ddb"));
  ASSERT_EQ(saved.rc, 0);
  EXPECT_EQ(saved.kinds, orig.kinds);
  EXPECT_EQ(saved.planrules, orig.planrules);
  std::vector<int> after = storeddate(dir.file("fixture.ddb"), DDB_CLASS_LAYOUTPLAN, "board");
  ASSERT_EQ(after.size(), 6u);
  EXPECT_NE(after, before);
  std::string list = dumpel("fixture.ddb");
  EXPECT_NE(list.find("> board (" + datetext(after) + ")"), std::string::npos) << list;
  EXPECT_NE(list.find("Es wurden keine Fehler festgestellt."), std::string::npos) << list;
  std::string out = output("e2e_comment");
  EXPECT_EQ(out,
            "loaded 'board' of 'fixture.ddb' class 100 notsaved 0\n"
            "setcomment 0\n"
            "save 0\n"
            "notsaved 0\n"
            "getcomment 0 'Testplatine e2e'\n");
  EXPECT_EQ(saved.comment, "Testplatine e2e");
}

TEST_F(LytE2e, AProgramReadsAndSetsTheCommentAndNameThroughTheEditorParameters) {
  Child c = lyt("e2e_elempar");
  EXPECT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("e2e_elempar"),
            "comment 0 ''\n"
            "name 0 'board'\n"
            "set 0 notsaved 1\n"
            "now 'Demo board' save 0 notsaved 0\n");
  Readback saved = readback(dir.file("fixture.ddb"));
  ASSERT_EQ(saved.rc, 0);
  EXPECT_EQ(saved.comment, "Demo board");
}

TEST_F(LytE2e, LoadWithoutConnectivityCacheKeepsTheOldLayoutInTheBackup) {
  std::vector<int> before = storeddate(dir.file("fixture.ddb"), DDB_CLASS_LAYOUTPLAN, "board");
  ASSERT_EQ(before.size(), 6u);
  Child c = lyt("e2e_comment");
  ASSERT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(storeddate(dir.file("fixture.bak"), DDB_CLASS_LAYOUTPLAN, "board"), before);
  Readback bak = readback(dir.file("fixture.bak"));
  ASSERT_EQ(bak.rc, 0);
  EXPECT_EQ(bak.comment, "");
  std::string list = dumpel("fixture.bak");
  EXPECT_NE(list.find("> board (" + datetext(before) + ")"), std::string::npos) << list;
}

TEST_F(LytE2e, PlanRulesAndCheckDistancesAreSaved) {
  Child c = lyt("e2e_rules");
  EXPECT_EQ(c.code, 0) << c.out;
  std::string out = output("e2e_rules");
  EXPECT_EQ(out,
            "plan attach 0 rule error 0\n"
            "layer 0 attach 0\n"
            "plan: 1 rules 'r1'\n"
            "layer 0: 1 rules 'r2'\n"
            "setplanchkparam 0\n"
            "distances 0.000200 0.000300 0.000400 0.000000\n"
            "save 0\n"
            "notsaved 0\n");
  Readback saved = readback(dir.file("fixture.ddb"));
  ASSERT_EQ(saved.rc, 0);
  EXPECT_EQ(saved.planrules, std::vector<std::string>{"r1"});
  const double perm = 37795.27559055118;  // internal units per metre
  const double want[4] = {0.0002 * perm, 0.0003 * perm, 0.0004 * perm, 0.0};
  for (int i = 0; i < 4; i++) EXPECT_NEAR(saved.dist[i], want[i], 1e-6) << i;
}

TEST_F(LytE2e, DateConflictAnsweredNLeavesTheOtherProgramsLayout) {
  std::vector<int> later = storeddate(dir.file("other.ddb"), DDB_CLASS_LAYOUTPLAN, "board");
  std::vector<int> before = storeddate(dir.file("fixture.ddb"), DDB_CLASS_LAYOUTPLAN, "board");
  ASSERT_EQ(later.size(), 6u);
  ASSERT_NE(later, before);
  Child c = lyt("e2e_conflict");
  EXPECT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("e2e_conflict"),
            "copy 0\n"
            "setcomment 0\n"
            "save 0\n"
            "answer taken 1\n");
  // The file holds what the other program stored: its date, and not the editor's comment.
  EXPECT_EQ(storeddate(dir.file("fixture.ddb"), DDB_CLASS_LAYOUTPLAN, "board"), later);
  Readback file = readback(dir.file("fixture.ddb"));
  ASSERT_EQ(file.rc, 0);
  std::string list = dumpel("fixture.ddb");
  EXPECT_NE(list.find("> board (" + datetext(later) + ")"), std::string::npos) << list;
}

TEST_F(LytE2e, MenusRunFromAProgramWithQueuedAnswers) {
  Child c = lyt("e2e_menus");
  EXPECT_EQ(c.code, 0) << c.out;
  std::string out = output("e2e_menus");
  size_t newstep = out.find("new: ");
  ASSERT_NE(newstep, std::string::npos) << out;
  EXPECT_EQ(out.substr(0, newstep),
            "start: 0 element 'board' class 100\n"
            "plan attach: 0 element 'board' class 100\n"
            "save as: 0 element 'board' class 100\n"
            "undo: 0 element 'board' class 100\n"
            "redo: 0 element 'board' class 100\n"
            "plan rules 1\n"
            "save: 0 element 'board' class 100\n"
            "notsaved 0\n"
            "close: 0 class -1\n");
  std::string list = dumpel("copy.ddb");
  EXPECT_NE(list.find("> second ("), std::string::npos) << list;
  EXPECT_EQ(out.substr(newstep),
            "new: 0 element 'fresh' class 100\n"
            "width 0.0500 height 0.0400\n"
            "close: 0 class -1\n"
            "load: 0 element 'second' class 100\n"
            "file 'copy.ddb'\n"
            "plan rules 1\n");
  list = dumpel("fixture.ddb");
  EXPECT_NE(list.find("> fresh ("), std::string::npos) << list;
}

TEST_F(LytE2e, FailingProgramEndsWithExitCodeOneAndTheMessage) {
  Child c = lyt("e2e_fail");
  EXPECT_EQ(output("e2e_fail"), "before\n");
  EXPECT_EQ(c.code, 1) << c.out;
  EXPECT_NE(c.out.find("Division durch Null!"), std::string::npos) << c.out;
  // A missing program fails the batch run too, with the message naming it.
  c = lyt("nosuchprogram");
  EXPECT_EQ(c.code, 1) << c.out;
  EXPECT_NE(c.out.find("UL("), std::string::npos) << c.out;
}

// A batch run whose layout does not load never waits for an answer nobody can give: the
// question or the load's error goes to standard error at once, the program does not run and lyt
// ends with 1.
TEST_F(LytE2e, BatchRunOnALayoutThatDoesNotLoadEndsWithOneAtOnce) {
  // The copy "damaged.ddb": its layout's stream begins with a record type the reader refuses.
  std::filesystem::copy_file(dir.file("fixture.ddb"), dir.file("damaged.ddb"));
  DdbHandle h = ddb_open(dir.file("damaged.ddb").c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ddb_elemcreate(h, DDB_CLASS_LAYOUTPLAN, "board", 1), 0);
  for (int t : {0, 0, 0, 0, 0, 0, 9999}) ASSERT_EQ(ddb_writeint(h, t), 0);
  ASSERT_EQ(ddb_elemclose(h), 0);
  ASSERT_EQ(ddb_close(h), 0);
  struct Case {
    const char *what, *file, *elem, *message;
  } cases[] = {
      {"missing layout", "fixture.ddb", "nosuch",
       "Kein Layout 'nosuch' in 'fixture.ddb'. Layout erzeugen (J/N) ? (Nein)\n"},
      {"damaged layout", "damaged.ddb", "board",
       "Der Dateiaufbau ist fehlerhaft: Layout 'board' in 'damaged.ddb'!\n"},
      // A file of another kind says so (no question to create a layout in it), and stays as
      // it was.
      {"foreign file", "foreign.ddb", "board",
       "Datei ('foreign.ddb') ist keine Wendmar Plenorix DDB-Datei!\n"},
  };
  const std::string foreign = "G04 a Gerber file, not a design file*\nM02*\n";
  ASSERT_EQ(tst_writefile(dir.file("foreign.ddb"), foreign), 0);
  for (const Case &c : cases) {
    Child r = tstchild::runlyt(dir.path(), c.file, c.elem, "OPK_QUIT:e2e_fail", "fixture.ddb", 60);
    EXPECT_EQ(r.code, 1) << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << "\n" << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir.file("e2e_fail.out"))) << c.what;
  }
  EXPECT_EQ(tst_readfile(dir.file("foreign.ddb")), foreign);
}

// The programs of the layout functions write inside lyt what they write in their console host
// on the same board. The free entries of the macro table depend on what the host loaded and
// freed before the run: the line of scan that reports one is left out of the comparison.
std::string withoutfreeentry(std::string s) {
  const std::string line = "scanpool of a free entry -1\n";
  size_t at = s.find(line);
  if (at != std::string::npos) s.erase(at, line.size());
  return s;
}

TEST_F(LytE2e, LayoutFunctionProgramsGiveTheConsoleHostsOutput) {
  ASSERT_TRUE(tst_needprogram("ullay"));
  for (const char *prog : {"children", "scan", "vect"}) {
    SCOPED_TRACE(prog);
    std::filesystem::copy_file(fixdir->file("fixture.ddb"), dir.file("fixture.ddb"),
                               std::filesystem::copy_options::overwrite_existing);
    Child c = lyt(prog);
    EXPECT_EQ(c.code, 0) << c.out;
    std::string inlyt = withoutfreeentry(output(prog));
    EXPECT_FALSE(inlyt.empty());
    std::filesystem::remove(dir.file(std::string(prog) + ".out"));
    std::filesystem::copy_file(fixdir->file("fixture.ddb"), dir.file("fixture.ddb"),
                               std::filesystem::copy_options::overwrite_existing);
    TstRun u = tst_runprogram(dir.path(), "ullay", {dir.file("prog.vdb"), prog},
                              {"VUX_FONTLIB=" + dir.file("lyt.fnt"),
                               "VUX_RULELIB=" + dir.file("fixture.ddb"), "VUXTMP=" + dir.path()});
    EXPECT_EQ(u.code, 0) << u.out;
    EXPECT_EQ(inlyt, withoutfreeentry(output(prog)));
  }
  // types also sets named variables (its listing differs in lyt: the editor's parameter table,
  // airlines): lyt ends with 0, no leak report of the variables under the sanitizers.
  std::filesystem::copy_file(fixdir->file("fixture.ddb"), dir.file("fixture.ddb"),
                             std::filesystem::copy_options::overwrite_existing);
  Child t = lyt("types");
  EXPECT_EQ(t.code, 0) << t.out;
  EXPECT_NE(output("types").find("GLOBALVAR 0: avar 4"), std::string::npos);
}

// The test driver lyt_harness draws the board with lyt in its own process: the frame after the
// same script is the same in two runs, and a script that shows another pull-down in the side
// menu (command 1) changes it.
TEST_F(LytE2e, HarnessFramesFollowTheScript) {
  ASSERT_TRUE(tst_needprogram("lyt_harness"));
  std::string bin = tst_programpath("lyt_harness");
  bin.resize(bin.size() - std::string("lyt_harness").size());
  auto frame = [&](const std::string &png, const std::vector<std::string> &script) {
    std::filesystem::copy_file(fixdir->file("fixture.ddb"), dir.file("fixture.ddb"),
                               std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> args = {"frame", dir.file(png), bin, dir.file("fixture.ddb"), "board"};
    args.insert(args.end(), script.begin(), script.end());
    Child c =
        spawnin(dir.path(), tst_programpath("lyt_harness"), args,
                {"QT_QPA_PLATFORM=offscreen", "VUX_LANG=" + dir.file(".no-language.vdb"),
                 "VUX_FONTLIB=" + dir.file("lyt.fnt"), "VUX_RULELIB=" + dir.file("fixture.ddb")});
    EXPECT_EQ(c.code, 0) << c.out;
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    EXPECT_EQ(plq_loadpng(dir.file(png).c_str(), &px, &w, &h), 0) << png;
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    return px;
  };
  std::vector<uint32_t> all1 = frame("all1.png", {"101"});
  std::vector<uint32_t> all2 = frame("all2.png", {"101"});
  std::vector<uint32_t> side = frame("side.png", {"101", "1"});
  ASSERT_FALSE(all1.empty());
  EXPECT_EQ(all1, all2);
  EXPECT_NE(all1, side);
}

}  // namespace

// ---- Element file commands and parameter sets run by a program ----------------------------

namespace {

// The leading tokens of element (cls, name) as "i <int>" and "s <text>" lines, at most n of
// them (fewer when a token of another kind or the end comes first); empty when it cannot be
// opened.
std::string leadtokens(const std::string &file, int cls, const char *name, int n) {
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) return "";
  std::string out;
  if (ddb_elemopen(h, cls, name) == 0) {
    for (int k = 0; k < n; ++k) {
      int kind = ddb_peektype(h), v = 0;
      char s[DDB_NAMELEN + 1] = "";
      if (kind == DDB_TYPE_INT && ddb_readint(h, &v) == 0)
        out += "i " + std::to_string(v) + "\n";
      else if (kind == DDB_TYPE_STRING && ddb_readstr(h, s, DDB_NAMELEN) == 0)
        out += std::string("s ") + s + "\n";
      else
        break;
    }
    ddb_elemclose(h);
  }
  ddb_close(h);
  return out;
}

// Comment, refused delete, replace from another file, back netlists and a delete: the program's
// results, then the files as the model's reader and dumpel see them.
TEST_F(LytE2e, FileCommandsFromAProgram) {
  const std::string fixture = dir.file("fixture.ddb"), bak = dir.file("fixture.bak");
  std::vector<int> olddip = storeddate(fixture, 101, "dip3");
  std::vector<int> newdip = storeddate(dir.file("other.ddb"), 101, "dip3");
  ASSERT_EQ(olddip.size(), 6u);
  ASSERT_NE(olddip, newdip);
  Readback orig = readback(fixture);
  ASSERT_EQ(orig.rc, 0);
  Child c = lyt("e2e_files");
  EXPECT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("e2e_files"),
            "comment: 0\n"
            "getcomment 0 'Kommentar e2e'\n"
            "delete via1: 0\n"
            "replace dip3: 0\n"
            "backnet back: 0\n"
            "backnet gone: 0\n"
            "delete gone: 0\n"
            "class 100 notsaved 0\n");
  Readback now = readback(fixture);
  ASSERT_EQ(now.rc, 0);
  EXPECT_EQ(now.comment, "Kommentar e2e");
  EXPECT_EQ(now.kinds, orig.kinds);
  // The part of the other file, the old one in the backup with the deleted netlist.
  EXPECT_EQ(storeddate(fixture, 101, "dip3"), newdip);
  EXPECT_EQ(storeddate(bak, 101, "dip3"), olddip);
  EXPECT_EQ(leadtokens(fixture, 200, "back", 4), "i 3\ni 6\ni 2\ns back\n");
  EXPECT_EQ(leadtokens(bak, 200, "gone", 4), "i 3\ni 6\ni 2\ns gone\n");
  std::string list = dumpel("fixture.ddb");
  EXPECT_NE(list.find("> via1 ("), std::string::npos) << list;  // used as via: not deleted
  EXPECT_NE(list.find("> back ("), std::string::npos) << list;
  EXPECT_EQ(list.find("> gone ("), std::string::npos) << list;
  EXPECT_EQ(list.find("Connectivity"), std::string::npos) << list;  // the caches went
  EXPECT_NE(list.find("Es wurden keine Fehler festgestellt."), std::string::npos) << list;
  list = dumpel("fixture.bak");
  EXPECT_NE(list.find("> gone ("), std::string::npos) << list;
  EXPECT_NE(list.find("> dip3 (" + datetext(olddip) + ")"), std::string::npos) << list;
}

// The parameter set saved into the design file and loaded back from it with queued answers.
TEST_F(LytE2e, ParameterSetSavedAndLoadedFromAProgram) {
  ASSERT_TRUE(storeddate(dir.file("fixture.ddb"), 402, "board").empty());
  Child c = lyt("e2e_params");
  EXPECT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("e2e_params"),
            "save: 0 element 'board' class 100 notsaved 0\n"
            "load: 0 element 'board' class 100 notsaved 0\n"
            "queue 0\n");
  std::vector<int> stored = storeddate(dir.file("fixture.ddb"), 402, "board");
  ASSERT_EQ(stored.size(), 6u);
  std::string list = dumpel("fixture.ddb");
  EXPECT_NE(list.find("> board (" + datetext(stored) + ")"), std::string::npos) << list;
  EXPECT_NE(list.find("Es wurden keine Fehler festgestellt."), std::string::npos) << list;
  Readback r = readback(dir.file("fixture.ddb"));
  EXPECT_EQ(r.rc, 0);
}

}  // namespace

// A load of a layout the file does not hold, between two edits: the editor keeps the board, its
// names, its modified state and its undo steps; the save writes the board under its own name
// with both edits and no element of the missing name.
TEST_F(LytE2e, AFailedLoadLeavesTheLayoutOnScreenAsItWas) {
  const auto before = tstchild::elements(dir.file("fixture.ddb"));
  ASSERT_FALSE(before.empty());
  Child c = lyt("e2e_failload");
  EXPECT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("e2e_failload"), tstchild::failloadtranscript());
  // Only the saved board's own companions may be new; nothing of the name "nosuch".
  EXPECT_EQ(tstchild::otherchanges(before, tstchild::elements(dir.file("fixture.ddb")), "board"),
            "");
  Readback saved = readback(dir.file("fixture.ddb"));
  ASSERT_EQ(saved.rc, 0);
  EXPECT_EQ(saved.planrules, std::vector<std::string>{"r1"});
}
