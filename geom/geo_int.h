// Private helpers shared by the files of the geometry kernel.
#pragma once

// Private to vux_geom: built only in its folder (VUX_OWN_vux_geom, cmake/vux.cmake).
#ifndef VUX_OWN_vux_geom
#error "geo_int.h is private to vux_geom: include its public header"
#endif

#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include "geo_point.h"

inline constexpr double GEO_TWOPI = 6.283185307179586;
inline constexpr double GEO_EPS = 0.01;     // coinciding coordinates, degenerate lengths
inline constexpr double GEO_EPS2 = 0.0001;  // squared distances, quarter-turn angles
inline constexpr double GEO_ZERO = 1e-20;   // geometric zero

// A coordinate that a float point can hold: finite and within float range.
inline bool geo_okcoord(double v) { return std::fabs(v) <= FLT_MAX; }

// Whether every coordinate of a point array is finite (NaN and infinity are invalid geometry).
inline bool geo_okpoints(const GeoPoint *p, int n) {
  for (int i = 0; i < n; ++i)
    if (!(std::fabs(p[i].x) <= FLT_MAX) || !(std::fabs(p[i].y) <= FLT_MAX)) return false;
  return true;
}

// Whether two points coincide within tol in both coordinates.
inline bool geo_near(double ax, double ay, double bx, double by, double tol) {
  return std::fabs(ax - bx) <= tol && std::fabs(ay - by) <= tol;
}

inline bool geo_iscentre(const GeoPoint &p) { return p.type == GEO_PT_CCW || p.type == GEO_PT_CW; }

inline void geo_setresult(GeoWork *w, double x1, double y1, double x2, double y2) {
  w->result1 = {x1, y1};
  w->result2 = {x2, y2};
}

inline void geo_setresultpt(GeoWork *w, const GeoPoint &p) { geo_setresult(w, p.x, p.y, p.x, p.y); }

// Removes point i of a list (the rest moves down).
void geo_removepoint(GeoPointList *list, int i);

// Appends one point without any of geo_addpoint's rules. 0 or -2.
int geo_appendraw(GeoPointList *list, double x, double y, int type);

// One edge of a closed point list for the pair tests: start corner, end corner and the arc
// centre (-1 for a straight edge) as indexes, and its box (a straight edge's own box, an arc's
// whole circle).
struct GeoEdgeRef {
  int start, end, centre;
  GeoBox box;
};

// Lists the edges of a closed point list, one per corner, in the order of their start corners.
// Throws std::bad_alloc (callers turn it into -2).
void geo_edgerefs(const GeoPoint *points, int n, std::vector<GeoEdgeRef> &out);

// Candidate pairs of edges whose boxes, widened by a rounding margin, overlap: every pair whose
// edges can meet is among them. With b null the pairs (i, j), i < j, of a alone; else pairs (index
// in a, index in b). Sorted ascending, so that walking them meets pairs in the order of the plain
// double loop. Throws std::bad_alloc.
void geo_boxpairs(const std::vector<GeoEdgeRef> &a, const std::vector<GeoEdgeRef> *b,
                  std::vector<std::pair<int, int>> &out);

// The pair tests switch from the plain double loop to geo_boxpairs above this many edge pairs.
inline constexpr long long GEO_PAIRS_PLAIN = 4096;

// geo_closepolytol with the pair strategy forced: plain 1 always runs the double loop, 0 decides
// by size. The results are identical; tests compare the two.
int geo_closepolymode(GeoWork *work, double tol, int plain);
int geo_polyrelationmode(GeoWork *work, const GeoPoint *a, int na, const GeoPoint *b, int nb,
                         int containment, int plain);
