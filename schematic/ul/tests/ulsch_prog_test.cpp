// Compiled programs on the fixture design: every ul/NAME.opk is compiled by opk into one program
// database; each case runs a program in the console host ulsch on an element and compares the
// file the program writes with ul/NAME.exp.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tst_files.h"
#include "tst_run.h"

namespace {

std::string srcdir() {
  const char *src = std::getenv("VUX_SOURCE_DIR");
  return std::string(src ? src : ".") + "/schematic/ul/tests/ul";
}

// The fixture file and the program database are made once for all cases.
class UlschProg : public ::testing::Test {
 protected:
  static TstDir *dirp;
  static std::string setupfailure;
  TstDir &dir = *dirp;

  static void SetUpTestSuite() {
    dirp = new TstDir("ulsch");
    TstRun w = tst_runprogram(dirp->path(), "ulsch", {"-w", dirp->file("fixture.ddb")}, {});
    if (w.code != 0) return void(setupfailure = "fixture: " + w.out);
    setupfailure = tst_compileprograms(dirp->path(), srcdir(), dirp->file("prog.vdb"));
  }
  static void TearDownTestSuite() {
    delete dirp;
    dirp = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(tst_needprogram("opk"));
    ASSERT_TRUE(tst_needprogram("ulsch"));
    ASSERT_EQ(setupfailure, "");
  }
};

TstDir *UlschProg::dirp = nullptr;
std::string UlschProg::setupfailure;

// The queries by name: a part's plan (listed, unlisted, empty arguments, a missing file), the
// block settings of the plan, block names (past a top block of the same name, stopped at a
// netlist of another format word, unknown, empty, a missing file), a placed symbol's attribute
// with every result code.
TEST_F(UlschProg, QueriesByName) {
  TstRun r = tst_runprogram(dir.path(), "ulsch", {"prog.vdb", "cap"}, {});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(tst_readfile(dir.file("cap.out")), tst_readfile(srcdir() + "/cap.exp"));
}

// Outside a plan the attribute query answers -1 and the block queries read the element's header.
TEST_F(UlschProg, QueriesOnASymbol) {
  TstRun r = tst_runprogram(dir.path(), "ulsch", {"-n", "res", "-c", "801", "prog.vdb", "cap"}, {});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(tst_readfile(dir.file("cap.out")), tst_readfile(srcdir() + "/cap_symbol.exp"));
}

// The queries by index on the plan after its load: a symbol by name, the box test with its
// touching edge and stale indexes, and the records of what was created last (none after a load).
TEST_F(UlschProg, QueriesByIndex) {
  TstRun r = tst_runprogram(dir.path(), "ulsch", {"prog.vdb", "last"}, {});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(tst_readfile(dir.file("last.out")), tst_readfile(srcdir() + "/last.exp"));
}

// After a connection segment was created: the line is the element created last and the
// segment's running number follows the segments of the lines before it; no named placement was
// created.
TEST_F(UlschProg, LastCreatedConnection) {
  TstRun r = tst_runprogram(dir.path(), "ulsch", {"-a", "0,200,20,200", "prog.vdb", "conseg"}, {});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(tst_readfile(dir.file("conseg.out")), "lastconseg 0 -> 6\nlastfigelem 0\nnamed -1\n");
}

// The tag data of a placed tag symbol: every tag pin in the macro's order, the data only where
// the placement links some, and -1 with the outputs unchanged at n equal to the pin count.
TEST_F(UlschProg, TagDataOfAPlacedSymbol) {
  TstRun r = tst_runprogram(dir.path(), "ulsch", {"-n", "tags", "prog.vdb", "tags"}, {});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(tst_readfile(dir.file("tags.out")),
            "nrefsearch 0\n"
            "gettagdata 0: 0 2 'T1' '' ''\n"
            "gettagdata 1: 0 3 'T2' 'R1' 'val'\n"
            "gettagdata 2: -1 -7 '-' '-' '-'\n");
}

// Rules of the element, the plan's second rule set, a placed element and a segment created
// before the run: attach, detach, names and counts with every error code, and the query texts.
TEST_F(UlschProg, RuleFunctions) {
  TstRun r = tst_runprogram(dir.path(), "ulsch", {"-a", "0,200,20,200", "prog.vdb", "rules"}, {});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(tst_readfile(dir.file("rules.out")), tst_readfile(srcdir() + "/rules.exp"));
}

// In a symbol the plan's second rule set does not exist (rule error 136); its own rules do.
TEST_F(UlschProg, RuleFunctionsInASymbol) {
  TstRun r =
      tst_runprogram(dir.path(), "ulsch", {"-n", "res", "-c", "801", "prog.vdb", "rulesym"}, {});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(tst_readfile(dir.file("rulesym.out")),
            "set 1 attach: -1 rule error 136\n"
            "set 1 detach: -1 rule error 136\n"
            "set 0 attach: 0 rule error 0\n"
            "count of the symbol: 1 rule error 0\n");
}

// The tag link at the walk position: the tag pin types of the placed tag symbol's pins, -1 for
// other levels and outside a walk; no link where the tag names a part the plan does not hold.
TEST_F(UlschProg, TagLinkOfTheWalkPosition) {
  TstRun r = tst_runprogram(dir.path(), "ulsch", {"-n", "tags", "prog.vdb", "mactag"}, {});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(tst_readfile(dir.file("mactag.out")),
            "macro 'TG1' class 1: 0 tt -1 (9.0000,9.0000)-(9.0000,9.0000)\n"
            "macro 'T1' class 2: 0 tt 2 (9.0000,9.0000)-(9.0000,9.0000)\n"
            "macro 'P' class 2: 0 tt 0 (9.0000,9.0000)-(9.0000,9.0000)\n"
            "macro 'T2' class 2: 0 tt 3 (9.0000,9.0000)-(9.0000,9.0000)\n"
            "outside a walk: 0 tt -1\n");
}

// The connection list of layout netlists in both forms and of the converters' writer: every
// member and sub-list, the lookups on pins not sorted by name, one pin with one index through
// its net, its part and the global list, and damaged netlists that leave the list and its names.
TEST_F(UlschProg, ConnectionList) {
  TstRun r = tst_runprogram(dir.path(), "ulsch", {"prog.vdb", "conlist"}, {});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(tst_readfile(dir.file("conlist.out")), tst_readfile(srcdir() + "/conlist.exp"));
}

// The index types of the plan: each type's global list with its members in their units, the
// sub-lists, nested loops, the parameter table the host registered (the text size 1.5748 in
// 0.1 inch reads 0.004 m), indexes of nothing, and a polygon's points read inside a scan.
TEST_F(UlschProg, IndexTypes) {
  TstRun r = tst_runprogram(dir.path(), "ulsch", {"prog.vdb", "idx"}, {});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(tst_readfile(dir.file("idx.out")), tst_readfile(srcdir() + "/idx.exp"));
}

// Scans of the plan with every callback's parameters, the macro answers, offsets and angles, the
// rotation visibility, the walk position inside and outside a walk, macros loaded for scanning
// and the vector text; nested scans up to four levels (also right after a program stopped in
// the callback of the fourth), a fifth one, and callbacks of the wrong form.
TEST_F(UlschProg, ScansAndVectorText) {
  const struct Case {
    const char *name;
    std::vector<std::string> args;
    const char *outfile;
    const char *errors;
    int code;
  } cases[] = {
      {"scan", {"scan"}, "scan.out", "", 0},
      {"nest", {"abort", "nest"}, "nest.out", "UL(n): Programm 'abort': Division durch Null!\n", 1},
      {"nest5",
       {"-v", "nestlimit=5", "nest"},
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
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args.back());
    std::vector<std::string> args;
    size_t k = 0;
    for (; k < c.args.size() && c.args[k][0] == '-'; k += 2)
      args.insert(args.end(), {c.args[k], c.args[k + 1]});
    args.push_back("prog.vdb");
    args.insert(args.end(), c.args.begin() + static_cast<long>(k), c.args.end());
    TstRun r = tst_runprogram(dir.path(), "ulsch", args, {});
    EXPECT_EQ(r.code, c.code) << r.out;
    EXPECT_EQ(std::regex_replace(r.out, std::regex("UL\\( *[0-9]+\\)"), "UL(n)"), c.errors);
    if (*c.outfile) {
      EXPECT_EQ(tst_readfile(dir.file(c.outfile)), tst_readfile(srcdir() + "/" + c.name + ".exp"));
    }
  }
}

}  // namespace
