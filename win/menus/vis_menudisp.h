// Menu display: the side list of the classic frame style, the menu bar, pull-down menus and the
// menu tree of the menu-bar frame style, list menus and popup menus of the program's questions.
//
// Side list rows are numbered from the top; row r occupies the pixel band that starts
// (rows - r - 1) * row height above the side list's bottom edge. The rows are laid out in three
// ranges when a main menu definition ends: side rows 0 .. s - 1 (type-0 menus), main rows
// s .. s + m - 1 (type-1 menus) and list rows from s + m on (types 2, 3 and 100..147); a menu's
// row count is its highest entry number plus 1. Zones 0..9 (rows and colours) live in the form
// setup (vis_frameform). Two row marks are drawn by exclusive-or, so drawing one twice removes
// it: the current-row mark (frame parameters 3 and 8) and the pointer-row mark (2 and 7).
#pragma once

#include "vis_menu.h"

enum {
  VIS_MENUCOLSMIN = 18,
  VIS_MENUCOLSMAX = 57,
  VIS_MARKCURRENT = 0,  // vis_listmark: the current-row mark
  VIS_MARKPOINTER = 1,  // the pointer-row mark
};

// Side list and shown menus (process-global).
struct VisSideList {
  int cols = VIS_MENUCOLSMIN;                       // width in characters (VUX_MENUCOLS, 18..57)
  int s = 0, m = 0, l = 0;                          // row counts of the side, main and list ranges
  int sidemenu = -1, mainmenu = -1, listmenu = -1;  // shown menu numbers, -1 none
  int selmenu = -1;  // selection menu shown under the main menu, -1 none
  int markrow = -1;  // row carrying the current-row mark, -1 none
  int ptrrow = -1;   // row carrying the pointer-row mark, -1 none
  // A list menu with more rows than the side list holds below the main menu is shown a page at a
  // time: pagerows of its rows (entry numbers from pagefirst, a multiple of pagerows) and under
  // them the page row that turns to the next page. pagerows is 0 while the whole list fits.
  int pagerows = 0, pagefirst = 0;
  int repaint = 0;  // vis_menushow draws every row
  int menupos = 0;  // VUX_MENUPOS set: popup menus open at fx, fy of the work area
  double fx = 0, fy = 0;
  int waiting = 0;  // a command is awaited (set by the command loop)
};
extern VisSideList vis_side;

// vis_menuenv: reads VUX_MENUCOLS ("%d", 18..57, else 18), VUX_DCASCAD ("TRUE": "?" texts are
// ignored) and VUX_MENUPOS ("%lf %lf", both fractions within 0..1). The main window's opening
// calls it.
void vis_menuenv();
// vis_menucolsvalue: the side list width for a VUX_MENUCOLS text (null: not set).
int vis_menucolsvalue(const char *text);
// vis_menufitcols: a program whose menus are defined widens the side list to the longest entry
// text of its menus (without marks and key name; at least 18, at most 57 characters), so that
// every entry shows whole; a width that VUX_MENUCOLS sets holds. The frame is laid out again
// and the menus drawn anew when the width changed. Returns the width.
int vis_menufitcols();

// vis_entryenabled: the entry is enabled for the current class mask (mask shares a bit with it,
// text not beginning with ","; bit 31 always enables).
int vis_entryenabled(const VisMenuEntry *e);

// Definition calls.
// vis_setmenuclass: element class mask for class cls (bit 31 alone when not listed); marks the
// selection menus for re-enabling; while a command is awaited in the menu-bar frame style the
// menu bar is enabled at once. Returns the mask.
unsigned vis_setmenuclass(int cls);
// vis_menusettext: new text of every entry with command id id, in every menu and cascade level
// ("," put in front unless enabled). 0, or -1 when a text cannot be stored.
int vis_menusettext(int id, const char *text, int enabled);
// vis_getmenuitem: finds the entry with command id id (empty path) or its cascaded sub-entry
// whose ":s" path equals path; display (unless no_texts; at least 301 bytes) gets the display
// path. 0 or -1.
int vis_getmenuitem(int no_texts, int id, const char *path, char *display);
// vis_menulayout: the display part of ending a main menu definition (row ranges, zones,
// repaint, menu bar, pull-down menus, tree). vis_endmainmenu calls it; update: the definition
// was made in update mode (zones are laid out again only when a side or main menu changed).
int vis_menulayout(int update);

// Display calls.
void vis_menushow(int as_popup, VisMenu *menu);
void vis_showmenu(int number);
void vis_closemenu(int number);
void vis_menurepaint(int clear, int force);
// vis_askmenu: asks the program's question of list menu number (type 2 or 3): the picked
// command id, 9000 when cancelled, -1 for a menu that is not a list menu. flags bit 0: a key
// (or a queued mouse interaction carrying one) ends the question with -1 and the key in
// vis_cmdin.lastkey (the classic frame style; popup menus of the menu-bar style keep their
// keys); without it keys other than Esc are dropped.
int vis_askmenu(int number, int flags);

// Side list helpers (classic frame style only; nothing in the menu-bar frame style).
void vis_listmark(int row, int which);
void vis_listtext(int row, int column, const char *text);
void vis_listsepline(int row, int upper);
void vis_listclear(int first, int last);
void vis_listzone(int zone, int first, int last);
void vis_listrowredraw(int row, const char *text);
// vis_listrows: rows of the side list (frame layout).
int vis_listrows();

// Paged list menus (classic frame style). The list range starts at row base = s + m.
// vis_listlastrow: the last row a pick of the list range may end on (the page row while the
// list pages, else the list's last row).
int vis_listlastrow();
// vis_listpagerow: the row of the page row, -1 while the list fits.
int vis_listpagerow();
// vis_listrownumber: the entry number shown in a row of the list range, -1 for the page row or
// a row outside the range.
int vis_listrownumber(int row);
// vis_listentryrow: the row that shows entry number n of the list menu, turning to the page that
// holds it (the list is drawn again when the page changes); -1 when n lies outside the list.
int vis_listentryrow(int n);
// vis_listlastentry: the last row of the list range that shows an entry of the list menu (on
// its current page), -1 when it shows none.
int vis_listlastentry();
// vis_listturn: shows the next (dir 1) or the previous (dir -1) page of the list menu, after the
// last page the first one again. 0, or -1 while the list fits.
int vis_listturn(int dir);

// Menu bar and tree (menu-bar frame style; nothing in the classic style or without window).
// vis_menubarupdate: enable 0 greys every item; rebuild rebuilds the bar. Runs the idle routine
// once and returns its result.
int vis_menubarupdate(int enable, int rebuild);
// vis_menubuildpopup: fills the pull-down of a selection menu in popup slot 0..48.
void vis_menubuildpopup(VisMenu *menu);
void vis_treebuild();
// vis_treeexpand: code 0 expand, 1 collapse, 2 toggle the branch of the entries whose tree item
// is item, and their sub-entries.
void vis_treeexpand(int item, int code);
// vis_menukeyset / vis_menukeyclr: key names in labels (key -1: none).
void vis_menukeyset(int key, int id, const char *path);
void vis_menukeyclr(int key);

// vis_menudispreset: tests: start values.
void vis_menudispreset();
