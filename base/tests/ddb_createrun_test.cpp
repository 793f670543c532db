// Runs of a write-out: the changed blocks of a slot reach the file in runs of adjacent blocks,
// one write each (up to 1,024 blocks); a gap of up to three blocks between two changed ones
// that the slot holds unchanged in the block cache is written with them (the same bytes
// again) while no other slot has the file open. The file holds exactly the changed and the
// unchanged blocks either way, and a writer killed at any write of such a write-out leaves the
// file as before the change or as after it.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <vector>

#include "ddb_int.h"
#include "ddb_testutil.h"

using namespace ddbtest;

namespace {

class DdbCreateRun : public DdbTest {
 protected:
  static std::vector<unsigned char> content(int b, int g) { return blockcontent(b, g); }
  // A file of n user blocks 1..n in generation 0.
  std::string makefile(int n) {
    std::string p = path("run.ddb");
    makeblockfile(p, n);
    return p;
  }
  // Opens p for writing, reads the blocks of `held` (descending: no read-ahead, so the cache
  // holds those alone), changes the blocks of `changed` to generation 1.
  static int change(const std::string &p, const std::set<int> &held, const std::set<int> &changed) {
    int f = ddb_blkopen(p.c_str(), 1);
    if (f < 0) return -1;
    std::vector<unsigned char> buf(DDB_BLOCKSIZE);
    for (auto b = held.rbegin(); b != held.rend(); ++b)
      if (ddb_blkread(f, *b, buf.data()) < 0) return -1;
    for (int b : changed)
      if (ddb_blkwrite(b, f, content(b, 1).data()) < 0) return -1;
    return f;
  }
  // The file p holds user block b in generation 1 for b in changed, else 0, and is sound.
  static void expectfile(const std::string &p, int n, const std::set<int> &changed) {
    auto bytes = readfile(p);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(n + 1) * DDB_BLOCKSIZE);
    for (int b = 1; b <= n; ++b) {
      std::vector<unsigned char> got(bytes.begin() + b * DDB_BLOCKSIZE,
                                     bytes.begin() + (b + 1) * DDB_BLOCKSIZE);
      ASSERT_EQ(got, content(b, changed.count(b) ? 1 : 0)) << "block " << b;
    }
    EXPECT_EQ(le16(bytes, 152), 0);
    EXPECT_EQ(Checker(bytes, DDB_CHECK_MINFILL, true).run(), "");
  }
  static std::set<int> range(int lo, int hi) {
    std::set<int> s;
    for (int b = lo; b <= hi; ++b) s.insert(b);
    return s;
  }
};

TEST_F(DdbCreateRun, GapsHeldUnchangedJoinTheRun) {
  struct Case {
    const char *what;
    int blocks;
    std::set<int> held, changed;
    bool reader;  // a read-only slot has the file open too
    long runs;
  };
  const std::vector<Case> cases = {
      {"adjacent", 20, {}, {4, 5, 6}, false, 1},
      {"gap of one held", 20, {3}, {2, 4}, false, 1},
      {"gap of one not held", 20, {}, {2, 4}, false, 2},
      {"gap of three held", 20, {3, 4, 5}, {2, 6}, false, 1},
      {"gap of four held", 20, {3, 4, 5, 6}, {2, 7}, false, 2},
      {"gap of two, one held", 20, {4}, {2, 5}, false, 2},
      {"gaps held, then one not", 30, {3, 5, 6}, {2, 4, 7, 12, 13}, false, 2},
      {"another slot on the file", 20, {3}, {2, 4}, true, 2},
      {"longer than one write", 1200, {}, range(1, 1100), false, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ddb_reset();
    std::string p = makefile(c.blocks);
    int r = c.reader ? ddb_blkopen(p.c_str(), 0) : -1;
    if (c.reader) {
      ASSERT_GE(r, 0);
    }
    int f = change(p, c.held, c.changed);
    ASSERT_GE(f, 0);
    DdbJournalStats j0 = ddbg.jstats;
    ASSERT_EQ(ddb_blkflush(f), 0);
    EXPECT_EQ(ddbg.jstats.runs - j0.runs, c.runs);
    EXPECT_EQ(ddbg.jstats.writeouts - j0.writeouts, 1);
    if (c.reader) {
      ASSERT_EQ(ddb_blkclose(r), 0);
    }
    ASSERT_EQ(ddb_blkclose(f), 0);
    expectfile(p, c.blocks, c.changed);
  }
}

// Killed at each write and sync of a flush whose write-out joins held gaps (the run written in
// part), the writer leaves a file that opens as before the change or, from its header on, as
// after it.
TEST_F(DdbCreateRun, KilledInARunWithGapsLeavesBeforeOrAfter) {
  const std::set<int> held = {3, 5, 6, 9}, changed = {2, 4, 7, 8, 10, 11};
  bool ended = false;
  int after = 0;
  for (long k = 1; k <= 16 && !ended && !HasFailure(); ++k) {
    SCOPED_TRACE("kill " + std::to_string(k));
    ddb_reset();
    std::string p = makefile(12);
    std::filesystem::remove(p + "-journal");
    pid_t pid = fork();
    if (pid == 0) {
      ddb_reset();
      ddb_setsync(0);
      int f = change(p, held, changed);
      if (f < 0) _exit(2);
      ddb_setkill(k);
      _exit(ddb_blkclose(f) == 0 ? 0 : 2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ended = WIFEXITED(status);
    if (ended) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    ddb_reset();
    int f = ddb_blkopen(p.c_str(), 0);  // rolls a hot journal back
    ASSERT_GE(f, 0) << ddb_error.code;
    std::vector<unsigned char> buf(DDB_BLOCKSIZE);
    ASSERT_EQ(ddb_blkread(f, 2, buf.data()), 0);
    bool done = buf == content(2, 1);
    ASSERT_EQ(ddb_blkclose(f), 0);
    EXPECT_FALSE(std::filesystem::exists(p + "-journal"));
    expectfile(p, 12, done ? changed : std::set<int>{});
    after += done;
  }
  EXPECT_TRUE(ended);
  EXPECT_GE(after, 2);  // killed at the clean header's sync, and not killed
}

}  // namespace
