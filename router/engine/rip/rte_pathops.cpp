// Router engine: deleting and restoring routes, the refresh of changed nets, pruning and tidying,
// the rip of a done connection and the restore of the saved routing state.
//
// Between two saves (rte_purge) the deleted routes (flag 0x40), the new routes (flag 0x20) and
// the deleted router vias (kind bit 0x40) are exactly what rte_staterestore undoes.
#include <algorithm>

#include "rte_design_int.h"
#include "rte_emit_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_kernel_int.h"
#include "rte_rip_int.h"
#include "rte_writeback_int.h"

namespace {

RteRoute &route(int r) { return *rte_en.routes.at(r); }

// FREE is compared as a whole value while DELETED is a single bit, so a free slot has to be ruled
// out by its own test.
bool live(const RteRoute &rt) { return rt.flags != RTE_RT_FREE && !(rt.flags & RTE_RT_DELETED); }

// The route's terminal A must carry the route's net (fatal 1136, 1235 with an open terminal B).
void checkterminala(const RteRoute &rt) {
  int net = -1, island = 0;
  rte_ownernet(rt.ka, rt.ta, &net, &island);
  if (net != rt.net) rte_fatal(rt.kb == RTE_TK_OPEN ? 1235 : 1136, -1, 0, 0, 1);
}

int terminalisland(int kind, int index) {
  int net = -1, island = 0;
  rte_ownernet(kind, index, &net, &island);
  return island;
}

}  // namespace

// Works from the outside in: index, display, islands, cells, then fan-out options, and only then
// the flags. The points and terminals stay in the record, since rte_pathrestore rebuilds
// everything from them.
int rte_pathdelete(int r, int markfreed, int keepopen) {
  RteEngine &e = rte_en;
  RteRoute &rt = route(r);
  if (rt.flags == RTE_RT_FREE || (rt.flags & RTE_RT_DELETED)) rte_fatal(1154, -1, 0, 0, 1);
  // Nothing has changed at this point, so an answer of 1 does not prove that the route is gone.
  if (keepopen && rt.kb == RTE_TK_OPEN) return 1;
  rte_routeunindex(r);
  rte_drawroute(r, 0);
  RteNet &net = *e.nets.at(rt.net);
  net.usedlen -= rt.length;
  // Island 0 means none assigned. The reset reaches the whole island, not just what this route
  // joined: if routes 4 and 9 share island 5, deleting 4 leaves 9 live but with island 0.
  if (rt.island != 0) {
    const int island = rt.island;
    for (int o = net.firstobj; o >= 0; o = e.objs.at(o)->next) {
      RteObj &ob = *e.objs.at(o);
      if (ob.island == island) ob.island = ob.baseisland;
    }
    for (int t = net.firsttrace; t >= 0; t = e.traces.at(t)->next) {
      RteGeoTrace &tr = *e.traces.at(t);
      if (tr.island == island) tr.island = tr.baseisland;
    }
    for (int q = net.firstroute; q >= 0; q = route(q).next)
      if (route(q).island == island) route(q).island = 0;
  }
  if (!net.multi) rte_connlines(rt.net, 0);
  // The report switch is shared engine state, borrowed here to pass markfreed to the two clearing
  // calls and put back afterwards.
  const int saved = e.k.report;
  e.k.report = markfreed;
  rte_writeapproach(r, 0);
  rte_walkset(r, RTE_WALK_CLEAR);
  e.k.report = saved;
  // Clearing may cut into cells that other copper of the net also uses; the mark makes
  // rte_netsrefresh enter them again.
  net.work = 1;
  for (int i = 0; i < rt.npts; ++i) {
    const RteRoutePoint &p = rt.pts[i];
    if ((p.flags & RTE_RP_SPECIAL) != RTE_RP_ESCAPE) continue;
    // In an escape point x holds the option's index, not a coordinate.
    RteEscape &opt = *e.escapes.at(p.x);
    if (opt.user != r) rte_fatal(1248, -1, 0, 0, 1);
    opt.user = -1;
    opt.active = 0;
  }
  // Its pins are fanned out again once the search that ripped it ends.
  if (keepopen && rte_par.val[RTE_P_SMDVIAFIRST]) {
    if (rt.ka == RTE_TK_OBJ) rte_fanoutqueue(rt.ta);
    if (rt.kb == RTE_TK_OBJ) rte_fanoutqueue(rt.tb);
  }
  // Read before rte_routefree, after which the record may no longer be relied on.
  const bool open = rt.kb == RTE_TK_OPEN;
  rt.flags |= RTE_RT_DELETED;
  // A new route has no place in the saved state, so its slot is released; an older one stays,
  // flagged, for rte_pathrestore.
  if (rt.flags & RTE_RT_NEW) rte_routefree(r);
  if (!open) --e.prog.routed;
  return 1;
}

void rte_pathrestore(int r) {
  RteEngine &e = rte_en;
  RteRoute &rt = route(r);
  if (rt.flags == RTE_RT_FREE || !(rt.flags & RTE_RT_DELETED)) rte_fatal(1155, -1, 0, 0, 1);
  rt.flags &= (uint8_t)~RTE_RT_DELETED;
  RteNet &net = *e.nets.at(rt.net);
  net.usedlen += rt.length;
  rt.island = 0;
  // Routes of a multi-connection net keep island 0 here; rte_staterestore has rte_routeislands run
  // once all routes are back.
  if (!net.multi) {
    // A supply terminal is passed first, and the join is skipped when terminal A's island is
    // negative. Otherwise two ends already in one island are left alone.
    if (rt.kb == RTE_TK_SUPPLY) {
      if (terminalisland(rt.ka, rt.ta) >= 0) rte_joinislands(rt.kb, rt.ka, rt.tb, rt.ta, 0);
    } else if (rt.kb != RTE_TK_OPEN &&
               terminalisland(rt.ka, rt.ta) != terminalisland(rt.kb, rt.tb)) {
      rte_joinislands(rt.ka, rt.kb, rt.ta, rt.tb, 0);
    }
    checkterminala(rt);
    rt.island = terminalisland(rt.ka, rt.ta);
  }
  for (int i = 0; i < rt.npts; ++i) {
    const RteRoutePoint &p = rt.pts[i];
    const int kind = p.flags & RTE_RP_SPECIAL;
    if (kind == RTE_RP_VIA) {
      rte_viain(p.x, rt.net, rt.island, 0);
    } else if (kind == RTE_RP_ESCAPE) {
      RteEscape &opt = *e.escapes.at(p.x);
      for (int t = 0; t < opt.ntiles; ++t) {
        const RteTile &tile = opt.tiles[t];
        if (tile.layer != -1 || tile.obj < 0) continue;
        rte_viain(tile.obj, rt.net, rt.island, rte_par.val[RTE_P_FANTERMMARK] == 0);
        e.objs.at(tile.obj)->owner = r;
      }
      if (opt.user >= 0) rte_fatal(1249, -1, 0, 0, 1);
      opt.active = 1;
      opt.user = r;
    }
  }
  // Cells first, approach cells second: the reverse of the order in rte_pathdelete.
  rte_walkset(r, RTE_WALK_WRITE);
  rte_writeapproach(r, 1);
  rte_routeindex(r);
  rte_drawroute(r, 1);
  if (rt.kb != RTE_TK_OPEN) {
    RteProgress &p = e.prog;
    ++p.routed;
    // Deletion lowers routed but not best, so best remains the high-water mark.
    p.best = std::max(p.best, p.routed);
  }
}

void rte_netsrefresh() {
  RteEngine &e = rte_en;
  for (int n = 0; n < e.nets.count; ++n) {
    RteNet &net = *e.nets.at(n);
    if (!net.work) continue;
    for (int rect = net.firstrect; rect >= 0; rect = e.rects.at(rect)->next) rte_rectcells(rect);
    for (int r = net.firstroute; r >= 0; r = route(r).next)
      if (live(route(r))) rte_walkset(r, RTE_WALK_WRITE);
    rte_netreenter(1, n);
    net.work = 0;
  }
}

void rte_prunedangling() {
  RteEngine &e = rte_en;
  auto dangling = [&](int kind, int index) {
    if (kind == RTE_TK_DETACHED) return true;
    return kind == RTE_TK_ROUTE && (route(index).flags & RTE_RT_DELETED) != 0;
  };
  // One sweep is not enough. Say saved route 7 ends on a deleted route and route 3 ends on 7: the
  // first sweep passes 3 and deletes 7, the second deletes 3, the third finds nothing and ends the
  // loop.
  for (bool again = true; again;) {
    again = false;
    for (int r = 0; r < e.routes.count; ++r) {
      const RteRoute &rt = route(r);
      if (!live(rt) || rt.island != 0 || !e.nets.at(rt.net)->multi) continue;
      if (dangling(rt.ka, rt.ta) || dangling(rt.kb, rt.tb)) {
        rte_pathdelete(r, 0, 0);
        again = true;
      }
    }
  }
}

// Pruning comes first because its deletions mark further nets for the refresh.
void rte_tidy() {
  rte_prunedangling();
  rte_netsrefresh();
  rte_routeislands();
}

void rte_conrip(int c) {
  RteEngine &e = rte_en;
  if (!rte_condone(c)) rte_fatal(1061, -1, 0, 0, 1);
  const RteConn &cn = e.conns.base[c];
  RteNet &net = *e.nets.at(cn.net);
  if (net.multi) {
    // Taken before the loop, because the first deletion resets the islands of the objects. The
    // island's remaining routes then drop to 0 and are caught by the second half of the test,
    // which also takes routes of the net that had no island before.
    const int island = e.objs.at(cn.t1)->island;
    for (int r = net.firstroute; r >= 0;) {
      // Fetched ahead, since deleting a new route frees its record.
      const int next = route(r).next;
      const RteRoute &rt = route(r);
      if (live(rt) && (rt.island == island || rt.island == 0)) rte_pathdelete(r, 0, 0);
      r = next;
    }
    rte_netsrefresh();
  } else {
    for (int r = net.firstroute; r >= 0; r = route(r).next)
      if (live(route(r))) {
        rte_pathdelete(r, 0, 0);
        // Such a net loses one live route at most, and leaving here avoids reading next from a
        // freed record.
        break;
      }
  }
}

void rte_staterestore() {
  RteEngine &e = rte_en;
  rte_swapsundo();
  // New routes must go before old ones return: both may use the same fan-out option, and
  // rte_pathrestore is fatal on an option that still has a user.
  for (int r = 0; r < e.routes.count; ++r) {
    const RteRoute &rt = route(r);
    if (rt.flags != RTE_RT_FREE && (rt.flags & RTE_RT_NEW) && !(rt.flags & RTE_RT_DELETED))
      rte_pathdelete(r, 0, 0);
  }
  rte_netsrefresh();
  rte_detachfreed();
  for (int r = 0; r < e.routes.count; ++r) {
    const RteRoute &rt = route(r);
    if (rt.flags != RTE_RT_FREE && (rt.flags & RTE_RT_DELETED)) rte_pathrestore(r);
  }
  rte_routeislands();
  // Left until the restored routes have put their vias back.
  for (int o = 0; o < e.objs.count; ++o) {
    const RteObj &ob = *e.objs.at(o);
    if (ob.kind != RTE_OBJ_FREE && (ob.kind & RTE_OBJ_TEMP)) rte_objremove(o);
  }
}
