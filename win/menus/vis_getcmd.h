// Command input of the command loop: waiting for a menu pick, a key, a button or a tool bar
// click, side-list row picks, queued menu picks and the help pick.
//
// Command ids (see vis_menu.h for the numbering of menu entries): an entry's id; 0 when a key,
// a mouse button in the work area, a tool bar click or a posted input ended the wait (the
// program reads vis_cmdin and vis_svc.posted); 9000 a popup menu was cancelled; 9001 repeat
// with nothing to repeat; 9002 a history entry that runs a User Language program; 9039 a help
// pick (kept for vis_pickmenuitem).
//
// Last key after a 0 result (vis_cmdin.lastkey): -1 none, a key code, or an interaction code
// (bit 0x4000): 0x4001 a tool bar button's text was queued as a text interaction ("!" appended
// for the right button), 0x4006 the non-repeating button was pressed in the work area
// (menu-bar frame style), 0x4007 a rectangle was dragged in the work area and its two corners
// were queued as mouse interactions.
#pragma once

#include "vis_menu.h"

enum {
  VIS_KEY_TOOLTEXT = 0x4001,
  VIS_KEY_WORKPRESS = 0x4006,
  VIS_KEY_DRAGRECT = 0x4007,
  VIS_NOPICK = -1,  // vis_input.menucmd: no menu pick pending
};

// Keyword codes of vis_pickmenuitem for picks outside the menus.
inline constexpr unsigned VIS_HELP_WORKAREA = 0xC0000003u;
inline constexpr unsigned VIS_HELP_SCROLLBARS = 0xC0000004u;
inline constexpr unsigned VIS_HELP_TOOLBAR = 0xC0000005u;
inline constexpr unsigned VIS_HELP_MESSAGE = 0xC0000006u;
inline constexpr unsigned VIS_HELP_HOTKEYS = 0xC0000007u;
inline constexpr unsigned VIS_HELP_MMBUTTON = 0xC0000008u;
inline constexpr unsigned VIS_HELP_RMBUTTON = 0xC0000009u;
inline constexpr unsigned VIS_HELP_MWHEEL = 0xC000000Au;

// State of the command loop (process-global).
struct VisCmdLoop {
  int kept = 0;        // a help pick is kept for vis_pickmenuitem (until the next command)
  int keptpick = 0;    // that pick: a menu pick id, or VIS_HELP_HOTKEYS as int
  int leavealone = 0;  // vis_listpick leaves the pointer where it is on its next round
  int idlewait = 0;    // set while a wait of the library calls the program's idle routine
  int keepinfo = 0;    // the program keeps the info window open across commands
  int tracking = 0;    // the pointer-move callback tracks the pointer (Ctrl held)
  // Options that User Language programs set through their integer parameters:
  int inputopts = 0;  // parameter 12: bit 2 puts the pointer back where a tree pick was made
  int moveopts = 0;   // bit 0: the pointer-move callback runs without Ctrl
  int keyrecord = 0;  // parameter 26: bit 0 records key-bound programs in the history
};
extern VisCmdLoop vis_cmdloop;

// vis_waitidle: calls the program's idle routine with vis_cmdloop.idlewait set for the call.
// Returns the routine's result.
int vis_waitidle();

// vis_getcommand: waits for the next command of the main menu (flags bit 0: a key ends the
// wait; bit 1: a posted input ends it). Returns the command id (above), or -1 when no main menu
// is shown.
int vis_getcommand(int flags);
// vis_waitinput: the wait of the menu-bar frame style: the pick, 0 for keys and handled clicks,
// -1 for Esc and for clicks that produced nothing. Same flags.
int vis_waitinput(int flags);
// vis_listselect: classic-style pick of a side-list row in first .. last (current: the row
// marked at the start): a queued menu interaction (a row) first, else vis_listpick until it
// gives a row. vis_listselectplain: flags 0.
int vis_listselect(int flags, int first, int last, int current);
int vis_listselectplain(int first, int last, int current);
// vis_listpick: one round of picking a side-list row with the pointer: the row, or -1 (Esc, a
// key or a posted input ended the round; see vis_cmdin).
int vis_listpick(int flags, int first, int last, int current);
// vis_pickmenuitem: the menu entry or screen part the user points at (menu-bar frame style;
// -1 at once in the classic style): code (packed position, or the id when cascade is given),
// display path, cascade path (":s" per level) and help keys (each at least 301 bytes; null
// texts are not filled). A pick kept by vis_getcommand is used at once. 0 or -1 (Esc, nothing).
int vis_pickmenuitem(int *code, char *display, char *cascade, char *helpkey);
// vis_menupath: fills vis_pickpath for the pick id (mode 0 also queues the sub-level picks of a
// cascaded entry, 1 builds the title path, 2 the display, help-key and cascade paths, 3 keeps
// the entry text) and returns the id to report (the top-level id for a cascaded sub-entry),
// -1 when the queue refused a sub-level pick. menu is unused (null allowed).
int vis_menupath(VisMenu *menu, int mode, int id);

// vis_endtracking: ends the pointer tracking of the command wait (the move callback gets
// (0, 0, 0) and drag rectangles are allowed again).
void vis_endtracking();

// vis_cmdloopreset: tests and window opening: the loop's state back to its start values.
void vis_cmdloopreset();
