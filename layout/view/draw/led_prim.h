// Display primitives of the layout editor: traces with their clearance outline and live check,
// arc traces, thermal symbols, the ruler, popup polygons, outlines of point lists and the markers
// of edited point lists, plus scanner filters and the element view test.
//
// Colours are window library colour codes; fill modes as the window library's polygon modes
// (0 outline, 1 solid, 2 open line, 3 + 16 n pattern n, 4/8/12 dashed); draw modes 0 paint,
// 1 erase, 2 draw, 3 exclusive-or. Coordinates in internal units (1/960 inch).
#pragma once

#include "geo_point.h"
#include "ldm_types.h"

// The draw context shared by the element drawing and the primitives (one instance; the editor
// is single-threaded). Set up by led_drawnode / led_drawnodehighl / led_drawentry.
struct LedDrawCtx {
  int mode = 2;        // draw mode
  int highlpass = 0;   // highlight pass (led_drawnodehighl)
  int selected = 0;    // the node has a bit of the selection mask
  int highlcolor = 0;  // colour and style of layer -11
  int highlstyle = 1;
  int shortcolor = 0;  // colour of layer -11 with the style of layer -10
  int shortstyle = 1;
  double strokewidth = 0;  // stroke width of vectorised shapes (0 thin)
  int strokelayer = 0;
  int strokecolor = 0;  // colour of the strokes (led_strokeline, led_strokearc)
  int strokestyle = 1;  // fill style of wide strokes (texts solid, documentary lines theirs)
  int color = 0;        // current colour (set by the layer filter)
  int entrytype = -1;   // LDM_ITEM_* of the node's entry, -1 none
  int ruleobj = -1;     // node's rule object id
  int fixedstyle = 1;   // style of fixed or glued elements, 1 = layer style
  int pickmode = 0;     // 0 none, 1 pick points, 2 wide, 3 filled
  int pickcolor = 0;
  double picksize = 0;  // 1.5 mm / zoom
  int padstacks = -1;   // padstack counter of the scan
  int pickdrawn = 0;
  int powcolor[12] = {};    // colour per power layer, -1 invisible
  int powvis = 0;           // a power layer is visible
  int powdrillvis = 0;      // a power layer or a drill class layer is visible
  int depthoff = 0;         // scan depth of the node's own items
  int collecting = 0;       // collecting pass of grouped drawing: one stroke per text is enough
  int companion = 0;        // the parallel companion of a trace is being drawn
  int complevel = -1;       // connectivity level of the companion trace
  int tracelevel = -1;      // connectivity level of the trace being drawn
  LdmNode *node = nullptr;  // node being drawn
  // Preview drawing (element preview): scale factors of the popup area and its origin.
  int preview = 0;
  double popsx = 1, popsy = 1, popox = 0, popoy = 0;
};
extern LedDrawCtx led_dc;

// led_showtrace: one straight trace segment of the given width; tracemode and plain per the
// trace display modes (below 3 trace only; 3 with clearance outline; above 3 the outline shows
// the online check). Draws the parallel companion when the settings ask for one.
void led_showtrace(double x1, double y1, double x2, double y2, double width, int fillmode,
                   int colour, int drawmode, int tracemode, int plain, int layer);
// led_showarctrace: one arc trace segment from (x1, y1) to (x2, y2) around (cx, cy).
void led_showarctrace(double x1, double y1, double x2, double y2, double cx, double cy, int cw,
                      double width, int drawmode, int tracemode, int layer, int colour,
                      int fillmode);
// led_drawthermal: thermal symbol of radius r in the current colour; nothing when the thermal
// line width makes the gaps vanish.
void led_drawthermal(double x, double y, double r, int fillmode, int unclipped);
// led_drawruler: ticks along the measured line (exclusive-or, white or black on an inverted
// display); nothing when zoomed in beyond 300.
void led_drawruler(double x1, double y1, double x2, double y2);
// led_drawpopuppoly: the point list scaled into the popup area and drawn there (draw mode 2).
void led_drawpopuppoly(int n, const GeoPoint *points, int fillmode, int colour);
// led_drawoutline: the edges of a closed point list as thin lines and arcs.
void led_drawoutline(const GeoPoint *points, int n, int unclipped, int colour, int drawmode);
// Markers of the marker size (state markersize) in the pick point mode of the draw context.
void led_drawmarker(double x, double y, int drawmode, int colour);
void led_drawarrow(int colour, double x, double y, double dx, double dy);
void led_drawmidmark(double x, double y, double dx, double dy, int colour);
// led_markpoints: markers of an edited point list (colour: the draw context's pick colour).
void led_markpoints(const GeoPoint *points, int n, int closed);
// led_netmindist: the net's minimum distance, at least the default one.
double led_netmindist(int net);
// led_elemviewtest: sets the whole-element-in-view flag of the editor state and returns it.
int led_elemviewtest();
// Scanner layer filters: documentary layers (1024 and up); the one layer given by
// led_setgivenlayer.
int led_isdoclayer(int layer);
void led_setgivenlayer(int layer);
int led_isgivenlayer(int layer);
// led_primwork: the display's geometry work structure.
GeoWork *led_primwork();
