// The loader: module selection, the handed-on arguments with the lookup of the first one, the
// command-line text and the argument vector that the started module receives (recorded by stub
// modules in a temporary program directory holding a copy of vux).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launch_stubdir.h"
#include "ldr.h"

namespace {

using launchtest::Args;
using launchtest::TempDir;

const std::vector<std::string> kModules = {"vuxshell", "cam",     "ixm",    "mskscope", "lyt",
                                           "artscope", "partmap", "routix", "vuxsim",   "dgr"};

// A program directory with vux and a stub for every module, and a work directory with files.
class Loader : public ::testing::Test {
 protected:
  void SetUp() override {
    prog.install(launchtest::buildprogram("vux"), "vux");
    prog.stubs(kModules);
    for (const char *f : {"board.ddb", "bx.ddb", "ba.ddb", "my board.ddb"}) work.touch(f);
  }
  // Runs vux with args (cwd: the work directory) and returns the vector module received.
  Args run(const Args &args, const std::string &module) {
    Args argv = {prog.dir() + "vux"};
    argv.insert(argv.end(), args.begin(), args.end());
    launchtest::RunResult r = launchtest::runprogram(argv, {}, work.dir());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    return launchtest::waitargs(prog.dir() + module);
  }
  // The vector a start of module with the handed-on arguments gives.
  Args want(const std::string &module, const std::string &token, const Args &rest) {
    Args v = {prog.dir() + module, token, prog.dir() + "\\"};
    v.insert(v.end(), rest.begin(), rest.end());
    return v;
  }
  TempDir prog, work;
};

TEST_F(Loader, EachModuleWordStartsItsModuleWithToken) {
  const char *tokens[] = {"*runsh*", "*runcam*",  "*runixm*", "*rungds*", "*runlyt*",
                          "*rungb*", "*runpack*", "*runcr*",  "*runsim*", "*rundgr*"};
  for (size_t i = 0; i < kModules.size(); ++i) {
    SCOPED_TRACE(kModules[i]);
    // The word alone: the vector ends after the directory.
    EXPECT_EQ(run({kModules[i]}, kModules[i]), want(kModules[i], tokens[i], {}));
  }
}

TEST_F(Loader, ArgumentListsGiveTheRecordedVectors) {
  std::string w = work.dir();
  struct Case {
    const char *name;
    Args args;
    std::string module;
    Args handed;
  };
  const Case cases[] = {
      {"none", {}, "vuxshell", {}},
      {"upper-case word goes to the shell", {"LYT"}, "vuxshell", {"LYT"}},
      {"word with extension goes to the shell", {"lyt.exe"}, "vuxshell", {"lyt.exe"}},
      {"design file for the shell", {w + "board.ddb"}, "vuxshell", {w + "board.ddb"}},
      {"module, file and element",
       {"lyt", w + "board.ddb", "board"},
       "lyt",
       {w + "board.ddb", "board"}},
      {"wildcard takes the first match in name order",
       {"dgr", w + "b?.ddb"},
       "dgr",
       {w + "ba.ddb"}},
      {"wildcard without match passes unchanged", {"dgr", w + "z*.ddb"}, "dgr", {w + "z*.ddb"}},
      {"file in the current directory", {"lyt", "board.ddb"}, "lyt", {"board.ddb"}},
      {"quoted existing file loses its quotes",
       {"lyt", "\"" + w + "board.ddb\""},
       "lyt",
       {w + "board.ddb"}},
      {"apostrophes likewise", {"lyt", "'" + w + "board.ddb'"}, "lyt", {w + "board.ddb"}},
      {"quoted missing file keeps its quotes",
       {"lyt", "\"nofile.ddb\""},
       "lyt",
       {"\"nofile.ddb\""}},
      {"name with blanks stays one argument",
       {"lyt", w + "my board.ddb", "top"},
       "lyt",
       {w + "my board.ddb", "top"}},
      {"only the first argument is looked up", {"lyt", "x", "b*.ddb"}, "lyt", {"x", "b*.ddb"}},
      {"ten arguments: the first nine count",
       {"cam", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"},
       "cam",
       {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8"}},
  };
  const char *tokens[] = {"*runsh*", "*runcam*",  "*runixm*", "*rungds*", "*runlyt*",
                          "*rungb*", "*runpack*", "*runcr*",  "*runsim*", "*rundgr*"};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    std::filesystem::remove(prog.dir() + c.module + ".args", ec);
    size_t row = 0;
    while (kModules[row] != c.module) ++row;
    EXPECT_EQ(run(c.args, c.module), want(c.module, tokens[row], c.handed));
  }
}

// A module whose program file cannot be started is the loader's failure: its own line naming
// the program file on standard output, exit code 255, nothing written.
TEST(LoaderStart, ModuleThatCannotStartFailsNamingItsProgram) {
  struct Case {
    const char *name;
    Args args;
    std::string module;
    bool present;  // the file is there, but not executable
  };
  const Case cases[] = {
      {"default module missing", {}, "vuxshell", false},
      {"named module missing", {"lyt", "board.ddb"}, "lyt", false},
      {"module file not executable", {"dgr"}, "dgr", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir prog, work;
    prog.install(launchtest::buildprogram("vux"), "vux");
    if (c.present) prog.touch(c.module, "#!/bin/sh\n");
    Args argv = {prog.dir() + "vux"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    launchtest::RunResult r = launchtest::runprogram(argv, {}, work.dir());
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(r.out, "LOADER FEHLER: Programm '" + prog.dir() + c.module +
                         "' kann nicht gestartet werden!\n");
    EXPECT_TRUE(std::filesystem::is_empty(work.dir()));
  }
}

// In-process: the command-line text as logs see it.

TEST(LoaderLine, TextQuotesProgramAndDirectoryAndHandsArgumentsOnAsGiven) {
  std::vector<std::string> store = {"/opt/vux/vux", "lyt", "/no/such/dir/board.ddb", "top"};
  std::vector<char *> argv;
  for (std::string &s : store) argv.push_back(s.data());
  LdrCommand cmd;
  ASSERT_EQ(ldr_build("/opt/vux/vux", int(argv.size()), argv.data(), &cmd), 0);
  EXPECT_EQ(cmd.line, "\"/opt/vux/lyt\" *runlyt* \"/opt/vux/\\\" /no/such/dir/board.ddb top");
  // Module word alone: the text ends after the quoted directory.
  ASSERT_EQ(ldr_build("/opt/vux/vux", 2, argv.data(), &cmd), 0);
  EXPECT_EQ(cmd.line, "\"/opt/vux/lyt\" *runlyt* \"/opt/vux/\\\"");
}

TEST(LoaderLine, TextIsCutAtItsLimitWhileTheVectorKeepsTheArgument) {
  std::string longarg(3000, 'x');
  std::vector<std::string> store = {"/v/vux", "dgr", longarg};
  std::vector<char *> argv;
  for (std::string &s : store) argv.push_back(s.data());
  LdrCommand cmd;
  ASSERT_EQ(ldr_build("/v/vux", 3, argv.data(), &cmd), 0);
  EXPECT_EQ(cmd.line.size(), size_t(LDR_CMDLEN));
  EXPECT_EQ(cmd.argv.back(), longarg);
}

TEST(LoaderLine, OwnPathWithoutDirectoryIsRefused) {
  char a0[] = "vux";
  char *argv[] = {a0, nullptr};
  LdrCommand cmd;
  EXPECT_EQ(ldr_build("vux", 1, argv, &cmd), -1);
  // The message goes to standard output; the death test reads it on standard error.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        ldr_fatal("Der Programmdirectory Name ist unbekannt");
      },
      ::testing::ExitedWithCode(255),
      "^LOADER FEHLER: Der Programmdirectory Name ist unbekannt!\n$");
}

TEST(LoaderLine, LookupOfEmptyAndOddArguments) {
  EXPECT_EQ(ldr_resolve(""), "");
  EXPECT_EQ(ldr_resolve("\""), "\"");    // a lone quote leaves an empty copy: unchanged
  EXPECT_EQ(ldr_resolve("/"), "/");      // a directory part only: nothing to match
  EXPECT_EQ(ldr_resolve("/.."), "/..");  // "." and ".." are never matches
}

}  // namespace
