// Layer colours, display patterns and layer names of the window programs that show a layout,
// the colour table load, two drawing helpers, the helpers of the table of highlighted nets and
// a few one-line messages. Each runs over the program's own layer colour table and highlight
// table (the display library's, led_color.h; one program per process).
//
// Colour: a VisColor code, negative when the layer is invisible (the code's complement), 0 for
// a code outside the table. Display pattern: 0 outline, 1 solid, 2 hatched, 3 + 16 n pattern n;
// 1 for a code outside the table. Special layer -5 stands for the top signal layer while its
// own colour is 0; otherwise it colours the top signal layer.
#pragma once

#include "geo_point.h"

// rtp_laycolor: the colour of a layer code (above). The code -16384 (no layer) has none (0).
int rtp_laycolor(int layer);
// rtp_layfillmode: the display pattern of a layer code.
int rtp_layfillmode(int layer);
// rtp_layername: the name of a layer code (at most 60 bytes, valid until the next call):
// documentary "%s Seite %d" / "%s Beide Seiten" with the setup's name (without menu prefix
// characters and mnemonic), unnamed ones "Dokumentarlage %d Seite %d" / "Dokumentarlage %d Beide
// Seiten"; 0..767 "Lage %d"; 768..779 "Power %d"; -1 "Alle Lagen", -2 "Umrandung", -6
// "Innenlagen", -5 the setup's name of the top signal layer; every other code "".
const char *rtp_layername(int layer);

// rtp_loadcoltab: loads the colour table name (class 501) for the loaded element: the element's
// own table from its design file when colours are stored with the element and the file holds
// one, else the named table of "lyt.dat"; the copy of "lyt.dat" in the alternative configuration
// directory is the other candidate of the file choice, taken first under the program's
// preference (led_st().libfirst; in both cases when the profile says so, LedProfile
// altconfall). 0, or -1 with the database error set.
int rtp_loadcoltab(const char *name);

// rtp_drawpolyedges: the closed outline of a point list edge by edge: a straight edge as a
// line, an edge to an arc centre point as the arc to the point after it (type 2 clockwise);
// unclipped selects the drawing calls without clipping. Colour and draw mode passed on.
void rtp_drawpolyedges(const GeoPoint *points, int count, int unclipped, int colour, int mode);
// rtp_drawsample: the sample of a display kind in the box (x1, y1)-(x2, y2); nothing for colour
// 0: kind 0 (and below) the outline, 1 the filled box, 2 the program's third lines or corner
// marks (LedProfile samplecorners), kind k >= 3 the box filled with pattern k - 3 in draw mode 2.
void rtp_drawsample(int kind, int colour, float x1, float y1, float x2, float y2);

// rtp_compactlist: drops the highlighted-net entries without outstanding requests (order kept;
// the table freed when none remains). The new entry count.
int rtp_compactlist();
// rtp_highlfind: the index of the net's entry in the table of highlighted nets, -1 when none.
int rtp_highlfind(int net);

// rtp_showerrcount: "Fehler : %d" in line 0 of the status panel (menu 51), lines 1 and 2 empty,
// the panel shown.
void rtp_showerrcount(int count);
// One-line error messages: "Der Zeichen Font kann nicht geladen werden!", "Position ausserhalb
// der Elementgrenzen!".
void rtp_msgnofont();
void rtp_msgoutside();
// Answers of a program without element previews in the selection dialogs of User Language: no
// settings slot of the class, no preview callback. Both -1.
int rtp_noclassslot();
int rtp_nopreview();
