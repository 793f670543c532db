// Router engine: the fan-out of a single SMD pin: a short route from the pad to the first place
// where a via can stand, open at its far end (terminal B open), and the queue of pins whose
// routes a rip-up deleted, fanned out again afterwards.
#include "rte_design_int.h"
#include "rte_emit_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_kernel_int.h"
#include "rte_rip_int.h"
#include "rte_search_int.h"

int rte_fanout(int obj, int channel, int flags, int window, int direct) {
  RteEngine &e = rte_en;
  const RteObj &o = *e.objs.at(obj);
  if (o.kind != RTE_OBJ_PIN || o.net < 0 || !rte_issmdpad(obj)) return 0;
  const int net = o.net;
  RteNet &n = *e.nets.at(net);
  if (n.excluded || n.supplyplane || n.singlepin || rte_pinlinked(obj)) return 0;
  rte_report(n.number, channel, 1, -1);
  rte_cleardirty();
  e.k.neighbourcheck = 0;
  const double width = o.width, clr = n.clearance;
  const int margin = rte_widthcells(width, clr);
  const int margin2 = rte_widthcells(e.stdwidth, clr);
  if (margin > 0) flags = RTE_MZ_MARGIN;
  e.k.viafirst = n.firstvia, e.k.vialast = n.lastvia;
  rte_intlistclear();
  RteArray<RteRoutePoint> &b = e.rpbuf;
  RteSearch &s = e.s;
  bool erased = false;
  auto finish = [&] {
    if (erased) rte_netreenter(1, net);
    rte_fanoff();
    rte_clearmarks();
  };
  int sk = RTE_TK_ESCAPE, so = rte_fanon(obj, 0), cost = 0;
  if (so >= 0) {
    // Through a prepared option: no search, the route starts at the option (at its route).
    b.count = 0;
    const int user = e.escapes.at(so)->user;
    if (user >= 0) sk = RTE_TK_ROUTE, so = user;
  } else {
    if (direct) return finish(), 0;
    rte_netreenter(0, net);
    erased = true;
    s.divided = rte_par.val[RTE_P_GRIDDIV] > 1;
    rte_prepterminal(obj);
    e.k.targets = 0;
    s.tx = s.cx0 = s.cx1 = o.x;
    s.ty = s.cy0 = s.cy1 = o.y;
    // The net's plane record, else the empty one: the first layer change ends the search.
    const int supply = n.supply > 0 ? n.supply : 0;
    const int arrival = rte_maze({.net = net,
                                  .supply = supply,
                                  .channel = channel,
                                  .maxvias = 1,
                                  .flags = flags,
                                  .margin = margin,
                                  .windowmode = window,
                                  .clr = clr,
                                  .width = width});
    if (arrival < 0) return finish(), 0;
    if (!s.planeend) rte_fatal(1264, s.rx, s.ry, s.rl, 1);
    rte_traceback(arrival, 1, net, s.flags, clr, width);
    if (b.count < 2) rte_fatal(1265, s.rx, s.ry, s.rl, 1);
    int last = -1;
    for (int i = 0; i < b.count; ++i)
      if ((b.base[i].flags & RTE_RP_SPECIAL) == 0) last = i;
    if (last < 0 || !rte_ingrid(b.base[last].x, b.base[last].y))
      rte_fatal(1266, s.rx, s.ry, s.rl, 1);
    const RteRoutePoint L = b.base[last];
    sk = rte_cellowner(L.x, L.y, L.layer, &so);
    cost = e.q.changes;
  }
  if (sk == RTE_TK_ESCAPE) {
    rte_rpappend(RTE_RP_ESCAPE, so, 0, 0, 0);
    so = e.escapes.at(so)->pin, sk = RTE_TK_OBJ;
  }
  if (sk != RTE_TK_OBJ && !(sk == RTE_TK_ROUTE && !erased)) rte_fatal(1267, o.x, o.y, o.layer, 1);
  int sn = -1, si = 0;
  rte_ownernet(sk, so, &sn, &si);
  const int route = e.routefree >= 0 ? e.routefree : e.routes.count;
  rte_rpfinish(net, width, route, si);
  rte_rpclose();
  const int r = rte_routenew(-1, si, sk, so, RTE_TK_OPEN, 0, width, margin, margin2, cost, -1, net);
  if (r != route) rte_fatal(1161, -1, 0, 0, 1);
  rte_escapeusers(r);
  rte_drawroute(r, 1);
  n.multi = 1;
  finish();
  return 1;
}

void rte_fanoutqueue(int obj) { *rte_push(&rte_en.fanpending, 16) = obj; }

void rte_fanoutpending() {
  RteEngine &e = rte_en;
  // The queue is taken over first: a fan-out deletes nothing, so nothing is queued meanwhile.
  RteArray<int> q = e.fanpending;
  e.fanpending = RteArray<int>{};
  RteOwned own(q.base);
  for (int i = 0; i < q.count && !e.s.abort; ++i) rte_fanout(q.base[i], 0, 0, 0, 1);
}
