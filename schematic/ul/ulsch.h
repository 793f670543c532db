// User Language schematic functions: the cap_ queries of the loaded schematic element and of
// the schematic data of a design file. Installed by ulsch_install() after uli_init; they know no
// editor: block settings, the part list and the logical netlists are the model's and the file's.
//
// Conventions: the result cell starts as 0; a string result is empty when the query finds
// nothing; bad or missing arguments give the function's failure result and the program goes on;
// a lack of memory for a copy stops the program with error -1.
#pragma once

#include "uli.h"

struct SedNode;
struct SedConSeg;

// ulsch_livenode: the live figure-list node of object index idx (C_FIGURE), null when none.
SedNode *ulsch_livenode(int idx);
// ulsch_segment: connection segment `number` (C_CONSEG: the running number over the figure
// list's connection lines in list order) with its node; null when there is none.
SedConSeg *ulsch_segment(int number, SedNode **node);
// ulsch_segnumber: the C_CONSEG number of segment seg of the connection line of node; -1 when
// node is no live connection line or has no such segment.
int ulsch_segnumber(const SedNode *node, int seg);

// The queries by name (cap_partplan, cap_blocktopflag, cap_blockname, cap_findblockname,
// cap_getpartattrib).
extern const UliFuncDef ulsch_capfuncs[];
extern const int ulsch_ncapfuncs;
// The queries by index (cap_nrefsearch, cap_lastfigelem, cap_lastconseg, cap_figboxtest,
// cap_gettagdata).
extern const UliFuncDef ulsch_lastfuncs[];
extern const int ulsch_nlastfuncs;

// ulsch_install: every group into the slots the module bit of uli_init may call.
void ulsch_install();

// ulsch_findblockname: the plan whose logical netlist (class 901 of file) declares block with a
// block mode other than 1; "" when none, when the file cannot be opened or when a netlist of
// another format word than 3 is met first (the search ends there). out holds 41 bytes.
void ulsch_findblockname(const char *file, const char *block, char *out);

// The editor's parameter table that the index type VUXPARAM reads (the host's; null: none), in
// table order. type: 1 int, 2 double, 4 string, -1 other; each entry reads its value through
// the getter of its type (null: the member keeps its preset). unit of a double: 0 as read, 1 a
// length in internal units, 2 a text size in 0.1 inch (both read in metres).
struct UlschParam {
  int id;
  int type;
  int unit;
  int (*ival)();
  double (*dval)();
  const char *(*sval)();
};
void ulsch_setparamtable(const UlschParam *table, int count);
