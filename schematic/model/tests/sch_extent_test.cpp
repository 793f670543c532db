// Extents: connection segments and buses, polygons with arcs and plot widths, the rotation
// visibility of polygons in placed symbols, texts by their boxes, resizable macros inner ones
// first, the box of a placed object and the element boundary.
#include "ldm_box.h"
#include "sch_testutil.h"
#include "sed_extent.h"
#include "sed_text.h"

using namespace sch;

namespace {

// The tests build objects with the fixture's helpers, run the extent scan on them and compare the
// result with boxes worked out by hand or through sed_textbox. Scan results arrive in the global
// ldm_scanbox, which extents() clears, fills and copies out, so one case cannot leak into the
// next. The tests of resizable macros, placed objects and the boundary bypass that path: they read
// the stored macro boxes, the output arguments or the element header instead.
constexpr double kQuarter = 1.5707963267948966;

struct Box {
  double x1, y1, x2, y2;
};

// The extents of an object (rule: the node's rule object number), or nothing.
bool extents(int object, int rule, Box *b) {
  // The scan box is global and accumulates, so without this reset the result would also cover
  // whatever was scanned before.
  ldm_resetbox();
  EXPECT_EQ(sed_extentsobj(object, rule), 0);
  *b = {ldm_scanbox.minx, ldm_scanbox.miny, ldm_scanbox.maxx, ldm_scanbox.maxy};
  // A false return means nothing was added to the scan box, and the coordinates in *b are then not
  // usable.
  return ldm_scanbox.set != 0;
}

void expectbox(const Box &got, const Box &want, const char *what) {
  EXPECT_NEAR(got.x1, want.x1, 1e-4) << what;
  EXPECT_NEAR(got.y1, want.y1, 1e-4) << what;
  EXPECT_NEAR(got.x2, want.x2, 1e-4) << what;
  EXPECT_NEAR(got.y2, want.y2, 1e-4) << what;
}

// Sets the stored box of a macro object.
void setbox(int m, double x1, double y1, double x2, double y2) {
  // The record stores floats, so the exact comparisons further down rely on small whole numbers
  // that a float holds without rounding.
  auto *r = static_cast<SedMacro *>(sed_obj(m)->data);
  r->x1 = static_cast<float>(x1), r->y1 = static_cast<float>(y1);
  r->x2 = static_cast<float>(x2), r->y2 = static_cast<float>(y2);
}

using ExtentTest = SchTest;

// The half width is added at the segment's ends as well as its sides: the bus from 0 to 100 at
// height 10 starts at -bus in x, not at 0. With orient 1 the fixed coordinate is x, and start and
// end run along y.
TEST_F(ExtentTest, SegmentsAreWidenedByHalfTheirDrawnWidth) {
  const double u = SED_CONUNIT, bus = 39.68503937007874, thin = 1.8897637795275593;
  struct Case {
    const char *what;
    int orient, fixed, start, end, isbus;
    Box want;
  } cases[] = {
      {"bus", 0, 10, 0, 100, 1, {-bus, 10 * u - bus, 100 * u + bus, 10 * u + bus}},
      {"line", 0, 10, 0, 100, 0, {-thin, 10 * u - thin, 100 * u + thin, 10 * u + thin}},
      {"vertical",
       1,
       -5,
       -20,
       20,
       0,
       {-5 * u - thin, -20 * u - thin, -5 * u + thin, 20 * u + thin}},
  };
  for (const Case &c : cases) {
    Box b;
    ASSERT_TRUE(extents(line(c.orient, c.fixed, {{c.start, c.end, c.isbus}}), -1, &b));
    expectbox(b, c.want, c.what);
  }
}

TEST_F(ExtentTest, PolygonBoxesIncludeArcsAndHalfAPositivePlotWidth) {
  // a half circle below the line from (0, 0) to (100, 0)
  int p =
      poly(SED_POLY_AREA, {{0, 0, GEO_PT_CORNER}, {50, 0, GEO_PT_CCW}, {100, 0, GEO_PT_CORNER}});
  Box b;
  // The middle point is the arc's centre, so the radius is 50 and the counterclockwise sweep
  // reaches y = -50. The end points alone would give a box without height.
  ASSERT_TRUE(extents(p, -1, &b));
  expectbox(b, {0, -50, 100, 0}, "arc");
  // A width of 10 adds 5 on each side, turning (0, -50)-(100, 0) into (-5, -55)-(105, 5); the
  // negative width below adds nothing.
  static_cast<SedPoly *>(sed_obj(p)->data)->width = 10;
  ASSERT_TRUE(extents(p, -1, &b));
  expectbox(b, {-5, -55, 105, 5}, "plot width");
  static_cast<SedPoly *>(sed_obj(p)->data)->width = -4;
  ASSERT_TRUE(extents(p, -1, &b));
  expectbox(b, {0, -50, 100, 0}, "negative plot width");
}

TEST_F(ExtentTest, RotationVisibilityOfPolygonsInAPlacedSymbol) {
  // the symbol's box and an always visible line cover (0, 0)-(10, 10); a second line to (100, 0)
  // shows only unrotated and unmirrored (0x21) unless the node's "rot_vis" says otherwise
  int sym = macro(SED_CLASS_SYMBOL, "s");
  setbox(sym, 0, 0, 10, 10);
  int onlyup = poly(SED_POLY_LINE, {{0, 0, 0}, {100, 0, 0}});
  // This mask is the polygon's own and decides in the cases with rule -1; a node's rule replaces
  // it.
  static_cast<SedPoly *>(sed_obj(onlyup)->data)->rotvis = 0x21;
  chain(sym, {poly(SED_POLY_LINE, {{0, 0, 0}, {10, 10, 0}}), onlyup});
  const char *always[] = {":dgr_rules:rot_vis=100;"}, *upright[] = {":dgr_rules:rot_vis=1;"};
  int any = -1, up = -1;
  ASSERT_EQ(rul_attach(SED_ROBJ_FIG, -1, always, 1, nullptr, &any), 0);
  ASSERT_EQ(rul_attach(SED_ROBJ_FIG, -1, upright, 1, nullptr, &up), 0);
  // The rules attached above are loaded before any scan refers to them by the numbers in any and
  // up.
  ASSERT_EQ(ldm_loadrules(sed_elem.file, 1), 0);
  struct Case {
    const char *what;
    double angle;
    int mirror, rule;
    Box want;
  } cases[] = {
      {"unrotated", 0, 0, -1, {0, 0, 100, 10}},
      {"at 90 degrees", kQuarter, 0, -1, {-10, 0, 0, 10}},
      {"at 90 degrees, node rot_vis 100", kQuarter, 0, any, {-10, 0, 0, 100}},
      {"mirrored", 0, 1, -1, {0, -10, 10, 0}},
      {"mirrored, node rot_vis 1 gets both mirror bits", 0, 1, up, {0, -10, 100, 0}},
      {"at 180 degrees, node rot_vis 1", 2 * kQuarter, 0, up, {-10, -10, 0, 0}},
  };
  // A quarter turn maps (x, y) to (-y, x), so the second line would end at (0, 100): the box
  // reaches y = 100 only when that line is visible. Mirroring negates y, which moves the symbol's
  // box to (0, -10)-(10, 0).
  for (const Case &c : cases) {
    Box b;
    ASSERT_TRUE(extents(named("U1", sym, 0, 0, c.angle, c.mirror), c.rule, &b));
    expectbox(b, c.want, c.what);
  }
}

// Filled by onlytext during the walk and read by the test straight after it.
Box textbox;
int onlytext(SedText *t, double x, double y, double angle, int mirror, double size, const char *s,
             int, int, int) {
  // The walk passes a position that already includes the alignment, so the mask drops the upper
  // mode bits; keeping them would shift the box a second time.
  sed_textbox(x, y, angle, mirror, t->mode & 0x1f, size, t->width, s, &textbox.x1, &textbox.y1,
              &textbox.x2, &textbox.y2);
  return 0;
}

TEST_F(ExtentTest, TextsCountByTheirBoxesAtTheAlignedPosition) {
  for (int mode : {0, 0x20, 0x46, 0x80, 0x10}) {
    int t = text("ab", 100, 200, kQuarter);
    static_cast<SedText *>(sed_obj(t)->data)->mode = static_cast<unsigned char>(mode);
    static_cast<SedText *>(sed_obj(t)->data)->width = 4;
    Box b;
    ASSERT_TRUE(extents(t, -1, &b));
    ASSERT_EQ(sed_walkindex(t, 0, 0, 0, 0, nullptr, nullptr, nullptr, onlytext), 0);
    expectbox(b, textbox, "text");
    double x1, y1, x2, y2;
    // Here the raw position goes in with the full mode, so sed_textbox does the aligning itself
    // and must reach the same box. With bit 0x10 the expected angle is 0 although the text was
    // created with a quarter turn.
    ASSERT_EQ(
        sed_textbox(100, 200, mode & 0x10 ? 0 : kQuarter, 0, mode, 1, 4, "ab", &x1, &y1, &x2, &y2),
        0);
    expectbox(b, {x1, y1, x2, y2}, "the box of the unaligned text with its alignment");
  }
}

TEST_F(ExtentTest, ResizableMacrosAreWidenedOnceInnerOnesFirst) {
  // A single pass in row order would measure outer with inner's old 10 wide box and get 110. Done
  // inner first, the placement at x = 100 adds the new width of 50 and gives 150.
  int outer = macro(SED_CLASS_SYMBOL, "outer");  // a lower row than the inner one
  int inner = macro(SED_CLASS_SYMBOL, "inner");
  int missing = macro(SED_CLASS_SYMBOL, "missing");
  int waiting = macro(SED_CLASS_SYMBOL, "waiting");  // places the missing one
  static_cast<SedMacro *>(sed_obj(missing)->data)->state = 2;
  for (int m : {outer, inner, missing, waiting}) setbox(m, 0, 0, 10, 10);
  chain(inner, {poly(SED_POLY_LINE, {{0, 0, 0}, {50, 20, 0}})});
  chain(outer, {place(inner, 100, 0), poly(SED_POLY_LINE, {{0, 0, 0}, {1, 1, 0}})});
  chain(waiting, {place(missing, 0, 0)});
  node(place(outer, 0, 0));
  node(place(waiting, 0, 0));
  // Not ready yet, because outer's contents place inner, whose box has not been computed.
  EXPECT_EQ(sed_macroboxready(sed_obj(outer)->next), 0);
  ASSERT_EQ(sed_macroboxes(), 0);
  auto box = [](int m) {
    auto *r = static_cast<SedMacro *>(sed_obj(m)->data);
    return std::vector<float>{r->x1, r->y1, r->x2, r->y2, static_cast<float>(r->boxok)};
  };
  EXPECT_EQ(box(inner), (std::vector<float>{0, 0, 50, 20, 1}));
  EXPECT_EQ(box(outer), (std::vector<float>{0, 0, 150, 20, 1}));
  EXPECT_EQ(box(missing), (std::vector<float>{0, 0, 10, 10, 0}));
  // A macro that places one without a computed box keeps its stored box and stays unmarked, as its
  // own extent cannot be known yet.
  EXPECT_EQ(box(waiting), (std::vector<float>{0, 0, 10, 10, 0}));
  EXPECT_EQ(sed_macroboxready(sed_obj(outer)->next), 1);
  EXPECT_EQ(sed_macroboxready(-1), 1);
  // once computed, a box stays as it is
  setbox(inner, 0, 0, 10, 10);
  ASSERT_EQ(sed_macroboxes(), 0);
  EXPECT_EQ(box(inner), (std::vector<float>{0, 0, 10, 10, 1}));
}

TEST_F(ExtentTest, BoxOfAPlacedObjectAndTheElementBoundary) {
  int p = poly(SED_POLY_LINE, {{10, 0, 0}, {30, 5, 0}});
  double b[4] = {-1, -1, -1, -1};
  // The quarter turn takes (10, 0) and (30, 5) to (0, 10) and (-5, 30); adding the position (100,
  // 100) gives (95, 110)-(100, 130).
  ASSERT_EQ(sed_objbox(p, 100, 100, kQuarter, 0, &b[0], &b[1], &b[2], &b[3]), 0);
  EXPECT_EQ(std::vector<double>(b, b + 4), (std::vector<double>{95, 110, 100, 130}));
  ASSERT_EQ(sed_objbox(p, 100, 100, 0, 1, &b[0], &b[1], &b[2], &b[3]), 0);
  EXPECT_EQ(std::vector<double>(b, b + 4), (std::vector<double>{110, 95, 130, 100}));
  int empty = macro(SED_CLASS_SYMBOL, "empty");
  static_cast<SedMacro *>(sed_obj(empty)->data)->state = 0;
  // Four different values show that an object without extent leaves the outputs untouched while
  // the call still returns 0, so a caller has to set them beforehand.
  double u[4] = {-1, -2, -3, -4};
  ASSERT_EQ(sed_objbox(place(empty, 5, 5), 100, 100, 0, 0, &u[0], &u[1], &u[2], &u[3]), 0);
  EXPECT_EQ(std::vector<double>(u, u + 4), (std::vector<double>{-1, -2, -3, -4}));

  sed_elem.hdr.x1 = 0, sed_elem.hdr.y1 = 0, sed_elem.hdr.x2 = 100, sed_elem.hdr.y2 = 100;
  node(poly(SED_POLY_LINE, {{-20, 10, 0}, {50, 50, 0}}));
  node(poly(SED_POLY_LINE, {{10, 10, 0}, {20, 130, 0}}));
  // The boundary grows but does not shrink: the figures push it to x = -20 and y = 130, while y1
  // stays 0 and x2 stays 100 although they reach only 10 and 50 there.
  ASSERT_EQ(sed_growboundary(), 0);
  const SedHeader &h = sed_elem.hdr;
  EXPECT_EQ(std::vector<double>({h.x1, h.y1, h.x2, h.y2}), (std::vector<double>{-20, 0, 100, 130}));
}

}  // namespace
