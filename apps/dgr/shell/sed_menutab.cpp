// The menu tables of dgr: status panel 51, menu bar 50, the ten pull-downs, the popups 99 to 149
// and the list menus 117 and 200 to 207, as rows of the window library's menu tables. The rows
// that the window programs share come from the front end (led_menurows.h). One array per menu;
// keys "MB<n>" menu bar, "PD<id>" pull-down entries, "DM<n>E<i>" popup entries, "DST<n>" status
// panel formats. Conditions: P plan, S symbol, M marker, L label, E any element, A always.
#include <iterator>

#include "led_menurows.h"
#include "sed_menus.h"

namespace {

constexpr unsigned P = SED_MC_PLAN, S = SED_MC_SYMBOL, M = SED_MC_MARKER, L = SED_MC_LABEL;
constexpr unsigned A = VIS_MC_ALWAYS, E = VIS_MC_ANY;
constexpr VisMenuItem T(const char *key, const char *text, unsigned cond = A) {
  return {VIS_MI_TEXT, cond, 1, key, text};
}
constexpr VisMenuItem BLANK(int n) { return {VIS_MI_BLANK, VIS_MC_ALWAYS, n, nullptr, nullptr}; }

// The menus' entries and their definitions (kDefs): the arrays made from sed_menutab.menutab.
#include "sed_menutab.inc"

}  // namespace

const VisMenuDef *sed_menudefs(int *count) {
  *count = static_cast<int>(std::size(kDefs));
  return kDefs;
}

const VisMenuItem *sed_statusformats(int *count) {
  *count = static_cast<int>(std::size(kFormats));
  return kFormats;
}
