// Pieces of the command loop and the start that the window programs share with the layout
// editor: the run of key programs queued after a command, the save question before an end or a
// switch, the start forms of the command line's fifth argument with the "*" element name, and
// the table of program modules with the argument list of a module switch.
//
// Start forms (fifth argument): "OPK" runs the program named by the fourth and loads nothing,
// "OPK_QUIT" runs it and ends; "OPK:name" loads and runs name, "OPK_QUIT:name" loads, runs name
// and ends; "PART" (and, for programs that load them, "PADSTACK", "PAD") selects the class; a
// word beginning with a lower-case letter names a part to zoom to where the program allows it.
#pragma once

#include <string>

// ---- Command loop ----------------------------------------------------------------------------

// led_runqueuedkeys: runs the programs of the keys queued at the head of the interaction queue
// (pointer interactions with a key code above 0 whose key runs something) through the program's
// call-out (led_shellops().runulprog kind 1), redrawing while the work area is overlaid; the
// number run. led_runqueuedkey runs only the first (cam's loop): 1 when it ran.
int led_runqueuedkeys();
int led_runqueuedkey();

// led_asksave: when unsaved() says the loaded element has changes, asks fmt (class name,
// element name, design file; "(J/N/A)") and saves with save on J. 0 go on (nothing to save, N,
// or J and saved), 1 stay (A or cancel), -1 J and the save failed or was refused.
int led_asksave(const char *fmt, int (*unsaved)(), int (*save)());

// led_undostepmsg: the status message of an undo or redo step from four formats: fmt[0] with the
// step done and a next step named ("%s", d, n, "%s"), fmt[1] only the step done named, fmt[2]
// only the next one, fmt[3] neither (d, n).
void led_undostepmsg(const char *const fmt[4], const std::string &done, const std::string &next,
                     int d, int n);

// led_commentset: the editor host's hook for a comment a program wrote into a file: the loaded
// element's copy follows when it is that element (same class and name, same file by path or by
// device and inode).
void led_commentset(const char *file, int cls, const char *name, const char *comment);

// ---- Start forms -----------------------------------------------------------------------------

enum LedStartKind {
  LED_START_LOAD = 0,      // load (class in *cls)
  LED_START_OPK = 1,       // "OPK": run argument 4, then the loop
  LED_START_OPKQUIT = 2,   // "OPK_QUIT": run argument 4, then end
  LED_START_LOADOPK = 3,   // "OPK:name": load, then run name
  LED_START_LOADQUIT = 4,  // "OPK_QUIT:name": load, run name, then end
  LED_START_LOADPART = 5,  // lower-case first letter: load, zoom to that part
};
// Flags of led_startkind: the program also loads padstacks and pads, and zooms to a named part.
constexpr int LED_STARTPADS = 1, LED_STARTPARTZOOM = 2;
// led_startkind: the kind and element class (100..103) of argument 5 (null: absent) under the
// program's flags; *prog the program or part name the kind uses (may be null).
int led_startkind(const char *arg5, int flags, int *cls, const char **prog);
// led_startname: the element name of the command line: elem, or for "*" the default name defelem,
// or when that is "*" too the name derived from the design file; cut to 40 bytes.
std::string led_startname(const char *elem, const char *defelem, const char *file);
// led_runstartform: runs the program of a start form (call-out kind 5): 0, or 1 when it failed
// with a User Language error or is missing, as is the program database ("UL(%4d): %s!" also on
// standard error).
int led_runstartform(const char *prog);

// ---- Program modules -------------------------------------------------------------------------

// One program module: its command id, module word, start token and whether the loaded layout's
// name is passed.
struct LedModule {
  int id;
  const char *module;
  const char *token;
  int withname;
};
// led_findmodule: the module of command id (9006..9010, 9012..9014, 9020, 9024), or null.
const LedModule *led_findmodule(int id);
// led_moduleargs: the argument list of a switch to m (at most 5 into args; their number): the
// start token, "%pdir%", then the next-module strings up to the first empty one when the first
// is not empty, else the design file when one is known, followed by the element name when m
// passes it and the element is a layout (class 100).
int led_moduleargs(const LedModule &m, const std::string next[3], const std::string &file,
                   int elemclass, const std::string &elemname, std::string *args);
