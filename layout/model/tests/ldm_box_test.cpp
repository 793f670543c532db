// Boxes of entries and macros, the workspace, and the raster index.
#include "ldm_box.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "ldm_items.h"
#include "ldm_testutil.h"

namespace {

using namespace ldmitem;

// Each test starts on reset model data with undo set up. The fatal assertion in SetUp keeps a test
// body from running if ldm_undoinit fails.
class BoxTest : public LdmTest {
 protected:
  void SetUp() override {
    LdmTest::SetUp();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
  }
  // Casts without looking at the entry's type, so pass only the index of a macro.
  static const LdmMacro *mac(int i) { return static_cast<const LdmMacro *>(ldm_entry(i)->data); }
};

// Cell numbers are taken modulo 16384, so -27.8 / 9.6 falls in cell -3 and is stored as 16381. A
// low end exactly on a border also takes the cell below it, which turns 0 into 16383. The pair 1,
// 0 runs round through every cell and is the answer for spans too wide or not computable.
TEST(RasterTest, CellIntervals) {
  const double cell = 9.6, wrap = 9.6 * 16384, inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char *name;
    double low, high;
    int lc, hc;
  } cases[] = {
      {"inside one cell", 49, 50, 5, 5},
      {"0.005 inch across a border", 10 * cell - 2.4, 10 * cell + 2.4, 9, 10},
      {"a point on a border", 0, 0, 16383, 0},
      {"negative", -3 * cell + 1, -3 * cell + 2, 16381, 16381},
      {"across the wrap", wrap - 5, wrap + 5, 16383, 0},
      {"wider than 163.84 inches", 0, wrap + 1, 1, 0},
      {"nan", std::nan(""), 5, 1, 0},
      {"infinite", 0, inf, 1, 0},
      {"too large for a cell count", 1e300, 1e300, 1, 0},
  };
  for (const Case &c : cases) {
    // No case expects -7, so an output left unwritten shows up, also for nan and infinity.
    int16_t lc = -7, hc = -7;
    ldm_rasterbox(c.low, c.high, &lc, &hc);
    EXPECT_EQ(lc, c.lc) << c.name;
    EXPECT_EQ(hc, c.hc) << c.name;
  }
}

// An interval whose first cell exceeds its last runs through the wrap: 16000..6 holds 16000 to
// 16383 and 0 to 6, and therefore meets 5.
TEST(RasterTest, IntervalOverlap) {
  struct Case {
    int16_t a1, a2, b1, b2;
    int want;
  } cases[] = {
      {5, 5, 5, 5, 1},         {5, 5, 6, 7, 0},     {6, 7, 5, 5, 0},         {5, 6, 6, 7, 1},
      {16383, 0, 0, 0, 1},     {16383, 0, 5, 5, 0}, {5, 5, 16383, 0, 0},     {5, 5, 16000, 6, 1},
      {16383, 0, 16000, 1, 1}, {1, 0, 5, 5, 1},     {1, 0, 16383, 16383, 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ldm_rastercmp(c.a1, c.a2, c.b1, c.b2), c.want)
        << c.a1 << ".." << c.a2 << " vs " << c.b1 << ".." << c.b2;
  // Touching items share a cell; items 16384 cells apart compare as overlapping.
  int16_t a[2], b[2];
  ldm_rasterbox(1, 3 * 9.6, &a[0], &a[1]);
  // The low end lies on border 3 and so starts in cell 2, which the first item also covers.
  ldm_rasterbox(3 * 9.6, 50, &b[0], &b[1]);
  EXPECT_EQ(ldm_rastercmp(a[0], a[1], b[0], b[1]), 1);
  ldm_rasterbox(49, 50, &a[0], &a[1]);
  // Both ends shift by a full 16384 cells and come back as cell 5, so an overlap here only means
  // that the exact boxes may meet.
  ldm_rasterbox(49 + 9.6 * 16384, 50 + 9.6 * 16384, &b[0], &b[1]);
  EXPECT_EQ(ldm_rastercmp(a[0], a[1], b[0], b[1]), 1);
}

TEST_F(BoxTest, EntryBoxPlacedAndWithoutGeometry) {
  int p = poly(1, 0, {{0, 0}, {10, 0}, {10, 20}});
  static_cast<LdmPoly *>(ldm_entry(p)->data)->WIDTH = 2;
  double b[4] = {7, 7, 7, 7};
  // The quarter turn maps (10, 20) to (-20, 10), and the shift by 100 makes that (80, 10). Half
  // the width of 2 then widens the box 80..100, 0..10 by 1 on each side.
  ASSERT_EQ(ldm_entrybox(p, 100, 0, 1.5707963267948966, 0, &b[0], &b[1], &b[2], &b[3]), 1);
  EXPECT_NEAR(b[0], 79, 1e-4);
  EXPECT_NEAR(b[1], -1, 1e-4);
  EXPECT_NEAR(b[2], 101, 1e-4);
  EXPECT_NEAR(b[3], 11, 1e-4);
  double c[4] = {7, 7, 7, 7};
  int empty = ldm_findmacro(101, "empty");  // not loaded: no stored box
  // A result of 0 must leave the outputs alone, which the sevens show.
  EXPECT_EQ(ldm_entrybox(ldm_internattr("$x"), 0, 0, 0, 0, &c[0], &c[1], &c[2], &c[3]), 0);
  EXPECT_EQ(ldm_entrybox(empty, 0, 0, 0, 0, &c[0], &c[1], &c[2], &c[3]), 0);
  EXPECT_EQ(c[0], 7);
  EXPECT_EQ(c[3], 7);
}

TEST_F(BoxTest, MacroBoxesInDependencyOrder) {
  int a = macro(101, "a");  // holds a reference to b: computed after b
  int b = macro(102, "b");
  int c = macro(101, "c");  // depends on d, which is not loaded: never computed
  int d = ldm_findmacro(102, "d");
  ldm_entry(d)->REFCNT++;
  chain(b, {drill(0, 0, 3)});
  chain(a, {ref("1", 100, 0, 0, 0, 0, b)});
  chain(c, {ref("1", 0, 0, 0, 0, 0, d)});
  // Index order is the reverse of the dependency here, so a single pass by index would reach a
  // before the box of b exists.
  ASSERT_LT(a, b);
  // Macros that cannot be computed do not make the call fail; they just keep boxdone clear.
  ASSERT_EQ(ldm_macroboxes(), 0);
  EXPECT_TRUE(mac(b)->boxdone);
  EXPECT_TRUE(mac(a)->boxdone);
  EXPECT_FALSE(mac(c)->boxdone);
  EXPECT_FALSE(mac(d)->boxdone);
  EXPECT_FLOAT_EQ(mac(b)->MLX, -3);
  EXPECT_FLOAT_EQ(mac(b)->MUY, 3);
  EXPECT_FLOAT_EQ(mac(a)->MLX, 0);  // the header box stays inside
  EXPECT_FLOAT_EQ(mac(a)->MLY, -3);
  EXPECT_FLOAT_EQ(mac(a)->MUX, 103);
  // The workspace grows to contain the placed items and never shrinks.
  ldm_setworkspace(10, 10, 0);
  place(ref("u1", 0, 0, 0, 0, 0, a));
  ASSERT_EQ(ldm_planbox(), 0);
  EXPECT_DOUBLE_EQ(ldm_elem.state.MLX, 0);
  EXPECT_DOUBLE_EQ(ldm_elem.state.MLY, -3);
  EXPECT_DOUBLE_EQ(ldm_elem.state.MUX, 103);
  // The placed part reaches only y = 3, so 10 shows that the earlier workspace was merged and not
  // replaced.
  EXPECT_DOUBLE_EQ(ldm_elem.state.MUY, 10);
  ldm_resetbox();
  // This box lies wholly inside the workspace, so growing by it must change nothing.
  ldm_growbox(1, 1, 2, 2);
  ldm_growworkspace();
  EXPECT_DOUBLE_EQ(ldm_elem.state.MUX, 103);
  // Inside the workspace: a placed macro box and a text box.
  EXPECT_EQ(ldm_macroinws(50, 0, 0, 0, 0, b), 1);
  // The drill of radius 3 would span 98..104, past the right edge at 103.
  EXPECT_EQ(ldm_macroinws(101, 0, 0, 0, 0, b), 0);
  EXPECT_EQ(ldm_macroinws(50, 0, 0, 0, 0, ldm_entry(b)->NXT), 0);  // not a macro
  EXPECT_EQ(ldm_textinws(0, -3, 0, 0, 0, 0.125, 0, "AB"), 1);      // 16 x 12
  // A height of 48 cannot fit between -3 and 10.
  EXPECT_EQ(ldm_textinws(0, -3, 0, 0, 0, 0.5, 0, "AB"), 0);        // 64 x 48
}

TEST_F(BoxTest, NodeRasterBoxAndItemLayer) {
  int p = poly(6, 1040, {{0, 0}, {100, 0}, {100, 9}});
  LdmNode *n = place(p);
  ASSERT_EQ(ldm_nodebox(n), 0);
  // The low edges at 0 take the cell below and wrap to 16383, while 100 / 9.6 gives cell 10 and 9
  // / 9.6 gives cell 0.
  EXPECT_EQ(n->RLX, 16383);
  EXPECT_EQ(n->RUX, 10);
  EXPECT_EQ(n->RLY, 16383);
  EXPECT_EQ(n->RUY, 0);
  EXPECT_EQ(n->raslayer, 1040);
  EXPECT_EQ(ldm_itemlayer(p), 1040);
  EXPECT_EQ(ldm_itemlayer(drill(0, 0, 1)), -1);
  EXPECT_EQ(ldm_itemlayer(line(3, 1, {{0, 0}, {1, 1}})), 3);
  // An invalid index gives the same -1 as a drill, so the result alone cannot tell them apart.
  EXPECT_EQ(ldm_itemlayer(-5), -1);
}

}  // namespace
