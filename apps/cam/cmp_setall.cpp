// The tabbed settings dialog of cam (5004, cmp_setdialog, "CAM-Datenausgabe Einstellungen",
// key 1009): the plot, power layer, control plot, Gerber, drill, view and grid settings on seven
// pages. The CAM origin, rotation and mirroring change live while it is open (Cancel restores
// them); everything else is taken on OK or "Defaults Speichern" after the output names, the
// grids and the width display threshold passed their checks (the failing page in front, its
// field focused).
#include <cmath>
#include <string>

#include "cmp_dlgitems.h"
#include "cmp_layersel.h"
#include "cmp_params.h"
#include "cmp_setdlg.h"
#include "cmp_shell.h"
#include "led_color.h"
#include "led_state.h"
#include "led_view.h"
#include "rtp_settings.h"
#include "uli.h"
#include "utl_path.h"
#include "vis_dlg.h"
#include "vis_filedlg.h"
#include "vis_mbox.h"
#include "vis_prompt.h"

namespace {

using namespace cmpdlg;

int g_tab = 0;       // the page shown when the dialog was last confirmed
int g_menutree = 0;  // menu tree mode: 0 none, 1 left, 2 right, 3 own window

// The values start at 1 because cmp_setdialog takes 0, together with kSave, as the confirmation.
// Each Clear must be followed directly by its Browse, since filerow() gives the second button the
// result clear + 1.
enum {
  kSetOrigin = 1,
  kResetOrigin,
  kRotMirror,
  kUnit,
  kLayoutOrigin,
  kSave,
  kColours,
  kInputGrid,
  kBackGrid,
  kGerberClear,
  kGerberBrowse,
  kExt1,
  kExt2,
  kDrillClear,
  kDrillBrowse,
  kToolClear,
  kToolBrowse,
  kPlotClear,
  kPlotBrowse,
  kSpeedMax,
  kSpeedCm,
};
// The page values double as tab numbers: cmp_setdialog assigns them to tab to bring a failing page
// to the front, so their order must match the order in which build() adds the tabs and pages.
enum Page { kGeneral, kPower, kPlot, kGerber, kDrill, kView, kGrid };
enum Focus { kNoFocus, kFocusPlot, kFocusGerber, kFocusDrill, kFocusTool, kFocusWide };

constexpr double kMin001 = 0.37795275590551186;  // 0.01 mm
constexpr double kMm10 = 377.9527559055118, kMm20 = 755.9055118110236;

// The values being edited, kept outside the dialog because the item list is thrown away after
// every showing. current() fills it, build() shows it, read() takes the typed values back and
// store() writes it out. A negative speed stands for "max.".
struct Form {
  int alllayers, outline, regmarks, rot, mirror, thermalbase;
  double symtol, power[6];
  std::string plotfile, gerberfile, drillfile, toolfile;
  double pen, speed, scale, stdwidth, drlacc, wide;
  int genscale, colourmix, hpglfill, format, optimised, gerberfill, arcmode, extgerber, usedtools;
  int coordunit, colstore, airline, preview, solder, toolbar, menutree;
  CmpGridForm grid;
};

// Gives access by index to the six power layer distances, so that current(), build() and store()
// can loop over them. The order has to agree with plabels in build(); index 4, the border, is also
// the one that gets the larger upper limit there.
double *powerref(int i) {
  LedState &st = led_st();
  double *const r[6] = {&st.power.heatmin, &st.power.isomin, &st.power.heattol,
                        &st.power.isotol,  &st.power.border, &st.power.splitiso};
  return r[i];
}

// A variable that can't be read gives -1, the same value as the combo entry for the hidden
// toolbar, so the dialog then opens with that entry chosen.
int toolbarvar() {
  int v;
  return uli_vargetint("tb_attach", &v) == 0 ? v : -1;
}

// Collects the opening values from the plot parameters, the editor state, the shell and the
// toolbar variable. File names become strings of their own, so typing, clearing and browsing leave
// the parameters alone until store() runs.
Form current() {
  const CmpParams &p = cmp_par();
  const LedState &st = led_st();
  const CmpShell &sh = cmp_shell();
  Form f{};
  f.alllayers = p.alllayers, f.outline = p.outline, f.regmarks = p.regmarks;
  f.rot = sh.camrot, f.mirror = sh.cammirror, f.thermalbase = p.thermalbase;
  f.symtol = p.symtol;
  for (int i = 0; i < 6; i++) f.power[i] = *powerref(i);
  f.plotfile = p.plotfile, f.gerberfile = p.gerberfile;
  f.drillfile = p.drillfile, f.toolfile = p.toolfile;
  f.pen = p.penwidth, f.speed = p.speed < 1e-20 ? -1 : p.speed, f.scale = p.scale,
  f.stdwidth = st.stdlinewidth;
  f.drlacc = p.drlaccuracy, f.wide = st.widthlimit;
  f.genscale = p.genscale, f.colourmix = p.colourmix, f.hpglfill = p.hpglfill;
  f.format = p.format, f.optimised = p.optimised, f.gerberfill = p.gerberfill;
  f.arcmode = p.arcmode, f.extgerber = p.extgerber, f.usedtools = p.usedtools;
  f.coordunit = sh.coordunit, f.colstore = st.colortablemode, f.airline = st.airlinecolor;
  f.preview = st.penwidth, f.solder = st.mirror, f.toolbar = toolbarvar();
  f.menutree = g_menutree;
  f.grid = cmp_gridform();
  return f;
}

// Item indexes of one showing.
struct Idx {
  // The numbers are handed out by build() as the items are added and hold for that one list only;
  // cmp_setdialog therefore starts each round with a fresh Idx.
  int tab, alllayers, outline, regmarks, symtol, rot, mirror;
  int power[6], thermalbase;
  int plotfile, pen, speedmode, speed, scale, genscale, colourmix, hpglfill;
  int gerberfile, stdwidth, format, optimised, gerberfill, arcmode, extgerber;
  int drillfile, toolfile, drlacc, usedtools;
  int coordunit, wide, colstore, airline, preview, solder, toolbar, menutree;
  CmpGridItems grid;
  int unit;
};

// A file name row: label, field, buttons, separator; the field's item.
int filerow(Items &it, double y, const char *label, const std::string &name, int clear,
            bool focus) {
  it.label(0, y, label);
  int f = it.add(VIS_DK_TEXT | (focus ? VIS_DF_FOCUS : 0), 0, 0, 0, 0, 0, 0, name.c_str(),
                 CMP_FILEMAX, 26, y, 48, nullptr);
  // The buttons sit 1.2 rows below the field and the separator 2.4 rows below, so two file rows on
  // one page need about three rows each, as on the drill page at 1.5 and 4.5.
  it.button(26, y + 1.2, 15, clear, "Keine Vorgabe");
  it.button(42, y + 1.2, 12, clear + 1, "Browse");
  it.add(VIS_DK_HLINE, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, y + 2.4, 76, nullptr);
  return f;
}

// Adds the items in the order the dialog library expects: the tab item, its titles, then the items
// of each page closed by a page item, and last what lies outside the pages. Returns false when an
// item or the grid page could not be added; the caller then clears the partial list.
bool build(const Form &f, int unit, int tab, Focus focus, Idx *x) {
  Items it;
  const bool haselem = led_st().elemclass >= 0;
  const double c = 26;  // the field column
  x->tab = it.add(VIS_DK_TAB, 0, 0, tab, 0, 0, 0, nullptr, 0, 0, 0, 79, nullptr);
  for (const char *t : {"Allgemein", "Versorgungslagen", "&Kontrollplot", "Gerber", "Bohrdaten",
                        "Ansicht", "Raster"})
    it.add(VIS_DK_ROW, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, t);
  // Ends the page whose items were added just before. The argument is 0 for the first six pages
  // and 1 for the last, after which items no longer belong to a tab.
  auto page = [&it](int last) {
    it.add(VIS_DK_PAGE, 0, 0, last, 0, 0, 0, nullptr, 0, 0, 0, 0, nullptr);
  };
  // Allgemein.
  it.label(0, 1.5, "&Alle Lagen Modus");
  x->alllayers = it.combo(c, 1.5, 30, f.alllayers, {"&Getrennte Lage", "&Zusammenplotten"});
  it.label(0, 2.5, "&Umrandung Modus");
  x->outline = it.combo(c, 2.5, 30, f.outline, {"&Keine Umrandung", "&Umrandung plotten"});
  it.label(0, 3.5, "%&Passermarken Lage");
  x->regmarks = it.radios(c, 3.5, f.regmarks, 0, {"&aus", "&ein"}, {0, 1}, 8);
  it.label(0, 5.5, "&Symboltoleranz");
  x->symtol = it.length(c, 5.5, 14, 0, kMm10, f.symtol);
  it.label(0, 7.5, "%Plot/CAM &Nullpunkt");
  // The origin can be changed by button only while an element is loaded, which a class of 0 or
  // above shows; otherwise the three buttons are visible but disabled.
  const unsigned off = haselem ? 0 : VIS_DF_DISABLED;
  it.add(VIS_DK_BUTTON | off, 0, kSetOrigin, 0, 0, 0, 0, nullptr, 0, c, 7.5, 12, "Setzen");
  it.add(VIS_DK_BUTTON | off, 0, kResetOrigin, 0, 0, 0, 0, nullptr, 0, c + 13, 7.5, 14,
         "Ruecksetzen");
  it.add(VIS_DK_BUTTON | off, 0, kLayoutOrigin, 0, 0, 0, 0, nullptr, 0, c, 8.5, 27,
         "Auf Layoutnullpunkt setzen");
  it.label(0, 9.5, "Plot/CAM d&rehen");
  // Built entry by entry rather than with combo() because each entry carries kRotMirror as its
  // result: a choice ends the showing at once, and cmp_setdialog can apply it to the display
  // before the dialog comes back.
  x->rot = it.add(VIS_DK_COMBO, 0, 0, f.rot, 0, 0, 0, nullptr, 0, c, 9.5, 30, nullptr);
  for (int v = 0; v < 2; v++)
    it.add(VIS_DK_COMBOENTRY, 0, kRotMirror, v, 0, 0, 0, nullptr, 0, 0, 0, 0,
           v ? "Drehung &90 Grad" : "Drehung  &0 Grad");
  it.label(0, 10.5, "Plot/CAM spie&geln");
  x->mirror = it.add(VIS_DK_COMBO, 0, 0, f.mirror, 0, 0, 0, nullptr, 0, c, 10.5, 30, nullptr);
  const char *const mirrors[6] = {"Spiegeln a&us",         "&Spiegeln ein",
                                  "&X-Rueckseite (S:aus)", "X-Rueckseite (S:&ein)",
                                  "&Y-Rueckseite (S:aus)", "Y-Rueckseite (S:e&in)"};
  for (int v = 0; v < 6; v++)
    it.add(VIS_DK_COMBOENTRY, 0, kRotMirror, v, 0, 0, 0, nullptr, 0, 0, 0, 0, mirrors[v]);
  page(0);
  // Versorgungslagen.
  const char *const plabels[6] = {"%V-&WF-Min.-Abstand", "V-&IS-Min.-Abstand",
                                  "V-WF-&Toleranz",      "V-IS-T&oleranz",
                                  "&V-Lagen-Umrandung",  "V-&Lagen-Isolation"};
  const double prow[6] = {1.5, 3.5, 4.5, 5.5, 6.5, 7.5};
  for (int i = 0; i < 6; i++) {
    it.label(0, prow[i], plabels[i]);
    // All six distances start at 0; the border at index 4 may go up to 20 mm, the others up to 10
    // mm.
    x->power[i] = it.length(c, prow[i], 14, 0, i == 4 ? kMm20 : kMm10, f.power[i]);
  }
  it.label(0, 2.5, "%V-WF-&Basiswinkel");
  x->thermalbase = it.radios(c, 2.5, f.thermalbase, 0, {"&0", "&45 Grad"}, {0, 1}, 8);
  page(0);
  // Kontrollplot.
  x->plotfile = filerow(it, 1.5, "Plotausgabe &Kanal", f.plotfile, kPlotClear, focus == kFocusPlot);
  it.label(0, 5.5, "Stift-/Standard&breite");
  x->pen = it.length(c, 5.5, 14, kMin001, kMm10, f.pen);
  it.label(0, 6.5, "Ge&schwindigkeit");
  const bool max = f.speed < 0;  // "max.": every speed below 1e-20 opens as -1
  x->speedmode =
      it.add(VIS_DK_RADIO, 0, kSpeedMax, max ? 0 : 1, 0, 0, 0, nullptr, 0, c, 6.5, 0, "max.");
  it.add(VIS_DK_RADIONEXT, 1, kSpeedCm, 0, 0, 0, 0, nullptr, 0, c + 8, 6.5, 0, "cm/s");
  // With "max." chosen a plain label takes the place of the number field, so x->speed may point to
  // an item without a typed value. read() has to look at the speed the form was built with before
  // using it.
  x->speed = max ? it.add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, c, 7.5, 10, "--------")
                 : it.add(kReal, 0, 2, 0, 0, 99, f.speed, nullptr, 0, c, 7.5, 10, nullptr);
  it.label(0, 8.5, "&Massstab");
  x->scale = it.add(kReal, 0, 2, 0, 0.1, 100, f.scale, nullptr, 0, c, 8.5, 14, nullptr);
  it.label(0, 9.5, "%Generic Ausgabe Sk&alierung");
  x->genscale =
      it.combo(c, 9.5, 30, f.genscale, {"&Feste Skalierung", "Auf Blattgroesse &skalieren"});
  it.label(0, 10.5, "%Generic Ausgabe Zeichenmodus");
  x->colourmix = it.combo(c, 10.5, 30, f.colourmix, {"&Deckend zeichnen", "&Farbmischung"});
  it.label(0, 11.5, "&Fuellmodus HP-GL");
  x->hpglfill = it.radios(c, 11.5, f.hpglfill, 0, {"&aus", "&ein"}, {0, 1}, 8);
  page(0);
  // Gerber.
  x->gerberfile =
      filerow(it, 1.5, "Plotausgabe &Kanal", f.gerberfile, kGerberClear, focus == kFocusGerber);
  it.label(0, 4.5, "Standard-L&inienbreite");
  x->stdwidth = it.length(c, 4.5, 14, kMin001, kMm10, f.stdwidth);
  it.label(0, 5.5, "%Gerber &Format");
  x->format = it.combo(c, 5.5, 20, f.format,
                       {"2.3 Inch", "2.4 Inch", "2.5 Inch", "2.6 Inch", "3.3 Metrisch",
                        "3.4 Metrisch", "3.5 Metrisch", "3.6 Metrisch"});
  it.add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 6.5, 0, "Optimierung :");
  x->optimised = it.radios(c, 6.5, f.optimised, 0, {"&aus", "&ein"}, {0, 1}, 8);
  it.label(0, 7.5, "Gerber Fuell&modus");
  x->gerberfill = it.combo(c, 7.5, 30, f.gerberfill,
                           {"&Linienfuellen", "&Multiblendenfuellen", "&G36/G37 Fuellen"});
  it.label(0, 8.5, "Gerber Kreis&boegen");
  x->arcmode = it.combo(c, 8.5, 30, f.arcmode, {"&Kreisinterpolation", "&Gerberkreisbefehle"});
  it.label(0, 9.5, "&Extended Gerber");
  x->extgerber = it.add(VIS_DK_COMBO, 0, 0, f.extgerber, 0, 0, 0, nullptr, 0, c, 9.5, 30, nullptr);
  const char *const ext[3] = {"&Kein Extended Gerber", "Extended Gerber &fest",
                              "Extended Gerber &dynamisch"};
  // Choosing an entry ends the showing with kExt1 or kExt2. Neither has a case of its own in
  // cmp_setdialog, so both take the default branch and the dialog is built again with the choice
  // kept in the form.
  for (int v = 0; v < 3; v++)
    it.add(VIS_DK_COMBOENTRY, 0, v ? kExt2 : kExt1, v, 0, 0, 0, nullptr, 0, 0, 0, 0, ext[v]);
  page(0);
  // Bohrdaten.
  x->drillfile = filerow(it, 1.5, "Bandgeraet/Bohrdaten Ausgabe&kanal", f.drillfile, kDrillClear,
                         focus == kFocusDrill);
  x->toolfile = filerow(it, 4.5, "W&erkzeugtabelle Ausgabekanal", f.toolfile, kToolClear,
                        focus == kFocusTool);
  it.label(0, 7.5, "Werkzeug&toleranz");
  x->drlacc = it.length(c, 7.5, 14, 0, kMm10, f.drlacc);
  x->usedtools = it.add(VIS_DK_CHECK, 0, 0, f.usedtools, 0, 0, 0, nullptr, 0, 0, 8.5, 0,
                        "Nur benutzte Werkzeuge ausgeben");
  page(0);
  // Ansicht.
  it.add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 1.5, 0, "Anzeigeeinheiten :");
  x->coordunit = it.radios(c, 1.5, f.coordunit, 0, {"&mm", "&Inch"}, {0, 1}, 8);
  it.label(0, 2.5, "%Bre&itendarstellung");
  // Both range arguments are 0 here, unlike the length fields of the other pages. That the value
  // is above zero is checked by cmp_setdialog on confirmation, which comes back with kFocusWide to
  // put the cursor in this field.
  x->wide = it.add(VIS_DK_REAL | VIS_DF_LENGTH | (focus == kFocusWide ? VIS_DF_FOCUS : 0), 0, 5, 0,
                   0, 0, f.wide, nullptr, 0, c, 2.5, 14, nullptr);
  it.label(0, 3.5, "Farbspeicherung");
  x->colstore = it.combo(c, 3.5, 30, f.colstore, {"Farb&tabellennamen", "Farben mit &Element"});
  it.button(c, 4.5, 16, kColours, "Farben la&den");
  it.label(0, 5.5, "Mincon-Farbe");
  x->airline = it.combo(c, 5.5, 30, f.airline, {"&Unroutesfarbe", "&Lagenfarbe"});
  it.add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 7, 0, "Linien Plotvorschau :");
  x->preview = it.radios(c, 7, f.preview, 0, {"&Keine", "&Plotstiftbreite"}, {0, 1}, 9);
  it.label(0, 8, "Loetseitenansicht");
  x->solder = it.radios(c, 8, f.solder, 0, {"&aus", "X-Achse", "Y-Achse"}, {0, 1, 2}, 8);
  it.add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 9.5, 0, "Werkzeugleiste :");
  x->toolbar = it.add(VIS_DK_COMBO, 0, 0, f.toolbar, 0, 0, 0, nullptr, 0, c, 9.5, 30, nullptr);
  // Listed in the order shown to the user, with the value of tb_attach beside each text. The
  // values don't follow the position in the list, so they are given to the entries explicitly.
  const struct {
    int v;
    const char *t;
  } bars[5] = {{2, "Toolbar &oben"},
               {3, "Toolbar &links"},
               {1, "Toolbar &rechts"},
               {0, "Toolbar &unten"},
               {-1, "%Toolbar aus&blenden"}};
  for (const auto &b : bars)
    it.add(VIS_DK_COMBOENTRY, 0, 0, b.v, 0, 0, 0, nullptr, 0, 0, 0, 0, b.t);
  it.add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 10.5, 0, "%&Menubaum");
  x->menutree =
      it.combo(c, 10.5, 30, f.menutree,
               {"&Kein Menubaum", "Menubaum &links", "Menubaum &rechts", "Menubaum &Fenster"});
  page(0);
  // Raster.
  if (it.failed || cmp_gridadd(f.grid, 0, 1.5, kInputGrid, kBackGrid, &x->grid) != 0) return false;
  page(1);
  // Below the pages (OK and Cancel on the row of the units, not over the tabs).
  it.add(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 13, 0, nullptr);
  it.add(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 7, 13, 0, nullptr);
  // Places the button against the right edge whatever the width of its text: with a text 18
  // columns wide it starts at 57, is 21 wide and ends at 78, inside the dialog width of 79.
  double bw = vis_dialtextlen(0, kDefaults);
  it.button(79 - bw - 4, 13, bw + 3, kSave, kDefaults, kDefaultsTip);
  it.add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 24, 13, 0, "Einheiten :");
  // A change of unit ends the showing with kUnit, so that the whole dialog is built again and its
  // lengths appear in the new unit.
  x->unit = it.radios(36, 13, unit, kUnit, {"mm", "mil"}, {kUnitMm, kUnitMil}, 7);
  return !it.failed;
}

// An item without text yields an empty string; building a std::string from a null pointer would be
// undefined.
std::string textof(const VisDialItem &i) { return i.text ? i.text : ""; }

// Takes the values of the ended showing into the form. It has to run before vis_dialclr() frees
// the items, and with the Idx of the same list, as the indexes mean nothing for another one.
void read(const Idx &x, const VisDialItem *it, Form *f, int *unit) {
  f->alllayers = it[x.alllayers].ival, f->outline = it[x.outline].ival;
  f->regmarks = it[x.regmarks].ival, f->symtol = it[x.symtol].rval;
  f->rot = it[x.rot].ival, f->mirror = it[x.mirror].ival;
  for (int i = 0; i < 6; i++) f->power[i] = it[x.power[i]].rval;
  f->thermalbase = it[x.thermalbase].ival;
  f->plotfile = textof(it[x.plotfile]), f->pen = it[x.pen].rval;
  // f->speed is still the value build() used, so it tells whether the item was a number field. In
  // "max." mode the -1 stays; reading the label instead would lose it.
  if (f->speed >= 0) f->speed = it[x.speed].rval;
  f->scale = it[x.scale].rval, f->genscale = it[x.genscale].ival;
  f->colourmix = it[x.colourmix].ival, f->hpglfill = it[x.hpglfill].ival;
  f->gerberfile = textof(it[x.gerberfile]), f->stdwidth = it[x.stdwidth].rval;
  f->format = it[x.format].ival, f->optimised = it[x.optimised].ival;
  f->gerberfill = it[x.gerberfill].ival, f->arcmode = it[x.arcmode].ival;
  f->extgerber = it[x.extgerber].ival;
  f->drillfile = textof(it[x.drillfile]), f->toolfile = textof(it[x.toolfile]);
  f->drlacc = it[x.drlacc].rval, f->usedtools = it[x.usedtools].ival;
  f->coordunit = it[x.coordunit].ival, f->wide = it[x.wide].rval;
  f->colstore = it[x.colstore].ival, f->airline = it[x.airline].ival;
  f->preview = it[x.preview].ival, f->solder = it[x.solder].ival;
  f->toolbar = it[x.toolbar].ival, f->menutree = it[x.menutree].ival;
  cmp_gridread(x.grid, it, &f->grid);
  *unit = it[x.unit].ival;
}

// Offers the current name with its path expanded, or an empty one, and replaces it only when the
// file dialog returns 0. On any other result the name stays as typed and the settings dialog
// simply comes back.
bool browse(std::string *name) {
  char buf[CMP_FILEMAX + 1];
  std::snprintf(buf, sizeof buf, "%s", name->empty() ? "" : utl_expandpath(name->c_str()));
  if (vis_askplotfname(buf, nullptr) != 0) return false;
  *name = buf;
  return true;
}

// Cuts a longer name to CMP_FILEMAX bytes and always terminates it; dst must have room for
// CMP_FILEMAX + 1 bytes.
void copyname(char *dst, const std::string &src) {
  std::snprintf(dst, CMP_FILEMAX + 1, "%s", src.c_str());
}

// Stores the form; 1 when the display needs a redraw.
int store(const Form &f, const Form &start) {
  CmpParams &p = cmp_par();
  LedState &st = led_st();
  CmpShell &sh = cmp_shell();
  p.alllayers = f.alllayers, p.outline = f.outline, p.symtol = f.symtol, p.regmarks = f.regmarks;
  sh.camrot = f.rot, sh.cammirror = f.mirror;
  for (int i = 0; i < 6; i++) *powerref(i) = f.power[i];
  p.thermalbase = f.thermalbase;
  cmp_setthermalbase(f.thermalbase);
  copyname(p.plotfile, f.plotfile);
  p.penwidth = f.pen, p.speed = f.speed, p.scale = f.scale, p.hpglfill = f.hpglfill;
  p.genscale = f.genscale, p.colourmix = f.colourmix;
  copyname(p.gerberfile, f.gerberfile);
  cmp_setstdlinewidth(f.stdwidth);
  p.format = f.format, p.optimised = f.optimised, p.gerberfill = f.gerberfill;
  p.arcmode = f.arcmode, p.extgerber = f.extgerber;
  copyname(p.drillfile, f.drillfile);
  copyname(p.toolfile, f.toolfile);
  p.drlaccuracy = f.drlacc, p.usedtools = f.usedtools;
  // The old grid values have to be saved before cmp_gridstore() overwrites them, since the
  // comparison below is the only way to learn whether the grid on the display changed.
  const double gx = st.gridx, gy = st.gridy, bx = st.bgridx, by = st.bgridy;
  const int lines = st.gridlines, dots = st.griddots, gridcol = led_getlaycolor(-8);
  cmp_gridstore(f.grid);
  // Lengths count as changed only when they differ by more than 0.01, so rounding in the 5 decimal
  // dialog fields doesn't cause a redraw. A grid moved by 0.005 is stored but not redrawn for.
  int redraw = lines != st.gridlines || dots != st.griddots || gridcol != led_getlaycolor(-8) ||
               std::fabs(bx - st.bgridx) > 0.01 || std::fabs(by - st.bgridy) > 0.01 ||
               std::fabs(gx - st.gridx) > 0.01 || std::fabs(gy - st.gridy) > 0.01;
  // These comparisons need the old state, so they must stay ahead of the assignments that follow,
  // including the one to airlinecolor at the end.
  redraw |= std::fabs(st.widthlimit - f.wide) > 0.01 || st.penwidth != f.preview ||
            st.airlinecolor != f.airline || st.mirror != f.solder;
  st.widthlimit = st.minwide = f.wide;
  st.penwidth = f.preview;
  cmp_setsolderview(f.solder);
  // g_menutree takes the new mode before the refresh is called, and an unchanged mode leaves the
  // frame alone.
  if (f.menutree != g_menutree) {
    g_menutree = f.menutree;
    cmp_framerefresh();
  }
  // Compared with the value at opening, so the variable is written and the toolbar program run
  // only after a real change. If the variable was unreadable at opening and the user left the
  // entry alone, both are -1 and nothing happens.
  if (f.toolbar != start.toolbar) {
    if (uli_varsetint("tb_attach", f.toolbar) != 0) {
      vis_errnomem();
      return -1;
    }
    uli_runcmdstring(uli_proglibpath(), "toolbar", 1, nullptr);
  }
  st.colortablemode = f.colstore;
  st.airlinecolor = f.airline;
  // The display unit is held both by the shell and by the editor state; both are set here so that
  // they agree.
  sh.coordunit = st.unit = f.coordunit;
  return redraw;
}

// The two calls of cmp_drawcamorigin() must enclose the change, 1 while the old position still
// holds and 2 once the new one is in place. The same pairing is used wherever this dialog alters
// the origin, rotation or mirroring.
void setorigin(double x, double y) {
  cmp_drawcamorigin(1);
  cmp_shell().camx = x, cmp_shell().camy = y;
  cmp_drawcamorigin(2);
}

}  // namespace

void cmp_framerefresh() { led_viewrefresh(); }

// Each round of the loop builds the items from the form, shows them, reads them back and acts on
// the result. A continue means another showing with the values typed so far; the loop is left by
// Cancel, an error or a confirmation that passed all checks. Returns 0 once the values are stored,
// otherwise the negative result or the error of the dialog library.
int cmp_setdialog() {
  CmpShell &sh = cmp_shell();
  const LedState &st = led_st();
  // Stays as it was at opening while f is edited; store() needs it to see whether the toolbar
  // choice changed.
  const Form start = current();
  Form f = start;
  int unit = sh.coordunit == 1 ? kUnitMil : kUnitMm;
  int tab = g_tab;
  Focus focus = kNoFocus;
  // Set as soon as the origin, rotation or mirroring has been altered on the display. Cancel
  // restores and redraws only then; the other settings need no undo because they exist only in the
  // form.
  bool live = false;
  const double ox = sh.camx, oy = sh.camy;
  const int orot = sh.camrot, omirror = sh.cammirror;
  for (;;) {
    cmp_gridprepare(&f.grid);
    int r = vis_dialclr();
    if (r != 0) return r;
    Idx x{};
    if (!build(f, unit, tab, focus, &x)) {
      vis_dialclr();
      vis_errnomem();
      return -1;
    }
    // A focus requested by a failed check holds for one showing; without the reset later rounds
    // would jump back to that field.
    focus = kNoFocus;
    vis_dialkey = 1009;
    r = vis_dialask("CAM-Datenausgabe Einstellungen", unit, CMP_MM, 79, 14.6);
    int n = 0;
    const VisDialItem *items = vis_dialitems(0, &n);
    if (r < 0 || !items) {
      vis_dialclr();
      if (live) {
        cmp_drawcamorigin(1);
        // All four values go back together between the two draws, since the corner rule may have
        // moved the origin as a result of a rotation or mirroring.
        sh.camx = ox, sh.camy = oy, sh.camrot = orot, sh.cammirror = omirror;
        cmp_drawcamorigin(2);
      }
      return r;
    }
    read(x, items, &f, &unit);
    // Keeps the page the user was on, so that a button that rebuilds the dialog doesn't throw him
    // back to the first tab.
    tab = items[x.tab].ival;
    vis_dialclr();
    switch (r) {
      case kSetOrigin:
        // Any other result leaves live as it was, so an origin that was not set gives Cancel
        // nothing to restore.
        if (cmp_setorigin() == 0) live = true;
        continue;
      case kResetOrigin:
        // Starts from the lower left corner and lets the corner rule choose: with mirroring on and
        // no rotation, the origin ends at the upper left instead.
        setorigin(st.wslx, st.wsly);
        cmp_cornerrule();
        live = true;
        continue;
      case kLayoutOrigin:
        // The layout origin is taken as it is; the corner rule is not applied here, though a later
        // rotation or mirroring choice may apply it if this point lies on a left corner.
        setorigin(st.originx, st.originy);
        live = true;
        continue;
      case kRotMirror:
        // The old marker has to be drawn with the old rotation and mirroring, hence the call
        // before the assignment. The corner rule comes last because it reads the new values: an
        // origin at the lower left moves to the upper left when mirroring 1 is switched on without
        // rotation.
        cmp_drawcamorigin(1);
        sh.camrot = f.rot, sh.cammirror = f.mirror;
        cmp_drawcamorigin(2);
        cmp_cornerrule();
        live = true;
        continue;
      case kGerberClear: f.gerberfile.clear(); continue;
      case kDrillClear: f.drillfile.clear(); continue;
      case kToolClear: f.toolfile.clear(); continue;
      case kPlotClear: f.plotfile.clear(); continue;
      case kGerberBrowse: browse(&f.gerberfile); continue;
      case kDrillBrowse: browse(&f.drillfile); continue;
      case kToolBrowse: browse(&f.toolfile); continue;
      case kPlotBrowse: browse(&f.plotfile); continue;
      case kColours: cmp_palette(); continue;
      case kSpeedMax: f.speed = -1; continue;
      case kSpeedCm:
        // Turns the -1 of "max." into 0, so that the next build() shows a number field. A speed
        // already typed is kept when "cm/s" is chosen again.
        if (f.speed < 1e-20) f.speed = 0;
        continue;
      case 0:
      case kSave: break;
      default: continue;  // unit, grid choices, colours, extended Gerber: shown again
    }
    // The order decides which name is complained about first. The drill and tool table names share
    // a page, so the focus value is what tells their fields apart.
    const struct {
      const std::string &name;
      Page page;
      Focus focus;
    } names[4] = {{f.plotfile, kPlot, kFocusPlot},
                  {f.gerberfile, kGerber, kFocusGerber},
                  {f.drillfile, kDrill, kFocusDrill},
                  {f.toolfile, kDrill, kFocusTool}};
    bool refused = false;
    // Once a name is refused the remaining ones are not checked, so tab and focus keep pointing at
    // the first failure.
    for (const auto &nm : names)
      if (!refused && rtp_outnamecheck(nm.name.c_str()) != 0) {
        tab = nm.page, focus = nm.focus, refused = true;
      }
    if (refused) continue;
    if (cmp_gridcheck(f.grid) != 0) {
      tab = kGrid;
      continue;
    }
    // Zero and negative widths are refused here, before anything is stored; the message is
    // followed by a new showing with the view page in front.
    if (f.wide <= 1e-20) {
      vis_msgbox(2, "Ungueltige Breitendarstellung!", nullptr);
      tab = kView, focus = kFocusWide;
      continue;
    }
    // Remembered only after all checks passed, so the next opening starts on the page of the last
    // confirmation and not on one seen before a Cancel.
    g_tab = tab;
    int redraw = store(f, start);
    if (redraw < 0) return -1;
    if (redraw) {
      // The redraw runs under a borrowed command number; the number of the current command is
      // saved first and put back afterwards so that the caller finds it unchanged.
      LedState &s = led_st();
      int id = s.cmdid;
      s.cmdid = 101;
      s.zoompending = 1;
      led_redraw();
      s.cmdid = id;
    }
    // Comes after store(), so the new values are already in place when the defaults are handed
    // over.
    if (r == kSave) rtp_inidefaults("camsetall");
    vis_statmsg("Parameter gesetzt!");
    return 0;
  }
}
