// The layout display of routix: the full redraw, drawing one placed node, the airlines of a net,
// the table of highlighted nets with its incremental redraw, the progress callback of the load
// and the element load of User Language. They are the layout editor's display routines
// (led_redraw, led_draw, led_color, led_load of the display library) run with routix's profile
// (rtp_routix.h): the reduced display draws no design rule error markers, clearance pattern
// previews or placement matrix.
//
// Highlight requests of routix carry colour 0 (the colour of layer -11) and level 1: a net is
// shown highlighted while its entry has outstanding requests; an entry without requests stays
// until the table is compacted or cleared. Draw modes: 0 paint, 1 erase, 2 draw, 3 XOR.
#pragma once

struct LdmNode;

// rtp_redraw: the full redraw (the "_zoom" event program first when a zoom is pending; the start
// screen until an element was loaded; nothing but the suppression mark 2 while drawing is
// suppressed; the nodes in chunks of the display list size + 1). 0.
int rtp_redraw();
// rtp_drawnode: one placed node with its full colours in the mode. 0, or -1 after "Zu wenig
// Speicherplatz!".
int rtp_drawnode(LdmNode *node, int mode);
// rtp_drawnodehl: one placed node in the highlight pass (items of highlighted nets only).
int rtp_drawnodehl(int mode, LdmNode *node);
// rtp_drawnetairlines: the airlines of the net with table index net (nothing when none).
void rtp_drawnetairlines(int net, int mode);
// rtp_airlinecb: the draw callback of the airline update: the entry at (0, 0). 0.
int rtp_airlinecb(int entry, int mode);

// rtp_highlinc: one highlight request more for the net (a new entry sorted in, marked for the
// next highlight redraw). 0, or -1 after "Zu wenig Speicherplatz!" with the table emptied.
int rtp_highlinc(int net);
// rtp_highldec: one request fewer (nothing when the net has no outstanding request).
void rtp_highldec(int net);
// rtp_highlnet: rtp_highlinc, then rtp_redrawhighl.
int rtp_highlnet(int net);
// rtp_redrawhighl: paint and draw passes over the nodes and airlines of the changed nets and of
// the nets without requests; the marks are cleared. Nothing while drawing is suppressed.
void rtp_redrawhighl();

// rtp_loadprogress: the progress callback of the element load: a negative count is the notice
// that the element is in memory (list positions reset, zoom to the whole element, "_load");
// nodes are drawn as they come, "Connectivity Generierung : %d%% (%s)." for a named part, else
// "Connectivity Generierung : %d%%." at counts 1, 51, 101, ... and at the total. 0.
int rtp_loadprogress(int count, int total, int unused, LdmNode *node);
// rtp_ulloadelem: the element load of User Language (vux_loadelem): a layout (class 100) or a
// part (101) of the file; the layout name given on the command line (or derived from the file
// name) for an empty layout name. 0 loaded, 1..3 loaded with the font, part or pin warning, -1
// failed or refused (the packager question answered no, a command runs), -2 another class
// (nothing touched).
int rtp_ulloadelem(const char *file, int cls, const char *name);
