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
  static std::vector<unsigned char> content(int b, int g) { return blockcontent(b, g); }
  // A file of n user blocks 1..n in generation 0.
  std::string makefile(int n) {
    std::string p = path("wb.ddb");
    makeblockfile(p, n);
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
    ddb_setsync(0);
    int f = ddb_blkopen(p.c_str(), 1);
    if (f < 0) _exit(2);
    for (int b = 1; b <= 50; ++b)
      if (ddb_blkwrite(b, f, content(b, 1).data()) < 0) _exit(2);
    return f;
  }
  // Runs fn in a forked writer (a fresh file layer without syncs: a killed process leaves its
  // writes in the page cache all the same) that ends with fn's result, or is killed by its
  // crash point. True when it was killed.
  template <class Fn>
  bool killed(Fn fn) {
    pid_t pid = fork();
    if (pid == 0) {
      ddb_reset();
      ddb_setsync(0);
      _exit(fn());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
    return !WIFEXITED(status);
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

// A change of many blocks, within the cache and beyond it: the journal is synced at most once
// per write-out (its folder with the first), not once per block; every record is written; the
// blocks reach the file only at the consistent point (or when the cache needs room), and a
// reader slot of the same process sees them before. Beyond the cache, the one block whose
// record went out with the first write-out is written later without a sync.
TEST_F(DdbWriteBack, OneJournalSyncPerWriteOut) {
  struct Case {
    int blocks;
    long writeouts, jsyncs;
  } cases[] = {{1, 1, 1}, {300, 1, 1}, {DDB_CACHEBLOCKS + 500, 3, 2}};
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
    EXPECT_EQ(j1.syncs - j0.syncs, 1 + c.jsyncs);  // and the new journal's folder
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

// A change that grows the file far beyond the cache and rewrites a few old blocks on the way:
// the write-outs for room write the new blocks without syncing the journal; the records of the
// old blocks go out with the first write-out or at the consistent point, the blocks after
// them. A writer killed at any write of the change leaves the file as before it or as after it.
TEST_F(DdbWriteBack, GrowingChangeSyncsTheJournalTwice) {
  std::string p = makefile(10);
  const auto base = readfile(p);
  // Old block 1 is rewritten before the first write-out, block 2 from between it and the
  // second on (a write-out for room while block 2's record waits; rewritten now and then, as
  // a directory node is, it stays in the cache), block 3 at the end.
  const int added = 2 * DDB_CACHEBLOCKS + 300, from2 = DDB_CACHEBLOCKS + 100;
  auto grow = [&](int f) {
    for (int i = 0; i < added; ++i) {
      int b = ddb_blkalloc(f);
      if (b != 11 + i || ddb_blkwrite(b, f, content(b, 1).data()) < 0) return false;
      int old = i == 0 ? 1 : i >= from2 && (i - from2) % 64 == 0 ? 2 : i == added - 1 ? 3 : 0;
      if (old && ddb_blkwrite(old, f, content(old, 1).data()) < 0) return false;
    }
    return ddb_blkflush(f) == 0;
  };
  auto gen = [](int b) { return b <= 3 || b > 10 ? 1 : 0; };
  int f = ddb_blkopen(p.c_str(), 1);
  ASSERT_GE(f, 0);
  DdbJournalStats j0 = ddbg.jstats;
  ASSERT_TRUE(grow(f));
  const DdbJournalStats &j1 = ddbg.jstats;
  EXPECT_EQ(j1.writeouts - j0.writeouts, 3);
  EXPECT_EQ(j1.records - j0.records, 4);    // the header and the three old blocks
  EXPECT_EQ(j1.syncs - j0.syncs, 1 + 2);    // the new journal's folder, two write-outs
  EXPECT_EQ(j1.allsyncs - j0.allsyncs, 6);  // and the flag, the blocks, the clean header
  ASSERT_EQ(ddb_blkclose(f), 0);
  expectreopened(p, 10 + added, gen);
  // The first writes one by one (journal, flag, first write-out), then every 40th, until the
  // writer completes.
  for (long k = 1;; k += k < 8 ? 1 : 40) {
    SCOPED_TRACE("kill " + std::to_string(k));
    writefile(p, base);
    std::filesystem::remove(p + "-journal");
    if (!killed([&] {
          int w = ddb_blkopen(p.c_str(), 1);
          ddb_setkill(k);
          return w >= 0 && grow(w) ? 0 : 2;
        }))
      break;
    ddb_reset();
    int r = ddb_blkopen(p.c_str(), 0);
    ASSERT_GE(r, 0) << ddb_error.code;
    bool post = ddbg.files[r].blockcount > 11;
    ASSERT_EQ(ddb_blkclose(r), 0);
    if (post)
      expectreopened(p, 10 + added, gen);
    else
      expectreopened(p, 10, [](int) { return 0; });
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
    ddb_setfaults(0, n);
    EXPECT_EQ(ddb_blkclose(f), -1);
    EXPECT_EQ(ddb_error.code, DDB_ERR_ACCESS);
    ddb_setfaults(0, 0);
    EXPECT_EQ(readfile(p), before);
    EXPECT_FALSE(std::filesystem::exists(p + "-journal"));
    std::filesystem::remove(p);
  }
}

// A change rolled back after a write-out for room had put some of its blocks into the file: a
// read-only slot of the same program that read those blocks meanwhile (through the cache, or
// through its stream window) reads the file's content again afterwards, not the change's.
TEST_F(DdbWriteBack, ReaderSlotForgetsARolledBackChange) {
  // ends: 'f' the change is given up and the flush rolls it back; 'c' a failing write of the
  // close's write-out rolls it back. window: the reader reads through its stream window.
  struct Case {
    char ends;
    bool window;
  } cases[] = {{'f', false}, {'f', true}, {'c', false}, {'c', true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(1, c.ends) + (c.window ? " window" : " cache"));
    ddb_reset();
    std::string p = makefile(10);
    auto before = readfile(p);
    int f = ddb_blkopen(p.c_str(), 1);
    int r = ddb_blkopen(p.c_str(), 0);
    ASSERT_GE(f, 0);
    ASSERT_GE(r, 0);
    for (int b = 1; b <= 10; ++b) ASSERT_EQ(ddb_blkwrite(b, f, content(b, 1).data()), 0);
    // Enough new blocks that the cache needs room: blocks 1..10 go out with the first write-out.
    for (int b = 11; b < 11 + DDB_CACHEBLOCKS + 64; ++b) ASSERT_EQ(ddb_blkalloc(f), b);
    ASSERT_EQ(ondisk(readfile(p), 3), content(3, 1));
    std::vector<unsigned char> buf(DDB_BLOCKSIZE);
    ASSERT_EQ(ddbi_blkread(r, 3, buf.data(), c.window ? 1 : 0), 0);
    ASSERT_EQ(buf, content(3, 1));  // the change under way
    if (c.ends == 'f') {
      ddbi_txfail(f);
      EXPECT_EQ(ddb_blkflush(f), -1);
      EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
    } else {
      ddb_setfaults(0, 2);
      EXPECT_EQ(ddb_blkclose(f), -1);
      EXPECT_EQ(ddb_error.code, DDB_ERR_ACCESS);
      ddb_setfaults(0, 0);
    }
    ASSERT_EQ(readfile(p), before);
    for (int b = 1; b <= 10; ++b) {
      ASSERT_EQ(ddbi_blkread(r, b, buf.data(), c.window ? 1 : 0), 0);
      ASSERT_EQ(buf, content(b, 0)) << "block " << b;
    }
    EXPECT_EQ(ddb_blkread(r, 11, buf.data()), -1);  // past the file as it is again
    ASSERT_EQ(ddb_blkclose(r), 0);
    if (c.ends == 'f') {
      ASSERT_EQ(ddb_blkclose(f), 0);
    }
    EXPECT_EQ(readfile(p), before);
    std::filesystem::remove(p);
  }
}

// Short changes of one open file, each ended by a flush: the first syncs the new journal's
// folder, the journal, the modified flag, the changed blocks and the clean header; the ones
// after it keep the emptied journal and sync four times. The close deletes the journal.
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
    EXPECT_EQ(j1.syncs - j0.syncs, g == 1 ? 2 : 1);
    EXPECT_EQ(j1.allsyncs - j0.allsyncs, g == 1 ? 5 : 4);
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
  // The short change follows a flush: its modified flag goes into the file after its journal's
  // sync, at its flush (the fifth write from its start: journal, records, their sync, flag).
  struct Case {
    long kill;
    char at;
  };
  std::vector<Case> cases = {{0, 'b'}, {0, 'm'}, {0, 'f'}, {1, 's'}, {2, 's'}, {5, 'P'}};
  // The flush writes the records (1), syncs them (2), writes the flag (3) and syncs it (4),
  // writes the blocks (5), syncs them (6), writes the clean header (7) and syncs it (8). From
  // the header's write on (its first half holds the flag) the change is complete.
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
      if (c.at == 's' || c.at == 'P') ddb_setkill(c.kill);
      for (int b = 1; b <= 2; ++b)
        if (ddb_blkwrite(b, f, content(b, 2).data()) < 0) _exit(2);
      if (c.at == 'm') raise(SIGKILL);
      if (c.at == 'f') ddb_setkill(c.kill);
      _exit(ddb_blkflush(f) == 0 ? 0 : 2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    bool finished = WIFEXITED(status);
    if (finished) {
      ASSERT_EQ(WEXITSTATUS(status), 0);
    }
    if (c.at == 'f' && c.kill >= 7) finished = true;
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
      // the file's sync, the header, its sync (the flag went into the file at the first change:
      // the journal was created for it).
      ddb_setkill(c.kill);
      _exit(ddb_blkflush(f) == 0 ? 0 : 2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_EQ(WIFEXITED(status), c.kill > 7);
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

// A power loss keeps only what was synced. Each case is an image of the disk after one: a
// change of user blocks 1..10 (which leaves the header's fields as they were) completed by a
// flush or a close, its journal's emptying or deletion lost (so the disk still holds its
// records), and then, after the flush, the next change (blocks 1..3) cut off before its
// journal's sync, with its journal writes on disk over the old records or lost. The completed
// change is never rolled back: until its journal is synced the next change has not put its
// modified flag into the file, and a journal beside a file without the flag is stale.
TEST_F(DdbWriteBack, PowerLossNeverRollsBackACompletedChange) {
  std::string p = makefile(20);
  const auto base = readfile(p);
  const std::string j = p + "-journal";
  auto change = [&](int f, int g, int last) {
    for (int b = 1; b <= last; ++b)
      if (ddb_blkwrite(b, f, content(b, g).data()) < 0) return false;
    return true;
  };
  // The journal of the first change as synced at its flush: the writer dies at the header's
  // sync (7th write of the flush), after the whole change reached the file.
  ASSERT_TRUE(killed([&] {
    int f = ddb_blkopen(p.c_str(), 1);
    if (f < 0 || !change(f, 1, 10)) return 2;
    ddb_setkill(7);
    return ddb_blkflush(f) == 0 ? 0 : 2;
  }));
  const auto file1 = readfile(p), journal1 = readfile(j);
  ASSERT_EQ(le16(file1, 152), 0);
  ASSERT_GT(journal1.size(), 512u + 10 * 520);
  // kill: the write of the next change to die in (1 its journal header, 2 its records at the
  // flush, 3 their sync), 0: it dies after its block writes; -1: no next change, the file is
  // closed.
  struct Case {
    long kill;
    bool overlay;  // the next change's journal writes reached the disk
  } cases[] = {{-1, false}, {0, false}, {0, true}, {1, true}, {2, false}, {2, true}, {3, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE("kill " + std::to_string(c.kill) + (c.overlay ? " overlaid" : ""));
    writefile(p, base);
    std::filesystem::remove(j);
    ASSERT_EQ(killed([&] {
                int f = ddb_blkopen(p.c_str(), 1);
                if (f < 0 || !change(f, 1, 10)) return 2;
                if (c.kill < 0) return ddb_blkclose(f) == 0 ? 0 : 2;
                if (ddb_blkflush(f) < 0) return 2;
                ddb_setkill(c.kill);
                if (!change(f, 2, 3)) return 2;
                if (c.kill == 0) raise(SIGKILL);
                return ddb_blkflush(f) == 0 ? 0 : 2;
              }),
              c.kill >= 0);
    auto file = readfile(p);
    EXPECT_EQ(le16(file, 152), 0);  // the next change's flag is not in the file yet
    for (int b = 1; b <= 20; ++b) ASSERT_EQ(ondisk(file, b), content(b, b <= 10 ? 1 : 0)) << b;
    // The disk's journal: the old records, with what the next change wrote over their start.
    auto journal = journal1;
    if (c.overlay) {
      auto next = readfile(j);
      ASSERT_FALSE(next.empty());
      if (next.size() > journal.size()) journal.resize(next.size());
      std::copy(next.begin(), next.end(), journal.begin());
    }
    writefile(j, journal);
    expectreopened(p, 20, [](int b) { return b <= 10 ? 1 : 0; });
  }
}

// A change that its writer shares (ddb_sharechange): a read-only open of this program during the
// change opens and reads the elements as written so far (replaced, new and deleted ones, past
// write-outs for room); a writable open stays refused; the change given up leaves the file byte
// for byte as it was, and a reader opened afterwards sees the file again; committed, the file
// holds what the reader saw.
TEST_F(DdbWriteBack, ASharedChangeIsReadByANewReader) {
  std::string p = path("shared.ddb");
  DdbHandle h = ddb_open(p.c_str(), 2);
  ASSERT_GE(h, 0);
  for (int i = 0; i < 40; ++i)
    ASSERT_EQ(putelement(h, 850, "e" + std::to_string(i), std::string(100 + 9 * i, 'a')), 0);
  ASSERT_EQ(ddb_close(h), 0);
  const std::vector<unsigned char> before = readfile(p);
  for (bool commit : {false, true}) {
    SCOPED_TRACE(commit);
    DdbHandle w = ddb_open(p.c_str(), 1);
    ASSERT_GE(w, 0);
    for (int i = 0; i < 40; i += 2)
      ASSERT_EQ(putelement(w, 850, "e" + std::to_string(i), std::string(700 + 13 * i, 'b')), 0);
    ASSERT_EQ(putelement(w, 850, "new", "n"), 0);
    ASSERT_EQ(ddb_elemdelete(w, 850, "e1"), 0);
    EXPECT_EQ(ddb_open(p.c_str(), 0), -1) << "not shared yet";
    EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
    ASSERT_EQ(ddb_sharechange(w), 0);
    EXPECT_EQ(ddb_open(p.c_str(), 1), -1) << "a writer stays refused";
    DdbHandle r = ddb_open(p.c_str(), 0);
    ASSERT_GE(r, 0) << ddb_error.code;
    std::string t;
    for (int i = 0; i < 40; ++i) {
      bool got = getelement(r, 850, "e" + std::to_string(i), &t);
      if (i == 1) {
        EXPECT_FALSE(got);
        continue;
      }
      ASSERT_TRUE(got) << i;
      EXPECT_EQ(t, i % 2 ? std::string(100 + 9 * i, 'a') : std::string(700 + 13 * i, 'b')) << i;
    }
    ASSERT_TRUE(getelement(r, 850, "new", &t));
    EXPECT_EQ(t, "n");
    ASSERT_EQ(ddb_close(r), 0);
    if (!commit) ddb_abandon(w);
    ASSERT_EQ(ddb_close(w), 0);
    if (!commit) {
      EXPECT_EQ(readfile(p), before);
      r = ddb_open(p.c_str(), 0);
      ASSERT_GE(r, 0);
      EXPECT_TRUE(getelement(r, 850, "e1", &t));
      EXPECT_FALSE(getelement(r, 850, "new", &t));
      ddb_close(r);
    } else {
      EXPECT_EQ(checkfile(p), "");
      r = ddb_open(p.c_str(), 0);
      ASSERT_GE(r, 0);
      EXPECT_FALSE(getelement(r, 850, "e1", &t));
      EXPECT_TRUE(getelement(r, 850, "new", &t));
      ddb_close(r);
    }
  }
  EXPECT_EQ(ddb_sharechange(-1), -1);
}

// A second open of a file while this program changes it is refused with error 6, as the
// modified flag in the file demands, also during a change after a flush whose flag waits for
// its journal's sync; a reader slot opened before sees the change.
TEST_F(DdbWriteBack, OpenDuringAChangeIsRefused) {
  std::string p = makefile(5);
  for (bool afterflush : {false, true}) {
    for (int mode : {0, 1}) {
      SCOPED_TRACE(std::string(afterflush ? "after a flush" : "first change") + " mode " +
                   std::to_string(mode));
      int f = ddb_blkopen(p.c_str(), 1);
      int r = ddb_blkopen(p.c_str(), 0);
      ASSERT_GE(f, 0);
      ASSERT_GE(r, 0);
      if (afterflush) {
        ASSERT_EQ(ddb_blkwrite(4, f, content(4, 3).data()), 0);
        ASSERT_EQ(ddb_blkflush(f), 0);
      }
      ASSERT_EQ(ddb_blkwrite(2, f, content(2, 3).data()), 0);
      EXPECT_EQ(le16(readfile(p), 152), afterflush ? 0 : 1);
      EXPECT_EQ(ddb_blkopen(p.c_str(), mode), -1);
      EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
      EXPECT_EQ(std::string(ddb_error.filename), p);
      std::vector<unsigned char> buf(DDB_BLOCKSIZE);
      ASSERT_EQ(ddb_blkread(r, 2, buf.data()), 0);
      EXPECT_EQ(buf, content(2, 3));
      ASSERT_EQ(ddb_blkflush(f), 0);
      int again = ddb_blkopen(p.c_str(), 0);
      EXPECT_GE(again, 0);
      ASSERT_EQ(ddb_blkclose(again), 0);
      ASSERT_EQ(ddb_blkclose(r), 0);
      ASSERT_EQ(ddb_blkclose(f), 0);
    }
  }
}

}  // namespace
