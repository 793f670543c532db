// Schematic data model: the design-wide name tables of a loaded plan.
//
// Built from the design file when a plan is loaded or created, describing the file as it was
// then (later saves do not update them):
//   - net reference table (SedNetRef): for every global net name of the other plans' logical
//     netlists (class 901), the plans that use it and their sheet titles. Names beginning with
//     "@", "?", "&" or "/&" are left out, and so is the loaded plan's own netlist. After the
//     build the table is classified: an entry whose name is the last plain entry's name followed
//     by "." is a bus signal (kind 2), the plain entry in front of such a run a bus (kind 1); the
//     signals of each bus follow it in natural order (utl_strcmpnum: D.1, D.2, D.10). A second
//     index in byte order serves the binary search, so every entry is found.
//   - sheet table (SedSheet), sorted by plan name in byte order: the title of each plan, its
//     comment (class 800 + 8192: int 1, text, int 0) or else its own name.
// Both grow in steps (20 and 10 entries); the design file is outside data: no count read from it
// sizes an allocation, read errors end a build silently with what was read, and the file is
// closed on every path.
//
// Plan and sheet lists of an entry hold at most 200 bytes, names separated by ","; a name that no
// longer fits cuts the list at 197 bytes followed by "..." (bytes 198 to 200).
#pragma once

#include "sed_types.h"

enum { SED_NETREF_PLAIN = 0, SED_NETREF_BUS = 1, SED_NETREF_SIGNAL = 2 };

struct SedNetRef {
  char plans[SED_TEXTLEN + 1];   // the other plans using the name
  char sheets[SED_TEXTLEN + 1];  // their sheet titles, in the same order
  int kind;                      // SED_NETREF_*
  char name[SED_NAMELEN + 1];
};

struct SedSheet {
  char title[SED_TEXTLEN + 1];
  char plan[SED_NAMELEN + 1];
};

// sed_netrefcount, sed_netref: the entries in table order (null outside).
int sed_netrefcount();
const SedNetRef *sed_netref(int index);
// sed_findnetref: the table index of the entry of that name, -1 when missing.
int sed_findnetref(const char *name);
// sed_addnetref: adds the plan and its sheet title (the sheet table's, else the plan name) to
// the entry of the net name, creating it at its place in byte order. 0, or -1 on lack of memory.
int sed_addnetref(const char *net, const char *plan);
// sed_loadnetrefs: builds the table from the loaded element's design file (the old one freed).
// 0, also when the file cannot be opened or a read fails (ddb_error 6 when a net record does not
// end in 0); -1 on lack of memory.
int sed_loadnetrefs();
void sed_freenetrefs();

// sed_sheetcount, sed_sheet: the sheet entries in plan-name order (null outside).
int sed_sheetcount();
const SedSheet *sed_sheet(int index);
// sed_findsheet: the index of the plan's entry, -1 when missing.
int sed_findsheet(const char *plan);
// sed_addsheet: inserts (title, plan) unless the plan has an entry. 0, or -1 on lack of memory.
int sed_addsheet(const char *title, const char *plan);
// sed_loadsheets: builds the table from the loaded element's design file (the old one freed):
// the plan comments' texts, then every plan without one under its own name. 0, or -1 on lack of
// memory.
int sed_loadsheets();
void sed_freesheets();
// sed_sheettitle: the sheet title of the plan, or the plan name when it has no entry.
const char *sed_sheettitle(const char *plan);

// sed_loadnametables: sheets, then net references, both rebuilt. 0, or -1 on lack of memory.
int sed_loadnametables();
