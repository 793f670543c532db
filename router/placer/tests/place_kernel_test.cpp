// The placement kernel on tiny jobs with hand-computed results: grid rounding, position types,
// cost terms, prepare, clusters and their order, area order, the fit test, the rotation skip
// rule and the edge cases of placement.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "place_host.h"

using namespace plctest;

namespace {

const double kUnit = 1.0 / 960;

TEST(PlaceKernel, GridRaiseAndLower) {
  struct {
    double v, grid, raised, lowered;
  } cases[] = {
      {25, 24, 48, 24},          {-25, 24, -24, -48}, {48, 24, 48, 48},
      {48.01, 24, 48.01, 48.01}, {48.02, 24, 72, 48}, {-48.02, 24, -48, -72},
      {-47.995, 24, -24, -48},   {-0.5, 24, 0, -24},  {7, 0, 7, 7},
      {0.3, 0.25, 0.5, 0.25},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.v) + " on " + std::to_string(c.grid));
    EXPECT_DOUBLE_EQ(plc_raise(c.v, c.grid), c.raised);
    EXPECT_DOUBLE_EQ(plc_lower(c.v, c.grid), c.lowered);
  }
}

// Position types around R = (100, 200)-(140, 230) for a 10 x 6 box.
TEST(PlaceKernel, PositionTypes) {
  RtePlcRect r{100, 200, 140, 230, 0, -2, 7, 0};
  struct {
    double x0, y0, side;
  } cases[] = {
      {100, 194, 40}, {130, 194, 40}, {140, 200, 30}, {140, 224, 30},
      {130, 230, 40}, {100, 230, 40}, {90, 224, 30},  {90, 200, 30},
      {140, 194, -1}, {140, 230, -1}, {90, 230, -1},  {90, 194, -1},
  };
  for (int type = 0; type < 12; ++type) {
    SCOPED_TRACE(type);
    double x0, y0, side;
    plc_corner(type, r, 10, 6, &x0, &y0, &side);
    EXPECT_EQ(x0, cases[type].x0);
    EXPECT_EQ(y0, cases[type].y0);
    EXPECT_EQ(side, cases[type].side);
  }
}

// A job of one 10 x 6 part (origin at its lower-left corner, one pin at (5, 3)) beside a
// rectangle R = (100, 200)-(140, 230); outline on request.
void cost_job(bool outline) {
  ASSERT_EQ(a_init(kUnit, 0), 0);
  if (outline) {
    rectpoly(-5000, -5000, 5000, 5000);
    ASSERT_EQ(a_border(), 0);
  }
  ASSERT_EQ(a_plcpart(1, 1, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 10, 6), 0);
  ASSERT_EQ(a_plcpin(0, 1, 5, 3, 1, -1, -1, -1, -1, -1), 0);
  PlcJob &j = plc_job();
  j.rects.push_back(RtePlcRect{100, 200, 140, 230, 0, -2, 7, 0});
  PlcContext &c = plc_ctx();
  c.sx = c.sy = 0;
  c.order = 2;
  double *e = c.ext;
  e[0] = 0, e[1] = 0, e[2] = 200, e[3] = 300;
}

void set_box(double x0, double y0, double x1, double y1) {
  PlcJob &j = plc_job();
  j.boxes.assign(1, RtePlcNetBox{x0, y0, x1, y1, 1});
  j.boxbase = (x1 - x0) + (y1 - y0);
}

double cost_of(int type, int rot, int mirror) {
  PlcJob &j = plc_job();
  const RtePlcPart &p = j.parts[0];
  bool odd = rot % 2 != 0;
  PlcTry t{0, type, rot, mirror, 0, 0, -1, 0};
  plc_corner(type, j.rects[0], odd ? p.h : p.w, odd ? p.w : p.h, &t.x0, &t.y0, &t.side);
  double cost = -99, ox, oy;
  EXPECT_EQ(plc_evaluate(t, &cost, &ox, &oy), 1);
  return cost;
}

TEST(PlaceKernel, CostTerms) {
  Host h;
  bind(&h);
  cost_job(true);
  // Type 0: box (100, 194)-(110, 200), pin at (105, 197); side 40, seg 30 x 1 box x 0.1.
  set_box(105, 190, 105, 190);  // pin 7 above the box: d = 7
  EXPECT_DOUBLE_EQ(cost_of(0, 0, 0), 3 + 0 + 7);
  set_box(100, 180, 104, 196);  // base 20; pin 1 right of it and 1 above: d = 2
  EXPECT_DOUBLE_EQ(cost_of(0, 0, 0), 3 + 20 + 2);
  set_box(0, 0, 200, 300);  // pin inside: the distance of the origin from the start point
  EXPECT_DOUBLE_EQ(cost_of(0, 0, 0), 3 + 500 + (100 + 194));
  EXPECT_DOUBLE_EQ(cost_of(8, 0, 0), 0 + 500 + (140 + 194));  // diagonal: no segment term
  // Type 2 compares the heights: 30 - 6; type 2 at rotation 1 compares 30 - 10.
  set_box(145, 203, 145, 203);  // pin of type 2 at (145, 203): d = 0, origin (140, 200)
  EXPECT_DOUBLE_EQ(cost_of(2, 0, 0), 24 * 0.1 + 0 + 340);
  // Rotation 1: box 6 x 10 at (140, 200); origin (146, 200); pin (143, 205): d = 2 + 2.
  EXPECT_DOUBLE_EQ(cost_of(2, 1, 0), 20 * 0.1 + 0 + 4);
  plc_job().boxes.clear();  // no boxes: the start distance alone
  plc_job().boxbase = 0;
  EXPECT_DOUBLE_EQ(cost_of(5, 0, 0), 0 + 0 + 100 + 230);
  rte_plcreset();
}

TEST(PlaceKernel, CostWithoutOutlineAndSideFactor) {
  Host h;
  bind(&h);
  cost_job(false);
  set_box(105, 190, 105, 190);
  // Inside the extent (0, 0)-(200, 300): x 0.9.
  EXPECT_DOUBLE_EQ(cost_of(0, 0, 0), (3 + 0 + 7) * 0.9);
  // Type 2 at rotation 0 past a narrower extent grows it: EW 150, EH 300.
  plc_ctx().ext[2] = 145;
  set_box(145, 203, 145, 203);
  EXPECT_DOUBLE_EQ(cost_of(2, 0, 0), 24 * 0.1 + 0 + 340 + (150 + std::sqrt(150.0 * 300)) * 0.2);
  plc_ctx().ext[2] = 200;
  // A large part on layer 0 only costs 1.5 times at even rotations; on the top layer at odd.
  RtePlcPart &p = plc_job().parts[0];
  p.ckind = PLC_CK_LARGE;
  p.sidemask = 1;
  set_box(105, 190, 105, 190);
  EXPECT_DOUBLE_EQ(cost_of(0, 0, 0), (3 + 0 + 7) * 0.9 * 1.5);
  EXPECT_DOUBLE_EQ(cost_of(0, 2, 1), cost_of(0, 2, 0) / 1.5);  // mirrored: layer 0 becomes top
  p.sidemask = 3;
  EXPECT_DOUBLE_EQ(cost_of(0, 0, 0), (3 + 0 + 7) * 0.9);
  rte_plcreset();
}

TEST(PlaceKernel, AreaCost) {
  Host h;
  bind(&h);
  cost_job(false);
  plc_ctx().order = 1;
  EXPECT_EQ(cost_of(0, 0, 0), -0.5);  // inside the extent (0, 0)-(200, 300)
  plc_ctx().ext[2] = 105;             // the box reaches to 110: EW 110, EH 300
  EXPECT_DOUBLE_EQ(cost_of(0, 0, 0), (110.0 - 300) * (110 - 300) + 110.0 * 300);
  rte_plcreset();
  bind(&h);
  cost_job(true);
  plc_ctx().order = 1;
  EXPECT_EQ(cost_of(0, 0, 0), 0);
  rte_plcreset();
}

// Prepare: pins sorted by net (unconnected first, equal nets in their order), net classes,
// cluster kinds and grown boxes.
TEST(PlaceKernel, Prepare) {
  Host h;
  ASSERT_EQ(open_job(&h), 0);
  // Seven parts; net 1 on three (global: more than 7 / 3), net 2 on two, net 3 on one.
  ASSERT_EQ(a_plcpart(0, 1, 0, 0, 0, 0, 7, 0, 0, -1, 3, 1, 10, 4), 0);
  int nets0[] = {3, -1, 2, 3, 1};
  for (int k = 0; k < 5; ++k) ASSERT_EQ(a_plcpin(k, 0, k, 0, nets0[k], -1, -1, -1, -1, -1), 0);
  ASSERT_EQ(a_plcpart(1, 1, 0, 0, 0, 0, 7, 0, 0, -1, 3, 1, 10, 4), 0);  // two pins on net 1
  ASSERT_EQ(a_plcpin(0, 1, 0, 0, 1, -1, -1, -1, -1, -1), 0);
  ASSERT_EQ(a_plcpin(1, 1, 1, 0, 1, -1, -1, -1, -1, -1), 0);
  ASSERT_EQ(a_plcpart(2, 1, 0, 0, 0, 0, 7, 0, 0, -1, 3, 1, 10, 4), 0);
  ASSERT_EQ(a_plcpin(0, 2, 0, 0, 1, -1, -1, -1, -1, -1), 0);
  ASSERT_EQ(a_plcpin(1, 2, 1, 0, 2, -1, -1, -1, -1, -1), 0);
  for (int p = 3; p < 7; ++p) ASSERT_EQ(a_plcpart(p, 1, 0, 0, 0, 0, 7, 0, 0, -1, 3, 1, 10, 4), 0);
  double e = 2, g = 4;
  a_setdist(2, &e);
  a_setdist(0, &g);
  a_setdist(1, &g);
  PlcContext &c = plc_ctx();
  plc_beginrun(0);
  PlcJob &j = plc_job();
  std::vector<int> order;
  for (int q = j.parts[0].firstpin; q >= 0; q = j.pins[q].next) order.push_back(j.pins[q].number);
  EXPECT_EQ(order, (std::vector<int>{1, 3, 0, 2, 4}));  // net slots -1, 0, 0, 1, 2
  // Net slots in order of first use: nets 3, 2, 1; equal nets keep their list order.
  EXPECT_EQ(j.nets[2].netclass, PLC_NET_GLOBAL);
  EXPECT_EQ(j.nets[1].netclass, PLC_NET_PAIR);
  EXPECT_EQ(j.nets[0].netclass, PLC_NET_OTHER);
  EXPECT_EQ(j.parts[0].ckind, PLC_CK_LARGE);
  EXPECT_EQ(j.parts[1].ckind, PLC_CK_DECOUPLE);  // both pins on the global net
  EXPECT_EQ(j.parts[2].ckind, PLC_CK_SMALL);
  EXPECT_EQ(j.incid[0 * 3 + 2], 1);
  EXPECT_EQ(j.incid[1 * 3 + 2], 2);
  // Grown without snap: 2 on every side; the decoupling part keeps its box.
  EXPECT_EQ(j.parts[0].ox, 5);
  EXPECT_EQ(j.parts[0].w, 14);
  EXPECT_EQ(j.parts[0].oy, 3);
  EXPECT_EQ(j.parts[0].h, 8);
  EXPECT_EQ(j.parts[1].ox, 3);
  EXPECT_EQ(j.parts[1].w, 10);
  rte_plcreset();

  // With snap: offset 3 + 2 raised to 8 (width 12 + 3), width 15 + 2 raised to 20.
  bind(&h);
  a_setdist(2, &e);
  a_setdist(0, &g);
  a_setdist(1, &g);
  ASSERT_EQ(a_init(kUnit, 0), 0);
  ASSERT_EQ(a_plcpart(0, 1, 0, 0, 0, 0, 7, 0, 0, -1, 3, 1, 10, 4), 0);
  a_setpar(3, 1);
  plc_beginrun(1);
  EXPECT_EQ(plc_job().parts[0].ox, 8);
  EXPECT_EQ(plc_job().parts[0].w, 20);
  EXPECT_EQ(plc_job().parts[0].oy, 4);  // 1 + 2 raised to 4, height 4 + 2 + 1 + 2 -> 12
  EXPECT_EQ(plc_job().parts[0].h, 12);
  EXPECT_EQ(c.order, 0);
  rte_plcreset();
}

// The parts tried, in the order of their first try after another part.
std::vector<int> g_seq;
void record_try(int part, int, int, int, int) {
  if (g_seq.empty() || g_seq.back() != part) g_seq.push_back(part);
}

// Parts: 0 R (4 pins: n1, n2, GND, VCC), 1 A (n1, n3), 2 C1 and 3 C2 (GND, VCC), 4 B (n4, n5),
// 5 D (n2, n6, GND, VCC). GND and VCC are global (on 4 of 6 parts).
void cluster_job() {
  ASSERT_EQ(a_init(kUnit, 0), 0);
  rectpoly(0, 0, 2000, 2000);
  ASSERT_EQ(a_border(), 0);
  const std::vector<std::vector<int>> nets = {{1, 2, 90, 91}, {1, 3}, {90, 91},
                                              {90, 91},       {4, 5}, {2, 6, 90, 91}};
  for (int p = 0; p < 6; ++p) {
    ASSERT_EQ(a_plcpart(p, p, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 40, 30), 0);
    for (int k = 0; k < (int)nets[p].size(); ++k)
      ASSERT_EQ(a_plcpin(k, p, k * 10, 10, nets[p][k], -1, -1, -1, -1, -1), 0);
  }
  plc_ctx().ontry = record_try;
  g_seq.clear();
}

TEST(PlaceKernel, ClustersAndTheirOrder) {
  Host h;
  bind(&h);
  cluster_job();
  a_setpar(6, 4);  // 3 clusters / 4 retry passes: no re-placement
  plc_beginrun(0);
  plc_formclusters();
  PlcJob &j = plc_job();
  ASSERT_EQ(j.clusters.size(), 3u);
  EXPECT_EQ(j.clusters[0].root, 0);
  EXPECT_EQ(std::vector<int>(j.members.begin() + j.clusters[0].first,
                             j.members.begin() + j.clusters[0].end),
            (std::vector<int>{1, 2}));  // A by n1, C1 by GND and VCC; C2: one decoupling part
  EXPECT_EQ(j.clusters[0].decouple, 1);
  EXPECT_EQ(j.clusters[1].root, 5);
  EXPECT_EQ(std::vector<int>(j.members.begin() + j.clusters[1].first,
                             j.members.begin() + j.clusters[1].end),
            (std::vector<int>{3}));
  EXPECT_EQ(j.clusters[2].root, 4);
  EXPECT_EQ(j.clusters[2].first, j.clusters[2].end);
  EXPECT_EQ(j.conn[0 * 6 + 1], 1);
  EXPECT_EQ(j.conn[0 * 6 + 5], 1);
  EXPECT_EQ(j.conn[0 * 6 + 2], 0);  // global nets make no connection
  plc_clusterorder();
  // First R (4 pins; D has as many, the earlier wins), then D (connected to R), then B.
  EXPECT_EQ(g_seq, (std::vector<int>{0, 1, 2, 5, 3, 4}));
  EXPECT_EQ(plc_ctx().progtotal, (4 + 3) * 6 / 2);
  rte_plcreset();
}

TEST(PlaceKernel, ReplacementAfterEveryClusterWithTwoRetryPasses) {
  Host h;
  bind(&h);
  cluster_job();
  int unplaced = -1;
  ASSERT_EQ(a_autoplc(0, 0, 0, &unplaced), 0);  // 3 clusters / 2 passes: every cluster
  EXPECT_EQ(unplaced, 0);
  EXPECT_EQ(g_seq, (std::vector<int>{0, 1, 2, 0, 1, 2, 5, 3, 0, 1, 2, 5, 3, 4, 0, 1, 2, 5, 3}));
  // Every re-placement released its rectangles first.
  int released = 0;
  for (const Draw &d : h.draws) released += d.mode == 1;
  EXPECT_EQ(released, 3 + 5 + 5);
  rte_plcreset();
}

TEST(PlaceKernel, AreaOrderLargestFirst) {
  Host h;
  ASSERT_EQ(open_job(&h), 0);
  double sizes[][2] = {{10, 10}, {30, 5}, {20, 20}, {5, 30}, {40, 1}};
  for (int p = 0; p < 5; ++p)
    ASSERT_EQ(a_plcpart(p, p, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, sizes[p][0], sizes[p][1]), 0);
  plc_ctx().ontry = record_try;
  g_seq.clear();
  ASSERT_EQ(a_autoplc(3, 0, 0, nullptr), 0);
  EXPECT_EQ(g_seq, (std::vector<int>{4, 2, 1, 3, 0}));  // 41, 40, 35, 35 (earlier), 20
  rte_plcreset();
}

// The fit test against outlines with arcs and keep-outs.
TEST(PlaceKernel, FitTest) {
  struct Pt {
    double x, y;
    int kind;
  };
  const std::vector<Pt> rounded = {{0, 0, 0},     {1000, 0, 0},   {1000, 800, 0},
                                   {800, 800, 1}, {800, 1000, 0}, {0, 1000, 0}};
  const std::vector<Pt> notch = {{0, 0, 0},    {480, 0, 0},     {500, 300, 0}, {520, 0, 0},
                                 {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}};
  const std::vector<Pt> bite = {{0, 0, 0},      {1000, 0, 0},   {1000, 1000, 0}, {600, 1000, 0},
                                {500, 1000, 2}, {400, 1000, 0}, {0, 1000, 0}};
  const double c = 800 + 200.02 / std::sqrt(2.0);  // a corner 0.02 outside the arc
  struct {
    const char *name;
    const std::vector<Pt> *outline;
    double x0, y0, x1, y1;
    int fits;
  } cases[] = {
      {"inside", &rounded, 100, 100, 200, 150, 1},
      {"deep inside", &rounded, 300, 300, 500, 500, 1},
      {"corner 0.02 out of the arc", &rounded, 700, 700, c, c, 0},
      {"near the arc", &rounded, 700, 700, 930, 930, 1},
      {"flush right edge, centre too close", &rounded, 900, 100, 1000, 200, 0},
      {"across the left edge", &rounded, -50, 100, 50, 200, 0},
      {"outline corner inside", &notch, 490, 295, 890, 695, 0},
      {"beside the notch", &notch, 600, 100, 900, 400, 1},
      {"arc crosses the top edge", &bite, 300, 30, 700, 930, 0},
      {"below the bite", &bite, 300, 30, 700, 850, 1},
  };
  for (auto &t : cases) {
    SCOPED_TRACE(t.name);
    Host h;
    ASSERT_EQ(open_job(&h), 0);
    a_clrpoly();
    for (const Pt &p : *t.outline) ASSERT_EQ(a_polypoint(p.x, p.y, p.kind), 0);
    ASSERT_EQ(a_border(), 0);
    EXPECT_EQ(plc_fits(t.x0, t.y0, t.x1, t.y1, 7), t.fits);
    rte_plcreset();
  }
}

TEST(PlaceKernel, KeepOutsBySideMask) {
  struct {
    int area, m, fits;
    double x0, y0, x1, y1;
  } cases[] = {
      {1, 1, 0, 150, 150, 300, 300}, {1, 2, 1, 150, 150, 300, 300}, {6, 2, 0, 150, 150, 300, 300},
      {6, 1, 1, 150, 150, 300, 300}, {7, 4, 0, 120, 120, 130, 130}, {7, 4, 0, 0, 0, 500, 500},
      {7, 7, 1, 300, 300, 400, 400}, {0, 7, 0, 150, 150, 300, 300},
  };
  for (auto &t : cases) {
    SCOPED_TRACE(std::to_string(t.area) + " / " + std::to_string(t.m));
    Host h;
    ASSERT_EQ(open_job(&h), 0);
    rectpoly(100, 100, 200, 200);
    ASSERT_EQ(a_plcfarea(t.area), 0);
    int fits = t.area == 0 ? 1 : t.fits;  // an area of mask 0 matches no side
    EXPECT_EQ(plc_fits(t.x0, t.y0, t.x1, t.y1, t.m), fits);
    rte_plcreset();
  }
}

// Tries of one part at the start point in a 100 x 1000 outline, seen through the test hook.
std::vector<int> g_rots;
void record_rot(int, int, int rot, int, int) { g_rots.push_back(rot); }

TEST(PlaceKernel, RotationSkipRule) {
  struct {
    const char *name;
    double w, h;
    int mode;
    std::vector<int> tried;
  } cases[] = {
      {"0 fails, 1 fits", 200, 50, 1, {0, 1, 3}},
      {"both fit", 50, 50, 1, {0, 1, 2, 3}},
      {"0 fits, 1 fails", 50, 200, 1, {0, 1, 2}},
      {"both fail", 200, 200, 1, {0, 1}},
      {"mode 0", 50, 50, 0, {0, 1}},
      {"mode 2", 50, 50, 2, {0}},
      {"mode 3", 50, 50, 3, {1}},
      {"mode 4", 50, 50, 4, {0, 1, 2, 3}},
  };
  for (auto &t : cases) {
    SCOPED_TRACE(t.name);
    Host h;
    ASSERT_EQ(open_job(&h), 0);
    rectpoly(0, 0, 100, 1000);
    ASSERT_EQ(a_border(), 0);
    a_setpar(5, t.mode);
    ASSERT_EQ(a_plcpart(1, 1, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, t.w, t.h), 0);
    plc_ctx().ontry = record_rot;
    g_rots.clear();
    ASSERT_EQ(a_autoplc(2, 10, 10, nullptr), 0);
    EXPECT_EQ(g_rots, t.tried);
    rte_plcreset();
  }
}

// Without outline or rectangles in area order 1: the first part goes to the start point; the
// next feasible try inside the extent costs -0.5, so the first such try wins.
TEST(PlaceKernel, AreaCostFirstFeasibleTry) {
  for (int outline = 0; outline <= 1; ++outline) {
    SCOPED_TRACE(outline);
    Host h;
    ASSERT_EQ(open_job(&h), 0);
    if (outline) {
      rectpoly(-1000, -1000, 1000, 1000);
      ASSERT_EQ(a_border(), 0);
    }
    a_setpar(5, 2);
    ASSERT_EQ(a_plcpart(1, 1, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 100, 100), 0);
    ASSERT_EQ(a_plcpart(2, 1, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 50, 50), 0);
    ASSERT_EQ(a_autoplc(2, 10, 20, nullptr), 0);
    ASSERT_EQ(h.stores.size(), 2u);
    EXPECT_EQ(h.stores[0].x, 10);
    EXPECT_EQ(h.stores[0].y, 20);
    // The start point overlaps part 1. Without outline no try of part 2 stays inside the
    // 100 x 100 extent: the side types cost 17,500 ((100 - 150)^2 + 100 x 150), the diagonal
    // ones 22,500, and type 0 (below, left-aligned) is the first of the cheapest; with outline
    // every feasible try costs 0 and type 0 is the first feasible one.
    EXPECT_EQ(h.stores[1].x, 10);
    EXPECT_EQ(h.stores[1].y, -30);
    rte_plcreset();
  }
}

TEST(PlaceKernel, InsideTheExtentCostsMinusHalf) {
  Host h;
  ASSERT_EQ(open_job(&h), 0);
  a_setpar(5, 2);
  ASSERT_EQ(a_plcpart(1, 1, 0, 0, 0, 0, 7, 1, 1, -1, 0, 0, 100, 100), 0);  // placed at (0, 0)
  ASSERT_EQ(a_plcpart(2, 1, 300, 0, 0, 0, 7, 1, 1, -1, 0, 0, 100, 100), 0);
  ASSERT_EQ(a_plcpart(3, 1, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 50, 50), 0);
  ASSERT_EQ(a_autoplc(2, 1000, 1000, nullptr), 0);
  // The extent (0, 0)-(400, 100): the first try inside it is type 2 of part 1: right of it.
  EXPECT_EQ(h.stores[2].x, 100);
  EXPECT_EQ(h.stores[2].y, 0);
  rte_plcreset();
}

TEST(PlaceKernel, UnplaceablePartCountedOnce) {
  Host h;
  ASSERT_EQ(open_job(&h), 0);
  rectpoly(0, 0, 1000, 1000);
  ASSERT_EQ(a_border(), 0);
  // Two large parts (4 pins, clusters of their own) that each fill most of the board; with one
  // retry pass the re-placement after the second cluster tries both again.
  for (int p = 0; p < 2; ++p) {
    ASSERT_EQ(a_plcpart(p, 1, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 800, 800), 0);
    for (int k = 0; k < 4; ++k) ASSERT_EQ(a_plcpin(k, p, k, 0, 10 + p, -1, -1, -1, -1, -1), 0);
  }
  a_setpar(6, 1);
  plc_ctx().ontry = record_try;
  g_seq.clear();
  int unplaced = -1;
  ASSERT_EQ(a_autoplc(1, 100, 100, &unplaced), 0);  // cluster order from (100, 100)
  EXPECT_EQ(g_seq, (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(unplaced, 1);
  EXPECT_EQ(plc_job().parts[1].state & PLC_NOPLACE, PLC_NOPLACE);
  EXPECT_EQ(h.stores[0].x, 100);
  EXPECT_EQ(h.stores[1].mirror, -1);
  rte_plcreset();
}

TEST(PlaceKernel, MirrorRanges) {
  struct {
    int modebits, smdmode, pins;
    std::vector<int> mirrors;
  } cases[] = {
      {1, 0, 2, {0}},
      {1, 1, 2, {0, 1}},
      {2, 2, 2, {0, 1}},
      {1, 2, 3, {0}},
      {1, 3, 3, {1}},
      {7, 3, 3, {0}},
      {1 | PLC_ALWAYSMIR, 0, 3, {1}},
      {2 | PLC_NEVERMIR, 3, 3, {0}},
      {4 | PLC_ALWAYSMIR, 0, 3, {1}},
  };
  static std::vector<int> seen;
  for (auto &t : cases) {
    SCOPED_TRACE(std::to_string(t.modebits) + " / " + std::to_string(t.smdmode));
    Host h;
    ASSERT_EQ(open_job(&h), 0);
    a_setpar(4, t.smdmode);
    a_setpar(7, 2);
    a_setpar(5, 2);
    ASSERT_EQ(a_plcpart(1, 1, 0, 0, 0, 0, t.modebits, 0, 0, -1, 0, 0, 10, 10), 0);
    for (int k = 0; k < t.pins; ++k) ASSERT_EQ(a_plcpin(k, 1, k, 0, -1, -1, -1, -1, -1, -1), 0);
    seen.clear();
    plc_ctx().ontry = [](int, int, int, int mirror, int) { seen.push_back(mirror); };
    ASSERT_EQ(a_autoplc(2, 0, 0, nullptr), 0);
    EXPECT_EQ(seen, t.mirrors);
    rte_plcreset();
  }
}

// Parts on opposite single sides may overlap; nothing overlaps a through-hole part.
TEST(PlaceKernel, SidesThatMayOverlap) {
  struct {
    int first, second;
    bool overlap;
  } cases[] = {{1, 2, true},  {2, 1, true},  {1, 1, false},
               {7, 1, false}, {2, 7, false}, {4, 1, true}};
  for (auto &t : cases) {
    SCOPED_TRACE(std::to_string(t.first) + " then " + std::to_string(t.second));
    Host h;
    ASSERT_EQ(open_job(&h), 0);
    a_setpar(5, 2), a_setpar(7, 2), a_setpar(4, 0);
    ASSERT_EQ(a_plcpart(1, 1, 0, 0, 0, 0, t.first, 1, 1, -1, 0, 0, 100, 100), 0);
    ASSERT_EQ(a_plcpart(2, 1, 0, 0, 0, 0, t.second, 0, 0, -1, 0, 0, 100, 100), 0);
    ASSERT_EQ(a_autoplc(3, 0, 0, nullptr), 0);  // normal cost: the start point is cheapest
    bool same = h.stores[1].x == 0 && h.stores[1].y == 0;
    EXPECT_EQ(same, t.overlap);
    rte_plcreset();
  }
}

// A global net counts for a member's net boxes (from its root) but not for the root's.
TEST(PlaceKernel, GlobalNetsInNetBoxes) {
  Host h;
  bind(&h);
  cluster_job();
  plc_beginrun(0);
  plc_formclusters();
  PlcJob &j = plc_job();
  // Place C2 (part 3, GND and VCC only) and D's partner R by hand.
  j.parts[3].state |= PLC_PLACED;
  j.parts[3].x = 500, j.parts[3].y = 500;
  plc_netboxes(5, 0, 6, 1);  // D: connected parts only, global nets ignored: C2 is neither
  EXPECT_TRUE(j.boxes.empty());
  plc_netboxes(5, 3, 4, 0);  // from C2 alone, all nets: GND and VCC
  ASSERT_EQ(j.boxes.size(), 4u);
  int valid = 0;
  for (const RtePlcNetBox &b : j.boxes) valid += b.valid;
  EXPECT_EQ(valid, 2);
  rte_plcreset();
}

// Faults mended: the lengths return to caller units on every exit; a_init starts the extent
// as a new process has it; a cluster whose root has no pin is still placed.
TEST(PlaceKernel, LengthsReturnToCallerUnitsAfterAFailedRun) {
  Host h;
  h.failin = "draw";
  h.failat = 2;
  bind(&h);
  double gx = 0.025, gy = 0.05, ex = 0.005;
  a_setdist(0, &gx), a_setdist(1, &gy), a_setdist(2, &ex);
  ASSERT_EQ(a_init(1.0, 0), 0);  // inches: scale 960
  for (int p = 0; p < 3; ++p)
    ASSERT_EQ(a_plcpart(p, 1, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 0.1, 0.1), 0);
  EXPECT_EQ(a_autoplc(2, 0, 0, nullptr), -1);
  EXPECT_EQ(kind(), RTE_PLCERR_HOOK);
  double back[3] = {-1.0, -1.0, -1.0};
  for (int i = 0; i < 3; ++i) a_setdist(i, &back[i]);
  EXPECT_EQ(back[0], gx);
  EXPECT_EQ(back[1], gy);
  EXPECT_EQ(back[2], ex);
  rte_plcreset();
}

// The first part of a job without outline has only the start point to go to; between its
// rotations the area cost decides by the extent before the first rectangle.
double first_angle(Host &h) {
  h.stores.clear();
  EXPECT_EQ(a_init(kUnit, 0), 0);
  EXPECT_EQ(a_plcpart(0, 1, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 30, 20), 0);
  EXPECT_EQ(a_autoplc(2, 0, 0, nullptr), 0);
  EXPECT_EQ(a_term(), 0);
  return h.stores.empty() ? -1 : h.stores[0].angle;
}

TEST(PlaceKernel, InitStartsTheExtentAfresh) {
  Host h;
  bind(&h);
  EXPECT_EQ(first_angle(h), 0);  // the zero box: both rotations cost the same, 0 is first
  // A job whose extent is (0, 0)-(1000, 5), under which quarter turn 1 would be cheaper.
  ASSERT_EQ(a_init(kUnit, 0), 0);
  a_setpar(5, 2);
  ASSERT_EQ(a_plcpart(0, 1, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 1000, 5), 0);
  ASSERT_EQ(a_autoplc(2, 0, 0, nullptr), 0);
  ASSERT_EQ(a_term(), 0);
  EXPECT_EQ(plc_ctx().ext[2], 1000);
  a_setpar(5, 1);
  EXPECT_EQ(first_angle(h), 0);
  rte_plcreset();
}

TEST(PlaceKernel, PinlessRootsArePlaced) {
  Host h;
  ASSERT_EQ(open_job(&h), 0);
  rectpoly(0, 0, 1000, 1000);
  ASSERT_EQ(a_border(), 0);
  for (int p = 0; p < 3; ++p) ASSERT_EQ(a_plcpart(p, 1, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 50, 50), 0);
  int unplaced = -1;
  ASSERT_EQ(a_autoplc(0, 0, 0, &unplaced), 0);
  EXPECT_EQ(unplaced, 0);
  for (const Store &s : h.stores) EXPECT_NE(s.mirror, -1);
  rte_plcreset();
}

// An abort stops the order; the parts not reached stay unplaced without the unplaceable bit,
// and the take-over still runs.
TEST(PlaceKernel, AbortStopsInOrder) {
  Host h;
  h.abortat = 2;
  ASSERT_EQ(open_job(&h), 0);
  for (int p = 0; p < 4; ++p) ASSERT_EQ(a_plcpart(p, 1, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 10, 10), 0);
  int unplaced = -1;
  ASSERT_EQ(a_autoplc(3, 0, 0, &unplaced), 0);
  EXPECT_EQ(unplaced, 0);
  ASSERT_EQ(h.stores.size(), 4u);
  EXPECT_NE(h.stores[0].mirror, -1);
  EXPECT_NE(h.stores[1].mirror, -1);
  EXPECT_EQ(h.stores[2].mirror, -1);
  EXPECT_EQ(h.stores[3].mirror, -1);
  EXPECT_EQ(plc_job().parts[3].state & PLC_NOPLACE, 0);
  EXPECT_EQ(h.calls("end"), 1);
  rte_plcreset();
}

// A second run in the same job keeps the rectangles of the first: no second rectangle for a
// part that holds one, none for a part that found no place, which stays counted.
TEST(PlaceKernel, SecondRunRecordsNoRectangleTwice) {
  Host h;
  ASSERT_EQ(open_job(&h), 0);
  rectpoly(0, 0, 300, 300);
  ASSERT_EQ(a_border(), 0);
  ASSERT_EQ(a_plcpart(0, 1, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 100, 100), 0);
  ASSERT_EQ(a_plcpart(1, 1, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 500, 500), 0);  // fits nowhere
  int unplaced = -1;
  ASSERT_EQ(a_autoplc(3, 50, 50, &unplaced), 0);
  EXPECT_EQ(unplaced, 1);
  ASSERT_EQ(plc_job().rects.size(), 1u);
  std::vector<Store> first = h.stores;
  h.stores.clear();
  ASSERT_EQ(a_autoplc(3, 50, 50, &unplaced), 0);
  EXPECT_EQ(unplaced, 1);  // still counted: the take-over reports it unplaced
  EXPECT_EQ(plc_job().rects.size(), 1u);
  ASSERT_EQ(h.stores.size(), 2u);
  EXPECT_EQ(h.stores[0].x, first[0].x);
  EXPECT_EQ(h.stores[0].y, first[0].y);
  EXPECT_EQ(h.stores[1].mirror, -1);
  rte_plcreset();
}

// State bytes from the host that carry the unplaceable bit: the count stays the number of parts
// left unplaced with it, never below zero (a placed part loses the bit; a re-placement of the
// large part 1 places it anew).
TEST(PlaceKernel, HostMarkedUnplaceablePartsKeepTheCountSound) {
  Host h;
  ASSERT_EQ(open_job(&h), 0);
  ASSERT_EQ(a_plcpart(0, 1, 0, 0, 0, 0, 7, PLC_NOPLACE, 0, -1, 0, 0, 10, 10), 0);
  ASSERT_EQ(a_plcpart(1, 1, 300, 300, 0, 0, 7, PLC_PLACED | PLC_NOPLACE, 0, -1, 0, 0, 20, 20), 0);
  for (int k = 0; k < 4; ++k) ASSERT_EQ(a_plcpin(k, 1, k, 0, 5, -1, -1, -1, -1, -1), 0);
  a_setpar(6, 1);
  int unplaced = -1;
  ASSERT_EQ(a_autoplc(1, 0, 0, &unplaced), 0);
  EXPECT_EQ(unplaced, 0);
  EXPECT_EQ(h.stores[0].mirror, 0);
  EXPECT_EQ(h.stores[1].mirror, 0);
  rte_plcreset();
}

// Later picks: the cluster whose root shares the most connections with the placed parts; a tie
// keeps the earlier cluster. R (slot 0) shares a nets with A (slot 1) and b nets with B (slot 2);
// all three have six pins, so the pin factor weighs them alike. Three pinless parts (their own
// clusters, scoring 0) make six, so that a net on two parts is not global.
TEST(PlaceKernel, LaterPicksAndTies) {
  struct {
    int a, b;
    std::vector<int> order;
  } cases[] = {{1, 1, {0, 1, 2, 3, 4, 5}},
               {1, 2, {0, 2, 1, 3, 4, 5}},
               {2, 1, {0, 1, 2, 3, 4, 5}},
               {0, 0, {0, 1, 2, 3, 4, 5}}};
  for (auto &t : cases) {
    SCOPED_TRACE(std::to_string(t.a) + " / " + std::to_string(t.b));
    Host h;
    ASSERT_EQ(open_job(&h), 0);
    rectpoly(0, 0, 3000, 3000);
    ASSERT_EQ(a_border(), 0);
    a_setpar(6, 10);  // 6 clusters / 10 retry passes: no re-placement
    std::vector<std::vector<int>> nets(3);
    for (int k = 0; k < 6; ++k) nets[0].push_back(100 + k);  // R's nets 100..105
    for (int k = 0; k < 6; ++k) nets[1].push_back(k < t.a ? 100 + k : 200 + k);
    for (int k = 0; k < 6; ++k) nets[2].push_back(k < t.b ? 103 + k : 300 + k);
    for (int p = 0; p < 3; ++p) {
      ASSERT_EQ(a_plcpart(p, p, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 60, 60), 0);
      for (int k = 0; k < 6; ++k)
        ASSERT_EQ(a_plcpin(k, p, k * 10, 0, nets[p][k], -1, -1, -1, -1, -1), 0);
    }
    for (int p = 3; p < 6; ++p)
      ASSERT_EQ(a_plcpart(p, p, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 20, 20), 0);
    plc_ctx().ontry = record_try;
    g_seq.clear();
    ASSERT_EQ(a_autoplc(0, 0, 0, nullptr), 0);
    EXPECT_EQ(g_seq, t.order);
    rte_plcreset();
  }
}

}  // namespace
