// routix's single-value router parameter commands (rtp_params.h).
#include "rtp_params.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "led_ask.h"
#include "led_menu.h"
#include "led_select.h"
#include "rte_api.h"
#include "rte_ctl.h"
#include "rtp_ask.h"
#include "rtp_router.h"
#include "rtp_shell.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_prompt.h"

namespace {

// Lets the user change the autorouter's parameters one command at a time. rtp_paramswire enters a
// handler for each command id; integer, popup and distance commands share one handler per group,
// which finds its row in a constant table by the id, while grid, width, clearance and layers have
// functions of their own. A new value goes to the routing engine, to the settings record rte_lp(),
// or to both. Where a change affects the loaded data's parameters, rtp_paramchanged() is set as a
// mark for other code. Engine calls report failure with -1, which is passed on after
// rte_routererror().
const char kBadValue[] = "Ungueltiger numerischer Wert!";
const char kAccepted[] = "Der neue Wert wurde akzeptiert.";
const char kIntPrompt[] = "%s : %d (%d..%d) ? ";
const char kCountNow[] = "Derzeitige Anzahl Signallagen : %d.";
const char kCountNew[] = "Neue Anzahl Signallagen : %d.";
const char kPinViaGridless[] = "Pin-Via-Abstand nur im Gridlessmodus unterstuetzt!";
// The settings hold lengths in internal units and the engine takes inches, so values are divided
// by this on the way to r_setdist: 48 units become 0.05 inch.
constexpr double kUnitPerInch = 960;

// The integer prompts: command id, engine parameter, label.
struct IntCmd {
  int id, par;
  const char *label;
};
constexpr IntCmd kIntCmds[] = {
    {502, 2, "Max. Anzahl Via's/Verb."},
    {600, 0, "Anzahl Optimierungen"},
    {603, 9, "Max. Baeume pro Rip-Up"},
    {604, 10, "Max. Rip-Up Tiefe"},
    {605, 11, "Max. Rip-Up Wiederholungen"},
    {701, 3, "Via-Kosten"},
    {702, 4, "Pinkanal-Kosten"},
    {703, 5, "Anti-Vorzugs-Richtungs-Kosten"},
    {704, 6, "Richtungsaenderungs-Kosten"},
    {705, 7, "Packungs-Kosten"},
    {706, 8, "Dynamische-Dichtestatistik-Basis"},
    {707, 13, "Bus-Abknickkosten"},
    {708, 14, "Abstand-1-Kosten (0 oder 1 Raster)"},
    {709, 15, "Abstand-2-Kosten (2 Raster)"},
    {710, 16, "Kreuzungskosten"},
    {711, 32, "Off-Grid-Routing-Kosten"},
    {712, 38, "Vorzugsraster"},
    {713, 39, "Anti-Vorzugsraster-Kosten"},
};

// The popup commands: command id, popup, engine parameter, reload mark, the settings' copy.
struct PopupCmd {
  // A reload of 1 makes the command set rtp_paramchanged(); with 0 the mark stays as it was.
  int id, popup, par, reload;
  // The member of the settings record that mirrors the engine value, or null where the engine
  // alone keeps it.
  int RteLayoutParams::*copy;
};
constexpr PopupCmd kPopupCmds[] = {
    {505, 203, 12, 0, &RteLayoutParams::viagrid},
    {507, 210, 31, 1, &RteLayoutParams::halfgrid},
    {508, 213, 36, 1, &RteLayoutParams::gridmode},
    {509, 207, 23, 0, &RteLayoutParams::ongrid},
    {510, 209, 30, 1, &RteLayoutParams::pincorner},
    {515, 217, 54, 1, &RteLayoutParams::pinentry},
    {601, 204, 17, 0, nullptr},
    {602, 205, 18, 0, nullptr},
    {606, 211, 34, 0, nullptr},
    {607, 212, 35, 0, nullptr},
    {608, 208, 20, 0, nullptr},
    {609, 214, 47, 0, nullptr},
    {610, 216, 51, 0, nullptr},
    {611, 218, 55, 0, nullptr},
    {700, 202, 1, 0, nullptr},
    {714, 215, 50, 0, nullptr},
};
// These parameters get special treatment: 31 counts from 1 while its popup counts from 0, 23 also
// drives 24, and 36 decides whether the pin-via distance may be entered.
constexpr int kHalfGridPar = 31, kOnGridPar = 23, kOnGridActivePar = 24, kGridModePar = 36;

// The distance prompts: command id, engine distance, prompt, the settings' value.
struct DistCmd {
  int id, dist;
  const char *prompt;
  double RteLayoutParams::*value;
};
constexpr DistCmd kDistCmds[] = {
    {511, 8, "Neuer Pin-Via-Mindestabstand (%smm) ? ", &RteLayoutParams::pinviadist},
    {512, 3, "Neue maximale Versorgungslaenge (%smm) ? ", &RteLayoutParams::maxsupplen},
    {513, 7, "Neue maximale SMD-Fanoutlaenge (%smm) ? ", &RteLayoutParams::maxfanout},
    {514, 0, "Neuer Umrandungsabstand (%smm) ? ", &RteLayoutParams::borderdist},
};

// Serves every row of kIntCmds, as the id tells which command was given. An id without a row gives
// -1.
int cmdint(int id, int, int) {
  for (const IntCmd &c : kIntCmds)
    if (c.id == id) return rtp_askintpar(c.par, c.label);
  return -1;
}
int cmdpopup(int id, int, int) { return rtp_popupparcmd(id); }
int cmddist(int id, int, int) { return rtp_distcmd(id); }
int cmdlayercount(int, int, int) { return rtp_layercountcmd(); }
int cmdgrid(int, int, int) { return rtp_gridcmd(); }
int cmdclearance(int, int, int) { return rtp_clearancecmd(); }
int cmdwidth(int, int, int) { return rtp_widthcmd(); }

// The standard width and clearance of the grid codes 0..9.
constexpr double kStdWidth[] = {14, 12, 9.6, 8, 6, 4.8, 12, 8, 6, 4.8};
// Index for index the partner of kStdWidth: code 3 gives width 8 and clearance 7, in internal
// units. Both arrays need the same length, since rtp_griddefaults checks the code against
// kStdWidth only.
constexpr double kStdClear[] = {11, 11, 8.6, 7, 5, 3.8, 11, 7, 5, 3.8};
constexpr int kGridDist = 4;
constexpr int kOtherGrid = 10;  // popup 201's entry of code -1; 11 is code -2

// One of the two standard values by length prompt; partner is the other.
int askstandard(double RteLayoutParams::*value, double RteLayoutParams::*partner,
                const char *prompt, const char *smaller, const char *accepted) {
  // Width and clearance share this routine, with the roles of value and partner swapped by the
  // caller. A prompt that ends without a value counts as success and changes nothing.
  RteLayoutParams &lp = rte_lp();
  double v = lp.*value;
  if (rtp_asklength(&v, prompt, RTP_ASK_STR) != 0) return 0;
  // The value has to be above zero and below the grid. The tiny lower bound also turns away
  // rounding remains of zero.
  if (v <= 1e-20 || v >= lp.gridvalue) return vis_errmsg(kBadValue), -1;
  rtp_paramchanged() = 1;
  lp.*value = v;
  // Width and clearance together should fit into one grid step. With grid 24 and partner 11, the
  // value 12 gives 23 and the plain message, while 14 gives 25 and the other one; the new value is
  // stored in both cases and the partner is not adjusted.
  if (lp.gridvalue < v + lp.*partner)
    vis_errmsg(smaller);
  else
    vis_statmsg(accepted);
  return 0;
}

}  // namespace

// Asks for one integer engine parameter, showing its current value and limits. An empty answer or
// the cancel character leaves it unchanged and returns 0; a value that is no number or lies
// outside the limits gives an error and -1.
int rtp_askintpar(int n, const char *label) {
  // The second argument of r_setpar selects the query: -1 the current value, -2 the lower and -3
  // the upper limit. Hence -1 as a result means failure, and negative values cannot be set by this
  // command.
  const int cur = r_setpar(n, -1), lo = r_setpar(n, -2), hi = r_setpar(n, -3);
  if (cur == -1 || lo == -1 || hi == -1) return rte_routererror(), -1;
  char text[8];
  std::snprintf(text, sizeof text, "%d", cur);
  vis_readedittextf(kIntPrompt, text, 5, label, cur, lo, hi);
  if (!text[0] || (text[0] == VIS_CANCELCHAR && !text[1])) return 0;
  // An answer refused as a name becomes -1 and so fails the range test below like any other bad
  // value.
  const int v = vis_inputname(text) > 0 ? led_parseint(text) : -1;
  if (v < 0 || v < lo || v > hi) return vis_errmsg(kBadValue), -1;
  if (r_setpar(n, v) == -1) return rte_routererror(), -1;
  // Parameter 2 is also kept in the settings record, which has to follow the engine.
  if (n == 2) rte_lp().maxvias = v;
  vis_statmsg(kAccepted);
  return 0;
}

int rtp_popupparcmd(int id) {
  const PopupCmd *c = nullptr;
  for (const PopupCmd &p : kPopupCmds)
    if (p.id == id) c = &p;
  if (!c) return -1;
  const int cur = r_setpar(c->par, -1);
  if (cur == -1) return rte_routererror(), -1;
  // Popup entries count from 0. For parameter 31 the value is one higher, so value 2 preselects
  // entry 1 and choosing entry 0 stores 1.
  const int shift = c->par == kHalfGridPar ? 1 : 0;
  const int choice = rtp_popup(c->popup, cur - shift);
  if (choice == LED_MENU_CANCEL || choice < 0) return 0;
  if (c->reload) rtp_paramchanged() = 1;
  if (r_setpar(c->par, choice + shift) == -1) return rte_routererror(), -1;
  // Parameter 24 follows as a plain switch: 0 for the first entry, 1 for every other choice.
  if (c->par == kOnGridPar && r_setpar(kOnGridActivePar, choice != 0 ? 1 : 0) == -1)
    return rte_routererror(), -1;
  if (c->copy) rte_lp().*(c->copy) = choice + shift;
  return 0;
}

int rtp_layercountcmd() {
  vis_statmsgf(kCountNow, rte_lp().layers.count);
  // Entry 0 stands for two layers, so a count of 4 preselects entry 2 and entry 2 gives 4 again.
  const int entry = rtp_popup(200, rte_lp().layers.count - 2);
  vis_clrmsg();
  const int count = entry + 2;
  // The cancel code is tested along with the range, so anything but a valid count leaves the
  // layers untouched.
  if (entry == LED_MENU_CANCEL || count < 2 || count > RTE_ROUTERLAYERS) return 0;
  rtp_paramchanged() = 1;
  rte_deflayers(count);
  vis_statmsgf(kCountNew, count);
  return 0;
}

int rtp_distcmd(int id) {
  const DistCmd *c = nullptr;
  for (const DistCmd &d : kDistCmds)
    if (d.id == id) c = &d;
  if (!c) return -1;
  // The pin-via distance is refused while the grid mode parameter is 0, before the user is asked
  // for a length.
  if (c->dist == 8) {
    const int mode = r_setpar(kGridModePar, -1);
    if (mode == -1) return rte_routererror(), -1;
    if (mode == 0) return vis_errmsg(kPinViaGridless), -1;
  }
  double v = rte_lp().*(c->value);
  if (rtp_asklength(&v, c->prompt, RTP_ASK_STR) != 0) return 0;
  rte_lp().*(c->value) = v;
  rtp_paramchanged() = 1;
  if (r_setdist(c->dist, v / kUnitPerInch) == -1) return rte_routererror(), -1;
  return 0;
}

int rtp_popup(int menu, int def) {
  // Starting with the repeat code makes the loop show the menu at least once, and again as long as
  // the menu asks for it.
  int a = LED_MENU_AGAIN;
  while (a == LED_MENU_AGAIN) a = led_menuinput(menu, def, 1);
  return a;
}

void rtp_griddefaults(int code, double grid, double *width, double *clearance) {
  // Codes 0 to 9 take the table values. Any other code gets half the grid for both, so a grid of
  // 40 gives width 20 and clearance 20, which together just fill it.
  const bool standard = code >= 0 && code < int(std::size(kStdWidth));
  *width = standard ? kStdWidth[code] : grid / 2;
  *clearance = standard ? kStdClear[code] : grid / 2;
}

int rtp_gridcmd() {
  RteLayoutParams &lp = rte_lp();
  const int old = lp.gridcode;
  // Negative codes map to entries by 9 - code, so -1 becomes entry 10 and -2 entry 11. The same
  // formula turns the entry back into the code below.
  const int entry = rtp_popup(201, old < 0 ? kOtherGrid - 1 - old : old);
  if (entry < 0 || entry > kOtherGrid + 1) return 0;
  const int code = entry >= kOtherGrid ? kOtherGrid - 1 - entry : entry;
  rtp_paramchanged() = 1;
  lp.gridcode = code;
  if (code >= 0) {
    // The grid value has to be settled in either branch before rtp_griddefaults runs, because free
    // grids derive width and clearance from it.
    lp.gridvalue = rte_gridvalue(code, lp.gridvalue);
  } else {
    double inch = 0;
    if (rte_getdist(kGridDist, &inch) != 0) return rte_routererror(), -1;
    double v = inch * kUnitPerInch;
    if (rtp_asklength(&v, "Neues Routing-Raster (%smm) ? ", RTP_ASK_STR) != 0 && old < 0) return 0;
    if (r_setdist(kGridDist, v / kUnitPerInch) == -1) return rte_routererror(), -1;
    lp.gridvalue = v;
  }
  rtp_griddefaults(code, lp.gridvalue, &lp.stdwidth, &lp.stdclear);
  vis_statmsg("Die Bahnparameter wurden geaendert.");
  return 0;
}

int rtp_clearancecmd() {
  return askstandard(&RteLayoutParams::stdclear, &RteLayoutParams::stdwidth,
                     "Neuer Standard-Mindestabstand (%smm) ? ",
                     "Akzeptiert fuer kleinere Leiterbreite.",
                     "Der neue Mindestabstand wurde akzeptiert.");
}

int rtp_widthcmd() {
  return askstandard(&RteLayoutParams::stdwidth, &RteLayoutParams::stdclear,
                     "Neue Standard-Leiterbreite (%smm) ? ",
                     "Akzeptiert fuer kleineren Mindestabstand.",
                     "Die neue Leiterbreite wurde akzeptiert.");
}

namespace {

// The layer assignment: direction codes in the order of their letters and names.
constexpr const char *kDirNames[] = {"Sperrlage", "Horizontal", "Vertikal", "Alle"};
// The list shows 16 rows, while the prompt takes any layout layer up to RTE_LAYOUTLAYERS; layers
// beyond 16 can be changed but are not displayed.
constexpr int kSideList = 52, kListRows = 16;

// The side list of the layout layers 1..16 with their direction names.
void showlayerlist() {
  const RteLayerMap &m = rte_lp().layers;
  for (int k = 0; k < kListRows; ++k) {
    const int d = m.dir[size_t(k)];
    char line[40];
    // Layer index 2 with direction 2 gives "( 3) : Vertikal". An unused layer has code -1 and
    // shows the name of code 0.
    std::snprintf(line, sizeof line, "(%2d) : %s", k + 1,
                  d >= 0 && d < int(std::size(kDirNames)) ? kDirNames[d] : kDirNames[0]);
    vis_setmenutext(kSideList, k, line);
  }
  vis_setmenucur(kSideList, kListRows + 1);
  vis_showmenu(kSideList);
}

// The layout layer number 1..100 of an answer (at most four digits), else -1.
int layernumber(char *text) {
  led_namefirstword(text);
  const size_t n = std::strlen(text);
  // Only digits pass, so signs and blanks are refused, and the length limit keeps atoi far from
  // overflow. "0" passes here but fails the range test below.
  if (n == 0 || n > 4 || std::strspn(text, "0123456789") != n) return -1;
  const int v = std::atoi(text);
  return v >= 1 && v <= RTE_LAYOUTLAYERS ? v : -1;
}

// Routing layer numbers in ascending layout layer order, each used layer's code told to the
// engine; fewer than two used layers restore the default two. 0, or -1 after a message.
int renumberlayers() {
  RteLayerMap &m = rte_lp().layers;
  // Old entries are cleared first, since fewer layers than before would otherwise leave stale ones
  // behind the new count.
  m.llayer.fill(-1);
  int count = 0;
  for (int l = 0; l < RTE_LAYOUTLAYERS; ++l) {
    if (m.dir[size_t(l)] < 0) {
      m.rlayer[size_t(l)] = -1;
      continue;
    }
    if (r_setlayat(count, m.dir[size_t(l)]) != 0) return rte_routererror(), -1;
    m.llayer[size_t(count)] = l;
    // Both maps are filled together and stay inverse to each other. With layout layers 1, 3 and 16
    // in use, indexes 0, 2 and 15 get the routing numbers 0, 1 and 2.
    m.rlayer[size_t(l)] = count++;
  }
  m.count = count;
  if (count < 2) {
    rte_deflayers(2);
    vis_errmsg("Es sind zu wenige Signallagen definiert!");
    return -1;
  }
  return 0;
}

}  // namespace

// Changes layer directions in a loop until the user ends it or an input is refused. Every way out
// of the loop leads to renumberlayers, so the layer maps and the engine also follow changes made
// before a refused input.
int rtp_layerassigncmd() {
  RteLayerMap &m = rte_lp().layers;
  for (;;) {
    showlayerlist();
    char text[8] = "";
    vis_readtext("Zu modifizierende Lage ? ", text, 5);
    if (!text[0] || (text[0] == VIS_CANCELCHAR && !text[1])) break;
    const int layer = layernumber(text) - 1;
    // layernumber gives -1 for a bad answer, which is -2 after the subtraction; valid layers
    // become 0-based.
    if (layer < 0) {
      vis_errmsg(kBadValue);
      break;
    }
    const int letter = led_askletter("Neuer Typ der Lage (S/H/V/A/-) ? ", "shva-");
    // An answer of -1 shows the list and asks for a layer again, while other negative answers end
    // the loop.
    if (letter == -1) continue;
    if (letter < 0) break;
    // The letters s, h, v and a have the positions 0 to 3, which are the direction codes. The dash
    // is position 4 and becomes -1, an unused layer.
    const int code = letter < int(std::size(kDirNames)) ? letter : -1;
    const int old = m.dir[size_t(layer)];
    int used = 0;
    for (int d : m.dir) used += d >= 0 ? 1 : 0;
    // The limit concerns only a layer that comes into use; changing the direction of a used one or
    // dropping it is possible even at the maximum.
    if (old < 0 && code >= 0 && used >= RTE_ROUTERLAYERS) {
      vis_errmsg("Es sind zu viele Signallagen definiert!");
      break;
    }
    // Only a switch between used and unused sets the mark, and only with data loaded; going from
    // horizontal to vertical does not.
    if (rte_ctl().loaded && (old < 0) != (code < 0)) rtp_paramchanged() = 1;
    m.dir[size_t(layer)] = code;
  }
  renumberlayers();
  return 0;
}

// Connects the command ids to their handlers. A new row in one of the three tables is registered
// by these loops without further code.
void rtp_paramswire() {
  rtp_sethandler(501, cmdgrid);
  rtp_sethandler(503, cmdclearance);
  rtp_sethandler(504, cmdwidth);
  for (const IntCmd &c : kIntCmds) rtp_sethandler(c.id, cmdint);
  for (const PopupCmd &c : kPopupCmds) rtp_sethandler(c.id, cmdpopup);
  for (const DistCmd &c : kDistCmds) rtp_sethandler(c.id, cmddist);
  rtp_sethandler(500, cmdlayercount);
  rtp_sethandler(506, [](int, int, int) { return rtp_layerassigncmd(); });
}
