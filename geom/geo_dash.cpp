// Dashed lines: geo_dashpoly splits every edge of a point list into pieces and draws them by a
// pattern.
//
// An edge of length L (an arc: its sweep) is cut into k pieces, k odd and at least 3, with
// step = L / (k - 1): half steps at both ends, full steps between, so that even pieces sit at
// both ends of the edge:
//
//   |-0-|---1---|---2---|---3---| ... |---k-2---|-k-1-|
//   0  s/2    3s/2    5s/2                   L-s/2    L
//
// r = ratio * step lengthens, shortens or cuts the pieces (table in the header of the pattern
// function below).
#include <cmath>

#include "geo_int.h"
#include "geo_outline.h"

namespace {

constexpr double GEO_MAX_DASHES = 1000000;

// One edge being dashed: positions along it are lengths (straight) or angles (arc).
struct DashEdge {
  bool arc;
  double x1, y1, dx, dy, len;  // straight: start, direction vector over the whole edge, length
  double cx, cy, vx, vy;       // arc: centre and start vector
  int cw;
  GeoDashLineFn linefn;
  GeoDashArcFn arcfn;
};

// Draws the part [t0, t1] of the edge; the callback's answer, 0 when there is no callback.
int draw(const DashEdge &e, double t0, double t1) {
  if (!e.arc) {
    if (!e.linefn) return 0;
    double f0 = t0 / e.len, f1 = t1 / e.len;
    return e.linefn(e.x1 + e.dx * f0, e.y1 + e.dy * f0, e.x1 + e.dx * f1, e.y1 + e.dy * f1);
  }
  if (!e.arcfn) return 0;
  double a0 = e.cw ? -t0 : t0, a1 = e.cw ? -t1 : t1;
  double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
  return e.arcfn(e.cx + e.vx * c0 - e.vy * s0, e.cy + e.vx * s0 + e.vy * c0,
                 e.cx + e.vx * c1 - e.vy * s1, e.cy + e.vx * s1 + e.vy * c1, e.cx, e.cy, e.cw);
}

// Draws piece p of k (from b0 to b1) by the pattern:
//   pattern  even piece                               odd piece
//   0, 2     drawn                                    drawn
//   4        drawn                                    -
//   6        drawn, lengthened by r at inner ends     -
//   8        -                                        drawn, shortened by r at both ends
//   10       -                                        its first r and its last r
//   12       drawn                                    drawn, shortened by r at both ends
//   14       drawn, shortened by r at inner ends      its first r and its last r
int draw_piece(const DashEdge &e, int pattern, int p, int k, double b0, double b1, double r) {
  bool even = p % 2 == 0, first = p == 0, last = p == k - 1;
  switch (pattern) {
    case 0:
    case 2: return draw(e, b0, b1);
    case 4: return even ? draw(e, b0, b1) : 0;
    case 6: return even ? draw(e, first ? b0 : b0 - r, last ? b1 : b1 + r) : 0;
    case 8: return even ? 0 : draw(e, b0 + r, b1 - r);
    case 12: return even ? draw(e, b0, b1) : draw(e, b0 + r, b1 - r);
    case 14:
      if (even) return draw(e, first ? b0 : b0 + r, last ? b1 : b1 - r);
      [[fallthrough]];
    default: {  // 10, and the odd pieces of 14
      if (even) return 0;
      int res = draw(e, b0, b0 + r);
      return res != 0 ? res : draw(e, b1 - r, b1);
    }
  }
}

// Cuts one edge of length (or sweep) total into pieces; the first nonzero callback answer.
int dash_edge(const DashEdge &e, double total, double size, double dashlen, double ratio,
              int pattern) {
  double want = std::ceil(size / dashlen);
  if (!(want <= GEO_MAX_DASHES)) return -1;
  int k = (int)want;
  if (k < 3) k = 3;
  if (k % 2 == 0) ++k;
  double step = total / (k - 1), r = ratio * step;
  for (int p = 0; p < k; ++p) {
    double b0 = p == 0 ? 0 : (p - 0.5) * step;
    double b1 = p == k - 1 ? total : (p + 0.5) * step;
    int res = draw_piece(e, pattern, p, k, b0, b1, r);
    if (res != 0) return res;
  }
  return 0;
}

}  // namespace

int geo_dashpoly(const GeoPoint *points, int n, double dashlen, double ratio, int mode,
                 GeoDashLineFn linefn, GeoDashArcFn arcfn) {
  if (!(dashlen > GEO_EPS) || !(ratio >= -0.5 && ratio <= 0.5)) return -1;
  if (n < 0 || !geo_okpoints(points, n)) return -1;
  int pattern = mode & 12;
  if (ratio < 0) {
    pattern += 2;
    ratio = -ratio;
  }
  bool open = (mode & 3) == 2;
  for (int i = 0; i < n; ++i) {
    if (points[i].type != GEO_PT_CORNER) continue;
    int k = i + 1;
    bool arc = geo_iscentre(points[k % n]);
    int end = arc ? k + 1 : k;
    if (open && end >= n) continue;  // the edge that would close the path
    const GeoPoint &s = points[i], &t = points[end % n];
    DashEdge e{};
    e.linefn = linefn;
    e.arcfn = arcfn;
    e.x1 = s.x;
    e.y1 = s.y;
    int res;
    if (!arc) {
      e.dx = (double)t.x - s.x;
      e.dy = (double)t.y - s.y;
      double len = std::sqrt(e.dx * e.dx + e.dy * e.dy);
      e.len = len > 0 ? len : 1;  // an edge of no length: every dash is its point
      res = dash_edge(e, len, len, dashlen, ratio, pattern);
    } else {
      const GeoPoint &c = points[k % n];
      e.arc = true;
      e.cx = c.x;
      e.cy = c.y;
      e.vx = (double)s.x - c.x;
      e.vy = (double)s.y - c.y;
      e.cw = c.type == GEO_PT_CW;
      double rad = std::sqrt(e.vx * e.vx + e.vy * e.vy);
      if (rad <= GEO_EPS) continue;
      double as = std::atan2(e.vy, e.vx), ae = std::atan2((double)t.y - c.y, (double)t.x - c.x);
      double sweep;
      if (!e.cw) {
        if (ae < as) ae += GEO_TWOPI;
        sweep = ae - as;
      } else {
        if (as < ae) as += GEO_TWOPI;
        sweep = as - ae;
      }
      res = dash_edge(e, sweep, std::fabs(sweep) * rad, dashlen, ratio, pattern);
    }
    if (res == 1) return 0;
    if (res != 0) return -1;
  }
  return 0;
}
