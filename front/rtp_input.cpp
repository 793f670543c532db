// Point input: the display library's input loop, bands, jumps and hooks under their front-end
// names.
#include "rtp_input.h"

#include "ldm_types.h"
#include "led_ask.h"
#include "led_coord.h"
#include "vis_pointer.h"

// The loop takes two reference pairs; both get (refx, refy), so they cannot differ through this
// wrapper.
int rtp_inputloop(RtpRubberFunc cb, void *data, int snap, int anglelock, double refx, double refy,
                  double *ox, double *oy) {
  return led_inputloop(cb, data, snap, anglelock, refx, refy, refx, refy, 0, ox, oy);
}

int rtp_rubberband(int phase, double *x, double *y, void *spec) {
  return led_rubberline(phase, x, y, spec);
}

int rtp_inpoint() { return led_inputplain(0, 0); }

int rtp_inpointref(int kind, double refx, double refy, int linelayer, double x2, double y2,
                   int linelayer2) {
  return led_inputline(kind, 0, refx, refy, nullptr, 0, linelayer, x2, y2, nullptr, 0, linelayer2,
                       nullptr);
}

int rtp_getpoint() { return led_waitpoint(0, 0); }

// Takes the same arguments as rtp_inpointref and fills the remaining ones alike; only the routine
// called differs, so a change to one argument list usually belongs in the other too.
int rtp_getpointref(int kind, double refx, double refy, int linelayer, double x2, double y2,
                    int linelayer2) {
  return led_inputpolypt(kind, 0, refx, refy, nullptr, 0, linelayer, x2, y2, nullptr, 0, linelayer2,
                         nullptr);
}

int rtp_inangleend(double *x, double *y, double cx, double cy, double angle) {
  return led_askangleend(x, y, cx, cy, angle);
}

// Only the sign of the result survives: any negative value gives -1, while 0 and positive values
// such as 1 give 0.
int rtp_coordabs(double x, double y) { return led_coordabs(x, y, 0) < 0 ? -1 : 0; }

int rtp_coordrel(double x, double y) { return led_coordrel(x, y, 0) < 0 ? -1 : 0; }

int rtp_jumpdialog(double *x, double *y, double refx, double refy, int relative) {
  // The absolute form ignores refx and refy and passes 0, 0 instead, so their values do not matter
  // there.
  int r = relative ? led_coorddialog(x, y, refx, refy, LED_CD_REL) : led_coorddialog(x, y, 0, 0, 0);
  return r < 0 ? -1 : 0;
}

int rtp_ulinpoint(double x, double y, double *ox, double *oy, int mode) {
  return led_inpoint(x, y, ox, oy, mode);
}

int rtp_ulinpointmenu(double x, double y, double *ox, double *oy, int mode, LedInpointFunc fn,
                      void *ctx) {
  return led_inpointmenu(x, y, ox, oy, mode, fn, ctx);
}

int rtp_ulaskcoord(double *x, double *y, int absolute) {
  // The flag is turned round: absolute 1, or any other non-zero value, passes 0, and absolute 0
  // passes 1.
  int r = led_askcoord(x, y, absolute ? 0 : 1);
  return r < 0 ? -1 : 0;
}
