// View transform, mirroring, scroll bar ranges, explicit grid lists and snapping; outline cut
// helpers; the interaction queue.
#include "vis_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vis_cut.h"
#include "vis_iact.h"
#include "vis_input.h"
#include "vis_world.h"

namespace {

// A work area of 100 x 50 pixels at client (4, 21), one pixel per unit, showing 0..100 x 0..50.
class View : public ::testing::Test {
 protected:
  void SetUp() override {
    vis_viewreset();
    vis_view.vieww = 100, vis_view.viewh = 50;
    vis_view.left = 4, vis_view.bottom = 21;
    vis_view.truex = vis_view.truey = 1;
    vis_view.wsxmin = vis_view.wsymin = 0;
    vis_view.wsxmax = vis_view.wsymax = 1;
    vis_setscale(1);
    vis_setscrollbars(50, 25);
  }
  void TearDown() override { vis_viewreset(); }
};

TEST_F(View, TransformClampsAndMirrors) {
  EXPECT_DOUBLE_EQ(vis_view.xmin, 0);
  EXPECT_DOUBLE_EQ(vis_view.ymax, 50);
  EXPECT_EQ(vis_worldtocol(100), 99);  // visible x max: the last column
  EXPECT_EQ(vis_worldtocol(-5), 0);
  EXPECT_EQ(vis_worldtocol(10.49), 10);
  EXPECT_EQ(vis_worldtorow(10.5), 11);
  vis_view.mirror = 2;
  EXPECT_EQ(vis_worldtocol(0), 99);
  vis_view.mirror = 1;
  EXPECT_EQ(vis_worldtorow(0), 49);
  double x, y;
  vis_view.mirror = 0;
  vis_pixtoworld(14, 26, &x, &y);
  EXPECT_DOUBLE_EQ(x, 10);
  EXPECT_DOUBLE_EQ(y, 5);
  vis_view.mirror = 1;
  vis_pixtoworld(14, 26, &x, &y);
  EXPECT_DOUBLE_EQ(y, 44);
  vis_view.mirror = 2;
  vis_pixtoworld(14, 26, &x, &y);
  EXPECT_DOUBLE_EQ(x, 89);
  EXPECT_EQ(vis_inview(100, 50), 1);
  EXPECT_EQ(vis_inview(100.01, 50), 0);
}

TEST_F(View, ScaleAndState) {
  vis_setscale(2);
  EXPECT_DOUBLE_EQ(vis_view.ppux, 2);
  EXPECT_DOUBLE_EQ(vis_view.xmin, 25);
  EXPECT_DOUBLE_EQ(vis_view.xmax, 75);
  vis_setunitsmm(0);
  EXPECT_DOUBLE_EQ(vis_view.unitsmm, 37.795275590551185);
  vis_setunitsmm(40);
  EXPECT_DOUBLE_EQ(vis_view.unitsmm, 40);
  vis_setviewstate(2);
  EXPECT_EQ(vis_setviewstate(7), 7);
  EXPECT_EQ(vis_view.state, 2);
}

TEST_F(View, ScrollBarRanges) {
  struct Case {
    double wx0, wy0, wx1, wy1, cx, cy;
    int hpage, hpos, vpage, vpos;
  } cases[] = {
      {10, 10, 20, 20, 50, 25, 30000, 0, 30000, 0},     // workspace inside the view
      {0, 0, 1000, 500, 50, 25, 3000, 0, 3000, 27000},  // view at the bottom left
      {0, 0, 1000, 500, 500, 250, 3000, 13500, 3000, 13500},
      {0, 0, 1000, 500, 950, 475, 3000, 27000, 3000, 0},  // top right
      {0, 0, 1000, 500, 2000, 900, 30000, 0, 30000, 0},   // nothing of it visible
  };
  for (const Case &c : cases) {
    vis_setwslimits(c.wx0, c.wy0, c.wx1, c.wy1);
    vis_setscrollbars(c.cx, c.cy);
    EXPECT_EQ(vis_view.hpage, c.hpage) << c.cx;
    EXPECT_EQ(vis_view.hpos, c.hpos) << c.cx;
    EXPECT_EQ(vis_view.vpage, c.vpage) << c.cy;
    EXPECT_EQ(vis_view.vpos, c.vpos) << c.cy;
  }
}

TEST_F(View, ExplicitGridLists) {
  EXPECT_EQ(vis_gridadd(5.0, 1.0), 0);
  EXPECT_EQ(vis_gridadd(5.004, 2.0), 0);  // within 0.01 of 5.0: not added
  EXPECT_EQ(vis_gridadd(1.0, 3.0), 0);
  ASSERT_EQ(vis_snap.xlist.size(), 2u);
  EXPECT_EQ(vis_snap.xlist[0], 1.0);
  EXPECT_EQ(vis_gridfindx(5.009), 1);
  EXPECT_EQ(vis_gridfindx(3.0), -1);
  EXPECT_EQ(vis_snap.lastins, 1);
  EXPECT_EQ(vis_gridfindy(0.5), -1);
  EXPECT_EQ(vis_snap.lastins, 0);
  vis_snap.gridmode = 2;
  EXPECT_EQ(vis_gridadd(500, 500), 0);  // outside the view: ignored
  EXPECT_EQ(vis_snap.xlist.size(), 2u);
  vis_gridclr();
  EXPECT_TRUE(vis_snap.xlist.empty());
}

TEST_F(View, Snapping) {
  vis_viewinputreset();
  vis_snap.gridx = 2.0;
  EXPECT_EQ(vis_snapx(3.0), 3.0);  // snapping is off after the start
  vis_snap.off = 0;
  EXPECT_EQ(vis_snapx(3.0), 4.0);
  vis_gridadd(3.3, 0);
  vis_snap.gridmode = 1;
  EXPECT_DOUBLE_EQ(vis_snapx(3.0), 3.3);
  vis_gridclr();
  vis_gridadd(1.0, 0);
  vis_gridadd(2.0, 0);
  vis_snap.gridx = 0;
  EXPECT_EQ(vis_snapx(1.5), 1.5);
  vis_snap.gridx = 10;
  EXPECT_EQ(vis_snapx(1.5), 2.0);  // tie between the entries: the higher
  vis_snap.suspended = 1;
  EXPECT_EQ(vis_snapx(1.5), 1.5);
  vis_snap.suspended = 0;
  vis_snap.xlock = 1;
  vis_snap.xlockval = 7;
  EXPECT_EQ(vis_snapx(1.5), 7);
  vis_snap.gridy = 0.5;
  EXPECT_EQ(vis_snapy(0.7), 0.5);
}

TEST(CutHelpers, LengthsAndStraightCrossings) {
  EXPECT_EQ(vis_hypot(3, -4), 5);
  EXPECT_EQ(vis_hypot(2, 2), 2 * 1.414213562373095);
  EXPECT_EQ(vis_hypot(0, -3), 3);
  double v = -1;
  EXPECT_EQ(vis_segcross(0, 0, 10, 10, 10, &v), 1);
  EXPECT_EQ(v, 10);
  EXPECT_EQ(vis_segcross(0, 0, 10, 10, 10.5, &v), 0);
  EXPECT_EQ(vis_segcross(0, 3, 10, 3, 3, &v), 0);  // degenerate
}

TEST(CutHelpers, PointListAndArcPoints) {
  vis_viewreset();
  vis_cutlistreset();
  vis_cutptadd(1, 2, 0);
  vis_cutptadd(1, 2, 0);
  EXPECT_EQ(vis_cutlist.count, 1);
  vis_cutlistreset();
  vis_arcpoints(100, 0, 0, 100, 0, 0, 1);  // quarter arc, radius 100
  EXPECT_EQ(vis_cutlist.count, 10);
  for (int i = 0; i < vis_cutlist.count; ++i) {
    const VisCutPoint &p = vis_cutlist.pts[size_t(i)];
    EXPECT_NEAR(std::hypot(p.x, p.y), 100, 1e-3);
    EXPECT_GT(p.x, 0);
    EXPECT_GT(p.y, 0);
  }
  vis_cutlistreset();
  vis_arcpoints(100, 0, 0, 100, 0, 0, 0);      // no direction
  vis_arcpoints(0.005, 0, 0, 0.005, 0, 0, 1);  // too small
  EXPECT_EQ(vis_cutlist.count, 0);
  vis_arcpoints(100, 0, 0, 200, 0, 0, 1);  // end off the circle: stops after a turn
  EXPECT_GT(vis_cutlist.count, 0);
  vis_cutlistreset();
  // Arcs far larger than any window (a damaged value): at most 65,536 steps to the full turn.
  for (double r : {1e9, 1e20, 1.44e38}) {
    SCOPED_TRACE(r);
    vis_arcpoints(r, 0, 0, r, 0, 0, 1);
    EXPECT_GT(vis_cutlist.count, 0);
    EXPECT_LE(vis_cutlist.count, (1 << 16) / 4 + 2);
    vis_cutlistreset();
  }
}

TEST(CutHelpers, ArcCrossings) {
  double a = 0, b = 0;
  // Counter-clockwise quarter from (10, 0) to (0, 10) about the origin.
  EXPECT_EQ(vis_arccross(10, 0, 0, 10, 0, 0, 0, 5, &a, &b), 1);
  EXPECT_NEAR(a, std::sqrt(75.0), 1e-12);
  EXPECT_EQ(vis_arccross(10, 0, 0, 10, 0, 0, 0, -5, &a, &b), 0);
  EXPECT_EQ(vis_arccross(10, 0, 0, 10, 0, 0, 0, 11, &a, &b), 0);
  // Half circle from (-10, 0) to (10, 0) through the bottom, stored reversed.
  EXPECT_EQ(vis_arccross(10, 0, -10, 0, 0, 0, 1, -5, &a, &b), 2);
  EXPECT_NEAR(a, -std::sqrt(75.0), 1e-12);
  EXPECT_NEAR(b, std::sqrt(75.0), 1e-12);
}

TEST(CutHelpers, PolygonCutPasses) {
  vis_viewreset();
  VisPoint sq[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  std::vector<VisPoint> out;
  int n;
  ASSERT_EQ(vis_polycut(&out, &n, sq, 4, 0, 1, 5), 0);
  ASSERT_EQ(n, 4);
  const float want[4][2] = {{0, 0}, {5, 0}, {5, 10}, {0, 10}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(out[size_t(i)].x, want[i][0]);
    EXPECT_EQ(out[size_t(i)].y, want[i][1]);
  }
  // Open polyline: the closing edge is not cut.
  ASSERT_EQ(vis_polycut(&out, &n, sq, 4, 2, 2, 5), 0);
  EXPECT_EQ(n, 3);  // (10, 5), (10, 10), (0, 10)
  // A circle cut at x <= 5 keeps its centre as an arc centre between the two crossings.
  VisPoint c[4] = {{10, 0, 0}, {0, 0, 1}, {-10, 0, 0}, {0, 0, 1}};
  ASSERT_EQ(vis_polycut(&out, &n, c, 4, 0, 1, 5), 0);
  int centres = 0;
  for (const VisPoint &p : out) {
    EXPECT_LE(p.x, 5.0001);
    centres += p.kind == 1;
  }
  EXPECT_GE(centres, 1);
  bool upper = false, lower = false;
  for (const VisPoint &p : out) {
    upper |= std::fabs(p.x - 5) < 1e-4 && std::fabs(p.y - std::sqrt(75.0)) < 1e-4;
    lower |= std::fabs(p.x - 5) < 1e-4 && std::fabs(p.y + std::sqrt(75.0)) < 1e-4;
  }
  EXPECT_TRUE(upper);
  EXPECT_TRUE(lower);
  // A circle whose centre lies outside keeps point runs only.
  ASSERT_EQ(vis_polycut(&out, &n, c, 4, 0, 0, 5), 0);
  for (const VisPoint &p : out) {
    EXPECT_EQ(p.kind, 0);
    EXPECT_GE(p.x, 4.9999);
  }
  EXPECT_GT(n, 4);
}

TEST(Dashes, PieceCounts) {
  EXPECT_EQ(vis_dashpieces(5, 0, 1, 1), 5);
  EXPECT_EQ(vis_dashpieces(0.1, 0, 1, 1), 3);
  EXPECT_EQ(vis_dashpieces(4, 0, 1, 1), 5);  // even counts go to the next odd one
  EXPECT_EQ(vis_dashpieces(6, 0, 2, 1), 3);  // popup aspect 2 halves horizontal lengths
  // Lengths that are no number or beyond any count: no dashes.
  EXPECT_EQ(vis_dashpieces(NAN, 0, 1, 1), 0);
  EXPECT_EQ(vis_dashpieces(1e30, 0, 1, 1), 0);
  EXPECT_EQ(vis_dashpieces(INFINITY, 0, 1, 1), 0);
  EXPECT_EQ(vis_dashpieces(6e9, 0, 1, 1), 6000000001LL);
}

// An edge far longer than the window is clipped before it is dashed: the pieces drawn are those
// that reach into the view, a handful beyond the window's length in dashes, in their places
// along the whole edge; an edge beside the view draws none.
TEST_F(View, DashesAreClippedToTheView) {
  struct Case {
    double x, y, dx, dy;
    int inview;
    double xa, xb;  // the x range of the edge in view (whole: every piece)
    bool whole;
  } cases[] = {
      {-3e9, 10, 6e9, 0, 1, 0, 100, false},          // across the view (0..100 x 0..50)
      {10, 10, 50, 20, 1, 10, 60, true},             // wholly inside
      {-3e9, 60, 6e9, 0, 0, 0, 0, false},            // above the view
      {200, -3e9, 0, 6e9, 0, 0, 0, false},           // right of it
      {-3e9, -3e9 + 25, 6e9, 6e9, 1, 0, 25, false},  // diagonal through it
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.x + c.y);
    long long n = vis_dashpieces(c.dx, c.dy, 1, 1), k0 = -7, k1 = -7;
    ASSERT_GT(n, 0);
    EXPECT_EQ(vis_dashview(c.x, c.y, c.dx, c.dy, n, &k0, &k1), c.inview);
    if (!c.inview) continue;
    if (c.whole) {
      EXPECT_EQ(k0, 0);
      EXPECT_EQ(k1, n);
      continue;
    }
    EXPECT_GE(k0, 0);
    EXPECT_LE(k1, n);
    EXPECT_LE(k1 - k0, 160);  // the view's diagonal (112) in pieces of 1, and a few more
    // Pieces k0 .. k1 - 1 run from parameter (k0 - 0.5) / (n - 1) to (k1 - 0.5) / (n - 1).
    double d = double(n - 1);
    EXPECT_LE(c.x + c.dx * ((double(k0) - 0.5) / d), c.xa);
    EXPECT_GE(c.x + c.dx * ((double(k1) - 0.5) / d), c.xb);
  }
}

// Coordinates far outside the view (from a file) stay in the pixel range and scroll bars in
// theirs: no conversion of such a value is undefined.
TEST_F(View, FarAndInvalidCoordinatesStayInRange) {
  EXPECT_EQ(vis_worldtocol(1e30), 99);
  EXPECT_EQ(vis_worldtocol(-1e30), 0);
  EXPECT_EQ(vis_worldtorow(3e9), 49);
  EXPECT_GE(vis_worldtocol(NAN), 0);
  EXPECT_LE(vis_worldtocol(NAN), 99);
  for (double far : {1e30, -1e30, double(NAN)}) {
    vis_setwslimits(0, 0, far, 500);
    vis_setscrollbars(far, 25);
    EXPECT_GE(vis_view.hpos, 0);
    EXPECT_LE(vis_view.hpos + vis_view.hpage, VIS_SCROLLRANGE);
  }
}

TEST(RoundRects, Outlines) {
  std::vector<VisPoint> p = vis_roundrectpoints(10, 10, 0, 0, 2);
  ASSERT_EQ(p.size(), 12u);
  EXPECT_EQ(p[0].x, 2);
  EXPECT_EQ(p[0].y, 0);
  EXPECT_EQ(p[2].kind, 1);
  p = vis_roundrectpoints(0, 0, 4, 10, 3);  // radius beyond half the shorter side: stadium
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p[0].x, 0);
  EXPECT_EQ(p[0].y, 2);
  EXPECT_EQ(p[1].kind, 1);
  p = vis_roundrectpoints(0, 0, 10, 4, 2);
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p[0].x, 2);
  EXPECT_EQ(p[0].y, 4);
  EXPECT_EQ(vis_roundrectpoints(0, 0, 1, 1, 0).size(), 4u);
}

TEST(InteractionQueue, FrontInsertionAndKinds) {
  vis_clriactqueue();
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "A", 0, 0, 0), 0);
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 3, 0, 0, "B", 0, 0, 0), 0);
  VisIact *ia = vis_popiact(VIS_IACT_TEXT);
  ASSERT_NE(ia, nullptr);
  EXPECT_STREQ(ia->text, "B");
  vis_freeiact(ia);
  // A first record of another kind empties the whole queue.
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 1.5, 2.5, nullptr, 4, 0, 0x10), 0);
  EXPECT_EQ(vis_iactcount(), 2);
  vis_clriactqueue();
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 1.5, 2.5, nullptr, 4, 0, 0x10), 0);
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "x", 0, 0, 0), 0);
  EXPECT_EQ(vis_popiact(VIS_IACT_TEXT), nullptr);
  EXPECT_EQ(vis_iactcount(), 0);
  EXPECT_EQ(vis_popiact(VIS_IACT_MOUSE), nullptr);
}

TEST(InteractionQueue, UseFlagPeekAndArray) {
  vis_clriactqueue();
  vis_abortcount = 4;
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 0, 0, 0, "j", 0, 0, 0), 0);
  EXPECT_EQ(vis_abortcount, 0);
  EXPECT_EQ(vis_peekiact(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            0);
  int kind = -1, use = -1, key = -1;
  char *text = nullptr;
  EXPECT_EQ(vis_peekiact(&kind, &use, nullptr, nullptr, &text, nullptr, &key, nullptr), 0);
  EXPECT_EQ(kind, VIS_IACT_TEXT);
  EXPECT_EQ(use, 0);
  EXPECT_STREQ(text, "j");
  EXPECT_EQ(vis_iactcount(), 1);
  EXPECT_EQ(vis_popiact(VIS_IACT_TEXT), nullptr);  // consumed; the user answers
  EXPECT_EQ(vis_iactcount(), 0);
  EXPECT_EQ(vis_iactcapacity(), 0);  // emptied array is freed
  EXPECT_EQ(vis_peekiact(&kind, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
  ASSERT_EQ(vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, 'q', 0), 0);
  EXPECT_EQ(vis_iactcapacity(), 20);
  VisIact *ia = vis_popiact(VIS_IACT_KEY);
  ASSERT_NE(ia, nullptr);
  EXPECT_EQ(ia->key, 'q');
  EXPECT_EQ(ia->text, nullptr);
  vis_freeiact(ia);
  for (int i = 0; i < 45; ++i) vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, i, 0, 16);
  EXPECT_EQ(vis_iactcapacity(), 60);
  vis_useiactmouse();
  EXPECT_EQ(vis_snap.useiactmouse, 1);
  vis_clriactqueue();
  EXPECT_EQ(vis_iactcount(), 0);
}

}  // namespace
