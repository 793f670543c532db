// Router engine search: routing one connection. The search is prepared (trace width, clearance,
// margins, via range), the start island seeded and the target islands marked, the maze search
// run and its way traced back; the route is stored between its two owners, whose islands it
// joins, straightened and drawn. Around it: the local window with a retry on the other side of
// the channel, and routing inside a net's corridor.
#include <algorithm>
#include <cstdlib>

#include "rte_design_int.h"
#include "rte_emit_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_kernel_int.h"
#include "rte_rip_int.h"
#include "rte_search_int.h"

namespace {

// Seeds (start) or target marks of one island of the net for a trace of the width.
void markisland(int net, int island, double width, bool start) {
  RteEngine &e = rte_en;
  const RteNet &n = *e.nets.at(net);
  const double w = width - 0.01;
  if (!n.nosearchroutes)
    for (int r = n.firstroute; r >= 0; r = e.routes.at(r)->next) {
      const RteRoute &rt = *e.routes.at(r);
      if (!(rt.flags & RTE_RT_DELETED) && rt.island == island && rt.width >= w)
        rte_walkset(r, start ? RTE_WALK_START : RTE_WALK_TARGET);
    }
  for (int q = n.firstrect; q >= 0; q = e.rects.at(q)->next) {
    const RteGeoTrace &t = *e.traces.at(e.rects.at(q)->trace);
    if (t.island != island || t.width < w) continue;
    if (start)
      rte_rectmarkstart(q);
    else
      rte_rectmarktarget(q);
  }
  for (int o = n.firstobj; o >= 0; o = e.objs.at(o)->next) {
    const RteObj &ob = *e.objs.at(o);
    if (ob.island != island) continue;
    bool wide = ob.width >= w;
    bool ok = ((ob.kind == RTE_OBJ_PIN || ob.kind == RTE_OBJ_STOREDVIA) && wide) ||
              (w <= e.stdwidth && (ob.kind == RTE_OBJ_STOREDVIA ||
                                   (ob.kind == RTE_OBJ_VIA && ob.fanout >= 0 && ob.owner < 0)));
    if (!ok) continue;
    if (start)
      rte_markterminalstart(o);
    else
      rte_markterminaltarget(o);
  }
}

// The copper of the supply net already joined to a plane (negative island) as target.
void markareatargets(int net, double width) {
  RteEngine &e = rte_en;
  const RteNet &n = *e.nets.at(net);
  const double w = width - 0.01;
  for (int r = n.firstroute; r >= 0; r = e.routes.at(r)->next) {
    const RteRoute &rt = *e.routes.at(r);
    if (!(rt.flags & RTE_RT_DELETED) && rt.island < 0 && rt.width >= w)
      rte_walkset(r, RTE_WALK_TARGET);
  }
  for (int q = n.firstrect; q >= 0; q = e.rects.at(q)->next) {
    const RteGeoTrace &t = *e.traces.at(e.rects.at(q)->trace);
    if (t.island < 0 && t.width >= w) rte_rectmarktarget(q);
  }
  for (int o = n.firstobj; o >= 0; o = e.objs.at(o)->next) {
    const RteObj &ob = *e.objs.at(o);
    if (ob.island < 0 && ob.width >= w && (ob.kind == RTE_OBJ_PIN || ob.kind == RTE_OBJ_STOREDVIA))
      rte_markterminaltarget(o);
  }
}

// Every island of the net but one as target (the pins and stored vias with their end byte).
void markothers(int net, int island, double width) {
  RteEngine &e = rte_en;
  const RteNet &n = *e.nets.at(net);
  const double w = width - 0.01;
  for (int r = n.firstroute; r >= 0; r = e.routes.at(r)->next) {
    const RteRoute &rt = *e.routes.at(r);
    if (!(rt.flags & RTE_RT_DELETED) && rt.island != island) rte_walkset(r, RTE_WALK_TARGET);
  }
  for (int q = n.firstrect; q >= 0; q = e.rects.at(q)->next)
    if (e.traces.at(e.rects.at(q)->trace)->island != island) rte_rectmarktarget(q);
  for (int o = n.firstobj; o >= 0; o = e.objs.at(o)->next) {
    const RteObj &ob = *e.objs.at(o);
    if (ob.island != island && ob.width >= w && ob.end &&
        (ob.kind == RTE_OBJ_PIN || ob.kind == RTE_OBJ_STOREDVIA))
      rte_markterminaltarget(o);
  }
}

// The occupied cells of all layers in the object's 16 x 16 block.
long blockload(const RteObj &o) {
  const RteMatrix &m = rte_en.m;
  long n = 0;
  for (int l = 0; l < m.L; ++l)
    if (m.bcount[l]) n += m.bcount[l][(o.y / 16) * m.bcw + o.x / 16];
  return n;
}

// Parameter 43: the end the search of a pin pair starts from (1: the first, 0: the second).
bool startfirst(const RteObj &a, const RteObj &b, double width, int net) {
  const RteMatrix &m = rte_en.m;
  auto rects = [&](const RteObj &o) { return rte_countrects(width, net, o.island); };
  auto centre = [&](const RteObj &o) { return std::abs(o.x - m.W / 2) + std::abs(o.y - m.H / 2); };
  switch (rte_par.val[RTE_P_STARTEND]) {
    case 1: return a.x < b.x;
    case 2: return a.x >= b.x;
    case 3: return a.y < b.y;
    case 4: return a.y >= b.y;
    case 5: return centre(a) < centre(b);
    case 6: return centre(a) >= centre(b);
    case 7: return rects(a) > rects(b);
    case 8: return blockload(a) >= blockload(b);
    case 9: return blockload(a) < blockload(b);
    default: return rects(a) <= rects(b);
  }
}

bool plain(const RteRoutePoint &p) { return (p.flags & RTE_RP_SPECIAL) == 0; }

// The route of the path point buffer between the two owners (their islands joined): its vias
// made (owned by it), stored, its escapes' users set, drawn. The new route.
int newroute(int conn, int net, int sk, int so, int ek, int eo, double width, int margin,
             int margin2, int cost, int depth) {
  RteEngine &e = rte_en;
  int sn, si;
  rte_ownernet(sk, so, &sn, &si);
  // The router vias take the route that is about to be made as their owner.
  const int route = e.routefree >= 0 ? e.routefree : e.routes.count;
  rte_rpfinish(net, width, route, si);
  rte_rpclose();
  const int r = rte_routenew(conn, si, sk, so, ek, eo, width, margin, margin2, cost, depth, net);
  if (r != route) rte_fatal(1161, -1, 0, 0, 1);
  rte_escapeusers(r);
  rte_drawroute(r, 1);
  return r;
}

// The way found: its owners, the route stored, its vias made, the route drawn. The new route.
int storeroute(int conn, int net, int supply, double width, int margin, int margin2, int depth,
               double clr, int arrival) {
  RteEngine &e = rte_en;
  const RteSearch &s = e.s;
  const int planeend = s.planeend;
  rte_traceback(arrival, planeend, net, s.flags, clr, width);
  RteArray<RteRoutePoint> &b = e.rpbuf;
  if (b.count < 2) rte_fatal(1022, s.rx, s.ry, s.rl, 1);
  int first = -1, last = -1;
  for (int i = 0; i < b.count; ++i)
    if (plain(b.base[i])) {
      if (first < 0) first = i;
      last = i;
    }
  if (first < 0) rte_fatal(1023, s.rx, s.ry, s.rl, 1);
  if (planeend) first = 0;
  const RteRoutePoint F = b.base[first], L = b.base[last];
  if (!rte_ingrid(F.x, F.y) || !rte_ingrid(L.x, L.y)) rte_fatal(1024, F.x, F.y, F.layer, 1);
  int so = -1, eo = -1;
  int sk = rte_cellowner(L.x, L.y, L.layer, &so), ek;
  if (planeend) {
    if (supply < 0) rte_fatal(1111, F.x, F.y, F.layer, 1);
    ek = RTE_TK_SUPPLY, eo = supply;
  } else {
    ek = rte_cellowner(F.x, F.y, F.layer, &eo);
  }
  RteProgress &p = e.prog;
  ++p.routed;
  p.best = std::max(p.best, p.routed);
  if (sk == RTE_TK_ESCAPE) {
    rte_rpappend(RTE_RP_ESCAPE, so, 0, 0, 0);
    so = e.escapes.at(so)->pin, sk = RTE_TK_OBJ;
  }
  if (ek == RTE_TK_ESCAPE) {
    rte_rpinsert(0, RTE_RP_ESCAPE, eo, 0, 0, 0);
    eo = e.escapes.at(eo)->pin, ek = RTE_TK_OBJ;
  }
  if (ek < 0 || ek > RTE_TK_TRACE || (sk != RTE_TK_OBJ && sk != RTE_TK_ROUTE && sk != RTE_TK_TRACE))
    rte_fatal(1025, L.x, L.y, L.layer, 1);
  int sn, si, en, ei;
  rte_ownernet(sk, so, &sn, &si);
  rte_ownernet(ek, eo, &en, &ei);
  if (sn != en || si == ei) rte_fatal(1026, L.x, L.y, L.layer, 1);
  if (ek == RTE_TK_SUPPLY)
    rte_joinislands(ek, sk, eo, so, 1);
  else
    rte_joinislands(sk, ek, so, eo, 1);
  if (sn != net) rte_fatal(1027, L.x, L.y, L.layer, 1);
  return newroute(conn, net, sk, so, ek, eo, width, margin, margin2,
                  e.conns.base[conn].order + e.q.changes, depth);
}

}  // namespace

namespace {

// A connection to a supply plane through a preferred fan-out option of its pin that switches
// on: no search; the route runs from the option (its user route when it has one) to the plane.
// The new route, -1 when the connection has no such option.
int planeoption(int conn, int net, int supply, double width, int margin, int margin2, int depth) {
  RteEngine &e = rte_en;
  const int kind = e.supply.at(supply)->kind;
  if (kind != RTE_SUP_PLANE && kind != RTE_SUP_AREA) return -1;
  const int q = rte_fanon(e.conns.base[conn].t1, 1);
  if (q < 0) return -1;
  e.rpbuf.count = 0;
  int sk = RTE_TK_OBJ, so = e.escapes.at(q)->pin;
  const int user = e.escapes.at(q)->user;
  if (user >= 0)
    sk = RTE_TK_ROUTE, so = user;
  else
    rte_rpappend(RTE_RP_ESCAPE, q, 0, 0, 0);
  RteProgress &p = e.prog;
  ++p.routed;
  p.best = std::max(p.best, p.routed);
  rte_joinislands(RTE_TK_SUPPLY, sk, supply, so, 1);
  return newroute(conn, net, sk, so, RTE_TK_SUPPLY, supply, width, margin, margin2,
                  e.conns.base[conn].order, depth);
}

}  // namespace

int rte_seedgroup(int net, int island, double width) {
  markisland(net, island, width, true);
  return rte_en.q.count;
}

int rte_routecon(int conn, int channel, int maxvias, int flags, int depth, int corridor,
                 int windowmode, int direct, int mode) {
  RteEngine &e = rte_en;
  if (rte_condone(conn)) rte_fatal(1020, -1, 0, 0, 1);
  // A search without rip-up or corridor that failed before over the same cells is not run again
  // (the idle poll still asked, as the search's first pop would).
  const bool keep = e.failmemo && corridor < 0 && !direct && e.rip.level <= 0;
  uint64_t key = 0;
  if (keep) {
    const int args[] = {channel, maxvias, flags, depth, windowmode, mode};
    key = rte_failkey(conn, args, (int)(sizeof args / sizeof *args));
    if (rte_failknown(conn, key)) {
      ++e.failskips;
      rte_pollabort();
      return 0;
    }
  }
  rte_cleardirty();
  const RteConn c = e.conns.base[conn];
  const int net = c.net;
  const RteNet &n = *e.nets.at(net);
  const RteObj &a = *e.objs.at(c.t1);
  const int supply = c.t2 < 0 ? -1 - c.t2 : -1;
  const RteObj *bp = supply < 0 ? e.objs.at(c.t2) : nullptr;
  double width = supply >= 0 || mode == 1 ? a.width
                 : mode == 2              ? bp->width
                                          : std::min(a.width, bp->width);
  const double clr = n.clearance;
  const int margin = rte_widthcells(width, clr);
  const int margin2 = rte_widthcells(e.stdwidth, clr);
  if (margin > 0) maxvias = rte_par.val[RTE_P_MAXVIAS], flags = RTE_MZ_MARGIN;
  if (n.supplyplane) maxvias = rte_par.val[RTE_P_MAXVIAS];
  e.k.viafirst = n.firstvia, e.k.vialast = n.lastvia;
  rte_intlistclear();
  // A supply connection takes a preferred option of its pin without a search (before the
  // options below, which could take that option for the search). Then the fan-out options of
  // the connection's pins (every island's in seeding modes 1 and 2) are switched on: the search
  // may start from or end on their vias.
  if (supply >= 0 && !e.rip.searchonly &&
      planeoption(conn, net, supply, width, margin, margin2, depth) >= 0) {
    rte_fanoff();
    return 1;
  }
  rte_fannet(conn, mode != 0, width);
  if (direct) return rte_fanoff(), 0;
  rte_netreenter(0, net);
  int result = 0;
  auto finish = [&] {
    rte_netreenter(1, net);
    rte_fanoff();
    rte_clearmarks();
  };
  RteSearch &s = e.s;
  s.divided = rte_par.val[RTE_P_GRIDDIV] > 1;
  rte_pqreset();
  rte_resetbox(e.k.markedbox);
  e.k.targets = 0;
  int search = -1;
  const RteObj &tl = mode == 2 && bp ? *bp : a;
  if (mode == 0) {
    if (supply >= 0) {
      int seeded = rte_seedgroup(net, a.island, width);
      if (!a.mark && seeded > 0) markareatargets(net, width);
      search = supply;
    } else {
      bool first = startfirst(a, *bp, width, net);
      const RteObj &st = first ? a : *bp, &tg = first ? *bp : a;
      if (rte_seedgroup(net, st.island, width) == 0) return finish(), 0;
      markisland(net, tg.island, width, false);
      if (!e.k.targets) return finish(), 0;
    }
  } else if (mode == 1 || mode == 2) {
    if (!n.multi || (mode == 2 && supply >= 0)) return finish(), 0;
    const RteObj &st = mode == 1 ? a : *bp;
    if (rte_seedgroup(net, st.island, width) == 0) return finish(), 0;
    markothers(net, st.island, width);
    if (!e.k.targets) return finish(), 0;
    search = supply;
  } else {
    rte_fatal(1021, -1, 0, 0, 1);
  }
  s.tx = tl.x, s.ty = tl.y;
  s.cx0 = bp ? std::min(a.x, bp->x) : a.x, s.cx1 = bp ? std::max(a.x, bp->x) : a.x;
  s.cy0 = bp ? std::min(a.y, bp->y) : a.y, s.cy1 = bp ? std::max(a.y, bp->y) : a.y;
  if (corridor >= 0) {
    int cn = rte_netfind(corridor);
    if (cn >= 0) {
      rte_markcorridor(cn);
      rte_markstoredvias(cn);
    }
  }
  int arrival = rte_maze({.net = net,
                          .supply = search,
                          .channel = channel,
                          .maxvias = maxvias,
                          .ripup = e.rip.level,
                          .flags = flags,
                          .nowaves = corridor >= 0,
                          .margin = margin,
                          .windowmode = windowmode,
                          .swap1 = e.rip.swap1,
                          .swap2 = e.rip.swap2,
                          .clr = clr,
                          .width = width});
  if (arrival >= 0) {
    if (!e.rip.searchonly)
      storeroute(conn, net, search, width, margin, margin2, depth, clr, arrival);
    if (keep) rte_failforget(conn);
    result = 1;
  } else if (keep && !e.s.abort) {
    rte_failmark(conn, key);
    finish();
    rte_failseal(conn, key);
    return 0;
  }
  finish();
  return result;
}

namespace {

// The routing of a connection in a cell rectangle (the active rectangle), the whole matrix
// after a failure unless the rectangle is final.
int inwindow(int conn, int x0, int y0, int x1, int y1, bool fallback, int channel, int maxvias,
             int flags, int depth, int corridor, int windowmode, int direct, int mode) {
  RteMatrix &m = rte_en.m;
  const int was = m.active, ax0 = m.ax0, ax1 = m.ax1, ay0 = m.ay0, ay1 = m.ay1;
  m.active = 1;
  m.ax0 = std::max(x0, 0), m.ax1 = std::min(x1, m.W - 1);
  m.ay0 = std::max(y0, 0), m.ay1 = std::min(y1, m.H - 1);
  int r = 0;
  try {
    r = rte_routecon(conn, channel, maxvias, flags, depth, corridor, windowmode, direct, mode);
  } catch (...) {
    m.active = was, m.ax0 = ax0, m.ax1 = ax1, m.ay0 = ay0, m.ay1 = ay1;
    throw;
  }
  m.active = was, m.ax0 = ax0, m.ax1 = ax1, m.ay0 = ay0, m.ay1 = ay1;
  if (r || !fallback) return r;
  return rte_routecon(conn, channel, maxvias, flags, depth, corridor, windowmode, direct, mode);
}

// One attempt of the retry: the local window of a supply connection or of a net of many
// connections, else the whole matrix.
int attempt(int conn, int channel, int maxvias, int flags, int depth, int corridor, int windowmode,
            int direct, int mode, bool manylocal) {
  const RteEngine &e = rte_en;
  const RteConn &c = e.conns.base[conn];
  const RteObj &a = *e.objs.at(c.t1);
  if (c.t2 < 0)
    return inwindow(conn, a.x - 50, a.y - 50, a.x + 50, a.y + 50, true, channel, maxvias, flags,
                    depth, corridor, windowmode, direct, mode);
  if (manylocal && e.nets.at(c.net)->nconn > rte_par.val[RTE_P_LOCALWINDOW]) {
    const RteObj &b = *e.objs.at(c.t2);
    return inwindow(conn, std::min(a.x, b.x) - 50, std::min(a.y, b.y) - 50, std::max(a.x, b.x) + 50,
                    std::max(a.y, b.y) + 50, mode == 0, channel, maxvias, flags, depth, corridor,
                    windowmode, direct, mode);
  }
  return rte_routecon(conn, channel, maxvias, flags, depth, corridor, windowmode, direct, mode);
}

}  // namespace

int rte_routeretry(int conn, int channel, int maxvias, int flags, int depth, int windowmode,
                   int mode, int direct) {
  const RteEngine &e = rte_en;
  const int net = e.conns.base[conn].net;
  rte_report(e.nets.at(net)->number, channel, maxvias, depth);
  int r = attempt(conn, channel, maxvias, flags, depth, -1, windowmode, direct, mode, true);
  if (!r && maxvias == 0 && channel != 0)
    r = attempt(conn, -channel, maxvias, flags, depth, -1, windowmode, direct, mode, true);
  return r;
}

int rte_routecorridor(int conn, int maxvias, int flags, int mode) {
  const RteEngine &e = rte_en;
  const int number = e.nets.at(e.conns.base[conn].net)->number;
  rte_report(number, 0, maxvias, -1);
  return attempt(conn, 0, maxvias, flags, -1, number, rte_par.val[RTE_P_WINDOWGROW] ? 2 : 0, 0,
                 mode, false);
}
