// Description scanner of the console tools: token kinds and texts, limits, comments, the
// line-end switch, and the lexical configuration of each tool (keyword, operator and comment
// tables of tabulo, cfgbake, linkport, wiremorph, qmorph and glyphin).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ctl_desc.h"
#include "ctl_frame.h"
#include "opk_input.h"
#include "tst_ctlrun.h"

namespace {

typedef std::vector<std::pair<int, std::string>> Tokens;

class ScanTest : public ::testing::Test {
 protected:
  // Scans text to its end (token 0) or first error (-1) under cfg.
  Tokens scan(const std::string &text, const CtlScanConfig &cfg, int dirmode = 0) {
    std::string file = dir_.file("input.txt");
    ctltest::writeFile(file, text);
    opk_srcreset();
    opk_setdirmode(dirmode);
    ctl_setscanner(&cfg);
    Tokens out;
    if (opk_srcopen(file.c_str()) < 0) return out;
    for (;;) {
      int t = ctl_scan();
      out.emplace_back(t, ctl_scanstate.tok);
      if (t == CTL_TK_EOF || t == CTL_TK_ERROR) break;
    }
    opk_srcreset();
    opk_setdirmode(0);
    return out;
  }
  ctltest::TempDir dir_;
};

const char *const kKeywords[] = {"END", "SETUP", nullptr};
const char *const kOps2[] = {"==", "<>", nullptr};
// Keywords 8, 9; "==" 10, "<>" 11; "." 12 ";" 13 "(" 14 "," 15 ")" 16 "-" 17.
const CtlScanConfig kCfg = {kKeywords, kOps2, ".;(,)-", "/*", "*/"};

TEST_F(ScanTest, TokenKindsAndTexts) {
  Tokens t = scan("SETUP end _x1 12e-3 12a-3 'c' \"s t\" == <> < ; @ /* x */ END\n", kCfg);
  Tokens want = {{9, "SETUP"}, {2, "end"}, {2, "_x1"}, {3, "12E-3"}, {3, "12A"}, {17, "-"},
                 {3, "3"},     {4, "c"},   {5, "s t"}, {10, "=="},   {11, "<>"}, {1, "<"},
                 {13, ";"},    {1, "@"},   {8, "END"}, {0, ""}};
  EXPECT_EQ(t, want);
}

TEST_F(ScanTest, NumbersTakeOneExponentSignAfterDigitsOnly) {
  Tokens t = scan("1.5e+3 7E-2-4 0x1F 2ab+1", kCfg);
  Tokens want = {{3, "1.5E+3"}, {3, "7E-2"}, {17, "-"}, {3, "4"}, {3, "0X1F"},
                 {3, "2AB"},    {1, "+"},    {3, "1"},  {0, ""}};
  EXPECT_EQ(t, want);
}

TEST_F(ScanTest, QuotedConstantsKeepBackslashesAndDropControlCharacters) {
  struct {
    const char *name, *text;
    Tokens want;
  } cases[] = {
      {"EscapedQuoteDoesNotEnd", "\"a\\\"b\" x", {{5, "a\\\"b"}, {2, "x"}, {0, ""}}},
      {"EscapedBackslashDoesNotEscape", "\"a\\\\\" x", {{5, "a\\\\"}, {2, "x"}, {0, ""}}},
      {"ControlCharactersDropped", "\"a\tb\nc\"", {{5, "abc"}, {0, ""}}},
      {"SingleQuotesHoldDoubleQuotes", "'a\"b'", {{4, "a\"b"}, {0, ""}}},
      {"EmptyString", "\"\"", {{5, ""}, {0, ""}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(scan(c.text, kCfg), c.want);
  }
}

TEST_F(ScanTest, ErrorsSetTheStatus) {
  struct {
    const char *name;
    std::string text;
    size_t tokens;  // tokens before the error
    int status;
  } cases[] = {
      {"TokenOf81Bytes", "a " + std::string(81, 'x'), 1, OPK_ST_TOKLEN},
      {"StringOf81Bytes", "\"" + std::string(81, 'x') + "\"", 0, OPK_ST_TOKLEN},
      {"NumberOf81Digits", std::string(81, '1'), 0, OPK_ST_TOKLEN},
      {"CommentNotClosed", "a /* b", 1, OPK_ST_EOF},
      {"StringNotClosed", "a \"b", 1, OPK_ST_EOF},
      {"CharacterConstantNotClosed", "'b\\'", 0, OPK_ST_EOF},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Tokens t = scan(c.text, kCfg);
    ASSERT_EQ(t.size(), c.tokens + 1);
    EXPECT_EQ(t.back(), (std::pair<int, std::string>{-1, ""}));
    EXPECT_EQ(opk_in.status, c.status);
  }
  Tokens ok = scan(std::string(80, 'x'), kCfg);
  EXPECT_EQ(ok, (Tokens{{2, std::string(80, 'x')}, {0, ""}}));
}

TEST_F(ScanTest, LineEndSwitchAndEmptyInput) {
  EXPECT_EQ(scan("a\n\nb", kCfg, 1), (Tokens{{2, "a"}, {6, "\\n"}, {6, "\\n"}, {2, "b"}, {0, ""}}));
  EXPECT_EQ(scan("a\n\nb", kCfg, 0), (Tokens{{2, "a"}, {2, "b"}, {0, ""}}));
  EXPECT_EQ(scan("", kCfg), (Tokens{{0, ""}}));
  EXPECT_EQ(scan(" /* only a comment */ \n", kCfg), (Tokens{{0, ""}}));
}

TEST_F(ScanTest, CommentEndsAtItsOwnDelimiter) {
  // "/*/" does not close the comment it opens; a "/" alone is no comment.
  EXPECT_EQ(scan("/*/ x */ y / z", kCfg), (Tokens{{2, "y"}, {1, "/"}, {2, "z"}, {0, ""}}));
}

// The lexical configurations of the tools: keyword count, operator tables and comments.
struct ToolLex {
  const char *tool;
  int keywords;
  std::vector<const char *> ops2;
  const char *ops1;
  const char *comstart, *comend;
};

const ToolLex kTools[] = {
    {"tabulo", 39, {"==", ">=", "=>", "<=", "=<", "<>", "!="}, "=;(),{}:%$?<>-", "/*", "*/"},
    {"cfgbake", 58, {}, ".;(,)", "/*", "*/"},
    {"linkport", 12, {}, ".;:(-)/=#,$", "/*", "*/"},
    {"wiremorph", 4, {}, ".;:/=", "/*", "*/"},
    {"qmorph", 11, {}, ";.=:,#*-<>~", "{", "}"},
    {"glyphin", 4, {}, ".;(,)", "/*", "*/"},
};

TEST_F(ScanTest, EachToolsTokenCodes) {
  for (const ToolLex &tl : kTools) {
    SCOPED_TRACE(tl.tool);
    std::vector<std::string> names;
    for (int k = 0; k < tl.keywords; k++) names.push_back("KW" + std::to_string(k));
    std::vector<const char *> kw;
    for (const std::string &n : names) kw.push_back(n.c_str());
    kw.push_back(nullptr);
    std::vector<const char *> ops2 = tl.ops2;
    ops2.push_back(nullptr);
    CtlScanConfig cfg = {kw.data(), ops2.data(), tl.ops1, tl.comstart, tl.comend};

    int k = tl.keywords, d = static_cast<int>(tl.ops2.size());
    std::string text = "KW0 " + names.back() + " kw0 ";
    Tokens want = {{8, "KW0"}, {8 + k - 1, names.back()}, {2, "kw0"}};
    for (int i = 0; i < d; i++) {
      text += std::string(tl.ops2[i]) + " ";
      want.emplace_back(8 + k + i, tl.ops2[i]);
    }
    for (int i = 0; tl.ops1[i] != 0; i++) {
      text += std::string(1, tl.ops1[i]) + " ";
      want.emplace_back(8 + k + d + i, std::string(1, tl.ops1[i]));
    }
    text += std::string(tl.comstart) + " KW0 \"x " + tl.comend + " 7";
    want.emplace_back(3, "7");
    want.emplace_back(0, "");
    EXPECT_EQ(scan(text, cfg), want);
  }
}

// --- parse driver ----------------------------------------------------------------------------

// Stand-ins for a tool's generated parser: they drive ctl_lex as a parser does.
std::vector<std::string> g_seen;  // "code:prev:tok:line" after every token
int g_result;                     // what the stand-in returns at the end of the input

int readall() {
  for (;;) {
    int t = ctl_lex();
    g_seen.push_back(std::to_string(t) + ":" + ctl_scanstate.prevtok + ":" + ctl_scanstate.tok +
                     ":" + std::to_string(ctl_state.line));
    if (t == CTL_TK_FAILED) {
      ctl_syntaxerror();
      return 1;
    }
    if (t == CTL_TK_EOF) return g_result;
  }
}

int stopsatfirst() {
  ctl_lex();
  ctl_stop();
  ctl_syntaxerror();
  return 1;
}

class DriverTest : public ScanTest {
 protected:
  int parse(const std::string &text, int (*fn)(), int endtoken = -1) {
    ctltest::writeFile(dir_.file("d.txt"), text);
    g_seen.clear();
    CtlLanguage lang = {&kCfg, fn, endtoken};
    return ctl_parse(dir_.file("d.txt").c_str(), &lang);
  }
};

TEST_F(DriverTest, TokensReachTheParserWithTheirPreviousTextAndLine) {
  g_result = 0;
  EXPECT_EQ(parse("a\n\nb", readall), 0);
  EXPECT_EQ(ctl_status(), 0);
  // While the parser looks at "b", the form ending in "a" is completed on line 1.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"2::a:0", "2:a:b:1", "0:b::3"}));
  EXPECT_EQ(opk_in.depth, 0);
}

TEST_F(DriverTest, EndTokenEndsTheInput) {
  g_result = 0;
  // Nothing after the "." is read: the unclosed comment does no harm.
  EXPECT_EQ(parse("a . /* b", readall, 12), 0);
  EXPECT_EQ(g_seen.back(), "0:.::1");
}

// Stand-in for a grammar whose last token also occurs inside the text: the action of END,
// reduced with the token after it as lookahead, marks that token as the last one.
int endsafterend() {
  for (;;) {
    int t = ctl_lex();
    g_seen.push_back(ctl_scanstate.tok);
    if (t == CTL_TK_FAILED) {
      ctl_syntaxerror();
      return 1;
    }
    if (t == CTL_TK_EOF) return 0;
    if (std::string(ctl_scanstate.prevtok) == "END") ctl_endafter();
  }
}

TEST_F(DriverTest, EndAfterMarksTheLookaheadAsTheLastToken) {
  struct Case {
    const char *text;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      // The "." before END is read on; the unclosed comment after the last one does no harm.
      {"a . b END . /* b", {"a", ".", "b", "END", ".", ""}},
      {"END ; \"unclosed", {"END", ";", ""}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse(c.text, endsafterend), 0);
    EXPECT_EQ(ctl_status(), 0);
    EXPECT_EQ(g_seen, c.seen);
  }
}

TEST_F(DriverTest, FailuresLeaveTheirStatus) {
  g_result = 0;
  EXPECT_EQ(parse("a /* b\n", readall), -1);
  EXPECT_EQ(ctl_status(), OPK_ST_EOF);
  EXPECT_EQ(ctl_state.line, 2);
  g_result = 2;
  EXPECT_EQ(parse("a", readall), -1);
  EXPECT_EQ(ctl_status(), OPK_ST_STKFULL);
  EXPECT_EQ(parse("a", stopsatfirst), -1);
  EXPECT_EQ(ctl_status(), CTL_ST_STOP);
  CtlLanguage lang = {&kCfg, readall, -1};
  EXPECT_EQ(ctl_parse(dir_.file("missing.txt").c_str(), &lang), -1);
  EXPECT_EQ(ctl_status(), OPK_ST_OPEN);
  EXPECT_EQ(ctl_state.line, 0);
  EXPECT_EQ(opk_in.depth, 0);
}

}  // namespace
