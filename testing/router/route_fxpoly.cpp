// Seeded random polygons (route_fxpoly.h).
#include "route_fxpoly.h"

#include <algorithm>
#include <cmath>

#include "geo_edge.h"
#include "geo_poly.h"

namespace {

// One attempt: corners at jittered even angles with radii on a lobed curve (so the polygon is
// concave but has no needle-thin spikes), an arc centre on some edges' normal (inside for an
// outward bulge, counterclockwise; outside for an inward one, clockwise; the bulge at most a
// fifth of the chord). Empty when the kernel refuses the polygon.
std::vector<GeoPoint> attempt(std::mt19937 &rng, int n, double cx, double cy, double r, bool arcs) {
  std::uniform_real_distribution<double> u(0, 1);
  int lobes = 2 + (int)(u(rng) * 6);
  double phase = u(rng) * 2 * M_PI;
  std::vector<GeoPoint> corners;
  for (int i = 0; i < n; ++i) {
    double a = (i + 0.3 * (u(rng) - 0.5)) * 2 * M_PI / n;
    // The noise stays below half the spacing of the corners: no zigzag crosses itself.
    double rad = r * (0.65 + 0.3 * std::sin(lobes * a + phase)) +
                 std::min(0.05 * r, 0.5 * 2 * M_PI * r / n) * (u(rng) - 0.5);
    corners.push_back(
        {(float)(cx + rad * std::cos(a)), (float)(cy + rad * std::sin(a)), GEO_PT_CORNER});
  }
  GeoWork w;
  for (int i = 0; i < n; ++i) {
    const GeoPoint &a = corners[i], &b = corners[(i + 1) % n];
    geo_addpoint(&w.list, a.x, a.y, GEO_PT_CORNER);
    if (!arcs || u(rng) > 0.35) continue;
    double dx = (double)b.x - a.x, dy = (double)b.y - a.y, len = std::hypot(dx, dy);
    if (len < 1) continue;
    // Inward normal of a counterclockwise edge: (-dy, dx) / len.
    double h = len * (0.6 + 1.4 * u(rng));
    bool out = u(rng) < 0.7;
    double s = out ? h : -h;
    double mx = (a.x + (double)b.x) / 2 - dy / len * s, my = (a.y + (double)b.y) / 2 + dx / len * s;
    geo_addpoint(&w.list, mx, my, out ? GEO_PT_CCW : GEO_PT_CW);
  }
  std::vector<GeoPoint> pts;
  if (geo_closepoly(&w) == 0) pts.assign(w.list.points, w.list.points + w.list.count);
  geo_clearpoly(&w.list);
  geo_freeedges(&w);
  return pts;
}

}  // namespace

std::vector<GeoPoint> rt_randpoly(std::mt19937 &rng, int n, double cx, double cy, double r,
                                  bool arcs) {
  for (;;) {
    std::vector<GeoPoint> p = attempt(rng, n, cx, cy, r, arcs);
    if (!p.empty()) return p;
  }
}
