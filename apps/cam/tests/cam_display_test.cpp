// cam's own marks with the drawing recorder: the CAM origin marker's square and diagonals, the
// rotation arrow, the mirror double arrows by mirror mode, erasing in the background colour,
// nothing without an element or with the origin layer hidden; the marker in every redraw. The
// line plot preview of items: thermals by the standard line width, isolation by net, drill class
// letters, documentary lines without width, documentary polygons of padstacks left out by rule;
// the load progress by percentage only. Colour tables through cam's hooks (the missing default
// table, the old form of ten special colours) and the display list size of cam's redraw.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "cmp_shell.h"
#include "ddb.h"
#include "ldm_items.h"
#include "ldm_rule.h"
#include "ldm_tokens.h"
#include "ldm_types.h"
#include "led_color.h"
#include "led_draw.h"
#include "led_load.h"
#include "led_state.h"
#include "led_view.h"
#include "lyv_board.h"
#include "ule.h"
#include "uli.h"
#include "utl_path.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_record.h"
#include "vis_testenv.h"

namespace {

using lyvtest::LyvTest;

constexpr double kHalf = 113.38582677165356;

class Marks : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    uli_init(8, cmp_undocommit);
    cmp_registerhost();
    CmpShell &sh = cmp_shell();
    sh.camx = 1000, sh.camy = 2000, sh.camrot = 0, sh.cammirror = 0;
  }
  void TearDown() override {
    vis_recordstop();
    LyvTest::TearDown();
  }
  struct Count {
    int lines = 0, arcs = 0, colour = -1;
    double minx = 1e30, maxx = -1e30;
  };
  static Count draw(int mode) {
    vis_recordstart();
    cmp_drawcamorigin(mode);
    vis_recordstop();
    Count c;
    for (const VisRecord &r : vis_records()) {
      if (r.op == "drawline") {
        c.lines++;
        c.colour = int(r.args[4]);
        c.minx = std::min({c.minx, r.args[0], r.args[2]});
        c.maxx = std::max({c.maxx, r.args[0], r.args[2]});
      } else if (r.op == "drawarc") {
        c.arcs++;
      }
    }
    return c;
  }
};

TEST_F(Marks, OriginMarkerByRotationAndMirrorMode) {
  led_st().elemclass = 100;
  struct Case {
    int rot, mirror, lines, arcs;
  } cases[] = {
      {0, 0, 6, 0},                                 // square and diagonals
      {1, 0, 8, 1},                                 // the quarter-circle arrow with its head
      {0, 1, 11, 0}, {0, 2, 11, 0}, {0, 4, 11, 0},  // a double arrow
      {0, 3, 6, 0},  {0, 5, 6, 0},                  // no active mirroring
      {1, 4, 13, 1},
  };
  for (const Case &k : cases) {
    cmp_shell().camrot = k.rot, cmp_shell().cammirror = k.mirror;
    Count c = draw(2);
    EXPECT_EQ(c.lines, k.lines) << k.rot << " " << k.mirror;
    EXPECT_EQ(c.arcs, k.arcs) << k.rot << " " << k.mirror;
    EXPECT_EQ(c.colour, lyvtest::kOrigin);
    EXPECT_NEAR(c.minx, 1000 - kHalf, 1e-9);
    EXPECT_NEAR(c.maxx, 1000 + kHalf, 1e-9);
  }
  // Erased in the background colour.
  EXPECT_EQ(draw(1).colour, 0);
}

TEST_F(Marks, NothingWithoutElementOrWithTheOriginLayerHidden) {
  led_st().elemclass = -1;
  EXPECT_EQ(draw(2).lines, 0);
  led_st().elemclass = 100;
  led_setlaycolor(LDM_LAYER_ORIGIN, 0);
  EXPECT_EQ(draw(2).lines, 0);
}

TEST_F(Marks, EveryRedrawDrawsTheMarker) {
  led_st().elemclass = 100;
  vis_recordstart();
  led_redraw();
  vis_recordstop();
  int square = 0;
  for (const VisRecord &r : vis_records())
    if (r.op == "drawline" && std::fabs(r.args[0] - (1000 - kHalf)) < 1e-9 &&
        std::fabs(r.args[1] - (2000 - kHalf)) < 1e-9)
      square++;
  std::string ops;
  for (const VisRecord &r : vis_records()) ops += r.op + " ";
  EXPECT_GE(square, 1) << ops;
}

TEST_F(Marks, StartColoursAndPatterns) {
  cmp_defaultcolors();
  struct Case {
    int layer, colour;
  } cases[] = {{0, 4},    {1, 2},    {2, 5},   {3, 3},   {4, 0},   {1024, 3}, {1025, 1},
               {1026, 3}, {1027, 0}, {768, 0}, {-1, 6},  {-2, 9},  {-3, 0},   {-4, 13},
               {-6, 6},   {-7, 0},   {-8, 1},  {-9, 15}, {-10, 7}, {-11, 7},  {-12, 0}};
  for (const Case &c : cases) EXPECT_EQ(led_laycolor(c.layer), c.colour) << c.layer;
  struct Pattern {
    int layer, pattern;
  } patterns[] = {{0, 1}, {-1, 1}, {-7, 0}, {-12, 0}, {-38, 0}, {-39, 1}, {768, 1}};
  for (const Pattern &p : patterns) EXPECT_EQ(led_getlaypattern(p.layer), p.pattern) << p.layer;
}

// ---- Line plot preview ---------------------------------------------------------------------

constexpr double kMm = 37.795275590551185;

class Preview : public Marks {
 protected:
  void SetUp() override {
    Marks::SetUp();
    ASSERT_EQ(ldmitem::netlist(path("n.ddb"), {{"gnd", 4}, {"vcc", 9}}, {}), 0);
    led_st().elemclass = DDB_CLASS_LAYOUTPLAN;
    led_st().penwidth = 1;
  }
  // A via of a padstack of its own holding the given entries, on net tree.
  static LdmNode *via(double x, double y, std::initializer_list<int> items, int tree = -1) {
    static int serial = 0;
    std::string name = "ps" + std::to_string(serial++);
    int ps = ldmitem::macro(DDB_CLASS_LAYOUTPADSTACK, name.c_str());
    ldmitem::chain(ps, items);
    return place(ldmitem::via(x, y, 0, 0, 0, ps, tree));
  }
  static LdmDrill *drilldata(int entry) { return static_cast<LdmDrill *>(ldm_entry(entry)->data); }
};

TEST_F(Preview, ThermalArcsByStandardLineWidthAndIsolationByNet) {
  ldm_elem.state.pownet[0] = ldm_findnet("gnd");
  led_setlaycolor(LDM_LAYER_POWER, 11);
  LedState &s = led_st();
  s.power.heatmin = 0.2 * kMm, s.power.heattol = 0.2 * kMm;
  s.power.isomin = 0.4 * kMm, s.power.isotol = 0.2 * kMm;
  s.minwide = 1e9;  // hairline arcs
  // Trap radius 0.5 mm: drill 0.2 mm + half the tolerance 0.1 mm + minimum distance 0.2 mm.
  LdmNode *ongnd = via(1000, 1000, {ldmitem::drill(0, 0, 0.2 * kMm)}, 4);
  LdmNode *onvcc = via(2000, 1000, {ldmitem::drill(0, 0, 0.2 * kMm)}, 9);
  struct Case {
    const char *name;
    LdmNode *node;
    double width;
    const char *op;
    int count;
    double radius;
  } cases[] = {
      {"0.3 mm: four arcs", ongnd, 0.3 * kMm, "drawarc", 4, 0.5 * kMm},
      {"0.71 mm: the webs close the trap", ongnd, 0.71 * kMm, "drawarc", 0, 0},
      {"just below the cut-off", ongnd, 0.517 * kMm, "drawarc", 4, 0.5 * kMm},
      {"other net: isolation ring", onvcc, 0.3 * kMm, "fillcircle", 1,
       0.2 * kMm + 0.1 * kMm + 0.4 * kMm},
  };
  for (const Case &c : cases) {
    cmp_setstdlinewidth(c.width);
    auto r = only(rec([&] { EXPECT_EQ(led_drawnode(c.node, 2), 0); }), c.op);
    ASSERT_EQ(int(r.size()), c.count) << c.name;
    for (const VisRecord &x : r) {
      double cx = c.node == ongnd ? 1000 : 2000;
      EXPECT_NEAR(std::hypot(x.args[0] - cx, x.args[1] - 1000), c.radius, 1e-3) << c.name;
    }
  }
  // The thermal base angle: 0 leaves the webs at 0, 90, 180 and 270 degrees (the first arc
  // centred at 45 degrees), 1 turns them by 45 degrees.
  cmp_setstdlinewidth(0.3 * kMm);
  for (int base : {0, 1}) {
    cmp_setthermalbase(base);
    auto arcs = only(rec([&] { led_drawnode(ongnd, 2); }), "drawarc");
    ASSERT_EQ(arcs.size(), 4u);
    double a1 = std::atan2(arcs[0].args[1] - 1000, arcs[0].args[0] - 1000);
    double a2 = std::atan2(arcs[0].args[5] - 1000, arcs[0].args[4] - 1000);
    EXPECT_NEAR((a1 + a2) / 2, base == 0 ? std::acos(-1) / 4 : 0, 1e-3) << base;
  }
}

TEST_F(Preview, DrillClassLetterOnlyForClassesFromOne) {
  led_setlaycolor(-12, 5);
  led_setlaycolor(-13, 5);
  int d0 = ldmitem::drill(0, 0, 40), d1 = ldmitem::drill(0, 0, 40);
  drilldata(d1)->CLASS = 1;
  LdmNode *n0 = via(1000, 1000, {d0}), *n1 = via(2000, 1000, {d1});
  // Circle, cross, and for class 1 the letter 'A' (one stroke in the test font).
  EXPECT_EQ(count(rec([&] { led_drawnode(n0, 2); }), "drawline"), 2);
  EXPECT_EQ(count(rec([&] { led_drawnode(n1, 2); }), "drawline"), 3);
  EXPECT_EQ(count(rec([&] { led_drawnode(n0, 2); }), "drawcircle") +
                count(rec([&] { led_drawnode(n0, 2); }), "drawcirclemode"),
            count(rec([&] { led_drawnode(n1, 2); }), "drawcircle") +
                count(rec([&] { led_drawnode(n1, 2); }), "drawcirclemode"));
}

TEST_F(Preview, DocumentaryLineWithoutWidthTakesTheStandardLineWidth) {
  LedState &s = led_st();
  s.widthlimit = 1;
  cmp_setstdlinewidth(0.3 * kMm);
  int e = ldmitem::poly(LDM_POLY_DOCLINE, 1024 + 16, {{1000, 1000}, {2000, 1000}});
  LdmNode *n = place(e);
  // The bounding height of what is drawn: the line's width in preview, none as a hairline.
  auto height = [&] {
    double y0 = 1e30, y1 = -1e30;
    for (const VisRecord &x : only(rec([&] { led_drawnode(n, 2); }), "drawpoly")) {
      y0 = std::min(y0, poly(x).y0);
      y1 = std::max(y1, poly(x).y1);
    }
    return y1 - y0;
  };
  EXPECT_NEAR(height(), 0.3 * kMm, 1e-2);
  s.penwidth = 0;
  EXPECT_NEAR(height(), 0, 1e-9);
}

TEST_F(Preview, PadstackDocumentationLeftOutByRuleInPreviewOnly) {
  int doc = ldmitem::poly(LDM_POLY_DOCAREA, 1024 + 16, {{-40, -40}, {40, -40}, {40, 40}});
  LdmNode *v = via(1000, 1000, {doc});
  auto docs = [&] {
    int k = 0;
    for (const VisRecord &x : only(rec([&] { led_drawnode(v, 2); }), "drawpoly"))
      if (poly(x).colour == 6) k++;
    return k;
  };
  EXPECT_EQ(docs(), 1);
  ASSERT_EQ(ldm_setruleint(LDM_ROBJ_ITEM, 0, v, "pstk_ddflag0", 1, 0), 0);
  EXPECT_EQ(docs(), 0);
  led_st().penwidth = 0;
  EXPECT_EQ(docs(), 1);
}

TEST_F(Preview, LoadProgressByPercentageOnly) {
  int part = ldmitem::macro(DDB_CLASS_LAYOUTPART, "p");
  LdmNode *u = place(ldmitem::ref("U1", 1000, 1000, 0, 0, 0, part));
  vis_msgreset();
  for (int i = 1; i <= 120; ++i) led_connprogress(i, 120, 0, u);
  std::vector<std::string> got;
  for (int i = 0; i < vis_msgline.count; ++i) got.push_back(vis_msgline.hist[i]);
  EXPECT_EQ(got, (std::vector<std::string>{
                     "Connectivity Generierung : 0%.", "Connectivity Generierung : 42%.",
                     "Connectivity Generierung : 84%.", "Connectivity Generierung : 100%."}));
}

// ---- Colour tables and the display list ----------------------------------------------------

class Tables : public Marks {
 protected:
  void SetUp() override {
    Marks::SetUp();
    lytdat_ = vistest::tmpdir() + "/lyt.dat";
    std::filesystem::remove(lytdat_);
    setenv("VUX_LYTLIB", lytdat_.c_str(), 1);
    unsetenv("VUX_ALTCONF");
    utl_pathreset();
    led_colorreset();
    cmp_defaultcolors();
  }
  void TearDown() override {
    unsetenv("VUX_DISPLIST");
    unsetenv("VUX_LYTLIB");
    utl_pathreset();
    Marks::TearDown();
  }
  // A colour table in lyt.dat: the special colour block with values first, first + 1, ...
  void writespecial(const char *name, int n, int first) {
    ldmtok::Toks t;
    t.i(2).i(n);
    for (int k = 0; k < n; k++) t.i(first + k);
    t.i(0);
    DdbHandle h = ddb_open(lytdat_.c_str(), 1);
    ASSERT_GE(h, 0);
    ASSERT_EQ(ldmtok::writeelem(h, DDB_CLASS_LAYOUTCOLORS, name, t), 0);
    ASSERT_EQ(ddb_close(h), 0);
  }
  std::string lytdat_;
};

TEST_F(Tables, MissingDefaultTableKeepsTheStartColoursSilently) {
  writespecial("other", 3, 20);
  vis_clrmsg();
  EXPECT_EQ(led_shellops().loadcolors(1, "standard"), 0);
  EXPECT_EQ(led_laycolor(0), 4);
  EXPECT_EQ(led_laycolor(-9), 15);
  EXPECT_STREQ(vis_msgline.text, "");
}

TEST_F(Tables, OldFormOfTenSpecialColoursMovesOnePlace) {
  writespecial("old", 10, 21);  // -1..-10 stored as 21..30
  ASSERT_NE(ule_host.loadcoltab, nullptr);
  ASSERT_EQ(ule_host.loadcoltab("old"), 0);
  struct Case {
    int layer, colour;
  } cases[] = {
      {-1, 21},  {-5, 25},  {-6, 21},   // -6 takes the colour of -1
      {-7, 26},  {-10, 29}, {-11, 30},  // -6..-10 moved on by one
      {-12, 26}, {-38, 26},             // the drill classes take -7's colour
      {-39, 0},  {-40, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(led_getlaycolor(c.layer), c.colour) << c.layer;
  // Eleven values are the present form: nothing moves.
  writespecial("new", 11, 21);
  ASSERT_EQ(ule_host.loadcoltab("new"), 0);
  EXPECT_EQ(led_getlaycolor(-6), 26);
  EXPECT_EQ(led_getlaycolor(-12), 27);
}

TEST_F(Tables, DisplayListSizeOfTheRedraw) {
  led_st().elemclass = DDB_CLASS_LAYOUTPLAN;
  led_setlaycolor(1, 0);  // cheap nodes: nothing of theirs is drawn
  int e = ldmitem::line(1, 10, {{10, 10}, {20, 10}});
  for (int i = 0; i < 2003; ++i) place(e);
  struct Case {
    const char *value;
    std::vector<int> want;
  } cases[] = {
      {"0", {2001, 2}},
      {"-5", {2001, 2}},
      {"x", {2001, 2}},
      {"1500", {1501, 502}},
  };
  for (const Case &c : cases) {
    setenv("VUX_DISPLIST", c.value, 1);
    led_st().displist = -1;
    EXPECT_EQ(chunks(rec([] { led_redraw(); })), c.want) << c.value;
  }
}

}  // namespace
