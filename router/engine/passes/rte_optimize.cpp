// Router engine: the optimiser. Each routed connection is ripped and routed again, with the net
// route allowed to cross one trace of another net; a step that ends with fewer connections
// routed, or as many with more vias, goes back to the saved state.
#include "rte_design_int.h"
#include "rte_emit_int.h"
#include "rte_int.h"
#include "rte_kernel_int.h"
#include "rte_passes_int.h"
#include "rte_rip_int.h"
#include "rte_search_int.h"

namespace {

bool aborted() { return rte_en.s.abort != 0; }

// Gives only 0 or 2; window 1 is chosen separately, by rte_optcon in mode 2.
int openwindow() { return rte_par.val[RTE_P_WINDOWGROW] ? 2 : 0; }

// Freed slots and deleted routes can stay in the route table and the net chains, so each walk over
// them has to filter with this. Free is a value of the whole word, deleted a single bit.
bool live(const RteRoute &rt) { return rt.flags != RTE_RT_FREE && !(rt.flags & RTE_RT_DELETED); }

// The cost flags of the optimiser's routing by mode (mode 0 by parameter 1), normal connections
// and bus members; fatal (code) for another mode.
int flagset(int c, int mode, int code) {
  const bool bus = rte_en.conns.base[c].bus;
  switch (mode) {
    case 0: {
      const int p1 = rte_par.val[RTE_P_OPTDIR];
      // Tested before the bus choice, so a value outside 0..2 is fatal for a bus member too, and
      // normal[] is never indexed out of range.
      if (p1 < 0 || p1 > 2) rte_fatal(1167, -1, 0, 0, 1);
      static const int normal[3] = {RTE_MZ_OPT0, RTE_MZ_OPT0DIR, RTE_MZ_OPT0STAIR};
      return bus ? RTE_MZ_OPT0BUS : normal[p1];
    }
    case 1: return bus ? RTE_MZ_ROUTEBUS : RTE_MZ_ROUTE;
    case 2: return bus ? RTE_MZ_OPT2BUS : RTE_MZ_OPT2;
    default: rte_fatal(code, -1, 0, 0, 1);
  }
  return 0;
}

// The router vias of the live routes.
int viacount() {
  const RteEngine &e = rte_en;
  int n = 0;
  for (int r = 0; r < e.routes.count; ++r) {
    const RteRoute &rt = *e.routes.at(r);
    if (!live(rt)) continue;
    for (int i = 0; i < rt.npts; ++i) n += (rt.pts[i].flags & RTE_RP_VIA) != 0;
  }
  return n;
}

// The live route of the connection, -1 none.
int routeof(int c) {
  const RteEngine &e = rte_en;
  for (int r = e.nets.at(e.conns.base[c].net)->firstroute; r >= 0; r = e.routes.at(r)->next) {
    const RteRoute &rt = *e.routes.at(r);
    if (live(rt) && rt.conn == c) return r;
  }
  return -1;
}

// The mask must leave the escape bit alone: a point that also has the OFFY or ITEM bit set does
// not count.
bool hasescape(const RteRoute &rt) {
  for (int i = 0; i < rt.npts; ++i)
    if ((rt.pts[i].flags & (RTE_RP_OFFY | RTE_RP_ITEM | RTE_RP_ESCAPE)) == RTE_RP_ESCAPE)
      return true;
  return false;
}

// Each open connection of the net routed (depth -1, channel 0) with its flag set plus extra.
void routenet(int net, int maxvias, int mode, int extra, int window, int depth1only) {
  RteEngine &e = rte_en;
  for (int c = e.nets.at(net)->firstconn; c >= 0 && !aborted(); c = e.conns.base[c].next) {
    if (rte_condone(c) || (depth1only && e.conns.base[c].margin != 1)) continue;
    rte_routeretry(c, 0, maxvias, flagset(c, mode, 1138) | extra, -1, window, 0, 0);
  }
}

// The connections in pass order: connection order, reversed with parameter 44.
int nth(int i) { return rte_par.val[RTE_P_REVERSEORDER] ? rte_en.conns.count - 1 - i : i; }

}  // namespace

void rte_netfanouts(int net) {
  RteEngine &e = rte_en;
  if (!rte_par.val[RTE_P_SMDVIAFIRST]) return;
  for (int o = e.nets.at(net)->firstobj; o >= 0 && !aborted(); o = e.objs.at(o)->next)
    if (e.objs.at(o)->kind == RTE_OBJ_PIN) rte_fanout(o, 0, RTE_MZ_FANOUT, 1, 1);
}

// Saves the state, deletes the connection's route, routes again and compares the routed count
// first, the via count second. The result tells the pre-pass of rte_optimize whether to try the
// same connection once more.
int rte_optcon(int conn, int maxvias, int mode) {
  RteEngine &e = rte_en;
  const RteConn &cn = e.conns.base[conn];
  const int net = cn.net;
  if (cn.donestart) return 0;
  if (!rte_condone(conn) && rte_conmargin(conn) < 1 && !e.blockson) return 0;
  const int window = mode == 2 ? 1 : openwindow();
  // Called for its checks only: a bad mode or parameter 1 must be fatal before the route is
  // deleted.
  flagset(conn, mode, 1138);
  // A net above this limit is treated more strictly: its object-to-object routes without an escape
  // point are left alone, and a failed net search goes straight back to the saved state instead of
  // trying ordinary routing.
  const bool many = e.nets.at(net)->nconn > rte_par.val[RTE_P_LOCALWINDOW];
  int r = -1;
  if (rte_condone(conn)) {
    r = routeof(conn);
    if (r >= 0 && many) {
      const RteRoute &rt = *e.routes.at(r);
      if (rt.ka == RTE_TK_OBJ && rt.kb == RTE_TK_OBJ && !hasescape(rt)) return 0;
    }
  }
  // The state rte_staterestore returns to; it has to be saved before the first deletion, and the
  // two counts below belong to it.
  rte_purge();
  RteProgress &p = e.prog;
  const int routed = p.routed, vias = viacount();
  if (r >= 0) {
    rte_pathdelete(r, 0, 0);
    rte_tidy();
  }
  if (rte_condone(conn)) rte_conrip(conn);
  bool worse = false;
  if (!rte_condone(conn)) {
    // Cleared for every net, so that a margin of 1 after the search marks only connections set
    // since then.
    for (int c = 0; c < e.conns.count; ++c) e.conns.base[c].margin = -1;
    rte_report(e.nets.at(net)->number, -3, maxvias, -1);
    if (rte_netsearch(conn, maxvias, window)) {
      // The net's own open connections go first, with the freed flag; the marks are then cleared
      // before connections with margin 1, of whatever net, are routed without it.
      routenet(net, maxvias, mode, RTE_MZ_FREED, window, 0);
      rte_clearfreed();
      for (int c = 0; c < e.conns.count && !aborted(); ++c)
        if (e.conns.base[c].margin == 1 && !rte_condone(c))
          rte_routeretry(c, 0, maxvias, flagset(c, mode, 1138), -1, window, 0, 0);
    } else if (many) {
      worse = true;
    } else {
      routenet(net, maxvias, mode, 0, openwindow(), 0);
    }
  }
  if (!worse) {
    rte_netfanouts(net);
    if (p.routed > routed) return 1;
    // From 10 routed with 4 vias: 10 with 3 returns 1, 10 with 4 keeps the new routing but returns
    // 0, and 10 with 5, or 9 routed, is restored.
    if (p.routed == routed) {
      const int now = viacount();
      if (now < vias) return 1;
      if (now == vias) return 0;
    }
  }
  rte_staterestore();
  return 0;
}

// Works in three stages: optional rte_optcon calls, whole nets ripped and rerouted, then sweeps
// over single connections, which run only for net -1. The pass1 mark links the last two: it is set
// once a connection has been handled.
void rte_optimize(int net, int maxvias, int mode) {
  RteEngine &e = rte_en;
  RteProgress &p = e.prog;
  const int *par = rte_par.val;
  const int n = e.conns.count;
  auto excluded = [&](int c) { return e.nets.at(e.conns.base[c].net)->excluded != 0; };
  auto ofnet = [&](int c) { return net < 0 || e.conns.base[c].net == net; };
  const int pre = mode == 0 ? par[RTE_P_OPTCLEANUP] : par[RTE_P_RIPCLEANUP];
  if (pre) {
    p.passkind = 6, p.tried = 0, p.openatstart = 0;
    for (int c = 0; c < n; ++c) p.openatstart += !excluded(c);
    for (int i = 0; i < n && !aborted(); ++i) {
      const int c = nth(i);
      if (!excluded(c) && ofnet(c))
        for (int k = 0; k <= par[RTE_P_RIPREPEAT] && !aborted() && rte_optcon(c, maxvias, mode);
             ++k) {
        }
      e.conns.base[c].pass1 = 1;
      ++p.tried;
    }
  }
  if (mode < 0 || mode > 2) rte_fatal(1137, -1, 0, 0, 1);
  if (n > 0) flagset(0, mode, 1137);
  // Main pass: net after net, the net's routed connections ripped and routed again.
  p.passkind = 5, p.tried = 0, p.openatstart = 0;
  for (int c = 0; c < n; ++c) {
    e.conns.base[c].pass1 = 0;
    // An open connection counts twice, a routed one once: 10 connections with 3 open give 13.
    if (!excluded(c)) p.openatstart += 1 + !rte_condone(c);
  }
  // Marks the whole net, so the loop below does not take it up again at another of its
  // connections.
  auto donenet = [&](int nt) {
    for (int c = e.nets.at(nt)->firstconn; c >= 0; c = e.conns.base[c].next) {
      if (!e.conns.base[c].pass1) ++p.tried;
      e.conns.base[c].pass1 = 1;
    }
  };
  for (int i = 0; i < n && !aborted(); ++i) {
    const int c0 = nth(i);
    const RteConn &first = e.conns.base[c0];
    if (first.pass1) continue;
    // A given net is taken whether multi or not; with net -1 the other nets stay unmarked for the
    // final sweeps.
    if (net >= 0 ? first.net != net : !e.nets.at(first.net)->multi) continue;
    const int nt = first.net;
    if (e.nets.at(nt)->excluded) {
      donenet(nt);
      continue;
    }
    const int before = p.routed;
    bool saved = false;
    for (int c = e.nets.at(nt)->firstconn; c >= 0; c = e.conns.base[c].next) {
      if (!rte_condone(c)) continue;
      // Saved once, before the net's first rip; a net with nothing routed saves nothing and is not
      // restored below.
      if (!saved) rte_purge(), saved = true;
      rte_conrip(c);
    }
    // Goes round again as long as a round routed at least one connection.
    for (bool again = true; again && !aborted();) {
      again = false;
      for (int c = e.nets.at(nt)->firstconn; c >= 0 && !aborted(); c = e.conns.base[c].next) {
        if (rte_condone(c)) continue;
        const int flags = flagset(c, mode, 1137);
        if (pre == 2) {
          again |= rte_routeretry(c, 0, maxvias, flags, -1, 0, 1, 0) != 0;
          if (!rte_condone(c) && !aborted())
            again |= rte_routeretry(c, 0, maxvias, flags, -1, openwindow(), 2, 0) != 0;
        } else {
          again |=
              rte_routeretry(c, 0, maxvias, flags, -1, 0, par[RTE_P_WINDOWGROW] ? 2 : 0, 0) != 0;
        }
      }
    }
    donenet(nt);
    rte_netfanouts(nt);
    // Only the routed count decides here; more vias are accepted, unlike in rte_optcon.
    if (saved && p.routed < before && !aborted()) rte_staterestore();
  }
  // Final sweeps over every connection still open or not yet tried, until one routes nothing.
  for (int sweep = 0; net < 0 && sweep <= n && !aborted(); ++sweep) {
    bool routed = false;
    for (int i = 0; i < n && !aborted(); ++i) {
      const int c = nth(i);
      RteConn &cn = e.conns.base[c];
      const bool done = rte_condone(c) != 0;
      // A routed connection is thus ripped at most once here; later sweeps retry only the open
      // ones.
      if (done && cn.pass1) continue;
      if (excluded(c)) {
        cn.pass1 = 1;
        continue;
      }
      const int before = p.routed;
      if (done) {
        rte_purge();
        rte_conrip(c);
      }
      if (!rte_condone(c)) {
        const int flags = flagset(c, mode, 1137);
        const int seeding = e.nets.at(cn.net)->multi && pre == 2 ? 1 : 0;
        routed |= rte_routeretry(c, 0, maxvias, flags, -1, openwindow(), seeding, 0) != 0;
        if (seeding && !rte_condone(c) && !aborted())
          routed |= rte_routeretry(c, 0, maxvias, flags, -1, openwindow(), 2, 0) != 0;
      }
      rte_netfanouts(cn.net);
      if (!cn.pass1) ++p.tried;
      cn.pass1 = 1;
      // Needs done, since only then was the state saved for this connection; otherwise an older
      // state would come back.
      if (done && p.routed < before && !aborted()) rte_staterestore();
    }
    if (!routed) break;
  }
  p.passkind = p.tried = p.openatstart = 0;
  rte_report(-1, 0, maxvias, -1);
}
