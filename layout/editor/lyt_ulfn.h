// The layout editor's own User Language functions (names beginning with "lyt_"): modes and
// numbered parameters, storing, changing and deleting elements, picking and asking, input and
// group state, group selection, net highlight, design rule queries on temporary items, hidden
// error identifiers and test points.
//
// Conventions of every handler: the result cell starts as 0; an ordinary failure answers -1 or
// another negative code and the program goes on; a lack of memory for a copy, entry or node
// sets User Language error -1 and stops the program; functions that change the layout are
// refused (led_ulmaychange of led_hooks.h) while a command other than a view command runs; placed elements are
// changed on copies (led_copyelem), so each change is one undoable step. Lengths cross in
// metres: in by LYT_UL_TOUNITS, out by LYT_UL_TOMETRES.
#pragma once

#include "uli.h"

constexpr double LYT_UL_TOUNITS = 37795.27559055118;         // metres -> 1/960 inch
constexpr double LYT_UL_TOMETRES = 0.000026458333333333334;  // 1/960 inch -> metres

// One handler of a group, installed by name.
struct LytUlFunc {
  const char *name;
  UliHandler fn;
};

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
