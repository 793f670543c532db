// The menu rows that the window programs share: the popups and list menus whose entries are the
// same in the layout editor, the autorouter program, the CAM processor and the schematic editor,
// as rows of the window library's menu tables (vis_menutab.h). A program's table names its own
// menu number and takes the rows (entry numbers, text slot keys, built-in texts) from here;
// every entry is always enabled. The layer lists are the programs' own item kinds
// (LED_MI_*), whose entries led_menulayeritem adds from the layer setup.
//
// Text slot keys are "MN<n>E<i>" with the layout editor's menu number n, also where another
// program shows the rows under another number; a program's message set merges by these keys.
#pragma once

#include <iterator>

#include "vis_menutab.h"

// Item kinds of the layer lists (the programs' kinds of the menu tables).
enum LedMenuItemKind {
  LED_MI_LINES = VIS_MI_PROGRAM,  // k entries: the signal layer lines of the layer setup
  LED_MI_TOP,                     // one entry: the name of the top layer
  LED_MI_DOCS,                    // one entry per documentary layer of the setup's layer menu
  LED_MI_DOCLIM,                  // named documentary layers 0..99 of the layer order, up to 11
};
constexpr int LED_DOCLIMLAST = 11;  // last entry that LED_MI_DOCLIM fills

// led_menudoclim: the documentary layers (0..99) that LED_MI_DOCLIM lists from entry first on,
// in their entry order, into layers (room for LED_DOCLIMLAST + 1). Their count.
int led_menudoclim(int first, int *layers);
// led_menulayeritem: the entries of a layer list kind from entry *e on (*e moves past them),
// enabled by mask (the additem of the programs' tables). 0, or -1 when an entry was refused.
int led_menulayeritem(const VisMenuItem &it, int *e, unsigned mask);

// led_menutable: a program's menu table for the window library: its menu definitions, status
// panel formats, message set ("cammsg"), menu classes and the bar entry of selection menu 1
// (VisMenuTable::selbar), the layer lists' entries from led_menulayeritem. led_usemenutable makes
// the table (which must live on) the window library's on the first call; later calls with it do
// nothing.
template <size_t ND, size_t NF, size_t NC>
VisMenuTable led_menutable(const VisMenuDef (&defs)[ND], const VisMenuItem (&formats)[NF],
                           const char *msgset, const int (&classes)[NC], int selbar = 1) {
  return VisMenuTable{defs,    int(ND), formats,           int(NF), msgset,
                      classes, int(NC), led_menulayeritem, nullptr, selbar};
}
void led_usemenutable(const VisMenuTable &table);

// The rows of one menu.
struct LedMenuRows {
  const VisMenuItem *items;
  int count;
};

// led_menudef: the definition of menu number of type type (VisMenuDef::type: 0 side list, 1 menu
// bar, 2 popup, 3 list menu, 100.. pull-down, negative the program's own) over the program's own
// items, over rows several programs share, or over no items (a type the program defines); the
// first nfrom items of menu from come before them.
template <size_t N>
constexpr VisMenuDef led_menudef(int number, int type, const VisMenuItem (&items)[N], int from = 0,
                                 int nfrom = 0) {
  return {number, type, from, nfrom, items, int(N)};
}
constexpr VisMenuDef led_menudef(int number, int type, LedMenuRows rows, int from = 0,
                                 int nfrom = 0) {
  return {number, type, from, nfrom, rows.items, rows.count};
}
constexpr VisMenuDef led_menudef(int number, int type) { return {number, type, 0, 0, nullptr, 0}; }

namespace ledrows {

// The menu types of the tables' popups and list menus (VisMenuDef::type).
constexpr int POPUP = 2, LIST = 3;

constexpr VisMenuItem A(const char *key, const char *text) {
  return {VIS_MI_TEXT, VIS_MC_ALWAYS, 1, key, text};
}
constexpr VisMenuItem BLANK(int count) {
  return {VIS_MI_BLANK, VIS_MC_ALWAYS, count, nullptr, nullptr};
}
constexpr VisMenuItem EMPTY{VIS_MI_EMPTY, VIS_MC_ALWAYS, 1, nullptr, nullptr};
constexpr VisMenuItem LINES{LED_MI_LINES, VIS_MC_ALWAYS, 0, nullptr, nullptr};
constexpr VisMenuItem TOP{LED_MI_TOP, VIS_MC_ALWAYS, 1, nullptr, nullptr};

// The rows: the arrays made from led_menurows.menutab.
#include "led_menurows.inc"

template <int N>
constexpr LedMenuRows rows(const VisMenuItem (&items)[N]) {
  return {items, N};
}

}  // namespace ledrows

// The shared rows by builder; the layout editor's menu number in brackets.
constexpr LedMenuRows led_menulayers() { return ledrows::rows(ledrows::kLayers); }          // [100]
constexpr LedMenuRows led_menumincon() { return ledrows::rows(ledrows::kMincon); }          // [109]
constexpr LedMenuRows led_menuundoredo() { return ledrows::rows(ledrows::kUndoredo); }      // [122]
constexpr LedMenuRows led_menuunits() { return ledrows::rows(ledrows::kUnits); }            // [126]
constexpr LedMenuRows led_menuswaps() { return ledrows::rows(ledrows::kSwaps); }            // [142]
constexpr LedMenuRows led_menuattrkind() { return ledrows::rows(ledrows::kAttrkind); }      // [169]
constexpr LedMenuRows led_menuplotprev() { return ledrows::rows(ledrows::kPlotprev); }      // [172]
constexpr LedMenuRows led_menucontour() { return ledrows::rows(ledrows::kContour); }        // [175]
constexpr LedMenuRows led_menusolderview() { return ledrows::rows(ledrows::kSolderview); }  // [178]
constexpr LedMenuRows led_menupinnets() { return ledrows::rows(ledrows::kPinnets); }        // [180]
constexpr LedMenuRows led_menucolstore() { return ledrows::rows(ledrows::kColstore); }      // [187]
constexpr LedMenuRows led_menumincolor() { return ledrows::rows(ledrows::kMincolor); }      // [188]
constexpr LedMenuRows led_menuseqlist() { return ledrows::rows(ledrows::kSeqlist); }        // [300]
constexpr LedMenuRows rtp_menujump() { return ledrows::rows(ledrows::kJump); }
constexpr LedMenuRows rtp_menugridlock() { return ledrows::rows(ledrows::kGridlock); }
constexpr LedMenuRows cmp_menuangle() { return ledrows::rows(ledrows::kCamangle); }
// led_menuquerylist: the query list menus 200..203 (a title line without text, a rule, the
// lines that the query fills); {nullptr, 0} for other numbers.
constexpr LedMenuRows led_menuquerylist(int number) {
  switch (number) {
    case 200: return ledrows::rows(ledrows::kQuery0);
    case 201: return ledrows::rows(ledrows::kQuery1);
    case 202: return ledrows::rows(ledrows::kQuery2);
    case 203: return ledrows::rows(ledrows::kQuery3);
    default: return {nullptr, 0};
  }
}

// led_menubarbuild: the whole menu definition of a window program over its menu table (set with
// vis_menutabset): the message set merged, the class bits (100..103) registered, the title menu
// 51 and the menu bar 50 defined, the list popup 52, the table's other menus, the end of the
// definition; then the title menu's lines (line 0 the version text of the table's format 0, line
// 1 line1, line 2 empty) shown and the coordinate readout set as pointer-move callback. 0, or -1
// when the window library refused a menu.
int led_menubarbuild(unsigned classbits[4], const char *line1);
