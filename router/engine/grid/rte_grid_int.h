// Router engine, grid/: private declarations of the routing matrix and its cell code, pad stack
// cells, terminal objects and the rasterisation. The common types, the engine state and the frame:
// rte_int.h.
#pragma once

#include "rte_int.h"

// ---- Routing matrix and cell code (grid/rte_matrix.cpp) ----

inline bool rte_occupied(int code) { return code >= 0x40 && code <= 0xBF; }

void rte_celltables();

inline int rte_clearcode(int code) { return code & rte_clearmask[code >> 3]; }

inline uint8_t &rte_cell(const RteMatrix &m, int layer, int x, int y) {
  return m.cols[layer][x][y];
}

// rte_geomcache: refreshes the geometry cache from the matrix.
void rte_geomcache();

// rte_matrixextent: the matrix size for the outline box (engine units, the origin offsets
// added): W, H, the parity bases, the origin offsets lowered so that cell (0, 0) lies 1.5 cells
// or more below and left of the box; *dx, *dy receive the shift the design data take. Kind 128
// when the box is wider or higher than 100 inch or not finite.
void rte_matrixextent(double minx, double miny, double maxx, double maxy, int *W, int *H,
                      double *dx, double *dy);

// rte_matrixalloc: allocates the matrix of W x H cells on rte_en.layers layers (all cells 0),
// the side grids r_init asked for, the block counters, the dirty map, the global-area grid
// (gridless modes above 1; all 3), the object buckets, the band limits and the design-rule
// tables. Fatal 1006 (H above 65536), 1007, 1008, 1010 (carving).
void rte_matrixalloc(int W, int H);

// rte_matrixbytes: bytes of the matrix with its side grids and global-area grid (statistics).
size_t rte_matrixbytes();

// rte_cellwrite: writes code into cell (x, y, layer); a change between free and occupied moves
// the block's counter (fatal 1094 above 256, 1095 below 0).
void rte_cellwrite(int x, int y, int layer, int code);

// rte_boxwrite: code into every cell of columns x1..x2, rows y1..y2, layers l1..l2 (fatal 1125,
// 1126 for the counters).
void rte_boxwrite(int x1, int y1, int x2, int y2, int l1, int l2, int code);

// rte_markcell: sets bit 0 of a free cell below 0x40 and flags its 32 x 32 block dirty.
void rte_markcell(int x, int y, int layer);

// rte_widthcells: cells a trace of width and clearance needs on each side beyond the standard
// one (engine units); fatal 1074 for a negative width.
int rte_widthcells(double width, double clearance);

// rte_padentrycost: extra cost of entering the footprint cell (x, y, layer) on the divided grid.
int rte_padentrycost(int x, int y, int layer);

// rte_glareaclear: every cell of the global-area grid to 0.
void rte_glareaclear();

// rte_matrixfree: releases the matrix and everything allocated with it.
void rte_matrixfree();

// ---- Pad stacks, footprints, patterns, via types ----

// rte_patternnew: a pattern of the n cells (copied), its extents computed. Index.
int rte_patternnew(const RtePatternCell *cells, int n);

// rte_footprintnew: appends the footprint record. Index.
int rte_footprintnew(const RteFootprint &fp);

// ---- Terminal objects (grid/rte_obj.cpp) ----

// rte_padcell: writes a pin or stored-via footprint cell (special: the entry-blocked form).
void rte_padcell(int x, int y, int layer, int special);

// rte_objadd: places a terminal object of kind at cell (x, y, layer) with its footprint and
// enters it into its net's chain and the buckets. Index. wide: a pin wider than the standard
// width (with parameter 30 at 0 its corner cells are entry-blocked); shared: a router via may
// stand on shared pad cells.
int rte_objadd(int x, int y, int layer, int net, int island, int kind, int footprint, int owner,
               int wide, int shared, double width, int block);

// rte_objremove: takes an object out of its net's chain, its fan-out option and the buckets; the
// record becomes free. Its cells are not touched.
void rte_objremove(int obj);

// rte_objat: the newest object (not temporary) with a footprint cell at (x, y, layer), or -1.
int rte_objat(int x, int y, int layer);

// rte_objcelllist: the object's footprint cells (valid until the next call); *n the count.
const RteObjCell *rte_objcelllist(int obj, int *n);

// rte_objremark: sets the all-cells switch and writes every cell again (normal mode).
void rte_objremark(int obj);

// rte_objx, rte_objy: the object's world position (engine units).
float rte_objx(int obj);

float rte_objy(int obj);

// rte_objpolys: per layer the pad shape of the object's footprint turned, mirrored and moved
// to its position (heap points, count 0 for none). Release with rte_objpolysfree.
void rte_objpolys(int obj, GeoPoint *out[RTE_MAXLAYERS], int n[RTE_MAXLAYERS]);

void rte_objpolysfree(GeoPoint *out[RTE_MAXLAYERS], int n[RTE_MAXLAYERS]);

// rte_objlink: pushes the object on its net's object chain.
void rte_objlink(int obj);

// ---- Rasterisation (grid/rte_raster.cpp, grid/rte_tiles.cpp) ----

// rte_rasterpoly: the cells of the closed polygon (grown by the area threshold; for the outline:
// every cell outside it or within the edge distance inside) written with the kind on layer
// (-1 all). Fatal 1263 (empty), 1113 (polygon unusable).
int rte_rasterpoly(const GeoPoint *pts, int n, int layer, int type, int value);

// rte_rastercapsule: the cells within R of the straight segment (kinds 5 and 6; fatal 1227).
int rte_rastercapsule(double x1, double y1, double x2, double y2, int layer, double width,
                      double extra, int type);

// rte_rasterseg: segment index of a path (straight: capsule; arc: its outline polygon).
int rte_rasterseg(const GeoPoint *pts, int n, int index, int layer, double width, double extra,
                  int type);

// rte_fillcells, rte_fillbox: the writers of the kinds for one cell or a box on layers l1..l2
// (fatal 1013, 1124 for an unknown kind).
void rte_fillcells(int type, int l1, int l2, int x, int y, int value);

void rte_fillbox(int type, int x1, int x2, int y1, int y2, int l1, int l2, int value);

// rte_areathreshold: T = max(half pitch, cell / 2 + 0.01); rte_edgedist: distance parameter 0
// in engine units.
double rte_areathreshold();

double rte_edgedist();

void rte_tileadd(int x, int y, int layer);

void rte_viapoint(int x, int y, int viatype);

void rte_intlistclear();

void rte_intlistadd(int value);

// rte_bandlimits: the 33 band limits i x H x cell / 32 of the clearance trees.
void rte_bandlimits();

// rte_offgridgeom: appends a via escape stub (one via point, or with three on: via, segment
// start at (0, 0), segment end at (x, y)). Index.
int rte_offgridgeom(int three, double x, double y, int layer, int viatype);

// rte_viafits: 1 when a via of the type fits at cell (x, y) (strict: only free and marked
// cells; otherwise pads on layer too). rte_viaonpads: turns the pad cells under the via shared.
// fp: the via footprint for a position inside the cell (-1: the via type's first).
int rte_viafits(int viatype, int x, int y, int strict, int layer, int fp = -1);

void rte_viaonpads(int viatype, int x, int y, int fp = -1);
