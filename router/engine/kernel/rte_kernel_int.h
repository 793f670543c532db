// Router engine, kernel/: private declarations of the routing kernel: boxes, marks, approach cells,
// probes and walks. The common types, the engine state and the frame: rte_int.h.
#pragma once

#include "rte_int.h"

// ---- Routing kernel (kernel/) ----

// rte_boxgrow: widens the box to hold the rectangle x0..x1, y0..y1 (an empty box becomes it).
inline void rte_boxgrow(RteCellBox &b, int x0, int x1, int y0, int y1) {
  if (b.x0 > b.x1 || b.y0 > b.y1) {
    b = RteCellBox{x0, x1, y0, y1};
    return;
  }
  b.x0 = b.x0 < x0 ? b.x0 : x0;
  b.x1 = b.x1 > x1 ? b.x1 : x1;
  b.y0 = b.y0 < y0 ? b.y0 : y0;
  b.y1 = b.y1 > y1 ? b.y1 : y1;
}

// ---- Change boxes and mark clearing (kernel/rte_kbox.cpp) ----
// rte_resetbox: empties the box (x0 = W, x1 = -1, y0 = H, y1 = -1); rte_resetsearchbox,
// rte_resetwritebox: the search or the write change box.
void rte_resetbox(RteCellBox &b);

void rte_resetsearchbox();

void rte_resetwritebox();

// rte_growsearchbox, rte_growwritebox: widen the box to hold the cell; rte_boxsearchbox,
// rte_boxwritebox: to hold the rectangle x0..x1, y0..y1.
void rte_growsearchbox(int x, int y);

void rte_growwritebox(int x, int y);

void rte_boxsearchbox(int x0, int x1, int y0, int y1);

void rte_boxwritebox(int x0, int x1, int y0, int y1);

// rte_flagblocks: flags every 32 x 32 block of the dirty map that meets the rectangle (clipped
// to the matrix).
void rte_flagblocks(int x0, int y0, int x1, int y1);

// rte_clearmarks: clears the search marks of every cell of the flagged blocks on every layer
// (rte_clearcode) and the flags; rte_cleardirty clears the flags only.
void rte_clearmarks();

void rte_cleardirty();

// rte_approachbox: with the write switch 1 every free or reached cell within the approach reach
// around the box gets the approach code pointing back toward it (left 0x56, right 0x57, below
// in its columns 0x55, above 0x54); with 0 every approach cell there becomes 0. The grown box is
// clipped to the matrix. rte_approachobj: the same around each footprint cell of the object.
void rte_approachbox(int x0, int y0, int x1, int y1, int layer);

void rte_approachobj(int obj);

// ---- Route point buffer, lookups, matrix writers (kernel/rte_khelp.cpp) ----
// rte_rpappend, rte_rpinsert (before position), rte_rpdelete (position), rte_rpclose (the
// buffer shrunk to its count): the route point buffer rte_en.rpbuf.
void rte_rpappend(int flags, int x, int y, int layer, double offset);

void rte_rpinsert(int pos, int flags, int x, int y, int layer, double offset);

void rte_rpdelete(int pos);

void rte_rpclose();

// rte_rpfinish: via items (flag 0x20) become router vias of the net, island, owner and width
// (flag 0x01, x the object); unowned vias of escape points take the owner; the via items are
// freed; pin-centre points with x -1 take the next point's via (fatal 1128 when it is none),
// -2 the previous point's (1129); another negative x is fatal 1130.
void rte_rpfinish(int net, double width, int owner, int island);

// rte_approachback: follows approach cells by their back-step codes from (x, y, layer) to the
// first other cell: its code and position; 0 when a step reverses the one before.
int rte_approachback(int x, int y, int layer, int *rx, int *ry);

// rte_viaout: takes a router via out of the matrix (its 0x41-family cells become 0), marks it
// removed, frees its escape's owner, lowers the stored-via count. rte_viain: puts it back for
// the net (fatal 1119 for another net, 1120 on a cell it cannot take).
void rte_viaout(int obj);

void rte_viain(int obj, int net, int island, int shared);

// rte_writetraces: the free, reached, approach and trace cells of the box become the trace code
// of the search's direction switches (dir1: 0x61, 0x60 with dir2; else 0x63 with dir2, 0x62).
void rte_writetraces(int x0, int y0, int x1, int y1, int layer);

// rte_tracerun: writes the straight run (x, y) .. (tx, ty) with the back-step code toward
// (x, y), or toward the target with reverse (then it stops at an unmarked trace cell); the via
// item's pattern cells (item -1 none) keep their code with the arrival bits; the target cell
// points to (px, py) when that is a neighbour.
void rte_tracerun(int item, int x, int y, int tx, int ty, int layer, int px, int py, int reverse);

// rte_freerun: 1 when every cell after (x0, y0) up to, not including, (x1, y1) is a reached free
// cell and, with the net-class grid, no class bit outside the net's type mask that a cell of
// the run sets ends before (x1, y1).
int rte_freerun(int x0, int y0, int x1, int y1, int layer, int net, double clearance, double width);

// rte_offgridcell: a free, reached or approach cell becomes off-grid copper 0x58; rte_nothing
// visits nothing. rte_rectcells: the free and approach cells of a net rectangle's band and inner
// band become 0x58.
void rte_offgridcell(int x, int y, int layer);

void rte_nothing(int x, int y, int layer);

void rte_rectcells(int rect);

// rte_countrects: the net's rectangles whose stored trace lies in the island and is at least
// width - 0.01 wide.
int rte_countrects(double width, int net, int island);

// rte_netrectat: for an off-grid copper cell the first net rectangle on the layer whose band or
// inner band holds it: 1 with its trace and rectangle, else 0.
int rte_netrectat(int x, int y, int layer, int *trace, int *rect);

// rte_offcentre: the object of a footprint cell (fatal 1048 without one); 1 when its centre
// lies off the cell point in x or y.
int rte_offcentre(int x, int y, int layer, int *obj);

// rte_pushwork: appends a connection to the work list.
void rte_pushwork(int index);

// rte_runprobe: the rectangle probe of a straight run between two cells (the box between the
// cell points grown by half the width, and across the run by another half cell) with the net
// and clearance; 1 when free.
int rte_runprobe(int x0, int y0, int x1, int y1, int layer, int net, double clearance,
                 double width);

// rte_segclear: 1 when the segment (ax, ay)-(bx, by) of the width (engine units) on the layer
// keeps the clearance to the copper of other nets than net: the segment probe in the gridless
// modes; on the grid (no clearance index) the outlines of the pads and vias around it.
int rte_segclear(double ax, double ay, double bx, double by, int layer, double width, int net,
                 double clearance);

// rte_probebox: the rectangle probe (orient 1: along y) of the box between the cell points grown
// by half the width (the corner radius); 0 when free, -1 otherwise (the probe then holds its
// free part).
int rte_probebox(int x0, int y0, int x1, int y1, int layer, double width, int net, double clearance,
                 int orient);

// rte_segfree: whether the straight segment between two cells (horizontal when y0 = y1) is free
// of the clearance check as it lies (the first test of rte_segshift).
int rte_segfree(int x0, int x1, int y0, int y1, int layer, int net, double clearance, double width);

// rte_segshift: the off-grid shift across a straight segment between two cells (horizontal when
// y0 = y1) that keeps it free of the clearance check: 1 with *shift (engine units; 0 when the
// segment is free as it lies), 0 when no shift frees it. The segment's box, then the box half a
// cell wider across (the free part it leaves: the overlap on one side, rounded up to half a
// cell, a quarter in gridless mode 4, in gridless modes 3 and 4), then a quarter cell to either
// side; with allow the centre of the wider box's free part (at most half a cell, 0 when nothing
// is left) answers 1 in the end.
int rte_segshift(int x0, int x1, int y0, int y1, int layer, int net, double clearance, double width,
                 int allow, double *shift);

// rte_segmiddle: that last answer alone: the shift to the centre of the free part of the wider
// box (at most half a cell; 0 when the box is free or nothing is left).
double rte_segmiddle(int x0, int x1, int y0, int y1, int layer, int net, double clearance,
                     double width);

// rte_viachain: the chain test of the via choice over the layer classes (rte_en.k.layerclass):
// 1 when the class-1 layers not in covered (bit n: layer n) from layer on (layer < 0: the
// first) can be reached by a chain of allowed via types (rte_en.k.viafirst .. vialast), each
// overlapping no covered layer and no other class-1 layer; the covered set grows by each via
// type taken.
int rte_viachain(int layer, unsigned covered);

// rte_visitcons: the done connections of the net's island: for a net without the
// multi-connection switch only the first done one of its list (its first terminal must lie in
// the island, fatal 1028). rte_setmargin: a visitor storing the kernel's margin value.
void rte_visitcons(int net, int island, void (*visitor)(int conn));

void rte_setmargin(int conn);

// rte_pathwalk: walks the route's grid points: runs (shortened by a cell at the first and last
// plain point) to the segment visitor as (x1, y1, x2, y2, layer) with x1 <= x2, y1 <= y2; vias
// to the terminal visitor; escapes: their vias to the terminal visitor, their tile cells to the
// cell visitor (when given). In approach mode the cell box around a pin-centre point's exact
// position goes to the segment visitor. Fatal 1072 (a run of one cell), 1073 (a slanted run).
void rte_pathwalk(int route, RteSegVisit seg, RteObjVisit term, RteCellVisit cell, int approach);

void rte_walkset(int route, int set);

// rte_writeapproach: writes (mode 1) or erases (0) the route's approach cells with its run and
// terminal radii; nothing when neither is positive.
void rte_writeapproach(int route, int mode);

// rte_netapproach: writes or erases the terminal approach cells of the net's pins and stored
// vias with the radius rte_widthcells(standard width, net clearance).
void rte_netapproach(int net, int mode);

// rte_netreenter: the approach cells of the net's routes (not deleted) and terminals, written
// (mode 1) or erased (0); rte_allreenter writes them for every net.
void rte_netreenter(int mode, int net);

void rte_allreenter();

// The clearing visitors (fill 0, or 0x10 with the report switch, which also grows the freed box):
// rte_cleartraces: the trace cells of the box; rte_clearterminal: the router-via cells of the
// object, which is marked deleted, loses the owner of its escape and leaves the stored-via
// count; rte_clearoffgrid: an off-grid copper cell. rte_clearfreed: the free and reached cells
// inside the freed box become 0 on every layer and the box is reset (fatal 1132 when it lies
// outside the matrix).
void rte_cleartraces(int x0, int y0, int x1, int y1, int layer);

void rte_clearterminal(int obj);

void rte_clearoffgrid(int x, int y, int layer);

void rte_clearfreed();

// rte_objcells: the cells around the object's exact centre (floor and ceiling in x and y, on its
// layer) to the visitor; with window nothing when the active rectangle leaves out its cell.
void rte_objcells(int obj, RteCellVisit visitor, int window);

// rte_stubcells: the vias of the escape without owner to the via visitor, the cells of its
// 5 x 5 tile windows to the cell visitor (either may be null).
void rte_stubcells(int escape, RteObjVisit via, RteCellVisit cell);

// rte_cellowner: the owner of a cell: RTE_TK_SUPPLY with the supply record (copper area of a
// net's slot; fatal 1217 for a slot without net), RTE_TK_TRACE with the stored trace (off-grid
// copper in a net rectangle), RTE_TK_OBJ with the object (a pin or stored-via footprint cell),
// RTE_TK_ESCAPE with the escape (a router via without owner route of an unused escape; fatal
// 1247 for a used one, 1233 for an object that is no router via), RTE_TK_ROUTE with the route
// (its owner route, else the route of the net through the cell: first of the found island;
// fatal 1050 for none); -1 for anything else.
int rte_cellowner(int x, int y, int layer, int *owner);

// rte_traceowner: from a trace cell the back-step codes are followed to the first other cell:
// off-grid copper in a net rectangle gives its stored trace's net and island; a footprint the
// object's net, island and object (fatal 1052 without an object; 0 for an object without net),
// and its owner route when the cell itself is the footprint of another object than a stored
// via. 1 when found, else 0; a walk that ends on other off-grid copper is fatal 1164, on
// anything else 1051.
int rte_traceowner(int layer, int x, int y, int *net, int *island, int *obj, int *owner);

// rte_routethrough: the first route of the net (list order; not deleted; of the island key
// unless RTE_NOKEY) whose geometry has a horizontal or vertical straight segment on the layer
// through the cell (its line within half a cell across, its span meeting the cell's half-cell
// span along), the cell being neither of its first and last plain grid points; -1 none. across:
// the segment's offset from the cell point; along: a bend's inside the cell span, else 0; alongy:
// 1 for a vertical segment.
int rte_routethrough(int net, int x, int y, int layer, int key, float *across, float *along,
                     int *alongy = nullptr);

// rte_gridthrough: the first route of the net (list order; not deleted; of the island key unless
// RTE_NOKEY) with a plain grid point on the cell or a straight run between two consecutive plain
// points through it, on the layer; -1 none.
int rte_gridthrough(int net, int x, int y, int layer, int key);

// rte_tracepos: in gridless modes 2 to 4 on a trace cell (0x60..0x7F): the offsets of the route
// of its net through the cell (alongy: its segment is vertical); 1 when one exceeds 0.01.
int rte_tracepos(int x, int y, int layer, float *across, float *along, int *alongy = nullptr);

// rte_markcorridor: the corridor marks (rte_markcell) of the net's stored grid paths: their
// cells by a line walk or, where a path turns into a staircase, by unit steps, with the corridor
// width's neighbours; cells outside the matrix are never written (fatal 1082 for a staircase
// cell there).
void rte_markcorridor(int net);

// rte_markstoredvias: the corridor marks of the net's stored grid vias: on each copper layer of
// the via type the via's cell gets bit 1 when free, bit 2 on a trace, bit 0 on off-grid copper;
// the via type's pattern cells get rte_markcell; with corridor width 2 the same at the four
// neighbouring cells.
void rte_markstoredvias(int net);

// Target marks (the marked box grown, the blocks flagged, the targets-present switch set):
// rte_markruntarget: the unmarked traces 0x60..0x63 of the box get bit 3;
// rte_markterminaltarget: the object's plain footprint cells (0x40 pin or stored via, 0x41
// router via; with the neighbour check none beside a trace 0x60..0x67 or an approach cell) get
// bit 3 (nothing when the active rectangle leaves out the object's cell);
// rte_rectmarktarget: the 0x58 and 0x59 cells of a net rectangle's two boxes get bit 2.
void rte_markruntarget(int x0, int y0, int x1, int y1, int layer);

// rte_besidetrace: 1 when one of the cell's four neighbours is a trace 0x60..0x67 or an
// approach cell (the neighbour check of the terminal marks).
bool rte_besidetrace(int x, int y, int layer);

void rte_markterminaltarget(int obj);

void rte_rectmarktarget(int rect);

// ---- Maze search (search/) ----

void rte_markterminalstart(int obj);
