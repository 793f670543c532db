// Schematic data model: what the walk, the transforms and the segment store share.
#pragma once

#include "sed_walk.h"

// sed_xformapply: a point of the entry's macro in element coordinates.
void sed_xformapply(const SedXform &t, double x, double y, double *ox, double *oy);
// sed_conpointsin: the connection points of the chain from index, walked as the object walk
// walks it: nested levels pass only placements whose selector match equals the enclosing
// selector; pinopen: a marker level is open already (markers below count nothing); at most
// levels further levels are entered.
int sed_conpointsin(int index, int nested, int selector, int pinopen, int levels);
