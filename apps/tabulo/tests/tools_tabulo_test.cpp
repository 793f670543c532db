// tabulo: the program on the command line (banner, usage, names, exit codes), every message of
// the description compiler, golden lists over netlists of both formats, the comparisons as a
// table of L, R and operator, the per-net index against the walk over every part on random
// netlists, and the netlist errors.
//
// VUX_UPDATE_GOLDEN=1 rewrites the golden files from the current output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ctl_testddb.h"
#include "ddb.h"
#include "tbg_int.h"
#include "tst_ctlrun.h"

namespace {

// Falls back to the current directory when VUX_SOURCE_DIR is unset, so the golden tests then work
// only when started from the source root.
std::string source(const std::string &rel) {
  const char *root = std::getenv("VUX_SOURCE_DIR");
  return std::string(root != nullptr ? root : ".") + "/" + rel;
}

const std::string kBanner = ctltest::banner(37, "USER PROGRAMMABLE LIST GENERATOR %s\n");
const std::string kNoErrors = "Es wurden keine Fehler festgestellt.\n";
const std::string kReadStop = "Abbruch ohne Ausgabe von Daten.\n";

// --- netlist fixtures, written token by token with the DDB layer ---------------------------------

struct FxAttr {
  std::string name, value;
};
struct FxPin {
  std::string name;
  // Written to the file as it stands. The fixture uses -1 for a free pin and 99 for a number that
  // no net carries.
  int net;
  // Zero means no width is written at all: the block form leaves out the sub-record, the older
  // form leaves out the -2 marker.
  double width = 0;
};
struct FxPart {
  std::string name, macro;
  std::vector<FxAttr> attrs;
  std::vector<FxPin> pins;
};
struct FxNet {
  std::string name;
  int number, priority = 0;
  // In internal units, 960 to the inch: 96 is 0.1 inch or 2.54 mm, and 7.559055118110237 is 0.2
  // mm. Zero drops the sub-record in the block form, while the older form writes the zero.
  double mindist = 0;
};
struct FxNetlist {
  std::vector<FxNet> nets;
  std::vector<FxPart> parts;
};

// The fixture netlist: attributes (a repeated one, "$plname" given), free pins, a pin on a net
// that does not exist, widths, priorities, minimum distances and a net without pins.
FxNetlist boardNetlist() {
  FxNetlist nl;
  nl.nets = {{"GND", 1, 2, 7.559055118110237}, {"VCC", 2, 0, 0}, {"SIG", 3, 5, 96}, {"NC", 4}};
  // Expected texts in EdgeCases are counted from this table, and the golden lists depend on it
  // too. Net 1, for example, has three pins (R1.1, C1.2, U1.1), which is the NETPINCOUNT printed
  // for U1 pin 1. A changed part or pin therefore needs those expectations changed as well.
  nl.parts = {
      {"R1",
       "r0805",
       {{"$value", "10k"}, {"$tol", "5%"}, {"$value", "22k"}},
       {{"1", 1, 9.6}, {"2", 3, 19.2}}},
      {"R2", "r0805", {{"$value", "10k"}, {"$plname", "ignored"}}, {{"1", 2}, {"2", 3}}},
      {"C1", "c0603", {{"$value", "100n"}}, {{"1", 2}, {"2", 1}}},
      {"U1", "so8", {}, {{"1", 1}, {"2", -1}, {"3", 99}, {"4", -1}}},
  };
  return nl;
}

// Writes one netlist element named job, either in the block form (sub-records in blocks, each list
// ended by 0) or in the older flat form. Both forms share the record codes 1 for a net and 2 for a
// part, and the 0 at the end. Returns false if any write or the final close failed.
bool writeNetlist(const std::string &file, const std::string &job, const FxNetlist &nl,
                  bool blockform) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return false;
  bool ok = ddb_elemcreate(h, DDB_CLASS_PHYSNETLIST, job.c_str(), 1) == 0;
  // The writers share ok as a latch: after the first failure the && skips every later call, so the
  // body can run on without a check per token and still report the failure at the end.
  auto in = [&](int v) { ok = ok && ddb_writeint(h, v) == 0; };
  auto dbl = [&](double v) { ok = ok && ddb_writedbl(h, v) == 0; };
  auto str = [&](const std::string &s) { ok = ok && ddb_writestr(h, s.c_str(), 200) == 0; };
  auto begin = [&] { ok = ok && ddb_blockbegin(h) == 0; };
  auto end = [&] { ok = ok && ddb_blockend(h) == 0; };
  if (blockform) {
    in(3), in(6), in(2), str(job);
  }
  for (const FxNet &n : nl.nets) {
    in(1), str(n.name);
    if (blockform) {
      in(n.number);
      // A sub-record is its code followed by a block. Priority is written even when it is 0,
      // unlike the minimum distance below.
      in(1), begin(), in(n.priority), end();
      if (n.mindist != 0) in(2), begin(), dbl(n.mindist), end();
      in(7), begin(), in(1), in(2), end();  // an unknown sub-record, skipped
      // Ends the sub-records of this net. Without it the code of the next record would be read as
      // one more sub-record.
      in(0);
    } else {
      // The flat form has no codes for its fields, so number, priority and distance follow the -2
      // in a fixed order and none may be left out.
      in(-2), in(n.number), in(n.priority), dbl(n.mindist);
    }
  }
  for (const FxPart &p : nl.parts) {
    // The pin count comes before the pins because the pins carry no record code of their own; it
    // has to equal the number of pins written below.
    in(2), str(p.name), str(p.macro), in(static_cast<int>(p.pins.size()));
    if (blockform) {
      in(1), begin(), in(7), end();
      // Attributes keep their order and repeats, so R1 gets "$value" twice, first 10k and then
      // 22k.
      for (const FxAttr &a : p.attrs) in(3), begin(), str(a.name), str(a.value), end();
      in(0);
    }
    for (const FxPin &q : p.pins) {
      str(q.name);
      if (blockform) {
        in(q.net);
        if (q.width != 0) in(1), begin(), dbl(q.width), end();
        in(2), begin(), in(1), in(2), in(3), in(4), in(5), end();
        in(4), begin(), str("$pinattr"), str("x"), end();
        in(0);
      } else if (q.width != 0) {
        // The -2 stands where a plain pin has its net number and announces that net and width
        // follow. A free pin is written as -1, so the two cases stay distinct.
        in(-2), in(q.net), dbl(q.width);
      } else {
        in(q.net);
      }
    }
  }
  in(0);
  ok = ok && ddb_elemclose(h) == 0;
  // The close comes first in the expression so that the handle is released even when an earlier
  // write has failed.
  return ddb_close(h) == 0 && ok;
}

class TabuloTest : public ::testing::Test {
 protected:
  // Runs before each test in a fresh directory and stores the same netlist twice: board.ddb in the
  // block form, old.ddb in the older one. Both hold it under the job name "board". A failed ASSERT
  // here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(writeNetlist(dir_.file("board.ddb"), "board", boardNetlist(), true));
    ASSERT_TRUE(writeNetlist(dir_.file("old.ddb"), "board", boardNetlist(), false));
  }
  ctltest::RunResult run(const std::vector<std::string> &args) {
    return ctltest::runProgram(dir_.path().string(), "tabulo", args);
  }
  // Runs the description text over the design file; the list written (with the extension
  // ".lst" the descriptions below declare) in *list.
  ctltest::RunResult list(const std::string &text, const std::string &design, std::string *out) {
    ctltest::writeFile(dir_.file("d.usf"), text);
    // Takes away the list of the previous case. Otherwise a run that writes nothing would hand
    // back the old list as its result, and the check for a missing list in CompilerMessages would
    // fail.
    std::remove(dir_.file(design + ".lst").c_str());
    // The script is given as "d" although the file is d.usf, so each call also relies on the
    // program adding the extension. The job name is fixed, which is why both design files use
    // "board".
    ctltest::RunResult r = run({"d", design, "board"});
    *out = ctltest::readFile(dir_.file(design + ".lst"));
    return r;
  }
  ctltest::TempDir dir_;
};

TEST_F(TabuloTest, CommandLineChecksAndExitCodes) {
  const std::string usage = "Aufruf: TABULO scriptfile projectfile jobname\n";
  // One byte over the limit for script and design names. The case with 196 bytes shows the other
  // side: that name passes the length check and fails only later, because no such file exists.
  const std::string long197(197, 's');
  struct {
    const char *name;
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {"NoArgument", {}, usage},
      {"TwoArguments", {"a", "b"}, usage},
      {"FourArguments", {"a", "b", "c", "d"}, usage},
      {"ScriptOf197Bytes", {long197, "b", "c"}, "Dateiname '" + long197 + "' ist zu lang!\n"},
      {"DesignOf197Bytes", {"a", long197, "c"}, "Dateiname '" + long197 + "' ist zu lang!\n"},
      {"JobOf41Bytes",
       {"a", "b", std::string(41, 'j')},
       "Dateiname '" + std::string(41, 'j') + "' ist zu lang!\n"},
      {"FirstLongNameReported",
       {long197, long197 + "x", "c"},
       "Dateiname '" + long197 + "' ist zu lang!\n"},
      {"ScriptExtensionAlone", {".USF", "b", "c"}, "Ein Dateiname enthaelt ungueltige Zeichen!\n"},
      {"DesignExtensionAlone", {"a", ".ddb", "c"}, "Ein Dateiname enthaelt ungueltige Zeichen!\n"},
      {"JobWithWildcard", {"a", "b", "bo*rd"}, "Ein Dateiname enthaelt ungueltige Zeichen!\n"},
      {"JobOfBlanks", {"a", "b", "   "}, "Ein Dateiname enthaelt ungueltige Zeichen!\n"},
      {"ScriptOf196BytesIsRead",
       {std::string(196, 's'), "b", "c"},
       "Zeile    0 : FEHLER : Listenbeschreibung nicht gefunden!\n" + kReadStop},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ctltest::RunResult r = run(c.args);
    EXPECT_EQ(r.out, kBanner + c.out);
    // Usage errors, bad names and a missing script share this one exit code, so only the text
    // tells them apart.
    EXPECT_EQ(r.code, 255);
  }
}

// Every message of the description compiler, each from a small description, with its line.
TEST_F(TabuloTest, CompilerMessages) {
  const std::string ext = "EXTENSION = \".lst\";\n";
  auto line = [](int n, const std::string &msg) {
    char buf[200];
    // The line number is padded to four places: 3 gives "Zeile    3" and 401 gives "Zeile  401".
    std::snprintf(buf, sizeof buf, "Zeile %4d : FEHLER : %s!\n", n, msg.c_str());
    return std::string(buf);
  };
  struct {
    const char *name;
    std::string text;
    std::string errors;
  } cases[] = {
      {"NoExtension", "PRINT(\"a\");\nENDSPEC", line(1, "Syntaxfehler bei 'PRINT'")},
      {"NoStatement", ext + "ENDSPEC", line(2, "Syntaxfehler bei 'ENDSPEC'")},
      {"LowerCaseKeyword", ext + "print(\"a\");\nENDSPEC", line(2, "Syntaxfehler bei 'print'")},
      {"EmptyBlock", ext + "FOR (ALL NETS) {\n}\nENDSPEC", line(3, "Syntaxfehler bei '}'")},
      {"ExtensionWithSlash", "EXTENSION = \"x/../lst\";\nPRINT();\nENDSPEC",
       line(1, "Listenbeschreibung fehlerhafte Extension 'x/../lst'")},
      {"ExtensionWithBackslash", "EXTENSION = \"a\\\\b\";\nPRINT();\nENDSPEC",
       line(1, "Listenbeschreibung fehlerhafte Extension 'a\\\\b'")},
      {"PinsAtTopLevel", ext + "\nFOR (ALL PINS) { PRINT(); }\nENDSPEC",
       line(3, "Unerlaubte range-Verschachtelung")},
      {"NetsInsideParts", ext + "FOR (ALL PARTS) {\nFOR (ALL NETS) { PRINT(); } }\nENDSPEC",
       line(3, "Unerlaubte range-Verschachtelung")},
      {"AttributesInsideNets",
       ext + "FOR (ALL NETS) { PRINTFOR (ALL ATTRIBUTES) SEPERATOR(), "
             "ELEMENTS(); }\nENDSPEC",
       line(2, "Unerlaubte range-Verschachtelung")},
      {"PinsInsidePins",
       ext + "FOR (ALL PARTS) { FOR (ALL PINS) { FOR (ALL PINS) { PRINT(); } } }\n"
             "ENDSPEC",
       line(2, "Unerlaubte range-Verschachtelung")},
      {"DollarRangeInsideParts", ext + "FOR (ALL PARTS) { FOR (ALL $val) { PRINT(); } }\nENDSPEC",
       line(2, "Unerlaubte range-Verschachtelung")},
      {"WidthWithPoint", ext + "FOR (ALL PARTS) { PRINT(PINCOUNT:1.5); }\nENDSPEC",
       line(2, "Unerlaubte Formatangabe fuer dieses Element")},
      {"WidthBeyondInt", ext + "FOR (ALL PARTS) { PRINT(PARTNAME:2147483648); }\nENDSPEC",
       line(2, "Unerlaubte Formatangabe fuer dieses Element")},
      {"NegativePrecision", ext + "FOR (ALL NETS) { PRINT(MINDIST:5:-1); }\nENDSPEC",
       line(2, "Unerlaubte Formatangabe fuer dieses Element")},
      {"PinnameInsideParts", ext + "FOR (ALL PARTS) {\n PRINT(PINNAME); }\nENDSPEC",
       line(3, "Attributwert nicht besetzt")},
      {"NetnameAtTopLevel", ext + "IF (NETNAME = \"x\") { PRINT(); }\nENDSPEC",
       line(2, "Attributwert nicht besetzt")},
      {"AttributeInsideNets", ext + "FOR (ALL NETS) { PRINT($val); }\nENDSPEC",
       line(2, "Attributwert nicht besetzt")},
      {"TokenOf81Bytes", ext + "PRINT(\"" + std::string(81, 'x') + "\");\nENDSPEC",
       line(2, "Listenbeschreibung Dateielement zu lang")},
      {"NestedTooDeep",
       ext +
           [] {
             std::string t;
             for (int i = 0; i < 500; i++) t += "IF (COUNTVALUE = 0) {\n";
             return t;
           }(),
       line(401, "Listenbeschreibung Ausdruck zu komplex")},
      {"CommentNotClosed", ext + "/* PRINT();\nENDSPEC\n",
       line(4, "Allgemeiner Listenbeschreibung-Analyser-Fehler")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    ctltest::RunResult r = list(c.text, "board", &out);
    EXPECT_EQ(r.out, kBanner + c.errors + kReadStop);
    EXPECT_EQ(r.code, 255);
    // A description with an error must stop the run before the list file is created, not leave an
    // empty or partial list behind.
    EXPECT_FALSE(std::filesystem::exists(dir_.file("board.lst")));
  }
}

TEST_F(TabuloTest, NetlistAndOutputErrors) {
  ctltest::writeFile(dir_.file("d.usf"), "EXTENSION = \".lst\"; PRINT(\"x\"); ENDSPEC");
  // The description is valid and is used for all the runs of this test, so each failure comes from
  // the netlist or the output file. Here the design file exists but holds no job "other".
  ctltest::RunResult r = run({"d", "board", "other"});
  EXPECT_EQ(r.out, kBanner + "Zeile    0 : FEHLER : Netzliste nicht gefunden!\n" + kReadStop);
  EXPECT_EQ(r.code, 255);
  r = run({"d", "nothere", "board"});
  EXPECT_EQ(r.out, kBanner + "Zeile    0 : FEHLER : Datei nicht gefunden!\n" + kReadStop);
  // A record code that is neither net nor part.
  ASSERT_TRUE(
      ctltest::writeElems(dir_.file("bad.ddb"), {{DDB_CLASS_PHYSNETLIST, "board", {}, {5}}}));
  r = run({"d", "bad", "board"});
  EXPECT_EQ(r.out,
            kBanner + "Zeile    0 : FEHLER : Die Datenbankstruktur ist beschaedigt!\n" + kReadStop);
  EXPECT_EQ(r.code, 255);
  // The damage shows up while the netlist is read, so no list may have been started by then.
  EXPECT_FALSE(std::filesystem::exists(dir_.file("bad.lst")));
  // An output file that cannot be created: the text file error with line 0.
  std::filesystem::create_directory(dir_.file("board.lst"));
  // A directory of that name blocks the creation of the list. The netlist itself has been read by
  // this point, so the run ends with the write error's own closing line instead of kReadStop.
  r = run({"d", "board", "board"});
  EXPECT_EQ(r.out, kBanner + "Zeile    0 : FEHLER : ASCII-Datei Schreibfehler!\n" +
                       "Schreibfehler, Ausgabedaten gestoert!\n");
  EXPECT_EQ(r.code, 255);
}

// Golden lists: descriptions over the fixture netlist in both formats.
TEST_F(TabuloTest, GoldenLists) {
  const char *const names[] = {"statements", "ranges", "formats", "conditions", "demo"};
  for (const char *name : names) {
    SCOPED_TRACE(name);
    std::string path = std::string(name) == "demo"
                           ? "demo/board.usf"
                           : "apps/tabulo/tests/fixtures/" + std::string(name) + ".usf";
    std::string text = ctltest::readFile(source(path));
    // Stops here when the description has no text, for example under a wrong source root.
    // Otherwise the failures would look like compiler errors.
    ASSERT_FALSE(text.empty());
    // The older format has no part attributes: its lists have goldens of their own.
    for (const char *design : {"board", "old"}) {
      std::string got;
      ctltest::RunResult r = list(text, design, &got);
      EXPECT_EQ(r.out, kBanner + kNoErrors);
      EXPECT_EQ(r.code, 0);
      // The board design compares with "ranges.lst", for example, and the old design with
      // "ranges-old.lst".
      std::string golden = source("apps/tabulo/tests/golden/") + name +
                           (std::string(design) == "old" ? "-old" : "") + ".lst";
      const char *update = std::getenv("VUX_UPDATE_GOLDEN");
      // The golden file is replaced before the comparison below, so an updating run compares the
      // output with itself and proves nothing about it. The new files have to be read through by
      // hand. Values other than "1" leave the golden files alone.
      if (update != nullptr && std::strcmp(update, "1") == 0) ctltest::writeFile(golden, got);
      EXPECT_EQ(got, ctltest::readFile(golden)) << design;
    }
  }
}

// Edge cases of the language and the run, each a small description and its exact list.
TEST_F(TabuloTest, EdgeCases) {
  const std::string ext = "EXTENSION = \".lst\";\n";
  // The distance cases rest on the fixture's nets. GND has 7.559 units, which is 0.2 mm and about
  // 0.0079 inch, so it prints as 0.01 with two decimals. SIG has 96 units, which is 2.54 mm and
  // prints as 2.5 with one decimal. PlnameCountsMacros expects r0805 twice because R1 and R2 share
  // that macro; the "$plname" value given to R2 does not appear.
  struct {
    const char *name;
    std::string text;
    std::string list;
  } cases[] = {
      {"EmptyPrintAndOnlyAComma", ext + "PRINT(); PRINT(,); PRINT(\"x\", , CR);\nENDSPEC", "x\n"},
      {"NetNamesSeparated",
       ext + "PRINTFOR (ALL NETS) SEPERATOR(\", \"), ELEMENTS(NETNAME); ENDSPEC",
       "GND, VCC, SIG, NC"},
      {"EmptyRangePrintsNothing",
       ext + "FOR (ALL $nothing) { PRINT(\"x\"); } PRINTFOR (ALL $nothing) SEPERATOR(\",\"), "
             "ELEMENTS(ATTRIBVALUE); ENDSPEC",
       ""},
      {"PlnameCountsMacros",
       ext + "FOR (ALL $plname) { PRINT(ATTRIBVALUE, \" \", ATTRIBCOUNT, CR); } ENDSPEC",
       "r0805 2\nc0603 1\nso8 1\n"},
      {"UnconnectedPin",
       ext + "FOR (ALL PARTS) { IF (PARTNAME = \"U1\") { FOR (ALL PINS) { PRINT(PINNAME, \"[\", "
             "NETNAME, \"] \", NETNUMBER, \" \", NETPINCOUNT, CR); } } } ENDSPEC",
       "1[GND] 1 3\n2[] -1 1\n3[] -1 1\n4[] -1 1\n"},
      {"MindistInInternalUnits", ext + "FOR (ALL NETS) { PRINT(MINDIST, \";\"); } ENDSPEC",
       "7.559;0.000;96.000;0.000;"},
      {"Precision0PrintsThreeDecimals",
       ext + "FOR (ALL NETS) { PRINT(MINDIST:8:0, MINDIST:8:1 MM, MINDIST%-9:2 INCH, \"|\"); } "
             "ENDSPEC",
       "   7.559     0.20.01     |   0.000     0.00.00     |  96.000     2.50.10     |"
       "   0.000     0.00.00     |"},
      {"MindistComparedWithMillimetres",
       ext + "FOR (ALL NETS) { IF (MINDIST = 0.2 MM) { PRINT(NETNAME); } } ENDSPEC", "GND"},
      {"JobNameOfTwoWords", ext + "PRINT(PROJECTNAME); ENDSPEC", "board"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    ctltest::RunResult r = list(c.text, "board", &out);
    EXPECT_EQ(r.out, kBanner + kNoErrors);
    EXPECT_EQ(out, c.list);
  }
  // The job name keeps its first word in lower case; an empty extension names the list after
  // the design file alone.
  ctltest::writeFile(dir_.file("e.usf"), "EXTENSION = \"\"; PRINT(PROJECTNAME); ENDSPEC");
  std::filesystem::copy_file(dir_.file("board.ddb"), dir_.file("copy.ddb"));
  // Script and design are named with their extensions here, the script's in upper case although
  // the file is e.usf. The design is a copy so that the list, named "copy", cannot be mistaken for
  // one made from board.ddb.
  ctltest::RunResult r = run({"e.USF", "copy.ddb", "Board second"});
  EXPECT_EQ(r.out, kBanner + kNoErrors);
  EXPECT_EQ(ctltest::readFile(dir_.file("copy")), "board");
}

// --- in-process runs
// -------------------------------------------------------------------------------

class TabuloRun : public ::testing::Test {
 protected:
  // The tests of this class call the compiler and the run directly, in the test's own process.
  // State held in globals would otherwise carry over from one test to the next.
  void SetUp() override {
    ctl_reset();
    ddb_reset();
  }
  // Compiles text; false after an error.
  bool compile(const std::string &text) {
    ctltest::writeFile(dir_.file("r.usf"), text);
    ::testing::internal::CaptureStdout();
    bool ok = tbg_compile(dir_.file("r.usf").c_str()) == 0;
    // Capturing has to end before the EXPECT below, so that the compiler's messages can be shown
    // as the reason for a failure.
    std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ok) << printed;
    return ok;
  }
  // Runs the compiled program over tbg_model; the list written.
  std::string runprogram(bool indexed) {
    // The list goes to a temporary file that is read back through the same stream. Stream and mode
    // are set before tbg_resetrun, so that function must leave both untouched. The other run state
    // stays as the program left it, because the index test compares it afterwards.
    tbg_run.out = std::tmpfile();
    tbg_run.indexed = indexed;
    tbg_resetrun();
    tbg_exec(tbg_comp.program);
    std::fflush(tbg_run.out);
    std::string s;
    // A stream that was just written has to be flushed or repositioned before it may be read; the
    // rewind also moves back to the start of the list.
    std::rewind(tbg_run.out);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, tbg_run.out)) > 0) s.append(buf, n);
    std::fclose(tbg_run.out);
    // The stream is closed, so the global must not keep pointing to it. The next line switches the
    // index back on, so that a walk asked for in one call does not affect later runs.
    tbg_run.out = nullptr;
    tbg_run.indexed = true;
    return s;
  }
  ctltest::TempDir dir_;
};

// The comparisons: L of the left element, R of the constant, operator; reals with their
// tolerance band, texts as unsigned bytes, an absent attribute as the empty text.
TEST_F(TabuloRun, ComparisonTable) {
  // The real rows fix both sides of the tolerance: 100 equals 100.000009 but not 100.00002. Within
  // the band GT is false while GE and LE are true, so the operators agree with each other. For
  // integers TBG_PRESENT means not zero, which makes -1 present. In the byte order row 0xe4 is 228
  // and "z" is 122; as signed bytes the result would be reversed.
  struct {
    int vclass, op;
    double l, r;
    std::string lt, rt;
    bool expect;
  } cases[] = {
      {TBG_CREAL, TBG_EQ, 100, 100.000009, "", "", true},
      {TBG_CREAL, TBG_EQ, 100, 100.00002, "", "", false},
      {TBG_CREAL, TBG_GT, 100, 100, "", "", false},
      {TBG_CREAL, TBG_LT, 100, 100, "", "", false},
      {TBG_CREAL, TBG_GT, 100, 99.9, "", "", true},
      {TBG_CREAL, TBG_LT, 100, 100.1, "", "", true},
      {TBG_CREAL, TBG_GT, 100, 100.000009, "", "", false},
      {TBG_CREAL, TBG_GE, 100, 100.000009, "", "", true},
      {TBG_CREAL, TBG_GE, 100, 100.1, "", "", false},
      {TBG_CREAL, TBG_LE, 100, 99.999995, "", "", true},
      {TBG_CREAL, TBG_LE, 100, 99.9, "", "", false},
      {TBG_CREAL, TBG_NE, 100, 100.000009, "", "", false},
      {TBG_CREAL, TBG_NE, 100, 100.00002, "", "", true},
      {TBG_CREAL, TBG_EQ, 0, 0, "", "", true},
      {TBG_CINT, TBG_EQ, 3, 3, "", "", true},
      {TBG_CINT, TBG_GT, 3, 2, "", "", true},
      {TBG_CINT, TBG_GE, 3, 4, "", "", false},
      {TBG_CINT, TBG_LT, 3, 4, "", "", true},
      {TBG_CINT, TBG_LE, 3, 3, "", "", true},
      {TBG_CINT, TBG_NE, 3, 3, "", "", false},
      {TBG_CINT, TBG_PRESENT, 0, 0, "", "", false},
      {TBG_CINT, TBG_PRESENT, -1, 0, "", "", true},
      {TBG_CTEXT, TBG_EQ, 0, 0, "abc", "abc", true},
      {TBG_CTEXT, TBG_LT, 0, 0, "ab", "abc", true},
      {TBG_CTEXT, TBG_GT, 0, 0, "\xe4", "z", true},  // unsigned bytes
      {TBG_CTEXT, TBG_GE, 0, 0, "B", "a", false},
      {TBG_CTEXT, TBG_LE, 0, 0, "a", "a", true},
      {TBG_CTEXT, TBG_NE, 0, 0, "a", "b", true},
  };
  TbgPart part;
  part.attrs = {{"$v", ""}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.vclass) + " op " + std::to_string(c.op) + " " +
                 std::to_string(c.l) + " " + c.lt);
    tbg_model = TbgModel{};
    // One net serves two classes of comparison: l goes in as the minimum distance for the real
    // rows and, cut to an integer, as the net number for the integer rows.
    tbg_model.nets.push_back(TbgNet{c.l, static_cast<int>(c.l), 0, 0, "n"});
    tbg_buildmodel();
    part.attrs[0].value = c.lt;
    tbg_resetrun();
    // The current net and part are set by hand in place of the loops that would normally select
    // them. The pointer leads into the nets vector, so no net may be added after this.
    tbg_run.net = &tbg_model.nets[0];
    tbg_run.part = &part;
    TbgStmt st;
    st.kind = TBG_IF;
    st.vclass = c.vclass;
    st.op = c.op;
    // The value class decides which element is on the left: distance, net number or attribute.
    st.left = c.vclass == TBG_CREAL  ? TBG_EMINDIST
              : c.vclass == TBG_CINT ? TBG_ENETNUMBER
                                     : TBG_EATTR;
    // Given without the dollar sign, while the part stores the attribute as "$v".
    st.leftattr = "v";
    // All three constants are filled in each row, and the value class selects the one that counts.
    // The integer one loses its fraction, which is harmless for the real rows: 100.00002 becomes
    // 100 there, yet the row still expects "not equal".
    st.realconst = c.r;
    st.intconst = static_cast<int>(c.r);
    st.textconst = c.rt;
    EXPECT_EQ(tbg_compare(&st), c.expect);
  }
  // An absent attribute: "present" is false, every other operator sees the empty text.
  tbg_resetrun();
  tbg_run.part = &part;
  TbgStmt st;
  st.vclass = TBG_CTEXT;
  st.left = TBG_EATTR;
  st.leftattr = "absent";
  st.op = TBG_PRESENT;
  EXPECT_FALSE(tbg_compare(&st));
  st.op = TBG_EQ;
  // No text constant has been set yet, so this compares the absent attribute with the empty text.
  EXPECT_TRUE(tbg_compare(&st));
  st.textconst = "x";
  // The comma operator sets the new operator before the call. The empty text sorts before "x", so
  // "less than" holds.
  EXPECT_TRUE((st.op = TBG_LT, tbg_compare(&st)));
  st.leftattr = "v";
  part.attrs[0].value = "";
  st.op = TBG_PRESENT;
  // For texts, presence means that the part has the attribute at all, even with an empty value.
  // The integer class differs, since a 0 there counts as not present.
  EXPECT_TRUE(tbg_compare(&st));
}

// ALL PINS inside ALL NETS: the per-net index gives the list and the state after the loops of
// the walk over every part, on random netlists (nets sharing numbers, pins on no net and on
// numbers no net has, parts without pins).
TEST_F(TabuloRun, IndexedPinsEqualTheWalkOverEveryPart) {
  // The first loop nest covers FOR and counts each pin it visits with COUNTUP; the second covers
  // PRINTFOR with its separators. The last PRINT puts the total into the list, so a pin skipped or
  // visited twice shows up there as well.
  ASSERT_TRUE(compile(
      "EXTENSION = \".lst\";\n"
      "FOR (ALL NETS) { PRINT(NETNAME, \":\"); FOR (ALL PINS) { COUNTUP; PRINT(\" \", PARTNAME, "
      "\".\", PINNAME, \"/\", NETNUMBER); } PRINT(CR); }\n"
      "FOR (ALL NETS) { PRINTFOR (ALL PINS) SEPERATOR(\",\"), ELEMENTS(PARTNAME, PINNAME, "
      "FREEPINS); PRINT(CR); }\n"
      "PRINT(COUNTVALUE, CR);\nENDSPEC"));
  // The fixed seed gives the same 60 netlists in each run, so a failing round can be repeated. The
  // raw engine values are used with a modulo because the standard fixes their sequence, but not
  // the results of its distributions.
  std::mt19937 rng(4711);
  for (int round = 0; round < 60; round++) {
    SCOPED_TRACE(round);
    tbg_model = TbgModel{};
    // Either count may be 0, so a model without nets or without parts is among the possible cases.
    int nets = static_cast<int>(rng() % 6), parts = static_cast<int>(rng() % 6);
    for (int n = 0; n < nets; n++)
      tbg_model.nets.push_back(
          TbgNet{0, static_cast<int>(rng() % 5) - 1, 0, 0, "n" + std::to_string(n)});
    for (int p = 0; p < parts; p++) {
      TbgPart part;
      part.name = "p" + std::to_string(p);
      int pins = static_cast<int>(rng() % 4);
      for (int k = 0; k < pins; k++) {
        // Gives -2 to 4, while the nets above draw from -1 to 3. A pin with -2 or 4 therefore
        // never finds a net, and one with -1 can meet a net that carries this number itself.
        int net = static_cast<int>(rng() % 7) - 2;
        part.pins.push_back(TbgPin{std::to_string(k), net, 0});
        // The model is built by hand, so the count that FREEPINS prints has to be kept here. Only
        // negative numbers count as free; a pin on 4 does not, although no net has that number.
        if (net < 0) part.freepins++;
      }
      part.attrs = {{"$plname", "m"}};
      tbg_model.parts.push_back(part);
    }
    // Has to come after the last net and part, since both runs below use the model as it is
    // prepared here.
    tbg_buildmodel();
    std::string slow = runprogram(false);
    // The second run overwrites the global state, so the state after the walk is copied first.
    TbgRun after = tbg_run;
    std::string fast = runprogram(true);
    EXPECT_EQ(fast, slow);
    // Both runs use the same unchanged model, so equal pointers mean the same part and net, not
    // merely equal contents.
    EXPECT_EQ(tbg_run.part, after.part);
    EXPECT_EQ(tbg_run.pin, after.pin);
    EXPECT_EQ(tbg_run.net, after.net);
    EXPECT_EQ(tbg_run.counter, after.counter);
  }
}

}  // namespace
