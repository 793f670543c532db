// artscope's display settings dialog (5000, cvw_view.h).
//
// Dialog 1000: the input grid (drop-down over the grid choices, its X and Y fields), the
// background grid (the same, with "Linien"), the coordinate display unit, the width display
// limit, the colour assignment and the drawing mode in rows 0 to 7 (labels at column 0, controls
// after the widest label), a line above OK, Cancel and "Defaults Speichern" (each as wide as its
// text). Lengths show in the unit of the coordinate display buttons (mm or inch) and are kept in
// internal units (37.795275590551185 per mm).

#include <algorithm>
#include <iterator>

#include "cvw_dlggrid.h"
#include "cvw_draw.h"
#include "cvw_settings.h"
#include "cvw_shell.h"
#include "cvw_view.h"
#include "led_color.h"
#include "led_state.h"
#include "rtp_settings.h"
#include "vis_dlg.h"
#include "vis_dlgfit.h"
#include "vis_input.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_open.h"
#include "vis_prompt.h"

namespace {

constexpr int kKey = 1000;
constexpr double kHeight = 9.9;
constexpr double kLabel = 0, kField = 8, kDrop = 22;
constexpr const char *kLabels[] = {
    "%&Eingaberaster :",     "&Hintergrundraster :", "%K&oordinatenanzeige :",
    "Bre&itendarstellung :", "Farbenzuordnun&g :",   "%Zei&chenmodus :"};
constexpr int kDecimals = 5;
constexpr double kUnitsPerMm = 37.795275590551185;
// Action codes of the items: a grid drop-down changed (1 input, 2 background), the unit buttons
// (3), "Defaults Speichern" (5).
constexpr int kActInput = 1, kActBack = 2, kActUnit = 3, kActDefaults = 5;

// The values and the item indexes of one build.
struct Values {
  CvwDlgView view;
  int ilines = -1, iunit = -1, iwidth = -1, icolor = -1, idraw = -1;
};

int add(unsigned kind, int aux, int action, int ival, double rval, double x, double y, double w,
        const char *label) {
  return vis_dialadd(kind, aux, action, ival, 0, 0, rval, nullptr, 0, x, y, w, 0, label);
}

bool addcombo(int *index, double ctrl, double y, const char *label, int value, const char *a,
              const char *b) {
  if (add(VIS_DK_LABEL, 0, 0, 0, 0, kLabel, y, 0, label) < 0) return false;
  *index = add(VIS_DK_COMBO, 0, 0, value, 0, ctrl, y, kDrop, nullptr);
  return *index >= 0 && add(VIS_DK_COMBOENTRY, 0, 0, 0, 0, 0, 0, 0, a) >= 0 &&
         add(VIS_DK_COMBOENTRY, 0, 0, 1, 0, 0, 0, 0, b) >= 0;
}

// The items; the width in columns in *width. 0, or -1 when memory ran out.
int build(Values *v, double *width) {
  const unsigned length = VIS_DK_REAL | VIS_DF_LENGTH;
  const double ctrl = vis_dlglabelcols(kLabels, int(std::size(kLabels)));
  CvwDlgView &w = v->view;
  *width = ctrl + kDrop + 2;
  double right = 0;
  bool ok =
      cvw_dlggridadd(&w.input, kLabel, ctrl, 0, kDrop, kLabels[0], kActInput) &&
      cvw_dlggridadd(&w.back, kLabel, ctrl, 2, kDrop, kLabels[1], kActBack) &&
      (v->ilines = add(VIS_DK_CHECKTEXT, 0, 0, w.lines, 0, ctrl + 12, 3, 0, "Linien")) >= 0 &&
      add(VIS_DK_LABEL, 0, 0, 0, 0, kLabel, 4, 0, kLabels[2]) >= 0 &&
      (v->iunit = add(VIS_DK_RADIO, 0, kActUnit, w.dispunits, 0, ctrl, 4, 0, "&mm")) >= 0 &&
      add(VIS_DK_RADIONEXT, 1, kActUnit, 0, 0, ctrl + 7, 4, 0, "&Inch") >= 0 &&
      add(VIS_DK_LABEL, 0, 0, 0, 0, kLabel, 5, 0, kLabels[3]) >= 0 &&
      (v->iwidth = add(length, 0, kDecimals, 0, w.width, ctrl, 5, kField, nullptr)) >= 0 &&
      addcombo(&v->icolor, ctrl, 6, kLabels[4], w.color, "&D-Code Zuordnung", "&Lagenzuordnung") &&
      addcombo(&v->idraw, ctrl, 7, kLabels[5], w.draw, "&Flaechendarstellung",
               "&Randdarstellung") &&
      add(VIS_DK_HLINE, 0, 0, 0, 0, 0, 8.4, *width - 1, nullptr) >= 0 &&
      vis_dlgbuttons(8.8, "Defaults Speichern", kActDefaults, nullptr, &right);
  *width = std::max(*width, right + 1);
  return ok ? 0 : -1;
}

// Reads the items into v (the grid choices too).
void readvalues(Values *v) {
  CvwDlgView &w = v->view;
  for (CvwDlgGrid *g : {&w.input, &w.back}) cvw_dlggridread(g);
  cvw_dlgint(v->ilines, &w.lines);
  cvw_dlgint(v->iunit, &w.dispunits);
  cvw_dlgreal(v->iwidth, &w.width);
  cvw_dlgint(v->icolor, &w.color);
  cvw_dlgint(v->idraw, &w.draw);
}

}  // namespace

int cvw_viewdialog() {
  if (vis_dialclr() != 0) return 0;  // a queued answer: no dialog
  Values v;
  cvw_dlgviewinit(&v.view);
  double width = 0;
  if (build(&v, &width) != 0) {
    vis_dialclr();
    vis_errnomem();
    return -1;
  }
  int code = 0;
  for (;;) {
    cvw_dlggridshow(&v.view.input);
    cvw_dlggridshow(&v.view.back);
    vis_dialkey = kKey;
    code = vis_dialask("Anzeigeeinstellungen", v.view.dispunits, kUnitsPerMm, width, kHeight);
    if (code < 0 || (code != 0 && code != kActDefaults && code > kActUnit)) {
      vis_dialclr();  // Cancel: nothing changes
      return 0;
    }
    readvalues(&v);
    if (code != 0 && code != kActDefaults) continue;  // a grid choice or the unit: shown again
    const char *err = cvw_dlgviewcheck(v.view);
    if (!err) break;
    vis_msgbox(2, err, "");
  }
  vis_dialclr();
  cvw_dlgviewstore(v.view);
  if (code == kActDefaults) rtp_inidefaults("cvviewset");
  // The view changed: redrawn as by the fit command (the "_zoom" event program runs).
  cvw_dlgredraw(1);
  vis_statmsg("Parameter gesetzt.");
  return 0;
}
