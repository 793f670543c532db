// The dispatcher, the display popup and one pass of the command loop of a window program that
// keeps its command depth and running id in the display state (led_st().cmdlevel, cmdid): the
// steps every such program runs around its own handlers, with what differs (the end ids and
// their question, the handler lookup, the post-command update, the text of an unhandled id) in a
// record.
#pragma once

#include "ldm_airline.h"
#include "ldm_conn.h"

struct LedDispatch {
  int endids[2];               // the end commands (the loop's close request gives endids[1])
  int (*endcmd)(int frompgm);  // their result: 1 end, 0 stay, or the answer to a program
  int (*run)(int id);          // runs the handler of id: 0, or -1 when it has none
  int (*aftercmd)();           // the post-command update
  int nohandler;               // the result for an id without a handler
  const char *(*notimpl)();    // "Nicht implementiert!"
  int *closereq = nullptr;     // the close request the loop takes (null: led_st().closemark)
  int onekey = 0;              // 1: only the first queued key program runs after a command
};

// led_cmddispatch: runs command id (frompgm 1 for a program's menu call) after the nesting rule
// (led_cmdrefused: -1 refused): the post-command update first for a program's call while no
// command runs, the running id set, a bound program for ids above 9999, the history program for
// 9002, else the handler (or the end commands) one level deeper; the running id restored and the
// update run once no command runs (neither while out of memory). The handler's 0, endcmd's
// result, or nohandler.
int led_cmddispatch(int id, int frompgm, const LedDispatch &d);

// led_viewpopupdispatch: the display popup menu (entries 0..nview-1 run the ids base + entry one
// level deeper with that running id; the entry nview, a cancel and a repeat request do nothing;
// any other answer shows notimpl), then the update once no command runs. 0.
int led_viewpopupdispatch(int menu, int base, int nview, const LedDispatch &d);

// led_looppass: one pass of the command loop after its wait: the close request (closereq)
// becomes endids[1]; while out of memory every id but the end commands is dropped; the repeat
// request cleared, the id remembered in *lastid, dispatched with the pending undo flag set (a
// result other than 0 and 1 shows notimpl), the queued key programs run (with onekey the first
// only) and the interaction queue emptied. 1 when the end was accepted.
int led_looppass(int id, int *repeat, int *lastid, const LedDispatch &d);

// LedAfterCmd: a layout program's part of its post-command update: the redraw of the loaded
// element, the progress callback of the connectivity update, the airline drawer of the minimum
// connections, and what follows a changed connectivity: connected (null: nothing) at once,
// updated after the minimum connections were updated.
struct LedAfterCmd {
  void (*redraw)();
  LdmProgress progress;
  LdmMinconNotify airline;
  void (*connected)();
  void (*updated)();
};
// led_aftercmd: the post-command update of routix and cam: the redraw a command asked for (the
// start screen without an element), then, unless the "_load" program of a load runs, the
// connectivity update (no element: not modified), on a change the workspace limits and the
// minimum connections, and the rule system's error. 0, or -1 after "Zu wenig Speicherplatz!".
int led_aftercmd(const LedAfterCmd &a);

// led_cmduserfunc: the handler of the user function command: the program chosen in the selection
// dialog (call-out kind 0), run at the caller's nesting (rtp_runulprogouter); its result.
int led_cmduserfunc(int id, int arg1, int arg2);

// led_cmdcmdline, led_cmdfocus: the handlers of the command line (9048, 9049: led_cmdline with
// arg1 as its mode) and of the focus (9052, 9053: vis_setfocus with arg1 as its target).
int led_cmdcmdline(int id, int arg1, int arg2);
int led_cmdfocus(int id, int arg1, int arg2);
// led_cmdinpgrid, led_cmdbackgrid, led_cmdzoomfactor: the handlers of the input grid dialog
// (9050: led_inpgriddialog), the background grid dialog (9051: led_backgrid) and the zoom factor
// (9054: led_zoomfactor, 0).
int led_cmdinpgrid(int id, int arg1, int arg2);
int led_cmdbackgrid(int id, int arg1, int arg2);
int led_cmdzoomfactor(int id, int arg1, int arg2);

// led_loopstart: the start of a command loop once its menus are built: no command running (level
// 0, id -1), no close request, the start program run (call-out kind 2) and the interaction queue
// emptied after it.
void led_loopstart();

// led_loopwait: the wait of a command loop for its next id: while out of memory only the end
// commands are taken (vis_getcommand(2)); a repeat request gives lastid again; else the answer of
// the main menu 50 without a preselected entry (choice(50, -1, 1)). The message line is cleared
// after the two latter.
int led_loopwait(int repeat, int lastid, int (*choice)(int menu, int def, int allowpopup));
