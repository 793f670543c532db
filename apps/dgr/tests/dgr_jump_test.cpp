// Coordinate jumps, the point input with its popup and the User Language point hooks, answered
// from the interaction queue: the boundary rule of absolute and relative jumps, polar input with
// radius 0, inch answers, askcoord in metres, the popup's jumps, origin and cancel, a polygon
// turned and mirrored in place, vux_inpoint types and vux_inpointmenu's callback answers. The
// coordinate dialog driven by a dialog script: its pages, "Schleife", the display unit, the
// boundary question showing a page again, the centre pick of the absolute polar page and the
// caller's item list kept.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dgr_pickplan.h"
#include "geo_point.h"
#include "led_input.h"
#include "led_state.h"
#include "lyv_askfx.h"
#include "lyv_inputfx.h"
#include "sed_input.h"
#include "sed_jump.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_pointer.h"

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

// ---- The coordinate dialog ------------------------------------------------------------------

// Boundary questions shown, answered from a list ("J" for true), then "N".
std::vector<std::string> g_boxes;
std::vector<bool> g_yes;
int fakebox(const VisBoxReq *r) {
  g_boxes.push_back(r->text ? r->text : "");
  bool yes = !g_yes.empty() && g_yes.front();
  if (!g_yes.empty()) g_yes.erase(g_yes.begin());
  return yes ? VIS_ANS_OK : VIS_ANS_CANCEL;
}

// What a page showed: title, key, the texts of its number fields, "Schleife" and "Pick Mitte"
// offered.
struct Page {
  std::string title;
  int key = 0;
  std::vector<std::string> fields;
  bool loop = false, pick = false;
};
std::vector<Page> g_pages;

class JumpDlg : public Jump {
 protected:
  void SetUp() override {
    Jump::SetUp();
    lyvask::g_dlgscript.clear();
    vis_entry.idlefn = lyvask::dlgidle;
    vis_boxshow = fakebox;
    g_boxes.clear(), g_yes.clear(), g_pages.clear();
  }
  void TearDown() override {
    EXPECT_TRUE(lyvask::g_dlgscript.empty());
    lyvask::g_dlgscript.clear();
    vis_boxshow = nullptr;
    vis_dlgreset();
    Jump::TearDown();
  }
  // A page: noted, fields filled by their labels, a button pressed by its label.
  static void page(std::vector<std::pair<const char *, const char *>> set, const char *press) {
    lyvask::check([] {
      Page p;
      unsigned flags = 0;
      plq_dlginfo(lyvask::win(), &p.title, &flags);
      p.key = vis_dialslotkey(0);
      int n = 0;
      VisDialItem *it = vis_dialitems(0, &n);
      for (int i = 0; it && i < n; ++i)
        if ((it[i].flags & VIS_DK_KINDMASK) == VIS_DK_REAL)
          p.fields.push_back(plq_dlggettext(lyvask::win(), it[i].ctlid));
      p.loop = lyvask::itemof("Schleife") >= 0;
      p.pick = lyvask::itemof("Pick Mitte") >= 0;
      g_pages.push_back(p);
    });
    for (auto [label, value] : set) lyvask::field(label, value);
    if (std::string(press) == "OK")
      lyvask::click(VIS_DLG_IDOK);
    else if (std::string(press) == "Cancel")
      lyvask::click(VIS_DLG_IDCANCEL);
    else
      lyvask::clicklabel(press);
  }
  // A pointer click queued while a page is shown (read by the wait after it).
  static void clickduring(double x, double y, int button = 0x10) {
    lyvask::check([x, y, button] {
      ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, button), 0);
    });
  }
};

TEST_F(JumpDlg, CartesianPageWithSchleife) {
  sed_elem.hdr.ox = mm(10), sed_elem.hdr.oy = mm(20);
  struct Case {
    const char *name;
    bool rel;
    int loop;
    double x, y;  // handed to the jump
    const char *fx, *fy, *press;
    int result;
    double px, py;  // mm; the cursor point afterwards
    Page shown;
  };
  const Case cases[] = {
      {"relative", true, 0, mm(100), mm(100), "10", "-5", "OK", 0, 110, 95,
       Page{"Sprung relativ", 1017, {"0.0", "0.0"}, false, false}},
      {"absolute from the offsets of the point", false, 0, mm(30), mm(20), "20", "30", "OK", 0, 30,
       50, Page{"Sprung absolut", 1017, {"20.0", "0.0"}, false, false}},
      {"Schleife takes the point and asks for more", true, 1, mm(100), mm(100), "1", "2",
       "Schleife", 1, 101, 102, Page{"Sprung relativ", 1017, {"0.0", "0.0"}, true, false}},
      {"cancel keeps the cursor point", false, 1, 0, 0, "1", "1", "Cancel", -1, 7, 8,
       Page{"Sprung absolut", 1017, {"-10.0", "-20.0"}, true, false}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    vis_pointer.x = mm(7), vis_pointer.y = mm(8);
    g_pages.clear();
    page({{c.rel ? "X-Offset :" : "X :", c.fx}, {c.rel ? "Y-Offset :" : "Y :", c.fy}}, c.press);
    int r = c.rel ? sed_jumprel(c.x, c.y, c.loop) : sed_jumpabs(c.x, c.y, c.loop);
    EXPECT_EQ(r, c.result);
    EXPECT_NEAR(vis_pointer.x, mm(c.px), 1e-6);
    EXPECT_NEAR(vis_pointer.y, mm(c.py), 1e-6);
    ASSERT_EQ(g_pages.size(), 1u);
    EXPECT_EQ(g_pages[0].title, c.shown.title);
    EXPECT_EQ(g_pages[0].key, c.shown.key);
    EXPECT_EQ(g_pages[0].fields, c.shown.fields);
    EXPECT_EQ(g_pages[0].loop, c.shown.loop);
    EXPECT_EQ(g_pages[0].pick, c.shown.pick);
    EXPECT_TRUE(g_boxes.empty());
  }
}

TEST_F(JumpDlg, BoundaryQuestionShowsThePageAgain) {
  // Boundary 0..400 mm. Absolute onto x 400: taken without a question.
  page({{"X :", "400"}, {"Y :", "10"}}, "OK");
  ASSERT_EQ(sed_jumpabs(0, 0, 0), 0);
  EXPECT_NEAR(vis_pointer.x, mm(400), 1e-6);
  EXPECT_TRUE(g_boxes.empty());
  // Relative onto the same point asks; "N" shows the page again with the typed values, the
  // second answer is inside.
  page({{"X-Offset :", "100"}}, "OK");
  page({{"X-Offset :", "50"}}, "OK");
  ASSERT_EQ(sed_jumprel(mm(300), mm(10), 0), 0);
  EXPECT_NEAR(vis_pointer.x, mm(350), 1e-6);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], "Ausserhalb Elementgrenzen. Dynamische Elementgrenzen ?");
  ASSERT_EQ(g_pages.size(), 3u);
  EXPECT_EQ(g_pages[2].fields, (std::vector<std::string>{"100.0", "0.0"}));
  EXPECT_EQ(led_st().dynlimits, 0);
  // "J" takes a point beyond and switches dynamic boundaries on.
  g_yes = {true};
  page({{"X :", "450"}}, "OK");
  ASSERT_EQ(sed_jumpabs(0, 0, 0), 0);
  EXPECT_NEAR(vis_pointer.x, mm(450), 1e-6);
  EXPECT_EQ(led_st().dynlimits, 1);
}

TEST_F(JumpDlg, InchDisplayUnit) {
  sed_ipar(SED_IP_UNITS) = 1;
  page({{"X-Offset :", "1"}, {"Y-Offset :", "-0.5"}}, "OK");
  ASSERT_EQ(sed_jumprel(mm(100), mm(100), 0), 0);
  EXPECT_NEAR(vis_pointer.x, mm(100) + 960, 1e-6);
  EXPECT_NEAR(vis_pointer.y, mm(100) - 480, 1e-6);
  // The absolute page shows the start offsets in inch.
  page({}, "OK");
  ASSERT_EQ(sed_jumpabs(mm(25.4), mm(50.8), 0), 0);
  ASSERT_EQ(g_pages.size(), 2u);
  EXPECT_EQ(g_pages[1].fields, (std::vector<std::string>{"1.0", "2.0"}));
  EXPECT_NEAR(vis_pointer.y, 1920, 1e-6);
  sed_ipar(SED_IP_UNITS) = 0;
}

TEST_F(JumpDlg, PolarPagesAndPickMitte) {
  sed_elem.hdr.ox = mm(10), sed_elem.hdr.oy = mm(20);
  // Relative: radius and angle from the reference point.
  page({}, "Polarkoordinaten");
  page({{"Radius :", "10"}, {"Winkel :", "90"}}, "OK");
  ASSERT_EQ(sed_jumprel(mm(100), mm(100), 1), 0);
  EXPECT_NEAR(vis_pointer.x, mm(100), 1e-6);
  EXPECT_NEAR(vis_pointer.y, mm(110), 1e-6);
  ASSERT_EQ(g_pages.size(), 2u);
  EXPECT_EQ(g_pages[1].key, 1018);
  EXPECT_EQ(g_pages[1].title, "Sprung relativ");
  EXPECT_FALSE(g_pages[1].pick);
  // Absolute: "Pick Mitte" prompts, reads a plain point and shows it as the centre (from the
  // origin); the point lies about that centre.
  g_pages.clear();
  std::string prompt;
  page({}, "Polarkoordinaten");
  clickduring(mm(60), mm(70));
  page({}, "Pick Mitte");
  lyvask::check([&prompt] { prompt = vis_msgline.text; });
  page({{"Radius :", "5"}, {"Winkel :", "180"}}, "OK");
  ASSERT_EQ(sed_jumpabs(0, 0, 0), 0);
  EXPECT_NEAR(vis_pointer.x, mm(55), 1e-6);
  EXPECT_NEAR(vis_pointer.y, mm(70), 1e-6);
  ASSERT_EQ(g_pages.size(), 3u);
  EXPECT_EQ(g_pages[1].key, 1022);
  EXPECT_TRUE(g_pages[1].pick);
  EXPECT_EQ(g_pages[1].fields, (std::vector<std::string>{"0.0", "0.0", "0.0", "0.0"}));
  EXPECT_EQ(g_pages[2].fields, (std::vector<std::string>{"0.0", "0.0", "50.0", "50.0"}));
  EXPECT_EQ(prompt, "");  // cleared before the page came back
  // A cancelled centre pick keeps the typed centre; the polar page's cancel gives -1.
  g_pages.clear();
  page({}, "Polarkoordinaten");
  clickduring(0, 0, 0x20);
  page({{"X-Mitte :", "5"}}, "Pick Mitte");
  page({}, "Cancel");
  vis_pointer.x = 3;
  EXPECT_EQ(sed_jumpabs(0, 0, 0), -1);
  EXPECT_EQ(vis_pointer.x, 3);
  ASSERT_EQ(g_pages.size(), 3u);
  EXPECT_EQ(g_pages[2].fields, (std::vector<std::string>{"0.0", "0.0", "5.0", "0.0"}));
  // Radius 0: the end point placed along the angle from the reference point.
  page({}, "Polarkoordinaten");
  clickduring(mm(110), mm(112));
  page({{"Winkel :", "45"}}, "OK");
  ASSERT_EQ(sed_jumprel(mm(100), mm(100), 0), 0);
  EXPECT_NEAR(vis_pointer.x, mm(111), 1e-6);
  EXPECT_NEAR(vis_pointer.y, mm(111), 1e-6);
  // A polar point outside: "N" shows the polar page again.
  g_pages.clear();
  page({}, "Polarkoordinaten");
  page({{"Radius :", "500"}}, "OK");
  page({}, "Cancel");
  EXPECT_EQ(sed_jumprel(mm(100), mm(100), 0), -1);
  EXPECT_EQ(g_boxes.size(), 1u);
  ASSERT_EQ(g_pages.size(), 3u);
  EXPECT_EQ(g_pages[2].key, 1018);
  EXPECT_EQ(g_pages[2].fields[0], "500.0");
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(JumpDlg, CallersItemListAndAskcoord) {
  // A caller building a parameter dialog keeps its items across a jump.
  vis_dialslot = 0;
  vis_dialclr();
  ASSERT_GE(vis_dialadd(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "eigen"), 0);
  page({{"X :", "1"}}, "OK");
  ASSERT_EQ(sed_jumpabs(0, 0, 0), 0);
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  ASSERT_EQ(n, 1);
  EXPECT_STREQ(it[0].label, "eigen");
  vis_dialclr();
  // askcoord with (0.01, 0.02) m, absolute: the page starts with the point's offsets from the
  // origin and the chosen point comes back in metres.
  sed_elem.hdr.ox = mm(4), sed_elem.hdr.oy = mm(5);
  g_pages.clear();
  page({{"X :", "1"}}, "OK");
  double x = 0.01, y = 0.02;
  ASSERT_EQ(sed_askcoord(&x, &y, 1), 0);
  ASSERT_EQ(g_pages.size(), 1u);
  EXPECT_EQ(g_pages[0].fields, (std::vector<std::string>{"6.0", "15.0"}));
  EXPECT_NEAR(x, 0.005, 1e-12);
  EXPECT_NEAR(y, 0.02, 1e-12);
}

}  // namespace
