// Design database (DDB) file layer: block file, element directory, element token stream and
// element access. Every design, library, compiled program and configuration file of the suite
// is a DDB file and every program reads and writes it through these functions.
//
// Layers, bottom up (private details in ddb_int.h):
//   block file   (ddb_blk*, ddb_data*)  512-byte blocks, header, free list, slot blocks, block
//                                       cache, data streams of one element each;
//   directory    (ddb_dir*)             B-tree of (class, name) -> data address;
//   elements     (ddb_open, ddb_elem*)  handles, element header, reference table;
//   tokens       (ddb_write*, ddb_read*) big-endian typed tokens of element content.
//
// Safety of a file (ddb_journal.cpp): every change runs from a consistent point (open, flush,
// close) to the next one under a rollback journal "<file>-journal" that holds the original of
// every block the change overwrites; a crash at any moment leaves the file as of the last
// consistent point or, when that point was passed, the new one. A change that meets a failed
// write or damage is rolled back at its close. Every open file holds a lock of this process
// (shared for reading, exclusive for writing; other programs wait up to DDB_LOCKWAIT), so no
// program ever writes a file another one holds. Integrity check and recovery: ddb_check.h.
//
// Results: every function returns 0 (or the non-negative result it names) on success and -1 on
// failure, with the reason in ddb_error (DDB_ERR_*). A successful call never clears ddb_error.
// Functions returning a pointer return null on failure. Nothing here throws.
//
// File format (all block-layer integers 32-bit little-endian two's complement, flags 16-bit
// little-endian; only the element token stream is big-endian):
//
//   Block n lies at byte n * 512. Byte 511 of every block but block 0 is its type:
//     252 slot block, 253 data block, 254 directory node, 255 free block, 0..247 caller-defined.
//
//   Header (block 0):
//     0   15  magic "DTYPE001", 0x03, 0x01, zero bytes up to offset 14
//     15   1  zero
//     16   4  block count (header included; a new file has 1)
//     20   4  first free block, -1 none
//     24   4  directory root block, -1 empty
//     28 124  31 slot-list heads (data address of the first member of list k), -1 empty
//     152  2  modified flag (1 while changed and not yet closed)
//     154  2  directory-update flag (1 while a directory change is under way)
//     156  2  data-stream state when written (0 idle, 1 reading, 2 writing, -1 broken)
//     158 354 zero
//
//   Data address: block * 32 + slot (slot 0 for data blocks), -1 none.
//
//   Data block (253): 0..3 next piece address (-1 last), 4 first-piece flag, 5..510 data (506).
//   Slot block (252): slot i < 31 at 16*i: 15 data bytes + link byte (bit 7 in use, bits 0..5
//     next slot of the chain or 63 = end; bit 6 of slot 30's link = slot 31 in use). Slot 31 at
//     496..510 has no link byte. The free slots form one ascending chain whose lowest slot keeps
//     the slot-list links (next, previous member address) in its first 8 data bytes.
//   Free block (255): 0..3 next free block (-1 last), rest zero.
//   Element data: 4-byte payload length, then the payload; full data blocks, then a last piece
//     that is a data block when it holds 466 bytes or more, else a slot chain in one slot block.
//
//   Directory node (254): 0 rightmost child (-1 leaf), 4 used bytes (16-bit, 0..504), 6 entries,
//     510 zero. Entry: 0 child (-1 leaf), 4 data address, 8 class, 12 entry length (16-bit),
//     14 name (1..40 bytes) + zero, padded to an even length. Key order: class (signed), then
//     name as unsigned bytes.
//
//   Element stream (the payload of its data stream), new format:
//     int -1, int version (DDB_VERSION, or 1 with VUX_IGNFV), int class, string name,
//     int second, minute, hour, day, month (1..12), year, reference table (pairs int class,
//     string name; int -1 ends), content tokens.
//   Old format: int class (not -1), string name, reference table, content (no markers, no
//     prefixes on strings, floats and references).
//
//   Tokens (first byte):
//     0sxxxxxx          int, 7-bit value
//     10sxxxxx +1       int, 14-bit value
//     110sxxxx +3       int, 29-bit value
//     0xE0 +4           int, 32-bit value                (DDB_TOK_LONGINT)
//     0xE2 +4           IEEE single-precision float      (DDB_TOK_FLOAT)
//     0xE4 chars 0x00   string                           (DDB_TOK_STRING)
//     0xE5 int          reference-table index            (DDB_TOK_REF)
//     0xE6 / 0xE7       block begin / block end          (DDB_TOK_BEGIN, DDB_TOK_END)
//   all most significant byte first.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Limits and constants

inline constexpr int DDB_MAXFILES = 20;       // file slots = handles 0..19
inline constexpr int DDB_NAMELEN = 40;        // element name: 1..40 bytes (buffers of 41)
inline constexpr int DDB_FILENAMELEN = 200;   // file name as given by the caller (bytes)
inline constexpr int DDB_PATHMAX = 4096;      // expanded file name kept in ddb_error (bytes)
inline constexpr int DDB_BLOCKSIZE = 512;     // bytes per block
inline constexpr int DDB_MAXDEPTH = 16;       // block nesting limit of the token stream
inline constexpr int DDB_VERSION = 16;        // format version written (readers accept 1..16)
inline constexpr int DDB_SPILLSIZE = 0x3000;  // write buffer of an element (12288 bytes)

// Block types (byte 511).
enum {
  DDB_BLK_USERMAX = 247,  // 0..247: caller-defined raw blocks
  DDB_BLK_SLOTS = 252,
  DDB_BLK_DATA = 253,
  DDB_BLK_DIR = 254,
  DDB_BLK_FREE = 255,
};

// Token first bytes of the new format.
enum {
  DDB_TOK_LONGINT = 0xE0,
  DDB_TOK_FLOAT = 0xE2,
  DDB_TOK_STRING = 0xE4,
  DDB_TOK_REF = 0xE5,
  DDB_TOK_BEGIN = 0xE6,
  DDB_TOK_END = 0xE7,
};

// Token kinds reported by ddb_peektype.
enum {
  DDB_TYPE_INT = 0,
  DDB_TYPE_FLOAT = 2,
  DDB_TYPE_STRING = 4,
  DDB_TYPE_REF = 5,
};

// Handle (element) states.
enum {
  DDB_ELEM_NOFILE = -1,  // no file open
  DDB_ELEM_BUSY = -2,    // being prepared, copied into or closed, or failed half-way
  DDB_ELEM_IDLE = 0,     // file open, no element
  DDB_ELEM_WRITE = 1,    // element being written
  DDB_ELEM_READ = 2,     // element being read
};

// Element classes.
enum {
  DDB_CLASS_LAYOUTPLAN = 100,
  DDB_CLASS_LAYOUTPART = 101,
  DDB_CLASS_LAYOUTPADSTACK = 102,
  DDB_CLASS_LAYOUTPAD = 103,
  DDB_CLASS_LAYOUTTRACES = 150,
  DDB_CLASS_LAYOUTCONN = 151,
  DDB_CLASS_LAYOUTDRCPARAM = 160,
  DDB_CLASS_PHYSNETLIST = 200,
  DDB_CLASS_PHYSASSIGN = 201,
  DDB_CLASS_BAREQUEST = 202,   // backannotation request of a layout
  DDB_CLASS_PARTMARKER = 250,  // part name marker of a layout part name (the single int 0)
  DDB_CLASS_ROUTERDATA = 300,
  DDB_CLASS_ROUTERPARAM = 301,
  DDB_CLASS_ROUTERCONTROL = 302,
  DDB_CLASS_ROUTERBATCH = 303,
  DDB_CLASS_FONT = 400,
  DDB_CLASS_SETUP = 401,
  DDB_CLASS_PARAMSETUP = 402,
  DDB_CLASS_LAYOUTCOLORS = 501,
  DDB_CLASS_DGRCOLORS = 502,
  DDB_CLASS_WINPLACE = 551,
  DDB_CLASS_MESSAGES = 700,
  DDB_CLASS_DGRPLAN = 800,
  DDB_CLASS_DGRSYMBOL = 801,
  DDB_CLASS_DGRMARKER = 802,
  DDB_CLASS_DGRLABEL = 803,
  DDB_CLASS_DGRPARTLIST = 850,
  DDB_CLASS_LOGICLIB = 900,
  DDB_CLASS_LOGNETLIST = 901,
  DDB_CLASS_PARTINFO = 902,   // physical part info: the pins of a package without part macro
  DDB_CLASS_PACKPARAM = 903,  // packager parameter set
  DDB_CLASS_RULE = 1400,
  DDB_CLASS_RULELIST = 1401,
  DDB_CLASS_RULESOURCE = 1402,
  DDB_CLASS_SQLCATALOG = 4096,
  DDB_CLASS_SQLINFO = 4097,
  // An element of class c below DDB_CLASS_COMMENTLIMIT has its comment in class
  // c + DDB_CLASS_COMMENT under the same name.
  DDB_CLASS_COMMENTLIMIT = 4096,
  DDB_CLASS_COMMENT = 8192,
  DDB_CLASS_RULECOMMENT = 9592,
};

// Error codes (ddb_error.code). The SQL engine records its own codes 256..270 in the same
// variable.
enum {
  DDB_ERR_NOMEM = 1,       // not enough memory (also: directory deeper than 20 levels)
  DDB_ERR_CREATE = 2,      // file exists and is not empty / could not be created / no temp file
  DDB_ERR_ACCESS = 3,      // seek, read, write, close, sync or short transfer failed
  DDB_ERR_TOOMANY = 4,     // too many open database files (20)
  DDB_ERR_NOTDDB = 5,      // not a design database (magic differs)
  DDB_ERR_DAMAGED = 6,     // file structure damaged (incl. modified flag left set)
  DDB_ERR_ARG = 7,         // invalid argument or call in a wrong state
  DDB_ERR_FORMAT = 8,      // token of another type than expected (file, class, element recorded)
  DDB_ERR_OLDFORMAT = 9,   // not available for an old-format element
  DDB_ERR_LIMIT = 10,      // nesting over 16, content beyond 2^31-1 bytes
  DDB_ERR_VERSION = 11,    // element format version outside 1..16 (file, element recorded)
  DDB_ERR_NOTFOUND = 128,  // element not found (element, file recorded)
  DDB_ERR_EXISTS = 129,    // element already exists (element, file recorded)
  DDB_ERR_NOFILE = 130,    // file missing or empty at open; file could not be deleted
  DDB_ERR_EOD = 131,       // end of the element data reached
  DDB_ERR_NOREAD = 132,    // no permission to open the file for reading
  DDB_ERR_NOWRITE = 133,   // no permission to open the file for writing or to create it
  DDB_ERR_LOCKED = 134,    // another program holds the file (waited DDB_LOCKWAIT ms)
};
// How long an open waits for another program that holds the file, milliseconds.
inline constexpr long DDB_LOCKWAIT = 10000;

// ---------------------------------------------------------------------------------------------
// Process-wide error state

// The reason of the last failure. Functions set code on failure and, where their contract says
// so, the names; elemclass is set only with DDB_ERR_FORMAT (initially -1). The texts stay valid
// until they are overwritten by a later failure.
struct DdbError {
  int code;                        // DDB_ERR_*, 0 before the first failure
  int elemclass;                   // class concerned (DDB_ERR_FORMAT only), else as it was
  char elemname[DDB_NAMELEN + 1];  // element name concerned, "" when none was recorded
  char filename[DDB_PATHMAX + 1];  // expanded file name concerned, "" when none
};
extern DdbError ddb_error;

// ddb_seterror: sets the code; a non-null name replaces the recorded element name (at most 40
// bytes kept), a non-null file the recorded file name. Returns -1 so that callers can write
// `return ddb_seterror(...)`. Used by the SQL engine for its own codes as well.
int ddb_seterror(int code, const char *elemname = nullptr, const char *filename = nullptr);

// ddb_damaged: the one routine through which every detection of a damaged design file passes
// (a breakpoint here sees them all): sets error 6 with the file name of handle h (none for a
// bad handle) and, when non-null, the element name. A change of the file under way is then
// rolled back at its close. Returns -1.
int ddb_damaged(int h, const char *elemname = nullptr);
// ddb_setidle: the routine an open calls repeatedly while it waits for another program's lock
// on the file (window programs keep their windows alive with it); null for none. Returns the
// previous one.
void (*ddb_setidle(void (*idle)()))();

// ddb_reset: test support. Closes every open handle and file slot (ddb_closeall), frees every
// buffer of the layer and returns all process-wide state (error, temporary-name counter,
// version choice) to its start. Never fails.
void ddb_reset();

// ---------------------------------------------------------------------------------------------
// Block file (file slots 0..19; a DdbHandle is the same number)

// ddb_blkopen: opens an existing DDB file, mode 0 read only, 1 read-write: takes the process
// lock (waiting for other programs), rolls back a change that a crash cut off (its journal),
// then reads and checks the header. Returns the file slot. Errors: 7 name over 200 bytes or bad
// mode, 4 no free slot, 1 no memory, 130 missing or empty, 132/133 no permission (mode 0/1),
// 3 header unreadable, 5 not a DDB file, 6 modified flag set without a journal (or a journal
// this process may not roll back), 134 another program held the file for DDB_LOCKWAIT ms (file
// name recorded for 130..134, 3, 5, 6).
int ddb_blkopen(const char *name, int mode);
// ddb_blkcreate: creates a new empty writable file exclusively (an existing empty file is
// taken over under the lock).
// Returns the file slot; the file is one 512-byte header block with the modified flag set until
// it is closed. Errors: 7 name too long, 2 non-empty file exists or creation failed, 4, 1,
// 133 no permission, 3 header write failed.
int ddb_blkcreate(const char *name);
// ddb_blkclose: completes the change under way (changed blocks written, file synced, header
// with the modified flag cleared, journal deleted) and closes the file; a change that met a
// failed write or damage is rolled back instead (the file is then as it was at the last
// consistent point, and ddb_error keeps the failure). A data stream still being written (or
// broken) is recorded in the header and makes the file's data streams unusable (error 6) at the
// next open. Errors: 7 bad slot, 3 I/O (slot released; the change is rolled back, or when that
// fails too the journal stays and the next open rolls back).
int ddb_blkclose(int file);
// ddb_blkflush: a consistent point: completes the change under way as ddb_blkclose does and
// keeps the file open. A change that met a failure is rolled back and the call fails with
// error 6. Errors: 7, 6, 3 (file name recorded; the slot is released).
int ddb_blkflush(int file);
// ddb_blkfilename: the expanded file name of the slot, or null for a bad slot.
const char *ddb_blkfilename(int file);
// ddb_blkread: copies block 0 < block < block count into buf (512 bytes) through the cache.
// Errors: 7 bad slot, 6 bad block number, 3 I/O (file name recorded).
int ddb_blkread(int file, int block, void *buf);
// ddb_blkwrite: writes buf (512 bytes) to block 0 < block < block count (note the argument
// order: block first). The block stays in the cache until the next consistent point or until
// the cache needs its room (then the change's blocks are written, error 3 possible from any
// call that uses the cache). Errors: 7 bad slot or not writable, 6 bad block number, 3 I/O.
int ddb_blkwrite(int block, int file, const void *buf);
// ddb_blkalloc: returns the number of a new block, written as 512 zero bytes (from the free
// list, else appended). Errors: 7 bad slot or not writable, 3 I/O.
int ddb_blkalloc(int file);
// ddb_blkfree: puts block into the free list. Errors: 7 bad slot, block number or not
// writable, or block already free; 3 I/O.
int ddb_blkfree(int file, int block);
// ddb_blkgetuser: reads a caller-defined block (type 0..247) into buf; other types: error 7.
int ddb_blkgetuser(int file, int block, void *buf);
// ddb_blkputuser: rewrites a caller-defined block; stored and new type must be 0..247 (else 7).
int ddb_blkputuser(int file, int block, const void *buf);
// ddb_markmodified: writes the modified flag into the header before the first change after open
// (or after a flush); it is synced before the first changed block reaches the file. Errors: 7,
// 3.
int ddb_markmodified(int file);

// Data streams: one per file slot at a time.
// ddb_datacreate: starts writing a stream. Errors: 6 stream broken, 7 another stream active or
// not writable, 1 no memory.
int ddb_datacreate(int file);
// ddb_dataput: appends one byte (0..255). Errors: 7 not writing; any block-layer failure leaves
// the stream broken (-1 state).
int ddb_dataput(int file, int byte);
// ddb_dataputbuf: appends n bytes; the same as n calls of ddb_dataput, only faster.
int ddb_dataputbuf(int file, const void *data, size_t n);
// ddb_dataclose: finishes the stream and returns its data address. Errors: 7, 6, 3, 1.
int ddb_dataclose(int file);
// ddb_dataopen: starts reading the stream at addr; returns its payload length. Errors: 6
// stream broken or damaged piece, 7 another stream active or bad first address, 1, 3.
int ddb_dataopen(int file, int addr);
// ddb_dataget: returns the next byte 0..255. Errors: 131 end of data (file name recorded; the
// stream stays open), 7 not reading, 6 broken chain, 3 I/O (the stream stops reading).
int ddb_dataget(int file);
// ddb_datagetbuf: reads up to n bytes into buf; returns the number read (0 at the end of the
// data, without error). Errors as ddb_dataget other than 131.
int ddb_datagetbuf(int file, void *buf, size_t n);
// ddb_dataend: ends reading. Errors: 7 not reading.
int ddb_dataend(int file);
// ddb_datafree: frees every block and slot of the stream at addr. Errors: 7 bad first piece or
// another stream active, 6 damaged later piece or broken stream, 3 I/O, 1.
int ddb_datafree(int file, int addr);

// ---------------------------------------------------------------------------------------------
// Directory (file slot first; names 1..40 bytes, else error 7; 128/129 record element and file)

// ddb_dirclass: selects the class for the following directory operations. Error 6 when an
// unfinished directory update is recorded for the file; 7 bad slot.
int ddb_dirclass(int file, int cls);
// ddb_dirsearch: searches (selected class, name), mode 0 exact, 1 for previous, 2 for next
// (null name only in modes 1 and 2); returns the stop offset in the last node. Internal step of
// the lookups below, exported for the SQL engine.
int ddb_dirsearch(int file, const char *name, int mode);
// ddb_dirfind: data address of (selected class, name); error 128 when absent.
int ddb_dirfind(int file, const char *name);
// ddb_dirnext: data address of the first entry of the selected class after name (null: the
// first entry of the class); error 128 when none.
int ddb_dirnext(int file, const char *name);
// ddb_dirprev: data address of the last entry of the selected class before name (null: the
// last entry of the class); error 128 when none.
int ddb_dirprev(int file, const char *name);
// ddb_dirfindge: the entry with name, else the next one; error 128 when none.
int ddb_dirfindge(int file, const char *name);
// ddb_dirfindle: the entry with name, else the previous one; error 128 when none.
int ddb_dirfindle(int file, const char *name);
// ddb_dirinsert: inserts (selected class, name) -> addr; error 129 when the key exists (its data
// address is then available through ddb_dirfoundaddr).
int ddb_dirinsert(int file, const char *name, int addr);
// ddb_dirupdate: replaces the data address of an existing entry; error 128 when absent.
int ddb_dirupdate(int file, const char *name, int addr);
// ddb_dirremove: removes the entry; its former data address is available through
// ddb_dirfoundaddr (the caller frees the data); error 128 when absent.
int ddb_dirremove(int file, const char *name);
// ddb_dirfoundname: name of the entry found by the last successful find, next, prev, findge or
// findle ("" before any); valid until the next directory operation.
const char *ddb_dirfoundname();
// ddb_dirfoundaddr: data address of the entry found or removed by the last lookup, insert (129)
// or remove; -1 before any.
int ddb_dirfoundaddr();

// ---------------------------------------------------------------------------------------------
// Element access (handles)

typedef int DdbHandle;  // 0..19, the file slot; one element open per handle at a time

// ddb_open: opens a file, mode 0 read only, 1 read-write (created when missing or empty),
// 2 create (error 2 when a non-empty file exists). Returns the handle in state 0. Errors: those
// of ddb_blkopen / ddb_blkcreate; 7 bad mode; 2 when the temporary directory check of the first
// call fails.
DdbHandle ddb_open(const char *name, int mode);
// ddb_close: closes the file in any open state (an element being written is discarded). The
// descriptor and the lock are released whatever the result; a change cut off by a failure is
// rolled back now, or by the next opener from its journal. Errors: 7 bad handle, 3 I/O (also
// when an earlier write failure had released the file already).
int ddb_close(DdbHandle h);
// ddb_abandon: gives up the change of h: what h wrote since its last consistent point, and
// anything it writes after this call up to its close, is rolled back at the close (or flush)
// as after a failed write, so the file stays as it was at that point. An element being written is
// discarded by the close as always. Leaves ddb_error as it is (it is called after a failure whose
// reason must stay); 0, or -1 for a handle without an open file.
int ddb_abandon(DdbHandle h);
// ddb_sharechange: lets this program's read-only opens of the file see the change of h while it is
// under way: a file that another slot of the program changes is otherwise refused to a second
// open (error 6); with its change shared it opens read-only and reads as h has written it so far,
// as a reader slot opened before the change does (writable opens stay refused). Until h's close.
// A caller that must read its own change through other code before it decides to commit it
// (the backannotation before a plan's load) uses it. 0, or -1 (error 7) for a handle without a
// file open for writing.
int ddb_sharechange(DdbHandle h);
// ddb_txbegin: holds one change of file name open across the writes of several pieces of code,
// so that they are made together or not at all: opens the file as a program's output
// (DDB_OPEN_NEW: a missing file is made only by a change that completes) and returns the handle;
// until ddb_txend every writable open (mode 1, DDB_OPEN_NEW) of this process on the file returns
// this same handle, whose close then ends only that open's element (the change stays open), and
// the program's read-only opens see the change (ddb_sharechange). A joined open while the element
// of an earlier one is still in use fails with error 7; after a failure that ended the change
// (a failed write) every writable open fails with that failure. Errors: ddb_open's; 7 when a
// change is held on the file already.
DdbHandle ddb_txbegin(const char *name);
// ddb_txend: ends the change h held: ok 1 commits it (ddb_close), unless a write failed, the file
// was refused by the check before its first change, or an open that joined it gave it up
// (ddb_abandon, ddb_giveup): then, as for ok 0, the change is rolled back and the file stays as
// it was at ddb_txbegin. 0 when committed; -1 with the first failure met during the change (or
// ddb_error as it is for ok 0), or the close's.
int ddb_txend(DdbHandle h, int ok);
// ddb_closeall: closes every open handle; never fails.
void ddb_closeall();
// ddb_filename: the handle's expanded file name, or null.
const char *ddb_filename(DdbHandle h);
// ddb_elemname: the handle's element name field ("" when none), or null for a bad handle.
const char *ddb_elemname(DdbHandle h);
// ddb_elemstate: the handle's state (DDB_ELEM_*); -1 for a bad handle. Never sets an error.
int ddb_elemstate(DdbHandle h);
// ddb_opengeneration: a number that every successful ddb_open increases (memories tied to
// the files opened so far compare it to notice an open in between).
unsigned ddb_opengeneration();

// ddb_elemcreate: starts writing element (cls, name), state 0 -> 1. Without overwrite an
// existing element gives 129 (state stays 0); with overwrite it is replaced at ddb_elemclose.
// Errors: 7 state or name length, 6, 1, 129.
int ddb_elemcreate(DdbHandle h, int cls, const char *name, int overwrite);
// ddb_elemopen: opens (cls, name) for reading, state 0 -> 2. Errors: 7, 128, 6, 11, 3, 1.
int ddb_elemopen(DdbHandle h, int cls, const char *name);
// ddb_elemfirst: opens the first element of cls in name order. Error 128 for an empty class.
int ddb_elemfirst(DdbHandle h, int cls);
// ddb_elemnext: opens the element after the last one opened (by open, first, next or seek) in
// its class. Errors: 7 nothing positioned, 128 end of the class.
int ddb_elemnext(DdbHandle h);
// ddb_elemseek: opens the element after (dir 0) or before (dir 1) name in cls; a null name
// gives the first (dir 0) or last (dir 1) element of the class. Error 128 when none.
int ddb_elemseek(DdbHandle h, int cls, int dir, const char *name);
// ddb_elemclose: after writing: completes the element (open blocks closed, header with the date
// and reference table, content) and enters it into the directory, replacing an older element of
// the name only now; after reading: ends the read. State back to 0. A failure leaves the handle
// in state -2 (only ddb_close then). Errors: 7 wrong state, 1, 2, 3, 6, 10.
int ddb_elemclose(DdbHandle h);
// ddb_elemdelete: deletes (cls, name) and, for cls below 4096, its comment (cls + 8192).
// Errors: 7, 128, 6, 3.
int ddb_elemdelete(DdbHandle h, int cls, const char *name);

// Queries on the element being read (state 2, else error 7):
int ddb_refcount(DdbHandle h);              // number of reference-table entries
int ddb_elemclass(DdbHandle h);             // class of the element
int ddb_eleminfo(DdbHandle h, char *name);  // class; copies the name (41-byte buffer)
int ddb_elemsize(DdbHandle h);              // payload length of its data stream
// ddb_getref: entry index of the reference table: class and name (41-byte buffer; either
// pointer may be null). Error 7 for an index outside the table.
int ddb_getref(DdbHandle h, int index, int *cls, char *name);
int ddb_elemhasdate(DdbHandle h);  // 1 new format, 0 old format
// ddb_elemdate: the element's date (local time of its last writing). Error 9 for old format.
int ddb_elemdate(DdbHandle h, int *second, int *minute, int *hour, int *day, int *month, int *year);
// ddb_setrefval: stores the caller value in the current reference entry (the one the last
// ddb_readref/ddb_readrefentry returned). Error 6 when there is none.
int ddb_setrefval(DdbHandle h, int value);
// ddb_readbuffered: switches read-ahead off (0) or on (1); other values: error 7.
int ddb_readbuffered(DdbHandle h, int on);
// ddb_elemformat: format version of the element being read: 0 old format, else 1..16;
// -1 with error 7 outside state 2.
int ddb_elemformat(DdbHandle h);

// ddb_filedelete: deletes a file (path-expanded). Error 130 with the name on failure.
int ddb_filedelete(const char *name);
// ddb_isdbfile: 1 when the file (path-expanded) begins with the header magic of a design database
// file, whatever its name; 0 when it does not, cannot be read or does not exist. Reads only the
// first bytes: no lock, no journal, no error recorded.
int ddb_isdbfile(const char *name);
// ddb_isddbname: 1 when name stands for a design database: it ends in ".ddb" in any letter case,
// or ddb_isdbfile finds the header magic in the file it names; else 0 ("ddb" without the dot,
// other files and missing ones). Writers of other files refuse such names, so that no output
// overwrites a design file.
int ddb_isddbname(const char *name);
// ddb_free: frees memory handed out by this layer (ddb_tmpname). Returns 0.
int ddb_free(void *p);
// ddb_tmpname: *out = a new temporary file name "&NNNNNN.tmp" in the temporary directory, in
// memory the caller frees with ddb_free. The name is reserved by an empty file created
// exclusively (mode 0600) that the caller may overwrite or delete. Errors: 2 (name recorded),
// 1.
int ddb_tmpname(char **out);

// ---------------------------------------------------------------------------------------------
// Token stream. Writers require state 1, readers state 2 (else error 7). Readers first consume
// pending block markers (new format). A failing call leaves the handle in its state.

int ddb_writeint(DdbHandle h, int32_t v);   // integer token (shortest form)
int ddb_writelong(DdbHandle h, int32_t v);  // the same
int ddb_writedbl(DdbHandle h, double v);    // float token (single precision)
// ddb_writestr: string token; more than maxlen bytes: error 7 (after maxlen + 1 characters
// have been written).
int ddb_writestr(DdbHandle h, const char *s, int maxlen);
// ddb_writeref: adds (cls, name) to the reference table (or finds it) and writes its index.
int ddb_writeref(DdbHandle h, int cls, const char *name);
int ddb_writerefidx(DdbHandle h, int index);  // error 7 for an index outside the table
// ddb_addref: adds (cls, name) to the reference table without writing a token; returns its
// index (an existing entry keeps its index). Allowed while writing or reading. Errors: 7, 1.
int ddb_addref(DdbHandle h, int cls, const char *name);
int ddb_blockbegin(DdbHandle h);  // error 10 at depth 16
int ddb_blockend(DdbHandle h);    // error 7 when no block is open

// Readers: error 8 (file, class, element recorded) for a token of another kind, which stays
// unread; 131 at the end of the data; 6 / 3 for damage and I/O.
int ddb_readint(DdbHandle h, int *v);
int ddb_readlong(DdbHandle h, int32_t *v);
int ddb_readdbl(DdbHandle h, double *v);
// ddb_readstr: string into buf of maxlen + 1 bytes; longer strings: error 6.
int ddb_readstr(DdbHandle h, char *buf, int maxlen);
// ddb_readref: reads a reference token; class and name (41-byte buffer) of its entry, which
// becomes the current entry. Index outside the table: error 6.
int ddb_readref(DdbHandle h, int *cls, char *name);
// ddb_readrefentry: like ddb_readref, returning a pointer to the entry's own name (valid until
// the element is closed) and its caller value.
int ddb_readrefentry(DdbHandle h, int *cls, const char **name, int *value);
// ddb_peektype: kind of the next token (DDB_TYPE_*) without consuming it. Errors: 9 old format,
// 6 unknown first byte, 131.
int ddb_peektype(DdbHandle h);
// ddb_skipblock: skips the next block with everything nested in it; error 8 when no block
// follows.
int ddb_skipblock(DdbHandle h);
// ddb_depth: the current block depth of the handle (state 1 or 2), else -1 with error 7.
int ddb_depth(DdbHandle h);

// ---------------------------------------------------------------------------------------------
// Check value over a stretch of tokens (compiled User Language libraries).

// ddb_sumbegin: starts the check value while reading or writing. Already active: error 7.
int ddb_sumbegin(DdbHandle h);
// ddb_sumend: ends it and stores the value in *value. Not active: error 7.
int ddb_sumend(DdbHandle h, uint32_t *value);

// The check value function itself, for writers and readers outside this layer (the User
// Language compiler and interpreters): value = ddb_sumstep(value, byte) for every byte, starting
// at DDB_SUM_SEED.
//   step 1: value = (value << 1) | (bit 31 ^ bit 21 ^ bit 1 ^ bit 0 of the old value)
//   step 2: value = (value + (byte + DDB_SUM_BYTEADD) * ((value & 0xFFFF) + DDB_SUM_LOWADD))
//           mod DDB_SUM_MODULUS   (64-bit arithmetic)
// These constants are part of the file format of compiled libraries: never change them.
enum : uint32_t {
  DDB_SUM_SEED = 0x5EED1A7Bu,
  DDB_SUM_BYTEADD = 7u,
  DDB_SUM_LOWADD = 40503u,
  DDB_SUM_MODULUS = 4294967291u,  // largest prime below 2^32
};
uint32_t ddb_sumstep(uint32_t value, int byte);
