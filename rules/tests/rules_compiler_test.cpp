// Rule compiler: every diagnostic with its exact line, the code it emits, constant folding, the
// elements it writes and the listing file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules_testutil.h"

using namespace rultest;

namespace {

// Closes a run stopped by errors in the source; failures to write the listing or the library have
// closing lines of their own, shown further down.
const std::string kStop = "Rule System Compiler-Lauf abgebrochen!\n";
const std::string kDone = "Rule System Compiler-Lauf erfolgreich beendet.\n";

std::string wrap(const std::string &body) { return "rule r {\nsubject s {\n" + body + "\n}\n}\n"; }

// Adds the closing exclamation mark, so the messages in the tables are given without it. Only the
// prefix goes through the buffer: it has 22 characters for a number of up to four digits, and the
// message is appended as a string of any length.
std::string line(int n, const std::string &msg) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Zeile %4d : FEHLER : ", n);
  return buf + msg + "!\n";
}

struct DiagCase {
  const char *name;
  std::string source;
  // A list, because one mistake can print several lines: an "or" whose sides bind different
  // variables names each of them.
  std::vector<std::string> lines;
};

class RulesCompiler : public ::testing::Test {
 protected:
  TempDir dir;
  std::string lib = dir.file("vrules.vdb");
};

// Covers limits, declarations, constants, query variables and types. A variable may be used only
// after a query has bound it with "?"; "and" must not bind the same one twice, while both sides of
// "or" have to bind the same ones.
TEST_F(RulesCompiler, EveryDiagnosticPrintsItsLine) {
  // Seven hundred parentheses around a single value exceed the nesting limit.
  std::string deep = "f := " + std::string(700, '(') + "1" + std::string(700, ')') + ";";
  std::string pending = "f := ";
  // Here only 60 levels are open, but each one leaves a 1 waiting for its addition, so the space
  // for values runs out before the nesting limit is reached.
  for (int i = 0; i < 60; i++) pending += "1 + (";
  pending += "1" + std::string(60, ')') + ";";
  const std::vector<DiagCase> cases = {
      {"capitalised keyword",
       "Rule r { }",
       {line(1, "Syntaxfehler bei 'Rule' (unerwartetes Symbol)")}},
      {"empty source", "", {line(1, "Syntaxfehler bei '' (unerwartetes Symbol)")}},
      {"token too long",
       wrap("f := \"" + std::string(201, 'a') + "\";"),
       {line(3, "Eingabedatei Dateielement zu lang")}},
      {"open string", wrap("f := \"abc"), {line(6, "Allgemeiner Analyser-Fehler")}},
      {"open comment", "/* rule", {line(1, "Allgemeiner Analyser-Fehler")}},
      {"nesting too deep", wrap(deep), {line(3, "Eingabedatei Ausdruck zu komplex")}},
      {"value stack full", wrap(pending), {line(3, "Zu wenig Speicherplatz")}},
      {"name too long",
       wrap("int " + std::string(41, 'x') + ";"),
       {line(3, "Identifier ist zu lang")}},
      {"number too long",
       wrap("f := " + std::string(41, '1') + ";"),
       {line(3, "Numerische Angabe ist zu lang")}},
      {"two decimal points", wrap("f := 1.2.3;"), {line(3, "Ungueltige Numerische Angabe")}},
      {"declared twice", wrap("int x;\nint x;"), {line(4, "Variable 'x' mehrfach definiert")}},
      {"undefined", wrap("f := y;"), {line(3, "Variable 'y' nicht definiert")}},
      {"not bound",
       wrap("int x;\nf := x;"),
       {line(4, "Variable 'x' ist nicht in Abfrage verwendet")}},
      {"variable in const",
       wrap("int x;\nconst c = x;"),
       {line(4, "Identifier 'x' muss eine Konstante sein")}},
      {"code in const",
       wrap("const c = iattr(\"a\");"),
       {line(3, "Ausdruck darf nur Konstanten beinhalten")}},
      {"bind a constant",
       wrap("const c = 1;\nfor (p(?c)) f := 1;"),
       {line(4, "Zuweisung an Konstante 'c' nicht erlaubt")}},
      {"bound twice with and",
       wrap("int x;\nfor (p(?x) and q(?x)) f := x;"),
       {line(4, "Variable 'x' mehrfach in Abfrage verwendet")}},
      {"or binds other variables",
       wrap("int x, y;\nfor (p(?x) or q(?y)) f := 1;"),
       {line(4, "Variable 'x' inkonsistent in Abfrage verwendet"),
        line(4, "Variable 'y' inkonsistent in Abfrage verwendet")}},
      {"wrong type", wrap("f := -\"a\";"), {line(3, "Ungueltiger Typ fuer diese Operation")}},
      {"division by zero", wrap("const c = 7 / 0;"), {line(3, "Division durch Null")}},
      {"remainder by zero", wrap("f := 7.5 % 0.0;"), {line(3, "Division durch Null")}},
  };
  for (const DiagCase &c : cases) {
    SCOPED_TRACE(c.name);
    int rc = 0;
    // All rows share one library path; a single check after the loop therefore shows that none of
    // them wrote it.
    std::string out = compileFile(dir, c.source, lib, &rc);
    std::string want;
    for (const std::string &l : c.lines) want += l;
    EXPECT_EQ(out, want + kStop);
    EXPECT_EQ(rc, -1);
  }
  // nothing was written by any failed run
  EXPECT_FALSE(fs::exists(lib));
}

TEST_F(RulesCompiler, MissingSourceNamesTheExpandedFile) {
  captured().clear();
  std::string src = dir.file("none.rul");
  EXPECT_EQ(rul_compile(lib.c_str(), src.c_str(), nullptr, nullptr, capture), -1);
  EXPECT_EQ(captured(), line(1, "Eingabedatei '" + src + "' kann nicht geoeffnet werden") + kStop);
}

// A directory can be opened but not read, which leads to a different message from that of a
// missing file.
TEST_F(RulesCompiler, UnreadableSourceStopsTheRun) {
  captured().clear();
  EXPECT_EQ(rul_compile(lib.c_str(), dir.path().c_str(), nullptr, nullptr, capture), -1);
  EXPECT_EQ(captured(), line(1, "Eingabedatei kann nicht gelesen werden") + kStop);
}

// An undefined variable does not end the run: the compiler continues with the next statement and
// stops only after reporting both.
TEST_F(RulesCompiler, AllSemanticErrorsOfOneRunAreReported) {
  std::string out = compileFile(dir, wrap("f := a;\ng := b;"), lib);
  EXPECT_EQ(out, line(3, "Variable 'a' nicht definiert") + line(4, "Variable 'b' nicht definiert") +
                     kStop);
}

// As in the logical library compiler, a source passed as text prints the banner, while the runs
// through compileFile in the other tests show only the closing line.
TEST_F(RulesCompiler, SourceTextRunPrintsTheBanner) {
  captured().clear();
  EXPECT_EQ(rul_compile(lib.c_str(), "", "rule r { subject s { f; } }", nullptr, capture), 0);
  EXPECT_EQ(captured(),
            "=================================\nWENDMAR RULE SYSTEM COMPILER V7.8\n"
            "=================================\n\n"
            "Copyright (C) 2013 Wendmar. Alle Rechte vorbehalten.\n\n" +
                kDone);
}

struct CodeCase {
  const char *name;
  std::string body;
  std::string tokens;  // the class 1400 element
};

// The code is in postfix order, operands before their operator. In "1 - a * 2" the product is
// computed first, then the constant 1 is loaded, and 19 exchanges the two before the subtraction
// 48. In the same way a < b becomes 19 followed by 42, the operator of a > b. Mixed types get a
// conversion: n is followed by 52 1 before it is added to 1.5.
TEST_F(RulesCompiler, EmitsCodeOfTheElementFormat) {
  // Further rules the rows fix: "and" (33) binds tighter than "or" (32), so 32 comes last; min
  // with three values is done in pairs, each integer converted first; p(1 + 1) passes the folded 2
  // with 29, where a bound variable has 28. A subject that only declares variables leaves no code
  // at all, just 15 0.
  const std::vector<CodeCase> cases = {
      {"definition with tuple", "int x;\nf := 1, (2, 3);",
       "15 1 's' 2 'x' 0 0 3 'f' 4 20 1 4 20 2 17 20 3 5 0"},
      {"plain fact", "f;", "15 1 's' 3 'f' 4 9 5 0"},
      {"double plus int variable", "int n;\nfor (p(?n)) f := 1.5 + n;",
       "15 1 's' 2 'n' 0 0 6 27 'p' 28 0 18 7 3 'f' 4 21 1.5 23 0 52 1 47 5 8 0"},
      {"less than", "int a, b;\nfor (p(?a) and q(?b)) f := a < b;",
       "15 1 's' 2 'a' 0 0 2 'b' 1 0 6 27 'p' 28 0 18 27 'q' 28 1 18 33 7 3 'f' 4 23 0 23 1 "
       "19 42 5 8 0"},
      {"greater than", "int a, b;\nfor (p(?a) and q(?b)) f := a > b;",
       "15 1 's' 2 'a' 0 0 2 'b' 1 0 6 27 'p' 28 0 18 27 'q' 28 1 18 33 7 3 'f' 4 23 0 23 1 "
       "42 5 8 0"},
      {"constant left of code", "int a;\nfor (p(?a)) f := 1 - a * 2;",
       "15 1 's' 2 'a' 0 0 6 27 'p' 28 0 18 7 3 'f' 4 23 0 20 2 49 20 1 19 48 5 8 0"},
      {"conditions",
       "int a;\nfor (not(p(?a)) or cut and mmp and min(1) and max(2) and true(3))"
       " f;",
       "15 1 's' 2 'a' 0 0 6 27 'p' 28 0 18 34 37 58 33 35 20 1 18 33 36 20 2 18 33 38 20 3 18 "
       "33 32 7 3 'f' 4 9 5 8 0"},
      {"matching argument and attribute", "f := sattr(\"n\");\nfor (p(1 + 1)) g := (double) 2;",
       "15 1 's' 3 'f' 4 22 'n' 57 2 5 6 27 'p' 20 2 29 18 7 3 'g' 4 21 2 5 8 0"},
      {"min list and casts", "double d;\nfor (p(?d)) f := min(d, 1, 2), (string) d;",
       "15 1 's' 2 'd' 0 1 6 27 'p' 28 0 18 7 3 'f' 4 23 0 20 1 52 1 54 20 2 52 1 54 4 23 0 "
       "52 2 5 8 0"},
      {"no code", "int x;", "15 0"},
  };
  for (const CodeCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Removed for each row, so that the element read back can only come from this compile.
    fs::remove(lib);
    EXPECT_EQ(compileFile(dir, wrap(c.body), lib), kDone);
    EXPECT_EQ(readTokens(lib, DDB_CLASS_RULE, "r"), c.tokens);
  }
}

struct FoldCase {
  const char *expr;
  std::string value;  // the tokens of the folded constant
};

// Conversion to int rounds halves upwards: 2.5 gives 3 and -2.5 gives -2. Equality has a
// tolerance, as 1.004 equals 1.0 but 1.02 does not, yet 1.0 still counts as less than 1.005. The
// logical operators work on fractions: ~0.25 is 1 - 0.25, 0.5 | 0.5 is 0.5 + 0.5 - 0.25, and 0.5 &
// 0.5 is the product. The remainder takes the sign of the dividend.
TEST_F(RulesCompiler, FoldsConstantsAsTheRunTimeComputes) {
  const std::vector<FoldCase> cases = {
      {"2 * 3", "20 6"},
      {"\"a\" + 1", "22 'a1'"},
      {"1 + \"a\"", "22 '1a'"},
      {"\"x\" + 0.5", "22 'x0.500000'"},
      {"(int) 2.5", "20 3"},
      {"(int) -2.5", "20 -2"},
      {"(int) \"12abc\"", "20 12"},
      {"1.004 == 1.0", "20 1"},
      {"1.02 == 1.0", "20 0"},
      {"1.0 < 1.005", "20 1"},
      {"~0.25", "21 0.75"},
      {"!0.25", "21 0.75"},
      {"0.5 | 0.5", "21 0.75"},
      {"0.5 & 0.5", "21 0.25"},
      {"-7 % 3", "20 -1"},
      {"7.5 % 2.0", "21 1.5"},
      {"\"b\" > \"a\"", "20 1"},
      {"max(1, 2.5, 2)", "21 2.5"},
      {"abs(-3)", "20 3"},
  };
  for (const FoldCase &c : cases) {
    SCOPED_TRACE(c.expr);
    fs::remove(lib);
    // The constant itself leaves no record; using it in f makes its folded value and its type
    // visible, 20 for int, 21 for double and 22 for string.
    EXPECT_EQ(compileFile(dir, wrap(std::string("const c = ") + c.expr + ";\nf := c;"), lib),
              kDone);
    EXPECT_EQ(readTokens(lib, DDB_CLASS_RULE, "r"), "15 1 's' 3 'f' 4 " + c.value + " 5 0");
  }
}

// The stored source of a rule runs from the end of the previous rule to its own closing brace. The
// leading comment therefore belongs to a, the blank lines belong to b, and the last line end
// belongs to neither. The length is stored in front of the text.
TEST_F(RulesCompiler, WritesCommentAndSourceElements) {
  std::string source =
      "/* first */\nrule a, \"Abstaende\" { subject s { f; } }\n\nrule b { subject s { g; } }\n";
  EXPECT_EQ(compileFile(dir, source, lib), kDone);
  EXPECT_EQ(readTokens(lib, DDB_CLASS_RULECOMMENT, "a"), "1 'Abstaende' 0");
  EXPECT_EQ(readTokens(lib, DDB_CLASS_RULECOMMENT, "b"), "missing");
  std::string texta = "/* first */\nrule a, \"Abstaende\" { subject s { f; } }";
  std::string textb = "\n\nrule b { subject s { g; } }";
  EXPECT_EQ(readTokens(lib, DDB_CLASS_RULESOURCE, "a"),
            "1 " + std::to_string(texta.size()) + " '" + texta + "' 0");
  EXPECT_EQ(readTokens(lib, DDB_CLASS_RULESOURCE, "b"),
            "1 " + std::to_string(textb.size()) + " '" + textb + "' 0");
  // recompiled without its comment, a rule loses the stale comment element
  EXPECT_EQ(compileFile(dir, "rule a { subject s { f; } }", lib), kDone);
  EXPECT_EQ(readTokens(lib, DDB_CLASS_RULECOMMENT, "a"), "missing");
}

// Rule names are compared without regard to case, so R continues r. The code of both is kept, but
// comment and source come from the last definition; as that one has no comment, "one" disappears.
TEST_F(RulesCompiler, RepeatedRuleMergesItsCode) {
  std::string source = "rule r, \"one\" { subject s { f; } }\nrule R { subject t { g; } }\n";
  EXPECT_EQ(compileFile(dir, source, lib), kDone);
  EXPECT_EQ(readTokens(lib, DDB_CLASS_RULE, "r"), "15 1 's' 3 'f' 4 9 5 1 't' 3 'g' 4 9 5 0");
  EXPECT_EQ(readTokens(lib, DDB_CLASS_RULECOMMENT, "r"), "missing");
  std::string last = "\nrule R { subject t { g; } }";
  EXPECT_EQ(readTokens(lib, DDB_CLASS_RULESOURCE, "r"),
            "1 " + std::to_string(last.size()) + " '" + last + "' 0");
}

// Blanks at either end are removed from quoted names and letters are lowered, also in the unquoted
// PCB. The string of 200 characters is the longest accepted; 201 is the "token too long" row
// above.
TEST_F(RulesCompiler, QuotedNamesAreTrimmedAndLowered) {
  EXPECT_EQ(
      compileFile(
          dir, "rule ' Clr ' { subject PCB { 'My Pred ' := \"" + std::string(200, 'z') + "\"; } }",
          lib),
      kDone);
  EXPECT_EQ(readTokens(lib, DDB_CLASS_RULE, "clr"),
            "15 1 'pcb' 3 'my pred' 4 22 '" + std::string(200, 'z') + "' 5 0");
}

TEST_F(RulesCompiler, DoubleConstantsAreStoredInSinglePrecision) {
  EXPECT_EQ(compileFile(dir, wrap("f := 0.1;"), lib), kDone);
  char want[64];
  // The value has to pass through float to match: 0.1 is stored as the nearest single precision
  // number and reads back as 0.100000001.
  std::snprintf(want, sizeof want, "%.9g", static_cast<double>(0.1f));
  EXPECT_EQ(readTokens(lib, DDB_CLASS_RULE, "r"),
            std::string("15 1 's' 3 'f' 4 21 ") + want + " 5 0");
}

TEST_F(RulesCompiler, ListingFileHasTheFixedLayout) {
  std::string lst = dir.file("src.lst");
  EXPECT_EQ(compileFile(dir, wrap("int x;\nfor (p(?x)) f := x, \"t\";"), lib, nullptr, lst), kDone);
  EXPECT_EQ(readFile(lst),
            "WENDMAR RULE SYSTEM COMPILER V7.8\n\n"
            "*** Rule : r :\n\nSubject : s :\n\n  Variables :\n\n\tx :\tint\t(0)\n"
            "\n  Compiled Code :\n"
            "\n\t    4 /    0 : \tprfor      "
            "\n\t    4 /    1 : \tpquery     'p' "
            "\n\t    4 /    3 : \tpqset      x (0) "
            "\n\t    4 /    5 : \tfncend     "
            "\n\t    4 /    6 : \tprblk      "
            "\n\t    4 /    7 : \tprdef      'f' "
            "\n\t    4 /    9 : \tprdat      "
            "\n\t    4 /    a : \tvarref     x (0) "
            "\n\t    4 /    c : \tprdat      "
            "\n\t    4 /    d : \tstrval     't' "
            "\n\t    4 /    f : \tprend      "
            "\n\t    5 /   10 : \tprbend     "
            "\n\n*** Rule End\n\nLISTING END.\n");
}

TEST_F(RulesCompiler, OutputFailuresStopTheRun) {
  // a listing that cannot be written: the library is not written either
  std::string out = compileFile(dir, wrap("f;"), lib, nullptr, dir.file("no/such/dir/x.lst"));
  EXPECT_EQ(out,
            line(0, "ASCII-Datei Schreibfehler") + "Fehler beim Schreiben auf Ausgabedatei!\n");
  EXPECT_FALSE(fs::exists(lib));
  // a library file that is no design database
  writeFile(lib, std::string(600, 'x'));
  out = compileFile(dir, wrap("f;"), lib);
  EXPECT_EQ(out, line(0, "Datei ist keine Datenbank/DDB-Datei") +
                     "Fehler beim Schreiben auf Datenbank/DDB-Datei!\n");
}

// The arguments are the length read so far, the opening quote, the text and the next character; a
// result other than 0 means that this character closes the constant. One backslash before the
// quote escapes it. Two backslashes are an escaped backslash, so the quote after them does close
// the constant.
TEST(RulesQuoteEnds, EscapedQuotesDoNotEndAConstant) {
  EXPECT_EQ(rul_quoteends(0, '"', "", '"'), 1);
  EXPECT_EQ(rul_quoteends(2, '"', "ab", 'x'), 0);
  EXPECT_NE(rul_quoteends(2, '"', "ab", '"'), 0);
  EXPECT_EQ(rul_quoteends(2, '"', "a\\", '"'), 0);
  EXPECT_NE(rul_quoteends(3, '"', "a\\\\", '"'), 0);
}

}  // namespace
