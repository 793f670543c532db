// HP-GL and PostScript writers and the hatching of areas for pen plotters.
#include "sed_plotwr.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <vector>

#include "geo_outline.h"
#include "sed_plotpath.h"
#include "utl_mem.h"
#include "vis_scan.h"

// Turns point lists into HP-GL or PostScript text. Both polygon writers start at the first corner
// and take their edges one by one from sed_edges; HP-GL breaks arcs into chords, while PostScript
// emits arc operators. Filled HP-GL areas are then handed to sed_hatch, which runs integer scan
// lines over the area and returns each span as a stroke through a callback. All output shares
// sed_plotwr for scale, rotation, and the last pen position and line width, so the header of a
// format has to come first: it clears what was remembered from an earlier plot.
SedPlotWrState sed_plotwr;

namespace {

constexpr double kHpgl = 1.063625;                // plotter units per internal unit
constexpr double kPs = 104.16666666666667;        // 1/100000 inch per internal unit
constexpr double kStepMax = 0.19634954084936207;  // pi / 16
// The pi / 16 cap governs up to twice this radius; beyond it a step covers a constant arc length
// of about 14.8 units, so large arcs get more chords.
constexpr double kStepRef = 37.795275590551185;   // 1 mm: pi / 8 per step at this radius

long scaled(double v, double k) {
  double s = std::floor(sed_plotwr.scale * v * k + 0.5);
  // NaN fails the comparison with itself and becomes 0, because converting it to long is
  // undefined.
  if (!(s == s)) return 0;
  return static_cast<long>(std::clamp(s, double(LONG_MIN / 2), double(LONG_MAX / 2)));
}

// Writes one line ending in CR LF; -1 on a write error.
int line(FILE *f, const char *format, ...) __attribute__((format(printf, 2, 3)));
int line(FILE *f, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  int r = std::vfprintf(f, format, ap);
  va_end(ap);
  if (r < 0 || std::fputs("\r\n", f) < 0) return -1;
  return 0;
}

void rotate(double *x, double *y) {
  if (!sed_plotwr.rotated) return;
  double t = *x;
  *x = -*y;
  *y = t;
}

int pencmd(FILE *f, const char *cmd, double x, double y) {
  rotate(&x, &y);
  SedPlotWrState &w = sed_plotwr;
  // The comparison uses rotated but unrounded coordinates, so two points that round to the same
  // plotter unit are still both written. The position is stored only after a successful write.
  if (w.lastvalid && std::fabs(x - w.lastx) <= 1e-20 && std::fabs(y - w.lasty) <= 1e-20) return 0;
  if (line(f, "%s%ld,%ld;", cmd, sed_hpglcoord(x), sed_hpglcoord(y)) != 0) return -1;
  w.lastx = x, w.lasty = y, w.lastvalid = 1;
  return 0;
}

// Chords of the arc e from its start (the pen is there) to its end.
int hpglarc(FILE *f, const SedEdge &e) {
  double ux = e.ax - e.cx, uy = e.ay - e.cy;
  double r = std::hypot(ux, uy);
  if (r <= 0.01) return 0;
  ux /= r, uy /= r;
  double step = std::min(M_PI / 8 * kStepRef / r, kStepMax);
  double vx = e.bx - e.cx, vy = e.by - e.cy;
  // The cross and dot products give the signed turn from start to end. A quarter turn clockwise
  // yields -pi/2: a CCW arc makes it 3 pi/2, a CW arc negates it to pi/2 and steps backwards. A
  // turn of almost nothing becomes a full circle.
  double sweep = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);  // signed, (-pi, pi]
  if (e.kind == GEO_PT_CCW) {
    if (sweep <= 0.01 / r) sweep += 2 * M_PI;
  } else {
    sweep = -sweep;
    if (sweep <= 0.01 / r) sweep += 2 * M_PI;
    step = -step;
  }
  double left = sweep, cs = std::cos(step), sn = std::sin(step);
  // Turns the unit vector by one fixed rotation per chord, which avoids a sine and cosine each
  // time. The last chord goes to the exact end point, so accumulated rounding never shifts the
  // next edge. At radius 50 a quarter circle takes 7 passes plus that final chord.
  while (left - std::fabs(step) > 0.01) {
    double t = ux * cs - uy * sn;
    uy = ux * sn + uy * cs;
    ux = t;
    left -= std::fabs(step);
    if (sed_hpgldraw(f, e.cx + r * ux, e.cy + r * uy) != 0) return -1;
  }
  return sed_hpgldraw(f, e.bx, e.by);
}

int hatchstroke(void *ctx, double x1, double y1, double x2, double y2) {
  FILE *f = static_cast<FILE *>(ctx);
  if (sed_hpglmove(f, x1, y1) != 0 || sed_hpgldraw(f, x2, y2) != 0) return -1;
  return 0;
}

// Hatching: the area in integer scan space (scan lines y = l), spans back in plan units.
struct HatchCtx {
  SedHatchFn fn;
  void *ctx;
  bool vertical;
  double k, ox, oy;  // plan = integer / k + origin
  double pos;        // the hatch line's plan coordinate
  // Keeps the first non-zero answer of fn; hatchspan returns no value, so this is how a failure
  // ends the hatching.
  int rc = 0;
};

void hatchspan(int from, int to, int, void *c) {
  auto *h = static_cast<HatchCtx *>(c);
  if (h->rc) return;
  double a = from / h->k, b = to / h->k;
  if (h->vertical)
    h->rc = h->fn(h->ctx, h->pos, a + h->oy, h->pos, b + h->oy);
  else
    h->rc = h->fn(h->ctx, a + h->ox, h->pos, b + h->ox, h->pos);
}

}  // namespace

long sed_hpglcoord(double v) { return scaled(v, kHpgl); }
long sed_pscoord(double v) { return scaled(v, kPs); }

int sed_hpglheader(FILE *f) {
  sed_plotwr.lastvalid = 0;
  return line(f, "IN;SC;PA;");
}

int sed_hpglpen(FILE *f, int pen) {
  sed_plotwr.lastvalid = 0;
  return line(f, "SP%d;", pen);
}

int sed_hpglspeed(FILE *f, double v) {
  if (v < -1e-20) return line(f, "VS;");
  // The lower bound also catches tiny negatives that pass the test above, whose floor is -1. 12.7
  // gives VS12, 150 gives VS99.
  return line(f, "VS%d;", static_cast<int>(std::clamp(std::floor(v), 0.0, 99.0)));
}

int sed_hpglmove(FILE *f, double x, double y) { return pencmd(f, "PU", x, y); }
int sed_hpgldraw(FILE *f, double x, double y) { return pencmd(f, "PD", x, y); }
int sed_hpgltrailer(FILE *f) { return line(f, "PU0,0;SP0;PG;"); }

int sed_hpglpoly(FILE *f, const GeoPoint *pts, int n, int mode) {
  int s = sed_firstcorner(pts, n);
  if (s >= n) return 0;
  if (sed_hpglmove(f, pts[s].x, pts[s].y) != 0) return -1;
  int r = sed_edges(pts, n, mode != 2, [&](const SedEdge &e) {
    return e.kind ? hpglarc(f, e) : sed_hpgldraw(f, e.bx, e.by);
  });
  if (r != 0) return r;
  // Fill modes 1 and 2 hatch alike here. A standard width of 10 gives a step of 7, so strokes of
  // that width overlap.
  if (mode == 1 && sed_plotwr.fill != 0 && sed_plotwr.stdwidth > 0)
    return sed_hatch(pts, n, 0.7 * sed_plotwr.stdwidth, hatchstroke, f);
  return 0;
}

int sed_hatch(const GeoPoint *pts, int n, double step, SedHatchFn fn, void *ctx) {
  if (n < 3 || !(step > 0.01)) return 0;
  // The list is brought to one orientation first, because the sign of the offset below means
  // inwards only for a known direction.
  std::vector<GeoPoint> ccw =
      sed_ccwlist(pts, n) ? std::vector<GeoPoint>(pts, pts + n) : sed_reversed(pts, n);
  GeoWork work;
  GeoPoint *shrunk = nullptr;
  int ns = 0;
  int g = geo_offsetpoly(&work, &shrunk, &ns, ccw.data(), n, -step, 1, 0);
  geo_clearpoly(&work.list);
  if (g == -2) return -2;
  std::vector<GeoPoint> area = g == 0 && ns >= 3 ? std::vector<GeoPoint>(shrunk, shrunk + ns) : ccw;
  utl_free(shrunk);
  // Box: corners, and the whole circle of every arc.
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL, rmax = 0;
  int m = int(area.size());
  for (int i = 0; i < m; ++i) {
    double r = 0;
    if (area[i].type != GEO_PT_CORNER) {
      const GeoPoint &prev = area[(i + m - 1) % m];
      // The point before an arc centre is the arc's start, so their distance is the radius; the
      // index wraps for a centre at position 0.
      r = std::hypot(prev.x - area[i].x, prev.y - area[i].y);
      rmax = std::max(rmax, r);
    }
    x0 = std::min(x0, area[i].x - r), x1 = std::max(x1, area[i].x + r);
    y0 = std::min(y0, area[i].y - r), y1 = std::max(y1, area[i].y + r);
  }
  if (!(x1 >= x0 && y1 >= y0)) return 0;
  // A box 100 wide and 60 high gets horizontal lines; a square gets vertical ones.
  HatchCtx h{fn, ctx, !(y1 - y0 + 0.01 < x1 - x0), 0, x0, y0, 0};
  double ext = std::max(x1 - x0, y1 - y0);
  // Limits scaled radii to 40000 and coordinates to about 1e9, which fits an int. A largest radius
  // of 1000 lowers the factor from 64 to 40.
  h.k = std::min({64.0, rmax > 0 ? 40000 / rmax : 64.0, ext > 0 ? 1e9 / ext : 64.0});
  double lo = (h.vertical ? x0 : y0) + 0.01, hi = (h.vertical ? x1 : y1) - 0.01;
  double len = hi - lo;
  if (len < 0) return 0;
  // Rounding up keeps the spacing at or below step: a length of 10 with step 3 gives 4 intervals
  // of 2.5, hence 5 lines. The cap keeps the conversion to int in range.
  int steps = static_cast<int>(std::min(std::ceil(len / step), 1e7));
  std::vector<VisPixPoint> fig(static_cast<size_t>(m));
  for (int i = 0; i < m; ++i) {
    double a = (area[i].x - x0) * h.k, b = (area[i].y - y0) * h.k;
    unsigned char kind = static_cast<unsigned char>(area[i].type);
    // Exchanging the axes lets the same horizontal scan produce vertical lines. It also mirrors
    // the figure, so arc kinds 1 and 2 must trade places.
    if (h.vertical) std::swap(a, b), kind = kind == 0 ? 0 : kind == 1 ? 2 : 1;
    fig[static_cast<size_t>(i)] = VisPixPoint{int(std::lround(a)), int(std::lround(b)), kind};
  }
  for (int i = 0; i <= steps && h.rc == 0; ++i) {
    // Computed from i instead of summed up, so no error builds up; a zero length gives a single
    // line without dividing by zero.
    h.pos = steps ? lo + len * i / steps : lo;
    double base = h.vertical ? x0 : y0;
    int l = int(std::lround((h.pos - base) * h.k));
    vis_scanline(fig.data(), m, 1, 1, l, hatchspan, &h);
  }
  return h.rc;
}

// ---- PostScript --------------------------------------------------------------------------------

int sed_psheader(FILE *f) {
  // No real width scales to -1, so the first stroked path writes its width.
  sed_plotwr.lastwidth = -1;
  const char *lines[] = {
      "%!PS",   "% Postscript Output",    "",
      " gsave", " 0.00072 0.00072 scale", " 1 setlinecap 1 setlinejoin [] 0 setdash"};
  for (const char *l : lines)
    if (line(f, "%s", l) != 0) return -1;
  return 0;
}

int sed_pstrailer(FILE *f) {
  const char *lines[] = {" showpage", " grestore", "", "% Postscript end"};
  for (const char *l : lines)
    if (line(f, "%s", l) != 0) return -1;
  return 0;
}

namespace {

void psxy(double x, double y, long *px, long *py) {
  if (sed_plotwr.rotated) {
    // The shift is in plan units and is added before scaling: y = 10 with a shift of 60 lands at x
    // = 50.
    rotate(&x, &y);
    x += sed_plotwr.rotshift;
  }
  *px = sed_pscoord(x), *py = sed_pscoord(y);
}

// Takes a direction, not a point, so it is rotated but never shifted. With rotation on, (1, 0)
// gives 90 degrees.
double psangle(double dx, double dy) {
  rotate(&dx, &dy);
  return std::atan2(dy, dx) * 180 / M_PI;
}

}  // namespace

int sed_pspoly(FILE *f, const GeoPoint *pts, int n, int mode, double width) {
  int s = sed_firstcorner(pts, n);
  if (s >= n) return 0;
  if (mode != 1) {
    long w = sed_pscoord(width);
    // Compares scaled widths, so widths that round to the same number are written once. A fill
    // does not use the line width and leaves it alone.
    if (w != sed_plotwr.lastwidth) {
      if (line(f, " %ld setlinewidth", w) != 0) return -1;
      sed_plotwr.lastwidth = w;
    }
  }
  long x, y;
  psxy(pts[s].x, pts[s].y, &x, &y);
  if (line(f, " newpath") != 0 || line(f, "  %ld %ld moveto", x, y) != 0) return -1;
  int r = sed_edges(pts, n, mode != 2, [&](const SedEdge &e) {
    double rad = std::hypot(e.ax - e.cx, e.ay - e.cy);
    // A vanishing radius becomes a straight line, which keeps the path connected to the next edge.
    if (!e.kind || rad <= 0.01) {
      long bx, by;
      psxy(e.bx, e.by, &bx, &by);
      return line(f, "  %ld %ld lineto", bx, by);
    }
    long cx, cy;
    psxy(e.cx, e.cy, &cx, &cy);
    double a0 = psangle(e.ax - e.cx, e.ay - e.cy), a1 = psangle(e.bx - e.cx, e.by - e.cy);
    // The plot rotation is a pure quarter turn, so the radius needs scaling only and the arc
    // direction stays as it is.
    return line(f, "  %ld %ld %ld %6.2f %6.2f %s", cx, cy, sed_pscoord(rad), a0, a1,
                e.kind == GEO_PT_CCW ? "arc" : "arcn");
  });
  if (r != 0) return -1;
  if (mode != 2 && line(f, "  closepath") != 0) return -1;
  return line(f, mode == 1 ? " fill" : " stroke");
}
