// routix's view commands through its dispatcher on the fixture board: the zoom window in both
// modes and "Ungueltiges Fenster!", the grid and angle lock popup with its "_zoom" event program
// (compiled into the test's program database), the window centre with the jump popup, the
// coordinate readout in mm and inch, and the view popup restoring the running command's id.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "led_info.h"
#include "led_view.h"
#include "lyv_askfx.h"
#include "routix_routerfx.h"
#include "rtp_routix.h"
#include "tst_run.h"
#include "uli.h"
#include "utl_path.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_svc.h"
#include "vis_view.h"

namespace {

using namespace rtxtest;

enum Button { L = 0x10, R = 0x20 };
using Click = lyvask::QClick;
using lyvask::clicks;
using lyvask::picks;

class View : public Router {
 protected:
  void SetUp() override {
    Router::SetUp();
    rtp_routixprofile();
    uli_init(16, led_undocommit);
    rtp_registerhost();
    rtp_cmdswire();
    ASSERT_EQ(rtp_menubar(), 0);
    lyvtest::view(2000, 2000, 0.04, 1);
    vis_snap.off = 1;  // corners off any grid
  }
  void TearDown() override {
    vis_snap.off = 0;
    unsetenv("VUX_OPKLIB");
    utl_pathreset();
    Router::TearDown();
  }
  static int dispatch(int id) { return rtp_dispatch(id, 0); }
  std::string zoomlog() const { return dir_.file("zoom.out"); }
};

TEST_F(View, ZoomWindowInBothModesAndTheRefusal) {
  struct Case {
    const char *what;
    std::vector<Click> input;
    double cx, cy;  // the new centre; NAN: the view stays
    const char *message;
  } cases[] = {
      {"two corners", {{1000, 1000, L}, {3000, 2000, L}}, 2000, 1500, ""},
      {"centre and corner", {{1500, 1200, R}, {2000, 1500, L}}, 1500, 1200, ""},
      {"corners on one line", {{1000, 1000, L}, {3000, 1000, L}}, NAN, NAN, "Ungueltiges Fenster!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    lyvtest::view(2222, 1111, 0.04, 1);
    vis_clrmsg();
    clicks(c.input);
    EXPECT_EQ(dispatch(104), 0);
    EXPECT_EQ(vis_iactcount(), 0);
    if (std::isnan(c.cx)) {
      EXPECT_DOUBLE_EQ(led_st().viewx, 2222);
      EXPECT_DOUBLE_EQ(led_st().viewy, 1111);
      EXPECT_DOUBLE_EQ(led_st().zoom, 1);
    } else {
      EXPECT_DOUBLE_EQ(led_st().viewx, c.cx);
      EXPECT_DOUBLE_EQ(led_st().viewy, c.cy);
      EXPECT_GT(led_st().zoom, 1) << "the window is smaller than the view";
    }
    EXPECT_EQ(msg(), c.message);
  }
}

// Popup 120: entries 0..3 set the angle (bit 0) and grid (bit 1) release and run "_zoom"; 4 the
// input grid (popup 104 here) and the popup again; 6 ends without the event.
TEST_F(View, GridLockPopupSetsBothLocksAndRunsTheZoomEvent) {
  ASSERT_TRUE(tst_needprogram("opk"));
  ASSERT_EQ(eventprogram(dir_, "ar_zoom", zoomlog(), "\"zoom\\n\""), "");
  struct Case {
    std::vector<int> picks;
    int anglefree, gridoff, events;
    double gridx;
  } cases[] = {
      {{0}, 0, 0, 1, 48}, {{1}, 1, 0, 1, 48},       {{2}, 0, 1, 1, 48},
      {{3}, 1, 1, 1, 48}, {{4, 3, 6}, 0, 0, 0, 24},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.picks.front());
    std::remove(zoomlog().c_str());
    LedState &s = led_st();
    s.anglefree = 0, vis_snap.off = 0, s.gridx = s.gridy = 48;
    picks(c.picks);
    EXPECT_EQ(dispatch(106), 0);
    EXPECT_EQ(vis_iactcount(), 0);
    EXPECT_EQ(s.anglefree, c.anglefree);
    EXPECT_EQ(vis_snap.off, c.gridoff);
    EXPECT_DOUBLE_EQ(s.gridx, c.gridx);
    EXPECT_EQ(filelines(zoomlog()).size(), size_t(c.events));
  }
}

// 105: a point centres the view; without one (the right button) popup 103: "&Weiter" returns to
// the point input, "&Sprung absolut" takes a typed point, "%&Abbruch" keeps the view.
TEST_F(View, WindowCentreWithTheJumpPopup) {
  struct Case {
    const char *what;
    std::vector<Click> input;
    std::vector<int> popup;
    std::vector<const char *> answers;
    double cx, cy;
  } cases[] = {
      {"a point", {{1200, 1300, L}}, {}, {}, 1200, 1300},
      {"Weiter, then a point", {{0, 0, R}, {1500, 900, L}}, {1}, {}, 1500, 900},
      {"absolute jump",
       {{0, 0, R}},
       {3},
       {"10", "20"},
       10 * 37.795275590551185,
       20 * 37.795275590551185},
      {"Abbruch", {{0, 0, R}}, {4}, {}, 2000, 2000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    lyvtest::view(2000, 2000, 0.04, 1);
    for (size_t k = 0; k < c.input.size(); ++k) {
      clicks({c.input[k]});
      if (k == 0 && !c.popup.empty()) picks({c.popup[0]});
    }
    for (const char *a : c.answers) ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, a, 0, 0, 0), 0);
    EXPECT_EQ(dispatch(105), 0);
    EXPECT_EQ(vis_iactcount(), 0);
    EXPECT_NEAR(led_st().viewx, c.cx, 1e-6);
    EXPECT_NEAR(led_st().viewy, c.cy, 1e-6);
    EXPECT_DOUBLE_EQ(led_st().zoom, 1) << "the scale stays";
  }
}

// 802 (popup 126) sets the unit of the coordinate readout of the title menu.
TEST_F(View, CoordinateReadoutInMmAndInch) {
  EXPECT_EQ(vis_svc.move, &led_statuscoords);
  struct Case {
    int entry;
    const char *x;  // the readout's X line at 960 units right of the origin
  } cases[] = {{1, "X :     1.0000\""}, {0, "X :    25.4000mm"}};
  for (const Case &c : cases) {
    picks({c.entry});
    EXPECT_EQ(dispatch(802), 0);
    EXPECT_EQ(led_st().unit, c.entry);
    led_statuscoords(960, 0, 1);
    const char *line = vis_getmenutext(51, 0);
    ASSERT_TRUE(line);
    EXPECT_EQ(std::string(line), c.x);
  }
}

// The view popup runs its entry one level deeper under the entry's id and restores the running
// command's id and depth.
TEST_F(View, ViewPopupKeepsTheRunningId) {
  LedState &s = led_st();
  s.cmdlevel = 1, s.cmdid = 400;
  lyvtest::view(2222, 1111, 0.04, 3);
  picks({1});  // "&Zoom Uebersicht"
  EXPECT_EQ(rtp_viewpopup(), 0);
  EXPECT_EQ(s.cmdid, 400);
  EXPECT_EQ(s.cmdlevel, 1);
  EXPECT_LT(led_st().zoom, 3) << "the overview ran";
}

}  // namespace
