// Router control: router state, end of router mode, the layout-load step of the settings and
// the control/strategy set commands (rte_ctl.h).
#include "rte_ctl.h"

#include <cstdio>
#include <cstring>

#include "ddb.h"
#include "ldm_table.h"
#include "led_choose.h"
#include "led_msg.h"
#include "led_state.h"
#include "led_view.h"
#include "rte_api.h"
#include "rte_hooks.h"
#include "rte_plc.h"
#include "vis_dberr.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_menudisp.h"
#include "vis_prompt.h"

namespace {

const char kLoaded[] = "Routerparameter '%s' geladen.";
const char kSaved[] = "Routerparameter unter '%s' gespeichert.";
const char kLoading[] = "Lader gestartet!";
const char kLeft[] = "Der Autoroutermodus wurde verlassen.";
const char kNoStandard[] = "Standardeinstellungen koennen nicht ueberschrieben werden.";

}  // namespace

int rte_routererror() {
  LedRouterErrCode &e = led_st().routererr;
  // Cleared first, so a value that rte_lasterror leaves alone does not carry over from an earlier
  // error.
  e.code = 0, e.detail = 0;
  rte_lasterror(&e.code, &e.detail);
  e.name = rte_ctl().errname;
  return led_routererror();
}

RteCtlState &rte_ctl() {
  static RteCtlState s;
  return s;
}

void rte_initdefaults() {
  rte_initparams();
  // Drops started without calling r_term, so a later rte_routerstop skips the engine; this belongs
  // at the editor start, before any router start.
  rte_ctl() = RteCtlState();
  led_st().routermode = 0;
  led_st().routewriting = 0;
  rte_resetstatus();
  rte_bindhooks();
}

int rte_routerstop() {
  RteCtlState &s = rte_ctl();
  int kind = 0;
  rte_lasterror(&kind, nullptr);
  // After a lack of memory the three flags below keep their values, yet router mode still ends.
  if (s.started && kind != RTE_ERR_NOMEM) {
    // A failure returns before any flag or the mode changes, so router mode stays on and a later
    // call tries r_term again.
    if (r_term() != 0) {
      rte_routererror();
      return -1;
    }
    s.started = 0;
    s.loaded = 0;
    s.netfield = 0;
  }
  led_st().routermode = 0;
  vis_setmenuclass(led_st().elemclass);
  return 0;
}

void rte_wireshellops() {
  LedShellOps &ops = led_shellops();
  ops.routerstop = [] { rte_routerstop(); };
  ops.loadrouterparams = rte_loadparams;
  ops.saverouterparams = rte_saveparams;
  ops.readctrlset = rte_readctrlset;
  ops.placerterm = [] { a_term(); };
}

int rte_loadparams() {
  const LdmState &st = ldm_elem.state;
  // Top layer code 4 gives 5 layers; code 1 with L = 4 gives 4. A count of 1 or 17 leaves the
  // layer table as it was.
  int n = st.T >= 2 ? st.T + 1 : st.L;
  if (n >= 2 && n <= RTE_ROUTERLAYERS) rte_deflayers(n);
  if (rte_readparams(led_st().file.c_str(), led_st().elemname.c_str()) != 0) {
    vis_ddberrmsg();
    return -1;
  }
  if (rte_applyparams() != 0) {
    rte_routererror();
    return -1;
  }
  return 0;
}

void rte_cmdloadset() {
  char file[LED_CHOOSE_FILELEN + 1] = "", name[LED_CHOOSE_NAMELEN + 1] = "standard";
  if (led_askctrlset(file, name, 1) != 0) return;
  // For "standard" in a router parameter file nothing is read: rte_readctrlset puts the engine's
  // own defaults back.
  if (rte_readctrlset(file, name) != 0) {
    vis_ddberrmsg();
    return;
  }
  vis_statmsgf(kLoaded, name);
}

void rte_cmdsaveset() {
  char file[LED_CHOOSE_FILELEN + 1] = "", name[LED_CHOOSE_NAMELEN + 1] = "";
  if (led_askctrlset(file, name, 0) != 0) return;
  // A set stored under this name there could never be loaded again, since rte_readctrlset answers
  // it with the engine defaults.
  if (std::strcmp(name, "standard") == 0 && rte_isparamfile(file)) {
    vis_msgbox(2, kNoStandard, nullptr);
    return;
  }
  if (rte_writectrlset(file, name) != 0) {
    vis_ddberrmsg();
    return;
  }
  vis_statmsgf(kSaved, name);
}

void rte_displayend() {
  RteDisplay &d = rte_display();
  d.on = 1;
  if (!d.pending) return;
  led_viewrefresh();
  vis_clrmsg();
  d.pending = 0;
}

void rte_cmdload() {
  if (rte_ctl().loaded) {
    led_msgnochange();
    return;
  }
  vis_statmsg(kLoading);
  // On failure the display flag and a pending redraw stay untouched.
  if (rte_startcheck(1) != 0) return;
  RteDisplay &d = rte_display();
  d.on = 1;
  // The comma keeps both actions under the if; unlike rte_displayend, the message line is not
  // cleared.
  if (d.pending) led_viewrefresh(), d.pending = 0;
}

int rte_cmdleave() {
  rte_routerstop();
  int value = 0;
  // Only the value is asked for; a non-zero result or a value of 0 both lead to the message.
  if (vis_peekiact(nullptr, nullptr, nullptr, nullptr, nullptr, &value, nullptr, nullptr) == 0 &&
      value != 0)
    return 1;
  vis_statmsg(kLeft);
  return 0;
}
