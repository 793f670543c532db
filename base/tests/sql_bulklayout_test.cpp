// "index table" of a column without entries enters its keys as one run, writing a leaf once it
// is full instead of once per entry. The files it writes must be byte for byte those of the same
// statements with every directory insert descending from the root, one by one; a write that
// fails on the way leaves the file whole.
#include <cstdio>
#include <string>
#include <vector>

#include "ddb_check.h"
#include "ddb_hooks.h"
#include "ddb_int.h"
#include "sql_fixture.h"

namespace {

// A scrambled number 0..n-1 (n and the step coprime: every number once).
long scramble(long i, long n) { return (i * 7919 + 13) % n; }

// v as a text of width bytes (at least its digits), padded in front.
std::string text(long v, size_t width) {
  std::string s = std::to_string(v);
  return std::string(width > s.size() ? width - s.size() : 0, 'k') + s;
}

// quickinserts of rows from..to-1 into table: a key with duplicates (a third of n values), a
// text key of width bytes, a real, and with longrow a 200-byte text (rows of several pieces).
void load(std::vector<std::string> &s, const std::string &table, long from, long to, long n,
          size_t width, bool longrow) {
  for (long i = from; i < to; ++i) {
    long v = scramble(i, n);
    std::string row = "quickinsert into " + table + " values (" + std::to_string(v % (n / 3 + 1)) +
                      ", '" + text(v, width) + "', " + std::to_string(v) + ".5";
    if (longrow) row += ", '" + std::string(200, static_cast<char>('a' + i % 26)) + "'";
    s.push_back(row + ");");
  }
}

struct Shape {
  const char *what;
  std::vector<std::string> stmts;
  std::string check;  // a select whose rows both files must give alike
};

std::vector<Shape> shapes(long rows) {
  std::vector<Shape> out;
  {
    Shape s{"scrambled keys with duplicates", {}, "select s from t where k = 7;"};
    s.stmts = {"create table t (k integer, s string, r float);", "cache write on;"};
    load(s.stmts, "t", 0, rows, rows, 8, false);
    s.stmts.push_back("index table t;");
    out.push_back(s);
  }
  {
    Shape s{"rows of several pieces, 40-byte keys, a delete, a second index table",
            {},
            "select k from t where s >= 'kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk1000';"};
    s.stmts = {"create table t (k integer, s string, r float, l string);", "cache write on;"};
    load(s.stmts, "t", 0, rows, rows, 40, true);
    s.stmts.push_back("index table t;");
    s.stmts.push_back("delete from t where k < 10;");
    load(s.stmts, "t", rows, rows + rows / 4, rows * 2, 40, true);
    s.stmts.push_back("index table t;");
    out.push_back(s);
  }
  {
    Shape s{"two tables, the second indexed first", {}, "select s from a where r < 100;"};
    s.stmts = {"create table a (k integer, s string, r float);",
               "create table b (k integer, s string, r float);", "cache write on;"};
    load(s.stmts, "a", 0, rows, rows, 12, false);
    load(s.stmts, "b", 0, rows / 2, rows / 2, 3, false);
    s.stmts.push_back("index table b;");
    s.stmts.push_back("index table a;");
    s.stmts.push_back("insert into a values (1, 'x', 2.5);");
    out.push_back(s);
  }
  {
    Shape s{"without the cache: every statement opens and closes the file",
            {},
            "select k from t where s = 'kkkkkkkkkkkkkkkkkk17';"};
    s.stmts = {"create table t (k integer, s string, r float);"};
    load(s.stmts, "t", 0, rows / 10, rows / 10, 20, false);
    s.stmts.push_back("index table t;");
    out.push_back(s);
  }
  {
    Shape s{"after the cache's last close", {}, "select s from t where k = 3;"};
    s.stmts = {"create table t (k integer, s string, r float);", "cache write on;"};
    load(s.stmts, "t", 0, rows / 2, rows / 2, 6, false);
    s.stmts.push_back("cache off;");
    s.stmts.push_back("cache write on;");
    s.stmts.push_back("index table t;");
    out.push_back(s);
  }
  return out;
}

class SqlBulkLayout : public SqlTest {
 protected:
  struct Outcome {
    std::string file;
    SqlRows rows;
    long tailstarts = 0;
  };
  // play: the shape's statements on a new file, with directory inserts starting at the last leaf
  // (and the run of a fresh index) or every one descending from the root.
  Outcome play(const Shape &s, bool tail, const std::string &name) {
    sqe_cacheclose();
    ddb_reset();
    sqe_reset();
    ddbi_dirtail(tail ? 1 : 0);
    long before = ddbi_dirtail(-1);
    std::string file = dir + "/" + name;
    EXPECT_EQ(sqe_open(file.c_str(), 1), 0);
    for (const std::string &st : s.stmts) EXPECT_EQ(run(st, nullptr, file), 0) << st;
    Outcome out;
    SqlCollect c;
    EXPECT_EQ(run(s.check, &c, file), 0) << s.check;
    out.rows = c.rows;
    EXPECT_EQ(sqe_cacheclose(), 0);
    out.tailstarts = ddbi_dirtail(-1) - before;
    ddbi_dirtail(1);
    FILE *fp = std::fopen(file.c_str(), "rb");
    EXPECT_NE(fp, nullptr);
    if (!fp) return out;
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, fp)) > 0;) out.file.append(buf, n);
    std::fclose(fp);
    return out;
  }
  // expectwhole: after a run whose n-th write failed, the file (opened anew) passes the check.
  void expectwhole(long n) {
    ddb_reset();
    sqe_reset();
    char report[512] = "";
    EXPECT_EQ(ddb_check(db.c_str(), 0, report, sizeof report), 0) << "write " << n << report;
  }
};

TEST_F(SqlBulkLayout, IndexTableWritesTheFileOfInsertsOneByOne) {
  const long kRows = 6000;
  int k = 0;
  for (const Shape &s : shapes(kRows)) {
    SCOPED_TRACE(s.what);
    std::string n = std::to_string(k++);
    Outcome run = play(s, true, "run" + n + ".ddb");
    Outcome one = play(s, false, "one" + n + ".ddb");
    ASSERT_FALSE(run.file.empty());
    EXPECT_TRUE(run.file == one.file) << run.file.size() << " / " << one.file.size() << " bytes";
    EXPECT_EQ(run.rows, one.rows);
    EXPECT_FALSE(run.rows.empty());
    EXPECT_EQ(one.tailstarts, 0);
    // Most index entries went in at the end of a leaf (the shapes' smallest index is 600 rows).
    EXPECT_GT(run.tailstarts, 500);
  }
}

// The n-th write of the file layer fails, for n = 1, 2, ... until "index table" of columns
// without entries runs through: the file stays whole, and the index is built again afterwards.
TEST_F(SqlBulkLayout, AFailedWriteLeavesTheFileWhole) {
  std::vector<std::string> stmts = {"create table t (k integer, s string, r float);"};
  load(stmts, "t", 0, 400, 400, 30, false);
  for (const std::string &st : stmts) ASSERT_EQ(run(st), 0) << st;
  std::string templ = dir + "/template.ddb";
  std::filesystem::copy_file(db, templ);
  int failures = 0;
  for (long n = 1; n < 2000; ++n) {
    std::filesystem::copy_file(templ, db, std::filesystem::copy_options::overwrite_existing);
    ddb_reset();
    sqe_reset();
    ddb_setfaults(0, n);
    int r = run("index table t;");
    bool fired = ddb_faultsfired() > 0;
    expectwhole(n);
    if (!fired) {
      EXPECT_EQ(r, 0);
      break;
    }
    ++failures;
    EXPECT_EQ(run("index table t;"), 0) << "write " << n;
    EXPECT_EQ(rows("select k from t where s = '" + text(scramble(17, 400), 30) + "';"),
              (SqlRows{{std::to_string(scramble(17, 400) % 134)}}))
        << "write " << n;
  }
  EXPECT_GT(failures, 0);
}

// Rows quickinserted one after another go in at the end of the table's last leaf, which takes
// the entry in its cached copy in place. The n-th write of the file layer fails, for n = 1, 2,
// ... until the statements (kept in the cache, then closed) run through: the file stays whole,
// every row whose statement reported success before the failure can be found once the table is
// indexed, and the statements after the failure go in afterwards.
TEST_F(SqlBulkLayout, AFailedWriteAmongQuickinsertsLeavesTheFileWhole) {
  ASSERT_EQ(run("create table t (k integer, s string, r float);"), 0);
  std::string templ = dir + "/rows.ddb";
  std::filesystem::copy_file(db, templ);
  std::vector<std::string> stmts;
  load(stmts, "t", 0, 300, 300, 30, false);
  int failures = 0;
  for (long n = 1; n < 2000; ++n) {
    std::filesystem::copy_file(templ, db, std::filesystem::copy_options::overwrite_existing);
    sqe_cacheclose();
    ddb_reset();
    sqe_reset();
    ASSERT_EQ(run("cache write on;"), 0);
    ddb_setfaults(0, n);
    size_t done = 0;
    while (done < stmts.size() && run(stmts[done]) == 0) ++done;
    int closed = done == stmts.size() ? sqe_cacheclose() : -1;
    bool fired = ddb_faultsfired() > 0;
    sqe_cacheclose();
    expectwhole(n);
    if (!fired) {
      EXPECT_EQ(closed, 0);
      EXPECT_EQ(done, stmts.size());
      break;
    }
    ++failures;
    // What went before the failing statement is either kept or rolled back as a whole with it;
    // the rows not found are entered again.
    std::vector<std::string> again;
    for (size_t i = 0; i < stmts.size(); ++i) {
      std::string s = text(scramble(static_cast<long>(i), 300), 30);
      if (rows("select r from t where s = '" + s + "';").empty()) again.push_back(stmts[i]);
    }
    for (const std::string &st : again) EXPECT_EQ(run(st), 0) << "write " << n << ": " << st;
    ASSERT_EQ(run("index table t;"), 0) << "write " << n;
    for (long i : {0L, 149L, 299L}) {
      long v = scramble(i, 300);
      EXPECT_EQ(rows("select r from t where s = '" + text(v, 30) + "';"),
                (SqlRows{{std::to_string(v) + ".5"}}))
          << "write " << n << ", row " << i;
    }
  }
  EXPECT_GT(failures, 0);
}

}  // namespace
