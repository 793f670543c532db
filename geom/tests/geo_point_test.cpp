// Point lists, cleaning, boxes, transforms and vector helpers of the geometry kernel.
#include <cmath>
#include <limits>

#include "geo_testutil.h"

namespace {

// A list appended point by point; released at the end.
struct List {
  GeoPointList l;
  // GrowsTenPointsAtATime also calls geo_clearpoly itself, so this second call must cope with a
  // list that is already cleared.
  ~List() { geo_clearpoly(&l); }
  int add(const Pt &p) { return geo_addpoint(&l, p.x, p.y, p.type); }
  std::string str() const { return text(l.points, l.count); }
};

// want is the text of the whole list: a plain pair is a corner, c marks a counterclockwise arc
// centre (type 1) and w a clockwise one (type 2).
struct AddCase {
  const char *name;
  std::vector<Pt> in;
  const char *want;
};

// Near-coincident points merge: (1.005,0.995) lies about 0.007 from (1,1) and vanishes, while a
// point 0.02 away stays. An end at (9.99,-0.3) gives a sweep of about 6.253, above 2pi-0.2 =
// 6.083, so the arc counts as a full circle and is split by the opposite point (-10,0) and a
// second centre. The end (9.99,0.3) sweeps only about 0.03 and stays one arc. An arc whose start
// and end both sit on its centre collapses to the start corner.
TEST(GeoAddPoint, RepeatsArcsAndFullCircles) {
  const AddCase cases[] = {
      {"same point twice", {{1, 1}, {1, 1}}, "(1,1)"},
      {"within 0.01", {{1, 1}, {1.005, 0.995}}, "(1,1)"},
      {"0.02 apart", {{1, 1}, {1.02, 1}}, "(1,1) (1.02,1)"},
      {"circle back to start",
       {{10, 0}, {0, 0, 1}, {10, 0}},
       "(10,0) c(0,0) (-10,0) c(0,0) (10,0)"},
      {"sweep above 2pi-0.2",
       {{10, 0}, {0, 0, 1}, {9.99, -0.3}},
       "(10,0) c(0,0) (-10,0) c(0,0) (9.99,-0.3)"},
      {"short arc", {{10, 0}, {0, 0, 1}, {9.99, 0.3}}, "(10,0) c(0,0) (9.99,0.3)"},
      {"clockwise circle", {{10, 0}, {0, 0, 2}, {10, 0}}, "(10,0) w(0,0) (-10,0) w(0,0) (10,0)"},
      {"start on the centre", {{0, 0}, {0.005, 0, 1}, {7, 3}}, "(0,0) c(0.005,0) (7,3)"},
      {"start and end on the centre", {{0, 0}, {0.005, 0, 1}, {0.001, 0}}, "(0,0)"},
  };
  for (const AddCase &c : cases) {
    List l;
    // A merged point also returns 0, so the return code does not tell whether the list grew; only
    // the text comparison below does.
    for (const Pt &p : c.in) EXPECT_EQ(l.add(p), 0) << c.name;
    EXPECT_EQ(l.str(), c.want) << c.name;
  }
}

// Each list ends in a centre before the bad point arrives, so types 1 and 2 are refused as a
// second centre in a row. Types 3 and -1 are no valid types, and 1e300 is finite as a double but
// exceeds the float range of a stored point (about 3.4e38).
TEST(GeoAddPoint, RefusedPointsLeaveTheListUnchanged) {
  const double inf = std::numeric_limits<double>::infinity();
  const Pt bad[] = {{5, 5, 1}, {5, 5, 2}, {5, 5, 3}, {5, 5, -1}, {NAN, 0}, {0, inf}, {1e300, 0}};
  for (const Pt &p : bad) {
    List l;
    ASSERT_EQ(l.add({0, 0}), 0);
    ASSERT_EQ(l.add({1, 1, 1}), 0);
    EXPECT_EQ(l.add(p), -1) << p.x << "," << p.y << " type " << p.type;
    EXPECT_EQ(l.str(), "(0,0) c(1,1)");
  }
}

TEST(GeoAddPoint, GrowsTenPointsAtATime) {
  List l;
  for (int i = 0; i < 10; ++i) ASSERT_EQ(l.add({i * 1.0, 0}), 0);
  EXPECT_EQ(l.l.capacity, 10);
  ASSERT_EQ(l.add({20, 5}), 0);
  EXPECT_EQ(l.l.capacity, 20);
  EXPECT_EQ(geo_clearpoly(&l.l), 0);
  EXPECT_EQ(l.l.points, nullptr);
  EXPECT_EQ(l.l.count, 0);
}

// Adding (10,0) after (0,0) (5,0) continues the line, so the last corner moves from (5,0) to
// (10,0) instead of a third point being stored. (10,10) turns off that line and is appended.
TEST(GeoAddPointMerge, StraightRunsMoveTheLastCorner) {
  List l;
  for (Pt p : {Pt{0, 0}, Pt{5, 0}, Pt{10, 0}, Pt{10, 10}})
    ASSERT_EQ(geo_addpointmerge(&l.l, p.x, p.y, p.type, 1e-6), 0);
  EXPECT_EQ(l.str(), "(0,0) (10,0) (10,10)");
  // The direction of travel plays no part: running back also merges.
  ASSERT_EQ(geo_addpointmerge(&l.l, 10, 4, 0, 1e-6), 0);
  EXPECT_EQ(l.str(), "(0,0) (10,0) (10,4)");
}

// want is compared only when result is 0; a refused list has no promised contents.
struct CleanCase {
  const char *name;
  std::vector<Pt> in;
  int result;
  const char *want;
};

// Unlike geo_addpointmerge, cleaning minds the direction of travel: (0,0) (10,0) (5,0) doubles
// back, so its middle corner stays. Centres at the very start or end of the list are dropped, but
// a centre that coincides with the corner before it makes the whole list fail, as does a list of
// one point.
TEST(GeoCleanPoly, RemovesRedundantPoints) {
  const CleanCase cases[] = {
      {"straight run", {{0, 0}, {5, 0}, {10, 0}, {10, 10}}, 0, "(0,0) (10,0) (10,10)"},
      {"run reverses", {{0, 0}, {10, 0}, {5, 0}, {5, 5}}, 0, "(0,0) (10,0) (5,0) (5,5)"},
      {"duplicate corner", {{0, 0}, {0.005, 0}, {10, 0}, {10, 10}}, 0, "(0,0) (10,0) (10,10)"},
      {"duplicate before a turn",
       {{0, 0}, {10, 0}, {10.005, 0}, {10, 10}},
       0,
       "(0,0) (10,0) (10,10)"},
      {"centre at both ends",
       {{1, 1, 1}, {0, 0}, {10, 0}, {10, 10}, {3, 3, 2}},
       0,
       "(0,0) (10,0) (10,10)"},
      {"arc starting on its centre", {{0, 0}, {0.005, 0.005, 1}, {10, 0}, {10, 10}}, -1, ""},
      {"centre on a corner", {{0, 0}, {5, 5}, {5, 5, 1}, {10, 0}}, -1, ""},
      {"one point", {{0, 0}}, -1, ""},
  };
  for (const CleanCase &c : cases) {
    List l;
    for (const Pt &p : c.in) {
      GeoPoint q{(float)p.x, (float)p.y, (signed char)p.type};
      // The list is filled directly because geo_addpoint would merge near-duplicates before
      // geo_cleanpoly could see them. utl_arrayadd has already raised count, so the new slot is
      // count - 1, and points is read again after the call because growing may move the array.
      ASSERT_GE(utl_arrayadd(&l.l.points, &l.l.count, &l.l.capacity, 10), 0);
      l.l.points[l.l.count - 1] = q;
    }
    EXPECT_EQ(geo_cleanpoly(&l.l), c.result) << c.name;
    if (c.result == 0) {
      EXPECT_EQ(l.str(), c.want) << c.name;
      // Cleaning also trims the storage, so the capacity ends up equal to the number of points
      // left.
      EXPECT_EQ(l.l.capacity, l.l.count) << c.name;
    }
  }
}

struct BoxCase {
  const char *name;
  std::vector<Pt> in;
  GeoBox want;
};

// A clockwise arc from (10,0) to (0,10) takes the long way through (0,-10) and (-10,0), so its box
// is the full circle's. In the case starting with a centre, the arc runs from the last point (0,0)
// round (0,5) to (0,10) and passes (5,5), which gives xmax 5 although no corner has that x.
TEST(GeoPolyBox, ArcsContributeTheirAxisExtremes) {
  const BoxCase cases[] = {
      {"ccw quarter arc", {{10, 0}, {0, 0, 1}, {0, 10}}, {0, 0, 10, 10}},
      {"cw quarter arc (three quarters)", {{10, 0}, {0, 0, 2}, {0, 10}}, {-10, -10, 10, 10}},
      {"ccw half arc", {{10, 0}, {0, 0, 1}, {-10, 0}}, {-10, 0, 10, 10}},
      {"full circle", {{10, 0}, {0, 0, 1}, {-10, 0}, {0, 0, 1}}, {-10, -10, 10, 10}},
      {"arc closing over point 0", {{0, 5, 1}, {0, 10}, {0, 0}}, {0, 0, 5, 10}},
      {"corners only", {{1, 2}, {-3, 7}, {4, -1}}, {-3, -1, 4, 7}},
  };
  for (const BoxCase &c : cases) {
    Work w;
    std::vector<GeoPoint> p;
    for (const Pt &q : c.in) p.push_back({(float)q.x, (float)q.y, (signed char)q.type});
    ASSERT_EQ(geo_polybox(w, p.data(), (int)p.size()), 0) << c.name;
    EXPECT_DOUBLE_EQ(w->box.xmin, c.want.xmin) << c.name;
    EXPECT_DOUBLE_EQ(w->box.ymin, c.want.ymin) << c.name;
    EXPECT_DOUBLE_EQ(w->box.xmax, c.want.xmax) << c.name;
    EXPECT_DOUBLE_EQ(w->box.ymax, c.want.ymax) << c.name;
  }
  Work w;
  EXPECT_EQ(geo_polybox(w, nullptr, 0), -1);
}

TEST(GeoMovePoly, MovesPointsAndBox) {
  Work w;
  setlist(w, pts({{0, 0}, {10, 0}, {5, 5}}));
  // The box must be filled before the move, since the checks expect the stored box to shift with
  // the points: (0,0)-(10,5) becomes (2,-3)-(12,2).
  ASSERT_EQ(geo_polybox(w, w->list.points, w->list.count), 0);
  geo_movepoly(w, 2, -3);
  EXPECT_EQ(text(w->list.points, w->list.count), "(2,-3) (12,-3) (7,2)");
  EXPECT_DOUBLE_EQ(w->box.xmin, 2);
  EXPECT_DOUBLE_EQ(w->box.xmax, 12);
  EXPECT_DOUBLE_EQ(w->box.ymin, -3);
  EXPECT_DOUBLE_EQ(w->box.ymax, 2);
}

// The class is the number of quarter turns modulo 4, or -1 for other angles: -pi/2 gives 3 and
// -3pi gives 2. An error of 0.00009 is tolerated and 0.0002 is not. 1e5 is about 0.036 away from
// the nearest quarter turn.
TEST(GeoAngClass, QuarterTurns) {
  const struct {
    double angle;
    int want;
  } cases[] = {{0, 0},    {M_PI / 2, 1},  {M_PI, 2}, {-M_PI / 2, 3}, {2 * M_PI, 0}, {0.0002, -1},
               {1e5, -1}, {-3 * M_PI, 2}, {NAN, -1}, {0.00009, 0},   {INFINITY, -1}};
  for (const auto &c : cases) EXPECT_EQ(geo_angclass(c.angle), c.want) << c.angle;
}

// The last three arguments are angle, mirror and a forced copy. With all three 0 the caller gets
// its own input pointer back, so out is valid only as long as tri. Mirroring negates y and then
// reverses the order behind the first point, which keeps a counterclockwise polygon
// counterclockwise: (10,0) (0,10) becomes (0,-10) (10,0).
TEST(GeoTransPoly, QuarterTurnsMirrorAndBuffers) {
  Work w;
  std::vector<GeoPoint> tri = pts({{0, 0}, {10, 0}, {0, 10}});
  const GeoPoint *out = nullptr;
  EXPECT_EQ(geo_transpoly(w, &out, tri.data(), 3, 0, 0, 0), 0);
  EXPECT_EQ(out, tri.data());
  EXPECT_EQ(geo_transpoly(w, &out, tri.data(), 3, 0, 0, 1), 0);
  EXPECT_EQ(out, w->transbuf);
  EXPECT_EQ(text(out, 3), "(0,0) (10,0) (0,10)");
  EXPECT_EQ(geo_transpoly(w, &out, tri.data(), 3, M_PI / 2, 0, 0), 0);
  EXPECT_EQ(text(out, 3), "(0,0) (0,10) (-10,0)");
  EXPECT_EQ(geo_transpoly(w, &out, tri.data(), 3, 0, 1, 0), 0);
  EXPECT_EQ(text(out, 3), "(0,0) (0,-10) (10,0)");
  EXPECT_EQ(geo_transpoly(w, &out, tri.data(), 3, M_PI / 6, 0, 0), 0);
  EXPECT_FLOAT_EQ(out[1].x, (float)(10 * std::cos(M_PI / 6)));
  EXPECT_FLOAT_EQ(out[1].y, (float)(10 * std::sin(M_PI / 6)));

  std::vector<GeoPoint> big(51, GeoPoint{1, 2, 0});
  // A result of 1 means that out is separately allocated memory the caller must release; a result
  // of 0 means there is nothing to free.
  EXPECT_EQ(geo_transpoly(w, &out, big.data(), 51, 0, 0, 1), 1);
  // This has to stop the test, because the utl_free below must not be given the vector's own
  // storage.
  ASSERT_NE(out, big.data());
  EXPECT_EQ(out[50].x, 1);
  utl_free(const_cast<GeoPoint *>(out));
}

TEST(GeoTransPoly, MirroredArcKeepsItsSense) {
  Work w;
  std::vector<GeoPoint> half = pts({{10, 0}, {0, 0, 1}, {-10, 0}});  // upper half, ccw
  const GeoPoint *out;
  ASSERT_EQ(geo_transpoly(w, &out, half.data(), 3, 0, 1, 0), 0);
  // Mirrored: the lower half, still traced counterclockwise after the reversal.
  EXPECT_EQ(text(out, 3), "(10,0) (-10,0) c(0,0)");
  // The text alone does not show which half the arc covers; the box does. The centre now follows
  // (-10,0), so the arc closes over to (10,0) through (0,-10).
  ASSERT_EQ(geo_polybox(w, out, 3), 0);
  EXPECT_DOUBLE_EQ(w->box.ymin, -10);
  EXPECT_DOUBLE_EQ(w->box.ymax, 0);
}

// The comparisons are exact because EXPECT_DOUBLE_EQ accepts a few units in the last place and
// would hide the difference tested here.
TEST(GeoHypot, DiagonalsUseTheFixedRootOfTwo) {
  // (1,1) and (5,5): the fixed constant differs from the correctly rounded root in the last bit.
  EXPECT_EQ(geo_hypot(1, 1), 1.414213562373095);
  EXPECT_NE(geo_hypot(1, 1), std::sqrt(2.0));
  EXPECT_EQ(geo_hypot(-5, 5), 5 * 1.414213562373095);
  EXPECT_NE(geo_hypot(5, 5), std::sqrt(50.0));
  EXPECT_EQ(geo_hypot(0, -3), 3);
  EXPECT_EQ(geo_hypot(-4, 0), 4);
  EXPECT_EQ(geo_hypot(3, 4), 5);
  EXPECT_EQ(geo_dist(1, 1, 4, 5), 5);
}

// The first pair is the origin and the second the target. Straight down gives 3pi/2, where atan2
// would give -pi/2.
TEST(GeoAngle, RangeIsZeroToTwoPi) {
  EXPECT_DOUBLE_EQ(geo_angle(0, 0, 1, 0), 0);
  EXPECT_DOUBLE_EQ(geo_angle(0, 0, 0, 1), M_PI / 2);
  EXPECT_DOUBLE_EQ(geo_angle(0, 0, 0, -1), 3 * M_PI / 2);
  EXPECT_DOUBLE_EQ(geo_angle(1, 1, 0, 1), M_PI);
}

TEST(GeoNormalize, ShortVectorsStay) {
  double x = 3, y = 4, len;
  geo_normalize(&x, &y, &len);
  EXPECT_EQ(len, 5);
  EXPECT_DOUBLE_EQ(x, 0.6);
  // A vector this short is not scaled, but its length is still reported.
  x = 0.005, y = 0;
  geo_normalize(&x, &y, &len);
  EXPECT_EQ(len, 0.005);
  EXPECT_EQ(x, 0.005);
}

// The flag after the index selects the edge leaving the point (1) or arriving at it (0); both
// directions follow the travel. On an arc the tangent is the radius turned a quarter: (10,0) round
// (0,0) counterclockwise gives (0,1).
TEST(GeoTangent, CornersAndArcs) {
  std::vector<GeoPoint> p = pts({{10, 0}, {0, 0, 1}, {0, 10}, {0, 20}});
  double dx, dy, len;
  ASSERT_EQ(geo_tangent(p.data(), 4, 0, 1, &dx, &dy, &len), 0);  // ccw arc leaving (10,0): up
  EXPECT_DOUBLE_EQ(dx, 0);
  EXPECT_DOUBLE_EQ(dy, 1);
  ASSERT_EQ(geo_tangent(p.data(), 4, 2, 0, &dx, &dy, &len), 0);  // arriving at (0,10): -x
  EXPECT_DOUBLE_EQ(dx, -1);
  EXPECT_DOUBLE_EQ(dy, 0);
  ASSERT_EQ(geo_tangent(p.data(), 4, 2, 1, &dx, &dy, &len), 0);
  EXPECT_DOUBLE_EQ(dy, 1);
  EXPECT_DOUBLE_EQ(len, 10);
  EXPECT_EQ(geo_tangent(p.data(), 4, 1, 1, &dx, &dy, &len), -1);  // a centre
  EXPECT_EQ(geo_tangent(p.data(), 4, 4, 1, &dx, &dy, &len), -1);
  EXPECT_EQ(geo_tangent(p.data(), 4, -1, 1, &dx, &dy, &len), -1);
}

// At (5,5) the L shape goes from direction (-5,0) to (0,5); the cross product is -25, a right
// turn, hence concave. A clockwise arc is enough on its own. The vectors from pts are temporaries
// that live until each call has returned.
TEST(GeoPolyConcave, ReflexCornersAndClockwiseArcs) {
  EXPECT_EQ(geo_polyconcave(pts({{0, 0}, {10, 0}, {10, 10}, {0, 10}}).data(), 4), 0);
  EXPECT_EQ(geo_polyconcave(pts({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}}).data(), 6),
            1);
  EXPECT_EQ(geo_polyconcave(pts({{0, 0}, {10, 0}, {5, 5, 2}}).data(), 3), 1);
  EXPECT_EQ(geo_polyconcave(pts({{10, 0}, {0, 0, 1}, {-10, 0}, {0, 0, 1}}).data(), 4), 0);
}

}  // namespace
