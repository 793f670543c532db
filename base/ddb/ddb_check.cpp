// Integrity check of whole design database files (contract in ddb_check.h). Works on the raw
// bytes only, independent of the block layer's own code paths, so that it can judge what the
// layer wrote.

#include "ddb_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ddb_int.h"

namespace {

// Owners of a block.
enum Owner : unsigned char { OWN_NONE, OWN_FREE, OWN_DIR, OWN_DATA, OWN_SLOTS };

const char *ownername(Owner o) {
  switch (o) {
    case OWN_FREE: return "free";
    case OWN_DIR: return "dir";
    case OWN_DATA: return "data";
    case OWN_SLOTS: return "slots";
    default: return "nothing";
  }
}

// Marks an owner for every block it reaches from the header (free list, directory tree, element
// streams, slot lists) and then looks for blocks and slots that nobody claimed. One instance
// judges one image: owner_, slotowner_, listed_ and last_ build up over the run and are not reset.
// A walk that meets a bad link stops there, so whatever lay behind it may be reported as leaked
// too; the count is therefore no measure of separate defects.
class Checker {
 public:
  Checker(const unsigned char *b, size_t n, int minfill, int flags)
      : b_(b), n_(n), minfill_(minfill), flags_(flags) {}

  int run() {
    if (n_ < DDB_BLOCKSIZE) return problem("short file"), count();
    count_ = ddbi_get32(b_ + DDB_HDR_COUNT);
    // The multiplication is done in size_t so that a huge count cannot wrap around. Bytes beyond
    // the counted blocks are accepted; fewer are not, because the walkers rely on every block
    // below count_ being readable.
    if (count_ < 1 || static_cast<size_t>(count_) * DDB_BLOCKSIZE > n_)
      return problem("bad block count"), count();
    if (ddbi_get16(b_ + DDB_HDR_DIRUPDATE) != 0) problem("unfinished directory update");
    // Must come before the walks, since claim() indexes this table. The slot checks and the leak
    // search come after them because they read what the walks recorded.
    owner_.assign(static_cast<size_t>(count_), OWN_NONE);
    walkfree(ddbi_get32(b_ + DDB_HDR_FREE));
    walkdir(ddbi_get32(b_ + DDB_HDR_ROOT));
    if (!(flags_ & DDB_CHECK_NOLISTS)) {
      walklists();
      checkslotblocks();
    }
    // Block 0 holds the header and is skipped. With DDB_CHECK_NODATA no stream is walked, so every
    // data block would look leaked.
    if (!(flags_ & (DDB_CHECK_LEAKSOK | DDB_CHECK_NODATA)))
      for (int i = 1; i < count_; ++i)
        if (owner_[i] == OWN_NONE) problem("leaked block " + std::to_string(i));
    return count();
  }
  const std::string &report() const { return report_; }

 private:
  int count() const { return nproblems_; }
  unsigned char type(int block) const { return b_[off(block) + DDB_BLOCKSIZE - 1]; }
  static size_t off(int block) { return static_cast<size_t>(block) * DDB_BLOCKSIZE; }
  int32_t get32(size_t o) const { return ddbi_get32(b_ + o); }
  int get16u(size_t o) const { return b_[o] | b_[o + 1] << 8; }
  void problem(const std::string &p) {
    ++nproblems_;
    // The text stops growing at about 64 KB, while nproblems_ goes on counting.
    if (report_.size() < 64 * 1024) report_ += p + "\n";
  }
  // Gives a block to one owner. A second claim is an error except for slots on slots, because one
  // slot block carries pieces of several streams and may also stand on a slot list. False tells
  // the caller not to follow the block's contents.
  bool claim(int block, Owner who, const char *what) {
    if (block <= 0 || block >= count_) {
      problem(std::string(what) + ": bad block " + std::to_string(block));
      return false;
    }
    Owner &o = owner_[block];
    if (o != OWN_NONE && !(o == OWN_SLOTS && who == OWN_SLOTS)) {
      problem(std::string(what) + ": block " + std::to_string(block) + " already used by " +
              ownername(o));
      return false;
    }
    o = who;
    return true;
  }
  // The first four bytes of a free block hold the next block number, -1 at the end. A loop in the
  // list ends at the second claim of the same block.
  void walkfree(int head) {
    for (int n = 0; head != -1; ++n) {
      if (n > count_ || !claim(head, OWN_FREE, "free list")) return problem("free list broken");
      if (type(head) != DDB_BLK_FREE) problem("free block of wrong type");
      head = get32(off(head));
    }
  }
  bool inuse(int block, int slot) const {
    size_t o = off(block);
    // Slots are 16 bytes with the use bit 0x80 in their last byte. Slot 31 is the exception: the
    // block's type byte sits at its end, so its use bit is 0x40 in byte 495, the last byte of slot
    // 30.
    return slot == 31 ? (b_[o + 495] & 0x40) : (b_[o + 16 * slot + 15] & 0x80);
  }
  // Follows one element's bytes: any number of whole data blocks, then either -1 or one chain of
  // slots, which ends the stream. An address packs block and slot, e.g. 163 is block 5 (163 >> 5),
  // slot 3 (163 & 31).
  void walkstream(int addr, const std::string &who) {
    bool first = true;
    for (int n = 0; addr != -1; ++n) {
      int block = addr >> 5, slot = addr & 31;
      // A failed claim does not stop this walk, so the step count is what ends a ring of data
      // blocks.
      if (n > count_ || block <= 0 || block >= count_) return problem(who + ": bad piece");
      if (type(block) == DDB_BLK_DATA) {
        // Data blocks are addressed with slot 0, and byte 4 is 1 in the first block of a stream
        // and 0 in the following ones.
        if (slot != 0 || b_[off(block) + 4] != (first ? 1 : 0)) problem(who + ": bad data block");
        claim(block, OWN_DATA, "data");
        addr = get32(off(block));
      } else if (type(block) == DDB_BLK_SLOTS) {
        claim(block, OWN_SLOTS, "slots");
        for (int s = slot;;) {
          if (s > 31 || !inuse(block, s)) return problem(who + ": bad slot chain");
          if (!slotowner_.insert({block, s}).second) problem(who + ": slot used twice");
          // Slot 31 has no link byte of its own, so a chain that reaches it ends there.
          if (s == 31) break;
          // The mask removes both use bits, 0x80 and slot 30's 0x40 that belongs to slot 31. Links
          // must ascend, which also guarantees that the loop ends.
          int next = b_[off(block) + 16 * s + 15] & 63;
          if (next == DDB_SLOTEND) break;
          if (next <= s) return problem(who + ": slot chain not ascending");
          s = next;
        }
        return;
      } else {
        return problem(who + ": piece of wrong type");
      }
      first = false;
    }
  }
  // Visits the tree in key order: for each entry first its child, then the entry itself, and the
  // right child last. A node holds the right child at 0, the used size at 4 and entries from 6; an
  // entry holds child, stream address, class, length and name at 0, 4, 8, 12 and 14.
  void walknode(int block, int depth, int *leafdepth, bool root) {
    if (depth > 20 || !claim(block, OWN_DIR, "dir")) return;
    if (type(block) != DDB_BLK_DIR) return problem("dir node of wrong type");
    size_t o = off(block);
    int used = get16u(o + 4);
    if (used < 1 || used > 504) problem("dir node used size " + std::to_string(used));
    if (!root && used < minfill_ && !(flags_ & DDB_CHECK_NOFILL))
      problem("dir node under fill limit: " + std::to_string(used));
    int right = get32(o);
    for (int p = 0; p < used && p < 504;) {
      size_t e = o + 6 + static_cast<size_t>(p);
      int len = get16u(e + 12);
      // A length of at least 16 keeps p moving and len - 14 positive for the name. With used 40
      // and entries of 16 and 24 bytes, p goes 0, 16, 40 and the loop ends. After a bad length the
      // next entry cannot be found, so the node is given up.
      if (len < 16 || p + len > used || p + len > 504) return problem("bad dir entry");
      int child = get32(e);
      // In a leaf all links are -1, in an inner node none is; the right link decides which kind
      // this node is.
      if ((child == -1) != (right == -1)) problem("leaf and inner entries mixed");
      if (child != -1) walknode(child, depth + 1, leafdepth, false);
      const char *nm = reinterpret_cast<const char *>(b_ + e + 14);
      std::string name(nm, strnlen(nm, static_cast<size_t>(len - 14)));
      auto key = std::make_pair(get32(e + 8), name);
      // Compares class first, then name, against the previous entry of the whole tree, not just of
      // this node. The strict comparison also reports duplicate keys.
      if (havelast_ && !(last_ < key)) problem("dir keys out of order: " + name);
      last_ = key;
      havelast_ = true;
      if (!(flags_ & DDB_CHECK_NODATA)) {
        // The header is looked at only if the stream walk added no problem, since ddbi_headerok
        // has to find it through the same address.
        int before = nproblems_;
        walkstream(get32(e + 4), name);
        // Elements of the class table have a header; the SQL engine's streams (classes from
        // 4096) and comments (from 8192) are no elements of their own.
        if ((flags_ & DDB_CHECK_HEADERS) && nproblems_ == before && key.first >= 0 &&
            key.first < DDB_CLASS_SQLCATALOG &&
            !ddbi_headerok(b_, n_, get32(e + 4), key.first, name.c_str()))
          problem(name + ": element header differs from its key");
      }
      p += len;
    }
    if (right == -1) {
      // The first leaf reached sets the depth that all others must match; -1 means none seen yet.
      if (*leafdepth < 0)
        *leafdepth = depth;
      else if (*leafdepth != depth)
        problem("leaves at different depths");
    } else {
      walknode(right, depth + 1, leafdepth, false);
    }
  }
  void walkdir(int root) {
    if (root == -1) return;
    int leafdepth = -1;
    walknode(root, 0, &leafdepth, true);
  }
  // List k holds the blocks with exactly k + 1 free slots, addressed by their lowest free slot,
  // whose bytes store the next and previous links. A block 9 with slots 4 and 20 free belongs on
  // list 1 as address 9 * 32 + 4 = 292.
  void walklists() {
    for (int k = 0; k < DDB_SLOTLISTS; ++k) {
      int prev = -1;
      for (int a = get32(DDB_HDR_SLOTLISTS + 4 * static_cast<size_t>(k)), n = 0; a != -1; ++n) {
        int block = a >> 5, slot = a & 31;
        if (n > count_ || block <= 0 || block >= count_ || type(block) != DDB_BLK_SLOTS)
          return problem("slot list broken");
        claim(block, OWN_SLOTS, "slot list");
        // Catches a ring as well as a block standing on two lists.
        if (!listed_.insert(block).second) return problem("slot block listed twice");
        int nfree = 0, low = -1;
        for (int s = 0; s < 32; ++s)
          if (!inuse(block, s)) {
            if (low < 0) low = s;
            ++nfree;
          }
        if (nfree != k + 1 || low != slot) problem("slot block on the wrong list");
        size_t d = off(block) + 16 * static_cast<size_t>(slot);
        if (get32(d + 4) != prev) problem("slot list previous link broken");
        prev = a;
        a = get32(d);
      }
    }
  }
  // Compares the use bits with the slots that streams reached. The opposite case, a stream using a
  // slot marked free, is already reported by walkstream. Needs the results of both walkdir and
  // walklists.
  void checkslotblocks() {
    for (int blk = 1; blk < count_; ++blk) {
      if (owner_[blk] != OWN_SLOTS) continue;
      int nfree = 0;
      for (int s = 0; s < 32; ++s) {
        if (inuse(blk, s)) {
          if (!slotowner_.count({blk, s}) && !(flags_ & (DDB_CHECK_LEAKSOK | DDB_CHECK_NODATA)))
            problem("slot in use by nothing");
        } else {
          ++nfree;
        }
      }
      if (nfree == 32) problem("empty slot block not released");
      if (nfree > 0 && !listed_.count(blk)) problem("slot block with free slots on no list");
    }
  }

  const unsigned char *b_;
  size_t n_;
  int minfill_;
  int flags_;
  int count_ = 0;
  int nproblems_ = 0;
  std::vector<Owner> owner_;
  std::set<std::pair<int, int>> slotowner_;
  std::set<int> listed_;
  std::pair<int, std::string> last_;
  bool havelast_ = false;
  std::string report_;
};

}  // namespace

// Returns the full number of problems even if the report is cut to size - 1 characters or not
// wanted at all.
int ddb_checkimage(const unsigned char *bytes, size_t n, int minfill, int flags, char *report,
                   size_t size) {
  Checker c(bytes, n, minfill, flags);
  int problems = c.run();
  if (report && size > 0) {
    size_t k = std::min(size - 1, c.report().size());
    std::memcpy(report, c.report().data(), k);
    report[k] = 0;
  }
  return problems;
}

int ddb_check(const char *name, int flags, char *report, size_t size) {
  if (report && size > 0) report[0] = 0;
  if (!name) return ddb_seterror(DDB_ERR_ARG);
  std::string path = ddbi_expand(name);
  std::vector<unsigned char> bytes;
  int rc = ddbi_readwhole(path.c_str(), &bytes);
  if (rc < 0) return -1;
  // A file of zero bytes counts as sound; one with some bytes but less than a block is reported as
  // short.
  if (bytes.empty()) return 0;
  return ddb_checkimage(bytes.data(), bytes.size(), DDB_CHECK_MINFILL, flags, report, size);
}

// Returns 0 if writing may go ahead, also for a file that does not exist yet, and -1 with
// ddb_error set otherwise. On damage it leaves the name in ddbg.refused, which ddb_recovertext
// compares with the error's file name.
int ddb_checkwrite(const char *name) {
  DdbHandle h = ddb_open(name, 0);
  if (h < 0) {
    if (ddb_error.code == DDB_ERR_NOFILE) return 0;
    if (ddb_error.code == DDB_ERR_DAMAGED) ddbg.refused = ddb_error.filename;
    return -1;
  }
  std::string path = ddb_filename(h);
  // A change of this process under way on the file: its blocks are not all on disk, so the raw
  // bytes say nothing; that change was checked when it began. A file known to be whole as it is
  // needs no second reading.
  const DdbFile &f = ddbg.files[h];
  if ((f.lock >= 0 && ddbg.locks[f.lock].writers > 0) || ddbi_isknowngood(f.fd)) {
    ddb_close(h);
    return 0;
  }
  int problems = ddb_check(path.c_str(), DDB_CHECK_WRITE, nullptr, 0);
  // Kept across ddb_close so that the caller gets the error of the check, not one from closing.
  // ddbi_knowngood has to run before the close because it reads the slot of h.
  DdbError err = ddb_error;
  if (problems == 0) ddbi_knowngood(h, 1);
  ddb_close(h);
  if (problems < 0) {
    ddb_error = err;
    return -1;
  }
  if (problems == 0) return 0;
  ddbg.refused = path;
  return ddb_seterror(DDB_ERR_DAMAGED, "", path.c_str());
}

namespace {

long long nanos(const struct timespec &t) { return t.tv_sec * 1000000000LL + t.tv_nsec; }

// Looks files up by device and inode, so different paths to the same file share one entry; gives
// end() if there is none.
std::vector<DdbGlobals::KnownGood>::iterator knownentry(dev_t dev, ino_t ino) {
  return std::find_if(ddbg.known.begin(), ddbg.known.end(),
                      [&](const DdbGlobals::KnownGood &k) { return k.dev == dev && k.ino == ino; });
}

// The bytes of the file open on fd, as on disk (the slot's cache is not asked: at a consistent
// point it holds nothing the file lacks). 0, or -1 with error 3; may throw bad_alloc.
int readfd(int fd, const std::string &path, std::vector<unsigned char> *out) {
  struct stat st;
  if (fstat(fd, &st) != 0) return ddb_seterror(DDB_ERR_ACCESS, nullptr, path.c_str());
  out->assign(static_cast<size_t>(st.st_size), 0);
  size_t done = 0;
  while (done < out->size()) {
    ssize_t r = pread(fd, out->data() + done, out->size() - done, static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return ddb_seterror(DDB_ERR_ACCESS, nullptr, path.c_str());
    // The file ended before the size fstat gave; the buffer is then trimmed to what was read.
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  out->resize(done);
  return 0;
}

}  // namespace

// Size and both time stamps must equal those noted after the last good check. If fstat fails the
// answer is 0, which merely leads to a fresh check.
int ddbi_isknowngood(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return 0;
  auto k = knownentry(st.st_dev, st.st_ino);
  return k != ddbg.known.end() && k->size == st.st_size && k->mtime == nanos(st.st_mtim) &&
         k->ctime == nanos(st.st_ctim);
}

// With ok set, notes the file's present size and times as checked, replacing an older entry; with
// ok 0, or if the file cannot be examined, forgets it. Call it with ok 1 only while the disk holds
// the state that was judged.
void ddbi_knowngood(int file, int ok) {
  const DdbFile &f = ddbg.files[file];
  struct stat st;
  auto k = knownentry(f.dev, f.ino);
  if (!ok || f.fd < 0 || fstat(f.fd, &st) != 0) {
    if (k != ddbg.known.end()) ddbg.known.erase(k);
    return;
  }
  DdbGlobals::KnownGood g{st.st_dev, st.st_ino, st.st_size, nanos(st.st_mtim), nanos(st.st_ctim)};
  try {
    if (k != ddbg.known.end())
      *k = g;
    else
      ddbg.known.push_back(g);
  } catch (const std::bad_alloc &) {
    // Not remembered: the next change checks the file again.
  }
}

// Gate before a change: 0 lets it proceed, -1 stops it with ddb_error set. Only slots with checked
// set are examined, and a file once refused stays refused for that slot without another reading.
int ddbi_checkchange(int file) {
  DdbFile &f = ddbg.files[file];
  if (!f.checked) return 0;
  if (f.refused) return ddb_seterror(DDB_ERR_DAMAGED, "", f.path.c_str());
  for (int s = 0; s < DDB_MAXFILES; ++s) {
    const DdbFile &o = ddbg.files[s];
    // If another slot has the same file open with jlive set, the change passes without the file
    // being read.
    if (s != file && o.inuse && o.jlive && o.dev == f.dev && o.ino == f.ino) return 0;
  }
  if (ddbi_isknowngood(f.fd)) return 0;
  int problems = 0;
  try {
    std::vector<unsigned char> bytes;
    if (readfd(f.fd, f.path, &bytes) < 0) return -1;
    if (!bytes.empty())
      problems = ddb_checkimage(bytes.data(), bytes.size(), DDB_CHECK_MINFILL, DDB_CHECK_WRITE,
                                nullptr, 0);
  } catch (const std::bad_alloc &) {
    // Reading the whole file and the checker's own tables can both run out of memory; the
    // exception ends here as an ordinary error.
    return ddb_seterror(DDB_ERR_NOMEM);
  }
  if (problems == 0) {
    ddbi_knowngood(file, 1);
    return 0;
  }
  f.refused = 1;
  ddbg.refused = f.path;
  ddb_seterror(DDB_ERR_DAMAGED, "", f.path.c_str());
  ddbi_txnote(file);
  return -1;
}

// Writes the rescue hint and returns 1 only if the last error is damage to the very file whose
// change was refused. Otherwise out becomes an empty string and the result is 0; with size 0 out
// is not touched.
int ddb_recovertext(char *out, size_t size) {
  if (size == 0) return 0;
  out[0] = 0;
  const char *f = ddb_error.filename;
  if (ddb_error.code != DDB_ERR_DAMAGED || !f[0] || ddbg.refused != f) return 0;
  std::snprintf(out, size,
                "Die Dateistruktur ist beschaedigt: '%s', die Datei bleibt unveraendert! "
                "Rettung mit 'dupel %s <neue Datei> -recover'",
                f, f);
  return 1;
}
