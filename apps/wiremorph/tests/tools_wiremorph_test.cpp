// wiremorph: the program on a netlist with named, anonymous and "nc" nets and quoted names
// (element token dumps and the dumpel listing against golden files), every message with its
// exact lines and an unchanged project database, the name rules and exit codes, and the class
// 900 pass keeping an existing logical definition.
//
// VUX_UPDATE_GOLDEN=1 rewrites the golden files from the current output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ctl_testddb.h"
#include "ncv_dump.h"
#include "ncv_golden.h"
#include "tst_ctlrun.h"
#include "wiremorph.h"

namespace {

using ctltest::readFile;
using ctltest::RunResult;
using ctltest::TempDir;
using ctltest::writeFile;
using ncvtest::lineerror;

// The runs tested here, refused calls included, print this banner before any message, so each
// expected output starts with it.
const std::string kBanner = ctltest::banner(31, "LOGICAL NETLIST CONVERSION %s\n");
const std::string kNoErrors = "Es wurden keine Fehler festgestellt.\n";
// Follows the messages when the netlist is missing or holds errors; a refused project name or
// argument count ends without it.
const std::string kReadStop = "Abbruch ohne Veraenderung der Projektdatenbank.\n";
const std::vector<int> kClasses = {DDB_CLASS_DGRPARTLIST, DDB_CLASS_LOGICLIB, DDB_CLASS_LOGNETLIST};

class WiremorphTest : public ::testing::Test {
 protected:
  std::string file(const std::string &name) const { return dir_.file(name); }
  // The program works in the test's own directory, so a bare project name such as "p" means p.net
  // and p.ddb there.
  RunResult run(const std::vector<std::string> &args) {
    return ctltest::runProgram(dir_.path().string(), "wiremorph", args);
  }
  TempDir dir_;
};

TEST_F(WiremorphTest, NetlistGivesTheGoldenElements) {
  writeFile(file("p.net"), readFile(ncvtest::source("apps/wiremorph/tests/fixtures/board.net")));
  // An extension in capitals is dropped too: the run reads p.net and writes p.ddb.
  RunResult r = run({"p.DDB"});
  EXPECT_EQ(r.out, kBanner + kNoErrors);
  EXPECT_EQ(r.code, 0);
  ncvtest::checkgolden("apps/wiremorph/tests/golden/board.dump",
                       ncvtest::dumpfile(file("p.ddb"), kClasses));
  ncvtest::checkgolden("apps/wiremorph/tests/golden/board.list",
                       ncvtest::listing(dir_.path().string(), "p.ddb"));
}

TEST_F(WiremorphTest, NameRulesAndUsage) {
  const std::string usage = "Aufruf: WIREMORPH projectname\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{}, usage},
      {{"a", "b"}, usage},
      {{std::string(197, 'p')}, "Ein Dateiname ist zu lang!\n"},
      {{std::string(196, 'p')}, lineerror(0, "Verbindungsliste nicht gefunden") + kReadStop},
      {{".ddb"}, "Ein Dateiname enthaelt ungueltige Zeichen!\n"},
  };
  for (const Case &c : cases) {
    RunResult r = run(c.args);
    EXPECT_EQ(r.out, kBanner + c.out) << c.args.size();
    EXPECT_EQ(r.code, 255);
  }
}

TEST_F(WiremorphTest, ErrorsWriteNothing) {
  const std::string head = "NETLIST;\nPARTS\nU1 : ls00;\nR1 : res;\nCONNECT\n";  // lines 1-5
  struct Case {
    const char *name;
    std::string input, out;
  } cases[] = {
      {"part twice", "NETLIST;\nPARTS\nU1 : a;\nu1 : b;\nCONNECT U1.1 = U1.2;\nEND.\n",
       lineerror(4, "Bauteil 'u1' mehrfach definiert")},
      {"part not defined", head + "U1.1 = X1.1;\nEND.\n",
       lineerror(6, "Bauteil 'x1' nicht gefunden")},
      {"pin twice", head + "/a/ U1.1;\n/b/ R1.1 = U1.1;\nEND.\n",
       lineerror(7, "Fragliches Bauteil : 'u1' ") + lineerror(7, "Pin '1' mehrfach verwendet")},
      {"pin of nc twice", head + "/nc/ U1.1;\nU1.1 = R1.1;\nEND.\n",
       lineerror(7, "Fragliches Bauteil : 'u1' ") + lineerror(7, "Pin '1' mehrfach verwendet")},
      {"syntax", head + "U1.1 = ;\nEND.\n", lineerror(6, "Syntaxfehler bei ';' ")},
      {"token of 81 bytes", head + "/" + std::string(81, 'n') + "/ U1.1;\nEND.\n",
       lineerror(6, "Verbindungsliste Dateielement zu lang")},
  };
  for (const Case &c : cases) {
    for (bool existing : {false, true}) {
      // Clears what the previous round left; otherwise the round without a database would start
      // with the one from the case before.
      std::filesystem::remove(file("p.ddb"));
      if (existing) {
        ASSERT_TRUE(
            ctltest::writeElems(file("p.ddb"), {{DDB_CLASS_LOGNETLIST, "netlist", {}, {0}}}));
      }
      std::string before = readFile(file("p.ddb"));
      writeFile(file("p.net"), c.input);
      RunResult r = run({"p"});
      EXPECT_EQ(r.out, kBanner + c.out + kReadStop) << c.name;
      EXPECT_EQ(r.code, 255) << c.name;
      if (existing)
        EXPECT_EQ(readFile(file("p.ddb")), before) << c.name;
      else  // a refused run makes no design file
        EXPECT_FALSE(std::filesystem::exists(file("p.ddb"))) << c.name;
    }
  }
}

// Calls the actions and the class 900 writer directly, without a netlist file, and sets the
// physical types by hand.
TEST(WiremorphWriters, ExistingLogicalDefinitionIsKept) {
  TempDir dir;
  std::string ddb = dir.file("p.ddb");
  // These tokens differ from the minimal definition, so overwriting ls00 would show in the dump.
  ASSERT_TRUE(ctltest::writeElems(ddb, {{DDB_CLASS_LOGICLIB, "ls00", {}, {1, 2, 3}}}));
  // The model is global to the process, so parts from earlier use must go first.
  wmp_reset();
  ASSERT_EQ(wmp_defpart("u1", "ls00"), 0);
  ASSERT_EQ(wmp_defpart("u2", "ls00"), 0);
  ASSERT_EQ(wmp_defpart("r1", "res"), 0);
  ASSERT_EQ(wmp_defpart("r2", "res"), 0);
  ASSERT_EQ(wmp_defpart("c1", "cap"), 0);
  // r2 gets no type below, and one untyped part is enough to rule out its whole logical type,
  // although r1 has one.
  wmp_model.parts["u1"].phystype = "dip14";
  wmp_model.parts["u2"].phystype = "dip14";
  wmp_model.parts["r1"].phystype = "r0805";
  wmp_model.parts["c1"].phystype = "c0805";
  ASSERT_EQ(ctl_writedesign(ddb.c_str(), [](DdbHandle h) { return wmp_writelogdefs(h); }), 0);
  // ls00 keeps its definition, cap gets the minimal one, res (r2 has no type) none.
  EXPECT_EQ(ncvtest::dumpfile(ddb, {DDB_CLASS_LOGICLIB}),
            "= 900 cap\nI 7\nS \"*\"\nI 6\nI 0\n= 900 ls00\nI 1\nI 2\nI 3\n");
}

}  // namespace
