// Decomposition and output of a fill run on a loaded fixture board (nets "@7" = 1 and "n1" = 2;
// parts u1, u2, u3 of which u2 is the first with a pin on "@7"): the boundary and obstacles are
// put into the run state by hand, then breakpoints, strips and assembly run (solid and hatched)
// and the stored polygons and lines are read back; one run goes through the fill driver. Areas
// are compared with the exact area of the region (arcs included), containment with the kernel's
// signed point distance. Also: both breakpoint searches give the same list, an aborted run stops
// in every stage, and the polygon store's header fields and fill area rules.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geo_edge.h"
#include "geo_outline.h"
#include "geo_point.h"
#include "geo_poly.h"
#include "ldm_box.h"
#include "ldm_drcpar.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "lyt_cmd.h"
#include "lyt_filesfx.h"
#include "lyt_fillfx.h"
#include "lyt_fillrun.h"
#include "lyt_fillset.h"
#include "utl_mem.h"

namespace {

constexpr double kPi = 3.141592653589793;

using Pts = std::vector<GeoPoint>;

GeoPoint c(double x, double y) { return {float(x), float(y), GEO_PT_CORNER}; }
GeoPoint ccw(double x, double y) { return {float(x), float(y), GEO_PT_CCW}; }
GeoPoint cw(double x, double y) { return {float(x), float(y), GEO_PT_CW}; }

Pts rect(double x0, double y0, double x1, double y1) {
  return {c(x0, y0), c(x1, y0), c(x1, y1), c(x0, y1)};
}
// A full circle as two counterclockwise half arcs.
Pts circle(double x, double y, double r) {
  return {c(x + r, y), ccw(x, y), c(x - r, y), ccw(x, y)};
}

// Signed area of a closed list (counterclockwise positive), arcs as circular segments.
double area(const Pts &p) {
  const int n = int(p.size());
  double a = 0;
  for (int i = 0; i < n; ++i) {
    if (p[size_t(i)].type != GEO_PT_CORNER) continue;
    const GeoPoint &s = p[size_t(i)], &m = p[size_t(i + 1) % size_t(n)];
    const GeoPoint &e = m.type == GEO_PT_CORNER ? m : p[size_t(i + 2) % size_t(n)];
    a += (double(s.x) * e.y - double(e.x) * s.y) / 2;
    if (m.type == GEO_PT_CORNER) continue;
    const lyttest::ArcSpan sp = lyttest::arcspan(s, m, e);
    const double r = sp.r, t = sp.t <= 1e-9 ? 2 * kPi : sp.t;
    const double seg = r * r / 2 * (t - std::sin(t));
    a += m.type == GEO_PT_CCW ? seg : -seg;
  }
  return a;
}

GeoBox box(const Pts &p) {
  GeoWork w;
  EXPECT_EQ(geo_polybox(&w, p.data(), int(p.size())), 0);
  return w.box;
}

// Points along a polygon's outline: corners and the middle of each arc.
std::vector<GeoXY> samples(const Pts &p) {
  return lyttest::outlinepoints(p, [](const GeoPoint &a, const GeoPoint &b,
                                      const lyttest::ArcSpan *sp, std::vector<GeoXY> &out) {
    out.push_back(sp ? sp->at(sp->s + sp->dir * sp->t / 2)
                     : GeoXY{(double(a.x) + b.x) / 2, (double(a.y) + b.y) / 2});
  });
}

// The smallest and the largest signed distance of the samples of `p` from the outline `of`
// (negative inside).
std::pair<double, double> distrange(const Pts &of, const Pts &p) {
  GeoWork w;
  EXPECT_EQ(geo_preppoly(&w, of.data(), int(of.size())), 0);
  double lo = 1e30, hi = -1e30;
  for (const GeoXY &q : samples(p)) {
    const double d = geo_pointpolydist(&w, q.x, q.y);
    lo = std::min(lo, d), hi = std::max(hi, d);
  }
  geo_freeedges(&w);
  return {lo, hi};
}

class FillStages : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_EQ(writethreeparts(file_), 0);
    ASSERT_EQ(loadboard(), 0);
    led_fillrunreset();
    LedFillRun &r = led_fillrun();
    r.dstlayer = 0;
    r.dstkind = LDM_POLY_POWER;
    r.net = 2;
    mark_ = ldm_tab.livetail;
  }
  void TearDown() override {
    led_fillrunreset();
    FilesTest::TearDown();
  }
  // Appends an outline to the run's obstacle list (the first one is the boundary).
  static void add(const Pts &p, int kind = 1) {
    LedFillRun &r = led_fillrun();
    FillObst o;
    o.points = p;
    o.boundary = r.obst.empty() ? 1 : 0;
    o.kind = char(o.boundary ? 0 : kind);
    if (!o.boundary) {
      const GeoBox b = box(p);
      ldm_rasterbox(b.xmin, b.xmax, &o.xcell[0], &o.xcell[1]);
      ldm_rasterbox(b.ymin, b.ymax, &o.ycell[0], &o.ycell[1]);
    }
    r.obst.push_back(o);
  }
  // Breakpoints, strips and the solid assembly.
  static void fill(double minsize = 0) {
    LedFillRun &r = led_fillrun();
    r.minsize = minsize;
    ASSERT_EQ(led_fillbreaks(), 0);
    ASSERT_EQ(led_fillstrips(), 0);
    ASSERT_EQ(led_fillassemble(-1, 0), 0);
  }
  // The polygon records stored since the set-up.
  std::vector<const LdmPoly *> stored() const {
    std::vector<const LdmPoly *> out;
    for (LdmNode *n = mark_ ? mark_->next : ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (e && e->TYP == LDM_ITEM_POLY) out.push_back(static_cast<const LdmPoly *>(e->data));
    }
    return out;
  }
  std::vector<Pts> storedpolys() const {
    std::vector<Pts> out;
    for (const LdmPoly *p : stored()) out.emplace_back(p->P, p->P + p->PN);
    return out;
  }
  LdmNode *mark_ = nullptr;
};

TEST_F(FillStages, RectangleGivesOnePolygonAndAnInnerObstacleFour) {
  struct Case {
    const char *what;
    std::vector<Pts> obstacles;
    std::vector<GeoBox> boxes;  // of the stored polygons, in storage order
    double want;                // area of the region
  } cases[] = {
      {"plain rectangle", {}, {{0, 0, 1000, 800}}, 800000},
      {"obstacle inside",
       {rect(400, 300, 600, 500)},
       {{0, 0, 1000, 300}, {0, 300, 400, 500}, {600, 300, 1000, 500}, {0, 500, 1000, 800}},
       800000 - 40000},
      // Its two crossings within 0.01 cancel each other: the obstacle stays whole and the
      // region right of it filled.
      {"obstacle with a slot narrower than 0.01",
       {{c(400, 300), c(600, 300), c(600, 500), c(500.005, 500), c(500.005, 400), c(500, 400),
         c(500, 500), c(400, 500)}},
       {{0, 0, 1000, 300}, {0, 300, 400, 500}, {600, 300, 1000, 500}, {0, 500, 1000, 800}},
       800000 - 40000},
      {"obstacle over the left edge",
       {rect(-100, 300, 200, 500)},
       {{0, 0, 1000, 300}, {200, 300, 1000, 500}, {0, 500, 1000, 800}},
       800000 - 40000},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    TearDown();
    SetUp();
    add(rect(0, 0, 1000, 800));
    for (const Pts &o : k.obstacles) add(o);
    fill();
    const std::vector<Pts> got = storedpolys();
    ASSERT_EQ(got.size(), k.boxes.size());
    double sum = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      const GeoBox b = box(got[i]);
      EXPECT_NEAR(b.xmin, k.boxes[i].xmin, 0.01) << i;
      EXPECT_NEAR(b.ymin, k.boxes[i].ymin, 0.01) << i;
      EXPECT_NEAR(b.xmax, k.boxes[i].xmax, 0.01) << i;
      EXPECT_NEAR(b.ymax, k.boxes[i].ymax, 0.01) << i;
      EXPECT_GT(area(got[i]), 0) << "counterclockwise " << i;
      sum += area(got[i]);
    }
    EXPECT_NEAR(sum, k.want, 0.5);
    for (const LdmPoly *p : stored()) {
      EXPECT_EQ(p->TYP, LDM_POLY_POWER);
      EXPECT_EQ(p->TREE, 2);
      EXPECT_EQ(p->LAYER, 0);
    }
  }
}

TEST_F(FillStages, MinimumStructureSizeGrowsPiecesBackAndZeroKeepsThemAsTheyAre) {
  // A slit of width 4 left of the obstacle.
  struct Case {
    double s;
    double slitxmin, slitxmax;  // box of the slit's polygon
  } cases[] = {{0, 0, 4}, {10, -10.01, 14.01}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.s);
    TearDown();
    SetUp();
    add(rect(0, 0, 1000, 800));
    add(rect(4, 300, 600, 500));
    fill(k.s);
    const std::vector<Pts> got = storedpolys();
    ASSERT_EQ(got.size(), 4u);
    const GeoBox b = box(got[1]);  // storage order: below, the slit, right, above
    EXPECT_NEAR(b.xmin, k.slitxmin, 0.02);
    EXPECT_NEAR(b.xmax, k.slitxmax, 0.02);
    EXPECT_NEAR(b.ymin, 300 - (k.s > 0 ? k.s + 0.01 : 0), 0.02);
  }
}

TEST_F(FillStages, GrownPiecesStayInsideTheAreaNextToItsBends) {
  // The boundary is the area (rounded corners of radius 100) shrunk by S + 0.01; a small
  // obstacle just above the corners' arcs cuts the chains there. Grown back by S + 0.01, a
  // piece's square corner at such a cut would reach past the arc out of the area (a miter
  // point lies (S + 0.01) * sqrt(2) from the corner); grown as by a disc it stays inside.
  const double s = 9.45, g = s + 0.01;
  const Pts area = {c(100, 0),     c(1900, 0),     ccw(1900, 100), c(2000, 100),
                    c(2000, 700),  ccw(1900, 700), c(1900, 800),   c(100, 800),
                    ccw(100, 700), c(0, 700),      c(0, 100),      ccw(100, 100)};
  GeoWork w;
  GeoPoint *shrunk = nullptr;
  int n = 0;
  ASSERT_EQ(geo_offsetpoly(&w, &shrunk, &n, area.data(), int(area.size()), -g, 0, 1), 0);
  add(Pts(shrunk, shrunk + n));
  utl_free(shrunk);
  geo_clearpoly(&w.list);
  add(rect(900, 103, 920, 123));  // cuts at y = 103 (and 123), 3 above the arcs' ends
  add(rect(900, 677, 920, 697));  // and at y = 697 near the upper arcs
  fill(s);
  const std::vector<Pts> got = storedpolys();
  ASSERT_FALSE(got.empty());
  for (const Pts &p : got) EXPECT_LE(distrange(area, p).second, 0.01);
}

TEST_F(FillStages, BoxSweepFindsTheSameBreakpointsAsThePlainWalk) {
  // Generated outline sets (rectangles, discs, rounded slots, triangles, some over the
  // boundary's edge, many overlapping): both searches give the same breakpoints, bit for bit.
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    led_fillrunreset();
    std::mt19937 rng(seed);
    auto uni = [&](double a, double b) {
      return std::uniform_real_distribution<double>(a, b)(rng);
    };
    add(circle(2000, 1500, 1600 + 200 * seed));
    for (int i = 0; i < 150; ++i) {
      const double x = uni(-200, 4200), y = uni(-200, 3200), s = uni(5, 300);
      switch (i % 4) {
        case 0: add(rect(x, y, x + s, y + s / 2)); break;
        case 1: add(circle(x, y, s / 2)); break;
        case 2:
          add({c(x, y), c(x + s, y), ccw(x + s, y + 20), c(x + s, y + 40), c(x, y + 40),
               ccw(x, y + 20)});
          break;
        default: add({c(x, y), c(x + s, y + s / 3), c(x + s / 3, y + s)}); break;
      }
    }
    LedFillRun &r = led_fillrun();
    led_fillsetplain(1);
    ASSERT_EQ(led_fillbreaks(), 0);
    const std::vector<double> plain = r.breaks;
    led_fillsetplain(0);
    ASSERT_EQ(led_fillbreaks(), 0);
    EXPECT_GT(plain.size(), 300u);
    EXPECT_EQ(r.breaks, plain);
  }
}

TEST_F(FillStages, StripWithAnOddCrossingCountStaysEmpty) {
  // An obstacle whose arc ends off its circle: the line y = 6.5 meets the arc once and no other
  // edge of it, so the strip between the breakpoints 3 and 10 has an odd count.
  add(rect(-50, -50, 50, 50));
  add({c(0, 0), cw(10, 0), c(10, 3), c(10, -10), c(0, -10)});
  LedFillRun &r = led_fillrun();
  ASSERT_EQ(led_fillbreaks(), 0);
  ASSERT_EQ(led_fillstrips(), 0);
  int odd = -1;
  for (size_t i = 0; i + 1 < r.breaks.size(); ++i)
    if (std::fabs(r.breaks[i] - 3) < 0.01 && std::fabs(r.breaks[i + 1] - 10) < 0.01) odd = int(i);
  ASSERT_GE(odd, 0);
  std::vector<int> perstrip(r.breaks.size(), 0);
  for (const ::FillTrap &t : r.traps) perstrip[size_t(t.strip)]++;
  EXPECT_EQ(perstrip[size_t(odd)], 0);
  EXPECT_GT(perstrip[size_t(odd) - 1], 0);  // the strips beside it are filled
  EXPECT_GT(perstrip[size_t(odd) + 1], 0);
  // The same strip alone.
  r.traps.clear();
  ASSERT_EQ(led_fillstrip(3, 10, 7), 0);
  EXPECT_TRUE(r.traps.empty());
  ASSERT_EQ(led_fillstrip(0, 3, 6), 0);
  EXPECT_EQ(r.traps.size(), 2u);
}

TEST_F(FillStages, ThreePointPolygonsOnlyAsHalfDiscsAndUprightTriangles) {
  struct Case {
    const char *what;
    Pts boundary;
    size_t polys;
  } cases[] = {
      {"half disc on a horizontal chord", {c(-10, 0), ccw(0, 0), c(10, 0)}, 1},
      {"segment on a sloped chord", {c(10, 0), ccw(0, 0), c(0, 10)}, 0},
      {"triangle", {c(0, 0), c(100, 0), c(0, 100)}, 1},
      {"flat triangle", {c(0, 0), c(100, 0), c(50, 0.015)}, 0},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    TearDown();
    SetUp();
    add(k.boundary);
    fill();
    const std::vector<Pts> got = storedpolys();
    ASSERT_EQ(got.size(), k.polys);
    if (k.polys) {
      EXPECT_NEAR(area(got[0]), area(k.boundary), 0.5);
    }
  }
}

TEST_F(FillStages, ArcsInBoundaryAndObstaclesKeepTheRegion) {
  struct Case {
    const char *what;
    Pts boundary;
    std::vector<Pts> obstacles;
    double want;  // area of the region
  } cases[] = {
      {"ring", circle(0, 0, 500), {circle(0, 0, 200)}, kPi * (500.0 * 500 - 200.0 * 200)},
      {"disc over a corner of a rectangle",
       rect(0, 0, 1000, 600),
       {circle(1000, 600, 300)},
       1000.0 * 600 - kPi * 300 * 300 / 4},
      {"rounded slot between two discs",
       rect(-600, -400, 600, 400),
       {{c(-300, -100), c(300, -100), ccw(300, 0), c(300, 100), c(-300, 100), ccw(-300, 0)},
        circle(-450, 250, 80)},
       1200.0 * 800 - (600.0 * 200 + kPi * 100 * 100) - kPi * 80 * 80},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    TearDown();
    SetUp();
    add(k.boundary);
    for (const Pts &o : k.obstacles) add(o);
    fill();
    const std::vector<Pts> got = storedpolys();
    ASSERT_FALSE(got.empty());
    double sum = 0;
    for (const Pts &p : got) {
      sum += area(p);
      EXPECT_LE(distrange(k.boundary, p).second, 0.02);  // inside the boundary
      for (const Pts &o : k.obstacles) {
        EXPECT_GE(distrange(o, p).first, -0.02);  // no copper point inside an obstacle
        EXPECT_GE(distrange(p, o).first, -0.02);  // no obstacle point inside the copper
      }
    }
    EXPECT_NEAR(sum, k.want, k.want * 1e-4);
  }
}

TEST_F(FillStages, HatchModeOutlinesTheRegionAndHatchesInsideIt) {
  // The rectangle with a hole; hatch lines at 45 degrees (and 135 for the grid), outline lines
  // run along the axes. Lines are chained into the hatch entry relative to its first point.
  struct Case {
    int mode;
    int directions;  // hatch line directions expected
  } cases[] = {{0, 1}, {1, 2}};
  const Pts outer = rect(100, 100, 1100, 900), hole = rect(500, 400, 700, 600);
  for (const Case &k : cases) {
    SCOPED_TRACE(k.mode);
    TearDown();
    SetUp();
    LytFillSet set;
    lyt_fillsetopen(&set);
    set.hatchmode = k.mode, set.hatchdist = 50, set.hatchwidth = 4, set.hatchangle = kPi / 4;
    lyt_fillsetstore(&set);
    auto *h = static_cast<LdmPoly *>(ldm_allocrec(4, sizeof(LdmPoly), sizeof(LdmPoint)));
    ASSERT_NE(h, nullptr);
    h->TYP = LDM_POLY_HATCH, h->LAYER = 0, h->TREE = 2, h->VAR = 100, h->PN = 4;
    for (int i = 0; i < 4; ++i) h->P[i] = outer[size_t(i)];
    const int entry = ldm_newentry(h, LDM_ITEM_POLY);
    ASSERT_GE(entry, 0);
    add(outer);
    add(hole);
    LedFillRun &r = led_fillrun();
    r.hatch = 1, r.hatchentry = entry;
    ASSERT_EQ(led_fillbreaks(), 0);
    ASSERT_EQ(led_fillstrips(), 0);
    ASSERT_EQ(led_fillassemble(entry, 1), 0);
    EXPECT_TRUE(stored().empty());  // nothing placed: everything is chained
    double axis = 0;
    int diag[2] = {0, 0};
    for (int e = ldm_entry(entry)->REF; e >= 0; e = ldm_entry(e)->NXT) {
      ASSERT_EQ(ldm_entry(e)->TYP, LDM_ITEM_LINE);
      const auto *l = static_cast<const LdmLine *>(ldm_entry(e)->data);
      EXPECT_FLOAT_EQ(l->WIDTH, 4);
      EXPECT_EQ(l->LAYER, 0);
      ASSERT_GE(l->PN, 2);
      Pts abs;
      for (int i = 0; i < l->PN; ++i)
        abs.push_back({l->P[i].x + 100.0f, l->P[i].y + 100.0f, l->P[i].type});
      const double dx = double(abs.back().x) - abs[0].x, dy = double(abs.back().y) - abs[0].y;
      if (l->PN == 2 && std::fabs(std::fabs(dx) - std::fabs(dy)) < 0.1) {
        diag[dx * dy > 0 ? 0 : 1]++;
        const double mx = (double(abs[0].x) + abs[1].x) / 2, my = (double(abs[0].y) + abs[1].y) / 2;
        GeoWork w;
        ASSERT_EQ(geo_preppoly(&w, outer.data(), 4), 0);
        EXPECT_LE(geo_pointpolydist(&w, mx, my), 0.01);
        ASSERT_EQ(geo_preppoly(&w, hole.data(), 4), 0);
        EXPECT_GE(geo_pointpolydist(&w, mx, my), -0.01);
        geo_freeedges(&w);
        continue;
      }
      for (int i = 0; i + 1 < l->PN; ++i) {
        const double ex = double(abs[size_t(i) + 1].x) - abs[size_t(i)].x;
        const double ey = double(abs[size_t(i) + 1].y) - abs[size_t(i)].y;
        EXPECT_TRUE(std::fabs(ex) < 0.01 || std::fabs(ey) < 0.01) << "outline along the axes";
        axis += std::hypot(ex, ey);
      }
    }
    EXPECT_NEAR(axis, 2 * (1000 + 800) + 4 * 200, 0.1);  // both outlines exactly once
    EXPECT_GT(diag[0], 10);
    EXPECT_EQ(diag[1] > 10, k.directions == 2);
  }
}

TEST_F(FillStages, DriverRunCutsTheAreaAroundAForeignPad) {
  // Through the fill driver: a fill area of net "n1" far from the board's items with a copper
  // square of net "@7" in its middle; D = 10, S = 0, direct connections.
  lyt_dpar(3) = 10, lyt_dpar(4) = 0, lyt_ipar(24) = 0, lyt_ipar(29) = 0;
  for (int i = 0; i < 3; ++i) *ldm_drcdistance(i) = 0;
  const double x0 = 50000, y0 = 50000;
  const Pts area = rect(x0, y0, x0 + 1000, y0 + 800),
            pad = rect(x0 + 400, y0 + 300, x0 + 600, y0 + 500);
  auto place = [](int kind, int net, const Pts &p) {
    auto *r =
        static_cast<LdmPoly *>(ldm_allocrec(int(p.size()), sizeof(LdmPoly), sizeof(LdmPoint)));
    r->TYP = char(kind), r->LAYER = 0, r->TREE = net, r->VAR = 100, r->PN = int(p.size());
    std::copy(p.begin(), p.end(), r->P);
    return ldm_newnode(ldm_tab.livetail, ldm_newentry(r, LDM_ITEM_POLY));
  };
  LdmNode *areanode = place(LDM_POLY_FILL, 2, area);
  place(LDM_POLY_COPPER, 1, pad);
  mark_ = ldm_tab.livetail;
  ASSERT_EQ(led_filldriver(areanode, area.data(), 4, 0, 0, LDM_POLY_POWER, 2, 0, -1, 0, -1), 0);
  const std::vector<Pts> got = storedpolys();
  ASSERT_EQ(got.size(), 4u);
  for (const Pts &p : got) {
    EXPECT_LE(distrange(area, p).second, 0.01);
    GeoWork w;
    double d = -1;
    ASSERT_EQ(geo_polypolydist(&w, p.data(), int(p.size()), pad.data(), 4, &d), 0);
    geo_freeedges(&w);
    geo_clearpoly(&w.list);
    EXPECT_GE(d, 10 - 0.01);
    EXPECT_LE(d, 10 + 0.5);  // and not much farther: the margin is 0.01 mm
  }
  EXPECT_TRUE(led_fillrun().obst.empty());  // the run's lists are freed
}

TEST_F(FillStages, EveryStageStopsAtOnceInAnAbortedRun) {
  add(rect(0, 0, 1000, 800));
  add(rect(400, 300, 600, 500));
  LedFillRun &r = led_fillrun();
  ASSERT_EQ(led_fillbreaks(), 0);
  ASSERT_EQ(led_fillstrips(), 0);
  const std::vector<double> breaks = r.breaks;
  const size_t traps = r.traps.size();
  ASSERT_GT(traps, 0u);
  r.abort = 1;  // as after a confirmed abort question
  r.breaks.clear();
  EXPECT_EQ(led_fillbreaks(), 0);
  EXPECT_TRUE(r.breaks.empty());
  r.breaks = breaks;
  r.traps.clear();
  EXPECT_EQ(led_fillstrips(), 0);
  EXPECT_TRUE(r.traps.empty());
  r.abort = 0;
  ASSERT_EQ(led_fillstrips(), 0);
  r.abort = 1;
  EXPECT_EQ(led_fillassemble(-1, 0), 0);
  EXPECT_TRUE(stored().empty());
  for (const ::FillTrap &t : r.traps) EXPECT_EQ(t.alive, 1);
}

TEST_F(FillStages, NewPolyHeaderCloseFlagAndFillPartRules) {
  const Pts tri = {c(0, 0), c(100, 0), c(0, 100)};
  struct Case {
    int kind, net, flags, close;
    const char *part, *pin;  // rules of the new node, null none
  } cases[] = {
      {LDM_POLY_POWER, 2, 0, 0, nullptr, nullptr},  {LDM_POLY_DOCLINE, -5, 3, 1, nullptr, nullptr},
      {LDM_POLY_FILL, 1, 0, 0, "u2", "2"},          {LDM_POLY_FILL, 2, 0, 0, nullptr, nullptr},
      {LDM_POLY_COPPER, 1, 0, 0, nullptr, nullptr},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.kind * 100 + k.net);
    ASSERT_EQ(led_newpoly(tri.data(), 3, 5, k.kind, k.net, k.flags, k.close), 0);
    LdmNode *n = ldm_tab.livetail;
    const auto *p = static_cast<const LdmPoly *>(ldm_entry(n->POOL)->data);
    EXPECT_EQ(p->WIDTH, 0);
    EXPECT_FLOAT_EQ(p->DASHLEN, 75.59055f);
    EXPECT_FLOAT_EQ(p->DASHSPC, 0.4f);
    EXPECT_EQ(p->LAYER, 5);
    EXPECT_EQ(p->TREE, k.net < 0 ? -1 : k.net);
    EXPECT_EQ(p->TYP, k.kind);
    EXPECT_EQ(p->SUBTYP, 0);
    EXPECT_EQ(p->MVIS, k.flags);
    EXPECT_EQ(p->VAR, 100);
    ASSERT_EQ(p->PN, 3 + k.close);
    for (int i = 0; i < p->PN; ++i) {
      EXPECT_EQ(p->P[i].x, tri[size_t(i % 3)].x);
      EXPECT_EQ(p->P[i].y, tri[size_t(i % 3)].y);
    }
    ASSERT_NO_FATAL_FAILURE(lyttest::expectfillrules(n, k.part, k.pin));
  }
}

}  // namespace
