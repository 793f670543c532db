// Router engine: the initial passes over the open connections, the deletion of a net's routes and
// the redraw between passes. Every pass stops at its next check once the abort request is set,
// keeping what it routed so far.
#include <algorithm>

#include "rte_design_int.h"
#include "rte_emit_int.h"
#include "rte_int.h"
#include "rte_passes_int.h"
#include "rte_rip_int.h"
#include "rte_search_int.h"
#include "rte_writeback_int.h"

namespace {

// Channel widths of the three passes of the complete initial run by grid code (times the grid
// divisor) and their via limits (each at most parameter 2).
constexpr int kChannel[10][3] = {{2, 4, 12},   {4, 8, 16}, {5, 10, 20}, {6, 12, 24}, {8, 16, 32},
                                 {10, 20, 40}, {4, 8, 16}, {6, 12, 24}, {8, 16, 32}, {10, 20, 40}};
constexpr int kVias[3] = {0, 2, 3};

bool aborted() { return rte_en.s.abort != 0; }

}  // namespace

int rte_conopen(int c, int net) {
  const RteEngine &e = rte_en;
  const RteConn &cn = e.conns.base[c];
  if (net >= 0 && cn.net != net) return 0;
  return !e.nets.at(cn.net)->excluded && !rte_condone(c);
}

int rte_openleft(int net) {
  int n = 0;
  for (int c = 0; c < rte_en.conns.count; ++c) n += rte_conopen(c, net);
  return n;
}

int rte_passchannel(int pass) {
  const RteEngine &e = rte_en;
  return kChannel[std::clamp(e.gridcode, 0, 9)][pass] * std::max(1, e.p31);
}

void rte_passredraw() {
  if (rte_par.val[RTE_P_PASSSAVE]) rte_redraw();
}

void rte_initpass(int net, int channel, int maxvias) {
  RteEngine &e = rte_en;
  RteProgress &p = e.prog;
  p.openatstart = rte_openleft(net);
  for (int c = 0; c < e.conns.count; ++c) e.conns.base[c].pass1 = 0;
  if (p.openatstart > 0) {
    ++p.passno;
    p.passkind = 3;
    p.tried = 0;
    const int window = channel != 0 ? 1 : rte_par.val[RTE_P_WINDOWGROW] ? 2 : 0;
    for (int c = 0; c < e.conns.count && !aborted(); ++c) {
      if (!rte_conopen(c, net)) continue;
      ++p.tried;
      const int flags = e.conns.base[c].bus ? RTE_MZ_ROUTEBUS : RTE_MZ_ROUTE;
      rte_routeretry(c, channel, maxvias, flags, -1, window, 0, 0);
      e.conns.base[c].pass1 = 1;
    }
  }
  p.passkind = p.tried = p.openatstart = 0;
  rte_report(-1, channel, maxvias, -1);
}

void rte_smdvias(int channel) {
  RteEngine &e = rte_en;
  RteProgress &p = e.prog;
  auto planeopen = [&](int c) {
    const RteNet &n = *e.nets.at(e.conns.base[c].net);
    return n.supplyplane && !n.excluded && !rte_condone(c);
  };
  auto pin = [&](int o) { return e.objs.at(o)->kind == RTE_OBJ_PIN; };
  // The pass's ways into the planes are as long as an SMD fan-out may be; the supply length
  // holds again when the pass ends or unwinds.
  struct PlaneLength {
    int was = rte_en.s.planelen;
    PlaneLength() { rte_en.s.planelen = 7; }
    ~PlaneLength() { rte_en.s.planelen = was; }
  } planelength;
  if (rte_openleft(-1) > 0) {
    p.passkind = 2, p.passno = 1, p.npasses = 1, p.tried = 0, p.openatstart = 0;
    for (int o = 0; o < e.objs.count; ++o) {
      const RteObj &ob = *e.objs.at(o);
      if (ob.kind == RTE_OBJ_FREE || (ob.kind & RTE_OBJ_TEMP)) continue;
      p.openatstart += 1 + (ob.fanout >= 0);
    }
    for (int c = 0; c < e.conns.count; ++c) p.openatstart += planeopen(c);
    const int window = channel != 0 ? 1 : rte_par.val[RTE_P_WINDOWGROW] ? 2 : 0;
    // Through fan-out options only, the options themselves, routed without vias, searched.
    for (int c = 0; c < e.conns.count && !aborted(); ++c)
      if (planeopen(c)) ++p.tried, rte_routeretry(c, channel, 0, RTE_MZ_FANOUT, -1, 0, 0, 1);
    for (int o = 0; o < e.objs.count && !aborted(); ++o)
      if (pin(o) && e.objs.at(o)->fanout >= 0) ++p.tried, rte_fanout(o, 0, RTE_MZ_FANOUT, 1, 1);
    for (int c = 0; c < e.conns.count && !aborted(); ++c)
      if (planeopen(c)) {
        ++p.tried;
        const int flags = e.conns.base[c].bus ? RTE_MZ_ROUTEBUS : RTE_MZ_ROUTE;
        rte_routeretry(c, channel, 0, flags, -1, window, 0, 0);
      }
    for (int o = 0; o < e.objs.count && !aborted(); ++o)
      if (pin(o)) ++p.tried, rte_fanout(o, 0, RTE_MZ_FANOUT, 1, 0);
  }
  p.passkind = p.tried = p.openatstart = 0;
  rte_report(-1, channel, 0, -1);
}

void rte_initall(int net) {
  RteProgress &p = rte_en.prog;
  if (rte_par.val[RTE_P_SMDVIAFIRST] && net < 0) rte_smdvias(rte_passchannel(1));
  p.passno = 0;
  p.npasses = 4;
  for (int i = 0; i < 3 && rte_openleft(net) > 0 && !aborted(); ++i)
    rte_initpass(net, rte_passchannel(i), std::min(kVias[i], rte_par.val[RTE_P_MAXVIAS]));
  if (!aborted()) rte_initpass(net, 0, rte_par.val[RTE_P_MAXVIAS]);
}

void rte_delnetpaths(int net) {
  RteEngine &e = rte_en;
  for (int r = e.nets.at(net)->firstroute; r >= 0;) {
    const RteRoute &rt = *e.routes.at(r);
    const int next = rt.next;
    if (!(rt.flags & RTE_RT_DELETED)) rte_pathdelete(r, 0, 0);
    r = next;
  }
  // The deletions erased approach cells the net's pins and stored traces share: written again.
  rte_netsrefresh();
  e.prog.best = e.prog.routed;
}
