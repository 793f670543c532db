// What the symbol and label commands share: the class check, the pick with its prompt and the
// glued check, and the names and macros of a picked placement.
#pragma once

#include "sed_types.h"

namespace sedsym {

// Element class bits of the commands' class checks.
enum { PLAN = 1, SYMBOL = 2, LABEL = 4 };

// The loaded element's class is one of mask: 0; else the refusal message and -1. With base, the
// base variant check follows.
int classcheck(int mask, bool base);
// The prompt shown, a placement of kind (sed_pickplaced: 1 symbols and labels, 2 symbols) picked
// and refused when glued: 0 with *node, -1.
int pick(const char *prompt, int kind, SedNode **node);
// The named placement of node, null when it shows another object.
SedNamedPlace *placeof(const SedNode *node);
// The macro record of node's placement, null without one.
SedMacro *macroof(const SedNode *node);
// The placement is a module port: a label whose name begins with "?".
bool isport(const SedNode *node);
// The name as shown: a port's name without its "?".
const char *shown(const char *name);
// The first queued interaction carries the keep flag (its use flag).
bool keepflag();
// The layout name of a placed symbol (its "$" attribute), "-" without one.
const char *layoutname(const SedNode *node);
// The node's new version takes over its flags and rules: 0, or -1 after the memory message.
int carry(SedNode *dst, const SedNode *src);

}  // namespace sedsym
