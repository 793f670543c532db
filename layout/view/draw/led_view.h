// Redraw and view changes of the layout editor: the full redraw with its chunked, attribute-
// grouped display list, the highlight redraw, zoom, pan and refresh, grid coupling, showing a
// hidden layer, the Undo and Redo entry texts of the main menu and the menu input.
#pragma once

#include <string>

struct LdmNode;

// led_displistsize: the display list size, read once from "VUX_DISPLIST" (decimal; unset, not a
// positive int, trailing characters or beyond int: 2000). A full redraw takes nodes in chunks
// of this size + 1.
int led_displistsize();
// led_redraw: full redraw of the work area (another editor's own through led_shellops().redraw). 0.
int led_redraw();
// LedRedrawStats: what the full redraws did since the counters were last cleared: nodes walked
// (every pass over a chunk counts each of its nodes) and nodes drawn (walked and in view).
struct LedRedrawStats {
  long long walked = 0, drawn = 0;
};
LedRedrawStats &led_redrawstats();
// led_redrawnotraces: the work area while the router works: cleared, then the work frame, the
// origin, the grids and every live node inside the view except traces and vias (the router draws
// its own). Nothing but the suppression mark 2 while drawing is suppressed. 0.
int led_redrawnotraces();
// led_refresh: without an element the zoom event program, else led_redraw.
int led_refresh();
// led_refreshhook: User Language refresh hook (led_viewrefresh).
void led_refreshhook();
// led_redrawnested: led_redraw as view command 101 from inside a running command.
int led_redrawnested();
// led_redrawhighl: paint and draw passes over the nodes of highlighted nets whose redraw state
// asks for it, then their airlines; every entry's redraw state becomes 0.
void led_redrawhighl();
// led_redrawflagged: the selection mask (led_st().selmask) becomes flags, so that nodes carrying
// one of its bits are drawn highlighted; then node alone, or without a node every live node inside
// the view that carries one of the bits, is drawn in draw mode 2. While drawing is suppressed
// only the mask is stored. 0.
int led_redrawflagged(int flags, LdmNode *node);
// led_unflagnodes: takes the selection marks back from the screen: every node inside the view
// that carries a bit of the selection mask (led_st().selmask) is drawn in draw mode 1 with the
// mask and then in draw mode 2 without it; the mask ends at 0. Nothing is drawn while drawing is
// suppressed.
void led_unflagnodes();
// led_highlpart: a highlight request (colour 0, level 1) for the net of every pin of netlist part
// `part` (pins without a net are passed over), then one led_redrawhighl. 0; 1 when the part is
// not in the netlist (nothing changes); -1 when the table could not grow (the requests entered
// before stay, nothing is drawn).
int led_highlpart(const char *part);
// led_unhighlpart: withdraws those requests, redraws the highlighted nets once and drops the
// entries left without requests. 0; 1 when the part is not in the netlist.
int led_unhighlpart(const char *part);
// led_viewrefresh: frame rebuilt, view test, redraw unless the text screen is shown.
void led_viewrefresh();
// led_viewcenter: new view centre (scroll bars set), view test, zoom pending, redraw.
void led_viewcenter(double x, double y);
// led_boxchanged: the end of an undoable change of the element's box or origin: the element state
// into the current undo slot, the editor's copy taken, the element view test and a full redraw.
void led_boxchanged();
// led_setzoom: new zoom factor (window library scale), view test, zoom pending, redraw.
void led_setzoom(double zoom);
// led_setgridmode: grid coupling: 0 independent; 1..4 input grid = background grid x 0.25, 0.5,
// 1, 2; 16, 32, 48, 64 background grid = input grid x 0.25, 0.5, 1, 2 and redraw unless the text
// screen is shown; other values ignored. Accepted modes are stored as the coupling word.
void led_setgridmode(int mode);
// led_showlayer: the layer's colour when visible; else makes it visible (its stored colour when
// hidden with one below -1, else colour) and with redraw set redraws. Returns the colour shown.
int led_showlayer(int layer, int colour, int redraw);
// led_undomenutexts: the texts of the main menu's Undo (9003) and Redo (9004) entries and whether
// they are enabled, from the undo step names: "&Undo %s" / "&Undo", "&Redo %s" / "&Redo".
void led_undomenutexts(std::string *undo, int *undoon, std::string *redo, int *redoon);
// led_storependingname: when the data model asks for a new level and the names changed, the
// pending name goes into the current slot and names-changed is cleared.
void led_storependingname(int newlevel);
