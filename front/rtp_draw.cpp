// Drawing helpers: the display library's routines under their front-end names.
#include "rtp_draw.h"

#include "led_color.h"
#include "led_draw.h"
#include "led_msg.h"
#include "led_prim.h"
#include "led_view.h"

namespace {

// The fill of a wide segment: the layer's pattern with the context's override, or an outline.
int segfill(int layer, int fill) { return fill ? led_layfillmode(layer, led_dc.fixedstyle) : 0; }

// Trace display mode whose trace is drawn with its fill and nothing else (led_showtrace).
constexpr int kFilledOnly = 1;

}  // namespace

int rtp_drawline(double x1, double y1, double x2, double y2) {
  return led_strokeline(x1, y1, x2, y2);
}

int rtp_drawarc(double x1, double y1, double x2, double y2, double cx, double cy, int direction) {
  return led_strokearc(x1, y1, x2, y2, cx, cy, direction);
}

void rtp_drawwideline(double x1, double y1, double x2, double y2, double width, int colour,
                      int mode, int layer, int fill) {
  led_showtrace(x1, y1, x2, y2, width, segfill(layer, fill), colour, mode, kFilledOnly, 1, layer);
}

void rtp_drawwidearc(double x1, double y1, double x2, double y2, double cx, double cy,
                     int direction, double width, int colour, int mode, int layer, int fill) {
  led_showarctrace(x1, y1, x2, y2, cx, cy, direction, width, mode, kFilledOnly, layer, colour,
                   segfill(layer, fill));
}

void rtp_drawborder() { led_drawworkframe(); }

void rtp_drawgrid() { led_drawgrids(); }

int rtp_drawentry(int entry, int mode, double x, double y) {
  return led_drawdefat(entry, mode, x, y);
}

void rtp_unflagnodes() { led_unflagnodes(); }

int rtp_loadwarnings() { return led_loadwarnings(1); }
