// SQL engine: statements, their error codes and items, the packager's use, the cache, and the
// choice of rows through indexes.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "sql_fixture.h"

namespace {

using Row = std::vector<std::string>;

// ---- create, drop, help --------------------------------------------------------------------

TEST_F(SqlTest, CreateHelpDrop) {
  ok({"create table parts (name string, pins integer, price float, since date, used boolean);",
      "create table a (x integer);"});
  // The tables come in name order, not in the order of creation. SqlRows are compared as they
  // arrive, without sorting.
  EXPECT_EQ(rows("help;"), (SqlRows{{"a"}, {"parts"}}));
  // The columns arrive as one row. at(0) throws when there is no row, so a missing answer fails
  // the test instead of reading past the end.
  EXPECT_EQ(rows("help parts;").at(0).size(), 5u);  // one value per column
  ok({"drop table parts;"});
  EXPECT_EQ(rows("help;"), (SqlRows{{"a"}}));
  EXPECT_EQ(fails("help parts;"), SQL_E_NOTABLE);
  EXPECT_EQ(item(), "parts");
}

int helpcls[8], helptype[8];
// n is the column's number from 1, so slot 0 stays untouched and the arrays serve tables of up to
// 7 columns. Returning 0 lets the statement go on.
int helpfn(const char *, int ival, double, int, int type, const char *, const char *, int n) {
  helpcls[n] = ival;
  helptype[n] = type;
  return 0;
}

TEST_F(SqlTest, HelpHandsOutClassesAndTypes) {
  ok({"create table t (a integer, b float, c string);"});
  ASSERT_EQ(sqe_exec(db.c_str(), "help t;", helpfn), 0);
  // The classes are handed out in column order: the third column's is two above the first's. The
  // fixed numbers hold because this is the first table of a new file.
  EXPECT_EQ(helpcls[1], 4353);
  EXPECT_EQ(helpcls[3], 4355);
  EXPECT_EQ(helptype[2], SQL_FLOAT);
}

TEST_F(SqlTest, HelpWithoutTablesCallsNothing) { EXPECT_TRUE(rows("help;").empty()); }

TEST_F(SqlTest, CreateErrors) {
  ok({"create table t (a integer);"});
  EXPECT_EQ(fails("create table t (b string);"), SQL_E_TABEXISTS);
  EXPECT_EQ(item(), "t");
  EXPECT_EQ(fails("drop table nosuch;"), SQL_E_NOTABLE);
  EXPECT_EQ(item(), "nosuch");
  EXPECT_EQ(fails("index table nosuch;"), SQL_E_NOTABLE);
}

// A column named twice would make every select of it ambiguous (code 23 later): refused at once,
// with nothing written. Names count as the same when their first 40 bytes are.
TEST_F(SqlTest, CreateRefusesAColumnNamedTwice) {
  // The third case's names differ only in byte 41, behind the cut, so they collide, and the
  // reported item is the cut name.
  std::string n40(40, 'n');
  const struct Case {
    std::string stmt, item;
  } cases[] = {
      {"create table w (c integer, c string);", "c"},
      {"create table w (a integer, b float, a integer);", "a"},
      {"create table w (" + n40 + "x integer, " + n40 + "y string);", n40},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(fails(c.stmt), SQL_E_TABEXISTS) << c.stmt;
    EXPECT_EQ(item(), c.item) << c.stmt;
  }
  EXPECT_TRUE(rows("help;").empty());
  // "c" is a prefix of "cc" but not the same name, so names are compared whole up to the cut.
  ok({"create table w (c integer, cc string);"});  // and the ids it did not take are there
  EXPECT_EQ(rows("help w;").at(0).size(), 2u);
}

// The table name has 45 bytes and the column name 46; both are cut to the same 40. The insert uses
// the cut name and the select the long one, so both spellings must lead to the same table and
// column.
TEST_F(SqlTest, NamesAreCutToFortyBytes) {
  std::string longname(45, 'n');
  ok({("create table " + longname + " (" + longname + "x integer);").c_str()});
  EXPECT_EQ(rows("help;"), (SqlRows{{std::string(40, 'n')}}));
  ok({("insert into " + std::string(40, 'n') + " values (4);").c_str()});
  EXPECT_EQ(rows("select " + longname + " from " + longname + ";"), (SqlRows{{"4"}}));
}

// ---- insert --------------------------------------------------------------------------------

TEST_F(SqlTest, InsertValues) {
  // An integer column cuts 3.7 to 3 and takes 1 from 1E3, while a float column reads 1E3 as 1000.
  // Omitted trailing values, empty places between commas and the word NULL all store NULL.
  ok({"create table t (i integer, f float, s string, d date, b boolean);",
      "insert into t values (3.7, 1E3, 'it''s', 24/12/2024, TRUE);",
      "insert into t values (1E3, -2.5, \"dq\", 1/2/3, FALSE);", "insert into t values (-7);",
      "insert into t values (,,'x',,);", "insert into t values ();",
      "quickinsert into t values (NULL, NULL, NULL, NULL, NULL);"});
  // Dates are read as day/month/year and given back year first: 24/12/2024 is 20241224. The year
  // fills four places with blanks in front, so 1/2/3 gives "   30201".
  EXPECT_EQ(rows("select from t;"), (SqlRows{{"3", "1000", "it's", "20241224", "1"},
                                             {"1", "-2.5", "dq", "   30201", "0"},
                                             {"-7", "NULL", "NULL", "NULL", "NULL"},
                                             {"NULL", "NULL", "x", "NULL", "NULL"},
                                             {"NULL", "NULL", "NULL", "NULL", "NULL"},
                                             {"NULL", "NULL", "NULL", "NULL", "NULL"}}));
}

TEST_F(SqlTest, InsertErrors) {
  ok({"create table t (i integer, s string, b boolean);"});
  // A wrong type names table and column, too many values name the table alone. The comma after
  // TRUE opens a fourth place, which counts as a value too many although it is empty. Values are
  // constants, so "+" is a syntax error.
  struct Case {
    const char *stmt;
    int code;
    const char *item;
  } cases[] = {
      {"insert into t values ('x');", SQL_E_TYPE, "t.i"},
      {"insert into t values (1, 2);", SQL_E_TYPE, "t.s"},
      {"insert into t values (1, 'a', 1);", SQL_E_TYPE, "t.b"},
      {"insert into t values (1, 'a', TRUE, 4);", SQL_E_VALUES, "t"},
      {"insert into t values (1, 'a', TRUE,);", SQL_E_VALUES, "t"},
      {"insert into nosuch values (1);", SQL_E_NOTABLE, "nosuch"},
      {"insert into t values (1 + 2);", SQL_E_SYNTAX, "+"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(fails(c.stmt), c.code) << c.stmt;
    EXPECT_EQ(item(), c.item) << c.stmt;
  }
  // Some of the refused statements begin with good values; none of them may have left a row.
  EXPECT_TRUE(rows("select from t;").empty());
}

// A row and its index references appear together: a refused insert writes nothing.
TEST_F(SqlTest, RefusedInsertLeavesNoRow) {
  ok({"create table t (i integer, s string);", "insert into t values (1, 'a');"});
  EXPECT_EQ(fails("insert into t values (2, 'b', 3);"), SQL_E_VALUES);
  // The insert itself is complete; the word behind its semicolon must still be found before
  // anything is written.
  EXPECT_EQ(fails("insert into t values (2, 'b'); garbage"), SQL_E_SYNTAX);
  // This condition reads through the index of i and the next select through the table, so a
  // leftover in either place would show.
  EXPECT_EQ(rows("select i from t where i >= 0;"), (SqlRows{{"1"}}));
  EXPECT_EQ(rows("select i from t;"), (SqlRows{{"1"}}));
}

// ---- select --------------------------------------------------------------------------------

class SqlSelectTest : public SqlTest {
 protected:
  // The ids overlap in 2 and 3 only: 1 has no partner in q and 4 none in p, so a join must drop
  // both. The empty last value leaves v of row 3 NULL, which the condition cases need.
  void SetUp() override {
    SqlTest::SetUp();
    ok({"create table p (id integer, name string, v float);",
        "create table q (id integer, tag string);", "insert into p values (1, 'one', 1.5);",
        "insert into p values (2, 'two', -0.5);", "insert into p values (3, 'three', );",
        "insert into q values (2, 'b');", "insert into q values (3, 'c');",
        "insert into q values (4, 'd');"});
  }
};

TEST_F(SqlSelectTest, ColumnsAndTables) {
  EXPECT_EQ(rows("select name from p;"), (SqlRows{{"one"}, {"two"}, {"three"}}));
  EXPECT_EQ(rows("select from p where id = 2;"), (SqlRows{{"2", "two", "-0.5"}}));
  // Several tables: the last varies fastest; the empty list gives every column of each.
  EXPECT_EQ(rows("select p.id, tag from p, q where p.id = q.id;"),
            (SqlRows{{"2", "b"}, {"3", "c"}}));
  // Columns follow the order of the table list, not of creation: those of q come first here.
  EXPECT_EQ(rows("select from q, p where q.id = 4 AND p.id < 2;"),
            (SqlRows{{"4", "d", "1", "one", "1.5"}}));
  // The condition fixes one row of q and says nothing about p, so each of the three names comes
  // once.
  EXPECT_EQ(rows("select name from p, q where q.id = 2;").size(), 3u);
  EXPECT_TRUE(rows("select name from p where id > 5;").empty());
}

TEST_F(SqlSelectTest, Conditions) {
  // NOT takes in the next comparison only: "NOT id = 2 AND name <> 'one'" keeps ids 1 and 3, then
  // drops 1. "NOT v <> 1.5" takes row 3, since the comparison with its NULL is false and NOT turns
  // that to true.
  struct Case {
    const char *where;
    SqlRows want;
  } cases[] = {
      {"id = 1 OR id = 3", {{"one"}, {"three"}}},
      {"NOT id = 2 AND name <> 'one'", {{"three"}}},
      {"(id + 1) * 2 = 6", {{"two"}}},
      {"id % 2 = 1", {{"one"}, {"three"}}},
      {"name LIKE 't%'", {{"two"}, {"three"}}},
      {"name LIKE '?wo'", {{"two"}}},
      {"UPPER(name) = 'ONE'", {{"one"}}},
      {"name + '!' = 'two!'", {{"two"}}},
      {"v > 0", {{"one"}}},
      {"v < 0 OR v >= 1.5", {{"one"}, {"two"}}},
      {"v = 1.50005", {{"one"}}},  // floats agree within 0.0001
      {"v <> 1.5", {{"two"}}},     // NULL compares false either way
      {"NOT v <> 1.5", {{"one"}, {"three"}}},
      {"1 = 1", {{"one"}, {"two"}, {"three"}}},
      {"2 < 1", {}},
      {"id >= 2 AND id <= 2", {{"two"}}},
      {"1.5e-3 < v", {{"one"}}},
  };
  // The rows are not sorted, so the expected lists must follow the order of insertion.
  for (const Case &c : cases)
    EXPECT_EQ(rows(std::string("select name from p where ") + c.where + ";"), c.want) << c.where;
}

TEST_F(SqlSelectTest, ResolutionAndTypeErrors) {
  // Selected columns and condition columns have codes of their own for unknown and ambiguous
  // names. Keywords count case, so "and" and "SELECT" are syntax errors. "4/" begins a date, so
  // "4/2;" fails at the semicolon, where the second slash was due. When the text ends too early
  // the item is empty.
  struct Case {
    const char *stmt;
    int code;
    const char *item;
  } cases[] = {
      {"select nosuch from p;", SQL_E_SELCOL, "nosuch"},
      {"select id from p, q;", SQL_E_SELAMBIG, "id"},
      {"select r.id from p;", SQL_E_QUALIFIER, "r"},
      {"select from nosuch;", SQL_E_NOTABLE, "nosuch"},
      {"select from p where nosuch = 1;", SQL_E_WHERECOL, "nosuch"},
      {"select from p, q where id = 1;", SQL_E_WHEREAMBIG, "id"},
      {"select from p where r.id = 1;", SQL_E_QUALIFIER, "r"},
      {"select from p where name = 1;", SQL_E_COND, ""},
      {"select from p where id = NULL;", SQL_E_COND, ""},
      {"select from p where name - 'x' = 'y';", SQL_E_COND, ""},
      {"select from p where UPPER(id) = 1;", SQL_E_COND, ""},
      {"select from p where id = 5 % 0;", SQL_E_COND, ""},
      {"select from p where id / (id - id) = 1;", SQL_E_COND, ""},
      {"select * from p;", SQL_E_SYNTAX, "*"},
      {"SELECT from p;", SQL_E_SYNTAX, "SELECT"},
      {"select from p where id = 1 and id = 2;", SQL_E_SYNTAX, "and"},
      {"select from p where id = 4/2;", SQL_E_SYNTAX, ";"},
      {"select from p; select from q;", SQL_E_SYNTAX, "select"},
      {"select from p", SQL_E_SYNTAX, ""},
      {"select from p where id = 1 = 2;", SQL_E_SYNTAX, "="},
      {"select from p where id = 'x;", SQL_E_SYNTAX, ""},
      {"select from p where id = #;", SQL_E_SYNTAX, "#"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(fails(c.stmt), c.code) << c.stmt;
    EXPECT_EQ(item(), c.item) << c.stmt;
  }
}

// Only id 3 gives 3 / 2 = 1.5. An integer division would give 1 and find no row.
TEST_F(SqlSelectTest, ColumnDividesWhereANumberStartsADate) {
  // The literal 2 is a number (float), so the division is a float division.
  EXPECT_EQ(rows("select name from p where id / 2 = 1.5;"), (SqlRows{{"three"}}));
}

// The function asks to stop at its first call. It must not be called again for the remaining
// values, and the statement counts as failed.
TEST_F(SqlSelectTest, ResultFunctionStops) {
  SqlCollect c;
  c.stopafter = 1;
  EXPECT_EQ(run("select from p;", &c), -1);
  EXPECT_EQ(code(), SQL_E_STOP);
  EXPECT_EQ(c.calls, 1);
}

// One statement at a time: a result function cannot start another or close the cache.
TEST_F(SqlSelectTest, NestedCallsAreRefused) {
  // The result function is a plain function pointer, so the lambda cannot capture; what it needs
  // is static. Statics outlive the test, hence the reset before use.
  static std::string file;
  static int nested;
  file = db;
  nested = 0;
  auto fn = [](const char *, int, double, int, int, const char *, const char *, int) {
    // Each refusal adds 1. The select gives three rows of one column, so three calls with three
    // refusals each make 9.
    nested += sqe_exec(file.c_str(), "delete from p;", nullptr) == -1;
    nested += sqe_open(file.c_str(), 1) == -1;
    nested += sqe_cacheclose() == -1;
    return 0;
  };
  // With the cache on there is an open handle that the nested sqe_cacheclose could close; the
  // check of the handle afterwards shows it did not.
  ok({"cache read on;"});
  ASSERT_EQ(sqe_exec(db.c_str(), "select name from p;", fn), 0);
  EXPECT_EQ(nested, 9);
  EXPECT_GE(sqe_cachehandle(), 0);
  // The engine takes statements again once the outer one is over, and the nested delete removed
  // nothing.
  EXPECT_EQ(rows("select name from p;").size(), 3u);
}

TEST_F(SqlSelectTest, ResultArguments) {
  static std::vector<std::string> seen;
  seen.clear();
  // Writes all arguments into one line, with "-" for a null text pointer, so that a null and an
  // empty text stay apart in the comparison.
  auto fn = [](const char *text, int ival, double rval, int notnull, int type, const char *table,
               const char *column, int number) {
    char b[200];
    std::snprintf(b, sizeof b, "%s|%d|%g|%d|%d|%s|%s|%d", text ? text : "-", ival, rval, notnull,
                  type, table, column, number);
    seen.push_back(b);
    return 0;
  };
  ok({"create table r (f float, s string, b boolean, d date);",
      "insert into r values (-2.75, 'x', TRUE, 2/1/2020);", "insert into r values ();"});
  ASSERT_EQ(sqe_exec(db.c_str(), "select from r;", fn), 0);
  // A float also comes as an integer cut towards zero: -2.75 gives -2. A boolean fills both
  // numbers, a date only the text. For NULL, notnull is 0, and string and date columns pass an
  // empty text where the others pass a null pointer. The column number starts at 1 again in each
  // row.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"-|-2|-2.75|1|3|r|f|1", "x|0|0|1|4|r|s|2", "-|1|1|1|6|r|b|3",
                                      "20200102|0|0|1|5|r|d|4", "-|0|0|0|3|r|f|1", "|0|0|0|4|r|s|2",
                                      "-|0|0|0|6|r|b|3", "|0|0|0|5|r|d|4"}));
}

// ---- delete --------------------------------------------------------------------------------

TEST_F(SqlSelectTest, Delete) {
  // The second run of this statement finds nothing and fails with SQL_E_NODELETE, so a caller can
  // tell it from a delete that removed rows.
  ok({"delete from p where id = 2;"});
  EXPECT_EQ(rows("select name from p;"), (SqlRows{{"one"}, {"three"}}));
  EXPECT_EQ(fails("delete from p where id = 2;"), SQL_E_NODELETE);
  // Several tables are allowed only without a where-clause, as in the delete further down, which
  // empties both.
  EXPECT_EQ(fails("delete from p, q where id = 2;"), SQL_E_DELMULTI);
  EXPECT_EQ(rows("select id from q;").size(), 3u);  // nothing deleted
  ok({"delete from p, q;"});
  EXPECT_TRUE(rows("select from p;").empty());
  EXPECT_TRUE(rows("select from q;").empty());
  ok({"delete from p;"});  // an empty table is no failure without a where-clause
  // Row numbers continue after the last remaining row.
  ok({"insert into p values (9, 'nine', 9);"});
  EXPECT_EQ(rows("select id from p where id = 9;"), (SqlRows{{"9"}}));
}

// ---- indexes -------------------------------------------------------------------------------

TEST_F(SqlTest, QuickinsertRowsAreFoundAfterIndexTable) {
  // Only the row with k = 1 has index references. A condition on k alone is answered from the
  // index and misses the two others, though a select of the whole table shows them.
  ok({"create table t (k integer, s string);", "insert into t values (1, 'a');",
      "quickinsert into t values (2, 'b');", "quickinsert into t values (2, 'c');"});
  EXPECT_TRUE(rows("select s from t where k = 2;").empty());
  EXPECT_EQ(rows("select s from t;").size(), 3u);
  // A condition the index cannot answer evaluates every row.
  EXPECT_EQ(rows("select s from t where k + 0 = 2;"), (SqlRows{{"b"}, {"c"}}));
  ok({"index table t;"});
  EXPECT_EQ(rows("select s from t where k = 2;"), (SqlRows{{"b"}, {"c"}}));
  EXPECT_EQ(rows("select s from t where s > 'a';"), (SqlRows{{"b"}, {"c"}}));
  // The condition is on s, but the row's reference under k must go as well; the next select looks
  // through k and must not meet the deleted row.
  ok({"delete from t where s = 'b';"});
  EXPECT_EQ(rows("select s from t where k = 2;"), (SqlRows{{"c"}}));
}

// Unindexed rows cannot be deleted through their missing references; the statement is refused
// before it changes anything.
TEST_F(SqlTest, DeleteOfUnindexedRowsIsRefusedWhole) {
  // The row with 1 is indexed and could be deleted, the one with 5 could not. Both must still be
  // there after the refusal, so the references are checked before the first row is removed.
  ok({"create table t (k integer);", "insert into t values (1);",
      "quickinsert into t values (5);"});
  EXPECT_EQ(fails("delete from t;"), SQL_E_NOTFOUND);
  // The item is the index key that was not found, in the form sqe_intkey gives it, not the number
  // as it was inserted.
  EXPECT_EQ(item(), sqe_intkey(5));
  EXPECT_EQ(rows("select k from t;"), (SqlRows{{"1"}, {"5"}}));
  ok({"index table t;", "delete from t;"});
  EXPECT_TRUE(rows("select k from t;").empty());
}

// Strings agreeing in their first 39 bytes share one index entry; the index only narrows the
// rows, the condition decides.
TEST_F(SqlTest, LongStringsSharingAKey) {
  // a and b have 40 bytes and differ only in the last, one byte behind the key. A lookup for
  // either finds both rows, and comparing the full text has to pick the right one.
  std::string base(39, 'x'), a = base + "A", b = base + "B";
  ok({"create table t (s string);", ("insert into t values ('" + a + "');").c_str(),
      ("insert into t values ('" + b + "');").c_str(), "create table one (n integer);",
      "insert into one values (1);"});
  EXPECT_EQ(rows("select s from t where s = '" + a + "';"), (SqlRows{{a}}));
  EXPECT_EQ(rows("select s from one, t where s = '" + a + "';"), (SqlRows{{a}}));
  // b lies above a, yet both have the same key. The index range must therefore include the key of
  // the constant even for ">", or b would be lost.
  EXPECT_EQ(rows("select s from t where s > '" + a + "';"), (SqlRows{{b}}));
  EXPECT_EQ(rows("select s from t where '" + b + "' > s;"), (SqlRows{{a}}));
  EXPECT_EQ(rows("select s from t where s LIKE '%B';"), (SqlRows{{b}}));
  EXPECT_EQ(rows("select s from t where s LIKE 'xxx%A';"), (SqlRows{{a}}));
  // Both rows are referenced under one key. The delete must take out the reference of a's row and
  // leave that of b's.
  ok({("delete from t where s = '" + a + "';").c_str()});
  EXPECT_EQ(rows("select s from t;"), (SqlRows{{b}}));
}

// Float "=" through the index accepts what evaluation accepts (a difference up to 0.0001).
TEST_F(SqlTest, FloatEqualityThroughIndexMatchesEvaluation) {
  // The first two values are 0.00005 apart, so a constant near either of them matches both, while
  // 2.1 is far outside the tolerance.
  ok({"create table t (f float, i integer);", "insert into t values (2.0, 2);",
      "insert into t values (2.00005, 3);", "insert into t values (2.1, 4);",
      "create table one (n integer);", "insert into one values (1);"});
  SqlRows want{{"2"}, {"3"}};
  EXPECT_EQ(rows("select i from t where f = 2.00002;"), want);
  EXPECT_EQ(rows("select i from one, t where f = 2.00002;"), want);
  // 2.00005 is 0.00009 below the constant and still counts as equal; 2.0 is 0.00014 below and does
  // not.
  EXPECT_EQ(rows("select i from t where f >= 2.00014;"), (SqlRows{{"3"}, {"4"}}));
  // Deleting uses the same tolerance: 2.00005 goes together with 2.0, and only the row with i = 4
  // is left.
  ok({"delete from t where f = 2;"});
  EXPECT_EQ(rows("select i from t;"), (SqlRows{{"4"}}));
}

// An integer column against non-integral numbers: the index answer equals evaluation.
TEST_F(SqlTest, IntegerColumnAgainstFloats) {
  ok({"create table t (i integer);"});
  for (int v : {-3, -2, -1, 0, 1, 2, 3, 1000})
    ok({("insert into t values (" + std::to_string(v) + ");").c_str()});
  // -2 is 0.00001 above -2.00001, within the tolerance, so "<=" takes it. NEXTTO gives the
  // smallest value above the operand and PREVTO the largest below: 3 follows 2.5, and after 3
  // comes 1000.
  struct Case {
    const char *where;
    SqlRows want;
  } cases[] = {
      {"i < 2.5", {{"-3"}, {"-2"}, {"-1"}, {"0"}, {"1"}, {"2"}}},
      {"i > -2.5", {{"-2"}, {"-1"}, {"0"}, {"1"}, {"2"}, {"3"}, {"1000"}}},
      {"i = 1E3", {{"1000"}}},
      {"i = 2.5", {}},
      {"i <= -2.00001", {{"-3"}, {"-2"}}},
      {"i NEXTTO 2.5", {{"3"}}},
      {"i PREVTO -2.5", {{"-3"}}},
      {"i NEXTTO 3", {{"1000"}}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(rows(std::string("select i from t where ") + c.where + ";"), c.want) << c.where;
}

TEST_F(SqlTest, NeighbourComparisons) {
  // k holds 3, 7, 9 and 7 again. A neighbour is a value, not a row, so NEXTTO 5 gives both rows
  // with 7.
  ok({"create table t (k integer, s string, b boolean);", "insert into t values (3, 'c', TRUE);",
      "insert into t values (7, 'g', FALSE);", "insert into t values (9, 'i', );",
      "insert into t values (7, 'h', TRUE);"});
  EXPECT_EQ(rows("select s from t where k NEXTTO 5;"), (SqlRows{{"g"}, {"h"}}));
  // The operand is present itself but does not count as its own neighbour: below 7 comes 3.
  EXPECT_EQ(rows("select s from t where k PREVTO 7;"), (SqlRows{{"c"}}));
  EXPECT_EQ(rows("select s from t where s NEXTTO 'g';"), (SqlRows{{"h"}}));
  EXPECT_EQ(rows("select s from t where b NEXTTO FALSE;"), (SqlRows{{"c"}, {"h"}}));
  // The neighbour is looked for among all rows first, and the second condition then narrows the
  // two rows with 7 to one.
  EXPECT_EQ(rows("select s from t where k NEXTTO 5 AND s = 'h';"), (SqlRows{{"h"}}));
  // Not answered by the index: evaluation, where a neighbour comparison is false.
  EXPECT_EQ(rows("select s from t where NOT k NEXTTO 5;").size(), 4u);
  // 9 is the largest k, and a missing neighbour is an empty result, not an error.
  EXPECT_TRUE(rows("select s from t where k NEXTTO 9;").empty());
}

TEST_F(SqlTest, IntegerKeysOverTheWholeRange) {
  ok({"create table t (i integer);"});
  // The negative values cross a change in length, -999999999 with nine digits and -1000000000 with
  // ten. The keys must keep them in the order of the numbers, or the ranges and neighbours below
  // come out wrong.
  const char *vals[] = {"2147483647", "-2147483647", "-1000000000", "-999999999", "-5", "0", "5"};
  for (const char *v : vals) {
    std::string lit = v[0] == '-' ? std::string("-") + (v + 1) : v;
    ok({("insert into t values (" + lit + ");").c_str()});
  }
  EXPECT_EQ(rows("select i from t where i < -999999999;"),
            (SqlRows{{"-2147483647"}, {"-1000000000"}}));
  // -5 itself stays out of "<", and the longer negative numbers come first, in ascending order.
  EXPECT_EQ(rows("select i from t where i < -5;"),
            (SqlRows{{"-2147483647"}, {"-1000000000"}, {"-999999999"}}));
  EXPECT_EQ(rows("select i from t where i PREVTO -999999999;"), (SqlRows{{"-1000000000"}}));
  EXPECT_EQ(rows("select i from t where i NEXTTO -1000000000;"), (SqlRows{{"-999999999"}}));
  EXPECT_EQ(rows("select i from t where i > 5;"), (SqlRows{{"2147483647"}}));
}

// A condition the index answers exactly is not evaluated again on its rows; one it answers
// only in part is. Either way a single-table select must give what evaluating every row gives:
// the same condition over "t, one" (t listed first) is evaluated on each row of t (neighbour
// comparisons, which hold only for what an index lookup chose, are left out). The rows hold
// NULLs, values within the float tolerance of each other, texts differing in case and texts that
// share their first 39 bytes; half of them came by quickinsert and "index table".
TEST_F(SqlTest, IndexAnswersAgreeWithEvaluation) {
  const std::string x39(39, 'x');
  ok({"create table t (i integer, f float, s string, d date, b boolean);",
      "create table one (n integer);", "insert into one values (1);"});
  const std::string vals[] = {
      "(2, 1.5, 'abc', 1/2/2020, TRUE)",
      "(2, 1.50005, 'ABC', 2/2/2020, FALSE)",
      "(3, 1.4999, 'ab', 1/2/2020, )",
      "(-5, , 'abd', , TRUE)",
      "(, 2.0, '', 3/1/2021, FALSE)",
      "(1000, -0.25, '" + x39 + "A', 1/2/2020, TRUE)",
      "(7, 1.5, '" + x39 + "B', 31/12/2019, FALSE)",
      "(-2147483647, 0, '" + x39 + "', 1/1/2000, TRUE)",
  };
  // Rows with an odd position come by quickinsert, the others by insert: four of each, so both
  // ways of building references take part.
  for (size_t i = 0; i < std::size(vals); ++i)
    ok({(std::string(i % 2 ? "quickinsert" : "insert") + " into t values " + vals[i] + ";")
            .c_str()});
  // This must come before the first select, since the indexed side would otherwise lack half of
  // the rows.
  ok({"index table t;"});
  // "@" stands for the 39 bytes x39.
  const char *const conds[] = {"i = 2",
                               "i = 2.00005",
                               "i = 2.0002",
                               "i = 1.9999",
                               "2 = i",
                               "i >= 1.99995",
                               "i > 2",
                               "i < 2.00005",
                               "i <= 1.9999",
                               "2.00005 >= i",
                               "i > -2147483647",
                               "i = 2.0",
                               "i > 2.0",
                               "2.0 > i",
                               "-5.0 >= i",
                               "i >= 1000.0",
                               "i > 2147483647",
                               "i >= 2147483647",
                               "2147483647 > i",
                               "i < -2147483647",
                               "-2147483647 >= i",
                               "-2147483648 >= i",
                               "i = 3000000000",
                               "i <> 2",
                               "f = 1.5",
                               "f >= 1.49995",
                               "f > 1.5",
                               "1.5 > f",
                               "f = 2",
                               "s = 'abc'",
                               "s = 'ABC'",
                               "s >= 'ab'",
                               "s > 'abc'",
                               "'abc' >= s",
                               "s = '@A'",
                               "s >= '@'",
                               "s > '@A'",
                               "'@A' >= s",
                               "s LIKE 'a%'",
                               "s LIKE '%A'",
                               "s = ''",
                               "d = 1/2/2020",
                               "d >= 2/2/2020",
                               "1/2/2020 >= d",
                               "b = TRUE",
                               "b <> FALSE",
                               "b > FALSE",
                               "FALSE >= b",
                               "i = 2 AND s = 'abc'",
                               "i = 2 OR f = 1.5",
                               "i >= 1 AND i < 3",
                               "i >= 1.99995 AND i < 3.00005",
                               "NOT i = 2",
                               "i = 2 AND 1 = 1",
                               "i = 2 OR 1 = 2",
                               "(i = 2 OR s >= 'ab') AND d = 1/2/2020",
                               "i = 2 AND s LIKE 'A%'",
                               "i = 2 AND f = 1.5"};

  int nonempty = 0;
  for (const char *cond : conds) {
    std::string c = cond;
    // Replaces the first "@" only, so a condition in the list may hold at most one.
    if (size_t at = c.find('@'); at != std::string::npos) c.replace(at, 1, x39);
    // The three lists ask for two columns, for one that many of the conditions do not mention, and
    // for all of them, so the chosen rows must be complete however little is selected.
    for (const char *list : {"i, s", "f", ""}) {
      std::string sel = list[0] ? std::string("select ") + list + " " : "select ";
      SqlRows indexed = rows(sel + "from t where " + c + ";");
      // The table one has a single row, so the join neither drops nor repeats rows of t.
      SqlRows evaluated = rows(sel + "from t, one where " + c + ";");
      // one stands last in the table list, so its value is the last of each row and is cut off
      // before comparing.
      if (!list[0])  // the empty list also hands out the column of one
        for (Row &r : evaluated) r.pop_back();
      // Rows found through an index may come in another order than rows read through the table;
      // only the set with its repetitions counts.
      std::sort(indexed.begin(), indexed.end());
      std::sort(evaluated.begin(), evaluated.end());
      EXPECT_EQ(indexed, evaluated) << sel << "... where " << c;
      nonempty += !indexed.empty();
    }
  }
  // Each condition is run with three lists, so this asks that more than two thirds of the selects
  // give rows. Two empty results would agree without showing anything.
  EXPECT_GT(nonempty, static_cast<int>(std::size(conds)) * 2);  // most conditions take rows
  // Two answers checked by value: the tolerance of "=" and the texts sharing a key.
  EXPECT_EQ(rows("select f from t where i = 2.00005;"), (SqlRows{{"1.5"}, {"1.50005"}}));
  // The row holding just the 39 bytes has the same key but is shorter than the constant and
  // therefore smaller. It must not appear beside 1000 and 7.
  EXPECT_EQ(rows("select i from t where s >= '" + x39 + "A';"), (SqlRows{{"1000"}, {"7"}}));
}

// The parts of a condition that the index does not answer are evaluated on the candidates,
// with their failures: a division by a column that is 0 in a chosen row.
TEST_F(SqlTest, InexactPartsOfAConditionAreEvaluated) {
  ok({"create table t (i integer, z integer);", "insert into t values (2, 0);",
      "insert into t values (3, 1);"});
  // The index picks the row with i = 3, where z is 1. The row with z = 0 is no candidate, so its
  // division is never carried out.
  EXPECT_EQ(rows("select i from t where i = 3 AND (1 = 1 OR i / z > 0);"), (SqlRows{{"3"}}));
  // Both conditions already hold for i = 2 by the left side of OR, and still fail: the right side
  // is evaluated too, and there z is 0.
  for (const char *stmt : {"select i from t where i = 2 AND (1 = 1 OR i / z > 0);",
                           "select i from t where i >= 2 AND (i = 2 OR i / z > 0);"}) {
    EXPECT_EQ(fails(stmt), SQL_E_COND) << stmt;
  }
}

// ---- the packager's tables -----------------------------------------------------------------

TEST_F(SqlTest, PackagerErrorTable) {
  const char *create =
      "create table packerror (idx integer,level integer,sheet string,symbol string,part "
      "string,msg string);";
  // Emptying a table that has no rows succeeds, so the packager can send this statement without
  // looking first.
  ok({create, "delete from packerror;"});
  // The second pass meets the table left by the first. Creating it fails, but the delete clears
  // the old rows, so both passes end with the same single match.
  for (int run_ = 0; run_ < 2; ++run_) {
    if (run_) {
      EXPECT_EQ(fails(create), SQL_E_TABEXISTS);
    }
    ok({"delete from packerror;",
        "quickinsert into packerror values (1,2,\"s1\",\"U1\",\"7400\",\"pin not found\");",
        "quickinsert into packerror values (2,1,\"s1\",\"R1\",\"R0805\",\"no value\");",
        "index table packerror;"});
    EXPECT_EQ(rows("select idx, msg from packerror where level = 1;"),
              (SqlRows{{"2", "no value"}}));
  }
}

TEST_F(SqlTest, PackagerLockTable) {
  // This is a second database file beside the fixture's, so each statement below names it.
  // sqe_open gives 0 when it creates the file and 1 when the file is ready already.
  std::string lck = dir + "/design.lck";
  ASSERT_EQ(sqe_open(lck.c_str(), 1), 0);
  ASSERT_EQ(sqe_open(lck.c_str(), 1), 1);
  for (const char *s :
       {"create table lockinfo (class integer, ename string, username string);",
        "delete from lockinfo;", "quickinsert into lockinfo values (100, 'board', 'anna');",
        "quickinsert into lockinfo values (800, 'it''s \"odd\"', 'ben');", "index table lockinfo;"})
    ASSERT_EQ(run(s, nullptr, lck), 0) << s;
  // The element name goes through sqe_quote, whatever it holds.
  struct Case {
    // The second name holds both kinds of quotes and must be found as stored. The third would turn
    // into a wider condition if pasted in bare; as one text value it matches no row.
    int cls;
    const char *ename;
    SqlRows want;
  } cases[] = {
      {100, "board", {{"anna"}}},
      {800, "it's \"odd\"", {{"ben"}}},
      {100, "x' OR ename LIKE '%", {}},
      {100, "board\\'", {}},
  };
  for (const Case &c : cases) {
    char lit[100], stmt[300];
    // The literal comes with its own quotes, which is why the format below has none around %s. A
    // result of 0 or less would mean that lit is not usable.
    ASSERT_GT(sqe_quote(lit, sizeof lit, c.ename), 0);
    std::snprintf(stmt, sizeof stmt, "select username from lockinfo where class=%d AND ename=%s;",
                  c.cls, lit);
    SqlCollect col;
    ASSERT_EQ(run(stmt, &col, lck), 0) << stmt;
    EXPECT_EQ(col.rows, c.want) << stmt;
  }
}

// ---- cache ---------------------------------------------------------------------------------

TEST_F(SqlTest, CacheKeepsTheFileOpen) {
  ok({"create table t (k integer);", "cache off;"});
  // -1 stands for no cached file. ddb_blkfilename shows separately whether a handle is open, since
  // it gives null for a closed one.
  EXPECT_EQ(sqe_cachehandle(), -1);
  ok({"cache read on;"});
  int h = sqe_cachehandle();
  ASSERT_GE(h, 0);
  EXPECT_NE(ddb_blkfilename(h), nullptr);
  EXPECT_EQ(rows("select from t;").size(), 0u);
  EXPECT_EQ(sqe_cachehandle(), h);  // a read statement used it
  // Closing the cached handle succeeds without closing the file, so a caller can pair its open and
  // close calls whether the cache is on or not.
  EXPECT_EQ(sqe_close(h), 0);       // the cached handle stays open
  EXPECT_NE(ddb_blkfilename(h), nullptr);
  // A write statement cannot use a read handle: the cache is closed, the file opened anew.
  ok({"insert into t values (1);"});
  EXPECT_EQ(sqe_cachehandle(), -1);
  // The cache has to be switched on again, because the insert before went through a handle of its
  // own and left none behind.
  ok({"cache write on;", "insert into t values (2);", "select from t;"});
  h = sqe_cachehandle();
  ASSERT_GE(h, 0);
  ok({"cache read on;"});  // the write handle serves reading too
  EXPECT_EQ(sqe_cachehandle(), h);
  EXPECT_EQ(rows("select k from t;"), (SqlRows{{"1"}, {"2"}}));
  ok({"cache off;"});
  EXPECT_EQ(sqe_cachehandle(), -1);
  EXPECT_EQ(ddb_blkfilename(h), nullptr);
  // Another file closes the cache first.
  std::string other = dir + "/other.ddb";
  // The other file is prepared before the cache is switched on, so it is the help statement that
  // runs into a cache holding a different file. It closes that one and does not keep its own.
  ASSERT_EQ(sqe_open(other.c_str(), 1), 0);
  ok({"cache read on;"});
  ASSERT_EQ(run("help;", nullptr, other), 0);
  EXPECT_EQ(sqe_cachehandle(), -1);
}

TEST_F(SqlTest, CacheSurvivesAFailingStatement) {
  ok({"create table t (k integer);", "cache write on;"});
  int h = sqe_cachehandle();
  // The statement fails on a column name, not on the file, so the same handle stays cached and the
  // insert afterwards can use it.
  EXPECT_EQ(fails("select nosuch from t;"), SQL_E_SELCOL);
  EXPECT_EQ(sqe_cachehandle(), h);
  ok({"insert into t values (1);"});
  EXPECT_EQ(sqe_cacheclose(), 0);
  EXPECT_EQ(sqe_cachehandle(), -1);
}

// Statements on the cached handle reuse what earlier ones read of a table only while nothing
// else changed the file: a row removed through the file layer in between is seen at once.
TEST_F(SqlTest, CachedHandleSeesChangesMadeBesideTheEngine) {
  ok({"cache write on;", "create table t (k integer);", "insert into t values (1);"});
  // This select makes the engine read the table through the cached handle, so that there is
  // something outdated to fall for once the row is removed below.
  EXPECT_EQ(rows("select k from t where k = 1;"), (SqlRows{{"1"}}));
  int h = sqe_cachehandle();
  ASSERT_GE(h, 0);
  // The directory calls work on the class chosen last, so it is set before the removal, and again
  // after each insert, which used the same handle.
  ASSERT_EQ(ddb_dirclass(h, SQL_IDFIRST), 0);  // the rows of the first table
  ASSERT_EQ(ddb_dirremove(h, sqe_rowname(1).c_str()), 0);
  // An empty table gives no rows before the condition is evaluated (which would divide by 0).
  EXPECT_EQ(rows("select k from t where k / 0 = 1;"), SqlRows{});
  // The next insert takes the number after the last row there is: 1 again.
  ok({"insert into t values (5);"});
  ASSERT_EQ(ddb_dirclass(h, SQL_IDFIRST), 0);
  EXPECT_GE(ddb_dirfind(h, sqe_rowname(1).c_str()), 0);
  // The row just inserted has number 1, so this one must get 2: the count goes on from what is in
  // the file now.
  ok({"insert into t values (6);"});
  ASSERT_EQ(ddb_dirclass(h, SQL_IDFIRST), 0);
  EXPECT_GE(ddb_dirfind(h, sqe_rowname(2).c_str()), 0);
  EXPECT_EQ(rows("select k from t where k >= 5;"), (SqlRows{{"5"}, {"6"}}));
  ok({"cache off;"});
}

// ---- opening -------------------------------------------------------------------------------

TEST_F(SqlTest, OpenModes) {
  std::string missing = dir + "/missing.ddb";
  // Mode 0 does not create a missing file, and 2 is not a mode at all, which gives a different
  // code. Only mode 1 creates it, and later calls in either mode give 1 for a file that is ready.
  EXPECT_EQ(sqe_open(missing.c_str(), 0), -1);
  EXPECT_EQ(code(), SQL_E_NOFILE);
  EXPECT_EQ(item(), missing);
  EXPECT_EQ(sqe_open(missing.c_str(), 2), -1);
  EXPECT_EQ(code(), SQL_E_OTHER);
  EXPECT_EQ(sqe_open(missing.c_str(), 1), 0);
  // A call that succeeds clears the code of the failure before it.
  EXPECT_EQ(code(), SQL_OK);
  EXPECT_EQ(sqe_open(missing.c_str(), 0), 1);
  EXPECT_EQ(sqe_open(missing.c_str(), 1), 1);
  std::string junk = dir + "/junk.ddb";
  // The stream is a temporary and closes at the end of the statement, so the 600 bytes are in the
  // file before it is opened. Mode 1 refuses such a file instead of replacing it.
  std::ofstream(junk) << std::string(600, 'x');
  EXPECT_EQ(sqe_open(junk.c_str(), 1), -1);
  EXPECT_EQ(code(), SQL_E_NOTDDB);
  EXPECT_EQ(item(), junk);
}

TEST_F(SqlTest, DesignFileWithoutTablesIsInitialisedByModeZero) {
  std::string plain = dir + "/plain.ddb";
  // The file layer alone makes a database without the engine's own entries. A statement then fails
  // at the first one it looks for, "info", until sqe_open has added them.
  DdbHandle h = ddb_open(plain.c_str(), 2);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ddb_close(h), 0);
  EXPECT_EQ(run("create table t (k integer);", nullptr, plain), -1);
  EXPECT_EQ(code(), SQL_E_NOTFOUND);
  EXPECT_EQ(item(), "info");
  // 0 means that something was set up, here inside an existing file, where a ready one would give
  // 1.
  EXPECT_EQ(sqe_open(plain.c_str(), 0), 0);
  EXPECT_EQ(run("create table t (k integer);", nullptr, plain), 0);
}

TEST_F(SqlTest, ExecNeverCreatesTheFile) {
  std::string missing = dir + "/missing.ddb";
  EXPECT_EQ(run("help;", nullptr, missing), -1);
  EXPECT_EQ(code(), SQL_E_NOFILE);
  EXPECT_EQ(item(), missing);
  // Failing is not enough: the attempt must not leave an empty file behind. Even "create table"
  // makes a table only, never the file.
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_EQ(run("create table t (k integer);", nullptr, missing), -1);
  EXPECT_EQ(code(), SQL_E_NOFILE);
}

TEST_F(SqlTest, FileLayerFailures) {
  // The parent directories do not exist, so even mode 1 cannot create the file, and the code
  // differs from that of a missing file.
  std::string nodir = dir + "/no/such/dir.ddb";
  EXPECT_EQ(sqe_open(nodir.c_str(), 1), -1);
  EXPECT_EQ(code(), SQL_E_CREATE);  // cannot be created
  EXPECT_EQ(item(), nodir);
  // All 20 file slots taken.
  std::vector<int> slots;
  // Opens the same file until the file layer has no slot left and keeps the handles, so that they
  // can be given back afterwards.
  for (int h; (h = ddb_blkopen(db.c_str(), 0)) >= 0;) slots.push_back(h);
  EXPECT_EQ(fails("help;"), SQL_E_TOOMANY);
  EXPECT_EQ(item(), db);
  for (int h : slots) ddb_blkclose(h);
  // Once the slots are free the engine works again; the failure left nothing behind that blocks
  // it.
  ok({"help;"});
  if (geteuid() != 0) {  // permissions do not hold for root
    // With read permission only, a statement that writes is refused with a code of its own;
    // without any permission even help fails.
    std::filesystem::permissions(db, std::filesystem::perms::owner_read);
    EXPECT_EQ(fails("create table t (k integer);"), SQL_E_NOWRITE);
    std::filesystem::permissions(db, std::filesystem::perms::none);
    EXPECT_EQ(fails("help;"), SQL_E_NOREAD);
    EXPECT_EQ(item(), db);
  }
}

TEST_F(SqlTest, CloseRejectsBadHandles) {
  // There are 20 slots, numbered from 0, so 20 is the first number past the end and -1 lies before
  // the start.
  EXPECT_EQ(sqe_close(20), -1);
  EXPECT_EQ(code(), SQL_E_OTHER);
  EXPECT_EQ(sqe_close(-1), -1);
}

}  // namespace
