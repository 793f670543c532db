// The grid rows of artscope's settings dialogs (cvw_dlggrid.h).
#include "cvw_dlggrid.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "cvw_draw.h"
#include "cvw_settings.h"
#include "cvw_shell.h"
#include "cvw_view.h"
#include "led_color.h"
#include "led_state.h"
#include "vis_dlg.h"
#include "vis_init.h"

namespace {

constexpr double kZero = 1e-20;  // a grid of "Anderes &Grid" and the width limit must exceed this
constexpr double kMoved = 0.01;  // a grid moved by more than this changes the view
constexpr int kFrameLayer = -8;  // workspace frame and background grid
constexpr int kRedrawCmd = 101;  // the command number the redraw runs under
constexpr double kNear = 0.01;   // a grid matches a choice within this
constexpr int kDecimals = 5;
constexpr double kField = 8;
// Internal units per millimetre, 960 / 25.4: the inch choices below count 960 units to the inch.
constexpr double kUnitsPerMm = 37.795275590551185;

// Runs parallel to kChoiceValue: the index is the choice number kept in CvwDlgGrid and in the
// drop-down, so both tables must keep the same order and length.
constexpr const char *kChoiceText[CVW_GRIDCHOICES] = {
    "1/&10 Zoll", "1/&20 Zoll", "1/&40 Zoll", "1/&60 Zoll",   "1/&80 Zoll", "1/100 Zoll",
    "1/120 Zoll", "1/160 Zoll", "1/200 Zoll", "0.05  mm",     "0.1   mm",   "0.125 mm",
    "0.25  mm",   "0.5   mm",   "0.625 mm",   "1.0   mm",     "1.25  mm",   "2.0   mm",
    "2.5   mm",   "10.0  mm",   "&Kein Grid", "Anderes &Grid"};
// Grid spacing in internal units, for example 1/40 inch = 960 / 40 = 24. The last two entries, no
// grid and the free grid, hold 0; the free grid takes its spacing from the X and Y fields instead.
constexpr double kChoiceValue[CVW_GRIDCHOICES] = {96,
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

// Passes on the result of vis_dialadd: a negative value means failure, any other is kept by the
// callers as the item's index for vis_dialitems.
int add(unsigned kind, int action, int ival, double rval, double x, double y, double w,
        const char *label) {
  return vis_dialadd(kind, 0, action, ival, 0, 0, rval, nullptr, 0, x, y, w, 0, label);
}

}  // namespace

// Both axes must match the same choice, so 24 by 48 counts as the free grid although each value is
// in the table. The tolerance is well below the smallest gap between choices, 0.125 mm (about
// 4.72) against 1/200 inch (4.8). A grid of 0 by 0 gives the choice without a grid.
int cvw_gridchoice(double x, double y) {
  for (int c = 0; c < CVW_GRIDOTHER; ++c)
    if (std::fabs(x - kChoiceValue[c]) <= kNear && std::fabs(y - kChoiceValue[c]) <= kNear)
      return c;
  return CVW_GRIDOTHER;
}

void cvw_dlggridinit(CvwDlgGrid *g, double x, double y) {
  *g = CvwDlgGrid{};
  g->x = x, g->y = y;
  g->choice = cvw_gridchoice(x, y);
}

// Adds the items in order and stops at the first failure with false; items added before it are not
// removed here. The indices stored in drop, fx and fy are what cvw_dlggridread and cvw_dlggridshow
// use later, so this must run before them.
bool cvw_dlggridadd(CvwDlgGrid *g, double lx, double cx, double y, double w, const char *label,
                    int action) {
  if (add(VIS_DK_LABEL, 0, 0, 0, lx, y, 0, label) < 0) return false;
  g->drop = add(VIS_DK_COMBO, 0, g->choice, 0, cx, y, w, nullptr);
  if (g->drop < 0) return false;
  for (int c = 0; c < CVW_GRIDCHOICES; ++c)
    if (add(VIS_DK_COMBOENTRY, action, c, 0, 0, 0, 0, kChoiceText[c]) < 0) return false;
  // "X :" and "Y :" each one column wider than their texts, the Y field under the drop-down.
  const unsigned length = VIS_DK_REAL | VIS_DF_LENGTH;
  const double xw = std::ceil(vis_dialtextlen(0, "X :")) + 1;
  const double yw = std::ceil(vis_dialtextlen(0, "Y :")) + 1;
  return add(VIS_DK_LABEL, 0, 0, 0, lx + 1, y + 1, 0, "X :") >= 0 &&
         (g->fx = add(length, kDecimals, 0, g->x, lx + 1 + xw, y + 1, kField, nullptr)) >= 0 &&
         add(VIS_DK_LABEL, 0, 0, 0, cx - yw, y + 1, 0, "Y :") >= 0 &&
         (g->fy = add(length, kDecimals, 0, g->y, cx, y + 1, kField, nullptr)) >= 0;
}

// Takes the dialog's state into g. Missing items leave the old values in place.
void cvw_dlggridread(CvwDlgGrid *g) {
  int n = 0;
  const VisDialItem *it = vis_dialitems(0, &n);
  if (!it) return;
  if (g->drop >= 0 && g->drop < n) g->choice = it[g->drop].ival;
  if (g->fx >= 0 && g->fx < n) g->x = it[g->fx].rval;
  if (g->fy >= 0 && g->fy < n) g->y = it[g->fy].rval;
  // A fixed choice overrides whatever the fields hold: choice 2 sets both x and y to 24. Only the
  // free grid keeps the typed values.
  if (g->choice >= 0 && g->choice < CVW_GRIDOTHER) g->x = g->y = kChoiceValue[g->choice];
}

// The counterpart of cvw_dlggridread: writes g back into the items. The fields accept input only
// for the free grid; for a fixed choice they are disabled and show its spacing, which then stays
// as the starting value when the user changes to the free grid.
void cvw_dlggridshow(CvwDlgGrid *g) {
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  if (!it) return;
  if (g->choice != CVW_GRIDOTHER) g->x = g->y = kChoiceValue[g->choice];
  for (int i : {g->fx, g->fy}) {
    if (i < 0 || i >= n) continue;
    it[i].rval = i == g->fx ? g->x : g->y;
    if (g->choice == CVW_GRIDOTHER)
      it[i].flags &= ~VIS_DF_DISABLED;
    else
      it[i].flags |= VIS_DF_DISABLED;
  }
  if (g->drop >= 0 && g->drop < n) it[g->drop].ival = g->choice;
}

// Fixed choices need no check, and 0 is valid there as the choice without a grid. A typed grid
// must be positive on both axes; the caller's error text is returned otherwise, nullptr when all
// is well.
const char *cvw_dlggridcheck(const CvwDlgGrid &g, const char *error) {
  if (g.choice != CVW_GRIDOTHER) return nullptr;
  return g.x > kZero && g.y > kZero ? nullptr : error;
}

void cvw_dlgviewinit(CvwDlgView *v) {
  const LedState &st = led_st();
  *v = CvwDlgView{};
  cvw_dlggridinit(&v->input, st.gridx, st.gridy);
  cvw_dlggridinit(&v->back, st.bgridx, st.bgridy);
  v->lines = cvw_set.linegrid != 0;
  v->dispunits = cvw_set.dispunits != 0;
  v->width = st.widthlimit;
  v->color = cvw_set.colormode != 0;
  v->draw = cvw_set.drawmode != 0;
}

// Returns the first error found, input grid before background grid before width, or nullptr.
const char *cvw_dlgviewcheck(const CvwDlgView &v) {
  const char *err = cvw_dlggridcheck(v.input, "Ungueltiges Eingaberaster!");
  if (!err) err = cvw_dlggridcheck(v.back, "Ungueltiges Hintergrundraster!");
  // Written as a negated comparison so that a NaN width is refused too.
  if (!err && !(v.width > kZero)) err = "Ungueltige Breitendarstellung!";
  return err;
}

// Stores without checking, so cvw_dlgviewcheck has to pass first. The result tells whether a grid
// or the line display changed; units, width limit, colour and draw mode do not count towards it.
bool cvw_dlgviewstore(const CvwDlgView &v) {
  LedState &st = led_st();
  CvwSettings &s = cvw_set;
  // Must be worked out before the assignments below, which overwrite the old values it compares
  // with.
  const bool moved = std::fabs(st.gridx - v.input.x) > kMoved ||
                     std::fabs(st.gridy - v.input.y) > kMoved ||
                     std::fabs(st.bgridx - v.back.x) > kMoved ||
                     std::fabs(st.bgridy - v.back.y) > kMoved || s.linegrid != v.lines;
  st.gridx = v.input.x, st.gridy = v.input.y;
  st.bgridx = v.back.x, st.bgridy = v.back.y;
  // Lines over a background grid drawn in white: the grid takes a grey instead.
  if (s.linegrid == 0 && v.lines != 0 && led_getlaycolor(kFrameLayer) == 15)
    led_setlaycolor(kFrameLayer, 8);
  // Set only after the colour change above, which has to see the old setting to notice lines being
  // switched on.
  s.linegrid = v.lines;
  s.dispunits = v.dispunits;
  st.unit = v.dispunits;  // the coordinate display follows, as after 304
  st.widthlimit = v.width;
  s.drawmode = v.draw, s.colormode = v.color;
  // Comes last, once all settings hold their new values.
  cvw_viewsync();
  return moved;
}

// Leaves *out untouched when there are no items or the index is out of range, so the caller's
// preset value survives for an item that was never added.
void cvw_dlgint(int i, int *out) {
  int n = 0;
  const VisDialItem *it = vis_dialitems(0, &n);
  if (it && i >= 0 && i < n) *out = it[i].ival;
}

void cvw_dlgreal(int i, double *out) {
  int n = 0;
  const VisDialItem *it = vis_dialitems(0, &n);
  if (it && i >= 0 && i < n) *out = it[i].rval;
}

// Redraws through the handler of command 100. With viewchanged the flag is set first and the
// handler runs under number 101; otherwise it sees the number of the command in progress. The old
// number is put back even when no handler is found.
void cvw_dlgredraw(int viewchanged) {
  if (viewchanged) cvw_draw().viewchanged = 1;
  LedState &s = led_st();
  const int saved = s.cmdid;
  if (viewchanged) s.cmdid = kRedrawCmd;
  if (const CvwCmd *c = cvw_cmdfind(100); c && c->fn) c->fn(100, 0, 0);
  s.cmdid = saved;
}
