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

using ledrows::POPUP;

// The menus' entries and their definitions (kDefs): the arrays made from cvw_menus.menutab.
#include "cvw_menus.inc"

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
