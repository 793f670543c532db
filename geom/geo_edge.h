// Geometry kernel: prepared edges, point distances and intersections of segments, lines and arcs.
//
// A polygon tested against many points is prepared once (geo_preppoly): its edges become
// GeoEdge records in the work, so that each signed-distance query runs without trigonometry and
// without allocation. The signed distance is negative inside a counterclockwise polygon and
// positive outside. Prepared edges stay valid until the next geo_preppoly, geo_freeedges,
// geo_setedges or geo_closepolytol on the same work. Callers that need several prepared polygons
// alternately detach each with geo_copyedges, install it with geo_setedges before querying and
// release it with geo_freeedgecopy.
//
// Intersection operations leave their points in work->result1 and work->result2.
// Units: internal units (1/960 inch).
#pragma once

#include "geo_point.h"

// geo_preppoly: prepares the edges of a closed point list (one per corner). 0; -1 when n < 3
// (result1 = result2 = point 0) or a coordinate is not finite; -2 out of memory.
int geo_preppoly(GeoWork *work, const GeoPoint *points, int n);

// geo_pointpolydist: signed distance of (x, y) from the prepared outline (negative inside, that
// is left of the outline); 0 when no edge is prepared. Where an arc and a straight edge of nearly
// the same distance compete, the arc's distance is taken, and the side is that of the point
// against the outline itself.
double geo_pointpolydist(const GeoWork *work, double x, double y);

// geo_freeedges: releases a heap edge array the work owns; edge count 0, inline flag 1.
void geo_freeedges(GeoWork *work);

// geo_copyedges: detaches the prepared edges as a new set (a heap copy of the edge buffer, or the
// work's heap array itself); the work's edge count becomes 0 and it owns no heap edges. Null when
// no edge is prepared or memory is short. Release with geo_freeedgecopy.
GeoEdgeSet *geo_copyedges(GeoWork *work);

// geo_setedges: releases the work's own heap edges and makes the set's edges current; the set
// keeps owning them (it must outlive their use).
void geo_setedges(GeoWork *work, GeoEdgeSet *set);

// geo_freeedgecopy: releases the set's array and the set (null is ignored).
void geo_freeedgecopy(GeoEdgeSet *set);

// geo_prepseg, geo_pointsegdist: distance of points from one segment prepared once.
void geo_prepseg(GeoWork *work, double x1, double y1, double x2, double y2);
double geo_pointsegdist(const GeoWork *work, double x, double y);

// geo_segsegcross: 1 when segment P1P2 meets segment P3P4 (point in result1), else 0 (parallel
// segments, determinant within 0.01, give 0).
int geo_segsegcross(GeoWork *work, double x1, double y1, double x2, double y2, double x3, double y3,
                    double x4, double y4);

// geo_linecross: 1 when the lines through P1P2 and P3P4 meet (point in result1), else 0.
int geo_linecross(GeoWork *work, double x1, double y1, double x2, double y2, double x3, double y3,
                  double x4, double y4);

// geo_linecrossfine: geo_linecross with the determinant tolerance 1e-20; the point goes to *x, *y.
int geo_linecrossfine(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                      double y4, double *x, double *y);

// geo_segarccross: points where segment P1P2 meets the arc from A to B around C (rev 1: the arc
// runs clockwise). Mode 0 ignores meeting points within 0.01 of the segment's ends; mode 1 counts
// them. Returns 0, 1 or 2; points in result1 (nearer P1) and result2.
int geo_segarccross(GeoWork *work, double x1, double y1, double x2, double y2, double ax, double ay,
                    double bx, double by, double cx, double cy, int rev, int mode);

// geo_arcarccross: points where two arcs meet; 0, 1 or 2 with the right-hand point (seen from
// centre 1 towards centre 2) in result1. Sets work->concentric (centres within 0.01: result 0).
int geo_arcarccross(GeoWork *work, double a1x, double a1y, double b1x, double b1y, double c1x,
                    double c1y, int rev1, double a2x, double a2y, double b2x, double b2y,
                    double c2x, double c2y, int rev2);

// geo_segsegtouch: 1 when the straight segments P1P2 (width w1) and P3P4 (width w2) touch.
int geo_segsegtouch(GeoWork *work, double x1, double y1, double x2, double y2, double w1, double x3,
                    double y3, double x4, double y4, double w2);
