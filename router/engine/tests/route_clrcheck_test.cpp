// Geometric clearance check: pads, routes, stored traces and areas against via types, segment
// and rectangle probes; the exemptions of the own net and of traces; the single path; the
// shrinking of a rectangle probe; the design-rule blocks. Every distance a case sets up is
// measured by GEOS too, on the same outlines.
#include <cmath>
#include <tuple>
#include <vector>

#include "route_fx.h"
#include "route_geos.h"
#include "rte_clearance_int.h"
#include "rte_design_int.h"
#include "rte_grid_int.h"
#include "rte_kernel_int.h"
#include "rte_search_int.h"

namespace {

class RouteClrCheck : public RouteTest {
 protected:
  // A board of 2000 x 2000 caller units in gridless mode 2 (cell 120 engine units, clearance 40,
  // width 60) with pad stack 1 (an SMD square of half size 20 caller units on layer 0) and the
  // standard via stack 2 (a drilled square of half size 10 on both layers, via type 0).
  void board(int blocks = 0, int p56 = 0) {
    ASSERT_EQ(r_setpar(36, 2), 0);
    ASSERT_EQ(r_setpar(56, p56), 0);
    ASSERT_EQ(r_init(RT_UNIT, 1, 8, 12, 2, 0, nullptr, 0, 0, blocks, 0), 0);
    rt_square(0, 0, 2000, 2000);
    ASSERT_EQ(r_border(), 0);
    ASSERT_EQ(r_padstack(1, 0, 0, 0), 0);
    ASSERT_EQ(r_stdpad(1, 0, 1, 20), 0);
    ASSERT_EQ(r_padstack(2, 0, 0, 4), 0);
    ASSERT_EQ(r_stdpad(2, -1, 1, 10), 0);
    ASSERT_EQ(r_viastack(2), 0);
  }
  // Engine coordinates of a caller position.
  static double ex(double x) { return x * rte_en.scale + rte_en.ox; }
  static double ey(double y) { return y * rte_en.scale + rte_en.oy; }
  // A pin of pad stack 1 at the caller position (key: its own), with the design-rule block.
  void pin(int key, double x, double y, int block = 0) {
    ASSERT_EQ(r_plcpin(key, 0, -1, x, y, 0, 0, -1, 1, 12, 0, block), 0);
  }
  // A pin far from the others for a net that needs no pin of its own (key 1000 + number).
  void spare(int number) { pin(1000 + number, 1900, 100 + 40 * (number % 40)); }
  // A net of the keys (none: its spare pin) with the clearance (caller units), design-rule
  // block and group.
  void net(int number, std::vector<int> keys, double clr = 8, int block = 0, int group = 0) {
    if (keys.empty()) keys = {1000 + number};
    const int ints[8] = {0, 0, -1, 0, -1, -1, block, group};
    ASSERT_EQ(r_storecon(number, 0, (int)keys.size(), keys.data(), 1, &clr, 8, ints), 0);
  }
  void run(int anynet) { ASSERT_EQ(r_chgconpar(anynet, -1, 0, -1, 0), 0); }
  // The nets with their pin keys (none: a spare pin), then the run state.
  void nets(std::vector<std::pair<int, std::vector<int>>> list) {
    for (auto &n : list)
      if (n.second.empty()) spare(n.first);
    for (auto &n : list) net(n.first, n.second);
    run(list.front().first);
  }
  static int netof(int number) { return rte_netfind(number); }
  // A route of the net (engine units) on the layer, entered into the index; a point given with
  // layer -2 - obj is the via object obj.
  int route(int number, std::vector<GeoXY> pts, double width, int layer = 0,
            std::vector<int> vias = {}) {
    int r = -1;
    EXPECT_EQ(rt_frame([&] {
                r = rte_routenew(-1, 1, RTE_TK_OBJ, -1, RTE_TK_OBJ, -1, width, 0, 0, 0, 0,
                                 netof(number));
                RteRoute &rt = *rte_en.routes.at(r);
                int n = (int)pts.size();
                rt.geo = static_cast<RteGeoPt *>(rte_malloc(n * sizeof(RteGeoPt)));
                for (int i = 0; i < n; ++i) {
                  int flags = (i == 0 ? 0x10 : 0) | (i == n - 1 ? 0x20 : 0);
                  int l = layer;
                  if (i < (int)vias.size() && vias[i] >= 0) flags = 0x40, l = vias[i];
                  rt.geo[i] = RteGeoPt{(float)pts[i].x, (float)pts[i].y, l, flags};
                }
                rt.ngeo = n;
                rte_routeindex(r);
              }),
              0);
    return r;
  }
  // A router via of the net at the cell (owner route), in the index.
  int via(int number, int cx, int cy, int owner) {
    int o = -1;
    EXPECT_EQ(rt_frame([&] {
                const RteViaType &t = *rte_en.viatypes.at(0);
                o = rte_objadd(cx, cy, 0, netof(number), 1, RTE_OBJ_VIA, t.fp1, owner, 0, 0, 60, 0);
                rte_clrinsert(RTE_CLR_PAD, o, -1);
              }),
              0);
    return o;
  }
  // A keep-out area on layer 0 (engine units), in the index; the polygon's corners.
  static int keepout(std::vector<GeoXY> corners) {
    int a = -1;
    EXPECT_EQ(rt_frame([&] {
                int n = (int)corners.size();
                GeoPoint *p = static_cast<GeoPoint *>(rte_malloc(n * sizeof(GeoPoint)));
                for (int i = 0; i < n; ++i) p[i] = {(float)corners[i].x, (float)corners[i].y, 0};
                a = rte_areanew(p, n, 0, RTE_AREA_KEEPOUT, -1);
                rte_clrinsert(RTE_CLR_AREA, a, -1);
              }),
              0);
    return a;
  }
  static std::vector<GeoXY> box(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  }
  // The off-grid step check of the net's search (clearance 40, width 60) for the step from
  // cell (10, 20) to (11, 20) on layer 0.
  static int offgridstep(int number) {
    int r = -1;
    EXPECT_EQ(rt_frame([&] {
                rte_mazesetup({.net = netof(number), .maxvias = 5, .clr = 40, .width = 60});
                r = rte_offgridcheck(10, 20, 11, 20, 0);
              }),
              0);
    return r;
  }
  // rte_segshift of the segment (10, 20) .. (16, 20) of width 60 with clearance 40: the answer
  // and the shift.
  static std::pair<int, double> shift(int number, int allow) {
    int r = -1;
    double s = 99;
    EXPECT_EQ(
        rt_frame([&] { r = rte_segshift(10, 16, 20, 20, 0, netof(number), 40, 60, allow, &s); }),
        0);
    return {r, s};
  }
  // The check of a segment probe (kind 7) of half width hw on layer 0 with the net.
  int segcheck(double x1, double y1, double x2, double y2, double hw, double dist, int number,
               int traces = 1, int *path = nullptr) {
    int res = -1;
    rte_en.clr.probe = RteProbe{x1, y1, x2, y2, 0, hw, 0};
    EXPECT_EQ(rt_frame([&] {
                res = rte_clrcheck(RTE_CLR_SEG, 0, -1, dist, 0, 0, netof(number), traces, 0, path);
              }),
              0);
    return res;
  }
  // The check of via type 0 placed at the cell.
  int viacheck(int cx, int cy, double dist, int number, int traces = 1) {
    int res = -1;
    double g = rte_en.cell;
    EXPECT_EQ(rt_frame([&] {
                res = rte_clrcheck(RTE_CLR_VIATYPE, 0, -1, dist, cx * g, cy * g, netof(number),
                                   traces, 0, nullptr);
              }),
              0);
    return res;
  }
  // The pad of the via type at the cell as a polygon (engine units).
  static std::vector<GeoXY> viapad(int cx, int cy) {
    const RteViaType &t = *rte_en.viatypes.at(0);
    double x = cx * (double)rte_en.cell + t.px, y = cy * (double)rte_en.cell + t.py, h = 50;
    return {{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}};
  }
  // The pad of a pin (half size 100 engine units) at its engine centre.
  static std::vector<GeoXY> pinpad(double cx, double cy) {
    return {{cx - 100, cy - 100}, {cx + 100, cy - 100}, {cx + 100, cy + 100}, {cx - 100, cy + 100}};
  }
};

TEST_F(RouteClrCheck, PadAgainstASegmentInsideAndAtTheDistance) {
  board();
  pin(1, 500, 500);
  nets({{10, {1}}, {11, {}}});
  double cx = ex(500), cy = ey(500);
  // A segment probe of width 60 above the pad: its edge 40 - 0.1, then exactly 40, away.
  struct Case {
    double gap;
    int conflict;
  } cases[] = {{39.9, 1}, {40, 0}, {60, 0}, {0, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.gap);
    double y = cy + 100 + 30 + c.gap;
    RT_GEOS_NEAR(rt_geosgap(pinpad(cx, cy), {{cx - 300, y}, {cx + 300, y}}, 30), c.gap, 1e-3);
    EXPECT_EQ(segcheck(cx - 300, y, cx + 300, y, 30, 40, 11), c.conflict);
    // The pin's own net never conflicts.
    EXPECT_EQ(segcheck(cx - 300, y, cx + 300, y, 30, 40, 10), 0);
  }
}

TEST_F(RouteClrCheck, ViaTypesAgainstTheirOwnNetAndTraces) {
  board();
  pin(1, 500, 500);
  nets({{10, {1}}, {11, {}}});
  double g = rte_en.cell;
  const RteObj &p = *rte_en.objs.at(0);
  // A via of net 10 on its own pin's pad conflicts: a via type is not exempt from pads and
  // areas of its own net.
  EXPECT_EQ(viacheck(p.x, p.y, 40, 10), 1);
  // A trace of net 10 touching a via of net 10 does not (the via type's centre lies px, py
  // from its cell point).
  int cx = p.x + 20, cy = p.y;
  double tx = cx * g + rte_en.viatypes.at(0)->px + 80;
  route(10, {{tx, cy * g - 400}, {tx, cy * g + 400}}, 60);
  RT_GEOS_NEAR(rt_geosgap(viapad(cx, cy), {{tx, cy * g - 400}, {tx, cy * g + 400}}, 30), 0, 1e-3);
  EXPECT_EQ(viacheck(cx, cy, 40, 10), 0);
  // With traces not counted a via of net 11 next to the trace of net 10 is free; next to that
  // route's via point it is not.
  EXPECT_EQ(viacheck(cx, cy, 40, 11), 1);
  EXPECT_EQ(viacheck(cx, cy, 40, 11, 0), 0);
  int vx = cx + 20;
  int v = via(10, vx, cy, -1);
  route(10, {{vx * g - 200, cy * g}, {vx * g, cy * g}}, 60, 0, {-1, v});
  EXPECT_EQ(viacheck(vx + 1, cy, 40, 11, 0), 1);
  RT_GEOS_NEAR(rt_geosdist(viapad(vx, cy), viapad(vx + 1, cy)), 20, 1e-3);
}

TEST_F(RouteClrCheck, TheSinglePath) {
  board();
  nets({{10, {}}, {11, {}}, {12, {}}});
  double x = ex(1000), y = ey(1000);
  // Two routes of net 10 and one of net 11 cross a probe of net 12 in that order along x.
  int a = route(10, {{x, y - 200}, {x, y + 200}}, 60);
  int b = route(10, {{x + 200, y - 200}, {x + 200, y + 200}}, 60);
  int c = route(11, {{x + 400, y - 200}, {x + 400, y + 200}}, 60);
  int path = -7;
  EXPECT_EQ(segcheck(x - 100, y, x + 250, y, 30, 40, 12, 1, &path), 1);
  EXPECT_TRUE(path == a || path == b) << path;
  int first = path;
  // The same probe again names the same one: the candidates keep the order found.
  EXPECT_EQ(segcheck(x - 100, y, x + 250, y, 30, 40, 12, 1, &path), 1);
  EXPECT_EQ(path, first);
  EXPECT_EQ(segcheck(x + 150, y, x + 450, y, 30, 40, 12, 1, &path), 1);
  EXPECT_EQ(path, -1) << "routes of two nets";
  EXPECT_EQ(segcheck(x + 350, y, x + 450, y, 30, 40, 12, 1, &path), 1);
  EXPECT_EQ(path, c);
  EXPECT_EQ(segcheck(x + 600, y, x + 700, y, 30, 40, 12, 1, &path), 0);
  EXPECT_EQ(path, -1);
  // A deleted route is no obstacle.
  rte_en.routes.at(c)->flags |= RTE_RT_DELETED;
  EXPECT_EQ(segcheck(x + 350, y, x + 450, y, 30, 40, 12, 1, &path), 0);
}

TEST_F(RouteClrCheck, ARectangleProbeShrinks) {
  board();
  nets({{10, {}}, {11, {}}});
  double x = ex(1000), y = ey(1000);
  RteProbe &pr = rte_en.clr.probe;
  auto rect = [&](double x1, double y1, double x2, double y2, int orient) {
    int res = -1;
    pr = RteProbe{x1, y1, x2, y2, 0, 30, orient};
    EXPECT_EQ(rt_frame([&] {
                res = rte_clrcheck(RTE_CLR_RECT, 0, -1, 40, 0, 0, netof(11), 1, 0, nullptr);
              }),
              0);
    return res;
  };
  // A vertical trace (width 60: x - 30 .. x + 30) reaching from the left into a probe that runs
  // along y: the probe loses its left part up to the trace's right edge plus the distance.
  route(10, {{x, y - 1000}, {x, y + 1000}}, 60);
  EXPECT_EQ(rect(x + 20, y - 300, x + 400, y + 300, 1), 1);
  EXPECT_DOUBLE_EQ(pr.x1, x + 30 + 40);
  EXPECT_DOUBLE_EQ(pr.x2, x + 400);
  EXPECT_DOUBLE_EQ(pr.y1, y - 300);
  // The same trace inside a wider probe: the wider part beside it stays (right: 400 - 30 against
  // left: 200 - 30).
  EXPECT_EQ(rect(x - 200, y - 300, x + 400, y + 300, 1), 1);
  EXPECT_DOUBLE_EQ(pr.x1, x + 70);
  EXPECT_DOUBLE_EQ(pr.x2, x + 400);
  EXPECT_EQ(rect(x - 500, y - 300, x + 200, y + 300, 1), 1);
  EXPECT_DOUBLE_EQ(pr.x1, x - 500);
  EXPECT_DOUBLE_EQ(pr.x2, x - 70);
  // A probe along x that the trace crosses over its whole width collapses.
  EXPECT_EQ(rect(x - 20, y - 100, x + 20, y + 100, 0), 1);
  EXPECT_EQ(std::vector<double>({pr.x1, pr.y1, pr.x2, pr.y2}), std::vector<double>(4, 0.0));
  // Free beside it: unchanged, answer 0.
  EXPECT_EQ(rect(x + 80, y - 100, x + 300, y + 100, 1), 0);
  EXPECT_DOUBLE_EQ(pr.x1, x + 80);
  // The corner radius of the probe: a probe whose corner just misses the trace's end cap.
  RT_GEOS_NEAR(
      rt_geosgap({{x + 71, y - 100}, {x + 300, y - 100}, {x + 300, y + 100}, {x + 71, y + 100}},
                 {{x, y - 1000}, {x, y + 1000}}, 30),
      41, 1e-3);
}

TEST_F(RouteClrCheck, DesignRuleBlocks) {
  // Block 1 asks 60 between traces and pads, block 2 (a pin's own block) 45; block 0 keeps the
  // standard 40 (all in engine units: caller units times 5).
  board(3);
  auto inch = [](double eng) { return eng / 4800; };
  for (int l = 0; l < 2; ++l) {
    ASSERT_EQ(r_setdrcblkdata(1, l, inch(40), inch(60), inch(40), 0), 0);
    ASSERT_EQ(r_setdrcblkdata(2, l, inch(40), inch(45), inch(40), 0), 0);
  }
  pin(1, 500, 500, 2);  // own block 2
  pin(2, 1000, 500);    // no own block
  spare(12);
  net(10, {1});
  net(11, {2});
  net(12, {}, 8, 1);  // block 1
  run(10);
  for (double cxu : {500.0, 1000.0}) {
    double cx = ex(cxu), cy = ey(500);
    bool own = cxu == 500;
    SCOPED_TRACE(own ? "own block" : "net blocks");
    // The required distance: the smaller of 45 and 60 with the own block, else the largest.
    double need = own ? 45 : 60;
    for (double gap : {need - 0.1, need}) {
      double y = cy + 100 + 30 + gap;
      RT_GEOS_NEAR(rt_geosgap(pinpad(cx, cy), {{cx - 300, y}, {cx + 300, y}}, 30), gap, 1e-3);
      EXPECT_EQ(segcheck(cx - 300, y, cx + 300, y, 30, 40, 12), gap < need ? 1 : 0) << gap;
    }
  }
}

TEST_F(RouteClrCheck, ParameterFiftySixMeasuresViasAsTraces) {
  // Block 0: 30 between traces, 90 between pads.
  for (int p56 : {0, 1}) {
    SCOPED_TRACE(p56);
    rte_testreset();
    fakehost_install();
    board(1, p56);
    auto inch = [](double eng) { return eng / 4800; };
    for (int l = 0; l < 2; ++l)
      ASSERT_EQ(r_setdrcblkdata(0, l, inch(30), inch(40), inch(90), 0), 0);
    spare(10);
    spare(11);
    net(10, {});
    net(11, {});
    // A stored via of net 10 at a cell point, via type 0 of net 11 tested 170 to its right:
    // the pads (half size 50) lie 70 apart.
    double g = rte_en.cell;
    int cx = 40, cy = 40;
    double vx = (cx * g - rte_en.ox) / rte_en.scale, vy = (cy * g - rte_en.oy) / rte_en.scale;
    ASSERT_EQ(r_convia(10, -1, vx, vy, 2, 1, 0), 0);
    run(10);
    const RteViaType &t = *rte_en.viatypes.at(0);
    auto pad = [](double x, double y) {
      return std::vector<GeoXY>{
          {x - 50, y - 50}, {x + 50, y - 50}, {x + 50, y + 50}, {x - 50, y + 50}};
    };
    RT_GEOS_NEAR(rt_geosdist(pad(cx * g, cy * g), pad(cx * g + 170, cy * g)), 70, 1e-3);
    int res = -1;
    ASSERT_EQ(rt_frame([&] {
                res = rte_clrcheck(RTE_CLR_VIATYPE, 0, -1, 40, cx * g + 170 - t.px, cy * g - t.py,
                                   netof(11), 1, 0, nullptr);
              }),
              0);
    // Vias as pads: the pad column (90) applies; as traces the trace column (30) and the net
    // values (40).
    EXPECT_EQ(res, p56 ? 0 : 1);
  }
}

TEST_F(RouteClrCheck, AnObjectAboveTheTopStripIsNeverFound) {
  board();
  nets({{10, {}}, {11, {}}});
  double top = rte_en.band[32], x = ex(1000);
  int a = -1;
  ASSERT_EQ(rt_frame([&] {
              GeoPoint *p = static_cast<GeoPoint *>(rte_malloc(4 * sizeof(GeoPoint)));
              p[0] = {(float)(x - 100), (float)(top + 10), 0};
              p[1] = {(float)(x + 100), (float)(top + 10), 0};
              p[2] = {(float)(x + 100), (float)(top + 200), 0};
              p[3] = {(float)(x - 100), (float)(top + 200), 0};
              a = rte_areanew(p, 4, 0, RTE_AREA_KEEPOUT, -1);
              rte_clrinsert(RTE_CLR_AREA, a, -1);
            }),
            0);
  EXPECT_EQ(segcheck(x - 300, top + 100, x + 300, top + 100, 30, 40, 11), 0);
  // The same area below the top is found.
  ASSERT_EQ(rt_frame([&] {
              GeoPoint *p = rte_en.areas.at(a)->pts;
              for (int i = 0; i < 4; ++i) p[i].y -= 1000;
              rte_clrinsert(RTE_CLR_AREA, a, -1);
            }),
            0);
  EXPECT_EQ(segcheck(x - 300, top - 900, x + 300, top - 900, 30, 40, 11), 1);
}

TEST_F(RouteClrCheck, SegmentShiftSteps) {
  board();
  nets({{11, {}}, {12, {}}});
  const double g = rte_en.cell, c = 20 * g;  // the segment's line, y 2400 + the origin's rows
  ASSERT_EQ(g, 120);
  // 1. Free as it lies.
  EXPECT_EQ(shift(11, 0), std::make_pair(1, 0.0));
  // 2. An area 10 too near above: the free part of the wider box gives the overlap, downwards.
  int above = keepout(box(1100, c + 30 + 40 - 10, 2100, c + 300));
  auto s = shift(11, 0);
  EXPECT_EQ(s.first, 1);
  EXPECT_NEAR(s.second, -10.01, 1e-6);
  EXPECT_EQ(segcheck(10 * g, c + s.second, 16 * g, c + s.second, 30, 40, 11), 0) << "free there";
  RT_GEOS_NEAR(rt_geosgap(box(1100, c + 60, 2100, c + 300),
                          {{10 * g, c + s.second}, {16 * g, c + s.second}}, 30),
               40.01, 1e-3);
  // In gridless mode 3 the shift is rounded up to half a cell.
  rte_en.p36 = 3;
  EXPECT_EQ(shift(11, 0), std::make_pair(1, -60.0));
  rte_en.p36 = 2;
  // 3. The area 29 too near and a diagonal trace below-left whose box hides the wider box's
  // free part: a quarter cell down is free (up is not).
  ASSERT_EQ(rt_frame([&] { rte_clrremove(RTE_CLR_AREA, above, -1); }), 0);
  keepout(box(1100, c + 41, 2100, c + 300));
  s = shift(11, 0);
  EXPECT_EQ(s.first, 1);
  EXPECT_NEAR(s.second, 1 - 30.01, 1e-6) << "without the diagonal: step 2";
  route(11, {{1135, c - 115}, {935, c - 315}}, 60);
  EXPECT_EQ(shift(12, 0), std::make_pair(1, -30.0));
  // Blocked on both quarter shifts: 0, or with allow the centre of the wider box's free part.
  keepout(box(1100, c - 300, 2100, c - 90));
  EXPECT_EQ(shift(12, 0).first, 0);
  s = shift(12, 1);
  EXPECT_EQ(s.first, 1);
  // The diagonal's grown box ends 45 below the line, the area's 50: the free part c - 45 .. c + 1.
  EXPECT_NEAR(s.second, ((c - 45) + (c + 1)) / 2 - c, 1e-6);
}

TEST_F(RouteClrCheck, ProbeBoxAndFreeRuns) {
  board();
  nets({{11, {}}});
  const double c = 20 * rte_en.cell;
  auto probe = [](int orient) {
    int r = 9;
    EXPECT_EQ(rt_frame([&] { r = rte_probebox(10, 20, 16, 20, 0, 60, netof(11), 40, orient); }), 0);
    return r;
  };
  auto freerun = [](int p36) {
    rte_en.p36 = p36;
    int r = 9;
    EXPECT_EQ(rt_frame([&] { r = rte_freerun(10, 20, 16, 20, 0, netof(11), 40, 60); }), 0);
    rte_en.p36 = 2;
    return r;
  };
  ASSERT_EQ(rt_frame([] {
              for (int x = 11; x <= 15; ++x) rte_cellwrite(x, 20, 0, 0xC1);
            }),
            0);
  EXPECT_EQ(probe(0), 0);
  EXPECT_EQ(freerun(2), 1);
  // An area 50 above the box of the run grown by half a cell: the run passes; 30 above the
  // plain box: the box does not.
  int a = keepout(box(1100, c + 30 + 60 + 50, 2100, c + 400));
  EXPECT_EQ(freerun(2), 1);
  EXPECT_EQ(probe(0), 0);
  ASSERT_EQ(rt_frame([&] { rte_clrremove(RTE_CLR_AREA, a, -1); }), 0);
  a = keepout(box(1100, c + 30 + 60 + 30, 2100, c + 400));
  EXPECT_EQ(freerun(2), 0);
  EXPECT_EQ(freerun(1), 1) << "gridless mode 1: the cells only";
  EXPECT_EQ(probe(0), 0);
  keepout(box(1100, c + 30 + 30, 2100, c + 400));
  EXPECT_EQ(probe(0), -1);
  RT_GEOS_NEAR(rt_geosgap(box(1100, c + 60, 2100, c + 400), {{10 * 120.0, c}, {16 * 120.0, c}}, 30),
               30, 1e-3);
}

TEST_F(RouteClrCheck, OffGridStepCheck) {
  board();
  nets({{11, {}}});
  const double c = 20 * rte_en.cell;
  auto step = [] { return offgridstep(11); };
  EXPECT_EQ(step(), 1);
  // An area 50 above the step's box (width 60): free.
  int a = keepout(box(1100, c + 80, 2100, c + 300));
  EXPECT_EQ(step(), 1);
  RT_GEOS_NEAR(rt_geosgap(box(1100, c + 80, 2100, c + 300), {{10 * 120.0, c}, {11 * 120.0, c}}, 30),
               50, 1e-3);
  // 30 above it: the free part the lengthened box leaves across the step is narrower than the
  // trace but reaches the box's lower side; the box a quarter cell lower is free.
  ASSERT_EQ(rt_frame([&] { rte_clrremove(RTE_CLR_AREA, a, -1); }), 0);
  keepout(box(1100, c + 60, 2100, c + 300));
  EXPECT_EQ(step(), 1);
  RT_GEOS_NEAR(rt_geosgap(box(1100, c + 60, 2100, c + 300),
                          {{10 * 120.0, c - 30}, {11 * 120.0, c - 30}}, 30),
               60, 1e-3);
  // And 30 below it too: a free part narrower than the trace between the two, and neither
  // shifted box free.
  keepout(box(1100, c - 300, 2100, c - 60));
  EXPECT_EQ(step(), 0);
}

TEST_F(RouteClrCheck, OffGridStepCheckSeesTheCopperAroundItsCellPoints) {
  // Two short areas straight above and below a cell point of the step (its start or its end),
  // the gap between them centred on the step's line: the trace (width 60) with the clearance
  // (40) on both sides needs 140 and a few hundredths (the checks' margins). The copper around
  // the point is the trace's round end: a step whose trace would not fit there is refused, else
  // the trace-back would lay it into the gap anyway.
  board();
  nets({{11, {}}});
  const double g = rte_en.cell, c = 20 * g;
  struct Case {
    double at, gap;
    int expect;
  };
  const Case cases[] = {{10 * g, 140.1, 1},
                        {10 * g, 139.1, 0},  // at the start point
                        {11 * g, 140.1, 1},
                        {11 * g, 139.1, 0}};  // at the end point
  for (const Case &k : cases) {
    const auto top = box(k.at - 10, c + k.gap / 2, k.at + 10, c + 300);
    const auto bottom = box(k.at - 10, c - 300, k.at + 10, c - k.gap / 2);
    const int above = keepout(top), below = keepout(bottom);
    EXPECT_EQ(offgridstep(11), k.expect) << "at " << k.at << ", gap " << k.gap;
    RT_GEOS_NEAR(rt_geosgap(top, {{10 * g, c}, {11 * g, c}}, 30), k.gap / 2 - 30, 1e-3);
    RT_GEOS_NEAR(rt_geosgap(bottom, {{10 * g, c}, {11 * g, c}}, 30), k.gap / 2 - 30, 1e-3);
    ASSERT_EQ(rt_frame([&] {
                rte_clrremove(RTE_CLR_AREA, above, -1);
                rte_clrremove(RTE_CLR_AREA, below, -1);
              }),
              0);
  }
}

TEST_F(RouteClrCheck, RunsIntoThePathBuffer) {
  board();
  nets({{11, {}}});
  const double c = 20 * rte_en.cell;
  // An area 10 too near above the run's cells 12 and 13 only.
  keepout(box(12 * 120.0 - 10, c + 60, 13 * 120.0 + 10, c + 300));
  auto buf = [](int flags) {
    std::vector<std::tuple<int, int, float>> v;
    EXPECT_EQ(rt_frame([&] {
                rte_en.rpbuf.count = 0;
                rte_bufrun(10, 20, 16, 20, 0, netof(11), flags, 40 - 0.01, 60);
                for (int i = 0; i < rte_en.rpbuf.count; ++i) {
                  const RteRoutePoint &p = rte_en.rpbuf.base[i];
                  v.emplace_back(p.x, p.y, p.off);
                }
              }),
              0);
    return v;
  };
  // Offered whole: one shift frees it, only the end is appended.
  auto whole = buf(0x04);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(std::get<0>(whole[0]), 16);
  EXPECT_NEAR(std::get<2>(whole[0]), -10.01, 1e-3);
  // Step by step: a point where the shift begins (with the shift before) and where it ends.
  auto steps = buf(0);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(std::make_pair(std::get<0>(steps[0]), std::get<2>(steps[0])), std::make_pair(11, 0.0f));
  EXPECT_EQ(std::get<0>(steps[1]), 14);
  EXPECT_NEAR(std::get<2>(steps[1]), -10.01, 1e-3);
  EXPECT_EQ(std::make_pair(std::get<0>(steps[2]), std::get<2>(steps[2])), std::make_pair(16, 0.0f));
  // A run that is no straight run.
  EXPECT_EQ(rt_frame([] { rte_bufrun(10, 20, 12, 22, 0, 0, 0, 40, 60); }), -1);
  EXPECT_EQ(rt_number(), 1210);
}

}  // namespace
