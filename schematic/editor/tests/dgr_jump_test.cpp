// Coordinate jumps, the point input with its popup and the User Language point hooks, answered
// from the interaction queue: the boundary rule of absolute and relative jumps, polar input with
// radius 0, inch answers, askcoord in metres, the popup's jumps, origin and cancel, a polygon
// turned and mirrored in place, vux_inpoint types and vux_inpointmenu's callback answers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dgr_pickplan.h"
#include "geo_point.h"
#include "led_input.h"
#include "led_state.h"
#include "lyv_inputfx.h"
#include "sed_input.h"
#include "sed_jump.h"
#include "vis_menu.h"

using namespace dgrtest;

namespace {

void click(double x, double y, int state = 0x10) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, state), 0);
}
void text(const char *t) { ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0), 0); }
void entry(int e) { ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, e, 0, 0x10), 0); }

std::vector<int> g_answers;
std::vector<std::pair<double, double>> g_seen;
int callback(double *x, double *y, void *) {
  g_seen.push_back({*x, *y});
  *x += 0.001;
  int a = g_answers.empty() ? -1 : g_answers.front();
  if (!g_answers.empty()) g_answers.erase(g_answers.begin());
  return a;
}

class Jump : public PickPlan {
 protected:
  void SetUp() override {
    PickPlan::SetUp();
    vis_drawframescene(0);
    lyvtest::view(mm(200), mm(200), 0.01, 1);
    vis_snap.off = 1;
    led_st().dynlimits = 0;
    sed_inputreset();
    lyvinput::startscript();
    vis_menureset();
    vis_menudefbegin(0);
    vis_defmenu(51, 0);
    for (int e = 0; e < 3; ++e) vis_menuaddsep(e);
    vis_defmenu(101, 2);
    for (int e = 0; e < 6; ++e) vis_menuaddalways(e, ("e" + std::to_string(e)).c_str());
    vis_defmenu(131, 2);
    for (int e = 0; e < 9; ++e) vis_menuaddalways(e, ("p" + std::to_string(e)).c_str());
    ASSERT_EQ(vis_endmainmenu(), 0);
    g_answers.clear(), g_seen.clear();
    list_ = GeoPointList{};
    led_setinpointlist(&list_);
  }
  void TearDown() override {
    led_setinpointlist(nullptr);
    geo_clearpoly(&list_);
    vis_entry.idlefn = nullptr;
    vis_menureset();
    EXPECT_EQ(vis_iactcount(), 0);
    PickPlan::TearDown();
  }
  GeoPointList list_;
};

TEST_F(Jump, BoundaryRuleOfAbsoluteAndRelativeJumps) {
  // Absolute: a point exactly on the boundary (x 400 mm) is taken without a question.
  text("400");
  text("100");
  ASSERT_EQ(sed_jumpabs(0, 0, 0), 0);
  EXPECT_NEAR(vis_pointer.x, mm(400), 1e-6);
  EXPECT_NEAR(vis_pointer.y, mm(100), 1e-6);
  // Relative to (300, 100) mm: the same point asks; "N" cancels, the cursor stays.
  vis_pointer.x = 7, vis_pointer.y = 8;
  text("100");
  text("N");
  EXPECT_EQ(sed_jumprel(mm(300), mm(100), 0), -1);
  EXPECT_EQ(vis_pointer.x, 7);
  // "J" switches dynamic boundaries on and takes it.
  text("100");
  text("J");
  text("0");
  ASSERT_EQ(sed_jumprel(mm(300), mm(100), 0), 0);
  EXPECT_NEAR(vis_pointer.x, mm(400), 1e-6);
  EXPECT_EQ(led_st().dynlimits, 1);
  // Beyond the boundary in an absolute jump asks too (dynamic boundaries off again).
  led_st().dynlimits = 0;
  text("410");
  text("N");
  EXPECT_EQ(sed_jumpabs(0, 0, 0), -1);
  // An inch answer; an invalid number cancels.
  text("1\"");
  text("-2\"");
  ASSERT_EQ(sed_jumprel(mm(100), mm(100), 0), 0);
  EXPECT_NEAR(vis_pointer.x, mm(100) + 960, 1e-6);
  EXPECT_NEAR(vis_pointer.y, mm(100) - 1920, 1e-6);
  text("abc");
  EXPECT_EQ(sed_jumpabs(0, 0, 0), -1);
}

TEST_F(Jump, PolarInput) {
  // Absolute polar: from the origin.
  sed_elem.hdr.ox = mm(10), sed_elem.hdr.oy = mm(20);
  text("@");
  text("5");
  text("90");
  ASSERT_EQ(sed_jumpabs(0, 0, 0), 0);
  EXPECT_NEAR(vis_pointer.x, mm(10), 1e-6);
  EXPECT_NEAR(vis_pointer.y, mm(25), 1e-6);
  // Relative polar with radius 0: the end point placed along 45 degrees from the reference.
  text("@");
  text("0");
  text("45");
  click(mm(110), mm(112));
  ASSERT_EQ(sed_jumprel(mm(100), mm(100), 0), 0);
  EXPECT_NEAR(vis_pointer.x, mm(111), 1e-6);
  EXPECT_NEAR(vis_pointer.y, mm(111), 1e-6);
  // Cancelling the end point cancels the jump.
  text("@");
  text("0");
  text("45");
  click(0, 0, 0x20);
  EXPECT_EQ(sed_jumprel(mm(100), mm(100), 0), -1);
}

TEST_F(Jump, AskcoordInMetres) {
  double x = 0.01, y = 0.02;
  text("5");
  text("7");
  ASSERT_EQ(sed_askcoord(&x, &y, 1), 0);
  EXPECT_NEAR(x, 0.005, 1e-12);
  EXPECT_NEAR(y, 0.007, 1e-12);
  x = 0.01, y = 0.02;
  text("5");
  text("7");
  ASSERT_EQ(sed_askcoord(&x, &y, 0), 0);
  EXPECT_NEAR(x, 0.015, 1e-12);
  EXPECT_NEAR(y, 0.027, 1e-12);
}

TEST_F(Jump, PopupOfThePointInput) {
  // Right button: the popup; "Sprung &0,0" takes the origin.
  sed_elem.hdr.ox = mm(3), sed_elem.hdr.oy = mm(4);
  click(0, 0, 0x20);
  entry(4);
  ASSERT_EQ(sed_getpoint(SED_RB_LINE, 0, 0, mm(50), mm(50)), 0);
  EXPECT_NEAR(vis_pointer.x, mm(3), 1e-6);
  // "&Weiter", then a click; a relative jump from the jump reference.
  click(0, 0, 0x20);
  entry(1);
  click(mm(60), mm(60));
  ASSERT_EQ(sed_getpoint(SED_RB_LINE, 0, 0, mm(50), mm(50)), 0);
  EXPECT_NEAR(vis_pointer.x, mm(60), 1e-6);
  click(0, 0, 0x20);
  entry(2);
  text("1");
  text("2");
  ASSERT_EQ(sed_getpoint(SED_RB_LINE, mm(70), mm(70), mm(50), mm(50)), 0);
  EXPECT_NEAR(vis_pointer.x, mm(71), 1e-6);
  EXPECT_NEAR(vis_pointer.y, mm(72), 1e-6);
  // "&Abbruch" and the popup's cancel.
  click(0, 0, 0x20);
  entry(5);
  EXPECT_EQ(sed_getpoint(SED_RB_LINE, 0, 0, mm(50), mm(50)), -1);
}

TEST_F(Jump, PolygonTurnsAndMirrorsInPlace) {
  int o = sch::poly(SED_POLY_LINE, {{10, 0, 0}, {20, 5, 0}, {0, -7, 0}});
  sed_obj(o)->refcount++;
  auto *p = static_cast<SedPoly *>(sed_objrec(o, SED_OBJ_POLY));
  const std::vector<GeoPoint> first(p->points, p->points + p->count);
  auto same = [&] {
    for (int i = 0; i < p->count; i++)
      if (std::fabs(p->points[i].x - first[i].x) > 1e-3 ||
          std::fabs(p->points[i].y - first[i].y) > 1e-3)
        return false;
    return true;
  };
  // Left once: (x, y) -> (-y, x); four times: as before; the input cancelled keeps the turn.
  click(0, 0, 0x20);
  entry(4);
  click(0, 0, 0x20);
  entry(8);
  EXPECT_EQ(sed_getpoint(o, 0, 0, mm(50), mm(50)), -1);
  EXPECT_FLOAT_EQ(p->points[1].x, -5);
  EXPECT_FLOAT_EQ(p->points[1].y, 20);
  for (int k = 0; k < 3; k++) {
    click(0, 0, 0x20);
    entry(4);
  }
  click(mm(50), mm(50));
  ASSERT_EQ(sed_getpoint(o, 0, 0, mm(50), mm(50)), 0);
  EXPECT_TRUE(same());
  // Right, then a typed 90 degrees: back. Mirror twice: back, in order and coordinates.
  click(0, 0, 0x20);
  entry(5);
  click(0, 0, 0x20);
  entry(6);
  text("90");
  click(0, 0, 0x20);
  entry(7);
  click(0, 0, 0x20);
  entry(7);
  click(mm(50), mm(50));
  ASSERT_EQ(sed_getpoint(o, 0, 0, mm(50), mm(50)), 0);
  EXPECT_TRUE(same());
  // One mirror: reversed order, y negated.
  click(0, 0, 0x20);
  entry(7);
  click(mm(50), mm(50));
  ASSERT_EQ(sed_getpoint(o, 0, 0, mm(50), mm(50)), 0);
  EXPECT_NEAR(p->points[0].x, 0, 1e-3);
  EXPECT_NEAR(p->points[0].y, 7, 1e-3);
}

TEST_F(Jump, PositionOnASegment) {
  double f = -1;
  EXPECT_EQ(sed_getsegpos(mm(10), mm(10), mm(10), mm(10), &f), -1);
  EXPECT_EQ(f, -1);
  // A point whose projection falls before the start asks again; the next gives the fraction.
  click(mm(5), mm(12));
  click(mm(12.5), mm(8));
  ASSERT_EQ(sed_getsegpos(mm(10), mm(10), mm(20), mm(10), &f), 0);
  EXPECT_NEAR(f, 0.25, 1e-9);
  // The popup: "Sprung &0,0" onto the origin, which lies before the start: asked again, then
  // cancelled.
  click(0, 0, 0x20);
  entry(4);
  click(0, 0, 0x20);
  entry(5);
  EXPECT_EQ(sed_getsegpos(mm(10), mm(10), mm(20), mm(10), &f), -1);
}

TEST_F(Jump, UserLanguagePointHooks) {
  double x = 0, y = 0;
  // Type 1 (rectangle band) and 14 (plain point): the clicked point in metres.
  click(mm(120), mm(80));
  ASSERT_EQ(sed_ulinpoint(0.1, 0.1, &x, &y, 1), 0);
  EXPECT_NEAR(x, 0.12, 1e-9);
  EXPECT_NEAR(y, 0.08, 1e-9);
  click(mm(450), mm(80));  // a plain point may leave the boundary
  ASSERT_EQ(sed_ulinpoint(0.1, 0.1, &x, &y, 14), 0);
  EXPECT_NEAR(x, 0.45, 1e-9);
  EXPECT_EQ(led_st().dynlimits, 0);
  // Type 9 with fewer than two points: -1; with two: a point; the band width back to 0.
  EXPECT_EQ(sed_ulinpoint(0.1, 0.1, &x, &y, 9), -1);
  geo_addpoint(&list_, 0, 0, 0);
  EXPECT_EQ(sed_ulinpoint(0.1, 0.1, &x, &y, 9), -1);
  geo_addpoint(&list_, 100, 0, 0);
  sed_dpar(3) = 50;
  click(mm(130), mm(80));
  ASSERT_EQ(sed_ulinpoint(0.1, 0.1, &x, &y, 9), 0);
  EXPECT_NEAR(x, 0.13, 1e-9);
  EXPECT_EQ(sed_dpar(3), 0);
  // Cancelled: -1.
  click(0, 0, 0x20);
  entry(5);
  EXPECT_EQ(sed_ulinpoint(0.1, 0.1, &x, &y, 2), -1);
}

TEST_F(Jump, PointMenuCallbackAnswers) {
  double x = 0, y = 0;
  const struct {
    std::vector<int> answers;
    int result;
    double wantx;  // metres, for result 0
  } cases[] = {
      {{0}, 0, 0.101},     // take the (moved) point and end
      {{1, 0}, 0, 0.101},  // go on, then end
      {{9001, 0}, 0, 0.101}, {{2, 0}, 0, 0.101}, {{5, 0}, 0, 0.101},  // any other answer goes on
      {{-1}, -1, 0},         {{9000}, -1, 0},
  };
  for (const auto &c : cases) {
    g_answers = c.answers;
    g_seen.clear();
    for (size_t k = 0; k < c.answers.size(); k++) click(mm(100), mm(100), 0x20);
    int r = sed_ulinpointmenu(0.05, 0.05, &x, &y, 2, callback, nullptr);
    EXPECT_EQ(r, c.result) << c.answers[0];
    EXPECT_EQ(g_seen.size(), c.answers.size()) << c.answers[0];
    if (r == 0) {
      EXPECT_NEAR(x, c.wantx, 1e-9) << c.answers[0];
    }
  }
  // A type outside 1..13 is refused.
  EXPECT_EQ(sed_ulinpointmenu(0.05, 0.05, &x, &y, 14, callback, nullptr), -1);
}

}  // namespace
