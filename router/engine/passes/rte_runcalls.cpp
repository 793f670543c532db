// Router engine: the run calls. Each passes the call-order check toward the run state (running
// the completion steps of the states it passes over), checks its arguments, refreshes the host's
// display, runs its pass and writes the routing state back. An abort during the pass ends the
// call with kind 7 and no write-back.
#include <algorithm>

#include "rte_design_int.h"
#include "rte_int.h"
#include "rte_passes_int.h"
#include "rte_search_int.h"
#include "rte_writeback_int.h"

namespace {

constexpr RteCallSpec kRun = {RTE_STATE_READY, RTE_STATE_VIAS, 1};

// The open connections of excluded nets (the status line's blocked count).
int excludedopen() {
  const RteEngine &e = rte_en;
  int n = 0;
  for (int c = 0; c < e.conns.count; ++c)
    n += e.nets.at(e.conns.base[c].net)->excluded && !rte_condone(c);
  return n;
}

// The common frame of a run call around its pass: requests cleared, blocked count, refresh
// (always, or only when no run call has refreshed yet), the pass, the write-back.
template <class Pass>
int run(bool refreshalways, Pass &&pass) {
  RteEngine &e = rte_en;
  e.s.abort = e.s.writeback = e.s.refresh = 0;
  rte_failclear();
  e.prog.blocked = excludedopen();
  if (refreshalways || !e.refreshed) rte_refresh();
  e.refreshed = 1;
  pass();
  if (e.s.abort) rte_fail(RTE_ERR_ABORT);
  rte_redraw();
  return 0;
}

int netindex(int number) {
  int n = rte_netfind(number);
  if (n < 0) rte_fail(RTE_ERR_NOCONN);
  return n;
}

}  // namespace

int r_iroute(int channel, int vialimit) {
  return rte_call(
      kRun, [&](RteLogLine &l) { l.f("status=r_iroute(%d,%d);\n", channel, vialimit); },
      [&] {
        if (channel < 0 || vialimit < 0) rte_fail(RTE_ERR_ARG);
        return run(true, [&] {
          RteProgress &p = rte_en.prog;
          p.passno = 0;
          p.npasses = 1;
          rte_initpass(-1, channel, std::min(vialimit, rte_par.val[RTE_P_MAXVIAS]));
        });
      });
}

int r_croute() {
  return rte_call(
      kRun, [](RteLogLine &l) { l.f("status=r_croute();\n"); },
      [] { return run(true, [] { rte_initall(-1); }); });
}

int r_evalpaths() {
  return rte_call(
      kRun, [](RteLogLine &l) { l.f("status=r_evalpaths();\n"); },
      [] {
        return run(false, [] {
          rte_evalpaths(rte_par.val[RTE_P_MAXVIAS]);
          rte_gridpathsfree();
        });
      });
}

int r_route() {
  return rte_call(
      kRun, [](RteLogLine &l) { l.f("status=r_route();\n"); },
      [] { return run(true, [] { rte_fullroute(-1); }); });
}

int r_ruroute() {
  return rte_call(
      kRun, [](RteLogLine &l) { l.f("status=r_ruroute();\n"); },
      [] { return run(true, [] { rte_ripup(-1, 0); }); });
}

int rte_ruroutesingle() {
  return rte_call(
      kRun, [](RteLogLine &l) { l.f("status=rte_ruroutesingle();\n"); },
      [] { return run(true, [] { rte_ripup(-1, 1); }); });
}

int r_svroute(int channel) {
  return rte_call(
      kRun, [&](RteLogLine &l) { l.f("status=r_svroute(%d);\n", channel); },
      [&] {
        if (channel < 0) rte_fail(RTE_ERR_ARG);
        return run(true, [&] { rte_smdvias(channel); });
      });
}

int r_optimize(int mode) {
  return rte_call(
      kRun, [&](RteLogLine &l) { l.f("status=r_optimize(%d);\n", mode); },
      [&] {
        return run(true, [&] {
          RteProgress &p = rte_en.prog;
          p.passno = 1;
          p.npasses = 1;
          rte_optimize(-1, rte_par.val[RTE_P_MAXVIAS], mode);
        });
      });
}

int r_netroute(int net, int mode) {
  return rte_call(
      kRun, [&](RteLogLine &l) { l.f("status=r_netroute(%d,%d);\n", net, mode); },
      [&] {
        const int n = netindex(net);
        return run(true, [n, mode] {
          const int vias = rte_par.val[RTE_P_MAXVIAS];
          switch (mode) {
            case 0: rte_initpass(n, 0, vias); break;
            case 1: rte_initall(n); break;
            case 3:
            case 4:
            case 5: rte_optimize(n, vias, mode - 3); break;
            case 6: rte_ripup(n, 1); break;
            case 7:
              rte_ripup(n, 2);
              rte_en.prog.best = rte_en.prog.routed;
              break;
            default: rte_fullroute(n); break;
          }
        });
      });
}

int r_netdelete(int net) {
  return rte_call(
      kRun, [&](RteLogLine &l) { l.f("status=r_netdelete(%d);\n", net); },
      [&] {
        const int n = netindex(net);
        return run(true, [n] { rte_delnetpaths(n); });
      });
}

int r_redraw() {
  return rte_call(
      kRun, [](RteLogLine &l) { l.f("status=r_redraw();\n"); },
      [] {
        rte_refresh();
        rte_en.refreshed = 1;
        return 0;
      });
}
