// Schematic display: the drawing of the loaded element through the object walk's four drawing
// callbacks (macro, connection, polygon, text), the full redraw in chunks of the display list,
// the highlight, flagged and net redraws, the background (workspace boundary, origin, grids), and
// the primitives that the plot outputs share (wide lines and arcs, the boundary-in-view flag).
//
// Units: internal units (1/960 inch) for drawing; node boxes and connection coordinates in
// connection units (SED_CONUNIT internal units). Draw modes: 0 overwrite, 1 erase, 2 draw,
// 3 XOR; modes 1 and 2 clear and merge colour bits, so a highlight is the highlight colour OR-ed
// into an item's colour. Fill styles are window-library polygon modes (1 solid, 3 + 16 n
// pattern n).
#pragma once

#include "sed_types.h"

// The draw context: set by each draw entry before its walk, read and updated by the callbacks.
struct SedDrawCtx {
  int mode = 2;             // draw mode
  int highlighted = 0;      // node flags AND highlight mask non-zero
  int hlcolor = 0;          // colour entry 10
  int nethlcolor = 0;       // entry 10 as well; 0 for a bare object
  int fastnet = 0;          // the net redraw runs with VUX_DGRFDRAW set
  int netredraw = 0;        // the net redraw runs
  int state = 0;            // -1 not plotted in the variant, > 0 tag symbol, 0 normal
  int taglinkdrawn = 0;     // the marker's tag link was found
  int needsredraw = 0;      // a tag link was not found: the node keeps its redraw flag
  int rotbit = 1;           // rotation bit of the current placement (1 << quarter turns)
  int mirbit = 32;          // 16 mirrored, 32 not
  int conobj = -1;          // the node's object when it is a connection line
  SedNode *node = nullptr;  // node drawn (null for bare objects)
  int objkind = -1;         // kind of the node's object
  int rule = -1;            // the node's rule id
  int pickdone = 0;         // the first pick marker of a macro was drawn
  double markersize = 0;    // 56.69291338582678 / zoom
  int pickcolor = 0;        // colour entry 9
  int color = 0;            // colour of the item drawn
  double width = 0;         // line width; 0.01 or less draws hairlines
  int fill = 1;             // fill style of wide lines and filled outlines
  int unclipped = 0;        // the item lies wholly inside the view
  int jctmacro = -1;        // junction marker macro (looked up at every full redraw)
};
extern SedDrawCtx sed_dc;

// ---- Draw entries --------------------------------------------------------------------------

// sed_drawnode: draws one node in the mode; clears its redraw flag (unless a tag link stayed
// unresolved in the flagged redraw). 0, or -1 after the lack-of-memory message.
int sed_drawnode(SedNode *node, int mode);
// sed_drawobject: an object outside the figure list at the offset (x, y) (elements being placed);
// simple leaves out connections and texts. 0 or -1.
int sed_drawobject(int object, int mode, int simple, double x, double y);
// sed_drawobjidx: sed_drawobject at the object's own place; 0.
int sed_drawobjidx(int object, int mode);
// sed_redraw: full redraw of the work area. 0.
int sed_redraw();
// sed_refresh: without an element the "_zoom" event program, else sed_redraw. 0.
int sed_refresh();
// sed_redrawmarked: stores the highlight mask and draws every node whose flags meet it (mode 2).
void sed_redrawmarked(int mask);
// sed_unmarknodes: every node meeting the mask erased, then drawn with mask 0; the mask ends 0.
void sed_unmarknodes();
// sed_redrawnets: every node carrying a net with the redraw mark: flags bit 1 paints it out
// (mode 0, error display 0), bit 2 draws it (mode 2); VUX_DGRFDRAW limits it to connections and
// marker graphics of the marked nets. Every redraw mark is cleared.
void sed_redrawnets(int flags);
// sed_redrawflagged: erases (error display 0) and draws every node with the redraw flag.
void sed_redrawflagged();

// ---- Background ------------------------------------------------------------------------------

// sed_drawgrid: background grid (dots or lines) and input grid, each when both steps exceed
// 1e-20 and reach 113.38582677165356 multiplied by the zoom; colour entry 8, mode 0.
void sed_drawgrid();
// sed_drawborder: the element boundary in entry 8; three-pixel bars when the grid is drawn as
// lines and the input grid is shown.
void sed_drawborder();
// sed_draworigin: the origin cross (+-188.9763779527559) in entry 9, mode 0.
void sed_draworigin();
// sed_setgridmode: grid coupling: 0 independent; 1..4 input grid 0.25, 0.5, 1, 2 x background
// grid; 16, 32, 48, 64 background grid 0.25, 0.5, 1, 2 x input grid and redraw unless text
// output covers the work area; other values change nothing.
void sed_setgridmode(int state);

// ---- Primitives ------------------------------------------------------------------------------

// sed_drawline, sed_drawarc: with the context's width: hairline (clipped unless the context is
// unclipped) or filled wide outline in the context's fill style; colour and mode of the context.
void sed_drawline(double x1, double y1, double x2, double y2);
void sed_drawarc(double xs, double ys, double xe, double ye, double cx, double cy, int cw);
// sed_dashwide: the wide line of the n points pts in the drawing context's width, in dashes of
// dashlen (internal units) by the pattern of mode and ratio (geo_dashpoly); solid when a dash is
// shorter than a quarter pixel of the view (also dashlen 0). geo_dashpoly's result, 0 when solid.
int sed_dashwide(const GeoPoint *pts, int n, double dashlen, double ratio, int mode);
// sed_drawdashline: dashes of 75.59055118110237 with ratio 0.4.
void sed_drawdashline(double x1, double y1, double x2, double y2);
// sed_dashlinecb, sed_dasharccb: the dash callbacks of the dash splitter (geo_dashpoly): each
// dash drawn with sed_drawline or sed_drawarc; 0.
int sed_dashlinecb(double x1, double y1, double x2, double y2);
int sed_dasharccb(double x1, double y1, double x2, double y2, double cx, double cy, int cw);
// sed_drawpickmark: a circle of the marker size in the pick colour, filled in XOR with pick
// point display 3.
void sed_drawpickmark(double x, double y);
// sed_drawwideline, sed_drawwidearc: the filled outline of a wide straight or arc segment in the
// fill style (window-library polygon mode), unclipped when asked.
void sed_drawwideline(double x1, double y1, double x2, double y2, double width, int colour,
                      int fill, int mode, int unclipped);
void sed_drawwidearc(double xs, double ys, double xe, double ye, double cx, double cy, int cw,
                     double width, int colour, int fill, int mode, int unclipped);
// sed_borderinview: sets the boundary-in-view flag (element boundary strictly inside the visible
// window on all four sides) and answers it.
int sed_borderinview();

// ---- Macro preview ---------------------------------------------------------------------------

// sed_elempreview: clears the bitmap area of width x height cells and draws the element (cls,
// name) of file (loaded as a macro, the loaded element's modified flag kept) centred into it:
// connections in entry 1, polygons and texts in the entries of the previewed class (contact
// areas of markers left out in a plan), texts below 7.559055118110237 at the preview scale as
// boxes. 0 (also for an empty name); -1 for an unloadable element, a box or area of 0.01 or
// less, or lack of memory. The macro is released and the connectivity updated afterwards.
int sed_elempreview(int area, int cls, double width, double height, const char *file,
                    const char *name);
// sed_macropreview: sed_elempreview in the window library's preview callback form (info texts
// emptied).
void sed_macropreview(int zero, int area, double width, double height, int pixw, int pixh, int cls,
                      const char *file, const char *name, char *info1, char *info2, char *info3,
                      char *info4);

// ---- Walk callbacks --------------------------------------------------------------------------

int sed_drawmacrocb(SedMacro *macro, int index, int inside, const char *name, int *pinnet,
                    int *busnet);
int sed_drawconcb(SedConLine *line, int seg, int kind, int x1, int y1, int x2, int y2, int bus,
                  int inside, int *net);
int sed_drawpolycb(SedPoly *poly, const GeoPoint *points, int inside, int *net, int cls,
                   int bustap);
int sed_drawtextcb(SedText *text, double x, double y, double angle, int mirror, double size,
                   const char *shown, int inside, int cls, int variant);
