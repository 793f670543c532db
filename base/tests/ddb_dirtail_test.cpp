// Element directory: an insert above the key just entered starts at the leaf that key went into
// instead of descending from the root. Every script of directory calls runs twice, with that
// start allowed and with every insert descending from the root; both runs must give the same
// result for every call and byte-identical files.

#include <algorithm>
#include <random>

#include "ddb_int.h"
#include "ddb_testutil.h"

using namespace ddbtest;

namespace {

// One directory call of a script. Slots: 0 the file, 1 a second writable slot on it.
struct Op {
  enum Kind { Insert, Remove, Update, Flush, Rollback, Open2, Close2 } kind;
  int slot = 0, cls = 100;
  std::string name;
};
using Script = std::vector<Op>;

std::string key(int i, bool varied = true) {
  char b[48];
  std::snprintf(b, sizeof b, "%08d", i);
  std::string k = b;
  if (varied) k += std::string(static_cast<size_t>(i % 33), 'x');  // entries of 26 to 56 bytes
  return k;
}

void ins(Script &s, int cls, const std::string &name, int slot = 0) {
  s.push_back({Op::Insert, slot, cls, name});
}
void ascending(Script &s, int from, int to, int cls = 100, bool varied = true) {
  for (int i = from; i < to; ++i) ins(s, cls, key(i, varied));
}

class DdbDirTail : public DdbTest {
 protected:
  struct Outcome {
    std::vector<long> results;  // per call: result, error code, address kept for the caller
    std::vector<unsigned char> file;
    long tailstarts = 0;
  };

  Outcome play(const Script &script, bool tail) {
    ddb_reset();
    ddbi_dirtail(tail ? 1 : 0);
    long before = ddbi_dirtail(-1);
    std::string p = path(tail ? "tail.ddb" : "plain.ddb");
    std::filesystem::remove(p);
    Outcome out;
    int slot[2] = {ddb_blkcreate(p.c_str()), -1};
    EXPECT_GE(slot[0], 0);
    int addr = 1000;
    for (const Op &op : script) {
      int f = slot[op.slot];
      long r = 0;
      switch (op.kind) {
        case Op::Open2: r = slot[1] = ddb_blkopen(p.c_str(), 1); break;
        case Op::Close2: r = ddb_blkclose(slot[1]); break;
        case Op::Flush: r = ddb_blkflush(f); break;
        case Op::Rollback:
          ddbi_txfail(f);
          r = ddb_blkflush(f);
          break;
        default:
          r = ddb_dirclass(f, op.cls);
          if (r == 0 && op.kind == Op::Insert) r = ddb_dirinsert(f, op.name.c_str(), ++addr);
          if (r == 0 && op.kind == Op::Remove) r = ddb_dirremove(f, op.name.c_str());
          if (r == 0 && op.kind == Op::Update) r = ddb_dirupdate(f, op.name.c_str(), ++addr);
      }
      out.results.push_back(r);
      out.results.push_back(r < 0 ? ddb_error.code : 0);
      out.results.push_back(r < 0 && ddb_error.code == DDB_ERR_EXISTS ? ddb_dirfoundaddr() : 0);
    }
    if (slot[1] >= 0 && ddbg.files[slot[1]].inuse) {
      EXPECT_EQ(ddb_blkclose(slot[1]), 0);
    }
    EXPECT_EQ(ddb_blkclose(slot[0]), 0);
    out.tailstarts = ddbi_dirtail(-1) - before;
    out.file = readfile(p);
    ddbi_dirtail(1);
    return out;
  }
};

TEST_F(DdbDirTail, EveryScriptGivesTheTreeOfInsertsFromTheRoot) {
  std::mt19937 rng(11);
  struct Case {
    const char *what;
    Script script;
    bool usestail;  // most inserts of the script can start at the tail
  };
  std::vector<Case> cases;
  {
    Script s;
    ascending(s, 0, 3000);
    cases.push_back({"ascending keys of 26 to 56 bytes", s, true});
  }
  {
    Script s;
    for (int i = 0; i < 300; ++i) ins(s, 100, std::string(32, 'n') + key(i, false));
    cases.push_back({"40-byte names: nine fill a node exactly", s, true});
  }
  {
    Script s;
    for (int i = 600; i > 0; --i) ins(s, 100, key(i));
    cases.push_back({"descending keys", s, false});
  }
  {
    std::vector<int> order(1500);
    for (int i = 0; i < 1500; ++i) order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), rng);
    Script s;
    for (int i : order) ins(s, 100, key(i));
    cases.push_back({"random keys", s, false});
  }
  {
    Script s;
    for (int i = 0; i < 800; ++i)
      for (int cls : {100, 101, 99}) ins(s, cls, key(i));
    cases.push_back({"three classes interleaved", s, true});
  }
  {
    Script s;
    ascending(s, 0, 1000, 100);
    ascending(s, 0, 1000, 101);  // one class after the other, as an index is built
    ascending(s, 0, 1000, 102);
    cases.push_back({"classes one after the other", s, true});
  }
  {
    Script s;
    ascending(s, 0, 1500);
    for (int i = 0; i < 1500; i += 3) s.push_back({Op::Remove, 0, 100, key(i)});
    for (int i = 0; i < 1500; i += 2) ins(s, 100, key(i) + "m");
    ascending(s, 1500, 2500);
    cases.push_back({"after removals, between the keys and beyond them", s, true});
  }
  {
    Script s;
    ascending(s, 0, 500);
    ins(s, 100, key(250) + "a");  // below the tail
    ascending(s, 500, 900);
    s.push_back({Op::Update, 0, 100, key(899)});
    ascending(s, 900, 1300);
    s.push_back({Op::Update, 0, 100, key(10)});
    ascending(s, 1300, 1700);
    cases.push_back({"an insert below the tail and updates between", s, true});
  }
  {
    Script s;
    ascending(s, 0, 400);
    s.push_back({Op::Open2, 0, 0, ""});
    ins(s, 100, key(399) + "a", 1);  // in the tail's leaf, by the other slot
    ins(s, 100, key(120) + "b", 1);
    ascending(s, 400, 800);
    ins(s, 100, key(799) + "c", 1);
    s.push_back({Op::Close2, 0, 0, ""});
    ascending(s, 800, 1200);
    cases.push_back({"another slot writes the file between", s, true});
  }
  {
    Script s;
    ascending(s, 0, 300);
    s.push_back({Op::Flush, 0, 0, ""});
    ascending(s, 300, 600);
    s.push_back({Op::Rollback, 0, 0, ""});  // the change since the flush is taken back
    ascending(s, 300, 900);
    cases.push_back({"a consistent point and a roll-back between", s, true});
  }
  {
    Script s;
    ascending(s, 0, 600);
    ascending(s, 0, 600);  // every key again: "element exists", leaf and inner entries
    ascending(s, 600, 900);
    cases.push_back({"keys that exist", s, true});
  }
  {
    Script s;
    ascending(s, 0, 300);
    ins(s, 100, "");
    ins(s, 100, std::string(41, 'z'));
    ascending(s, 300, 600);
    cases.push_back({"names refused between", s, true});
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Outcome plain = play(c.script, false);
    Outcome tail = play(c.script, true);
    EXPECT_EQ(plain.tailstarts, 0);
    EXPECT_EQ(tail.results, plain.results);
    EXPECT_TRUE(tail.file == plain.file);
    EXPECT_EQ(Checker(tail.file, 0, false, false).run(), "");
    if (c.usestail)
      EXPECT_GT(tail.tailstarts, static_cast<long>(c.script.size() / 2));
    else
      EXPECT_LT(tail.tailstarts, static_cast<long>(c.script.size() / 4));
  }
}

}  // namespace
