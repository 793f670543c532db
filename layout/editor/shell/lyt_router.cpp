// The layout editor's router and placer control wired into lyt (lyt_router.h).
#include "lyt_router.h"

#include "led_state.h"
#include "lyt_ulfn.h"
#include "rte_api.h"
#include "rte_ctl.h"
#include "rte_plc.h"

namespace {

// The numbered parameters of the layout parameter functions (lyt_ulfn.h).
double placerdist(int n, double value) {
  double v = value;
  if (a_setdist(n, &v) != 0) return -1;
  return value == -1 ? v : 0;
}
double routerdist(int n) {
  double inch;
  return rte_getdist(n, &inch) == 0 ? inch : -1;
}

}  // namespace

void lyt_routerwire() {
  rte_wireshellops();
  LytUlEngine &e = lyt_ulengine();
  e.a_setpar = a_setpar;
  e.a_setdist = placerdist;
  e.r_setpar = r_setpar;
  e.r_setdist = r_setdist;
  e.rte_getdist = routerdist;
}

void lyt_placerprobe() {
  a_init(RTE_UNITINCH, 1);
  a_term();
}
