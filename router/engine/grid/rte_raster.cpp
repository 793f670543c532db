// Router engine: design data into the matrix: polygons (areas, the outline) and off-grid
// segments (capsules, arcs) rasterised with a write kind.
//
// Membership, with d the signed distance of a cell's point to the polygon (negative inside):
//   areas (every kind but the outline): d < T, T = max(half pitch, cell / 2 + 0.01);
//   the outline: -d < E (outside, or inside nearer than the edge distance E).
// Polygons are filled coarse to fine: blocks of 20, then 5 cells are decided whole from the
// distance at their centre and their half diagonal; single cells reuse the last exact distance
// with the Manhattan bound (the distance changes by at most the path between two points).
#include <algorithm>
#include <cmath>

#include "geo_edge.h"
#include "geo_outline.h"
#include "geo_point.h"
#include "rte_grid_int.h"
#include "rte_int.h"

double rte_areathreshold() { return std::fmax(rte_en.halfpitch, rte_en.cell / 2.0 + 0.01); }

double rte_edgedist() { return rte_par.dist[0] * rte_en.ratio; }

namespace {

bool freecode(int c) { return c < 0x40 || c >= 0xC0; }

// The global-area grid: bit 1 on the cell, bit 0 on it and its eight neighbours.
void globalcell(int x, int y) {
  const RteMatrix &m = rte_en.m;
  if (!m.glarea) return;
  m.glarea[x][y] |= 2;
  for (int i = std::max(0, x - 1); i <= std::min(m.W - 1, x + 1); ++i)
    for (int j = std::max(0, y - 1); j <= std::min(m.H - 1, y + 1); ++j) m.glarea[i][j] |= 1;
}

void writecell(int type, int x, int y, int l, int value) {
  const RteMatrix &m = rte_en.m;
  int c = rte_cell(m, l, x, y);
  switch (type) {
    case RTE_W_KEEPOUT:
      if (c < RTE_COPPER || c > 0xBF) rte_cellwrite(x, y, l, RTE_BLOCKED);
      return;
    case RTE_W_COPPER: rte_cellwrite(x, y, l, RTE_COPPER + (value & 0x3F)); return;
    case RTE_W_OUTLINE: rte_cellwrite(x, y, l, RTE_OUTSIDE); return;
    case RTE_W_OFFGRID:
      if (c == RTE_OFFGRID)
        rte_cellwrite(x, y, l, RTE_SHARED);
      else if (!(c >= RTE_FOOT && c <= RTE_SHARED) && !(c >= RTE_COPPER && c <= 0xBF))
        rte_cellwrite(x, y, l, RTE_OFFGRID);
      return;
    case RTE_W_COLLECT:
      if (freecode(c) || (c >= RTE_APPROACH && c < RTE_OFFGRID)) rte_tileadd(x, y, l);
      return;
    case RTE_W_BITAREA:
      if (m.bitarea[l]) m.bitarea[l][x][y] |= (uint8_t)value;
      return;
    default:  // rule areas
      if (m.netbits[l]) m.netbits[l][x][y] |= (uint8_t)value;
      return;
  }
}

bool knowntype(int type) {
  return (type >= RTE_W_KEEPOUT && type <= RTE_W_OUTLINE) ||
         (type >= RTE_W_OFFGRID && type <= RTE_W_BITAREA) || type >= RTE_W_RULE;
}

}  // namespace

void rte_fillcells(int type, int l1, int l2, int x, int y, int value) {
  if (!knowntype(type)) rte_fatal(1013, x, y, l1, 1);
  if (type == RTE_W_GLOBAL) {
    globalcell(x, y);
    return;
  }
  for (int l = l1; l <= l2; ++l) writecell(type, x, y, l, value);
}

void rte_fillbox(int type, int x1, int x2, int y1, int y2, int l1, int l2, int value) {
  if (!knowntype(type)) rte_fatal(1124, x1, y1, l1, 1);
  if (type == RTE_W_COPPER || type == RTE_W_OUTLINE) {
    int code = type == RTE_W_COPPER ? RTE_COPPER + (value & 0x3F) : RTE_OUTSIDE;
    rte_boxwrite(x1, y1, x2, y2, l1, l2, code);
    return;
  }
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y) rte_fillcells(type, l1, l2, x, y, value);
}

namespace {

// One polygon fill: the write, the thresholds and the prepared polygon in the engine's work.
struct Fill {
  int type, value, l1, l2;
  double T, E;
  double g;  // cell size

  double dist(double x, double y) const {
    ++rte_en.distevals;
    return geo_pointpolydist(&rte_if.work, x, y);
  }
  // 1 covered, 0 not, -1 undecided for points within q of a point at distance d.
  int decide(double d, double q) const {
    if (type != RTE_W_OUTLINE) return d - q >= T ? 0 : -d - q > 0 ? 1 : -1;
    return -d - q >= E ? 0 : d - q > 0 ? 1 : -1;
  }
  bool covered(double d) const { return type != RTE_W_OUTLINE ? d < T : -d < E; }

  void cells(int x0, int x1, int y0, int y1) const {
    bool have = false;
    double f = 0;
    int cx = 0, cy = 0;
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) {
        int r = have ? decide(f, g * ((x - cx) + std::abs(y - cy))) : -1;
        if (r < 0) {
          f = dist(x * g, y * g);
          cx = x, cy = y, have = true;
          r = covered(f);
        }
        if (r) rte_fillcells(type, l1, l2, x, y, value);
      }
  }

  void box(int x0, int x1, int y0, int y1, int depth) const {
    int h = depth == 0 ? 20 : depth == 1 ? 5 : 1;
    if (h < 2) {
      cells(x0, x1, y0, y1);
      return;
    }
    for (int x = x0; x <= x1; x += h)
      for (int y = y0; y <= y1; y += h) {
        int xe = x + h - 1, ye = y + h - 1;
        if (xe > x1 || ye > y1) {
          box(x, std::min(xe, x1), y, std::min(ye, y1), depth + 1);
          continue;
        }
        double r = (h - 1) * g / 2, q = r * 1.414213562373095;
        int d = decide(dist(x * g + r, y * g + r), q);
        if (d == 1)
          rte_fillbox(type, x, xe, y, ye, l1, l2, value);
        else if (d < 0)
          box(x, xe, y, ye, depth + 1);
      }
  }
};

// The cell range [floor(lo / g), ceil(hi / g)] clamped to 0..n - 1; false when empty.
bool cellrange(double lo, double hi, double g, int n, int *a, int *b) {
  double x0 = std::fmax(0, std::floor(lo / g)), x1 = std::fmin(n - 1, std::ceil(hi / g));
  if (!(x0 <= x1)) return false;
  *a = (int)x0;
  *b = (int)x1;
  return true;
}

// Releases the prepared edges of the work at the end of a fill, also when it unwinds.
struct EdgeRelease {
  ~EdgeRelease() { geo_freeedges(&rte_if.work); }
};

}  // namespace

int rte_rasterpoly(const GeoPoint *pts, int n, int layer, int type, int value) {
  const RteEngine &e = rte_en;
  const RteMatrix &m = e.m;
  GeoWork &w = rte_if.work;
  if (geo_polybox(&w, pts, n) != 0) rte_fatal(1263, -1, 0, 0, 1);
  GeoBox bb = w.box;
  int r = geo_preppoly(&w, pts, n);
  EdgeRelease release;
  if (r == -2) rte_nomem();
  if (r != 0) rte_fatal(1113, -1, 0, 0, 1);
  Fill f{type, value, 0, m.L - 1, rte_areathreshold(), rte_edgedist(), (double)e.cell};
  if (layer >= 0) f.l1 = f.l2 = layer;
  int x0 = 0, x1 = m.W - 1, y0 = 0, y1 = m.H - 1;
  if (type != RTE_W_OUTLINE && (!cellrange(bb.xmin - f.T, bb.xmax + f.T, f.g, m.W, &x0, &x1) ||
                                !cellrange(bb.ymin - f.T, bb.ymax + f.T, f.g, m.H, &y0, &y1)))
    return 0;
  f.box(x0, x1, y0, y1, 0);
  return 0;
}

namespace {

// The interval of b on the line a = A within R of the segment (a1, b1)-(a2, b2): the hull of
// the two end discs' and the band's intervals (the capsule is convex). False when empty.
bool capsulerun(double A, double a1, double b1, double a2, double b2, double R, double *lo,
                double *hi) {
  double l = INFINITY, h = -INFINITY;
  auto join = [&](double p, double q) {
    if (p <= q) l = std::fmin(l, p), h = std::fmax(h, q);
  };
  for (int end = 0; end < 2; ++end) {
    double a = end ? a2 : a1, b = end ? b2 : b1;
    double s2 = R * R - (A - a) * (A - a);
    if (s2 > 1e-20) join(b - std::sqrt(s2), b + std::sqrt(s2));
  }
  double da = a2 - a1, db = b2 - b1, len2 = da * da + db * db;
  if (len2 > 1e-20 && db != 0) {
    // Projection parameter within [0, 1], linear in b.
    double t0 = b1 - (A - a1) * da / db, t1 = b1 + (len2 - (A - a1) * da) / db;
    double p = std::fmin(t0, t1), q = std::fmax(t0, t1);
    // Distance across the segment's line at most R.
    double len = std::sqrt(len2);
    if (da == 0) {
      if (std::fabs(A - a1) > R) p = 1, q = 0;
    } else {
      double u = b1 + ((A - a1) * db - R * len) / da, v = b1 + ((A - a1) * db + R * len) / da;
      p = std::fmax(p, std::fmin(u, v));
      q = std::fmin(q, std::fmax(u, v));
    }
    join(p, q);
  }
  *lo = l;
  *hi = h;
  return l <= h;
}

}  // namespace

int rte_rastercapsule(double x1, double y1, double x2, double y2, int layer, double width,
                      double extra, int type) {
  const RteEngine &e = rte_en;
  const RteMatrix &m = e.m;
  if (type != RTE_W_OFFGRID && type != RTE_W_COLLECT) rte_fatal(1227, -1, 0, layer, 1);
  if (!(e.p36 < 2 || e.glgiven)) extra = 0;
  double g = e.cell;
  double R = std::fmax((e.stdwidth + width) / 2 + extra - 0.03, g / 2 + 0.01);
  // Scan along the axis the segment runs less along: columns for steep segments, else rows.
  bool cols = std::fabs(y2 - y1) > std::fabs(x2 - x1) + 1e-20;
  double a1 = cols ? x1 : y1, b1 = cols ? y1 : x1, a2 = cols ? x2 : y2, b2 = cols ? y2 : x2;
  int na = cols ? m.W : m.H, nb = cols ? m.H : m.W;
  int c0, c1;
  if (!cellrange(std::fmin(a1, a2) - R, std::fmax(a1, a2) + R, g, na, &c0, &c1)) return 0;
  // The end columns may be outside the capsule; capsulerun answers them empty.
  for (int c = c0; c <= c1; ++c) {
    double lo, hi;
    if (!capsulerun(c * g, a1, b1, a2, b2, R, &lo, &hi)) continue;
    double r0 = std::ceil(lo / g), r1 = std::floor(hi / g);
    if (r1 < 0 || r0 >= nb || r0 > r1) continue;
    int from = (int)std::fmax(r0, 0), to = (int)std::fmin(r1, nb - 1);
    for (int r = from; r <= to; ++r) {
      if (cols)
        rte_fillcells(type, layer, layer, c, r, 0);
      else
        rte_fillcells(type, layer, layer, r, c, 0);
    }
  }
  return 0;
}

int rte_rasterseg(const GeoPoint *pts, int n, int index, int layer, double width, double extra,
                  int type) {
  if (type != RTE_W_OFFGRID && type != RTE_W_COLLECT) rte_fatal(1228, -1, 0, layer, 1);
  if (n < 2) return 0;
  auto centre = [](const GeoPoint &p) { return p.type == GEO_PT_CCW || p.type == GEO_PT_CW; };
  const GeoPoint &s = pts[index], &next = pts[(index + 1) % n];
  if (centre(s)) return 0;
  if (!centre(next)) return rte_rastercapsule(s.x, s.y, next.x, next.y, layer, width, extra, type);
  const GeoPoint &end = pts[(index + 2) % n];
  if (centre(end)) return 0;
  const GeoPoint *out;
  int cnt;
  geo_arcoutline(&rte_if.work, s.x, s.y, end.x, end.y, next.x, next.y, next.type == GEO_PT_CW,
                 width + extra - rte_en.stdclr, &out, &cnt);
  GeoPoint outline[GEO_OUTLINE_POINTS];
  std::copy(out, out + cnt, outline);
  if (cnt > 0) rte_rasterpoly(outline, cnt, layer, type, 0);
  return 0;
}
