// Layout data model: split power plane areas of the power layers and the net at a point.
//
// Every split power plane polygon (kind 9) placed on power layer i (layer code 768 + i) has an
// area record (an LDM_ITEM_POWAREA entry whose data is LdmPowArea). The records of a layer form
// a nesting tree hung on the layer's root: an area's REF is its first inner area, its NXT the
// next area at the same depth. A point of a power layer carries the net of the innermost area
// that contains it, else the power layer's own net; a point on an area's border (within half the
// outline width plus a tolerance) carries none.
#pragma once

#include "ldm_types.h"

struct LdmPowArea {
  LdmNode *node;  // the placed node of the area's polygon, null when dropped
  char nestchg;   // the nesting inside this area changed
  char overlap;   // crosses another area of the layer
  char outside;   // leaves the board outline
};

// Per power layer: root of the area tree, changed flag for the connectivity.
struct LdmPowerState {
  int root[LDM_POWERLAYERS];      // first top-level area record, -1 none
  char changed[LDM_POWERLAYERS];  // the layer's top-level nesting changed
  LdmPowerState() {
    for (int i = 0; i < LDM_POWERLAYERS; i++) root[i] = -1, changed[i] = 0;
  }
};
extern LdmPowerState ldm_power;

// ldm_powareas: brings the area trees up to date after a change (full: rebuilt from the live
// split power plane polygons). 0, or -1 on lack of memory or a failing geometry test.
int ldm_powareas(int full);
// ldm_nestareas: builds the nesting tree of n area record entries of power layer `layer`
// (their NXT and REF -1 on entry) and sets *root. Also sets the overlap and outside flags.
// 0, or -1.
int ldm_nestareas(const int *records, int n, int layer, int *root);
// ldm_powlaynetat: the net number of power layer i at (x, y) with *level the connectivity level
// that carries it: -1 for an index outside 0..11, for no net and for a point on an area border
// (level null); -2 on lack of memory.
int ldm_powlaynetat(double x, double y, int i, double tolerance, int **level);
// ldm_dropnodetrees: removes every connectivity tree of the node's connection points
// (ldm_droptree without replacement), so that the connectivity computes them again.
void ldm_dropnodetrees(LdmNode *node);
