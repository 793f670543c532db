// Private declarations shared by the source files of the User Language schematic functions.
#pragma once

#include "sed_types.h"
#include "ulsch.h"

// ulsch_livenode: the live figure-list node of object index idx (C_FIGURE), null when none.
SedNode *ulsch_livenode(int idx);
// ulsch_segment: connection segment `number` (C_CONSEG: the running number over the figure
// list's connection lines in list order) with its node; null when there is none.
SedConSeg *ulsch_segment(int number, SedNode **node);

// ulsch_scanreset: scan levels, their callbacks and the record of loaded macros to their start.
void ulsch_scanreset();

// Handler groups of the scans and the rule functions.
extern const UliFuncDef ulsch_scanfuncs[];
extern const int ulsch_nscanfuncs;
extern const UliFuncDef ulsch_rulefuncs[];
extern const int ulsch_nrulefuncs;
