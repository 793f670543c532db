// Reading elements through the block cache: runs of reads in file order read the following
// blocks with one system call, and what they bring never hides a change (of the same slot, of a
// writable slot of this program on the same file, or of another program between two opens),
// nor lets a damaged or cut-off file read as whole.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "ddb_int.h"
#include "ddb_testutil.h"

using namespace ddbtest;

namespace {

const int kCls = 100;
const int kCount = 400;

std::string elemname(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "e%04d", i);
  return b;
}

// Content of element i in version v: 40 to 160 bytes, so every element is a slot chain.
std::string text(int i, int v) {
  std::string s(static_cast<size_t>(40 + (i * 37 + v * 11) % 121), 'a');
  for (size_t k = 0; k < s.size(); ++k) s[k] = static_cast<char>('a' + (i + v * 7 + k) % 26);
  return s;
}

class DdbRead : public DdbTest {
 protected:
  void SetUp() override {
    DdbTest::SetUp();
    p_ = path("read.ddb");
    DdbHandle h = ddb_open(p_.c_str(), 2);
    ASSERT_GE(h, 0);
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(putelement(h, kCls, elemname(i), text(i, 0)), 0);
    ASSERT_EQ(ddb_close(h), 0);
  }
  // Reads elements `order` through h and compares them with version[i] of each; "" or the first
  // difference.
  static std::string readall(DdbHandle h, const std::vector<int> &order,
                             const std::vector<int> &version) {
    for (int i : order) {
      std::string got;
      if (!getelement(h, kCls, elemname(i), &got))
        return elemname(i) + ": error " + std::to_string(ddb_error.code);
      if (got != text(i, version[i])) return elemname(i) + ": wrong content";
    }
    return "";
  }
  static std::vector<int> inorder() {
    std::vector<int> o(kCount);
    for (int i = 0; i < kCount; ++i) o[i] = i;
    return o;
  }
  static std::vector<int> shuffled() {
    std::vector<int> o = inorder();
    std::shuffle(o.begin(), o.end(), std::mt19937(7));
    return o;
  }
  std::string p_;
};

// Reading every element in the order written costs far fewer system calls than blocks, and
// reading them in order and at random gives the same content.
TEST_F(DdbRead, RunsInFileOrderReadAhead) {
  struct stat st;
  ASSERT_EQ(stat(p_.c_str(), &st), 0);
  long blocks = static_cast<long>(st.st_size / DDB_BLOCKSIZE);
  ASSERT_GT(blocks, 4 * DDB_READAHEAD);
  std::vector<int> v0(kCount, 0);
  DdbHandle h = ddb_open(p_.c_str(), 0);
  ASSERT_GE(h, 0);
  long reads = ddbg.jstats.reads, readblocks = ddbg.jstats.readblocks;
  EXPECT_EQ(readall(h, inorder(), v0), "");
  reads = ddbg.jstats.reads - reads;
  readblocks = ddbg.jstats.readblocks - readblocks;
  EXPECT_GE(readblocks, blocks - 1);  // every block but the header, once at least
  EXPECT_LT(reads * 4, blocks) << reads << " reads of " << readblocks << " blocks";
  EXPECT_EQ(readall(h, shuffled(), v0), "");
  EXPECT_EQ(ddb_close(h), 0);
}

// Long streams are read in place in the slot's read window, which grows to DDB_STREAMRUN
// blocks once a stream has passed DDB_PREFETCH pieces: two handles on the file reading two long
// elements piece by piece in turns each get their own element, with few system calls.
TEST_F(DdbRead, LongStreamsInTurnsThroughTheirOwnWindows) {
  const int len = 400 * DDB_DATABYTES;
  DdbHandle w = ddb_open(p_.c_str(), 1);
  ASSERT_GE(w, 0);
  std::string big[2];
  for (int k = 0; k < 2; ++k) {
    big[k] = text(k, 5);
    while (static_cast<int>(big[k].size()) < len)
      big[k] += text(static_cast<int>(big[k].size()) + k, 5);
    ASSERT_EQ(putelement(w, kCls, "big" + std::to_string(k), big[k]), 0);
  }
  ASSERT_EQ(ddb_close(w), 0);
  DdbHandle h[2] = {ddb_open(p_.c_str(), 0), ddb_open(p_.c_str(), 0)};
  long reads = ddbg.jstats.reads;
  std::string got[2];
  int n[2];
  for (int k = 0; k < 2; ++k) {
    ASSERT_GE(h[k], 0);
    ASSERT_EQ(ddb_elemopen(h[k], kCls, ("big" + std::to_string(k)).c_str()), 0);
    ASSERT_EQ(ddb_readint(h[k], &n[k]), 0);
    ASSERT_EQ(n[k], static_cast<int>(big[k].size()));
  }
  char buf[201];
  while (got[0].size() < big[0].size() || got[1].size() < big[1].size())
    for (int k = 0; k < 2; ++k) {
      if (got[k].size() >= big[k].size()) continue;
      ASSERT_EQ(ddb_readstr(h[k], buf, 200), 0);
      got[k] += buf;
    }
  reads = ddbg.jstats.reads - reads;
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(got[k], big[k]) << k;
    EXPECT_EQ(ddb_elemclose(h[k]), 0);
    EXPECT_EQ(ddb_close(h[k]), 0);
  }
  // Per element: its first piece and directory nodes, one window of DDB_PREFETCH blocks, then
  // windows of DDB_STREAMRUN blocks.
  int pieces = len / DDB_DATABYTES + 1;
  EXPECT_LE(reads, 2 * (8 + 1 + (pieces - DDB_PREFETCH) / DDB_STREAMRUN + 1));
}

// Blocks read ahead never stand for a change not yet in the file: a read-only slot opened
// before the change reads, in file order (cold cache, reads ahead) and again after further
// changes, the writable slot's changed blocks kept in the cache, and after its flush.
TEST_F(DdbRead, ReadAheadSkipsChangesNotYetWritten) {
  std::string p = path("blocks.ddb");
  const int n = 6 * DDB_READAHEAD;
  auto content = [](int block, int v) {
    std::vector<unsigned char> b(DDB_BLOCKSIZE, static_cast<unsigned char>(block * 3 + v));
    b[DDB_BLOCKSIZE - 1] = 1;  // a user block
    return b;
  };
  int f = ddb_blkcreate(p.c_str());
  ASSERT_GE(f, 0);
  for (int i = 1; i <= n; ++i) {
    ASSERT_EQ(ddb_blkalloc(f), i);
    ASSERT_EQ(ddb_blkwrite(i, f, content(i, 0).data()), 0);
  }
  ASSERT_EQ(ddb_blkclose(f), 0);
  int r = ddb_blkopen(p.c_str(), 0), w = ddb_blkopen(p.c_str(), 1);
  ASSERT_GE(r, 0);
  ASSERT_GE(w, 0);
  std::vector<int> version(n + 1, 0);
  struct Step {
    int every, v;  // blocks i % every == 0 written as version v
    bool flush;
  };
  for (Step s : {Step{3, 1, false}, Step{4, 2, true}, Step{5, 3, false}}) {
    SCOPED_TRACE(s.v);
    for (int i = s.every; i <= n; i += s.every) {
      ASSERT_EQ(ddb_blkwrite(i, w, content(i, s.v).data()), 0);
      version[i] = s.v;
    }
    if (s.flush) {
      ASSERT_EQ(ddb_blkflush(w), 0);
    }
    for (int h : {r, w})
      for (int i = 1; i <= n; ++i) {
        unsigned char b[DDB_BLOCKSIZE];
        ASSERT_EQ(ddb_blkread(h, i, b), 0);
        ASSERT_EQ(std::vector<unsigned char>(b, b + DDB_BLOCKSIZE), content(i, version[i]))
            << "slot " << h << " block " << i;
      }
  }
  EXPECT_EQ(ddb_blkclose(r), 0);
  EXPECT_EQ(ddb_blkclose(w), 0);
}

// Reads after changes in the same open: the writable handle and a read-only handle of the same
// program read the changed elements (kept in the cache, not yet written; new blocks and
// directory nodes among them) before and after each consistent point, in order and at random.
TEST_F(DdbRead, ReadsAfterChangesOfTheSameProgram) {
  std::vector<int> version(kCount, 0);
  DdbHandle r = ddb_open(p_.c_str(), 0);
  DdbHandle w = ddb_open(p_.c_str(), 1);
  ASSERT_GE(w, 0);
  ASSERT_GE(r, 0);
  ASSERT_EQ(readall(r, inorder(), version), "");  // r's cache holds the old blocks
  for (int v = 1; v <= 3; ++v) {
    SCOPED_TRACE(v);
    // Longer contents and new names: new slot blocks, leaf splits.
    for (int i = 0; i < kCount; i += v + 2) {
      ASSERT_EQ(putelement(w, kCls, elemname(i), text(i, v) + text(i, v)), 0);
      version[i] = v;
    }
    std::vector<int> order = inorder();
    for (int h : {r, w})
      for (int pass = 0; pass < 2; ++pass) {
        for (int i : order) {
          std::string got;
          ASSERT_TRUE(getelement(h, kCls, elemname(i), &got)) << h << " " << elemname(i);
          EXPECT_EQ(got, version[i] ? text(i, version[i]) + text(i, version[i]) : text(i, 0));
        }
        order = shuffled();
      }
    ASSERT_EQ(ddb_blkflush(w), 0);
    std::string got;
    ASSERT_TRUE(getelement(r, kCls, elemname(0), &got));
    EXPECT_EQ(got, text(0, v) + text(0, v));
  }
  EXPECT_EQ(ddb_close(w), 0);
  std::string got;
  EXPECT_TRUE(getelement(r, kCls, elemname(kCount - 1), &got));
  EXPECT_EQ(ddb_close(r), 0);
  EXPECT_EQ(checkfile(p_), "");
}

// Another program changes the file between two opens while this program keeps a second file
// open (so the cache lives on and the file gets the same slot again): the second open reads the
// new content, not blocks cached or read ahead during the first.
TEST_F(DdbRead, ChangesOfAnotherProgramBetweenOpens) {
  std::string other = path("other.ddb");
  DdbHandle keep = ddb_open(other.c_str(), 2);
  ASSERT_GE(keep, 0);
  std::vector<int> version(kCount, 0);
  DdbHandle h = ddb_open(p_.c_str(), 0);
  ASSERT_EQ(readall(h, inorder(), version), "");
  ASSERT_EQ(ddb_close(h), 0);
  pid_t pid = fork();
  if (pid == 0) {
    forgetparent();
    DdbHandle c = ddb_open(p_.c_str(), 1);
    bool ok = c >= 0;
    for (int i = 0; ok && i < kCount; i += 2)
      ok = putelement(c, kCls, elemname(i), text(i, 4)) == 0;
    _exit(ok && ddb_close(c) == 0 ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int i = 0; i < kCount; i += 2) version[i] = 4;
  DdbHandle again = ddb_open(p_.c_str(), 0);
  EXPECT_EQ(again, h);
  EXPECT_EQ(readall(again, inorder(), version), "");
  EXPECT_EQ(ddb_close(again), 0);
  EXPECT_EQ(ddb_close(keep), 0);
}

// Damage met in a run read ahead is still refused, and the other elements read as before: a
// slot block in the middle with a wrong type byte (error 6 for the elements in it) and a file
// cut off before the last element's block (error 3 for what lies past the end; the reads ahead
// that cross the end are no error).
TEST_F(DdbRead, DamageInsideARunIsRefused) {
  struct Case {
    const char *what;
    int victim;  // element whose first block is damaged or cut off
    int code;    // error of the elements that fail
  } cases[] = {{"slot block type", kCount / 2, DDB_ERR_DAMAGED},
               {"file cut off", kCount - 1, DDB_ERR_ACCESS}};
  const std::vector<unsigned char> whole = readfile(p_);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    DdbHandle h = ddb_open(p_.c_str(), 0);
    ASSERT_GE(h, 0);
    ASSERT_EQ(ddb_dirclass(h, kCls), 0);
    int block = ddb_dirfind(h, elemname(c.victim).c_str()) >> 5;
    ASSERT_GT(block, 0);
    ASSERT_EQ(ddb_close(h), 0);
    std::vector<unsigned char> b = whole;
    if (c.code == DDB_ERR_DAMAGED)
      b[static_cast<size_t>(block) * DDB_BLOCKSIZE + DDB_BLOCKSIZE - 1] = DDB_BLK_DATA;
    else
      b.resize(static_cast<size_t>(block) * DDB_BLOCKSIZE);
    writefile(p_, b);
    h = ddb_open(p_.c_str(), 0);
    ASSERT_GE(h, 0);
    int good = 0;
    for (int i = 0; i < kCount; ++i) {
      std::string got;
      if (getelement(h, kCls, elemname(i), &got)) {
        EXPECT_EQ(got, text(i, 0)) << elemname(i);
        ++good;
      } else {
        EXPECT_EQ(ddb_error.code, c.code) << elemname(i);
        EXPECT_TRUE(c.code == DDB_ERR_ACCESS || std::abs(i - c.victim) <= 12) << elemname(i);
      }
    }
    std::string got;
    EXPECT_FALSE(getelement(h, kCls, elemname(c.victim), &got));
    EXPECT_GT(good, kCount / 2);
    EXPECT_EQ(ddb_close(h), 0);
  }
  writefile(p_, whole);
}

}  // namespace
