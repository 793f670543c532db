// The input options dialog of dgr (5000, "Anzeigeeinstellungen"): grid and angle release,
// automatic corners, angle direction and both grids (the grid items of sed_grid.h), coordinate
// unit, pick mode and the display switches.
#include <cassert>

#include "led_state.h"
#include "rtp_settings.h"
#include "sed_cmd.h"
#include "sed_draw.h"
#include "sed_grid.h"
#include "sed_settings.h"
#include "sed_shell.h"
#include "sed_st.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

constexpr double kMm = 37.795275590551185;  // internal units per mm
constexpr int kUnitMm = 0;                  // unit code of the dialog: lengths in mm
constexpr double kWidth = 39.2, kHeight = 17.2;
constexpr double kLabelX = 0.5, kCtrlX = 18.5;
constexpr int kActAngle = 1, kActInput = 2, kActBack = 3, kActDefaults = 4;
constexpr char kTitle[] = "Anzeigeeinstellungen";
constexpr int kRedrawId = 101;  // the full redraw runs as the zoom to the whole element does

// The radio rows below the grids: label, two choices (values 0 and 1), the integer parameter
// they set and the rows of the label and of each radio button.
struct RadioRow {
  const char *label;
  const char *choice[2];
  int par;
  double row, row1, row2;
};
constexpr RadioRow kRadios[] = {
    {"%&Koordinatenanzeige :", {"&mm", "&Inch"}, SED_IP_UNITS, 7, 7, 7},
    {"Pickmodus :", {"&Best Pick", "&Elementauswahl"}, SED_IP_PICKMODE, 8, 8, 9},
    {"Pickpunktanzeige :", {"&aus", "&ein"}, SED_IP_PICKDISP, 10, 10, 10},
    {"Infoanzeige :", {"&aus", "&ein"}, SED_IP_INFODISP, 11, 11, 11},
    {"Fehleranzeige :", {"&Highlight", "&Muster/Strichelung"}, SED_IP_ERRDISP, 12, 12, 13},
    {"Linien Plotvorschau :", {"&Keine", "&Plotstiftbreite"}, SED_IP_LINEPLOT, 14, 14, 14},
};
constexpr int kNRadios = sizeof kRadios / sizeof kRadios[0];

int add(unsigned kind, int aux, int action, int ival, double x, double y, double w,
        const char *text, const char *label) {
  return vis_dialadd(kind, aux, action, ival, 0, 0, 0, text, 0, x, y, w, 0, label);
}

// Every item; radio[i] receives the first radio button of row i, *corner the check box of the
// automatic corners. 0 or -1 (memory).
int build(SedGridState *g, int *radio, int *corner) {
  const SedGridLayout lay{SED_GRID_OPTIONS,   kLabelX, kCtrlX + 12, kCtrlX,
                          {0, 2, 3, 4, 5, 6}, 20,      9,           kActAngle,
                          kActInput,          kActBack};
  if (sed_gridadd(g, lay) != 0) return -1;
  *corner = add(VIS_DK_CHECKTEXT, 0, 0, sed_ipar(SED_IP_AUTOCORNER) != 0, kLabelX, 1, 0, nullptr,
                "&Automatische Verbindungsecken");
  if (*corner < 0) return -1;
  for (int i = 0; i < kNRadios; ++i) {
    const RadioRow &r = kRadios[i];
    if (add(VIS_DK_LABEL, 0, 0, 0, kLabelX, r.row, 0, nullptr, r.label) < 0) return -1;
    radio[i] = add(VIS_DK_RADIO, 0, 0, sed_ipar(r.par), kCtrlX, r.row1, 0, nullptr, r.choice[0]);
    if (radio[i] < 0) return -1;
    const double x2 = r.row2 == r.row1 ? kCtrlX + 9 : kCtrlX;
    if (add(VIS_DK_RADIONEXT, 1, 0, 0, x2, r.row2, 0, nullptr, r.choice[1]) < 0) return -1;
  }
  const double buttons = 15.6;
  bool ok = add(VIS_DK_OK, 0, 0, 0, kLabelX, buttons, 0, nullptr, nullptr) >= 0 &&
            add(VIS_DK_CANCEL, 0, 0, 0, kLabelX + 8, buttons, 0, nullptr, nullptr) >= 0 &&
            add(VIS_DK_BUTTON, 0, kActDefaults, 0, kLabelX + 19, buttons, 18,
                "Diese Einstellungen als Default in vux.ini eintragen", "Defaults Speichern") >= 0;
  return ok ? 0 : -1;
}

}  // namespace

int sed_inputoptions() {
  if (vis_dialclr() != 0) return -1;
  SedGridState g;
  sed_gridopen(&g);
  int radio[kNRadios], corner = -1;
  if (build(&g, radio, &corner) != 0) {
    vis_dialclr();
    vis_errnomem();
    return -1;
  }
  int code;
  for (;;) {
    sed_gridupdate(&g);
    code = vis_dialask(kTitle, kUnitMm, kMm, kWidth, kHeight);
    if (code < 0) {  // Cancel: nothing changes
      vis_dialclr();
      return -1;
    }
    if (sed_gridaction(&g, code)) continue;
    if (code != 0 && code != kActDefaults) continue;
    const char *err = sed_gridcheck(&g);
    if (!err) break;
    vis_msgbox(2, err, "");
  }
  int n = 0;
  const VisDialItem *it = vis_dialitems(0, &n);
  assert(it && corner < n);
  sed_ipar(SED_IP_AUTOCORNER) = it[corner].ival;
  for (int i = 0; i < kNRadios; ++i) sed_ipar(kRadios[i].par) = it[radio[i]].ival;
  vis_dialclr();
  sed_gridstore(g);
  sed_syncdisplay();
  if (code == kActDefaults) rtp_inidefaults("dgrviewset");
  LedState &l = led_st();
  const int savedid = l.cmdid;
  l.cmdid = sed_shell().cmdid = kRedrawId;
  sed_redraw();
  l.cmdid = sed_shell().cmdid = savedid;
  vis_statmsg("Parameter gesetzt.");
  return 0;
}
