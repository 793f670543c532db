// Optimiser and code checks of the compiler: the routines that the optimiser (opk_opt.cpp) and
// the code checks (opk_check.cpp) share, and the removal routines that other back-end parts may
// use on a compiled unit.
//
// Code ranges of a compiled unit (OpkUnit): items [0, dyncode) are the dynamically linked
// libraries' code (never changed, never stored); the stored code is [dyncode, codecount); the
// unit's own code begins at libcode (after the statically linked libraries' code). A function
// owns the items codestart..codeend; items outside every function are the start-up code.
#pragma once

#include <string>
#include <vector>

#include "opk_int.h"

// opk_removecmd: removes code item index of the stored code. opk_removecmdrng: removes the items
// first..last (nothing when last < first). The jump references of the removed items pass to the
// item that follows them; code addresses into the removed range point at that item, later ones
// move down; function addresses and the start of the own code move with the items. Removing
// items before the stored code is the fatal internal error naming the routine. 0 or -1.
int opk_removecmd(OpkUnit *unit, int index);
int opk_removecmdrng(OpkUnit *unit, int first, int last);

// opk_funcrefs: the referenced mark of every user function of the unit. Roots are, in a unit that
// is not a program source, the functions that are not static, and the actions of the unit's
// parser definition; then every function named by a user-function argument (callu, loaduref) of
// the start-up code, and every function named from the code of a referenced function.
std::vector<char> opk_funcrefs(const OpkUnit &unit);

// opk_owners: for each code item the function whose code holds it, or -1 (start-up code).
std::vector<int> opk_owners(const OpkUnit &unit);

// opk_itemlen: number of items of the instruction at index (1, or 2 with an argument).
int opk_itemlen(const OpkUnit &unit, int index);

// Messages of the optimiser and the code checks (the compiler's message texts).
extern const char *const opk_txtbadaddr;  // "Ungueltiges Address-Argument"
