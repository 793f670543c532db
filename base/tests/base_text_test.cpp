// Bounded copies, case, path and file-name parts, numbers with units, dates and versions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "utl_text.h"

namespace {

// Checks the text helpers on fixed inputs, with emphasis on limits, in-place edits and return
// codes. Limits count bytes without the terminator, so a limit of 200 goes with a buffer of 201.
// Many helpers change their argument, which is why tables of literals are first copied into a
// local buffer. Some tests go on working with a buffer that an earlier line has already shortened,
// so their statements cannot be reordered freely.
TEST(BoundedCopy, CutsAtTheLimitAndAlwaysTerminates) {
  char buf[64];
  // Filling with "x" makes a missing terminator visible, since the text would run on past the
  // limit.
  std::memset(buf, 'x', sizeof buf);
  std::string name45(45, 'n');
  utl_copyname(buf, name45.c_str());
  EXPECT_EQ(std::string(buf), std::string(40, 'n'));
  std::string msg70(70, 'm');
  utl_copymsg(buf, msg70.c_str());
  EXPECT_EQ(std::strlen(buf), 60u);

  std::memset(buf, 'x', sizeof buf);
  utl_strncpy(buf, "ab", 5);  // padded with zero bytes up to n, terminator at n
  for (int i = 2; i <= 5; ++i) EXPECT_EQ(buf[i], '\0') << i;
  // Exactly n + 1 bytes are written, 0 to 5 here, so byte 6 keeps its filling.
  EXPECT_EQ(buf[6], 'x');

  char path[201];
  std::string long_path(250, 'p');
  utl_copypath(path, long_path.c_str());
  EXPECT_EQ(std::strlen(path), 200u);
}

TEST(BoundedCopy, AppendStopsAtTheLimit) {
  char buf[9] = "abc";
  // The limit is the total length, not the number of bytes to add: 3 are present, 5 more fit, and
  // "ijk" is dropped.
  utl_strncat(buf, "defghijk", 8);
  EXPECT_STREQ(buf, "abcdefgh");
  utl_strncat(buf, "z", 8);  // already full
  EXPECT_STREQ(buf, "abcdefgh");
}

TEST(Case, LowerUpperAndCaselessCompare) {
  char s[] = "AbC-9z";
  EXPECT_STREQ(utl_strlower(s), "abc-9z");
  EXPECT_STREQ(utl_strupper(s), "ABC-9Z");
  EXPECT_EQ(utl_stricmp("Hello", "hELLO"), 0);
  EXPECT_EQ(utl_stricmp("abc", "abd"), -1);
  EXPECT_EQ(utl_stricmp("abc", "ab"), 1);
  EXPECT_EQ(utl_stricmp("ab", "ABC"), -1);
  // 0xC3 is 195 and ranks above "a" (97); as a signed char it would be negative and rank below.
  EXPECT_EQ(utl_stricmp("\xC3", "a"), 1);  // bytes compare unsigned
}

TEST(Paths, DirAndFileParts) {
  struct {
    const char *in, *dir;
    int rc;
    const char *file;
  } cases[] = {
      {"/home/u/board.ddb", "/home/u/", 0, "board.ddb"},
      {"board.ddb", "", -1, "board.ddb"},
      {"c:board.ddb", "c:", 0, "board.ddb"},
      {"lib\\x]y.ddb", "lib\\x]", 0, "y.ddb"},
  };
  for (auto &c : cases) {
    char buf[201];
    // utl_dirpart cuts its argument behind the last separator, so it works on a copy. Slash, colon
    // and "]" all end a directory part; without any the buffer becomes empty and the result is -1.
    utl_copypath(buf, c.in);
    EXPECT_STREQ(utl_filepart(c.in), c.file) << c.in;
    EXPECT_EQ(utl_dirpart(buf), c.rc) << c.in;
    EXPECT_STREQ(buf, c.dir) << c.in;
  }
  char bs[] = "a\\b\\c";
  EXPECT_STREQ(utl_backslash(bs), "a/b/c");
}

TEST(Paths, BaseNamesAndExtensions) {
  // Only the last extension is removed, and the dot in the directory name does not count.
  EXPECT_STREQ(utl_basename("/x/y.dir/board.rev.ddb"), "board.rev");
  EXPECT_STREQ(utl_basename("noext"), "noext");
  // For an element name the base name is also put in lower case and its blanks become underscores;
  // the result is cut at 40 bytes.
  EXPECT_STREQ(utl_elemnamefromfile("/home/u/My Board.rev.ddb"), "my_board.rev");
  std::string long_name = "/p/" + std::string(45, 'A') + ".ddb";
  EXPECT_EQ(std::string(utl_elemnamefromfile(long_name.c_str())), std::string(40, 'a'));
  EXPECT_STREQ(utl_stripext("/a.b/c"), "/a");  // the last "." anywhere
  EXPECT_STREQ(utl_versiontext("%s", 0), "V7.8");
}

TEST(Paths, FindCutAndSetExtension) {
  char n[201] = "board.DDB  ";
  // The result is the index of the dot, 5 after "board", and case is ignored in the compare.
  EXPECT_EQ(utl_findext(n, ".ddb"), 5);
  EXPECT_STREQ(n, "board.DDB");  // trailing blanks removed in place
  EXPECT_EQ(utl_findext(n, ".lbr"), -1);
  char d[201] = "dir.x/file";
  // Null as extension asks for any extension.
  EXPECT_EQ(utl_findext(d, nullptr), -1);  // the dot belongs to a directory
  char e[201] = "";
  EXPECT_EQ(utl_findext(e, nullptr), -1);
  EXPECT_EQ(utl_cutext(n, ".ddb"), 5);
  EXPECT_STREQ(n, "board");
  char a[201] = "x.tar.gz";
  EXPECT_EQ(utl_cutanyext(a), 5);
  EXPECT_STREQ(a, "x.tar");

  struct {
    const char *name, *ext;
    // Mode 1 appends unless this extension is already there, mode 2 replaces a different one, and
    // mode 0 adds it only to a name that has none.
    int mode;
    const char *out;
  } cases[] = {
      {"board", ".ddb", 1, "board.ddb"},         {"board.DDB", ".ddb", 1, "board.DDB"},
      {"board.sch", ".ddb", 1, "board.sch.ddb"}, {"board.sch", ".ddb", 2, "board.ddb"},
      {"board", ".ddb", 2, "board.ddb"},         {"board.sch", ".ddb", 0, "board.sch"},
      {"board", ".ddb", 0, "board.ddb"},
  };
  for (auto &c : cases) {
    char buf[201];
    utl_copypath(buf, c.name);
    EXPECT_STREQ(utl_setext(buf, c.ext, c.mode), c.out) << c.name << " mode " << c.mode;
  }
  char full[201];
  utl_copypath(full, std::string(198, 'f').c_str());
  utl_setext(full, ".ddb", 1);
  // 198 + 4 would be 202 bytes, so the extension itself is cut to ".d".
  EXPECT_EQ(std::strlen(full), 200u);
}

TEST(Names, CleanFirstWordAndNormalise) {
  char a[] = "dir.v1/name.ext  ";
  EXPECT_STREQ(utl_cleanname(a), "dir.v1/name");
  char b[] = "na?me";
  // A character not allowed in a name empties the whole text instead of being replaced.
  EXPECT_STREQ(utl_cleanname(b), "");
  char c[] = "  Move Part";
  EXPECT_STREQ(utl_firstword(c), "move");
  char d[] = "move\tpart";
  // The tab does not separate words here; the call fails and leaves the text empty.
  EXPECT_EQ(utl_firstword(d), nullptr);
  EXPECT_STREQ(d, "");
  char e[] = "My Net*1\x01";
  // Here unsuitable characters are replaced one for one: blank, star and control byte each become
  // an underscore.
  EXPECT_STREQ(utl_namenorm(e), "my_net_1_");
  char h[201];
  EXPECT_STREQ(utl_helpfile(h, "/opt/vux/", "hlklyt", 200), "/opt/vux/hlklyt78.hlp");
  // The limit of 12 leaves 3 bytes for the name after the 9 of the directory.
  EXPECT_STREQ(utl_helpfile(h, "/opt/vux/", "hlklyt", 12), "/opt/vux/hlk");
}

TEST(Numbers, SiSuffixes) {
  struct {
    const char *text;
    double value;
  } cases[] = {
      {"4,7k", 4700},    {"10M", 1e7},        {"10m", 0.01}, {"  2.2 u", 2.2e-6},
      {"3\xB5", 3e-6},   {"3\xC2\xB5", 3e-6}, {"5n", 5e-9},  {"1e3", 1000},
      {"-1.5G", -1.5e9}, {"7p", 7e-12},       {"1T", 1e12},  {"2f", 2e-15},
      {"5d", 0.5},       {"5c", 0.05},        {"12", 12},    {"12x", 12},
  };
  // The tolerance is relative because the values run from 2e-15 to 1e12; a fixed one would accept
  // nearly anything for the small ones. Case matters for M (mega) and m (milli), and an unknown
  // suffix such as "x" is ignored.
  for (auto &c : cases)
    EXPECT_NEAR(utl_atofsi(c.text), c.value, std::fabs(c.value) * 1e-12) << c.text;
}

TEST(Numbers, LengthsWithUnits) {
  struct {
    const char *text;
    double mm;
  } cases[] = {
      {"1 inch", 25.4},      {"2\"", 50.8},  {"1'", 25.4},      {"10mil", 0.254},
      {"10 MIL ", 0.254},    {"  3mm", 3.0}, {"500um", 0.5},    {"500\xB5m", 0.5},
      {"500\xC2\xB5m", 0.5}, {"1,5", 1.5},   {"2 parsec", 2.0},
  };
  // The second argument is a factor applied to the millimetres, so 1 inch gives 25.4 * 2 = 50.8. A
  // missing or unknown unit counts as millimetres.
  for (auto &c : cases) EXPECT_NEAR(utl_atoflen(c.text, 2.0), c.mm * 2.0, 1e-9) << c.text;
}

TEST(Dates, TextCompareAndNow) {
  EXPECT_STREQ(utl_datetext(3, 4, 2026, 5, 6, 7), "03.04.2026 / 05:06:07");
  // Each time is passed as second, minute, hour, day, month, year. The year has to decide first:
  // the first time is later although all its other fields are smaller.
  EXPECT_EQ(utl_cmpdatetime(0, 0, 0, 1, 1, 2027, 59, 59, 23, 31, 12, 2026), 1);
  EXPECT_EQ(utl_cmpdatetime(1, 0, 0, 1, 1, 2026, 2, 0, 0, 1, 1, 2026), -1);
  EXPECT_EQ(utl_cmpdatetime(1, 2, 3, 4, 5, 2026, 1, 2, 3, 4, 5, 2026), 0);
  int month = 0, year = 0;
  // Null is accepted for parts that are not wanted.
  utl_localtime(nullptr, nullptr, nullptr, nullptr, &month, &year);
  // Months count from 1, unlike tm_mon of the C library.
  EXPECT_GE(month, 1);
  EXPECT_LE(month, 12);
  EXPECT_GE(year, 2024);
}

TEST(Versions, TextsAndNumbers) {
  EXPECT_STREQ(utl_versiontext("Router %s", 0), "Router V7.8");
  EXPECT_STREQ(utl_versiontext("(c) %s", 2), "(c) 2013");
  // An unknown selector puts an empty text in place of %s.
  EXPECT_STREQ(utl_versiontext("[%s]", 9), "[]");
  EXPECT_STREQ(utl_versiontext("100%% %d %s", 1), "100%% %d 2013");  // only %s is replaced
  std::string fmt199 = std::string(197, 'x') + "%s";
  // Compares pointers: a format of 199 bytes is handed back itself. The next one has 198, and 196
  // + 4 for "V7.8" gives exactly 200.
  EXPECT_EQ(utl_versiontext(fmt199.c_str(), 0), fmt199.c_str());  // format returned unchanged
  std::string fmt198 = std::string(196, 'x') + "%s";
  EXPECT_EQ(std::strlen(utl_versiontext(fmt198.c_str(), 0)), 200u);
  EXPECT_EQ(utl_versionnumber(0), 49);
  EXPECT_EQ(utl_versionnumber(2), 1);
  EXPECT_EQ(utl_versionnumber(3), 2013);
  EXPECT_EQ(utl_versionnumber(4), -1);
}

TEST(Paths, ModulePathIsThisProgram) {
  const std::string p = utl_modulepath();
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p[0], '/') << p;
  std::error_code ec;
  // Compares the files, not their names, so another path to the same program also passes. With ec
  // an error gives false instead of an exception.
  EXPECT_TRUE(std::filesystem::equivalent(p, "/proc/self/exe", ec)) << p;
}

}  // namespace
