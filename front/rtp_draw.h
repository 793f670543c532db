// Drawing helpers of the window programs that show a layout: the stroke callbacks of vectorised
// texts and dashes, single segments drawn with their width, the element boundary and the
// display grids, one macro-table entry, taking selection marks back, and the warnings after a
// load. They are the display library's routines (led_draw.h, led_view.h) over the program's own
// display state; colours are VisColor codes, draw modes 0 paint, 1 erase, 2 draw, 3 XOR;
// coordinates in internal units of 1/960 inch.
#pragma once

// rtp_drawline, rtp_drawarc: the stroke callbacks (line; arc from the start to the end around
// the centre, direction 1 clockwise) in the colour, fill style, width and draw mode that their
// caller set in the draw context (led_dc strokecolor, strokestyle, strokewidth, mode): a width
// whose on-screen size reaches the width display limit draws the segment's outline, else a
// hairline. 0 (1 in the collecting pass of grouped drawing).
int rtp_drawline(double x1, double y1, double x2, double y2);
int rtp_drawarc(double x1, double y1, double x2, double y2, double cx, double cy, int direction);
// rtp_drawwideline, rtp_drawwidearc: one segment of a width as its outline; with fill set the
// outline is filled with the layer's display pattern and the draw context's fill override
// (led_dc fixedstyle; outline only in draw mode 3), else drawn as an outline.
void rtp_drawwideline(double x1, double y1, double x2, double y2, double width, int colour,
                      int mode, int layer, int fill);
void rtp_drawwidearc(double x1, double y1, double x2, double y2, double cx, double cy,
                     int direction, double width, int colour, int mode, int layer, int fill);

// rtp_drawborder: the element boundary in the colour of layer -8 (nothing without element or
// colour): bars 3 pixels wide with the background grid as lines and an input grid of at least
// 3 mm on screen, else one rectangle outline in draw mode 0.
void rtp_drawborder();
// rtp_drawgrid: with an element loaded, the input grid (colour of -9, when shown and at least
// 3 mm on screen) and the background grid (colour of -8, at least 3 mm on screen) with the
// explicit grid lists.
void rtp_drawgrid();
// rtp_drawentry: the macro-table entry displaced by (x, y) with full colours, fill override 1
// and no selection. 0, or -1 after "Zu wenig Speicherplatz!".
int rtp_drawentry(int entry, int mode, double x, double y);
// rtp_unflagnodes: the nodes inside the view that carry a bit of the selection mask drawn in
// mode 1 with the mask and then in mode 2 without it; the mask ends at 0.
void rtp_unflagnodes();
// rtp_loadwarnings: the warning boxes after an element load (traces and areas not taken over,
// areas without a net, undefined design rule blocks); the number of boxes shown.
int rtp_loadwarnings();
