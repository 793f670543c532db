// Private declarations shared by the source files of the User Language layout functions.
#pragma once

// Private to vux_ullayout: built only in its folder (VUX_OWN_vux_ullayout, cmake/vux.cmake).
#ifndef VUX_OWN_vux_ullayout
#error "ull_int.h is private to vux_ullayout: include its public header"
#endif

#include "geo_point.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "uli_host.h"
#include "uli_idxcell.h"
#include "ull.h"

// ---- Result cells -------------------------------------------------------------------------

// ull_setstr: a string copy; -1 with runtime error -1 when it cannot be made.
int ull_setstr(UliCell *c, const char *text);

// ---- Records ------------------------------------------------------------------------------

// ull_entry: the entry of index i when it lies in the table, is of item type `type` and holds
// data; else null.
LdmEntry *ull_entry(int i, int type);
// ull_nodeok: 1 when node points at a node record of the current node pool that is alive.
int ull_nodeok(const LdmNode *node);
// ull_macroof: the macro definition a reference leads to (REF, then NXT up to an entry of item
// type 1), -1 when none; the walk is bounded by the table size.
int ull_macroof(int index);

// Pins: total count, the part and position of a global pin number (0, or -1 when none), the
// global number of pin k of part j, the position of the pin with ordinal c among the pins of
// net `net` (0 with part and pin, or -1).
int ull_pincount();
int ull_pinsplit(int gpin, int *part, int *pin);
int ull_pinglobal(int part, int pin);
int ull_netpin(int net, int c, int *part, int *pin);
LdmPin *ull_pin(int part, int pin);  // null outside the tables

// Collection-list mode: the design rule check's conflict list is iterated instead of the
// placed-item list.
int ull_collectmode();

// ---- Member readers (ull_member.cpp) --------------------------------------------------------

// Each fills c (already preset) for a valid record and leaves it for any other; -1 only when a
// string copy fails.
int ull_readmember(int type, int idx, int member, UliCell *c);
// ull_readmemberval: the same as a plain value (v preset); 1 for a member whose text is made up
// for the read (it is read into a cell).
int ull_readmemberval(int type, int idx, int member, UliIdxVal *v);
int ull_readpin(int part, int pin, int member, UliCell *c);
int ull_readattr(int entry, int member, UliCell *c);
int ull_readplan(int plan, UliCell *c);
int ull_readreftext(int entry, int member, UliCell *c);
int ull_readpoint(int ptype, int pidx, int point, int member, UliCell *c);

// ---- Scan context (ull_scan.cpp) ----------------------------------------------------------

// While the polygon or path callback of a record runs: that record and its transformed points
// (plan coordinates, internal units); null otherwise.
struct UllScanPoints {
  const void *record = nullptr;
  const GeoPoint *points = nullptr;
  int count = 0;
};
extern UllScanPoints ull_scanpts;
void ull_scanreset();

// Parameter table (ull_member.cpp).
extern const LdmParamDesc *ull_params;
int ull_paramcount();

// Handler groups (one per source file) entered by ull_install.
using UllFuncDef = UliFuncDef;
extern const UllFuncDef ull_infofuncs[];
extern const int ull_ninfofuncs;
extern const UllFuncDef ull_scanfuncs[];
extern const int ull_nscanfuncs;
extern const UllFuncDef ull_rulefuncs[];
extern const int ull_nrulefuncs;

// Resets of the files' process-wide state (ull_reset).
void ull_idxreset();

void ull_inforeset();
void ull_netpinreset();
