// Message sets: the merge of a stored set into a module's table, escapes, the printf check of
// replacement texts, damaged sets, and the loaders (data-file lookup, explicit file, console).
#include <array>
#include <cstring>

#include "ddb_svc_fixture.h"
#include "la_msg.h"

namespace ddbsvc {
namespace {

using Record = std::pair<std::string, std::string>;  // key, stored text

// A module's message table with its own text slots.
struct Table {
  // The slots get their final size before an entry points into them, since growing the vector
  // would move the texts. A copied Table would still point into the original's slots.
  explicit Table(const std::vector<Record> &builtin) : slots(builtin.size()) {
    for (size_t i = 0; i < builtin.size(); ++i) {
      std::strcpy(slots[i].data(), builtin[i].second.c_str());
      LaMsgEntry e{slots[i].data(), {}};
      std::strcpy(e.key, builtin[i].first.c_str());
      entries.push_back(e);
    }
    // An entry with a null text marks the end of the table for la_readmsgs.
    entries.push_back({nullptr, {}});
  }
  std::string operator[](size_t i) const { return slots[i].data(); }
  // Fixed-size buffers that a merge overwrites in place through the entries' text pointers.
  std::vector<std::array<char, LA_TEXTSIZE>> slots;
  std::vector<LaMsgEntry> entries;
};

class LangTest : public DdbSvcTest {
 protected:
  void SetUp() override {
    DdbSvcTest::SetUp();
    // Drops loader state such as a file chosen with la_setlangfile, which would otherwise reach
    // the next test.
    la_reset();
  }

  // Writes set name into file with the database layer: the records, then (unless noend) 0.
  void writeSet(const std::string &file, const char *name, const std::vector<Record> &records,
                bool noend = false, int badkind = 0) {
    // Mode 1 creates a missing file and keeps the elements of an existing one, so two calls can
    // store two sets in one file.
    DdbHandle h = ddb_open(file.c_str(), 1);
    ASSERT_GE(h, 0);
    ASSERT_EQ(ddb_elemcreate(h, DDB_CLASS_MESSAGES, name, 1), 0);
    for (const Record &r : records) {
      // A record is the kind 1, the key and the text. The limits of 40 and 200 exceed what the
      // loader accepts, which lets tests store keys and texts that are too long.
      ASSERT_EQ(ddb_writeint(h, 1), 0);
      ASSERT_EQ(ddb_writestr(h, r.first.c_str(), 40), 0);
      ASSERT_EQ(ddb_writestr(h, r.second.c_str(), 200), 0);
    }
    // An unknown kind stands where the next record or the end mark would be.
    if (badkind) {
      ASSERT_EQ(ddb_writeint(h, badkind), 0);
    }
    if (!noend) {
      ASSERT_EQ(ddb_writeint(h, 0), 0);
    }
    ASSERT_EQ(ddb_elemclose(h), 0);
    ASSERT_EQ(ddb_close(h), 0);
  }

  // Sorted by key, because the merge walks table and set forward together; the tests use the
  // positions, such as 3 for MSGEND.
  const std::vector<Record> builtin_ = {{"HELPMODID", "lyt.hlp"},
                                        {"MODULEID", "Layout"},
                                        {"MSGCOUNT", "%d Fehler in %s"},
                                        {"MSGEND", "Ende"},
                                        {"MSGWIDTH", "Zeile %5ld: %-.20s"}};
};

TEST_F(LangTest, MergeWithEscapesAndUnknownKeys) {
  std::string file = path("language.vdb");
  writeSet(file, "lytmsg",
           {{"AAAA", "not in the table"},
            {"MODULEID", "Modul \\101\\n"},
            {"MSGCOUNT", "%d errors in %s"},
            {"MSGEND", "Tab\\there \\18 \\\\ x\\"},
            {"MSGWIDTH", "Line %3ld: %.10s"},
            {"ZZZZ", "after the table's end"}});
  writeSet(file, "othermsg", {{"MSGEND", "other set"}});
  Table t(builtin_);
  // Keys unknown to the table, one before its first key and one after its last, are passed over
  // without stopping the merge.
  ASSERT_EQ(la_readmsgs(file.c_str(), "lytmsg", t.entries.data()), 0) << ddb_error.code;
  EXPECT_EQ(t[0], "lyt.hlp");
  // Octal 101 is 65, the letter A.
  EXPECT_EQ(t[1], "Modul A\n");
  EXPECT_EQ(t[2], "%d errors in %s");
  // An octal escape needs three digits: "\18" loses its backslash and the 1, leaving 8. The lone
  // backslash at the end is dropped.
  EXPECT_EQ(t[3], "Tab\there 8 \\ x");
  EXPECT_EQ(t[4], "Line %3ld: %.10s");
}

TEST_F(LangTest, RefusedReplacementKeepsTheBuiltinText) {
  std::string file = path("language.vdb");
  writeSet(file, "lytmsg",
           {{"MODULEID", "Modul %s"},          // a conversion the built-in text lacks
            {"MSGCOUNT", "in %s: %d errors"},  // order changed
            {"MSGEND", "Ende \\045s"},         // a conversion made by an escape
            {"MSGWIDTH", "Line %50ld: %s"}});  // wider than the built-in conversion
  Table t(builtin_);
  // Refusing a text is no failure. The check sees the unescaped text: octal 045 is 37, the per
  // cent sign, so "\045s" counts as "%s".
  ASSERT_EQ(la_readmsgs(file.c_str(), "lytmsg", t.entries.data()), 0);
  for (size_t i = 0; i < builtin_.size(); ++i) EXPECT_EQ(t[i], builtin_[i].second);
}

TEST_F(LangTest, KeysOutOfOrderReplaceOnlyThoseAhead) {
  std::string file = path("language.vdb");
  writeSet(file, "lytmsg", {{"MSGEND", "End"}, {"MODULEID", "Module"}, {"HELPMODID", "x"}});
  Table t(builtin_);
  // MSGEND moves the merge to position 3; MODULEID and HELPMODID lie behind it and are no longer
  // reached.
  ASSERT_EQ(la_readmsgs(file.c_str(), "lytmsg", t.entries.data()), 0);
  EXPECT_EQ(t[3], "End");
  EXPECT_EQ(t[1], "Layout");
  EXPECT_EQ(t[0], "lyt.hlp");
}

TEST_F(LangTest, MissingFileOrSetKeepsTexts) {
  Table t(builtin_);
  // A missing file is treated like a missing set: result 0 and untouched texts, so a program runs
  // on with its built-in language.
  EXPECT_EQ(la_readmsgs(path("none.vdb").c_str(), "lytmsg", t.entries.data()), 0);
  std::string file = path("language.vdb");
  writeSet(file, "othermsg", {{"MSGEND", "End"}});
  EXPECT_EQ(la_readmsgs(file.c_str(), "lytmsg", t.entries.data()), 0);
  EXPECT_EQ(t[3], "Ende");
}

TEST_F(LangTest, DamagedSetsFailAfterMergingWhatCameBefore) {
  struct Case {
    const char *what;
    std::vector<Record> records;
    bool noend;
    int badkind;
    int code;
  } cases[] = {
      {"record kind 2", {{"MODULEID", "Modul"}}, true, 2, DDB_ERR_DAMAGED},
      {"no end record", {{"MODULEID", "Modul"}}, true, 0, DDB_ERR_EOD},
      {"key of 15 bytes",
       {{"MODULEID", "Modul"}, {"MSGCOUNTXXXXXXX", "x"}},
       false,
       0,
       DDB_ERR_DAMAGED},
      {"text of 61 bytes",
       {{"MODULEID", "Modul"}, {"MSGEND", std::string(61, 'e')}},
       false,
       0,
       DDB_ERR_DAMAGED},
  };
  for (const Case &c : cases) {
    std::string file = path("language.vdb");
    // Starts each case with a new file, free of the set the previous case stored.
    std::filesystem::remove(file);
    writeSet(file, "lytmsg", c.records, c.noend, c.badkind);
    Table t(builtin_);
    EXPECT_EQ(la_readmsgs(file.c_str(), "lytmsg", t.entries.data()), -1) << c.what;
    // A stream that ends where a record kind is due gives the end-of-data code; a wrong kind or an
    // overlong field gives the damaged code.
    EXPECT_EQ(ddb_error.code, c.code) << c.what;
    // The merge writes as it reads and takes nothing back, so a failed load can leave a table in
    // two languages.
    EXPECT_EQ(t[1], "Modul") << c.what;
    EXPECT_EQ(t[3], "Ende") << c.what;
  }
}

TEST_F(LangTest, Unescape) {
  struct Case {
    const char *in, *out;
  } cases[] = {
      {"A\\nB", "A\nB"}, {"\\101", "A"},     {"\\18", "8"},      {"x\\", "x"},
      {"\\\\", "\\"},    {"\\t\\r", "\t\r"}, {"\\1a", "a"},      {"a\\12", "a"},
      {"\\777", "\xff"}, {"\\q", "q"},       {"plain", "plain"}, {"\\0411", "!1"},
  };
  for (const Case &c : cases) {
    char buf[64];
    std::strcpy(buf, c.in);
    // Works in place. "\0411" takes three digits, 041 or 33, the exclamation mark, and leaves the
    // last 1 as text; "\777" is 511 and keeps its low byte, 255.
    la_unescape(buf);
    EXPECT_STREQ(buf, c.out) << c.in;
  }
}

// A replacement has to take the same arguments in the same order and size, and may not print wider
// than the built-in text allows for. Thus "%5ld" may become "%ld", but "%3d" may not become
// "%30d", and a precision may not be dropped. Spellings that printf treats alike, such as %d and
// %i, are interchangeable.
TEST_F(LangTest, SameFormat) {
  struct Case {
    const char *builtin, *repl;
    int same;
  } cases[] = {
      {"Datei %s", "File %s", 1},
      {"%d von %d", "%i of %d", 1},
      {"%5ld Teile", "%ld parts", 1},
      {"%x", "%X", 1},
      {"%.3f mm", "%.2f mm", 1},
      {"%f", "%lf", 1},
      {"100%%", "100 %%", 1},
      {"Text", "Text", 1},
      {"%*d", "%*d", 1},
      {"%s", "%d", 0},
      {"%d", "%ld", 0},
      {"%d %s", "%s %d", 0},
      {"%d", "%d %d", 0},
      {"%d", "", 0},
      {"Text", "%n", 0},
      {"%s", "%1$s", 0},
      {"%s", "%ls", 0},
      {"%d", "%*d", 0},
      {"%s", "%s%", 0},
      {"%3d", "%30d", 0},
      {"%.20s", "%s", 0},
      {"%s", "%.6s", 1},
      {"%s", "%.7s", 0},
      {"%c", "%d", 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(la_sameformat(c.builtin, c.repl), c.same) << c.builtin << " / " << c.repl;
}

// The size counts the terminator: 4 leaves room for the three characters "%&A", and 1 gives an
// empty string. A doubled per cent sign becomes one, so four become two.
TEST_F(LangTest, PlainTextOfAFormatWithoutConversions) {
  struct Case {
    const char *format;
    int size;
    const char *out;
  } cases[] = {
      {"%%&Abbruch", 64, "%&Abbruch"}, {"100%%%%", 64, "100%%"}, {"ohne", 64, "ohne"},
      {"%%&Abbruch", 4, "%&A"},        {"abc", 1, ""},
  };
  for (const Case &c : cases) {
    // Starts non-empty, so the case of size 1 passes only if the terminator is really written.
    char out[64] = "x";
    EXPECT_STREQ(la_plaintext(c.format, out, c.size), c.out) << c.format << " " << c.size;
  }
}

TEST_F(LangTest, LoadLangFindsTheFileAndReportsFailure) {
  std::string file = path("lang.vdb");
  env_.set("VUX_LANG", file);
  writeSet(file, "lytmsg", {{"MSGEND", "End"}});
  Table t(builtin_);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(la_loadlang("lytmsg", t.entries.data()), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(t[3], "End");

  // Replaces the stored set; the good record is followed by kind 3, so the load fails after
  // merging it.
  writeSet(file, "lytmsg", {{"MSGEND", "End"}}, true, 3);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(la_loadlang("lytmsg", t.entries.data()), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ERROR: Language load failed!\n");
  ::testing::internal::CaptureStdout();
  // Fails with the same result as la_loadlang but prints nothing, leaving the report to the
  // caller.
  EXPECT_EQ(la_loadlangquiet("lytmsg", t.entries.data()), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(LangTest, ExplicitLanguageFileBesideTheProgram) {
  utl_setprogdir(dir_.c_str());
  // The name has no directory; the file is looked up in the program directory set just before.
  la_setlangfile("english.vdb");
  writeSet(path("english.vdb"), "lytmsg", {{"MODULEID", "Layout editor"}});
  Table t(builtin_);
  EXPECT_EQ(la_loadlang("lytmsg", t.entries.data()), 0);
  EXPECT_EQ(t[1], "Layout editor");
}

TEST_F(LangTest, ConsoleProgramLoadsItsSet) {
  // A console program's data files are found beside it; VUX_PROGDIR stands in for that here.
  env_.clear("VUX_LANG");
  env_.set("VUX_PROGDIR", dir_);
  writeSet(path("language.vdb"), "dupelmsg",
           {{"MSGCOUNT", "%d errors in %s"}, {"MSGEND", "Done.\\n"}});
  Table t(builtin_);
  ::testing::internal::CaptureStdout();
  // Takes no file name: the set is found in "language.vdb", the default name in the program's
  // directory.
  EXPECT_EQ(la_loadconsole("dupelmsg", t.entries.data()), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(t[2], "%d errors in %s");
  EXPECT_EQ(t[3], "Done.\n");
}

// A module's slots over its table: ids in any order, the table sorted by key with another
// module's entries merged, a set merged by load and the built-in texts back after reset.
TEST_F(LangTest, SlotsOverTheirTableLoadAndReset) {
  // N comes last and so equals the number of slots. The ids follow neither the key order nor the
  // order of kTable, which shows that text() goes by id.
  enum { END, COUNT, MODULE, N };
  static constexpr LaBuiltin kTable[] = {
      {MODULE, "MODULEID", "Layout"}, {END, "MSGEND", "Ende"}, {COUNT, "MSGCOUNT", "%d Fehler"}};
  static LaSlots<N> slots(kTable);
  EXPECT_STREQ(slots.text(END), "Ende");
  EXPECT_STREQ(slots.text(MODULE), "Layout");
  char other[LA_TEXTSIZE] = "Hilfe";
  // The added entry points to the caller's buffer, which has to live as long as the table is used.
  std::vector<LaMsgEntry> t = slots.table({LaMsgEntry{other, "HELPMODID"}});
  std::vector<std::string> keys;
  for (const LaMsgEntry &e : t)
    if (e.text) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"HELPMODID", "MODULEID", "MSGCOUNT", "MSGEND"}));
  // The closing null entry stays last after sorting, as the readers of a table need it there.
  EXPECT_EQ(t.back().text, nullptr);

  std::string file = path("lang.vdb");
  env_.set("VUX_LANG", file);
  writeSet(file, "lytmsg", {{"MSGCOUNT", "%d errors"}, {"MSGEND", "%s End"}});
  // Merges straight into the slots, without a table from the caller; the refused MSGEND text does
  // not make the result a failure.
  EXPECT_EQ(slots.load("lytmsg"), 0);
  EXPECT_STREQ(slots.text(COUNT), "%d errors");
  EXPECT_STREQ(slots.text(END), "Ende");  // a replacement taking other arguments is refused
  slots.reset();
  EXPECT_STREQ(slots.text(COUNT), "%d Fehler");
}

}  // namespace
}  // namespace ddbsvc
