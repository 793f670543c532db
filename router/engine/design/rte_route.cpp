// Router engine: routed path records (a table recycled through a free list), their clearance
// entries, the purge of deleted routes, and the small connection helpers of the passes.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "rte_clearance_int.h"
#include "rte_design_int.h"
#include "rte_int.h"

namespace {

// Takes the route out of its net's singly linked list: a head route moves firstroute on, otherwise
// the predecessor is searched for and bypassed. Reads rt.next as the net link, so it must run
// before that field is reused. A route missing from the list is fatal.
void unlinkroute(int r) {
  RteEngine &e = rte_en;
  RteRoute &rt = *e.routes.at(r);
  RteNet &n = *e.nets.at(rt.net);
  if (n.firstroute == r) {
    n.firstroute = rt.next;
    return;
  }
  for (int i = n.firstroute; i >= 0; i = e.routes.at(i)->next)
    if (e.routes.at(i)->next == r) {
      e.routes.at(i)->next = rt.next;
      return;
    }
  rte_fatal(1156, -1, 0, 0, 1);
}

}  // namespace

int rte_routenew(int conn, int island, int ka, int ia, int kb, int ib, double width, int runr,
                 int termr, int cost, int passval, int net) {
  RteEngine &e = rte_en;
  int r;
  RteRoute *rt;
  if (e.routefree >= 0) {
    r = e.routefree;
    rt = e.routes.at(r);
    if (rt->flags != RTE_RT_FREE) rte_fatal(1161, -1, 0, 0, 1);
    // Pop the free list while next still holds the free link; the reset below wipes it.
    e.routefree = rt->next;
  } else {
    rt = rte_tablenew(&e.routes, 100);
    r = e.routes.count - 1;
  }
  RteNet &n = *e.nets.at(net);
  *rt = RteRoute{};
  // The route takes ownership of the point buffer. Emptying rpbuf keeps later points out of this
  // route's memory, which rte_routefree releases.
  rt->pts = e.rpbuf.base;
  rt->npts = e.rpbuf.count;
  e.rpbuf.base = nullptr;
  e.rpbuf.count = e.rpbuf.cap = 0;
  rt->width = (float)width;
  // Width 8 with net clearance 6 gives 14.
  rt->widthclr = (float)(width + n.clearance);
  rt->cost = cost;
  rt->conn = conn;
  rt->net = net;
  rt->island = island;
  rt->pass1 = passval;
  rt->pass2 = -1;
  rt->ta = ia, rt->tb = ib;
  rt->ka = (uint8_t)ka, rt->kb = (uint8_t)kb;
  rt->runr = runr, rt->termr = termr;
  rt->spare = -1;
  rt->flags = RTE_RT_NEW;
  rt->stale = 1;
  rt->next = n.firstroute;
  n.firstroute = r;
  return r;
}

void rte_routefree(int r) {
  RteEngine &e = rte_en;
  RteRoute &rt = *e.routes.at(r);
  if (rt.flags == RTE_RT_FREE) rte_fatal(1153, -1, 0, 0, 1);
  if (rt.hnd) rte_free(rt.hnd);
  if (rt.geo) rte_free(rt.geo);
  if (rt.pts) rte_free(rt.pts);
  rt.hnd = nullptr, rt.geo = nullptr, rt.pts = nullptr;
  rt.ngeo = rt.npts = 0;
  // Must come before next is overwritten, since the same field links both the net's list and the
  // free list.
  unlinkroute(r);
  rt.flags = RTE_RT_FREE;
  rt.next = e.routefree;
  e.routefree = r;
}

void rte_routeindex(int r) {
  RteEngine &e = rte_en;
  RteRoute &rt = *e.routes.at(r);
  if (e.p36 == 0 || rt.indexed) return;
  // The handle array is sized by ngeo, so whoever replaces geo must drop hnd too, as rte_emitroute
  // does.
  if (!rt.hnd && rt.ngeo > 0)
    rt.hnd = static_cast<RteClrHandle *>(rte_zalloc(sizeof(RteClrHandle) * rt.ngeo));
  for (int i = 0; i < rt.ngeo; ++i) rte_clrinsert(RTE_CLR_ROUTE, r, i);
  rt.indexed = 1;
}

// Call this while ngeo still describes the indexed geometry; the loop removes one entry per point.
void rte_routeunindex(int r) {
  RteEngine &e = rte_en;
  RteRoute &rt = *e.routes.at(r);
  if (e.p36 == 0 || !rt.indexed) return;
  // A nonzero result is tolerated only for the last point, which has no point after it; for an
  // earlier one it is fatal.
  for (int i = 0; i < rt.ngeo; ++i)
    if (rte_clrremove(RTE_CLR_ROUTE, r, i) != 0 && i != rt.ngeo - 1) rte_fatal(1212, -1, 0, 0, 1);
  rt.indexed = 0;
}

void rte_indexall() {
  RteEngine &e = rte_en;
  for (int r = 0; r < e.routes.count; ++r) {
    const RteRoute &rt = *e.routes.at(r);
    if (rt.flags != RTE_RT_FREE && !(rt.flags & RTE_RT_DELETED) && !rt.indexed) rte_routeindex(r);
  }
}

void rte_purge() {
  RteEngine &e = rte_en;
  for (int r = 0; r < e.routes.count; ++r) {
    RteRoute &rt = *e.routes.at(r);
    // RTE_RT_FREE is compared as a whole value, so it is ruled out before the bit tests; freeing a
    // free record again is fatal.
    if (rt.flags == RTE_RT_FREE) continue;
    if (rt.flags & RTE_RT_DELETED)
      rte_routefree(r);
    else
      rt.flags &= (uint8_t)~RTE_RT_NEW;
  }
  for (int s = 0; s < e.swaps.count; ++s) e.swaps.at(s)->slot[2] = e.swaps.at(s)->slot[0];
}

// Stored paths and vias carry the net's number, not its table index, hence the translation first.
int rte_netstored(int net) {
  const RteEngine &e = rte_en;
  int number = e.nets.at(net)->number;
  for (int i = 0; i < e.gridpaths.count; ++i)
    if (e.gridpaths.base[i].net == number) return 1;
  for (int i = 0; i < e.gridvias.count; ++i)
    if (e.gridvias.base[i].net == number) return 1;
  return 0;
}

double rte_condist(int c) { return rte_en.nets.at(rte_en.conns.base[c].net)->clearance; }

// With widths 10 and 6, which = 0 gives 6, 1 gives 10 and 2 gives 6. A connection without a second
// terminal gives the first width for each valid which.
double rte_terminalwidth(int c, int which) {
  const RteEngine &e = rte_en;
  const RteConn &cn = e.conns.base[c];
  double w1 = e.objs.at(cn.t1)->width;
  if (which < 0 || which > 2) rte_fatal(1168, -1, 0, 0, 1);
  if (cn.t2 < 0) return w1;
  double w2 = e.objs.at(cn.t2)->width;
  return which == 0 ? std::min(w1, w2) : which == 1 ? w1 : w2;
}

// Sums over unfinished connections only. Order 2, terminals 3 and 4 cells apart in x and y, and
// margin 0.5 add 2 + 7 + 500 = 509.
double rte_totalcost() {
  const RteEngine &e = rte_en;
  double sum = 0;
  for (int c = 0; c < e.conns.count; ++c) {
    if (rte_condone(c)) continue;
    const RteConn &cn = e.conns.base[c];
    if (cn.t1 < 0) rte_fatal(1134, -1, 0, 0, 1);
    double base = cn.order;
    if (cn.t2 >= 0) {
      const RteObj &a = *e.objs.at(cn.t1), &b = *e.objs.at(cn.t2);
      base += std::abs(a.x - b.x) + std::abs(a.y - b.y);
    }
    sum += base + 1000.0 * rte_conmargin(c);
  }
  return sum;
}

int rte_issmdpad(int obj) {
  const RteEngine &e = rte_en;
  const RtePadstack &ps = *e.padstacks.at(e.footprints.at(e.objs.at(obj)->footprint)->padstack);
  // A drill of 0 already disqualifies the pad; only a negative one passes.
  if (!(ps.drill < 0) || ps.alllayers) return 0;
  int layers = 0;
  for (int l = 0; l < RTE_MAXLAYERS; ++l) layers += ps.nshape[l] > 0;
  return layers == 1;
}

// Two terminals are done when their islands are equal, which includes equal negative values; a
// single terminal is done when its island is negative.
int rte_condone(int c) {
  const RteEngine &e = rte_en;
  const RteConn &cn = e.conns.base[c];
  int i1 = e.objs.at(cn.t1)->island;
  if (cn.t2 < 0) return i1 < 0;
  return i1 == e.objs.at(cn.t2)->island;
}

int rte_pinlinked(int obj) {
  const RteEngine &e = rte_en;
  const RteObj &o = *e.objs.at(obj);
  // Objects that are not pins, and pins without a net, count as linked.
  if (o.kind != RTE_OBJ_PIN || o.net < 0) return 1;
  const RteNet &n = *e.nets.at(o.net);
  // Deleted routes stay in the net's list until rte_purge, so they are skipped here.
  for (int r = n.firstroute; r >= 0; r = e.routes.at(r)->next) {
    const RteRoute &rt = *e.routes.at(r);
    if (!(rt.flags & RTE_RT_DELETED) && rt.island == o.island) return 1;
  }
  for (int t = n.firsttrace; t >= 0; t = e.traces.at(t)->next)
    if (e.traces.at(t)->island == o.island) return 1;
  return 0;
}
