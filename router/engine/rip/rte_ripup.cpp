// Router engine: the rip-up inside a maze search (the routes that block a step collected as
// candidates, the best one ripped and its cells reseeded when the queue runs dry) and the
// rip-up search of one connection built on it.
//
// Rip-up fields of a route: state (0 none, 1 protected, 2 candidate, 3 ripped by the search),
// pb1 the rip-up level it was collected at, pb2 its kind (1 blocked step, 2 blocked via,
// 3 blocked approach), pb3 the blocking layer, seedx and seedy the blocking cell, spare the
// blocking via type (-1 none), pass2 the ripped-route link (the route ripped before it on the
// way, -1 none), pass1 the rip-up depth at which the route was made (-1 none).
#include <algorithm>

#include "rte_design_int.h"
#include "rte_int.h"
#include "rte_kernel_int.h"
#include "rte_rip_int.h"
#include "rte_search_int.h"

namespace {

RteRoute &route(int r) { return *rte_en.routes.at(r); }

bool live(const RteRoute &rt) { return rt.flags != RTE_RT_FREE && !(rt.flags & RTE_RT_DELETED); }

bool tracecode(int c) { return c >= RTE_TRACE && c <= RTE_TRACE + 3; }

// One search of the connection at the rip-up level (-1: the net route) that only finds its way,
// with the neighbour check on and the margin value rte_setmargin stores.
// With swap terminals (the swap route) only routes ending on a pin swappable with one of them
// are candidates.
int searchonly(int conn, int maxvias, int level, int margin, int window, int swap1 = -1,
               int swap2 = -1) {
  RteEngine &e = rte_en;
  e.k.neighbourcheck = 1;
  e.k.margin = margin;
  e.rip.level = level, e.rip.searchonly = 1;
  e.rip.swap1 = swap1, e.rip.swap2 = swap2;
  struct Reset {
    ~Reset() {
      RteEngine &e = rte_en;
      e.rip.level = 0, e.rip.searchonly = 0, e.k.neighbourcheck = 0;
      e.rip.swap1 = e.rip.swap2 = -1;
    }
  } reset;
  return rte_routecon(conn, 0, maxvias, 0, -1, -1, window, 0, 0);
}

// Seeds at a kind 3 candidate's blocking cell (rte_seedripcell).
void seedaround(const RteRoute &rt, int r) {
  const RteSearch &s = rte_en.s;
  const int x = rt.seedx, y = rt.seedy, layer = rt.pb3;
  const int h = rt.runr + s.margin + 1;
  if (rt.runr > 0 || s.margin > 0) {
    const int cells[4][2] = {{x, y + h}, {x, y - h}, {x + h, y}, {x - h, y}};
    for (const auto &c : cells) rte_seedripcell(c[0], c[1], layer, r);
  } else if (s.divided) {
    const int cells[4][2] = {{x, y + 1}, {x, y - 1}, {x + 1, y}, {x - 1, y}};
    for (const auto &c : cells) rte_seedripcell(c[0], c[1], layer, r);
  } else {
    rte_seedripcell(x, y, layer, r);
  }
}

}  // namespace

void rte_ripclear() {
  RteEngine &e = rte_en;
  for (int r = 0; r < e.routes.count; ++r) {
    RteRoute &rt = route(r);
    if (!live(rt)) continue;
    if (rt.state != 1) rt.state = 0;
    rt.pass2 = -1;
  }
}

int rte_blocker(int x, int y, int layer, int approach, int *found) {
  RteEngine &e = rte_en;
  const RteSearch &s = e.s;
  *found = -1;
  if (!rte_ingrid(x, y)) return 0;
  int code = e.g.cols[layer][x][y], cx = x, cy = y;
  if ((code & 0xFC) == RTE_APPROACH) {
    code = rte_approachback(x, y, layer, &cx, &cy);
    if (!tracecode(code) && code != (RTE_FOOT | 1)) return 0;
  } else if (!tracecode(code) && code != (RTE_FOOT | 1)) {
    return 0;
  }
  int owner = -1;
  const int kind = rte_cellowner(cx, cy, layer, &owner);
  if (kind == RTE_TK_ESCAPE) return 0;
  if (kind != RTE_TK_ROUTE) rte_fatal(1030, cx, cy, layer, 1);
  const RteRoute &rt = route(owner);
  if (rt.runr >= s.margin && (!e.blockson || rt.widthclr >= s.clrwidth)) {
    if (rt.flags & RTE_RT_DELETED) rte_fatal(1031, cx, cy, layer, 1);
    *found = owner;
    return 1;
  }
  rte_pathmark(owner, 0);
  if (approach) rte_ripmark(owner, 3, -1, x, y, layer, s.cur.ripped);
  return 0;
}

int rte_pathends(int r) {
  const RteSearch &s = rte_en.s;
  const RteRoute &rt = route(r);
  const int ends[2][2] = {{rt.ka, rt.ta}, {rt.kb, rt.tb}};
  for (const auto &t : ends) {
    if (t[0] != RTE_TK_OBJ) continue;
    for (int w : {s.swap1, s.swap2})
      if (w >= 0 && rte_swaptest(t[1], w, 0, 0)) return 1;
  }
  return 0;
}

void rte_ripmark(int r, int kind, int viatype, int x, int y, int layer, int link) {
  RteSearch &s = rte_en.s;
  RteRoute &rt = route(r);
  if (rt.state != 0 || rt.net == s.net || (s.swapcheck && !rte_pathends(r))) return;
  rt.pb1 = (uint8_t)std::max(s.ripup, 0);
  rt.pb2 = (uint8_t)kind;
  rt.spare = viatype;
  rt.seedx = x, rt.seedy = y, rt.pb3 = (uint8_t)layer;
  rt.pass2 = link;
  rt.state = 2;
  s.candidates = 1;
}

void rte_ripblocked(int x, int y, int layer, int approach, int link) {
  int r = -1;
  rte_en.s.cur.ripped = link;
  if (rte_blocker(x, y, layer, approach, &r)) rte_ripmark(r, 1, -1, x, y, layer, link);
}

void rte_seedripcell(int x, int y, int layer, int r) {
  if (!rte_ingrid(x, y)) return;
  rte_seedcell(x, y, layer, 0, r);
}

void rte_pathmark(int r, int mode) {
  RteKernel &k = rte_en.k;
  if (mode == 0) {
    rte_walkset(r, RTE_WALK_REACHED);
    return;
  }
  const RteRoute &rt = route(r);
  k.ring = 1, k.ringroute = r, k.ringr1 = rt.runr, k.ringr2 = rt.termr, k.ringpattern = -1;
  rte_walkset(r, RTE_WALK_REACHED);
  k.ring = 0, k.ringroute = -1;
  if (rt.pb2 == 2 && rt.spare >= 0 && rte_en.rip.firstpass) {
    const RteViaType &vt = *rte_en.viatypes.at(rt.spare);
    for (int l = 0; l < rte_en.g.L; ++l)
      if (l != rt.pb3 && vt.layers[l]) rte_seedripcell(rt.seedx, rt.seedy, l, r);
  }
}

void rte_ripnext() {
  RteEngine &e = rte_en;
  RteSearch &s = e.s;
  s.candidates = 0;
  int best = -1, level = 0, viatype = e.k.vialast + 1, count = 0;
  double cost = 0;
  for (int r = 0; r < e.routes.count; ++r) {
    const RteRoute &rt = route(r);
    if (!live(rt) || rt.state != 2) continue;
    ++count;
    if (best < 0 || rt.pb1 > level || (rt.pb1 == level && (rt.spare < viatype || rt.cost < cost))) {
      best = r, level = rt.pb1, viatype = rt.spare, cost = rt.cost;
    }
  }
  if (best < 0) rte_fatal(1029, -1, 0, 0, 1);
  if (count > 1) s.candidates = 1;
  RteRoute &rt = route(best);
  if (rt.pb2 == 3)
    seedaround(rt, best);
  else
    rte_pathmark(best, 1);
  rte_routeunindex(best);
  rt.state = 3;
  if (rt.pb1 == s.ripup) --s.ripup;
}

namespace {

// Before a rip-up or swap route: the routes made at a rip-up depth protected, the others free
// to be ripped; kinds and ripped-route links cleared.
void protectdeep() {
  RteEngine &e = rte_en;
  for (int r = 0; r < e.routes.count; ++r) {
    RteRoute &rt = route(r);
    if (!live(rt)) continue;
    rt.state = rt.pass1 >= 0 ? 1 : 0;
    rt.pb2 = 0;
    rt.pass2 = -1;
  }
}

}  // namespace

int rte_ripsearch(int conn, int maxvias, int level, int depth, int tries, int window) {
  RteEngine &e = rte_en;
  if (rte_condone(conn)) rte_fatal(1121, -1, 0, 0, 1);
  protectdeep();
  int found = 0;
  for (int t = 0; t <= tries; ++t) {
    rte_ripclear();
    found = searchonly(conn, maxvias, level, depth, window);
    if (found) {
      for (int r = e.s.rripped; r >= 0;) {
        RteRoute &rt = route(r);
        const int next = rt.pass2;
        if (t < tries) {
          rt.state = 1;
        } else if (live(rt)) {
          rte_visitcons(rt.net, rt.island, rte_setmargin);
          rte_pathdelete(r, 1, 1);
        }
        r = next;
      }
    }
    rte_indexall();
    if (!found) break;
  }
  rte_detachfreed();
  rte_netsrefresh();
  rte_fanoutpending();
  return found;
}

int rte_swapsearch(int conn, int maxvias, int depth, int tries, int window) {
  RteEngine &e = rte_en;
  if (rte_condone(conn)) rte_fatal(1184, -1, 0, 0, 1);
  protectdeep();
  int found = 0;
  for (int t = 0; t <= tries; ++t) {
    rte_ripclear();
    const RteConn &c = e.conns.base[conn];
    found = searchonly(conn, maxvias, 1, depth, window, c.t1, c.t2 >= 0 ? c.t2 : -1);
    const int r = e.s.rripped;
    const bool ripped = found && r >= 0 && live(route(r));
    if (ripped && t < tries)
      route(r).state = 1;
    else if (ripped)
      rte_swaproutecommit(r, conn);
    rte_indexall();
    rte_fanoutpending();
    // A way that rips nothing needs no swap: the caller routes the connection.
    if (!found || !ripped) break;
  }
  rte_detachfreed();
  rte_netsrefresh();
  return found;
}

void rte_swaproutecommit(int r, int conn) {
  RteEngine &e = rte_en;
  const RteRoute &rt = route(r);
  const int ends[2][2] = {{rt.ka, rt.ta}, {rt.kb, rt.tb}};
  const RteConn c = e.conns.base[conn];
  for (int own : {c.t1, c.t2}) {
    if (own < 0) continue;
    for (const auto &t : ends)
      if (t[0] == RTE_TK_OBJ && rte_swaptest(own, t[1], 1, 0)) return;
  }
  rte_fatal(1185, -1, 0, 0, 1);
}

namespace {

// A net-route seed at the free cell (x, y) beyond the crossed cell (cx, cy): cost offset
// parameter 16, bound to the crossed cell's owner when popped (link -2, the crossed cell in
// windows A and B), the way's via count, steps, via type, last via and congestion carried on.
void seedbeyond(const RteQueueEntry &c, int x, int y, int cx, int cy) {
  RteEngine &e = rte_en;
  if (!rte_ingrid(x, y)) return;
  uint8_t &cell = e.g.cols[c.layer][x][y];
  const int code = cell;
  if (code > RTE_FREE_MAX) return;
  const int cost = rte_par.val[RTE_P_CROSSCOST];
  const int w = code & 0x0F;
  if (w >= 1 && w <= RTE_WAVES) {
    int r = w - e.q.wave - 1;
    if (r < 0) r += RTE_WAVES;
    if (cost > 11 || (code & 0x0E) == 0x0E || cost >= r - 1) return;
  }
  RteQueueEntry s = c;
  s.x = x, s.y = y;
  s.arrival = 4, s.sense = 0, s.straight = 0, s.flags = 0;
  s.ripped = -2;
  s.wa = (uint32_t)cx, s.wb = (uint32_t)cy;
  s.parx = s.pary = 0;
  if (cost < 12 && (code & 0x0E) != 0x0E)
    cell = (uint8_t)((code & 0x30) | ((e.q.wave + 1 + cost) % RTE_WAVES + 1));
  RteQueueEntry *q = rte_pqpush(cost);
  const int link = q->link;
  *q = s;
  q->link = link;
  rte_flagblocks(x, y, x, y);
}

// A plain trace cell or a router-via cell, or an approach cell whose chain leads to one.
bool crossable(int x, int y, int layer) {
  if (!rte_ingrid(x, y)) return false;
  int code = rte_en.g.cols[layer][x][y], cx = 0, cy = 0;
  if ((code & 0xFC) == RTE_APPROACH) code = rte_approachback(x, y, layer, &cx, &cy);
  return tracecode(code) || code == (RTE_FOOT | 1);
}

}  // namespace

void rte_netseeds(const RteQueueEntry &c, uint32_t ab) {
  const int x = c.x, y = c.y, layer = c.layer;
  // y + 1, y - 1, x - 1, x + 1: the three cells across the step at distance 1 (windows A and B,
  // bit 5 i + j for the cell (x - 2 + j, y - 2 + i)).
  static const int dir[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
  static const uint32_t side[4] = {0x70000, 0x1C0, 0x10840, 0x42100};
  if (ab & 0x729C0) {
    for (int d = 0; d < 4; ++d)
      if ((ab & side[d]) == side[d])
        seedbeyond(c, x + 2 * dir[d][0], y + 2 * dir[d][1], x + dir[d][0], y + dir[d][1]);
    return;
  }
  const int m = rte_en.s.margin;
  if (m <= 0) return;
  for (int d = 0; d < 4; ++d) {
    const int cx = x + (m + 1) * dir[d][0], cy = y + (m + 1) * dir[d][1];
    if (crossable(cx, cy, layer))
      seedbeyond(c, x + 2 * (m + 1) * dir[d][0], y + 2 * (m + 1) * dir[d][1], cx, cy);
  }
}

int rte_netsearch(int conn, int maxvias, int window) {
  RteEngine &e = rte_en;
  if (rte_condone(conn)) rte_fatal(1135, -1, 0, 0, 1);
  for (int r = 0; r < e.routes.count; ++r) {
    RteRoute &rt = route(r);
    if (!live(rt)) continue;
    rt.state = 0, rt.pb2 = 0, rt.pass2 = -1;
  }
  const int net = e.conns.base[conn].net;
  const int found = searchonly(conn, maxvias, -1, 1, window);
  int ripped = 0;
  const int r = e.s.rripped;
  if (found && r >= 0 && live(route(r)) && route(r).net != net) {
    RteRoute &rt = route(r);
    rte_visitcons(rt.net, rt.island, rte_setmargin);
    rte_pathdelete(r, 1, 1);
    ripped = 1;
  }
  rte_indexall();
  rte_tidy();
  rte_fanoutpending();
  return ripped;
}
