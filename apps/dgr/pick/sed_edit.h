// Editing helpers the schematic editor's commands and engines share: the group selection and
// its anchored elements, the junction check and the junction marker reference, the placement
// transform, the name text position and the tag pins of a placed symbol, the grid step and the
// interval sum of the connection engines, the connection point list and the polygon point list.
//
// Units: internal units (1/960 inch) for element coordinates; connection units (0.1 mm) for the
// junction check, the grid step and the connection point list.
#pragma once

#include "geo_point.h"
#include "sed_types.h"

// sed_quarterclass: the quarter turns 0..3 of an angle (radians) that is a whole number of
// them, else -1 (also for an angle that is not finite).
int sed_quarterclass(double angle);
// sed_grpclear: clears the group mark of every node and connection segment; the number of
// elements deselected (a connection line counts its marked segments, other nodes 1).
int sed_grpclear();
// sed_grpanchored: with query, 1 when a node is group-selected, else 0. Without: asks once,
// at the first anchored member (unless anchored elements may be edited), "Verankerte Elemente
// deselektieren und nicht mitbewegen ?": yes deselects every anchored member (and reports how
// many), no keeps them, cancel answers -1 with the selection as it was. 1 when members remain,
// else 0.
int sed_grpanchored(int query);
// sed_junctioncheck: connection ends at (x, y): 1 when fewer than 3 are visible and at least one
// is hidden in the active variant ("varplotdis_" rule of its segment), else 0. Ends of marked
// segments are counted into integer parameter 43 (set to 0 first).
int sed_junctioncheck(int x, int y);
// sed_junctionref: the node of the plan's junction marker reference (*found 1), else the node
// behind which marker references are inserted (*found 0; null when none).
SedNode *sed_junctionref(int *found);
// sed_plcxform: a point of a macro with origin (ox, oy) placed at (px, py) with angle pa and
// mirror pm into plan coordinates; the angle and mirror of the point's own orientation follow.
void sed_plcxform(double px, double py, double pa, int pm, double ox, double oy, double *x,
                  double *y, double *angle, int *mirror);
// sed_nametextpos: the name text's place of a named placement: the first name text position
// (kind 5, key 0), else the "$" text of its macro (its mode in any case); defaults the origin,
// angle 0, size 1, no mirror, mode 0.
void sed_nametextpos(int object, double *x, double *y, double *angle, int *mirror, double *size,
                     int *mode);
// sed_tagpin: 1 with the n-th (from 0) tag pin of the placed tag symbol of node (its name and
// tag type), skipping pins that already carry a tag link when skip is set; else 0.
int sed_tagpin(const SedNode *node, const char **name, int *type, int skip, int n);
// Routing walk callbacks (macro callbacks of the object walk: 0 skip the macro's contents, 1 or
// 2 enter them) and their results.
struct SedRtState {
  int rotmask = 1, mirmask = 32;  // the last symbol's orientation: 1 << quarter turns (1 for
                                  // another angle); 16 mirrored, else 32
  int tap = -1;                   // the bus tap whose pin sed_rtbustappin looks for
  int tapx = 0, tapy = 0;         // its pin position (connection units)
  int tapfound = 0;
};
SedRtState &sed_rtstate();
// sed_rtsymorient: notes a symbol's orientation; 0 for a marker while integer parameter 28 is 0
// (pins not looked into), else 1.
int sed_rtsymorient(SedMacro *macro, int index, int inside, const char *name, int *pinnet,
                    int *busnet);
// sed_rtbustappin: 0 for the label of another bus tap; at a marker notes its position in
// connection units (0); 1 for everything else.
int sed_rtbustappin(SedMacro *macro, int index, int inside, const char *name, int *pinnet,
                    int *busnet);
// sed_bustappinpos: the pin of the label of bus tap tap on the connection line of node, in
// connection units, by a walk of node with sed_rtbustappin: 1 found, 0 not (then *x, *y kept).
int sed_bustappinpos(SedNode *node, int tap, int *x, int *y);
// sed_storepoly: a polygon of type from the points (internal units) as a new object with its
// figure-list node in the open undo step (plot width, dash length 2 mm, dash gap 0.4, visible
// in every variant and turn); the node, or null when memory runs out (nothing stored).
SedNode *sed_storepoly(const GeoPoint *points, int count, int type, double width);
// sed_rownode: the figure-list node of the new object o (its one reference, held by the node) at
// the object's insert position; null when memory runs out, the object then released.
SedNode *sed_rownode(int o);
// sed_openconmark: the open-connection marker from (x1, y1) to (x2, y2): a dotted line (points
// closer than 0.01 merge) with the rule "grpname" = "open", drawn. 0, or -1 after "Zu wenig
// Speicherplatz!" (also for a marker that merges into one point).
int sed_openconmark(double x1, double y1, double x2, double y2);
// sed_gridstep: the next input grid line after connection coordinate c, up or down, along x
// (axis 0) or y (axis 1); by 1 for a grid of at most 1.01 connection units.
int sed_gridstep(int c, int axis, int up);
// sed_intervalsum: adds weight x (min(b1, b2) - max(a1, a2)) to *sum when [a1, b1) and [a2, b2)
// are both non-empty (negative for disjoint intervals).
void sed_intervalsum(int a1, int weight, int b1, int b2, int a2, int *sum);
// sed_erasenode: draws the node in erase mode before it is changed or deleted.
void sed_erasenode(SedNode *node);

// The connection point list (connection units), at most one entry per point.
struct SedConPt {
  int x, y;
  int dx, dy;  // offset still to be routed
  int state;   // 0 new, 1 moved to the far end of a removed stub, 2 handled
  int value;   // -1 or the caller's value
};
struct SedConPtList {
  SedConPt *pts = nullptr;
  int count = 0, cap = 0;  // grows by 20
};
SedConPtList &sed_conpts();
// sed_conptadd: a listed point takes value when its value is -1 (0); else appended; -1 when
// memory runs out.
int sed_conptadd(int y, int x, int value);
void sed_conptfree();

// The polygon point list of the polygon engines (grows by 10).
struct SedPtList {
  GeoPoint *pts = nullptr;
  int count = 0, cap = 0;
};
SedPtList &sed_ptlist();
// sed_ptlistgrow: one point slot more (zeroed); its index, -1 when memory runs out.
int sed_ptlistgrow();
void sed_ptlistfree();
// sed_polyinsert: n point slots inserted at position k (0..count): the list grows by n and the
// points from k on move up by n; the slots k..k + n - 1 keep their old contents for the caller to
// fill (at the end, k equal to the old count, nothing moves). 0; -1 for n below 1, k outside
// 0..count, or when memory runs out (the list keeps its old points, maybe with more room).
int sed_polyinsert(int n, int k);
// sed_ptlistclose: with closed and count > 0: every type byte 16 cleared; unless clearonly, the
// last point marked 16, or the one before it when the last is an arc centre (type not 0) and
// there are at least two points.
void sed_ptlistclose(GeoPoint *points, int count, int closed, int clearonly);
