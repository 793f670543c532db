// User Language editor functions: the vux_ system functions that every editor's interpreter
// serves (parameters by number, the interaction queue and input, menus, dialogs, messages and
// boxes, editor state and view, popup areas, the internal point list and geometry queries, the
// console functions on the text screen, program bindings and the callback dialogs).
//
// The functions own every argument check and unit conversion and reach the editor only through
// the editor host table (ule_host). A hook left null makes its function answer the failure
// result of that function. Lengths cross the User Language interface in metres and are kept in
// internal units (1/960 inch): ULI_TOUNITS.
//
// Start: uli_init(modulebit, ...), then ule_install() once (it also makes the binding table the
// runtime's binding lookup and the editor's text screen the runtime's text output). Another
// editor replaces single functions afterwards with uli_sethandler.
#pragma once

#include <string>

#include "geo_point.h"
#include "uli.h"

// Parameter rules of the host's parameter tables (what vux_set*par accepts).
enum UleParRule {
  ULE_PAR_ANY = 0,       // any value
  ULE_PAR_BOOL = 1,      // every non-zero value stores 1
  ULE_PAR_RANGE = 2,     // lo..hi, other values answer -1
  ULE_PAR_READONLY = 3,  // writing answers -1
};

// One integer parameter of the host. get/set may be null (read: -1; write: -1).
struct UleIntPar {
  int number;
  int (*get)();
  void (*set)(int value);
  int rule;  // UleParRule
  int lo, hi;
};

// One double parameter of the host. length 1: the host keeps the value in internal units and the
// functions convert from and to metres. set answers 0, or -1 to refuse the value. rule: ANY,
// READONLY, or RANGE with the bounds in metres (lo exclusive, hi inclusive: "above lo").
struct UleDblPar {
  int number;
  double (*get)();
  int (*set)(double value);
  int length;
  int rule;
  double lo, hi;
};

// One string parameter of the host. get answers the host's own text (null: -1); set answers 0 or
// -1 (null set: read only). limit: bytes kept by the host (the functions cut longer texts).
struct UleStrPar {
  int number;
  const char *(*get)();
  int (*set)(const char *text);
  int limit;
};

// The editor host table. Every hook is optional.
struct UleHost {
  // Parameter tables (asked before the window library's share and the runtime's own).
  const UleIntPar *intpars = nullptr;
  int nintpars = 0;
  const UleDblPar *dblpars = nullptr;
  int ndblpars = 0;
  const UleStrPar *strpars = nullptr;
  int nstrpars = 0;

  // Text screen and display.
  void (*textout)(const char *text) = nullptr;
  void (*opentextscreen)() = nullptr;
  int (*textscreenon)() = nullptr;  // 1 while the text output screen covers the work area
  void (*refresh)() = nullptr;      // redraws the work area ("_zoom" event when nothing is loaded)
  void (*redraw)() = nullptr;       // plain redraw of the view
  int (*runevent)(int code) = nullptr;  // runs the event program of that code (16388 "_zoom")

  // Units and conversion of the point read (x, y metres -> internal units).
  void (*metrestounits)(double x, double y, double *ux, double *uy) = nullptr;

  // Colours.
  int (*setcolorpat)(int layer, int value) = nullptr;  // 0 or -1
  int (*getcolor)(int layer) = nullptr;
  int (*loadcoltab)(const char *name) = nullptr;  // 0, else the design database error code
  int (*invcolor)() = nullptr;

  // Grids (metres) and locks.
  void (*getbackgrid)(double *x, double *y) = nullptr;
  void (*getinpgrid)(double *x, double *y) = nullptr;
  int (*setbackgrid)(double x, double y) = nullptr;
  void (*setinpgrid)(double x, double y) = nullptr;
  int (*getgridmode)() = nullptr;
  void (*setgridmode)(int mode) = nullptr;
  int *freeinput = nullptr;  // grid lock kept inverted: 1 free input (no snapping)
  int *anglelock = nullptr;
  int *coorddisp = nullptr;

  // Element.
  int (*loadfont)(const char *name) =
      nullptr;  // 0, non-zero failure (database error code 1: memory)
  const char *(*fontname)() = nullptr;
  int (*fontcharcnt)() = nullptr;
  int (*loadelem)(const char *file, int cls, const char *name) = nullptr;  // 0 or negative
  int (*ulsaveelem)(const char *file, const char *name) = nullptr;         // 0 or -1
  int (*postprocess)() = nullptr;                                          // 0 or -1
  int (*elemclass)() = nullptr;                                            // -1 none
  const char *(*elemname)() = nullptr;
  const char *(*elemfile)() = nullptr;
  const char *(*savename)() = nullptr;
  const char *(*savefile)() = nullptr;
  int (*modified)() = nullptr;
  void (*setmodified)(int on) = nullptr;
  int (*setplanfname)(const char *name) = nullptr;  // while nothing is loaded
  double (*wslx)() = nullptr;
  double (*wsly)() = nullptr;
  double (*wsux)() = nullptr;
  double (*wsuy)() = nullptr;
  double (*wsnx)() = nullptr;
  double (*wsny)() = nullptr;
  // Packager and backannotation times: 0 with the six parts (s, min, h, d, mon, y), -1 unknown.
  int (*packtime)(int parts[6]) = nullptr;
  int (*casstime)(int parts[6]) = nullptr;

  // Input and commands.
  int (*inpoint)(double x0, double y0, double *x, double *y, int kind) = nullptr;  // metres
  int (*ulmaychange)() = nullptr;      // 0 allowed, -1 not
  int (*dispatch)(int cmd) = nullptr;  // runs a command as a call from User Language; its result
  int (*curcmd)() = nullptr;           // id of the running command, 0 none
  void (*undocommit)() = nullptr;
  void (*setundoname)(const char *menutext) = nullptr;
  void (*undonamefmt)(const char *menutext, const char *name) = nullptr;
  void (*classslot)(int cls) = nullptr;  // selects the element preview of the class's settings slot

  // Console input and program bindings.
  int *drawdefer =
      nullptr;  // the dispatcher's mark that defers drawing single elements (perror clears)
  // Coordinate input, mode 0 absolute or 1 relative; x and y in metres (in: the values the
  // program holds, out: the answer). 0, or non-zero when cancelled.
  int (*askcoord)(double *x, double *y, int mode) = nullptr;
  // Length input in metres (value in and out) with the prompt (never null) and the form bits
  // 0..15. The result of the editor's length question (0 accepted, -1 cancelled, 1 accepted with
  // the corner choice).
  int (*askdistmetres)(double *value, const char *prompt, int mode) = nullptr;
  void (*rebuildmenus)() =
      nullptr;  // rebuilds menu bar, menus and popups after the bindings changed
  // Name of the undo step n steps back (redo 0) or of the redo step n + 1 ahead (redo 1) into
  // name (at most limit bytes and the terminator). 0, or -1 when there is none.
  int (*undoname)(int redo, int n, char *name, int limit) = nullptr;
  // The editor's User Language call-out: type 1 runs the program of key or event code, 3 the
  // program bound to menu command id code, 5 the program (or command string) name. Its result.
  int (*runulprog)(int type, int code, const char *name) = nullptr;
  // Point input with popup menu from x0, y0 (metres); x and y get the point (metres). The
  // callback receives the current point in internal units, may move it and answers an int that
  // the point input takes as the callback's result. The point input's result.
  int (*inpointmenu)(double x0, double y0, double *x, double *y, int mode,
                     int (*callback)(double *ux, double *uy)) = nullptr;
};
extern UleHost ule_host;

// ule_hostadd: sets each hook and table of add that is set (not null, a count not 0) into
// ule_host and leaves the others as they are. A program passes its own share of the table as one
// designated initializer after the shared shell has set its part.
void ule_hostadd(const UleHost &add);

// ule_install: enters the vux_ handlers into the interpreter's system function table for the
// running module (call after uli_init).
void ule_install();

// ule_reset: process-wide state of these functions to its start values (tests): point list and
// distance polygon freed, guard on, dialog buffers freed, host table emptied, bindings removed,
// callback descriptors cleared.
void ule_reset();

// The editor's internal point list (internal units); the editor's own commands share it.
GeoPointList *ule_points();
// ule_guardoff: 1 while a program has switched the change guard off (vux_storepoint point type
// 101, until 102): the editors' functions may then change and delete glued elements.
int ule_guardoff();

// ---------------------------------------------------------------------------------------------
// Program bindings: one process-wide table of programs (or command strings) bound to keys,
// function keys and menu entries. A key binding has command id -1 and a key code (function key
// n: 0x8000 + (n - 1) * 256; keys 0..282); a menu binding has a command id from 10000 up, key -1
// and the menu and entry it was defined for. The table is sorted by command id, then key code
// (signed); ule_install makes it the runtime's binding lookup (uli_host.binding), which the
// event program lookup and the editor's key and menu dispatch consult. Texts are kept whole;
// the lookup copies at most its limit.
struct UliBinding {
  std::string text;  // program name or command string
  int cmdid;         // menu command id (10000 and up), -1 for a key binding
  int key;           // key or function key code, -1 for a menu binding
  int menu;          // menu of the bound entry, -1 for a key binding
  int item;          // entry number within that menu, -1 for a key binding
};

// uli_bindfind: the table index of the binding (cmdid, key), or -1; *insert (when not null)
// gets the position where such a binding would be inserted.
int uli_bindfind(int cmdid, int key, int *insert = nullptr);
// uli_bindset: creates the binding or replaces the text of an existing one, menu and item
// included, and updates the key names shown on menu entries for a key binding. 0, or -1 when
// memory runs out (the table is unchanged then).
int uli_bindset(int cmdid, int key, const char *text, int menu, int item);
// uli_binddel: removes the binding (key, cmdid); a key binding's key leaves the menu entries.
// 0, or -1 when there is no such binding.
int uli_binddel(int key, int cmdid);
// uli_bindclear: removes every binding and frees the table.
void uli_bindclear();
// uli_bindcount / uli_bindat: the table by position (null outside), for tests and listings.
int uli_bindcount();
const UliBinding *uli_bindat(int i);
