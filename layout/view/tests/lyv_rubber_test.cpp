// Rubber bands: every kind of the line and shape band and the moved-element band erase exactly
// what they drew (recorded calls and frame buffer), the projections of the accepted point, the
// readouts "D : " and "R : " and the pointer texts of lengths and arc angles.
#include <cmath>
#include <cstring>

#include "ldm_airline.h"
#include "ldm_net.h"
#include "led_msg.h"
#include "led_nearconn.h"
#include "led_rubber.h"
#include "lyv_board.h"
#include "lyv_inputfx.h"
#include "vis_menu.h"
#include "vis_names.h"
#include "vis_picture.h"
#include "vis_svc.h"

namespace {

using namespace ldmitem;
using lyvtest::LyvTest;
using namespace lyvinput;

// Model units per millimetre, so 10 mm is 377.95 units. The factor 0.02645833333333333 further
// down is its reciprocal, and 25.4 * kMm gives the 960 units that read as one inch.
constexpr double kMm = 37.79527559055118;

// Fixture for the band callbacks. Each test drives a callback by hand through START, DRAW, ERASE
// and END with its own record, then checks the recorded calls, the frame or the texts left behind.
class Rubber : public LyvTest {
 protected:
  // The snap settings are global and one test switches them on, so they are set to off here before
  // each test; the projections and readouts below expect unrounded points.
  void SetUp() override {
    LyvTest::SetUp();
    definemenus(false);
    vis_snap.off = 1;
    vis_snap.gridx = vis_snap.gridy = 0;
  }
  void TearDown() override {
    vis_settextcursor(nullptr);
    vis_menureset();
    led_nearconnreset();
    LyvTest::TearDown();
  }
  // DRAW at p, the pointer moved meanwhile, ERASE at p: the same calls, the frame restored.
  static void symmetric(LedRubberFunc cb, void *rec, double px, double py, const char *name) {
    // The frame is copied before the first call, because the comparison at the end must also hold
    // when other things are already on the screen.
    std::vector<uint32_t> before = workarea();
    double x = px, y = py;
    // The parameter `rec` hides the fixture's recorder of the same name, hence the qualified call.
    auto drawn = Rubber::rec([&] { cb(LED_RUB_DRAW, &x, &y, rec); });
    // Without this check a band that draws nothing would pass every comparison below.
    EXPECT_FALSE(drawn.empty()) << name;
    // Moves the raw pointer position in the shared state between the two calls. A callback that
    // reads it again while erasing, instead of using what it drew with, would produce other
    // arguments and leave remains on the screen.
    led_st().rawx = px + 333, led_st().rawy = py - 77;
    // The callback gets the point by address and may change it, so ERASE starts from the same
    // values as DRAW.
    x = px, y = py;
    auto erased = Rubber::rec([&] { cb(LED_RUB_ERASE, &x, &y, rec); });
    // Must stop here on a mismatch, since the loop indexes both lists by the size of the first.
    ASSERT_EQ(erased.size(), drawn.size()) << name;
    for (size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_EQ(erased[i].op, drawn[i].op) << name << " call " << i;
      EXPECT_EQ(erased[i].args, drawn[i].args) << name << " call " << i;
    }
    // Equal calls alone do not prove a clean erase. The frame comes back only if drawing the same
    // figure a second time cancels the first.
    EXPECT_TRUE(workarea() == before) << name;
  }
  // Text of the menu field that shows "D : ", "R : " and "L : ". A missing field gives "?", which
  // keeps it apart from the empty text expected for a radius of 0.
  static std::string readout() {
    const char *t = vis_getmenutext(51, 2);
    return t ? t : "?";
  }
  // Text shown at the pointer; having none and having an empty one both give "".
  static std::string ptrtext() {
    const char *t = vis_textpicturetext();
    return t ? t : "";
  }
};

TEST_F(Rubber, EveryLineKindErasesExactlyWhatItDrew) {
  int hang = ldmitem::poly(LDM_POLY_DOCLINE, 1024 + 16, {{0, 0}, {200, 0}, {200, 100}});
  struct Case {
    const char *name;
    int kind, layer1, layer2;
    int entry;  // 1: the polygon hangs at the pointer
    int octagonal, segmode, arc1;
    double ax, ay, bx, by, px, py;
    double radius;
  };
  const Case cases[] = {
      {"line, neutral", LED_RK_LINE, -8, -16384, 0, 0, 0, 0, 1000, 1000, 0, 0, 1700, 1300, 0},
      {"line on a layer", LED_RK_LINE, 1, -16384, 0, 0, 0, 0, 1000, 1000, 0, 0, 1700, 1300, 0},
      {"both bands, octagonal route, side marker and guide", LED_RK_LINE, 1, 2, 0, 2, 0, 0, 1000,
       1000, 2500, 1200, 1700, 1300, 0},
      {"route with the other route's guide", LED_RK_LINE, 1, -16384, 0, 2, 0, 0, -9000, 1000, 0, 0,
       1700, 1300, 0},
      {"closing band never bent", LED_RK_LINEFREE, 1, 2, 0, 2, 0, 0, 1000, 1000, 2500, 1200, 1700,
       1300, 0},
      {"ruler", LED_RK_RULER, -8, -16384, 0, 0, 0, 0, 1000, 1000, 0, 0, 2700, 1300, 0},
      {"rounded rectangle", LED_RK_RECT, -16384, -16384, 0, 0, 0, 0, 1000, 1000, 0, 0, 1700, 1300,
       50},
      {"centre", LED_RK_CENTRE, 1, -16384, 0, 0, 0, 0, 1000, 1000, 0, 0, 1700, 1300, 0},
      {"centre at a radius with a half circle", LED_RK_CENTRE, 1, -16384, 0, 0, 0, 2, 1000, 1000, 0,
       0, 1700, 1300, 200},
      {"arc ccw", LED_RK_ARCCCW, 1, -16384, 0, 0, 0, 0, 1400, 1000, 1000, 1000, 900, 1800, 0},
      {"arc cw", LED_RK_ARCCW, 1, -16384, 0, 0, 0, 0, 1400, 1000, 1000, 1000, 900, 1800, 0},
      {"segment move mode 0", LED_RK_SEGMOVE, 1, -16384, 0, 0, 0, 0, 1000, 1000, 2000, 1000, 1500,
       1300, 0},
      {"segment move mode 1", LED_RK_SEGMOVE, 1, -16384, 0, 0, 1, 0, 1000, 1000, 2000, 1000, 1500,
       1300, 0},
      {"segment move mode 1 with arcs", LED_RK_SEGMOVE, 1, -16384, 0, 0, 1, 1, 1000, 1000, 2000,
       1000, 1500, 1300, 0},
      {"segment move mode 2", LED_RK_SEGMOVE, 1, -16384, 0, 0, 2, 0, 1000, 1000, 2000, 1000, 1500,
       1300, 0},
      {"segment move mode 3", LED_RK_SEGMOVE, 1, -16384, 0, 0, 3, 0, 1000, 1000, 2000, 1000, 1500,
       1300, 0},
      {"segment move mode 8", LED_RK_SEGMOVE, 1, -16384, 0, 0, 8, 0, 1000, 1000, 2000, 1000, 1500,
       1300, 0},
      {"step", LED_RK_SEGSTEP, 1, -16384, 0, 0, 0, 0, 1000, 1000, 2000, 1000, 1500, 1300, 0},
      {"perpendicular", LED_RK_PERP, 1, 1, 0, 0, 0, 0, 1000, 1000, 2000, 1000, 1500, 1300, 0},
      {"radius", LED_RK_RADIUS, -16384, -16384, 0, 0, 0, 0, 1000, 1000, 0, 0, 1700, 1300, 0},
      {"zoom rectangle", LED_RK_ZOOMRECT, -16384, -16384, 0, 0, 0, 0, 1000, 1000, 0, 0, 1700, 1300,
       0},
      {"square", LED_RK_SQUARE, -16384, -16384, 0, 0, 0, 0, 1000, 1000, 0, 0, 1700, 1300, 0},
      {"centred square", LED_RK_SQUAREC, -16384, -16384, 0, 0, 0, 0, 1000, 1000, 0, 0, 1700, 1300,
       0},
      {"centred rectangle", LED_RK_RECTC, -16384, -16384, 0, 0, 0, 0, 1000, 1000, 0, 0, 1700, 1300,
       0},
      {"direction line", LED_RK_DIRLINE, -16384, -16384, 0, 0, 0, 0, 1000, 1000, 0, 0, 1700, 1300,
       0},
      {"centred zoom rectangle", LED_RK_ZOOMRECTC, -16384, -16384, 0, 0, 0, 0, 1000, 1000, 0, 0,
       1700, 1300, 0},
      {"split", LED_RK_SEGSPLIT, 1, 2, 0, 0, 0, 0, 1000, 1000, 2000, 1000, 1500, 1300, 0},
      {"hanging entry only", LED_RK_NONE, -16384, -16384, 1, 0, 0, 0, 1000, 1000, 0, 0, 1700, 1300,
       0},
      {"hanging entry on a line", LED_RK_LINE, -9, -16384, 1, 0, 0, 0, 1000, 1000, 0, 0, 1700, 1300,
       0},
  };
  // Snapping is on only in this test. The points of the table lie on the grid of 100, while the
  // second pass, shifted by (37, 211), lies off it: (1700, 1300) becomes (1737, 1511).
  vis_snap.off = 0;
  vis_snap.gridx = vis_snap.gridy = 100;
  // An oblique unit vector (0.36 + 0.64 = 1), so that both components count for the direction
  // line.
  led_st().rubberdx = 0.6, led_st().rubberdy = 0.8;
  led_st().splitfrac = 0.3;
  for (const Case &c : cases) {
    // The settings live in the shared state and outlast a case, so every case writes all three.
    // The width doubles as the radius of the rounded corners and of the centre band.
    LedState &s = led_st();
    s.octagonal = c.octagonal;
    s.segmovemode = c.segmode;
    s.rubberwidth = c.radius;
    LedRubberLine r;
    r.kind = c.kind, r.layer1 = c.layer1, r.layer2 = c.layer2;
    r.entry = c.entry ? hang : -1;
    r.ax = c.ax, r.ay = c.ay, r.bx = c.bx, r.by = c.by;
    // Auxiliary points lead away from both ends. With a = (1000, 1000) and b = (2000, 1000) they
    // are (700, 700) and (850, 850) on one side, (2300, 700) and (2150, 850) on the other.
    r.aux1x = c.ax - 300, r.aux1y = c.ay - 300, r.aux2x = c.ax - 150, r.aux2y = c.ay - 150;
    r.aux3x = c.bx + 300, r.aux3y = c.by - 300, r.aux4x = c.bx + 150, r.aux4y = c.by - 150;
    r.arc1 = r.arc2 = c.arc1;
    double x = c.px, y = c.py;
    led_rubberline(LED_RUB_START, &x, &y, &r);
    symmetric(led_rubberline, &r, c.px, c.py, c.name);
    // Again after the pointer moved on: the shifts follow the new drawing only.
    symmetric(led_rubberline, &r, c.px + 37, c.py + 211, c.name);
    led_rubberline(LED_RUB_END, &x, &y, &r);
  }
}

TEST_F(Rubber, OctagonalRouteHasTwoSegmentsAndTheirLength) {
  LedState &s = led_st();
  s.octagonal = 2;
  LedRubberLine r;
  r.kind = LED_RK_LINE, r.layer1 = 1, r.ax = 0, r.ay = 0;
  // An end point 10 mm across and 4 mm up needs a bend: the diagonal covers 4 mm in both
  // directions and 6 mm remain straight, so the length is 6 + 4 * sqrt(2) = 11.6569 mm.
  double x = 10 * kMm, y = 4 * kMm;
  led_rubberline(LED_RUB_START, &x, &y, &r);
  auto lines = only(rec([&] { led_rubberline(LED_RUB_DRAW, &x, &y, &r); }), "drawline");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(lines[0].args[2], 4 * kMm, 1e-6);  // side 0: the 45-degree part first
  EXPECT_NEAR(lines[0].args[3], 4 * kMm, 1e-6);
  char want[64];
  std::snprintf(want, sizeof want, "D : %10.4fmm", 6 + 4 * std::sqrt(2.0));
  EXPECT_EQ(readout(), want);
  // Erase while the point is still the one drawn; only then may y change.
  led_rubberline(LED_RUB_ERASE, &x, &y, &r);
  // With no height left there is no diagonal part, so the route shrinks to a single segment of 10
  // mm.
  y = 0;
  lines = only(rec([&] { led_rubberline(LED_RUB_DRAW, &x, &y, &r); }), "drawline");
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(readout(), "D :    10.0000mm");
  led_rubberline(LED_RUB_ERASE, &x, &y, &r);
}

// END writes the point that the command will take back through x and y. No DRAW comes before it,
// so the projection may not depend on one.
TEST_F(Rubber, EndProjectsTheAcceptedPoint) {
  led_st().rubberdx = 1, led_st().rubberdy = 0;
  struct Case {
    const char *name;
    int kind;
    double radius;
    double px, py, wantx, wanty;
  };
  // The square takes the larger offset for both sides and keeps the signs: (10, -3) gives (10,
  // -10), and an offset of 0 counts as positive. In the centred square the smaller coordinate
  // becomes the negative of the larger: (3, 8) gives (-8, 8). The centre at radius 5 scales (30,
  // 40), which is 50 away, by 5 / 50 to (3, 4).
  const Case cases[] = {
      {"square, wide", LED_RK_SQUARE, 0, 10, -3, 10, -10},
      {"square, tall on the axis", LED_RK_SQUARE, 0, 0, 5, 5, 5},
      {"centred square", LED_RK_SQUAREC, 0, 3, 8, -8, 8},
      {"centred square, wide", LED_RK_SQUAREC, 0, 8, 3, 8, -8},
      {"direction (1, 0)", LED_RK_DIRLINE, 0, 12, 7, 12, 0},
      {"centre at radius 5", LED_RK_CENTRE, 5, 30, 40, 3, 4},
      {"centre without radius", LED_RK_CENTRE, 0, 30, 40, 30, 40},
      {"arc ccw", LED_RK_ARCCCW, 0, 0, 25, 0, 10},
      {"arc cw", LED_RK_ARCCW, 0, -25, 0, -10, 0},
      {"rectangle unchanged", LED_RK_RECT, 0, 7, 9, 7, 9},
  };
  for (const Case &c : cases) {
    led_st().rubberwidth = c.radius;
    LedRubberLine r;
    r.kind = c.kind, r.layer1 = 1;
    r.ax = 0, r.ay = 0;
    // For arcs a is the start point and b the centre, so the radius is 10 and the accepted point
    // is pulled onto that circle: (0, 25) becomes (0, 10).
    if (c.kind == LED_RK_ARCCCW || c.kind == LED_RK_ARCCW) r.ax = 10, r.bx = 0, r.by = 0;
    double x = c.px, y = c.py;
    led_rubberline(LED_RUB_START, &x, &y, &r);
    led_rubberline(LED_RUB_END, &x, &y, &r);
    EXPECT_NEAR(x, c.wantx, 1e-9) << c.name;
    EXPECT_NEAR(y, c.wanty, 1e-9) << c.name;
  }
}

TEST_F(Rubber, ReadoutsAndPointerTexts) {
  // Rectangle of 10 mm: "D : " with 10.0000 right-aligned in ten characters.
  LedRubberLine r;
  r.kind = LED_RK_RECT;
  double x = 377.95275590551185, y = 0;
  led_rubberline(LED_RUB_START, &x, &y, &r);
  led_rubberline(LED_RUB_DRAW, &x, &y, &r);
  EXPECT_EQ(readout(), "D :    10.0000mm");
  led_rubberline(LED_RUB_ERASE, &x, &y, &r);
  // Radius readout; an empty text for 0; inch display.
  r.kind = LED_RK_RADIUS;
  led_rubberline(LED_RUB_START, &x, &y, &r);
  led_rubberline(LED_RUB_DRAW, &x, &y, &r);
  EXPECT_EQ(readout(), "R :    10.0000mm");
  led_st().unit = 1;
  // 960 units are 25.4 mm, one inch.
  x = 960;
  led_rubberline(LED_RUB_DRAW, &x, &y, &r);
  EXPECT_EQ(readout(), "R :     1.0000\"");
  // Back to millimetres, which the ruler texts below expect.
  led_st().unit = 0;
  x = 0;
  led_rubberline(LED_RUB_DRAW, &x, &y, &r);
  EXPECT_EQ(readout(), "");
  // Arc angles with the degree sign (UTF-8).
  struct Case {
    int kind;
    const char *want;
  };
  // The pointer at (0, 30) is a quarter turn counterclockwise from the start (10, 0), hence 90
  // degrees one way and 360 - 90 = 270 the other. Its distance from the centre does not affect the
  // angle.
  for (Case c : {Case{LED_RK_ARCCCW, "90.0\xC2\xB0"}, Case{LED_RK_ARCCW, "270.0\xC2\xB0"}}) {
    LedRubberLine a;
    a.kind = c.kind, a.layer1 = 1, a.ax = 10, a.ay = 0, a.bx = 0, a.by = 0;
    double px = 0, py = 30;
    led_rubberline(LED_RUB_START, &px, &py, &a);
    led_rubberline(LED_RUB_DRAW, &px, &py, &a);
    EXPECT_EQ(ptrtext(), c.want);
    led_rubberline(LED_RUB_ERASE, &px, &py, &a);
  }
  // The ruler's length as pointer text; with a hanging entry the offset too.
  LedRubberLine u;
  u.kind = LED_RK_RULER, u.layer1 = -8;
  // x is 0 after the radius check and must be set to 10 mm again.
  x = 377.95275590551185, y = 0;
  led_rubberline(LED_RUB_START, &x, &y, &u);
  led_rubberline(LED_RUB_DRAW, &x, &y, &u);
  EXPECT_EQ(ptrtext(), "10.0mm");
  led_rubberline(LED_RUB_ERASE, &x, &y, &u);
  u.entry = ldmitem::poly(LDM_POLY_DOCLINE, 1024 + 16, {{0, 0}, {10, 0}});
  led_rubberline(LED_RUB_DRAW, &x, &y, &u);
  EXPECT_EQ(ptrtext(), "10.0mm (DX: 10.0mm,DY: 0.0mm)");
  led_rubberline(LED_RUB_ERASE, &x, &y, &u);
  // A record's pointer text; removed when the band has none.
  LedRubberLine p;
  p.kind = LED_RK_RECT;
  p.ptrtext = "Ecke";
  led_rubberline(LED_RUB_START, &x, &y, &p);
  led_rubberline(LED_RUB_DRAW, &x, &y, &p);
  EXPECT_EQ(ptrtext(), "Ecke");
  p.ptrtext = nullptr;
  // Each DRAW sets the pointer text anew, so a record without one clears "Ecke" rather than
  // leaving it.
  led_rubberline(LED_RUB_DRAW, &x, &y, &p);
  EXPECT_EQ(ptrtext(), "");
}

TEST_F(Rubber, MovedElementWithReferenceLineHeightCheckAndConnections) {
  // Pin 1 of both parts is on net 4 and pin 2 has no net, so exactly one connection can lead from
  // R3 to R1.
  ASSERT_EQ(netlist(path("n.ddb"), {{"gnd", 4}},
                    {{"R1", "r2", -1, -1, {}, {}, {{"1", 4}, {"2", -1}}},
                     {"R3", "r2", -1, -1, {}, {}, {{"1", 4}, {"2", -1}}}}),
            0);
  int ps = macro(DDB_CLASS_LAYOUTPADSTACK, "ps");
  chain(ps, {ldmitem::poly(LDM_POLY_COPPER, 1, {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}})});
  int pkg = macro(DDB_CLASS_LAYOUTPART, "r2");
  chain(pkg, {ref("1", 0, 0, 0, 0, 0, ps), ref("2", 100, 0, 0, 0, 0, ps),
              ldmitem::poly(LDM_POLY_KEEPOUT, 1024 + 16,
                            {{-50, -50}, {150, -50}, {150, 50}, {-50, 50}})});
  for (int p = 0; p < ldm_net.nparts; ++p) ASSERT_EQ(ldm_bindpartpins(p), 0);
  place(ref("R1", 1000, 1000, 0, 0, 0, pkg));
  // R3 is only an entry and is not placed: it hangs at the pointer, while R1 stands at (1000,
  // 1000) as its target.
  int moved = ref("R3", 0, 0, 0, 0, 0, pkg);
  LedState &s = led_st();
  ldm_setminconmode(7);
  s.airlinedisp = 2;
  led_setlaycolor(LDM_LAYER_AIRLINES, lyvtest::kAir);
  struct Case {
    const char *name;
    int refline, check;
  };
  for (Case c :
       {Case{"connections", 0, 0}, Case{"reference line", 1, 0}, Case{"height check", 0, 1}}) {
    s.movedpartcheck = c.check;
    LedRubberPlace p;
    p.entry = moved, p.refline = c.refline, p.rx = 500, p.ry = 500;
    double x = 1400, y = 1300;
    ASSERT_EQ(led_rubbermove(LED_RUB_START, &x, &y, &p), 0);
    // Only pin 1 has a net, so START collects one pin for the connections.
    EXPECT_EQ(led_connpins().size(), 1u) << c.name;
    symmetric(led_rubbermove, &p, 1400, 1300, c.name);
    // The readout checked next is the one this second pass leaves, so the expected lengths use
    // (1450, 1310) and not the first point.
    symmetric(led_rubbermove, &p, 1450, 1310, c.name);
    // With a reference line the field shows the distance from (500, 500) instead of the connection
    // length: hypot(950, 810) = 1248.4 units, or 33.0316 mm.
    if (c.refline) {
      EXPECT_EQ(
          readout(), "D : " +
                         [] {
                           char t[32];
                           std::snprintf(t, sizeof t, "%10.4fmm",
                                         std::hypot(950, 810) * 0.02645833333333333);
                           return std::string(t);
                         }())
          << c.name;
    } else {
      // L sums the offsets of the pins from their targets: |1000 - 1450| + |1000 - 1310|.
      char want[64];
      // Pin 1 sits at the origin of the package, so its offsets from R1 are 450 and 310, together
      // 760 units or 20.1083 mm.
      std::snprintf(want, sizeof want, "L : %10.4fmm", 760 * 0.02645833333333333);
      EXPECT_EQ(readout(), want) << c.name;
    }
    // END also drops the collected pins, so the next START begins with an empty list.
    ASSERT_EQ(led_rubbermove(LED_RUB_END, &x, &y, &p), 0);
    EXPECT_TRUE(led_connpins().empty());
  }
  // The last case leaves the height check switched on in the shared state.
  s.movedpartcheck = 0;
}

}  // namespace
