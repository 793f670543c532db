// Outlines of straight and arc trace segments and the relations of path segments.
#include "geo_outline.h"

#include <cmath>

#include "geo_edge.h"
#include "geo_int.h"
#include "geo_poly.h"

static GeoPoint pt(double x, double y, int type) {
  return GeoPoint{(float)x, (float)y, (signed char)type};
}

int geo_lineoutline(GeoWork *work, double x1, double y1, double x2, double y2, double width,
                    const GeoPoint **out, int *n) {
  double h = width / 2, dx = x2 - x1, dy = y2 - y1, ax = std::fabs(dx), ay = std::fabs(dy);
  // The length is approximated as the trace outlines always were (1.414 for diagonals).
  double len;
  if (ay <= GEO_EPS)
    len = ax;
  else if (ax <= GEO_EPS)
    len = ay;
  else if (std::fabs(ax - ay) <= GEO_EPS)
    len = ax * 1.414;
  else
    len = std::sqrt(dx * dx + dy * dy);
  GeoPoint *o = work->outbuf;
  if (len > GEO_EPS) {
    double ox = h * -dy / len, oy = h * dx / len;
    o[0] = pt(x1 - ox, y1 - oy, GEO_PT_CORNER);
    o[1] = pt(x2 - ox, y2 - oy, GEO_PT_CORNER);
    o[2] = pt(x2, y2, GEO_PT_CCW);
    o[3] = pt(x2 + ox, y2 + oy, GEO_PT_CORNER);
    o[4] = pt(x1 + ox, y1 + oy, GEO_PT_CORNER);
    o[5] = pt(x1, y1, GEO_PT_CCW);
    *n = 6;
  } else {
    o[0] = pt(x1 - h, y1, GEO_PT_CORNER);
    o[1] = pt(x1, y1, GEO_PT_CCW);
    o[2] = pt(x1 + h, y1, GEO_PT_CORNER);
    o[3] = pt(x1, y1, GEO_PT_CCW);
    *n = 4;
  }
  *out = o;
  return 0;
}

// Outline of an arc segment, in the work's outline buffer:
//
//        S+s ______ E+e          8 points: outer arc around C, end cap around E, inner arc
//          /  C     \            back around C, start cap around S. When the radius is at most
//   start (S)        (E) end     half the width the inner arc vanishes and the caps meet at X:
//          \________/            6 points, outer arc, end cap to X, start cap from X.
//        S-s        E-e
int geo_arcoutline(GeoWork *work, double xs, double ys, double xe, double ye, double cx, double cy,
                   int cw, double width, const GeoPoint **out, int *n) {
  double h = width / 2, sx = xs - cx, sy = ys - cy, r;
  geo_normalize(&sx, &sy, &r);
  *out = work->outbuf;
  *n = 0;
  if (!(r > GEO_EPS)) return 0;
  double ex = (xe - cx) * h / r, ey = (ye - cy) * h / r;
  sx *= h;
  sy *= h;
  int outer = GEO_PT_CCW, inner = GEO_PT_CW;
  if (cw) {
    sx = -sx;
    sy = -sy;
    ex = -ex;
    ey = -ey;
    outer = GEO_PT_CW;
    inner = GEO_PT_CCW;
  }
  GeoPoint *o = work->outbuf;
  int meet = geo_arcarccross(work, xe + ex, ye + ey, xe - ex, ye - ey, xe, ye, 0, xs - sx, ys - sy,
                             xs + sx, ys + sy, xs, ys, 0);
  if (meet > 0 && r <= h + GEO_EPS) {
    GeoXY x = work->result1;
    if (meet == 2) {
      const GeoXY &y = work->result2;
      if (geo_hypot(y.x - cx, y.y - cy) > geo_hypot(x.x - cx, x.y - cy)) x = y;
    }
    if (!cw) {
      o[0] = pt(xs + sx, ys + sy, GEO_PT_CORNER);
      o[1] = pt(cx, cy, GEO_PT_CCW);
      o[2] = pt(xe + ex, ye + ey, GEO_PT_CORNER);
      o[3] = pt(xe, ye, GEO_PT_CCW);
      o[4] = pt(x.x, x.y, GEO_PT_CORNER);
      o[5] = pt(xs, ys, GEO_PT_CCW);
    } else {
      o[0] = pt(xs - sx, ys - sy, GEO_PT_CORNER);
      o[1] = pt(xs, ys, GEO_PT_CCW);
      o[2] = pt(x.x, x.y, GEO_PT_CORNER);
      o[3] = pt(xe, ye, GEO_PT_CCW);
      o[4] = pt(xe - ex, ye - ey, GEO_PT_CORNER);
      o[5] = pt(cx, cy, GEO_PT_CCW);
    }
    *n = 6;
    return 0;
  }
  o[0] = pt(xs + sx, ys + sy, GEO_PT_CORNER);
  o[1] = pt(cx, cy, outer);
  o[2] = pt(xe + ex, ye + ey, GEO_PT_CORNER);
  o[3] = pt(xe, ye, GEO_PT_CCW);
  o[4] = pt(xe - ex, ye - ey, GEO_PT_CORNER);
  o[5] = pt(cx, cy, inner);
  o[6] = pt(xs - sx, ys - sy, GEO_PT_CORNER);
  o[7] = pt(xs, ys, GEO_PT_CCW);
  *n = 8;
  return 0;
}

// Segment i of a path: its start, end and, for an arc, the centre index. False when point i is a
// centre or the segment does not end at a corner.
static bool path_segment(const GeoPoint *p, int n, int i, int *end, int *centre) {
  if (n < 2 || i < 0 || i >= n || p[i].type != GEO_PT_CORNER) return false;
  int k = (i + 1) % n;
  *centre = -1;
  if (geo_iscentre(p[k])) {
    *centre = k;
    k = (k + 1) % n;
  }
  *end = k;
  return p[k].type == GEO_PT_CORNER;
}

int geo_segoutline(GeoWork *work, const GeoPoint *points, int n, int i, double width,
                   const GeoPoint **out, int *nout) {
  int e, c;
  *out = work->outbuf;
  *nout = 0;
  if (!path_segment(points, n, i, &e, &c)) return 0;
  const GeoPoint &s = points[i], &t = points[e];
  if (c < 0) return geo_lineoutline(work, s.x, s.y, t.x, t.y, width, out, nout);
  const GeoPoint &m = points[c];
  return geo_arcoutline(work, s.x, s.y, t.x, t.y, m.x, m.y, m.type == GEO_PT_CW, width, out, nout);
}

int geo_segpolycross(GeoWork *work, const GeoPoint *a, int na, const GeoPoint *points, int n, int i,
                     double width) {
  int e, c;
  if (!path_segment(points, n, i, &e, &c)) {
    work->presetA.set = 0;
    return 0;
  }
  const GeoPoint &s = points[i], &t = points[e];
  if (c < 0) return geo_linepolycross(work, a, na, s.x, s.y, t.x, t.y, width);
  const GeoPoint *o;
  int no;
  geo_segoutline(work, points, n, i, width, &o, &no);
  if (no == 0) {
    work->presetA.set = 0;
    return 0;
  }
  return geo_polyoverlap(work, a, na, o, no);
}

// The outlines of two path segments: the first copied to the caller's buffer, the second in the
// work's outline buffer. False when either segment is not valid.
static bool two_outlines(GeoWork *work, const GeoPoint *p, int np, int i, double wp,
                         const GeoPoint *q, int nq, int j, double wq, GeoPoint *first, int *n1,
                         const GeoPoint **second, int *n2) {
  const GeoPoint *o;
  geo_segoutline(work, p, np, i, wp, &o, n1);
  if (*n1 == 0) return false;
  for (int k = 0; k < *n1; ++k) first[k] = o[k];
  geo_segoutline(work, q, nq, j, wq, second, n2);
  return *n2 > 0;
}

int geo_pathsegtouch(GeoWork *work, const GeoPoint *p, int np, int i, double widthp,
                     const GeoPoint *q, int nq, int j, double widthq) {
  int e1, c1, e2, c2;
  if (!path_segment(p, np, i, &e1, &c1) || !path_segment(q, nq, j, &e2, &c2)) return 0;
  if (c1 < 0 && c2 < 0)
    return geo_segsegtouch(work, p[i].x, p[i].y, p[e1].x, p[e1].y, widthp, q[j].x, q[j].y, q[e2].x,
                           q[e2].y, widthq);
  GeoPoint first[GEO_OUTLINE_POINTS];
  const GeoPoint *second;
  int n1, n2;
  if (!two_outlines(work, p, np, i, widthp, q, nq, j, widthq, first, &n1, &second, &n2)) return 0;
  return geo_polyoverlap(work, first, n1, second, n2);
}

int geo_polysegdist(GeoWork *work, const GeoPoint *a, int na, const GeoPoint *p, int np, int i,
                    double width, double *dist) {
  const GeoPoint *o;
  int no;
  geo_segoutline(work, p, np, i, width, &o, &no);
  if (no == 0) return -1;
  return geo_polypolydist(work, a, na, o, no, dist);
}

int geo_pathsegdist(GeoWork *work, const GeoPoint *p, int np, int i, double widthp,
                    const GeoPoint *q, int nq, int j, double widthq, double *dist) {
  GeoPoint first[GEO_OUTLINE_POINTS];
  const GeoPoint *second;
  int n1, n2;
  if (!two_outlines(work, p, np, i, widthp, q, nq, j, widthq, first, &n1, &second, &n2)) return -1;
  return geo_polypolydist(work, first, n1, second, n2, dist);
}

int geo_cornersharp(double dx, double dy, double len, int n, int i, const GeoPoint *points) {
  if (n < 1 || !(len > 0)) return 1;
  double tx, ty, tl;
  if (geo_tangent(points, n, ((i % n) + n) % n, 1, &tx, &ty, &tl) != 0) return 1;
  return (dx / len) * tx + (dy / len) * ty < 0.5 ? 1 : 0;
}
