// Connectivity of the loaded layout: connectivity trees of the connection points, their nets
// and shorts, and the netlist change records (pin and gate swaps, part renames, package
// changes) that editing commands create as undoable items.
//
// Progress callbacks get (step, total, 0, node): (-1, number of nodes, 0, null) at the start
// of an update, (0, number of nodes, 0, null) once a full generation has set up the power
// layers, and (i, number of nodes, 0, node) after each node the full generation walks. A
// nonzero answer aborts the update.
#pragma once

#include "ldm_types.h"

typedef int (*LdmProgress)(int step, int total, int reserved, LdmNode *node);

// ldm_connect: the connectivity update. With update 0 only rules, boxes, point counts and the
// undo state record are brought up to date; with full set every connection point is generated
// again. 1 when it ran, 0 when nothing was pending, -1 when memory ran out or the callback
// aborted (the trees may be incomplete until the next full generation).
int ldm_connect(int update, int full, LdmProgress progress);

// ldm_genconnect: ldm_connect(1, 0, progress).
int ldm_genconnect(LdmProgress progress);

// ldm_applynetchange: applies the change record of macro-table entry `entry` (type
// LDM_ITEM_NETCHANGE), toggles its direction and sets the backannotation-pending flag. -1 when
// memory ran out; a rename whose new name exists is refused (see ldm_connrefused).
int ldm_applynetchange(int entry);
