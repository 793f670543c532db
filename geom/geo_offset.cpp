// Offset of a closed counterclockwise polygon by a signed distance (geo_offsetpoly).
//
// Every input edge becomes a piece: a straight edge moved by dist along its right-hand normal,
// an arc with the same centre and a radius grown (counterclockwise arc) or shrunk (clockwise)
// by dist. Consecutive pieces are joined at the input vertex V between them:
//
//        piece p        M (miter)         convex corner, growing:
//   ------------------.  .                  miter M when allowed and near enough,
//                     | /                   else a round join: p's end, V as centre, q's start
//            V +      |/  piece q         concave corner: the pieces cross and are cut there
//                     |
//
// Round joins are arcs of radius |dist| around V (sense 1 when growing, 2 when shrinking); a join
// whose pieces neither meet nor may use a miter is always round. A round join may follow a miter
// or another round join directly: each join starts at the end of the piece before it, so arcs
// and miters alternate along the outline without overlapping. Joins across collapsed arcs use
// the midpoint of the two vertices as centre when they coincide, else a straight connection.
//
// What joins cannot resolve locally is handled after them: a straight piece that runs backwards
// between its two joins (swallowed by its neighbours, see swallow) is dropped where that is the
// offset of its chain; pieces of distant edges that cross make the outline cross itself and
// geo_closepoly refuses it; and a result corner that still comes nearer than |dist| to the input
// (verify) refuses the offset. So the operation answers a closed counterclockwise polygon that
// keeps |dist| from the input outline at its corners, or -1.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "geo_edge.h"
#include "geo_int.h"
#include "geo_outline.h"
#include "geo_poly.h"
#include "utl_mem.h"

namespace {

// One offset piece of an input edge.
struct Piece {
  int vs, ve;             // input indexes of the edge's start and end vertex
  int centre;             // input index of the arc centre, -1 for a straight edge
  bool collapsed;         // an arc shrunk to nothing: no piece
  double sx, sy, ex, ey;  // the piece's start and end
  double cx, cy;          // arc centre
  int sense;              // GEO_PT_CCW or GEO_PT_CW for an arc
  double dx, dy, len;     // the input edge's vector and length (straight edges)
};

struct OffsetCtx {
  GeoWork *work;
  const GeoPoint *pts;
  int n;
  double dist, a;
  int rounded;
  int sense;  // sense of round joins
  std::vector<Piece> pieces;
};

// Builds the piece of the edge starting at corner i; -1 when the edge has no length or radius
// (fault location set).
int make_piece(OffsetCtx &c, int i, Piece *p) {
  const GeoPoint *pts = c.pts;
  int k = (i + 1) % c.n;
  const GeoPoint &v = pts[i];
  p->vs = i;
  p->collapsed = false;
  p->centre = -1;
  p->dx = p->dy = p->len = 0;
  if (!geo_iscentre(pts[k])) {
    const GeoPoint &w = pts[k];
    p->ve = k;
    double dx = (double)w.x - v.x, dy = (double)w.y - v.y, len = geo_hypot(dx, dy);
    if (!(len > GEO_ZERO)) {
      geo_setresult(c.work, v.x, v.y, w.x, w.y);
      return -1;
    }
    double nx = dy * c.dist / len, ny = -dx * c.dist / len;
    p->sx = v.x + nx;
    p->sy = v.y + ny;
    p->ex = w.x + nx;
    p->ey = w.y + ny;
    p->dx = dx;
    p->dy = dy;
    p->len = len;
    return 0;
  }
  const GeoPoint &m = pts[k], &w = pts[(k + 1) % c.n];
  p->centre = k;
  p->ve = (k + 1) % c.n;
  p->cx = m.x;
  p->cy = m.y;
  p->sense = m.type;
  double r1 = geo_hypot((double)v.x - m.x, (double)v.y - m.y);
  double r2 = geo_hypot((double)w.x - m.x, (double)w.y - m.y);
  if (!(r1 > GEO_ZERO) || !(r2 > GEO_ZERO)) {
    const GeoPoint &bad = r1 > GEO_ZERO ? w : v;
    geo_setresult(c.work, bad.x, bad.y, m.x, m.y);
    return -1;
  }
  double grow = m.type == GEO_PT_CCW ? c.dist : -c.dist;
  if (!(grow > -0.98 * r1) || !(grow > -0.98 * r2)) {
    p->collapsed = true;
    return 0;
  }
  p->sx = m.x + ((double)v.x - m.x) * (r1 + grow) / r1;
  p->sy = m.y + ((double)v.y - m.y) * (r1 + grow) / r1;
  p->ex = m.x + ((double)w.x - m.x) * (r2 + grow) / r2;
  p->ey = m.y + ((double)w.y - m.y) * (r2 + grow) / r2;
  return 0;
}

int add(OffsetCtx &c, double x, double y, int type) {
  return geo_addpoint(&c.work->list, x, y, type);
}

// A round join from p's end to q's start around (vx, vy), or a straight connection when there
// is no centre (across a collapsed arc whose two vertices differ).
int round_join(OffsetCtx &c, const Piece &p, const Piece &q, bool centre, double vx, double vy) {
  int r = add(c, p.ex, p.ey, GEO_PT_CORNER);
  if (r == 0 && centre) r = add(c, vx, vy, c.sense);
  if (r == 0) r = add(c, q.sx, q.sy, GEO_PT_CORNER);
  return r;
}

// The miter rules of two straight pieces at input vertex v (index iv): 1 when the miter point
// must be used whatever its distance (no rounding wanted, or a short edge running on nearly in
// the direction of the edge after or before the corner).
bool miter_forced(const OffsetCtx &c, const Piece &p, const Piece &q, bool collapsed) {
  if (!c.rounded && !collapsed) return true;
  if (p.len <= c.a && geo_cornersharp(p.dx, p.dy, p.len, c.n, q.ve, c.pts) == 0) return true;
  if (q.len <= c.a && geo_cornersharp(q.dx, q.dy, q.len, c.n, q.vs - 2, c.pts) == 0) return true;
  return false;
}

// The join of two straight pieces when it is a single point: the miter point, or the crossing
// of the two pieces. False when the join is round.
bool straight_point(OffsetCtx &c, const Piece &p, const Piece &q, bool collapsed, double *x,
                    double *y) {
  double mx = q.sx, my = q.sy;  // parallel lines give the next piece's start
  geo_linecrossfine(p.sx, p.sy, p.ex, p.ey, q.sx, q.sy, q.ex, q.ey, &mx, &my);
  if (miter_forced(c, p, q, collapsed) || geo_dist(mx, my, p.ex, p.ey) <= c.a + GEO_EPS) {
    *x = mx;
    *y = my;
    return true;
  }
  if (geo_segsegcross(c.work, p.sx, p.sy, p.ex, p.ey, q.sx, q.sy, q.ex, q.ey)) {
    *x = c.work->result1.x;
    *y = c.work->result1.y;
    return true;
  }
  return false;
}

int join_straight(OffsetCtx &c, const Piece &p, const Piece &q, bool collapsed, bool centre,
                  double vx, double vy) {
  double x, y;
  if (straight_point(c, p, q, collapsed, &x, &y)) return add(c, x, y, GEO_PT_CORNER);
  return round_join(c, p, q, centre, vx, vy);
}

// Joins with an arc piece: at the meeting point of the two pieces, else round.
int join_arc(OffsetCtx &c, const Piece &p, const Piece &q, bool centre, double vx, double vy) {
  GeoWork *w = c.work;
  int cnt, small;
  if (p.centre < 0) {
    cnt = geo_segarccross(w, p.sx, p.sy, p.ex, p.ey, q.sx, q.sy, q.ex, q.ey, q.cx, q.cy,
                          q.sense == GEO_PT_CW, 1);
    small = c.n == 3;
  } else if (q.centre < 0) {
    cnt = geo_segarccross(w, q.sx, q.sy, q.ex, q.ey, p.sx, p.sy, p.ex, p.ey, p.cx, p.cy,
                          p.sense == GEO_PT_CW, 1);
    small = c.n == 3;
  } else {
    cnt = geo_arcarccross(w, p.sx, p.sy, p.ex, p.ey, p.cx, p.cy, p.sense == GEO_PT_CW, q.sx, q.sy,
                          q.ex, q.ey, q.cx, q.cy, q.sense == GEO_PT_CW);
    small = c.n == 4;
  }
  if (cnt == 0) return round_join(c, p, q, centre, vx, vy);
  GeoXY m = w->result1;
  if (cnt == 2) {
    if (!small) {
      geo_setresult(w, vx, vy, vx, vy);
      return -1;
    }
    const GeoXY &o = w->result2;
    if (geo_dist(o.x, o.y, p.ex, p.ey) < geo_dist(m.x, m.y, p.ex, p.ey)) m = o;
  }
  return add(c, m.x, m.y, GEO_PT_CORNER);
}

// The join from piece p to piece q. collapsed tells that arcs collapsed between them, gap that
// pieces are missing between them (collapsed arcs or swallowed straight pieces); a round join
// across a gap is made around the midpoint of the input vertices on either side when they
// coincide, else without a centre.
int join(OffsetCtx &c, const Piece &p, const Piece &q, bool collapsed, bool gap) {
  if (geo_near(p.ex, p.ey, q.sx, q.sy, GEO_EPS)) return add(c, p.ex, p.ey, GEO_PT_CORNER);
  const GeoPoint &lo = c.pts[p.ve], &hi = c.pts[q.vs];
  bool centre = !gap || geo_near(lo.x, lo.y, hi.x, hi.y, GEO_EPS);
  double vx = hi.x, vy = hi.y;
  if (gap) {
    vx = ((double)lo.x + hi.x) / 2;
    vy = ((double)lo.y + hi.y) / 2;
  }
  if (p.centre < 0 && q.centre < 0) return join_straight(c, p, q, collapsed, centre, vx, vy);
  return join_arc(c, p, q, centre, vx, vy);
}

// The live pieces as a ring: piece index, neighbours, and whether arcs collapsed or straight
// pieces were swallowed between a piece and its predecessor.
struct Ring {
  std::vector<int> piece, prev, next;
  std::vector<char> collapsed, gap, gone;
  int alive = 0;
};

Ring make_ring(const OffsetCtx &c) {
  Ring g;
  int total = (int)c.pieces.size();
  for (int k = 0; k < total; ++k)
    if (!c.pieces[k].collapsed) g.piece.push_back(k);
  int m = (int)g.piece.size();
  g.alive = m;
  for (int t = 0; t < m; ++t) {
    g.prev.push_back((t + m - 1) % m);
    g.next.push_back((t + 1) % m);
    int before = g.piece[(t + m - 1) % m];
    bool coll = m == 1 ? total > 1 : (g.piece[t] - before + total) % total != 1;
    g.collapsed.push_back(coll);
    g.gap.push_back(coll);
    g.gone.push_back(0);
  }
  return g;
}

// Whether (x, y) keeps the distance a (less 0.01) from the input edges of the given pieces.
bool clear_of(OffsetCtx &c, const std::vector<int> &edges, double x, double y) {
  for (int k : edges) {
    const Piece &e = c.pieces[k];
    const GeoPoint &v = c.pts[e.vs], &w = c.pts[e.ve];
    geo_prepseg(c.work, v.x, v.y, w.x, w.y);
    if (geo_pointsegdist(c.work, x, y) < c.a - GEO_EPS) return false;
  }
  return true;
}

// A straight piece whose two joins are single points in the wrong order along its edge has been
// swallowed by its neighbours (a short edge between two convex corners when shrinking, between
// two concave ones when growing): emitted as it is, it would run backwards and bring the outline
// nearer than |dist| to the input. Such a piece is dropped and its neighbours joined directly,
// as long as their joint keeps the distance from every input edge dropped there; otherwise the
// pieces stay, the outline crosses itself and the offset is refused.
//
//      p          r                p          r
//   ------ x2  x1 ------   =>   ------  M  ------      (x1, x2: joins of q; M: join of p, r)
//           \__/ q                    (q dropped)
// Whether the straight piece at ring position t runs backwards between its two joins.
bool inverted(OffsetCtx &c, const Ring &g, int t) {
  int pt = g.prev[t], nt = g.next[t];
  const Piece &p = c.pieces[g.piece[pt]], &q = c.pieces[g.piece[t]], &r = c.pieces[g.piece[nt]];
  if (p.centre >= 0 || q.centre >= 0 || r.centre >= 0) return false;
  double x1, y1, x2, y2;
  if (!straight_point(c, p, q, g.collapsed[t], &x1, &y1) ||
      !straight_point(c, q, r, g.collapsed[nt], &x2, &y2))
    return false;
  return (x2 - x1) * q.dx + (y2 - y1) * q.dy < 0;
}

void swallow(OffsetCtx &c, Ring &g) {
  std::vector<std::vector<int>> dropped(g.piece.size());
  std::vector<int> work;
  for (int t = 0; t < (int)g.piece.size(); ++t) work.push_back(t);
  while (!work.empty() && g.alive > 3) {
    int t = work.back();
    work.pop_back();
    if (g.gone[t] || !inverted(c, g, t)) continue;
    int pt = g.prev[t], nt = g.next[t];
    // A piece between two that run forward: where everything runs backwards the polygon turns
    // inside out as a whole and is refused as such.
    if (inverted(c, g, pt) || inverted(c, g, nt)) continue;
    const Piece &p = c.pieces[g.piece[pt]], &q = c.pieces[g.piece[t]], &r = c.pieces[g.piece[nt]];
    // Only where both corners of q turn away from the offset side (left turns when shrinking,
    // right turns when growing) is dropping q the offset of the chain p, q, r.
    double turn1 = p.dx * q.dy - p.dy * q.dx, turn2 = q.dx * r.dy - q.dy * r.dx;
    if (c.dist < 0 ? (turn1 <= 0 || turn2 <= 0) : (turn1 >= 0 || turn2 >= 0)) continue;
    bool coll = g.collapsed[nt] || g.collapsed[t];
    double mx, my;
    if (!straight_point(c, p, r, coll, &mx, &my)) continue;
    std::vector<int> gone = dropped[t];
    gone.insert(gone.end(), dropped[nt].begin(), dropped[nt].end());
    gone.push_back(g.piece[t]);
    if (!clear_of(c, gone, mx, my)) continue;
    g.gone[t] = 1;
    --g.alive;
    g.next[pt] = nt;
    g.prev[nt] = pt;
    g.collapsed[nt] = coll;
    g.gap[nt] = 1;
    dropped[nt] = std::move(gone);
    work.push_back(pt);
    work.push_back(nt);
  }
}

// Steps 2 to 4: pieces, then the joins walked once around, each followed by the next piece's
// arc centre.
int build(OffsetCtx &c) {
  for (int i = 0; i < c.n; ++i) {
    if (c.pts[i].type != GEO_PT_CORNER) continue;
    Piece p;
    if (make_piece(c, i, &p) != 0) return -1;
    c.pieces.push_back(p);
  }
  Ring g = make_ring(c);
  swallow(c, g);
  int first = 0;
  while (first < (int)g.piece.size() && g.gone[first]) ++first;
  for (int t = first, k = 0; k < g.alive; ++k) {
    int u = g.next[t];
    const Piece &p = c.pieces[g.piece[t]], &q = c.pieces[g.piece[u]];
    int r = join(c, p, q, g.collapsed[u], g.gap[u]);
    if (r == 0 && q.centre >= 0) r = add(c, q.cx, q.cy, q.sense);
    if (r != 0) {
      if (r == -1)
        geo_setresult(c.work, c.pts[q.vs].x, c.pts[q.vs].y, c.pts[q.vs].x, c.pts[q.vs].y);
      return r;
    }
    t = u;
  }
  return 0;
}

// Distance of (x, y) from one input edge (straight, or the arc around its centre).
double edge_dist(const GeoPoint *pts, const GeoEdgeRef &e, double x, double y) {
  const GeoPoint &s = pts[e.start], &t = pts[e.end];
  double ds = geo_dist(x, y, s.x, s.y), dt = geo_dist(x, y, t.x, t.y);
  if (e.centre < 0) {
    double dx = (double)t.x - s.x, dy = (double)t.y - s.y, l2 = dx * dx + dy * dy;
    double u = l2 > 0 ? ((x - s.x) * dx + (y - s.y) * dy) / l2 : -1;
    if (u <= 0 || u >= 1) return std::fmin(ds, dt);
    return std::fabs((x - s.x) * dy - (y - s.y) * dx) / std::sqrt(l2);
  }
  const GeoPoint &c = pts[e.centre];
  double a0 = std::atan2(s.y - (double)c.y, s.x - (double)c.x);
  double a1 = std::atan2(t.y - (double)c.y, t.x - (double)c.x);
  double ap = std::atan2(y - c.y, x - c.x);
  double sweep = c.type == GEO_PT_CCW ? a1 - a0 : a0 - a1;
  double at = c.type == GEO_PT_CCW ? ap - a0 : a0 - ap;
  while (sweep <= 0) sweep += GEO_TWOPI;
  while (at < 0) at += GEO_TWOPI;
  if (at > sweep) return std::fmin(ds, dt);
  double r = geo_dist(s.x, s.y, c.x, c.y);
  return std::fabs(geo_dist(x, y, c.x, c.y) - r);
}

// The input edges in a uniform grid: every edge is listed in each cell that its box, widened by
// the offset distance, touches, so that the edges within that distance of a point are all in the
// point's own cell. Cells are about as many as edges (at most 2048 a side).
struct EdgeGrid {
  double x0 = 0, y0 = 0, size = 1;
  int nx = 0, ny = 0;
  std::vector<int> start, items;  // cell c lists items[start[c]] .. items[start[c + 1] - 1]

  void cells(const GeoBox &b, double a, int *cx0, int *cy0, int *cx1, int *cy1) const {
    *cx0 = std::max(0, (int)((b.xmin - a - x0) / size));
    *cy0 = std::max(0, (int)((b.ymin - a - y0) / size));
    *cx1 = std::min(nx - 1, (int)((b.xmax + a - x0) / size));
    *cy1 = std::min(ny - 1, (int)((b.ymax + a - y0) / size));
  }

  void build(const std::vector<GeoEdgeRef> &edges, double a) {
    GeoBox all = edges[0].box;
    for (const GeoEdgeRef &e : edges) {
      all.xmin = std::fmin(all.xmin, e.box.xmin);
      all.ymin = std::fmin(all.ymin, e.box.ymin);
      all.xmax = std::fmax(all.xmax, e.box.xmax);
      all.ymax = std::fmax(all.ymax, e.box.ymax);
    }
    x0 = all.xmin - a;
    y0 = all.ymin - a;
    double w = all.xmax - all.xmin + 2 * a, h = all.ymax - all.ymin + 2 * a;
    size = std::fmax(std::sqrt(w * h / (double)edges.size()), std::fmax(w, h) / 2048);
    if (!(size > 0)) size = 1;
    nx = (int)(w / size) + 1;
    ny = (int)(h / size) + 1;
    start.assign((size_t)nx * ny + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) {
        for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
        items.assign(start.back(), 0);
      }
      for (int k = 0; k < (int)edges.size(); ++k) {
        int cx0, cy0, cx1, cy1;
        cells(edges[k].box, a, &cx0, &cy0, &cx1, &cy1);
        for (int cy = cy0; cy <= cy1; ++cy)
          for (int cx = cx0; cx <= cx1; ++cx) {
            size_t c = (size_t)cy * nx + cx;
            if (pass == 0)
              ++start[c + 1];
            else
              items[start[c]++] = k;
          }
      }
    }
    for (size_t c = start.size() - 1; c > 0; --c) start[c] = start[c - 1];
    start[0] = 0;
  }
};

// The result contract: every corner of the result keeps the distance a (less 0.01) from the
// input outline. Joins are local; where pieces of distant edges interfere without making the
// outline cross itself, this finds the corner that came too near (it becomes the fault
// location) and the offset is refused.
int verify(OffsetCtx &c) {
  std::vector<GeoEdgeRef> edges;
  geo_edgerefs(c.pts, c.n, edges);
  if (edges.empty()) return 0;
  EdgeGrid grid;
  grid.build(edges, c.a);
  const GeoPointList &l = c.work->list;
  double lim = c.a - GEO_EPS;
  for (int i = 0; i < l.count; ++i) {
    const GeoPoint &p = l.points[i];
    if (p.type != GEO_PT_CORNER) continue;
    double fx = (p.x - grid.x0) / grid.size, fy = (p.y - grid.y0) / grid.size;
    if (!(fx >= 0 && fy >= 0 && fx < grid.nx && fy < grid.ny)) continue;  // far from every edge
    size_t cell = (size_t)(int)fy * grid.nx + (int)fx;
    for (int k = grid.start[cell]; k < grid.start[cell + 1]; ++k) {
      const GeoEdgeRef &e = edges[grid.items[k]];
      if (p.x < e.box.xmin - c.a || p.x > e.box.xmax + c.a || p.y < e.box.ymin - c.a ||
          p.y > e.box.ymax + c.a)
        continue;
      if (edge_dist(c.pts, e, p.x, p.y) < lim) {
        geo_setresultpt(c.work, p);
        return -1;
      }
    }
  }
  return 0;
}

// Step 6: the clearance check between input and result.
int check(GeoWork *w, const GeoPoint *in, int n, double dist, int check) {
  if (check != 1 && check != 2) return 0;
  const GeoPoint *res = w->list.points;
  int nr = w->list.count, r = 1;
  if (dist > GEO_ZERO)
    r = geo_polyinside(w, res, nr, in, n, dist, check == 2, 1);
  else if (dist < -GEO_ZERO)
    r = geo_polyinside(w, in, n, res, nr, -dist, check == 2, 0);
  return r == 1 ? 0 : r == 0 ? -1 : -2;
}

}  // namespace

int geo_offsetpoly(GeoWork *work, GeoPoint **out, int *nout, const GeoPoint *points, int n,
                   double dist, int rounded, int check_) {
  geo_clearpoly(&work->list);
  *out = nullptr;
  *nout = 0;
  if (n < 3 || !geo_okpoints(points, n) || !(std::fabs(dist) <= 1e30)) {
    if (n > 0)
      geo_setresultpt(work, points[0]);
    else
      geo_setresult(work, 0, 0, 0, 0);
    return -1;
  }
  OffsetCtx c{work, points, n, dist, std::fabs(dist), rounded, dist >= 0 ? GEO_PT_CCW : GEO_PT_CW,
              {}};
  int r;
  try {
    r = build(c);
  } catch (const std::bad_alloc &) {
    r = -2;
  }
  if (r == 0) r = geo_closepoly(work);
  if (r == 0 && work->reversed) {
    geo_setresultpt(work, points[0]);  // the offset turned inside out
    r = -1;
  }
  if (r == 0) r = check(work, points, n, dist, check_);
  try {
    if (r == 0) r = verify(c);
  } catch (const std::bad_alloc &) {
    r = -2;
  }
  if (r != 0) {
    geo_clearpoly(&work->list);
    return r;
  }
  *out = work->list.points;
  *nout = work->list.count;
  work->list.points = nullptr;  // handed over: the caller owns the array now
  work->list.count = 0;
  work->list.capacity = 0;
  return 0;
}
