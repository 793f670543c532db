// Counted characters of a text and its strokes with the loaded vector font.
#include <cmath>

#include "geo_point.h"
#include "ldm_text.h"
#include "sed_text.h"

namespace {

// Glyph units of the vectoriser and the boxes.
constexpr int kCell = 32;       // cell width
// The vectoriser draws bars and frame tops from this height; mirrored and turned texts are shifted
// by it too, so all of these must use the same value.
constexpr int kTop = 47;        // cell height of glyphs and bars
constexpr int kSmallFrame = 6;  // frame margins
constexpr int kLargeFrame = 12;

bool nonblank(char c) { return c != 0 && c != ' '; }

// The position after a leading "?" that a non-blank follows, else 0.
int questionskip(const char *t) { return t[0] == '?' && nonblank(t[1]) ? 1 : 0; }

// Where a text's characters start for counting.
int countstart(const char *t) {
  // "?/AB" starts at 2 and "/AB" at 1, while "?/ A" starts at 1 because the blank makes the "/" an
  // ordinary character.
  int i = questionskip(t);
  if (i) return t[1] == '/' && nonblank(t[2]) ? 2 : 1;
  return t[0] == '/' && t[1] != ' ' ? 1 : 0;
}

// The escape at t: 1 "\/", 2 "\(", 3 "\)" after an open "\(", 0 none.
int escape(const char *t, bool open) {
  if (t[0] != '\\') return 0;
  if (t[1] == '/') return 1;
  if (t[1] == '(') return 2;
  if (t[1] == ')' && open) return 3;
  return 0;
}

// Glyph units to internal units: start point, quarter turns exact or a direction.
struct Pen {
  // g is internal units per glyph unit. x and y are the start point, which sed_vectext moves for
  // mirrored and turned texts before the first stroke.
  double x, y, g, c, s;
  int q;  // 0..3, -1 another angle (c, s the direction)
  SedStrokeFn stroke;
  void at(double gx, double gy, double *px, double *py) const {
    double ox, oy;
    geo_turnpoint(gx * g, gy * g, 0, q, s, c, &ox, &oy);
    *px = x + ox, *py = y + oy;
  }
  int line(double gx1, double gy1, double gx2, double gy2) const {
    double x1, y1, x2, y2;
    at(gx1, gy1, &x1, &y1);
    at(gx2, gy2, &x2, &y2);
    return stroke(x1, y1, x2, y2) != 0 ? -1 : 0;
  }
};

int glyphline(void *ctx, double x1, double y1, double x2, double y2) {
  return static_cast<const Pen *>(ctx)->line(x1, y1, x2, y2);
}

int frame(const Pen &p, int margin, int n, int skip) {
  // The last column of a cell is 31, hence the -1: three characters with margin 6 give x from -6
  // to 101 and y from -6 to 53.
  const double x0 = -margin, y0 = -margin, x1 = kCell * n - 1 + margin, y1 = kTop + margin;
  const double e[4][4] = {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
  for (int i = 0; i < 4; i++)
    if (i != skip && p.line(e[i][0], e[i][1], e[i][2], e[i][3]) != 0) return -1;
  return 0;
}

}  // namespace

int sed_textlen(const char *text) {
  int n = 0;
  bool open = false;
  for (const char *t = text + countstart(text); *t; t++) {
    int e = escape(t, open);
    if (e) {
      // A "\/" inside an open "\(" leaves it open. "A\(BC\)D" counts 4, but a "\)" without an open
      // "\(" counts as two ordinary characters.
      open = e == 2 || (open && e != 3);
      t++;
      continue;
    }
    n++;
  }
  return n;
}

int sed_vectext(double x, double y, double angle, int mirror, double size, int mode,
                const char *text, SedStrokeFn stroke) {
  const int n = sed_textlen(text);
  int i = questionskip(text);
  const bool overline = text[i] == '/' && text[i + 1];
  if (overline) i++;
  Pen p{x, y, 2 * std::fabs(size), std::cos(angle), std::sin(angle), geo_angclass(angle), stroke};
  const double g = p.g;
  // cos and sin of a quarter turn are not exactly 0 or 1 in floating point; exact values keep the
  // shifts below on the axes.
  if (p.q >= 0) p.c = p.q == 0 ? 1 : p.q == 2 ? -1 : 0, p.s = p.q == 1 ? 1 : p.q == 3 ? -1 : 0;
  // Must come before the turn below, which may reverse c and s: the shift goes across the original
  // direction.
  if (mirror) p.x += kTop * g * p.s, p.y -= kTop * g * p.c;
  const bool turned = p.q == 2 || p.q == 3 || (p.q < 0 && p.c < 0);
  if (turned) {
    // The start moves to the opposite corner and the direction is reversed, so the text covers the
    // same area but reads upright. At a half turn with size 1 and three characters, x drops by 190
    // and y by 94.
    const double d = (kCell * n - 1) * g;
    if (p.q == 2) {
      p.q = 0, p.x -= d, p.y -= kTop * g;
    } else if (p.q == 3) {
      p.q = 1, p.x += kTop * g, p.y -= d;
    } else {
      p.x += d * p.c - kTop * g * p.s, p.y += kTop * g * p.c + d * p.s;
      p.c = -p.c, p.s = -p.s;
    }
  }
  int cell = 0, barstart = 0;
  bool open = false, barnext = false;
  for (const char *t = text + i; *t; t++) {
    int e = escape(t, open);
    if (e) {
      t++;
      if (e == 1) barnext = true;
      if (e == 2) open = true, barstart = kCell * cell;
      if (e == 3) {
        open = false;
        // In "A\(BC\)D" the bar runs from 32 to 96. A "\(" that is never closed draws none.
        if (p.line(barstart, kTop, kCell * cell, kTop) != 0) return -1;
      }
      continue;
    }
    const unsigned char *glyph = ldm_fontglyph(static_cast<unsigned char>(*t));
    if (glyph && ldm_glyphcell(glyph, kCell * cell, glyphline, &p) != 0) return -1;
    if (barnext && p.line(kCell * cell, kTop, kCell * cell + kCell - 1, kTop) != 0) return -1;
    barnext = false;
    // Advances for a missing glyph too, which keeps later characters in step with the count n.
    cell++;
  }
  if (overline && p.line(0, kTop, kCell * n - 1, kTop) != 0) return -1;
  // Edge 1 is the right one, 3 the left. After a turn the reference point lies at the right end,
  // so the open side changes with it.
  const int skip = (mode & 0x08) ? (turned ? 1 : 3) : -1;
  if ((mode & 0x02) && frame(p, kSmallFrame, n, skip) != 0) return -1;
  if ((mode & 0x04) && frame(p, kLargeFrame, n, skip) != 0) return -1;
  return 0;
}
