// Crash safety: a writer is killed (SIGKILL) in the middle of its work, at every write of the
// file layer in turn (the write being killed is torn: half of its bytes reach the file), or runs
// into a file-size limit. Afterwards the file must open, pass the integrity check and hold
// exactly one of its consistent states: the one before the writer started, one of its flushes,
// or the one after its close. The workload writes small and large (spilled) elements, replaces
// and deletes elements, copies elements with their references from another file, and flushes.
//
// The SQL engine's loads are killed the same way in sql_crash_test, the copies of the dupel
// program in apps/dupel/tests.
//
// VUX_CRASH_ROUNDS (default 0) adds that many rounds killed at random writes with random
// workload seeds: the long version of this test.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "ddb_copy.h"
#include "ddb_int.h"
#include "ddb_testutil.h"

using namespace ddbtest;

namespace {

using Key = std::pair<int, std::string>;
using Model = std::map<Key, std::string>;

enum { PART = 101, PAD = 102, PLAN = 100 };

struct Op {
  char kind;  // 'p' put, 'd' delete, 'c' copy a part with its pad from the library, 'f' flush
  std::string name;
  size_t size;
};

std::string textof(const std::string &name, size_t size, int salt) {
  std::string t(size, ' ');
  for (size_t i = 0; i < size; ++i) t[i] = static_cast<char>('a' + (name[0] + i + salt) % 26);
  return t;
}

// An element: for a part a reference to its pad, then the text as in putelement.
int writeel(DdbHandle h, int cls, const std::string &name, const std::string &text) {
  if (ddb_elemcreate(h, cls, name.c_str(), 1) < 0) return -1;
  if (cls == PART && ddb_writeref(h, PAD, ("pad" + name).c_str()) < 0) return -1;
  if (ddb_writeint(h, static_cast<int32_t>(text.size())) < 0) return -1;
  for (size_t i = 0; i < text.size(); i += 200)
    if (ddb_writestr(h, text.substr(i, 200).c_str(), 200) < 0) return -1;
  return ddb_elemclose(h);
}

// Every element of the classes used here, or false on any read error.
bool readall(DdbHandle h, Model *m) {
  m->clear();
  for (int cls : {PLAN, PART, PAD}) {
    int rc = ddb_elemfirst(h, cls);
    while (rc == 0) {
      std::string name = ddb_elemname(h), text;
      int n = 0, c;
      char ref[DDB_NAMELEN + 1], buf[201];
      bool ok = (cls != PART || ddb_readref(h, &c, ref) == 0) && ddb_readint(h, &n) == 0;
      while (ok && static_cast<int>(text.size()) < n) {
        ok = ddb_readstr(h, buf, 200) == 0;
        text += buf;
      }
      if (ddb_elemclose(h) != 0 || !ok) return false;
      (*m)[{cls, name}] = text;
      rc = ddb_elemnext(h);
    }
    if (ddb_error.code != DDB_ERR_NOTFOUND) return false;
  }
  return true;
}

class DdbCrash : public DdbTest {
 protected:
  void SetUp() override {
    DdbTest::SetUp();
    base_ = path("base.ddb");
    lib_ = path("lib.ddb");
    for (int i = 0; i < kParallel; ++i) work_[i] = path("work" + std::to_string(i) + ".ddb");
    DdbHandle h = ddb_open(base_.c_str(), 2);
    for (int i = 0; i < 30; ++i) {
      std::string n = "el" + std::to_string(i);
      std::string t = textof(n, i % 7 == 0 ? 1300 : 12 + 9 * i, 0);
      ASSERT_EQ(writeel(h, PLAN, n, t), 0);
      before_[{PLAN, n}] = t;
    }
    ASSERT_EQ(ddb_close(h), 0);
    h = ddb_open(lib_.c_str(), 2);
    for (int i = 0; i < 8; ++i) {
      std::string n = "p" + std::to_string(i);
      ASSERT_EQ(writeel(h, PART, n, textof(n, 40 + 70 * i, 1)), 0);
      ASSERT_EQ(writeel(h, PAD, "pad" + n, textof(n, 20 + 90 * i, 2)), 0);
    }
    ASSERT_EQ(ddb_close(h), 0);
    ASSERT_TRUE(readall(h = ddb_open(lib_.c_str(), 0), &lib));
    ddb_close(h);
  }

  // The workload of seed 0 and random ones for other seeds.
  static std::vector<Op> workload(unsigned seed) {
    if (seed == 0)
      return {{'p', "new1", 30},   {'p', "el3", 600},   {'d', "el5", 0},    {'c', "p1", 0},
              {'p', "big", 14000}, {'f', "", 0},        {'d', "el10", 0},   {'p', "el11", 5},
              {'c', "p6", 0},      {'p', "new3", 2000}, {'d', "new1", 0},   {'f', "", 0},
              {'p', "el12", 470},  {'d', "el0", 0},     {'p', "el13", 503}, {'c', "p3", 0}};
    std::mt19937 rng(seed);
    std::vector<Op> ops;
    for (int i = 0; i < 14; ++i) {
      int k = static_cast<int>(rng() % 10);
      std::string n = "el" + std::to_string(rng() % 40);
      if (k < 5)
        ops.push_back({'p', n, rng() % 3 == 0 ? 13000 + rng() % 3000 : rng() % 900});
      else if (k < 7)
        ops.push_back({'d', n, 0});
      else if (k < 9)
        ops.push_back({'c', "p" + std::to_string(rng() % 8), 0});
      else
        ops.push_back({'f', "", 0});
    }
    return ops;
  }

  // The consistent states the workload passes: before, after every flush, after the close.
  std::vector<Model> states(const std::vector<Op> &ops) const {
    std::vector<Model> out{before_};
    Model m = before_;
    for (const Op &op : ops) {
      if (op.kind == 'p') m[{PLAN, op.name}] = textof(op.name, op.size, 3);
      if (op.kind == 'd') m.erase({PLAN, op.name});
      if (op.kind == 'c') {
        m[{PART, op.name}] = lib.at({PART, op.name});
        m[{PAD, "pad" + op.name}] = lib.at({PAD, "pad" + op.name});
      }
      if (op.kind == 'f') out.push_back(m);
    }
    out.push_back(m);
    return out;
  }

  // The child's work: 0 when every step succeeded.
  int runops(const std::vector<Op> &ops, const std::string &work) {
    DdbHandle h = ddb_open(work.c_str(), 1), src = ddb_open(lib_.c_str(), 0);
    if (h < 0 || src < 0) return 2;
    for (const Op &op : ops) {
      int r = 0;
      if (op.kind == 'p') r = writeel(h, PLAN, op.name, textof(op.name, op.size, 3));
      if (op.kind == 'd' && ddb_elemdelete(h, PLAN, op.name.c_str()) < 0)
        r = ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
      if (op.kind == 'c') r = ddb_elemcopy(h, src, PART, op.name.c_str(), 1);
      if (op.kind == 'f') r = ddb_blkflush(h);
      if (r < 0) {
        ddb_close(h);
        return 1;
      }
    }
    return ddb_close(h) == 0 && ddb_close(src) == 0 ? 0 : 1;
  }

  // Writers in child processes, one per entry of killat (at most kParallel), each on its own
  // copy of the base file. Returns their wait statuses.
  std::vector<int> children(const std::vector<Op> &ops, const std::vector<long> &killat,
                            rlim_t fsize) {
    ddb_reset();
    std::vector<pid_t> pids;
    for (size_t i = 0; i < killat.size(); ++i) {
      writefile(work_[i], readfile(base_));
      pid_t pid = fork();
      if (pid == 0) {
        ddb_setsync(0);  // a killed process leaves its writes in the page cache all the same
        ddb_setkill(killat[i]);
        if (fsize) {
          struct rlimit rl = {fsize, fsize};
          setrlimit(RLIMIT_FSIZE, &rl);
        }
        _exit(runops(ops, work_[i]));
      }
      pids.push_back(pid);
    }
    std::vector<int> status(pids.size());
    for (size_t i = 0; i < pids.size(); ++i) waitpid(pids[i], &status[i], 0);
    return status;
  }

  // The file after the writer: opens (rolling back what the crash cut off), is whole, holds one
  // of the states. Returns the index of that state, -1 after a failure.
  int verify(const std::vector<Model> &want, const std::string &work, const std::string &what) {
    ddb_reset();
    DdbHandle h = ddb_open(work.c_str(), 0);
    EXPECT_GE(h, 0) << what << " error " << ddb_error.code;
    if (h < 0) return -1;
    Model got;
    EXPECT_TRUE(readall(h, &got)) << what << " error " << ddb_error.code;
    ddb_close(h);
    EXPECT_FALSE(std::filesystem::exists(work + "-journal")) << what;
    char report[4096];
    EXPECT_EQ(ddb_check(work.c_str(), 0, report, sizeof report), 0) << what << "\n" << report;
    for (size_t i = 0; i < want.size(); ++i)
      if (got == want[i]) return static_cast<int>(i);
    ADD_FAILURE() << what << ": the file holds none of the consistent states";
    return -1;
  }

  static constexpr int kParallel = 6;  // writers run side by side, each on its own file
  std::string base_, lib_, work_[kParallel];
  Model before_, lib;
};

TEST_F(DdbCrash, KilledAtEveryWriteLeavesAConsistentState) {
  std::vector<Op> ops = workload(0);
  std::vector<Model> want = states(ops);
  std::set<int> seen;
  long n = 1;
  for (bool done = false; !done && !HasFailure(); n += kParallel) {
    ASSERT_LT(n, 5000);
    std::vector<long> kill;
    for (long k = n; k < n + kParallel; ++k) kill.push_back(k);
    std::vector<int> status = children(ops, kill, 0);
    for (size_t i = 0; i < status.size(); ++i) {
      std::string what = "killed at write " + std::to_string(kill[i]);
      if (WIFEXITED(status[i])) {
        // This writer met no kill: it ran to its end.
        ASSERT_EQ(WEXITSTATUS(status[i]), 0) << what;
        EXPECT_EQ(verify(want, work_[i], what), static_cast<int>(want.size()) - 1);
        seen.insert(static_cast<int>(want.size()) - 1);
        done = true;
        continue;
      }
      ASSERT_TRUE(WIFSIGNALED(status[i]) && WTERMSIG(status[i]) == SIGKILL) << what;
      seen.insert(verify(want, work_[i], what));
    }
  }
  // Every state was reached: the old one, each flush, the new one.
  EXPECT_EQ(seen.size(), want.size());
  EXPECT_GT(n, 40);  // changed blocks are written in runs at the consistent points
  RecordProperty("rounds", static_cast<int>(n));
}

TEST_F(DdbCrash, RandomWorkloadsKilledAtRandomWrites) {
  const char *env = std::getenv("VUX_CRASH_ROUNDS");
  long rounds = 96 + (env ? std::atol(env) : 0);
  std::mt19937 rng(12345);
  for (long r = 0; r < rounds && !HasFailure(); ++r) {
    unsigned seed = static_cast<unsigned>(r + 1);
    std::vector<Op> ops = workload(seed);
    std::vector<long> kill;
    for (int i = 0; i < kParallel; ++i) kill.push_back(1 + static_cast<long>(rng() % 400));
    std::vector<int> status = children(ops, kill, 0);
    r += kParallel - 1;
    for (size_t i = 0; i < status.size(); ++i) {
      std::string what = "seed " + std::to_string(seed) + " kill " + std::to_string(kill[i]);
      ASSERT_TRUE(WIFSIGNALED(status[i]) || (WIFEXITED(status[i]) && WEXITSTATUS(status[i]) == 0))
          << what;
      verify(states(ops), work_[i], what);
    }
  }
}

TEST_F(DdbCrash, FileSizeLimitFailsTheWriteAndRollsBack) {
  std::vector<Op> ops = workload(0);
  std::vector<Model> want = states(ops);
  off_t basesize = static_cast<off_t>(readfile(base_).size());
  // From no room at all (the journal cannot be written) to enough for the whole workload;
  // every other limit lies inside a block, so that the write reaching it stops inside one of
  // its buffers.
  for (rlim_t extra = 0; extra <= 120 && !HasFailure(); extra += 5) {
    rlim_t inside = extra % 10 ? DDB_BLOCKSIZE / 2 + 3 : 0;
    std::vector<int> status =
        children(ops, {0}, static_cast<rlim_t>(basesize) + extra * DDB_BLOCKSIZE + inside);
    std::string what = "limit +" + std::to_string(extra) + " blocks +" + std::to_string(inside);
    ASSERT_TRUE(WIFEXITED(status[0])) << what << ": the writer was killed";
    int state = verify(want, work_[0], what);
    if (WEXITSTATUS(status[0]) == 0) {
      EXPECT_EQ(state, static_cast<int>(want.size()) - 1) << what;
    }
  }
}

}  // namespace
