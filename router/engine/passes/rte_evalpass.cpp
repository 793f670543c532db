// Router engine: the evaluation pass. The connections of nets that hold stored grid paths or
// grid vias are routed inside the corridor those paths mark, with corridor widths 1 then 2 (two
// sweeps) or 0 (one sweep, parameter 24 set).
#include "rte_design_int.h"
#include "rte_emit_int.h"
#include "rte_int.h"
#include "rte_passes_int.h"
#include "rte_search_int.h"

namespace {

bool aborted() { return rte_en.s.abort != 0; }

int evalflags(int c) { return rte_en.conns.base[c].bus ? RTE_MZ_EVALBUS : RTE_MZ_EVAL; }

// A parameter set for the pass and given back however the pass ends.
struct ParamGuard {
  int index, saved;
  ParamGuard(int i, int value) : index(i), saved(rte_par.val[i]) { rte_par.val[i] = value; }
  ~ParamGuard() { rte_par.val[index] = saved; }
};

// One sweep over the net's open connections in the seeding mode (mode 1 falling back to 2).
// The number joined.
int sweep(int net, int maxvias, int mode) {
  RteEngine &e = rte_en;
  int joined = 0;
  for (int c = e.nets.at(net)->firstconn; c >= 0 && !aborted(); c = e.conns.base[c].next) {
    if (rte_condone(c)) continue;
    const int r = rte_routecorridor(c, maxvias, evalflags(c), mode);
    if (!r && mode == 1 && !aborted() && !rte_condone(c))
      rte_routecorridor(c, maxvias, evalflags(c), 2);
    joined += rte_condone(c);
  }
  return joined;
}

int openof(int net) {
  const RteEngine &e = rte_en;
  int n = 0;
  for (int c = e.nets.at(net)->firstconn; c >= 0; c = e.conns.base[c].next) n += !rte_condone(c);
  return n;
}

// The corridor routing of a multi-connection net: mode-0 sweeps while they join and leave some
// open; when one joins none, sweeps with seeding modes 1 and 2 likewise.
void routenet(int net, int maxvias) {
  int joined = 0;
  do joined = sweep(net, maxvias, 0);
  while (joined > 0 && openof(net) > 0 && !aborted());
  if (joined == 0)
    while (openof(net) > 0 && !aborted() && sweep(net, maxvias, 1) > 0) {
    }
}

}  // namespace

void rte_evalpaths(int maxvias) {
  RteEngine &e = rte_en;
  RteProgress &p = e.prog;
  const int *par = rte_par.val;
  ParamGuard corners(23, e.p36 != 0 ? 2 : par[RTE_P_ONGRID]);
  const int sweeps = par[RTE_P_ONGRIDRULE] ? 1 : 2;
  p.passkind = 1, p.npasses = sweeps, p.passno = 0;
  const int n = e.conns.count;
  for (int s = 0; s < sweeps && !aborted(); ++s) {
    e.k.corridor = par[RTE_P_ONGRIDRULE] ? 0 : s + 1;
    ++p.passno;
    p.openatstart = p.tried = 0;
    for (int c = 0; c < n; ++c) {
      e.conns.base[c].pass1 = 0;
      p.openatstart += !e.nets.at(e.conns.base[c].net)->excluded;
    }
    for (;;) {
      int first = 0;
      while (first < n && (e.conns.base[first].pass1 || !e.nets.at(e.conns.base[first].net)->multi))
        ++first;
      if (first == n || aborted()) break;
      const int net = e.conns.base[first].net;
      const RteNet &nt = *e.nets.at(net);
      if (!nt.excluded && rte_netstored(net)) routenet(net, maxvias);
      for (int c = nt.firstconn; c >= 0; c = e.conns.base[c].next) {
        e.conns.base[c].pass1 = 1;
        ++p.tried;
      }
    }
    for (int c = 0; c < n && !aborted(); ++c) {
      const RteConn &cn = e.conns.base[c];
      const RteNet &nt = *e.nets.at(cn.net);
      if (nt.multi || nt.excluded || rte_condone(c) || !rte_netstored(cn.net)) continue;
      rte_routecorridor(c, maxvias, evalflags(c), 0);
    }
  }
  e.k.corridor = 0;
  p.passkind = p.tried = p.openatstart = 0;
  rte_report(-1, 0, maxvias, -1);
}

void rte_gridpathsfree() {
  RteEngine &e = rte_en;
  for (int i = 0; i < e.gridpaths.count; ++i)
    if (e.gridpaths.base[i].pts) rte_free(e.gridpaths.base[i].pts);
  rte_arrayfree(&e.gridpaths);
  rte_arrayfree(&e.gridvias);
}
