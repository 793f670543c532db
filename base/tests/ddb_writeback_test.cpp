// Write-back of changed blocks: a change keeps its blocks in the block cache and writes them at
// the consistent point, after one sync of the journal for all their records and one of the
// modified flag; new blocks reach the file once, with their content; a write-out that fails
// rolls the change back. The journal stays, emptied, between the changes of an open file.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "ddb_int.h"
#include "ddb_testutil.h"

using namespace ddbtest;

namespace {

class DdbWriteBack : public DdbTest {
 protected:
  // Content of block b in generation g (a user block).
  static std::vector<unsigned char> content(int b, int g) {
    std::vector<unsigned char> v(DDB_BLOCKSIZE);
    for (int i = 0; i < DDB_BLOCKSIZE - 1; ++i) v[i] = static_cast<unsigned char>(b * 7 + g + i);
    v[DDB_BLOCKSIZE - 1] = static_cast<unsigned char>(g % 200);
    return v;
  }
  // A file of n user blocks 1..n in generation 0.
  std::string makefile(int n) {
    std::string p = path("wb.ddb");
    int f = ddb_blkcreate(p.c_str());
    EXPECT_GE(f, 0);
    for (int b = 1; b <= n; ++b) {
      EXPECT_EQ(ddb_blkalloc(f), b);
      EXPECT_EQ(ddb_blkwrite(b, f, content(b, 0).data()), 0);
    }
    EXPECT_EQ(ddb_blkclose(f), 0);
    return p;
  }
  static std::vector<unsigned char> ondisk(const std::vector<unsigned char> &file, int b) {
    auto at = file.begin() + static_cast<long>(b) * DDB_BLOCKSIZE;
    return std::vector<unsigned char>(at, at + DDB_BLOCKSIZE);
  }
  void expectblocks(int f, int n, int g) {
    std::vector<unsigned char> buf(DDB_BLOCKSIZE);
    for (int b = 1; b <= n; ++b) {
      ASSERT_EQ(ddb_blkread(f, b, buf.data()), 0);
      ASSERT_EQ(buf, content(b, g)) << "block " << b;
    }
  }
  // In a forked writer: a fresh file layer without syncs, p opened for writing and user blocks
  // 1..50 written in generation 1 (not yet flushed). The slot; the process ends with 2 on a
  // failure.
  int childwrite50(const std::string &p) {
    ddb_reset();
    ddbi_setsync(0);
    int f = ddb_blkopen(p.c_str(), 1);
    if (f < 0) _exit(2);
    for (int b = 1; b <= 50; ++b)
      if (ddb_blkwrite(b, f, content(b, 1).data()) < 0) _exit(2);
    return f;
  }
  // The file p as the next open finds it (after a recovery when it needs one): user block b in
  // generation gen(b) for b in 1..n, no journal left, the modified flag clear, the structure
  // sound.
  template <class Gen>
  void expectreopened(const std::string &p, int n, Gen gen) {
    ddb_reset();
    int f = ddb_blkopen(p.c_str(), 0);
    ASSERT_GE(f, 0) << ddb_error.code;
    std::vector<unsigned char> buf(DDB_BLOCKSIZE);
    for (int b = 1; b <= n; ++b) {
      ASSERT_EQ(ddb_blkread(f, b, buf.data()), 0);
      ASSERT_EQ(buf, content(b, gen(b))) << "block " << b;
    }
    ASSERT_EQ(ddb_blkclose(f), 0);
    EXPECT_FALSE(std::filesystem::exists(p + "-journal"));
    EXPECT_EQ(le16(readfile(p), 152), 0);
    EXPECT_EQ(Checker(readfile(p), DDB_CHECK_MINFILL, true).run(), "");
  }
};

// A change of many blocks, within the cache and beyond it: the journal is synced once per
// write-out (its folder with the first), not once per block; every record is written; the
// blocks reach the file only at the consistent point (or when the cache needs room), and a
// reader slot of the same process sees them before.
TEST_F(DdbWriteBack, OneJournalSyncPerWriteOut) {
  struct Case {
    int blocks;
    long writeouts;
  } cases[] = {{1, 1}, {300, 1}, {DDB_CACHEBLOCKS + 500, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.blocks);
    std::string p = makefile(c.blocks);
    auto before = readfile(p);
    int f = ddb_blkopen(p.c_str(), 1);
    int r = ddb_blkopen(p.c_str(), 0);
    ASSERT_GE(f, 0);
    ASSERT_GE(r, 0);
    DdbJournalStats j0 = ddbg.jstats;
    for (int b = 1; b <= c.blocks; ++b) ASSERT_EQ(ddb_blkwrite(b, f, content(b, 1).data()), 0);
    if (c.writeouts == 1) {
      // Nothing of the change but the modified flag is in the file yet.
      auto mid = readfile(p);
      for (int b = 1; b <= c.blocks; ++b) ASSERT_EQ(ondisk(mid, b), ondisk(before, b));
    }
    expectblocks(r, c.blocks, 1);
    ASSERT_EQ(ddb_blkflush(f), 0);
    const DdbJournalStats &j1 = ddbg.jstats;
    EXPECT_EQ(j1.records - j0.records, c.blocks + 1);  // and the header block
    long writeouts = j1.writeouts - j0.writeouts;
    EXPECT_GE(writeouts, 1);
    EXPECT_LE(writeouts, c.writeouts);
    EXPECT_EQ(j1.syncs - j0.syncs, 2 + writeouts);  // and the new journal's folder, its emptying
    EXPECT_EQ(j1.blocks - j0.blocks, c.blocks);
    EXPECT_LE(j1.runs - j0.runs, c.blocks / 64 + 2 * c.writeouts);
    auto after = readfile(p);
    for (int b = 1; b <= c.blocks; ++b) ASSERT_EQ(ondisk(after, b), content(b, 1));
    EXPECT_TRUE(std::filesystem::exists(p + "-journal"));  // emptied: no journal to roll back
    EXPECT_EQ(std::filesystem::file_size(p + "-journal"), 0u);
    ASSERT_EQ(ddb_blkclose(r), 0);
    ASSERT_EQ(ddb_blkclose(f), 0);
    EXPECT_FALSE(std::filesystem::exists(p + "-journal"));
    EXPECT_EQ(Checker(readfile(p), DDB_CHECK_MINFILL, true).run(), "");
    std::filesystem::remove(p);
  }
}

// New blocks are not written as zeros first: each reaches the file once, with its content, and
// needs no journal record; freed and reused blocks read back their last content.
TEST_F(DdbWriteBack, NewBlocksWrittenOnce) {
  std::string p = makefile(10);
  int f = ddb_blkopen(p.c_str(), 1);
  DdbJournalStats j0 = ddbg.jstats;
  for (int b = 11; b <= 210; ++b) {
    ASSERT_EQ(ddb_blkalloc(f), b);
    ASSERT_EQ(ddb_blkwrite(b, f, content(b, 0).data()), 0);
  }
  ASSERT_EQ(ddb_blkfree(f, 5), 0);
  ASSERT_EQ(ddb_blkalloc(f), 5);  // from the free list, changed in this change
  ASSERT_EQ(ddb_blkwrite(5, f, content(5, 0).data()), 0);
  ASSERT_EQ(ddb_blkclose(f), 0);
  const DdbJournalStats &j1 = ddbg.jstats;
  EXPECT_EQ(j1.records - j0.records, 2);  // header and block 5
  EXPECT_EQ(j1.blocks - j0.blocks, 201);
  EXPECT_EQ(j1.syncs - j0.syncs, 2);  // the new journal's folder and its one write-out
  f = ddb_blkopen(p.c_str(), 0);
  expectblocks(f, 210, 0);
  ASSERT_EQ(ddb_blkclose(f), 0);
}

// A write that fails during the write-out of a close (the journal's or a run of blocks): close
// reports error 3 and the file is as before the change, without a journal.
TEST_F(DdbWriteBack, FailedWriteOutRollsBack) {
  for (long n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    std::string p = makefile(100);
    auto before = readfile(p);
    int f = ddb_blkopen(p.c_str(), 1);
    for (int b = 1; b <= 100; ++b) ASSERT_EQ(ddb_blkwrite(b, f, content(b, 2).data()), 0);
    ASSERT_EQ(ddb_blkalloc(f), 101);
    ASSERT_EQ(ddb_blkwrite(101, f, content(101, 2).data()), 0);
    // Writes of the close: the journal records, its sync, the runs of blocks 1..64 and 65..101.
    ddbi_setfaults(0, n);
    EXPECT_EQ(ddb_blkclose(f), -1);
    EXPECT_EQ(ddb_error.code, DDB_ERR_ACCESS);
    ddbi_setfaults(0, 0);
    EXPECT_EQ(readfile(p), before);
    EXPECT_FALSE(std::filesystem::exists(p + "-journal"));
    std::filesystem::remove(p);
  }
}

// Short changes of one open file, each ended by a flush: the first syncs the new journal's
// folder, the journal, the modified flag, the changed blocks, the clean header and the emptied
// journal; the ones after it keep the emptied journal and sync five times. The close deletes
// the journal.
TEST_F(DdbWriteBack, ShortChangesKeepTheJournal) {
  std::string p = makefile(40);
  int f = ddb_blkopen(p.c_str(), 1);
  ASSERT_GE(f, 0);
  for (int g = 1; g <= 4; ++g) {
    SCOPED_TRACE(g);
    DdbJournalStats j0 = ddbg.jstats;
    for (int b = g; b <= g + 9; ++b) ASSERT_EQ(ddb_blkwrite(b, f, content(b, g).data()), 0);
    ASSERT_EQ(ddb_blkflush(f), 0);
    const DdbJournalStats &j1 = ddbg.jstats;
    EXPECT_EQ(j1.records - j0.records, 11);
    EXPECT_EQ(j1.syncs - j0.syncs, g == 1 ? 3 : 2);
    EXPECT_EQ(j1.allsyncs - j0.allsyncs, g == 1 ? 6 : 5);
    EXPECT_EQ(std::filesystem::file_size(p + "-journal"), 0u);
    auto now = readfile(p);
    EXPECT_EQ(le16(now, 152), 0);
    for (int b = g; b <= g + 9; ++b) ASSERT_EQ(ondisk(now, b), content(b, g)) << b;
  }
  ASSERT_EQ(ddb_blkclose(f), 0);
  EXPECT_FALSE(std::filesystem::exists(p + "-journal"));
  EXPECT_EQ(Checker(readfile(p), DDB_CHECK_MINFILL, true).run(), "");
}

// A writer killed in a short change after a long one, at every write of the short change: the
// journal kept from the long change holds nothing of it, so the next open puts back exactly the
// state after the long change. A writer killed between two changes, or right after its change
// wrote the modified flag, leaves a file that opens as it was at its last flush, and the kept
// journal goes. So does a modified flag that reached the disk while the journal writes of its
// change did not (a power loss: the journal is emptied by hand here).
TEST_F(DdbWriteBack, KilledWritersOfKeptJournals) {
  std::string p = makefile(50);
  const auto base = readfile(p);
  // kill: the write to die in, counted from where `at` says: 's' the start of the short change,
  // 'f' its flush ('f' with 0: the flush completes); 'b' the writer kills itself between the
  // changes, 'm' after the short change's first write; 'P' as 's', then the journal is emptied.
  struct Case {
    long kill;
    char at;
  };
  std::vector<Case> cases = {{0, 'b'}, {0, 'm'}, {0, 'f'}, {1, 's'}, {2, 's'}, {3, 'P'}};
  // The flush's last write is the sync of the emptied journal (8): killed there, the change has
  // reached its consistent point.
  for (long k = 1; k <= 9; ++k) cases.push_back({k, 'f'});
  for (const Case &c : cases) {
    SCOPED_TRACE("kill " + std::to_string(c.kill) + " at " + std::string(1, c.at));
    writefile(p, base);
    std::filesystem::remove(p + "-journal");
    pid_t pid = fork();
    if (pid == 0) {
      int f = childwrite50(p);
      if (ddb_blkflush(f) < 0) _exit(2);
      if (c.at == 'b') raise(SIGKILL);
      if (c.at == 's' || c.at == 'P') ddbi_setkill(c.kill);
      for (int b = 1; b <= 2; ++b)
        if (ddb_blkwrite(b, f, content(b, 2).data()) < 0) _exit(2);
      if (c.at == 'm') raise(SIGKILL);
      if (c.at == 'f') ddbi_setkill(c.kill);
      _exit(ddb_blkflush(f) == 0 ? 0 : 2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    bool finished = WIFEXITED(status);
    if (finished) ASSERT_EQ(WEXITSTATUS(status), 0);
    if (c.at == 'f' && c.kill == 8) finished = true;
    ASSERT_TRUE(std::filesystem::exists(p + "-journal"));
    if (c.at == 'P') {
      ASSERT_EQ(le16(readfile(p), 152), 1);
      writefile(p + "-journal", {});
    }
    expectreopened(p, 50, [&](int b) { return finished && b <= 2 ? 2 : 1; });
  }
}

// A writer killed at every write of a flush that grows the file: up to the syncing of the
// blocks the file goes back to the state before the change; from the header write on (whole or
// cut off in its first half) the change has reached its consistent point, and its journal, not
// yet emptied, is not rolled back over it. Neither when the next change's modified flag is
// found on the new header (a power loss that kept the flag but not the emptying).
TEST_F(DdbWriteBack, JournalOfACompletedChangeIsNotRolledBack) {
  std::string p = makefile(50);
  const auto base = readfile(p);
  struct Case {
    long kill;
    bool flag;
    bool post;
  };
  std::vector<Case> cases = {{7, true, true}};
  for (long k = 1; k <= 9; ++k) cases.push_back({k, false, k >= 6});
  for (const Case &c : cases) {
    SCOPED_TRACE("kill " + std::to_string(c.kill) + (c.flag ? " flag set" : ""));
    writefile(p, base);
    std::filesystem::remove(p + "-journal");
    pid_t pid = fork();
    if (pid == 0) {
      int f = childwrite50(p);
      for (int b = 51; b <= 60; ++b)
        if (ddb_blkalloc(f) != b || ddb_blkwrite(b, f, content(b, 1).data()) < 0) _exit(2);
      // The flush: the journal's records and their sync, the flag's sync, one run of blocks,
      // the file's sync, the header, its sync, the sync of the emptied journal.
      ddbi_setkill(c.kill);
      _exit(ddb_blkflush(f) == 0 ? 0 : 2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_EQ(WIFEXITED(status), c.kill > 8);
    if (c.flag) {
      auto bytes = readfile(p);
      bytes[152] = 1;
      writefile(p, bytes);
    }
    ddb_reset();
    int f = ddb_blkopen(p.c_str(), 0);
    ASSERT_GE(f, 0) << ddb_error.code;
    EXPECT_EQ(le32(readfile(p), 16), c.post ? 61 : 51);
    ASSERT_EQ(ddb_blkclose(f), 0);
    expectreopened(p, c.post ? 60 : 50, [&](int) { return c.post ? 1 : 0; });
  }
}

}  // namespace
