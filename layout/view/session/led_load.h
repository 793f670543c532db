// Life of the element that the layout editor works on: loading a layout, part, padstack or pad
// into the editor (the check whether the schematic changed after the last packager run, the
// connectivity backup, the reset of the per-element state, progress and the closing steps), the
// backup file with its companion classes, the autosave clock, and leaving the editor for another
// program module or the main shell.
//
// Backup file of a design file F: F without its ".ddb" extension (ignoring case), cut to 196
// bytes, with ".bak" appended (at most 200 bytes). The backup of the loaded element
// (led_writebackup) goes, when a backup directory is set, to that directory joined with "/" and
// the file part of F, with the same extension rule; element copies (led_backupelem) always go
// beside the design file. So "/bak" and "/proj/board.ddb" give "/bak/board.bak" for the
// autosave backup and "/proj/board.bak" for the copy made before a save.
//
// Companions copied into the backup file with an element of the class (same element name):
//   100 layout      150 traces, 160 design rule parameters, 402 parameter set, 301 router
//                   parameters, 300 router data
//   200 netlist     201 assignment list
//   800 plan        901 logical netlist
//   others          none
//
// Autosave: the interval is the editor state's autosave (minutes, 0 or less off); the clock is
// the editor state's autosaveclock (seconds; the system time when null). The backup is taken
// only from the idle routine, so never while a command changes the element.
#pragma once

#include <string>

#include "ddb.h"

struct LdmNode;

// ---- Loading ---------------------------------------------------------------------------------

// led_loadelem: loads element (cls, name) of file into the editor. A layout without name takes
// the default layout name, or with "*" the name derived from the file name. Results: 0 loaded;
// 1 font missing, 2 parts missing, 3 pins missing (loaded, message shown); -1 refused (packager
// question answered no, a command runs), cancelled or failed (message shown); -2 class outside
// 100 to 103. A refused load, and one of an element or file that is not there, leaves the
// element on screen and the whole editor state untouched (names, class, settings, modified
// state, undo steps; with no element on screen the names are taken); a failed data load leaves
// the per-element state reset and no element loaded. The quiet-load flag is cleared.
int led_loadelem(const char *file, int cls, const char *name);
// led_takeelemstate: the editor's copies of the loaded element's class, workspace box and
// origin taken from the data model (after a load, an undo or redo step, a box change).
void led_takeelemstate();
// led_checkpackrun: 0 go on, -1 do not load: asks whether to load when a logical netlist (class
// 901) of file is newer than the assignment list (class 201) of the layout. Skipped (0) for a
// quiet load and with option bit 0. An unopenable file or a database error while walking the
// netlists shows the database error and gives -1.
int led_checkpackrun(const char *file, const char *layname);
// led_connbackup: when file holds no connectivity element (class 151) of the layout, copies the
// layout with its companions into the backup file. Errors are ignored.
void led_connbackup(const char *file, const char *layname);
// led_connprogress: progress callback of the data model's load (LdmProgress); always 0. A
// negative count means the element is loaded (list positions reset with what the program's
// LedProfile loadreset resets, zoom to the whole element,
// the load event program between "cache read on;" and "cache off;"); a node is drawn, a part
// reported with its name; otherwise counts 1, 51, 101, ... and the last are reported.
int led_connprogress(int count, int total, int reserved, LdmNode *node);
// led_loadairlines: the airlines of all nets with the draw callback; for a quiet load drawing
// is suppressed meanwhile and the previous suppression restored afterwards, also on failure.
// 0, or -1 after "Zu wenig Speicherplatz!".
int led_loadairlines();

// ---- Backup and autosave -----------------------------------------------------------------

// led_backupname: the backup file name of design file (usedir: in the backup directory when
// one is set). At most 200 bytes.
std::string led_backupname(const char *file, int usedir);
// led_writebackup: saves the loaded element under its name into its backup file (backup
// directory used). 0 done or skipped (read-only element, nothing loaded); -1 after the database
// error message.
int led_writebackup();
// led_backupelem: copies element (cls, name) with its references from the open design file src
// into the backup file beside file, then its companions, after deleting every connectivity
// element (class 151) of the backup file. A backup file that cannot be opened ends the step
// silently; missing companions are passed over.
void led_backupelem(DdbHandle src, int cls, const char *file, const char *name);
// led_autosavereset: starts the autosave clock (interval above 0: now) or stops it (0).
void led_autosavereset();
// led_autosavecheck: the idle routine's check: nothing when the interval is 0 or less, no
// element is loaded, the connectivity is out of date or the element is not modified; a stopped
// clock is started; when interval x 60 seconds or more passed since the clock's time, the time
// becomes now and the backup is written.
void led_autosavecheck();

// ---- Module switch ---------------------------------------------------------------------------

// led_runmodule: leaves the editor for program module `module` with the null-terminated
// argument list args (start token, "%pdir%", file, element name): runs the exit event program,
// builds the argument vector (each argument one argument, never through a shell), cleans up
// (led_leavemodule) and starts the program; this process then ends after 500 ms with exit code
// 0 (at once when no timer can be armed). A program that is missing or cannot be started shows
// "Aufruf des Programmmoduls fehlgeschlagen!" and gives -1: the editor goes on.
int led_runmodule(const char *module, const char *const *args);
// LedModuleHooks: what a module switch does around the start: prepare (after the program was
// found startable: stores and event programs; null none), cleanup (before the start: the
// editor's clean-up) and fail (the message of a failed start).
struct LedModuleHooks {
  void (*prepare)();
  void (*cleanup)();
  void (*fail)();
};
// led_runmodulehooks: led_runmodule with the editor's own steps: the command line is built and
// the program checked before anything is stored or released; a program that cannot be started
// gives fail and -1 with nothing released.
int led_runmodulehooks(const char *module, const char *const *args, const LedModuleHooks &hooks);
// led_exittoshell: stores the class parameter record of the loaded element (a failure only
// shows the database error), runs the exit event program and starts the main shell with the
// design file as its file argument, as led_runmodule. -1 when the shell cannot be started.
int led_exittoshell();
// led_exittoshellhooks: the return to the main shell with the design file `file` (null: the
// loaded element's file as it is after prepare) and the program's hooks. checkfirst 1: the shell
// is checked before prepare runs, so that nothing is stored or released when it cannot be
// started; 0: prepare runs first and the check comes before the clean-up. -1 when the shell
// cannot be started.
int led_exittoshellhooks(const char *file, const LedModuleHooks &hooks, int checkfirst);
// led_storeclassparams: stores the class parameter record of the loaded element (a failure only
// shows the database error); nothing without an element or parameter table.
void led_storeclassparams();
// led_leavemodule: the editor's clean-up before it ends: the window library's drawing resources,
// an unreferenced group clipboard file, every open design file and the cached SQL database.
void led_leavemodule();
