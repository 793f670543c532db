// Rubber bands: pointer corrections by mode, every mode drawn and removed again leaving the
// work area as it was, the readouts and pointer texts, the outline replaced after ten idle
// ticks, and the tap, segment and corner bands.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "schv_fx.h"
#include "sed_rubber.h"
#include "vis_menu.h"
#include "vis_picture.h"
#include "vis_record.h"
#include "vis_scene.h"
#include "vis_svc.h"
#include "vis_view.h"
#include "vis_world.h"

using namespace schvtest;

namespace {

constexpr double U = SED_CONUNIT;

std::vector<std::string> g_info;
// Stands in for the editor's element information and logs each query. Coordinates are cut to whole
// numbers, so a pointer at x = 94.488 is logged as "94,0".
int fakeinfo(double x, double y, int alt, char *out, int size) {
  g_info.push_back(std::to_string(int(x)) + "," + std::to_string(int(y)) +
                   (alt ? " alternative" : ""));
  std::snprintf(out, size_t(size), "info");
  return 0;
}

// Fixture for the bands: a work area of known scale, a menu to take the readouts, the fake element
// information and no snap grid. The tests compare pixels and recorded drawing calls against it.
class Band : public SchvTest {
 protected:
  void SetUp() override {
    SchvTest::SetUp();
    // A work area showing 20 mm about the origin.
    vis_drawframescene(0);
    vis_view.mirror = 0;
    vis_view.truex = vis_view.truey = 0.1;
    vis_setwslimits(-4000, -4000, 4000, 4000);
    vis_setscale(vis_view.vieww / 75.6);  // 0.1 pixels per unit at scale 1
    vis_setscrollbars(0, 0);
    vis_menudefbegin(0);
    vis_defmenu(50, 1);
    vis_menuaddalways(0, "Ende");
    // readout() reads entry 2 of this menu, so three entries must exist before any band writes its
    // distance.
    vis_defmenu(51, 0);
    for (int e = 0; e < 3; ++e) vis_menuaddsep(e);
    ASSERT_EQ(vis_endmainmenu(), 0);
    g_info.clear();
    sed_shellops().infotext = fakeinfo;
    // The snap grid is global. It is saved and set to zero so that it affects a band only where a
    // test sets it, and TearDown puts it back.
    gx_ = vis_snap.gridx, gy_ = vis_snap.gridy;
    vis_snap.gridx = vis_snap.gridy = 0;
    const VisView &v = vis_view;
    // Test figures are sized from the view centre and an eighth of the visible width, so they stay
    // inside the work area whatever its pixel size.
    cx_ = (v.xmin + v.xmax) / 2, cy_ = (v.ymin + v.ymax) / 2;
    span_ = (v.xmax - v.xmin) / 8;
  }
  void TearDown() override {
    vis_recordstop();
    vis_settextcursor(nullptr);
    vis_snap.gridx = gx_, vis_snap.gridy = gy_;
    vis_menureset();
    SchvTest::TearDown();
  }
  // Copies every pixel of the work area, so comparing two copies finds anything a band left
  // behind, also away from its own lines.
  static std::vector<uint32_t> workarea() {
    std::vector<uint32_t> out;
    const VisView &v = vis_view;
    for (int r = 0; r < v.viewh; ++r)
      for (int c = 0; c < v.vieww; ++c) out.push_back(vistest::pixel(v.left + c, v.bottom + r));
    return out;
  }
  template <class F>
  static std::vector<VisRecord> rec(F f) {
    vis_recordstart();
    f();
    vis_recordstop();
    return vis_records();
  }
  // "?" marks a missing menu text, which a test can then tell from an empty readout.
  static std::string readout() {
    const char *t = vis_getmenutext(51, 2);
    return t ? t : "?";
  }
  static std::string ptrtext() { return vis_textpicturetext() ? vis_textpicturetext() : ""; }
  double gx_ = 0, gy_ = 0, cx_ = 0, cy_ = 0, span_ = 0;
};

TEST_F(Band, PointerCorrectionsByMode) {
  // One correction: the pointer (px, py) goes in and (wantx, wanty) must come out. The radius
  // modes keep the direction from (bx, by) and change the distance: (300, 400) lies 500 from the
  // origin and radius 100 gives (60, 80). For -5, (-30, -40) is stretched from 50 to the 100 that
  // (sx, sy) lies away, giving (-60, -80). A pointer on the centre has no direction and stays.
  struct Case {
    const char *what;
    int mode;
    double sx, sy, bx, by, px, py, wantx, wanty;
    double radius, gridx, gridy;
  };
  // -14 takes the larger difference for both axes: (30, -100) gives (100, -100). For -15 along x,
  // the y difference 100 - 20 = 80 gives x = 10 - 80 = -70. -17 counts in grid steps: x 35 is 3.5
  // steps of 10, so y becomes 3.5 steps of 20, which is 70; y -60 is 3 steps, so x becomes 30.
  // With an x step of 0.001, x falls back to sx.
  const Case cases[] = {
      {"-3 radius", SED_RB_CENTRE, 0, 0, 0, 0, 300, 400, 60, 80, 100, 0, 0},
      {"-3 without radius", SED_RB_CENTRE, 0, 0, 0, 0, 300, 400, 300, 400, 0, 0, 0},
      {"-4 onto the circle", SED_RB_ARC, 100, 0, 0, 0, 0, 50, 0, 100, 0, 0, 0},
      {"-5 onto the circle", SED_RB_ARCREV, 100, 0, 0, 0, -30, -40, -60, -80, 0, 0, 0},
      {"-5 pointer on the centre", SED_RB_ARCREV, 100, 0, 7, 7, 7, 7, 7, 7, 0, 0, 0},
      {"-4 start on the centre", SED_RB_ARC, 7, 7, 7, 7, 50, 50, 7, 7, 0, 0, 0},
      {"-14 steep", SED_RB_DIAG, 0, 0, 0, 0, 30, -100, 100, -100, 0, 0, 0},
      {"-14 flat", SED_RB_DIAG, 0, 0, 0, 0, 80, 20, 80, 80, 0, 0, 0},
      {"-14 zero difference", SED_RB_DIAG, 0, 0, 0, 0, 0, -50, -50, -50, 0, 0, 0},
      {"-15 along x", SED_RB_SQUAREC, 10, 20, 0, 0, 15, 100, -70, 100, 0, 0, 0},
      {"-15 along y", SED_RB_SQUAREC, 10, 20, 0, 0, 100, 25, 100, -70, 0, 0, 0},
      {"-17 x steps more", SED_RB_GRIDDIAG, 0, 0, 0, 0, 35, 10, 35, 70, 0, 10, 20},
      {"-17 y steps more", SED_RB_GRIDDIAG, 0, 0, 0, 0, 5, -60, 30, -60, 0, 10, 20},
      {"-17 fine x step", SED_RB_GRIDDIAG, 3, 4, 0, 0, 35, 10, 3, 10, 0, 0.001, 20},
      {"-1 unchanged", SED_RB_LINE, 0, 0, 0, 0, 35, 10, 35, 10, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SedInputRec r;
    r.mode = c.mode;
    r.sx = c.sx, r.sy = c.sy, r.bx = c.bx, r.by = c.by;
    // Corner radius and grid are global inputs of the correction, so each case sets its own, zeros
    // included, and inherits nothing from the case before.
    sed_editopts().cornerrad = c.radius;
    vis_snap.gridx = c.gridx, vis_snap.gridy = c.gridy;
    double x = c.px, y = c.py;
    // Function 2 starts the band and function 3 corrects the pointer in place, so x and y hold the
    // result afterwards.
    ASSERT_EQ(sed_rubberline(2, &x, &y, &r), 0);
    EXPECT_EQ(sed_rubberline(3, &x, &y, &r), 0);
    EXPECT_NEAR(x, c.wantx, 1e-9) << c.what;
    EXPECT_NEAR(y, c.wanty, 1e-9) << c.what;
  }
}

TEST_F(Band, EveryModeDrawnAndRemovedLeavesTheWorkAreaUnchanged) {
  vistest::clear();
  // The filled rectangle covers only part of the view. Bands then cross both coloured and empty
  // ground, and removal has to bring back both.
  vis_fillrect(cx_ - span_, cy_ - span_, cx_ + span_, cy_ + span_ / 2, 3, 0);
  int mac = sch::macro(SED_CLASS_SYMBOL, "res");
  auto *m = static_cast<SedMacro *>(sed_obj(mac)->data);
  m->x1 = -float(span_ / 4), m->y1 = -float(span_ / 8), m->x2 = float(span_ / 4), m->y2 = 0;
  sed_editopts().cornerrad = span_ / 10;
  vis_snap.gridx = vis_snap.gridy = span_ / 5;
  // 3 segment move settings, 18 modes and 2 objects give 108 combinations; the trace names the one
  // that fails.
  for (int segmode : {0, 1, 2}) {
    for (int mode = -1; mode >= -18; mode--) {
      for (int object : {-1, mac}) {
        SCOPED_TRACE("mode " + std::to_string(mode) + " object " + std::to_string(object) +
                     " segment move " + std::to_string(segmode));
        sed_editopts().segmovemode = segmode;
        SedInputRec r;
        r.mode = mode;
        r.sx = cx_ - span_, r.sy = cy_ - span_ / 2;
        r.bx = cx_ + span_ / 3, r.by = cy_ - span_ / 2;
        r.px = cx_ - 2 * span_, r.py = cy_;
        r.nx = cx_ + span_, r.ny = cy_ + span_;
        // This centre is equally far from both ends of its arc: 0.625 span_ to (sx, sy), and 0.375
        // across and 0.5 up to (px, py), again 0.625. The arc about it is therefore a true circle.
        r.pcx = cx_ - 1.625 * span_, r.pcy = cy_ - span_ / 2;
        r.ncx = cx_ + span_, r.ncy = cy_ - span_ / 2;
        r.cola = 1, r.colb = 5, r.arc1 = 1, r.arc2 = 2, r.cornermode = mode == -1 ? 3 : 0;
        r.object = object, r.outline = 1;
        // Taken anew for each combination, so a leftover is reported where it arises and not again
        // by all later ones.
        std::vector<uint32_t> before = workarea();
        double x = cx_ + span_ / 2, y = cy_ + span_ / 3;
        sed_rubberline(2, &x, &y, &r);
        sed_rubberline(3, &x, &y, &r);
        auto drawn = rec([&] { sed_rubberline(1, &x, &y, &r); });
        auto erased = rec([&] { sed_rubberline(0, &x, &y, &r); });
        // Removal must repeat the drawing calls in the same order with the same arguments. The
        // assertion on the counts also keeps the index below within both lists.
        ASSERT_EQ(erased.size(), drawn.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
          EXPECT_EQ(erased[i].op, drawn[i].op) << i;
          EXPECT_EQ(erased[i].args, drawn[i].args) << i;
        }
        // These two modes may draw nothing, so only the others must show a band; otherwise the
        // pixel comparison could pass without any drawing.
        if (mode != SED_RB_NONE9 && mode != SED_RB_NONE11) {
          EXPECT_FALSE(drawn.empty());
        }
        EXPECT_TRUE(workarea() == before);
      }
    }
  }
}

// The segment move band of a segment (0,0)-(100,0) pushed up by 40, between an arc from
// (-50,-50) about (-50,0) and an arc of the other sense about (150,0) to (150,-50) (units of a
// hundredth of span_ about the view centre).
TEST_F(Band, SegmentMoveDrawsNeighbourArcsAboutTheirCentres) {
  // In mode 1 the left arc moves up as a whole: its centre goes from (-50, 0) to (-50, 40) and its
  // far end from (-50, -50) to (-50, -10). A straight line joins the old far end to the new one.
  // In modes 0 and 4 straight lines replace the arcs.
  struct Case {
    int segmode;
    std::vector<std::string> want;  // "op x,y ..." relative to the view centre
  };
  const Case cases[] = {
      {0, {"line -50,-50 0,40", "line 0,40 100,40", "line 100,40 150,-50"}},
      {4, {"line -50,-50 0,40", "line 0,40 100,40", "line 100,40 150,-50"}},  // open ends only
      {1,
       {"line -50,-50 -50,-10", "arc -50,-10 -50,40 0,40 0", "line 0,40 100,40",
        "arc 100,40 150,40 150,-10 1", "line 150,-10 150,-50"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("segment move mode " + std::to_string(c.segmode));
    sed_editopts().segmovemode = c.segmode;
    SedInputRec r;
    r.mode = SED_RB_SEGMOVE;
    const double k = span_ / 100;  // the figure at a visible size
    r.sx = cx_, r.sy = cy_, r.bx = cx_ + 100 * k, r.by = cy_;
    r.px = cx_ - 50 * k, r.py = cy_ - 50 * k, r.pcx = cx_ - 50 * k, r.pcy = cy_;
    r.nx = cx_ + 150 * k, r.ny = cy_ - 50 * k, r.ncx = cx_ + 150 * k, r.ncy = cy_;
    r.arc1 = 1, r.arc2 = 2, r.cola = 1;
    std::vector<uint32_t> before = workarea();
    // The pointer is also 30 to the right, yet the expected segment still runs from x 0 to 100:
    // only the movement across the segment counts.
    double x = cx_ + 30 * k, y = cy_ + 40 * k;
    sed_rubberline(2, &x, &y, &r);
    auto drawn = rec([&] { sed_rubberline(1, &x, &y, &r); });
    std::vector<std::string> got;
    // Turns view coordinates back into hundredths of span_ about the centre, rounded, so the
    // expected strings hold whole numbers at any view size.
    auto pt = [&](const VisRecord &v, size_t i) {
      return std::to_string(std::lround((v.args[i] - cx_) / k)) + "," +
             std::to_string(std::lround((v.args[i + 1] - cy_) / k));
    };
    for (const VisRecord &v : drawn) {
      if (v.op == "drawline") got.push_back("line " + pt(v, 0) + " " + pt(v, 2));
      if (v.op == "drawarc")
        got.push_back("arc " + pt(v, 0) + " " + pt(v, 2) + " " + pt(v, 4) + " " +
                      std::to_string(int(v.args[6])));
    }
    EXPECT_EQ(got, c.want);
    // Shows that the band really was visible, without which the restored work area below would
    // prove nothing.
    EXPECT_FALSE(workarea() == before);
    sed_rubberline(0, &x, &y, &r);
    EXPECT_TRUE(workarea() == before);
  }
}

TEST_F(Band, ReadoutsAndPointerTexts) {
  SedInputRec r;
  r.mode = SED_RB_RECT;
  // At 960 units to the inch, 96 units read as 0.1 inch.
  double x = 96, y = 0;
  sed_editopts().units = 1;
  sed_rubberline(2, &x, &y, &r);
  sed_rubberline(1, &x, &y, &r);
  EXPECT_EQ(readout(), "D :     0.1000\"");
  sed_rubberline(0, &x, &y, &r);
  sed_editopts().units = 0;
  x = 0;
  sed_rubberline(1, &x, &y, &r);
  EXPECT_EQ(readout(), "");  // distance 0
  sed_rubberline(0, &x, &y, &r);
  // The ruler shows the length beside the pointer; with an object also the deltas.
  r.mode = SED_RB_RULER;
  r.cola = 8;
  // 960 / 25.4 = 37.795 units make a millimetre, so this pointer is 2.5 mm away.
  x = 37.79527559055118 * 2.5, y = 0;
  sed_rubberline(2, &x, &y, &r);
  sed_rubberline(1, &x, &y, &r);
  EXPECT_EQ(readout(), "D :     2.5000mm");
  EXPECT_EQ(ptrtext(), "2.5mm");
  sed_rubberline(0, &x, &y, &r);
  r.object = sch::macro(SED_CLASS_SYMBOL, "res");
  sed_editopts().units = 1;
  // The length is the root of 96² + 192², about 214.7 units or 0.2236 inch; the deltas are 0.1 and
  // -0.2 inch.
  x = 96, y = -192;
  sed_rubberline(2, &x, &y, &r);
  sed_rubberline(1, &x, &y, &r);
  EXPECT_EQ(ptrtext(), "0.2236\" (DX: 0.1\",DY: -0.2\")");
  sed_rubberline(0, &x, &y, &r);
  // Arc angles, the other sense for -5; another mode removes the text.
  r = SedInputRec();
  // From (100, 0) to (0, 100) about the origin is a quarter turn, 90 degrees; the other sense
  // covers the remaining 270.
  r.mode = SED_RB_ARC;
  r.sx = 100, r.sy = 0;
  x = 0, y = 100;
  sed_rubberline(2, &x, &y, &r);
  sed_rubberline(1, &x, &y, &r);
  EXPECT_EQ(ptrtext(), "90.0\u00b0");
  sed_rubberline(0, &x, &y, &r);
  r.mode = SED_RB_ARCREV;
  sed_rubberline(2, &x, &y, &r);
  sed_rubberline(1, &x, &y, &r);
  EXPECT_EQ(ptrtext(), "270.0\u00b0");
  sed_rubberline(0, &x, &y, &r);
  r.mode = SED_RB_RADIUS;
  sed_rubberline(2, &x, &y, &r);
  sed_rubberline(1, &x, &y, &r);
  EXPECT_EQ(ptrtext(), "");
  sed_rubberline(0, &x, &y, &r);
  // With the info display on, the element information replaces the pointer texts.
  sed_editopts().infodisp = 2;
  sed_rubberline(1, &x, &y, &r);
  sed_rubberline(0, &x, &y, &r);
  // Exactly one query is expected: drawing asks, removal does not, and none of the bands before
  // had the info display on.
  EXPECT_EQ(g_info, (std::vector<std::string>{"0,100 alternative"}));
  EXPECT_EQ(ptrtext(), "info");
}

// Info display 1 shows the full element information at the pointer, 2 the alternative one;
// switched off, the bands show their own texts (the ruler its length) or none.
TEST_F(Band, InfoDisplayAsksTheInformationOfItsSetting) {
  using Fn = int (*)(int, double *, double *, SedInputRec *);
  struct Case {
    const char *band;
    Fn fn;
    int infodisp;
    std::vector<std::string> asked;
    std::string text;
  };
  // The pointer is at 2.5 * 37.795 = 94.488 units, which the fake logs as 94. An empty list means
  // that the information must not be asked for at all.
  const Case cases[] = {
      {"ruler", sed_rubberline, 0, {}, "2.5mm"},
      {"ruler", sed_rubberline, 1, {"94,0"}, "info"},
      {"ruler", sed_rubberline, 2, {"94,0 alternative"}, "info"},
      {"tap", sed_rubbertap, 0, {}, ""},
      {"tap", sed_rubbertap, 1, {"94,0"}, "info"},
      {"tap", sed_rubbertap, 2, {"94,0 alternative"}, "info"},
      {"segment", sed_rubberseg, 2, {"94,0 alternative"}, "info"},
      {"corner", sed_rubbercorner, 1, {"94,0"}, "info"},
      {"corner", sed_rubbercorner, 2, {"94,0 alternative"}, "info"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.band) + " info display " + std::to_string(c.infodisp));
    // The pointer text and the query log outlast a band, so both are emptied or a case could pass
    // on what the previous one left.
    vis_settextcursor(nullptr);
    sed_editopts().infodisp = c.infodisp;
    g_info.clear();
    SedInputRec r;
    r.mode = SED_RB_RULER;
    r.cola = 8;
    double x = 37.79527559055118 * 2.5, y = 0;
    c.fn(2, &x, &y, &r);
    c.fn(1, &x, &y, &r);
    EXPECT_EQ(g_info, c.asked);
    EXPECT_EQ(ptrtext(), c.text);
    c.fn(0, &x, &y, &r);
  }
}

TEST_F(Band, OutlineBecomesFullAfterTenIdleTicks) {
  vistest::clear();
  int mac = sch::macro(SED_CLASS_SYMBOL, "res");
  auto *m = static_cast<SedMacro *>(sed_obj(mac)->data);
  m->x1 = -float(span_ / 4), m->y1 = -float(span_ / 4), m->x2 = float(span_ / 4), m->y2 = 0;
  float e = float(span_ / 4);
  // The macro gets an area and a text besides its box, so the full figure differs from the
  // outline.
  sch::chain(
      mac, {sch::poly(SED_POLY_AREA, {{-e, -e, 0}, {e, -e, 0}, {e, 0, 0}}), sch::text("R", 0, 0)});
  SedInputRec r;
  r.mode = SED_RB_NONE9;
  r.object = mac;
  r.outline = 1;
  std::vector<uint32_t> before = workarea();
  double x = cx_, y = cy_;
  sed_rubberline(2, &x, &y, &r);
  sed_rubberline(1, &x, &y, &r);
  // Nine idle ticks must draw nothing and keep the outline; the tenth makes the swap and sets
  // r.outline to 0.
  for (int t = 0; t < 9; t++) {
    auto calls = rec([&] { sed_rubberline(4, &x, &y, &r); });
    EXPECT_TRUE(calls.empty());
  }
  EXPECT_EQ(r.outline, 1);
  auto swap = rec([&] { sed_rubberline(4, &x, &y, &r); });
  EXPECT_EQ(r.outline, 0);
  EXPECT_FALSE(swap.empty());  // the outline erased, the full figure drawn
  // A move starts over with the full figure, and its removal restores the work area.
  sed_rubberline(0, &x, &y, &r);
  EXPECT_TRUE(workarea() == before);
  // After the swap and the removal, a further tick has nothing left to replace and must not draw.
  EXPECT_TRUE(rec([&] { sed_rubberline(4, &x, &y, &r); }).empty());
}

// The lines a band drew, as "x1,y1-x2,y2" in connection units.
std::vector<std::string> lines(const std::vector<VisRecord> &calls) {
  std::vector<std::string> out;
  for (const VisRecord &c : calls) {
    if (c.op != "drawline") continue;
    // Rounding to the nearest connection unit absorbs small remainders from the division, so the
    // lines can be compared as text.
    auto v = [&](int i) { return std::to_string(int(std::lround(c.args[size_t(i)] / U))); };
    out.push_back(v(0) + "," + v(1) + "-" + v(2) + "," + v(3));
  }
  return out;
}

TEST_F(Band, TapSegmentAndCornerBands) {
  SedInputRec r;
  r.orient = 0, r.fixed = 100, r.lo = 150, r.hi = 50;  // limits in either order
  // The pointer's x of 200 lies beyond the limits 50 and 150, so the tap starts at 150 on the line
  // y = 100 and runs to the pointer. The extra internal unit disappears in the rounding.
  double x = 200 * U + 1, y = 130 * U;
  sed_rubbertap(2, &x, &y, &r);
  EXPECT_EQ(lines(rec([&] { sed_rubbertap(1, &x, &y, &r); })),
            (std::vector<std::string>{"150,100-200,130"}));
  sed_rubbertap(0, &x, &y, &r);
  x = 20 * U, y = 0;
  // Now the line is x = 100 and the pointer's y of 0 is below both limits, so the tap starts at y
  // = 50.
  r.orient = 1;
  EXPECT_EQ(lines(rec([&] { sed_rubbertap(1, &x, &y, &r); })),
            (std::vector<std::string>{"100,50-20,0"}));
  sed_rubbertap(0, &x, &y, &r);
  // A vertical segment between A (10, 0) and B (30, 100) moved to x = 50.
  r = SedInputRec();
  r.orient = 1, r.ax = 10, r.ay = 0, r.cbx = 30, r.cby = 100;
  x = 50 * U, y = 40 * U;
  sed_rubberseg(2, &x, &y, &r);
  EXPECT_EQ(lines(rec([&] { sed_rubberseg(1, &x, &y, &r); })),
            (std::vector<std::string>{"50,0-50,100", "10,0-50,0", "30,100-50,100"}));
  sed_rubberseg(0, &x, &y, &r);
  // The same record as a horizontal segment: it lies at the pointer's y of 40 between x 10 and 30,
  // and vertical lines join it to A and B.
  r.orient = 0;
  EXPECT_EQ(lines(rec([&] { sed_rubberseg(1, &x, &y, &r); })),
            (std::vector<std::string>{"10,40-30,40", "10,0-10,40", "30,100-30,40"}));
  sed_rubberseg(0, &x, &y, &r);
  // The corner band goes through the pointer (50, 40) in four lines. Here it leaves A along x and
  // reaches B along y; with orient 1 it leaves A along y and reaches B along x.
  sed_rubbercorner(2, &x, &y, &r);
  EXPECT_EQ(lines(rec([&] { sed_rubbercorner(1, &x, &y, &r); })),
            (std::vector<std::string>{"10,0-50,0", "50,0-50,40", "50,40-30,40", "30,40-30,100"}));
  sed_rubbercorner(0, &x, &y, &r);
  r.orient = 1;
  EXPECT_EQ(
      lines(rec([&] { sed_rubbercorner(1, &x, &y, &r); })),
      (std::vector<std::string>{"10,0-10,40", "10,40-50,40", "50,40-50,100", "50,100-30,100"}));
  sed_rubbercorner(0, &x, &y, &r);
}

}  // namespace
