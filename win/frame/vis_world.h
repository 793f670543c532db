// World-coordinate drawing: outlines, areas and polylines with arc edges, solid or dashed,
// clipped in world coordinates against the pixel range the display layer takes; the same core
// draws into popup areas in character cells.
//
// Points are VisCutPoint {x, y, kind}: kind 0 a corner, 1 the centre of a counter-clockwise arc,
// 2 of a clockwise arc from the point before to the point after. A circle is start point, centre,
// opposite point, centre.
//
// Drawing mode: bits 0-1 figure (0 closed outline, 1 area, 2 open polyline, 3 area with outline),
// bits 2-3 dash style (4 dashed, 8 dotted, 12 dash-dot), bits 4-8 fill pattern.
#pragma once

#include <vector>

#include "vis_cut.h"

typedef VisCutPoint VisPoint;

void vis_polydraw(const VisPoint *pts, int count, int mode, int color, int rop, int noclip,
                  int popup);
int vis_polycut(std::vector<VisPoint> *out, int *outcount, const VisPoint *pts, int count, int kind,
                int boundary, double value);
void vis_dashdraw(const VisPoint *pts, int count, int mode, int color, int rop, int noclip,
                  int popup);
// vis_dashpieces: the number of dash pieces of a straight edge (tests and the dashed drawing);
// 0 for an edge whose length is no number or beyond any count (it is not drawn). The drawing
// draws only the pieces that reach into the view.
long long vis_dashpieces(double dx, double dy, double aspect, double length);
// vis_dashview: the pieces *k0 <= k < *k1 of the n pieces of the edge from (x, y) by (dx, dy)
// (world units) that can reach into the view: the edge is clipped to the view before it is
// dashed, so that the work of an edge is bounded by the window, not by its length; the pieces
// keep their places along the whole edge. 0 when no part of the edge is in view, else 1.
int vis_dashview(double x, double y, double dx, double dy, long long n, long long *k0,
                 long long *k1);

void vis_drawline(double x1, double y1, double x2, double y2, int color, int rop);
void vis_drawlineu(double x1, double y1, double x2, double y2, int color, int rop);
void vis_drawcircle(double x, double y, double xc, double yc, int color, int rop);
void vis_drawcircleu(double x, double y, double xc, double yc, int color, int rop);
void vis_fillcircle(double x, double y, double xc, double yc, int color, int rop);
void vis_fillcircleu(double x, double y, double xc, double yc, int color, int rop);
void vis_drawcirclemode(double x, double y, double xc, double yc, int mode, int color, int rop);
void vis_drawcirclemodeu(double x, double y, double xc, double yc, int mode, int color, int rop);
void vis_drawarc(double xs, double ys, double xc, double yc, double xe, double ye, int clockwise,
                 int color, int rop);
void vis_drawarcu(double xs, double ys, double xc, double yc, double xe, double ye, int clockwise,
                  int color, int rop);
void vis_drawrect(double x1, double y1, double x2, double y2, int mode, int color, int rop);
void vis_drawroundrect(double x1, double y1, double x2, double y2, double radius, int mode,
                       int color, int rop);
void vis_drawpoly(const VisPoint *pts, int count, int mode, int color, int rop);
void vis_drawpolyu(const VisPoint *pts, int count, int mode, int color, int rop);
void vis_popdrawpoly(VisPoint *pts, int count, int mode, int color, int rop);
// vis_roundrectpoints: the outline of a rounded rectangle (4, 6 or 12 points).
std::vector<VisPoint> vis_roundrectpoints(double x1, double y1, double x2, double y2,
                                          double radius);

void vis_pixframe(int top, int rop, int color, int left, int bottom, int right);
void vis_popshow(double fx1, double fy1, double fx2, double fy2);
void vis_popcolbar(double x1, double y1, double x2, double y2, int code);
int vis_popcolchoice(double x1, double y1, double x2, double y2, int code, const char *command);
int vis_poptextchoice(double x, double y, const char *text, const char *command);
void vis_popframe(double x1, double y1, double x2, double y2, int color);
