// Vector font, text vectoriser, text boxes, the text dispatch of the scanner and the text
// variables.
#include "ldm_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "ddb_copy.h"
#include "ldm_int.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "utl_mem.h"
#include "utl_path.h"
#include "utl_text.h"

namespace {

// The loaded vector font. With count 0, glyphs is null and ldm_fontglyph answers null for each
// code. The block belongs to this struct and is released by freefont.
struct Font {
  char name[LDM_NAMELEN + 1] = "";
  int count = 0;
  unsigned char *glyphs = nullptr;  // count x 64 bytes
};
Font font;

// Newest dates found by ldm_rundates. The "p" and "c" text variables read them, and they stay zero
// with empty names until that call has run.
LdmRunDate packrun{}, casrun{};
// Clock override. While it is null, ldm_localtime falls back to utl_localtime.
LdmClockFn clockfn = nullptr;

constexpr int kGlyphBytes = 2 * LDM_GLYPHPOINTS;

// Sets pointer, count and name back together, so that a repeated call or a lookup after it finds a
// consistent empty font.
void freefont() {
  utl_free(font.glyphs);
  font.glyphs = nullptr;
  font.count = 0;
  font.name[0] = 0;
}

}  // namespace

// Drops the font and both run dates. The clock set with ldm_setclock stays in force.
void ldm_fontreset() {
  freefont();
  packrun = LdmRunDate{};
  casrun = LdmRunDate{};
}

// ---- Font -------------------------------------------------------------------------------------

const char *ldm_fontname() { return font.name; }
int ldm_fontcount() { return font.count; }
// The result points into the font block, so it becomes invalid with the next font that is read or
// with ldm_fontreset. The range check also covers an empty font, whose count is 0.
const unsigned char *ldm_fontglyph(int c) {
  return c >= 0 && c < font.count ? font.glyphs + c * kGlyphBytes : nullptr;
}

// One character: k, then k points. Returns 0 or -1 (error set).
static int readglyph(DdbHandle h, unsigned char *g) {
  // k may be 0, which leaves the glyph blank. The upper limit keeps the writes below inside the
  // kGlyphBytes of this character.
  int k = 0;
  if (ddb_readint(h, &k) != 0) return -1;
  if (k < 0 || k > LDM_GLYPHPOINTS) return ddb_damaged(h, ddb_elemname(h));
  for (int i = 0; i < k; i++) {
    int x = 0, y = 0;
    if (ddb_readint(h, &x) != 0 || ddb_readint(h, &y) != 0) return -1;
    // A negative x marks the last point of a stroke and holds the complement, not the negated
    // value, so that column 0 can end a stroke too: -1 gives 0 and -6 gives 5.
    int end = x < 0;
    if (end) x = ~x;
    if (x < 0 || x > 127 || y < 0 || y > 127) return ddb_damaged(h, ddb_elemname(h));
    // Packs the point into two bytes. Bit 7 of the first says that the stroke ends here, bit 7 of
    // the second that the point exists. An end point (5, 10) is stored as 0x85 0x8a.
    g[2 * i] = static_cast<unsigned char>(x | (end ? 0x80 : 0));
    g[2 * i + 1] = static_cast<unsigned char>(y | 0x80);
  }
  return 0;
}

// Reads the character count and the glyphs from the element open on h. The font name is left empty
// here; ldm_loadfont sets it after success.
int ldm_readfont(DdbHandle h) {
  int n = 0;
  if (ddb_readint(h, &n) != 0) return -1;
  if (n < 1 || n > LDM_FONTCHARS) return ddb_damaged(h, ddb_elemname(h));
  // The old font goes before the new one is read, so a failure from here on leaves no font at all.
  // A bad count, rejected above, still keeps the old one.
  freefont();
  unsigned char *g = static_cast<unsigned char *>(utl_malloc(static_cast<size_t>(n) * kGlyphBytes));
  if (!g) return ddb_seterror(DDB_ERR_NOMEM);
  // The zero fill ends short glyphs: ldm_glyphcell stops at the first point whose second byte
  // lacks bit 7.
  std::memset(g, 0, static_cast<size_t>(n) * kGlyphBytes);
  for (int c = 0; c < n; c++) {
    if (readglyph(h, g + c * kGlyphBytes) != 0) {
      utl_free(g);
      return -1;
    }
  }
  // The block is handed over after every glyph was read, so a half-read font never becomes
  // visible.
  font.glyphs = g;
  font.count = n;
  return 0;
}

// The font file: the alternative configuration directory's when it holds one, else the lookup.
static int fontfile(char *out, int size) {
  char alt[UTL_PATHLEN + 1];
  utl_altconfpath(alt, UTL_DATA_FONTLIB.file, UTL_PATHLEN);
  // An empty path means there is no alternative file to try. Opening the file is the test for its
  // existence, and the handle is closed again at once.
  if (alt[0]) {
    if (FILE *f = std::fopen(alt, "rb")) {
      std::fclose(f);
      utl_strncpy(out, alt, size - 1);
      return 0;
    }
  }
  return utl_finddatafile(out, size - 1, UTL_DATA_FONTLIB);
}

// Loads the font by name and does nothing when that font is already in memory. If the file or the
// element can't be opened, the font loaded before stays usable under its old name.
int ldm_loadfont(const char *name) {
  if (font.count > 0 && std::strcmp(font.name, name) == 0) return 0;
  char lib[UTL_PATHLEN + 1];
  if (fontfile(lib, sizeof lib) != 0) return ddb_seterror(DDB_ERR_NOMEM);
  char elem[LDM_NAMELEN + 2];
  utl_strncpy(elem, name, LDM_NAMELEN + 1);
  char file[UTL_PATHLEN + 1];
  // Without a design file the font file is the only candidate.
  const char *project = ldm_elem.file[0] ? ldm_elem.file : lib;
  ddb_elemfile(project, lib, DDB_CLASS_FONT, elem, 0, file, sizeof file);
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) return -1;
  int rc = ddb_elemopen(h, DDB_CLASS_FONT, elem);
  if (rc == 0) {
    rc = ldm_readfont(h);
    // The name is set after a successful read because ldm_readfont clears it on the way. The
    // comparison at the top relies on it matching the glyphs in memory.
    if (rc == 0) utl_copyname(font.name, name);
    ddb_elemclose(h);
  }
  ddb_close(h);
  if (rc != 0 && font.count == 0) font.name[0] = 0;
  return rc;
}

// ---- Vectoriser -------------------------------------------------------------------------------

int ldm_glyphcell(const unsigned char *glyph, int offset, LdmGlyphFn fn, void *ctx) {
  bool pen = false;  // the previous point continues into this one
  double px = 0, py = 0;
  // The bound matters for a glyph that uses all points, since it has no empty point to stop at.
  for (int i = 0; i < LDM_GLYPHPOINTS; i++) {
    unsigned char b0 = glyph[2 * i], b1 = glyph[2 * i + 1];
    if (!(b1 & 0x80)) break;
    double gx = (b0 & 0x7f) + offset, gy = b1 & 0x7f;
    if (pen) {
      int r = fn(ctx, px, py, gx, gy);
      if (r) return r;
    }
    px = gx, py = gy;
    // After an end point the next one merely sets the start of a new stroke. Points A, B(end), C,
    // D therefore give the segments A-B and C-D.
    pen = !(b0 & 0x80);
  }
  return 0;
}

namespace {

// Placement of grid points: origin, quarter turn or scaled direction.
struct Grid {
  double x, y, s, c, d;
  int q;
  bool flipy, flipx;
  int width;  // 32 x length
  void plan(double gx, double gy, double *px, double *py) const {
    // The flips act in grid units before the turn. Rows run from 0 to 47, so row 0 becomes 47;
    // with two characters the width is 64 and column 0 becomes 63.
    if (flipy) gy = 47 - gy;
    if (flipx) gx = width - gx - 1;
    switch (q) {
      case 0: *px = x + gx * s, *py = y + gy * s; break;
      case 1: *px = x - gy * s, *py = y + gx * s; break;
      case 2: *px = x - gx * s, *py = y - gy * s; break;
      case 3: *px = x + gy * s, *py = y - gx * s; break;
      default: *px = x + gx * c - gy * d, *py = y + gy * c + gx * d;
    }
  }
};

// Calls seg; 0 go on, 1 stopped, -1 error.
int emit(const Grid &g, LdmSegmentFn seg, double gx1, double gy1, double gx2, double gy2) {
  double x1, y1, x2, y2;
  g.plan(gx1, gy1, &x1, &y1);
  g.plan(gx2, gy2, &x2, &y2);
  int r = seg(x1, y1, x2, y2);
  // Folds each callback result other than 0 and 1 into -1, so that callers can tell a wanted stop
  // from an error.
  return r == 0 ? 0 : r == 1 ? 1 : -1;
}

// One stroke of a glyph in grid units through emit.
struct GlyphEmit {
  const Grid *g;
  LdmSegmentFn seg;
};
int glyphemit(void *ctx, double x1, double y1, double x2, double y2) {
  auto *e = static_cast<GlyphEmit *>(ctx);
  return emit(*e->g, e->seg, x1, y1, x2, y2);
}

// Draws the sides in the order y0, x1, y1, x0. The side numbered skip is left out; -1 draws all
// four.
int frame(const Grid &g, LdmSegmentFn seg, double x0, double y0, double x1, double y1, int skip) {
  const double s[4][4] = {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
  for (int i = 0; i < 4; i++) {
    if (i == skip) continue;
    int r = emit(g, seg, s[i][0], s[i][1], s[i][2], s[i][3]);
    if (r) return r;
  }
  return 0;
}

}  // namespace

// Turns text into segments: it places the origin for mirroring, turns the text round if needed for
// reading, then sends glyph strokes and frames through emit. Returns 0 also when seg asked to
// stop, and -1 on an error.
int ldm_vecttext(double x, double y, double angle, int mirror, double size, int keep, int kind,
                 int mode, const char *text, LdmSegmentFn seg) {
  const int len = static_cast<int>(std::strlen(text));
  Grid g{};
  // Size of one grid unit. A character cell is 32 units wide and 48 high, so size 1 gives cells of
  // 64 by 96; the sign of size is ignored.
  g.s = 2 * std::fabs(size);
  g.q = geo_angclass(angle);
  g.c = std::cos(angle) * g.s, g.d = std::sin(angle) * g.s;
  g.x = x, g.y = y;
  const double s = g.s;
  // Mirrored text lies on the other side of its base line, so the origin moves 47 rows against the
  // text's up direction. With keep set, flipy below turns the glyphs over as well, which gives a
  // true mirror image.
  if (mirror) {
    switch (g.q) {
      case 0: g.y -= 47 * s; break;
      case 1: g.x += 47 * s; break;
      case 2: g.y += 47 * s; break;
      case 3: g.x -= 47 * s; break;
      default: g.x += 47 * g.d, g.y -= 47 * g.c;
    }
  }
  bool turned = false;
  // Unless keep is set, text that would read backwards or from the unwanted side is turned by half
  // a turn. Which quarter turns count as such depends on kind; oblique text is turned when it runs
  // to the left.
  if (!keep) {
    if (g.q < 0)
      turned = g.c < 0;
    else if (kind == 0)
      turned = g.q == 2 || g.q == 3;
    else
      turned = g.q == 1 || g.q == 2;
  }
  // Moves the origin to the opposite corner and reverses the direction, so the text covers the
  // same area. With two characters, s = 1 and q = 2 at (0, 0), the area is -63..0 by -47..0; the
  // new origin is (-63, -47) with q = 0.
  if (turned) {
    const double w = 32.0 * len - 1;
    switch (g.q) {
      case 1: g.q = 3, g.y += w * s, g.x -= 47 * s; break;
      case 2: g.q = 0, g.y -= 47 * s, g.x -= w * s; break;
      case 3: g.q = 1, g.y -= w * s, g.x += 47 * s; break;
      // The shift needs the old direction, so c and d change sign after it.
      default: g.x += w * g.c - 47 * g.d, g.y += w * g.d + 47 * g.c; g.c = -g.c, g.d = -g.d;
    }
  }
  const bool both = keep && mirror;
  g.flipy = kind == 1 ? !both : both;
  g.flipx = kind == 2;
  g.width = 32 * len;
  for (int i = 0; i < len; i++) {
    const unsigned char *gl = ldm_fontglyph(static_cast<unsigned char>(text[i]));
    // A character without a glyph draws nothing but keeps its cell, because the column offset
    // comes from i.
    if (!gl) continue;
    GlyphEmit ge{&g, seg};
    int r = ldm_glyphcell(gl, 32 * i, glyphemit, &ge);
    // A stop requested by seg also suppresses the frames, yet counts as success.
    if (r) return r < 0 ? -1 : 0;
  }
  if (len > 0) {
    // Side 3 lies before the first character. Turned text has its first character at the other
    // end, so side 1 is left out instead and the gap stays at the same place in the drawing.
    const int skip = (mode & 0x100) ? (turned ? 1 : 3) : -1;
    int r = 0;
    // The margins match the flips: 47 + 6 is 53, and column -6 maps to 32 * len + 5, so a flipped
    // frame falls on itself. Both mode bits together draw both frames.
    if (mode & 0x40) r = frame(g, seg, -6, -6, 32.0 * len + 5, 53, skip);
    if (!r && (mode & 0x80)) r = frame(g, seg, -12, -12, 32.0 * len + 11, 59, skip);
    if (r) return r < 0 ? -1 : 0;
  }
  return 0;
}

// Computes the extent from the cell grid without looking at glyphs, so no font has to be loaded.
// The box is built around the anchor in text direction and then placed by ldm_transbox.
int ldm_textbox(double x, double y, double angle, int mirror, int mode, double size, double width,
                const char *text, double *minx, double *miny, double *maxx, double *maxy) {
  const double gs = std::fabs(size), s = 2 * gs;
  // The outer frame decides the margin when both frames are set.
  const double m = (mode & 0x80) ? 12 * s : (mode & 0x40) ? 6 * s : 0;
  // Three characters of size 1 give 32 * 3 * 2 = 192. Centred text then runs from -96 to 96 and
  // right-aligned text from -192 to 0, before the margin.
  const double w = 32.0 * static_cast<double>(std::strlen(text)) * s;
  double x0, x1;
  if (mode & 0x200)
    x0 = -w / 2 - m, x1 = w / 2 + m;
  else if (mode & 0x800)
    x0 = -w - m, x1 = m;
  else
    x0 = -m, x1 = w + m;
  double y0 = -m, y1 = 48 * s + m;
  // Half the cell height is 48 * gs, so size 1 changes the range 0..96 to -48..48.
  if (mode & 0x400) y0 -= 48 * gs, y1 -= 48 * gs;
  ldm_transbox(x, y, angle, mirror, 0, 0, 0, x0, y0, x1, y1, minx, miny, maxx, maxy);
  // Strokes reach half the line width beyond their centre line on each side.
  const double h = width / 2;
  *minx -= h, *miny -= h, *maxx += h, *maxy += h;
  return 0;
}

// ---- Attributes -------------------------------------------------------------------------------

const char *ldm_variantname(const char *name, int v) {
  static char buf[LDM_NAMELEN + 1];
  if (v <= 0 || std::strlen(name) > 34) return name;
  std::snprintf(buf, sizeof buf, "%s\003%02d\003", name, v % 100);
  return buf;
}

// The reverse of ldm_variantname: yields the two-digit number of the suffix, or 0 for a plain
// name. A name made up of nothing but the suffix counts as plain.
int ldm_namevariant(const char *name) {
  size_t n = std::strlen(name);
  if (n <= 4) return 0;
  const char *t = name + n - 4;
  if (t[0] != 3 || t[3] != 3 || !std::isdigit(static_cast<unsigned char>(t[1])) ||
      !std::isdigit(static_cast<unsigned char>(t[2])))
    return 0;
  return (t[1] - '0') * 10 + (t[2] - '0');
}

// The name belongs to the entry that REF points to. Returning an empty string instead of null lets
// callers compare without a check.
static const char *attrname(const LdmEntry *v) {
  const LdmEntry *n = ldm_entry(v->REF);
  return n && n->data ? static_cast<const char *>(n->data) : "";
}

// First attribute of exactly `name` in the chain at head.
static int chainattr(int head, const char *name, const char **value) {
  // The guard ends the walk after 1 << 24 steps should the NXT links form a ring. Entries without
  // data are passed over, and an entry of another type ends the chain.
  for (int i = head, guard = 0; i >= 0 && guard < (1 << 24); guard++) {
    const LdmEntry *e = ldm_entry(i);
    if (!e || e->TYP != LDM_ITEM_ATTRVAL) break;
    if (e->data && std::strcmp(attrname(e), name) == 0) {
      *value = static_cast<const char *>(e->data);
      return 0;
    }
    i = e->NXT;
  }
  return -1;
}

// With a variant active, the attribute carrying the variant suffix wins wherever it stands in the
// chain; the first plain one is the fallback. Without a variant this is the simple chain search.
int ldm_partattrib(int part, const char *name, const char **value) {
  if (part < 0 || part >= ldm_net.nparts) return -1;
  const int v = ldm_elem.variant;
  if (v <= 0) return chainattr(ldm_net.parts[part].attrs, name, value);
  *value = nullptr;
  // Copied into a string because ldm_variantname may answer with its static buffer.
  std::string vname = ldm_variantname(name, v);
  const char *plain = nullptr;
  for (int i = ldm_net.parts[part].attrs, guard = 0; i >= 0 && guard < (1 << 24); guard++) {
    const LdmEntry *e = ldm_entry(i);
    if (!e || e->TYP != LDM_ITEM_ATTRVAL) break;
    if (e->data) {
      const char *n = attrname(e);
      if (vname == n) {
        *value = static_cast<const char *>(e->data);
        return 0;
      }
      if (!plain && std::strcmp(n, name) == 0) plain = static_cast<const char *>(e->data);
    }
    i = e->NXT;
  }
  if (!plain) return -1;
  *value = plain;
  return 0;
}

// Net attributes are looked up by their plain name, whatever variant is active. The same holds for
// ldm_pinattrib.
int ldm_netattrib(int net, const char *name, const char **value) {
  if (net < 0 || net >= ldm_net.nnets) return -1;
  return chainattr(ldm_net.nets[net].attrs, name, value);
}

int ldm_pinattrib(int part, int pin, const char *name, const char **value) {
  if (part < 0 || part >= ldm_net.nparts || pin < 0 || pin >= ldm_net.parts[part].PINN) return -1;
  return chainattr(ldm_net.parts[part].pins[pin].attrs, name, value);
}

// ---- Run dates, page specification, clock -----------------------------------------------------

const LdmRunDate *ldm_packrun() { return &packrun; }
const LdmRunDate *ldm_casrun() { return &casrun; }

void ldm_setpagespec(const char *text) { utl_copyname(ldm_elem.pagespec, text ? text : ""); }
const char *ldm_getpagespec() { return ldm_elem.pagespec; }
void ldm_setclock(LdmClockFn fn) { clockfn = fn; }

void ldm_localtime(int *second, int *minute, int *hour, int *day, int *month, int *year) {
  if (clockfn)
    clockfn(second, minute, hour, day, month, year);
  else
    utl_localtime(second, minute, hour, day, month, year);
}

// Compares from year down to second, so the first difference decides. Equal dates are not newer,
// which lets newest keep the element it met first.
static bool newer(const int a[6], const LdmRunDate &b) {
  const int bb[6] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
  for (int i = 0; i < 6; i++)
    if (a[i] != bb[i]) return a[i] > bb[i];
  return false;
}

// Visits the dated elements of cls (suffix: the name must end in it, which is cut); the newest
// goes into out. Returns 0 when the class was walked to its end, -1 on another error.
static int newest(DdbHandle h, int cls, const char *suffix, LdmRunDate *out) {
  *out = LdmRunDate{};
  bool found = false;
  const size_t sl = suffix ? std::strlen(suffix) : 0;
  // A successful first or next call leaves an element open, so the body must close it before
  // moving on. The loop ends on any nonzero result; the error code read after it separates the
  // normal end from a failure.
  for (int rc = ddb_elemfirst(h, cls); rc == 0; rc = ddb_elemnext(h)) {
    char name[LDM_NAMELEN + 1];
    utl_copyname(name, ddb_elemname(h));
    size_t n = std::strlen(name);
    bool match = !suffix || (n >= sl && std::strcmp(name + n - sl, suffix) == 0);
    int d[6] = {0, 0, 0, 0, 0, 0};  // year, month, day, hour, minute, second
    // ddb_elemdate delivers second first, while d is kept year first for newer. Elements without a
    // date are ignored.
    if (match && ddb_elemhasdate(h) > 0 &&
        ddb_elemdate(h, &d[5], &d[4], &d[3], &d[2], &d[1], &d[0]) == 0 &&
        (!found || newer(d, *out))) {
      found = true;
      out->year = d[0], out->month = d[1], out->day = d[2];
      out->hour = d[3], out->minute = d[4], out->second = d[5];
      // Cuts the suffix: "board_log" is stored as "board".
      if (suffix) name[n - sl] = 0;
      utl_copyname(out->name, name);
    }
    if (ddb_elemclose(h) != 0) return -1;
  }
  return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
}

int ldm_rundates(DdbHandle h) {
  // Cleared up front because the second search is skipped when the first one fails, and an old
  // date must not remain. newest clears packrun itself.
  casrun = LdmRunDate{};
  if (newest(h, DDB_CLASS_PHYSNETLIST, "_log", &packrun) == 0)
    newest(h, DDB_CLASS_PHYSASSIGN, nullptr, &casrun);
  return 0;
}

// Like ldm_rundates, but for the caller's structs and with netlist elements of any name, so the
// dates used by the text variables stay untouched.
int ldm_netdates(DdbHandle h, LdmRunDate *netlist, LdmRunDate *assign) {
  *assign = LdmRunDate{};
  if (newest(h, DDB_CLASS_PHYSNETLIST, nullptr, netlist) == 0)
    newest(h, DDB_CLASS_PHYSASSIGN, nullptr, assign);
  return 0;
}

// ---- Text variables ---------------------------------------------------------------------------

namespace {

// "time", "datede", "date2de", "dateus", "date2us" of d into out; false for another word.
bool datevar(const char *word, const LdmRunDate &d, char *out) {
  const int y2 = d.year % 100;
  if (!std::strcmp(word, "time"))
    std::snprintf(out, LDM_TEXTLEN + 1, "%02d:%02d:%02d", d.hour, d.minute, d.second);
  else if (!std::strcmp(word, "datede"))
    std::snprintf(out, LDM_TEXTLEN + 1, "%02d.%02d.%04d", d.day, d.month, d.year);
  else if (!std::strcmp(word, "date2de"))
    std::snprintf(out, LDM_TEXTLEN + 1, "%02d.%02d.%02d", d.day, d.month, y2);
  else if (!std::strcmp(word, "dateus"))
    std::snprintf(out, LDM_TEXTLEN + 1, "%02d/%02d/%04d", d.month, d.day, d.year);
  else if (!std::strcmp(word, "date2us"))
    std::snprintf(out, LDM_TEXTLEN + 1, "%02d/%02d/%02d", d.month, d.day, y2);
  else
    return false;
  return true;
}

void copyout(char *out, const char *s) { utl_strncpy(out, s, LDM_TEXTLEN); }  // out: 201 bytes

// The file-name keywords; false for another word.
bool filevar(const char *word, char *out) {
  const char *file = ldm_elem.file;
  std::string f = file;
  size_t slash = f.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : f.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? f : f.substr(slash + 1);
  auto noext = [](const std::string &s) {
    size_t dot = s.find_last_of('.');
    return dot == std::string::npos ? s : s.substr(0, dot);
  };
  if (!std::strcmp(word, "fname"))
    copyout(out, file);
  else if (!std::strcmp(word, "fdname"))
    copyout(out, dir.c_str());
  else if (!std::strcmp(word, "fbname"))
    copyout(out, (dir + noext(base)).c_str());
  else if (!std::strcmp(word, "fsname"))
    copyout(out, base.c_str());
  else if (!std::strcmp(word, "fbsname"))
    copyout(out, noext(base).c_str());
  else
    return false;
  return true;
}

// The value of a "$plt" keyword into out; false for an unknown keyword.
bool pltvar(const char *word, char *out) {
  LdmRunDate now{};
  ldm_localtime(&now.second, &now.minute, &now.hour, &now.day, &now.month, &now.year);
  const LdmElem &e = ldm_elem;
  LdmRunDate stored{};
  stored.second = e.second, stored.minute = e.minute, stored.hour = e.hour;
  stored.day = e.day, stored.month = e.month, stored.year = e.year;
  // Date words come first. "pname" and "cname" also begin with a date prefix, but "name" is no
  // date word, so they fall through to the tests below.
  if (ldm_datevar(word, now, stored, packrun, casrun, out)) return true;
  if (!std::strcmp(word, "pname")) return copyout(out, packrun.name), true;
  if (!std::strcmp(word, "cname")) return copyout(out, casrun.name), true;
  if (filevar(word, out)) return true;
  if (!std::strcmp(word, "ename")) return copyout(out, e.name), true;
  if (!std::strcmp(word, "ecomment")) return copyout(out, e.comment), true;
  if (!std::strcmp(word, "vuxversion")) return copyout(out, utl_versiontext("%s", 0)), true;
  if (!std::strcmp(word, "vuxbuild"))
    return std::snprintf(out, LDM_TEXTLEN + 1, "%d", utl_versionnumber(0)), true;
  if (!std::strcmp(word, "pagespec")) return copyout(out, e.pagespec), true;
  return false;
}

void upper(char *s) {
  // The cast to unsigned char is required: toupper and tolower are undefined for negative values,
  // which characters above 127 can have where char is signed.
  for (; *s; s++) *s = static_cast<char>(std::toupper(static_cast<unsigned char>(*s)));
}
void lower(char *s) {
  for (; *s; s++) *s = static_cast<char>(std::tolower(static_cast<unsigned char>(*s)));
}

}  // namespace

// Tries the bare word with the current time, then a prefix: "sdatede" is the stored date,
// "pdatede" that of p, "cdatede" that of c. Returns 1 when out was written, else 0.
int ldm_datevar(const char *word, const LdmRunDate &now, const LdmRunDate &stored,
                const LdmRunDate &p, const LdmRunDate &c, char *out) {
  if (datevar(word, now, out)) return 1;
  const char first = word[0];
  if ((first == 's' || first == 'p' || first == 'c') && word[1]) {
    const LdmRunDate &d = first == 's' ? stored : first == 'p' ? p : c;
    if (datevar(word + 1, d, out)) return 1;
  }
  return 0;
}

// Replaces a whole text that is a variable, not one embedded in other text. Returns 0 and leaves
// out unwritten when the text is no variable or has no value.
int ldm_textvar(const char *text, int ruleobj, char *out) {
  if (!std::strncmp(text, "$plt", 4) || !std::strncmp(text, "$Plt", 4)) {
    char val[LDM_TEXTLEN + 1];
    if (!pltvar(text + 4, val)) return 0;
    // "$Plt" differs from "$plt" in giving the value in upper case; the keyword after it is the
    // same.
    if (text[1] == 'P') upper(val);
    copyout(out, val);
    return 1;
  }
  if (!std::strncmp(text, "$?s:", 4)) {
    char pred[LDM_NAMELEN + 1];
    utl_copyname(pred, text + 4);
    lower(pred);
    // A value at the object itself goes before the one of the plan. A negative ruleobj skips the
    // first lookup.
    const char *v = ruleobj >= 0 ? ldm_rulestr(LDM_ROBJ_ITEM, ruleobj, pred) : nullptr;
    if (!v) v = ldm_rulestr(LDM_ROBJ_PLAN, 0, pred);
    if (!v) return 0;
    copyout(out, v);
    return 1;
  }
  return 0;
}

// ---- Text dispatch ----------------------------------------------------------------------------

namespace {

// The attribute shown by a text bound to an attribute name (t: the text, ref: its name entry).
// Case: 'U', 'l' or 0. Null when none is found.
const char *boundattr(const char *t, int ref, char casep) {
  const LdmScanWalk *w = ldm_scanwalk();
  int head = -1;
  if (w->pin)
    head = w->pin->attrs;
  else if (w->netpart >= 0 && w->netpart < ldm_net.nparts)
    head = ldm_net.parts[w->netpart].attrs;
  else
    return nullptr;
  // With a case prefix the real name starts at the second '$': "$U$val" looks for "$val".
  const char *plainname = casep ? t + 2 : nullptr;
  const int v = ldm_elem.variant;
  std::string vname = v > 0 ? ldm_variantname(casep ? t + 2 : t, v) : "";
  const char *kept = nullptr;
  for (int i = head, guard = 0; i >= 0 && guard < (1 << 24); guard++) {
    const LdmEntry *e = ldm_entry(i);
    if (!e || e->TYP != LDM_ITEM_ATTRVAL) break;
    if (e->data) {
      const char *name = attrname(e);
      if (v > 0 && vname == name) return static_cast<const char *>(e->data);
      if (!kept && (e->REF == ref || (plainname && std::strcmp(name, plainname) == 0)))
        kept = static_cast<const char *>(e->data);
    }
    i = e->NXT;
  }
  return kept;
}

bool isnametext(const char *t) {
  return !std::strcmp(t, "$") || !std::strcmp(t, "@") || !std::strcmp(t, "$@") ||
         !std::strcmp(t, "@@");
}

// The placement a text is drawn with: position, angle, size and mirror in macro coordinates.
struct TextPlace {
  double x, y, angle, size;
  int mirror;
};

// Step 1 of the dispatch, the source: the shown text (before case conversion and variables),
// its case prefix ('U', 'l' or 0) and whether it is a name or attribute text.
const char *textsource(const LdmText *t, const LdmEntry *te, const LdmScanFrame *f, char *casep,
                       bool *named) {
  *casep = 0;
  *named = false;
  if (f && isnametext(t->STR)) {
    *named = true;
    // "$@" and "@@" ask for the name of the enclosing frame, "$" and "@" for that of the current
    // one. Without such a frame or name the text is shown as it stands.
    const bool outer = t->STR[1] == '@';
    const LdmScanFrame *src = outer ? (ldm_scandepth() > 1 ? ldm_scanouter() : nullptr) : f;
    if (!src || !src->name) return t->STR;
    *casep = 'U';
    return src->name;
  }
  if (!te || te->REF < 0) return t->STR;
  *named = true;
  if ((t->STR[1] == 'U' || t->STR[1] == 'l') && t->STR[2] == '$') *casep = t->STR[1];
  const char *a = boundattr(t->STR, te->REF, *casep);
  return a ? a : t->STR;
}

// Step 2, a moved position: a name or attribute text in text mode 1 inside a placement takes the
// first moved text record of the frame with mode 1 or 2, its layer and its string (mode 2 also
// sets the moved text position), else the first record of mode 0.
void movedplace(const LdmText *t, const LdmScanFrame *f, TextPlace *p) {
  const LdmRefText *zero = nullptr, *hit = nullptr;
  for (int i = f->firsttext, guard = 0; i >= 0 && guard < (1 << 24); guard++) {
    const LdmEntry *e = ldm_entry(i);
    if (!e || e->TYP != LDM_ITEM_REFTEXT) break;
    const LdmRefText *rt = static_cast<const LdmRefText *>(e->data);
    if (rt && rt->MODE == 0 && !zero) zero = rt;
    if (rt && (rt->MODE == 1 || rt->MODE == 2) && rt->LAYER == t->LAYER &&
        std::strcmp(rt->STR, t->STR) == 0) {
      hit = rt;
      break;
    }
    i = e->NXT;
  }
  if (hit && hit->MODE == 2) {
    // Records where the text would have stood without the move. ldm_scantext clears this again
    // after the callback.
    double px, py;
    ldm_scanplanpt(t->X, t->Y, &px, &py);
    ldm_scansettextpos(1, px, py);
  }
  if (!hit) hit = zero;
  // The record is in the same macro coordinates as the text, so the caller still transforms it.
  // With no matching record the place stays as it was.
  if (hit) *p = {hit->X, hit->Y, hit->ANGLE, hit->SIZE, hit->MIRROR};
}

// Step 6: the anchor moved along the text direction for the alignment flags of mode.
void align(int mode, double len, double size, int mirror, double angle, double *x, double *y) {
  const double as = std::fabs(size);
  double along = 0, up = 0;
  if (mode & 0x200) along = len * as * 32;
  if (mode & 0x800) along = len * as * 64;
  if (mode & 0x400) up = mirror ? -48 * as : 48 * as;
  if (along == 0 && up == 0) return;
  double c, s;
  switch (geo_angclass(angle)) {
    case 0: c = 1, s = 0; break;
    case 1: c = 0, s = 1; break;
    case 2: c = -1, s = 0; break;
    case 3: c = 0, s = -1; break;
    default: c = std::cos(angle), s = std::sin(angle);
  }
  *x += -along * c + up * s;
  *y += -along * s - up * c;
}

}  // namespace

// Resolves one text and passes it to fn with its final string and plan placement. Texts on an
// unwanted layer or rejected by the variant test are skipped with 0; a nonzero result of fn
// becomes -1.
int ldm_scantext(int index, LdmText *t, LdmScanTextFn fn) {
  LdmScanWalk *w = ldm_scanwalk();
  const int layer = ldm_scanitemlayer(t->LAYER);
  if (w->layerfn && w->layerfn(layer) == 0) return 0;
  if (ldm_elem.cls == 100 && layer >= LDM_LAYER_DOC && !ldm_scanvarok(t->VAR, layer, index))
    return 0;
  const LdmScanFrame *f = ldm_scaninner();
  char casep;
  bool named;
  const char *shown = textsource(t, ldm_entry(index), f, &casep, &named);
  TextPlace p = {t->X, t->Y, t->ANGLE, t->SIZE, t->MIRROR};
  const int tmode = t->MODE & 0xf;
  if (named && tmode == 1 && f && f->firsttext >= 0) movedplace(t, f, &p);
  // The plan placement.
  const int mirror = ((f && tmode != 2) ? f->mirror : 0) ^ (p.mirror ? 1 : 0);
  double angle = mirror ? -p.angle : p.angle;
  double px, py;
  ldm_scanplanpt(p.x, p.y, &px, &py);
  if (f && tmode != 2) angle += f->angle;
  // The shown text with its case and, in a layout, its variables.
  char out[LDM_TEXTLEN + 1];
  // Works on a copy, since shown may point to a stored name or attribute that the case conversion
  // must not change.
  copyout(out, shown);
  if (casep == 'U') upper(out);
  if (casep == 'l') lower(out);
  if (ldm_elem.cls == 100 && out[0] == '$') {
    char val[LDM_TEXTLEN + 1];
    if (ldm_textvar(out, w->node ? w->node->RULEOBJID : -1, val)) copyout(out, val);
  }
  // Has to follow the replacement of variables, because the alignment depends on the length of the
  // text really shown.
  align(t->MODE, static_cast<double>(std::strlen(out)), p.size, mirror, angle, &px, &py);
  int r = fn(t, px, py, angle, mirror, layer, p.size, out, ldm_scanmarker());
  // Cleared after fn, which may still need the position, so that it does not carry over to the
  // next text.
  ldm_scansettextpos(0, 0, 0);
  return r ? -1 : 0;
}
