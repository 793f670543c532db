// Recovery of the elements of a damaged design database file (contract in ddb_check.h).
//
// Nothing of the damaged file is trusted: the block count is the number of whole 512-byte
// blocks the file holds; directory entries come from the tree walked from the header's root and
// then from every other directory node in the file (a node that a cut-off change left
// unreachable still names its elements); each entry's data stream is followed with every check
// of the reader, its element header must carry the entry's class and name, and only a stream
// that reads to its full length is copied. The copy goes into a new file through the block
// layer, byte for byte, under the same key.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ddb_check.h"
#include "ddb_int.h"

namespace {

struct Entry {
  int cls;
  std::string name;
  int addr;
};

class Scanner {
 public:
  Scanner(const unsigned char *b, size_t n) : b_(b) {
    nblocks_ = static_cast<int>(std::min<size_t>(n / DDB_BLOCKSIZE, 1u << 26));
  }

  // The directory entries: the tree first, then the other directory nodes, each key once.
  std::vector<Entry> entries() {
    std::vector<Entry> out;
    std::set<int> visited;
    walk(ddbi_get32(&b_[DDB_HDR_ROOT]), 0, visited, out);
    for (int blk = 1; blk < nblocks_; ++blk)
      if (!visited.count(blk) && type(blk) == DDB_BLK_DIR) node(blk, out);
    return out;
  }

  // The payload of the stream at addr when it reads whole; with most >= 0 only its first most
  // bytes (or all when it is shorter).
  bool stream(int addr, std::vector<unsigned char> *payload, int64_t most = -1) {
    std::vector<unsigned char> raw;
    int64_t want = -1;
    bool first = true;
    for (int pieces = 0; addr != -1; ++pieces) {
      int block = addr >> 5, slot = addr & 31;
      if (pieces > nblocks_ || block <= 0 || block >= nblocks_) return false;
      const unsigned char *p = &b_[static_cast<size_t>(block) * DDB_BLOCKSIZE];
      if (type(block) == DDB_BLK_DATA) {
        if (slot != 0 || p[4] != (first ? 1 : 0)) return false;
        raw.insert(raw.end(), p + 5, p + 5 + DDB_DATABYTES);
        addr = ddbi_get32(p);
      } else if (type(block) == DDB_BLK_SLOTS) {
        if (!slotchain(p, slot, &raw)) return false;
        addr = -1;
      } else {
        return false;
      }
      if (first) {
        if (raw.size() < 4) return false;
        want = ddbi_get32(raw.data());
        if (want < 0) return false;
      }
      first = false;
      if (most >= 0 && want > most) want = most;
      if (static_cast<int64_t>(raw.size()) >= want + 4) break;
    }
    if (want < 0 || static_cast<int64_t>(raw.size()) < want + 4) return false;
    payload->assign(raw.begin() + 4, raw.begin() + 4 + want);
    return true;
  }

 private:
  unsigned char type(int block) const {
    return b_[static_cast<size_t>(block) * DDB_BLOCKSIZE + DDB_BLOCKSIZE - 1];
  }
  static bool inuse(const unsigned char *p, int slot) {
    return slot == 31 ? (p[495] & 0x40) : (p[16 * slot + 15] & 0x80);
  }
  static bool slotchain(const unsigned char *p, int slot, std::vector<unsigned char> *raw) {
    for (int s = slot;;) {
      if (s > 31 || !inuse(p, s)) return false;
      raw->insert(raw->end(), p + 16 * s, p + 16 * s + DDB_SLOTBYTES);
      if (s == 31) return true;
      int next = p[16 * s + 15] & 63;
      if (next == DDB_SLOTEND) return true;
      if (next <= s) return false;
      s = next;
    }
  }
  // Entries of one node (no descent); false when the node is unusable.
  bool node(int blk, std::vector<Entry> &out, std::vector<int> *children = nullptr) {
    const unsigned char *p = &b_[static_cast<size_t>(blk) * DDB_BLOCKSIZE];
    int used = p[4] | p[5] << 8;
    if (used > 504) return false;
    for (int o = 0; o + 16 <= used;) {
      const unsigned char *e = p + 6 + o;
      int len = e[12] | e[13] << 8;
      if (len < 16 || o + len > used) return false;
      size_t n = strnlen(reinterpret_cast<const char *>(e + 14), static_cast<size_t>(len - 14));
      if (n == 0 || n > DDB_NAMELEN || n == static_cast<size_t>(len - 14)) return false;
      std::string name(reinterpret_cast<const char *>(e + 14), n);
      int cls = ddbi_get32(e + 8);
      if (keys_.insert({cls, name}).second) out.push_back({cls, name, ddbi_get32(e + 4)});
      if (children) children->push_back(ddbi_get32(e));
      o += len;
    }
    if (children) children->push_back(ddbi_get32(p));
    return true;
  }
  void walk(int blk, int depth, std::set<int> &visited, std::vector<Entry> &out) {
    if (blk <= 0 || blk >= nblocks_ || depth > 20 || type(blk) != DDB_BLK_DIR) return;
    if (!visited.insert(blk).second) return;
    std::vector<int> children;
    if (!node(blk, out, &children)) return;
    for (int c : children)
      if (c != -1) walk(c, depth + 1, visited, out);
  }

  const unsigned char *b_;
  int nblocks_ = 0;
  std::set<std::pair<int, std::string>> keys_;
};

// Whether the element header at the start of payload names (cls, name).
bool headermatches(const std::vector<unsigned char> &payload, int cls, const std::string &name) {
  size_t pos = 0;
  auto rdint = [&](bool newfmt, int32_t *v) {
    if (pos >= payload.size()) return false;
    DdbIntForm f;
    if (ddbi_intform(payload[pos], newfmt, &f) < 0) return false;
    if (pos + 1 + static_cast<size_t>(f.extra) > payload.size()) return false;
    uint32_t u = f.high;
    for (int i = 1; i <= f.extra; ++i) u = u << 8 | payload[pos + static_cast<size_t>(i)];
    pos += 1 + static_cast<size_t>(f.extra);
    *v = ddbi_intvalue(u, f.bits);
    return true;
  };
  int32_t first, c;
  if (!rdint(true, &first)) return false;
  bool newfmt = first == -1;
  if (newfmt) {
    int32_t version;
    if (!rdint(true, &version) || !rdint(true, &c)) return false;
    if (pos >= payload.size() || payload[pos] != DDB_TOK_STRING) return false;
    ++pos;
  } else {
    c = first;
  }
  size_t end = pos;
  while (end < payload.size() && payload[end] != 0) ++end;
  if (end >= payload.size()) return false;
  return c == cls && name.compare(0, std::string::npos,
                                  reinterpret_cast<const char *>(&payload[pos]), end - pos) == 0;
}

}  // namespace

int ddbi_headerok(const unsigned char *bytes, size_t n, int addr, int cls, const char *name) {
  // The header: the format mark, version and class (at most 5 bytes each), the name token and
  // the name with its terminator; an old element: the class and the name.
  constexpr int64_t kHeaderBytes = 3 * 5 + 1 + DDB_NAMELEN + 1;
  Scanner scan(bytes, n);
  std::vector<unsigned char> head;
  return scan.stream(addr, &head, kHeaderBytes) && headermatches(head, cls, name);
}

int ddbi_readwhole(const char *path, std::vector<unsigned char> *out) {
  out->clear();
  int fd;
  do fd = open(path, O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return ddb_seterror(errno == EACCES ? DDB_ERR_NOREAD : DDB_ERR_NOFILE, nullptr, path);
  unsigned char buf[65536];
  for (;;) {
    ssize_t r = read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      close(fd);
      return ddb_seterror(DDB_ERR_ACCESS, nullptr, path);
    }
    if (r == 0) break;
    try {
      out->insert(out->end(), buf, buf + r);
    } catch (const std::bad_alloc &) {
      close(fd);
      return ddb_seterror(DDB_ERR_NOMEM);
    }
  }
  close(fd);
  return 0;
}

int ddb_recover(const char *src, const char *dst, int *saved, int *lost) {
  ddbi_start();
  if (saved) *saved = 0;
  if (lost) *lost = 0;
  if (!src || !dst) return ddb_seterror(DDB_ERR_ARG);
  std::string path = ddbi_expand(src);
  // A change that a crash cut off is rolled back first (under the lock, by the open).
  DdbError before = ddb_error;
  int slot = ddb_blkopen(src, 0);
  if (slot >= 0) ddb_blkclose(slot);
  if (slot < 0 && ddb_error.code == DDB_ERR_LOCKED) return -1;
  ddb_error = before;
  std::vector<unsigned char> bytes;
  if (ddbi_readwhole(path.c_str(), &bytes) < 0) return -1;
  if (bytes.empty()) return ddb_seterror(DDB_ERR_NOFILE, nullptr, path.c_str());
  if (bytes.size() < DDB_BLOCKSIZE || std::memcmp(bytes.data(), "DTYPE001\x03\x01", 11) != 0)
    return ddb_seterror(DDB_ERR_NOTDDB, nullptr, path.c_str());
  Scanner scan(bytes.data(), bytes.size());
  std::vector<Entry> entries = scan.entries();
  int out = ddb_blkcreate(dst);
  if (out < 0) return -1;
  int nsaved = 0, nlost = 0;
  std::vector<unsigned char> payload;
  for (const Entry &e : entries) {
    if (!scan.stream(e.addr, &payload) || !headermatches(payload, e.cls, e.name)) {
      ++nlost;
      continue;
    }
    int addr = -1;
    if (ddb_datacreate(out) < 0 || ddb_dataputbuf(out, payload.data(), payload.size()) < 0 ||
        (addr = ddb_dataclose(out)) < 0 || ddb_dirclass(out, e.cls) < 0 ||
        ddb_dirinsert(out, e.name.c_str(), addr) < 0) {
      DdbError err = ddb_error;
      std::string outpath = ddbi_expand(dst);
      ddb_blkclose(out);
      unlink(outpath.c_str());
      ddb_error = err;
      return -1;
    }
    ++nsaved;
  }
  if (ddb_blkclose(out) < 0) return -1;
  if (saved) *saved = nsaved;
  if (lost) *lost = nlost;
  return 0;
}
