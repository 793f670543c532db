// Connectivity of the loaded layout: connectivity trees of the connection points, their nets
// and shorts, and the netlist change records (pin and gate swaps, part renames, package
// changes) that editing commands create as undoable items.
//
// Progress callbacks get (step, total, 0, node): (-1, number of nodes, 0, null) at the start
// of an update, (0, number of nodes, 0, null) once a full generation has set up the power
// layers, and (i, number of nodes, 0, node) after each node the full generation walks. A
// nonzero answer aborts the update.
//
// Trees after a successful update: every live node with geometry has LEVN connection points
// (its level list, in scan walk order: padstack instances, copper areas of kinds 1, 4 and 9,
// paths, drill holes) and each point a tree number 0 .. ldm_net.ntrees - 1 (dense); two points
// share a tree exactly when copper joins them (contacts on matching layers, power layers).
// ldm_net.treemap[t] is the net number the tree carries, -2 none known, -1 several (a short);
// ldm_net.powtree[i] the tree of power layer 768 + i (-16384 none). Vias and paths take the net
// of their tree into TREE (node and item) when it carries one. Nodes no longer alive have no
// points (LEVN -16384).
#pragma once

#include "ldm_types.h"

typedef int (*LdmProgress)(int step, int total, int reserved, LdmNode *node);

// ldm_connect: the connectivity update. With update 0 only rules, boxes, point counts and the
// undo state record are brought up to date; with full set every connection point is generated
// again. 1 when it ran, 0 when nothing was pending, -1 when memory ran out or the callback
// aborted (the trees may be incomplete until the next full generation). Change records are
// applied by the difference of their liveness between the current and the previous undo level,
// so the caller opens a fresh level (the undo commit) before the next command changes anything;
// a rename that is refused does not end the update (ldm_takeconnrefused).
int ldm_connect(int update, int full, LdmProgress progress);

// ldm_genconnect: ldm_connect(1, 0, progress).
int ldm_genconnect(LdmProgress progress);

// ldm_applynetchange: applies the change record of macro-table entry `entry` (type
// LDM_ITEM_NETCHANGE), toggles its direction and sets the backannotation-pending flag. 0 applied
// (also for an entry that is no change record or names no valid part, which changes nothing);
// LDM_NETCHG_REFUSED for a rename whose new name exists or whose ITEM is no named part
// reference (the record stays untoggled and is kept for ldm_takeconnrefused); -1 when memory ran
// out.
int ldm_applynetchange(int entry);

// ---- Netlist change records ------------------------------------------------------------------

// The data of an LDM_ITEM_NETCHANGE entry, created by the editing commands. Of PART1 and PART2
// (netlist part indexes) the one that is >= 0 tells the direction of the next application; a pin
// swap between two parts has both set (a swap is its own inverse). ITEM1 and ITEM2 by MODE:
//   LDM_NETCHG_PINSWAP  pin indexes in PART1's and PART2's pin lists (one part: both in it)
//   LDM_NETCHG_RENAME   the part-reference entries carrying the old and the new name
//   LDM_NETCHG_PACKAGE  the macro definitions of the old and the new package; the entry's REF
//                       holds (with one count) the macro definition that undoing needs
// Other MODE values change nothing.
struct LedNetChange {
  int PART1, PART2;
  int ITEM1, ITEM2;
  int MODE;  // five 32-bit ints in this order (ldm_netchange.h creates the records)
};
enum { LDM_NETCHG_PINSWAP = 0, LDM_NETCHG_RENAME = 1, LDM_NETCHG_PACKAGE = 2 };

// Result of ldm_applynetchange when a rename is refused (new name exists, or an ITEM that is no
// named part reference): the record stays as it was (not toggled).
inline constexpr int LDM_NETCHG_REFUSED = 1;

// ldm_takeconnrefused: the change-record entry of the first rename refused since the last call
// (by ldm_connect or ldm_applynetchange), -1 none; read and cleared. The editor reports it after
// the command. *count (when not null) receives the number of refusals.
int ldm_takeconnrefused(int *count);

// Swap notification hook: called with (part a, pin a, part b, pin b) before a pin swap; null
// (the default) for none.
typedef void (*LdmSwapHook)(int parta, int pina, int partb, int pinb);
void ldm_setswaphook(LdmSwapHook hook);

// Airline notify: called with the net table index after the connectivity marked that net's
// airlines for recomputation (LdmNet::dirty set); null (the default) for none.
typedef void (*LdmAirlineNotify)(int net);
void ldm_setairlinenotify(LdmAirlineNotify notify);
// ldm_markairlines: marks the airlines of the net with number `number` (nothing for numbers
// without a net) and calls the airline notify.
void ldm_markairlines(int number);

// ---- Whole regeneration and the plain path ----------------------------------------------------

// ldm_regenconnect: connectivity from scratch: every tree and connection point is forgotten
// (points of all nodes freed, tree-to-net map and power layer trees emptied), then
// ldm_connect(1, 1, progress) without applying change records again (the tables already hold
// their effect). Its result.
int ldm_regenconnect(LdmProgress progress);
// ldm_freeconnpoints: frees the connection points of every node (counts -16384) and empties the
// tree-to-net map and the power layer trees; ldm_regenconnect's first step (also the element
// discard's).
void ldm_freeconnpoints();
// ldm_setconnplain: 1 makes the contact search walk every node and remove trees by walking all
// nodes (the plain path that the tests compare the indexed path with); 0 (default) the indexed
// path. Results are identical.
void ldm_setconnplain(int on);
