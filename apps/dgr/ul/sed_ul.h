// dgr's own User Language functions (names beginning with "dgr_"), installed at start as handler
// groups by name (sed_ulinstall, after uli_init and ule_install).
//
// Conventions of every handler: the result cell starts as 0; a refusal or bad argument answers
// -1 (or another negative code) and the program goes on; a lack of memory for a copy sets User
// Language error -1 and stops the program. Lengths cross in metres (ULI_TOUNITS in,
// ULI_TOMETRES out), text sizes in metres (kept in 0.1 inch), angles in radians.
#pragma once

#include <string>

#include "sed_types.h"
#include "uli.h"

// One handler of a group, installed by name.
using SedUlFunc = UliFuncDef;

// The numbered parameters (dgr_get/setintpar, dgr_get/setdblpar, dgr_get/setstrpar) and
// dgr_gethpglparam.
extern const SedUlFunc sed_ulparfuncs[];
extern const int sed_nulparfuncs;

// The element changes (dgr_elemposchg, dgr_elemangchg, dgr_elemmirrchg, dgr_elemsizechg as new
// element versions; dgr_elemgrpchg, dgr_conseggrpchg; dgr_delelem, dgr_delconseg) and the answers
// fixed in this editor (dgr_findpartplc, dgr_selectgenericprinter).
extern const SedUlFunc sed_ulelemfuncs[];
extern const int sed_nulelemfuncs;

// The picks (dgr_pickelem, dgr_pickanyelem, dgr_pickbustap, dgr_pickconseg), the pre-picked
// element (dgr_setpickelem, dgr_setpickconseg) and the state of an input in progress
// (dgr_getinputdata, dgr_getgroupdata).
extern const SedUlFunc sed_ulpickfuncs[];
extern const int sed_nulpickfuncs;

// The creations from the program's point list and arguments (dgr_storepoly, dgr_storetext,
// dgr_storecon) and the text positions of placed symbols (dgr_attachtextpos).
extern const SedUlFunc sed_ulstorefuncs[];
extern const int sed_nulstorefuncs;

// The placements of symbols, markers, labels, module ports and bus taps (dgr_storepart,
// dgr_storelabel).
extern const SedUlFunc sed_ulplacefuncs[];
extern const int sed_nulplacefuncs;

// The checks, drawing, prompts and settings of single things (dgr_chkattrname,
// dgr_checkjunctplot, zz0052_dgr_checkbustapplot, dgr_drawelem, dgr_defsegbus, dgr_deflibname,
// dgr_defloglname, dgr_askrefname, dgr_asktreename, dgr_setpartattrib, dgr_settagdata,
// dgr_highlnet, dgr_gethighlnet).
extern const SedUlFunc sed_ulcheckfuncs[];
extern const int sed_nulcheckfuncs;

// sed_ulparamtable: registers dgr's 52-entry parameter table for the index type VUXPARAM.
void sed_ulparamtable();

// sed_ulinstall: installs every group for the slots this program may call (uli_sethandler by
// name); called once at start after the interpreter's tables and the editor functions.
void sed_ulinstall();

// sed_ulmaychange: the change guard of a program's change of the element (led_ulmaychange); when
// it allows the change and an undo step must be opened first (after a load, an undo or a redo),
// the runtime's undo hook opens it, so that the change is made in a step of its own that undo
// takes back whole. 0 allowed, -1 refused.
int sed_ulmaychange();
// sed_ulmodified: the element and the editor marked changed after a program's change.
void sed_ulmodified();
// sed_uldraw, sed_ulerase: a node drawn (mode 2) or erased for a program's change, nothing while
// the program suppresses redraws (common integer parameter 2, sed_st().noredraw).
void sed_uldraw(SedNode *node);
void sed_ulerase(SedNode *node);
// sed_ulfollow: whether connections follow a program's replacement: the signal routing mode
// (integer 1) is 1 or 2 (*reroute 1) or unrouted connections are kept (integer 36, *reroute 0).
bool sed_ulfollow(int *reroute);

// What other parts of the editor lend the functions; a null entry answers the fallback named.
//   nextname (out, last, symbol mode): the automatic naming successor of last; 0 or -1
//     (fallback: no successor);
//   freesymname (out, pattern): the next free symbol name of the pattern; 0 or -1 (fallback -1).
struct SedUlHooks {
  int (*nextname)(char *out, const char *last, int symbolmode);
  int (*freesymname)(char *out, const char *pattern);
};
SedUlHooks &sed_ulhooks();

// The numbered parameters as the handlers see them (also for tests): 0 and the value, or -1 for
// a number outside the table; setters 0 stored, -1 refused. Values in the interface's units.
int sed_ulgetint(int n, int *value);
int sed_ulsetint(int n, int value);
int sed_ulgetdbl(int n, double *value);
int sed_ulsetdbl(int n, double value);
// sed_ulgetstr: 0 and the text; -1 outside the table, and for 10 when no name is free.
// given is the argument's own text (string 10 reads the next free name of it).
int sed_ulgetstr(int n, const char *given, std::string *value);
int sed_ulsetstr(int n, const char *value);
