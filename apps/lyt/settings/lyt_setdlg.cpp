// The global settings dialog "Parametereinstellungen" (command 5006): the frame around the
// eleven tab pages (lyt_setdlg.h). Pages 0..4 come from lyt_settabs1.h, pages 5..10 from
// lyt_settabs2.h; both are driven in the same steps: open, add, update, action, check, store.
//
// Geometry (dialog character units): 79 by 14.6; the tab control fills the dialog less 2 to
// the right and below; the row under the tabs is row 13. Lengths are shown in mm (unit code 0)
// or mil (2) with 37.795275590551185 internal units per mm.
#include "lyt_setdlg.h"

#include <cstdio>

#include "led_color.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_airline.h"
#include "lyt_cmd.h"
#include "lyt_dispsw.h"
#include "lyt_groupset.h"
#include "lyt_settabs1.h"
#include "lyt_settabs2.h"
#include "utl_path.h"
#include "utl_start.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_prompt.h"

namespace {

constexpr double kMm = 37.795275590551185;  // internal units per mm
constexpr double kWidth = 79, kHeight = 14.6;
constexpr double kMargin = 2;  // the tab control leaves this much right and below
constexpr double kButtonRow = 13;
constexpr int kUnitMm = 0, kUnitMil = 2;
constexpr int kPathMax = 240;  // bytes of the font file paths
constexpr char kTitle[] = "Parametereinstellungen";
constexpr char kSet[] = "lytsetall";
constexpr int kSteps = 24;  // storing steps before the defaults question

// Frame action codes.
enum {
  A_UNIT = 6,
  A_NETSHOW = 7,
  A_NETHIDE = 8,
  A_SAVE = 20,
  A_LAST = 46,  // codes above it end the dialog as Cancel does
};

constexpr const char *kTabs[LYT_SET_TABS] = {"Allgemein", "DRC",     "Mincon", "Baute&ile",
                                             "Bahnen",    "Fuellen", "Texte",  "Ansicht/Edit",
                                             "Raster",    "Gruppe",  "CAM"};

int add(unsigned flags, int aux, int action, int ival, const char *text, double x, double y,
        double w, double h, const char *label) {
  return vis_dialadd(flags, aux, action, ival, 0, 0, 0, text, 0, x, y, w, h, label);
}

// The tab control with its tabs, the pages and the row under the tabs; *tab receives the
// index of the tab control's item and *unit that of the first unit radio. 0 or -1.
int build(LytSetDlg &d, int *tab, int *unit) {
  *tab = add(VIS_DK_TAB | VIS_DF_RIGHTREL | VIS_DF_BOTTOMREL, 0, 0, lyt_settab(), nullptr, 0, 0,
             kMargin, kMargin, nullptr);
  if (*tab < 0) return -1;
  for (int t = 0; t < LYT_SET_TABS; ++t) {
    char plain[VIS_DLG_LABELLEN + 1];
    vis_plainmenutext(plain, kTabs[t], VIS_DLG_LABELLEN);
    if (add(VIS_DK_ROW, 0, 0, t, nullptr, 0, 0, 0, 0, plain) < 0) return -1;
  }
  for (int t = 0; t < LYT_SET_TABS; ++t) {
    int r = t < 5 ? lyt_set1add(d, t) : lyt_set2add(d, t);
    if (r != 0 || add(VIS_DK_PAGE, 0, 0, t == LYT_SET_TABS - 1, nullptr, 0, 0, 0, 0, nullptr) < 0)
      return -1;
  }
  if (add(VIS_DK_OK, 0, 0, 0, nullptr, 0, kButtonRow, 0, 0, nullptr) < 0 ||
      add(VIS_DK_CANCEL, 0, 0, 0, nullptr, 5, kButtonRow, 0, 0, nullptr) < 0 ||
      add(VIS_DK_LABEL, 0, 0, 0, nullptr, 16, kButtonRow, 0, 0, "Einheiten :") < 0)
    return -1;
  *unit = add(VIS_DK_RADIO, kUnitMm, A_UNIT, d.unit, nullptr, 24, kButtonRow, 0, 0, "mm");
  if (*unit < 0 ||
      add(VIS_DK_RADIONEXT, kUnitMil, A_UNIT, 0, nullptr, 32, kButtonRow, 0, 0, "mil") < 0)
    return -1;
  const char *save = lyt_dswmsg(LYT_DSW_SAVEDEF);
  const double x = kWidth - vis_dialtextlen(0, save) - 4;
  return add(VIS_DK_BUTTON, 0, A_SAVE, 0, lyt_dswmsg(LYT_DSW_SAVEDEFTIP), x, kButtonRow, 0, 0,
             save) < 0
             ? -1
             : 0;
}

int itemival(int index) {
  int n = 0;
  const VisDialItem *it = vis_dialitems(0, &n);
  return it && index >= 0 && index < n ? it[index].ival : 0;
}

// The end after a failure while storing.
int nomem() {
  vis_dialclr();
  vis_errnomem();
  return -1;
}

// The storing order; the redraw owed so far follows step 22. 0 or -1 (memory).
int store(LytSetDlg &d) {
  for (int step = 1; step <= kSteps; ++step) {
    if (lyt_set1store(d, step) != 0 || lyt_set2store(d, step) != 0) return -1;
    if (step == 22 && d.redraw) {
      if (d.viewchanged) led_colors().dispchanged = 1;
      led_redraw();
    }
  }
  return 0;
}

// Opening steps 2 to 4. 0 or -1 (memory).
int open(LytSetDlg &d, int *tab, int *unit) {
  char path[kPathMax + 1];
  if (utl_findconfig(path, utl_progdir(), UTL_DATA_FONTLIB.file, UTL_DATA_FONTLIB.env, kPathMax,
                     UTL_DATA_FONTLIB.kind) < 0)
    return -1;
  d.fontfile = path;
  d.fontalt = utl_altconfpath(path, UTL_DATA_FONTLIB.file, kPathMax);
  d.unit = led_st().unit ? kUnitMil : kUnitMm;
  d.outlinelayer = led_st().outlinelayer;
  if (lyt_set1open(d) != 0 || lyt_set2open(d) != 0) return -1;
  return build(d, tab, unit);
}

}  // namespace

int &lyt_settab() {
  static int tab = 0;
  return tab;
}

int led_settings() {
  if (int r = vis_dialclr(); r != 0) return r;
  LytSetDlg d;
  int tab = -1, unit = -1;
  if (open(d, &tab, &unit) != 0) return nomem();
  led_undocommit();
  int code;
  for (;;) {
    lyt_set1update(d);
    lyt_set2update(d);
    vis_dialkey = LYT_SET_DLG;
    code = vis_dialask(kTitle, d.unit, kMm, kWidth, kHeight);
    if (code == A_UNIT) {
      d.unit = itemival(unit);
      continue;
    }
    if (code == A_NETSHOW || code == A_NETHIDE) {  // leaves the dialog, tab not remembered
      vis_dialclr();
      return led_airlinevis(code - A_NETSHOW);
    }
    if (code < 0 || code > A_LAST || code == 25 || code == 26) break;
    if (code == 0 || code == A_SAVE) {
      const char *err = lyt_set1check(d);
      if (!err) err = lyt_set2check(d, 0);
      if (!err) err = lyt_set2check(d, 1);  // the font last: a refused OK loads none
      if (!err) break;
      vis_msgbox(2, err, "");
      continue;
    }
    if (lyt_set1action(d, code)) continue;
    int r = lyt_set2action(d, code);
    if (r < 0) return nomem();
    if (r == 0) break;  // no item carries the code: as Cancel
  }
  lyt_settab() = itemival(tab);
  if (code != 0 && code != A_SAVE) {  // Cancel: what the buttons did stays done
    vis_dialclr();
    return d.redraw ? led_redraw() : (code < 0 ? code : -1);
  }
  if (store(d) != 0) return nomem();
  vis_dialclr();
  return lyt_setdone(code == A_SAVE, kSet);
}

void lyt_setdlgwire() {
  lyt_sethandler(5006, [](int, int, int) { return led_settings(); });
}
