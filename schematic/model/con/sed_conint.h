// Schematic data model: what the segment store's files share.
#pragma once

#include "sed_con.h"

// sed_lineof: the connection line a node shows, null for another object.
SedConLine *sed_lineof(const SedNode *node);
// sed_segat: the first segment of the line containing point (start <= point <= end), -1 none.
// Binary search on the starts; touching segments both contain their common point.
int sed_segat(const SedConLine *line, int point);
// sed_segnet: the node's net entry of segment seg, -1 without one.
int sed_segnet(SedNode *node, int seg);
