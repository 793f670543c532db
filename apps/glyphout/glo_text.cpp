// glyphout: the font element as font text.
#include <cstdio>

#include "glo_int.h"

namespace {

// Names of the control characters 0..31 in the comments.
const char *const kControlNames[32] = {"nul", "soh", "stx", "etx", "eot", "enq", "ack", "bel",
                                       "bs",  "ht",  "nl",  "vt",  "np",  "cr",  "so",  "si",
                                       "dle", "dc1", "dc2", "dc3", "dc4", "nak", "syn", "etb",
                                       "can", "em",  "sub", "esc", "fs",  "gs",  "rs",  "us"};

// The name of character c (0..127) in its comment, in buf (at least 4 bytes).
const char *charname(int c, char *buf) {
  if (c < 32) return kControlNames[c];
  if (c == 32) return "sp";
  if (c == 127) return "del";
  buf[0] = static_cast<char>(c);
  buf[1] = 0;
  return buf;
}

// Writes the character c of font; returns false when out failed.
bool writechar(FILE *out, const GliFont &font, int c) {
  int k = font.points[c];
  bool ok = std::fprintf(out, "CHAR %d", c) > 0;
  if (c <= 127) {
    char buf[4];
    ok = ok && std::fprintf(out, "     /* '%s' */", charname(c, buf)) > 0;
  }
  bool newpoly = true;
  for (int i = 0; i < k && ok; i++) {
    int x = font.x[c][i], y = font.y[c][i];
    bool last = x < 0;
    if (last) x = ~x;
    if (newpoly) {
      if (i == k - 1) break;  // a polyline of one point cannot be written
      ok = std::fprintf(out, " ;\n     POLY (%d, %d)", x, y) > 0;
    } else {
      ok = std::fprintf(out, ", (%d, %d)", x, y) > 0;
    }
    newpoly = last;
  }
  return ok && std::fputs(" ;\n\n", out) >= 0;
}

}  // namespace

int glo_writetext(DdbHandle h, const char *name, FILE *out, int *code) {
  static GliFont font;  // 64 KiB: kept out of the stack
  if (gli_fontread(h, &font) != 0) {
    *code = ddb_error.code;
    return -1;
  }
  *code = GLO_ERR_TEXTFILE;
  if (std::fprintf(out, "FONT %s;\n\n", name) < 0) return -1;
  for (int c = 0; c < font.count; c++) {
    if (font.points[c] == 0 && c != font.count - 1) continue;
    if (!writechar(out, font, c)) return -1;
  }
  if (std::fputs("END.\n", out) < 0) return -1;
  *code = 0;
  return 0;
}
