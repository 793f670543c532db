// routix's whole-board router runs and batch programs (rtp_runs.h).
#include "rtp_runs.h"

#include <cstdio>
#include <cstring>

#include "ddb.h"
#include "ddb_copy.h"
#include "ldm_airline.h"
#include "ldm_net.h"
#include "led_ask.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_state.h"
#include "rte_api.h"
#include "rte_batch.h"
#include "rte_ctl.h"
#include "rte_hooks.h"
#include "rte_param.h"
#include "rtp_display.h"
#include "rtp_router.h"
#include "rtp_shell.h"
#include "uli.h"
#include "utl_path.h"
#include "vis_dberr.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"

namespace {

const char kFull[] = "Vollrouter gestartet!";
const char kComplete[] = "Initialrouter alle Durchgaenge gestartet!";
const char kOptimize[] = "Optimierer gestartet!";
const char kRipup[] = "Rip-Up Router gestartet!";
const char kRipupSingle[] = "Single Pass Rip-Up Router gestartet!";
const char kLoading[] = "Lader gestartet!";
const char kInitial[] = "Initialrouter Einzeldurchgang gestartet!";
const char kSmdVia[] = "Initialrouter SMD Via Platzierung gestartet!";
const char kBadName[] = "Ungueltiger Name '%s'!";
const char kNewPass[] = "Neuer Pass (E/V/I/S/C/R/O/L/P/-) ? ";
const char kChannel[] = "Kanalbreite ? ";
const char kViaMax[] = "Aktuelles Via-Max./Verbindung ? ";
const char kPasses[] = "Aktuelle Anzahl Optimierungen ? ";
const char kNoChange[] = "Keine &Aenderung";
// led_askletter returns an index into this string, and rtp_batchlist reads the letter back through
// it, so prompt and string must offer the same letters.
const char kPassLetters[] = "eviscrolp-";
const char kBadValue[] = "Ungueltiger numerischer Wert!";
constexpr int kNetstatList = 0;  // routix's visibility list of the netstat program

bool layoutloaded() {
  if (led_st().elemclass == DDB_CLASS_LAYOUTPLAN) return true;
  led_msgbadlevel();
  return false;
}

// The engine call of a run: 0, or -1 after the router error message.
int engine(int rc) {
  if (rc == 0) return 0;
  rte_routererror();
  return -1;
}

// One routing run: status message, transfer without evaluation, the engine call, display end.
template <class F>
int run(const char *msg, F call) {
  // Each outcome returns 0, a refusal or an engine error included; the user learns of those from
  // the messages alone.
  if (!layoutloaded()) return 0;
  vis_statmsg(msg);
  // Reset before the transfer and the engine call, so that an abort of an earlier run does not
  // carry over into this one.
  rte_runstate().abort = 0;
  if (rtp_loadrouter(0) == 0) engine(call());
  // Reached after a failed transfer or engine call as well, so the display is always brought to
  // its end state.
  rte_displayend();
  return 0;
}

// The set step: the set read from the router parameter file that holds it (a failure is
// silent, the run goes on).
void loadset(const char *name) {
  char bare[DDB_NAMELEN + 1], file[DDB_FILENAMELEN + 1];
  // An empty name in the step selects the set "standard"; a longer name is cut to DDB_NAMELEN
  // characters.
  std::snprintf(bare, sizeof bare, "%s", name[0] ? name : "standard");
  ddb_elemfile(rte_trkmain().c_str(), rte_trkalt().c_str(), DDB_CLASS_ROUTERCONTROL, bare,
               utl_prefaltconf, file, sizeof file);
  rte_readctrlset(file, bare);
}

// The visibility step; -1 when the run ends.
int loadvisibility(const char *name) {
  // An empty name counts as "all" and needs no command string: every net is switched visible
  // directly.
  if (!name[0] || std::strcmp(name, "all") == 0) return rtp_setallnets(1);
  std::string cmd;
  const char *file = led_st().file.c_str();
  if (rte_netstatcmd(kNetstatList, file, name, &cmd) != 0) {
    // Quoting the file name again tells which argument was refused: if it fails the message names
    // the file, otherwise the name. cmd is only scratch space here.
    vis_errmsgf(kBadName, rte_quotearg(file, &cmd) != 0 ? file : name);
    return -1;
  }
  int errpos = 0;
  // The outcome of the command string is not evaluated; once the string could be built, the batch
  // goes on.
  uli_runcmdstring(nullptr, cmd.c_str(), 1, &errpos);
  return 0;
}

// One step of the batch: 0 go on, -1 the run ends.
int runstep(const RteBatchStep &s) {
  switch (s.type) {
    case 0:
      vis_statmsg(kLoading);
      // A loader step ends the whole batch when the engine already holds the layout, so it belongs
      // before the routing steps, which transfer the layout themselves.
      if (rte_ctl().loaded) return led_msgnochange(), -1;
      return rtp_loadrouter(1);
    case 7: loadset(s.name); return 0;
    case 11: return loadvisibility(s.name);
    default: break;
  }
  const char *msg = nullptr;
  switch (s.type) {
    case 1: msg = kFull; break;
    case 2: msg = kInitial; break;
    case 3: msg = kSmdVia; break;
    case 4: msg = kComplete; break;
    case 5: msg = kRipup; break;
    case 8: msg = kRipupSingle; break;
    case 6:
    case 9:
    case 10: msg = kOptimize; break;
    // Leaves before the status message and the transfer, so a cleared step (type -1) costs nothing
    // and does not end the run.
    default: return 0;  // empty step
  }
  vis_statmsg(msg);
  if (rtp_loadrouter(0) != 0) return -1;
  switch (s.type) {
    case 1: return engine(r_route());
    case 2: return engine(r_iroute(s.arg1, s.arg2));
    case 3: return engine(r_svroute(s.arg1));
    case 4: return engine(r_croute());
    case 5: return engine(r_ruroute());
    case 8: return engine(rte_ruroutesingle());
    default: break;
  }
  // Maps the step type to the optimiser mode: 6 gives 0, 9 gives 2 and 10 gives 1.
  const int mode = s.type == 6 ? 0 : s.type == 9 ? 2 : 1;
  // arg1 is the number of passes; with 0 the message and the transfer still happen, but no pass
  // runs.
  for (int k = 0; k < s.arg1; ++k) {
    // Tested only between passes. An abort during the last pass is caught by rtp_batchrun after
    // the step returns.
    if (k > 0 && rte_runstate().abort) return -1;
    if (engine(r_optimize(mode)) != 0) return -1;
  }
  return 0;
}

// A number 0..999 for the batch list: 0 with the value, -1 (the command ends) otherwise.
int asknumber(const char *prompt, int *value) {
  char text[8] = "";
  // At most three characters are read, which matches the upper limit of 999.
  vis_readtext(prompt, text, 3);
  // An empty answer or a cancel ends the command without a message; only a value outside the range
  // gets one.
  if (!text[0] || text[0] == VIS_CANCELCHAR || vis_inputname(text) <= 0) return -1;
  const int v = led_parseint(text);
  if (v < 0 || v > 999) return vis_errmsg(kBadValue), -1;
  *value = v;
  return 0;
}

// The list popup 52 filled with the batch table and "Keine &Aenderung".
void filllist() {
  for (int n = 0; n < VIS_LISTLINES; ++n) {
    const bool step = n < RTE_BATCHSTEPS;
    const bool last = n == RTE_BATCHSTEPS;
    vis_setmenutext(VIS_MENU_LIST, n, step ? rtp_batchsteptext(n).c_str() : last ? kNoChange : "");
    vis_setmenuitem(VIS_MENU_LIST, n, n, step || last ? VIS_ALWAYSBIT : 0);
  }
}

int cmdfull(int, int, int) { return rtp_fullroutecmd(); }
int cmdcomplete(int, int, int) { return rtp_crouteincmd(); }
int cmdoptimize(int, int mode, int) { return rtp_optimizecmd(mode); }
int cmdripup(int, int single, int) { return rtp_ripupcmd(single); }
int cmdloader(int, int, int) { return rtp_loadercmd(); }
int cmdbatchlist(int, int, int) { return rtp_batchlist(); }
int cmdbatchrun(int, int, int) { return rtp_batchrun(); }
int cmdbatchload(int, int, int) { return rtp_batchload(); }
int cmdloadset(int, int, int) { return rte_cmdloadset(), 0; }
int cmdsaveset(int, int, int) { return rte_cmdsaveset(), 0; }

}  // namespace

int rtp_fullroutecmd() { return run(kFull, r_route); }
int rtp_crouteincmd() { return run(kComplete, r_croute); }
int rtp_optimizecmd(int mode) {
  // The lambda carries the mode along, because run calls its engine function without arguments.
  return run(kOptimize, [mode] { return r_optimize(mode); });
}
int rtp_ripupcmd(int single) {
  return single ? run(kRipupSingle, rte_ruroutesingle) : run(kRipup, r_ruroute);
}

int rtp_loadercmd() {
  if (!layoutloaded()) return 0;
  if (rte_ctl().loaded) return led_msgnochange(), 0;
  vis_statmsg(kLoading);
  if (rtp_loadrouter(1) == 0) rte_displayend();
  return 0;
}

int rtp_batchrun() {
  if (!layoutloaded()) return -1;
  rte_runstate().abort = 0;
  int rc = 0;
  for (const RteBatchStep &s : rte_batch()) {
    // An abort ends the batch even when the step itself succeeded, and the result is then -1 too.
    if (runstep(s) != 0 || rte_runstate().abort) {
      rc = -1;
      break;
    }
  }
  rte_displayend();
  return rc;
}

std::string rtp_batchsteptext(int n) {
  if (n < 0 || n >= RTE_BATCHSTEPS) return "";
  // Steps count from 0 in the table but from 1 in the list text, so step 0 is shown as 1.
  return rte_batchline(n + 1, rte_batch()[size_t(n)]);
}

int rtp_batchlist() {
  int current = 0;
  for (;;) {
    filllist();
    int line = LED_MENU_AGAIN;
    while (line == LED_MENU_AGAIN) line = led_menuinput(VIS_MENU_LIST, current, 1);
    // A negative result or the line behind the last step leaves the editor; the index is thus
    // valid for the table below.
    if (line < 0 || line >= RTE_BATCHSTEPS) break;
    const int k = led_askletter(kNewPass, kPassLetters);
    if (k == -2) break;
    if (k < 0) continue;  // empty answer: the list again
    // Zeroed first, so arguments that the chosen pass does not ask for are stored as 0 and the
    // name as empty.
    RteBatchStep s{};
    s.type = kPassLetters[k] == '-' ? -1 : rte_steptype(kPassLetters[k]);
    // The step is built in s and stored only at the end. A cancelled or refused argument leaves
    // the loop with this line of the table unchanged, while steps stored earlier stay.
    if (s.type == 2 && (asknumber(kChannel, &s.arg1) != 0 || asknumber(kViaMax, &s.arg2) != 0))
      break;
    if (s.type == 3 && asknumber(kChannel, &s.arg1) != 0) break;
    if (s.type == 6 && asknumber(kPasses, &s.arg1) != 0) break;
    if (s.type == 7) {
      char name[DDB_NAMELEN + 2] = "standard";
      if (vis_asksymname(name, nullptr, rte_trkmain().c_str(), rte_trkalt().c_str(),
                         DDB_CLASS_ROUTERCONTROL, 0) != 0)
        break;
      std::snprintf(s.name, sizeof s.name, "%s", name);
    }
    rte_batch()[size_t(line)] = s;
    // Preselects the following step for quick entry of a sequence; on the last step the selection
    // stays where it is.
    current = line + 1 < RTE_BATCHSTEPS ? line + 1 : line;
  }
  rte_displayend();
  return 0;
}

int rtp_batchload() {
  char name[DDB_NAMELEN + 2] = "";
  if (vis_asksymname(name, nullptr, rte_trkmain().c_str(), rte_trkalt().c_str(),
                     DDB_CLASS_ROUTERBATCH, utl_prefaltconf) != 0) {
    rte_displayend();
    return -1;
  }
  if (rte_readbatch(name) != 0) {
    vis_ddberrmsg();
    return -1;
  }
  // Whether a layout is loaded is checked only there, after the batch program has been read.
  return rtp_batchrun();
}

void rtp_runswire() {
  rtp_sethandler(300, cmdfull);
  rtp_sethandler(301, cmdoptimize);
  rtp_sethandler(302, cmdloader);
  rtp_sethandler(303, cmdbatchlist);
  rtp_sethandler(304, cmdbatchrun);
  rtp_sethandler(305, cmdcomplete);
  rtp_sethandler(907, cmdloadset);
  rtp_sethandler(908, cmdsaveset);
  // 301, 5007 and 5008 share one handler, which takes the optimiser mode from its second argument;
  // 5009 and 5010 choose between the two rip-up runs in the same way.
  rtp_sethandler(5007, cmdoptimize);
  rtp_sethandler(5008, cmdoptimize);
  rtp_sethandler(5009, cmdripup);
  rtp_sethandler(5010, cmdripup);
  rtp_sethandler(5011, cmdbatchload);
}
