// The pen colour tables and the reader of the pen colour file.
#include "sed_pencol.h"

#include <cstdio>
#include <cstring>

#include "utl_path.h"

namespace {

// Entries 0..7 of the two tables; 8 differs, 9..15 are shared.
constexpr SedPenColor kLow[2][8] = {{{0, 0, 0},
                                     {0, 0, 128},
                                     {0, 176, 0},
                                     {0, 128, 128},
                                     {128, 0, 0},
                                     {128, 0, 128},
                                     {128, 128, 0},
                                     {192, 192, 192}},
                                    {{0, 0, 0},
                                     {0, 0, 153},
                                     {0, 153, 0},
                                     {0, 153, 153},
                                     {153, 0, 0},
                                     {153, 0, 153},
                                     {153, 153, 0},
                                     {204, 204, 204}}};
constexpr SedPenColor kGrey[2] = {{128, 128, 128}, {102, 102, 102}};
// These go to pens 9 to 15, after the eight low entries and the grey at 8.
constexpr SedPenColor kHigh[7] = {{0, 0, 255},   {0, 255, 0},   {0, 255, 255},  {255, 0, 0},
                                  {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};

// One line of the text: [p, e) without its line end.
struct Line {
  const char *p, *e;
};

// Gives the next line and moves cur past its end. A last line without a newline still counts, an
// empty line comes back with p equal to e, and a newline at the very end adds no further line.
bool nextline(const char *&cur, const char *end, Line *out) {
  if (cur >= end) return false;
  const char *nl = static_cast<const char *>(std::memchr(cur, '\n', size_t(end - cur)));
  const char *le = nl ? nl : end;
  out->p = cur;
  out->e = le > cur && le[-1] == '\r' ? le - 1 : le;
  cur = nl ? nl + 1 : end;
  return true;
}

void skipblanks(const char *&p, const char *e) {
  while (p < e && (*p == ' ' || *p == '\t')) ++p;
}

// An optionally signed decimal number, saturated at +-1e9. false without a digit.
bool number(const char *&p, const char *e, long *v) {
  skipblanks(p, e);
  bool neg = false;
  if (p < e && (*p == '-' || *p == '+')) neg = *p++ == '-';
  // A digit must follow the sign directly, so "- 5" is refused.
  if (p >= e || *p < '0' || *p > '9') return false;
  long n = 0;
  for (; p < e && *p >= '0' && *p <= '9'; ++p)
    if (n < 1000000000L) n = n * 10 + (*p - '0');
  *v = neg ? -n : n;
  return true;
}

unsigned char component(long v) {
  return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Blanks may stand before each number and comma, and text after the third number is ignored: "300,
// -5,7 x" gives 255, 0, 7. The colour is stored only once all three numbers are read.
bool colourline(const Line &l, SedPenColor *c) {
  const char *p = l.p;
  long v[3];
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      skipblanks(p, l.e);
      if (p >= l.e || *p != ',') return false;
      ++p;
    }
    if (!number(p, l.e, &v[i])) return false;
  }
  *c = SedPenColor{component(v[0]), component(v[1]), component(v[2])};
  return true;
}

}  // namespace

void sed_pendefaults(SedPenColor *pens, int second) {
  const int t = second ? 1 : 0;
  for (int i = 0; i < 8; ++i) pens[i] = kLow[t][i];
  pens[8] = kGrey[t];
  for (int i = 0; i < 7; ++i) pens[9 + i] = kHigh[i];
}

// Returns how many colours were read. A bad line stops the reading: the pens before it are already
// replaced, the rest keep the caller's values.
int sed_penparse(const char *text, size_t len, SedPenColor *pens, SedPenExtra *extra) {
  const char *cur = text, *end = text + len;
  Line l;
  int n = 0;
  // The count is tested first, so that no line is taken after the last colour; that line holds the
  // merge value read below.
  while (n < SED_NPENS && nextline(cur, end, &l)) {
    SedPenColor c;
    if (!colourline(l, &c)) return n;
    pens[n++] = c;
  }
  if (n < SED_NPENS || !extra) return n;
  long v;
  if (!nextline(cur, end, &l) || !number(l.p, l.e, &v)) return n;
  extra->hasmerge = 1;
  extra->merge = v != 0;
  if (!nextline(cur, end, &l) || !number(l.p, l.e, &v)) return n;
  // A background outside the pen range is ignored and leaves both fields as they were.
  if (v >= 0 && v < SED_NPENS) extra->hasbackground = 1, extra->background = int(v);
  return n;
}

// Returns 0 with the pens untouched when the file cannot be opened or read.
int sed_penread(SedPenColor *pens, SedPenExtra *extra) {
  char path[SED_PCOLPATHLEN + 1];
  utl_finddatafile(path, SED_PCOLPATHLEN, UTL_DATA_PCOLLIB);
  FILE *f = std::fopen(path, "rb");
  if (!f) return 0;
  char buf[4096];
  // At most the first 4096 bytes are used. The buffer gets no closing zero, so its length is
  // passed on.
  size_t len = std::fread(buf, 1, sizeof buf, f);
  // The error flag has to be fetched before fclose, after which f may no longer be used.
  int err = std::ferror(f);
  std::fclose(f);
  if (err) return 0;
  return sed_penparse(buf, len, pens, extra);
}
