// Design database block file: file slots, header, raw I/O with retries and fault injection,
// block cache, block allocation and release. Format in ddb.h.
//
// Invariants of an in-use file slot:
//   1. fd is open; writable slots were opened read-write.
//   2. blockcount >= 1; every block number handed to a reader satisfies 0 < block < blockcount.
//   3. modified == 1 exactly when the header on disk carries the modified flag because a change
//      was made since open (a new file carries it from creation).
//   4. The cache never holds a block of this file that differs from the disk: every write drops
//      the block from the cache of every slot open on the same file (same device and inode).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ddb_int.h"
#include "utl_path.h"

DdbGlobals ddbg;
DdbError ddb_error = {0, -1, "", ""};

namespace {

const unsigned char kMagic[15] = {'D',  'T',  'Y', 'P', 'E', '0', '0', '1',
                                  0x03, 0x01, 0,   0,   0,   0,   0};
const int kRetries = 10;  // repetitions after the first attempt
const int kHashSize = 4096;

bool transient(int e) { return e == EINTR || e == EIO || e == EAGAIN || e == EBUSY || e == EACCES; }

// Fault injection: true when this operation is to fail.
bool injectread() {
  DdbFaults &f = ddbg.faults;
  if (!f.readfail) return false;
  if (++f.reads != f.readfail) return false;
  ++f.injected;
  errno = ENOSPC;
  return true;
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
  int fd = -1;
  for (int i = 0; i <= kRetries; ++i) {
    fd = open(path, flags | O_CLOEXEC, mode);
    if (fd >= 0 || !transient(errno)) break;
  }
  return fd;
}

int closeretry(int fd) {
  // close() must not be repeated after EINTR on Linux: the descriptor is gone either way.
  return close(fd) == 0 || errno == EINTR ? 0 : -1;
}

// ---- Block cache ---------------------------------------------------------------------------
// DDB_CACHEBLOCKS entries shared by all slots, an LRU list and hash chains keyed by (slot,
// block). Data streams read through a window of their own instead (DDB_PREFETCH blocks read
// at once, per slot), so that a long stream neither pushes the directory out of the cache nor
// costs one system call per block. Every write drops the block from the cache and from the
// windows of every slot open on the same file.

std::vector<int> hnext;  // hash chain successor of each entry, -1 end

int hashof(int file, int block) {
  return static_cast<int>((static_cast<unsigned>(block) * 2654435761u + file * 40503u) % kHashSize);
}

bool cacheready() { return !ddbg.hash.empty(); }

// The entries and their buffers grow with use up to DDB_CACHEBLOCKS, so that opening a small
// file does not cost a megabyte.
void cachealloc() {
  if (cacheready()) return;
  ddbg.hash.assign(kHashSize, -1);
  ddbg.cache.clear();
  ddbg.cachemem.clear();
  hnext.clear();
  ddbg.lruhead = ddbg.lrutail = -1;
  ddbg.cacheused = 0;
}

// Makes room for entry i.
void cachegrow(int i) {
  if (i < static_cast<int>(ddbg.cache.size())) return;
  size_t n = std::max<size_t>(64, ddbg.cache.size() * 2);
  if (n > static_cast<size_t>(DDB_CACHEBLOCKS)) n = DDB_CACHEBLOCKS;
  ddbg.cache.resize(n);
  hnext.resize(n, -1);
  ddbg.cachemem.resize(n * DDB_BLOCKSIZE);
}

void cachefreeall() {
  std::vector<DdbCacheEntry>().swap(ddbg.cache);
  std::vector<unsigned char>().swap(ddbg.cachemem);
  std::vector<int>().swap(ddbg.hash);
  std::vector<int>().swap(hnext);
  ddbg.lruhead = ddbg.lrutail = -1;
  ddbg.cacheused = 0;
}

void cacheclear() {
  if (!cacheready()) return;
  for (int i = 0; i < ddbg.cacheused; ++i) {
    ddbg.cache[i] = DdbCacheEntry{};
    hnext[i] = -1;
  }
  std::fill(ddbg.hash.begin(), ddbg.hash.end(), -1);
  ddbg.lruhead = ddbg.lrutail = -1;
  ddbg.cacheused = 0;
}

unsigned char *cachebytes(int i) { return &ddbg.cachemem[static_cast<size_t>(i) * DDB_BLOCKSIZE]; }

void lruunlink(int i) {
  DdbCacheEntry &e = ddbg.cache[i];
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

void lruhead(int i) {
  DdbCacheEntry &e = ddbg.cache[i];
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
  e.next = -1;
  e.prev = ddbg.lrutail;
  if (ddbg.lrutail >= 0)
    ddbg.cache[ddbg.lrutail].next = i;
  else
    ddbg.lruhead = i;
  ddbg.lrutail = i;
}

int cachefind(int file, int block) {
  if (!cacheready()) return -1;
  for (int i = ddbg.hash[hashof(file, block)]; i >= 0; i = hnext[i])
    if (ddbg.cache[i].block == block && ddbg.cache[i].file == file) return i;
  return -1;
}

void hashremove(int i) {
  DdbCacheEntry &e = ddbg.cache[i];
  int *link = &ddbg.hash[hashof(e.file, e.block)];
  while (*link >= 0 && *link != i) link = &hnext[*link];
  if (*link == i) *link = hnext[i];
  hnext[i] = -1;
}

// Removes entry i (it becomes free, at the cold end).
void cacheremove(int i) {
  hashremove(i);
  lruunlink(i);
  ddbg.cache[i].file = ddbg.cache[i].block = -1;
  lrutail(i);
}

// Stores a copy of bytes for (file, block); hot or cold end.
void cacheput(int file, int block, const void *bytes, bool hot) {
  if (!cacheready()) return;
  int i = cachefind(file, block);
  if (i < 0) {
    if (ddbg.cacheused < DDB_CACHEBLOCKS) {
      i = ddbg.cacheused++;
      cachegrow(i);
    } else {
      i = ddbg.lrutail;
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
  std::memcpy(cachebytes(i), bytes, DDB_BLOCKSIZE);
  if (hot)
    lruhead(i);
  else
    lrutail(i);
}

// Drops (slot, block) from the cache of every slot open on the same file.
void cacheinvalidate(int file, int block) {
  const DdbFile &f = ddbg.files[file];
  for (int s = 0; s < DDB_MAXFILES; ++s) {
    DdbFile &o = ddbg.files[s];
    if (s != file && !(o.inuse && o.dev == f.dev && o.ino == f.ino)) continue;
    if (block >= o.winstart && block < o.winstart + o.wincount) o.wincount = 0;
    int i = cachefind(s, block);
    if (i >= 0) cacheremove(i);
  }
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
    if (s == file || !o.inuse || o.writable || o.dev != f.dev || o.ino != f.ino) continue;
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
  f.inuse = 1;
  std::strncpy(f.name, name, DDB_FILENAMELEN);
  f.name[DDB_FILENAMELEN] = 0;
  f.path = path;
  f.fd = fd;
  f.writable = writable;
  struct stat st;
  if (fstat(fd, &st) == 0) {
    f.dev = st.st_dev;
    f.ino = st.st_ino;
    f.fileblocks = static_cast<int>(std::min<off_t>(st.st_size / DDB_BLOCKSIZE, 1 << 26));
  }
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
  const char *p = file >= 0 && file < DDB_MAXFILES ? ddbg.files[file].path.c_str() : nullptr;
  return ddb_seterror(code, nullptr, p);
}

int ddbi_damaged(int file) { return ddbi_fileerror(DDB_ERR_DAMAGED, file); }

void ddbi_start() {
  if (ddbg.started) return;
  ddbg.started = 1;
  for (auto &e : ddbg.elems) e.state = DDB_ELEM_NOFILE;
}

DdbFile *ddbi_file(int file) {
  ddbi_start();
  if (file < 0 || file >= DDB_MAXFILES || !ddbg.files[file].inuse) {
    ddb_seterror(DDB_ERR_ARG);
    return nullptr;
  }
  return &ddbg.files[file];
}

std::string ddbi_expand(const char *name) { return utl_expandpath(name); }

void ddbi_setfaults(long readfail, long writefail) {
  ddbg.faults = DdbFaults{};
  ddbg.faults.readfail = readfail;
  ddbg.faults.writefail = writefail;
}

// ---- Raw I/O ------------------------------------------------------------------------------------

int ddbi_pread(int fd, void *buf, size_t n, off_t off) {
  if (injectread()) return -1;
  for (int i = 0; i <= kRetries; ++i) {
    ssize_t r = pread(fd, buf, n, off);
    if (r == static_cast<ssize_t>(n)) return 0;
    if (r >= 0) {
      errno = EIO;
      return -1;  // short transfer: no repetition
    }
    if (!transient(errno)) return -1;
  }
  return -1;
}

int ddbi_pwrite(int fd, const void *buf, size_t n, off_t off) {
  if (injectwrite()) return -1;
  for (int i = 0; i <= kRetries; ++i) {
    ssize_t r = pwrite(fd, buf, n, off);
    if (r == static_cast<ssize_t>(n)) return 0;
    if (r >= 0) {
      errno = EIO;
      return -1;
    }
    if (!transient(errno)) return -1;
  }
  return -1;
}

void ddbi_setsync(int on) { ddbg.nosync = !on; }

int ddbi_sync(int fd) {
  if (injectwrite()) return -1;
  if (ddbg.nosync) return 0;
  for (int i = 0; i <= kRetries; ++i) {
    if (fdatasync(fd) == 0) return 0;
    if (errno == EINVAL || errno == EROFS) return 0;  // no syncing on this kind of file
    if (!transient(errno)) return -1;
  }
  return -1;
}

// ---- Slots -----------------------------------------------------------------------------------

void ddbi_streamfree(DdbDataStream &ds) {
  delete[] ds.buf[0];
  delete[] ds.buf[1];
  ds.buf[0] = ds.buf[1] = nullptr;
}

void ddbi_cachedrop(int file) {
  if (!cacheready()) return;
  for (int i = 0; i < ddbg.cacheused; ++i)
    if (ddbg.cache[i].file == file) cacheremove(i);
}

void ddbi_release(int file) {
  DdbFile &f = ddbg.files[file];
  ddbi_streamfree(f.ds);
  ddbi_cachedrop(file);
  if (f.fd >= 0) closeretry(f.fd);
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

int ddb_blkopen(const char *name, int mode) {
  ddbi_start();
  if (!name || std::strlen(name) > DDB_FILENAMELEN || (mode != 0 && mode != 1))
    return ddb_seterror(DDB_ERR_ARG);
  int s = slotfree();
  if (s < 0) return ddb_seterror(DDB_ERR_TOOMANY);
  cachealloc();
  cacheclear();
  std::string path = ddbi_expand(name);
  int fd = openretry(path.c_str(), mode ? O_RDWR : O_RDONLY, 0);
  if (fd < 0) {
    int code = errno == EACCES ? (mode ? DDB_ERR_NOWRITE : DDB_ERR_NOREAD) : DDB_ERR_NOFILE;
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
  DdbFile &f = ddbg.files[s];
  unsigned char one;
  if (pread(fd, &one, 1, 0) != 1) {
    ddbi_release(s);
    return ddb_seterror(DDB_ERR_NOFILE, nullptr, path.c_str());
  }
  unsigned char *b = ddbg.scratch;
  if (ddbi_pread(fd, b, DDB_BLOCKSIZE, 0) < 0) {
    ddbi_release(s);
    return ddb_seterror(DDB_ERR_ACCESS, nullptr, path.c_str());
  }
  if (std::memcmp(b, kMagic, 11) != 0) {
    ddbi_release(s);
    return ddb_seterror(DDB_ERR_NOTDDB, nullptr, path.c_str());
  }
  parseheader(f, b, true);
  if (f.modified || f.blockcount < 1 || f.blockcount >= (1 << 26)) {
    ddbi_release(s);
    return ddb_seterror(DDB_ERR_DAMAGED, nullptr, path.c_str());
  }
  if (ddbi_get16(b + DDB_HDR_STREAM) != 0) f.ds.state = -1;
  return s;
}

int ddb_blkcreate(const char *name) {
  ddbi_start();
  if (!name || std::strlen(name) > DDB_FILENAMELEN) return ddb_seterror(DDB_ERR_ARG);
  std::string path = ddbi_expand(name);
  int probe = openretry(path.c_str(), O_RDONLY, 0);
  if (probe >= 0) {
    unsigned char one;
    ssize_t r = pread(probe, &one, 1, 0);
    closeretry(probe);
    if (r == 1) return ddb_seterror(DDB_ERR_CREATE, nullptr, path.c_str());
  }
  int s = slotfree();
  if (s < 0) return ddb_seterror(DDB_ERR_TOOMANY);
  cachealloc();
  cacheclear();
  int fd = openretry(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) {
    int code = errno == EACCES ? DDB_ERR_NOWRITE : DDB_ERR_CREATE;
    if (!anyinuse()) cachefreeall();
    return ddb_seterror(code, nullptr, path.c_str());
  }
  fillslot(s, name, path, fd, 1);
  DdbFile &f = ddbg.files[s];
  f.blockcount = 1;
  for (int &h : f.slotheads) h = -1;
  f.modified = 1;
  f.synced = 0;
  if (ddbi_writeheader(s) < 0) {
    ddbi_release(s);
    return ddb_seterror(DDB_ERR_ACCESS, nullptr, path.c_str());
  }
  if (flushslot(s) < 0) return -1;
  return s;
}

int ddb_blkclose(int file) {
  DdbFile *f = ddbi_file(file);
  if (!f) return -1;
  ddbi_streamfree(f->ds);
  if (f->ds.state == 1) f->ds.state = f->ds.broken ? -1 : 0;
  int changed = f->modified;
  f->modified = 0;
  if (f->writable) {
    // Everything written must be on disk before the header that clears the modified flag.
    if ((changed && !f->synced && ddbi_sync(f->fd) < 0) || ddbi_writeheader(file) < 0 ||
        (changed && ddbi_sync(f->fd) < 0)) {
      ddbi_fileerror(DDB_ERR_ACCESS, file);
      ddbi_release(file);
      return -1;
    }
  }
  std::string path = f->path;
  int fd = f->fd;
  f->fd = -1;
  int r = closeretry(fd);
  ddbi_release(file);
  if (r < 0) return ddb_seterror(DDB_ERR_ACCESS, nullptr, path.c_str());
  return 0;
}

int ddb_blkflush(int file) {
  DdbFile *f = ddbi_file(file);
  if (!f) return -1;
  if (f->ds.state == 1) f->ds.state = f->ds.broken ? -1 : 0;
  f->modified = 0;
  if (!f->writable) return 0;
  if (!f->synced && ddbi_sync(f->fd) < 0) {
    ddbi_fileerror(DDB_ERR_ACCESS, file);
    ddbi_release(file);
    return -1;
  }
  if (ddbi_writeheader(file) < 0) {
    ddbi_fileerror(DDB_ERR_ACCESS, file);
    ddbi_release(file);
    return -1;
  }
  return flushslot(file);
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
  f->modified = 1;
  if (ddbi_writeheader(file) < 0) {
    ddbi_fileerror(DDB_ERR_ACCESS, file);
    ddbi_release(file);
    return -1;
  }
  if (flushslot(file) < 0) return -1;
  f->synced = 0;
  return 0;
}

// ---- Blocks ----------------------------------------------------------------------------------

// Reads a run of up to DDB_PREFETCH blocks from block on into the slot's stream window.
static int fillwindow(DdbFile &f, int file, int block) {
  int n = std::min(DDB_PREFETCH, f.blockcount - block);
  if (f.window.empty()) f.window.resize(static_cast<size_t>(DDB_PREFETCH) * DDB_BLOCKSIZE);
  f.wincount = 0;
  if (injectread()) return ddbi_fileerror(DDB_ERR_ACCESS, file);
  ssize_t r = -1;
  for (int k = 0; k <= kRetries; ++k) {
    r = pread(f.fd, f.window.data(), static_cast<size_t>(n) * DDB_BLOCKSIZE,
              static_cast<off_t>(block) * DDB_BLOCKSIZE);
    if (r >= 0 || !transient(errno)) break;
  }
  if (r < DDB_BLOCKSIZE) return ddbi_fileerror(DDB_ERR_ACCESS, file);
  f.winstart = block;
  f.wincount = static_cast<int>(r / DDB_BLOCKSIZE);
  return 0;
}

int ddbi_blkread(int file, int block, void *buf, int stream) {
  DdbFile *f = ddbi_file(file);
  if (!f) return -1;
  if (block <= 0 || block >= f->blockcount) return ddbi_damaged(file);
  int i = cachefind(file, block);
  if (i >= 0) {
    std::memcpy(buf, cachebytes(i), DDB_BLOCKSIZE);
    if (!stream) {
      lruunlink(i);
      lruhead(i);
    }
    return 0;
  }
  if (stream) {
    if (!(block >= f->winstart && block < f->winstart + f->wincount) &&
        fillwindow(*f, file, block) < 0)
      return -1;
    std::memcpy(buf, &f->window[static_cast<size_t>(block - f->winstart) * DDB_BLOCKSIZE],
                DDB_BLOCKSIZE);
    return 0;
  }
  unsigned char b[DDB_BLOCKSIZE];
  if (ddbi_pread(f->fd, b, DDB_BLOCKSIZE, static_cast<off_t>(block) * DDB_BLOCKSIZE) < 0)
    return ddbi_fileerror(DDB_ERR_ACCESS, file);
  cacheput(file, block, b, true);
  std::memcpy(buf, b, DDB_BLOCKSIZE);
  return 0;
}

int ddb_blkread(int file, int block, void *buf) { return ddbi_blkread(file, block, buf, 0); }

int ddb_blkwrite(int block, int file, const void *buf) {
  DdbFile *f = ddbi_file(file);
  if (!f) return -1;
  if (block <= 0 || block >= f->blockcount) return ddbi_damaged(file);
  if (!f->writable) return ddb_seterror(DDB_ERR_ARG);
  if (ddb_markmodified(file) < 0) return -1;
  cacheinvalidate(file, block);
  if (ddbi_pwrite(f->fd, buf, DDB_BLOCKSIZE, static_cast<off_t>(block) * DDB_BLOCKSIZE) < 0)
    return ddbi_fileerror(DDB_ERR_ACCESS, file);
  cacheput(file, block, buf, true);
  return 0;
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
    if (ddbi_pread(f->fd, b, DDB_BLOCKSIZE, static_cast<off_t>(block) * DDB_BLOCKSIZE) < 0)
      return ddbi_fileerror(DDB_ERR_ACCESS, file);
    // A free-list member that is not a free block would hand out a block in use.
    if (b[DDB_BLOCKSIZE - 1] != DDB_BLK_FREE) return ddbi_damaged(file);
    f->freehead = ddbi_get32(b);
  } else {
    if (f->blockcount >= (1 << 26) - 1)
      return ddb_seterror(DDB_ERR_LIMIT, nullptr, f->path.c_str());
    block = f->blockcount++;
    if (f->fileblocks < f->blockcount) f->fileblocks = f->blockcount;
  }
  cacheinvalidate(file, block);
  std::memset(ddbg.scratch, 0, DDB_BLOCKSIZE);
  if (ddbi_pwrite(f->fd, ddbg.scratch, DDB_BLOCKSIZE, static_cast<off_t>(block) * DDB_BLOCKSIZE) <
      0) {
    f->freehead = oldfree;
    f->blockcount = oldcount;
    return ddbi_fileerror(DDB_ERR_ACCESS, file);
  }
  return block;
}

int ddb_blkfree(int file, int block) {
  DdbFile *f = ddbi_file(file);
  if (!f) return -1;
  if (block <= 0 || block >= f->blockcount || !f->writable) return ddb_seterror(DDB_ERR_ARG);
  unsigned char *b = ddbg.scratch;
  if (ddbi_pread(f->fd, b, DDB_BLOCKSIZE, static_cast<off_t>(block) * DDB_BLOCKSIZE) < 0)
    return ddbi_fileerror(DDB_ERR_ACCESS, file);
  if (b[DDB_BLOCKSIZE - 1] == DDB_BLK_FREE) return ddb_seterror(DDB_ERR_ARG);
  if (ddb_markmodified(file) < 0) return -1;
  cacheinvalidate(file, block);
  std::memset(b, 0, DDB_BLOCKSIZE);
  ddbi_put32(b, f->freehead);
  b[DDB_BLOCKSIZE - 1] = DDB_BLK_FREE;
  if (ddbi_pwrite(f->fd, b, DDB_BLOCKSIZE, static_cast<off_t>(block) * DDB_BLOCKSIZE) < 0)
    return ddbi_fileerror(DDB_ERR_ACCESS, file);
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
