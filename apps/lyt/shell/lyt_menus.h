// Menus of the layout editor lyt: the status panel (menu 51), the menu bar (50), the list popup
// (52), the nine pull-downs (selection menus 1..9 of types 100..108), the view popup (99) and
// the popup and list menus that the commands show (100..190, 200..206, 300), with the enabling
// of entries by the class of the loaded element; and the view popup that point input loops
// open to run a view command inside a running command.
//
// Command ids: entry i of pull-down n gives n x 100 + i; popups and list menus give the entry
// number; the menu bar entry n gives n (0: the Undo/Redo popup).
//
// Enabling: the classes 100 layout, 101 part, 102 padstack, 103 pad and 300 router data are
// registered with the window library in this order, one mask bit each. An entry's mask is an OR
// of such bits, VIS_ALWAYSBIT (enabled also without element) or 0x7fffffff (enabled for every
// registered class, router data included). The current mask is the loaded class's bit OR
// VIS_ALWAYSBIT (VIS_ALWAYSBIT alone without element); an entry is enabled when the masks share
// a bit and its text does not begin with ",".
//
// Layer entries: k (0..12) is the number of signal layer lines of the layer setup
// (ldm_setup.nsig); several menus list their names, then fixed entries whose numbers follow k.
// Documentary layer entries list the setup's layer menu (ldm_setup.docmenu) and, for popup 174,
// the named layers 0..99 of the documentary layer order (ldm_setup.order) up to entry 11.
//
// Texts: every fixed entry text is a 64-byte slot with the built-in German text under a key
// ("MB<n>" menu bar, "PD<id>" pull-down entries, "MN<menu>E<i>" item i of a popup's
// definition, "ST<n>" status panel formats), merged from the message set "lytmsg". Slots hold
// printf formats: an entry text is a format without conversions, its "%" marks doubled
// ("%%&Abbruch"); a status panel format has one "%s".
#pragma once

#include "led_menurows.h"
#include "vis_menutab.h"

// Menu numbers.
constexpr int LYT_MENU_BAR = 50;     // menu bar (type 1)
constexpr int LYT_MENU_STATUS = 51;  // status panel (type 0), three lines
constexpr int LYT_MENU_VIEW = 99;    // view popup: the entries of pull-down 1 and the cancel entry
constexpr int LYT_VIEWCANCEL = 26;   // "%&Abbruch" of the view popup

// Classes of the enable masks (element classes and router data).
constexpr int LYT_CLASS_ROUTER = 300;
constexpr unsigned LYT_MASK_ANY = VIS_MASK_ANY;  // any registered class

// led_definemenus: the whole menu definition of the editor: a definition pass without old
// entries, status panel 51, menu bar 50, list popup 52 (led_menulist of the window library),
// pull-downs and popups (led_buildmenus), the end of the pass; then the status panel texts (program
// version) shown, the pointer-move and hover callbacks registered. Also the rebuild of a User
// Language request. 0, or -1 when the window library refused a menu or an entry (every menu is
// dropped then).
int led_definemenus();

// led_buildmenus: inside a definition pass: pull-downs 1..9, then every popup and list menu in
// ascending number (popups 103 and 139 by led_definepointmenus, the value popups by
// led_defineaskmenus). Registers the classes first. 0, or -1 when a menu or an entry could not be
// added.
int led_buildmenus();

// led_menuclasses: registers the classes 100, 101, 102, 103 and 300 in this order
// (vis_getclassbit; a class already registered keeps its bit) and gives their bits in that
// order in bits[0..4] when bits is not null.
void led_menuclasses(unsigned *bits);

// led_menuclass: the enabling for the loaded element: class 300 while the router mode runs
// (routermode non-zero), else elemclass (-1: nothing loaded). Returns the current mask.
unsigned led_menuclass(int elemclass, int routermode);

// led_viewpopup: shows the view popup; a chosen entry runs its view command (the handler of
// id 100 + entry) one nesting level deeper with 100 + entry as current command id; the running
// command's id and level are restored afterwards, and at level 0 the post-command update runs
// (unless memory ran out). An entry without handler shows "Nicht implementiert!". Returns the
// view command's result for entries 2, 3, 5, 12, 13, 15, 17, 22 and 23, else 0 (also for
// cancel: the cancel entry, 9000 or 9001).
int led_viewpopup();

// lyt_menuhooks: hands led_definemenus (menu rebuild) and led_viewpopup to the display
// library's shell operations (led_shellops().menubar, .viewpopup).
void lyt_menuhooks();

// lyt_menutext: the current text of a menu text slot (the format), null for an unknown key.
const char *lyt_menutext(const char *key);
// lyt_menuloadmsgs: merges the message set "lytmsg" into the menu text slots the first time
// (la_msgloadonce); later calls give the first outcome. 0 or -1.
int lyt_menuloadmsgs();
// lyt_menumsgreset: the built-in texts again, and the next lyt_menuloadmsgs merges (tests).
void lyt_menumsgreset();

// ---- Definition tables (lyt_popups.cpp) ----------------------------------------------------

// The rows are the window library's menu tables (vis_menutab.h), those that the window programs
// share taken from the front end (led_menurows.h); the item kinds of the layer lists are the
// shared ones, the condition bits the classes 100, 101, 102, 103 and 300.
using LytMenuItem = VisMenuItem;
using LytMenuDef = VisMenuDef;
enum LytMenuItemKind {
  LYT_MI_TEXT = VIS_MI_TEXT,
  LYT_MI_BLANK = VIS_MI_BLANK,
  LYT_MI_EMPTY = VIS_MI_EMPTY,
  LYT_MI_LINES = LED_MI_LINES,  // the layer lists of the shared rows (led_menurows.h)
  LYT_MI_TOP = LED_MI_TOP,
  LYT_MI_DOCS = LED_MI_DOCS,
  LYT_MI_DOCLIM = LED_MI_DOCLIM,
};
enum LytMenuCond : unsigned {
  LYT_MC_ALWAYS = VIS_MC_ALWAYS,
  LYT_MC_LAYOUT = 1,  // bits in the order of the classes
  LYT_MC_PART = 2,
  LYT_MC_PADSTACK = 4,
  LYT_MC_PAD = 8,
  LYT_MC_ROUTER = 16,
  LYT_MC_ANY = VIS_MC_ANY,
};
// Menu types defined by the display library: the point input popups and the value popups.
constexpr int LYT_POINTMENUS = -1, LYT_ASKMENUS = -2;
// lyt_menudefs: the menus in the order of definition: status panel 51, menu bar 50, then the
// pull-downs and popups in ascending number; *count their number.
const LytMenuDef *lyt_menudefs(int *count);
// lyt_statusformats: the formats of status panel lines 0 and 1 (each with one "%s": program
// version, build year); *count their number.
const LytMenuItem *lyt_statusformats(int *count);
