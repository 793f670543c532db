// Drawing of the placed items of the loaded layout element and of the editor's overlays
// (element boundary, origin, grids, placement matrix, solder-side label, design rule error
// markers).
//
// Draw modes: 0 paint, 1 erase, 2 draw (placed items), 3 exclusive-or. Colours and fill styles
// of layers come from led_color.h; the draw context (led_dc, led_prim.h) is shared with the
// primitives. Drawing never changes the model.
#pragma once

#include "geo_point.h"
#include "ldm_types.h"

// led_drawnode: draws one placed item in the draw mode. 0; -1 after "Zu wenig Speicherplatz!"
// when the scan failed for lack of memory or an aborted vectorisation. Nothing while drawing is
// suppressed.
int led_drawnode(LdmNode *node, int mode);
// led_drawnodehighl: the same scan in the highlight pass (only items of highlighted nets).
int led_drawnodehighl(int mode, LdmNode *node);
// led_drawentry: one macro-table entry at an offset with the given selected flag and fixed
// style, no rule object; the context's draw mode is restored afterwards. 0 or -1.
int led_drawentry(int entry, int mode, int selected, int style, double dx, double dy);
int led_drawdefat(int entry, int mode, double dx, double dy);
// Callback forms: nothing while drawing is suppressed.
void led_drawdefcb(int entry, int mode);
void led_drawentrycb(int entry, int mode, int selected, int style);
// led_drawnetairlines: the airlines of the net with table index net, when it has any.
void led_drawnetairlines(int net, int mode);

// Stroke callbacks of vectorised texts, dashed documentary lines and drill letters: a line, or
// an arc from (x1, y1) to (x2, y2) around (cx, cy) (clockwise when cw is set), in the colour,
// fill style and draw mode of the draw context (led_dc strokecolor, strokestyle, mode). A
// stroke width (led_dc strokewidth) above 0 whose on-screen size reaches the width display
// limit draws the segment's outline at that width, else a hairline. 1 in the collecting pass of
// grouped drawing (one stroke is enough there), else 0.
int led_strokeline(double x1, double y1, double x2, double y2);
int led_strokearc(double x1, double y1, double x2, double y2, double cx, double cy, int cw);

// Overlays.
void led_drawworkframe();
void led_draworigin();
void led_drawgrids();
void led_drawplacematrix();
void led_drawmirrorlabel();
// led_drawdrcerror: the marker of one design rule error entry (the marker callback of the
// check); a negative entry only pumps the window messages.
void led_drawdrcerror(int entry, int mode);
void led_drawdrcerrors();
// led_scanpowvis: the power layer colours and visibility flags of the draw context.
void led_scanpowvis();
// led_textoutline: the corners of the box of a text placed at (x, y) with angle and mirror, in
// plan units, drawn in place of a text too small to read. 0, or -1 (lack of memory).
int led_textoutline(const LdmText *text, double size, const char *shown, double angle, int mirror,
                    double x, double y, GeoPoint out[4]);
