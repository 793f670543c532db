// Design database element directory: one B-tree of directory-node blocks per file mapping
// (class, name) to the data address of the element. Node and entry layout in ddb.h.
//
// Every node is checked when it is read (type, used size, each entry's length and name), so the
// walks below never leave the node. The search path (ddbg.path, at most 20 levels from the
// root) records for each level the node, the byte offset where the walk stopped or descended and
// the node's used size; insert and remove keep it valid while they split, merge or redistribute.

#include <cstring>

#include "ddb_int.h"

namespace {

enum {
  kEntries = 6,    // offset of the first entry in a node
  kMaxUsed = 504,  // entry bytes of a node
  kMinFill = 196,  // a node below this many bytes after a removal is merged or refilled
  kMaxLevels = 20,
};

using Node = unsigned char[DDB_BLOCKSIZE];

int rightmost(const unsigned char *n) { return ddbi_get32(n); }
int usedof(const unsigned char *n) { return n[4] | n[5] << 8; }
unsigned char *entryat(unsigned char *n, int off) { return n + kEntries + off; }
const unsigned char *entryat(const unsigned char *n, int off) { return n + kEntries + off; }
int echild(const unsigned char *e) { return ddbi_get32(e); }
int eaddr(const unsigned char *e) { return ddbi_get32(e + 4); }
int eclass(const unsigned char *e) { return ddbi_get32(e + 8); }
int elen(const unsigned char *e) { return e[12] | e[13] << 8; }
const char *ename(const unsigned char *e) { return reinterpret_cast<const char *>(e + 14); }
int entrylen(size_t namelen) { return static_cast<int>((15 + namelen + 1) & ~1u); }

bool nodewhole(const unsigned char *n, bool mixcheck);

// entriesok: every entry of n (used 0..504) is 16..56 bytes, even, inside the used bytes and
// holds a name of 1..40 bytes that fills it as entrylen says.
bool entriesok(const unsigned char *n) {
  int used = usedof(n);
  for (int o = 0; o < used;) {
    const unsigned char *e = entryat(n, o);
    int len = elen(e);
    if (len < 16 || len > 56 || (len & 1) || o + len > used) return false;
    size_t nl = strnlen(ename(e), static_cast<size_t>(len - 14));
    if (nl == 0 || nl > DDB_NAMELEN || entrylen(nl) != len) return false;
    o += len;
  }
  return true;
}

// Reads and checks a node: a node whose keys are out of order is damaged, so that no node in
// memory breaks the key order of written nodes (below). A node whose entries disagree with its
// rightmost child about being a leaf is followed as it is (a cycle through such a node ends at
// the depth limit). minused is 1 during searches, 0 elsewhere.
// A cached block that passed these checks since it last changed is not checked again.
int readnode(int file, int block, unsigned char *n, int minused) {
  bool checked;
  if (ddbi_blkreadnode(file, block, n, &checked) < 0) return -1;
  int used = usedof(n);
  if (n[DDB_BLOCKSIZE - 1] != DDB_BLK_DIR || used < minused || used > kMaxUsed)
    return ddbi_damaged(file);
  if (checked) return 0;
  if (!entriesok(n) || !nodewhole(n, false)) return ddbi_damaged(file);
  ddbi_blknodeok(file, block);
  return 0;
}

// peeknode: the node in place when the cache holds it checked, else read into ddbg.node[0]
// (minused as for readnode); null on failure. entry (may be null): the cache entry of the node
// in place, null for a node read.
const unsigned char *peeknode(int file, int block, int minused, DdbCacheEntry **entry = nullptr) {
  if (entry) *entry = nullptr;
  const unsigned char *n = ddbi_blkpeeknode(file, block, entry);
  if (!n) return readnode(file, block, ddbg.node[0], minused) < 0 ? nullptr : ddbg.node[0];
  if (usedof(n) < minused) {
    ddbi_damaged(file);
    return nullptr;
  }
  return n;
}

// Invariant of every node written: used 0..504, entries of 16..56 bytes filling used exactly,
// keys strictly ascending (class, then name as unsigned bytes), and leaf and inner entries not
// mixed (a child exactly when the node has a rightmost child).
int compare(int cls, const char *name, int mode, const unsigned char *e);
bool nodewhole(const unsigned char *n, bool mixcheck) {
  int used = usedof(n);
  if (used < 0 || used > 504) return false;
  const unsigned char *prev = nullptr;
  for (int o = 0; o < used;) {
    const unsigned char *e = n + 6 + o;
    int len = elen(e);
    if (len < 16 || len > 56 || o + len > used) return false;
    if (mixcheck && (echild(e) == -1) != (rightmost(n) == -1)) return false;
    if (prev && compare(eclass(e), reinterpret_cast<const char *>(e + 14), 0, prev) <= 0)
      return false;
    prev = e;
    o += len;
  }
  return true;
}

// Tree writes of the process: every node rewritten in place takes the next number into its
// slot's treewrites, so a slot whose treewrites equals treestamp has the last tree write of the
// process, and no tree of any slot changed since (an open starts a slot at 0).
long treestamp = 0;

// The entry that bounds the leaf of the last search from above (see the tail below).
unsigned char descentbound[64];
bool descentbounded = false;

void tailscarry(int file, int block, long before);

// Writes a node; fresh = a block just allocated by this operation, which nothing references
// yet. Every other successful write changes the tree and is counted. whole: the caller has
// shown that n is whole and passes entriesok (insertat: a checked node with one entry put
// between its neighbours), so neither check is repeated.
int writenode(int file, int block, unsigned char *n, bool fresh = false, bool whole = false) {
  int used = usedof(n);
  // The layer's own changes keep every node whole; a node that is not whole comes from a tree
  // that was damaged across its nodes (a separator key outside its children, a leaf among inner
  // nodes), which the reads of single nodes cannot see. It is reported, never written.
  if (!whole && !nodewhole(n, fresh)) return ddbi_damaged(file);
  std::memset(n + kEntries + used, 0, DDB_BLOCKSIZE - kEntries - used);
  n[DDB_BLOCKSIZE - 1] = DDB_BLK_DIR;
  if (ddb_blkwrite(block, file, n) < 0) return -1;
  if (!fresh) {
    long before = ddbg.files[file].treewrites;
    ddbg.files[file].treewrites = ++treestamp;
    tailscarry(file, block, before);
  }
  // The cached copy is the node just checked whole: the next read need not check it again.
  if (whole || entriesok(n)) ddbi_blknodeok(file, block);
  return 0;
}

// entryok: e alone passes the checks entriesok makes of every entry (length 16..56 and even, a
// name of 1..40 bytes that fills it as entrylen says).
bool entryok(const unsigned char *e) {
  int len = elen(e);
  if (len < 16 || len > 56 || (len & 1)) return false;
  size_t nl = strnlen(ename(e), static_cast<size_t>(len - 14));
  return nl > 0 && nl <= DDB_NAMELEN && entrylen(nl) == len;
}

// insertedwhole: n (used bytes) came from a node that was whole and passed entriesok, with the
// entry at offset o (len bytes) put in: it is whole again when that entry passes the entry checks
// and its key lies strictly between the keys of its neighbours. prev: the offset of the entry
// before o when the caller walked the node's entries up to it (the tail), else -1 (walked here).
bool insertedwhole(const unsigned char *n, int o, int len, int prev) {
  int used = usedof(n);
  const unsigned char *e = entryat(n, o);
  if (used > kMaxUsed || !entryok(e) || elen(e) != len) return false;
  const char *name = ename(e);
  if (o > 0) {
    int p = 0;
    if (prev >= 0 && prev < o) {
      p = prev + elen(entryat(n, prev));
    } else {
      prev = 0;
      while (p < o) {
        prev = p;
        p += elen(entryat(n, p));
      }
    }
    if (p != o || compare(eclass(e), name, 0, entryat(n, prev)) <= 0) return false;
  }
  if (o + len < used) {
    const unsigned char *next = entryat(n, o + len);
    if (compare(eclass(next), ename(next), 0, e) <= 0) return false;
  }
  return true;
}

// Runs a directory change with the directory-update flag set. The flag stays set after a
// failure only when a block of the tree had already been rewritten: a failure before that left
// the tree on disk as it was, and the directory stays usable.
template <class Body>
int treechange(int file, Body body) {
  DdbFile &f = ddbg.files[file];
  long before = f.treewrites;
  f.dirupdate = 1;
  int r = body();
  if (r >= 0 || ddbg.files[file].treewrites == before) ddbg.files[file].dirupdate = 0;
  return r;
}

void setused(unsigned char *n, int used) { ddbi_put16(n + 4, used); }

void makeentry(unsigned char *e, int child, int addr, int cls, const char *name, size_t nl) {
  int len = entrylen(nl);
  std::memset(e, 0, static_cast<size_t>(len));
  ddbi_put32(e, child);
  ddbi_put32(e + 4, addr);
  ddbi_put32(e + 8, cls);
  ddbi_put16(e + 12, len);
  std::memcpy(e + 14, name, nl);
}

// Key comparison: <0 key below the entry, 0 equal, >0 above. A null name compares as above
// every name of its class in mode 1 and below in mode 2.
int compare(int cls, const char *name, int mode, const unsigned char *e) {
  int ec = eclass(e);
  if (cls != ec) return cls < ec ? -1 : 1;
  if (!name) return mode == 1 ? 1 : -1;
  return std::strcmp(name, ename(e));
}

bool badname(const char *name) {
  return !name || !*name || strnlen(name, DDB_NAMELEN + 1) > DDB_NAMELEN;
}

int notfound(int file, const char *name) {
  return ddb_seterror(DDB_ERR_NOTFOUND, name ? name : "", ddbg.files[file].path.c_str());
}

void remember(const unsigned char *e) {
  size_t n = strnlen(ename(e), DDB_NAMELEN);
  std::memcpy(ddbg.foundname, ename(e), n);
  ddbg.foundname[n] = 0;
  ddbg.foundaddr = eaddr(e);
}

// Directory cursor: the entry the last lookup of a slot found, with the search path to it, so
// that ddb_dirnext of that entry's name needs no new descent from the root. In a leaf the cursor
// holds a copy of the leaf and steps to the following entry of it; past the leaf's last entry
// it climbs its path to the entry that follows the leaf (as successor does after a descent), and
// from an entry of an inner node it goes down the subtree right of the entry to that subtree's
// first leaf (a walk over a class costs a look at the path's nodes per leaf, not a descent).
// Valid while ddbg.blkgen is as it was when the path was taken: no block changed, no slot opened
// or closed, no roll-back since.
struct Cursor {
  int file = -1;
  long gen = 0;
  int cls = 0;
  bool inner = false;  // the entry lies in the inner node path[depth - 1] (leaf unused)
  int offset = 0;      // of the found entry in leaf
  int depth = 0;       // levels of path, the found entry's node last
  DdbGlobals::Level path[kMaxLevels];
  Node leaf;
};
Cursor cursor;

// keeppath: the cursor's path becomes the first depth levels of the search path (1..kMaxLevels).
void keeppath(int file, int depth) {
  cursor.file = file;
  cursor.gen = ddbg.blkgen;
  cursor.cls = ddbg.files[file].dirclass;
  cursor.depth = depth;
  std::memcpy(cursor.path, ddbg.path, sizeof(ddbg.path[0]) * static_cast<size_t>(depth));
}

// setcursor: the entry at offset o of the leaf n (the deepest node of the last search, whose
// path ddbg.path holds) was found; an entry of an inner node found there leaves no cursor.
void setcursor(int file, const unsigned char *n, int o) {
  if (rightmost(n) != -1 || ddbg.depth < 1) {
    cursor.file = -1;
    return;
  }
  keeppath(file, ddbg.depth);
  cursor.inner = false;
  cursor.offset = o;
  std::memcpy(cursor.leaf, n, sizeof cursor.leaf);
}

// cursorvalid: the cursor of file serves a ddb_dirnext of name.
bool cursorvalid(int file, const char *name) {
  const DdbFile &f = ddbg.files[file];
  return name && cursor.file == file && cursor.gen == ddbg.blkgen && cursor.cls == f.dirclass &&
         !f.dirupdate && cursor.depth >= 1 && cursor.path[0].block == f.dirroot;
}

// cursorentry: the cursor's entry in its leaf when the cursor is valid, stands in a leaf and
// its entry is name's in the selected class; else null.
const unsigned char *cursorentry(int file, const char *name) {
  if (!cursorvalid(file, name) || cursor.inner) return nullptr;
  const unsigned char *e = entryat(cursor.leaf, cursor.offset);
  return eclass(e) == ddbg.files[file].dirclass && std::strcmp(name, ename(e)) == 0 ? e : nullptr;
}

// cursornext: ddb_dirnext of name through the cursor: 1 answered (*addr the result, which may
// be -1 with error 128), 0 the cursor cannot answer.
int cursornext(int file, const char *name, int *addr) {
  const DdbFile &f = ddbg.files[file];
  const unsigned char *e = cursorentry(file, name);
  if (!e) return 0;
  int o = cursor.offset + elen(e);
  if (o >= usedof(cursor.leaf)) return 0;  // the successor lies in another node
  e = entryat(cursor.leaf, o);
  if (eclass(e) != f.dirclass) {
    *addr = notfound(file, name);
    return 1;
  }
  remember(e);
  cursor.offset = o;
  *addr = eaddr(e);
  return 1;
}

// Ascending inserts (row numbers, and the keys of an index built in order) go one after the
// other into the same leaf. A tail is the leaf that an insert of the slot went into (without
// a split, or one that split it alone and left the entry in its block with the upper part),
// with the search path to it and the entry that bounds it from above (the stop entry
// of the deepest inner level that did not descend through its rightmost child; none: the leaf
// ends the tree). An insert of a key above the one entered there that still belongs to that
// leaf starts there instead of at the root: no entry of any level of the path lies between the
// two keys, so a descent would stop at the same offset of every level above the leaf, and the
// path and the found flag are set exactly as that descent leaves them (the insert then works on
// the tail's copy of the leaf, and ddbg.node[0] is left as it was: no caller reads it after an
// insert before a search or a cursor step sets it again). Valid
// while no tree of the process was rewritten since (treestamp, with the slot's treewrites: a
// slot opened since starts at 0), the file's change under way is the one the tail was taken in
// (a roll-back ends it; the next change is counted by ddbg.jstats.begun), no other slot of the
// process writes the file, and the cache holds the leaf as it was written. A tree write since
// (writenode) leaves a tail valid when it went to another node of the same slot's tree than the
// nodes of the tail's path (tailscarry: the path, its offsets and the bound are then as they
// were); a node freed (freenode) ends every tail whose path holds it.
// Several tails (kTails, the least recently used one replaced) serve inserts that alternate
// between ascending runs in places of the tree, as a table's rows and its index entries do.
struct Tail {
  int file = -1;
  long stamp = 0, change = 0;
  int depth = 0;
  DdbGlobals::Level path[kMaxLevels];
  int offset = 0;  // of the entry entered last, in leaf
  Node leaf;
  // Per level the cache entry that held the path's node at the last look (-1 none), and the
  // change number of the leaf's cache entry when leaf was copied from it: while the entry has
  // that number it holds leaf's bytes (0: none known).
  int hint[kMaxLevels];
  uint64_t leafchange = 0;
  bool bounded = false;  // bound holds the entry above the leaf (else it ends the tree)
  unsigned char bound[64];
  unsigned long used = 0;  // tailclock at its last keep or start
};
const int kTails = 8;
Tail tails[kTails];
unsigned long tailclock = 0;
bool tailon = true;
long tailstarts = 0;

void tailsdrop() {
  for (Tail &t : tails) t.file = -1;
}

// freenode: frees node block of file's tree, ending the tails through it. 0 or -1.
int freenode(int file, int block) {
  for (Tail &t : tails)
    for (int d = 0; d < t.depth && t.file == file; ++d)
      if (t.path[d].block == block) t.file = -1;
  return ddb_blkfree(file, block);
}

// tailscarry: node block of file was written, taking the slot's treewrites from before: every
// tail of the slot valid until then whose path does not hold the block stays valid.
void tailscarry(int file, int block, long before) {
  if (before + 1 != treestamp) return;  // another write came between: those tails are stale
  for (Tail &t : tails) {
    if (t.file != file || t.stamp != before) continue;
    bool onpath = false;
    for (int d = 0; d < t.depth && !onpath; ++d) onpath = t.path[d].block == block;
    if (!onpath) t.stamp = treestamp;
  }
}

bool solewriter(const DdbFile &f) {
  return f.writable && f.modified && f.lock >= 0 && ddbg.locks[f.lock].writers == 1;
}

// tailvalid: t serves inserts of slot file (see Tail).
bool tailvalid(const Tail &t, int file) {
  const DdbFile &f = ddbg.files[file];
  return t.file == file && t.stamp == f.treewrites && t.stamp == treestamp &&
         t.change == ddbg.jstats.begun;
}

// tailheld: t, taken out of service by ddbi_dirbulk while its leaf holds entries not written
// yet, is still as valid as it was when taken (no tree write and no new change since).
bool tailheld(const Tail &t, int file) {
  const DdbFile &f = ddbg.files[file];
  return t.stamp == f.treewrites && t.stamp == treestamp && t.change == ddbg.jstats.begun;
}

// tailkeep: the insert just made put its entry into the leaf n (as written) at the deepest
// level of the path, which leads to it; from: the tail it started at, whose bound stays (it
// keeps that tail), else null: the descent's bound is the leaf's (a split of the leaf alone
// keeps the upper part's bound) and a tail no longer valid, else the least recently used one,
// takes it.
void tailkeep(int file, const unsigned char *n, Tail *from) {
  const DdbFile &f = ddbg.files[file];
  if (!tailon || !solewriter(f) || rightmost(n) != -1 || ddbg.depth < 1) return;
  Tail *t = from;
  if (!t) {
    t = &tails[0];
    for (Tail &o : tails) {
      if (!tailvalid(o, file)) {
        t = &o;
        break;
      }
      if (o.used < t->used) t = &o;
    }
    t->bounded = descentbounded;
    if (descentbounded) std::memcpy(t->bound, descentbound, sizeof t->bound);
  }
  // n is the tail's own leaf when the insert started there (ddb_dirinsert). A level keeps its
  // entry hint while its node stays.
  for (int d = 0; d < ddbg.depth; ++d)
    if (t != from || d >= t->depth || t->path[d].block != ddbg.path[d].block) t->hint[d] = -1;
  t->depth = ddbg.depth;
  std::memcpy(t->path, ddbg.path, sizeof(ddbg.path[0]) * static_cast<size_t>(ddbg.depth));
  t->offset = ddbg.path[ddbg.depth - 1].offset;
  if (n != t->leaf) std::memcpy(t->leaf, n, sizeof t->leaf);
  // The leaf as written is the cache's checked copy, unless the cache did not keep it.
  t->leafchange = ddbi_blknodechange(file, t->path[t->depth - 1].block, &t->hint[t->depth - 1]);
  t->stamp = f.treewrites;
  t->change = ddbg.jstats.begun;
  t->used = ++tailclock;
  t->file = file;
}

// tailfits: name goes into t's leaf after the entry entered there last, and no entry of the
// tree lies between them; *o its offset in the leaf, *prev that of the entry it goes behind.
bool tailfits(const Tail &t, int cls, const char *name, int *at, int *prev) {
  const unsigned char *n = t.leaf;
  int used = usedof(n), o = t.offset;
  if (o >= used || compare(cls, name, 0, entryat(n, o)) <= 0) return false;
  int p = o;
  for (o += elen(entryat(n, o)); o < used; o += elen(entryat(n, o))) {
    int c = compare(cls, name, 0, entryat(n, o));
    if (c == 0) return false;  // the descent reports it
    if (c < 0) break;
    p = o;
  }
  if (o == used && t.bounded && compare(cls, name, 0, t.bound) >= 0) return false;
  *at = o;
  *prev = p;
  return true;
}

// tailstart: sets up the search state of an insert of name at a tail of the slot; the tail, or
// null when none can serve (the caller descends from the root). The nodes of the path are
// looked at in the cache from the root down, as the descent would (so the cache keeps them as
// warm). *prev: the offset in the leaf of the entry the new one goes behind.
Tail *tailstart(int file, const char *name, int *prev) {
  const DdbFile &f = ddbg.files[file];
  if (!tailon || f.dirupdate || !solewriter(f)) return nullptr;
  for (Tail &t : tails) {
    int o, p;
    if (!tailvalid(t, file) || !tailfits(t, f.dirclass, name, &o, &p)) continue;
    const unsigned char *cached = nullptr;
    uint64_t change = 0;
    for (int d = 0; d < t.depth; ++d)
      if (!(cached = ddbi_blkpeeknodeat(file, t.path[d].block, &t.hint[d], &change)))
        return nullptr;
    if (change == 0 || change != t.leafchange) return nullptr;
    assert(std::memcmp(cached, t.leaf, DDB_BLOCKSIZE) == 0);
    ddbg.depth = t.depth;
    std::memcpy(ddbg.path, t.path, sizeof(ddbg.path[0]) * static_cast<size_t>(t.depth));
    ddbg.path[t.depth - 1].offset = o;
    ddbg.found = 0;
    *prev = p;
    t.used = ++tailclock;
    ++tailstarts;
    return &t;
  }
  return nullptr;
}

// appendnode: writenode of leaf n (whole) that took an entry at its end (offset o, len bytes)
// in the copy of tail t, when the cache still holds that leaf as the tail copied it: only the
// used size and the entry go into the cached copy, in place, instead of a copy of the whole
// block. The cache entry, the file's journal and the tree's counts end as writenode leaves
// them (the bytes beyond the used size were zero already: writenode cleared them).
int appendnode(int file, int block, unsigned char *n, int o, int len, Tail &t) {
  int &hint = t.hint[t.depth - 1];
  if (t.leafchange == 0 || ddbi_blknodechange(file, block, &hint) != t.leafchange)
    return writenode(file, block, n, false, true);
  unsigned char *p = nullptr;
  uint64_t change = 0;
  if (ddbi_blkedit(file, block, &p, &change, hint) < 0) return -1;
  if (!p) return writenode(file, block, n, false, true);
  std::memcpy(p, n, kEntries);
  std::memcpy(entryat(p, o), entryat(n, o), static_cast<size_t>(len));
  assert(std::memcmp(p, n, DDB_BLOCKSIZE) == 0);
  long before = ddbg.files[file].treewrites;
  ddbg.files[file].treewrites = ++treestamp;
  tailscarry(file, block, before);
  ddbi_blknodeok(file, block);
  return 0;
}

// Climbs the path for the successor of the search position: the entry at the offset of the
// deepest level whose offset is below its used size.
int successor(int file, const char *name) {
  for (int d = ddbg.depth - 1; d >= 0; --d) {
    auto &lv = ddbg.path[d];
    if (lv.offset >= lv.used) continue;
    if (d != ddbg.depth - 1 && readnode(file, lv.block, ddbg.node[0], 1) < 0) return -1;
    if (lv.offset >= usedof(ddbg.node[0])) return ddbi_damaged(file);
    const unsigned char *e = entryat(ddbg.node[0], lv.offset);
    if (eclass(e) != ddbg.files[file].dirclass) return notfound(file, name);
    remember(e);
    if (d == ddbg.depth - 1) {
      setcursor(file, ddbg.node[0], lv.offset);
    } else {
      keeppath(file, d + 1);
      cursor.inner = true;
    }
    return eaddr(e);
  }
  return notfound(file, name);
}

// cursorcross: ddb_dirnext of name through the cursor's path where the successor lies outside
// the cursor's leaf: 1 answered (*addr as successor gives it), 0 the cursor cannot answer (the
// caller descends). The search path is set as a descent for name would leave it: after the last
// entry of a leaf, the leaf's path with the leaf's offset past its entries; after an entry of an
// inner node, that node's path with the offset past the entry, continued through the first
// entries of the nodes below down to a leaf (each of whose first entries must sort after name,
// as the descent's comparisons would find; a node that does not sends the caller to the
// descent, and so does a node that cannot be read, which the descent then reports).
int cursorcross(int file, const char *name, int *addr) {
  if (!cursorvalid(file, name)) return 0;
  const DdbFile &f = ddbg.files[file];
  int last = cursor.depth - 1;
  if (!cursor.inner) {
    const unsigned char *e = cursorentry(file, name);
    int used = usedof(cursor.leaf);
    if (!e || cursor.offset + elen(e) < used) return 0;
    std::memcpy(ddbg.path, cursor.path, sizeof(ddbg.path[0]) * static_cast<size_t>(cursor.depth));
    ddbg.depth = cursor.depth;
    ddbg.path[last].offset = used;
    ddbg.found = 1;
    std::memcpy(ddbg.node[0], cursor.leaf, DDB_BLOCKSIZE);
    *addr = successor(file, name);
    return 1;
  }
  const unsigned char *n = peeknode(file, cursor.path[last].block, 1);
  if (!n) return 0;
  int used = usedof(n), o = cursor.path[last].offset;
  if (o >= used) return 0;
  const unsigned char *e = entryat(n, o);
  if (eclass(e) != f.dirclass || std::strcmp(name, ename(e)) != 0) return 0;
  std::memcpy(ddbg.path, cursor.path, sizeof(ddbg.path[0]) * static_cast<size_t>(cursor.depth));
  ddbg.depth = cursor.depth;
  o += elen(e);
  ddbg.path[last].offset = o;
  int block = o < used ? echild(entryat(n, o)) : rightmost(n);
  while (block != -1) {
    if (ddbg.depth >= kMaxLevels || !(n = peeknode(file, block, 1))) return 0;
    const unsigned char *first = entryat(n, 0);  // used >= 1 (peeknode)
    if (compare(f.dirclass, name, 2, first) >= 0) return 0;
    ddbg.path[ddbg.depth++] = {block, 0, usedof(n)};
    block = echild(first);
  }
  if (n != ddbg.node[0]) std::memcpy(ddbg.node[0], n, DDB_BLOCKSIZE);
  ddbg.found = 0;
  *addr = successor(file, name);
  return 1;
}

// Climbs the path for the predecessor: the last entry before the offset of the deepest level
// whose offset is above 0.
int predecessor(int file, const char *name) {
  for (int d = ddbg.depth - 1; d >= 0; --d) {
    auto &lv = ddbg.path[d];
    if (lv.offset <= 0) continue;
    if (d != ddbg.depth - 1 && readnode(file, lv.block, ddbg.node[0], 1) < 0) return -1;
    unsigned char *n = ddbg.node[0];
    int o = 0, prev = -1;
    while (o < lv.offset && o < usedof(n)) {
      prev = o;
      o += elen(entryat(n, o));
    }
    if (prev < 0) return ddbi_damaged(file);
    const unsigned char *e = entryat(n, prev);
    if (eclass(e) != ddbg.files[file].dirclass) return notfound(file, name);
    remember(e);
    return eaddr(e);
  }
  return notfound(file, name);
}

// Nodes split by inserts so far.
long nodesplits = 0;

// Inserts entry e at offset o of the node n (current content of the node at path level d),
// splitting upward as needed. *split is set when any node split. prev: as for insertedwhole.
int insertat(int file, int d, int o, const unsigned char *e, unsigned char *n, bool *split,
             int prev = -1, Tail *from = nullptr) {
  DdbFile &f = ddbg.files[file];
  int used = usedof(n), len = elen(e);
  int t = used + len;
  auto &lv = ddbg.path[d];
  if (t <= kMaxUsed) {
    // It fits: the entries from o on move up by len (none for an entry put at the end).
    std::memmove(entryat(n, o + len), entryat(n, o), static_cast<size_t>(used - o));
    std::memcpy(entryat(n, o), e, static_cast<size_t>(len));
    setused(n, t);
    lv.used = t;
    // n was read and checked (or cut down from such a node by one entry): only the new entry
    // and its place need a look.
    bool whole = insertedwhole(n, o, len, prev);
    if (from && whole && o == used) return appendnode(file, lv.block, n, o, len, *from);
    return writenode(file, lv.block, n, false, whole);
  }
  unsigned char work[kMaxUsed + 64];
  std::memcpy(work, entryat(n, 0), static_cast<size_t>(o));
  std::memcpy(work + o, e, static_cast<size_t>(len));
  std::memcpy(work + o + len, entryat(n, o), static_cast<size_t>(used - o));
  *split = true;
  ++nodesplits;
  int left = 0;
  while (left < t / 2) left += elen(work + left);
  unsigned char sep[64];
  int seplen = elen(work + left);
  std::memcpy(sep, work + left, static_cast<size_t>(seplen));
  int nb = ddb_blkalloc(file);
  if (nb < 0) return -1;
  Node ln;
  std::memset(ln, 0, sizeof ln);
  ddbi_put32(ln, echild(sep));
  setused(ln, left);
  std::memcpy(entryat(ln, 0), work, static_cast<size_t>(left));
  int rlen = t - left - seplen;
  std::memmove(entryat(n, 0), work + left + seplen, static_cast<size_t>(rlen));
  setused(n, rlen);
  ddbi_put32(sep, nb);
  if (writenode(file, nb, ln, true) < 0 || writenode(file, lv.block, n) < 0) return -1;
  int oldblock = lv.block;
  bool right = o > left;
  int poff = d > 0 ? ddbg.path[d - 1].offset : 0;
  if (right) {
    lv.offset = o - left - seplen;
    lv.used = rlen;
  } else {
    lv.block = nb;
    lv.used = left;
  }
  if (d == 0) {
    // The root split: a new root holds only the separator.
    int root = ddb_blkalloc(file);
    if (root < 0) return -1;
    Node rn;
    std::memset(rn, 0, sizeof rn);
    ddbi_put32(rn, oldblock);
    std::memcpy(entryat(rn, 0), sep, static_cast<size_t>(seplen));
    setused(rn, seplen);
    if (writenode(file, root, rn, true) < 0) return -1;
    f.dirroot = root;
    // The path gains the new root as level 0.
    if (ddbg.depth >= kMaxLevels) return ddb_seterror(DDB_ERR_NOMEM);
    std::memmove(&ddbg.path[1], &ddbg.path[0], sizeof(ddbg.path[0]) * ddbg.depth);
    ++ddbg.depth;
    ddbg.path[0] = {root, right ? seplen : 0, seplen};
    return 0;
  }
  if (right) ddbg.path[d - 1].offset += seplen;
  Node pn;
  if (readnode(file, ddbg.path[d - 1].block, pn, 0) < 0) return -1;
  if (poff > usedof(pn)) return ddbi_damaged(file);
  return insertat(file, d - 1, poff, sep, pn, split);
}

// Removes the entry at offset o from node n (in memory only).
void cutentry(unsigned char *n, int o) {
  int used = usedof(n), len = elen(entryat(n, o));
  std::memmove(entryat(n, o), entryat(n, o + len), static_cast<size_t>(used - o - len));
  setused(n, used - len);
}

// Rebalances after a removal, starting at path level lv (0 = root); remembered is an inner
// level to be checked as well (-1 none).
int rebalance(int file, int lv, int remembered) {
  DdbFile &f = ddbg.files[file];
  for (;;) {
    Node nn;
    if (lv == 0) {
      if (readnode(file, ddbg.path[0].block, nn, 0) < 0) return -1;
      if (usedof(nn) == 0) {
        int old = ddbg.path[0].block;
        f.dirroot = rightmost(nn);
        if (freenode(file, old) < 0) return -1;
      }
      return 0;
    }
    if (readnode(file, ddbg.path[lv].block, nn, 0) < 0) return -1;
    if (usedof(nn) >= kMinFill) {
      if (remembered >= 0 && remembered < lv) {
        lv = remembered;
        remembered = -1;
        continue;
      }
      return 0;
    }
    auto &pl = ddbg.path[lv - 1];
    Node pn, ln, rn;
    if (readnode(file, pl.block, pn, 0) < 0) return -1;
    int pused = usedof(pn);
    if (pused == 0) return ddbi_damaged(file);
    int soff = pl.offset;
    bool nright = soff >= pused;
    if (nright) {  // N is the rightmost child: the separator is P's last entry
      int o = 0, last = 0;
      while (o < pused) {
        last = o;
        o += elen(entryat(pn, o));
      }
      soff = last;
    }
    unsigned char sep[64];
    int seplen = elen(entryat(pn, soff));
    std::memcpy(sep, entryat(pn, soff), static_cast<size_t>(seplen));
    int lb = echild(sep);
    int after = soff + seplen;
    int rb = after < pused ? echild(entryat(pn, after)) : rightmost(pn);
    if (lb <= 0 || rb <= 0) return ddbi_damaged(file);
    if (readnode(file, lb, ln, 0) < 0 || readnode(file, rb, rn, 0) < 0) return -1;
    int lu = usedof(ln), ru = usedof(rn);
    unsigned char work[2 * kMaxUsed + 64];
    std::memcpy(work, entryat(ln, 0), static_cast<size_t>(lu));
    ddbi_put32(sep, rightmost(ln));
    std::memcpy(work + lu, sep, static_cast<size_t>(seplen));
    std::memcpy(work + lu + seplen, entryat(rn, 0), static_cast<size_t>(ru));
    int t = lu + seplen + ru;
    cutentry(pn, soff);
    if (t <= kMaxUsed) {
      std::memcpy(entryat(rn, 0), work, static_cast<size_t>(t));
      setused(rn, t);
      if (writenode(file, rb, rn) < 0 || writenode(file, pl.block, pn) < 0) return -1;
      if (freenode(file, lb) < 0) return -1;
      pl.used = usedof(pn);
      pl.offset = soff;
      --lv;
      continue;
    }
    int left = 0;
    while (left < t / 2) left += elen(work + left);
    unsigned char nsep[64];
    int nlen = elen(work + left);
    std::memcpy(nsep, work + left, static_cast<size_t>(nlen));
    ddbi_put32(ln, echild(nsep));
    std::memcpy(entryat(ln, 0), work, static_cast<size_t>(left));
    setused(ln, left);
    int rlen = t - left - nlen;
    std::memcpy(entryat(rn, 0), work + left + nlen, static_cast<size_t>(rlen));
    setused(rn, rlen);
    ddbi_put32(nsep, lb);
    if (writenode(file, lb, ln) < 0 || writenode(file, rb, rn) < 0) return -1;
    pl.offset = soff;
    bool split = false;
    int before = ddbg.depth;
    if (insertat(file, lv - 1, soff, nsep, pn, &split) < 0) return -1;
    lv += ddbg.depth - before;  // a root split adds a level above
    if (remembered >= 0) remembered += ddbg.depth - before;
    if (split) {
      if (remembered >= 0 && remembered < lv - 1) {
        lv = remembered;
        remembered = -1;
        continue;
      }
      return 0;
    }
    --lv;
  }
}

// Common start of every directory call: slot, name and update-flag checks.
DdbFile *dirfile(int file, const char *name, bool nullok) {
  DdbFile *f = ddbi_file(file);
  if (!f) return nullptr;
  if (name ? badname(name) : !nullok) {
    ddb_seterror(DDB_ERR_ARG);
    return nullptr;
  }
  return f;
}

}  // namespace

int ddb_dirclass(int file, int cls) {
  DdbFile *f = ddbi_file(file);
  if (!f) return -1;
  if (f->dirupdate) return ddbi_damaged(file);
  f->dirclass = cls;
  return 0;
}

int ddb_dirsearch(int file, const char *name, int mode) {
  DdbFile *f = dirfile(file, name, mode != 0);
  if (!f) return -1;
  if (mode < 0 || mode > 2) return ddb_seterror(DDB_ERR_ARG);
  if (f->dirupdate) return ddbi_damaged(file);
  ddbg.depth = 0;
  ddbg.found = 0;
  descentbounded = false;
  int block = f->dirroot, o = 0;
  const unsigned char *n = ddbg.node[0];
  while (block != -1) {
    // Nodes above the last one are looked at in the cache; only the last is copied.
    DdbCacheEntry *memo;
    n = peeknode(file, block, 1, &memo);
    if (!n) return -1;
    // The stop is the first entry the key does not pass (below it, or equal outside mode 2),
    // else the end; keys ascend within a node, so it is found by bisection over the entries'
    // offsets. c is the comparison with the entry stopped at, or with the last entry at the end.
    // The bisection's last comparison on either side is the one with the entry stopped at (hi
    // ends below count only after hi = mid there) and with the last entry (lo ends at count only
    // after lo = mid + 1 at count - 1): c is taken from them.
    // The entries' offsets come from the memo of the node's cache entry once it was filled.
    int used = usedof(n), c = 1, count = 0;
    static_assert(sizeof memo->nodeoffs / sizeof memo->nodeoffs[0] >= kMaxUsed / 16 + 1);
    uint16_t mine[kMaxUsed / 16 + 1], *offs = memo ? memo->nodeoffs : mine;
    if (memo && memo->nodecount >= 0) {
      count = memo->nodecount;
    } else {
      for (int k = 0; k < used; k += elen(entryat(n, k))) offs[count++] = static_cast<uint16_t>(k);
      if (memo) memo->nodecount = count;
    }
    int lo = 0, hi = count, chi = 1, clo = 1;
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      int cm = compare(f->dirclass, name, mode, entryat(n, offs[mid]));
      if (cm < 0 || (cm == 0 && mode != 2)) {
        hi = mid;
        chi = cm;
      } else {
        lo = mid + 1;
        clo = cm;
      }
    }
    o = lo < count ? offs[lo] : used;
    if (lo < count)
      c = chi;
    else if (count > 0)
      c = clo;
    if (ddbg.depth >= kMaxLevels) return ddb_seterror(DDB_ERR_NOMEM);
    ddbg.path[ddbg.depth++] = {block, o, used};
    ddbg.found = c == 0;
    if (ddbg.found && mode == 0) break;
    block = o < used ? echild(entryat(n, o)) : rightmost(n);
    // The entry descended before bounds the subtree below from above (the deepest one counts).
    if (o < used && block != -1) {
      const unsigned char *e = entryat(n, o);
      std::memcpy(descentbound, e, static_cast<size_t>(elen(e)));
      descentbounded = true;
    }
  }
  if (n != ddbg.node[0]) std::memcpy(ddbg.node[0], n, DDB_BLOCKSIZE);
  return o;
}

int ddb_dirfind(int file, const char *name) {
  if (ddb_dirsearch(file, name, 0) < 0) return -1;
  if (!ddbg.found) return notfound(file, name);
  int o = ddbg.path[ddbg.depth - 1].offset;
  const unsigned char *e = entryat(ddbg.node[0], o);
  remember(e);
  setcursor(file, ddbg.node[0], o);
  return eaddr(e);
}

int ddb_dirnext(int file, const char *name) {
  DdbFile *f = dirfile(file, name, true);
  if (!f) return -1;
  int addr;
  if (cursornext(file, name, &addr) || cursorcross(file, name, &addr)) return addr;
  if (ddb_dirsearch(file, name, 2) < 0) return -1;
  return successor(file, name);
}

int ddbi_dirstep(int file, int *addr) {
  // The cursor's entry must be the one found last (both steps compare the names): its
  // successor is then what ddb_dirnext of that name gives. cursornext reads the name before it
  // writes the found entry's name over it; cursorcross takes a copy (a failed descent below
  // reports the name).
  if (!ddbi_file(file)) return 0;
  if (cursornext(file, ddbg.foundname, addr)) return 1;
  char name[DDB_NAMELEN + 1];
  std::memcpy(name, ddbg.foundname, sizeof name);
  return cursorcross(file, name, addr);
}

int ddbi_dirrun(int file, const char *hi, void (*each)(void *ctx, const char *name, int addr),
                void *ctx) {
  // As cursornext, repeated over the cursor's leaf; the found entry (name and cursor) is moved
  // once, to the last entry given.
  const unsigned char *e = ddbi_file(file) ? cursorentry(file, ddbg.foundname) : nullptr;
  if (!e) return 0;
  const int cls = ddbg.files[file].dirclass;
  int used = usedof(cursor.leaf), last = -1, ended = 1;
  for (int o = cursor.offset + elen(e); o < used; o += elen(e)) {
    e = entryat(cursor.leaf, o);
    if (eclass(e) != cls || (hi && std::strcmp(ename(e), hi) > 0)) {
      ended = 2;
      break;
    }
    each(ctx, ename(e), eaddr(e));
    last = o;
  }
  if (last >= 0) {
    remember(entryat(cursor.leaf, last));
    cursor.offset = last;
  }
  return ended;
}

int ddb_dirprev(int file, const char *name) {
  if (ddb_dirsearch(file, name, 1) < 0) return -1;
  return predecessor(file, name);
}

int ddb_dirfindge(int file, const char *name) {
  if (ddb_dirsearch(file, name, 0) < 0) return -1;
  if (!ddbg.found) return successor(file, name);
  int o = ddbg.path[ddbg.depth - 1].offset;
  const unsigned char *e = entryat(ddbg.node[0], o);
  remember(e);
  setcursor(file, ddbg.node[0], o);
  return eaddr(e);
}

int ddb_dirfindle(int file, const char *name) {
  if (ddb_dirsearch(file, name, 0) < 0) return -1;
  if (!ddbg.found) return predecessor(file, name);
  const unsigned char *e = entryat(ddbg.node[0], ddbg.path[ddbg.depth - 1].offset);
  remember(e);
  return eaddr(e);
}

int ddb_dirinsert(int file, const char *name, int addr) {
  if (!dirfile(file, name, false)) return -1;
  int prev = -1;
  Tail *from = tailstart(file, name, &prev);
  if (!from && ddb_dirsearch(file, name, 0) < 0) return -1;
  DdbFile &f = ddbg.files[file];
  if (ddbg.found) {
    ddbg.foundaddr = eaddr(entryat(ddbg.node[0], ddbg.path[ddbg.depth - 1].offset));
    return ddb_seterror(DDB_ERR_EXISTS, name, f.path.c_str());
  }
  if (!f.writable) return ddb_seterror(DDB_ERR_ARG);
  unsigned char e[64];
  makeentry(e, -1, addr, f.dirclass, name, std::strlen(name));
  return treechange(file, [&] {
    if (ddbg.depth == 0) {
      int root = ddb_blkalloc(file);
      if (root < 0) return -1;
      Node rn;
      std::memset(rn, 0, sizeof rn);
      ddbi_put32(rn, -1);
      std::memcpy(entryat(rn, 0), e, static_cast<size_t>(elen(e)));
      setused(rn, elen(e));
      if (writenode(file, root, rn, true) < 0) return -1;
      ddbg.files[file].dirroot = root;
      return 0;
    }
    bool split = false;
    auto &lv = ddbg.path[ddbg.depth - 1];
    // From the tail the insert changes the tail's copy of the leaf (it is dropped first, so a
    // failure leaves no tail); else a copy of the leaf the descent read.
    Node own;
    unsigned char *n = from ? from->leaf : own;
    if (!from) std::memcpy(own, ddbg.node[0], sizeof own);
    if (from) from->file = -1;
    int leaf = lv.block, depth = ddbg.depth;
    long splits = nodesplits;
    int r = insertat(file, ddbg.depth - 1, lv.offset, e, n, &split, prev, from);
    // Also when the leaf alone split and the entry stayed in its block with the upper part (as
    // keys entered in order do): n is that part as written, the path leads to it (the parent
    // took the separator without splitting) and its upper bound is the one it had.
    if (r >= 0 && (!split || (nodesplits == splits + 1 && ddbg.depth == depth &&
                              ddbg.path[depth - 1].block == leaf)))
      tailkeep(file, n, from);
    return r;
  });
}

namespace {

// Bulk: the state of ddbi_dirbulk. held: the tail whose leaf took entries in memory only (out of
// service while it does: its file is -1; the leaf stays whole, see append), from: the offset of
// the first of them; last: the tail the last insert kept (a candidate, or null).
struct Bulk {
  int file;
  Tail *held = nullptr;
  Tail *last = nullptr;
  int from = 0;

  // appendable: name goes at the end of the last tail's leaf and fits there, as a start at that
  // tail would find it (see tailstart); the entry's length in *len, the name's in *namelen.
  bool appendable(const char *name, int *len, size_t *namelen) {
    Tail *t = held ? held : last;
    if (!t) return false;
    const DdbFile &f = ddbg.files[file];
    if (!tailon || f.dirupdate || !f.writable || !solewriter(f) || !name) return false;
    size_t nl = *namelen = strnlen(name, DDB_NAMELEN + 1);
    if (nl == 0 || nl > DDB_NAMELEN) return false;  // badname: ddb_dirinsert reports it
    if (held ? !tailheld(*t, file) : !tailvalid(*t, file)) return false;
    int o, p;
    if (!tailfits(*t, f.dirclass, name, &o, &p) || o != usedof(t->leaf)) return false;
    *len = entrylen(nl);
    if (o + *len > kMaxUsed) return false;
    if (!held) {
      // The cache must hold the leaf as the tail copied it (as at a start there), and every
      // node of the path is looked at as a start would, so the cache keeps them as warm.
      const unsigned char *cached = nullptr;
      uint64_t change = 0;
      for (int d = 0; d < t->depth; ++d)
        if (!(cached = ddbi_blkpeeknodeat(file, t->path[d].block, &t->hint[d], &change)))
          return false;
      if (change == 0 || change != t->leafchange) return false;
      held = t;
      from = o;
      t->file = -1;
    }
    return true;
  }

  // append: the entry goes into the held leaf (appendable said it fits at its end). It passes
  // insertedwhole: a name of 1..DDB_NAMELEN bytes, within kMaxUsed, above the entry before it
  // (tailfits) and with none after it.
  void append(const char *name, size_t namelen, int addr, int len) {
    Tail &t = *held;
    int used = usedof(t.leaf);
    makeentry(entryat(t.leaf, used), -1, addr, ddbg.files[file].dirclass, name, namelen);
    setused(t.leaf, used + len);
    assert(insertedwhole(t.leaf, used, len, t.offset));
    t.offset = used;
    t.used = ++tailclock;
    ++tailstarts;
  }

  // flush: the held leaf is written as the inserts of its entries would have left it, and its
  // tail takes service again. On a failure the entries it held are not in the tree: their
  // streams are freed again (the first failure is the one reported).
  int flush() {
    if (!held) return 0;
    Tail &t = *held;
    held = nullptr;
    last = nullptr;
    ddbg.depth = t.depth;
    std::memcpy(ddbg.path, t.path, sizeof(ddbg.path[0]) * static_cast<size_t>(t.depth));
    auto &lv = ddbg.path[t.depth - 1];
    lv.offset = t.offset;
    lv.used = usedof(t.leaf);
    ddbg.found = 0;
    int r = treechange(file, [&] { return writenode(file, lv.block, t.leaf, false, true); });
    if (r < 0) {
      DdbError err = ddb_error;
      for (int o = from; o < usedof(t.leaf); o += elen(entryat(t.leaf, o)))
        ddb_datafree(file, eaddr(entryat(t.leaf, o)));
      ddb_error = err;
      return -1;
    }
    tailkeep(file, t.leaf, &t);
    last = t.file == file ? &t : nullptr;
    return 0;
  }
};

}  // namespace

// ddbi_dirbulk: see ddb_int.h. An entry that goes at the end of the leaf the last one went
// into, and fits there, is put into the tail's copy of the leaf only; the leaf is written once
// before any other insert (a split, a key elsewhere) and at the end. Every block is allocated
// at the same insert as one by one, and the leaf's bytes are the same.
int ddbi_dirbulk(int file, int (*next)(void *ctx, const char **name), void *ctx, int *lost) {
  *lost = -1;
  if (!ddbi_file(file)) return -1;
  Bulk b{file};
  for (;;) {
    const char *name = nullptr;
    int addr = next(ctx, &name);
    if (addr == -2) return b.flush();
    if (addr < 0) {
      DdbError err = ddb_error;
      b.flush();
      ddb_error = err;
      return -1;
    }
    int len;
    size_t namelen;
    if (b.appendable(name, &len, &namelen)) {
      b.append(name, namelen, addr, len);
      continue;
    }
    if (b.flush() < 0 || ddb_dirinsert(file, name, addr) < 0) {
      *lost = addr;
      return -1;
    }
    b.last = nullptr;
    for (Tail &t : tails)
      if (t.used == tailclock && tailvalid(t, file)) b.last = &t;
  }
}

// ddbi_dirtail: see ddb_int.h.
long ddbi_dirtail(int on) {
  if (on >= 0) {
    tailon = on != 0;
    tailsdrop();
  }
  return tailstarts;
}

int ddb_dirupdate(int file, const char *name, int addr) {
  if (ddb_dirsearch(file, name, 0) < 0) return -1;
  DdbFile &f = ddbg.files[file];
  if (!ddbg.found) return notfound(file, name);
  if (!f.writable) return ddb_seterror(DDB_ERR_ARG);
  return treechange(file, [&] {
    auto &lv = ddbg.path[ddbg.depth - 1];
    Node n;
    std::memcpy(n, ddbg.node[0], sizeof n);
    ddbi_put32(entryat(n, lv.offset) + 4, addr);
    return writenode(file, lv.block, n);
  });
}

namespace {

// Removes the entry found by the last search (at the deepest level of the path).
int removefound(int file) {
  int level = ddbg.depth - 1;
  auto &lv = ddbg.path[level];
  Node n;
  std::memcpy(n, ddbg.node[0], sizeof n);
  unsigned char *e = entryat(n, lv.offset);
  ddbg.foundaddr = eaddr(e);
  int child = echild(e);
  if (rightmost(n) == -1 && child == -1) {  // leaf
    cutentry(n, lv.offset);
    lv.used = usedof(n);
    if (writenode(file, lv.block, n) < 0 || rebalance(file, level, -1) < 0) return -1;
    return 0;
  }
  // Inner node: replace the entry by its in-order predecessor, the last entry of the rightmost
  // leaf below its child.
  Node leaf;
  int block = child;
  for (;;) {
    if (block <= 0) return ddbi_damaged(file);
    if (readnode(file, block, leaf, 1) < 0) return -1;
    if (ddbg.depth >= kMaxLevels) return ddb_seterror(DDB_ERR_NOMEM);
    int used = usedof(leaf);
    ddbg.path[ddbg.depth++] = {block, used, used};
    if (rightmost(leaf) == -1) break;
    block = rightmost(leaf);
  }
  int lused = usedof(leaf), o = 0, last = 0;
  while (o < lused) {
    last = o;
    o += elen(entryat(leaf, o));
  }
  unsigned char pred[64];
  std::memcpy(pred, entryat(leaf, last), static_cast<size_t>(elen(entryat(leaf, last))));
  ddbi_put32(pred, child);
  setused(leaf, last);
  auto &ll = ddbg.path[ddbg.depth - 1];
  ll.used = ll.offset = last;
  if (writenode(file, ll.block, leaf) < 0) return -1;
  int leaflevel = ddbg.depth - 1;
  int off = ddbg.path[level].offset;
  cutentry(n, off);
  bool split = false;
  int before = ddbg.depth;
  if (insertat(file, level, off, pred, n, &split) < 0) return -1;
  int shift = ddbg.depth - before;  // a root split adds a level above
  return rebalance(file, leaflevel + shift, level + shift);
}

}  // namespace

int ddb_dirremove(int file, const char *name) {
  if (ddb_dirsearch(file, name, 0) < 0) return -1;
  DdbFile &f = ddbg.files[file];
  if (!ddbg.found) return notfound(file, name);
  if (!f.writable) return ddb_seterror(DDB_ERR_ARG);
  return treechange(file, [&] { return removefound(file); });
}

const char *ddb_dirfoundname() { return ddbg.foundname; }
int ddb_dirfoundaddr() { return ddbg.foundaddr; }
