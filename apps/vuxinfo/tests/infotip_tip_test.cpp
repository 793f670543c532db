// The info tip: the text of each kind of design file (plans or their symbols, labels and
// markers; layouts or their parts, padstacks and pads; packager runs, backannotation, logical
// definitions, comments, equal dates, old-format elements), the texts of files that do not
// open, the program vuxinfo, and the 3480-byte cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ddb.h"
#include "tip_build.h"
#include "tip_int.h"
#include "tip_testutil.h"

namespace {

using tiptest::Elem;
using tiptest::newest;

const std::string kHead = "VUX DDB-Datei";

class TipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ddb_reset();
    setenv("VUX_LANG", dir_.file("no-language.vdb").c_str(), 1);
    tip_init(nullptr);
  }
  void TearDown() override { ddb_reset(); }
  std::string file(const std::string &name) const { return dir_.file(name); }
  tiptest::TempDir dir_;
};

// Each branch of the summary over a file written for it; the expected text is built from the
// dates the file stores.
TEST_F(TipTest, SummarisesEachKindOfDesignFile) {
  struct Case {
    const char *name;
    std::vector<Elem> elems;
    std::string (*expected)(const std::string &file);
  };
  std::vector<Elem> planand20;
  planand20.push_back({800, "sheet"});
  for (int i = 0; i < 20; i++) planand20.push_back({801, "sym" + std::to_string(i)});
  planand20.push_back({900, "logic"});  // not counted beside a plan
  planand20.push_back({100, "board", "main board"});
  planand20.push_back({101, "part"});  // not counted beside a layout
  const Case cases[] = {
      {"PlanAnd20Symbols", planand20,
       [](const std::string &f) {
         return kHead + "\nSchaltplan: " + newest(f, 800, "sheet") +
                "\nLayout: " + newest(f, 100, "board", "board", "main board");
       }},
      {"SymbolsLabelsMarkersWithoutPlans",
       {{801, "s1"}, {801, "s2"}, {803, "l1"}, {802, "m1"}, {900, "d1"}, {900, "d2"}},
       [](const std::string &f) {
         return kHead + "\n2 Schaltplansymbol(e). Neuestes: " + newest(f, 801, "s1") +
                "\n1 Schaltplanlabel(s). Neuestes: " + newest(f, 803, "l1") +
                "\n1 Schaltplanmarker. Neuester: " + newest(f, 802, "m1") +
                "\nKeine Layoutelemente" +
                "\n2 logische Definition(en). Neueste: " + newest(f, 900, "d1");
       }},
      {"PartsPadstacksPadsWithoutLayouts",
       {{101, "p1"}, {101, "p2"}, {101, "p3"}, {102, "via"}, {103, "pad"}},
       [](const std::string &f) {
         return kHead + "\nKeine Schaltplanelemente" +
                "\n3 Layoutbauteil(e). Neuestes: " + newest(f, 101, "p1") +
                "\n1 Layoutpadstack(s). Neuester: " + newest(f, 102, "via") +
                "\n1 Layoutpad(s). Neuestes: " + newest(f, 103, "pad");
       }},
      {"NoneOfThem",
       {{401, "setup"}},
       [](const std::string &) {
         return kHead + "\nKeine Schaltplanelemente\nKeine Layoutelemente";
       }},
      {"SeveralPlansAndLayouts",
       {{800, "a"}, {800, "b"}, {100, "x"}, {100, "y"}, {100, "z"}},
       [](const std::string &f) {
         return kHead + "\n2 Schaltplaene. Neuester: " + newest(f, 800, "a") +
                "\n3 Layout(s). Neuestes: " + newest(f, 100, "x");
       }},
      {"NetlistsWithAndWithoutLog",
       {{100, "board"}, {200, "board"}, {200, "board_log", "run 7"}, {200, "log"}},
       [](const std::string &f) {
         return kHead + "\nKeine Schaltplanelemente" + "\nLayout: " + newest(f, 100, "board") +
                "\nLetzter Packagerlauf fuer Layout: " +
                newest(f, 200, "board_log", "board", "run 7");
       }},
      {"NetlistWithoutLogIsNoPackagerRun",
       {{100, "board"}, {200, "board"}},
       [](const std::string &f) {
         return kHead + "\nKeine Schaltplanelemente" + "\nLayout: " + newest(f, 100, "board");
       }},
      {"Backannotation",
       {{100, "board"}, {202, "board"}},
       [](const std::string &f) {
         return kHead + "\nWARNUNG: Backannotation fuerLayout " + newest(f, 202, "board") +
                " steht noch aus!\nKeine Schaltplanelemente\nLayout: " + newest(f, 100, "board");
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string f = file(std::string(c.name) + ".ddb");
    ASSERT_TRUE(tiptest::writeElems(f, c.elems));
    EXPECT_EQ(tip_build(f.c_str()), c.expected(f));
  }
}

// The newest element is chosen by its stored date, not by name order; on equal dates the first
// in name order stays.
TEST_F(TipTest, NewestByDateAndTheFirstOnEqualDates) {
  std::string f = file("dates.ddb");
  ASSERT_TRUE(tiptest::writeElems(f, {{800, "a_old"}, {800, "c_old"}}));
  tiptest::nextSecond();
  ASSERT_TRUE(tiptest::writeElems(f, {{800, "b_new", "the newest"}}));
  EXPECT_EQ(tip_build(f.c_str()), kHead + "\n3 Schaltplaene. Neuester: " +
                                      newest(f, 800, "b_new", "b_new", "the newest") +
                                      "\nKeine Layoutelemente");
  // Two layouts written within one second (retried until the clock allows it).
  std::string g;
  for (int attempt = 0; attempt < 5; attempt++) {
    g = file("equal" + std::to_string(attempt) + ".ddb");
    ASSERT_TRUE(tiptest::writeElems(g, {{100, "second"}, {100, "first"}}));
    if (newest(g, 100, "first", "") == newest(g, 100, "second", "")) break;
  }
  ASSERT_EQ(newest(g, 100, "first", ""), newest(g, 100, "second", ""));
  EXPECT_EQ(tip_build(g.c_str()), kHead + "\nKeine Schaltplanelemente" +
                                      "\n2 Layout(s). Neuestes: " + newest(g, 100, "first"));
}

// An element of an earlier version, written below the element layer, counts with a zero date.
TEST_F(TipTest, OldFormatElementCountsWithoutDate) {
  std::string f = file("old.ddb");
  ASSERT_TRUE(tiptest::writeElems(f, {}));
  const unsigned char bytes[] = {0x80, 101, 'o', 'l', 'd', 0, 0x7F, 5};
  DdbHandle h = ddb_open(f.c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ddb_dirclass(h, 101), 0);
  ASSERT_EQ(ddb_datacreate(h), 0);
  ASSERT_EQ(ddb_dataputbuf(h, bytes, sizeof bytes), 0);
  int addr = ddb_dataclose(h);
  ASSERT_GE(addr, 0);
  ASSERT_EQ(ddb_dirinsert(h, "old", addr), 0);
  ASSERT_EQ(ddb_close(h), 0);
  EXPECT_EQ(tip_build(f.c_str()), kHead + "\nKeine Schaltplanelemente" +
                                      "\n1 Layoutbauteil(e). Neuestes: old (00.00.0000 00:00:00)");
}

// Files that do not open give their error line; a name above 200 bytes is not opened.
TEST_F(TipTest, FilesThatDoNotOpen) {
  ASSERT_TRUE(tiptest::writeElems(file("modified.ddb"), {{800, "p"}}));
  {
    std::FILE *m = std::fopen(file("modified.ddb").c_str(), "r+b");
    ASSERT_NE(m, nullptr);
    std::fseek(m, 152, SEEK_SET);
    std::fputc(1, m);
    std::fclose(m);
  }
  tst_writefile(file("empty.ddb"), "");
  tst_writefile(file("foreign.ddb"), std::string(1024, 'x'));
  const std::string name201 = "/" + std::string(200, 'n');
  const std::string name200 = file(std::string(200 - file("").size(), 'n'));
  struct {
    const char *name;
    std::string file, text;
  } cases[] = {
      {"Name201Bytes", name201, "\nDatei+Pfadnamenslaenge 201 nicht von VUX ladbar (max. 200)!"},
      {"Name200BytesMissing", name200, "\nDatei nicht gefunden!"},
      {"EmptyFile", file("empty.ddb"), "\nDatei ist leer (hat Groesse 0)!"},
      {"ForeignFile", file("foreign.ddb"), "\nDatei ist keine CAD Datei!"},
      {"LeftModified", file("modified.ddb"), "\nDie Dateistruktur ist beschaedigt!"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LE(c.file.size(), 201u);
    EXPECT_EQ(tip_build(c.file.c_str()), kHead + c.text);
  }
  // A name stored empty for the length of the name it stood for.
  EXPECT_EQ(tip_buildlen("", 300),
            kHead + "\nDatei+Pfadnamenslaenge 300 nicht von VUX ladbar (max. 200)!");
}

// A file whose directory is destroyed opens, but no class can be read: every count is 0.
TEST_F(TipTest, DamagedDirectoryCountsNothing) {
  std::string f = file("damaged.ddb");
  ASSERT_TRUE(tiptest::writeElems(f, {{800, "p"}, {100, "l"}}));
  std::FILE *m = std::fopen(f.c_str(), "r+b");
  ASSERT_NE(m, nullptr);
  unsigned char root[4];
  std::fseek(m, 24, SEEK_SET);
  ASSERT_EQ(std::fread(root, 1, 4, m), 4u);
  long block = root[0] | (root[1] << 8) | (root[2] << 16) | (static_cast<long>(root[3]) << 24);
  ASSERT_GT(block, 0);
  std::fseek(m, block * 512, SEEK_SET);
  std::string junk(511, '\x5a');
  std::fwrite(junk.data(), 1, junk.size(), m);
  std::fclose(m);
  EXPECT_EQ(tip_build(f.c_str()), kHead + "\nKeine Schaltplanelemente\nKeine Layoutelemente");
}

TEST_F(TipTest, VuxinfoPrintsTheTipAndALineEnd) {
  std::string f = file("prog.ddb");
  ASSERT_TRUE(tiptest::writeElems(f, {{800, "plan"}}));
  struct {
    const char *name;
    std::vector<std::string> args;
    std::string out;
    int code;
  } cases[] = {
      {"NoArgument", {}, "Aufruf: VUXINFO ddbfile\n", 255},
      {"TwoArguments", {"a", "b"}, "Aufruf: VUXINFO ddbfile\n", 255},
      {"DesignFile",
       {"prog.ddb"},
       kHead + "\nSchaltplan: " + newest(f, 800, "plan") + "\nKeine Layoutelemente\n",
       0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    tiptest::RunResult r = tiptest::runVuxinfo(dir_.path(), c.args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.code, c.code);
  }
}

// A file that gives no summary: the tip with its error line, which standard error gets too
// with the file's name, and exit code -1 (a missing file is told apart from an empty one).
TEST_F(TipTest, VuxinfoFailsOnAFileWithoutSummary) {
  tst_writefile(file("empty.ddb"), "");
  struct {
    const char *file, *text;
  } cases[] = {{"none.ddb", "Datei nicht gefunden!"},
               {"empty.ddb", "Datei ist leer (hat Groesse 0)!"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    tiptest::RunResult r = tiptest::runVuxinfo(dir_.path(), {c.file});
    EXPECT_NE(r.out.find(kHead + "\n" + c.text + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::string(c.file) + ": " + c.text + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.code, 255);
  }
}

// Appends stop at 3480 bytes without splitting a UTF-8 character.
TEST(TipText, AppendsAreCutAt3480BytesOnACharacterBoundary) {
  TipText t;
  t.append(std::string(3000, 'a'));
  t.append(std::string(479, 'b') + "\xc3\xa4" + "more");
  EXPECT_EQ(t.str(), std::string(3000, 'a') + std::string(479, 'b'));
  t.append("c");
  EXPECT_EQ(t.str().size(), 3480u);
  t.append("d");
  EXPECT_EQ(t.str().size(), 3480u);
  EXPECT_EQ(t.str().back(), 'c');
}

}  // namespace
