// Layer panels and the colour picker of routix: the colour table panel, the layer change panel,
// the documentary layer panel, the colour and pattern picker and the two User Language hooks
// of the layer colour word. They are the display library's panels (led_colpanel.h,
// led_layerask.h) over routix's colour table: every clickable item enters its key as the answer
// of the panel's prompt, so a panel can be typed or answered by queued interactions.
//
// Colour word of User Language: bits 0-19 the colour code, bits 20-21 the display mode (0 solid,
// 1 outline, 2 hatched, 3 pattern with its number in bits 24-28), the whole word inverted when
// the layer is invisible.
#pragma once

// rtp_colorpanel: the colour table panel (signal, power, special and documentary layers with
// their colour fields, the palette). 0 with a chosen layer code in *layer; with a palette colour
// chosen ("f%d") every layer key sets that colour and the panel stays; -1 when ended or
// cancelled ("Ungueltige Lagenangabe!" for a key that names no layer).
int rtp_colorpanel(int *layer);
// rtp_layerpanel: the layer change panel of the signal layers (and the documentary view): 0 with
// the new layer in *layer (in: the current one; "+" and "-" step from it), -1.
int rtp_layerpanel(int *layer);
// rtp_doclayerpanel: the documentary layer panel: keys "d%ds1", "d%ds2", "d%dsa" give 1024 + 16
// (n - 1) + side (0, 1, 2). 0 with the code, -1.
int rtp_doclayerpanel(int *layer);
// rtp_colorpick: the colour and pattern picker of the layer (with Shift or Ctrl held, or the
// right or middle button, the layer's visibility is toggled instead). 0 after a choice or a
// toggle, -1 when cancelled.
int rtp_colorpick(int layer);
// rtp_ulgetcolor: the colour word of the layer (vux_getcolor).
int rtp_ulgetcolor(int layer);
// rtp_ulsetcolor: sets the layer's colour, visibility and display mode from the colour word
// (vux_setcolor); a redraw becomes due. 0, or -1 when a setting failed.
int rtp_ulsetcolor(int layer, int word);
