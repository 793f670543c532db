// The shell of dgr: the command line, the nesting rule of the dispatcher, calls from programs,
// the out-of-memory state, the end question, and the undo and redo commands with their
// messages.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "ddb.h"
#include "dgr_shellfx.h"
#include "sed_undoring.h"
#include "tst_files.h"
#include "vis_iact.h"
#include "vis_svc.h"

namespace {

using dgrtest::calls;
using dgrtest::ShellTest;

// An accepted call has exactly "*rundgr*" as its second argument, compared case-sensitively, and
// between three and six arguments. Two arguments (no program path) and seven are refused with -1.
TEST(DgrCommandLine, CallCheck) {
  struct Case {
    std::vector<const char *> args;
    int want;
  } cases[] = {
      {{"dgr", "*rundgr*"}, -1},
      {{"dgr", "*rundgr*", "/bin/"}, 0},
      {{"dgr", "*rundgr*", "/bin/", "a.ddb"}, 0},
      {{"dgr", "*rundgr*", "/bin/", "a.ddb", "p", "SYMBOL"}, 0},
      {{"dgr", "*rundgr*", "/bin/", "a.ddb", "p", "SYMBOL", "x"}, -1},
      {{"dgr", "*RUNDGR*", "/bin/"}, -1},
      {{"dgr", "*runlyt*", "/bin/"}, -1},
  };
  for (const Case &c : cases) {
    // The vector gets no closing null pointer, so sed_checkcall has to go by the count alone. The
    // const_cast exposes string literals, which must not be written to.
    std::vector<char *> argv;
    for (const char *a : c.args) argv.push_back(const_cast<char *>(a));
    EXPECT_EQ(sed_checkcall(static_cast<int>(argv.size()), argv.data()), c.want) << c.args.size();
  }
}

// The keywords match only in capitals and select class or program mode. Other text is split by its
// case: "r1" and "opk:sum" become a symbol name handed back whole, while "R1" and "OPKX" fall back
// to a plain load of class 800. With the capital prefix "OPK:" or "OPK_QUIT:" only the part after
// the colon comes back, so "OPK:sum" gives "sum".
TEST(DgrCommandLine, ClassKeywords) {
  struct Case {
    const char *arg5;
    int kind, cls;
    const char *prog;
  } cases[] = {
      {nullptr, SED_START_LOAD, 800, nullptr},
      {"SYMBOL", SED_START_LOAD, 801, nullptr},
      {"MARKER", SED_START_LOAD, 802, nullptr},
      {"LABEL", SED_START_LOAD, 803, nullptr},
      {"symbol", SED_START_LOADSYM, 800, "symbol"},
      {"r1", SED_START_LOADSYM, 800, "r1"},
      {"R1", SED_START_LOAD, 800, nullptr},
      {"OPK", SED_START_OPK, 800, nullptr},
      {"OPK_QUIT", SED_START_OPKQUIT, 800, nullptr},
      {"OPK:sum", SED_START_LOADOPK, 800, "sum"},
      {"OPK_QUIT:sum", SED_START_LOADQUIT, 800, "sum"},
      {"opk:sum", SED_START_LOADSYM, 800, "opk:sum"},
      {"OPKX", SED_START_LOAD, 800, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arg5 ? c.arg5 : "(none)");
    int cls = 0;
    // Starts as null for each case, so a pointer from the case before cannot satisfy or spoil the
    // null check below.
    const char *prog = nullptr;
    EXPECT_EQ(sed_startkind(c.arg5, &cls, &prog), c.kind);
    EXPECT_EQ(cls, c.cls);
    if (c.prog)
      EXPECT_STREQ(prog, c.prog);
    else
      EXPECT_EQ(prog, nullptr);
  }
}

class DgrDispatch : public ShellTest {};

// Three groups of ids show in the table: 200, 403 and 9003 run only from depth 0; 1, 10, 104 and
// 121 also run one level down, inside a command; 5000 and 9044 run at depths 2 and 3 as well. An
// id added to the dispatcher has to fit one of these groups or the table needs a new row.
TEST_F(DgrDispatch, NestingRuleAcceptsOnlyInputOptionsPasteAndSideMenu) {
  for (int id : {1, 10, 104, 121, 200, 403, 5000, 9044, 9003}) record(id);
  struct Case {
    int depth, id;
    bool runs;
  } cases[] = {
      {0, 200, true},  {0, 104, true},  {0, 403, true},  {1, 104, true},  {1, 121, true},
      {1, 1, true},    {1, 10, true},   {1, 200, false}, {1, 403, false}, {1, 9003, false},
      {1, 5000, true}, {1, 9044, true}, {2, 104, false}, {2, 1, false},   {2, 5000, true},
      {3, 9044, true}, {2, 200, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.depth) + " " + std::to_string(c.id));
    calls().clear();
    // The level exists in two copies, in the led state and in the shell. Both are set alike here
    // and compared again after the call, since code may read either one. The id 400 plays the
    // interrupted command, so a missing restore shows up.
    led_st().cmdlevel = sed_shell().cmdlevel = c.depth;
    led_st().cmdid = 400;
    EXPECT_EQ(sed_dispatch(c.id, 0), c.runs ? 0 : -1);
    std::vector<std::string> want;
    if (c.runs)
      want.push_back("run " + std::to_string(c.id) + "@" + std::to_string(c.depth + 1) +
                     " cmdid=" + std::to_string(c.id));
    // The net update belongs to the outermost command and runs after the level has dropped back.
    // Id 200 at depth 0 gives "run 200@1 cmdid=200" and then "update@0"; id 104 at depth 1 gives
    // only "run 104@2 cmdid=104".
    if (c.runs && c.depth == 0) want.push_back("update@0");
    EXPECT_EQ(calls(), want);
    // The running command's id and depth are back, in both copies.
    EXPECT_EQ(led_st().cmdid, 400);
    EXPECT_EQ(led_st().cmdlevel, c.depth);
    EXPECT_EQ(sed_shell().cmdlevel, c.depth);
  }
}

// A call from a program adds an update before the command. A commit shows as sed_undomenurefresh()
// turning 1, and it takes three things together: a program call, a net update that reports a
// change, and an id other than 104. Rows one, two and four each lack one of them.
TEST_F(DgrDispatch, ProgramCallsUpdateFirstAndCommitOnlyOutsideTheSideMenuIds) {
  for (int id : {104, 300}) record(id);
  struct Case {
    int id, frompgm, netchanged;
    std::vector<std::string> want;
    int committed;
  } cases[] = {
      {300, 0, 1, {"run 300@1 cmdid=300", "update@0"}, 0},
      {300, 1, 0, {"update@0", "run 300@1 cmdid=300", "update@0"}, 0},
      {300, 1, 1, {"update@0", "run 300@1 cmdid=300", "update@0"}, 1},
      {104, 1, 1, {"update@0", "run 104@1 cmdid=104", "update@0"}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.frompgm));
    calls().clear();
    dgrtest::netanswer() = c.netchanged;
    sed_elem.commitpending = 1;
    sed_undomenurefresh() = 0;
    EXPECT_EQ(sed_dispatch(c.id, c.frompgm), 0);
    EXPECT_EQ(calls(), c.want);
    EXPECT_EQ(sed_undomenurefresh(), c.committed);
    EXPECT_EQ(led_st().cmdid, -1);
  }
  // The end is refused for programs: nothing asked, the editor stays.
  sed_elem.modified = 1;
  // The element is modified, so an end that asked its question would take this "n" from the queue.
  // The count still being 1 after both ids proves that the question never came up.
  ASSERT_EQ(vis_storeiact(1, 1, 0, 0, "n", 0, 0, 0), 0);
  for (int id : {1000, 9036}) EXPECT_EQ(sed_dispatch(id, 1), -1);
  EXPECT_EQ(vis_iactcount(), 1);
}

TEST_F(DgrDispatch, UnwiredAndUnboundIdsAnswerNotImplementedInTheLoop) {
  struct Case {
    int id;
    int dispatched;
  } cases[] = {{9006, -1}, {10000, -1}, {12345, -1}, {2, 0}, {9000, 0}, {9001, 0}};
  // A dispatch result of -1 becomes the message only in the loop pass. The pass itself still
  // returns 0, so an unknown id does not end the editor.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    vis_msgreset();
    EXPECT_EQ(sed_dispatch(c.id, 0), c.dispatched);
    EXPECT_EQ(sed_looppass(c.id), 0);
    EXPECT_EQ(msgline(), c.dispatched ? "Nicht implementiert!" : "");
  }
  EXPECT_EQ(sed_st().sidemenu, 2);
}

TEST_F(DgrDispatch, OutOfMemoryRunsOnlyTheEnd) {
  record(300);
  // With a modified element the end would normally ask first. The queue is empty here, so the two
  // end ids must return 1 without any answer to read.
  vis_outofmem = 1;
  sed_elem.modified = 1;
  EXPECT_EQ(sed_looppass(300), 0);
  EXPECT_TRUE(calls().empty());  // dropped: neither run nor updated
  // The end asks nothing in this state.
  EXPECT_EQ(sed_looppass(1000), 1);
  EXPECT_EQ(sed_looppass(9036), 1);
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(DgrDispatch, EndRequestBecomesTheEndCommand) {
  record(300);
  // The mark replaces whatever id the pass was given and is cleared by that same pass, so one
  // request ends the editor once.
  led_st().closemark = 1;
  EXPECT_EQ(sed_looppass(300), 1);
  EXPECT_EQ(calls(), std::vector<std::string>{"update@0"});  // the end ran, not 300
  EXPECT_EQ(led_st().closemark, 0);
}

int g_saves = 0;
int g_saveresult = 0;
// Any mode other than 0 fails, so an end that saved in another mode would break the "j" row that
// expects to leave.
int fakesave(int mode) {
  g_saves++;
  return mode == 0 ? g_saveresult : -1;
}

// A result of 1 leaves the editor and 0 keeps it open. "n" leaves without saving, "a" stays
// without saving, and "j" saves and leaves only if the save returned 0, so a failed save cannot
// lose the changes.
TEST_F(DgrDispatch, EndQuestionWithSaveThatFails) {
  sed_edops().saveelem = fakesave;
  struct Case {
    int modified;
    const char *answer;  // null: nothing asked
    int saveresult;
    int want, saves;
  } cases[] = {
      {0, nullptr, 0, 1, 0}, {1, "n", 0, 1, 0},  {1, "a", 0, 0, 0},
      {1, "j", 0, 1, 1},     {1, "j", -1, 0, 1},
  };
  for (int id : {1000, 9036}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::to_string(id) + (c.answer ? c.answer : "-"));
      g_saves = 0;
      g_saveresult = c.saveresult;
      sed_elem.modified = c.modified;
      // Leftover input would be taken as the answer. Starting from an empty queue, the final count
      // of 0 shows that the one stored answer was consumed.
      vis_clriactqueue();
      if (c.answer) {
        ASSERT_EQ(vis_storeiact(1, 1, 0, 0, c.answer, 0, 0, 0), 0);
      }
      EXPECT_EQ(sed_dispatch(id, 0), c.want);
      EXPECT_EQ(g_saves, c.saves);
      EXPECT_EQ(vis_iactcount(), 0);
    }
  }
}

TEST_F(DgrDispatch, RepeatRequestRunsTheLastIdAgain) {
  record(300);
  EXPECT_EQ(sed_looppass(300), 0);
  EXPECT_EQ(sed_st().lastid, 300);
  EXPECT_EQ(sed_st().repeat, 0);  // cleared before every dispatch
}

class DgrUndo : public ShellTest {
 protected:
  // Slot i named "s<i>" unless listed empty.
  static void names(const std::vector<int> &empty) {
    // The name is stored for the level in sed_fig.cur, so the loop moves cur through the levels
    // and puts it back at the end. The bound is inclusive: with n at 20 there are 21 levels, 0 to
    // 20.
    const int cur = sed_fig.cur;
    for (int i = 0; i <= sed_fig.n; i++) {
      sed_fig.cur = i;
      bool blank = std::find(empty.begin(), empty.end(), i) != empty.end();
      sed_setundoname(blank ? "" : ("s" + std::to_string(i)).c_str());
      sed_storependingname();
    }
    sed_fig.cur = cur;
  }
};

// A step is named by the slot of the lower of its two levels. Undo from 20 names s19 and announces
// s18; redo from 5 names s5 and announces s6. The announcement is dropped when that slot has no
// name or no further step exists, so redo from 19 does not mention s20.
TEST_F(DgrUndo, MessagesOfEachFormAndTheEnds) {
  ASSERT_EQ(sed_fig.n, 20);
  struct Case {
    int redo, cur;
    std::vector<int> empty;
    const char *msg;
    int after;
  } cases[] = {
      {0, 20, {}, "Undo s19 ausgefuehrt (19/20). Naechstes Undo: s18", 19},
      {0, 20, {18}, "Undo s19 ausgefuehrt (19/20).", 19},
      {0, 20, {19}, "Undo ausgefuehrt (19/20). Naechstes Undo: s18", 19},
      {0, 20, {18, 19}, "Undo ausgefuehrt (19/20).", 19},
      {0, 1, {}, "Undo s0 ausgefuehrt (0/20).", 0},
      {0, 0, {}, "Keine weiteren Undo-Aktionen verfuegbar!", 0},
      {1, 5, {}, "Redo s5 ausgefuehrt (6/20). Naechstes Redo: s6", 6},
      {1, 5, {6}, "Redo s5 ausgefuehrt (6/20).", 6},
      {1, 5, {5}, "Redo ausgefuehrt (6/20). Naechstes Redo: s6", 6},
      {1, 19, {}, "Redo s19 ausgefuehrt (20/20).", 20},
      {1, 20, {}, "Keine weiteren Redo-Aktionen verfuegbar!", 20},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.msg);
    names(c.empty);
    sed_fig.cur = c.cur;
    vis_msgreset();
    calls().clear();
    // Running out of steps is no error: the result is 0 either way, and only the message and the
    // unchanged level tell a refusal.
    EXPECT_EQ(c.redo ? sed_redo() : sed_undo(), 0);
    EXPECT_EQ(msgline(), c.msg);
    EXPECT_EQ(sed_fig.cur, c.after);
    // A step runs the net update; a refusal does not, and takes its level's name back.
    EXPECT_EQ(calls().size(), c.cur == c.after ? 0u : 1u);
    if (c.cur == c.after) {
      // names() sets the name of level 20 last, so "s0" after a refused undo at level 0 can only
      // come from the undo itself.
      EXPECT_EQ(std::string(sed_undopending()), "s" + std::to_string(c.cur));
    }
  }
}

TEST_F(DgrUndo, NeedsAnElementAndStopsOnAFailingUpdate) {
  sed_fig.cur = 20;
  // A failing net update passes its -1 on and suppresses the success message. The missing element
  // below is handled differently: the dispatch returns 0 and only the message reports it.
  dgrtest::netanswer() = -1;
  EXPECT_EQ(sed_undo(), -1);
  EXPECT_EQ(msgline(), "");
  sed_closeelem();
  vis_msgreset();
  EXPECT_EQ(sed_dispatch(9003, 0), 0);
  EXPECT_EQ(msgline(), "Befehl ohne geladenes Element nicht erlaubt!");
}

}  // namespace

namespace {

// The crash save in a forked editor: the element with its change goes into the backup file
// (here in a backup directory), never over the design file; the process ends with 255.
TEST_F(DgrDispatch, CrashSaveWritesTheBackupAndExits255) {
  TstDir bak{"dgrbak"};
  sed_shell().backupdir = bak.path();
  struct Case {
    const char *answer;
    bool backup;
  } cases[] = {{"n", false}, {"j", true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    const std::string target = bak.file("d.bak");
    std::filesystem::remove(target);
    const auto mtime = std::filesystem::last_write_time(file());
    const auto size = std::filesystem::file_size(file());
    // The crash handler ends its process, so the crash happens in a child. The modified flag and
    // the queued answer are set there too and do not reach the parent's copy of the editor.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      sed_elem.modified = 1;
      vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, c.answer, 0, 0, 0);
      sed_installcrash();
      raise(SIGSEGV);
      // The code 3 differs from the expected 255, so a handler that returned would be noticed, and
      // _exit keeps the child from running on into the remaining tests.
      _exit(3);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child killed by the signal itself fails here; the handler has to finish with a regular
    // exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
    EXPECT_EQ(std::filesystem::exists(target), c.backup);
    EXPECT_EQ(std::filesystem::last_write_time(file()), mtime);
    EXPECT_EQ(std::filesystem::file_size(file()), size);
    if (c.backup) {
      // An existing file is not enough: the backup must open as a design database and contain the
      // plan "p".
      DdbHandle h = ddb_open(target.c_str(), 0);
      ASSERT_GE(h, 0);
      EXPECT_EQ(ddb_elemopen(h, SED_CLASS_PLAN, "p"), 0);
      ddb_close(h);
    }
  }
}

}  // namespace

namespace {

// Pasted coordinates: clipboard texts as queued interactions of the waiting point input, from
// the element origin (internal units: 37.795275590551185 per mm).
TEST_F(DgrDispatch, PastedCoordinatesQueueThePointsOfTheWaitingInput) {
  constexpr double MM = 37.795275590551185;
  // The origin is not zero, so points queued without adding it would be off. 10 mm in x is queued
  // as 100 + 377.95 and converts back to 10 below.
  sed_elem.hdr.ox = 100, sed_elem.hdr.oy = 200;
  struct Case {
    const char *text;
    int mode;
    std::vector<std::string> want;  // "p x y" points in mm, "c" marker click, "m<n>" choice
  } cases[] = {
      {"10 20 30,5 40", 2, {"p 10 20", "p 30.5 40"}},
      {"10 20 30,5 40", 1, {"p 10 20"}},
      {"1inch -2", 1, {"p 25.4 -2"}},
      {".5 1", 1, {"p 0.5 1"}},
      {":L 1 2 :r 3 4", 2, {"c", "m5", "p 1 2", "c", "m6", "p 3 4"}},
      {":N 1 2 3 4", 2, {"c", "m2", "p 1 2", "p 3 4", "c", "m0"}},
      {":Lx 1 2", 2, {"p 1 2"}},  // a character between marker and number cancels it
      {"10 20", 0, {}},           // no point input waits
  };
  // Mode 1 takes one point and mode 2 takes all of them. A comma is a decimal sign ("30,5" is
  // 30.5), and a unit applies to its own number only: "1inch -2" gives 25.4 and -2 mm. A marker
  // queues a click and a menu choice ahead of its points; ":N" also queues a closing click with
  // choice 0.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text + std::string(" mode ") + std::to_string(c.mode));
    vis_clriactqueue();
    vis_setclipboard(c.text);
    sed_st().pointmode = c.mode;
    led_st().cmdlevel = sed_shell().cmdlevel = 2;  // a command waits for a point
    EXPECT_EQ(sed_dispatch(9044, 0), 0);
    std::vector<std::string> got;
    int kind, use, value, key, state;
    double x, y;
    // Peeking leaves the entry in the queue, so each round must pop it, by the kind just read, and
    // free it, or the loop would not end.
    while (vis_peekiact(&kind, &use, &x, &y, nullptr, &value, &key, &state) >= 0) {
      char buf[64];
      if (kind == 2)
        std::snprintf(buf, sizeof buf, "m%d", value);
      else if (value == 2)
        std::snprintf(buf, sizeof buf, "p %g %g", (x - 100) / MM, (y - 200) / MM);
      else
        std::snprintf(buf, sizeof buf, "c");
      got.push_back(buf);
      vis_freeiact(vis_popiact(kind));
    }
    EXPECT_EQ(got, c.want);
  }
  sed_st().pointmode = 0;
  led_st().cmdlevel = sed_shell().cmdlevel = 0;
}

}  // namespace
