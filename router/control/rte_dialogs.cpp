// Router control: the router's control and strategy dialogs (rte_cmds.h).
#include <cstdio>
#include <vector>

#include "rte_api.h"
#include "rte_cmds.h"
#include "rte_ctl.h"
#include "rtp_settings.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

const char kSet[] = "Parameter gesetzt.";
const char kDefaults[] = "Defaults Speichern";
const char kDefaultsTip[] = "Diese Einstellungen als Default in vux.ini eintragen";
constexpr int ACT_DEFAULTS = 1;

// One field of a parameter dialog: an integer field with the engine's range, a drop-down of
// entries (values 0, 1, ...), a check text, or a horizontal line (param -1).
enum Kind { F_INT, F_COMBO, F_CHECK, F_LINE };
struct Field {
  Kind kind;
  const char *label;
  int param;
  std::vector<const char *> entries;
  double x = 0, y = 0;  // label position (fields follow at fieldx)
};

// The dialog's fields, their positions and the order the OK applies them in.
struct Form {
  const char *title;
  std::vector<Field> fields;
  std::vector<int> order;  // engine parameters in the order they are set
  double fieldoff;         // field column relative to its label
  double checkx;           // column of the check texts
  double width;
  const char *iniset;  // the set "Defaults Speichern" hands to iniedit
};

// Builds the dialog; the item index of each field's value item (-1 for lines). false after a
// lack of memory.
bool build(const Form &f, std::vector<int> *items, double *height) {
  if (vis_dialclr() != 0) return false;
  bool ok = true;
  auto add = [&ok](unsigned flags, int aux, int action, int ival, const char *text, double x,
                   double y, double w, const char *label) {
    if (!ok) return -1;
    const int i = vis_dialadd(flags, aux, action, ival, 0, 0, 0, text, 0, x, y, w, 0, label);
    if (i < 0) ok = false;
    return i;
  };
  char label[VIS_DLG_LABELLEN + 1];
  double bottom = 0;
  for (const Field &fd : f.fields) {
    bottom = fd.y > bottom ? fd.y : bottom;
    const int cur = fd.param >= 0 ? r_setpar(fd.param, -1) : 0;
    switch (fd.kind) {
      case F_LINE:
        add(VIS_DK_HLINE, 0, 0, 0, nullptr, fd.x, fd.y, f.width, nullptr);
        items->push_back(-1);
        break;
      case F_INT: {
        const int lo = r_setpar(fd.param, -2), hi = r_setpar(fd.param, -3);
        std::snprintf(label, sizeof label, "%s (%d..%d) :", fd.label, lo, hi);
        add(VIS_DK_LABEL, 0, 0, 0, nullptr, fd.x, fd.y, 0, label);
        items->push_back(
            add(VIS_DK_INT, lo, hi, cur, nullptr, fd.x + f.fieldoff, fd.y, 8, nullptr));
        break;
      }
      case F_COMBO:
        std::snprintf(label, sizeof label, "%s :", fd.label);
        add(VIS_DK_LABEL, 0, 0, 0, nullptr, fd.x, fd.y, 0, label);
        items->push_back(
            add(VIS_DK_COMBO, 0, 0, cur, nullptr, fd.x + f.fieldoff, fd.y, 24, nullptr));
        for (size_t e = 0; e < fd.entries.size(); ++e)
          add(VIS_DK_COMBOENTRY, 0, 0, int(e), nullptr, 0, 0, 0, fd.entries[e]);
        break;
      case F_CHECK:
        items->push_back(
            add(VIS_DK_CHECKTEXT, 0, 0, cur ? 1 : 0, nullptr, f.checkx, fd.y, 0, fd.label));
        break;
    }
  }
  bottom += 1.5;
  add(VIS_DK_OK, 0, 0, 0, nullptr, 0, bottom, 0, nullptr);
  add(VIS_DK_CANCEL, 0, 0, 0, nullptr, 11, bottom, 0, nullptr);
  add(VIS_DK_BUTTON, 0, ACT_DEFAULTS, 0, kDefaultsTip, f.width - 18, bottom, 18, kDefaults);
  *height = bottom + 1.6;
  return ok;
}

// Runs the dialog and applies it. 0 after applying, the dialog's result on cancel, -1 after a
// failure.
int rundialog(const Form &f) {
  std::vector<int> items;
  double height = 0;
  if (!build(f, &items, &height)) {
    vis_errnomem();
    return -1;
  }
  const int r = vis_dialask(f.title, 0, 1, f.width + 2, height);
  if (r != 0 && r != ACT_DEFAULTS) return r;
  int n = 0;
  const VisDialItem *it = vis_dialitems(0, &n);
  for (int param : f.order) {
    for (size_t k = 0; k < f.fields.size(); ++k) {
      if (f.fields[k].param != param || items[k] < 0 || items[k] >= n) continue;
      if (r_setpar(param, it[items[k]].ival) != 0) {
        rte_routererror();
        return -1;
      }
    }
  }
  if (r == ACT_DEFAULTS) rtp_inidefaults(f.iniset);
  vis_statmsg(kSet);
  return 0;
}

const Form &controlform() {
  static const Form f = [] {
    Form c{"Router Kontrollparameter",
           {},
           {0, 9, 10, 11, 17, 18, 34, 35, 20, 47, 51, 55},
           28,
           29,
           56,
           "trkctrlset"};
    double y = 0;
    auto row = [&c, &y](Kind k, const char *label, int param,
                        std::vector<const char *> entries = {}) {
      c.fields.push_back({k, label, param, std::move(entries), 0, y});
      y += 1.2;
    };
    row(F_COMBO, "&Router Cleanup", 17,
        {"Rip-Up Cleanup &Aus", "Rip-Up &Cleanup Standard", "Rip-Up Cleanup &Netz"});
    row(F_COMBO, "Optimierer &Cleanup", 18,
        {"Optim. Cleanup &Aus", "Optim. &Cleanup Standard", "Optim. Cleanup &Netz"});
    row(F_INT, "Anzahl Optimierungen", 0);
    row(F_LINE, nullptr, -1);
    row(F_INT, "Max. Baeume pro Rip-Up", 9);
    row(F_INT, "Max. Rip-Up Tiefe", 10);
    row(F_INT, "Max. Rip-Up Wiederholungen", 11);
    row(F_LINE, nullptr, -1);
    row(F_CHECK, "%&SMD Via-Vorlegen", 34);
    row(F_COMBO, "BGA &Fan out", 47,
        {"BGA Fan Out &Aus", "BGA Fan Out &Innen", "BGA Fan Out A&lle"});
    row(F_CHECK, "&Micro Via im Pin", 51);
    row(F_COMBO, "&Versorgungslagen Vias", 55,
        {"&Alle Lagen Via", "&Markierte Vias Minimum", "Markierte Vias Ma&ximum"});
    row(F_CHECK, "Router Pin/&Gate-Swap", 35);
    row(F_CHECK, "&Zwischenspeichern", 20);
    return c;
  }();
  return f;
}

const Form &strategyform() {
  static const Form f = [] {
    Form s{"Router Strategieparameter", {}, {}, 31, 0, 80, "trkstratset"};
    const char *left[7] = {"Via-Kosten",
                           "Pinkanal-Kosten",
                           "Anti-Vorzugs-Richtungs-Kosten",
                           "Richtungsaenderungs-Kosten",
                           "Packungs-Kosten",
                           "Dynamische-Dichtestatistik-Basis",
                           "Bus-Abknickkosten"};
    const int lp[7] = {3, 4, 5, 6, 7, 8, 13};
    const char *right[6] = {"Abstand-1-Kosten (0 oder 1 Raster)",
                            "Abstand-2-Kosten (2 Raster)",
                            "Kreuzungskosten",
                            "Off-Grid-Routing-Kosten",
                            "Vorzugsraster",
                            "Anti-Vorzugsraster-Kosten"};
    const int rp[6] = {14, 15, 16, 32, 38, 39};
    for (int i = 0; i < 7; ++i) s.fields.push_back({F_INT, left[i], lp[i], {}, 0, i * 1.2});
    for (int i = 0; i < 6; ++i) s.fields.push_back({F_INT, right[i], rp[i], {}, 40, i * 1.2});
    s.order = {3, 4, 5, 6, 7, 8, 13, 14, 15, 16, 32, 38, 39, 1, 50};
    s.fields.push_back({F_LINE, nullptr, -1, {}, 0, 8.6});
    s.fields.push_back({F_COMBO,
                        "&Optimierer Richtungsmodus",
                        1,
                        {"&Normal", "&Vorzugsrichtung", "&Diagonal"},
                        0,
                        9.2});
    s.fields.push_back(
        {F_COMBO,
         "Via-Bearbeitung",
         50,
         {"&Normal", "&Buried erweitert", "&Alle erweitert", "&Erweitert alternierend"},
         0,
         10.4});
    s.fields.push_back({F_LINE, nullptr, -1, {}, 0, 11.6});
    return s;
  }();
  return f;
}

}  // namespace

int rte_controldialog() { return rundialog(controlform()); }
int rte_strategydialog() { return rundialog(strategyform()); }
