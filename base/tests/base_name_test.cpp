// Natural order, wildcards, numbered names, sorted comma lists and growing heap texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "utl_mem.h"
#include "utl_text.h"

namespace {

// Runs the name and text helpers through tables of inputs and exact expected results, printing the
// input of a failing row in most loops. The tests share no state: each owns its buffers, sized one
// byte above the limit it passes so the terminator fits. Numbered names are taken apart by
// utl_splitname and put together by utl_makename, while utl_nextname does the whole step in one
// call. The list and heap-text tests build one value over several calls, so there the order of the
// calls matters.
TEST(NaturalOrder, NumbersByValueLettersByByte) {
  struct {
    const char *a, *b;
    int r;
  } cases[] = {
      {"R2", "R10", -1},  {"R10", "R2", 1},   {"01", "1", 1},    {"R1", "R1", 0},
      {"a", "B", 1},      {"C1a", "C1b", -1}, {"C1", "C1a", -1}, {"", "", 0},
      {"x9y", "x10", -1}, {"U007", "U7", 1},  {"\xC3", "z", 1},  {"9", "a", -1},
  };
  for (auto &c : cases) EXPECT_EQ(utl_strcmpnum(c.a, c.b), c.r) << c.a << " vs " << c.b;
  std::vector<std::string> v = {"R10", "R1", "C2", "R2", "C10", "R01"};
  // std::sort needs a strict "less than", so the three-way result is reduced to "< 0" and equal
  // names give false.
  std::sort(v.begin(), v.end(), [](const std::string &a, const std::string &b) {
    return utl_strcmpnum(a.c_str(), b.c_str()) < 0;
  });
  // R01 comes after R2 although its value is 1. The expected order fits digit runs being ranked by
  // length first, leading zeros included: "2" has one digit, "01" and "10" have two, and between
  // those 01 is less than 10.
  EXPECT_EQ(v, (std::vector<std::string>{"C2", "C10", "R1", "R2", "R01", "R10"}));
}

TEST(Wildcards, StarsQuestionMarksAndRanges) {
  struct {
    const char *name, *pattern;
    // match is the result of the case-sensitive utl_wildmatch, imatch that of the caseless
    // utl_wildmatchi, so "ABC" against "a*" gives 0 and 1.
    int match, imatch;
  } cases[] = {
      {"R12", "R#10-20#", 1, 1},  // digits taken whole
      {"R12", "R#1-5#", 0, 0},
      {"R5", "R#1-5#", 1, 1},
      {"R", "R#1-5#", 0, 0},  // a range needs at least one digit
      {"R3x", "R#1-5#x", 1, 1},
      {"R#1", "R#1", 1, 1},  // an incomplete form is ordinary text
      {"R#1-", "R#1-", 1, 1},
      {"", "", 1, 1},
      {"a", "", 0, 0},
      {"", "*", 1, 1},
      {"abc", "a*", 1, 1},
      {"abc", "*c", 1, 1},
      {"abc", "a?c", 1, 1},
      {"ac", "a?c", 0, 0},
      {"ABC", "a*", 0, 1},
      {"IC7", "ic#1-9#", 0, 1},
      {"U12B", "U*#2-2#B", 1, 1},  // "*" may take the digit before the range
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "*a*a*a*a*a*a*a*a*a*b", 0, 0},
  };
  for (auto &c : cases) {
    EXPECT_EQ(utl_wildmatch(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
    EXPECT_EQ(utl_wildmatchi(c.name, c.pattern), c.imatch) << c.name << " ~i " << c.pattern;
  }
}

// Names and patterns of any length: no recursion per byte, no table of name x pattern bytes.
TEST(Wildcards, LongNamesAndPatterns) {
  // The name is 1000003 bytes long and all its distinguishing characters stand at the end, so a
  // leading star has to be tried across the whole run of "a".
  const std::string name = std::string(1000000, 'a') + "b12";
  std::string same = name, qmarks = name;
  qmarks[500000] = '?';
  const struct {
    // The member is a reference, so the table copies no megabyte texts; same and qmarks must
    // outlive it.
    const std::string &pattern;
    int match;
  } cases[] = {{same, 1}, {qmarks, 1}};
  for (auto &c : cases) EXPECT_EQ(utl_wildmatch(name.c_str(), c.pattern.c_str()), c.match);
  // In "*#12-12#" the star must stop right before "12": if it took the 1 as well, the range would
  // see only 2 and fail.
  for (const char *p : {"*b#10-12#", "a*a*b*", "*a?12", "*#12-12#"})
    EXPECT_EQ(utl_wildmatch(name.c_str(), p), 1) << p;
  // These fail for different reasons: no "c" at the end, 12 below the range 13-20, a first byte
  // other than "b", and a last byte other than "a".
  for (const char *p : {"*c", "*b#13-20#", "b*", "*a"})
    EXPECT_EQ(utl_wildmatch(name.c_str(), p), 0) << p;
  EXPECT_EQ(utl_wildmatch("ab", name.c_str()), 0);
  EXPECT_EQ(utl_wildmatchi(name.c_str(), "*B12"), 1);
}

TEST(NumberedNames, NextName) {
  struct {
    const char *name, *next;
  } cases[] = {
      {"C09", "C10"},
      {"C9", "C10"},
      {"R1a", "R2a"},
      {"net_a", "net_b"},
      {"U099", "U100"},
      {"X", nullptr},
      {"z", nullptr},
      {"net_", nullptr},
      {"", nullptr},
      {"2147483647", nullptr},
      {"abcdefghijklmnopqrstuvwxyzabcd1", nullptr},  // 31 bytes
      {"abcdefghijklmnopqrstuvwxyzabcd01", "abcdefghijklmnopqrstuvwxyzabcd02"},
  };
  for (auto &c : cases) {
    // The preset text shows that a refused name leaves the output buffer unwritten. Refusals
    // include 2147483647, whose successor does not fit an int.
    char out[41] = "untouched";
    int rc = utl_nextname(out, c.name);
    if (c.next) {
      EXPECT_EQ(rc, 0) << c.name;
      EXPECT_STREQ(out, c.next) << c.name;
    } else {
      EXPECT_EQ(rc, -1) << c.name;
      EXPECT_STREQ(out, "untouched") << c.name;
    }
  }
  char inplace[41] = "PIN7";
  // Source and destination may be the same buffer.
  EXPECT_EQ(utl_nextname(inplace, inplace), 0);
  EXPECT_STREQ(inplace, "PIN8");
}

TEST(NumberedNames, SplitAndMakeRoundTrip) {
  char prefix[41], suffix[41], out[41];
  int number, width, letter;
  ASSERT_EQ(utl_splitname("C007x", 40, prefix, &number, &width, suffix, &letter), 0);
  EXPECT_STREQ(prefix, "C");
  EXPECT_EQ(number, 7);
  EXPECT_EQ(width, 3);
  EXPECT_STREQ(suffix, "x");
  EXPECT_EQ(letter, 0);
  // The width of 3 from the split restores the leading zeros: 7 + 1 is written as 008.
  ASSERT_EQ(utl_makename(out, 40, prefix, number + 1, width, suffix, letter), 0);
  EXPECT_STREQ(out, "C008x");

  ASSERT_EQ(utl_splitname("gate_B", 40, prefix, &number, &width, suffix, &letter), 0);
  EXPECT_STREQ(prefix, "gate_");
  // Without digits the last letter is what counts: number then carries its character code and
  // letter is 1, so number + 1 below turns B into C.
  EXPECT_EQ(number, 'B');
  EXPECT_EQ(letter, 1);
  ASSERT_EQ(utl_makename(out, 40, prefix, number + 1, 0, "", letter), 0);
  EXPECT_STREQ(out, "gate_C");

  // Neither a digit nor a final letter is present, so there is nothing to count up.
  EXPECT_EQ(utl_splitname("x_", 40, prefix, &number, &width, suffix, &letter), -1);
  EXPECT_EQ(utl_splitname("2147483647", 40, prefix, &number, &width, suffix, &letter), -1);
  std::string n30 = std::string(29, 'a') + "5";  // 30 bytes = limit - 10, no leading zero
  EXPECT_EQ(utl_splitname(n30.c_str(), 40, prefix, &number, &width, suffix, &letter), -1);
  // 40 prefix bytes plus one letter make 41, one more than the limit.
  EXPECT_EQ(utl_makename(out, 40, std::string(40, 'p').c_str(), 'a', 0, "", 1), -1);
  // The finished name would have only 32 bytes, yet it is refused. This agrees with ten digits
  // being reserved for the number: 26 + 10 + 5 = 41, above 40.
  EXPECT_EQ(utl_makename(out, 40, std::string(26, 'p').c_str(), 1, 0, "sssss", 0), -1);
  EXPECT_EQ(utl_makename(out, 40, "R", 5, 0, "", 0), 0);
  EXPECT_STREQ(out, "R5");
}

TEST(CommaLists, InsertKeepsOrderAndLimit) {
  char list[201] = "a,c";
  utl_listinsert(list, "b", 200);
  EXPECT_STREQ(list, "a,b,c");
  // An entry already in the list is not added a second time.
  utl_listinsert(list, "a", 200);
  EXPECT_STREQ(list, "a,b,c");
  utl_listinsert(list, "d", 200);
  EXPECT_STREQ(list, "a,b,c,d");
  // Order is by byte value, so "A" (65) goes before "a" (97).
  utl_listinsert(list, "A", 200);
  EXPECT_STREQ(list, "A,a,b,c,d");
  char empty[201] = "";
  utl_listinsert(empty, "x", 200);
  EXPECT_STREQ(empty, "x");
  char small[8] = "b,c";
  utl_listinsert(small, "aaaa", 7);  // cut at the size
  // The full result "aaaa,b,c" has 8 bytes; the limit of 7 drops the last one and leaves a
  // trailing comma.
  EXPECT_STREQ(small, "aaaa,b,");
  char cut[201] = "a,c";
  utl_listinsert(cut, std::string(100000, 'b').c_str(), 200);  // a name longer than the list
  // 2 bytes for "a," and 198 of the new name fill the 200, which pushes the old entry "c" out.
  EXPECT_EQ(std::string(cut), "a," + std::string(198, 'b'));
}

TEST(CommaLists, FindFirstOtherAbsent) {
  // The result tells the position apart: 2 for the first entry, 1 for a later one, 0 for absent.
  EXPECT_EQ(utl_listfind("a,b,c", "a"), 2);
  EXPECT_EQ(utl_listfind("a,b,c", "c"), 1);
  EXPECT_EQ(utl_listfind("a,b,c", "bb"), 0);
  EXPECT_EQ(utl_listfind("a,b,c", "b"), 1);
  EXPECT_EQ(utl_listfind("", "a"), 0);
  EXPECT_EQ(utl_listfind("b,c", "a"), 0);                // stops at the first greater entry
  std::string longlist = std::string(199, 'a') + ",zz";  // "zz" ends at byte 202
  EXPECT_EQ(utl_listfind(longlist.c_str(), "zz"), 0);    // only 201 bytes are scanned
  // The 199 letters and the comma take 200 bytes, so the scan sees one byte of "zz" and takes it
  // for the entry "z".
  EXPECT_EQ(utl_listfind(longlist.c_str(), "z"), 1);
}

TEST(HeapText, AppendTextsAndLines) {
  char *t = nullptr;
  EXPECT_EQ(utl_stradd(&t, ""), 0);
  EXPECT_EQ(t, nullptr);  // an empty text adds nothing
  EXPECT_EQ(utl_stradd(&t, "ab"), 0);
  EXPECT_EQ(utl_stradd(&t, "cd"), 0);
  EXPECT_EQ(utl_lineadd(&t, "ef"), 0);
  // Unlike utl_stradd, an empty line still adds its newline, hence the two at the end.
  EXPECT_EQ(utl_lineadd(&t, ""), 0);
  EXPECT_STREQ(t, "abcdef\n\n");
  utl_free(t);
}

}  // namespace
