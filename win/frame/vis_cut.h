// Outline cut helpers: the cut point list of the outline clipper, vector length, crossings of
// straight edges and circular arcs with axis-parallel lines, and arcs as point chains.
#pragma once

#include <vector>

// One point of a clipped outline: kind 0 corner, 1 centre of a counter-clockwise arc, 2 of a
// clockwise arc (from the point before to the point after).
struct VisCutPoint {
  float x, y;
  int kind;
};

// The cut point list; count -1 marks a failed allocation (reset to 0 by the clipper).
struct VisCutList {
  std::vector<VisCutPoint> pts;
  int count;
};
extern VisCutList vis_cutlist;

double vis_hypot(double dx, double dy);
void vis_cutptadd(double x, double y, int kind);
// vis_cutlistreset: empties the list (count 0).
void vis_cutlistreset();
int vis_segcross(double x0, double y0, double x1, double y1, double g, double *out);
int vis_arccross(double a0, double b0, double a1, double b1, double ac, double bc, int rev,
                 double g, double *out1, double *out2);
void vis_arcpoints(double x0, double y0, double x1, double y1, double xc, double yc, int dir);
