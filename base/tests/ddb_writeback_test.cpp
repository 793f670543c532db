// Write-back of changed blocks: a change keeps its blocks in the block cache and writes them at
// the consistent point, after one sync of the journal for all their records; new blocks reach
// the file once, with their content; a write-out that fails rolls the change back.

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
};

// A change of many blocks, within the cache and beyond it: the journal is synced once when the
// change begins (with its folder) and once per write-out, not once per block; every record is
// written; the blocks reach the file only at the consistent point (or when the cache needs
// room), and a reader slot of the same process sees them before.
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
    EXPECT_EQ(j1.syncs - j0.syncs, 2 + writeouts);  // begin: folder and header record
    EXPECT_EQ(j1.blocks - j0.blocks, c.blocks);
    EXPECT_LE(j1.runs - j0.runs, c.blocks / 64 + 2 * c.writeouts);
    auto after = readfile(p);
    for (int b = 1; b <= c.blocks; ++b) ASSERT_EQ(ondisk(after, b), content(b, 1));
    EXPECT_FALSE(std::filesystem::exists(p + "-journal"));
    ASSERT_EQ(ddb_blkclose(r), 0);
    ASSERT_EQ(ddb_blkclose(f), 0);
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
  EXPECT_EQ(j1.syncs - j0.syncs, 3);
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

}  // namespace
