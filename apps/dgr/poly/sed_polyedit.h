// Polygon edits of the schematic editor that work on a picked polygon's point list: the corner
// delete and the replacement of a polygon by one with new points. Units: internal units.
#pragma once

#include <vector>

#include "geo_point.h"
#include "sed_types.h"

// Outcomes of sed_polycornerdel.
enum {
  SED_CDEL_KEEP = 0,      // the polygon goes on with the points of *out
  SED_CDEL_WHOLE = 1,     // too few points stay: the whole polygon goes
  SED_CDEL_ARC = -1,      // a neighbour of the corner is an arc centre
  SED_CDEL_INVALID = -2,  // the kernel refuses the points left
  SED_CDEL_NOMEM = -3,
};

// The polygon type of an input's preview, and the point type byte after which the preview
// leaves its segment open (the closing point of sed_ptlistclose).
inline constexpr int SED_POLY_PREVIEW = 16;
inline constexpr int SED_PT_CLOSE = 16;

// sed_polyopen: 1 for the open line types (graphic line 0, dotted line 5), else 0.
int sed_polyopen(int type);
// sed_keepclosed: 1 when a line (type 0 or 5) of more than 2 points whose ends coincide within
// 0.01, edited at an end (atend), stays closed: always with force, else by parameter 16 (1
// always, 2 after "Grafiklinie geschlossen halten ?"); else 0.
int sed_keepclosed(int type, const GeoPoint *points, int count, bool atend, bool force);
// sed_polycolour: the colour table entry a polygon of the type is drawn in (its rubber bands).
int sed_polycolour(int type);
// sed_polycloseoutline: the points closed and tested by the kernel (geo_closepoly, tolerance
// 0.01), in place: 0, -2 out of memory, else refused.
int sed_polycloseoutline(std::vector<GeoPoint> *pts);

// sed_polycornerdel: the count points of a polygon of type without corner index. Refused when
// the point after or before the corner (cyclically) is an arc centre. The rest passes the
// geometry kernel (points within 0.01 merge); an open line keeps at least 2 points, a closed
// outline at least 3 (else SED_CDEL_WHOLE) and is closed and checked by the kernel
// (counterclockwise). *out holds the points for SED_CDEL_KEEP, else it is empty.
int sed_polycornerdel(int type, const GeoPoint *points, int count, int index,
                      std::vector<GeoPoint> *out);

// sed_polyfinish: the points of a polygon of type as stored: through the geometry kernel
// (points within 0.01 merge); an open line keeps at least 2 points, a closed outline at least 3
// and is closed and checked (counterclockwise). 0 with *out; -1 invalid or too few points, -2
// out of memory (*out empty).
int sed_polyfinish(int type, const GeoPoint *points, int count, std::vector<GeoPoint> *out);

// Neighbour modes of a segment move (parameter 29, bits 1 and 2).
enum {
  SED_SEGMOVE_ALONE = 0,       // the segment alone; connecting segments where needed
  SED_SEGMOVE_NEIGHBOURS = 1,  // neighbouring points move with it up to a segment along the move
  SED_SEGMOVE_ADAPT = 2,       // the segment's ends slide along the neighbouring segments
};

// sed_segmove: *pts with segment seg (from point seg to the next, cyclically when closed) moved
// parallel to itself onto the point (px, py): along its unit normal n = (-dy, dx) / length by
// d = (P - p_seg) . n (no move for a length of at most 1e-20). Mode SED_SEGMOVE_ALONE: both
// points move; at the first or last segment of an open line the end stays and a connecting
// segment is added unless endmoves. SED_SEGMOVE_NEIGHBOURS: on each side the neighbouring
// points move too, up to the first straight neighbouring segment along the move (opposite to
// it, or with it while the move is at most its length + 0.01), which changes length instead;
// on a closed outline a side's walk ends at a point already moved (the whole outline then
// moves). SED_SEGMOVE_ADAPT: each end slides along its straight neighbouring segment to the
// moved segment's line when their directions differ by more than 0.01 and the point stays on
// the neighbour's side, else it moves by d n. 0; -1 when an end of the segment is an arc point
// or seg is outside; -2 out of memory (*pts unchanged unless 0).
int sed_segmove(std::vector<GeoPoint> *pts, int closed, int seg, int mode, int endmoves, double px,
                double py);

// sed_seginsert: a step put into straight segment seg between the fractions f1 < f2 of its
// length: the points at f1 and f2, each twice, go in after point seg; the new segment between
// the inner two is seg + 2, to be moved with sed_segmove (mode SED_SEGMOVE_ALONE). 0; -1 for an
// arc end, seg outside or fractions out of order; -2 out of memory.
int sed_seginsert(std::vector<GeoPoint> *pts, int closed, int seg, double f1, double f2);

// sed_polyreplace: old's polygon replaced in the open undo step by a new object with the old
// record's head and the points: old erased and retired, the new node at its insert position with
// old's rules carried over, drawn. The new node; null on lack of memory or a failed rule copy
// (old retired only when the new node stands).
SedNode *sed_polyreplace(SedNode *old, const GeoPoint *points, int count);
// sed_polyrowcopy: a new polygon object with old's record head and the points; -1 on lack of
// memory. The object holds one reference, the node's once it stands.
int sed_polyrowcopy(const SedPoly *old, const GeoPoint *points, int count);
// sed_polyrowstand: the node of the new object o at its insert position with old's rules; with
// replace old is erased and retired once the new node stands; the new node drawn. Null on failure
// (the object released, old untouched).
SedNode *sed_polyrowstand(int o, SedNode *old, bool replace);
