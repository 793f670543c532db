// Reading in place in the block cache: small streams read whole from their slot block where it
// lies in the cache give exactly what the piece reader gives (bytes, or the error and its code)
// on sound and damaged slot blocks, also while another slot writes the same file and while the
// cache evicts, grows and reuses its entries; and the cache reads ahead only for runs of reads
// in file order, and for dense runs of slot blocks read against it.

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <random>

#include "ddb_int.h"
#include "ddb_testutil.h"

using namespace ddbtest;

namespace {

// Payload of stream `id`, n bytes.
std::string payload(int id, int n) {
  std::string s(static_cast<size_t>(n), '\0');
  for (int i = 0; i < n; ++i) s[static_cast<size_t>(i)] = static_cast<char>(id * 31 + i * 7);
  return s;
}

int putstream(int f, const std::string &bytes) {
  if (ddb_datacreate(f) < 0) return -1;
  if (!bytes.empty() && ddb_dataputbuf(f, bytes.data(), bytes.size()) < 0) return -1;
  return ddb_dataclose(f);
}

// What a read of the stream at addr gave: its bytes, or the error code.
struct Got {
  int code = 0;  // 0 read whole
  std::string bytes;
  bool operator==(const Got &o) const { return code == o.code && bytes == o.bytes; }
};
std::ostream &operator<<(std::ostream &os, const Got &g) {
  return os << "code " << g.code << ", " << g.bytes.size() << " bytes";
}

// The piece reader: ddb_dataopen, ddb_datagetbuf to the end, ddb_dataend.
Got piecewise(int h, int addr) {
  Got g;
  int len = ddb_dataopen(h, addr);
  if (len < 0) return {ddb_error.code, ""};
  g.bytes.assign(static_cast<size_t>(len), '\0');
  for (size_t have = 0; have < g.bytes.size();) {
    int n = ddb_datagetbuf(h, g.bytes.data() + have, g.bytes.size() - have);
    if (n <= 0) {
      Got bad{n < 0 ? ddb_error.code : DDB_ERR_EOD, ""};
      if (n == 0) ddb_dataend(h);
      return bad;
    }
    have += static_cast<size_t>(n);
  }
  if (ddb_dataend(h) < 0) return {ddb_error.code, ""};
  return g;
}

// The whole read in place where it applies, else the piece reader (as the SQL engine reads).
// *whole counts the reads answered in place.
Got inplace(int h, int addr, int *whole) {
  std::string out;
  int r = ddbi_dataslots(h, addr, 1 << 20, &out);
  if (r < 0) return {ddb_error.code, ""};
  if (r == 0) return piecewise(h, addr);
  ++*whole;
  return {0, out};
}

// A slot block: the slots in use with their links (63 ends a chain); free slots 0..30 link to
// the next slot, as a new block's free chain does.
struct Use {
  int slot, next;
};
std::vector<unsigned char> slotblock(std::initializer_list<Use> used) {
  std::vector<unsigned char> b(DDB_BLOCKSIZE, 0);
  for (int s = 0; s < 31; ++s) b[16 * s + 15] = static_cast<unsigned char>(s + 1);
  for (Use u : used) {
    if (u.slot == 31)
      b[16 * 30 + 15] |= 0x40;
    else
      b[16 * u.slot + 15] = static_cast<unsigned char>(0x80 | u.next);
  }
  b[DDB_BLOCKSIZE - 1] = DDB_BLK_SLOTS;
  return b;
}

TEST(DdbChainHeads, SlotsThatStartAChain) {
  struct Case {
    const char *what;
    std::vector<unsigned char> block;
    std::vector<int> heads;
  } cases[] = {
      {"no slot in use", slotblock({}), {}},
      {"one chain up the block", slotblock({{3, 5}, {5, 9}, {9, 63}}), {3}},
      {"two chains", slotblock({{0, 1}, {1, 63}, {4, 63}}), {0, 4}},
      {"slot 31 alone (its in-use bit in slot 30's link byte)", slotblock({{31, 63}}), {31}},
      {"slot 31 ending a chain", slotblock({{30, 31}, {31, 63}}), {30}},
      {"a link downward joins nothing", slotblock({{4, 63}, {10, 4}}), {4, 10}},
      {"a link to itself", slotblock({{7, 7}}), {7}},
      {"a free slot's link counts not", slotblock({{6, 63}}), {6}},  // free slot 5 links to 6
      {"a link past the block", slotblock({{12, 40}}), {12}},
      {"two links to one slot", slotblock({{1, 8}, {2, 8}, {8, 63}}), {1, 2}},
  };
  for (const Case &c : cases) {
    uint32_t want = 0;
    for (int s : c.heads) want |= 1u << s;
    EXPECT_EQ(ddbi_chainheads(c.block.data()), want) << c.what;
  }
}

class DdbPeekRead : public DdbTest {
 protected:
  // Streams of these lengths pack several to a slot block (up to 465 bytes is a slot chain).
  static constexpr int kLens[] = {0, 1, 11, 14, 15, 16, 26, 40, 100, 200, 300, 465};
};

// Every slot address of the slot blocks, read whole in place and by the piece reader, gives the
// same bytes or the same error: as written, and with link bytes, length fields and type bytes
// changed at random (chains that go down, end early, run into free slots or past the block).
TEST_F(DdbPeekRead, InPlaceReadAgreesWithThePieceReaderOnDamagedBlocks) {
  std::string p = path("slots.ddb");
  int f = ddb_blkcreate(p.c_str());
  ASSERT_GE(f, 0);
  std::vector<int> blocks;
  for (int round = 0; round < 3; ++round)
    for (int n : kLens) {
      int addr = putstream(f, payload(n + round, n));
      ASSERT_GE(addr, 0);
      if (std::find(blocks.begin(), blocks.end(), addr >> 5) == blocks.end())
        blocks.push_back(addr >> 5);
    }
  ASSERT_EQ(ddb_blkclose(f), 0);
  ASSERT_GE(blocks.size(), 2u);
  const std::vector<unsigned char> good = readfile(p);
  std::mt19937 rng(11);
  int whole = 0, damaged = 0;
  for (int round = 0; round < 150; ++round) {
    std::vector<unsigned char> bytes = good;
    int block = blocks[rng() % blocks.size()];
    unsigned char *b = bytes.data() + static_cast<size_t>(block) * DDB_BLOCKSIZE;
    for (int k = round == 0 ? 0 : 1 + static_cast<int>(rng() % 3); k > 0; --k) {
      int s = static_cast<int>(rng() % 31);
      switch (rng() % 4) {
        case 0:  // the link, in-use bit kept
          b[16 * s + 15] = static_cast<unsigned char>((b[16 * s + 15] & 0xC0) | rng() % 64);
          break;
        case 1:  // the in-use bits
          b[16 * s + 15] ^= static_cast<unsigned char>(rng() % 2 ? 0x80 : 0x40);
          break;
        case 2:  // a length field
          ddbi_put32(b + 16 * s, static_cast<int32_t>(rng() % 3 == 0 ? -1 : rng() % 600));
          break;
        default:  // the type
          b[DDB_BLOCKSIZE - 1] = rng() % 2 ? DDB_BLK_DATA : DDB_BLK_SLOTS;
      }
    }
    writefile(p, bytes);
    ddb_reset();
    int h = ddb_blkopen(p.c_str(), 0);
    ASSERT_GE(h, 0);
    for (int slot = 0; slot < 32; ++slot) {
      int addr = block * 32 + slot;
      Got want = piecewise(h, addr);
      damaged += want.code == DDB_ERR_DAMAGED;
      ASSERT_EQ(inplace(h, addr, &whole), want) << "round " << round << " slot " << slot;
    }
    ASSERT_EQ(ddb_blkclose(h), 0);
  }
  EXPECT_GT(whole, 150);   // the in-place read answered the sound chains
  EXPECT_GT(damaged, 20);  // and damage reached the piece reader's checks (error 6)
}

// A read-only slot and the writable slot of the same program read the streams of a slot block
// that the writable slot changes between the reads (new chains in its free slots, chains
// freed, consistent points): always the current content, the read-only slot seeing the
// writer's changes not yet written.
TEST_F(DdbPeekRead, ReadsBetweenWritesOfAnotherSlotOnTheFile) {
  std::string p = path("rw.ddb");
  int w = ddb_blkcreate(p.c_str());
  ASSERT_GE(w, 0);
  std::vector<std::pair<int, std::string>> live;  // address, payload
  auto add = [&](int id, int n) {
    std::string s = payload(id, n);
    int addr = putstream(w, s);
    ASSERT_GE(addr, 0);
    live.push_back({addr, s});
  };
  for (int id = 0; id < 6; ++id) add(id, 10 + 9 * id);
  ASSERT_EQ(ddb_blkflush(w), 0);
  int r = ddb_blkopen(p.c_str(), 0);
  ASSERT_GE(r, 0);
  struct Step {
    const char *what;
    int add;   // new streams of 20 bytes
    int drop;  // every drop-th live stream freed (0 none)
    bool flush;
  } steps[] = {{"new chains", 3, 0, false},
               {"chains freed", 0, 2, false},
               {"consistent point", 0, 0, true},
               {"longer chains into the freed slots", 2, 0, false},
               {"freed again and flushed", 1, 3, true}};
  int id = 100, whole = 0;
  for (const Step &s : steps) {
    SCOPED_TRACE(s.what);
    for (int k = 0; k < s.add; ++k) add(id++, 20 + 40 * k);
    if (s.drop) {
      std::vector<std::pair<int, std::string>> keep;
      for (size_t i = 0; i < live.size(); ++i) {
        if (i % static_cast<size_t>(s.drop) == 0)
          ASSERT_EQ(ddb_datafree(w, live[i].first), 0);
        else
          keep.push_back(live[i]);
      }
      live = keep;
    }
    if (s.flush) {
      ASSERT_EQ(ddb_blkflush(w), 0);
    }
    for (int h : {r, w}) {
      for (const auto &[addr, bytes] : live) {
        ASSERT_EQ(inplace(h, addr, &whole), (Got{0, bytes})) << "slot " << h;
        ASSERT_EQ(piecewise(h, addr), (Got{0, bytes})) << "slot " << h;
      }
      // Every address of the changed blocks, chain heads or not, as the piece reader has it.
      for (const auto &[addr, bytes] : live)
        for (int slot = 0; slot < 32; ++slot) {
          int a = (addr & ~31) + slot;
          ASSERT_EQ(inplace(h, a, &whole), piecewise(h, a)) << "slot " << h << " address " << a;
        }
    }
  }
  EXPECT_GT(whole, 20);
  EXPECT_EQ(ddb_blkclose(r), 0);
  EXPECT_EQ(ddb_blkclose(w), 0);
}

// A long stream read piece by piece while, between its pieces, another slot reads more blocks
// than the cache holds (the cache grows from its first entries to its full size, then evicts
// and reuses entries) and small streams are read in place: every read gives its content.
TEST_F(DdbPeekRead, CacheEvictsAndGrowsBetweenPieces) {
  std::string p = path("evict.ddb");
  int w = ddb_blkcreate(p.c_str());
  ASSERT_GE(w, 0);
  const std::string longer = payload(1, 300 * DDB_DATABYTES + 100);
  int longaddr = putstream(w, longer);
  ASSERT_GE(longaddr, 0);
  std::vector<std::pair<int, std::string>> small;
  for (int i = 0; i < 40; ++i) {
    std::string s = payload(i + 2, 5 + i * 11);
    small.push_back({putstream(w, s), s});
  }
  const int nuser = DDB_CACHEBLOCKS + 700;
  int firstuser = -1;
  for (int i = 0; i < nuser; ++i) {
    std::vector<unsigned char> b(DDB_BLOCKSIZE, static_cast<unsigned char>(i));
    b[DDB_BLOCKSIZE - 1] = 1;  // a user block
    int blk = ddb_blkalloc(w);
    ASSERT_GT(blk, 0);
    if (firstuser < 0) firstuser = blk;
    ASSERT_EQ(blk, firstuser + i);
    ASSERT_EQ(ddb_blkwrite(blk, w, b.data()), 0);
  }
  ASSERT_EQ(ddb_blkclose(w), 0);
  ddb_reset();  // a cold cache that grows during the reads
  int a = ddb_blkopen(p.c_str(), 0), b = ddb_blkopen(p.c_str(), 0);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ASSERT_EQ(ddb_dataopen(a, longaddr), static_cast<int>(longer.size()));
  std::string got;
  int user = 0, whole = 0;
  long userreads = 0;
  std::mt19937 rng(3);
  while (got.size() < longer.size()) {
    char buf[700];
    int n = ddb_datagetbuf(a, buf, sizeof buf);
    ASSERT_GT(n, 0);
    got.append(buf, static_cast<size_t>(n));
    for (int k = 0; k < 40; ++k, ++userreads, user = (user + 1) % nuser) {
      unsigned char ub[DDB_BLOCKSIZE];
      ASSERT_EQ(ddb_blkread(b, firstuser + user, ub), 0);
      ASSERT_EQ(ub[0], static_cast<unsigned char>(user));
    }
    const auto &[addr, bytes] = small[rng() % small.size()];
    ASSERT_EQ(inplace(b, addr, &whole), (Got{0, bytes}));
  }
  EXPECT_EQ(ddb_dataend(a), 0);
  EXPECT_EQ(got, longer);
  EXPECT_GT(userreads, nuser);  // more blocks than the cache holds passed through it
  EXPECT_GT(whole, 0);
  EXPECT_EQ(ddb_blkclose(a), 0);
  EXPECT_EQ(ddb_blkclose(b), 0);
}

// A block read again between every few reads of others stays in the cache (no system call)
// while many times the cache's size of other blocks pass through it.
TEST_F(DdbPeekRead, BlockReadOftenStaysCached) {
  std::string p = path("hot.ddb");
  int w = ddb_blkcreate(p.c_str());
  ASSERT_GE(w, 0);
  const int n = DDB_CACHEBLOCKS + 300;
  std::vector<unsigned char> b(DDB_BLOCKSIZE, 7);
  b[DDB_BLOCKSIZE - 1] = 1;
  for (int i = 1; i <= n; ++i) {
    ASSERT_EQ(ddb_blkalloc(w), i);
    ASSERT_EQ(ddb_blkwrite(i, w, b.data()), 0);
  }
  ASSERT_EQ(ddb_blkclose(w), 0);
  int h = ddb_blkopen(p.c_str(), 0);
  ASSERT_GE(h, 0);
  const int hot = n / 2;
  unsigned char got[DDB_BLOCKSIZE];
  ASSERT_EQ(ddb_blkread(h, hot, got), 0);
  std::mt19937 rng(5);
  for (int i = 0; i < 3 * n; ++i) {
    ASSERT_EQ(ddb_blkread(h, 1 + static_cast<int>(rng() % n), got), 0);
    if (i % 8 == 0) {
      long reads = ddbg.jstats.reads;
      ASSERT_EQ(ddb_blkread(h, hot, got), 0);
      ASSERT_EQ(ddbg.jstats.reads, reads) << "after " << i << " reads";
    }
  }
  EXPECT_EQ(ddb_blkclose(h), 0);
}

// Blocks read in file order come many to a system call, also in wider steps. Small streams read
// whole (the SQL engine's rows and index entries, one per key) read ahead only in a dense run in
// file order (one or two blocks apart), not when scattered or ascending in wider steps. Blocks
// read against file order by a slot that reads small streams whole (slot blocks filled from the
// slot lists) read ahead in a dense run (down to block 1); streams read whole against file order
// and blocks read against it by other slots read one block per call. Every block then read again
// gives the file's bytes (the blocks read ahead went to their places).
TEST_F(DdbPeekRead, ReadAheadOfBlocksAndOfStreamsReadWhole) {
  std::string p = path("order.ddb");
  int w = ddb_blkcreate(p.c_str());
  ASSERT_GE(w, 0);
  const int n = 30 * DDB_READAHEAD;
  std::vector<int> addrs;  // 400 bytes: a chain of 27 slots, one slot block each
  for (int i = 0; i < n; ++i) {
    addrs.push_back(putstream(w, payload(i, 400)));
    ASSERT_EQ(addrs.back() >> 5, addrs.front() / 32 + i);
  }
  ASSERT_LT(addrs.front() >> 5, DDB_READAHEAD);  // a walk down reaches the file's first blocks
  ASSERT_EQ(ddb_blkclose(w), 0);
  const std::vector<unsigned char> image = readfile(p);
  const int blocks = static_cast<int>(image.size() / DDB_BLOCKSIZE);
  // Block reads, streams read whole, or block reads after one stream read whole.
  enum Kind { kBlocks, kStreams, kBlocksAfterStream };
  struct Case {
    const char *what;
    Kind kind;
    int step;    // by step, ascending (> 0) or descending (< 0); 0: a shuffled order
    bool ahead;  // reads ahead
  } cases[] = {{"blocks in file order", kBlocks, 1, true},
               {"every third block", kBlocks, 3, true},
               {"blocks against file order", kBlocks, -1, false},
               {"streams in file order", kStreams, 1, true},
               {"every other stream", kStreams, 2, true},
               {"every third stream", kStreams, 3, false},
               {"every fifth stream", kStreams, 5, false},
               {"streams shuffled", kStreams, 0, false},
               {"streams against file order", kStreams, -1, false},
               {"slot blocks against file order", kBlocksAfterStream, -1, true},
               {"every other slot block against file order", kBlocksAfterStream, -2, true},
               {"every third slot block against file order", kBlocksAfterStream, -3, false},
               {"every fifth slot block against file order", kBlocksAfterStream, -5, false},
               {"slot blocks shuffled", kBlocksAfterStream, 0, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> order;
    int step = std::abs(c.step ? c.step : 1);
    for (int i = 0; i < n; i += step) order.push_back(i);
    if (c.step < 0) std::reverse(order.begin(), order.end());
    if (!c.step) std::shuffle(order.begin(), order.end(), std::mt19937(9));
    ddb_reset();
    int h = ddb_blkopen(p.c_str(), 0);
    ASSERT_GE(h, 0);
    int whole = 0;
    if (c.kind == kBlocksAfterStream) {  // a stream far from the first block read
      int far = order.front() < n / 2 ? n - 1 : 0;
      ASSERT_EQ(inplace(h, addrs[far], &whole), (Got{0, payload(far, 400)}));
    }
    long reads = ddbg.jstats.reads, got = ddbg.jstats.readblocks;
    unsigned char b[DDB_BLOCKSIZE];
    for (int i : order) {
      if (c.kind == kStreams)
        ASSERT_EQ(inplace(h, addrs[i], &whole), (Got{0, payload(i, 400)}));
      else
        ASSERT_EQ(ddb_blkread(h, addrs[i] >> 5, b), 0);
    }
    reads = ddbg.jstats.reads - reads;
    got = ddbg.jstats.readblocks - got;
    EXPECT_EQ(whole, c.kind == kStreams             ? static_cast<int>(order.size())
                     : c.kind == kBlocksAfterStream ? 1
                                                    : 0);
    if (c.ahead)
      EXPECT_LT(reads * 4, static_cast<long>(order.size())) << reads << " reads";
    else
      EXPECT_EQ(got, reads);
    // A walk down brings no block twice, and none below block 1 (block 0 is the file's header).
    if (c.step < 0) {
      EXPECT_LE(got, addrs[static_cast<size_t>(n - 1)] >> 5);
    }
    for (int k = 1; k < blocks; ++k) {
      ASSERT_EQ(ddb_blkread(h, k, b), 0);
      ASSERT_TRUE(std::equal(b, b + DDB_BLOCKSIZE, image.begin() + k * DDB_BLOCKSIZE))
          << "block " << k;
    }
    EXPECT_EQ(ddb_blkclose(h), 0);
  }
}

// Slot blocks read against file order by a slot that reads small streams whole come many to a
// system call, but a block that the writable slot on the same file changed and has not written
// is never read over: the reading slot sees the change, while the block next to it came with the
// read-ahead.
TEST_F(DdbPeekRead, ReadAheadDownKeepsAnotherSlotsChange) {
  std::string p = path("down.ddb");
  int w = ddb_blkcreate(p.c_str());
  ASSERT_GE(w, 0);
  std::vector<int> addrs;
  for (int i = 0; i < 4 * DDB_READAHEAD; ++i) addrs.push_back(putstream(w, payload(i, 400)));
  ASSERT_EQ(ddb_blkflush(w), 0);
  int r = ddb_blkopen(p.c_str(), 0);
  ASSERT_GE(r, 0);
  const int k = DDB_READAHEAD + 4, changed = addrs[k] >> 5;
  unsigned char mine[DDB_BLOCKSIZE], b[DDB_BLOCKSIZE];
  ASSERT_EQ(ddb_blkread(w, changed, mine), 0);
  mine[200] ^= 0x5a;
  ASSERT_EQ(ddb_blkwrite(changed, w, mine), 0);
  int whole = 0;
  ASSERT_EQ(inplace(r, addrs[0], &whole), (Got{0, payload(0, 400)}));
  long reads = ddbg.jstats.reads;
  // Misses at k + 20, + 19, + 18 (which reads k + 3 .. k + 18), then k + 2 (k - 13 .. k + 2).
  for (int i = k + 20; i > k; --i) ASSERT_EQ(ddb_blkread(r, addrs[i] >> 5, b), 0) << i;
  EXPECT_EQ(ddbg.jstats.reads - reads, 4);
  reads = ddbg.jstats.reads;
  ASSERT_EQ(ddb_blkread(r, addrs[k - 1] >> 5, b), 0);
  EXPECT_EQ(ddbg.jstats.reads, reads);  // read ahead
  ASSERT_EQ(ddb_blkread(r, changed, b), 0);
  EXPECT_TRUE(std::equal(b, b + DDB_BLOCKSIZE, mine));
  EXPECT_EQ(ddb_blkclose(r), 0);
  EXPECT_EQ(ddb_blkclose(w), 0);
}

}  // namespace
