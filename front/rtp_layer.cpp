// Layer colours, patterns and names, the colour table load, the drawing helpers, the highlight
// table helpers and the messages: the display library's routines under their front-end names.
#include "rtp_layer.h"

#include "ldm_layer.h"
#include "led_color.h"
#include "led_colpanel.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_prim.h"
#include "led_state.h"

int rtp_laycolor(int layer) { return layer == LDM_LAYER_NONE ? 0 : led_getlaycolor(layer); }

int rtp_layfillmode(int layer) { return led_getlaypattern(layer); }

const char *rtp_layername(int layer) { return led_layername(layer); }

int rtp_loadcoltab(const char *name) {
  const LedState &s = led_st();
  return led_readcoltab(name, s.colortablemode, s.elemclass, s.file.c_str(), s.elemname.c_str());
}

void rtp_drawpolyedges(const GeoPoint *points, int count, int unclipped, int colour, int mode) {
  led_drawoutline(points, count, unclipped, colour, mode);
}

void rtp_drawsample(int kind, int colour, float x1, float y1, float x2, float y2) {
  led_drawpattern(x1, y1, x2, y2, kind < 0 ? 0 : kind, colour);
}

int rtp_compactlist() {
  led_compacthighl();
  return led_highl().count;
}

int rtp_highlfind(int net) { return led_findhighl(net, nullptr, nullptr, 0); }

void rtp_showerrcount(int count) { led_showerrcount(count); }

void rtp_msgnofont() { led_msgshow(LED_M_FONTFAIL); }

void rtp_msgoutside() { led_msgoutside(); }

int rtp_noclassslot() { return -1; }

int rtp_nopreview() { return -1; }
