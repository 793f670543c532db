// The display of artscope: the redraw of the loaded photoplot and drill data D-code by D-code,
// its drawing primitives, the layer names and the element information beside the pointer.
//
// Colours are window library colour codes (palette slots 1..15 or direct codes); 0 means "not
// drawn", a negative entry ~c a colour switched off. A fill selector (record linefill/flashfill,
// layer pattern) has the mode in bits 0-1 (0 outline, 1 filled, 2 dashed outline, 3 pattern of
// bits 4-8); cvw_fillmode turns it into the polygon mode of the window library.
//
// The layer colours and fills are the layout display's tables (led_color.h); the drill class
// layers -12 - class (class 0 "-", 1..26 "A".."Z") are governed by layer -7 ("Bohrungen").
// Coordinates and sizes in internal units (1/960 inch).
#pragma once

#include <string>

#include "geo_point.h"

// Redraw state: the view-changed flag (the next redraw runs the "_zoom" event program), the
// start screen left (the start screen shows only until the first dataset exists), the warnings
// given in the redraw running (one of each per redraw).
struct CvwDrawState {
  int viewchanged = 0;
  int startleft = 0;
  int warned[3] = {};  // undefined aperture, thermal line, zero-length line
};
CvwDrawState &cvw_draw();

// cvw_fillmode: the polygon mode of a fill selector (0 outline, 1 filled, 2 dashed outline with
// the dash set to 2 mm and ratio 0.4, 3 (selector & 0x1f0) | 3).
int cvw_fillmode(int fill);
// cvw_laycolor: the layer's colour, 0 while it is switched off or outside the tables.
int cvw_laycolor(int layer);
// cvw_layername: the display name of a layer code (at most 60 characters): "Lage %d", "Power %d",
// documentary layers "%s Seite %d" / "%s Beide Seiten" (without a name "Dokumentarlage %d ..."),
// "Alle", "Umrandung", the current layer's for -5, "Innenlagen"; empty for other codes.
std::string cvw_layername(int layer);

// ---- Primitives --------------------------------------------------------------------------------

// cvw_shapemove: the outline shape of count points moved to (x, y) into out (point types kept).
void cvw_shapemove(GeoPoint *out, int count, const GeoPoint *shape, double x, double y);
// cvw_drawflash: one aperture at (x, y): nothing for colour 0 or an empty outline; thermal
// (type 3) as cvw_drawthermal with radius xsize / 2; other types only when their box meets the
// visible window, as the outline moved there with the polygon mode.
void cvw_drawflash(double x, double y, int type, double xsize, double ysize, const GeoPoint *shape,
                   int count, int mode, int colour);
// cvw_drawsquareline: a stroke of a square aperture of side width as the hexagonal hull; nothing
// for colour 0 or a stroke wholly beside the visible window.
void cvw_drawsquareline(double x1, double y1, double x2, double y2, double width, int mode,
                        int colour);
// cvw_drawthermal: four arcs of radius r around (x, y), centred at 45 + 90 k degrees
// (thermangle 0) or 90 k degrees (thermangle 1), each spanning +-30 degrees less the angle u of
// the isolation gap (a chord of thermiso / 2); nothing when u reaches 30 degrees. Wide arcs
// (zoom x thermiso at least the width limit) as outlines of width thermiso, else thin arcs.
void cvw_drawthermal(double x, double y, double r, int mode, int colour);
// cvw_thermalarcs: the centre angles and half spans (radians) of the four arcs of a thermal of
// radius r: 0 with them filled, -1 when the gaps close the arcs.
int cvw_thermalarcs(double r, double centre[4], double *half);
// The work area decorations: the data box in the colour of layer -8; the origin cross (and the
// read offset cross) in the colour of layer -9; the background grid in the colour of layer -8.
void cvw_drawframe();
void cvw_draworigin();
void cvw_drawbgrid();

// ---- Redraw ------------------------------------------------------------------------------------

// cvw_redraw: the full redraw: the "_zoom" event after a view change, the start screen while no
// dataset ever existed, else the decorations, the G36/G37 areas, each D-code's polylines and
// flashes, the outline mode, holes and rout paths, in the attribute-grouped drawing. 0.
int cvw_redraw();
// cvw_drawwire: command 100 and the layout display's redraw hook bound to cvw_redraw, the
// pointer-move callback to cvw_ptrmove.
void cvw_drawwire();

// ---- Element information -----------------------------------------------------------------------

// cvw_infotext: the description of the topmost visible item at (x, y), first hit in the order
// holes, flashes, polylines (optimised areas), G36/G37 areas; empty when nothing is hit or no
// dataset exists.
std::string cvw_infotext(double x, double y);
// cvw_elementinfo: the pointer text set to cvw_infotext when it hit something. 0.
int cvw_elementinfo(double x, double y);
// cvw_ptrmove: the pointer-move callback: coordinates on the status line, element information.
void cvw_ptrmove(double x, double y, int inside);
