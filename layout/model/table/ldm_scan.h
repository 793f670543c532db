// Layout data model: the element scanner.
//
// Every walk over a placed item and the macros nested in it (drawing, picking, boxes,
// connectivity, airlines, the design rule check, User Language scans) goes through
// ldm_scanelem: it follows the macro-table chains, keeps a stack of placement frames so that each
// item reaches its callback in plan coordinates, maps layers through mirrored and shifted
// placements, applies the visibility rules of documentary items, tracks the netlist part, pin and
// tree of the current padstack and hands every item to the callback of its kind.
//
// Frames: at most LDM_SCANFRAMES, shared by a scan and the scans its callbacks start (a nested
// scan stacks its frames on the outer ones). Frames below the base depth of the running scan
// belong to an outer scan; a scan "has frames of its own" while its depth is above its base.
// Walk of one scan (chains of Part layout of the macro table):
//   via (5)        push frame (via placement), tree = via TREE, continue at the padstack macro
//   part ref (6)   push frame (reference placement, or its moved pin position), continue at
//                  REF: the moved texts, then the macro
//   moved text (7) remembered as the frame's first text position
//   macro (1)      frame takes the macro's origin and class; macro callback; continue at NXT
//                  (the macro's first item) unless the callback skips it
//   polygon, path, text, drill hole: dispatched to their callbacks; a hatch area walks its parts
//   end of a chain: pop frames down to the base, continuing at each frame's continuation
// Invariant: ldm_scanelem leaves the scan state (depth, base, current entry, reference, moved
// text position) as it found it, also on failure.
//
// Levels: a node's level list holds one connectivity level per connection point, in walk order;
// the walk hands the level of the current connection point (a padstack instance, a copper
// polygon of kind 1, 4 or 9, a path or a drill hole) to the callbacks as a pointer into it.
//
// Coordinates in internal units (1/960 inch), angles in radians.
#pragma once

#include "geo_point.h"
#include "ldm_net.h"
#include "ldm_types.h"

inline constexpr int LDM_SCANFRAMES = 20;  // frames of all nested scans together
inline constexpr int LDM_SCANPOINTS = 10;  // points transformed into the per-depth buffer

// Callbacks. Polygon and path points are the item's PN points in plan coordinates; level is
// the current connection point's level (null when none).
//   macro: (macro, entry index, marker, reference name or null, netlist record, level) ->
//          0 skip the macro's items, 1 enter them with the marker set, 2 enter them, else abort.
//          The netlist record is the LdmPart of a part macro, the LdmPin (or a default pin record
//          carrying the current tree) of a padstack macro (only with textflag or a text
//          callback), else null.
//   polygon, path, text, drill: nonzero aborts the scan.
//   layer filter: (plan layer) -> 0 drops the polygon, path or text.
//   pin filter: (level) -> 0 skip this padstack reference, 1 go on, else abort.
typedef int (*LdmScanMacroFn)(LdmMacro *macro, int index, int marker, const char *refname,
                              void *netrec, int *level);
typedef int (*LdmScanPolyFn)(LdmPoly *poly, const GeoPoint *points, int layer, int marker, int tree,
                             int *level);
typedef int (*LdmScanPathFn)(LdmLine *path, const GeoPoint *points, int layer, int marker,
                             int *level);
typedef int (*LdmScanTextFn)(LdmText *text, double x, double y, double angle, int mirror, int layer,
                             double size, const char *shown, int marker);
typedef int (*LdmScanDrillFn)(LdmDrill *drill, double x, double y, int marker, int tree,
                              int *level);
typedef int (*LdmScanLayerFn)(int layer);
typedef int (*LdmScanPinFn)(int *level);

// A placement frame.
struct LdmScanFrame {
  double x, y;       // plan position of the placement
  double ox, oy;     // origin of the macro entered at this level (0 until it is reached)
  double angle;      // plan angle
  const char *name;  // reference name (part or padstack), null for vias and anonymous frames
  int quarter;       // 0..3 for a multiple of a quarter turn, else -1
  int layoff;        // >0 signal shift, 0 none, -1, -5, -6, or a documentary code that replaces
  int marker;
  int cls;        // class of the macro at this level - 100
  int cont;       // macro-table index where the walk continues when the level ends, -1 none
  int firsttext;  // first moved text entry met at this level, -1 none
  int mirror;
  int partref;  // part reference entry entered at this level, -1 none
  int netpart;  // netlist part of that reference, -1 none
};

// Settings of the scanner (process-wide; set by callers).
struct LdmScanSettings {
  int filter = 0;     // scan filter flag (User Language integer parameter 9)
  int refmirror = 0;  // reference mirror state
  double winminx = 0, winmaxx = 0, winminy = 0, winmaxy = 0;  // check window (plan)
  int bindchanged = 0;  // a netlist part was bound to another macro during a scan
  int parthint = 0;     // search hint of the netlist part lookup
};
extern LdmScanSettings ldm_scanset;

// ldm_scanelem: walks the item of node (POOL, LEVN and level list) with the initial placement
// (x, y, angle); marker is the scan's marker; textflag asks for the netlist records without a
// text callback. Any callback may be null. 0, or -1 (more than LDM_SCANFRAMES frames, lack of
// memory, a callback that aborted); no error code is set.
int ldm_scanelem(LdmNode *node, double x, double y, double angle, int marker, int textflag,
                 LdmScanMacroFn macro, LdmScanPolyFn poly, LdmScanPathFn path, LdmScanTextFn text,
                 LdmScanDrillFn drill, LdmScanLayerFn layer, LdmScanPinFn pin);
// ldm_scanentry: the same for a macro-table entry without node (no levels); an entry that
// starts an NXT chain (the first item of a macro) has the whole chain walked.
int ldm_scanentry(int index, double x, double y, double angle, int marker, int textflag,
                  LdmScanMacroFn macro, LdmScanPolyFn poly, LdmScanPathFn path, LdmScanTextFn text,
                  LdmScanDrillFn drill, LdmScanLayerFn layer, LdmScanPinFn pin);

// ---- Stack access for callbacks -------------------------------------------------------------

// ldm_scanmacpos: placement of the innermost frame (all 0 at depth 0).
void ldm_scanmacpos(double *x, double *y, double *angle, int *mirror, int *layoff);
int ldm_scanmacidx();   // macro-table index of the entry being processed, -1 none
int ldm_scanpoolidx();  // reference entry whose macro is being entered, -1 otherwise
int ldm_scanpartidx();  // part reference of the innermost frame of this scan, -1 at the base
int ldm_scanclass();    // class - 100 of the innermost frame of this scan, else of the element
int ldm_scandepth();
// ldm_scantextpos: 1 with the plan position of a moved text's own anchor while one is set.
int ldm_scantextpos(double *x, double *y);
// ldm_scanframe: the frame at depth d (1 = outermost), null outside 1..depth. For tests and
// consumers that need the whole placement.
const LdmScanFrame *ldm_scanframe(int d);

// ldm_scanpush: pushes a frame; relative 0: absolute placement, else relative to the innermost
// frame. -1 when all frames are in use.
int ldm_scanpush(int cont, double x, double y, double angle, int mirror, int layoff,
                 const char *name, int relative);
// ldm_scanpoints: plan coordinates of n points of the innermost frame's macro. 0 with *out the
// input (the running scan has no frame of its own) or the per-depth buffer (n <= 10); 1 with
// *out allocated (the caller frees it with utl_free); -1 on lack of memory. A mirrored frame
// reverses the order.
int ldm_scanpoints(int n, const GeoPoint **out, const GeoPoint *points);
// ldm_scanlayer: plan layer of an item layer in the innermost frame (unchanged at depth 0).
int ldm_scanlayer(int layer);
// ldm_transbox: plan box of a macro-local box (min x, min y, max x, max y) placed at (x, y,
// angle, mirror, layoff) with the macro origin (ox, oy): the extremes of the four corners.
int ldm_transbox(double x, double y, double angle, int mirror, int layoff, double ox, double oy,
                 double minx, double miny, double maxx, double maxy, double *ominx, double *ominy,
                 double *omaxx, double *omaxy);
// ldm_scantransform: a box in the innermost macro's coordinates against the check window:
// 0 disjoint, 1 inside, 2 partly inside or undecided (also for a frame angle that is no quarter
// turn).
int ldm_scantransform(double minx, double miny, double maxx, double maxy);
// ldm_scanreset: depth and base 0, no entry, reference or moved text position; scan filter
// flag and reference mirror state 0.
void ldm_scanreset();

// ---- Settings -------------------------------------------------------------------------------

void ldm_setscanfilter(int on);  // User Language integer parameter 9
int ldm_getscanfilter();
void ldm_setrefmirror(int mirror);
int ldm_getrefmirror();
// ldm_setcheckwindow: the check window in plan coordinates.
void ldm_setcheckwindow(double minx, double maxx, double miny, double maxy);
// ldm_takebindchanged: whether a scan rebound a netlist part's pins; read and cleared.
int ldm_takebindchanged();

// ldm_levelslots: the number of connection points (level slots) of the items of a macro-table
// chain starting at index, nested macros included (padstack instances count one each).
int ldm_levelslots(int index);
