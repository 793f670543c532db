// cam's own marks with the drawing recorder: the CAM origin marker's square and diagonals, the
// rotation arrow, the mirror double arrows by mirror mode, erasing in the background colour,
// nothing without an element or with the origin layer hidden; the marker in every redraw.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cmp_shell.h"
#include "ldm_types.h"
#include "led_color.h"
#include "led_state.h"
#include "led_view.h"
#include "lyv_board.h"
#include "uli.h"
#include "vis_record.h"

namespace {

using lyvtest::LyvTest;

// Half the side of the marker's square: 3 mm in internal units, 3 x 960 / 25.4 = 113.3858.
constexpr double kHalf = 113.38582677165356;

class Marks : public LyvTest {
 protected:
  // The marker sits at (1000, 2000), unrotated and unmirrored, and the tests work out their
  // expected coordinates from that point.
  void SetUp() override {
    LyvTest::SetUp();
    uli_init(8, cmp_undocommit);
    cmp_registerhost();
    CmpShell &sh = cmp_shell();
    sh.camx = 1000, sh.camy = 2000, sh.camrot = 0, sh.cammirror = 0;
  }
  void TearDown() override {
    vis_recordstop();
    LyvTest::TearDown();
  }
  // The extremes start inverted so that the first line replaces both; colour stays -1 when no line
  // was drawn.
  struct Count {
    int lines = 0, arcs = 0, colour = -1;
    double minx = 1e30, maxx = -1e30;
  };
  // Records a single cmp_drawcamorigin call and tallies it: mode 2 draws the marker, mode 1 erases
  // it. The colour kept is that of the last line.
  static Count draw(int mode) {
    vis_recordstart();
    cmp_drawcamorigin(mode);
    vis_recordstop();
    Count c;
    for (const VisRecord &r : vis_records()) {
      if (r.op == "drawline") {
        c.lines++;
        c.colour = int(r.args[4]);
        // args 0 and 2 are the x values of a line's two ends; arcs are counted but do not widen
        // the extent.
        c.minx = std::min({c.minx, r.args[0], r.args[2]});
        c.maxx = std::max({c.maxx, r.args[0], r.args[2]});
      } else if (r.op == "drawarc") {
        c.arcs++;
      }
    }
    return c;
  }
};

// The line counts add up: 4 sides and 2 diagonals make 6, rotation adds 2 lines and an arc, an
// active mirror mode adds 5. Rotation 1 with mirror 4 thus gives 6 + 2 + 5 = 13. The x extent
// stays 886.61 to 1113.39 in each case, so arrow lines must not reach beyond the square sideways.
TEST_F(Marks, OriginMarkerByRotationAndMirrorMode) {
  led_st().elemclass = 100;
  struct Case {
    int rot, mirror, lines, arcs;
  } cases[] = {
      {0, 0, 6, 0},                                 // square and diagonals
      {1, 0, 8, 1},                                 // the quarter-circle arrow with its head
      {0, 1, 11, 0}, {0, 2, 11, 0}, {0, 4, 11, 0},  // a double arrow
      {0, 3, 6, 0},  {0, 5, 6, 0},                  // no active mirroring
      {1, 4, 13, 1},
  };
  for (const Case &k : cases) {
    cmp_shell().camrot = k.rot, cmp_shell().cammirror = k.mirror;
    Count c = draw(2);
    EXPECT_EQ(c.lines, k.lines) << k.rot << " " << k.mirror;
    EXPECT_EQ(c.arcs, k.arcs) << k.rot << " " << k.mirror;
    EXPECT_EQ(c.colour, lyvtest::kOrigin);
    EXPECT_NEAR(c.minx, 1000 - kHalf, 1e-9);
    EXPECT_NEAR(c.maxx, 1000 + kHalf, 1e-9);
  }
  // Erased in the background colour.
  EXPECT_EQ(draw(1).colour, 0);
}

TEST_F(Marks, NothingWithoutElementOrWithTheOriginLayerHidden) {
  led_st().elemclass = -1;
  EXPECT_EQ(draw(2).lines, 0);
  // An element is set again so that colour 0 of the origin layer is the only reason left for
  // drawing nothing.
  led_st().elemclass = 100;
  led_setlaycolor(LDM_LAYER_ORIGIN, 0);
  EXPECT_EQ(draw(2).lines, 0);
}

TEST_F(Marks, EveryRedrawDrawsTheMarker) {
  led_st().elemclass = 100;
  vis_recordstart();
  led_redraw();
  vis_recordstop();
  // Counts lines that start at the square's lower left corner, (886.61, 1886.61). At least one is
  // required, not exactly one; the recorded operations are listed on failure.
  int square = 0;
  for (const VisRecord &r : vis_records())
    if (r.op == "drawline" && std::fabs(r.args[0] - (1000 - kHalf)) < 1e-9 &&
        std::fabs(r.args[1] - (2000 - kHalf)) < 1e-9)
      square++;
  std::string ops;
  for (const VisRecord &r : vis_records()) ops += r.op + " ";
  EXPECT_GE(square, 1) << ops;
}

// Colour and pattern are checked separately because they are independent: layer 768 starts with
// colour 0 but pattern 1.
TEST_F(Marks, StartColoursAndPatterns) {
  cmp_defaultcolors();
  struct Case {
    int layer, colour;
  } cases[] = {{0, 4},    {1, 2},    {2, 5},   {3, 3},   {4, 0},   {1024, 3}, {1025, 1},
               {1026, 3}, {1027, 0}, {768, 0}, {-1, 6},  {-2, 9},  {-3, 0},   {-4, 13},
               {-6, 6},   {-7, 0},   {-8, 1},  {-9, 15}, {-10, 7}, {-11, 7},  {-12, 0}};
  for (const Case &c : cases) EXPECT_EQ(led_laycolor(c.layer), c.colour) << c.layer;
  struct Pattern {
    int layer, pattern;
  } patterns[] = {{0, 1}, {-1, 1}, {-7, 0}, {-12, 0}, {-38, 0}, {-39, 1}, {768, 1}};
  for (const Pattern &p : patterns) EXPECT_EQ(led_getlaypattern(p.layer), p.pattern) << p.layer;
}

}  // namespace
