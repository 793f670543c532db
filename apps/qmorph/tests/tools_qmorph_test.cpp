// qmorph: the program on part and net lists with directives, several sections, JEDEC_TYPE
// rules, "~" names and comments (element token dumps against golden files), every message with
// its exact lines and an unchanged project database, the name rules and exit codes.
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

namespace {

using ctltest::readFile;
using ctltest::RunResult;
using ctltest::TempDir;
using ctltest::writeFile;
using ncvtest::lineerror;

// The expected texts are spelled out here and not taken from qmp_msgs, so a changed message makes
// the tests fail. 32 is the length of the banner's rule lines.
const std::string kBanner = ctltest::banner(32, "VALID TO WENDMAR CONVERSION %s\n");
const std::string kNoErrors = "Es wurden keine Fehler festgestellt.\n";
const std::string kReadStop = "Abbruch ohne Veraenderung der Projektdatenbank.\n";
const std::string kScanPart = "Die Datei PSTXPRT wird gelesen.\n";
const std::string kScanNet = "Die Datei PSTXNET wird gelesen.\n";
// Only elements of these classes enter the golden dump.
const std::vector<int> kClasses = {DDB_CLASS_DGRPARTLIST, DDB_CLASS_LOGICLIB, DDB_CLASS_LOGNETLIST};

// Each test has its own folder, and the program is started there because it looks for the two
// lists in the current directory.
class QmorphTest : public ::testing::Test {
 protected:
  std::string file(const std::string &name) const { return dir_.file(name); }
  RunResult run(const std::vector<std::string> &args) {
    return ctltest::runProgram(dir_.path().string(), "qmorph", args);
  }
  void lists(const std::string &parts, const std::string &nets) {
    writeFile(file("pstxprt.dat"), parts);
    writeFile(file("pstxnet.dat"), nets);
  }
  TempDir dir_;
};

TEST_F(QmorphTest, ListsGiveTheGoldenElements) {
  for (const char *f : {"pstxprt.dat", "pstxnet.dat"})
    writeFile(file(f), readFile(ncvtest::source(std::string("apps/qmorph/tests/fixtures/") + f)));
  // The name is given with its extension, and the result is still expected in board.ddb: the
  // extension is removed and added once, not doubled.
  RunResult r = run({"board.ddb"});
  EXPECT_EQ(r.out, kBanner + kScanPart + kScanNet + kNoErrors);
  EXPECT_EQ(r.code, 0);
  ncvtest::checkgolden("apps/qmorph/tests/golden/board.dump",
                       ncvtest::dumpfile(file("board.ddb"), kClasses));
}

// Both files go through the same grammar, so swapped contents still parse. The errors come only
// from the order: each node names a part that the model does not hold yet. They do not stop the
// parse, so five are listed and the second file is still read. The name 'r~2' also shows that "~"
// stays part of a name.
TEST_F(QmorphTest, EitherFileMayHoldEitherForm) {
  for (const char *f : {"pstxprt.dat", "pstxnet.dat"})
    writeFile(file(f == std::string("pstxprt.dat") ? "pstxnet.dat" : "pstxprt.dat"),
              readFile(ncvtest::source(std::string("apps/qmorph/tests/fixtures/") + f)));
  // The nets now come first and name parts that are not yet defined.
  RunResult r = run({"board"});
  EXPECT_EQ(r.out, kBanner + kScanPart + lineerror(6, "Bauteil 'u1' nicht gefunden") +
                       lineerror(9, "Bauteil 'r1' nicht gefunden") +
                       lineerror(16, "Bauteil 'u1' nicht gefunden") +
                       lineerror(19, "Bauteil 'r~2' nicht gefunden") +
                       lineerror(22, "Bauteil 'c1' nicht gefunden") + kScanNet + kReadStop);
}

TEST_F(QmorphTest, NameRulesAndUsage) {
  const std::string usage = "Aufruf: QMORPH projectname\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{}, usage},
      {{"a", "b"}, usage},
      {{std::string(197, 'p')}, "Ein Dateiname ist zu lang!\n"},
      {{".DDB"}, "Ein Dateiname enthaelt ungueltige Zeichen!\n"},
      {{"p"}, kScanPart + lineerror(0, "Verbindungsliste nicht gefunden") + kReadStop},
  };
  for (const Case &c : cases) {
    RunResult r = run(c.args);
    EXPECT_EQ(r.out, kBanner + c.out) << c.args.size();
    EXPECT_EQ(r.code, 255);
  }
}

TEST_F(QmorphTest, ErrorsWriteNothing) {
  const std::string parts =
      "FILE_TYPE = EXPANDEDPARTLIST;\nPART_NAME U1 'LS00':;\n"
      "SECTION_NUMBER 1 'P':JEDEC_TYPE='DIP14';\nPART_NAME R1 'RES':;\nEND.\n";  // 5 lines
  const std::string nets = "FILE_TYPE = EXPANDEDNETLIST;\nNET_NAME 'N1' N1:;\n";
  // The field out holds the lines between the part list's scan text and the closing stop message.
  // It contains kScanNet except where a syntax error ends the run in the part list. An empty nets
  // means that no net list is written.
  struct Case {
    const char *name;
    std::string parts, nets, out;
  } cases[] = {
      {"second type differs",
       "FILE_TYPE = EXPANDEDPARTLIST;\nPART_NAME U1 'LS00':;\n"
       "SECTION_NUMBER 1 'P':JEDEC_TYPE='DIP14';\nSECTION_NUMBER 2 'P':JEDEC_TYPE='SO14';\nEND.\n",
       nets + "END.\n", lineerror(4, "Bauteil 'u1' phys. Typ ist nicht eindeutig") + kScanNet},
      {"part twice", parts.substr(0, parts.size() - 5) + "PART_NAME u1 'X':;\nEND.\n",
       nets + "END.\n", lineerror(5, "Bauteil 'u1' mehrfach definiert") + kScanNet},
      {"node of an undefined part", parts, nets + "NODE_NAME X1 1 'P':'A':;\nEND.\n",
       kScanNet + lineerror(3, "Bauteil 'x1' nicht gefunden")},
      {"pin twice", parts,
       nets + "NODE_NAME U1 1 'P':'A':;\nNET_NAME 'N2' N2:;\nNODE_NAME U1 1 'P':'A':;\nEND.\n",
       kScanNet + lineerror(5, "Fragliches Bauteil : 'u1' ") +
           lineerror(5, "Pin '1' mehrfach verwendet")},
      {"syntax in the part list", "FILE_TYPE = EXPANDEDPARTLIST;\nPART_NAME U1 LS00:;\nEND.\n",
       nets + "END.\n", lineerror(2, "Syntaxfehler bei 'LS00' ")},
      {"net list missing", parts, "", kScanNet + lineerror(0, "Verbindungsliste nicht gefunden")},
      {"comment not closed", parts, nets + "{ open\nEND.\n",
       kScanNet + lineerror(5, "Allgemeiner Verbindungslisten-Analyser-Fehler")},
  };
  for (const Case &c : cases) {
    // Each case runs without a project database and with one, since a failed run must neither
    // create the file nor change it.
    for (bool existing : {false, true}) {
      std::filesystem::remove(file("p.ddb"));
      // Without this, "net list missing" would find the net list left by the case before it.
      std::filesystem::remove(file("pstxnet.dat"));
      if (existing) {
        // The element has the plan name and one of the classes that a successful run writes, so a
        // run that wrote in spite of the error would touch it.
        ASSERT_TRUE(ctltest::writeElems(file("p.ddb"), {{DDB_CLASS_LOGNETLIST, "valid", {}, {0}}}));
      }
      // Compared as whole file contents, so a change outside the element would be noticed too; the
      // value is used only when the database existed.
      std::string before = readFile(file("p.ddb"));
      writeFile(file("pstxprt.dat"), c.parts);
      if (!c.nets.empty()) writeFile(file("pstxnet.dat"), c.nets);
      RunResult r = run({"p"});
      EXPECT_EQ(r.out, kBanner + kScanPart + c.out + kReadStop) << c.name;
      EXPECT_EQ(r.code, 255) << c.name;
      if (existing)
        EXPECT_EQ(readFile(file("p.ddb")), before) << c.name;
      else  // a refused run makes no design file
        EXPECT_FALSE(std::filesystem::exists(file("p.ddb"))) << c.name;
    }
  }
}

}  // namespace
