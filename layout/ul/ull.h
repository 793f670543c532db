// User Language layout functions: the index types of the loaded layout (the index hooks of
// the interpreter and the member readers), the layout information and lookup functions, the
// scans with callbacks and vector text, and the rule functions (the lay_ system functions).
//
// The library knows no editor: everything it reads or changes is the layout data model's (the
// last created item, the conflict list of the design rule check and its mode flag as the
// collection list, the hidden identifier list as the accepted errors) or the interpreter's (the
// undo hook closes the pending undo step). Every index and number that a compiled program hands
// in is checked against the current tables; an index that no longer denotes a record reads the
// preset value (0, 0.0, "", -1 for index members).
//
// Units: User Language sees metres and radians; the model keeps internal units of 1/960 inch
// (ULI_TOUNITS) and text sizes in tenths of an inch.
//
// Start: uli_init(modulebit, undohook), then ull_install() once. The functions are installed for
// the modules whose caller mask they carry (lyt, routix, cam, artscope).
#pragma once

#include "ldm_layer.h"
#include "ldm_types.h"
#include "uli.h"
#include "uli_scan.h"  // uli_scanlevel, uli_vectlevel, uli_rulename

constexpr double ULL_METRES_PER_TENTH = 0.00254;  // text sizes: metres per 0.1 inch
constexpr double ULL_METRES_PER_CELL = 0.000254;  // raster cells: metres per 0.01 inch

// Index type numbers of the types served here (the compiler's numbering).
enum {
  ULL_VUXPARAM = 0,
  ULL_GLOBALVAR = 30,
  ULL_ALTPLNAME = 49,
  ULL_ATTRIBUTE = 50,
  ULL_CNET = 51,
  ULL_CONCHANGE = 52,
  ULL_CPART = 53,
  ULL_CPIN = 54,
  ULL_DRCERROR = 55,
  ULL_DRILL = 56,
  ULL_FIGURE = 57,
  ULL_INIREF = 58,
  ULL_LEVEL = 59,
  ULL_LINE = 60,
  ULL_MACRO = 61,
  ULL_NREF = 62,
  ULL_POINT = 63,
  ULL_POLY = 64,
  ULL_POOL = 65,
  ULL_POWLAYER = 66,
  ULL_REFTEXT = 67,
  ULL_TEXT = 68,
  ULL_UREF = 69,
  ULL_DRCERROROK = 77,
};

// ull_install: fills uli_idxhooks with the index hooks below and enters the lay_ handlers into
// the system function table for the running module (uli_modulebit). Call after uli_init.
void ull_install();
// ull_reset: iteration cursor, scan and vector text levels and the parameter table to their
// start (tests; uli_reset does not touch them).
void ull_reset();

// ull_setparamtable: the layout parameter table that VUXPARAM reads (the host's; null: none).
// Entries are read up to the one of type LDM_PAR_END; the user field is the length flag: 1 when
// a double is held in internal units (VALDBL converts it to metres).
void ull_setparamtable(const LdmParamDesc *table);

// Values of the layout setup that the model's setup reader does not keep: the plot marker layer
// code, the group display layer code (both -16384 none) and the default user unit code (0 mm,
// 1 inch). The host fills them from the layout setup.
struct UllSetup {
  int pltmarklay = LDM_LAYER_NONE;
  int grpdisplay = LDM_LAYER_NONE;
  int defusrunit = 0;
};
extern UllSetup ull_setup;

// ---- The index hooks (UliIdxHooks) ------------------------------------------------------------

// uli_idxnext: *out = the first index of type (idx < 0) or the one after idx; -1 at the end.
int uli_idxnext(int type, int idx, int *out);
// uli_idxofnext: *out = the first child of (ptype, pidx) of type (idx < 0) or the one after idx.
int uli_idxofnext(int ptype, int pidx, int type, int idx, int *out);
// uli_idxcast: *out = the child index as an index of its type (L_CPIN children of nets and parts
// become global pin numbers; every other child stays as it is).
int uli_idxcast(int ptype, int pidx, int type, int idx, int *out);
// uli_idxmember, uli_idxofmember: member `member` of an index or of a child into *out (its type
// set, the value preset). 0; -1 (runtime error -1) only when a string copy cannot be made.
int uli_idxmember(int type, int idx, int member, UliCell *out);
int uli_idxofmember(int ptype, int pidx, int type, int idx, int member, UliCell *out);
// uli_idxmemberval: uli_idxmember as a plain value (the hook loadivval); 1 for a member read
// only into a cell.
int uli_idxmemberval(int type, int idx, int member, UliIdxVal *out);

// uli_figurenode: the placed node of an L_FIGURE index (iteration cursor, the last created item,
// the collection list in collection-list mode, the figure cache, the placed-item list), null when
// none. Only live nodes are answered.
LdmNode *uli_figurenode(int idx);
// ull_figurearg: the placed node of the L_FIGURE argument n of a system function call; null for
// a missing argument or an index that names no placed item.
LdmNode *ull_figurearg(UliProgram *p, int n);
