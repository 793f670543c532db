// Qt menus of the window library: the main window's menu bar, its pull-down menus and the popup
// menus of the program's questions (the menu tree is a control of plq_widgets.h). No Qt type
// appears here.
//
// Menus are numbered handles (>= 1; 0 is the menu bar). An item picked in the menu bar or one of
// its pull-downs queues PLQ_WM_COMMAND with wparam = the item's id (16 bits, as signed); a popup
// opened with plq_menutrack returns the picked id itself.
#pragma once

// plq_menucreate: a new empty popup menu. Returns its handle.
int plq_menucreate();
// plq_menudestroy: removes a popup menu (and its items).
void plq_menudestroy(int menu);
// plq_menuclear: removes every item of menu (0: the menu bar, which is created on first use).
void plq_menuclear(int menu);
// plq_menuappend: appends an item: a command (sub = 0) with id, or a sub-menu (sub = handle);
// label bytes UTF-8 ("&" marks the mnemonic, a TAB separates the key name). Returns the new
// item's position.
int plq_menuappend(int menu, int id, const char *label, int greyed, int checked, int sub);
// plq_menuappendsep: appends a separator. Returns its position.
int plq_menuappendsep(int menu);
// plq_menumodify: changes the item at position pos (label null: kept).
void plq_menumodify(int menu, int pos, const char *label, int greyed);
// plq_menumodifyid: changes the command item with id anywhere below menu (recursively).
void plq_menumodifyid(int menu, int id, const char *label, int greyed);
// plq_menucount: number of items (separators included).
int plq_menucount(int menu);
// plq_menuitem: label, id, greyed and sub-menu of the item at pos (tests). 0 or -1.
int plq_menuitem(int menu, int pos, char *label, int n, int *id, int *greyed, int *sub);
// plq_menubarshow: shows (on) or hides the menu bar.
void plq_menubarshow(int on);
// plq_menutrack: opens menu as a popup with its top-left (rightalign: top-right) corner at the
// client position (x, y) (rows from the top) and waits until it closes. The picked id, or
// PLQ_NOPICK when it was cancelled.
enum { PLQ_NOPICK = -0x7FFFFFFF };
int plq_menutrack(int menu, int x, int y, int rightalign);
// plq_menutracknext: tests: what the next plq_menutrack answers instead of opening (an id or
// PLQ_NOPICK). Taken once.
void plq_menutracknext(int id);
// plq_menuclicknext: tests and reference runs: the next popup opened by plq_menutrack gets a
// synthesized left click on its item at position pos (-1: the Escape key). Taken once.
void plq_menuclicknext(int pos);
// plq_menutriggerid: tests and reference runs: triggers the menu bar item with that id (queues
// its PLQ_WM_COMMAND as a click would). 0, or -1 when there is none or it is greyed.
int plq_menutriggerid(int id);
// plq_treeexpanded: tests: 1 when the shown menu tree's first item with that text is expanded, 0
// when it is collapsed, -1 when there is none.
int plq_treeexpanded(const char *text);
