// Command history of the command loop: the last 50 commands in pick order (oldest first), the
// repeat position and history browsing.
#pragma once

#include <string>

#include "vis_menu.h"

enum {
  VIS_HISTMAX = 50,
  VIS_CMD_CANCEL = 9000,    // a popup menu was cancelled
  VIS_CMD_NOREPEAT = 9001,  // repeat with an empty history or right after browsing started
  VIS_CMD_PROGRAM = 9002,   // a history entry that runs a User Language program
  VIS_CMD_HELP = 9039,      // help pick
};

struct VisCmdHist {
  VisHistRec ent[VIS_HISTMAX];
  int count = 0;
  int cur = -1;   // entry the repeat runs, -1 while empty
  int wrap = -1;  // where cur returns after it moved past the newest entry
  int browse = 0;
  int waiting = 0;  // the command loop waits for a command (browsing works only then)
  VisHistRec save[VIS_HISTMAX];
  int saved = 0;
  int recordoff = 0;  // command-history recording switched off
};
extern VisCmdHist vis_cmdhist;

// vis_cmdhistadd: appends a command (a full history drops its oldest entry); the current and
// wrap positions become the newest entry. 0, or -1 when a text could not be copied (the id is
// stored already).
int vis_cmdhistadd(int id, int tree, const char *keytext, const char *calltext);
// vis_storecmdbuf: a history entry with id 9002 that runs the program named by keytext.
int vis_storecmdbuf(const char *keytext, const char *calltext);
// vis_cmdrepeat: what the repeat button runs: 9001 when the history is empty or browsing just
// started, else the id of the current entry (its tree-pick flag into *tree); that entry is
// remembered for vis_takemenuprog and the current position moves one on.
int vis_cmdrepeat(int *tree);
// vis_takemenuprog: once after a repeat, the key text of the repeated entry; else null.
const char *vis_takemenuprog();
// vis_cmdhistbrowse: -1 one entry older, 1 one newer, 2 save from the wrap position to the
// newest, 3 append the saved entries, other values start browsing. Only while the command loop
// waits. 0, or -1 when a text copy failed (the out-of-memory flag is set).
int vis_cmdhistbrowse(int op);
// vis_getcmdbuf: n >= 0: history entry n from the newest (0 = newest). A 9002 entry gives its
// id, key text and call text; any other entry the id to report (the top-level id of a cascaded
// sub-entry), its cascade path as key text and its display text (vis_pickdisplay, texts cut to
// 40 bytes). n < 0: text gets message -1 - n from the newest of the message history. Each text
// at most 200 bytes ("" for none). 0, or -1 when there is no such entry.
int vis_getcmdbuf(int n, int *id, char *keytext, char *text);
// Input state the program reads after a 0 command id: the last key (-1 none; codes with bit
// 0x4000 are interaction codes), the new mouse buttons (bit 0 left, 1 right, 2 middle) and the
// posted input (vis_svc.posted, -1 none).
struct VisCmdInput {
  int lastkey = -1;
  int buttons = 0;
};
extern VisCmdInput vis_cmdin;

// vis_listiact: a queued pick for a list of rows first .. last (current row, or the first when
// negative). flags bit 0: a first queued mouse interaction carrying a key is taken as that key
// (result 0). Else a queued menu interaction: with byid its value is a command id looked up in
// menu (row base + entry number) and then in second (secondbase + entry number), else a row;
// an unknown id or a row outside first .. last gives the current row. -1 when nothing was
// queued. Sets the button state and last key from the interaction.
int vis_listiact(int flags, const VisMenu *menu, int first, int last, int current, int byid,
                 int base, const VisMenu *second, int secondbase);
// Main window title of the command loop: the program title (at most 40 bytes shown) and the
// current file name (when registered); text is the title last set.
struct VisCmdTitle {
  const char *progtitle = nullptr;
  const char *filename = nullptr;
  std::string text;
  int changed = 0;  // set by every vis_settitle (the idle update shows it)
};
extern VisCmdTitle vis_cmdtitle;
// vis_settitle: mode 1 what the repeat button would run, mode 0 the command being run.
void vis_settitle(int mode);
// vis_subpath: for a cascaded sub-entry id (20000 up) the id of its top-level entry and into
// *path " -> " and the plain label of each level below it (kept below 120 bytes); other ids
// come back unchanged with an empty path.
int vis_subpath(int id, std::string *path);
// vis_cmdpickid: a menu-bar item identifier below -99 turned back into its command id.
int vis_cmdpickid(int v);
// vis_pickentry: the entry of the menu bar or a selection menu that a reported command id names
// (in the menu-bar frame style a selection-menu entry carries its menu item identifier): its
// index, with *menu set; -1 and null when none.
int vis_pickentry(int id, VisMenu **menu);
// vis_pickdisplay: after vis_menupath (mode 2) for id: "%s -> %s" of the menu title (empty for
// the main bar) and the entry's plain text, each cut to cut bytes, followed by " " and the
// display path of the sub-levels when there is one; the display path alone when id names no
// entry.
std::string vis_pickdisplay(int id, int cut);
void vis_cmdhistreset();
