// routix's User Language functions of numbered parameters, router parameters, the preferred
// pick layer, the top signal layer, picks and layer prompts and net highlights.
#include <cmath>
#include <string>

#include "ddb.h"
#include "ldm_airline.h"
#include "ldm_elem.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_copy.h"
#include "led_hooks.h"
#include "led_input.h"
#include "led_lists.h"
#include "led_pick.h"
#include "led_state.h"
#include "led_view.h"
#include "rte_api.h"
#include "rte_param.h"
#include "rtp_ar.h"
#include "rtp_display.h"
#include "rtp_panel.h"
#include "rtp_router.h"
#include "rtp_shell.h"
#include "ull.h"
#include "vis_pointer.h"
#include "vis_popup.h"

namespace {

// Lets User Language programs read and set numbered settings, pass values to the router engine,
// ask for layers and pick or highlight items. The table rtp_arparfuncs binds the program names to
// handlers; a handler fetches its arguments, checks them, and answers through the result cell or a
// reference argument. Numbered settings take one more step: the uli_par helpers call back a small
// get or set function that knows the numbers. Apart from g_ar, the values live in the state shared
// with the front end and the router, so a change here acts on the running program at once.
constexpr double M = ULI_TOMETRES;
constexpr double kInchPerMetre = 39.37007874015748, kMetrePerInch = 0.0254;
constexpr int kHalfGridPar = 31;    // router parameter of the half grid
constexpr size_t kBackupMax = 200;  // longest backup directory
constexpr int kMaxLayer = 99;       // highest signal layer

RtpArState g_ar;

bool loaded() { return led_st().elemclass >= 0; }

// ---- Integer, real and string parameters -----------------------------------------------------

int intget(int n, int *v) {
  // Numbers 0 to 10 can all be read, but intset refuses 0, 5 and 6: those are read only here.
  const LedState &st = led_st();
  switch (n) {
    case 0: *v = 0; return 0;  // the top layer keeps its own colour
    case 1: *v = g_ar.netvisswitch; return 0;
    case 2: *v = st.optbits; return 0;
    case 3: *v = st.autosave; return 0;
    case 4: *v = g_ar.netdlgswitch; return 0;
    case 5: *v = rte_lp().layers.count; return 0;
    case 6: *v = rte_lp().gridcode; return 0;
    case 7: *v = ldm_getminconflags(); return 0;
    case 8: *v = st.colortablemode; return 0;
    case 9: *v = st.airlinecolor; return 0;
    case 10: *v = g_ar.ulswitch; return 0;
    default: return -1;
  }
}

// Switches take exactly 0 or 1; a 2 is refused, not folded to 1.
bool bit(int v) { return v == 0 || v == 1; }

int intset(int n, int v) {
  LedState &st = led_st();
  switch (n) {
    case 1:
      if (!bit(v)) return -1;
      g_ar.netvisswitch = v;
      return 0;
    case 2: st.optbits = v; return 0;
    // A negative interval is no failure: -5 stores 0 and answers 0.
    case 3: st.autosave = v < 0 ? 0 : v; return 0;
    case 4:
      if (!bit(v)) return -1;
      g_ar.netdlgswitch = v;
      return 0;
    case 7:
      if (v < 0 || v > 3) return -1;
      ldm_setminconflags(v);
      return 0;
    case 8:
      if (!bit(v)) return -1;
      // Marked only on the step from 0 to 1; setting 1 again, or going back to 0, leaves the mark
      // as it was.
      if (v && !st.colortablemode) rtp_shell().colorchanged = 1;
      st.colortablemode = v;
      return 0;
    case 9:
      if (!bit(v)) return -1;
      st.airlinecolor = v;
      return 0;
    case 10:
      if (!bit(v)) return -1;
      g_ar.ulswitch = v;
      return 0;
    default: return -1;  // unknown or read only
  }
}

int dblget(int n, double *v) {
  if (n == 0) return *v = g_ar.listsize, 0;
  // The grid is converted to metres, while the list size above crosses unchanged.
  if (n == 1) return *v = rte_lp().gridvalue * M, 0;
  return -1;
}

int dblset(int n, double v) {
  // Real 1, the grid value, is read only; NaN and infinities are refused before they can be
  // stored.
  if (n != 0 || !std::isfinite(v)) return -1;
  g_ar.listsize = v;
  return 0;
}

int strget(int n, const char *, std::string *v) {
  if (n != 0) return -1;
  *v = led_st().backupdir;
  return 0;
}

int strset(int n, const char *text) {
  if (n != 0) return -1;
  // A longer text is cut without an error: of 250 characters the first 200 stay and the answer is
  // still 0.
  led_st().backupdir = std::string(text).substr(0, kBackupMax);
  return 0;
}

// These six only join a uli_par helper to its callback; a new numbered parameter belongs in the
// get and set functions above.
int getintpar(UliProgram *p, UliCell *res) { return uli_pargetint(p, res, intget); }
int setintpar(UliProgram *p, UliCell *res) { return uli_parsetint(p, res, intset); }
int getdblpar(UliProgram *p, UliCell *res) { return uli_pargetdbl(p, res, dblget); }
int setdblpar(UliProgram *p, UliCell *res) { return uli_parsetdbl(p, res, dblset); }
int getstrpar(UliProgram *p, UliCell *res) { return uli_pargetstr(p, res, strget); }
int setstrpar(UliProgram *p, UliCell *res) { return uli_parsetstr(p, res, strset); }

// ---- Router parameters ---------------------------------------------------------------------

int trkgetdist(UliProgram *p, UliCell *res) {
  int n;
  double inch = 0;
  if (!uli_argint(p, 1, &n)) return uli_resint(res, -1);
  const int rc = rte_getdist(n, &inch);
  // The program's variable is written only when the engine knew the number, so it keeps its old
  // value on failure. Example: 0.01 inch arrives as 0.000254 m.
  if (rc == 0) uli_refdbl(p, 2, inch * kMetrePerInch);
  return uli_resint(res, rc);
}

int trksetdist(UliProgram *p, UliCell *res) {
  int n;
  double v;
  // The small tolerance lets a zero that rounding made slightly negative pass, such as -1e-25; a
  // real negative distance is refused.
  if (!uli_argint(p, 1, &n) || !uli_argdbl(p, 2, &v) || !std::isfinite(v) || v < -1e-20)
    return uli_resint(res, -1);
  return uli_resint(res, r_setdist(n, v * kInchPerMetre));
}

int trksetlayat(UliProgram *p, UliCell *res) {
  int layer, attr;
  // Attributes run from -1 to 15 and layers from 0 to 99; within these limits the engine's own
  // answer decides.
  if (!uli_argint(p, 1, &layer) || !uli_argint(p, 2, &attr) || layer < 0 || layer > kMaxLayer ||
      attr < -1 || attr > 15)
    return uli_resint(res, -1);
  return uli_resint(res, r_setlayat(layer, attr));
}

int trksetpar(UliProgram *p, UliCell *res) {
  int n, v;
  // Values down to -3 go on to the engine, whose answer tells whether they suit parameter n.
  if (!uli_argint(p, 1, &n) || !uli_argint(p, 2, &v) || n < 0 || v < -3) return uli_resint(res, -1);
  const int rc = r_setpar(n, v);
  // Only a half grid the engine took becomes the program's: a refused one kept in the settings
  // would make every later transfer of a layout fail.
  if (n == kHalfGridPar && v >= 0 && rc == 0) {
    // Reached for values from 0 up only: a negative half grid the engine accepts is not copied
    // into the settings.
    rte_lp().halfgrid = v;
    rtp_paramchanged() = 1;
  }
  return uli_resint(res, rc);
}

// ---- Layers --------------------------------------------------------------------------------

int getpickpreflay(UliProgram *, UliCell *res) { return uli_resint(res, led_st().picklayer); }

int setpickpreflay(UliProgram *p, UliCell *res) {
  int layer;
  // Power layers have a class of their own but cannot be preferred for picks, so they are refused
  // like unknown codes.
  if (!uli_argint(p, 1, &layer) || rtp_layerclass(layer) == RTP_LC_NONE ||
      rtp_layerclass(layer) == RTP_LC_POWER)
    return uli_resint(res, -1);
  // Stored before the colour table is looked for, so the preference holds even when the layer has
  // no table.
  led_st().picklayer = layer;
  std::string key;
  led_layerkey(layer, &key);
  // A table that fails to load is no error for the program: the result stays 0 and the colours
  // stay. Only lack of memory stops it.
  if (led_loadcoltab(key.c_str()) == 0)
    led_refresh();
  else if (ddb_error.code == DDB_ERR_NOMEM)
    return uli_nomem();
  return 0;
}

int setplantoplay(UliProgram *p, UliCell *res) {
  int v;
  // Both the model's element and the front end's element class must be a layout.
  if (!uli_argint(p, 1, &v) || led_ulmaychange() != 0 || ldm_elem.cls != DDB_CLASS_LAYOUTPLAN ||
      led_st().elemclass != DDB_CLASS_LAYOUTPLAN || v < 0 || v > kMaxLayer)
    return uli_resint(res, -1);
  LdmState &s = ldm_elem.state;
  s.T = s.L = v;
  s.B = 0;
  ldm_undosavestate();
  if (!led_ulcovered()) led_refresh();
  return 0;
}

int asklayer(UliProgram *p, UliCell *res) {
  int mode, layer = 0, rc;
  // Argument 2 selects the prompt: 1 signal layers, 3 documentary layers, 5 the colour panel.
  // Other modes, 2 and 4 included, answer -1.
  if (!uli_argint(p, 2, &mode)) return uli_resint(res, -1);
  switch (mode) {
    case 1: rc = rtp_asksiglayer(&layer); break;
    case 3: rc = rtp_doclayerpanel(&layer); break;
    case 5: {
      // Read before the panel opens, because the state from before the call decides whether a
      // redraw is due after the close.
      const int wasopen = vis_pop.covered;
      rc = rtp_colorpanel(&layer);
      vis_popclose();
      if (!wasopen) led_refresh();
      break;
    }
    default: return uli_resint(res, -1);
  }
  // After a cancelled prompt the program's variable keeps its value.
  if (rc == 0) uli_refint(p, 1, layer);
  return uli_resint(res, rc);
}

// ---- Picks, drawing and highlights ---------------------------------------------------------

// Any placed item at a picked point: parts, vias, traces, polygons and texts in turn.
LdmNode *pickany() {
  // One point serves all five searches, and the first kind with a hit wins: where a part and a
  // trace are both in reach, the part is returned.
  if (led_waitpoint(0, 0) != 0) return nullptr;
  for (int kind : {LED_PICK_PART, LED_PICK_VIA, LED_PICK_TRACE, LED_PICK_POLY, LED_PICK_TEXT}) {
    LdmNode *n = nullptr;
    if (led_picknearest(vis_pointer.x, vis_pointer.y, -1, kind, 1, -1, 0, &n, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr) == 1 &&
        n)
      return n;
  }
  return nullptr;
}

int pickelem(UliProgram *p, UliCell *res) {
  int kind;
  LdmNode *n = nullptr;
  // Cleared first, so that each failing exit below leaves an index of no item instead of the one
  // from an earlier pick.
  led_ulsetfigure(p, 1, -1);
  if (!uli_argint(p, 2, &kind) || !loaded()) return uli_resint(res, -1);
  switch (kind) {
    case 1: n = pickany(); break;
    case 2:
      // The pick functions report failure differently, below 0 here and any nonzero value for
      // parts; both are reduced to a null node, tested once after the switch.
      if (led_picktrace(&n, 0, -1) < 0) n = nullptr;
      break;
    case 3:
      if (led_pickpart(&n, 1, -1) != 0) n = nullptr;
      break;
    default: break;
  }
  if (!n) return uli_resint(res, -1);
  led_ulsetfigure(p, 1, n->POOL);
  return 0;
}

int pickanyelem(UliProgram *p, UliCell *res) {
  led_closetextscreen();
  led_ulsetfigure(p, 1, -1);
  return uli_resint(res, -1);
}

int highlnet(UliProgram *p, UliCell *res) {
  int net, mode;
  // With an empty net list nnets is 0 and every number is refused.
  if (!uli_argint(p, 1, &net) || !uli_argint(p, 2, &mode) || net < 0 || net >= ldm_net.nnets ||
      (mode != 0 && mode != 1))
    return uli_resint(res, -1);
  led_closetextscreen();
  // Any failure of switching on counts as lack of memory and stops the program; the lines below
  // serve mode 0 alone.
  if (mode == 1) return rtp_highlnet(net) != 0 ? uli_nomem() : 0;
  rtp_highldec(net);
  rtp_redrawhighl();
  return 0;
}

}  // namespace

RtpArState &rtp_arst() { return g_ar; }

int rtp_layerclass(int layer) {
  if (layer >= 0 && layer <= kMaxLayer) return RTP_LC_SIGNAL;
  if (layer == -1 || layer == -5 || layer == -6) return RTP_LC_SPECIAL;
  if (layer >= 768 && layer <= 779) return RTP_LC_POWER;
  // Compared before the subtraction: a code near INT_MIN would overflow it.
  if (layer < 1024 || layer >= 1024 + 1600) return RTP_LC_NONE;
  // The remainder is the side: 1041 gives 17 % 16 = 1 and is documentary, 1043 gives 3 and belongs
  // to no class. The highest valid code is 1024 + 16 * 99 + 2 = 2610.
  return (layer - 1024) % 16 <= 2 ? RTP_LC_DOC : RTP_LC_NONE;
}

// Four entries, for the minimum connection and wide draw settings, point straight at handlers of
// the front end.
const UliFuncDef rtp_arparfuncs[] = {
    {"ar_asklayer", asklayer},
    {"ar_getdblpar", getdblpar},
    {"ar_getintpar", getintpar},
    {"ar_getmincon", led_ulgetmincon},
    {"ar_getpickpreflay", getpickpreflay},
    {"ar_getstrpar", getstrpar},
    {"ar_getwidedraw", led_ulgetwidedraw},
    {"ar_highlnet", highlnet},
    {"ar_pickanyelem", pickanyelem},
    {"ar_pickelem", pickelem},
    {"ar_trkgetdist", trkgetdist},
    {"ar_trksetdist", trksetdist},
    {"ar_trksetlayat", trksetlayat},
    {"ar_trksetpar", trksetpar},
    {"ar_setdblpar", setdblpar},
    {"ar_setintpar", setintpar},
    {"ar_setmincon", led_ulsetmincon},
    {"ar_setpickpreflay", setpickpreflay},
    {"ar_setplantoplay", setplantoplay},
    {"ar_setstrpar", setstrpar},
    {"ar_setwidedraw", led_ulsetwidedraw},
};
const int rtp_narparfuncs = int(sizeof rtp_arparfuncs / sizeof rtp_arparfuncs[0]);

void rtp_arinstall() {
  // Only the state kept here restarts, with list size 13 and integer 10 at 1; settings written
  // into the front end's state are not touched.
  g_ar = RtpArState{};
  uli_installfuncs(rtp_arparfuncs, rtp_narparfuncs);
  uli_installfuncs(rtp_arstorefuncs, rtp_narstorefuncs);
}
