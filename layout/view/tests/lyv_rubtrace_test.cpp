// The trace band: every figure erases exactly what it drew (recorded calls and frame buffer),
// also with evasion, in a segment move with a bundle trace picked while the pointer stays and
// with the via preview; the length readouts along the edited trace; the line display; the via
// preview's grid points; the nearest-connection line; and the trace input with its published
// state and the temporary via entries of the definitions in use.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ldm_airline.h"
#include "ldm_net.h"
#include "led_nearconn.h"
#include "led_rubtrace.h"
#include "led_segmove.h"
#include "lyv_board.h"
#include "lyv_inputfx.h"
#include "lyv_pickboard.h"
#include "vis_entry.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_picture.h"
#include "vis_svc.h"

namespace {

using namespace ldmitem;
using lyvtest::pools;
using lyvtest::Pools;
using namespace lyvinput;

constexpr double kMmPerUnit = 0.02645833333333333;
constexpr double kPi = 3.141592653589793;
constexpr double kDist = 11.338582677165356;  // every default distance (0.3 mm)

// The fake standard via table: slot 0 holds the definition g_viadef, which connects every pair
// of layers; the number of connection questions is counted.
int g_viadef = -1;
int g_connectasks = 0;
int fakedefpstk(int slot) { return slot == 0 ? g_viadef : -1; }
int fakeconnects(int, int, int) {
  ++g_connectasks;
  return 1;
}

// Temporary entry makers that fail: always, or from the second call on.
int g_entrycalls = 0;
int failing(void *, int) { return -1; }
int failsecond(void *data, int type) { return ++g_entrycalls >= 2 ? -1 : ldm_newentry(data, type); }

class RubTrace : public lyvpick::PickBoard {
 protected:
  void SetUp() override {
    PickBoard::SetUp();
    definemenus(false);
    vis_snap.off = 1;
    vis_snap.gridx = vis_snap.gridy = 0;
    vis_snap.suspended = 0;
    led_segreset();
    led_nearconnreset();
    ldm_elem.editwide = 1;
    ldm_elem.viachkrange = 0;
    for (double &d : ldm_elem.drcdefaults) d = kDist;
    drc_resetsettings();
    drc_setconflictlist(0);
    own_ = level(1);
    other_ = level(2);
    LedState &s = led_st();
    s.xorfill = 1;  // fill styles survive the exclusive-or drawing
    s.tracelevel = own_;
    s.keepoutmask = 5;
    led_inputdatareset();
    led_inputdata().checklayer = own_;
    // A padstack with a square copper pad of half size 20 on layer 1: the standard via.
    g_viadef = padstack("via", 20, 1);
    g_connectasks = 0;
    g_entrycalls = 0;
    LedCmdHelpers &h = led_cmdhelpers();
    h.viadefpstk = fakedefpstk;
    h.viaconnects = fakeconnects;
  }
  void TearDown() override {
    led_settempentryfn(nullptr);
    vis_settextcursor(nullptr);
    vis_menureset();
    led_nearconnreset();
    led_segreset();
    ldm_elem.editwide = 0;
    ldm_elem.viachkrange = 0;
    drc_freeerrlist();
    PickBoard::TearDown();
  }
  // The edited trace point list: (x, y) pairs on layer 1 with width w.
  static void work(const std::vector<std::pair<double, double>> &pts, double w = 20) {
    LedTraceWork &t = led_tracework();
    led_tpfree(&t.pts, &t.count);
    t.capacity = 0;
    for (auto [x, y] : pts) {
      int i = led_tpadd(&t.pts, &t.count, &t.capacity);
      ASSERT_GE(i, 0);
      t.pts[i].x = float(x), t.pts[i].y = float(y), t.pts[i].layer = 1, t.pts[i].width = float(w);
    }
  }
  // A trace band record: kind, A, B, layers and widths.
  static LedRubberTrace band(int kind, double ax, double ay, double bx, double by, int layer1,
                             double w1, int layer2 = -16384, double w2 = 0) {
    LedRubberTrace r;
    r.kind = r.kindorentry = kind;
    r.ax = ax, r.ay = ay, r.bx = bx, r.by = by;
    r.layer1 = layer1, r.width = w1, r.layer2 = layer2, r.width2 = w2;
    return r;
  }
  static void start(LedRubberTrace &r, double x = 0, double y = 0) {
    ASSERT_EQ(led_rubbertrace(LED_RUB_START, &x, &y, &r), 0);
  }
  // DRAW at p, the raw pointer moved meanwhile, ERASE at p (the loop passes the drawn point):
  // the same calls, the frame restored. The DRAW's calls.
  static std::vector<VisRecord> symmetric(LedRubberTrace &r, double px, double py,
                                          const std::string &name) {
    vis_showcursor(2);  // on, as while the loop runs (the band may take it off and on again)
    std::vector<uint32_t> before = workarea();
    double x = px, y = py;
    auto drawn = rec([&] { EXPECT_EQ(led_rubbertrace(LED_RUB_DRAW, &x, &y, &r), 0) << name; });
    EXPECT_FALSE(drawn.empty()) << name;
    pushed += r.adjusted;
    led_st().rawx = px + 333, led_st().rawy = py - 77;
    x = px, y = py;
    auto erased = rec([&] { EXPECT_EQ(led_rubbertrace(LED_RUB_ERASE, &x, &y, &r), 0) << name; });
    EXPECT_EQ(r.adjusted, 0) << name;
    EXPECT_EQ(erased.size(), drawn.size()) << name;
    for (size_t i = 0; i < drawn.size() && i < erased.size(); ++i) {
      EXPECT_EQ(erased[i].op, drawn[i].op) << name << " call " << i;
      EXPECT_EQ(erased[i].args, drawn[i].args) << name << " call " << i;
    }
    EXPECT_TRUE(workarea() == before) << name;
    vis_showcursor(0);
    return drawn;
  }
  static std::string readout() {
    const char *t = vis_getmenutext(51, 2);
    return t ? t : "?";
  }
  static std::string fmt(const char *f, double v) {
    char b[80];
    std::snprintf(b, sizeof b, f, v);
    return b;
  }
  // A placed copper obstacle of another net: a trace of width w on layer 1.
  LdmNode *obstacle(double x1, double y1, double x2, double y2, double w) {
    LdmNode *n = put(line(1, w, {{x1, y1}, {x2, y2}}), {other_});
    boxes();
    return n;
  }
  int own_ = -1, other_ = -1;
  static inline int pushed = 0;  // drawings of symmetric() that evasion moved
};

// ---- Exclusive-or symmetry ----------------------------------------------------------------

TEST_F(RubTrace, EveryFigureErasesExactlyWhatItDrew) {
  int hang = ldmitem::poly(LDM_POLY_DOCLINE, 1024 + 16, {{0, 0}, {200, 0}, {200, 100}});
  // The edited trace: segment 1 from A = (1000, 1000) to B = (2000, 1000) between two legs.
  work({{1000, 800}, {1000, 1000}, {2000, 1000}, {2000, 800}});
  led_st().segmovemode = 2;
  led_segst().net = -1;
  struct Case {
    const char *name;
    int kind, layer1, layer2, layer3;
    double w1, w2, w3;
    int editwide, octagonal, arc1, entry;
    double ax, ay, bx, by, px, py;
  };
  const Case cases[] = {
      {"neutral line", -1, -8, -16384, -16384, 0, 0, 0, 1, 0, 0, 0, 1000, 1000, 0, 0, 1700, 1300},
      {"trace band", -1, 1, -16384, -16384, 20, 0, 0, 1, 0, 0, 0, 1000, 1000, 0, 0, 1700, 1300},
      {"trace band with clearance and live check", -1, 1, -16384, -16384, 20, 0, 0, 4, 0, 0, 0,
       1000, 1000, 0, 0, 1700, 1300},
      {"thin band (no width)", -1, 1, -16384, -16384, 0, 0, 0, 1, 0, 0, 0, 1000, 1000, 0, 0, 1700,
       1300},
      {"octagonal route, both bands, side marker and guide", -1, 1, 2, -16384, 20, 30, 0, 1, 1, 0,
       0, 1000, 1000, 2500, 1200, 1700, 1300},
      {"route with the other route's guide", -1, 1, -16384, -16384, 20, 0, 0, 1, 1, 0, 0, -9000,
       1000, 0, 0, 1700, 1300},
      {"closing band never bent", -9, 1, 2, -16384, 20, 30, 0, 1, 1, 0, 0, 1000, 1000, 2500, 1200,
       1700, 1300},
      {"ruler", -12, -8, -16384, -16384, 0, 0, 0, 1, 0, 0, 0, 1000, 1000, 0, 0, 2700, 1300},
      {"no band: point figure", -1, -16384, -16384, 1, 0, 0, 40, 1, 0, 0, 0, 1000, 1000, 0, 0, 1700,
       1300},
      {"rectangle", -2, -16384, -16384, -16384, 0, 0, 0, 1, 0, 0, 0, 1000, 1000, 0, 0, 1700, 1300},
      {"centre with a half circle", -3, 1, -16384, -16384, 0, 0, 0, 1, 0, 2, 0, 1000, 1000, 0, 0,
       1700, 1300},
      {"trace arc ccw", -4, 1, -16384, -16384, 20, 0, 0, 3, 0, 0, 0, 1400, 1000, 1000, 1000, 900,
       1800},
      {"thin arc cw", -5, 1, -16384, -16384, 0, 0, 0, 1, 0, 0, 0, 1400, 1000, 1000, 1000, 900,
       1800},
      {"step", -7, 1, 2, -16384, 20, 30, 0, 1, 0, 0, 0, 1000, 1000, 2000, 1000, 1500, 1300},
      {"thin step", -7, 1, 2, -16384, 20, 0, 0, 1, 0, 0, 0, 1000, 1000, 2000, 1000, 1500, 1300},
      {"perpendicular", -8, 1, -16384, -16384, 20, 0, 0, 1, 0, 0, 0, 1000, 1000, 2000, 1000, 1500,
       1300},
      {"split", -19, 1, 2, -16384, 20, 30, 0, 1, 0, 0, 0, 1000, 1000, 2000, 1000, 1500, 1300},
      {"segment move", -6, 1, 1, 1, 20, 20, 20, 1, 0, 0, 0, 1000, 1000, 2000, 1000, 1500, 1300},
      {"thin split", -19, 1, 2, -16384, 0, 0, 0, 1, 0, 0, 0, 1000, 1000, 2000, 1000, 1500, 1300},
      {"entry at the pointer", -1, -9, -16384, -16384, 0, 0, 0, 1, 0, 0, 1, 1000, 1000, 0, 0, 1700,
       1300},
      {"evasion on, nothing in the way", -1, 1, -16384, -16384, 20, 0, 0, 5, 0, 0, 0, 1000, 1000, 0,
       0, 1700, 1300},
  };
  led_st().splitfrac = 0.3;
  // A wall of another net whose copper starts 15 right of the pointer (1700, 1300): the line
  // bands with evasion end short of it.
  obstacle(1735, 1250, 1735, 1350, 40);
  pushed = 0;
  for (const Case &c : cases) {
    for (int editwide : {c.editwide, 5}) {
      const std::string name = std::string(c.name) + (editwide == 5 ? ", evasion on" : "");
      LedState &s = led_st();
      s.octagonal = c.octagonal;
      ldm_elem.editwide = editwide;
      LedRubberTrace r = band(c.kind, c.ax, c.ay, c.bx, c.by, c.layer1, c.w1, c.layer2, c.w2);
      r.layer3 = c.layer3, r.width3 = c.w3, r.arc1 = c.arc1;
      r.aux1x = 1000, r.aux1y = 800, r.aux3x = 2000, r.aux3y = 800;
      if (c.entry) r.kindorentry = hang, r.kind = LED_RK_LINE;
      r.pointindex = 1;
      start(r);
      symmetric(r, c.px, c.py, name);
      // Again after the pointer moved on: the shift and the pushed point follow the new drawing.
      symmetric(r, c.px + 37, c.py + 211, name);
    }
  }
  EXPECT_GT(pushed, 0);  // the evasion did move some of the drawings
}

TEST_F(RubTrace, EvasionDrawsAtThePushedPointAndTheEraseNeverRecomputes) {
  // A wall across the band's way: the band from A towards P ends short of it.
  obstacle(1500, 600, 1500, 1400, 40);
  ldm_elem.editwide = 5;
  LedRubberTrace r = band(-1, 1000, 1000, 0, 0, 1, 20);
  start(r);
  std::vector<uint32_t> before = workarea();
  // The pointer's last step (one trace width) runs into the wall's clearance.
  double x = 1470, y = 1000;
  auto drawn = rec([&] { ASSERT_EQ(led_rubbertrace(LED_RUB_DRAW, &x, &y, &r), 0); });
  EXPECT_EQ(r.adjusted, 1);
  EXPECT_EQ(x, 1470);  // the loop's point stays; the band is drawn at the pushed point
  auto polys = only(drawn, "drawpoly");
  ASSERT_FALSE(polys.empty());
  // The outline's end arc is centred on the pushed point: its round end keeps the clearance to
  // the wall's copper (from x 1480 on).
  EXPECT_NEAR(poly(polys[0]).x1, 1480 - kDist - 10, 0.1);
  // The obstacle goes away before the erase: the erase still repeats the drawing.
  ldm_delnode(ldm_tab.livetail);
  x = 1470, y = 1000;
  auto erased = rec([&] { ASSERT_EQ(led_rubbertrace(LED_RUB_ERASE, &x, &y, &r), 0); });
  ASSERT_EQ(erased.size(), drawn.size());
  for (size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(erased[i].args, drawn[i].args) << i;
  EXPECT_EQ(r.adjusted, 0);
  EXPECT_TRUE(workarea() == before);
}

TEST_F(RubTrace, EndTakesTheArcPointAndPushesTheAcceptedPoint) {
  struct Case {
    const char *name;
    int kind, editwide, wall;
    double ax, ay, bx, by, px, py;
    double wantx, wanty;  // < -1e8: clear of the wall
  };
  const Case cases[] = {
      {"ccw arc: the point on the circle", -4, 1, 0, 1100, 1000, 1000, 1000, 1000, 1300, 1000,
       1100},
      {"cw arc: the point on the circle", -5, 1, 0, 1100, 1000, 1000, 1000, 700, 1000, 900, 1000},
      {"no evasion below mode 5", -1, 4, 1, 1000, 1000, 0, 0, 1470, 1000, 1470, 1000},
      {"evasion pushes the accepted point", -1, 5, 1, 1000, 1000, 0, 0, 1470, 1000, -1e9, -1e9},
  };
  for (const Case &c : cases) {
    LdmNode *wall = c.wall ? obstacle(1500, 600, 1500, 1400, 40) : nullptr;
    ldm_elem.editwide = c.editwide;
    LedRubberTrace r = band(c.kind, c.ax, c.ay, c.bx, c.by, 1, 20);
    start(r);
    double x = c.px, y = c.py;
    EXPECT_EQ(led_rubbertrace(LED_RUB_END, &x, &y, &r), 0) << c.name;
    if (c.wantx > -1e8) {
      EXPECT_NEAR(x, c.wantx, 1e-6) << c.name;
      EXPECT_NEAR(y, c.wanty, 1e-6) << c.name;
    } else {
      EXPECT_NEAR(x, 1480 - kDist - 10, 0.1) << c.name;
      EXPECT_EQ(y, 1000) << c.name;
    }
    if (wall) ldm_delnode(wall);
  }
}

// ---- Readouts -----------------------------------------------------------------------------

TEST_F(RubTrace, LengthReadoutsAlongTheEditedTrace) {
  struct Case {
    const char *name;
    int kind;
    std::vector<std::pair<double, double>> trace;
    int index;
    double lensofar, ax, ay, bx, by, px, py;
    double want;  // internal units
    const char *label;
  };
  const double r100 = 100;
  const Case cases[] = {
      {"continued straight segment adds both",
       -1,
       {{0, 1000}, {1000, 1000}},
       1,
       250,
       1000,
       1000,
       0,
       0,
       1500,
       1000,
       250 + 500 + 1000,
       "L"},
      {"angled band adds its own length",
       -1,
       {{0, 1000}, {1000, 1000}},
       1,
       250,
       1000,
       1000,
       0,
       0,
       1000,
       1500,
       250 + 500,
       "L"},
      {"start of a trace without neighbour: the length so far",
       -1,
       {{1000, 1000}},
       0,
       377.95275590551185,
       1000,
       1000,
       0,
       0,
       1000,
       1000,
       377.95275590551185,
       "L"},
      {"quarter arc ccw of radius 100",
       -4,
       {},
       -1,
       0,
       1100,
       1000,
       1000,
       1000,
       1000,
       1300,
       kPi / 2 * r100,
       "L"},
      {"three quarters cw",
       -5,
       {},
       -1,
       0,
       1100,
       1000,
       1000,
       1000,
       1000,
       1300,
       3 * kPi / 2 * r100,
       "L"},
      {"arc end on the centre adds the radius",
       -4,
       {},
       -1,
       0,
       1100,
       1000,
       1000,
       1000,
       1000,
       1000,
       r100,
       "L"},
      {"rectangle: D", -2, {}, -1, 0, 1000, 1000, 0, 0, 1300, 1400, 700, "D"},
      {"centre: R", -3, {}, -1, 0, 1000, 1000, 0, 0, 1300, 1400, 500, "R"},
      {"step: both ends, the shift and the middle",
       -7,
       {},
       -1,
       0,
       1000,
       1000,
       2000,
       1000,
       1500,
       1300,
       500 + 300 + 500 + 300,
       "L"},
      {"split at 0.3: the ends, twice the shift and the moved piece",
       -19,
       {},
       -1,
       0,
       1000,
       1000,
       2000,
       1000,
       1500,
       1300,
       300 + 2 * 300 + 200 + 500,
       "L"},
  };
  led_st().splitfrac = 0.3;
  for (const Case &c : cases) {
    work(c.trace);
    LedRubberTrace r = band(c.kind, c.ax, c.ay, c.bx, c.by, 1, 20);
    r.lensofar = c.lensofar;
    r.pointindex = c.index;
    start(r);
    double x = c.px, y = c.py;
    ASSERT_EQ(led_rubbertrace(LED_RUB_DRAW, &x, &y, &r), 0) << c.name;
    EXPECT_EQ(readout(), std::string(c.label) + fmt(" : %10.4fmm", c.want * kMmPerUnit)) << c.name;
    ASSERT_EQ(led_rubbertrace(LED_RUB_ERASE, &x, &y, &r), 0) << c.name;
  }
  // Without any band the readout is the distance from the element origin, in inches too.
  led_st().originx = 1000, led_st().originy = 1000;
  led_st().unit = 1;
  LedRubberTrace r = band(-1, 0, 0, 0, 0, -16384, 0);
  start(r);
  double x = 1960, y = 1000;
  ASSERT_EQ(led_rubbertrace(LED_RUB_DRAW, &x, &y, &r), 0);
  EXPECT_EQ(readout(), "D :     1.0000\"");
}

TEST_F(RubTrace, LineDisplayDrawsEveryPieceThinWhateverTheWidths) {
  struct Case {
    const char *name;
    int editwide;
    bool traces;
  };
  const Case cases[] = {{"line display", 0, false}, {"fill display", 1, true}};
  for (const Case &c : cases) {
    ldm_elem.editwide = c.editwide;
    vis_clriactqueue();
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 1600, 1300, nullptr, 0, 0, 0), 0);
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 1700, 1400, nullptr, 0, 0, 0x10), 0);
    double aux[4] = {0, 0, 0, 0};
    std::vector<VisRecord> r = rec([&] {
      EXPECT_EQ(led_inputtrace(-7, 1000, 1000, aux, 0, -1, 1, 40, 2000, 1000, aux, 0, -1, 2, 40,
                               -16384, 0, 0, 0, -1, nullptr),
                LED_IN_POINT)
          << c.name;
    });
    // The figure of the step band: four pieces, as lines or as traces.
    EXPECT_GE(count(r, "drawline"), c.traces ? 0 : 4) << c.name;
    EXPECT_EQ(count(r, "drawpoly") > 0, c.traces) << c.name;
  }
}

TEST_F(RubTrace, PointerTexts) {
  struct Case {
    const char *name;
    int kind;
    unsigned mods;
    const char *text;  // the record's pointer text
    double ax, ay, bx, by, px, py;
    const char *want;
  };
  const Case cases[] = {
      {"the record's text", -1, 0, "Ecke", 1000, 1000, 0, 0, 1300, 1000, "Ecke"},
      {"Shift alone: the readout", -1, 1, "Ecke", 1000, 1000, 0, 0, 1377.95275590551185, 1000,
       "10.0mm"},
      {"ccw arc: the angle", -4, 0, nullptr, 1100, 1000, 1000, 1000, 1000, 1300, "90.0\xC2\xB0"},
      {"cw arc: the angle", -5, 0, nullptr, 1100, 1000, 1000, 1000, 1000, 1300, "270.0\xC2\xB0"},
  };
  for (const Case &c : cases) {
    plq_synthmouse(0, 0, 5, 5, 0, c.mods);
    vis_pumpmessages();
    LedRubberTrace r = band(c.kind, c.ax, c.ay, c.bx, c.by, 1, 20);
    r.ptrtext = c.text;
    start(r);
    double x = c.px, y = c.py;
    ASSERT_EQ(led_rubbertrace(LED_RUB_DRAW, &x, &y, &r), 0) << c.name;
    EXPECT_EQ(std::string(vis_textpicturetext() ? vis_textpicturetext() : ""), c.want) << c.name;
    ASSERT_EQ(led_rubbertrace(LED_RUB_ERASE, &x, &y, &r), 0) << c.name;
  }
  plq_synthmouse(0, 0, 5, 5, 0, 0);
  vis_pumpmessages();
  // Within one input: removed once the record has none.
  LedRubberTrace r = band(-1, 1000, 1000, 0, 0, 1, 20);
  r.ptrtext = "Ecke";
  start(r);
  double x = 1300, y = 1000;
  ASSERT_EQ(led_rubbertrace(LED_RUB_DRAW, &x, &y, &r), 0);
  ASSERT_EQ(led_rubbertrace(LED_RUB_ERASE, &x, &y, &r), 0);
  r.ptrtext = nullptr;
  ASSERT_EQ(led_rubbertrace(LED_RUB_DRAW, &x, &y, &r), 0);
  EXPECT_EQ(std::string(vis_textpicturetext() ? vis_textpicturetext() : ""), "");
}

// ---- Via preview --------------------------------------------------------------------------

TEST_F(RubTrace, ViaPreviewMarksTheGridPointsWhereAViaFits) {
  // A wall next to the grid point (1100, 1100): the via there would touch it.
  obstacle(1130, 1050, 1130, 1150, 20);
  ldm_elem.viachkrange = 2;
  struct Case {
    const char *name;
    int gridfree;
    double width;
    int asks;                     // grid points tested
    std::vector<double> centres;  // x, y of the circles drawn
    double radius;
  };
  const Case cases[] = {
      {"range 2: nine grid points, one blocked",
       0,
       0,
       9,
       {900, 900, 900, 1000, 900, 1100, 1000, 900, 1000, 1000, 1000, 1100, 1100, 900, 1100, 1000},
       20},
      {"a narrow trace gives half its width",
       0,
       16,
       9,
       {900, 900, 900, 1000, 900, 1100, 1000, 900, 1000, 1000, 1000, 1100, 1100, 900, 1100, 1000},
       8},
      {"grid free: the pointer only", 1, 60, 1, {1000, 1000}, 30},
  };
  for (const Case &c : cases) {
    vis_snap.off = c.gridfree;
    vis_snap.gridx = vis_snap.gridy = 100;
    LedRubberTrace r = band(-1, 500, 500, 0, 0, 1, c.width);
    r.viapreview = 1;
    start(r);
    g_connectasks = 0;
    Pools m0 = pools();
    std::vector<uint32_t> before = workarea();
    double x = 1000, y = 1000;
    auto drawn = rec([&] { ASSERT_EQ(led_rubbertrace(LED_RUB_MARK, &x, &y, &r), 0) << c.name; });
    EXPECT_EQ(g_connectasks, c.asks) << c.name;
    auto circles = only(drawn, "drawcircle");
    ASSERT_EQ(circles.size() * 2, c.centres.size()) << c.name;
    for (size_t i = 0; i < circles.size(); ++i) {
      const auto &a = circles[i].args;  // point on the circle, centre, colour, rop
      EXPECT_EQ(a[2], c.centres[2 * i]) << c.name << " circle " << i;
      EXPECT_EQ(a[3], c.centres[2 * i + 1]) << c.name << " circle " << i;
      EXPECT_NEAR(a[0] - a[2], c.radius, 1e-9) << c.name;
      EXPECT_EQ(a[5], 3) << c.name;
    }
    EXPECT_TRUE(pools() == m0) << c.name;
    // The loop marks the old point again: the same circles, which go.
    auto again = rec([&] { ASSERT_EQ(led_rubbertrace(LED_RUB_MARK, &x, &y, &r), 0) << c.name; });
    ASSERT_EQ(again.size(), drawn.size()) << c.name;
    for (size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(again[i].args, drawn[i].args) << c.name;
    EXPECT_TRUE(workarea() == before) << c.name;
  }
  // Off without the flag or the range; a failing temporary via reports and gives -1.
  vis_snap.off = 0;
  LedRubberTrace r = band(-1, 500, 500, 0, 0, 1, 20);
  start(r);
  double x = 1000, y = 1000;
  EXPECT_TRUE(rec([&] { EXPECT_EQ(led_rubbertrace(LED_RUB_MARK, &x, &y, &r), 0); }).empty());
  r.viapreview = 1;
  ldm_elem.viachkrange = 0;
  EXPECT_TRUE(rec([&] { EXPECT_EQ(led_rubbertrace(LED_RUB_MARK, &x, &y, &r), 0); }).empty());
  ldm_elem.viachkrange = 2;
  led_settempentryfn(failing);
  vis_outofmem = 0;
  Pools m0 = pools();
  EXPECT_EQ(led_rubbertrace(LED_RUB_MARK, &x, &y, &r), -1);
  EXPECT_NE(vis_outofmem, 0);
  EXPECT_TRUE(pools() == m0);
  vis_outofmem = 0;
}

// ---- Nearest connection -------------------------------------------------------------------

TEST_F(RubTrace, NearestConnectionLineOnAndOff) {
  // Net gnd with two pins at (1000, 1000) and (1200, 1000).
  ASSERT_EQ(netlist(path("n.ddb"), {{"gnd", 4}},
                    {{"R1", "r2", -1, -1, {}, {}, {{"1", 4}, {"2", -1}}},
                     {"R2", "r2", -1, -1, {}, {}, {{"1", 4}, {"2", -1}}}}),
            0);
  int ps = macro(DDB_CLASS_LAYOUTPADSTACK, "ps");
  int pkg = macro(DDB_CLASS_LAYOUTPART, "r2");
  chain(pkg, {ref("1", 0, 0, 0, 0, 0, ps), ref("2", 100, 0, 0, 0, 0, ps)});
  for (int p = 0; p < ldm_net.nparts; ++p) ASSERT_EQ(ldm_bindpartpins(p), 0);
  place(ref("R1", 1000, 1000, 0, 0, 0, pkg));
  place(ref("R2", 1200, 1000, 0, 0, 0, pkg));
  const int gnd = ldm_findnet("gnd");
  led_setlaycolor(LDM_LAYER_HIGHLIGHT, 0);
  work({{500, 500}, {2000, 500}});  // the segment moved by the segment move band
  struct Case {
    const char *name;
    int kind, mincon, airlines, checklayer, elemclass;
    int highl;   // highlight colour of the net (0 not highlighted)
    int colour;  // of the line, 0 none
  };
  const Case cases[] = {
      {"on", -1, 1, 2, 3, DDB_CLASS_LAYOUTPLAN, 0, lyvtest::kAir},
      {"on, the net's highlight colour", -1, 1, 2, 3, DDB_CLASS_LAYOUTPLAN, 9, 9},
      {"segment move", -6, 1, 2, 3, DDB_CLASS_LAYOUTPLAN, 0, 0},
      {"airlines not shown", -1, 1, 0, 3, DDB_CLASS_LAYOUTPLAN, 0, 0},
      {"no minimum connection mode", -1, 0, 2, 3, DDB_CLASS_LAYOUTPLAN, 0, 0},
      {"no rule check layer", -1, 1, 2, -16384, DDB_CLASS_LAYOUTPLAN, 0, 0},
      {"not a layout", -1, 1, 2, 3, DDB_CLASS_LAYOUTPART, 0, 0},
  };
  for (const Case &c : cases) {
    LedState &s = led_st();
    ASSERT_EQ(ldm_setminconmode(c.mincon), 0);
    s.airlinedisp = c.airlines;
    s.elemclass = c.elemclass;
    s.tracenet = gnd;
    s.tracelevel = LDM_LAYER_NONE;
    led_inputdata().checklayer = c.checklayer;
    led_clearhighl(1);
    if (c.highl) {
      ASSERT_EQ(led_addhighl(c.highl, 4, 1), 0);
    }
    LedRubberTrace r = band(c.kind, 500, 500, 2000, 500, 1, 0);
    r.pointindex = 0;
    start(r);
    auto drawn = symmetric(r, 1050, 1300, c.name);
    int lines = 0;
    for (const VisRecord &x : only(drawn, "drawline"))
      if (x.args[0] == 1050 && x.args[1] == 1300 && x.args[2] == 1000 && x.args[3] == 1000) {
        ++lines;
        EXPECT_EQ(x.args[4], c.colour) << c.name;
      }
    EXPECT_EQ(lines, c.colour ? 1 : 0) << c.name;
    // Nearer to the other pin now: the single line goes there.
    if (!c.colour) continue;
    drawn = symmetric(r, 1190, 1300, c.name);
    int there = 0;
    for (const VisRecord &x : only(drawn, "drawline"))
      if (x.args[0] == 1190 && x.args[2] == 1200 && x.args[3] == 1000) ++there;
    EXPECT_EQ(there, 1) << c.name;
  }
}

// ---- Segment move -------------------------------------------------------------------------

TEST_F(RubTrace, SegmentMoveWithABundleTracePickedWhileThePointerStays) {
  // The edited trace: a horizontal segment 1 between two vertical legs; a parallel placed trace
  // below it on the same layer becomes a bundle trace.
  work({{1000, 800}, {1000, 1000}, {1600, 1000}, {1600, 800}});
  place(line(1, 20, {{900, 1300}, {1700, 1300}}));
  LedSegMoveState &m = led_segst();
  m.active = 1;
  m.seg = 1;
  m.dirx = 1, m.diry = 0;
  m.net = -1;
  led_st().segmovemode = 2;
  LedRubberTrace r = band(-6, 1000, 1000, 1600, 1000, 1, 20, 1, 20);
  r.aux1x = 1000, r.aux1y = 800, r.aux3x = 1600, r.aux3y = 800;
  r.layer3 = 1, r.width3 = 20;
  r.pointindex = 1;
  start(r);
  Pools m0 = pools();
  vis_showcursor(2);  // the crosshair is on while the input runs (the pass takes it off and on)
  std::vector<uint32_t> before = workarea();
  // Drawn, then the pointer rests on the placed trace: it joins the bundle and is drawn moved.
  double x = 1300, y = 1300;
  led_st().rawx = 1300, led_st().rawy = 1300;
  auto drawn = rec([&] { ASSERT_EQ(led_rubbertrace(LED_RUB_DRAW, &x, &y, &r), 0); });
  auto stayed = rec([&] { ASSERT_EQ(led_rubbertrace(LED_RUB_STAY, &x, &y, &r), 0); });
  EXPECT_EQ(m.bundlecount, 1);
  EXPECT_GT(stayed.size(), drawn.size());  // erased without, drawn with the bundle trace
  // Staying on: the same trace is not taken again.
  EXPECT_TRUE(rec([&] { ASSERT_EQ(led_rubbertrace(LED_RUB_STAY, &x, &y, &r), 0); }).empty());
  EXPECT_EQ(m.bundlecount, 1);
  ASSERT_EQ(led_rubbertrace(LED_RUB_ERASE, &x, &y, &r), 0);
  EXPECT_TRUE(workarea() == before);
  // With the bundle: every drawing is erased exactly, also with evasion on.
  for (int editwide : {1, 5}) {
    ldm_elem.editwide = editwide;
    auto withbundle = symmetric(r, 1300, 1250, "bundle, mode " + std::to_string(editwide));
    EXPECT_GT(withbundle.size(), drawn.size());
  }
  EXPECT_TRUE(pools() == m0);
  vis_showcursor(0);
}

// ---- Trace input --------------------------------------------------------------------------

TEST_F(RubTrace, TraceInputPublishesItsStateAndHoldsTheDefinitionsMeanwhile) {
  startscript();
  const int def = g_viadef;
  const int refs0 = ldm_entry(def)->REFCNT;
  const Pools m0 = pools();
  LedState &s = led_st();
  s.clearance = 5, s.parspacing = 6, s.parside = 0, s.tracenet = -1, s.tracelevel = -16384;
  struct Seen {
    LedInputData d;
    int refs = 0, temps = 0, tempsok = 0;
    double clearance = 0, parspacing = 0;
    int parside = 0, tracenet = 0, tracelevel = 0, complevel = 0;
  } seen;
  lyvtest::g_script = {[&] {
                         seen.d = led_inputdata();
                         seen.refs = ldm_entry(def)->REFCNT;
                         for (int i = 0; i < ldm_tab.entries.count; ++i) {
                           const LdmEntry *e = ldm_entry(i);
                           if (!e || !e->data || e->TYP != LDM_ITEM_UREF || e->REF != def) continue;
                           ++seen.temps;
                           const auto *v = static_cast<const LdmVia *>(e->data);
                           seen.tempsok += v->TREE == -1 && v->ANGLE == 0 && v->LAYOFF == 0;
                         }
                         seen.clearance = s.clearance, seen.parspacing = s.parspacing;
                         seen.parside = s.parside, seen.tracenet = s.tracenet;
                         seen.tracelevel = s.tracelevel, seen.complevel = led_dc.complevel;
                         moveto(1500, 1300);
                       },
                       [] { clickat(1600, 1300); }};
  double aux1[4] = {1, 2, 3, 4}, aux2[4] = {5, 6, 7, 8};
  ASSERT_EQ(led_inputtracept(-1, 1000, 1100, aux1, 1, def, 1, 20, 2000, 2100, aux2, 2, def, 2, 30,
                             -16384, 0, 7, 3, 0, 11, 0, 0, 40, 2, 12, nullptr),
            LED_IN_POINT);
  // During the input: the trace columns, two temporary vias holding the definition.
  EXPECT_EQ(seen.d.kind, -1);
  EXPECT_EQ(seen.d.x1, 1000);
  EXPECT_EQ(seen.d.y1, 1100);
  EXPECT_EQ(seen.d.width1, 20);
  EXPECT_EQ(seen.d.layer1, 1);
  EXPECT_EQ(seen.d.x2, 2000);
  EXPECT_EQ(seen.d.y2, 2100);
  EXPECT_EQ(seen.d.width2, 30);
  EXPECT_EQ(seen.d.layer2, 2);
  EXPECT_EQ(seen.d.checklayer, 11);
  EXPECT_EQ(seen.d.aux[3], 4);
  EXPECT_EQ(seen.d.aux2[0], 5);
  EXPECT_EQ(seen.d.arc1, 1);
  EXPECT_EQ(seen.d.arc2, 2);
  EXPECT_EQ(seen.refs, refs0 + 2);
  EXPECT_EQ(seen.temps, 2);
  EXPECT_EQ(seen.tempsok, 2);
  EXPECT_EQ(seen.clearance, 14);  // doubled
  EXPECT_EQ(seen.parspacing, 40);
  EXPECT_EQ(seen.parside, 2);
  EXPECT_EQ(seen.tracenet, 3);
  EXPECT_EQ(seen.tracelevel, 11);
  EXPECT_EQ(seen.complevel, 12);
  // Afterwards: everything as before.
  EXPECT_EQ(ldm_entry(def)->REFCNT, refs0);
  EXPECT_TRUE(pools() == m0);
  EXPECT_EQ(led_inputdata().kind, -11);
  EXPECT_EQ(led_inputdata().layer1, -16384);
  EXPECT_EQ(s.clearance, 5);
  EXPECT_EQ(s.parspacing, 6);
  EXPECT_EQ(s.parside, 0);
  EXPECT_EQ(s.tracenet, -1);
  EXPECT_EQ(s.tracelevel, -16384);
}

TEST_F(RubTrace, TraceInputAsksForTheAngleByTheReferenceBandsLayer) {
  struct Case {
    const char *name;
    int kind, layer1, layer2, octagonal, side;
    double wantx, wanty;
  };
  // A = (1000, 1100), B = (2000, 1500); the click at (1300, 1120).
  const Case cases[] = {
      {"trace layer: constrained", -1, 1, -16384, 0, 0, 1300, 1100},
      {"octagonal traces: free for a trace layer", -1, 1, -16384, 1, 0, 1300, 1120},
      {"octagonal traces: constrained on the origin layer", -1, -9, -16384, 1, 0, 1300, 1100},
      {"no band: free", -1, -16384, -16384, 0, 0, 1300, 1120},
      {"not a line kind: free", -2, 1, -16384, 0, 0, 1300, 1120},
      {"active side: from B, by the second layer", -1, -16384, 2, 0, 1, 1300, 800},
  };
  for (const Case &c : cases) {
    LedState &s = led_st();
    s.octagonal = c.octagonal;
    s.inputside = c.side;
    vis_clriactqueue();
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 1300, 1120, nullptr, 0, 0, 0x10), 0);
    EXPECT_EQ(led_inputtrace(c.kind, 1000, 1100, nullptr, 0, -1, c.layer1, 20, 2000, 1500, nullptr,
                             0, -1, c.layer2, 20, -16384, 0, 0, 0, -1, nullptr),
              LED_IN_POINT)
        << c.name;
    EXPECT_EQ(vis_pointer.x, c.wantx) << c.name;
    EXPECT_EQ(vis_pointer.y, c.wanty) << c.name;
  }
}

TEST_F(RubTrace, TraceInputUndoesTheTemporaryViasAfterEachRepetition) {
  static int refsatpopup = -1, popups = 0;
  refsatpopup = -1, popups = 0;
  const int def = g_viadef;
  const int refs0 = ldm_entry(def)->REFCNT;
  static int viadef = -1;
  viadef = def;
  led_shellops().viewpopup = [] {
    ++popups;
    refsatpopup = ldm_entry(viadef)->REFCNT;
  };
  const Pools m0 = pools();
  vis_clriactqueue();
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 1200, 1000, nullptr, 0, 0, 0x40), 0);
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 1300, 1000, nullptr, 0, 0, 0x10), 0);
  EXPECT_EQ(led_inputtracept(-1, 1000, 1100, nullptr, 0, def, 1, 20, 0, 0, nullptr, 0, -1, -16384,
                             0, -16384, 0, 7, 3, 0, 11, 0, 0, 0, 0, -16384, nullptr),
            LED_IN_POINT);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(refsatpopup, refs0);  // released before the popup ran
  EXPECT_EQ(ldm_entry(def)->REFCNT, refs0);
  EXPECT_TRUE(pools() == m0);
}

TEST_F(RubTrace, TraceInputCancelsWhenATemporaryViaCannotBeMade) {
  startscript();
  struct Case {
    const char *name;
    LedTempEntryFn fn;
  };
  const Case cases[] = {{"start entry fails", failing}, {"end entry fails", failsecond}};
  for (const Case &c : cases) {
    const int def = g_viadef;
    const int refs0 = ldm_entry(def)->REFCNT;
    const Pools m0 = pools();
    led_settempentryfn(c.fn);
    g_entrycalls = 0;
    vis_outofmem = 0;
    bool ran = false;
    lyvtest::g_script = {[&] {
      ran = true;
      clickat(1600, 1300);
    }};
    lyvtest::g_next = 0;
    EXPECT_EQ(led_inputtracept(-1, 1000, 1100, nullptr, 0, def, 1, 20, 0, 0, nullptr, 0, def,
                               -16384, 0, -16384, 0, 7, 3, 0, 11, 0, 0, 0, 0, -16384, nullptr),
              LED_IN_CANCEL)
        << c.name;
    EXPECT_FALSE(ran) << c.name;  // no input ran
    EXPECT_NE(vis_outofmem, 0) << c.name;
    EXPECT_EQ(ldm_entry(def)->REFCNT, refs0) << c.name;
    EXPECT_TRUE(pools() == m0) << c.name;
    EXPECT_EQ(led_inputdata().kind, -11) << c.name;
    vis_outofmem = 0;
  }
}

}  // namespace
