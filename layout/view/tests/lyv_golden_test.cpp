// Pixel goldens of three scenes drawn offscreen (a board with every item kind and error marker;
// the same board in solder-side view 1 with highlight focus on one net; the trace primitives),
// and the test program lyv_harness on a synthetic board file.
#include <cstdlib>
#include <filesystem>

#include "ldm_fx_synth.h"
#include "led_draw.h"
#include "led_view.h"
#include "lyv_board.h"
#include "tst_run.h"

namespace {

using namespace ldmitem;
using lyvtest::LyvTest;

// Draws scenes through the led_ calls and compares the resulting picture with a golden looked up
// by name. In the two board tests, board() fills the item table and keeps the entry numbers of the
// airline and the markers in members; drawall() reads those, so board() must run first. View,
// highlight and drawing settings live in shared global state and have to be set before the call
// that draws with them. The last test runs a separate program and checks its exit codes, output
// text and files.
class Golden : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    led_setlaycolor(-7, lyvtest::kDrill);
    led_setlaypattern(-7, 0);
    led_setlaycolor(-15, lyvtest::kClassC);
    led_setlaycolor(LDM_LAYER_ALL, 5);
  }
  // Every item kind, airlines and one marker of every error kind.
  void board() {
    LedState &s = led_st();
    s.gridx = s.gridy = 400;
    s.bgridx = s.bgridy = 800;
    s.widthlimit = 0;
    s.pickpoints = 1;
    LdmNode *t1 = place(line(1, 60, {{300, 300}, {1800, 300}, {2400, 900}}));
    // Puts this trace on net 3, the number that the highlight focus test passes to led_addhighl.
    static_cast<LdmLine *>(ldm_entry(t1->POOL)->data)->TREE = 3;
    place(line(2, 30, {{300, 600}, {1200, 1500}, {1200, 2500}}));
    place(
        ldmitem::poly(LDM_POLY_COPPER, 1, {{2600, 300}, {3600, 300}, {3600, 1100}, {2600, 1100}}));
    place(ldmitem::poly(LDM_POLY_KEEPOUT, 2, {{2700, 1300}, {3500, 1300}, {3500, 1800}}));
    place(ldmitem::poly(LDM_POLY_OUTLINE, LDM_LAYER_OUTLINE,
                        {{100, 100}, {3900, 100}, {3900, 3900}, {100, 3900}}));
    place(ldmitem::poly(LDM_POLY_DOCLINE, 1024 + 16, {{300, 3600}, {1500, 3700}, {2000, 3400}}));
    place(ldmitem::poly(LDM_POLY_DOCAREA, 1024 + 16, {{2500, 3300}, {3200, 3300}, {2800, 3700}}));
    place(ldmitem::poly(LDM_POLY_FILL, 2, {{300, 2700}, {1000, 2700}, {1000, 3200}, {300, 3200}}));
    place(text("AB", 1500, 2000, 0, 3, 1, 0));
    int d = drill(0, 0, 60);
    static_cast<LdmDrill *>(ldm_entry(d)->data)->CLASS = 3;
    int pad =
        ldmitem::poly(LDM_POLY_COPPER, -1, {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}});
    // The padstack holds pad and drill around its own origin, and both vias and both pins share
    // it. Positions add up through the nesting: pin 2 at 400 in a part placed at (2200, 1600)
    // lands at (2600, 1600).
    int ps = macro(DDB_CLASS_LAYOUTPADSTACK, "ps");
    chain(ps, {pad, d});
    place(via(2000, 2800, 0, 0, 0, ps));
    place(via(3000, 2500, 0, 0, 0, ps));
    int part = macro(DDB_CLASS_LAYOUTPART, "p2");
    int pin1 = ref("1", 0, 0, 0, 0, 0, ps), pin2 = ref("2", 400, 0, 0, 0, 0, ps);
    chain(part, {pin1, pin2});
    place(ref("IC1", 2200, 1600, 0, 0, 0, part));
    // Joins the centres of the two vias. It is created but not placed, so drawall() has to draw it
    // by its entry number.
    int air = line(LDM_LAYER_AIRLINES, 0, {{2000, 2800}, {3000, 2500}});
    (void)air;
    // Returns the entry number of a marker whose box reaches 300 right and 200 up from (x, y):
    // (300, 1800) gives a box to (600, 2000), 100 short of its neighbour at 700.
    auto error = [](int kind, double x, double y) {
      auto *e = static_cast<DrcError *>(ldm_allocrec(1, sizeof(DrcError), sizeof(DrcFigure)));
      e->RLX = float(x), e->RLY = float(y), e->RUX = float(x + 300), e->RUY = float(y + 200);
      e->CHKDIST = 150;
      e->ERRDIST = 7.5;
      e->kind = kind;
      e->LAYER = 1;
      return ldm_newentry(e, LDM_ITEM_DRCERR);
    };
    s.disttextheight = 100.0 / 96;  // a text 100 units high
    errors_ = {error(DRC_ERR_DIST, 300, 1800),      error(DRC_ERR_DOCDIST, 700, 1800),
               error(DRC_ERR_HEIGHT, 300, 2200),    error(4, 700, 2200),
               error(DRC_ERR_PARTSIDE, 300, 1400),  error(DRC_ERR_FILLNOTE, 700, 1400),
               error(DRC_ERR_PARTTYPE, 1800, 3000), error(DRC_ERR_DUPSEG, 3300, 2900)};
    airline_ = air;
  }
  void drawall() {
    // The full redraw comes first so that the airline and the markers land on top of the board.
    led_redraw();
    led_drawdefat(airline_, 2, 0, 0);
    for (int e : errors_) led_drawdrcerror(e, 2);
  }
  std::vector<int> errors_;
  int airline_ = -1;
};

TEST_F(Golden, BoardWithEveryItemAndMarker) {
  board();
  drawall();
  vistest::expectgolden("lyv_board");
}

TEST_F(Golden, BoardInSolderSideViewWithHighlightFocus) {
  board();
  vis_view.mirror = 1;
  led_st().highlfocus = 1;
  // An assertion, because without the highlight entry the picture would differ for a reason the
  // golden comparison cannot name.
  ASSERT_EQ(led_addhighl(0, 3, 1), 0);
  drawall();
  vistest::expectgolden("lyv_board_view1");
}

TEST_F(Golden, TracePrimitives) {
  LedState &s = led_st();
  s.clearance = 40;
  s.parside = 1;
  s.parspacing = 30;
  s.thermalwidth = 20;
  // No led_redraw() runs in this test, so the screen is cleared here before the primitives draw
  // straight onto it.
  vis_clearscreen();
  led_showtrace(300, 3500, 1800, 3500, 60, 1, 2, 2, 2, 0, 1);
  led_showtrace(300, 2900, 1800, 2900, 60, 1, 2, 2, 3, 0, 1);
  led_showtrace(300, 2300, 1800, 2300, 60, 1, 4, 2, 3, 1, 1);
  s.parside = 0;
  // Start and end are 1400 apart with the centre midway, which makes a half circle of radius 700.
  led_showarctrace(2200, 3000, 3600, 3000, 2900, 3000, 1, 60, 2, 3, 1, 3, 1);
  led_dc.color = 6;
  led_dc.mode = 2;
  led_drawthermal(1000, 1200, 300, 1, 0);
  s.thermal45 = 1;
  led_drawthermal(2000, 1200, 300, 1, 0);
  // The changed zoom is meant for the ruler alone and goes back to 1 before the point markers.
  s.zoom = 3;
  led_drawruler(300, 400, 3700, 400);
  s.zoom = 1;
  led_dc.pickcolor = 15;
  led_dc.pickmode = 1;
  s.markersize = 60;
  GeoPoint pts[4] = {{2600, 1600, 0}, {3600, 1600, 0}, {3600, 2200, 0}, {2800, 2400, 0}};
  led_markpoints(pts, 4, 1);
  vistest::expectgolden("lyv_traceprims");
}

TEST_F(Golden, HarnessDrawsASyntheticBoardAndRefusesMissingElements) {
  if (!tst_needprogram("lyv_harness")) return;
  std::string dir = path("harness");
  std::filesystem::create_directories(dir);
  ldmfix::SynthParams params;
  params.scale = 0.003;
  params.errors = 2;
  ldmfix::SynthBoard b = ldmfix::synthboard(params);
  std::string file = dir + "/synth.ddb";
  ASSERT_EQ(ldmfix::writesynth(file, b), 0);
  // The manual real-window check takes the board from here.
  if (const char *keep = std::getenv("LYV_KEEPBOARD"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
  // View 1 and zoom 2; "wait" is left out, since with it the program would loop until its window
  // is closed.
  TstRun r = tst_runprogram(dir, "lyv_harness", {file, b.name, dir + "/out.png", "1", "2"});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(std::filesystem::exists(dir + "/out.png"));
  r = tst_runprogram(dir, "lyv_harness", {dir + "/none.ddb", b.name, dir + "/no.png"});
  EXPECT_EQ(r.code, 255) << r.out;
  EXPECT_NE(r.out.find("none.ddb"), std::string::npos) << r.out;
  r = tst_runprogram(dir, "lyv_harness", {file, "nosuch", dir + "/no.png"});
  EXPECT_EQ(r.code, 255) << r.out;
  // Covers both failed runs, which name the same output: the harness loads the element before it
  // draws, so a failed load exits before a PNG is written.
  EXPECT_FALSE(std::filesystem::exists(dir + "/no.png"));
}

}  // namespace
