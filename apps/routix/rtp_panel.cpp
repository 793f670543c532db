// Layer panels and the colour picker: the display library's panels under routix's names.
#include "rtp_panel.h"

#include "led_color.h"
#include "led_colpanel.h"
#include "led_hooks.h"
#include "led_layerask.h"
#include "led_state.h"

int rtp_colorpanel(int *layer) { return led_colorpanel(layer); }

int rtp_layerpanel(int *layer) { return led_laypanel(layer); }

int rtp_doclayerpanel(int *layer) { return led_askdoclayer(layer, 1); }

int rtp_colorpick(int layer) { return led_laypalette(layer, 0); }

int rtp_ulgetcolor(int layer) { return led_laycolorfull(layer); }

int rtp_ulsetcolor(int layer, int word) {
  int r = led_setcolorpat(layer, word);
  led_st().zoompending = 1;
  return r;
}
