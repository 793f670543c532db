// Layout data model: bounding boxes and the raster index.
//
// Boxes are computed by scanning with callbacks that widen one process-wide scan box. Every
// placed node keeps its box in a coarse raster: cells of 9.6 internal units (0.01 inch), cell
// numbers modulo 16384 per axis (the raster repeats every 163.84 inches). A cell interval
// (low, high) with low > high wraps around the end of the axis; (1, 0) covers the whole axis.
// Two items whose intervals do not overlap on either axis cannot touch; overlapping intervals
// only make them candidates for the exact test.
//
// Macro boxes: the macro's stored box (MLX..MUY, its own coordinates) is the workspace of its
// element, widened by ldm_macroboxes to contain its items; LdmMacro::boxdone tells that it was.
// Units: internal units (1/960 inch).
#pragma once

#include <cstdint>

#include "ldm_types.h"

inline constexpr double LDM_RASTERCELL = 9.6;  // internal units per raster cell
inline constexpr int LDM_RASTERCELLS = 16384;  // cells per axis before the raster repeats

struct LdmScanBox {
  double minx = 0, miny = 0, maxx = 0, maxy = 0;
  int set = 0;  // a rectangle was added since the last reset
};
extern LdmScanBox ldm_scanbox;

// ldm_resetbox: the scan box empty. ldm_growbox: adds a rectangle.
void ldm_resetbox();
void ldm_growbox(double minx, double miny, double maxx, double maxy);

// ldm_entryscanbox: scans the entry unplaced with the box callbacks into the scan box (not reset
// here). 0, or -1 when the scan failed.
int ldm_entryscanbox(int index);
// ldm_entrybox: the box of the entry placed at (x, y, angle, mirror): 1 found, 0 the entry has no
// geometry (outputs untouched), -1 scan failure.
int ldm_entrybox(int index, double x, double y, double angle, int mirror, double *minx,
                 double *miny, double *maxx, double *maxy);
// ldm_macroboxes: the boxes of the loaded macros, a macro only after the macros its items refer
// to. 0, or -1.
int ldm_macroboxes();
// ldm_planbox: ldm_macroboxes, then the scan box of every live node; the workspace grows to
// contain it (it never shrinks). 0, or -1.
int ldm_planbox();
// ldm_growworkspace: the workspace box widened by the scan box (when set).
void ldm_growworkspace();
// ldm_nodebox: the raster box and raster layer of a node from its scan box; the workspace
// grows. 0, or -1 when the scan failed (the node keeps no box).
int ldm_nodebox(LdmNode *node);
// ldm_macroinws: 1 when entry index is a macro whose stored box, placed so, lies inside the
// workspace; else 0.
int ldm_macroinws(double x, double y, double angle, int mirror, int layoff, int index);
// ldm_textinws: the same for the box of a text.
int ldm_textinws(double x, double y, double angle, int mirror, int mode, double size, double width,
                 const char *text);
// ldm_itemlayer: LAYER of a polygon, path or text entry; -1 for other entries.
int ldm_itemlayer(int index);

// ldm_rasterbox: the cell interval of the coordinate interval [low, high] (widened by a
// hundredth of a cell on each side). Non-finite values and intervals of 16384 cells or more
// give the whole axis (1, 0).
void ldm_rasterbox(double low, double high, int16_t *lowcell, int16_t *highcell);
// ldm_rastercmp: 1 when two cell intervals overlap (wrapped ones included), else 0.
int ldm_rastercmp(int16_t low1, int16_t high1, int16_t low2, int16_t high2);
