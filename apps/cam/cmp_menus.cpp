// The menus of cam as data: the info panel (51, '3'), the menu bar (50, '2'), the list popup (52,
// '4'), the six pull-downs (selection menus 100..105), the display popup ('c') and the popups
// the commands show ('d' .. '~'), each entry with its text slot key ("CM<menu>E<i>", merged from
// the message set "cammsg") and built-in text; the rows the window programs share come from the
// front end (led_menurows.h) under their keys.
//
// Enabling: the classes 100 layout, 101 part, 102 padstack, 103 pad are registered in this
// order; "element" entries (mask 0x7fffffff) carry every class, the others are always enabled.
#include <iterator>

#include "cmp_shell.h"
#include "led_menurows.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_menutab.h"
#include "vis_svc.h"

namespace {

constexpr int kClasses[] = {100, 101, 102, 103};
constexpr unsigned C_ELEM = VIS_MC_ANY;

constexpr VisMenuItem T(unsigned cond, const char *key, const char *text) {
  return {VIS_MI_TEXT, cond, 1, key, text};
}
using ledrows::A;
using ledrows::BLANK;
using ledrows::LINES;

using ledrows::POPUP;

// The menus' entries and their definitions (kDefs): the arrays made from cmp_menus.menutab.
#include "cmp_menus.inc"

void usetable() {
  static const VisMenuTable t = led_menutable(kDefs, kFormats, "cammsg", kClasses, 0);
  led_usemenutable(t);
}

}  // namespace

const VisMenuDef *cmp_menudefs(int *count) {
  *count = int(std::size(kDefs));
  return kDefs;
}

unsigned cmp_menuclass(int elemclass) {
  usetable();
  vis_menutabclasses(cmp_shell().classbits);
  return vis_setmenuclass(elemclass);
}

int cmp_menubar() {
  usetable();
  return led_menubarbuild(cmp_shell().classbits, cmp_msg(CMP_M_INFO2));
}
