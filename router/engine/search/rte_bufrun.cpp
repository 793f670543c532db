// Router engine search: refinements of the path point buffer at the trace-back: a straight run
// appended with its off-grid offsets, the via type at a layer change, the test of a staircase
// that replaces an L-shaped corner.
#include <algorithm>
#include <cmath>

#include "rte_clearance_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_kernel_int.h"
#include "rte_search_int.h"

namespace {

// A via type's footprint cell at the trace-back: free or reached, or a marked off-grid or trace
// cell, without the bit area's "no vias".
bool choicecellok(int x, int y, int layer) {
  const RteMatrix &m = rte_en.m;
  if (!rte_ingrid(x, y) || (m.bitarea[layer] && (m.bitarea[layer][x][y] & 1))) return false;
  int c = rte_gridcode(x, y, layer);
  return c <= RTE_FREE_MAX || c >= RTE_REACHED || (c >= 0x5A && c <= 0x5D) ||
         (c >= 0x68 && c <= 0x77);
}

// The via type's clearance at the cell: the geometric check, or the second pattern's cells free
// of unmarked off-grid copper, terminals, blocked cells and copper areas.
bool choiceclear(int t, int x, int y, int net, double clearance) {
  const RteEngine &e = rte_en;
  if (e.p36 != 0 && rte_par.val[RTE_P_OFFGRIDVIA]) {
    double g = e.cell;
    return rte_clrcheck(RTE_CLR_VIATYPE, t, -1, clearance, x * g, y * g, net, e.p36 > 1, 0,
                        nullptr) == 0;
  }
  const RtePattern &q = rte_fppattern(e.viatypes.at(t)->fp2);
  for (int i = 0; i < q.count; ++i) {
    int cx = x + q.cells[i].dx, cy = y + q.cells[i].dy;
    if (!rte_ingrid(cx, cy)) continue;
    int c = rte_gridcode(cx, cy, q.cells[i].layer);
    if (((c & 0xF8) == RTE_OFFGRID && !(c >= 0x5A && c <= 0x5D)) ||
        (c >= RTE_FOOT && c <= RTE_SHARED) || (c >= RTE_COPPER && c < RTE_REACHED))
      return false;
  }
  return true;
}

// A step onto or off a footprint cell of the way's own pad where no shift has room: the search
// takes it without asking for room, as the pad's entry, whose copper ends where the step meets
// the pad's axis across it. The shift whose copper so cut keeps the clearance, first onto the
// pad's axis along the step (within half a cell: a way along its pad, over its copper), then
// none, then the middle of the free part (rte_segmiddle, rte_segshift's last answer); where none
// keeps it, the last. fromfirst: (x, y) lies off the pad.
double padentryshift(int x, int y, int nx, int ny, int layer, int net, int pad, bool fromfirst,
                     double clearance, double width) {
  const double g = rte_en.cell;
  const bool alongy = x == nx;
  const double px = rte_objx(pad), py = rte_objy(pad);
  const double d = alongy ? px - x * g : py - y * g;
  const double last = rte_segmiddle(std::min(x, nx), std::max(x, nx), std::min(y, ny),
                                    std::max(y, ny), layer, net, clearance + 0.01, width);
  const double tries[3] = {d, 0, last};
  // The step from the cell off the pad (the second when both lie on pads) toward the other, cut
  // at the pin's line.
  double ax = (fromfirst ? x : nx) * g, ay = (fromfirst ? y : ny) * g;
  double bx = (fromfirst ? nx : x) * g, by = (fromfirst ? ny : y) * g;
  if (alongy && (py - ay) * (py - by) < 0) by = py;
  if (!alongy && (px - ax) * (px - bx) < 0) bx = px;
  for (int i = std::fabs(d) <= g / 2 ? 0 : 1; i < 3; ++i) {
    const double sx = alongy ? tries[i] : 0, sy = alongy ? 0 : tries[i];
    if (rte_segclear(ax + sx, ay + sy, bx + sx, by + sy, layer, width, net, clearance))
      return tries[i];
  }
  return last;
}

}  // namespace

void rte_bufrun(int x1, int y1, int x2, int y2, int layer, int net, int flags, double clearance,
                double width) {
  if ((x1 == x2) == (y1 == y2)) rte_fatal(1210, x1, y1, layer, 1);
  const double clr = clearance + 0.01;
  double shift = 0;
  if ((flags & RTE_BR_WHOLE) && rte_segshift(std::min(x1, x2), std::max(x1, x2), std::min(y1, y2),
                                             std::max(y1, y2), layer, net, clr, width, 0, &shift)) {
    rte_rpappend(0, x2, y2, layer, shift);
    return;
  }
  int sx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0, sy = y2 > y1 ? 1 : y2 < y1 ? -1 : 0;
  double prev = 0;
  bool first = true;
  for (int x = x1, y = y1; x != x2 || y != y2; x += sx, y += sy) {
    int nx = x + sx, ny = y + sy;
    double s = 0;
    // A step onto or off a footprint cell of the way's own pad without room for a shift is the
    // pad's entry (padentryshift); another step takes the best shift there is.
    const int at = rte_ownpad(x, y, layer, net), onto = rte_ownpad(nx, ny, layer, net);
    const int pad = onto >= 0 ? onto : at;
    const bool room = rte_segshift(std::min(x, nx), std::max(x, nx), std::min(y, ny),
                                   std::max(y, ny), layer, net, clr, width, pad < 0, &s) != 0;
    if (!room && pad < 0) rte_fatal(1211, x, y, layer, 1);
    if (!room) s = padentryshift(x, y, nx, ny, layer, net, pad, at < 0, clearance, width);
    if (!first && s != prev) rte_rpappend(0, x, y, layer, prev);
    prev = s;
    first = false;
  }
  rte_rpappend(0, x2, y2, layer, prev);
}

int rte_viachoice(int from, int *outlayer, int fanout, int xshift, int yshift, int net,
                  double clearance, int y, int x) {
  RteEngine &e = rte_en;
  RteKernel &k = e.k;
  const RteGeomCache &g = e.g;
  for (int l = 0; l < g.L; ++l) {
    int c = rte_gridcode(x, y, l);
    k.layerclass[l] = (c & 0xCC) == 0xC4 || (c & 0xCF) == 0xC9             ? 1
                      : (c >= 0x70 && c <= 0x77) || c == 0x5A || c == 0x5B ? 2
                                                                           : 0;
  }
  int vx = x - xshift, vy = y - yshift;
  int best = -1, bestcells = 0, bestmode = 0;
  bool single = k.viafirst == k.vialast;
  for (int i = 0; i < g.L; ++i) {
    if (i == from || k.layerclass[i] == 0) continue;
    for (int t = k.viafirst; t <= k.vialast && t >= 0 && t < e.viatypes.count; ++t) {
      const RteViaType &vt = *e.viatypes.at(t);
      // No via type is marked for fan-out here: the fan-out switch admits none.
      if (fanout || !vt.layers[from] || !vt.layers[i]) continue;
      const RtePattern &p = rte_fppattern(vt.fp1);
      if (vx + p.minx < 0 || vx + p.maxx >= g.W || vy + p.miny < 0 || vy + p.maxy >= g.H) continue;
      unsigned mask = 0;
      bool other = false;
      for (int l = 0; l < g.L; ++l) {
        if (!vt.layers[l]) continue;
        mask |= 1u << l;
        other = other || (l != i && k.layerclass[l] == 1);
      }
      if (other || !rte_viachain(-1, mask)) continue;
      bool ok = true;
      for (int c = 0; c < p.count && ok; ++c)
        ok = choicecellok(vx + p.cells[c].dx, vy + p.cells[c].dy, p.cells[c].layer);
      if (!ok || !choiceclear(t, vx, vy, net, clearance)) continue;
      // The first phase (mode 2) before the second (mode 1), then fewer footprint cells.
      if (best < 0 || vt.mode > bestmode || (vt.mode == bestmode && p.count < bestcells)) {
        best = t, bestcells = p.count, bestmode = vt.mode;
        *outlayer = i;
      }
    }
    if (single && best >= 0) break;
  }
  return best;
}

int rte_stairfree(int sx, int sy, int ex, int ey, int s1x, int s1y, int s2x, int s2y, int layer,
                  int net, double clearance, double width) {
  const RteEngine &e = rte_en;
  if (sx == ex || sy == ey) return -1;
  uint8_t **const bits = e.m.netbits[layer];
  int foreign = ~e.nets.at(net)->typemask & 0xFF, held = 0;
  auto occupied = [&](int x, int y) {
    return !rte_ingrid(x, y) || rte_occupied(rte_gridcode(x, y, layer));
  };
  auto onstartorend = [&](int x, int y) { return x == sx || x == ex || y == sy || y == ey; };
  int x = sx, y = sy;
  for (int n = 1; n < 4 * (e.g.W + e.g.H); ++n) {
    bool two = n % 2 == 1;  // steps alternate: step 2 first
    int nx = x + (two ? s2x : s1x), ny = y + (two ? s2y : s1y);
    if (!rte_ingrid(nx, ny)) return -1;
    if (e.p36 >= 2) {
      double g = e.cell;
      rte_en.clr.probe = RteProbe{x * g, y * g, nx * g, ny * g, layer, width / 2, nx == x};
      if (rte_clrcheck(RTE_CLR_SEG, 0, -1, clearance, 0, 0, net, 1, 0, nullptr)) return -1;
    }
    if ((s1x != 0 && nx == ex) || (s1y != 0 && ny == ey)) return n;
    if (occupied(nx, ny)) return -1;
    if (rte_en.s.divided) {
      int cx = n == 1 ? nx - s1x : n % 2 ? nx + s2x : nx + s1x;
      int cy = n == 1 ? ny - s1y : n % 2 ? ny + s2y : ny + s1y;
      if (!onstartorend(cx, cy) && occupied(cx, cy)) return -1;
    }
    if (bits) {
      int a = bits[x][y], b = bits[nx][ny];
      if (held & ~b) return -1;
      held |= b & ~a & foreign;
    }
    x = nx, y = ny;
  }
  return -1;
}

namespace {

int sign(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The back-step code toward the neighbour (dx, dy).
int codetoward(int dx, int dy) { return dy < 0 ? 0 : dy > 0 ? 1 : dx > 0 ? 2 : 3; }

bool plain(const RteRoutePoint &p) { return (p.flags & RTE_RP_SPECIAL) == 0; }

}  // namespace

void rte_clearbufrun(int a, int b) {
  const RteRoutePoint &p = rte_en.rpbuf.base[a], &q = rte_en.rpbuf.base[b];
  rte_cleartraces(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y),
                  q.layer);
}

void rte_cutcorner(int k, int net, double clearance, double width) {
  RteArray<RteRoutePoint> &b = rte_en.rpbuf;
  if (k < 0 || k + 2 >= b.count) return;
  const RteRoutePoint P = b.base[k], C = b.base[k + 1], Q = b.base[k + 2];
  if (!plain(P) || !plain(C) || !plain(Q) || P.layer != C.layer || C.layer != Q.layer ||
      C.off != 0 || Q.off != 0)
    return;
  // Leg 1 from P to the corner C, leg 2 from C to Q: straight and perpendicular.
  if ((P.x == C.x) == (P.y == C.y) || (C.x == Q.x) == (C.y == Q.y) || (P.x == C.x) == (C.x == Q.x))
    return;
  const int layer = C.layer;
  int d1x = sign(C.x - P.x), d1y = sign(C.y - P.y), d2x = sign(Q.x - C.x), d2y = sign(Q.y - C.y);
  int sx = P.x, sy = P.y;
  if (P.off != 0) sx += d1x, sy += d1y;
  int i = std::abs(C.x - sx) + std::abs(C.y - sy) + 1;
  int h = std::abs(Q.x - C.x) + std::abs(Q.y - C.y);
  int n = -1;
  while (i >= 3) {
    int c = rte_gridcode(sx, sy, layer);
    bool trace = c >= RTE_TRACE && c <= 0x63;
    if (trace && i <= h + 1) {
      n = rte_stairfree(sx, sy, Q.x, Q.y, d1x, d1y, d2x, d2y, layer, net, clearance, width);
      if (n >= 0) break;
    }
    if (!trace && (c & 0xF0) != RTE_FOOT && c < RTE_REACHED) return;
    sx += d1x, sy += d1y, --i;
  }
  if (n < 0) return;
  // The legs' cells the staircase replaces: leg 1 after its start up to the corner, leg 2's
  // first i - 2 cells after the corner.
  for (int j = 1; j <= i - 1; ++j) rte_cellwrite(sx + j * d1x, sy + j * d1y, layer, 0);
  for (int j = 1; j <= i - 2; ++j) rte_cellwrite(C.x + j * d2x, C.y + j * d2y, layer, 0);
  // The staircase: n points after point k (step 2 first), its end in place of the corner.
  int x = sx, y = sy;
  for (int j = 0; j < n; ++j) {
    bool two = j % 2 == 0;
    int dx = two ? d2x : d1x, dy = two ? d2y : d1y;
    rte_cellwrite(x, y, layer, RTE_TRACE + codetoward(dx, dy));
    rte_rpinsert(k + 1 + j, 0, x, y, layer, 0);
    x += dx, y += dy;
  }
  RteRoutePoint &end = b.base[k + 1 + n];
  end.x = x, end.y = y, end.off = 0;
  // Points that coincide with their neighbour go (a run must not have length 0).
  const RteRoutePoint &after = b.base[k + 2 + n];
  if (after.x == x && after.y == y && plain(after)) rte_rpdelete(k + 1 + n);
  if (b.base[k + 1].x == P.x && b.base[k + 1].y == P.y) rte_rpdelete(k + 1);
}

namespace {

// The approach to the via item at buffer index v from one side (away -1: the points before it,
// +1: those after it): the last leg before the via straightened to end in the via's band of
// rows or columns. The number of points deleted before index v.
int straightenside(int v, int away, int net, double clearance, double width) {
  RteEngine &e = rte_en;
  RteArray<RteRoutePoint> &b = e.rpbuf;
  const RteViaItem it = e.k.viaitems.base[b.base[v].x];
  int t = v + away;
  if (t >= 0 && t < b.count && (b.base[t].flags & RTE_RP_PIN) && b.base[t].x < 0) t += away;
  int a1 = t + away, a2 = t + 2 * away;
  if (t < 0 || t >= b.count || a2 < 0 || a2 >= b.count) return 0;
  RteRoutePoint &T = b.base[t], &A1 = b.base[a1], &A2 = b.base[a2];
  if (!plain(T) || !plain(A1) || !plain(A2) || T.layer != A1.layer || A1.layer != A2.layer ||
      A1.off != 0 || A2.off != 0)
    return 0;
  const int layer = T.layer;
  const float *box = e.viatypes.at(it.viatype)->box[layer];
  // The band in which a straight entry may end: two rows (columns) when the pad has height
  // (width), else the via's own.
  int r0 = it.y, r1 = (box[3] - box[2]) / 2 > 0.01 ? it.y + 1 : it.y;
  int c0 = it.x, c1 = (box[1] - box[0]) / 2 > 0.01 ? it.x + 1 : it.x;
  bool alongy = A1.x == A2.x;
  if (!alongy && A1.y != A2.y) return 0;
  // In the leg's terms: a the coordinate along the leg, q across it.
  int ta = alongy ? T.y : T.x, a1v = alongy ? A1.y : A1.x, a2v = alongy ? A2.y : A2.x;
  int lo = alongy ? r0 : c0, hi = alongy ? r1 : c1;
  int q = alongy ? A1.x : A1.y, q1 = alongy ? c1 : r1, qb = q < q1 ? (alongy ? c0 : r0) : q1;
  int r;
  if (ta == lo && a1v < hi && hi <= a2v)
    r = hi;
  else if (hi != lo && ta == hi && a2v <= lo && lo < a1v)
    r = lo;
  else
    return 0;
  int rx0 = alongy ? qb : r, ry0 = alongy ? r : qb, rx1 = alongy ? q : r, ry1 = alongy ? r : q;
  if (!rte_freerun(rx0, ry0, rx1, ry1, layer, net, clearance, width)) return 0;
  rte_clearbufrun(a1, t);
  (alongy ? A1.y : A1.x) = r;
  T.x = rx0, T.y = ry0;
  // The back-step codes run in buffer order (toward the search's start). Before the via the
  // new leg points toward the via; after it toward the corner, which keeps its code toward
  // the point after it (the corner moved along that leg, whose cells point that way).
  const int corner = rte_gridcode(rx1, ry1, layer);
  rte_tracerun(b.base[v].x, rx1, ry1, rx0, ry0, layer, -1, -1, away < 0 ? 1 : 0);
  if (away > 0 && (corner & 0xE8) == RTE_TRACE) rte_cellwrite(rx1, ry1, layer, corner);
  if (A1.x != A2.x || A1.y != A2.y) return 0;
  // The corner now lies on the point before it: it goes, and that point too where the run
  // before it continues over a cell that is no target and no copper area.
  int a3 = t + 3 * away;
  bool both = a3 >= 0 && a3 < b.count && plain(b.base[a3]);
  if (both) {
    int c = rte_gridcode(A2.x, A2.y, layer);
    both = (c & 0xE8) != 0x68 && !(c >= RTE_COPPER && c < RTE_REACHED);
  }
  int first = std::min(a1, both ? a2 : a1);
  rte_rpdelete(std::max(a1, both ? a2 : a1));
  if (both) rte_rpdelete(first);
  return away < 0 ? (both ? 2 : 1) : 0;
}

}  // namespace

void rte_viastraighten(int net, double clearance, double width) {
  RteArray<RteRoutePoint> &b = rte_en.rpbuf;
  for (int v = 0; v < b.count; ++v) {
    if (b.base[v].flags != RTE_RP_ITEM) continue;
    v -= straightenside(v, -1, net, clearance, width);
    straightenside(v, 1, net, clearance, width);
  }
}
