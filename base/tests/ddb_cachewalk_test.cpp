// Reads of walks through the block cache: a directory walk steps from leaf to leaf along the
// path its cursor keeps (no descent from the root) and sees exactly what searches from the root
// would; a prefetch of slot blocks brings blocks lying close together with one read, never
// replaces a changed block that is not yet written and never writes one out for room.

#include <algorithm>
#include <map>
#include <random>

#include "ddb_int.h"
#include "ddb_testutil.h"

using namespace ddbtest;

namespace {

std::string keyname(int i, int width) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%0*d", width, i);
  return buf;
}

class DdbCacheWalk : public DdbTest {
 protected:
  void SetUp() override {
    DdbTest::SetUp();
    p_ = path("walk.ddb");
    f_ = ddb_blkcreate(p_.c_str());
    ASSERT_GE(f_, 0);
  }
  std::string p_;
  int f_ = -1;
};

// Walks of a class by ddb_dirnext from its start and from keys in its middle, over trees of one
// leaf up to several levels (long names: about nine entries a node; short ones: about thirty),
// filled in random order so that the walk meets entries of inner nodes everywhere. Every other
// step looks up an unrelated key first (the cursor then lies elsewhere, and the step searches
// again). The walk gives the model's entries in key order, stops before the next class, and
// leaves the layer's found name and address as the step's.
TEST_F(DdbCacheWalk, WalksGiveEveryEntryInKeyOrderAcrossNodes) {
  struct Case {
    int count, width;
    bool lookups;
  };
  const Case cases[] = {
      {5, 8, false}, {300, 40, false}, {3000, 40, false}, {3000, 8, false}, {3000, 40, true}};
  int cls = 100;
  for (const Case &c : cases) {
    SCOPED_TRACE("count " + std::to_string(c.count) + " width " + std::to_string(c.width));
    cls += 2;
    std::vector<int> order(static_cast<size_t>(c.count));
    for (int i = 0; i < c.count; ++i) order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<unsigned>(c.count)));
    std::map<std::string, int> model;
    ASSERT_EQ(ddb_dirclass(f_, cls), 0);
    for (int i : order) {
      std::string k = keyname(2 * i, c.width);
      ASSERT_EQ(ddb_dirinsert(f_, k.c_str(), 10 * i + 1), 0);
      model[k] = 10 * i + 1;
    }
    ASSERT_EQ(ddb_dirclass(f_, cls + 1), 0);  // the class after: every walk ends before it
    ASSERT_EQ(ddb_dirinsert(f_, "0", 7), 0);
    ASSERT_EQ(ddb_blkflush(f_), 0);
    std::mt19937 rng(7);
    for (int start : {-1, 0, c.count / 2, c.count - 1}) {
      SCOPED_TRACE("start " + std::to_string(start));
      ASSERT_EQ(ddb_dirclass(f_, cls), 0);
      // Odd keys lie between the entries: the walk starts at the following one.
      std::string from = start < 0 ? "" : keyname(2 * start - 1 < 0 ? 0 : 2 * start - 1, c.width);
      auto it = start < 0 ? model.begin() : model.lower_bound(from);
      int a = start < 0 ? ddb_dirnext(f_, nullptr) : ddb_dirfindge(f_, from.c_str());
      size_t steps = 0;
      for (; a >= 0; ++it, ++steps) {
        ASSERT_NE(it, model.end());
        std::string at = ddb_dirfoundname();
        ASSERT_EQ(at, it->first);
        ASSERT_EQ(a, it->second);
        if (c.lookups && steps % 2) {
          std::string other = keyname(2 * static_cast<int>(rng() % c.count), c.width);
          ASSERT_GE(ddb_dirfind(f_, other.c_str()), 0);
        }
        ASSERT_EQ(ddb_dirclass(f_, cls), 0);
        a = ddb_dirnext(f_, at.c_str());
      }
      EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
      EXPECT_EQ(it, model.end());
      EXPECT_EQ(steps, static_cast<size_t>(std::distance(
                           start < 0 ? model.begin() : model.lower_bound(from), model.end())));
    }
  }
}

// Changes of the tree between two steps of a walk on the same slot: each step gives the entry
// that follows the last one found in the tree as it is now (a search from the root would find
// the same), also when the entry stood at was removed, entries were put right behind it, nodes
// split or merged, or the change was rolled back to the tree of the last flush.
TEST_F(DdbCacheWalk, StepsAfterChangesBetweenThemSeeTheTreeAsItIsNow) {
  const int cls = 300, count = 3000, width = 40;
  std::map<std::string, int> model;
  ASSERT_EQ(ddb_dirclass(f_, cls), 0);
  for (int i = 0; i < count; ++i) {
    std::string k = keyname(4 * i, width);
    ASSERT_EQ(ddb_dirinsert(f_, k.c_str(), i + 1), 0);
    model[k] = i + 1;
  }
  ASSERT_EQ(ddb_blkflush(f_), 0);
  std::map<std::string, int> flushed = model;
  // What happens before step n (n % 8): 1 an entry put right behind the current one, 2 the
  // current entry removed, 3 the next one removed, 4 many entries put behind (splits), 5 many
  // entries behind removed (merges), 6 a lookup elsewhere, 7 the change so far rolled back;
  // 0 nothing.
  std::mt19937 rng(11);
  int a = ddb_dirnext(f_, nullptr), steps = 0, rollbacks = 0, added = 1000000;
  auto it = model.begin();
  while (a >= 0) {
    ASSERT_NE(it, model.end());
    std::string at = ddb_dirfoundname();
    ASSERT_EQ(at, it->first);
    ASSERT_EQ(a, it->second);
    ++steps;
    int what = steps % 8;
    if (what == 1 || what == 4) {
      for (int j = 0; j < (what == 4 ? 40 : 1); ++j) {
        std::string k = at + std::string(1, static_cast<char>('a' + j % 26)) + std::to_string(j);
        k.resize(std::min<size_t>(k.size(), DDB_NAMELEN));
        if (model.count(k)) continue;
        ASSERT_EQ(ddb_dirinsert(f_, k.c_str(), ++added), 0);
        model[k] = added;
      }
    } else if (what == 2 || what == 3 || what == 5) {
      auto victim = model.find(at);
      if (what != 2) ++victim;
      for (int j = 0; j < (what == 5 ? 30 : 1) && victim != model.end(); ++j) {
        ASSERT_EQ(ddb_dirremove(f_, victim->first.c_str()), 0);
        victim = model.erase(victim);
      }
    } else if (what == 6) {
      std::string other = keyname(4 * static_cast<int>(rng() % count), width);
      ddb_dirfind(f_, other.c_str());
    } else if (what == 7 && ++rollbacks % 4 == 0) {
      ddbi_txfail(f_);
      EXPECT_EQ(ddb_blkflush(f_), -1);
      EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
      model = flushed;
    } else if (what == 7) {
      ASSERT_EQ(ddb_blkflush(f_), 0);
      flushed = model;
    }
    ASSERT_EQ(ddb_dirclass(f_, cls), 0);
    a = ddb_dirnext(f_, at.c_str());
    it = model.upper_bound(at);
  }
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  EXPECT_EQ(it, model.end());
  EXPECT_GT(rollbacks, 4);
  ASSERT_EQ(ddb_blkclose(f_), 0);
  f_ = -1;
  EXPECT_EQ(Checker(readfile(p_), DDB_CHECK_MINFILL, true, false).run(), "");  // made-up data
}

// A file of many small streams, closed and opened again for reading (an empty cache).
class DdbPrefetch : public DdbCacheWalk {
 protected:
  void SetUp() override {
    DdbCacheWalk::SetUp();
    for (int i = 0; i < 1000; ++i) {
      std::string text =
          "stream " + std::to_string(i) + std::string(static_cast<size_t>(i % 40), '.');
      ASSERT_EQ(ddb_datacreate(f_), 0);
      ASSERT_EQ(ddb_dataputbuf(f_, text.data(), text.size()), 0);
      int addr = ddb_dataclose(f_);
      ASSERT_GE(addr, 0);
      addrs_.push_back(addr);
      texts_.push_back(text);
    }
    ASSERT_EQ(ddb_blkclose(f_), 0);
    f_ = ddb_blkopen(p_.c_str(), 0);
    ASSERT_GE(f_, 0);
    for (int a : addrs_) blocks_.push_back(a >> 5);
  }
  // The blocks of streams holding at least one stream, ascending and distinct.
  std::vector<int> slotblocks() const {
    std::vector<int> b = blocks_;
    std::sort(b.begin(), b.end());
    b.erase(std::unique(b.begin(), b.end()), b.end());
    return b;
  }
  // Reads every stream of the block list whole, checking its bytes; the reads of the file made.
  long readall(const std::vector<int> &blocks) {
    long before = ddbg.jstats.reads;
    for (size_t i = 0; i < addrs_.size(); ++i) {
      if (std::find(blocks.begin(), blocks.end(), blocks_[i]) == blocks.end()) continue;
      std::string got;
      EXPECT_EQ(ddbi_dataslots(f_, addrs_[i], 1000, &got), 1);
      EXPECT_EQ(got, texts_[i]);
    }
    return ddbg.jstats.reads - before;
  }
  std::vector<int> addrs_, blocks_;
  std::vector<std::string> texts_;
};

// Blocks within DDB_READAHEAD of each other come with one read and the streams in them are then
// read from the cache; blocks further apart are read one group at a time; a single block and
// blocks outside the file are left to the reads (which count them as before).
TEST_F(DdbPrefetch, CloseBlocksComeWithOneRead) {
  std::vector<int> sb = slotblocks();
  ASSERT_GT(sb.size(), 60u);
  struct Case {
    const char *what;
    std::vector<int> blocks;  // handed to the prefetch
    long prefetchreads;       // reads it makes
    long laterreads;          // reads of the streams after it
  };
  const Case cases[] = {
      {"three close blocks", {sb[10], sb[11], sb[13]}, 1, 0},
      {"unsorted, repeated", {sb[21], sb[20], sb[21], sb[20]}, 1, 0},
      {"two groups far apart", {sb[30], sb[31], sb[55], sb[56]}, 2, 0},
      {"one block", {sb[40]}, 0, 1},
      {"blocks outside the file", {0, -3, 1 << 25}, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ddb_blkclose(f_), 0);
    f_ = ddb_blkopen(p_.c_str(), 0);  // an empty cache again
    ASSERT_GE(f_, 0);
    int code = ddb_error.code;
    long reads = ddbg.jstats.reads;
    ddbi_blkprefetch(f_, c.blocks.data(), static_cast<int>(c.blocks.size()));
    EXPECT_EQ(ddbg.jstats.reads - reads, c.prefetchreads);
    EXPECT_EQ(ddb_error.code, code);  // a hint: no error of its own
    EXPECT_EQ(readall(c.blocks), c.laterreads);
  }
}

// A changed block not yet written stays the changed one: the prefetch of it and its neighbours
// leaves the change in place, and a read returns it. With the cache full of changed blocks at its
// cold end the prefetch brings nothing and writes nothing out.
TEST_F(DdbPrefetch, ChangedBlocksStayAndAreNeverWrittenOutForRoom) {
  std::vector<int> sb = slotblocks();
  ASSERT_EQ(ddb_blkclose(f_), 0);
  f_ = ddb_blkopen(p_.c_str(), 1);
  ASSERT_GE(f_, 0);
  unsigned char changed[DDB_BLOCKSIZE];
  ASSERT_EQ(ddb_blkread(f_, sb[5], changed), 0);
  changed[100] ^= 0x5a;  // inside a slot's payload; the block stays a slot block
  ASSERT_EQ(ddb_blkwrite(sb[5], f_, changed), 0);
  std::vector<int> around = {sb[4], sb[5], sb[6]};
  ddbi_blkprefetch(f_, around.data(), static_cast<int>(around.size()));
  unsigned char back[DDB_BLOCKSIZE];
  ASSERT_EQ(ddb_blkread(f_, sb[5], back), 0);
  EXPECT_EQ(std::memcmp(back, changed, DDB_BLOCKSIZE), 0);
  // New blocks of the change fill the cache until its cold end is a changed block (the next
  // one would need a write-out). The cache is held at its least size: it would grow with the
  // file.
  ddbi_setcachemax(DDB_CACHEBLOCKS);
  long filled = ddbg.jstats.writeouts;
  while (ddbg.cacheused < DDB_CACHEBLOCKS || !ddbg.cache[ddbg.lrutail].dirty)
    ASSERT_GT(ddb_blkalloc(f_), 0);
  ASSERT_EQ(ddbg.jstats.writeouts, filled);
  int dirty = ddbg.files[f_].ndirty;
  long writeouts = ddbg.jstats.writeouts, reads = ddbg.jstats.reads;
  std::vector<int> far = {sb[40], sb[41], sb[42]};
  ddbi_blkprefetch(f_, far.data(), static_cast<int>(far.size()));
  EXPECT_EQ(ddbg.jstats.writeouts, writeouts);
  EXPECT_EQ(ddbg.jstats.reads, reads);
  EXPECT_EQ(ddbg.files[f_].ndirty, dirty);
  ASSERT_EQ(ddb_blkread(f_, sb[5], back), 0);
  EXPECT_EQ(std::memcmp(back, changed, DDB_BLOCKSIZE), 0);
  // The change reaches the file at the close.
  ASSERT_EQ(ddb_blkclose(f_), 0);
  f_ = ddb_blkopen(p_.c_str(), 0);
  ASSERT_GE(f_, 0);
  ASSERT_EQ(ddb_blkread(f_, sb[5], back), 0);
  EXPECT_EQ(std::memcmp(back, changed, DDB_BLOCKSIZE), 0);
}

}  // namespace
