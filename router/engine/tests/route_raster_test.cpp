// Design data into the matrix: polygons and capsules against a per-cell evaluation, the write
// kinds, the tile list, segments, via escape stubs and vias on pads.
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <tuple>

#include "geo_edge.h"
#include "geo_outline.h"
#include "route_fx.h"
#include "route_fxpoly.h"

namespace {

using Cell = std::tuple<int, int, int>;  // x, y, layer

class RouteRaster : public RouteTest {
 protected:
  // A fresh engine, cell 120, width 60, clearance 40 (area threshold 70), both side grids and
  // the global-area grid, with a W x H matrix on 2 layers.
  void restart(int W = 80, int H = 80) {
    rte_testreset();
    ASSERT_EQ(r_setpar(36, 2), 0);
    ASSERT_EQ(rt_start(1, 2, -2), 0);
    ASSERT_EQ(rt_matrix(W, H), 0);
    g_ = rte_en.cell;
  }
  int code(int x, int y, int l = 0) { return rte_cell(rte_en.m, l, x, y); }
  double g_ = 0;
};

// The value of a cell in the grid the write kind works on.
int written(int type, int x, int y, int l) {
  const RteMatrix &m = rte_en.m;
  switch (type) {
    case RTE_W_GLOBAL: return m.glarea[x][y];
    case RTE_W_BITAREA: return m.bitarea[l][x][y];
    case RTE_W_RULE: return m.netbits[l][x][y];
    default: return rte_cell(m, l, x, y);
  }
}

TEST_F(RouteRaster, PolygonsCoverTheCellsOfThePerCellEvaluation) {
  struct Kind {
    int type, layer, value;
    double edge;  // distance parameter 0, inch (outline)
    int in, out;  // the written value of a covered and an uncovered cell
  } kinds[] = {
      {RTE_W_KEEPOUT, -1, 0, 0, RTE_BLOCKED, 0},
      {RTE_W_COPPER, 1, 0x47, 0, 0x87, 0},
      {RTE_W_OUTLINE, -1, 0, 0, RTE_OUTSIDE, 0},
      {RTE_W_OUTLINE, -1, 0, 0.05, RTE_OUTSIDE, 0},
      {RTE_W_BITAREA, 0, 0x24, 0, 0x24, 0},
      {RTE_W_RULE, -1, 0x81, 0, 0x81, 0},
      {RTE_W_GLOBAL, 0, 0, 0, 3, 0},
  };
  std::mt19937 rng(62);
  std::uniform_int_distribution<int> corners(3, 200);
  std::uniform_real_distribution<double> pos(-1000, 10600), rad(200, 5000);
  int checked = 0;
  for (int round = 0; round < 6; ++round)
    for (const Kind &k : kinds) {
      int n = round == 0 ? 3 : corners(rng);
      std::vector<GeoPoint> p = rt_randpoly(rng, n, pos(rng), pos(rng), rad(rng), round % 3 != 2);
      SCOPED_TRACE(testing::Message() << "round " << round << " type " << k.type << " edge "
                                      << k.edge << ", " << p.size() << " points");
      restart();
      ASSERT_EQ(r_setdist(0, k.edge), 0);
      if (k.type == RTE_W_GLOBAL) rte_glareaclear();
      ASSERT_EQ(
          rt_frame([&] { rte_rasterpoly(p.data(), (int)p.size(), k.layer, k.type, k.value); }), 0);
      GeoWork w;
      ASSERT_EQ(geo_preppoly(&w, p.data(), (int)p.size()), 0);
      double T = 70, E = k.edge * 4800;
      const RteMatrix &m = rte_en.m;
      // The covered cells by their own distances.
      std::vector<std::vector<int>> cov(m.W, std::vector<int>(m.H)), near = cov;
      for (int x = 0; x < m.W; ++x)
        for (int y = 0; y < m.H; ++y) {
          double d = geo_pointpolydist(&w, x * g_, y * g_);
          bool out = k.type == RTE_W_OUTLINE;
          cov[x][y] = out ? -d < E : d < T;
          near[x][y] = std::fabs(out ? -d - E : d - T) < 1e-9;
        }
      geo_freeedges(&w);
      for (int x = 0; x < m.W; ++x)
        for (int y = 0; y < m.H; ++y) {
          int want = cov[x][y] ? k.in : k.out;
          if (k.type == RTE_W_GLOBAL) {
            // Bit 1 on a covered cell, bit 0 on it and its neighbours; near-threshold cells and
            // their neighbours are left out.
            bool skip = false, any = false;
            for (int i = std::max(0, x - 1); i <= std::min(m.W - 1, x + 1); ++i)
              for (int j = std::max(0, y - 1); j <= std::min(m.H - 1, y + 1); ++j)
                skip |= near[i][j] != 0, any |= cov[i][j] != 0;
            if (skip) continue;
            want = (cov[x][y] ? 2 : 0) | (any ? 1 : 0);
          } else if (near[x][y]) {
            continue;
          }
          for (int l = 0; l < 2; ++l) {
            bool onlayer = k.layer < 0 || k.layer == l || k.type == RTE_W_GLOBAL;
            ASSERT_EQ(written(k.type, x, y, l), onlayer ? want : 0) << x << "," << y << "," << l;
            ++checked;
          }
        }
      // The block counters agree with the cells.
      for (int l = 0; l < 2; ++l)
        for (int b = 0; b < m.bcw * m.bch; ++b) {
          int count = 0, bx = b % m.bcw, by = b / m.bcw;
          for (int x = bx * 16; x < std::min(m.W, bx * 16 + 16); ++x)
            for (int y = by * 16; y < std::min(m.H, by * 16 + 16); ++y)
              count += rte_occupied(rte_cell(m, l, x, y));
          ASSERT_EQ(m.bcount[l][b], count);
        }
    }
  EXPECT_GT(checked, 400000);
  // The coarse blocks save most evaluations for a large area.
  restart(400, 400);
  std::mt19937 big(5);
  std::vector<GeoPoint> p = rt_randpoly(big, 60, 24000, 24000, 20000, true);
  rte_en.distevals = 0;
  ASSERT_EQ(rt_frame([&] { rte_rasterpoly(p.data(), (int)p.size(), 0, RTE_W_KEEPOUT, 0); }), 0);
  EXPECT_LT(rte_en.distevals, 400 * 400 / 4);
}

TEST_F(RouteRaster, KeepOutAndCopperOverEachOther) {
  restart(30, 30);
  GeoPoint a[] = {{600, 600, 0}, {1800, 600, 0}, {1800, 1800, 0}, {600, 1800, 0}};
  GeoPoint b[] = {{1200, 1200, 0}, {3000, 1200, 0}, {3000, 3000, 0}, {1200, 3000, 0}};
  ASSERT_EQ(rt_frame([&] {
              rte_rasterpoly(a, 4, 0, RTE_W_COPPER, 5);
              rte_rasterpoly(b, 4, 0, RTE_W_KEEPOUT, 0);
              rte_rasterpoly(b, 4, 1, RTE_W_KEEPOUT, 0);
              rte_rasterpoly(a, 4, 1, RTE_W_COPPER, 6);
            }),
            0);
  EXPECT_EQ(code(12, 12, 0), 0x85);  // copper stays under the keep-out
  EXPECT_EQ(code(20, 20, 0), RTE_BLOCKED);
  EXPECT_EQ(code(12, 12, 1), 0x86);  // copper over a keep-out turns it into copper
  EXPECT_EQ(code(20, 20, 1), RTE_BLOCKED);
  // The areas grow by the threshold (70), less than the 120 to the next cell.
  EXPECT_EQ(code(5, 5, 0), 0x85);
  EXPECT_EQ(code(4, 5, 0), 0);
}

// The cells within R of a segment, by the distance of each cell's point.
std::set<std::pair<int, int>> capsule(double x1, double y1, double x2, double y2, double R,
                                      double g, int W, int H, std::set<std::pair<int, int>> *near) {
  std::set<std::pair<int, int>> s;
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y) {
      double px = x * g, py = y * g, dx = x2 - x1, dy = y2 - y1, l2 = dx * dx + dy * dy;
      double t = l2 > 0 ? std::clamp(((px - x1) * dx + (py - y1) * dy) / l2, 0.0, 1.0) : 0;
      double d = std::hypot(px - x1 - t * dx, py - y1 - t * dy);
      if (std::fabs(d - R) < 1e-9) near->insert({x, y});
      if (d <= R) s.insert({x, y});
    }
  return s;
}

TEST_F(RouteRaster, CapsulesCoverTheCellsWithinR) {
  struct Case {
    const char *what;
    double x1, y1, x2, y2, width, extra;
  } cases[] = {
      {"thin", 1000, 1000, 5000, 3000, 0, 0},        {"wide", 1000, 1000, 5000, 3000, 400, 20},
      {"steep", 3000, 500, 3100, 7000, 100, 0},      {"flat", 500, 3000, 7000, 3060, 100, 0},
      {"vertical", 3000, 500, 3000, 7000, 50, 0},    {"horizontal", 500, 3000, 7000, 3000, 50, 0},
      {"diagonal", 500, 500, 6500, 6500, 200, 0},    {"short", 3000, 3000, 3000.001, 3000, 300, 0},
      {"clipped", -2000, -500, 12000, 8000, 300, 0}, {"outside", -3000, -3000, -1000, -2000, 50, 0},
      {"on a row", 500, 2400, 7000, 2400, 180, 0},
  };
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-500, 10000), wd(0, 500);
  std::vector<Case> all(std::begin(cases), std::end(cases));
  for (int i = 0; i < 40; ++i)
    all.push_back({"random", u(rng), u(rng), u(rng), u(rng), wd(rng), 0});
  for (const Case &c : all) {
    SCOPED_TRACE(c.what);
    for (int type : {RTE_W_OFFGRID, RTE_W_COLLECT}) {
      restart();  // gridless mode 2, no global area: the extra does not count
      ASSERT_EQ(
          rt_frame([&] { rte_rastercapsule(c.x1, c.y1, c.x2, c.y2, 1, c.width, c.extra, type); }),
          0);
      double R = std::max((60 + c.width) / 2 - 0.03, 60.01);  // extra: gridless mode 2
      std::set<std::pair<int, int>> near,
          want = capsule(c.x1, c.y1, c.x2, c.y2, R, g_, 80, 80, &near);
      std::set<std::pair<int, int>> got;
      if (type == RTE_W_OFFGRID) {
        for (int x = 0; x < 80; ++x)
          for (int y = 0; y < 80; ++y) {
            if (code(x, y, 1) == RTE_OFFGRID) got.insert({x, y});
            ASSERT_EQ(code(x, y, 0), 0);
          }
      } else {
        for (int i = 0; i < rte_en.tiles.count; ++i) {
          const RteTile &t = rte_en.tiles.base[i];
          ASSERT_EQ(t.layer, 1);
          for (int b = 0; b < 25; ++b)
            if (t.mask & (1 << b)) got.insert({t.x + b % 5, t.y + b / 5});
        }
      }
      for (auto cell : near) got.erase(cell), want.erase(cell);
      EXPECT_EQ(got, want) << type;
    }
  }
  // With the extra counted (gridless mode below 2) the radius grows by it.
  rte_testreset();
  ASSERT_EQ(rt_start(1, 2), 0);
  ASSERT_EQ(rt_matrix(80, 80), 0);
  ASSERT_EQ(rt_frame([] { rte_rastercapsule(1000, 3000, 7000, 3000, 0, 100, 130, RTE_W_OFFGRID); }),
            0);
  // R = (60 + 100) / 2 + 130 - 0.03 = 209.97: rows 24 and 26 beside row 25 (3000 / 120).
  EXPECT_EQ(code(30, 24), RTE_OFFGRID);
  EXPECT_EQ(code(30, 26), RTE_OFFGRID);
  EXPECT_EQ(code(30, 27), 0);
}

TEST_F(RouteRaster, OffGridFootprintsShareCells) {
  restart(30, 30);
  rte_cell(rte_en.m, 0, 10, 10) = RTE_FOOT;
  rte_cell(rte_en.m, 0, 11, 10) = 0x92;
  rte_cell(rte_en.m, 0, 12, 10) = RTE_APPROACH;
  rte_cell(rte_en.m, 0, 13, 10) = 0x65;
  ASSERT_EQ(rt_frame([] {
              rte_rastercapsule(600, 1200, 2400, 1200, 0, 0, 0, RTE_W_OFFGRID);
              rte_rastercapsule(1800, 600, 1800, 2400, 0, 0, 0, RTE_W_OFFGRID);
            }),
            0);
  EXPECT_EQ(code(15, 10), RTE_SHARED);  // both traces
  EXPECT_EQ(code(8, 10), RTE_OFFGRID);
  EXPECT_EQ(code(15, 15), RTE_OFFGRID);
  EXPECT_EQ(code(10, 10), RTE_FOOT);  // footprints and copper stay
  EXPECT_EQ(code(11, 10), 0x92);
  EXPECT_EQ(code(12, 10), RTE_OFFGRID);  // approach and trace cells do not
  EXPECT_EQ(code(13, 10), RTE_OFFGRID);
}

TEST_F(RouteRaster, CollectedCellsInTiles) {
  restart(30, 30);
  // Free and reached cells and approach cells are collected; others not.
  rte_cell(rte_en.m, 0, 10, 10) = RTE_FOOT;
  rte_cell(rte_en.m, 0, 11, 10) = RTE_APPROACH + 1;
  rte_cell(rte_en.m, 0, 12, 10) = 0xC2;
  rte_cell(rte_en.m, 0, 13, 10) = 0x62;
  ASSERT_EQ(rt_frame([] { rte_rastercapsule(1200, 1200, 1800, 1200, 0, 0, 0, RTE_W_COLLECT); }), 0);
  std::set<std::pair<int, int>> got;
  for (int i = 0; i < rte_en.tiles.count; ++i) {
    const RteTile &t = rte_en.tiles.base[i];
    for (int b = 0; b < 25; ++b)
      if (t.mask & (1 << b)) got.insert({t.x + b % 5, t.y + b / 5});
  }
  EXPECT_EQ(got, (std::set<std::pair<int, int>>{{11, 10}, {12, 10}, {14, 10}, {15, 10}}));
  EXPECT_EQ(code(11, 10), RTE_APPROACH + 1);  // nothing written
  EXPECT_EQ(code(14, 10), 0);

  // A tile's origin moves down and left to a cell within reach of its used cells.
  rte_intlistclear();
  rte_en.tiles.count = 0;
  ASSERT_EQ(rt_frame([] {
              rte_tileadd(10, 10, 1);
              rte_tileadd(8, 9, 1);    // origin (8, 9): the first cell is now bit 2 + 5 = 7
              rte_tileadd(4, 9, 1);    // 4 columns left of a tile 2 wide: a new tile
              rte_tileadd(12, 13, 1);  // (4, 4) from the origin: the first tile
              rte_tileadd(10, 10, 0);  // another layer
              rte_viapoint(3, 4, 2);
              rte_intlistadd(7);
            }),
            0);
  ASSERT_EQ(rte_en.tiles.count, 4);
  const RteTile *t = rte_en.tiles.base;
  EXPECT_EQ(std::make_tuple(t[0].mask, t[0].x, t[0].y, t[0].layer, t[0].obj),
            std::make_tuple((1 << 7) | 1 | (1 << 24), 8, 9, 1, -1));
  EXPECT_EQ(std::make_tuple(t[1].mask, t[1].x, t[1].y, t[1].layer), std::make_tuple(1, 4, 9, 1));
  EXPECT_EQ(t[2].layer, 0);
  EXPECT_EQ(std::make_tuple(t[3].mask, t[3].x, t[3].y, t[3].layer, t[3].obj),
            std::make_tuple(2, 3, 4, -1, -1));
  EXPECT_EQ(rte_en.ints.count, 1);
}

TEST_F(RouteRaster, Segments) {
  // A path: an arc from (1200, 2400) around (2400, 2400) to (3600, 2400), then straight on.
  const GeoPoint path[] = {
      {1200, 2400, 0}, {2400, 2400, GEO_PT_CW}, {3600, 2400, 0}, {6000, 2400, 0}};
  restart(60, 60);
  ASSERT_EQ(rt_frame([&] { rte_rasterseg(path, 4, 1, 0, 80, 0, RTE_W_OFFGRID); }), 0);
  for (int x = 0; x < 60; ++x)
    for (int y = 0; y < 60; ++y) ASSERT_EQ(code(x, y), 0);  // from an arc centre: nothing
  // The arc: its outline of width + extra - clearance as an area.
  ASSERT_EQ(rt_frame([&] { rte_rasterseg(path, 4, 0, 0, 80, 20, RTE_W_OFFGRID); }), 0);
  GeoWork w;
  const GeoPoint *out;
  int n;
  geo_arcoutline(&w, 1200, 2400, 3600, 2400, 2400, 2400, 1, 80 + 20 - 40, &out, &n);
  std::vector<GeoPoint> arc(out, out + n);
  ASSERT_EQ(rt_frame([&] { rte_rasterpoly(arc.data(), n, 1, RTE_W_OFFGRID, 0); }), 0);
  int arccells = 0;
  for (int x = 0; x < 60; ++x)
    for (int y = 0; y < 60; ++y) {
      ASSERT_EQ(code(x, y, 0), code(x, y, 1)) << x << "," << y;
      arccells += code(x, y) != 0;
    }
  EXPECT_GT(arccells, 0);
  EXPECT_EQ(code(20, 30), RTE_OFFGRID);  // the clockwise arc passes above the centre
  EXPECT_EQ(code(20, 10), 0);
  // The straight segment and the closing one (the last point wraps to the first).
  restart(60, 60);
  ASSERT_EQ(rt_frame([&] {
              rte_rasterseg(path, 4, 2, 0, 80, 0, RTE_W_OFFGRID);
              rte_rasterseg(path, 4, 3, 1, 80, 0, RTE_W_OFFGRID);
            }),
            0);
  EXPECT_EQ(code(40, 20), RTE_OFFGRID);
  EXPECT_EQ(code(25, 20), 0);
  EXPECT_EQ(code(25, 20, 1), RTE_OFFGRID);
}

TEST_F(RouteRaster, InternalErrors) {
  const GeoPoint two[] = {{0, 0, 0}, {100, 0, 0}};
  struct Case {
    const char *what;
    std::function<void()> fn;
    int number;
  } cases[] = {
      {"empty polygon", [] { rte_rasterpoly(nullptr, 0, 0, RTE_W_KEEPOUT, 0); }, 1263},
      {"two points", [&] { rte_rasterpoly(two, 2, 0, RTE_W_KEEPOUT, 0); }, 1113},
      {"capsule kind", [] { rte_rastercapsule(0, 0, 100, 0, 0, 10, 0, RTE_W_KEEPOUT); }, 1227},
      {"segment kind", [&] { rte_rasterseg(two, 2, 0, 0, 10, 0, RTE_W_COPPER); }, 1228},
      {"cell kind", [] { rte_fillcells(3, 0, 0, 1, 1, 0); }, 1013},
      {"box kind", [] { rte_fillbox(4, 1, 2, 1, 2, 0, 0, 0); }, 1124},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    restart(30, 30);
    EXPECT_EQ(rt_frame(c.fn), -1);
    EXPECT_EQ(rt_number(), c.number);
  }
}

TEST_F(RouteRaster, EscapeStubsAndBands) {
  restart(30, 30);
  int one = -1, three = -1;
  ASSERT_EQ(rt_frame([&] {
              one = rte_offgridgeom(0, 12.5, -3, 1, 4);
              three = rte_offgridgeom(1, 60, 24, 0, 2);
            }),
            0);
  const RteStub &a = rte_en.stubs.base[one], &b = rte_en.stubs.base[three];
  EXPECT_EQ(a.n, 1);
  EXPECT_EQ(std::make_tuple(a.pts[0].x, a.pts[0].y, a.pts[0].flags, a.pts[0].layer),
            std::make_tuple(12.5, -3.0, 0x40, 4));
  EXPECT_EQ(a.width, 60);
  EXPECT_NE(a.chk, nullptr);  // gridless mode: the checker's copy
  ASSERT_EQ(b.n, 3);
  EXPECT_EQ(std::make_tuple(b.pts[1].x, b.pts[1].y, b.pts[1].flags, b.pts[1].layer),
            std::make_tuple(0.0, 0.0, 0x10, 0));
  EXPECT_EQ(std::make_tuple(b.pts[2].x, b.pts[2].y, b.pts[2].flags, b.pts[2].layer),
            std::make_tuple(60.0, 24.0, 0x20, 0));
  EXPECT_EQ(b.pts[0].layer, 2);
  for (int i = 0; i <= 32; ++i) EXPECT_DOUBLE_EQ(rte_en.band[i], i * 30 * 120 / 32.0);
}

class RouteVia : public RouteRaster {
 protected:
  // A two-layer via type: 3 x 3 copper cells on layers 0 and 1 and a side cell at (2, 0).
  void SetUp() override {
    RouteRaster::SetUp();
    restart(20, 20);
    std::vector<RtePatternCell> cells = rt_cells(1, 2);
    cells.push_back({2, 0, 0, 0, RTE_PC_SIDE});
    int fp = rt_footprint(cells);
    ASSERT_EQ(rt_frame([&] {
                RteViaType *v = rte_tablenew(&rte_en.viatypes, 100);
                v->fp1 = fp;
                v->layers[0] = v->layers[1] = 1;
                v->nlayers = 2;
              }),
              0);
  }
  int fits(int x, int y, int strict, int layer) {
    int r = -1;
    rt_frame([&] { r = rte_viafits(0, x, y, strict, layer); });
    return r;
  }
};

TEST_F(RouteVia, ViaFits) {
  struct Case {
    int code, layer;                  // the code of cell (11, 10) on the layer
    int strict0, onlayer0, onlayer1;  // fits: strict, not strict for layer 0, for layer 1
  } cases[] = {
      {0x00, 0, 1, 1, 1}, {0xC3, 1, 1, 1, 1}, {0x5B, 0, 1, 1, 1}, {0x6A, 1, 1, 1, 1},
      {0x62, 0, 0, 0, 0}, {0x40, 0, 0, 1, 0}, {0x44, 1, 0, 0, 1}, {0x52, 0, 0, 1, 0},
      {0x53, 0, 0, 1, 0}, {0x41, 0, 0, 0, 0}, {0x50, 0, 0, 0, 0}, {0x90, 1, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code << " on " << c.layer);
    rte_cell(rte_en.m, c.layer, 11, 10) = (uint8_t)c.code;
    EXPECT_EQ(fits(10, 10, 1, 0), c.strict0);
    EXPECT_EQ(fits(10, 10, 0, 0), c.onlayer0);
    EXPECT_EQ(fits(10, 10, 0, 1), c.onlayer1);
    rte_cell(rte_en.m, c.layer, 11, 10) = 0;
  }
  // The side cell is no copper: whatever lies under it.
  rte_cell(rte_en.m, 0, 12, 10) = RTE_BLOCKED;
  EXPECT_EQ(fits(10, 10, 1, 0), 1);
  EXPECT_EQ(fits(18, 10, 1, 0), 1);
  EXPECT_EQ(fits(19, 10, 1, 0), -1);  // a copper cell outside the matrix
  EXPECT_EQ(rt_number(), 1236);
}

TEST_F(RouteVia, ViaOnPads) {
  rte_cell(rte_en.m, 0, 9, 9) = RTE_FOOT;
  rte_cell(rte_en.m, 1, 11, 11) = RTE_FOOTBLOCK;
  rte_cell(rte_en.m, 1, 10, 10) = RTE_SHARED;
  rte_cell(rte_en.m, 0, 10, 10) = 0x62;
  ASSERT_EQ(rt_frame([] { rte_viaonpads(0, 10, 10); }), 0);
  EXPECT_EQ(code(9, 9, 0), RTE_SHARED);
  EXPECT_EQ(code(11, 11, 1), RTE_SHARED);
  EXPECT_EQ(code(10, 10, 1), RTE_SHARED);
  EXPECT_EQ(code(10, 10, 0), 0x62);
  const RtePattern &p =
      *rte_en.patterns.at(rte_en.footprints.at(rte_en.viatypes.at(0)->fp1)->pattern);
  std::set<std::tuple<int, int, int>> onpad;
  for (int i = 0; i < p.count; ++i)
    if (p.cells[i].flags & RTE_PC_ONPAD)
      onpad.insert({p.cells[i].dx, p.cells[i].dy, p.cells[i].layer});
  EXPECT_EQ(onpad, (std::set<std::tuple<int, int, int>>{{-1, -1, 0}, {1, 1, 1}, {0, 0, 1}}));
  EXPECT_EQ(rt_frame([] { rte_viaonpads(0, 0, 5); }), -1);
  EXPECT_EQ(rt_number(), 1242);
}

}  // namespace
