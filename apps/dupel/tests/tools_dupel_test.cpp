// dupel, the database element copy: banner, usage, argument checks, modes, class switches,
// groups, patterns, "-xmode", the repair switches, the run log, and the destination's contents
// as dumpel lists them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ctl_testddb.h"
#include "tst_ctlrun.h"

namespace {

using namespace ctltest;

// Runs the built dupel program on small design files in a temporary directory and checks what a
// user would see: the exact console text, the exit code and the resulting destination. The tests
// write their source with writeElems, start the program through Dupel, which also compares the run
// log with the console, and read the destination back through Contents, which runs dumpel. The
// expected output is put together from the text constants and the small helpers below, so a
// changed program text has to be changed here too. Damaged sources are made by writing a valid
// file first and then altering a few of its bytes.
const std::string kNoErrors = "\nEs wurden keine Fehler festgestellt.\n";
// Follows the specific error line when the run as a whole fails, as with a missing source. A
// single element that fails ends the run with an error count instead.
const std::string kCopyFailed = "FEHLER : Design Data Base Kopierfehler !\n";
// Stands under a class heading in place of the element lines when nothing was copied. It is no
// error: runs that print it still end with kNoErrors and code 0.
const std::string kNone = "Kein Element gefunden/kopiert !\n";

// Expected when the number of arguments is acceptable but the mode or the combination of switches
// is not. It stops after the "-a" entry, where the full usage continues the same line with "-as".
const std::string kShortUsage =
    "Aufruf: DUPEL srcfile dstfile mode class [pattern]\n"
    "  mode:  -ms   Alle gewaehlten Elemente kopieren\n"
    "         -md   Keine bereits existierenden Elemente ueberschreiben\n"
    "         -mr   Nur in Ziel existierende Elemente kopieren\n"
    "  class: -a    Alle Elementklassen\n";

// Expected when there are too few or too many arguments. The tabs between the columns are part of
// the comparison, so the text has to match byte for byte.
const std::string kFullUsage =
    "Aufruf: DUPEL srcfile dstfile mode class [pattern]\n"
    "  mode:  -ms   Alle gewaehlten Elemente kopieren\n"
    "         -md   Keine bereits existierenden Elemente ueberschreiben\n"
    "         -mr   Nur in Ziel existierende Elemente kopieren\n"
    "  class: -a    Alle Elementklassen\t-as   Alle Schaltplanelemente\n"
    "\t -al   Alle Layoutelemente\t-ac   Alle IC-Layoutelemente\n"
    "\t -sp   Schaltplaene\t\t-ss   Schaltplansymbole\n"
    "\t -sl   Schaltplanlabel\t\t-sm   Schaltplanmarker\n"
    "\t -ll   Layoutplaene\t\t-lp   Layoutbauteile\n"
    "\t -ls   Layoutpadstacks\t\t-ld   Layoutpads\n"
    "\t -cl   IC-Layoutplaene\t\t-cc   IC-Zellen\n"
    "\t -cp   IC-Pins\t\t\t-llib Logische Definitionen\n"
    "\t -gtab Gerbertabellen\t\t-fnt  Fontdaten\n"
    "\t -sct  Schaltplanfarbtabellen\t-lct  Layoutfarbtabellen\n"
    "\t -ict  IC-Layoutfarbtabellen\t-ulp  OPK-Programme\n"
    "\t -ull  OPK-Link-Libraries\t-rule Regeldefinitionen\n"
    "\t -recover  Dateistruktur wiederherstellen\n"
    "\t -patch    Dateikopf-Kennungen loeschen\n"
    "\t -ppar  Packagerparameter\n"
    "  [pattern [-xmode]]: -xmode mit -xall -dgr -sym -lay ...\n";

// The banner comes first in each expected output, also when the run is refused for its arguments.
std::string Banner() { return banner(33, "COPY DESIGN DATABASE UTILITY %s\n"); }

std::string Heading(const std::string &cls) { return "\nDatenbank Klasse " + cls + " :\n"; }
std::string Copied(const std::string &name) { return "\t\"" + name + "\" kopiert.\n"; }

// Runs dupel in dir, so the file names in args are relative to it and the log is found there.
// Taking the log's size beforehand lets a test call this several times in one directory: only the
// part added by this run is compared.
RunResult Dupel(const TempDir &dir, const std::vector<std::string> &args) {
  size_t before = readFile(dir.file("vux.log")).size();
  RunResult r = runProgram(dir.path().string(), "dupel", args);
  // Every line of the console is appended to the run log too.
  std::string log = readFile(dir.file("vux.log"));
  // The smaller of the two sizes keeps substr from throwing if the log has shrunk. The comparison
  // then fails as an ordinary test failure instead of ending the test with an exception.
  EXPECT_EQ(log.substr(std::min(before, log.size())), r.out);
  return r;
}

// Contents: what dumpel lists of file, as "class name/element" per element.
std::vector<std::string> Contents(const TempDir &dir, const std::string &file) {
  RunResult r = runProgram(dir.path().string(), "dumpel", {file});
  // An EXPECT and not an ASSERT, because a fatal assertion returns without a value and so cannot
  // be used in a function that returns one.
  EXPECT_EQ(r.code, 0) << r.out;
  const std::string head = "Datenbank Klasse : ";
  std::vector<std::string> items;
  std::string cls;
  for (const std::string &line : linesWith(r.out, "")) {
    // A class heading applies to all element lines up to the next heading, so cls is kept across
    // the loop. The name is what lies between head and the last two characters; the length test
    // keeps the subtraction from wrapping on a short line.
    if (line.rfind(head, 0) == 0 && line.size() > head.size() + 2)
      cls = line.substr(head.size(), line.size() - head.size() - 2);
    // The name runs from the third character to the next space: "> board ..." under the heading of
    // "Layout Plan" gives "Layout Plan/board". Without a further space the rest of the line is
    // taken, and a name that held a space would be cut there.
    if (line.rfind("> ", 0) == 0)
      items.push_back(cls + "/" + line.substr(2, line.find(' ', 2) - 2));
  }
  return items;
}

// Headings: the class names of the headings in out, in order.
std::vector<std::string> Headings(const std::string &out) {
  const std::string head = "Datenbank Klasse ";
  std::vector<std::string> names;
  // Cuts the leading text and the closing " :" that Heading adds. For "Datenbank Klasse LAYOUT
  // PLAN :" that is 30 - 17 - 2 = 11 characters, "LAYOUT PLAN".
  for (const std::string &line : linesWith(out, head))
    names.push_back(line.substr(head.size(), line.size() - head.size() - 2));
  return names;
}

// A layout with its part, padstack and pad, its companion classes and a connectivity cache.
std::vector<Elem> LayoutFixture() {
  // The first four elements form a chain of references: board uses p1, p1 uses s1 and s1 uses d1.
  // The others belong to the layout by carrying its name, and 151 is the connectivity cache that a
  // layout copy leaves out. Other tests depend on the total of nine elements, so an addition here
  // changes their expected lists and counts.
  return {
      {100, "board", {{101, "p1"}}, {1}},
      {101, "p1", {{102, "s1"}}},
      {102, "s1", {{103, "d1"}}},
      {103, "d1"},
      {150, "board"},
      {160, "board"},
      {200, "board"},
      {301, "board"},
      {151, "board"},
  };
}

// None of the sources named here exists, yet no case reports a missing file: the arguments are
// checked before the source is opened.
TEST(ToolsDupel, WrongArgumentsPrintUsage) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string text;
  };
  // Three or seven arguments give the full usage. "-XMODE" in capitals is refused, although modes
  // and class switches ignore case. "a" and "a.ddb" are the same file because the ending is added
  // to a bare name, and "./a" shows that the path is taken into account as well.
  const Case cases[] = {
      {{"a", "b", "-ms"}, kFullUsage},
      {{"a", "b", "-ms", "-ll", "*", "-xmode", "x"}, kFullUsage},
      {{"a", "b", "-ms", "-ll", "*", "-XMODE"}, kShortUsage},
      {{"a", "b", "-mx", "-ll"}, kShortUsage},
      {{"a", "b", "-ms", "-zz"}, "Ungueltige Datenbankklasse spezifiziert!\n"},
      {{"a", "b", "-ms", "-xall"}, "Ungueltige Datenbankklasse spezifiziert!\n"},
      // With "-xmode" a group or repair switch names no single class.
      {{"a", "b", "-ms", "-a", "*", "-xmode"}, kShortUsage},
      {{"a", "b", "-ms", "-recover", "*", "-xmode"}, kShortUsage},
      {{"", "b", "-ms", "-ll"}, "Dateiname ungueltig/zu lang!\n"},
      {{"a", std::string(197, 'b'), "-ms", "-ll"}, "Dateiname ungueltig/zu lang!\n"},
      {{"a", "a.ddb", "-ms", "-ll"}, "Zieldateiname identisch mit Quelldateiname!\n"},
      {{"a.ddb", "./a", "-ms", "-ll"}, "Zieldateiname identisch mit Quelldateiname!\n"},
  };
  // All cases share one directory, so the log grows from run to run and a single check after the
  // loop covers every refused run that names "b" as its destination.
  for (const Case &c : cases) {
    RunResult r = Dupel(dir, c.args);
    EXPECT_EQ(r.out, Banner() + c.text) << c.args[3];
    // The program ends with -1, of which the shell sees the low eight bits, 255.
    EXPECT_EQ(r.code, 255);
  }
  EXPECT_FALSE(fs::exists(dir.file("b.ddb")));
}

// The names differ here, so comparing paths as text would not notice that both links lead to the
// source. "-patch" is used because it would replace the destination file.
TEST(ToolsDupel, LinkToTheSourceIsTheSameFile) {
  TempDir dir;
  ASSERT_TRUE(writeElems(dir.file("src.ddb"), LayoutFixture()));
  const std::string before = readFile(dir.file("src.ddb"));
  // The link's target is a relative name, which is resolved from the directory that holds the
  // link.
  ASSERT_EQ(symlink("src.ddb", dir.file("sym.ddb").c_str()), 0);
  ASSERT_EQ(link(dir.file("src.ddb").c_str(), dir.file("hard.ddb").c_str()), 0);
  for (const char *dst : {"sym", "hard"}) {
    RunResult r = Dupel(dir, {"src", dst, "-ms", "-patch"});
    EXPECT_EQ(r.out, Banner() + "Zieldateiname identisch mit Quelldateiname!\n");
    EXPECT_EQ(r.code, 255);
  }
  // Compares the bytes, so that even a rewrite with the same elements but another header would
  // show.
  EXPECT_EQ(readFile(dir.file("src.ddb")), before);
}

TEST(ToolsDupel, LayoutSetCopiesCompanionsAndDropsConnectivity) {
  TempDir dir;
  ASSERT_TRUE(writeElems(dir.file("src.ddb"), LayoutFixture()));
  // The destination starts with stale caches of both connectivity classes and one unrelated plan.
  // A successful layout copy has to remove the caches, including 1051, whose class is not part of
  // the copied set, and leave "keep" alone.
  ASSERT_TRUE(writeElems(dir.file("dst.ddb"), {{151, "old"}, {1051, "old"}, {800, "keep"}}));
  // Switches and modes are compared ignoring case.
  RunResult r = Dupel(dir, {"src", "dst", "-MS", "-LL"});
  // Each class of the set gets its heading even when the source has no such element. The part,
  // padstack and pad get no lines of their own: they come along as references of the layout and
  // show up only in the contents checked below.
  EXPECT_EQ(r.out, Banner() + Heading("LAYOUT PLAN") + Copied("board") + Heading("LAYOUT TRACES") +
                       Copied("board") + Heading("LAYOUT DRC PARAMETERS") + Copied("board") +
                       Heading("PHYSICAL NETLIST") + Copied("board") +
                       Heading("PHYSICAL ASSIGNMENTS") + kNone + Heading("BACKANNO. REQUEST") +
                       kNone + Heading("LAYOUT COLOR TABLE") + kNone +
                       Heading("AUTOROUTER PARAMETER") + Copied("board") + kNoErrors);
  EXPECT_EQ(r.code, 0);
  // The list is in dumpel's order of classes, not in the order in which dupel copied them.
  EXPECT_EQ(Contents(dir, "dst"),
            (std::vector<std::string>{"DGR Plan/keep", "Phys. Netzliste/board", "Layout Plan/board",
                                      "Layout Bauteil/p1", "Layout Padstack/s1", "Layout Pad/d1",
                                      "Layout Bahnen/board", "Layout DRC Parameter/board",
                                      "Autorouter Parameter/board"}));
}

// The source holds p1 and p2, the destination p1 and p3. So p1 exists on both sides, p2 is new,
// and p3 has to survive in every mode.
TEST(ToolsDupel, ModesDecideAboutExistingElements) {
  struct Case {
    const char *mode;
    std::string lines;
    std::vector<std::string> contents;
    int p1;  // first integer of p1 in the destination afterwards
  };
  // "-md" keeps the old p1 and adds p2, "-ms" replaces p1 and adds p2, and "-mr" replaces p1 but
  // skips p2 without a message, because the destination does not have it.
  const Case cases[] = {
      {"-md",
       "\t\"p1\" existiert bereits, nicht ueberschrieben.\n" + Copied("p2"),
       {"Layout Bauteil/p1", "Layout Bauteil/p2", "Layout Bauteil/p3"},
       9},
      {"-ms",
       Copied("p1") + Copied("p2"),
       {"Layout Bauteil/p1", "Layout Bauteil/p2", "Layout Bauteil/p3"},
       1},
      {"-mr", Copied("p1"), {"Layout Bauteil/p1", "Layout Bauteil/p3"}, 1},
  };
  for (const Case &c : cases) {
    // Each mode gets a fresh directory, since the destination left by one mode would change the
    // result of the next.
    TempDir dir;
    // The integer marks the origin: 1 for the source, 9 for the destination. The names alone could
    // not tell whether p1 was overwritten.
    ASSERT_TRUE(writeElems(dir.file("src.ddb"), {{101, "p1", {}, {1}}, {101, "p2", {}, {1}}}));
    ASSERT_TRUE(writeElems(dir.file("dst.ddb"), {{101, "p1", {}, {9}}, {101, "p3", {}, {9}}}));
    RunResult r = Dupel(dir, {"src", "dst", c.mode, "-lp"});
    EXPECT_EQ(r.out, Banner() + Heading("LAYOUT PART") + c.lines + kNoErrors) << c.mode;
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(Contents(dir, "dst"), c.contents) << c.mode;
    EXPECT_EQ(readElem(dir.file("dst.ddb"), 101, "p1").ints, std::vector<int>{c.p1}) << c.mode;
  }
}

TEST(ToolsDupel, PatternsFollowTheMatchRules) {
  // Compared position by position: "*" ends the comparison with a match, "?" takes any byte or
  // the name's end; the pattern is lower-cased, the names are compared as stored.
  struct Case {
    const char *pattern;
    std::vector<std::string> copied;
  };
  const Case cases[] = {
      {"ab?", {"ab", "abc", "abx"}},
      {"a*x", {"ab", "abc", "abx"}},
      {"B*", {"board"}},
      {"b*", {"board"}},
      {"r?", {"r7"}},
      {"r??", {"r12", "r7"}},
      {"r#10-20#", {}},
      {"zz", {}},
      {"ab", {"ab"}},
  };
  for (const Case &c : cases) {
    TempDir dir;
    std::vector<Elem> src;
    // The names are in byte order, capitals first, and the copied lines are expected in that order
    // too: "r12" comes before "r7".
    for (const char *name : {"Board", "ab", "abc", "abx", "board", "r12", "r7"})
      src.push_back({101, name});
    ASSERT_TRUE(writeElems(dir.file("src.ddb"), src));
    RunResult r = Dupel(dir, {"src", "dst", "-ms", "-lp", c.pattern});
    std::string lines;
    for (const std::string &name : c.copied) lines += Copied(name);
    // A pattern that matches nothing still ends without errors and with code 0.
    if (c.copied.empty()) lines = kNone;
    EXPECT_EQ(r.out, Banner() + Heading("LAYOUT PART") + lines + kNoErrors) << c.pattern;
    EXPECT_EQ(r.code, 0);
  }
}

TEST(ToolsDupel, SchematicPlansTakePartListsNetlistsAndRules) {
  // The part lists are named lst1 and lst2, unlike their plans, and carry the plan's name as their
  // last value. "junk" has no such name and another first integer, so it must not be copied even
  // with "*". Of the two rule lists only "dgr" belongs to the set.
  const std::vector<Elem> src = {
      {800, "p1"},
      {800, "p2"},
      {850, "lst1", {}, {1}, "p1"},
      {850, "lst2", {}, {1}, "p2"},
      {850, "junk", {}, {5}},
      {901, "p1"},
      {1401, "dgr"},
      {1401, "other"},
  };
  struct Case {
    const char *pattern;
    std::string out;
  };
  // With "p1" the pattern selects the plan, and lst1 follows because it names p1, although its own
  // name does not match. The rule list is then left out altogether, without even a heading.
  const Case cases[] = {
      {"*", Heading("DGR PLAN") + Copied("p1") + Copied("p2") + Heading("DGR PART LIST") +
                Copied("lst1") + Copied("lst2") + Heading("LOGICAL NETLIST") + Copied("p1") +
                Heading("DESIGN RULE LIST") + Copied("dgr")},
      {"p1", Heading("DGR PLAN") + Copied("p1") + Heading("DGR PART LIST") + Copied("lst1") +
                 Heading("LOGICAL NETLIST") + Copied("p1")},
  };
  for (const Case &c : cases) {
    TempDir dir;
    ASSERT_TRUE(writeElems(dir.file("src.ddb"), src));
    RunResult r = Dupel(dir, {"src", "dst", "-ms", "-sp", c.pattern});
    EXPECT_EQ(r.out, Banner() + c.out + kNoErrors) << c.pattern;
    EXPECT_EQ(r.code, 0);
  }
}

TEST(ToolsDupel, ExtendedModeCopiesOneClassAlone) {
  TempDir dir;
  ASSERT_TRUE(writeElems(dir.file("src.ddb"), LayoutFixture()));
  // "-xmode" is the sixth argument, so a pattern has to be given before it; "*" takes every name.
  // Unlike "-ll", "-lay" with "-xmode" prints one heading only.
  RunResult r = Dupel(dir, {"src", "dst", "-ms", "-lay", "*", "-xmode"});
  EXPECT_EQ(r.out, Banner() + Heading("LAYOUT PLAN") + Copied("board") + kNoErrors);
  EXPECT_EQ(r.code, 0);
  // The layout's references come along, its companion classes do not.
  EXPECT_EQ(Contents(dir, "dst"),
            (std::vector<std::string>{"Layout Plan/board", "Layout Bauteil/p1",
                                      "Layout Padstack/s1", "Layout Pad/d1"}));
}

// The extra elements lie outside the layout set. Classes 700, 401 and 1402 have to be copied,
// while 302 is not covered even by "-xall" and must be missing from both the headings and the
// destination.
TEST(ToolsDupel, ExtendedAllCopiesEveryClass) {
  TempDir dir;
  std::vector<Elem> src = LayoutFixture();
  src.push_back({700, "msgs"});
  src.push_back({401, "setup"});
  src.push_back({1402, "rsrc"});
  src.push_back({302, "notinlist"});
  ASSERT_TRUE(writeElems(dir.file("src.ddb"), src));
  RunResult r = Dupel(dir, {"src", "dst", "-ms", "-xall", "*", "-xmode"});
  EXPECT_EQ(r.code, 0);
  // Compares the full order of the headings, which includes the many classes that have no element
  // in the source. A class added to or moved within the program's list shows up here.
  EXPECT_EQ(Headings(r.out), (std::vector<std::string>{"DESIGN RULE SOURCE",
                                                       "DESIGN RULE LIST",
                                                       "DESIGN RULE",
                                                       "USER LANGUAGE LIBRARY",
                                                       "USER LANGUAGE PROGRAM",
                                                       "IC TRACES",
                                                       "IC PIN",
                                                       "IC CELL",
                                                       "IC LAYOUT",
                                                       "PHYSICAL PART INFO",
                                                       "LOGICAL NETLIST",
                                                       "LOGICAL LIBRARY",
                                                       "DGR PART LIST",
                                                       "DGR LABEL",
                                                       "DGR MARKER",
                                                       "DGR SYMBOL",
                                                       "DGR PLAN",
                                                       "VUX MESSAGES",
                                                       "GDS STRUCTURE",
                                                       "IC COLOR TABLE",
                                                       "DGR COLOR TABLE",
                                                       "LAYOUT COLOR TABLE",
                                                       "GERBER APERTURE TABLE",
                                                       "VUX SETUP DATA",
                                                       "VUX FONT DATA",
                                                       "AUTOROUTER PARAMETER",
                                                       "BACKANNO. REQUEST",
                                                       "PHYSICAL ASSIGNMENTS",
                                                       "PHYSICAL NETLIST",
                                                       "LAYOUT DRC PARAMETERS",
                                                       "LAYOUT TRACES",
                                                       "LAYOUT PAD",
                                                       "LAYOUT PADSTACK",
                                                       "LAYOUT PART",
                                                       "LAYOUT PLAN"}));
  EXPECT_EQ(r.out.substr(r.out.size() - kNoErrors.size()), kNoErrors);
  // Neither "notinlist" nor the connectivity cache 151 may appear in this list.
  EXPECT_EQ(Contents(dir, "dst"),
            (std::vector<std::string>{"Phys. Netzliste/board", "Layout Plan/board",
                                      "Layout Bauteil/p1", "Layout Padstack/s1", "Layout Pad/d1",
                                      "Layout Bahnen/board", "Layout DRC Parameter/board",
                                      "Autorouter Parameter/board", "VUX Setup Daten/setup",
                                      "VUX Meldungen/msgs", "Design Regeln Source/rsrc"}));
}

TEST(ToolsDupel, PackagerParametersAreCopied) {
  TempDir dir;
  ASSERT_TRUE(writeElems(dir.file("src.ddb"), {{903, "pp"}}));
  RunResult r = Dupel(dir, {"src", "dst", "-ms", "-ppar"});
  // dupel has no heading text for class 903 and prints its placeholder, yet the element is copied.
  // dumpel does know the class and lists it by name.
  EXPECT_EQ(r.out, Banner() + Heading("*** UNKNOWN ***") + Copied("pp") + kNoErrors);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(Contents(dir, "dst"), std::vector<std::string>{"Packager Parameter/pp"});
}

TEST(ToolsDupel, MissingSourceFailsTheCopy) {
  TempDir dir;
  RunResult r = Dupel(dir, {"missing", "dst", "-ms", "-lp"});
  // The heading is printed before the source is opened, so it precedes the error line. The message
  // shows the name with the ending ".ddb" added.
  EXPECT_EQ(r.out, Banner() + Heading("LAYOUT PART") +
                       "FEHLER : Datei 'missing.ddb' nicht gefunden/leer !\n" + kCopyFailed);
  EXPECT_EQ(r.code, 255);
  // The failed run makes no destination, and standard error names the file.
  EXPECT_FALSE(fs::exists(dir.file("dst.ddb")));
  // The line on standard error starts with the file it concerns, followed by the same message as
  // on the console but without the "FEHLER" wording.
  EXPECT_NE(r.err.find("missing.ddb: Datei 'missing.ddb' nicht gefunden/leer"), std::string::npos)
      << r.err;
}

TEST(ToolsDupel, PatchRepairsAFileLeftModified) {
  TempDir dir;
  ASSERT_TRUE(writeElems(dir.file("crashed.ddb"), LayoutFixture()));
  ASSERT_TRUE(setModifiedFlag(dir.file("crashed.ddb")));
  // Makes sure that the flag really keeps the file from opening. Without this step the test could
  // pass on a file that needed no repair.
  RunResult refused = runProgram(dir.path().string(), "dumpel", {"crashed"});
  ASSERT_EQ(refused.code, 255);
  RunResult r = Dupel(dir, {"crashed", "fixed", "-ms", "-patch"});
  EXPECT_EQ(r.out, Banner() + kNoErrors);
  EXPECT_EQ(r.code, 0);
  std::string a = readFile(dir.file("crashed.ddb"));
  std::string b = readFile(dir.file("fixed.ddb"));
  ASSERT_EQ(a.size(), b.size());
  // The six bytes from 152 to 157 hold the three 16-bit flags that the patch clears.
  EXPECT_EQ(b.substr(152, 6), std::string(6, '\0'));
  // Joins the bytes before 152 and from 158 on, so everything outside the flags has to be
  // identical in both files.
  EXPECT_EQ(a.substr(0, 152) + a.substr(158), b.substr(0, 152) + b.substr(158));
  // The patched copy opens and lists everything, connectivity included.
  EXPECT_EQ(Contents(dir, "fixed").size(), 9u);
}

TEST(ToolsDupel, RecoverCopiesEverythingFromARepairedCopy) {
  TempDir dir;
  ASSERT_TRUE(writeElems(dir.file("crashed.ddb"), LayoutFixture()));
  // The source is left marked as modified, so the recovery has to cope with a file that an
  // ordinary open refuses.
  ASSERT_TRUE(setModifiedFlag(dir.file("crashed.ddb")));
  RunResult r = Dupel(dir, {"crashed", "rec", "-ms", "-recover"});
  EXPECT_EQ(r.code, 0) << r.out;
  // Only the end is compared, because the lines before it also hold the recovery's counts; the
  // headings are checked separately below.
  EXPECT_EQ(r.out.substr(r.out.size() - kNoErrors.size()), kNoErrors);
  // The "-a" set: schematic, layout and IC sets, then the single classes.
  EXPECT_EQ(Headings(r.out), (std::vector<std::string>{"DGR PLAN",
                                                       "DGR PART LIST",
                                                       "LOGICAL NETLIST",
                                                       "DESIGN RULE LIST",
                                                       "DGR SYMBOL",
                                                       "LOGICAL LIBRARY",
                                                       "DGR LABEL",
                                                       "DGR MARKER",
                                                       "LAYOUT PLAN",
                                                       "LAYOUT TRACES",
                                                       "LAYOUT DRC PARAMETERS",
                                                       "PHYSICAL NETLIST",
                                                       "PHYSICAL ASSIGNMENTS",
                                                       "BACKANNO. REQUEST",
                                                       "LAYOUT COLOR TABLE",
                                                       "AUTOROUTER PARAMETER",
                                                       "LAYOUT PART",
                                                       "LAYOUT PADSTACK",
                                                       "LAYOUT PAD",
                                                       "IC LAYOUT",
                                                       "IC TRACES",
                                                       "PHYSICAL NETLIST",
                                                       "AUTOROUTER PARAMETER",
                                                       "IC CELL",
                                                       "IC PIN",
                                                       "DGR COLOR TABLE",
                                                       "LAYOUT COLOR TABLE",
                                                       "IC COLOR TABLE",
                                                       "GERBER APERTURE TABLE",
                                                       "VUX FONT DATA",
                                                       "DESIGN RULE",
                                                       "USER LANGUAGE PROGRAM",
                                                       "USER LANGUAGE LIBRARY"}));
  // The physical netlist and the autorouter parameter have two headings each, once in the layout
  // set and once in the IC set, but the destination holds each element once. The connectivity
  // cache is missing, as in any other copy of layouts.
  EXPECT_EQ(
      Contents(dir, "rec"),
      (std::vector<std::string>{"Phys. Netzliste/board", "Layout Plan/board", "Layout Bauteil/p1",
                                "Layout Padstack/s1", "Layout Pad/d1", "Layout Bahnen/board",
                                "Layout DRC Parameter/board", "Autorouter Parameter/board"}));
  // The temporary copy is gone.
  for (const auto &entry : fs::directory_iterator(dir.path()))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// The recovery saves every element that reads whole, also those of classes that no switch set
// names (parameter sets, batch programs, messages, rule sources), and the count it prints is the
// number of elements the destination then holds.
TEST(ToolsDupel, RecoverSavesTheClassesOutsideTheCopySetsAndCountsWhatItSaved) {
  TempDir dir;
  std::vector<Elem> elems = LayoutFixture();
  // One element per class, named after it, such as "x300" for class 300, so a lost class can be
  // read off the failure text.
  for (int cls : {300, 302, 303, 401, 402, 700, 902, 1401, 1402})
    elems.push_back({cls, "x" + std::to_string(cls)});
  ASSERT_TRUE(writeElems(dir.file("crashed.ddb"), elems));
  ASSERT_TRUE(setModifiedFlag(dir.file("crashed.ddb")));
  RunResult r = Dupel(dir, {"crashed", "rec", "-ms", "-recover"});
  EXPECT_EQ(r.code, 0) << r.out;
  std::vector<std::string> saved = Contents(dir, "rec");
  // Looks up six elements by class and name; the total below then covers the rest.
  for (const char *e :
       {"Layout Plan/board", "Autorouter Daten/x300", "Autorouter Steuerung/Strategie/x302",
        "Autorouter Batch Daten/x303", "VUX Parameter Daten/x402", "VUX Meldungen/x700"})
    EXPECT_NE(std::find(saved.begin(), saved.end(), e), saved.end()) << e << "\n" << r.out;
  // Everything but the connectivity cache, which a copy of layouts drops.
  EXPECT_EQ(saved.size(), elems.size() - 1) << r.out;
  // The fixture's nine elements and the nine added here make 18; without the cache 17 remain, so
  // the line has to say 17. dpl_salvage counts the elements of the classes that will be copied,
  // which is why the cache is not in its number.
  EXPECT_NE(r.out.find("\t" + std::to_string(saved.size()) + " Elemente gerettet.\n"),
            std::string::npos)
      << r.out;
}

TEST(ToolsDupel, PatchOfAShortFileLeavesNoOutput) {
  TempDir dir;
  // At 157 bytes the file ends one byte before the end of the flags at 158, so dpl_patch does not
  // touch the buffer. dpl_checkimage then refuses it for its size, before it looks at the content,
  // and that gives the file access message.
  writeFile(dir.file("short.ddb"), std::string(157, 'x'));
  RunResult r = Dupel(dir, {"short", "out", "-ms", "-patch"});
  // The source is refused before anything is written.
  EXPECT_EQ(r.out,
            Banner() + "FEHLER : Dateizugriff fehlgeschlagen: 'short.ddb' !\n" + kCopyFailed);
  EXPECT_EQ(r.code, 255);
  EXPECT_FALSE(fs::exists(dir.file("out.ddb")));
}

TEST(ToolsDupel, FailedCopyKeepsTheConnectivityCaches) {
  TempDir dir;
  // Holds just the two kinds of cache that a successful layout copy would remove. The run fails on
  // its missing source, so both have to be there afterwards.
  ASSERT_TRUE(writeElems(dir.file("dst.ddb"), {{151, "board"}, {1051, "cell"}}));
  RunResult r = Dupel(dir, {"missing", "dst", "-ms", "-ll"});
  EXPECT_EQ(r.code, 255);
  EXPECT_EQ(Contents(dir, "dst"),
            (std::vector<std::string>{"Layout Connectivity/board", "IC Connectivity/cell"}));
}

// damageElemHeader: changes the name in the header of an element stored in a data block, so
// that it no longer matches its directory entry. marker: the header bytes before the name.
bool damageElemHeader(const std::string &file, const std::string &marker) {
  std::string data = readFile(file);
  size_t at = data.find(marker);
  // The marker must occur exactly once. With none or several it would be unclear which header to
  // change, so the file stays untouched and the caller's ASSERT stops the test.
  if (at == std::string::npos || data.find(marker, at + 1) != std::string::npos) return false;
  // Overwrites the first byte of the name in place, turning "p1" into "X1". The length stays the
  // same, so nothing else in the file moves.
  data[at + marker.size()] = 'X';
  writeFile(file, data);
  return true;
}

TEST(ToolsDupel, ElementThatCannotBeCopiedIsCountedAndTheRunGoesOn) {
  TempDir dir;
  // p1 is large enough to live in a data block of its own; its header is -1, version 16,
  // class 101, then the name.
  ASSERT_TRUE(writeElems(
      dir.file("src.ddb"),
      {{100, "a", {{101, "p1"}}}, {100, "b"}, {101, "p1", {}, std::vector<int>(300, 1000)}}));
  // The marker ends right before the name. The explicit length of 5 sets its size without relying
  // on a terminating zero.
  ASSERT_TRUE(damageElemHeader(dir.file("src.ddb"), std::string("\x7F\x10\x80\x65\xE4", 5)));
  // The source has two layouts, of which only "a" refers to the damaged part. That shows whether
  // the run carries on with "b" after the failure.
  RunResult r = Dupel(dir, {"src", "dst", "-ms", "-lay", "*", "-xmode"});
  EXPECT_EQ(r.out, Banner() + Heading("LAYOUT PLAN") +
                       "FEHLER : \"a\" konnte nicht kopiert werden !\n" + Copied("b") +
                       "\nEs traten 1 Fehler auf !\n");
  EXPECT_EQ(r.code, 255);
  // The layout itself was copied before its damaged part stopped the copy; the destination
  // stays usable for the elements after it.
  EXPECT_EQ(Contents(dir, "dst"), (std::vector<std::string>{"Layout Plan/a", "Layout Plan/b"}));
}

// A recovery that lost elements keeps the counts line and copies what it saved, but the run has
// failed: its error count and -1.
TEST(ToolsDupel, RecoverThatLostElementsFails) {
  TempDir dir;
  ASSERT_TRUE(
      writeElems(dir.file("src.ddb"), {{100, "b"}, {101, "p1", {}, std::vector<int>(300, 1000)}}));
  // Here no layout refers to the damaged part, so "b" reads whole and the part is the one element
  // lost.
  ASSERT_TRUE(damageElemHeader(dir.file("src.ddb"), std::string("\x7F\x10\x80\x65\xE4", 5)));
  RunResult r = Dupel(dir, {"src", "rec", "-ms", "-recover"});
  EXPECT_EQ(r.code, 255) << r.out;
  // Checks both lines as one string, so the saved count has to be followed directly by the lost
  // count.
  EXPECT_NE(r.out.find("\t1 Elemente gerettet.\n\t1 Elemente verloren.\n"), std::string::npos)
      << r.out;
  // The closing line is 26 characters long, counting both line breaks. Its error comes from
  // dpl_salvage, which adds one to the count for the whole recovery, however many elements were
  // lost.
  EXPECT_EQ(r.out.substr(r.out.size() - 26), "\nEs traten 1 Fehler auf !\n") << r.out;
  EXPECT_EQ(Contents(dir, "rec"), std::vector<std::string>{"Layout Plan/b"});
}

}  // namespace
