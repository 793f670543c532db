// Polygon editing commands of the layout editor: move and copy a polygon by one of its corners,
// insert, move and delete corners, move a segment or insert a new one and drag it, grow or
// shrink a polygon, delete it, and set when a polygon of a part, padstack or pad is visible
// with respect to mirroring.
//
// Every command picks one polygon (LDM_ITEM_POLY), refuses an anchored item (node flag bit 3,
// "Element ist verankert!") where it would change it, notes the modified flag and opens its
// undo step (led_undocommit) before the first change, and changes placed items only through
// new entries and nodes, so that undo and redo restore them. A replaced polygon's new entry
// keeps the old entry's reference (its attached chain), the new item the old item's flags and
// rules.
//
// Points in internal units (1/960 inch), types GEO_PT_*; tolerances 0.01 per axis for equal
// points and parallel directions, 1e-20 for a segment of no length.
#pragma once

#include <vector>

#include "geo_point.h"
#include "ldm_types.h"

// lyt_polyeditwire: wires the ids 507 to 515 and 909 to the commands below.
void lyt_polyeditwire();

// ---- Move and copy (507, 508) --------------------------------------------------------------

// led_polymovecopy: move 1 moves a picked polygon, move 0 places a copy of it, dragged at the
// picked corner with rotation, mirroring and layer change of the polygon input menu. A copy of
// the board outline becomes a closed documentary line on an asked documentary layer. A
// cancelled drag leaves the layout as it was (the copy freed). 0, or the refusal's result.
int led_polymovecopy(int move);

// ---- Expand, delete, mirror visibility (509, 510, 909) ------------------------------------

// led_polyexpand: grows (positive distance) or shrinks the picked polygon by an asked distance
// with sharp or round corners (the last choice stays in layout integer parameter 110).
// Documentary lines are refused; an impossible offset reports "Expansion nicht moeglich!" and
// changes nothing.
int led_polyexpand();
// led_polyoffset: the points of polygon p closed counterclockwise (geo_closepoly) and moved
// outwards by dist (internal units; inwards when negative) with miter (round 0) or round (1)
// corners (geo_offsetpoly). 0 with *out, *nout the result, which the caller frees with utl_free;
// otherwise *out null and the failing step's code: -1 refused (a point list the kernel refuses
// or an impossible offset), -2 out of memory.
int led_polyoffset(const LdmPoly *p, double dist, int round, GeoPoint **out, int *nout);
// led_polydelete: deletes the picked polygon and reports it on the message line.
int led_polydelete();
// led_polymirrorvis: sets bits 0, 1 and 4 of the picked polygon's flags byte (LdmPoly::MVIS) to
// the chosen visibility 0, 1, 2, 17 or 18, keeping its other bits. Only in part, padstack and
// pad elements.
int led_polymirrorvis();

// ---- Corners and segments (511 to 515) -----------------------------------------------------

// led_polycorner: move 1 replaces a picked corner by new points, move 0 inserts new points into
// a picked segment, both through the polygon input (led_drawpoly) on the polygon's data; again
// for the next polygon while the input asks for it ("Fertig &+ Neu"), with the post-command
// update between.
int led_polycorner(int move);
// led_delcorner: deletes the picked corner; a polygon left with too few points is deleted
// whole. Refused next to an arc centre.
int led_delcorner();
// led_cmdmoveseg: drags a picked segment perpendicular to itself (led_movepolyseg, no insert).
int led_cmdmoveseg();
// led_cmdinsertseg: inserts a new segment between the pick point and an asked second position
// on a picked straight segment and drags it (led_movepolyseg with insert).
int led_cmdinsertseg();

// led_movepolyseg: the segment engine. item the placed polygon, seg the index of the segment's
// first point (the closing segment of a closed polygon is count - 1), insert 1 inserts the new
// segment between the fractions t1 < t2 of the segment's length (0 and 0 for a plain move).
// Drags the segment with the segment band and the neighbour mode of the editor
// (led_st().segmovemode, changeable from its menu) and replaces the polygon by the result.
// Refusals and a cancel leave the layout as it was. 0, or -1 after a reported failure.
int led_movepolyseg(LdmNode *item, int seg, int insert, double t1, double t2);

// led_polysegmove: the geometry of the segment engine: the points of the polygon pts[0..n-1]
// after segment seg (records seg and seg + 1, wrapped for a closed polygon) moved by the
// component of (dx, dy) along its normal, under the neighbour mode `mode` (bits 0, 1 and 3: 0
// only the segment, 1 with neighbours, 2 and 3 adjust neighbours, 8 direct neighbours only; bit
// 2 the open ends of an open line follow). insert: four points A, A, B, B at the fractions t1
// and t2 of the segment go in first and the inner A-B moves alone (mode 0). The rules are those
// of the trace segment move (led_segmove), run on the outline; for a closed polygon the walk
// wraps around. *out receives the raw points (repeated or straight points not yet removed).
// 0, -1 for a bad segment or lack of memory.
int led_polysegmove(const GeoPoint *pts, int n, int closed, int seg, int insert, double t1,
                    double t2, double dx, double dy, int mode, std::vector<GeoPoint> *out);

// led_polyendmark: the display end mark of the area engines' point lists: with clear set every
// point of type LED_PT_GAP (16) becomes a corner; unless nomark the last point is marked with
// type 16, or the point before it when the last point is an arc centre.
void led_polyendmark(GeoPoint *points, int count, int clear, int nomark);
