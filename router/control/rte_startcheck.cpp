// Router control: the router start (rte_startcheck, rte_ctl.h): reuse of the loaded data or the
// checks and the transfer of the layout into the engine.
#include <cstdio>
#include <cstring>
#include <string>

#include "ddb.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_ask.h"
#include "led_msg.h"
#include "led_state.h"
#include "led_undo.h"
#include "rte_api.h"
#include "rte_ctl.h"
#include "rte_hooks.h"
#include "rte_start.h"
#include "vis_dberr.h"
#include "vis_mbox.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

const char kNoNetlist[] = "Die Verbindungsliste fehlt!";
const char kNoStdVia[] = "Die Standardvia Definition fehlt!";
const char kNetTypes[] = "Zu viele Netztypen verwendet (%d>%d)!";
const char kNoBorder[] = "Die Platinenumrandung fehlt!";
const char kBadPstk[] = "Die Padstack-Definitionen sind ungeeignet ('%s')!";
const char kBadParts[] = "Die Bauteil-Definitionen sind ungeeignet!";
const char kMissing[] = "%d fehlende Netzlistenbauteile. Rest routen (J/N) ?";
const char kWrongType[] = "%d Bauteile vom falschen Typ (z.B. '%s')! Rest routen (J/N)?";
const char kShorts[] = "Die Kurzschluesse koennen zu interen Fehlern fuehren!";

// The router class of the menus.
constexpr int kRouterClass = 300;

// 1 when a net is excluded from routing: invisible, or "$routdis" set.
int excluded(int net) {
  const char *v = nullptr;
  return !ldm_net.nets[net].VIS || (ldm_netattrib(net, "$routdis", &v) == 0 && v && v[0]);
}

// 1 when net index i has a pin on a placed netlist part.
bool hasplacedpin(int i) {
  const int number = ldm_net.nets[i].NUMBER;
  for (int p = 0; p < ldm_net.nparts; ++p) {
    const LdmPart &part = ldm_net.parts[p];
    if (!(part.USED & 1)) continue;
    for (int k = 0; k < part.PINN; ++k)
      if (part.pins[k].TREE == number) return true;
  }
  return false;
}

// Reuse of the loaded data: swaps made permanent, the exclusion flags renewed.
int reuse(int routermenu) {
  if (r_makeswapsperm() != 0) return rte_routererror(), -1;
  vis_clrmsg();
  if (routermenu) rte_setsearchdisplay(-1);
  for (int i = 0; i < ldm_net.nnets; ++i)
    if (hasplacedpin(i) && r_chgconpar(ldm_net.nets[i].NUMBER, -1, 0.0, 3, excluded(i)) != 0)
      return rte_routererror(), -1;
  return 0;
}

// Asks a yes/no question; true for yes.
bool yes(const std::string &q) { return led_askletter(q.c_str(), "jn") == 0; }

// The part definition of a part reference entry: REF leads through its moved texts to it.
int partmacro(const LdmEntry *e) {
  int ref = e->REF;
  for (int guard = 0; ref >= 0 && guard < 1000; ++guard) {
    const LdmEntry *r = ldm_entry(ref);
    if (!r || r->TYP != LDM_ITEM_REFTEXT) break;
    ref = r->REF;
  }
  return ref;
}

// Step 10: unplaced netlist parts and placed parts of another definition. false: not routed.
bool partsagree() {
  int missing = 0;
  for (int p = 0; p < ldm_net.nparts; ++p) missing += !(ldm_net.parts[p].USED & 1);
  if (missing > 0 && !yes(vis_format(kMissing, missing))) return false;
  int wrong = 0;
  std::string first;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e) break;
    if (e->TYP == LDM_ITEM_VIADEF) continue;
    if (e->TYP == LDM_ITEM_POLY && static_cast<const LdmPoly *>(e->data)->TYP == LDM_POLY_OUTLINE)
      continue;
    if (e->TYP != LDM_ITEM_NREF) break;
    const LdmRef *ref = static_cast<const LdmRef *>(e->data);
    int p = ldm_findpart(ref->NAME);
    if (p >= 0 && ldm_net.parts[p].MACRO >= 0 && ldm_net.parts[p].MACRO != partmacro(e)) {
      if (wrong++ == 0) first = ref->NAME;
    }
  }
  return wrong == 0 || yes(vis_format(kWrongType, wrong, first.c_str()));
}

// 1 when a connectivity tree of the layout is a short.
bool shorts() {
  for (int t = 0; t < ldm_net.ntrees; ++t)
    if (ldm_net.treemap[t] == -1) return true;
  return false;
}

// Step 9's engine steps; 0, -1 (router error shown) or -2 (own message shown).
int transfer(int maxnettypes) {
  if (rte_setfixedpars() != 0) return rte_routererror(), -1;
  int ntypes = 0;
  if (rte_initengine(&ntypes) != 0) return rte_routererror(), -1;
  if (ntypes > maxnettypes) {
    vis_errmsgf(kNetTypes, ntypes, maxnettypes);
    return -2;
  }
  int rc = rte_passborder();
  if (rc == -2) return vis_errmsg(kNoBorder), -2;
  if (rc != 0) return rte_routererror(), -1;
  rc = rte_passpadstacks();
  if (rc == -2) return vis_errmsgf(kBadPstk, rte_ctl().errname), -2;
  if (rc != 0) return rte_routererror(), -1;
  rc = rte_passparts();
  if (rc == -2) return vis_errmsg(kBadParts), -2;
  if (rc != 0) return rte_routererror(), -1;
  return 0;
}

}  // namespace

RteStartOpts &rte_startopts() {
  static RteStartOpts o;
  return o;
}

int rte_startcheck(int loadmode) {
  RteStartOpts o = rte_startopts();
  o.loadmode = loadmode;
  return rte_startrouter(o);
}

int rte_startrouter(const RteStartOpts &o) {
  RteCtlState &s = rte_ctl();
  if (o.forcecommit) ldm_tab.newlevel = 1;
  led_undocommit();
  s.stepopen = 0;  // this command's first write-back opens its undo step
  if (s.loaded && !s.reload) return reuse(o.routermenu);
  if ((s.started || s.loaded) && rte_routerstop() != 0) return -1;
  s.reload = 0;
  if (led_st().elemclass != DDB_CLASS_LAYOUTPLAN) return led_msgbadlevel(), -1;
  if (ldm_net.nnets < 1 || ldm_net.nparts < 1) return vis_errmsg(kNoNetlist), -1;
  if (led_cmdhelpers().viadefpstk(0) < 0) return vis_errmsg(kNoStdVia), -1;
  rte_pstkkeys().clear();
  s.writing = 0;
  rte_seterrname(nullptr);
  if (rte_saveparams(led_st().file.c_str(), led_st().elemname.c_str()) != 0) {
    vis_ddberrmsg();
    return -1;
  }
  bool failed = transfer(o.maxnettypes) != 0 || !partsagree();
  if (shorts()) vis_msgbox(1, kShorts, nullptr);
  if (!failed) {
    if (rte_passconns() != 0 || rte_passtraces(o.loadmode) != 0) {
      rte_routererror();
      failed = true;
    }
  }
  if (failed) {
    rte_routerstop();
    return -1;
  }
  if (o.routermenu) {
    vis_setmenuclass(kRouterClass);
    rte_setsearchdisplay(-1);
    led_st().routermode = 1;
  }
  if (o.loadmode == 1) {
    if (r_evalpaths() != 0) {
      rte_routererror();
      rte_routerstop();
      return -1;
    }
  } else {
    vis_clrmsg();
  }
  s.loaded = 1;
  return 0;
}
