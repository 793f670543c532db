// Menus of dgr: the status panel (51), the menu bar (50), the list popup (52), the ten pull-downs
// (selection menus of types 100..109), the view popup (99), the popups 100 to 149 and the list
// menus 117 and 200 to 207, defined once at start from the menu tables (sed_menutab.cpp); the
// enabling by the class of the loaded element; and the view popup that point input loops open.
//
// Enabling: the classes 800 plan, 801 symbol, 802 marker and 803 label are registered with the
// window library in this order, one mask bit each (the table's conditions P, S, M, L); E is any
// loaded element, A always. An entry is enabled when its mask shares a bit with the current
// mask: the loaded class's bit with the always bit, or the always bit alone.
//
// Texts: every text is a 64-byte slot of dgr's message set "dgrmsg" ("MB<n>" menu bar, "PD<id>"
// pull-down entries, "DM<n>E<i>" popup entries, "DST<n>" status panel formats; the shared rows of
// the front end keep their own keys). A replaced slot changes the text only.
#pragma once

#include "vis_menutab.h"

constexpr int SED_MENU_BAR = 50;     // menu bar (type 1): entry n gives command id n
constexpr int SED_MENU_STATUS = 51;  // status panel (type 0), three lines
constexpr int SED_MENU_VIEW = 99;    // view popup: pull-down 1's 22 entries, "%Keine &Aenderung"
constexpr int SED_VIEWNOCHANGE = 22;

// Condition bits of the classes, in registration order.
enum SedMenuCond : unsigned {
  SED_MC_PLAN = 1,
  SED_MC_SYMBOL = 2,
  SED_MC_MARKER = 4,
  SED_MC_LABEL = 8,
};

// sed_menubar: the whole menu definition: a pass without old entries, status panel 51, menu bar
// 50, list popup 52, the pull-downs, popups and list menus (sed_buildmenus), the end of the
// pass; the status panel texts (program version) shown; the pointer-move and hover callbacks
// registered; the enabling of the loaded class. 0, or -1 when the window library refused a menu.
int sed_menubar();
// sed_buildmenus: inside a definition pass: pull-downs 1 to 10, popups 99 to 149 and the list
// menus, in that order. Registers the classes first. 0 or -1.
int sed_buildmenus();
// sed_menuclass: the enabling for elemclass (-1: nothing loaded); the current mask.
unsigned sed_menuclass(int elemclass);
// sed_menuclassbits: the bits of the classes 800..803 in bits[0..3].
void sed_menuclassbits(unsigned bits[4]);
// sed_viewpopup: the view popup: a chosen entry i (0..21) runs the view command 100 + i one
// nesting level deeper with 100 + i as current command id; the running command's id and level
// are restored afterwards, and at level 0 the net update runs. An entry without handler shows
// "Nicht implementiert!". "%Keine &Aenderung", cancel (9000) and 9001 run nothing. 0, or the
// view command's result.
int sed_viewpopup();
// sed_menutext: the current text of a slot, null for an unknown key.
const char *sed_menutext(const char *key);
// sed_menuloadmsgs: merges "dgrmsg" into the menu slots the first time. 0 or -1.
int sed_menuloadmsgs();
// sed_menumsgreset: the built-in texts again (tests).
void sed_menumsgreset();

// The tables (sed_menutab.cpp): the menus in the order of definition, and the status panel
// formats (one "%s" each: program version, banner).
const VisMenuDef *sed_menudefs(int *count);
const VisMenuItem *sed_statusformats(int *count);
