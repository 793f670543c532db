// Geometry kernel: point lists, the work structure, bounding boxes, transforms and vector helpers.
//
// Polygons and paths are lists of GeoPoint whose edges are straight lines or circular arcs.
// Coordinates are internal units (1/960 inch); angles are radians, counterclockwise positive with
// the y axis pointing up. Computation is in double; stored points are float.
//
// Arcs: three consecutive entries, start (corner), centre (GEO_PT_CCW or GEO_PT_CW), end (corner).
// The radius is |start - centre|; the end lies on that circle (closing moves it there). Two centres
// never follow each other. A polygon is cyclic: the closing edge runs from the last entry to the
// first and is an arc when the last (arc to the first point) or the first entry (arc from the last
// point to the second) is a centre. A full circle is two half arcs: start, centre, opposite point,
// centre (same centre and sense).
//
// Tolerances (internal units): 0.01 for coinciding coordinates and degenerate lengths, 0.0001 for
// quarter-turn angles (radians) and squared distances, 1e-20 as geometric zero.
//
// Ownership of point arrays (one rule for the whole kernel): the points pointer of a GeoPointList
// is null or a block owned by that list. Every hand-over of a list's array to a caller (the result
// of geo_offsetpoly) leaves the list with count 0 and a null pointer; geo_clearpoly frees whatever
// block the list holds. A list is therefore released with geo_clearpoly, never by freeing its
// pointer behind its back.
//
// Return codes of the kernel: 0 success (or a non-negative answer), -1 invalid input or geometry
// (a non-finite coordinate included), -2 out of memory. Messages are the caller's.
// Nothing here is thread-safe: one GeoWork per caller.
#pragma once

// The coordinate space of a design element (internal units, about 1,000 km each way): a
// coordinate, size, width or radius stored in a schematic or layout element lies within
// +-GEO_COORDMAX; the loaders take a value beyond it (or one that is no number) as damage, and the
// writers of generated elements refuse to store one.
inline constexpr double GEO_COORDMAX = 4.0e9;

#define GEO_INLINE_POINTS 50  // points, radii and edges held inside GeoWork
#define GEO_OUTLINE_POINTS 8  // points of a single segment outline

// Point types.
enum {
  GEO_PT_CORNER = 0,  // a corner (also the start and end of an arc)
  GEO_PT_CCW = 1,     // centre of a counterclockwise arc
  GEO_PT_CW = 2       // centre of a clockwise arc
};

// One entry of a point list (12 bytes).
struct GeoPoint {
  float x;
  float y;
  signed char type;  // GEO_PT_*
};

// A growable point list; grows 10 points at a time. points is null or owned by the list.
struct GeoPointList {
  GeoPoint *points = nullptr;
  int count = 0;     // points in use
  int capacity = 0;  // points allocated
};

// Prepared edge kinds.
enum {
  GEO_EDGE_RIGHT = 0,   // straight, along +x
  GEO_EDGE_LEFT = 1,    // straight, along -x
  GEO_EDGE_UP = 2,      // straight, along +y
  GEO_EDGE_DOWN = 3,    // straight, along -y
  GEO_EDGE_SLOPED = 4,  // straight, any other direction
  GEO_EDGE_ARC = 5      // circular arc
};

// A prepared polygon edge, one per corner, for the edge that starts at that corner.
//   straight: a0, a1 unit direction; a2 length.
//   arc:      a0, a1 centre; a2, a3 first vector; a4, a5 second vector (both relative to the
//             centre, ordered so that the arc runs counterclockwise from first to second); a6
//             radius (|start vertex - centre|); reversed 1 for a clockwise arc (vectors swapped).
struct GeoEdge {
  double a0, a1, a2, a3, a4, a5, a6;
  signed char reversed;
  double sx, sy;       // start vertex
  signed char reflex;  // 1: the polygon turns clockwise at the start vertex
  signed char kind;    // GEO_EDGE_*
  signed char smooth;  // 1: the join at the start vertex is near-tangent to an arc
};

// A detached copy of prepared edges (geo_copyedges); owned by whoever holds it.
struct GeoEdgeSet {
  GeoEdge *edges;
  int count;
};

struct GeoXY {
  double x, y;
};

struct GeoBox {
  double xmin, ymin, xmax, ymax;
};

// A box that the caller knows in advance; used once by geo_polyrelation, which clears set.
struct GeoPresetBox {
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  int set = 0;
};

// The prepared segment of geo_prepseg / geo_pointsegdist.
struct GeoSeg {
  double x1, y1, x2, y2;
  double len;      // geo_hypot of the segment
  int degenerate;  // 1 when len <= 0.01 (ux, uy then undefined)
  double ux, uy;   // unit direction
};

// The kernel's work structure; one per caller, reused across calls. A default-constructed
// GeoWork is fresh: empty list, no edges, inline flag set, both preset boxes clear. The caller
// releases it with geo_clearpoly(&work.list) and geo_freeedges(&work).
struct GeoWork {
  GeoPointList list;  // the polygon being built, closed or tested
  GeoBox box{};       // geo_polybox, geo_closepolytol; moved by geo_movepoly
  int reversed = 0;   // geo_closepolytol: 1 when it reversed the orientation
  GeoXY result1{};    // intersection points, or the location of a refused polygon's fault
  GeoXY result2{};
  int concentric = 0;                    // geo_arcarccross: 1 when the centres coincide
  GeoPoint transbuf[GEO_INLINE_POINTS];  // geo_transpoly results of up to 50 points
  GeoPoint outbuf[GEO_OUTLINE_POINTS];   // geo_lineoutline, geo_arcoutline
  double radbuf[GEO_INLINE_POINTS];      // geo_closepolytol radius sums of up to 50 points
  GeoEdge edgebuf[GEO_INLINE_POINTS];    // geo_preppoly edges of up to 50 corners
  GeoEdge *edges = nullptr;              // current prepared edges
  int nedges = 0;
  int edgeinline = 1;    // 1: edges lie in edgebuf or belong to a GeoEdgeSet; 0: heap, owned
  GeoSeg seg{};          // geo_prepseg
  GeoPresetBox presetA;  // one-shot box of polygon A for geo_polyrelation
  GeoPresetBox presetB;  // same for polygon B
};

// geo_clearpoly: frees the list's array (whatever block it holds) and sets count and capacity to
// 0 and the pointer to null. Returns 0.
int geo_clearpoly(GeoPointList *list);

// geo_addpoint: appends (x, y) of type t. Drops a point that repeats the last one (same type,
// both coordinates within 0.01). A point that ends an arc (the last entry is a centre) completes
// a full circle as two half arcs when it returns to the start; an arc whose start and end both
// lie on the centre loses its centre. Returns 0; -1 for a type outside 0..2, a centre after a
// centre or a non-finite coordinate (list unchanged); -2 out of memory.
int geo_addpoint(GeoPointList *list, double x, double y, int type);

// geo_addpointmerge: geo_addpoint, but a corner that continues a straight run of two corners
// (squared cross product at most |d1|^2 |d2|^2 tol) moves the last corner instead of appending.
int geo_addpointmerge(GeoPointList *list, double x, double y, int type, double tol);

// geo_cleanpoly: removes collinear middle corners, coinciding points and centres of arcs that
// start on their centre; trims the array. 0; -1 when fewer than 2 points stay or a degenerate
// arc cannot be resolved; -2 out of memory.
int geo_cleanpoly(GeoPointList *list);

// geo_movepoly: adds (dx, dy) to every point of the work's list and to its box.
void geo_movepoly(GeoWork *work, double dx, double dy);

// geo_reversepoly: reverses points 1..n-1 in place (point 0 stays first); types travel along.
void geo_reversepoly(GeoPoint *points, int n);

// geo_polybox: bounding box of a closed point list, arcs included, into work->box. -1 when n < 1.
int geo_polybox(GeoWork *work, const GeoPoint *points, int n);

// geo_turnpoint: (x, y) mirrored (y negated) when mirror is set, then turned counterclockwise
// about the origin by q quarter turns (0..3, exact), or for q -1 by the angle whose sine sn and
// cosine cs are given. Every placement transform of the kernel and the data models uses it.
inline void geo_turnpoint(double x, double y, int mirror, int q, double sn, double cs, double *ox,
                          double *oy) {
  if (mirror) y = -y;
  switch (q) {
    case 0: *ox = x, *oy = y; break;
    case 1: *ox = -y, *oy = x; break;
    case 2: *ox = -x, *oy = -y; break;
    case 3: *ox = y, *oy = -x; break;
    default: *ox = x * cs - y * sn, *oy = x * sn + y * cs; break;
  }
}

// geo_transpoly: mirrors (y negated) when mirror is set, then rotates by angle about the origin;
// quarter turns are exact. *out receives the result: the input itself (angle a multiple of 2pi,
// no mirror, force 0) or work->transbuf for n <= 50 (both return 0), or a new heap array that the
// caller frees with utl_free (return 1); -2 out of memory. A mirrored result is reversed so that
// orientation and arc senses stay valid.
int geo_transpoly(GeoWork *work, const GeoPoint **out, const GeoPoint *points, int n, double angle,
                  int mirror, int force);

// geo_angclass: quarter turns 0..3 when angle (radians) is a multiple of pi/2 within 0.0001,
// else -1 (also for huge or non-finite angles).
int geo_angclass(double angle);

// geo_angle: direction of the vector from point 1 to point 2, in [0, 2pi).
double geo_angle(double x1, double y1, double x2, double y2);

// geo_hypot: length of (dx, dy); exactly |dx| * 1.414213562373095 when |dx| == |dy|.
double geo_hypot(double dx, double dy);
// geo_dist: geo_hypot of the difference of two points.
double geo_dist(double x1, double y1, double x2, double y2);

// geo_normalize: *len = length of (x, y); when |len| > 0.01, x and y are divided by it.
void geo_normalize(double *x, double *y, double *len);

// geo_tangent: unit direction of the path at corner i, towards the next point (forward 1) or
// arriving from the previous one (forward 0); an arc neighbour gives the arc's tangent in its
// own sense. Returns 0, or -1 when i is outside 0..n-1, point i is a centre or the neighbour's
// type is invalid.
int geo_tangent(const GeoPoint *points, int n, int i, int forward, double *dx, double *dy,
                double *len);

// geo_polyconcave: 1 when a counterclockwise closed list has a reflex corner or a clockwise arc.
int geo_polyconcave(const GeoPoint *points, int n);
