// SQL engine under fault injection: the n-th write of the file layer, or the n-th allocation,
// fails, for n = 1, 2, ... until the statement runs through. After every failed write the table
// is as before the statement or as after it, and its index agrees with its rows; or the file
// layer has marked the file damaged (a broken data stream or directory update), which every
// later statement reports. After every failed allocation the statement reports out of memory,
// the file is never damaged (the integrity check finds nothing, no journal stays behind), and
// nothing leaks (LeakSanitizer at the program's end). Forcing to disk is off: the fault points
// are the same without it, and the runs take a fraction of the time.
#include <filesystem>

#include "ddb_check.h"
#include "ddb_int.h"
#include "sql_fixture.h"
#include "tst_alloc.h"

namespace {

class SqlFaultTest : public SqlTest {
 protected:
  std::string templ;

  void SetUp() override {
    SqlTest::SetUp();
    ddb_setsync(0);
    ok({"create table t (k integer, s string);", "insert into t values (1, 'a');",
        "insert into t values (2, 'b');", "insert into t values (2, 'c');",
        "quickinsert into t values (3, 'd');", "index table t;"});
    templ = dir + "/template.ddb";
    std::filesystem::copy_file(db, templ);
  }
  void fresh() {
    std::filesystem::copy_file(templ, db, std::filesystem::copy_options::overwrite_existing);
  }
  // whole: the file passes the integrity check and no change of it is left unfinished.
  void whole() {
    char report[1024];
    EXPECT_EQ(ddb_check(db.c_str(), DDB_CHECK_LEAKSOK, report, sizeof report), 0) << report;
    EXPECT_FALSE(std::filesystem::exists(db + "-journal"));
  }
  // state: the rows of t, or {"damaged"} when the file layer refuses the file.
  SqlRows state() {
    SqlCollect all;
    if (run("select k, s from t;", &all) < 0) {
      EXPECT_TRUE(code() == SQL_E_DAMAGED || code() == SQL_E_NOTABLE)
          << "code " << code() << " " << item() << " file layer " << ddb_error.code;
      return {{code() == SQL_E_DAMAGED ? "damaged" : "no table"}};
    }
    // The index knows exactly the rows there are.
    SqlCollect byk, bys;
    EXPECT_EQ(run("select k, s from t where k >= -100;", &byk), 0);
    EXPECT_EQ(run("select k, s from t where s >= '';", &bys), 0);
    std::sort(all.rows.begin(), all.rows.end());
    std::sort(byk.rows.begin(), byk.rows.end());
    std::sort(bys.rows.begin(), bys.rows.end());
    EXPECT_EQ(byk.rows, all.rows);
    EXPECT_EQ(bys.rows, all.rows);
    return all.rows;
  }
  // Runs stmt with the n-th allocation failing, for n = 1, 2, ... until no failure fires (on the
  // cached handle with cached, which is closed after each run): every run is refused as out of
  // memory or done, and leaves the table whole, as before or as after the statement.
  // With prime, that statement runs first each time (before "before" is taken) and the
  // statement cache holds its shape when stmt runs. With mapped (on the cached handle), the
  // columns' key maps are made before stmt runs, and the selects they answer after it (the
  // cache still open) find what the directory holds. With inlayer, the n-th allocation of the
  // file layer's buffers fails instead (a directory change refused half-way through the
  // statement: its journal rolls back).
  void everyfailure(const char *stmt, bool cached, const char *prime = nullptr, bool mapped = false,
                    bool inlayer = false) {
    fresh();
    if (prime) {
      ASSERT_EQ(run(prime), 0) << prime;
    }
    SqlRows before = state();
    ASSERT_EQ(run(stmt), 0) << stmt;
    SqlRows after = state();
    int failures = 0;
    for (long n = 1; n < 5000; ++n) {
      SCOPED_TRACE(std::string(stmt) + " with allocation " + std::to_string(n) + " failing");
      fresh();
      if (cached) {
        ASSERT_EQ(run("cache write on;"), 0);
      }
      if (prime) {
        ASSERT_EQ(run(prime), 0);
        ASSERT_EQ(sqe_g.stmtcache.count(sqe_g.stmtkey), 1u);
      }
      if (mapped) {  // the look-ups make the maps
        ASSERT_EQ(state(), before);
        ASSERT_EQ(sqe_g.colmaps.size(), 2u);
      }
      // Only the engine runs while armed (no result function).
      ddbg.faults.injected = 0;
      inlayer ? ddb_setallocfail(n) : tst_failalloc(n);
      int r = sqe_exec(db.c_str(), stmt, nullptr);
      bool fired = inlayer ? ddbg.faults.injected > 0 : tst_allocfired();
      inlayer ? ddb_setallocfail(0) : tst_failalloc(0);
      int failcode = code();
      std::string failitem = item();
      SqlRows bymaps = mapped ? state() : SqlRows();
      if (cached) {
        EXPECT_EQ(sqe_cacheclose(), 0);
      }
      if (!fired) {
        EXPECT_EQ(r, 0) << "code " << failcode << " " << failitem;
        if (mapped) {
          EXPECT_EQ(bymaps, after);
        }
        break;
      }
      ++failures;
      if (r < 0) {
        EXPECT_EQ(failcode, SQL_E_NOMEM);
      }  // else the file layer did without it
      whole();
      SqlRows now = state();
      EXPECT_TRUE(now == before || now == after);
      if (mapped) {
        EXPECT_EQ(bymaps, now);
      }
    }
    EXPECT_GT(failures, 0) << stmt;
  }
};

TEST_F(SqlFaultTest, EveryFailureLeavesTheTableWhole) {
  const char *stmts[] = {
      "insert into t values (4, 'e');",
      "delete from t where k = 2;",
      "delete from t;",
      "index table t;",
      "drop table t;",
      "create table u (x integer);",
  };
  for (const char *stmt : stmts) {
    fresh();
    SqlRows before = state();
    ASSERT_EQ(run(stmt), 0) << stmt;
    SqlRows after = state();
    int failures = 0, damaged = 0;
    for (long n = 1; n < 500; ++n) {
      SCOPED_TRACE(std::string(stmt) + " with write " + std::to_string(n) + " failing");
      fresh();
      ddb_setfaults(0, n);
      int r = run(stmt);
      long fired = ddbg.faults.injected;
      ddb_setfaults(0, 0);
      if (!fired) {
        EXPECT_EQ(r, 0) << stmt;
        break;
      }
      ++failures;
      EXPECT_EQ(r, -1);
      EXPECT_TRUE(code() == SQL_E_ACCESS || code() == SQL_E_DAMAGED)
          << "code " << code();  // I/O failed, or damaged
      SqlRows now = state();
      whole();
      if (now == SqlRows{{"damaged"}}) {
        ++damaged;
        continue;
      }
      EXPECT_TRUE(now == before || now == after) << stmt << " with write " << n << " failing";
    }
    EXPECT_GT(failures, 0) << stmt;
    EXPECT_LT(damaged, failures) << stmt;  // some failures are taken back cleanly
  }
}

// An allocation may fail anywhere: in the engine between two file layer calls, or inside one of
// them (opening the file, beginning its journal, growing the block cache, in the middle of a
// directory update). Every time the statement is refused as out of memory or done, and the
// table is as before or as after it.
TEST_F(SqlFaultTest, EveryAllocationFailureIsOutOfMemoryAndLeavesTheTableWhole) {
  const char *stmts[] = {
      "insert into t values (4, 'e');",
      "delete from t where k = 2;",
      "delete from t;",
      "index table t;",
      "drop table t;",
      "create table u (x integer, y string);",
      "select k, s from t where k >= 2;",
      "help t;",
  };
  for (const char *stmt : stmts) everyfailure(stmt, false);
}

// The same on the cached handle ("cache write on;"), which stays open across the statements:
// the statement's own journal takes its entries back, and the file is whole once the cache is
// closed.
TEST_F(SqlFaultTest, AllocationFailureOnTheCachedHandle) {
  const char *stmts[] = {"insert into t values (4, 'e');", "delete from t where k = 2;",
                         "index table t;"};
  for (const char *stmt : stmts) everyfailure(stmt, true);
}

// On the cached handle with the columns' key maps made, a statement with the n-th allocation
// of the engine or of the file layer failing (its journal rolled back, or nothing changed yet)
// leaves the selects the maps answer finding what the directory holds, as before or as after
// the statement.
TEST_F(SqlFaultTest, KeyMapsStayExactAfterAFailedStatement) {
  const char *stmts[] = {"insert into t values (4, 'e');", "delete from t where k = 2;",
                         "delete from t;", "index table t;"};
  for (const char *stmt : stmts)
    for (bool inlayer : {false, true}) {
      SCOPED_TRACE(inlayer ? "file layer" : "engine");
      everyfailure(stmt, true, nullptr, true, inlayer);
    }
}

// A select run from the statement cache (a select of the same shape ran before it) with the
// n-th allocation failing: out of memory or done, on the cached handle and without it, and the
// next run gives the rows again.
TEST_F(SqlFaultTest, AllocationFailureInAKeptSelect) {
  const char *prime = "select k, s from t where k >= 3 AND s > 'a';";
  const char *stmt = "select k, s from t where k >= 2 AND s > 'b';";
  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "cached handle" : "own handle");
    if (cached) ok({"cache write on;"});
    sqe_g.stmtcache.clear();
    const SqlRows want = rows(stmt);  // the parser's way
    ASSERT_EQ(want.size(), 2u);
    int failures = 0;
    for (long n = 1; n < 5000; ++n) {
      ASSERT_EQ(run(prime), 0);
      ASSERT_EQ(sqe_g.stmtcache.size(), 1u);
      SqlCollect got;
      SqlCollect::current = &got;
      tst_failalloc(n);
      int r = sqe_exec(db.c_str(), stmt, SqlCollect::fn);
      bool fired = tst_allocfired();
      tst_failalloc(0);
      if (!fired) {
        EXPECT_EQ(r, 0) << "code " << code() << " " << item();
        EXPECT_EQ(got.rows, want);
        break;
      }
      ++failures;
      if (r < 0) {
        EXPECT_EQ(code(), SQL_E_NOMEM) << n;
      }
      EXPECT_EQ(rows(stmt), want) << n;
    }
    EXPECT_GT(failures, 0);
    ok({"cache off;"});
  }
}

// An insert run from the statement cache (an insert of the same shape ran just before it) with
// the n-th allocation failing: out of memory or done, the file whole, the table as before or as
// after it.
TEST_F(SqlFaultTest, AllocationFailureInAKeptInsert) {
  const char *prime = "insert into t values (7, 'p');", *stmt = "insert into t values (8, 'q');";
  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "cached handle" : "own handle");
    everyfailure(stmt, cached, prime);
  }
}

// sqe_open of a new file: out of memory, no handle or lock kept, and a later open still works.
TEST_F(SqlFaultTest, AllocationFailureInOpen) {
  for (long n = 1; n < 5000; ++n) {
    std::string file = dir + "/new" + std::to_string(n) + ".ddb";
    tst_failalloc(n);
    int r = sqe_open(file.c_str(), 1);
    bool fired = tst_allocfired();
    tst_failalloc(0);
    if (!fired) {
      EXPECT_EQ(r, 0);
      break;
    }
    if (r < 0) {
      EXPECT_EQ(code(), SQL_E_NOMEM) << n;
    }  // else the layer did without it
    for (int h = 0; h < DDB_MAXFILES; ++h) EXPECT_EQ(ddb_blkfilename(h), nullptr) << n;
    EXPECT_FALSE(std::filesystem::exists(file + "-journal")) << n;
    EXPECT_EQ(sqe_open(file.c_str(), 1), r < 0 ? 0 : 1) << n << " code " << code();
  }
}

}  // namespace
