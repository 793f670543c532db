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

using ledrows::LIST;
using ledrows::POPUP;
constexpr int POINTMENUS = LYT_POINTMENUS, ASKMENUS = LYT_ASKMENUS;

constexpr LytMenuDef kDefs[] = {
    led_menudef(LYT_MENU_STATUS, 0, kMenu51),
    led_menudef(LYT_MENU_BAR, 1, kMenu50),
    led_menudef(1, 100, kPull1),
    led_menudef(2, 101, kPull2),
    led_menudef(3, 102, kPull3),
    led_menudef(4, 103, kPull4),
    led_menudef(5, 104, kPull5),
    led_menudef(6, 105, kPull6),
    led_menudef(7, 106, kPull7),
    led_menudef(8, 107, kPull8),
    led_menudef(9, 108, kPull9),
    led_menudef(LYT_MENU_VIEW, POPUP, kMenu99, 1, 26),
    led_menudef(100, POPUP, led_menulayers()),
    led_menudef(101, POPUP, kMenu101),
    led_menudef(102, POPUP, kMenu102),
    led_menudef(103, POINTMENUS),  // 103 and 139: the point input popups
    led_menudef(104, ASKMENUS),    // 104, 113 .. 115, 119, 127, 130 .. 132, 140, 168, 182, 184
    led_menudef(105, POPUP, kMenu105),
    led_menudef(106, POPUP, kMenu106),
    led_menudef(107, LIST, kMenu107, 100, 5),
    led_menudef(108, POPUP, kMenu108),
    led_menudef(109, POPUP, led_menumincon()),
    led_menudef(110, POPUP, kMenu110),
    led_menudef(111, LIST, kMenu111),
    led_menudef(116, POPUP, kMenu116),
    led_menudef(117, POPUP, kMenu117),
    led_menudef(118, POPUP, kMenu118, 100, 5),
    led_menudef(120, POPUP, kMenu120),
    led_menudef(121, POPUP, kMenu121),
    led_menudef(122, POPUP, led_menuundoredo()),
    led_menudef(124, POPUP, kMenu124),
    led_menudef(125, POPUP, kMenu125),
    led_menudef(126, POPUP, led_menuunits()),
    led_menudef(128, POPUP, kMenu128),
    led_menudef(129, LIST, kMenu129),
    led_menudef(133, LIST, kMenu133),
    led_menudef(134, POPUP, kMenu134),
    led_menudef(135, LIST, kMenu135, 100, 5),
    led_menudef(136, LIST, kMenu136),
    led_menudef(137, POPUP, kMenu137),
    led_menudef(138, POPUP, kMenu138),
    led_menudef(141, POPUP, kMenu141),
    led_menudef(142, POPUP, led_menuswaps()),
    led_menudef(143, POPUP, kMenu143),
    led_menudef(144, POPUP, kMenu144),
    led_menudef(145, POPUP, kMenu145),
    led_menudef(146, POPUP, kMenu146),
    led_menudef(147, POPUP, kMenu147),
    led_menudef(148, POPUP, kMenu148),
    led_menudef(149, POPUP, kMenu149),
    led_menudef(150, POPUP, kMenu150),
    led_menudef(151, POPUP, kMenu151),
    led_menudef(153, POPUP, kMenu153),
    led_menudef(154, POPUP, kMenu154),
    led_menudef(155, POPUP, kMenu155, 154, 5),
    led_menudef(156, POPUP, kMenu156),
    led_menudef(157, POPUP, kMenu157),
    led_menudef(158, POPUP, kMenu158),
    led_menudef(159, POPUP, kMenu159),
    led_menudef(160, POPUP, kMenu160, 108, 10),
    led_menudef(161, POPUP, kMenu161),
    led_menudef(162, POPUP, kMenu162, 101, 7),
    led_menudef(163, POPUP, kMenu163, 101, 7),
    led_menudef(164, POPUP, kMenu164, 108, 10),
    led_menudef(165, POPUP, kMenu165, 116, 8),
    led_menudef(166, POPUP, kMenu166),
    led_menudef(167, POPUP, kMenu167, 108, 10),
    led_menudef(169, POPUP, led_menuattrkind()),
    led_menudef(170, POPUP, kMenu170),
    led_menudef(171, POPUP, kMenu171),
    led_menudef(172, POPUP, led_menuplotprev()),
    led_menudef(173, POPUP, kMenu173),
    led_menudef(174, POPUP, kMenu174),
    led_menudef(175, POPUP, led_menucontour()),
    led_menudef(176, POPUP, kMenu176),
    led_menudef(178, POPUP, led_menusolderview()),
    led_menudef(179, POPUP, kMenu179),
    led_menudef(180, POPUP, led_menupinnets()),
    led_menudef(181, POPUP, kMenu181),
    led_menudef(183, POPUP, kMenu183),
    led_menudef(185, POPUP, kMenu185),
    led_menudef(186, POPUP, kMenu186, 102, 9),
    led_menudef(187, POPUP, led_menucolstore()),
    led_menudef(188, POPUP, led_menumincolor()),
    led_menudef(189, POPUP, kMenu189),
    led_menudef(190, POPUP, kMenu190),
    led_menudef(200, LIST, led_menuquerylist(200)),
    led_menudef(201, LIST, led_menuquerylist(201)),
    led_menudef(202, LIST, led_menuquerylist(202)),
    led_menudef(203, LIST, led_menuquerylist(203)),
    led_menudef(204, LIST, kMenu204),
    led_menudef(205, LIST, kMenu205),
    led_menudef(206, LIST, kMenu206),
    led_menudef(300, LIST, led_menuseqlist()),
};

}  // namespace

const LytMenuDef *lyt_menudefs(int *count) {
  *count = int(std::size(kDefs));
  return kDefs;
}

const LytMenuItem *lyt_statusformats(int *count) {
  *count = int(std::size(kStatusFormats));
  return kStatusFormats;
}
