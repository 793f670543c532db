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
//   1. The journal is created exclusively, its header and the record of block 0 (the header
//      block) written and synced before the header is overwritten (modified flag set).
//   2. A block below the old size gets its record before its first change; the records wait in
//      memory (jpend) and are written and synced together, once, before the first of their
//      blocks is written to the file (ddbi_jflush). Blocks at or past the old size need no
//      record: rollback truncates them away.
//   3. At the consistent point the file is synced, the header written with the modified flag
//      clear, the file synced again, and only then the journal deleted.
// So a journal that exists when no process holds the file is hot: the file may hold part of a
// change. Rolling back writes every record whose check holds (a record cut off by a crash
// belongs to a block that was never overwritten, by 2), truncates the file to the old size,
// syncs it and deletes the journal. A journal whose header is short or fails its check was cut
// off before anything was overwritten (by 1) and is simply deleted.
//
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

#include <cerrno>
#include <chrono>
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
void syncdir(const std::string &path) {
  if (ddbg.nosync) return;
  std::string copy = path;
  int fd = open(dirname(copy.data()), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

int deletejournal(const std::string &jpath) {
  if (unlink(jpath.c_str()) == 0 || errno == ENOENT) return 0;
  return -1;
}

// Restores the records of the journal open on jfd into fd and truncates fd; 0 or -1 (errno).
// A journal cut off before its header was whole restores nothing.
int restore(int jfd, int fd) {
  unsigned char h[JHDR];
  if (readat(jfd, h, JHDR, 0) != JHDR || std::memcmp(h, kJMagic, 8) != 0 ||
      ddbi_get32(h + 20) != static_cast<int32_t>(jcheck(h, 20)))
    return 0;
  int64_t size = static_cast<int64_t>(static_cast<uint32_t>(ddbi_get32(h + 12))) |
                 static_cast<int64_t>(ddbi_get32(h + 16)) << 32;
  if (size < 0) return 0;
  unsigned char r[JREC];
  for (off_t at = JHDR; readat(jfd, r, JREC, at) == JREC; at += JREC) {
    if (ddbi_get32(r + 516) != static_cast<int32_t>(jcheck(r, 516))) break;
    int32_t block = ddbi_get32(r);
    if (block < 0 || static_cast<int64_t>(block) * DDB_BLOCKSIZE >= size) break;
    if (ddbi_pwrite(fd, r + 4, DDB_BLOCKSIZE, static_cast<off_t>(block) * DDB_BLOCKSIZE) < 0)
      return -1;
  }
  while (ftruncate(fd, static_cast<off_t>(size)) != 0)
    if (errno != EINTR) return -1;
  return ddbi_sync(fd);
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
          int saved = errno;
          trylock(fd, F_RDLCK);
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
    std::vector<unsigned char>().swap(f.jdone);
    std::vector<unsigned char>().swap(f.jpend);
    unlink(f.jpath.c_str());
    ddb_error = err;
  }
  return r;
}

static int jbegin(int file) {
  DdbFile &f = ddbg.files[file];
  assert(f.writable && f.jfd < 0);
  if (ddbi_nomem()) return ddb_seterror(DDB_ERR_NOMEM);
  const std::string &jpath = f.jpath;
  struct stat st;
  if (fstat(f.fd, &st) != 0) return ddbi_fileerror(DDB_ERR_ACCESS, file);
  // The journal holds the file's content: nobody may read it who may not read the file.
  int jfd;
  do
    jfd =
        open(jpath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 0666);
  while (jfd < 0 && errno == EINTR);
  if (jfd < 0) return ddbi_fileerror(DDB_ERR_ACCESS, file);
  f.jfd = jfd;
  f.jsize = st.st_size;
  f.jend = JHDR;
  f.jdone.assign(static_cast<size_t>((st.st_size + DDB_BLOCKSIZE - 1) / DDB_BLOCKSIZE), 0);
  unsigned char h[JHDR] = {};
  std::memcpy(h, kJMagic, 8);
  ddbi_put32(h + 8, f.blockcount);
  ddbi_put32(h + 12, static_cast<int32_t>(static_cast<uint64_t>(f.jsize) & 0xFFFFFFFFu));
  ddbi_put32(h + 16, static_cast<int32_t>(static_cast<uint64_t>(f.jsize) >> 32));
  ddbi_put32(h + 20, static_cast<int32_t>(jcheck(h, 20)));
  if (ddbi_pwrite(jfd, h, JHDR, 0) < 0) return ddbi_fileerror(DDB_ERR_ACCESS, file);
  syncdir(jpath);
  ++ddbg.jstats.syncs;
  if (ddbi_jsave(file, 0) < 0) return -1;
  return ddbi_jflush(file);
}

int ddbi_jsave(int file, int block) {
  DdbFile &f = ddbg.files[file];
  assert(f.jfd >= 0 && block >= 0);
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
  if (readat(f.fd, r + 4, DDB_BLOCKSIZE, static_cast<off_t>(block) * DDB_BLOCKSIZE) < 0) {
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
  }
  f.jdone[static_cast<size_t>(block)] = 1;
  return 0;
}

int ddbi_jflush(int file) {
  DdbFile &f = ddbg.files[file];
  if (f.jpend.empty()) return 0;
  assert(f.jfd >= 0 && f.jpend.size() % JREC == 0);
  JTimer timer;
  ++ddbg.jstats.syncs;
  // One write and one sync for every record pending; on failure they stay pending (a retry
  // writes them again at the same place).
  if (ddbi_pwrite(f.jfd, f.jpend.data(), f.jpend.size(), f.jend) < 0 || ddbi_sync(f.jfd) < 0)
    return ddbi_fileerror(DDB_ERR_ACCESS, file);
  f.jend += static_cast<off_t>(f.jpend.size());
  f.jpend.clear();
  return 0;
}

int ddbi_jend(int file) {
  DdbFile &f = ddbg.files[file];
  if (f.jfd < 0) return 0;
  JTimer timer;
  ++ddbg.jstats.ended;
  close(f.jfd);
  f.jfd = -1;
  std::vector<unsigned char>().swap(f.jdone);
  std::vector<unsigned char>().swap(f.jpend);
  if (deletejournal(f.jpath) < 0) return ddbi_fileerror(DDB_ERR_ACCESS, file);
  return 0;
}

int ddbi_jrollback(int file) {
  DdbFile &f = ddbg.files[file];
  ++ddbg.blkgen;
  if (f.jfd < 0) return 0;
  if (restore(f.jfd, f.fd) < 0) return ddbi_fileerror(DDB_ERR_ACCESS, file);
  return ddbi_jend(file);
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
    rc = 0;  // the journal of another slot of this process: its change is under way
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
      if (restore(jfd, fd) < 0 || deletejournal(jpath) < 0)
        rc = ddbi_fileerror(DDB_ERR_ACCESS, file);
    }
    close(fd);
    if (rc == 0) rc = ddbi_lock(file);
  } else if (restore(jfd, f.fd) < 0 || deletejournal(jpath) < 0) {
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
