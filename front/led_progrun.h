// The run of a window program that lyt, routix, dgr, cam and artscope share: the start over the
// program's table (call check, program directory, message sets, window library, start-up,
// command loop, end), the start forms of the command line that run a User Language program
// ("OPK", "OPK_QUIT", "OPK:name", "OPK_QUIT:name") with the exit code of a batch run, and the
// end of an unattended run whose command loop has nothing left to run.
//
// A call the program refuses prints the refusal of its message set ("Ungueltiger Aufruf!") and
// after it the call form, one line naming every argument (LedCallForm):
//   "Aufruf: LYT *runlyt* progdir [ddbfile [element | * | program [PART | ... |
//   OPK_QUIT:program]]]"
//
// Exit codes of a run: 255 for a call the program refuses ("Ungueltiger Aufruf!"), a message set
// or start-up that fails; an "OPK_QUIT" form ends with 1 when the element of the command line
// did not load, the program is missing (or the program database), the program failed, or a
// file could not be created or written while it ran (a store or save that failed: read-only
// folder, full disk, a damaged file refused), a file a command was to read did not read (a text
// as Gerber or drill data) or a question found nobody to answer it (headless), each with a line on
// standard error naming the file, the program or the question; else 0. A headless run
// (vis_unattended) whose command loop waits with nothing left to run ends as its end command would,
// with 1.
#pragma once

#include <span>
#include <string>

#include "led_state.h"

struct UleIntPar;
struct UleStrPar;

// The call form of a program for its usage line "Aufruf: NAME TOKEN progdir [FILE [ELEMENT
// [CLASS]]]": each part the alternatives it takes, separated by " | ".
struct LedCallForm {
  const char *name;     // the program's name as the usage texts write it ("LYT")
  const char *token;    // argument 1, the start token(s)
  const char *file;     // argument 3 ("ddbfile")
  const char *element;  // argument 4
  const char *cls;      // argument 5
};
// The start forms that run a User Language program, in argument 5: "OPK" and "OPK_QUIT" with a
// program named in argument 4; "OPK:program" and "OPK_QUIT:program" after the element they load.
#define LED_CALL_OPKFORMS "OPK | OPK_QUIT | OPK:program | OPK_QUIT:program"

// The program's table.
// led_cmddepth: the command depth of the shared shell state (led_st().cmdlevel): 0 while the
// command loop waits for the next command.
int led_cmddepth();

// Written with designated initializers: a program names only what is its own, every field left
// out keeps its default below.
struct LedProgRun {
  int (*checkcall)(int argc, char **argv) = nullptr;  // 0 when the count and start token are right
  const char *(*badcall)() = nullptr;  // the refusal text, printed to standard output
  void (*installcrash)() = nullptr;    // the crash handler (null: none)
  std::span<char> progdir;      // receives argument 2 (cut to its size, with the terminating 0)
  int (*loadmsgs)() = nullptr;  // the program's message sets; < 0 ends the process with 255
  // vis_init's design file, element and library slots (null: the slot is not kept)
  char *visfile = nullptr, *visname = nullptr, *vislib = nullptr;
  int (*startup)(int argc, char **argv) = nullptr;  // < 0 ends the process with 255
  // The command loop: elemgiven (arguments 4 and 5 may be there) runs the first pass with the
  // file, element and argument 5 (each may be null); its result 1 when an "OPK_QUIT" form ended
  // it (*exitcode set), else 0 after the end command.
  int (*mainloop)(int elemgiven, const char *file, const char *elem, const char *arg5,
                  int *exitcode) = nullptr;
  // The end: "_exit" event, clean-up, then the process ends with code (never returns).
  void (*finish)(int code) = nullptr;
  // The end after an "OPK_QUIT" form when it differs from finish (artscope leaves its window as
  // it is); null: finish.
  void (*quitfinish)(int code) = nullptr;
  // The command depth: 0 while the command loop waits for the next command (default: the shared
  // shell state's led_st().cmdlevel).
  int (*depth)() = led_cmddepth;
  LedCallForm call = {};  // the call form of the usage line after the refusal
};

// led_usageline: the usage line of call form c ("Aufruf: ...\n").
std::string led_usageline(const LedCallForm &c);

// led_progmain: the program's main over its table: normalises the arguments (utl_unquoteargs),
// checks the call (count and start token), starts up and runs the command loop, and ends
// the process. Registers the end of an unattended run (vis_noanswerend).
[[noreturn]] void led_progmain(const LedProgRun &p, int argc, char **argv);

// led_progtable: the table led_progmain runs (null before it started).
const LedProgRun *led_progtable();

// led_startwindow: the window part of every start-up: the dialog callback of modeless dialogs
// (led_ondialog), the project's design file and element name buffers (utl_setproject), the dash
// pattern (2 mm, 40 % gap), the module title, the loaded element's modified flag (null: none),
// the main window and the title of the command history.
void led_startwindow(const char *designfile, const char *elemname, const char *module, int *unsaved,
                     const char *histtitle);

// ---- User Language host bindings --------------------------------------------------------------

// What the editor host table (ule_host) and the runtime's host (uli_host) hold the same way in
// every window program, with the program's own pieces.
struct LedHostBase {
  int (*dispatch)(int id, int frompgm) = nullptr;                    // the program's dispatcher
  int (*runulprog)(int kind, int code, const char *name) = nullptr;  // its User Language call-out
  int (*redraw)() = nullptr;                                         // its plain redraw of the view
  std::span<const UleIntPar> intpars = {};  // its share of the integer parameters
  std::span<const UleStrPar> strpars = {};  // and of the text parameters
  // The loaded element's class, name and file (null: the display state's, led_st()).
  int (*elemclass)() = nullptr;
  const char *(*elemname)() = nullptr;
  const char *(*elemfile)() = nullptr;
};
// led_stget, led_stset: the accessors of a number of the display state (led_st()) for the
// programs' parameter tables.
template <int LedState::*F>
int led_stget() {
  return led_st().*F;
}
template <int LedState::*F>
void led_stset(int v) {
  led_st().*F = v;
}
// led_ststrget, led_ststrset: the same for a text of the display state (the setter answers 0).
template <std::string LedState::*F>
const char *led_ststrget() {
  return (led_st().*F).c_str();
}
template <std::string LedState::*F>
int led_ststrset(const char *t) {
  return led_st().*F = t, 0;
}
// led_textget, led_textset: the accessors of text N of the array texts() returns (a program's
// strings for the next module switch) for the parameter tables (the setter answers 0).
template <std::string *(*Texts)(), int N>
const char *led_textget() {
  return Texts()[N].c_str();
}
template <std::string *(*Texts)(), int N>
int led_textset(const char *t) {
  return Texts()[N] = t, 0;
}

// led_hostbase: fills those entries: the dispatcher for User Language (frompgm 1) in both hosts,
// the call-out with the event programs ("runevent": kind 1), the redraw, the parameter tables,
// the element, the running command (the display state's command id, 0 when none runs), the
// queued interactions (vis_storeiact), the text output and text screen, metres to units and the
// input and background grids. The program sets every other entry after it.
void led_hostbase(const LedHostBase &b);

// led_hostlayview: the entries over the layout display that lyt, routix and cam share, after
// led_hostbase: the work area's limits and grid steps, metres from a prompt, the grid mode
// getter, the colour table load, the check that a program may change the element and the text
// screen's state (the display state's); and the interpreter's element functions (uli_elemhost)
// over the layout database: the class names, a program's file comments and its text output.
void led_hostlayview();
// led_hostlayundo: the entries of lyt and routix over the display state's save and undo, after
// led_hostlayview: the save's name and file (the display state's), the element store and the
// post-processing of a program's changes, the undo commit and the step names.
void led_hostlayundo();

// led_progfinish: the end of a window program over the front end's call-out (routix, cam,
// artscope): the exit event program ("_exit"), the router stopped where one is wired
// (led_shellops().routerstop), the clean-up of every end (rtp_shutdown) and the process ended
// with code (utl_exit).
[[noreturn]] void led_progfinish(int code);

// ---- Start forms ------------------------------------------------------------------------------

// led_startopk: the forms that load nothing: "OPK" (quit 0) runs prog and goes on into the
// command loop (0); "OPK_QUIT" (quit 1) runs it and returns 1 with the run's exit code in
// *exitcode.
int led_startopk(int quit, const char *prog, int *exitcode);
// led_startloaded: after the command line's load of a form that runs prog: loaded 0 (the element
// did not load) ends an "OPK_QUIT:" form (quit 1) with 1 and a line on standard error (the
// message of the failure, unless it is the database error message a headless run wrote there
// already) without running prog; else prog runs as led_startopk runs it (what the load itself
// met does not count: a layout that loads from a read-only folder may fail to store its
// connectivity cache).
int led_startloaded(int quit, int loaded, const char *prog, int *exitcode);
// led_startlayout: the command line's first pass of a program that loads layouts and parts
// (routix, cam): the "OPK" forms run their program (led_startopk); the others load the element
// elem ("*": defelem, led_startname) of class 100 or of the class argument 5 names through
// load(file, cls, name) as command 200 one level deep, and a load form's program runs after the
// load of a layout (led_startloaded). file, elem and arg5 may be null. 1 when an "OPK_QUIT" form
// ended the run (*exitcode its exit code), else 0 (*exitcode 0).
int led_startlayout(const char *file, const char *elem, const char *arg5, int *exitcode,
                    const char *defelem, void (*load)(const char *file, int cls, const char *name));
// led_runmark: the count of files that could not be created or written, of other files a
// command could not read or write and of questions left unanswered so far (vis_dberrors,
// vis_fileerrors, vis_noanswers); a batch run fails when it grew.
int led_runmark();
