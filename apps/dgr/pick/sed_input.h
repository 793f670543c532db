// Point input of the schematic editor: the one input loop (grid snap, the catch of the reference
// point with Shift and Ctrl, direction constraints, panning with the arrow keys, the coordinate
// panel, a rubber band through a display callback and the element boundary question), the
// waits around it that serve the view popup and key programs, and the User Language point hooks.
//
// Results of one pass: 0 a point was given, 1 the popup request (right button, Escape), 2 the
// view popup request (middle button), 3 a key with a bound User Language program. The repeating
// waits answer only 0 or 1. The point is the cursor point (vis_pointer). Coordinates in internal
// units (1/960 inch); User Language coordinates in metres. Not reentrant, except that a key
// program run between two passes may start a nested input.
#pragma once

#include "sed_rubber.h"

// Display callback of the loop: (mode, &x, &y, record); mode 2 once at the start, 1 draw at a
// new point, 0 erase at the old point, 4 refresh, 3 once at the end (may move the point).
typedef int (*SedBandFn)(int mode, double *x, double *y, SedInputRec *rec);

inline constexpr int SED_FREECODE = -0x4000;  // the free constraint code

// Editor globals of the point input.
struct SedInputState {
  int anglefree = 0;          // the angle of a placement was released
  int corner = 0;             // corner choice 0 or 1 (corner direction mode 2)
  double rawx = 0, rawy = 0;  // the raw pointer position of the last read (before snapping)
  int lockh = 0;              // 45-degree lock: horizontal or diagonal
  int lockv = 0;              // 45-degree lock: vertical or diagonal
  int side = 0;      // side flag of the last pass: cursor and band start on one side of raw x
  int passes = 0;    // passes of the last loop (tests)
  SedInputRec band;  // rubber band state; mode SED_RB_NONE11 when none
};
SedInputState &sed_inputst();
// sed_inputreset: the input state at its start values (tests, element load).
void sed_inputreset();

// sed_inputloop: one input (above). snap: snap to the input grid; ctype 0 free, 1 45-degree
// steps, 2 horizontal or vertical from (ax, ay); (cx, cy) the second reference of corner
// direction modes 1 and 2.
int sed_inputloop(SedBandFn cb, SedInputRec *rec, int snap, int ctype, double ax, double ay,
                  double cx, double cy, double *ox, double *oy);
// sed_inputplain: one pass without band, snap or constraint; mode 1: dynamic boundaries on for
// the time of the input.
int sed_inputplain(int mode);
// sed_waitpoint: sed_inputplain until 0 or 1 (view popup and key programs run meanwhile).
int sed_waitpoint(int mode);
// sed_inputrubber: one pass with the band of kind (an object index: the element moved with the
// pointer; else a shape code SED_RB_*) from (sx, sy) with the second point (bx, by); ccode
// SED_FREECODE free, 1 horizontal or vertical (free for a line with automatic corners), other
// values 45-degree steps.
int sed_inputrubber(int kind, double sx, double sy, double bx, double by, int ccode);
// sed_placepoint: sed_inputrubber until 0 or 1; the band state is set before each pass and reset
// after it (after the view popup or key program that a pass asked for, so that a key program
// reads the input in progress). shape: previous point and next point (px, py, nx, ny), may be null.
int sed_placepoint(int kind, double sx, double sy, double bx, double by, const double *shape,
                   int ccode);
// sed_placeband: sed_placepoint with the whole band state (start and second point, neighbour
// points and arcs, colour entries) taken from band before each pass.
int sed_placeband(int kind, const SedInputRec &band, int ccode);
// sed_bustappoint: a point for a bus tap on the bus line of connection coordinate fixed (orient
// 0 a horizontal bus, y fixed; 1 a vertical one, x fixed) between lo and hi along it (connection
// units, either order): the tap preview (object, -1 none) is drawn on the line where the tap
// would go, within the limits, with a line to the pointer (sed_rubbertap); grid snap on, no
// direction constraint. Repeats like sed_placepoint until 0 (the point: vis_pointer, whose
// coordinate along the bus gives the tap's place) or 1 (popup request).
int sed_bustappoint(int object, int orient, int fixed, int lo, int hi);
// sed_angleendpoint: "Winkelendpunkt platzieren!": a point on the ray from (x, y) at angle
// (radians). 0 with the point in *ox, *oy, -1 cancelled.
int sed_angleendpoint(double *ox, double *oy, double x, double y, double angle);
// sed_initview: zoom 1, no highlight, the view centred on the element boundary.
void sed_initview();
// sed_afterpass: after a pass ending with 2 the view popup, with 3 the program bound to the
// last key (the input level raised meanwhile); other results nothing.
void sed_afterpass(int result);
