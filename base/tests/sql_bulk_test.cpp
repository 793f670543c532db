// SQL engine on many rows: selects whose results are held in memory only in part, "index table"
// over entries that exist already, and index updates of inserts and deletes on a filled index.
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

}  // namespace
