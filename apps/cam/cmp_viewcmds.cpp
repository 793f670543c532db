// The view commands of cam: zoom window (104, the front end's), window centre (105), input grid
// (106, 9050), highlight focus (111), and the grid and view settings dialog (5000,
// cmp_griddialog) with the grid table and the grid choice lists that the tabbed settings
// dialog shares.
#include <cmath>
#include <cstdio>

#include "cmp_layersel.h"
#include "cmp_params.h"
#include "cmp_setdlg.h"
#include "cmp_shell.h"
#include "led_ask.h"
#include "led_color.h"
#include "led_msg.h"
#include "led_state.h"
#include "led_view.h"
#include "led_zoom.h"
#include "rtp_settings.h"
#include "rtp_shellcmd.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_view.h"

namespace {

// The row number is the choice number used in the dialogs, and values are internal units: 1/10
// inch is 96. The row without a grid must stay last, because cmp_gridadd recognises it as
// CMP_NGRIDS - 1.
const CmpGrid kGrids[CMP_NGRIDS] = {
    {"%1/&10 Zoll", 96},
    {"1/&20 Zoll", 48},
    {"1/&40 Zoll", 24},
    {"1/&60 Zoll", 16},
    {"1/&80 Zoll", 12},
    {"1/100 Zoll", 9.6},
    {"1/120 Zoll", 8},
    {"1/160 Zoll", 6},
    {"1/200 Zoll", 4.8},
    {"1/240 Zoll", 4},
    {"1/480 Zoll", 2},
    {"%0.05  mm", 1.8897637795275593},
    {"0.1   mm", 3.7795275590551185},
    {"0.125 mm", 4.724409448818898},
    {"0.25  mm", 9.448818897637796},
    {"0.5   mm", 18.897637795275593},
    {"0.625 mm", 23.62204724409449},
    {"1.0   mm", 37.795275590551185},
    {"1.25  mm", 47.24409448818898},
    {"2.0   mm", 75.59055118110237},
    {"2.5   mm", 94.48818897637796},
    {"10.0  mm", 377.9527559055118},
    {"&Kein Grid", 0},
};
// One index serves the factors, both label lists and the grid mode. Mode 1 to 4 means input =
// factor * background, and 16, 32, 48 or 64 means background = factor * input, so 32 stands for
// half the input grid.
const double kFactor[4] = {0.25, 0.5, 1, 2};
const char *const kMultIn[4] = {"0.25 * Hintergrundraster", "0.5 * Hintergrundraster",
                                "Hintergrundraster", "2.0 * Hintergrundraster"};
const char *const kMultBg[4] = {"0.25 * Eingaberaster", "0.5 * Eingaberaster", "Eingaberaster",
                                "2.0 * Eingaberaster"};
constexpr char kDefaults[] = "Defaults Speichern";
constexpr char kDefaultsTip[] = "Diese Einstellungen als Default in vux.ini eintragen";
// Numbering starts at 1 because cmp_griddialog treats 0 as OK. kActSave must stay the largest, as
// that dialog takes any higher result as an abort.
enum { kActInput = 1, kActBack, kActUnit, kActSave };

// Fills in the vis_dialadd arguments that no item here uses. The result is the item's index,
// needed later to read its value, or negative on failure.
int add(unsigned flags, int aux, int action, int ival, double rval, double x, double y, double w,
        const char *label, const char *text = nullptr) {
  return vis_dialadd(flags, aux, action, ival, 0, 0, rval, text, 0, x, y, w, 0, label);
}

// 105: a point from the point input with the jump popup; the view centres on it.
int cmd_wincentre(int, int, int) {
  LedState &st = led_st();
  if (st.elemclass < 0) return led_msgbadlevel(), -1;
  // An abandoned point input ends the command with 0 and leaves the view alone.
  if (rtp_pointjump('f', 0, st.originx, st.originy, 0, 0) != 0) return 0;
  vis_clrmsg();
  LedViewState &v = led_viewstate();
  // Saved before led_viewcenter moves the view, otherwise the previous view would equal the new
  // one.
  v.prevx = st.viewx, v.prevy = st.viewy, v.prevzoom = st.zoom;
  led_viewcenter(vis_pointer.x, vis_pointer.y);
  return 0;
}

// 106, 9050: the input grid from the grid popups; a derived background grid follows it, an
// input grid factor ends.
int cmd_inputgrid(int, int, int) {
  LedState &st = led_st();
  double x = st.gridx, y = st.gridy;
  if (led_askgrid("Eingaberaster", &x, &y) != 0) return 0;
  st.gridx = x, st.gridy = y;
  int hi = st.gridmode & 0xF0;
  // The background is derived, so it is recomputed from the new input grid: with mode 32 an input
  // grid of 48 units gives a background of 24.
  if (hi == 16 || hi == 32 || hi == 48 || hi == 64) {
    st.bgridx = x * kFactor[hi / 16 - 1];
    st.bgridy = y * kFactor[hi / 16 - 1];
  } else {
    // Clears the input factor; otherwise the grid just entered would still count as a multiple of
    // the background.
    st.gridmode &= ~0xF;
  }
  st.zoompending = 1;
  led_redraw();
  return 0;
}

// 111: only highlighted items drawn, or all again.
int cmd_highlfocus(int, int, int) {
  LedState &st = led_st();
  if (st.elemclass < 0) return led_msgbadlevel(), -1;
  st.highlfocus = !st.highlfocus;
  led_redraw();
  return 0;
}

int cmd_zoomwindow(int, int, int) {
  led_zoomwindowjump('f');
  return 0;
}

}  // namespace

const CmpGrid *cmp_gridtable() { return kGrids; }

// Turns a stored grid into its list choice. The mode is looked at before the values, so a derived
// grid shows as a factor even when its size equals a table row.
int cmp_gridpreset(double x, double y, int isinput, int gridmode) {
  if (isinput && gridmode >= 1 && gridmode <= 4) return CMP_GRID_MULT + gridmode - 1;
  int hi = gridmode & 0xF0;
  if (!isinput && (hi == 16 || hi == 32 || hi == 48 || hi == 64))
    return CMP_GRID_MULT + hi / 16 - 1;
  // Both axes must match the same row, so 48 by 24 units ends as the free grid. The closest rows,
  // 4.8 and 4.7244, lie 0.076 apart, so with a tolerance of 0.01 no more than one can match.
  for (int i = 0; i < CMP_NGRIDS; i++)
    if (std::fabs(kGrids[i].value - x) <= 0.01 && std::fabs(kGrids[i].value - y) <= 0.01) return i;
  return CMP_GRID_OTHER;
}

// Brings a derived grid up to date before its fields are shown. The background factor is tested
// first and the input factor only after it, so the two are never computed from each other: an
// input of 48 with factor 2 shows a background of 96.
void cmp_gridprepare(CmpGridForm *f) {
  if (f->bgchoice >= CMP_GRID_MULT) {
    double k = kFactor[f->bgchoice - CMP_GRID_MULT];
    f->bgx = f->inx * k, f->bgy = f->iny * k;
  } else if (f->inchoice >= CMP_GRID_MULT) {
    double k = kFactor[f->inchoice - CMP_GRID_MULT];
    f->inx = f->bgx * k, f->iny = f->bgy * k;
  }
}

int cmp_gridadd(const CmpGridForm &f, double x, double y, int inaction, int bgaction,
                CmpGridItems *it) {
  const unsigned len = VIS_DK_REAL | VIS_DF_LENGTH;
  // Pass 0 builds the input grid's rows, pass 1 the background's two rows below.
  for (int g = 0; g < 2; g++) {
    const bool in = g == 0;
    const int choice = in ? f.inchoice : f.bgchoice, other = in ? f.bgchoice : f.inchoice;
    const double row = y + 2 * g;
    // X and Y can be edited for the free grid alone; for the other choices they show the table or
    // derived value.
    const unsigned off = choice == CMP_GRID_OTHER ? 0 : VIS_DF_DISABLED;
    if (add(VIS_DK_LABEL, 0, 0, 0, 0, x, row, 0,
            in ? "%Eingabe&raster :" : "%Hintergrund&raster :") < 0)
      return -1;
    int c = add(VIS_DK_COMBO, 0, 0, choice, 0, x + 16, row, 22, nullptr);
    if (c < 0) return -1;
    for (int e = 0; e < CMP_GRID_MULT + 4; e++) {
      const char *label = e < CMP_NGRIDS        ? kGrids[e].label
                          : e == CMP_GRID_OTHER ? "Anderes &Grid"
                          : in                  ? kMultIn[e - CMP_GRID_MULT]
                                                : kMultBg[e - CMP_GRID_MULT];
      // Once one grid is a factor of the other, the other list loses its factor entries, which
      // keeps the two from depending on each other. The entries still run through the same numbers
      // e.
      unsigned flags =
          e >= CMP_GRID_MULT && other >= CMP_GRID_MULT ? VIS_DK_SKIP : VIS_DK_COMBOENTRY;
      if (add(flags, 0, in ? inaction : bgaction, e, 0, 0, 0, 0, label) < 0) return -1;
    }
    int lx = add(VIS_DK_LABEL | off, 0, 0, 0, 0, x, row + 1, 0, "X :");
    int fx = add(len | off, 0, 5, 0, in ? f.inx : f.bgx, x + 4, row + 1, 10, nullptr);
    int ly = add(VIS_DK_LABEL | off, 0, 0, 0, 0, x + 15, row + 1, 0, "Y :");
    int fy = add(len | off, 0, 5, 0, in ? f.iny : f.bgy, x + 19, row + 1, 10, nullptr);
    // The display switch is disabled when the choice is no grid at all.
    const unsigned chk = choice == CMP_NGRIDS - 1 ? VIS_DF_DISABLED : 0;
    int cb = add(VIS_DK_CHECK | chk, 0, 0, in ? f.indisp : f.bglines, 0, x + 30, row + 1, 0,
                 in ? "Anzeige" : "Linien");
    // Returns without clearing what was already added; the caller has to empty the dialog, as
    // cmp_griddialog does.
    if (lx < 0 || fx < 0 || ly < 0 || fy < 0 || cb < 0) return -1;
    (in ? it->inchoice : it->bgchoice) = c;
    (in ? it->inx : it->bgx) = fx;
    (in ? it->iny : it->bgy) = fy;
    (in ? it->indisp : it->bglines) = cb;
  }
  return 0;
}

void cmp_gridread(const CmpGridItems &it, const VisDialItem *items, CmpGridForm *f) {
  // The old choices tell which X and Y fields were open while the dialog was shown, since
  // cmp_gridadd enabled them by those. Going by the new choice would miss numbers typed just
  // before the choice changed.
  int oldin = f->inchoice, oldbg = f->bgchoice;
  f->inchoice = items[it.inchoice].ival;
  f->bgchoice = items[it.bgchoice].ival;
  if (oldin == CMP_GRID_OTHER) f->inx = items[it.inx].rval, f->iny = items[it.iny].rval;
  if (oldbg == CMP_GRID_OTHER) f->bgx = items[it.bgx].rval, f->bgy = items[it.bgy].rval;
  f->indisp = items[it.indisp].ival;
  f->bglines = items[it.bglines].ival;
  // A table row overrides both axes, so moving from a free 5 by 7 grid to 1/20 inch gives 48 by
  // 48. Moving from 1/20 inch to the free grid keeps 48 by 48 as the starting values.
  if (f->inchoice < CMP_NGRIDS) f->inx = f->iny = kGrids[f->inchoice].value;
  if (f->bgchoice < CMP_NGRIDS) f->bgx = f->bgy = kGrids[f->bgchoice].value;
}

// Zero is refused for a free grid alone, because the table's row without a grid has the value 0.
// The result tells which grid failed: -1 the input, -2 the background.
int cmp_gridcheck(const CmpGridForm &f) {
  if (f.inchoice == CMP_GRID_OTHER && (f.inx <= 1e-20 || f.iny <= 1e-20)) {
    vis_msgbox(2, "Ungueltiges Eingaberaster!", nullptr);
    return -1;
  }
  if (f.bgchoice == CMP_GRID_OTHER && (f.bgx <= 1e-20 || f.bgy <= 1e-20)) {
    vis_msgbox(2, "Ungueltiges Hintergrundraster!", nullptr);
    return -2;
  }
  return 0;
}

void cmp_gridstore(const CmpGridForm &f) {
  LedState &st = led_st();
  int mode = 0;
  if (f.bgchoice >= CMP_GRID_MULT)
    mode = 16 * (f.bgchoice - CMP_GRID_MULT + 1);
  else if (f.inchoice >= CMP_GRID_MULT)
    mode = f.inchoice - CMP_GRID_MULT + 1;
  st.gridmode = mode;
  st.gridx = f.inx, st.gridy = f.iny;
  st.griddots = f.indisp;
  st.bgridx = f.bgx, st.bgridy = f.bgy;
  // Must run before gridlines is overwritten, since it acts when the lines go from off to on.
  // Colour 15 is then replaced by 8; any other colour stays.
  if (f.bglines && !st.gridlines && led_getlaycolor(-8) == 15) led_setlaycolor(-8, 8);
  st.gridlines = f.bglines;
  // The derived grid is computed again from its base, because X or Y may have been edited after
  // the last cmp_gridprepare and the form would still hold the old product.
  if (mode >= 1 && mode <= 4)
    st.gridx = st.bgridx * kFactor[mode - 1], st.gridy = st.bgridy * kFactor[mode - 1];
  if (mode >= 16)
    st.bgridx = st.gridx * kFactor[mode / 16 - 1], st.bgridy = st.gridy * kFactor[mode / 16 - 1];
}

// The reverse of cmp_gridstore: sizes and switches are copied, and the choices are worked out from
// the sizes and the mode.
CmpGridForm cmp_gridform() {
  const LedState &st = led_st();
  CmpGridForm f{};
  f.inx = st.gridx, f.iny = st.gridy, f.bgx = st.bgridx, f.bgy = st.bgridy;
  f.indisp = st.griddots, f.bglines = st.gridlines;
  f.inchoice = cmp_gridpreset(f.inx, f.iny, 1, st.gridmode);
  f.bgchoice = cmp_gridpreset(f.bgx, f.bgy, 0, st.gridmode);
  return f;
}

// The mirroring is held in both the editor state and the view, which must agree. An unchanged
// value returns early and requests no new zoom; the redraw itself is left to the caller.
void cmp_setsolderview(int view) {
  LedState &st = led_st();
  if (view == st.mirror) return;
  st.mirror = view;
  vis_view.mirror = view;
  vis_setscrollbars(st.viewx, st.viewy);
  st.zoompending = 1;
}

int cmp_griddialog() {
  LedState &st = led_st();
  CmpShell &sh = cmp_shell();
  CmpGridForm g = cmp_gridform();
  int unit = sh.coordunit;
  double wide = st.widthlimit;
  int airline = st.airlinecolor, preview = st.penwidth, solder = st.mirror,
      colstore = st.colortablemode;
  // Each pass builds the dialog anew from the local values, so a changed choice or unit shows its
  // effect at once. The settings are written after the checks pass, so cancelling changes nothing.
  for (;;) {
    cmp_gridprepare(&g);
    if (vis_dialclr() != 0) return -1;
    CmpGridItems gi;
    bool ok = cmp_gridadd(g, 0, 0, kActInput, kActBack, &gi) == 0;
    int ur = -1, wf = -1, ac = -1, pr = -1, sv = -1, cs = -1;
    if (ok) {
      add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 4, 0, "K&oordinatenanzeige :");
      ur = add(VIS_DK_RADIO, 0, kActUnit, unit, 0, 16, 4, 0, "&mm");
      add(VIS_DK_RADIONEXT, 1, kActUnit, 0, 0, 24, 4, 0, "&Inch");
      add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 5, 0, "%Bre&itendarstellung :");
      wf = add(VIS_DK_REAL | VIS_DF_LENGTH, 0, 5, 0, wide, 16, 5, 12, nullptr);
      add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 6, 0, "Mincon-Farbe :");
      ac = add(VIS_DK_COMBO, 0, 0, airline, 0, 16, 6, 22, nullptr);
      add(VIS_DK_COMBOENTRY, 0, 0, 0, 0, 0, 0, 0, "&Unroutesfarbe");
      add(VIS_DK_COMBOENTRY, 0, 0, 1, 0, 0, 0, 0, "&Lagenfarbe");
      add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 7, 0, "Linien Plotvorschau :");
      pr = add(VIS_DK_RADIO, 0, 0, preview, 0, 16, 7, 0, "&Keine");
      add(VIS_DK_RADIONEXT, 1, 0, 0, 0, 25, 7, 0, "&Plotstiftbreite");
      add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 8, 0, "Loetseitenansicht :");
      sv = add(VIS_DK_RADIO, 0, 0, solder, 0, 16, 8, 0, "&aus");
      add(VIS_DK_RADIONEXT, 1, 0, 0, 0, 23, 8, 0, "X-Achse");
      add(VIS_DK_RADIONEXT, 2, 0, 0, 0, 31, 8, 0, "Y-Achse");
      add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 9, 0, "Farbspeicherung :");
      cs = add(VIS_DK_COMBO, 0, 0, colstore, 0, 16, 9, 22, nullptr);
      add(VIS_DK_COMBOENTRY, 0, 0, 0, 0, 0, 0, 0, "Farb&tabellennamen");
      add(VIS_DK_COMBOENTRY, 0, 0, 1, 0, 0, 0, 0, "Farben mit &Element");
      add(VIS_DK_HLINE, 0, 0, 0, 0, 0, 10.3, 40, nullptr);
      // OK and Cancel on the row of "Defaults Speichern", not over the first row.
      add(VIS_DK_OK, 0, 0, 0, 0, 0, 10.6, 0, nullptr);
      add(VIS_DK_CANCEL, 0, 0, 0, 0, 7, 10.6, 0, nullptr);
      double bw = vis_dialtextlen(0, kDefaults) + 4;
      ok = add(VIS_DK_BUTTON, 0, kActSave, 0, 0, 37.5 - bw, 10.6, bw, kDefaults, kDefaultsTip) >= 0;
      ok = ok && ur >= 0 && wf >= 0 && ac >= 0 && pr >= 0 && sv >= 0 && cs >= 0;
    }
    if (!ok) {
      vis_dialclr();
      vis_errnomem();
      return -1;
    }
    vis_dialkey = 1000;
    int r = vis_dialask("Anzeigeeinstellungen", unit, CMP_MM, 40.2, 12.2);
    int n = 0;
    const VisDialItem *items = vis_dialitems(0, &n);
    if (r < 0 || r > kActSave || !items) {
      vis_dialclr();
      return -1;
    }
    // The entries are copied out before vis_dialclr empties the dialog; the item indices hold for
    // this pass alone.
    cmp_gridread(gi, items, &g);
    unit = items[ur].ival;
    wide = items[wf].rval;
    airline = items[ac].ival;
    preview = items[pr].ival;
    solder = items[sv].ival;
    colstore = items[cs].ival;
    vis_dialclr();
    // Actions other than OK and save just rebuild the dialog. A failed check does the same, with
    // the entries kept for correction.
    if (r != 0 && r != kActSave) continue;
    if (cmp_gridcheck(g) != 0) continue;
    if (wide <= 1e-20) {
      vis_msgbox(2, "Ungueltige Breitendarstellung!", nullptr);
      continue;
    }
    cmp_gridstore(g);
    st.widthlimit = st.minwide = wide;
    st.penwidth = preview;
    cmp_setsolderview(solder);
    st.colortablemode = colstore;
    st.airlinecolor = airline;
    sh.coordunit = st.unit = unit;
    // Comes after the assignments above, so the new settings are already in place when the
    // defaults are saved.
    if (r == kActSave) rtp_inidefaults("camviewset");
    // The redraw runs under command number 101, and the number of the running command is put back
    // afterwards.
    int id = st.cmdid;
    st.cmdid = 101;
    st.zoompending = 1;
    led_redraw();
    st.cmdid = id;
    vis_statmsg("Parameter gesetzt!");
    return 0;
  }
}

// Commands 106 and 9050 share one handler. The lambdas drop the three arguments; 107 and 5000 pass
// their dialog's result on, while 5004 always reports 0.
void cmp_viewcmdswire() {
  cmp_sethandler(104, cmd_zoomwindow);
  cmp_sethandler(105, cmd_wincentre);
  cmp_sethandler(106, cmd_inputgrid);
  cmp_sethandler(9050, cmd_inputgrid);
  cmp_sethandler(111, cmd_highlfocus);
  cmp_sethandler(107, [](int, int, int) { return cmp_palette(); });
  cmp_sethandler(5000, [](int, int, int) { return cmp_griddialog(); });
  cmp_sethandler(5004, [](int, int, int) {
    cmp_setdialog();
    return 0;
  });
}
