// Outlines of trace segments, relations of path segments, polygon offset and dashes.
#include "geo_outline.h"

#include <cmath>
#include <cstdio>

#include "geo_edge.h"
#include "geo_poly.h"
#include "geo_testutil.h"

namespace {

// In the expected text, c(x,y) is the centre of a counterclockwise arc and w(x,y) of a clockwise
// one. The arc runs from the point before the centre to the point after it, and the last one
// closes on the first point.
TEST(GeoLineOutline, StadiumAndCircle) {
  Work w;
  const GeoPoint *o;
  int n;
  ASSERT_EQ(geo_lineoutline(w, 0, 0, 10, 0, 2, &o, &n), 0);
  EXPECT_EQ(text(o, n), "(0,-1) (10,-1) c(10,0) (10,1) (0,1) c(0,0)");
  // A line of length 0.005 is drawn as a dot: two half circles of radius 1 around its start
  // instead of a stadium.
  ASSERT_EQ(geo_lineoutline(w, 0, 0, 0.005, 0, 2, &o, &n), 0);
  EXPECT_EQ(text(o, n), "(-1,0) c(0,0) (1,0) c(0,0)");
  // Diagonals use the length |dx| * 1.414, so the offset is a hair longer than h.
  ASSERT_EQ(geo_lineoutline(w, 0, 0, 10, 10, 2, &o, &n), 0);
  // With half-width 1 the first point is the start moved to the right of the direction, 10 / 14.14
  // = 0.70721. The exact length would give 0.70711, far outside the float tolerance here.
  EXPECT_FLOAT_EQ(o[0].x, (float)(10.0 / 14.14));
  EXPECT_FLOAT_EQ(o[0].y, (float)(-10.0 / 14.14));
}

TEST(GeoArcOutline, BandsCapsAndVanishedInnerSide) {
  Work w;
  const GeoPoint *o;
  int n;
  // The outline runs out along the outer arc of radius 11, round the cap at the arc's end, back
  // along the inner arc of radius 9 and round the cap at its start.
  ASSERT_EQ(geo_arcoutline(w, 10, 0, 0, 10, 0, 0, 0, 2, &o, &n), 0);
  EXPECT_EQ(text(o, n), "(11,0) c(0,0) (0,11) c(0,10) (0,9) w(0,0) (9,0) c(10,0)");
  // The clockwise arc starts on its inner side instead, so the outline still runs
  // counterclockwise.
  ASSERT_EQ(geo_arcoutline(w, 0, 10, 10, 0, 0, 0, 1, 2, &o, &n), 0);
  EXPECT_EQ(text(o, n), "(0,9) w(0,0) (9,0) c(10,0) (11,0) c(0,0) (0,11) c(0,10)");
  // Half the width, 12, exceeds the radius 10, so there is no inner arc and two of the eight
  // points drop out. The caps of radius 12 around (0,10) and (10,0) meet on the diagonal where t *
  // t + (t - 10) * (t - 10) = 144, which gives t = 5 - sqrt(47).
  ASSERT_EQ(geo_arcoutline(w, 10, 0, 0, 10, 0, 0, 0, 24, &o, &n), 0);
  ASSERT_EQ(n, 6);
  EXPECT_EQ(text(o, 4), "(22,0) c(0,0) (0,22) c(0,10)");
  EXPECT_NEAR(o[4].x, 5 - std::sqrt(47.0), 1e-5);  // -1.856: where the two caps meet
  EXPECT_NEAR(o[4].y, 5 - std::sqrt(47.0), 1e-5);
  EXPECT_EQ(text(o + 5, 1), "c(10,0)");
  ASSERT_EQ(geo_arcoutline(w, 0, 10, 10, 0, 0, 0, 1, 24, &o, &n), 0);
  ASSERT_EQ(n, 6);
  EXPECT_NEAR(o[2].x, 5 - std::sqrt(47.0), 1e-5);
  // A radius of 0.005 yields success with an empty outline, so a return of 0 does not promise any
  // points.
  ASSERT_EQ(geo_arcoutline(w, 0.005, 0, 0, 0.005, 0, 0, 0, 2, &o, &n), 0);
  EXPECT_EQ(n, 0);
}

TEST(GeoArcOutline, OutlinesAreValidPolygons) {
  for (int cw = 0; cw < 2; ++cw)
    for (double width : {2.0, 10.0, 19.0, 24.0, 40.0}) {
      // A clockwise three-quarter arc of width 19: the caps overlap across the gap and the band
      // crosses itself (the relations still work on it).
      if (cw && width == 19.0) continue;
      Work w;
      const GeoPoint *o;
      int n;
      // The same two ends serve both directions: counterclockwise is the quarter arc, clockwise
      // the remaining three quarters. Widths 24 and 40 cover the outlines without an inner arc.
      ASSERT_EQ(geo_arcoutline(w, 10, 0, 0, 10, 0, 0, cw, width, &o, &n), 0);
      setlist(w, std::vector<GeoPoint>(o, o + n));
      EXPECT_EQ(geo_closepoly(w), 0) << "cw " << cw << " width " << width;
      // Zero means that closing did not have to turn the list round, so the outline was already
      // counterclockwise.
      EXPECT_EQ(w->reversed, 0) << "cw " << cw << " width " << width;
    }
}

TEST(GeoSegOutline, PathSegments) {
  Work w;
  // Segments are addressed by the index of their first point: 0 is a line, 1 an arc around point
  // 2, and 3 an arc around point 4 that wraps to point 0. Index 2 names a centre, where no segment
  // starts.
  std::vector<GeoPoint> path = pts({{0, 0}, {10, 0}, {10, 10, 1}, {20, 10}, {5, 5, 1}});
  const GeoPoint *o;
  int n;
  ASSERT_EQ(geo_segoutline(w, path.data(), 5, 0, 2, &o, &n), 0);
  EXPECT_EQ(n, 6);
  ASSERT_EQ(geo_segoutline(w, path.data(), 5, 1, 2, &o, &n), 0);
  EXPECT_EQ(n, 8);
  ASSERT_EQ(geo_segoutline(w, path.data(), 5, 2, 2, &o, &n), 0);
  EXPECT_EQ(n, 0);  // a centre
  ASSERT_EQ(geo_segoutline(w, path.data(), 5, 3, 2, &o, &n), 0);
  EXPECT_EQ(n, 8);  // the arc closing over point 4 back to point 0
  // Two centres in a row leave the arc from point 0 without an end corner; the answer is an empty
  // outline, not an error.
  std::vector<GeoPoint> bad = pts({{0, 0}, {1, 1, 1}, {2, 2, 2}});
  ASSERT_EQ(geo_segoutline(w, bad.data(), 3, 0, 2, &o, &n), 0);
  EXPECT_EQ(n, 0);
}

TEST(GeoPathSeg, TouchAndDistance) {
  Work w;
  std::vector<GeoPoint> p = pts({{0, 0}, {10, 0}});
  std::vector<GeoPoint> q = pts({{0, 3}, {10, 3}});
  std::vector<GeoPoint> arc = pts({{0, 5}, {5, 10, 1}, {10, 5}});
  // The centre lines are 3 apart. Widths 2 and 2 reach 1 + 1 = 2 and miss; widths 4.2 and 2 reach
  // 2.1 + 1 = 3.1 and touch.
  EXPECT_EQ(geo_pathsegtouch(w, p.data(), 2, 0, 2, q.data(), 2, 0, 2), 0);
  EXPECT_EQ(geo_pathsegtouch(w, p.data(), 2, 0, 4.2, q.data(), 2, 0, 2), 1);
  double d = -1;
  ASSERT_EQ(geo_pathsegdist(w, p.data(), 2, 0, 2, q.data(), 2, 0, 2, &d), 0);
  EXPECT_NEAR(d, 1, 1e-6);
  std::vector<GeoPoint> area = pts({{20, -5}, {30, -5}, {30, 5}, {20, 5}});
  // The segment ends at x = 10 and its cap reaches x = 11, which leaves 9 to the area's edge at x
  // = 20. At width 21 the cap reaches 20.5 and crosses that edge.
  ASSERT_EQ(geo_polysegdist(w, area.data(), 4, p.data(), 2, 0, 2, &d), 0);
  EXPECT_NEAR(d, 9, 1e-6);
  EXPECT_EQ(geo_segpolycross(w, area.data(), 4, p.data(), 2, 0, 2), 0);
  EXPECT_EQ(geo_segpolycross(w, area.data(), 4, p.data(), 2, 0, 21), 1);
  EXPECT_EQ(geo_segpolycross(w, area.data(), 4, arc.data(), 3, 1, 2), 0);  // a centre
  // Arc segment against a straight one: the arc from (0,5) counterclockwise around (5,10) to
  // (10,5) passes through (5, 10 - sqrt(50)) = (5, 2.93).
  EXPECT_EQ(geo_pathsegtouch(w, arc.data(), 3, 0, 0.2, p.data(), 2, 0, 0.2), 0);
  EXPECT_EQ(geo_pathsegtouch(w, arc.data(), 3, 0, 4, p.data(), 2, 0, 2), 1);
  ASSERT_EQ(geo_pathsegdist(w, arc.data(), 3, 0, 1, p.data(), 2, 0, 1, &d), 0);
  EXPECT_NEAR(d, 10 - std::sqrt(50.0) - 1, 1e-3);
  // Index 1 is a centre. The distance call reports this as -1, while the crossing test above just
  // answers 0.
  EXPECT_EQ(geo_pathsegdist(w, arc.data(), 3, 1, 1, p.data(), 2, 0, 1, &d), -1);
}

// The first three arguments are a direction and its length, compared with the edge leaving the
// indexed point, here along +x. Up to 45 degrees the answer is 0; at 63 degrees the cosine 1 /
// sqrt(5) = 0.447 is below 0.5 and the answer is 1.
TEST(GeoCornerSharp, SixtyDegrees) {
  std::vector<GeoPoint> p = pts({{0, 0}, {10, 0}, {10, 10}});
  EXPECT_EQ(geo_cornersharp(1, 0, 1, 3, 0, p.data()), 0);
  EXPECT_EQ(geo_cornersharp(0, 2, 2, 3, 0, p.data()), 1);
  EXPECT_EQ(geo_cornersharp(1, 1, std::sqrt(2.0), 3, 3, p.data()), 0);  // index 3 is 0
  EXPECT_EQ(geo_cornersharp(1, 2, std::sqrt(5.0), 3, 0, p.data()), 1);  // 63 degrees
}

// A positive dist grows the polygon and a negative one shrinks it. An empty want on a refusal
// leaves the fault location unchecked.
struct OffsetCase {
  const char *name;
  std::vector<GeoPoint> in;
  double dist;
  int rounded, check, result;
  const char *want;  // cyclic order; or the fault location of a refusal
};

TEST(GeoOffsetPoly, GrowShrinkAndRefusals) {
  const std::vector<GeoPoint> sq = pts({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  // Right angles between straight edges keep their mitre even with rounded set, while the
  // triangle's 45 degree corners get arcs. Joins beside an arc are round even without the flag.
  // Shrinking the square by 6 moves corner (10,0) to (4,6), just 4 from the left edge, hence that
  // fault location. In the notch case the side of slope 6 meets y = 9 at x = 6 - 1/6 + sqrt(37)/6
  // = 6.85.
  const OffsetCase cases[] = {
      {"square grown", sq, 1, 0, 1, 0, "(-1,-1) (11,-1) (11,11) (-1,11)"},
      {"square grown, round joins", sq, 1, 1, 1, 0, "(-1,-1) (11,-1) (11,11) (-1,11)"},
      {"square shrunk", sq, -1, 0, 1, 0, "(1,1) (9,1) (9,9) (1,9)"},
      {"square shrunk, round joins", sq, -1, 1, 2, 0, "(1,1) (9,1) (9,9) (1,9)"},
      {"square shrunk by 6: the check refuses it", sq, -6, 0, 1, -1, "(0,0) (0,0)"},
      {"square shrunk by 6 without check: too near", sq, -6, 0, 0, -1, "(4,6) (4,6)"},
      {"triangle grown, round joins", pts({{0, 0}, {10, 0}, {0, 10}}), 1, 1, 1, 0,
       "(-1,-1) (10,-1) c(10,0) (10.7,0.707) (0.707,10.7) c(0,10) (-1,10)"},
      {"circle grown", pts({{10, 0}, {0, 0, 1}, {-10, 0}, {0, 0, 1}}), 2, 0, 1, 0,
       "(12,0) c(0,0) (-12,0) c(0,0)"},
      {"circle shrunk", pts({{10, 0}, {0, 0, 1}, {-10, 0}, {0, 0, 1}}), -2, 1, 1, 0,
       "(8,0) c(0,0) (-8,0) c(0,0)"},
      {"circle shrunk away", pts({{10, 0}, {0, 0, 1}, {-10, 0}, {0, 0, 1}}), -9.9, 1, 0, -1, ""},
      {"L shape shrunk, right angles keep the miter",
       pts({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}}), -1, 1, 1, 0,
       "(1,1) (9,1) (9,4) (4,4) (4,9) (1,9)"},
      {"quarter-arc box grown: round joins beside the arc",
       pts({{0, 0}, {10, 0}, {0, 0, 1}, {0, 10}}), 1, 0, 1, 0,
       "(-1,-1) (10,-1) c(10,0) (11,0) c(0,0) (0,11) c(0,10) (-1,10)"},
      {"notch shrunk: round around its tip, cut at its mouth",
       pts({{0, 0}, {10, 0}, {10, 10}, {6, 10}, {5, 4}, {4, 10}, {0, 10}}), -1, 1, 1, 0,
       "(1,1) (9,1) (9,9) (6.85,9) (5.99,3.84) w(5,4) (4.01,3.84) (3.15,9) (1,9)"},
      {"two points", pts({{0, 0}, {1, 0}}), 1, 0, 0, -1, "(0,0) (0,0)"},
      {"zero-length edge", pts({{0, 0}, {0, 0}, {5, 5}}), 1, 0, 0, -1, "(0,0) (0,0)"},
  };
  for (const OffsetCase &c : cases) {
    Work w;
    GeoPoint *out = nullptr;
    int n = -1;
    int r = geo_offsetpoly(w, &out, &n, c.in.data(), (int)c.in.size(), c.dist, c.rounded, c.check);
    EXPECT_EQ(r, c.result) << c.name;
    if (r == 0) {
      EXPECT_EQ(cyclic(out, n, c.want), c.want) << c.name;
      // On success the work list is left empty and the result belongs to the caller, who releases
      // it with utl_free.
      EXPECT_EQ(w->list.points, nullptr) << c.name;
      EXPECT_EQ(w->list.count, 0) << c.name;
      utl_free(out);
    } else {
      EXPECT_EQ(out, nullptr) << c.name;
      if (*c.want) {
        // The two fault points are turned into corners so that the same text form can be compared.
        std::vector<GeoPoint> f = {{(float)w->result1.x, (float)w->result1.y, 0},
                                   {(float)w->result2.x, (float)w->result2.y, 0}};
        EXPECT_EQ(text(f), c.want) << c.name;
      }
    }
  }
}

// Dashes recorded as text: "l(x1,y1 x2,y2)" and "a(x1,y1 x2,y2 cw)".
std::string g_dashes;
int g_stop_after = -1, g_stop_value = 0;

// The callbacks answer g_stop_value at call number g_stop_after (never when it is -1), else 0.
int answer() {
  // The counter runs down to 0 and then stays there, so the stop value is given once. Calls made
  // after it are still recorded and would show up in the text. Set the counter again before each
  // run that should stop.
  if (g_stop_after > 0 && --g_stop_after == 0) return g_stop_value;
  return 0;
}

int rec_line(double x1, double y1, double x2, double y2) {
  char b[120];
  // Adding 0.0 turns a negative zero into a positive one, which would otherwise print as -0.
  snprintf(b, sizeof b, "%sl(%.4g,%.4g %.4g,%.4g)", g_dashes.empty() ? "" : " ", x1 + 0.0, y1 + 0.0,
           x2 + 0.0, y2 + 0.0);
  g_dashes += b;
  return answer();
}

int rec_arc(double x1, double y1, double x2, double y2, double cx, double cy, int cw) {
  char b[160];
  // Computed arc ends can miss zero by rounding, and %.4g keeps significant digits, so 6e-16 would
  // print as such. Values below 5e-5 in size become plain 0.
  auto z = [](double v) { return std::fabs(v) < 5e-5 ? 0.0 : v; };
  snprintf(b, sizeof b, "%sa(%.4g,%.4g %.4g,%.4g %s)", g_dashes.empty() ? "" : " ", z(x1), z(y1),
           z(x2), z(y2), cw ? "cw" : "ccw");
  (void)cx;
  (void)cy;
  g_dashes += b;
  return answer();
}

// In mode, the value 2 leaves the path open and the rest (0, 4, 8 or 12) selects the pattern. A
// negative ratio selects the neighbouring pattern: mode 6 is pattern 4 with ratio 0 and pattern 6
// with ratio -0.25.
struct DashCase {
  const char *name;
  std::vector<GeoPoint> in;
  double dashlen, ratio;
  int mode;
  const char *want;
};

TEST(GeoDashPoly, PatternsOnLinesAndArcs) {
  // Length 4 at dash length 2 splits into pieces 0-1, 1-3 and 3-4, the outer ones being halves.
  // Pattern 4 draws the even pieces 0-1 and 3-4. Ratio 0.25 moves ends by 0.25 * 2 = 0.5, so
  // pattern 8 shortens the odd piece to 1.5-2.5.
  const std::vector<GeoPoint> line = pts({{0, 0}, {4, 0}});
  // The arc is 15.7 long, or 3.14 dash lengths, and is divided into 4 steps of 22.5 degrees: a
  // half step, three whole ones and a half step. The first dash therefore ends at 11.25 degrees,
  // at (9.808,1.951).
  const std::vector<GeoPoint> arc = pts({{10, 0}, {0, 0, 1}, {0, 10}});
  const DashCase cases[] = {
      {"open, pattern 0: k pieces", line, 2, 0, 2, "l(0,0 1,0) l(1,0 3,0) l(3,0 4,0)"},
      {"open, pattern 4", pts({{0, 0}, {10, 0}}), 1, 0, 6,
       "l(0,0 0.5,0) l(1.5,0 2.5,0) l(3.5,0 4.5,0) l(5.5,0 6.5,0) l(7.5,0 8.5,0) l(9.5,0 10,0)"},
      {"open, pattern 6: lengthened inner ends", line, 2, -0.25, 6, "l(0,0 1.5,0) l(2.5,0 4,0)"},
      {"open, pattern 8: odd pieces shortened", line, 2, 0.25, 10, "l(1.5,0 2.5,0)"},
      {"open, pattern 10: ends of odd pieces", line, 2, -0.25, 10, "l(1,0 1.5,0) l(2.5,0 3,0)"},
      {"open, pattern 12", line, 2, 0.25, 14, "l(0,0 1,0) l(1.5,0 2.5,0) l(3,0 4,0)"},
      {"open, pattern 14", line, 2, -0.25, 14,
       "l(0,0 0.5,0) l(1,0 1.5,0) l(2.5,0 3,0) l(3.5,0 4,0)"},
      {"closed: the edge back is dashed too", line, 2, 0, 4,
       "l(0,0 1,0) l(3,0 4,0) l(4,0 3,0) l(1,0 0,0)"},
      {"arc, pattern 4", arc, 5, 0, 6,
       "a(10,0 9.808,1.951 ccw) a(8.315,5.556 5.556,8.315 ccw) a(1.951,9.808 0,10 ccw)"},
      {"clockwise arc, pattern 8", pts({{0, 10}, {0, 0, 2}, {10, 0}}), 5, 0.25, 10,
       "a(2.903,9.569 4.714,8.819 cw) a(8.819,4.714 9.569,2.903 cw)"},
      {"arc, pattern 10", arc, 5, -0.5, 10,
       "a(9.808,1.951 9.239,3.827 ccw) a(9.239,3.827 8.315,5.556 ccw) "
       "a(5.556,8.315 3.827,9.239 ccw) a(3.827,9.239 1.951,9.808 ccw)"},
      {"closed arc path, pattern 12", pts({{10, 0}, {0, 0, 1}, {-10, 0}, {0, 0, 1}}), 30, 0.25, 12,
       "a(10,0 7.071,7.071 ccw) a(3.827,9.239 -3.827,9.239 ccw) a(-7.071,7.071 -10,0 ccw) "
       "a(-10,0 -7.071,-7.071 ccw) a(-3.827,-9.239 3.827,-9.239 ccw) a(7.071,-7.071 10,0 ccw)"},
  };
  for (const DashCase &c : cases) {
    // The record and the stop counter are globals shared by the tests, so they are reset before
    // each case.
    g_dashes.clear();
    g_stop_after = -1;
    EXPECT_EQ(
        geo_dashpoly(c.in.data(), (int)c.in.size(), c.dashlen, c.ratio, c.mode, rec_line, rec_arc),
        0)
        << c.name;
    EXPECT_EQ(g_dashes, c.want) << c.name;
  }
}

TEST(GeoDashPoly, BadArgumentsAndCallbackAnswers) {
  const std::vector<GeoPoint> line = pts({{0, 0}, {10, 0}});
  g_dashes.clear();
  g_stop_after = -1;
  EXPECT_EQ(geo_dashpoly(line.data(), 2, 0.01, 0, 6, rec_line, rec_arc), -1);
  EXPECT_EQ(geo_dashpoly(line.data(), 2, 1, 0.6, 6, rec_line, rec_arc), -1);
  // Comparisons with NaN are false, so a range check has to be phrased to refuse it explicitly or
  // by negation.
  EXPECT_EQ(geo_dashpoly(line.data(), 2, 1, NAN, 6, rec_line, rec_arc), -1);
  // Refusals come before the first callback, so no partial pattern is drawn.
  EXPECT_EQ(g_dashes, "");
  const std::vector<GeoPoint> huge = pts({{0, 0}, {1e9, 0}});
  EXPECT_EQ(geo_dashpoly(huge.data(), 2, 0.02, 0, 6, rec_line, rec_arc), -1);  // 5e10 dashes
  EXPECT_EQ(g_dashes, "");
  // A callback answer of 1 ends the dashing early but counts as success; the second dash is the
  // last one recorded.
  g_stop_after = 2;
  g_stop_value = 1;
  EXPECT_EQ(geo_dashpoly(line.data(), 2, 1, 0, 6, rec_line, rec_arc), 0);
  EXPECT_EQ(g_dashes, "l(0,0 0.5,0) l(1.5,0 2.5,0)");
  g_dashes.clear();
  g_stop_after = 1;
  // Another nonzero answer, here 7, also stops at once but is returned to the caller as -1.
  g_stop_value = 7;
  EXPECT_EQ(geo_dashpoly(line.data(), 2, 1, 0, 6, rec_line, rec_arc), -1);
  EXPECT_EQ(g_dashes, "l(0,0 0.5,0)");
  g_stop_after = -1;
}

}  // namespace
