// Point input of a program that refuses points outside the element boundary (the profile of
// routix, cam and artscope): clicks outside ignored, the angle lock from the reference point,
// the final point of the centred square, the readout every fifth event, every band kind
// erasing exactly what it drew, the User Language point modes without band, and the coordinate
// entry in its prompts and its dialog with the refusals, polar input and the dialog keys.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ldm_items.h"
#include "led_msg.h"
#include "led_state.h"
#include "lyv_askfx.h"
#include "lyv_board.h"
#include "lyv_inputfx.h"
#include "rtp_input.h"
#include "vis_dlg.h"
#include "vis_entry.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

namespace {

using lyvtest::LyvTest;
using namespace lyvinput;

constexpr char OUTSIDE[] = "Position ausserhalb der Elementgrenzen!";

void mouse(double x, double y, int state, int key = 0) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, key, state), 0);
}
void text(const char *t) { ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0), 0); }
void pick(int entry) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, 0x10), 0);
}
std::string menutext(int e) {
  const char *t = vis_getmenutext(51, e);
  return t ? t : "?";
}

// Boxes shown through the platform routine: their texts (answered "no").
std::vector<std::string> g_boxes;
int fakebox(const VisBoxReq *r) {
  g_boxes.push_back(r->text ? r->text : "");
  return VIS_ANS_CANCEL;
}

class Input : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    definemenus(true);
    LedProfile &p = led_st().profile;
    p.limitask = 0;
    p.dlgcoord = 1012, p.dlgpolarrel = 1013, p.dlgpolarabs = 1015;
    vis_snap.off = 1;
    vis_snap.gridx = vis_snap.gridy = 0;
    vis_snap.xlock = vis_snap.ylock = 0;
    vis_clriactqueue();
    vis_boxshow = fakebox;
    g_boxes.clear();
    vis_clrmsg();
    startscript();
  }
  void TearDown() override {
    vis_boxshow = nullptr;
    vis_entry.idlefn = nullptr;
    vis_clriactqueue();
    vis_dlgreset();
    vis_menureset();
    LyvTest::TearDown();
  }
};

TEST_F(Input, ClicksOutsideTheBoundaryAreIgnoredUnlessNoLimits) {
  // The boundary is 0..4000: a click outside is ignored without a question, one on the border
  // ends the input.
  mouse(5000, 1000, 0x10);
  mouse(4000, 1000, 0x10);
  double x, y;
  ASSERT_EQ(rtp_inputloop(nullptr, nullptr, 0, 0, 0, 0, &x, &y), 0);
  EXPECT_EQ(x, 4000);
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(vis_iactcount(), 0);
  // With no limits the outside click is the point, not clamped.
  led_st().dynlimits = 1;
  mouse(5000, 1000, 0x10);
  ASSERT_EQ(rtp_inputloop(nullptr, nullptr, 0, 0, 0, 0, &x, &y), 0);
  EXPECT_EQ(x, 5000);
}

TEST_F(Input, AngleLockFromTheReferencePoint) {
  struct Case {
    double dx, dy, wantx, wanty;
  } cases[] = {{10, 4, 10, 0}, {10, 6, 10, 10}, {-3, 10, 0, 10}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
    mouse(1000 + c.dx, 1000 + c.dy, 0x10);
    ASSERT_EQ(rtp_inpointref(LED_RK_LINE, 1000, 1000, -8, 0, 0, -16384), 0);
    EXPECT_DOUBLE_EQ(vis_pointer.x, 1000 + c.wantx);
    EXPECT_DOUBLE_EQ(vis_pointer.y, 1000 + c.wanty);
  }
}

TEST_F(Input, CentredSquareEndsOnTheFallingDiagonal) {
  struct Case {
    double dx, dy, wantx, wanty;
  } cases[] = {{5, 3, 5, -5}, {3, 5, -5, 5}};
  for (const Case &c : cases) {
    mouse(1000 + c.dx, 1000 + c.dy, 0x10);
    ASSERT_EQ(rtp_inpointref(LED_RK_SQUAREC, 1000, 1000, -16384, 0, 0, -16384), 0);
    EXPECT_DOUBLE_EQ(vis_pointer.x, 1000 + c.wantx);
    EXPECT_DOUBLE_EQ(vis_pointer.y, 1000 + c.wanty);
  }
}

TEST_F(Input, ReadoutAtMostOncePerFiveEvents) {
  std::vector<std::string> seen;
  auto cb = [](int phase, double *, double *, void *rec) {
    if (phase == RTP_RUB_DRAW) static_cast<std::vector<std::string> *>(rec)->push_back(menutext(0));
    return 0;
  };
  for (int i = 0; i < 11; ++i) mouse(1000 + 10 * i, 1000, 0);
  mouse(1200, 1000, 0x10);
  double x, y;
  ASSERT_EQ(rtp_inputloop(cb, &seen, 0, 0, 0, 0, &x, &y), 0);
  int changes = 0;
  for (size_t i = 1; i < seen.size(); ++i) changes += seen[i] != seen[i - 1];
  EXPECT_EQ(seen.size(), 11u);
  EXPECT_EQ(changes, 2);  // 11 moves: the first pass, then every fifth
}

TEST_F(Input, EveryBandKindErasesExactlyWhatItDrew) {
  int dragged = ldmitem::poly(LDM_POLY_DOCLINE, 1024 + 16, {{0, 0}, {200, 0}, {200, 100}});
  led_st().rubberwidth = 40;
  const int kinds[] = {-1, -2, -3, -4, -5, -6, -7, -8, -10, -12, -13, -14, -15, -16, -17, -18};
  led_st().rubberdx = 0.6, led_st().rubberdy = 0.8;
  auto check = [](RtpRubberSpec &r, const std::string &name) {
    double x = 1700, y = 1300;
    rtp_rubberband(RTP_RUB_START, &x, &y, &r);
    auto drawn = LyvTest::rec([&] { rtp_rubberband(RTP_RUB_DRAW, &x, &y, &r); });
    EXPECT_FALSE(drawn.empty()) << name;
    x = 1700, y = 1300;
    auto erased = LyvTest::rec([&] { rtp_rubberband(RTP_RUB_ERASE, &x, &y, &r); });
    ASSERT_EQ(erased.size(), drawn.size()) << name;
    for (size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_EQ(erased[i].op, drawn[i].op) << name << " call " << i;
      EXPECT_EQ(erased[i].args, drawn[i].args) << name << " call " << i;
    }
    x = 1700, y = 1300;
    rtp_rubberband(RTP_RUB_FINAL, &x, &y, &r);
  };
  for (int kind : kinds) {
    RtpRubberSpec r;
    r.ax = 1000, r.ay = 1000, r.bx = 2000, r.by = 1000;
    r.layer1 = 1, r.layer2 = kind == -4 || kind == -5 ? 2 : -16384;
    r.kind = kind;
    check(r, "kind " + std::to_string(kind));
  }
  RtpRubberSpec r;
  r.ax = 1000, r.ay = 1000;
  r.entry = dragged, r.kind = LED_RK_LINE, r.layer1 = -8, r.layer2 = -16384;
  check(r, "dragged entry");
  led_st().rubberwidth = 0;
}

TEST_F(Input, UserLanguagePointModesWithoutBand) {
  constexpr double M = 0.000026458333333333334;  // metres per unit
  // Mode 14: a plain point, the start point ignored; the right button cancels at once.
  mouse(1500, 1600, 0x10);
  double x = 0, y = 0;
  auto r = rec([&] { EXPECT_EQ(rtp_ulinpoint(1000 * M, 1000 * M, &x, &y, 14), 0); });
  EXPECT_NEAR(x, 1500 * M, 1e-12);
  EXPECT_NEAR(y, 1600 * M, 1e-12);
  for (const VisRecord &c : r) EXPECT_NE(c.op, "drawline") << "no band";
  mouse(1500, 1600, 0x20);
  EXPECT_EQ(rtp_ulinpoint(1000 * M, 1000 * M, &x, &y, 14), -1);
  // Modes 0 and 15: no band either, but the right button opens the jump popup ("&Fertig" takes
  // the cursor, "%&Abbruch" cancels).
  for (int mode : {0, 15}) {
    SCOPED_TRACE(mode);
    mouse(1500, 1600, 0x20);
    pick(0);
    auto r2 = rec([&] { EXPECT_EQ(rtp_ulinpoint(1000 * M, 1000 * M, &x, &y, mode), 0); });
    for (const VisRecord &c : r2) EXPECT_NE(c.op, "drawline") << "no band";
    EXPECT_NEAR(x, 1500 * M, 1e-12);
    mouse(1500, 1600, 0x20);
    pick(5);
    EXPECT_EQ(rtp_ulinpoint(1000 * M, 1000 * M, &x, &y, mode), -1);
    EXPECT_EQ(vis_iactcount(), 0);
  }
  EXPECT_EQ(led_st().rubberwidth, 0);
}

TEST_F(Input, CoordinatePromptsRefuseOutsideAndTakePolarInput) {
  LedState &s = led_st();
  s.originx = 100, s.originy = 200;
  // Outside the boundary: refused on the message line, no question.
  text("5000");
  EXPECT_EQ(rtp_coordabs(1000, 1000), -1);
  EXPECT_EQ(vis_msgline.text, std::string(OUTSIDE));
  EXPECT_TRUE(g_boxes.empty());
  // Relative: the border itself is outside too.
  text("3000");
  EXPECT_EQ(rtp_coordrel(1000, 1000), -1);
  // "@" switches to polar input; a relative radius 0 places the end point along the angle.
  text("@"), text("0"), text("90");
  mouse(1000, 1500, 0x10);
  ASSERT_EQ(rtp_coordrel(1000, 1000), 0);
  EXPECT_NEAR(vis_pointer.x, 1000, 1e-9);
  EXPECT_NEAR(vis_pointer.y, 1500, 1e-9);
  // An absolute radius 0 is the origin itself.
  text("@"), text("0"), text("45");
  ASSERT_EQ(rtp_coordabs(0, 0), 0);
  EXPECT_NEAR(vis_pointer.x, 100, 1e-9);
  EXPECT_NEAR(vis_pointer.y, 200, 1e-9);
  // An empty answer cancels.
  text("");
  EXPECT_EQ(rtp_coordabs(0, 0), -1);
  EXPECT_EQ(vis_iactcount(), 0);
}

// ---- Jump dialog ------------------------------------------------------------------------------

// The dialog steps are played by the prompt tests' dialog script (lyv_askfx.h): one step per idle
// pass while a dialog runs.
using lyvask::check;
using lyvask::click;
using lyvask::clicklabel;
using lyvask::field;

// A step that notes the key of the shown dialog.
void notekey(std::vector<int> *keys) {
  check([keys] { keys->push_back(vis_dialslotkey(0)); });
}

class JumpDialog : public Input {
 protected:
  void SetUp() override {
    Input::SetUp();
    lyvask::g_dlgscript.clear();
    vis_entry.idlefn = lyvask::dlgidle;
    LedState &s = led_st();
    s.originx = 100, s.originy = 200;
  }
  void TearDown() override {
    lyvask::g_dlgscript.clear();
    Input::TearDown();
  }
};

TEST_F(JumpDialog, OutsideIsRefusedInABoxAndTheDialogShownAgain) {
  std::vector<int> keys;
  notekey(&keys);
  field("X-Offset :", "200");  // 200 mm: outside
  click(VIS_DLG_IDOK);
  notekey(&keys);
  field("X-Offset :", "10");
  click(VIS_DLG_IDOK);
  double x = 0, y = 0;
  ASSERT_EQ(rtp_jumpdialog(&x, &y, 1000, 1000, 1), 0);
  EXPECT_NEAR(x, 1000 + 10 * 37.795275590551185, 1e-6);
  EXPECT_EQ(y, 1000);
  EXPECT_EQ(g_boxes, std::vector<std::string>{OUTSIDE});
  EXPECT_EQ(keys, (std::vector<int>{1012, 1012}));
  // Absolute: the fields start at 0 and count from the origin; Cancel gives -1.
  click(VIS_DLG_IDOK);
  ASSERT_EQ(rtp_jumpdialog(&x, &y, 1000, 1000, 0), 0);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 200);
  click(VIS_DLG_IDCANCEL);
  EXPECT_EQ(rtp_jumpdialog(&x, &y, 1000, 1000, 0), -1);
}

TEST_F(JumpDialog, PolarRadiusZeroPlacesAlongTheAngleInBothModes) {
  struct Case {
    int relative;
    double refx, refy;  // the reference point; absolute: the origin
    int key;
  } cases[] = {{1, 1000, 1000, 1013}, {0, 100, 200, 1015}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.relative);
    std::vector<int> keys;
    notekey(&keys);
    clicklabel("Polarkoordinaten");
    notekey(&keys);
    const double px = c.refx + 300, py = c.refy + 700;
    check([px, py] { mouse(px, py, 0x10); });  // the placement after the dialog takes it
    field("Winkel :", "90");
    click(VIS_DLG_IDOK);
    double x = 0, y = 0;
    ASSERT_EQ(rtp_jumpdialog(&x, &y, 1000, 1000, c.relative), 0);
    EXPECT_NEAR(x, c.refx, 1e-9);
    EXPECT_NEAR(y, c.refy + 700, 1e-9);
    EXPECT_EQ(keys, (std::vector<int>{1012, c.key}));
    EXPECT_TRUE(lyvask::g_dlgscript.empty());
  }
}

}  // namespace
