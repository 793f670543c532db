// Layout data model: airlines, the straight lines that show which connectivity levels of a net
// are not yet joined by copper.
//
// For each net the levels that carry pins of the net are joined by a minimum spanning set of
// lines, chosen pin to pin or, in the corner modes, between pins, trace corners and area corners.
// An airline is a macro-table entry of type LDM_ITEM_LINE that is never placed as a node:
//   WIDTH 0, LAYER -4 (LDM_LAYER_AIRLINES), conmark = the common layer of its two ends (-1 when
//   they differ or are not known), TREE = the net number, PN 2, P[0] and P[1] the two ends in
//   plan coordinates (internal units of 1/960 inch), point type 0.
// The airlines of a net form a chain through NXT; its head is the net's UNRPOOL (-1 none); the
// chain holds the only reference of each record (the head one from UNRPOOL, every other one
// from its predecessor), so lowering the head's REFCNT and ldm_freeunused release the chain.
//
// Modes and their cost of a connection with coordinate differences dx, dy:
//   0 none   1 pins, 10|dx| + |dy|   2 pins, |dx| + 10|dy|   3 pins, |dx| + |dy|
//   4 pins, dx*dx + dy*dy   5..8 as 1..4 with trace corners and area corners as ends too
// Flags: bit 0 (LDM_MINCON_COPPER) copper areas give corner points, and items without a net take
// the net of their connectivity level; bit 1 (LDM_MINCON_POWER) power plane areas give corner
// points. Split power plane areas give corner points whenever a flag is set.
//
// Spanning choice: the pin points of the levels are counted per level; the level with the fewest
// (the lowest on a tie) is joined by the cheapest pair (P on it, Q on another level; the first
// pair in point order on a tie) and its points take Q's level. A level joined to a point whose
// level lies outside the counted ones (not computed yet) is done as well, so the other levels
// still get their airlines. The choice ends when no level is left or all pin points share one.
//
// Settings are process-wide and independent of the loaded element. Not reentrant.
#pragma once

#include "ldm_scan.h"
#include "ldm_types.h"

enum {
  LDM_MINCON_COPPER = 1,  // flag bit 0
  LDM_MINCON_POWER = 2,   // flag bit 1
  LDM_MINCON_MODES = 9,   // modes 0 .. 8
};

// Notification of a chain change: (chain head, code). Code 1: the old chain, just before its
// reference is given up (the editor erases it); code 2: the new chain, complete (it is drawn).
typedef void (*LdmMinconNotify)(int head, int code);

// ldm_mincondefaults: mode 7, flags 0.
void ldm_mincondefaults();
// ldm_setminconmode: the airline mode, 0 to 8; -1 (unchanged) for any other value. Nothing is
// recomputed: the caller marks the nets dirty and runs ldm_updmincon.
int ldm_setminconmode(int mode);
int ldm_getminconmode();
// ldm_setminconflags: the airline flags; a value outside 0 to 3 gives 0. Nothing is recomputed.
void ldm_setminconflags(int flags);
int ldm_getminconflags();

// ldm_netairlines: recomputes the airlines of the net of table index net (ldm_net.nets[net]) from
// the live nodes, their connectivity levels and the tree-to-net map. The old chain is notified
// (code 1) and given up first; the new chain, when there is one, is notified (code 2). 0, or -1
// for lack of memory (the records and points made so far are released, UNRPOOL stays -1) or a
// net index outside the table.
int ldm_netairlines(int net, LdmMinconNotify notify);
// ldm_updmincon: ldm_netairlines for every net whose dirty and VIS bytes are both set, in table
// order, each clearing its dirty byte; then ldm_freeunused. A net with VIS clear keeps its dirty
// byte and its old airlines. 0, or -1 at the first failing net (that net and the nets after it
// stay dirty; ldm_freeunused is not run).
int ldm_updmincon(LdmMinconNotify notify);

// Scanner callbacks of the point collection (valid only while ldm_netairlines runs; exposed for
// the scanner's tests). ldm_minconlayer passes signal layers 0 to 99, the codes -1 and -6 and
// the power layers 768 to 779.
int ldm_minconmacro(LdmMacro *macro, int index, int marker, const char *refname, void *netrec,
                    int *level);
int ldm_minconpoly(LdmPoly *poly, const GeoPoint *points, int layer, int marker, int tree,
                   int *level);
int ldm_minconpath(LdmLine *path, const GeoPoint *points, int layer, int marker, int *level);
int ldm_minconlayer(int layer);

// ---- Pair search (for tests and the benchmark) ------------------------------------------------

// A connection point of the airline computation: plan coordinates (internal units), their
// rounding to integers when ivalid is set, layer (-1 all layers or unknown), connectivity level
// and pin flag.
struct LdmMinconPoint {
  double x, y;
  int ix, iy;
  int layer;
  int level;
  char pin;
  char ivalid;
};

// Search methods: LDM_MINCON_AUTO picks the indexed search for nets with many pin points whose
// coordinates stay within +-2^24; LDM_MINCON_PLAIN compares every pair with the integer bounds;
// LDM_MINCON_INDEXED uses the bucket grid wherever the coordinates allow it.
enum { LDM_MINCON_AUTO = 0, LDM_MINCON_PLAIN = 1, LDM_MINCON_INDEXED = 2 };
void ldm_setminconsearch(int method);

// ldm_minconpairs: the spanning choice over points (levels 0 .. nlevels - 1 counted; the pin
// flags as given, x and y set; the integer coordinates are computed here) in mode 1 to 8 with
// the current search method. *out (utl_malloc, freed by the caller; null when no pair) holds
// the chosen (P, Q) point indexes in order, 2 ints per airline, *npairs their number. The
// points come back with their integer coordinates and the levels of the pin points merged.
// 0, or -1 for lack of memory or a mode outside 1 to 8.
int ldm_minconpairs(LdmMinconPoint *points, int npoints, int nlevels, int mode, int **out,
                    int *npairs);
