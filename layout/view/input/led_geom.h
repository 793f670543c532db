// Small geometry helpers of the layout editor's interactive feedback: the corner of a 45-degree
// connection, the radial projection of a point onto a circle, the shifted points of a moved trace
// segment and its adjusted end points, and the class of a layer code.
//
// Coordinates in internal units (1/960 inch). Tolerances: 0.01 for coinciding values and
// parallel directions, 1e-20 as geometric zero.
#pragma once

#include "geo_circle.h"

// led_corner45: the corner of a connection from P1 = (x1, y1) to P2 = (x2, y2) made of an
// axis-parallel part and a 45-degree part. side 1: the axis-parallel part starts at P1; side 0:
// the 45-degree part does. (cx, cy) is the corner of that side, (ax, ay) the corner of the other.
// With dx = x1 - x2, dy = y1 - y2 and sg(v) = -1 for v < 0, else +1:
//   side 1, |dy| < |dx|: (x2 + sg(dx)|dy|, y1), alternative (x1 - sg(dx)|dy|, y2)
//   side 1, otherwise:   (x1, y2 + sg(dy)|dx|), alternative (x2, y1 - sg(dy)|dx|)
//   side 0 gives the two corners of side 1 exchanged.
void led_corner45(double x1, double y1, double x2, double y2, int side, double *cx, double *cy,
                  double *ax, double *ay);

// led_circlepoint (geo_circle.h): the radial projection onto a circle, shared with the schematic
// editor.

// LedSegPts: the six points of a moved segment's neighbourhood: A with the two points before it
// (aux 1 the far point of the preceding segment, aux 2 its arc centre) and B with the two points
// after it (aux 3, aux 4).
struct LedSegPts {
  double ax, ay, a1x, a1y, a2x, a2y;
  double bx, by, a3x, a3y, a4x, a4y;
};

// led_segmoveshift: every point of in plus the shift (sx, sy) into out. *along1 = 1 when the
// shift is parallel to aux 1 - A (cross product below 0.01) and points towards aux 1 (dot
// product above 0), else 0; *along2 the same for aux 3 - B.
void led_segmoveshift(const LedSegPts &in, double sx, double sy, LedSegPts *out, int *along1,
                      int *along2);

// led_segmoveends: the end points A', B' of segment A-B moved by the shift (sx, sy) under the
// adjust modes. An end with a neighbour (first / last flag 0) goes to the intersection of the
// moved line (through A + S along the direction (dx, dy)) with the neighbour's line through
// aux 1 (aux 3) when their determinant exceeds 0.01, pulled back along the moved line to the
// neighbour's far point's y (or x, for a moved line that runs along y) when it passes it; a
// parallel neighbour gives the shifted end. An end without neighbour is the shifted end pulled
// back onto the span of the unmoved segment. (px, py) is the pointer (unused beyond the shift).
// A result outside the workspace box (the editor state's) becomes the plain shifted end.
void led_segmoveends(double ax, double ay, double a1x, double a1y, int first, double bx, double by,
                     double a3x, double a3y, int last, double px, double py, double dx, double dy,
                     double sx, double sy, double *nax, double *nay, double *nbx, double *nby);

// Layer classes of led_layerclass.
enum {
  LED_LC_OTHER = 0,
  LED_LC_MULTI = 10,   // all signal layers (-1), top layer (-5), inner layers (-6)
  LED_LC_SIGNAL = 11,  // signal layers 0..99
  LED_LC_DOC = 12,     // documentary layers (1024 and up)
  LED_LC_POWER = 16,   // power layers 768..779
};
// led_layerclass: the class of a layer code (LED_LC_*).
int led_layerclass(int layer);
