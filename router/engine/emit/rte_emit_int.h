// Router engine, emit/: private declarations of the emission of routes, vias and outlines through
// the point emitter. The common types, the engine state and the frame: rte_int.h.
#pragma once

#include "rte_int.h"

// ---- Emission (emit/) ----

// ---- Route to geometry (emit/rte_convert.cpp) ----
// rte_otherrouteend: -1 when another route of the net (not deleted, two grid points or more)
// starts or ends at the cell on the layer with a point that is no via, pin centre or rectangle.
int rte_otherrouteend(int net, int x, int y, int layer);

// rte_pinflags: the pattern cell flags of the object's footprint cell at (x, y) on the layer (0
// for none) and its entry value; an entry cell with a value gets the crowding bit RTE_PC_CROWDED
// when a neighbour at one cell (two on the divided grid) is a foreign pin or stored-via footprint
// cell.
int rte_pinflags(int obj, int layer, int x, int y, int *value);

// rte_clippinexit: the point (x, y) beside a pin-centre point moved onto the pin's axis lines
// (the first of four rules that applies), (ax, ay) the other neighbour.
void rte_clippinexit(double ax, double ay, double *x, double *y, int pin);

// rte_pinwayclear: whether the way between the footprint cell (x, y) on the layer and the centre
// of its object, where that lies off the cell point, keeps the clearance to other nets' copper
// as the conversion lays it (the entry points of rte_pinentry, or the way along the pad's axes):
// 1 when it does or the object lies on the cell point. clip: the cell point as the entry into
// the pin moves it (rte_clippinexit, (ox, oy) the cell before it on the way); else as the exit
// from the pin takes it.
int rte_pinwayclear(int x, int y, int layer, int clip, int ox, int oy, double width, int net,
                    double clearance);

// rte_pinentry: the points between the grid point (x2, y2) and the pin at (x1, y1) through the
// pen by the pad cell flags and entry value n: along a straight pad side, or along an axis and a
// diagonal (the entry offset on the divided entry grid, lowered for crowded cells); in listed
// order for an exit (dir 0), reversed for an entry (dir 1). Nothing on a 45-degree line.
void rte_pinentry(double x1, double y1, double x2, double y2, int flags, int n, int dir, int mode,
                  int layer, double width, int netcode);

// Corner classes of a route's points (0 none, 1 half-grid chamfer, 2 full-grid chamfer):
// rte_cornersnone clears them; rte_cornersimple cuts a corner fully when the first cell inward
// past traces and approach cells is free (corners toward -y in a second sweep); rte_cornerfull
// by the cell diagonally inward (half chamfers only in gridless modes 2 and up), staircases of
// short legs cut into one diagonal. Never a corner that another route of the net ends on.
void rte_cornersnone(RteRoutePoint *pts, int count);

void rte_cornersimple(RteRoutePoint *pts, int count, int net);

void rte_cornerfull(RteRoutePoint *pts, int count, int net);

// rte_jointee: the run from (x1, y1) to (x2, y2) split where the first or last grid point of
// another route of the net lies on it (nearest first, then the smaller offset; again while more
// than one was counted): the path ends there and a new one begins.
void rte_jointee(int x1, int y1, int x2, int y2, int layer, double off1, double off2, int mode,
                 double width, int route, int netcode, int net);

// rte_snaprect: the end of the rectangle's stored-trace segment nearer to (x, y) (a tie: the
// second) through the pen.
void rte_snaprect(int rect, int mode, double width, int netcode, int cont, double x, double y);

// rte_emitstub: the stub of a via escape through the pen, forward (dir 0, a new path) or
// backward (dir 1, continuing); via points skipped; *started: a path is left open (fatal 1231
// for a point type other than 0..2, 1232 for a point without layer).
void rte_emitstub(int escape, int mode, int netcode, int dir, int *started);

// rte_emitroute: the route's grid points through the pen in the mode (0, 1: to the host; 2:
// into its geometry; 3: both): vias and escape vias, corner classes (parameter 23), stubs,
// tee joins, offsets and jogs, pin entries and exits, chamfers (in gridless modes 2 and up only
// where the diagonal keeps its clearance). Modes 2 and 3 replace the route's geometry, length
// and clearance index entries (fatal 1088 for a chamfered corner of non-perpendicular legs).
void rte_emitroute(int route, int mode);

// ---- Vias, stored geometry and the display of a route (emit/rte_draw.cpp) ----
// rte_objpadnum: the host's number of the pad stack of the object's footprint (fatal 1142).
int rte_objpadnum(int obj);

// rte_emitvia: a router via (fatal 1087 for another object) as a geometry point (modes 2, 3)
// and to the host (modes other than 2). rte_emitescapevias: the vias of a via escape (fatal
// 1230 for a via record without object).
void rte_emitvia(int obj, int mode, int netcode);

void rte_emitescapevias(int escape, int mode, int netcode);

// rte_emitgeom: the route's stored geometry to the host (vias to the via hook, paths begun at
// their start points and ended at their end points).
void rte_emitgeom(int route, int mode);

// rte_drawroute: a route to the host's display: mode 1 straightened first, then converted and
// emitted in mode 3 while its geometry is still stale, else its stored geometry; mode 4 its
// stored geometry in mode 1, mode 0 in mode 0; other modes nothing.
void rte_drawroute(int route, int mode);

// ---- Straightening (emit/rte_straight.cpp) ----
// rte_straighten: in the gridless modes a route's geometry rebuilt from its grid points (its
// stale mark cleared), its ends on pads slid (rte_slide), zigzags flattened in gridless mode 1
// where the two new segments keep their clearance, spikes (a point where the path turns back by
// more than a right angle) and jogs (a step shorter than the width between two parallel runs)
// taken out where the new segments keep their clearance, points on a straight line dropped
// (never a path's start or end or a point beside a via or pad point); a changed route is indexed
// anew.
// A straightening that would move the copper away from an end of another route of the net on it
// (a T-junction), or a slide that would move it beyond a cell from such an end near it (out of
// the conversion's end snap), is made without the slides, or not at all.
void rte_straighten(int route);

// rte_pointdist: the distance (engine units) from the point g to the centre line of route q's
// paths on g's layer (vias and pad points left out); 1e30 when none lies on it.
double rte_pointdist(const RteRoute &q, const RteGeoPt &g);

// rte_pointmeets: the point g (a path end of the width, on its layer) meets the copper of route q:
// the two overlap by more than 0.01 units (as the conversion's end snap asks); 1 when it does.
int rte_pointmeets(const RteRoute &q, const RteGeoPt &g, double width);

// rte_spike: the step (ux, uy) followed by the step (vx, vy) (engine units, both longer than
// 0.01) turns back by more than a right angle (the cosine of the turn below -0.05): a spike, an
// acid trap on etching. 0 when it does not; 2 when one step is at most half the width long (the
// segment that replaces the two lies within their copper), else 1 (the new segment must keep
// its clearance).
int rte_spike(double ux, double uy, double vx, double vy, double width);

// rte_slide: the end point E's first segment (to P1; axis-parallel only) kept on its line and
// the first bend moved to where a later segment (within a grid of the line) meets it, when the
// two new segments keep their clearance; a diagonal segment preferred. *unchanged cleared and
// the route taken out of the index at the first change.
void rte_slide(int route, int E, int P1, int *unchanged);

// rte_flatten: the zigzags (gridless mode 1), spikes, jogs and the points on a straight line of
// the route's geometry, as rte_straighten treats them.
void rte_flatten(int route, int *unchanged);

// rte_penmove: a point of a path (cont 0: a new path, the previous one flushed; the mode,
// layer, width, display-only switch, net code and owner taken). A corner continuing a straight
// run of corners (or a step of at most 0.01) replaces the pending corner; otherwise the pending
// point is emitted, a short U-turn (less than a grid) taken out of it first unless the path is
// display-only.
void rte_penmove(double x, double y, int type, int mode, int layer, double width, int disponly,
                 int net, int owner, int cont);

// rte_penflush: emits the pending point and ends the path (RTE_GP_LAST on the last geometry
// point in modes 2 and 3, the host's path end in modes other than 2).
void rte_penflush();

// rte_emitpoint: in modes 2 and 3 a geometry point (type, RTE_GP_FIRST starting a path); in modes
// other than 2 the host's path begin (cont 0) or point, in caller units.
void rte_emitpoint(int layer, int mode, double x, double y, int type, int cont, double width,
                   int disponly, int net, int owner);

// rte_geomadd: appends to the geometry build list unless the last point has the flags and layer
// and lies within 0.01 in x and y.
void rte_geomadd(double x, double y, int flags, int layer);

// rte_report: the status line with the engine's counters and the net number, channel or
// activity code, via limit and rip-up level; then the write-back when it was asked for (both
// requests cleared), else the refresh when that was.
int rte_report(int net, int channel, int vialimit, int ripup);
