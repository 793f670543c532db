// The menus of routix as data: the title menu (51), the menu bar (50), the list popup (52), the
// nine pull-downs (selection menus 100..108), the view popup (99) and the popups and list menus
// the commands show, each entry with its text slot key ("AR<menu>E<i>", merged from the message
// set "atrkmsg"), built-in text and enable condition; the rows the window programs share come
// from the front end (led_menurows.h) under their keys.
//
// Enabling: the classes 100 layout, 101 part, 102 padstack, 103 pad are registered in this
// order; "element" entries carry every class (VIS_MC_ANY), "layout" ones the bit of 100,
// "layout or part" ones the bits of 100 and 101, the others are always enabled.
#include <cstdio>
#include <iterator>

#include "la_msg.h"
#include "led_info.h"
#include "led_menurows.h"
#include "rtp_shell.h"
#include "utl_text.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_menutab.h"
#include "vis_svc.h"

namespace {

constexpr int kClasses[] = {100, 101, 102, 103};
constexpr unsigned C_ELEM = VIS_MC_ANY, C_LAYOUT = 1, C_LP = 1 | 2;

constexpr VisMenuItem T(unsigned cond, const char *key, const char *text) {
  return {VIS_MI_TEXT, cond, 1, key, text};
}
using ledrows::A;
using ledrows::BLANK;
using ledrows::LINES;
using ledrows::TOP;

using ledrows::LIST;
using ledrows::POPUP;

// The menus' entries and their definitions (kDefs): the arrays made from rtp_menus.menutab.
#include "rtp_menus.inc"

void usetable() {
  static const VisMenuTable t = led_menutable(kDefs, kFormats, "atrkmsg", kClasses);
  led_usemenutable(t);
}

}  // namespace

const VisMenuDef *rtp_menudefs(int *count) {
  *count = int(std::size(kDefs));
  return kDefs;
}

unsigned rtp_menuclass(int elemclass) {
  usetable();
  vis_menutabclasses(rtp_shell().classbits);
  return vis_setmenuclass(elemclass);
}

int rtp_menubar() {
  usetable();
  return led_menubarbuild(rtp_shell().classbits, "");
}
