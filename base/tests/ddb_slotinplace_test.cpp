// Data streams: the last piece of a stream goes into its slot block's cached copy in place
// instead of a copy read, changed and stored again. Every script of stream calls runs twice, in
// place allowed and every close through a copy; both runs must give the same result for every
// call, read back what was written (also through a second slot on the file) and leave
// byte-identical files.

#include <random>

#include "ddb_int.h"
#include "ddb_testutil.h"

using namespace ddbtest;

namespace {

// One call of a script. Slots: 0 the file, 1 a second slot on it.
struct Op {
  enum Kind { Write, Free, Flush, Rollback, Open2, Read1, Read2, Close2 } kind;
  int arg = 0;  // Write: the stream's length; Free: which live stream (index modulo their count)
};
using Script = std::vector<Op>;

std::string bytesof(int len, int seed) {
  std::string s(static_cast<size_t>(len), '\0');
  for (int i = 0; i < len; ++i) s[static_cast<size_t>(i)] = static_cast<char>(seed * 31 + i * 7);
  return s;
}

class DdbSlotInPlace : public DdbTest {
 protected:
  struct Outcome {
    std::vector<long> results;  // per call: result (an address for a write), error code
    std::vector<unsigned char> file;
    long inplace = 0;
  };
  struct Live {
    int addr;
    std::string bytes;
    bool committed;  // written before the last consistent point (a roll-back keeps it)
  };

  static int writestream(int f, const std::string &bytes) {
    if (ddb_datacreate(f) < 0) return -1;
    if (!bytes.empty() && ddb_dataputbuf(f, bytes.data(), bytes.size()) < 0) return -1;
    return ddb_dataclose(f);
  }
  static std::string readstream(int f, int addr) {
    if (ddb_dataopen(f, addr) < 0) return "<open fails>";
    std::string s;
    for (int c; (c = ddb_dataget(f)) >= 0;) s += static_cast<char>(c);
    ddb_dataend(f);
    return s;
  }

  // The stream at addr lies in a block that the slot knows (blocks added by another slot since
  // it opened lie beyond its block count).
  static bool known(int f, int addr) { return (addr >> 5) < ddbg.files[f].blockcount; }

  Outcome play(const Script &script, bool inplace) {
    ddb_reset();
    ddbi_slotsinplace(inplace ? 1 : 0);
    long before = ddbi_slotsinplace(-1);
    std::string p = path(inplace ? "inplace.ddb" : "copy.ddb");
    std::filesystem::remove(p);
    Outcome out;
    int slot[2] = {ddb_blkcreate(p.c_str()), -1};
    EXPECT_GE(slot[0], 0);
    std::vector<Live> live;
    int seed = 0;
    for (const Op &op : script) {
      long r = 0;
      switch (op.kind) {
        case Op::Write: {
          std::string bytes = bytesof(op.arg, ++seed);
          r = writestream(slot[0], bytes);
          if (r >= 0) live.push_back({static_cast<int>(r), bytes, false});
          break;
        }
        case Op::Free: {
          if (live.empty()) break;
          size_t k = static_cast<size_t>(op.arg) % live.size();
          r = ddb_datafree(slot[0], live[k].addr);
          live.erase(live.begin() + static_cast<long>(k));
          break;
        }
        case Op::Flush:
          r = ddb_blkflush(slot[0]);
          for (Live &l : live) l.committed = true;
          break;
        case Op::Rollback:
          ddbi_txfail(slot[0]);
          r = ddb_blkflush(slot[0]);
          std::erase_if(live, [](const Live &l) { return !l.committed; });
          break;
        case Op::Open2: r = slot[1] = ddb_blkopen(p.c_str(), 0); break;
        case Op::Read1:  // the file's own slot takes the blocks of the live streams
          for (const Live &l : live) EXPECT_EQ(readstream(slot[0], l.addr), l.bytes);
          break;
        case Op::Read2:  // the second slot's cache takes the blocks of the live streams it knows
          for (const Live &l : live)
            if (known(slot[1], l.addr)) {
              EXPECT_EQ(readstream(slot[1], l.addr), l.bytes);
            }
          break;
        case Op::Close2: r = ddb_blkclose(slot[1]); break;
      }
      out.results.push_back(r);
      out.results.push_back(r < 0 ? ddb_error.code : 0);
    }
    for (const Live &l : live) {
      EXPECT_EQ(readstream(slot[0], l.addr), l.bytes);
      if (slot[1] >= 0 && ddbg.files[slot[1]].inuse && known(slot[1], l.addr)) {
        EXPECT_EQ(readstream(slot[1], l.addr), l.bytes);
      }
    }
    if (slot[1] >= 0 && ddbg.files[slot[1]].inuse) {
      EXPECT_EQ(ddb_blkclose(slot[1]), 0);
    }
    EXPECT_EQ(ddb_blkclose(slot[0]), 0);
    out.inplace = ddbi_slotsinplace(-1) - before;
    out.file = readfile(p);
    ddbi_slotsinplace(1);
    return out;
  }
};

TEST_F(DdbSlotInPlace, EveryScriptGivesTheFileOfClosesThroughACopy) {
  std::mt19937 rng(5);
  auto len = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  struct Case {
    const char *what;
    Script script;
    long least;  // closes in place at least (the mixed cases take both paths)
  };
  std::vector<Case> cases;
  {
    Script s;
    for (int i = 0; i < 3000; ++i) s.push_back({Op::Write, 1 + i % 60});
    cases.push_back({"small streams one after another (1 to 4 slots)", s, 2500});
  }
  {
    Script s;
    for (int i = 0; i < 2000; ++i) {
      s.push_back({Op::Write, len(0, 465)});
      if (i % 3 == 2) s.push_back({Op::Free, len(0, 1 << 20)});
    }
    cases.push_back({"every slot count, a third freed: lists with several members", s, 100});
  }
  {
    Script s;
    // Each stream freed right after the next is closed in the same block: the block the close
    // before left changes through the free between two closes into it.
    for (int i = 0; i < 1500; ++i) {
      s.push_back({Op::Write, len(1, 45)});
      if (i % 2 == 1) s.push_back({Op::Free, len(0, 1 << 20)});
    }
    cases.push_back({"frees in the block the closes fill", s, 500});
  }
  {
    Script s;
    for (int i = 0; i < 600; ++i) s.push_back({Op::Write, 506 * (1 + i % 3) + len(1, 465)});
    cases.push_back({"streams of whole blocks ending in slots", s, 30});
  }
  {
    Script s;
    for (int i = 0; i < 800; ++i) s.push_back({Op::Write, len(1, 90)});
    s.push_back({Op::Flush});
    for (int i = 0; i < 800; ++i) {
      s.push_back({Op::Write, len(1, 90)});
      if (i % 5 == 0) s.push_back({Op::Free, i});
    }
    s.push_back({Op::Rollback});  // the change since the consistent point is taken back
    for (int i = 0; i < 800; ++i) s.push_back({Op::Write, len(1, 90)});
    cases.push_back({"a consistent point and a roll-back between", s, 1500});
  }
  {
    Script s;
    // One slot each: the last slot block keeps 12 of its 32 slots free.
    for (int i = 0; i < 500; ++i) s.push_back({Op::Write, len(1, 15)});
    s.push_back({Op::Flush});
    s.push_back({Op::Open2});
    s.push_back({Op::Read2});  // the second slot holds the slot blocks the next closes change
    s.push_back({Op::Read1});  // and so does the first, so that they change in place
    for (int i = 0; i < 500; ++i) s.push_back({Op::Write, len(1, 120)});
    s.push_back({Op::Read2});
    s.push_back({Op::Close2});
    for (int i = 0; i < 300; ++i) s.push_back({Op::Write, len(1, 120)});
    cases.push_back({"a second slot on the file holds the blocks changed", s, 900});
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Outcome copy = play(c.script, false);
    Outcome inplace = play(c.script, true);
    EXPECT_EQ(copy.inplace, 0);
    EXPECT_GE(inplace.inplace, c.least);
    EXPECT_EQ(inplace.results, copy.results);
    EXPECT_TRUE(inplace.file == copy.file);
    EXPECT_EQ(Checker(inplace.file, 0, true).run(), "");
  }
}

}  // namespace
