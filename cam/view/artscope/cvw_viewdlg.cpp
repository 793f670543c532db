// artscope's display settings dialog (5000, cvw_view.h).
//
// Dialog 1000 is 40.2 by 11.4 dialog columns and rows: the input grid (drop-down over the grid
// choices, its X and Y fields), the background grid (the same, with "Linien"), the coordinate
// display unit, the width display limit, the colour assignment and the drawing mode in rows 0 to
// 7 (labels at column 0, controls at 18), a line above OK, Cancel and "Defaults Speichern".
// Lengths show in the unit of the coordinate display buttons (mm or inch) and are kept in
// internal units (37.795275590551185 per mm).
#include <cmath>

#include "cvw_draw.h"
#include "cvw_settings.h"
#include "cvw_shell.h"
#include "cvw_view.h"
#include "led_color.h"
#include "led_state.h"
#include "rtp_settings.h"
#include "vis_dlg.h"
#include "vis_input.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_open.h"
#include "vis_prompt.h"

namespace {

constexpr int kKey = 1000;
constexpr double kWidth = 40.2, kHeight = 11.4;
constexpr double kLabel = 0, kCtrl = 18, kField = 8, kDrop = 19;
constexpr double kZero = 1e-20;  // grids and the width limit must exceed this
constexpr double kNear = 0.01;   // a grid matches a choice within this
constexpr int kDecimals = 5;
constexpr double kUnitsPerMm = 37.795275590551185;
constexpr int kFrameLayer = -8;
constexpr int kRedrawCmd =
    101;  // the command number the redraw runs under  // workspace frame and background grid
// Action codes of the items: a grid drop-down changed (1 input, 2 background), the unit buttons
// (3), "Defaults Speichern" (5).
constexpr int kActInput = 1, kActBack = 2, kActUnit = 3, kActDefaults = 5;

// The grid choices: the grid entries of the inch page and of the mm page, "&Kein Grid" and
// "Anderes &Grid" (the X and Y fields).
constexpr int kChoices = 22, kNoGrid = 20, kOther = 21;
constexpr const char *kChoiceText[kChoices] = {
    "1/&10 Zoll", "1/&20 Zoll", "1/&40 Zoll", "1/&60 Zoll",   "1/&80 Zoll", "1/100 Zoll",
    "1/120 Zoll", "1/160 Zoll", "1/200 Zoll", "0.05  mm",     "0.1   mm",   "0.125 mm",
    "0.25  mm",   "0.5   mm",   "0.625 mm",   "1.0   mm",     "1.25  mm",   "2.0   mm",
    "2.5   mm",   "10.0  mm",   "&Kein Grid", "Anderes &Grid"};
constexpr double kChoiceValue[kChoices] = {96,
                                           48,
                                           24,
                                           16,
                                           12,
                                           9.6,
                                           8,
                                           6,
                                           4.8,
                                           0.05 * kUnitsPerMm,
                                           0.1 * kUnitsPerMm,
                                           0.125 * kUnitsPerMm,
                                           0.25 * kUnitsPerMm,
                                           0.5 * kUnitsPerMm,
                                           0.625 * kUnitsPerMm,
                                           1.0 * kUnitsPerMm,
                                           1.25 * kUnitsPerMm,
                                           2.0 * kUnitsPerMm,
                                           2.5 * kUnitsPerMm,
                                           10.0 * kUnitsPerMm,
                                           0,
                                           0};

// The first choice within kNear of both values, else "Anderes &Grid".
int choiceof(double x, double y) {
  for (int c = 0; c < kOther; ++c)
    if (std::fabs(x - kChoiceValue[c]) <= kNear && std::fabs(y - kChoiceValue[c]) <= kNear)
      return c;
  return kOther;
}

struct Grid {
  int choice = kOther;
  double x = 0, y = 0;
  int drop = -1, fx = -1, fy = -1;  // item indexes
};

struct Values {
  Grid input, back;
  int lines = 0, unit = 0, colormode = 0, drawmode = 0;
  double width = 0;
  int ilines = -1, iunit = -1, iwidth = -1, icolor = -1, idraw = -1;
};

int add(unsigned kind, int aux, int action, int ival, double rval, double x, double y, double w,
        const char *label) {
  return vis_dialadd(kind, aux, action, ival, 0, 0, rval, nullptr, 0, x, y, w, 0, label);
}

bool addgrid(Grid *g, double y, const char *label, int action) {
  if (add(VIS_DK_LABEL, 0, 0, 0, 0, kLabel, y, 0, label) < 0) return false;
  g->drop = add(VIS_DK_COMBO, 0, 0, g->choice, 0, kCtrl, y, kDrop, nullptr);
  if (g->drop < 0) return false;
  for (int c = 0; c < kChoices; ++c)
    if (add(VIS_DK_COMBOENTRY, 0, action, c, 0, 0, 0, 0, kChoiceText[c]) < 0) return false;
  const unsigned length = VIS_DK_REAL | VIS_DF_LENGTH;
  return add(VIS_DK_LABEL, 0, 0, 0, 0, kLabel + 1, y + 1, 0, "X :") >= 0 &&
         (g->fx = add(length, 0, kDecimals, 0, g->x, kLabel + 3, y + 1, kField, nullptr)) >= 0 &&
         add(VIS_DK_LABEL, 0, 0, 0, 0, kCtrl - 2, y + 1, 0, "Y :") >= 0 &&
         (g->fy = add(length, 0, kDecimals, 0, g->y, kCtrl, y + 1, kField, nullptr)) >= 0;
}

bool addcombo(int *index, double y, const char *label, int value, const char *a, const char *b) {
  if (add(VIS_DK_LABEL, 0, 0, 0, 0, kLabel, y, 0, label) < 0) return false;
  *index = add(VIS_DK_COMBO, 0, 0, value, 0, kCtrl, y, kDrop, nullptr);
  return *index >= 0 && add(VIS_DK_COMBOENTRY, 0, 0, 0, 0, 0, 0, 0, a) >= 0 &&
         add(VIS_DK_COMBOENTRY, 0, 0, 1, 0, 0, 0, 0, b) >= 0;
}

int build(Values *v) {
  const unsigned length = VIS_DK_REAL | VIS_DF_LENGTH;
  bool ok = addgrid(&v->input, 0, "%&Eingaberaster :", kActInput) &&
            addgrid(&v->back, 2, "&Hintergrundraster :", kActBack) &&
            (v->ilines = add(VIS_DK_CHECKTEXT, 0, 0, v->lines, 0, 30, 3, 0, "Linien")) >= 0 &&
            add(VIS_DK_LABEL, 0, 0, 0, 0, kLabel, 4, 0, "%K&oordinatenanzeige :") >= 0 &&
            (v->iunit = add(VIS_DK_RADIO, 0, kActUnit, v->unit, 0, kCtrl, 4, 0, "&mm")) >= 0 &&
            add(VIS_DK_RADIONEXT, 1, kActUnit, 0, 0, 25, 4, 0, "&Inch") >= 0 &&
            add(VIS_DK_LABEL, 0, 0, 0, 0, kLabel, 5, 0, "Bre&itendarstellung :") >= 0 &&
            (v->iwidth = add(length, 0, kDecimals, 0, v->width, kCtrl, 5, kField, nullptr)) >= 0 &&
            addcombo(&v->icolor, 6, "Farbenzuordnun&g :", v->colormode, "&D-Code Zuordnung",
                     "&Lagenzuordnung") &&
            addcombo(&v->idraw, 7, "%Zei&chenmodus :", v->drawmode, "&Flaechendarstellung",
                     "&Randdarstellung") &&
            add(VIS_DK_HLINE, 0, 0, 0, 0, 0, 8.4, 38, nullptr) >= 0 &&
            add(VIS_DK_OK, 0, 0, 0, 0, 0, 8.8, 0, nullptr) >= 0 &&
            add(VIS_DK_CANCEL, 0, 0, 0, 0, 5, 8.8, 0, nullptr) >= 0 &&
            add(VIS_DK_BUTTON, 0, kActDefaults, 0, 0, 10, 8.8, 0, "Defaults Speichern") >= 0;
  return ok ? 0 : -1;
}

// Reads the items into v (the grid choices too).
void readvalues(Values *v) {
  int n = 0;
  const VisDialItem *it = vis_dialitems(0, &n);
  auto ival = [&](int i, int *out) {
    if (it && i >= 0 && i < n) *out = it[i].ival;
  };
  auto rval = [&](int i, double *out) {
    if (it && i >= 0 && i < n) *out = it[i].rval;
  };
  for (Grid *g : {&v->input, &v->back}) {
    ival(g->drop, &g->choice);
    rval(g->fx, &g->x);
    rval(g->fy, &g->y);
  }
  for (Grid *g : {&v->input, &v->back})
    if (g->choice >= 0 && g->choice < kOther) g->x = g->y = kChoiceValue[g->choice];
  ival(v->ilines, &v->lines);
  ival(v->iunit, &v->unit);
  rval(v->iwidth, &v->width);
  ival(v->icolor, &v->colormode);
  ival(v->idraw, &v->drawmode);
}

// The X and Y fields follow a grid choice and are editable only for "Anderes &Grid".
void updategrid(Grid *g) {
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  if (!it) return;
  if (g->choice != kOther) g->x = g->y = kChoiceValue[g->choice];
  for (int i : {g->fx, g->fy}) {
    if (i < 0 || i >= n) continue;
    it[i].rval = i == g->fx ? g->x : g->y;
    if (g->choice == kOther)
      it[i].flags &= ~VIS_DF_DISABLED;
    else
      it[i].flags |= VIS_DF_DISABLED;
  }
  if (g->drop >= 0 && g->drop < n) it[g->drop].ival = g->choice;
}

// The grid check on accepting: nothing (0) or the error text.
const char *checkgrid(const Grid &g, const char *error) {
  if (g.choice == kNoGrid || g.choice != kOther) return nullptr;
  return g.x > kZero && g.y > kZero ? nullptr : error;
}

void store(const Values &v) {
  LedState &st = led_st();
  st.gridx = v.input.x, st.gridy = v.input.y;
  st.bgridx = v.back.x, st.bgridy = v.back.y;
  // Lines over a background grid drawn in white: the grid takes a grey instead.
  if (cvw_set.linegrid == 0 && v.lines != 0 && led_getlaycolor(kFrameLayer) == 15)
    led_setlaycolor(kFrameLayer, 8);
  cvw_set.linegrid = v.lines;
  cvw_set.dispunits = v.unit;
  st.widthlimit = v.width;
  cvw_set.drawmode = v.drawmode;
  cvw_set.colormode = v.colormode;
  cvw_viewsync();
}

}  // namespace

int cvw_viewdialog() {
  if (vis_dialclr() != 0) return 0;  // a queued answer: no dialog
  const LedState &st = led_st();
  Values v;
  v.input.x = st.gridx, v.input.y = st.gridy;
  v.back.x = st.bgridx, v.back.y = st.bgridy;
  v.input.choice = choiceof(v.input.x, v.input.y);
  v.back.choice = choiceof(v.back.x, v.back.y);
  v.lines = cvw_set.linegrid != 0;
  v.unit = cvw_set.dispunits != 0;
  v.width = st.widthlimit;
  v.colormode = cvw_set.colormode != 0;
  v.drawmode = cvw_set.drawmode != 0;
  if (build(&v) != 0) {
    vis_dialclr();
    vis_errnomem();
    return -1;
  }
  int code = 0;
  for (;;) {
    updategrid(&v.input);
    updategrid(&v.back);
    vis_dialkey = kKey;
    code = vis_dialask("Anzeigeeinstellungen", v.unit, kUnitsPerMm, kWidth, kHeight);
    if (code < 0 || (code != 0 && code != kActDefaults && code > kActUnit)) {
      vis_dialclr();  // Cancel: nothing changes
      return 0;
    }
    readvalues(&v);
    if (code != 0 && code != kActDefaults) continue;  // a grid choice or the unit: shown again
    const char *err = checkgrid(v.input, "Ungueltiges Eingaberaster!");
    if (!err) err = checkgrid(v.back, "Ungueltiges Hintergrundraster!");
    if (!err && !(v.width > kZero)) err = "Ungueltige Breitendarstellung!";
    if (!err) break;
    vis_msgbox(2, err, "");
  }
  vis_dialclr();
  store(v);
  if (code == kActDefaults) rtp_inidefaults("cvviewset");
  // The view changed: redrawn as by the fit command (the "_zoom" event program runs).
  cvw_draw().viewchanged = 1;
  LedState &s = led_st();
  const int saved = s.cmdid;
  s.cmdid = kRedrawCmd;
  if (const CvwCmd *c = cvw_cmdfind(100); c && c->fn) c->fn(100, 0, 0);
  s.cmdid = saved;
  vis_statmsg("Parameter gesetzt.");
  return 0;
}
