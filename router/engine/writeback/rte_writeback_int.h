// Router engine, writeback/: private declarations of the display refresh, the connection lines and
// outlines, and the write-back of swaps and routes. The common types, the engine state and the
// frame: rte_int.h.
#pragma once

// ---- Host hooks (frame/rte_hooks.cpp) ----

// rte_redraw (writeback/): the write-back of the routing state to the host: the status line with
// code -4, drawbegin(1), the nets (rte_drawnets(1)), drawend.
void rte_redraw();

// ---- Emission (emit/) ----

// rte_refresh (writeback/): the status line with code -3, drawbegin(0), the nets with their
// stored geometry (rte_drawnets(4)).
void rte_refresh();

// ---- Write-back (writeback/) ----

// rte_connline: the connection's line shown (show 1) or hidden (0) on the host, unless its state
// is that already (force: always). rte_connlines: the net's lines, one per pair of islands still
// to be joined, the others hidden (fatal 1086 for a net mixing supply connections and pin
// pairs). rte_allconnlines: every net's (not excluded) unless parameter 22 is set or all
// connections are routed.
void rte_connline(int c, int show, int force);

void rte_connlines(int net, int force);

void rte_allconnlines();

// Write-back mode 1 (writeback/rte_outlines.cpp): rte_outline hands the points, moved by (dx, dy)
// and in caller units, to the outline hooks; rte_emitpadoutline the pad shapes of the object's
// pad stack as placed (one outline on layer -1 for an all-layer pad, else one per layer, kind
// 3); rte_emitoutlines (mode 1 only) every area's outline and every pin's pads (fatal 1083 for
// an object of another kind than 0, 1, 2).
void rte_outline(const GeoPoint *pts, int n, double dx, double dy, int mode, int layer, int kind);

void rte_emitpadoutline(int obj, int mode);

void rte_emitoutlines();

// rte_partpin: the pin number under which the part lists the object, -1 none.
int rte_partpin(int part, int obj);

// rte_swapcommit: the swaps between the host's and the routing's pin assignment as pairwise
// swaps: reported to the host (permanent 0; the host slots then return to the snapshot, so a
// later write-back reports them again) or made permanent (1); parameter 37 keeps the host slots
// and makes the commit do nothing. Fatal 1269, 1270, 1178, 1179.
void rte_swapcommit(int permanent);

// rte_drawnets: the stored vias and the routes of every net in net list order (rte_drawroute).
void rte_drawnets(int mode);
