// Scanner of User Language sources: tokens and their texts, comments, quoted constants and their
// limits, number and character constant conversion.
#include "opk_testutil.h"

using namespace opktest;

namespace {

// One scanned token. Codes run in blocks: 8 to 67 are keywords, 68 to 85 two-character operators,
// 86 to 110 single characters; 2 is an identifier, 0 the end of the file and -1 a failure.
struct Tok {
  int code;
  std::string text;
};

class Scan : public InDir {
 protected:
  // All tokens of a text up to the end of the file (or the first failure, code -1).
  std::vector<Tok> scan(const std::string &text, int dirmode = 0) {
    // The text goes through a real file because the scanner reads from its source stack, which is
    // reset before and after so that no scan sees input left by an earlier one.
    dir_.write("s.opk", text);
    opk_srcreset();
    EXPECT_EQ(opk_srcopen("s.opk"), 0);
    opk_setdirmode(dirmode);
    std::vector<Tok> v;
    for (;;) {
      int t = opk_scan();
      // Stored before the end check, so the result always holds at least one token and its last
      // entry is the 0 or the negative code; callers may index [0] even for a failing text.
      v.push_back({t, opk_g.tok});
      if (t <= 0) break;
    }
    opk_setdirmode(0);
    opk_srcreset();
    return v;
  }
};

TEST_F(Scan, KeywordsIdentifiersAndOperators) {
  // Operators are at most two characters long: "<<=" splits into "<<" and "=", and "->" into "-"
  // and ">". Keywords depend on case, so "Int" is an identifier.
  std::vector<Tok> v = scan("int Int EOF _x9 a<<=b|=c - -> ... @");
  std::vector<Tok> want = {{40, "int"}, {2, "Int"}, {59, "EOF"}, {2, "_x9"}, {2, "a"},   {82, "<<"},
                           {93, "="},   {2, "b"},   {68, "|="},  {2, "c"},   {104, "-"}, {104, "-"},
                           {102, ">"},  {110, "."}, {110, "."},  {110, "."}, {1, "@"},   {0, ""}};
  ASSERT_EQ(v.size(), want.size());
  for (size_t k = 0; k < v.size(); k++) {
    EXPECT_EQ(v[k].code, want[k].code) << k;
    EXPECT_EQ(v[k].text, want[k].text) << k;
  }
}

TEST_F(Scan, EveryKeywordAndOperatorHasItsCode) {
  for (int k = 8; k < 68; k++) {
    std::vector<Tok> v = scan(opk_keyword(k - 8));
    EXPECT_EQ(v[0].code, k) << opk_keyword(k - 8);
  }
  // Array order is code order: "--" at index 17 gets 85, and the single characters continue at 86.
  const char *ops2[] = {"|=", "^=", "&=", "+=", "-=", "*=", "/=", "%=", "||",
                        "&&", "==", "!=", "<=", ">=", "<<", ">>", "++", "--"};
  for (int k = 0; k < 18; k++) EXPECT_EQ(scan(ops2[k])[0].code, 68 + k) << ops2[k];
  const char ops1[] = ";#{},()=[]:?|^&<>+-*/%!~.";
  for (int k = 0; k < 25; k++) EXPECT_EQ(scan(std::string(1, ops1[k]))[0].code, 86 + k);
}

TEST_F(Scan, CommentsAndLineEnds) {
  // With dirmode 1 a line end is token 6; the one that closes the "//" comment still counts.
  std::vector<Tok> v = scan("a // x\n/* b\n */ c /*/ d */ e", 1);
  std::vector<int> codes;
  for (const Tok &t : v) codes.push_back(t.code);
  // The line end inside the block comment is no token; "/*/" does not end the comment.
  EXPECT_EQ(codes, (std::vector<int>{2, 6, 2, 2, 0}));
  EXPECT_EQ(v[1].text, "\\n");
  EXPECT_EQ(v[2].text, "c");
  EXPECT_EQ(v[3].text, "e");
}

TEST_F(Scan, QuotedConstants) {
  // The scanner strips the quotes but keeps escapes undecoded, and a line end inside a constant is
  // dropped, joining "l1" and "l2".
  std::vector<Tok> v = scan("\"a\\\"b\" \"x\\\\\" 'c' \"\" \"l1\nl2\"");
  ASSERT_GE(v.size(), 6u);
  EXPECT_EQ(v[0].code, 5);
  EXPECT_EQ(v[0].text, "a\\\"b");
  EXPECT_EQ(v[1].text, "x\\\\");
  EXPECT_EQ(v[2].code, 4);
  EXPECT_EQ(v[2].text, "c");
  EXPECT_EQ(v[3].text, "");
  EXPECT_EQ(v[4].text, "l1l2");
  EXPECT_EQ(v[5].code, 0);
}

TEST_F(Scan, TokenLimitAndOpenEnds) {
  // The limit of 80 counts the text without its quotes.
  std::string s80(80, 's');
  EXPECT_EQ(scan("\"" + s80 + "\"")[0].code, 5);
  EXPECT_EQ(scan("\"" + s80 + "s\"")[0].code, -1);
  // Read after scan() has reset the source, so opk_srcreset must leave the status of the failure
  // in place.
  EXPECT_EQ(opk_in.status, OPK_ST_TOKLEN);
  EXPECT_EQ(scan(std::string(81, 'i'))[0].code, -1);
  EXPECT_EQ(scan("a /* open")[1].code, -1);
  EXPECT_EQ(opk_in.status, OPK_ST_EOF);
  EXPECT_EQ(scan("\"open")[0].code, -1);
  EXPECT_EQ(opk_in.status, OPK_ST_EOF);
}

TEST_F(Scan, NumberTokens) {
  // Letters become upper case and a malformed number stays one token, left for opk_number to
  // reject. A sign joins only after an exponent: "1e+5" is whole, "3-" is two tokens.
  std::vector<Tok> v = scan("0x1f 1e+5 1.2.3 1e5e 12ab 3-");
  EXPECT_EQ(v[0].text, "0X1F");
  EXPECT_EQ(v[1].text, "1E+5");
  EXPECT_EQ(v[2].text, "1.2.3");
  EXPECT_EQ(v[3].text, "1E5E");
  EXPECT_EQ(v[4].text, "12AB");
  EXPECT_EQ(v[5].text, "3");
  EXPECT_EQ(v[6].code, 104);
}

struct NumCase {
  const char *text;
  int rc;
  int type;
  int ival;
  double dval;
};

TEST(OpkNumber, EveryForm) {
  // A leading 0 means octal only if the digits allow it: "017" is 1*8+7 = 15, "08" is decimal 8.
  // "0xffffffff" fills all 32 bits and reads as -1. Malformed text returns -2, the 41-digit number
  // -1.
  const NumCase cases[] = {
      {"0x1f", 0, OPK_T_INT, 31, 31},
      {"0X1F", 0, OPK_T_INT, 31, 31},
      {"017", 0, OPK_T_INT, 15, 15},
      {"08", 0, OPK_T_INT, 8, 8},
      {"0", 0, OPK_T_INT, 0, 0},
      {"123", 0, OPK_T_INT, 123, 123},
      {"1e5", 0, OPK_T_DOUBLE, 0, 1e5},
      {"1.5", 0, OPK_T_DOUBLE, 0, 1.5},
      {"1e", 0, OPK_T_DOUBLE, 0, 1},
      {"2.5e-1", 0, OPK_T_DOUBLE, 0, 0.25},
      {"1.", 0, OPK_T_DOUBLE, 0, 1},
      {"0xffffffff", 0, OPK_T_INT, -1, -1},
      {"1.2.3", -2, 0, 0, 0},
      {"0x", -2, 0, 0, 0},
      {"12ab", -2, 0, 0, 0},
      {"1e5e", -2, 0, 0, 0},
      {"1e+-5", -2, 0, 0, 0},
      {"1.5e3.2", -2, 0, 0, 0},
      {"12345678901234567890123456789012345678901", -1, 0, 0, 0},
  };
  for (const NumCase &c : cases) {
    int type = -1, ival = -1;
    double dval = -1;
    EXPECT_EQ(opk_number(c.text, &type, &ival, &dval), c.rc) << c.text;
    if (c.rc != 0) continue;
    EXPECT_EQ(type, c.type) << c.text;
    // For doubles the integer result is not compared; the 0 in those rows is only a filler.
    if (c.type == OPK_T_INT) {
      EXPECT_EQ(ival, c.ival) << c.text;
    }
    EXPECT_DOUBLE_EQ(dval, c.dval) << c.text;
  }
}

TEST(OpkCharConst, EveryForm) {
  // Octal escapes take up to three digits and keep the low byte: "\101" is 64+1 = 65, "\777" is
  // 511 and gives 255, "\400" is 256 and gives 0.
  const struct {
    const char *text;
    int rc;
    int value;
  } cases[] = {
      {"", 0, 0},       {"a", 0, 'a'},    {"\\'", 0, '\''}, {"\\\\", 0, '\\'}, {"\\b", 0, '\b'},
      {"\\f", 0, '\f'}, {"\\n", 0, '\n'}, {"\\r", 0, '\r'}, {"\\t", 0, '\t'},  {"\\0", 0, 0},
      {"\\7", 0, 7},    {"\\12", 0, 10},  {"\\101", 0, 65}, {"\\777", 0, 255}, {"\\400", 0, 0},
      {"ab", -1, 0},    {"\\x", -1, 0},   {"\\8", -1, 0},   {"\\1234", -1, 0}, {"\\\"", -1, 0},
  };
  for (const auto &c : cases) {
    // No row expects -1, so a result that was never written shows up.
    int v = -1;
    EXPECT_EQ(opk_charconst(c.text, &v), c.rc) << c.text;
    if (c.rc == 0) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

}  // namespace
