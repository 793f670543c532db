// The plot traversal through a recording writer: what is plotted, as which shape, with which
// width, in the normal pass.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sch_testutil.h"
#include "sed_plot.h"

namespace {

// Drawing units in one millimetre, so 0.5 * kMm is about 18.9 units; the factor
// 0.02645833333333333 used below is its inverse.
constexpr double kMm = 37.795275590551185;

// One call of the plot writer. In the cases below mode 1 comes with filled areas, 2 with lines and
// 0 with a bus rectangle when busfill is off.
struct Shape {
  int n, mode;
  double width;
  std::vector<GeoPoint> pts;
};
// The list outlives a test and a run, so SetUp and each repeated run clear it before counting.
std::vector<Shape> &shapes() {
  static std::vector<Shape> s;
  return s;
}
// Copies the points, so a shape stays readable after the call whatever becomes of the caller's
// array. Returning 0 lets the traversal go on.
int record(const GeoPoint *pts, int n, int mode, double width, int) {
  shapes().push_back(Shape{n, mode, width, std::vector<GeoPoint>(pts, pts + n)});
  return 0;
}
int failing(const GeoPoint *, int, int, double, int) { return -1; }

// What the two junction hooks answer: the macro drawn at a junction, -1 for none, and the verdict
// on a junction, where 0 draws it.
int g_jct = -1, g_jctanswer = 0;
int jctmacro() { return g_jct; }
int jctcheck(int, int) { return g_jctanswer; }

GeoPoint C(double x, double y) { return GeoPoint{float(x), float(y), GEO_PT_CORNER}; }

class WalkTest : public sch::SchTest {
 protected:
  void SetUp() override {
    SchTest::SetUp();
    shapes().clear();
    sed_plotdefaults();
    // Recorder and host hooks are global, so they are set afresh here and taken out again in
    // TearDown, before the base class cleans up.
    sed_outhost() = SedOutHost{};
    sed_outhost().junctionmacro = jctmacro;
    sed_outhost().junctioncheck = jctcheck;
    sed_plotsetrecorder(record);
    g_jct = -1, g_jctanswer = 0;
    sed_elem.hdr = SedHeader{0, 0, 9600, 4800, 0, 0, 1, "", 0};
  }
  void TearDown() override {
    sed_plotsetrecorder(nullptr);
    sed_outhost() = SedOutHost{};
    SchTest::TearDown();
  }
  // Makes a square of side 100 with its first corner at (x, 0) and returns the polygon's object
  // number. It belongs to no figure until the caller passes it to node or chain. Different x
  // values let a test tell squares apart.
  static int square(int type, double width = 0, double x = 0) {
    int p = sch::poly(type, {C(x, 0), C(x + 100, 0), C(x + 100, 100), C(x, 100)});
    static_cast<SedPoly *>(sed_objrec(p, SED_OBJ_POLY))->width = float(width);
    return p;
  }
  static SedPoly *polyrec(int p) { return static_cast<SedPoly *>(sed_objrec(p, SED_OBJ_POLY)); }
  // The shapes go to the recorder, so the second argument can be null. stdwidth is the unit in
  // which negative line widths count.
  static int run(double stdwidth = 10) { return sed_plotwalk(SED_OUT_PS, nullptr, stdwidth); }
};

TEST_F(WalkTest, PolygonTypesAndWidths) {
  struct Case {
    const char *what;
    int type;
    double width;
    int shapes, mode;
    // A negative width is a multiple of the standard width: -2 with the 10 from run() gives 2 * 10
    // * 0.0264583, about 0.529. A width of 0.01 is still thin and arrives as 0.
    double plotted;  // width handed on
  } cases[] = {
      {"filled area", SED_POLY_AREA, 0, 1, 1, 0},
      {"contact area", SED_POLY_CONTACT, 0, 0, 0, 0},
      {"polygon of type 2", 2, 0, 0, 0, 0},
      {"thin line", SED_POLY_LINE, 0, 1, 2, 0},
      {"line of 0.5 mm", SED_POLY_LINE, 0.5 * kMm, 1, 2, 0.5 * kMm},
      {"line of width -2", SED_POLY_LINE, -2, 1, 2, 2 * 10 * 0.02645833333333333},
      {"width at the thin limit", SED_POLY_LINE, 0.01, 1, 2, 0},
  };
  for (const Case &c : cases) {
    // A fresh model for each case; otherwise the polygons of earlier cases would be plotted again
    // and spoil the count.
    ASSERT_EQ(sch::sch_modelinit(dir_), 0);
    sed_elem.cls = SED_CLASS_PLAN;
    shapes().clear();
    sch::node(square(c.type, c.width));
    ASSERT_EQ(run(), 0) << c.what;
    ASSERT_EQ(int(shapes().size()), c.shapes) << c.what;
    if (!c.shapes) continue;
    EXPECT_EQ(shapes()[0].mode, c.mode) << c.what;
    EXPECT_NEAR(shapes()[0].width, c.plotted, 1e-5) << c.what;  // float record
  }
}

TEST_F(WalkTest, DottedLinesAreDashed) {
  int p = sch::poly(SED_POLY_DOTLINE, {C(0, 0), C(20 * kMm, 0)});
  polyrec(p)->width = float(kMm);
  sch::node(p);
  ASSERT_EQ(run(), 0);
  // An undashed line would arrive as one shape 20 mm long. The count also keeps the loop below
  // from passing on an empty list.
  ASSERT_GT(shapes().size(), 5u);
  for (const Shape &s : shapes()) {
    EXPECT_EQ(s.mode, 2);
    EXPECT_NEAR(s.width, kMm, 1e-4);
    EXPECT_LT(std::fabs(s.pts[1].x - s.pts[0].x), 2 * kMm + 0.1);
  }
}

TEST_F(WalkTest, ConnectionsAndBuses) {
  // A plain segment along y = 10 from 0 to 20, a bus segment from 20 to 40 (connection units).
  sch::node(sch::line(0, 10, {{0, 20}, {20, 40, 1}}));
  for (int fill : {0, 1}) {
    shapes().clear();
    sed_elem.busfill = fill;
    ASSERT_EQ(run(), 0);
    ASSERT_EQ(shapes().size(), 2u);
    EXPECT_EQ(shapes()[0].n, 2);
    EXPECT_EQ(shapes()[0].mode, 2);
    const Shape &bus = shapes()[1];
    EXPECT_EQ(bus.n, 4);
    EXPECT_EQ(bus.mode, fill ? 1 : 0);
    EXPECT_NEAR(bus.pts[0].x, 20 * SED_CONUNIT - kMm, 1e-3);
    EXPECT_NEAR(bus.pts[0].y, 10 * SED_CONUNIT - kMm, 1e-3);
    EXPECT_NEAR(bus.pts[2].x, 40 * SED_CONUNIT + kMm, 1e-3);
    EXPECT_NEAR(bus.pts[2].y, 10 * SED_CONUNIT + kMm, 1e-3);
  }
}

TEST_F(WalkTest, SymbolsMarkersAndVisibility) {
  int pin = sch::macro(SED_CLASS_MARKER, "pin");
  sch::chain(pin, {square(SED_POLY_AREA, 0, 500)});
  int sym = sch::macro(SED_CLASS_SYMBOL, "s");
  int body = square(SED_POLY_AREA);
  int upright = square(SED_POLY_LINE, 0, 200);
  polyrec(upright)->rotvis = 1 | 32;  // angle class 0, not mirrored
  int turned = square(SED_POLY_LINE, 0, 300);
  polyrec(turned)->rotvis = 2 | 32;  // a quarter turn, not mirrored
  // The body shows at both angles, while upright and turned each show at one. So either angle
  // gives 2 shapes, the pin's marker makes 3, and the suppressed symbol gives 0 even with markers
  // on.
  sch::chain(sym, {body, upright, turned, sch::named("1", pin)});
  struct Case {
    const char *what;
    double angle;
    int tag, markers, shapes;
  } cases[] = {
      {"upright", 0, 0, 0, 2},
      {"turned", M_PI / 2, 0, 0, 2},
      {"pin markers plotted", 0, 0, 1, 3},
      {"suppressed symbol", 0, 1, 1, 0},
  };
  SedNode *n = sch::node(sch::place(sym, 1000, 1000));
  for (const Case &c : cases) {
    static_cast<SedPlace *>(sed_objrec(n->object, SED_OBJ_PLACE))->angle = float(c.angle);
    // The tag goes into the symbol's macro, the angle into its placement; both are written for
    // each case, so no case depends on the one before.
    static_cast<SedMacro *>(sed_objrec(sym, SED_OBJ_MACRO))->mode =
        static_cast<unsigned char>(c.tag);
    sed_elem.pinmarkerplot = c.markers;
    shapes().clear();
    ASSERT_EQ(run(), 0) << c.what;
    EXPECT_EQ(int(shapes().size()), c.shapes) << c.what;
  }
}

TEST_F(WalkTest, OriginShiftAndJunctions) {
  // The origin is subtracted from every plotted point checked here: the area's corner (0, 0)
  // arrives as (-100, -50), and the junction at 10 as 10 * SED_CONUNIT - 100.
  sed_elem.hdr.ox = 100, sed_elem.hdr.oy = 50;
  sch::node(square(SED_POLY_AREA));
  g_jct = sch::macro(SED_CLASS_MARKER, "junction");
  sch::chain(g_jct, {square(SED_POLY_AREA, 0, 0)});
  // Two segments meeting at 10: a junction there, its marker drawn at the point.
  sch::node(sch::line(0, 0, {{0, 10}, {10, 20}}));
  ASSERT_EQ(run(), 0);
  ASSERT_EQ(shapes().size(), 4u);  // the area, two segments, the junction marker
  EXPECT_FLOAT_EQ(shapes()[0].pts[0].x, -100);
  EXPECT_FLOAT_EQ(shapes()[0].pts[0].y, -50);
  EXPECT_EQ(shapes()[3].mode, 1);
  EXPECT_NEAR(shapes()[3].pts[0].x, 10 * SED_CONUNIT - 100, 1e-3);
  // A junction in the disabled set is left to the second pass.
  g_jctanswer = 1;
  shapes().clear();
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(shapes().size(), 3u);
  // Any other answer ends the traversal.
  g_jctanswer = 2;
  EXPECT_EQ(run(), -1);
}

// "varplotdis_" with the variant number: a figure disabled in the variant is left out of the
// normal pass; another variant plots it.
TEST_F(WalkTest, AFigureDisabledInTheVariant) {
  SedNode *area = sch::node(square(SED_POLY_AREA));
  // The segments end at 10 and start at 20, so they do not meet and no junction adds to the count.
  sch::node(sch::line(0, 0, {{0, 10}, {20, 30}}));
  sch::node(square(SED_POLY_AREA, 0, 300));
  ASSERT_EQ(sed_setruleint(SED_ROBJ_FIG, 0, area, "varplotdis_0", 1, 0), 0);
  ASSERT_EQ(run(), 0);
  ASSERT_EQ(shapes().size(), 3u);  // two segments and the second area
  EXPECT_EQ(shapes()[2].mode, 1);
  // The first corner at 300 shows that the second area was plotted and the one carrying the rule
  // left out.
  EXPECT_FLOAT_EQ(shapes()[2].pts[0].x, 300);
  // No rule exists under this key, so the first area returns and the count rises from 3 to 4.
  std::strcpy(sed_elem.varplotkey, "varplotdis_1");
  shapes().clear();
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(shapes().size(), 4u);
}

TEST_F(WalkTest, AWriterFailureEndsTheTraversal) {
  sch::node(square(SED_POLY_AREA));
  sch::node(square(SED_POLY_AREA, 0, 300));
  // Replaces the recorder from SetUp; the writer's -1 must come back as the result of the whole
  // traversal.
  sed_plotsetrecorder(failing);
  EXPECT_EQ(run(), -1);
}

}  // namespace
