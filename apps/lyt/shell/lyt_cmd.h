// The shell of the layout editor lyt: start-up and command line, the command loop and its
// dispatcher over the command id table, the User Language call-out with the dialog callback and
// the small shell commands (help, command line, pasted coordinates), and the editor settings
// with their start values and the layout parameter table of the parameter sets.
//
// Command ids (LedCmdId): 0 the Undo/Redo entry of the menu bar; 1..9 pull-down n for the side
// menu; n x 100 + i entry i of pull-down n; 5001..5033 commands no pull-down lists; 9000..9054
// the standard ids of every editor; 10000 and above menu entries bound by User Language.
//
// Nesting: led_st().cmdlevel is 0 while idle and raised by one around each handler;
// led_st().cmdid is -1 while idle and holds the id of the running command otherwise.
//
// One thread; the dispatcher is re-entered only through the nesting rule (view commands, the
// grid dialog and paste from inside a running command).
#pragma once

#include <string>
#include <vector>

#include "led_layparams.h"
#include "led_shellloop.h"
#include "led_zoom.h"
#include "rtp_callout.h"
#include "rtp_paste.h"

// ---- Start-up (lyt_main.cpp) -------------------------------------------------------------

constexpr int LYT_PATHMAX = 200;  // program directory, design file, program names
constexpr int LYT_NAMEMAX = 40;   // element names

// Process-wide buffers of the shell. The design file and element name of the loaded element
// are led_st().file / elemname; these are the buffers the window library and the path
// expansion read (always NUL-terminated, bounded by the sizes).
struct LytBuffers {
  char progdir[LYT_PATHMAX + 1] = "";
  char designfile[LYT_PATHMAX + 1] = "";  // current design file
  char elemname[LYT_NAMEMAX + 1] = "";    // current element name
  char defelem[LYT_NAMEMAX + 1] = "*";    // default element name ("*": from the design file)
  char deflib[LYT_PATHMAX + 1] = "";      // default library name of the setup
};
LytBuffers &lyt_buf();

// led_main: the main function of lyt (vis_winmain's main function); never returns. Exit codes:
// 255 for a wrong call ("Ungueltiger Aufruf!\n" on standard output before any window), a
// message set or window library failure; 1 when the program of an "OPK_QUIT" form failed with a
// User Language error ("UL(%4d): %s!" on standard error); 0 otherwise.
int led_main(int argc, char **argv);

// lyt_checkcall: steps 1..3 of the start: 0 when argc lies in 3..6 and argv[1] is "*runlyt*"
// (compared exactly), else -1.
int lyt_checkcall(int argc, char **argv);

// lyt_startup: start-up steps 8..27 after the window library started (registrations, defaults,
// runtime, setup, start screen); argv as led_main's. 0, or -1 (the caller exits with 255).
int lyt_startup(int argc, char **argv);

// lyt_registerhost: the layout hooks in the editor host table, the runtime's dispatcher and
// the display library's service tables (led_shellops, led_cmdhelpers) filled with what the
// shell has. Called by lyt_startup after uli_init; tests call it after their own uli_init.
void lyt_registerhost();

// Start mode bit 0: an element argument was given (count 5 or 6).
constexpr int LYT_START_ELEM = 1;

// The class of the first pass from argument 5 (null: absent).
enum LytStartKind {
  LYT_START_LOAD = LED_START_LOAD,
  LYT_START_OPK = LED_START_OPK,
  LYT_START_OPKQUIT = LED_START_OPKQUIT,
  LYT_START_LOADOPK = LED_START_LOADOPK,
  LYT_START_LOADQUIT = LED_START_LOADQUIT,
  LYT_START_LOADPART = LED_START_LOADPART,
};
// lyt_startkind: led_startkind with padstacks, pads and the part zoom: the kind and element
// class (100..103) for argument 5; *prog the
// program or part name the kind uses (may be null).
int lyt_startkind(const char *arg5, int *cls, const char **prog);

// led_firstpass: the command line's first pass (start mode bit 0 only): loads or creates the
// element or runs the named program. Returns 0 to enter the loop, 1 for the "OPK_QUIT" forms
// (the caller runs "_exit" and ends), with *exitcode 0, or 1 when that program failed.
int led_firstpass(const char *file, const char *elem, const char *arg5, int *exitcode);

// led_findstartpart: zooms to the placed part of that name so that it fills half of the work
// area in its tighter direction; "Bauteil '%s' nicht gefunden!" and -1 when there is none.
int led_findstartpart(const char *name);

// lyt_finish: the end of the process after the loop or an "OPK_QUIT" form: "_exit" event
// program, clean-up, exit code. Never returns.
[[noreturn]] void lyt_finish(int code);

// ---- Command loop and dispatcher (lyt_dispatch.cpp) ---------------------------------------

// Handler of a command: the id and the table's two arguments. Its result is not passed on.
typedef int (*LytHandler)(int id, int arg1, int arg2);

// One row of the command id table: id, the entry text of the pull-down that lists it (titles
// for 1..9; "" none), the handler's name with its arguments (for listings and tests), the
// arguments, and the handler (null: not wired yet, the command answers "Nicht implementiert!").
struct LytCmd {
  int id;
  const char *entry;
  const char *handler;
  int arg1, arg2;
  LytHandler fn;
};
// lyt_cmdtable: every id of the command table in ascending order.
const std::vector<LytCmd> &lyt_cmdtable();
// lyt_cmdfind: the row of id, or null for an id the table does not hold.
const LytCmd *lyt_cmdfind(int id);
// lyt_sethandler: wires (or, with null, unwires) the handler of a table id; returns the one it
// replaced. -1 ids not in the table are ignored (null returned).
LytHandler lyt_sethandler(int id, LytHandler fn);

// Shell state of the loop (the nesting depth and the current id are in led_st()).
struct LytLoop {
  int sidemenu = 2;     // pull-down shown in the side menu area (1..9)
  int lastid = -1;      // id dispatched last (repeat request)
  int mainmenucmd = 0;  // a command started by the loop runs (group save and load read it)
  int ulcmd = 0;        // the runtime's command flag: from the dispatch until the queued keys ran
  int repeat = 0;       // User Language integer parameter 34: dispatch lastid again
  std::string coltab2;  // second colour table name of ids 5012 and 5013 (start: empty)
};
LytLoop &lyt_loop();

// led_dispatch: runs command id; frompgm non-zero for calls from User Language. 0 the command
// ran, 1 the end command was confirmed, -1 refused (nesting, end from a program) or no handler.
int led_dispatch(int id, int frompgm);
// led_mainloop: the command loop; returns when the end command succeeded. mode bit 0 runs the
// first pass with file, elem and arg5 (each may be null). *exitcode as led_firstpass's; the
// result is 1 when an "OPK_QUIT" form ended the loop before it started.
int led_mainloop(int mode, const char *file, const char *elem, const char *arg5, int *exitcode);
// lyt_looppass: one pass of the loop after the wait: id taken (end request and out-of-memory
// filter applied), dispatched, "Nicht implementiert!" for a refused or unknown id, queued keys
// run, queue emptied. 1 when the end command was confirmed, else 0.
int lyt_looppass(int id);
// lyt_runqueuedkeys: runs the programs of the keys queued at the head of the interaction queue
// (pointer interactions with a key code above 0 whose key runs something); the number run.
int lyt_runqueuedkeys();
// lyt_endcmd: the end command (900, 9036). 1 end confirmed, 0 stay, -1 refused for programs.
int lyt_endcmd(int frompgm);
// lyt_paste: the paste command 9044 (clipboard text as coordinates, "lyttext:s14", group).
int lyt_paste();

// ---- User Language call-out (lyt_callout.cpp) ---------------------------------------------

// Event codes of led_runulprog type 1.
enum LytEvent {
  LYT_EV_TOOL = 16385,
  LYT_EV_LOAD = 16386,
  LYT_EV_SAVE = 16387,
  LYT_EV_ZOOM = 16388,
  LYT_EV_MSG = 16389,
  LYT_EV_MS = 16390,
  LYT_EV_RECT = 16391,
  LYT_EV_DIAL = 16392,
  LYT_EV_NEW = 16393,
  LYT_EV_PLC = 16394,
  LYT_EV_EXIT = 16395,
  LYT_EV_SAVD = 16396,
  LYT_EV_GRPL = 16397,
  LYT_EV_TRC = 16398,
};

// led_runulprog: the call-out (rtp_runulprog, rtp_callout.h) with lyt's record: type 1 key or
// event code, 2 the start-up program, 3 the program bound to menu id code, 4 the program of the
// history entry chosen last, 5 the program (or command string) name, 0 and others the program
// chosen in the selection dialog. 0, or the non-zero result of the lookup or the run (the error
// is shown after the post-command update).
int led_runulprog(int type, int code, const char *name);
// lyt_program: lyt's record of the call-out: prefix "lyt", help "hlklyt" in the program
// directory of the start (lyt_buf), the update of the shell operations, pointer input flushed
// only in form mode. lyt_registerhost registers it.
const RtpProgram &lyt_program();
// led_runstartprog: the start-up program, then the interaction queue emptied.
void led_runstartprog();
// led_help: rtp_help with lyt's record: mode 0 help contents, mode 1 help for a picked menu entry.
int led_help(int mode);
// led_ondialog (the dialog action callback) and led_cmdline are the front end's (rtp_callout.h).

// Pasted coordinates: the front end's scanner (rtp_paste.h) with lyt's arc marker entries.
using LytPasteAct = RtpPasteAct;
constexpr int LYT_PASTENUMMAX = RTP_PASTENUMMAX;  // characters of one number text
// lyt_pastescan: the interactions of text for point input mode (1 single, 2 sequence) while
// command running runs, with layercount entries in the layer list. Bounded by the text.
std::vector<LytPasteAct> lyt_pastescan(const char *text, int mode, int running, int layercount);
// led_pastecoords: the clipboard text as queued pointer input for a running point input
// (led_st point input mode). 0, or -1 when a store failed ("Zu wenig Speicherplatz!").
int led_pastecoords(int running);
// Point input mode read by led_pastecoords: 0 none, 1 single point, 2 point sequence. The point
// input commands set it.
int &lyt_pointmode();

// ---- Editor settings and defaults (lyt_defaults.cpp) --------------------------------------

// The editor settings by the numbers of the layout parameter functions: integer 0..141,
// double 0..33, string 0..10 (lengths in internal units), stored by the front end
// (led_layparams.h); led_defaults sets them.
constexpr int LYT_NINTPAR = LED_NINTPAR;
constexpr int LYT_NDBLPAR = LED_NDBLPAR;
constexpr int LYT_NSTRPAR = LED_NSTRPAR;
struct LytSettings {
  LedLayParams par;  // the numbered settings the display state does not hold
  // Further editor values without a parameter number.
  std::string colorfile;       // "lyt.dat" located (at most 240 bytes)
  std::string trkfile;         // "trkparam.dat" located (at most 240 bytes)
  std::string trkname;         // default router parameter file name (at most 200 bytes)
  unsigned classbits[5] = {};  // menu class bits of 100, 101, 102, 103, 300
  std::string library;         // library setting (at most 200 bytes)
  std::string librarydir;      // its directory
  int sigvisible[100] = {};    // layer display table: signal layers
  int specvisible[40] = {};    // special layers
  int routerstate = 0;
  int colorchanged = 0;
  int modswitchask = 0;    // vux integer 1: ask before saving on a module switch
  std::string nextmod[3];  // vux strings 11..13: the strings for the next module
  // vux integers 0..52 that the editor stores and reports only (window options and flags whose
  // readers lie in the window library), by number.
  int vuxint[53] = {};
  int altconf = -1;                 // vux integer 50; -1: as VUX_ALTCONF was given
  double alignx = -1, aligny = -1;  // vux doubles 6, 7: alignment distances (units), -1 off
};
LytSettings &lyt_set();

// Storage of integer parameter n of the layout functions (the settings the display reads are
// the display state's fields; the others are the settings' own). Null outside 0..141.
int *lyt_intparref(int n);
double *lyt_dblparref(int n);
std::string *lyt_strparref(int n);
// lyt_ipar, lyt_dpar: the storage of a parameter number that exists (checked by assert).
int &lyt_ipar(int n);
double &lyt_dpar(int n);

// led_defaults: data files located, every setting to its start value, menu class bits, undo
// name ring. 0, or -1 after "Zu wenig Speicherplatz!" (out-of-memory state).
int led_defaults();
// led_defaultlib: the library setting from the setup's default library name (".ddb" appended
// when it has no extension, directory kept) and the unit from the setup.
void led_defaultlib();

// lyt_paramtable: the layout parameter table User Language sees (103 entries and the end
// entry), each entry bound to an editor setting of its type; the user field is the length flag.
// lyt_recordtable: the table of the stored parameter set (with the shared record's mark);
// lyt_legacytable: the table of a set without the mark (led_layparams.h).
const struct LdmParamDesc *lyt_paramtable();
const struct LdmParamDesc *lyt_recordtable();
const struct LdmParamDesc *lyt_legacytable();
constexpr int LYT_NPARAMS = LED_NPARAMS;

// ---- Element files and the post-command update (lyt_elem.cpp, lyt_postcmd.cpp) ------------

// led_aftercmd: the post-command update.
int led_aftercmd();
// led_cmdload: mode 1 loads (file, name, cls) silently; mode 0 asks file and element name.
int led_cmdload(int mode, const char *file, const char *name, int cls);
// led_newelem: creates and loads layout name in file (mode 1 silent; mode 0 asks).
int led_newelem(int mode, const char *file, const char *name);
// led_saveelem: mode 0 saves the loaded element under its name, mode 1 asks file and name; a
// read-only element is refused with -1.
int led_saveelem(int mode);

// ---- View commands and colour tables (the front end's) -----------------------------------

// The remembered views of the zoom commands, led_loadcolors and led_zoomall are the front end's
// (led_zoom.h).
using LytViewState = LedViewState;
inline LytViewState &lyt_viewstate() { return led_viewstate(); }

// ---- Processes of the command line (the front end's led_cmdline) --------------------------

constexpr int LYT_CMDLINEMAX = LED_CMDLINEMAX;  // characters of an entered command line
using LytProcOps = LedProcOps;
inline LytProcOps &lyt_procops() { return led_procops(); }
// lyt_paramstrings: led_layparamstrings (the tables' string, colour table and airline buffers).
void lyt_paramstrings(int tobuffers);
