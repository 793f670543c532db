// Pen colours of the drawing device (printer and clipboard bitmap): 16 entries of red, green and
// blue (0..255 each), the built-in default tables and the pen colour file "vuxp.col".
//
// "vuxp.col" (found by utl_finddatafile under VUX_PCOLLIB, path at most 400 bytes) is outside
// data, a text file of lines (LF or CR LF):
//   lines 1..16  "%d,%d,%d"  red, green, blue of pens 0, 1, ... (blanks around the numbers
//                            allowed; components limited to 0..255)
//   line 17      "%d"        merge flag of the clipboard bitmap (non-zero: OR into the background)
//   line 18      "%d"        background pen of the clipboard bitmap (0..15, else ignored)
// Reading stops at the first colour line that does not hold three numbers; the two extra lines
// count only after 16 colour lines. Entries read replace the table's entries; the rest keep
// their values. A missing or unreadable file changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int SED_NPENS = 16;
inline constexpr int SED_PCOLPATHLEN = 400;

struct SedPenColor {
  unsigned char r, g, b;
};

// The extra lines of the clipboard: have* set to 1 when the line was read.
struct SedPenExtra {
  int hasmerge = 0, merge = 0;
  int hasbackground = 0, background = 0;
};

// sed_pendefaults: the built-in table: second 0 the printers' of at most 4 bits per pixel, 1 the
// other printers' and the clipboard's.
void sed_pendefaults(SedPenColor *pens, int second);

// sed_penparse: reads the file's text (len bytes, no terminator needed) into pens (16 entries)
// and extra (may be null). Returns the number of colour lines read (0..16).
int sed_penparse(const char *text, size_t len, SedPenColor *pens, SedPenExtra *extra);

// sed_penread: sed_penparse of the pen colour file (at most 4096 bytes of it are read). Returns
// the number of colour lines read; 0 when the file is missing or unreadable.
int sed_penread(SedPenColor *pens, SedPenExtra *extra);

// sed_penrgb: the entry as 0x00RRGGBB.
inline uint32_t sed_penrgb(const SedPenColor &c) {
  return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
}
