// artscope's colour palette command (107): with colours by D-code the D-code colour table, a
// popup over the work area whose fields enter their names as answers ("D-Code (Dn[f|l|b]) ? ",
// cvw_colors.h); with colours by layer the layout display's layer colour panel ("Lage
// (1..100/P1..12) ? "); for the target chosen the layout display's colour picker over the top of
// the window (the second and third button switch the target off and on instead). A cancelled
// picker ends the command.
#pragma once

// cvw_palettewire: the command wired into the command table.
void cvw_palettewire();
// cvw_dcodecolors: the D-code colour table. Rows from the first shown D-code (kept across calls,
// at least 10): "D%-3d %s %d/%d" (number, type name, flash and line count) with the flash, line
// and outline colour fields; record 9 ("G36/G37") with its line and outline fields; the 16
// palette fields. A chosen palette colour is given to every target answered (only the colour)
// and to a whole column with "mf", "ml", "mb", the table shown again. 0 with the D-code and the
// column ('f', 'l' or 'b') of a target answered without a chosen colour; -1 when ended (empty
// answer, "(Ende)", cancel) or for an answer that is no name ("Ungueltiger numerischer Wert!").
// The caller closes the popup (vis_poprestore).
int cvw_dcodecolors(int *dcode, char *column);
// cvw_dcodetoggle: the column's colour switched off or on again (c becomes ~c; 0 becomes 15).
void cvw_dcodetoggle(int dcode, char column);
// cvw_layercolors: the layer colour panel (the layout display's, led_colorpanel: signal, power
// and special layers, the documentary page, palette colour assignment, colour tables): 0 with
// the layer code of a layer chosen without a palette colour, -1 when it ends. The caller closes
// the popup (vis_poprestore).
int cvw_layercolors(int *layer);
// cvw_layertoggle: the layer switched off or on again (c becomes ~c, with the drill class rules
// of led_setlaycolor; 0 becomes 14).
void cvw_layertoggle(int layer);
