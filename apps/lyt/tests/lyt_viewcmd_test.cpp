// View commands: zoom out through the level table, zoom back to and fro, zoom windows (corner and
// centre mode, refusals, the switches of the second point), typed zoom factors, centring on a
// point or a placed part, the element query lists, the preferred layer with its colour table,
// the pick mode and the grid/angle popup; answers come from queued interactions.
#include "lyt_viewcmd.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ddb.h"
#include "ldm_layer.h"
#include "ldm_tokens.h"
#include "led_color.h"
#include "led_input.h"
#include "led_menu.h"
#include "led_names.h"
#include "lyt_filesfx.h"
#include "lyt_menus.h"
#include "lyt_shellfx.h"
#include "lyv_askfx.h"
#include "utl_path.h"
#include "utl_text.h"
#include "vis_iact.h"
#include "vis_input.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_view.h"

namespace {

using lyttest::calls;
using lyttest::ncalls;

// The recorded call that the tests count with ncalls to see whether a command raised its event:
// once for a real change, not at all when the choice changes nothing or is cancelled.
constexpr char kZoomEvent[] = "prog 1 16388";
constexpr char kNoElem[] = "Befehl ohne geladenes Element nicht erlaubt!";

// The meaning of a button depends on the question being answered. In the zoom window R at the
// first point selects centre mode, but at the second it cancels; in the window centre command R
// opens the popup.
enum Button { L = 0x10, R = 0x20, M = 0x40 };
using Click = lyvask::QClick;
using lyvask::answer;
using lyvask::clicks;
using lyvask::picks;

// The scale that fits a bw x bh box to 0.95 of the work area.
double fitzoom(double bw, double bh) {
  // Each axis gives its own scale and the smaller one wins, so the whole box stays visible: a
  // wide, low box is limited by its width, a tall, narrow one by its height.
  const VisView &v = vis_view;
  return std::min(0.95 * v.vieww / (v.truex * bw), 0.95 * v.viewh / (v.truey * bh));
}

// A view: centre and scale as the editor and the window library hold them.
struct View {
  double x, y, zoom;
};
// The editor and the window library each hold a copy of centre and scale. Both are compared, so a
// command that updates only one of them fails here.
void expectview(const View &want) {
  EXPECT_DOUBLE_EQ(led_st().viewx, want.x);
  EXPECT_DOUBLE_EQ(led_st().viewy, want.y);
  EXPECT_DOUBLE_EQ(vis_view.cx, want.x);
  EXPECT_DOUBLE_EQ(vis_view.cy, want.y);
  EXPECT_DOUBLE_EQ(led_st().zoom, want.zoom);
  EXPECT_DOUBLE_EQ(vis_view.zoom, want.zoom);
}
// The view that led_zoomprev would return to. A prevzoom of 0 stands for "no previous view".
void expectprev(const View &want) {
  const LytViewState &v = lyt_viewstate();
  EXPECT_DOUBLE_EQ(v.prevx, want.x);
  EXPECT_DOUBLE_EQ(v.prevy, want.y);
  EXPECT_DOUBLE_EQ(v.prevzoom, want.zoom);
}
std::string msgline() { return vis_msgline.text; }

// The editor's menus defined, the view commands wired, a workspace of 0..4000 shown at scale 1.
class ViewCmd : public lyttest::ShellTest {
 protected:
  // The order matters: the menus are reset before they are defined again, and the view state is
  // cleared so that each test starts without a previous view.
  void SetUp() override {
    ShellTest::SetUp();
    lyt_viewcmdwire();
    vis_menureset();
    ASSERT_EQ(led_definemenus(), 0);
    lyt_viewstate() = LytViewState{};
    // vis_snap is global and the tests change its grid and switch, so it is saved here and put
    // back in TearDown.
    savedsnap_ = vis_snap;
    vis_snap.off = 0, vis_snap.gridx = vis_snap.gridy = 0;
    led_inputdatareset();
    lyvtest::view(2000, 2000, 0.04, 1);
    vis_clrmsg();
  }
  void TearDown() override {
    vis_snap = savedsnap_;
    vis_menureset();
    ShellTest::TearDown();
  }
  // A known snapshot (what every zoom copies into the previous view).
  static constexpr View kSnap{111, 222, 7};
  // Snapshot and previous view are made different on purpose. After a zoom the previous view must
  // equal kSnap, while after a refusal it must still be 0, so the two outcomes can't be confused.
  static void setsnap() {
    LytViewState &v = lyt_viewstate();
    v.snapx = kSnap.x, v.snapy = kSnap.y, v.snapzoom = kSnap.zoom;
    v.prevx = v.prevy = v.prevzoom = 0;
  }
  VisSnap savedsnap_{};
};

TEST_F(ViewCmd, ZoomOutTakesTheNextLevelBelowAndKeepsTheCentre) {
  struct Case {
    double from, want;
  } cases[] = {
      {25, 20},   {20, 10},     {4.5, 4},     {1.0, 0.5},
      {0.3, 0.1}, {0.02, 0.01}, {0.01, 0.01}, {0.004, 0.004},
  };
  // The scale drops to the nearest level strictly below it: 4.5 goes to 4, but 20, itself a level,
  // goes on to 10. 0.01 is the lowest level, and a scale already under it, such as 0.004, is left
  // alone rather than raised.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.from);
    lyvtest::view(1500, 2500, 0.04, c.from);
    setsnap();
    led_zoomout();
    expectview({1500, 2500, c.want});
    // The snapshot is copied even when the scale can't drop any further.
    expectprev(kSnap);
    // The text of menu 51, entry 0, shows the current scale. It is compared only where the command
    // changed the scale.
    if (c.want != c.from) {
      EXPECT_EQ(std::string(vis_getmenutext(51, 0)), led_zoomtext(c.want));
    }
  }
}

TEST_F(ViewCmd, ZoomBackAfterALoadIsTheOverviewAndTwiceReturns) {
  // Right after a load there is no previous view: the overview fits the workspace.
  lyvtest::view(-900, 9000, 0.04, 9);
  // With nothing to return to, the old centre (-900, 9000) plays no part: the result is the middle
  // of the 4000 x 4000 workspace, at the scale that fits it.
  led_zoomprev();
  expectview({2000, 2000, fitzoom(4000, 4000)});

  const View start{1000, 1200, 2}, previous{3000, 500, 5};
  lyvtest::view(start.x, start.y, 0.04, start.zoom);
  LytViewState &v = lyt_viewstate();
  v.prevx = previous.x, v.prevy = previous.y, v.prevzoom = previous.zoom;
  // Zooming back swaps the current and the previous view, so the start view becomes the previous
  // one and a second call returns to it. The pointer is moved to the new centre as well.
  led_zoomprev();
  expectview(previous);
  expectprev(start);
  EXPECT_DOUBLE_EQ(vis_pointer.x, previous.x);
  EXPECT_DOUBLE_EQ(vis_pointer.y, previous.y);
  led_zoomprev();
  expectview(start);
  expectprev(previous);
  EXPECT_EQ(std::string(vis_getmenutext(51, 0)), led_zoomtext(start.zoom));
}

// In centre mode the second point is a corner and the opposite corner is its mirror image: centre
// (2000, 2000) and corner (2500, 2300) give half sides of 500 and 300, hence 1500..2500 by
// 1700..2300.
TEST_F(ViewCmd, ZoomWindowFitsTheRectangleOfBothModes) {
  struct Case {
    const char *what;
    std::vector<Click> input;
    double x1, y1, x2, y2;  // the rectangle zoomed to
  } cases[] = {
      {"corners", {{1000, 1000, L}, {3000, 2000, L}}, 1000, 1000, 3000, 2000},
      {"corners off the input grid", {{1013, 987, L}, {2537, 1911, L}}, 1013, 987, 2537, 1911},
      {"centre and corner", {{2000, 2000, R}, {2500, 2300, L}}, 1500, 1700, 2500, 2300},
      {"corner outside the workspace", {{3000, 3000, L}, {4600, 4400, L}}, 3000, 3000, 4600, 4400},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    lyvtest::view(2000, 2000, 0.04, 0.8);
    setsnap();
    // With this grid in force the corner (2537, 1911) would land on (2500, 1900). The rectangle
    // expected for that case keeps the exact values, which shows that the grid is released.
    vis_snap.gridx = vis_snap.gridy = 100;  // released for the second corner only
    // Set to 1 before the command so that the check below can tell a restored switch from one that
    // was simply cleared.
    led_st().bendtoggle = 1;
    clicks(c.input);
    led_zoomwindow();
    // An empty queue proves that the command asked exactly as many questions as the case supplies
    // answers.
    EXPECT_EQ(vis_iactcount(), 0);
    const View want{(c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2,
                    fitzoom(std::fabs(c.x2 - c.x1), std::fabs(c.y2 - c.y1))};
    expectview(want);
    expectprev(kSnap);
    // The new view becomes the snapshot while the old snapshot moves to the previous view. The
    // next zoom therefore finds this view ready to be copied.
    const LytViewState &v = lyt_viewstate();
    EXPECT_DOUBLE_EQ(v.snapx, want.x);
    EXPECT_DOUBLE_EQ(v.snapy, want.y);
    EXPECT_DOUBLE_EQ(v.snapzoom, want.zoom);
    EXPECT_DOUBLE_EQ(vis_pointer.x, want.x);
    EXPECT_DOUBLE_EQ(vis_pointer.y, want.y);
    // The switches of the second point are back.
    EXPECT_EQ(vis_snap.off, 0);
    EXPECT_EQ(led_st().dynlimits, 0);
    EXPECT_EQ(led_st().bendtoggle, 1);
    EXPECT_EQ(msgline(), "");
  }
}

// A rectangle without width or height is refused with a message; a cancel or the view popup ends
// the command silently. In centre mode the centre (2000, 2000) with corner (2600, 2000) has a half
// height of 0 and is refused too.
TEST_F(ViewCmd, ZoomWindowRefusalsKeepTheView) {
  struct Case {
    const char *what;
    std::vector<Click> input;
    const char *message;
  } cases[] = {
      {"corners on one horizontal line",
       {{1000, 1000, L}, {3000, 1000, L}},
       "Ungueltiges Fenster!"},
      {"corners on one vertical line", {{1000, 1000, L}, {1000, 3000, L}}, "Ungueltiges Fenster!"},
      {"centre mode on one line", {{2000, 2000, R}, {2600, 2000, L}}, "Ungueltiges Fenster!"},
      {"second corner cancelled", {{1000, 1000, L}, {3000, 3000, R}}, ""},
      {"view popup at the first point", {{1000, 1000, M}}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const View before{1234, 2345, 0.8};
    lyvtest::view(before.x, before.y, 0.04, before.zoom);
    setsnap();
    clicks(c.input);
    led_zoomwindow();
    EXPECT_EQ(vis_iactcount(), 0);
    expectview(before);
    expectprev({0, 0, 0});
    // A refusal must leave the snapshot alone as well, or the next successful zoom would store a
    // wrong previous view.
    EXPECT_DOUBLE_EQ(lyt_viewstate().snapzoom, kSnap.zoom);
    EXPECT_EQ(msgline(), c.message);
  }
}

TEST_F(ViewCmd, ZoomRectOfTheServiceTableFitsDegenerateBoxesByTheOtherSide) {
  // The table entry is led_zoomrect itself. Unlike led_zoomwindow it accepts flat rectangles, so
  // its callers need not check for them.
  ASSERT_EQ(led_shellops().zoomrect, led_zoomrect);
  struct Case {
    double x1, y1, x2, y2, zoom;  // zoom 0: computed from the non-degenerate side
  } cases[] = {
      {500, 500, 500, 500, 1},  // a point: scale 1
      {0, 700, 2000, 700, 0},   // a horizontal line: fitted by its width
      {900, 0, 900, 3000, 0},   // a vertical line: by its height
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1));
    led_shellops().zoomrect(c.x1, c.y1, c.x2, c.y2);
    // Only the side that has a length can give a scale. The horizontal line from 0 to 2000 at y
    // 700 is centred at (1000, 700) and scaled by its width of 2000; the vertical one is centred
    // at (900, 1500) and scaled by its height of 3000.
    double want = c.zoom;
    if (want == 0)
      want = c.x1 != c.x2 ? 0.95 * vis_view.vieww / (vis_view.truex * std::fabs(c.x2 - c.x1))
                          : 0.95 * vis_view.viewh / (vis_view.truey * std::fabs(c.y2 - c.y1));
    expectview({(c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2, want});
    // A scale obtained by dividing by a zero side would show up here as infinite or undefined
    // window limits.
    EXPECT_TRUE(std::isfinite(vis_view.xmin) && std::isfinite(vis_view.xmax));
  }
}

TEST_F(ViewCmd, ZoomFactorTakesATypedScale) {
  struct Case {
    const char *answer;
    double want;  // 0: the view stays
    const char *message;
  } cases[] = {
      {"3.5", 3.5, ""},
      {"0.01", 0.01, ""},
      {"0.001", 0, "Ungueltiger numerischer Wert!"},
      {"-2", 0, "Ungueltiger numerischer Wert!"},
      {"\x03", 0, ""},  // cancelled
  };
  // 0.01 is still accepted while 0.001 and negative values are refused. A cancel leaves the view
  // alone without a message.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    const View before{700, 800, 1.5};
    lyvtest::view(before.x, before.y, 0.04, before.zoom);
    setsnap();
    // Clears the refusal left by the case before, so that the empty message expected after a
    // cancel really belongs to the cancel.
    vis_clrmsg();
    answer(c.answer);
    led_zoomfactor();
    EXPECT_EQ(vis_iactcount(), 0);
    if (c.want > 0) {
      expectview({before.x, before.y, c.want});
      expectprev(kSnap);
    } else {
      expectview(before);
      expectprev({0, 0, 0});
    }
    EXPECT_EQ(msgline(), c.message);
  }
}

TEST_F(ViewCmd, WindowCentreTakesAPointOrAChoiceOfItsPopup) {
  // Popup 103: 0 "&Fertig", 1 "&Weiter", 4 "Sprung &0,0", 5 "%&Abbruch".
  led_st().originx = 150, led_st().originy = 250;
  struct Case {
    const char *what;
    std::vector<Click> input;
    std::vector<int> choices;  // popup answers, queued after the first click
    std::vector<Click> more;   // clicks after the choices
    double x, y;               // the new centre; NAN: unchanged
  } cases[] = {
      {"point", {{3000, 1000, L}}, {}, {}, 3000, 1000},
      {"crosshair", {{2500, 700, R}}, {0}, {}, 2500, 700},
      {"origin", {{2500, 700, R}}, {4}, {}, 150, 250},
      {"again, then a point", {{2500, 700, R}}, {1}, {{500, 600, L}}, 500, 600},
      {"abort", {{2500, 700, R}}, {5}, {}, NAN, NAN},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const View before{2000, 1800, 0.9};
    lyvtest::view(before.x, before.y, 0.04, before.zoom);
    setsnap();
    // The queue is answered in order: the first click gives the point or opens the popup, the
    // choices answer the popup, and the later clicks serve the point question that entry 1 asks
    // again.
    clicks(c.input);
    picks(c.choices);
    clicks(c.more);
    led_windowcentre();
    EXPECT_EQ(vis_iactcount(), 0);
    // NAN marks the abort case and has to be tested with isnan, because it compares unequal even
    // to itself.
    if (std::isnan(c.x)) {
      expectview(before);
      expectprev({0, 0, 0});
      EXPECT_EQ(msgline(), "");
    } else {
      // Centring moves the view but keeps its scale, and still counts as a zoom for the previous
      // view.
      expectview({c.x, c.y, before.zoom});
      expectprev(kSnap);
    }
  }
}

TEST_F(ViewCmd, PickModeChangesOnlyToAnotherMode) {
  struct Case {
    int from, pick, want;
    bool event;
  } cases[] = {
      {0, 1, 1, true}, {1, 2, 2, true}, {2, 0, 0, true}, {1, 1, 1, false}, {1, 3, 1, false},
  };
  // Choosing the mode already set raises no event, and entry 3 leaves mode 1 as it was.
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.pick));
    led_st().pickmode = c.from;
    calls().clear();
    picks({c.pick});
    led_pickmodemenu();
    EXPECT_EQ(led_st().pickmode, c.want);
    EXPECT_EQ(ncalls(kZoomEvent), c.event ? 1 : 0);
  }
}

TEST_F(ViewCmd, GridAnglePopupSetsTheSwitchesOfItsTable) {
  struct Case {
    int entry, off, angle, oct0, oct;  // oct0: octagonal mode before
  } cases[] = {
      {0, 0, 0, 3, 0}, {1, 0, 1, 1, 0}, {2, 1, 0, 1, 0}, {3, 1, 1, 1, 0},
      {4, 0, 0, 0, 1}, {5, 1, 0, 0, 1}, {4, 0, 0, 3, 3}, {5, 1, 0, 2, 2},
  };
  // Entries 0 to 3 combine two switches, off as the high bit and anglefree as the low one, and
  // clear octagonal: entry 2 gives off 1, anglefree 0. Entries 4 and 5 clear anglefree and turn
  // octagonal on, but a nonzero mode is kept, so 3 stays 3 and only 0 becomes 1.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.entry);
    // Both switches start at the opposite of the expected value, so the command has to write each
    // of them to pass.
    vis_snap.off = 1 - c.off;
    led_st().anglefree = 1 - c.angle;
    led_st().octagonal = c.oct0;
    calls().clear();
    picks({c.entry});
    led_gridanglemenu();
    EXPECT_EQ(vis_iactcount(), 0);
    EXPECT_EQ(vis_snap.off, c.off);
    EXPECT_EQ(led_st().anglefree, c.angle);
    EXPECT_EQ(led_st().octagonal, c.oct);
    EXPECT_EQ(ncalls(kZoomEvent), 1);
    // The popup preselects the entry the switches now match.
    EXPECT_EQ(lyt_gridangleentry(), c.entry);
  }
}

TEST_F(ViewCmd, GridAnglePopupPreselectsTheMatchingEntry) {
  struct Case {
    int off, angle, oct, entry;
  } cases[] = {
      {0, 0, 0, 0}, {0, 1, 0, 1}, {1, 0, 0, 2}, {1, 1, 0, 3},
      {0, 0, 1, 4}, {0, 1, 2, 4}, {1, 0, 1, 5}, {1, 1, 3, 5},
  };
  // A nonzero octagonal mode decides first and hides anglefree: off 1, anglefree 1, octagonal 3
  // gives entry 5. With octagonal 0 the entry is twice off plus anglefree.
  for (const Case &c : cases) {
    vis_snap.off = c.off;
    led_st().anglefree = c.angle;
    led_st().octagonal = c.oct;
    EXPECT_EQ(lyt_gridangleentry(), c.entry) << c.off << c.angle << c.oct;
  }
}

TEST_F(ViewCmd, GridAnglePopupRunsTheGridDialogsAndShowsItselfAgain) {
  // Recorders take the place of both dialog handlers, so the test sees which dialogs ran and in
  // what order without opening them.
  record(9050);
  record(9051);
  vis_snap.off = 0, led_st().anglefree = 1, led_st().octagonal = 0;
  // The popup returns after each dialog, so three answers are needed; entry 8 ends it without
  // touching the switches.
  picks({6, 7, 8});  // input grid, background grid, "%Fertig"
  led_gridanglemenu();
  EXPECT_EQ(vis_iactcount(), 0);
  EXPECT_EQ(calls(), (std::vector<std::string>{"run 9050@0 cmdid=-1", "run 9051@0 cmdid=-1"}));
  EXPECT_EQ(vis_snap.off, 0);
  EXPECT_EQ(led_st().anglefree, 1);
  // Without a handler the dialog entry says so and the popup comes again.
  lyt_sethandler(9050, nullptr);
  picks({6, 8});
  led_gridanglemenu();
  EXPECT_EQ(vis_iactcount(), 0);
  EXPECT_TRUE(lyttest::inhistory(lyt_msg(LYT_M_NOTIMPL)));
}

TEST_F(ViewCmd, WithoutAnElementTheViewCommandsRefuse) {
  led_st().elemclass = -1;
  const View before{1234, 2345, 0.8};
  for (int id : {102, 103, 104, 105, 111, 112, 9054}) {
    SCOPED_TRACE(id);
    lyvtest::view(before.x, before.y, 0.04, before.zoom);
    setsnap();
    vis_clrmsg();
    // "2" would be a valid scale. That it is still queued afterwards shows that the command
    // refused before asking anything.
    answer("2");  // would answer a question: it stays queued
    ASSERT_EQ(led_dispatch(id, 0), 0);
    EXPECT_EQ(msgline(), kNoElem);
    EXPECT_EQ(vis_iactcount(), 1);
    // Removes the unused answer, which would otherwise be counted with the next command's.
    vis_clriactqueue();
    expectview(before);
    expectprev({0, 0, 0});
  }
  // The pick mode works without an element.
  picks({2});
  ASSERT_EQ(led_dispatch(113, 0), 0);
  EXPECT_EQ(led_st().pickmode, 2);
}

TEST_F(ViewCmd, ViewPopupRunsTheCommandsInsideARunningCommand) {
  // Entry 3 of the view popup is "Zoom &kleiner", entry 13 "%Pi&ckmodus".
  lyvtest::view(2000, 2000, 0.04, 25);
  led_st().pickmode = 0;
  picks({3});
  // Pretends that command 801 is running. The popup may run other commands inside it, but must
  // leave the level and number of the outer command as they were.
  led_st().cmdlevel = 1, led_st().cmdid = 801;
  led_viewpopup();
  // The first answer picks the pick mode entry, the second answers the popup that this entry
  // opens.
  picks({13, 2});
  led_viewpopup();
  EXPECT_EQ(led_st().cmdlevel, 1);
  EXPECT_EQ(led_st().cmdid, 801);
  // Back to idle after the checks, because the editor state is shared beyond this test.
  led_st().cmdlevel = 0, led_st().cmdid = -1;
  EXPECT_EQ(vis_iactcount(), 0);
  expectview({2000, 2000, 20});
  EXPECT_EQ(led_st().pickmode, 2);
}

// ---- Preferred layer and its colour table ------------------------------------------------

class PrefLayer : public ViewCmd {
 protected:
  void SetUp() override {
    ViewCmd::SetUp();
    lytdat_ = path("lyt.dat");
    setenv("VUX_LYTLIB", lytdat_.c_str(), 1);
    unsetenv("VUX_ALTCONF");
    // The search paths are reset after the environment changes so that the new library setting
    // takes effect; TearDown does the same after removing it.
    utl_pathreset();
    ddb_error = DdbError{};
    // The colour table of "all layers" gives the signal layers 0..2 colour 9.
    ldmtok::Toks t;
    t.i(1).i(3).i(9).i(9).i(9).i(0);
    DdbHandle h = ddb_open(lytdat_.c_str(), 1);
    ASSERT_GE(h, 0);
    // "layer_all" is the only table written, so a choice of the top layer finds none and takes the
    // other branch.
    ASSERT_EQ(ldmtok::writeelem(h, DDB_CLASS_LAYOUTCOLORS, "layer_all", t), 0);
    ASSERT_EQ(ddb_close(h), 0);
  }
  void TearDown() override {
    unsetenv("VUX_LYTLIB");
    utl_pathreset();
    ViewCmd::TearDown();
  }
  std::string lytdat_;
};

TEST_F(PrefLayer, LoadsTheLayersTableOrShowsTheLayer) {
  // Popup 118: the k layer lines, "Andere Signallage", all layers, top layer, inner layers, ...
  const int k = ldm_setup.nsig;
  struct Case {
    const char *what;
    int entry, pickmode, wantlayer, wantmode;
    bool loaded, event;
  } cases[] = {
      {"table found", k + 1, 1, LDM_LAYER_ALL, 0, true, false},
      {"table missing", k + 2, 2, LDM_LAYER_TOP, 2, false, true},
      {"element choice falls back", k + 2, 1, LDM_LAYER_TOP, 0, false, true},
  };
  // Pick mode 1 falls back to 0 whether or not a table is found, while mode 2 is kept. The event
  // is raised only when no table was loaded.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Restores the colours for each case, since the first one loads a table that sets the signal
    // layers to 9.
    lyvtest::palette();
    led_st().picklayer = 1;
    led_st().pickmode = c.pickmode;
    // A negative colour hides the layer. Without a table the command must turn it positive again,
    // while layer 1 keeps its palette colour.
    led_setlaycolor(LDM_LAYER_TOP, -3);  // hidden
    calls().clear();
    vis_clrmsg();
    picks({c.entry});
    led_preflayer();
    EXPECT_EQ(vis_iactcount(), 0);
    EXPECT_EQ(led_st().picklayer, c.wantlayer);
    EXPECT_EQ(led_st().pickmode, c.wantmode);
    EXPECT_EQ(ncalls(kZoomEvent), c.event ? 1 : 0);
    if (c.loaded) {
      EXPECT_EQ(led_getlaycolor(0), 9);
      EXPECT_EQ(msgline(), "Farbpalette 'layer_all' geladen.");
    } else {
      EXPECT_EQ(led_getlaycolor(1), lyvtest::kSig1);
      EXPECT_GT(led_getlaycolor(LDM_LAYER_TOP), 0);  // made visible
    }
  }
}

TEST_F(PrefLayer, CancelKeepsLayerAndMode) {
  led_st().picklayer = 1;
  led_st().pickmode = 1;
  // A cancelled popup must not trigger the fallback from pick mode 1 to 0 either.
  picks({LED_MENU_CANCEL});
  led_preflayer();
  EXPECT_EQ(led_st().picklayer, 1);
  EXPECT_EQ(led_st().pickmode, 1);
  EXPECT_EQ(ncalls(kZoomEvent), 0);
}

// ---- Part search and element query on a loaded board --------------------------------------

class ViewBoard : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    lyt_viewcmdwire();
    // The board is written to a file and loaded from there, so the part and element searches work
    // on loaded data.
    ASSERT_EQ(writeboard(file_, "board"), 0);
    ASSERT_EQ(loadboard(), 0);
    vis_menureset();
    ASSERT_EQ(led_definemenus(), 0);
    lyt_viewstate() = LytViewState{};
    vis_clrmsg();
  }
  void TearDown() override {
    vis_menureset();
    FilesTest::TearDown();
  }
};

TEST_F(ViewBoard, FindPartCentresOnThePlacedPart) {
  struct Case {
    const char *answer;
    double x, y;  // NAN: the view stays
    const char *message;
  } cases[] = {
      {"u1", 1000, 1000, ""},
      {"U1", 1000, 1000, ""},
      {"zz", NAN, NAN, "Es ist kein Bauteil 'zz' platziert!"},
      {"", NAN, NAN, ""},
  };
  // Part names match regardless of case. An unknown name is reported, but an empty answer ends the
  // command silently.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    const View before{3100, 2900, 0.7};
    lyvtest::view(before.x, before.y, 0.04, before.zoom);
    vis_clrmsg();
    answer(c.answer);
    led_findpart();
    EXPECT_EQ(vis_iactcount(), 0);
    if (std::isnan(c.x))
      expectview(before);
    else
      expectview({c.x, c.y, before.zoom});
    // The previous view stays empty even after a hit, unlike with led_windowcentre.
    expectprev({0, 0, 0});
    EXPECT_EQ(msgline(), c.message);
  }
  // Only layouts and parts: a padstack refuses before asking.
  led_st().elemclass = DDB_CLASS_LAYOUTPADSTACK;
  answer("u1");
  // The answer is left in the queue, which shows that the class is checked before the name is
  // asked for.
  led_findpart();
  EXPECT_EQ(vis_iactcount(), 1);
  EXPECT_NE(msgline(), "");
}

TEST_F(ViewBoard, QueryShowsTheElementsListUntilTheInputEnds) {
  // Pin 1 of u1 lies 300 units left of the part's origin (1000, 1000); the via at (2000, 2000).
  struct Case {
    double x, y;
    int menu;
  } cases[] = {{700, 1000, 201}, {2000, 2000, 202}, {3500, 600, LYT_MENU_QUERY}};
  // The element under the pointer selects the list: the pin at 1000 - 300 = 700 gives 201, the via
  // 202, and an empty spot the general query list with its "no element" line.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.menu);
    vis_pointer.x = c.x, vis_pointer.y = c.y;
    EXPECT_EQ(lyt_querymenu(), c.menu);
    EXPECT_EQ(vis_side.listmenu, c.menu);
  }
  EXPECT_STREQ(vis_getmenutext(LYT_MENU_QUERY, 2), "Kein Element");

  LedState &s = led_st();
  s.infodisplay = 1;
  vis_input.dblrole = 0;
  // Three left clicks query a pin, an empty spot and the pin again; the right click ends the
  // input.
  clicks({{700, 1000, L}, {3500, 600, L}, {700, 1000, L}, {0, 0, R}});
  led_queryelem();
  EXPECT_EQ(vis_iactcount(), 0);
  // Leaving the query closes the list and puts the wait flag and the double click role back to 0,
  // so later input isn't treated as part of a query.
  EXPECT_EQ(vis_side.listmenu, -1);  // closed
  EXPECT_EQ(msgline(), "");
  EXPECT_EQ(s.infowait, 0);
  EXPECT_EQ(vis_input.dblrole, 0);
}

}  // namespace
