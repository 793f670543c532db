// Compiled programs on the fixture layout: every ul/NAME.opk is compiled by opk into one program
// database; each case runs programs in the console host ullay with its options and compares the
// file a program writes with ul/CASE.exp and the host's error messages (code positions masked)
// with the case's expected text.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tst_files.h"
#include "tst_run.h"

namespace {

struct Case {
  const char *name;               // expected output ul/<name>.exp (none for "")
  std::vector<std::string> args;  // ullay options and programs (after the program database)
  const char *outfile;            // the file the last program writes ("" none)
  const char *errors;             // standard error, code positions as "UL(n)"
  int code;                       // exit code of ullay
};

std::string srcdir() {
  const char *src = std::getenv("VUX_SOURCE_DIR");
  return std::string(src ? src : ".") + "/layout/ul/tests/ul";
}

std::string masked(const std::string &s) {
  return std::regex_replace(s, std::regex("UL\\( *[0-9]+\\)"), "UL(n)");
}

// The fixture file and the program database are made once for all cases.
class UllayProg : public ::testing::Test {
 protected:
  static TstDir *dirp;
  static std::vector<std::string> env;
  static std::string setupfailure;
  TstDir &dir = *dirp;

  static void SetUpTestSuite() {
    dirp = new TstDir("ullay");
    env = {"VUX_FONTLIB=" + dirp->file("lyt.fnt"), "VUX_RULELIB=" + dirp->file("fixture.ddb"),
           "VUXTMP=" + dirp->path()};
    TstRun w = tst_runprogram(dirp->path(), "ullay", {"-w", dirp->file("fixture.ddb")}, env);
    if (w.code != 0) return void(setupfailure = "fixture: " + w.out);
    setupfailure = tst_compileprograms(dirp->path(), srcdir(), dirp->file("prog.vdb"));
  }
  static void TearDownTestSuite() {
    delete dirp;
    dirp = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(tst_needprogram("opk"));
    ASSERT_TRUE(tst_needprogram("ullay"));
    ASSERT_EQ(setupfailure, "");
  }

  // Runs one case; ullay's standard output carries nothing, standard error the messages.
  void run(const Case &c) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args;
    size_t k = 0;
    for (; k < c.args.size() && c.args[k][0] == '-'; k++) {
      args.push_back(c.args[k]);
      if (c.args[k] != "-p" && c.args[k] != "-k") args.push_back(c.args[++k]);
    }
    args.push_back(dir.file("prog.vdb"));
    for (; k < c.args.size(); k++) args.push_back(c.args[k]);
    TstRun r = tst_runprogram(dir.path(), "ullay", args, env);
    EXPECT_EQ(r.code, c.code) << r.out;
    EXPECT_EQ(masked(r.out), c.errors);
    if (*c.outfile) {
      std::string got = tst_readfile(dir.file(c.outfile));
      std::string want = tst_readfile(srcdir() + "/" + c.name + ".exp");
      EXPECT_FALSE(want.empty());
      EXPECT_EQ(got, want);
    }
  }
};

TEST_F(UllayProg, IndexTypesMembersAndChildren) {
  const Case cases[] = {
      {"types", {"-p", "types"}, "types.out", "", 0},
      {"children", {"-p", "children"}, "children.out", "", 0},
      {"deleted", {"-p", "-d", "ic2", "-d", "fig1", "deleted"}, "deleted.out", "", 0},
      {"collect", {"-p", "-k", "collect"}, "collect.out", "", 0},
  };
  for (const Case &c : cases) run(c);
}

TEST_F(UllayProg, InformationAndLookups) { run({"info", {"-p", "info"}, "info.out", "", 0}); }

TEST_F(UllayProg, ScansAndVectorText) {
  const Case cases[] = {
      {"scan", {"-p", "scan"}, "scan.out", "", 0},
      {"vect", {"vect"}, "vect.out", "", 0},
      // Four nested scans work, also right after a program was aborted inside the callback of
      // the fourth: the levels were given back.
      {"nest",
       {"-p", "abort", "nest"},
       "nest.out",
       "UL(n): Programm 'abort': Division durch Null!\n",
       1},
      {"nest5",
       {"-p", "-v", "nestlimit=5", "nest"},
       "nest.out",
       "UL(n): Programm 'nest': Stack Ueberlauf!\n",
       1},
      {"",
       {"reftype"},
       "",
       "UL(n): Programm 'reftype': Falscher Typ der referenzierten Funktion!\n",
       1},
      {"",
       {"refparams"},
       "",
       "UL(n): 'refparams': Ungueltige Parameter fuer referenzierte Funktion!\n",
       1},
  };
  for (const Case &c : cases) run(c);
}

TEST_F(UllayProg, RulesAttachedQueriedSavedAndReadBack) {
  run({"rules", {"-p", "-s", dir.file("saved.ddb"), "rules"}, "rules.out", "", 0});
  run({"rulesread", {"-e", dir.file("saved.ddb"), "rulesread"}, "rulesread.out", "", 0});
}

TstDir *UllayProg::dirp = nullptr;
std::vector<std::string> UllayProg::env;
std::string UllayProg::setupfailure;

}  // namespace
