// SQL engine on many rows: selects whose results are held in memory only in part, "index table"
// over entries that exist already, and index updates of inserts and deletes on a filled index.
#include <algorithm>
#include <map>
#include <string>

#include "sql_fixture.h"

namespace {

// Rows enough to pass the number of result rows a select keeps in memory (4,096).
constexpr int kRows = 5000;

std::string name(int i) { return "n" + std::to_string(i); }

class SqlBulkTest : public SqlTest {
 protected:
  void SetUp() override {
    SqlTest::SetUp();
    ok({"create table t (k integer, s string);", "cache write on;"});
    for (int i = 1; i <= kRows; ++i)
      ASSERT_EQ(
          run("quickinsert into t values (" + std::to_string(i % 100) + ", '" + name(i) + "');"),
          0);
    ok({"index table t;"});
  }
};

TEST_F(SqlBulkTest, LargeResultsHandOutEveryRowOnce) {
  // Through the index (data-address order) and without a condition (row-number order).
  for (const char *stmt : {"select k, s from t where k >= 0;", "select k, s from t;"}) {
    SqlRows got = rows(stmt);
    ASSERT_EQ(got.size(), static_cast<size_t>(kRows)) << stmt;
    for (int i = 1; i <= kRows; ++i)
      EXPECT_EQ(got[i - 1], (std::vector<std::string>{std::to_string(i % 100), name(i)}))
          << stmt << " row " << i;
  }
  // A join past the limit: every row of t with each of two rows of u, u varying fastest.
  ok({"create table u (x integer);", "insert into u values (7);", "insert into u values (8);"});
  SqlRows got = rows("select s, x from t, u;");
  ASSERT_EQ(got.size(), static_cast<size_t>(2 * kRows));
  for (int i = 1; i <= kRows; ++i) {
    EXPECT_EQ(got[2 * (i - 1)], (std::vector<std::string>{name(i), "7"}));
    EXPECT_EQ(got[2 * (i - 1) + 1], (std::vector<std::string>{name(i), "8"}));
  }
}

TEST_F(SqlBulkTest, IndexUpdatesOnAFilledIndex) {
  // Every key holds 50 rows; an insert adds to an existing entry and enters a new one.
  EXPECT_EQ(rows("select s from t where k = 42;").size(), 50u);
  ok({"insert into t values (42, 'extra');", "insert into t values (1000, 'new');"});
  EXPECT_EQ(rows("select s from t where k = 42;").size(), 51u);
  EXPECT_EQ(rows("select s from t where k = 1000;"), (SqlRows{{"new"}}));
  // A delete empties one entry and shrinks others.
  ok({"delete from t where k = 1000;", "delete from t where s = 'n142';"});
  EXPECT_TRUE(rows("select s from t where k = 1000;").empty());
  EXPECT_EQ(rows("select s from t where k = 42;").size(), 50u);
  // "index table" again rewrites entries that exist; its result is the same index.
  ok({"index table t;"});
  EXPECT_EQ(rows("select s from t where k = 42;").size(), 50u);
  EXPECT_EQ(rows("select s from t where s = 'extra';"), (SqlRows{{"extra"}}));
  EXPECT_EQ(rows("select k from t where k >= 98;").size(), 100u);
  // Rows quickinserted after an index table with a value no row held before: "index table"
  // enters the new key beside the existing ones and drops the keys of deleted rows.
  ok({"quickinsert into t values (500, 'q');", "delete from t where k = 99;", "index table t;"});
  EXPECT_EQ(rows("select s from t where k = 500;"), (SqlRows{{"q"}}));
  EXPECT_TRUE(rows("select s from t where k = 99;").empty());
  EXPECT_EQ(rows("select k from t where k >= 98;").size(), 51u);
}

// Inserts into indexed columns whose keys alternate between new and existing ones in every
// order (a new key after a new one, an existing one after a new one, and so on), per column
// differently: every row is found under each of its values, and deletes find every reference.
TEST_F(SqlTest, InsertsMixNewAndExistingIndexKeys) {
  ok({"create table m (a integer, b string, c integer);", "cache write on;"});
  const int seq[] = {1, 2, 2, 3, 1, 4, 4, 4, 5, 1, 6, 7, 7, 2, 8};
  std::map<int, std::vector<std::string>> bya;  // a -> the rows' b
  int n = 0;
  for (int a : seq) {
    std::string b = "v" + std::to_string(n % 4 == 3 ? 0 : n);  // mostly new, every 4th repeated
    ASSERT_EQ(run("insert into m values (" + std::to_string(a) + ", '" + b + "', 7);"), 0);
    bya[a].push_back(b);
    ++n;
  }
  auto sorted = [](SqlRows r) {
    std::vector<std::string> v;
    for (auto &row : r) v.push_back(row.at(0));
    std::sort(v.begin(), v.end());
    return v;
  };
  for (auto &[a, bs] : bya) {
    std::sort(bs.begin(), bs.end());
    EXPECT_EQ(sorted(rows("select b from m where a = " + std::to_string(a) + ";")), bs) << a;
  }
  EXPECT_EQ(rows("select a from m where b = 'v0';").size(), 4u);  // v0 of rows 0, 3, 7, 11
  EXPECT_EQ(rows("select a from m where c = 7;").size(), static_cast<size_t>(n));
  // Deleting needs every reference of the rows in every index.
  ok({"delete from m where a = 1;"});
  EXPECT_TRUE(rows("select b from m where a = 1;").empty());
  EXPECT_EQ(rows("select a from m where c = 7;").size(), static_cast<size_t>(n - 3));
  ok({"index table m;", "delete from m;"});
  EXPECT_TRUE(rows("select a from m where c = 7;").empty());
  EXPECT_TRUE(rows("select a from m where b >= 'v';").empty());
}

// Strict comparisons of an indexed integer column with integral and fractional numbers, negative
// ones and sums, on both sides: exactly the rows the comparison holds for.
TEST_F(SqlTest, StrictIntegerRangesThroughTheIndex) {
  ok({"create table r (k integer);", "cache write on;"});
  for (int v = -6; v <= 6; ++v)
    ASSERT_EQ(run("insert into r values (" + std::to_string(v) + ");"), 0);
  struct Case {
    const char *cond;
    int lo, hi;  // the values of k expected, lo..hi
  };
  const Case cases[] = {
      {"k < 3", -6, 2},
      {"k < 2.5", -6, 2},
      {"k < -2.5", -6, -3},
      {"k > 3", 4, 6},
      {"k > 2.5", 3, 6},
      {"k > -2.5", -2, 6},
      {"3 > k", -6, 2},
      {"2.5 < k", 3, 6},
      {"k > 1 + 1.5", 3, 6},
      {"k > 2 AND k < 5", 3, 4},
      {"k > -0.5 AND k < 0.5", 0, 0},
      {"k < -6", 1, 0},
      {"k > 6", 1, 0},
  };
  for (const Case &c : cases) {
    SqlRows got = rows(std::string("select k from r where ") + c.cond + ";");
    SqlRows want;
    for (int v = c.lo; v <= c.hi; ++v) want.push_back({std::to_string(v)});
    EXPECT_EQ(got, want) << c.cond;
  }
}

}  // namespace
