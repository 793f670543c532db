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

const VisMenuDef kDefs[] = {
    led_menudef(SED_MENU_STATUS, 0, kStatus),
    led_menudef(SED_MENU_BAR, 1, kBar),
    led_menudef(1, 100, kPd1),
    led_menudef(2, 101, kPd2),
    led_menudef(3, 102, kPd3),
    led_menudef(4, 103, kPd4),
    led_menudef(5, 104, kPd5),
    led_menudef(6, 105, kPd6),
    led_menudef(7, 106, kPd7),
    led_menudef(8, 107, kPd8),
    led_menudef(9, 108, kPd9),
    led_menudef(10, 109, kPd10),
    led_menudef(SED_MENU_VIEW, 2, kView, 1, 22),
    led_menudef(100, ledrows::POPUP, led_menuundoredo()),
    led_menudef(101, 2, kPop101),
    led_menudef(102, 2, kPop102),
    led_menudef(103, 2, kPop103),
    led_menudef(104, 2, kPop104),
    led_menudef(105, 2, kPop105),
    led_menudef(106, 2, kPop106),
    led_menudef(107, 2, kPop107),
    led_menudef(108, 2, kPop108),
    led_menudef(109, ledrows::POPUP, led_menuunits()),
    led_menudef(110, 2, kPop110),
    led_menudef(111, 2, kPop111),
    led_menudef(112, 2, kPop112),
    led_menudef(113, 2, kPop113),
    led_menudef(114, 2, kPop114),
    led_menudef(115, 2, kPop115),
    led_menudef(116, 2, kPop116),
    led_menudef(117, 3, kAttrList),
    led_menudef(118, 2, kPop118),
    led_menudef(119, 2, kPop119),
    led_menudef(120, 2, kPop120),
    led_menudef(121, 2, kPop121),
    led_menudef(122, 2, kPop122),
    led_menudef(123, 2, kPop123),
    led_menudef(124, 2, kPop124),
    led_menudef(125, 2, kPop125),
    led_menudef(126, 2, kPop126),
    led_menudef(127, 2, kPop127),
    led_menudef(128, 2, kPop128),
    led_menudef(129, 2, kPop129),
    led_menudef(130, 2, kPop130),
    led_menudef(131, 2, kPop131),
    led_menudef(132, 2, kPop132),
    led_menudef(133, 2, kPop133),
    led_menudef(134, 2, kPop134),
    led_menudef(135, 2, kPop135),
    led_menudef(136, 2, kPop136),
    led_menudef(137, 2, kPop137),
    led_menudef(138, ledrows::POPUP, led_menuplotprev()),
    led_menudef(139, 2, kPop139),
    led_menudef(140, 2, kPop140),
    led_menudef(141, 2, kPop141),
    led_menudef(142, 2, kPop142),
    led_menudef(143, 2, kPop143),
    led_menudef(144, 2, kPop144),
    led_menudef(145, 2, kPop145),
    led_menudef(146, 2, kPop146),
    led_menudef(147, 2, kPop147),
    led_menudef(148, 2, kPop148),
    led_menudef(149, 2, kPop149),
    led_menudef(200, ledrows::LIST, led_menuquerylist(200)),
    led_menudef(201, 3, kQuery1),
    led_menudef(202, 3, kQuery2),
    led_menudef(203, 3, kQuery3),
    led_menudef(204, 3, kQuery4),
    led_menudef(205, 3, kQuery5),
    led_menudef(206, 3, kQuery6),
    led_menudef(207, 3, kQuery7),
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
