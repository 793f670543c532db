// routix's router transfer, hooks and interactive router commands (rtp_router.h).
#include "rtp_router.h"

#include <string>
#include <vector>

#include "ddb.h"
#include "ldm_net.h"
#include "led_msg.h"
#include "led_partpin.h"
#include "led_pick.h"
#include "led_state.h"
#include "led_viadef.h"
#include "rte_api.h"
#include "rte_ctl.h"
#include "rte_hooks.h"
#include "rtp_placer.h"
#include "rtp_shell.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

const char kPickNetPin[] = "Einen Pin des zu routenden Netzes selektieren!";
const char kPickPartPin[] = "Einen Pin des zu routenden Bauteiles selektieren!";
const char kPinMissing[] = "Bauteil '%s' Pin '%s' ist nicht in der Netzliste definiert!";
const char kPinOpen[] = "Bauteil '%s' Pin '%s' besitzt keine Verbindung!";
const char kPartOpen[] = "Bauteil '%s' besitzt keine Verbindung(en)!";

// Routes net number net in full; false after the router error message.
bool routenet(int net) {
  if (r_netroute(net, 2) == 0) return true;
  rte_routererror();
  return false;
}

// Prompts and picks a pin: its netlist part and pin index. false when nothing was picked or
// the pin is not in the netlist (message shown).
bool pickpin(const char *prompt, int firstconnected, int *part, int *pin) {
  // The prompt goes to the status line before the pick starts, so the user sees which kind of pin
  // is wanted.
  vis_statmsg(prompt);
  const char *partname = nullptr, *pinname = nullptr;
  if (led_pickpin(&partname, &pinname) != 0) return false;
  // Both names are copied into strings at once, with a null pointer becoming an empty string, so
  // the lookup and the messages below can use them without a further test.
  const std::string pa = partname ? partname : "", pi = pinname ? pinname : "";
  // With firstconnected set, a failed lookup is reported as a part without connections; without
  // it, as a pin missing from the netlist.
  if (led_findpartpin(pa.c_str(), pi.c_str(), part, pin, firstconnected) != 0) {
    if (firstconnected)
      vis_errmsgf(kPartOpen, pa.c_str());
    else
      vis_errmsgf(kPinMissing, pa.c_str(), pi.c_str());
    return false;
  }
  // A negative TREE means the pin belongs to no net. Callers that pass firstconnected 0 may
  // therefore use the TREE of the returned pin as a net number without testing it.
  if (!firstconnected && ldm_net.parts[*part].pins[*pin].TREE < 0) {
    vis_errmsgf(kPinOpen, pa.c_str(), pi.c_str());
    return false;
  }
  return true;
}

int cmdnetroute(int, int, int) { return rtp_netroutecmd(); }
int cmdpartroute(int, int, int) { return rtp_partroutecmd(); }

}  // namespace

// Returns a reference, so assigning through it sets or clears the router control's own mark.
int &rtp_paramchanged() { return rte_ctl().reload; }

int rtp_loadrouter(int evaluate) {
  RteStartOpts o;
  o.loadmode = evaluate ? 1 : 0;
  o.maxnettypes = RTP_MAXNETTYPES;
  o.forcecommit = 1;
  o.routermenu = 0;
  return rte_startrouter(o);
}

int rtp_routepathend() {
  // Drawing comes first and only while the display is on; the result is that of rte_edpathend in
  // either case.
  if (rte_display().on) rte_drawpath(rte_path().drawmode);
  return rte_edpathend();
}

int rtp_netroutecmd() {
  // The comma expression shows the message and still returns 0, so a refusal is not visible in the
  // return value.
  if (led_st().elemclass != DDB_CLASS_LAYOUTPLAN) return led_msgbadlevel(), 0;
  int part = -1, pin = -1;
  if (!pickpin(kPickNetPin, 0, &part, &pin)) return 0;
  const int net = ldm_net.parts[part].pins[pin].TREE;
  rte_runstate().abort = 0;
  if (rtp_loadrouter(1) == 0) routenet(net);
  rte_displayend();
  return 0;
}

int rtp_partroutecmd() {
  if (led_st().elemclass != DDB_CLASS_LAYOUTPLAN) return led_msgbadlevel(), 0;
  int part = -1, pin = -1;
  if (!pickpin(kPickPartPin, 1, &part, &pin)) return 0;
  // Cleared before the loop below tests it; an abort left from an earlier run would otherwise skip
  // every pin.
  rte_runstate().abort = 0;
  if (rtp_loadrouter(1) == 0) {
    std::vector<int> done;
    const LdmPart &p = ldm_net.parts[part];
    for (int k = 0; k < p.PINN && !rte_runstate().abort; ++k) {
      const int net = p.pins[k].TREE;
      // Unconnected pins count as seen, and a net already in done is skipped. Pins with TREE 4,
      // -1, 4, 7 route net 4, then net 7.
      bool seen = net < 0;
      for (int d : done) seen = seen || d == net;
      if (seen) continue;
      done.push_back(net);
      // The first net that fails ends the command, so a part with many nets gives one error
      // message at most.
      if (!routenet(net)) break;
    }
  }
  rte_displayend();
  return 0;
}

void rtp_routerdefaults() {
  rte_initdefaults();
  RteHostHooks h;
  rte_edhooks(&h);
  // Replaced after rte_edhooks has filled the structure and before rte_sethooks takes it; in
  // another order the engine would not get routix's path end.
  h.pathend = rtp_routepathend;
  rte_sethooks(&h);
  led_cmdhelpers().viadefpstk = led_viadefpstk;
  rte_wireshellops();
  rtp_placerdefaults();
}

void rtp_routerwire() {
  rtp_sethandler(400, cmdnetroute);
  rtp_sethandler(401, cmdpartroute);
}
