// The drawing entry points that the display's drawing half provides: the colour of a display
// item, a figure-list node and a bare object drawn in a draw mode. This file holds stand-ins
// until that half is joined (item i as colour i; nodes and objects drawn as their boxes).
#pragma once

#include "sed_types.h"

// sed_getcolor: the colour (0..15) of display item 0..15; 0 outside.
int sed_getcolor(int item);
// sed_drawnode: draws the node (mode 1 erase, 2 draw, 3 XOR); the redraw callback of the
// connection store.
void sed_drawnode(SedNode *node, int mode);
// sed_drawobject: draws object at (x, y) in draw mode (outline: its outline only).
void sed_drawobject(int object, double x, double y, int mode, int outline);
