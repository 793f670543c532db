// Window program entry and message dispatch.
//
// Every window program of the suite starts in vis_winmain: the program's real main (a two-line
// file of the program) passes its process arguments, its main function and its idle routine.
// vis_winmain creates the application object of the platform layer, forms the argument list
// (argument 0 = the program's full path, then at most nine arguments) and calls the program's
// main function once; should that return, it serves the message queue until the quit message.
//
// Everything the library waits for afterwards comes through the message queue of the platform
// layer (plq_window.h): vis_dispatch hands one message to the main window procedure after
// recording the Shift and Ctrl state, the pumps drain the queue inside waiting loops, and
// vis_kbhit / vis_getchr are the keyboard polling pair of every program loop. The program's own
// loops stay in charge: no pump ever runs a nested application loop.
//
// One thread; the pumps may run inside any waiting loop, so the main window procedure can run
// re-entrantly between two steps of a command (it only records input).
#pragma once

#include <string>
#include <vector>

#include "plq_window.h"

using VisMsg = PlqMsg;

// The program's main function: argument count 1 to 10 including argument 0 (the program path).
typedef int (*VisMainFunc)(int argc, char **argv);
// The program's idle routine, called once on every pass of every waiting loop of the library.
typedef int (*VisIdleFunc)();

enum { VIS_MAXARGS = 10, VIS_PATHLEN = 200 };

// Values kept by the entry and the dispatcher (process-wide).
struct VisEntryState {
  char progpath[VIS_PATHLEN];     // full path of the running program file, argument 0
  std::vector<std::string> args;  // argument 0 and up to 9 arguments (storage of argv)
  char *argv[VIS_MAXARGS + 1];    // pointers into args, null-terminated
  int argc;
  int shift;  // 0/1: Shift was down at the last key or mouse message; 2: help pick (kept)
  int ctrl;   // non-zero while Ctrl was down (2 from key messages, 1 from mouse messages)
  VisMainFunc mainfn;
  VisIdleFunc idlefn;
};
extern VisEntryState vis_entry;

// vis_winmain: the process entry. argv[0] is replaced by the full path of the running program
// (at most 199 bytes), argv[1..9] are the arguments (the starting program split its command line
// by the rules of vis_splitcmdline); further arguments are ignored. Calls mainfn (count, list);
// when it returns, serves the queue until the quit message and returns its code.
int vis_winmain(int argc, char **argv, VisMainFunc mainfn, VisIdleFunc idlefn);

// vis_splitcmdline: splits a command-line text into at most nine arguments (out, without
// argument 0): blanks and tabs separate; a double-quoted group is one argument without its
// quotes; an argument beginning with "(" runs to the first ")" and keeps both parentheses
// (characters directly after the ")" begin the next argument and also stay part of this one);
// an unterminated quote or parenthesis runs to the end. Returns the argument count including
// argument 0 (1 to 10).
int vis_splitcmdline(const char *line, std::vector<std::string> *out);

// vis_appidle: calls the program's idle routine (nothing before vis_winmain registered one).
int vis_appidle();

// vis_dispatch: records the Shift and Ctrl state of a key or mouse message and hands the
// message to the main window procedure (timer messages of the thread timer to vis_ticktimer).
void vis_dispatch(const VisMsg &m);

// vis_pumpmessages: handles all queued messages without waiting. Returns 0.
int vis_pumpmessages();

// vis_pumpmoves: sets the pointer shape, handles the queued pointer-move messages only and
// returns the last recorded pointer position as column and row (rows from the bottom).
void vis_pumpmoves(int *col, int *row);

// vis_pumpclicks: handles all queued mouse messages; when the program has the keyboard focus
// returns bit 0 for a pending left click, bit 1 right, bit 2 middle (a pending left click also
// hands the pending tool bar button to the tool bar choice and ends a two-click sequence:
// state 2 sets the left held flag again). Afterwards the click events are cleared and the
// pending tool bar button becomes -1.
int vis_pumpclicks();

// vis_kbhit: 1 when a key is pending, else 0 (takes at most one keyboard message).
int vis_kbhit();

// vis_getchr: the pending key (cleared), else waits for the next keyboard message and returns
// the low 8 bits of the key it left pending (0 when it produced none).
int vis_getchr();

// vis_dispatchkey: vis_dispatch, then the low 8 bits of the pending key.
int vis_dispatchkey(const VisMsg &m);

// vis_kbstate: modifier keys now: bit 0 Shift, bit 1 Ctrl, bit 2 left Alt, bit 3 right Alt.
int vis_kbstate();

// vis_toforeground: brings the main window to the foreground (raise and activate; best effort).
void vis_toforeground();

// vis_ticktimer: the 50 ms thread timer's procedure; does nothing (its message wakes waits).
void vis_ticktimer();

// vis_entryreset: tests: clears the entry state (not the platform's queue).
void vis_entryreset();
