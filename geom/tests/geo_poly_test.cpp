// Closing and checking polygons, and the relations of two polygons.
#include "geo_poly.h"

#include <cmath>
#include <random>

#include "geo_int.h"
#include "geo_testutil.h"

namespace {

// reversed is compared only for lists that close, and tells whether the order of the points had to
// be turned.
struct CloseCase {
  const char *name;
  std::vector<GeoPoint> in;
  int result;
  const char *want;  // the closed list, or the fault location "r1 r2" of a refusal
  int reversed;
};

// Both locations are given type 0, so they print as plain corners even when the faulty point is a
// centre.
std::string fault(const GeoWork *w) {
  std::vector<GeoPoint> f = {{(float)w->result1.x, (float)w->result1.y, 0},
                             {(float)w->result2.x, (float)w->result2.y, 0}};
  return text(f);
}

// geo_closepoly works in place on w->list. An arc takes its radius from its start, so the end
// (0,10.5) moves onto the circle of radius 10 at (0,10). The clockwise arc round (15,0.4) has
// radius 5.016 and rises only about 0.016 above its chord, so it becomes a straight edge. Two
// quarter arcs round one centre join into a half. The bow tie reports the ends of one diagonal,
// not the crossing at (5,5). Centres at both ends are refused here, although geo_cleanpoly drops
// them.
TEST(GeoClosePoly, CleansOrientsAndRefuses) {
  const CloseCase cases[] = {
      {"clockwise square turned", pts({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), 0,
       "(0,0) (10,0) (10,10) (0,10)", 1},
      {"ccw square kept", pts({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 0,
       "(0,0) (10,0) (10,10) (0,10)", 0},
      {"copy of the first point", pts({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}), 0,
       "(0,0) (10,0) (10,10) (0,10)", 0},
      {"coinciding points", pts({{0, 0}, {10, 0}, {10, 0.005}, {10, 10}, {0, 10}}), 0,
       "(0,0) (10,0) (10,10) (0,10)", 0},
      {"straight run", pts({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}), 0,
       "(0,0) (10,0) (10,10) (0,10)", 0},
      {"spike back along the top", pts({{0, 0}, {10, 0}, {10, 10}, {5, 10}, {8, 10}, {0, 10}}), 0,
       "(0,0) (10,0) (10,10) (0,10)", 0},
      {"circle from start, centre, start", pts({{10, 0}, {0, 0, 1}, {10, 0}}), 0,
       "(10,0) c(0,0) (-10,0) c(0,0)", 0},
      {"circle from corner and centre", pts({{10, 0}, {0, 0, 1}}), 0,
       "(10,0) c(0,0) (-10,0) c(0,0)", 0},
      {"clockwise circle turned", pts({{10, 0}, {0, 0, 2}, {10, 0}}), 0,
       "(10,0) c(0,0) (-10,0) c(0,0)", 1},
      {"quarter-arc box ccw", pts({{0, 0}, {10, 0}, {0, 0, 1}, {0, 10}}), 0,
       "(0,0) (10,0) c(0,0) (0,10)", 0},
      {"quarter-arc box cw", pts({{0, 0}, {0, 10}, {0, 0, 2}, {10, 0}}), 0,
       "(0,0) (10,0) c(0,0) (0,10)", 1},
      {"arc end 0.5 off its circle", pts({{0, 0}, {10, 0}, {0, 0, 1}, {0, 10.5}}), 0,
       "(0,0) (10,0) c(0,0) (0,10)", 0},
      {"short arc turned straight", pts({{0, 0}, {10, 0}, {15, 0.4, 2}, {10, 0.8}, {0, 10}}), 0,
       "(0,0) (10,0) (10,0.8) (0,10)", 0},
      {"two arcs around one centre",
       pts({{10, 0}, {0, 0, 1}, {0, 10}, {0, 0, 1}, {-10, 0}, {0, -12}}), 0,
       "(10,0) c(0,0) (-10,0) (0,-12)", 0},
      {"bow tie", pts({{0, 0}, {10, 10}, {10, 0}, {0, 10}}), -1, "(0,0) (10,10)", 0},
      {"arc radius 0.005", pts({{0, 0}, {10, 0}, {10.005, 0, 1}, {10.005, 0.005}, {0, 10}}), -1,
       "(10,0) (10,0)", 0},
      {"two points", pts({{3, 3}, {10, 0}}), -1, "(3,3) (3,3)", 0},
      {"centres at both ends", pts({{1, 1, 1}, {0, 0}, {10, 0}, {10, 10}, {2, 2, 2}}), -1,
       "c(1,1) w(2,2)", 0},
      {"everything on one spot", pts({{1, 1}, {1.001, 1}, {1, 1.002}, {1.003, 1}}), -1,
       "(1,1) (1,1)", 0},
      {"not finite", pts({{0, 0}, {NAN, 0}, {10, 10}}), -1, "(0,0) (0,0)", 0},
      {"figure eight through arcs", pts({{0, 0}, {10, 0}, {5, 0, 1}, {0, 10}, {10, 10}}), -1, "",
       0},
  };
  for (const CloseCase &c : cases) {
    Work w;
    setlist(w, c.in);
    EXPECT_EQ(geo_closepoly(w), c.result) << c.name;
    if (c.result == 0) {
      EXPECT_EQ(text(w->list.points, w->list.count), c.want) << c.name;
      EXPECT_EQ(w->reversed, c.reversed) << c.name;
      // No edges may be left in the work area after closing, or they would mix with those of the
      // next call.
      EXPECT_EQ(w->nedges, 0) << c.name;
    } else if (*c.want) {
      // The want text with centre marks cannot match what fault prints, so this case is compared
      // with the plain coordinates. An empty want leaves the location unchecked.
      if (std::string(c.want).find('c') == 0)
        EXPECT_EQ(fault(w), "(1,1) (2,2)") << c.name;
      else
        EXPECT_EQ(fault(w), c.want) << c.name;
    }
  }
}

// No corner of the closed circle lies above y = 0; its corners are (10,0) and (-10,0). A ymax of
// 10 can therefore come only from the arcs.
TEST(GeoClosePoly, BoxHoldsTheArcs) {
  Work w;
  setlist(w, pts({{10, 0}, {0, 0, 1}, {10, 0}}));
  ASSERT_EQ(geo_closepoly(w), 0);
  EXPECT_EQ(w->box.xmin, -10);
  EXPECT_EQ(w->box.ymax, 10);
}

// Random closed lists (some crossing themselves): the double loop and the box sweep give the
// same result, list and fault location.
TEST(GeoClosePoly, FastPairsMatchThePlainLoop) {
  // The fixed seed gives the same lists on each run, so a failing round can be repeated by its
  // number.
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    int n = 20 + (int)(rng() % 150);
    std::vector<GeoPoint> p;
    std::uniform_real_distribution<double> jit(-1, 1);
    for (int i = 0; i < n; ++i) {
      // The angle only rises, in steps of at most 18 degrees, so the straight edges cannot cross
      // one another whatever the radius. The radius lies between 40 and 160 in every third round
      // and between 90 and 110 otherwise.
      double a = i * 2 * M_PI / n, r = 100 + (round % 3 == 0 ? 60 : 10) * jit(rng);
      p.push_back({(float)(r * std::cos(a)), (float)(r * std::sin(a)), 0});
      // In every fourth round a centre at the origin follows points 3, 10, 17 and so on. A
      // clockwise one sends its arc the long way round, which is where crossings can come from.
      if (round % 4 == 1 && i % 7 == 3) p.push_back({0, 0, (signed char)(1 + rng() % 2)});
    }
    // Closing rewrites the list, so each mode needs its own work area with its own copy of the
    // input.
    Work a, b;
    setlist(a, p);
    setlist(b, p);
    // Only the last argument differs; it selects how pairs of edges are searched.
    int ra = geo_closepolymode(a, 0.01, 1), rb = geo_closepolymode(b, 0.01, 0);
    ASSERT_EQ(ra, rb) << round;
    EXPECT_EQ(text(a->list.points, a->list.count), text(b->list.points, b->list.count)) << round;
    // The locations are compared exactly, so both searches must settle on the same pair of edges
    // even when a list has several crossings.
    EXPECT_EQ(a->result1.x, b->result1.x) << round;
    EXPECT_EQ(a->result1.y, b->result1.y) << round;
    EXPECT_EQ(a->result2.x, b->result2.x) << round;
    EXPECT_EQ(a->result2.y, b->result2.y) << round;
  }
}

// Corners run counterclockwise from the lower left one.
std::vector<GeoPoint> square(double x, double y, double s) {
  return pts({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}});
}

// overlap also covers one polygon lying inside the other, while cross needs the borders to meet. A
// shared edge counts as both, and the distance is 0 whenever the polygons overlap.
struct RelCase {
  const char *name;
  std::vector<GeoPoint> a, b;
  int overlap, cross;
  double dist;
};

// Worked distances: diagonally, (10,10) to (13,14) is 3 and 4, hence 5; the two circles of radius
// 5 have centres 12 apart, leaving 2. The concave arc curves away from the circle, so the nearest
// point is its end (12,0), 12 - 5 = 7 from the circle. Containment is listed in both orders
// because no borders meet there and either polygon may be the outer one.
TEST(GeoPolyRelation, OverlapCrossAndDistance) {
  const RelCase cases[] = {
      {"sharing an edge", square(0, 0, 10), square(10, 0, 10), 1, 1, 0},
      {"3 apart", square(0, 0, 10), square(13, 0, 10), 0, 0, 3},
      {"3 apart diagonally", square(0, 0, 10), square(13, 14, 10), 0, 0, 5},
      {"inside a larger one", square(0, 0, 10), square(2, 2, 3), 1, 0, 0},
      {"larger one around", square(2, 2, 3), square(0, 0, 10), 1, 0, 0},
      {"crossing", square(0, 0, 10), square(5, 5, 10), 1, 1, 0},
      {"circle near a square", pts({{20, 0}, {15, 0, 1}, {10, 0}, {15, 0, 1}}), square(-10, -5, 10),
       0, 0, 10},
      {"circle over a square edge", pts({{12, 0}, {10, 0, 1}, {8, 0}, {10, 0, 1}}),
       square(0, -5, 10), 1, 1, 0},
      {"circles 2 apart", pts({{5, 0}, {0, 0, 1}, {-5, 0}, {0, 0, 1}}),
       pts({{17, 0}, {12, 0, 1}, {7, 0}, {12, 0, 1}}), 0, 0, 2},
      {"circle beside a concave arc", pts({{5, 0}, {0, 0, 1}, {-5, 0}, {0, 0, 1}}),
       pts({{20, 0}, {20, 8}, {12, 8, 2}, {12, 0}}), 0, 0, 7},
  };
  for (const RelCase &c : cases) {
    Work w;
    int na = (int)c.a.size(), nb = (int)c.b.size();
    EXPECT_EQ(geo_polyoverlap(w, c.a.data(), na, c.b.data(), nb), c.overlap) << c.name;
    EXPECT_EQ(geo_polycross(w, c.a.data(), na, c.b.data(), nb), c.cross) << c.name;
    // The start value of -1 matches no expected distance, so a result that was never written
    // fails.
    double d = -1;
    EXPECT_EQ(geo_polypolydist(w, c.a.data(), na, c.b.data(), nb, &d), 0) << c.name;
    EXPECT_NEAR(d, c.dist, 1e-6) << c.name;
    EXPECT_EQ(w->nedges, 0) << c.name;
  }
}

TEST(GeoPolyRelation, PresetBoxesAreUsedOnce) {
  Work w;
  std::vector<GeoPoint> a = square(0, 0, 10), b = square(5, 5, 10);
  w->presetA = {100, 100, 110, 110, 1};  // a wrong box keeps the polygons apart once
  EXPECT_EQ(geo_polyoverlap(w, a.data(), 4, b.data(), 4), 0);
  // The call must clear the flag, or the stale box would also be applied to the next pair of
  // polygons.
  EXPECT_EQ(w->presetA.set, 0);
  EXPECT_EQ(geo_polyoverlap(w, a.data(), 4, b.data(), 4), 1);
  EXPECT_EQ(geo_polyoverlap(w, a.data(), 0, b.data(), 4), -1);
}

TEST(GeoLinePolyCross, TraceAgainstArea) {
  Work w;
  std::vector<GeoPoint> a = square(0, 0, 10);
  EXPECT_EQ(geo_linepolycross(w, a.data(), 4, 12, 0, 12, 10, 3.9), 0);
  EXPECT_EQ(geo_linepolycross(w, a.data(), 4, 12, 0, 12, 10, 4.1), 1);
  EXPECT_EQ(geo_linepolycross(w, a.data(), 4, 11, 11, 11.005, 11, 2.9), 1);  // a round pad
  EXPECT_EQ(geo_linepolycross(w, a.data(), 4, 11, 11, 11.005, 11, 2.7), 0);
  EXPECT_EQ(geo_linepolycross(w, a.data(), 4, 13, 13, 20, 20, 0), 0);
}

// B keeps exactly 2 from the border of A, and a clearance equal to that still passes. With the
// last argument 0 a clearance refusal leaves the location at (0,0) instead of naming the corner of
// B.
TEST(GeoPolyInside, ClearanceSlackAndFaultLocation) {
  Work w;
  std::vector<GeoPoint> a = square(0, 0, 10), b = square(2, 2, 6);
  EXPECT_EQ(geo_polyinside(w, a.data(), 4, b.data(), 4, 2, 0, 1), 1);
  EXPECT_EQ(geo_polyinside(w, a.data(), 4, b.data(), 4, 2.2, 0, 1), 0);
  EXPECT_EQ(fault(w), "(2,2) (2,2)");
  EXPECT_EQ(geo_polyinside(w, a.data(), 4, b.data(), 4, 2.2, 0, 0), 0);
  EXPECT_EQ(fault(w), "(0,0) (0,0)");
  EXPECT_EQ(geo_polywithin(w, a.data(), 4, b.data(), 4, 1), 1);
  // A concave outer polygon: every corner of B lies inside, but A's reflex corner pokes into B.
  std::vector<GeoPoint> u = pts({{0, 0}, {10, 0}, {10, 10}, {6, 10}, {5, 4}, {4, 10}, {0, 10}});
  std::vector<GeoPoint> c = pts({{1, 1}, {9, 1}, {9, 6}, {1, 6}});
  // The corner (5,4) of the outer polygon lies 2 below the top edge of the inner one. With the
  // next-to-last argument 1 this is accepted; with 0 it is refused and the corner is reported.
  EXPECT_EQ(geo_polyinside(w, u.data(), 7, c.data(), 4, 0.5, 1, 0), 1);
  EXPECT_EQ(geo_polyinside(w, u.data(), 7, c.data(), 4, 0.5, 0, 0), 0);
  EXPECT_EQ(fault(w), "(5,4) (5,4)");
  std::vector<GeoPoint> two = pts({{0, 0}, {1, 1}});
  // Two points enclose no area, so nothing lies inside even at clearance 0. The result is 0 with
  // the first corner of B as location, not -1.
  EXPECT_EQ(geo_polyinside(w, two.data(), 2, b.data(), 4, 0, 0, 1), 0);
  EXPECT_EQ(fault(w), "(2,2) (2,2)");
}

TEST(GeoPolyPolyDist, ArcsAndRefusals) {
  Work w;
  // A square 5 above the top of a circle of radius 10: the nearest points are (0,10) and (0,15).
  std::vector<GeoPoint> circle = pts({{10, 0}, {0, 0, 1}, {-10, 0}, {0, 0, 1}});
  std::vector<GeoPoint> top = square(-3, 15, 6);
  double d = -1;
  ASSERT_EQ(geo_polypolydist(w, circle.data(), 4, top.data(), 4, &d), 0);
  EXPECT_NEAR(d, 5, 1e-6);
  // Swapping the arguments must not change the distance; here the arc belongs to the second
  // polygon.
  ASSERT_EQ(geo_polypolydist(w, top.data(), 4, circle.data(), 4, &d), 0);
  EXPECT_NEAR(d, 5, 1e-6);
  // Two circles: arc against arc.
  std::vector<GeoPoint> far = pts({{40, 0}, {30, 0, 1}, {20, 0}, {30, 0, 1}});
  // The centres are 30 apart and both radii are 10, which leaves 10.
  ASSERT_EQ(geo_polypolydist(w, circle.data(), 4, far.data(), 4, &d), 0);
  EXPECT_NEAR(d, 10, 1e-6);
  // A list of centres alone has no corner to start an edge from, so no distance exists and the
  // call reports -1.
  std::vector<GeoPoint> centres = pts({{1, 1, 1}, {2, 2, 1}, {3, 3, 1}});
  EXPECT_EQ(geo_polypolydist(w, centres.data(), 3, top.data(), 4, &d), -1);
  // The distance pointer is optional; a null one still gives the result code.
  EXPECT_EQ(geo_polypolydist(w, circle.data(), 4, top.data(), 4, nullptr), 0);
}

}  // namespace
