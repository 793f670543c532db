// Closing and checking polygons (geo_closepolytol) and the relations of two polygons.
#include "geo_poly.h"

#include <cassert>
#include <cmath>
#include <new>

#include "geo_edge.h"
#include "geo_int.h"
#include "utl_mem.h"

int geo_closepoly(GeoWork *work) { return geo_closepolytol(work, 0.01); }

int geo_closepolytol(GeoWork *work, double tol) { return geo_closepolymode(work, tol, 0); }

// Squared cross product against the collinearity bound |d1|^2 |d2|^2 t^2.
static bool collinear(double d1x, double d1y, double d2x, double d2y, double t) {
  double cr = d1x * d2y - d1y * d2x;
  return cr * cr <= (d1x * d1x + d1y * d1y) * (d2x * d2x + d2y * d2y) * t * t;
}

// Refuses with result1 = result2 = point 0 of the list (or the origin when it is empty).
static int refuse_at0(GeoWork *w) {
  if (w->list.count > 0)
    geo_setresultpt(w, w->list.points[0]);
  else
    geo_setresult(w, 0, 0, 0, 0);
  return -1;
}

// Steps 1 and 2 of closing: drop a repeated first point, complete a circle given as two points.
static int close_ends(GeoWork *w) {
  GeoPointList &l = w->list;
  GeoPoint *p = l.points;
  int n = l.count;
  if (n == 3 && geo_iscentre(p[1]) && !geo_iscentre(p[0]) && !geo_iscentre(p[2]) &&
      geo_near(p[0].x, p[0].y, p[2].x, p[2].y, GEO_EPS))
    l.count = 2;
  else if (n > 3 && p[n - 1].type == p[0].type &&
           geo_near(p[0].x, p[0].y, p[n - 1].x, p[n - 1].y, GEO_EPS))
    l.count = n - 1;
  if (l.count != 2 || geo_iscentre(p[0]) == geo_iscentre(p[1])) return 0;
  GeoPoint two[2] = {p[0], p[1]};
  const GeoPoint &c = geo_iscentre(two[0]) ? two[0] : two[1];
  for (const GeoPoint &q : two) {
    double x = q.x, y = q.y;
    if (!geo_iscentre(q)) {
      x = 2.0 * c.x - q.x;
      y = 2.0 * c.y - q.y;
    }
    int r = geo_addpoint(&l, x, y, q.type);
    if (r != 0) {
      geo_setresult(w, x, y, x, y);
      return r;
    }
  }
  return 0;
}

// Pass a of step 5 at position i: the number of points to remove (their indexes in removed, each
// valid after the removals before it), 0 when none, -1 refused.
static int clean_position(GeoWork *w, int i, double tol, double atol, int removed[2]) {
  GeoPointList &l = w->list;
  int n = l.count;
  int ia = i, ib = (i + 1) % n, ic = (i + 2) % n, id = (i + 3) % n;
  const GeoPoint &a = l.points[ia], &b = l.points[ib], &c = l.points[ic], &d = l.points[id];
  double abx = (double)b.x - a.x, aby = (double)b.y - a.y;
  double bcx = (double)c.x - b.x, bcy = (double)c.y - b.y;
  bool ca = geo_iscentre(a), cb = geo_iscentre(b), cc = geo_iscentre(c), cd = geo_iscentre(d);
  if (!ca && !cb && !cc && collinear(abx, aby, bcx, bcy, atol)) {
    removed[0] = ib;
    return 1;
  }
  bool ab = std::fabs(abx) <= tol && std::fabs(aby) <= tol;
  bool bc = std::fabs(bcx) <= tol && std::fabs(bcy) <= tol;
  if (ab && (ca || cb)) {
    geo_setresult(w, b.x, b.y, a.x, a.y);
    return -1;
  }
  if (bc && (cb || cc)) {
    geo_setresult(w, b.x, b.y, c.x, c.y);
    return -1;
  }
  int choice = -1;
  if (ab) choice = cc ? ib : ia;
  if (bc && (cd || !collinear(bcx, bcy, (double)d.x - c.x, (double)d.y - c.y, atol)))
    choice = ca ? ic : ib;
  if (choice < 0 && ca && cc) {
    if (cb) {
      geo_setresult(w, b.x, b.y, b.x, b.y);
      return -1;
    }
    if (n > 4 && geo_near(a.x, a.y, c.x, c.y, tol)) {
      // Two arcs around the same centre become one: B goes, then the second centre.
      removed[0] = ib;
      removed[1] = ib < ic ? ic - 1 : ic;
      return 2;
    }
  }
  if (choice < 0) return 0;
  removed[0] = choice;
  return 1;
}

// Pass a: examines every cyclic position until a whole round removes nothing.
static int clean_pass_a(GeoWork *w, double tol, double atol) {
  GeoPointList &l = w->list;
  bool any = true;
  while (any && l.count >= 3) {
    any = false;
    for (int i = 0; i < l.count && l.count >= 3;) {
      int removed[2];
      int r = clean_position(w, i, tol, atol, removed);
      if (r < 0) return -1;
      if (r == 0) {
        ++i;
        continue;
      }
      any = true;
      // The same position is examined again; it moves down when a point before it (across the
      // end of the list) went, so that the remaining points keep their cyclic order.
      for (int k = 0; k < r; ++k) {
        geo_removepoint(&l, removed[k]);
        if (removed[k] < i) --i;
      }
      if (i < 0) i = 0;
    }
  }
  return 0;
}

// Pass b: very short arcs become straight edges. Returns whether a centre was removed.
static bool clean_pass_b(GeoPointList &l, double rmin) {
  bool changed = false;
  for (int i = 0; i < l.count && l.count >= 3;) {
    int n = l.count;
    const GeoPoint &b = l.points[i];
    if (geo_iscentre(b)) {
      const GeoPoint &a = l.points[(i + n - 1) % n], &c = l.points[(i + 1) % n];
      double ax = (double)c.x - a.x, ay = (double)c.y - a.y, chord = ax * ax + ay * ay;
      double rx = (double)b.x - a.x, ry = (double)b.y - a.y;
      if (chord < rmin * rmin && chord < 0.2 * (rx * rx + ry * ry)) {
        geo_removepoint(&l, i);
        changed = true;
        continue;
      }
    }
    ++i;
  }
  return changed;
}

// Radius sums per vertex: the work's buffer for up to 50 points, else a heap block.
struct RadiusSums {
  double *v;
  bool heap;
  explicit RadiusSums(GeoWork *w, int n) : v(w->radbuf), heap(n > GEO_INLINE_POINTS) {
    if (heap) v = static_cast<double *>(utl_malloc(sizeof(double) * (size_t)n));
    if (v)
      for (int i = 0; i < n; ++i) v[i] = 0;
  }
  ~RadiusSums() {
    if (heap) utl_free(v);
  }
  RadiusSums(const RadiusSums &) = delete;
  RadiusSums &operator=(const RadiusSums &) = delete;
};

static void box_add(GeoBox &b, double x, double y) {
  b.xmin = std::fmin(b.xmin, x);
  b.xmax = std::fmax(b.xmax, x);
  b.ymin = std::fmin(b.ymin, y);
  b.ymax = std::fmax(b.ymax, y);
}

// Step 7: arc ends onto their circles, the box, the radius sums. -1 for an arc of no radius.
static int arcs_and_box(GeoWork *w, double *radsum) {
  GeoPointList &l = w->list;
  int n = l.count;
  GeoPoint *p = l.points;
  w->box = {p[0].x, p[0].y, p[0].x, p[0].y};
  for (int i = 0; i < n; ++i) {
    if (p[i].type != GEO_PT_CORNER) continue;
    int k = (i + 1) % n;
    if (!geo_iscentre(p[k])) {
      box_add(w->box, p[i].x, p[i].y);
      continue;
    }
    int e = (k + 1) % n;
    const GeoPoint &s = p[i], &c = p[k];
    double r1 = geo_hypot((double)s.x - c.x, (double)s.y - c.y);
    double r2 = geo_hypot((double)p[e].x - c.x, (double)p[e].y - c.y);
    if (r1 <= GEO_EPS || r2 <= GEO_EPS) {
      geo_setresultpt(w, s);
      return -1;
    }
    if (std::fabs(r1 - r2) > 0.001) {
      p[e].x = (float)(c.x + ((double)p[e].x - c.x) * r1 / r2);
      p[e].y = (float)(c.y + ((double)p[e].y - c.y) * r1 / r2);
    }
    box_add(w->box, c.x - r1, c.y - r1);
    box_add(w->box, c.x + r1, c.y + r1);
    radsum[i] += r1;
    radsum[e] += r1;
  }
  return 0;
}

// Intersects two edges of point lists pa and pb as the pair tests do (straight with straight
// geo_segsegcross, straight with arc geo_segarccross mode 0, arc with arc geo_arcarccross).
// Returns the number of meeting points (results in the work).
static int edge_meet(GeoWork *w, const GeoPoint *pa, const GeoEdgeRef &e1, const GeoPoint *pb,
                     const GeoEdgeRef &e2) {
  const GeoPoint &s1 = pa[e1.start], &t1 = pa[e1.end], &s2 = pb[e2.start], &t2 = pb[e2.end];
  if (e1.centre < 0 && e2.centre < 0)
    return geo_segsegcross(w, s1.x, s1.y, t1.x, t1.y, s2.x, s2.y, t2.x, t2.y);
  if (e1.centre < 0) {
    const GeoPoint &c = pb[e2.centre];
    return geo_segarccross(w, s1.x, s1.y, t1.x, t1.y, s2.x, s2.y, t2.x, t2.y, c.x, c.y,
                           c.type == GEO_PT_CW, 0);
  }
  const GeoPoint &c1 = pa[e1.centre];
  if (e2.centre < 0)
    return geo_segarccross(w, s2.x, s2.y, t2.x, t2.y, s1.x, s1.y, t1.x, t1.y, c1.x, c1.y,
                           c1.type == GEO_PT_CW, 0);
  const GeoPoint &c2 = pb[e2.centre];
  return geo_arcarccross(w, s1.x, s1.y, t1.x, t1.y, c1.x, c1.y, c1.type == GEO_PT_CW, s2.x, s2.y,
                         t2.x, t2.y, c2.x, c2.y, c2.type == GEO_PT_CW);
}

// Whether a meeting point lies within the vertex tolerance of vertex v (|dx| + |dy|).
static bool near_vertex(const GeoXY &q, const GeoPoint &v, double radsum) {
  return std::fabs(q.x - v.x) + std::fabs(q.y - v.y) <= 0.1 + 0.02 * radsum;
}

// Step 8 for one pair (e1 before e2): 0 when the edges do not meet or every meeting point is
// excused, -1 when the polygon crosses itself (fault location set).
static int self_pair(GeoWork *w, const GeoEdgeRef &e1, const GeoEdgeRef &e2, const double *rs) {
  const GeoPoint *p = w->list.points;
  int cnt = edge_meet(w, p, e1, p, e2);
  if (cnt == 0) return 0;
  bool next = e2.start == e1.end, prev = e2.end == e1.start;
  const GeoPoint &s1 = p[e1.start], &t1 = p[e1.end];
  bool small = w->list.count < 4;
  if (cnt == 1 && (next || prev)) {
    const GeoXY &q = w->result1;
    if (next && !prev && near_vertex(q, t1, rs[e1.end])) return 0;
    if (prev && near_vertex(q, s1, rs[e1.start])) return 0;
    if (small && near_vertex(q, t1, rs[e1.end])) return 0;
  }
  if (cnt == 2 && next && prev) {
    const GeoXY &q1 = w->result1, &q2 = w->result2;
    if ((near_vertex(q1, s1, rs[e1.start]) && near_vertex(q2, t1, rs[e1.end])) ||
        (near_vertex(q2, s1, rs[e1.start]) && near_vertex(q1, t1, rs[e1.end])))
      return 0;
  }
  if (e1.centre < 0 && e2.centre < 0) {
    const GeoXY &q = w->result1;
    const GeoPoint &s2 = p[e2.start], &t2 = p[e2.end];
    if (geo_near(q.x, q.y, s1.x, s1.y, GEO_EPS) || geo_near(q.x, q.y, t1.x, t1.y, GEO_EPS) ||
        geo_near(q.x, q.y, s2.x, s2.y, GEO_EPS) || geo_near(q.x, q.y, t2.x, t2.y, GEO_EPS))
      return 0;
    geo_setresult(w, s1.x, s1.y, t1.x, t1.y);
  }
  return -1;
}

// Step 8: every edge against every later edge; the first offending pair in that order is
// reported. Large lists walk only the pairs whose boxes overlap, in the same order.
static int self_cross(GeoWork *w, const double *rs, int plain) {
  std::vector<GeoEdgeRef> edges;
  geo_edgerefs(w->list.points, w->list.count, edges);
  long long m = (long long)edges.size();
  if (plain || m * m / 2 <= GEO_PAIRS_PLAIN) {
    for (size_t i = 0; i < edges.size(); ++i)
      for (size_t j = i + 1; j < edges.size(); ++j)
        if (self_pair(w, edges[i], edges[j], rs) < 0) return -1;
    return 0;
  }
  std::vector<std::pair<int, int>> pairs;
  geo_boxpairs(edges, nullptr, pairs);
  for (const auto &pr : pairs)
    if (self_pair(w, edges[pr.first], edges[pr.second], rs) < 0) return -1;
  return 0;
}

// Step 10: probes far outside the box; a clockwise polygon shows them all as inside.
static bool is_clockwise(GeoWork *w) {
  const GeoBox &b = w->box;
  double W = b.xmax - b.xmin, H = b.ymax - b.ymin;
  double xm = (b.xmin + b.xmax) / 2, ym = (b.ymin + b.ymax) / 2;
  const double probes[8][2] = {{b.xmin - W, b.ymin - H}, {b.xmax + W, b.ymin - H},
                               {b.xmax + W, b.ymax + H}, {b.xmin - W, b.ymax + H},
                               {b.xmin - W, ym},         {b.xmax + W, ym},
                               {xm, b.ymin - H},         {xm, b.ymax + H}};
  int neg = 0;
  for (int k = 0; k < 8; ++k) {
    if (k == 4 && neg >= 4) break;
    neg += geo_pointpolydist(w, probes[k][0], probes[k][1]) < 0;
  }
  return neg >= 4;
}

static void reverse_list(GeoWork *w) {
  GeoPointList &l = w->list;
  geo_reversepoly(l.points, l.count);
  for (int i = 0; i < l.count; ++i)
    if (geo_iscentre(l.points[i]))
      l.points[i].type = l.points[i].type == GEO_PT_CCW ? GEO_PT_CW : GEO_PT_CCW;
}

// Steps 3 to 6: checks, the cleaning passes and the trim.
static int close_clean(GeoWork *w, double tol) {
  GeoPointList &l = w->list;
  if (l.count < 3) return refuse_at0(w);
  if (geo_iscentre(l.points[0]) && geo_iscentre(l.points[l.count - 1])) {
    const GeoPoint &a = l.points[0], &z = l.points[l.count - 1];
    geo_setresult(w, a.x, a.y, z.x, z.y);
    return -1;
  }
  if (tol < GEO_EPS) tol = GEO_EPS;
  double rmin = std::fmax(tol, 1.0), atol = std::fmax(0.1 * tol, GEO_EPS2);
  do {
    if (clean_pass_a(w, tol, atol) < 0) return -1;
  } while (l.count >= 3 && clean_pass_b(l, rmin));
  if (l.count < 3) return refuse_at0(w);
  if (utl_arrayfit(&l.points, &l.count, &l.capacity) != 0) return -2;
  return 0;
}

int geo_closepolymode(GeoWork *work, double tol, int plain) {
  GeoPointList &l = work->list;
  geo_freeedges(work);
  work->reversed = 0;
  if (!(tol <= 1e30)) tol = GEO_EPS;  // NaN and infinite tolerances fall back to the default
  if (!geo_okpoints(l.points, l.count)) return refuse_at0(work);
  for (int i = 0; i < l.count; ++i)
    if (l.points[i].type < GEO_PT_CORNER || l.points[i].type > GEO_PT_CW) return refuse_at0(work);
  int r = close_ends(work);
  if (r != 0) return r;
  r = close_clean(work, tol);
  if (r != 0) return r;
  try {
    RadiusSums rs(work, l.count);
    if (rs.v == nullptr) return -2;
    if (arcs_and_box(work, rs.v) < 0) return -1;
    if (!geo_okpoints(l.points, l.count)) return refuse_at0(work);
    if (self_cross(work, rs.v, plain) < 0) return -1;
  } catch (const std::bad_alloc &) {
    return -2;
  }
  r = geo_preppoly(work, l.points, l.count);
  if (r != 0) return r;
  if (is_clockwise(work)) {
    reverse_list(work);
    work->reversed = 1;
  }
  geo_freeedges(work);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Relations of two polygons.

static bool boxes_meet(const GeoBox &a, const GeoBox &b) {
  return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
}

// Whether some corner of q lies inside or on polygon p (prepared here). 1, 0 or a failure.
static int corner_inside(GeoWork *w, const GeoPoint *p, int np, const GeoPoint *q, int nq) {
  int r = geo_preppoly(w, p, np);
  if (r != 0) return r;
  int hit = 0;
  for (int i = 0; i < nq && !hit; ++i)
    if (q[i].type == GEO_PT_CORNER && geo_pointpolydist(w, q[i].x, q[i].y) <= 0) hit = 1;
  geo_freeedges(w);
  return hit;
}

// Step 3 for one pair of edges: 1 when they meet (or are concentric arcs of the same sense that
// share a start or an end).
static int relation_pair(GeoWork *w, const GeoPoint *pa, const GeoEdgeRef &e1, const GeoPoint *pb,
                         const GeoEdgeRef &e2) {
  if (edge_meet(w, pa, e1, pb, e2) > 0) return 1;
  if (e1.centre >= 0 && e2.centre >= 0 && w->concentric &&
      pa[e1.centre].type == pb[e2.centre].type) {
    const GeoPoint &s1 = pa[e1.start], &t1 = pa[e1.end], &s2 = pb[e2.start], &t2 = pb[e2.end];
    if (geo_near(s1.x, s1.y, s2.x, s2.y, GEO_EPS) || geo_near(t1.x, t1.y, t2.x, t2.y, GEO_EPS))
      return 1;
  }
  return 0;
}

// Step 3: the edges of the outer polygon po whose boxes meet the inner polygon's box, against
// every edge of the inner polygon pi.
static int outlines_meet(GeoWork *w, const GeoPoint *po, int no, const GeoPoint *pi, int ni,
                         const GeoBox &boxi, int plain) {
  std::vector<GeoEdgeRef> eo, ei;
  geo_edgerefs(po, no, eo);
  geo_edgerefs(pi, ni, ei);
  if (plain || (long long)eo.size() * (long long)ei.size() <= GEO_PAIRS_PLAIN) {
    for (const GeoEdgeRef &a : eo) {
      if (!boxes_meet(a.box, boxi)) continue;
      for (const GeoEdgeRef &b : ei)
        if (relation_pair(w, po, a, pi, b)) return 1;
    }
    return 0;
  }
  std::vector<std::pair<int, int>> pairs;
  geo_boxpairs(eo, &ei, pairs);
  for (const auto &pr : pairs) {
    const GeoEdgeRef &a = eo[pr.first];
    if (boxes_meet(a.box, boxi) && relation_pair(w, po, a, pi, ei[pr.second])) return 1;
  }
  return 0;
}

int geo_polyrelationmode(GeoWork *w, const GeoPoint *a, int na, const GeoPoint *b, int nb,
                         int containment, int plain) {
  GeoPresetBox pa = w->presetA, pb = w->presetB;
  w->presetA.set = 0;
  w->presetB.set = 0;
  if (na < 1 || nb < 1 || !geo_okpoints(a, na) || !geo_okpoints(b, nb)) return -1;
  GeoBox ba, bb;
  if (pa.set) {
    ba = {pa.xmin, pa.ymin, pa.xmax, pa.ymax};
  } else {
    geo_polybox(w, a, na);
    ba = w->box;
  }
  if (pb.set) {
    bb = {pb.xmin, pb.ymin, pb.xmax, pb.ymax};
  } else {
    geo_polybox(w, b, nb);
    bb = w->box;
  }
  if (!boxes_meet(ba, bb)) return 0;
  if (containment) {
    int r = corner_inside(w, a, na, b, nb);
    if (r != 0) return r;
    r = corner_inside(w, b, nb, a, na);
    if (r != 0) return r;
  }
  try {
    if (na >= nb) return outlines_meet(w, a, na, b, nb, bb, plain);
    return outlines_meet(w, b, nb, a, na, ba, plain);
  } catch (const std::bad_alloc &) {
    return -2;
  }
}

int geo_polyrelation(GeoWork *work, const GeoPoint *a, int na, const GeoPoint *b, int nb,
                     int containment) {
  return geo_polyrelationmode(work, a, na, b, nb, containment, 0);
}

int geo_polyoverlap(GeoWork *work, const GeoPoint *a, int na, const GeoPoint *b, int nb) {
  return geo_polyrelation(work, a, na, b, nb, 1);
}

int geo_polycross(GeoWork *work, const GeoPoint *a, int na, const GeoPoint *b, int nb) {
  return geo_polyrelation(work, a, na, b, nb, 0);
}

int geo_linepolycross(GeoWork *work, const GeoPoint *a, int na, double x1, double y1, double x2,
                      double y2, double width) {
  if (!(width >= 1e-10)) width = 1e-10;
  double h = width / 2, dx = x2 - x1, dy = y2 - y1, ax = std::fabs(dx), ay = std::fabs(dy);
  double len;
  if (ay <= GEO_EPS)
    len = ax;
  else if (ax <= GEO_EPS)
    len = ay;
  else if (std::fabs(ax - ay) <= GEO_EPS)
    len = ax * 1.414213562373095;
  else
    len = std::sqrt(dx * dx + dy * dy);
  GeoPoint o[6];
  int n;
  if (len > GEO_EPS) {
    double ox = h * (-dy / len), oy = h * (dx / len);
    o[0] = {(float)(x1 - ox), (float)(y1 - oy), GEO_PT_CORNER};
    o[1] = {(float)(x2 - ox), (float)(y2 - oy), GEO_PT_CORNER};
    o[2] = {(float)x2, (float)y2, GEO_PT_CCW};
    o[3] = {(float)(x2 + ox), (float)(y2 + oy), GEO_PT_CORNER};
    o[4] = {(float)(x1 + ox), (float)(y1 + oy), GEO_PT_CORNER};
    o[5] = {(float)x1, (float)y1, GEO_PT_CCW};
    n = 6;
  } else {
    o[0] = {(float)(x1 - h), (float)y1, GEO_PT_CORNER};
    o[1] = {(float)x1, (float)y1, GEO_PT_CCW};
    o[2] = {(float)(x1 + h), (float)y1, GEO_PT_CORNER};
    o[3] = {(float)x1, (float)y1, GEO_PT_CCW};
    n = 4;
  }
  work->presetB = {std::fmin(x1, x2) - h, std::fmin(y1, y2) - h, std::fmax(x1, x2) + h,
                   std::fmax(y1, y2) + h, 1};
  return geo_polyoverlap(work, a, na, o, n);
}

// Prepares p for geo_polyinside: 1 prepared, 0 refused (fault location set), -2 other failure.
static int inside_prep(GeoWork *w, const GeoPoint *p, int np, const GeoPoint &fault) {
  int r = geo_preppoly(w, p, np);
  if (r == 0) return 1;
  if (r == -1) {
    geo_setresultpt(w, fault);
    return 0;
  }
  return -2;
}

int geo_polyinside(GeoWork *work, const GeoPoint *a, int na, const GeoPoint *b, int nb, double dist,
                   int cornersonly, int reportB) {
  if (na < 1 || nb < 1) {
    geo_setresult(work, 0, 0, 0, 0);
    return 0;
  }
  int r = inside_prep(work, a, na, reportB ? b[0] : a[0]);
  if (r <= 0) return r;
  for (int i = 0; i < nb; ++i) {
    if (b[i].type != GEO_PT_CORNER) continue;
    if (!(geo_pointpolydist(work, b[i].x, b[i].y) <= 0.1 - dist)) {
      geo_setresultpt(work, reportB ? b[i] : a[0]);
      geo_freeedges(work);
      return 0;
    }
  }
  geo_freeedges(work);
  if (cornersonly || (!geo_polyconcave(a, na) && !geo_polyconcave(b, nb))) return 1;
  r = inside_prep(work, b, nb, reportB ? b[0] : a[0]);
  if (r <= 0) return r;
  for (int i = 0; i < na; ++i) {
    if (a[i].type != GEO_PT_CORNER) continue;
    if (!(geo_pointpolydist(work, a[i].x, a[i].y) >= dist - 0.1)) {
      geo_setresultpt(work, reportB ? b[0] : a[i]);
      geo_freeedges(work);
      return 0;
    }
  }
  geo_freeedges(work);
  return 1;
}

int geo_polywithin(GeoWork *work, const GeoPoint *a, int na, const GeoPoint *b, int nb,
                   double dist) {
  return geo_polyinside(work, a, na, b, nb, dist, 0, 0);
}

// The running state of geo_polypolydist for one direction (corners of p against prepared q).
struct DistState {
  double best;
  bool overlap = false;
};

// Tests one candidate point of p against the prepared polygon: sides and the best distance.
static void dist_candidate(GeoWork *w, double x, double y, bool inside, DistState &s) {
  double d = geo_pointpolydist(w, x, y);
  if ((d < 0) != inside) s.overlap = true;
  s.best = std::fmin(s.best, std::fabs(d));
}

// Step 2: candidate points on the edges of p nearest to the arcs of q (q prepared).
static void dist_arcs(GeoWork *w, const GeoPoint *p, int np, const GeoPoint *q, int nq, bool inside,
                      DistState &s) {
  for (int k = 0; k < nq && !s.overlap; ++k) {
    if (!geo_iscentre(q[k])) continue;
    const GeoPoint &c = q[k], &e = q[(k + 1) % nq];
    double cx = c.x, cy = c.y, r = geo_hypot((double)e.x - cx, (double)e.y - cy);
    for (int i = 0; i < np && !s.overlap; ++i) {
      if (p[i].type != GEO_PT_CORNER) continue;
      int m = (i + 1) % np;
      const GeoPoint &v = p[i];
      if (!geo_iscentre(p[m])) {
        const GeoPoint &t = p[m];
        double dx = (double)t.x - v.x, dy = (double)t.y - v.y, len = geo_hypot(dx, dy);
        if (!(len > GEO_ZERO)) continue;
        double ux = dx / len, uy = dy / len;
        double along = (cx - v.x) * ux + (cy - v.y) * uy;
        double line = std::fabs(ux * (cy - v.y) - uy * (cx - v.x));
        double fx = v.x + along * ux, fy = v.y + along * uy;
        if (line - r - GEO_EPS < s.best && fx >= std::fmin(v.x, t.x) && fx <= std::fmax(v.x, t.x) &&
            fy >= std::fmin(v.y, t.y) && fy <= std::fmax(v.y, t.y))
          dist_candidate(w, fx, fy, inside, s);
        continue;
      }
      const GeoPoint &ca = p[m], &end = p[(m + 1) % np];
      double ra = geo_hypot((double)v.x - ca.x, (double)v.y - ca.y);
      double dx = cx - ca.x, dy = cy - ca.y, dc = geo_hypot(dx, dy);
      if (!(dc > GEO_ZERO)) continue;
      double gap = std::fabs(dc - r) - ra;
      if (!(gap >= 0 && gap - GEO_EPS < s.best)) continue;
      double sense = dc < r ? -1 : 1;  // away from C when CA lies inside B's circle
      double ex = ca.x + sense * 2 * ra * dx / dc, ey = ca.y + sense * 2 * ra * dy / dc;
      if (geo_segarccross(w, ca.x, ca.y, ex, ey, v.x, v.y, end.x, end.y, ca.x, ca.y,
                          ca.type == GEO_PT_CW, 1) > 0)
        dist_candidate(w, w->result1.x, w->result1.y, inside, s);
    }
  }
}

// Steps 1 and 2 in one direction: q is prepared, the corners and edges of p are tested.
// *inside receives whether p counts as inside q. 0 or a failure of preparation.
static int dist_direction(GeoWork *w, const GeoPoint *p, int np, const GeoPoint *q, int nq,
                          bool *inside, DistState &s) {
  int r = geo_preppoly(w, q, nq);
  if (r != 0) return r;
  bool first = true;
  for (int i = 0; i < np && !s.overlap; ++i) {
    if (p[i].type != GEO_PT_CORNER) continue;
    if (first) {
      *inside = geo_pointpolydist(w, p[i].x, p[i].y) < 0;
      first = false;
    }
    dist_candidate(w, p[i].x, p[i].y, *inside, s);
  }
  if (!s.overlap) dist_arcs(w, p, np, q, nq, *inside, s);
  geo_freeedges(w);
  return 0;
}

static bool has_corner(const GeoPoint *p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i].type == GEO_PT_CORNER) return true;
  return false;
}

int geo_polypolydist(GeoWork *work, const GeoPoint *a, int na, const GeoPoint *b, int nb,
                     double *dist) {
  if (na < 1 || nb < 1 || !has_corner(a, na) || !has_corner(b, nb)) return -1;
  DistState s{HUGE_VAL};
  bool ainb = false, bina = false;
  int r = dist_direction(work, a, na, b, nb, &ainb, s);
  if (r != 0) return r;
  if (!s.overlap) {
    r = dist_direction(work, b, nb, a, na, &bina, s);
    if (r != 0) return r;
  }
  if (!s.overlap && !(ainb && bina)) {
    r = geo_polycross(work, a, na, b, nb);
    if (r < 0) return r;
    s.overlap = r == 1;
  }
  if (dist) *dist = (s.overlap || ainb || bina) ? 0 : s.best;
  return 0;
}
