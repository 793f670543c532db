// Schematic data model: connection lines, the segment store and bus taps.
//
// The connections of a plan are connection lines (SedConLine, object kind 18): one per straight
// line of the connection grid, identified by orientation and fixed coordinate, holding its
// sorted axis-parallel segments. The figure list shows at most one line per (orientation, fixed
// coordinate). The store keeps three rules:
//   1. segments of one line never overlap;
//   2. two touching segments of one line are merged unless something meets at their common
//      point (a perpendicular segment end, different rules, a pin contact: point flag bit 0);
//   3. a segment end that lands inside a perpendicular segment splits that segment there (a T
//      connection); both halves get point flags 2 at the split.
// Every change builds a new version of the line (with copies of the segments' rules), creates
// its node after the old node, carries the bus taps over (SedBusTap on the line's first chain)
// and deletes the old node; on failure the old version stays shown and nothing is half-linked.
// Coordinates in connection units (SED_CONUNIT internal units each) within -32512..32512.
//
// The redraw callback gets (node, 1) before the old version goes and (node, 2) for the new one;
// null draws nothing.
#pragma once

#include "sed_types.h"

typedef void (*SedRedrawFn)(SedNode *node, int mode);
// Tap callback of a copy: (new line, new tap, source line, source tap) objects, once per copied
// tap after all are copied; non-zero fails the copy.
typedef int (*SedTapFn)(int newline, int newtap, int srcline, int srctap);

// ---- Lines and points ------------------------------------------------------------------------

// sed_conlinefind: the live node of the line (orient 1 vertical: x fixed; 0 horizontal), searched
// from the tail of the live chain; null when none.
SedNode *sed_conlinefind(int orient, int fixed);
// sed_conlineplain: 1 makes sed_conlinefind and sed_conoverlap search the live chain without the
// line index (the tests compare both).
extern int sed_conlineplain;
// sed_consegends: the two end points of segment seg of the node's line; -1 when there is none.
int sed_consegends(const SedNode *node, int seg, int *x1, int *y1, int *x2, int *y2);
// sed_conpointcount: connection points of the chain from index in walk order: a marker reached
// inside the hierarchy counts 1 (a pin), a connection line one per segment; placements whose
// selector match equals the enclosing selector and bus taps are descended into (20 levels).
int sed_conpointcount(int index);
// sed_conendat: 1 when the line has a segment starting or ending at point, else 0.
int sed_conendat(int orient, int fixed, int point);
// sed_conatpoint: segments at (x, y) on the vertical line x and the horizontal line y: on each,
// the first segment containing the point, and the next one when it starts there; segments with
// the group mark count only with countmarked. *node and *seg (may be null) get the first segment
// counted on the last line that counted when the count is 1, or more without countmarked; null
// and -1 otherwise.
int sed_conatpoint(int x, int y, int countmarked, SedNode **node, int *seg);
// sed_consegat: on the line of orient through (x, y): 0 no segment there, 1 with the segment
// containing the point, 2 when the next segment starts there too (the common end of two).
int sed_consegat(int x, int y, int orient, SedNode **node, int *seg);
// sed_connetat: the node's net entry of the segment containing (x, y): the vertical line x first,
// then the horizontal line y; -1 when none or the line has no nets.
int sed_connetat(int x, int y);
// sed_conoverlap: for a candidate segment (0 for a diagonal): the segments of other nets than
// net1 and net2 (given as 0 or more) that it would touch: collinear ones overlapping or touching
// it, and ends of perpendicular ones on it. The overlap with segments of net1 or net2 is
// subtracted from *cost when cost is given.
int sed_conoverlap(int x1, int y1, int x2, int y2, int net1, int net2, double *cost);

// ---- Changes --------------------------------------------------------------------------------

// sed_addconseg: adds the segment between the points (vertical when x1 = x2, horizontal when
// y1 = y2), bus byte bus, with a copy of the rules of segment rule object rulesrc (-1 none);
// *out the new line node. A diagonal adds nothing (*out null, 0). 0 or -1.
int sed_addconseg(int x1, int y1, int x2, int y2, int rulesrc, int bus, SedNode **out,
                  SedRedrawFn redraw);
// sed_conlineadd: the insertion engine: [start, end] on the line; the gaps it covers become new
// segments (bus byte, flags byte), then the line is split at start and end and merged where
// nothing meets. Nothing (*out null, 0) when end <= start or the range or the line's fixed
// coordinate reaches beyond 32512 (an element holding such a line would not load again).
// The node's flags are OR-ed with flags. 0 or -1.
int sed_conlineadd(int orient, int fixed, int start, int end, int rulesrc, int bus, int flags,
                   SedNode **out, SedRedrawFn redraw);
// sed_delconseg: removes segment seg; with tidy, the perpendicular lines at its two ends are
// joined again where that end was free (sed_conjoinat mode 1, else 0). -1 outside the line or
// on failure, 1 for a glued segment (nothing changed), 0 done.
int sed_delconseg(SedNode *node, int seg, int tidy, int groupcheck, SedRedrawFn redraw);
// sed_conlinecut: join 0 removes segment seg; 1 joins it with the next one (which grows down to
// its start and takes its flags and bus byte OR-ed in). A one-segment line's node is deleted.
int sed_conlinecut(SedNode *node, int seg, int join, SedRedrawFn redraw);
// sed_conjoinat: where two segments of the line meet at point: mode 2 joins them; mode 1 joins
// them when neither end has a pin contact and (without groupcheck or with equal group marks);
// otherwise only redraws the line. 0 or -1.
int sed_conjoinat(int orient, int fixed, int point, int mode, int groupcheck, SedRedrawFn redraw);
// sed_consplitline: splits the line's first segment containing point when it lies strictly
// inside. 0 (also when nothing is split) or -1.
int sed_consplitline(int orient, int fixed, int point, SedRedrawFn redraw);
// sed_consplitrec: the same split inside a record not yet registered (*rec may move). 0 or -1.
int sed_consplitrec(SedConLine **rec, int point);
// sed_setsegbus: sets the bus byte of every segment on the net of segment seg, in every live line
// whose nets cover its segments; lines losing the bus flag lose their bus taps. 0 or -1.
int sed_setsegbus(SedNode *node, int seg, int bus, SedRedrawFn redraw);
// sed_conlineversion: a new version of the node's line after it (segments with copies of their
// rules, the node's flags, the bus taps carried over); the old node stays. Null on lack of memory
// (nothing changed).
SedNode *sed_conlineversion(SedNode *old);
// sed_copybustaps: copies the bus taps of the old node's line onto the new node's line: every
// tap (srcseg < 0) or those on segment srcseg, onto the first segment containing its position
// (and, with srcseg >= 0, [start, end]); taps without such a segment are dropped, a tap already
// there (same position and name) is not copied twice; the segment becomes a bus. 0 or -1.
int sed_copybustaps(SedNode *newnode, SedNode *oldnode, int srcseg, int start, int end,
                    SedTapFn tapfn);
// sed_copybustapsfrom: the same with the source given as object index.
int sed_copybustapsfrom(SedNode *newnode, int srcline, int srcseg, int start, int end,
                        SedTapFn tapfn);
