// Heat traps of the copper fill on a board built in memory: part u1 with pins "1" and "2" and a
// via, all pads 40 x 40 units on layer 0 and on net gnd (number 1), inside a fill area of gnd
// on layer 0. The run state is filled by hand (area, parameters, obstacles) and the heat trap
// pass run on it; the spokes it stores (power polygons or traces) are read back per pad and
// side: the selection by connection mode and per-pad overrides, the spoke width, sides left out
// near obstacles or outside the area, the keep-out test of the centre, the neighbour-pin probe
// and trace spokes. A generated board filled through the driver shows that the probes' index
// over the obstacles stores the same spokes as the plain walk over all of them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "geo_edge.h"
#include "ldm_box.h"
#include "ldm_fixture.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "lyt_cmd.h"
#include "lyt_fillfx.h"
#include "lyt_fillrun.h"
#include "lyv_board.h"
#include "rul_rules.h"

namespace {

using lyvtest::LyvTest;
using P = ldmitem::P;

constexpr int kGnd = 1, kSig = 2;
constexpr double kD = 10, kS = 2, kWidth = 30;  // isolation, minimum size, spoke width

// A pad, padstack and part built from macros; the placed items.
struct Board {
  LdmNode *part = nullptr, *via = nullptr, *area = nullptr;
  int pstk = -1, pad = -1, pin1ref = -1, viaentry = -1;
  // Pad centres: pin 1, pin 2, via.
  double px[3], py[3];
};

class HeatTrap : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    ASSERT_EQ(ldm_ruleinit(), 0);
    led_fillrunreset();
  }
  void TearDown() override {
    led_fillrunreset();
    LyvTest::TearDown();
  }
  // An empty element with fresh rules and run state, for the next case of a table.
  static void fresh() {
    ldmfix::resetall();
    ldm_elem.cls = DDB_CLASS_LAYOUTPLAN;
    ASSERT_EQ(ldm_undoinit(), 0);
    led_fillrunreset();
  }

  // The board: pins at (1000, 1000) and (1000 + pitch, 1000), the via at (1000, 1400), pads of
  // half sizes hx, hy; pin attributes per pin; the fill area (0, 0)-(2000, 2000).
  Board board(double pitch = 300, double hx = 20, double hy = 20, const ldmfix::Attrs &pin1 = {},
              const ldmfix::Attrs &pin2 = {}) {
    Board b;
    const std::vector<ldmfix::FNet> nets = {{"gnd", kGnd}, {"sig", kSig}};
    const std::vector<ldmfix::FPart> parts = {
        {"u1", "pk", -1, -1, {}, {}, {{"1", kGnd, 0, {}, {}, pin1}, {"2", kGnd, 0, {}, {}, pin2}}}};
    EXPECT_EQ(ldmitem::netlist(path("n.ddb"), nets, parts), 0);
    b.pad = ldmitem::macro(103, "pad");
    ldmitem::chain(
        b.pad, {ldmitem::poly(LDM_POLY_COPPER, 0, {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}})});
    b.pstk = ldmitem::macro(102, "ps");
    ldmitem::chain(b.pstk, {ldmitem::ref("", 0, 0, 0, 0, 0, b.pad)});
    const int pk = ldmitem::macro(101, "pk");
    b.pin1ref = ldmitem::ref("1", 0, 0, 0, 0, 0, b.pstk);
    ldmitem::chain(pk, {b.pin1ref, ldmitem::ref("2", pitch, 0, 0, 0, 0, b.pstk)});
    EXPECT_EQ(ldm_bindpartpins(0), 0);
    b.part = place(ldmitem::ref("u1", 1000, 1000, 0, 0, 0, pk));
    b.viaentry = ldmitem::via(1000, 1400, 0, 0, 0, b.pstk, kGnd);
    b.via = place(b.viaentry);
    b.area =
        place(ldmitem::poly(LDM_POLY_FILL, 0, {{0, 0}, {2000, 0}, {2000, 2000}, {0, 2000}}, kGnd));
    b.px[0] = 1000, b.py[0] = 1000, b.px[1] = 1000 + pitch, b.py[1] = 1000;
    b.px[2] = 1000, b.py[2] = 1400;
    return b;
  }

  // The run state of a fill of b's area on layer 0 into power polygons of gnd.
  static void run(const Board &b, int connmode, double htisol = 0) {
    LedFillRun &r = led_fillrun();
    const auto *a = data<LdmPoly>(b.area);
    r.areanode = b.area;
    r.area = a->P, r.areacount = a->PN;
    r.layer = r.dstlayer = 0;
    r.dstkind = LDM_POLY_POWER;
    r.net = kGnd;
    r.isol = kD, r.minsize = kS, r.grow = kD + kS + 0.3779527559055118613;
    r.htwidth = kWidth, r.htisol = htisol;
    r.connmode = connmode;
    r.window[0] = r.window[1] = -20, r.window[2] = r.window[3] = 2020;
    ldm_rasterbox(-20, 2020, &r.wxcell[0], &r.wxcell[1]);
    ldm_rasterbox(-20, 2020, &r.wycell[0], &r.wycell[1]);
    FillObst bound;
    bound.points.assign(a->P, a->P + a->PN);
    bound.boundary = 1;
    r.obst.push_back(bound);
  }

  // An obstacle outline (rectangle) of kind k with its raster cells.
  static void obstacle(double x0, double y0, double x1, double y1, int kind) {
    FillObst o;
    o.points = {{float(x0), float(y0), 0},
                {float(x1), float(y0), 0},
                {float(x1), float(y1), 0},
                {float(x0), float(y1), 0}};
    ldm_rasterbox(x0, x1, &o.xcell[0], &o.xcell[1]);
    ldm_rasterbox(y0, y1, &o.ycell[0], &o.ycell[1]);
    o.kind = char(kind);
    led_fillrun().obst.push_back(o);
  }

  // A spoke read back: its pad (index into the board's centres), side letter, width.
  struct Spoke {
    int pad;
    char side;
    double width;
    bool trace, fixed, traceht;
  };
  static std::vector<Spoke> spokes(const Board &b) {
    std::vector<Spoke> out;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      double x0, y0, x1, y1, w;
      bool trace = false;
      if (e->TYP == LDM_ITEM_POLY && data<LdmPoly>(n)->TYP == LDM_POLY_POWER) {
        const LdmPoly *p = data<LdmPoly>(n);
        x0 = std::min(p->P[0].x, p->P[2].x), x1 = std::max(p->P[0].x, p->P[2].x);
        y0 = std::min(p->P[0].y, p->P[2].y), y1 = std::max(p->P[0].y, p->P[2].y);
        w = std::min(x1 - x0, y1 - y0);
        EXPECT_EQ(p->TREE, kGnd);
        EXPECT_EQ(p->LAYER, 0);
      } else if (e->TYP == LDM_ITEM_LINE) {
        const LdmLine *l = data<LdmLine>(n);
        x0 = std::min(l->P[0].x, l->P[1].x), x1 = std::max(l->P[0].x, l->P[1].x);
        y0 = std::min(l->P[0].y, l->P[1].y), y1 = std::max(l->P[0].y, l->P[1].y);
        w = l->WIDTH, trace = true;
      } else {
        continue;
      }
      for (int k = 0; k < 3; ++k) {
        const double cx = b.px[k], cy = b.py[k];
        if (x0 > cx + 0.01 || x1 < cx - 0.01 || y0 > cy + 0.01 || y1 < cy - 0.01) continue;
        char side = x1 <= cx + 0.01 && x0 < cx   ? 'L'
                    : x0 >= cx - 0.01 && x1 > cx ? 'R'
                    : y1 <= cy + 0.01            ? 'B'
                                                 : 'T';
        const bool ht =
            n->RULEOBJID >= 0 && ldm_ruleint(LDM_ROBJ_ITEM, n->RULEOBJID, "trace_ht", 0, 1) == 1;
        out.push_back({k, side, w, trace, (n->flags & LDM_NODE_FIXED) != 0, ht});
      }
    }
    return out;
  }
  // A generated board around the origin (raster cells on both sides of the raster's wrap) in
  // the gnd fill area (-1500, -1500)-(2500, 2500): parts of four pins (gnd and sig alternating)
  // at random places, vias of both nets, sig traces, small keep-outs at random places and a large
  // one over a quarter of the board. The same seed builds the same board. Returns the fill area.
  LdmNode *generated(unsigned seed) {
    std::mt19937 rng(seed);
    auto uni = [&](double a, double b) {
      return std::uniform_real_distribution<double>(a, b)(rng);
    };
    constexpr int kParts = 40;
    std::vector<ldmfix::FPart> parts;
    for (int i = 0; i < kParts; ++i) {
      ldmfix::FPart p{"u" + std::to_string(i + 1), "pk", -1, -1, {}, {}, {}};
      for (int k = 0; k < 4; ++k)
        p.pins.push_back({std::to_string(k + 1), k % 2 ? kSig : kGnd, 0, {}, {}, {}});
      parts.push_back(p);
    }
    EXPECT_EQ(ldmitem::netlist(path("g.ddb"), {{"gnd", kGnd}, {"sig", kSig}}, parts), 0);
    const int pstk = lyttest::squarepadstack();
    const int pk = ldmitem::macro(101, "pk");
    ldmitem::chain(
        pk, {ldmitem::ref("1", 0, 0, 0, 0, 0, pstk), ldmitem::ref("2", 80, 0, 0, 0, 0, pstk),
             ldmitem::ref("3", 0, 90, 0, 0, 0, pstk), ldmitem::ref("4", 80, 90, 0, 0, 0, pstk)});
    for (int i = 0; i < kParts; ++i) EXPECT_EQ(ldm_bindpartpins(i), 0);
    for (const ldmfix::FPart &p : parts)
      place(ldmitem::ref(p.name.c_str(), uni(-1400, 2300), uni(-1400, 2300), 0, 0, 0, pk));
    for (int i = 0; i < 30; ++i)
      place(ldmitem::via(uni(-1400, 2400), uni(-1400, 2400), 0, 0, 0, pstk, i % 2 ? kSig : kGnd));
    for (int i = 0; i < 40; ++i) {
      const double x = uni(-1500, 2500), y = uni(-1500, 2500), x1 = x + uni(-600, 600);
      const int e = ldmitem::line(0, uni(8, 25), {{x, y}, {x1, y}, {x1, y + uni(-600, 600)}});
      data<LdmLine>(place(e))->TREE = kSig;
    }
    for (int i = 0; i < 6; ++i) {
      const double x = uni(-1400, 2300), y = uni(-1400, 2300), s = uni(20, 120);
      place(ldmitem::poly(LDM_POLY_KEEPOUT, 0, {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}));
    }
    // A keep-out over a quarter of the board: the pads deep inside get no spokes.
    place(ldmitem::poly(LDM_POLY_KEEPOUT, 0,
                        {{-1600, -1600}, {500, -1600}, {500, 500}, {-1600, 500}}));
    return place(ldmitem::poly(LDM_POLY_FILL, 0,
                               {{-1500, -1500}, {2500, -1500}, {2500, 2500}, {-1500, 2500}}, kGnd));
  }
  // Every polygon and trace placed after node `after`, exactly (hexadecimal floats), in list
  // order.
  static std::vector<std::string> stored(const LdmNode *after) {
    std::vector<std::string> out;
    bool past = false;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      if (!past) {
        past = n == after;
        continue;
      }
      const LdmEntry *e = ldm_entry(n->POOL);
      char head[96];
      const GeoPoint *pts = nullptr;
      int count = 0;
      if (e->TYP == LDM_ITEM_POLY) {
        const LdmPoly *p = data<LdmPoly>(n);
        std::snprintf(head, sizeof head, "poly %d %d %d n=%d:", p->TYP, p->LAYER, p->TREE, p->PN);
        pts = p->P, count = p->PN;
      } else if (e->TYP == LDM_ITEM_LINE) {
        const LdmLine *l = data<LdmLine>(n);
        std::snprintf(head, sizeof head, "line %d %a %d n=%d:", l->LAYER, double(l->WIDTH),
                      (n->flags & LDM_NODE_FIXED) ? 1 : 0, l->PN);
        pts = l->P, count = l->PN;
      } else {
        continue;
      }
      std::string item = head;
      for (int k = 0; k < count; ++k) {
        char pt[80];
        std::snprintf(pt, sizeof pt, " %a,%a,%d", double(pts[k].x), double(pts[k].y), pts[k].type);
        item += pt;
      }
      out.push_back(item);
    }
    return out;
  }
  // The sides with spokes per pad ("LRBT" letters in creation order), "" for none.
  static std::vector<std::string> sides(const Board &b) {
    std::vector<std::string> s(3);
    for (const Spoke &k : spokes(b)) s[k.pad] += k.side;
    return s;
  }
};

using Sides = std::vector<std::string>;

TEST_F(HeatTrap, ConnectionModesAndPerPadOverrides) {
  struct Case {
    const char *what;
    int mode;
    ldmfix::Attrs pin1, pin2;
    int pstkflag;  // "pad_ftdflag" of the padstack definition, -1 none
    Sides want;    // pin 1, pin 2, via
    int forced;
  } cases[] = {
      {"direct connection for all", 0, {}, {}, -1, {"", "", ""}, 0},
      {"pins and vias", 1, {}, {}, -1, {"LRBT", "LRBT", "LRBT"}, 0},
      {"pins only", 2, {}, {}, -1, {"LRBT", "LRBT", ""}, 0},
      {"vias only", 3, {}, {}, -1, {"", "", "LRBT"}, 0},
      {"$pindircon wins over mode 1", 1, {{"$pindircon", "1"}}, {}, -1, {"", "LRBT", "LRBT"}, 0},
      {"$pindircon wins over $pinheattrap",
       1,
       {{"$pindircon", "x"}, {"$pinheattrap", "x"}},
       {},
       -1,
       {"", "LRBT", "LRBT"},
       0},
      {"$pinheattrap forces a pin in mode 0",
       0,
       {},
       {{"$pinheattrap", "1"}},
       -1,
       {"", "LRBT", ""},
       1},
      {"$pinheattrap forces a pin in vias-only mode",
       3,
       {{"$pinheattrap", "y"}},
       {},
       -1,
       {"LRBT", "", "LRBT"},
       1},
      {"an empty $pinheattrap forces nothing", 0, {{"$pinheattrap", ""}}, {}, -1, {"", "", ""}, 0},
      {"pad_ftdflag 2 of the padstack forces all", 0, {}, {}, 2, {"LRBT", "LRBT", "LRBT"}, 1},
      {"pad_ftdflag 1 of the padstack connects directly", 1, {}, {}, 1, {"", "", ""}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    Board b = board(300, 20, 20, c.pin1, c.pin2);
    if (c.pstkflag >= 0) {
      const std::string rule = ":pcb_rules:pad_ftdflag=" + std::to_string(c.pstkflag) + ";";
      const char *names[] = {rule.c_str()};
      ASSERT_EQ(rul_attach(LDM_ROBJ_ENTRY, b.pstk, names, 1, ldm_rulecallback, nullptr), 0);
      ASSERT_EQ(ldm_loadrules(1), 0);
    }
    run(b, c.mode);
    ASSERT_EQ(led_heattraps(), 0);
    EXPECT_EQ(sides(b), c.want);
    EXPECT_EQ(led_fillrun().forcedht, c.forced);
  }
}

TEST_F(HeatTrap, PlacedElementRuleComesBeforeThePadstackDefinition) {
  Board b = board();
  const char *direct[] = {":pcb_rules:pad_ftdflag=1;"};
  const char *forced[] = {":pcb_rules:pad_ftdflag=2;"};
  ASSERT_EQ(rul_attach(LDM_ROBJ_ENTRY, b.pstk, direct, 1, ldm_rulecallback, nullptr), 0);
  // The via's own entry and pin 1's reference entry force a heat trap over the definition.
  ASSERT_EQ(rul_attach(LDM_ROBJ_ENTRY, b.viaentry, forced, 1, ldm_rulecallback, nullptr), 0);
  ASSERT_EQ(rul_attach(LDM_ROBJ_ENTRY, b.pin1ref, forced, 1, ldm_rulecallback, nullptr), 0);
  ASSERT_EQ(ldm_loadrules(1), 0);
  run(b, 1);
  ASSERT_EQ(led_heattraps(), 0);
  EXPECT_EQ(sides(b), (Sides{"LRBT", "", "LRBT"}));
}

TEST_F(HeatTrap, SpokesAreAsWideAsTheSmallerPadSide) {
  struct Case {
    double hx, hy, htwidth;  // "pad_htwidth" in metres, 0 none
    double want;
  } cases[] = {
      {20, 20, 0, kWidth},                           // the run's width
      {10, 20, 0, 20},                               // narrower than the width
      {20, 7, 0, 14},                                // lower than the width
      {20, 20, 0.0005, 0.0005 * 37795.27559055118},  // the pad's own width
      {20, 20, -0.0005, kWidth},                     // not above 0: the run's
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.hx * 100 + c.hy);
    fresh();
    Board b = board(300, c.hx, c.hy);
    if (c.htwidth != 0) {
      const std::string rule = ":pcb_rules:pad_htwidth=" + std::to_string(c.htwidth) + ";";
      const char *names[] = {rule.c_str()};
      ASSERT_EQ(rul_attach(LDM_ROBJ_ENTRY, b.pad, names, 1, ldm_rulecallback, nullptr), 0);
      ASSERT_EQ(ldm_loadrules(1), 0);
    }
    run(b, 3);  // the via only
    ASSERT_EQ(led_heattraps(), 0);
    const std::vector<Spoke> s = spokes(b);
    ASSERT_EQ(s.size(), 4u);
    for (const Spoke &k : s) EXPECT_NEAR(k.width, c.want, 0.01) << k.side;
  }
}

TEST_F(HeatTrap, SidesLeftOutNearObstaclesOrOutsideTheArea) {
  // Pin 1 at (1000, 1000); the outer probes lie v = g + w/4 = 17.5 beyond its edges.
  struct Case {
    const char *what;
    double x0, y0, x1, y1;
    int kind;
    std::string want;  // sides of pin 1
  } cases[] = {
      {"foreign copper right of the pad", 1030, 980, 1060, 1020, 1, "LBT"},
      {"foreign copper reaching the bottom end only", 990, 900, 1010, 970, 1, "LRT"},
      {"foreign copper far enough away", 1045, 980, 1060, 1020, 1, "LRBT"},
      {"a heat trap pad does not block", 1030, 980, 1060, 1020, 4, "LRBT"},
      {"a keep-out blocks like copper", 940, 990, 970, 1010, 2, "RBT"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    Board b = board();
    run(b, 2);
    obstacle(c.x0, c.y0, c.x1, c.y1, c.kind);
    ASSERT_EQ(led_heattraps(), 0);
    EXPECT_EQ(sides(b)[0], c.want);
    EXPECT_EQ(sides(b)[1], "LRBT");
  }
  // A pad near the area's edge: the side whose outer end falls outside gets no spoke.
  fresh();
  Board b = board(975);  // pin 2 at x = 1975: its right end at 2012.5
  run(b, 2);
  ASSERT_EQ(led_heattraps(), 0);
  EXPECT_EQ(sides(b), (Sides{"LRBT", "LBT", ""}));
}

TEST_F(HeatTrap, NoSpokesForACentreDeepInAKeepOut) {
  // The centre probe fails when it lies deeper than S + 0.01 mm + 0.01 in a keep-out.
  const double deep = kS + 0.3779527559055118613 + 0.01;
  struct Case {
    const char *what;
    double left;  // left edge of the obstacle (left, 1390)-(1010, 1410) round the via's centre
    int kind;
    std::string want;
  } cases[] = {
      {"keep-out deeper than the limit", 1000 - deep - 0.05, 2, ""},
      {"keep-out not deep enough", 1000 - deep + 0.05, 2, "LRBT"},
      {"foreign copper does not count for the centre", 990, 1, "LRBT"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    Board b = board();
    run(b, 3);
    obstacle(c.left, 1390, 1010, 1410, c.kind);
    ASSERT_EQ(led_heattraps(), 0);
    EXPECT_EQ(sides(b)[2], c.want);
  }
}

TEST_F(HeatTrap, NeighbourPinProbeKeepsSpokesOffTheOtherPins) {
  // Pins 70 apart: 30 units of gap between the pads; the probe needs g + w/2 = 25.
  struct Case {
    int mode;
    Sides want;
  } cases[] = {
      {2, {"LRBT", "LRBT", ""}},
      {2 | 4, {"LBT", "RBT", ""}},
      {1 | 4, {"LBT", "RBT", "LRBT"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    fresh();
    Board b = board(70);
    run(b, c.mode);
    ASSERT_EQ(led_heattraps(), 0);
    EXPECT_EQ(sides(b), c.want);
  }
}

TEST_F(HeatTrap, TraceSpokesAreFixedAndCarryTheirRule) {
  Board b = board();
  run(b, 3 | 8, 5);  // the via; heat trap isolation 5 is the gap
  ASSERT_EQ(led_heattraps(), 0);
  const std::vector<Spoke> s = spokes(b);
  ASSERT_EQ(s.size(), 4u);
  for (const Spoke &k : s) {
    EXPECT_TRUE(k.trace && k.fixed && k.traceht) << k.side;
    EXPECT_NEAR(k.width, kWidth, 0.01);
  }
  // Each trace runs from the centre to the pad edge plus the gap.
  std::vector<double> ends;
  for (LdmNode *n : nodes(LDM_ITEM_LINE)) {
    const LdmLine *l = data<LdmLine>(n);
    ASSERT_EQ(l->PN, 2);
    EXPECT_EQ(l->LAYER, 0);
    EXPECT_NEAR(l->P[0].x, 1000, 0.01);
    EXPECT_NEAR(l->P[0].y, 1400, 0.01);
    ends.push_back(std::hypot(l->P[1].x - 1000, l->P[1].y - 1400));
  }
  for (double e : ends) EXPECT_NEAR(e, 20 + 5, 0.01);
}

TEST_F(HeatTrap, ViaFillNetMakesANetlessViaAPadOfTheNet) {
  struct Case {
    const char *rule;  // "viafillnet" of the via node, null none
    std::string want;  // sides of the via
  } cases[] = {{nullptr, ""}, {"gnd", "LRBT"}, {"sig", ""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.rule ? c.rule : "none");
    fresh();
    Board b = board();
    data<LdmVia>(b.via)->TREE = -1;
    if (c.rule) {
      const std::string text = std::string(":pcb_rules:viafillnet='") + c.rule + "';";
      const char *names[] = {text.c_str()};
      int slot = -1;
      ASSERT_EQ(rul_attach(LDM_ROBJ_ITEM, -1, names, 1, ldm_rulecallback, &slot), 0);
      b.via->RULEOBJID = slot;
      ASSERT_EQ(ldm_loadrules(1), 0);
    }
    run(b, 3);
    ASSERT_EQ(led_heattraps(), 0);
    EXPECT_EQ(sides(b)[2], c.want);
  }
}

TEST_F(HeatTrap, LayerFilterOfTheRun) {
  // Top layer 3, inner layers 1 and 2.
  ldm_elem.state.T = ldm_elem.state.L = 3, ldm_elem.state.B = 0;
  struct Case {
    int fill, item, match;
  } cases[] = {
      {0, 0, 1},
      {0, 1, 0},
      {0, LDM_LAYER_ALL, 1},
      {1040, LDM_LAYER_ALL, 0},
      {-5, 3, 1},
      {-5, 2, 0},
      {1, LDM_LAYER_INNER, 1},
      {2, LDM_LAYER_INNER, 1},
      {0, LDM_LAYER_INNER, 0},
      {3, LDM_LAYER_INNER, 0},
      {1040, 1040, 1},
  };
  for (const Case &c : cases) {
    led_fillrun().layer = c.fill;
    EXPECT_EQ(led_fillscanlayer(c.item), c.match) << c.fill << " " << c.item;
  }
}

TEST_F(HeatTrap, ThroughTheFillDriver) {
  // The whole run from the editor's settings: D = 10, S = 2, spoke width 30, isolation only.
  const int mode0 = lyt_ipar(24), cut0 = lyt_ipar(25), inner0 = lyt_ipar(27), acute0 = lyt_ipar(29);
  const double d0 = lyt_dpar(3), s0 = lyt_dpar(4), w0 = lyt_dpar(5), h0 = lyt_dpar(6);
  struct Case {
    int mode;
    int spokes;        // spoke rectangles stored
    bool padscovered;  // fill copper over the pad centres
  } cases[] = {{0, 0, true}, {1, 12, false}, {2, 8, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    fresh();
    Board b = board();
    lyt_ipar(24) = c.mode, lyt_ipar(25) = 0, lyt_ipar(27) = 0, lyt_ipar(29) = 0;
    lyt_dpar(3) = kD, lyt_dpar(4) = kS, lyt_dpar(5) = kWidth, lyt_dpar(6) = 0;
    const auto *a = data<LdmPoly>(b.area);
    ASSERT_EQ(led_filldriver(b.area, a->P, a->PN, 0, 0, LDM_POLY_POWER, kGnd, 1, -1, 0, -1), 0);
    EXPECT_EQ(led_fillrun().abort, 0);
    int spokecount = 0, fills = 0;
    std::vector<bool> covered(3, false);
    for (LdmNode *n : nodes(LDM_ITEM_POLY)) {
      const LdmPoly *p = data<LdmPoly>(n);
      if (p->TYP != LDM_POLY_POWER) continue;
      EXPECT_EQ(p->TREE, kGnd);
      GeoWork w;
      ASSERT_EQ(geo_polybox(&w, p->P, p->PN), 0);
      const bool spoke =
          p->PN == 4 &&
          std::fabs(std::min(w.box.xmax - w.box.xmin, w.box.ymax - w.box.ymin) - kWidth) < 0.01;
      bool atpad = false;
      for (int k = 0; k < 3; ++k)
        atpad |= w.box.xmin <= b.px[k] + 0.01 && w.box.xmax >= b.px[k] - 0.01 &&
                 w.box.ymin <= b.py[k] + 0.01 && w.box.ymax >= b.py[k] - 0.01;
      if (spoke && atpad) {
        ++spokecount;
        continue;
      }
      ++fills;
      ASSERT_EQ(geo_preppoly(&w, p->P, p->PN), 0);
      for (int k = 0; k < 3; ++k)
        if (geo_pointpolydist(&w, b.px[k], b.py[k]) < 0) covered[size_t(k)] = true;
      geo_freeedges(&w);
    }
    EXPECT_GT(fills, 0);
    EXPECT_EQ(spokecount, c.spokes);
    // Pins get heat traps in modes 1 and 2 (cleared), the via only in mode 1.
    EXPECT_EQ(covered[0], c.padscovered);
    EXPECT_EQ(covered[1], c.padscovered);
    EXPECT_EQ(covered[2], c.mode != 1);
  }
  lyt_ipar(24) = mode0, lyt_ipar(25) = cut0, lyt_ipar(27) = inner0, lyt_ipar(29) = acute0;
  lyt_dpar(3) = d0, lyt_dpar(4) = s0, lyt_dpar(5) = w0, lyt_dpar(6) = h0;
}

TEST_F(HeatTrap, IndexedProbesStoreWhatThePlainWalkStores) {
  const int mode0 = lyt_ipar(24), cut0 = lyt_ipar(25), inner0 = lyt_ipar(27), acute0 = lyt_ipar(29);
  const double d0 = lyt_dpar(3), s0 = lyt_dpar(4), w0 = lyt_dpar(5), h0 = lyt_dpar(6);
  struct Case {
    unsigned seed;
    int mode;  // connection mode: all pads, neighbour probe; polygon or trace spokes
  } cases[] = {{1, 1 | 4}, {2, 1 | 4 | 8}, {3, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.seed);
    std::vector<std::string> out[2];
    for (int plain : {1, 0}) {
      fresh();
      lyt_ipar(24) = c.mode, lyt_ipar(25) = 0, lyt_ipar(27) = 0, lyt_ipar(29) = 0;
      lyt_dpar(3) = kD, lyt_dpar(4) = kS, lyt_dpar(5) = kWidth, lyt_dpar(6) = 0;
      LdmNode *area = generated(c.seed);
      const auto *a = data<LdmPoly>(area);
      led_heatsetplain(plain);
      const int rc = led_filldriver(area, a->P, a->PN, 0, 0, LDM_POLY_POWER, kGnd, 1, -1, 0, -1);
      led_heatsetplain(0);
      ASSERT_EQ(rc, 0);
      ASSERT_EQ(led_fillrun().abort, 0);
      out[plain] = stored(area);
    }
    EXPECT_EQ(out[0], out[1]);
    // Spokes (traces, or polygons of four points) were stored, and obstacles kept sides of
    // the 95 gnd pads free.
    int spokes = 0;
    for (const std::string &item : out[0])
      spokes += c.mode & 8 ? item.rfind("line", 0) == 0 : item.find(" n=4:") != std::string::npos;
    EXPECT_GT(spokes, 100);
    EXPECT_LT(spokes, 4 * (80 + 15));
  }
  lyt_ipar(24) = mode0, lyt_ipar(25) = cut0, lyt_ipar(27) = inner0, lyt_ipar(29) = acute0;
  lyt_dpar(3) = d0, lyt_dpar(4) = s0, lyt_dpar(5) = w0, lyt_dpar(6) = h0;
}

}  // namespace
