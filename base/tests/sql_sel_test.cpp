// Selects through an index over tables of many index leaves: ranges crossing leaves and inner
// entries of the directory, at both ends of the index, empty and single-row ranges, on a table
// indexed after loading and on one indexed while inserting; a range read with an empty cache
// brings the blocks of its entries and rows together.

#include <string>

#include "ddb_int.h"
#include "sql_fixture.h"

namespace {

constexpr int kRows = 3000;

std::string sval(int k) { return "s" + std::to_string(k); }

class SqlSelTest : public SqlTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The table t (k integer, s string) holds k = 0, 2, 4, ... (odd keys are missing) in shuffled
  // order: indexed after loading (quickinsert, "index table") or by each insert.
  void SetUp() override {
    SqlTest::SetUp();
    bool bulk = GetParam();
    ok({"create table t (k integer, s string);", "cache write on;"});
    for (int i = 0; i < kRows; ++i) {
      int k = 2 * ((i * 7919) % kRows);  // every even key below 2 * kRows once
      ASSERT_EQ(run(std::string(bulk ? "quickinsert" : "insert") + " into t values (" +
                    std::to_string(k) + ", '" + sval(k) + "');"),
                0);
    }
    if (bulk) ok({"index table t;"});
  }
  // The rows a condition on k must give, in data-address order (the order of insertion).
  static SqlRows expected(int lo, int hi) {
    SqlRows r;
    for (int i = 0; i < kRows; ++i) {
      int k = 2 * ((i * 7919) % kRows);
      if (k >= lo && k < hi) r.push_back({std::to_string(k), sval(k)});
    }
    return r;
  }
};

TEST_P(SqlSelTest, RangesAndEqualitiesGiveTheirRows) {
  struct Case {
    int lo, hi;  // k >= lo AND k < hi
  };
  const Case cases[] = {{100, 120},   {101, 111},   {0, 40},  {-50, 7},     {5960, 6100},
                        {5998, 5999}, {3001, 3003}, {41, 41}, {6000, 9000}, {1000, 1900}};
  for (const Case &c : cases) {
    std::string stmt = "select k, s from t where k >= " + std::to_string(c.lo) + " AND k < " +
                       std::to_string(c.hi) + ";";
    EXPECT_EQ(rows(stmt), expected(c.lo, c.hi)) << stmt;
  }
  for (int k : {0, 2, 3, 1500, 5998, 6000}) {
    std::string stmt = "select k, s from t where k = " + std::to_string(k) + ";";
    EXPECT_EQ(rows(stmt), expected(k, k + 1)) << stmt;
  }
}

// With the file opened again (an empty cache), a range of 100 rows reads its index entries and
// its rows several blocks at a time: fewer reads of the file than blocks brought.
TEST_P(SqlSelTest, AColdRangeReadsBlocksTogether) {
  ASSERT_EQ(sqe_cacheclose(), 0);
  ASSERT_EQ(run("select k from t where k = 2;"), 0);  // opens the file: catalogue, index root
  long reads = ddbg.jstats.reads, blocks = ddbg.jstats.readblocks;
  EXPECT_EQ(rows("select k, s from t where k >= 2000 AND k < 2200;"), expected(2000, 2200));
  reads = ddbg.jstats.reads - reads;
  blocks = ddbg.jstats.readblocks - blocks;
  EXPECT_GT(reads, 0);
  EXPECT_LT(2 * reads, blocks) << reads << " reads, " << blocks << " blocks";
}

INSTANTIATE_TEST_SUITE_P(Loads, SqlSelTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &i) {
                           return i.param ? "IndexedAfterLoad" : "IndexedWhileInserting";
                         });

}  // namespace
