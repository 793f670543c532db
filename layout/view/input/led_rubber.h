// Rubber bands of lines, shapes and moved elements: the exclusive-or feedback callbacks of the
// input loop (protocol LED_RUB_* of led_input.h) with their readouts on entry 2 of side menu 51
// ("D : ", "R : ", "L : " in the display unit) and the pointer texts.
//
// Both callbacks draw, for the same point and the same stored state, the identical figure at
// LED_RUB_DRAW and LED_RUB_ERASE, so that the erase removes exactly what the drawing added. The
// callback state is process-wide and valid for one input; LED_RUB_START initialises it. The
// perpendicular shift of the segment bands (-6, -7, -8) changes only at LED_RUB_DRAW.
//
// Colours: the two band colours are the colours of the two layers; the neutral colour is 15
// (0 on an inverted display). Lengths in internal units; readouts x 0.02645833333333333 (mm) or
// x 0.0010416666666666667 (inch, the formats then end in the inch sign).
#pragma once

#include "led_input.h"

// Band kinds of led_rubberline.
enum {
  LED_RK_LINE = -1,        // line (or octagonal route) from A, closing band from B
  LED_RK_RECT = -2,        // rectangle from A to the pointer
  LED_RK_CENTRE = -3,      // circle through A about the pointer, optionally of fixed radius
  LED_RK_ARCCCW = -4,      // counterclockwise arc from A about B towards the pointer
  LED_RK_ARCCW = -5,       // clockwise arc
  LED_RK_SEGMOVE = -6,     // segment A-B shifted with its neighbours
  LED_RK_SEGSTEP = -7,     // the part of A-B from the pointer's foot to B shifted
  LED_RK_PERP = -8,        // perpendicular from the pointer to the line AB
  LED_RK_LINEFREE = -9,    // as -1, the closing band never bent
  LED_RK_RADIUS = -10,     // circle about A through the pointer
  LED_RK_RULER = -12,      // as -1 with ruler ticks
  LED_RK_ZOOMRECT = -13,   // rectangle from A with the zoom frame about its middle
  LED_RK_SQUARE = -14,     // square from A
  LED_RK_SQUAREC = -15,    // square centred on A
  LED_RK_RECTC = -16,      // rectangle centred on A
  LED_RK_DIRLINE = -17,    // line from A along the direction of double parameters 4 and 5
  LED_RK_ZOOMRECTC = -18,  // rectangle centred on A with the zoom frame about A
  LED_RK_SEGSPLIT = -19,   // segment A-B with the piece between the split point and the foot
  LED_RK_NONE = -16384,    // nothing but the hanging entry
};

// LedRubberLine: the record of led_rubberline (reals in internal units).
struct LedRubberLine {
  double ax = 0, ay = 0;        // start point A
  double aux1x = 0, aux1y = 0;  // point before A (segment move: the far point)
  double aux2x = 0, aux2y = 0;  // the one before that (or the arc centre)
  double bx = 0, by = 0;        // second point B
  double aux3x = 0, aux3y = 0;  // points after B
  double aux4x = 0, aux4y = 0;
  double reals[4] = {0, 0, 0, 0};        // the third is added to the grid step (side marker)
  const char *ptrtext = nullptr;         // pointer text, null none
  int arc1 = 0, arc2 = 0;                // arc sense before A / after B: 1 ccw, 2 cw, else none
  int layer1 = -16384, layer2 = -16384;  // band layers: -8 neutral line, -9 origin colour
  int entry = -1;                        // macro-table entry hanging at the pointer, -1 none
  int always = 0;                        // length readout even with a second band
  int kind = LED_RK_NONE;                // LED_RK_*
  int swapped = 0;                       // the reference points were exchanged
};

// How led_drawsegmove draws the neighbours of a moved segment.
enum {
  LED_SM_PLAIN = 0,   // lines from the neighbours' far points to the moved ends
  LED_SM_FOLLOW = 1,  // the neighbours move along, joined to their old far points
  LED_SM_ADAPT = 2,   // the neighbour lines cut where they meet the moved line
};
// led_drawsegmove: the exclusive-or band of segment A-B of in moved by the shift (sx, sy) in
// colour c. aux 1 / aux 3 are the far points of the edges before A / after B; with arc1 / arc2
// above 0 that edge is an arc about aux 2 / aux 4 (2 the other sense). LED_SM_FOLLOW: an edge
// shifted with the segment (led_segmoveshift; an arc about its shifted centre) and a line back
// to its old far point, one line when the shift runs along the edge; keepstart / keepend leave
// that side's edge out. LED_SM_ADAPT: led_segmoveends along the direction (ux, uy). The layout
// and schematic editors' segment bands.
struct LedSegPts;
void led_drawsegmove(const LedSegPts &in, int arc1, int arc2, double sx, double sy, double ux,
                     double uy, int how, int keepstart, int keepend, int c);

// LedRubberPlace: the record of led_rubbermove.
struct LedRubberPlace {
  int entry = -1;         // moved entry
  int refline = 0;        // reference line from (rx, ry)
  double rx = 0, ry = 0;  // reference point
  double reserved = 0;
  const char *ptrtext = nullptr;
};

// led_rubberline: the line and shape band (codes 0 to 3). 0.
int led_rubberline(int code, double *x, double *y, void *rec);
// led_rubbermove: the moved-element band (codes 0 to 4). 0, or -1 when the height check ran
// out of memory ("Zu wenig Speicherplatz!").
int led_rubbermove(int code, double *x, double *y, void *rec);
// led_rubbercorrect: the pointer (x, y) moved onto the constraint of band kind, from A = (ax, ay):
// LED_RK_ARCCCW, LED_RK_ARCCW onto the circle about B = (bx, by) through A (led_circlepoint);
// LED_RK_SQUARE the smaller difference to A stretched to the larger one (a zero difference takes
// the other); LED_RK_SQUAREC onto the line x + y = ax + ay along the axis of the smaller
// difference; LED_RK_CENTRE to distance radius from A along its direction (radius 0: none).
// 1 for these kinds, 0 for the others (pointer unchanged). The schematic editor's bands share it.
int led_rubbercorrect(int kind, double ax, double ay, double bx, double by, double radius,
                      double *x, double *y);
// led_rubberreadout: the readout text of entry 2 of menu 51 for a value (id LED_M_IND, INR or
// INL) in the display unit; empty for 0 (tests and the loop's callers).
void led_rubberreadout(int id, double value, char *out, int size);
