// Distances and crossings of the point list functions against GEOS: the signed distance of
// points to a few polygons (its magnitude is the distance to the outline, negative inside) and
// the intersection points of crossing segments. Built without GEOS the program holds no test.
#ifdef VUX_HAVE_GEOS
#include <geos_c.h>

#include <cmath>
#include <random>

#include "uled_host.h"

namespace {

// Gives each test its own GEOS context, which all the _r calls need. It is released after the test
// body, so geometries have to be destroyed within the body.
class Geos : public Uled {
 protected:
  GEOSContextHandle_t h = nullptr;
  void SetUp() override {
    Uled::SetUp();
    h = GEOS_init_r();
  }
  void TearDown() override {
    GEOS_finish_r(h);
    Uled::TearDown();
  }
  // The caller owns the result and frees it with GEOSGeom_destroy_r; a text that cannot be parsed
  // gives null.
  GEOSGeometry *wkt(const std::string &s) {
    GEOSWKTReader *r = GEOSWKTReader_create_r(h);
    GEOSGeometry *g = GEOSWKTReader_read_r(h, r, s.c_str());
    GEOSWKTReader_destroy_r(h, r);
    return g;
  }
};

using Pts = std::vector<std::pair<double, double>>;  // metres

// A coordinate in full precision for the WKT texts.
std::string num(double v) {
  // 17 significant digits bring a double back unchanged, and the longest such text, 24 characters,
  // fits the buffer.
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

std::string ring(const Pts &p) {
  std::string s = "POLYGON((";
  // Runs one step past the end so that the first point is repeated, as WKT demands of a closed
  // ring: 4 points give 5 pairs. The list must not be empty because of the modulo.
  for (size_t i = 0; i <= p.size(); i++) {
    const auto &q = p[i % p.size()];
    s += (i ? ", " : "") + num(q.first) + " " + num(q.second);
  }
  return s + "))";
}

TEST_F(Geos, SignedDistanceMatchesTheOutlineDistance) {
  const Pts polys[] = {
      {{0, 0}, {0.02, 0}, {0.02, 0.01}, {0, 0.01}},
      {{0, 0}, {0.03, 0.005}, {0.01, 0.01}, {0.02, 0.03}, {-0.005, 0.015}},
      {{0.01, 0},
       {0.013, 0.007},
       {0.02, 0.01},
       {0.013, 0.013},
       {0.01, 0.02},
       {0.007, 0.013},
       {0, 0.01},
       {0.007, 0.007}},
  };
  // A fixed seed repeats the same points in every run; the range reaches beyond the polygons on
  // all sides, so inside and outside both occur.
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-0.01, 0.04);
  for (const Pts &poly : polys) {
    C c;
    c.call("vux_clearpoints", {});
    // Storing a distance polygon while one is present is refused with -2, so the previous round's
    // has to go first.
    c.call("vux_cleardistpoly", {});
    for (auto [x, y] : poly) c.call("vux_storepoint", {C::D(x), C::D(y), C::I(0)});
    ASSERT_EQ(c.ri("vux_storedistpoly", {}), 0);
    GEOSGeometry *g = wkt(ring(poly));
    ASSERT_NE(g, nullptr);
    // The distance to the polygon itself would be 0 for inner points, hence the boundary.
    GEOSGeometry *outline = GEOSBoundary_r(h, g);
    for (int i = 0; i < 200; i++) {
      double x = u(rng), y = u(rng);
      ASSERT_EQ(c.ri("vux_querydist", {C::D(x), C::D(y), C::D(0)}), 0);
      double mine = c.ad(3);
      GEOSGeometry *pt = wkt("POINT(" + num(x) + " " + num(y) + ")");
      double d = 0;
      GEOSDistance_r(h, pt, outline, &d);
      char inside = GEOSContains_r(h, g, pt);
      GEOSGeom_destroy_r(h, pt);
      // The list holds float internal units: agreement within a micrometre.
      EXPECT_NEAR(std::fabs(mine), d, 1e-6) << x << " " << y;
      // Closer to the outline than the tolerance, rounding may decide the sign, so it is not
      // compared there.
      if (d > 1e-6) {
        EXPECT_EQ(mine < 0, inside == 1) << x << " " << y;
      }
    }
    GEOSGeom_destroy_r(h, outline);
    GEOSGeom_destroy_r(h, g);
  }
}

TEST_F(Geos, SegmentCrossingsMatch) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(0, 0.05);
  C c;
  int crossings = 0;
  for (int i = 0; i < 300; i++) {
    double a[8];
    for (double &v : a) v = u(rng);
    int n =
        c.ri("vux_crosssegseg", {C::I(0), C::D(a[0]), C::D(a[1]), C::D(a[2]), C::D(a[3]),
                                 C::D(a[4]), C::D(a[5]), C::D(a[6]), C::D(a[7]), C::D(0), C::D(0)});
    // Builds a segment from four coordinates starting at k: 0 takes a[0] to a[3], 4 takes a[4] to
    // a[7].
    auto line = [&](int k) {
      return wkt("LINESTRING(" + num(a[k]) + " " + num(a[k + 1]) + ", " + num(a[k + 2]) + " " +
                 num(a[k + 3]) + ")");
    };
    GEOSGeometry *l1 = line(0), *l2 = line(4);
    GEOSGeometry *x = GEOSIntersection_r(h, l1, l2);
    bool geos = !GEOSisEmpty_r(h, x);
    EXPECT_EQ(n == 1, geos) << i;
    // Overlapping collinear segments would intersect in a line, which has no single point to
    // compare.
    if (n == 1 && geos && GEOSGeomTypeId_r(h, x) == GEOS_POINT) {
      double gx = 0, gy = 0;
      GEOSGeomGetX_r(h, x, &gx);
      GEOSGeomGetY_r(h, x, &gy);
      EXPECT_NEAR(c.ad(10), gx, 1e-6);
      EXPECT_NEAR(c.ad(11), gy, 1e-6);
      crossings++;
    }
    GEOSGeom_destroy_r(h, x);
    GEOSGeom_destroy_r(h, l1);
    GEOSGeom_destroy_r(h, l2);
  }
  // Keeps the test from passing without having compared enough points.
  EXPECT_GT(crossings, 20);
}

}  // namespace
#endif
