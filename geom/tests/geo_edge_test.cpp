// Prepared edges, signed point distances and intersections of the geometry kernel.
#include "geo_edge.h"

#include <cmath>

#include "geo_testutil.h"

namespace {

struct DistCase {
  double x, y, want;
};

void expect_dists(GeoWork *w, const std::vector<GeoPoint> &poly, std::initializer_list<DistCase> c,
                  const char *name) {
  ASSERT_EQ(geo_preppoly(w, poly.data(), (int)poly.size()), 0) << name;
  for (const DistCase &d : c)
    EXPECT_NEAR(geo_pointpolydist(w, d.x, d.y), d.want, 1e-9)
        << name << " at " << d.x << "," << d.y;
  geo_freeedges(w);
}

TEST(GeoPointPolyDist, SquareBothOrientations) {
  Work w;
  expect_dists(w, pts({{0, 0}, {10, 0}, {10, 10}, {0, 10}}),
               {{5, 5, -5}, {15, 5, 5}, {13, 14, 5}, {5, 0, 0}, {1, 5, -1}, {-3, -4, 5}},
               "ccw square");
  expect_dists(w, pts({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), {{5, 5, 5}, {15, 5, -5}}, "cw square");
}

TEST(GeoPointPolyDist, ReflexCornerAndArcs) {
  Work w;
  // L shape with its reflex corner at (5,5); (4,4) is inside, nearest to that corner.
  expect_dists(w, pts({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}}),
               {{4, 4, -std::sqrt(2.0)}, {6, 6, 1}, {4.5, 4, -std::sqrt(1.25)}, {7, 4, -1}},
               "L shape");
  // D shape: half circle of radius 10 over the x axis; (0,3) lies inside on the centre's side.
  expect_dists(w, pts({{10, 0}, {0, 0, 1}, {-10, 0}}), {{0, 3, -3}, {0, 12, 2}, {0, -2, 2}},
               "D shape");
  // Full circle of radius 10, and a square with a clockwise bite (a concave arc) of radius 2.
  expect_dists(w, pts({{10, 0}, {0, 0, 1}, {-10, 0}, {0, 0, 1}}),
               {{0, 0, -10}, {3, 4, -5}, {0, 20, 10}}, "circle");
  expect_dists(w, pts({{0, 0}, {10, 0}, {10, 10}, {7, 10}, {5, 10, 2}, {3, 10}, {0, 10}}),
               {{5, 9, 1}, {5, 11, std::sqrt(5.0)}, {5, 6, -2}}, "square with a bite");
}

// A point far out on the ray from an arc's centre through its end, where a straight edge joins
// the arc at a sharp corner, is outside: its distance is that of the corner, with the sign of
// its neighbours on either side of the ray.
TEST(GeoPointPolyDist, FarOnTheEndRayOfAnArc) {
  Work w;
  std::vector<GeoPoint> p = {{4566.549316f, 6283.916504f, 0},
                             {9123.069336f, 1847.501831f, 1},
                             {2970.299316f, 3455.939453f, 0},
                             {3729.448975f, 2521.596436f, 2},
                             {4381.870117f, 3533.353027f, 0}};
  ASSERT_EQ(geo_preppoly(w, p.data(), (int)p.size()), 0);
  double d = geo_pointpolydist(w, 2640, 8160);
  EXPECT_NEAR(d, std::hypot(2640 - 4566.549316, 8160 - 6283.916504), 0.01);
  EXPECT_GT(geo_pointpolydist(w, 2640, 8040), 0);
  EXPECT_GT(geo_pointpolydist(w, 2640, 8280), 0);
  geo_freeedges(w);
}

// A straight edge that turns back along the tangent of a concave arc (a cusp): the arc's
// distance, which the scan prefers, is nearly the edge's, but the side comes from the outline.
// (110,-9.9) lies 100 right of the edge x = 10, outside; (5,-5) inside the arc's circle, outside;
// (9.9,100) left of the edge, inside. Given clockwise, the signs turn.
TEST(GeoPointPolyDist, StraightEdgeTangentToAConcaveArc) {
  Work w;
  const double far = std::sqrt(110.0 * 110 + 0.1 * 0.1) - 10;
  expect_dists(w, pts({{-100, 0}, {0, 0}, {0, -10, 2}, {10, -10}, {10, 400}, {-100, 400}}),
               {{110, -9.9, far}, {5, -5, 10 - std::sqrt(50.0)}, {9.9, 100, -0.1}}, "ccw cusp");
  expect_dists(w, pts({{-100, 400}, {10, 400}, {10, -10}, {0, -10, 1}, {0, 0}, {-100, 0}}),
               {{110, -9.9, -far}, {9.9, 100, 0.1}}, "cw cusp");
}

TEST(GeoPrepPoly, RefusesFewerThanThreePoints) {
  Work w;
  std::vector<GeoPoint> two = pts({{3, 4}, {5, 6}});
  EXPECT_EQ(geo_preppoly(w, two.data(), 2), -1);
  EXPECT_EQ(w->result1.x, 3);
  EXPECT_EQ(w->result2.y, 4);
  EXPECT_EQ(geo_pointpolydist(w, 0, 0), 0);  // nothing prepared
}

TEST(GeoPrepPoly, LargePolygonsUseTheHeap) {
  Work w;
  std::vector<GeoPoint> ring;
  for (int i = 0; i < 80; ++i)
    ring.push_back({(float)(100 * std::cos(i * 2 * M_PI / 80)),
                    (float)(100 * std::sin(i * 2 * M_PI / 80)), 0});
  ASSERT_EQ(geo_preppoly(w, ring.data(), 80), 0);
  EXPECT_EQ(w->edgeinline, 0);
  EXPECT_EQ(w->nedges, 80);
  EXPECT_LT(geo_pointpolydist(w, 0, 0), -99);
  GeoEdgeSet *set = geo_copyedges(w);  // takes the heap array itself
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(w->nedges, 0);
  geo_setedges(w, set);
  EXPECT_LT(geo_pointpolydist(w, 0, 0), -99);
  geo_freeedges(w);  // the set still owns the edges
  geo_freeedgecopy(set);
}

TEST(GeoCopyEdges, DetachedSetGivesTheSameDistances) {
  Work w;
  std::vector<GeoPoint> tri = pts({{0, 0}, {10, 0}, {0, 10}});
  ASSERT_EQ(geo_preppoly(w, tri.data(), 3), 0);
  const double probes[][2] = {{1, 1}, {20, 3}, {-2, -2}, {6, 6}};
  double before[4];
  for (int i = 0; i < 4; ++i) before[i] = geo_pointpolydist(w, probes[i][0], probes[i][1]);
  GeoEdgeSet *set = geo_copyedges(w);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->count, 3);
  EXPECT_EQ(w->nedges, 0);
  EXPECT_EQ(geo_copyedges(w), nullptr);
  std::vector<GeoPoint> sq = pts({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  ASSERT_EQ(geo_preppoly(w, sq.data(), 4), 0);  // something else in between
  geo_setedges(w, set);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(geo_pointpolydist(w, probes[i][0], probes[i][1]), before[i]) << i;
  geo_freeedgecopy(set);
  w->edges = nullptr;
  w->nedges = 0;
}

TEST(GeoPointSegDist, EndsAndMiddle) {
  Work w;
  geo_prepseg(w, 0, 0, 10, 0);
  EXPECT_EQ(geo_pointsegdist(w, 5, 3), 3);
  EXPECT_EQ(geo_pointsegdist(w, -3, 4), 5);
  EXPECT_EQ(geo_pointsegdist(w, 13, -4), 5);
  geo_prepseg(w, 1, 1, 1.005, 1);
  EXPECT_EQ(w->seg.degenerate, 1);
  EXPECT_EQ(geo_pointsegdist(w, 4, 5), 5);
}

struct SegCase {
  const char *name;
  double c[8];
  int want;
  double x, y;
};

TEST(GeoSegSegCross, CrossingsEndsAndParallels) {
  const SegCase cases[] = {
      {"crossing", {0, 0, 10, 0, 5, -5, 5, 5}, 1, 5, 0},
      {"common end", {0, 0, 10, 0, 10, 0, 10, 5}, 1, 10, 0},
      {"parallel", {0, 0, 10, 0, 0, 1, 10, 1}, 0, 0, 0},
      {"collinear overlap", {0, 0, 10, 0, 5, 0, 15, 0}, 0, 0, 0},
      {"apart", {0, 0, 10, 0, 11, -5, 11, 5}, 0, 0, 0},
      {"lines meet beyond", {0, 0, 10, 0, 5, 1, 6, 2}, 0, 0, 0},
      {"diagonals", {0, 0, 10, 10, 0, 10, 10, 0}, 1, 5, 5},
  };
  for (const SegCase &c : cases) {
    Work w;
    const double *v = c.c;
    EXPECT_EQ(geo_segsegcross(w, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]), c.want) << c.name;
    if (c.want) {
      EXPECT_NEAR(w->result1.x, c.x, 1e-12) << c.name;
      EXPECT_NEAR(w->result1.y, c.y, 1e-12) << c.name;
    }
  }
}

TEST(GeoLineCross, LinesMeetOutsideTheSegments) {
  Work w;
  EXPECT_EQ(geo_linecross(w, 0, 0, 1, 0, 5, 1, 5, 2), 1);
  EXPECT_EQ(w->result1.x, 5);
  EXPECT_EQ(w->result1.y, 0);
  EXPECT_EQ(geo_linecross(w, 0, 0, 1, 0, 0, 1, 1, 1), 0);
  double x, y;
  // The determinant here is 0.001: too small for geo_linecross, enough for the fine form.
  EXPECT_EQ(geo_linecross(w, 0, 0, 1, 0, 0, 1, 1, 1.001), 0);
  EXPECT_EQ(geo_linecrossfine(0, 0, 1, 0, 0, 1, 1, 1.001, &x, &y), 1);
  EXPECT_NEAR(x, -1000, 1e-6);
  EXPECT_EQ(y, 0);
}

struct SegArcCase {
  const char *name;
  double seg[4], arc[6];
  int rev, mode, want;
  double x1, y1, x2, y2;
};

TEST(GeoSegArcCross, ModesAndArcExtent) {
  // Arc: the upper half circle of radius 5 around (0,0), from (5,0) to (-5,0) counterclockwise.
  const SegArcCase cases[] = {
      {"through both sides", {-10, 3, 10, 3}, {5, 0, -5, 0, 0, 0}, 0, 0, 2, -4, 3, 4, 3},
      {"below: misses the arc", {-10, -3, 10, -3}, {5, 0, -5, 0, 0, 0}, 0, 0, 0, 0, 0, 0, 0},
      {"clockwise arc is the lower half",
       {-10, -3, 10, -3},
       {5, 0, -5, 0, 0, 0},
       1,
       0,
       2,
       -4,
       -3,
       4,
       -3},
      {"tangent", {-10, 5, 10, 5}, {5, 0, -5, 0, 0, 0}, 0, 0, 1, 0, 5, 0, 0},
      {"mode 0 ignores a segment end", {4, 3, 10, 3}, {5, 0, -5, 0, 0, 0}, 0, 0, 0, 0, 0, 0, 0},
      {"mode 1 counts a segment end", {4, 3, 10, 3}, {5, 0, -5, 0, 0, 0}, 0, 1, 1, 4, 3, 0, 0},
      {"mode 0, end 0.005 inside", {4.005, 3, 10, 3}, {5, 0, -5, 0, 0, 0}, 0, 0, 0, 0, 0, 0, 0},
      {"mode 1 at both ends", {-4, 3, 4, 3}, {5, 0, -5, 0, 0, 0}, 0, 1, 2, -4, 3, 4, 3},
      {"one point on the arc", {0, -10, 0, 10}, {5, 0, -5, 0, 0, 0}, 0, 0, 1, 0, 5, 0, 0},
      {"short segment", {0, 5, 0.005, 5}, {5, 0, -5, 0, 0, 0}, 0, 1, 0, 0, 0, 0, 0},
  };
  for (const SegArcCase &c : cases) {
    Work w;
    int n = geo_segarccross(w, c.seg[0], c.seg[1], c.seg[2], c.seg[3], c.arc[0], c.arc[1], c.arc[2],
                            c.arc[3], c.arc[4], c.arc[5], c.rev, c.mode);
    EXPECT_EQ(n, c.want) << c.name;
    if (n >= 1) {
      EXPECT_NEAR(w->result1.x, c.x1, 1e-9) << c.name;
      EXPECT_NEAR(w->result1.y, c.y1, 1e-9) << c.name;
    }
    if (n == 2) {
      EXPECT_NEAR(w->result2.x, c.x2, 1e-9) << c.name;
      EXPECT_NEAR(w->result2.y, c.y2, 1e-9) << c.name;
    }
  }
}

TEST(GeoArcArcCross, TouchingCrossingAndConcentric) {
  Work w;
  // The right half of the circle of radius 5 around (0,0) and the left half of the one around
  // (10,0), both counterclockwise: they touch at (5,0).
  EXPECT_EQ(geo_arcarccross(w, 0, -5, 0, 5, 0, 0, 0, 10, 5, 10, -5, 10, 0, 0), 2);
  EXPECT_EQ(w->concentric, 0);
  EXPECT_NEAR(w->result1.x, 5, 1e-12);
  EXPECT_NEAR(w->result2.x, 5, 1e-12);
  EXPECT_NEAR(w->result1.y, 0, 1e-12);
  // Full overlap of two circles of radius 5 with centres 6 apart: (3,-4) right, (3,4) left.
  EXPECT_EQ(geo_arcarccross(w, 5, 0, -5, 0, 0, 0, 0, 5, 0, -5, 0, 0, 0, 0), 0);
  EXPECT_EQ(w->concentric, 1);
  EXPECT_EQ(geo_arcarccross(w, 0, -5, 0, 5, 0, 0, 0, 6, 5, 6, -5, 6, 0, 0), 2);
  EXPECT_NEAR(w->result1.x, 3, 1e-12);
  EXPECT_NEAR(w->result1.y, -4, 1e-12);
  EXPECT_NEAR(w->result2.y, 4, 1e-12);
  // Only the upper half of the first circle: the lower point no longer counts.
  EXPECT_EQ(geo_arcarccross(w, 5, 0, -5, 0, 0, 0, 0, 6, 5, 6, -5, 6, 0, 0), 1);
  EXPECT_NEAR(w->result1.y, 4, 1e-12);
  // Centres 0.005 apart count as concentric; circles too far apart do not meet.
  EXPECT_EQ(geo_arcarccross(w, 5, 0, -5, 0, 0, 0, 0, 5.005, 0, -4.995, 0, 0.005, 0, 0), 0);
  EXPECT_EQ(w->concentric, 1);
  EXPECT_EQ(geo_arcarccross(w, 0, -5, 0, 5, 0, 0, 0, 20, 5, 20, -5, 20, 0, 0), 0);
  EXPECT_EQ(w->concentric, 0);
}

TEST(GeoSegSegTouch, WidthsDecide) {
  Work w;
  EXPECT_EQ(geo_segsegtouch(w, 0, 0, 10, 0, 2, 0, 1.9, 10, 1.9, 2), 1);
  EXPECT_EQ(geo_segsegtouch(w, 0, 0, 10, 0, 2, 0, 2.0, 10, 2.0, 2), 0);
  EXPECT_EQ(geo_segsegtouch(w, 0, 0, 10, 0, 0.1, 5, -5, 5, 5, 0.1), 1);  // the lines cross
  EXPECT_EQ(geo_segsegtouch(w, 0, 0, 10, 0, 2, 12.5, 0, 20, 0, 2), 0);
  EXPECT_EQ(geo_segsegtouch(w, 0, 0, 10, 0, 2, 11.5, 0, 20, 0, 2), 1);
}

}  // namespace
