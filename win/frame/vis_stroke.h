// Strokes of a round pen drawn as one batch: the open polylines (with arc edges), discs and
// circles that one pen of one colour draws, united into one coverage of the work area and then
// scanned once, so that every pixel is set once whatever the number of strokes over it.
//
// Geometry: a stroke covers the points within half the pen width of its centre line (a line or
// an arc, the arc turned into chords no farther than a quarter pixel from it); a disc is the pen
// at a point; a circle is the pen along a circle. A pixel is covered when its centre is. The
// half width is at least half a pixel, so that a pen of width 0 draws lines one pixel wide.
//
// Work is bounded by the work area, not by the strokes: every stroke is cut to the work area
// (with the pen around it) in world coordinates before any pixel position is formed, only the
// rows of the work area it meets are scanned, an arc far larger than the work area is turned
// into chords only where it passes through, and a disc that covers the whole work area ends the
// work of the batch (everything is covered). Values that are not finite draw nothing.
//
// The batch draws into the work area in world mode (the view of vis_view, its mirroring) with
// the colour and raster mode given, through the display layer's runs of the area fill; in the
// grouped redraw it draws only in its group (figure kind 1).
#pragma once

#include "vis_world.h"

// vis_strokebegin: starts a batch of the round pen of diameter width (world units; 0 or less
// draws lines one pixel wide) in colour and raster mode rop. A batch left open is dropped.
void vis_strokebegin(double width, int color, int rop);
// vis_strokeline: an open polyline of count points (kind 1 or 2: the centre of an arc from the
// point before to the point after, counter-clockwise or clockwise); one point is a disc.
void vis_strokeline(const VisPoint *pts, int count);
// vis_strokedisc: the pen at (x, y).
void vis_strokedisc(double x, double y);
// vis_strokecircle: the pen along the circle of radius r around (x, y).
void vis_strokecircle(double x, double y, double r);
// vis_strokesegment: the pen along the straight line from (x1, y1) to (x2, y2).
void vis_strokesegment(double x1, double y1, double x2, double y2);
// vis_strokeend: draws what the batch covers and ends it.
void vis_strokeend();
