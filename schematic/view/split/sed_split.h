// Cutting connection lines at the pins of symbols, so that no connection runs through a symbol
// body: when a symbol is placed onto connection lines, and when a connection segment is drawn
// across symbols. Lines change only through the segment store, which redraws (sed_drawnode).
//
// Positions in connection units. A pin is a placed marker macro (class 802) inside the walked
// symbol, at the origin of its placement.
#pragma once

#include "sed_types.h"

// sed_splitunderplace: repeated until a pass finds nothing: the first segment of a connection
// line under the placed node (boxes overlapping, bounds included) on whose line the node has an
// even, non-zero number of pins (plan rule "conmode" 0: strictly between the segment's ends, 1:
// the ends too, other values: none) is deleted and its pieces outside the pairs of pins added
// again (start to the first pin, second to third, ..., last to the end). A fixed segment shows
// "Element ist verankert!" and ends the splitting with 0. 0, or -1 on failure.
int sed_splitunderplace(SedNode *node);
// sed_conaddsplit: adds the axis-parallel segment (x1, y1)-(x2, y2) with the bus byte, leaving
// out the pieces inside symbols by the connection split mode (sed_editopts().consplit): 0 whole;
// 1 between the two pins of each 2-pin symbol whose both pins lie strictly inside on its line;
// 2 between pairs of all such pins (an odd last pin only breaks the segment: the pieces are
// (lower, p1), (p2, p3), ..., (pk, upper)). 0, or -1 after the memory message.
int sed_conaddsplit(int x1, int y1, int x2, int y2, int bus);
