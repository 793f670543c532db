// Rubber bands of lines, shapes and moved elements.
#include "led_rubber.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "geo_point.h"
#include "ldm_airline.h"
#include "ldm_scan.h"
#include "led_color.h"
#include "led_draw.h"
#include "led_geom.h"
#include "led_height.h"
#include "led_info.h"
#include "led_msg.h"
#include "led_nearconn.h"
#include "led_prim.h"
#include "led_rubber_int.h"
#include "led_state.h"
#include "vis_entry.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_names.h"
#include "vis_pointer.h"
#include "vis_svc.h"
#include "vis_view.h"
#include "vis_world.h"

namespace {

using namespace ledrub;

// Callback state of led_rubberline (one input).
struct LineState {
  // Colours of the bands from A and from B, 0 where the layer is LDM_LAYER_NONE.
  int col1 = 0, col2 = 0;
  // Unit direction from A to B, its left-hand normal, and the length. They stay zero for kinds
  // that need no perpendicular and when A and B coincide.
  double ux = 0, uy = 0, nx = 0, ny = 0, len = 0;
  // Set when the lengths of straight and routed bands are summed for the readout.
  int lenflag = 0;
  double sx = 0, sy = 0;  // perpendicular shift
  // Set while a text hangs at the pointer, so that a later drawing knows it has to be removed.
  int ptrshown = 0;
};
// One instance serves all line bands, so only one such input can run at a time; START resets it.
LineState g_line;

// Callback state of led_rubbermove.
struct MoveState {
  // Code of the last draw or erase, handed on to led_nearconnlines in a pass where the figure
  // stays.
  int lastmode = 0;
  int refcolour = 0;
  // Stays 1 until led_nearconnlines has been called once in this input.
  int firstdraw = 1;
  int ptrshown = 0;
};
MoveState g_move;

int colourof(int layer) { return layer == LDM_LAYER_NONE ? 0 : led_laycolor(layer); }

// The crosshair is taken off while a pointer text may change (step 2 of the drawing).
bool crossoff(const LedRubberLine *r, int kind, int shown, const char *ptrtext) {
  const LedState &s = led_st();
  int m = mods();
  // A text still shown counts too, so it can be removed after its key was released. The answer
  // tells the caller to switch the cursor on again.
  bool off = s.infowait || m == 2 || m == 1 || shown || ptrtext;
  if (r) off = off || kind == LED_RK_RULER || kind == LED_RK_ARCCCW || kind == LED_RK_ARCCW;
  if (off) vis_showcursor(0);
  return off;
}

// Whether the point is an unsnapped queued one of the running read.
int unsnapped() { return vis_snap.suspended; }

// Octagonal route test of a band from (fx, fy) to P.
bool routeok(double fx, double fy, double px, double py) {
  // A bend is needed only if the offset is neither horizontal, vertical nor diagonal within 0.01.
  // (30, 10) takes the route; (20, 20) and (30, 0) stay straight.
  const LedState &s = led_st();
  double adx = std::fabs(px - fx), ady = std::fabs(py - fy);
  return (s.octagonal & 2) && !s.anglefree && !unsnapped() && adx > 0.01 && ady > 0.01 &&
         std::fabs(adx - ady) > 0.01;
}

// One band from F to P in the colour: straight or the octagonal route; its length.
double band(double fx, double fy, double px, double py, int colour, bool route) {
  // The result is the length of what was drawn, so a bent route counts both legs and not the
  // direct distance.
  if (!route) {
    line(fx, fy, px, py, colour);
    return std::hypot(px - fx, py - fy);
  }
  const LedState &s = led_st();
  double cx, cy, c2x, c2y;
  led_corner45(fx, fy, px, py, s.inputside, &cx, &cy, &c2x, &c2y);
  line(fx, fy, cx, cy, colour);
  line(cx, cy, px, py, colour);
  // If the start or the corner is out of sight, a dashed guide from P towards the other possible
  // corner is added.
  if (s.inputside == 0 && (!vis_inview(fx, fy) || !vis_inview(cx, cy)))
    dashed(px, py, c2x, c2y, 10, kDash2mm, 0.4, colour);
  return std::hypot(cx - fx, cy - fy) + std::hypot(px - cx, py - cy);
}

// Side marker and closing guide of a polygon edge between two neighbours.
void sidemarker(const LedRubberLine &r, double px, double py) {
  const LedState &s = led_st();
  const VisSnap &g = vis_snap;
  bool grid = !g.off && g.gridx > 1e-20 && g.gridy > 1e-20;
  if (!s.anglefree && s.angledir != 1 && grid) {
    // The star marks the neighbour the input works from: B when inputside is set, else A, in that
    // side's colour.
    double mx = s.inputside ? r.bx : r.ax, my = s.inputside ? r.by : r.ay;
    int c = s.inputside ? g_line.col2 : g_line.col1;
    // The diagonal arms are scaled by the root of one half, so all arms are equally long: a grid
    // of 40 with reals[2] at 0 gives h 10 and d about 7.07.
    double h = (g.gridx + r.reals[2]) / 4, d = h * 0.707106781186547;
    line(mx, my - h, mx, my + h, c);
    line(mx - h, my, mx + h, my, c);
    line(mx - d, my - d, mx + d, my + d, c);
    line(mx - d, my + d, mx + d, my - d, c);
  }
  // If both sides bend there is no single closing side, so no guide is drawn.
  if (s.bothbends) return;
  double dash =
      (!g.off && g.gridx > 3.7795275590551185 * s.zoom && g.gridy > 1e-20) ? g.gridx : kDash2mm;
  // The guide runs to the neighbour opposite the bending side: toggle 0 bends the band from A, so
  // the dashes go to B.
  if (s.bendtoggle == 0)
    dashed(px, py, r.bx, r.by, 6, dash, 0.1, g_line.col2);
  else
    dashed(px, py, r.ax, r.ay, 6, dash, 0.1, g_line.col1);
}

// The zoom frame about (cx, cy) with half sizes hx, hy, taking the view's aspect.
void zoomframe(double cx, double cy, double hx, double hy) {
  // Tiny half sizes are dropped here, which also keeps the divisions below away from zero.
  if (hx <= 0.01 || hy <= 0.01) return;
  // The smaller ratio belongs to the axis that fills the view first, and the other half size is
  // widened to match. In a view of 1000 by 500, half sizes 100 and 100 give 10 and 5, so hx grows
  // to 200.
  double kx = (vis_view.xmax - vis_view.xmin) / hx, ky = (vis_view.ymax - vis_view.ymin) / hy;
  if (ky <= kx)
    hx *= kx / ky;
  else
    hy *= ky / kx;
  vis_setdash(151.18110236220474 / led_st().zoom, 0.4);
  vis_drawrect(cx - hx, cy - hy, cx + hx, cy + hy, 4, neutral(), XOR);
}

void roundrect(double x1, double y1, double x2, double y2) {
  vis_drawroundrect(x1, y1, x2, y2, led_st().rubberwidth, 0, neutral(), XOR);
}

double sgn(double v) { return v < 0 ? -1.0 : 1.0; }

// The square corner of kind -14 from A for the offset (dx, dy).
void squareoff(double dx, double dy, double *sx, double *sy) {
  // The larger offset gives the side and each axis keeps its sign: (30, -10) becomes (30, -30). A
  // zero offset takes the other's sign, so (-30, 0) becomes (-30, -30). led_rubbercorrect must use
  // the same rule, or the accepted corner differs from the drawn one.
  if (std::fabs(dy) <= std::fabs(dx)) {
    *sx = dx, *sy = dy == 0 ? dx : sgn(dy) * std::fabs(dx);
  } else {
    *sx = dx == 0 ? dy : sgn(dx) * std::fabs(dy), *sy = dy;
  }
}

// The point of the direction band -17.
void dirpoint(const LedRubberLine &r, double px, double py, double *qx, double *qy) {
  const LedState &s = led_st();
  double ux = s.rubberdx, uy = s.rubberdy, dx = px - r.ax, dy = py - r.ay;
  // A direction without an x or a y part would divide by zero below, so P is projected straight
  // onto the vertical or horizontal through A.
  if (std::fabs(ux) <= 0.01) {
    *qx = r.ax, *qy = py;
  } else if (std::fabs(uy) <= 0.01) {
    *qx = px, *qy = r.ay;
  } else {
    // Multiples of the direction at which the line meets P's x and P's y; the nearer one is taken.
    // From A (0, 0) along (1, 1) with P (30, 10) they are 30 and 10, giving (10, 10).
    double tx = dx / ux, ty = dy / uy;
    if (std::fabs(tx) < std::fabs(ty))
      *qx = px, *qy = r.ay + uy * tx;
    else
      *qx = r.ax + ux * ty, *qy = py;
  }
}

// The arc's angle in degrees for kinds -4 and -5; false when undefined.
bool arcangle(const LedRubberLine &r, double ex, double ey, int kind, double *deg) {
  constexpr double kTwoPi = 6.283185307179586;
  // If the start or the end lies on the centre B, its direction is undefined and no angle is
  // given.
  if ((std::fabs(r.ax - r.bx) <= 0.01 && std::fabs(r.ay - r.by) <= 0.01) ||
      (std::fabs(ex - r.bx) <= 0.01 && std::fabs(ey - r.by) <= 0.01))
    return false;
  double a = std::atan2(r.ay - r.by, r.ax - r.bx), e = std::atan2(ey - r.by, ex - r.bx);
  if (a < 0) a += kTwoPi;
  if (e < 0) e += kTwoPi;
  // Both directions are first brought to 0 .. 2 pi and the difference is wrapped likewise. From 0
  // to 90 degrees the counterclockwise arc is 90 and the clockwise one 270.
  double v = kind == LED_RK_ARCCW ? a - e : e - a;
  if (v < 0) v += kTwoPi;
  *deg = v * 360.0 / kTwoPi;
  return true;
}

// The segment move figure (-6) by the segment move mode.
void segmovefig(const LedRubberLine &r) {
  const LedState &s = led_st();
  // Bit 4 is masked away, so mode 5 acts as 1 and follows. Modes 2, 3 and 8 adapt, and
  // combinations such as 9 fall to the plain move.
  const int m = s.segmovemode & 11;
  const int how = m == 1                         ? LED_SM_FOLLOW
                  : (m == 2 || m == 3 || m == 8) ? LED_SM_ADAPT
                                                 : LED_SM_PLAIN;
  LedSegPts in{r.ax, r.ay, r.aux1x, r.aux1y, r.aux2x, r.aux2y,
               r.bx, r.by, r.aux3x, r.aux3y, r.aux4x, r.aux4y};
  led_drawsegmove(in, r.arc1, r.arc2, g_line.sx, g_line.sy, g_line.ux, g_line.uy, how,
                  s.segstartside, s.segendside, g_line.col1);
}

// The figure of the band at P; the readout value (0 none).
double figure(const LedRubberLine &r, double px, double py) {
  // Runs for both draw and erase, so it may depend only on the record, P and state that stays the
  // same between the two. Kinds without a measure leave the value at 0, which blanks the readout.
  const LedState &s = led_st();
  const int k = r.kind;
  const int c1 = g_line.col1, c2 = g_line.col2;
  double dx = px - r.ax, dy = py - r.ay;
  double value = 0;
  double sx = g_line.sx, sy = g_line.sy;
  switch (k) {
    case LED_RK_LINE:
    case LED_RK_LINEFREE:
    case LED_RK_RULER: {
      if (k == LED_RK_RULER && r.layer1 == LDM_LAYER_WORK) led_drawruler(r.ax, r.ay, px, py);
      if (r.layer1 == LDM_LAYER_WORK) {
        line(r.ax, r.ay, px, py, neutral());
        if (g_line.lenflag) value += std::hypot(dx, dy);
      } else if (r.layer1 != LDM_LAYER_NONE) {
        // The band from A is bent only when the toggle puts the bend on its side or both sides
        // bend; the band from B uses the opposite toggle value.
        bool route = routeok(r.ax, r.ay, px, py) && (s.bendtoggle == 0 || s.bothbends);
        double l = band(r.ax, r.ay, px, py, c1, route);
        if (g_line.lenflag) value += l;
      }
      if (r.layer2 != LDM_LAYER_NONE) {
        bool route = k != LED_RK_LINEFREE && routeok(r.bx, r.by, px, py) &&
                     (s.bendtoggle == 1 || s.bothbends);
        double l = band(r.bx, r.by, px, py, c2, route);
        if (g_line.lenflag) value += l;
      }
      break;
    }
    case LED_RK_RECT:
      roundrect(r.ax, r.ay, px, py);
      value = std::hypot(dx, dy);
      break;
    case LED_RK_ZOOMRECT:
      // The frame is a little larger than the rectangle: a dx of 190 gives a half size of 100,
      // against the rectangle's own 95.
      zoomframe((r.ax + px) / 2, (r.ay + py) / 2, std::fabs(dx) * 0.5263157894736842,
                std::fabs(dy) * 0.5263157894736842);
      roundrect(r.ax, r.ay, px, py);
      value = std::hypot(dx, dy);
      break;
    case LED_RK_ZOOMRECTC:
      zoomframe(r.ax, r.ay, std::fabs(dx) * 1.0526315789473684, std::fabs(dy) * 1.0526315789473684);
      // A is the centre here, so the far corner is P mirrored through A, and the readout is the
      // full diagonal, twice the distance from A to P.
      roundrect(2 * r.ax - px, 2 * r.ay - py, px, py);
      value = std::hypot(2 * dx, 2 * dy);
      break;
    case LED_RK_SQUARE: {
      double qx, qy;
      squareoff(dx, dy, &qx, &qy);
      roundrect(r.ax, r.ay, r.ax + qx, r.ay + qy);
      break;
    }
    case LED_RK_SQUAREC: {
      // The larger offset is half the side, so the square about A reaches out to P on that axis.
      double h = std::fmax(std::fabs(dx), std::fabs(dy));
      roundrect(r.ax - h, r.ay - h, r.ax + h, r.ay + h);
      break;
    }
    case LED_RK_RECTC:
      roundrect(r.ax - std::fabs(dx), r.ay - std::fabs(dy), r.ax + std::fabs(dx),
                r.ay + std::fabs(dy));
      break;
    case LED_RK_DIRLINE: {
      double qx, qy;
      dirpoint(r, px, py, &qx, &qy);
      line(r.ax, r.ay, qx, qy, neutral());
      break;
    }
    case LED_RK_RADIUS:
      // The same call as in the centre kind with the two points exchanged, so here P moves the
      // centre and A stays on the circle.
      vis_drawcircle(px, py, r.ax, r.ay, neutral(), XOR);
      value = std::hypot(dx, dy);
      break;
    case LED_RK_CENTRE: {
      double rad = s.rubberwidth;
      // Without a preset radius the distance is the radius and is read out. Otherwise P is pulled
      // onto the preset circle and the value stays 0: radius 50 and offset (60, 80) give (30, 40).
      if (rad == 0) {
        value = std::hypot(dx, dy);
      } else if (std::hypot(dx, dy) > 1e-20) {
        double l = std::hypot(dx, dy);
        px = r.ax + rad * dx / l, py = r.ay + rad * dy / l;
      }
      vis_drawcircle(r.ax, r.ay, px, py, c1, XOR);
      line(r.ax, r.ay, px, py, c1);
      if (r.arc1 > 0) {
        // A half circle about P starting midway between A and P. With A at 0 and P at 100 on one
        // axis it runs from 50 to 150; arc1 equal to 2 sets the direction flag.
        double mx = (r.ax + px) / 2, my = (r.ay + py) / 2;
        double ox = px - (r.ax - px) / 2, oy = py - (r.ay - py) / 2;
        vis_drawarc(mx, my, px, py, ox, oy, r.arc1 == 2, c1, XOR);
      }
      break;
    }
    case LED_RK_ARCCCW:
    case LED_RK_ARCCW: {
      double ex, ey;
      // The arc ends at the point computed on the circle, while the line runs from the centre to
      // the pointer itself.
      led_circlepoint(r.ax, r.ay, px, py, r.bx, r.by, &ex, &ey);
      vis_drawarc(r.ax, r.ay, r.bx, r.by, ex, ey, k == LED_RK_ARCCW, c1, XOR);
      line(r.bx, r.by, px, py, c1);
      break;
    }
    // Taking the perpendicular shift off P gives its foot on the line through A and B, so this
    // draws the perpendicular.
    case LED_RK_PERP: line(px - sx, py - sy, px, py, c1); break;
    // A step: with A (0, 0), B (100, 0) and P (30, 20) the shift is (0, 20), and the path runs (0,
    // 0), (30, 0), (30, 20), (100, 20), (100, 0).
    case LED_RK_SEGSTEP:
      line(r.ax, r.ay, px - sx, py - sy, c1);
      line(px - sx, py - sy, px, py, c1);
      line(px, py, r.bx + sx, r.by + sy, c1);
      line(r.bx + sx, r.by + sy, r.bx, r.by, c1);
      break;
    case LED_RK_SEGSPLIT: {
      double l2 = g_line.len * g_line.len;
      if (g_line.len <= 1e-20) break;
      double ddx = r.bx - r.ax, ddy = r.by - r.ay;
      // P's projection on A-B as a fraction, held within the segment. Together with splitfrac it
      // bounds the displaced piece: for A (0, 0), B (100, 0), P (30, 20) and splitfrac 0.6, the
      // piece from x 30 to 60 is lifted by 20.
      double t = std::fmin(std::fmax((dx * ddx + dy * ddy) / l2, 0.0), 1.0);
      double g = s.splitfrac;
      double t1 = std::fmin(t, g), t2 = std::fmax(t, g);
      double q1x = r.ax + t1 * ddx, q1y = r.ay + t1 * ddy;
      double q2x = r.ax + t2 * ddx, q2y = r.ay + t2 * ddy;
      line(r.ax, r.ay, q1x, q1y, c1);
      line(q1x, q1y, px, py, c1);
      line(px, py, q2x + sx, q2y + sy, c1);
      line(q2x + sx, q2y + sy, q2x, q2y, c1);
      line(q2x, q2y, r.bx, r.by, c2);
      break;
    }
    case LED_RK_SEGMOVE: segmovefig(r); break;
    default: break;
  }
  // Only an edge with neighbours on both sides gets the marker and the closing guide.
  if (r.layer1 != LDM_LAYER_NONE && r.layer2 != LDM_LAYER_NONE) sidemarker(r, px, py);
  return value;
}

// The pointer text; the window library keeps the pointer, so the text lives here.
char g_ptrtext[LED_MSGMAX];

void setptrtext(const char *text, int *shown) {
  // A null text becomes an empty one and goes through the same buffer, so the pointer the window
  // library holds stays valid.
  std::snprintf(g_ptrtext, sizeof g_ptrtext, "%s", text ? text : "");
  vis_settextcursor(g_ptrtext);
  *shown = g_ptrtext[0] ? 1 : 0;
}

// Pointer text of a length readout: "%smm" or with the offset of a hanging entry.
std::string lentext(double value, bool offset, double dx, double dy) {
  // A zero value gives an empty text, which removes the pointer text when it is passed to
  // setptrtext.
  if (value == 0) return "";
  double f = unitfactor();
  char v[64], a[64], b[64], out[LED_MSGMAX];
  vis_numstring(v, 4, value * f);
  if (!offset) {
    std::snprintf(out, sizeof out, led_msg(LED_M_INLEN + inch()), v);
  } else {
    vis_numstring(a, 4, dx * f);
    vis_numstring(b, 4, dy * f);
    std::snprintf(out, sizeof out, led_msg(LED_M_INLENDXY + inch()), v, a, b);
  }
  return out;
}

void showreadout(int id, double value) {
  char text[LED_MSGMAX];
  led_rubberreadout(id, value, text, sizeof text);
  vis_setmenutext(51, 2, text);
  vis_showmenu(51);
}

// Readouts and pointer text of led_rubberline at LED_RUB_DRAW.
void linetexts(const LedRubberLine &r, double px, double py, double value) {
  const LedState &s = led_st();
  const int k = r.kind;
  showreadout(k == LED_RK_RADIUS || k == LED_RK_CENTRE ? LED_M_INR : LED_M_IND, value);
  int m = mods();
  if (s.infowait || m == 2) {
    // led_showinfo answers 0 when it succeeded, so the comparison turns that into the shown flag.
    g_line.ptrshown = led_showinfo(s.rawx, s.rawy, s.infowait == 2 ? 1 : 0) == 0;
  } else if (k == LED_RK_RULER || m == 1) {
    std::string t = lentext(value, r.entry >= 0, px - r.ax, py - r.ay);
    setptrtext(t.c_str(), &g_line.ptrshown);
  } else if (k == LED_RK_ARCCCW || k == LED_RK_ARCCW) {
    double ex, ey, deg;
    led_circlepoint(r.ax, r.ay, px, py, r.bx, r.by, &ex, &ey);
    std::string t;
    if (arcangle(r, ex, ey, k, &deg)) {
      char v[64], out[LED_MSGMAX];
      vis_numstring(v, 1, deg);
      std::snprintf(out, sizeof out, led_msg(LED_M_INDEGREE), v);
      t = out;
    }
    setptrtext(t.c_str(), &g_line.ptrshown);
  } else if (r.ptrtext) {
    setptrtext(r.ptrtext, &g_line.ptrshown);
  } else if (g_line.ptrshown) {
    setptrtext(nullptr, &g_line.ptrshown);
  }
}

void linestart(const LedRubberLine &r) {
  g_line = LineState{};
  g_line.col1 = colourof(r.layer1);
  g_line.col2 = colourof(r.layer2);
  const int k = r.kind;
  if (k == LED_RK_SEGMOVE || k == LED_RK_SEGSTEP || k == LED_RK_PERP || k == LED_RK_SEGSPLIT) {
    double dx = r.bx - r.ax, dy = r.by - r.ay;
    g_line.len = std::hypot(dx, dy);
    // For coinciding A and B the direction and normal stay zero, so the shift comes out as zero
    // without a division by zero.
    if (g_line.len > 1e-20) {
      g_line.ux = dx / g_line.len, g_line.uy = dy / g_line.len;
      g_line.nx = -g_line.uy, g_line.ny = g_line.ux;
    }
  }
  // A length is left out when there is no start point or when both neighbours exist, unless the
  // caller asks for it or the first layer is the work or origin layer.
  bool nolen = !r.always && r.layer1 != LDM_LAYER_WORK && r.layer1 != LDM_LAYER_ORIGIN &&
               (r.layer1 == LDM_LAYER_NONE || r.layer2 != LDM_LAYER_NONE);
  g_line.lenflag = nolen ? 0 : 1;
}

// Moves the accepted point to where the figure showed it, since the pointer may lie elsewhere, for
// instance off the circle.
void lineend(const LedRubberLine &r, double *x, double *y) {
  if (led_rubbercorrect(r.kind, r.ax, r.ay, r.bx, r.by, led_st().rubberwidth, x, y)) return;
  if (r.kind == LED_RK_DIRLINE) dirpoint(r, *x, *y, x, y);
}

}  // namespace

// Answers 1 if the kind has a correction of its own, even when the point was left as it was, and 0
// if the point is untouched.
int led_rubbercorrect(int kind, double ax, double ay, double bx, double by, double radius,
                      double *x, double *y) {
  double dx = *x - ax, dy = *y - ay;
  switch (kind) {
    case LED_RK_ARCCCW:
    case LED_RK_ARCCW: led_circlepoint(ax, ay, *x, *y, bx, by, x, y); return 1;
    // A square about A is the same from each of its corners, so a mirrored one will do: offset
    // (10, 30) gives the corner (-30, 30).
    case LED_RK_SQUAREC:
      if (std::fabs(dx) < std::fabs(dy))
        *x = ax - dy;
      else
        *y = ay - dx;
      return 1;
    case LED_RK_SQUARE:
      if (std::fabs(dx) < std::fabs(dy))
        *x = ax + (dx == 0 ? dy : sgn(dx) * std::fabs(dy));
      else
        *y = ay + (dy == 0 ? dx : sgn(dy) * std::fabs(dx));
      return 1;
    case LED_RK_CENTRE: {
      double l = std::hypot(dx, dy);
      if (radius != 0 && l > 1e-20) *x = ax + radius * dx / l, *y = ay + radius * dy / l;
      return 1;
    }
    default: return 0;
  }
}

// An empty string for value 0 blanks the menu entry. The inch text must directly follow the
// millimetre text of the same id.
void led_rubberreadout(int id, double value, char *out, int size) {
  if (size <= 0) return;
  out[0] = 0;
  if (value == 0) return;
  std::snprintf(out, size_t(size), led_msg(id + inch()), value * unitfactor());
}

int led_rubberline(int code, double *x, double *y, void *rec) {
  auto &r = *static_cast<LedRubberLine *>(rec);
  const int k = r.kind;
  switch (code) {
    case LED_RUB_START: linestart(r); return 0;
    case LED_RUB_END: lineend(r, x, y); return 0;
    case LED_RUB_DRAW:
    case LED_RUB_ERASE: break;
    default: return 0;
  }
  double px = *x, py = *y;
  // Three of the kinds compute the shift only when drawing and reuse it when erasing. The split
  // kind computes it both times, which agrees because the erase gets the drawn point.
  bool shift =
      k == LED_RK_SEGSPLIT ||
      (code == LED_RUB_DRAW && (k == LED_RK_SEGMOVE || k == LED_RK_SEGSTEP || k == LED_RK_PERP));
  if (shift) {
    // Signed distance of P from the line A-B, turned back into a vector along the normal.
    double d = (px - r.ax) * g_line.nx + (py - r.ay) * g_line.ny;
    g_line.sx = d * g_line.nx, g_line.sy = d * g_line.ny;
  }
  bool off = crossoff(&r, k, g_line.ptrshown, r.ptrtext);
  if (r.entry >= 0) led_drawdefat(r.entry, XOR, px, py);
  double value = figure(r, px, py);
  // Texts are not drawn in exclusive-or mode, so an erase leaves them to the next drawing.
  if (code == LED_RUB_DRAW) linetexts(r, px, py, value);
  if (off) vis_showcursor(2);
  return 0;
}

int led_rubbermove(int code, double *x, double *y, void *rec) {
  auto &r = *static_cast<LedRubberPlace *>(rec);
  LedState &s = led_st();
  const int limit = s.cornersearch ? 2 : 20;
  switch (code) {
    case LED_RUB_START:
      g_move = MoveState{};
      g_move.refcolour = r.refline ? led_laycolor(LDM_LAYER_ORIGIN) : 0;
      led_connpins().clear();
      // Connections are collected only for a layout plan whose airlines are switched on and have a
      // colour. If collecting fails the list is emptied and the element moves without airlines.
      if (s.elemclass == DDB_CLASS_LAYOUTPLAN && ldm_getminconmode() > 0 &&
          led_laycolor(LDM_LAYER_AIRLINES) > 0 && s.airlinedisp != 0 &&
          led_collectconn(r.entry) != 0)
        led_connpins().clear();
      return 0;
    case LED_RUB_STAY:
      led_nearconnlines(*x, *y, limit, g_move.firstdraw, g_move.lastmode);
      g_move.firstdraw = 0;
      return 0;
    case LED_RUB_END:
      // Clearing keeps the vector's memory, so a release is requested as well once the input is
      // over.
      led_connpins().clear();
      led_connpins().shrink_to_fit();
      return 0;
    case LED_RUB_DRAW:
    case LED_RUB_ERASE: break;
    default: return 0;
  }
  double px = *x, py = *y;
  g_move.lastmode = code;
  bool off = crossoff(nullptr, 0, g_move.ptrshown, r.ptrtext);
  int rc = 0;
  led_drawdefat(r.entry, XOR, px, py);
  // A failed height check is reported and returned as -1, but the rest of the figure is still
  // drawn, so that the next erase meets a complete one.
  if (s.movedpartcheck && !s.profile.reduced &&
      ldm_scanentry(r.entry, px, py, 0, 0, 0, nullptr, led_heightcheckpoly, nullptr, nullptr,
                    nullptr, led_isdoclayer, nullptr) != 0) {
    vis_errnomem();
    rc = -1;
  }
  double d = 0, lsum = 0;
  if (r.refline) {
    line(r.rx, r.ry, px, py, g_move.refcolour);
    d = std::hypot(r.rx - px, r.ry - py);
  }
  // The airline length is summed only when no reference line claims the same readout.
  const bool showl = !r.refline && s.airlinedisp == 2;
  for (const LedConnPin &p : led_connpins()) {
    // Pins whose state is not positive have no line to draw and add nothing to the sum.
    if (p.state <= 0) continue;
    line(px + p.offx, py + p.offy, p.tx, p.ty, p.colour);
    // Adds the distance along the axes, not the direct one. P (100, 100), pin offset (10, 0) and
    // target (150, 80) give 40 + 20 = 60.
    if (showl) lsum += std::fabs((p.tx - p.offx) - px) + std::fabs((p.ty - p.offy) - py);
  }
  if (code == LED_RUB_DRAW) {
    led_nearconnlines(px, py, limit, g_move.firstdraw, 1);
    g_move.firstdraw = 0;
    double value = r.refline ? d : (showl ? lsum : 0);
    showreadout(r.refline ? LED_M_IND : LED_M_INL, value);
    int m = mods();
    if (s.infowait || m == 2) {
      g_move.ptrshown = led_showinfo(s.rawx, s.rawy, s.infowait == 2 ? 1 : 0) == 0;
    } else if (m == 1) {
      std::string t = lentext(value, true, px - r.rx, py - r.ry);
      setptrtext(t.c_str(), &g_move.ptrshown);
    } else if (r.ptrtext) {
      setptrtext(r.ptrtext, &g_move.ptrshown);
    } else if (g_move.ptrshown) {
      setptrtext(nullptr, &g_move.ptrshown);
    }
  }
  if (off) vis_showcursor(2);
  return rc;
}

void led_drawsegmove(const LedSegPts &in, int arc1, int arc2, double sx, double sy, double ux,
                     double uy, int how, int keepstart, int keepend, int c) {
  // Only the follow mode uses the arcs and the keep flags. The other two draw three straight
  // lines, with the ends shifted alike or adjusted by led_segmoveends.
  if (how == LED_SM_FOLLOW) {
    LedSegPts o;
    int along1, along2;
    led_segmoveshift(in, sx, sy, &o, &along1, &along2);
    // A kept start drops all lines on the A side. Otherwise the neighbour point is joined to its
    // moved place and from there to the segment, or directly to the segment when along1 is set.
    if (!keepstart) {
      if (!along1) {
        line(in.a1x, in.a1y, o.a1x, o.a1y, c);
        if (arc1 > 0)
          vis_drawarc(o.a1x, o.a1y, o.a2x, o.a2y, o.ax, o.ay, arc1 == 2, c, XOR);
        else
          line(o.a1x, o.a1y, o.ax, o.ay, c);
      } else {
        line(in.a1x, in.a1y, o.ax, o.ay, c);
      }
    }
    line(o.ax, o.ay, o.bx, o.by, c);
    if (!keepend) {
      if (!along2) {
        if (arc2 > 0)
          vis_drawarc(o.bx, o.by, o.a4x, o.a4y, o.a3x, o.a3y, arc2 == 2, c, XOR);
        else
          line(o.bx, o.by, o.a3x, o.a3y, c);
        line(o.a3x, o.a3y, in.a3x, in.a3y, c);
      } else {
        line(o.bx, o.by, in.a3x, in.a3y, c);
      }
    }
    return;
  }
  // Plain move: A and B shift by the same vector while the outer neighbours a1 and a3 stay, so the
  // adjoining segments tilt.
  double nax = in.ax + sx, nay = in.ay + sy, nbx = in.bx + sx, nby = in.by + sy;
  if (how == LED_SM_ADAPT)
    led_segmoveends(in.ax, in.ay, in.a1x, in.a1y, 0, in.bx, in.by, in.a3x, in.a3y, 0, 0, 0, ux, uy,
                    sx, sy, &nax, &nay, &nbx, &nby);
  line(in.a1x, in.a1y, nax, nay, c);
  line(nax, nay, nbx, nby, c);
  line(nbx, nby, in.a3x, in.a3y, c);
}
