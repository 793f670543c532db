// The layout editor's router and placer control wired into lyt (lyt_router.h).
#include "lyt_router.h"

#include "led_state.h"
#include "lyt_batch.h"
#include "lyt_cmd.h"
#include "lyt_dispsw.h"
#include "lyt_matrix.h"
#include "lyt_ulfn.h"
#include "rte_api.h"
#include "rte_cmds.h"
#include "rte_ctl.h"
#include "rte_hooks.h"
#include "rte_placer.h"
#include "rte_plc.h"

namespace {

// The numbered parameters of the layout parameter functions (lyt_ulfn.h).
double placerdist(int n, double value) {
  // The value goes to a_setdist by pointer. Passing -1 makes this a query: what the call leaves in
  // v is returned. Any other value gives 0 on success. A failure gives -1 in both cases.
  double v = value;
  if (a_setdist(n, &v) != 0) return -1;
  return value == -1 ? v : 0;
}
double routerdist(int n) {
  double inch;
  // inch has no start value, so it is read only after a successful call; a failure gives -1.
  return rte_getdist(n, &inch) == 0 ? inch : -1;
}

// The pointer leads into the settings' own string and holds only until library is changed.
const char *library() { return lyt_set().library.c_str(); }

// The command table's rows of the router and placement commands (argument 1 the mode).
void wirecommands() {
  lyt_sethandler(312, [](int, int, int) { return led_placemenu(0); });
  lyt_sethandler(5009, [](int, int, int) { return led_placemenu(1); });
  lyt_sethandler(5010, [](int, int, int) { return rte_plcdialog(); });
  lyt_sethandler(417, [](int, int, int) { return rte_routermenu(); });
  lyt_sethandler(5017, [](int, int mode, int) { return rte_optimizecmd(mode); });
  lyt_sethandler(5018, [](int, int mode, int) { return rte_optimizecmd(mode); });
  lyt_sethandler(5019, [](int, int single, int) { return rte_ripupcmd(single); });
  lyt_sethandler(5020, [](int, int single, int) { return rte_ripupcmd(single); });
  lyt_sethandler(5021, [](int, int, int) { return rte_batchload(); });
  lyt_sethandler(5022, [](int, int, int) { return rte_batchlist(); });
  lyt_sethandler(5023, [](int, int, int) { return rte_netdelcmd(); });
  // These ids share one handler; the mode in their table row tells them apart.
  for (int id : {5024, 5025, 5026, 5032, 5033})
    lyt_sethandler(id, [](int, int mode, int) { return rte_cmdnet(mode); });
  for (int id : {5027, 5028, 5029, 5030, 5031})
    lyt_sethandler(id, [](int, int mode, int) { return rte_cmdpart(mode); });
}

}  // namespace

void lyt_routerwire() {
  rte_wireshellops();
  led_shellops().netdelcmd = rte_netdelcmd;
  rte_palette = led_colorpalette;
  // h and e further down are references, so the assignments fill the shared objects themselves.
  RtePlcHost &h = rte_plchost();
  h.place = led_plcplace;
  h.loadmacro = led_loadmacro;
  h.library = library;
  rte_plcbindhooks();
  wirecommands();
  LytUlEngine &e = lyt_ulengine();
  e.a_setpar = a_setpar;
  // placerdist and routerdist adapt calls that pass their value through a pointer; the other
  // engine functions are entered directly.
  e.a_setdist = placerdist;
  e.r_setpar = r_setpar;
  e.r_setdist = r_setdist;
  e.rte_getdist = routerdist;
}

void lyt_placerprobe() {
  a_init(RTE_UNITINCH, 1);
  a_term();
}
