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

constexpr int POPUP = 2;

#define OWN(items) items, int(std::size(items))
#define SHARED(rows) rows.items, rows.count

// The order of definition: info panel, menu bar, pull-downs, then the popups.
constexpr VisMenuDef kDefs[] = {
    {51, 0, 0, 0, OWN(kMenu51)},
    {50, 1, 0, 0, OWN(kMenu50)},
    {1, 100, 0, 0, OWN(kPull1)},
    {2, 101, 0, 0, OWN(kPull2)},
    {3, 102, 0, 0, OWN(kPull3)},
    {4, 103, 0, 0, OWN(kPull4)},
    {5, 104, 0, 0, OWN(kPull5)},
    {6, 105, 0, 0, OWN(kPull6)},
    {'c', POPUP, 1, 15, OWN(kMenuC)},
    {'d', POPUP, 0, 0, OWN(kMenuD)},
    {'f', POPUP, 0, 0, SHARED(rtp_menujump())},
    {'g', POPUP, 0, 0, OWN(kMenuG)},
    {'h', POPUP, 0, 0, OWN(kMenuH)},
    {'i', POPUP, 0, 0, OWN(kMenuI)},
    {'l', POPUP, 0, 0, OWN(kMenuL)},
    {'m', POPUP, 0, 0, OWN(kMenuM)},
    {'n', POPUP, 0, 0, OWN(kMenuN)},
    {'o', POPUP, 0, 0, OWN(kMenuO)},
    {'p', POPUP, 0, 0, SHARED(led_menuunits())},
    {'q', POPUP, 0, 0, OWN(kMenuQ)},
    {'r', POPUP, 0, 0, OWN(kMenuR)},
    {'s', POPUP, 0, 0, OWN(kMenuS)},
    {'t', POPUP, 0, 0, OWN(kMenuT)},
    {'u', POPUP, 0, 0, OWN(kMenuU)},
    {'v', POPUP, 0, 0, OWN(kMenuV)},
    {'w', POPUP, 0, 0, OWN(kMenuW)},
    {'x', POPUP, 0, 0, SHARED(led_menuplotprev())},
    {'y', POPUP, 0, 0, OWN(kMenuY)},
    {'z', POPUP, 0, 0, SHARED(cmp_menuangle())},
    {'{', POPUP, 0, 0, SHARED(led_menusolderview())},
    {'|', POPUP, 0, 0, SHARED(led_menucolstore())},
    {'}', POPUP, 0, 0, SHARED(led_menumincolor())},
    {'~', POPUP, 0, 0, OWN(kMenuTilde)},
};

#undef OWN
#undef SHARED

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
