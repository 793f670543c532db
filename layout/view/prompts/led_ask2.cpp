// Small value inputs of the layout editor: the placement matrix and grid dialogs, the grid
// popups, the element kind of a group selection, the trace width, the go-on question and the
// small number prompt.
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ldm_types.h"
#include "led_ask.h"
#include "led_ask_int.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_state.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_prompt.h"

namespace {

constexpr int DLG_MATRIX = 1023;  // key of the remembered dialog position (grid: the profile's)
constexpr int ACT_YX = 3;         // action code of "Y=X OK"
constexpr int NUMLEN = 5;         // bytes of a small number answer
constexpr int TEXTLEN = 200;      // bytes of an answer looked at
constexpr double NEAR = 0.01;     // coinciding grid values (internal units)

// Columns of the dialog rows: label 0, field from 15 (10 wide) or right of the longest label,
// the button one column after the field; unit radios from 9 and 16 or right of their label.
constexpr double FIELDX = 15, FIELDW = 10, MMX = 9, MILX = 16;

// One row of a length dialog: a count (integer field) or a length (real field in the dialog's
// unit, 5 decimals). Rows whose value pointer the caller left out are not shown.
struct Row {
  int label = 0;          // message slot of the row label
  bool count = false;     // integer field (else a length)
  bool shown = false;     // the caller gave the value
  double value = 0;       // counts as doubles; lengths in internal units
  bool checkmin = false;  // the value must be at least min
  double min = 0;         // smallest value (counts: 0; lengths: internal units)
  int item = -1;          // item index of the field in the running dialog
};

// Appends one item; false (and nothing more is added) after a failure.
struct Builder {
  bool ok = true;
  int add(unsigned flags, int aux, int action, int ival, double rmin, double rval, double x,
          double y, double w, const char *label) {
    if (!ok) return -1;
    int i = vis_dialadd(flags, aux, action, ival, rmin, 0, rval, nullptr, 0, x, y, w, 0, label);
    if (i < 0) ok = false;
    return i;
  }
};

// Runs the dialog of the rows (key, title, size in columns and rows); "Y=X OK" stands beside
// row yxfrom when both it and row yxto are shown, and copies its value into row yxto. A unit
// change shows the dialog again with the values typed so far. 0 with the rows' values as
// confirmed; -1 when cancelled or when memory ran out (message shown).
int rundialog(int key, const char *title, double width, double height, Row *rows, int n, int yxfrom,
              int yxto) {
  int unit = led_askunit();
  // Fields start right of the longest label; the dialog widens to hold the button beside them.
  double labelw = 0;
  for (int i = 0; i < n; ++i)
    if (rows[i].shown) labelw = std::fmax(labelw, vis_dialtextlen(0, led_msg(rows[i].label)));
  const bool yx = rows[yxfrom].shown && rows[yxto].shown;
  const double fieldx = std::fmax(FIELDX, labelw + 1), buttonx = fieldx + FIELDW + 1;
  width = std::fmax(
      width, yx ? buttonx + vis_dialtextlen(0, led_msg(LED_M_ASKYX)) + 3 : fieldx + FIELDW + 1.2);
  const double mmx = std::fmax(MMX, vis_dialtextlen(0, led_msg(LED_M_ASKUNITS)) + 1);
  for (;;) {
    vis_dialclr();
    Builder b;
    double y = 0;
    for (int i = 0; i < n; ++i) {
      Row &r = rows[i];
      if (!r.shown) continue;
      b.add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, y, 0, led_msg(r.label));
      unsigned checks = r.checkmin ? VIS_DF_CHECKMIN : 0;
      if (r.count)
        r.item = b.add(VIS_DK_INT | checks, int(r.min), 0, int(r.value), 0, 0, fieldx, y, FIELDW,
                       nullptr);
      else
        r.item = b.add(VIS_DK_REAL | VIS_DF_LENGTH | checks, 0, 5, 0, r.min, r.value, fieldx, y,
                       FIELDW, nullptr);
      if (yx && i == yxfrom)
        b.add(VIS_DK_BUTTON, 0, ACT_YX, 0, 0, 0, buttonx, y, 0, led_msg(LED_M_ASKYX));
      y += 1;
    }
    b.add(VIS_DK_HLINE, 0, 0, 0, 0, 0, 0, y + 0.2, width - 1.2, nullptr);
    int radio = b.ok ? led_askunitrow(0, y + 0.6, mmx, mmx + MILX - MMX, unit) : -1;
    b.add(VIS_DK_OK, 0, 0, 0, 0, 0, 0, y + 2, 0, nullptr);
    b.add(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 8, y + 2, 0, nullptr);
    if (!b.ok || radio < 0) {
      vis_dialclr();
      vis_errnomem();
      return -1;
    }
    vis_dialkey = key;
    int res = vis_dialask(title, unit, LED_UNITS_PER_MM, width, height);
    int count = 0;
    VisDialItem *it = vis_dialitems(0, &count);
    if (res == -1 || !it || count <= radio) {
      vis_dialclr();
      return -1;
    }
    for (int i = 0; i < n; ++i) {
      Row &r = rows[i];
      if (!r.shown || r.item < 0 || r.item >= count) continue;
      r.value = r.count ? double(it[r.item].ival) : it[r.item].rval;
    }
    int newunit = it[radio].ival;
    vis_dialclr();
    if (res == 0) return 0;
    if (res == ACT_YX) {
      rows[yxto].value = rows[yxfrom].value;
      return 0;
    }
    if (res == LED_ASKACT_UNIT)
      unit = newunit;
    else if (res != -2)
      return -1;  // -2: built again at the new size
  }
}

// The standard grids of entries 1..11 of the two popups: inch grids in internal units,
// millimetre grids in mm.
constexpr double kInchGrids[11] = {96, 48, 24, 16, 12, 9.6, 8, 6, 4.8, 4, 2};
constexpr double kMmGrids[11] = {0.05, 0.1, 0.125, 0.25, 0.5, 0.625, 1.0, 1.25, 2.0, 2.5, 10.0};

}  // namespace

// ---- Placement matrix and grid dialogs ------------------------------------------------------

int led_askmatrix(double *stepx, double *stepy, int *nx, int *ny) {
  assert(nx && ny);
  if (vis_dialclr() != 0) return -1;  // queued answers: no text form
  Row rows[4];
  rows[0].label = LED_M_MTXNX, rows[1].label = LED_M_MTXNY;
  rows[2].label = LED_M_MTXSX, rows[3].label = LED_M_MTXSY;
  rows[0].value = *nx, rows[1].value = *ny;
  for (int i = 0; i < 2; ++i) rows[i].count = rows[i].shown = rows[i].checkmin = true;
  double *steps[2] = {stepx, stepy};
  for (int i = 0; i < 2; ++i) {
    Row &r = rows[2 + i];
    r.shown = steps[i] != nullptr;
    r.value = steps[i] ? *steps[i] : 0;
    r.checkmin = true, r.min = 1e-20;
  }
  if (rundialog(DLG_MATRIX, led_msg(LED_M_MTXTITLE), 36.2, 7.6, rows, 4, 2, 3) != 0) return -1;
  *nx = int(rows[0].value), *ny = int(rows[1].value);
  if (stepx) *stepx = rows[2].value;
  if (stepy) *stepy = rows[3].value;
  return 0;
}

int led_askgriddlg(const char *title, double *gridx, double *gridy) {
  if (vis_dialclr() != 0) return -1;
  Row rows[2];
  rows[0].label = LED_M_GRIDX, rows[1].label = LED_M_GRIDY;
  double *grids[2] = {gridx, gridy};
  for (int i = 0; i < 2; ++i)
    rows[i].shown = grids[i] != nullptr, rows[i].value = grids[i] ? *grids[i] : 0;
  if (rundialog(led_st().profile.dlggrid, title, 36.2, 5.6, rows, 2, 0, 1) != 0) return -1;
  if (gridx) *gridx = rows[0].value;
  if (gridy) *gridy = rows[1].value;
  return 0;
}

// ---- Grid popups ----------------------------------------------------------------------------

double led_gridvalue(int menu, int entry) {
  if (entry < 1 || entry > 11) return -1;
  if (menu == led_st().profile.menugridinch) return kInchGrids[entry - 1];
  if (menu == led_st().profile.menugridmm) return kMmGrids[entry - 1] * LED_UNITS_PER_MM;
  return -1;
}

int led_gridpreset(double x, double y, int *menu) {
  assert(menu);
  *menu = led_st().profile.menugridinch;
  if (!(std::fabs(x - y) <= NEAR)) return LED_GRID_OTHER;  // NaN too
  if (std::fabs(x) <= NEAR) return LED_GRID_NONE;
  for (int m : {led_st().profile.menugridmm, led_st().profile.menugridinch})
    for (int e = 1; e <= 11; ++e)
      if (std::fabs(x - led_gridvalue(m, e)) <= NEAR) {
        *menu = m;
        return e;
      }
  return LED_GRID_OTHER;
}

namespace {

// "Anderes &Grid": the grid dialog, or the two length prompts when no dialog can be shown.
int othergrid(const char *title, double *gridx, double *gridy) {
  if (vis_dialclr() == 0) return led_askgriddlg(title, gridx, gridy);
  double x = *gridx, y = *gridy;
  if (led_askdist(&x, led_msg(LED_M_GRIDASKX), 0) != 0) return -1;
  if (led_askdist(&y, led_msg(LED_M_GRIDASKY), 0) != 0) return -1;
  *gridx = x, *gridy = y;
  return 0;
}

}  // namespace

int led_askgrid(const char *title, double *gridx, double *gridy) {
  assert(gridx && gridy);
  int home = led_st().profile.menugridinch;
  int homeentry = led_gridpreset(*gridx, *gridy, &home);
  int menu = home;
  for (;;) {
    int e = led_askpopup(menu, menu == home ? homeentry : LED_GRID_SWITCH, 1);
    if (e >= 1 && e <= 11) {
      *gridx = *gridy = led_gridvalue(menu, e);
      return 0;
    }
    switch (e) {
      case LED_GRID_NONE: *gridx = *gridy = 0; return 0;
      case LED_GRID_SWITCH:
        menu = menu == led_st().profile.menugridinch ? led_st().profile.menugridmm
                                                     : led_st().profile.menugridinch;
        break;
      case LED_GRID_OTHER: return othergrid(title, gridx, gridy);
      default: return -1;  // "Keine &Aenderung", cancelled
    }
  }
}

// ---- Element kind, group scope, trace width, go-on, small number ----------------------------

int led_askelemkind(int *kind, int *scope, int popup113) {
  assert(kind && scope);
  constexpr int GROUP = -2;  // the group selection scope setting
  struct Choice {
    int kind, scope;
  };
  static const Choice m113[] = {
      {LDM_ITEM_NREF, GROUP},
      {LDM_ITEM_LINE, GROUP},
      {LDM_ITEM_POLY, GROUP},
      {LDM_ITEM_TEXT, GROUP},
      {-1, GROUP},
      {-1, 1},
      {-1, 2},
  };
  static const Choice m114[] = {
      {LDM_ITEM_NREF, 0}, {LDM_ITEM_LINE, 0}, {LDM_ITEM_POLY, 0},
      {LDM_ITEM_TEXT, 0}, {LDM_ITEM_LINE, 1}, {LDM_ITEM_DRILL, 0},
  };
  const Choice *table = popup113 ? m113 : m114;
  int n = popup113 ? int(sizeof m113 / sizeof m113[0]) : int(sizeof m114 / sizeof m114[0]);
  int e = led_askpopup(popup113 ? 113 : 114, -1, 1);
  if (e < 0 || e >= n) return -1;
  const Choice &c = table[e];
  int cls = led_st().elemclass;
  bool layoutorpart = cls == 100 || cls == 101;
  if (((c.kind == LDM_ITEM_NREF || c.kind == LDM_ITEM_LINE) && !layoutorpart) ||
      (c.kind == LDM_ITEM_DRILL && cls != 102)) {
    led_msgbadlevel();
    return -1;
  }
  *kind = c.kind;
  *scope = c.scope == GROUP ? led_st().groupscope : c.scope;
  return 0;
}

int led_askgroupscope() {
  LedState &s = led_st();
  int e = led_askpopup(182, s.groupscope == 1 ? 1 : 0, 1);
  if (e != 0 && e != 1) return -1;
  s.groupscope = e;
  return 0;
}

int led_asktracewidth(double *width) {
  assert(width);
  double w = *width;
  if (led_askdist(&w, led_msg(LED_M_ASKWIDTH), LED_ASK_STR) != 0 || !(w > NEAR)) return -1;
  *width = w;
  return 0;
}

int led_askcontinue() { return led_askletter(led_msg(LED_M_ASKGOON), "a") == 0 ? 0 : 1; }

int led_parsesmallnum(const char *answer) {
  if (!answer || !answer[0] || (answer[0] == VIS_CANCELCHAR && !answer[1])) return -1;
  char s[TEXTLEN + 1];
  std::snprintf(s, sizeof s, "%s", answer);
  vis_inputname(s);
  int v = s[0] ? led_parseint(s) : -1;  // nothing left is no number (not 0)
  return v < 0 || v > 999 ? -2 : v;
}

int led_asknumber(int *value, const char *prompt) {
  assert(value);
  char answer[NUMLEN + 1] = "";
  vis_readedittext(prompt, answer, NUMLEN);
  int v = led_parsesmallnum(answer);
  if (v == -2) vis_errnumval();
  if (v < 0) return -1;
  *value = v;
  return 0;
}
