// The module switch with stub programs in a temporary program directory that record their
// argument vector (start tokens, names, the strings for the next module, the save question),
// the return to the main shell, dropped design files and the crash save in a forked editor.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <sstream>

#include "ldm_items.h"
#include "ldm_table.h"
#include "led_undo.h"
#include "lyt_filesfx.h"
#include "lyv_stubfx.h"
#include "plt_spawn.h"
#include "tst_files.h"
#include "utl_path.h"
#include "utl_start.h"

namespace {

using Args = std::vector<std::string>;
using lyttest::calls;

using lyvtest::g_timerms;
using lyvtest::recordtimer;

class Switch : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    utl_startreset();
    utl_settimerstart(recordtimer);
    utl_setprogdir((dir_.path() + "/").c_str());
    g_timerms = 0;
    for (const char *m : {"routix", "cam", "dgr", "partmap", "artscope", "vuxsetup", "vuxshell"})
      stub(m);
    ASSERT_EQ(writeboard(file_, "board"), 0);
    ASSERT_EQ(loadboard(), 0);
  }
  void TearDown() override {
    lyt_set() = LytSettings{};
    utl_startreset();
    utl_pathreset();
    FilesTest::TearDown();
  }
  // A stub program that writes its arguments, one a line, into <name>.args.
  void stub(const std::string &name) {
    ASSERT_EQ(tst_writeargstub(dir_.file(name), dir_.file(name + ".args")), 0);
  }
  // The arguments the stub of the last start received (empty when nothing was started).
  Args received(const std::string &name) { return lyvtest::stubargs(dir_.file(name + ".args")); }
  std::string pdir() const { return dir_.path() + "/\\"; }
  TstDir dir_{"lytswitch"};
};

TEST_F(Switch, ModulesTokensAndNames) {
  struct Case {
    int id;
    int cls;  // element loaded: 100 the layout "board", 101 the part "dip14"
    const char *module;
    Args tail;  // after the token and "%pdir%"
    const char *token;
  } cases[] = {
      {9012, 100, "routix", {"F", "board"}, "*runcr*"},
      {903, 100, "routix", {"F", "board"}, "*runcr*"},
      {5001, 100, "routix", {"F", "board"}, "*runcr*"},
      {904, 100, "cam", {"F", "board"}, "*runcam*"},
      {9013, 100, "cam", {"F", "board"}, "*runcam*"},
      {9014, 100, "artscope", {"F"}, "*rungb*"},
      {5004, 100, "artscope", {"F"}, "*rungb*"},
      {9006, 100, "dgr", {"F"}, "*rundgr*"},
      {5002, 100, "dgr", {"F"}, "*rundgr*"},
      {9007, 100, "partmap", {"F", "board"}, "*runpack*"},
      {5003, 100, "partmap", {"F", "board"}, "*runpack*"},
      {9008, 100, "partmap", {"F"}, "*runpacks*"},
      {9009, 100, "partmap", {"F", "board"}, "*runpackg*"},
      {9020, 100, "vuxsetup", {"F"}, "*runvs*"},
      {9007, 101, "partmap", {"F"}, "*runpack*"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.cls));
    if (led_st().elemclass != c.cls) {
      led_st().cmdlevel = 1;
      // 1 for the part: loaded, its font record names a font the test has not.
      ASSERT_GE(led_cmdload(1, file_.c_str(), c.cls == 100 ? "board" : "dip14", c.cls), 0);
      led_st().cmdlevel = 0;
      ASSERT_EQ(led_st().elemclass, c.cls);
    }
    utl_startreset();
    utl_settimerstart(recordtimer);
    EXPECT_EQ(led_startmodule(c.id, 0), 0);
    Args want{c.token, pdir()};
    for (const std::string &a : c.tail) want.push_back(a == "F" ? file_ : a);
    EXPECT_EQ(received(c.module), want);
    EXPECT_EQ(g_timerms, 500);
  }
  // Ids outside the table start nothing.
  for (int id : {9010, 9024, 200}) {
    utl_startreset();
    EXPECT_EQ(led_startmodule(id, 0), -1) << id;
    EXPECT_EQ(utl_lastchild(), 0) << id;
  }
}

TEST_F(Switch, SaveBeforeTheSwitch) {
  struct Case {
    int ask;
    const char *answer;  // null: none queued
    int readonly;
    bool started, saved;
  } cases[] = {
      {0, nullptr, 0, true, true},    // saved without a question
      {1, "j", 0, true, true},        // asked, J saves
      {1, "n", 0, true, false},       // N starts without saving
      {1, "a", 0, false, false},      // A stays
      {0, nullptr, 1, false, false},  // a refused save starts nothing
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.ask) + (c.answer ? c.answer : "-"));
    utl_startreset();
    utl_settimerstart(recordtimer);
    lyt_set().modswitchask = c.ask;
    led_st().readonly = c.readonly;
    led_st().modified = 1;
    lyt_set().nextmod[0] = "kept";
    if (c.answer) answer(c.answer);
    int r = led_startmodule(9012, 0);
    EXPECT_EQ(r, c.started ? 0 : -1);
    EXPECT_EQ(utl_lastchild() != 0, c.started);
    EXPECT_EQ(led_st().modified, c.saved ? 0 : 1);
    EXPECT_TRUE(lyt_set().nextmod[0].empty());  // emptied after every attempt
    if (c.started) received("routix");
    vis_clriactqueue();
  }
  led_st().readonly = 0;
}

TEST_F(Switch, StringsForTheNextModule) {
  struct Case {
    Args strings;  // parameters 11..13
    Args tail;
  } cases[] = {
      {{"one", "", "three"}, {"one"}},
      {{"one", "two", ""}, {"one", "two"}},
      {{"a b", "c\"d", "e"}, {"a b", "c\"d", "e"}},
      {{"", "two", "three"}, {"F", "board"}},  // 11 empty: the design file and the layout
  };
  for (const Case &c : cases) {
    utl_startreset();
    utl_settimerstart(recordtimer);
    for (int i = 0; i < 3; ++i) lyt_set().nextmod[i] = c.strings[i];
    EXPECT_EQ(led_startmodule(9012, 0), 0);
    Args want{"*runcr*", pdir()};
    for (const std::string &a : c.tail) want.push_back(a == "F" ? file_ : a);
    EXPECT_EQ(received("routix"), want);
    for (const std::string &s : lyt_set().nextmod) EXPECT_TRUE(s.empty());
  }
}

TEST_F(Switch, DispatchedIdsAndTheMainShell) {
  lyt_fileswire();
  EXPECT_EQ(led_dispatch(903, 0), 0);
  EXPECT_EQ(received("routix"), (Args{"*runcr*", pdir(), file_, "board"}));
  utl_startreset();
  utl_settimerstart(recordtimer);
  led_st().modified = 1;
  answer("a");
  lyt_set().modswitchask = 1;
  EXPECT_EQ(led_mainmenu(), -1);  // A stays
  EXPECT_EQ(utl_lastchild(), 0);
  EXPECT_EQ(led_mainmenu(), -1);  // no answer queued: A again
  lyt_set().modswitchask = 0;
  EXPECT_EQ(led_dispatch(9021, 0), 0);  // saved without a question, then the shell
  EXPECT_EQ(led_st().modified, 0);
  EXPECT_EQ(received("vuxshell"), (Args{"*runsh*", pdir(), file_}));
}

TEST_F(Switch, DroppedFiles) {
  std::string other = path("Other.DDB");
  ASSERT_EQ(writeboard(other, "board"), 0);
  struct Case {
    std::string path;
    int cmdlevel;
    bool opened;
  } cases[] = {
      {path("notes.txt"), 0, false},
      {"ddb", 0, false},
      {other, 1, false},
      {other, 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.cmdlevel));
    led_st().cmdlevel = c.cmdlevel;
    int r = led_ondropfile(c.path.c_str());
    led_st().cmdlevel = 0;
    EXPECT_EQ(r, c.opened ? 0 : -1);
    EXPECT_EQ(led_st().file, c.opened ? other : file_);
    EXPECT_EQ(led_st().elemclass, c.opened ? -1 : 100);
    EXPECT_EQ(lyt_dropping(), 0);
  }
  // A modified element: A keeps it.
  ASSERT_EQ(loadboard(), 0);
  led_st().modified = 1;
  answer("a");
  EXPECT_EQ(led_ondropfile(other.c_str()), -1);
  EXPECT_EQ(led_st().elemclass, 100);
}

// The crash save in a forked editor: the element with its change goes into the backup file
// (here in a backup directory), never over the design file; the process ends with 255.
TEST_F(Switch, CrashSaveWritesTheBackupAndExits255) {
  TstDir bak{"lytbak"};
  led_st().backupdir = bak.path();
  struct Case {
    const char *answer;
    bool backup;
  } cases[] = {{"n", false}, {"j", true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    std::string target = bak.file("d.bak");
    std::filesystem::remove(target);
    auto mtime = std::filesystem::last_write_time(file_);
    auto size = std::filesystem::file_size(file_);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      led_undocommit();
      LdmNode *old = nullptr;
      for (LdmNode *n = ldm_tab.livehead; n && !old; n = n->next)
        if (ldm_entry(n->POOL)->TYP == LDM_ITEM_UREF) old = n;
      if (old) ldmitem::place(ldmitem::via(3500, 2000, 0, 0, 0, ldm_entry(old->POOL)->REF));
      led_st().modified = 1;
      ldm_setmodified(1);
      vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, c.answer, 0, 0, 0);
      lyt_installcrash();
      raise(SIGSEGV);
      _exit(1);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 255);
    EXPECT_EQ(std::filesystem::last_write_time(file_), mtime);
    EXPECT_EQ(std::filesystem::file_size(file_), size);
    EXPECT_EQ(ldmls::exists(target, 100, "board"), c.backup);
    if (!c.backup) continue;
    // The backup holds the change: two vias where the design file has one.
    ASSERT_EQ(ldmls::writelibrary(target), 0);
    led_st().cmdlevel = 1;
    ASSERT_GE(led_cmdload(1, target.c_str(), "board", 100), 0);
    led_st().cmdlevel = 0;
    int vias = 0;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
      vias += ldm_entry(n->POOL)->TYP == LDM_ITEM_UREF;
    EXPECT_EQ(vias, 2);
  }
}

}  // namespace
