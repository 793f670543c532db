// SQL engine, bulk load: "index table" builds every column's entries from the rows (each key's
// row addresses ascending, keys in directory order, entries of values no row holds removed),
// and a failure in the middle of it leaves every index as it was, also when the columns had no
// entries yet (an index built the first time after a load).
#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "ddb_int.h"
#include "sql_fixture.h"

namespace {

// Index of one column: key -> row addresses, as the file holds it.
using Index = std::map<std::string, std::vector<int>>;

class SqlLoadTest : public SqlTest {
 protected:
  // indexes: every column's entries of table name, read from the file (closed first when it
  // is the cached handle).
  std::vector<Index> indexes(const std::string &name) {
    sqe_cacheclose();
    int h = ddb_blkopen(db.c_str(), 0);
    EXPECT_GE(h, 0);
    SqlTable t;
    EXPECT_EQ(sqe_opentable(h, name, &t), 0);
    std::vector<Index> out;
    for (const SqlColumn &c : t.cols) {
      Index ix;
      ddb_dirclass(h, c.cls);
      for (int a = ddb_dirnext(h, nullptr); a >= 0;) {
        std::string key = ddb_dirfoundname();
        EXPECT_EQ(sqe_readlist(h, a, &ix[key]), 0) << key;
        ddb_dirclass(h, c.cls);
        a = ddb_dirnext(h, key.c_str());
      }
      out.push_back(ix);
    }
    EXPECT_EQ(ddb_blkclose(h), 0);
    return out;
  }
  // expected: the indexes the rows of table name call for.
  std::vector<Index> expected(const std::string &name) {
    int h = ddb_blkopen(db.c_str(), 0);
    EXPECT_GE(h, 0);
    SqlTable t;
    EXPECT_EQ(sqe_opentable(h, name, &t), 0);
    std::vector<Index> out(t.cols.size());
    std::vector<int> rows;
    ddb_dirclass(h, t.cls);
    for (int a = ddb_dirnext(h, nullptr); a >= 0;) {
      rows.push_back(a);
      std::string rowname = ddb_dirfoundname();
      ddb_dirclass(h, t.cls);
      a = ddb_dirnext(h, rowname.c_str());
    }
    for (int a : rows) {
      EXPECT_EQ(sqe_readrow(h, &t, a), 0);
      for (size_t c = 0; c < t.cols.size(); ++c)
        out[c][sqe_cellkey(t.cols[c].type, t.cells[c])].push_back(a);
    }
    for (Index &ix : out)
      for (auto &[key, list] : ix) std::sort(list.begin(), list.end());
    EXPECT_EQ(ddb_blkclose(h), 0);
    return out;
  }
  void quick(int k, const char *s) {
    char b[200];
    std::snprintf(b, sizeof b, "quickinsert into t values (%d, %d.25, %s, %d/1/2020);", k, -k, s,
                  1 + (k % 28 + 28) % 28);
    ASSERT_EQ(run(b), 0) << b;
  }
};

TEST_F(SqlLoadTest, IndexTableBuildsEveryEntryFromTheRows) {
  std::mt19937 rng(5);
  struct Case {
    const char *what;
    std::vector<int> ks;  // rows quickinserted before "index table"
    bool deletefirst;     // an index of other rows exists, then rows are deleted
  };
  std::vector<int> up(300), shuffled, dup;
  for (int i = 0; i < 300; ++i) up[static_cast<size_t>(i)] = i - 20;
  shuffled = up;
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  for (int i = 0; i < 300; ++i) dup.push_back(static_cast<int>(rng() % 17) - 8);
  Case cases[] = {
      {"rows in key order", up, false},
      {"rows in random order", shuffled, false},
      {"few values, many rows each", dup, false},
      {"over an index of other rows, some deleted", shuffled, true},
      {"no rows, over an index of deleted rows", {}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ok({"create table t (k integer, v float, s string, d date);"});
    if (c.deletefirst) {
      ok({"insert into t values (1000, 1.5, 'old', 1/1/2000);",
          "insert into t values (1001, 2.5, 'old2', 2/1/2000);", "index table t;",
          "delete from t;"});
      for (int k : {7, 2000, -3}) quick(k, "'stale'");
      ok({"index table t;", "delete from t where k = 2000;"});
    }
    int i = 0;
    for (int k : c.ks) quick(k, ++i % 5 == 0 ? "NULL" : (k % 2 ? "'odd'" : "'even'"));
    ok({"cache write on;", "index table t;", "cache off;"});
    std::vector<Index> got = indexes("t"), want = expected("t");
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got, want);
    if (!c.ks.empty()) {
      EXPECT_EQ(got[0].size(), std::set<int>(c.ks.begin(), c.ks.end()).size());
    }
    ok({"drop table t;"});
  }
}

// The file layer's n-th allocation (piece buffers of every stream written, journal records)
// fails, for n = 1, 2, ... until "index table" runs through: out of memory,
// every index as before (none when the columns had no entries yet, the old ones otherwise),
// the file whole; on the cached handle and without it.
TEST_F(SqlLoadTest, AFailureLeavesEveryIndexAsItWas) {
  ok({"create table t (k integer, v float, s string, d date);"});
  for (int k = 0; k < 30; ++k) quick(k * 7 % 30, "'x'");
  std::string templ = dir + "/template.ddb";
  std::filesystem::copy_file(db, templ);
  for (bool indexedbefore : {false, true})
    for (bool cached : {false, true}) {
      SCOPED_TRACE(std::string(indexedbefore ? "indexed before" : "no index yet") +
                   (cached ? ", cached handle" : ""));
      std::filesystem::copy_file(templ, db, std::filesystem::copy_options::overwrite_existing);
      if (indexedbefore) {
        ok({"index table t;"});
        for (int k = 30; k < 40; ++k) quick(-k, "NULL");
        ok({"delete from t where k = 7;"});
      }
      std::filesystem::copy_file(db, templ + "2",
                                 std::filesystem::copy_options::overwrite_existing);
      std::vector<Index> before = indexes("t");
      int failures = 0, asbefore = 0;
      for (long n = 1; n < 20000; ++n) {
        std::filesystem::copy_file(templ + "2", db,
                                   std::filesystem::copy_options::overwrite_existing);
        if (cached) {
          ASSERT_EQ(run("cache write on;"), 0);
        }
        long injected = ddbg.faults.injected;
        ddb_setallocfail(n);
        int r = sqe_exec(db.c_str(), "index table t;", nullptr);
        bool fired = ddbg.faults.injected > injected;
        ddb_setallocfail(0);
        if (cached) {
          EXPECT_EQ(sqe_cacheclose(), 0);
        }
        if (!fired) {
          EXPECT_EQ(r, 0);
          EXPECT_EQ(indexes("t"), expected("t"));
          break;
        }
        ++failures;
        if (r == 0) continue;  // the file layer did without the allocation
        EXPECT_EQ(code(), SQL_E_NOMEM) << n;
        // Failing to free the old entries' streams once all entries are switched leaves the
        // new index (the streams stay allocated); any earlier failure the old one.
        std::vector<Index> now = indexes("t");
        if (now == before) ++asbefore;
        EXPECT_TRUE(now == before || (indexedbefore && now == expected("t"))) << "allocation " << n;
      }
      EXPECT_GT(asbefore, 10);
    }
}

}  // namespace
