// Routing kernel: the owners of cells (free cells, pins, traces walked back to their pin, router
// vias with their route or escape, copper areas, net rectangles), the routes through a cell with
// their off-grid offsets, the cells of an object's centre and of an escape, the via chain.
#include <set>
#include <tuple>
#include <vector>

#include "route_fx.h"
#include "rte_design_int.h"
#include "rte_grid_int.h"
#include "rte_kernel_int.h"

namespace {

class RouteOwner : public RouteTest {
 protected:
  // A board (cell 120, 1000 x 800 caller units) with the through-hole via stack 2 (via type 0),
  // in the via stack state, net 5 with a pin footprint of one cell.
  void SetUp() override {
    RouteTest::SetUp();
    ASSERT_EQ(rt_viaboard(), 0);
    ASSERT_EQ(rt_frame([&] { net_ = rte_netmake(5); }), 0);
    fp_ = rt_footprint(rt_cells(0));
  }
  static int code(int x, int y, int layer = 0) { return rte_cell(rte_en.m, layer, x, y); }
  static void set(int x, int y, int c, int layer = 0) {
    rt_frame([&] { rte_cellwrite(x, y, layer, c); });
  }
  int pin(int x, int y, int island = 1) {
    int o = -1;
    rt_frame([&] { o = rte_objadd(x, y, 0, net_, island, RTE_OBJ_PIN, fp_, -1, 0, 0, 12, 0); });
    return o;
  }
  // A route of net 5 (island 1) with grid points and a geometry of the points times the cell
  // plus the offsets (dx, dy) per point, all on layer 0.
  int route(std::vector<std::pair<int, int>> pts, std::vector<std::pair<float, float>> off = {},
            int island = 1) {
    int r = -1;
    rt_frame([&] {
      for (auto &p : pts)
        *rte_push(&rte_en.rpbuf, 10) = RteRoutePoint{0, p.first, p.second, 0, 0, 0, 0};
      r = rte_routenew(-1, island, 0, -1, 0, -1, 60, 0, 0, 0, 0, net_);
      RteRoute &rt = *rte_en.routes.at(r);
      int n = (int)pts.size();
      rt.geo = static_cast<RteGeoPt *>(rte_malloc(n * sizeof(RteGeoPt)));
      double g = rte_en.cell;
      for (int i = 0; i < n; ++i) {
        float dx = i < (int)off.size() ? off[i].first : 0,
              dy = i < (int)off.size() ? off[i].second : 0;
        rt.geo[i] = RteGeoPt{(float)(pts[i].first * g + dx), (float)(pts[i].second * g + dy), 0,
                             (i == 0 ? 0x10 : 0) | (i == n - 1 ? 0x20 : 0)};
      }
      rt.ngeo = n;
    });
    return r;
  }
  // rte_cellowner of the cell: (kind, owner), or (-2, fatal number) when it unwound.
  static std::pair<int, int> owner(int x, int y, int layer = 0) {
    int kind = 0, o = -1;
    if (rt_frame([&] { kind = rte_cellowner(x, y, layer, &o); }) != 0) return {-2, rt_number()};
    return {kind, o};
  }
  int net_ = -1, fp_ = -1;
};

TEST_F(RouteOwner, OwnersOfCells) {
  int p = pin(6, 6);
  // A trace from the pin up the column: back-step code 0 (to y - 1) leads to the pin.
  for (int y = 7; y <= 9; ++y) set(6, y, 0x60);
  int r = route({{6, 6}, {6, 10}});
  int v = -1, esc = -1, vesc = -1;
  ASSERT_EQ(rt_frame([&] {
              const RteViaType &t = *rte_en.viatypes.at(0);
              v = rte_objadd(12, 12, 0, net_, 1, RTE_OBJ_VIA, t.fp1, r, 0, 0, 12, 0);
              RteEscape *e = rte_tablenew(&rte_en.escapes, 4);
              *e = RteEscape{-1, -1, p, nullptr, 0, -1, 1, 0};
              esc = rte_en.escapes.count - 1;
              vesc = rte_objadd(16, 16, 0, net_, 1, RTE_OBJ_VIA, t.fp1, -1, 0, 0, 12, 0);
              rte_en.objs.at(vesc)->fanout = esc;
              // Copper slot 3 of net 5.
              int s = rte_supplynew(net_, RTE_SUP_COPPER, 3);
              rte_en.nets.at(net_)->supply = s;
            }),
            0);
  set(20, 20, 0x83);
  set(21, 20, 0xBF);
  set(22, 20, 0x84);
  set(6, 20, 0x42);  // a start-marked pin cell without object
  struct Case {
    const char *what;
    int x, y;
    std::pair<int, int> want;
  } cases[] = {
      {"a free cell", 15, 15, {-1, -1}},
      {"a reached free cell", 15, 16, {-1, -1}},
      {"the pin", 6, 6, {RTE_TK_OBJ, p}},
      {"a trace walked back to the pin", 6, 8, {RTE_TK_ROUTE, r}},
      {"a router via with its route", 12, 12, {RTE_TK_ROUTE, r}},
      {"a router via of an unused escape", 16, 16, {RTE_TK_ESCAPE, esc}},
      {"a copper area of slot 3", 20, 20, {RTE_TK_SUPPLY, rte_en.nets.at(net_)->supply}},
      {"the supply planes' slot", 21, 20, {-1, -1}},
      {"a slot without net", 22, 20, {-2, 1217}},
      {"a footprint cell without object", 6, 20, {-2, 1052}},
  };
  set(15, 16, 0xC2);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(owner(c.x, c.y), c.want);
  }
  // A used escape is fatal; a trace without a route through it too; a trace leading nowhere too.
  rte_en.escapes.at(esc)->user = r;
  EXPECT_EQ(owner(16, 16), std::make_pair(-2, 1247));
  int q = pin(25, 5);
  set(25, 6, 0x60);
  EXPECT_EQ(owner(25, 6), std::make_pair(-2, 1050));
  (void)q;
  set(30, 6, 0x60);
  EXPECT_EQ(owner(30, 6), std::make_pair(-2, 1051));
  // The walk: net, island, object and (only on the footprint itself) the owner route.
  int net = 0, island = 0, obj = 0, rt = 0;
  ASSERT_EQ(rt_frame([&] { EXPECT_EQ(rte_traceowner(0, 6, 9, &net, &island, &obj, &rt), 1); }), 0);
  EXPECT_EQ(std::make_tuple(net, island, obj, rt), std::make_tuple(net_, 1, p, -1));
  ASSERT_EQ(rt_frame([&] { EXPECT_EQ(rte_traceowner(0, 12, 12, &net, &island, &obj, &rt), 1); }),
            0);
  EXPECT_EQ(std::make_tuple(obj, rt), std::make_tuple(v, r));
  ASSERT_EQ(rt_frame([&] { EXPECT_EQ(rte_traceowner(0, 15, 15, &net, &island, &obj, &rt), 0); }),
            0);
}

TEST_F(RouteOwner, OffGridCopperOfStoredTraces) {
  int t = -1, rect = -1;
  ASSERT_EQ(rt_frame([&] {
              RteGeoTrace *g = rte_tablenew(&rte_en.traces, 4);
              g->net = net_, g->island = 4, g->width = 60, g->layer = 0;
              t = rte_en.traces.count - 1;
              RteNetRect *nr = rte_tablenew(&rte_en.rects, 4);
              *nr = RteNetRect{1200, 600, 1800, t, 0, -1, 5, 9, 15, 11, -1, -1, -1, -1, 0, 0};
              rect = rte_en.rects.count - 1;
              rte_en.nets.at(net_)->firstrect = rect;
            }),
            0);
  set(7, 10, 0x58);
  set(20, 10, 0x58);
  EXPECT_EQ(owner(7, 10), std::make_pair((int)RTE_TK_TRACE, t));
  EXPECT_EQ(owner(20, 10), std::make_pair(-1, -1)) << "outside every rectangle";
  // A trace whose walk ends on the stored trace belongs to the route through it; one that ends
  // on other off-grid copper is fatal.
  for (int x = 8; x <= 10; ++x) set(x, 10, 0x63);  // back-step to x - 1
  int r = route({{7, 10}, {12, 10}}, {}, 4);
  EXPECT_EQ(owner(9, 10), std::make_pair((int)RTE_TK_ROUTE, r));
  set(21, 10, 0x63);
  EXPECT_EQ(owner(21, 10), std::make_pair(-2, 1164));
}

TEST_F(RouteOwner, RoutesThroughACellWithTheirOffsets) {
  // Grid points (8, 10) .. (14, 10) .. (14, 14); the geometry runs 17 above row 10 and bends 25
  // to the right of column 14.
  int r = route({{8, 10}, {14, 10}, {14, 14}}, {{0, 17}, {25, 17}, {25, 0}});
  struct Case {
    int x, y, key;
    int want;
    float across, along;
  } cases[] = {
      {11, 10, RTE_NOKEY, r, 17, 0}, {14, 10, RTE_NOKEY, r, 17, 25}, {14, 12, RTE_NOKEY, r, 25, 0},
      {14, 14, RTE_NOKEY, -1, 0, 0}, {8, 10, RTE_NOKEY, -1, 0, 0},   {11, 11, RTE_NOKEY, -1, 0, 0},
      {17, 10, RTE_NOKEY, -1, 0, 0}, {11, 10, 1, r, 17, 0},          {11, 10, 2, -1, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " key " << c.key);
    float across = 0, along = 0;
    int got = -2;
    ASSERT_EQ(rt_frame([&] { got = rte_routethrough(net_, c.x, c.y, 0, c.key, &across, &along); }),
              0);
    EXPECT_EQ(got, c.want);
    if (got < 0) continue;
    EXPECT_FLOAT_EQ(across, c.across);
    EXPECT_FLOAT_EQ(along, c.along);
  }
  // The trace position: only in gridless modes 2 and up, on a trace cell of the net.
  pin(8, 10);
  for (int x = 9; x <= 13; ++x) set(x, 10, 0x63);
  for (int p36 : {1, 2}) {
    rte_en.p36 = p36;
    float across = 0, along = 0;
    int got = -1;
    ASSERT_EQ(rt_frame([&] { got = rte_tracepos(11, 10, 0, &across, &along); }), 0) << rt_number();
    EXPECT_EQ(got, p36 >= 2 ? 1 : 0) << p36;
    EXPECT_FLOAT_EQ(across, p36 >= 2 ? 17 : 0);
  }
  rte_en.p36 = 0;
}

std::vector<std::tuple<int, int, int>> cells;
std::vector<int> vias;
void reccell(int x, int y, int l) { cells.emplace_back(x, y, l); }
void recvia(int o) { vias.push_back(o); }

TEST_F(RouteOwner, CellsOfAnObjectsCentreAndOfAnEscape) {
  // A footprint whose stack origin lies 36 right of and 84 above its cell point (0.3 and 0.7
  // cells): the four cells around it; a centred one: its own cell.
  int off = rt_footprint(rt_cells(0), 36, 84);
  int a = -1, b = -1;
  ASSERT_EQ(rt_frame([&] {
              a = rte_objadd(6, 6, 1, net_, 1, RTE_OBJ_PIN, off, -1, 0, 0, 12, 0);
              b = rte_objadd(10, 6, 0, net_, 1, RTE_OBJ_PIN, fp_, -1, 0, 0, 12, 0);
            }),
            0);
  cells.clear();
  ASSERT_EQ(rt_frame([&] { rte_objcells(a, reccell, 0); }), 0);
  EXPECT_EQ(cells,
            (std::vector<std::tuple<int, int, int>>{{6, 6, 1}, {6, 7, 1}, {7, 6, 1}, {7, 7, 1}}));
  cells.clear();
  ASSERT_EQ(rt_frame([&] { rte_objcells(b, reccell, 0); }), 0);
  EXPECT_EQ(cells, (std::vector<std::tuple<int, int, int>>{{10, 6, 0}}));
  // The active rectangle leaves out the object: nothing with the window switch.
  RteMatrix &m = rte_en.m;
  m.active = 1, m.ax0 = 0, m.ax1 = 8, m.ay0 = 0, m.ay1 = 20;
  cells.clear();
  ASSERT_EQ(rt_frame([&] { rte_objcells(b, reccell, 1); }), 0);
  EXPECT_TRUE(cells.empty());
  ASSERT_EQ(rt_frame([&] { rte_objcells(b, reccell, 0); }), 0);
  EXPECT_EQ(cells.size(), 1u);
  m.active = 0;
  // An escape: a via without owner, one with, and a tile of three cells.
  int esc = -1;
  ASSERT_EQ(rt_frame([&] {
              RteEscape *e = rte_tablenew(&rte_en.escapes, 4);
              *e = RteEscape{-1, -1, b, nullptr, 0, -1, 1, 0};
              esc = rte_en.escapes.count - 1;
              e->tiles = static_cast<RteTile *>(rte_malloc(3 * sizeof(RteTile)));
              e->ntiles = 3;
              rte_en.objs.at(b)->owner = 9;
              e->tiles[0] = RteTile{0, 30, 30, -1, a};
              e->tiles[1] = RteTile{0, 30, 30, -1, b};
              e->tiles[2] = RteTile{(1 << 0) | (1 << 6) | (1 << 24), 20, 20, 1, -1};
            }),
            0);
  cells.clear();
  vias.clear();
  ASSERT_EQ(rt_frame([&] { rte_stubcells(esc, recvia, reccell); }), 0);
  EXPECT_EQ(vias, std::vector<int>{a});
  EXPECT_EQ(cells, (std::vector<std::tuple<int, int, int>>{{20, 20, 1}, {21, 21, 1}, {24, 24, 1}}));
}

TEST_F(RouteOwner, TheViaChain) {
  // Five layers' worth of via types: A 0-1, B 1-2, C 2-3, E 3-4 (standing in for the via types
  // of the board; the chain reads only their layers).
  RteEngine &e = rte_en;
  e.layers = 5;
  ASSERT_EQ(rt_frame([&] {
              rte_tablefree(&e.viatypes);
              for (auto ls : {std::vector<int>{0, 1}, {1, 2}, {2, 3}, {3, 4}}) {
                RteViaType *t = rte_tablenew(&e.viatypes, 4);
                for (int l : ls) t->layers[l] = 1;
              }
            }),
            0);
  auto chain = [&](std::vector<int> need, unsigned covered, int first, int last) {
    for (auto &c : e.k.layerclass) c = 0;
    for (int l : need) e.k.layerclass[l] = 1;
    e.k.viafirst = first, e.k.vialast = last;
    int r = -1;
    EXPECT_EQ(rt_frame([&] { r = rte_viachain(-1, covered); }), 0);
    return r;
  };
  const unsigned A = 0x3;
  EXPECT_EQ(chain({0, 1}, A, 0, 3), 1) << "the candidate reaches every layer";
  EXPECT_EQ(chain({0, 2}, A, 0, 3), 1) << "C joins layer 2; B overlaps A and is passed over";
  EXPECT_EQ(chain({0, 2}, A, 0, 1), 0) << "only A and B allowed";
  // Layers 0, 2, 4: C takes layer 2, and the set handed down holds A's and C's layers, so E
  // (3-4) overlaps it and nothing reaches layer 4.
  EXPECT_EQ(chain({0, 2, 4}, A, 0, 3), 0);
  // A via type with another class-1 layer is passed over: C when 3 must be reached too.
  EXPECT_EQ(chain({0, 2, 3}, A, 0, 3), 0);
  e.layers = 2;
}

TEST_F(RouteOwner, WritingAndClearingARoute) {
  // Pins at (10, 10) and (14, 16); a route up column 10 and along row 16.
  int a = pin(10, 10), b = pin(14, 16);
  int r = route({{10, 10}, {10, 16}, {14, 16}});
  ASSERT_EQ(rt_frame([&] { rte_walkset(r, RTE_WALK_WRITE); }), 0);
  for (int y = 11; y <= 15; ++y) EXPECT_EQ(code(10, y), 0x61) << y;  // to y + 1
  EXPECT_EQ(code(10, 16), 0x62) << "the corner points along the row's run";
  for (int x = 11; x <= 13; ++x) EXPECT_EQ(code(x, 16), 0x62) << x;  // to x + 1
  EXPECT_EQ(code(10, 10), 0x40);
  EXPECT_EQ(code(14, 16), 0x40);
  // Every trace cell leads to the last pin.
  for (auto c : {std::make_pair(10, 12), std::make_pair(10, 16), std::make_pair(12, 16)}) {
    int net = 0, island = 0, obj = -1, rt = 0;
    ASSERT_EQ(rt_frame([&] { rte_traceowner(0, c.first, c.second, &net, &island, &obj, &rt); }), 0);
    EXPECT_EQ(obj, b) << c.first << "," << c.second;
  }
  (void)a;
  // A decreasing route writes the other codes.
  int d = route({{20, 16}, {20, 12}, {17, 12}});
  ASSERT_EQ(rt_frame([&] { rte_walkset(d, RTE_WALK_WRITE); }), 0);
  EXPECT_EQ(code(20, 14), 0x60);
  EXPECT_EQ(code(19, 12), 0x63);
  // Clearing with the report switch leaves the freed mark in the cleared cells only.
  rte_en.k.report = 1;
  ASSERT_EQ(rt_frame([&] {
              rte_resetbox(rte_en.k.freedbox);
              rte_walkset(r, RTE_WALK_CLEAR);
            }),
            0);
  rte_en.k.report = 0;
  EXPECT_EQ(code(10, 13), 0x10);
  EXPECT_EQ(code(12, 16), 0x10);
  EXPECT_EQ(code(20, 14), 0x60) << "the other route stays";
  const RteCellBox &f = rte_en.k.freedbox;
  EXPECT_EQ(std::make_tuple(f.x0, f.x1, f.y0, f.y1), std::make_tuple(10, 13, 11, 16));
  // Target marks, then start marks on the other route.
  ASSERT_EQ(rt_frame([&] { rte_walkset(d, RTE_WALK_TARGET); }), 0);
  EXPECT_EQ(code(20, 14), 0x68);
  EXPECT_EQ(code(19, 12), 0x6B);
}

}  // namespace
