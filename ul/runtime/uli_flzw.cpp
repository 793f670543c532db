// Compressed file output: LZW with 9..12-bit codes packed most significant bit first.
// Codes 0..255 are single bytes, 256 the clear code, 257 the end code, new strings get 258..4095
// (3838 table entries before the table is cleared). String table: 4096 entries found by
// hash(v) = ((v * v) >> 6) & 0xFFF in 32-bit ints, v = (prefix + byte) | 0x800; collisions are
// chained to the first free entry from (chain end + 101) & 0xFFF upward.
#include <cstring>

#include "uli_int.h"

namespace {

// Compresses the text that programs write to one file, with the whole state kept in the single
// global Z. Mode 1 of fsetcompmode clears that state and builds the table, uli_compwrite turns
// text into codes that pack cuts into bytes, and mode 0 writes the pending prefix and the end code
// and answers the byte count. The longest match so far stays in Z.prefix between writes, so a
// string may run across calls.
constexpr int NONE = 0xFFFF;

struct Entry {
  uint8_t used;
  int next;
  int prefix;
  uint8_t ch;
};

struct Lzw {
  Entry tab[4096];
  int code[4096];
  int counter = 0, width = 9, budget = 0;
  uint32_t acc = 0;
  int bits = 0;
  bool on = false;
  FILE *fp = nullptr;
  int prefix = NONE;
  long written = 0;
  bool failed = false;
};
Lzw Z;

int hash(int c, int p) {
  int32_t s = (c + p) | 0x800;
  s = static_cast<int32_t>(static_cast<uint32_t>(s) * static_cast<uint32_t>(s));
  return (s >> 6) & 0xFFF;
}

void grow() {
  if (Z.counter >= 2048)
    Z.width = 12;
  else if (Z.counter >= 1024)
    Z.width = 11;
  else if (Z.counter >= 512)
    Z.width = 10;
}

// A next of 0 ends a chain. Slot 0 can serve as that mark because tablereset always puts byte 1
// there (0x10800 squared has only zeros in the hash bits), so it is never picked as a link. At
// most 256 + 3838 = 4094 slots fill up, so the search for a free one ends.
void add(int p, int c) {
  int i = hash(c, p);
  if (Z.tab[i].used) {
    int l = i;
    while (Z.tab[l].next) l = Z.tab[l].next;
    int j = (l + 101) & 0xFFF;
    while (Z.tab[j].used) j = (j + 1) & 0xFFF;
    Z.tab[l].next = j;
    i = j;
  }
  Z.tab[i] = {1, 0, p, static_cast<uint8_t>(c)};
  Z.code[i] = Z.counter++;
  grow();
}

int lookup(int p, int c) {
  for (int i = hash(c, p);;) {
    if (!Z.tab[i].used) return NONE;
    if (Z.tab[i].prefix == p && Z.tab[i].ch == c) return i;
    if (!Z.tab[i].next) return NONE;
    i = Z.tab[i].next;
  }
}

void tablereset() {
  std::memset(Z.tab, 0, sizeof Z.tab);
  std::memset(Z.code, 0, sizeof Z.code);
  Z.counter = 0;
  for (int c = 0; c < 256; c++) add(NONE, c);
  Z.counter += 2;
  Z.budget = 3838;
  Z.width = 9;
}

void emitbyte(int b) {
  if (Z.fp && std::fputc(b & 0xFF, Z.fp) == EOF) Z.failed = true;
  Z.written++;
}

// At most 7 bits wait from the call before, so the accumulator holds no more than 7 + 12 = 19
// bits.
void pack(int k) {
  Z.acc = (Z.acc << Z.width) | static_cast<uint32_t>(k);
  Z.bits += Z.width;
  while (Z.bits >= 8) {
    emitbyte(static_cast<int>(Z.acc >> (Z.bits - 8)));
    Z.bits -= 8;
    Z.acc &= (1u << Z.bits) - 1;
  }
}

void flushbits() {
  if (Z.bits > 0) emitbyte(static_cast<int>(Z.acc << (8 - Z.bits)));
  Z.acc = 0;
  Z.bits = 0;
}

int f_fsetcompmode(UliProgram *p, UliCell *res) {
  int mode = uli_cellint(uli_param(p, 1));
  uli_setint(res, -1);
  if (mode == 1) {
    if (Z.on) return uli_setint(res, 0), 0;
    uli_compreset();
    tablereset();
    Z.on = true;
    return 0;
  }
  if (mode != 0) return 0;
  if (!Z.on) return uli_setint(res, 0), 0;
  if (Z.fp) {
    if (Z.prefix != NONE) {
      pack(Z.prefix);
      // Counts the entry that a further byte would have added, so that the end code takes the
      // width after that step: with counter at 511 it goes out in 10 bits.
      Z.counter++;
      grow();
    }
    pack(257);
    flushbits();
    if (std::fflush(Z.fp) != 0) Z.failed = true;
  }
  // Both values are saved first because uli_compreset clears them.
  long n = Z.written;
  bool failed = Z.failed;
  uli_compreset();
  if (failed) {
    uli_setint(res, -1);
    return uli_fileerror(ULI_ERR_FILEWRITE, "");
  }
  uli_setint(res, static_cast<int>(n));
  return 0;
}

const UliFuncDef defs[] = {
    {"fsetcompmode", f_fsetcompmode},
};

}  // namespace

bool uli_compon() { return Z.on; }

void uli_compreset() {
  Z.on = false;
  Z.fp = nullptr;
  Z.prefix = NONE;
  Z.acc = 0;
  Z.bits = 0;
  Z.written = 0;
  Z.failed = false;
}

int uli_compwrite(FILE *fp, const char *text, size_t n) {
  if (!n) return 0;
  if (!Z.fp) {
    Z.fp = fp;
    pack(256);
  } else if (Z.fp != fp) {
    return -1;
  }
  size_t i = 0;
  if (Z.prefix == NONE) Z.prefix = static_cast<unsigned char>(text[i++]);
  // "AAA" gives 256, 65, then 258 and 257 at the end: four 9-bit codes, 36 bits, five bytes.
  for (; i < n; i++) {
    int c = static_cast<unsigned char>(text[i]);
    int e = lookup(Z.prefix, c);
    if (e != NONE) {
      Z.prefix = Z.code[e];
      continue;
    }
    pack(Z.prefix);
    if (Z.budget > 0) {
      add(Z.prefix, c);
      Z.budget--;
      if (Z.budget == 0) {
        pack(256);
        tablereset();
      }
    } else {
      pack(256);
      tablereset();
    }
    // The code of a single byte equals its value, so c is a valid prefix even in a fresh table.
    Z.prefix = c;
  }
  return Z.failed ? -1 : 0;
}

const UliFuncGroup uli_grp_lzw = {defs, sizeof defs / sizeof defs[0]};
