// routix's router transfer, hooks and interactive router commands (rtp_router.h).
#include "rtp_router.h"

#include <string>

#include "ddb.h"
#include "ldm_net.h"
#include "led_msg.h"
#include "led_partpin.h"
#include "led_pick.h"
#include "led_state.h"
#include "led_viadef.h"
#include "rte_api.h"
#include "rte_cmds.h"
#include "rte_ctl.h"
#include "rte_hooks.h"
#include "rtp_placer.h"
#include "rtp_runs.h"
#include "rtp_shell.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

const char kPickNetPin[] = "Einen Pin des zu routenden Netzes selektieren!";
const char kPinMissing[] = "Bauteil '%s' Pin '%s' ist nicht in der Netzliste definiert!";
const char kPinOpen[] = "Bauteil '%s' Pin '%s' besitzt keine Verbindung!";

constexpr int kFullRoute = 2;  // r_netroute's mode of the full router

// Prompts and picks a pin: its netlist part and pin index. false when nothing was picked, the
// pin is not in the netlist or has no net (message shown).
bool pickpin(int *part, int *pin) {
  vis_statmsg(kPickNetPin);
  const char *partname = nullptr, *pinname = nullptr;
  if (led_pickpin(&partname, &pinname) != 0) return false;
  const std::string pa = partname ? partname : "", pi = pinname ? pinname : "";
  if (led_findpartpin(pa.c_str(), pi.c_str(), part, pin, 0) != 0) {
    vis_errmsgf(kPinMissing, pa.c_str(), pi.c_str());
    return false;
  }
  if (ldm_net.parts[*part].pins[*pin].TREE < 0) {
    vis_errmsgf(kPinOpen, pa.c_str(), pi.c_str());
    return false;
  }
  return true;
}

int cmdnetroute(int, int, int) { return rtp_netroutecmd(); }
int cmdpartroute(int, int, int) { return rte_cmdpart(kFullRoute); }

}  // namespace

int &rtp_paramchanged() { return rte_ctl().reload; }

int rtp_loadrouter(int evaluate) { return rte_startcheck(evaluate ? 1 : 0); }

int rtp_netroutecmd() {
  if (led_st().elemclass != DDB_CLASS_LAYOUTPLAN) return led_msgbadlevel(), 0;
  int part = -1, pin = -1;
  if (!pickpin(&part, &pin)) return 0;
  const int net = ldm_net.parts[part].pins[pin].TREE;
  rte_runstate().abort = 0;
  if (rtp_loadrouter(1) == 0 && r_netroute(net, kFullRoute) != 0) rte_routererror();
  rte_displayend();
  return 0;
}

void rtp_routerdefaults() {
  rte_initdefaults();
  RteStartOpts &o = rte_startopts();
  o.maxnettypes = RTP_MAXNETTYPES;
  o.forcecommit = 1;
  o.routermenu = 0;
  rtp_runsdefaults();
  rte_bindhooks();
  led_cmdhelpers().viadefpstk = led_viadefpstk;
  rte_wireshellops();
  rtp_placerdefaults();
}

void rtp_routerwire() {
  rtp_sethandler(400, cmdnetroute);
  rtp_sethandler(401, cmdpartroute);
}
