// The menu definition tables of lyt: status panel, menu bar, list popup, the nine pull-downs
// and the popup and list menus, each entry with its text slot key, built-in text and enable
// condition; the rows that the window programs share come from the front end (led_menurows.h).
// Entry numbers follow from the order of the items (see lyt_menus.h).
#include <iterator>

#include "lyt_menus.h"

namespace {

constexpr unsigned C_ALWAYS = LYT_MC_ALWAYS, C_ANY = LYT_MC_ANY, C_LAYOUT = LYT_MC_LAYOUT,
                   C_PART = LYT_MC_PART, C_PADSTACK = LYT_MC_PADSTACK, C_PAD = LYT_MC_PAD,
                   C_ROUTER = LYT_MC_ROUTER;

// Item builders: a text entry with its condition; those of the shared rows (an always enabled
// text, the layer lists, entries without text); the documentary layer lists.
constexpr LytMenuItem T(unsigned cond, const char *key, const char *text) {
  return {LYT_MI_TEXT, cond, 1, key, text};
}
using ledrows::A;
using ledrows::BLANK;
using ledrows::LINES;
using ledrows::TOP;
constexpr LytMenuItem DOCS{LYT_MI_DOCS, C_ALWAYS, 0, nullptr, nullptr};
constexpr LytMenuItem DOCLIM{LYT_MI_DOCLIM, C_ALWAYS, 0, nullptr, nullptr};

// ---- The menus' entries: the arrays made from lyt_popups.menutab -------------------------

#include "lyt_popups.inc"

// ---- The menus in the order of definition --------------------------------------------------

constexpr int POPUP = 2, LIST = 3, POINTMENUS = LYT_POINTMENUS, ASKMENUS = LYT_ASKMENUS;

#define OWN(items) items, int(std::size(items))
#define NONE nullptr, 0
#define SHARED(rows) rows.items, rows.count

constexpr LytMenuDef kDefs[] = {
    {LYT_MENU_STATUS, 0, 0, 0, OWN(kMenu51)},
    {LYT_MENU_BAR, 1, 0, 0, OWN(kMenu50)},
    {1, 100, 0, 0, OWN(kPull1)},
    {2, 101, 0, 0, OWN(kPull2)},
    {3, 102, 0, 0, OWN(kPull3)},
    {4, 103, 0, 0, OWN(kPull4)},
    {5, 104, 0, 0, OWN(kPull5)},
    {6, 105, 0, 0, OWN(kPull6)},
    {7, 106, 0, 0, OWN(kPull7)},
    {8, 107, 0, 0, OWN(kPull8)},
    {9, 108, 0, 0, OWN(kPull9)},
    {LYT_MENU_VIEW, POPUP, 1, 26, OWN(kMenu99)},
    {100, POPUP, 0, 0, SHARED(led_menulayers())},
    {101, POPUP, 0, 0, OWN(kMenu101)},
    {102, POPUP, 0, 0, OWN(kMenu102)},
    {103, POINTMENUS, 0, 0, NONE},  // 103 and 139: the point input popups
    {104, ASKMENUS, 0, 0, NONE},    // 104, 113 .. 115, 119, 127, 130 .. 132, 140, 168, 182, 184
    {105, POPUP, 0, 0, OWN(kMenu105)},
    {106, POPUP, 0, 0, OWN(kMenu106)},
    {107, LIST, 100, 5, OWN(kMenu107)},
    {108, POPUP, 0, 0, OWN(kMenu108)},
    {109, POPUP, 0, 0, SHARED(led_menumincon())},
    {110, POPUP, 0, 0, OWN(kMenu110)},
    {111, LIST, 0, 0, OWN(kMenu111)},
    {116, POPUP, 0, 0, OWN(kMenu116)},
    {117, POPUP, 0, 0, OWN(kMenu117)},
    {118, POPUP, 100, 5, OWN(kMenu118)},
    {120, POPUP, 0, 0, OWN(kMenu120)},
    {121, POPUP, 0, 0, OWN(kMenu121)},
    {122, POPUP, 0, 0, SHARED(led_menuundoredo())},
    {124, POPUP, 0, 0, OWN(kMenu124)},
    {125, POPUP, 0, 0, OWN(kMenu125)},
    {126, POPUP, 0, 0, SHARED(led_menuunits())},
    {128, POPUP, 0, 0, OWN(kMenu128)},
    {129, LIST, 0, 0, OWN(kMenu129)},
    {133, LIST, 0, 0, OWN(kMenu133)},
    {134, POPUP, 0, 0, OWN(kMenu134)},
    {135, LIST, 100, 5, OWN(kMenu135)},
    {136, LIST, 0, 0, OWN(kMenu136)},
    {137, POPUP, 0, 0, OWN(kMenu137)},
    {138, POPUP, 0, 0, OWN(kMenu138)},
    {141, POPUP, 0, 0, OWN(kMenu141)},
    {142, POPUP, 0, 0, SHARED(led_menuswaps())},
    {143, POPUP, 0, 0, OWN(kMenu143)},
    {144, POPUP, 0, 0, OWN(kMenu144)},
    {145, POPUP, 0, 0, OWN(kMenu145)},
    {146, POPUP, 0, 0, OWN(kMenu146)},
    {147, POPUP, 0, 0, OWN(kMenu147)},
    {148, POPUP, 0, 0, OWN(kMenu148)},
    {149, POPUP, 0, 0, OWN(kMenu149)},
    {150, POPUP, 0, 0, OWN(kMenu150)},
    {151, POPUP, 0, 0, OWN(kMenu151)},
    {153, POPUP, 0, 0, OWN(kMenu153)},
    {154, POPUP, 0, 0, OWN(kMenu154)},
    {155, POPUP, 154, 5, OWN(kMenu155)},
    {156, POPUP, 0, 0, OWN(kMenu156)},
    {157, POPUP, 0, 0, OWN(kMenu157)},
    {158, POPUP, 0, 0, OWN(kMenu158)},
    {159, POPUP, 0, 0, OWN(kMenu159)},
    {160, POPUP, 108, 10, OWN(kMenu160)},
    {161, POPUP, 0, 0, OWN(kMenu161)},
    {162, POPUP, 101, 7, OWN(kMenu162)},
    {163, POPUP, 101, 7, OWN(kMenu163)},
    {164, POPUP, 108, 10, OWN(kMenu164)},
    {165, POPUP, 116, 8, OWN(kMenu165)},
    {166, POPUP, 0, 0, OWN(kMenu166)},
    {167, POPUP, 108, 10, OWN(kMenu167)},
    {169, POPUP, 0, 0, SHARED(led_menuattrkind())},
    {170, POPUP, 0, 0, OWN(kMenu170)},
    {171, POPUP, 0, 0, OWN(kMenu171)},
    {172, POPUP, 0, 0, SHARED(led_menuplotprev())},
    {173, POPUP, 0, 0, OWN(kMenu173)},
    {174, POPUP, 0, 0, OWN(kMenu174)},
    {175, POPUP, 0, 0, SHARED(led_menucontour())},
    {176, POPUP, 0, 0, OWN(kMenu176)},
    {178, POPUP, 0, 0, SHARED(led_menusolderview())},
    {179, POPUP, 0, 0, OWN(kMenu179)},
    {180, POPUP, 0, 0, SHARED(led_menupinnets())},
    {181, POPUP, 0, 0, OWN(kMenu181)},
    {183, POPUP, 0, 0, OWN(kMenu183)},
    {185, POPUP, 0, 0, OWN(kMenu185)},
    {186, POPUP, 102, 9, OWN(kMenu186)},
    {187, POPUP, 0, 0, SHARED(led_menucolstore())},
    {188, POPUP, 0, 0, SHARED(led_menumincolor())},
    {189, POPUP, 0, 0, OWN(kMenu189)},
    {190, POPUP, 0, 0, OWN(kMenu190)},
    {200, LIST, 0, 0, SHARED(led_menuquerylist(200))},
    {201, LIST, 0, 0, SHARED(led_menuquerylist(201))},
    {202, LIST, 0, 0, SHARED(led_menuquerylist(202))},
    {203, LIST, 0, 0, SHARED(led_menuquerylist(203))},
    {204, LIST, 0, 0, OWN(kMenu204)},
    {205, LIST, 0, 0, OWN(kMenu205)},
    {206, LIST, 0, 0, OWN(kMenu206)},
    {300, LIST, 0, 0, SHARED(led_menuseqlist())},
};

#undef OWN
#undef NONE
#undef SHARED

}  // namespace

const LytMenuDef *lyt_menudefs(int *count) {
  *count = int(std::size(kDefs));
  return kDefs;
}

const LytMenuItem *lyt_statusformats(int *count) {
  *count = int(std::size(kStatusFormats));
  return kStatusFormats;
}
