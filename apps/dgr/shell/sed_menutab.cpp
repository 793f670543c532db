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

// The menus' entries: the arrays made from sed_menutab.menutab.
#include "sed_menutab.inc"

template <int N>
constexpr VisMenuDef def(int number, int type, const VisMenuItem (&items)[N], int from = 0,
                         int nfrom = 0) {
  return {number, type, from, nfrom, items, N};
}
constexpr VisMenuDef shared(int number, LedMenuRows rows) {
  return {number, 2, 0, 0, rows.items, rows.count};
}

const VisMenuDef kDefs[] = {
    def(SED_MENU_STATUS, 0, kStatus),
    def(SED_MENU_BAR, 1, kBar),
    def(1, 100, kPd1),
    def(2, 101, kPd2),
    def(3, 102, kPd3),
    def(4, 103, kPd4),
    def(5, 104, kPd5),
    def(6, 105, kPd6),
    def(7, 106, kPd7),
    def(8, 107, kPd8),
    def(9, 108, kPd9),
    def(10, 109, kPd10),
    def(SED_MENU_VIEW, 2, kView, 1, 22),
    shared(100, led_menuundoredo()),
    def(101, 2, kPop101),
    def(102, 2, kPop102),
    def(103, 2, kPop103),
    def(104, 2, kPop104),
    def(105, 2, kPop105),
    def(106, 2, kPop106),
    def(107, 2, kPop107),
    def(108, 2, kPop108),
    shared(109, led_menuunits()),
    def(110, 2, kPop110),
    def(111, 2, kPop111),
    def(112, 2, kPop112),
    def(113, 2, kPop113),
    def(114, 2, kPop114),
    def(115, 2, kPop115),
    def(116, 2, kPop116),
    def(117, 3, kAttrList),
    def(118, 2, kPop118),
    def(119, 2, kPop119),
    def(120, 2, kPop120),
    def(121, 2, kPop121),
    def(122, 2, kPop122),
    def(123, 2, kPop123),
    def(124, 2, kPop124),
    def(125, 2, kPop125),
    def(126, 2, kPop126),
    def(127, 2, kPop127),
    def(128, 2, kPop128),
    def(129, 2, kPop129),
    def(130, 2, kPop130),
    def(131, 2, kPop131),
    def(132, 2, kPop132),
    def(133, 2, kPop133),
    def(134, 2, kPop134),
    def(135, 2, kPop135),
    def(136, 2, kPop136),
    def(137, 2, kPop137),
    shared(138, led_menuplotprev()),
    def(139, 2, kPop139),
    def(140, 2, kPop140),
    def(141, 2, kPop141),
    def(142, 2, kPop142),
    def(143, 2, kPop143),
    def(144, 2, kPop144),
    def(145, 2, kPop145),
    def(146, 2, kPop146),
    def(147, 2, kPop147),
    def(148, 2, kPop148),
    def(149, 2, kPop149),
    {200, 3, 0, 0, led_menuquerylist(200).items, led_menuquerylist(200).count},
    def(201, 3, kQuery1),
    def(202, 3, kQuery2),
    def(203, 3, kQuery3),
    def(204, 3, kQuery4),
    def(205, 3, kQuery5),
    def(206, 3, kQuery6),
    def(207, 3, kQuery7),
};

}  // namespace

const VisMenuDef *sed_menudefs(int *count) {
  *count = static_cast<int>(std::size(kDefs));
  return kDefs;
}

const VisMenuItem *sed_statusformats(int *count) {
  *count = static_cast<int>(std::size(kFormats));
  return kFormats;
}
