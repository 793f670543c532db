// Layout data model: the netlist tables of the loaded layout (nets, netlist parts, pins) and
// the reader and writer of the layout netlist element (class 200, named like the layout).
//
// Netlist element, block format (what the layout reads and writes; {..} is a DDB block):
//   int 3                                        block format
//   [int 6, int id, name id]                     backannotation identification
//   per net:  int 1, name NAME, int NUMBER, property blocks, int 0
//             {1, int PRIOR} {2, num RDIST} {4, name attribute, text value}
//   per part: int 2, name NAME, name package, int PINN, property blocks, int 0, then PINN x
//             (name pin, int net number, property blocks, int 0)
//             part: {1, int PEQUC} {2, int IDNUM} {3, name attribute, text value}
//                   {4, int n, n x name plan}
//             pin:  {1, num RWIDTH} {2, int GATE, GEQUC, GEQUP, GGRPC, GPNUM}
//                   {3, int IDNUM1, IDNUM2} {4, name attribute, text value}
//   int 0
// Old format (no leading 3, no property blocks): a net is int 1, name, int number, where the
// number -2 is followed by int number, int PRIOR, num RDIST; a pin is name, int net, where -2
// is followed by int net, num RWIDTH; parts carry no properties.
//
// Tables: nets sorted by name (byte order) with an index by net number; parts sorted by name;
// a part's pins sorted by name. A netlist read out of order is sorted stably, so that the
// binary searches never miss.
#pragma once

#include "ddb.h"
#include "ldm_types.h"

struct LdmNet {
  float RDIST;  // minimum distance (internal units), 0 not given
  int PRIOR;    // routing priority, 0 not given
  int NUMBER;   // net number
  int attrs;    // first attribute value entry, -1 none
  int UNRPOOL;  // airline entry, -1
  int viastk;   // macro definition of the "$viastk" padstack, -1 none
  int work[4];  // -1, -1, 0, 0: airlines and connectivity
  char dirty;   // airlines to recompute (1 after reading)
  char VIS;     // airlines visible (1 after reading)
  char NAME[LDM_NAMELEN + 1];
};

struct LdmPin {
  float RWIDTH;  // routing width, 0 not given
  int TREE;      // net number, -1 free pin
  int NREF;      // bound pin reference of the part macro, -1 unbound
  int IDNUM1, IDNUM2;
  int attrs;
  int16_t GATE, GEQUC, GEQUP, GGRPC, GPNUM;  // -1 not given
  char VIS;                                  // airlines visible (1 after reading)
  char NAME[LDM_NAMELEN + 1];
};

// Values of "$partside".
enum { LDM_SIDE_NONE = 0, LDM_SIDE_TOP = 1, LDM_SIDE_BOTTOM = 2 };

struct LdmPart {
  LdmPin *pins;  // in name order
  int PINN, pincap;
  int *plans;  // alternative plan names: indexes into the plan name table
  int nplans, plancap;
  int MACRO;  // package macro definition (class 101)
  int bound;  // macro whose pin references the pins are bound to
  int PEQUC;  // -1 not given
  int IDNUM;  // -1 not given
  int attrs;
  char USED;  // bit 0 placed, bit 1 read
  char side;  // LDM_SIDE_*
  char NAME[LDM_NAMELEN + 1];
};

// Process-wide netlist tables.
struct LdmNetlist {
  LdmNet *nets = nullptr;
  int nnets = 0, capnets = 0;
  int *bynumber = nullptr;  // net table indexes sorted by NUMBER
  int nbynumber = 0, capbynumber = 0;
  LdmPart *parts = nullptr;
  int nparts = 0, capparts = 0;
  char (*plans)[LDM_NAMELEN + 1] = nullptr;
  int nplans = 0, capplans = 0;
  int *treemap = nullptr;  // connectivity tree -> net, -2 none
  int ntrees = 0, captrees = 0;
  int powtree[LDM_POWERLAYERS];
  double maxrdist = 0;
  int hasside = 0;
  int baid = 0, bapresent = 0;
  char baname[LDM_NAMELEN + 1] = "";
  int lastpos = 0;  // insertion position of the last failed search
};
extern LdmNetlist ldm_net;

// ldm_findpart, ldm_findnet: binary search by name (byte order); the index, or -1 with the
// insertion position in ldm_net.lastpos.
int ldm_findpart(const char *name);
int ldm_findnet(const char *name);
// ldm_findparthint: the up to three parts after hint first, else ldm_findpart.
int ldm_findparthint(const char *name, int hint);
// ldm_findpartpin: index of the pin in the part's pins, -1 when missing.
int ldm_findpartpin(int part, const char *pin);
// ldm_findnetnum: net table index of net number `number`; -1 for none and for negative numbers.
int ldm_findnetnum(int number);
// ldm_buildnetindex: the index of the net table by number. 0, or -1 on lack of memory.
int ldm_buildnetindex();
// ldm_bindpartpins: binds the part's pins to the pin references that stand first, in name
// order, in the content chain of its bound macro. 0, or -1 when a pin found no reference or the
// part has no macro (its unmatched pins are unbound, NREF -1).
int ldm_bindpartpins(int part);
// ldm_internplan: index of the plan name in the plan name table, added when missing; -1 with
// ddb error 1 on lack of memory.
int ldm_internplan(const char *plan);
// Attributes of a net, a netlist part and one of its pins (see ldm_addattr). 0 or -1.
int ldm_addnetattr(int net, const char *name, const char *value);
int ldm_addpartattr(int part, const char *name, const char *value);
int ldm_addpinattr(int part, int pin, const char *name, const char *value);
// ldm_buildfigcache: one node per macro-table entry (the live one where there are several),
// null where an entry has no node. 0, or -1 on lack of memory. ldm_freefigcache frees it.
int ldm_buildfigcache();
void ldm_freefigcache();
// ldm_newtree: appends -2 to the map from connectivity tree to net; its index, -1 on lack of
// memory.
int ldm_newtree();
// ldm_droptree: removes tree number `tree`: its uses in the nodes' connection points (only in
// nodes with work flag bit 1 when onlymarked is set) and in the power layer trees become
// replacement (-1: none), whose map entry is reset to -2; the highest tree takes the freed number
// and the map shrinks by one (freed when empty). Nodes whose points changed get work flag bit 0.
// 0, or -1 for a tree outside the map.
int ldm_droptree(int tree, int replacement, int onlymarked);
// ldm_itemnet: the net number an item carries (via, path, polygon: TREE; part reference: -2);
// -1 for other items and when the netlist has no nets.
int ldm_itemnet(int entry);
// ldm_readnetlist: reads the open netlist element into the tables (reset first). 0, or -1 with
// ddb_error (6 damaged, 8 a second plan list in one part, 1 memory).
int ldm_readnetlist(DdbHandle h);
// ldm_writenetlist: the tables as the netlist element being written, block format. 0 or -1.
int ldm_writenetlist(DdbHandle h);
// ldm_freenetlist: ldm_resetnetlist, then frees the tables themselves.
void ldm_freenetlist();
// ldm_resetnetlist: empties the tables (counts 0, power layer nets none) and keeps their arrays
// for reuse; what a part owns besides its record (pins, plan indexes) is freed, and the counts
// the tables held on macro-table entries (package macros, via padstacks, bound pins, attribute
// chains) are given back, so that nothing leaks or dangles when the tables are refilled.
void ldm_resetnetlist();
