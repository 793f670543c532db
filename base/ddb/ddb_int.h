// Private state and helpers shared by the modules of the design database layer (ddb_blk.cpp,
// ddb_data.cpp, ddb_dir.cpp, ddb_elem.cpp, ddb_token.cpp and the copy functions). The public
// contract and the file format are in ddb.h.
//
// All state is process-wide and lives in the one struct `ddbg` (single-threaded, not
// reentrant); ddb_reset() returns it to its start.
#pragma once

// Private to vux_base: built only in its folder (VUX_OWN_vux_base, cmake/vux.cmake).
#ifndef VUX_OWN_vux_base
#error "ddb_int.h is private to vux_base: include its public header"
#endif

#include <sys/types.h>

#include <cassert>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "ddb.h"
#include "ddb_hooks.h"
#include "ddb_tok.h"

// ---------------------------------------------------------------------------------------------
// Byte order helpers (the block layer is little-endian)

inline int32_t ddbi_get32(const unsigned char *p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}
inline int ddbi_get16(const unsigned char *p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}
inline void ddbi_put32(unsigned char *p, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  p[0] = static_cast<unsigned char>(u);
  p[1] = static_cast<unsigned char>(u >> 8);
  p[2] = static_cast<unsigned char>(u >> 16);
  p[3] = static_cast<unsigned char>(u >> 24);
}
inline void ddbi_put16(unsigned char *p, int v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(static_cast<unsigned>(v) >> 8);
}

// ---------------------------------------------------------------------------------------------
// Block file

// Header offsets.
inline constexpr int DDB_HDR_COUNT = 16;
inline constexpr int DDB_HDR_FREE = 20;
inline constexpr int DDB_HDR_ROOT = 24;
inline constexpr int DDB_HDR_SLOTLISTS = 28;
inline constexpr int DDB_HDR_MODIFIED = 152;
inline constexpr int DDB_HDR_DIRUPDATE = 154;
inline constexpr int DDB_HDR_STREAM = 156;
// Slot lists 0..30: list k holds the slot blocks with k + 1 free slots.
inline constexpr int DDB_SLOTLISTS = 31;
inline constexpr int DDB_DATABYTES = 506;  // data bytes of a data block (offset 5..510)
inline constexpr int DDB_SLOTBYTES = 15;   // data bytes of a slot
// A last piece of this many bytes or more goes into a data block, a shorter one into slots.
inline constexpr int DDB_SLOTPIECE = 466;
inline constexpr int DDB_SLOTEND = 63;  // link value "end of chain"
// Block cache entries: at least DDB_CACHEBLOCKS (2 MB), and as many as the largest file open has
// blocks up to DDB_CACHEMAX (32 MB). Changed blocks not yet written stay within DDB_CACHEBLOCKS.
inline constexpr int DDB_CACHEBLOCKS = 4096;
inline constexpr int DDB_CACHEMAX = 65536;
// Content bytes of an element up to which its temporary file stays open as the handle's spare
// (DdbElement::sparefd): at most this much temporary space per handle until its close.
inline constexpr int64_t DDB_SPAREMAX = 8 << 20;
inline constexpr int DDB_PREFETCH = 16;  // blocks read at once by a stream's cache miss
// Blocks read at once by the window of a stream that has passed DDB_PREFETCH pieces.
inline constexpr int DDB_STREAMRUN = 64;
// Blocks read at once by a cache miss that follows closely behind the slot's previous miss (a
// run of reads in file order, as when elements are read in the order they were written).
inline constexpr int DDB_READAHEAD = 16;

// Data stream of a file slot (one at a time).
struct DdbDataStream {
  unsigned char *buf[2] = {nullptr, nullptr};  // piece buffers (512 bytes each)
  // Reading: the block of the current piece, buf[cur] or the slot's read window (whose bytes
  // change only when this slot's stream moves on to a piece outside it).
  const unsigned char *piece = nullptr;
  int cur = 0;         // buffer of the current piece
  int nblocks = 0;     // data blocks already allocated for the stream being written
  int first = -1;      // data address of the first piece
  int curblock = -1;   // block of the current piece (reading), last allocated block (writing)
  int64_t length = 0;  // payload written (writing) / payload bytes remaining (reading)
  int pos = 0;         // position inside the current piece's data bytes
  int slot = -1;       // current slot (-1 while in a data block)
  int state = 0;       // 0 idle, 1 reading, 2 writing, -1 broken
  int pieces = 0;      // pieces visited while reading (chain-cycle guard)
  int broken = 0;      // the file's streams are broken: reading allowed, writing refused
};

struct DdbFile {
  int inuse = 0;
  char name[DDB_FILENAMELEN + 1] = {};  // as given by the caller
  std::string path;                     // expanded name
  std::string jpath;                    // its journal, "<path>-journal"
  int fd = -1;
  int writable = 0;
  int blockcount = 0, freehead = -1, dirroot = -1, modified = 0, dirupdate = 0;
  int dirclass = 0;
  int slotheads[DDB_SLOTLISTS] = {};
  DdbDataStream ds;
  dev_t dev = 0;  // identity of the open file: slots on the same file share cache invalidation
  ino_t ino = 0;
  int synced = 1;       // 0 after a change that has not yet been forced to disk
  long treewrites = 0;  // directory blocks of the tree rewritten (insert / update / remove)
  int fileblocks = 0;   // blocks present in the file (size at open, grown by appending)
  std::vector<unsigned char> window;  // stream read window: blocks winstart .. + wincount - 1
  int winstart = 0, wincount = 0;
  int lastmiss = -1;   // block of the slot's last cache miss outside streams, -1 none yet
  int runmisses = 0;   // misses in a row so far that each followed the one before closely
  int downmisses = 0;  // misses in a row so far that each lay just below the one before
  // The slot's last stream read was a small stream read whole (ddbi_blkpeekslots: scattered
  // reads, as the SQL engine's), not the first piece of a stream opened (ddbi_blkread, 2).
  int scattered = 0;
  // Read-only slot: ddbg.blkgen when the header fields were last brought up to date, and 1
  // while they are those of a change under way in a writable slot of this program (livehead).
  long headgen = -1;
  int livehead = 0;
  // Change under way (ddb_journal.cpp): jlive == 1 exactly while modified == 1 on a writable
  // slot. The journal file stays open (jfd, emptied) from the first change to the close.
  int jfd = -1;                      // journal descriptor, -1 none
  int jlive = 0;                     // a change is under way: its records go to the journal
  int jnew = 0;                      // the journal was created and its folder not yet synced
  off_t jsize = 0;                   // file size at the consistent point, bytes
  off_t jend = 0;                    // end of what is in the journal, bytes
  off_t jlen = 0;                    // length of the journal file as last set, bytes
  std::vector<unsigned char> jdone;  // per block below jsize: 1 when it has its record
  // Bytes not yet in the journal, to go at jend: the journal header (at the start of a change)
  // and records (520 bytes each).
  std::vector<unsigned char> jpend;
  int jdirty = 0;    // bytes were written to the journal since its last sync
  int flagdisk = 0;  // the header with the modified flag of the change under way is synced
  int flagfile = 0;  // ... is written to the file (at the first change, or at its first write-out)
  int jfresh = 0;    // the journal was created for the change under way (no earlier records)
  int jheadok = 0;   // jhead holds the header block as at the consistent point
  unsigned char jhead[DDB_BLOCKSIZE] = {};
  int ndirty = 0;  // dirty blocks of this slot in the block cache
  // A slot open on the same file (this one included) had dirty blocks when ddbg.blkgen was
  // dirtygen (ddb_blk.cpp, dirtyfind).
  long dirtygen = -1;
  int anydirty = 0;
  int txfail = 0;      // a write failed or damage was met during the change: close rolls it back
  int abandoned = 0;   // ddb_abandon: every change of the slot up to its close is rolled back
  int sharereads = 0;  // ddb_sharechange: read-only opens of this program see the change
  int lock = -1;       // entry of ddbg.locks held by this slot
  // A new file written under no name (ddbi_blkcreatenew): no journal, its close links it into
  // place complete; until then nothing of it can be seen or left behind by a crash.
  int unnamed = 0;
  // A writable slot of the element layer (ddb_open): its file is checked before its first
  // change (ddbi_checkchange). refused: the check rejected the file: the slot writes nothing
  // until its close, every change it begins fails with error 6.
  int checked = 0;
  int refused = 0;
  // A change held open by ddb_txbegin: the writable opens of this process on the file join this
  // slot (txjoins of them open now) and their closes commit nothing; txerror holds the first
  // failure met during the change (code 0: none), which ddb_txend reports.
  int txhold = 0;
  int txjoins = 0;
  DdbError txerror{};
};

// Work of the rollback journal (ddb_journal.cpp), counted for the benchmarks: changes begun
// and completed at a consistent point, block records written, syncs of the journal (and of its
// folder), and the time spent writing and emptying or deleting journals, nanoseconds;
// write-outs of dirty blocks (ddb_blk.cpp), the runs of adjacent blocks they wrote and the
// blocks in them; every sync of the layer (files, journals, folders); the reads of blocks from
// the files (cache misses and stream windows: one system call each) and the blocks they read.
struct DdbJournalStats {
  long begun = 0, ended = 0, records = 0, syncs = 0, allsyncs = 0;
  long writeouts = 0, runs = 0, blocks = 0;
  long reads = 0, readblocks = 0;
  long long nanos = 0;
};

// Process lock of one file (ddb_journal.cpp): shared by every slot open on it.
struct DdbLock {
  dev_t dev = 0;
  ino_t ino = 0;
  int fd = -1;   // duplicate of a slot's descriptor that carries the lock, -1 entry unused
  int excl = 0;  // 1 exclusive (a writable slot holds it), 0 shared
  int readers = 0, writers = 0;  // slots holding it
};

// Fault injection (tests only, off by default): the readfail-th read and the writefail-th write
// of the layer (block file, temporary files) fail as an I/O error; counting starts when armed.
struct DdbFaults {
  long readfail = 0, writefail = 0;  // 0 = off
  long reads = 0, writes = 0;        // operations counted since arming
  long injected = 0;                 // faults that fired
  // Crash simulation: the killat-th write (or sync) of the layer writes the first half of its
  // bytes and then kills the process with SIGKILL (a torn write cut off by a crash).
  long killat = 0, killwrites = 0;
  // Allocation failure: the allocfail-th allocation of the layer's buffers (piece buffers,
  // element buffers, element headers, reference entries, journal records) fails as no memory.
  long allocfail = 0, allocs = 0;
};
// ddbi_nomem: true when this allocation is the one to fail (then the caller reports error 1).
bool ddbi_nomem();
// ddbi_setcachemax (tests): the block cache grows to at most n entries (DDB_CACHEBLOCKS ..
// DDB_CACHEMAX; ddb_reset restores DDB_CACHEMAX), so that a test can fill it.
void ddbi_setcachemax(int n);
// ddbi_dirstep: ddb_dirnext of the name of the entry found last (ddb_dirfoundname) in the
// selected class, for a walk through a class in key order, when the slot's directory cursor
// can answer it without a descent from the root: 1 answered (*addr: the next entry's data address,
// or -1 with error 128 at the end of the class, as ddb_dirnext), 0 not (nothing changed: the caller
// calls ddb_dirnext with a copy of the name).
int ddbi_dirstep(int file, int *addr);
// ddbi_dirrun: the entries that follow the entry found last (as ddbi_dirstep) in the directory
// cursor's leaf, in key order, while they are of the selected class and their names sort at or
// before hi (bytewise; null: no bound): each(ctx, name, addr) for each (name valid during the
// call). The last entry given becomes the entry found last (ddb_dirfoundname, the cursor), so
// that ddbi_dirstep / ddb_dirnext continue the walk into the next leaf. 0: the cursor cannot
// answer (nothing given, nothing changed); 1: the leaf's end was reached; 2: an entry above hi
// or of another class was met (the walk is over; no error is set).
int ddbi_dirrun(int file, const char *hi, void (*each)(void *ctx, const char *name, int addr),
                void *ctx);
// ddbi_dirbulk: enters entries into the selected class of file's directory one after another,
// as ddb_dirinsert of each would, with the same tree, bytes and block allocation order; keys
// entered in ascending order cost far less (their leaf is written once it is full, not per
// entry). next(ctx, &name) makes each entry just before it is entered: its address (>= 0, name
// valid until the next call), -2 after the last, or -1 on its own failure (ddb_error set, or the
// caller's error; the entries before stay). next must not change or read the directory of file
// (it may write data streams) and must not throw. 0, or -1 (ddb_error; *lost: the address of the
// entry that could not be entered, which the caller frees, -1 none; the entries before it stay).
int ddbi_dirbulk(int file, int (*next)(void *ctx, const char **name), void *ctx, int *lost);
// ddbi_dirtail (tests): 1 lets directory inserts start at the slot's last leaf (the default), 0
// makes every insert descend from the root, -1 leaves it; answers the inserts that started at a
// last leaf so far.
long ddbi_dirtail(int on);

// ---------------------------------------------------------------------------------------------
// Elements

struct DdbRefEntry {
  char name[DDB_NAMELEN + 1];
  int cls;
  int value;  // caller value, -1 initially
};

struct DdbElement {
  int state = DDB_ELEM_NOFILE;
  int version = 0;     // 0 old format, else 1..16
  int positioned = 0;  // last open / first / next / seek succeeded
  char name[DDB_NAMELEN + 1] = {};
  int cls = 0;
  int depth = 0;
  int date[6] = {};   // second, minute, hour, day, month, year
  int pushback = -1;  // pushed-back byte
  int lastbyte = -1;
  int datasize = 0;
  // read-ahead
  int rapos = 0, rafill = 0, raon = 0;
  // write buffer / spill (DDB_SPILLSIZE bytes, also the read-ahead buffer)
  unsigned char *buf = nullptr;
  int64_t size = 0;     // content bytes written
  int bufpos = 0;       // position within buf
  int64_t readpos = 0;  // read-back position
  int tmpfd = -1;
  std::string tmpname;
  int spill = 0;  // content went to the temporary file
  // The temporary file of an earlier element of this handle (no name in the directory), which
  // the next spill writes over from its start instead of creating a file: creating, filling
  // fresh pages and freeing them at the close cost as much as the spill's writing itself.
  // Only the bytes up to the spill's size are ever read back.
  int sparefd = -1;
  std::string sparename;
  // check value
  int sumactive = 0;
  uint32_t sum = 0, sumprev = 0;
  int sumdepth = 0;
  // reference table; change it only through ddbi_refadd and ddbi_refclear, which keep refindex
  // (class and name -> index, for tables of 64 entries and more) in step
  std::vector<DdbRefEntry> refs;
  std::unordered_map<std::string, int> refindex;
  int curref = -1;
};

// ---------------------------------------------------------------------------------------------
// The process-wide state

struct DdbCacheEntry {
  int file = -1, block = -1;
  int dirty = 0;   // 1: changed since the file last got it (written at the next write-out)
  int nodeok = 0;  // 1: the bytes passed the directory's node checks since they last changed
  // The chain heads of the bytes as a slot block (ddbi_chainheads), kept by ddbi_blkpeekslots;
  // valid while headsok, which every change of the bytes clears.
  int headsok = 0;
  uint32_t heads = 0;
  uint32_t stamp = 0;        // the cache's count of moves to the hot end at its last one
  int prev = -1, next = -1;  // LRU list (head = most recently used)
  // The cache's count of byte changes at the entry's last one (new bytes, removal): no other
  // state of any entry of the process had the same number; 0 for an entry never filled.
  uint64_t change = 0;
  // The offsets of the entries of the bytes as a directory node (at most 504 / 16 of them),
  // for the directory's searches (ddbi_blkpeeknode): nodecount -1 until filled; valid while
  // nodeok, which ddbi_blknodeok sets anew. Last: the fields above share a cache line.
  int nodecount = -1;
  uint16_t nodeoffs[32];
};

struct DdbGlobals {
  int started = 0;
  DdbFile files[DDB_MAXFILES];
  DdbElement elems[DDB_MAXFILES];
  // block cache
  std::vector<DdbCacheEntry> cache;
  std::vector<unsigned char> cachemem;  // 512 bytes per entry
  // Hash chain heads (a power of two of them, at least one per entry): entry index, -1 empty.
  std::vector<int> hash;
  int lruhead = -1, lrutail = -1, cacheused = 0;
  int cachemax = DDB_CACHEMAX;  // the most entries (ddbi_setcachemax)
  unsigned char scratch[DDB_BLOCKSIZE];
  DdbFaults faults;
  int nosync = 0;
  DdbLock locks[DDB_MAXFILES];
  long lockwait = DDB_LOCKWAIT;  // how long an open waits for another program's lock, ms
  void (*idle)() = nullptr;      // called while waiting (ddb_setidle)
  std::string refused;           // expanded name of the file the check before a write refused last
  // Files this process knows to be whole in their present state (ddbi_knowngood): identity and
  // size, change and status times as fstat gave them after the check or the completed change.
  struct KnownGood {
    dev_t dev;
    ino_t ino;
    off_t size;
    long long mtime, ctime;  // nanoseconds
  };
  std::vector<KnownGood> known;
  // Held changes (ddb_txbegin) whose slot a failure released before ddb_txend: per slot, the
  // failure, which ddb_txend reports (code 0: none), and the file's expanded name, whose writable
  // opens fail with it until then. A new open may take the slot meanwhile.
  struct TxGone {
    DdbError err{};
    std::string path;
  };
  TxGone txgone[DDB_MAXFILES];
  DdbJournalStats jstats;
  // Counts every event that can change what a block read returns: a changed block kept in the
  // cache, a dropped change, a write to any file, a slot opened or released, a roll-back. The
  // directory cursor (ddb_dir.cpp) is valid only while it stays the same.
  long blkgen = 0;
  // directory search path
  struct Level {
    int block, offset, used;
  };
  Level path[20];
  int depth = 0;
  int found = 0;
  unsigned char node[3][DDB_BLOCKSIZE];
  unsigned char work[1064];
  unsigned char entry[64];
  char foundname[DDB_NAMELEN + 1] = {};
  int foundaddr = -1;
  // element layer
  unsigned opengen = 0;
  int version = 0;  // element format version written (0 = not yet decided)
  int tmpchecked = 0;
  long tmpcounter = 0;
};
extern DdbGlobals ddbg;

// ddbi_datanext: the next byte of the stream being read by slot `file` while its current piece
// has one (what ddb_dataget gives there), else -1 without an error: the caller then calls
// ddb_dataget, which moves on to the next piece or reports why not.
inline int ddbi_datanext(int file) {
  assert(file >= 0 && file < DDB_MAXFILES);
  DdbDataStream &ds = ddbg.files[file].ds;
  if (ds.state != 1 || ds.length <= 0 || ds.pos >= (ds.slot < 0 ? DDB_DATABYTES : DDB_SLOTBYTES))
    return -1;
  --ds.length;
  return (ds.slot < 0 ? ds.piece + 5 : ds.piece + 16 * ds.slot)[ds.pos++];
}

// Records error 6 (structure damaged) with the file's name through ddb_damaged, the one place
// for every corruption. Returns -1.
int ddbi_damaged(int file);
// Records code with the file's expanded name. Returns -1.
int ddbi_fileerror(int code, int file);
// The slot when it is in use, else null with error 7. Every block read starts here: the usual
// case (a slot in use whose header fields are up to date) is inline, the rest in ddbi_fileslow.
DdbFile *ddbi_fileslow(int file);
inline DdbFile *ddbi_file(int file) {
  if (file >= 0 && file < DDB_MAXFILES) {
    DdbFile &f = ddbg.files[file];
    if (f.inuse && (f.writable || f.headgen == ddbg.blkgen)) return &f;
  }
  return ddbi_fileslow(file);
}
// Starts the layer on first use (element states -1).
void ddbi_start();
// Expanded form of a file name.
std::string ddbi_expand(const char *name);

// ---- Journal and locks (ddb_journal.cpp)
// ddbi_journalname: "<path>-journal".
std::string ddbi_journalname(const std::string &path);
// ddbi_lock: takes or joins the process lock of the slot's file (shared for a read-only slot,
// exclusive for a writable one), waiting for other programs. Errors: 134 waited too long, 3.
int ddbi_lock(int file);
// ddbi_unlock: leaves the process lock (dropped with the last slot, made shared with the last
// writable one). Never fails.
void ddbi_unlock(int file);
// ddbi_lockshared: 1 when another slot of this process has the same file open.
int ddbi_lockshared(int file);
// ddbi_jrecover: rolls back a hot journal of the slot's file (none when another slot of this
// process has the file open). Errors: 3, 6 (a hot journal the process may not write back), 134.
int ddbi_jrecover(int file);
// ddbi_jbegin: starts the change of a writable slot: opens the journal (created, with its
// folder synced: jfresh; or the one kept since the slot's last change) and writes the journal
// header and the record of the header block into it; they are synced with the change's other
// records by ddbi_jflush.
// ddbi_jsave: takes the record of block (its content at the consistent point) before its first
// change (nothing past the old end); the record waits until ddbi_jflush.
// ddbi_jflush: writes what waits to the journal, cuts the journal off behind it and syncs it
// once; before any changed block is written to the file.
// ddbi_jend: the change is complete and on disk: the journal is emptied (keep = 1, the slot
// stays open) or deleted (keep = 0, at the close; also when no change is under way).
// ddbi_jrollback: writes the saved blocks back, truncates, deletes the journal.
// All: 0, or -1 with error 3.
int ddbi_jbegin(int file);
int ddbi_jsave(int file, int block);
int ddbi_jflush(int file);
// ddbi_jwaiting: the blocks whose records wait for ddbi_jflush, ascending (may throw bad_alloc).
void ddbi_jwaiting(int file, std::vector<int> *blocks);
int ddbi_jend(int file, int keep);
int ddbi_jrollback(int file);
// ddbi_jheader: the header block as at the consistent point (its journal record), or null when
// the change under way has none (a file that was empty).
const unsigned char *ddbi_jheader(int file);
// ddbi_txfail: the change under way of the slot (if any) met a failure: its close rolls it
// back.
void ddbi_txfail(int file);
// ddbi_checkchange: the check before the first change of writable slot file after a consistent
// point: the file as on disk passes ddb_check as dumpel makes it (leaks and thin directory nodes
// allowed), or it is one this process knows to be whole (ddbi_knowngood), or another slot of this
// process has a change of it under way (checked when that began). 0; or -1 with error 6 and the
// file remembered as refused (ddb_recovertext), the slot then refused for good; or -1 with the
// error of reading it (3, 1).
int ddbi_checkchange(int file);
// ddbi_knowngood: the file of slot file is whole as it is now (ok 1: after a check or a change
// of this process that completed), or no longer known to be (ok 0: a change rolled back).
void ddbi_knowngood(int file, int ok);
// ddbi_isknowngood: 1 when the file open on descriptor fd is known to be whole as it is now.
int ddbi_isknowngood(int fd);
// ddbi_txnote: the present ddb_error becomes the failure of the held change of slot file
// (ddb_txbegin) unless one was recorded already.
void ddbi_txnote(int file);
// ddbi_headerok: 1 when the stream at addr of the file image bytes (n bytes) reads as far as an
// element header and that header names class cls and name; else 0.
int ddbi_headerok(const unsigned char *bytes, size_t n, int addr, int cls, const char *name);
// ddbi_readwhole: the bytes of a whole file. Errors: 130 missing, 132 no permission, 3, 1.
int ddbi_readwhole(const char *path, std::vector<unsigned char> *out);

// Raw I/O with the retry rule and fault injection; 0 or -1 (errno kept). A short transfer fails.
int ddbi_pread(int fd, void *buf, size_t n, off_t off);
int ddbi_pwrite(int fd, const void *buf, size_t n, off_t off);
// ddbi_pwritev: the same of the n buffers of iov (n at most IOV_MAX; iov changed).
int ddbi_pwritev(int fd, struct iovec *iov, int n, off_t off);
// ddbi_sync: fdatasync, or fsync when full (a folder).
int ddbi_sync(int fd, bool full = false);

// Block read with a hint: stream = 1 reads through the slot's read window instead of the cache
// (a copy; ddbi_blkstream reads there in place); 2 reads the first piece of a stream opened
// (through the cache, as 0: elements are often read in the order they were written).
int ddbi_blkread(int file, int block, void *buf, int stream);
// ddbi_blkpeekslots: the bytes ddb_blkread would copy of the slot block of a small stream read
// whole, in place: in the block cache, or in the layer's read buffer when the cache could not
// keep the block; valid until the next call of the block layer (any read may move or reuse
// them); null with the error of ddb_blkread. *heads = ddbi_chainheads of the bytes, worked out
// once while the cached copy stays unchanged. Such reads are mostly scattered: until the slot
// opens a stream again (ddbi_blkread, 2), a miss reads ahead only in a dense run of misses in
// file order.
const unsigned char *ddbi_blkpeekslots(int file, int block, uint32_t *heads);
// ddbi_blkprefetch: a hint before small streams are read whole from the slot blocks blocks[0..n)
// (any order, repeats allowed): the blocks the cache lacks are brought into it, those lying
// within DDB_READAHEAD blocks of each other with one system call (the blocks between them are not
// kept). A block it does not bring (no clean room in the cache, a change of it not yet written, a
// failing read) is read by the read that needs it as before, which reports any failure; this
// reports none.
void ddbi_blkprefetch(int file, const int *blocks, int n);
// ddbi_chainheads: the slots of slot block b that start a chain, bit s for slot s: in use, and
// no in-use slot below it links to it.
uint32_t ddbi_chainheads(const unsigned char *b);
// ddbi_blkstream: a further block of the stream being read, through the slot's read window
// (run blocks read at once on a miss); *p points at its bytes: in the window (valid until the
// slot's next ddbi_blkstream) or, when the block is in the cache, a copy in buf. 0 or -1.
int ddbi_blkstream(int file, int block, unsigned char *buf, int run, const unsigned char **p);
// ddbi_blkreadnode: ddb_blkread of a directory node; *checked tells whether the bytes passed
// the node checks since they last changed (ddbi_blknodeok marked the slot's cache copy).
int ddbi_blkreadnode(int file, int block, void *buf, bool *checked);
void ddbi_blknodeok(int file, int block);
// ddbi_blkcached: the slot's cached copy of block, in place and read-only (counted as a hit of
// ddb_blkread), else null (the cache lacks it). Valid until the next call of the block layer.
// *change: the entry's change number (DdbCacheEntry::change), which any later change of the
// bytes moves on.
const unsigned char *ddbi_blkcached(int file, int block, uint64_t *change);
// ddbi_blkclean: the slot's cached copy of block when it is unchanged since the file last got it
// (the same bytes as the file's), in place and read-only, else null; touches nothing. Valid
// until the next call of the block layer.
const unsigned char *ddbi_blkclean(int file, int block);
// ddbi_blkedit: ddb_blkwrite of a block changed in its cached copy in place: the same steps
// (checks, modified flag, journal record, other slots' copies dropped), then the entry is marked
// changed and *p set to its bytes, which the caller changes before its next call of the block
// layer. *p stays null when the cache lacks the block (the caller then stores a copy with
// ddb_blkwrite). 0, or -1 with the error ddb_blkwrite would give. *change: the entry's change
// number as of this change (set with *p). hint: the cache entry that holds the block as far as
// the caller knows (from ddbi_blkpeeknodeat), or -1 (the entry ddbi_blkcached found last); any
// value is safe.
int ddbi_blkedit(int file, int block, unsigned char **p, uint64_t *change, int hint = -1);
// ddbi_slotsinplace (tests, ddb_data.cpp): 1 lets a stream's last piece go into its slot block's
// cached copy in place (the default), 0 makes every close read a copy, change it and store it;
// -1 keeps the setting. Returns the number of closes made in place so far.
long ddbi_slotsinplace(int on);
// ddbi_blkpeeknode: the slot's cached copy of a block that passed the node checks since it last
// changed, in place (valid until the next call of the block layer), else null. entry (may be
// null): the cache entry holding it, whose entry offsets memo the directory fills and reads.
const unsigned char *ddbi_blkpeeknode(int file, int block, DdbCacheEntry **entry = nullptr);
// ddbi_blkpeeknodeat: ddbi_blkpeeknode (the same look-up and move in the LRU list) that looks at
// cache entry *hint first (one an earlier call gave, or -1; any value is safe) and sets *hint to
// the entry holding the block, -1 none. *change (may be null): that entry's change number
// (DdbCacheEntry::change): the same number later means the same bytes.
const unsigned char *ddbi_blkpeeknodeat(int file, int block, int *hint, uint64_t *change);
// ddbi_blknodechange: the change number of the slot's cached copy of block that passed the node
// checks since it last changed, without a move in the LRU list; 0 when there is none. *hint as
// for ddbi_blkpeeknodeat.
uint64_t ddbi_blknodechange(int file, int block, int *hint);
// Drops the file slot's cache entries.
void ddbi_cachedrop(int file);
// Writes the header of a writable slot (and refreshes read-only slots of the same name).
int ddbi_writeheader(int file);
// ddbi_blkcreatenew: ddb_blkcreate of a file that takes its name only when complete: it is
// written as an unnamed file in the folder of name (changes kept and written as ddb_blkcreate's,
// without a journal: there is nothing to go back to) and ddb_blkclose writes it out, syncs it,
// links it under name (failing with error 2 when another program's file took the name
// meanwhile or the folder cannot link such a file) and syncs the folder. A
// crash before the link leaves nothing; a power loss before the folder's sync at most loses the
// name. ddb_blkflush does nothing on such a slot. Errors: those of ddb_blkcreate; 2 also when
// the folder cannot hold an unnamed file (the caller then creates the file by ddb_blkcreate).
int ddbi_blkcreatenew(const char *name);
// ddbi_syncdir: syncs the folder that holds path (not when syncs are off; a folder that cannot
// be opened is not synced). Allocates nothing. 0, or -1 (errno).
int ddbi_syncdir(const char *path);
// Upper bound of the blocks a chain of the file can visit: the block count, but no more than
// the file holds (a damaged header may claim far more).
inline int ddbi_blocklimit(const DdbFile &f) {
  return f.blockcount < f.fileblocks ? f.blockcount : f.fileblocks;
}
// Releases the slot after a failure (descriptor closed, buffers freed).
void ddbi_release(int file);
// ddbi_dataslots: reads the whole payload of the stream at addr into out when it is a chain of
// slots of one slot block that reads whole and is at most maxlen bytes: 1. What ddb_dataopen,
// ddb_datagetbuf and ddb_dataend would give, without piece buffers; the stream state is not
// touched. 0: not such a stream, or something to report (nothing read, no error set: the
// caller reads it the usual way). -1: the read of its block failed (error set, as
// ddb_dataopen would).
int ddbi_dataslots(int file, int addr, int64_t maxlen, std::string *out);
// ddbi_dataspan: the unread bytes of the current piece of the stream being read (moving to the
// next piece first when the current one is used up, with the checks of ddb_dataget): their
// number, 0 at the end of the data, -1 on error. ddbi_dataconsume marks n of them read.
int ddbi_dataspan(int file, const unsigned char **p);
void ddbi_dataconsume(int file, int n);
// Frees a stream's piece buffers.
void ddbi_streamfree(DdbDataStream &ds);

// Element layer helpers for the copy functions.
// ddbi_elem: the element state of a handle 0..19, else null (no error set).
DdbElement *ddbi_elem(DdbHandle h);
// ddbi_loadrefs: reads the header of (cls, name) in file slot `file` and appends its
// references to owner's reference table (an entry already present keeps its index); no stream
// stays open. Errors: 128 absent (element and file recorded), 6, 11, 3, 1.
int ddbi_loadrefs(DdbHandle owner, int file, int cls, const char *name);
// ddbi_getbyte: next byte of the element being read (pushed-back byte first, read-ahead when
// on, check value fed); -1 with the error set (131 at the end).
int ddbi_getbyte(DdbHandle h);
// ddbi_refadd: adds (cls, name) to the table of e unless it is there, returns its index
// (-1 / error 1). ddbi_refclear empties the table and frees its memory.
int ddbi_refadd(DdbElement &e, int cls, const char *name);
void ddbi_refclear(DdbElement &e);

// Token stream internals (ddb_token.cpp).
// Integer tokens, first byte c:
//   0xxxxxxx                      7-bit value
//   10xxxxxx + 1 byte             14-bit value
//   new format: 110xxxxx + 3 bytes 29-bit value; 0xE0 + 4 bytes 32-bit value; 0xE1..0xFF none
//   old format: 11xxxxxx + 3 bytes 30-bit value
// Values are two's complement of their width, big-endian after the bits of the first byte.
struct DdbIntForm {
  int extra;      // further bytes
  int bits;       // width of the value
  uint32_t high;  // the value bits of the first byte
};
// ddbi_intform: the form of the integer token starting with byte c (0..255); 0, or -1 when c
// starts none.
inline int ddbi_intform(int c, bool newfmt, DdbIntForm *f) {
  if (c < 0x80) {
    *f = {0, 7, static_cast<uint32_t>(c & 0x7F)};
  } else if (c < 0xC0) {
    *f = {1, 14, static_cast<uint32_t>(c & 0x3F)};
  } else if (!newfmt) {
    *f = {3, 30, static_cast<uint32_t>(c & 0x3F)};
  } else if (c < 0xE0) {
    *f = {3, 29, static_cast<uint32_t>(c & 0x1F)};
  } else if (c == DDB_TOK_LONGINT) {
    *f = {4, 32, 0};
  } else {
    return -1;
  }
  return 0;
}
// ddbi_intvalue: the value of a token of the given width whose bits (first byte's, then the
// further bytes) gave u.
inline int32_t ddbi_intvalue(uint32_t u, int bits) {
  if (bits < 32 && (u >> (bits - 1)) & 1u) u |= ~0u << bits;
  return static_cast<int32_t>(u);
}
// ddbi_putbytes: appends content bytes to the write buffer of e (spilling, check value fed).
int ddbi_putbytes(DdbElement &e, const void *p, size_t n);
// ddbi_spillcopy: copies the content of e (buffer or temporary file) into file's data stream.
int ddbi_spillcopy(DdbElement &e, int file);
// ddbi_spillfree: ends the spill of e: closes its temporary file (deleted already when it was
// created; error 3 when closing fails), or with keep (an element written completely, its content
// at most DDB_SPAREMAX bytes) keeps it as e's spare for the next spill of the handle.
// ddbi_sparefree: closes e's spare (when the handle is released).
int ddbi_spillfree(DdbElement &e, bool keep);
void ddbi_sparefree(DdbElement &e);
// ddbi_rdint, ddbi_rdstr: read an integer / string token of e from file's data stream.
int ddbi_rdint(DdbElement &e, int file, int32_t *v);
int ddbi_rdstr(DdbElement &e, int file, char *buf, int maxlen);
// ddbi_tmpname: a new temporary name "&NNNNNN.tmp", created exclusively; kept unless keep = 0.
int ddbi_tmpname(char **out, int keep);
