// Router engine kernel: walking a route's grid points run by run with visitors, and the
// approach cells of routes and terminals.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_kernel_int.h"
#include "rte_rip_int.h"
#include "rte_search_int.h"

namespace {

bool outsideactive(int x, int y) {
  const RteMatrix &m = rte_en.m;
  return m.active && (x < m.ax0 || x > m.ax1 || y < m.ay0 || y > m.ay1);
}

// The vias of an escape to the terminal visitor, its tile cells (row by row) to the cell visitor.
void visitescape(int esc, RteObjVisit term, RteCellVisit cell) {
  const RteEscape &opt = *rte_en.escapes.at(esc);
  for (int i = 0; i < opt.ntiles; ++i)
    if (opt.tiles[i].layer < 0 && term) term(opt.tiles[i].obj);
  if (!cell) return;
  int &escaping = rte_en.k.escaping;
  const int was = escaping;
  escaping = esc;
  for (int i = 0; i < opt.ntiles; ++i) {
    const RteTile &t = opt.tiles[i];
    if (t.layer < 0) continue;
    for (int b = 0; b < 25; ++b)
      if (t.mask & (1 << b)) cell(t.x + b % 5, t.y + b / 5, t.layer);
  }
  escaping = was;
}

// A via or escape point to its visitors; other points visit nothing.
void visitpoint(const RteRoutePoint &p, RteObjVisit term, RteCellVisit cell) {
  if (p.flags & RTE_RP_VIA) {
    if (term) term(p.x);
  } else if (p.flags & RTE_RP_ESCAPE) {
    visitescape(p.x, term, cell);
  }
}

// The cell box around a pin-centre point's exact position to the segment visitor.
void visitpinbox(const RteRoutePoint &p, RteSegVisit seg) {
  const RteObj &o = *rte_en.objs.at(p.x);
  if (outsideactive(o.x, o.y)) return;
  double g = rte_en.cell, px = rte_objx(p.x), py = rte_objy(p.x);
  seg((int)std::floor(px / g), (int)std::floor(py / g), (int)std::ceil(px / g),
      (int)std::ceil(py / g), p.layer);
}

void approachrun(int x1, int y1, int x2, int y2, int layer) {
  RteKernel &k = rte_en.k;
  k.reach = k.runr;
  rte_approachbox(x1, y1, x2, y2, layer);
}

void approachterm(int obj) {
  RteKernel &k = rte_en.k;
  k.reach = k.termr;
  rte_approachobj(obj);
}

}  // namespace

void rte_pathwalk(int route, RteSegVisit seg, RteObjVisit term, RteCellVisit cell, int approach) {
  RteEngine &e = rte_en;
  const RteRoute &rt = *e.routes.at(route);
  const RteRoutePoint *pt = rt.pts;
  int n = rt.npts;
  if (n == 1) visitpoint(pt[0], term, cell);
  if (n < 2) return;
  int i = 0, j = n - 1;
  while (i < n && (pt[i].flags & (RTE_RP_PIN | RTE_RP_OFFSET))) ++i;
  while (j >= 0 && (pt[j].flags & (RTE_RP_PIN | RTE_RP_OFFSET))) --j;
  for (int k = 0; k + 1 < n; ++k) {
    const RteRoutePoint &p = pt[k], &q = pt[k + 1];
    visitpoint(p, term, cell);
    if (p.layer != q.layer || (p.flags & RTE_RP_SPECIAL) || (q.flags & RTE_RP_SPECIAL)) {
      if (approach && !(q.flags & (RTE_RP_VIA | RTE_RP_ESCAPE)))
        for (const RteRoutePoint *c : {&p, &q})
          if (c->flags & RTE_RP_PIN) visitpinbox(*c, seg);
      continue;
    }
    if (outsideactive(p.x, p.y)) continue;
    bool alongy = p.x == q.x, alongx = p.y == q.y;
    if (alongy && alongx) rte_fatal(1072, p.x, p.y, p.layer, 1);
    if (!alongy && !alongx) {
      if (k == i || k + 1 == j) continue;
      rte_fatal(1073, p.x, p.y, p.layer, 1);
    }
    // a..b along the run's axis, from p toward q.
    int a = alongy ? p.y : p.x, b = alongy ? q.y : q.x, step = b > a ? 1 : -1;
    e.k.runalongy = alongy;
    e.k.rundec = step < 0;
    if (k == i) a += step;
    if (k + 1 == j) b -= step;
    if ((b - a) * step < 0) continue;
    int lo = std::min(a, b), hi = std::max(a, b);
    if (alongy)
      seg(p.x, lo, p.x, hi, p.layer);
    else
      seg(lo, p.y, hi, p.y, p.layer);
  }
  visitpoint(pt[n - 1], term, cell);
}

void rte_writeapproach(int route, int mode) {
  RteEngine &e = rte_en;
  const RteRoute &rt = *e.routes.at(route);
  if (rt.runr <= 0 && rt.termr <= 0) return;
  e.k.runr = rt.runr;
  e.k.termr = rt.termr;
  e.k.apwrite = mode;
  rte_pathwalk(route, approachrun, approachterm, nullptr, 1);
}

void rte_netapproach(int net, int mode) {
  RteEngine &e = rte_en;
  const RteNet &n = *e.nets.at(net);
  int r = rte_widthcells(e.stdwidth, n.clearance);
  if (r <= 0) return;
  e.k.reach = r;
  e.k.apwrite = mode;
  for (int o = n.firstobj; o >= 0; o = e.objs.at(o)->next) {
    int kind = e.objs.at(o)->kind;
    if (kind == RTE_OBJ_PIN || kind == RTE_OBJ_STOREDVIA) rte_approachobj(o);
  }
}

void rte_netreenter(int mode, int net) {
  RteEngine &e = rte_en;
  for (int r = e.nets.at(net)->firstroute; r >= 0; r = e.routes.at(r)->next)
    if (!(e.routes.at(r)->flags & RTE_RT_DELETED)) rte_writeapproach(r, mode);
  rte_netapproach(net, mode);
}

void rte_allreenter() {
  for (int n = 0; n < rte_en.nets.count; ++n) rte_netreenter(1, n);
}

namespace {

void clearcell(int x, int y, int layer) {
  RteEngine &e = rte_en;
  rte_cellwrite(x, y, layer, e.k.report ? 0x10 : 0);
  if (e.k.report) rte_boxgrow(e.k.freedbox, x, x, y, y);
}

}  // namespace

void rte_cleartraces(int x0, int y0, int x1, int y1, int layer) {
  const RteGeomCache &g = rte_en.g;
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) {
      int c = g.cols[layer][x][y];
      if (c >= RTE_TRACE && c < RTE_COPPER) clearcell(x, y, layer);
    }
}

void rte_clearterminal(int obj) {
  RteEngine &e = rte_en;
  int n = 0;
  const RteObjCell *cells = rte_objcelllist(obj, &n);
  for (int i = 0; i < n; ++i)
    if ((e.g.cols[cells[i].layer][cells[i].x][cells[i].y] & 0xF1) == 0x41)
      clearcell(cells[i].x, cells[i].y, cells[i].layer);
  RteObj &o = *e.objs.at(obj);
  o.kind |= RTE_OBJ_TEMP;
  if (o.fanout >= 0) o.owner = -1;
  --e.nstoredvias;
}

void rte_clearoffgrid(int x, int y, int layer) {
  int c = rte_en.g.cols[layer][x][y];
  if ((c & 0xF8) != RTE_OFFGRID) return;
  // A cell another option or a stored trace holds too stays reserved.
  const int esc = rte_en.k.escaping;
  if (esc >= 0 && rte_escapeheld(x, y, layer, esc)) return;
  clearcell(x, y, layer);
}

void rte_clearfreed() {
  RteEngine &e = rte_en;
  const RteGeomCache &g = e.g;
  RteCellBox &b = e.k.freedbox;
  if (b.x0 <= b.x1 && b.y0 <= b.y1) {
    if (b.x0 < 0 || b.y0 < 0 || b.x1 >= g.W || b.y1 >= g.H) rte_fatal(1132, b.x0, b.y0, 0, 1);
    for (int l = 0; l < g.L; ++l)
      for (int x = b.x0; x <= b.x1; ++x)
        for (int y = b.y0; y <= b.y1; ++y) {
          int c = g.cols[l][x][y];
          if (c != 0 && (c <= RTE_FREE_MAX || c >= RTE_REACHED)) rte_cellwrite(x, y, l, 0);
        }
  }
  rte_resetbox(b);
}

namespace {

// The write set's run visitor: the trace code points along the run toward its end (along y:
// back-step 1 to y + 1 for an increasing run, 0 to y - 1; along x: 2 to x + 1, 3 to x - 1), so
// that a corner cell, which the next run writes again, points along that run: every trace cell
// of the route leads to its last point.
void writerun(int x1, int y1, int x2, int y2, int layer) {
  RteKernel &k = rte_en.k;
  k.dir1 = k.runalongy;
  k.dir2 = k.rundec;
  rte_writetraces(x1, y1, x2, y2, layer);
}

}  // namespace

void rte_walkset(int route, int set) {
  switch (set) {
    case RTE_WALK_WRITE: rte_pathwalk(route, writerun, nullptr, rte_offgridcell, 0); break;
    case RTE_WALK_CLEAR:
      rte_pathwalk(route, rte_cleartraces, rte_clearterminal, rte_clearoffgrid, 0);
      break;
    case RTE_WALK_START:
      rte_pathwalk(route, rte_markrunstart, rte_markterminalstart, nullptr, 0);
      break;
    case RTE_WALK_TARGET:
      rte_pathwalk(route, rte_markruntarget, rte_markterminaltarget, nullptr, 0);
      break;
    case RTE_WALK_REACHED:
      rte_pathwalk(route, rte_markrunreached, rte_markterminalreached, nullptr, 0);
      break;
    default: assert(false);
  }
}
