// The layout editor's own User Language functions (names beginning with "lyt_"): modes and
// numbered parameters, storing, changing and deleting elements, picking and asking, input and
// group state, group selection, net highlight, design rule queries on temporary items, hidden
// error identifiers and test points.
//
// Conventions of every handler: the result cell starts as 0; an ordinary failure answers -1 or
// another negative code and the program goes on; a lack of memory for a copy, entry or node
// sets User Language error -1 and stops the program; functions that change the layout are
// refused (led_ulmaychange of led_hooks.h) while a command other than a view command runs; placed
// elements are changed on copies (led_copyelem), so each change is one undoable step. Lengths cross
// in metres: in by ULI_TOUNITS, out by ULI_TOMETRES.
#pragma once

#include "led_copy.h"  // led_closetextscreen, led_copyelem
#include "uli.h"

// One handler of a group, installed by name.
using LytUlFunc = UliFuncDef;

// The groups: modes, parameters and design rule queries; storing, changing and deleting;
// picking, asking, input and group state, highlight and test points.
extern const LytUlFunc lyt_ulparfuncs[];
extern const int lyt_nulparfuncs;
extern const LytUlFunc lyt_ulstorefuncs[];
extern const int lyt_nulstorefuncs;
extern const LytUlFunc lyt_ulpickfuncs[];
extern const int lyt_nulpickfuncs;

// lyt_ulinstall: installs every group (uli_sethandler by name, for the slots this program may
// call); called once at start after the interpreter's tables.
void lyt_ulinstall();

// ---- Shared helpers of the handlers (lyt_ulfn.cpp) -------------------------------------------

// Arguments, results, by-reference cells and metres: the runtime's uli_arg*, uli_res*,
// uli_ref*, uli_nomem and uli_tounits.

// lyt_ulcovered: true while a popup or the program text output covers the work area (drawing
// after a change is left out; the handlers and the copper fill's stages ask it).
bool lyt_ulcovered();

// Layer classes of the handlers and their bit masks: class 11 signal layers 0..99 (bits 1, 2,
// 8), 10 all (-1), top (-5) and inner (-6) layers (2, 8), 12 documentary layers 1024 + 16 n +
// side with n 0..99 and side 0..2 (4, 8), 16 power layers 768..779 (16), 0 anything else.
enum {
  LYT_ULB_SIGNAL = 1,
  LYT_ULB_COPPER = 2,
  LYT_ULB_DOC = 4,
  LYT_ULB_KEEPOUT = 8,
  LYT_ULB_POWER = 16,
};
int lyt_ullayerclass(int layer);
int lyt_ullayerbits(int layer);

// The placer and router parameter calls of the numbered parameters. The engines fill them when
// they are built in; until then every call refuses (-1). A value of -1 reads:
//   a_setpar (n, value): placer integer parameter n: the current value when value is -1, else
//     0 or -1 (refused);
//   a_setdist (n, value): placer distance n (caller's units): as a_setpar;
//   r_setpar (n, value): router integer parameter n: as a_setpar;
//   r_setdist (n, inch): router distance n in inch: 0 or -1 (refused);
//   rte_getdist (n): router distance n in inch, negative when n is unknown.
struct LytUlEngine {
  int (*a_setpar)(int n, int value);
  double (*a_setdist)(int n, double value);
  int (*r_setpar)(int n, int value);
  int (*r_setdist)(int n, double inch);
  double (*rte_getdist)(int n);
};
LytUlEngine &lyt_ulengine();
// lyt_ulenginereset: every call back to the refusing default (tests, start).
void lyt_ulenginereset();

// ---- Design rule queries (lyt_uldrc.cpp), handlers of the parameter group ------------------

// lyt_drcpoly (layer, kind, net, level, mode), lyt_drcpath (layer, width, level, mode),
// lyt_drcvia (padstack, x, y, level, mode): the online check of a polygon or path from the
// internal point list, or of a via, that exists only for the call; the result of the check,
// -1 refused (-2 for an unknown padstack). zz0051_lyt_drcerrorhide (id, hide): hides (hide not
// 0) or shows a design rule error by its identifier (1..200 bytes); 0 or -1.
int lyt_uldrcpoly(UliProgram *p, UliCell *res);
int lyt_uldrcpath(UliProgram *p, UliCell *res);
int lyt_uldrcvia(UliProgram *p, UliCell *res);
int lyt_uldrcerrorhide(UliProgram *p, UliCell *res);

// ---- Snap points (lyt_ulpar.cpp) -----------------------------------------------------------

// led_buildsnapgrid: rebuilds the explicit grid lists of the window library from the corner snap
// mode (layout integer parameter 7, which also becomes the window library's explicit grid
// mode): nothing without a loaded element; the lists cleared; mode 0 nothing more; mode 1 every
// placed node, modes 2 and 3 the nodes whose raster box meets the view, walked with the element
// scanner: macro reference origins, the points of polygons (kinds 1..9 when the element class bit
// is set in integer parameter 118 + kind), of traces (class bit in 117), text origins (class bit in
// 118) and every other point the scanner reports, each added once (within 0.01). "Zu wenig
// Speicherplatz!" when a list cannot grow. Also the command helper buildsnapgrid of the display
// library.
void led_buildsnapgrid();
