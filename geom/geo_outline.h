// Geometry kernel: outlines of trace segments, relations of path segments, polygon offset and
// dashed lines.
//
// A path is a point list read with cyclic indexing; segment i starts at corner i and ends at the
// next point (straight) or at the point after an arc centre (arc). A segment with a width becomes
// a closed counterclockwise outline: a straight one a stadium (6 points, or a circle of 4 when it
// is shorter than 0.01), an arc a curved band with round caps (8 points, or 6 when the inner side
// vanished). Outlines live in work->outbuf and stay valid until the next outline operation on the
// same work. Units: internal units (1/960 inch); widths are full widths.
#pragma once

#include "geo_point.h"

// geo_lineoutline: outline of the straight segment P1P2 with the given width into work->outbuf;
// *out, *n receive the array and its count (6 or 4). Returns 0.
int geo_lineoutline(GeoWork *work, double x1, double y1, double x2, double y2, double width,
                    const GeoPoint **out, int *n);

// geo_arcoutline: outline of the arc from S to E around C (cw 1: clockwise) with the given width;
// *n = 0 when the radius is at most 0.01. Returns 0.
int geo_arcoutline(GeoWork *work, double xs, double ys, double xe, double ye, double cx, double cy,
                   int cw, double width, const GeoPoint **out, int *n);

// geo_segoutline: outline of segment i of a path; *n = 0 when point i is a centre or the segment
// does not end at a corner. Returns 0.
int geo_segoutline(GeoWork *work, const GeoPoint *points, int n, int i, double width,
                   const GeoPoint **out, int *nout);

// geo_segpolycross: geo_polyoverlap of polygon A and the outline of segment i of a path; 0 (and the
// preset box A cleared) when the segment is not valid.
int geo_segpolycross(GeoWork *work, const GeoPoint *a, int na, const GeoPoint *points, int n, int i,
                     double width);

// geo_pathsegtouch: 1 when segment i of path P and segment j of path Q touch; 0 when not or when
// either segment is not valid; negative when a preparation failed.
int geo_pathsegtouch(GeoWork *work, const GeoPoint *p, int np, int i, double widthp,
                     const GeoPoint *q, int nq, int j, double widthq);

// geo_polysegdist: geo_polypolydist of polygon A and the outline of segment i of path P.
// -1 when the segment is not valid.
int geo_polysegdist(GeoWork *work, const GeoPoint *a, int na, const GeoPoint *p, int np, int i,
                    double width, double *dist);

// geo_pathsegdist: geo_polypolydist of the outlines of segment i of P and segment j of Q.
// -1 when a segment is not valid.
int geo_pathsegdist(GeoWork *work, const GeoPoint *p, int np, int i, double widthp,
                    const GeoPoint *q, int nq, int j, double widthq, double *dist);

// geo_offsetpoly: the outline of a closed counterclockwise polygon moved outwards by dist
// (inwards when negative); rounded 1 joins corners sharper than a right angle with arcs of radius
// |dist| (else miter points). check 1 or 2 verifies the clearance with geo_polyinside (2: corners
// only). The result is a closed counterclockwise polygon whose corners keep |dist| (less 0.01)
// from the input outline; an offset that would turn inside out, cross itself or come nearer is
// refused. 0 with *out, *nout receiving the result array, which the caller then owns and frees
// with utl_free (work->list is left empty with a null pointer); -1 refused (fault location in
// result1/result2); -2 out of memory.
int geo_offsetpoly(GeoWork *work, GeoPoint **out, int *nout, const GeoPoint *points, int n,
                   double dist, int rounded, int check);

// geo_cornersharp: 1 when the unit vector (dx, dy) / len and the direction of the edge at index i
// (modulo n) have a dot product below 0.5, else 0.
int geo_cornersharp(double dx, double dy, double len, int n, int i, const GeoPoint *points);

// Dash callbacks: a nonzero return ends geo_dashpoly (1: result 0, other values: -1).
typedef int (*GeoDashLineFn)(double x1, double y1, double x2, double y2);
typedef int (*GeoDashArcFn)(double x1, double y1, double x2, double y2, double cx, double cy,
                            int cw);

// geo_dashpoly: splits the edges of a point list into dashes. dashlen > 0.01; ratio in
// -0.5..0.5 (the length of a gap or a lengthening, relative to one dash step); mode bits 0-1: 2
// for an open path (no closing edge), bits 2-3: the pattern (0 solid, 4 dashes, 8 short dashes,
// 12 dash and dot; a negative ratio selects the variants 2, 6, 10, 14). 0, or -1 for bad
// arguments, more than 1,000,000 dashes on one edge, or a callback returning a value other than 0
// and 1.
int geo_dashpoly(const GeoPoint *points, int n, double dashlen, double ratio, int mode,
                 GeoDashLineFn linefn, GeoDashArcFn arcfn);
