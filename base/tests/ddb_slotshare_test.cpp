// Slots open on one file: a change through the writable slot drops the old block from the
// cache and the stream window of every other slot on that file, however the slots came to be
// open (before or after the writer, between opens and closes of slots on the same or another
// file that reuse slot numbers), and leaves slots on other files alone.

#include <string>
#include <vector>

#include "ddb_int.h"
#include "ddb_testutil.h"

using namespace ddbtest;

namespace {

const int kBlocks = 3 * DDB_PREFETCH;

std::vector<unsigned char> content(int block, int v) {
  std::vector<unsigned char> b(DDB_BLOCKSIZE, static_cast<unsigned char>(block * 5 + v * 17));
  b[DDB_BLOCKSIZE - 1] = 1;  // a user block
  return b;
}

class DdbSlotShare : public DdbTest {
 protected:
  // A file of kBlocks user blocks, block i holding content(i, v).
  static void makefile(const std::string &p, int v) {
    int f = ddb_blkcreate(p.c_str());
    ASSERT_GE(f, 0);
    for (int i = 1; i <= kBlocks; ++i) {
      ASSERT_EQ(ddb_blkalloc(f), i);
      ASSERT_EQ(ddb_blkwrite(i, f, content(i, v).data()), 0);
    }
    ASSERT_EQ(ddb_blkclose(f), 0);
  }
  // "" when every block of slot h reads as content(i, version[i]), through the cache and as a
  // stream through the slot's window; else the first difference.
  static std::string readsall(int h, const std::vector<int> &version) {
    for (int stream : {0, 1})
      for (int i = 1; i <= kBlocks; ++i) {
        unsigned char b[DDB_BLOCKSIZE];
        if (ddbi_blkread(h, i, b, stream) < 0) return "read failed at " + std::to_string(i);
        if (std::vector<unsigned char>(b, b + DDB_BLOCKSIZE) != content(i, version[i]))
          return "slot " + std::to_string(h) + " stream " + std::to_string(stream) + " block " +
                 std::to_string(i) + ": old content";
      }
    return "";
  }
};

// Scripts of opens and closes before the writes: r opens a reader on the file, w the writer,
// o a reader on another file, x closes the oldest reader on the file, y the oldest on the other.
TEST_F(DdbSlotShare, ChangesReachEveryReaderOnTheFile) {
  struct Case {
    const char *name, *script;
  } cases[] = {
      {"writer first", "wr"},
      {"reader first", "rw"},
      {"readers around the writer, the first closed", "rwrx"},
      {"another file's slot reused by a reader", "orwyr"},
      {"a reader's slot reused by another file", "wrxor"},
      {"several readers and other files", "oorwrryxr"},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = path("shared" + std::to_string(n) + ".ddb"),
                      q = path("other" + std::to_string(n) + ".ddb");
    ++n;
    makefile(p, 0);
    makefile(q, 9);
    std::vector<int> readers, others;
    int w = -1;
    for (const char *s = c.script; *s; ++s) {
      switch (*s) {
        case 'r': readers.push_back(ddb_blkopen(p.c_str(), 0)); break;
        case 'o': others.push_back(ddb_blkopen(q.c_str(), 0)); break;
        case 'w': w = ddb_blkopen(p.c_str(), 1); break;
        case 'x':
          ASSERT_EQ(ddb_blkclose(readers.front()), 0);
          readers.erase(readers.begin());
          break;
        case 'y':
          ASSERT_EQ(ddb_blkclose(others.front()), 0);
          others.erase(others.begin());
          break;
      }
    }
    ASSERT_GE(w, 0);
    for (int h : readers) ASSERT_GE(h, 0);
    for (int h : others) ASSERT_GE(h, 0);
    std::vector<int> version(kBlocks + 1, 0), otherversion(kBlocks + 1, 9);
    // Every reader holds every block in its cache and window before each round of writes.
    for (int h : readers) ASSERT_EQ(readsall(h, version), "");
    for (int v = 1; v <= 2; ++v) {
      SCOPED_TRACE(v);
      for (int i = v; i <= kBlocks; i += 2) {
        ASSERT_EQ(ddb_blkwrite(i, w, content(i, v).data()), 0);
        version[i] = v;
      }
      for (int h : readers) EXPECT_EQ(readsall(h, version), "");
      ASSERT_EQ(ddb_blkflush(w), 0);
      for (int h : readers) EXPECT_EQ(readsall(h, version), "");
      EXPECT_EQ(readsall(w, version), "");
      for (int h : others) EXPECT_EQ(readsall(h, otherversion), "");
    }
    for (int h : readers) EXPECT_EQ(ddb_blkclose(h), 0);
    for (int h : others) EXPECT_EQ(ddb_blkclose(h), 0);
    EXPECT_EQ(ddb_blkclose(w), 0);
  }
}

}  // namespace
