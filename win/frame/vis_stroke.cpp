// Round-pen strokes drawn as one batch (vis_stroke.h): a coverage bit per pixel of the work
// area, filled stroke by stroke row by row, then drawn as runs of the area fill.
#include "vis_stroke.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "vis_display.h"
#include "vis_int.h"
#include "vis_popup.h"
#include "vis_record.h"
#include "vis_view.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kChordError = 0.25;  // pixels between an arc and its chords

struct Batch {
  bool open = false;
  bool full = false;  // every pixel is covered
  double he = 0.5;    // half the pen width in pixels
  int color = 0, rop = 0;
  int w = 0, h = 0, words = 0;
  int rmin = 0, rmax = -1;  // rows touched
  double sx = 0, sy = 0, ox = 0, oy = 0;
  int mirror = 0;
  std::vector<uint64_t> mask;
};
Batch g;

struct P {
  double x, y;
};

bool isfin(double v) { return std::isfinite(v); }

// World to pixel (column, row from the bottom; pixel c covers c - 0.5 .. c + 0.5), mirrored as
// the world drawing mirrors.
P topix(double x, double y) {
  P p{(x - g.ox) * g.sx, (y - g.oy) * g.sy};
  if (g.mirror == 1) p.y = g.h - 1 - p.y;
  if (g.mirror == 2) p.x = g.w - 1 - p.x;
  return p;
}

// Covers the pixels of row r whose centres lie in [xl, xr].
void span(int r, double xl, double xr) {
  if (!(xl <= xr) || xr < 0 || xl > g.w - 1) return;
  const int a = xl <= 0 ? 0 : int(std::ceil(xl));
  const int b = xr >= g.w - 1 ? g.w - 1 : int(std::floor(xr));
  if (a > b) return;
  uint64_t *row = g.mask.data() + size_t(r) * size_t(g.words);
  const int wa = a >> 6, wb = b >> 6;
  const uint64_t first = ~uint64_t(0) << (a & 63), last = ~uint64_t(0) >> (63 - (b & 63));
  if (wa == wb) {
    row[wa] |= first & last;
  } else {
    row[wa] |= first;
    for (int k = wa + 1; k < wb; ++k) row[k] = ~uint64_t(0);
    row[wb] |= last;
  }
  g.rmin = std::min(g.rmin, r);
  g.rmax = std::max(g.rmax, r);
}

// The rows r0..r1 of the work area met by [lo, hi] (false when none).
bool rows(double lo, double hi, int *r0, int *r1) {
  if (!(lo <= hi) || hi < 0 || lo > g.h - 1) return false;
  *r0 = lo <= 0 ? 0 : int(std::ceil(lo));
  *r1 = hi >= g.h - 1 ? g.h - 1 : int(std::floor(hi));
  return *r0 <= *r1;
}

// Whether the box x0..x1, y0..y1 meets the work area.
bool boxmeets(double x0, double y0, double x1, double y1) {
  return x1 >= 0 && x0 <= g.w - 1 && y1 >= 0 && y0 <= g.h - 1;
}

// Whether every corner pixel of the work area lies nearer to c than r.
bool cornerswithin(P c, double r) {
  const double corner[4][2] = {{0, 0}, {g.w - 1.0, 0}, {0, g.h - 1.0}, {g.w - 1.0, g.h - 1.0}};
  for (const auto &k : corner)
    if (!(std::hypot(k[0] - c.x, k[1] - c.y) < r)) return false;
  return true;
}

// The half chord of the pen at row offset t (negative: the row misses it).
double halfchord(double t) {
  const double q = g.he * g.he - t * t;
  return q < 0 ? -1 : std::sqrt(q);
}

void disc(P c) {
  if (g.full || !isfin(c.x) || !isfin(c.y)) return;
  if (!boxmeets(c.x - g.he, c.y - g.he, c.x + g.he, c.y + g.he)) return;
  // A disc over the whole work area covers everything the batch could add.
  if (cornerswithin(c, g.he)) {
    g.full = true;
    return;
  }
  int r0, r1;
  if (!rows(c.y - g.he, c.y + g.he, &r0, &r1)) return;
  for (int r = r0; r <= r1; ++r) {
    const double s = halfchord(r - c.y);
    if (s >= 0) span(r, c.x - s, c.x + s);
  }
}

// The pen along the straight line p -> q: per row the interval of the two end discs and of the
// band between them (the covered set is convex, so one interval).
void segment(P p, P q) {
  if (g.full) return;
  if (!isfin(p.x) || !isfin(p.y) || !isfin(q.x) || !isfin(q.y)) return;
  const double he = g.he;
  if (!boxmeets(std::min(p.x, q.x) - he, std::min(p.y, q.y) - he, std::max(p.x, q.x) + he,
                std::max(p.y, q.y) + he))
    return;
  int r0, r1;
  if (!rows(std::min(p.y, q.y) - he, std::max(p.y, q.y) + he, &r0, &r1)) return;
  const double dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
  const double ux = len > 0 ? dx / len : 0, uy = len > 0 ? dy / len : 0;
  for (int r = r0; r <= r1; ++r) {
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (P e : {p, q}) {
      const double s = halfchord(r - e.y);
      if (s >= 0) lo = std::min(lo, e.x - s), hi = std::max(hi, e.x + s);
    }
    if (len > 0) {
      // x - p.x within the band |-uy (x - p.x) + ux t| <= he and 0 <= ux (x - p.x) + uy t <= len.
      const double t = r - p.y;
      double a0 = -HUGE_VAL, a1 = HUGE_VAL;
      bool in = true;
      if (uy != 0) {
        const double e0 = (ux * t - he) / uy, e1 = (ux * t + he) / uy;
        a0 = std::max(a0, std::min(e0, e1)), a1 = std::min(a1, std::max(e0, e1));
      } else {
        in = std::fabs(ux * t) <= he;
      }
      if (ux != 0) {
        const double f0 = -uy * t / ux, f1 = (len - uy * t) / ux;
        a0 = std::max(a0, std::min(f0, f1)), a1 = std::min(a1, std::max(f0, f1));
      } else {
        in = in && uy * t >= 0 && uy * t <= len;
      }
      if (in && a0 <= a1) lo = std::min(lo, p.x + a0), hi = std::max(hi, p.x + a1);
    }
    span(r, lo, hi);
  }
}

// The pen along the arc around c from radius rs at angle a0 through sweep (radians, positive
// counter-clockwise) to radius re: chords no farther than kChordError from the arc, formed only
// over the parts of the sweep that pass through the work area.
void arc(P c, double rs, double re, double a0, double sweep) {
  if (g.full) return;
  if (!isfin(c.x) || !isfin(c.y) || !isfin(rs) || !isfin(re) || !isfin(a0) || !isfin(sweep)) return;
  const double rmax = std::max(rs, re), rmin = std::min(rs, re), m = g.he + 1;
  if (!boxmeets(c.x - rmax - m, c.y - rmax - m, c.x + rmax + m, c.y + rmax + m)) return;
  // The work area wholly inside the inner edge of the stroke: nothing of it is covered.
  if (rmin > 0 && cornerswithin(c, rmin - m)) return;
  auto at = [&](double t) {
    const double a = a0 + sweep * t, r = rs + (re - rs) * t;
    return P{c.x + r * std::cos(a), c.y + r * std::sin(a)};
  };
  // Parameter ranges to draw: the whole sweep, or for an arc far larger than the work area the
  // pieces between its crossings with the widened work area's edges that lie inside it.
  std::vector<double> cuts{0, 1};
  if (rmax > 4.0 * (g.w + g.h)) {
    const double rr = (rs + re) / 2, mm = m + std::fabs(re - rs) / 2;
    const double lines[4] = {-mm, g.w - 1 + mm, -mm, g.h - 1 + mm};
    for (int k = 0; k < 4; ++k) {
      const double v = ((k < 2 ? lines[k] - c.x : lines[k] - c.y)) / rr;
      if (!(std::fabs(v) <= 1)) continue;
      const double base = k < 2 ? std::acos(v) : std::asin(v);
      const double angles[2] = {base, k < 2 ? -base : kPi - base};
      for (double ang : angles) {
        double d = std::remainder(ang - a0, 2 * kPi);  // -pi..pi
        if (sweep >= 0 && d < 0) d += 2 * kPi;
        if (sweep < 0 && d > 0) d -= 2 * kPi;
        const double t = sweep != 0 ? d / sweep : 0;
        if (t > 0 && t < 1) cuts.push_back(t);
      }
    }
    std::sort(cuts.begin(), cuts.end());
  }
  const double step = rmax <= kChordError ? 2 * kPi : 2 * std::acos(1 - kChordError / rmax);
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    const double t0 = cuts[i], t1 = cuts[i + 1];
    if (t1 <= t0) continue;
    if (cuts.size() > 2) {
      const P mid = at((t0 + t1) / 2);
      if (!boxmeets(mid.x - m, mid.y - m, mid.x + m, mid.y + m)) continue;
    }
    const double n = std::ceil(std::fabs(sweep) * (t1 - t0) / step);
    const long pieces = long(std::clamp(n, 1.0, 1e6));
    P prev = at(t0);
    for (long k = 1; k <= pieces && !g.full; ++k) {
      const P next = at(t0 + (t1 - t0) * double(k) / double(pieces));
      segment(prev, next);
      prev = next;
    }
  }
}

// The arc from s around c to e (ccw: counter-clockwise in pixel space).
void arcto(P s, P c, P e, bool ccw) {
  const double rs = std::hypot(s.x - c.x, s.y - c.y), re = std::hypot(e.x - c.x, e.y - c.y);
  if (!(rs > 1e-9) && !(re > 1e-9)) {
    disc(s);
    return;
  }
  const double a0 = std::atan2(s.y - c.y, s.x - c.x), a1 = std::atan2(e.y - c.y, e.x - c.x);
  double sweep = a1 - a0;
  if (ccw)
    while (sweep <= 0) sweep += 2 * kPi;
  else
    while (sweep >= 0) sweep -= 2 * kPi;
  arc(c, rs, re, a0, sweep);
}

}  // namespace

void vis_strokebegin(double width, int color, int rop) {
  VisRecScope rec_("strokebegin", {width, double(color), double(rop)});
  g.open = false;
  const VisView &v = vis_view;
  if (!isfin(v.ppux) || !isfin(v.ppuy) || !isfin(v.xmin) || !isfin(v.ymin) || v.vieww <= 0 ||
      v.viewh <= 0)
    return;
  g.sx = v.ppux, g.sy = v.ppuy, g.ox = v.xmin, g.oy = v.ymin, g.mirror = v.mirror;
  g.w = v.vieww, g.h = v.viewh, g.words = (g.w + 63) / 64;
  const double hw = width > 0 && isfin(width) ? width / 2 * std::max(v.ppux, v.ppuy) : 0;
  g.he = std::max(hw, 0.5);
  g.color = color, g.rop = rop;
  g.full = false;
  g.rmin = g.h, g.rmax = -1;
  try {
    g.mask.assign(size_t(g.words) * size_t(g.h), 0);
  } catch (const std::bad_alloc &) {
    return;  // screen output only: the next redraw shows it
  }
  g.open = true;
}

void vis_strokeline(const VisPoint *pts, int count) {
  VisRecScope rec_("strokeline", {}, pts, count);
  if (!g.open || !pts || count <= 0) return;
  if (count == 1) {
    disc(topix(pts[0].x, pts[0].y));
    return;
  }
  const bool flip = g.mirror != 0;
  for (int i = 0; i + 1 < count;) {
    const P s = topix(pts[i].x, pts[i].y);
    const int k = pts[i + 1].kind;
    if (k == 1 || k == 2) {
      if (i + 2 >= count) break;
      arcto(s, topix(pts[i + 1].x, pts[i + 1].y), topix(pts[i + 2].x, pts[i + 2].y),
            (k == 1) != flip);
      i += 2;
    } else {
      segment(s, topix(pts[i + 1].x, pts[i + 1].y));
      i += 1;
    }
  }
}

void vis_strokedisc(double x, double y) {
  VisRecScope rec_("strokedisc", {x, y});
  if (g.open) disc(topix(x, y));
}

void vis_strokecircle(double x, double y, double r) {
  VisRecScope rec_("strokecircle", {x, y, r});
  if (!g.open || !isfin(r)) return;
  const P c = topix(x, y);
  const double rp = std::fabs(r) * std::max(g.sx, g.sy);
  arc(c, rp, rp, 0, 2 * kPi);
}

void vis_strokesegment(double x1, double y1, double x2, double y2) {
  VisRecScope rec_("strokesegment", {x1, y1, x2, y2});
  if (g.open) segment(topix(x1, y1), topix(x2, y2));
}

void vis_strokeend() {
  VisRecScope rec_("strokeend", {});
  if (!g.open) return;
  g.open = false;
  if (vis_group.active && vis_groupcheck(VIS_FIG_AREA, g.color, g.rop)) return;
  vis_selworkarea();
  vis_setcolor(g.color, g.rop);
  vis_disp.patflag = 0;
  if (g.full) {
    for (int r = 0; r < g.h; ++r) vis_pixhspan(g.w, 0, r);
  } else {
    for (int r = g.rmin; r <= g.rmax; ++r) {
      const uint64_t *row = g.mask.data() + size_t(r) * size_t(g.words);
      int start = -1;
      for (int k = 0; k < g.words; ++k) {
        uint64_t bits = row[k];
        if (start < 0 && bits == 0) continue;
        if (start >= 0 && bits == ~uint64_t(0)) continue;
        for (int b = 0; b < 64; ++b) {
          const bool on = (bits >> b) & 1;
          const int x = k * 64 + b;
          if (on && start < 0) start = x;
          if (!on && start >= 0) {
            vis_pixhspan(x, start, r);
            start = -1;
          }
        }
      }
      if (start >= 0) vis_pixhspan(g.w, start, r);
    }
  }
  vis_pathflush();
}
