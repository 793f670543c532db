// Router engine, design/: private declarations of pad stacks, footprints and via types, nets and
// supply records, the design data (outline, areas, parts, pins), connections, existing paths and
// the route records. The common types, the engine state and the frame: rte_int.h.
#pragma once

#include "rte_int.h"

// ---- Pad stacks, footprints, patterns, via types ----

// rte_footprint: the footprint of pad stack ps (index) whose origin lies (x, y) from its cell
// point (offsets of at most 0.01 count as 0), turned by angle (radians), mirrored onto mirror
// (-1 none; a shape of layer L lands on mirror - L when L <= mirror), with the margin; mode 0
// pin, 1 via, 2 via with diagonal correction. An equal footprint (x, y and margin within 0.01,
// angle within 0.0001, same stack, mode and mirror) is reused; equal cell lists share one
// pattern. Index. Kind 3 for a pad wider or higher than the matrix; fatal 1127 (shape box), 1112
// (shape preparation).
int rte_footprint(int ps, double x, double y, double angle, int mirror, double margin, int mode);

// rte_entryflags: the flags of a cell at q (relative to the stack's origin) outside a pad (d its
// distance, 0 or more) with the normalised distance gradient g: 0x0C or 0x04 on a straight
// side; 0x40 or 0x48 with *value the entry offset in sub-grid steps for a corner cell the
// gradient points away from; else 0.
int rte_entryflags(double qx, double qy, double gx, double gy, double d, int *value);

// rte_patcellcmp: the pattern order (|dx| + |dy|, dx, dy, layer ascending); < 0, 0, > 0.
int rte_patcellcmp(const RtePatternCell &a, const RtePatternCell &b);

// rte_viafootprint: the mode 1 footprint of the via type's pad stack at the sub-cell offset
// (x, y), or -1 when its pattern lacks cell (0, 0) on a layer of the via type.
int rte_viafootprint(int viatype, double x, double y);

// rte_viatypecmp: the order of the standard via types at the end of the via stack state (mode,
// layer count and pattern size descending, types with an outer layer first, pad stack index);
// < 0 when a goes first.
int rte_viatypecmp(const RteViaType &a, const RteViaType &b);

// The completion steps of states 4 (pad stack table closed, a work word per pad stack), 5 (via
// type table closed, standard via types sorted, supply switches) and 6 (design tables and part
// pin lists closed, geometry cache refreshed, pin keys sorted; design/rte_pin.cpp).
void rte_stage4();

void rte_stage5();

void rte_stage6();

// rte_findpadstack: index of the pad stack with the host's number, -1 none (linear).
int rte_findpadstack(int number);

// rte_viashapeok: 0 when the closed point list is usable as a via pad (its area exceeds 0.01
// square units, arcs included), else 1.
int rte_viashapeok(const GeoPoint *pts, int n);

// rte_polyarea: the signed area of a closed point list (counterclockwise positive), arcs
// included.
double rte_polyarea(const GeoPoint *pts, int n);

// ---- Nets and supply records (design/rte_net.cpp) ----

// rte_netfind: index of the net with the caller's number, -1 none.
int rte_netfind(int number);

// rte_netmake: the net with the number, made when missing (linked into the net list).
int rte_netmake(int number);

// rte_supplynew: appends a supply record. Index.
int rte_supplynew(int net, int kind, int plane);

// ---- Design data: outline, areas, parts and pins (design/) ----

// rte_takebuffer: closes and tests the polygon buffer (geo_closepoly) and takes its points over:
// the buffer is left empty, the caller owns the points (RteOwned). Kind 128 for bad polygon
// data; fatal error number for any other failure of the test.
GeoPoint *rte_takebuffer(int number, int *n);

// rte_testbuffer: the same test without taking the points over.
void rte_testbuffer(int number);

// rte_realarg: kind 3 unless v is finite.
void rte_realarg(double v);

// rte_areanew: appends an area record that takes over the points. Index.
int rte_areanew(GeoPoint *pts, int n, int layer, int type, int value);

// rte_findpart: index of the part with the number (binary search), or -1; *at receives the
// insertion point when given.
int rte_findpart(int number, int *at = nullptr);

// ---- Connections ----

// rte_conweight: the weight of connection c for the ordering: 0 for a connection to the supply;
// negative for a bus member (parameter 33: at least 2 connections of the net share its vector,
// 10 percent or more of them); else its extent in cells against the matrix size plus the share
// of connections near it.
int rte_conweight(int c);

// rte_concmp: the connection order (priority, margin, supply connections first, weight, cells);
// < 0 when a goes first.
int rte_concmp(const RteConn &a, const RteConn &b);

// rte_conmargin: the connection's margin in cells (rte_widthcells of the smaller terminal width
// and the net's clearance, zero margins off).
int rte_conmargin(int c);

// rte_stage7: the completion step of state 7: connection table closed, pin-key table freed,
// connections weighed, ordered and relinked per net, bus members marked.
void rte_stage7();

// ---- Existing paths and vias ----

// rte_netrect: the net rectangle of segment seg of the trace (none when its band holds no cell).
void rte_netrect(int trace, int seg);

// ---- Route records ----

// rte_routenew: a route of the connection (first free slot or a new record) taking over the
// route point buffer; at the head of its net's route list. Index.
int rte_routenew(int conn, int island, int ka, int ia, int kb, int ib, double width, int runr,
                 int termr, int cost, int passval, int net);

// rte_routefree: frees the route's lists and makes its slot free (fatal 1153, 1156).
void rte_routefree(int r);

// rte_routeindex, rte_routeunindex: enter or withdraw the route's segments (gridless modes);
// rte_indexall: indexes every route neither deleted nor indexed.
void rte_routeindex(int r);

void rte_routeunindex(int r);

void rte_indexall();

// rte_purge: frees the deleted routes and objects, clears the new flags, saves the swap slots.
void rte_purge();

// rte_netstored: 1 when the net keeps a grid path or grid via for corridor marking.
int rte_netstored(int net);

// rte_condist: the clearance of the connection's net.
double rte_condist(int c);

// rte_terminalwidth: the width of the connection's terminals: which 0 the smaller, 1 the first,
// 2 the second (fatal 1168 otherwise); a connection to the supply gives its pin's width.
double rte_terminalwidth(int c, int which);

// rte_totalcost: the cost sum of the connections that are not done.
double rte_totalcost();

// rte_issmdpad: 1 for an object whose pad stack has no drill and pad copper on one layer only.
int rte_issmdpad(int obj);

// rte_ownernet: net and island of a terminal (RTE_TK_OBJ, ROUTE, SUPPLY (its net, island 0),
// TRACE); fatal 1252 for another kind.
void rte_ownernet(int kind, int index, int *net, int *island);

// rte_joinislands: joins the islands of two terminals of one net (kind A 2: the supply plane).
void rte_joinislands(int ka, int kb, int ia, int ib, int redraw);

// rte_setislands: gives the island to the route's vias.
void rte_setislands(int route, int net, int island);

// rte_routeislands: joins the terminals of the routes without island, net by net, until a
// sweep changes nothing.
void rte_routeislands();

// rte_detachfreed: terminals of routes that name a free route slot are detached.
void rte_detachfreed();

// rte_mergeislands: the load-time merge of two records (kinds: 0 object, 1 stored trace,
// 2 copper area, 3 supply area, 4 a whole supply layer by its plane index).
void rte_mergeislands(int k1, int i1, int k2, int i2);

// rte_islandref: net, island and changed switch of a record of kind 0..3 (fatal 1251).
void rte_islandref(int index, int kind, int *net, int *island, uint8_t **changed);

// rte_nestareas, rte_nestall: the nesting of the supply areas of a supply layer / of all.
void rte_nestareas(int layer);

void rte_nestall();

// rte_supplyareaat: the innermost supply area with a net of the layer at (x, y) (cell (col,
// row); negative: from x, y); with any the first containing one; -1 none, -2 on an edge (with
// edgecheck: nearer than distance parameter 5).
int rte_supplyareaat(double x, double y, int col, int row, int layer, int any, int edgecheck);

// rte_areainside: 1 when supply area inner lies inside outer.
int rte_areainside(int outer, int inner);

// rte_objsupply: merges a drilled or all-layers object with the supply area (or the whole
// supply layer) its drill point lies on, for each supply layer of its stack's mask.
void rte_objsupply(int obj);

// rte_objjoins, rte_tracejoins, rte_areajoins: the load-time merges of overlapping pads, pads
// and traces or areas, traces, traces and areas, areas of one net; rte_joinall runs all three.
void rte_joinall();

// rte_onplane: 1 when (x, y) plus the object's drill offset lies on a supply plane of the net.
int rte_onplane(double x, double y, int net, int obj);

// rte_condone: 1 when the connection's terminals lie in one island (a connection to the supply:
// its pin's island is negative).
int rte_condone(int c);

// rte_pinlinked: 1 unless obj is a pin that no route (not deleted) or stored trace of its net
// reaches with the pin's island.
int rte_pinlinked(int obj);

// rte_stage8: the completion step of the run state: design tables closed, supply areas nested,
// load-time merges, connections done at the start marked, the islands of open connections
// joined once (so later ones they link count as done), then set back to their load-time values.
void rte_stage8();
