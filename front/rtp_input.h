// Point input of the window programs that show a layout: the one input loop with its rubber
// bands, the wrappers that serve the view popup and key programs, the point on a line of given
// angle, the absolute and relative coordinate entry and the User Language point hooks. They are
// the display library's input routines (led_input.h, led_rubber.h, led_coord.h) over the
// program's own display state; what differs per program comes from its profile (LedProfile of
// led_state.h: a click or a typed point outside the element boundary asked about or refused,
// the dialog form and dialog keys of the coordinate entry).
//
// Results of the inputs: 0 a point was clicked, 1 cancelled (right button or Escape), 2 the view
// popup was asked for (middle button), 3 a key that runs a program was pressed; the repeating
// inputs (rtp_getpoint, rtp_getpointref) serve 2 and 3 themselves and answer only 0 or 1. The
// point is the cursor position (vis_pointer). Coordinates in internal units of 1/960 inch, User
// Language coordinates in metres.
#pragma once

#include "led_input.h"
#include "led_rubber.h"

// RtpRubberFunc: a rubber-band callback (phase, &x, &y, data); phases 0 erase, 1 draw, 2 start,
// 3 final (may move the returned point), 4 idle. RtpRubberSpec: the record of rtp_rubberband.
using RtpRubberFunc = LedRubberFunc;
using RtpRubberSpec = LedRubberLine;
enum {
  RTP_RUB_ERASE = 0,
  RTP_RUB_DRAW = 1,
  RTP_RUB_START = 2,
  RTP_RUB_FINAL = 3,
  RTP_RUB_IDLE = 4
};
// (unary plus: the two enumerations compare as their int values)
static_assert(+RTP_RUB_ERASE == +LED_RUB_ERASE && +RTP_RUB_DRAW == +LED_RUB_DRAW &&
                  +RTP_RUB_START == +LED_RUB_START && +RTP_RUB_FINAL == +LED_RUB_END &&
                  +RTP_RUB_IDLE == +LED_RUB_STAY,
              "the phases are the display library's");

// rtp_inputloop: one input with the callback cb on data: snapping with snap, the angle lock
// from (refx, refy) with anglelock. The point goes to *ox, *oy and the cursor. 0..3 (above).
int rtp_inputloop(RtpRubberFunc cb, void *data, int snap, int anglelock, double refx, double refy,
                  double *ox, double *oy);
// rtp_rubberband: the band of the line and shape kinds (LED_RK_*: -1 line, -2 rectangle, -3
// circle about the cursor, -4/-5 arcs, -6..-8 segment bands, -10 circle about the reference,
// -12 ruler, -13/-18 zoom boxes, -14 square, -15 centred square, -16 centred rectangle, -17
// line along the angle direction) or a macro-table entry dragged with the cursor; every figure
// drawn in XOR, erased by drawing it again.
int rtp_rubberband(int phase, double *x, double *y, void *spec);
// rtp_inpoint: one input without band, snapping or angle lock.
int rtp_inpoint();
// rtp_inpointref: one input with rtp_rubberband of kind (or a dragged entry) from the reference
// point with the line layer, and the second point with its line layer (-16384 none); snapping
// on, the angle lock for lines, rulers and dragged entries with a line layer.
int rtp_inpointref(int kind, double refx, double refy, int linelayer, double x2, double y2,
                   int linelayer2);
// rtp_getpoint, rtp_getpointref: rtp_inpoint and rtp_inpointref repeated until a point (0) or a
// cancel (1): the view popup and key programs run meanwhile.
int rtp_getpoint();
int rtp_getpointref(int kind, double refx, double refy, int linelayer, double x2, double y2,
                    int linelayer2);
// rtp_inangleend: "Winkelendpunkt platzieren!" and a point on the line from the centre at the
// angle (radians), the view popup and key programs served. 0 with the point, -1 cancelled.
int rtp_inangleend(double *x, double *y, double cx, double cy, double angle);
// rtp_coordabs, rtp_coordrel: the coordinate entry from the cursor (x, y): absolute coordinates
// from the element origin, relative ones from (x, y), in the program's dialog or, with a queued
// User Language answer, through the length and angle prompts ("@" to the X prompt: polar). On
// success the cursor and crosshair move to the point (redrawn when it lies outside the view).
// 0, or -1 cancelled or refused.
int rtp_coordabs(double x, double y);
int rtp_coordrel(double x, double y);
// rtp_jumpdialog: the dialog "Sprung relativ" / "Sprung absolut" (fields from 0, a polar page,
// the unit radios): the point from the reference point (relative) or the element origin. 0 with
// the point in *x, *y; -1 cancelled.
int rtp_jumpdialog(double *x, double *y, double refx, double refy, int relative);

// User Language hooks (metres). rtp_ulinpoint: the point input of vux_inpoint from (x, y) with
// the band of mode (1 rectangle, 2 line, 3 circle, 4 ruler, 5 zoom box, 6 square, 7 centred
// square, 8 centred rectangle, 9 and 10 the internal point list dragged as a line or closed
// outline, 11 circle about the cursor, 12 angle line, 13 centred zoom box, 14 a plain point
// without band; others no band). 0 with the point in *ox, *oy; -1 cancelled. The rubber-band
// width (double parameter 3) is 0 afterwards.
int rtp_ulinpoint(double x, double y, double *ox, double *oy, int mode);
// rtp_ulinpointmenu: the same (modes 1..13) with fn answering the right button with the cursor
// (metres, may be moved): 0 take it and end, 1 or 9001 take it and go on, 2 take it and restart
// a dragged list, -1 or 9000 end with -1, others go on.
int rtp_ulinpointmenu(double x, double y, double *ox, double *oy, int mode, LedInpointFunc fn,
                      void *ctx);
// rtp_ulaskcoord: askcoord: (x, y) in metres in and out; absolute 1 rtp_coordabs, else
// rtp_coordrel. The entry's result; the values change only when it succeeded.
int rtp_ulaskcoord(double *x, double *y, int absolute);
