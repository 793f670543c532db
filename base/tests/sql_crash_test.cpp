// Crash safety of the SQL engine's loads: a writer inserts rows one statement at a time, deletes
// some and rebuilds the index (every statement ends at a consistent point of the file). Killed
// (SIGKILL) at random writes of the file layer, with the n-th write failing, or under a
// file-size limit, the file afterwards opens without a journal left, passes the integrity check,
// and its table holds the rows of one of the statements' ends, its indexes agreeing with them.
//
// VUX_CRASH_ROUNDS (default 0) adds a tenth of that many rounds killed at random writes: the
// long version of this test (scripts/crash-long.sh).

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>
#include <vector>

#include "ddb_check.h"
#include "ddb_int.h"
#include "ddb_testutil.h"
#include "sql.h"

using namespace ddbtest;

namespace {

using Rows = std::set<std::pair<int, std::string>>;

class SqlCrash : public DdbTest {
 protected:
  void SetUp() override {
    DdbTest::SetUp();
    sqe_reset();
    base_ = path("sqlbase.ddb");
    ASSERT_EQ(sqe_open(base_.c_str(), 1), 0);
    ASSERT_EQ(sqe_exec(base_.c_str(), "create table t (k integer, s string);", nullptr), 0);
    Rows rows;
    for (int k = 1; k <= 6; ++k) {
      ASSERT_EQ(sqe_exec(base_.c_str(), insert(k).c_str(), nullptr), 0);
      rows.insert({k, text(k)});
    }
    // The load and the rows after each of its statements.
    states_.push_back(rows);
    for (int k = 7; k <= 26; ++k) {
      stmts_.push_back(insert(k));
      rows.insert({k, text(k)});
      states_.push_back(rows);
      if (k % 7 == 0) {
        int gone = k - 5;
        stmts_.push_back("delete from t where k = " + std::to_string(gone) + ";");
        rows.erase({gone, text(gone)});
        states_.push_back(rows);
      }
      if (k == 20) {
        stmts_.push_back("index table t;");
        states_.push_back(rows);
      }
    }
    for (int i = 0; i < kParallel; ++i) work_[i] = path("sqlwork" + std::to_string(i) + ".ddb");
  }
  void TearDown() override {
    sqe_reset();
    DdbTest::TearDown();
  }
  static std::string text(int k) {
    return std::string(static_cast<size_t>(k % 5) * 37 + 3, 'a' + k % 26);
  }
  static std::string insert(int k) {
    return "insert into t values (" + std::to_string(k) + ", '" + text(k) + "');";
  }

  // Writers in child processes on copies of the base file, one per entry of arm: kill at that
  // write ('k'), fail that write ('w'), or limit the file size to that many bytes ('l').
  std::vector<int> children(char how, const std::vector<long> &arm) {
    ddb_reset();
    sqe_reset();
    std::vector<pid_t> pids;
    for (size_t i = 0; i < arm.size(); ++i) {
      writefile(work_[i], readfile(base_));
      pid_t pid = fork();
      if (pid == 0) {
        ddb_setsync(0);
        if (how == 'k') ddb_setkill(arm[i]);
        if (how == 'w') ddb_setfaults(0, arm[i]);
        if (how == 'l') {
          struct rlimit rl = {static_cast<rlim_t>(arm[i]), static_cast<rlim_t>(arm[i])};
          setrlimit(RLIMIT_FSIZE, &rl);
        }
        for (const std::string &st : stmts_)
          if (sqe_exec(work_[i].c_str(), st.c_str(), nullptr) < 0) _exit(1);
        _exit(0);
      }
      pids.push_back(pid);
    }
    std::vector<int> status(pids.size());
    for (size_t i = 0; i < pids.size(); ++i) waitpid(pids[i], &status[i], 0);
    return status;
  }

  static Rows *collecting;
  static int collect(const char *text, int ival, double, int, int, const char *, const char *,
                     int number) {
    static int k;
    if (number == 1) k = ival;
    if (number == 2) collecting->insert({k, text ? text : ""});
    return 0;
  }
  // The rows of t, through the whole table and through both indexes, which must agree; -1
  // when the file does not read.
  int rows(const std::string &file, Rows *out) {
    Rows all, byk, bys;
    collecting = &all;
    if (sqe_exec(file.c_str(), "select k, s from t;", collect) < 0) return -1;
    collecting = &byk;
    if (sqe_exec(file.c_str(), "select k, s from t where k >= -1;", collect) < 0) return -1;
    collecting = &bys;
    if (sqe_exec(file.c_str(), "select k, s from t where s >= '';", collect) < 0) return -1;
    EXPECT_EQ(byk, all);
    EXPECT_EQ(bys, all);
    *out = all;
    return 0;
  }
  // The file after the writer: whole, no journal left, the rows of one statement's end. Returns
  // the index of that state, -1 after a failure.
  int verify(const std::string &file, const std::string &what) {
    ddb_reset();
    sqe_reset();
    Rows got;
    EXPECT_EQ(rows(file, &got), 0) << what << " code " << sqe_errstate().code;
    EXPECT_FALSE(std::filesystem::exists(file + "-journal")) << what;
    char report[4096];
    EXPECT_EQ(ddb_check(file.c_str(), 0, report, sizeof report), 0) << what << "\n" << report;
    for (size_t i = 0; i < states_.size(); ++i)
      if (got == states_[i]) return static_cast<int>(i);
    ADD_FAILURE() << what << ": the table holds the rows of no statement's end";
    return -1;
  }

  static constexpr int kParallel = 6;
  std::string base_, work_[kParallel];
  std::vector<std::string> stmts_;
  std::vector<Rows> states_;
};
Rows *SqlCrash::collecting = nullptr;

TEST_F(SqlCrash, LoadKilledAtRandomWrites) {
  // One run without a kill counts the writes of the whole load.
  std::vector<int> status = children('k', {0});
  ASSERT_TRUE(WIFEXITED(status[0]) && WEXITSTATUS(status[0]) == 0);
  ddb_setfaults(0, 0);
  ddb_reset();
  const char *env = std::getenv("VUX_CRASH_ROUNDS");
  long rounds = 60 + (env ? std::atol(env) / 10 : 0);
  std::mt19937 rng(4711);
  std::set<int> seen;
  long r = 0;
  for (; r < rounds && !HasFailure(); r += kParallel) {
    std::vector<long> kill;
    for (int i = 0; i < kParallel; ++i) kill.push_back(1 + static_cast<long>(rng() % 400));
    status = children('k', kill);
    for (size_t i = 0; i < status.size(); ++i) {
      std::string what = "killed at write " + std::to_string(kill[i]);
      ASSERT_TRUE(WIFSIGNALED(status[i]) || (WIFEXITED(status[i]) && WEXITSTATUS(status[i]) == 0))
          << what;
      seen.insert(verify(work_[i], what));
    }
  }
  EXPECT_GT(seen.size(), states_.size() / 2);  // the kills fell all over the load
  RecordProperty("rounds", static_cast<int>(r));
}

// A failing write ends the load with an error; the file holds the rows of the statements
// before the failing one. In this process: no crash is involved.
TEST_F(SqlCrash, LoadWithTheNthWriteFailing) {
  long writes = 0;
  for (long n = 1; !HasFailure(); n += 3) {
    ASSERT_LT(n, 5000);
    writefile(work_[0], readfile(base_));
    ddb_reset();
    sqe_reset();
    ddb_setsync(0);
    ddb_setfaults(0, n);
    size_t done = 0;
    while (done < stmts_.size() && sqe_exec(work_[0].c_str(), stmts_[done].c_str(), nullptr) == 0)
      ++done;
    bool fired = ddbg.faults.injected > 0;
    ddb_setfaults(0, 0);
    std::string what = "write " + std::to_string(n) + " failing";
    int state = verify(work_[0], what);  // "index table" leaves the rows: compare them
    EXPECT_TRUE(state >= 0 && states_[static_cast<size_t>(state)] == states_[done]) << what;
    if (!fired) {
      EXPECT_EQ(done, stmts_.size()) << what;
      writes = n;
      break;
    }
    EXPECT_LT(done, stmts_.size()) << what;
  }
  RecordProperty("rounds", static_cast<int>(writes / 3));
}

TEST_F(SqlCrash, LoadUnderAFileSizeLimit) {
  long size = static_cast<long>(readfile(base_).size());
  for (long extra = 0; extra <= 30 && !HasFailure(); extra += 6) {
    std::vector<int> status = children('l', {size + extra * DDB_BLOCKSIZE});
    std::string what = "limit +" + std::to_string(extra) + " blocks";
    ASSERT_TRUE(WIFEXITED(status[0])) << what << ": the writer was killed";
    int state = verify(work_[0], what);
    if (WEXITSTATUS(status[0]) == 0) {
      EXPECT_EQ(state, static_cast<int>(states_.size()) - 1);
    }
  }
}

// Programs that prepare the same missing database at the same moment (sqe_open in mode 1), each
// then creating its own table: one of them creates the file, the others open it, none fails,
// and every table holds its rows.
TEST_F(SqlCrash, SimultaneousPreparersAllSucceed) {
  const int kWriters = 5;
  std::string file = path("shared.ddb");
  for (int round = 0; round < 6 && !HasFailure(); ++round) {
    std::filesystem::remove(file);
    std::vector<int> codes = ddbtest::startedtogether(kWriters, [&](int w) {
      ddb_reset();
      sqe_reset();
      if (sqe_open(file.c_str(), 1) < 0) return 10 + sqe_errstate().code % 100;
      std::string t = "t" + std::to_string(w);
      if (sqe_exec(file.c_str(), ("create table " + t + " (k integer);").c_str(), nullptr) < 0)
        return 2;
      for (int k = 0; k < 3; ++k)
        if (sqe_exec(file.c_str(),
                     ("insert into " + t + " values (" + std::to_string(k) + ");").c_str(),
                     nullptr) < 0)
          return 3;
      return 0;
    });
    for (int c : codes) EXPECT_EQ(c, 0) << round;  // -1 killed, 10 + code: the preparation failed
    ddb_reset();
    sqe_reset();
    char report[1024];
    EXPECT_EQ(ddb_check(file.c_str(), 0, report, sizeof report), 0) << report;
    for (int w = 0; w < kWriters; ++w) {
      Rows got;
      collecting = &got;
      std::string sel = "select k, k from t" + std::to_string(w) + ";";
      EXPECT_EQ(sqe_exec(file.c_str(), sel.c_str(), collect), 0) << round << " " << w;
      EXPECT_EQ(got.size(), 3u) << round << " " << w;
    }
  }
}

}  // namespace
