// Design database data streams: the bytes of one element as a chain of data blocks and a last
// piece in data blocks or in a slot chain of a shared slot block. Format in ddb.h.
//
// Writing keeps two piece buffers: buf[cur] is the piece being filled (no block yet); once it is
// full a block B is allocated for it, the previous piece (buf[1 - cur], whose block is
// ds.curblock) gets next = B and is written, and the buffers swap. So every piece is written
// exactly once, when its successor's address is known.
//
// Slot-block bookkeeping (a block with f free slots, 0 < f < 32, is on slot list f - 1; its
// lowest free slot holds the list links next/previous in data bytes 0..3 / 4..7; the free slots
// form one ascending chain) is changed only by ddb_dataclose and ddb_datafree.

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ddb_int.h"

namespace {

using Block = unsigned char[DDB_BLOCKSIZE];

// ---- Slot block helpers -----------------------------------------------------------------------

int linkof(const unsigned char *b, int slot) { return b[16 * slot + 15]; }

bool inuse(const unsigned char *b, int slot) {
  return slot == 31 ? (b[16 * 30 + 15] & 0x40) != 0 : (b[16 * slot + 15] & 0x80) != 0;
}

void setinuse(unsigned char *b, int slot, bool on) {
  if (slot == 31) {
    b[16 * 30 + 15] =
        static_cast<unsigned char>(on ? b[16 * 30 + 15] | 0x40 : b[16 * 30 + 15] & ~0x40);
  } else {
    b[16 * slot + 15] =
        static_cast<unsigned char>(on ? b[16 * slot + 15] | 0x80 : b[16 * slot + 15] & ~0x80);
  }
}

// Next slot of a chain (63 = end); slot 31 has no link and always ends its chain.
int nextslot(const unsigned char *b, int slot) {
  return slot == 31 ? DDB_SLOTEND : linkof(b, slot) & 63;
}

// A chain only moves up within its block: the next slot is above this one, or the end.
void setnext(unsigned char *b, int slot, int next) {
  assert(next == DDB_SLOTEND || (next > slot && next < 32));
  if (slot < 31) b[16 * slot + 15] = static_cast<unsigned char>((b[16 * slot + 15] & 0xC0) | next);
}

unsigned char *slotdata(unsigned char *b, int slot) { return b + 16 * slot; }

// putslotbytes: slot s of slot block b takes the next bytes of a piece (*src, *left of them; at
// most DDB_SLOTBYTES, the rest zero) and is in use; both advance past the bytes taken.
void putslotbytes(unsigned char *b, int s, const unsigned char **src, int *left) {
  setinuse(b, s, true);
  std::memset(slotdata(b, s), 0, DDB_SLOTBYTES);
  int take = *left < DDB_SLOTBYTES ? *left : DDB_SLOTBYTES;
  std::memcpy(slotdata(b, s), *src, take);
  *src += take;
  *left -= take;
}

// The free slots of b: bit s for slot s (the in-use bit of slot s is bit 7 of its link byte,
// that of slot 31 bit 6 of slot 30's).
uint32_t freemask(const unsigned char *b) {
  uint32_t m = 0;
#if defined(__SSE2__)
  // The link bytes (byte 15 of each 16-byte slot) gathered into one vector per 16 slots by
  // interleaving the upper halves of neighbouring slots, then their top bits at once.
  for (int half = 0; half < 2; ++half) {
    __m128i v[16];
    for (int s = 0; s < 16; ++s)
      v[s] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 16 * (16 * half + s)));
    for (int s = 0; s < 8; ++s) v[s] = _mm_unpackhi_epi8(v[2 * s], v[2 * s + 1]);
    for (int s = 0; s < 4; ++s) v[s] = _mm_unpackhi_epi16(v[2 * s], v[2 * s + 1]);
    for (int s = 0; s < 2; ++s) v[s] = _mm_unpackhi_epi32(v[2 * s], v[2 * s + 1]);
    v[0] = _mm_unpackhi_epi64(v[0], v[1]);
    m |= static_cast<uint32_t>(_mm_movemask_epi8(v[0]) & 0xFFFF) << (16 * half);
  }
  m = ~m & 0x7FFFFFFFu;  // bit 31 was the block's type byte
#else
  for (int s = 0; s < 31; ++s) m |= static_cast<uint32_t>(b[16 * s + 15] >> 7 ^ 1) << s;
#endif
  return m | static_cast<uint32_t>((b[16 * 30 + 15] >> 6 & 1) ^ 1) << 31;
}

// freemask's number of free slots and the lowest of them (-1 none).
int maskcount(uint32_t m, int *lowest) {
  *lowest = m ? std::countr_zero(m) : -1;
  // The bits counted in halves, nibbles and bytes (std::popcount is a library call on
  // processors the build does not assume the instruction of).
  m -= m >> 1 & 0x55555555u;
  m = (m & 0x33333333u) + (m >> 2 & 0x33333333u);
  m = (m + (m >> 4)) & 0x0F0F0F0Fu;
  return static_cast<int>(m * 0x01010101u >> 24);
}

// The free slots of b, their number and the lowest of them (-1 none).
int freecount(const unsigned char *b, int *lowest) { return maskcount(freemask(b), lowest); }

// A slot is a chain head when it is in use and no in-use slot below it links to it.
bool chainhead(const unsigned char *b, int slot) { return (ddbi_chainheads(b) >> slot & 1) != 0; }

}  // namespace

uint32_t ddbi_chainheads(const unsigned char *b) {
  // A link counts only upward, as a chain moves; slot 31 has no link.
  uint32_t used = 0, linked = 0;
  for (int s = 0; s < 31; ++s) {
    if (!inuse(b, s)) continue;
    used |= 1u << s;
    int to = linkof(b, s) & 63;
    if (to > s && to < 32) linked |= 1u << to;
  }
  if (inuse(b, 31)) used |= 1u << 31;
  return used & ~linked;
}

namespace {

void initslotblock(unsigned char *b) {
  std::memset(b, 0, DDB_BLOCKSIZE);
  for (int s = 0; s < 31; ++s) b[16 * s + 15] = static_cast<unsigned char>(s + 1);
  b[DDB_BLOCKSIZE - 1] = DDB_BLK_SLOTS;
}

// Reads the slot block of addr into b; type 252 required (error 6).
int readslotblock(int file, int addr, unsigned char *b) {
  if (ddb_blkread(file, addr >> 5, b) < 0) return -1;
  if (b[DDB_BLOCKSIZE - 1] != DDB_BLK_SLOTS) return ddbi_damaged(file);
  return 0;
}

// Sets one list link (0 next, 1 previous) in the list member at addr.
int setlistlink(int file, int addr, int which, int value) {
  Block b;
  if (readslotblock(file, addr, b) < 0) return -1;
  int low;
  if (freecount(b, &low) == 0 || low != (addr & 31)) return ddbi_damaged(file);
  ddbi_put32(slotdata(b, low) + 4 * which, value);
  return ddb_blkwrite(addr >> 5, file, b);
}

// Pushes the free chain of block b (f free slots, lowest `low`) onto list f - 1. The caller
// writes b afterwards.
int pushlist(int file, int block, unsigned char *b, int f, int low) {
  DdbFile &fl = ddbg.files[file];
  int addr = block * 32 + low;
  int head = fl.slotheads[f - 1];
  if (head != -1 && setlistlink(file, head, 1, addr) < 0) return -1;
  ddbi_put32(slotdata(b, low), head);
  ddbi_put32(slotdata(b, low) + 4, -1);
  fl.slotheads[f - 1] = addr;
  return 0;
}

// Unlinks block b (on list f - 1 through its lowest free slot low) from that list, checking that
// the neighbours point back to it.
int unlinklist(int file, int block, const unsigned char *b, int f, int low) {
  DdbFile &fl = ddbg.files[file];
  int addr = block * 32 + low;
  int next = ddbi_get32(slotdata(const_cast<unsigned char *>(b), low));
  int prev = ddbi_get32(slotdata(const_cast<unsigned char *>(b), low) + 4);
  Block nb;
  if (prev == -1) {
    if (fl.slotheads[f - 1] != addr) return ddbi_damaged(file);
  } else {
    int pl;
    if (prev < 0 || readslotblock(file, prev, nb) < 0) return prev < 0 ? ddbi_damaged(file) : -1;
    if (freecount(nb, &pl) == 0 || pl != (prev & 31) || ddbi_get32(slotdata(nb, pl)) != addr)
      return ddbi_damaged(file);
  }
  if (next != -1) {
    int nl;
    if (next < 0 || readslotblock(file, next, nb) < 0) return next < 0 ? ddbi_damaged(file) : -1;
    if (freecount(nb, &nl) == 0 || nl != (next & 31) || ddbi_get32(slotdata(nb, nl) + 4) != addr)
      return ddbi_damaged(file);
  }
  if (prev == -1)
    fl.slotheads[f - 1] = next;
  else if (setlistlink(file, prev, 0, next) < 0)
    return -1;
  if (next != -1 && setlistlink(file, next, 1, prev) < 0) return -1;
  return 0;
}

// ---- Writing ------------------------------------------------------------------------------------

DdbFile *streamfile(int file, int want) {
  DdbFile *f = ddbi_file(file);
  if (!f) return nullptr;
  if (f->ds.state != want) {
    if (want == 0 && f->ds.state == -1)
      ddbi_damaged(file);
    else
      ddb_seterror(DDB_ERR_ARG);
    return nullptr;
  }
  return f;
}

// The piece buffers of a written stream, kept for the next stream of any slot: writing many
// small streams one after another allocates nothing. Taking them counts as an allocation for
// the fault injection all the same, so its failures come at the same points.
unsigned char *spare[2] = {nullptr, nullptr};

int allocbuffers(DdbDataStream &ds) {
  if (!ds.buf[0] && ddbi_nomem()) return ddb_seterror(DDB_ERR_NOMEM);
  for (int i = 0; i < 2; ++i)
    if (!ds.buf[i] && spare[i]) std::swap(ds.buf[i], spare[i]);
  if (!ds.buf[0]) ds.buf[0] = new (std::nothrow) unsigned char[DDB_BLOCKSIZE];
  if (!ds.buf[1]) ds.buf[1] = new (std::nothrow) unsigned char[DDB_BLOCKSIZE];
  if (!ds.buf[0] || !ds.buf[1]) {
    ddbi_streamfree(ds);
    return ddb_seterror(DDB_ERR_NOMEM);
  }
  return 0;
}

// Links a new piece at addr behind the pieces written so far.
int linkpiece(int file, DdbDataStream &ds, int addr) {
  if (ds.nblocks == 0) {
    ds.first = addr;
    return 0;
  }
  unsigned char *prev = ds.buf[1 - ds.cur];
  ddbi_put32(prev, addr);
  return ddb_blkwrite(ds.curblock, file, prev);
}

// The current buffer is full (506 data bytes): give it a block and start the next piece.
int nextpiece(int file, DdbDataStream &ds) {
  int b = ddb_blkalloc(file);
  if (b < 0) return -1;
  unsigned char *full = ds.buf[ds.cur];
  full[4] = ds.nblocks == 0 ? 1 : 0;
  full[DDB_BLOCKSIZE - 1] = DDB_BLK_DATA;
  if (linkpiece(file, ds, b * 32) < 0) return -1;
  ++ds.nblocks;
  ds.curblock = b;
  ds.cur = 1 - ds.cur;
  ds.pos = 0;  // the piece's bytes are set as they are written (closeblock zeros its rest)
  return 0;
}

bool inplaceon = true;   // ddbi_slotsinplace
long inplacecloses = 0;  // closes made in place
// The free slots (freemask) of the slot block the last close made in place left, and the
// change number of its cache entry then (unique in the process: any later change of the
// bytes, or another block in the entry, moves it on; 0 no block).
struct {
  uint64_t change;
  uint32_t mask;
} lastmask = {0, 0};

// closeslots into the slot block at addr (the head of list `list`) changed in its cached copy
// in place, instead of a copy read, changed and stored again: taken when the cache holds the
// block, no other block changes with it (the block leaves its list with no member behind it, and
// the list it then goes onto is empty) and the bytes pass every check the copy path makes, all
// made before the change. The same bytes, journal record and lists as the copy path. 1 not taken
// (nothing done: the copy path follows and reports what it finds), 0 done, -1 error.
int slotsinplace(int file, DdbDataStream &ds, int p, int n, int list, int addr) {
  DdbFile &f = ddbg.files[file];
  int block = addr >> 5, low = addr & 31;
  uint64_t change = 0;
  const unsigned char *cb = inplaceon ? ddbi_blkcached(file, block, &change) : nullptr;
  if (!cb || cb[DDB_BLOCKSIZE - 1] != DDB_BLK_SLOTS) return 1;
  // The free slots of the block this close left, while its bytes are as it left them (the next
  // short stream mostly goes into the same block): counting them costs as much as the rest.
  uint32_t mask = change == lastmask.change ? lastmask.mask : freemask(cb);
  assert(mask == freemask(cb));
  int first;
  int fc = maskcount(mask, &first);
  if (fc != list + 1 || first != low || ddbi_get32(cb + 16 * low) != -1) return 1;
  // The chain of n free slots from low (each above the one before) and the free slot after it.
  uint32_t chain = 0;
  int s = low, rest = DDB_SLOTEND;
  for (int j = 0; j < n; ++j) {
    if (s >= 32 || inuse(cb, s)) return 1;
    int after = nextslot(cb, s);
    chain |= 1u << s;
    if (j == n - 1) {
      rest = after;
    } else {
      if (after <= s || after >= 32) return 1;
      s = after;
    }
  }
  int remaining = fc - n;
  if (remaining > 0) {
    if (rest >= 32 || inuse(cb, rest)) return 1;
    for (int k = low; k < rest; ++k)
      if (!(chain >> k & 1) && !inuse(cb, k)) return 1;
    if (f.slotheads[remaining - 1] != -1) return 1;
  }
  // The lists as the copy path leaves them before it stores the block.
  f.slotheads[list] = -1;
  if (remaining > 0) f.slotheads[remaining - 1] = block * 32 + rest;
  unsigned char *b;
  if (ddbi_blkedit(file, block, &b, &change) < 0) return -1;
  if (!b) {
    // Not kept by the cache after all: the lists go back and the copy path runs.
    if (remaining > 0) f.slotheads[remaining - 1] = -1;
    f.slotheads[list] = addr;
    return 1;
  }
  const unsigned char *src = ds.buf[ds.cur] + 5;
  int left = p;
  s = low;
  for (int j = 0; j < n; ++j) {
    int after = nextslot(b, s);
    putslotbytes(b, s, &src, &left);
    if (j == n - 1)
      setnext(b, s, DDB_SLOTEND);
    else
      s = after;
  }
  if (remaining > 0) {
    ddbi_put32(slotdata(b, rest), -1);
    ddbi_put32(slotdata(b, rest) + 4, -1);
  }
  if (ds.nblocks == 0) ddbi_put32(slotdata(b, low), static_cast<int32_t>(ds.length));
  // The chain's slots are in use now, the others as they were.
  lastmask = {change, mask & ~chain};
  assert(lastmask.mask == freemask(b));
  ++inplacecloses;
  return 0;
}

// firstlist: the first of the slot lists from..DDB_SLOTLISTS-1 that has a head, -1 none (one
// mask of the lists with a head instead of a loop that mostly ends at a list far up).
int firstlist(const int *heads, int from) {
  static_assert(DDB_SLOTLISTS == 31);
  if (from >= DDB_SLOTLISTS) return -1;
  uint32_t empty = 0;
#if defined(__SSE2__)
  const __m128i none = _mm_set1_epi32(-1);
  for (int k = 0; k < 28; k += 4) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(heads + k));
    empty |= static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, none))))
             << k;
  }
  for (int k = 28; k < DDB_SLOTLISTS; ++k) empty |= static_cast<uint32_t>(heads[k] == -1) << k;
#else
  for (int k = 0; k < DDB_SLOTLISTS; ++k) empty |= static_cast<uint32_t>(heads[k] == -1) << k;
#endif
  uint32_t m = ~empty & 0x7FFFFFFFu & ~((1u << from) - 1);
  return m ? std::countr_zero(m) : -1;
}

// Stores the last piece of p bytes (p < 466) in a slot chain.
int closeslots(int file, DdbDataStream &ds, int p) {
  DdbFile &f = ddbg.files[file];
  int n = (p + 14) / 15;
  if (n < 1) n = 1;
  int list = firstlist(f.slotheads, n - 1);
  int addr, block;
  if (list >= 0) {
    addr = f.slotheads[list];
    block = addr >> 5;
    if (addr < 0) return ddbi_damaged(file);
  } else {
    block = ddb_blkalloc(file);
    if (block < 0) return -1;
    addr = block * 32;
  }
  if (linkpiece(file, ds, addr) < 0) return -1;
  if (list >= 0) {
    int r = slotsinplace(file, ds, p, n, list, addr);
    if (r <= 0) return r;
  }
  unsigned char *piece = ds.buf[ds.cur];
  unsigned char *b = ds.buf[1 - ds.cur];
  int avail;
  if (list >= 0) {
    if (readslotblock(file, addr, b) < 0) return -1;
    int low;
    int fc = freecount(b, &low);
    if (fc != list + 1 || low != (addr & 31)) return ddbi_damaged(file);
    int next = ddbi_get32(slotdata(b, low));
    f.slotheads[list] = next;
    if (next != -1 && (next < 0 || setlistlink(file, next, 1, -1) < 0))
      return next < 0 ? ddbi_damaged(file) : -1;
    avail = fc;
  } else {
    initslotblock(b);
    avail = 32;
  }
  // Walk n slots of the free chain, filling them.
  const unsigned char *src = piece + 5;
  int s = addr & 31, left = p, rest = DDB_SLOTEND;
  for (int j = 0; j < n; ++j) {
    if (s >= 32 || inuse(b, s)) return ddbi_damaged(file);
    int after = nextslot(b, s);
    putslotbytes(b, s, &src, &left);
    if (j == n - 1) {
      setnext(b, s, DDB_SLOTEND);
      rest = after;
    } else {
      if (after <= s || after >= 32) return ddbi_damaged(file);
      s = after;
    }
  }
  int remaining = avail - n;
  if (remaining > 0) {
    // The chain began at the lowest free slot (checked above for a listed block; slot 0 of a
    // new one): the rest of the block's free slots lie at rest and above exactly when every
    // slot the chain passed is now in use. Only those slots are looked at.
    if (rest >= 32 || inuse(b, rest)) return ddbi_damaged(file);
    for (int k = addr & 31; k < rest; ++k)
      if (!inuse(b, k)) return ddbi_damaged(file);
    if (pushlist(file, block, b, remaining, rest) < 0) return -1;
  }
  if (ds.nblocks == 0) ddbi_put32(slotdata(b, addr & 31), static_cast<int32_t>(ds.length));
  return ddb_blkwrite(block, file, b);
}

int closeblock(int file, DdbDataStream &ds) {
  int b = ddb_blkalloc(file);
  if (b < 0) return -1;
  if (linkpiece(file, ds, b * 32) < 0) return -1;
  unsigned char *piece = ds.buf[ds.cur];
  ddbi_put32(piece, -1);
  piece[4] = ds.nblocks == 0 ? 1 : 0;
  std::memset(piece + 5 + ds.pos, 0, static_cast<size_t>(DDB_DATABYTES - ds.pos));
  piece[DDB_BLOCKSIZE - 1] = DDB_BLK_DATA;
  if (ds.nblocks == 0) ddbi_put32(piece + 5, static_cast<int32_t>(ds.length));
  return ddb_blkwrite(b, file, piece);
}

}  // namespace

long ddbi_slotsinplace(int on) {
  if (on >= 0) inplaceon = on != 0;
  return inplacecloses;
}

int ddb_datacreate(int file) {
  DdbFile *f = streamfile(file, 0);
  if (!f) return -1;
  if (!f->writable) return ddb_seterror(DDB_ERR_ARG);
  DdbDataStream &ds = f->ds;
  if (allocbuffers(ds) < 0) return -1;
  // The piece buffers' bytes are set as a piece is filled and written: a full piece's data
  // bytes are all written, its header and type byte set, a last piece's rest is zeroed
  // (closeblock), and a slot chain takes only the bytes written. The first piece's length
  // (data bytes 0..3) is set at the close; until then it is 0.
  std::memset(ds.buf[0] + 5, 0, 4);
  ds.cur = 0;
  ds.pos = 4;
  ds.length = 0;
  ds.nblocks = 0;
  ds.first = -1;
  ds.curblock = -1;
  ds.slot = -1;
  ds.state = 2;
  return 0;
}

int ddb_dataputbuf(int file, const void *data, size_t n) {
  DdbFile *f = streamfile(file, 2);
  if (!f) return -1;
  DdbDataStream &ds = f->ds;
  const unsigned char *p = static_cast<const unsigned char *>(data);
  if (static_cast<int64_t>(n) > INT32_MAX - ds.length)
    return ddb_seterror(DDB_ERR_LIMIT, nullptr, f->path.c_str());
  while (n > 0) {
    if (ds.pos == DDB_DATABYTES && nextpiece(file, ds) < 0) {
      ds.state = 0;  // only blocks of this stream were touched: abandon it
      ddbi_streamfree(ds);
      return -1;
    }
    size_t take = static_cast<size_t>(DDB_DATABYTES - ds.pos);
    if (take > n) take = n;
    std::memcpy(ds.buf[ds.cur] + 5 + ds.pos, p, take);
    ds.pos += static_cast<int>(take);
    ds.length += static_cast<int64_t>(take);
    p += take;
    n -= take;
  }
  ds.state = 2;
  return 0;
}

int ddb_dataput(int file, int byte) {
  unsigned char c = static_cast<unsigned char>(byte);
  return ddb_dataputbuf(file, &c, 1);
}

int ddb_dataclose(int file) {
  DdbFile *f = streamfile(file, 2);
  if (!f) return -1;
  DdbDataStream &ds = f->ds;
  ds.state = -1;
  if (ds.nblocks == 0) ddbi_put32(ds.buf[ds.cur] + 5, static_cast<int32_t>(ds.length));
  int p = ds.pos;
  if ((p >= DDB_SLOTPIECE ? closeblock(file, ds) : closeslots(file, ds, p)) < 0) return -1;
  if (ds.nblocks > 0) {
    Block b;
    int first = ds.first >> 5;
    if (ddb_blkread(file, first, b) < 0) return -1;
    if (b[DDB_BLOCKSIZE - 1] != DDB_BLK_DATA) return ddbi_damaged(file);
    ddbi_put32(b + 5, static_cast<int32_t>(ds.length));
    if (ddb_blkwrite(first, file, b) < 0) return -1;
  }
  for (int i = 0; i < 2; ++i)
    if (!spare[i]) std::swap(ds.buf[i], spare[i]);
  ddbi_streamfree(ds);
  ds.state = 0;
  return ds.first;
}

// ---- Reading ------------------------------------------------------------------------------------

namespace {

// Loads the piece at addr into buf[cur]; faults give error 7 for the first piece, else 6.
int loadpiece(int file, DdbDataStream &ds, int addr, bool first) {
  DdbFile &f = ddbg.files[file];
  auto fail = [&] { return first ? ddb_seterror(DDB_ERR_ARG) : ddbi_damaged(file); };
  int block = addr >> 5, slot = addr & 31;
  if (addr < 0 || block <= 0 || block >= f.blockcount) return fail();
  // A chain can visit each block at most once; more pieces mean a cycle.
  if (++ds.pieces > ddbi_blocklimit(f)) return ddbi_damaged(file);
  // The first piece comes through the block cache (opening an element for its header is a
  // random access; slot blocks are shared by many elements) into the piece buffer; the rest
  // streams through the slot's read window and is read there in place. A stream that has
  // passed DDB_PREFETCH pieces is long: its window reads DDB_STREAMRUN blocks at once.
  const unsigned char *b = ds.buf[ds.cur];
  if (first) {
    if (ddbi_blkread(file, block, ds.buf[ds.cur], 2) < 0) return -1;
  } else if (ddbi_blkstream(file, block, ds.buf[ds.cur],
                            ds.pieces > DDB_PREFETCH ? DDB_STREAMRUN : DDB_PREFETCH, &b) < 0) {
    return -1;
  }
  ds.piece = b;
  int type = b[DDB_BLOCKSIZE - 1];
  if (type == DDB_BLK_DATA) {
    if (slot != 0 || (first && b[4] != 1)) return fail();
    ds.slot = -1;
  } else if (type == DDB_BLK_SLOTS) {
    if (!chainhead(b, slot)) return fail();
    ds.slot = slot;
  } else {
    return fail();
  }
  ds.curblock = block;
  ds.pos = 0;
  return 0;
}

// Moves to the next piece or slot once the current one is used up. 0 or -1 (error set; the
// stream then stops reading).
int advance(int file, DdbDataStream &ds) {
  const unsigned char *b = ds.piece;
  if (ds.slot < 0) {
    if (ds.pos < DDB_DATABYTES) return 0;
    return loadpiece(file, ds, ddbi_get32(b), false);
  }
  if (ds.pos < DDB_SLOTBYTES) return 0;
  int n = nextslot(b, ds.slot);
  if (n >= 32 || n <= ds.slot || !inuse(b, n)) return ddbi_damaged(file);
  ds.slot = n;
  ds.pos = 0;
  return 0;
}

const unsigned char *piecedata(const DdbDataStream &ds) {
  return ds.slot < 0 ? ds.piece + 5 : ds.piece + 16 * ds.slot;
}

int piecesize(const DdbDataStream &ds) { return ds.slot < 0 ? DDB_DATABYTES : DDB_SLOTBYTES; }

}  // namespace

int ddb_dataopen(int file, int addr) {
  DdbFile *f = ddbi_file(file);
  if (!f) return -1;
  DdbDataStream &ds = f->ds;
  if (ds.state != 0 && ds.state != -1) return ddb_seterror(DDB_ERR_ARG);
  ds.broken = ds.state == -1;
  if (allocbuffers(ds) < 0) return -1;
  ds.cur = 0;
  ds.pieces = 0;
  if (loadpiece(file, ds, addr, true) < 0) {
    ddbi_streamfree(ds);
    return -1;
  }
  int64_t len = ddbi_get32(piecedata(ds));
  // The payload cannot be larger than the file that holds it.
  if (len < 0 || len > static_cast<int64_t>(ddbi_blocklimit(*f)) * DDB_DATABYTES + 512) {
    ddbi_streamfree(ds);
    return ddbi_damaged(file);
  }
  ds.first = addr;
  ds.length = len;
  ds.pos = 4;
  ds.state = 1;
  return static_cast<int>(len);
}

int ddbi_dataslots(int file, int addr, int64_t maxlen, std::string *out) {
  DdbFile *f = ddbi_file(file);
  if (!f) return 0;
  const DdbDataStream &ds = f->ds;
  int block = addr >> 5, slot = addr & 31;
  if ((ds.state != 0 && ds.state != -1) || addr < 0 || block <= 0 || block >= f->blockcount ||
      ddbi_blocklimit(*f) < 1)
    return 0;
  // The read ddb_dataopen would make first (through the cache): its failure is theirs. The
  // block is read in place; nothing below calls the block layer before the payload is copied.
  uint32_t heads = 0;
  const unsigned char *b = ddbi_blkpeekslots(file, block, &heads);
  if (!b) return -1;
  if (b[DDB_BLOCKSIZE - 1] != DDB_BLK_SLOTS || !(heads >> slot & 1)) return 0;
  int64_t len = ddbi_get32(b + 16 * slot);
  if (len < 0 || len > maxlen ||
      len > static_cast<int64_t>(ddbi_blocklimit(*f)) * DDB_DATABYTES + 512)
    return 0;
  // The chain must hold the payload as advance() walks it: upward within the block. It is
  // walked once, each slot's data bytes copied whole (the bytes past the payload are dropped):
  // at most 32 slots, so the copy stays within 4 + 32 * DDB_SLOTBYTES bytes.
  size_t need = static_cast<size_t>(len);
  unsigned char copy[32 * DDB_SLOTBYTES];
  std::memcpy(copy, b + 16 * slot + 4, DDB_SLOTBYTES - 4);
  size_t have = DDB_SLOTBYTES - 4;
  for (int s = slot; have < need;) {
    int n = nextslot(b, s);
    if (n >= 32 || n <= s || !inuse(b, n)) return 0;
    s = n;
    std::memcpy(copy + have, b + 16 * s, DDB_SLOTBYTES);
    have += DDB_SLOTBYTES;
  }
  out->assign(reinterpret_cast<const char *>(copy), need);
  return 1;
}

int ddb_datagetbuf(int file, void *buf, size_t n) {
  DdbFile *f = streamfile(file, 1);
  if (!f) return -1;
  DdbDataStream &ds = f->ds;
  unsigned char *out = static_cast<unsigned char *>(buf);
  size_t got = 0;
  while (got < n && ds.length > 0) {
    if (advance(file, ds) < 0) {
      ds.state = ds.broken ? -1 : 0;
      return -1;
    }
    size_t take = static_cast<size_t>(piecesize(ds) - ds.pos);
    if (take > n - got) take = n - got;
    if (static_cast<int64_t>(take) > ds.length) take = static_cast<size_t>(ds.length);
    std::memcpy(out + got, piecedata(ds) + ds.pos, take);
    ds.pos += static_cast<int>(take);
    ds.length -= static_cast<int64_t>(take);
    got += take;
  }
  return static_cast<int>(got);
}

int ddb_dataget(int file) {
  DdbFile *f = streamfile(file, 1);
  if (!f) return -1;
  DdbDataStream &ds = f->ds;
  if (ds.length == 0) return ddbi_fileerror(DDB_ERR_EOD, file);
  // Fast path inside the current piece.
  if (ds.pos < piecesize(ds)) {
    --ds.length;
    return piecedata(ds)[ds.pos++];
  }
  unsigned char c;
  if (ddb_datagetbuf(file, &c, 1) != 1) return -1;
  return c;
}

int ddbi_dataspan(int file, const unsigned char **p) {
  DdbFile *f = streamfile(file, 1);
  if (!f) return -1;
  DdbDataStream &ds = f->ds;
  if (ds.length == 0) return 0;
  if (advance(file, ds) < 0) {
    ds.state = ds.broken ? -1 : 0;
    return -1;
  }
  int64_t avail = piecesize(ds) - ds.pos;
  if (avail > ds.length) avail = ds.length;
  *p = piecedata(ds) + ds.pos;
  return static_cast<int>(avail);
}

void ddbi_dataconsume(int file, int n) {
  DdbDataStream &ds = ddbg.files[file].ds;
  ds.pos += n;
  ds.length -= n;
}

int ddb_dataend(int file) {
  DdbFile *f = streamfile(file, 1);
  if (!f) return -1;
  // The piece buffers stay for the slot's next stream (a written stream's close hands them to
  // the spare pair; freed with the slot): opening elements one after another allocates nothing.
  f->ds.state = f->ds.broken ? -1 : 0;
  f->ds.piece = nullptr;
  return 0;
}

// ---- Freeing ------------------------------------------------------------------------------------

namespace {

// Frees the slot chain starting at slot of block b (already read into b).
int freeslots(int file, int block, unsigned char *b, int slot) {
  int low;
  int f = freecount(b, &low);
  if (f > 0 && unlinklist(file, block, b, f, low) < 0) return -1;
  int s = slot;
  for (int guard = 0; guard < 32; ++guard) {
    if (s >= 32 || !inuse(b, s)) return ddbi_damaged(file);
    int n = nextslot(b, s);
    setinuse(b, s, false);
    if (n == DDB_SLOTEND) break;
    if (n <= s) return ddbi_damaged(file);
    s = n;
  }
  // Rebuild the free chain over all free slots in ascending order.
  int count = 0, last = -1;
  for (int i = 0; i < 32; ++i) {
    if (inuse(b, i)) continue;
    std::memset(slotdata(b, i), 0, DDB_SLOTBYTES);
    if (last >= 0) setnext(b, last, i);
    last = i;
    ++count;
  }
  if (last >= 0) setnext(b, last, DDB_SLOTEND);
  if (count == 32) return ddb_blkfree(file, block);
  freecount(b, &low);
  if (pushlist(file, block, b, count, low) < 0) return -1;
  return ddb_blkwrite(block, file, b);
}

}  // namespace

int ddb_datafree(int file, int addr) {
  DdbFile *f = streamfile(file, 0);
  if (!f) return -1;
  if (addr < 0) return ddb_seterror(DDB_ERR_ARG);
  DdbDataStream &ds = f->ds;
  if (allocbuffers(ds) < 0) return -1;
  ds.state = -1;
  unsigned char *b = ds.buf[0];
  bool first = true;
  for (int pieces = 0; addr != -1; ++pieces) {
    int block = addr >> 5, slot = addr & 31;
    bool bad = addr < 0 || block <= 0 || block >= f->blockcount || pieces > ddbi_blocklimit(*f);
    if (!bad && ddb_blkread(file, block, b) < 0) return -1;
    int type = bad ? -1 : b[DDB_BLOCKSIZE - 1];
    if (type == DDB_BLK_DATA)
      bad = slot != 0 || (first && b[4] != 1);
    else if (type == DDB_BLK_SLOTS)
      bad = !chainhead(b, slot);
    else
      bad = true;
    if (bad) {
      if (first) {
        ds.state = 0;
        ddbi_streamfree(ds);
        return ddb_seterror(DDB_ERR_ARG);
      }
      return ddbi_damaged(file);
    }
    first = false;
    if (type == DDB_BLK_SLOTS) {
      if (freeslots(file, block, b, slot) < 0) return -1;
      break;
    }
    addr = ddbi_get32(b);
    if (ddb_blkfree(file, block) < 0) return -1;
  }
  ddbi_streamfree(ds);
  ds.state = 0;
  return 0;
}
