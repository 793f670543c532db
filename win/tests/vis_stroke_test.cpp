// Round-pen stroke batches: the pixels a pen covers along lines, arcs, discs and circles, each
// pixel set once in a batch, pens of width 0, arcs and discs far larger than the work area, and
// values that are not finite.
#include "vis_stroke.h"

#include <cmath>
#include <limits>

#include "vis_display.h"
#include "vis_frame.h"
#include "vis_testenv.h"
#include "vis_view.h"
#include "vis_world.h"

namespace {

class Stroke : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::openwindow();
    vis_pumpmessages();
    vis_drawframescene(0);
    vis_clearscreen();
    vis_view.truex = vis_view.truey = 1;
    vis_setscale(1);
    // One pixel per unit, pixel centres on whole world coordinates.
    vis_setscrollbars(0.5 * (vis_view.vieww % 2), 0.5 * (vis_view.viewh % 2));
    ASSERT_EQ(vis_view.xmin, std::floor(vis_view.xmin));
    ASSERT_EQ(vis_view.ymin, std::floor(vis_view.ymin));
  }
  void TearDown() override { vis_relayout(); }
  // Whether the pixel at world point (x, y) has colour slot c.
  static bool on(int x, int y, int c = 15) {
    const int col = vis_view.left + int(x - vis_view.xmin),
              row = vis_view.bottom + int(y - vis_view.ymin);
    return vistest::pixel(col, row) == vis_colorslot(c);
  }
  // The pixels of colour c in the work area.
  static int covered(int c = 15) {
    int n = 0;
    for (int r = 0; r < vis_view.viewh; ++r)
      for (int k = 0; k < vis_view.vieww; ++k)
        n += vistest::pixel(vis_view.left + k, vis_view.bottom + r) == vis_colorslot(c);
    return n;
  }
};

TEST_F(Stroke, PenCoversThePixelsWithinHalfItsWidth) {
  vis_strokebegin(10, 15, 0);
  vis_strokesegment(-40, 0, 40, 0);
  vis_strokedisc(0, 50);
  VisPoint quarter[3] = {{40, -40, 0}, {0, -40, 1}, {0, 0, 0}};  // counter-clockwise, radius 40
  vis_strokeline(quarter, 3);
  EXPECT_FALSE(on(0, 4));  // nothing drawn before the end
  vis_strokeend();
  struct Case {
    int x, y;
    bool in;
  } cases[] = {
      {0, 4, true},    {0, 5, true},      {0, 6, false},   // the band
      {44, 0, true},   {45, 0, true},     {46, 0, false},  // the end disc
      {44, 3, true},   {44, 4, false},                     // its edge: 4^2 + 3^2 <= 5^2 < 4^2 + 4^2
      {3, 53, true},   {4, 54, false},                     // the disc alone
      {28, -12, true}, {-28, -12, false}, {0, -40, false}  // the arc, not its other side or centre
  };
  for (const Case &c : cases) EXPECT_EQ(on(c.x, c.y), c.in) << c.x << ", " << c.y;
}

TEST_F(Stroke, EveryPixelOnceAndPensOfWidthZero) {
  // Strokes over each other in exclusive or: drawn once, so the pixels are set, not restored.
  vis_strokebegin(6, 15, 3);
  for (int k = 0; k < 3; ++k) vis_strokesegment(-30, 10, 30, 10);
  vis_strokedisc(0, 10);
  vis_strokeend();
  EXPECT_TRUE(on(0, 10, 15) || on(0, 10, 8));
  EXPECT_FALSE(on(0, 20, 15) || on(0, 20, 8));
  vis_clearscreen();
  // Width 0: lines one pixel wide, one pixel per row on a diagonal.
  vis_strokebegin(0, 15, 0);
  vis_strokesegment(-30, -30, 30, 30);
  vis_strokesegment(-30, -50, 30, -50);
  vis_strokeend();
  for (int x = -30; x <= 30; ++x) {
    EXPECT_TRUE(on(x, x)) << x;
    EXPECT_FALSE(on(x, x + 1)) << x;
    EXPECT_TRUE(on(x, -50)) << x;
    EXPECT_FALSE(on(x, -49) || on(x, -51)) << x;
  }
  EXPECT_EQ(covered(), 61 * 2);
}

TEST_F(Stroke, HugeFiguresDrawOnlyWhatTheWorkAreaShows) {
  // A circle of radius 1e9 through the origin: a vertical line across the work area.
  vis_strokebegin(0, 15, 0);
  vis_strokecircle(1e9, 0, 1e9);
  vis_strokeend();
  for (int y = -40; y <= 40; y += 10) EXPECT_TRUE(on(0, y)) << y;
  EXPECT_FALSE(on(2, 0));
  EXPECT_FALSE(on(-2, 0));
  EXPECT_EQ(covered(), vis_view.viewh);
  // A circle around the whole work area misses it; a disc over it covers every pixel.
  vis_clearscreen();
  vis_strokebegin(10, 15, 0);
  vis_strokecircle(0, 0, 1e7);
  vis_strokeend();
  EXPECT_EQ(covered(), 0);
  vis_strokebegin(1e12, 12, 0);
  for (int k = 0; k < 100000; ++k) vis_strokedisc(0, 3e11);
  vis_strokeend();
  EXPECT_EQ(covered(12), vis_view.vieww * vis_view.viewh);
}

TEST_F(Stroke, ValuesThatAreNotFiniteDrawNothing) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  vis_strokebegin(10, 15, 0);
  vis_strokesegment(nan, 0, 10, 0);
  vis_strokesegment(0, 0, inf, 0);
  vis_strokedisc(0, nan);
  vis_strokecircle(0, 0, inf);
  VisPoint arc[3] = {{10, 0, 0}, {float(inf), 0, 1}, {-10, 0, 0}};
  vis_strokeline(arc, 3);
  vis_strokeend();
  vis_strokebegin(nan, 15, 0);  // a pen that is not finite is one of width 0
  vis_strokeend();
  EXPECT_EQ(covered(), 0);
}

}  // namespace
