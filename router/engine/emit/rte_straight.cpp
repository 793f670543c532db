// Router engine emission: the straightening of a routed path in the gridless modes. Its
// geometry is rebuilt from its grid points, its ends slid so that the first bend moves to where
// a later segment meets the line through the pad, small zigzags flattened (gridless mode 1),
// spikes and jogs taken out and points on a straight line dropped. A slide, a flattening or a
// jog taken out is made only where the clearance check finds the new segments free.
#include <cmath>
#include <vector>

#include "geo_edge.h"
#include "geo_point.h"
#include "rte_clearance_int.h"
#include "rte_design_int.h"
#include "rte_emit_int.h"
#include "rte_int.h"

namespace {

// The clearance probe of a new segment of the route: 1 when free.
bool segfree(const RteRoute &rt, double x1, double y1, double x2, double y2, int layer) {
  RteEngine &e = rte_en;
  e.clr.probe = RteProbe{x1, y1, x2, y2, layer, rt.width / 2.0, 0};
  return rte_clrcheck(RTE_CLR_SEG, 0, -1, e.nets.at(rt.net)->clearance, 0, 0, rt.net, 1, 1,
                      nullptr) == 0;
}

// The first change takes the route out of the clearance index.
void firstchange(int route, int *unchanged) {
  if (!*unchanged) return;
  *unchanged = 0;
  rte_routeunindex(route);
}

// Point k may move: no start or end of a path itself, no via or pad point beside it.
bool movable(const RteRoute &rt, int k) {
  int f = rt.geo[k].flags & RTE_GP_ROLE;
  if (f == RTE_GP_FIRST || f == RTE_GP_LAST) return false;
  for (int j = k - 1; j <= k + 1; ++j)
    if (rt.geo[j].flags & RTE_GP_OBJ) return false;
  return true;
}

// Points k-1, k, k+1 form two segments of one path on one layer (no path end between them).
bool twosegs(const RteGeoPt *g, int k) {
  return !(g[k - 1].flags & RTE_GP_LAST) && !(g[k].flags & (RTE_GP_FIRST | RTE_GP_LAST)) &&
         !(g[k + 1].flags & RTE_GP_FIRST) && g[k - 1].layer == g[k].layer &&
         g[k].layer == g[k + 1].layer;
}

double seglen(const RteGeoPt &a, const RteGeoPt &b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The crossing of the line through a and b with the line through c and d: the parameter along
// a->b (1 at b) and the point; false for (nearly) parallel lines.
bool crossing(const RteGeoPt &a, const RteGeoPt &b, const RteGeoPt &c, const RteGeoPt &d, double *t,
              double *x, double *y) {
  const double ux = b.x - a.x, uy = b.y - a.y, vx = d.x - c.x, vy = d.y - c.y;
  const double den = ux * vy - uy * vx;
  if (std::fabs(den) <= 1e-9 * std::hypot(ux, uy) * std::hypot(vx, vy)) return false;
  *t = ((c.x - a.x) * vy - (c.y - a.y) * vx) / den;
  *x = a.x + *t * ux, *y = a.y + *t * uy;
  return true;
}

// Drops points j .. j + count - 1 of the geometry.
void drop(RteRoute &rt, int *n, int j, int count) {
  for (int k = j; k + count < *n; ++k) rt.geo[k] = rt.geo[k + count];
  *n -= count;
}

// Spikes: a point where the path turns back by more than a right angle (an out-and-back step
// where offsets and jogs meet, an acid trap on etching) is dropped, the segment between its
// neighbours taking the place of its two. When one of the two is at most half the width long
// the new segment lies inside their copper (a point of the triangle is no farther from the
// longer segment than the shorter one is long); else it must keep its clearance.
void dropspikes(RteRoute &rt, int *n, int *unchanged, int route) {
  RteGeoPt *g = rt.geo;
  for (int k = 1; k + 1 < *n;) {
    if (!movable(rt, k) || !twosegs(g, k)) {
      ++k;
      continue;
    }
    const RteGeoPt &a = g[k - 1], &b = g[k], &c = g[k + 1];
    const int spike = rte_spike(b.x - a.x, b.y - a.y, c.x - b.x, c.y - b.y, rt.width);
    if (spike == 0 || (spike == 1 && !segfree(rt, a.x, a.y, c.x, c.y, b.layer))) {
      ++k;
      continue;
    }
    firstchange(route, unchanged);
    drop(rt, n, k, 1);
    if (k > 1) --k;
  }
}

// Jogs: a segment b->c shorter than the width between two parallel runs a->b and c->d of the
// same way, offset sideways. One run goes onto the other's line where the new segments keep
// their clearance: the segment before the run (z->a) meets the other run's line at p, and z, p,
// d replace z, a, b, c, d; or, the other way, a, p, e replace a, b, c, d, e with p where the line
// a->b meets d->e. The shorter run is moved first. Only points that may move are taken out.
void dropjogs(RteRoute &rt, int *n, int *unchanged, int route) {
  RteGeoPt *g = rt.geo;
  for (int k = 1; k + 2 < *n; ++k) {
    if (!movable(rt, k) || !movable(rt, k + 1) || !twosegs(g, k) || !twosegs(g, k + 1)) continue;
    const RteGeoPt &a = g[k - 1], &b = g[k], &c = g[k + 1], &d = g[k + 2];
    const double la = seglen(a, b), lb = seglen(b, c), lc = seglen(c, d);
    const double ax = b.x - a.x, ay = b.y - a.y, cx = d.x - c.x, cy = d.y - c.y;
    if (la <= 0.01 || lc <= 0.01 || lb >= rt.width - 0.01 ||
        std::fabs(ax * cy - ay * cx) > 1e-6 * la * lc || ax * cx + ay * cy <= 0 ||
        std::fabs(ax * (c.y - b.y) - ay * (c.x - b.x)) / la <= 0.01)
      continue;
    const int sides[2] = {la <= lc ? 0 : 1, la <= lc ? 1 : 0};
    for (int side : sides) {
      // side 0: a moves (its run a->b onto c->d's line); side 1: d moves.
      const int m = side == 0 ? k - 1 : k + 2;  // the moving run's outer point
      const int o = side == 0 ? k - 2 : k + 3;  // the point before (after) it
      if (o < 0 || o >= *n || !movable(rt, m) || !twosegs(g, side == 0 ? k - 1 : k + 2)) continue;
      double t = 0, px = 0, py = 0;
      if (!(side == 0 ? crossing(g[o], a, c, d, &t, &px, &py)
                      : crossing(g[o], d, a, b, &t, &px, &py)) ||
          t * seglen(g[o], g[m]) <= 0.01)
        continue;
      // The new run goes the runs' way: p before d (side 0), after a (side 1).
      const RteGeoPt &far = side == 0 ? d : a;
      if ((side == 0 ? (d.x - px) * ax + (d.y - py) * ay : (px - a.x) * ax + (py - a.y) * ay) <=
          0.01)
        continue;
      if (!segfree(rt, g[o].x, g[o].y, px, py, b.layer) ||
          !segfree(rt, px, py, far.x, far.y, b.layer))
        continue;
      firstchange(route, unchanged);
      // Keep one of the three dropped points as p (its flags are those of a plain point).
      const int first = side == 0 ? k - 1 : k;
      g[first].x = (float)px, g[first].y = (float)py;
      drop(rt, n, first + 1, 2);
      break;
    }
  }
}

// Corners too near other nets' copper: where two runs shifted off their grid lines meet, the
// corner takes both shifts, which the checks of the two runs each saw only in part (two such
// corners of different nets diagonally beside each other come 17 units apart, centre to centre).
// A corner point whose two segments do not keep their clearance is cut by a 45-degree-like
// chamfer, the shortest of half the width, the width, half a grid and a grid (shorter than both
// segments) whose three new segments keep it.
void cutcorners(RteRoute &rt, int *n, int *unchanged, int route) {
  const double sizes[4] = {rt.width / 2, rt.width, rte_en.cell / 2.0, (double)rte_en.cell};
  for (int k = 1; k + 1 < *n; ++k) {
    RteGeoPt *g = rt.geo;
    if (!movable(rt, k) || !twosegs(g, k)) continue;
    const RteGeoPt a = g[k - 1], b = g[k], c = g[k + 1];
    const double la = seglen(a, b), lc = seglen(b, c);
    if (la <= 0.01 || lc <= 0.01 ||
        std::fabs((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x)) <= 0.01 * la * lc)
      continue;
    if (segfree(rt, a.x, a.y, b.x, b.y, b.layer) && segfree(rt, b.x, b.y, c.x, c.y, b.layer))
      continue;
    bool cut = false;
    for (double size : sizes) {
      if (size >= la - 0.01 || size >= lc - 0.01) break;
      const double px = b.x + (a.x - b.x) * size / la, py = b.y + (a.y - b.y) * size / la;
      const double qx = b.x + (c.x - b.x) * size / lc, qy = b.y + (c.y - b.y) * size / lc;
      if (!segfree(rt, a.x, a.y, px, py, b.layer) || !segfree(rt, px, py, qx, qy, b.layer) ||
          !segfree(rt, qx, qy, c.x, c.y, b.layer))
        continue;
      firstchange(route, unchanged);
      // One point more: the geometry and the (unused, unindexed) handles grown by one.
      rt.geo = g = static_cast<RteGeoPt *>(rte_realloc(g, sizeof(RteGeoPt) * (*n + 1)));
      if (rt.hnd) rte_free(rt.hnd), rt.hnd = nullptr;
      for (int j = *n; j > k + 1; --j) g[j] = g[j - 1];
      ++*n;
      g[k].x = (float)px, g[k].y = (float)py;
      g[k + 1] = g[k], g[k + 1].x = (float)qx, g[k + 1].y = (float)qy;
      ++k;
      cut = true;
      break;
    }
    // No chamfer fits (a leg no longer than the smallest one, as where a path's last short step
    // turns onto its net's copper beside another net's pad): the corner is dropped where the
    // segment between its neighbours keeps the clearance.
    if (!cut && segfree(rt, a.x, a.y, c.x, c.y, b.layer)) {
      firstchange(route, unchanged);
      drop(rt, n, k, 1);
      --k;
    }
  }
}

}  // namespace

void rte_slide(int route, int E, int P1, int *unchanged) {
  RteEngine &e = rte_en;
  RteRoute &rt = *e.routes.at(route);
  RteGeoPt *g = rt.geo;
  const double grid = e.cell;
  double ux = g[P1].x - g[E].x, uy = g[P1].y - g[E].y, len = 0;
  geo_normalize(&ux, &uy, &len);
  const bool horiz = std::fabs(uy) <= 0.01;
  if (!horiz && std::fabs(ux) > 0.01) return;
  firstchange(route, unchanged);
  // Along (a) and across (c) the end line.
  auto along = [&](const RteGeoPt &p) { return horiz ? (double)p.x : (double)p.y; };
  auto across = [&](const RteGeoPt &p) { return horiz ? (double)p.y : (double)p.x; };
  const double ua = horiz ? ux : uy;
  const double lo = std::fmin(along(g[E]), along(g[P1])), hi = std::fmax(along(g[E]), along(g[P1]));
  const int dir = P1 > E ? 1 : -1;
  const int stopflag = dir > 0 ? RTE_GP_LAST : RTE_GP_FIRST;
  int best = -1;
  double bnx = 0, bny = 0;
  bool bestdiag = false;
  for (int q = P1 + dir; q >= 0 && q < rt.ngeo; q += dir) {
    const int s = q + dir;
    if ((g[q].flags & (stopflag | RTE_GP_OBJ)) || std::fabs(across(g[q]) - across(g[E])) >= grid ||
        s < 0 || s >= rt.ngeo)
      break;
    double vx = g[s].x - g[q].x, vy = g[s].y - g[q].y, vl = 0;
    geo_normalize(&vx, &vy, &vl);
    const double va = horiz ? vx : vy, vc = horiz ? vy : vx;
    if (std::fabs(vc) <= 0.01) continue;
    // The end line up to s's place along it (and a tenth of a grid on), the segment extended
    // backwards by one and a half grids.
    double ea = along(g[s]) + 0.1 * grid * ua;
    double ex = horiz ? ea : g[E].x, ey = horiz ? g[E].y : ea;
    if (!geo_segsegcross(&rte_if.work, g[E].x, g[E].y, ex, ey, g[q].x - 1.5 * grid * vx,
                         g[q].y - 1.5 * grid * vy, g[s].x, g[s].y))
      continue;
    const double nx = rte_if.work.result1.x, ny = rte_if.work.result1.y;
    const double na = horiz ? nx : ny;
    if (na > lo && na < hi) continue;
    const int layer = g[q].layer;
    if (!segfree(rt, g[E].x, g[E].y, nx, ny, layer) || !segfree(rt, nx, ny, g[s].x, g[s].y, layer))
      continue;
    const bool diag = std::fabs(va) > 0.01;
    const double ba = horiz ? bnx : bny;
    if (diag || !bestdiag || (best >= 0 && std::fabs(ba - na) >= grid)) {
      best = q, bnx = nx, bny = ny, bestdiag = diag;
    }
  }
  if (best < 0) return;
  for (int k = P1 + dir; k != best; k += dir) (horiz ? g[k].y : g[k].x) = horiz ? g[E].y : g[E].x;
  g[best].x = (float)bnx, g[best].y = (float)bny;
}

void rte_flatten(int route, int *unchanged) {
  RteEngine &e = rte_en;
  RteRoute &rt = *e.routes.at(route);
  RteGeoPt *g = rt.geo;
  int n = rt.ngeo;
  // Zigzags (gridless mode 1): a flattening is made only where its two new segments keep
  // their clearance.
  const double grid = e.cell;
  if (e.p36 == 1) {
    for (int k = n - 2; k >= 1; --k) {
      if (!movable(rt, k)) continue;
      double dx0 = g[k].x - g[k - 1].x, dy0 = g[k].y - g[k - 1].y;
      double dx1 = g[k + 1].x - g[k].x, dy1 = g[k + 1].y - g[k].y;
      double mx = 0, my = 0;
      bool zig = false;
      if (std::fabs(dy0) > 0.01 && std::fabs(dy1) > 0.01 && dy0 * dy1 < 0 &&
          (std::fabs(dy1) < grid || std::fabs(dy0) < grid)) {
        zig = true;
        if (dy0 + dy1 <= 0.01)
          my = dy1;
        else if (std::fabs(dy1) <= std::fabs(dy0))
          mx = -dx1, my = dy1;
        else
          mx = dx0, my = -dy0;
      } else if (std::fabs(dx0) > 0.01 && std::fabs(dx1) > 0.01 && dx0 * dx1 < 0 &&
                 (std::fabs(dx1) < grid || std::fabs(dx0) < grid)) {
        zig = true;
        if (dx0 + dx1 <= 0.01)
          mx = dx1;
        else if (std::fabs(dx1) <= std::fabs(dx0))
          mx = dx1, my = -dy1;
        else
          mx = -dx0, my = dy0;
      }
      if (!zig) continue;
      const double nx = g[k].x + mx, ny = g[k].y + my;
      const int layer = g[k].layer;
      if (!segfree(rt, g[k - 1].x, g[k - 1].y, nx, ny, layer) ||
          !segfree(rt, nx, ny, g[k + 1].x, g[k + 1].y, layer))
        continue;
      firstchange(route, unchanged);
      g[k].x = (float)nx, g[k].y = (float)ny;
    }
  }
  dropspikes(rt, &n, unchanged, route);
  dropjogs(rt, &n, unchanged, route);
  dropspikes(rt, &n, unchanged, route);
  cutcorners(rt, &n, unchanged, route);
  g = rt.geo;
  // Points on a straight line.
  for (int j = 1; j + 1 < n;) {
    if (!movable(rt, j)) {
      ++j;
      continue;
    }
    double cross = (g[j + 1].x - g[j].x) * (g[j].y - g[j - 1].y) -
                   (g[j].x - g[j - 1].x) * (g[j + 1].y - g[j].y);
    if (std::fabs(cross) > 0.01) {
      ++j;
      continue;
    }
    firstchange(route, unchanged);
    for (int k = j; k + 1 < n; ++k) g[k] = g[k + 1];
    --n;
  }
  rt.ngeo = n;
}

int rte_spike(double ux, double uy, double vx, double vy, double width) {
  const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
  if (lu <= 0.01 || lv <= 0.01 || ux * vx + uy * vy >= -0.05 * lu * lv) return 0;
  return std::fmin(lu, lv) <= width / 2 + 0.01 ? 2 : 1;
}

double rte_pointdist(const RteRoute &q, const RteGeoPt &g) {
  double best = 1e30;
  for (int i = 0; i + 1 < q.ngeo; ++i) {
    const RteGeoPt &a = q.geo[i], &b = q.geo[i + 1];
    if ((a.flags & RTE_GP_LAST) || (b.flags & RTE_GP_FIRST) || ((a.flags | b.flags) & RTE_GP_OBJ) ||
        a.layer != g.layer || b.layer != g.layer)
      continue;
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((g.x - a.x) * dx + (g.y - a.y) * dy) / len2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    best = std::fmin(best, std::hypot(a.x + t * dx - g.x, a.y + t * dy - g.y));
  }
  return best;
}

int rte_pointmeets(const RteRoute &q, const RteGeoPt &g, double width) {
  return rte_pointdist(q, g) < (width + q.width) / 2 - 0.01;
}

namespace {

// The ends of the net's other routes (no via or pad point) that meet the route's copper or lie
// within a cell of its centre line, where the conversion's end snap joins them to it (a run
// shifted by half a cell leaves the end of a route on its grid line exactly touching, not
// meeting): a T-junction of the net on this route, which its straightening must not move away
// from. An end that meets stays meeting; one within the snap's reach stays within it under the
// slides, which move a run by up to a cell (the other steps move copper by less than the width).
struct HeldEnd {
  RteGeoPt g;
  double limit;
  bool meets;
};

std::vector<HeldEnd> heldends(int route) {
  const RteEngine &e = rte_en;
  const RteRoute &rt = *e.routes.at(route);
  std::vector<HeldEnd> held;
  for (int o = e.nets.at(rt.net)->firstroute; o >= 0; o = e.routes.at(o)->next) {
    const RteRoute &q = *e.routes.at(o);
    if (o == route || (q.flags & RTE_RT_DELETED) || !q.geo || q.ngeo < 2) continue;
    const double meet = (rt.width + q.width) / 2 - 0.01;
    for (const RteGeoPt *g : {&q.geo[0], &q.geo[q.ngeo - 1]}) {
      if (g->flags & RTE_GP_OBJ) continue;
      const double d = rte_pointdist(rt, *g);
      if (d < meet)
        held.push_back({*g, meet, true});
      else if (d < e.cell)
        held.push_back({*g, (double)e.cell, false});
    }
  }
  return held;
}

bool stillheld(int route, const std::vector<HeldEnd> &held, bool slides) {
  const RteRoute &rt = *rte_en.routes.at(route);
  for (const HeldEnd &h : held)
    if ((h.meets || slides) && !(rte_pointdist(rt, h.g) < h.limit)) return false;
  return true;
}

}  // namespace

void rte_straighten(int route) {
  RteEngine &e = rte_en;
  if (e.p36 == 0 || (e.routes.at(route)->flags & RTE_RT_DELETED)) return;
  rte_emitroute(route, 2);
  const std::vector<HeldEnd> held = heldends(route);
  // Slides first, then without them: a straightening that moves the copper away from an end
  // of another route of the net on it is not made (the geometry rebuilt as it was).
  for (int slides = 1; slides >= 0; --slides) {
    RteRoute &rt = *e.routes.at(route);
    rt.stale = 0;
    int unchanged = 1;
    RteGeoPt *g = rt.geo;
    if (slides) {
      // The ends on pads.
      int s = 0;
      while (s < rt.ngeo && !(g[s].flags & RTE_GP_FIRST)) ++s;
      if (rt.ka == RTE_TK_OBJ && s + 1 < rt.ngeo && (g[s].flags & RTE_GP_ROLE) == RTE_GP_FIRST)
        rte_slide(route, s, s + 1, &unchanged);
      const int n = rt.ngeo;
      if (rt.kb == RTE_TK_OBJ && n > 2 && (g[n - 1].flags & RTE_GP_ROLE) == RTE_GP_LAST)
        rte_slide(route, n - 1, n - 2, &unchanged);
    }
    rte_flatten(route, &unchanged);
    if (!unchanged) rte_routeindex(route);
    if (unchanged || stillheld(route, held, slides)) return;
    rte_emitroute(route, 2);
    e.routes.at(route)->stale = 0;
  }
}
