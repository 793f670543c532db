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

// The menus' entries: the arrays made from rtp_menus.menutab.
#include "rtp_menus.inc"

using ledrows::LIST;
using ledrows::POPUP;

// The order of definition: title, menu bar, pull-downs, then the popups in the order of the
// builders.
constexpr VisMenuDef kDefs[] = {
    led_menudef(51, 0, kMenu51),
    led_menudef(50, 1, kMenu50),
    led_menudef(1, 100, kPull1),
    led_menudef(2, 101, kPull2),
    led_menudef(3, 102, kPull3),
    led_menudef(4, 103, kPull4),
    led_menudef(5, 104, kPull5),
    led_menudef(6, 105, kPull6),
    led_menudef(7, 106, kPull7),
    led_menudef(8, 107, kPull8),
    led_menudef(9, 108, kPull9),
    led_menudef(99, POPUP, kMenu99, 1, 16),
    led_menudef(100, POPUP, led_menulayers()),
    led_menudef(103, POPUP, rtp_menujump()),
    led_menudef(104, POPUP, kMenu104),
    led_menudef(106, POPUP, kMenu106),
    led_menudef(109, POPUP, led_menumincon()),
    led_menudef(120, POPUP, rtp_menugridlock()),
    led_menudef(122, POPUP, led_menuundoredo()),
    led_menudef(126, POPUP, led_menuunits()),
    led_menudef(127, POPUP, kMenu127),
    led_menudef(128, POPUP, kMenu128),
    led_menudef(132, POPUP, led_menuswaps()),
    led_menudef(134, POPUP, kMenu134),
    led_menudef(135, POPUP, kMenu135),
    led_menudef(136, POPUP, kMenu136),
    led_menudef(137, POPUP, kMenu137),
    led_menudef(138, POPUP, kMenu138),
    led_menudef(139, POPUP, led_menusolderview()),
    led_menudef(140, POPUP, kMenu140),
    led_menudef(141, POPUP, led_menucolstore()),
    led_menudef(142, POPUP, led_menumincolor()),
    led_menudef(200, POPUP, kMenu200),
    led_menudef(201, POPUP, kMenu201),
    led_menudef(202, POPUP, kMenu202),
    led_menudef(203, POPUP, kMenu203),
    led_menudef(204, POPUP, kMenu204),
    led_menudef(205, POPUP, kMenu205),
    led_menudef(206, POPUP, kMenu206),
    led_menudef(207, POPUP, kMenu207),
    led_menudef(208, POPUP, kMenu208),
    led_menudef(209, POPUP, kMenu209),
    led_menudef(210, POPUP, kMenu210),
    led_menudef(211, POPUP, kMenu211),
    led_menudef(212, POPUP, kMenu212),
    led_menudef(213, POPUP, kMenu213),
    led_menudef(214, POPUP, kMenu214),
    led_menudef(215, POPUP, kMenu215),
    led_menudef(216, POPUP, kMenu216),
    led_menudef(217, POPUP, kMenu217),
    led_menudef(218, POPUP, kMenu218),
    led_menudef(300, LIST, led_menuseqlist()),
};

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
