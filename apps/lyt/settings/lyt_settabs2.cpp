// Pages 5..10 of the global settings dialog: "Fuellen", "Texte", "Ansicht/Edit", "Raster",
// "Gruppe" and "CAM" (see lyt_settabs2.h).
//
// Positions are dialog columns and rows; lengths are internal units of 1/960 inch
// (37.795275590551185 per mm), shown by the window library in the frame's unit. Named global
// variables hold metres (corner radius, plot pen width) and ints.
//
// The int-valued items (radio groups, drop-downs, check boxes of "Texte" and "Ansicht/Edit")
// are one table (kRows): one slot each, opened from the settings into Tabs2::val, read back from
// their items when stored. Lengths, the angle, the font name, buttons and labels are built by
// hand; the fill, grid, group and CAM items by their own modules.
#include "lyt_settabs2.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "ddb.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_color.h"
#include "led_layerask.h"
#include "led_lists.h"
#include "led_names.h"
#include "led_state.h"
#include "led_view.h"
#include "lyt_camset.h"
#include "lyt_cmd.h"
#include "lyt_dispsw.h"
#include "lyt_fillset.h"
#include "lyt_grid.h"
#include "lyt_groupset.h"
#include "lyt_menus.h"
#include "lyt_text.h"
#include "uli.h"
#include "vis_dberr.h"
#include "vis_dialstash.h"
#include "vis_dlg.h"
#include "vis_frame.h"
#include "vis_names.h"
#include "vis_seldlg.h"

namespace {

// ---- Constants ----------------------------------------------------------------------------

enum Page { P_FILL = 5, P_TEXT = 6, P_VIEW = 7, P_GRID = 8, P_GROUP = 9, P_CAM = 10 };

// Action codes of these pages.
enum {
  A_FONTDEFAULT = 4,
  A_FONTBROWSE = 5,
  A_OUTLINE = 27,
  A_HEATKIND = 28,
  A_INPGRID = 33,
  A_BACKGRID = 34,
  A_ANGLE = 35,
  A_ARCMODE = 36,
  A_RADAR0 = 37,  // 37..40: corner radar state 0..3
  A_RADAR3 = 40,
  A_PREFLAYER = 41,
  A_PALETTE = 42,
};

constexpr double kZero = 1e-20;                     // a width display limit must exceed this
constexpr double kSame = 0.01;                      // lengths this close count as unchanged
constexpr double kTextUnit = 96;                    // text heights are lengths / 96
constexpr double kHeightIn = 0.010416666666666666;  // entered length -> text height
constexpr double kDegPerRad = 57.29577951308232;
constexpr double kRadPerDeg = 0.017453292519943295;
constexpr double kUnitsPerMetre = 37795.27559055118;
constexpr double kMetresPerUnit = 2.6458333333333334e-05;
constexpr double kCornerDefault = 0.0002;  // metres (0.2 mm)
constexpr int kFontClass = 400;            // design database class of fonts
constexpr int kFontMax = LDM_NAMELEN;      // bytes of a font name
constexpr int kNotFound = DDB_ERR_NOTFOUND;

// Layout integer parameters.
enum { kParRadar = 7, kParInfo = 3, kParPlotPrev = 17, kParDblSel = 114, kParPolyMove = 135 };
// Layout double parameters.
enum { kParTextHeight = 11, kParTextAngle = 17 };

// Named global variables.
constexpr char kVarToolbar[] = "tb_attach";
constexpr char kVarPlotWidth[] = "plot_width";
constexpr char kVarPolyComb[] = "POLYCOMB_LYT";
constexpr char kVarArc[] = "ARCDRAW_STD";
constexpr char kVarCorner[] = "corner_rad";
constexpr char kVarCorner2[] = "DCORNERR_LYT";
constexpr char kVarCornerMode[] = "CORNERMODE_LYT";
constexpr char kToolbarCmd[] = "toolbar";

// Texts.
constexpr char kFontLabel[] = "Zeichensatzname :";
constexpr char kFontDefault[] = "standard";
constexpr char kDefault[] = "Default";
constexpr char kBrowse[] = "Browse";
constexpr char kFontAsk[] = "Zeichensatzname ? ";
constexpr char kPresets[] = "Aktuelle Voreinstellungen :";
constexpr char kHeight[] = "Hoehe :";
constexpr char kAngle[] = "Winkel :";
constexpr char kPen[] = "Stiftbreite :";
constexpr char kSetPref[] = "Vorzugslage setzen";
constexpr char kPalette[] = "%Farb&palette";
constexpr char kRadius[] = "Kreisbogenradius :";
constexpr char kBadFont[] = "Der Zeichen Font kann nicht geladen werden";
constexpr char kBadWidth[] = "Ungueltige Breitendarstellung!";
constexpr const char *kRadarLabel[4] = {
    "Ecken-Radar (aus) :", "Ecken-Radar (Gesamtscan durchgefuehrt) :",
    "Ecken-Radar (Bildausschnitt gescannt) :", "Ecken-Radar (Bildausschnitt dynamisch) :"};
constexpr const char *kRadarButton[4] = {"&Punktliste ruecksetzen", "%&Gesamtscan",
                                         "&Aktueller Bildausschnitt", "&Bildausschnitt dynamisch"};

// ---- Int-valued items ---------------------------------------------------------------------

enum Slot {
  // "Texte": text mode bits.
  S_TMIRROR,
  S_TALIGN,
  S_TVCENTER,
  S_TFRAME1,
  S_TFRAME2,
  S_TLEFTOPEN,
  // "Ansicht/Edit".
  S_UNIT,
  S_COLSTORE,
  S_PICKPT,
  S_INFO,
  S_PLOTPREV,
  S_SOLDER,
  S_TOOLBAR,
  S_TREE,
  S_PICK,
  S_LAYDEF,
  S_DBLSEL,
  S_POLYMOVE,
  S_POLYCOMB,
  S_ARC,
  S_CORNERMODE,
  S_COUNT
};

enum Kind { K_DROP, K_RADIO, K_CHECK };

struct Choice {
  const char *text;
  int value;
};

// One item row: the label (null: none) at labelx, the control(s) at ctrlx; radio buttons at
// the columns of cols; a check box's text is its one choice.
struct Row {
  Slot slot;
  int page;
  double row, labelx, ctrlx;
  const char *label;
  Kind kind;
  int action;
  const Choice *choices;
  int count;
  const double *cols;
};

constexpr double kTextRadios[] = {16, 24, 32};
constexpr double kViewRadios[] = {15, 20.5, 28.5};
constexpr double kViewDropW = 17;

constexpr Choice kMirror[] = {{"Spiegelung", 1}};
constexpr Choice kAlign[] = {{"links", 0}, {"zentriert", 512}, {"rechts", 2048}};
constexpr Choice kVCenter[] = {{"hoehenzentriert", 1024}};
constexpr Choice kFrame1[] = {{"1", 64}};
constexpr Choice kFrame2[] = {{"2", 128}};
constexpr Choice kLeftOpen[] = {{"links offen", 256}};
constexpr Choice kUnits[] = {{"&mm", 0}, {"&Inch", 1}};
constexpr Choice kColStore[] = {{"Farb&tabellennamen", 0}, {"Farben mit &Element", 1}};
constexpr Choice kPickPt[] = {{"&aus", 0}, {"&ein", 1}, {"breit", 2}};
constexpr Choice kOffOn[] = {{"&aus", 0}, {"&ein", 1}};
constexpr Choice kPlotPrev[] = {{"&aus", 0}, {"&Plotstiftbreite", 1}};
constexpr Choice kSolder[] = {{"&aus", 0}, {"X-Achse", 1}, {"Y-Achse", 2}};
constexpr Choice kToolbar[] = {{"Toolbar &oben", 2},
                               {"Toolbar &links", 3},
                               {"Toolbar &rechts", 1},
                               {"Toolbar &unten", 0},
                               {"%Toolbar aus&blenden", -1}};
constexpr Choice kTree[] = {{"&Kein Menubaum", 0},
                            {"Menubaum &links", 1},
                            {"Menubaum &rechts", 2},
                            {"Menubaum &Fenster", 3}};
constexpr Choice kPick[] = {{"&Vorzugslage", 0}, {"&Nur Vorzugslage", 2}, {"&Elementauswahl", 1}};
constexpr Choice kLayDef[] = {{"&Keine Vorgabe", 0}, {"&Vorzugslage", 1}, {"&Letzte Lage", 2}};
constexpr Choice kDblSel[] = {{"Doppelselektion -> Fertig", 1}};
constexpr Choice kPolyMove[] = {{"&Konturanzeige", 0}, {"&Fuellanzeige", 1}};
constexpr Choice kPolyComb[] = {{"1. Polygon aendern", 0}, {"1. aendern, 2. loeschen", 1}};
constexpr Choice kArc[] = {
    {"&Mittelpunkt setzen", 0}, {"&90 Grad Mittelpunkt", 1}, {"&Innenbogen", 2}};
constexpr Choice kCornerMode[] = {{"&Einzelecken", 0}, {"&Differential Pair", 1}, {"&Bus", 2}};

#define CH(a) a, int(sizeof a / sizeof a[0])
// Labels taken from menu texts carry " :" (the item shows them plain).
constexpr Row kRows[S_COUNT] = {
    {S_TMIRROR, P_TEXT, 5.5, 0, 55, nullptr, K_CHECK, 0, CH(kMirror), nullptr},
    {S_TALIGN, P_TEXT, 6.5, 2, 16, "Ausrichtung :", K_RADIO, 0, CH(kAlign), kTextRadios},
    {S_TVCENTER, P_TEXT, 6.5, 0, 41, nullptr, K_CHECK, 0, CH(kVCenter), nullptr},
    {S_TFRAME1, P_TEXT, 7.5, 2, 16, "Rahmen :", K_CHECK, 0, CH(kFrame1), nullptr},
    {S_TFRAME2, P_TEXT, 7.5, 0, 24, nullptr, K_CHECK, 0, CH(kFrame2), nullptr},
    {S_TLEFTOPEN, P_TEXT, 7.5, 0, 32, nullptr, K_CHECK, 0, CH(kLeftOpen), nullptr},
    {S_UNIT, P_VIEW, 1.5, 2, 15, "Anzeigeeinheiten :", K_RADIO, 0, CH(kUnits), kViewRadios},
    {S_COLSTORE, P_VIEW, 3.5, 2, 15, "Farbspeicherung :", K_DROP, 0, CH(kColStore), nullptr},
    {S_PICKPT, P_VIEW, 6, 2, 15, "Pickpunktanzeige :", K_RADIO, 0, CH(kPickPt), kViewRadios},
    {S_INFO, P_VIEW, 7, 2, 15, "Infoanzeige :", K_RADIO, 0, CH(kOffOn), kViewRadios},
    {S_PLOTPREV, P_VIEW, 8, 2, 15, "Linien Plotvorschau :", K_RADIO, 0, CH(kPlotPrev), kViewRadios},
    {S_SOLDER, P_VIEW, 9, 2, 15, "Loetseitenansicht", K_RADIO, 0, CH(kSolder), kViewRadios},
    {S_TOOLBAR, P_VIEW, 10.5, 2, 15, "Werkzeugleiste :", K_DROP, 0, CH(kToolbar), nullptr},
    {S_TREE, P_VIEW, 11.5, 2, 15, "%&Menubaum :", K_DROP, 0, CH(kTree), nullptr},
    {S_PICK, P_VIEW, 3.5, 39, 57, "Pickmodus :", K_DROP, 0, CH(kPick), nullptr},
    {S_LAYDEF, P_VIEW, 4.5, 39, 57, "Lagendefaultm&odus :", K_DROP, 0, CH(kLayDef), nullptr},
    {S_DBLSEL, P_VIEW, 6, 39, 57, "Editieren Bahnen/Flaechen:", K_CHECK, 0, CH(kDblSel), nullptr},
    {S_POLYMOVE, P_VIEW, 7, 39, 57, "Polygone Bewegtanzeige :", K_DROP, 0, CH(kPolyMove), nullptr},
    {S_POLYCOMB, P_VIEW, 8, 39, 57, "Polygonkombination :", K_DROP, 0, CH(kPolyComb), nullptr},
    {S_ARC, P_VIEW, 9.5, 39, 57, "Kreisbogenmodus :", K_DROP, A_ARCMODE, CH(kArc), nullptr},
    {S_CORNERMODE, P_VIEW, 11.5, 39, 57, "Eckenmodus :", K_DROP, 0, CH(kCornerMode), nullptr},
};
#undef CH

// ---- Layouts of the reused pieces ---------------------------------------------------------

const LytFillLayout kFillLayout = {
    1.5,
    2,
    16,  // left block: section label row, labels, controls
    1.5,
    38,
    52,
    61,  // heat-trap block, the second radio button
    {9.3, 2, 0},
    {10.3, 2, 16},
    {10.3, 38, 52},
    {11.3, 2, 16},
    {11.3, 38, 52},
    10,
    18,
    19,  // widths: length fields, drop-downs, connection kind
    A_HEATKIND,
};

constexpr LytGridLayout kGridLayout = {.labelx = 2,
                                       .ctrlx = 19,
                                       .checkx = 30,
                                       .rows = {1.5, 2.5, 3.5, 5.5, 6.5, 8.5, 9.5},
                                       .dropw = 18,
                                       .fieldw = 9,
                                       .droprows = 4,
                                       .actangle = A_ANGLE,
                                       .actinput = A_INPGRID,
                                       .actback = A_BACKGRID};

// "Browse" ends at column 46.
constexpr LytGroupLayout kGroupLayout = {1.5, 1, 2, 18, 20, 18, 28, 39, 7, A_OUTLINE};

// Order of LytCamPlaceId: section labels, the check box, the seven lengths, the angle radios.
constexpr LytCamPlace kCamPlaces[LYT_CAMP_COUNT] = {
    {1.5, 2, 0, 0},   {4.5, 2, 0, 0},   {1.5, 38, 0, 0},  {5.5, 2, 0, 0},
    {2.5, 2, 18, 0},  {2.5, 38, 53, 0}, {4.5, 38, 53, 0}, {5.5, 38, 53, 0},
    {6.5, 38, 53, 0}, {7.5, 38, 53, 0}, {8.5, 38, 53, 0}, {3.5, 38, 53, 58},
};

// ---- State of one run ---------------------------------------------------------------------

struct Tabs2 {
  LytFillSet fill;
  LytGridState grid;
  LytGroupSet group;
  LytCamSet cam;
  int val[S_COUNT] = {};  // opening values of the table's slots
  int idx[S_COUNT] = {};  // their value items (drop-down, first radio button, check box)
  int pickpoints = 0;     // pick point display as stored (3 shows as 1)
  char font[kFontMax + 1] = "";
  double textheight = 0;  // length (stored value x 96)
  double textangle = 0;   // degrees
  double penwidth = 0;    // length
  double widthlimit = 0;  // length
  double radius = 0;      // length
  int ifont = -1, itheight = -1, itangle = -1, ipen = -1;
  int iwidth = -1, iradius = -1, iradiuslabel = -1, iprefname = -1, iradar = -1;
};
Tabs2 g_t;

VisDialItem *item(int index) {
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  return it && index >= 0 && index < n ? &it[index] : nullptr;
}
int ival(int index, int fallback) {
  const VisDialItem *it = item(index);
  return it ? it->ival : fallback;
}
double rval(int index, double fallback) {
  const VisDialItem *it = item(index);
  return it ? it->rval : fallback;
}
void setlabel(int index, const char *text) {
  if (VisDialItem *it = item(index)) std::snprintf(it->label, sizeof it->label, "%s", text);
}
void setdisabled(int index, bool off) {
  if (VisDialItem *it = item(index))
    it->flags = off ? it->flags | VIS_DF_DISABLED : it->flags & ~VIS_DF_DISABLED;
}

// A named int variable in lo..hi, else fallback (missing, another type, out of range).
int varint(const char *name, int lo, int hi, int fallback) {
  int v = 0;
  return uli_vargetint(name, &v) == 0 && v >= lo && v <= hi ? v : fallback;
}
// A named double variable (metres) as a length; -1 when there is none or the length would not
// be a finite number.
int varlength(const char *name, double *out) {
  double v = 0;
  if (uli_vargetdbl(name, &v) != 0 || !std::isfinite(v * kUnitsPerMetre)) return -1;
  *out = v * kUnitsPerMetre;
  return 0;
}

// The text mode of new texts from the slots' values.
int textmode(const int *v) {
  return (v[S_TVCENTER] ? 1024 : 0) | (v[S_TLEFTOPEN] ? 256 : 0) | (v[S_TFRAME2] ? 128 : 0) |
         (v[S_TFRAME1] ? 64 : 0) | v[S_TALIGN] | (v[S_TMIRROR] ? 1 : 0);
}

void openvalues(LytSetDlg &d) {
  Tabs2 &t = g_t;
  const LedState &s = led_st();
  int *v = t.val;
  const int mode = lyt_textmode();
  v[S_TMIRROR] = mode & 1;
  v[S_TALIGN] = (mode & 2048) ? 2048 : (mode & 512) ? 512 : 0;
  v[S_TVCENTER] = (mode & 1024) != 0;
  v[S_TFRAME1] = (mode & 64) != 0;
  v[S_TFRAME2] = (mode & 128) != 0;
  v[S_TLEFTOPEN] = (mode & 256) != 0;
  v[S_UNIT] = s.unit != 0;
  v[S_COLSTORE] = s.colortablemode != 0;
  t.pickpoints = s.pickpoints;
  v[S_PICKPT] = s.pickpoints == 3 ? 1 : s.pickpoints;
  v[S_INFO] = *lyt_intparref(kParInfo);
  v[S_PLOTPREV] = *lyt_intparref(kParPlotPrev);
  v[S_SOLDER] = s.mirror;
  v[S_TOOLBAR] = varint(kVarToolbar, -1, 3, -1);
  d.toolbaropen = v[S_TOOLBAR];
  v[S_TREE] = vis_layout.in.treeside;
  v[S_PICK] = s.pickmode;
  v[S_LAYDEF] = lyt_laydefmode();
  v[S_DBLSEL] = *lyt_intparref(kParDblSel) != 0;
  v[S_POLYMOVE] = *lyt_intparref(kParPolyMove);
  v[S_POLYCOMB] = varint(kVarPolyComb, 0, 1, 0);
  v[S_ARC] = varint(kVarArc, 0, 2, 0);
  v[S_CORNERMODE] = varint(kVarCornerMode, 0, 2, 0);

  std::snprintf(t.font, sizeof t.font, "%s", ldm_elem.font);
  t.textheight = *lyt_dblparref(kParTextHeight) * kTextUnit;
  t.textangle = *lyt_dblparref(kParTextAngle) * kDegPerRad;
  if (varlength(kVarPlotWidth, &t.penwidth) != 0) t.penwidth = 0;
  t.widthlimit = s.widthlimit;
  if (varlength(kVarCorner, &t.radius) != 0 && varlength(kVarCorner2, &t.radius) != 0)
    t.radius = kCornerDefault * kUnitsPerMetre;
}

// ---- Building -----------------------------------------------------------------------------

// Appends items; the first failure is remembered and makes every later append a no-op.
struct Builder {
  bool ok = true;
  int add(unsigned flags, int aux, int action, int ival, double rval, double x, double y, double w,
          double h, const char *label, const char *text = nullptr, int textcap = 0,
          double rmin = 0) {
    if (!ok) return -1;
    int i = vis_dialadd(flags, aux, action, ival, rmin, 0, rval, text, textcap, x, y, w, h, label);
    ok = i >= 0;
    return i;
  }
  int label(double x, double y, const char *text, double w = 0) {
    return add(VIS_DK_LABEL, 0, 0, 0, 0, x, y, w, 0, text);
  }
  // A label from a menu text slot: the text with " :".
  int menulabel(double x, double y, const char *key) {
    // Menu text slots are formats (a prefix "%" doubled): the plain form keeps one "%", which
    // the label loses.
    char plain[VIS_DLG_LABELLEN + 1], l[VIS_DLG_LABELLEN + 1];
    const char *m = lyt_menutext(key);
    vis_plainmenutext(plain, m ? m : "", VIS_DLG_LABELLEN);
    // snprintf cuts a longer label at its length; an output error leaves none.
    if (std::snprintf(l, sizeof l, "%s :", plain) < 0) l[0] = '\0';
    return label(x, y, l);
  }
  int length(double x, double y, double w, int decimals, double value, unsigned checks = 0) {
    return add(VIS_DK_REAL | VIS_DF_LENGTH | checks, 0, decimals, 0, value, x, y, w, 0, nullptr);
  }
  int button(double x, double y, double w, int action, const char *text) {
    return add(VIS_DK_BUTTON, 0, action, 0, 0, x, y, w, 0, text);
  }
  // The separator lines of a page: a vertical one at x from row 1.5 down to 2.3 above the lower
  // edge.
  void vline(double x) {
    add(VIS_DK_VLINE | VIS_DF_BOTTOMREL, 0, 0, 0, 0, x, 1.5, 0, 2.3, nullptr);
  }
  void hline(double y) { add(VIS_DK_HLINE | VIS_DF_RIGHTREL, 0, 0, 0, 0, 2, y, 5, 0, nullptr); }
};

// The items of one table row; the value item's index into g_t.idx.
void addrow(Builder &b, const Row &r) {
  const int value = g_t.val[r.slot];
  if (r.label) b.label(r.labelx, r.row, r.label);
  switch (r.kind) {
    case K_CHECK:
      g_t.idx[r.slot] = b.add(VIS_DK_CHECKTEXT, 0, r.action, value != 0, 0, r.ctrlx, r.row, 0, 0,
                              r.choices[0].text);
      break;
    case K_DROP:
      g_t.idx[r.slot] =
          b.add(VIS_DK_COMBO, 0, 0, value, 0, r.ctrlx, r.row, kViewDropW, r.count, nullptr);
      for (int c = 0; c < r.count; ++c)
        b.add(VIS_DK_COMBOENTRY, 0, r.action, r.choices[c].value, 0, 0, 0, 0, 0, r.choices[c].text);
      break;
    case K_RADIO:
      for (int c = 0; c < r.count; ++c) {
        int i = b.add(c ? VIS_DK_RADIONEXT : VIS_DK_RADIO, r.choices[c].value, r.action,
                      c ? 0 : value, 0, r.cols[c], r.row, 0, 0, r.choices[c].text);
        if (c == 0) g_t.idx[r.slot] = i;
      }
      break;
  }
}
void addrows(Builder &b, int page) {
  for (const Row &r : kRows)
    if (r.page == page) addrow(b, r);
}

void addtext(Builder &b) {
  Tabs2 &t = g_t;
  b.label(2, 1.5, kFontLabel);
  t.ifont = b.add(VIS_DK_TEXT, 0, 0, 0, 0, 16, 1.5, 18, 0, nullptr, t.font, kFontMax);
  b.button(16, 2.7, 7, A_FONTDEFAULT, kDefault);
  b.button(25, 2.7, 7, A_FONTBROWSE, kBrowse);
  b.hline(3.9);
  b.label(2, 4.5, kPresets);
  b.label(2, 5.5, kHeight);
  t.itheight = b.length(16, 5.5, 10, 4, t.textheight, VIS_DF_CHECKMIN);
  b.label(32, 5.5, kAngle);
  t.itangle = b.add(VIS_DK_REAL, 0, 2, 0, t.textangle, 41, 5.5, 10, 0, nullptr);
  b.label(2, 8.5, kPen);
  t.ipen = b.length(16, 8.5, 10, 4, t.penwidth);
  addrows(b, P_TEXT);
}

void addview(Builder &b) {
  Tabs2 &t = g_t;
  b.vline(37);
  b.menulabel(2, 2.5, "PD110");
  t.iwidth = b.length(15, 2.5, 10, 5, t.widthlimit);
  b.button(15, 4.5, 0, A_PALETTE, kPalette);
  b.menulabel(39, 1.5, "PD107");
  t.iprefname = b.label(57, 1.5, led_layername(led_st().picklayer), kViewDropW);
  b.button(57, 2.5, kViewDropW, A_PREFLAYER, kSetPref);
  t.iradiuslabel = b.label(39, 10.5, kRadius);
  t.iradius = b.length(57, 10.5, 10, 4, t.radius);
  addrows(b, P_VIEW);
}

void addgrid(Builder &b) {
  b.vline(39);
  if (b.ok && lyt_gridadd(&g_t.grid, kGridLayout) != 0) b.ok = false;
  g_t.iradar = b.label(41, 1.5, kRadarLabel[0]);
  for (int k = 0; k < 4; ++k)
    b.button(k % 2 ? 58 : 41, k < 2 ? 2.5 : 3.5, 16, A_RADAR0 + k, kRadarButton[k]);
}

void addfill(Builder &b) {
  b.add(VIS_DK_VLINE, 0, 0, 0, 0, 36, 1.5, 0, 7.3, nullptr);
  if (b.ok && lyt_fillsetadd(&g_t.fill, kFillLayout) != 0) b.ok = false;
  b.hline(8.7);
}

void addcam(Builder &b) {
  b.vline(36);
  if (b.ok && lyt_camadd(&g_t.cam, kCamPlaces) != 0) b.ok = false;
}

// ---- Actions ------------------------------------------------------------------------------

// The font field's text.
char *fontfield() {
  VisDialItem *it = item(g_t.ifont);
  return it && it->text ? it->text : nullptr;
}
void setfont(const char *name) {
  char *f = fontfield();
  if (f) std::snprintf(f, kFontMax + 1, "%s", name);
}

// Font "Browse": a font element of the font file or its copy in the alternative configuration
// directory. The selection dialog builds its own item list: this dialog's list is set aside
// around it. 0, or -1 when memory ran out.
int browsefont(const LytSetDlg &d) {
  char name[VIS_SELNAMELEN + 1], file[VIS_SELFILELEN + 1];
  const char *f = fontfield();
  std::snprintf(name, sizeof name, "%s", f ? f : "");
  VisDialStash *stash = vis_dialstashout();
  if (!stash) return -1;
  int r = vis_asklibelem(name, file, d.fontfile.c_str(), d.fontalt.c_str(), kFontClass, kFontAsk,
                         nullptr, nullptr, 0);
  if (vis_dialstashin(stash) != 0) {  // frees the selection dialog's list
    vis_dialstashfree(stash);
    return -1;
  }
  if (r == 0) setfont(name);
  return 0;
}

// "Vorzugslage setzen": the preferred layer and its colour table.
void preflayer(LytSetDlg &d) {
  LedState &s = led_st();
  if (led_asklayerdoc(&s.picklayer) != 0) return;
  if (s.pickmode == 1) s.pickmode = 0;  // the drop-down keeps what it shows
  std::string key;
  led_layerkey(s.picklayer, &key);
  if (led_loadcoltab(key.c_str()) != 0) {
    if (ddb_error.code != kNotFound) {
      vis_ddberrmsg();
      return;
    }
    led_showlayer(s.picklayer, 2, 1);
  }
  d.redraw = 1;
  d.viewchanged = 1;
}

// ---- Storing ------------------------------------------------------------------------------

// The value of a slot as its item holds it now.
int now(Slot s) { return ival(g_t.idx[s], g_t.val[s]); }

bool moved(double a, double b) { return !(std::fabs(a - b) <= kSame); }

int storetexts() {
  Tabs2 &t = g_t;
  int v[S_COUNT];
  for (int s = 0; s < S_COUNT; ++s) v[s] = now(Slot(s));
  *lyt_dblparref(kParTextHeight) = rval(t.itheight, t.textheight) * kHeightIn;
  *lyt_dblparref(kParTextAngle) = rval(t.itangle, t.textangle) * kRadPerDeg;
  lyt_textmode() = textmode(v);
  return uli_varsetdbl(kVarPlotWidth, rval(t.ipen, t.penwidth) * kMetresPerUnit) == 0 ? 0 : -1;
}

int storetoolbar(const LytSetDlg &d) {
  const int pos = now(S_TOOLBAR);
  if (pos == d.toolbaropen) return 0;
  if (uli_varsetint(kVarToolbar, pos) != 0) return -1;
  uli_runcmdstring(uli_proglibpath(), kToolbarCmd, 1, nullptr);
  return 0;
}

int storevariables() {
  const double corner = rval(g_t.iradius, g_t.radius) * kMetresPerUnit;
  bool ok = uli_varsetint(kVarPolyComb, now(S_POLYCOMB)) == 0 &&
            uli_varsetint(kVarArc, now(S_ARC)) == 0 && uli_varsetdbl(kVarCorner, corner) == 0 &&
            uli_varsetdbl(kVarCorner2, corner) == 0 &&
            uli_varsetint(kVarCornerMode, now(S_CORNERMODE)) == 0;
  return ok ? 0 : -1;
}

void storegrid(LytSetDlg &d) {
  lyt_gridread(&g_t.grid);
  const int c = lyt_gridstore(g_t.grid);
  lyt_gridrecouple();
  const bool released = g_t.grid.released != 0;
  const bool input = (c & LYT_GC_INPUT) && !released;
  if ((c & (LYT_GC_RELEASE | LYT_GC_DOTS | LYT_GC_BACK | LYT_GC_LINES)) || input) d.redraw = 1;
  if ((c & (LYT_GC_RELEASE | LYT_GC_BACK)) || input) d.viewchanged = 1;
}

void storecam(LytSetDlg &d) {
  int n = 0;
  const VisDialItem *items = vis_dialitems(0, &n);
  if (!items) return;
  lyt_camtake(&g_t.cam, items, n);
  if (lyt_camstore(g_t.cam)) d.redraw = 1;
}

}  // namespace

int lyt_set2open(LytSetDlg &d) {
  g_t = Tabs2{};
  for (int &i : g_t.idx) i = -1;
  openvalues(d);
  d.outlinelayer = led_st().outlinelayer;
  lyt_fillsetopen(&g_t.fill);
  lyt_gridopen(&g_t.grid);
  lyt_groupsetopen(&g_t.group);
  lyt_camopen(&g_t.cam);
  return 0;
}

int lyt_set2add(LytSetDlg &d, int tab) {
  (void)d;
  Builder b;
  switch (tab) {
    case P_FILL: addfill(b); break;
    case P_TEXT: addtext(b); break;
    case P_VIEW: addview(b); break;
    case P_GRID: addgrid(b); break;
    case P_GROUP:
      if (lyt_groupsetadd(&g_t.group, kGroupLayout) != 0) b.ok = false;
      break;
    case P_CAM: addcam(b); break;
    default: assert(false); return -1;
  }
  return b.ok ? 0 : -1;
}

void lyt_set2update(LytSetDlg &) {
  Tabs2 &t = g_t;
  if (t.grid.item[0] >= 0) lyt_gridupdate(&t.grid);
  const bool nocorner = now(S_ARC) == 0;
  setdisabled(t.iradius, nocorner);
  setdisabled(t.iradiuslabel, nocorner);
  const int radar = *lyt_intparref(kParRadar);
  setlabel(t.iradar, kRadarLabel[radar >= 0 && radar <= 3 ? radar : 0]);
  setlabel(t.iprefname, led_layername(led_st().picklayer));
}

int lyt_set2action(LytSetDlg &d, int code) {
  switch (code) {
    case A_FONTDEFAULT: setfont(kFontDefault); return 1;
    case A_FONTBROWSE: return browsefont(d) == 0 ? 1 : -1;
    case A_OUTLINE:
      lyt_groupsetbrowse(&g_t.group);
      d.outlinelayer = g_t.group.outline;
      return 1;
    case A_HEATKIND: lyt_fillsetupdate(&g_t.fill); return 1;
    case A_INPGRID:
    case A_BACKGRID:
    case A_ANGLE: return lyt_gridaction(&g_t.grid, code);
    case A_ARCMODE: return 1;  // the update enables the corner radius
    case A_PREFLAYER: preflayer(d); return 1;
    case A_PALETTE: led_colorpalette(); return 1;
    default: break;
  }
  if (code >= A_RADAR0 && code <= A_RADAR3) {
    *lyt_intparref(kParRadar) = code - A_RADAR0;
    led_cmdhelpers().buildsnapgrid();
    d.redraw = 1;
    return 1;
  }
  return 0;
}

const char *lyt_set2check(LytSetDlg &d, int which) {
  if (which == 0) {
    if (const char *err = lyt_gridcheck(&g_t.grid)) return err;
    return rval(g_t.iwidth, g_t.widthlimit) > kZero ? nullptr : kBadWidth;
  }
  // The font: loaded only when the field names another one. A font that cannot be loaded
  // leaves the element's font as it was (loaded again when the failed load dropped it).
  const char *f = fontfield();
  if (!f || std::strcmp(f, ldm_elem.font) == 0) return nullptr;
  if (ldm_loadfont(f) != 0) {
    if (ldm_fontcount() == 0 && ldm_elem.font[0]) ldm_loadfont(ldm_elem.font);
    return kBadFont;
  }
  std::snprintf(ldm_elem.font, sizeof ldm_elem.font, "%s", f);
  d.redraw = 1;
  return nullptr;
}

int lyt_set2store(LytSetDlg &d, int step) {
  Tabs2 &t = g_t;
  LedState &s = led_st();
  switch (step) {
    case 2: *lyt_intparref(kParDblSel) = now(S_DBLSEL); return 0;
    case 6:
      lyt_groupsettake(&t.group);
      t.group.outline = d.outlinelayer;
      lyt_groupsetstore(&t.group);
      return 0;
    case 7:
      lyt_fillsettake(&t.fill);
      lyt_fillsetstore(&t.fill);
      return 0;
    case 8: return storetexts();
    case 10: s.unit = now(S_UNIT); return 0;
    case 11: {
      const double w = rval(t.iwidth, t.widthlimit);
      if (moved(w, s.widthlimit)) d.redraw = 1;
      s.widthlimit = w;
      return 0;
    }
    case 12:
      if (s.colortablemode == 0 && now(S_COLSTORE) != 0) lyt_set().colorchanged = 1;
      s.colortablemode = now(S_COLSTORE);
      return 0;
    case 13: {
      s.pickmode = now(S_PICK);
      lyt_laydefmode() = now(S_LAYDEF);
      // The filled pick points (3) show as "&ein" and stay while that is still chosen.
      const int pp = now(S_PICKPT);
      s.pickpoints = pp == 1 && t.pickpoints == 3 ? 3 : pp;
      return 0;
    }
    case 14: {
      const int view = now(S_SOLDER);
      if (view >= 0 && view <= 2) lyt_setsolderview(view);
      return 0;
    }
    case 15: {
      const int tree = now(S_TREE);
      if (tree != vis_layout.in.treeside && tree >= 0 && tree <= 3) {
        vis_settree(tree, 0);
        led_refreshhook();
      }
      return 0;
    }
    case 16: return storetoolbar(d);
    case 17: {
      *lyt_intparref(kParInfo) = now(S_INFO);
      int &prev = *lyt_intparref(kParPlotPrev);
      if (prev != now(S_PLOTPREV)) d.redraw = 1;
      prev = now(S_PLOTPREV);
      *lyt_intparref(kParPolyMove) = now(S_POLYMOVE);
      return 0;
    }
    case 18: return storevariables();
    case 19: storegrid(d); return 0;
    case 20: storecam(d); return 0;
    default: return 0;
  }
}
