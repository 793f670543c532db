// Module switch and return to the shell: a stub program in a temporary program directory records
// its argument vector; the exit event program runs first, every argument arrives whole, the
// editor's files are closed and the 500 ms end timer is armed; an unstartable program leaves the
// editor working.
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ddb.h"
#include "led_load.h"
#include "lyv_board.h"
#include "lyv_stubfx.h"
#include "plt_spawn.h"
#include "tst_files.h"
#include "utl_path.h"
#include "utl_start.h"
#include "vis_msgline.h"

namespace {

using Args = std::vector<std::string>;

std::vector<std::string> g_log;
using lyvtest::g_timerms;
using lyvtest::recordtimer;

int f_runulprog(int, int code, const char *) {
  // Whether a program had been started when the event ran.
  g_log.push_back("event " + std::to_string(code) + " child " +
                  std::to_string(utl_lastchild() != 0));
  return 0;
}

class Module : public lyvtest::LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    led_shellops().runulprog = f_runulprog;
    g_log.clear();
    g_timerms = 0;
    utl_startreset();
    utl_settimerstart(recordtimer);
    utl_setprogdir((dir_.path() + "/").c_str());
  }
  void TearDown() override {
    utl_startreset();
    utl_pathreset();
    LyvTest::TearDown();
  }
  // A stub program that writes its arguments, one a line, into <name>.args.
  void stub(const std::string &name) {
    ASSERT_EQ(tst_writeargstub(dir_.file(name), dir_.file(name + ".args")), 0);
  }
  // The arguments the stub received after it ended.
  Args received(const std::string &name) { return lyvtest::stubargs(dir_.file(name + ".args")); }
  TstDir dir_{"lyvmodule"};
};

TEST_F(Module, SwitchPassesEveryArgumentWhole) {
  stub("lytstub");
  std::string file = "/proj/my \"odd\" board.ddb";
  const char *args[] = {"*runstub*", "%pdir%", file.c_str(), "board x", nullptr};
  // An open design file is closed by the clean-up.
  DdbHandle h = ddb_open(path("open.ddb").c_str(), 1);
  ASSERT_GE(h, 0);
  EXPECT_EQ(led_runmodule("lytstub", args), 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"event 16395 child 0"}));
  EXPECT_EQ(g_timerms, 500);
  EXPECT_EQ(ddb_elemstate(h), DDB_ELEM_NOFILE);
  EXPECT_EQ(received("lytstub"), (Args{"*runstub*", dir_.path() + "/\\", file, "board x"}));
}

TEST_F(Module, UnstartableProgramLeavesTheEditorWorking) {
  DdbHandle h = ddb_open(path("open.ddb").c_str(), 1);
  ASSERT_GE(h, 0);
  const char *args[] = {"*runnone*", "%pdir%", nullptr};
  vis_msgreset();
  EXPECT_EQ(led_runmodule("nosuchmodule", args), -1);
  EXPECT_STREQ(vis_msgline.text, "Aufruf des Programmmoduls fehlgeschlagen!");
  EXPECT_EQ(g_timerms, 0);
  EXPECT_EQ(ddb_elemstate(h), DDB_ELEM_IDLE);  // files stay open
  // A file that is there but may not be run is no program either.
  ASSERT_EQ(tst_writefile(dir_.file("noexec"), "#!/bin/sh\n"), 0);
  chmod(dir_.file("noexec").c_str(), 0644);
  EXPECT_EQ(led_runmodule("noexec", args), -1);
  EXPECT_EQ(ddb_elemstate(h), DDB_ELEM_IDLE);
  ddb_close(h);
}

TEST_F(Module, ReturnToTheShellWithTheDesignFile) {
  stub("vuxshell");
  led_st().file = "/proj/Board X.ddb";
  EXPECT_EQ(led_exittoshell(), 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"event 16395 child 0"}));
  EXPECT_EQ(g_timerms, 500);
  EXPECT_EQ(received("vuxshell"), (Args{"*runsh*", dir_.path() + "/\\", "/proj/Board X.ddb"}));
}

}  // namespace
