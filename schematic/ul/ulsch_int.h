// Private declarations shared by the source files of the User Language schematic functions.
#pragma once

// Private to vux_ulschem: built only in its folder (VUX_OWN_vux_ulschem, cmake/vux.cmake).
#ifndef VUX_OWN_vux_ulschem
#error "ulsch_int.h is private to vux_ulschem: include its public header"
#endif

#include <string>

#include "sed_types.h"
#include "ulsch.h"

// ulsch_idxinstall: the index hooks of VUXPARAM, the C_ types and GLOBALVAR in front of the
// installed ones. ulsch_segcache: 0 looks segments up by walking the chain every time (the
// running segment sums are not kept), 1 (the default) keeps them.
void ulsch_idxinstall();
void ulsch_segcache(int on);

// ulsch_scanpolypoints: while a scan's polygon function runs for polygon object poly, the
// polygon's points as the scan transformed them (the innermost such scan); else null.
struct GeoPoint;
const GeoPoint *ulsch_scanpolypoints(int poly);

// ulsch_scanreset: scan levels, their callbacks and the record of loaded macros to their start.
void ulsch_scanreset();

// ulsch_conlistinstall: the index hooks of the CL_ types in front of the installed ones.
// ulsch_conlistreset: the connection list emptied (its names too).
void ulsch_conlistinstall();
void ulsch_conlistreset();

// ulsch_layconload: loads the layout netlist (class 200) layout of file as the connection list;
// 0, -1 failed, -2 a name empty, ULSCH_LOAD_NOMEM out of memory. A failed load changes nothing.
// ulsch_layconnames: the file and layout name of the last successful load ("" before any).
inline constexpr int ULSCH_LOAD_NOMEM = -3;
int ulsch_layconload(const char *file, const char *layout);
void ulsch_layconnames(std::string *file, std::string *layout);

// Handler groups of the scans and the rule functions.
extern const UliFuncDef ulsch_scanfuncs[];
extern const int ulsch_nscanfuncs;
extern const UliFuncDef ulsch_rulefuncs[];
extern const int ulsch_nrulefuncs;
extern const UliFuncDef ulsch_conlistfuncs[];
extern const int ulsch_nconlistfuncs;
