// Seeded random polygons (route_fxpoly.h).
#include "route_fxpoly.h"

#include <algorithm>
#include <cmath>

#include "geo_edge.h"
#include "geo_poly.h"

namespace {

// One attempt: corners at sorted random angles, an arc centre on some edges' normal (inside for
// an outward bulge, counterclockwise; outside for an inward one, clockwise). Empty when the
// kernel refuses the polygon.
std::vector<GeoPoint> attempt(std::mt19937 &rng, int n, double cx, double cy, double r, bool arcs) {
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<double> ang(n);
  for (int i = 0; i < n; ++i) ang[i] = (i + 0.1 + 0.8 * u(rng)) * 2 * M_PI / n;
  std::sort(ang.begin(), ang.end());
  std::vector<GeoPoint> corners;
  for (int i = 0; i < n; ++i) {
    double rad = r * (0.3 + 0.7 * u(rng));
    corners.push_back({(float)(cx + rad * std::cos(ang[i])), (float)(cy + rad * std::sin(ang[i])),
                       GEO_PT_CORNER});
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
