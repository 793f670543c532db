// demo_mutate: damages a design database file in place along its block and token layout, for the
// damaged-input check (demo_damaged.sh). Usage: demo_mutate FILE SEED [KIND [CLASS]]
// With CLASS the damage lies in the blocks of the elements of that class (kinds bit, word, float
// and int).
// demo_mutate --hold FILE SECONDS: holds the file as a writing program of the suite holds it (an
// exclusive lock on an open file description) for SECONDS, then ends; prints "held" once it has
// the lock.
// demo_mutate --check FILE: the file layer's check as dumpel makes it (ddb_check, leaks and thin
// directory nodes allowed): exit 0 when it passes, else 1 with the problems.
//
// The seed chooses the kind (unless KIND is given) and the place; the same seed on the same file
// gives the same damage. Kinds:
//   bit    one bit of an element's data (a data or slot block) flipped;
//   word   four bytes of an element's data overwritten with random bytes;
//   float  a float token of an element set to a value far outside any drawing (+-3e9, 1e30,
//          NaN, infinity);
//   int    a 32-bit integer token set to a huge count or coordinate (INT_MAX, INT_MIN, 2^30);
//   dir    one bit of a directory node flipped;
//   any    one bit of the file flipped, the header included.
// Prints one line: the kind, the byte offset and what was written. Exit 0, or 1 when the file
// cannot be read or written or holds nothing of the kind (the file then stays as it was).
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_check.h"

namespace {

constexpr size_t kBlock = 512;
const char *const kKinds[] = {"bit", "word", "float", "int", "dir", "any"};
constexpr int kNumKinds = 6;

struct Rng {
  uint64_t s;
  uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  size_t below(size_t n) { return n ? size_t(next() % n) : 0; }
};

// The byte offsets of the blocks (after the header) whose type byte is one of types.
std::vector<size_t> blocks(const std::vector<unsigned char> &f, std::initializer_list<int> types) {
  std::vector<size_t> v;
  for (size_t b = kBlock; b + kBlock <= f.size(); b += kBlock)
    for (int t : types)
      if (f[b + kBlock - 1] == t) v.push_back(b);
  return v;
}

// The byte offsets of the blocks that hold the data of the elements of class cls in file: every
// data block of their streams and the slot block of each stream's last piece.
std::vector<size_t> classblocks(const char *file, const std::vector<unsigned char> &f, int cls) {
  std::vector<size_t> v;
  int h = ddb_blkopen(file, 0);
  if (h < 0) return v;
  std::vector<int> addrs;
  if (ddb_dirclass(h, cls) == 0)
    for (int a = ddb_dirnext(h, nullptr); a >= 0;) {
      addrs.push_back(a);
      std::string name = ddb_dirfoundname();
      a = ddb_dirnext(h, name.c_str());
    }
  ddb_blkclose(h);
  for (int a : addrs)
    for (int n = 0; a >= 0 && n < 100000; ++n) {
      size_t b = size_t(a / 32) * kBlock;
      if (b == 0 || b + kBlock > f.size()) break;
      v.push_back(b);
      if (a % 32 != 0 || f[b + kBlock - 1] != 253) break;
      a = int(uint32_t(f[b]) | uint32_t(f[b + 1]) << 8 | uint32_t(f[b + 2]) << 16 |
              uint32_t(f[b + 3]) << 24);
    }
  return v;
}

// Offsets of the bytes after every token marker m in the blocks (all data and slot blocks when
// the list is empty).
std::vector<size_t> tokens(const std::vector<unsigned char> &f, unsigned char m,
                           std::vector<size_t> only) {
  std::vector<size_t> v;
  for (size_t b : only.empty() ? blocks(f, {252, 253}) : only)
    for (size_t i = b; i + 5 < b + kBlock - 1; ++i)
      if (f[i] == m) v.push_back(i + 1);
  return v;
}

void put32(std::vector<unsigned char> &f, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) f[at + size_t(k)] = static_cast<unsigned char>(v >> (24 - 8 * k));
}

// Holds the lock of file for seconds. 0, or 1 when the file cannot be opened or locked.
int hold(const char *file, int seconds) {
  int fd = open(file, O_RDWR | O_CLOEXEC);
  if (fd < 0) return 1;
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_SETLKW, &fl) != 0) return 1;
  std::printf("held\n");
  std::fflush(stdout);
  sleep(unsigned(seconds));
  close(fd);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 4 && std::strcmp(argv[1], "--hold") == 0) return hold(argv[2], std::atoi(argv[3]));
  if (argc == 3 && std::strcmp(argv[1], "--check") == 0) {
    char report[4096];
    int problems = ddb_check(argv[2], DDB_CHECK_LEAKSOK | DDB_CHECK_NOFILL, report, sizeof report);
    if (problems != 0) std::printf("%d problems\n%s", problems, report);
    return problems == 0 ? 0 : 1;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: demo_mutate FILE SEED [bit|word|float|int|dir|any]\n");
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<unsigned char> f((std::istreambuf_iterator<char>(in)), {});
  if (!in.good() && !in.eof()) return 1;
  Rng rng{std::strtoull(argv[2], nullptr, 10) * 2654435761u + 88172645463325252ull};
  rng.next();
  int kind = int(rng.below(kNumKinds));
  if (argc > 3) {
    kind = -1;
    for (int k = 0; k < kNumKinds; ++k)
      if (std::strcmp(argv[3], kKinds[k]) == 0) kind = k;
    if (kind < 0) return 1;
  }
  std::vector<size_t> only;
  if (argc > 4) {
    only = classblocks(argv[1], f, std::atoi(argv[4]));
    if (only.empty()) return 1;
  }
  size_t at = 0;
  std::string what;
  if (kind == 0 || kind == 1 || kind == 4) {
    std::vector<size_t> b = kind == 4 ? blocks(f, {254}) : blocks(f, {252, 253});
    if (!only.empty() && kind != 4) b = only;
    if (b.empty()) return 1;
    at = b[rng.below(b.size())] + rng.below(kBlock - 5);
    if (kind == 1) {
      uint32_t v = uint32_t(rng.next());
      put32(f, at, v);
      what = "4 bytes " + std::to_string(v);
    } else {
      int bit = int(rng.below(8));
      f[at] ^= static_cast<unsigned char>(1u << bit);
      what = "bit " + std::to_string(bit);
    }
  } else if (kind == 2 || kind == 3) {
    std::vector<size_t> t = tokens(f, kind == 2 ? 0xE2 : 0xE0, only);
    if (t.empty()) return 1;
    at = t[rng.below(t.size())];
    if (kind == 2) {
      const float values[] = {3e9f, -3e9f, 1e30f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity()};
      float v = values[rng.below(5)];
      uint32_t u;
      std::memcpy(&u, &v, 4);
      put32(f, at, u);
      what = "float " + std::to_string(v);
    } else {
      const uint32_t values[] = {0x7FFFFFFFu, 0x80000000u, 0x40000000u};
      uint32_t v = values[rng.below(3)];
      put32(f, at, v);
      what = "int " + std::to_string(int32_t(v));
    }
  } else {
    if (f.empty()) return 1;
    at = rng.below(f.size());
    int bit = int(rng.below(8));
    f[at] ^= static_cast<unsigned char>(1u << bit);
    what = "bit " + std::to_string(bit);
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(f.data()), std::streamsize(f.size()));
  if (!out.good()) return 1;
  std::printf("%s at %zu: %s\n", kKinds[kind], at, what.c_str());
  return 0;
}
