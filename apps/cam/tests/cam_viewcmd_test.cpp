// cam's view commands and the grid dialog: zoom window in corner and centre mode, window
// centre with the jump popup, the input grid under the grid lock modes, the highlight focus,
// and the grid dialog (5000) played by an idle script: preselections, derived grids, the
// validation and the stored values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cam_setfx.h"
#include "cmp_params.h"
#include "cmp_setdlg.h"
#include "cmp_shell.h"
#include "led_color.h"
#include "led_state.h"
#include "rtp_input.h"
#include "vis_view.h"

namespace {

using namespace camset;
constexpr int RIGHT = 0x20;

void mouse(double x, double y, int state) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, state), 0);
}

class View : public Settings {
 protected:
  void SetUp() override {
    Settings::SetUp();
    g_redraws = 0;
  }
  // The grid dialog's input and background choices and fields as shown.
  struct Shown {
    int inchoice = -1, bgchoice = -1, skipped = 0;
    std::string inx, iny;
    bool indispoff = false, inxoff = false;
  };
  static Shown shown() {
    Shown s;
    int n = 0;
    VisDialItem *it = vis_dialitems(0, &n);
    int combos = 0;
    for (int i = 0; i < n; i++) {
      if ((it[i].flags & VIS_DK_KINDMASK) == VIS_DK_COMBO && combos++ < 2) {
        (combos == 1 ? s.inchoice : s.bgchoice) = it[i].ival;
      }
      if (it[i].flags == VIS_DK_SKIP) s.skipped++;
    }
    int x = itemof("X :");
    s.inx = gettext(x + 1);
    s.iny = gettext(x + 3);
    s.inxoff = it[x + 1].flags & VIS_DF_DISABLED;
    s.indispoff = it[itemof("Anzeige")].flags & VIS_DF_DISABLED;
    return s;
  }
};

// Preselection of the grid lists: 4.8 x 4.8 "1/200 Zoll", 4.8 x 9.6 "Anderes &Grid", 0 x 0
// "&Kein Grid" with "Anzeige" disabled; mode 2 with a background grid of 48 preselects the half
// and shows 24, the background list hiding its four multiples.
TEST_F(View, GridDialogPreselection) {
  LedState &st = led_st();
  const struct {
    double x, y, bg;
    int mode, inchoice, bgchoice, skipped;
    bool dispoff, xoff;
    const char *shownx;
  } cases[] = {
      {4.8, 4.8, 48, 0, 8, 1, 0, false, true, "0.127"},
      {4.8, 9.6, 48, 0, 23, 1, 0, false, false, "0.127"},
      {0, 0, 48, 0, 22, 1, 0, true, true, "0.0"},
      {7, 7, 48, 2, 25, 1, 4, false, true, "0.635"},
  };
  for (const auto &c : cases) {
    st.gridx = c.x, st.gridy = c.y, st.bgridx = st.bgridy = c.bg, st.gridmode = c.mode;
    Shown s;
    step([&s] {
      s = shown();
      cancel();
    });
    EXPECT_EQ(cmp_dispatch(5000, 0), 0);
    EXPECT_EQ(s.inchoice, c.inchoice) << c.x;
    EXPECT_EQ(s.bgchoice, c.bgchoice) << c.x;
    EXPECT_EQ(s.skipped, c.skipped) << c.x;
    EXPECT_EQ(s.indispoff, c.dispoff) << c.x;
    EXPECT_EQ(s.inxoff, c.xoff) << c.x;
    EXPECT_EQ(s.inx, c.shownx) << c.x;
    EXPECT_EQ(st.gridmode, c.mode);  // Cancel stores nothing
  }
  EXPECT_EQ(cmp_gridpreset(48, 48, 0, 32), 25);
  EXPECT_EQ(cmp_gridpreset(37.795275590551185, 37.795275590551185, 1, 0), 17);
}

// "0.5 * Hintergrundraster" chosen: shown again with half the background grid; OK stores lock
// mode 2 after the width limit 0 was refused. Then the grid checks: the other input grid of 0
// before the other background grid.
TEST_F(View, GridDialogStoresAndValidates) {
  LedState &st = led_st();
  st.gridx = st.gridy = 48, st.bgridx = st.bgridy = 48, st.gridmode = 0;
  Shown again;
  step([] {
    int c = itemof("Eingaberaster :");
    if (c < 0) {
      for (int i = 0; i < 3; i++) ADD_FAILURE() << items()[i].label;
      return;
    }
    plq_dlgsynthcombo(win(), idof(c + 1), 25);
  });
  step([&again] {
    again = shown();
    ok();  // the width limit 0 is refused
  });
  step([] {
    settext(fieldof("Breitendarstellung :"), "1.5");
    ok();
  });
  st.widthlimit = 0;
  EXPECT_EQ(cmp_dispatch(5000, 0), 0);
  EXPECT_NEAR(st.widthlimit, 1.5 * MM, 1e-6);
  EXPECT_EQ(again.inchoice, 25);
  EXPECT_EQ(again.skipped, 4);
  EXPECT_EQ(st.gridmode, 2);
  EXPECT_EQ(st.gridx, 24);
  EXPECT_EQ(st.bgridx, 48);
  EXPECT_EQ(msg(), "Parameter gesetzt!");
  EXPECT_GE(g_redraws, 1);
  EXPECT_EQ(g_boxes, std::vector<std::string>{"Ungueltige Breitendarstellung!"});
  g_boxes.clear();
  // The grid checks in their order.
  CmpGridForm f = cmp_gridform();
  f.inchoice = CMP_GRID_OTHER, f.inx = 0;
  EXPECT_EQ(cmp_gridcheck(f), -1);
  f.inx = 5, f.bgchoice = CMP_GRID_OTHER, f.bgy = 0;
  EXPECT_EQ(cmp_gridcheck(f), -2);
  EXPECT_EQ(g_boxes, (std::vector<std::string>{"Ungueltiges Eingaberaster!",
                                               "Ungueltiges Hintergrundraster!"}));
}

// 106 while the background grid is derived (32) keeps the mode and halves the new input grid;
// while the input grid was derived (3) the mode ends.
TEST_F(View, InputGridUnderLockModes) {
  LedState &st = led_st();
  st.gridx = st.gridy = 48, st.bgridx = st.bgridy = 24, st.gridmode = 32;
  pick(3);  // "1/&40 Zoll"
  cmp_dispatch(106, 0);
  EXPECT_EQ(st.gridx, 24);
  EXPECT_EQ(st.bgridx, 12);
  EXPECT_EQ(st.gridmode, 32);
  st.gridmode = 3;
  pick(1);  // "%1/&10 Zoll"
  cmp_dispatch(9050, 0);
  EXPECT_EQ(st.gridx, 96);
  EXPECT_EQ(st.gridmode, 0);
  EXPECT_EQ(g_redraws, 2);
}

TEST_F(View, HighlightFocus) {
  LedState &st = led_st();
  st.highlfocus = 0;
  cmp_dispatch(111, 0);
  EXPECT_EQ(st.highlfocus, 1);
  cmp_dispatch(111, 0);
  EXPECT_EQ(st.highlfocus, 0);
  EXPECT_EQ(g_redraws, 2);
  st.elemclass = -1;
  cmp_dispatch(111, 0);
  EXPECT_EQ(st.highlfocus, 0);
  EXPECT_EQ(g_redraws, 2);
}

// 104 in centre mode (centre (100, 100), corner (160, 130)) and in corner mode over (40, 70) ..
// (160, 130) give the same view; a window without height is refused.
TEST_F(View, ZoomWindowModes) {
  LedState &st = led_st();
  mouse(100, 100, RIGHT);
  mouse(160, 130, LEFT);
  cmp_dispatch(104, 0);
  double cx = st.viewx, cy = st.viewy, z = st.zoom;
  EXPECT_NEAR(cx, 100, 1e-6);
  EXPECT_NEAR(cy, 100, 1e-6);
  st.zoom = 0.04;
  mouse(40, 70, LEFT);
  mouse(160, 130, LEFT);
  cmp_dispatch(104, 0);
  EXPECT_NEAR(st.viewx, cx, 1e-6);
  EXPECT_NEAR(st.viewy, cy, 1e-6);
  EXPECT_NEAR(st.zoom, z, 1e-9);
  mouse(40, 70, LEFT);
  mouse(160, 70, LEFT);
  cmp_dispatch(104, 0);
  EXPECT_EQ(msg(), "Ungueltiges Fenster!");
  EXPECT_NEAR(st.zoom, z, 1e-9);
}

// The zoom window takes corners far outside the element: a first corner clicked there, and a
// second corner given by a jump from popup 'f' (the alternative button), relative to the first
// corner or absolute; the boundary is enforced again afterwards.
TEST_F(View, ZoomWindowCornersFarOutside) {
  LedState &st = led_st();
  const double far = 2000 * MM;
  ASSERT_GT(far, st.wsux);
  struct Case {
    int entry;
    const char *xlabel, *ylabel, *x, *y;
    double bx, by;  // the second corner expected
  } cases[] = {
      {2, "X-Offset :", "Y-Offset :", "100", "50", far + 100 * MM, far + 50 * MM},
      {3, "X :", "Y :", "2050", "2030", st.originx + 2050 * MM, st.originy + 2030 * MM},
  };
  for (const Case &c : cases) {
    mouse(far, far, LEFT);
    mouse(far + MM, far + MM, RIGHT);
    pick(c.entry);
    step([c] {
      settext(fieldof(c.xlabel), c.x);
      settext(fieldof(c.ylabel), c.y);
      ok();
    });
    cmp_dispatch(104, 0);
    EXPECT_TRUE(g_boxes.empty()) << c.entry;
    EXPECT_NEAR(st.viewx, (far + c.bx) / 2, 1e-6) << c.entry;
    EXPECT_NEAR(st.viewy, (far + c.by) / 2, 1e-6) << c.entry;
    EXPECT_EQ(st.dynlimits, 0);
  }
  // "%&Abbruch" of the popup ends the command with the view kept.
  const double x = st.viewx, y = st.viewy;
  mouse(100, 100, LEFT);
  mouse(200, 200, RIGHT);
  pick(4);
  cmp_dispatch(104, 0);
  EXPECT_EQ(st.viewx, x);
  EXPECT_EQ(st.viewy, y);
}

// 105: "%&Abbruch" of popup 'f' keeps the view; a placed point becomes the centre.
TEST_F(View, WindowCentre) {
  LedState &st = led_st();
  double x = st.viewx, y = st.viewy;
  mouse(500, 700, RIGHT);
  pick(4);
  cmp_dispatch(105, 0);
  EXPECT_EQ(st.viewx, x);
  EXPECT_EQ(st.viewy, y);
  mouse(500, 700, LEFT);
  cmp_dispatch(105, 0);
  EXPECT_NEAR(st.viewx, 500, 1e-6);
  EXPECT_NEAR(st.viewy, 700, 1e-6);
}

// The coordinate jumps with cam's profile: a relative jump onto the work area's left edge is
// refused (the dialog shown again), an absolute one to the same edge accepted.
TEST_F(View, JumpsCheckTheWorkArea) {
  LedState &st = led_st();
  ASSERT_EQ(st.wslx, 0);
  step([] {
    settext(fieldof("X-Offset :"), "-2");
    settext(fieldof("Y-Offset :"), "1");
    ok();
  });
  step([] { cancel(); });
  double x = -1, y = -1;
  EXPECT_EQ(rtp_jumpdialog(&x, &y, 2 * MM, 2 * MM, 1), -1);
  EXPECT_EQ(g_boxes, std::vector<std::string>{"Position ausserhalb der Elementgrenzen!"});
  step([] {
    settext(fieldof("X :"), "0");
    settext(fieldof("Y :"), "1");
    ok();
  });
  EXPECT_EQ(rtp_jumpdialog(&x, &y, 2 * MM, 2 * MM, 0), 0);
  EXPECT_NEAR(x, st.originx, 1e-6);
  EXPECT_NEAR(y, st.originy + MM, 1e-6);
  EXPECT_EQ(g_boxes.size(), 1u);
}

// Polar jump relative from (100, 100) with r 50 units at 90 degrees: (100, 150); the same
// radius typed in mil after the unit switch gives the same point.
TEST_F(View, PolarJump) {
  for (bool mil : {false, true}) {
    step([] { click("Polarkoordinaten"); });
    if (mil) {
      step([] {
        plq_dlgsetcheck(win(), idof(itemof("mm")), 0);
        plq_dlgsetcheck(win(), idof(itemof("mil")), 1);
        click("mil");
      });
    }
    step([mil] {
      settext(fieldof("Radius :"), mil ? "52.08333333333333" : "1.3229166666666667");
      settext(fieldof("Winkel :"), "90");
      ok();
    });
    double x = -1, y = -1;
    EXPECT_EQ(rtp_jumpdialog(&x, &y, 100, 100, 1), 0) << mil;
    EXPECT_NEAR(x, 100, 1e-6) << mil;
    EXPECT_NEAR(y, 150, 1e-6) << mil;
  }
  EXPECT_TRUE(g_boxes.empty());
}

// Absolute polar jump with radius 0: the point is placed on the ray from the centre (origin +
// centre fields) at the angle; the click beside the ray is held to it.
TEST_F(View, AbsolutePolarRadiusZeroOnTheRay) {
  LedState &st = led_st();
  const double ox = st.originx, oy = st.originy;
  step([] { click("Polarkoordinaten"); });
  step([ox, oy] {
    settext(fieldof("X-Mitte :"), "1");
    settext(fieldof("Y-Mitte :"), "1");
    settext(fieldof("Winkel :"), "0");
    mouse(ox + 5 * MM, oy + 3 * MM, LEFT);
    ok();
  });
  double x = -1, y = -1;
  ASSERT_EQ(rtp_jumpdialog(&x, &y, 0, 0, 0), 0);
  EXPECT_NEAR(y, oy + MM, 1e-6);
  EXPECT_NEAR(x, ox + 5 * MM, 1e-6);
  EXPECT_TRUE(g_boxes.empty());
}

}  // namespace
