// The shell of the schematic editor dgr: start-up and command line, the command loop and its
// dispatcher over the command id table, the undo and redo commands, and the operations of the
// other parts of the editor that the shell calls.
//
// Command ids (LedCmdId): 0 the Undo/Redo entry of the menu bar; 1..10 pull-down n for the side
// menu; n x 100 + i entry i of pull-down n; 5000..5016 commands no pull-down lists; 9000..9054
// the standard ids of every editor; 10000 and above menu entries bound by User Language.
//
// Nesting: led_st().cmdlevel (kept equal in sed_shell().cmdlevel) is 0 while idle and raised by
// one around each handler; led_st().cmdid is -1 while idle and holds the running command's id.
// Inside a command only 5000, 9044 and, at depth 1, the ids 1..199 are accepted.
//
// One thread; the dispatcher is re-entered only through the nesting rule.
#pragma once

#include <vector>

#include "rtp_callout.h"

// ---- Start-up (sed_main.cpp) -------------------------------------------------------------

// sed_main: the main function of dgr (vis_winmain's); never returns. Exit codes: 255 for a
// wrong call ("Ungueltiger Aufruf!\n" on standard output before any window), a message set or
// window library failure; 1 when the program of an "OPK_QUIT" form failed with a User Language
// error ("UL(%4d): %s!" on standard error); 0 otherwise.
int sed_main(int argc, char **argv);

// sed_checkcall: 0 when argc lies in 3..6 and argv[1] is "*rundgr*" (compared exactly), else -1.
int sed_checkcall(int argc, char **argv);

// The first pass's kind from the class keyword (argument 5; null: absent).
enum SedStartKind {
  SED_START_LOAD = 0,      // load (class in *cls)
  SED_START_OPK = 1,       // "OPK": run argument 4, load nothing
  SED_START_OPKQUIT = 2,   // "OPK_QUIT": run argument 4, then end
  SED_START_LOADOPK = 3,   // "OPK:name": load the plan, then run name
  SED_START_LOADQUIT = 4,  // "OPK_QUIT:name": load the plan, run name, then end
  SED_START_LOADSYM = 5,   // lower-case first letter: load the plan, zoom to that symbol
};
// sed_startkind: the kind and the element class (800..803) for the keyword; *prog the program
// or symbol name the kind uses (may be null). Prefix tests are case-sensitive.
int sed_startkind(const char *arg5, int *cls, const char **prog);

// sed_firstpass: the command line's first pass: loads the element or runs the named program.
// 0 to enter the loop; 1 for the "OPK_QUIT" forms (the caller runs "_exit" and ends) with
// *exitcode 0, or 1 when that program failed.
int sed_firstpass(const char *file, const char *elem, const char *arg5, int *exitcode);

// sed_startup: the start after the window library: registrations, defaults, runtime, start
// screen, the names of the command line (argv as sed_main's). 0, or -1.
int sed_startup(int argc, char **argv);
// sed_registerhost: dgr's hooks in the User Language host table (ule_host, then ule_install),
// the runtime's dispatcher, the call-out record and the display's service tables. Called by
// sed_startup after uli_init; tests call it after their own uli_init.
void sed_registerhost();
// sed_installcrash: dgr's crash frame (front end's led_oncrash for SIGSEGV and SIGBUS): with a
// modified element it asks "Speicherzugriffsfehler! Sicherungsversuch nach '%s' (J/N) ?" naming
// the backup file (sed_backupname), and on J cancels the running edit and writes the element
// there, never over the design file, which may then hold a damaged model; exit code 255.
void sed_installcrash();
// sed_finish: "_exit" event program, clean-up, exit code. Never returns.
[[noreturn]] void sed_finish(int code);

// sed_runulprog: the call-out (rtp_runulprog) with dgr's record (prefix "dgr", help "hlkdgr").
int sed_runulprog(int kind, int code, const char *name);
// sed_program: dgr's call-out record.
const RtpProgram &sed_program();
// sed_runstartevent: the start program, then the interaction queue emptied.
void sed_runstartevent();

// ---- Operations of the other parts of the editor ------------------------------------------
//
// The shell reaches the editor's load, save, start configuration and edit cancel through this
// table; the parts that build them fill it in their wire functions. Null members are skipped
// (start steps) or fall back to the minimal forms below (load and save).
struct SedEditorOps {
  int (*libconfig)();      // library configuration and the editor's defaults
  void (*plotdefaults)();  // plot settings to their defaults
  void (*initview)();      // view centred on the workspace
  void (*libname)();       // library file name normalised (".ddb" appended)
  // mode 1: file, element and class from the command line, no questions; 0, or -1.
  int (*loadback)(int mode, const char *file, const char *name, int cls);
  // The load of a program (vux_loadelem): 0, 1, 2 loaded; -1 refused or failed.
  int (*loadelem)(const char *file, int cls, const char *name);
  int (*saveelem)(int mode);                     // mode 0 under its name; 0 saved, else -1
  void (*abortcmd)();                            // ends a cancelled interactive edit
  int (*colorload)(int mode, const char *name);  // mode 1: silently
  int (*findsym)(const char *name);              // zoom to a placed symbol; 0 or -1
  // Picks a net: its number, negative on cancel; *index the net table index.
  int (*picknet)(int *index);
  // Sets a net's highlight state and code; 0 on success.
  int (*nethighlight)(int net, int state, int code);
  // The new-connection command (400) started at (x, y) (internal units; nostart 1: without a
  // start point); null: not built, the placements' follow-ups answer "Nicht implementiert!".
  int (*newconnection)(int mode, int nostart, double x, double y);
};
SedEditorOps &sed_edops();

// sed_loadminimal: the load without the file commands: the element read in place of the loaded
// one, the undo ring for it, the display state taken over, the whole element shown. 0, or -1
// after the database error message.
int sed_loadminimal(int mode, const char *file, const char *name, int cls);
// sed_saveminimal: mode 0 stores the loaded element under its name into its file
// (sed_storeelem); 0 or -1.
int sed_saveminimal(int mode);
// sed_syncdisplay: the loaded element's class, names, file and modified flag into the display
// state that the front end's commands read (led_st()); its background grid, grid lines and
// coupling into the schematic display's copy (sed_disp()).
void sed_syncdisplay();
// sed_profile: dgr's keys of the front end's prompt dialogs (led_st().profile): angle 1015,
// length 1016, X/Y grid 1019.
void sed_profile();
// sed_setorigin: the origin of the loaded element moved to (x, y) (internal units; the front
// end's origin command hands its point here): the element is marked modified and redrawn.
void sed_setorigin(double x, double y);

// ---- Command loop and dispatcher (sed_dispatch.cpp) ---------------------------------------

// Handler of a command: the id and the table's two arguments. Its result is not passed on.
typedef int (*SedHandler)(int id, int arg1, int arg2);

// One row of the command id table: id, the menu text of the entry ("" none), the handler's
// name with its arguments (listings and tests), the arguments, the handler (null: not wired yet,
// the command answers "Nicht implementiert!").
struct SedCmd {
  int id;
  const char *entry;
  const char *handler;
  int arg1, arg2;
  SedHandler fn;
};
// sed_cmdtable: every id of the command table in ascending order.
const std::vector<SedCmd> &sed_cmdtable();
// sed_cmdfind: the row of id, or null.
const SedCmd *sed_cmdfind(int id);
// sed_sethandler: wires (null: unwires) the handler of a table id; returns the one it replaced.
// Ids not in the table are ignored (null returned).
SedHandler sed_sethandler(int id, SedHandler fn);

// sed_dispatch: runs command id; frompgm non-zero for calls from User Language. 0 done, 1 the
// end was confirmed, -1 refused (nesting, end from a program) or no handler.
int sed_dispatch(int id, int frompgm);
// sed_mainloop: the command loop; returns 0 when the end command was accepted. elemgiven 1 runs
// the first pass with file, elem and arg5 (each may be null). *exitcode as sed_firstpass's; the
// result is 1 when an "OPK_QUIT" form ended before the loop.
int sed_mainloop(int elemgiven, const char *file, const char *elem, const char *arg5,
                 int *exitcode);
// sed_looppass: one pass after the wait: the end request and the out-of-memory filter applied,
// the id dispatched, "Nicht implementiert!" for a refused or unknown id, a queued key run, the
// queue emptied. 1 when the end was confirmed, else 0.
int sed_looppass(int id);
// sed_runqueuedkey: the queued key after a command (a pointer interaction at the head of the
// queue with a key code above 0 whose key runs something): read and run. 1 when one ran.
int sed_runqueuedkey();
// sed_endcmd: the end command (1000, 9036). 1 end confirmed, 0 stay, -1 refused for programs.
int sed_endcmd(int frompgm);
// sed_paste: the paste command 9044 (coordinates, "dgrtext:s15", group paste).
int sed_paste();
// sed_pastecoords: the clipboard text as queued pointer input for the waiting point input
// (sed_st().pointmode; the front end's scanner, arc markers choosing the polygon input popup's
// "Bogen &links" and "Bogen &rechts"), relative to the element origin. Nothing while no point
// input waits. 0, or -1 after "Zu wenig Speicherplatz!".
int sed_pastecoords();
// sed_pastearcentry: the popup entry of an arc marker (1 left: 5, 2 right: 6).
int sed_pastearcentry(int marker, void *ctx);

// ---- Undo and redo (sed_undocmd.cpp) --------------------------------------------------------

// sed_undo, sed_redo: commands 9003 and 9004 (also the Undo/Redo popup's). 0, or the net
// update's negative result.
int sed_undo();
int sed_redo();
