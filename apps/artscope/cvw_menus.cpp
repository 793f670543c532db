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

constexpr int POPUP = 2;

#define OWN(items) items, int(std::size(items))
#define SHARED(rows) rows.items, rows.count

// The order of definition: info panel, menu bar, side menus, then the popups.
constexpr VisMenuDef kDefs[] = {
    {51, 0, 0, 0, OWN(kMenu51)},
    {50, 1, 0, 0, OWN(kMenu50)},
    {1, 100, 0, 0, OWN(kSide1)},
    {2, 101, 0, 0, OWN(kSide2)},
    {3, 102, 0, 0, OWN(kSide3)},
    {4, 103, 0, 0, OWN(kSide4)},
    {99, POPUP, 1, 12, OWN(kMenu99)},
    {100, POPUP, 0, 0, OWN(kMenu100)},
    {105, POPUP, 0, 0, OWN(kMenu105)},
    {108, POPUP, 0, 0, OWN(kMenu108)},
    {109, POPUP, 0, 0, OWN(kMenu109)},
    {112, POPUP, 0, 0, SHARED(led_menuunits())},
    {113, POPUP, 0, 0, OWN(kMenu113)},
    {114, POPUP, 0, 0, OWN(kMenu114)},
    {115, POPUP, 0, 0, OWN(kMenu115)},
    {116, POPUP, 0, 0, OWN(kMenu116)},
    {117, POPUP, 0, 0, SHARED(rtp_menujump())},
    {118, POPUP, 0, 0, OWN(kMenu118)},
    {119, POPUP, 0, 0, OWN(kMenu119)},
    {120, POPUP, 0, 0, OWN(kMenu120)},
    {121, POPUP, 0, 0, OWN(kMenu121)},
    {122, POPUP, 0, 0, SHARED(rtp_menugridlock())},
    {123, POPUP, 0, 0, OWN(kMenu123)},
    {124, POPUP, 0, 0, OWN(kMenu124)},
    {125, POPUP, 0, 0, OWN(kMenu125)},
    {126, POPUP, 0, 0, OWN(kMenu126)},
    {127, POPUP, 0, 0, OWN(kMenu127)},
    {128, POPUP, 0, 0, OWN(kMenu128)},
    {129, POPUP, 0, 0, OWN(kMenu129)},
    {130, POPUP, 0, 0, SHARED(cmp_menuangle())},
};

#undef OWN
#undef SHARED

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
