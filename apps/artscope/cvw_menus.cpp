// The menus of artscope as data: the info panel (51), the menu bar (50), the list popup (52),
// the four side menus (selection menus 1..4 in the slots 100..103), the display popup (99) and
// the popups the commands show (100..130), each entry with its text slot key ("CV<menu>E<i>",
// merged from the message set "artsmsg") and built-in text; the rows the window programs share
// come from the front end (led_menurows.h) under their keys.
//
// Enabling: the one class 500 (loaded photoplot or drill data) is registered; the [data]
// entries carry it and are greyed while nothing is loaded, all others are always enabled.
#include <iterator>

#include "cvw_shell.h"
#include "led_menurows.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_menutab.h"

namespace {

constexpr int kClasses[] = {CVW_DATACLASS};
constexpr unsigned C_DATA = VIS_MC_ANY;

constexpr VisMenuItem D(const char *key, const char *text) {
  return {VIS_MI_TEXT, C_DATA, 1, key, text};
}
using ledrows::A;
using ledrows::BLANK;
using ledrows::LINES;

// The menus' entries: the arrays made from cvw_menus.menutab.
#include "cvw_menus.inc"

using ledrows::POPUP;

// The order of definition: info panel, menu bar, side menus, then the popups.
constexpr VisMenuDef kDefs[] = {
    led_menudef(51, 0, kMenu51),
    led_menudef(50, 1, kMenu50),
    led_menudef(1, 100, kSide1),
    led_menudef(2, 101, kSide2),
    led_menudef(3, 102, kSide3),
    led_menudef(4, 103, kSide4),
    led_menudef(99, POPUP, kMenu99, 1, 12),
    led_menudef(100, POPUP, kMenu100),
    led_menudef(105, POPUP, kMenu105),
    led_menudef(108, POPUP, kMenu108),
    led_menudef(109, POPUP, kMenu109),
    led_menudef(112, POPUP, led_menuunits()),
    led_menudef(113, POPUP, kMenu113),
    led_menudef(114, POPUP, kMenu114),
    led_menudef(115, POPUP, kMenu115),
    led_menudef(116, POPUP, kMenu116),
    led_menudef(117, POPUP, rtp_menujump()),
    led_menudef(118, POPUP, kMenu118),
    led_menudef(119, POPUP, kMenu119),
    led_menudef(120, POPUP, kMenu120),
    led_menudef(121, POPUP, kMenu121),
    led_menudef(122, POPUP, rtp_menugridlock()),
    led_menudef(123, POPUP, kMenu123),
    led_menudef(124, POPUP, kMenu124),
    led_menudef(125, POPUP, kMenu125),
    led_menudef(126, POPUP, kMenu126),
    led_menudef(127, POPUP, kMenu127),
    led_menudef(128, POPUP, kMenu128),
    led_menudef(129, POPUP, kMenu129),
    led_menudef(130, POPUP, cmp_menuangle()),
};

void usetable() {
  static const VisMenuTable t = led_menutable(kDefs, kFormats, "artsmsg", kClasses, 0);
  led_usemenutable(t);
}

}  // namespace

const VisMenuDef *cvw_menudefs(int *count) {
  *count = int(std::size(kDefs));
  return kDefs;
}

int cvw_menubar() {
  usetable();
  return led_menubarbuild(cvw_shell().classbits, cvw_shellmsg(CVW_M_INFO1));
}
