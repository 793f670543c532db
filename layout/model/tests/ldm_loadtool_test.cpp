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
// command runs both checks on the loaded layout and prints their result lines. The fixture's
// path shorts n1 with n2: the batch check, which is the board check, fails.
TEST_F(LoadTool, DesignRuleCheckAndOverlapScan) {
  std::string out, err;
  ASSERT_EQ(run("drc d.ddb L batch", &out, &err), 1) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(out.rfind("batch: result 0, ", 0), 0u) << out;
  EXPECT_NE(out.find("\nAnzahl Kurzschluesse ...........: 1\n"), std::string::npos) << out;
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

// The board check (the batch check of "ldmtool drc"): a board passes only when the layout
// report counts no open connection, short, missing part, missing netlist pin, part type error
// or copper distance error, and prints the one line of the run then; every other board prints
// the report's line of each count above 0 and fails. Boards of two dip14 parts (pins 1 and 2 at
// -300 and +300 in x, pads of radius 20), u1 at (1000, 1000), nets n1 (pins 1) and n2 (pins
// 2); the default check distances (0.3 mm, 11.34 units).
TEST_F(LoadTool, BoardCheckPassesOnlyABoardWithoutFaults) {
  using ldmfix::FPart;
  const std::vector<ldmfix::FPin> pins = {{"1", 1}, {"2", 2}};
  const std::vector<ldmfix::FNet> nets = {{"n1", 1}, {"n2", 2}};
  // The traces of the board with u2 at (1000, 2000) that join both nets.
  const Toks n1 = ldmfix::line(17, 0, 10, -1, {{0, 700, 1000}, {0, 700, 2000}});
  const Toks n2 = ldmfix::line(17, 0, 10, -1, {{0, 1300, 1000}, {0, 1300, 2000}});
  struct Case {
    const char *name;
    double u2x, u2y;   // u2's place (u2x < 0: u2 not placed)
    const char *u2as;  // the package u2 is placed as
    std::vector<Toks> traces;
    std::vector<FPart> parts;  // the netlist's parts (empty: u1 and u2 as dip14 with both pins)
    const char *out;           // ldmtool's output, without the record lines
    int code;
  } cases[] = {
      {"joined", 1000, 2000, "dip14", {n1, n2}, {}, "batch: result 0, 0 records\n", 0},
      // Pin 1 of u2 (n1) overlaps pin 2 of u1 (n2) by 15 units.
      {"short",
       1625,
       1000,
       "dip14",
       {},
       {},
       "batch: result 0, 0 records\n"
       "Anzahl offene Verbindungen .....: >=1 (Kurzschluesse!)\n"
       "Anzahl Kurzschluesse ...........: 1\n",
       1},
      {"open connection",
       1000,
       2000,
       "dip14",
       {n1},
       {},
       "batch: result 0, 0 records\n"
       "Anzahl offene Verbindungen .....: 1\n",
       1},
      // The outline left no room for u2: its pins are missing too.
      {"missing part",
       -1,
       0,
       "dip14",
       {},
       {},
       "batch: result 0, 0 records\n"
       "Anzahl offene Verbindungen .....: >=2 (fehlende Bauteile!)\n"
       "Anzahl fehlender Bauteile ......: 1\n"
       "Anzahl fehlender Netzlistenpins : 2\n",
       1},
      {"part type error",
       1000,
       2000,
       "dip14b",
       {n1, n2},
       {},
       "batch: result 0, 1 records\n"
       "Anzahl Bauteiltypfehler ........: 1\n",
       1},
      // Pin 3 of u2 is not in its package.
      {"missing netlist pin",
       1000,
       2000,
       "dip14",
       {n1, n2},
       {{"u1", "dip14", -1, -1, {}, {}, pins},
        {"u2", "dip14", -1, -1, {}, {}, {{"1", 1}, {"2", 2}, {"3", 2}}}},
       "batch: result 0, 0 records\n"
       "Anzahl offene Verbindungen .....: >=1 (fehlende Pins!)\n"
       "Anzahl fehlender Netzlistenpins : 1\n",
       1},
      // A branch of n2 ends 10 units from the pad of u2's pin 1.
      {"copper distance",
       1000,
       2000,
       "dip14",
       {n1, n2, ldmfix::line(17, 0, 10, -1, {{0, 1300, 2000}, {0, 735, 2000}})},
       {},
       "batch: result 0, 1 records\n"
       "Anzahl Kupferabstandsfehler ....: 1\n",
       1},
  };
  // dip14b: dip14 under another name.
  ASSERT_EQ(ldmls::writelibrary(path("lib.ddb")), 0);
  Toks dip = ldmfix::readtokens(path("lib.ddb"), 101, "dip14");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string("c") + std::to_string(&c - cases) + ".ddb";
    ASSERT_EQ(ldmls::writelibrary(path(file)), 0);
    ASSERT_EQ(ldmfix::write(path(file), 101, "dip14b", dip), 0);
    Toks body;
    body.add(ldmfix::layers(2)).add(ldmfix::drcdefaults(0)).add(ldmfix::font("standard"));
    body.add(ldmfix::poly(16, -2, 3, "", square(0, 0, 4000)));
    body.add(ldmfix::part(true, "u1", 1000, 1000, 0, 0, 0, "dip14"));
    if (c.u2x >= 0) body.add(ldmfix::part(true, "u2", c.u2x, c.u2y, 0, 0, 0, c.u2as));
    ASSERT_EQ(ldmfix::write(path(file), 100, "L", layout(body)), 0);
    Toks traces;
    for (const Toks &t : c.traces) traces.add(t);
    ASSERT_EQ(ldmfix::write(path(file), 150, "L", traces.add(ldmfix::end())), 0);
    ASSERT_EQ(ldmfix::write(path(file), 160, "L", ldmfix::drcparams(1, {})), 0);
    std::vector<FPart> parts = c.parts;
    if (parts.empty())
      parts = {{"u1", "dip14", -1, -1, {}, {}, pins}, {"u2", "dip14", -1, -1, {}, {}, pins}};
    ASSERT_EQ(ldmfix::write(path(file), 200, "L", ldmfix::netlist(true, nets, parts)), 0);
    std::string out, err;
    EXPECT_EQ(run("drc " + file + " L batch", &out, &err), c.code) << out << err;
    EXPECT_EQ(err, "");
    std::string counts;  // the output without the record lines
    for (size_t at = 0, end; at < out.size(); at = end + 1) {
      end = out.find('\n', at);
      if (end == std::string::npos) end = out.size();
      const std::string l = out.substr(at, end - at);
      if (l.find(" kind ") == std::string::npos) counts += l + "\n";
    }
    EXPECT_EQ(counts, c.out);
  }
}

}  // namespace
