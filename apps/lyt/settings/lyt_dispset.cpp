// The display settings dialog "Anzeigeeinstellungen" (5005); the input and background grid
// commands (9050, 9051) are the shell rows' own (front end, led_cmdshellrows).
//
// Dialog 1000 is 80 by 15.2 dialog columns and rows: the grid items (lyt_grid.h) and four more
// rows in the left column (labels at column 0, controls at 18), thirteen rows in the right
// column (labels at 39.5, controls at 58.5), a vertical line at column 38 between them and a
// horizontal line above the buttons. Lengths are shown in mm or mil as the editor's coordinate
// unit says and kept in internal units (37.795275590551185 per mm).
#include "lyt_dispset.h"

#include <cassert>

#include "ldm_rule.h"
#include "ldm_table.h"
#include "ldm_types.h"
#include "led_ask.h"
#include "led_color.h"
#include "led_hooks.h"
#include "led_state.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyt_dispsw.h"
#include "lyt_grid.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_prompt.h"
#include "vis_view.h"

namespace {

constexpr double kMm = LDM_UNITS_PER_MM;  // internal units per mm
constexpr double kZero = 1e-20;           // the width display limit must exceed this
constexpr double kTextUnit = 96;          // the error text height is kept in 1/96 of a length
constexpr int kUnitMm = 0, kUnitMil = 2;  // unit codes of the dialog
constexpr int kDecimals = 5;
constexpr int kEditwideDefault = 0;  // rule value that the element does not store
constexpr int kParPolyMove = 135;    // layout integer parameter: polygon moving display
constexpr int kParTextHeight = 12;   // layout double parameter: error text height / 96
constexpr int kDistBits = 7;         // DRC distance display values; bit 8 is the editor's own

constexpr char kTitle[] = "Anzeigeeinstellungen";
constexpr char kSet[] = "lytviewset";
constexpr char kBadWidth[] = "Ungueltige Breitendarstellung!";

// Dialog geometry (dialog columns and rows).
constexpr double kWidth = 80, kHeight = 15.2;
constexpr double kLeftLabel = 0, kLeftCtrl = 18, kRightLabel = 39.5, kRightCtrl = 58.5;
constexpr double kSeparator = 38, kButtonLine = 13.4, kButtons = 13.9;
constexpr double kLeftDrop = 18, kRightDrop = 20, kField = 12;
constexpr double kRadioGap = 2.5;  // columns of a radio button besides its text

// The grid items: rows 0..6 of the left column.
constexpr LytGridLayout kGridLayout = {.labelx = kLeftLabel,
                                       .ctrlx = kLeftCtrl,
                                       .checkx = 30,
                                       .rows = {0, 1, 2, 3, 4, 5, 6},
                                       .dropw = kLeftDrop,
                                       .fieldw = 9,
                                       .droprows = 0,
                                       .actangle = LYT_DISP_ACTANGLE,
                                       .actinput = LYT_DISP_ACTINPUT,
                                       .actback = LYT_DISP_ACTBACK};

// The settings beside the grids, in the order of their items.
enum Slot {
  S_UNIT,      // coordinate display unit 0 mm, 1 inch
  S_WIDTH,     // width display limit (length)
  S_AIRCOL,    // airline colour
  S_AIRCLIP,   // airline clipping
  S_PICK,      // pick mode
  S_LAYDEF,    // layer default mode
  S_ERRDISP,   // DRC error display
  S_TEXTH,     // DRC error text height (length)
  S_PICKPT,    // pick point display
  S_INFO,      // automatic info display
  S_PLOTPREV,  // line plot preview
  S_SOLDER,    // solder side view
  S_PARTDRC,   // moved-part design rule check
  S_EDITDISP,  // trace edit display
  S_POLYMOVE,  // polygon moving display
  S_DISTDISP,  // DRC distance display
  S_COLSTORE,  // colour storage
  S_COUNT
};

enum Kind { K_DROP, K_RADIO, K_LENGTH };

struct Choice {
  const char *text;
  int value;
};

struct Row {
  Slot slot;
  int right;  // 0 left column, 1 right column
  double row;
  const char *label;
  Kind kind;
  int action;  // of the drop-down entries or radio buttons
  const Choice *choices;
  int count;
};

constexpr Choice kUnits[] = {{"&mm", 0}, {"&Inch", 1}};
constexpr Choice kAirCol[] = {{"&Unroutesfarbe", 0}, {"&Lagenfarbe", 1}};
constexpr Choice kOffOn[] = {{"&aus", 0}, {"&ein", 1}};
constexpr Choice kPick[] = {{"&Vorzugslage", 0}, {"&Nur Vorzugslage", 2}, {"&Elementauswahl", 1}};
constexpr Choice kLayDef[] = {{"&Keine Vorgabe", 0}, {"&Vorzugslage", 1}, {"&Letzte Lage", 2}};
constexpr Choice kErrDisp[] = {{"&Fehlerfarbe", 0}, {"&Lagenhighlight", 1}};
constexpr Choice kPickPt[] = {{"&aus", 0}, {"&ein", 1}, {"breit", 2}};
constexpr Choice kPlotPrev[] = {{"&aus", 0}, {"&Plotstiftbreite", 1}};
constexpr Choice kSolder[] = {{"&aus", 0}, {"X-Achse", 1}, {"Y-Achse", 2}};
constexpr Choice kEditDisp[] = {{"&Strichanzeige", 0},  {"&Fuellanzeige", 1},
                                {"&Konturanzeige", 2},  {"Fuellen && &Distanz", 3},
                                {"Fuellen && DR&C", 4}, {"&Ausweich-DRC", 5}};
constexpr Choice kPolyMove[] = {{"&Konturanzeige", 0}, {"&Fuellanzeige", 1}};
constexpr Choice kDistDisp[] = {{"&Keine", 0},
                                {"&Bahnabstand Linien", 1},
                                {"&Flaechenabstand Linien", 2},
                                {"&Bahnabstand Muster", 3},
                                {"&Flaechenabstand Muster", 4}};
constexpr Choice kColStore[] = {{"Farb&tabellennamen", 0}, {"Farben mit &Element", 1}};

#define CHOICES(a) a, int(sizeof a / sizeof a[0])
// Labels built from a menu text keep it with " :" appended (the item shows it plain).
constexpr Row kRows[S_COUNT] = {
    {S_UNIT, 0, 7, "K&oordinatenanzeige :", K_RADIO, LYT_DISP_ACTUNIT, CHOICES(kUnits)},
    {S_WIDTH, 0, 8, "%Bre&itendarstellung :", K_LENGTH, 0, nullptr, 0},
    {S_AIRCOL, 0, 9, "Mincon-Farbe :", K_DROP, 0, CHOICES(kAirCol)},
    {S_AIRCLIP, 0, 10, "Mincon-Clipping :", K_RADIO, 0, CHOICES(kOffOn)},
    {S_PICK, 1, 0, "Pickmodus :", K_DROP, 0, CHOICES(kPick)},
    {S_LAYDEF, 1, 1, "Lagendefaultm&odus :", K_DROP, 0, CHOICES(kLayDef)},
    {S_ERRDISP, 1, 2, "DRC Fehleranzeige :", K_DROP, 0, CHOICES(kErrDisp)},
    {S_TEXTH, 1, 3, "DRC Fehlertexthoehe :", K_LENGTH, 0, nullptr, 0},
    {S_PICKPT, 1, 4, "Pickpunktanzeige :", K_RADIO, 0, CHOICES(kPickPt)},
    {S_INFO, 1, 5, "Infoanzeige :", K_RADIO, 0, CHOICES(kOffOn)},
    {S_PLOTPREV, 1, 6, "Linien Plotvorschau :", K_RADIO, 0, CHOICES(kPlotPrev)},
    {S_SOLDER, 1, 7, "Loetseitenansicht", K_RADIO, 0, CHOICES(kSolder)},
    {S_PARTDRC, 1, 8, "Bauteile Bewegt-DRC :", K_RADIO, 0, CHOICES(kOffOn)},
    {S_EDITDISP, 1, 9, "Bahnen Editierdarstellung :", K_DROP, 0, CHOICES(kEditDisp)},
    {S_POLYMOVE, 1, 10, "Polygone Bewegtanzeige :", K_DROP, 0, CHOICES(kPolyMove)},
    {S_DISTDISP, 1, 11, "DRC Distanzanzeige :", K_DROP, 0, CHOICES(kDistDisp)},
    {S_COLSTORE, 1, 12, "Farbspeicherung :", K_DROP, 0, CHOICES(kColStore)},
};
#undef CHOICES

// Values of the slots: an int (drop-down value, radio group value) or a length.
struct Values {
  int i[S_COUNT] = {};
  double r[S_COUNT] = {};
};

Values openvalues() {
  const LedState &s = led_st();
  Values v;
  v.i[S_UNIT] = s.unit != 0;
  v.r[S_WIDTH] = s.widthlimit;
  v.i[S_AIRCOL] = s.airlinecolor;
  v.i[S_AIRCLIP] = s.airlineclip;
  v.i[S_PICK] = s.pickmode;
  v.i[S_LAYDEF] = lyt_laydefmode();
  v.i[S_ERRDISP] = s.errordisp;
  v.r[S_TEXTH] = *lyt_dblparref(kParTextHeight) * kTextUnit;
  v.i[S_PICKPT] = s.pickpoints == 3 ? 1 : s.pickpoints;  // the filled form shows as "&ein"
  v.i[S_INFO] = s.infodisplay;
  v.i[S_PLOTPREV] = s.penwidth;
  v.i[S_SOLDER] = s.mirror;
  v.i[S_PARTDRC] = s.partmovedrc;
  v.i[S_EDITDISP] = ldm_elem.editwide;
  v.i[S_POLYMOVE] = *lyt_intparref(kParPolyMove);
  v.i[S_DISTDISP] = s.clearancedisp & kDistBits;
  v.i[S_COLSTORE] = s.colortablemode;
  return v;
}

// The item at index of the list being built.
const VisDialItem &itemat(int index) {
  int n = 0;
  const VisDialItem *items = vis_dialitems(0, &n);
  assert(items && index >= 0 && index < n);
  return items[index];
}

// Appends the items of one row; *index receives the item that holds the value (drop-down,
// first radio button, field). 0 or -1.
int addrow(const Row &r, const Values &v, int *index) {
  double lx = r.right ? kRightLabel : kLeftLabel, cx = r.right ? kRightCtrl : kLeftCtrl;
  auto add = [](unsigned kind, int aux, int action, int ival, double rval, double x, double y,
                double w, const char *label) {
    return vis_dialadd(kind, aux, action, ival, 0, 0, rval, nullptr, 0, x, y, w, 0, label);
  };
  if (add(VIS_DK_LABEL, 0, 0, 0, 0, lx, r.row, 0, r.label) < 0) return -1;
  switch (r.kind) {
    case K_LENGTH:
      *index = add(VIS_DK_REAL | VIS_DF_LENGTH, 0, kDecimals, 0, v.r[r.slot], cx, r.row, kField,
                   nullptr);
      return *index < 0 ? -1 : 0;
    case K_DROP:
      *index = add(VIS_DK_COMBO, 0, 0, v.i[r.slot], 0, cx, r.row, r.right ? kRightDrop : kLeftDrop,
                   nullptr);
      if (*index < 0) return -1;
      for (int c = 0; c < r.count; ++c)
        if (add(VIS_DK_COMBOENTRY, 0, r.action, r.choices[c].value, 0, 0, 0, 0, r.choices[c].text) <
            0)
          return -1;
      return 0;
    case K_RADIO: {
      double x = cx;
      for (int c = 0; c < r.count; ++c) {
        int i = add(c == 0 ? VIS_DK_RADIO : VIS_DK_RADIONEXT, r.choices[c].value, r.action,
                    c == 0 ? v.i[r.slot] : 0, 0, x, r.row, 0, r.choices[c].text);
        if (i < 0) return -1;
        if (c == 0) *index = i;
        x += vis_dialtextlen(0, itemat(i).label) + kRadioGap;
      }
      return 0;
    }
  }
  return -1;
}

// The whole item list of the dialog. 0 or -1 (memory).
int build(LytGridState *g, const Values &v, int *index) {
  if (lyt_gridadd(g, kGridLayout) != 0) return -1;
  for (const Row &r : kRows)
    if (addrow(r, v, &index[r.slot]) != 0) return -1;
  auto add = [](unsigned kind, int action, double x, double y, double w, double h, const char *text,
                const char *label) {
    return vis_dialadd(kind, 0, action, 0, 0, 0, 0, text, 0, x, y, w, h, label);
  };
  bool ok = add(VIS_DK_VLINE, 0, kSeparator, 0, 0, kButtonLine - 0.4, nullptr, nullptr) >= 0 &&
            add(VIS_DK_HLINE, 0, 0, kButtonLine, kWidth, 0, nullptr, nullptr) >= 0 &&
            add(VIS_DK_OK, 0, 0, kButtons, 0, 0, nullptr, nullptr) >= 0 &&
            add(VIS_DK_CANCEL, 0, 8, kButtons, 0, 0, nullptr, nullptr) >= 0 &&
            add(VIS_DK_BUTTON, LYT_DISP_ACTDEFAULTS, 18, kButtons, 18, 0,
                lyt_dswmsg(LYT_DSW_SAVEDEFTIP), lyt_dswmsg(LYT_DSW_SAVEDEF)) >= 0;
  return ok ? 0 : -1;
}

void readvalues(const int *index, Values *v) {
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  assert(it);
  for (const Row &r : kRows) {
    int i = index[r.slot];
    assert(i >= 0 && i < n);
    if (r.kind == K_LENGTH)
      v->r[r.slot] = it[i].rval;
    else
      v->i[r.slot] = it[i].ival;
  }
}

int unitcode(int unit) { return unit ? kUnitMil : kUnitMm; }

// Stores the values in the dialog's order. 0, or -1 when the rule assignment ran out of memory
// (the settings after it keep their values).
int store(const LytGridState &g, const Values &v) {
  LedState &s = led_st();
  lyt_gridstore(g);
  s.widthlimit = v.r[S_WIDTH];
  if (s.colortablemode == 0 && v.i[S_COLSTORE] != 0) lyt_set().colorchanged = 1;
  s.colortablemode = v.i[S_COLSTORE];
  s.airlinecolor = v.i[S_AIRCOL];
  s.airlineclip = v.i[S_AIRCLIP];
  s.pickmode = v.i[S_PICK];
  lyt_laydefmode() = v.i[S_LAYDEF];
  *lyt_intparref(kParPolyMove) = v.i[S_POLYMOVE];
  s.partmovedrc = v.i[S_PARTDRC];
  const int editwide = v.i[S_EDITDISP];
  s.editwide = editwide;
  if (ldm_setruleint(LDM_ROBJ_PLAN, 0, nullptr, "editwide", editwide, kEditwideDefault) != 0) {
    vis_errnomem();
    return -1;
  }
  ldm_elem.editwide = editwide;  // also where the rule library does not know the rule
  s.errordisp = v.i[S_ERRDISP];
  *lyt_dblparref(kParTextHeight) = v.r[S_TEXTH] / kTextUnit;
  s.pickpoints = v.i[S_PICKPT];
  const int solder = v.i[S_SOLDER];
  if (solder >= 0 && solder <= 2) lyt_setsolderview(solder);  // an unknown view stays
  s.infodisplay = v.i[S_INFO];
  s.penwidth = v.i[S_PLOTPREV];
  s.clearancedisp = (s.clearancedisp & ~kDistBits) | v.i[S_DISTDISP];
  s.unit = v.i[S_UNIT];
  lyt_gridrecouple();
  return 0;
}

int h5005(int, int, int) { return led_griddialog(); }

}  // namespace

int led_griddialog() {
  if (vis_dialclr() != 0) return 0;
  LytGridState g;
  lyt_gridopen(&g);
  Values v = openvalues();
  int index[S_COUNT];
  for (int &i : index) i = -1;
  if (build(&g, v, index) != 0) {
    vis_dialclr();
    vis_errnomem();
    return -1;
  }
  int code;
  for (;;) {
    lyt_gridupdate(&g);
    readvalues(index, &v);
    vis_dialkey = LYT_DISP_DIALOG;
    code = vis_dialask(kTitle, unitcode(v.i[S_UNIT]), kMm, kWidth, kHeight);
    if (code < 0) {  // Cancel: nothing changes
      vis_dialclr();
      return 0;
    }
    // The unit radio shows the dialog again in its unit; grid actions change items first.
    if (code == LYT_DISP_ACTUNIT || lyt_gridaction(&g, code)) continue;
    if (code != 0 && code != LYT_DISP_ACTDEFAULTS) continue;
    const char *err = lyt_gridcheck(&g);
    readvalues(index, &v);
    if (!err && !(v.r[S_WIDTH] > kZero)) err = kBadWidth;
    if (!err) break;
    vis_msgbox(2, err, "");
  }
  vis_dialclr();
  if (store(g, v) != 0) return -1;
  if (code == LYT_DISP_ACTDEFAULTS) lyt_inidefaults(kSet);
  LedState &s = led_st();
  led_colors().dispchanged = 1;
  led_redrawnested();
  s.viewredraw = 0;
  vis_statmsg(lyt_dswmsg(LYT_DSW_PARAMSET));
  return 0;
}

void lyt_dispsetwire() { lyt_sethandler(5005, h5005); }
