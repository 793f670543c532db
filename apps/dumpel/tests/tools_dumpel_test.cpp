// dumpel, the database listing: banner, usage, name rules, exit codes and the exact listing of
// fixture files written with the design database layer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ctl_testddb.h"
#include "tst_ctlrun.h"

namespace {

using namespace ctltest;

const std::string kUsage = "Aufruf: DUMPEL ddbfile [listfile]\n";
const std::string kNoErrors = "Es wurden keine Fehler festgestellt.\n";
const std::string kListFail = "Schreibfehler, die Liste ist fehlerhaft!\n";

std::string Banner() { return banner(25, "LIST DESIGN DATABASE %s\n"); }

RunResult Dumpel(const TempDir &dir, const std::vector<std::string> &args) {
  return runProgram(dir.path().string(), "dumpel", args);
}

// The listed classes with their printed names, in listing order.
struct ClassName {
  int cls;
  const char *name;
};
const ClassName kClasses[] = {
    {800, "DGR Plan"},
    {801, "DGR Symbol"},
    {802, "DGR Marker"},
    {803, "DGR Label"},
    {850, "DGR Bauteilliste"},
    {901, "Logische Netzliste"},
    {900, "Logische Bibliothek"},
    {200, "Phys. Netzliste"},
    {250, "Phys. Bauteilliste"},
    {902, "Physik. Bauteil Info"},
    {201, "Phys. Zuweisungen"},
    {202, "Backanno. Anforderung"},
    {903, "Packager Parameter"},
    {100, "Layout Plan"},
    {101, "Layout Bauteil"},
    {102, "Layout Padstack"},
    {103, "Layout Pad"},
    {150, "Layout Bahnen"},
    {160, "Layout DRC Parameter"},
    {151, "Layout Connectivity"},
    {300, "Autorouter Daten"},
    {301, "Autorouter Parameter"},
    {302, "Autorouter Steuerung/Strategie"},
    {303, "Autorouter Batch Daten"},
    {1000, "IC Layout"},
    {1001, "IC Zelle"},
    {1002, "IC Pin"},
    {1050, "IC Bahnen"},
    {1051, "IC Connectivity"},
    {1052, "IC Autorouter Daten"},
    {400, "VUX Font Daten"},
    {401, "VUX Setup Daten"},
    {402, "VUX Parameter Daten"},
    {700, "VUX Meldungen"},
    {502, "DGR Farbtabelle"},
    {501, "Layout Farbtabelle"},
    {510, "IC Farbtabelle"},
    {551, "Windows Fensterpositionen"},
    {550, "X-Windows Fensterpositionen"},
    {500, "Gerber Blendentabelle"},
    {511, "GDS Struktur"},
    {1200, "User Language Programm"},
    {1201, "User Language Library"},
    {1400, "Design Regel"},
    {1401, "Design Regeln Liste"},
    {1402, "Design Regeln Source"},
};

TEST(ToolsDumpel, WrongArgumentCountPrintsBannerAndUsage) {
  TempDir dir;
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{}, std::vector<std::string>{"a", "b", "c"}}) {
    RunResult r = Dumpel(dir, args);
    EXPECT_EQ(r.out, Banner() + kUsage);
    EXPECT_EQ(r.code, 255);
  }
}

TEST(ToolsDumpel, RefusesInvalidNames) {
  TempDir dir;
  const std::string name197(197, 'n');
  const std::string list201(201, 'l');
  struct Case {
    std::vector<std::string> args;
    std::string refused;
  };
  const Case cases[] = {
      {{""}, ""},
      {{name197}, name197},
      {{"x", ""}, ""},
      {{"x", list201}, list201},
      {{"x", "list.DDB"}, "list.DDB"},
      {{"x", "out.ddb"}, "out.ddb"},
  };
  for (const Case &c : cases) {
    RunResult r = Dumpel(dir, c.args);
    EXPECT_EQ(r.out, Banner() + "Dateiname '" + c.refused + "' ungueltig/zu lang!\n");
    EXPECT_EQ(r.code, 255);
  }
  // 196 bytes are accepted (".ddb" still fits into 200); the file does not exist.
  RunResult r = Dumpel(dir, {std::string(196, 'n')});
  EXPECT_EQ(r.out, Banner() + "FEHLER : Datei nicht gefunden!\n");
  EXPECT_EQ(r.code, 255);
  // A list name of 4 bytes ending in nothing but ".ddb" is accepted as a list file.
  ASSERT_TRUE(writeElems(dir.file("x.ddb"), {}));
  r = Dumpel(dir, {"x", ".ddb"});
  EXPECT_EQ(r.out, Banner() + kNoErrors);
  EXPECT_EQ(r.code, 0);
}

TEST(ToolsDumpel, ForeignAndDamagedFilesGiveTheErrorLine) {
  TempDir dir;
  writeFile(dir.file("text.ddb"), std::string(600, 'x'));
  writeFile(dir.file("empty.ddb"), "");
  ASSERT_TRUE(writeElems(dir.file("crashed.ddb"), {{100, "board"}}));
  ASSERT_TRUE(setModifiedFlag(dir.file("crashed.ddb")));
  struct Case {
    const char *file;
    const char *error;
  };
  const Case cases[] = {
      {"text.ddb", "Datei ist keine Datenbank"},
      {"empty", "Datei nicht gefunden"},
      {"missing.ddb", "Datei nicht gefunden"},
      {"crashed", "Die Datenbankstruktur ist beschaedigt"},
  };
  for (const Case &c : cases) {
    RunResult r = Dumpel(dir, {c.file});
    EXPECT_EQ(r.out, Banner() + "FEHLER : " + c.error + "!\n") << c.file;
    EXPECT_EQ(r.code, 255);
  }
}

TEST(ToolsDumpel, EmptyDatabaseListsOnlyTheFileHeading) {
  TempDir dir;
  ASSERT_TRUE(writeElems(dir.file("empty.ddb"), {}));
  RunResult r = Dumpel(dir, {"empty"});
  EXPECT_EQ(r.out, Banner() + "DDB-Datei 'empty.ddb' :\n\n" + kNoErrors);
  EXPECT_EQ(r.code, 0);
}

TEST(ToolsDumpel, ListsEveryClassOfItsTableWithDatesAndReferences) {
  TempDir dir;
  const std::string file = dir.file("all.ddb");
  std::vector<Elem> elems;
  // Written in reverse so that the listing order is the table's, not the writing order.
  for (int i = static_cast<int>(std::size(kClasses)) - 1; i >= 0; --i)
    elems.push_back({kClasses[i].cls, "e" + std::to_string(kClasses[i].cls), {}, {i}});
  // Two elements in one class, listed in name order, with references in table order: a short
  // class name padded to 10, a long one written whole, a class outside the table as "?".
  elems.push_back({100, "b2", {{1002, "pin"}, {1401, "rules"}, {4711, "odd"}}, {1, 2}});
  elems.push_back({100, "a1", {{102, "via"}}});
  // Not listed: a comment element and a class outside the table.
  elems.push_back({100 + DDB_CLASS_COMMENT, "a1", {}, {}, "comment"});
  elems.push_back({4097, "sqlinfo"});
  ASSERT_TRUE(writeElems(file, elems));

  std::string expected = Banner() + "DDB-Datei '" + file + "' :\n\n";
  for (const ClassName &c : kClasses) {
    expected += std::string("Datenbank Klasse : ") + c.name + " :\n";
    if (c.cls == 100) {
      expected += datedLine("a1", readElem(file, 100, "a1"));
      expected += "  -: Layout Padstack : via.\n";
      expected += datedLine("b2", readElem(file, 100, "b2"));
      expected += "  -: IC Pin     : pin.\n";
      expected += "  -: Design Regeln Liste : rules.\n";
      expected += "  -: ?          : odd.\n";
    }
    std::string name = "e" + std::to_string(c.cls);
    expected += datedLine(name, readElem(file, c.cls, name));
    expected += "---\n\n";
  }
  expected += kNoErrors;
  RunResult r = Dumpel(dir, {file});
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.code, 0);
}

TEST(ToolsDumpel, OldFormatElementHasNoDate) {
  TempDir dir;
  const std::string file = dir.file("old.ddb");
  ASSERT_TRUE(writeElems(file, {}));
  // An element of an earlier version, written below the element layer: class 101 (two-byte
  // integer), name without string prefix, empty reference table (-1), one integer of content.
  const unsigned char bytes[] = {0x80, 101, 'o', 'l', 'd', 0, 0x7F, 5};
  DdbHandle h = ddb_open(file.c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ddb_dirclass(h, 101), 0);
  ASSERT_EQ(ddb_datacreate(h), 0);
  ASSERT_EQ(ddb_dataputbuf(h, bytes, sizeof bytes), 0);
  int addr = ddb_dataclose(h);
  ASSERT_GE(addr, 0);
  ASSERT_EQ(ddb_dirinsert(h, "old", addr), 0);
  ASSERT_EQ(ddb_close(h), 0);
  RunResult r = Dumpel(dir, {"old.ddb"});
  EXPECT_EQ(r.out, Banner() + "DDB-Datei 'old.ddb' :\n\nDatenbank Klasse : Layout Bauteil :\n" +
                       "> old 8 Bytes  :\n---\n\n" + kNoErrors);
  EXPECT_EQ(r.code, 0);
}

TEST(ToolsDumpel, WritesTheListIntoTheListFile) {
  TempDir dir;
  ASSERT_TRUE(writeElems(dir.file("d.ddb"), {{800, "plan"}}));
  RunResult r = Dumpel(dir, {"d", "d.lst"});
  EXPECT_EQ(r.out, Banner() + kNoErrors);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(readFile(dir.file("d.lst")),
            "DDB-Datei 'd.ddb' :\n\nDatenbank Klasse : DGR Plan :\n" +
                datedLine("plan", readElem(dir.file("d.ddb"), 800, "plan")) + "---\n\n");
}

TEST(ToolsDumpel, RefusesAListFileThatIsTheDatabaseItself) {
  TempDir dir;
  ASSERT_TRUE(writeElems(dir.file("d.ddb"), {{800, "plan"}}));
  const std::string before = readFile(dir.file("d.ddb"));
  ASSERT_EQ(symlink("d.ddb", dir.file("sym.lst").c_str()), 0);
  ASSERT_EQ(link(dir.file("d.ddb").c_str(), dir.file("hard.lst").c_str()), 0);
  for (const char *list : {"sym.lst", "hard.lst"}) {
    RunResult r = Dumpel(dir, {"./d", list});
    EXPECT_EQ(r.out, Banner() + "Listingdateiname identisch mit Quelldateiname!\n") << list;
    EXPECT_EQ(r.code, 255);
  }
  EXPECT_EQ(readFile(dir.file("d.ddb")), before);
}

TEST(ToolsDumpel, UnwritableListFileFails) {
  TempDir dir;
  ASSERT_TRUE(writeElems(dir.file("d.ddb"), {{800, "plan"}}));
  // A list file that cannot be created, and one whose writes fail.
  for (const char *list : {"no/such/dir/d.lst", "/dev/full"}) {
    RunResult r = Dumpel(dir, {"d", list});
    EXPECT_EQ(r.out, Banner() + "FEHLER : ASCII-Datei Schreibfehler!\n" + kListFail) << list;
    EXPECT_EQ(r.code, 255);
  }
}

// writeMessageSet: element (700, set) of a language file with the given records (kind, key,
// text), ended by integer 0.
bool writeMessageSet(const std::string &file, const std::string &set,
                     const std::vector<std::vector<std::string>> &records) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return false;
  bool ok = ddb_elemcreate(h, 700, set.c_str(), 1) == 0;
  for (const std::vector<std::string> &r : records) {
    ok = ok && ddb_writeint(h, std::stoi(r[0])) == 0;
    for (size_t i = 1; i < r.size(); ++i) ok = ok && ddb_writestr(h, r[i].c_str(), 200) == 0;
  }
  ok = ok && ddb_writeint(h, 0) == 0 && ddb_elemclose(h) == 0;
  return ddb_close(h) == 0 && ok;
}

TEST(ToolsDumpel, TextsComeFromTheMessageSet) {
  TempDir dir;
  ASSERT_TRUE(writeElems(dir.file("d.ddb"), {}));
  // Sorted by key; a key the table lacks is ignored; a text with other conversions is refused.
  ASSERT_TRUE(writeMessageSet(dir.file("language.vdb"), "dumpelmsg",
                              {{"1", "MSGCLFILEHD", "Datei '%s':\\n"},
                               {"1", "MSGNOERRS", "Keine Fehler.\\n"},
                               {"1", "MSGSTART1", "LISTE %d\\n"},
                               {"1", "MSGZZZ", "unused"}}));
  RunResult r =
      runProgram(dir.path().string(), "dumpel", {"d"}, {"VUX_LANG=" + dir.file("language.vdb")});
  EXPECT_EQ(r.out, Banner() + "Datei 'd.ddb':\nKeine Fehler.\n");
  EXPECT_EQ(r.code, 0);
  // A damaged set stops the tool before its banner.
  ASSERT_TRUE(writeMessageSet(dir.file("bad.vdb"), "dumpelmsg", {{"7", "MSGNOERRS", "x"}}));
  r = runProgram(dir.path().string(), "dumpel", {"d"}, {"VUX_LANG=" + dir.file("bad.vdb")});
  EXPECT_EQ(r.out, "ERROR: Language load failed!\n");
  EXPECT_EQ(r.code, 255);
}

}  // namespace
