// SQL engine: tokens, literals, limits of the parser and of where-clauses, and the quoting
// helper.
#include <cstdlib>
#include <cstring>

#include "sql_fixture.h"

namespace {

// Each fixture case gets a fresh database with one empty table t holding an integer, a float, a
// string and a date column, so the position of a literal in an insert picks the type that reads
// it. stored() sends literals through insert and select and returns the row as texts, while
// fails() gives the error code of a refused statement. item() reads the same engine state, so it
// has to be asked before another statement runs. The plain TEST cases call sqe_number and
// sqe_quote directly and need no database.
class SqlLangTest : public SqlTest {
 protected:
  void SetUp() override {
    SqlTest::SetUp();
    ok({"create table t (i integer, f float, s string, d date);"});
  }
  // stored: the row that inserting the literals gives.
  std::vector<std::string> stored(const std::string &values) {
    // Emptying t first makes the new row the only one, so r[0] is the right row. That row stays
    // behind, and selects after a loop of cases rely on it. Failures use ADD_FAILURE because the
    // ASSERT macros need a function returning void.
    if (run("delete from t;") < 0) ADD_FAILURE() << "delete: " << code();
    if (run("insert into t values (" + values + ");") < 0) {
      ADD_FAILURE() << values << ": code " << code() << " " << item();
      return {};
    }
    SqlRows r = rows("select from t;");
    return r.empty() ? std::vector<std::string>() : r[0];
  }
};

TEST_F(SqlLangTest, Numbers) {
  // One literal goes into both number columns. The integer reading stops at the first character
  // that is no digit, so 1.5E+2 gives 1 beside 150, and 99999999999 is held at 2147483647.
  struct Case {
    const char *lit;
    const char *asint, *asfloat;
  } cases[] = {
      {"1.5e-3", "1", "0.0015"}, {"1.5E+2", "1", "150"},
      {"1E3", "1", "1000"},      {"2e5", "2", "200000"},
      {"3.7", "3", "3.7"},       {"12AB", "12", "12"},
      {"-4.5", "-4", "-4.5"},    {"007", "7", "7"},
      {"1.2.3", "1", "1.2"},     {"99999999999", "2147483647", "1e+11"},
  };
  for (const Case &c : cases) {
    std::string lit = c.lit;
    EXPECT_EQ(stored(lit + "," + lit),
              (std::vector<std::string>{c.asint, c.asfloat, "NULL", "NULL"}))
        << c.lit;
  }
  // The sign of an exponent belongs to the number, also in conditions.
  EXPECT_EQ(rows("select i from t where f > 1.5e-3 AND f < 1.5e+12;"), (SqlRows{{"2147483647"}}));
  // Works on the row the last case left: 2147483647 - 1 is 2147483646.
  EXPECT_EQ(rows("select i from t where i - 1 = 2147483646;").size(), 1u);
}

// The real reading of a decimal literal is the correctly rounded value of its text, as strtod
// reads it, to the last bit: short fractions (computed directly), long ones and exponents.
TEST(SqlNumber, RealReadingIsStrtods) {
  const char *texts[] = {
      "0.1",
      "0.5",
      "1.5",
      "2.675",
      "0.3",
      "123456.5",
      "99999999999999.9",
      "1.",
      "0.000000000000001",
      "123456789012345.",
      "0.123456789012345",
      "9007199254740993.0",
      "1234567890123456.7",
      "0.1234567890123456",
      "17.25E2",
      "1.2.3",
      "3.14159265358979",
      "100000000000000.0",
      "0.0",
  };
  for (const char *t : texts) {
    double want = std::strtod(t, nullptr), got = sqe_number(t).rval;
    // Comparing bytes catches a difference in the last bit, which the printed values in the
    // message would not show.
    EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << t << ": " << got << " " << want;
  }
  // The integer reading cuts the fraction off; rounding would give 3.
  EXPECT_EQ(sqe_number("2.675").ival, 2);
}

TEST_F(SqlLangTest, Texts) {
  struct Case {
    const char *lit, *want;
  } cases[] = {
      {"'it''s'", "it's"},
      {"\"say \"\"hi\"\"\"", "say \"hi\""},
      {"'x'''", "x'"},
      {"''''", "'"},
      {"''", ""},
      {"'a\\'b'", "a\\'b"},  // a backslash keeps the quote after it, and stays
      {"'a\tb\nc'", "abc"},  // control characters are dropped
      {"\"it's\"", "it's"},
      {"'/* no comment */'", "/* no comment */"},
  };
  // The two leading commas leave i and f without a value and d is not given at all, so these three
  // come back as NULL.
  for (const Case &c : cases)
    EXPECT_EQ(stored(std::string(",,") + c.lit),
              (std::vector<std::string>{"NULL", "NULL", c.want, "NULL"}))
        << c.lit;
}

TEST_F(SqlLangTest, Dates) {
  // A date is stored as year, month, day, with the year padded by blanks to four places: 1/2/3
  // becomes "   3", "02", "01". Month 13 is accepted. The huge year followed by 0505 is cut after
  // 11 bytes.
  struct Case {
    const char *lit, *want;
  } cases[] = {
      {"24/12/2024", "20241224"},
      {"1/2/3", "   30201"},
      {"31/13/99", "  991331"},
      {"5/5/2147483647", "21474836470"},  // at most 11 bytes
  };
  for (const Case &c : cases)
    EXPECT_EQ(stored(std::string(",,,") + c.lit),
              (std::vector<std::string>{"NULL", "NULL", "NULL", c.want}))
        << c.lit;
  ok({"insert into t values (1, 1, 'x', 1/1/2000);"});
  EXPECT_EQ(rows("select d from t where d > 31/12/2024;"), (SqlRows{{"21474836470"}}));
  // The bounds are 20000101 and 20000102, so just the row inserted above fits and the one with the
  // huge year stays out.
  EXPECT_EQ(rows("select i from t where d >= 1/1/2000 AND d < 2/1/2000;"), (SqlRows{{"1"}}));
}

TEST_F(SqlLangTest, CommentsAndBlanks) {
  ok({"/* first */ insert into t values (1);", "\tinsert\ninto t values(2)/*x*/;",
      "insert into t values (3); /* unterminated"});
  EXPECT_EQ(rows("select i from t;"), (SqlRows{{"1"}, {"2"}, {"3"}}));
  // With its only semicolon inside a comment the statement never ends, and no token is left to
  // name as the item.
  EXPECT_EQ(fails("insert into t values (4) /* the ; is in here */"), SQL_E_SYNTAX);
  EXPECT_EQ(item(), "");
}

TEST_F(SqlLangTest, KeywordsAreExact) {
  EXPECT_EQ(fails("Create table u (a integer);"), SQL_E_SYNTAX);
  EXPECT_EQ(item(), "Create");
  EXPECT_EQ(fails("create table u (a Integer);"), SQL_E_SYNTAX);
  EXPECT_EQ(item(), "Integer");
  EXPECT_EQ(fails("select from t where i = 1 or i = 2;"), SQL_E_SYNTAX);
  EXPECT_EQ(item(), "or");
  EXPECT_EQ(fails("select from t where i = null;"), SQL_E_WHERECOL);  // a column name
  EXPECT_EQ(item(), "null");
}

TEST_F(SqlLangTest, TokenLength) {
  // 200 bytes is the longest token; the limit holds for names as well as texts.
  std::string text200(200, 'a'), text201(201, 'a');
  EXPECT_EQ(stored(",,'" + text200 + "'").at(2), text200);
  EXPECT_EQ(run("insert into t values (,,'" + text201 + "');"), -1);
  EXPECT_EQ(code(), SQL_E_TOKEN);
  EXPECT_EQ(item(), "");
  EXPECT_EQ(fails("select " + std::string(201, 'c') + " from t;"), SQL_E_TOKEN);
  // A doubled quote counts once.
  std::string quotes(150, '\'');
  // 300 quotes in the source make 150 stored bytes, which is within the limit.
  EXPECT_EQ(stored(",,'" + quotes + quotes + "'").at(2), std::string(150, '\''));
}

TEST_F(SqlLangTest, ParserStackLimit) {
  std::string nots;
  for (int i = 0; i < 300; ++i) nots += "NOT ";
  // t is empty, so no row can come back; the check is that 300 nested NOTs still parse.
  EXPECT_EQ(rows("select i from t where " + nots + "i = 1;").size(), 0u);
  // Adds to the 300 already there, making 2100.
  for (int i = 0; i < 1800; ++i) nots += "NOT ";
  EXPECT_EQ(fails("select i from t where " + nots + "i = 1;"), SQL_E_STACK);
  EXPECT_EQ(item(), "");
}

TEST_F(SqlLangTest, WhereClauseNesting) {
  ok({"insert into t values (1, 2, 'x');"});
  auto parens = [](int n) {
    return "select i from t where " + std::string(n, '(') + "i = 1" + std::string(n, ')') + ";";
  };
  auto ors = [](int n) {
    std::string s = "select i from t where i = 0";
    for (int k = 0; k < n; ++k) s += " OR i = " + std::to_string(k + 1);
    return s + ";";
  };
  auto ands = [](int n) {
    std::string s = "select i from t where i = 1";
    for (int k = 0; k < n; ++k) s += " AND i = 1";
    return s + ";";
  };
  // Parentheses and pending ORs draw on the same allowance of 11 levels: 11 of either pass and 12
  // fail. In orparens the leading OR takes one level, which leaves room for 10 parentheses.
  EXPECT_EQ(rows(parens(11)), (SqlRows{{"1"}}));
  EXPECT_EQ(fails(parens(12)), SQL_E_PARSE);
  EXPECT_EQ(rows(ors(11)), (SqlRows{{"1"}}));
  EXPECT_EQ(fails(ors(12)), SQL_E_PARSE);
  EXPECT_EQ(rows("select i from t where (i = 0 OR (i = 2 OR (i = 1)));"), (SqlRows{{"1"}}));
  auto orparens = [](int n) {
    return "select i from t where i = 0 OR " + std::string(n, '(') + "i = 1" + std::string(n, ')') +
           ";";
  };
  EXPECT_EQ(rows(orparens(10)), (SqlRows{{"1"}}));
  EXPECT_EQ(fails(orparens(11)), SQL_E_PARSE);
  // Ten pending operators inside ten parentheses: 1+(1*(1+(...(-3)...))) is 2.
  std::string e = "(-3)";
  for (int k = 0; k < 10; ++k) e = std::string(k % 2 ? "(1+" : "(1*") + e + ")";
  // substr strips the outermost pair, leaving ten. From -3, the five multiplications by 1 change
  // nothing and the five additions of 1 lead to 2, the f of the inserted row.
  EXPECT_EQ(rows("select i from t where f = " + e.substr(1, e.size() - 2) + ";"), (SqlRows{{"1"}}));
  EXPECT_EQ(rows(ands(300)), (SqlRows{{"1"}}));  // a long chain is no nesting
  EXPECT_EQ(fails(ands(1000)), SQL_E_PARSE);     // but a where-tree stays shallow enough
}

TEST(SqlQuote, Literals) {
  struct Case {
    const char *value, *lit;
  } cases[] = {
      {"board", "'board'"},  {"it's", "'it''s'"}, {"''", "''''''"},     {"a\\'b", "'a\\'b'"},
      {"a\\''", "'a\\''''"}, {"x\ty", "'xy'"},    {"\"q\"", "'\"q\"'"}, {"", "''"},
  };
  char out[64];
  // The result is the length without the terminating zero. A quote after a backslash is not
  // doubled, since the tokenizer already keeps it; in a\'' only the second quote is.
  for (const Case &c : cases) {
    EXPECT_EQ(sqe_quote(out, sizeof out, c.value), static_cast<int>(std::strlen(c.lit))) << c.value;
    EXPECT_STREQ(out, c.lit);
  }
  // A final backslash would take the closing quote into the text, so such a value has no literal;
  // on failure the buffer is left as an empty string.
  EXPECT_EQ(sqe_quote(out, sizeof out, "ends in \\"), -1);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(sqe_quote(out, 7, "board"), -1);  // needs 8 bytes
  EXPECT_STREQ(out, "");
  EXPECT_EQ(sqe_quote(out, 8, "board"), 7);
}

// Whatever a value holds, its quoted literal is one text token that stores the value (less
// control characters).
TEST_F(SqlLangTest, QuotedValuesRoundTrip) {
  const char *values[] = {"it's",   "''",      "a\\'b",           "a\\''",   "x' OR 'a' = 'a",
                          "\\'\\'", "');drop", "\"dq\" and 'sq'", "/* c */", "%?_"};
  // Each literal is tried in both places a text can stand, an insert and a condition. stored()
  // empties t first, so exactly one row must match.
  for (const char *v : values) {
    char lit[100];
    ASSERT_GT(sqe_quote(lit, sizeof lit, v), 0) << v;
    EXPECT_EQ(stored(std::string(",,") + lit).at(2), v) << lit;
    EXPECT_EQ(rows(std::string("select s from t where s = ") + lit + ";"), (SqlRows{{v}})) << lit;
  }
}

}  // namespace
