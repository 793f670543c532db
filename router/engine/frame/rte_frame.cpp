// Router engine: the frame every interface call shares: error state, recovery point, call-order
// check, the fatal error routine, the host's hook table and error query.
//
// State machine of the frame (rte_if):
//   running     0 between calls; 1 from the arming of the recovery point to the return. A call
//               that would arm it while it is 1 (a host hook calling back) is refused.
//   fatalguard  set by the first fatal error of a call, cleared when the call returns; while it
//               is set further fatal errors, failing hooks and memory failures only unwind.
//   errflag     set by every error from state 1 on; cleared by r_term only.
#include <new>

#include "geo_edge.h"
#include "geo_point.h"
#include "rte_design_int.h"
#include "rte_int.h"
#include "rte_writeback_int.h"

RteIface rte_if;
RteStageStep rte_stagestep[RTE_STATE_READY + 1] = {
    nullptr, nullptr, nullptr, nullptr, rte_stage4, rte_stage5, rte_stage6, rte_stage7, rte_stage8};

void rte_seterror(int kind) {
  rte_if.errkind = kind;
  if (rte_if.state != RTE_STATE_NONE) rte_if.errflag = 1;
}

void rte_fail(int kind) {
  if (!rte_if.fatalguard) rte_seterror(kind);
  throw RteUnwind{};
}

void rte_nomem() { rte_fail(RTE_ERR_NOMEM); }

// The error file of the first internal error of the program run (frame/rte_dump.cpp).
void rte_writetrkerr(int number, int x, int y, int layer);

void rte_fatal(int number, int x, int y, int layer, int redraw) {
  if (rte_if.fatalguard) throw RteUnwind{};
  rte_if.fatalguard = 1;
  rte_seterror(RTE_ERR_INTERNAL);
  rte_if.errnum = number;
  if (x >= 0 && !rte_if.trkerrdone) {
    rte_if.trkerrdone = 1;
    rte_writetrkerr(number, x, y, layer);
  }
  if (redraw) rte_redraw();
  throw RteUnwind{};
}

void rte_statecheck(int target, int stay, int min) {
  int c = rte_if.state;
  if (!(stay && c == target) && (c >= target || c < min)) rte_fail(RTE_ERR_ORDER);
  if (rte_if.errflag) rte_fail(RTE_ERR_PENDING);
  for (int k = RTE_STATE_VIAS; k <= RTE_STATE_READY; ++k) {
    if (target < k || rte_if.state >= k) continue;
    if (rte_stagestep[k]) rte_stagestep[k]();
    rte_if.state = k;  // the step is done: it runs once per engine
  }
  rte_if.state = target;
}

int rte_running() { return rte_if.running; }

int rte_frame(RteCallSpec spec, int (*work)(void *), void *ctx) {
  if (rte_if.running) return -1;
  rte_if.running = 1;
  int r;
  try {
    if (spec.target >= 0) rte_statecheck(spec.target, spec.stay, spec.min);
    r = work(ctx);
  } catch (const RteUnwind &) {
    r = -1;
  } catch (const std::bad_alloc &) {
    if (!rte_if.fatalguard) rte_seterror(RTE_ERR_NOMEM);
    r = -1;
  }
  rte_if.running = 0;
  rte_if.fatalguard = 0;
  return r;
}

void rte_sethooks(const RteHostHooks *hooks) { rte_if.hooks = hooks ? *hooks : RteHostHooks{}; }

void rte_setsearchhook(RteSearchHook hook) { rte_if.searchhook = hook; }

int rte_lasterror(int *kind, int *number) {
  if (kind) *kind = rte_if.errkind;
  if (number) *number = rte_if.errnum;
  return rte_if.errflag;
}

void rte_testreset() {
  if (rte_if.log) std::fclose(rte_if.log);
  rte_if.log = nullptr;
  rte_if.running = 1;  // teardown's own checks may unwind; nothing else may run meanwhile
  try {
    rte_teardown();
  } catch (const RteUnwind &) {
    rte_reset();
  }
  geo_clearpoly(&rte_if.work.list);
  geo_freeedges(&rte_if.work);
  rte_if.state = RTE_STATE_NONE;
  rte_if.errflag = rte_if.errkind = rte_if.errnum = 0;
  rte_if.fatalguard = rte_if.running = 0;
  rte_if.trkerrdone = 0;
  rte_if.hooks = RteHostHooks{};
  rte_if.searchhook = nullptr;
  rte_paramreset();
  rte_failalloc(0);
}
