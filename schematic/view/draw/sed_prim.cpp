// Drawing primitives of the schematic display: hairlines and wide outlines, dashes, pick
// markers, and the boundary-in-view flag.
#include <cmath>

#include "geo_outline.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_state.h"
#include "vis_svc.h"
#include "vis_view.h"
#include "vis_world.h"

namespace {

constexpr double kDash = 75.59055118110237;  // 2 mm
constexpr double kDashRatio = 0.4;

// One work area for all outlines of this file, so two outline() calls must not overlap.
GeoWork g_work;

// Turns a centre line of corners and arc centres into a closed contour of the given width and
// draws that as a polygon. An empty contour draws nothing.
void outline(const GeoPoint *pts, int n, double width, int colour, int fill, int mode,
             int unclipped) {
  const GeoPoint *out = nullptr;
  int nout = 0;
  geo_segoutline(&g_work, pts, n, 0, width, &out, &nout);
  if (nout <= 0) return;
  VisPoint v[GEO_OUTLINE_POINTS];
  for (int i = 0; i < nout && i < GEO_OUTLINE_POINTS; ++i)
    v[i] = VisPoint{out[i].x, out[i].y, out[i].type};
  if (unclipped)
    vis_drawpolyu(v, nout, fill, colour, mode);
  else
    vis_drawpoly(v, nout, fill, colour, mode);
}

GeoPoint gp(double x, double y, int type = GEO_PT_CORNER) {
  return GeoPoint{static_cast<float>(x), static_cast<float>(y), static_cast<signed char>(type)};
}

}  // namespace

// Called by geo_dashpoly() for each straight dash. It goes through sed_drawline(), so width,
// colour and clipping come from sed_dc, which must be set up beforehand.
int sed_dashlinecb(double x1, double y1, double x2, double y2) {
  sed_drawline(x1, y1, x2, y2);
  return 0;
}

int sed_dasharccb(double x1, double y1, double x2, double y2, double cx, double cy, int cw) {
  sed_drawarc(x1, y1, x2, y2, cx, cy, cw);
  return 0;
}

void sed_drawwideline(double x1, double y1, double x2, double y2, double width, int colour,
                      int fill, int mode, int unclipped) {
  GeoPoint p[2] = {gp(x1, y1), gp(x2, y2)};
  outline(p, 2, width, colour, fill, mode, unclipped);
}

void sed_drawwidearc(double xs, double ys, double xe, double ye, double cx, double cy, int cw,
                     double width, int colour, int fill, int mode, int unclipped) {
  // An arc is three points: start, centre, end. The type of the centre point carries the
  // direction.
  GeoPoint p[3] = {gp(xs, ys), gp(cx, cy, cw ? GEO_PT_CW : GEO_PT_CCW), gp(xe, ye)};
  outline(p, 3, width, colour, fill, mode, unclipped);
}

// Widths up to 0.01 count as a hairline and are drawn directly; anything wider becomes a filled or
// open outline as the context says.
void sed_drawline(double x1, double y1, double x2, double y2) {
  const SedDrawCtx &c = sed_dc;
  if (c.width > 0.01)
    sed_drawwideline(x1, y1, x2, y2, c.width, c.color, c.fill, c.mode, c.unclipped);
  else if (c.unclipped)
    vis_drawlineu(x1, y1, x2, y2, c.color, c.mode);
  else
    vis_drawline(x1, y1, x2, y2, c.color, c.mode);
}

// Takes the centre last, while the vis arc calls want it between start and end; hence the changed
// argument order below.
void sed_drawarc(double xs, double ys, double xe, double ye, double cx, double cy, int cw) {
  const SedDrawCtx &c = sed_dc;
  if (c.width > 0.01)
    sed_drawwidearc(xs, ys, xe, ye, cx, cy, cw, c.width, c.color, c.fill, c.mode, c.unclipped);
  else if (c.unclipped)
    vis_drawarcu(xs, ys, cx, cy, xe, ye, cw, c.color, c.mode);
  else
    vis_drawarc(xs, ys, cx, cy, xe, ye, cw, c.color, c.mode);
}

// Dashes a path of corners and arc centres in the style of sed_dc. The plain fallback returns 0,
// otherwise the result of geo_dashpoly() is passed on.
int sed_dashwide(const GeoPoint *pts, int n, double dashlen, double ratio, int mode) {
  // Dashes of less than a quarter pixel show as the line itself: drawn so, the work stays bounded
  // by the window's pixels however long the line.
  if (!(dashlen * std::fmin(std::fabs(vis_view.ppux), std::fabs(vis_view.ppuy)) >= 0.25)) {
    for (int i = 0; i + 1 < n; ++i) {
      // An arc centre never starts a piece. For corner, centre, corner, corner, i = 0 draws the
      // arc to point 2, i = 1 is skipped and i = 2 draws the line to point 3.
      if (pts[i].type != GEO_PT_CORNER) continue;
      if (pts[i + 1].type != GEO_PT_CORNER && i + 2 < n)
        sed_drawarc(pts[i].x, pts[i].y, pts[i + 2].x, pts[i + 2].y, pts[i + 1].x, pts[i + 1].y,
                    pts[i + 1].type == GEO_PT_CW);
      else
        sed_drawline(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
    }
    return 0;
  }
  return geo_dashpoly(pts, n, dashlen, ratio, mode, sed_dashlinecb, sed_dasharccb);
}

// Wide lines are cut into separate outlines by sed_dashwide(). A hairline leaves the dashing to
// the display, so vis_setdash() has to come before the polygon call.
void sed_drawdashline(double x1, double y1, double x2, double y2) {
  const SedDrawCtx &c = sed_dc;
  if (c.width > 0.01) {
    GeoPoint p[2] = {gp(x1, y1), gp(x2, y2)};
    sed_dashwide(p, 2, kDash, kDashRatio, 2 | 4);
    return;
  }
  vis_setdash(kDash, kDashRatio);
  VisPoint v[2] = {{static_cast<float>(x1), static_cast<float>(y1), 0},
                   {static_cast<float>(x2), static_cast<float>(y2), 0}};
  if (c.unclipped)
    vis_drawpolyu(v, 2, 2 | 4, c.color, c.mode);
  else
    vis_drawpoly(v, 2, 2 | 4, c.color, c.mode);
}

// The circle is given by a point on it and its centre, so markersize is the radius. prepare()
// scales that by the zoom, which keeps the mark the same size on the screen.
void sed_drawpickmark(double x, double y) {
  const SedDrawCtx &c = sed_dc;
  double m = c.markersize;
  if (sed_disp().pickdisplay == 3)
    vis_fillcircle(x + m, y, x, y, c.pickcolor, 3);
  else
    vis_drawcircle(x + m, y, x, y, c.pickcolor, c.mode);
}

// True only if the border lies strictly inside the window; touching an edge counts as outside. The
// result is also stored in the view state, from which the draw entries hand it to the walk.
int sed_borderinview() {
  const SedHeader &h = sed_elem.hdr;
  int in =
      h.x1 > vis_view.xmin && h.x2 < vis_view.xmax && h.y1 > vis_view.ymin && h.y2 < vis_view.ymax;
  sed_view().borderinview = in ? 1 : 0;
  return sed_view().borderinview;
}
