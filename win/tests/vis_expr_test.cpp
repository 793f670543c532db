// Expression evaluator of the numeric dialog fields: operators, precedence, functions, number
// forms, the offending token of every kind of failure and the stack limits.
#include "vis_expr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vis_units.h"

namespace {

struct Good {
  const char *text;
  double value;
};

// Evaluates through vis_evalfield; the value, or NaN with the token on failure.
struct Result {
  int rc;
  double value;
  int pos;
  std::string token;
};
Result eval(const std::string &text) {
  Result r{0, NAN, -1, ""};
  char token[VIS_EVAL_TOKLEN + 1] = "";
  r.rc = vis_evalfield(text.c_str(), &r.pos, token, &r.value);
  r.token = token;
  return r;
}

TEST(VisExpr, OperatorsPrecedenceAndFunctions) {
  const Good cases[] = {
      {"2*3.5+1", 8},
      {"sqrt(2)/2", 0.7071067811865476},
      {"pi/4", 0.7853981633974483},
      {"1+2*3", 7},
      {"2*3^2", 18},
      {"1-2-3", -4},  // left-associative
      {"8/4/2", 1},
      {"2^3^2", 64},  // "^" left-associative too
      {"-2^2", 4},    // unary signs bind tighter than "^"
      {"2^-1", 0.5},
      {"--3", 3},
      {"+-3", -3},
      {"abs(-3)*2", 6},
      {"(1+2)*3", 9},
      {"10%4", 2},
      {"-7%3", -1},  // remainder keeps the sign of the dividend
      {"2 /* half */ * 0.5", 1},
      {"exp(0)+cos(0)", 2},
      {"log(exp(2))", 2},
      {"sin(pi/2)+tan(0)", 1},
      {"  3\t", 3},
      {"\x7f\n3", 3},  // control characters separate tokens
      {"1e-5*1e5", 1},
      {"1.5E+2", 150},
      {"1e", 1},
      {".5", 0.5},
      {"1e-400", 0},  // underflow reads as 0
  };
  for (const Good &c : cases) {
    Result r = eval(c.text);
    ASSERT_EQ(r.rc, 0) << c.text << " failed at '" << r.token << "'";
    EXPECT_NEAR(r.value, c.value, 1e-12) << c.text;
    EXPECT_EQ(vis_eval.depth, 1) << c.text;
  }
}

TEST(VisExpr, FailuresReportTheOffendingToken) {
  struct Bad {
    const char *text;
    const char *token;
    int pos;
  } cases[] = {
      {"", "Termende", 0},    {"2+", "Termende", 2},
      {"1/0", "Termende", 3},  // the division runs once the token after 0 is known
      {"1/0+2", "+", 3},      {"5%0", "Termende", 3},
      {"sqrt(-1)", ")", 7},  // the rule ends with ")": no further token is read
      {"sin 1", "1", 4},      {"sin", "Termende", 3},
      {"pi(1)", "(", 2},      {"Sin(1)", "Sin", 0},  // keywords are case-sensitive
      {"x+1", "x", 0},        {"1,5", ",", 1},
      {"12ab", "12ab", 0},    {"1.2.3", "1.2.3", 0},
      {".", ".", 0},          {"e5", "e5", 0},  // a name, not a number
      {"1e999", "1e999", 0},                    // beyond the range of a double
      {"1 2", "2", 2},        {"'a'+1", "a", 0},
      {"(1", "Termende", 2},  {"1)", ")", 1},
      {"2 /* open", "/*", 2}, {"3 @", "@", 2},
      {"\"x", "x", 0},  // unterminated string
  };
  for (const Bad &c : cases) {
    Result r = eval(c.text);
    EXPECT_EQ(r.rc, -1) << c.text;
    EXPECT_EQ(r.token, c.token) << c.text;
    EXPECT_EQ(r.pos, c.pos) << c.text;
  }
  EXPECT_EQ(eval("1/*x*/2").rc, -1);  // a comment separates tokens: "1 2"
}

TEST(VisExpr, TokenTextLimit) {
  std::string name(VIS_EVAL_TOKLEN, 'a');
  Result r = eval(name);
  EXPECT_EQ(r.token, name);
  r = eval(name + "b");
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(r.token, name);                            // cut at 200 bytes
  EXPECT_EQ(eval("1" + std::string(80, '0')).rc, -1);  // number text over 80 bytes
  EXPECT_EQ(eval(std::string(79, '0') + "1").rc, 0);
}

TEST(VisExpr, NonFiniteResultsAreValuesNotErrors) {
  // log does not check its argument; the field checks refuse what is not finite.
  EXPECT_EQ(eval("log(0)").rc, 0);
  EXPECT_TRUE(std::isinf(eval("log(0)").value));
  EXPECT_TRUE(std::isnan(eval("log(-1)").value));
  EXPECT_TRUE(std::isinf(eval("exp(1000)").value));
}

std::string nested(int levels) {
  std::string t;
  for (int i = 0; i < levels; ++i) t += "1+(";
  t += "1";
  return t + std::string(size_t(levels), ')');
}

TEST(VisExpr, ValueStackHoldsFiftyPendingValues) {
  Result r = eval(nested(49));  // 50 values pending at the innermost 1
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.value, 50);
  EXPECT_EQ(eval(nested(50)).rc, -1);
}

TEST(VisExpr, StateStackLimit) {
  // n parentheses hold n + 3 states when the innermost ")" is shifted; n unary signs n + 2.
  auto parens = [](int n) {
    return std::string(size_t(n), '(') + "7" + std::string(size_t(n), ')');
  };
  EXPECT_EQ(eval(parens(1996)).value, 7);
  EXPECT_EQ(eval(parens(1997)).rc, -1);
  EXPECT_EQ(eval(std::string(1997, '-') + "1").value, -1);
  EXPECT_EQ(eval(std::string(1998, '-') + "1").rc, -1);
  EXPECT_EQ(eval(std::string(100000, '(')).rc, -1);
}

TEST(VisExpr, PushOntoFullStackFails) {
  vis_evalreset();
  for (int i = 0; i < VIS_EVAL_STACK; ++i) vis_eval.stack[vis_eval.depth++] = i;
  EXPECT_EQ(vis_evalexpr("1"), -1);
  vis_evalreset();
  ASSERT_EQ(vis_evalexpr("-2"), 0);
  EXPECT_EQ(vis_eval.depth, 1);
  EXPECT_EQ(vis_eval.stack[0], -2);
}

}  // namespace
