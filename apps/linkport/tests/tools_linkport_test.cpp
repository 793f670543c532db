// linkport: the program on connection lists in its own form and the CALAY, RACAL and MARCONI
// sections against a library whose macros are not all in pin-name order (netlist token dumps
// and free-pin reports against golden files), every message with its exact lines and an
// unchanged project database, the name rules and exit codes.
//
// VUX_UPDATE_GOLDEN=1 rewrites the golden files from the current output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ctl_testddb.h"
#include "ncv_dump.h"
#include "ncv_golden.h"
#include "netconv.h"
#include "tst_ctlrun.h"

namespace {

using ctltest::readFile;
using ctltest::RunResult;
using ctltest::TempDir;
using ctltest::writeFile;
using ncvtest::lineerror;

const std::string kBanner = ctltest::banner(27, "CONNECTIONS CONVERSION %s\n");
const std::string kNoErrors = "Es wurden keine Fehler festgestellt.\n";
// Closing line of runs that give up before the project database is touched. A run whose report
// cannot be written ends with a different text, because the netlist is already stored by then.
const std::string kReadStop = "Abbruch ohne Veraenderung der Projektdatenbank.\n";
// Stands alone for an unclosed comment, but also follows a more exact message after a failed part
// range or a width on a failed pin, so those cases expect both.
const std::string kGeneral = "Allgemeiner Verbindungslisten-Analyser-Fehler";

// The layout library: dip8 with its pins stored from 8 down to 1, r0805 with 1 and 2.
void writelibrary(const std::string &file) {
  // The ASSERT macros return from this function only. As it is called from SetUp, a fatal failure
  // here still keeps the test body from running without a library.
  DdbHandle h = ddb_open(file.c_str(), 1);
  ASSERT_GE(h, 0);
  // The reversed pins of dip8 separate position from name: pin "8" has index 0 and pin "1" index
  // 7, so code that mixes up the two shows in the golden files. r0805 is the plain case where both
  // orders agree.
  const struct {
    const char *name;
    std::vector<const char *> pins;
  } macros[] = {{"dip8", {"8", "7", "6", "5", "4", "3", "2", "1"}}, {"r0805", {"1", "2"}}};
  for (const auto &m : macros) {
    ASSERT_EQ(ddb_elemcreate(h, DDB_CLASS_LAYOUTPART, m.name, 1), 0);
    // The order of writes is the record layout: six doubles, then per pin an integer 3, the name,
    // three doubles and the padstack reference. After the last pin a 0 stands where the next 3
    // would be.
    for (int i = 0; i < 6; i++) ddb_writedbl(h, 0);
    for (const char *p : m.pins) {
      ddb_writeint(h, 3);
      ddb_writestr(h, p, 40);
      for (int i = 0; i < 3; i++) ddb_writedbl(h, 0);
      ddb_writeref(h, DDB_CLASS_LAYOUTPADSTACK, "ps");
    }
    ddb_writeint(h, 0);
    ASSERT_EQ(ddb_elemclose(h), 0);
  }
  ASSERT_EQ(ddb_close(h), 0);
}

// GoogleTest builds a new fixture object for each test, so every test has its own directory and a
// freshly written library, and no project file passes from one test to another.
class LinkportTest : public ::testing::Test {
 protected:
  void SetUp() override { writelibrary(dir_.file("lib.ddb")); }
  std::string file(const std::string &name) const { return dir_.file(name); }
  // The program is started on the fixture directory, so tests pass bare names such as "p" and
  // "lib", while file() gives the path of the same files for the test's own access.
  RunResult run(const std::vector<std::string> &args) {
    return ctltest::runProgram(dir_.path().string(), "linkport", args);
  }
  TempDir dir_;
};

TEST_F(LinkportTest, ListsOfEveryFormGiveTheGoldenNetlists) {
  for (const char *form : {"connect", "calay", "racal", "marconi"}) {
    std::string fixture = std::string("apps/linkport/tests/fixtures/") + form + ".con";
    writeFile(file("p.con"), readFile(ncvtest::source(fixture)));
    // The database already holds a connection element named like the layout, and the dump below
    // covers its class too, so the golden file also fixes what the run does to it.
    ASSERT_TRUE(ctltest::writeElems(file("p.ddb"), {{DDB_CLASS_LAYOUTCONN, "board", {}, {1}}}));
    // The names carry their extensions here, one in upper case although the file on disk is p.con;
    // the other tests leave them out. Both ways must lead to the same files.
    RunResult r = run({"p.CON", "lib.ddb"});
    EXPECT_EQ(r.out, kBanner + kNoErrors) << form;
    EXPECT_EQ(r.code, 0) << form;
    std::string golden = std::string("apps/linkport/tests/golden/") + form;
    ncvtest::checkgolden(
        golden + ".dump",
        ncvtest::dumpfile(file("p.ddb"), {DDB_CLASS_PHYSNETLIST, DDB_CLASS_LAYOUTCONN}));
    ncvtest::checkgolden(golden + ".fre", readFile(file("p.fre")));
    // What the layout netlist reader of the list generator sees.
    DdbHandle h = ddb_open(file("p.ddb").c_str(), 0);
    NcvNetlist nl;
    ASSERT_EQ(ncv_readnetlist(h, "board", &nl), 0) << form;
    ddb_close(h);
    // Rebuilding the report from the netlist read back shows that the database alone holds all the
    // report needs, pins and nets included.
    EXPECT_EQ(ncv_freetext(nl, 1), readFile(file("p.fre"))) << form;
    // The next form must start again from a database with nothing but the board element.
    std::filesystem::remove(file("p.ddb"));
  }
}

TEST_F(LinkportTest, ValuesInMillimetresAndInches) {
  writeFile(file("p.con"),
            "LAYOUT b; PARTS R1 : r0805; CONNECT /n/ MINDIST(0.3) ROUTWIDTH(2) R1.1;\n"
            "/m/ MINDIST(0.01$) R1.2(0.5$); END.");
  ASSERT_EQ(run({"p", "lib"}).code, 0);
  DdbHandle h = ddb_open(file("p.ddb").c_str(), 0);
  NcvNetlist nl;
  ASSERT_EQ(ncv_readnetlist(h, "b", &nl), 0);
  ddb_close(h);
  ASSERT_EQ(nl.nets.size(), 2u);
  // Net /n/ comes first in the list but is read back at index 1, after /m/, so the indexes here do
  // not follow the input order. Comparing as float leaves room for rounding.
  EXPECT_FLOAT_EQ(static_cast<float>(nl.nets[1].mindist),
                  static_cast<float>(0.3 * 37.795275590551185));
  EXPECT_FLOAT_EQ(static_cast<float>(nl.nets[0].mindist), static_cast<float>(0.01 * 960));
  EXPECT_FLOAT_EQ(static_cast<float>(nl.parts[0].pins[0].width),
                  static_cast<float>(2 * 37.795275590551185));
  EXPECT_FLOAT_EQ(static_cast<float>(nl.parts[0].pins[1].width), 480.0f);
}

TEST_F(LinkportTest, NothingAfterTheFinalDotIsRead) {
  // The tail has a lone $ and an unclosed quote, so a reader that looked for one more token after
  // the dot would run into them.
  writeFile(file("p.con"), "LAYOUT b; PARTS R1 : r0805; CONNECT R1.1 = R1.2; END. $ \"open\n");
  RunResult r = run({"p", "lib"});
  EXPECT_EQ(r.out, kBanner + kNoErrors);
  EXPECT_EQ(r.code, 0);
}

TEST_F(LinkportTest, NameRulesAndUsage) {
  const std::string usage = "Aufruf: LINKPORT projectname libraryfile\n";
  const std::string toolong = "Ein Dateiname ist zu lang!\n";
  const std::string badchr = "Ein Dateiname enthaelt ungueltige Zeichen!\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // The order of the checks shows here: argument count, then length, then characters, then the
  // files. 196 bytes is the longest accepted name, so that case gets as far as the missing list. A
  // bare extension leaves an empty name and is refused. No p.con exists in this test, yet "nolib"
  // is reported as the missing file, so the library is looked up before the list.
  const Case cases[] = {
      {{}, usage},
      {{"p"}, usage},
      {{"p", "l", "x"}, usage},
      {{std::string(197, 'p'), "lib"}, toolong},
      {{"p", std::string(197, 'l')}, toolong},
      {{std::string(196, 'p'), "lib"}, lineerror(0, "Verbindungsliste nicht gefunden") + kReadStop},
      {{".con", "lib"}, badchr},
      {{"p", ".DDB"}, badchr},
      {{"p", "nolib"}, lineerror(0, "Datei nicht gefunden") + kReadStop},
  };
  for (const Case &c : cases) {
    RunResult r = run(c.args);
    EXPECT_EQ(r.out, kBanner + c.out) << c.args.size();
    EXPECT_EQ(r.code, 255);
  }
}

// The input is a whole connection list. The expected text leaves out the banner and the closing
// line, which the test adds around it.
struct ErrorCase {
  const char *name;
  std::string input;
  std::string out;  // the lines before the closing text
};

std::vector<ErrorCase> errorCases() {
  const std::string head = "LAYOUT b;\nPARTS\nU1 : dip8;\nR1 : r0805;\n";  // lines 1 to 4
  return {
      {"part twice", head + "u1 : r0805;\nCONNECT U1.1 = R1.1;\nEND.\n",
       lineerror(5, "Bauteil 'u1' mehrfach definiert")},
      {"not in library", head + "X1 : nothing;\nCONNECT U1.1 = R1.1;\nEND.\n",
       lineerror(5, "Bauteil 'nothing' nicht in Bibliothek")},
      {"unknown pin", head + "CONNECT\nU1.9 = X1.1 = R1.1;\nEND.\n",
       lineerror(6, "Fragliches Bauteil : 'u1' ") + lineerror(6, "Pin '9' nicht gefunden") +
           lineerror(6, "Fragliches Bauteil : 'x1' ") + lineerror(6, "Pin '1' nicht gefunden")},
      {"pin twice", head + "CONNECT\nU1.1 = R1.1;\n/n/ R1.1;\nEND.\n",
       lineerror(7, "Fragliches Bauteil : 'r1' ") + lineerror(7, "Pin '1' mehrfach verwendet")},
      {"net name differs from the tree's", head + "CONNECT\n/a/ #5 = U1.1;\n/b/ #5 = U1.2;\nEND.\n",
       lineerror(7, "Verbindungsname 'b' ist unzutreffend")},
      {"other tree number", head + "CONNECT\n/a/ #5 = U1.1;\n/a/ #6 = U1.2;\nEND.\n",
       lineerror(7, "Baum 'a' hat andere Baumnummer")},
      {"range base too long",
       head + std::string(31, 'r') + "(1-2) : r0805;\nCONNECT U1.1 = R1.1;\nEND.\n",
       lineerror(5, "Bauteilname ist mit Nummer zu lang") + lineerror(6, kGeneral)},
      {"range order", head + "R(3-1) : r0805;\nCONNECT U1.1 = R1.1;\nEND.\n",
       lineerror(5, "Endbauteilnummer ist kleiner Startnummer") + lineerror(6, kGeneral)},
      {"width after a failed pin", head + "CONNECT\nU1.9(0.5) = R1.1;\nEND.\n",
       lineerror(6, "Fragliches Bauteil : 'u1' ") + lineerror(6, "Pin '9' nicht gefunden") +
           lineerror(6, kGeneral)},
      // "end." reads as the start of a pin item that the end of the file cuts short.
      {"lower-case end", head + "CONNECT U1.1 = R1.1;\nend.\n",
       lineerror(7, "Syntaxfehler bei '' ")},
      {"priority overflow", head + "CONNECT /n/ PRIORITY(99999999999) U1.1;\nEND.\n",
       lineerror(5, "Syntaxfehler bei '99999999999' ")},
      {"token of 81 bytes", head + "CONNECT /" + std::string(81, 'n') + "/ U1.1;\nEND.\n",
       lineerror(5, "Verbindungsliste Dateielement zu lang")},
      {"open comment", head + "CONNECT U1.1 = R1.1; /* open\nEND.\n", lineerror(7, kGeneral)},
      {"RACAL net without TER",
       head + "RACAL\n.ADD_TER U1 1 n\n.ADD_TER R1 1 m\n.TER U1 2\n.END\nEND.\n",
       lineerror(7, "Syntaxfehler bei 'ADD_TER' ")},
      {"part name a number", head + "12 : r0805;\nEND.\n", lineerror(5, "Syntaxfehler bei '12' ")},
  };
}

TEST_F(LinkportTest, ListErrorsWriteNothing) {
  for (const ErrorCase &c : errorCases()) {
    // Both starting states matter: an existing database must keep its exact bytes, and a missing
    // one must not appear.
    for (bool existing : {false, true}) {
      // The previous round with an existing database leaves its file behind, which would spoil the
      // check that none is created.
      std::filesystem::remove(file("p.ddb"));
      if (existing) {
        // These elements bear the name of the list's layout, b, so they are the ones a wrongly
        // accepted list would replace.
        ASSERT_TRUE(ctltest::writeElems(file("p.ddb"), {{DDB_CLASS_PHYSNETLIST, "b", {}, {0}},
                                                        {DDB_CLASS_LAYOUTCONN, "b", {}, {4}}}));
      }
      std::string before = readFile(file("p.ddb"));
      writeFile(file("p.con"), c.input);
      RunResult r = run({"p", "lib"});
      EXPECT_EQ(r.out, kBanner + c.out + kReadStop) << c.name;
      EXPECT_EQ(r.code, 255) << c.name;
      if (existing)
        EXPECT_EQ(readFile(file("p.ddb")), before) << c.name;
      else  // a refused run makes no design file
        EXPECT_FALSE(std::filesystem::exists(file("p.ddb"))) << c.name;
      EXPECT_FALSE(std::filesystem::exists(file("p.fre"))) << c.name;
    }
  }
}

TEST_F(LinkportTest, MissingListAndReportThatCannotBeWritten) {
  RunResult r = run({"p", "lib"});
  EXPECT_EQ(r.out, kBanner + lineerror(0, "Verbindungsliste nicht gefunden") + kReadStop);
  writeFile(file("p.con"), "LAYOUT b; PARTS R1 : r0805; CONNECT R1.1 = R1.2; END.");
  // A directory in the report's place makes opening it for writing fail whatever the user's
  // permissions, even for root.
  std::filesystem::create_directory(file("p.fre"));
  r = run({"p", "lib"});
  EXPECT_EQ(r.out, kBanner + lineerror(0, "ASCII-Datei Schreibfehler") +
                       "Schreibfehler, die Freipindatei ist fehlerhaft!\n");
  EXPECT_EQ(r.code, 255);
  // The netlist is stored before the report is written, so a failed report gives exit code 255 but
  // does not undo the database.
  EXPECT_NE(ncvtest::dumpfile(file("p.ddb"), {DDB_CLASS_PHYSNETLIST}), "");
}

}  // namespace
