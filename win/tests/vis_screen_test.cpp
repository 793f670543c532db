// The frame on the main window: both frame styles against golden images, the message line and
// its history, world drawing with clipping at the device limits, grids, popup areas and choices.
#include <stdlib.h>

#include <cmath>

#include "vis_display.h"
#include "vis_frame.h"
#include "vis_msgline.h"
#include "vis_open.h"
#include "vis_popup.h"
#include "vis_svc.h"
#include "vis_testenv.h"
#include "vis_view.h"
#include "vis_world.h"

namespace {

uint32_t fakeclock;
uint32_t faketicks() { return fakeclock; }

class Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::openwindow();
    vis_pumpmessages();
  }
  void TearDown() override {
    vis_setticksource(nullptr);
    unsetenv("VUX_MAXCOORD");
    unsetenv("VUX_MINCOORD");
  }
};

TEST_F(Screen, FrameStylesMatchTheirGoldenImages) {
  vis_drawframescene(0);
  EXPECT_EQ(vis_getframestyle(), 1);
  // 320 x 240 with a side list of 18 characters and a tool bar of two rows below.
  EXPECT_EQ(vis_view.left, 4);
  EXPECT_EQ(vis_view.right, 168);
  EXPECT_EQ(vis_view.bottom, 59);
  EXPECT_EQ(vis_view.top, 235);
  EXPECT_EQ(vis_layout.g.side.left, 172);
  EXPECT_EQ(vis_layout.workcols, 165 / 8);
  vistest::expectgolden("vis_frame_classic");
  vis_drawframescene(1);
  EXPECT_EQ(vis_getframestyle(), 2);
  EXPECT_EQ(vis_view.right, 320 - 17 - 5);
  EXPECT_EQ(vis_view.bottom, 36 + 6 + 32 + 9 + 17);
  vistest::expectgolden("vis_frame_menubar");
  vis_drawframescene(0);
}

TEST_F(Screen, IdleUpdateReportsRedrawRequests) {
  vis_drawframescene(0);
  vis_idleupdate();
  vis_open.redrawreq = 1;
  EXPECT_EQ(vis_idleupdate(), 1);
  EXPECT_EQ(vis_idleupdate(), 0);
  vis_settbsize(0, 0);
  vis_relayout();  // the frame without tool bar: the work area reaches down to the message line
  EXPECT_EQ(vis_view.bottom, 16 + 5);
  EXPECT_EQ(vis_view.viewh, vis_view.top - vis_view.bottom + 1);
}

TEST_F(Screen, MessageHistoryKeepsFifty) {
  vis_msgreset();
  EXPECT_EQ(vis_msgline.browse, -1);
  char text[32];
  for (int i = 1; i <= 51; ++i) {
    std::snprintf(text, sizeof text, "Meldung %d", i);
    vis_errmsg(text);
  }
  EXPECT_EQ(vis_msgline.count, 50);
  EXPECT_EQ(vis_msgline.browse, 49);
  EXPECT_STREQ(vis_msgline.hist[vis_msgline.newest], "Meldung 51");
  EXPECT_STREQ(vis_msgline.hist[(vis_msgline.newest + 1) % 50], "Meldung 2");
  vis_errmsgf("a\tb\nc%d", 7);
  EXPECT_STREQ(vis_msgline.text, "a b c7");
  vis_sethisttitle("In Meldungshistorie blaettern (%d/%d)");
  vis_msghisttip();
  EXPECT_STREQ(vis_msgline.tiptext, "In Meldungshistorie blaettern (50/50)");
  vis_sethisttitle(nullptr);
}

TEST_F(Screen, ErrorHighlightEndsAfter250Milliseconds) {
  vis_drawframescene(0);
  vis_setticksource(faketicks);
  const VisRect &m = vis_layout.g.msg;
  auto msgpixel = [&] { return vistest::pixel(m.right - 2, m.bottom + 1); };
  const uint32_t text = vis_colorslot(vis_msgline.textcolor);
  const uint32_t back = vis_colorslot(vis_msgline.backcolor);
  struct Case {
    uint32_t shown, early, late;
  } cases[] = {{1000, 1250, 1251}, {0xFFFFFF80u, 0, 1}};  // the second near the wrap-around
  for (const Case &c : cases) {
    fakeclock = c.shown;
    vis_errmsg("Fehler");
    EXPECT_EQ(msgpixel(), text);
    fakeclock = c.early;
    vis_mainwndproc(PLQ_WM_NULL, 0, 0);
    EXPECT_EQ(vis_msgline.highlight, 1) << c.shown;
    EXPECT_EQ(msgpixel(), text);
    fakeclock = c.late;
    vis_mainwndproc(PLQ_WM_NULL, 0, 0);
    EXPECT_EQ(vis_msgline.highlight, 0) << c.shown;
    EXPECT_EQ(msgpixel(), back);
  }
  vis_errmsg("x");
  vis_msgblank();
  EXPECT_EQ(vis_msgline.highlight, 0);
}

// What waits to be shown is the box of the pixels drawn (the clip box of the viewport drawn
// into); shown, nothing waits.
TEST_F(Screen, ShowsOnlyTheChangedBox) {
  int l = 0, t = 0, r = 0, b = 0;
  vis_showframe();
  EXPECT_EQ(vis_framechanged(&l, &t, &r, &b), 0);
  int h = 0;  // rows of the drawing area, the frame's from the top
  vis_getdrawsize(nullptr, &h);
  ASSERT_GT(h, 40);
  vis_setviewport(10, 20, 29, 39);  // rows from the bottom
  vis_fillpixrect(-5, -5, 100, 100, 3, 0);
  vis_setviewport(40, 20, 49, 24);
  vis_fillpixrect(0, 0, 3, 3, 3, 0);
  ASSERT_EQ(vis_framechanged(&l, &t, &r, &b), 1);
  EXPECT_EQ(l, 10);
  EXPECT_EQ(r, 50);
  EXPECT_EQ(t, h - 40);
  EXPECT_EQ(b, h - 20);
  vis_showframe();
  EXPECT_EQ(vis_framechanged(&l, &t, &r, &b), 0);
}

TEST_F(Screen, WorldDrawingClippedAtTheDeviceLimits) {
  setenv("VUX_MINCOORD", "-10", 1);
  setenv("VUX_MAXCOORD", "150", 1);
  vis_drawframescene(0);
  vis_clearscreen();
  vis_view.truex = vis_view.truey = 1;
  vis_setscale(1);
  vis_setscrollbars(0, 0);  // visible -82.5 .. 82.5 by -88.5 .. 88.5
  std::vector<uint32_t> empty = vistest::frame();
  vis_drawline(500, 500, 600, 700, 15, 0);  // wholly outside: nothing
  EXPECT_EQ(vistest::frame(), empty);
  vis_drawline(-1000, 0, 0, 0, 15, 0);  // cut at the world value of the limit
  vis_drawcircle(20, 0, 60, 0, 11, 0);  // centre beyond the upper limit, reaching into the view
  vis_fillcircle(-60, -20, -100, -20, 12, 0);  // arcs cut at the lower limit
  vis_drawroundrect(-130, 40, 60, 80, 15, 1, 10, 0);
  vis_drawroundrect(-130, -80, 60, -40, 12, 4 | 0, 14, 0);  // dashed outline
  vis_drawcirclemode(0, -20, 0, 0, 8, 13, 0);               // dotted circle
  vistest::expectgolden("vis_world_clip");
  unsetenv("VUX_MINCOORD");
  unsetenv("VUX_MAXCOORD");
  vis_relayout();
}

// Figures from a damaged file: a point that is no number puts the figure nowhere (nothing is
// drawn, nothing converted); an arc of a radius far beyond the window and a dashed outline far
// longer than it end at once; dashes of less than a quarter pixel draw as the line itself.
TEST_F(Screen, FarAndNoNumberFiguresStayBounded) {
  vis_drawframescene(0);
  vis_clearscreen();
  vis_view.truex = vis_view.truey = 1;
  vis_setscale(1);
  vis_setscrollbars(0, 0);  // visible -82.5 .. 82.5 by -88.5 .. 88.5
  const std::vector<uint32_t> empty = vistest::frame();
  vis_drawline(double(NAN), 0, 40, 40, 15, 0);
  vis_drawcircle(10, 10, double(NAN), 0, 15, 0);
  VisPoint tri[3] = {{0, 0, 0}, {40, float(NAN), 0}, {40, 40, 0}};
  vis_drawpoly(tri, 3, 1, 15, 0);
  EXPECT_EQ(vistest::frame(), empty);
  // A quarter of a circle of radius 1e37 through the view, and a dashed box 6e9 wide across it.
  vis_drawarc(0, 0, -1e37, 0, -1e37, 1e37, 1, 15, 0);
  vis_drawrect(-3e9, -40, 3e9, 40, 4, 12, 0);
  EXPECT_NE(vistest::frame(), empty);
  // At a scale where a dash is a tiny part of a pixel the dashed box is the solid one.
  vis_setdash(2, 0.25);
  vis_setscale(1e-6);
  vis_setscrollbars(0, 0);
  vis_clearscreen();
  vis_drawrect(-3e7, -2e7, 3e7, 2e7, 0, 12, 0);
  const std::vector<uint32_t> solid = vistest::frame();
  EXPECT_NE(solid, empty);
  vis_clearscreen();
  vis_drawrect(-3e7, -2e7, 3e7, 2e7, 4, 12, 0);
  EXPECT_EQ(vistest::frame(), solid);
  vis_relayout();
}

TEST_F(Screen, GridSpacingOfOnePixel) {
  vis_drawframescene(0);
  vis_clearscreen();
  vis_view.truex = vis_view.truey = 1;
  vis_setscale(1);
  vis_setscrollbars(0, 0);
  std::vector<uint32_t> empty = vistest::frame();
  vis_drawgrid(0, 0, 1, 5, 0, 15, 0);  // x spacing of exactly one pixel: not drawn
  EXPECT_EQ(vistest::frame(), empty);
  vis_drawgrid(0, 0, 5, 1, 0, 15, 0);  // y spacing of exactly one pixel: drawn
  EXPECT_NE(vistest::frame(), empty);
  vis_clearscreen();
  vis_drawgrid(0, 0, 20, 20, 1, 15, 0);  // line grid
  int col = vis_view.left + vis_worldtocol(20);
  EXPECT_EQ(vistest::pixel(col, vis_view.bottom + 5), vis_colorslot(15));
}

TEST_F(Screen, PopupAreaAndChoices) {
  vis_drawframescene(0);
  vis_popclose();
  vis_popreset();
  const VisPopArea &a = vis_pop.area[0];
  EXPECT_EQ(a.left, vis_view.left + 4);
  EXPECT_EQ(a.right, vis_view.right - 4);
  EXPECT_EQ(a.bottom, vis_view.bottom + 4);
  EXPECT_EQ(a.top, vis_view.top - 4);
  EXPECT_EQ(a.slack, a.top - (16 * vis_pop.rows0 + a.bottom));
  double l, b, r, t;
  vis_popcenter(0, 0, 1, 1, 9, 4, &l, &b, &r, &t);
  EXPECT_NEAR(r - l, 10.0 / vis_layout.workcols, 1e-12);
  EXPECT_NEAR(t - b, 5.0 / vis_layout.workrows, 1e-12);
  vis_choiceclr();
  vis_tbbutton("eins", 0, 0, 20, 20);
  vis_tbbutton("zwei", 10, 10, 30, 30);
  char *res = nullptr;
  EXPECT_EQ(vis_choicehit(15, 15, &res), 1);
  EXPECT_STREQ(res, "zwei");
  EXPECT_EQ(vis_choicehit(5, 5, &res), 1);
  EXPECT_STREQ(res, "eins");
  EXPECT_EQ(vis_choicehit(40, 40, &res), 0);
  vis_popsetarea(1);
  vis_tbclr();
  vis_tbbutton("t", 0, 0, 15, 15);
  vis_settbtip("Werkzeug Eins");
  vis_tbbutton("?tooltip?", 0, 0, 0, 0);  // zeros: the last tool bar choice gets it
  EXPECT_EQ(vis_pop.tool.back().tooltip, "Werkzeug Eins");
  EXPECT_EQ(vis_pop.tool.back().id, 0x10000);
  EXPECT_EQ(vis_settooltip(0x10000, nullptr), 0);
  EXPECT_EQ(vis_pop.tool.back().hastip, 0);
  EXPECT_EQ(vis_tbhit(3, 3, &res), 1);
  int w = -1, h = -1;
  EXPECT_EQ(vis_dialbmpalloc(2, 3, 1, &w, &h), 0);
  EXPECT_EQ(w, -1);
  EXPECT_EQ(vis_dialbmpalloc(2, 3, 5, &w, &h), 0);
  EXPECT_EQ(w, int(vis_layout.bmpcw * 3));
  EXPECT_EQ(vis_pop.area[5].top, h - 1);
  vis_popsetarea(0);
  EXPECT_EQ(vis_setmousetext("klick"), 0);
  EXPECT_EQ(vis_choicehit(1, 1, &res), 1);
  EXPECT_STREQ(res, "klick");
  vis_choiceclr();
  vis_tbclr();
}

}  // namespace
