// Constant operands at run time: programs compiled by build/bin/opk at -O0 and -O1 and run by
// ulrun. What the compiler folds must print what the interpreter computes for the same
// operands, and a constant left operand of "||" and "&&" that does not decide the result
// leaves the right operand's value as it is.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "opk_testutil.h"

namespace {

using namespace opktest;

// Compiles source at the optimisation level and runs it; the program's output (empty with a
// test failure when the compilation or the run fails).
std::string compilerun(const std::string &source, const char *level) {
  TempDir dir;
  dir.write("t.opk", source);
  RunResult c = runopk(dir.path(), {level, "-ulp", "p.vdb", "t.opk", "-cp", "t"});
  EXPECT_EQ(c.code, 0) << level << "\n" << c.out;
  if (c.code != 0) return "";
  RunResult r = ctltest::runProgram(dir.path(), "ulrun", {"p.vdb", "t"});
  EXPECT_EQ(r.code, 0) << level << "\n" << r.out;
  return r.out;
}

TEST(ConstRun, ConstantCasesPrintWhatTheLanguageGives) {
  if (!tst_needprogram("opk") || !tst_needprogram("ulrun")) return;
  const struct {
    const char *what, *statements, *out;
  } cases[] = {
      {"zero left of ||", "z = 0 || y; printf(\"%d\", z);", "5"},
      {"nonzero left of &&", "z = 1 && y; printf(\"%d\", z);", "5"},
      {"both constant", "printf(\"%d\", 0 || 7);", "7"},
      {"double zero left of ||, string right", "printf(\"%s\", 0.0 || s);", "a"},
      {"empty string left of ||", "printf(\"%d\", \"\" || y);", "5"},
      {"chain of undeciding constants", "printf(\"%d %d\", 0 || 0 || y, 1 && 2 && y);", "5 5"},
      {"deciding constants", "printf(\"%d %d\", 1 || y, 0 && y);", "1 0"},
      {"a variable left still gives 0 or 1", "printf(\"%d %d\", x || y, y && 7);", "1 1"},
      {"undeciding left inside a chain", "printf(\"%d %d\", x || 0 || y, y && 1 && y);", "1 1"},
      {"char left of string",
       R"(printf("%d %d %d %d %d %d", 'a' == "a", 'a' != "a", 'a' < "a", 'a' <= "a",
                 'a' > "a", 'a' >= "a");)",
       "0 1 1 1 0 0"},
      {"string left of char",
       R"(printf("%d %d %d %d %d %d", "a" == 'a', "a" != 'a', "a" < 'a', "a" <= 'a',
                 "a" > 'a', "a" >= 'a');)",
       "1 0 0 1 0 1"},
      {"char left of string, text ignored", R"(printf("%d %d", 'b' > "a", 'a' < "b");)", "0 1"},
  };
  for (const auto &c : cases) {
    std::string src = "int x, y = 5, z;\nstring s = \"a\";\nvoid main()\n{\n  ";
    src += c.statements;
    src += "\n}\n";
    for (const char *level : {"-O0", "-O1"})
      EXPECT_EQ(compilerun(src, level), c.out) << c.what << " " << level;
  }
}

// Every comparison, "||", "&&" and "!" of constants of each type against the same values held
// in variables: constant with constant (folded), constant with variable on either side and
// variable with variable (two variables, so that nothing is taken as the same variable) must
// print the same on one line. The comparisons print their value, the logic operators their
// truth as an if would take it.
TEST(ConstRun, FoldedOperatorsGiveWhatTheRunTimeGives) {
  if (!tst_needprogram("opk") || !tst_needprogram("ulrun")) return;
  struct Value {
    const char *type, *text;
  };
  // Doubles that a stored program keeps exactly (its double table holds 4-byte floats); the
  // first two lie within the comparison tolerance of each other.
  const Value values[] = {
      {"int", "0"},         {"int", "1"},        {"int", "-3"},
      {"int", "97"},        {"double", "0.0"},   {"double", "1.99999988079071044921875"},
      {"double", "2.0"},    {"double", "-2.5"},  {"double", "97.0"},
      {"char", "'a'"},      {"char", "'b'"},     {"char", "'\\0'"},
      {"char", "'\\377'"},  {"string", "\"\""},  {"string", "\"a\""},
      {"string", "\"ab\""}, {"string", "\"b\""}, {"string", "\"0\""},
  };
  const int n = sizeof values / sizeof values[0];
  auto isstr = [&](int k) { return std::string(values[k].type) == "string"; };
  std::ostringstream decl, body;
  std::vector<std::string> what;  // one per printed line
  for (int k = 0; k < n; k++)
    decl << values[k].type << " l" << k << " = " << values[k].text << ", r" << k << " = "
         << values[k].text << ";\n";
  // One line: the four placements of left op right, or of op value for a unary operator.
  auto line = [&](const std::string &op, int a, int b, bool truth) {
    auto expr = [&](const std::string &l, const std::string &r) {
      std::string e = a < 0 ? op + r : "(" + l + " " + op + " " + r + ")";
      return truth ? "(" + e + " ? 1 : 0)" : e;
    };
    std::string lc = a < 0 ? "" : values[a].text, lv = "l" + std::to_string(a);
    std::string rc = values[b].text, rv = "r" + std::to_string(b);
    body << "  printf(\"%d %d %d %d\\n\", " << expr(lc, rc) << ", " << expr(lc, rv) << ", "
         << expr(lv, rc) << ", " << expr(lv, rv) << ");\n";
    what.push_back(op + " " + (a < 0 ? "" : lc + " ") + rc);
  };
  for (int b = 0; b < n; b++)
    if (!isstr(b)) line("!", -1, b, false);  // "!" takes numbers only
  for (int a = 0; a < n; a++) {
    for (int b = 0; b < n; b++) {
      // The compiler admits a string beside a string or a char only.
      bool cmp = isstr(a) == isstr(b) || std::string(values[isstr(a) ? b : a].type) == "char";
      if (cmp)
        for (const char *op : {"==", "!=", "<", "<=", ">", ">="}) line(op, a, b, false);
      for (const char *op : {"||", "&&"}) line(op, a, b, true);
    }
  }
  std::string src = decl.str() + "void main()\n{\n" + body.str() + "}\n";
  for (const char *level : {"-O0", "-O1"}) {
    std::istringstream out(compilerun(src, level));
    std::string got;
    size_t k = 0;
    for (; std::getline(out, got) && k < what.size(); k++) {
      std::string run = got.substr(got.rfind(' ') + 1);  // variable with variable
      EXPECT_EQ(got, run + " " + run + " " + run + " " + run) << level << ": " << what[k];
    }
    EXPECT_EQ(k, what.size()) << level << ": the program printed too few lines";
  }
}

}  // namespace
