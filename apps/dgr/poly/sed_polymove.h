// The interactive polygon engines over a picked polygon: move and copy of a whole polygon (504,
// 505), the segment move (509) and the segment step insertion (510). Each works in one undo
// step, closing the previous one before its first change; a cancel takes the step back
// (sed_abortcmd). 0, or -1 when the command ends without a change (the reason shown).
#pragma once

#include "sed_types.h"

// sed_anchored: 1 after "Element ist verankert!" for an anchored node while anchored elements
// may not be edited, else 0.
int sed_anchored(const SedNode *node);

// sed_ptrwarp: with the window library's input option bit value 8 set, the pointer (and the
// cursor point the next input starts from) is put on (x, y); else nothing.
void sed_ptrwarp(double x, double y);

// sed_polymove: a polygon picked at a corner moved (move 1) or copied (0) with the new position
// read with the polygon under the pointer (its popup turns and mirrors it); the rules go with
// it. A polygon in a dimension warns and goes on; a copy of the boundary area (type 3) is
// refused with "Es darf nur eine Umrandung geben!".
int sed_polymove(int move);

// sed_polysegmove: segment seg of node's polygon moved parallel to itself to a point read with
// popup 147 (the neighbour mode of parameter 29 changed there, bit value 4 kept), or with
// insert a step between the fractions f1 < f2 moved with popup 101; then stored through the
// kernel ("Das definierte Polygon ist ungueltig!" takes the command back) with the old rules.
int sed_polysegmove(SedNode *node, int seg, int insert, double f1, double f2);

// sed_segmovecmd (509): the segment picked (at segment middles when parameter 0 is 3) and moved.
int sed_segmovecmd();
// sed_seginsertcmd (510): the segment picked, the second position read along it, the step
// inserted between the pick's and that position.
int sed_seginsertcmd();
