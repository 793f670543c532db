// Rollback journal and process locks of design database files.
//
// A change of a file runs from its first block write after a consistent point (open, flush,
// close) to the next consistent point. Before the first write the original content of every
// block that the change overwrites goes into the journal "<file>-journal" beside the file:
//
//   journal header, 512 bytes (integers little-endian):
//     0   8  magic "VUXJRNL" and a zero byte
//     8   4  block count of the file's header at the consistent point
//     12  8  size of the file at the consistent point, bytes
//     20  4  check of bytes 0..19
//     24 488 zero
//   then one record per saved block, 520 bytes each:
//     0   4  block number
//     4 512  the block's bytes at the consistent point (zeros past the old end of the file)
//     516 4  check of bytes 0..515
//
// Order of a change (invariants):
//   1. At the first change after a consistent point the journal header and the record of
//      block 0 (the header block) are written to the journal (not synced). When the journal was
//      created for this change (its folder synced: it can hold nothing of an earlier change),
//      the header block as it was, with the modified flag set, is written to the file at once
//      (not synced). A journal kept from the slot's previous change was emptied without a sync:
//      until its next sync the disk may still show that change's records, so the flag waits in
//      the slot (readers and opens of this process ask the slot, ddb_blk.cpp) and goes into the
//      file at the first write-out, after the journal's sync. No other block of the change
//      reaches the file before the next step.
//   2. A block below the old size gets its record before its first change; the records wait in
//      memory (jpend) and are written together, once, before the first of their blocks is
//      written to the file (ddbi_jflush): the journal is cut off behind the last record and
//      synced, with the header and the record of block 0 when this is the first write-out of
//      the change; then the file gets the modified flag (unless it has it already) and is
//      synced once, so that the flag is on disk before any block it protects and after the
//      journal that undoes them. Blocks at or past the old size need no record: rollback
//      truncates them away. A later write-out for room in the block cache may write only the
//      blocks that need no waiting record, without a sync (ddb_blk.cpp, writeout).
//   3. At the consistent point the file is synced, the header written with the modified flag
//      clear, the file synced again, and then the journal emptied (truncated to nothing, not
//      synced; the slot keeps it open for its next change) or, at the close, deleted (the
//      folder not synced).
// So the modified flag on disk tells whether the journal is hot: while it is set, the journal
// on disk is the one of the change under way (synced before the flag, by 1 and 2), and the file
// may hold part of that change; while it is clear, the file is at a consistent point (the flag
// is on disk before the first block of a change and cleared only after the last one is) and a
// journal beside it restores nothing: it is stale, also one whose emptying or deletion a power
// loss undid, and is removed. Rolling back a hot journal writes every record whose check holds
// (a record cut off by a crash belongs to a block that was never overwritten, by 2), truncates
// the file to the old size, syncs it and deletes the journal. A journal without its header or
// without the record of block 0 (empty, or cut off) belongs to a change that wrote nothing but
// the modified flag (by 1 and 2): the flag is cleared, which gives the header block of the
// consistent point again, and the journal deleted. So is a journal whose record of block 0
// differs from the file's header block (apart from the flags): a journal of an earlier change
// under a later header (not made by this order, which never leaves the flag over a stale
// journal; kept for files of earlier versions). Because the journal is cut off behind the
// records of each change before they are synced, records of an earlier change never follow
// those of the change under way. (The file system is trusted, as for every file, not to show
// bytes that were never written to the journal past its synced length.)
//
// Crash points of a short change after a flush (journal kept; "lost" = a power loss drops the
// writes not yet synced, in any combination):
//   - before the journal's sync: the file has neither the flag nor a block of the change; the
//     journal on disk may be empty, the previous change's records (emptying lost), or those
//     with this change's header and record of block 0 written over them: all stale, removed;
//     the file is as at the last consistent point.
//   - after the journal's sync, before or while the flag is written or synced: with the flag
//     on disk the journal is this change's alone (header, block 0, records): rolled back, which
//     changes nothing but the flag; without it, stale and removed.
//   - while blocks are written and the file synced: flag and journal on disk: rolled back.
//   - while the clean header is written or synced: lost, the flag is still set and the journal
//     rolls the change back; on disk (also cut off after its first half, which holds all the
//     fields and the flag), the change is complete and the journal stale.
//   - after the clean header's sync (the flush returns): complete; an emptying or a deletion
//     of the journal that a power loss undoes leaves a stale journal, removed at the next open.
// The first change after an open writes the flag at once (1): its journal was created, and the
// folder synced, before that write, so the disk shows no earlier change's records beside it.

// Process locks: every file open in a process holds one advisory lock on an open file
// description (F_OFD_SETLK over the whole file), shared while only read-only slots of this
// process have the file open, exclusive while a writable slot does. Slots on the same file
// (same device and inode) share the process's one lock entry, whose descriptor is a duplicate
// of a slot's, so that closing a slot never drops the lock of the others. An open that finds
// the lock held elsewhere retries for up to ddbg.lockwait milliseconds, calling the idle
// routine between attempts, then fails with DDB_ERR_LOCKED.

#include <fcntl.h>
#include <libgen.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "ddb_int.h"

namespace {

const char kJMagic[8] = {'V', 'U', 'X', 'J', 'R', 'N', 'L', 0};
enum {
  JHDR = 512,          // journal header, bytes
  JREC = 4 + 512 + 4,  // record, bytes
  JPOLL_MS = 20,       // pause between lock attempts, milliseconds
};

uint32_t jcheck(const unsigned char *p, size_t n) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

// Reads up to n bytes at off; the count read (short at the end of the file) or -1.
ssize_t readat(int fd, unsigned char *buf, size_t n, off_t off) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = pread(fd, buf + got, n - got, off + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

// Syncs the directory that holds path, so that a new journal's name survives a power loss.
int syncdir(const std::string &path) { return ddbi_syncdir(path.c_str()); }

int deletejournal(const std::string &jpath) {
  if (unlink(jpath.c_str()) == 0 || errno == ENOENT) return 0;
  return -1;
}

// Clears the modified flag of the header block of fd when it is set: the header as it was at
// the consistent point (the flag is written over the old header before anything else of a
// change, invariant 1). 0 or -1 (errno).
int clearflag(int fd) {
  unsigned char b[DDB_BLOCKSIZE];
  if (readat(fd, b, DDB_BLOCKSIZE, 0) != DDB_BLOCKSIZE || ddbi_get16(b + DDB_HDR_MODIFIED) == 0)
    return 0;
  ddbi_put16(b + DDB_HDR_MODIFIED, 0);
  if (ddbi_pwrite(fd, b, DDB_BLOCKSIZE, 0) < 0) return -1;
  return ddbi_sync(fd);
}

// True unless the header block of fd shows that the journal whose record of block 0 is rec0
// belongs to an earlier change: until its consistent point a change leaves the header block
// as it was, apart from the modified flag (written over the old header, invariant 1), and a
// change that reached its consistent point wrote its own header. Compared are the bytes before
// the flags (magic, block count, free list, root, slot lists). A journal whose emptying did not
// reach the disk before a power loss is thus not rolled back over a later state.
bool ownchange(int fd, const unsigned char *rec0) {
  unsigned char b[DDB_BLOCKSIZE];
  if (readat(fd, b, DDB_BLOCKSIZE, 0) != DDB_BLOCKSIZE) return true;
  return std::memcmp(b, rec0, DDB_HDR_MODIFIED) == 0;
}

// Restores the records of the journal open on jfd into fd and truncates fd; 0 or -1 (errno).
// A journal cut off before its header and the record of block 0 were whole restores nothing
// but the header's modified flag; so does one of an earlier change when found (the process
// that wrote it is gone: `found`; a change rolled back by its own writer is not earlier).
int restore(int jfd, int fd, bool found) {
  unsigned char h[JHDR];
  if (readat(jfd, h, JHDR, 0) != JHDR || std::memcmp(h, kJMagic, 8) != 0 ||
      ddbi_get32(h + 20) != static_cast<int32_t>(jcheck(h, 20)))
    return clearflag(fd);
  int64_t size = static_cast<int64_t>(static_cast<uint32_t>(ddbi_get32(h + 12))) |
                 static_cast<int64_t>(ddbi_get32(h + 16)) << 32;
  if (size < 0) return clearflag(fd);
  unsigned char r[JREC];
  off_t at = JHDR;
  for (; readat(jfd, r, JREC, at) == JREC; at += JREC) {
    bool whole = ddbi_get32(r + 516) == static_cast<int32_t>(jcheck(r, 516));
    int32_t block = ddbi_get32(r);
    // The first record of a file that was not empty is that of block 0.
    if (at == JHDR && size > 0 && (!whole || block != 0)) return clearflag(fd);
    if (found && at == JHDR && size > 0 && !ownchange(fd, r + 4)) return clearflag(fd);
    if (!whole) break;
    if (block < 0 || static_cast<int64_t>(block) * DDB_BLOCKSIZE >= size) break;
    if (ddbi_pwrite(fd, r + 4, DDB_BLOCKSIZE, static_cast<off_t>(block) * DDB_BLOCKSIZE) < 0)
      return -1;
  }
  if (at == JHDR && size > 0) return clearflag(fd);
  while (ftruncate(fd, static_cast<off_t>(size)) != 0)
    if (errno != EINTR) return -1;
  return ddbi_sync(fd);
}

// True when the file on fd has a header (magic and version) without the modified flag: the
// file is at a consistent point and a journal beside it restores nothing (order of a change,
// above). A file without a header (a creation cut off before its header was on disk) is not
// judged here.
bool stale(int fd) {
  static const char kFileMagic[11] = {'D', 'T', 'Y', 'P', 'E', '0', '0', '1', 3, 1, 0};
  unsigned char b[DDB_BLOCKSIZE];
  return readat(fd, b, DDB_BLOCKSIZE, 0) == DDB_BLOCKSIZE &&
         std::memcmp(b, kFileMagic, sizeof kFileMagic) == 0 &&
         ddbi_get16(b + DDB_HDR_MODIFIED) == 0;
}

// One attempt to set the lock of kind (F_RDLCK, F_WRLCK, F_UNLCK) on fd: 0 done, 1 held
// elsewhere, -1 failure. File systems without such locks count as done.
int trylock(int fd, short kind) {
  struct flock fl {};
  fl.l_type = kind;
  fl.l_whence = SEEK_SET;
  for (;;) {
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return 1;
    if (errno == EINVAL || errno == ENOLCK || errno == ENOSYS) return 0;
    return -1;
  }
}

// Sets the lock, waiting up to ddbg.lockwait ms. 0, or -1 with errno (EWOULDBLOCK: waited too
// long).
int waitlock(int fd, short kind) {
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    int r = trylock(fd, kind);
    if (r <= 0) return r;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count();
    if (ms >= ddbg.lockwait) {
      errno = EWOULDBLOCK;
      return -1;
    }
    if (ddbg.idle) ddbg.idle();
    struct timespec ts = {0, JPOLL_MS * 1000000L};
    nanosleep(&ts, nullptr);
  }
}

// Adds the time of its life to the journal's statistics (the outermost one of nested timers).
int jdepth = 0;
struct JTimer {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  JTimer() { ++jdepth; }
  ~JTimer() {
    if (--jdepth == 0)
      ddbg.jstats.nanos += std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();
  }
};

int lockerror(int file) {
  int code = errno == EWOULDBLOCK ? DDB_ERR_LOCKED : DDB_ERR_ACCESS;
  return ddbi_fileerror(code, file);
}

}  // namespace

std::string ddbi_journalname(const std::string &path) { return path + "-journal"; }

// A failing sync is an I/O error.
int ddbi_syncdir(const char *path) {
  if (ddbg.nosync) return 0;
  char copy[PATH_MAX];
  if (std::snprintf(copy, sizeof copy, "%s", path) >= static_cast<int>(sizeof copy)) return 0;
  int fd = open(dirname(copy), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  int r = ddbi_sync(fd, true);
  close(fd);
  return r;
}

// ---- Locks -------------------------------------------------------------------------------------

int ddbi_lock(int file) {
  DdbFile &f = ddbg.files[file];
  assert(f.inuse && f.lock < 0);
  int free = -1;
  for (int i = 0; i < DDB_MAXFILES; ++i) {
    DdbLock &l = ddbg.locks[i];
    if (l.fd >= 0 && l.dev == f.dev && l.ino == f.ino) {
      if (f.writable && !l.excl) {
        // Upgrade: the exclusive lock needs a descriptor open for writing. The shared lock is
        // given up first (our own shared lock would block our exclusive one).
        int fd = fcntl(f.fd, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) return ddbi_fileerror(DDB_ERR_ACCESS, file);
        // Released explicitly: a slot's descriptor may keep the old description open.
        trylock(l.fd, F_UNLCK);
        close(l.fd);
        l.fd = fd;
        if (waitlock(fd, F_WRLCK) < 0) {
          // The readers' shared lock back, after the program that may have taken the file
          // meanwhile (their slots then take the file anew, ddb_blk.cpp).
          int saved = errno;
          waitlock(fd, F_RDLCK);
          errno = saved;
          return lockerror(file);
        }
        l.excl = 1;
      }
      (f.writable ? l.writers : l.readers)++;
      f.lock = i;
      return 0;
    }
    if (l.fd < 0 && free < 0) free = i;
  }
  assert(free >= 0);  // at most one entry per slot
  DdbLock &l = ddbg.locks[free];
  int fd = fcntl(f.fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return ddbi_fileerror(DDB_ERR_ACCESS, file);
  if (waitlock(fd, f.writable ? F_WRLCK : F_RDLCK) < 0) {
    int saved = errno;
    close(fd);
    errno = saved;
    return lockerror(file);
  }
  l = DdbLock{f.dev, f.ino, fd, f.writable, f.writable ? 0 : 1, f.writable ? 1 : 0};
  f.lock = free;
  return 0;
}

void ddbi_unlock(int file) {
  DdbFile &f = ddbg.files[file];
  if (f.lock < 0) return;
  DdbLock &l = ddbg.locks[f.lock];
  f.lock = -1;
  (f.writable ? l.writers : l.readers)--;
  assert(l.readers >= 0 && l.writers >= 0);
  if (l.readers + l.writers == 0) {
    // Released explicitly: the slot's own descriptor shares the description until it closes.
    trylock(l.fd, F_UNLCK);
    close(l.fd);
    l = DdbLock{};
  } else if (l.writers == 0 && l.excl) {
    trylock(l.fd, F_RDLCK);  // a downgrade never waits
    l.excl = 0;
  }
}

int ddbi_lockshared(int file) {
  const DdbFile &f = ddbg.files[file];
  int n = 0;
  for (const DdbFile &o : ddbg.files)
    if (o.inuse && o.dev == f.dev && o.ino == f.ino) ++n;
  return n > 1;
}

// ---- Journal -----------------------------------------------------------------------------------

static int jbegin(int file);
static int jwrite(int file);

// A journal begun in vain (nothing of the file overwritten yet) is closed and deleted again, so
// that no hot journal stays behind a file that was never changed.
int ddbi_jbegin(int file) {
  JTimer timer;
  ++ddbg.jstats.begun;
  int r;
  try {
    r = jbegin(file);
  } catch (const std::bad_alloc &) {
    r = ddb_seterror(DDB_ERR_NOMEM);
  }
  DdbFile &f = ddbg.files[file];
  if (r < 0 && f.jfd >= 0) {
    DdbError err = ddb_error;
    close(f.jfd);
    f.jfd = -1;
    f.jlive = 0;
    std::vector<unsigned char>().swap(f.jdone);
    std::vector<unsigned char>().swap(f.jpend);
    unlink(f.jpath.c_str());
    ddb_error = err;
  }
  return r;
}

// Opens the journal for a change of slot file: the one the slot kept, else the one another
// slot of this process on the same file kept between its changes (taken over: that slot
// opens it again for its next change), else a new one, created exclusively (an existing one
// belongs to a change under way).
static int jopen(int file, mode_t mode) {
  DdbFile &f = ddbg.files[file];
  if (f.jfd >= 0) return 0;
  bool taken = false;
  for (int s = 0; s < DDB_MAXFILES; ++s) {
    DdbFile &o = ddbg.files[s];
    if (s == file || !o.inuse || o.jfd < 0 || o.jlive || o.dev != f.dev || o.ino != f.ino) continue;
    close(o.jfd);
    o.jfd = -1;
    taken = true;
  }
  int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | (taken ? 0 : O_CREAT | O_EXCL);
  int jfd;
  // The journal holds the file's content: nobody may read it who may not read the file.
  do jfd = open(f.jpath.c_str(), flags, mode & 0666);
  while (jfd < 0 && errno == EINTR);
  if (jfd < 0) return ddbi_fileerror(DDB_ERR_ACCESS, file);
  struct stat st;
  if (fstat(jfd, &st) != 0) {
    close(jfd);
    return ddbi_fileerror(DDB_ERR_ACCESS, file);
  }
  f.jfd = jfd;
  f.jnew = !taken;
  f.jlen = st.st_size;
  return 0;
}

// Writes the bytes waiting in jpend to the journal at its end (not synced). 0, or -1 with error
// 3 (they stay waiting).
static int jwrite(int file) {
  DdbFile &f = ddbg.files[file];
  if (f.jpend.empty()) return 0;
  assert(f.jfd >= 0);
  assert((f.jend == 0 ? f.jpend.size() - JHDR : f.jpend.size()) % JREC == 0);
  if (ddbi_pwrite(f.jfd, f.jpend.data(), f.jpend.size(), f.jend) < 0)
    return ddbi_fileerror(DDB_ERR_ACCESS, file);
  f.jend += static_cast<off_t>(f.jpend.size());
  f.jlen = std::max(f.jlen, f.jend);
  f.jdirty = 1;
  f.jpend.clear();
  return 0;
}

static int jbegin(int file) {
  DdbFile &f = ddbg.files[file];
  assert(f.writable && !f.jlive && f.jpend.empty());
  if (ddbi_nomem()) return ddb_seterror(DDB_ERR_NOMEM);
  struct stat st;
  if (fstat(f.fd, &st) != 0) return ddbi_fileerror(DDB_ERR_ACCESS, file);
  if (jopen(file, st.st_mode) < 0) return -1;
  f.jsize = st.st_size;
  f.jend = 0;
  f.jdone.assign(static_cast<size_t>((st.st_size + DDB_BLOCKSIZE - 1) / DDB_BLOCKSIZE), 0);
  f.jpend.assign(JHDR, 0);
  unsigned char *h = f.jpend.data();
  std::memcpy(h, kJMagic, 8);
  ddbi_put32(h + 8, f.blockcount);
  ddbi_put32(h + 12, static_cast<int32_t>(static_cast<uint64_t>(f.jsize) & 0xFFFFFFFFu));
  ddbi_put32(h + 16, static_cast<int32_t>(static_cast<uint64_t>(f.jsize) >> 32));
  ddbi_put32(h + 20, static_cast<int32_t>(jcheck(h, 20)));
  f.jlive = 1;
  if (f.abandoned) f.txfail = 1;
  f.flagdisk = 0;
  f.flagfile = 0;
  f.jfresh = 0;
  f.jheadok = 0;
  if (ddbi_jsave(file, 0) < 0) {
    f.jlive = 0;
    return -1;
  }
  // The record of block 0 follows the journal header while both wait.
  if (f.jpend.size() >= JHDR + JREC) {
    assert(ddbi_get32(&f.jpend[JHDR]) == 0);
    std::memcpy(f.jhead, &f.jpend[JHDR + 4], DDB_BLOCKSIZE);
    f.jheadok = 1;
  } else if (f.jsize >= DDB_BLOCKSIZE) {
    // The record went out at once (no memory to keep it waiting); block 0 is as it was.
    f.jheadok = readat(f.fd, f.jhead, DDB_BLOCKSIZE, 0) == DDB_BLOCKSIZE;
  }
  if (jwrite(file) < 0) {
    f.jlive = 0;
    return -1;
  }
  if (f.jnew) {
    ++ddbg.jstats.syncs;
    if (syncdir(f.jpath) < 0) {
      f.jlive = 0;
      return ddbi_fileerror(DDB_ERR_ACCESS, file);
    }
    f.jnew = 0;
    f.jfresh = 1;
  }
  return 0;
}

const unsigned char *ddbi_jheader(int file) {
  const DdbFile &f = ddbg.files[file];
  return f.jlive && f.jheadok ? f.jhead : nullptr;
}

int ddbi_jsave(int file, int block) {
  DdbFile &f = ddbg.files[file];
  // A new file written under no name has no journal: nothing of it is older than the change.
  assert(f.jlive ? f.jfd >= 0 : f.unnamed && f.jdone.empty());
  assert(block >= 0);
  if (static_cast<size_t>(block) >= f.jdone.size() || f.jdone[static_cast<size_t>(block)]) return 0;
  JTimer timer;
  // The disk still holds the block as of the consistent point: a block is written only after
  // its record went out (ddbi_jflush), and it gets its record before its first change.
  unsigned char own[JREC];
  unsigned char *r = own;
  size_t at = f.jpend.size();
  try {
    f.jpend.resize(at + JREC);
    r = &f.jpend[at];
  } catch (const std::bad_alloc &) {
    // No room to wait: the records waiting and this one go out now (as many syncs as before
    // the write-back, but the change goes on).
    if (ddbi_jflush(file) < 0) return -1;
  }
  ddbi_put32(r, block);
  // Not changed since the consistent point (no record yet), a clean cached copy holds the
  // bytes the file holds: freeing an element's blocks, which reads each of them to follow the
  // chain, would otherwise read every one a second time.
  if (const unsigned char *clean = ddbi_blkclean(file, block)) {
    std::memcpy(r + 4, clean, DDB_BLOCKSIZE);
  } else if (readat(f.fd, r + 4, DDB_BLOCKSIZE, static_cast<off_t>(block) * DDB_BLOCKSIZE) < 0) {
    if (r != own) f.jpend.resize(at);
    return ddbi_fileerror(DDB_ERR_ACCESS, file);
  }
  ddbi_put32(r + 516, static_cast<int32_t>(jcheck(r, 516)));
  ++ddbg.jstats.records;
  if (r == own) {
    ++ddbg.jstats.syncs;
    if (ddbi_pwrite(f.jfd, r, JREC, f.jend) < 0 || ddbi_sync(f.jfd) < 0)
      return ddbi_fileerror(DDB_ERR_ACCESS, file);
    f.jend += JREC;
    f.jlen = std::max(f.jlen, f.jend);
  }
  f.jdone[static_cast<size_t>(block)] = 1;
  return 0;
}

void ddbi_jwaiting(int file, std::vector<int> *blocks) {
  const DdbFile &f = ddbg.files[file];
  blocks->clear();
  // Before the first write of a change the journal header waits ahead of the records.
  for (size_t at = f.jend == 0 ? JHDR : 0; at + JREC <= f.jpend.size(); at += JREC)
    blocks->push_back(ddbi_get32(&f.jpend[at]));
  std::sort(blocks->begin(), blocks->end());
}

int ddbi_jflush(int file) {
  DdbFile &f = ddbg.files[file];
  if (f.jpend.empty() && !f.jdirty) return 0;
  assert(f.jlive && f.jfd >= 0);
  JTimer timer;
  ++ddbg.jstats.syncs;
  // One write and one sync for everything pending; on failure it stays pending (a retry
  // writes it again at the same place). The journal ends behind the last record before the
  // sync: records of an earlier change never follow them.
  if (jwrite(file) < 0) return -1;
  if (f.jlen > f.jend) {
    while (ftruncate(f.jfd, f.jend) != 0)
      if (errno != EINTR) return ddbi_fileerror(DDB_ERR_ACCESS, file);
    f.jlen = f.jend;
  }
  if (ddbi_sync(f.jfd) < 0) return ddbi_fileerror(DDB_ERR_ACCESS, file);
  f.jdirty = 0;
  return 0;
}

int ddbi_jend(int file, int keep) {
  DdbFile &f = ddbg.files[file];
  if (f.jfd < 0 && !f.jlive) return 0;
  JTimer timer;
  if (f.jlive) ++ddbg.jstats.ended;
  f.jlive = 0;
  f.jend = 0;
  f.jdirty = 0;
  std::vector<unsigned char>().swap(f.jdone);
  std::vector<unsigned char>().swap(f.jpend);
  if (keep && f.jfd >= 0) {
    // Emptied, the journal restores nothing; the slot's next change writes it anew. The
    // emptying is not synced: the file's header without the modified flag is on disk, so a
    // journal that a power loss gives back is stale, and the next change puts its flag into
    // the file only after its own records are synced (order of a change, 1).
    int r;
    while ((r = ftruncate(f.jfd, 0)) != 0 && errno == EINTR) {
    }
    if (r == 0) {
      f.jlen = 0;
      return 0;
    }
  }
  if (f.jfd >= 0) close(f.jfd);
  f.jfd = -1;
  f.jlen = 0;
  if (deletejournal(f.jpath) < 0) return ddbi_fileerror(DDB_ERR_ACCESS, file);
  return 0;
}

int ddbi_jrollback(int file) {
  DdbFile &f = ddbg.files[file];
  ++ddbg.blkgen;
  if (f.jfd < 0) return 0;
  if (f.jlive && restore(f.jfd, f.fd, false) < 0) return ddbi_fileerror(DDB_ERR_ACCESS, file);
  return ddbi_jend(file, 0);
}

int ddbi_jrecover(int file) {
  DdbFile &f = ddbg.files[file];
  ++ddbg.blkgen;
  const std::string &jpath = f.jpath;
  int jfd;
  do jfd = open(jpath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  while (jfd < 0 && errno == EINTR);
  if (jfd < 0) return errno == ENOENT ? 0 : ddbi_fileerror(DDB_ERR_ACCESS, file);
  int rc = 0;
  if (ddbi_lockshared(file)) {
    rc = 0;  // the journal of another slot of this process: its change is under way or it
             // keeps the journal between its changes
  } else if (stale(f.fd)) {
    // Left by a writer that ended between two changes (emptied, or its emptying or deletion
    // undone by a power loss): not hot. Every program may remove it (no writer holds the file
    // while this slot holds its lock).
    deletejournal(jpath);
  } else if (!f.writable || !ddbg.locks[f.lock].excl) {
    // A reader meets a change cut off by a crash: the file has to be written back to its
    // last consistent state by someone who may write it, under the exclusive lock.
    int fd;
    do fd = open(f.path.c_str(), O_RDWR | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      close(jfd);
      return ddbi_damaged(file);
    }
    ddbi_unlock(file);
    if (waitlock(fd, F_WRLCK) < 0) {
      rc = lockerror(file);
    } else if (access(jpath.c_str(), F_OK) == 0) {
      if (restore(jfd, fd, true) < 0 || deletejournal(jpath) < 0)
        rc = ddbi_fileerror(DDB_ERR_ACCESS, file);
    }
    close(fd);
    if (rc == 0) rc = ddbi_lock(file);
  } else if (restore(jfd, f.fd, true) < 0 || deletejournal(jpath) < 0) {
    rc = ddbi_fileerror(DDB_ERR_ACCESS, file);
  }
  close(jfd);
  return rc;
}

void (*ddb_setidle(void (*idle)()))() {
  void (*old)() = ddbg.idle;
  ddbg.idle = idle;
  return old;
}
