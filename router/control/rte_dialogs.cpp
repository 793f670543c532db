// Router control: the router's control and strategy dialogs (rte_cmds.h).
#include <array>
#include <cstdio>
#include <vector>

#include "ddb.h"
#include "rte_api.h"
#include "rte_batch.h"
#include "rte_cmds.h"
#include "rte_ctl.h"
#include "rte_param.h"
#include "rtp_settings.h"
#include "vis_dberr.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"

namespace {

const char kSet[] = "Parameter gesetzt.";
const char kDefaults[] = "Defaults Speichern";
const char kDefaultsTip[] = "Diese Einstellungen als Default in vux.ini eintragen";
constexpr int ACT_DEFAULTS = 1;

// One field of a parameter dialog: an integer field with the engine's range, a drop-down of
// entries (values 0, 1, ...), a check text, or a horizontal line (param -1).
enum Kind { F_INT, F_COMBO, F_CHECK, F_LINE, F_VLINE };
struct Field {
  Kind kind;
  const char *label;
  int param;
  std::vector<const char *> entries;
  double x = 0, y = 0;  // label position (fields follow at fieldx)
  double fieldx = -1;   // the field's column (-1: x plus the form's offset)
  double len = 0;       // a line's length (0: the form's width)
  double fieldw = 0;    // the field's width (0: the form's for its kind)
};

// The dialog's fields, their positions and the order the OK applies them in.
struct Form {
  const char *title;
  std::vector<Field> fields;
  std::vector<int> order;  // engine parameters in the order they are set
  double fieldoff;         // field column relative to its label
  double checkx;           // column of the check texts
  double width;
  const char *iniset;                // the set "Defaults Speichern" hands to iniedit
  RteDlgPlace RteDlgPlaces::*place;  // the program's place of the dialog
  // The buttons' row (-1: 1.5 below the last field), Cancel's column, the right edge of
  // "Defaults Speichern" (-1: the width), the widths of drop-downs and integer fields.
  double buttony = -1, cancelx = 11, defright = -1, combow = 24, intw = 8;
};

// Builds the dialog; the item index of each field's value item (-1 for lines). false after a
// lack of memory.
bool build(const Form &f, std::vector<int> *items, double *height) {
  if (vis_dialclr() != 0) return false;
  bool ok = true;
  auto add = [&ok](unsigned flags, int aux, int action, int ival, const char *text, double x,
                   double y, double w, const char *label, double h = 0) {
    if (!ok) return -1;
    const int i = vis_dialadd(flags, aux, action, ival, 0, 0, 0, text, 0, x, y, w, h, label);
    if (i < 0) ok = false;
    return i;
  };
  char label[VIS_DLG_LABELLEN + 1];
  double bottom = 0;
  for (const Field &fd : f.fields) {
    bottom = fd.y > bottom ? fd.y : bottom;
    const int cur = fd.param >= 0 ? r_setpar(fd.param, -1) : 0;
    const double fx = fd.fieldx >= 0 ? fd.fieldx : fd.x + f.fieldoff;
    switch (fd.kind) {
      case F_LINE:
        add(VIS_DK_HLINE, 0, 0, 0, nullptr, fd.x, fd.y, fd.len > 0 ? fd.len : f.width, nullptr);
        items->push_back(-1);
        break;
      case F_VLINE:
        add(VIS_DK_VLINE, 0, 0, 0, nullptr, fd.x, fd.y, 0, nullptr, fd.len);
        items->push_back(-1);
        break;
      case F_INT: {
        const int lo = r_setpar(fd.param, -2), hi = r_setpar(fd.param, -3);
        std::snprintf(label, sizeof label, "%s (%d..%d) :", fd.label, lo, hi);
        add(VIS_DK_LABEL, 0, 0, 0, nullptr, fd.x, fd.y, 0, label);
        items->push_back(add(VIS_DK_INT, lo, hi, cur, nullptr, fx, fd.y,
                             fd.fieldw > 0 ? fd.fieldw : f.intw, nullptr));
        break;
      }
      case F_COMBO:
        std::snprintf(label, sizeof label, "%s :", fd.label);
        add(VIS_DK_LABEL, 0, 0, 0, nullptr, fd.x, fd.y, 0, label);
        items->push_back(add(VIS_DK_COMBO, 0, 0, cur, nullptr, fx, fd.y,
                             fd.fieldw > 0 ? fd.fieldw : f.combow, nullptr));
        for (size_t e = 0; e < fd.entries.size(); ++e)
          add(VIS_DK_COMBOENTRY, 0, 0, int(e), nullptr, 0, 0, 0, fd.entries[e]);
        break;
      case F_CHECK:
        items->push_back(
            add(VIS_DK_CHECKTEXT, 0, 0, cur ? 1 : 0, nullptr, f.checkx, fd.y, 0, fd.label));
        break;
    }
  }
  bottom = f.buttony >= 0 ? f.buttony : bottom + 1.5;
  add(VIS_DK_OK, 0, 0, 0, nullptr, 0, bottom, 0, nullptr);
  add(VIS_DK_CANCEL, 0, 0, 0, nullptr, f.cancelx, bottom, 0, nullptr);
  add(VIS_DK_BUTTON, 0, ACT_DEFAULTS, 0, kDefaultsTip,
      (f.defright >= 0 ? f.defright : f.width) - 18, bottom, 18, kDefaults);
  *height = bottom + 1.6;
  return ok;
}

// Runs the dialog and applies it. 0 after applying, the dialog's result on cancel, -1 after a
// failure.
int rundialog(const Form &f) {
  std::vector<int> items;
  double height = 0;
  if (vis_dialclr() != 0) return -1;  // a queued answer waits: no dialog, as cancelled
  if (!build(f, &items, &height)) {
    vis_errnomem();
    return -1;
  }
  const int r = rte_dialask(rte_dlgplaces().*f.place, f.title, 0, 1, f.width + 2, height);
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
           "trkctrlset",
           &RteDlgPlaces::control};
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
    Form s{"Router Strategieparameter", {}, {}, 31, 0, 80, "trkstratset", &RteDlgPlaces::strategy};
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

// The control dialog in the compact arrangement: rows one unit apart in groups (a line 1.2
// below the row before it, the row after a line 0.4 below it), fields at 28.
const Form &controlcompact() {
  static const Form f = [] {
    Form c = controlform();
    double y = 0;
    for (size_t k = 0; k < c.fields.size(); ++k) {
      c.fields[k].y = y;
      const bool nextline = k + 1 < c.fields.size() && c.fields[k + 1].kind == F_LINE;
      y += c.fields[k].kind == F_LINE ? 0.4 : nextline ? 1.2 : 1;
    }
    c.fields.push_back({F_LINE, nullptr, -1, {}, 0, 13.4});
    c.width = 48.5, c.combow = 20, c.intw = 4;
    c.buttony = 13.8, c.cancelx = 5, c.defright = 47;
    return c;
  }();
  return f;
}

// The strategy dialog in the compact arrangement: the two columns on rows 0 to 6, the
// drop-downs between lines at 7.2 and 8.8, the columns parted by a line at 38.5.
const Form &strategycompact() {
  static const Form f = [] {
    Form s = strategyform();
    std::vector<Field> fields;
    for (Field fd : s.fields) {
      if (fd.kind != F_INT) continue;
      fd.y = fd.y / 1.2;
      fields.push_back(fd);
    }
    const std::vector<Field> &all = s.fields;
    Field dir = all[all.size() - 3], via = all[all.size() - 2];
    dir.y = via.y = 7.6;
    dir.fieldx = 20, dir.fieldw = 16;
    via.x = 40, via.fieldx = 56, via.fieldw = 20;
    fields.push_back({F_LINE, nullptr, -1, {}, 0, 7.2});
    fields.push_back(dir);
    fields.push_back(via);
    fields.push_back({F_LINE, nullptr, -1, {}, 0, 8.8});
    fields.push_back({F_VLINE, nullptr, -1, {}, 38.5, 0, -1, 8.8});
    s.fields = fields;
    s.width = 76.5, s.intw = 4;
    s.buttony = 9.2, s.cancelx = 5, s.defright = 35.8;
    return s;
  }();
  return f;
}

}  // namespace

int rte_controldialog() {
  return rundialog(rte_dlgplaces().arrangement ? controlcompact() : controlform());
}
int rte_strategydialog() {
  return rundialog(rte_dlgplaces().arrangement ? strategycompact() : strategyform());
}

// ---- Batch dialog ---------------------------------------------------------------------------

namespace {

constexpr int ACT_START = 1, ACT_LOAD = 2, ACT_SAVE = 3;
constexpr int ACT_BROWSE = 1000, ACT_PLUS = 1100, ACT_MINUS = 1200, ACT_TYPE = 1300;
// The drop-down's entries in their order: the dialog texts of the types, then "---".
constexpr int kTypeOrder[] = {0, 1, 2, 3, 4, 5, 8, 6, 9, 10, 7, 11, -1};

using Steps = std::array<RteBatchStep, RTE_BATCHSTEPS>;

// Item indexes of a row's values (-1 when not shown).
struct RowItems {
  int type = -1, name = -1, arg1 = -1, arg2 = -1;
};

// The row as the dialog shows it: a name filled in for types 7 and 11, argument 1 at least 1
// for the optimiser types.
void normalise(RteBatchStep *s) {
  if (s->type == 7 && !s->name[0]) std::snprintf(s->name, sizeof s->name, "standard");
  if (s->type == 11 && !s->name[0]) std::snprintf(s->name, sizeof s->name, "all");
  if ((s->type == 6 || s->type == 9 || s->type == 10) && s->arg1 < 1) s->arg1 = 1;
}

bool buildbatch(Steps *rows, std::array<RowItems, RTE_BATCHSTEPS> *ix) {
  if (vis_dialclr() != 0) return false;
  bool ok = true;
  auto add = [&ok](unsigned flags, int aux, int action, int ival, const char *text, int cap,
                   double x, double y, double w, const char *label) {
    if (!ok) return -1;
    const int i = vis_dialadd(flags, aux, action, ival, 0, 0, 0, text, cap, x, y, w, 0, label);
    if (i < 0) ok = false;
    return i;
  };
  for (int r = 0; r < RTE_BATCHSTEPS; ++r) {
    RteBatchStep &s = (*rows)[r];
    normalise(&s);
    const double y = r * 1.1;
    RowItems &it = (*ix)[r];
    it = RowItems();
    it.type = add(VIS_DK_COMBO, 0, 0, s.type, nullptr, 0, 0, y, 20, nullptr);
    for (int t : kTypeOrder) {
      const RteStepKind *k = rte_stepkind(t);
      add(VIS_DK_COMBOENTRY, 0, ACT_TYPE + r, t, nullptr, 0, 0, 0, 0, k ? k->dialogtext : "---");
    }
    switch (s.type) {
      case 2:
        add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 23, y, 0, "Kanalbreite:");
        it.arg1 = add(VIS_DK_INT, 0, 999, s.arg1, nullptr, 0, 34, y, 4, nullptr);
        add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 39, y, 0, "Vias :");
        it.arg2 = add(VIS_DK_INT, 0, 999, s.arg2, nullptr, 0, 44, y, 4, nullptr);
        break;
      case 3:
      case 6:
      case 9:
      case 10:
        add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 23, y, 0,
            s.type == 3 ? "Kanalbreite:" : "Durchlaeufe :");
        it.arg1 = add(VIS_DK_INT, 0, 999, s.arg1, nullptr, 0, 34, y, 4, nullptr);
        add(VIS_DK_BUTTON, 0, ACT_PLUS + r, 0, nullptr, 0, 44, y, 2.5, "+");
        add(VIS_DK_BUTTON, 0, ACT_MINUS + r, 0, nullptr, 0, 47, y, 2.5, "-");
        break;
      case 7:
      case 11:
        it.name = add(VIS_DK_TEXT, 0, 0, 0, s.name, RTE_BATCHNAMELEN, 23, y, 15, nullptr);
        if (s.type == 7) add(VIS_DK_BUTTON, 0, ACT_BROWSE + r, 0, nullptr, 0, 44, y, 6, "Browse");
        break;
      default: break;
    }
  }
  const double y = RTE_BATCHSTEPS * 1.1 + 0.5;
  add(VIS_DK_OK, 0, 0, 0, nullptr, 0, 0, y, 0, nullptr);
  add(VIS_DK_CANCEL, 0, 0, 0, nullptr, 0, 11, y, 0, nullptr);
  add(VIS_DK_BUTTON, 0, ACT_START, 0, nullptr, 0, 22, y, 9, "S&tart");
  add(VIS_DK_BUTTON, 0, ACT_LOAD, 0, nullptr, 0, 32, y, 9, "&Laden");
  add(VIS_DK_BUTTON, 0, ACT_SAVE, 0, nullptr, 0, 42, y, 9, "&Speichern");
  return ok;
}

// The rows as the user left them in the dialog.
void readrows(Steps *rows, const std::array<RowItems, RTE_BATCHSTEPS> &ix) {
  int n = 0;
  const VisDialItem *it = vis_dialitems(0, &n);
  auto ok = [n](int i) { return i >= 0 && i < n; };
  for (int r = 0; r < RTE_BATCHSTEPS; ++r) {
    RteBatchStep &s = (*rows)[r];
    const RowItems &x = ix[r];
    if (ok(x.type)) s.type = it[x.type].ival;
    if (ok(x.arg1)) s.arg1 = it[x.arg1].ival;
    if (ok(x.arg2)) s.arg2 = it[x.arg2].ival;
    if (ok(x.name) && it[x.name].text) std::snprintf(s.name, sizeof s.name, "%s", it[x.name].text);
  }
}

// The rows into the batch table: a name only for types 7 and 11.
void storerows(const Steps &rows) {
  for (int r = 0; r < RTE_BATCHSTEPS; ++r) {
    RteBatchStep s = rows[r];
    if (s.type != 7 && s.type != 11) s.name[0] = 0;
    normalise(&s);
    rte_batch()[r] = s;
  }
}

// A file error of "&Laden" or "&Speichern": a box, as the dialog shown again clears the message
// line.
void fileerror() {
  if (ddb_error.code == DDB_ERR_NOMEM) {
    vis_errnomem();
    return;
  }
  vis_msgbox(VIS_BOX_ERROR, vis_ddberrtext().c_str(), nullptr);
}

}  // namespace

int rte_batchdialog() {
  Steps rows = rte_batch();
  std::array<RowItems, RTE_BATCHSTEPS> ix;
  for (;;) {
    if (vis_dialclr() != 0) return -1;  // a queued answer waits: no dialog, as cancelled
    if (!buildbatch(&rows, &ix)) {
      vis_errnomem();
      return -1;
    }
    const int r =
        rte_dialask(rte_dlgplaces().batch, "Programm-Setup", 0, 1, 52, RTE_BATCHSTEPS * 1.1 + 2.2);
    if (r < 0) return r;
    readrows(&rows, ix);
    char name[41] = "";
    if (r == 0 || r == ACT_START) {
      storerows(rows);
      vis_statmsg("Batch-Programm gespeichert.");
      return r == ACT_START ? rte_batchrun() : 0;
    }
    if (r == ACT_LOAD) {
      if (rte_askparamelem(DDB_CLASS_ROUTERBATCH, name) == 0) {
        if (rte_readbatch(name) != 0)
          fileerror();
        else
          rows = rte_batch();
      }
    } else if (r == ACT_SAVE) {
      if (rte_askparamelem(DDB_CLASS_ROUTERBATCH, name) == 0) {
        storerows(rows);
        if (rte_writebatch(name) != 0) fileerror();
      }
    } else if (r >= ACT_TYPE && r < ACT_TYPE + RTE_BATCHSTEPS) {
      // The type changed: the row's items follow it.
    } else if (r >= ACT_BROWSE && r < ACT_BROWSE + RTE_BATCHSTEPS) {
      std::snprintf(name, sizeof name, "%s", rows[r - ACT_BROWSE].name);
      if (rte_askparamelem(DDB_CLASS_ROUTERCONTROL, name) == 0)
        std::snprintf(rows[r - ACT_BROWSE].name, sizeof rows[0].name, "%s", name);
    } else if (r >= ACT_PLUS && r < ACT_PLUS + RTE_BATCHSTEPS) {
      rows[r - ACT_PLUS].arg1++;
    } else if (r >= ACT_MINUS && r < ACT_MINUS + RTE_BATCHSTEPS) {
      if (rows[r - ACT_MINUS].arg1 >= 1) rows[r - ACT_MINUS].arg1--;
    }
  }
}
