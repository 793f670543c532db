// Nearest connections and the geometry helpers of the feedback: pin chains of a two-part board,
// the nearest point with its margin, the corner search and its Ctrl toggle, the connection list
// of a moved part with its complement lines, 45-degree corners, the circle projection, moved
// segment points and the layer classes.
#include <cmath>

#include "ldm_net.h"
#include "led_geom.h"
#include "led_nearconn.h"
#include "lyv_board.h"
#include "plq_window.h"
#include "vis_entry.h"

namespace {

using namespace ldmitem;
using lyvtest::LyvTest;

class NearConn : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    // Nets gnd (4) and vcc (5); R1 and R2 of package r2 with pins 1 and 2 at (0, 0), (100, 0).
    ASSERT_EQ(netlist(path("n.ddb"), {{"gnd", 4}, {"vcc", 5}},
                      {{"R1", "r2", -1, -1, {}, {}, {{"1", 4}, {"2", 5}}},
                       {"R2", "r2", -1, -1, {}, {}, {{"1", 4}, {"2", -1}}},
                       {"R3", "r2", -1, -1, {}, {}, {{"1", 4}, {"2", 5}}}}),
              0);
    ps_ = macro(DDB_CLASS_LAYOUTPADSTACK, "ps");
    pkg_ = macro(DDB_CLASS_LAYOUTPART, "r2");
    chain(pkg_, {ref("1", 0, 0, 0, 0, 0, ps_), ref("2", 100, 0, 0, 0, 0, ps_)});
    for (int p = 0; p < ldm_net.nparts; ++p) ASSERT_EQ(ldm_bindpartpins(p), 0);
    place(ref("R1", 1000, 1000, 0, 0, 0, pkg_));
    place(ref("R2", 1200, 1000, 0, 0, 0, pkg_));
    gnd_ = ldm_findnet("gnd");
    vcc_ = ldm_findnet("vcc");
    led_nearconnreset();
  }
  void TearDown() override {
    led_nearconnreset();
    plq_synthmouse(0, 0, 10, 10, 0, 0);
    vis_pumpmessages();
    LyvTest::TearDown();
  }
  int ps_ = -1, pkg_ = -1, gnd_ = -1, vcc_ = -1;
};

TEST_F(NearConn, ChainsHoldThePlacedPinsOfEachNetLastMetFirst) {
  ASSERT_EQ(led_buildpinchains(LDM_LAYER_NONE), 0);
  auto g = led_pinchain(gnd_);
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0].x, 1200);  // R2 was met last
  EXPECT_EQ(g[1].x, 1000);
  auto v = led_pinchain(vcc_);
  ASSERT_EQ(v.size(), 1u);  // R2's pin 2 has no net
  EXPECT_EQ(v[0].x, 1100);
  // A group member is left out while a group is transformed.
  ldm_tab.livehead->next->flags |= LDM_NODE_GROUP;
  led_st().grouptransform = 1;
  ASSERT_EQ(led_buildpinchains(LDM_LAYER_NONE), 0);
  EXPECT_EQ(led_pinchain(gnd_).size(), 1u);
}

TEST_F(NearConn, NearestPointMarginAndCandidateCount) {
  ASSERT_EQ(led_buildpinchains(LDM_LAYER_NONE), 0);
  struct Case {
    const char *name;
    int net;
    double x, y;
    double wantx, wanty, margin;
    int count, number;
  };
  const Case cases[] = {
      {"equal distances: the chain's first pin, margin 0", gnd_, 1100, 1000, 1200, 1000, 0, 2, 0},
      {"nearer to the second pin", gnd_, 1010, 1000, 1000, 1000, 180, 2, 1},
      {"one candidate: margin 0", vcc_, 0, 0, 1100, 1000, 0, 1, 0},
  };
  for (const Case &c : cases) {
    double x = -1, y = -1, margin = -1;
    int number = -5, count = -5;
    ASSERT_EQ(led_nearconn(c.net, c.x, c.y, LDM_LAYER_NONE, &x, &y, &number, &margin, &count), 0)
        << c.name;
    EXPECT_EQ(x, c.wantx) << c.name;
    EXPECT_EQ(y, c.wanty) << c.name;
    EXPECT_NEAR(margin, c.margin, 1e-9) << c.name;
    EXPECT_EQ(count, c.count) << c.name;
    EXPECT_EQ(number, c.number) << c.name;
  }
  // A negative net or one outside the table leaves the outputs alone.
  for (int net : {-1, ldm_net.nnets}) {
    double x = 7, y = 8, margin = 9;
    int number = 10, count = 11;
    EXPECT_EQ(led_nearconn(net, 0, 0, LDM_LAYER_NONE, &x, &y, &number, &margin, &count), 0);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(margin, 9);
    EXPECT_EQ(number, 10);
    EXPECT_EQ(count, 11);
  }
}

TEST_F(NearConn, CornerSearchOffersTraceCornersOfTheNet) {
  int t = line(1, 10, {{1050, 1300}, {1050, 1100}, {1300, 1100}});
  static_cast<LdmLine *>(ldm_entry(t)->data)->TREE = 4;
  int other = line(1, 10, {{1050, 1040}, {1500, 1040}});
  static_cast<LdmLine *>(ldm_entry(other)->data)->TREE = 5;
  place(t);
  place(other);
  ASSERT_EQ(led_buildpinchains(LDM_LAYER_NONE), 0);
  double x, y, margin;
  int number, count;
  led_st().cornersearch = 0;
  ASSERT_EQ(led_nearconn(gnd_, 1050, 1090, LDM_LAYER_NONE, &x, &y, &number, &margin, &count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(x, 1000);
  led_st().cornersearch = 1;
  ASSERT_EQ(led_nearconn(gnd_, 1050, 1090, LDM_LAYER_NONE, &x, &y, &number, &margin, &count), 0);
  EXPECT_EQ(count, 5);  // two pins and three corners; the vcc trace is not offered
  EXPECT_EQ(x, 1050);
  EXPECT_EQ(y, 1100);
}

TEST_F(NearConn, CtrlAloneTogglesTheCornerSearchOncePerPress) {
  auto mods = [](unsigned m) {
    plq_synthmouse(0, 0, 20, 20, 0, m);
    vis_pumpmessages();
  };
  led_st().cornersearch = 0;
  mods(2);
  EXPECT_EQ(led_nearconnkeys(), 1);
  EXPECT_EQ(led_st().cornersearch, 1);
  EXPECT_EQ(led_nearconnkeys(), 0);  // still held
  EXPECT_EQ(led_st().cornersearch, 1);
  mods(3);  // Shift with Ctrl: no toggle, and the press ends
  EXPECT_EQ(led_nearconnkeys(), 0);
  mods(2);
  EXPECT_EQ(led_nearconnkeys(), 1);
  EXPECT_EQ(led_st().cornersearch, 0);
  mods(0);
  EXPECT_EQ(led_nearconnkeys(), 0);
}

TEST_F(NearConn, MovedPartConnectsItsPinsToTheNearestPinOfTheirNet) {
  led_setlaycolor(LDM_LAYER_AIRLINES, lyvtest::kAir);
  led_setlaycolor(LDM_LAYER_HIGHLIGHT, 0);
  int moved = ref("R3", 0, 0, 0, 0, 0, pkg_);
  ASSERT_EQ(led_collectconn(moved), 0);
  auto &pins = led_connpins();
  ASSERT_EQ(pins.size(), 2u);
  EXPECT_EQ(pins[1].offx, 100);
  EXPECT_EQ(pins[0].colour, lyvtest::kAir);
  // The first call computes every pin and draws its line; R3's pin 2 finds R1's pin 2 (vcc).
  auto r = rec([&] { led_nearconnlines(1000, 500, 20, 1, 1); });
  auto lines = only(r, "drawline");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].args, (std::vector<double>{1000, 500, 1000, 1000, lyvtest::kAir, 3}));
  EXPECT_EQ(lines[1].args, (std::vector<double>{1100, 500, 1100, 1000, lyvtest::kAir, 3}));
  EXPECT_EQ(pins[0].state, 2);
  EXPECT_EQ(pins[1].state, 1);
  // Nearer to R2 now: the gnd line moves (erased and drawn), the single vcc pin is not looked at.
  r = rec([&] { led_nearconnlines(1190, 500, 20, 0, 1); });
  lines = only(r, "drawline");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].args, (std::vector<double>{1190, 500, 1000, 1000, lyvtest::kAir, 3}));
  EXPECT_EQ(lines[1].args, (std::vector<double>{1190, 500, 1200, 1000, lyvtest::kAir, 3}));
  // A small move within half the margin computes nothing.
  r = rec([&] { led_nearconnlines(1191, 500, 20, 0, 1); });
  EXPECT_EQ(count(r, "drawline"), 0);
}

TEST_F(NearConn, LineOfTheDrawnTracePoint) {
  LedState &s = led_st();
  s.tracenet = gnd_;
  s.tracelevel = LDM_LAYER_NONE;
  auto r = rec([&] { led_nearconnline(1050, 1000, 9); });
  auto lines = only(r, "drawline");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].args, (std::vector<double>{1050, 1000, 1000, 1000, 9, 3}));
  // Within half the margin (150 / 2) nothing is computed; beyond it the line moves over.
  EXPECT_EQ(count(rec([&] { led_nearconnline(1060, 1000, 9); }), "drawline"), 0);
  lines = only(rec([&] { led_nearconnline(1190, 1000, 9); }), "drawline");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].args, (std::vector<double>{1190, 1000, 1000, 1000, 9, 3}));
  EXPECT_EQ(lines[1].args, (std::vector<double>{1190, 1000, 1200, 1000, 9, 3}));
  // A layout without nets shows nothing.
  ldm_resetnetlist();
  led_nearconnreset();
  EXPECT_EQ(count(rec([&] { led_nearconnline(1050, 1000, 9); }), "drawline"), 0);
}

TEST(Geom, Corner45BothSides) {
  struct Case {
    double x1, y1, x2, y2;
    int side;
    double cx, cy, ax, ay;
  };
  const Case cases[] = {
      {0, 0, 10, 4, 1, 6, 0, 4, 4}, {0, 0, 10, 4, 0, 4, 4, 6, 0},
      {0, 0, 4, 10, 1, 0, 6, 4, 4}, {0, 0, -10, -4, 1, -6, 0, -4, -4},
      {5, 5, 5, 5, 1, 5, 5, 5, 5},  {0, 0, 3, -3, 1, 0, 0, 3, -3},
  };
  for (const Case &c : cases) {
    double cx, cy, ax, ay;
    led_corner45(c.x1, c.y1, c.x2, c.y2, c.side, &cx, &cy, &ax, &ay);
    EXPECT_EQ(cx, c.cx) << c.x2 << "," << c.y2 << " side " << c.side;
    EXPECT_EQ(cy, c.cy) << c.x2 << "," << c.y2 << " side " << c.side;
    EXPECT_EQ(ax, c.ax) << c.x2 << "," << c.y2 << " side " << c.side;
    EXPECT_EQ(ay, c.ay) << c.x2 << "," << c.y2 << " side " << c.side;
  }
}

TEST(Geom, CirclePointProjectsRadially) {
  double x, y;
  led_circlepoint(10, 0, 0, 25, 0, 0, &x, &y);
  EXPECT_DOUBLE_EQ(x, 0);
  EXPECT_DOUBLE_EQ(y, 10);
  led_circlepoint(10, 0, 0, 0, 0, 0, &x, &y);  // the pointer on the centre
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST(Geom, SegmentMoveShiftAndAdjustedEnds) {
  // Segment (0, 0)-(100, 0) with a vertical neighbour before and after, shifted up by 20.
  LedSegPts in{0, 0, 0, -50, 0, 0, 100, 0, 100, -50, 0, 0};
  LedSegPts out;
  int along1, along2;
  led_segmoveshift(in, 0, 20, &out, &along1, &along2);
  EXPECT_EQ(out.ay, 20);
  EXPECT_EQ(out.a3y, -30);
  EXPECT_EQ(along1, 0);  // the shift points away from the neighbour
  led_segmoveshift(in, 0, -20, &out, &along1, &along2);
  EXPECT_EQ(along1, 1);
  EXPECT_EQ(along2, 1);
  // Diagonal neighbours: the moved ends slide along them.
  led_st().wslx = -1000, led_st().wsux = 1000, led_st().wsly = -1000, led_st().wsuy = 1000;
  double ax, ay, bx, by;
  led_segmoveends(0, 0, -50, -50, 0, 100, 0, 150, -50, 0, 0, 0, 1, 0, 0, 20, &ax, &ay, &bx, &by);
  EXPECT_NEAR(ax, 20, 1e-9);
  EXPECT_NEAR(ay, 20, 1e-9);
  EXPECT_NEAR(bx, 80, 1e-9);
  EXPECT_NEAR(by, 20, 1e-9);
  // A parallel neighbour or none: the plain shifted ends.
  led_segmoveends(0, 0, -50, 0, 0, 100, 0, 0, 0, 1, 0, 0, 1, 0, 0, 20, &ax, &ay, &bx, &by);
  EXPECT_EQ(ax, 0);
  EXPECT_EQ(ay, 20);
  EXPECT_EQ(bx, 100);
  EXPECT_EQ(by, 20);
}

TEST(Geom, LayerClasses) {
  struct Case {
    int layer, cls;
  };
  const Case cases[] = {{0, 11},   {99, 11},   {-1, 10}, {-5, 10}, {-6, 10}, {768, 16},
                        {779, 16}, {1024, 12}, {-2, 0},  {-9, 0},  {100, 0}, {780, 0}};
  for (const Case &c : cases) EXPECT_EQ(led_layerclass(c.layer), c.cls) << c.layer;
}

}  // namespace
