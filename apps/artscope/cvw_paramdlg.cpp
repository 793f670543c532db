// artscope's parameter dialog "Parametereinstellungen" (5001, cvw_params.h).
//
// Dialog 1001, in one of two layouts: with the tab controls "Allgemein", "Ansicht" and "Raster"
// when the window library offers tab controls (capability bit 5), else one page with the items of
// "Allgemein" only. Below the pages the unit buttons ("mm", "mil": the unit of every length
// field), a line, OK, Cancel and "Defaults Speichern". "Allgemein" is two columns of rows (the
// output settings in the first, the thermal relief, read offset and layer modes in the second) so
// that the dialog fits a 1024 x 768 screen; each column is a label column as wide as its widest
// label and the controls (30 columns). Lengths kept in internal units (37.795275590551185 per mm).
//
// The dialog ends with an action code and is shown again after each of these: a coordinate
// format chosen (1..4 and 7..10 the formats 0..7: the plot unit field shows the format's internal
// units per file unit, read-only; 5 "Anderes &Format": the field becomes editable), 6 the unit
// buttons, 12 "Setzen" (a point read with the dialog closed becomes the read offset), 13 "0,0",
// 14 and 15 a grid drop-down changed. 0 (OK) and 11 ("Defaults Speichern") accept; any other code
// cancels without change.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "cvw_dlggrid.h"
#include "cvw_params.h"
#include "cvw_settings.h"
#include "cvw_shell.h"
#include "cvw_view.h"
#include "rtp_input.h"
#include "rtp_settings.h"
#include "uli.h"
#include "vis_dlg.h"
#include "vis_dlgfit.h"
#include "vis_frame.h"
#include "vis_init.h"
#include "vis_mbox.h"
#include "vis_menutab.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

namespace {

constexpr int kKey = 1001;
constexpr int kTabCapability = 1 << 5;     // the window library offers tab controls
constexpr double kDrop = 30, kField = 12;  // drop-downs and length fields (columns)
constexpr double kGap = 1;                 // columns between the two columns of "Allgemein"
constexpr double kPageTop = 1.5;           // the first row of a page below the tabs
constexpr double kUnitsPerMm = 37.795275590551185;
constexpr int kDecimals = 5, kPlotDecimals = 8;
constexpr double kIsoMin = 0.3779527559055118, kIsoMax = 377.9527559055118;  // 0.01..10 mm

// Action codes.
enum {
  kActOther = 5,
  kActUnit = 6,
  kActDefaults = 11,
  kActSet = 12,
  kActZero = 13,
  kActInput = 14,
  kActBack = 15,
};
// The action of the format entry f (0..8).
int formataction(int f) { return f < 4 ? f + 1 : f < 8 ? f + 3 : kActOther; }
// The format of an action code, -1 for another code.
int actionformat(int code) {
  if (code >= 1 && code <= 4) return code - 1;
  if (code >= 7 && code <= 10) return code - 3;
  return code == kActOther ? 8 : -1;
}

// The tool bar positions of "Werkzeugleiste :" in the order of its entries.
constexpr int kToolbarPos[5] = {2, 3, 1, 0, -1};
constexpr const char *kToolbarText[5] = {"Toolbar &oben", "Toolbar &links", "Toolbar &rechts",
                                         "Toolbar &unten", "%Toolbar aus&blenden"};
constexpr const char *kTreeText[4] = {"&Kein Menubaum", "Menubaum &links", "Menubaum &rechts",
                                      "Menubaum &Fenster"};
constexpr char kToolbarVar[] = "tb_attach";

// The entries of an artscope popup without its last one ("%&Abbruch").
std::vector<std::string> popupentries(int number) {
  std::vector<std::string> out;
  int n = 0;
  const VisMenuDef *defs = cvw_menudefs(&n);
  for (int i = 0; i < n; i++) {
    if (defs[i].number != number) continue;
    for (int k = 0; k + 1 < defs[i].nitems; k++)
      out.push_back(defs[i].items[k].text ? defs[i].items[k].text : "");
  }
  return out;
}

// The values the dialog edits; item indexes of one build (-1 not shown).
struct Values {
  int via = -1, fmt = 0, arc = 0, zero = 0, ext = 0, opt = 0, coord = 0, thangle = 0;
  int mirror = 0, gblayer = 0, doclayer = 0, unit = 0;
  double unitsper = 0, iso = 0, offx = 0, offy = 0;
  CvwDlgView view;
  int toolbar = -1, tree = 0, tab = 0;
  int ivia = -1, ifmt = -1, iplot = -1, iarc = -1, izero = -1, iext = -1, iopt = -1, icoord = -1;
  int iiso = -1, ithangle = -1, ioffx = -1, ioffy = -1, imirror = -1, igblayer = -1;
  int idoclayer = -1, iunit = -1, idisp = -1, iwidth = -1, icolor = -1, idraw = -1;
  int itoolbar = -1, itree = -1, ilines = -1, itab = -1;
};

int toolbarvar() {
  int v = 0;
  return uli_vargetint(kToolbarVar, &v) == 0 ? v : -1;
}

Values current() {
  const CvwSettings &s = cvw_set;
  Values v;
  v.via = s.viadcode, v.fmt = s.fmtindex >= 0 && s.fmtindex <= 8 ? s.fmtindex : 8;
  v.unitsper = s.plotunit > 0 ? 1 / s.plotunit : 0;
  v.arc = s.arcmode != 0, v.zero = s.zeromode != 0, v.ext = s.extgerber != 0;
  v.opt = s.optimize != 0, v.coord = s.coordmode, v.iso = s.thermiso;
  v.thangle = s.thermangle != 0, v.offx = s.readoffx, v.offy = s.readoffy;
  v.mirror = s.mirror, v.gblayer = s.gblayermode != 0, v.doclayer = s.doclayermode != 0;
  v.unit = s.dispunits != 0;
  cvw_dlgviewinit(&v.view);
  v.toolbar = toolbarvar(), v.tree = vis_layout.in.treeside;
  return v;
}

// Where the rows of a page go: a label at column lx, its control at cx, the first row at y0.
struct Column {
  double lx, cx, y0;
};

// The labels of the two columns of "Allgemein" and of the pages "Ansicht" and "Raster" (for the
// width of their label columns).
constexpr const char *kLabelsA[] = {"&Via D-Code :",
                                    "Koordinaten &Format :",
                                    "Laenge einer Plottereinheit :",
                                    "%Kreis&modus :",
                                    "&Trailing/Leading Zeros :",
                                    "E&xtended Gerber :",
                                    "O&ptimierung :",
                                    "&Koordinatenangabe :",
                                    "Anzeigeeinheiten :",
                                    "Bre&itendarstellung :",
                                    "Farbenzuordnun&g :",
                                    "%Zei&chenmodus :",
                                    "Werkzeugleiste :",
                                    "%&Menubaum :",
                                    "%&Eingaberaster :",
                                    "&Hintergrundraster :",
                                    "Einheiten :"};
constexpr const char *kLabelsB[] = {
    "Waermefallen-&Isolation :", "Waermefallen-Basis&winkel :", "Ein&leseoffset :", "&Spiegelung :",
    "&Gerberlagenmodus :",       "&Dokumentarlagenmodus :"};

// Item adders; each gives the index, -1 when memory ran out.
int add(unsigned kind, int aux, int action, int ival, double rmin, double rmax, double rval,
        double x, double y, double w, const char *label) {
  return vis_dialadd(kind, aux, action, ival, rmin, rmax, rval, nullptr, 0, x, y, w, 0, label);
}
int label(const Column &c, double row, const char *text) {
  return add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, c.lx, c.y0 + row, 0, text);
}
// A length field; with lo < hi refusing values outside lo..hi.
int length(double x, double y, double value, double lo = 0, double hi = 0,
           int decimals = kDecimals) {
  const unsigned limits = lo < hi ? VIS_DF_CHECKMIN | VIS_DF_CHECKMAX : 0;
  return add(VIS_DK_REAL | VIS_DF_LENGTH | limits, 0, decimals, 0, lo, hi, value, x, y, kField,
             nullptr);
}
// A labelled length field in row row of c.
int lengthrow(const Column &c, double row, const char *text, double value, double lo = 0,
              double hi = 0, int decimals = kDecimals) {
  if (label(c, row, text) < 0) return -1;
  return length(c.cx, c.y0 + row, value, lo, hi, decimals);
}
// A drop-down of texts with the values 0, 1, ... (or values), each entry reporting action.
int combo(const Column &c, double row, const char *text, int value,
          const std::vector<std::string> &entries, const int *values = nullptr, int action = 0) {
  if (label(c, row, text) < 0) return -1;
  const int drop = add(VIS_DK_COMBO, 0, 0, value, 0, 0, 0, c.cx, c.y0 + row, kDrop, nullptr);
  for (size_t k = 0; drop >= 0 && k < entries.size(); k++)
    if (add(VIS_DK_COMBOENTRY, 0, action, values ? values[k] : int(k), 0, 0, 0, 0, 0, 0,
            entries[k].c_str()) < 0)
      return -1;
  return drop;
}
// Two radio buttons with the values 0 and 1.
int radios(const Column &c, double row, const char *text, int value, const char *a, const char *b,
           int action = 0) {
  if (label(c, row, text) < 0) return -1;
  const double y = c.y0 + row;
  const int first = add(VIS_DK_RADIO, 0, action, value, 0, 0, 0, c.cx, y, 0, a);
  return first >= 0 && add(VIS_DK_RADIONEXT, 1, action, 0, 0, 0, 0, c.cx + 10, y, 0, b) >= 0 ? first
                                                                                             : -1;
}

// "Allgemein": rows 0 to 7 in a, 0 to 6 in b.
bool general(Values *v, const Column &a, const Column &b) {
  v->ivia = label(a, 0, "&Via D-Code :") < 0
                ? -1
                : add(VIS_DK_INT | VIS_DF_CHECKMIN | VIS_DF_CHECKMAX, -1, 999, v->via, 0, 0, 0,
                      a.cx, a.y0, kField, nullptr);
  if (v->ivia < 0 || label(a, 1, "Koordinaten &Format :") < 0) return false;
  v->ifmt = add(VIS_DK_COMBO, 0, 0, v->fmt, 0, 0, 0, a.cx, a.y0 + 1, kDrop, nullptr);
  for (int f = 0; v->ifmt >= 0 && f < CVW_FORMATS; f++)
    if (add(VIS_DK_COMBOENTRY, 0, formataction(f), f, 0, 0, 0, 0, 0, 0, cvw_formats[f].dialtext) <
        0)
      return false;
  const double offy = b.y0 + 2;
  return v->ifmt >= 0 &&
         (v->iplot = lengthrow(a, 2, "Laenge einer Plottereinheit :", v->unitsper, 0, 0,
                               kPlotDecimals)) >= 0 &&
         (v->iarc = combo(a, 3, "%Kreis&modus :", v->arc,
                          {"Beliebige &Boegen", "Max. &Viertelkreise"})) >= 0 &&
         (v->izero = combo(a, 4, "&Trailing/Leading Zeros :", v->zero,
                           {"&Trailing Zeros", "&Leading Zeros"})) >= 0 &&
         (v->iext = combo(a, 5, "E&xtended Gerber :", v->ext,
                          {"Extended Gerber a&us", "E&xtended Gerber ein"})) >= 0 &&
         (v->iopt = radios(a, 6, "O&ptimierung :", v->opt, "&Aus", "&Ein")) >= 0 &&
         (v->icoord = combo(a, 7, "&Koordinatenangabe :", v->coord, popupentries(126))) >= 0 &&
         (v->iiso = lengthrow(b, 0, "Waermefallen-&Isolation :", v->iso, kIsoMin, kIsoMax)) >= 0 &&
         (v->ithangle = radios(b, 1, "Waermefallen-Basis&winkel :", v->thangle, "&0 Grad",
                               "&45 Grad")) >= 0 &&
         label(b, 2, "Ein&leseoffset :") >= 0 &&
         add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, b.cx - 3, offy, 0, "X :") >= 0 &&
         (v->ioffx = length(b.cx, offy, v->offx)) >= 0 &&
         add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, b.cx + 14, offy, 0, "Y :") >= 0 &&
         (v->ioffy = length(b.cx + 17, offy, v->offy)) >= 0 &&
         add(VIS_DK_BUTTON, 0, kActSet, 0, 0, 0, 0, b.cx, offy + 1, 12, "Setzen") >= 0 &&
         add(VIS_DK_BUTTON, 0, kActZero, 0, 0, 0, 0, b.cx + 13, offy + 1, 8, "0,0") >= 0 &&
         (v->imirror = combo(b, 4, "&Spiegelung :", v->mirror, popupentries(116))) >= 0 &&
         (v->igblayer = combo(b, 5, "&Gerberlagenmodus :", v->gblayer, popupentries(128))) >= 0 &&
         (v->idoclayer = combo(b, 6, "&Dokumentarlagenmodus :", v->doclayer, popupentries(129))) >=
             0;
}

bool view(Values *v, const Column &a) {
  std::vector<std::string> bars(kToolbarText, kToolbarText + 5);
  std::vector<std::string> trees(kTreeText, kTreeText + 4);
  CvwDlgView &w = v->view;
  return (v->idisp = radios(a, 0, "Anzeigeeinheiten :", w.dispunits, "&mm", "&Inch")) >= 0 &&
         (v->iwidth = lengthrow(a, 1, "Bre&itendarstellung :", w.width)) >= 0 &&
         (v->icolor = combo(a, 2, "Farbenzuordnun&g :", w.color,
                            {"&D-Code Zuordnung", "&Lagenzuordnung"})) >= 0 &&
         (v->idraw = combo(a, 3, "%Zei&chenmodus :", w.draw,
                           {"&Flaechendarstellung", "&Randdarstellung"})) >= 0 &&
         (v->itoolbar = combo(a, 4, "Werkzeugleiste :", v->toolbar, bars, kToolbarPos)) >= 0 &&
         (v->itree = combo(a, 5, "%&Menubaum :", v->tree, trees)) >= 0;
}

bool grids(Values *v, const Column &a) {
  CvwDlgView &w = v->view;
  return cvw_dlggridadd(&w.input, a.lx, a.cx, a.y0, kDrop, "%&Eingaberaster :", kActInput) &&
         cvw_dlggridadd(&w.back, a.lx, a.cx, a.y0 + 2, kDrop, "&Hintergrundraster :", kActBack) &&
         (v->ilines =
              add(VIS_DK_CHECKTEXT, 0, 0, w.lines, 0, 0, 0, a.cx + 16, a.y0 + 3, 0, "Linien")) >= 0;
}

// The items; the size in columns and rows in *width and *height. false when memory ran out.
bool build(Values *v, int tabs, double *width, double *height) {
  // Inside the tab control's frame the columns keep one column from its edges.
  const double margin = tabs ? 1 : 0, top = tabs ? kPageTop : 0;
  const double la = vis_dlglabelcols(kLabelsA, int(std::size(kLabelsA)));
  const double lb = vis_dlglabelcols(kLabelsB, int(std::size(kLabelsB)));
  const Column a{margin, margin + la, top};
  const Column b{a.cx + kDrop + kGap, a.cx + kDrop + kGap + lb, top};
  const double pages = top + 8.2;  // the eight rows of the first column
  *width = b.cx + kDrop + margin + 2;
  if (tabs) {
    v->itab =
        vis_dialadd(VIS_DK_TAB, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, *width - 1, pages, nullptr);
    if (v->itab < 0) return false;
    for (const char *t : {"Allgemein", "Ansicht", "Raster"})
      if (add(VIS_DK_ROW, 0, 0, 0, 0, 0, 0, 0, 0, 0, t) < 0) return false;
    auto page = [](int last) {
      return add(VIS_DK_PAGE, 0, 0, last, 0, 0, 0, 0, 0, 0, nullptr) >= 0;
    };
    if (!general(v, a, b) || !page(0) || !view(v, a) || !page(0) || !grids(v, a) || !page(1))
      return false;
  } else if (!general(v, a, b)) {
    return false;
  }
  const double y = pages + 0.5;
  const Column units{0, la, y};
  v->iunit = radios(units, 0, "Einheiten :", v->unit, "mm", "mil", kActUnit);
  *height = y + 2.6;
  double right = 0;
  const bool ok = v->iunit >= 0 &&
                  add(VIS_DK_HLINE, 0, 0, 0, 0, 0, 0, 0, y + 1.2, *width - 1, nullptr) >= 0 &&
                  vis_dlgbuttons(y + 1.6, "Defaults Speichern", kActDefaults,
                                 "Diese Einstellungen als Default in vux.ini eintragen", &right);
  *width = std::max(*width, right + 1);
  return ok;
}

// The items read back into v.
void readback(Values *v) {
  CvwDlgView &w = v->view;
  const auto ival = cvw_dlgint;
  const auto rval = cvw_dlgreal;
  ival(v->ivia, &v->via), ival(v->ifmt, &v->fmt), rval(v->iplot, &v->unitsper);
  ival(v->iarc, &v->arc), ival(v->izero, &v->zero), ival(v->iext, &v->ext);
  ival(v->iopt, &v->opt), ival(v->icoord, &v->coord), rval(v->iiso, &v->iso);
  ival(v->ithangle, &v->thangle), rval(v->ioffx, &v->offx), rval(v->ioffy, &v->offy);
  ival(v->imirror, &v->mirror), ival(v->igblayer, &v->gblayer);
  ival(v->idoclayer, &v->doclayer), ival(v->iunit, &v->unit), ival(v->idisp, &w.dispunits);
  rval(v->iwidth, &w.width), ival(v->icolor, &w.color), ival(v->idraw, &w.draw);
  ival(v->itoolbar, &v->toolbar), ival(v->itree, &v->tree), ival(v->ilines, &w.lines);
  ival(v->itab, &v->tab);
  if (w.input.drop >= 0) cvw_dlggridread(&w.input);
  if (w.back.drop >= 0) cvw_dlggridread(&w.back);
}

// The items show v: the plot unit field (read-only but for "Anderes &Format"), the offsets, the
// grids.
void show(Values *v) {
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  if (!it) return;
  if (v->iplot >= 0 && v->iplot < n) {
    it[v->iplot].rval = v->unitsper;
    if (v->fmt == 8)
      it[v->iplot].flags &= ~VIS_DF_DISABLED;
    else
      it[v->iplot].flags |= VIS_DF_DISABLED;
  }
  if (v->ioffx >= 0 && v->ioffx < n) it[v->ioffx].rval = v->offx;
  if (v->ioffy >= 0 && v->ioffy < n) it[v->ioffy].rval = v->offy;
  if (v->view.input.drop >= 0) cvw_dlggridshow(&v->view.input);
  if (v->view.back.drop >= 0) cvw_dlggridshow(&v->view.back);
}

// Stores the accepted values; 1 when the view changed (grids or lines), -1 when the tool bar
// variable could not be stored.
int store(const Values &v, int tabs) {
  CvwSettings &s = cvw_set;
  s.readoffx = v.offx, s.readoffy = v.offy;
  s.viadcode = v.via;
  s.zeromode = s.drlzeromode = v.zero;
  if (v.unitsper > 0) {
    const double u = 1 / v.unitsper;
    s.plotunit = s.drlplotunit = u;
    s.fmtindex = cvw_fmtfind(u);
  }
  s.drlinch = s.fmtindex >= 4 && s.fmtindex <= 7 ? 0 : 1;
  s.gbdigits = s.drldigits = v.zero == 1 ? cvw_formats[s.fmtindex].digits : 0;
  s.gbmetric = 0;
  s.optimize = v.opt, s.arcmode = v.arc, s.extgerber = v.ext;
  s.gblayermode = v.gblayer, s.doclayermode = v.doclayer, s.coordmode = v.coord;
  s.thermiso = v.iso, s.mirror = v.mirror, s.thermangle = v.thangle;
  if (!tabs) return 0;
  const bool moved = cvw_dlgviewstore(v.view);
  if (v.tree != vis_layout.in.treeside && v.tree >= 0 && v.tree <= 3) vis_settree(v.tree, 0);
  if (v.toolbar != toolbarvar()) {
    if (uli_varsetint(kToolbarVar, v.toolbar) != 0) return -1;
    uli_runcmdstring(uli_proglibpath(), "toolbar", 1, nullptr);
  }
  return moved ? 1 : 0;
}

}  // namespace

int cvw_paramdialogas(int tabs) {
  if (vis_dialclr() != 0) return 0;  // a queued answer: no dialog
  Values v = current();
  double width = 0, height = 0;
  if (!build(&v, tabs, &width, &height)) {
    vis_dialclr();
    vis_errnomem();
    return -1;
  }
  int code = 0;
  for (;;) {
    show(&v);
    vis_dialkey = kKey;
    code = vis_dialask("Parametereinstellungen", v.unit ? 2 : 0, kUnitsPerMm, width, height);
    if (code < 0) break;
    readback(&v);
    const int fmt = actionformat(code);
    if (fmt >= 0) {
      v.fmt = fmt;
      if (fmt < 8) v.unitsper = cvw_formats[fmt].unitsper;
      continue;
    }
    if (code == kActUnit || code == kActInput || code == kActBack) continue;
    if (code == kActZero) {
      v.offx = v.offy = 0;
      continue;
    }
    if (code == kActSet) {
      vis_statmsg("Neuen Einleseoffset/-nullpunkt setzen!");
      if (rtp_getpoint() == 0) v.offx = vis_pointer.x, v.offy = vis_pointer.y;
      vis_clrmsg();
      continue;
    }
    if (code != 0 && code != kActDefaults) break;
    const char *err = tabs ? cvw_dlgviewcheck(v.view) : nullptr;
    if (!err) break;
    vis_msgbox(2, err, "");
  }
  vis_dialclr();
  if (code != 0 && code != kActDefaults) return 0;  // cancelled: nothing changes
  const int changed = store(v, tabs);
  if (changed < 0) {
    vis_errnomem();
    return 0;
  }
  if (code == kActDefaults) rtp_inidefaults(tabs ? "cvsetall" : "cvsetset");
  cvw_dlgredraw(changed);
  vis_statmsg("Parameter gesetzt.");
  return 0;
}

int cvw_paramdialog() { return cvw_paramdialogas((vis_capabilities() & kTabCapability) != 0); }
