// Router control: what the router's write-back creates in and deletes from the layout.
#pragma once

#include "geo_point.h"

// The display state of the router's hooks (process-global).
struct RteDisplay {
  int on = 1;       // the router draws; toggled during a run
  int pending = 0;  // something was not drawn while the display was off
};
RteDisplay &rte_display();

// rte_addtrace: a new trace of count points (RTE_UNIT) on the layout layer with the width and
// net (net reference none), placed at the current undo level; drawn when the display is on,
// else redraw pending. 0, or -1 after "Zu wenig Speicherplatz!".
int rte_addtrace(const GeoPoint *points, int layer, double width, int net, int count);
// rte_addvia: a new via of the padstack definition entry at (x, y) with the net, placed and
// drawn like a trace. 0, or -1 after "Zu wenig Speicherplatz!".
int rte_addvia(double x, double y, int net, int padstack);
// rte_deltraces: every placed trace and via that is neither fixed nor anchored is erased from
// the screen (or redraw pending) and deleted.
void rte_deltraces();
