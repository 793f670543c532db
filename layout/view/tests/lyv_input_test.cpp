// The input loop under scripted pointer streams (queued mouse interactions and synthesized
// events played by the idle routine): the octagonal constraint, locks and angle direction
// modes, Shift+Ctrl, the workspace question, the four results, autoscrolling at each edge,
// the coordinate display and the published input state.
#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "ldm_items.h"
#include "led_input.h"
#include "led_rubber.h"
#include "lyv_board.h"
#include "lyv_inputfx.h"
#include "plq_window.h"
#include "vis_cmd.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_menu.h"
#include "vis_pointer.h"

namespace {

using lyvtest::LyvTest;
using namespace lyvinput;

void setmods(unsigned mods) {
  plq_synthmouse(0, 0, 5, 5, 0, mods);
  vis_pumpmessages();
}
// A queued mouse interaction at a world point with the pointer read's result bits.
void queue(double x, double y, int state, int key = 0) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, key, state), 0);
}

// A callback that logs the codes and points it gets.
struct Log {
  std::vector<int> codes;
  std::vector<double> xs, ys;
};
int logcb(int code, double *x, double *y, void *rec) {
  auto *l = static_cast<Log *>(rec);
  l->codes.push_back(code);
  l->xs.push_back(*x), l->ys.push_back(*y);
  return 0;
}

class Input : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    definemenus(true);
    vis_snap.off = 1;
    vis_snap.gridx = vis_snap.gridy = 0;
    vis_snap.xlock = vis_snap.ylock = 0;
    vis_clriactqueue();
    startscript();
    setmods(0);
    vis_pumpmessages();
  }
  void TearDown() override {
    vis_entry.idlefn = nullptr;
    setmods(0);
    vis_clriactqueue();
    vis_snap.xlock = vis_snap.ylock = 0;
    vis_menureset();
    LyvTest::TearDown();
  }
  // One input of the plain loop with the angle constraint from (x1, y1) / (x2, y2).
  static int loop(int snap, int angle, double x1, double y1, double x2, double y2, double *x,
                  double *y, Log *log = nullptr) {
    Log own;
    return led_inputloop(logcb, log ? log : &own, snap, angle, x1, y1, x2, y2, 0, x, y);
  }
  static std::string menutext(int e) {
    const char *t = vis_getmenutext(51, e);
    return t ? t : "?";
  }
};

TEST_F(Input, OctagonalConstraintLocksAndDirectionModes) {
  struct Case {
    const char *name;
    int dirmode, grid, xlock, ylock;
    double px, py, wantx, wanty;
  };
  const Case cases[] = {
      {"(10, 4) gives (10, 0)", 0, 0, 0, 0, 1010, 1004, 1010, 1000},
      {"(10, 6) gives (10, 10)", 0, 0, 0, 0, 1010, 1006, 1010, 1010},
      {"(-3, 7) gives (0, 7)", 0, 0, 0, 0, 997, 1007, 1000, 1007},
      {"(-7, -7) stays diagonal", 0, 0, 0, 0, 993, 993, 993, 993},
      {"x locked at 1040: dy follows dx", 0, 0, 1, 0, 1500, 1100, 1040, 1040},
      {"x locked, flat: dy 0", 0, 0, 1, 0, 1500, 1010, 1040, 1000},
      {"y locked at 1030: dx follows dy", 0, 0, 0, 1, 900, 1500, 970, 1030},
      {"mode 1, right and not above: second point", 1, 10, 0, 0, 2013, 1028, 2000, 1030},
      {"mode 1, left and not above: first point", 1, 10, 0, 0, 2007, 1028, 2010, 1000},
      {"mode 2, nearer to the second point", 2, 0, 0, 0, 1900, 1040, 1900, 1000},
  };
  for (const Case &c : cases) {
    LedState &s = led_st();
    s.angledir = c.dirmode;
    s.inputside = 0, s.bendtoggle = 0;
    vis_snap.off = c.grid ? 0 : 1;
    vis_snap.gridx = vis_snap.gridy = c.grid;
    vis_snap.xlock = c.xlock, vis_snap.xlockval = 1040;
    vis_snap.ylock = c.ylock, vis_snap.ylockval = 1030;
    queue(c.px, c.py, 0x10);
    double x, y;
    ASSERT_EQ(loop(1, 1, 1000, 1000, 2000, 1000, &x, &y), LED_IN_POINT) << c.name;
    EXPECT_DOUBLE_EQ(x, c.wantx) << c.name;
    EXPECT_DOUBLE_EQ(y, c.wanty) << c.name;
    EXPECT_EQ(vis_pointer.x, x) << c.name;
    EXPECT_EQ(vis_snap.xlock + vis_snap.ylock, 0) << c.name << ": locks released";
    if (c.dirmode == 2) {
      EXPECT_EQ(s.inputside, 1) << c.name;
      EXPECT_EQ(s.bendtoggle, 1) << c.name;
    }
  }
  // An unsnapped queued point (position mode 2) takes no constraint; the angle free flag neither.
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 1010, 1004, nullptr, 2, 0, 0x10), 0);
  double x, y;
  ASSERT_EQ(loop(1, 1, 1000, 1000, 0, 0, &x, &y), LED_IN_POINT);
  EXPECT_EQ(y, 1004);
  led_st().anglefree = 1;
  queue(1010, 1004, 0x10);
  ASSERT_EQ(loop(1, 1, 1000, 1000, 0, 0, &x, &y), LED_IN_POINT);
  EXPECT_EQ(y, 1004);
}

TEST_F(Input, ResultsOfTheButtonsAndKeys) {
  struct Case {
    const char *name;
    int state, key;
    double px, py;
    int result;
    double wantx;
    int locks;
  };
  const Case cases[] = {
      {"right click outside: 1, point clamped", 0x20, 0, 5000, 1000, LED_IN_CANCEL, 4000, 0},
      {"middle click: 2", 0x40, 0, 1200, 1000, LED_IN_POPUP, 1200, 0},
      {"key with a program: 3, locks kept", 0x80, 'a', 1200, 1000, LED_IN_KEY, 1200, 1},
  };
  for (const Case &c : cases) {
    vis_snap.ylock = 1, vis_snap.ylockval = 1000;
    queue(c.px, c.py, c.state, c.key);
    double x, y;
    EXPECT_EQ(loop(1, 0, 0, 0, 0, 0, &x, &y), c.result) << c.name;
    EXPECT_EQ(x, c.wantx) << c.name;
    EXPECT_EQ(vis_snap.ylock, c.locks) << c.name;
  }
  // A key that runs nothing is ignored: the click after it ends the input.
  vis_snap.ylock = 0;
  queue(1200, 1000, 0x80, ' ');
  queue(1300, 1000, 0x10);
  double x, y;
  EXPECT_EQ(loop(1, 0, 0, 0, 0, 0, &x, &y), LED_IN_POINT);
  EXPECT_EQ(x, 1300);
}

TEST_F(Input, ClickOutsideTheWorkspaceAsks) {
  LedState &s = led_st();
  // Answered No: the click is ignored and the next one inside ends the input.
  queue(5000, 1000, 0x10);
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "n", 0, 0, 0), 0);
  queue(1500, 1000, 0x10);
  double x, y;
  ASSERT_EQ(loop(1, 0, 0, 0, 0, 0, &x, &y), LED_IN_POINT);
  EXPECT_EQ(x, 1500);
  EXPECT_EQ(s.dynlimits, 0);
  // Answered Yes: dynamic limits on, the point accepted unclamped.
  queue(5000, 1000, 0x10);
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "j", 0, 0, 0), 0);
  ASSERT_EQ(loop(1, 0, 0, 0, 0, 0, &x, &y), LED_IN_POINT);
  EXPECT_EQ(x, 5000);
  EXPECT_EQ(s.dynlimits, 1);
  // With the dynamic limits on no question is asked.
  queue(6000, 1000, 0x10);
  ASSERT_EQ(loop(1, 0, 0, 0, 0, 0, &x, &y), LED_IN_POINT);
  EXPECT_EQ(x, 6000);
}

TEST_F(Input, ShiftCtrlNearTheStartAcceptsExactlyTheStartPoint) {
  vis_snap.off = 0;
  vis_snap.gridx = vis_snap.gridy = 100;
  Log log;
  g_script = {[] { moveto(1500, 1500); }, [] { moveto(1040, 1050, 3); }};
  double x, y;
  ASSERT_EQ(loop(1, 0, 1000, 1000, 0, 0, &x, &y, &log), LED_IN_POINT);
  EXPECT_EQ(x, 1000);
  EXPECT_EQ(y, 1000);
  // Held beyond 0.9 grid steps the point is snapped and taken at once as well.
  setmods(0);
  g_script = {[] { moveto(1500, 1500); }, [] { moveto(1300, 1210, 3); }};
  g_next = 0, g_idle = 0;
  ASSERT_EQ(loop(1, 0, 1000, 1000, 0, 0, &x, &y), LED_IN_POINT);
  EXPECT_EQ(x, 1300);
  EXPECT_EQ(y, 1200);
}

TEST_F(Input, AutoscrollMovesTheViewByHalfAndDrawsTheBandOnce) {
  lyvtest::view(2000, 2000, 0.04, 8);
  struct Case {
    const char *name;
    int col, row;   // work-area pixel inside the edge band (-1: the middle)
    double dx, dy;  // view centre move in visible widths / heights
  };
  const VisView &v = vis_view;
  const Case cases[] = {{"left", 3, -1, -0.5, 0},
                        {"right", v.vieww - 3, -1, 0.5, 0},
                        {"bottom", -1, 3, 0, -0.5},
                        {"top", -1, v.viewh - 3, 0, 0.5}};
  for (const Case &c : cases) {
    lyvtest::view(2000, 2000, 0.04, 8);
    vis_pointer.x = vis_pointer.y = 2000;  // the start warps the pointer to the current point
    double w = v.xmax - v.xmin, h = v.ymax - v.ymin;
    int col = c.col < 0 ? v.vieww / 2 : c.col, row = c.row < 0 ? v.viewh / 2 : c.row;
    Log log;
    g_script = {
        [] { moveto(2000, 2000); },
        [&] { plq_synthmouse(0, 0, v.left + col, VIS_SCENE_H - 1 - (v.bottom + row), 0, 0); },
        [] { moveto(vis_view.cx + 10, vis_view.cy + 10); },
        [] { clickat(vis_view.cx + 10, vis_view.cy + 10); }};
    g_next = 0, g_idle = 0;
    double x, y;
    ASSERT_EQ(loop(0, 0, 0, 0, 0, 0, &x, &y, &log), LED_IN_POINT) << c.name;
    EXPECT_NEAR(v.cx, 2000 + c.dx * w, 1e-6) << c.name;
    EXPECT_NEAR(v.cy, 2000 + c.dy * h, 1e-6) << c.name;
    // START, DRAW; after the scroll a DRAW without an erase before it.
    std::vector<int> bands;
    for (int code : log.codes)
      if (code == LED_RUB_DRAW || code == LED_RUB_ERASE) bands.push_back(code);
    ASSERT_GE(bands.size(), 3u) << c.name;
    EXPECT_EQ(bands[0], LED_RUB_DRAW) << c.name;
    EXPECT_EQ(bands[1], LED_RUB_DRAW) << c.name;
    EXPECT_EQ(bands.back(), LED_RUB_ERASE) << c.name;
    EXPECT_EQ(log.codes.front(), LED_RUB_START) << c.name;
    EXPECT_EQ(log.codes.back(), LED_RUB_END) << c.name;
  }
}

TEST_F(Input, CoordinateDisplayEveryFifthPass) {
  std::vector<std::string> seen;
  struct Rec {
    std::vector<std::string> *seen;
  } r{&seen};
  auto cb = [](int code, double *, double *, void *rec) {
    if (code == LED_RUB_DRAW) static_cast<Rec *>(rec)->seen->push_back(Input::menutext(0));
    return 0;
  };
  for (int i = 0; i < 12; ++i) queue(1000 + 10 * i, 1000, 0);
  queue(377.95275590551185, 1000, 0x10);
  double x, y;
  ASSERT_EQ(led_inputloop(cb, &r, 0, 0, 0, 0, 0, 0, 0, &x, &y), LED_IN_POINT);
  auto text = [](double px) {
    char t[64];
    std::snprintf(t, sizeof t, "X : %10.4fmm", px * 0.02645833333333333);
    return std::string(t);
  };
  ASSERT_EQ(seen.size(), 12u);
  EXPECT_EQ(seen[1], text(1000));  // pass 2 sees the update of pass 1
  EXPECT_EQ(seen[5], text(1000));  // no update in passes 2 to 5
  EXPECT_EQ(seen[6], text(1050));  // pass 6 updated
  EXPECT_EQ(seen[11], text(1100));
  // The pass that ends the input updates at once: 10 mm right of the origin.
  EXPECT_EQ(menutext(0), "X :    10.0000mm");
  led_st().unit = 1;
  queue(960, 1000, 0x10);
  ASSERT_EQ(led_inputloop(nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, &x, &y), LED_IN_POINT);
  EXPECT_EQ(menutext(0), "X :     1.0000\"");
}

TEST_F(Input, InputStateIsPublishedAndResetAndTheBandLeavesNoTrace) {
  std::vector<uint32_t> before = vistest::frame();
  LedInputData during;
  g_script = {[&] {
                during = led_inputdata();
                moveto(1500, 1300);
              },
              [] { moveto(1600, 1400); }, [] { clickat(1700, 1400); }};
  double aux[4] = {1, 2, 3, 4};
  ASSERT_EQ(
      led_inputpolypt(LED_RK_RECT, 0, 1000, 1100, aux, 1, -8, 0, 0, nullptr, 0, -16384, nullptr),
      LED_IN_POINT);
  EXPECT_EQ(during.kind, LED_RK_RECT);
  EXPECT_EQ(during.x1, 1000);
  EXPECT_EQ(during.y1, 1100);
  EXPECT_EQ(during.layer1, -8);
  EXPECT_EQ(during.aux[2], 3);
  EXPECT_EQ(during.arc1, 1);
  const LedInputData &d = led_inputdata();
  EXPECT_EQ(d.kind, -11);
  EXPECT_EQ(d.layer1, -16384);
  EXPECT_EQ(d.layer2, -16384);
  EXPECT_EQ(d.checklayer, -16384);
  EXPECT_EQ(d.x1, 0);
  // The work area is as before (band and crosshair removed; the side menu shows the readouts).
  const VisView &v = vis_view;
  std::vector<uint32_t> after = vistest::frame();
  int diff = 0;
  for (int r = 0; r < v.viewh; ++r)
    for (int c = 0; c < v.vieww; ++c) {
      size_t i = size_t(VIS_SCENE_H - 1 - (v.bottom + r)) * VIS_SCENE_W + size_t(v.left + c);
      diff += (before[i] & 0xFFFFFF) != (after[i] & 0xFFFFFF);
    }
  EXPECT_EQ(diff, 0);
}

TEST_F(Input, WaitPointRunsThePopupAndRepeats) {
  static int popups = 0;
  popups = 0;
  led_shellops().viewpopup = [] { ++popups; };
  queue(1200, 1000, 0x40);
  queue(1300, 1000, 0x10);
  EXPECT_EQ(led_waitpoint(0, 0), LED_IN_POINT);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(vis_pointer.x, 1300);
  queue(1200, 1000, 0x20);
  EXPECT_EQ(led_waitpoint(0, 0), LED_IN_CANCEL);
  // A key with a program: it runs with the input level raised, then the wait goes on.
  static int key = 0, level = 0;
  led_shellops().runulprog = [](int kind, int code, const char *) {
    key = kind == 1 ? code : -1;
    level = led_st().inputlevel;
    return 0;
  };
  queue(1200, 1000, 0x80, 'q');
  queue(1400, 1000, 0x10);
  EXPECT_EQ(led_waitpoint(0, 0), LED_IN_POINT);
  EXPECT_EQ(key, 'q');
  EXPECT_EQ(level, 1);
  EXPECT_EQ(led_st().inputlevel, 0);
  // Forced limits: a point outside the workspace is taken without a question, the flag restored.
  queue(7000, 1000, 0x10);
  EXPECT_EQ(led_waitpoint(1, 0), LED_IN_POINT);
  EXPECT_EQ(vis_pointer.x, 7000);
  EXPECT_EQ(led_st().dynlimits, 0);
}

TEST_F(Input, PlacementPublishesItsStateAndSetsTheCheckFlags) {
  int ps = ldmitem::macro(DDB_CLASS_LAYOUTPADSTACK, "ps");
  ldmitem::chain(ps, {ldmitem::poly(LDM_POLY_COPPER, 1, {{-20, -20}, {20, -20}, {20, 20}})});
  int via = ldmitem::via(0, 0, 0, 0, 0, ps);
  LedInputData seen;
  int placecheck = -1;
  g_script = {[&] {
    seen = led_inputdata();
    placecheck = led_st().placecheck;
    clickat(1500, 1500);
  }};
  ASSERT_EQ(led_inputplace(via, 1, 0, 1000, 1100, LDM_LAYER_NONE, nullptr), LED_IN_POINT);
  EXPECT_EQ(seen.kind, via);
  EXPECT_EQ(seen.layer1, LDM_LAYER_ORIGIN);  // with the reference line
  EXPECT_EQ(seen.x1, 1000);
  EXPECT_EQ(seen.y1, 1100);
  EXPECT_EQ(seen.checklayer, LDM_LAYER_NONE);
  EXPECT_EQ(placecheck, 1);  // a via in a layout
  EXPECT_EQ(led_st().placecheck, 0);
  EXPECT_EQ(led_inputdata().kind, -11);
  // The angle constraint runs from the reference point.
  queue(1300, 1120, 0x10);
  ASSERT_EQ(led_inputplace(via, 0, 1, 1000, 1100, 3, nullptr), LED_IN_POINT);
  EXPECT_EQ(vis_pointer.x, 1300);
  EXPECT_EQ(vis_pointer.y, 1100);
}

}  // namespace
