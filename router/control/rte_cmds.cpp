// Router control: the routing commands, the router menu and the batch programs (rte_cmds.h).
#include "rte_cmds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_copy.h"
#include "ldm_net.h"
#include "led_ask.h"
#include "led_choose.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_partpin.h"
#include "led_pick.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "rte_api.h"
#include "rte_batch.h"
#include "rte_ctl.h"
#include "rte_hooks.h"
#include "rte_placer.h"
#include "uli.h"
#include "utl_path.h"
#include "vis_dberr.h"
#include "vis_dlg.h"
#include "vis_iact.h"
#include "vis_input.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"
#include "vis_view.h"

namespace {

const char kFull[] = "Vollrouter gestartet!";
const char kComplete[] = "Initialrouter alle Durchgaenge gestartet!";
const char kOptimize[] = "Optimierer gestartet!";
const char kRipup[] = "Rip-Up Router gestartet!";
const char kRipupSingle[] = "Single Pass Rip-Up Router gestartet!";
const char kInitial[] = "Initialrouter Einzeldurchgang gestartet!";
const char kSmdVia[] = "Initialrouter SMD Via Platzierung gestartet!";
const char kLoading[] = "Lader gestartet!";
const char kPickNet[] = "Routingnetz selektieren!";
const char kNoNet[] = "Selektiertes Element ist keinem Netz zugeordnet!";
const char kPickPart[] = "Einen Pin des zu routenden Bauteiles selektieren!";
const char kPartOpen[] = "Bauteil '%s' besitzt keine Verbindung(en)!";
const char kNotActive[] = "Der Autorouter ist nicht aktiv!";
const char kPickDelete[] = "Netz fuer das Loeschen unfixierter Leiterbahnen selektieren!";
const char kLeft[] = "Der Autoroutermodus wurde verlassen.";
const char kNotBuilt[] = "Nicht implementiert!";
const char kBadName[] = "Ungueltiger Name '%s'!";

constexpr int kMenu = 183;
constexpr int kMenuLast = 16;  // entries beyond leave the menu ("%Fertig" is 17)
constexpr int kList = 52;

// Shows the refusal itself, so callers just return when it is false.
bool islayout() {
  if (led_st().elemclass == DDB_CLASS_LAYOUTPLAN) return true;
  led_msgbadlevel();
  return false;
}

// An engine call's result: true on success, else the router error shown.
bool engine(int r) {
  if (r == 0) return true;
  rte_routererror();
  return false;
}

// The message, the router start in load mode 0 and the engine call; then the display end.
template <class F>
int routerun(const char *msg, F call) {
  // Without a layout nothing has been started or drawn, so this return skips rte_displayend; every
  // later path reaches it.
  if (!islayout()) return 0;
  vis_statmsg(msg);
  // Cleared before the start, so that an abort request left from an earlier command does not count
  // for this one.
  rte_runstate().abort = 0;
  // The engine call is made only after a successful start. Its result is dropped here because
  // engine has already shown the error.
  if (rte_startcheck(0) == 0) engine(call());
  rte_displayend();
  return 0;
}

// Prompts and picks a net: its number, or -1 after the message.
int picknet(const char *prompt) {
  vis_prompt(prompt);
  int net = -1;
  // A pick that fails ends without a message from here; only a picked element without a net gets
  // kNoNet. Callers treat both as nothing to do.
  if (led_picknet(&net) != 0) return -1;
  if (net < 0) {
    vis_errmsg(kNoNet);
    return -1;
  }
  return net;
}

// A full redraw after the text screen was shown.
void redrawpending() {
  if (led_st().textscreen) led_redraw();
}

void aftercmd() {
  if (led_shellops().aftercmd) led_shellops().aftercmd();
}

}  // namespace

int rte_cmdfull() { return routerun(kFull, r_route); }
int rte_cmdcomplete() { return routerun(kComplete, r_croute); }
int rte_optimizecmd(int mode) {
  return routerun(kOptimize, [mode] { return r_optimize(mode); });
}
int rte_ripupcmd(int single) {
  return single ? routerun(kRipupSingle, rte_ruroutesingle) : routerun(kRipup, r_ruroute);
}

int rte_cmdnet(int mode) {
  if (!islayout()) return 0;
  const int net = picknet(kPickNet);
  if (net < 0) return 0;
  // The abort request is cleared after the pick, so one raised while the user was still choosing
  // does not carry over into the routing.
  rte_runstate().abort = 0;
  if (rte_startcheck(1) == 0) engine(r_netroute(net, mode));
  rte_displayend();
  return 0;
}

int rte_cmdpart(int mode) {
  if (!islayout()) return 0;
  vis_prompt(kPickPart);
  const char *partname = nullptr, *pinname = nullptr;
  if (led_pickpin(&partname, &pinname) != 0) return 0;
  // Null names become empty strings, so the search and the %s of the message below get valid text.
  const std::string pa = partname ? partname : "", pi = pinname ? pinname : "";
  int part = -1, pin = -1;
  if (led_findpartpin(pa.c_str(), pi.c_str(), &part, &pin, 1) != 0) {
    vis_errmsgf(kPartOpen, pa.c_str());
    return 0;
  }
  rte_runstate().abort = 0;
  // The result of rte_routepartnets is not needed: an engine error has been shown there, and the
  // display end must follow in either case.
  if (rte_startcheck(1) == 0) rte_routepartnets(part, mode);
  rte_displayend();
  return 0;
}

// Nets already tried are kept in done, because several pins of a part can share a net. Pins with
// nets 5, 7, 5 and -1 lead to two calls, for 5 and then 7. An abort is noticed between nets and
// still gives 0; an engine error stops at once with -1.
int rte_routepartnets(int part, int mode) {
  std::vector<int> done;
  const LdmPart &p = ldm_net.parts[part];
  for (int k = 0; k < p.PINN && !rte_runstate().abort; ++k) {
    const int net = p.pins[k].TREE;
    if (net < 0 || std::find(done.begin(), done.end(), net) != done.end()) continue;
    done.push_back(net);
    if (!engine(r_netroute(net, mode))) return -1;
  }
  return 0;
}

int rte_netdelcmd() {
  if (!islayout()) return 0;
  // This command never starts the router itself, it works on data already loaded. The test comes
  // before the prompt so that the user is not asked for a net in vain.
  if (!rte_ctl().loaded) {
    vis_errmsg(kNotActive);
    return 0;
  }
  const int net = picknet(kPickDelete);
  if (net < 0) return 0;
  engine(r_netdelete(net));
  rte_displayend();
  return 0;
}

int rte_cmdplaceroute() {
  if (!islayout()) return 0;
  vis_clearscreen();
  led_autoplace(0);
  aftercmd();
  // The router is started only after the placement and the post-command update have run, so it
  // starts from the placed layout.
  if (rte_startcheck(0) == 0) engine(r_route());
  rte_displayend();
  return 0;
}

// The table is a function static, built on first use, so start code may change entries through the
// reference whatever the order of static initialisation. The same holds for rte_dlgplaces and
// rte_runopts.
RteDialogs &rte_dialogs() {
  static RteDialogs d;
  return d;
}

RteDlgPlaces &rte_dlgplaces() {
  static RteDlgPlaces p;
  return p;
}

int rte_dialask(const RteDlgPlace &place, const char *title, int unit, double scale, double width,
                double height) {
  // The placement key is passed through a global of the window library, so it has to be set right
  // before the call. Width and height fall back separately: a place giving only a width keeps the
  // caller's height.
  if (place.key >= 0) vis_dialkey = place.key;
  return vis_dialask(title, unit, scale, place.width > 0 ? place.width : width,
                     place.height > 0 ? place.height : height);
}

namespace {

int dialog(int (*fn)()) {
  if (fn) return fn();
  vis_errmsg(kNotBuilt);
  return 0;
}

// Runs entry e of the router menu.
void menuentry(int e) {
  const RteDialogs &d = rte_dialogs();
  // Entry 4 has no case here: rte_routermenu runs it itself because it needs the result of
  // rte_cmdleave.
  switch (e) {
    case 0: rte_cmdfull(); break;
    case 1: rte_cmdcomplete(); break;
    case 2: rte_optimizecmd(0); break;
    case 3: rte_cmdload(); break;
    case 5: dialog(d.options); break;
    case 6: dialog(d.control); break;
    case 7: dialog(d.strategy); break;
    case 8: rte_cmdloadset(); break;
    case 9: rte_cmdsaveset(); break;
    case 10: dialog(d.batch); break;
    case 11: rte_batchrun(); break;
    case 12: rte_cmdnet(2); break;
    case 13: rte_cmdnet(0); break;
    case 14: rte_cmdnet(3); break;
    case 15: rte_cmdpart(2); break;
    case 16: rte_cmdplaceroute(); break;
    default: break;
  }
}

// Entries whose run names the undo step.
bool namesstep(int e) { return e <= 2 || (e >= 11 && e <= 16); }

}  // namespace

// Each turn reads one entry, runs it, names the undo step where needed and then decides whether to
// stay. leftmsg belongs to the latest entry only: any other entry run afterwards resets it, so
// kLeft appears only when leaving the router mode was the last thing done.
int rte_routermenu() {
  int leftmsg = 0;  // "Routermo&dus verlassen" left its message for the menu's end
  for (;;) {
    int e = LED_MENU_AGAIN;
    while (e == LED_MENU_AGAIN) e = led_menuinput(kMenu, -1, 0);
    // Read before the entry runs, since the command may itself use up queued interactions and the
    // decision below is about how the choice was made.
    const bool queued = vis_iactcount() > 0;
    if (e >= 0 && e <= kMenuLast) {
      if (e == 4)
        leftmsg = rte_cmdleave();
      else
        menuentry(e), leftmsg = 0;
      if (namesstep(e)) {
        const char *text = vis_getmenutext(kMenu, e);
        led_setundoname(text ? text : "");
      }
    }
    // "%Fertig" gives 17, which is above kMenuLast and so leaves without running anything. The
    // other reasons take effect after the chosen entry has run.
    const bool leave = e < 0 || e > kMenuLast || vis_input.menucmd >= 0 || queued;
    if (!leave) {
      aftercmd();
      continue;
    }
    if (queued && e >= 0 && e <= kMenuLast) vis_clriactqueue();
    if (leftmsg) vis_statmsg(kLeft);
    return 0;
  }
}

// ---- Batch programs -------------------------------------------------------------------------

RteRunOpts &rte_runopts() {
  static RteRunOpts o;
  return o;
}

namespace {

// The set step: the set (empty name "standard") read from the router parameter file that holds
// it; a failure is silent.
void loadset(const char *name) {
  char bare[RTE_BATCHNAMELEN + 4], file[DDB_PATHMAX + 1] = "";
  // snprintf cuts a name that is too long to the buffer and always terminates it.
  std::snprintf(bare, sizeof bare, "%s", name[0] ? name : "standard");
  // When no parameter file holds the set, nothing is read and the run goes on with the current
  // parameters.
  if (ddb_elemfile(rte_trkmain().c_str(), rte_trkalt().c_str(), DDB_CLASS_ROUTERCONTROL, bare,
                   utl_prefaltconf, file, int(sizeof file)) == 0)
    rte_readctrlset(file, bare);
}

// The visibility step; false ends the run.
bool loadvisibility(const char *name) {
  const RteRunOpts &o = rte_runopts();
  if (!name[0] || std::strcmp(name, "all") == 0) {
    // The program's own function takes over completely when it is set, and its failure ends the
    // run; the plain loop cannot fail.
    if (o.allnets) return o.allnets(1) == 0;
    for (int i = 0; i < ldm_net.nnets; ++i) ldm_net.nets[i].VIS = 1;
    return true;
  }
  const char *file = led_st().file.c_str();
  std::string cmd;
  if (rte_netstatcmd(o.netstatlist, file, name, &cmd) != 0) {
    // rte_netstatcmd does not tell which text it refused, so the file is quoted again: if that
    // fails the file is named, otherwise the name must be the cause. cmd only serves as scratch
    // space here.
    vis_errmsgf(kBadName, rte_quotearg(file, &cmd) != 0 ? file : name);
    return false;
  }
  int errpos = 0;
  // The outcome of the command is not looked at, so the run continues after it.
  uli_runcmdstring(uli_proglibpath(), cmd.c_str(), 1, &errpos);
  return true;
}

// Runs one batch step; false ends the run.
bool runstep(const RteBatchStep &s) {
  switch (s.type) {
    case 0:
      vis_statmsg(kLoading);
      // Reading in is the only step using load mode 1 and must come before any step that loads the
      // router, so it is refused once data are loaded. In a table it therefore belongs ahead of
      // the routing steps.
      if (rte_ctl().loaded) {
        led_msgnochange();
        return false;
      }
      return rte_startcheck(1) == 0;
    // These two steps return before the router start below, so they can stand in front of the
    // first routing step without loading the layout.
    case 7: loadset(s.name); return true;
    case 11: return loadvisibility(s.name);
    default: break;
  }
  // Indexed by step type. The optimiser types 6, 9 and 10 share one message; 0 and 7 are null
  // because they were handled above.
  static const char *const msgs[11] = {nullptr,      kFull,     kInitial,  kSmdVia,
                                       kComplete,    kRipup,    kOptimize, nullptr,
                                       kRipupSingle, kOptimize, kOptimize};
  if (s.type < 1 || s.type > 10 || !msgs[s.type]) return true;
  vis_statmsg(msgs[s.type]);
  if (rte_startcheck(0) != 0) return false;
  switch (s.type) {
    case 1: return engine(r_route());
    case 2: return engine(r_iroute(s.arg1, s.arg2));
    case 3: return engine(r_svroute(s.arg1));
    case 4: return engine(r_croute());
    case 5: return engine(r_ruroute());
    case 8: return engine(rte_ruroutesingle());
    default: break;
  }
  // Only types 6, 9 and 10 get here, giving the modes 0 (manufacturing), 2 (spread) and 1
  // (compact).
  const int mode = s.type == 6 ? 0 : s.type == 9 ? 2 : 1;
  // Argument 1 is the number of runs: 3 calls r_optimize up to three times, and 0 makes none but
  // still counts as success. The abort is tested between runs; rte_batchrun tests it after the
  // last.
  for (int i = 0; i < s.arg1; ++i) {
    if (i > 0 && rte_runstate().abort) return false;
    if (!engine(r_optimize(mode))) return false;
  }
  return true;
}

}  // namespace

int rte_batchrun() {
  if (!islayout()) return 0;
  // Cleared once for the whole run and not per step, so that an abort during one step also stops
  // those after it.
  rte_runstate().abort = 0;
  int rc = 0;
  for (const RteBatchStep &s : rte_batch()) {
    if (s.type < 0) continue;
    // The abort is tested after the step, so one raised during the last step gives -1 as well. The
    // break still leads to rte_displayend, which shows what earlier steps drew.
    if (!runstep(s) || rte_runstate().abort) {
      rc = -1;
      break;
    }
  }
  rte_displayend();
  return rc;
}

int rte_batchload() {
  // Gives -1 without a layout, while rte_batchrun gives 0 in that case.
  if (!islayout()) return -1;
  char name[LED_CHOOSE_NAMELEN + 1] = "";
  if (rte_askparamelem(DDB_CLASS_ROUTERBATCH, name) != 0) return -1;
  if (rte_readbatch(name) != 0) {
    vis_ddberrmsg();
    return -1;
  }
  return rte_batchrun();
}

std::string rte_batchsteptext(int n) {
  if (n < 0 || n >= RTE_BATCHSTEPS) return "";
  // n counts from 0 but the list shows lines from 1. An empty step has type -1, which
  // rte_batchline shows as "---".
  return rte_batchline(n + 1, rte_batch()[size_t(n)]);
}

int rte_batchlist() {
  // The order matters: a letter's position is its step type, e being 0 and p 8, and "-" at
  // position 9 empties the step. Types 9 to 11 cannot be entered in this list.
  static const char kLetters[] = "eviscrolp-";
  int current = 0;
  for (;;) {
    // The texts are set again on each turn so that the step just changed shows its new line.
    for (int i = 0; i < RTE_BATCHSTEPS; ++i)
      vis_setmenutext(kList, i, rte_batchsteptext(i).c_str());
    vis_setmenutext(kList, RTE_BATCHSTEPS, "Keine &Aenderung");
    vis_setmenucur(kList, current);
    int e = LED_MENU_AGAIN;
    while (e == LED_MENU_AGAIN) e = led_menuinput(kList, current, 0);
    if (e < 0 || e >= RTE_BATCHSTEPS) break;
    const int letter = led_askletter("Neuer Pass (E/V/I/S/C/R/O/L/P/-) ? ", kLetters);
    // Here -1 returns to the list with the same step current, while a lower value closes the list.
    if (letter == -1) continue;
    if (letter < 0) break;
    // The step is built in a local and stored only when all its questions are answered. A
    // cancelled question leaves the loop with the table's old step intact.
    RteBatchStep s;
    s.type = letter == 9 ? -1 : letter;
    if (s.type == 2 || s.type == 3) {
      if (led_asknumber(&s.arg1, "Kanalbreite ? ") != 0) break;
      if (s.type == 2 && led_asknumber(&s.arg2, "Aktuelles Via-Max./Verbindung ? ") != 0) break;
    } else if (s.type == 6) {
      if (led_asknumber(&s.arg1, "Aktuelle Anzahl Optimierungen ? ") != 0) break;
    } else if (s.type == 7) {
      char name[LED_CHOOSE_NAMELEN + 1] = "standard";
      if (rte_askparamelem(DDB_CLASS_ROUTERCONTROL, name) != 0) break;
      std::snprintf(s.name, sizeof s.name, "%s", name);
    }
    rte_batch()[e] = s;
    // Moves on to the next step so that a program can be typed in sequence; after the last step,
    // index 15, it returns to 0.
    current = e + 1 < RTE_BATCHSTEPS ? e + 1 : 0;
  }
  redrawpending();
  return 0;
}

int rte_askparamelem(int cls, char *name) {
  // The file buffer is needed for the call only and is not handed on; for a set step, loadset
  // looks the file up again when the step runs.
  char file[DDB_PATHMAX + 1] = "";
  if (vis_asksymname(name, file, rte_trkmain().c_str(), rte_trkalt().c_str(), cls,
                     utl_prefaltconf) != 0) {
    redrawpending();
    return -1;
  }
  return 0;
}
