// Block file and data streams: header bytes, modified flag, block numbers, free list, the
// slot/data-block thresholds of data streams and the slot lists.

#include <sys/stat.h>

#include <random>

#include "ddb_int.h"
#include "ddb_testutil.h"

using namespace ddbtest;

namespace {

class DdbBlock : public DdbTest {
 protected:
  // Writes a stream of n payload bytes (i & 0xFF) and returns its address.
  int putstream(int f, int n) {
    EXPECT_EQ(ddb_datacreate(f), 0);
    for (int i = 0; i < n; ++i) EXPECT_EQ(ddb_dataput(f, i & 0xFF), 0);
    return ddb_dataclose(f);
  }
  void expectstream(int f, int addr, int n) {
    ASSERT_EQ(ddb_dataopen(f, addr), n);
    for (int i = 0; i < n; ++i) ASSERT_EQ(ddb_dataget(f), i & 0xFF) << i;
    EXPECT_EQ(ddb_dataget(f), -1);
    EXPECT_EQ(ddb_error.code, DDB_ERR_EOD);
    EXPECT_EQ(ddb_dataend(f), 0);
  }
};

TEST_F(DdbBlock, NewFileIsOneHeaderBlockWithModifiedFlagUntilClose) {
  std::string p = path("new.ddb");
  int f = ddb_blkcreate(p.c_str());
  ASSERT_GE(f, 0);
  auto b = readfile(p);
  ASSERT_EQ(b.size(), 512u);
  const unsigned char magic[16] = {'D', 'T', 'Y', 'P', 'E', '0', '0', '1', 3, 1, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(b.data(), magic, 16), 0);
  EXPECT_EQ(le32(b, 16), 1);
  EXPECT_EQ(le32(b, 20), -1);
  EXPECT_EQ(le32(b, 24), -1);
  for (int k = 0; k < 31; ++k) EXPECT_EQ(le32(b, 28 + 4 * k), -1);
  EXPECT_EQ(le16(b, 152), 1);
  EXPECT_EQ(le16(b, 154), 0);
  EXPECT_EQ(le16(b, 156), 0);
  for (size_t i = 158; i < 512; ++i) ASSERT_EQ(b[i], 0) << i;
  ASSERT_EQ(ddb_blkclose(f), 0);
  b = readfile(p);
  EXPECT_EQ(b.size(), 512u);
  EXPECT_EQ(le16(b, 152), 0);
}

TEST_F(DdbBlock, ModifiedFlagReachesDiskBeforeFirstChangeAndRefusesOpen) {
  std::string p = path("m.ddb");
  ASSERT_EQ(ddb_blkclose(ddb_blkcreate(p.c_str())), 0);
  int f = ddb_blkopen(p.c_str(), 1);
  ASSERT_GE(f, 0);
  EXPECT_EQ(le16(readfile(p), 152), 0);
  ASSERT_EQ(ddb_blkalloc(f), 1);
  EXPECT_EQ(le16(readfile(p), 152), 1);
  // A crash now leaves the flag on disk: a second open, even read only, is refused.
  EXPECT_EQ(ddb_blkopen(p.c_str(), 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  EXPECT_EQ(std::string(ddb_error.filename), p);
  ASSERT_EQ(ddb_blkclose(f), 0);
  EXPECT_EQ(le16(readfile(p), 152), 0);
  EXPECT_EQ(le32(readfile(p), 16), 2);
}

// Design database names: ".ddb" in any case, or an existing file with the magic under another
// name; "ddb" without the dot, another file and a missing one are not.
TEST_F(DdbBlock, DesignDatabaseNamesByExtensionOrMagic) {
  const std::string made = path("design.out");
  int f = ddb_blkcreate(made.c_str());
  ASSERT_GE(f, 0);
  ASSERT_EQ(ddb_blkclose(f), 0);
  std::vector<unsigned char> other(512, 0);
  std::memcpy(other.data(), "DTYPE002", 8);
  writefile(path("other.out"), other);
  const struct {
    std::string name;
    int want;
  } cases[] = {
      {"plan.ddb", 1},
      {".ddb", 1},
      {"plan.DDB", 1},
      {"x.dDb", 1},
      {"ddb", 0},
      {"plan.ddbx", 0},
      {"", 0},
      {made, 1},
      {path("other.out"), 0},
      {path("none"), 0},
      {path("short.ddb"), 1},
  };
  for (const auto &c : cases) EXPECT_EQ(ddb_isddbname(c.name.c_str()), c.want) << c.name;
  EXPECT_EQ(ddb_isddbname(nullptr), 0);
}

TEST_F(DdbBlock, OpenErrors) {
  std::string p = path("x.ddb");
  struct Case {
    const char *what;
    std::vector<unsigned char> bytes;
    int code;
  };
  std::vector<unsigned char> other(512, 0);
  std::memcpy(other.data(), "DTYPE002", 8);
  const char *line = "kein Entwurf, nur ein Text\n";  // 27 bytes
  std::vector<unsigned char> text(line, line + 27);
  Case cases[] = {
      {"empty file", {}, DDB_ERR_NOFILE},
      {"other magic", other, DDB_ERR_NOTDDB},
      {"short file", {'D', 'T'}, DDB_ERR_ACCESS},
      {"short text file", text, DDB_ERR_NOTDDB},
  };
  for (const auto &c : cases) {
    writefile(p, c.bytes);
    EXPECT_EQ(ddb_blkopen(p.c_str(), 0), -1) << c.what;
    EXPECT_EQ(ddb_error.code, c.code) << c.what;
    EXPECT_EQ(std::string(ddb_error.filename), p) << c.what;
  }
  EXPECT_EQ(ddb_blkopen(path("missing").c_str(), 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOFILE);
  EXPECT_EQ(ddb_blkopen(p.c_str(), 2), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_EQ(ddb_blkopen(std::string(201, 'a').c_str(), 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_EQ(ddb_blkclose(3), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  // An existing non-empty file is not overwritten by create.
  EXPECT_EQ(ddb_blkcreate(p.c_str()), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_CREATE);
}

// The header check of any file, whatever its name: only a file beginning with the design
// database magic counts, and the check leaves no error behind.
TEST_F(DdbBlock, DesignDatabaseUnderAnyName) {
  std::string bak = path("plans.bak");
  int f = ddb_blkcreate(bak.c_str());
  ASSERT_GE(f, 0);
  ASSERT_EQ(ddb_blkclose(f), 0);
  std::vector<unsigned char> other(512, 0);
  std::memcpy(other.data(), "DTYPE002", 8);
  struct Case {
    const char *what;
    std::vector<unsigned char> bytes;
  } cases[] = {{"empty file", {}}, {"other magic", other}, {"short file", {'D', 'T'}}};
  ddb_error.code = 0;
  EXPECT_EQ(ddb_isdbfile(bak.c_str()), 1);
  for (const Case &c : cases) {
    writefile(path("x.ddb"), c.bytes);
    EXPECT_EQ(ddb_isdbfile(path("x.ddb").c_str()), 0) << c.what;
  }
  EXPECT_EQ(ddb_isdbfile(path("missing").c_str()), 0);
  EXPECT_EQ(ddb_isdbfile(nullptr), 0);
  EXPECT_EQ(ddb_error.code, 0);
}

TEST_F(DdbBlock, TooManyFiles) {
  std::string p = path("t.ddb");
  ASSERT_EQ(ddb_blkclose(ddb_blkcreate(p.c_str())), 0);
  for (int i = 0; i < DDB_MAXFILES; ++i) ASSERT_EQ(ddb_blkopen(p.c_str(), 0), i);
  EXPECT_EQ(ddb_blkopen(p.c_str(), 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_TOOMANY);
}

TEST_F(DdbBlock, BlockNumbersFreeListAndUserBlocks) {
  int f = ddb_blkcreate(path("b.ddb").c_str());
  unsigned char buf[512] = {};
  EXPECT_EQ(ddb_blkread(f, 1, buf), -1);  // block count 1
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  EXPECT_EQ(ddb_blkread(f, 0, buf), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  ASSERT_EQ(ddb_blkalloc(f), 1);
  ASSERT_EQ(ddb_blkalloc(f), 2);
  EXPECT_EQ(ddb_blkread(f, 3, buf), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  buf[0] = 42;
  buf[511] = 7;
  ASSERT_EQ(ddb_blkputuser(f, 1, buf), 0);
  unsigned char got[512];
  ASSERT_EQ(ddb_blkgetuser(f, 1, got), 0);
  EXPECT_EQ(got[0], 42);
  ASSERT_EQ(ddb_blkfree(f, 1), 0);
  EXPECT_EQ(ddb_blkgetuser(f, 1, got), -1);  // type 255 now
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_EQ(ddb_blkfree(f, 1), -1);  // already free
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  ASSERT_EQ(ddb_blkfree(f, 2), 0);
  EXPECT_EQ(ddb_blkalloc(f), 2);  // LIFO
  EXPECT_EQ(ddb_blkalloc(f), 1);
  EXPECT_EQ(ddb_blkalloc(f), 3);
  ASSERT_EQ(ddb_blkread(f, 1, got), 0);
  for (unsigned char c : got) ASSERT_EQ(c, 0);
  int r = ddb_blkopen(path("b.ddb").c_str(), 1);  // refused: left modified by slot f
  EXPECT_EQ(r, -1);
  ASSERT_EQ(ddb_blkclose(f), 0);
  int ro = ddb_blkopen(path("b.ddb").c_str(), 0);
  EXPECT_EQ(ddb_blkalloc(ro), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_EQ(ddb_blkwrite(1, ro, buf), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
}

// Payload sizes around every threshold: where the last piece goes and how many blocks it takes.
TEST_F(DdbBlock, StreamThresholds) {
  struct Case {
    int payload;
    int blocks;       // blocks of the file after the stream (header included, directory not)
    bool firstslots;  // the first piece lies in a slot block
    int slotsused;    // slots in use in the slot block (0 when none)
  };
  Case cases[] = {
      {0, 2, true, 1},     {11, 2, true, 1},      {12, 2, true, 2},   {461, 2, true, 31},
      {462, 2, false, 0},  {502, 2, false, 0},    {503, 3, false, 1}, {1008, 3, false, 0},
      {1009, 4, false, 1}, {5000, 11, false, 30},
  };
  for (const auto &c : cases) {
    ddb_reset();
    std::string p = path("s" + std::to_string(c.payload) + ".ddb");
    int f = ddb_blkcreate(p.c_str());
    int addr = putstream(f, c.payload);
    ASSERT_GE(addr, 0) << c.payload;
    expectstream(f, addr, c.payload);
    ASSERT_EQ(ddb_dirinsert(f, "s", addr), 0);
    ASSERT_EQ(ddb_blkclose(f), 0);
    auto b = readfile(p);
    EXPECT_EQ(le32(b, 16), c.blocks + 1) << c.payload;  // + the directory root
    EXPECT_EQ(b[static_cast<size_t>(addr >> 5) * 512 + 511], c.firstslots ? 252 : 253) << c.payload;
    int used = 0;
    for (int blk = 1; blk < c.blocks; ++blk)
      if (b[static_cast<size_t>(blk) * 512 + 511] == 252)
        for (int s = 0; s < 32; ++s)
          used +=
              s == 31 ? (b[blk * 512 + 495] & 0x40) != 0 : (b[blk * 512 + 16 * s + 15] & 0x80) != 0;
    EXPECT_EQ(used, c.slotsused) << c.payload;
    EXPECT_EQ(checkfile(p), "") << c.payload;
  }
}

TEST_F(DdbBlock, SlotBlockFillsBestFitAndIsReleasedWhenEmpty) {
  std::string p = path("slots.ddb");
  int f = ddb_blkcreate(p.c_str());
  int a = putstream(f, 461);  // 31 slots: 0..30 of a new block, slot 31 left alone on list 0
  ASSERT_EQ(a, 32);
  int b = putstream(f, 11);  // one slot: slot 31
  ASSERT_EQ(b, 32 + 31);
  ASSERT_EQ(ddb_dirinsert(f, "a", a), 0);
  ASSERT_EQ(ddb_dirinsert(f, "b", b), 0);
  ASSERT_EQ(ddb_blkclose(f), 0);
  auto bytes = readfile(p);
  for (int k = 0; k < 31; ++k) EXPECT_EQ(le32(bytes, 28 + 4 * k), -1);  // full: on no list
  EXPECT_EQ(checkfile(p), "");
  f = ddb_blkopen(p.c_str(), 1);
  expectstream(f, b, 11);
  ASSERT_EQ(ddb_dirremove(f, "a"), 0);
  ASSERT_EQ(ddb_datafree(f, a), 0);
  ASSERT_EQ(ddb_dirremove(f, "b"), 0);
  ASSERT_EQ(ddb_datafree(f, b), 0);  // last slot: the block goes to the free list
  ASSERT_EQ(ddb_blkclose(f), 0);
  bytes = readfile(p);
  EXPECT_EQ(le32(bytes, 20), 1);  // the empty directory root (2) went first, then the slot block
  EXPECT_EQ(le32(bytes, 512), 2);
  EXPECT_EQ(bytes[1023], 255);
  EXPECT_EQ(checkfile(p), "");
  f = ddb_blkopen(p.c_str(), 1);
  EXPECT_EQ(putstream(f, 600), 32);  // reuses block 1 for the data, then block 2 for slots
  ASSERT_EQ(ddb_dirinsert(f, "c", 32), 0);
  ASSERT_EQ(ddb_blkclose(f), 0);
  EXPECT_EQ(checkfile(p), "");
}

// The whole-stream read of small streams gives what reading piece by piece gives, or leaves
// the stream to it; on damaged slot blocks too (random bytes of the block changed).
TEST_F(DdbBlock, WholeReadOfASlotStreamAgreesWithThePieceReader) {
  std::string p = path("whole.ddb");
  int f = ddb_blkcreate(p.c_str());
  std::vector<int> addrs;
  for (int n : {0, 1, 11, 12, 26, 40, 200, 461, 470, 1000}) addrs.push_back(putstream(f, n));
  ASSERT_EQ(ddb_blkclose(f), 0);
  const auto good = readfile(p);
  // piecewise: 0 and the payload, or -1.
  auto piecewise = [](int h, int addr, std::string *out) {
    int len = ddb_dataopen(h, addr);
    if (len < 0) return -1;
    out->assign(static_cast<size_t>(len), '\0');
    for (size_t got = 0; got < out->size();) {
      int n = ddb_datagetbuf(h, out->data() + got, out->size() - got);
      if (n <= 0) {
        ddb_dataend(h);
        return -1;
      }
      got += static_cast<size_t>(n);
    }
    return ddb_dataend(h);
  };
  std::mt19937 rng(7);
  int whole = 0;
  for (int round = 0; round < 200; ++round) {
    auto bytes = good;
    int addr = addrs[rng() % addrs.size()];
    if (round > 0) {  // round 0 reads the file as written
      size_t at = static_cast<size_t>(addr >> 5) * 512 + rng() % 512;
      bytes[at] = static_cast<unsigned char>(rng());
    }
    writefile(p, bytes);
    ddb_reset();
    int h = ddb_blkopen(p.c_str(), 0);
    ASSERT_GE(h, 0);
    std::string fast, slow;
    int r = ddbi_dataslots(h, addr, 1 << 20, &fast);
    int s = piecewise(h, addr, &slow);
    if (r == 1) {
      ++whole;
      EXPECT_EQ(s, 0) << round;
      EXPECT_EQ(fast, slow) << round;
    }
    EXPECT_NE(r, -1) << round;  // the block reads
    ASSERT_EQ(ddb_blkclose(h), 0);
  }
  EXPECT_GT(whole, 50);
  // A payload above the limit is left to the piece reader.
  writefile(p, good);
  int h = ddb_blkopen(p.c_str(), 0);
  std::string out;
  EXPECT_EQ(ddbi_dataslots(h, addrs[5], 40, &out), 1);
  EXPECT_EQ(out.size(), 40u);
  EXPECT_EQ(ddbi_dataslots(h, addrs[5], 39, &out), 0);
  EXPECT_EQ(ddbi_dataslots(h, addrs[9], 1 << 20, &out), 0);  // data blocks
  ASSERT_EQ(ddb_blkclose(h), 0);
}

TEST_F(DdbBlock, ManyStreamsShareSlotBlocksAndFreeCleanly) {
  std::string p = path("many.ddb");
  int f = ddb_blkcreate(p.c_str());
  std::vector<std::pair<int, int>> streams;
  for (int i = 0; i < 300; ++i) {
    int n = (i * 37) % 700;
    streams.push_back({putstream(f, n), n});
  }
  for (size_t i = 0; i < streams.size(); i += 2) ASSERT_EQ(ddb_datafree(f, streams[i].first), 0);
  for (size_t i = 1; i < streams.size(); i += 2)
    expectstream(f, streams[i].first, streams[i].second);
  ASSERT_EQ(ddb_blkclose(f), 0);
  auto problems = Checker(readfile(p), 140, false).run();
  // The kept streams are in no directory, so the checker reports their blocks and slots as
  // unreferenced; no other problem may show.
  EXPECT_EQ(problems.find("twice"), std::string::npos) << problems;
  EXPECT_EQ(problems.find("list"), std::string::npos) << problems;
  EXPECT_EQ(problems.find("not released"), std::string::npos) << problems;
}

// A stream cut off by closing the file may have left slot lists half changed: the next opening
// refuses to write or free streams (error 6) but still reads the complete ones.
TEST_F(DdbBlock, CloseDuringStreamWriteBreaksStreamWritingAtNextOpen) {
  std::string p = path("broken.ddb");
  int f = ddb_blkcreate(p.c_str());
  int a = putstream(f, 20);
  ASSERT_EQ(ddb_datacreate(f), 0);
  ASSERT_EQ(ddb_dataput(f, 1), 0);
  ASSERT_EQ(ddb_blkclose(f), 0);
  EXPECT_EQ(le16(readfile(p), 156), 2);
  f = ddb_blkopen(p.c_str(), 1);
  ASSERT_GE(f, 0);
  expectstream(f, a, 20);
  EXPECT_EQ(ddb_datacreate(f), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  EXPECT_EQ(ddb_datafree(f, a), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  expectstream(f, a, 20);
  ASSERT_EQ(ddb_blkclose(f), 0);
  EXPECT_NE(le16(readfile(p), 156), 0);  // stays broken until repaired
}

TEST_F(DdbBlock, StreamStateErrors) {
  int f = ddb_blkcreate(path("st.ddb").c_str());
  EXPECT_EQ(ddb_dataput(f, 1), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_EQ(ddb_dataget(f), -1);
  EXPECT_EQ(ddb_dataend(f), -1);
  EXPECT_EQ(ddb_dataopen(f, -1), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_EQ(ddb_dataopen(f, 5 * 32), -1);  // beyond the file: bad first address
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_EQ(ddb_datafree(f, -1), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  ASSERT_EQ(ddb_datacreate(f), 0);
  EXPECT_EQ(ddb_datacreate(f), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
}

TEST_F(DdbBlock, ReaderSlotSeesWriterChanges) {
  std::string p = path("rw.ddb");
  ASSERT_EQ(ddb_blkclose(ddb_blkcreate(p.c_str())), 0);
  int w = ddb_blkopen(p.c_str(), 1);
  int a = putstream(w, 2000);
  ASSERT_EQ(ddb_blkclose(w), 0);
  w = ddb_blkopen(p.c_str(), 1);
  int r = ddb_blkopen(p.c_str(), 0);
  expectstream(r, a, 2000);  // r caches the blocks of the stream
  ASSERT_EQ(ddb_datafree(w, a), 0);
  int b = putstream(w, 1500);  // reuses the freed blocks
  expectstream(r, b, 1500);
}

}  // namespace

namespace {

// A header that claims far more blocks than the file holds and a chain that loops back to its
// own first block: reading stops with error 6 after at most as many pieces as the file has.
TEST_F(DdbBlock, ChainCycleUnderHugeBlockCountEndsQuickly) {
  std::string p = path("cycle.ddb");
  int f = ddb_blkcreate(p.c_str());
  int a = putstream(f, 1200);
  ASSERT_EQ(ddb_blkclose(f), 0);
  auto b = readfile(p);
  int first = a >> 5;
  b[16] = 0x00, b[17] = 0x00, b[18] = 0x00, b[19] = 0x03;    // block count 50,331,648
  std::memcpy(&b[static_cast<size_t>(first) * 512], &a, 4);  // next piece = itself
  b[static_cast<size_t>(first) * 512 + 8] = 0x10;            // length 0x100004B0
  writefile(p, b);
  f = ddb_blkopen(p.c_str(), 0);
  ASSERT_GE(f, 0);
  EXPECT_EQ(ddb_dataopen(f, a), -1);  // longer than the file can hold
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  // A length the file could hold (4 blocks): the loop is cut after 4 pieces.
  b[static_cast<size_t>(first) * 512 + 5] = 0x60;  // length 2400 (0x960)
  b[static_cast<size_t>(first) * 512 + 6] = 0x09;
  b[static_cast<size_t>(first) * 512 + 8] = 0x00;
  writefile(p, b);
  ddb_reset();
  f = ddb_blkopen(p.c_str(), 0);
  ASSERT_GE(ddb_dataopen(f, a), 0);
  unsigned char buf[4096];
  EXPECT_EQ(ddb_datagetbuf(f, buf, sizeof buf), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
}

}  // namespace
