// The test program ldmtool: exact output for a fixture part, exit codes.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "ldm_testutil.h"
#include "tst_run.h"

namespace {

// Runs the ldmtool program as a child process on a fixture file and checks its exit code, stdout
// and stderr. The tests that load first write the sample elements into the test's directory, then
// pass the bare file name. The expected text therefore holds no directory path, and changing a
// print format in ldmtool means changing these strings too.
class ToolTest : public LdmTest {
 protected:
  // Runs ldmtool with args; stdout and stderr into out, err; returns the exit code.
  int run(const std::string &args, std::string *out, std::string *err) {
    std::vector<std::string> argv;
    // Splits at whitespace only, without quoting, so an argument can't contain a space; "" gives
    // no arguments at all.
    std::istringstream words(args);
    for (std::string w; words >> w;) argv.push_back(w);
    TstRun r = tst_runsplit(dir_, "ldmtool", argv, {});
    *out = r.out;
    *err = r.err;
    return r.code;
  }
};

TEST_F(ToolTest, PrintsEntriesNodesAndRulesOfAPart) {
  ASSERT_EQ(ldmfix::writesamples(path("s.ddb")), 0);
  std::string out, err;
  ASSERT_EQ(run("s.ddb 101 dip14", &out, &err), 0) << err;
  // Entry 1 has refcnt 2 because entries 0 and 2 both have ref 1. In "rules node 2" the number is
  // the node's entry, not its rule object, which is 0.
  EXPECT_EQ(out,
            "entry 0 typ 6 refcnt 1 nxt -1 ref 1 part 1 -300 0 0 layoff 0 mirror 0\n"
            "entry 1 typ 1 refcnt 2 nxt -1 ref -1 macro 102 via1 comp 0\n"
            "entry 2 typ 6 refcnt 1 nxt -1 ref 1 part 2 300 0 0 layoff 0 mirror 0\n"
            "entry 3 typ 18 refcnt 1 nxt -1 ref -1 text '$name' layer 1026 mode 0 mirror 0\n"
            "node entry 0 flags 0 rule -1\n"
            "node entry 2 flags 0 rule 0\n"
            "node entry 3 flags 0 rule -1\n"
            "rules node 2 pinrule\n");
  EXPECT_EQ(err, "");
}

TEST_F(ToolTest, PrintsTheNetlistOfALayout) {
  ASSERT_EQ(ldmfix::writesamples(path("s.ddb")), 0);
  std::string out, err;
  ASSERT_EQ(run("s.ddb 100 board", &out, &err), 0) << err;
  // One contiguous match: nets print before parts, so vcc must be the last net and ic1 the first
  // part.
  EXPECT_NE(out.find("net vcc number 2 prior 5 rdist 20 viastk 2\n"
                     "part ic1 macro 5 pins 2 side 1\n"
                     "  pin 1 net 1 rwidth 0\n"
                     "  pin 2 net 3 rwidth 15\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("rules layer 2 :pcb_rules:laystack_code=768;\n"), std::string::npos) << out;
}

TEST_F(ToolTest, UsageAndLoadErrors) {
  std::string out, err;
  EXPECT_EQ(run("", &out, &err), 2);
  // rfind from position 0 matches only at the start of err.
  EXPECT_EQ(err.rfind("usage: ldmtool FILE CLASS NAME | ldmtool --seeds DIR\n", 0), 0u) << err;
  for (const char *cmd : {"load", "save", "connectivity", "airlines", "drc", "copper"})
    EXPECT_NE(err.find(std::string("ldmtool ") + cmd + " FILE"), std::string::npos) << cmd;
  EXPECT_EQ(run("missing.ddb 100 x", &out, &err), 1);
  // The load comes before any printing, so a failed one leaves stdout empty.
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "ldmtool: missing.ddb: load failed, error 130\n");
}

}  // namespace
