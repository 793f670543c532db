// Point input: the right-button menus (queued menu answers), rotating and mirroring a hanging
// polygon, its point mean as pick point, the jump to the origin, the typed jumps, rotation by a
// typed angle and the layer change by polygon kind, the position along a segment and the User
// Language point input types.
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ddb.h"
#include "geo_point.h"
#include "ldm_layer.h"
#include "led_color.h"
#include "led_input.h"
#include "led_rubber.h"
#include "lyv_board.h"
#include "lyv_inputfx.h"
#include "plq_window.h"
#include "utl_mem.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_menu.h"
#include "vis_pointer.h"

namespace {

using lyvtest::LyvTest;
using namespace lyvinput;

void click(double x, double y) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, 0x10), 0);
}
void rightclick(double x, double y) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, 0x20), 0);
}
// A queued menu answer picked with the left button.
void menu(int entry) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, 0x10), 0);
}
// A queued text answer.
void text(const char *t) { ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0), 0); }
constexpr char CANCEL[] = "\x03";
constexpr double MM = 37.795275590551185;

class InPoint : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    definemenus(true);
    vis_snap.off = 1;
    vis_clriactqueue();
    startscript();
    geo_clearpoly(&list_);
    led_setinpointlist(&list_);
  }
  void TearDown() override {
    vis_entry.idlefn = nullptr;
    vis_clriactqueue();
    led_setinpointlist(nullptr);
    geo_clearpoly(&list_);
    vis_menureset();
    LyvTest::TearDown();
  }
  static std::vector<GeoPoint> points(int entry) {
    auto *p = static_cast<LdmPoly *>(ldm_entry(entry)->data);
    return std::vector<GeoPoint>(p->P, p->P + p->PN);
  }
  static bool same(const std::vector<GeoPoint> &a, const std::vector<GeoPoint> &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].type != b[i].type) return false;
    return true;
  }
  GeoPointList list_;
};

TEST_F(InPoint, RotatingFourTimesAndMirroringTwiceRestoreThePolygon) {
  int sq = ldmitem::poly(LDM_POLY_DOCAREA, 1024 + 16,
                         {{0, 0}, {10, 0}, {13.5, 7.25, 1}, {10, 10}, {0, 10}});
  std::vector<GeoPoint> orig = points(sq);
  // Four left turns (entry 4), two mirrorings (7), four right turns (5), then done (0).
  for (int e : {4, 4, 4, 4, 7, 7, 5, 5, 5, 5}) {
    rightclick(1000, 1000);
    menu(e);
  }
  rightclick(1000, 1000);
  menu(0);
  ASSERT_EQ(led_inputpoint(sq, 1000, 1000, 1000, 1000), 0);
  EXPECT_TRUE(same(points(sq), orig));
  // One left turn and one mirroring change them as stated.
  rightclick(1000, 1000);
  menu(4);
  rightclick(1000, 1000);
  menu(7);
  rightclick(1000, 1000);
  menu(11);  // "%&Abbruch"
  EXPECT_EQ(led_inputpoint(sq, 1000, 1000, 1000, 1000), -1);
  std::vector<GeoPoint> p = points(sq);
  ASSERT_EQ(p.size(), orig.size());
  // Left turn: (x, y) -> (-y, x); mirror: reversed, y negated.
  for (size_t i = 0; i < p.size(); ++i) {
    const GeoPoint &o = orig[orig.size() - 1 - i];
    EXPECT_EQ(p[i].x, -o.y) << i;
    EXPECT_EQ(p[i].y, -o.x) << i;
    EXPECT_EQ(p[i].type, o.type) << i;
  }
}

TEST_F(InPoint, PointMeanBecomesThePickPoint) {
  int sq = ldmitem::poly(LDM_POLY_DOCAREA, 1024 + 16, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  LedInputData seen;
  rightclick(1000, 1000);
  menu(9);  // "%&Pick Schwerpunkt"
  // The next input runs from the start point moved by (5, 5): seen through the published state.
  g_script = {[&] {
    seen = led_inputdata();
    clickat(1200, 1300);
  }};
  ASSERT_EQ(led_inputpoint(sq, 1000, 1000, 1000, 1000), 0);
  EXPECT_EQ(seen.x1, 1005);
  EXPECT_EQ(seen.y1, 1005);
  std::vector<GeoPoint> p = points(sq);
  EXPECT_EQ(p[0].x, -5);
  EXPECT_EQ(p[2].y, 5);
  // A closed documentary line leaves its repeated last point out of the mean.
  int ln = ldmitem::poly(LDM_POLY_DOCLINE, 1024 + 16, {{0, 0}, {30, 0}, {0, 30}, {0, 0}});
  rightclick(1000, 1000);
  menu(9);
  rightclick(1000, 1000);
  menu(0);
  ASSERT_EQ(led_inputpoint(ln, 1000, 1000, 1000, 1000), 0);
  EXPECT_EQ(points(ln)[1].x, 20);
  EXPECT_EQ(points(ln)[3].x, -10);
}

TEST_F(InPoint, JumpToTheOriginAndCancel) {
  LedState &s = led_st();
  s.originx = 123.25, s.originy = 456.5;
  vis_snap.off = 0, vis_snap.gridx = vis_snap.gridy = 100;
  rightclick(1000, 1000);
  menu(4);  // "Sprung &0,0"
  ASSERT_EQ(led_inputpoint(LED_RK_LINE, 0, 0, 1000, 1000), 0);
  EXPECT_EQ(vis_pointer.x, 123.25);
  EXPECT_EQ(vis_pointer.y, 456.5);
  // "&Weiter" goes on, so do cancelled jumps; Abbruch gives -1.
  for (int e : {1, 2, 3}) {
    rightclick(1000, 1000);
    menu(e);
    if (e != 1) text(CANCEL);
  }
  rightclick(1000, 1000);
  menu(5);
  EXPECT_EQ(led_inputpoint(LED_RK_RECT, 0, 0, 1000, 1000), -1);
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(InPoint, TypedJumpsOfBothMenus) {
  LedState &s = led_st();
  s.originx = 100, s.originy = 200;
  int sq = ldmitem::poly(LDM_POLY_DOCAREA, 1024 + 16, {{0, 0}, {10, 0}, {10, 10}});
  struct Case {
    const char *name;
    bool poly;
    std::vector<int> entries;  // one right click each
    std::vector<const char *> answers;
    double x, y;  // the accepted point
  };
  // Pick point (1000, 1000); relative entry 2, absolute entry 3, "&Fertig" 0 in both menus.
  const Case cases[] = {
      {"relative", false, {2}, {"1", "2"}, 1000 + MM, 1000 + 2 * MM},
      {"absolute", false, {3}, {"1", "2"}, 100 + MM, 200 + 2 * MM},
      {"polygon relative", true, {2}, {"@", "1", "90"}, 1000, 1000 + MM},
      {"polygon absolute", true, {3}, {"-1", "0"}, 100 - MM, 200},
      {"cancelled, then done", false, {3, 0}, {CANCEL}, 1500, 1500},
      {"polygon cancelled, then done", true, {2, 0}, {"1", CANCEL}, 1500, 1500},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    vis_clriactqueue();
    size_t next = 0;
    for (int e : c.entries) {
      rightclick(1500, 1500);
      menu(e);
      for (; e != 0 && next < c.answers.size(); ++next) text(c.answers[next]);
    }
    ASSERT_EQ(led_inputpoint(c.poly ? sq : LED_RK_LINE, 1000, 1000, 1000, 1000), 0);
    EXPECT_NEAR(vis_pointer.x, c.x, 1e-9);
    EXPECT_NEAR(vis_pointer.y, c.y, 1e-9);
    EXPECT_EQ(vis_iactcount(), 0);
  }
  // Along a segment the jumps run from A; a point beyond B asks again.
  double t = -1;
  rightclick(1500, 1500);
  menu(2);
  text("30");
  text("0");
  rightclick(1500, 1500);
  menu(2);
  text("10");
  text("0");
  ASSERT_EQ(led_inputsegpos(1000, 1000, 2000, 1000, 1, 0, &t), 0);
  EXPECT_NEAR(t, 10 * MM / 1000, 1e-12);
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(InPoint, RotationByATypedAngle) {
  int sq = ldmitem::poly(LDM_POLY_DOCAREA, 1024 + 16, {{0, 0}, {10, 0}, {13.5, 7.25, 1}});
  std::vector<GeoPoint> orig = points(sq);
  // 90 degrees, a cancelled angle (nothing changes), then 30 degrees.
  for (const char *a : {"90", CANCEL, "30"}) {
    rightclick(1000, 1000);
    menu(6);  // "Ein&gabe Winkel"
    text(a);
  }
  rightclick(1000, 1000);
  menu(0);
  ASSERT_EQ(led_inputpoint(sq, 1000, 1000, 1000, 1000), 0);
  std::vector<GeoPoint> p = points(sq);
  ASSERT_EQ(p.size(), orig.size());
  const double a = 120 * 3.141592653589793 / 180;
  for (size_t i = 0; i < p.size(); ++i) {
    EXPECT_NEAR(p[i].x, orig[i].x * std::cos(a) - orig[i].y * std::sin(a), 1e-4) << i;
    EXPECT_NEAR(p[i].y, orig[i].y * std::cos(a) + orig[i].x * std::sin(a), 1e-4) << i;
    EXPECT_EQ(p[i].type, orig[i].type) << i;
  }
}

// The point input's popups, the layer popups 100 and 118 (entries as the editor defines them:
// four layer lines, then the other entries of each popup) and the power layer popup 129.
class InPointLayer : public InPoint {
 protected:
  void SetUp() override {
    InPoint::SetUp();
    vis_menureset();
    ldm_resetsetup();
    for (int k = 0; k < LDM_DOCLAYERS; ++k) ldm_setup.order[k] = k;
    vis_menudefbegin(0);
    vis_defmenu(50, 1);
    vis_menuaddalways(0, "Ende");
    vis_defmenu(51, 0);
    for (int e = 0; e < 3; ++e) vis_menuaddsep(e);
    ASSERT_EQ(led_definepointmenus(), 0);
    for (int m : {100, 118, 129}) {
      vis_defmenu(m, 3);
      for (int e = 0; e < 12; ++e) vis_menuaddalways(e, ("Lage &" + std::to_string(e)).c_str());
    }
    ASSERT_EQ(vis_endmainmenu(), 0);
  }
  void TearDown() override {
    ldm_resetsetup();
    InPoint::TearDown();
  }
};

TEST_F(InPointLayer, LayerChangeByPolygonKind) {
  LedState &s = led_st();
  struct Case {
    const char *name;
    int kind, cls, padlayer;
    int pick;            // menu entry picked in the layer popup, -1 none
    const char *answer;  // panel answer, null none
    int layer;           // LAYER afterwards (start 5)
  };
  const int DOC = 1024;
  const Case cases[] = {
      {"copper area: popup 100", LDM_POLY_COPPER, DDB_CLASS_LAYOUTPLAN, 0, 3, nullptr, 3},
      {"copper area in a pad, switch off", LDM_POLY_COPPER, DDB_CLASS_LAYOUTPAD, 0, -1, nullptr, 5},
      {"copper area in a pad, switch on", LDM_POLY_COPPER, DDB_CLASS_LAYOUTPAD, 1, 1, nullptr, 1},
      {"power plane area: popup 100", LDM_POLY_POWER, DDB_CLASS_LAYOUTPLAN, 0, 0, nullptr, 0},
      {"keepout area: popup 118", LDM_POLY_KEEPOUT, DDB_CLASS_LAYOUTPLAN, 0, 2, nullptr, 2},
      {"fill area: popup 118", LDM_POLY_FILL, DDB_CLASS_LAYOUTPLAN, 0, 3, nullptr, 3},
      {"documentary line: panel", LDM_POLY_DOCLINE, DDB_CLASS_LAYOUTPLAN, 0, -1, "d2sa",
       DOC + 16 + 2},
      {"documentary area: panel", LDM_POLY_DOCAREA, DDB_CLASS_LAYOUTPLAN, 0, -1, "d1s2", DOC + 1},
      {"documentary side refused", LDM_POLY_DOCAREA, DDB_CLASS_LAYOUTPLAN, 0, -1, "d1s1", 5},
      {"split power plane: popup 129", LDM_POLY_SPLITPOWER, DDB_CLASS_LAYOUTPLAN, 0, 2, nullptr,
       768 + 2},
      {"board outline: nothing", LDM_POLY_OUTLINE, DDB_CLASS_LAYOUTPLAN, 0, -1, nullptr, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    s.elemclass = c.cls;
    ldm_setup.padlayer = c.padlayer;
    led_setlaycolor(c.layer, ~9);  // hidden with a stored colour
    int e = ldmitem::poly(c.kind, 5, {{0, 0}, {10, 0}, {10, 10}});
    vis_clriactqueue();
    rightclick(1000, 1000);
    menu(8);  // "%Lag&e wechseln"
    if (c.pick >= 0) menu(c.pick);
    if (c.answer) text(c.answer);
    rightclick(1000, 1000);
    menu(0);
    ASSERT_EQ(led_inputpoint(e, 1000, 1000, 1000, 1000), 0);
    EXPECT_EQ(static_cast<LdmPoly *>(ldm_entry(e)->data)->LAYER, c.layer);
    EXPECT_EQ(led_getlaycolor(c.layer), c.layer == 5 ? ~9 : 9);  // a chosen layer is shown
    EXPECT_EQ(vis_iactcount(), 0);
  }
}

TEST_F(InPoint, PositionAlongASegmentRefusesPointsBeyondItsEnds) {
  double t = -1;
  click(900, 1000);   // before A: refused
  click(2100, 1050);  // beyond B: refused
  click(1250, 1400);
  ASSERT_EQ(led_inputsegpos(1000, 1000, 2000, 1000, 1, 0, &t), 0);
  EXPECT_DOUBLE_EQ(t, 0.25);
  EXPECT_EQ(vis_iactcount(), 0);
  EXPECT_EQ(led_inputsegpos(5, 5, 5, 5, 1, 0, &t), -1);  // degenerate
  rightclick(1000, 1000);
  menu(5);
  EXPECT_EQ(led_inputsegpos(1000, 1000, 2000, 1000, 1, 0, &t), -1);
}

TEST_F(InPoint, UserLanguagePointTypes) {
  constexpr double kM = 2.6458333333333334e-05;  // metres per unit
  LedState &s = led_st();
  // Type 9 with one point: -1 at once, without waiting.
  ASSERT_EQ(geo_addpoint(&list_, 0, 0, 0), 0);
  s.rubberwidth = 7;
  double x = -1, y = -1;
  EXPECT_EQ(led_inpoint(0.01, 0.01, &x, &y, 9), -1);
  EXPECT_EQ(g_idle, 0);
  EXPECT_EQ(s.rubberwidth, 0);
  // Type 9 with a line: the polygon hangs (width from the band width), the result in metres.
  ASSERT_EQ(geo_addpoint(&list_, 100, 0, 0), 0);
  s.rubberwidth = 7;
  click(1000, 2000);
  ASSERT_EQ(led_inpoint(1000 * kM, 1000 * kM, &x, &y, 9), 0);
  EXPECT_NEAR(x, 1000 * kM, 1e-15);
  EXPECT_NEAR(y, 2000 * kM, 1e-15);
  EXPECT_EQ(s.rubberwidth, 0);
  EXPECT_EQ(s.anglefree, 0);
  // Type 10 closes the list into an area; a list that fails the check gives -1 at once.
  ASSERT_EQ(geo_addpoint(&list_, 100, 100, 0), 0);
  click(1500, 2500);
  ASSERT_EQ(led_inpoint(0, 0, &x, &y, 10), 0);
  EXPECT_NEAR(x, 1500 * kM, 1e-15);
  geo_clearpoly(&list_);
  for (double px : {0.0, 100.0, 200.0}) ASSERT_EQ(geo_addpoint(&list_, px, 0, 0), 0);
  EXPECT_EQ(led_inpoint(0, 0, &x, &y, 10), -1);
  EXPECT_EQ(vis_iactcount(), 0);
  // Type 1 (rectangle), a start point outside the workspace is clamped: the band starts at its
  // edge (seen through the published state).
  LedInputData seen;
  g_script = {[&] {
    seen = led_inputdata();
    clickat(3000, 3000);
  }};
  g_next = 0;
  ASSERT_EQ(led_inpoint(-1, 1000 * kM, &x, &y, 1), 0);
  EXPECT_EQ(seen.kind, LED_RK_RECT);
  EXPECT_EQ(seen.x1, 0);
  EXPECT_NEAR(seen.y1, 1000, 1e-9);
  // Type 14: the plain wait with the dynamic limits forced on; a right click gives -1.
  click(9000, 1000);
  ASSERT_EQ(led_inpoint(0, 0, &x, &y, 14), 0);
  EXPECT_NEAR(x, 9000 * kM, 1e-15);
  EXPECT_EQ(s.dynlimits, 0);
  rightclick(1000, 1000);
  EXPECT_EQ(led_inpoint(0, 0, &x, &y, 14), -1);
}

TEST_F(InPoint, UserFunctionAnswersRightClicks) {
  constexpr double kM = 2.6458333333333334e-05;
  struct Ctx {
    std::vector<int> answers;
    size_t next = 0;
  } ctx{{1, 0}};
  auto fn = [](double *x, double *y, void *c) {
    auto *k = static_cast<Ctx *>(c);
    *x += 100 * kM;
    *y = 1500 * kM;
    return k->answers[k->next++];
  };
  rightclick(1000, 1000);  // answer 1: the point moves, the input goes on
  rightclick(1000, 1000);  // answer 0: the returned point is the result
  double x, y;
  ASSERT_EQ(led_inpointmenu(0, 0, &x, &y, 2, fn, &ctx), 0);
  EXPECT_NEAR(x, 1100 * kM, 1e-12);
  EXPECT_NEAR(y, 1500 * kM, 1e-12);
  Ctx cancel{{-1}};
  rightclick(1000, 1000);
  EXPECT_EQ(led_inpointmenu(0, 0, &x, &y, 2, fn, &cancel), -1);
}

}  // namespace
