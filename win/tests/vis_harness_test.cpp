// The test program vis_harness: start token, scene against the golden image, placement file.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "vis_testenv.h"

// Starts vis_harness as a child process and judges it from outside, by its exit code, its standard
// output and the picture it writes, which is compared pixel by pixel with a golden image. The
// child inherits this process's environment, so the fixture steers its placement file through
// VUX_WINLIB before the start. Runs go one after another and share one output file. The last test
// needs no child: it calls the command line splitter directly.
extern char **environ;

namespace {

// The code is -1 when the program could not be started or did not exit normally, for instance
// after a signal; out holds its standard output.
struct Outcome {
  int code;
  std::string out;
};

// Runs vis_harness with the arguments (argument 0 added), its standard output into a file.
Outcome harness(std::vector<std::string> args) {
  // Without VUX_BIN_DIR the program is looked for in the current directory.
  const char *bin = std::getenv("VUX_BIN_DIR");
  std::string exe = std::string(bin ? bin : ".") + "/vis_harness";
  std::string outfile = vistest::tmpdir() + "/harness.out";
  args.insert(args.begin(), exe);
  std::vector<char *> argv;
  // The pointers refer to the strings inside args, so args must not change from here until the
  // child is started; that is why the program name is inserted first.
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Descriptor 1 is opened in the child only, so the test's own output is unaffected. Truncating
  // drops the text of the run before.
  posix_spawn_file_actions_addopen(&fa, 1, outfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid;
  Outcome r{-1, ""};
  if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ) == 0) {
    int st;
    // The output file is read only after the child has ended; earlier it could be incomplete.
    waitpid(pid, &st, 0);
    r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  posix_spawn_file_actions_destroy(&fa);
  std::ifstream f(outfile);
  std::stringstream ss;
  ss << f.rdbuf();
  r.out = ss.str();
  return r;
}

// Pixels of the picture in png that differ from the golden image (colours only); -1 when either
// cannot be read or their sizes differ.
int pixeldiff(const std::string &png, const std::string &golden) {
  std::vector<uint32_t> got, want;
  int gw, gh, ww, wh;
  if (plq_loadpng(png.c_str(), &got, &gw, &gh) != 0 ||
      plq_loadpng(vistest::goldenpath(golden).c_str(), &want, &ww, &wh) != 0 || gw != ww ||
      gh != wh)
    return -1;
  int diff = 0;
  // The mask drops the top byte, so 0xFF102030 and 0x00102030 count as equal. A differing pixel
  // adds 1, however large the difference.
  for (size_t i = 0; i < got.size(); ++i) diff += (got[i] & 0xFFFFFFu) != (want[i] & 0xFFFFFFu);
  return diff;
}

class Harness : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::isolate();
    dir = vistest::tmpdir() + "/run";
    std::filesystem::create_directories(dir);
    // Set in this process and inherited by the child, which is how the placement file ends up in
    // the run directory.
    setenv("VUX_WINLIB", (dir + "/vuxwin.dat").c_str(), 1);
  }
  // Puts the variable back to the common placement file, since it would otherwise stay set for
  // later tests in the same process.
  void TearDown() override { setenv("VUX_WINLIB", vistest::placefile().c_str(), 1); }
  std::string dir;
};

TEST_F(Harness, DrawsTheSceneAndKeepsItsPlacement) {
  std::string png = dir + "/scene.png";
  Outcome r = harness({"*runtest*", dir + "/", png});
  EXPECT_EQ(r.out, "");
  ASSERT_EQ(r.code, 0);
  EXPECT_TRUE(std::filesystem::exists(dir + "/vuxwin.dat"));
  EXPECT_EQ(pixeldiff(png, "vis_scene"), 0);
}

// The style is passed as a fourth argument and also picks the golden image, such as
// "vis_frame_classic".
TEST_F(Harness, ShowsBothFrameStyles) {
  for (const char *style : {"classic", "menubar"}) {
    std::string png = dir + "/" + style + ".png";
    Outcome r = harness({"*runtest*", dir + "/", png, style});
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(r.code, 0) << style;
    EXPECT_EQ(pixeldiff(png, std::string("vis_frame_") + style), 0) << style;
  }
}

TEST_F(Harness, ShowsTheDialogWithEveryItemKind) {
  std::string png = dir + "/dialog.png";
  Outcome r = harness({"*runtest*", dir + "/", png, "dialog"});
  EXPECT_EQ(r.out, "");
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(pixeldiff(png, "vis_dlg_allkinds"), 0);
}

TEST_F(Harness, MainReturnsAndTheQueueIsServedUntilQuit) {
  Outcome r = harness({"*runtest*", dir + "/", dir + "/ret.png", "return"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(std::filesystem::exists(dir + "/ret.png"));
}

// Each run feeds a script of answers and expects the exact lines printed in return. The question
// answered with "j" reports 1, with "n" 0.
TEST_F(Harness, CommandLoopRunsFromAQueuedScriptInBothFrameStyles) {
  static const struct {
    const char *style, *script, *out;
    int code;
  } kRuns[] = {
      // Classic: "Datei" shows the selection menu in the side list, then its entries are picked.
      {"classic",
       "menu 1\nmenu 101\ntext board.ddb\nmenu 102\npoint 12.5 -3\nkey 120\nmenu 103\n"
       "text j\nmenu 2\n",
       "[Harness] Datei\n[Harness] Laden 'board.ddb'\n[Harness] Punkt 12.5 -3 (16)\n"
       "[Harness] Taste 120\n[Harness] Frage 1\n[Harness] Ende\n",
       0},
      // Menu bar: the pull-down entries are picked directly.
      {"menubar",
       "menu 101\ntext board.ddb\nmenu 102\npoint 12.5 -3\nkey 120\nmenu 103\ntext n\n"
       "menu 2\n",
       "[Harness] Laden 'board.ddb'\n[Harness] Punkt 12.5 -3 (16)\n[Harness] Taste 120\n"
       "[Harness] Frage 0\n[Harness] Ende\n",
       0},
      // A script without the end: headless, the command loop's menu finds no queued answer
      // and the run ends with 1 (the harness's own end of a waiting script, 3, is for real
      // windows).
      {"menubar", "menu 101\ntext a.ddb\n", "[Harness] Laden 'a.ddb'\n[Harness] kein Menue\n", 1},
  };
  for (const auto &run : kRuns) {
    std::string script = dir + "/script.txt", png = dir + "/cmdloop.png";
    // The temporary stream is closed at the end of the statement, so the script is complete on
    // disk before the child starts.
    std::ofstream(script) << run.script;
    // A picture left by the run before would make the existence check below meaningless.
    std::filesystem::remove(png);
    Outcome r = harness({"*runtest*", dir + "/", png, "cmdloop", run.style, script});
    EXPECT_EQ(r.out, run.out) << run.style;
    EXPECT_EQ(r.code, run.code) << run.style;
    // The picture is expected only from a run that ends with 0; the script without an end must
    // leave none.
    EXPECT_EQ(std::filesystem::exists(png), run.code == 0) << run.style;
  }
}

// The right token alone is not enough: with the remaining arguments left out the call is refused
// like one with a wrong token or with no arguments.
TEST_F(Harness, WrongStartTokenEndsWith255) {
  static const std::vector<std::string> kCalls[] = {
      {"*runlyt*", dir + "/", dir + "/x.png"}, {"*runtest*"}, {}};
  for (const auto &args : kCalls) {
    Outcome r = harness(args);
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(r.out, "Ungueltiger Aufruf!\n");
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/x.png"));
}

// Quotes are removed and parentheses kept, and both hold blanks together; an open one runs to the
// end of the line. A backslash is copied as it is and does not protect the quote after it. At most
// nine arguments are kept, so eleven words give nine.
TEST(CommandLine, SplitLikeTheProgramEntry) {
  static const struct {
    const char *line;
    std::vector<std::string> args;
  } kCases[] = {
      {"\"a b\" (c d) word", {"a b", "(c d)", "word"}},
      {"one    two", {"one", "two"}},
      {"\t one\t two \t", {"one", "two"}},
      {"\"ab\"cd", {"ab", "cd"}},
      {"(ab)cd", {"(ab)cd", "cd"}},
      {"1 2 3 4 5 6 7 8 9 10 11", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {"", {}},
      {"\"open quote runs", {"open quote runs"}},
      {"(open group runs", {"(open group runs"}},
      {"*runlyt* \"/opt/vux\\\\\" board.ddb", {"*runlyt*", "/opt/vux\\\\", "board.ddb"}},
  };
  for (const auto &c : kCases) {
    std::vector<std::string> out;
    // The result is one more than the number of arguments stored: 1 for an empty line, 10 for the
    // full nine.
    EXPECT_EQ(vis_splitcmdline(c.line, &out), int(c.args.size()) + 1) << c.line;
    EXPECT_EQ(out, c.args) << c.line;
  }
}

}  // namespace
