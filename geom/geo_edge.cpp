// Prepared edges and signed point distances; segment, line and arc intersections.
#include "geo_edge.h"

#include <cassert>
#include <cmath>
#include <cstring>

#include "geo_int.h"
#include "utl_mem.h"

void geo_freeedges(GeoWork *work) {
  if (!work->edgeinline) utl_free(work->edges);
  work->edges = nullptr;
  work->nedges = 0;
  work->edgeinline = 1;
}

// Reflex and smooth flags of the start vertex V of an edge. a = P - V points to the point before
// V (an arc centre when the previous edge is an arc); arc is 0 for a straight edge ending at E,
// else the sense of the edge's own arc around centre c.
static void edge_flags(GeoEdge *e, const GeoPoint &prev, double ax, double ay, double bx, double by,
                       int arc) {
  e->reflex = 0;
  e->smooth = 0;
  int prevsense = geo_iscentre(prev) ? prev.type : 0;
  if (!arc && !prevsense) {
    e->reflex = bx * ay - by * ax < -GEO_EPS;
    return;
  }
  if (arc && prevsense) {
    // b holds c = C - V here.
    double cr = bx * ay - by * ax, thr = GEO_EPS * (std::fabs(bx) + std::fabs(by));
    e->reflex = prevsense != arc ? cr < -thr : cr > thr;
    return;
  }
  // One straight edge and one arc meet; t is the arc's sense.
  int t = arc ? arc : prevsense;
  double dot = bx * ax + by * ay, cr = bx * ay - by * ax;
  if (t == GEO_PT_CCW)
    e->reflex = cr < 0 ? dot < GEO_EPS * std::fabs(cr) : dot < -GEO_EPS;
  else
    e->reflex = cr > 0 ? dot > GEO_EPS * cr : dot > GEO_EPS;
  e->smooth = (t == GEO_PT_CW) == (cr > 0) && dot <= std::fabs(cr);
}

// Fills the edge that starts at corner j of the list; i is the index before j.
static void prep_edge(GeoEdge *e, const GeoPoint *pts, int n, int i, int j) {
  const GeoPoint &p = pts[i], &v = pts[j];
  int k = (j + 1) % n;
  double vx = v.x, vy = v.y;
  double ax = (double)p.x - vx, ay = (double)p.y - vy;
  e->sx = vx;
  e->sy = vy;
  e->reversed = 0;
  e->a2 = e->a3 = e->a4 = e->a5 = e->a6 = 0;
  if (geo_iscentre(pts[k])) {
    const GeoPoint &c = pts[k], &end = pts[(k + 1) % n];
    double fx = vx - c.x, fy = vy - c.y, gx = (double)end.x - c.x, gy = (double)end.y - c.y;
    e->kind = GEO_EDGE_ARC;
    e->a0 = c.x;
    e->a1 = c.y;
    e->a6 = geo_hypot(fx, fy);
    if (c.type == GEO_PT_CW) {
      std::swap(fx, gx);
      std::swap(fy, gy);
      e->reversed = 1;
    }
    e->a2 = fx;
    e->a3 = fy;
    e->a4 = gx;
    e->a5 = gy;
    edge_flags(e, p, ax, ay, (double)c.x - vx, (double)c.y - vy, c.type);
    return;
  }
  const GeoPoint &end = pts[k];
  double dx = (double)end.x - vx, dy = (double)end.y - vy;
  if (std::fabs(dx) <= GEO_EPS) {
    e->kind = dy >= 0 ? GEO_EDGE_UP : GEO_EDGE_DOWN;
    e->a0 = 0;
    e->a1 = dy >= 0 ? 1 : -1;
    e->a2 = std::fabs(dy);
  } else if (std::fabs(dy) <= GEO_EPS) {
    e->kind = dx >= 0 ? GEO_EDGE_RIGHT : GEO_EDGE_LEFT;
    e->a0 = dx >= 0 ? 1 : -1;
    e->a1 = 0;
    e->a2 = std::fabs(dx);
  } else {
    e->kind = GEO_EDGE_SLOPED;
    e->a2 = geo_hypot(dx, dy);
    e->a0 = dx / e->a2;
    e->a1 = dy / e->a2;
  }
  edge_flags(e, p, ax, ay, dx, dy, 0);
}

int geo_preppoly(GeoWork *work, const GeoPoint *points, int n) {
  geo_freeedges(work);
  if (n < 3 || !geo_okpoints(points, n)) {
    if (n > 0)
      geo_setresultpt(work, points[0]);
    else
      geo_setresult(work, 0, 0, 0, 0);
    return -1;
  }
  int corners = 0;
  for (int i = 0; i < n; ++i) corners += points[i].type == GEO_PT_CORNER;
  GeoEdge *edges = work->edgebuf;
  if (corners > GEO_INLINE_POINTS) {
    edges = static_cast<GeoEdge *>(utl_malloc(sizeof(GeoEdge) * (size_t)corners));
    if (edges == nullptr) return -2;
    work->edgeinline = 0;
  }
  int m = 0;
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    if (points[j].type == GEO_PT_CORNER) prep_edge(&edges[m++], points, n, i, j);
  }
  assert(m == corners);
  work->edges = edges;
  work->nedges = m;
  return 0;
}

// The running best of geo_pointpolydist.
enum BestKind { BEST_NONE, BEST_STRAIGHT, BEST_ARC, BEST_VERTEX };

struct DistScan {
  double best = 0;  // a distance, or a squared distance for BEST_VERTEX
  BestKind kind = BEST_NONE;
  bool inside = false;
  bool vertex0 = false;  // the best vertex is the start of edge 0
  // The side is in doubt, where a straight edge meets an arc tangentially: a straight and an arc
  // candidate of nearly equal size disagree on it and the preference for arcs took the farther
  // one; or the rule for points on the radius through a near-tangent join turned it; or a straight
  // edge took the point within the tolerance beyond such a join. The preference chooses the
  // distance only: the outline itself then gives the side (outline_left).
  bool contested = false;
};

// Whether a squared candidate beats a squared vertex best (the last edge may tie with the start
// vertex of edge 0, which the scan met first).
static bool beats_vertex(const DistScan &s, double d2, bool last) {
  return (s.vertex0 && last) ? d2 <= s.best : d2 <= s.best - GEO_EPS2;
}

// d: the left-hand distance of the point from a straight edge onto which it projects; fringe: the
// projection lies within the tolerance beyond an end whose join to an arc is near-tangent, where
// the edge's side need not be the outline's.
static void straight_candidate(DistScan &s, double d, bool fringe, bool last) {
  double ad = std::fabs(d);
  bool take;
  switch (s.kind) {
    case BEST_NONE: take = true; break;
    case BEST_ARC:
      take = ad <= s.best - GEO_EPS;
      // The nearer straight edge loses to the preferred arc, not its side.
      if (!take && ad < s.best && (d > 0) != s.inside) s.contested = true;
      break;
    case BEST_STRAIGHT: take = ad <= s.best; break;
    default: take = beats_vertex(s, d * d, last); break;
  }
  if (!take) return;
  s.best = ad;
  s.kind = BEST_STRAIGHT;
  s.inside = d > 0;
  if (fringe && d != 0) s.contested = true;
}

// Projection t along a straight edge and the left-hand distance d of p.
static void straight_proj(const GeoEdge &e, double px, double py, double *t, double *d) {
  double vx = px - e.sx, vy = py - e.sy;
  switch (e.kind) {
    case GEO_EDGE_RIGHT:
      *t = vx;
      *d = vy;
      break;
    case GEO_EDGE_LEFT:
      *t = -vx;
      *d = -vy;
      break;
    case GEO_EDGE_UP:
      *t = vy;
      *d = -vx;
      break;
    case GEO_EDGE_DOWN:
      *t = -vy;
      *d = vx;
      break;
    default:
      *t = vx * e.a0 + vy * e.a1;
      *d = e.a0 * vy - e.a1 * vx;
      break;
  }
}

// Whether v (relative to the centre) lies within the arc's angle; tol as in the scan.
static bool arc_within(const GeoEdge &e, double vx, double vy, double tol) {
  bool s = e.a2 * vy - e.a3 * vx >= -tol;
  bool en = vx * e.a5 - vy * e.a4 >= -tol;
  if (s == en) return s;
  double ds = e.a2 * vx + e.a3 * vy, de = e.a4 * vx + e.a5 * vy;
  return ds > de ? s : en;
}

static void arc_candidate(DistScan &s, const GeoEdge &e, const GeoEdge &next, double vx, double vy,
                          double tol, bool last) {
  double d = std::sqrt(vx * vx + vy * vy) - e.a6, ad = std::fabs(d);
  bool take;
  switch (s.kind) {
    case BEST_NONE: take = true; break;
    case BEST_STRAIGHT: take = ad <= s.best + GEO_EPS; break;
    case BEST_ARC: take = ad <= s.best; break;
    default: take = beats_vertex(s, d * d, last); break;
  }
  if (!take) return;
  bool inside = (d < 0) != (e.reversed != 0);
  // The preferred arc is farther than the straight edge it replaces and disagrees on the side.
  if (s.kind == BEST_STRAIGHT && ad > s.best && inside != s.inside) s.contested = true;
  s.best = ad;
  s.kind = BEST_ARC;
  s.inside = inside;
  // A point on the radius through the arc's end where a straight neighbour joins it takes the
  // side of the join; where that disagrees with the circle's side, the exact side test decides
  // (contested), so a point far out on that ray stays outside.
  if (d > 0) {
    bool first = e.reversed ? next.smooth : e.smooth;
    bool second = e.reversed ? e.smooth : next.smooth;
    if ((first && std::fabs(e.a2 * vy - e.a3 * vx) <= tol) ||
        (second && std::fabs(vx * e.a5 - vy * e.a4) <= tol)) {
      s.inside = !e.reversed;
      if (s.inside != inside) s.contested = true;
    }
  }
}

// Whether (x, y) lies left of the closed outline of the prepared edges: inside a counterclockwise
// outline, outside a clockwise one. Winding number of the outline with its arcs replaced by their
// chords, corrected by the circular segment between each arc and its chord that holds the point
// (+1 for a counterclockwise arc, -1 for a clockwise one); the orientation, needed only outside,
// from the signed area of the chords and the segments.
static bool outline_left(const GeoEdge *edges, int n, double x, double y) {
  int wind = 0;
  for (int i = 0; i < n; ++i) {
    const GeoEdge &e = edges[i], &f = edges[(i + 1) % n];
    double side = (f.sx - e.sx) * (y - e.sy) - (f.sy - e.sy) * (x - e.sx);
    if (e.sy <= y) {
      if (f.sy > y && side > 0) ++wind;
    } else if (f.sy <= y && side < 0) {
      --wind;
    }
    if (e.kind != GEO_EDGE_ARC) continue;
    // The arc runs counterclockwise from A = C + first to B = C + second; its segment lies right
    // of the chord from A to B.
    double vx = x - e.a0, vy = y - e.a1;
    if (vx * vx + vy * vy >= e.a6 * e.a6) continue;
    if ((e.a4 - e.a2) * (vy - e.a3) - (e.a5 - e.a3) * (vx - e.a2) < 0) wind += e.reversed ? -1 : 1;
  }
  if (wind != 0) return wind > 0;
  double area = 0;
  for (int i = 0; i < n; ++i) {
    const GeoEdge &e = edges[i], &f = edges[(i + 1) % n];
    area += e.sx * f.sy - f.sx * e.sy;
    if (e.kind != GEO_EDGE_ARC) continue;
    double sweep = std::atan2(e.a2 * e.a5 - e.a3 * e.a4, e.a2 * e.a4 + e.a3 * e.a5);
    if (sweep <= 0) sweep += GEO_TWOPI;
    double seg = e.a6 * e.a6 * (sweep - std::sin(sweep));  // twice the segment's area
    area += e.reversed ? -seg : seg;
  }
  return area < 0;
}

double geo_pointpolydist(const GeoWork *work, double x, double y) {
  int n = work->nedges;
  if (n <= 0) return 0;
  const GeoEdge *edges = work->edges;
  DistScan s;
  bool prevwithin = false;
  // Pass -1 is the warm-up over the last edge: it only records whether p projects onto it.
  for (int k = -1; k < n; ++k) {
    const GeoEdge &e = edges[k < 0 ? n - 1 : k];
    bool warm = k < 0, last = k == n - 1, within;
    if (e.kind == GEO_EDGE_ARC) {
      double vx = x - e.a0, vy = y - e.a1;
      double tol = (std::fabs(vx) + std::fabs(vy)) * e.a6 * GEO_EPS2;
      within = arc_within(e, vx, vy, tol);
      if (within && !warm) arc_candidate(s, e, edges[(k + 1) % n], vx, vy, tol, last);
    } else {
      double t, d;
      straight_proj(e, x, y, &t, &d);
      within = t >= -GEO_EPS && t <= e.a2 + GEO_EPS;
      if (within && !warm) {
        bool fringe = (t < 0 && e.smooth) || (t > e.a2 && edges[last ? 0 : k + 1].smooth);
        straight_candidate(s, d, fringe, last);
      }
    }
    if (!within && !prevwithin && !warm) {
      double qx = x - e.sx, qy = y - e.sy, q = qx * qx + qy * qy;
      double bestsq = s.kind == BEST_VERTEX ? s.best : s.best * s.best;
      if (s.kind == BEST_NONE || q < bestsq + GEO_EPS2) {
        s.best = q;
        s.kind = BEST_VERTEX;
        s.inside = e.reflex != 0;
        s.vertex0 = k == 0;
      }
    }
    prevwithin = within;
  }
  double best = s.kind == BEST_VERTEX ? std::sqrt(s.best) : s.best;
  if (s.contested) s.inside = outline_left(edges, n, x, y);
  return s.inside ? -best : best;
}

GeoEdgeSet *geo_copyedges(GeoWork *work) {
  if (work->nedges <= 0) return nullptr;
  auto *set = static_cast<GeoEdgeSet *>(utl_malloc(sizeof(GeoEdgeSet)));
  if (set == nullptr) return nullptr;
  if (work->edgeinline) {
    set->edges = static_cast<GeoEdge *>(utl_malloc(sizeof(GeoEdge) * (size_t)work->nedges));
    if (set->edges == nullptr) {
      utl_free(set);
      return nullptr;
    }
    std::memcpy(set->edges, work->edges, sizeof(GeoEdge) * (size_t)work->nedges);
  } else {
    set->edges = work->edges;  // the set takes over the work's heap array
  }
  set->count = work->nedges;
  work->edges = nullptr;
  work->nedges = 0;
  work->edgeinline = 1;
  return set;
}

void geo_setedges(GeoWork *work, GeoEdgeSet *set) {
  geo_freeedges(work);
  if (set == nullptr) return;
  work->edges = set->edges;
  work->nedges = set->count;
  work->edgeinline = 1;
}

void geo_freeedgecopy(GeoEdgeSet *set) {
  if (set == nullptr) return;
  utl_free(set->edges);
  utl_free(set);
}

void geo_prepseg(GeoWork *work, double x1, double y1, double x2, double y2) {
  GeoSeg &s = work->seg;
  s.x1 = x1;
  s.y1 = y1;
  s.x2 = x2;
  s.y2 = y2;
  s.len = geo_hypot(x2 - x1, y2 - y1);
  s.degenerate = s.len <= GEO_EPS;
  s.ux = s.uy = 0;
  if (!s.degenerate) {
    s.ux = (x2 - x1) / s.len;
    s.uy = (y2 - y1) / s.len;
  }
}

double geo_pointsegdist(const GeoWork *work, double x, double y) {
  const GeoSeg &s = work->seg;
  double vx = x - s.x1, vy = y - s.y1;
  double t = vx * s.ux + vy * s.uy;
  if (s.degenerate || t < 0) return std::sqrt(vx * vx + vy * vy);
  if (t > s.len) return std::sqrt((x - s.x2) * (x - s.x2) + (y - s.y2) * (y - s.y2));
  return std::fabs(vx * s.uy - vy * s.ux);
}

// Meeting point of the lines through P1P2 and P3P4; false when |det| <= tol.
static bool line_point(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4, double tol, double *x, double *y) {
  double det = (x3 - x4) * (y2 - y1) - (y4 - y3) * (x1 - x2);
  if (!(std::fabs(det) > tol)) return false;
  double a = x1 * y2 - y1 * x2, b = x3 * y4 - y3 * x4;
  *x = (a * (x3 - x4) - b * (x1 - x2)) / det;
  *y = (b * (y2 - y1) - a * (y4 - y3)) / det;
  return true;
}

// Whether (x, y) lies within the segment's range on the axis of its larger extent.
static bool within_seg(double x1, double y1, double x2, double y2, double x, double y) {
  if (std::fabs(x2 - x1) <= std::fabs(y2 - y1))
    return y >= std::fmin(y1, y2) && y <= std::fmax(y1, y2);
  return x >= std::fmin(x1, x2) && x <= std::fmax(x1, x2);
}

int geo_segsegcross(GeoWork *work, double x1, double y1, double x2, double y2, double x3, double y3,
                    double x4, double y4) {
  if (std::fmin(x1, x2) > std::fmax(x3, x4) || std::fmin(x3, x4) > std::fmax(x1, x2) ||
      std::fmin(y1, y2) > std::fmax(y3, y4) || std::fmin(y3, y4) > std::fmax(y1, y2))
    return 0;
  double x, y;
  if (!line_point(x1, y1, x2, y2, x3, y3, x4, y4, GEO_EPS, &x, &y)) return 0;
  if (!within_seg(x1, y1, x2, y2, x, y) || !within_seg(x3, y3, x4, y4, x, y)) return 0;
  work->result1 = {x, y};
  return 1;
}

int geo_linecross(GeoWork *work, double x1, double y1, double x2, double y2, double x3, double y3,
                  double x4, double y4) {
  double x, y;
  if (!line_point(x1, y1, x2, y2, x3, y3, x4, y4, GEO_EPS, &x, &y)) return 0;
  work->result1 = {x, y};
  return 1;
}

int geo_linecrossfine(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                      double y4, double *x, double *y) {
  return line_point(x1, y1, x2, y2, x3, y3, x4, y4, GEO_ZERO, x, y) ? 1 : 0;
}

// Which side tests of geo_segarccross: whether the arc's start and end lie on the line's
// "right" side as the two modes define it.
static void segarc_sides(double pa, double ca, double pb, double cb, double t0, int mode,
                         bool *sidea, bool *sideb) {
  if (mode == 0) {
    *sidea = ca < 0;
    *sideb = cb < 0;
    if (ca == 0 && pa == 0)
      *sidea = !*sideb;
    else if (cb == 0 && pb == 0)
      *sideb = !*sidea;
    return;
  }
  *sidea = pa <= t0 ? ca < -GEO_EPS : ca < GEO_EPS;
  *sideb = pb <= t0 ? cb < GEO_EPS : cb < -GEO_EPS;
}

int geo_segarccross(GeoWork *work, double x1, double y1, double x2, double y2, double ax, double ay,
                    double bx, double by, double cx, double cy, int rev, int mode) {
  double r2 = (ax - cx) * (ax - cx) + (ay - cy) * (ay - cy);
  double len = geo_hypot(x2 - x1, y2 - y1);
  if (!(len > GEO_EPS)) return 0;
  double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
  double h = ux * (cy - y1) - uy * (cx - x1);
  if (!(h * h <= r2)) return 0;
  double t0 = (cx - x1) * ux + (cy - y1) * uy, s = std::sqrt(r2 - h * h);
  double t[2] = {t0, t0};
  if (s > GEO_EPS) {
    t[0] = t0 - s;
    t[1] = t0 + s;
  }
  bool on[2];
  for (int k = 0; k < 2; ++k)
    on[k] = mode == 0 ? (t[k] > GEO_EPS && t[k] < len - GEO_EPS) : (t[k] >= 0 && t[k] <= len);
  if (!on[0] && !on[1]) return 0;
  if (rev) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  double pa = (ax - x1) * ux + (ay - y1) * uy, ca = ux * (ay - y1) - uy * (ax - x1);
  double pb = (bx - x1) * ux + (by - y1) * uy, cb = ux * (by - y1) - uy * (bx - x1);
  bool sidea, sideb;
  segarc_sides(pa, ca, pb, cb, t0, mode, &sidea, &sideb);
  bool arc[2] = {true, true};
  if (sidea == sideb) {
    bool la = pa < t0, lb = pb < t0;
    if ((la == lb && la == (cb < ca)) || (la != lb && sidea == (pa < pb))) return 0;
  } else if (sidea) {
    arc[0] = false;
  } else {
    arc[1] = false;
  }
  int count = 0;
  for (int k = 0; k < 2; ++k) {
    if (!on[k] || !arc[k]) continue;
    GeoXY p{x1 + t[k] * ux, y1 + t[k] * uy};
    (count == 0 ? work->result1 : work->result2) = p;
    ++count;
  }
  if (count == 2 && !(s > GEO_EPS)) count = 1;
  return count;
}

// Which of the two meeting points of geo_arcarccross lie on one arc (start s, end e, already in
// counterclockwise order), relative to centre 1 and the unit vector u towards centre 2.
static void arc_sides(double c1x, double c1y, double ux, double uy, double a, double sx, double sy,
                      double ex, double ey, bool *right, bool *left) {
  double ps = (sx - c1x) * ux + (sy - c1y) * uy, cs = ux * (sy - c1y) - uy * (sx - c1x);
  double pe = (ex - c1x) * ux + (ey - c1y) * uy, ce = ux * (ey - c1y) - uy * (ex - c1x);
  bool sides = cs <= 0 ? ps < a + GEO_EPS : ps < a - GEO_EPS;
  bool sidee = ce <= 0 ? pe < a - GEO_EPS : pe < a + GEO_EPS;
  if (sides == sidee) {
    bool miss = (cs < 0) == (ce < 0) ? (cs < 0) == (ps < pe) : sides == (ce < cs);
    *right = *left = !miss;
  } else {
    *right = sides;
    *left = sidee;
  }
}

int geo_arcarccross(GeoWork *work, double a1x, double a1y, double b1x, double b1y, double c1x,
                    double c1y, int rev1, double a2x, double a2y, double b2x, double b2y,
                    double c2x, double c2y, int rev2) {
  double r1 = (a1x - c1x) * (a1x - c1x) + (a1y - c1y) * (a1y - c1y);
  double r2 = (a2x - c2x) * (a2x - c2x) + (a2y - c2y) * (a2y - c2y);
  double d = geo_hypot(c2x - c1x, c2y - c1y);
  work->concentric = 0;
  if (!(d > GEO_EPS)) {
    work->concentric = 1;
    return 0;
  }
  double a = (d * d + r1 - r2) / (2 * d);
  if (!(r1 >= a * a)) return 0;
  double ux = (c2x - c1x) / d, uy = (c2y - c1y) / d;
  if (rev1) {
    std::swap(a1x, b1x);
    std::swap(a1y, b1y);
  }
  if (rev2) {
    std::swap(a2x, b2x);
    std::swap(a2y, b2y);
  }
  bool right1, left1, right2, left2;
  arc_sides(c1x, c1y, ux, uy, a, a1x, a1y, b1x, b1y, &right1, &left1);
  if (!right1 && !left1) return 0;
  arc_sides(c1x, c1y, ux, uy, a, a2x, a2y, b2x, b2y, &right2, &left2);
  bool right = right1 && right2, left = left1 && left2;
  if (!right && !left) return 0;
  double h2 = r1 - a * a, h = h2 <= GEO_EPS ? 0 : std::sqrt(h2);
  double mx = c1x + a * ux, my = c1y + a * uy;
  int count = 0;
  if (right) {
    work->result1 = {mx + h * uy, my - h * ux};
    ++count;
  }
  if (left) {
    (count == 0 ? work->result1 : work->result2) = {mx - h * uy, my + h * ux};
    ++count;
  }
  return count;
}

int geo_segsegtouch(GeoWork *work, double x1, double y1, double x2, double y2, double w1, double x3,
                    double y3, double x4, double y4, double w2) {
  geo_prepseg(work, x1, y1, x2, y2);
  double m = std::fmin(geo_pointsegdist(work, x3, y3), geo_pointsegdist(work, x4, y4));
  geo_prepseg(work, x3, y3, x4, y4);
  m = std::fmin(m, std::fmin(geo_pointsegdist(work, x1, y1), geo_pointsegdist(work, x2, y2)));
  if (m < (w1 + w2) * 0.5) return 1;
  return geo_segsegcross(work, x1, y1, x2, y2, x3, y3, x4, y4);
}
