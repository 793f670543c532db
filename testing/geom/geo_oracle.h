// Shared by the oracle tests and geo_bench: seeded random polygons and their GEOS counterparts.
//
// Polygons are straight-edged, coordinates are multiples of 1/8 unit (exact in float and double,
// so the kernel and GEOS see the same numbers), centred on the origin with radius about r.
#pragma once

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <random>
#include <vector>

#include "geo_point.h"

enum OraclePolyKind { ORACLE_CONVEX, ORACLE_CONCAVE, ORACLE_STAR, ORACLE_CROSSING, ORACLE_KINDS };

inline float oracle_q(double v) { return (float)(std::round(v * 8) / 8); }

// A random polygon of n corners: convex (points of a circle), concave (radii 0.5r to r), star
// (radii alternating near r and 0.35r) or crossing (points anywhere in the box, in random order).
inline std::vector<GeoPoint> oracle_poly(std::mt19937 &rng, OraclePolyKind kind, int n, double r,
                                         double cx = 0, double cy = 0) {
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<double> ang(n);
  for (double &a : ang) a = u(rng) * 2 * M_PI;
  std::sort(ang.begin(), ang.end());
  std::vector<GeoPoint> p;
  for (int i = 0; i < n; ++i) {
    double rad = r, a = ang[i];
    switch (kind) {
      case ORACLE_CONVEX: break;
      case ORACLE_CONCAVE: rad = r * (0.5 + 0.5 * u(rng)); break;
      case ORACLE_STAR:
        a = (i + 0.3 * u(rng)) * 2 * M_PI / n;
        rad = (i % 2 ? 0.35 : 0.9) * r + 0.1 * r * u(rng);
        break;
      default: {
        double x = (2 * u(rng) - 1) * r, y = (2 * u(rng) - 1) * r;
        p.push_back({oracle_q(cx + x), oracle_q(cy + y), GEO_PT_CORNER});
        continue;
      }
    }
    p.push_back({oracle_q(cx + rad * std::cos(a)), oracle_q(cy + rad * std::sin(a)), 0});
  }
  return p;
}

// The outline of a point list as a GEOS ring; arcs become chords whose sagitta stays below
// 0.0005 units.
inline std::vector<double> oracle_ring(const GeoPoint *p, int n) {
  std::vector<double> xy;
  for (int i = 0; i < n; ++i) {
    if (p[i].type != GEO_PT_CORNER) continue;
    xy.push_back(p[i].x);
    xy.push_back(p[i].y);
    int k = (i + 1) % n;
    if (p[k].type == GEO_PT_CORNER) continue;
    const GeoPoint &c = p[k], &e = p[(k + 1) % n];
    double a0 = std::atan2(p[i].y - (double)c.y, p[i].x - (double)c.x);
    double a1 = std::atan2(e.y - (double)c.y, e.x - (double)c.x);
    double rad = std::hypot(p[i].x - (double)c.x, p[i].y - (double)c.y);
    double sweep = c.type == GEO_PT_CCW ? a1 - a0 : a0 - a1;
    while (sweep <= 1e-12) sweep += 2 * M_PI;
    double step = 2 * std::acos(std::fmax(-1.0, 1 - 0.0005 / std::fmax(rad, 1e-9)));
    int m = (int)std::ceil(sweep / step);
    for (int j = 1; j < m; ++j) {
      double a = a0 + (c.type == GEO_PT_CCW ? 1 : -1) * sweep * j / m;
      xy.push_back(c.x + rad * std::cos(a));
      xy.push_back(c.y + rad * std::sin(a));
    }
  }
  return xy;
}

inline void oracle_notice(const char *, ...) {}

// GEOS is started once per process (the plain interface keeps one global context).
struct Geos {
  Geos() {
    static bool started = false;
    if (!started) initGEOS(oracle_notice, oracle_notice);
    started = true;
  }
};

// A GEOS polygon (or, with ring_only, its ring as a line string) of a point list; owned by the
// caller (GEOSGeom_destroy).
inline GEOSGeometry *oracle_geom(const GeoPoint *p, int n, bool line = false) {
  std::vector<double> xy = oracle_ring(p, n);
  int m = (int)xy.size() / 2;
  GEOSCoordSequence *s = GEOSCoordSeq_create((unsigned)m + 1, 2);
  for (int i = 0; i <= m; ++i)
    GEOSCoordSeq_setXY(s, (unsigned)i, xy[2 * (i % m)], xy[2 * (i % m) + 1]);
  if (line) return GEOSGeom_createLineString(s);
  GEOSGeometry *ring = GEOSGeom_createLinearRing(s);
  return GEOSGeom_createPolygon(ring, nullptr, 0);
}

inline double oracle_area(const GEOSGeometry *g) {
  double a = 0;
  GEOSArea(g, &a);
  return a;
}

inline double oracle_dist(const GEOSGeometry *a, const GEOSGeometry *b) {
  double d = 0;
  GEOSDistance(a, b, &d);
  return d;
}

// Signed area of a corner list (positive counterclockwise).
inline double oracle_signedarea(const std::vector<GeoPoint> &p) {
  double s = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const GeoPoint &a = p[i], &b = p[(i + 1) % p.size()];
    s += (double)a.x * b.y - (double)b.x * a.y;
  }
  return s / 2;
}
