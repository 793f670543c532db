// Schematic data model: extents of objects, the boxes of resizable macros and the element
// boundary.
//
// Extents widen the layout data model's scan box (ldm_scanbox: ldm_resetbox clears it,
// ldm_growbox widens it) with the box of every visible figure of an object, walked as a bare
// object (sed_walkindex), in element coordinates (internal units):
//   - a loaded macro: its stored box placed by the walk (a tag pin's link is resolved on the way);
//   - a connection segment or junction: from end to end, widened on every side by
//     39.68503937007874 for a bus and 1.8897637795275593 otherwise;
//   - a polygon: the box of its points, arcs included, widened by half a positive plot width;
//   - a text: its box (sed_textbox of the aligned position with mode bits 0x01..0x10).
// Polygons and texts show under their rotation visibility: 100 always; otherwise the value in
// use (the figure's rule "rot_vis" when the walked object belongs to a node with one, else the
// record's) needs a bit of the rotation bit (1 << quarter turns of the enclosing symbol's
// placement, 1 for another angle) and one of the mirror bits (16 mirrored, 32 not). Before the
// first symbol placement both mirror bits count.
//
// A resizable macro (contents loaded) has its stored box widened once by its contents, inner
// macros first; its box-computed byte records it.
#pragma once

#include "sed_types.h"

// sed_extentsobj: adds the extents of the object's chain to the scan box; rule: the node's rule
// object number (-1 none). 0, or -1 on lack of memory (walk or rule query).
int sed_extentsobj(int object, int rule);
// sed_objbox: the box of the object placed at (x, y) with angle and mirror (its extents turned
// and mirrored as four corners). 0 (outputs untouched when it shows nothing), -1 on failure.
int sed_objbox(int object, double x, double y, double angle, int mirror, double *minx, double *miny,
               double *maxx, double *maxy);
// sed_macroboxready: 1 when every macro placed in the chain from object has its box computed (or
// object is negative), else 0.
int sed_macroboxready(int object);
// sed_macroboxes: frees unreferenced objects, then widens the box of every resizable macro whose
// sub-macros are done, pass after pass. 0, or -1 on lack of memory.
int sed_macroboxes();
// sed_growboundary: sed_macroboxes, then the element boundary widened to the extents of every
// live node. 0, or -1 on lack of memory.
int sed_growboundary();
