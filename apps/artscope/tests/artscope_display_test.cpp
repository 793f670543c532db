// artscope's display in process: the redraw of polylines by aperture type with its warnings,
// hidden colours, zero-length lines, colours by layer with the via D-code, the outline mode,
// holes and rout paths, off-window flashes, thermal reliefs, the layer colour rules, layer names
// and the element information with its order. Drawing is checked through the drawing recorder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>

#include "artscope_fx.h"
#include "cvw_apt.h"
#include "cvw_colors.h"
#include "cvw_draw.h"
#include "cvw_drill.h"
#include "cvw_gerber.h"
#include "cvw_settings.h"
#include "cvw_ulcv.h"
#include "cvw_view.h"
#include "ldm_layer.h"
#include "led_zoom.h"
#include "vis_display.h"
#include "vis_msgline.h"
#include "vis_record.h"
#include "vis_view.h"

namespace {

constexpr int kLine = 8, kFlash = 7, kBorder = 12, kHighl = 13, kAll = 6;

struct Pt {
  double x, y;
};

class Display : public artfx::ArtTest {
 protected:
  void SetUp() override {
    ArtTest::SetUp();
    ASSERT_EQ(cvw_camdefaults(0), 0);
    cvw_drawwire();
    led_setlaycolor(-11, kHighl);
    led_setlaycolor(-1, kAll);
    led_setlaycolor(-8, 0);  // no frame or grid in the records
    led_setlaycolor(-9, 0);
    cvw_set.widthlimit = 0;  // every aperture drawn wide
    cvw_draw() = CvwDrawState{};
  }
  void TearDown() override {
    cvw_camdefaults(0);
    ArtTest::TearDown();
  }

  static void aperture(int d, int type, double xs, double ys) {
    CvwDcode &r = cvw_model.dcodes[d];
    r.type = type, r.xsize = xs, r.ysize = ys;
    r.shapecount = cvw_aptshape(r.shape, 0, 0, type, xs, ys);
  }
  static void dataset(int linelayer = 0, int flashlayer = 0) {
    ASSERT_EQ(cvw_gerberregister(linelayer, flashlayer, "mem.gbr"), 0);
  }
  // A polyline of corners in record d (negative: an optimised area of those points).
  static int line(int d, std::initializer_list<Pt> pts, bool area = false) {
    CvwDcode &r = cvw_model.dcodes[d];
    int i = cvw_newline(r);
    EXPECT_GE(i, 0);
    for (const Pt &p : pts) cvw_addpoint(r.lines[i], r.linepoints[i], p.x, p.y, 0);
    for (const Pt &p : pts) cvw_boundsadd(p.x, p.y);
    if (area) r.linepoints[i] = -r.linepoints[i];
    return i;
  }
  static void flash(int d, double x, double y) {
    ASSERT_GE(cvw_model.dcodes[d].flashes.push(CvwFlash{float(x), float(y)}, 100), 0);
    cvw_boundsadd(x, y);
  }
  static void fit() {
    cvw_model.loadedclass = CVW_DATACLASS;
    led_zoomrect(cvw_model.bounds.xmin, cvw_model.bounds.ymin, cvw_model.bounds.xmax,
                 cvw_model.bounds.ymax);
  }
  static std::vector<VisRecord> redraw() {
    vis_recordstart();
    EXPECT_EQ(cvw_redraw(), 0);
    vis_recordstop();
    return vis_records();
  }
  // Records of op in colour (the colour argument's place depends on the op; the items of a
  // stroke batch, "strokeline", "strokedisc", "strokecircle" and "strokesegment", take the
  // colour of the batch's "strokebegin").
  static int count(const std::vector<VisRecord> &recs, const char *op, int colour, int mode = -1) {
    int n = 0;
    double batch = -1;
    for (const VisRecord &r : recs) {
      if (r.op == "strokebegin") batch = r.args[1];
      if (r.op != op) continue;
      double c = -1, m = -1;
      if (r.op == "drawpoly") c = r.args[1], m = r.args[0];
      if (r.op == "drawline" || r.op == "drawcircle" || r.op == "fillcircle") c = r.args[4];
      if (r.op == "drawarc") c = r.args[7];
      if (r.op.rfind("stroke", 0) == 0) c = batch;
      if (c == colour && (mode < 0 || m == mode)) n++;
    }
    return n;
  }
  // Polygons and stroke batch items (polylines and discs) in colour.
  static int drawn(const std::vector<VisRecord> &recs, int colour) {
    return count(recs, "drawpoly", colour) + count(recs, "strokeline", colour) +
           count(recs, "strokedisc", colour);
  }
  static void clearmsgs() {
    vis_msgline.count = 0;
    vis_msgline.newest = vis_msgline.browse = -1;
  }
  static int warnings(const char *text) {
    int n = 0;
    for (int i = 0; i < vis_msgline.count; i++)
      if (std::strcmp(vis_msgline.hist[i], text) == 0) n++;
    return n;
  }
};

constexpr double kMil = 0.96;  // internal units per mil

TEST_F(Display, PolylinesByApertureType) {
  struct Case {
    const char *what;
    int type;
    double widthlimit;
    int colour, mode, polys;  // drawpoly records expected in colour with mode
    int strokes;              // polylines of a stroke batch in colour
    const char *warning;
  } cases[] = {
      {"round thin", CMP_APT_ROUND, 1e9, kLine, 2, 1, 0, nullptr},
      {"round wide, one batch", CMP_APT_ROUND, 0, kLine, 1, 0, 1, nullptr},
      {"square wide", CMP_APT_SQUARE, 0, kLine, 1, 2, 0, nullptr},
      {"thermal in highlight", CMP_APT_THERMAL, 0, kHighl, 1, 0, 1,
       "Linie mit Waermefallenblende!"},
      {"rectangle", CMP_APT_RECT, 0, kLine, -1, 0, 0,
       "Undefinierte Blende verwendet (siehe Report)!"},
      {"special", CMP_APT_SPECIAL, 0, kLine, -1, 0, 0, nullptr},
      {"undefined", CVW_APT_UNDEF, 0, kLine, -1, 0, 0,
       "Undefinierte Blende verwendet (siehe Report)!"},
  };
  for (const Case &c : cases) {
    cvw_camdefaults(0);
    cvw_draw() = CvwDrawState{};
    dataset();
    aperture(10, c.type, 10 * kMil, 10 * kMil);
    line(10, {{0, 0}, {960, 0}, {960, 960}});
    fit();  // the zoom redraws once
    cvw_set.widthlimit = c.widthlimit;
    clearmsgs();
    auto recs = redraw();
    EXPECT_EQ(count(recs, "drawpoly", c.colour, c.mode), c.polys) << c.what;
    EXPECT_EQ(count(recs, "strokeline", c.colour), c.strokes) << c.what;
    if (c.strokes) {  // the pen is the aperture
      for (const VisRecord &r : recs) {
        if (r.op == "strokebegin") {
          EXPECT_EQ(r.args[0], 10 * kMil) << c.what;
        }
      }
    }
    if (c.polys == 0) {
      EXPECT_EQ(count(recs, "drawpoly", c.colour), 0) << c.what;
    }
    EXPECT_EQ(c.warning ? warnings(c.warning) : vis_msgline.count, c.warning ? 1 : 0) << c.what;
  }
  // The square stroke's hull: six corners half the side away from the ends.
  cvw_camdefaults(0);
  dataset();
  aperture(10, CMP_APT_SQUARE, 20, 20);
  line(10, {{0, 0}, {100, 0}});
  fit();
  auto recs = redraw();
  ASSERT_EQ(count(recs, "drawpoly", kLine), 1);
  for (const VisRecord &r : recs)
    if (r.op == "drawpoly") {
      ASSERT_EQ(r.args[3], 6);
      const double want[6][2] = {{-10, 10}, {-10, -10}, {90, -10}, {110, -10}, {110, 10}, {10, 10}};
      for (int k = 0; k < 6; k++) {
        EXPECT_EQ(r.args[4 + 3 * k], want[k][0]) << k;
        EXPECT_EQ(r.args[5 + 3 * k], want[k][1]) << k;
      }
    }
}

TEST_F(Display, OneWarningPerRedrawAndHiddenColours) {
  dataset();
  aperture(11, CMP_APT_RECT, 10, 20);
  for (int i = 0; i < 50; i++) line(11, {{0, double(i)}, {500, double(i)}});
  aperture(10, CMP_APT_ROUND, 10, 10);
  line(10, {{0, 0}, {960, 0}});
  line(10, {{0, 0}, {960, 0}, {960, 960}}, true);  // an optimised area
  fit();
  clearmsgs();
  const char *undef = "Undefinierte Blende verwendet (siehe Report)!";
  auto recs = redraw();
  EXPECT_EQ(warnings(undef), 1);
  EXPECT_EQ(drawn(recs, kLine), 2);  // the stroke and the area
  redraw();
  EXPECT_EQ(warnings(undef), 2);  // once more in the next redraw
  // A hidden line colour draws neither the polylines nor, by D-code, the optimised areas.
  cvw_model.dcodes[10].linecolor = ~kLine;
  recs = redraw();
  EXPECT_EQ(drawn(recs, kLine), 0);
  EXPECT_EQ(drawn(recs, ~kLine), 0);
}

TEST_F(Display, ZeroLengthLinesCountedAwayFromTheOrigin) {
  dataset();
  aperture(10, CMP_APT_ROUND, 10, 10);
  line(10, {{0, 0}});
  line(10, {{0, 0}});
  line(10, {{100, 100}});
  fit();
  clearmsgs();
  auto recs = redraw();
  const CvwDcode &r = cvw_model.dcodes[10];
  EXPECT_EQ(r.originpoints, 2);
  EXPECT_EQ(r.zerolines, 1);
  EXPECT_EQ(warnings("Linie mit Laenge null!"), 1);
  EXPECT_EQ(count(recs, "drawpoly", kHighl, 1), 1);  // the aperture, filled, in highlight
  EXPECT_NE(cvw_aptreport(0).find("Linien mit Laenge null"), std::string::npos);
}

TEST_F(Display, ColoursByLayerWithTheViaDcode) {
  led_setlaycolor(0, 4);
  led_setlaycolor(1, 2);
  aperture(10, CMP_APT_ROUND, 10, 10);
  aperture(11, CMP_APT_ROUND, 10, 10);
  dataset(0, 0);
  flash(10, 0, 0);
  flash(11, 0, 0);
  line(11, {{0, 0}, {100, 0}});
  dataset(1, 1);
  flash(10, 200, 0);
  flash(11, 200, 0);
  line(11, {{0, 50}, {100, 50}});
  fit();
  cvw_set.colormode = 1;
  cvw_set.viadcode = 10;
  auto recs = redraw();
  // The via D-code: only the first dataset's flash, in the colour of "Alle Lagen".
  EXPECT_EQ(drawn(recs, kAll), 1);
  // Others by the dataset's layer.
  EXPECT_EQ(drawn(recs, 4), 2);
  EXPECT_EQ(drawn(recs, 2), 2);
  // By D-code every flash in the record's colours.
  cvw_set.colormode = 0;
  recs = redraw();
  EXPECT_EQ(drawn(recs, kFlash), 4);
  EXPECT_EQ(drawn(recs, kLine), 2);
  // A hidden layer hides its items.
  cvw_set.colormode = 1;
  led_setlaycolor(1, ~2);
  recs = redraw();
  EXPECT_EQ(drawn(recs, 4), 2);
  EXPECT_EQ(drawn(recs, 2) + drawn(recs, ~2), 0);
}

TEST_F(Display, OutlineMode) {
  dataset();
  aperture(10, CMP_APT_ROUND, 10, 10);
  aperture(12, CMP_APT_THERMAL, 40, 40);
  line(10, {{0, 0}, {100, 0}});
  flash(10, 300, 300);
  flash(12, 500, 500);
  line(CVW_AREADCODE, {{0, 0}, {50, 0}, {50, 50}});
  fit();
  cvw_set.drawmode = 1;
  auto recs = redraw();
  // The stroke, the round flash and the area as outlines in the border colour; the thermal
  // flash has no outline.
  EXPECT_EQ(count(recs, "drawpoly", kBorder, 0), 3);
  EXPECT_EQ(count(recs, "drawpoly", kBorder), 3);
  cvw_model.dcodes[10].bordercolor = ~kBorder;
  recs = redraw();
  EXPECT_EQ(count(recs, "drawpoly", kBorder), 1);  // the area's (record 9) only
  // By layer the colour of "Umrandung".
  cvw_set.colormode = 1;
  led_setlaycolor(0, 4);
  led_setlaycolor(-2, 9);
  recs = redraw();
  EXPECT_EQ(count(recs, "drawpoly", 9, 0), 3);
  cvw_set.drawmode = 0;
  recs = redraw();
  EXPECT_EQ(count(recs, "drawpoly", 9), 0);
}

TEST_F(Display, HolesAndRoutPaths) {
  const char drl[] =
      "M48\nT1C0.05\nT2C0.02\n%\nT1\nX1000Y1000\nX2000Y1000\nT2\nG00X0Y0\nM15\nG01X1000Y0\n"
      "M16\nG41\nG00X0Y500\nM15\nG01X1000Y500\nM16\nG42\nG00X0Y900\nM15\nG01X1000Y900\nM16\n"
      "M30\n";
  ASSERT_EQ(cvw_drillloadmem(drl, sizeof drl - 1, 0, 1), 1);
  ASSERT_EQ(cvw_drillloadmem(drl, sizeof drl - 1, 1, 1), 1);  // class A
  cvw_databox();
  fit();
  // A font telling the letters apart by their strokes: "A" 1, "C" 2, "L" 3, "R" 4.
  std::vector<std::vector<std::pair<int, int>>> glyphs(128);
  const std::pair<char, int> strokes[] = {{'A', 1}, {'C', 2}, {'L', 3}, {'R', 4}};
  for (const auto &[c, n] : strokes)
    for (int k = 0; k < n; k++) {
      glyphs[size_t(c)].push_back({0, 10 * k});
      glyphs[size_t(c)].push_back({~20, 10 * k + 5});
    }
  ASSERT_EQ(ldmfix::write(path("lyt.fnt"), DDB_CLASS_FONT, "letters", ldmfix::fontelem(glyphs)), 0);
  ASSERT_EQ(ldm_loadfont("letters"), 0);
  led_setlaycolor(-7, 5);  // every class and the rout paths
  led_setlaypattern(-7, 0);
  auto recs = redraw();
  // Holes: thin circle and cross, class A with its letter; rout paths as thin open lines with a
  // circle and the letter "C", "L" or "R" at their start (each file has one path of each).
  // Circles, crosses and paths are stroke batches of a pen of width 0.
  EXPECT_EQ(count(recs, "strokecircle", 5), 4 + 6);
  EXPECT_EQ(count(recs, "strokeline", 5), 6);
  EXPECT_EQ(count(recs, "strokesegment", 5), 4 * 2);
  EXPECT_EQ(count(recs, "drawline", 5), 2 * 1 + 2 * (2 + 3 + 4));
  for (const VisRecord &r : recs) {
    if (r.op == "strokebegin") {
      EXPECT_EQ(r.args[0], 0);
    }
  }
  // A class of its own colour takes the master's colour away: no rout paths.
  led_setlaycolor(-13, 9);
  recs = redraw();
  EXPECT_EQ(count(recs, "strokecircle", 9), 2);
  EXPECT_EQ(count(recs, "strokesegment", 9), 2 * 2);
  EXPECT_EQ(count(recs, "drawline", 9), 2 * 1);
  EXPECT_EQ(count(recs, "strokeline", 5) + count(recs, "strokecircle", 5), 2);
  // Filled holes for fill 1, discs of the tool; a hidden class draws nothing.
  led_setlaypattern(-12, 1);
  led_setlaycolor(-13, ~9);
  recs = redraw();
  EXPECT_EQ(count(recs, "strokedisc", 5), 2);
  EXPECT_EQ(count(recs, "strokesegment", 5) + count(recs, "drawline", 5), 0);
  EXPECT_EQ(count(recs, "strokecircle", 9) + count(recs, "strokedisc", 9), 0);
}

// The work area's pixels of colour slot c.
int workpixels(int c) {
  int n = 0;
  for (int r = 0; r < vis_view.viewh; ++r)
    for (int k = 0; k < vis_view.vieww; ++k)
      n += vistest::pixel(vis_view.left + k, vis_view.bottom + r) == vis_colorslot(c);
  return n;
}

// The large-data cases' sizes: under AddressSanitizer a tenth (the stroke batches' inner loops
// run about forty times slower there).
#if defined(__SANITIZE_ADDRESS__)
constexpr int kMany = 10000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kMany = 10000;
#else
constexpr int kMany = 100000;
#endif
#else
constexpr int kMany = 100000;
#endif

// A drill file of one 100-inch tool and 100,000 holes: every hole covers the whole work area,
// the redraw's work is bounded by the work area (one batch; the first disc over it ends it).
// Drawn as outlines (1,000 circles far beyond the work area, their crosses and letters), only
// what passes through the work area is drawn.
TEST_F(Display, HundredInchToolOfAHundredThousandHoles) {
  auto file = [](int holes) {
    std::string drl = "M48\nINCH,TZ\nT1C100.0\n%\nT1\n";
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> pos(-20000, 20000);
    for (int i = 0; i < holes; i++)
      drl += "X" + std::to_string(pos(rng)) + "Y" + std::to_string(pos(rng)) + "\n";
    return drl + "M30\n";
  };
  std::string drl = file(kMany);
  ASSERT_EQ(cvw_drillloadmem(drl.data(), drl.size(), 1, 1), 1);  // class A
  ASSERT_EQ(cvw_model.tools[0]->holes.count, kMany);
  cvw_databox();
  fit();
  led_setlaycolor(-7, 5);
  led_setlaypattern(-7, 1);
  auto recs = redraw();
  EXPECT_EQ(count(recs, "strokedisc", 5), kMany);
  EXPECT_EQ(workpixels(5), vis_view.vieww * vis_view.viewh);
  cvw_clearall();
  drl = file(1000);
  ASSERT_EQ(cvw_drillloadmem(drl.data(), drl.size(), 1, 1), 1);
  led_setlaypattern(-7, 0);
  recs = redraw();
  EXPECT_EQ(count(recs, "strokecircle", 5), 1000);
  EXPECT_GT(workpixels(5), 0);
  EXPECT_LT(workpixels(5), vis_view.vieww * vis_view.viewh);
}

// A G36/G37 region of 100,000 random vertices fills with each scan line meeting only its own
// edges.
TEST_F(Display, RegionOfAHundredThousandRandomVertices) {
  std::string gbr = "%FSLAX24Y24*%\n%MOIN*%\nG36*\n";
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> pos(-10000, 10000);
  for (int i = 0; i < kMany; i++)
    gbr +=
        "X" + std::to_string(pos(rng)) + "Y" + std::to_string(pos(rng)) + (i ? "D01*\n" : "D02*\n");
  gbr += "G37*\nM02*\n";
  dataset();
  ASSERT_EQ(cvw_gerberreadmem(gbr.data(), gbr.size(), "region.gbr"), 1);
  ASSERT_EQ(cvw_model.dcodes[CVW_AREADCODE].lines.count, 1);
  ASSERT_EQ(cvw_model.dcodes[CVW_AREADCODE].linepoints[0], kMany);
  cvw_databox();
  fit();
  auto recs = redraw();
  EXPECT_EQ(count(recs, "drawpoly", kLine, 1), 1);
  EXPECT_GT(workpixels(kLine), 0);
}

TEST_F(Display, FlashBesideTheWindowSkipped) {
  dataset();
  aperture(10, CMP_APT_SQUARE, 20, 20);
  flash(10, 0, 0);
  fit();
  const double edge = vis_view.xmax;
  flash(10, edge + 10.5, 0);  // box just beyond the right edge
  flash(10, edge + 9.5, 0);   // box just reaching it
  auto recs = redraw();
  EXPECT_EQ(count(recs, "drawpoly", kFlash), 2);
}

TEST_F(Display, ThermalArcs) {
  cvw_set.thermiso = 0.1;
  double c[4], half;
  cvw_set.thermangle = 0;
  ASSERT_EQ(cvw_thermalarcs(1, c, &half), 0);
  for (int k = 0; k < 4; k++) EXPECT_NEAR(c[k] * 180 / M_PI, 45 + 90 * k, 1e-9);
  const double u = std::acos(1 - 0.01 / 8);
  EXPECT_NEAR(half, M_PI / 6 - u, 1e-12);
  cvw_set.thermangle = 1;
  ASSERT_EQ(cvw_thermalarcs(1, c, &half), 0);
  for (int k = 0; k < 4; k++) EXPECT_NEAR(c[k] * 180 / M_PI, 90 * k, 1e-9);
  // The gap angle reaching 30 degrees closes the arcs: 1 - t^2 / 8 = cos 30 degrees.
  cvw_set.thermiso = std::sqrt(8 * (1 - std::cos(M_PI / 6))) * 1.0001;
  EXPECT_EQ(cvw_thermalarcs(1, c, &half), -1);
  // Drawn: four thin arcs, or four outlines when the isolation is wide on screen.
  dataset();
  aperture(12, CMP_APT_THERMAL, 100, 100);
  flash(12, 0, 0);
  fit();
  cvw_set.thermiso = 5;
  cvw_set.widthlimit = 1e9;
  auto recs = redraw();
  EXPECT_EQ(count(recs, "drawarc", kFlash), 4);
  cvw_set.widthlimit = 0;
  recs = redraw();
  EXPECT_EQ(count(recs, "drawpoly", kFlash), 4);
  cvw_set.thermiso = 60;
  recs = redraw();
  EXPECT_EQ(count(recs, "drawpoly", kFlash) + count(recs, "drawarc", kFlash), 0);
}

TEST_F(Display, LayerColourRules) {
  led_setlaycolor(-7, 5);
  led_setlaycolor(-13, 9);  // class A on its own: the master colour becomes 0
  EXPECT_EQ(led_getlaycolor(-7), 0);
  led_setlaycolor(-7, ~5);  // off: every class that is on goes off
  EXPECT_EQ(cvw_laycolor(-12), 0);
  EXPECT_EQ(cvw_laycolor(-13), 0);
  led_setlaycolor(-7, 0);  // back on with the old colours
  EXPECT_EQ(cvw_laycolor(-12), 5);
  EXPECT_EQ(cvw_laycolor(-13), 9);
  EXPECT_EQ(led_setlaycolor(500, 3), -1);
  EXPECT_EQ(led_setlaycolor(1, 64), 0);
  EXPECT_EQ(led_getlaycolor(1), 0);  // a low byte above 63 is stored as 0
  // D-code colour codes: 0x23 sets colour 3 dashed, read back with bit 21.
  int colour, fill;
  cvw_aptcolorset(0x23, &colour, &fill);
  EXPECT_EQ(colour, 3);
  EXPECT_EQ(fill, 2);
  EXPECT_EQ(cvw_aptcolorget(colour, fill), 3 | 1 << 21);
  EXPECT_EQ(cvw_fillmode(fill), 4);
  EXPECT_EQ(cvw_fillmode(0x53), 0x53);
}

TEST_F(Display, LayerNames) {
  std::snprintf(ldm_setup.doc[1].name, sizeof ldm_setup.doc[1].name, "Bestueckung");
  ldm_setup.doc[2].name[0] = 0;
  struct Case {
    int layer;
    const char *name;
  } cases[] = {
      {0, "Lage 1"},
      {99, "Lage 100"},
      {767, "Lage 768"},
      {768, "Power 1"},
      {779, "Power 12"},
      {1024 + 16, "Bestueckung Seite 1"},
      {1024 + 16 + 1, "Bestueckung Seite 2"},
      {1024 + 16 + 2, "Bestueckung Beide Seiten"},
      {1024 + 32 + 1, "Dokumentarlage 3 Seite 2"},
      {1024 + 32 + 2, "Dokumentarlage 3 Beide Seiten"},
      {-1, "Alle"},
      {-2, "Umrandung"},
      {-6, "Innenlagen"},
      {-7, ""},
      {-3, ""},
      {780, ""},
  };
  for (const Case &c : cases) EXPECT_EQ(cvw_layername(c.layer), c.name) << c.layer;
}

TEST_F(Display, ElementInformationInItsOrder) {
  EXPECT_EQ(cvw_infotext(0, 0), "");  // no data
  dataset(1, 2);
  aperture(10, CMP_APT_ROUND, 0.5 * CVW_MM, 0.5 * CVW_MM);
  aperture(11, CMP_APT_RECT, 2 * CVW_MM, 1 * CVW_MM);
  line(CVW_AREADCODE, {{-500, -500}, {500, -500}, {500, 500}, {-500, 500}});
  line(10, {{-400, 0}, {400, 0}});
  line(10, {{-400, 300}, {-300, 400}, {-300, 300}}, true);  // clockwise optimised area
  flash(11, 200, 0);
  const char drl[] = "M48\nT1C0.03\n%\nT1\nX0Y0\nM30\n";
  ASSERT_EQ(cvw_drillloadmem(drl, sizeof drl - 1, 2, 1), 1);  // class B, dataset 2
  fit();
  led_setlaycolor(-7, 5);
  const std::string hole = cvw_infotext(0, 0);
  EXPECT_EQ(hole.rfind("Bohrung 0.762mm, Klasse 'B', Datensatz 2", 0), 0u) << hole;
  struct Case {
    double x, y;
    const char *text;
  } cases[] = {
      {200, 0, "D11 2.0mm x 1.0mm Flash, Lage 3, Datensatz 1"},
      {220, 10, "D11 2.0mm x 1.0mm Flash, Lage 3, Datensatz 1"},
      {100, 5, "D10 0.5mm Line, Lage 2, Datensatz 1"},
      {-320, 330, "Optimierte Flaeche, Lage 2, Datensatz 1"},
      {-100, 200, "G36/G37-Flaeche, Lage 2, Datensatz 1"},
      {700, 700, ""},
  };
  for (const Case &c : cases) EXPECT_EQ(cvw_infotext(c.x, c.y), c.text) << c.x << " " << c.y;
  // The hole hides what lies under it until its class is switched off.
  led_setlaycolor(-14, ~5);
  EXPECT_EQ(cvw_infotext(0, 0), "D10 0.5mm Line, Lage 2, Datensatz 1");
  // Hidden colours are not hit: the line's gives the area below.
  cvw_model.dcodes[10].linecolor = ~kLine;
  EXPECT_EQ(cvw_infotext(0, 0), "G36/G37-Flaeche, Lage 2, Datensatz 1");
  // The pointer text is set only by a hit.
  EXPECT_EQ(cvw_elementinfo(200, 0), 0);
}

}  // namespace

namespace {

TEST(ColourAnswers, DcodeTableAndDocumentaryLayer) {
  struct Case {
    const char *text;
    int kind, value;
    char column;
  } cases[] = {
      {"", CVW_CA_END, 0, 0},
      {"(Ende)", CVW_CA_END, 0, 0},
      {"<", CVW_CA_BACK, 0, 0},
      {">", CVW_CA_FORWARD, 0, 0},
      {"FE", CVW_CA_DROP, 0, 0},
      {"f0", CVW_CA_PALETTE, 0, 0},
      {"f15 rest", CVW_CA_PALETTE, 15, 0},
      {"f16", CVW_CA_PALETTE, -1, 0},
      {"42", CVW_CA_JUMP, 42, 0},
      {"5", CVW_CA_JUMP, 10, 0},
      {"1000", CVW_CA_JUMP, 10, 0},
      {"D9l", CVW_CA_TARGET, 9, 'l'},
      {"d999B", CVW_CA_TARGET, 999, 'b'},
      {"d10f", CVW_CA_TARGET, 10, 'f'},
      {"gl", CVW_CA_TARGET, 9, 'l'},
      {"gb", CVW_CA_TARGET, 9, 'b'},
      {"ML", CVW_CA_ALL, 0, 'l'},
      {"d8f", CVW_CA_INVALID, 0, 0},
      {"d1000f", CVW_CA_INVALID, 0, 0},
      {"d10x", CVW_CA_INVALID, 0, 0},
      {"d10", CVW_CA_INVALID, 0, 0},
      {"mx", CVW_CA_INVALID, 0, 0},
      {"f", CVW_CA_INVALID, 0, 0},
      {"12345", CVW_CA_INVALID, 0, 0},
  };
  for (const Case &c : cases) {
    CvwColorAnswer a;
    EXPECT_EQ(cvw_parsecoloranswer(c.text, &a), c.kind) << c.text;
    EXPECT_EQ(a.value, c.value) << c.text;
    EXPECT_EQ(a.column, c.column) << c.text;
  }
  struct Doc {
    const char *text;
    int layer;  // -1 refused
  } docs[] = {
      {"d1s1", 1024},
      {"D1S2", 1025},
      {"d2sa", 1024 + 16 + 2},
      {"d100s1", 1024 + 1584},
      {"d101s1", -1},
      {"d0s1", -1},
      {"d1s3", -1},
      {"d1s", -1},
      {"d1s12", -1},
      {"p1", -1},
      {"", -1},
      {"ds1", -1},
  };
  for (const Doc &d : docs) {
    int layer = 7;
    EXPECT_EQ(cvw_parsedoclayer(d.text, &layer), d.layer < 0 ? -1 : 0) << d.text;
    EXPECT_EQ(layer, d.layer < 0 ? 7 : d.layer) << d.text;
  }
  // Side modes of the layout setup: -1 any, 0 side 1, 1 side 2, 2 both sides only.
  const int allowed[4][3] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int mode = -1; mode <= 2; mode++)
    for (int side = 0; side <= 2; side++)
      EXPECT_EQ(cvw_docsideok(mode, side), allowed[mode + 1][side]) << mode << " " << side;
}

}  // namespace
