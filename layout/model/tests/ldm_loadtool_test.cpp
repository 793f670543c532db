// The test program ldmtool: its load, save, connectivity, airline and design rule check
// commands.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "ldm_loadsave.h"
#include "tst_run.h"

using namespace ldmls;

namespace {

class LoadTool : public LoadSaveTest {
 protected:
  void SetUp() override {
    LoadSaveTest::SetUp();
    // Parts u1 and u2; the path joins pin 2 of u1 (net n2) with pin 1 of u2 (net n1).
    Toks body;
    body.add(ldmfix::layers(2)).add(ldmfix::drcdefaults(0)).add(ldmfix::font("standard"));
    body.add(ldmfix::poly(16, -2, 3, "", square(0, 0, 4000)));
    body.add(ldmfix::part(true, "u1", 1000, 1000, 0, 0, 0, "dip14"));
    body.add(ldmfix::part(true, "u2", 2000, 1000, 0, 0, 0, "dip14"));
    ASSERT_EQ(writedesign(file_, layout(body)), 0);
    Toks path = ldmfix::line(17, 0, 10, -1, {{0, 1300, 1000}, {0, 1700, 1000}});
    ASSERT_EQ(ldmfix::write(file_, 150, "L", path.add(ldmfix::end())), 0);
    std::vector<ldmfix::FNet> nets = {{"n1", 1}, {"n2", 2}};
    std::vector<ldmfix::FPart> parts = {{"u1", "dip14", -1, -1, {}, {}, {{"1", 1}, {"2", 2}}},
                                        {"u2", "dip14", -1, -1, {}, {}, {{"1", 1}, {"2", 2}}}};
    ASSERT_EQ(ldmfix::write(file_, 200, "L", ldmfix::netlist(true, nets, parts)), 0);
    ASSERT_EQ(ldmfix::write(file_, 100 + 8192, "L", ldmfix::comment("tool")), 0);
  }
  // Runs ldmtool with args in the test directory; stdout and stderr into out, err; returns
  // the exit code.
  int run(const std::string &args, std::string *out, std::string *err) {
    std::vector<std::string> argv;
    std::istringstream words(args);
    for (std::string w; words >> w;) argv.push_back(w);
    TstRun r = tst_runsplit(dir_, "ldmtool", argv, {"VUX_FONTLIB=lyt.fnt"});
    *out = r.out;
    *err = r.err;
    return r.code;
  }
};

TEST_F(LoadTool, LoadPrintsResultAndCounts) {
  std::string out, err;
  ASSERT_EQ(run("load d.ddb 100 L", &out, &err), 0) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(out,
            "load result 0 class 100 name L\n"
            "comment 'tool'\n"
            "nodes 4 entries 15 nets 2 parts 2 trees 3\n"
            "dropped 0 missing nets 0\n");
}

// Trees, the short and the airlines come from the connectivity and airline modules; what is
// checked here is what the commands print of them.
TEST_F(LoadTool, ConnectivityAndAirlines) {
  std::string out, err;
  ASSERT_EQ(run("connectivity d.ddb L", &out, &err), 0) << err;
  EXPECT_EQ(out.rfind("power -16384 -16384", 0), 0u) << out;
  EXPECT_NE(out.find("node entry 3 typ 6 points "), std::string::npos) << out;
  EXPECT_NE(out.find(" net -1 -\n"), std::string::npos) << out;
  EXPECT_NE(out.find("trees 3 shorts 1\n"), std::string::npos) << out;
  for (const char *mode : {"", " 0"}) {
    ASSERT_EQ(run(std::string("airlines d.ddb L") + mode, &out, &err), 0) << err;
    EXPECT_EQ(out.rfind("net n1 airlines ", 0), 0u) << out;
    EXPECT_NE(out.find("\nnet n2 airlines "), std::string::npos) << out;
    EXPECT_NE(out.find("\nairlines "), std::string::npos) << out;
  }
  EXPECT_NE(out.find("\nairlines 0\n"), std::string::npos) << out;
}

// The records and counters come from the design rule check; what is checked here is that the
// command runs both checks on the loaded layout and prints their result lines.
TEST_F(LoadTool, DesignRuleCheckAndOverlapScan) {
  std::string out, err;
  ASSERT_EQ(run("drc d.ddb L batch", &out, &err), 0) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(out.rfind("batch: result 0, ", 0), 0u) << out;
  ASSERT_EQ(run("drc d.ddb L overlap", &out, &err), 0) << err;
  EXPECT_EQ(out.rfind("overlap: result 0, 0 records\n", 0), 0u) << out;
  EXPECT_EQ(run("drc d.ddb L other", &out, &err), 2);
  EXPECT_EQ(err, "ldmtool: unknown check 'other' (batch, overlap)\n");
  EXPECT_EQ(run("drc d.ddb nothere batch", &out, &err), 1);
  EXPECT_EQ(err, "ldmtool: d.ddb: load failed, error 128\n");
}

TEST_F(LoadTool, SaveAndErrors) {
  std::string out, err;
  ASSERT_EQ(run("save d.ddb 100 L o.ddb K", &out, &err), 0) << err;
  EXPECT_EQ(out, "saved K\n");
  EXPECT_TRUE(exists(path("o.ddb"), 100, "K"));
  EXPECT_TRUE(exists(path("o.ddb"), 150, "K"));
  EXPECT_EQ(run("load d.ddb 100 nothere", &out, &err), 1);
  EXPECT_EQ(err, "ldmtool: d.ddb: load failed, error 128\n");
  EXPECT_EQ(run("airlines d.ddb L 9", &out, &err), 2);
  EXPECT_EQ(err, "ldmtool: airline mode 9 outside 0 to 8\n");
  EXPECT_EQ(run("connectivity missing.ddb L", &out, &err), 1);
  EXPECT_EQ(err, "ldmtool: missing.ddb: load failed, error 130\n");
}

}  // namespace
