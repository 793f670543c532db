// Distances measured by GEOS (C API) beside the engine's own clearance tests: polygons given by
// their corners, segments by their centre lines and half widths (engine units). Without GEOS
// (VUX_HAVE_GEOS unset) the measurements are not made and RT_GEOS_NEAR checks nothing.
#pragma once

#include <cmath>
#include <vector>

#include "geo_point.h"

#if VUX_HAVE_GEOS
#include <geos_c.h>

// One GEOS context for a measurement; the geometries it made are destroyed with it.
class RtGeos {
 public:
  RtGeos() : h_(GEOS_init_r()) {}
  ~RtGeos() {
    for (GEOSGeometry *g : own_) GEOSGeom_destroy_r(h_, g);
    GEOS_finish_r(h_);
  }
  RtGeos(const RtGeos &) = delete;
  RtGeos &operator=(const RtGeos &) = delete;
  GEOSContextHandle_t h() const { return h_; }

  // A closed polygon of the corners (the first corner repeated at the end).
  GEOSGeometry *polygon(const std::vector<GeoXY> &pts) {
    GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h_, unsigned(pts.size() + 1), 2);
    for (unsigned i = 0; i <= pts.size(); ++i) {
      const GeoXY &p = pts[i % pts.size()];
      GEOSCoordSeq_setXY_r(h_, seq, i, p.x, p.y);
    }
    GEOSGeometry *ring = GEOSGeom_createLinearRing_r(h_, seq);
    return keep(GEOSGeom_createPolygon_r(h_, ring, nullptr, 0));
  }
  GEOSGeometry *line(const std::vector<GeoXY> &pts) {
    GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h_, unsigned(pts.size()), 2);
    for (unsigned i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(h_, seq, i, pts[i].x, pts[i].y);
    return keep(GEOSGeom_createLineString_r(h_, seq));
  }
  double distance(const GEOSGeometry *a, const GEOSGeometry *b) {
    double d = -1;
    GEOSDistance_r(h_, a, b, &d);
    return d;
  }

 private:
  GEOSGeometry *keep(GEOSGeometry *g) {
    own_.push_back(g);
    return g;
  }
  GEOSContextHandle_t h_;
  std::vector<GEOSGeometry *> own_;
};

// rt_geosgap: the gap between a polygon and a line of half width hw (distance less hw).
inline double rt_geosgap(const std::vector<GeoXY> &poly, const std::vector<GeoXY> &line,
                         double hw) {
  RtGeos g;
  return g.distance(g.polygon(poly), g.line(line)) - hw;
}
// rt_geosdist: the distance between two polygons.
inline double rt_geosdist(const std::vector<GeoXY> &a, const std::vector<GeoXY> &b) {
  RtGeos g;
  return g.distance(g.polygon(a), g.polygon(b));
}
#define RT_GEOS_NEAR(measured, expected, tol) EXPECT_NEAR(measured, expected, tol)

#else

inline double rt_geosgap(const std::vector<GeoXY> &, const std::vector<GeoXY> &, double) {
  return NAN;
}
inline double rt_geosdist(const std::vector<GeoXY> &, const std::vector<GeoXY> &) { return NAN; }
#define RT_GEOS_NEAR(measured, expected, tol) (void)0

#endif
