// Design database block file: file slots, header, raw I/O with retries and fault injection,
// block cache, block allocation and release. Format in ddb.h.
//
// Invariants of an in-use file slot:
//   1. fd is open; writable slots were opened read-write.
//   2. blockcount >= 1; every block number handed to a reader satisfies 0 < block < blockcount.
//   3. modified == 1 exactly while a change made since the last consistent point is under way;
//      the header in the file then carries the modified flag (a new file from creation on)
//      from the change's first block write on, and from its start when its journal was created
//      for it (otherwise from its first write-out: ddb_journal.cpp, order of a change); it is
//      synced (flagdisk) before the first block of the change reaches the file. An open in
//      this process meanwhile finds the flag in the slot as well as in the file (error 6).
//   4. A cache entry that is not dirty holds the block as on disk. A change of a block drops it
//      from the cache and windows of every other slot open on the same file (same device and
//      inode) and keeps it as a dirty entry of the writing slot until a write-out (writeout):
//      when the cache needs the entry's room, and at the consistent points (flush, close).
//      Reads of every slot on the file find dirty entries first. A write-out first puts the
//      journal records of the change out with one sync (and, at the first write-out of the
//      change, writes the modified flag when it waited for that sync and syncs it), then writes
//      the dirty blocks in runs of adjacent blocks; so no changed block reaches the file before
//      its record and the flag. A later write-out for room may instead leave the blocks whose
//      records wait dirty and write the others without a sync (writeout).
//   5. The slot holds its share of the process lock of the file (lock >= 0); a writable slot's
//      share is exclusive, so no other program reads or writes the file meanwhile.
//   6. modified == 1 on a writable slot exactly while its change is live in the journal
//      (jlive), and every block below the old size is in the journal before it is overwritten
//      (ddb_journal.cpp). The journal file stays open and empty between the slot's changes and
//      is deleted at the close.
//   7. A new file written under no name (unnamed, ddbi_blkcreatenew) is the exception to 3 and
//      6: modified == 1 from its creation to its close, no journal and no header written
//      before the close, which writes it out, syncs it and only then links its name.
//
// I/O: only EINTR is repeated, and a short read or write continues where it stopped; every
// other failure (EIO, EACCES, ENOSPC, EFBIG ...) is reported at once as error 3. SIGXFSZ is
// ignored from the first use of the layer on, so that a file-size limit is a failing write
// (EFBIG) like a full disk, not the end of the program.

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "ddb_check.h"
#include "ddb_int.h"
#include "utl_path.h"
#include "utl_text.h"

DdbGlobals ddbg;
DdbError ddb_error = {0, -1, "", ""};

namespace {

const unsigned char kMagic[15] = {'D',  'T',  'Y', 'P', 'E', '0', '0', '1',
                                  0x03, 0x01, 0,   0,   0,   0,   0};
const int kHashSize = 4096;  // hash chains of a fresh cache

// Fault injection: true when this operation is to fail.
bool injectread() {
  DdbFaults &f = ddbg.faults;
  if (!f.readfail) return false;
  if (++f.reads != f.readfail) return false;
  ++f.injected;
  errno = ENOSPC;
  return true;
}
// The crash simulation: returns normally unless this write (of the buffers iov, or a sync) is
// the one to die in, which writes the first half of its bytes and is killed.
void crashpoint(int fd, const iovec *iov = nullptr, int n = 0, off_t off = 0) {
  DdbFaults &f = ddbg.faults;
  if (!f.killat || ++f.killwrites != f.killat) return;
  size_t total = 0;
  for (int i = 0; i < n; ++i) total += iov[i].iov_len;
  size_t half = total / 2, at = 0;
  for (int i = 0; i < n && at < half; ++i) {
    size_t m = std::min(iov[i].iov_len, half - at);
    (void)!pwrite(fd, iov[i].iov_base, m, off + static_cast<off_t>(at));
    at += m;
  }
  raise(SIGKILL);
}

bool injectwrite() {
  DdbFaults &f = ddbg.faults;
  if (!f.writefail) return false;
  if (++f.writes != f.writefail) return false;
  ++f.injected;
  errno = ENOSPC;
  return true;
}

int openretry(const char *path, int flags, mode_t mode) {
  int fd;
  do fd = open(path, flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

int closeretry(int fd) {
  // close() must not be repeated after EINTR on Linux: the descriptor is gone either way.
  return close(fd) == 0 || errno == EINTR ? 0 : -1;
}

// ---- Block cache ---------------------------------------------------------------------------
// Entries shared by all slots (DDB_CACHEBLOCKS, or as many as the largest file open has blocks,
// up to DDB_CACHEMAX: look-ups spread over a whole file find its blocks again), an LRU list and
// hash chains keyed by (slot, block). The changed blocks of a slot are bounded by
// DDB_CACHEBLOCKS whatever the size: the write-outs of a change come when they came in a cache
// of that size. Data streams
// read through a window of their own instead (DDB_PREFETCH blocks read at once, per slot), so that
// a long stream neither pushes the directory out of the cache nor costs one system call per block.
// Every write drops the block from the cache and from the windows of every slot open on the same
// file.

std::vector<int> hnext;  // hash chain successor of each entry, -1 end
// Work list of a write-out (room for every entry): block << 32 | entry, sorted, then the
// entries alone.
std::vector<uint64_t> order;

int hashof(int file, int block) {
  return static_cast<int>((static_cast<unsigned>(block) * 2654435761u + file * 40503u) &
                          (ddbg.hash.size() - 1));
}

bool cacheready() { return !ddbg.hash.empty(); }

// Byte changes of cache entries in the process (DdbCacheEntry::change).
uint64_t changeclock = 0;

// The entries and their buffers grow with use up to the cache's size (cachecap), so that opening
// a small file does not cost a megabyte.
void cachealloc() {
  if (cacheready()) return;
  ddbg.hash.assign(kHashSize, -1);
  ddbg.cache.clear();
  ddbg.cachemem.clear();
  hnext.clear();
  ddbg.lruhead = ddbg.lrutail = -1;
  ddbg.cacheused = 0;
}

// The entries the cache may hold now: DDB_CACHEBLOCKS, or the blocks of the largest file open
// up to DDB_CACHEMAX.
int cachecap() {
  int n = DDB_CACHEBLOCKS;
  for (const DdbFile &f : ddbg.files)
    if (f.inuse) n = std::max(n, std::min(f.fileblocks, ddbg.cachemax));
  return n;
}

// A cache at its size whose coldest entry is a change not yet written: room only by a write-out.
bool cachefullofchange() {
  return ddbg.cacheused >= DDB_CACHEBLOCKS && ddbg.cache[ddbg.lrutail].dirty &&
         ddbg.cacheused >= cachecap();
}

// The size cachecap gave when the cache last reached it (a file grows far more often than the
// cache fills up); 0 for a fresh cache.
int capseen = 0;

// Rebuilds the hash chains for n entries (a power of two of chains, at least n).
void rehash(size_t n) {
  size_t chains = ddbg.hash.size();
  while (chains < n) chains *= 2;
  if (chains == ddbg.hash.size()) return;
  ddbg.hash.assign(chains, -1);
  std::fill(hnext.begin(), hnext.end(), -1);
  for (int j = 0; j < ddbg.cacheused; ++j) {
    if (ddbg.cache[j].block < 0) continue;
    int h = hashof(ddbg.cache[j].file, ddbg.cache[j].block);
    hnext[j] = ddbg.hash[h];
    ddbg.hash[h] = j;
  }
}

// Bytes of the entries from DDB_CACHEBLOCKS on: pieces of DDB_CACHEBLOCKS entries (2 MB) each,
// aligned for the huge pages the system may give them (one page fault each instead of 512),
// never moved. The first DDB_CACHEBLOCKS entries grow with use in cachemem (a small program's
// cache stays small).
constexpr size_t kPieceBytes = static_cast<size_t>(DDB_CACHEBLOCKS) * DDB_BLOCKSIZE;
std::vector<unsigned char *> bigmem;
// Pieces of a cache that was freed (its last file closed), kept for the next one: a fresh piece
// costs its pages' faults and zeroing again (a sixth of the CPU time of writing a large file
// on this system's virtual machines), and a program that closes a large file mostly opens one
// again. At most DDB_CACHEMAX entries' worth (32 MB) for the rest of the process.
struct SpareMem {
  std::vector<unsigned char *> pieces;
  ~SpareMem() {
    for (unsigned char *m : pieces) std::free(m);
  }
} spare;

// Makes room for entry i.
void cachegrow(int i) {
  if (i < static_cast<int>(ddbg.cache.size())) return;
  size_t n = std::max<size_t>(64, ddbg.cache.size() * 2);
  if (n > static_cast<size_t>(DDB_CACHEBLOCKS)) {
    n = ddbg.cache.size() + DDB_CACHEBLOCKS;
    if (n > static_cast<size_t>(DDB_CACHEMAX)) n = DDB_CACHEMAX;
    size_t piece = n / DDB_CACHEBLOCKS - 2;  // of entries n - DDB_CACHEBLOCKS .. n - 1
    if (bigmem.size() <= piece) {
      bigmem.reserve(piece + 1);
      void *m;
      if (!spare.pieces.empty()) {
        m = spare.pieces.back();
        spare.pieces.pop_back();
      } else {
        if (!(m = std::aligned_alloc(kPieceBytes, kPieceBytes))) throw std::bad_alloc();
        madvise(m, kPieceBytes, MADV_HUGEPAGE);
      }
      bigmem.push_back(static_cast<unsigned char *>(m));
    }
  }
  // Room for all three first: a failing allocation leaves their sizes in step. Past
  // DDB_CACHEBLOCKS the room doubles (up to the cache's largest size), so that a growing cache
  // copies its entries a few times, not at every piece: room reserved is not touched.
  size_t room = n;
  if (n > static_cast<size_t>(DDB_CACHEBLOCKS) && n > ddbg.cache.capacity())
    room = std::max(n, std::min(ddbg.cache.capacity() * 2, static_cast<size_t>(DDB_CACHEMAX)));
  ddbg.cache.reserve(room);
  hnext.reserve(room);
  order.reserve(room);
  if (n <= static_cast<size_t>(DDB_CACHEBLOCKS)) ddbg.cachemem.reserve(n * DDB_BLOCKSIZE);
  ddbg.cache.resize(n);
  hnext.resize(n, -1);
  if (n <= static_cast<size_t>(DDB_CACHEBLOCKS)) ddbg.cachemem.resize(n * DDB_BLOCKSIZE);
  rehash(n);
}

// The last close empties the cache but keeps the room of its tables (entries, the first
// DDB_CACHEBLOCKS entries' bytes, chains, work list: at most DDB_CACHEMAX entries' worth, about
// 9 MB) and its pieces for the next cache, as the pieces are kept: their pages would be faulted
// and zeroed again by the next large file (about 2,000 page faults for a file of 100,000 SQL
// rows). A cache that stayed small keeps only as much.
void cachefreeall() {
  ddbg.cache.clear();
  ddbg.cachemem.clear();
  for (unsigned char *m : bigmem) {
    try {
      spare.pieces.push_back(m);  // at most as many as the cache has pieces
    } catch (const std::bad_alloc &) {
      std::free(m);
    }
  }
  bigmem.clear();
  ddbg.hash.clear();  // cacheready: no cache
  hnext.clear();
  order.clear();
  ddbg.lruhead = ddbg.lrutail = -1;
  ddbg.cacheused = 0;
  capseen = 0;
}

unsigned char *cachebytes(int i) {
  static_assert(DDB_CACHEBLOCKS == 1 << 12);
  if (i < DDB_CACHEBLOCKS) return &ddbg.cachemem[static_cast<size_t>(i) * DDB_BLOCKSIZE];
  return bigmem[(i >> 12) - 1] + static_cast<size_t>(i & (DDB_CACHEBLOCKS - 1)) * DDB_BLOCKSIZE;
}

void lruunlink(int i) {
  DdbCacheEntry &e = ddbg.cache[i];
  // The list is doubly linked both ways: the neighbours point back at i.
  assert(e.prev >= 0 ? ddbg.cache[e.prev].next == i : ddbg.lruhead == i);
  assert(e.next >= 0 ? ddbg.cache[e.next].prev == i : ddbg.lrutail == i);
  if (e.prev >= 0)
    ddbg.cache[e.prev].next = e.next;
  else
    ddbg.lruhead = e.next;
  if (e.next >= 0)
    ddbg.cache[e.next].prev = e.prev;
  else
    ddbg.lrutail = e.prev;
  e.prev = e.next = -1;
}

// Moves to the hot end so far (wraps around; only differences count).
uint32_t lrustamp = 0;

void lruhead(int i) {
  DdbCacheEntry &e = ddbg.cache[i];
  e.stamp = ++lrustamp;
  e.prev = -1;
  e.next = ddbg.lruhead;
  if (ddbg.lruhead >= 0)
    ddbg.cache[ddbg.lruhead].prev = i;
  else
    ddbg.lrutail = i;
  ddbg.lruhead = i;
}

void lrutail(int i) {
  DdbCacheEntry &e = ddbg.cache[i];
  e.stamp = lrustamp - static_cast<uint32_t>(DDB_CACHEBLOCKS);  // a hit moves it to the hot end
  e.next = -1;
  e.prev = ddbg.lrutail;
  if (ddbg.lrutail >= 0)
    ddbg.cache[ddbg.lrutail].next = i;
  else
    ddbg.lruhead = i;
  ddbg.lrutail = i;
}

// A hit on entry i: it moves to the hot end, unless it went there within the last quarter of
// the cache's moves (then at most that many entries are nearer the hot end, and entries leave
// only from the cold end of a full cache: it stays as safe from eviction as after a move).
void cachetouch(int i) {
  if (lrustamp - ddbg.cache[i].stamp < static_cast<uint32_t>(DDB_CACHEBLOCKS / 4)) return;
  lruunlink(i);
  lruhead(i);
}

int cachefind(int file, int block) {
  if (!cacheready()) return -1;
  for (int i = ddbg.hash[hashof(file, block)]; i >= 0; i = hnext[i])
    if (ddbg.cache[i].block == block && ddbg.cache[i].file == file) return i;
  return -1;
}

// The entry of (file, block), trying entry hint first (any value); -1 none.
int cachefindat(int file, int block, int hint) {
  if (hint >= 0 && hint < ddbg.cacheused && ddbg.cache[hint].block == block &&
      ddbg.cache[hint].file == file) {
    assert(cacheready() && cachefind(file, block) == hint);  // one entry per block of a slot
    return hint;
  }
  return cachefind(file, block);
}

void hashremove(int i) {
  DdbCacheEntry &e = ddbg.cache[i];
  int *link = &ddbg.hash[hashof(e.file, e.block)];
  while (*link >= 0 && *link != i) link = &hnext[*link];
  if (*link == i) *link = hnext[i];
  hnext[i] = -1;
}

// Removes entry i (it becomes free, at the cold end); a dirty entry's change is dropped.
void cacheremove(int i) {
  DdbCacheEntry &e = ddbg.cache[i];
  if (e.dirty) {
    e.dirty = 0;
    --ddbg.files[e.file].ndirty;
    assert(ddbg.files[e.file].ndirty >= 0);
    ++ddbg.blkgen;  // reads return the file's content again
  }
  e.change = ++changeclock;
  e.nodeok = 0;
  e.headsok = 0;
  hashremove(i);
  lruunlink(i);
  ddbg.cache[i].file = ddbg.cache[i].block = -1;
  lrutail(i);
}

int writeout(int file, bool all = false);

// Stores a copy of bytes (nullptr: 512 zero bytes) for (file, block); hot or cold end; dirty:
// the block was changed and the file does not have it yet. A dirty entry that must make room is
// written out first, together with every other dirty block of its slot. 0 kept, 1 not kept (no
// memory to grow the cache: the caller writes a changed block through), -1 the write-out failed
// (error 3). entryset: entry i of file (out of the LRU list) took new bytes: the checks of its
// bytes are forgotten, it is dirty (a change) or clean, and goes to the hot or the cold end of the
// list.
void entryset(int i, int file, bool hot, bool dirty) {
  ddbg.cache[i].change = ++changeclock;
  ddbg.cache[i].nodeok = 0;
  ddbg.cache[i].headsok = 0;
  if (dirty) ++ddbg.blkgen;
  if (dirty && !ddbg.cache[i].dirty) ++ddbg.files[file].ndirty;
  // A clean copy never replaces a change not yet written (reads find the dirty entry first).
  assert(dirty || !ddbg.cache[i].dirty);
  ddbg.cache[i].dirty = dirty;
  if (hot)
    lruhead(i);
  else
    lrutail(i);
}

int cacheput(int file, int block, const void *bytes, bool hot, bool dirty = false) {
  if (!cacheready()) return 1;
  int i = cachefind(file, block);
  if (i < 0) {
    // A slot's change beyond DDB_CACHEBLOCKS blocks goes out first.
    if (dirty && ddbg.files[file].ndirty >= DDB_CACHEBLOCKS && writeout(file) < 0) return -1;
    if (ddbg.cacheused >= capseen && ddbg.cacheused >= DDB_CACHEBLOCKS) capseen = cachecap();
    if (ddbg.cacheused < DDB_CACHEBLOCKS ||
        (ddbg.cacheused < ddbg.cachemax && ddbg.cacheused < capseen)) {
      // The cache is an optimisation: without memory to grow it the block is not kept.
      try {
        cachegrow(ddbg.cacheused);
      } catch (const std::bad_alloc &) {
        return 1;
      }
      i = ddbg.cacheused++;
    } else {
      i = ddbg.lrutail;
      if (ddbg.cache[i].dirty && writeout(ddbg.cache[i].file) < 0) return -1;
      assert(!ddbg.cache[i].dirty);
      if (ddbg.cache[i].block >= 0) hashremove(i);
      lruunlink(i);
    }
    ddbg.cache[i].file = file;
    ddbg.cache[i].block = block;
    int h = hashof(file, block);
    hnext[i] = ddbg.hash[h];
    ddbg.hash[h] = i;
  } else {
    lruunlink(i);
  }
  if (bytes)
    std::memcpy(cachebytes(i), bytes, DDB_BLOCKSIZE);
  else
    std::memset(cachebytes(i), 0, DDB_BLOCKSIZE);
  entryset(i, file, hot, dirty);
  assert(cachefind(file, block) == i && ddbg.cacheused <= DDB_CACHEMAX);
  return 0;
}

// Drops the clean entries (a new slot starts with a cold cache); dirty ones stay.
void cacheclean() {
  if (!cacheready()) return;
  for (int i = 0; i < ddbg.cacheused; ++i)
    if (ddbg.cache[i].block >= 0 && !ddbg.cache[i].dirty) cacheremove(i);
}

// A dirty entry of (file, block) in the cache of a slot open on the same file, else -1.
int dirtyfind(int file, int block) {
  DdbFile &f = ddbg.files[file];
  // Whether a slot on the file holds dirty entries at all is worked out again only when
  // ddbg.blkgen moved: every new dirty entry moves it (a "yes" gone stale costs the search).
  if (f.dirtygen != ddbg.blkgen) {
    f.dirtygen = ddbg.blkgen;
    f.anydirty = 0;
    for (const DdbFile &o : ddbg.files)
      if (o.inuse && o.ndirty && o.dev == f.dev && o.ino == f.ino) f.anydirty = 1;
  }
  if (!f.anydirty) return -1;
  for (int s = 0; s < DDB_MAXFILES; ++s) {
    const DdbFile &o = ddbg.files[s];
    if (!o.inuse || !o.ndirty || o.dev != f.dev || o.ino != f.ino) continue;
    int i = cachefind(s, block);
    if (i >= 0 && ddbg.cache[i].dirty) return i;
  }
  return -1;
}

// Writes the dirty blocks of a slot to its file: the journal records waiting first (one
// sync), then the blocks in runs of adjacent blocks (one write each, at most kRun blocks,
// straight from the cache). The entries stay in the cache, clean. 0, or -1 with error 3 (the
// change is then rolled back).
const int kRun = 1024;  // blocks of one write (IOV_MAX buffers)
// A gap of at most kGap blocks between two dirty blocks of a run, all held clean by the slot
// (as on disk, invariant 4), is written with them while no other slot has the file open: the
// same bytes again, so that a crash or a power loss in that write cannot change them, for one
// system call instead of two.
const int kGap = 3;
iovec runiov[kRun];
extern int sharers[DDB_MAXFILES];  // other slots open on the same file (below)

int writeflag(int file);

// Before blocks of the change reach the file: the journal's waiting bytes out and synced, then
// the modified flag into the file when it waited for that sync, and on disk (one sync of the
// file, the first time in the change). 0, or -1 with error 3.
int beforeblocks(int file) {
  DdbFile &f = ddbg.files[file];
  if (!f.jlive) return 0;
  if (ddbi_jflush(file) < 0) return -1;
  if (!f.flagdisk) {
    if ((!f.flagfile && writeflag(file) < 0) || ddbi_sync(f.fd) < 0)
      return ddbi_fileerror(DDB_ERR_ACCESS, file);
    f.flagdisk = 1;
  }
  return 0;
}

std::vector<int> waiting;  // blocks whose journal records wait (a write-out for room)

int writeout(int file, bool all) {
  DdbFile &f = ddbg.files[file];
  if (!f.ndirty) return 0;
  // A write-out for room after the first of the change (records synced, flag on disk) leaves
  // the blocks whose records still wait dirty, unless the entry to be freed (the cold end) is
  // one of them: it writes only blocks past the old end and blocks whose records are synced,
  // and so needs no sync of the journal. The waiting records go out at the next write-out
  // that needs them, at the latest at the consistent point (all).
  waiting.clear();
  if (!all && f.jlive && f.flagdisk && !f.jdirty) {
    try {
      ddbi_jwaiting(file, &waiting);
    } catch (const std::bad_alloc &) {
      waiting.clear();
    }
    const DdbCacheEntry *cold = ddbg.lrutail >= 0 ? &ddbg.cache[ddbg.lrutail] : nullptr;
    if (!cold || (cold->file == file && cold->dirty &&
                  std::binary_search(waiting.begin(), waiting.end(), cold->block)))
      waiting.clear();
  }
  if (waiting.empty() && beforeblocks(file) < 0) return -1;
  ++ddbg.jstats.writeouts;
  order.clear();
  int kept = 0;
  for (int i = 0; i < ddbg.cacheused; ++i) {
    if (!ddbg.cache[i].dirty || ddbg.cache[i].file != file) continue;
    if (std::binary_search(waiting.begin(), waiting.end(), ddbg.cache[i].block))
      ++kept;
    else
      order.push_back(static_cast<uint64_t>(ddbg.cache[i].block) << 32 | static_cast<uint32_t>(i));
  }
  assert(static_cast<int>(order.size()) + kept == f.ndirty);
  std::sort(order.begin(), order.end());
  for (uint64_t &o : order) o &= 0xFFFFFFFFu;
  // Stream windows of the file's slots may hold the old content of these blocks.
  for (DdbFile &o : ddbg.files)
    if (o.inuse && o.dev == f.dev && o.ino == f.ino) o.wincount = 0;
  f.synced = 0;
  bool gaps = !sharers[file];
  size_t k = 0;
  while (k < order.size()) {
    // The run: order[k .. j - 1] and the gaps between them, n blocks from first on.
    int first = ddbg.cache[order[k]].block, n = 0;
    size_t j = k;
    while (j < order.size() && n < kRun) {
      int b = ddbg.cache[order[j]].block;
      int gap = b - (first + n);
      if (gap > 0) {
        if (!gaps || gap > kGap || n + gap >= kRun) break;
        int held[kGap];
        bool clean = true;
        for (int g = 0; g < gap && clean; ++g) {
          held[g] = cachefind(file, first + n + g);
          clean = held[g] >= 0 && !ddbg.cache[held[g]].dirty;
        }
        if (!clean) break;
        for (int g = 0; g < gap; ++g) runiov[n++] = {cachebytes(held[g]), DDB_BLOCKSIZE};
      }
      runiov[n++] = {cachebytes(static_cast<int>(order[j])), DDB_BLOCKSIZE};
      ++j;
    }
    ++ddbg.jstats.runs;
    ddbg.jstats.blocks += n;
    if (ddbi_pwritev(f.fd, runiov, n, static_cast<off_t>(first) * DDB_BLOCKSIZE) < 0)
      return ddbi_fileerror(DDB_ERR_ACCESS, file);
    for (size_t d = k; d < j; ++d) ddbg.cache[order[d]].dirty = 0;
    f.ndirty -= static_cast<int>(j - k);
    if (f.fileblocks < first + n) f.fileblocks = first + n;
    k = j;
  }
  // A write-out for room: the disk may start on these blocks now, so that the sync at the
  // consistent point finds less to wait for (it decides nothing: the syncs keep the order).
  if (!all && !order.empty() && !ddbg.nosync) {
    off_t lo = static_cast<off_t>(ddbg.cache[order.front()].block) * DDB_BLOCKSIZE;
    off_t hi = static_cast<off_t>(ddbg.cache[order.back()].block + 1) * DDB_BLOCKSIZE;
    (void)sync_file_range(f.fd, lo, hi - lo, SYNC_FILE_RANGE_WRITE);
  }
  assert(f.ndirty == kept);
  return 0;
}

// Keeps the changed content of (file, block) (nullptr: 512 zero bytes) as a dirty entry;
// without room in the cache the block is written through (its record first). 0, or -1 with the
// error set.
int blkchange(int file, int block, const void *bytes) {
  int r = cacheput(file, block, bytes, true, true);
  if (r <= 0) return r;
  static const unsigned char zeros[DDB_BLOCKSIZE] = {};
  if (!bytes) bytes = zeros;
  DdbFile &f = ddbg.files[file];
  if (beforeblocks(file) < 0) return -1;
  f.synced = 0;
  if (ddbi_pwrite(f.fd, bytes, DDB_BLOCKSIZE, static_cast<off_t>(block) * DDB_BLOCKSIZE) < 0)
    return ddbi_fileerror(DDB_ERR_ACCESS, file);
  if (f.fileblocks <= block) f.fileblocks = block + 1;
  return 0;
}

// Per slot in use: how many other slots in use are open on the same file (same device and
// inode); kept by fillslot and ddbi_release, so that a change of a file open once skips the
// search of the other slots. joined: the slot is counted (from the end of fillslot on; a slot
// whose filling failed is released uncounted).
int sharers[DDB_MAXFILES] = {};
bool joined[DDB_MAXFILES] = {};

bool samefile(const DdbFile &a, const DdbFile &b) { return a.dev == b.dev && a.ino == b.ino; }

// Whole blocks of a file of that status (at most 2^26).
int blocksof(const struct stat &st) {
  return static_cast<int>(std::min<off_t>(st.st_size / DDB_BLOCKSIZE, 1 << 26));
}

// Takes the size of slot f's file anew from the disk (unchanged when it cannot be had).
void sizefromdisk(DdbFile &f) {
  struct stat st;
  if (fstat(f.fd, &st) == 0) f.fileblocks = blocksof(st);
}

// The count as a search finds it (sharers[] must equal it for every slot in use).
[[maybe_unused]] int sharersfound(int file) {
  int n = 0;
  for (int s = 0; s < DDB_MAXFILES; ++s)
    if (s != file && ddbg.files[s].inuse && samefile(ddbg.files[s], ddbg.files[file])) ++n;
  return n;
}

// Slot file (in use) joins (on) or leaves the slots on its file.
void setsharers(int file, bool on) {
  if (joined[file] == on) return;
  joined[file] = on;
  int n = 0;
  for (int s = 0; s < DDB_MAXFILES; ++s) {
    if (s == file || !joined[s] || !samefile(ddbg.files[s], ddbg.files[file])) continue;
    sharers[s] += on ? 1 : -1;
    assert(sharers[s] >= 0);
    ++n;
  }
  sharers[file] = on ? n : 0;
}

// Before a change of (file, block): drops the block from the cache of every other slot open on
// the same file and from the stream windows of all of them (the slot's own entry is replaced).
void cacheinvalidate(int file, int block) {
  DdbFile &f = ddbg.files[file];
  if (block >= f.winstart && block < f.winstart + f.wincount) f.wincount = 0;
  assert(sharers[file] == sharersfound(file));
  if (!sharers[file]) return;  // the common case: the file is open once
  for (int s = 0; s < DDB_MAXFILES; ++s) {
    DdbFile &o = ddbg.files[s];
    if (s == file || !o.inuse || !samefile(o, f)) continue;
    if (block >= o.winstart && block < o.winstart + o.wincount) o.wincount = 0;
    int i = cachefind(s, block);
    if (i >= 0) cacheremove(i);
  }
}

// Reads (file, block) for a change: a dirty entry, else the disk. 0, or -1 with error 3.
int readforchange(int file, int block, unsigned char *b) {
  int i = dirtyfind(file, block);
  if (i >= 0) {
    std::memcpy(b, cachebytes(i), DDB_BLOCKSIZE);
    return 0;
  }
  if (ddbi_pread(ddbg.files[file].fd, b, DDB_BLOCKSIZE, static_cast<off_t>(block) * DDB_BLOCKSIZE) <
      0)
    return ddbi_fileerror(DDB_ERR_ACCESS, file);
  return 0;
}

// ---- Header ----------------------------------------------------------------------------------

void parseheader(DdbFile &f, const unsigned char *b, bool all) {
  f.blockcount = ddbi_get32(b + DDB_HDR_COUNT);
  f.freehead = ddbi_get32(b + DDB_HDR_FREE);
  f.dirroot = ddbi_get32(b + DDB_HDR_ROOT);
  for (int k = 0; k < DDB_SLOTLISTS; ++k)
    f.slotheads[k] = ddbi_get32(b + DDB_HDR_SLOTLISTS + 4 * k);
  if (all) {
    f.modified = ddbi_get16(b + DDB_HDR_MODIFIED) != 0;
    f.dirupdate = ddbi_get16(b + DDB_HDR_DIRUPDATE) != 0;
  }
}

// Re-reads the header into every read-only slot open on the same file as `file`.
int refreshreaders(int file) {
  const DdbFile &f = ddbg.files[file];
  for (int s = 0; s < DDB_MAXFILES; ++s) {
    DdbFile &o = ddbg.files[s];
    if (s == file || !o.inuse || o.writable || !samefile(o, f)) continue;
    unsigned char b[DDB_BLOCKSIZE];
    if (ddbi_pread(o.fd, b, DDB_BLOCKSIZE, 0) < 0) return -1;
    parseheader(o, b, false);
    o.fileblocks = std::max(o.fileblocks, f.fileblocks);
  }
  return 0;
}

int slotfree() {
  for (int s = 0; s < DDB_MAXFILES; ++s)
    if (!ddbg.files[s].inuse) return s;
  return -1;
}

void fillslot(int s, const char *name, const std::string &path, int fd, int writable) {
  DdbFile &f = ddbg.files[s];
  f = DdbFile{};
  ++ddbg.blkgen;
  f.inuse = 1;
  std::strncpy(f.name, name, DDB_FILENAMELEN);
  f.name[DDB_FILENAMELEN] = 0;
  f.path = path;
  f.jpath = ddbi_journalname(path);
  f.fd = fd;
  f.writable = writable;
  struct stat st;
  if (fstat(fd, &st) == 0) {
    f.dev = st.st_dev;
    f.ino = st.st_ino;
    f.fileblocks = blocksof(st);
  }
  setsharers(s, true);
}

bool anyinuse() {
  for (const auto &f : ddbg.files)
    if (f.inuse) return true;
  return false;
}

}  // namespace

// ---- Errors and start --------------------------------------------------------------------------

int ddb_seterror(int code, const char *elemname, const char *filename) {
  ddb_error.code = code;
  if (elemname) {
    std::strncpy(ddb_error.elemname, elemname, DDB_NAMELEN);
    ddb_error.elemname[DDB_NAMELEN] = 0;
  }
  if (filename) {
    std::strncpy(ddb_error.filename, filename, DDB_PATHMAX);
    ddb_error.filename[DDB_PATHMAX] = 0;
  }
  return -1;
}

int ddbi_fileerror(int code, int file) {
  const char *p = nullptr;
  if (file >= 0 && file < DDB_MAXFILES && ddbg.files[file].inuse) {
    DdbFile &f = ddbg.files[file];
    p = f.path.c_str();
    // What the change did so far may be half done: it is not kept.
    if ((f.jlive || f.unnamed) && (code == DDB_ERR_ACCESS || code == DDB_ERR_DAMAGED)) {
      f.txfail = 1;
      ddb_seterror(code, nullptr, p);
      ddbi_txnote(file);
    }
  }
  return ddb_seterror(code, nullptr, p);
}

void ddbi_txnote(int file) {
  DdbFile &f = ddbg.files[file];
  if (f.txhold && f.txerror.code == 0) f.txerror = ddb_error;
}

void ddbi_txfail(int file) {
  if (file >= 0 && file < DDB_MAXFILES && ddbg.files[file].inuse &&
      (ddbg.files[file].jlive || ddbg.files[file].unnamed))
    ddbg.files[file].txfail = 1;
}

int ddb_damaged(int h, const char *elemname) {
  ddbi_fileerror(DDB_ERR_DAMAGED, h);
  if (elemname) ddb_seterror(DDB_ERR_DAMAGED, elemname);
  return -1;
}

int ddbi_damaged(int file) { return ddb_damaged(file); }

void ddbi_start() {
  if (ddbg.started) return;
  ddbg.started = 1;
  for (auto &e : ddbg.elems) e.state = DDB_ELEM_NOFILE;
#ifndef NDEBUG
  // Debug builds: the crash and fault tests of the programs (dupel, defmake, ...) arm the kill
  // point and the write failure of the layer, and shorten the wait for another program's lock
  // (milliseconds), through the environment.
  if (const char *k = std::getenv("VUX_DDBKILL")) ddbg.faults.killat = std::atol(k);
  if (const char *w = std::getenv("VUX_DDBFAILWRITE")) ddbg.faults.writefail = std::atol(w);
  if (const char *l = std::getenv("VUX_DDBLOCKWAIT")) ddbg.lockwait = std::atol(l);
#endif
  // A file-size limit must fail the write (EFBIG), not end the program in the middle of it.
  struct sigaction sa {};
  if (sigaction(SIGXFSZ, nullptr, &sa) == 0 && sa.sa_handler == SIG_DFL) signal(SIGXFSZ, SIG_IGN);
}

// The writable slot of this program whose change of the file of f is under way, else null.
static const DdbFile *changer(const DdbFile &f) {
  for (const DdbFile &o : ddbg.files)
    if (o.inuse && o.writable && o.modified && o.dev == f.dev && o.ino == f.ino) return &o;
  return nullptr;
}

// A read-only slot reads the blocks that a writable slot of this program on the same file has
// changed and not yet written (the dirty entries of the cache come first), so while that change
// is under way it takes the writer's header fields as well (block count, free list, directory
// root, slot lists): new blocks and a new root are then within its reach. After the change
// (completed or rolled back) it takes the file's header again. Runs when anything that can
// change what a read returns has happened since the last time (ddbg.blkgen).
static void livehead(DdbFile &f) {
  f.headgen = ddbg.blkgen;
  if (const DdbFile *c = changer(f)) {
    const DdbFile &o = *c;
    f.blockcount = o.blockcount;
    f.freehead = o.freehead;
    f.dirroot = o.dirroot;
    std::memcpy(f.slotheads, o.slotheads, sizeof f.slotheads);
    f.fileblocks = std::max(f.fileblocks, o.fileblocks);
    f.livehead = 1;
    return;
  }
  if (!f.livehead) return;
  f.livehead = 0;
  unsigned char b[DDB_BLOCKSIZE];
  if (pread(f.fd, b, DDB_BLOCKSIZE, 0) == DDB_BLOCKSIZE) parseheader(f, b, false);
}

// ddbi_file when the slot is not in use or a read-only slot's header fields must be brought up
// to date (the layer started first: a slot in use means it has).
DdbFile *ddbi_fileslow(int file) {
  ddbi_start();
  if (file < 0 || file >= DDB_MAXFILES || !ddbg.files[file].inuse) {
    ddb_seterror(DDB_ERR_ARG);
    return nullptr;
  }
  DdbFile &f = ddbg.files[file];
  if (!f.writable && f.headgen != ddbg.blkgen) livehead(f);
  return &f;
}

std::string ddbi_expand(const char *name) { return utl_expandpath(name); }

void ddb_setallocfail(long allocfail) {
  ddbg.faults.allocfail = allocfail;
  ddbg.faults.allocs = 0;
}

bool ddbi_nomem() {
  DdbFaults &f = ddbg.faults;
  if (!f.allocfail || ++f.allocs != f.allocfail) return false;
  ++f.injected;
  return true;
}

void ddb_setkill(long killat) {
  ddbg.faults.killat = killat;
  ddbg.faults.killwrites = 0;
}

void ddb_setfaults(long readfail, long writefail) {
  ddbg.faults = DdbFaults{};
  ddbg.faults.readfail = readfail;
  ddbg.faults.writefail = writefail;
}

long ddb_faultsfired() { return ddbg.faults.injected; }

void ddb_faultcounts(long *killpoints, long *writes) {
  if (killpoints) *killpoints = ddbg.faults.killwrites;
  if (writes) *writes = ddbg.faults.writes;
}

long ddb_setlockwait(long ms) {
  assert(ms >= 0);
  long old = ddbg.lockwait;
  ddbg.lockwait = ms;
  return old;
}

// ---- Raw I/O ------------------------------------------------------------------------------------

int ddbi_pread(int fd, void *buf, size_t n, off_t off) {
  if (injectread()) return -1;
  auto *p = static_cast<unsigned char *>(buf);
  while (n > 0) {
    ssize_t r = pread(fd, p, n, off);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) {
      errno = EIO;  // the file ends inside the range
      return -1;
    }
    p += r;
    n -= static_cast<size_t>(r);
    off += r;
  }
  return 0;
}

int ddbi_pwrite(int fd, const void *buf, size_t n, off_t off) {
  iovec one = {const_cast<void *>(buf), n};
  return ddbi_pwritev(fd, &one, 1, off);
}

// ddbi_pwrite of the buffers of iov (at most IOV_MAX; changed while a short write goes on).
int ddbi_pwritev(int fd, iovec *iov, int n, off_t off) {
  ++ddbg.blkgen;
  crashpoint(fd, iov, n, off);
  if (injectwrite()) return -1;
  while (n > 0) {
    ssize_t r = pwritev(fd, iov, n, off);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      if (r == 0) errno = EIO;
      return -1;  // ENOSPC and EFBIG alike
    }
    off += r;
    // Past the buffers written whole; into the one written in part.
    while (n > 0 && static_cast<size_t>(r) >= iov->iov_len) {
      r -= static_cast<ssize_t>(iov->iov_len);
      ++iov;
      --n;
    }
    if (n > 0) {
      iov->iov_base = static_cast<unsigned char *>(iov->iov_base) + r;
      iov->iov_len -= static_cast<size_t>(r);
    }
  }
  return 0;
}

void ddb_setsync(int on) { ddbg.nosync = !on; }

void ddbi_setcachemax(int n) { ddbg.cachemax = std::clamp(n, DDB_CACHEBLOCKS, DDB_CACHEMAX); }

int ddbi_sync(int fd, bool full) {
  crashpoint(fd);
  if (injectwrite()) return -1;
  if (ddbg.nosync) return 0;
  ++ddbg.jstats.allsyncs;
  for (;;) {
    if ((full ? fsync(fd) : fdatasync(fd)) == 0) return 0;
    if (errno == EINTR) continue;
    // No syncing on this kind of file (a pipe, some special files). EROFS of a regular file is
    // a file system that turned read-only after an error: its data did not reach the disk.
    int err = errno;
    struct stat st;
    if (err == EINVAL || (err == EROFS && fstat(fd, &st) == 0 && !S_ISREG(st.st_mode))) return 0;
    errno = err;
    return -1;
  }
}

// ---- Slots -----------------------------------------------------------------------------------

void ddbi_streamfree(DdbDataStream &ds) {
  delete[] ds.buf[0];
  delete[] ds.buf[1];
  ds.buf[0] = ds.buf[1] = nullptr;
  ds.piece = nullptr;
}

void ddbi_cachedrop(int file) {
  ++ddbg.blkgen;
  if (!cacheready()) return;
  for (int i = 0; i < ddbg.cacheused; ++i)
    if (ddbg.cache[i].file == file) cacheremove(i);
}

void ddbi_release(int file) {
  DdbFile &f = ddbg.files[file];
  ++ddbg.blkgen;
  if (f.txhold) {  // (moved, not copied: a release allocates nothing)
    ddbg.txgone[file].err = f.txerror.code ? f.txerror : ddb_error;
    ddbg.txgone[file].path = std::move(f.path);
  }
  ddbi_streamfree(f.ds);
  ddbi_cachedrop(file);
  // A journal left behind by a change stays hot: the next open rolls the file back. One kept
  // between changes is empty and goes.
  if (f.jfd >= 0) {
    closeretry(f.jfd);
    if (!f.jlive) unlink(f.jpath.c_str());
  }
  ddbi_unlock(file);
  if (f.fd >= 0) closeretry(f.fd);
  setsharers(file, false);
  f = DdbFile{};
  if (!anyinuse()) cachefreeall();
}

int ddbi_writeheader(int file) {
  DdbFile &f = ddbg.files[file];
  if (!f.writable) return 0;
  unsigned char *b = ddbg.scratch;
  std::memset(b, 0, DDB_BLOCKSIZE);
  std::memcpy(b, kMagic, sizeof kMagic);
  ddbi_put32(b + DDB_HDR_COUNT, f.blockcount);
  ddbi_put32(b + DDB_HDR_FREE, f.freehead);
  ddbi_put32(b + DDB_HDR_ROOT, f.dirroot);
  for (int k = 0; k < DDB_SLOTLISTS; ++k) ddbi_put32(b + DDB_HDR_SLOTLISTS + 4 * k, f.slotheads[k]);
  ddbi_put16(b + DDB_HDR_MODIFIED, f.modified);
  ddbi_put16(b + DDB_HDR_DIRUPDATE, f.dirupdate);
  ddbi_put16(b + DDB_HDR_STREAM, f.ds.state);
  if (ddbi_pwrite(f.fd, b, DDB_BLOCKSIZE, 0) < 0) return -1;
  return refreshreaders(file);
}

// Writes the header block as at the consistent point with the modified flag set: at the first
// change when the change's journal was created for it, else at its first write-out after the
// journal's sync (ddb_journal.cpp, order of a change); synced only before the first block of
// the change (beforeblocks). Cleared again, it is that header: a change cut off before its
// journal was written is undone by clearing the flag. 0 or -1.
namespace {
int writeflag(int file) {
  const unsigned char *old = ddbi_jheader(file);
  DdbFile &f = ddbg.files[file];
  if (!old) {
    // A file that was empty: there is no earlier header to go back to.
    if (ddbi_writeheader(file) < 0) return -1;
  } else {
    unsigned char *b = ddbg.scratch;
    std::memcpy(b, old, DDB_BLOCKSIZE);
    ddbi_put16(b + DDB_HDR_MODIFIED, 1);
    if (ddbi_pwrite(f.fd, b, DDB_BLOCKSIZE, 0) < 0 || refreshreaders(file) < 0) return -1;
  }
  f.flagfile = 1;
  return 0;
}
}  // namespace

// Forces the slot's changes to disk (stands for closing and reopening the file). On failure the
// slot is released: error 3.
static int flushslot(int file) {
  DdbFile &f = ddbg.files[file];
  if (ddbi_sync(f.fd) < 0) {
    ddbi_fileerror(DDB_ERR_ACCESS, file);
    ddbi_release(file);
    return -1;
  }
  f.synced = 1;
  return 0;
}

// True when the process holds the file of the freshly filled slot s with a shared lock only
// and s is writable: taking the exclusive lock gives the shared one up first, and another
// program may write the file meanwhile.
static bool upgrading(int s) {
  const DdbFile &f = ddbg.files[s];
  if (!f.writable) return false;
  for (const DdbLock &l : ddbg.locks)
    if (l.fd >= 0 && l.dev == f.dev && l.ino == f.ino) return !l.excl;
  return false;
}

// After the lock of the file of slot s was given up for an exclusive one: the read-only slots
// open on it take its header, size and blocks as another program may have left them (their
// cached blocks and stream windows are dropped). 0, or -1 with error 3.
static int readersafresh(int s) {
  const DdbFile &f = ddbg.files[s];
  for (int o = 0; o < DDB_MAXFILES; ++o) {
    DdbFile &r = ddbg.files[o];
    if (o == s || !r.inuse || !samefile(r, f)) continue;
    assert(!r.writable);
    ddbi_cachedrop(o);
    r.wincount = 0;
    r.livehead = 0;
    sizefromdisk(r);
  }
  return refreshreaders(s) < 0 ? ddbi_fileerror(DDB_ERR_ACCESS, s) : 0;
}

// Takes the process lock of a freshly filled slot and rolls back a change that a crash cut
// off; then the file's size is taken anew. On failure the slot is released.
static int lockslot(int s, bool recover = true) {
  DdbFile &f = ddbg.files[s];
  bool upgrade = upgrading(s);
  int r = ddbi_lock(s);
  if (upgrade) {
    // Exclusive now, or shared again after waiting in vain: either way another program may
    // have written the file since the shared lock was given up.
    DdbError err = ddb_error;
    int fresh = readersafresh(s);
    if (r < 0)
      ddb_error = err;
    else if (fresh < 0)
      r = -1;
  }
  if (r < 0 || (recover && ddbi_jrecover(s) < 0)) {
    DdbError err = ddb_error;
    ddbi_release(s);
    ddb_error = err;
    return -1;
  }
  sizefromdisk(f);
  return 0;
}

// An allocation that fails inside open or create after the slot was taken (its path, the
// journal's name) must not leave the slot in use and the file locked: the slot is released and
// the caller sees error 1.
template <class Fn>
static int slotnomem(Fn fn) {
  int taken[DDB_MAXFILES];
  for (int s = 0; s < DDB_MAXFILES; ++s) taken[s] = ddbg.files[s].inuse;
  try {
    return fn();
  } catch (const std::bad_alloc &) {
    for (int s = 0; s < DDB_MAXFILES; ++s)
      if (!taken[s] && ddbg.files[s].inuse) ddbi_release(s);
    if (!anyinuse()) cachefreeall();
    return ddb_seterror(DDB_ERR_NOMEM);
  }
}

static int blkopen(const char *name, int mode);
static int blkcreate(const char *name);
static int blkcreatenew(const char *name);

int ddb_blkopen(const char *name, int mode) {
  return slotnomem([&] { return blkopen(name, mode); });
}

int ddb_isdbfile(const char *name) {
  if (!name) return 0;
  std::string path = utl_expandpath(name);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return 0;
  unsigned char b[11];
  ssize_t n = ::pread(fd, b, sizeof b, 0);
  ::close(fd);
  return n == ssize_t(sizeof b) && std::memcmp(b, kMagic, sizeof b) == 0 ? 1 : 0;
}

int ddb_blkcreate(const char *name) {
  return slotnomem([&] { return blkcreate(name); });
}

int ddbi_blkcreatenew(const char *name) {
  return slotnomem([&] { return blkcreatenew(name); });
}

static int blkopen(const char *name, int mode) {
  ddbi_start();
  if (!name || std::strlen(name) > DDB_FILENAMELEN || (mode != 0 && mode != 1))
    return ddb_seterror(DDB_ERR_ARG);
  int s = slotfree();
  if (s < 0) return ddb_seterror(DDB_ERR_TOOMANY);
  try {
    cachealloc();
  } catch (const std::bad_alloc &) {
    cachefreeall();
    return ddb_seterror(DDB_ERR_NOMEM);
  }
  cacheclean();
  std::string path = ddbi_expand(name);
  int fd = openretry(path.c_str(), mode ? O_RDWR : O_RDONLY, 0);
  if (fd < 0) {
    // A file on a read-only file system is there, and cannot be written.
    const bool refused = errno == EACCES || (mode && (errno == EROFS || errno == EPERM));
    int code = refused ? (mode ? DDB_ERR_NOWRITE : DDB_ERR_NOREAD) : DDB_ERR_NOFILE;
    if (!anyinuse()) cachefreeall();
    return ddb_seterror(code, nullptr, path.c_str());
  }
  struct stat st;
  if (fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    // Directories and devices are no design databases (reading them would fail or block).
    closeretry(fd);
    if (!anyinuse()) cachefreeall();
    return ddb_seterror(S_ISDIR(st.st_mode) ? DDB_ERR_NOFILE : DDB_ERR_NOTDDB, nullptr,
                        path.c_str());
  }
  fillslot(s, name, path, fd, mode);
  if (lockslot(s) < 0) return -1;
  DdbFile &f = ddbg.files[s];
  unsigned char one;
  if (pread(fd, &one, 1, 0) != 1) {
    ddbi_release(s);
    return ddb_seterror(DDB_ERR_NOFILE, nullptr, path.c_str());
  }
  unsigned char *b = ddbg.scratch;
  if (ddbi_pread(fd, b, DDB_BLOCKSIZE, 0) < 0) {
    // A file shorter than the header block is a design file cut short only when what it holds
    // begins as the magic does; a short text file is no design file at all.
    ssize_t n = pread(fd, b, 11, 0);
    bool other = n > 0 && std::memcmp(b, kMagic, static_cast<size_t>(n)) != 0;
    ddbi_release(s);
    return ddb_seterror(other ? DDB_ERR_NOTDDB : DDB_ERR_ACCESS, nullptr, path.c_str());
  }
  if (std::memcmp(b, kMagic, 11) != 0) {
    ddbi_release(s);
    return ddb_seterror(DDB_ERR_NOTDDB, nullptr, path.c_str());
  }
  parseheader(f, b, true);
  // A change of this program under way: the file carries the modified flag, or will once the
  // change's journal is synced (its slot has it already). A read-only open follows a change
  // that its writer shares (ddb_sharechange) as a reader slot opened before it does.
  const DdbFile *c = changer(f);
  const bool follow = c && c->sharereads && mode == 0;
  if ((f.modified && !follow) || (c && !follow) || f.blockcount < 1 || f.blockcount >= (1 << 26)) {
    ddb_damaged(s);
    ddbi_release(s);
    return -1;
  }
  if (follow) {
    f.modified = 0;
    livehead(f);
  }
  if (ddbi_get16(b + DDB_HDR_STREAM) != 0) f.ds.state = -1;
  return s;
}

// Opens path for ddb_blkcreate: created exclusively, or an existing file that is empty under
// the exclusive lock. The descriptor, or -1 with the error set.
static int createfd(const std::string &path, bool *existed) {
  int fd = openretry(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
  *existed = fd < 0 && errno == EEXIST;
  if (*existed) fd = openretry(path.c_str(), O_RDWR, 0);
  if (fd < 0)
    return ddb_seterror(errno == EACCES ? DDB_ERR_NOWRITE : DDB_ERR_CREATE, nullptr, path.c_str());
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    closeretry(fd);
    return ddb_seterror(DDB_ERR_CREATE, nullptr, path.c_str());
  }
  return fd;
}

// True when path can be opened and holds at least one byte (a file ddb_blkcreate refuses).
static bool holdsbytes(const std::string &path) {
  int probe = openretry(path.c_str(), O_RDONLY, 0);
  if (probe < 0) return false;
  unsigned char one;
  ssize_t r = pread(probe, &one, 1, 0);
  closeretry(probe);
  return r == 1;
}

// createslot: the first steps of a creation: name checked and expanded into *path, no file
// with bytes there, a free slot and the block cache ready (its clean entries dropped). The
// slot, or -1 with the error.
static int createslot(const char *name, std::string *path) {
  ddbi_start();
  if (!name || std::strlen(name) > DDB_FILENAMELEN) return ddb_seterror(DDB_ERR_ARG);
  *path = ddbi_expand(name);
  if (holdsbytes(*path)) return ddb_seterror(DDB_ERR_CREATE, nullptr, path->c_str());
  int s = slotfree();
  if (s < 0) return ddb_seterror(DDB_ERR_TOOMANY);
  try {
    cachealloc();
  } catch (const std::bad_alloc &) {
    cachefreeall();
    return ddb_seterror(DDB_ERR_NOMEM);
  }
  cacheclean();
  return s;
}

static int blkcreate(const char *name) {
  std::string path;
  int s = createslot(name, &path);
  if (s < 0) return -1;
  bool existed = false;
  int fd = createfd(path, &existed);
  if (fd < 0) {
    if (!anyinuse()) cachefreeall();
    return -1;
  }
  fillslot(s, name, path, fd, 1);
  if (lockslot(s, existed) < 0) return -1;
  DdbFile &f = ddbg.files[s];
  // Another program may have written the file between the probe and the lock, also one that
  // opened the file this program had just created and took the lock first: the file is theirs
  // (the caller opens it instead), and so is a journal beside it.
  if (f.fileblocks > 0) {
    ddbi_release(s);
    return ddb_seterror(DDB_ERR_CREATE, nullptr, path.c_str());
  }
  // A journal beside an empty file this program created belonged to a file deleted since, or
  // to a creator that died before its first block: it is stale.
  if (!existed && !ddbi_lockshared(s)) unlink(ddbi_journalname(path).c_str());
  for (int &h : f.slotheads) h = -1;
  f.blockcount = 0;
  if (ddbi_jbegin(s) < 0) {  // error 3 with the path, or 1
    DdbError err = ddb_error;
    ddbi_release(s);
    ddb_error = err;
    return -1;
  }
  // The journal of an empty file (its header, size 0) needs no sync: without it the next open
  // clears the modified flag and finds the file empty, as created.
  f.jdirty = 0;
  f.blockcount = 1;
  f.modified = 1;
  f.synced = 0;
  if (ddbi_writeheader(s) < 0) {
    ddbi_release(s);
    return ddb_seterror(DDB_ERR_ACCESS, nullptr, path.c_str());
  }
  if (flushslot(s) < 0) return -1;
  f.flagdisk = f.flagfile = 1;
  return s;
}

// The unnamed file is made in the folder of the name with the permissions of a named creation;
// its slot starts as ddb_blkcreate's (block count 1, lists empty, modified) but writes no
// header until its close.
static int blkcreatenew(const char *name) {
  std::string path;
  int s = createslot(name, &path);
  if (s < 0) return -1;
  size_t cut = path.rfind('/');
  std::string folder = cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
  int fd = openretry(folder.c_str(), O_RDWR | O_TMPFILE, 0666);
  if (fd < 0) {
    // No access: as ddb_blkcreate would report it; anything else (a file system without
    // unnamed files among them): error 2, and the caller creates the file by name.
    int code = errno == EACCES ? DDB_ERR_NOWRITE : DDB_ERR_CREATE;
    if (!anyinuse()) cachefreeall();
    return ddb_seterror(code, nullptr, path.c_str());
  }
  fillslot(s, name, path, fd, 1);
  if (lockslot(s, false) < 0) return -1;
  DdbFile &f = ddbg.files[s];
  f.unnamed = 1;
  for (int &h : f.slotheads) h = -1;
  f.blockcount = 1;
  f.modified = 1;
  f.synced = 0;
  return s;
}

// Debug builds with VUX_DDBCHECK set check every file after a change was completed.
static void checkafterclose(const std::string &path) {
#ifndef NDEBUG
  if (!std::getenv("VUX_DDBCHECK")) return;
  char report[2048];
  int problems = ddb_check(path.c_str(), 0, report, sizeof report);
  if (problems > 0) std::fprintf(stderr, "%s: %d problems\n%s", path.c_str(), problems, report);
  assert(problems <= 0);
#else
  (void)path;
#endif
}

// Completes a new file written under no name at its close: its blocks and its header (the
// modified flag clear) written and synced, then its name linked to it and the folder synced.
// One that met a failure is left unnamed (it goes with its descriptor: 0, as a change rolled
// back). The slot is released on failure: error 3 (a folder whose sync fails loses the name
// again), or 2 when the name cannot be linked (taken meanwhile by another program's file, or
// the folder cannot link unnamed files).
static int finishnew(int file) {
  DdbFile &f = ddbg.files[file];
  f.modified = 0;
  if (f.txfail) return 0;
  if (writeout(file, true) < 0 || ddbi_writeheader(file) < 0 || ddbi_sync(f.fd) < 0) {
    ddbi_fileerror(DDB_ERR_ACCESS, file);
    DdbError err = ddb_error;
    ddbi_release(file);
    ddb_error = err;
    return -1;
  }
  // The descriptor names the file for linkat (AT_EMPTY_PATH) where the process may do that,
  // else its entry in /proc does.
  int r = linkat(f.fd, "", AT_FDCWD, f.path.c_str(), AT_EMPTY_PATH);
  if (r != 0 && errno != EEXIST) {
    char proc[48];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", f.fd);
    r = linkat(AT_FDCWD, proc, AT_FDCWD, f.path.c_str(), AT_SYMLINK_FOLLOW);
  }
  int code = r != 0 ? DDB_ERR_CREATE : ddbi_syncdir(f.path.c_str()) < 0 ? DDB_ERR_ACCESS : 0;
  // A close that fails leaves no file: a name linked before the folder's sync failed goes again.
  if (code == DDB_ERR_ACCESS) unlink(f.path.c_str());
  if (code) {
    ddb_seterror(code, nullptr, f.path.c_str());
    DdbError err = ddb_error;
    ddbi_release(file);
    ddb_error = err;
    return -1;
  }
  f.synced = 1;
  return 0;
}

// After the change of slot file was rolled back: the file holds the blocks of the consistent
// point again, while the cache entries and stream windows of every slot open on it may hold
// blocks of the change that a write-out had put into the file (read since by a read-only slot,
// or left clean in the writer's own entries). They are dropped, and with them the changes the
// writing slot had not written.
static void forgetchange(int file) {
  const DdbFile &f = ddbg.files[file];
  ++ddbg.blkgen;
  for (int s = 0; s < DDB_MAXFILES; ++s) {
    DdbFile &o = ddbg.files[s];
    if (o.inuse && samefile(o, f)) o.wincount = 0;
  }
  if (!cacheready()) return;
  for (int i = 0; i < ddbg.cacheused; ++i) {
    const DdbCacheEntry &e = ddbg.cache[i];
    if (e.block < 0 || (e.dirty && e.file != file)) continue;
    if (e.file == file || samefile(ddbg.files[e.file], f)) cacheremove(i);
  }
}

// Completes the change of a writable slot at a consistent point: everything written on disk,
// then the header with the modified flag clear, then the journal emptied (keep = 1, a flush)
// or deleted (keep = 0, the close). A change that met a failure is rolled back instead (the
// journal deleted). The slot is released on failure (error 3).
static int finishchange(int file, int keep) {
  DdbFile &f = ddbg.files[file];
  if (f.unnamed) return keep ? 0 : finishnew(file);
  f.modified = 0;
  if (f.txfail) {
    DdbError err = ddb_error;
    int r = ddbi_jrollback(file);
    forgetchange(file);
    if (r < 0) {
      ddbi_release(file);
      return -1;
    }
    ddb_error = err;
    f.txfail = 0;
    ddbi_knowngood(file, 0);
    return 0;
  }
  if (writeout(file, true) < 0 || beforeblocks(file) < 0 || (!f.synced && ddbi_sync(f.fd) < 0) ||
      ddbi_writeheader(file) < 0 || ddbi_sync(f.fd) < 0) {
    // The file may hold part of the change: it goes back to the consistent point (or, when
    // that fails too, the journal stays hot for the next open).
    ddbi_fileerror(DDB_ERR_ACCESS, file);
    DdbError err = ddb_error;
    ddbi_jrollback(file);
    forgetchange(file);
    ddbi_knowngood(file, 0);
    ddbi_release(file);
    ddb_error = err;
    return -1;
  }
  ddbi_knowngood(file, 1);
  if (ddbi_jend(file, keep) < 0) {
    ddbi_fileerror(DDB_ERR_ACCESS, file);
    ddbi_release(file);
    return -1;
  }
  f.synced = 1;
  return 0;
}

int ddb_blkclose(int file) {
  DdbFile *f = ddbi_file(file);
  if (!f) return -1;
  ddbi_streamfree(f->ds);
  if (f->ds.state == 1) f->ds.state = f->ds.broken ? -1 : 0;
  bool changed = f->writable && f->modified;
  if (changed && finishchange(file, 0) < 0) return -1;
  // The journal kept since the last flush goes with the close.
  int r = ddbi_jend(file, 0);
  std::string path = std::move(f->path);  // taken, not copied: closing allocates nothing
  int fd = f->fd;
  f->fd = -1;
  if (closeretry(fd) < 0) r = -1;
  ddbi_release(file);
  if (r < 0) return ddb_seterror(DDB_ERR_ACCESS, nullptr, path.c_str());
  if (changed) checkafterclose(path);
  return 0;
}

int ddb_blkflush(int file) {
  DdbFile *f = ddbi_file(file);
  if (!f) return -1;
  if (f->ds.state == 1) f->ds.state = f->ds.broken ? -1 : 0;
  if (!f->writable || !f->modified || f->unnamed) return 0;  // unnamed: complete at the close
  if (f->txfail) {
    // The change is rolled back; the slot then holds the file as it was before the change.
    if (finishchange(file, 1) < 0) return -1;
    unsigned char *b = ddbg.scratch;
    if (ddbi_pread(f->fd, b, DDB_BLOCKSIZE, 0) < 0) {
      ddbi_fileerror(DDB_ERR_ACCESS, file);
      ddbi_release(file);
      return -1;
    }
    parseheader(*f, b, true);
    return ddb_damaged(file);
  }
  return finishchange(file, 1);
}

const char *ddb_blkfilename(int file) {
  if (file < 0 || file >= DDB_MAXFILES || !ddbg.files[file].inuse) return nullptr;
  return ddbg.files[file].path.c_str();
}

int ddb_markmodified(int file) {
  DdbFile *f = ddbi_file(file);
  if (!f) return -1;
  f->synced = 0;
  if (f->modified) return 0;
  // A damaged file is found before the first byte of a change is written, and then the slot
  // writes nothing (it stays open: its reads go on, its close reports nothing more).
  if (ddbi_checkchange(file) < 0) {
    if (!f->refused) ddbi_release(file);  // as a change that could not begin
    return -1;
  }
  if (ddbi_jbegin(file) < 0) {
    ddbi_release(file);
    return -1;
  }
  f->modified = 1;
  if (f->jfresh && writeflag(file) < 0) {
    ddbi_fileerror(DDB_ERR_ACCESS, file);
    ddbi_release(file);
    return -1;
  }
  return 0;
}

// ---- Blocks ----------------------------------------------------------------------------------

// Reads a run of up to `run` (at most DDB_STREAMRUN) blocks from block on into the slot's
// stream window.
static int fillwindow(DdbFile &f, int file, int block, int run = DDB_PREFETCH) {
  int n = std::min(run, f.blockcount - block);
  try {
    if (f.window.size() < static_cast<size_t>(n) * DDB_BLOCKSIZE)
      f.window.resize(static_cast<size_t>(DDB_STREAMRUN) * DDB_BLOCKSIZE);
  } catch (const std::bad_alloc &) {
    return ddb_seterror(DDB_ERR_NOMEM);
  }
  f.wincount = 0;
  if (injectread()) return ddbi_fileerror(DDB_ERR_ACCESS, file);
  ssize_t r = -1;
  do
    r = pread(f.fd, f.window.data(), static_cast<size_t>(n) * DDB_BLOCKSIZE,
              static_cast<off_t>(block) * DDB_BLOCKSIZE);
  while (r < 0 && errno == EINTR);
  if (r < DDB_BLOCKSIZE) return ddbi_fileerror(DDB_ERR_ACCESS, file);
  f.winstart = block;
  f.wincount = static_cast<int>(r / DDB_BLOCKSIZE);
  ++ddbg.jstats.reads;
  ddbg.jstats.readblocks += f.wincount;
  return 0;
}

// Blocks of a cache miss: the block and the ones read ahead with it.
static unsigned char aheadbuf[DDB_READAHEAD * DDB_BLOCKSIZE];

// Reads up to n blocks from block on into aheadbuf in one system call: the number read (at
// least need, 1 <= need <= n; fewer than n only where the file ends), or -1 with error 3.
static int readahead(DdbFile &f, int file, int block, int n, int need = 1) {
  if (injectread()) return ddbi_fileerror(DDB_ERR_ACCESS, file);
  off_t off = static_cast<off_t>(block) * DDB_BLOCKSIZE;
  size_t want = static_cast<size_t>(n) * DDB_BLOCKSIZE, got = 0;
  // Only the first need blocks must be there; a short read continues up to them.
  while (got < static_cast<size_t>(need) * DDB_BLOCKSIZE) {
    ssize_t r = pread(f.fd, aheadbuf + got, want - got, off + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return ddbi_fileerror(DDB_ERR_ACCESS, file);
    got += static_cast<size_t>(r);
  }
  ++ddbg.jstats.reads;
  ddbg.jstats.readblocks += static_cast<long>(got / DDB_BLOCKSIZE);
  return static_cast<int>(got / DDB_BLOCKSIZE);
}

// Keeps a block read ahead: only when the slot has no entry for it, no slot on the same file
// holds a change of it (the disk's bytes would be stale) and room is had without a write-out
// (reading never decides when changed blocks reach the file).
static void cacheahead(int file, int block, const unsigned char *bytes) {
  if (cachefind(file, block) >= 0 || dirtyfind(file, block) >= 0) return;
  if (cachefullofchange()) return;
  cacheput(file, block, bytes, true);
}

int ddbi_blkreadnode(int file, int block, void *buf, bool *checked) {
  *checked = false;
  DdbFile *f = ddbi_file(file);
  if (!f) return -1;
  if (block <= 0 || block >= f->blockcount) return ddbi_damaged(file);
  int i = cachefind(file, block);
  if (i >= 0) {
    std::memcpy(buf, cachebytes(i), DDB_BLOCKSIZE);
    cachetouch(i);
    *checked = ddbg.cache[i].nodeok != 0;
    return 0;
  }
  return ddbi_blkread(file, block, buf, 0);
}

const unsigned char *ddbi_blkpeeknode(int file, int block, DdbCacheEntry **entry) {
  DdbFile *f = ddbi_file(file);
  if (!f || block <= 0 || block >= f->blockcount) return nullptr;
  int i = cachefind(file, block);
  if (i < 0 || !ddbg.cache[i].nodeok) return nullptr;
  cachetouch(i);
  if (entry) *entry = &ddbg.cache[i];
  return cachebytes(i);
}

const unsigned char *ddbi_blkpeeknodeat(int file, int block, int *hint, uint64_t *change) {
  DdbFile *f = ddbi_file(file);
  if (!f || block <= 0 || block >= f->blockcount) return nullptr;
  int i = *hint = cachefindat(file, block, *hint);
  if (i < 0 || !ddbg.cache[i].nodeok) return nullptr;
  cachetouch(i);
  if (change) *change = ddbg.cache[i].change;
  return cachebytes(i);
}

uint64_t ddbi_blknodechange(int file, int block, int *hint) {
  DdbFile *f = ddbi_file(file);
  if (!f || block <= 0 || block >= f->blockcount) return 0;
  int i = *hint = cachefindat(file, block, *hint);
  return i >= 0 && ddbg.cache[i].nodeok ? ddbg.cache[i].change : 0;
}

void ddbi_blknodeok(int file, int block) {
  int i = cachefind(file, block);
  if (i < 0) return;
  ddbg.cache[i].nodeok = 1;
  ddbg.cache[i].nodecount = -1;
}

// beginwrite: the steps before block of file takes new bytes: the checks, the modified flag,
// the block's journal record, the copies of other slots on the file dropped. 0, or -1.
static int beginwrite(int file, int block) {
  DdbFile *f = ddbi_file(file);
  if (!f) return -1;
  if (block <= 0 || block >= f->blockcount) return ddbi_damaged(file);
  if (!f->writable) return ddb_seterror(DDB_ERR_ARG);
  if (ddb_markmodified(file) < 0 || ddbi_jsave(file, block) < 0) return -1;
  cacheinvalidate(file, block);
  return 0;
}

const unsigned char *ddbi_blkclean(int file, int block) {
  int i = cachefind(file, block);
  return i >= 0 && !ddbg.cache[i].dirty ? cachebytes(i) : nullptr;
}

// ddbi_blkcached: the slot's cached copy of block, in place and read-only (a hit of ddb_blkread,
// which it counts as), else null (the cache lacks it; the caller reads a copy, which reports
// any failure). Valid until the next call of the block layer.
// The entry ddbi_blkcached last found: ddbi_blkedit mostly changes that block next.
static int lastcached = -1;

const unsigned char *ddbi_blkcached(int file, int block, uint64_t *change) {
  DdbFile *f = ddbi_file(file);
  if (!f || block <= 0 || block >= f->blockcount) return nullptr;
  int i = cachefind(file, block);
  if (i < 0) return nullptr;
  lastcached = i;
  cachetouch(i);
  *change = ddbg.cache[i].change;
  return cachebytes(i);
}

int ddbi_blkedit(int file, int block, unsigned char **p, uint64_t *change, int hint) {
  *p = nullptr;
  if (beginwrite(file, block) < 0) return -1;
  int i = cachefindat(file, block, hint >= 0 ? hint : lastcached);
  if (i < 0) return 0;
  lruunlink(i);
  entryset(i, file, true, true);
  *change = ddbg.cache[i].change;
  *p = cachebytes(i);
  return 0;
}

// Looks a block up for reading: *f becomes its open file and *slot the cache slot holding its
// current contents (cached, or written and not yet flushed), -1 when it must come from the
// file. Returns 0, or -1 when the file is not open or the block number lies outside it (the
// file is then marked damaged).
static int readslot(int file, int block, DdbFile **f, int *slot) {
  *f = ddbi_file(file);
  if (!*f) return -1;
  if (block <= 0 || block >= (*f)->blockcount) return ddbi_damaged(file);
  *slot = cachefind(file, block);
  if (*slot < 0) *slot = dirtyfind(file, block);
  return 0;
}

// The block's bytes in the file's read window, which is first refilled from the block on (run
// blocks at most) when it does not hold the block. nullptr when that read fails.
static const unsigned char *windowbytes(DdbFile &f, int file, int block, int run) {
  if (!(block >= f.winstart && block < f.winstart + f.wincount) &&
      fillwindow(f, file, block, run) < 0)
    return nullptr;
  return &f.window[static_cast<size_t>(block - f.winstart) * DDB_BLOCKSIZE];
}

// A cache miss of peekentry: a dirty entry of another slot on the same file, else the file.
// whole: the miss of a small stream read whole (ddbi_blkpeekslots).
[[gnu::noinline]] static int peekmiss(DdbFile &f, int file, int block, const unsigned char **p,
                                      bool whole) {
  int i = dirtyfind(file, block);
  if (i >= 0) {
    cachetouch(i);
    *p = cachebytes(i);
    return i;
  }
  // Runs of reads in file order: a miss within 2 * DDB_READAHEAD blocks after the slot's
  // previous miss reads the following blocks with it (one system call instead of one per block;
  // elements and their directory nodes read in the order written). While the slot reads small
  // streams whole (the SQL engine's rows and index entries, one per key: scattered, even when
  // they happen to ascend) a run starts only with three misses in a row, each one or two blocks
  // after the one before: blocks read ahead and not used would cost their copy into the cache
  // and push useful blocks out. Look-ups far apart read their one block either way.
  // Small streams written into the free slots of slot blocks taken from the slot lists (newest
  // block first) read those blocks against file order. While the slot reads small streams
  // whole, a block read (not a stream read whole: whole, the selects' reads, one block each)
  // brings the blocks below it with it (up to DDB_READAHEAD blocks, ending with the miss) once
  // three misses in a row each lay one or two blocks below the one before; the run goes on while
  // each miss lies within 2 * DDB_READAHEAD blocks below the one before. Elements read as
  // before (their reads follow file order).
  int reach = !f.scattered || f.runmisses >= 2 ? 2 * DDB_READAHEAD : 2;
  int downreach = f.downmisses >= 2 ? 2 * DDB_READAHEAD : 2;
  bool close = f.lastmiss >= 0 && block > f.lastmiss && block - f.lastmiss <= reach;
  bool below =
      f.scattered && f.lastmiss >= 0 && block < f.lastmiss && f.lastmiss - block <= downreach;
  f.runmisses = close ? f.runmisses + 1 : 0;
  f.downmisses = below ? f.downmisses + 1 : 0;
  f.lastmiss = block;
  bool ahead = f.scattered ? f.runmisses >= 2 : close;
  // The blocks read: first .. first + n - 1, the miss at index at.
  int first = block, n = 1;
  if (ahead) {
    n = std::min(DDB_READAHEAD, f.blockcount - block);
  } else if (f.downmisses >= 2 && !whole) {
    first = std::max(1, block - DDB_READAHEAD + 1);
    n = block - first + 1;
  }
  int at = block - first;
  int got = readahead(f, file, first, n, at + 1);
  const unsigned char *mine = aheadbuf + static_cast<size_t>(at) * DDB_BLOCKSIZE;
  if (got < 0 || cacheput(file, block, mine, true) < 0) return -1;
  // The blocks next in the run's direction go in last (the hot end of the cache).
  for (int j = got - 1; j > at; --j)
    cacheahead(file, first + j, aheadbuf + static_cast<size_t>(j) * DDB_BLOCKSIZE);
  for (int j = 0; j < at; ++j)
    cacheahead(file, first + j, aheadbuf + static_cast<size_t>(j) * DDB_BLOCKSIZE);
  // The cache may have grown (moving its bytes) or not kept the block: found again.
  i = cachefind(file, block);
  *p = i >= 0 ? cachebytes(i) : mine;
  return i;
}

// The bytes of (file, block) as ddb_blkread gives them, in place (*p; null on failure), and the
// cache entry that holds them (-1 when they are in aheadbuf). scattered: 1 a small stream read
// whole, 0 the first piece of a stream opened (either sets the slot's kind of reads), -1 another
// read (keeps it).
[[gnu::always_inline]] static inline int peekentry(int file, int block, const unsigned char **p,
                                                   int scattered = -1) {
  *p = nullptr;
  DdbFile *f = ddbi_file(file);
  if (!f) return -1;
  if (block <= 0 || block >= f->blockcount) return ddbi_damaged(file);
  int i = cachefind(file, block);
  if (scattered >= 0) f->scattered = scattered;
  if (i < 0) return peekmiss(*f, file, block, p, scattered == 1);
  cachetouch(i);
  *p = cachebytes(i);
  return i;
}

const unsigned char *ddbi_blkpeekslots(int file, int block, uint32_t *heads) {
  const unsigned char *p;
  int i = peekentry(file, block, &p, 1);
  if (!p) return nullptr;
  if (i < 0) {
    *heads = ddbi_chainheads(p);
    return p;
  }
  DdbCacheEntry &e = ddbg.cache[i];
  if (!e.headsok) {
    e.heads = ddbi_chainheads(p);
    e.headsok = 1;
  }
  *heads = e.heads;
  return p;
}

// The blocks a prefetch brings: missing from the cache, ascending (reused).
static std::vector<int> fetchlist;

void ddbi_blkprefetch(int file, const int *blocks, int n) {
  if (file < 0 || file >= DDB_MAXFILES || !ddbg.files[file].inuse || !cacheready()) return;
  DdbFile &f = ddbg.files[file];
  fetchlist.clear();
  try {
    for (int k = 0; k < n; ++k) {
      int b = blocks[k];
      if (b <= 0 || b >= f.blockcount || b >= f.fileblocks || (k && b == blocks[k - 1])) continue;
      if (cachefind(file, b) < 0) fetchlist.push_back(b);
    }
  } catch (const std::bad_alloc &) {
    return;
  }
  if (fetchlist.size() < 2) return;  // one block: its own read brings it as before
  std::sort(fetchlist.begin(), fetchlist.end());
  fetchlist.erase(std::unique(fetchlist.begin(), fetchlist.end()), fetchlist.end());
  size_t k = 0;
  while (k < fetchlist.size()) {
    // The next group: blocks within DDB_READAHEAD of its first one, none changed and unwritten.
    int want[DDB_READAHEAD], m = 0;
    for (; k < fetchlist.size(); ++k) {
      int b = fetchlist[k];
      if (m && b - want[0] >= DDB_READAHEAD) break;
      if (dirtyfind(file, b) < 0) want[m++] = b;
    }
    if (m < 2) continue;
    // Room without a write-out only (reading never decides when changed blocks reach the file).
    if (cachefullofchange()) return;
    int first = want[0];
    size_t span = static_cast<size_t>(want[m - 1] - first + 1) * DDB_BLOCKSIZE;
    ssize_t r;
    do r = pread(f.fd, aheadbuf, span, static_cast<off_t>(first) * DDB_BLOCKSIZE);
    while (r < 0 && errno == EINTR);
    if (r < DDB_BLOCKSIZE) continue;
    int got = static_cast<int>(r / DDB_BLOCKSIZE);
    ++ddbg.jstats.reads;
    ddbg.jstats.readblocks += got;
    for (int j = 0; j < m && want[j] - first < got; ++j) {
      if (cachefullofchange()) return;
      cacheput(file, want[j], aheadbuf + static_cast<size_t>(want[j] - first) * DDB_BLOCKSIZE,
               true);
    }
  }
}

int ddbi_blkread(int file, int block, void *buf, int stream) {
  if (stream != 1) {
    const unsigned char *p;
    peekentry(file, block, &p, stream == 2 ? 0 : -1);
    if (!p) return -1;
    std::memcpy(buf, p, DDB_BLOCKSIZE);
    return 0;
  }
  DdbFile *f = nullptr;
  int i = -1;
  if (readslot(file, block, &f, &i) < 0) return -1;
  if (i >= 0) {
    std::memcpy(buf, cachebytes(i), DDB_BLOCKSIZE);
    return 0;
  }
  const unsigned char *w = windowbytes(*f, file, block, DDB_PREFETCH);
  if (!w) return -1;
  std::memcpy(buf, w, DDB_BLOCKSIZE);
  return 0;
}

int ddbi_blkstream(int file, int block, unsigned char *buf, int run, const unsigned char **p) {
  DdbFile *f = nullptr;
  int i = -1;
  if (readslot(file, block, &f, &i) < 0) return -1;
  if (i >= 0) {
    std::memcpy(buf, cachebytes(i), DDB_BLOCKSIZE);
    *p = buf;
    return 0;
  }
  const unsigned char *w = windowbytes(*f, file, block, run);
  if (!w) return -1;
  *p = w;
  return 0;
}

int ddb_blkread(int file, int block, void *buf) { return ddbi_blkread(file, block, buf, 0); }

int ddb_blkwrite(int block, int file, const void *buf) {
  if (beginwrite(file, block) < 0) return -1;
  return blkchange(file, block, buf);
}

int ddb_blkalloc(int file) {
  DdbFile *f = ddbi_file(file);
  if (!f) return -1;
  if (!f->writable) return ddb_seterror(DDB_ERR_ARG);
  if (ddb_markmodified(file) < 0) return -1;
  int oldfree = f->freehead, oldcount = f->blockcount;
  int block;
  if (f->freehead != -1) {
    block = f->freehead;
    if (block <= 0 || block >= f->blockcount) return ddbi_damaged(file);
    unsigned char *b = ddbg.scratch;
    if (readforchange(file, block, b) < 0) return -1;
    // A free-list member that is not a free block would hand out a block in use.
    if (b[DDB_BLOCKSIZE - 1] != DDB_BLK_FREE) return ddbi_damaged(file);
    f->freehead = ddbi_get32(b);
  } else {
    if (f->blockcount >= (1 << 26) - 1)
      return ddb_seterror(DDB_ERR_LIMIT, nullptr, f->path.c_str());
    block = f->blockcount++;
    if (f->fileblocks < f->blockcount) f->fileblocks = f->blockcount;
  }
  if (ddbi_jsave(file, block) < 0) {
    f->freehead = oldfree;
    f->blockcount = oldcount;
    return -1;
  }
  cacheinvalidate(file, block);
  // The zeros are a dirty entry: the caller's content replaces them before they reach the file.
  if (blkchange(file, block, nullptr) < 0) {
    f->freehead = oldfree;
    f->blockcount = oldcount;
    return -1;
  }
  return block;
}

int ddb_blkfree(int file, int block) {
  DdbFile *f = ddbi_file(file);
  if (!f) return -1;
  if (block <= 0 || block >= f->blockcount || !f->writable) return ddb_seterror(DDB_ERR_ARG);
  unsigned char *b = ddbg.scratch;
  if (readforchange(file, block, b) < 0) return -1;
  if (b[DDB_BLOCKSIZE - 1] == DDB_BLK_FREE) return ddb_seterror(DDB_ERR_ARG);
  if (ddb_markmodified(file) < 0 || ddbi_jsave(file, block) < 0) return -1;
  cacheinvalidate(file, block);
  std::memset(b, 0, DDB_BLOCKSIZE);
  ddbi_put32(b, f->freehead);
  b[DDB_BLOCKSIZE - 1] = DDB_BLK_FREE;
  if (blkchange(file, block, b) < 0) return -1;
  f->freehead = block;
  return 0;
}

int ddb_blkgetuser(int file, int block, void *buf) {
  unsigned char b[DDB_BLOCKSIZE];
  if (ddb_blkread(file, block, b) < 0) return -1;
  if (b[DDB_BLOCKSIZE - 1] > DDB_BLK_USERMAX) return ddb_seterror(DDB_ERR_ARG);
  std::memcpy(buf, b, DDB_BLOCKSIZE);
  return 0;
}

int ddb_blkputuser(int file, int block, const void *buf) {
  unsigned char b[DDB_BLOCKSIZE];
  if (ddb_blkread(file, block, b) < 0) return -1;
  if (b[DDB_BLOCKSIZE - 1] > DDB_BLK_USERMAX ||
      static_cast<const unsigned char *>(buf)[DDB_BLOCKSIZE - 1] > DDB_BLK_USERMAX)
    return ddb_seterror(DDB_ERR_ARG);
  return ddb_blkwrite(block, file, buf);
}

int ddb_isddbname(const char *name) {
  if (!name) return 0;
  const size_t n = std::strlen(name);
  if (n >= 4 && utl_stricmp(name + n - 4, ".ddb") == 0) return 1;
  return n == 0 ? 0 : ddb_isdbfile(name);
}
