// The item builder of cam's settings dialogs over the window library's dialog engine: labels
// made of a menu text and " :", buttons, length and real fields, text fields of 200
// characters, radio groups, drop-downs, the unit row with OK, Cancel and "Defaults Speichern".
// Positions in dialog columns and rows; lengths with 5 decimals.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

#include "cmp_params.h"
#include "vis_dlg.h"

namespace cmpdlg {

enum { kUnitMm = 0, kUnitMil = 2 };
constexpr unsigned kLength = VIS_DK_REAL | VIS_DF_LENGTH | VIS_DF_CHECKMIN | VIS_DF_CHECKMAX;
constexpr unsigned kReal = VIS_DK_REAL | VIS_DF_CHECKMIN | VIS_DF_CHECKMAX;
constexpr char kDefaults[] = "Defaults Speichern";
constexpr char kDefaultsTip[] = "Diese Einstellungen als Default in vux.ini eintragen";

// Appends items; remembers that memory ran out.
struct Items {
  bool failed = false;
  int add(unsigned flags, int aux, int action, int ival, double rmin, double rmax, double rval,
          const char *text, int textcap, double x, double y, double w, const char *label) {
    int i = failed ? -1
                   : vis_dialadd(flags, aux, action, ival, rmin, rmax, rval, text, textcap, x, y, w,
                                 0, label);
    if (i < 0) failed = true;
    return i;
  }
  int label(double x, double y, const char *text) {
    char buf[VIS_DLG_LABELLEN + 1];
    std::snprintf(buf, sizeof buf, "%s :", text);
    return add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, x, y, 0, buf);
  }
  int button(double x, double y, double w, int result, const char *text,
             const char *tip = nullptr) {
    return add(VIS_DK_BUTTON, 0, result, 0, 0, 0, 0, tip, 0, x, y, w, text);
  }
  int length(double x, double y, double w, double min, double max, double v) {
    return add(kLength, 0, 5, 0, min, max, v, nullptr, 0, x, y, w, nullptr);
  }
  int text(double x, double y, double w, const std::string &v) {
    return add(VIS_DK_TEXT, 0, 0, 0, 0, 0, 0, v.c_str(), CMP_FILEMAX, x, y, w, nullptr);
  }
  // A radio group of values with labels; the item of the group's first button.
  int radios(double x, double y, int value, int action, std::initializer_list<const char *> texts,
             std::initializer_list<int> values, double step) {
    int first = -1, k = 0;
    auto v = values.begin();
    for (const char *t : texts) {
      int i = add(k ? VIS_DK_RADIONEXT : VIS_DK_RADIO, *v, action, value, 0, 0, 0, nullptr, 0,
                  x + k * step, y, 0, t);
      if (!k) first = i;
      ++k, ++v;
    }
    return first;
  }
  int combo(double x, double y, double w, int value, std::initializer_list<const char *> texts) {
    int c = add(VIS_DK_COMBO, 0, 0, value, 0, 0, 0, nullptr, 0, x, y, w, nullptr);
    int v = 0;
    for (const char *t : texts) add(VIS_DK_COMBOENTRY, 0, 0, v++, 0, 0, 0, nullptr, 0, 0, 0, 0, t);
    return c;
  }
  // The unit row and the buttons below a separator at row y.
  int bottom(double y, double width, int unit, int unitaction, int saveaction) {
    add(VIS_DK_HLINE, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, y - 0.3, width, nullptr);
    add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, y, 0, "Einheiten :");
    int u = radios(12, y, unit, unitaction, {"mm", "mil"}, {kUnitMm, kUnitMil}, 7);
    add(VIS_DK_HLINE, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, y + 1.3, width, nullptr);
    // OK and Cancel on the row of "Defaults Speichern", as in the drill dialog (at the top left
    // they lay over the first label and over each other).
    add(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, y + 1.6, 0, nullptr);
    add(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 7, y + 1.6, 0, nullptr);
    double bw = vis_dialtextlen(0, kDefaults) + 4;
    button(width - bw - 1, y + 1.6, bw, saveaction, kDefaults, kDefaultsTip);
    return u;
  }
};

}  // namespace cmpdlg
