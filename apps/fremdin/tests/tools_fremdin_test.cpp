// fremdin: the program on boards covering every section, keyword line and pad kind (element
// token dumps, the dumpel listing and the free-pin report against golden files), every reading
// error with its exact lines and an unchanged design file, the name rules and exit codes, the
// placement rule, a failed netlist write, and the fast joins against the plain ones.
//
// VUX_UPDATE_GOLDEN=1 rewrites the golden files from the current output.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ctl_testddb.h"
#include "ddb.h"
#include "ddb_hooks.h"
#include "fdi_int.h"
#include "ncv_dump.h"
#include "ncv_golden.h"
#include "tst_ctlrun.h"

namespace {

using ctltest::readFile;
using ctltest::RunResult;
using ctltest::TempDir;
using ctltest::writeFile;
using ncvtest::lineerror;

const std::string kBanner = ctltest::banner(32, "Redac ASCII Input Interface %s\n");
const std::string kNoErrors = "Es wurden keine Fehler festgestellt.\n";
const std::string kReadStop = "Abbruch ohne Veraenderung der Projektdatenbank.\n";
const std::vector<int> kClasses = {DDB_CLASS_LAYOUTPLAN,     DDB_CLASS_LAYOUTPART,
                                   DDB_CLASS_LAYOUTPADSTACK, DDB_CLASS_LAYOUTPAD,
                                   DDB_CLASS_PHYSNETLIST,    DDB_CLASS_LAYOUTCONN};

// A part macro with pins {name, x, y} (internal units) in the order given.
void writemacro(const std::string &file, const char *name,
                const std::vector<std::tuple<const char *, double, double>> &pins) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ddb_elemcreate(h, DDB_CLASS_LAYOUTPART, name, 1), 0);
  for (int i = 0; i < 6; i++) ddb_writedbl(h, 0);
  for (const auto &[pin, x, y] : pins) {
    ddb_writeint(h, 3);
    ddb_writestr(h, pin, 40);
    ddb_writedbl(h, x);
    ddb_writedbl(h, y);
    ddb_writedbl(h, 0);
    ddb_writeref(h, DDB_CLASS_LAYOUTPADSTACK, "ps");
  }
  ddb_writeint(h, 0);
  ASSERT_EQ(ddb_elemclose(h), 0);
  ASSERT_EQ(ddb_close(h), 0);
}

class FremdinTest : public ::testing::Test {
 protected:
  // In-process runs use the built-in texts.
  void SetUp() override {
    setenv("VUX_LANG", "/nonexistent/language.vdb", 1);
    ctl_reset();
    ASSERT_EQ(ctl_loadmsgs("fremdinmsg", fdi_msgs, FDI_MSGCOUNT), 0);
  }
  std::string file(const std::string &name) const { return dir_.file(name); }
  RunResult run(const std::vector<std::string> &args) {
    return ctltest::runProgram(dir_.path().string(), "fremdin", args);
  }
  // Converts the fixture as project "board" with the library lib.ddb.
  RunResult convert(const std::string &fixture) {
    writeFile(file("board.cdi"),
              readFile(ncvtest::source("apps/fremdin/tests/fixtures/" + fixture)));
    return run({"board", "lib"});
  }
  TempDir dir_;
};

TEST_F(FremdinTest, BoardWithEverySectionGivesTheGoldenElements) {
  writemacro(file("board.ddb"), "rll3", {{"y", 96, 96}, {"x", 0, 0}});
  writemacro(file("lib.ddb"), "rll4", {{"3", 0, 0}, {"1", 96, 0}, {"2", 0, 96}});
  writemacro(file("lib.ddb"), "rll3", {{"unused", 0, 0}});
  // Connectivity caches are stale once the netlist changes.
  ASSERT_TRUE(ctltest::writeElems(file("board.ddb"), {{DDB_CLASS_LAYOUTCONN, "board"}}));
  RunResult r = convert("board.cdi");
  EXPECT_EQ(r.out, kBanner + kNoErrors);
  EXPECT_EQ(r.code, 0);
  ncvtest::checkgolden("apps/fremdin/tests/golden/board.dump",
                       ncvtest::dumpfile(file("board.ddb"), kClasses));
  ncvtest::checkgolden("apps/fremdin/tests/golden/board.fre", readFile(file("board.fre")));
  ncvtest::checkgolden("apps/fremdin/tests/golden/board.list",
                       ncvtest::listing(dir_.path().string(), "board.ddb"));
}

TEST_F(FremdinTest, FileWithoutComponentsGivesAnEmptyLayout) {
  TempDir dir;
  writeFile(dir.file("b.cdi"), readFile(ncvtest::source("apps/fremdin/tests/fixtures/nocomp.cdi")));
  RunResult r = ctltest::runProgram(dir.path().string(), "fremdin", {"b"});
  EXPECT_EQ(r.out, kBanner + kNoErrors);
  EXPECT_EQ(r.code, 0);
  ncvtest::checkgolden("apps/fremdin/tests/golden/nocomp.dump",
                       ncvtest::dumpfile(dir.file("b.ddb"), kClasses));
  EXPECT_EQ(readFile(dir.file("b.fre")), "****\n\n\n****\n");
}

// A file that holds no board (empty, an .IFL block alone, a first line that is neither .IFL
// nor .PCB) has nothing to convert: it is refused, and neither a design file nor a free-pin
// report is made.
TEST_F(FremdinTest, FileWithoutBoardIsRefused) {
  struct Case {
    const char *name, *text, *error;
  };
  const std::string general = lineerror(0, "Allgemeiner Verbindungslisten-Analyser-Fehler");
  for (const Case &c :
       {Case{"empty", "", nullptr}, Case{"iflonly", ".IFL\nheader\n.EOD\n", nullptr},
        Case{"neither", "some text\n.PCB\n.EOD\n", "Syntaxfehler bei 'some text' "}}) {
    TempDir dir;
    writeFile(dir.file("b.cdi"), c.text);
    RunResult r = ctltest::runProgram(dir.path().string(), "fremdin", {"b"});
    std::string error = c.error     ? lineerror(1, c.error)
                        : c.text[0] ? lineerror(3, "Allgemeiner Verbindungslisten-Analyser-Fehler")
                                    : general;
    EXPECT_EQ(r.out, kBanner + error + kReadStop) << c.name;
    EXPECT_EQ(r.code, 255) << c.name;
    EXPECT_NE(r.err.find("b.cdi"), std::string::npos) << c.name << ": " << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("b.ddb"))) << c.name;
    EXPECT_FALSE(std::filesystem::exists(dir.file("b.fre"))) << c.name;
  }
}

TEST_F(FremdinTest, ReferencePinOfARotatedPartLiesAtTheLinePosition) {
  // 96 DSU per inch: 1 DSU is 10 internal units. Rotation 2 maps pin a (10, 0) to (-10, 0)
  // (sum -10) and pin b (0, -5) to (0, 5): a is the reference pin, placed at (100, 50).
  writemacro(file("lib.ddb"), "rll1", {{"b", 0, -5}, {"a", 10, 0}});
  writeFile(file("board.cdi"),
            ".PCB\n.ASS\nUNI 96\n.LIB\nL1 10 10 1\n0 0 1\n.COM\n"
            "P0 0 0 0 L1 0 0 10 5\nP1 0 0 0 L1 0 1 10 5\nP2 0 0 0 L1 0 2 10 5\n"
            "P3 0 0 0 L1 0 3 10 5\n.EOD\n");
  ASSERT_EQ(run({"board", "lib.ddb"}).code, 0);
  DdbHandle h = ddb_open(file("board.ddb").c_str(), 0);
  std::string layout = ncvtest::dumpelem(h, DDB_CLASS_LAYOUTPLAN, "board");
  ddb_close(h);
  // rotation 0: b (0, -5) has the smallest sum; 1: a -> (0, 10), b -> (5, 0): b;
  // 2: a -> (-10, 0): a; 3: a -> (0, -10): a.
  const char *origins[] = {"F 100\nF 55\nF 0\n", "F 95\nF 50\nF 1.5708\n",
                           "F 110\nF 50\nF 3.14159\n", "F 100\nF 60\nF 4.71239\n"};
  for (const char *o : origins) EXPECT_NE(layout.find(o), std::string::npos) << o << layout;
}

TEST_F(FremdinTest, NameRulesAndUsage) {
  const std::string usage = "Aufruf: FREMDIN projectname [libraryfile]\n";
  const std::string toolong = "Ein Dateiname ist zu lang!\n";
  const std::string badchr = "Ein Dateiname enthaelt ungueltige Zeichen!\n";
  const std::string notfound = lineerror(0, "Redac Datei nicht gefunden") + kReadStop;
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{}, usage},
      {{"a", "b", "c"}, usage},
      {{std::string(197, 'p')}, toolong},
      {{"p", std::string(197, 'l')}, toolong},
      {{std::string(196, 'p')}, notfound},
      {{"pro*ject"}, badchr},
      {{"p", ".DDB"}, badchr},
      {{"missing.txt"}, notfound},
  };
  for (const Case &c : cases) {
    RunResult r = run(c.args);
    EXPECT_EQ(r.out, kBanner + c.out) << c.args.size();
    EXPECT_EQ(r.code, 255);
  }
  // The project name loses any extension; the library keeps another one and gets ".ddb".
  writeFile(file("board.cdi"), ".PCB\n.LIB\nL1 1 1 1\n0 0 1\n.COM\nR1 0 0 0 L1 0 0 0 0\n.EOD\n");
  writemacro(file("lib.x.ddb"), "rll1", {{"from-library", 0, 0}});
  RunResult r = run({"board.cdi", "lib.x"});
  EXPECT_EQ(r.out, kBanner + kNoErrors);
  EXPECT_EQ(readFile(file("board.fre")), "****\n\nr1 : rll1 :\n  from-library\n\n****\n");
}

struct ErrorCase {
  const char *name;
  std::string input;
  std::string out;  // the lines before the closing text
};

std::vector<ErrorCase> errorCases() {
  const std::string pcb = ".PCB\n";
  const std::string lib = ".LIB\nL1 40 20 2\n0 0 1\n40 0 1\n";
  return {
      {"line of 81 bytes", pcb + ".ASS\n" + std::string(81, 'x') + "\n.EOD\n",
       lineerror(3, "Redac Dateielement zu lang")},
      {"line of 80 bytes", pcb + ".ASS\n" + std::string(80, 'x') + "\n.ASS\n",
       lineerror(4, "Syntaxfehler bei '.ASS' ")},
      {"out of order", pcb + lib + ".ASS\n.EOD\n", lineerror(6, "Syntaxfehler bei '.ASS' ")},
      {"no line end after EOD", pcb + ".EOD",
       lineerror(1, "Allgemeiner Verbindungslisten-Analyser-Fehler")},
      {"unclosed IFL", ".IFL\nx\n.PCB\n.EOD\n", lineerror(3, "Syntaxfehler bei '.PCB' ")},
      {"COD value", pcb + ".COD 8\n.EOD\n", lineerror(2, "Der COD-Wert ist ungueltig")},
      {"COD no number", pcb + ".CODx\n.EOD\n", lineerror(2, "Syntaxfehler bei '.CODx' ")},
      {"layer count", pcb + ".ASS\nMAX 17\n.EOD\n", lineerror(3, "Ungueltige Lagenzahl")},
      {"layer count overflow", pcb + ".ASS\nMAX 99999999999\n.EOD\n",
       lineerror(3, "Syntaxfehler bei 'MAX 99999999999' ")},
      {"DSU", pcb + ".ASS\nUNI 0\n.EOD\n", lineerror(3, "Ungueltiger DSU/Inch Wert")},
      {"pad code", pcb + ".ASS\nPAD 32 - 10 1\n.EOD\n", lineerror(3, "Der Pad-Code ist ungueltig")},
      {"pad layer", pcb + ".ASS\nPAD 1 17 10 1\n.EOD\n", lineerror(3, "Ungueltige Lagennummer")},
      {"pad shape", pcb + ".ASS\nPAD 1 - 10 4\n.EOD\n", lineerror(3, "Ungueltige Shapenummer")},
      {"pad direction", pcb + ".ASS\nPAD 1 - 10 0 0 2 5\n.EOD\n",
       lineerror(3, "Ungueltiger Richtungscode")},
      {"pad size missing", pcb + ".ASS\nPAD 1 -\n.EOD\n",
       lineerror(3, "Syntaxfehler bei 'PAD 1 -' ")},
      {"reassignment", pcb + ".ASS\nPAD 1 2 10 0\n.EOD\n",
       lineerror(3, "Fehlerhaftes Reassignment")},
      {"pin count", pcb + ".LIB\nL1 10 10 0\n.EOD\n",
       lineerror(3, "Die angegebene Pinanzahl ist ungueltig")},
      {"library part twice", pcb + lib + "L1 10 10 1\n0 0 1\n.EOD\n",
       lineerror(6, "Das LIB-Bauteil ist doppelt definiert")},
      {"pin pad code", pcb + ".LIB\nL1 10 10 1\n0 0 32\n.EOD\n",
       lineerror(4, "Der Pad-Code ist ungueltig")},
      {"keyword among pins", pcb + ".LIB\nL1 10 10 2\n0 0 1\n.IDX\n.EOD\n",
       lineerror(5, "Syntaxfehler bei '.IDX' ")},
      {"IDX without part", pcb + lib + ".IDX\nL2 1\n.EOD\n",
       lineerror(7, "Das IDX-Bauteil fehlt in der LIB-Definition")},
      {"IDX twice", pcb + lib + ".IDX\nL1 1\nL1 2\n.EOD\n",
       lineerror(8, "Der IDX-Wert wurde bereits definiert")},
      {"rotation", pcb + lib + ".COM\nR1 0 0 0 L1 0 4 0 0\n.EOD\n",
       lineerror(7, "Ungueltiger Rotationscode")},
      {"component field missing", pcb + lib + ".COM\nR1 0 0 0 L1 0 1 0\n.EOD\n",
       lineerror(7, "Syntaxfehler bei 'R1 0 0 0 L1 0 1 0' ")},
      {"component without library part", pcb + lib + ".COM\nR1 0 0 0 L9 0 0 0 0\n.EOD\n",
       lineerror(7, "Das IDX-Bauteil fehlt in der LIB-Definition")},
      {"component name too long",
       pcb + lib + ".COM\n" + std::string(41, 'r') + " 0 0 0 L1 0 0 0 0\n",
       lineerror(7, "Redac Dateielement zu lang")},
      {"component twice",
       pcb + lib + ".COM\nR1 0 0 0 L1 0 0 0 0\nr1 0 0 0 L1 0 0 0 0\n.CON\nR1 1 R1 2\n.EOD\n",
       lineerror(8, "Bauteil 'r1' mehrfach definiert")},
      {"single pair", pcb + lib + ".COM\nR1 0 0 0 L1 0 0 0 0\n.CON\nR1 1\n.EOD\n",
       lineerror(9, "Syntaxfehler bei 'R1 1' ")},
      {"unknown pins",
       pcb + lib + ".COM\nR1 0 0 0 L1 0 0 0 0\n.CON\nR1 1 Q1 1\nR1 1 R1 3\nR1 1 R1 2\n.EOD\n",
       lineerror(9, "Fragliches Bauteil : 'q1' ") + lineerror(9, "Pin '1' nicht gefunden") +
           lineerror(10, "Fragliches Bauteil : 'r1' ") + lineerror(10, "Pin '3' nicht gefunden")},
      {"long argument cut",
       pcb + lib + ".COM\nR1 0 0 0 L1 0 0 0 0\n.CON\nR1 1 abcdefghijklmnopqrstuvwxyz 1\n.EOD\n",
       lineerror(9, "Fragliches Bauteil : 'abcdefghijklmnopqrst' ") +
           lineerror(9, "Pin '1' nicht gefunden")},
  };
}

TEST_F(FremdinTest, ReadingErrorsWriteNothing) {
  for (const ErrorCase &c : errorCases()) {
    for (bool existing : {false, true}) {
      TempDir dir;
      std::string ddb = dir.file("p.ddb");
      if (existing) {
        ASSERT_TRUE(ctltest::writeElems(ddb, {{DDB_CLASS_LAYOUTPLAN, "p", {}, {1, 2, 3}},
                                              {DDB_CLASS_LAYOUTCONN, "p", {}, {4}}}));
      }
      std::string before = readFile(ddb);
      writeFile(dir.file("p.cdi"), c.input);
      RunResult r = ctltest::runProgram(dir.path().string(), "fremdin", {"p"});
      EXPECT_EQ(r.out, kBanner + c.out + kReadStop) << c.name;
      EXPECT_EQ(r.code, 255) << c.name;
      if (existing)
        EXPECT_EQ(readFile(ddb), before) << c.name;
      else  // a refused run makes no design file
        EXPECT_FALSE(std::filesystem::exists(ddb)) << c.name;
      EXPECT_FALSE(std::filesystem::exists(dir.file("p.fre"))) << c.name;
    }
  }
}

// In-process run with standard output captured.
std::string runinprocess(std::vector<std::string> args, int *code) {
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStdout();
  *code = fdi_main(static_cast<int>(args.size()), argv.data());
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// Runs fdi_writenetlist (as its run does, one change of the design file) in a child process
// with the n-th write failing; its output and
// whether it succeeded. The child's end releases whatever the failure left held.
bool writewithfault(const std::string &ddb, const std::string &log, int n, std::string *out) {
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    if (std::freopen(log.c_str(), "w", stdout) == nullptr) _exit(2);
    ddb_setfaults(0, n);
    // -2: the step printed its error; -1: the file's open or close failed (printed here).
    int r = ctl_writedesign(ddb.c_str(),
                            [](DdbHandle h) { return fdi_writenetlist(h, "p") == 0 ? 0 : -2; });
    if (r == -1) ctl_ddberror();
    std::fflush(stdout);
    _exit(r == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  *out = readFile(log);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(FremdinTest, FailedNetlistWriteKeepsTheConnectivityCaches) {
  writeFile(file("p.cdi"),
            ".PCB\n.LIB\nL1 1 1 2\n0 0 1\n1 0 1\n.COM\nR1 0 0 0 L1 0 0 0 0\n"
            ".CON\nR1 1 R1 2\n.EOD\n");
  std::string ddb = file("p.ddb"), cdi = file("p.cdi"), saved = file("saved.ddb");
  ASSERT_EQ(fdi_read(ddb.c_str(), "", cdi.c_str()), 0);
  ASSERT_EQ(ctl_writedesign(ddb.c_str(), [](DdbHandle h) { return fdi_writelayout(h, "p"); }), 0);
  ASSERT_TRUE(ctltest::writeElems(ddb, {{DDB_CLASS_LAYOUTCONN, "p", {}, {4}}}));
  std::filesystem::copy_file(ddb, saved);
  // Fail the first write of the step, then the second, ... until the step succeeds. A lock
  // that a failure leaves is not waited for.
  long lockwait = ddb_setlockwait(50);
  int failures = 0;
  for (int n = 1; n < 200; n++) {
    std::filesystem::copy_file(saved, ddb, std::filesystem::copy_options::overwrite_existing);
    std::string out;
    bool ok = writewithfault(ddb, file("log"), n, &out);
    std::string conn = ncvtest::dumpfile(ddb, {DDB_CLASS_LAYOUTCONN});
    std::string net = ncvtest::dumpfile(ddb, {DDB_CLASS_PHYSNETLIST});
    if (ok) {
      EXPECT_EQ(out, "");
      EXPECT_EQ(conn, "");
      EXPECT_NE(net, "");
      break;
    }
    failures++;
    EXPECT_EQ(out, lineerror(0, "Datenbank Schreib-/Lesefehler")) << n;
    // The netlist is complete or absent; the caches stay unless the netlist is there.
    if (net == "") {
      EXPECT_EQ(conn, "= 151 p\nI 4\n") << n;
    }
  }
  EXPECT_GT(failures, 0);
  ddb_setlockwait(lockwait);
}

TEST_F(FremdinTest, WriteFailureOfTheRunPrintsTheClosingText) {
  writeFile(file("p.cdi"), ".PCB\n.ASS\nPAD 1 - 10 1\n.EOD\n");
  ASSERT_TRUE(ctltest::writeElems(file("p.ddb"), {}));
  ddb_setfaults(0, 1);
  int code = 0;
  std::string out = runinprocess({"fremdin", file("p")}, &code);
  ddb_setfaults(0, 0);
  EXPECT_EQ(code, -1);
  EXPECT_EQ(out, kBanner + lineerror(0, "Datenbank Schreib-/Lesefehler") +
                     "Schreibfehler, die Datenbank ist gestoert!\n");
}

// A random board: parts of a few library parts and random connection lines.
std::string randomboard(std::mt19937 &rng, int parts, int lines) {
  std::string s = ".PCB\n.LIB\nL1 40 40 4\n0 0 1\n40 0 1\n40 40 1\n0 40 1\n.COM\n";
  for (int i = 0; i < parts; i++)
    s += "P" + std::to_string(i) + " 0 0 0 L1 0 " + std::to_string(i % 4) + " " +
         std::to_string(i * 50) + " 0\n";
  s += ".CON\n";
  for (int l = 0; l < lines; l++) {
    int n = 2 + static_cast<int>(rng() % 3);
    for (int k = 0; k < n; k++)
      s += "P" + std::to_string(rng() % parts) + " " + std::to_string(1 + rng() % 4) + " ";
    s += "\n";
  }
  return s + ".EOD\n";
}

TEST(FremdinJoins, FastJoinsGiveThePlainNets) {
  std::mt19937 rng(46);
  TempDir dir;
  std::string ddb = dir.file("p.ddb"), cdi = dir.file("p.cdi");
  for (int round = 0; round < 20; round++) {
    writeFile(cdi, randomboard(rng, 5 + round * 3, 3 + round * 2));
    std::string nets[2];
    for (bool fast : {false, true}) {
      fdi_model.fast = fast;
      ASSERT_EQ(fdi_read(ddb.c_str(), "", cdi.c_str()), 0);
      nets[fast] = ncv_freetext(fdi_netlist("p"), 1);
      for (const FdiPart &p : fdi_model.parts)
        for (const FdiPin &pin : p.pins) nets[fast] += std::to_string(pin.net) + " ";
    }
    EXPECT_EQ(nets[0], nets[1]) << round;
  }
  fdi_model.fast = true;
}

}  // namespace
