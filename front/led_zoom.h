// View commands that the window programs share with the layout editor: redraw, zoom back, zoom
// out, zoom to a rectangle, zoom by a typed factor and zoom to the whole element, with the
// remembered views they keep, the loading and saving of colour tables (class 501) and the width
// display limit.
//
// Coordinates are internal units of 1/960 inch; a scale is pixels per internal unit at the work
// area (led_st().zoom, the window library's vis_view.zoom). Every zoom copies the view snapshot
// (set only by the zoom to a rectangle and the start-up zoom to a part) into the previous view
// first; the zoom back swaps the current view with the previous one. Without a loaded element
// the zoom commands show led_msgbadlevel and change nothing; the redraw also works without one.
#pragma once

// Zoom levels of the zoom out, ascending (pixels per internal unit).
constexpr double LED_ZOOMLEVELS[] = {0.01, 0.05, 0.1, 0.5, 1.0, 2.0, 3.0, 4.0, 5.0, 10.0, 20.0};
// Smallest extent in x and in y of a zoom window (internal units).
constexpr double LED_ZOOMWINMIN = 0.01;
// Smallest typed zoom factor.
constexpr double LED_ZOOMFACTORMIN = 0.01;

// The remembered views of the zoom commands (internal units; zoom as led_st().zoom). A previous
// zoom of 0 means "none": loading, creating and closing an element reset it. The snapshot is the
// view of the last zoom to a rectangle (or the start-up zoom to a named part).
struct LedViewState {
  double prevx = 0, prevy = 0, prevzoom = 0;  // previous view
  double snapx = 0, snapy = 0, snapzoom = 0;  // view snapshot
};
LedViewState &led_viewstate();
// led_viewsnap: the snapshot becomes the previous view (the first step of every zoom).
void led_viewsnap();
// led_zoomloaded: 1 when an element is loaded, else 0 after led_msgbadlevel (the zoom and
// centring commands' test).
int led_zoomloaded();

// led_cmdredraw: full redraw (the start screen without an element).
void led_cmdredraw();
// led_zoomprev: without a previous view (scale at most 1e-20) the overview; else the previous
// view is shown, the crosshair put on its centre and the view left becomes the previous one.
void led_zoomprev();
// led_zoomout: the largest zoom level below the current scale (25 gives 20, 0.3 gives 0.1); at
// or below the smallest level the scale stays. The centre stays.
void led_zoomout();
// led_zoomrect: fits the rectangle between two corners to 0.95 of the work area, centres on its
// middle, puts the crosshair there and keeps the view as the snapshot. An extent of at most
// LED_ZOOMWINMIN in one direction is fitted by the other; without extent the scale becomes 1.
void led_zoomrect(double x1, double y1, double x2, double y2);
// led_zoomfactor: "Zoomfaktor ? " with the current scale (led_askreal: the program's real
// prompt); a factor below LED_ZOOMFACTORMIN is refused ("Ungueltiger numerischer Wert!");
// cancel changes nothing.
void led_zoomfactor();
// led_zoomall: zoom overview: the workspace box (with the entry being placed at the crosshair)
// fitted to 0.95 of the work area and centred. nodraw 1 only sets scale, view centre and scroll
// bars (no redraw, no zoom display, the pointer stays).
void led_zoomall(int nodraw);

// led_loadcolors: loads a colour table (class 501). mode 0 asks for the name in "lyt.dat" (the
// current table as default), loads it, reports "Farbpalette '%s' geladen." and redraws; mode 1
// loads name without a question or report; mode 2 asks and loads without report. On success the
// colour table status text (led_st().colstatus, User Language string parameter 8 of the layout
// functions) holds the loaded table's name. 0, or -1 (cancelled, or the database error shown).
int led_loadcolors(int mode, const char *name);
// led_savecolors: saves the current colour table under a name chosen in "lyt.dat" ("Farbpalette
// unter '%s' gespeichert."); a cancelled choice saves nothing. 0, or the database error
// message's result.
int led_savecolors();

// led_widedrawlimit: asks "Bahnen Breitendarstellung ab (%smm) ? " for the width display limit
// (led_st().widthlimit, on-screen length) and redraws. 0.
int led_widedrawlimit();

// led_zoomwindow: 104. First point: a point picks corner mode, the alternative button (result 1
// of the plain input) centre mode, anything else stops. The second point is read with the
// rectangle band (from the corner, or centred on the first point) while the input grid is
// released, points outside the workspace are taken without question and the band's bend toggle
// is off; the three come back afterwards. A window narrower than LED_ZOOMWINMIN in x or y is
// refused with "Ungueltiges Fenster!" (view and previous view unchanged).
void led_zoomwindow();
// led_zoomwindowjump: led_zoomwindow with the element boundary not enforced for the whole
// command, and the jump popup menu (rtp_menujump's rows) on the alternative button of the second
// corner: "&Fertig" takes the cursor, "&Weiter" reads again, "%Sprung relati&v" (from the first
// point) and "&Sprung absolut" take the point jumped to (a failed jump reads again), "%&Abbruch"
// and a cancel end the command.
void led_zoomwindowjump(int menu);
