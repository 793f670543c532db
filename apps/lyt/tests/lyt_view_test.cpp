// The zoom to the whole element (scale, centre, previous view, the entry being placed, the
// pointer) and the loading of colour tables from "lyt.dat" in the three modes.
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "ddb.h"
#include "ldm_box.h"
#include "ldm_tokens.h"
#include "led_color.h"
#include "led_input.h"
#include "led_names.h"
#include "led_rubber.h"
#include "lyt_filesfx.h"
#include "lyt_shellfx.h"
#include "utl_path.h"
#include "utl_text.h"
#include "vis_frame.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_pointer.h"

namespace {

using lyttest::ShellTest;

// The zoom that fits a box of bw x bh to 0.95 of the work area.
double fitzoom(double bw, double bh) {
  // At a given zoom the work area shows vieww / (truex * zoom) world units across, so solving for
  // a box that takes 0.95 of that gives one scale per direction. The smaller one wins, since the
  // larger would push the other side out of view. With vieww = viewh = 800 and truex = truey = 1,
  // an 8000 x 2000 box gives 0.095 and 0.38, hence 0.095.
  const VisView &v = vis_view;
  return std::min(0.95 * v.vieww / (v.truex * bw), 0.95 * v.viewh / (v.truey * bh));
}

// Puts the global layout, view and input state into a known condition around each zoom test; these
// globals outlive a single test.
class ZoomAll : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The tree side setting is switched off for the test and handed back in TearDown, so the saved
    // value has to be read before the assignment.
    savedtree_ = vis_layout.in.treeside;
    vis_layout.in.treeside = 0;
    // Clears snapshot and previous view, so a test sees only the values it sets itself.
    lyt_viewstate() = LytViewState{};
    vis_cmdloop.inputopts = 0;
    led_inputdatareset();
    // The status panel (menu 51) that shows the zoom.
    vis_menudefbegin(0);
    vis_defmenu(51, 3);
    // Entry 0 is the one read back later through vis_getmenutext(51, 0); it starts as a separator
    // and gets its text from the drawing zoom.
    vis_menuaddsep(0);
    vis_menuaddsep(1);
    vis_menudefend();
  }
  void TearDown() override {
    vis_layout.in.treeside = savedtree_;
    vis_cmdloop.inputopts = 0;
    led_inputdatareset();
    ShellTest::TearDown();
  }
  // Sets the box in LedState only. The copy in vis_view (wsxmin, wsymax and so on) has to come
  // from led_zoomall, which is why the tests check it there.
  static void workspace(double x0, double y0, double x1, double y1) {
    LedState &s = led_st();
    s.wslx = x0, s.wsly = y0, s.wsux = x1, s.wsuy = y1;
  }
  int savedtree_ = 0;
};

TEST_F(ZoomAll, FitsTheWorkspaceAndCentresOnIt) {
  struct Case {
    double x0, y0, x1, y1;
    int nodraw;
  } cases[] = {
      {0, 0, 4000, 4000, 0}, {1000, 500, 9000, 2500, 0}, {-3000, -200, 500, 6000, 0},
      {0, 0, 4000, 4000, 1}, {1000, 500, 9000, 2500, 1}, {-50, -50, 50, 50, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.x1 - c.x0) + "x" + std::to_string(c.y1 - c.y0) + " nodraw " +
                 std::to_string(c.nodraw));
    // Starts from a centre and scale that differ from the expected results, so a call that changed
    // nothing would fail.
    lyvtest::view(123, 456, 0.04, 3.5);
    workspace(c.x0, c.y0, c.x1, c.y1);
    auto r = rec([&] { led_zoomall(c.nodraw); });
    const double want = fitzoom(c.x1 - c.x0, c.y1 - c.y0);
    EXPECT_DOUBLE_EQ(led_st().zoom, want);
    EXPECT_DOUBLE_EQ(vis_view.zoom, want);
    EXPECT_DOUBLE_EQ(led_st().viewx, (c.x0 + c.x1) / 2);
    EXPECT_DOUBLE_EQ(led_st().viewy, (c.y0 + c.y1) / 2);
    EXPECT_DOUBLE_EQ(vis_view.cx, (c.x0 + c.x1) / 2);
    EXPECT_DOUBLE_EQ(vis_view.cy, (c.y0 + c.y1) / 2);
    // The box fills the work area in one direction and fits in the other.
    const double w = vis_view.xmax - vis_view.xmin, h = vis_view.ymax - vis_view.ymin;
    EXPECT_LE(c.x1 - c.x0, 0.95 * w + 1e-6);
    EXPECT_LE(c.y1 - c.y0, 0.95 * h + 1e-6);
    // The direction with the smaller scale must match exactly, the other may have room left. If
    // the 8000 wide box is limited by its width, w comes out as 8000 / 0.95, about 8421. The 1e-6
    // absorbs rounding.
    EXPECT_TRUE(std::abs(c.x1 - c.x0 - 0.95 * w) < 1e-6 || std::abs(c.y1 - c.y0 - 0.95 * h) < 1e-6);
    EXPECT_DOUBLE_EQ(vis_view.wsxmin, c.x0);
    EXPECT_DOUBLE_EQ(vis_view.wsymax, c.y1);
    // Only the drawing form redraws and shows the zoom.
    if (c.nodraw) {
      EXPECT_TRUE(r.empty());
    } else {
      EXPECT_GT(r.size(), 0u);
      const char *shown = vis_getmenutext(51, 0);
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(std::string(shown), led_zoomtext(want));
    }
  }
}

// A box without width or height would put a zero into the divisor of the fit, so only a direction
// with an extent may set the scale.
TEST_F(ZoomAll, DegenerateWorkspaceKeepsAFiniteScale) {
  struct Case {
    double x0, y0, x1, y1, zoom;
  } cases[] = {
      {100, 100, 100, 100, 1},  // no extent: scale 1
      {0, 500, 4000, 500, 0},   // a line: fitted by its width (zoom computed below)
      {700, 0, 700, 2000, 0},   // fitted by its height
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.x0) + "," + std::to_string(c.y0));
    lyvtest::view(0, 0, 0.04, 2);
    workspace(c.x0, c.y0, c.x1, c.y1);
    led_zoomall(1);
    double want = c.zoom;
    // Zero in the table marks a scale to be worked out here, because it depends on the work area.
    // The row from x 0 to 4000 uses its width of 4000, the one at x 700 its height of 2000.
    if (want == 0) {
      want = c.x1 > c.x0 ? 0.95 * vis_view.vieww / (vis_view.truex * (c.x1 - c.x0))
                         : 0.95 * vis_view.viewh / (vis_view.truey * (c.y1 - c.y0));
    }
    EXPECT_DOUBLE_EQ(led_st().zoom, want);
    EXPECT_DOUBLE_EQ(led_st().viewx, (c.x0 + c.x1) / 2);
    EXPECT_DOUBLE_EQ(led_st().viewy, (c.y0 + c.y1) / 2);
  }
}

TEST_F(ZoomAll, PreviousViewTakesTheSnapshot) {
  // A reference to the shared state: the assignments below set what led_zoomall reads, and its
  // changes show up in v.
  LytViewState &v = lyt_viewstate();
  v.snapx = 1500, v.snapy = 2500, v.snapzoom = 4;
  // Differs from the snapshot in each value, so 1500, 2500 and 4 can only appear here by being
  // copied.
  v.prevx = 1, v.prevy = 2, v.prevzoom = 7;
  workspace(0, 0, 4000, 4000);
  led_zoomall(0);
  EXPECT_DOUBLE_EQ(v.prevx, 1500);
  EXPECT_DOUBLE_EQ(v.prevy, 2500);
  EXPECT_DOUBLE_EQ(v.prevzoom, 4);
  // The snapshot belongs to the zoom to a rectangle: the overview leaves it.
  EXPECT_DOUBLE_EQ(v.snapzoom, 4);
  // Right after a load (previous scale reset to 0) the next overview copies "none" again.
  v = LytViewState{};
  led_zoomall(1);
  EXPECT_EQ(v.prevzoom, 0);
}

TEST_F(ZoomAll, EntryBeingPlacedAtTheCrosshairWidensTheBox) {
  workspace(0, 0, 4000, 4000);
  // The line spans 400 x 200 around its own origin; placed at the crosshair (9000, 7000) it lies
  // well beyond the 4000 x 4000 workspace.
  const int entry = ldmitem::line(1, 0, {{0, 0}, {400, 200}});
  vis_pointer.x = 9000, vis_pointer.y = 7000;
  double ex0, ey0, ex1, ey1;
  // Asks for the entry's box at the crosshair position to get the expected corner, instead of
  // repeating the line's geometry in the table.
  ASSERT_EQ(ldm_entrybox(entry, 9000, 7000, 0, 0, &ex0, &ey0, &ex1, &ey1), 1);
  ASSERT_GE(ex1, 9000);
  struct Case {
    int kind;
    double x1, y1;  // upper corner of the fitted box
  } cases[] = {
      {entry, ex1, ey1},          // placement: workspace and entry
      {-11, 4000, 4000},          // no input runs
      {LED_RK_LINE, 4000, 4000},  // a band kind is no entry
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    // The kind alone decides between the rows: the crosshair stays at (9000, 7000), yet the box
    // must remain 4000 x 4000 unless kind holds an entry number.
    led_inputdata().kind = c.kind;
    led_zoomall(1);
    // The lower corner of the fitted box stays at 0, so the centre is half the upper corner and
    // the extents equal it.
    EXPECT_DOUBLE_EQ(led_st().viewx, c.x1 / 2);
    EXPECT_DOUBLE_EQ(led_st().viewy, c.y1 / 2);
    EXPECT_DOUBLE_EQ(led_st().zoom, fitzoom(c.x1, c.y1));
    EXPECT_DOUBLE_EQ(vis_view.wsxmax, c.x1);
  }
}

TEST_F(ZoomAll, PointerFollowsTheCrosshairOnlyWhenAsked) {
  workspace(0, 0, 4000, 4000);
  struct Case {
    const char *what;
    int opts, nowarn, nodraw;
    double cx, cy;
    bool moves;
  } cases[] = {
      {"asked", 8, 0, 0, 1000, 3000, true},
      {"option off", 0, 0, 0, 1000, 3000, false},
      {"other option bits", 7, 0, 0, 1000, 3000, false},
      {"parameter 22 set", 8, 1, 0, 1000, 3000, false},
      {"nodraw", 8, 0, 1, 1000, 3000, false},
      {"outside the view", 8, 0, 0, 90000, 3000, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The pointer follows only with bit 8 set; the value 7 sets the three lower bits and must not
    // move it.
    vis_cmdloop.inputopts = c.opts;
    led_st().ul22 = c.nowarn;
    vis_pointer.x = c.cx, vis_pointer.y = c.cy;
    // A marker renewed for each row: if -7 is still there after the call, the pointer position was
    // not written.
    vis_snap.ptrcol = -7, vis_snap.ptrrow = -7;
    led_zoomall(c.nodraw);
    if (c.moves) {
      // Converted after the zoom, because column and row of a world point depend on the view that
      // led_zoomall has just set.
      EXPECT_EQ(vis_snap.ptrcol, vis_worldtocol(c.cx));
      EXPECT_EQ(vis_snap.ptrrow, vis_worldtorow(c.cy));
    } else {
      EXPECT_EQ(vis_snap.ptrcol, -7);
      EXPECT_EQ(vis_snap.ptrrow, -7);
    }
  }
}

TEST_F(ZoomAll, WithoutAnElementNothingChanges) {
  LytViewState &v = lyt_viewstate();
  // Unequal on purpose: if the snapshot were copied before the check for a loaded element,
  // prevzoom would become 4 instead of staying 2.
  v.snapzoom = 4, v.prevzoom = 2;
  lyvtest::view(123, 456, 0.04, 3.5);
  led_st().elemclass = -1;
  vis_msgreset();
  auto r = rec([] { led_zoomall(0); });
  EXPECT_TRUE(r.empty());
  EXPECT_DOUBLE_EQ(led_st().zoom, 3.5);
  EXPECT_DOUBLE_EQ(led_st().viewx, 123);
  EXPECT_DOUBLE_EQ(vis_view.cy, 456);
  EXPECT_DOUBLE_EQ(v.prevzoom, 2);
  EXPECT_STREQ(vis_msgline.text, "Befehl ohne geladenes Element nicht erlaubt!");
}

// The overview of a board loaded from its design file: the loaded workspace box fitted.
class ZoomBoard : public lyttest::FilesTest {};

TEST_F(ZoomBoard, LoadedBoardFitsItsWorkspace) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(loadboard(), 0);
  const LedState &s = led_st();
  ASSERT_EQ(s.elemclass, 100);
  // Both extents must be positive before fitzoom divides by them.
  ASSERT_GT(s.wsux - s.wslx, 0);
  ASSERT_GT(s.wsuy - s.wsly, 0);
  for (int nodraw : {1, 0}) {
    SCOPED_TRACE(nodraw);
    // Moves the view away before each form, so the second pass cannot succeed on the result of the
    // first.
    lyvtest::view(-5000, 9000, 0.04, 9);
    auto r = rec([&] { led_zoomall(nodraw); });
    EXPECT_DOUBLE_EQ(s.zoom, fitzoom(s.wsux - s.wslx, s.wsuy - s.wsly));
    EXPECT_DOUBLE_EQ(s.viewx, (s.wslx + s.wsux) / 2);
    EXPECT_DOUBLE_EQ(s.viewy, (s.wsly + s.wsuy) / 2);
    // The whole workspace is in view.
    EXPECT_LE(vis_view.xmin, s.wslx);
    EXPECT_GE(vis_view.xmax, s.wsux);
    EXPECT_LE(vis_view.ymin, s.wsly);
    EXPECT_GE(vis_view.ymax, s.wsuy);
    EXPECT_EQ(r.empty(), nodraw == 1);
  }
}

// ---- Colour tables -------------------------------------------------------------------------

class LoadColors : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    lytdat_ = path("lyt.dat");
    // Directs the parameter file lookup to the test's own file. The path reset has to follow the
    // environment changes, here as in TearDown.
    setenv("VUX_LYTLIB", lytdat_.c_str(), 1);
    unsetenv("VUX_ALTCONF");
    utl_pathreset();
    ddb_error = DdbError{};
    writetab("blue", 9);
    writetab("green", 10);
    led_colorreset();
    lyvtest::palette();
    // Only the name is set to "green"; the colours in memory come from lyvtest::palette(), not
    // from the stored table with colour 10.
    utl_copyname(led_colors().curname, "green");
    *lyt_strparref(8) = "green";
  }
  void TearDown() override {
    unsetenv("VUX_LYTLIB");
    utl_pathreset();
    ShellTest::TearDown();
  }
  // A table whose signal layers 0..2 take colour.
  void writetab(const std::string &name, int colour) {
    ldmtok::Toks t;
    // Three equal values follow the 3, one for each of the layers 0..2.
    t.i(1).i(3).i(colour).i(colour).i(colour).i(0);
    DdbHandle h = ddb_open(lytdat_.c_str(), 1);
    ASSERT_GE(h, 0);
    ASSERT_EQ(ldmtok::writeelem(h, DDB_CLASS_LAYOUTCOLORS, name, t), 0);
    // Closed before the test goes on, as led_loadcolors gets no handle and has to open the file
    // itself.
    ASSERT_EQ(ddb_close(h), 0);
  }
  // Queues the reply ahead of time: the question is asked inside led_loadcolors, so the text must
  // be waiting before the call.
  static void answer(const char *text) { vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, text, 0, 0, 0); }
  std::string lytdat_;
};

TEST_F(LoadColors, ModesAskReportAndRedrawAsTheyShould) {
  struct Case {
    int mode;
    const char *arg;     // the argument of mode 1
    const char *answer;  // queued answer of modes 0 and 2
    bool reports;
  } cases[] = {
      {0, nullptr, "blue", true},
      {1, "blue", nullptr, false},
      {2, nullptr, "blue", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    // The previous row left "blue" loaded; without going back to the start state, the checks on
    // prevname and the colours would prove nothing.
    lyvtest::palette();
    utl_copyname(led_colors().curname, "green");
    *lyt_strparref(8) = "green";
    vis_msgreset();
    if (c.answer) answer(c.answer);
    // Starts at a value other than the expected 0, so the result must come from the call in the
    // lambda.
    int r = 1;
    auto recs = rec([&] { r = led_loadcolors(c.mode, c.arg); });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(vis_iactcount(), 0);  // the answer was taken (mode 1 asks nothing)
    // 9 is the colour written into "blue"; 10 would mean that "green" was loaded.
    EXPECT_EQ(led_getlaycolor(0), 9);
    EXPECT_EQ(led_getlaycolor(2), 9);
    EXPECT_STREQ(led_colors().curname, "blue");
    EXPECT_STREQ(led_colors().prevname, "green");
    EXPECT_EQ(*lyt_strparref(8), "blue");
    if (c.reports) {
      EXPECT_STREQ(vis_msgline.text, "Farbpalette 'blue' geladen.");
      EXPECT_GT(recs.size(), 0u);
    } else {
      EXPECT_EQ(std::string(vis_msgline.text).find("Farbpalette"), std::string::npos);
      EXPECT_TRUE(recs.empty());
    }
  }
}

// A failed or cancelled load must be all or nothing: colours, current name and string parameter 8
// keep their values together. The state is not rebuilt between rows, so a change made by one row
// would also show in the next.
TEST_F(LoadColors, FailuresShowTheErrorAndKeepTheColours) {
  struct Case {
    const char *what;
    int mode;
    const char *arg;
    const char *answer;
    int dberr;  // expected database error, 0: none (cancelled)
  } cases[] = {
      {"missing table, mode 1", 1, "nosuch", nullptr, DDB_ERR_NOTFOUND},
      {"missing table, mode 0", 0, nullptr, "nosuch", DDB_ERR_NOTFOUND},
      {"missing table, mode 2", 2, nullptr, "nosuch", DDB_ERR_NOTFOUND},
      {"cancelled question", 0, nullptr, "\x03", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    vis_msgreset();
    // Cleared per row, so an error code left by the row before cannot satisfy the check below.
    ddb_error = DdbError{};
    if (c.answer) answer(c.answer);
    EXPECT_EQ(led_loadcolors(c.mode, c.arg), -1);
    EXPECT_EQ(led_getlaycolor(1), lyvtest::kSig1);
    EXPECT_EQ(led_getlaycolor(0), 0);
    EXPECT_STREQ(led_colors().curname, "green");
    EXPECT_EQ(*lyt_strparref(8), "green");
    EXPECT_EQ(std::string(vis_msgline.text).find("geladen"), std::string::npos);
    if (c.dberr) {
      EXPECT_EQ(ddb_error.code, c.dberr);
      EXPECT_NE(vis_msgline.text[0], 0) << "the database error is shown";
    }
    // Drops an answer that was not consumed, which would otherwise reply to the next row's
    // question.
    vis_clriactqueue();
  }
}

TEST_F(LoadColors, MissingParameterFileIsAnError) {
  // Here the whole file is gone, not just one table in it. The test asks for some error code and a
  // shown message without fixing which code it is.
  std::filesystem::remove(lytdat_);
  vis_msgreset();
  EXPECT_EQ(led_loadcolors(1, "blue"), -1);
  EXPECT_NE(ddb_error.code, 0);
  EXPECT_NE(vis_msgline.text[0], 0);
  EXPECT_STREQ(led_colors().curname, "green");
  EXPECT_EQ(*lyt_strparref(8), "green");
}

}  // namespace
