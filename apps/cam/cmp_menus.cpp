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

// The menus' entries: the arrays made from cmp_menus.menutab.
#include "cmp_menus.inc"

using ledrows::POPUP;

// The order of definition: info panel, menu bar, pull-downs, then the popups.
constexpr VisMenuDef kDefs[] = {
    led_menudef(51, 0, kMenu51),
    led_menudef(50, 1, kMenu50),
    led_menudef(1, 100, kPull1),
    led_menudef(2, 101, kPull2),
    led_menudef(3, 102, kPull3),
    led_menudef(4, 103, kPull4),
    led_menudef(5, 104, kPull5),
    led_menudef(6, 105, kPull6),
    led_menudef('c', POPUP, kMenuC, 1, 15),
    led_menudef('d', POPUP, kMenuD),
    led_menudef('f', POPUP, rtp_menujump()),
    led_menudef('g', POPUP, kMenuG),
    led_menudef('h', POPUP, kMenuH),
    led_menudef('i', POPUP, kMenuI),
    led_menudef('l', POPUP, kMenuL),
    led_menudef('m', POPUP, kMenuM),
    led_menudef('n', POPUP, kMenuN),
    led_menudef('o', POPUP, kMenuO),
    led_menudef('p', POPUP, led_menuunits()),
    led_menudef('q', POPUP, kMenuQ),
    led_menudef('r', POPUP, kMenuR),
    led_menudef('s', POPUP, kMenuS),
    led_menudef('t', POPUP, kMenuT),
    led_menudef('u', POPUP, kMenuU),
    led_menudef('v', POPUP, kMenuV),
    led_menudef('w', POPUP, kMenuW),
    led_menudef('x', POPUP, led_menuplotprev()),
    led_menudef('y', POPUP, kMenuY),
    led_menudef('z', POPUP, cmp_menuangle()),
    led_menudef('{', POPUP, led_menusolderview()),
    led_menudef('|', POPUP, led_menucolstore()),
    led_menudef('}', POPUP, led_menumincolor()),
    led_menudef('~', POPUP, kMenuTilde),
};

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
