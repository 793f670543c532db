// The elements a run writes, fed from the test's tables and compared as token dumps with
// goldens (tests/golden/format_*.txt; VUX_UPDATE_GOLDEN=1 rewrites them): both layout netlists,
// the assignment list, the markers, the part lists with the clean-up on and off, the free-pin
// report; and the readers of the previous assignment list and layout netlist.
#include "pkg_format.h"

#include <string>
#include <vector>

#include "ncv_dump.h"
#include "pkg_boards.h"
#include "pkg_fixture.h"
#include "tst_files.h"

namespace {

using namespace pkgtest;

// The goldens show these classes alone, in this order. A writer that starts to create, change or
// remove elements of another class goes unnoticed until the class is added here and the goldens
// are rewritten.
const std::vector<int> kClasses = {
    DDB_CLASS_PHYSNETLIST, DDB_CLASS_PHYSASSIGN, DDB_CLASS_PARTMARKER, DDB_CLASS_DGRPARTLIST,
    DDB_CLASS_LOGICLIB,    DDB_CLASS_BAREQUEST,  DDB_CLASS_LAYOUTCONN};

class Format : public PkgTest {};

TEST_F(Format, WritersFromTheTablesWithCleanupOffAndOn) {
  // Both passes start from the same design and tables, so the two goldens differ only by the
  // clean-up. The messages, tables and warning count are global and outlive a pass; without the
  // resets the second pass would find two warnings where one is expected.
  for (int cleanup : {0, 1}) {
    SCOPED_TRACE(cleanup);
    pkg_hostreset();
    pkg_tabreset();
    pkgrun.warnings = 0;
    // Each pass has a file of its own, so nothing written in the first can remain in the dump of
    // the second.
    std::string f = file("f" + std::to_string(cleanup) + ".ddb");
    formatdesign(f);
    formattables();
    pkgpar.cur.cleanup = cleanup;
    DdbHandle h = ddb_open(f.c_str(), 1);
    ASSERT_GE(h, 0);
    EXPECT_EQ(pkg_writelognet(h, "board_log"), 0);
    EXPECT_EQ(pkg_writelaynet(h, "board"), 0);
    EXPECT_EQ(pkg_writeassign(h, "board"), 0);
    EXPECT_EQ(pkg_writepartlists(h, "board"), 0);
    // The close has to succeed before the dump, which opens the file again by its name.
    ASSERT_EQ(ddb_close(h), 0);
    // The ignored pin is pin 7 of u1, which the tables put on net 3, "n.c.". The four writers
    // together give this line once, not once per writer.
    EXPECT_EQ(textlines(), "WARNUNG: Dem Netz 'n.c.' zugewiesene Pins wurden ignoriert.!\n");
    EXPECT_EQ(pkgrun.warnings, 1);
    tst_expectgoldentext("packager/tests/golden/format_cleanup" + std::to_string(cleanup) + ".txt",
                         ncvtest::dumpfile(f, kClasses));
    // The name goes in without extension and the report appears as f.fre. Both passes compare with
    // one golden, because the clean-up must not change the report.
    EXPECT_EQ(pkg_freepins(file("f").c_str()), 0);
    tst_expectgoldentext("packager/tests/golden/format_free.txt", tst_readfile(file("f.fre")));
  }
}

// The free-pin report's own edge cases: a part whose pins are all connected (only its line),
// pins on "n.c." not free, a run without parts (the three separator lines).
TEST_F(Format, FreePinReport) {
  EXPECT_EQ(pkg_freepins(file("empty").c_str()), 0);
  EXPECT_EQ(tst_readfile(file("empty.fre")), "****\n\n\n****\n\n****\n");
  addpart("u1", "dip8", {{"1", 0}, {"2", 1}, {"3", -1}});
  addpart("r1", "r0805", {{"1", 0}, {"2", 0}});
  addnet("@5", 0, 3);
  addnet("@6", 0, 0);
  addnet("n.c.", 1, 1);
  addnet("zz", 0, 0);
  EXPECT_EQ(pkg_freepins(file("b").c_str()), 0);
  // Pin 3 of u1 has net -1 and is the one free pin. "@5", "@6" and "zz" share number 0: "@5" heads
  // the entry with its count 3, "zz" is listed as joined, and the generated name "@6" is left out.
  EXPECT_EQ(tst_readfile(file("b.fre")),
            "****\n\nu1 : dip8 :\n  3\nr1 : r0805 :\n\n****\n /@5/ = 3;\n"
            "    Joined with /zz/;\n /n.c./ = 1;\n\n****\n");
  // The folder does not exist, so the report can't be created: the result is -1, with one message
  // and one counted error.
  EXPECT_EQ(pkg_freepins(file("no/such/folder/b").c_str()), -1);
  EXPECT_EQ(textlines(), "FEHLER: ASCII-Datei Schreibfehler!\n");
  EXPECT_EQ(pkgrun.errors, 1);
}

// ---- Readers -------------------------------------------------------------------------------

std::string assigned() {
  // Prints the three tables in their stored order, without sorting here, so the expected texts
  // also check the order the reader leaves: symbol>part, then part:macro, then the part names in
  // brackets.
  std::string s;
  for (const PkgOldAssign &a : pkgtab.oldassign) s += a.symbol + ">" + a.part + " ";
  for (const PkgOldPackage &p : pkgtab.oldpackages) s += p.part + ":" + p.macro + " ";
  for (const PkgPart &p : pkgtab.parts) s += "[" + p.name + "]";
  return s;
}

TEST_F(Format, PreviousAssignmentListInBothElementFormats) {
  std::string f = file("a.ddb");
  put(f, DDB_CLASS_PHYSASSIGN, "board", [](DdbHandle h) {
    ints(h, {1}), str(h, "IC1A"), str(h, "U1"), ints(h, {1}), str(h, "a"), str(h, "1"),
        ints(h, {0, 0});
    ints(h, {1}), str(h, "[p2]r5"), str(h, "r5"), ints(h, {0});
    ints(h, {1}), str(h, "gone"), str(h, "r9"), ints(h, {0});
    ints(h, {2}), str(h, "U1"), str(h, "dip14"), ints(h, {0});
    ints(h, {2}), str(h, "r5"), ints(h, {1});  // without macro
    // The record of kind 3 is read over: none of its four strings turns up in the expected text.
    ints(h, {3}), str(h, "n"), str(h, "a"), str(h, "s"), str(h, "t");
    ints(h, {0});
  });
  putold(f, DDB_CLASS_PHYSASSIGN, "old",
         {oldint(2), oldstr("u7"), oldint(0), oldint(1), oldstr("s1"), oldstr("u7"), oldint(0),
          oldint(0)});
  for (const char *s : {"ic1a", "r5"}) {
    // The search is for its side effect: for a name not yet there it leaves the insert position in
    // lastpos. The insert must follow at once, before another search moves that position.
    pkg_findsymdata(s);
    PkgSymData d;
    d.name = s;
    pkgtab.symdata.insert(pkgtab.symdata.begin() + pkgtab.lastpos, d);
  }
  ASSERT_EQ(pkg_readassign(f.c_str(), "board"), 0);
  // Lower-cased, sorted; placeholders only for symbols of this run ("[p2]r5" by its plain name).
  EXPECT_EQ(assigned(), "[p2]r5>r5 gone>r9 ic1a>u1 r5: u1:dip14 [r5][u1]");
  // State 2 marks a placeholder that no symbol has claimed yet, as for p9 in formattables. "gone"
  // is no symbol of this run, so its part r9 gets no placeholder although the assignment itself is
  // kept.
  EXPECT_EQ(pkgtab.parts[0].state, 2);
  pkg_tabreset();
  ASSERT_EQ(pkg_readassign(f.c_str(), "old"), 0);
  EXPECT_EQ(assigned(), "s1>u7 u7: ");
  pkg_tabreset();
  // A missing element is no error: the reader returns 0 and leaves the tables empty, as for a
  // design packaged for the first time.
  ASSERT_EQ(pkg_readassign(f.c_str(), "none"), 0);
  EXPECT_EQ(assigned(), "");
  EXPECT_EQ(pkgrun.errors, 0);
}

TEST_F(Format, DamagedPreviousListsAreDatabaseErrors) {
  std::string f = file("d.ddb");
  put(f, DDB_CLASS_PHYSASSIGN, "kind", [](DdbHandle h) { ints(h, {7, 0}); });
  // The integer 5 stands where the symbol name, a string, belongs. A wrong token type has its own
  // message, which names the element and not the file.
  put(f, DDB_CLASS_PHYSASSIGN, "type", [](DdbHandle h) { ints(h, {1, 5, 0}); });
  put(f, DDB_CLASS_PHYSNETLIST, "pinsub", [](DdbHandle h) {
    ints(h, {3, 2}), str(h, "u1"), str(h, "m"), ints(h, {1, 0}), str(h, "1"), ints(h, {0, 5});
    ddb_blockbegin(h), ints(h, {1}), ddb_blockend(h), ints(h, {0, 0});
  });
  put(f, DDB_CLASS_PHYSNETLIST, "record", [](DdbHandle h) {
    // The header up to the block name is valid; the record kind 9 after it is what the reader
    // refuses.
    ints(h, {3, 6, 1}), str(h, "x"), ints(h, {9});
  });
  struct Case {
    const char *name;
    int (*read)(const char *, const char *);
    const char *line;
  };
  // The messages cut the file name to 40 characters, so the expected text is cut too; the path of
  // the test folder may well be longer.
  const std::string file40 = f.substr(0, 40);
  const Case cases[] = {
      {"kind", pkg_readassign, "Die Datenbankstruktur ist beschaedigt ("},
      {"type", pkg_readassign, "Der Dateiaufbau ist fehlerhaft (type)"},
      {"pinsub", pkg_readoldnet, "Die Datenbankstruktur ist beschaedigt ("},
      {"record", pkg_readoldnet, "Die Datenbankstruktur ist beschaedigt ("},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    pkg_hostreset();
    EXPECT_EQ(c.read(f.c_str(), c.name), -1);
    std::string want = std::string("FEHLER: ") + c.line;
    // A line that ends in "(" still needs the file name; the others are complete as they stand.
    if (want.back() == '(') want += file40 + ")";
    EXPECT_EQ(textlines(), want + "!\n");
  }
  pkg_hostreset();
  // Unlike a missing element, a missing file is an error.
  EXPECT_EQ(pkg_readassign(file("missing.ddb").c_str(), "board"), -1);
  EXPECT_EQ(textlines(),
            "FEHLER: Datei '" + file("missing.ddb").substr(0, 40) + "' nicht gefunden!\n");
}

TEST_F(Format, PreviousLayoutNetlistReservesItsNumbers) {
  std::string f = file("n.ddb");
  put(f, DDB_CLASS_PHYSNETLIST, "block", [](DdbHandle h) {
    ints(h, {3, 6, 1}), str(h, "block");
    // Covers the clashes: "also4" repeats number 4, "clk" repeats "CLK" in lower case, and "neg"
    // has no valid number.
    for (auto [name, num] : std::vector<std::pair<const char *, int>>{
             {"CLK", 4}, {"gnd", 2}, {"also4", 4}, {"neg", -1}, {"clk", 7}})
      ints(h, {1}), str(h, name), ints(h, {num, 0});
    ints(h, {2}), str(h, "u1"), str(h, "m"), ints(h, {2, 0});
    str(h, "1"), ints(h, {4, 3}), ddb_blockbegin(h), ints(h, {0, 0}), ddb_blockend(h), ints(h, {0});
    str(h, "2"), ints(h, {-1, 0});
    ints(h, {0});
  });
  put(f, DDB_CLASS_PHYSNETLIST, "old", [](DdbHandle h) {
    ints(h, {1}), str(h, "n1"), ints(h, {-2, 6, 2}), ddb_writedbl(h, 3.0);
    ints(h, {2}), str(h, "r1"), str(h, "r"), ints(h, {1}), str(h, "1"), ints(h, {6, 0});
  });
  // Prints nets as name=number, the reserved numbers as #n, then each part with its pins as
  // pin/net.
  auto text = [] {
    std::string s;
    for (const PkgOldNet &n : pkgtab.oldnets) s += n.name + "=" + std::to_string(n.number) + " ";
    for (int r : pkgtab.reserved) s += "#" + std::to_string(r);
    for (const PkgOldPart &p : pkgtab.oldparts) {
      s += " " + p.name + ":";
      for (const PkgOldPin &q : p.pins) s += q.name + "/" + std::to_string(q.net) + ",";
    }
    return s;
  };
  ASSERT_EQ(pkg_readoldnet(f.c_str(), "block"), 0);
  // The first net with a number keeps it: "CLK" holds 4, so "also4" drops to -1. The second "clk"
  // is ignored and its 7 is not reserved. The reserved numbers come out ascending, 2 before 4,
  // though the file has 4 first.
  EXPECT_EQ(text(), "also4=-1 clk=4 gnd=2 neg=-1 #2#4 u1:1/4,2/-1,");
  pkg_tabreset();
  ASSERT_EQ(pkg_readoldnet(f.c_str(), "old"), 0);
  // In the format without header the net number is the 6 after the -2; pin 1 of r1 refers to the
  // same 6.
  EXPECT_EQ(text(), "n1=6 #6 r1:1/6,");
  pkg_tabreset();
  ASSERT_EQ(pkg_readoldnet(f.c_str(), "none"), 0);
  EXPECT_EQ(text(), "");
}

}  // namespace
