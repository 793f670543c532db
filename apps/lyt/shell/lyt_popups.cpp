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

using ledrows::LIST;
using ledrows::POPUP;
constexpr int POINTMENUS = LYT_POINTMENUS, ASKMENUS = LYT_ASKMENUS;

// The menus' entries and their definitions (kDefs): the arrays made from lyt_popups.menutab.
#include "lyt_popups.inc"

}  // namespace

const LytMenuDef *lyt_menudefs(int *count) {
  *count = int(std::size(kDefs));
  return kDefs;
}

const LytMenuItem *lyt_statusformats(int *count) {
  *count = int(std::size(kStatusFormats));
  return kStatusFormats;
}
