// Router control: the router options dialog (rte_cmds.h).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "led_state.h"
#include "rte_api.h"
#include "rte_cmds.h"
#include "rte_ctl.h"
#include "rte_param.h"
#include "vis_dlg.h"
#include "vis_dlgfit.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

// Codes with which rte_dialask returns to rte_optionsdialog. They start at 1 because 0 is the OK
// button and negative results end the dialog.
enum { ACT_RES = 1, ACT_LAYERS = 2, ACT_GRIDMODE = 3, ACT_MAXW = 4, ACT_MAXC = 5, ACT_UNIT = 6 };
// This is 960 / 25.4: lengths are held in units of 1/960 inch, which is why apply divides by 960
// before calling r_setdist.
constexpr double kUnitsPerMm = 37.795275590551185;
constexpr double kTenth = 0.0037795275590551186;  // 0.1 micrometre
constexpr int kCodes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1, -2};

struct Row {
  int layer = 1, dir = 1;  // layout layer + 1, direction entry
};
// A working copy of the options. The dialog edits only this, so cancelling leaves the router's
// parameters as they were; apply carries it over on OK.
struct OptValues {
  int layers, maxvias, code, viagrid, halfgrid, gridmode, ongrid, pincorner, pinentry, unit;
  double grid, width, clear, pinvia, supplen, fanout, border;
  std::array<Row, RTE_ROUTERLAYERS> rows;
};
// The item numbers that build hands to readback. A single number still at -1 has no item, and its
// value is then left unchanged.
struct OptItems {
  int layers = -1, maxvias = -1, code = -1, grid = -1, width = -1, clear = -1, pinvia = -1,
      supplen = -1, fanout = -1, border = -1, viagrid = -1, halfgrid = -1, gridmode = -1,
      ongrid = -1, pincorner = -1, pinentry = -1, unit = -1;
  std::array<int, RTE_ROUTERLAYERS> layer{}, dir{};
};

OptValues current() {
  const RteLayoutParams &p = rte_lp();
  OptValues v{};
  // The layer list of the dialog starts at 2, so a smaller count is raised to its first entry.
  v.layers = std::max(2, p.layers.count);
  // r_setpar called with -1 asks for the present value; setpar uses the same function with a new
  // value to set it.
  v.maxvias = r_setpar(RTE_P_MAXVIAS, -1), v.code = p.gridcode, v.grid = p.gridvalue;
  v.width = p.stdwidth, v.clear = p.stdclear, v.pinvia = p.pinviadist, v.supplen = p.maxsupplen;
  v.fanout = p.maxfanout, v.border = p.borderdist;
  v.viagrid = r_setpar(RTE_P_VIAGRID, -1), v.halfgrid = r_setpar(RTE_P_GRIDDIV, -1),
  v.gridmode = r_setpar(RTE_P_GRIDLESS, -1);
  v.ongrid = r_setpar(RTE_P_ONGRID, -1), v.pincorner = r_setpar(RTE_P_PINCORNERS, -1),
  v.pinentry = r_setpar(RTE_P_PINENTRYSUB, -1);
  v.unit = led_st().unit ? 2 : 0;
  int k = 0;
  // Only layout layers assigned to the router get a row, in ascending order of layout layer.
  for (int l = 0; l < RTE_LAYOUTLAYERS && k < RTE_ROUTERLAYERS; ++l)
    if (p.layers.rlayer[l] >= 0) {
      // Bit 32 is not part of the direction shown: 35 becomes 3 ("Alle"). Whatever is then outside
      // 0..3 appears as 0 ("Sperrlage").
      const int d = p.layers.dir[l] & ~32;
      v.rows[k++] = Row{l + 1, d >= 0 && d <= 3 ? d : 0};
    }
  // Rows without an assigned layer get defaults, alternating horizontal (1) and vertical (2) from
  // the first row on.
  for (; k < RTE_ROUTERLAYERS; ++k) v.rows[k] = Row{k + 1, k % 2 == 0 ? 1 : 2};
  return v;
}

// Positions and widths (columns, rows) of the items: lyt's arrangement and the compact one.
struct Geom {
  double pitch;                 // rows of the left half at pitch * 1..16
  double fw, lenw, intw, maxx;  // drop-down, length and integer widths, "Max." column
  double layerw, dirx, dirw;    // layer number width, direction column and width
  double unitx, unity, radiox, radio2x, radiow;
  double oky, cancelx;
  bool frame;  // the lines parting the halves and framing the buttons
};
// The compact form uses a row pitch of 1.0 instead of 1.1 and puts the units in the right half,
// level with the buttons (both at 17.6), where the other form gives them a line of their own at
// 19.0 above the buttons at 20.5.
constexpr Geom kLyt{1.1, 24, 12, 8, 36, 5, 57, 14, 0, 19.0, 23, 31, 7, 20.5, 11, false};
constexpr Geom kCompact{1.0, 25, 10, 4, 34, 4, 56, 15, 51, 17.6, 60, 67, 6, 17.6, 5, true};

// The dialog's size in columns and rows before its rows are spaced to fit the screen.
constexpr double kWidth = 74, kHeight = 22;

// fit: the factor the rows are spaced by (vis_dlgrowfit).
bool build(const OptValues &v, OptItems *ix, double fit) {
  if (vis_dialclr() != 0) return false;
  const Geom &g = rte_dlgplaces().arrangement ? kCompact : kLyt;
  // Row k in dialog units: with pitch 1.1 and fit 0.8, row 10 lies at 10 * 1.1 * 0.8 = 8.8.
  auto row = [&g, fit](int k) { return k * g.pitch * fit; };
  bool ok = true;
  auto add = [&ok](unsigned flags, int aux, int action, int ival, double rmin, double rval,
                   double x, double y, double w, const char *label) {
    // The first failure sticks: later calls add nothing and return -1, so the many calls below
    // need no checks and build answers for all of them at the end.
    if (!ok) return -1;
    const int i =
        vis_dialadd(flags, aux, action, ival, rmin, 0, rval, nullptr, 0, x, y, w, 0, label);
    if (i < 0) ok = false;
    return i;
  };
  constexpr double fx = 23;
  const double fw = g.fw;
  auto label = [&add](double y, const char *t, unsigned extra = 0) {
    char text[VIS_DLG_LABELLEN + 1];
    std::snprintf(text, sizeof text, "%s :", t);
    add(VIS_DK_LABEL | extra, 0, 0, 0, 0, 0, 0, y, 0, text);
  };
  auto combo = [&](double y, const char *l, int value, int action,
                   std::initializer_list<std::pair<int, const char *>> entries) {
    label(y, l);
    // The number returned is that of the box, whose value readback takes, not that of an entry.
    // Entries must directly follow their box, and they carry the action, not the box.
    const int i = add(VIS_DK_COMBO, 0, 0, value, 0, 0, fx, y, fw, nullptr);
    for (const auto &e : entries)
      add(VIS_DK_COMBOENTRY, 0, action, e.first, 0, 0, 0, 0, 0, e.second);
    return i;
  };
  auto real = [&](double y, const char *l, double value, double min, unsigned extra = 0) {
    // Callers pass a null label when they have already placed their own text, as for the fields
    // whose names are written out in full.
    if (l) label(y, l, extra);
    // The minimum is checked by the dialog: 1e-20 demands a value above zero, while 0 lets zero
    // through.
    return add(VIS_DK_REAL | VIS_DF_LENGTH | VIS_DF_CHECKMIN | extra, 0, 4, 0, min, value, fx, y,
               g.lenw, nullptr);
  };
  label(row(1), "Routing&lagenzahl");
  ix->layers = add(VIS_DK_COMBO, 0, 0, v.layers, 0, 0, fx, row(1), fw, nullptr);
  static const char *const kLayerTexts[15] = {
      " &2 Signallagen", " &3 Signallagen", " &4 Signallagen", " &5 Signallagen", " &6 Signallagen",
      " &7 Signallagen", " &8 Signallagen", " &9 Signallagen", "1&0 Signallagen", "1&1 Signallagen",
      "12 &Signallagen", "13 Signallagen",  "14 Signallagen",  "15 Signallagen",  "16 Signallagen"};
  // The texts cover 2 to 16 layers at index n - 2, so RTE_ROUTERLAYERS must not exceed 16 unless
  // entries are added.
  for (int n = 2; n <= RTE_ROUTERLAYERS; ++n)
    add(VIS_DK_COMBOENTRY, 0, ACT_LAYERS, n, 0, 0, 0, 0, 0, kLayerTexts[n - 2]);
  char text[VIS_DLG_LABELLEN + 1];
  // -2 and -3 ask r_setpar for the lowest and highest permitted value. They appear in the label
  // and also bound the input field.
  const int lo = r_setpar(RTE_P_MAXVIAS, -2), hi = r_setpar(RTE_P_MAXVIAS, -3);
  std::snprintf(text, sizeof text, "Max. &Via-Zahl (%d..%d) :", lo, hi);
  add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, row(2), 0, text);
  ix->maxvias = add(VIS_DK_INT, lo, hi, v.maxvias, 0, 0, fx, row(2), g.intw, nullptr);
  label(row(3), "&Aufloesung");
  ix->code = add(VIS_DK_COMBO, 0, 0, v.code, 0, 0, fx, row(3), fw, nullptr);
  for (int c : kCodes) add(VIS_DK_COMBOENTRY, 0, ACT_RES, c, 0, 0, 0, 0, 0, rte_gridname(c));
  // The grid can be typed in only for the negative codes. Choosing a resolution returns ACT_RES
  // and the dialog is built again, which brings this state up to date.
  const unsigned gridoff = v.code < 0 ? 0 : VIS_DF_DISABLED;
  add(VIS_DK_LABEL | gridoff, 0, 0, 0, 0, 0, 0, row(4), 0, "Routing-Raster :");
  ix->grid = add(VIS_DK_REAL | VIS_DF_LENGTH | VIS_DF_CHECKMIN | gridoff, 0, 4, 0, 1e-20, v.grid,
                 fx, row(4), g.lenw, nullptr);
  add(VIS_DK_LABEL | VIS_DF_DISABLED, 0, 0, 0, 0, 0, g.maxx, row(4), 0, "&Erweiterter DRC");
  ix->width = real(row(5), "Standard Leiter&breite", v.width, 1e-20);
  add(VIS_DK_BUTTON, 0, ACT_MAXW, 0, 0, 0, g.maxx, row(5), 6, "Max.");
  ix->clear = real(row(6), "Standard &Mindestabstand", v.clear, 1e-20);
  add(VIS_DK_BUTTON, 0, ACT_MAXC, 0, 0, 0, g.maxx, row(6), 6, "Max.");
  // The pin-via distance is open only for grid modes from 1 up. ACT_GRIDMODE has no case of its
  // own in the loop; its purpose is the rebuild that re-evaluates this.
  const unsigned pvoff = v.gridmode >= 1 ? 0 : VIS_DF_DISABLED;
  add(VIS_DK_LABEL | pvoff, 0, 0, 0, 0, 0, 0, row(7), 0, "Pin-Via-Mindestabstand :");
  ix->pinvia = real(row(7), nullptr, v.pinvia, 0, pvoff);
  add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, row(8), 0, "Maximale Versorgungslaenge :");
  ix->supplen = real(row(8), nullptr, v.supplen, 0);
  add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, row(9), 0, "Maximale SMD-Fanoutlaenge :");
  ix->fanout = real(row(9), nullptr, v.fanout, 0);
  add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, row(10), 0, "Umrandungsabstand :");
  ix->border = real(row(10), nullptr, v.border, 0);
  ix->viagrid =
      combo(row(11), "V&ia Raster", v.viagrid, 0,
            {{0, "&Rasterfrei"}, {1, "1/&10 Zoll (2.54 mm)"}, {2, "1/&20 Zoll (1.27 mm)"}});
  ix->halfgrid =
      combo(row(12), "&Halbraster", v.halfgrid, 0, {{1, "&Standard 1:1"}, {2, "&Halbraster 1:2"}});
  ix->gridmode = combo(row(13), "&Routingraster", v.gridmode, ACT_GRIDMODE,
                       {{0, "Im &Raster Routen"},
                        {1, "Rasterfrei &Pins/Vias"},
                        {2, "Raster&frei Routen"},
                        {3, "Rasterfrei Routen 1:&2"},
                        {4, "Rasterfrei Routen 1:&4"}});
  ix->ongrid =
      combo(row(14), "Bahnen &Ongrid", v.ongrid, 0,
            {{0, "&Keine Festlegung"}, {1, "Nur &Ongrid Bahnen"}, {2, "Keine &Diagonalen"}});
  ix->pincorner = combo(row(15), "Pi&n Anschluss", v.pincorner, 0,
                        {{0, "Pin-Ecken &frei"}, {1, "Pin-Ecken &sperren"}});
  ix->pinentry = combo(row(16), "Pinentr&y Korrektur", v.pinentry, 0,
                       {{0, "&Keine"},
                        {1, "1:&1 Routingraster"},
                        {2, "1:&2 Routingraster"},
                        {3, "1:&4 Routingraster"},
                        {4, "1:&8 Routingraster"}});
  add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 51, 0, 0, "Lagen&zuordnung :");
  static const char *const kDirs[4] = {"Sperrlage", "Horizontal", "Vertikal", "Alle"};
  // Only as many rows as there are layers are shown, so a change of the layer count needs the
  // rebuild after ACT_LAYERS.
  for (int k = 0; k < v.layers; ++k) {
    const double y = row(k + 1);
    ix->layer[k] = add(VIS_DK_INT, 1, 100, v.rows[k].layer, 0, 0, 51, y, g.layerw, nullptr);
    ix->dir[k] = add(VIS_DK_COMBO, 0, 0, v.rows[k].dir, 0, 0, g.dirx, y, g.dirw, nullptr);
    for (int d = 0; d < 4; ++d) add(VIS_DK_COMBOENTRY, 0, 0, d, 0, 0, 0, 0, 0, kDirs[d]);
  }
  const double unity = g.unity * fit, oky = g.oky * fit;
  add(VIS_DK_LABEL, 0, 0, 0, 0, 0, g.unitx, unity, 0, "Einheiten :");
  // The pair shares one value, kept in the first item: 0 for mm, 2 for mil. Only that item's
  // number is therefore remembered.
  ix->unit = add(VIS_DK_RADIO, 0, ACT_UNIT, v.unit, 0, 0, g.radiox, unity, g.radiow, "mm");
  add(VIS_DK_RADIONEXT, 2, ACT_UNIT, 0, 0, 0, g.radio2x, unity, g.radiow, "mil");
  add(VIS_DK_OK, 0, 0, 0, 0, 0, 0, oky, 0, nullptr);
  add(VIS_DK_CANCEL, 0, 0, 0, 0, 0, g.cancelx, oky, 0, nullptr);
  if (g.frame) {
    // Called directly because add passes a height of 0, and this line needs one that reaches down
    // to just above the buttons.
    if (ok &&
        vis_dialadd(VIS_DK_VLINE, 0, 0, 0, 0, 0, 0, nullptr, 0, 49.5, 0, 0, oky - 0.4, nullptr) < 0)
      ok = false;
    add(VIS_DK_HLINE, 0, 0, 0, 0, 0, 0, oky - 0.4, 72, nullptr);
  }
  return ok;
}

// Takes the old values by copy and overwrites those that have an item. It runs after every answer
// except a cancel, so entries already typed survive the rebuild.
OptValues readback(OptValues v, const OptItems &ix) {
  int n = 0;
  const VisDialItem *it = vis_dialitems(0, &n);
  auto iv = [&](int i, int *x) {
    // Numbers outside the item list are skipped, and the value passed in stays.
    if (i >= 0 && i < n) *x = it[i].ival;
  };
  auto rv = [&](int i, double *x) {
    if (i >= 0 && i < n) *x = it[i].rval;
  };
  iv(ix.layers, &v.layers), iv(ix.maxvias, &v.maxvias), iv(ix.code, &v.code);
  rv(ix.grid, &v.grid), rv(ix.width, &v.width), rv(ix.clear, &v.clear), rv(ix.pinvia, &v.pinvia);
  rv(ix.supplen, &v.supplen), rv(ix.fanout, &v.fanout), rv(ix.border, &v.border);
  iv(ix.viagrid, &v.viagrid), iv(ix.halfgrid, &v.halfgrid), iv(ix.gridmode, &v.gridmode);
  iv(ix.ongrid, &v.ongrid), iv(ix.pincorner, &v.pincorner), iv(ix.pinentry, &v.pinentry);
  iv(ix.unit, &v.unit);
  for (int k = 0; k < RTE_ROUTERLAYERS; ++k) {
    iv(ix.layer[k], &v.rows[k].layer);
    iv(ix.dir[k], &v.rows[k].dir);
  }
  return v;
}

// 1 and 6, 3 and 7, 4 and 8, 5 and 9: the same grid with and without the offset.
bool twins(int a, int b) {
  // Equal codes are no twins: twins(1, 6) is true, but twins(3, 3) is false, so choosing the same
  // preset again restores its grid, width and clearance.
  const int pairs[4][2] = {{1, 6}, {3, 7}, {4, 8}, {5, 9}};
  for (const auto &p : pairs)
    if ((a == p[0] && b == p[1]) || (a == p[1] && b == p[0])) return true;
  return false;
}

// r_setpar answers 0 when it accepts a value. Otherwise the error is reported here, so callers
// only have to pass the false on.
bool setpar(int index, int value) {
  if (r_setpar(index, value) == 0) return true;
  rte_routererror();
  return false;
}

// Applies the values (steps of the OK). false after the router error.
bool apply(const OptValues &v) {
  RteLayoutParams &p = rte_lp();
  RteCtlState &s = rte_ctl();
  // Pairs of engine parameter number and value. The on-grid choice feeds two of them: 23 takes the
  // choice itself and 24 only whether there is one, so choice 2 sets 23 to 2 and 24 to 1.
  const int pars[][2] = {{2, v.maxvias},    {12, v.viagrid}, {31, v.halfgrid},
                         {36, v.gridmode},  {23, v.ongrid},  {24, v.ongrid != 0 ? 1 : 0},
                         {30, v.pincorner}, {54, v.pinentry}};
  // The engine is asked first: if it refuses a value, no field of the layout parameters has been
  // changed yet.
  for (const auto &q : pars)
    if (!setpar(q[0], q[1])) return false;
  p.maxvias = v.maxvias, p.viagrid = v.viagrid, p.ongrid = v.ongrid;
  // For these four fields a real change also requests a reload; the three assigned directly above
  // do not.
  auto take = [&s](int *field, int value) {
    if (*field != value) s.reload = 1;
    *field = value;
  };
  take(&p.halfgrid, v.halfgrid), take(&p.gridmode, v.gridmode);
  take(&p.pincorner, v.pincorner), take(&p.pinentry, v.pinentry);
  // The layer assignment: rebuilt from the first row that differs.
  RteLayerMap &m = p.layers;
  int differ = -1;
  for (int k = 0; k < v.layers && differ < 0; ++k) {
    const int l = m.llayer[k];
    // The order of the tests matters: llayer may hold -1, and dir is indexed only once l is known
    // to equal the row's layer.
    if (k >= m.count || l != v.rows[k].layer - 1 || (m.dir[l] & ~32) != v.rows[k].dir) differ = k;
  }
  // Catches a lower count whose remaining rows are all unchanged: going from 4 layers to 2 gives
  // differ = 2.
  if (v.layers != m.count && differ < 0) differ = v.layers;
  // differ only tells whether to rebuild; the loop below then sets all rows from 0 on.
  if (differ >= 0) {
    bool layerchanged = v.layers != m.count;
    // A changed direction alone needs no reload; a changed count or layer does.
    for (int k = 0; k < v.layers; ++k)
      layerchanged = layerchanged || k >= m.count || m.llayer[k] != v.rows[k].layer - 1;
    if (layerchanged) s.reload = 1;
    // All three tables are emptied first, so that a layer no longer used does not keep its old
    // router layer or direction.
    m.rlayer.fill(-1), m.dir.fill(-1), m.llayer.fill(-1);
    for (int k = 0; k < v.layers; ++k) {
      const int l = v.rows[k].layer - 1, d = v.rows[k].dir;
      if (r_setlayat(k, d) != 0) {
        rte_routererror();
        return false;
      }
      // Both directions of the assignment are kept in step: rlayer goes from layout to router
      // layer, llayer back. Row 0 with layer 3 gives rlayer[2] = 0 and llayer[0] = 2.
      m.rlayer[l] = k, m.dir[l] = d, m.llayer[k] = l;
    }
    m.count = v.layers;
  }
  // Differences of up to 0.01 units, about 0.00026 mm, count as unchanged and cause no reload.
  if (v.code != p.gridcode || std::fabs(v.width - p.stdwidth) > 0.01 ||
      std::fabs(v.clear - p.stdclear) > 0.01 || std::fabs(v.grid - p.gridvalue) > 0.01) {
    s.reload = 1;
    p.gridcode = v.code;
    p.gridvalue = rte_gridvalue(v.code, v.grid);
    p.stdwidth = v.width, p.stdclear = v.clear;
    // The engine takes distances in inches: a grid of 48 units is passed as 48 / 960 = 0.05.
    r_setdist(4, p.gridvalue / 960);
  }
  // Each remaining distance with its field, its new value and its index for r_setdist. Each is
  // compared and passed on separately, so unchanged ones are not sent.
  const struct {
    double *field;
    double value;
    int dist;
  } dists[] = {{&p.pinviadist, v.pinvia, 8},
               {&p.maxsupplen, v.supplen, 3},
               {&p.maxfanout, v.fanout, 7},
               {&p.borderdist, v.border, 0}};
  for (const auto &d : dists)
    if (std::fabs(*d.field - d.value) > 0.01) {
      s.reload = 1;
      *d.field = d.value;
      r_setdist(d.dist, d.value / 960);
    }
  return true;
}

}  // namespace

// Codes that differ only by the offset share their values. For other codes width and clearance
// each get half the grid; their sum equals the grid, which the check on OK still accepts.
void rte_stdwidthclear(int code, double grid, double *width, double *clear) {
  switch (code) {
    case 0: *width = 14, *clear = 11; return;
    case 1:
    case 6: *width = 12, *clear = 11; return;
    case 2: *width = 9.6, *clear = 8.6; return;
    case 3:
    case 7: *width = 8, *clear = 7; return;
    case 4:
    case 8: *width = 6, *clear = 5; return;
    case 5:
    case 9: *width = 4.8, *clear = 3.8; return;
    default: *width = *clear = grid / 2;
  }
}

int rte_optionsdialog() {
  // Lives outside the loop, so that every rebuild starts from what the user has entered so far.
  OptValues v = current();
  for (;;) {
    OptItems ix;
    if (vis_dialclr() != 0) return -1;  // a queued answer waits: no dialog, as cancelled
    // Rows spaced closer on a screen too low for the dialog, never closer than a control's
    // height (three quarters of a row) allows.
    const double fit = std::max(vis_dlgrowfit(kHeight), 0.8);
    if (!build(v, &ix, fit)) {
      vis_errnomem();
      return -1;
    }
    // Must be saved before readback replaces v.code, as ACT_RES compares the old and the new
    // choice.
    const int old = v.code;
    const int r = rte_dialask(rte_dlgplaces().options, "Router Optionsparameter", v.unit,
                              kUnitsPerMm, kWidth, kHeight * fit);
    if (r < 0) return r;
    v = readback(v, ix);
    switch (r) {
      case ACT_RES:
        // Between two free codes, or between a grid and its offset twin, the values typed in stay:
        // going from 1 to 6 keeps width and clearance.
        if ((old < 0 && v.code < 0) || twins(old, v.code)) break;
        v.grid = rte_gridvalue(v.code, v.grid);
        // A free code has no standard values, so only a fixed grid replaces width and clearance.
        if (v.code >= 0) rte_stdwidthclear(v.code, v.grid, &v.width, &v.clear);
        break;
      case ACT_LAYERS:
        // Changing the number of layers discards the assignments entered and starts again from
        // layers 1, 2, 3 and so on with alternating directions.
        for (int k = 0; k < v.layers; ++k) v.rows[k] = Row{k + 1, k % 2 == 0 ? 1 : 2};
        break;
      // The largest width that still fits, less 0.1 micrometre so that the sum stays below the
      // grid: grid 48 and clearance 20 give about 27.996. ACT_MAXC does the same for the
      // clearance.
      case ACT_MAXW: v.width = v.grid - v.clear - kTenth; break;
      case ACT_MAXC: v.clear = v.grid - v.width - kTenth; break;
      case 0: {
        // A sum equal to the grid is accepted. On an error the loop shows the dialog again with
        // the values kept.
        if (v.grid < v.clear + v.width) {
          vis_msgbox(2, "Mindestabstand + Standardleiterbreite > Routingraster!", nullptr);
          break;
        }
        // Each layout layer may occur once, since apply stores a single router layer per layout
        // layer and a second row would overwrite the first.
        int twice = -1;
        for (int a = 0; a < v.layers && twice < 0; ++a)
          for (int b = a + 1; b < v.layers; ++b)
            if (v.rows[a].layer == v.rows[b].layer) twice = v.rows[a].layer;
        if (twice >= 0) {
          vis_msgboxf(2, "Lage %d mehrfach definiert!", nullptr, twice);
          break;
        }
        // The error has already been reported inside apply, so the dialog just ends with -1.
        if (!apply(v)) return -1;
        vis_statmsg("Parameter gesetzt.");
        return 0;
      }
      default: break;  // units, grid mode: shown again
    }
  }
}
