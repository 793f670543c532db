// Geometry kernel: closing and checking polygons, and relations between two polygons.
//
// Every polygon that is stored or tested passes through geo_closepoly first: duplicate and
// redundant points go, very short arcs become straight edges, arc ends move onto their circles,
// self-crossing polygons are refused and clockwise ones turned counterclockwise. The relation
// operations take closed counterclockwise point arrays. When an operation refuses a polygon,
// work->result1 and result2 hold the place of the fault (a point, or the ends of an edge).
// Every operation here releases the edges it prepared. Units: internal units (1/960 inch).
#pragma once

#include "geo_point.h"

// geo_closepoly: geo_closepolytol with tolerance 0.01.
int geo_closepoly(GeoWork *work);

// geo_closepolytol: closes, cleans and checks work->list in place. 0 with the list
// counterclockwise, work->box containing it and work->reversed telling whether it was turned;
// -1 refused (fault location in result1/result2); -2 out of memory. No edges stay prepared.
int geo_closepolytol(GeoWork *work, double tol);

// geo_polyrelation: shared worker of geo_polyoverlap (containment 1) and geo_polycross
// (containment 0). Uses and clears the preset boxes. 1 / 0, -1 for an empty polygon, -2 memory.
int geo_polyrelation(GeoWork *work, const GeoPoint *a, int na, const GeoPoint *b, int nb,
                     int containment);

// geo_polyoverlap: 1 when the polygons overlap (outlines meet, or a corner of one lies inside or
// on the other), 0 when not, negative when a preparation failed.
int geo_polyoverlap(GeoWork *work, const GeoPoint *a, int na, const GeoPoint *b, int nb);

// geo_polycross: 1 when the outlines meet, 0 when not (containment alone does not count).
int geo_polycross(GeoWork *work, const GeoPoint *a, int na, const GeoPoint *b, int nb);

// geo_linepolycross: geo_polyoverlap of polygon A and the straight segment P1P2 with the given
// width (rounded ends; width raised to at least 1e-10).
int geo_linepolycross(GeoWork *work, const GeoPoint *a, int na, double x1, double y1, double x2,
                      double y2, double width);

// geo_polyinside: 1 when B lies inside A keeping the clearance dist, 0 when not (fault location
// in result1 = result2: from B when reportB is set, else from A), -2 when a preparation failed.
// cornersonly 1 tests only B's corners against A.
int geo_polyinside(GeoWork *work, const GeoPoint *a, int na, const GeoPoint *b, int nb, double dist,
                   int cornersonly, int reportB);

// geo_polywithin: geo_polyinside with cornersonly 0 and reportB 0.
int geo_polywithin(GeoWork *work, const GeoPoint *a, int na, const GeoPoint *b, int nb,
                   double dist);

// geo_polypolydist: *dist (when dist is not null) = 0 when the polygons overlap or one lies inside
// the other, else their smallest distance. 0; -1 when a polygon has no corner; negative when a
// preparation failed.
int geo_polypolydist(GeoWork *work, const GeoPoint *a, int na, const GeoPoint *b, int nb,
                     double *dist);
