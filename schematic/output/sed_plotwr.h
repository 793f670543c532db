// Vector writers of the plot traversal: HP-GL for pen plotters (areas hatched with pen strokes)
// and PostScript. Both write text lines ending in CR LF to a stdio stream.
//
// Coordinates: a point passes through the plot rotation ((x, y) -> (-y, x); PostScript then
// adds the plot window's upper edge (after the origin shift) to x, so a rotated plot stays on
// the page), then is scaled and rounded: floor(scale * v * k + 0.5), clamped to the long range,
// with k = 1.063625 for HP-GL (1021.08 plotter units per inch) and 104.16666666666667 for
// PostScript (1/100000 inch; the header scales the page by 0.00072). Point lists: GeoPoint with
// corners and arc centres (GEO_PT_CCW, GEO_PT_CW); modes 0 closed outline, 1 filled area, 2 open
// line. Results: 0, -1 write failure, -2 lack of memory.
#pragma once

#include <cstdio>

#include "geo_point.h"

// Writer settings of one run (set by the output command before the header).
struct SedPlotWrState {
  double scale = 1;     // plot scale
  int rotated = 0;      // plot rotation on
  double rotshift = 0;  // PostScript: x added after a rotation
  int fill = 1;         // HP-GL fill mode 0 off, 1 on, 2 wide
  double stdwidth = 0;  // standard width (hatch step 0.7 of it)
  // HP-GL: last pen position (rotated, unscaled) and its validity.
  double lastx = 0, lasty = 0;
  int lastvalid = 0;
  // PostScript: the last line width written, -1 none.
  long lastwidth = -1;
};
extern SedPlotWrState sed_plotwr;

// Scaled integer coordinates.
long sed_hpglcoord(double v);
long sed_pscoord(double v);

// ---- HP-GL -----------------------------------------------------------------------------------
int sed_hpglheader(FILE *f);                    // "IN;SC;PA;"; the pen position becomes unknown
int sed_hpglpen(FILE *f, int pen);              // "SP%d;"; the pen position becomes unknown
int sed_hpglspeed(FILE *f, double v);           // "VS;" below -1e-20, else "VS%d;" with floor(v)
int sed_hpglmove(FILE *f, double x, double y);  // "PU%ld,%ld;" unless at the pen position
int sed_hpgldraw(FILE *f, double x, double y);  // "PD%ld,%ld;" unless at the pen position
int sed_hpgltrailer(FILE *f);                   // "PU0,0;SP0;PG;"
// sed_hpglpoly: the pen path of a point list (arcs as chords), closed unless mode 2; mode 1 is
// hatched after its outline unless the fill mode is 0.
int sed_hpglpoly(FILE *f, const GeoPoint *pts, int n, int mode);

// Hatch callback: one stroke from (x1, y1) to (x2, y2) in plan units.
typedef int (*SedHatchFn)(void *ctx, double x1, double y1, double x2, double y2);
// sed_hatch: the strokes hatching the area pts (shrunk by 0.7 step first; the outline itself
// when the shrink fails) at most step apart, parallel to the longer side of its box. 0, -2 lack
// of memory, or the first non-zero answer of fn.
int sed_hatch(const GeoPoint *pts, int n, double step, SedHatchFn fn, void *ctx);

// ---- PostScript ------------------------------------------------------------------------------
int sed_psheader(FILE *f);
int sed_pstrailer(FILE *f);
// sed_pspoly: the path of a point list with the line width written when it changed (modes 0
// and 2), closed unless mode 2, then filled (mode 1) or stroked.
int sed_pspoly(FILE *f, const GeoPoint *pts, int n, int mode, double width);
