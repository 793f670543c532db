// The block cache grows with the largest file open (up to its most entries): a file read whole
// a second time, or read back after a change that had to write blocks out for room, is found in
// the cache, without a read of the file; beyond the most entries the cold blocks go again. The
// blocks of a change stay bounded all the same (write-outs as in a cache of DDB_CACHEBLOCKS:
// ddb_writeback_test).

#include <vector>

#include "ddb_int.h"
#include "ddb_testutil.h"

using namespace ddbtest;

namespace {

class DdbCacheSize : public DdbTest {};

// Reads blocks from..n of slot s: the reads of the file they took; -1 on a wrong block.
long readall(int s, int n, int gen, int from = 1) {
  long before = ddbg.jstats.reads;
  std::vector<unsigned char> buf(DDB_BLOCKSIZE);
  for (int b = from; b <= n; ++b)
    if (ddb_blkread(s, b, buf.data()) < 0 || buf != blockcontent(b, gen)) return -1;
  return ddbg.jstats.reads - before;
}

TEST_F(DdbCacheSize, AFileReadAgainIsFoundInTheCache) {
  const int n = DDB_CACHEBLOCKS + 1500;
  std::string p = path("big.ddb");
  makeblockfile(p, n);
  struct Case {
    int cachemax;
    bool again;  // the second pass reads the file again
  } cases[] = {{DDB_CACHEMAX, false}, {DDB_CACHEBLOCKS + 1000, true}, {DDB_CACHEBLOCKS, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.cachemax);
    ddb_reset();
    ddbi_setcachemax(c.cachemax);
    int r = ddb_blkopen(p.c_str(), 0);
    ASSERT_GE(r, 0);
    ASSERT_GT(readall(r, n, 0), 0);
    long again = readall(r, n, 0);
    ASSERT_GE(again, 0);
    EXPECT_EQ(again > 0, c.again) << again;
    EXPECT_LE(ddbg.cacheused, c.cachemax);
    ASSERT_EQ(ddb_blkclose(r), 0);
  }
}

TEST_F(DdbCacheSize, AGrownFileStaysInTheCacheAfterItsWriteOuts) {
  std::string p = path("grow.ddb");
  makeblockfile(p, 10);
  ddb_reset();
  int f = ddb_blkopen(p.c_str(), 1);
  ASSERT_GE(f, 0);
  const int n = 3 * DDB_CACHEBLOCKS;
  long writeouts = ddbg.jstats.writeouts;
  for (int b = 11; b <= n; ++b) {
    ASSERT_EQ(ddb_blkalloc(f), b);
    ASSERT_EQ(ddb_blkwrite(b, f, blockcontent(b, 0).data()), 0);
  }
  EXPECT_EQ(ddbg.jstats.writeouts - writeouts, 2);  // changes beyond DDB_CACHEBLOCKS went out
  EXPECT_LE(ddbg.files[f].ndirty, DDB_CACHEBLOCKS);
  EXPECT_EQ(readall(f, n, 0, 11), 0);  // the new blocks, written out or not
  ASSERT_EQ(ddb_blkflush(f), 0);
  EXPECT_EQ(readall(f, n, 0, 11), 0);
  ASSERT_EQ(ddb_blkclose(f), 0);
  EXPECT_EQ(checkfile(p, DDB_CHECK_MINFILL, true), "");  // user blocks: in no directory
}

}  // namespace
