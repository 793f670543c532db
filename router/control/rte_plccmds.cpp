// Router control: the placement commands, menus and prompts (rte_placer.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ddb.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_ask.h"
#include "led_input.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "rte_placer.h"
#include "rte_plc.h"
#include "vis_iact.h"
#include "vis_input.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_view.h"

int (*rte_plcdialog)() = nullptr;

namespace {

const char kAsk[] = "Startpunkt fuer Platzierung waehlen!";
const char kCancelled[] = "Autoplace abgebrochen!";
const char kUnplaced[] = "%d Bauteile konnten nicht platziert werden!";
const char kNoErrors[] = "Es wurden keine Fehler festgestellt!";
const char kAccepted[] = "Der neue Wert wurde akzeptiert.";
const char kNotBuilt[] = "Nicht implementiert!";

// Placer parameters (a_setpar) and distances (a_setdist).
enum {
  P_OPTCOUNT = 0,
  P_PARTSWAP = 1,
  P_PINSWAP = 2,
  P_SNAP = 3,
  P_MIRROR = 4,
  P_ROT = 5,
  P_RETRY = 6,
  P_SMDROT = 7
};
enum { D_GRIDX = 0, D_GRIDY = 1, D_EXPAND = 2, D_PINFACTOR = 3, D_SEGFIT = 4 };
constexpr int kRotXor = 4;                        // "0 &Xor 90 Grad Rotation"
constexpr double kMinExpand = 7.559055118110237;  // 0.2 mm: a smaller expansion becomes 0

constexpr int kLongMenu = 154, kShortMenu = 155, kMirrorMenu = 151, kRotMenu = 153, kSwapMenu = 142,
              kContourMenu = 174;

bool islayout() {
  if (led_st().elemclass == DDB_CLASS_LAYOUTPLAN) return true;
  led_msgbadlevel();
  return false;
}

double getdist(int i) {
  double v = -1;
  a_setdist(i, &v);
  return v;
}
void setdist(int i, double v) { a_setdist(i, &v); }

// The placer's failure shown (the job ended unless it lacked memory). -1.
int placerfail() {
  LedPlacerErrCode &e = led_st().placererr;
  if (e.code == 0) rte_plcerror(&e.code, &e.detail);
  led_placererror();
  return -1;
}

void redraw() { led_redraw(); }

int unplacedcount() {
  int n = 0;
  for (int k = 0; k < ldm_net.nparts; ++k) {
    LdmNode *node = nullptr;
    if ((ldm_net.parts[k].USED & 2) && ldm_findnamedref(ldm_net.parts[k].NAME, &node) != 1) ++n;
  }
  return n;
}

// One attempt: the bridge and the run with the grid of the input. The unplaced count, or -1
// after the placer's message.
int attempt(int mode, double x, double y) {
  led_st().placererr = LedPlacerErrCode();
  if (led_placerbridge() != 0) return placerfail();
  a_setpar(P_SNAP, vis_snap.off ? 0 : 1);
  setdist(D_GRIDX, led_st().gridx);
  setdist(D_GRIDY, led_st().gridy);
  int unplaced = 0;
  if (a_autoplc(mode, x, y, &unplaced) != 0) return placerfail();
  if (mode == 0 && unplaced == 0 && !rte_plcset().abort) {
    redraw();
    if (a_multiswap() != 0) return placerfail();
  }
  a_term();
  return unplaced;
}

}  // namespace

int led_autoplace(int mode) {
  if (!islayout()) return -1;
  double x = 0, y = 0;
  if (mode != 0) {
    vis_prompt(kAsk);
    if (led_inputpoint(0, 0, 0, 0, 0) != 0) {
      vis_statmsg(kCancelled);
      return -1;
    }
    vis_clrmsg();
    x = vis_pointer.x, y = vis_pointer.y;
  }
  const bool alternate = a_setpar(P_ROT, -1) == kRotXor;
  if (alternate) a_setpar(P_ROT, 2);
  rte_plcset().abort = 0;
  led_undocommit();
  int unplaced = attempt(mode, x, y);
  while (unplaced > 0 && !rte_plcset().abort) {
    if (alternate && a_setpar(P_ROT, -1) == 2) {
      a_setpar(P_ROT, 3);
    } else {
      const double expand = getdist(D_EXPAND);
      if (expand <= 0.01) break;
      setdist(D_EXPAND, expand < kMinExpand ? 0 : expand / 2);
      if (alternate && a_setpar(P_ROT, -1) == 3) a_setpar(P_ROT, 2);
    }
    led_undo();
    redraw();
    ldm_tab.newlevel = 1;
    led_undocommit();
    unplaced = attempt(mode, x, y);
  }
  if (alternate) a_setpar(P_ROT, kRotXor);
  redraw();
  if (unplaced < 0) return -1;
  const int left = unplacedcount();
  if (left)
    vis_statmsgf(kUnplaced, left);
  else
    vis_statmsg(kNoErrors);
  return 0;
}

namespace {

int swaprun(int (*run)()) {
  if (!islayout()) return -1;
  led_undocommit();
  led_st().placererr = LedPlacerErrCode();
  if (led_placerbridge() != 0) return placerfail();
  if (run() != 0) return placerfail();
  a_term();
  redraw();
  return 0;
}

}  // namespace

int led_plcsingleopt() { return swaprun(a_autoswap); }
int led_plcmultiopt() { return swaprun(a_multiswap); }

// ---- Menus and prompts --------------------------------------------------------------------

namespace {

int badvalue() {
  vis_errnumval();
  return -1;
}

// Integer prompt of placer parameter index with its range.
int intprompt(int index, const char *label) {
  const int cur = a_setpar(index, -1), lo = a_setpar(index, -2), hi = a_setpar(index, -3);
  char prompt[160], answer[8];
  std::snprintf(prompt, sizeof prompt, "%s : %d (%d..%d) ? ", label, cur, lo, hi);
  std::snprintf(answer, sizeof answer, "%d", cur);
  vis_readedittext(prompt, answer, 5);
  const int v = led_parseint(answer);
  if (!answer[0] || v < 0 || v < lo || v > hi) return badvalue();
  if (a_setpar(index, v) != 0) return badvalue();
  vis_statmsg(kAccepted);
  return 0;
}

// Real prompt (weights 0..1) of placer distance index.
int realprompt(int index, const char *format) {
  char prompt[160], answer[10] = "";
  std::snprintf(prompt, sizeof prompt, format, getdist(index));
  vis_readedittext(prompt, answer, 8);
  double v = 0;
  if (led_parsenum(answer, 0, &v) != 0 || v < 0 || v > 1) return badvalue();
  setdist(index, v);
  vis_statmsg(kAccepted);
  return 0;
}

// Length prompt: placer distance index, or the contour offset for index -1.
int lengthprompt(int index, const char *format) {
  double v = index >= 0 ? getdist(index) : rte_plcset().contouroffset;
  if (led_askdist(&v, format, 0) != 0) return -1;
  if (index >= 0)
    setdist(index, v);
  else
    rte_plcset().contouroffset = v;
  vis_statmsg(kAccepted);
  return 0;
}

// A selection popup with the current entry preselected; the entry chosen, or -1.
int choose(int menu, int current, int count) {
  const int e = led_askpopup(menu, current, 1);
  return e >= 0 && e < count ? e : -1;
}

int mirrormenu() {
  const int e = choose(kMirrorMenu, a_setpar(P_MIRROR, -1), 4);
  if (e >= 0) a_setpar(P_MIRROR, e);
  return 0;
}

int rotmenu(int index) {
  const int e = choose(kRotMenu, a_setpar(index, -1), 5);
  if (e >= 0) a_setpar(index, e);
  return 0;
}

int swapmenu() {
  const int cur = (a_setpar(P_PARTSWAP, -1) + 2 * a_setpar(P_PINSWAP, -1) + 3) % 4;
  const int e = choose(kSwapMenu, cur, 4);
  if (e < 0) return 0;
  a_setpar(P_PARTSWAP, e == 0 || e == 2 ? 1 : 0);
  a_setpar(P_PINSWAP, e == 1 || e == 2 ? 1 : 0);
  return 0;
}

// The named documentary layers the contour menu offers (at most ten).
int contourlayers(int *layers) {
  int n = 0;
  for (int l = 0; l < 100 && n < 10; ++l) {
    const char *name = ldm_setup.doc[l].name;
    if (name[0]) layers[n++] = l;
  }
  return n;
}

int contourmenu() {
  int layers[10];
  const int n = contourlayers(layers);
  int cur = 0;
  const int set = rte_plcset().contourlayer;
  if (set == -1) cur = 1;
  for (int i = 0; i < n; ++i)
    if (layers[i] == set) cur = i + 2;
  const int e = choose(kContourMenu, cur, n + 2);
  if (e < 0) return 0;
  rte_plcset().contourlayer = e == 0 ? -2 : e == 1 ? -1 : layers[e - 2];
  return 0;
}

// Runs entry e of the long menu (the short menu's 5 maps to the dialog).
int longentry(int e) {
  switch (e) {
    case 0: return led_autoplace(0);
    case 1: return led_autoplace(1);
    case 2: return led_autoplace(2);
    case 3: return led_plcsingleopt();
    case 4: return led_plcmultiopt();
    case 5: return realprompt(D_PINFACTOR, "Pinanzahlgewichtung [0.0,1.0] (%.2f) ? ");
    case 6: return realprompt(D_SEGFIT, "Segmentpassung [0.0,1.0] (%.2f) ? ");
    case 7: return mirrormenu();
    case 8: return rotmenu(P_ROT);
    case 9: return lengthprompt(D_EXPAND, "Expansionswert (%smm) ? ");
    case 10: return intprompt(P_RETRY, "Anzahl Retrydurchgaenge");
    case 11: return intprompt(P_OPTCOUNT, "Anzahl Durchgaenge");
    case 12: return swapmenu();
    case 13: return contourmenu();
    case 14: return lengthprompt(-1, "Konturoffset (%smm) ? ");
    case 15: return rotmenu(P_SMDROT);
    default: return 0;
  }
}

}  // namespace

int led_placemenu(int shortform) {
  const int menu = shortform ? kShortMenu : kLongMenu;
  const int last = shortform ? 5 : 15;  // the entry before "%Fertig"
  for (;;) {
    int e = LED_MENU_AGAIN;
    while (e == LED_MENU_AGAIN) e = led_menuinput(menu, -1, 0);
    const bool queued = vis_iactcount() > 0;
    if (e < 0 || e > last) return 0;
    int r;
    if (shortform && e == 5) {
      if (rte_plcdialog)
        r = rte_plcdialog();
      else
        vis_errmsg(kNotBuilt), r = 0;
    } else {
      r = longentry(e);
    }
    if (shortform && e <= 4) {
      const char *text = vis_getmenutext(menu, e);
      led_setundoname(text ? text : "");
    }
    if (queued || vis_input.menucmd >= 0) {
      if (queued) vis_clriactqueue();
      return 0;
    }
    const bool nomem = r < 0 && led_st().placererr.code == RTE_PLCERR_NOMEM;
    if (!nomem && led_shellops().aftercmd) led_shellops().aftercmd();
  }
}
