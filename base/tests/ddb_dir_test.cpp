// Element directory: root creation, node split and new root, merge and redistribution after
// removals, lookups in every mode, key order and the unfinished-update flag.

#include <algorithm>
#include <map>
#include <random>

#include "ddb_int.h"
#include "ddb_testutil.h"

using namespace ddbtest;

namespace {

class DdbDir : public DdbTest {
 protected:
  void SetUp() override {
    DdbTest::SetUp();
    p_ = path("dir.ddb");
    f_ = ddb_blkcreate(p_.c_str());
    ASSERT_GE(f_, 0);
    ASSERT_EQ(ddb_dirclass(f_, 100), 0);
  }
  // Root block and the used size of the root, read from the file after closing it.
  std::pair<int, int> closeandroot() {
    EXPECT_EQ(ddb_blkclose(f_), 0);
    auto b = readfile(p_);
    int root = le32(b, 24);
    return {root, root < 0 ? 0 : le16(b, static_cast<size_t>(root) * 512 + 4)};
  }
  static std::string name40(int i) {
    char buf[41];
    std::snprintf(buf, sizeof buf, "%040d", i);
    return buf;
  }
  static std::string name8(int i) { return name40(i).substr(32); }
  // The even names 0..2998 (name8, address i) in class 100, spread over many leaves, and one
  // entry of class 101 after them; class 100 selected.
  void evenclass() {
    for (int i = 0; i < 3000; i += 2) ASSERT_EQ(ddb_dirinsert(f_, name8(i).c_str(), i), 0);
    ASSERT_EQ(ddb_dirclass(f_, 101), 0);
    ASSERT_EQ(ddb_dirinsert(f_, "0", 7), 0);
    ASSERT_EQ(ddb_dirclass(f_, 100), 0);
  }
  std::string p_;
  int f_ = -1;
};

TEST_F(DdbDir, FirstInsertCreatesRootLeaf) {
  ASSERT_EQ(ddb_dirinsert(f_, "A", 4242), 0);
  EXPECT_EQ(ddb_dirfind(f_, "A"), 4242);
  EXPECT_STREQ(ddb_dirfoundname(), "A");
  auto [root, used] = closeandroot();
  EXPECT_EQ(root, 1);
  EXPECT_EQ(used, 16);
  auto b = readfile(p_);
  EXPECT_EQ(le32(b, 512), -1);         // rightmost child: leaf
  EXPECT_EQ(le32(b, 512 + 6), -1);     // entry child
  EXPECT_EQ(le32(b, 512 + 10), 4242);  // data address
  EXPECT_EQ(le32(b, 512 + 14), 100);   // class
  EXPECT_EQ(le16(b, 512 + 18), 16);    // entry length
  EXPECT_EQ(b[512 + 20], 'A');
  EXPECT_EQ(b[512 + 21], 0);
  EXPECT_EQ(b[1023], 254);
}

TEST_F(DdbDir, NineLongNamesFillANodeAndTheTenthSplitsIt) {
  for (int i = 0; i < 9; ++i) ASSERT_EQ(ddb_dirinsert(f_, name40(i).c_str(), i), 0);
  ASSERT_EQ(ddb_blkflush(f_), 0);
  auto b = readfile(p_);
  EXPECT_EQ(le16(b, 512 + 4), 504);
  EXPECT_EQ(le32(b, 16), 2);
  ASSERT_EQ(ddb_dirinsert(f_, name40(9).c_str(), 9), 0);
  auto [root, used] = closeandroot();
  EXPECT_EQ(root, 3);   // the split took block 2 for the left part and block 3 for the new root
  EXPECT_EQ(used, 56);  // only the separator
  EXPECT_EQ(Checker(readfile(p_), 140, false, false).run(), "");
  f_ = ddb_blkopen(p_.c_str(), 0);
  ddb_dirclass(f_, 100);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ddb_dirfind(f_, name40(i).c_str()), i);
}

TEST_F(DdbDir, KeyOrderAndClassBoundaries) {
  struct Key {
    int cls;
    const char *name;
  };
  Key keys[] = {{101, "a"}, {100, "b"}, {100, "B"}, {100, "a"}, {100, "A"}, {99, "z"}, {-5, "m"}};
  for (const auto &k : keys) {
    ASSERT_EQ(ddb_dirclass(f_, k.cls), 0);
    ASSERT_EQ(ddb_dirinsert(f_, k.name, k.cls), 0);
  }
  ddb_dirclass(f_, 100);
  std::vector<std::string> names;
  for (int a = ddb_dirnext(f_, nullptr); a >= 0; a = ddb_dirnext(f_, names.back().c_str()))
    names.push_back(ddb_dirfoundname());
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "a", "b"}));
  EXPECT_EQ(ddb_dirprev(f_, nullptr), 100);
  EXPECT_STREQ(ddb_dirfoundname(), "b");
  EXPECT_EQ(ddb_dirprev(f_, "A"), -1);  // class 99 before it does not count
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  EXPECT_EQ(ddb_dirfindge(f_, "Aa"), 100);
  EXPECT_STREQ(ddb_dirfoundname(), "B");
  EXPECT_EQ(ddb_dirfindle(f_, "Aa"), 100);
  EXPECT_STREQ(ddb_dirfoundname(), "A");
  EXPECT_EQ(ddb_dirfindge(f_, "c"), -1);
  EXPECT_EQ(ddb_dirfind(f_, "c"), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  EXPECT_STREQ(ddb_error.elemname, "c");
  EXPECT_EQ(std::string(ddb_error.filename), p_);
  EXPECT_EQ(ddb_dirinsert(f_, "a", 7), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_EXISTS);
  EXPECT_EQ(ddb_dirfoundaddr(), 100);
  ddb_dirclass(f_, -5);
  EXPECT_EQ(ddb_dirnext(f_, nullptr), -5);
  EXPECT_EQ(ddb_dirnext(f_, "m"), -1);  // class 99 follows, not part of the scan
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
}

TEST_F(DdbDir, NameArguments) {
  EXPECT_EQ(ddb_dirinsert(f_, "", 1), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_EQ(ddb_dirinsert(f_, std::string(41, 'x').c_str(), 1), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_EQ(ddb_dirfind(f_, nullptr), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_EQ(ddb_dirinsert(f_, std::string(40, 'x').c_str(), 1), 0);
  EXPECT_EQ(ddb_dirnext(f_, nullptr), 1);
}

TEST_F(DdbDir, RemovalsMergeRedistributeAndCollapseTheRoot) {
  const int n = 400;
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  std::mt19937 rng(7);
  std::shuffle(order.begin(), order.end(), rng);
  for (int i : order) ASSERT_EQ(ddb_dirinsert(f_, name40(i).c_str(), i), 0);
  ASSERT_EQ(ddb_blkflush(f_), 0);
  EXPECT_EQ(Checker(readfile(p_), 140, false, false).run(), "");
  std::shuffle(order.begin(), order.end(), rng);
  for (int k = 0; k < n; ++k) {
    ASSERT_EQ(ddb_dirremove(f_, name40(order[k]).c_str()), 0) << k;
    EXPECT_EQ(ddb_dirfoundaddr(), order[k]);
    if (k % 50 == 49) {
      ASSERT_EQ(ddb_blkflush(f_), 0);
      auto problems = Checker(readfile(p_), 140, true, false).run();
      ASSERT_EQ(problems, "") << k;
      ddb_dirclass(f_, 100);
      for (int j = k + 1; j < n; ++j)
        ASSERT_EQ(ddb_dirfind(f_, name40(order[j]).c_str()), order[j]);
    }
  }
  auto [root, used] = closeandroot();
  EXPECT_EQ(root, -1);
  // Every node went back to the free list.
  auto problems = Checker(readfile(p_), 140, false, false).run();
  EXPECT_EQ(problems, "");
}

TEST_F(DdbDir, RemovingAnInnerEntryTakesItsPredecessor) {
  for (int i = 0; i < 10; ++i) ASSERT_EQ(ddb_dirinsert(f_, name40(i).c_str(), i), 0);
  ASSERT_EQ(ddb_blkflush(f_), 0);
  auto b = readfile(p_);
  int root = le32(b, 24);
  std::string sep(reinterpret_cast<const char *>(&b[static_cast<size_t>(root) * 512 + 6 + 14]));
  ASSERT_EQ(ddb_dirremove(f_, sep.c_str()), 0);
  ASSERT_EQ(ddb_blkflush(f_), 0);
  EXPECT_EQ(Checker(readfile(p_), 140, true, false).run(), "");
  ddb_dirclass(f_, 100);
  int found = 0;
  for (int i = 0; i < 10; ++i) found += ddb_dirfind(f_, name40(i).c_str()) == i;
  EXPECT_EQ(found, 9);
}

TEST_F(DdbDir, UpdateReplacesTheAddress) {
  ASSERT_EQ(ddb_dirinsert(f_, "x", 1), 0);
  ASSERT_EQ(ddb_dirupdate(f_, "x", 2), 0);
  EXPECT_EQ(ddb_dirfind(f_, "x"), 2);
  EXPECT_EQ(ddb_dirupdate(f_, "y", 2), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
}

// The nodes an insert rewrites (a split of a full leaf: the new block, the old node, a new
// root) stay in the cache until the consistent point. A write that fails there (journal
// records, their sync, the runs of blocks, the file's sync, the header) fails the close with
// error 3 and rolls the change back: the file is as it was when it was opened.
TEST_F(DdbDir, FailedInsertIsRolledBackAtClose) {
  for (int i = 0; i < 9; ++i) ASSERT_EQ(ddb_dirinsert(f_, name40(i).c_str(), i), 0);
  ASSERT_EQ(ddb_blkclose(f_), 0);
  auto good = readfile(p_);
  int failed = 0;
  for (int failing = 1; failing <= 20; ++failing) {
    writefile(p_, good);
    ddb_reset();
    f_ = ddb_blkopen(p_.c_str(), 1);
    ASSERT_EQ(ddb_blkalloc(f_), 2);  // the modified flag is on disk: no header write below
    ASSERT_EQ(ddb_blkfree(f_, 2), 0);
    ddb_dirclass(f_, 100);
    ASSERT_EQ(ddb_dirinsert(f_, name40(9).c_str(), 9), 0);
    ddb_setfaults(0, failing);
    int r = ddb_blkclose(f_);
    bool fired = ddbg.faults.injected > 0;
    ddb_setfaults(0, 0);
    if (!fired) {
      EXPECT_EQ(r, 0);
      EXPECT_NE(readfile(p_), good);
      break;
    }
    ++failed;
    EXPECT_EQ(r, -1) << failing;
    EXPECT_EQ(ddb_error.code, DDB_ERR_ACCESS);
    EXPECT_EQ(readfile(p_), good) << failing;
    EXPECT_FALSE(std::filesystem::exists(p_ + "-journal"));
  }
  EXPECT_GE(failed, 3);
}

TEST_F(DdbDir, DamagedNodesAreErrorsNotCrashes) {
  for (int i = 0; i < 30; ++i) ASSERT_EQ(ddb_dirinsert(f_, name40(i).c_str(), i), 0);
  ASSERT_EQ(ddb_blkclose(f_), 0);
  auto good = readfile(p_);
  int root = le32(good, 24);
  struct Case {
    const char *what;
    size_t off;
    unsigned char value;
  };
  Case cases[] = {
      {"node type", static_cast<size_t>(root) * 512 + 511, 253},
      {"used size", static_cast<size_t>(root) * 512 + 4, 0xFF},
      {"entry length", static_cast<size_t>(root) * 512 + 6 + 12, 3},
      {"child into header", static_cast<size_t>(root) * 512 + 6, 0},
      {"child to itself", static_cast<size_t>(root) * 512 + 6, static_cast<unsigned char>(root)},
  };
  for (const auto &c : cases) {
    auto bad = good;
    bad[c.off] = c.value;
    if (std::string(c.what) == "child to itself") std::memset(&bad[c.off + 1], 0, 3);
    writefile(p_, bad);
    ddb_reset();
    int f = ddb_blkopen(p_.c_str(), 0);
    ASSERT_GE(f, 0);
    ddb_dirclass(f, 100);
    int fails = 0;
    for (int i = 0; i < 30; ++i) fails += ddb_dirfind(f, name40(i).c_str()) < 0;
    EXPECT_GT(fails, 0) << c.what;
    EXPECT_TRUE(ddb_error.code == DDB_ERR_DAMAGED || ddb_error.code == DDB_ERR_NOMEM) << c.what;
  }
}

// A walk with ddb_dirnext steps from the entry it found last; every change between two steps
// (insert, update, remove, through this slot) shows in the following step exactly as a walk
// that searched again from the root would see it.
TEST_F(DdbDir, WalksSeeEveryChangeMadeBetweenSteps) {
  std::map<std::string, int> model;  // class 100
  auto name8 = [](int i) { return name40(i).substr(32); };
  for (int i = 0; i < 3000; i += 2) {
    ASSERT_EQ(ddb_dirinsert(f_, name8(i).c_str(), i), 0);
    model[name8(i)] = i;
  }
  ASSERT_EQ(ddb_dirclass(f_, 101), 0);  // the class after: a walk must stop before it
  ASSERT_EQ(ddb_dirinsert(f_, "0", 7), 0);
  ASSERT_EQ(ddb_dirclass(f_, 100), 0);
  std::vector<std::pair<std::string, int>> seen, expect;
  std::string at;
  int step = 0;
  for (int a = ddb_dirnext(f_, nullptr); a >= 0; a = ddb_dirnext(f_, at.c_str())) {
    at = ddb_dirfoundname();
    seen.push_back({at, a});
    expect.push_back(*model.find(at));
    auto next = model.upper_bound(at);
    ++step;
    if (step % 7 == 0) {  // a new key right after the current one
      std::string k = at + "x";
      ASSERT_EQ(ddb_dirinsert(f_, k.c_str(), 100000 + step), 0);
      model[k] = 100000 + step;
    } else if (step % 11 == 0 && next != model.end()) {  // the following key goes
      ASSERT_EQ(ddb_dirremove(f_, next->first.c_str()), 0);
      model.erase(next);
    } else if (step % 13 == 0 && next != model.end()) {  // the following key's address changes
      ASSERT_EQ(ddb_dirupdate(f_, next->first.c_str(), 200000 + step), 0);
      next->second = 200000 + step;
    }
    ASSERT_EQ(ddb_dirclass(f_, 100), 0);
  }
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  EXPECT_EQ(seen, expect);
  // Every key of the model was walked (the inserted ones right after their predecessor).
  EXPECT_EQ(seen.size(), model.size());
}

// ddbi_dirstep answers what ddb_dirnext of the entry found last answers, where the directory
// cursor can (a walk over a class crossing leaves and inner entries, its end before the next
// class: every step of it), and leaves everything else to ddb_dirnext: after a change, another
// class, or a lookup that left the cursor elsewhere (ddb_dirprev).
TEST_F(DdbDir, StepsFromTheEntryFoundLastAsNextDoes) {
  ASSERT_NO_FATAL_FAILURE(evenclass());
  std::vector<int> seen;
  int answered = 0, next = 0;
  for (int a = ddb_dirnext(f_, nullptr); a >= 0;) {
    EXPECT_EQ(ddb_dirfoundname(), name8(a));
    seen.push_back(a);
    if (ddbi_dirstep(f_, &next)) {
      ++answered;
      a = next;
    } else {
      std::string at = ddb_dirfoundname();
      a = ddb_dirnext(f_, at.c_str());
    }
  }
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  ASSERT_EQ(seen.size(), 1500u);
  for (int i = 0; i < 1500; ++i) EXPECT_EQ(seen[i], 2 * i);
  EXPECT_EQ(answered, 1500);  // into the next leaf and past the class's end too
  // Not answered: after a change of the file, in another class, after ddb_dirprev.
  ASSERT_EQ(ddb_dirfind(f_, name8(100).c_str()), 100);
  ASSERT_EQ(ddbi_dirstep(f_, &next), 1);
  EXPECT_EQ(next, 102);
  ASSERT_EQ(ddb_dirinsert(f_, name8(103).c_str(), 103), 0);
  EXPECT_EQ(ddbi_dirstep(f_, &next), 0);
  ASSERT_EQ(ddb_dirfind(f_, name8(102).c_str()), 102);
  ASSERT_EQ(ddb_dirclass(f_, 101), 0);
  EXPECT_EQ(ddbi_dirstep(f_, &next), 0);
  ASSERT_EQ(ddb_dirclass(f_, 100), 0);
  ASSERT_EQ(ddb_dirfind(f_, name8(102).c_str()), 102);
  ASSERT_EQ(ddb_dirprev(f_, name8(102).c_str()), 100);
  EXPECT_EQ(ddbi_dirstep(f_, &next), 0);
  EXPECT_EQ(ddb_dirnext(f_, name8(100).c_str()), 102);
}

// ddbi_dirrun gives the entries after the entry found last in the cursor's leaf up to a bound
// and moves the entry found last to the last it gave; with ddbi_dirstep into the next leaf, a
// walk from ddb_dirfindge gives every entry of the class up to the bound, in order, with a run
// per leaf. A change of the file leaves the run to ddb_dirnext (0, nothing given).
TEST_F(DdbDir, RunsGiveTheEntriesOfALeafUpToABound) {
  ASSERT_NO_FATAL_FAILURE(evenclass());
  auto give = [](void *ctx, const char *name, int addr) {
    EXPECT_EQ(name8(addr), name);
    static_cast<std::vector<int> *>(ctx)->push_back(addr);
  };
  struct Case {
    int from, hi;  // hi -1: no bound; odd: a name between two entries
  } cases[] = {{0, -1}, {0, 2998}, {100, 101}, {100, 102}, {100, 100}, {2400, -1}, {1000, 2001}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << ".." << c.hi);
    std::string hi = c.hi < 0 ? "" : name8(c.hi);
    const char *bound = c.hi < 0 ? nullptr : hi.c_str();
    std::vector<int> got, want;
    for (int i = c.from; i < 3000 && (c.hi < 0 || i <= c.hi); i += 2) want.push_back(i);
    int runs = 0;
    for (int a = ddb_dirfindge(f_, name8(c.from).c_str()); a >= 0 && (!bound || name8(a) <= hi);) {
      got.push_back(a);
      ++runs;  // 0: the entry found lies in an inner node, the step goes on from there
      if (ddbi_dirrun(f_, bound, give, &got) == 2) break;
      ASSERT_EQ(ddb_dirfoundname(), name8(got.back()));
      ASSERT_EQ(ddbi_dirstep(f_, &a), 1);
    }
    EXPECT_EQ(got, want);
    EXPECT_LE(runs, static_cast<int>(want.size()) / 4 + 1);
  }
  ASSERT_EQ(ddb_dirfind(f_, name8(100).c_str()), 100);
  ASSERT_EQ(ddb_dirinsert(f_, name8(101).c_str(), 101), 0);
  std::vector<int> got;
  EXPECT_EQ(ddbi_dirrun(f_, nullptr, give, &got), 0);
  EXPECT_TRUE(got.empty());
}

// A node that a block write changed is checked again when it is read next, although its
// earlier content had passed the checks.
TEST_F(DdbDir, ABlockWriteIntoACheckedNodeIsCheckedAgain) {
  for (int i = 0; i < 30; ++i) ASSERT_EQ(ddb_dirinsert(f_, name40(i).c_str(), i), 0);
  for (int i = 0; i < 30; ++i) ASSERT_EQ(ddb_dirfind(f_, name40(i).c_str()), i);
  ASSERT_EQ(ddb_dirfind(f_, name40(4).c_str()), 4);
  int leaf = ddbg.path[ddbg.depth - 1].block;  // the node holding it
  unsigned char b[512];
  ASSERT_EQ(ddb_blkread(f_, leaf, b), 0);
  b[6 + 12] = 3;  // the first entry's length
  ASSERT_EQ(ddb_blkwrite(leaf, f_, b), 0);
  EXPECT_EQ(ddb_dirnext(f_, name40(4).c_str()), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  EXPECT_EQ(ddb_dirfind(f_, name40(4).c_str()), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
}

}  // namespace
