// Geometry kernel: the point arithmetic of the editors' polygon inputs (the layout editor's and
// the schematic editor's). Units: internal units; results as float points (GeoPoint).
#pragma once

#include <vector>

#include "geo_point.h"

// Symmetric completions (geo_symmetric).
enum {
  GEO_SYM_X = 0,    // mirrored about the horizontal through the origin
  GEO_SYM_Y = 1,    // mirrored about the vertical through the origin
  GEO_SYM_XY = 2,   // both mirrors and the half turn
  GEO_SYM_ROT = 3,  // three quarter turns counterclockwise about the origin
};

// geo_symmetric: *out = the count points, then their images about the origin (ox, oy), each
// image keeping its point's type: X and Y the points in reverse order mirrored; XY the X mirror
// in reverse order, the half turn in order, the Y mirror in reverse order; ROT the points turned
// by one, two and three quarter turns, each turn in order. open: the first point again at the
// end. 0; -1 for which outside 0..3 or a non-finite image (*out empty); -2 out of memory.
int geo_symmetric(const GeoPoint *points, int count, int which, double ox, double oy, int open,
                  std::vector<GeoPoint> *out);

// geo_inputpoints: the points of an input as stored: each through geo_addpoint (a type other
// than GEO_PT_CCW and GEO_PT_CW read as a corner; a point repeating its predecessor within 0.01
// dropped). circle 1: a result of a corner and an arc centre becomes the full circle start,
// centre, opposite point, centre, start. 0; -1 for a refused point or a non-finite result (*out
// empty); -2 out of memory.
int geo_inputpoints(const GeoPoint *points, int count, int circle, std::vector<GeoPoint> *out);
