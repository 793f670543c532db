// The output settings dialogs of cam: control plot (5001, "Kontrollploteinstellungen"), Gerber
// (5002, cmp_gerberdialog, "Gerberausgabe Einstellungen") and drill data (5003,
// cmp_drilldialog, "Bohrdatenausgabe Einstellungen"). Each is shown again after every button
// but OK, "Defaults Speichern" and Cancel with the values typed so far; OK and "Defaults
// Speichern" check the output names (a design database name is refused and the dialog shown
// again), store every value, hand the set to iniedit after "Defaults Speichern" when asked to,
// and end with "Parameter gesetzt!". Cancel changes nothing.
//
// Geometry in dialog columns and rows; lengths in the dialog unit (mm, or mil when the
// coordinate display unit is inch), 5 decimals.
#include <cstdio>
#include <string>

#include "cmp_dlgitems.h"
#include "cmp_params.h"
#include "cmp_setdlg.h"
#include "cmp_shell.h"
#include "led_state.h"
#include "rtp_settings.h"
#include "utl_path.h"
#include "vis_dlg.h"
#include "vis_filedlg.h"
#include "vis_mbox.h"
#include "vis_prompt.h"

namespace {

using namespace cmpdlg;

constexpr double kLabelW = 26;  // the field column of the control plot and Gerber dialogs
constexpr double kLineMin = 0.37795275590551186;  // 0.01 mm
constexpr double kMax10 = 377.9527559055118;      // 10 mm

// Results of the buttons.
enum {
  kClear1 = 1,  // "Keine Vorgabe" of the (first) file name
  kBrowse1,     // "Browse"
  kClear2,      // the drill dialog's tool table name
  kBrowse2,
  kUnit,      // the unit radios
  kSave,      // "Defaults Speichern"
  kSpeedMax,  // "max."
  kSpeedCm,   // "cm/s"
};

// A file name row: the field and its two buttons; the field's item.
int filerow(Items &it, double x, double y, double w, const std::string &name, int clear) {
  int f = it.text(x, y, w, name);
  it.button(x, y + 1.2, 15, clear, "Keine Vorgabe");
  it.button(x + 16, y + 1.2, 12, clear + 1, "Browse");
  return f;
}

// Clear or Browse of a file name field; true when the result was one of them.
bool filebutton(int r, int clear, std::string *name) {
  if (r == clear) {
    name->clear();
    return true;
  }
  if (r != clear + 1) return false;
  char buf[CMP_FILEMAX + 1];
  std::snprintf(buf, sizeof buf, "%s", name->empty() ? "" : utl_expandpath(name->c_str()));
  if (vis_askplotfname(buf, nullptr) == 0) *name = buf;
  return true;
}

void copyname(char *dst, const std::string &src) {
  std::snprintf(dst, CMP_FILEMAX + 1, "%s", src.c_str());
}

int dialogunit() { return cmp_shell().coordunit == 1 ? kUnitMil : kUnitMm; }

// Runs a built dialog; the items when it ended otherwise than by Cancel, else null (list freed).
const VisDialItem *run(Items &it, int key, const char *title, int unit, double w, double h,
                       int *r) {
  if (it.failed) {
    vis_dialclr();
    vis_errnomem();
    *r = -1;
    return nullptr;
  }
  vis_dialkey = key;
  *r = vis_dialask(title, unit, CMP_MM, w, h);
  int n = 0;
  const VisDialItem *items = vis_dialitems(0, &n);
  if (*r < 0 || !items) {
    vis_dialclr();
    return nullptr;
  }
  return items;
}

// The end of a confirmed dialog.
int confirmed(int r, const char *set) {
  if (r == kSave) rtp_inidefaults(set);
  vis_statmsg("Parameter gesetzt!");
  return 0;
}

// ---- Control plot and Gerber ----------------------------------------------------------------

struct PlotForm {
  std::string file;
  double pen, speed, scale;
  int genscale, colourmix, fill;
};

}  // namespace

int cmp_plotdialog() {
  const CmpParams &p = cmp_par();
  PlotForm f{p.plotfile,  p.penwidth, p.speed < 1e-20 ? -1 : p.speed, p.scale, p.genscale,
             p.colourmix, p.hpglfill};
  int unit = dialogunit();
  const double x = kLabelW, w = 60;
  for (;;) {
    if (vis_dialclr() != 0) return -1;
    Items it;
    const bool max = f.speed < 0;  // "max.": -1 from the start on every speed below 1e-20
    it.label(0, 0, "Plotausgabe &Kanal");
    int file = filerow(it, x, 0, 33, f.file, kClear1);
    it.label(0, 2.6, "Stift-/Standard&breite");
    int pen = it.length(x, 2.6, 14, kLineMin, kMax10, f.pen);
    it.label(0, 3.6, "Ge&schwindigkeit");
    it.add(VIS_DK_RADIO, 0, kSpeedMax, max ? 0 : 1, 0, 0, 0, nullptr, 0, x, 3.6, 0, "max.");
    it.add(VIS_DK_RADIONEXT, 1, kSpeedCm, 0, 0, 0, 0, nullptr, 0, x + 8, 3.6, 0, "cm/s");
    int speed = max ? it.add(VIS_DK_LABEL | VIS_DF_DISABLED, 0, 0, 0, 0, 0, 0, nullptr, 0, x + 16,
                             3.6, 10, "--------")
                    : it.add(kReal, 0, 2, 0, 0, 99, f.speed, nullptr, 0, x + 16, 3.6, 10, nullptr);
    it.label(0, 4.6, "&Massstab");
    int scale = it.add(kReal, 0, 2, 0, 0.1, 100, f.scale, nullptr, 0, x, 4.6, 14, nullptr);
    it.label(0, 5.6, "%Generic Ausgabe Sk&alierung");
    int gen =
        it.combo(x, 5.6, 33, f.genscale, {"&Feste Skalierung", "Auf Blattgroesse &skalieren"});
    it.label(0, 6.6, "%Generic Ausgabe Zeichenmodus");
    int mix = it.combo(x, 6.6, 33, f.colourmix, {"&Deckend zeichnen", "&Farbmischung"});
    it.label(0, 7.6, "&Fuellmodus HP-GL");
    int fill = it.radios(x, 7.6, f.fill, 0, {"&aus", "&ein"}, {0, 1}, 8);
    int u = it.bottom(9.2, w, unit, kUnit, kSave);
    int r;
    const VisDialItem *items = run(it, 1030, "Kontrollploteinstellungen", unit, w, 12.2, &r);
    if (!items) return r;
    f.file = items[file].text ? items[file].text : "";
    f.pen = items[pen].rval;
    if (!max) f.speed = items[speed].rval;
    f.scale = items[scale].rval;
    f.genscale = items[gen].ival;
    f.colourmix = items[mix].ival;
    f.fill = items[fill].ival;
    unit = items[u].ival;
    vis_dialclr();
    if (filebutton(r, kClear1, &f.file)) continue;
    if (r == kSpeedMax) f.speed = -1;
    if (r == kSpeedCm && f.speed < 1e-20) f.speed = 0;
    if (r != 0 && r != kSave) continue;
    if (rtp_outnamecheck(f.file.c_str()) != 0) continue;
    CmpParams &q = cmp_par();
    copyname(q.plotfile, f.file);
    q.penwidth = f.pen;
    q.speed = f.speed;
    q.scale = f.scale;
    q.genscale = f.genscale;
    q.colourmix = f.colourmix;
    q.hpglfill = f.fill;
    return confirmed(r, "camplotset");
  }
}

namespace {

struct GerberForm {
  std::string file;
  double width;
  int format, optimised, fill, arcs, ext;
};

}  // namespace

int cmp_gerberdialog() {
  const CmpParams &p = cmp_par();
  GerberForm f{p.gerberfile, led_st().stdlinewidth, p.format, p.optimised, p.gerberfill, p.arcmode,
               p.extgerber};
  int unit = dialogunit();
  const double x = kLabelW, w = 62;
  for (;;) {
    if (vis_dialclr() != 0) return -1;
    Items it;
    it.label(0, 0, "Plotausgabe &Kanal");
    int file = filerow(it, x, 0, 35, f.file, kClear1);
    it.label(0, 2.6, "Standard-L&inienbreite");
    int width = it.length(x, 2.6, 14, kLineMin, kMax10, f.width);
    it.label(0, 3.6, "%Gerber &Format");
    int format = it.combo(x, 3.6, 20, f.format,
                          {"2.3 Inch", "2.4 Inch", "2.5 Inch", "2.6 Inch", "3.3 Metrisch",
                           "3.4 Metrisch", "3.5 Metrisch", "3.6 Metrisch"});
    it.add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 4.6, 0, "Optimierung :");
    int opt = it.radios(x, 4.6, f.optimised, 0, {"&aus", "&ein"}, {0, 1}, 8);
    it.label(0, 5.6, "Gerber Fuell&modus");
    int fill = it.combo(x, 5.6, 35, f.fill,
                        {"&Linienfuellen", "&Multiblendenfuellen", "&G36/G37 Fuellen"});
    it.label(0, 6.6, "Gerber Kreis&boegen");
    int arcs = it.combo(x, 6.6, 35, f.arcs, {"&Kreisinterpolation", "&Gerberkreisbefehle"});
    it.label(0, 7.6, "&Extended Gerber");
    int ext =
        it.combo(x, 7.6, 35, f.ext,
                 {"&Kein Extended Gerber", "Extended Gerber &fest", "Extended Gerber &dynamisch"});
    int u = it.bottom(9.2, w, unit, kUnit, kSave);
    int r;
    const VisDialItem *items = run(it, 1031, "Gerberausgabe Einstellungen", unit, w, 12.2, &r);
    if (!items) return r;
    f.file = items[file].text ? items[file].text : "";
    f.width = items[width].rval;
    f.format = items[format].ival;
    f.optimised = items[opt].ival;
    f.fill = items[fill].ival;
    f.arcs = items[arcs].ival;
    f.ext = items[ext].ival;
    unit = items[u].ival;
    vis_dialclr();
    if (filebutton(r, kClear1, &f.file)) continue;
    if (r != 0 && r != kSave) continue;
    if (rtp_outnamecheck(f.file.c_str()) != 0) continue;
    CmpParams &q = cmp_par();
    copyname(q.gerberfile, f.file);
    cmp_setstdlinewidth(f.width);
    q.format = f.format;
    q.optimised = f.optimised;
    q.gerberfill = f.fill;
    q.arcmode = f.arcs;
    q.extgerber = f.ext;
    return confirmed(r, "camgerberset");
  }
}

int cmp_drilldialog() {
  const CmpParams &p = cmp_par();
  std::string drill = p.drillfile, tools = p.toolfile;
  double tol = p.drlaccuracy;
  int used = p.usedtools;
  int unit = dialogunit();
  const double w = 44.7;
  for (;;) {
    if (vis_dialclr() != 0) return -1;
    Items it;
    it.label(0, 0, "Bandgeraet/Bohrdaten Ausgabe&kanal");
    int df = it.text(0, 1, 43, drill);
    it.button(0, 2.2, 15, kClear1, "Keine Vorgabe");
    it.button(16, 2.2, 12, kBrowse1, "Browse");
    it.add(VIS_DK_HLINE, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 3.5, 43, nullptr);
    it.label(0, 3.8, "W&erkzeugtabelle Ausgabekanal");
    int tf = it.text(0, 4.8, 43, tools);
    it.button(0, 6.0, 15, kClear2, "Keine Vorgabe");
    it.button(16, 6.0, 12, kBrowse2, "Browse");
    it.add(VIS_DK_HLINE, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 7.3, 43, nullptr);
    it.label(0, 7.6, "Werkzeug&toleranz");
    int tl = it.length(26, 7.6, 14, 0, kMax10, tol);
    int ut = it.add(VIS_DK_CHECK, 0, 0, used, 0, 0, 0, nullptr, 0, 0, 8.6, 0,
                    "Nur benutzte Werkzeuge ausgeben");
    it.add(VIS_DK_HLINE, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 9.9, 43, nullptr);
    it.add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 10.2, 0, "Einheiten :");
    int u = it.radios(12, 10.2, unit, kUnit, {"mm", "mil"}, {kUnitMm, kUnitMil}, 7);
    it.add(VIS_DK_HLINE, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 11.5, 43, nullptr);
    // OK and Cancel on the row of "Defaults Speichern" (at the top left they covered the
    // first label).
    it.add(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 11.8, 0, nullptr);
    it.add(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 7, 11.8, 0, nullptr);
    double bw = vis_dialtextlen(0, kDefaults) + 4;
    it.button(42 - bw, 11.8, bw, kSave, kDefaults, kDefaultsTip);
    int r;
    const VisDialItem *items = run(it, 1008, "Bohrdatenausgabe Einstellungen", unit, w, 13.4, &r);
    if (!items) return r;
    if (r > kSave) {  // no result of this dialog: a cancel
      vis_dialclr();
      return -1;
    }
    drill = items[df].text ? items[df].text : "";
    tools = items[tf].text ? items[tf].text : "";
    tol = items[tl].rval;
    used = items[ut].ival;
    unit = items[u].ival;
    vis_dialclr();
    if (filebutton(r, kClear1, &drill) || filebutton(r, kClear2, &tools) || r == kUnit) continue;
    if (rtp_outnamecheck(drill.c_str()) != 0 || rtp_outnamecheck(tools.c_str()) != 0) continue;
    CmpParams &q = cmp_par();
    copyname(q.drillfile, drill);
    copyname(q.toolfile, tools);
    q.drlaccuracy = tol;
    q.usedtools = used;
    return confirmed(r, "camdrillset");
  }
}
