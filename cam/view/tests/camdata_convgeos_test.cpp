// Seeded property of the draw-list optimisation against GEOS: the copper of a dataset (every
// polyline stroked with its round aperture, areas filled) covers nearly the same region before
// and after the conversion.
//
// Tolerance: the conversion is exact for duplicates, joins and collinear points; it changes the
// copper where chord chains become true arcs (the band between chords and arc, at most the
// sagitta s^2 / 8R along the chain's length on each side) and where stroke fills and traced
// outlines become one area (the rounded outline fills the notches between the round ends of
// neighbouring strokes). The bound: the chord band of the generated arcs, with a quarter more for
// the radius that the mean of the triples' centres gives (coordinates on the 0.096 grid of a 2.4
// inch file), plus 1 % of the copper for the stroke fill and the traced outline.
#include <gtest/gtest.h>

#ifdef VUX_HAVE_GEOS
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "cvw_apt.h"
#include "cvw_fixture.h"
#include "cvw_layout.h"
#include "cvw_model.h"
#include "ldm_flatarcs.h"

namespace {

class Geos {
 public:
  Geos() : h_(GEOS_init_r()) {}
  ~Geos() {
    for (GEOSGeometry *g : own_) GEOSGeom_destroy_r(h_, g);
    GEOS_finish_r(h_);
  }
  GEOSGeometry *keep(GEOSGeometry *g) {
    own_.push_back(g);
    return g;
  }
  std::vector<std::pair<double, double>> flat(const GeoPoint *p, int n, bool closed) {
    return ldmfix::flatarcs(p, n, closed);
  }
  GEOSCoordSequence *seq(const std::vector<std::pair<double, double>> &v) {
    GEOSCoordSequence *s = GEOSCoordSeq_create_r(h_, unsigned(v.size()), 2);
    for (unsigned i = 0; i < v.size(); i++) GEOSCoordSeq_setXY_r(h_, s, i, v[i].first, v[i].second);
    return s;
  }
  // The copper of record 10 in the current model.
  GEOSGeometry *copper() {
    const CvwDcode &r = cvw_model.dcodes[10];
    std::vector<GEOSGeometry *> parts;
    for (int l = 0; l < r.lines.count; l++) {
      int n = r.linepoints[l];
      if (n == 0) continue;
      const GeoPoint *p = r.lines[l].pts;
      if (n < 0) {
        auto v = flat(p, -n, true);
        GEOSGeometry *ring = GEOSGeom_createLinearRing_r(h_, seq(v));
        GEOSGeometry *poly = GEOSGeom_createPolygon_r(h_, ring, nullptr, 0);
        parts.push_back(GEOSMakeValid_r(h_, poly));
        GEOSGeom_destroy_r(h_, poly);
        continue;
      }
      auto v = flat(p, n, false);
      GEOSGeometry *g = v.size() == 1 ? GEOSGeom_createPointFromXY_r(h_, v[0].first, v[0].second)
                                      : GEOSGeom_createLineString_r(h_, seq(v));
      parts.push_back(GEOSBuffer_r(h_, g, r.xsize / 2, 16));
      GEOSGeom_destroy_r(h_, g);
    }
    GEOSGeometry *coll = GEOSGeom_createCollection_r(h_, GEOS_GEOMETRYCOLLECTION, parts.data(),
                                                     unsigned(parts.size()));
    GEOSGeometry *u = keep(GEOSUnaryUnion_r(h_, coll));
    GEOSGeom_destroy_r(h_, coll);
    return u;
  }
  double area(const GEOSGeometry *g) {
    double a = 0;
    GEOSArea_r(h_, g, &a);
    return a;
  }
  double symdiff(const GEOSGeometry *a, const GEOSGeometry *b) {
    GEOSGeometry *d = keep(GEOSSymDifference_r(h_, a, b));
    return area(d);
  }

 private:
  GEOSContextHandle_t h_;
  std::vector<GEOSGeometry *> own_;
};

void segment(double x1, double y1, double x2, double y2) {
  CvwDcode &r = cvw_model.dcodes[10];
  int i = cvw_newline(r);
  cvw_addpoint(r.lines[i], r.linepoints[i], x1, y1, 0);
  cvw_addpoint(r.lines[i], r.linepoints[i], x2, y2, 0);
}

// The band between the chords of the generated arcs and the true arcs, on both sides of each
// stroke: for every chord twice the parabolic segment 2/3 x sagitta x chord length.
double g_band = 0;

// A coordinate as a 2.4 inch Gerber file gives it: a multiple of 0.096 internal units.
double grid(double v) { return std::round(v / 0.096) * 0.096; }

// Random copper of one dataset drawn with aperture 10 (round, width w): tracks of short segments
// (straight, bent, or chords of an arc of radius 2,000 and more) drawn in random order and
// direction, some segments twice, a stroke fill and a traced narrow rectangle.
void randomdata(std::mt19937 &rng, double w) {
  cvwfx::reset(1);
  g_band = 0;
  CvwDcode &r = cvw_model.dcodes[10];
  r.type = 1, r.xsize = r.ysize = w;
  r.shapecount = cvw_aptshape(r.shape, 0, 0, 1, w, w);
  cvw_gerberregister(1, 1, "t.gbr");
  std::uniform_real_distribution<double> u(0, 1);
  struct S {
    double x1, y1, x2, y2;
  };
  std::vector<S> segs;
  for (int t = 0; t < 12; t++) {
    double x = std::round(u(rng) * 20000), y = std::round(u(rng) * 20000);
    int kind = t % 3;
    if (kind < 2) {
      double dx = kind ? 60 : 50, dy = kind ? 40 : 0;
      for (int k = 0; k < 20; k++) {
        if (k == 10 && kind) std::swap(dx, dy);
        segs.push_back(S{x, y, x + dx, y + dy});
        x += dx, y += dy;
      }
    } else {
      double R = 2000 + std::round(u(rng) * 2000);
      double half = M_PI / 96, L = 2 * R * std::sin(half), sag = R * (1 - std::cos(half));
      g_band += 24 * 2 * (2.0 / 3.0) * sag * L;
      for (int k = 0; k < 24; k++) {
        double a = k * M_PI / 2 / 24, b = (k + 1) * M_PI / 2 / 24;
        segs.push_back(S{grid(x + R * std::cos(a)), grid(y + R * std::sin(a)),
                         grid(x + R * std::cos(b)), grid(y + R * std::sin(b))});
      }
    }
  }
  for (size_t i = 0; i < segs.size(); i += 7) segs.push_back(segs[i]);
  std::shuffle(segs.begin(), segs.end(), rng);
  for (const S &s : segs)
    u(rng) < 0.5 ? segment(s.x1, s.y1, s.x2, s.y2) : segment(s.x2, s.y2, s.x1, s.y1);
  for (int k = 0; k < 6; k++) segment(30000 + k * 8, 0, 30000 + k * 8, 400);
  int i = cvw_newline(r);
  for (auto [x, y] :
       {std::pair{25000, 25000}, {25400, 25000}, {25400, 25020}, {25000, 25020}, {25000, 25000}})
    cvw_addpoint(r.lines[i], r.linepoints[i], x, y, 0);
}

TEST(ConvGeos, CopperStaysWithinTheTolerance) {
  for (unsigned seed = 1; seed <= 8; seed++) {
    std::mt19937 rng(seed);
    randomdata(rng, 10);
    Geos g;
    GEOSGeometry *before = g.copper();
    ASSERT_EQ(cvw_convdcode(10, 0), 0);
    GEOSGeometry *after = g.copper();
    int used = 0, areas = 0;
    for (int l = 0; l < cvw_model.dcodes[10].lines.count; l++)
      used += cvw_model.dcodes[10].linepoints[l] != 0,
          areas += cvw_model.dcodes[10].linepoints[l] < 0;
    EXPECT_LT(used, 30) << seed;  // joined: a track or an area each, about
    EXPECT_GE(areas, 2) << seed;
    double a = g.area(before), d = g.symdiff(before, after);
    EXPECT_LT(d, 1.25 * g_band + 0.01 * a)
        << "seed " << seed << " copper " << a << " difference " << d << " chord band " << g_band;
  }
}

}  // namespace
#else
TEST(ConvGeos, NeedsGeos) { GTEST_SKIP() << "GEOS not found"; }
#endif
