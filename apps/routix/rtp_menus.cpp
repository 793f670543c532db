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

constexpr int POPUP = 2, LIST = 3;

#define OWN(items) items, int(std::size(items))
#define SHARED(rows) rows.items, rows.count

// The order of definition: title, menu bar, pull-downs, then the popups in the order of the
// builders.
constexpr VisMenuDef kDefs[] = {
    {51, 0, 0, 0, OWN(kMenu51)},
    {50, 1, 0, 0, OWN(kMenu50)},
    {1, 100, 0, 0, OWN(kPull1)},
    {2, 101, 0, 0, OWN(kPull2)},
    {3, 102, 0, 0, OWN(kPull3)},
    {4, 103, 0, 0, OWN(kPull4)},
    {5, 104, 0, 0, OWN(kPull5)},
    {6, 105, 0, 0, OWN(kPull6)},
    {7, 106, 0, 0, OWN(kPull7)},
    {8, 107, 0, 0, OWN(kPull8)},
    {9, 108, 0, 0, OWN(kPull9)},
    {99, POPUP, 1, 16, OWN(kMenu99)},
    {100, POPUP, 0, 0, SHARED(led_menulayers())},
    {103, POPUP, 0, 0, SHARED(rtp_menujump())},
    {104, POPUP, 0, 0, OWN(kMenu104)},
    {106, POPUP, 0, 0, OWN(kMenu106)},
    {109, POPUP, 0, 0, SHARED(led_menumincon())},
    {120, POPUP, 0, 0, SHARED(rtp_menugridlock())},
    {122, POPUP, 0, 0, SHARED(led_menuundoredo())},
    {126, POPUP, 0, 0, SHARED(led_menuunits())},
    {127, POPUP, 0, 0, OWN(kMenu127)},
    {128, POPUP, 0, 0, OWN(kMenu128)},
    {132, POPUP, 0, 0, SHARED(led_menuswaps())},
    {134, POPUP, 0, 0, OWN(kMenu134)},
    {135, POPUP, 0, 0, OWN(kMenu135)},
    {136, POPUP, 0, 0, OWN(kMenu136)},
    {137, POPUP, 0, 0, OWN(kMenu137)},
    {138, POPUP, 0, 0, OWN(kMenu138)},
    {139, POPUP, 0, 0, SHARED(led_menusolderview())},
    {140, POPUP, 0, 0, OWN(kMenu140)},
    {141, POPUP, 0, 0, SHARED(led_menucolstore())},
    {142, POPUP, 0, 0, SHARED(led_menumincolor())},
    {200, POPUP, 0, 0, OWN(kMenu200)},
    {201, POPUP, 0, 0, OWN(kMenu201)},
    {202, POPUP, 0, 0, OWN(kMenu202)},
    {203, POPUP, 0, 0, OWN(kMenu203)},
    {204, POPUP, 0, 0, OWN(kMenu204)},
    {205, POPUP, 0, 0, OWN(kMenu205)},
    {206, POPUP, 0, 0, OWN(kMenu206)},
    {207, POPUP, 0, 0, OWN(kMenu207)},
    {208, POPUP, 0, 0, OWN(kMenu208)},
    {209, POPUP, 0, 0, OWN(kMenu209)},
    {210, POPUP, 0, 0, OWN(kMenu210)},
    {211, POPUP, 0, 0, OWN(kMenu211)},
    {212, POPUP, 0, 0, OWN(kMenu212)},
    {213, POPUP, 0, 0, OWN(kMenu213)},
    {214, POPUP, 0, 0, OWN(kMenu214)},
    {215, POPUP, 0, 0, OWN(kMenu215)},
    {216, POPUP, 0, 0, OWN(kMenu216)},
    {217, POPUP, 0, 0, OWN(kMenu217)},
    {218, POPUP, 0, 0, OWN(kMenu218)},
    {300, LIST, 0, 0, SHARED(led_menuseqlist())},
};

#undef OWN
#undef SHARED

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
