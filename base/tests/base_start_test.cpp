// Module start and program arguments: argument normalisation, command-line building, the start
// of a helper program with awkward arguments, and the masked process exit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plt_spawn.h"
#include "test_env.h"
#include "utl_path.h"
#include "utl_start.h"
#include "utl_text.h"

namespace {

using Args = std::vector<std::string>;

// Follows a command line from its construction to the arguments a started program really receives.
// utl_buildcmdline keeps two forms, a quoted text and an argument vector, and utl_runcmdline
// starts the program and sets a timer that ends the caller. The fixture resets path and start
// state around each test, because the built line, shell file and timer function outlive a call.
// The timer is replaced by a recorder, so the test process keeps running after a successful start.
class StartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    utl_pathreset();
    utl_startreset();
    utl_setprogdir("/opt/vux");
  }
  void TearDown() override {
    utl_startreset();
    utl_pathreset();
  }
};

TEST(UnquoteArgs, QuotesAndTrailingBackslashes) {
  struct {
    const char *in, *out;
  } cases[] = {
      {"\"My Board.ddb\"", "My Board.ddb"},
      {"\"open", "ope"},  // no closing quote: the last character goes all the same
      {"\"", ""},
      {"C:\\vux\\\\", "C:\\vux\\"},
      {"\"/opt/vux/\\\"", "/opt/vux/\\"},
      {"a\\\\\\", "a\\"},
      {"\\\\", "\\\\"},  // the first character is never removed
      {"plain", "plain"},
  };
  for (auto &c : cases) {
    // Unquoting edits the argument in place, so each row needs a writable copy. Trailing
    // backslashes are reduced to one: "a" with three of them ends up with one.
    std::string buf = c.in;
    char *argv[] = {buf.data()};
    EXPECT_EQ(utl_unquoteargs(1, argv), 1);
    EXPECT_STREQ(argv[0], c.out) << c.in;
  }
}

TEST(SplitCmdline, QuotesParenthesesAndBlanks) {
  struct {
    const char *line;
    Args args;
  } cases[] = {
      {"\"a b\" (c d) e", {"a b", "(c d)", "e"}},
      {"  x   y\t\tz ", {"x", "y", "z"}},
      {"\"ab\"cd", {"ab", "cd"}},
      {"(a b)c d", {"(a b)c", "c", "d"}},
      {"\"open end", {"open end"}},
      {"(open end", {"(open end"}},
      {"\"\" x", {"", "x"}},
      {"", {}},
  };
  // A closing quote ends the argument even without a blank after it, and an empty pair of quotes
  // still yields an empty argument.
  for (auto &c : cases) EXPECT_EQ(utl_splitcmdline(c.line), c.args) << c.line;
}

TEST_F(StartTest, CommandLineTextAndVector) {
  // "%pdir%" stands for the program directory followed by a backslash, and the null pointer ends
  // the list.
  const char *args[] = {"*rundgr*",       "%pdir%",     "/home/u/My Board.ddb",
                        "\"pre quoted\"", "say \"hi\"", nullptr};
  EXPECT_EQ(utl_buildcmdline("dgr", args), 0);
  // Arguments are wrapped in quotes, except one that already has them. Inner quotes are not
  // escaped, so the text alone could not be split back reliably.
  EXPECT_STREQ(utl_cmdline(),
               "\"/opt/vux/dgr\" \"*rundgr*\" \"/opt/vux/\\\" \"/home/u/My Board.ddb\" "
               "\"pre quoted\" \"say \"hi\"\"");
  // The vector holds the plain values: the outer quotes of the pre-quoted argument are gone, the
  // inner ones around hi remain.
  EXPECT_EQ(utl_cmdargs(), (Args{"/opt/vux/dgr", "*rundgr*", "/opt/vux/\\", "/home/u/My Board.ddb",
                                 "pre quoted", "say \"hi\""}));
  const char *none[] = {nullptr};
  utl_buildcmdline("shell", none);
  // The module name "shell" maps to the program vuxshell, and an empty list leaves just its path.
  EXPECT_STREQ(utl_cmdline(), "\"/opt/vux/vuxshell\"");
}

TEST_F(StartTest, CommandLineIsCutAtItsLimit) {
  std::string big(3000, 'x');
  const char *args[] = {"*runlyt*", big.c_str(), nullptr};
  utl_buildcmdline("lyt", args);
  // The 3000 bytes do not fit, and the text is filled exactly up to the limit.
  EXPECT_EQ(std::strlen(utl_cmdline()), (size_t)UTL_CMDLINELEN);
}

TEST_F(StartTest, ShellStart) {
  EXPECT_EQ(utl_startshell(), 0);
  EXPECT_STREQ(utl_cmdline(), "\"/opt/vux/vuxshell\" \"*runsh*\" \"/opt/vux/\\\"");
  EXPECT_EQ(utl_cmdargs().size(), 3u);  // exactly two arguments after the program path
  // The file is remembered and added as a third argument by the next utl_startshell.
  utl_setshellfile("/home/u/b.ddb");
  utl_startshell();
  EXPECT_EQ(utl_cmdargs(), (Args{"/opt/vux/vuxshell", "*runsh*", "/opt/vux/\\", "/home/u/b.ddb"}));
}

TEST_F(StartTest, ReceiverRestoresTheProgramDirectory) {
  const char *args[] = {"*runcam*", "%pdir%", nullptr};
  utl_buildcmdline("cam", args);
  std::string dirarg = utl_cmdargs()[2];
  char *argv[] = {dirarg.data()};
  utl_unquoteargs(1, argv);
  utl_setprogdir(argv[0]);
  // The round trip "/opt/vux/" to "/opt/vux/\" and back must give the same directory, or the
  // started module would look for its files elsewhere.
  EXPECT_STREQ(utl_progdir(), "/opt/vux/");
}

// Timer function recorded by the tests instead of a main window's timer.
int g_timer_ms = 0;
void (*g_timer_tick)() = nullptr;
// Returns a recognisable value, so the test can see that utl_runcmdline passes the timer's result
// on.
int record_timer(int ms, void (*tick)()) {
  g_timer_ms = ms;
  g_timer_tick = tick;
  return 42;
}

// Gives the folder of the test program with its final separator; the helper must lie in the same
// folder.
std::string test_dir() {
  char exe[201];
  utl_copypath(exe, utl_modulepath());
  utl_dirpart(exe);
  return exe;
}

TEST_F(StartTest, HelperReceivesTheIntendedArgumentVector) {
  namespace fs = std::filesystem;
  fs::path out = fs::temp_directory_path() / ("utl_argecho_" + std::to_string(getpid()));
  vuxtest::Env env;
  // The child learns its output file from the environment, so this must be set before the start.
  env.set("VUX_ARGECHO_OUT", out.string());
  utl_setprogdir(test_dir().c_str());
  utl_settimerstart(record_timer);
  g_timer_ms = 0;
  const char *args[] = {
      "*runtest*", "%pdir%", "/home/u/My Board.ddb", "say \"hi\" 'there'", "\"(x y)\"", "tab\there",
      "",          nullptr};
  utl_buildcmdline("vux_argecho", args);
  EXPECT_EQ(utl_runcmdline(), 42);
  EXPECT_EQ(g_timer_ms, 500);
  EXPECT_EQ(g_timer_tick, &utl_timerexit);
  int code = -1;
  // Waits for the child to end; reading earlier could find the file incomplete.
  ASSERT_EQ(plt_childstatus(utl_lastchild(), true, &code), 1);
  EXPECT_EQ(code, 0);
  std::ifstream in(out, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Args got;
  // Arguments are separated by zero bytes, which keeps blanks, tabs and quotes intact. The loop
  // relies on the last argument ending in a zero byte too; an empty argument is then a lone zero
  // byte.
  for (size_t pos = 0; pos < data.size();) {
    size_t end = data.find('\0', pos);
    got.push_back(data.substr(pos, end - pos));
    pos = end + 1;
  }
  Args want = {utl_progdir() + std::string("vux_argecho"),
               "*runtest*",
               utl_progdir() + std::string("\\"),
               "/home/u/My Board.ddb",
               "say \"hi\" 'there'",
               "(x y)",
               "tab\there",
               ""};
  EXPECT_EQ(got, want);
  fs::remove(out);
}

TEST_F(StartTest, FailedStartIsReportedAndTheCallerGoesOn) {
  utl_setprogdir(test_dir().c_str());
  utl_settimerstart(record_timer);
  // Cleared because an earlier test may have left 500 here.
  g_timer_ms = 0;
  const char *args[] = {"*runsh*", nullptr};
  utl_buildcmdline("no_such_module", args);
  EXPECT_EQ(utl_runcmdline(), -1);
  EXPECT_EQ(g_timer_ms, 0);  // no timer: the program does not end
  utl_startreset();
  EXPECT_EQ(utl_runcmdline(), -1);  // nothing built
}

TEST(Exit, CodesAreMaskedToEightBits) {
  // The exit happens in a child process, so the test program survives. Only the low eight bits
  // remain: -1 becomes 255 and 256 becomes 0.
  EXPECT_EXIT(utl_exit(-1), ::testing::ExitedWithCode(255), "");
  EXPECT_EXIT(utl_exit(256), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(utl_exit(3), ::testing::ExitedWithCode(3), "");
  EXPECT_EXIT(utl_timerexit(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(utl_sessionno(), 0);
}

}  // namespace
