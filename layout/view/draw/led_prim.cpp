// Display primitives: traces, arc traces, thermals, ruler, popup polygons, outlines, markers.
#include "led_prim.h"

#include <cmath>
#include <vector>

#include "drc.h"
#include "geo_outline.h"
#include "ldm_table.h"
#include "led_state.h"
#include "vis_mbox.h"
#include "vis_svc.h"
#include "vis_view.h"
#include "vis_world.h"

// Draws the editor's basic shapes by turning geometry in internal units into window library calls.
// Traces, arc traces and wide thermal arcs share one route: a path of two or three points goes
// through geo_segoutline, using the shared g_work, and the resulting polygon is handed to polyout.
// Point lists follow one convention throughout: type 0 is a corner, 1 and 2 are the centre of a
// counterclockwise or clockwise arc between its neighbours. Sizes, zoom and display options come
// from led_st() and the drawing context from led_dc, so both must be current before a call.
LedDrawCtx led_dc;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMm = 37.795275590551185;  // internal units per millimetre

GeoWork g_work;
// Holds the layer between led_setgivenlayer and led_isgivenlayer, since the filter itself takes
// only the layer under test. There is one value, so a second scan with another layer must set it
// again.
int g_givenlayer = 0;

// Colour of outlines that stand out: white, black on an inverted display.
int contrast() { return vis_getinvcolor() ? 0 : 15; }

void polyout(const GeoPoint *p, int n, int fill, int colour, int mode, int unclipped) {
  std::vector<VisPoint> v(n);
  for (int i = 0; i < n; ++i) v[i] = VisPoint{p[i].x, p[i].y, p[i].type};
  if (unclipped)
    vis_drawpolyu(v.data(), n, fill, colour, mode);
  else
    vis_drawpoly(v.data(), n, fill, colour, mode);
}

// Outline of a two- or three-point path with the width, drawn as one polygon.
void pathoutline(const GeoPoint *pts, int n, double width, int fill, int colour, int mode,
                 int unclipped) {
  const GeoPoint *out = nullptr;
  int nout = 0;
  geo_segoutline(&g_work, pts, n, 0, width, &out, &nout);
  if (nout > 0) polyout(out, nout, fill, colour, mode, unclipped);
}

// Fill mode of the trace itself by the trace display mode.
int tracefill(int tracemode, int fillmode) {
  // Modes 0 and 2 give an outline; 1, 3 and everything from 4 up keep the caller's fill mode.
  return (tracemode < 4 && tracemode % 2 == 0) ? 0 : fillmode;
}

// The online check of a temporary path (-1 on lack of memory, else the conflicts).
int checkpath(const GeoPoint *pts, int n, double width, int layer, int level) {
  // The check works on table entries, so the path is entered as a line record without a net (TREE
  // -1), checked at the given connectivity level and dropped again before returning.
  auto *l = static_cast<LdmLine *>(ldm_allocrec(n, sizeof(LdmLine), sizeof(LdmPoint)));
  if (!l) return -1;
  l->WIDTH = static_cast<float>(width);
  l->LAYER = layer;
  l->TREE = -1;
  l->conmark = LDM_UNSET;
  l->PN = n;
  for (int i = 0; i < n; ++i) l->P[i] = pts[i];
  int e = ldm_newentry(l, LDM_ITEM_LINE);
  if (e < 0) return -1;
  int r = drc_checkelem(e, 0, 0, 0, level, 1, 0, led_st().keepoutmask, nullptr);
  ldm_dropentry(e);
  return r;
}

}  // namespace

GeoWork *led_primwork() { return &g_work; }

void led_showtrace(double x1, double y1, double x2, double y2, double width, int fillmode,
                   int colour, int drawmode, int tracemode, int plain, int layer) {
  const LedState &s = led_st();
  GeoPoint pts[2] = {{float(x1), float(y1), 0}, {float(x2), float(y2), 0}};
  pathoutline(pts, 2, width, tracefill(tracemode, fillmode), colour, drawmode, s.unclipped);
  if (tracemode >= 3) {
    // Plain display uses a dashed clearance outline in the contrast colour and never runs the
    // check.
    int ccol = plain ? contrast() : colour;
    int cfill = plain ? 12 : 0;
    if (tracemode > 3 && !plain) {
      int level = led_dc.companion ? led_dc.complevel : led_dc.tracelevel;
      int r = checkpath(pts, 2, width, layer, level);
      if (r < 0) {
        vis_errnomem();
        return;
      }
      // A conflict recolours only the clearance outline; the trace keeps its colour.
      if (r > 0) ccol = led_dc.companion ? 8 : contrast();
    }
    // The clearance is added to the full width, so the outline lies half of it beyond each edge:
    // width 10 and clearance 6 give 16, 3 on either side.
    pathoutline(pts, 2, width + s.clearance, cfill, ccol, drawmode, s.unclipped);
  }
  // The companion flag stops the recursive call below from drawing a companion of its own.
  if ((s.parside == 1 || s.parside == 2) && s.parspacing != 0 && !led_dc.companion) {
    double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    if (len > 0.01) {
      // Distance between the centre lines, which leaves parspacing between the edges: width 10 and
      // spacing 5 shift the companion by 15.
      double off = width + s.parspacing;
      double nx = -dy / len * off, ny = dx / len * off;  // left normal
      if (s.parside == 2) nx = -nx, ny = -ny;
      // Must be reset after the call, or later traces would be checked at complevel and lose their
      // companion.
      led_dc.companion = 1;
      led_showtrace(x1 + nx, y1 + ny, x2 + nx, y2 + ny, width, 147, colour, drawmode, tracemode, 0,
                    layer);
      led_dc.companion = 0;
    }
  }
}

void led_showarctrace(double x1, double y1, double x2, double y2, double cx, double cy, int cw,
                      double width, int drawmode, int tracemode, int layer, int colour,
                      int fillmode) {
  const LedState &s = led_st();
  // The arc centre travels as the middle point, and its type carries the direction.
  GeoPoint pts[3] = {{float(x1), float(y1), 0},
                     {float(cx), float(cy), static_cast<signed char>(cw ? 2 : 1)},
                     {float(x2), float(y2), 0}};
  pathoutline(pts, 3, width, tracefill(tracemode, fillmode), colour, drawmode, s.unclipped);
  if (tracemode < 3) return;
  int ccol = colour;
  if (tracemode > 3) {
    int r = checkpath(pts, 3, width, layer, led_dc.tracelevel);
    if (r < 0) {
      vis_errnomem();
      return;
    }
    if (r > 0) ccol = contrast();
  }
  pathoutline(pts, 3, width + s.clearance, 0, ccol, drawmode, s.unclipped);
}

void led_drawthermal(double x, double y, double r, int fillmode, int unclipped) {
  const LedState &s = led_st();
  double w = s.thermalwidth;
  if (r <= 0) return;
  // Each arc nominally spans 30 degrees to either side of its axis. By the law of cosines, u is
  // the angle of a chord of w / 2 on radius r, and both ends are pulled in by it to make room for
  // the stroke's half width. With r = 10 and w = 4, c is 0.98 and u about 0.2 rad, leaving about
  // 18.5 degrees per side.
  double c = 1 - w * w / (8 * r * r);
  // Without the clamp a very wide line would make acos return NaN, which passes the comparison
  // below as false.
  if (c < -1) c = -1;
  double u = std::acos(c);
  // The limit is pi / 6 less 0.0001, the point where the shortened arc has practically no length
  // left.
  if (u >= 0.5234987755982988) return;
  double base = s.thermal45 ? kPi / 4 : 0;
  int mode = led_dc.mode;
  if (mode == 3 && !s.xorfill) fillmode = 0;
  for (int k = 0; k < 4; ++k) {
    double a1 = base + k * kPi / 2 - kPi / 6 + u, a2 = base + k * kPi / 2 + kPi / 6 - u;
    double xs = x + r * std::cos(a1), ys = y + r * std::sin(a1);
    double xe = x + r * std::cos(a2), ye = y + r * std::sin(a2);
    // Below minwide on screen, or with no width, a thin arc replaces the polygon.
    if (s.zoom * w >= s.minwide && w > 0) {
      GeoPoint pts[3] = {
          {float(xs), float(ys), 0}, {float(x), float(y), 1}, {float(xe), float(ye), 0}};
      pathoutline(pts, 3, w, fillmode, led_dc.color, mode, unclipped);
    } else if (unclipped) {
      vis_drawarcu(xs, ys, x, y, xe, ye, 0, led_dc.color, mode);
    } else {
      vis_drawarc(xs, ys, x, y, xe, ye, 0, led_dc.color, mode);
    }
  }
}

void led_drawruler(double x1, double y1, double x2, double y2) {
  double z = led_st().zoom, step;
  if (z <= 3)
    step = 10 * kMm;
  else if (z <= 30)
    step = kMm;
  else if (z <= 300)
    step = 0.1 * kMm;
  else
    return;
  double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
  if (len <= 0.01) return;
  // Dividing by the zoom keeps the ticks the same length on screen at any scale.
  double ux = dx / len, uy = dy / len, half = kMm / z;
  int col = contrast();
  int k = 0;
  // Each position is computed from k instead of summed up, so rounding errors don't accumulate;
  // the small tolerance keeps a tick that falls on the end of the line.
  for (double t = 0; t <= len + 1e-9; t = ++k * step) {
    // Every tenth tick is twice as long: at zoom 10 the ticks are 1 mm apart and the long ones 10
    // mm.
    double h = (k % 10 == 0) ? 2 * half : half;
    double px = x1 + ux * t, py = y1 + uy * t;
    vis_drawline(px - uy * h, py + ux * h, px + uy * h, py - ux * h, col, 3);
  }
}

void led_drawpopuppoly(int n, const GeoPoint *points, int fillmode, int colour) {
  GeoPointList list;
  for (int i = 0; i < n; ++i) {
    int t = points[i].type;
    // A negative vertical scale mirrors the shape and so reverses its arcs; 3 - t swaps types 1
    // and 2.
    if (led_dc.popsy < 0 && t != 0) t = 3 - t;
    if (geo_addpoint(&list, points[i].x * led_dc.popsx, points[i].y * led_dc.popsy, t) != 0) {
      geo_clearpoly(&list);
      return;
    }
  }
  std::vector<VisPoint> v(list.count);
  for (int i = 0; i < list.count; ++i)
    v[i] = VisPoint{list.points[i].x, list.points[i].y, list.points[i].type};
  vis_popdrawpoly(v.data(), list.count, fillmode, colour, 2);
  geo_clearpoly(&list);
}

void led_drawoutline(const GeoPoint *p, int n, int unclipped, int colour, int drawmode) {
  for (int i = 0; i < n; ++i) {
    // Edges start at corners only; an arc centre is consumed by the corner before it. Indices
    // wrap, so the last corner joins the first.
    if (p[i].type != 0) continue;
    int j = (i + 1) % n;
    if (p[j].type != 0) {
      int k = (j + 1) % n;
      if (unclipped)
        vis_drawarcu(p[i].x, p[i].y, p[j].x, p[j].y, p[k].x, p[k].y, p[j].type == 2, colour,
                     drawmode);
      else
        vis_drawarc(p[i].x, p[i].y, p[j].x, p[j].y, p[k].x, p[k].y, p[j].type == 2, colour,
                    drawmode);
    } else if (unclipped) {
      vis_drawlineu(p[i].x, p[i].y, p[j].x, p[j].y, colour, drawmode);
    } else {
      vis_drawline(p[i].x, p[i].y, p[j].x, p[j].y, colour, drawmode);
    }
  }
}

void led_drawmarker(double x, double y, int drawmode, int colour) {
  double m = led_st().markersize;
  if (led_dc.pickmode == 3) {
    vis_fillcircle(x + m, y, x, y, colour, drawmode);
  } else if (led_st().diamond) {
    vis_drawline(x - m, y, x, y - m, colour, drawmode);
    vis_drawline(x, y - m, x + m, y, colour, drawmode);
    vis_drawline(x + m, y, x, y + m, colour, drawmode);
    vis_drawline(x, y + m, x - m, y, colour, drawmode);
  } else {
    vis_drawcircle(x + m, y, x, y, colour, drawmode);
  }
}

void led_drawarrow(int colour, double x, double y, double dx, double dy) {
  if (led_dc.pickmode == 3) {
    led_drawmarker(x, y, 3, colour);
    return;
  }
  // (dx, dy) gives both direction and size: the tip lies two lengths ahead and the base one length
  // to each side. For (5, 0) that is a tip at x + 10 and base points at y + 5 and y - 5.
  double tx = x + 2 * dx, ty = y + 2 * dy;
  double lx = x - dy, ly = y + dx, rx = x + dy, ry = y - dx;
  if (led_st().diamond) {
    VisPoint p[3] = {
        {float(tx), float(ty), 0}, {float(lx), float(ly), 0}, {float(rx), float(ry), 0}};
    vis_drawpoly(p, 3, 0, colour, 3);
  } else {
    VisPoint p[4] = {{float(tx), float(ty), 0},
                     {float(lx), float(ly), 0},
                     {float(x), float(y), 0},
                     {float(rx), float(ry), 0}};
    vis_drawpoly(p, 4, 0, colour, 3);
  }
}

void led_drawmidmark(double x, double y, double dx, double dy, int colour) {
  if (led_dc.pickmode != 3) return;
  // A square turned along (dx, dy) with sides of twice its length.
  VisPoint p[4] = {{float(x - dx - dy), float(y + dx - dy), 0},
                   {float(x - dx + dy), float(y - dy - dx), 0},
                   {float(x + dx + dy), float(y + dy - dx), 0},
                   {float(x + dx - dy), float(y + dy + dx), 0}};
  vis_drawpoly(p, 4, 1, colour, 3);
}

void led_markpoints(const GeoPoint *p, int n, int closed) {
  const LedState &s = led_st();
  if (n <= 0) return;
  double m = s.markersize;
  int colour = led_dc.pickcolor;
  std::vector<int> corners;
  for (int i = 0; i < n; ++i) {
    if (p[i].type != 0) {
      if (s.centrecolor != 0) led_drawmarker(p[i].x, p[i].y, led_dc.mode, s.centrecolor);
    } else {
      corners.push_back(i);
    }
  }
  int fwd = s.dirmode == 0;
  int cyclic = s.dirmode > 1 || closed;
  int nc = static_cast<int>(corners.size());
  for (int c = 0; c < nc; ++c) {
    int i = corners[c];
    // Counted among corners only, so centres don't hide a missing neighbour. In an open list the
    // last corner lacks one going forward, the first going backward.
    int has = fwd ? (c + 1 < nc || cyclic) : (c > 0 || cyclic);
    if (!has) {
      // A corner without a neighbour in the marking direction.
      if (closed) {
        if (led_dc.pickmode != 3) {
          led_drawmarker(p[i].x, p[i].y, led_dc.mode, colour);
          continue;
        }
      } else {
        const GeoPoint &a = p[0], &b = p[n - 1];
        // When the ends of an open list coincide, the marker is left out.
        if (a.type != b.type || std::fabs(a.x - b.x) > 0.01 || std::fabs(a.y - b.y) > 0.01)
          led_drawmarker(p[i].x, p[i].y, led_dc.mode, colour);
        continue;
      }
    }
    int step = fwd ? 1 : -1;
    // Steps through the full list, so the neighbour may be an arc centre. Adding n keeps the index
    // from going negative: i = 0 going backward with n = 5 gives 4.
    int j = ((i + step) % n + n) % n;
    double dx, dy;
    bool arc = p[j].type != 0;
    if (arc) {
      // Tangent of the arc at the corner.
      double rx = p[i].x - p[j].x, ry = p[i].y - p[j].y;
      int ccw = p[j].type == 1;
      if (!fwd) ccw = !ccw;
      // The radius turned by 90 degrees, to the left for counterclockwise travel; walking backward
      // reverses the sense. Radius (5, 0) counterclockwise gives (0, 5).
      dx = ccw ? -ry : ry;
      dy = ccw ? rx : -rx;
    } else {
      dx = p[j].x - p[i].x;
      dy = p[j].y - p[i].y;
    }
    double len = std::hypot(dx, dy);
    // Coincident points have no direction, and dividing by their distance would fail.
    if (len <= 0.01) continue;
    double ux = dx / len * m, uy = dy / len * m;
    led_drawarrow(colour, p[i].x, p[i].y, ux, uy);
    // Straight edges only: halfway to an arc centre is not a point on the edge.
    if (!arc) led_drawmidmark((p[i].x + p[j].x) / 2, (p[i].y + p[j].y) / 2, ux, uy, colour);
  }
}

double led_netmindist(int net) { return drc_mindist(0, net); }

int led_elemviewtest() {
  LedState &s = led_st();
  const VisView &v = vis_view;
  // The comparisons are strict, so an element touching the view's border doesn't count as wholly
  // visible. The redraw skips its per-node view test when this is set, so run it after each change
  // of view or element box.
  s.wholeinview =
      s.elemclass != -1 && s.wslx > v.xmin && s.wsux < v.xmax && s.wsly > v.ymin && s.wsuy < v.ymax;
  return s.wholeinview;
}

int led_isdoclayer(int layer) { return layer >= 1024; }
void led_setgivenlayer(int layer) { g_givenlayer = layer; }
int led_isgivenlayer(int layer) { return layer == g_givenlayer; }
