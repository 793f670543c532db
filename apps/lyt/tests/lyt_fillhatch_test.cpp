// Hatch lines, fill removal and the "fill_done" marker on items built in memory: hatch lines
// of polygons at two angles, the corner rule, the retries of a line with an odd crossing count,
// short segments, documentary lines, chained and placed lines, the outline and the shrink;
// removal of an area's generated fill by kind, net, layer, position, group name and flags with
// the four selections; "fill_done" set on a copy with undo and redo.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ldm_fixture.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "led_undo.h"
#include "lyt_cmd.h"
#include "lyt_fillrun.h"
#include "lyv_board.h"
#include "rul_rules.h"

namespace {

using lyvtest::LyvTest;
using P = ldmitem::P;
using Polys = std::vector<std::vector<GeoPoint>>;

constexpr double kPi = 3.14159265358979323846;
constexpr int kGnd = 1, kSig = 2;
constexpr int kDoc = 1024 + 16 * 1;  // documentary layer 1, side 0

std::vector<GeoPoint> pts(const std::vector<P> &in) {
  std::vector<GeoPoint> out;
  for (const P &p : in) out.push_back({float(p.x), float(p.y), static_cast<signed char>(p.type)});
  return out;
}
std::vector<GeoPoint> rect(double x0, double y0, double x1, double y1) {
  return pts({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// A line read back: absolute points, entry type, layer and width.
struct Line {
  std::vector<GeoPoint> p;
  int type, layer;
  double width;
  int kind;  // polygon kind, 0 for a path
};

class FillHatch : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    ASSERT_EQ(ldm_ruleinit(), 0);
    led_fillrunreset();
    savedmode_ = lyt_ipar(30);
    savedmin_ = lyt_dpar(4);
    lyt_ipar(30) = 0;
  }
  void TearDown() override {
    lyt_ipar(30) = savedmode_;
    lyt_dpar(4) = savedmin_;
    led_fillrunreset();
    LyvTest::TearDown();
  }

  // A hatch entry (not placed) whose first point is (hx, hy).
  static int hatchentry(double hx = 7, double hy = 3, int layer = 1) {
    return ldmitem::poly(LDM_POLY_HATCH, layer, {{hx, hy}, {hx + 1, hy}, {hx, hy + 1}});
  }
  // The lines chained into a hatch entry, in absolute coordinates.
  static std::vector<Line> chained(int hatch) {
    std::vector<Line> out;
    const auto *h = static_cast<const LdmPoly *>(ldm_entry(hatch)->data);
    for (int i = ldm_entry(hatch)->REF; i >= 0; i = ldm_entry(i)->NXT)
      out.push_back(line(i, h->P[0]));
    return out;
  }
  // The lines placed as nodes (paths and documentary lines).
  static std::vector<Line> placed() {
    std::vector<Line> out;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (e->TYP == LDM_ITEM_LINE ||
          (e->TYP == LDM_ITEM_POLY && static_cast<LdmPoly *>(e->data)->TYP == LDM_POLY_DOCLINE))
        out.push_back(line(n->POOL, {0, 0, 0}));
    }
    return out;
  }
  static Line line(int entry, GeoPoint off) {
    const LdmEntry *e = ldm_entry(entry);
    Line l{};
    l.type = e->TYP;
    const GeoPoint *p;
    int n;
    if (e->TYP == LDM_ITEM_LINE) {
      const auto *r = static_cast<const LdmLine *>(e->data);
      p = r->P, n = r->PN, l.layer = r->LAYER, l.width = r->WIDTH;
    } else {
      const auto *r = static_cast<const LdmPoly *>(e->data);
      p = r->P, n = r->PN, l.layer = r->LAYER, l.width = r->WIDTH, l.kind = r->TYP;
    }
    for (int i = 0; i < n; ++i) l.p.push_back({p[i].x + off.x, p[i].y + off.y, p[i].type});
    return l;
  }
  // The y of every horizontal two-point line, ascending.
  static std::vector<double> ys(const std::vector<Line> &lines) {
    std::vector<double> out;
    for (const Line &l : lines)
      if (l.p.size() == 2 && std::fabs(l.p[0].y - l.p[1].y) < 0.001) out.push_back(l.p[0].y);
    std::sort(out.begin(), out.end());
    return out;
  }

  int savedmode_ = 0;
  double savedmin_ = 0;
};

TEST_F(FillHatch, GridHatchIsTwoCallsAtRightAngles) {
  // A square 0..1000 hatched from the origin (50, 50) every 100 units: ten lines at each angle,
  // each from edge to edge, offset to the hatch entry's first point.
  const int h = hatchentry();
  const Polys sq = {rect(0, 0, 1000, 1000)};
  ASSERT_EQ(led_hatchpolys(h, sq, 50, 50, 0, 100, 10, 1, 0, 0), 0);
  std::vector<Line> first = chained(h);
  ASSERT_EQ(first.size(), 10u);
  for (size_t i = 0; i < first.size(); ++i) {
    const Line &l = first[first.size() - 1 - i];  // chained in front: the last line comes first
    ASSERT_EQ(l.p.size(), 2u);
    EXPECT_NEAR(l.p[0].y, 50 + 100 * double(i), 0.01);
    EXPECT_NEAR(std::fabs(l.p[1].x - l.p[0].x), 1000, 0.01);
    EXPECT_EQ(l.type, LDM_ITEM_LINE);
    EXPECT_EQ(l.layer, 1);
    EXPECT_FLOAT_EQ(l.width, 10);
  }
  ASSERT_EQ(led_hatchpolys(h, sq, 50, 50, 0 + kPi / 2, 100, 10, 1, 0, 0), 0);
  std::vector<Line> all = chained(h);
  ASSERT_EQ(all.size(), 20u);
  std::vector<double> xs;
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_NEAR(all[i].p[0].x, all[i].p[1].x, 0.01);
    EXPECT_NEAR(std::fabs(all[i].p[1].y - all[i].p[0].y), 1000, 0.01);
    xs.push_back(all[i].p[0].x);
  }
  std::sort(xs.begin(), xs.end());
  for (size_t i = 0; i < 10; ++i) EXPECT_NEAR(xs[i], 50 + 100 * double(i), 0.01);
  // Angles outside -90..90 degrees hatch like their opposite direction.
  const int h2 = hatchentry();
  ASSERT_EQ(led_hatchpolys(h2, sq, 50, 50, kPi, 100, 10, 1, 0, 0), 0);
  EXPECT_EQ(ys(chained(h2)), ys(first));
}

TEST_F(FillHatch, SegmentsUpToWidthTimesRootTwoAreDropped) {
  // Vertical lines across a band of height hgt: width 10 keeps segments above 14.142.
  struct Case {
    double hgt;
    size_t want;
  } cases[] = {{14.1, 0}, {14.2, 10}, {500, 10}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.hgt);
    const int h = hatchentry();
    ASSERT_EQ(led_hatchpolys(h, {rect(0, 0, 1000, c.hgt)}, 50, 0, kPi / 2, 100, 10, 1, 0, 0), 0);
    EXPECT_EQ(chained(h).size(), c.want);
  }
}

TEST_F(FillHatch, CornerHits) {
  // A diamond: the horizontal lines through its top and bottom corners touch it (both edges
  // run the same way along the line: both hits dropped); the one through the side corners
  // crosses it (one hit per corner).
  const int h = hatchentry(0, 0);
  const Polys diamond = {pts({{500, 0}, {1000, 500}, {500, 1000}, {0, 500}})};
  ASSERT_EQ(led_hatchpolys(h, diamond, 0, 0, 0, 500, 10, 1, 0, 0), 0);
  const std::vector<Line> got = chained(h);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NEAR(got[0].p[0].y, 500, 0.01);
  EXPECT_NEAR(std::min(got[0].p[0].x, got[0].p[1].x), 0, 0.02);
  EXPECT_NEAR(std::max(got[0].p[0].x, got[0].p[1].x), 1000, 0.02);
  // A notch from above whose apex the line at y = 500 touches: both hits at the apex go, the
  // line stays whole (counting one of them would move it past the apex and split it).
  const int h2 = hatchentry(0, 0);
  const Polys notch = {pts({{0, 0}, {1000, 0}, {1000, 1000}, {500, 500}, {0, 1000}})};
  ASSERT_EQ(led_hatchpolys(h2, notch, 0, 500, 0, 300, 10, 1, 0, 0), 0);
  std::vector<std::pair<double, double>> at500, at800;
  for (const Line &l : chained(h2)) {
    const auto span = std::make_pair(std::min(l.p[0].x, l.p[1].x), std::max(l.p[0].x, l.p[1].x));
    if (std::fabs(l.p[0].y - 500) < 0.001) at500.push_back(span);
    if (std::fabs(l.p[0].y - 800) < 0.001) at800.push_back(span);
  }
  ASSERT_EQ(at500.size(), 1u);
  EXPECT_NEAR(at500[0].first, 0, 0.02);
  EXPECT_NEAR(at500[0].second, 1000, 0.02);
  EXPECT_EQ(at800.size(), 2u);
}

TEST_F(FillHatch, OddCrossingCountsAreRetriedFiveTimes) {
  // The left side of a square steps down through m corners at y = 500 + 0.01 k (k < m) where
  // both edges run the same way along the line: the line at 500 meets an odd number of edges
  // until it has moved past them, at most five times 0.01 further.
  struct Case {
    int m;
    double want;  // y of the line stored for the nominal 500, -1 none
  } cases[] = {{0, 500}, {1, 500.01}, {2, 500.02}, {5, 500.05}, {6, -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.m);
    std::vector<P> p = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    for (int k = c.m; k >= -1; --k) p.push_back({100.0 + k, 500 + 0.01 * k});
    const int h = hatchentry(0, 0);
    ASSERT_EQ(led_hatchpolys(h, {pts(p)}, 0, 0, 0, 100, 10, 1, 0, 0), 0);
    std::vector<double> got = ys(chained(h));
    std::vector<double> near500;
    for (double y : got)
      if (std::fabs(y - 500) < 1) near500.push_back(y);
    if (c.want < 0) {
      EXPECT_TRUE(near500.empty());
    } else {
      ASSERT_EQ(near500.size(), 1u);
      EXPECT_NEAR(near500[0], c.want, 0.002);
    }
    // The next line keeps its nominal place.
    EXPECT_NE(
        std::find_if(got.begin(), got.end(), [](double y) { return std::fabs(y - 600) < 1e-3; }),
        got.end());
  }
}

TEST_F(FillHatch, ChainedPlacedAndDocumentaryLines) {
  struct Case {
    int mode, layer;
    bool chain;
    int type, kind;
    double width;
  } cases[] = {
      {0, 1, true, LDM_ITEM_LINE, 0, 10},
      {1, 1, true, LDM_ITEM_LINE, 0, 10},
      {2, 1, false, LDM_ITEM_LINE, 0, 10},
      {3, 1, false, LDM_ITEM_LINE, 0, 10},
      {0, kDoc, true, LDM_ITEM_POLY, LDM_POLY_DOCLINE, 0},
      {2, kDoc, false, LDM_ITEM_POLY, LDM_POLY_DOCLINE, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode * 10000 + c.layer);
    ldmfix::resetall();
    ASSERT_EQ(ldm_undoinit(), 0);
    lyt_ipar(30) = c.mode;
    const int h = hatchentry(7, 3, c.layer);
    ASSERT_EQ(led_hatchpolys(h, {rect(0, 0, 1000, 1000)}, 50, 50, 0, 100, 10, c.layer, 0, 0), 0);
    const std::vector<Line> lines = c.chain ? chained(h) : placed();
    EXPECT_EQ(c.chain ? placed().size() : chained(h).size(), 0u);
    ASSERT_EQ(lines.size(), 10u);
    for (const Line &l : lines) {
      EXPECT_EQ(l.type, c.type);
      EXPECT_EQ(l.kind, c.kind);
      EXPECT_EQ(l.layer, c.layer);
      EXPECT_FLOAT_EQ(l.width, c.width);
    }
    // Absolute positions either way (chained ones are stored relative to the entry's point).
    EXPECT_NEAR(ys(lines).front(), 50, 0.01);
  }
}

TEST_F(FillHatch, OutlineAndShrink) {
  // With the shrink flag the square loses half the width on each side, lines included; the
  // outline flag stores the (shrunk) outline as one closed line.
  struct Case {
    int shrink;
    double lo, hi;  // x range of the hatch lines
  } cases[] = {{0, 0, 1000}, {1, 5, 995}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shrink);
    const int h = hatchentry(0, 0);
    ASSERT_EQ(led_hatchpolys(h, {rect(0, 0, 1000, 1000)}, 50, 50, 0, 100, 10, 1, 1, c.shrink), 0);
    std::vector<Line> lines = chained(h);
    ASSERT_EQ(lines.size(), 11u);
    const Line &outline = lines.front();  // stored last
    ASSERT_EQ(outline.p.size(), 5u);
    EXPECT_EQ(outline.p[0].x, outline.p[4].x);
    EXPECT_EQ(outline.p[0].y, outline.p[4].y);
    for (const GeoPoint &q : outline.p) {
      EXPECT_NEAR(std::min(q.x, 1000 - q.x), c.lo, 0.02);
      EXPECT_NEAR(std::min(q.y, 1000 - q.y), c.lo, 0.02);
    }
    for (size_t i = 1; i < lines.size(); ++i) {
      EXPECT_NEAR(std::min(lines[i].p[0].x, lines[i].p[1].x), c.lo, 0.02);
      EXPECT_NEAR(std::max(lines[i].p[0].x, lines[i].p[1].x), c.hi, 0.02);
    }
  }
}

TEST_F(FillHatch, StoreRunSkipsWhatCannotBeALine) {
  const int h = hatchentry(0, 0);
  const std::vector<GeoPoint> arc = pts({{0, 0}, {50, 0, 1}, {100, 0}, {100, 100}});
  const std::vector<GeoPoint> dot = pts({{10, 10}, {10.005, 10.005}});
  struct Case {
    const std::vector<GeoPoint> *p;
    int first, run, layer;
    size_t want;
  } cases[] = {
      {&dot, 0, 2, 1, 0},     // two points closer than 0.01
      {&arc, 1, 2, 1, 0},     // a path cannot start at an arc centre
      {&arc, 3, 3, 1, 0},     // nor end at one (taken cyclically: 3, 0, 1)
      {&arc, 0, 3, 1, 1},     // an arc between corners
      {&arc, 3, 3, kDoc, 1},  // a documentary line may end at a centre
  };
  size_t total = 0;
  for (const Case &c : cases) {
    ASSERT_EQ(led_storerun(h, c.p->data(), c.first, int(c.p->size()), c.run, c.layer, 10, 0, 0), 0);
    total += c.want;
    EXPECT_EQ(chained(h).size(), total) << c.first << " " << c.run;
  }
  // The stored run takes its points cyclically from the start.
  const Line l = chained(h).front();
  ASSERT_EQ(l.p.size(), 3u);
  EXPECT_EQ(l.p[0].x, 100);
  EXPECT_EQ(l.p[1].x, 0);
  EXPECT_EQ(l.p[2].type, 1);
}

TEST_F(FillHatch, UnusableSpacingsAnglesAndSizesHatchNothing) {
  const Polys sq = {rect(0, 0, 1000, 1000)}, huge = {rect(-1e9, -1e9, 1e9, 1e9)};
  struct Case {
    const Polys *p;
    double angle, spacing;
  } cases[] = {
      {&sq, 0, 0}, {&sq, 0, 0.005}, {&sq, NAN, 100}, {&sq, INFINITY, 100}, {&huge, 0, 100}};
  for (const Case &c : cases) {
    const int h = hatchentry();
    EXPECT_EQ(led_hatchpolys(h, *c.p, 0, 0, c.angle, c.spacing, 10, 1, 0, 0), 0);
    EXPECT_TRUE(chained(h).empty()) << c.angle << " " << c.spacing;
  }
}

TEST_F(FillHatch, HatchRunThroughTheFillDriver) {
  // A fill area of gnd with foreign copper in its middle, hatched at 0 degrees every 100 units
  // from the element origin: the lines through the copper stop short of it on both sides.
  const double d0 = lyt_dpar(3), h7 = lyt_dpar(7), h8 = lyt_dpar(8), h9 = lyt_dpar(9);
  const int mode0 = lyt_ipar(24), cut0 = lyt_ipar(25), inner0 = lyt_ipar(27), acute0 = lyt_ipar(29);
  lyt_dpar(3) = 10, lyt_dpar(4) = 5, lyt_dpar(7) = 100, lyt_dpar(8) = 10, lyt_dpar(9) = 0;
  lyt_ipar(24) = 0, lyt_ipar(25) = 0, lyt_ipar(27) = 0, lyt_ipar(29) = 0;
  ASSERT_EQ(ldmitem::netlist(path("n.ddb"), {{"gnd", kGnd}, {"sig", kSig}}, {}), 0);
  const std::vector<P> outline = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
  LdmNode *area = place(ldmitem::poly(LDM_POLY_FILL, 1, outline, kGnd));
  place(ldmitem::poly(LDM_POLY_POWER, 1, {{400, 400}, {600, 400}, {600, 600}, {400, 600}}, kSig));
  const int h = ldmitem::poly(LDM_POLY_HATCH, 1, outline, kGnd);
  const auto *a = data<LdmPoly>(area);
  ASSERT_EQ(led_filldriver(area, a->P, a->PN, 1, 1, LDM_POLY_POWER, kGnd, 1, h, 1, -1), 0);
  const std::vector<Line> lines = chained(h);
  EXPECT_TRUE(placed().empty());
  int left = 0, right = 0;
  for (const Line &l : lines) {
    EXPECT_EQ(l.layer, 1);
    EXPECT_FLOAT_EQ(l.width, 10);
    if (l.p.size() != 2 || std::fabs(l.p[0].y - l.p[1].y) > 0.01) continue;
    const double y = l.p[0].y, x0 = std::min(l.p[0].x, l.p[1].x), x1 = std::max(l.p[0].x, l.p[1].x);
    if (std::fabs(y - 100 * std::round(y / 100)) > 0.01) continue;  // an outline piece
    if (y < 390 || y > 610) continue;
    EXPECT_TRUE(x1 <= 400 - 10 || x0 >= 600 + 10) << y << ": " << x0 << " .. " << x1;
    left += x1 <= 400 - 10 && x0 < 10;
    right += x0 >= 600 + 10 && x1 > 990;
  }
  EXPECT_EQ(left, 3);  // the lines at y = 400, 500 and 600
  EXPECT_EQ(right, 3);
  lyt_dpar(3) = d0, lyt_dpar(7) = h7, lyt_dpar(8) = h8, lyt_dpar(9) = h9;
  lyt_ipar(24) = mode0, lyt_ipar(25) = cut0, lyt_ipar(27) = inner0, lyt_ipar(29) = acute0;
}

// ---- Removal and "fill_done" -----------------------------------------------------------------

class FillRemove : public FillHatch {
 protected:
  void SetUp() override {
    FillHatch::SetUp();
    lyt_dpar(4) = 2;  // corners may lie 2.01 outside an area
    ASSERT_EQ(ldmitem::netlist(path("n.ddb"), {{"gnd", kGnd}, {"sig", kSig}}, {}), 0);
  }
  // A fill area of gnd on layer over (x0, 0)-(x0 + 1000, 1000).
  static LdmNode *area(double x0, int layer, int net = kGnd) {
    return place(ldmitem::poly(LDM_POLY_FILL, layer,
                               {{x0, 0}, {x0 + 1000, 0}, {x0 + 1000, 1000}, {x0, 1000}}, net));
  }
  static LdmNode *copper(double x0, double y0, double x1, double y1, int layer, int kind = 4,
                         int net = kGnd) {
    return place(ldmitem::poly(kind, layer, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, net));
  }
  // A trace of the gnd tree, with "trace_ht" = ht when ht >= 0.
  static LdmNode *trace(double x0, double x1, int layer, int ht) {
    LdmNode *n = place(ldmitem::line(layer, 5, {{x0, 500}, {x1, 500}}));
    data<LdmLine>(n)->TREE = kGnd;
    if (ht >= 0) {
      EXPECT_EQ(ldm_setruleint(LDM_ROBJ_ITEM, n->RULEOBJID, n, "trace_ht", ht, -1), 0);
    }
    return n;
  }
  static void rule(LdmNode *n, const char *text) {
    const char *names[] = {text};
    int slot = -1;
    ASSERT_EQ(rul_attach(LDM_ROBJ_ITEM, -1, names, 1, ldm_rulecallback, &slot), 0);
    n->RULEOBJID = slot;
    ASSERT_EQ(ldm_loadrules(1), 0);
  }
  static bool alive(const LdmNode *n) { return ldm_itemalive(n) != 0; }
};

TEST_F(FillRemove, RemovesGeneratedCopperOnly) {
  LdmNode *a = area(0, 1);
  struct Item {
    const char *what;
    LdmNode *node;
    int flags;
    bool removed;
  } items[] = {
      {"own power polygon", copper(100, 100, 200, 200, 1), 0, true},
      {"own copper polygon (kind 1 on a signal layer)", copper(300, 100, 400, 200, 1, 1), 0, true},
      {"corner 2 outside: within the minimum size", copper(-2, 300, 100, 400, 1), 0, true},
      {"corner 3 outside", copper(-3, 500, 100, 600, 1), 0, false},
      {"fixed", copper(100, 700, 200, 800, 1), LDM_NODE_FIXED, false},
      {"anchored", copper(300, 700, 400, 800, 1), LDM_NODE_GLUED, false},
      {"foreign net", copper(500, 100, 600, 200, 1, 4, kSig), 0, false},
      {"other layer", copper(500, 300, 600, 400, 2), 0, false},
      {"keep-out", copper(500, 500, 600, 600, 1, LDM_POLY_KEEPOUT, -1), 0, false},
      {"fixed heat trap trace", trace(700, 800, 1, 1), LDM_NODE_FIXED, true},
      {"heat trap trace 0", trace(700, 800, 1, 0), LDM_NODE_FIXED, false},
      {"trace without rule", trace(700, 800, 1, -1), LDM_NODE_FIXED, false},
      {"anchored heat trap trace", trace(700, 800, 1, 1), LDM_NODE_GLUED, false},
      {"heat trap trace on another layer", trace(700, 800, 2, 1), LDM_NODE_FIXED, false},
  };
  for (const Item &i : items) i.node->flags = uint8_t(i.flags);
  ASSERT_EQ(led_unfillarea(a, 1, 0, 0, 0, 0), 0);
  for (const Item &i : items) EXPECT_EQ(!alive(i.node), i.removed) << i.what;
  EXPECT_TRUE(alive(a));
}

TEST_F(FillRemove, GroupNamesKeepAreasApart) {
  LdmNode *a = area(0, 1);
  rule(a, ":pcb_rules:grpname='a';");
  LdmNode *same = copper(100, 100, 200, 200, 1), *other = copper(300, 100, 400, 200, 1);
  LdmNode *more = copper(500, 100, 600, 200, 1), *plain = copper(700, 100, 800, 200, 1);
  rule(same, ":pcb_rules:grpname='a';");
  rule(other, ":pcb_rules:grpname='b';");
  const char *two[] = {":pcb_rules:grpname='a';", ":pcb_rules:plotwidth=0.001;"};
  int slot = -1;
  ASSERT_EQ(rul_attach(LDM_ROBJ_ITEM, -1, two, 2, ldm_rulecallback, &slot), 0);
  more->RULEOBJID = slot;
  ASSERT_EQ(ldm_loadrules(1), 0);
  ASSERT_STREQ(led_fillgroupname(a), "a");
  EXPECT_EQ(led_fillgroupname(plain), nullptr);
  ASSERT_EQ(led_unfillarea(a, 1, 0, 0, 0, 0), 0);
  EXPECT_FALSE(alive(same));
  EXPECT_TRUE(alive(other));
  EXPECT_TRUE(alive(more));  // a second rule: not generated copper
  EXPECT_FALSE(alive(plain));
}

TEST_F(FillRemove, Selections) {
  // Area A on layer 1 at x 0..1000, B on layer 2 at 2000..3000, C on layer 1 at 4000..5000
  // with its layer hidden below; each with one piece of fill.
  struct Case {
    const char *what;
    int start;  // 0 A, 1 B
    int selection, layer;
    double x, y;
    bool hidecolor;  // layer 1 invisible
    std::vector<bool> removed;
  } cases[] = {
      {"this area only", 0, 0, 0, 0, 0, false, {true, false, false}},
      {"all from A", 0, 1, 0, 0, 0, false, {true, true, true}},
      {"all from B", 1, 1, 0, 0, 0, false, {false, true, true}},
      {"around a point in B", 0, 2, 0, 2500, 500, false, {false, true, false}},
      {"around a point in A on a hidden layer", 0, 2, 0, 500, 500, true, {false, false, false}},
      {"on layer 1", 0, 3, 1, 0, 0, false, {true, false, true}},
      {"on layer 2", 0, 3, 2, 0, 0, false, {false, true, false}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ldmfix::resetall();
    ASSERT_EQ(ldm_undoinit(), 0);
    ASSERT_EQ(ldmitem::netlist(path("n.ddb"), {{"gnd", kGnd}}, {}), 0);
    lyvtest::palette();
    if (c.hidecolor) led_setlaycolor(1, -1);
    LdmNode *areas[3] = {area(0, 1), area(2000, 2), area(4000, 1)};
    LdmNode *fill[3] = {copper(100, 100, 200, 200, 1), copper(2100, 100, 2200, 200, 2),
                        copper(4100, 100, 4200, 200, 1)};
    ASSERT_EQ(led_unfillarea(areas[c.start], c.layer, c.x, c.y, c.selection, 0), 0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(!alive(fill[k]), c.removed[size_t(k)]) << k;
  }
}

TEST_F(FillRemove, AllLayersAreaOnALayerAndDestinationRules) {
  // An area on all layers removes on the given layer with selection 3; "fill_dstlay" and
  // "fill_dsttyp" choose where and what its fill is.
  LdmNode *a = area(0, LDM_LAYER_ALL);
  LdmNode *on1 = copper(100, 100, 200, 200, 1), *on2 = copper(300, 100, 400, 200, 2);
  ASSERT_EQ(led_unfillarea(a, 2, 0, 0, 3, 0), 0);
  EXPECT_TRUE(alive(on1));
  EXPECT_FALSE(alive(on2));
  LdmNode *b = area(2000, 1);
  rule(b, ":pcb_rules:fill_dstlay=1040;");  // documentary layer 1 side 0
  LdmNode *doc = copper(2100, 100, 2200, 200, kDoc, LDM_POLY_DOCAREA, -1);
  LdmNode *sig = copper(2300, 100, 2400, 200, 1);
  ASSERT_EQ(led_unfillarea(b, 0, 0, 0, 0, 0), 0);
  EXPECT_FALSE(alive(doc));
  EXPECT_TRUE(alive(sig));
}

TEST_F(FillRemove, FillDoneOnACopyWithUndoAndRedo) {
  ASSERT_EQ(led_undoalloc(ldm_tab.depth), 0);
  LdmNode *a = area(0, 1);
  LdmNode *before = a->prev;
  led_undocommit();
  ASSERT_EQ(led_filldoneset(a, 1), 0);
  EXPECT_FALSE(alive(a));
  LdmNode *now = before ? before->next : ldm_tab.livehead;
  ASSERT_NE(now, a);
  EXPECT_NE(now->POOL, a->POOL);
  EXPECT_EQ(ldm_ruleint(LDM_ROBJ_ITEM, now->RULEOBJID, "fill_done", 0, 1), 1);
  EXPECT_EQ(data<LdmPoly>(now)->TYP, LDM_POLY_FILL);
  EXPECT_EQ(data<LdmPoly>(now)->TREE, kGnd);
  led_undocommit();
  led_undo();
  EXPECT_TRUE(alive(a));
  EXPECT_FALSE(alive(now));
  led_redo();
  EXPECT_FALSE(alive(a));
  EXPECT_TRUE(alive(now));
  // Removal with the mark flag sets it back to 0 (the rule goes) on a further copy.
  led_undocommit();
  ASSERT_EQ(led_unfillarea(now, 1, 0, 0, 0, 1), 0);
  EXPECT_FALSE(alive(now));
  LdmNode *last = before ? before->next : ldm_tab.livehead;
  EXPECT_EQ(ldm_ruleint(LDM_ROBJ_ITEM, last->RULEOBJID, "fill_done", 0, 1), -1);
  // Other kinds are left alone.
  LdmNode *c = copper(100, 100, 200, 200, 1);
  ASSERT_EQ(led_filldoneset(c, 1), 0);
  EXPECT_TRUE(alive(c));
}

}  // namespace
