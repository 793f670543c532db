// cam's single-setting commands with queued answers: the control plot, Gerber, drill and plot
// parameter commands as a table of answers and results, the popup toggles of the display with
// their redraws, the CAM origin pick and the grid lock mode setter.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cam_setfx.h"
#include "cmp_params.h"
#include "cmp_setdlg.h"
#include "cmp_shell.h"
#include "led_state.h"
#include "ule.h"

namespace {

using namespace camset;

// One command with its queued answers and the value it leaves.
struct Case {
  int id;
  std::vector<const char *> texts;  // typed answers
  int entry;                        // popup entry, -1 none
  std::function<double()> value;
  double want;
  const char *msg;  // the message line afterwards
};

double fmt() { return cmp_par().format + 10 * cmp_par().optimised; }

TEST_F(Settings, SingleValueCommands) {
  CmpParams &p = cmp_par();
  LedState &st = led_st();
  const Case cases[] = {
      {203, {"150"}, -1, [&] { return p.scale; }, 1, NUMERR},
      {203, {"2.5"}, -1, [&] { return p.scale; }, 2.5, ""},
      {204, {}, 0, [&] { return p.hpglfill; }, 0, ""},
      {204, {}, 2, [&] { return p.hpglfill; }, 0, ""},  // "%&Abbruch"
      {201, {"0.5"}, -1, [&] { return p.penwidth / MM; }, 0.5, ""},
      {201, {"11"}, -1, [&] { return p.penwidth / MM; }, 0.5, NUMERR},
      {202, {"12"}, -1, [&] { return p.speed; }, 12, ""},
      {202, {"s"}, -1, [&] { return p.speed; }, -1, ""},
      {202, {"100"}, -1, [&] { return p.speed; }, -1, NUMERR},
      {307, {}, 9, fmt, 5, ""},    // "Gerber 3.4 Metrisch": code 5, not optimised
      {307, {}, 13, fmt, 15, ""},  // "Optimiert 3.4 Metrisch"
      {307, {}, 6, fmt, 12, ""},   // "O&ptimiert 2.5 Inch"
      {307, {}, 16, fmt, 12, ""},  // "%&Abbruch"
      {308, {"10.5"}, -1, [&] { return st.stdlinewidth / MM; }, 0.3, NUMERR},
      {308, {"0.005"}, -1, [&] { return st.stdlinewidth / MM; }, 0.3, NUMERR},
      {308, {"0.5"}, -1, [&] { return st.stdlinewidth / MM; }, 0.5, ""},
      {309, {}, 2, [&] { return p.gerberfill; }, 2, ""},
      {310, {}, 1, [&] { return p.arcmode; }, 1, ""},
      {311, {}, 2, [&] { return p.extgerber; }, 2, ""},
      {311, {}, 3, [&] { return p.extgerber; }, 2, ""},
      {402, {"10.5"}, -1, [&] { return p.drlaccuracy / MM; }, 0.1, NUMERR},
      {402, {"2"}, -1, [&] { return p.drlaccuracy / MM; }, 2, ""},
      {500, {}, 0, [&] { return p.alllayers; }, 0, ""},
      {501, {}, 0, [&] { return p.outline; }, 0, ""},
      {502, {"10"}, -1, [&] { return p.symtol / MM; }, 10, ""},  // the limit is inclusive
      {503, {"1"}, -1, [&] { return st.power.heatmin / MM; }, 1, ""},
      {504, {"1.5"}, -1, [&] { return st.power.isomin / MM; }, 1.5, ""},
      {505, {"2"}, -1, [&] { return st.power.heattol / MM; }, 2, ""},
      {506, {"2.5"}, -1, [&] { return st.power.isotol / MM; }, 2.5, ""},
      {507, {"15"}, -1, [&] { return st.power.border; }, 566.9291338582677, ""},
      {507, {"25"}, -1, [&] { return st.power.border; }, 566.9291338582677, NUMERR},
      {508, {"0.2"}, -1, [&] { return st.power.splitiso / MM; }, 0.2, ""},
      {509, {}, 0, [&] { return p.regmarks; }, 0, ""},
      {513, {}, 0, [&] { return p.thermalbase; }, 0, ""},
      {513, {}, 2, [&] { return p.thermalbase; }, 0, ""},
      {113, {}, 1, [&] { return st.colortablemode; }, 1, ""},
      {114, {}, 1, [&] { return st.airlinecolor; }, 1, ""},
      {211, {}, 1, [&] { return p.genscale; }, 1, ""},
      {214, {}, 1, [&] { return p.colourmix; }, 1, ""},
      {214, {}, 2, [&] { return p.colourmix; }, 1, ""},
  };
  for (const Case &c : cases) {
    vis_clrmsg();
    for (const char *t : c.texts) text(t);
    if (c.entry >= 0) pick(c.entry);
    cmp_dispatch(c.id, 0);
    EXPECT_NEAR(c.value(), c.want, 1e-9) << c.id << " " << (c.texts.empty() ? "" : c.texts[0]);
    EXPECT_EQ(msg(), c.msg) << c.id;
    EXPECT_EQ(vis_iactcount(), 0) << c.id;
  }
  EXPECT_EQ(cmp_formatentry(5, 1), 13);
  EXPECT_EQ(cmp_formatentry(2, 0), 2);
  EXPECT_EQ(cmp_formatentry(1, 1), 5);
  EXPECT_EQ(g_redraws, 0);  // none of these draws
}

// The file names: 200 and 300 by the plot file request, 400 and 401 on the input line when the
// queued answer carries its use flag; "-" empties the plot file name.
TEST_F(Settings, FileNameCommands) {
  CmpParams &p = cmp_par();
  text("ctl.plt");
  cmp_dispatch(200, 0);
  EXPECT_STREQ(p.plotfile, "ctl.plt");
  text("-");
  cmp_dispatch(200, 0);
  EXPECT_STREQ(p.plotfile, "");
  text("board.gbr");
  cmp_dispatch(300, 0);
  EXPECT_STREQ(p.gerberfile, "board.gbr");
  text("board.drl");
  cmp_dispatch(400, 0);
  EXPECT_STREQ(p.drillfile, "board.drl");
  text("tools.txt");
  cmp_dispatch(401, 0);
  EXPECT_STREQ(p.toolfile, "tools.txt");
  EXPECT_EQ(vis_iactcount(), 0);
}

// The display toggles redraw only when the value changed (110, 112); 113 and 114 never.
TEST_F(Settings, DisplayTogglesRedrawOnChange) {
  LedState &st = led_st();
  const struct {
    int id, entry, want, redraws;
  } cases[] = {
      {110, 1, 1, 1}, {110, 1, 1, 0}, {110, 2, 1, 0}, {110, 0, 0, 1}, {112, 0, 0, 0},
      {112, 1, 1, 1}, {112, 2, 2, 1}, {112, 3, 2, 0}, {113, 1, 1, 0}, {114, 1, 1, 0},
  };
  for (const auto &c : cases) {
    g_redraws = 0;
    pick(c.entry);
    cmp_dispatch(c.id, 0);
    int v = c.id == 110   ? st.penwidth
            : c.id == 112 ? st.mirror
            : c.id == 113 ? st.colortablemode
                          : st.airlinecolor;
    EXPECT_EQ(v, c.want) << c.id << " " << c.entry;
    EXPECT_EQ(g_redraws, c.redraws) << c.id << " " << c.entry;
  }
  EXPECT_EQ(vis_view.mirror, 2);
}

// 511 and 512 run the corner rule whatever the answer: an origin at the lower-left corner goes to
// the upper-left one while exactly one of mirroring 1, 2, 4 and rotation holds.
TEST_F(Settings, RotationAndMirroringRunTheCornerRule) {
  CmpShell &sh = cmp_shell();
  LedState &st = led_st();
  sh.camx = st.wslx, sh.camy = st.wsly;
  sh.cammirror = 1;
  pick(0);  // the current rotation again
  cmp_dispatch(511, 0);
  EXPECT_EQ(sh.camrot, 0);
  EXPECT_EQ(sh.camy, st.wsuy);
  pick(1);  // 90 degrees and mirrored: lower-left again
  cmp_dispatch(511, 0);
  EXPECT_EQ(sh.camrot, 1);
  EXPECT_EQ(sh.camy, st.wsly);
  pick(3);  // "X-Rueckseite (S:ein)" is no mirroring of the rule: with rotation upper-left
  cmp_dispatch(512, 0);
  EXPECT_EQ(sh.cammirror, 3);
  EXPECT_EQ(sh.camy, st.wsuy);
  pick(6);  // "%&Abbruch" keeps the mode and still runs the rule
  sh.camy = st.wsly;
  cmp_dispatch(512, 0);
  EXPECT_EQ(sh.cammirror, 3);
  EXPECT_EQ(sh.camy, st.wsuy);
}

// 510: refused without an element; a queued point becomes the CAM origin.
TEST_F(Settings, OriginPick) {
  CmpShell &sh = cmp_shell();
  LedState &st = led_st();
  sh.camx = sh.camy = 0;
  st.elemclass = -1;
  EXPECT_EQ(cmp_setorigin(), -1);
  EXPECT_NE(msg(), "");
  EXPECT_EQ(sh.camx, 0);
  st.elemclass = 100;
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 960, 480, nullptr, 0, 0, LEFT), 0);
  EXPECT_EQ(cmp_setorigin(), 0);
  EXPECT_NEAR(sh.camx, 960, 1e-6);
  EXPECT_NEAR(sh.camy, 480, 1e-6);
}

// The grid lock mode of vux_setgridmode: 5 changes nothing, 32 derives the background grid and
// redraws, 2 the input grid without a redraw, 0 only the mode.
TEST_F(Settings, GridModeSetter) {
  LedState &st = led_st();
  st.gridx = st.gridy = 48;
  st.bgridx = st.bgridy = 96;
  st.gridmode = 0;
  ule_host.setgridmode(5);
  EXPECT_EQ(st.gridmode, 0);
  EXPECT_EQ(st.bgridx, 96);
  EXPECT_EQ(g_redraws, 0);
  ule_host.setgridmode(32);
  EXPECT_EQ(st.gridmode, 32);
  EXPECT_EQ(st.bgridx, 24);
  EXPECT_EQ(st.bgridy, 24);
  EXPECT_EQ(g_redraws, 1);
  ule_host.setgridmode(2);
  EXPECT_EQ(st.gridmode, 2);
  EXPECT_EQ(st.gridx, 12);
  EXPECT_EQ(g_redraws, 1);
  ule_host.setgridmode(0);
  EXPECT_EQ(st.gridmode, 0);
  EXPECT_EQ(st.gridx, 12);
}

}  // namespace
