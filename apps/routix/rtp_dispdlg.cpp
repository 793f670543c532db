// routix's display settings dialog (5000, rtp_shell.h).
//
// Dialog 1000 is 40.2 by 12.2 dialog columns and rows: the grid items of the front end
// (lyt_grid.h, without octagonal mode and angle direction) in rows 0..4, then the coordinate
// display unit, the wide-trace display limit, the airline colour, the solder side view and the
// colour storage in rows 5..9 (labels at column 0, controls at 18), a line above OK and Cancel.
// Lengths show in the unit of the coordinate display buttons (mm or inch) and are kept in
// internal units (37.795275590551185 per mm).
#include "ldm_types.h"
#include "led_color.h"
#include "led_state.h"
#include "lyt_grid.h"
#include "rtp_display.h"
#include "rtp_shell.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_prompt.h"
#include "vis_view.h"

namespace {

constexpr int kKey = 1000;
constexpr double kWidth = 40.2, kHeight = 12.2;
constexpr double kLabel = 0, kCtrl = 18, kField = 10, kDrop = 19;
constexpr double kZero = 1e-20;  // the wide-trace limit must exceed this
constexpr int kDecimals = 5;
constexpr int kActInput = 1, kActBack = 2, kActUnit = 3;  // dialog results of the items

constexpr char kTitle[] = "Anzeigeeinstellungen";
constexpr char kBadWidth[] = "Ungueltige Breitendarstellung!";

constexpr LytGridLayout kGrid = {.labelx = kLabel,
                                 .ctrlx = kCtrl,
                                 .checkx = 30,
                                 .rows = {0, -1, -1, 1, 2, 3, 4},
                                 .dropw = kDrop,
                                 .fieldw = kField,
                                 .droprows = 0,
                                 .actangle = 0,
                                 .actinput = kActInput,
                                 .actback = kActBack};

// The settings beside the grids, each one item holding its value (drop-down, first radio
// button or length field).
enum Slot { S_UNIT, S_WIDTH, S_AIRCOL, S_SOLDER, S_COLSTORE, S_COUNT };

struct Choice {
  const char *text;
  double x;  // radio buttons only
};
struct Row {
  double y;
  const char *label;
  enum { DROP, RADIO, LENGTH } kind;
  int action;
  Choice choices[3];
  int count;
};
constexpr Row kRows[S_COUNT] = {
    {5, "%K&oordinatenanzeige :", Row::RADIO, kActUnit, {{"&mm", 18}, {"&Inch", 25}}, 2},
    {6, "%Bre&itendarstellung :", Row::LENGTH, 0, {}, 0},
    {7, "Mincon-Farbe :", Row::DROP, 0, {{"&Unroutesfarbe", 0}, {"&Lagenfarbe", 0}}, 2},
    {8,
     "Loetseitenansicht",
     Row::RADIO,
     0,
     {{"&Aus", 18}, {"X-Achse", 23.5}, {"Y-Achse", 31.5}},
     3},
    {9,
     "Farbspeicherung :",
     Row::DROP,
     0,
     {{"Farb&tabellennamen", 0}, {"Farben mit &Element", 0}},
     2},
};

struct Values {
  int i[S_COUNT] = {};
  double width = 0;
};

int add(unsigned kind, int aux, int action, int ival, double rval, double x, double y, double w,
        const char *label) {
  return vis_dialadd(kind, aux, action, ival, 0, 0, rval, nullptr, 0, x, y, w, 0, label);
}

// Appends the items of one row; *index gets the item holding its value. 0 or -1.
int addrow(const Row &r, const Values &v, int slot, int *index) {
  if (add(VIS_DK_LABEL, 0, 0, 0, 0, kLabel, r.y, 0, r.label) < 0) return -1;
  if (r.kind == Row::LENGTH) {
    *index =
        add(VIS_DK_REAL | VIS_DF_LENGTH, 0, kDecimals, 0, v.width, kCtrl, r.y, kField, nullptr);
    return *index < 0 ? -1 : 0;
  }
  if (r.kind == Row::DROP) {
    *index = add(VIS_DK_COMBO, 0, 0, v.i[slot], 0, kCtrl, r.y, kDrop, nullptr);
    for (int c = 0; *index >= 0 && c < r.count; ++c)
      if (add(VIS_DK_COMBOENTRY, 0, r.action, c, 0, 0, 0, 0, r.choices[c].text) < 0) return -1;
    return *index < 0 ? -1 : 0;
  }
  for (int c = 0; c < r.count; ++c) {
    const int i = add(c == 0 ? VIS_DK_RADIO : VIS_DK_RADIONEXT, c, r.action, c == 0 ? v.i[slot] : 0,
                      0, r.choices[c].x, r.y, 0, r.choices[c].text);
    if (i < 0) return -1;
    if (c == 0) *index = i;
  }
  return 0;
}

int build(LytGridState *g, const Values &v, int *index) {
  if (lyt_gridadd(g, kGrid) != 0) return -1;
  for (int s = 0; s < S_COUNT; ++s)
    if (addrow(kRows[s], v, s, &index[s]) != 0) return -1;
  const bool ok = add(VIS_DK_HLINE, 0, 0, 0, 0, 0, 10.2, 38, nullptr) >= 0 &&
                  add(VIS_DK_OK, 0, 0, 0, 0, 0, 10.6, 0, nullptr) >= 0 &&
                  add(VIS_DK_CANCEL, 0, 0, 0, 0, 5, 10.6, 0, nullptr) >= 0;
  return ok ? 0 : -1;
}

void readvalues(const int *index, Values *v) {
  int n = 0;
  const VisDialItem *it = vis_dialitems(0, &n);
  for (int s = 0; it && s < S_COUNT; ++s) {
    if (index[s] < 0 || index[s] >= n) continue;
    if (kRows[s].kind == Row::LENGTH)
      v->width = it[index[s]].rval;
    else
      v->i[s] = it[index[s]].ival;
  }
}

void store(const LytGridState &g, const Values &v) {
  LedState &s = led_st();
  lyt_gridstore(g);
  s.widthlimit = v.width;
  if (v.i[S_SOLDER] != s.mirror) {
    s.mirror = v.i[S_SOLDER];
    vis_setscrollbars(s.viewx, s.viewy);
  }
  if (s.colortablemode == 0 && v.i[S_COLSTORE] != 0) led_colors().tabchanged = 1;
  s.colortablemode = v.i[S_COLSTORE];
  s.airlinecolor = v.i[S_AIRCOL];
  s.unit = v.i[S_UNIT];
  lyt_gridrecouple();
}

}  // namespace

int rtp_displaydialog() {
  if (vis_dialclr() != 0) return 0;  // a queued answer: no dialog
  const LedState &st = led_st();
  LytGridState g;
  lyt_gridopen(&g);
  Values v;
  v.i[S_UNIT] = st.unit != 0;
  v.width = st.widthlimit;
  v.i[S_AIRCOL] = st.airlinecolor != 0;
  v.i[S_SOLDER] = st.mirror >= 0 && st.mirror <= 2 ? st.mirror : 0;
  v.i[S_COLSTORE] = st.colortablemode != 0;
  int index[S_COUNT] = {-1, -1, -1, -1, -1};
  if (build(&g, v, index) != 0) {
    vis_dialclr();
    vis_errnomem();
    return -1;
  }
  for (;;) {
    lyt_gridupdate(&g);
    readvalues(index, &v);
    vis_dialkey = kKey;
    const int code = vis_dialask(kTitle, v.i[S_UNIT], LDM_UNITS_PER_MM, kWidth, kHeight);
    if (code < 0) {  // Cancel: nothing changes
      vis_dialclr();
      return 0;
    }
    // The unit buttons show the dialog again in their unit; the grid drop-downs fill fields.
    if (code == kActUnit || lyt_gridaction(&g, code)) continue;
    if (code != 0) continue;
    const char *err = lyt_gridcheck(&g);
    readvalues(index, &v);
    if (!err && !(v.width > kZero)) err = kBadWidth;
    if (!err) break;
    vis_msgbox(2, err, "");
  }
  vis_dialclr();
  store(g, v);
  vis_gridclr();
  rtp_redrawtop();
  vis_statmsg(rtp_msg(RTP_M_PARAMSET));
  return 0;
}
