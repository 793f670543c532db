// Router control: the placement commands, menus and prompts (rte_placer.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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
#include "rtp_settings.h"
#include "vis_dlg.h"
#include "vis_iact.h"
#include "vis_input.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_view.h"

namespace {

const char kAsk[] = "Startpunkt fuer Platzierung waehlen!";
const char kCancelled[] = "Autoplace abgebrochen!";
const char kUnplaced[] = "%d Bauteile konnten nicht platziert werden!";
const char kNoErrors[] = "Es wurden keine Fehler festgestellt!";
const char kAccepted[] = "Der neue Wert wurde akzeptiert.";

// Placer parameters (a_setpar) and distances (a_setdist).
enum {
  // a_setpar both reads and writes: given -1 it returns the current value, -2 and -3 the lower and
  // upper limit of the range. These negative numbers are therefore requests and not values to
  // store.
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
// This is entry 4 of the rotation menu. led_autoplace never runs the placer with it: it swaps in
// modes 2 and 3 by turns and puts 4 back at the end.
constexpr int kRotXor = 4;                        // "0 &Xor 90 Grad Rotation"
// In internal units: 0.2 mm times 960/25.4 units per mm gives 7.559. The cut to 0 ends the halving
// in led_autoplace after a few steps.
constexpr double kMinExpand = 7.559055118110237;  // 0.2 mm: a smaller expansion becomes 0

constexpr int kLongMenu = 154, kShortMenu = 155, kMirrorMenu = 151, kRotMenu = 153, kSwapMenu = 142,
              kContourMenu = 174;

bool islayout() {
  if (led_st().elemclass == DDB_CLASS_LAYOUTPLAN) return true;
  led_msgbadlevel();
  return false;
}

// Passing -1 asks a_setdist to write the current distance into v, so the pointer serves both
// directions.
double getdist(int i) {
  double v = -1;
  a_setdist(i, &v);
  return v;
}
// Drops the result of a_setdist; applyplc calls a_setdist directly because it has to report a
// refusal.
void setdist(int i, double v) { a_setdist(i, &v); }

// The placer's failure shown (the job ended unless it lacked memory). -1.
int placerfail() {
  // The bridge fills placererr itself when it fails, but a failed run or swap pass leaves the code
  // at 0, and then it is fetched here. This works only because callers reset placererr before they
  // start; an old code would hide the new one.
  LedPlacerErrCode &e = led_st().placererr;
  if (e.code == 0) rte_plcerror(&e.code, &e.detail);
  led_placererror();
  return -1;
}

void redraw() { led_redraw(); }

// Counts from the layout, not from the placer's own tally. Bit 2 of USED marks a selected part,
// and a result of 1 from ldm_findnamedref means it is placed: the same test the bridge uses for
// its second pass.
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
  // Snap and grid go in after the bridge has opened the job and before the run, so each attempt
  // follows the editor's current grid.
  a_setpar(P_SNAP, vis_snap.off ? 0 : 1);
  setdist(D_GRIDX, led_st().gridx);
  setdist(D_GRIDY, led_st().gridy);
  int unplaced = 0;
  if (a_autoplc(mode, x, y, &unplaced) != 0) return placerfail();
  // Swapping is worthwhile only once a full placement has left nothing over, and the user's abort
  // cancels it too. It works on the job that is still open, so it has to come before a_term.
  if (mode == 0 && unplaced == 0 && !rte_plcset().abort) {
    redraw();
    if (a_multiswap() != 0) return placerfail();
  }
  a_term();
  return unplaced;
}

}  // namespace

// Makes a first attempt, then repeats it with looser settings while parts are left over. The loop
// ends when all parts are placed, the user aborts, the expansion is used up, or an attempt fails,
// since its -1 is not above 0.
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
  // Remembered in a flag because the parameter itself is overwritten with 2 or 3 during the
  // attempts.
  const bool alternate = a_setpar(P_ROT, -1) == kRotXor;
  if (alternate) a_setpar(P_ROT, 2);
  // led_plcabort only ever sets this flag. Left over from an earlier run, it would suppress the
  // swap pass and the retries.
  rte_plcset().abort = 0;
  // Closes the step before the placement, so that led_undo in the loop takes back the attempt and
  // not the user's earlier work.
  led_undocommit();
  int unplaced = attempt(mode, x, y);
  while (unplaced > 0 && !rte_plcset().abort) {
    // With alternation each expansion is tried in mode 2 and then in mode 3 before it shrinks.
    // Starting from 20 units the attempts are 20 in modes 2 and 3, then 10, 5 and 0 likewise;
    // after 0 in mode 3 the loop breaks.
    if (alternate && a_setpar(P_ROT, -1) == 2) {
      a_setpar(P_ROT, 3);
    } else {
      const double expand = getdist(D_EXPAND);
      if (expand <= 0.01) break;
      setdist(D_EXPAND, expand < kMinExpand ? 0 : expand / 2);
      if (alternate && a_setpar(P_ROT, -1) == 3) a_setpar(P_ROT, 2);
    }
    // The failed attempt has to leave the layout first: the bridge passes parts it finds there as
    // already placed, and only the missing ones as parts to place.
    led_undo();
    redraw();
    ldm_tab.newlevel = 1;
    led_undocommit();
    unplaced = attempt(mode, x, y);
  }
  // Comes before the failure return below, so the user's mode 4 is restored on that path as well.
  if (alternate) a_setpar(P_ROT, kRotXor);
  redraw();
  if (unplaced < 0) return -1;
  // Counted afresh because an abort or the last retry can leave parts over, whatever the attempts
  // returned.
  const int left = unplacedcount();
  if (left)
    vis_statmsgf(kUnplaced, left);
  else
    vis_statmsg(kNoErrors);
  return 0;
}

namespace {

// Shared frame of the two swap commands: run is the placer pass to start once the bridge has
// handed over the layout. The undo commit comes first so the swaps form a step of their own.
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
  // The test for a negative number matters apart from the range: a_setpar would take -1 to -3 as a
  // query and store nothing. An emptied answer is refused too.
  if (!answer[0] || v < 0 || v < lo || v > hi) return badvalue();
  if (a_setpar(index, v) != 0) return badvalue();
  vis_statmsg(kAccepted);
  return 0;
}

// Real prompt (weights 0..1) of placer distance index.
int realprompt(int index, const char *format) {
  // The format must hold exactly one conversion for a double. The current value appears in the
  // prompt only; unlike in intprompt, the answer field starts empty.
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
  // led_askdist changes the local copy, so a cancelled or refused prompt leaves the setting as it
  // was. The format takes the length as text, hence its %s.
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
  // Entries at or beyond count, such as a closing entry, count as no choice, and callers then keep
  // the old setting.
  const int e = led_askpopup(menu, current, 1);
  return e >= 0 && e < count ? e : -1;
}

int mirrormenu() {
  const int e = choose(kMirrorMenu, a_setpar(P_MIRROR, -1), 4);
  if (e >= 0) a_setpar(P_MIRROR, e);
  return 0;
}

// index is P_ROT or P_SMDROT, which share one menu. The entry number is stored directly as the
// mode, so the order of the menu entries must match the placer's mode numbers; mirrormenu relies
// on the same.
int rotmenu(int index) {
  const int e = choose(kRotMenu, a_setpar(index, -1), 5);
  if (e >= 0) a_setpar(index, e);
  return 0;
}

int swapmenu() {
  // Menu order is 0 parts only, 1 pins only, 2 both, 3 none. With parts on and pins off this gives
  // (1+0+3)%4 = 0, with both on (1+2+3)%4 = 2, with both off 3.
  const int cur = (a_setpar(P_PARTSWAP, -1) + 2 * a_setpar(P_PINSWAP, -1) + 3) % 4;
  const int e = choose(kSwapMenu, cur, 4);
  if (e < 0) return 0;
  a_setpar(P_PARTSWAP, e == 0 || e == 2 ? 1 : 0);
  a_setpar(P_PINSWAP, e == 1 || e == 2 ? 1 : 0);
  return 0;
}

// The named documentary layers the contour menu offers (at most ten).
int contourlayers(int *layers) {
  // The caller's array must have room for ten; named layers beyond the tenth are not offered.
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
  // Entry 0 stands for -2, entry 1 for -1, and the layers follow from entry 2. With layers 3 and 7
  // offered and 7 set, entry 3 is preselected, and choosing it gives layers[1] = 7 again. A set
  // layer that is not offered falls back to entry 0.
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
  // The case numbers are the positions in the long menu. The short menu has the same commands at 0
  // to 4, so both use this switch.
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
    // Read before the command runs, since the command's own prompts may use up the queue and the
    // menu must still close afterwards.
    const bool queued = vis_iactcount() > 0;
    if (e < 0 || e > last) return 0;
    int r;
    if (shortform && e == 5) {
      r = rte_plcdialog();
    } else {
      r = longentry(e);
    }
    // Only entries 0 to 4 change the layout, so only they give the undo step their menu text as
    // its name.
    if (shortform && e <= 4) {
      const char *text = vis_getmenutext(menu, e);
      led_setundoname(text ? text : "");
    }
    // A queued choice, or a menu command chosen meanwhile, ends the menu after one command; what
    // is left in the queue is dropped so that it cannot answer a later prompt.
    if (queued || vis_input.menucmd >= 0) {
      if (queued) vis_clriactqueue();
      return 0;
    }
    // The after-command hook is optional, and it is skipped when the placer ran out of memory.
    const bool nomem = r < 0 && led_st().placererr.code == RTE_PLCERR_NOMEM;
    if (!nomem && led_shellops().aftercmd) led_shellops().aftercmd();
  }
}

// ---- Parameter dialog -----------------------------------------------------------------------

namespace {

// Returned by vis_dialask when the button or radio is used; both differ from 0, the result for OK.
constexpr int ACT_PLCDEFAULTS = 1, ACT_UNIT = 2;
constexpr double kUnitsPerMm = 37.795275590551185;

// The dialog's working values (kept across its rebuilds).
struct PlcValues {
  // expand and offset stay in internal units whatever the dialog displays. unit is 0 for mm and 2
  // for mil, and contour uses the codes of RtePlcSettings::contourlayer.
  double pinfactor, segfit, expand, offset;
  int mirror, rot, smdrot, retry, optcount, pinswap, partswap, contour, unit;
};

PlcValues currentvalues() {
  PlcValues v{};
  v.pinfactor = getdist(D_PINFACTOR), v.segfit = getdist(D_SEGFIT), v.expand = getdist(D_EXPAND);
  v.offset = rte_plcset().contouroffset;
  v.mirror = a_setpar(P_MIRROR, -1), v.rot = a_setpar(P_ROT, -1), v.smdrot = a_setpar(P_SMDROT, -1);
  v.retry = a_setpar(P_RETRY, -1), v.optcount = a_setpar(P_OPTCOUNT, -1);
  v.pinswap = a_setpar(P_PINSWAP, -1), v.partswap = a_setpar(P_PARTSWAP, -1);
  v.contour = rte_plcset().contourlayer;
  v.unit = led_st().unit ? 2 : 0;
  return v;
}

// Item indexes of the values.
struct PlcItems {
  // -1 marks an item that was not added; readback then keeps the old value.
  int pinfactor = -1, segfit = -1, mirror = -1, rot = -1, smdrot = -1, expand = -1, unit = -1,
      retry = -1, optcount = -1, pinswap = -1, partswap = -1, contour = -1, offset = -1;
};

bool buildplc(const PlcValues &v, PlcItems *ix, const std::vector<int> &layers) {
  if (vis_dialclr() != 0) return false;
  bool ok = true;
  // Once one item fails, ok stays false and every later call returns -1 without adding anything,
  // so the long list below needs a single check at its end.
  auto add = [&ok](unsigned flags, int aux, int action, int ival, double rmin, double rmax,
                   double rval, double x, double y, double w, const char *label) {
    if (!ok) return -1;
    const int i =
        vis_dialadd(flags, aux, action, ival, rmin, rmax, rval, nullptr, 0, x, y, w, 0, label);
    if (i < 0) ok = false;
    return i;
  };
  constexpr double fx = 26, fw = 17;
  auto label = [&add](double y, const char *text) {
    add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, 0, y, 0, text);
  };
  auto menuentries = [&add](int menu, int count) {
    // Each entry carries its number as the value its combo box takes on, which is the placer's
    // mode number.
    for (int e = 0; e < count; ++e) {
      const char *t = vis_getmenutext(menu, e);
      add(VIS_DK_COMBOENTRY, 0, 0, e, 0, 0, 0, 0, 0, 0, t ? t : "");
    }
  };
  char text[VIS_DLG_LABELLEN + 1];
  label(0, "%Bauteilpinfa&ktor [0.0,1.0] :");
  ix->pinfactor = add(VIS_DK_REAL | VIS_DF_CHECKMIN | VIS_DF_CHECKMAX, 0, 2, 0, 0, 1, v.pinfactor,
                      fx, 0, fw, nullptr);
  label(1.2, "Segment&passung [0.0,1.0] :");
  ix->segfit = add(VIS_DK_REAL | VIS_DF_CHECKMIN | VIS_DF_CHECKMAX, 0, 2, 0, 0, 1, v.segfit, fx,
                   1.2, fw, nullptr);
  label(2.4, "&Spiegelungsmodus :");
  ix->mirror = add(VIS_DK_COMBO, 0, 0, v.mirror, 0, 0, 0, fx, 2.4, fw, nullptr);
  menuentries(kMirrorMenu, 4);
  label(3.6, "&Rotationsmodus :");
  ix->rot = add(VIS_DK_COMBO, 0, 0, v.rot, 0, 0, 0, fx, 3.6, fw, nullptr);
  menuentries(kRotMenu, 5);
  label(4.8, "%SMD-Rotationsmodus :");
  ix->smdrot = add(VIS_DK_COMBO, 0, 0, v.smdrot, 0, 0, 0, fx, 4.8, fw, nullptr);
  menuentries(kRotMenu, 5);
  label(6.0, "Bauteile&xpansion :");
  // Only a minimum of 0 is checked, as the expansion has no fixed upper limit here.
  ix->expand = add(VIS_DK_REAL | VIS_DF_LENGTH | VIS_DF_CHECKMIN, 0, 4, 0, 0, 0, v.expand, fx, 6.0,
                   fw, nullptr);
  label(7.2, "Einheiten :");
  ix->unit = add(VIS_DK_RADIO, 0, ACT_UNIT, v.unit, 0, 0, 0, fx, 7.2, 7, "mm");
  // The second button stands for 2, matching PlcValues::unit; the swap radios below use 1 and so
  // yield the parameter value directly.
  add(VIS_DK_RADIONEXT, 2, ACT_UNIT, 0, 0, 0, 0, fx + 8, 7.2, 7, "mil");
  const int lo = a_setpar(P_RETRY, -2), hi = a_setpar(P_RETRY, -3);
  std::snprintf(text, sizeof text, "Retr&ydurchgaenge (%d..%d) :", lo, hi);
  label(8.4, text);
  // For an integer field the second and third arguments carry the allowed range, here the limits
  // just read from the placer.
  ix->retry = add(VIS_DK_INT, lo, hi, v.retry, 0, 0, 0, fx, 8.4, 8, nullptr);
  const int olo = a_setpar(P_OPTCOUNT, -2), ohi = a_setpar(P_OPTCOUNT, -3);
  std::snprintf(text, sizeof text, "%%&Optimierungszahl (%d..%d) :", olo, ohi);
  label(9.6, text);
  ix->optcount = add(VIS_DK_INT, olo, ohi, v.optcount, 0, 0, 0, fx, 9.6, 8, nullptr);
  label(10.8, "Pin-/Gattertausch :");
  ix->pinswap = add(VIS_DK_RADIO, 0, 0, v.pinswap, 0, 0, 0, fx, 10.8, 7, "&aus");
  add(VIS_DK_RADIONEXT, 1, 0, 0, 0, 0, 0, fx + 8, 10.8, 7, "&ein");
  label(12.0, "Bauteiltausch :");
  ix->partswap = add(VIS_DK_RADIO, 0, 0, v.partswap, 0, 0, 0, fx, 12.0, 7, "&aus");
  add(VIS_DK_RADIONEXT, 1, 0, 0, 0, 0, 0, fx + 8, 12.0, 7, "&ein");
  label(13.2, "%Bauteilkonturlage :");
  ix->contour = add(VIS_DK_COMBO, 0, 0, v.contour, 0, 0, 0, fx, 13.2, fw, nullptr);
  add(VIS_DK_COMBOENTRY, 0, 0, -2, 0, 0, 0, 0, 0, 0, "Keine (d.h. Elementgrenzen)");
  add(VIS_DK_COMBOENTRY, 0, 0, -1, 0, 0, 0, 0, 0, 0, "Alle Polygone");
  for (int l : layers) add(VIS_DK_COMBOENTRY, 0, 0, l, 0, 0, 0, 0, 0, 0, ldm_setup.doc[l].name);
  label(14.4, "Konturoffset :");
  // Has no minimum check, so a negative offset can be entered: -5 makes each footprint box 10
  // units narrower and lower.
  ix->offset = add(VIS_DK_REAL | VIS_DF_LENGTH, 0, 4, 0, 0, 0, v.offset, fx, 14.4, fw, nullptr);
  add(VIS_DK_HLINE, 0, 0, 0, 0, 0, 0, 0, 15.6, 44, nullptr);
  add(VIS_DK_OK, 0, 0, 0, 0, 0, 0, 0, 16.2, 0, nullptr);
  add(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 0, 11, 16.2, 0, nullptr);
  const int d =
      add(VIS_DK_BUTTON, 0, ACT_PLCDEFAULTS, 0, 0, 0, 0, 26, 16.2, 18, "Defaults Speichern");
  if (ok && d >= 0) {
    int n = 0;
    // vis_dialadd takes no tooltip, so the text is written into the finished item at the index it
    // returned.
    VisDialItem *it = vis_dialitems(0, &n);
    it[d].tooltip = "Diese Einstellungen als Default in vux.ini eintragen";
  }
  return ok;
}

// v comes in as a copy and supplies the fallback for an item without a valid index.
PlcValues readback(PlcValues v, const PlcItems &ix) {
  int n = 0;
  const VisDialItem *it = vis_dialitems(0, &n);
  auto iv = [&](int i, int def) { return i >= 0 && i < n ? it[i].ival : def; };
  auto rv = [&](int i, double def) { return i >= 0 && i < n ? it[i].rval : def; };
  v.pinfactor = rv(ix.pinfactor, v.pinfactor), v.segfit = rv(ix.segfit, v.segfit);
  v.expand = rv(ix.expand, v.expand), v.offset = rv(ix.offset, v.offset);
  v.mirror = iv(ix.mirror, v.mirror), v.rot = iv(ix.rot, v.rot), v.smdrot = iv(ix.smdrot, v.smdrot);
  v.retry = iv(ix.retry, v.retry), v.optcount = iv(ix.optcount, v.optcount);
  v.pinswap = iv(ix.pinswap, v.pinswap), v.partswap = iv(ix.partswap, v.partswap);
  v.contour = iv(ix.contour, v.contour), v.unit = iv(ix.unit, v.unit);
  return v;
}

// Applies the values in the dialog's order; false after the placer's error.
bool applyplc(const PlcValues &v) {
  // a_setdist takes a pointer to a writable double, hence the array of copies.
  double d[3] = {v.pinfactor, v.segfit, v.expand};
  const int di[3] = {D_PINFACTOR, D_SEGFIT, D_EXPAND};
  const int pars[3][2] = {{P_MIRROR, v.mirror}, {P_ROT, v.rot}, {P_SMDROT, v.smdrot}};
  const int later[4][2] = {{P_RETRY, v.retry},
                           {P_OPTCOUNT, v.optcount},
                           {P_PINSWAP, v.pinswap},
                           {P_PARTSWAP, v.partswap}};
  led_st().placererr = LedPlacerErrCode();
  for (int i = 0; i < 2; ++i)
    if (a_setdist(di[i], &d[i]) != 0) return placerfail(), false;
  for (const auto &p : pars)
    if (a_setpar(p[0], p[1]) != 0) return placerfail(), false;
  if (a_setdist(di[2], &d[2]) != 0) return placerfail(), false;
  for (const auto &p : later)
    if (a_setpar(p[0], p[1]) != 0) return placerfail(), false;
  // The bridge's own settings change only after the placer has accepted everything. Placer values
  // set before a refusal remain in force.
  rte_plcset().contourlayer = v.contour;
  rte_plcset().contouroffset = v.offset;
  return true;
}

}  // namespace

int rte_plcdialog() {
  int named[10];
  const int count = contourlayers(named);
  const std::vector<int> layers(named, named + count);
  // Read once before the loop, so that a rebuild in the other unit shows what the user has typed
  // and not the stored settings.
  PlcValues v = currentvalues();
  for (;;) {
    PlcItems ix;
    if (vis_dialclr() != 0) return -1;  // a queued answer waits: no dialog, as cancelled
    if (!buildplc(v, &ix, layers)) {
      vis_errnomem();
      return -1;
    }
    const int r = vis_dialask("Autoplacement Parameter", v.unit, kUnitsPerMm, 44.7, 17.8);
    // The lengths need no conversion here: they are kept in internal units, and the next
    // vis_dialask merely gets the other v.unit. The choice holds for this dialog only; the
    // editor's unit is not touched.
    if (r == ACT_UNIT) {
      v = readback(v, ix);
      continue;
    }
    if (r != 0 && r != ACT_PLCDEFAULTS) return r;
    v = readback(v, ix);
    // placerfail has already shown the error, so the dialog just ends.
    if (!applyplc(v)) return -1;
    // Comes after applyplc, when the new values are already in force.
    if (r == ACT_PLCDEFAULTS) rtp_inidefaults("lytplcset");
    vis_statmsg("Parameter gesetzt.");
    return 0;
  }
}
