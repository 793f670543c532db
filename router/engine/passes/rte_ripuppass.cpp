// Router engine: the rip-up passes. A connection the initial passes left open is routed by
// ripping the routes in its way, re-routing what it ripped, depth first, keeping the best state
// met (most connections routed, then the smallest cost of the open ones).
//
// A connection's margin word is its rip-up depth here (-1 none); a route's pass1 the depth it
// was made at (-1 none).
#include <algorithm>

#include "rte_design_int.h"
#include "rte_emit_int.h"
#include "rte_int.h"
#include "rte_kernel_int.h"
#include "rte_passes_int.h"
#include "rte_rip_int.h"
#include "rte_search_int.h"

namespace {

bool aborted() { return rte_en.s.abort != 0; }

int openwindow() { return rte_par.val[RTE_P_WINDOWGROW] ? 2 : 0; }

int flagset(int c) { return rte_en.conns.base[c].bus ? RTE_MZ_ROUTEBUS : RTE_MZ_ROUTE; }

struct Best {
  int routed = 0;
  double cost = 0;
  int depth = 0, tries = 0, conn = -1;
};

// One try of the connection at depth k: with swap (the second pass at depth 0) the swap route
// first; unless that made the connection done, the rip-up search (window 1, then the open
// window) and the connection routed in the room made; what was ripped re-routed. False when a
// search found nothing (the tries end); *incomplete when a ripped connection stays open.
bool attempt(int c, int k, int l, int maxvias, int level, bool swap, bool *incomplete) {
  RteEngine &e = rte_en;
  const int number = e.nets.at(e.conns.base[c].net)->number;
  if (swap) {
    rte_report(number, -5, maxvias, k);
    if (!rte_swapsearch(c, maxvias, 1, l, openwindow())) return false;
  }
  int window = openwindow();
  if (!rte_condone(c) && !aborted()) {
    rte_report(number, -2, maxvias, k);
    window = 1;
    if (!rte_ripsearch(c, maxvias, level, k + 1, l, window)) {
      window = openwindow();
      if (aborted() || !rte_ripsearch(c, maxvias, level, k + 1, l, window)) return false;
    }
  }
  if (!rte_condone(c) && !rte_routeretry(c, 0, maxvias, RTE_MZ_RIPFIRST, k, window, 0, 0) &&
      !aborted() && !rte_condone(c))
    rte_routeretry(c, 0, maxvias, 0, k, openwindow(), 0, 0);
  rte_tidy();
  rte_clearfreed();
  for (int d = 0; d < e.conns.count && !aborted(); ++d) {
    RteConn &cn = e.conns.base[d];
    if (cn.margin != k + 1 || rte_condone(d)) continue;
    rte_routeretry(d, 0, maxvias, flagset(d), -1, openwindow(), 0, 0);
    if (rte_condone(d))
      cn.margin = -1;
    else
      *incomplete = true;
  }
  return true;
}

}  // namespace

int rte_ripupcon(int conn, int maxvias, int level, int maxdepth, int maxtries, int second,
                 int all) {
  RteEngine &e = rte_en;
  RteProgress &p = e.prog;
  const int n = e.conns.count;
  for (int c = 0; c < n; ++c) e.conns.base[c].margin = -1;
  e.conns.base[conn].margin = 0;
  for (int r = 0; r < e.routes.count; ++r) {
    RteRoute &rt = *e.routes.at(r);
    if (rt.flags != RTE_RT_FREE && !(rt.flags & RTE_RT_DELETED)) rt.pass1 = -1;
  }
  rte_purge();
  Best best;
  best.routed = p.routed, best.cost = rte_totalcost(), best.conn = conn;
  int k = 0, l = 0;
  bool anytried = false;
  // Each sweep makes progress: the tries grow, the depth moves within 0..maxdepth, or the best
  // state improves; the bound only guards against a fault.
  for (long sweep = 0; sweep < 100000 && !aborted(); ++sweep) {
    p.deepest = std::max(p.deepest, k);
    bool incomplete = false, deeper = false, back = false;
    for (int c = 0; c < n && !aborted(); ++c) {
      RteConn &cn = e.conns.base[c];
      if (cn.margin != k || rte_condone(c)) continue;
      rte_resetsearchbox();
      bool tried = false;
      int lastl = l;
      for (; l <= maxtries && !aborted(); ++l) {
        tried = true, lastl = l;
        if (!attempt(c, k, l, maxvias, level, second && k == 0, &incomplete)) break;
        if (rte_condone(c) && !all) {
          rte_purge();
          rte_report(-1, -1, -1, -1);
          return 0;
        }
        if (rte_condone(c)) break;
      }
      e.conns.base[c].margin = -1;
      anytried |= tried;
      if (k == best.depth) best.conn = c, best.tries = lastl;
      l = 0;
      if (tried && best.routed - p.routed <= level) {
        if (!incomplete) continue;
        if (k < maxdepth) {
          deeper = true;
          break;
        }
      }
      back = true;
      break;
    }
    if (aborted()) break;
    if (back) {
      rte_staterestore();
      if (k == best.depth) break;
      k = best.depth, l = best.tries + 1;
      for (int c = 0; c < n; ++c)
        if (e.conns.base[c].margin >= k) e.conns.base[c].margin = -1;
      e.conns.base[best.conn].margin = k;
      best.routed = p.routed - 1;
    }
    if (deeper) {
      ++k, l = 0;
      continue;
    }
    const double cost = rte_totalcost();
    if (p.routed > best.routed || (p.routed == best.routed && cost < best.cost)) {
      rte_purge();
      best.routed = p.routed, best.cost = cost, best.depth = k, best.tries = l;
    }
    if (!incomplete && !back) {
      for (int r = 0; r < e.routes.count; ++r) {
        RteRoute &rt = *e.routes.at(r);
        if (rt.flags != RTE_RT_FREE && rt.pass1 >= k) rt.pass1 = -1;
      }
      --k;
    }
    if (k < 0) break;
  }
  if (!aborted() && p.routed < best.routed) rte_staterestore();
  rte_report(-1, -1, -1, -1);
  return anytried;
}

int rte_ripuppass(int net, int maxvias, int level, int depth, int tries, int second, int all) {
  RteEngine &e = rte_en;
  RteProgress &p = e.prog;
  const int n = e.conns.count;
  int untried = 0;
  for (int c = 0; c < n; ++c) {
    RteConn &cn = e.conns.base[c];
    if (e.nets.at(cn.net)->excluded) continue;
    cn.pass1 = (uint8_t)rte_condone(c);
    untried += !cn.pass1;
  }
  p.openatstart = untried;
  p.passkind = 4, p.passno = 1, p.npasses = 1, p.tried = 0;
  const bool first = !e.rip.firstpass;
  int changed = 0;
  for (int c = 0; c < n && !aborted(); ++c) {
    RteConn &cn = e.conns.base[c];
    if (e.nets.at(cn.net)->excluded || cn.pass1 || (net >= 0 && cn.net != net)) continue;
    if (rte_condone(c)) continue;
    ++p.tried;
    const int before = p.routed;
    rte_ripupcon(c, maxvias, level, depth, tries, second, all);
    // A pass changed something when it routed more: a pass that only tried would repeat the
    // same tries without end.
    changed |= p.routed > before;
    cn.pass1 = 1;
    if (!aborted() && first && !rte_condone(c)) ++p.blocked;
    if (net < 0 && p.routed > before) rte_passredraw();
    if (!all || rte_openleft(net) == 0) break;
  }
  if (!aborted())
    e.rip.firstpass = 1;
  else if (first)
    p.blocked = 0;
  rte_purge();
  p.passkind = p.tried = p.openatstart = 0;
  rte_report(-1, -1, -1, -1);
  return changed || first;
}

int rte_ripupraises(int mode, int routed, int total, int raised) {
  return rte_par.val[RTE_P_RIPRAISE] && mode == 0 && !raised && total > 0 &&
         (double)routed / total > 0.995;
}

void rte_ripup(int net, int mode) {
  RteEngine &e = rte_en;
  RteProgress &p = e.prog;
  const int *par = rte_par.val;
  int level = par[RTE_P_RIPTREES], depth = par[RTE_P_RIPDEPTH], tries = par[RTE_P_RIPREPEAT];
  bool raised = false;
  // A round: rip-up passes until one changes nothing, then (mode 0) the optimiser in modes 2
  // and 1 over what is left open. The rounds go on while one routes more.
  for (int start = -1; start < p.routed;) {
    start = p.routed;
    while (rte_openleft(net) > 0 && !aborted()) {
      if (!rte_ripuppass(net, par[RTE_P_MAXVIAS], level, depth, tries, 0, mode != 2)) break;
      if (mode == 2) return;
    }
    if (rte_ripupraises(mode, p.routed, p.total, raised) && rte_openleft(net) > 0 && !aborted()) {
      level = std::max(level, 6), depth = std::max(depth, 200), tries = std::max(tries, 10);
      raised = true;
      start = -1;
      continue;
    }
    if (par[RTE_P_PINSWAP] && !aborted() && rte_openleft(net) > 0)
      rte_ripuppass(net, par[RTE_P_MAXVIAS], level, depth, tries, 1, mode != 2);
    if (mode != 0 || aborted()) return;
    p.npasses = 2;
    for (int pass = 1; pass <= 2 && rte_openleft(net) > 0 && !aborted(); ++pass) {
      p.passno = pass;
      rte_optimize(net, par[RTE_P_MAXVIAS], pass == 1 ? 2 : 1);
      if (!aborted() && net < 0) rte_passredraw();
    }
    if (aborted() || rte_openleft(net) == 0) return;
  }
}

namespace {

// Parameter 3 (the via cost) as the full router found it, given back when it leaves, also
// through the recovery point: the raise for the optimiser passes belongs to one call.
struct ViaCostGuard {
  int saved = rte_par.val[RTE_P_VIACOST];
  ~ViaCostGuard() { rte_par.val[RTE_P_VIACOST] = saved; }
};

}  // namespace

void rte_fullroute(int net) {
  const ViaCostGuard guard;
  int *par = rte_par.val;
  rte_initall(net);
  if (rte_openleft(net) > 0 && !aborted() && net < 0) rte_passredraw();
  if (!aborted()) rte_ripup(net, 0);
  if (!aborted()) rte_report(-2, -1, -1, -1);
  if (par[RTE_P_OPTVIACOST] && par[RTE_P_VIACOST] < 20) par[RTE_P_VIACOST] = 20;
  RteProgress &p = rte_en.prog;
  p.passno = 0, p.npasses = par[RTE_P_OPTPASSES];
  for (int i = 0; i < par[RTE_P_OPTPASSES] && !aborted(); ++i) {
    if (net < 0) rte_passredraw();
    ++p.passno;
    rte_optimize(net, par[RTE_P_MAXVIAS], 0);
  }
  p.passno = 0, p.npasses = 1;
  if (rte_openleft(net) > 0 && !aborted()) rte_initpass(net, 0, par[RTE_P_MAXVIAS]);
  if (!aborted()) rte_report(-1, -1, -1, -1);
}
