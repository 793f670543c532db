// The draw-list optimisation of one D-code within one Gerber dataset: small draw lists in, the
// polylines of the record out ("n: x,y[,t] ..." per slot; areas with a negative count).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cvw_apt.h"
#include "cvw_fixture.h"
#include "cvw_layout.h"
#include "cvw_model.h"
#include "cvw_settings.h"
#include "geo_outline.h"
#include "geo_poly.h"
#include "utl_mem.h"

namespace {

using Line = std::vector<GeoPoint>;

// A Gerber dataset on layer 1 with D-code 10 of the given aperture holding the lines.
void load(const std::vector<Line> &lines, double size = 10, int type = 1) {
  // The dataset is registered before any polyline is added, so the new lines belong to it. The
  // defaults give a round aperture 10 units wide, which means strokes with a half width of 5.
  cvwfx::reset(1);
  ASSERT_EQ(cvw_gerberregister(1, 1, "t.gbr"), 0);
  CvwDcode &r = cvw_model.dcodes[10];
  r.type = type, r.xsize = r.ysize = size;
  r.shapecount = cvw_aptshape(r.shape, 0, 0, type, size, size);
  for (const Line &l : lines) {
    int i = cvw_newline(r);
    ASSERT_GE(i, 0);
    for (const GeoPoint &p : l)
      ASSERT_EQ(cvw_addpoint(r.lines[i], r.linepoints[i], p.x, p.y, p.type), 0);
  }
}

// Emptied slots are printed as "0:" so that the expected texts also fix where a result ends up.
// The point type appears only when it is not 0, that is, for arc centres.
std::string lines() {
  const CvwDcode &r = cvw_model.dcodes[10];
  std::string s;
  char b[64];
  for (int i = 0; i < r.lines.count; i++) {
    int n = r.linepoints[i];
    s += std::to_string(n) + ":";
    for (int k = 0; k < std::abs(n); k++) {
      const GeoPoint &p = r.lines[i].pts[k];
      std::snprintf(b, sizeof b, p.type ? " %g,%g,%d" : " %g,%g", p.x, p.y, p.type);
      s += b;
    }
    s += "\n";
  }
  return s;
}

// Coordinates are stored in single precision, so expected points go through the same cast as the
// input.
GeoPoint P(double x, double y, int t = 0) { return GeoPoint{(float)x, (float)y, (signed char)t}; }

struct Case {
  const char *name;
  std::vector<Line> in;
  const char *out;
};

class ConvTable : public ::testing::TestWithParam<Case> {};

// The optimisation returns 0 and rewrites the record in place, so the result is read back from the
// same draw list.
TEST_P(ConvTable, RewritesTheDrawList) {
  const Case &c = GetParam();
  load(c.in);
  EXPECT_EQ(cvw_convdcode(10, 0), 0);
  EXPECT_EQ(lines(), c.out);
}

// A joined polyline takes one of the two slots and the other stays behind empty. In the last case
// three segments first become 0,0 50,0 100,0 100,50, and then 50,0 goes because it lies on a
// straight run.
const Case kCases[] = {
    {"OneLineIsLeftEvenWhenClosed",
     {{P(0, 0), P(100, 0), P(100, 100), P(0, 0)}},
     "4: 0,0 100,0 100,100 0,0\n"},
    {"SameSegmentTwice", {{P(0, 0), P(100, 0)}, {P(0, 0), P(100, 0)}}, "2: 0,0 100,0\n0:\n"},
    {"SameSegmentOnceEachWay", {{P(0, 0), P(100, 0)}, {P(100, 0), P(0, 0)}}, "2: 0,0 100,0\n0:\n"},
    {"EndToStartJoin",
     {{P(0, 0), P(100, 0)}, {P(100, 0), P(100, 50)}},
     "0:\n3: 0,0 100,0 100,50\n"},
    {"StartToStartJoinReversesTheFirstInStartOrder",
     {{P(0, 0), P(100, 0)}, {P(0, 0), P(0, 50)}},
     "3: 0,50 0,0 100,0\n0:\n"},
    {"EndToEndJoin", {{P(0, 0), P(100, 0)}, {P(200, 50), P(100, 0)}}, "0:\n3: 0,0 100,0 200,50\n"},
    {"CollinearMiddlePointGoesInsideALongerPolyline",
     {{P(0, 0), P(50, 0), P(100, 0), P(100, 50)}, {P(500, 500), P(600, 500)}},
     "3: 0,0 100,0 100,50\n2: 500,500 600,500\n"},
    {"ThreeCollinearPointsAloneStay", {{P(0, 0), P(50, 0), P(100, 0)}}, "3: 0,0 50,0 100,0\n"},
    {"JoinedRunIsStraightened",
     {{P(0, 0), P(50, 0)}, {P(50, 0), P(100, 0)}, {P(100, 0), P(100, 50)}},
     "0:\n0:\n3: 0,0 100,0 100,50\n"},
};
INSTANTIATE_TEST_SUITE_P(Cases, ConvTable, ::testing::ValuesIn(kCases),
                         [](const auto &i) { return std::string(i.param.name); });

// Both end angles are included, so n points make n - 1 chords: 20 points over a quarter turn give
// 19 chords of about 4.7 degrees. n must be at least 2 because of the division.
Line circle(int n, double from, double to, double r) {
  Line l;
  for (int i = 0; i < n; i++) {
    double a = from + (to - from) * i / (n - 1);
    l.push_back(P(r * std::cos(a), r * std::sin(a)));
  }
  return l;
}

TEST(Conv, QuarterCircleOfTwentyChordsBecomesOneArc) {
  const double pi = std::acos(-1.0);
  for (int ccw : {1, 0}) {
    Line q = circle(20, 0, pi / 2, 1000);
    if (!ccw) std::reverse(q.begin(), q.end());
    // The distant second polyline keeps the dataset from holding just one, a case that is left as
    // it is.
    load({q, {P(5000, 5000), P(6000, 5000)}});
    cvw_convdcode(10, 0);
    const CvwDcode &r = cvw_model.dcodes[10];
    // The arc may end up in either slot, so it is found by its three points: start, centre and
    // end.
    int l = r.linepoints[0] == 3 ? 0 : 1;
    ASSERT_EQ(r.linepoints[l], 3) << lines();
    const GeoPoint *p = r.lines[l].pts;
    // The ends must be the exact input points. The centre is computed from rounded chord points
    // and may be off by up to 2 units at a radius of 1000.
    EXPECT_EQ(p[0].x, q.front().x);
    EXPECT_EQ(p[2].y, q.back().y);
    EXPECT_NEAR(p[1].x, 0, 2);
    EXPECT_NEAR(p[1].y, 0, 2);
    EXPECT_EQ(p[1].type, ccw ? GEO_PT_CCW : GEO_PT_CW);
  }
}

TEST(Conv, TwelvePointsOnAWholeCircleAreNotFitted) {
  const double pi = std::acos(-1.0);
  Line c = circle(13, 0, 2 * pi, 1000);
  // The sine of a full turn is not exactly 0 in floating point, so the last point is copied from
  // the first to close the chain exactly.
  c.back() = c.front();
  load({c, {P(5000, 5000), P(6000, 5000)}});
  cvw_convdcode(10, 0);
  const CvwDcode &r = cvw_model.dcodes[10];
  int l = r.linepoints[0] == 13 ? 0 : 1;
  EXPECT_EQ(r.linepoints[l], 13) << lines();
}

TEST(Conv, ClosedChainStartsWhereTheChordLengthChanges) {
  // A closed chain whose first and last chords are equal turns until they differ.
  // (50,0) then loses its place as a collinear middle point.
  load({{P(50, 0), P(100, 0), P(100, 100), P(0, 100), P(0, 0), P(50, 0)},
        {P(5000, 5000), P(6000, 5000)}});
  cvw_convdcode(10, 0);
  // The first chord, 50,0 to 100,0, and the last, 0,0 to 50,0, are both 50 long. Starting at 100,0
  // instead, the first is 100 and the last 50. Now 50,0 is an inner point between 0,0 and 100,0
  // and is dropped, which leaves five points.
  EXPECT_EQ(lines(), "5: 100,0 100,100 0,100 0,0 100,0\n2: 5000,5000 6000,5000\n");
}

// The outline the area step gives: the closed path offset by the half width.
std::vector<GeoPoint> offset(const Line &closed, double half) {
  // The last point of the path repeats the first and is left out, since geo_closepoly closes the
  // list. The points are then copied and the list cleared before the same work area serves the
  // offset. The result array must be freed here.
  GeoWork w;
  for (size_t i = 0; i + 1 < closed.size(); i++) geo_addpoint(&w.list, closed[i].x, closed[i].y, 0);
  EXPECT_EQ(geo_closepoly(&w), 0);
  std::vector<GeoPoint> in(w.list.points, w.list.points + w.list.count);
  geo_clearpoly(&w.list);
  GeoPoint *out = nullptr;
  int n = 0;
  EXPECT_EQ(geo_offsetpoly(&w, &out, &n, in.data(), (int)in.size(), half, 1, 0), 0);
  std::vector<GeoPoint> v(out, out + n);
  utl_free(out);
  geo_clearpoly(&w.list);
  return v;
}

// An area has a negative count, so subtracting n from the pointer gives the end of its points. For
// any other slot the check fails and an empty list comes back.
std::vector<GeoPoint> areaof(int slot) {
  const CvwDcode &r = cvw_model.dcodes[10];
  int n = r.linepoints[slot];
  EXPECT_LT(n, 0);
  return n < 0 ? std::vector<GeoPoint>(r.lines[slot].pts, r.lines[slot].pts - n)
               : std::vector<GeoPoint>();
}

// The same closed outline, possibly starting at another of its points.
void expectsame(const std::vector<GeoPoint> &a, const std::vector<GeoPoint> &b) {
  // The sizes must match before the index can wrap around b. Two empty lists do not count as
  // equal, because the search then never runs, and an outline that runs the other way round is not
  // accepted either.
  ASSERT_EQ(a.size(), b.size());
  auto eq = [](const GeoPoint &p, const GeoPoint &q) {
    return p.x == q.x && p.y == q.y && p.type == q.type;
  };
  bool found = false;
  for (size_t k = 0; k < b.size() && !found; k++) {
    found = true;
    for (size_t i = 0; i < a.size() && found; i++) found = eq(a[i], b[(i + k) % b.size()]);
  }
  EXPECT_TRUE(found);
}

TEST(Conv, NarrowTracedRectangleBecomesTheOffsetOutline) {
  // The rectangle is 10 high, so strokes of half width 5 along its long sides already cover the
  // inside.
  Line rect{P(0, 0), P(20, 0), P(20, 10), P(0, 10), P(0, 0)};
  load({rect, {P(5000, 5000), P(6000, 5000)}});
  cvw_convdcode(10, 0);
  const CvwDcode &r = cvw_model.dcodes[10];
  int slot = r.linepoints[0] < 0 ? 0 : 1;
  expectsame(areaof(slot), offset(rect, 5));
  // A wide one is left a stroked outline.
  Line wide{P(0, 0), P(200, 0), P(200, 100), P(0, 100), P(0, 0)};
  load({wide, {P(5000, 5000), P(6000, 5000)}});
  cvw_convdcode(10, 0);
  EXPECT_EQ(lines(), "5: 0,0 200,0 200,100 0,100 0,0\n2: 5000,5000 6000,5000\n");
}

TEST(Conv, ConcentricOutlinesLeaveTheOuterAsAnArea) {
  // The outlines lie 50 units apart. Only one slot may remain in use, so the inner path must be
  // gone and not merely left as a stroke.
  Line outer{P(0, 0), P(200, 0), P(200, 200), P(0, 200), P(0, 0)};
  Line inner{P(50, 50), P(150, 50), P(150, 150), P(50, 150), P(50, 50)};
  load({outer, inner});
  cvw_convdcode(10, 0);
  const CvwDcode &r = cvw_model.dcodes[10];
  int areas = 0, used = 0;
  for (int i = 0; i < r.lines.count; i++)
    areas += r.linepoints[i] < 0, used += r.linepoints[i] != 0;
  EXPECT_EQ(areas, 1) << lines();
  EXPECT_EQ(used, 1) << lines();
  for (int i = 0; i < r.lines.count; i++)
    if (r.linepoints[i] < 0) expectsame(areaof(i), offset(outer, 5));
}

// The positions in "at" run upward from 0, and a stroke that is meant to stay single must be the
// last one, because the test works out the joined rectangle from that order.
struct StrokeCase {
  const char *name;
  bool horizontal;
  std::vector<double> at;
  int areas, strokesleft;
};

class Strokes : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(Strokes, JoinStrokesCloserThanTheAperture) {
  const StrokeCase &c = GetParam();
  std::vector<Line> in;
  for (double a : c.at)
    in.push_back(c.horizontal ? Line{P(0, a), P(100, a)} : Line{P(a, 0), P(a, 100)});
  load(in);
  cvw_convdcode(10, 0);
  const CvwDcode &r = cvw_model.dcodes[10];
  int areas = 0, strokes = 0;
  for (int i = 0; i < r.lines.count; i++)
    areas += r.linepoints[i] < 0, strokes += r.linepoints[i] == 2;
  EXPECT_EQ(areas, c.areas) << lines();
  EXPECT_EQ(strokes, c.strokesleft) << lines();
  if (c.areas == 1) {
    // The far edge of the joined block is the last position, or the one before it if a stroke
    // stays single: for 0, 8, 16, 28 that is index 4 - 2 = 2, which is 16.
    double top = c.at[c.at.size() - (c.strokesleft ? 2 : 1)];
    Line rect = c.horizontal ? Line{P(0, 0), P(100, 0), P(100, top), P(0, top), P(0, 0)}
                             : Line{P(0, 0), P(top, 0), P(top, 100), P(0, 100), P(0, 0)};
    for (int i = 0; i < r.lines.count; i++)
      if (r.linepoints[i] < 0) expectsame(areaof(i), offset(rect, 5));
  }
}

// With an aperture of 10, strokes 8 apart overlap and join, while gaps of 12 (16 to 28) and 20
// leave them separate.
const StrokeCase kStrokes[] = {
    {"VerticalThreeJoin", false, {0, 8, 16}, 1, 0},
    {"VerticalOneTwelveFurtherStays", false, {0, 8, 16, 28}, 1, 1},
    {"HorizontalThreeJoin", true, {0, 8, 16}, 1, 0},
    {"HorizontalOneTwelveFurtherStays", true, {0, 8, 16, 28}, 1, 1},
    {"VerticalApartStay", false, {0, 20}, 0, 2},
};
INSTANTIATE_TEST_SUITE_P(Cases, Strokes, ::testing::ValuesIn(kStrokes),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(Conv, OtherDatasetsAndDcodesAreNotTouched) {
  load({{P(0, 0), P(100, 0)}, {P(0, 0), P(100, 0)}});
  // The second dataset adds its lines to the same D-code record, in slots 2 and 3, behind those of
  // the first.
  ASSERT_EQ(cvw_gerberregister(2, 2, "u.gbr"), 0);
  CvwDcode &r = cvw_model.dcodes[10];
  for (int k = 0; k < 2; k++) {
    int i = cvw_newline(r);
    cvw_addpoint(r.lines[i], r.linepoints[i], 0, 0, 0);
    cvw_addpoint(r.lines[i], r.linepoints[i], 100, 0, 0);
  }
  cvw_convdcode(10, 1);
  std::string once = lines();
  // One printed line is 13 characters long, so the first 26 are the two slots of the first
  // dataset. Their duplicate must survive, because the argument 1 selects the second dataset.
  EXPECT_EQ(once.substr(0, 26), "2: 0,0 100,0\n2: 0,0 100,0\n");
  EXPECT_TRUE(once.substr(26) == "0:\n2: 0,0 100,0\n" || once.substr(26) == "2: 0,0 100,0\n0:\n");
  // Running it again finds nothing left to change.
  cvw_convdcode(10, 1);
  EXPECT_EQ(lines(), once);
}

}  // namespace
