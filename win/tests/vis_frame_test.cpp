// Frame layout of both frame styles, form setup element and placement names.
#include "vis_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "cfb_setup.h"
#include "vis_open.h"
#include "vis_svc.h"
#include "vis_testenv.h"

namespace {

// Feeds window measurements to the frame layout and compares the resulting rectangles with fixed
// pixel values, then checks two other pieces of global state: the form setup and the module name.
// All layout cases share one 800 by 600 window with cells of 8 by 16 pixels, built here, so that
// only tool bar, tree and frame style vary. The setup tests store a file, load it and read the
// result from vis_frameform. Since that structure and the module name outlive a call, the tests
// reset them before use.
VisFrameInput input(int menubar, int toolside, double rows, double cols, int treeside = 0,
                    int treewidth = 200) {
  VisFrameInput in{};
  in.w = 800, in.h = 600, in.cw = 8, in.ch = 16, in.s = 17, in.menucols = 18;
  in.toolside = toolside, in.toolrows = rows, in.toolcols = cols;
  in.treeside = treeside, in.treewidth = treewidth, in.menubar = menubar;
  return in;
}

// Edges come in the order left, bottom, right, top, with rows counted from the bottom, so top is
// the larger number. The checks do not stop at the first failure, and what names the rectangle in
// the message.
void expectrect(const VisRect &r, int l, int b, int rt, int t, const char *what) {
  EXPECT_EQ(r.left, l) << what;
  EXPECT_EQ(r.bottom, b) << what;
  EXPECT_EQ(r.right, rt) << what;
  EXPECT_EQ(r.top, t) << what;
}

// The edges are inclusive: the side list spans 652 to 795, which is 144 pixels or 18 menu columns
// of 8. Its height from 4 to 595 is 592 pixels, hence 37 rows of 16.
TEST(FrameLayout, ClassicExampleWithoutToolBar) {
  VisFrameGeom g;
  vis_framecompute(input(0, 0, 0, 0), &g);
  expectrect(g.side, 652, 4, 795, 595, "side list");
  expectrect(g.msg, 4, 4, 648, 19, "message line");
  expectrect(g.work, 4, 21, 648, 595, "work area");
  EXPECT_EQ(g.tool.bottom, 0);
  EXPECT_EQ(g.tool.top, 0);
  EXPECT_EQ(g.sidelistrows, 37);
}

struct ToolCase {
  const char *name;
  VisFrameInput in;
  VisRect work, tool;
};

// Tool bar sizes follow from the cell: 2 rows give 55 - 23 = 32 pixels, 10 columns give 648 - 568
// = 80. In the classic style the work area keeps 4 pixels distance, so a bar ending at 55 moves
// its bottom to 59. A tree of 150 on the right shifts both the bar (763 to 613) and the work
// area's right edge (738 to 588).
TEST(FrameLayout, ToolBarSidesAndTreeDocks) {
  const ToolCase cases[] = {
      {"classic below, 2 rows", input(0, 0, 2, 0), {4, 59, 648, 595}, {4, 23, 648, 55}},
      {"classic right, 10 columns", input(0, 1, 5, 10), {4, 23, 564, 595}, {568, 23, 648, 595}},
      {"classic above, 3 rows", input(0, 2, 3, 0), {4, 23, 648, 543}, {4, 547, 648, 595}},
      {"classic left, 6 columns", input(0, 3, 1, 6), {56, 23, 648, 595}, {4, 23, 52, 595}},
      {"classic right without size", input(0, 1, 0, 0), {4, 23, 648, 595}, {0, 0, 648, 595}},
      {"menu bar, nothing", input(1, 0, 0, 0), {4, 62, 778, 595}, {4, 0, 795, 0}},
      {"menu bar below, 2 rows", input(1, 0, 2, 0), {4, 100, 778, 595}, {4, 42, 795, 74}},
      {"menu bar right, 4 columns", input(1, 1, 3, 4), {4, 62, 738, 595}, {763, 42, 795, 595}},
      {"menu bar above, tree left",
       input(1, 2, 2, 0, 1, 200),
       {204, 62, 778, 557},
       {204, 563, 795, 595}},
      {"menu bar right, tree right",
       input(1, 1, 3, 4, 2, 150),
       {4, 62, 588, 595},
       {613, 42, 645, 595}},
      {"menu bar left, 5 columns", input(1, 3, 2, 5), {50, 62, 778, 595}, {4, 42, 44, 595}},
  };
  for (const ToolCase &c : cases) {
    VisFrameGeom g;
    vis_framecompute(c.in, &g);
    expectrect(g.work, c.work.left, c.work.bottom, c.work.right, c.work.top, c.name);
    expectrect(g.tool, c.tool.left, c.tool.bottom, c.tool.right, c.tool.top, c.name);
  }
}

// With s = 17 the scroll bars are 17 pixels thick counted inclusively (783 to 799, 41 to 57), and
// lengthwise they reach one pixel past the work area at both ends: 61 to 596 against 62 to 595.
TEST(FrameLayout, MenuBarControlsAndBands) {
  VisFrameGeom g;
  vis_framecompute(input(1, 0, 0, 0), &g);
  expectrect(g.msg, 4, 4, 781, 19, "message line");
  expectrect(g.side, 4, 21, 781, 36, "band above the message line");
  expectrect(g.vscroll, 783, 61, 799, 596, "vertical scroll bar");
  expectrect(g.hscroll, 3, 41, 779, 57, "horizontal scroll bar");
  expectrect(g.spin, 783, 3, 799, 37, "spin control");
  EXPECT_EQ(g.padhalf, 8);
  EXPECT_EQ(g.padx, 790);
  EXPECT_EQ(g.padrow, 50);
  vis_framecompute(input(1, 0, 0, 0, 2, 150), &g);
  EXPECT_EQ(g.msg.right, 800 - 17 - 5 - 150);
  // Without a tool bar the right tree takes 3 pixels more than its width from the work area, 778 -
  // 153 = 625, while the message line ends at 628.
  EXPECT_EQ(g.work.right, 800 - 153 - 17 - 5);
  vis_framecompute(input(1, 0, 0, 0, 1, 150), &g);
  EXPECT_EQ(g.msg.left, 154);
  EXPECT_EQ(g.work.left, 154);
}

// Each test starts with isolated settings, no form file and the frame state reset, so values
// loaded by an earlier test cannot show through.
class FormSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::isolate();
    file = vistest::tmpdir() + "/frm.dat";
    std::remove(file.c_str());
    vis_framereset();
  }
  std::string file;
};

TEST_F(FormSetup, DefaultsAndIgnoredItems) {
  EXPECT_EQ(vis_loadform(file.c_str()), -1);  // no file
  EXPECT_EQ(vis_frameform.param[0], 2);
  EXPECT_EQ(vis_frameform.param[11], 7);
  EXPECT_EQ(vis_getframeparam13(), 1);
  EXPECT_EQ(vis_getframestyle(), 1);
  CfbFrmSetup s;
  cfb_frmdefaults(&s);
  // Menu mode 1 in the file becomes frame style 2, the menu bar; the style without a file is 1.
  s.menumode = 1;
  s.framecolor[0] = 5;
  s.framecolor[5] = 9;  // read and ignored
  s.framecolor[11] = 3;
  s.menucolor[2] = 12;
  s.menuback[2] = 1;
  // A negative scale is not taken over: scalex ends as 1.0, while the valid 1.5 for scaley is
  // kept.
  s.scalex = -2;
  s.scaley = 1.5;
  ASSERT_EQ(cfb_storefrm(file.c_str(), &s), 0);
  ASSERT_EQ(vis_loadform(file.c_str()), 0);
  EXPECT_EQ(vis_getframestyle(), 2);
  EXPECT_EQ(vis_frameform.param[0], 5);
  EXPECT_EQ(vis_frameform.param[5], 0);
  EXPECT_EQ(vis_frameform.param[11], 3);
  EXPECT_EQ(vis_frameform.zonetext[2], 12);
  EXPECT_EQ(vis_frameform.zoneback[2], 1);
  EXPECT_EQ(vis_frameform.scalex, 1.0);
  EXPECT_EQ(vis_frameform.scaley, 1.5);
}

TEST_F(FormSetup, ScreenScaleFromTheEnvironmentOnlyWithASetupFile) {
  std::string setup = vistest::tmpdir() + "/none.dat";  // the isolated VUX_CFGBAKE
  std::remove(setup.c_str());
  // With no setup file the variable has no effect, so the scale stays at 1.0 in spite of the 3.
  setenv("VUX_SCRXSCALE", "3", 1);
  vis_loadsetup();
  EXPECT_EQ(vis_frameform.scalex, 1.0);
  CfbFrmSetup s;
  cfb_frmdefaults(&s);
  s.scalex = 1.5;
  ASSERT_EQ(cfb_storefrm(setup.c_str(), &s), 0);
  struct Case {
    const char *env;
    double want;
  } cases[] = {{"0", 1.5}, {"-1", 1.5}, {"abc", 1.5}, {"2.5", 2.5}};
  // Zero, negative and non-numeric values leave the file's 1.5 in force; only 2.5 replaces it.
  for (const Case &c : cases) {
    setenv("VUX_SCRXSCALE", c.env, 1);
    vis_loadsetup();
    EXPECT_EQ(vis_frameform.scalex, c.want) << c.env;
  }
  unsetenv("VUX_SCRXSCALE");
  std::remove(setup.c_str());
  vis_framereset();
}

TEST_F(FormSetup, ListZones) {
  vis_listzoneclr();
  int t = -1, b = -1;
  vis_listzonefind(3, &t, &b);
  EXPECT_EQ(t, 7);
  EXPECT_EQ(b, 0);
  // Zone 1 covers rows 2 to 4, so row 3 now yields its colours 11 and 6 instead of the defaults 7
  // and 0.
  vis_frameform.zonefirst[1] = 2, vis_frameform.zonelast[1] = 4;
  vis_frameform.zonetext[1] = 11, vis_frameform.zoneback[1] = 6;
  vis_frameform.zonehigh = 1;
  vis_listzonefind(3, &t, &b);
  EXPECT_EQ(t, 11);
  EXPECT_EQ(b, 6);
  int first = 99, last = 99;
  // An index outside the zones leaves the outputs untouched, which the start value 99 makes
  // visible.
  vis_getlistzone(10, &first, &last);
  EXPECT_EQ(first, 99);
  vis_getlistzone(1, &first, &last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 4);
}

TEST(PlaceNames, ModuleNameRules) {
  static char lyt[] = "VUX/LYT", shortname[] = "VUX", longname[] = "VUX/ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  char buf[64];
  vis_svcreset();
  vis_setmoduleid(lyt);
  // The part after the slash is lowercased and put between underscores; the result is the length,
  // 9 for "_lyt_info".
  EXPECT_EQ(vis_placename(buf, "info"), 9);
  EXPECT_STREQ(buf, "_lyt_info");
  vis_setmoduleid(shortname);  // the base module name stays the first one
  // The item name is lowercased too and ends at the first blank.
  vis_placename(buf, "Mtree x");
  EXPECT_STREQ(buf, "_lyt_mtree");
  // Without this reset "lyt" would stay the base name and the next result would be "_lyt_info".
  vis_svcreset();
  vis_setmoduleid(shortname);
  vis_placename(buf, "info");
  EXPECT_STREQ(buf, "_info");
  vis_svcreset();
  vis_setmoduleid(longname);
  vis_placename(buf, "text");  // too long for the module part
  EXPECT_STREQ(buf, "_text");
  vis_svcreset();
}

}  // namespace
