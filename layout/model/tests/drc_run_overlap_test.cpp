// The scan for overlapping trace segments: segment bodies without end caps, identical traces,
// traces of other levels, consecutive segments, a trace running back over itself, segments
// inside a part, abort and the removal of older records of the kind.
#include <cmath>

#include "drc_run_board.h"
#include "geo_edge.h"
#include "geo_poly.h"

namespace {

using namespace drcfx;

class OverlapTest : public DrcBoard {};

TEST_F(OverlapTest, SegmentBodies) {
  GeoPoint out[6];
  double box[4];
  int n = 0;
  // A straight segment of width 10 and length 100: the rectangle without its caps.
  const GeoPoint s[2] = {{0, 0, 0}, {100, 0, 0}};
  ASSERT_EQ(drc_segbody(s, 10, box, 2, 0, out, &n), 0);
  EXPECT_EQ(n, 4);
  EXPECT_NEAR(box[0], 5.01, 1e-4);
  EXPECT_NEAR(box[2], 94.99, 1e-4);
  EXPECT_NEAR(box[1], -5, 1e-4);
  EXPECT_NEAR(box[3], 5, 1e-4);
  // Shorter than its width: a diamond between the end points.
  const GeoPoint t[2] = {{0, 0, 0}, {8, 0, 0}};
  ASSERT_EQ(drc_segbody(t, 10, box, 2, 0, out, &n), 0);
  EXPECT_NEAR(box[0], 0.01, 1e-4);
  EXPECT_NEAR(box[2], 7.99, 1e-4);
  EXPECT_NEAR(box[3], 5, 1e-4);
  // Quarter arcs of radius 100 in both senses: a band between radii 95 and 105, turned
  // counterclockwise for the kernel.
  for (int sense : {GEO_PT_CCW, GEO_PT_CW}) {
    const GeoPoint a[3] = {{100, 0, 0},
                           {0, 0, static_cast<signed char>(sense)},
                           sense == GEO_PT_CCW ? GeoPoint{0, 100, 0} : GeoPoint{0, -100, 0}};
    ASSERT_EQ(drc_segbody(a, 10, box, 3, 0, out, &n), 0);
    EXPECT_EQ(n, 6);
    GeoWork w;
    ASSERT_EQ(geo_preppoly(&w, out, n), 0);
    const double mid = sense == GEO_PT_CCW ? 1 : -1;
    EXPECT_LT(geo_pointpolydist(&w, 100 * std::cos(0.7), mid * 100 * std::sin(0.7)), 0)
        << "the middle of the band lies inside, sense " << sense;
    EXPECT_GT(geo_pointpolydist(&w, 0, 0), 0) << "the centre lies outside, sense " << sense;
    geo_freeedges(&w);
  }
  // No segment: a centre, the last point, a zero-length segment, an arc of no radius.
  const GeoPoint z[3] = {{5, 5, 0}, {5, 5, 0}, {9, 9, 0}};
  EXPECT_EQ(drc_segbody(z, 10, box, 3, 0, out, &n), -1);
  EXPECT_EQ(drc_segbody(z, 10, box, 3, 2, out, &n), -1);
  const GeoPoint c[3] = {{0, 0, 0}, {0, 0, 1}, {0, 0, 0}};
  EXPECT_EQ(drc_segbody(c, 10, box, 3, 0, out, &n), -1);
  EXPECT_EQ(drc_segbody(c, 10, box, 3, 1, out, &n), -1);
}

struct Case {
  const char *name;
  // Paths as (layer, width, points, level index 0..1 or -1 none); all placed as own nodes.
  struct Path {
    int layer;
    double width;
    std::vector<P> pts;
    int lev;
  };
  std::vector<Path> paths;
  int want;
};

TEST_F(OverlapTest, OverlappingSegments) {
  const double w = 10;
  const Case cases[] = {
      {"two identical traces of one level: one record",
       {{0, w, {{0, 0}, {500, 0}}, 0}, {0, w, {{0, 0}, {500, 0}}, 0}},
       1},
      {"identical traces of different levels: none",
       {{0, w, {{0, 0}, {500, 0}}, 0}, {0, w, {{0, 0}, {500, 0}}, 1}},
       0},
      {"identical traces on different layers: none",
       {{0, w, {{0, 0}, {500, 0}}, 0}, {1, w, {{0, 0}, {500, 0}}, 0}},
       0},
      {"identical traces without level: one record",
       {{0, w, {{0, 0}, {500, 0}}, -1}, {0, w, {{0, 0}, {500, 0}}, -1}},
       1},
      {"consecutive segments straight on: none", {{0, w, {{0, 0}, {200, 0}, {500, 0}}, 0}}, 0},
      {"consecutive segments at a right angle: none",
       {{0, w, {{0, 0}, {200, 0}, {200, 300}}, 0}},
       0},
      {"a trace running back over itself: one record",
       {{0, w, {{0, 0}, {500, 0}, {250, 0}}, 0}},
       1},
      {"a trace crossing another of its level: one record",
       {{0, w, {{0, 0}, {500, 0}}, 0}, {0, w, {{250, -200}, {250, 200}}, 0}},
       1},
      {"parallel traces that do not overlap: none",
       {{0, w, {{0, 0}, {500, 0}}, 0}, {0, w, {{0, 11}, {500, 11}}, 0}},
       0},
      {"an arc over a straight segment: one record",
       {{0, w, {{0, 0}, {0, 100, 1}, {0, 200}}, 0}, {0, w, {{100, 0}, {100, 200}}, 0}},
       1},
  };
  for (const Case &c : cases) {
    ldmfix::resetall();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    ldm_elem.cls = 100;
    const int lv[2] = {level(1), level(1)};
    for (const Case::Path &p : c.paths) {
      LdmNode *n = put(line(p.layer, p.width, p.pts));
      if (p.lev >= 0) setlevels(n, {lv[p.lev]});
    }
    boxes();
    ASSERT_EQ(drc_overlapscan(marker, nullptr), 0) << c.name;
    EXPECT_EQ(count(DRC_ERR_DUPSEG), c.want) << c.name;
    EXPECT_EQ(drc_errcount(), c.want) << c.name;
  }
}

TEST_F(OverlapTest, RecordFieldsAndRepeatedScan) {
  const int l = level(4);
  LdmNode *a = put(line(0, 10, {{0, 0}, {500, 0}}), {l});
  LdmNode *b = put(line(0, 12, {{0, 0}, {500, 0}}), {l});
  boxes();
  ASSERT_EQ(drc_overlapscan(marker, nullptr), 0);
  std::vector<Rec> r = records();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].kind, DRC_ERR_DUPSEG);
  EXPECT_EQ(r[0].layer, 0);
  EXPECT_TRUE((r[0].fig1 == a && r[0].fig2 == b) || (r[0].fig1 == b && r[0].fig2 == a));
  EXPECT_EQ(r[0].net1, 4);
  EXPECT_EQ(r[0].net2, 4);
  // A second scan replaces the records of the kind; distance records stay.
  const int ps = padstack("ps", 0.5 * MM);
  put(via(0, 3 * MM, 0, 0, 0, ps), {level(1)});
  put(via(1.2 * MM, 3 * MM, 0, 0, 0, ps), {level(2)});
  boxes();
  ASSERT_EQ(drc_batch(0, 5, marker, nullptr), 0);
  ASSERT_EQ(count(DRC_ERR_DIST), 1);
  ASSERT_EQ(drc_overlapscan(marker, nullptr), 0);
  ASSERT_EQ(drc_overlapscan(marker, nullptr), 0);
  EXPECT_EQ(count(DRC_ERR_DUPSEG), 1);
  EXPECT_EQ(count(DRC_ERR_DIST), 1);
  abortat = 1;
  progcalls = 0;
  EXPECT_EQ(drc_overlapscan(marker, progress), 1);
}

TEST_F(OverlapTest, TracesInsideAPart) {
  // Two paths of one part on the same spot overlap; the part's other path lies apart.
  int pkg = macro(101, "pkg");
  chain(pkg, {line(0, 10, {{0, 0}, {300, 0}}), line(0, 10, {{0, 0}, {300, 0}}),
              line(0, 10, {{0, 100}, {300, 100}})});
  put(ref("U1", 1000, 1000, 0, 0, 0, pkg));
  boxes();
  ASSERT_EQ(drc_overlapscan(marker, nullptr), 0);
  EXPECT_EQ(count(DRC_ERR_DUPSEG), 1);
}

}  // namespace
