// Router engine: the traces and vias that exist in the layout: the path point buffer
// (r_clrpath, r_pathpoint), traces of a net (r_conpath: grid paths snapped to cells, kept for
// the evaluation, or off-grid traces with their exact geometry, their cells, net rectangles and
// clearance entries) and vias (r_convia, r_conpartvia).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "geo_point.h"
#include "rte_clearance_int.h"
#include "rte_design_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"

namespace {

// The call spec of a path call: no state check in state 8 when nocheck8 is set.
RteCallSpec pathspec(bool nocheck8) {
  // The buffer calls and the grid forms pass true and so can still run in the ready state;
  // off-grid traces and the stored vias of r_convia pass false.
  if (nocheck8 && rte_if.state == RTE_STATE_READY) return RTE_OWNCHECK;
  return {RTE_STATE_PATHS, RTE_STATE_VIAS, 1};
}

// Only the count is reset; the storage stays for the next path.
void clearbuffer() { rte_en.pathbuf.count = 0; }

// A grid path from the buffer: points rounded to engine units, arc centres replaced by the
// middle of their neighbours, every point near the middle between two grid lines moved 7 units
// away from it in the direction it comes from, then taken to its cell.
void gridpath(int net, int layer) {
  // Needs at least two points, which r_conpath checks, because the first and last point read their
  // neighbour without a test.
  RteEngine &e = rte_en;
  int n = e.pathbuf.count;
  const RtePathPt *b = e.pathbuf.base;
  const long c = e.cell;
  RteTemp<long> xs, ys;
  for (int i = 0; i < n; ++i) {
    long x = (long)std::floor(b[i].x + 0.5), y = (long)std::floor(b[i].y + 0.5);
    if (x < 1 || x > c * e.m.W - 2 || y < 1 || y > c * e.m.H - 2) rte_fail(RTE_ERR_TRACEOUT);
    *rte_push(&xs, 16) = x;
    *rte_push(&ys, 16) = y;
  }
  long *X = xs.base, *Y = ys.base;
  for (int i = 1; i + 1 < n; ++i)
    if (b[i].type != 0) X[i] = (X[i - 1] + X[i + 1]) / 2, Y[i] = (Y[i - 1] + Y[i + 1]) / 2;
  // h must be exactly half a cell for the midline test and the rounding below, so an odd cell size
  // is fatal.
  if (c % 2 != 0) rte_fatal(1001, -1, 0, 0, 1);
  const long h = c / 2;
  RteOwned own(rte_malloc(sizeof(RteGridPt) * n));
  RteGridPt *out = static_cast<RteGridPt *>(own.p);
  for (int i = 0; i < n; ++i) {
    // Distance of the point from the midline between two grid lines: with c = 100, x = 253 gives
    // |53 - 50| = 3, which is near enough to be moved.
    long rx = std::labs(X[i] % c - h), ry = std::labs(Y[i] % c - h);
    long dx = 0, dy = 0;
    uint8_t turn = 0;
    // Picks the neighbour that gives the direction. An end point has just one; an inner point uses
    // the axis-parallel side when exactly one side is axis-parallel, and turn records which (1
    // previous, 2 next). Otherwise the direction stays 0.
    if (i == n - 1) {
      dx = X[i] - X[i - 1], dy = Y[i] - Y[i - 1];
    } else if (i == 0) {
      dx = X[i] - X[i + 1], dy = Y[i] - Y[i + 1];
    } else {
      bool prev = X[i] == X[i - 1] || Y[i] == Y[i - 1];
      bool next = X[i] == X[i + 1] || Y[i] == Y[i + 1];
      if (prev && !next) {
        turn = 1, dx = X[i] - X[i - 1], dy = Y[i] - Y[i - 1];
      } else if (next && !prev) {
        turn = 2, dx = X[i] - X[i + 1], dy = Y[i] - Y[i + 1];
      }
    }
    long x = X[i], y = Y[i];
    // A zero or negative direction moves the point down, so the result is defined even without a
    // direction. With c = 100 and x = 253, dx = 40 gives 260 and cell 3, while dx = 0 gives 246
    // and cell 2.
    if (rx < 7 || ry < 7) {
      if (rx < 7) x += dx >= 1 ? 7 : -7;
      if (ry < 7) y += dy >= 1 ? 7 : -7;
    }
    out[i] = RteGridPt{(int)((h + x) / c), (int)((h + y) / c), turn};
  }
  *rte_push(&e.gridpaths, 20) = RteGridPath{out, n, net, (uint8_t)layer};
  // The path entry holds the points from here on; releasing them before the push would leave them
  // without an owner if it failed.
  own.release();
}

// Length of segment i of a path (straight, or an arc through i, i + 1, i + 2).
double seglength(const GeoPoint *p, int n, int i) {
  // A segment that would run past the last point counts as length 0, so an open path needs no
  // special case in the caller.
  if (i + 1 >= n) return 0;
  if (p[i + 1].type == GEO_PT_CORNER) return std::hypot(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y);
  if (i + 2 >= n) return 0;
  const GeoPoint &c = p[i + 1], &q = p[i + 2];
  double r = std::hypot(p[i].x - c.x, p[i].y - c.y);
  double a0 = std::atan2(p[i].y - c.y, p[i].x - c.x), a1 = std::atan2(q.y - c.y, q.x - c.x);
  // The difference of two atan2 angles can be negative where the arc crosses the 180 degree
  // direction: counter-clockwise from 170 to -170 degrees gives -340, and one full turn more makes
  // it 20. Equal start and end angles give length 0, not a full circle.
  double sweep = c.type == GEO_PT_CCW ? a1 - a0 : a0 - a1;
  while (sweep < 0) sweep += 2 * M_PI;
  return r * sweep;
}

void offgridtrace(int net, int conn, int layer, double w, int block) {
  RteEngine &e = rte_en;
  int n = e.pathbuf.count;
  RteOwned own(rte_malloc(sizeof(GeoPoint) * n));
  GeoPoint *p = static_cast<GeoPoint *>(own.p);
  for (int i = 0; i < n; ++i) {
    const RtePathPt &b = e.pathbuf.base[i];
    p[i] = GeoPoint{(float)b.x, (float)b.y, (signed char)b.type};
  }
  // The points are copied by now, and emptying the buffer before the range check means that a
  // rejected trace leaves nothing behind for the next path.
  clearbuffer();
  int ni = rte_netmake(net);
  RteNet &nt = *e.nets.at(ni);
  // Each trace starts as an island of its own, numbered by the net's counter, which stored vias
  // share.
  int island = nt.islandctr++;
  GeoWork &wk = rte_if.work;
  if (geo_polybox(&wk, p, n) != 0) rte_fatal(1172, -1, 0, 0, 1);
  double c = e.cell;
  // The box grows by half the width on each side and is rounded outwards to cells: with cell 100
  // and width 20, x from 250 to 480 becomes cells 2 to 5. The test below is written in the
  // negative so that a NaN is rejected too.
  double fx0 = std::floor((wk.box.xmin - w / 2) / c), fx1 = std::ceil((wk.box.xmax + w / 2) / c);
  double fy0 = std::floor((wk.box.ymin - w / 2) / c), fy1 = std::ceil((wk.box.ymax + w / 2) / c);
  if (!(fx0 >= -1e-20 && fy0 >= -1e-20 && fx1 <= e.m.W - 1 + 1e-20 && fy1 <= e.m.H - 1 + 1e-20))
    rte_fail(RTE_ERR_TRACEOUT);
  RteGeoTrace *t = rte_tablenew(&e.traces, 100);
  int ti = e.traces.count - 1;
  t->width = (float)w;
  t->pts = p;
  // The trace entry owns the points now, so own must not free them.
  own.release();
  // Made under the same condition as the rte_clrinsert calls below, with one handle for each path
  // point.
  if (e.p36 != 0) t->hnd = static_cast<RteClrHandle *>(rte_zalloc(sizeof(RteClrHandle) * n));
  t->n = n;
  t->conn = conn;
  t->net = ni;
  t->island = t->baseisland = island;
  t->next = nt.firsttrace;
  nt.firsttrace = ti;
  t->block = block;
  t->x0 = (int)fx0, t->y0 = (int)fy0, t->x1 = (int)fx1, t->y1 = (int)fy1;
  t->layer = (uint8_t)layer;
  double len = 0;
  for (int i = 0; i + 1 < n; ++i) {
    // An arc centre starts no segment; the arc was already handled from the corner before it.
    if (p[i].type != GEO_PT_CORNER) continue;
    rte_rasterseg(p, n, i, layer, w, nt.clearance, RTE_W_OFFGRID);
    bool corners = p[i + 1].type == GEO_PT_CORNER;
    // Net rectangles exist just for straight segments parallel to an axis, within 0.01, and not
    // for traces with net -1. Arcs and slanted segments have only their cells and clearance
    // entries.
    if (net >= 0 && corners &&
        (std::fabs(p[i].x - p[i + 1].x) <= 0.01 || std::fabs(p[i].y - p[i + 1].y) <= 0.01))
      rte_netrect(ti, i);
    if (e.p36 != 0) rte_clrinsert(RTE_CLR_TRACE, ti, i);
    len += seglength(p, n, i);
  }
  nt.usedlen = (float)(nt.usedlen + len);
}

// Compares as double before the cast, so a value too large for an int is limited instead of
// overflowing.
int clampi(double v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : (int)v; }

// A stored via at the engine position (x, y) (origin offsets included).
void storedvia(int net, int owner, double x, double y, double angle, int mirror, int ps,
               int block) {
  RteEngine &e = rte_en;
  // The via's cell is the one containing the point, and the footprint gets the rest: with cell
  // 100, x = 1234 gives cx = 12 and an offset of 34.
  double fx = std::floor(x / e.cell), fy = std::floor(y / e.cell);
  if (!(fx >= 0 && fx < e.m.W && fy >= 0 && fy < e.m.H)) rte_fail(RTE_ERR_VIAOUT);
  int cx = (int)fx, cy = (int)fy;
  // glarea is indexed by the cell, so this has to follow the range check.
  double margin = e.p36 >= 2 && e.m.glarea && (e.m.glarea[cx][cy] & 2) ? e.stdclr : e.halfpitch;
  int fp =
      rte_footprint(ps, x - cx * (double)e.cell, y - cy * (double)e.cell, angle, mirror, margin, 1);
  const RtePattern &pat = *e.patterns.at(e.footprints.at(fp)->pattern);
  // The pattern's extents are relative to the via's cell, and the whole pattern must lie on the
  // matrix. Checking this before rte_netmake keeps a rejected via from creating a net or using up
  // an island number.
  if (pat.count > 0 &&
      (cx + pat.minx < 0 || cx + pat.maxx >= e.m.W || cy + pat.miny < 0 || cy + pat.maxy >= e.m.H))
    rte_fail(RTE_ERR_VIAOUT);
  int ni = rte_netmake(net);
  int island = e.nets.at(ni)->islandctr++;
  int o = rte_objadd(cx, cy, 0, ni, island, RTE_OBJ_STOREDVIA, fp, owner, 0, 0, e.stdwidth, block);
  if (e.p36 != 0) rte_clrinsert(RTE_CLR_PAD, o, -1);
  ++e.nstoredvias;
}

}  // namespace

// Records the grid lines around an axis-parallel segment on which the centre of a standard-width
// trace would come too close. The caller must pass a straight segment parallel to an axis, since
// just one axis is tested here.
void rte_netrect(int ti, int seg) {
  RteEngine &e = rte_en;
  const RteGeoTrace &t = *e.traces.at(ti);
  RteNet &nt = *e.nets.at(t.net);
  const GeoPoint &a = t.pts[seg], &b = t.pts[seg + 1];
  double c = e.p36 >= 2 && !e.glgiven ? 0 : nt.clearance;
  double band = std::max((e.stdwidth + t.width) * 0.5 + c - 0.03, 1e-20);
  double g = e.cell;
  bool vertical = std::fabs(a.x - b.x) <= 0.01;
  // Along: the segment's direction; across: the other axis.
  double s0 = vertical ? std::min(a.y, b.y) : std::min(a.x, b.x);
  double s1 = vertical ? std::max(a.y, b.y) : std::max(a.x, b.x);
  double centre = vertical ? (a.x + b.x) / 2.0 : (a.y + b.y) / 2.0;
  double r0 = std::ceil(s0 / g), r1 = std::floor(s1 / g);
  double c0 = std::ceil((centre - band) / g), c1 = std::floor((centre + band) / g);
  // A segment that covers no grid line leaves no entry, so this comes before the table grows.
  if (r1 < r0 || c1 < c0) return;
  int along = vertical ? e.m.H - 1 : e.m.W - 1, across = vertical ? e.m.W - 1 : e.m.H - 1;
  RteNetRect *r = rte_tablenew(&e.rects, 100);
  int ri = e.rects.count - 1;
  r->centre = (float)centre, r->from = (float)s0, r->to = (float)s1;
  r->trace = ti, r->seg = seg;
  r->next = nt.firstrect;
  nt.firstrect = ri;
  int a0 = clampi(r0, 0, along), a1 = clampi(r1, 0, along);
  int b0 = clampi(c0, 0, across), b1 = clampi(c1, 0, across);
  int ia0 = -1, ia1 = -1, ib0 = -1, ib1 = -1;
  if (c1 - c0 > 2) {
    ia0 = clampi(std::ceil((s0 - band) / g), 0, along);
    ia1 = clampi(std::floor((s1 + band) / g), 0, along);
    int mid = (int)((c0 + c1) / 2);
    ib0 = clampi(mid, 0, across);
    ib1 = clampi(((long)(c1 - c0)) % 2 ? mid + 1 : mid, 0, across);
  }
  // Turns the along and across ranges back into x and y.
  if (vertical) {
    r->x0 = b0, r->x1 = b1, r->y0 = a0, r->y1 = a1;
    r->ix0 = ib0, r->ix1 = ib1, r->iy0 = ia0, r->iy1 = ia1;
  } else {
    r->x0 = a0, r->x1 = a1, r->y0 = b0, r->y1 = b1;
    r->ix0 = ia0, r->ix1 = ia1, r->iy0 = ib0, r->iy1 = ib1;
  }
  r->layer = t.layer;
  r->vertical = vertical;
}

int r_clrpath() {
  return rte_call(
      pathspec(true), [](RteLogLine &l) { l.f("status=r_clrpath();\n"); },
      [] {
        clearbuffer();
        return 0;
      });
}

int r_pathpoint(double x, double y, int type) {
  return rte_call(
      pathspec(true),
      [&](RteLogLine &l) { l.f("status=r_pathpoint(%.16f,%.16f,%d);\n", x, y, type); },
      [&] {
        RteEngine &e = rte_en;
        rte_realarg(x), rte_realarg(y);
        if (type < 0 || type > 2) rte_fail(RTE_ERR_ARG);
        // The origin offset is added here, so buffered points are engine positions and the trace
        // code adds none.
        double px = x * e.scale + e.ox, py = y * e.scale + e.oy;
        // A repeat of the last point is dropped and still reported as success, which avoids
        // zero-length segments. A point of another type at the same place is kept.
        if (e.pathbuf.count > 0) {
          const RtePathPt &l = e.pathbuf.base[e.pathbuf.count - 1];
          if (l.type == type && std::fabs(l.x - px) <= 0.01 && std::fabs(l.y - py) <= 0.01)
            return 0;
        }
        *rte_push(&e.pathbuf, 50) = RtePathPt{px, py, 0, 0, type};
        return 0;
      });
}

int r_conpath(int net, int connection, int layer, double width, int form, int block) {
  return rte_call(
      pathspec(form == 0),
      [&](RteLogLine &l) {
        l.f("status=r_conpath(%d,%d,%d,%.16f,%d,%d);\n", net, connection, layer, width, form,
            block);
      },
      [&] {
        RteEngine &e = rte_en;
        rte_realarg(width);
        double w = width * e.scale;
        if (net < -1 || connection < -1 || layer < 0 || layer >= e.layers || block < 0 ||
            block >= e.nblocks || !(w >= -1e-20) || !(w < (double)e.m.W * e.cell) ||
            !(w < (double)e.m.H * e.cell) || form < 0 || form > 1)
          rte_fail(RTE_ERR_ARG);
        if (w < 0.01) w = 0.01;
        // Too few points, or a grid path without a net, is no error; the buffer is still emptied
        // so that its points cannot join the next path.
        if (e.pathbuf.count < 2 || (form == 0 && net < 0)) {
          clearbuffer();
          return 0;
        }
        if (form == 0) {
          gridpath(net, layer);
          clearbuffer();
        } else {
          offgridtrace(net, connection, layer, w, block);
        }
        return 0;
      });
}

int r_convia(int net, int owner, double x, double y, int padstack, int form, int block) {
  return rte_call(
      pathspec(form == 0),
      [&](RteLogLine &l) {
        l.f("status=r_convia(%d,%d,%.16f,%.16f,%d,%d,%d);\n", net, owner, x, y, padstack, form,
            block);
      },
      [&] {
        RteEngine &e = rte_en;
        rte_realarg(x), rte_realarg(y);
        if (net < -1 || owner < -1) rte_fail(RTE_ERR_ARG);
        int ps = rte_findpadstack(padstack);
        if (ps < 0) rte_fail(RTE_ERR_PSMISSING);
        if (form < 0 || form > 1) rte_fail(RTE_ERR_ARG);
        if (form == 1) {
          storedvia(net, owner, x * e.scale + e.ox, y * e.scale + e.oy, 0, -1, ps, block);
          return 0;
        }
        if (net < 0) return 0;
        // Only looks the net up, so a grid via creates no net. A net with its own via range
        // replaces the standard range that starts at 0.
        int ni = rte_netfind(net);
        int first = 0, last = e.stdviaend - 1;
        if (ni >= 0 && e.nets.at(ni)->stored)
          first = e.nets.at(ni)->firstvia, last = e.nets.at(ni)->lastvia;
        int v = -1;
        // A via type with the requested pad stack wins; failing that, the first one that is not
        // partial is taken. The k >= 0 test makes a range starting at -1 count as empty, which
        // ends in the error below.
        for (int k = first; k <= last && k >= 0 && v < 0; ++k)
          if (e.viatypes.at(k)->padstack == ps) v = k;
        for (int k = first; k <= last && k >= 0 && v < 0; ++k)
          if (!e.viatypes.at(k)->partial) v = k;
        if (v < 0) rte_fail(RTE_ERR_NOSTDVIA);
        const RteFootprint &fp = *e.footprints.at(e.viatypes.at(v)->fp1);
        double fx = std::floor((x * e.scale + e.ox - fp.dx) / e.cell + 0.5);
        double fy = std::floor((y * e.scale + e.oy - fp.dy) / e.cell + 0.5);
        if (!(fx >= 0 && fx < e.m.W && fy >= 0 && fy < e.m.H)) rte_fail(RTE_ERR_VIAOUT);
        *rte_push(&e.gridvias, 50) = RteGridVia{(int)fx, (int)fy, net, v};
        return 0;
      });
}

int r_conpartvia(int net, int owner, double x, double y, double angle, int mirror, int padstack,
                 int block) {
  return rte_call(
      pathspec(true),
      [&](RteLogLine &l) {
        l.f("status=r_conpartvia(%d,%d,%.16f,%.16f,%.16f,%d,%d,%d);\n", net, owner, x, y, angle,
            mirror, padstack, block);
      },
      [&] {
        RteEngine &e = rte_en;
        rte_realarg(x), rte_realarg(y), rte_realarg(angle);
        if (net < -1 || owner < -1 || mirror < -1 || mirror >= e.layers) rte_fail(RTE_ERR_ARG);
        int ps = rte_findpadstack(padstack);
        if (ps < 0) rte_fail(RTE_ERR_PSMISSING);
        // Goes the same way as form 1 of r_convia, but with an angle and a mirror layer of its
        // own.
        storedvia(net, owner, x * e.scale + e.ox, y * e.scale + e.oy, angle, mirror, ps, block);
        return 0;
      });
}
