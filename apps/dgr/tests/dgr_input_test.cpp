// The point input loop: direction constraints (45-degree steps with and without locks,
// horizontal or vertical), the corner direction modes, the catch of the reference point with
// synthesized Shift and Ctrl, the element boundary question, the clamp, panning with the arrow
// keys, the coordinate panel, the display callback's modes, the waits that serve the view popup
// and the initial view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dgr_pickplan.h"
#include "led_state.h"
#include "lyv_inputfx.h"
#include "plq_window.h"
#include "sed_input.h"
#include "vis_menu.h"

using namespace dgrtest;

namespace {

constexpr unsigned kShift = 1, kCtrl = 2;  // modifier bits of synthesized keys

void click(double x, double y, int state = 0x10) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, state), 0);
}

std::vector<int> g_answers;  // answers of the next boxes (VIS_ANS_*), then "no"
std::vector<std::string> g_asked;
int answerbox(const VisBoxReq *r) {
  g_asked.push_back(r->text ? r->text : "");
  if (g_answers.empty()) return VIS_ANS_NO;
  int a = g_answers.front();
  g_answers.erase(g_answers.begin());
  return a;
}

std::vector<int> g_modes;
int logband(int mode, double *, double *, SedInputRec *) {
  g_modes.push_back(mode);
  return 0;
}

int g_popups = 0;
void countpopup() { ++g_popups; }

class Input : public PickPlan {
 protected:
  void SetUp() override {
    PickPlan::SetUp();
    vis_drawframescene(0);
    lyvtest::view(mm(200), mm(200), 0.01, 1);
    vis_snap.off = 1;
    vis_snap.gridx = vis_snap.gridy = 0;
    vis_snap.xlock = vis_snap.ylock = 0;
    led_st().dynlimits = 0;
    sed_inputreset();
    lyvinput::startscript();
    vis_boxshow = answerbox;
    g_answers.clear(), g_asked.clear(), g_modes.clear();
    g_popups = 0;
    keptpopup_ = led_shellops().viewpopup;
    vis_menureset();
    vis_menudefbegin(0);
    vis_defmenu(51, 0);
    for (int e = 0; e < 3; ++e) vis_menuaddsep(e);
    ASSERT_EQ(vis_endmainmenu(), 0);
    led_shellops().viewpopup = countpopup;
  }
  void TearDown() override {
    led_shellops().viewpopup = keptpopup_;
    vis_entry.idlefn = nullptr;
    vis_snap.xlock = vis_snap.ylock = 0;
    vis_menureset();
    PickPlan::TearDown();
  }
  // One line input from (1000, 1000) with constraint code ccode; the point it gave.
  static std::pair<double, double> line(double x, double y, int ccode) {
    click(x, y);
    EXPECT_EQ(sed_placepoint(SED_RB_LINE, 1000, 1000, 1000, 1000, nullptr, ccode), 0);
    return {vis_pointer.x, vis_pointer.y};
  }
  void (*keptpopup_)() = nullptr;
};

TEST_F(Input, ConstraintTables) {
  const struct {
    int ccode, xlock, ylock;
    double dx, dy, wx, wy;
  } cases[] = {
      // 45-degree steps without locks.
      {8, 0, 0, 10, 4, 10, 0},
      {8, 0, 0, 10, 6, 10, 10},
      {8, 0, 0, -3, 10, 0, 10},
      {8, 0, 0, -10, -6, -10, -10},
      // Horizontal or vertical; equal displacements give a vertical line.
      {1, 0, 0, 10, 4, 10, 0},
      {1, 0, 0, 4, 10, 0, 10},
      {1, 0, 0, 10, 10, 0, 10},
      // Free.
      {SED_FREECODE, 0, 0, 10, 4, 10, 4},
      // Horizontal-or-diagonal lock, vertical-or-diagonal lock.
      {8, 1, 0, 10, 4, 10, 0},
      {8, 1, 0, 10, 6, 10, 10},
      {8, 1, 0, 2, 10, 2, 2},
      {8, 0, 1, 4, 10, 0, 10},
      {8, 0, 1, 6, 10, 10, 10},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.ccode) + " " + std::to_string(c.dx) + "," + std::to_string(c.dy) +
                 " locks " + std::to_string(c.xlock) + std::to_string(c.ylock));
    sed_inputst().lockh = c.xlock, sed_inputst().lockv = c.ylock;
    auto p = line(1000 + c.dx, 1000 + c.dy, c.ccode);
    EXPECT_DOUBLE_EQ(p.first, 1000 + c.wx);
    EXPECT_DOUBLE_EQ(p.second, 1000 + c.wy);
    // Both locks are off after a point.
    EXPECT_EQ(sed_inputst().lockh + sed_inputst().lockv, 0);
  }
  // A line with automatic corners on takes horizontal or vertical as free.
  sed_ipar(SED_IP_AUTOCORNER) = 1;
  auto p = line(1010, 1004, 1);
  EXPECT_DOUBLE_EQ(p.second, 1004);
}

TEST_F(Input, CornerDirectionModes) {
  // Mode 2: the reference nearer by the sum of the distances; the corner choice follows.
  sed_ipar(SED_IP_ANGLEDIR) = 2;
  click(2010, 1004);
  ASSERT_EQ(sed_placepoint(SED_RB_LINE, 1000, 1000, 2000, 1000, nullptr, 8), 0);
  EXPECT_DOUBLE_EQ(vis_pointer.x, 2010);
  EXPECT_DOUBLE_EQ(vis_pointer.y, 1000);
  EXPECT_EQ(sed_inputst().corner, 1);
  // With corner choice 1 the references are taken in the other order: the start point is now
  // the second reference, and the nearer one.
  click(1010, 1006);
  ASSERT_EQ(sed_placepoint(SED_RB_LINE, 1000, 1000, 2000, 1000, nullptr, 8), 0);
  EXPECT_DOUBLE_EQ(vis_pointer.x, 1010);
  EXPECT_DOUBLE_EQ(vis_pointer.y, 1010);
  EXPECT_EQ(sed_inputst().corner, 1);
  sed_inputst().corner = 0;
  // Mode 1 with the grid on: the snapped point left of and not below the raw pointer takes the
  // second reference.
  sed_ipar(SED_IP_ANGLEDIR) = 1;
  vis_snap.off = 0;
  vis_snap.gridx = vis_snap.gridy = 10;
  click(2008, 1002);  // snaps to (2010, 1000): right of and below the raw point: first reference
  ASSERT_EQ(sed_placepoint(SED_RB_LINE, 1000, 1000, 2000, 1000, nullptr, 8), 0);
  EXPECT_DOUBLE_EQ(vis_pointer.y, 1000);
  click(2003, 1018);  // snaps to (2000, 1020): left of and above: from (2000, 1000) vertical
  ASSERT_EQ(sed_placepoint(SED_RB_LINE, 1000, 1000, 2000, 1000, nullptr, 8), 0);
  EXPECT_DOUBLE_EQ(vis_pointer.x, 2000);
  EXPECT_DOUBLE_EQ(vis_pointer.y, 1020);
}

TEST_F(Input, CatchReturnsTheReferencePointOffTheGrid) {
  vis_snap.off = 0;
  vis_snap.gridx = vis_snap.gridy = 1000;
  // The pointer near the reference (1003, 1007); Shift and Ctrl pressed: the pass that reads
  // them ends the input with the reference point itself, off the grid.
  vis_pointer.x = 1300, vis_pointer.y = 1200;
  lyvtest::play({[] {
    plq_synthkey(PLQ_KEY_SHIFT, 1, kShift, 0);
    plq_synthkey(PLQ_KEY_CONTROL, 1, kShift | kCtrl, 0);
  }});
  int r = sed_placepoint(SED_RB_LINE, 1003, 1007, 1003, 1007, nullptr, SED_FREECODE);
  plq_synthkey(PLQ_KEY_CONTROL, 0, kShift, 0);
  plq_synthkey(PLQ_KEY_SHIFT, 0, 0, 0);
  ASSERT_EQ(r, 0);
  EXPECT_DOUBLE_EQ(vis_pointer.x, 1003);
  EXPECT_DOUBLE_EQ(vis_pointer.y, 1007);
}

TEST_F(Input, BoundaryQuestionAnsweredFromTheQueue) {
  auto answer = [](const char *a) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, a, 0, 0, 0), 0);
  };
  // Outside the boundary (0..400 mm): "N" goes on, the next click inside ends the input.
  click(mm(410), mm(100));
  answer("N");
  click(mm(390), mm(100));
  ASSERT_EQ(sed_placepoint(SED_RB_LINE, 0, 0, 0, 0, nullptr, SED_FREECODE), 0);
  EXPECT_NEAR(vis_pointer.x, mm(390), 1e-6);
  EXPECT_EQ(vis_iactcount(), 0);
  EXPECT_EQ(led_st().dynlimits, 0);
  // "J": accepted, dynamic boundaries on; the next point outside is not asked about.
  click(mm(410), mm(100));
  answer("J");
  ASSERT_EQ(sed_placepoint(SED_RB_LINE, 0, 0, 0, 0, nullptr, SED_FREECODE), 0);
  EXPECT_NEAR(vis_pointer.x, mm(410), 1e-6);
  EXPECT_EQ(led_st().dynlimits, 1);
  click(mm(420), mm(100));
  ASSERT_EQ(sed_placepoint(SED_RB_LINE, 0, 0, 0, 0, nullptr, SED_FREECODE), 0);
  EXPECT_TRUE(g_asked.empty());
  // Without dynamic boundaries a point on the boundary is inside; the waits of mode 1 let
  // points leave it without a question and keep the setting.
  led_st().dynlimits = 0;
  click(mm(400), 0);
  ASSERT_EQ(sed_placepoint(SED_RB_LINE, 0, 0, 0, 0, nullptr, SED_FREECODE), 0);
  click(mm(450), mm(100));
  ASSERT_EQ(sed_waitpoint(1), 0);
  EXPECT_NEAR(vis_pointer.x, mm(450), 1e-6);
  EXPECT_EQ(led_st().dynlimits, 0);
  EXPECT_TRUE(g_asked.empty());
}

TEST_F(Input, PanningAtTheEdge) {
  // The pointer into the right edge band pans by half the visible width while the point lies
  // inside the boundary; a click ends the input.
  lyvtest::view(mm(100), mm(200), 0.01, 1);  // the right edge inside the boundary
  double cx = vis_view.cx, w = vis_view.xmax - vis_view.xmin;
  vis_pointer.x = cx, vis_pointer.y = vis_view.cy;
  lyvtest::play({[] { lyvinput::moveto(vis_view.cx, vis_view.cy); },
                 [] {
                   plq_synthmouse(0, 0, vis_view.left + vis_view.vieww - 2,
                                  VIS_SCENE_H - 1 - (vis_view.bottom + vis_view.viewh / 2), 0, 0);
                 },
                 [] { lyvinput::clickat(vis_view.cx + 1000, vis_view.cy + 1000); }});
  ASSERT_EQ(sed_waitpoint(0), 0);
  EXPECT_NEAR(vis_view.cx, cx + w / 2, 1e-6);
}

TEST_F(Input, PanelCallbackModesAndWaits) {
  // Mode sequence: start, draw, then erase at the end, then the end call.
  // A pass that ends the input draws no band.
  SedInputRec rec;
  click(1500, 1200);
  double x, y;
  ASSERT_EQ(sed_inputloop(logband, &rec, 0, 0, 1000, 1000, 1000, 1000, &x, &y), 0);
  EXPECT_EQ(g_modes, (std::vector<int>{2, 3}));
  // A move without button, the same point again, then a click elsewhere.
  g_modes.clear();
  click(1500, 1200, 0);
  click(1500, 1200, 0);
  click(1600, 1200);
  ASSERT_EQ(sed_inputloop(logband, &rec, 0, 0, 1000, 1000, 1000, 1000, &x, &y), 0);
  EXPECT_EQ(g_modes, (std::vector<int>{2, 1, 4, 0, 3}));
  // The panel shows the point relative to the origin, in mm or inch.
  sed_elem.hdr.ox = 500;
  click(mm(10) + 500, 1000);
  ASSERT_EQ(sed_inputloop(logband, &rec, 0, 0, 0, 0, 0, 0, &x, &y), 0);
  EXPECT_STREQ(vis_getmenutext(51, 0), "X :    10.0000mm");
  EXPECT_STREQ(vis_getmenutext(51, 2), "");
  sed_ipar(SED_IP_UNITS) = 1;
  click(96 * 10 + 500, 960);
  ASSERT_EQ(sed_inputloop(logband, &rec, 0, 0, 0, 0, 0, 0, &x, &y), 0);
  EXPECT_STREQ(vis_getmenutext(51, 0), "X :     1.0000\"");
  EXPECT_STREQ(vis_getmenutext(51, 1), "Y :     1.0000\"");
  // Results of one pass: right button 1, middle 2; the wait serves the view popup and goes on.
  click(1000, 1000, 0x20);
  EXPECT_EQ(sed_inputplain(0), 1);
  click(1000, 1000, 0x40);
  EXPECT_EQ(sed_inputplain(0), 2);
  click(1000, 1000, 0x40);
  click(1200, 1000);
  EXPECT_EQ(sed_waitpoint(0), 0);
  EXPECT_EQ(g_popups, 1);
  click(1000, 1000, 0x40);
  click(1000, 1000, 0x20);
  EXPECT_EQ(sed_waitpoint(0), 1);
  EXPECT_EQ(g_popups, 2);
}

TEST_F(Input, InitialView) {
  sed_elem.hdr = SedHeader{0, 0, 4000, 2000, 0, 0, 1, "", 0};
  led_st().zoom = 3;
  sed_view().hlmask = 2;
  sed_initview();
  EXPECT_EQ(led_st().zoom, 1);
  EXPECT_EQ(sed_view().hlmask, 0);
  EXPECT_NEAR(vis_view.cx, 2000, 1);
  EXPECT_NEAR(vis_view.cy, 1000, 1);
}

}  // namespace
