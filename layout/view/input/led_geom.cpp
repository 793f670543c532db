// Geometry helpers of the interactive feedback: 45-degree corners, circle projection, moved
// segment points, layer classes.
#include "led_geom.h"

#include <cmath>

#include "ldm_types.h"
#include "led_state.h"

namespace {

double sg(double v) { return v < 0 ? -1.0 : 1.0; }

// Point on the span of the segment from (ax, ay) along the unit direction (ux, uy) with length
// len: the parameter of (x, y) clamped to 0 .. len.
void clampspan(double ax, double ay, double ux, double uy, double len, double *x, double *y) {
  double t = (*x - ax) * ux + (*y - ay) * uy;
  double c = std::fmin(std::fmax(t, 0.0), len);
  *x += (c - t) * ux;
  *y += (c - t) * uy;
}

// The adjusted end of the moved line through (mx, my) along (ux, uy) against the neighbour
// from the end (ex, ey) to its far point (fx, fy); the shifted end when they are parallel.
void adjustend(double mx, double my, double ux, double uy, double ex, double ey, double fx,
               double fy, double *x, double *y) {
  double nx = fx - ex, ny = fy - ey;
  double nl = std::hypot(nx, ny);
  *x = mx, *y = my;
  if (nl <= 1e-20) return;
  nx /= nl, ny /= nl;
  double det = ux * ny - uy * nx;
  if (std::fabs(det) <= 0.01) return;
  // Moved line m + s u meets the neighbour line e + r n.
  double s = ((ex - mx) * ny - (ey - my) * nx) / det;
  double r = ((ex - mx) * uy - (ey - my) * ux) / det;
  *x = mx + s * ux, *y = my + s * uy;
  if (r <= nl) return;  // within the neighbour's reach
  // Passed the far point: back along the moved line to its y (or x).
  if (std::fabs(uy) > std::fabs(ux)) {
    double k = (fy - *y) / uy;
    *x += k * ux, *y = fy;
  } else {
    double k = (fx - *x) / ux;
    *x = fx, *y += k * uy;
  }
}

int inworkspace(double x, double y) {
  const LedState &s = led_st();
  if (s.wsux <= s.wslx || s.wsuy <= s.wsly) return 1;  // no workspace box: no limit
  return x >= s.wslx && x <= s.wsux && y >= s.wsly && y <= s.wsuy;
}

}  // namespace

void led_corner45(double x1, double y1, double x2, double y2, int side, double *cx, double *cy,
                  double *ax, double *ay) {
  double dx = x1 - x2, dy = y1 - y2;
  double adx = std::fabs(dx), ady = std::fabs(dy);
  double c1x, c1y, c2x, c2y;  // the corner of side 1 and its alternative
  if (ady < adx) {
    c1x = x2 + sg(dx) * ady, c1y = y1;
    c2x = x1 - sg(dx) * ady, c2y = y2;
  } else {
    c1x = x1, c1y = y2 + sg(dy) * adx;
    c2x = x2, c2y = y1 - sg(dy) * adx;
  }
  if (side) {
    *cx = c1x, *cy = c1y, *ax = c2x, *ay = c2y;
  } else {
    *cx = c2x, *cy = c2y, *ax = c1x, *ay = c1y;
  }
}

void led_segmoveshift(const LedSegPts &in, double sx, double sy, LedSegPts *out, int *along1,
                      int *along2) {
  auto along = [&](double fx, double fy, double ex, double ey) {
    double vx = fx - ex, vy = fy - ey;
    return std::fabs(sx * vy - sy * vx) < 0.01 && sx * vx + sy * vy > 0 ? 1 : 0;
  };
  *along1 = along(in.a1x, in.a1y, in.ax, in.ay);
  *along2 = along(in.a3x, in.a3y, in.bx, in.by);
  LedSegPts o = in;
  double *xs[] = {&o.ax, &o.a1x, &o.a2x, &o.bx, &o.a3x, &o.a4x};
  double *ys[] = {&o.ay, &o.a1y, &o.a2y, &o.by, &o.a3y, &o.a4y};
  for (int i = 0; i < 6; ++i) *xs[i] += sx, *ys[i] += sy;
  *out = o;
}

void led_segmoveends(double ax, double ay, double a1x, double a1y, int first, double bx, double by,
                     double a3x, double a3y, int last, double /*px*/, double /*py*/, double dx,
                     double dy, double sx, double sy, double *nax, double *nay, double *nbx,
                     double *nby) {
  double len = std::hypot(bx - ax, by - ay);
  double dl = std::hypot(dx, dy);
  double ux = dl > 1e-20 ? dx / dl : (len > 1e-20 ? (bx - ax) / len : 1.0);
  double uy = dl > 1e-20 ? dy / dl : (len > 1e-20 ? (by - ay) / len : 0.0);
  double mx = ax + sx, my = ay + sy;  // shifted ends
  double nx = bx + sx, ny = by + sy;
  double x, y;
  if (first) {
    x = mx, y = my;
    clampspan(ax, ay, ux, uy, len, &x, &y);  // moves along the line only: the shift stays
  } else {
    adjustend(mx, my, ux, uy, ax, ay, a1x, a1y, &x, &y);
  }
  if (!inworkspace(x, y)) x = mx, y = my;
  *nax = x, *nay = y;
  if (last) {
    x = nx, y = ny;
    clampspan(ax, ay, ux, uy, len, &x, &y);
  } else {
    adjustend(nx, ny, ux, uy, bx, by, a3x, a3y, &x, &y);
  }
  if (!inworkspace(x, y)) x = nx, y = ny;
  *nbx = x, *nby = y;
}

int led_layerclass(int layer) {
  if (layer >= 0 && layer < LDM_LAYER_SIGNALS) return LED_LC_SIGNAL;
  if (layer == -1 || layer == -5 || layer == -6) return LED_LC_MULTI;
  if (layer >= LDM_LAYER_POWER && layer < LDM_LAYER_POWER + LDM_POWERLAYERS) return LED_LC_POWER;
  if (layer >= 1024) return LED_LC_DOC;
  return LED_LC_OTHER;
}
