// The routing matrix: cell classes, mark clearing, extent and parity bases, the carving of the
// columns into blocks, marks, the width and pad-entry costs.
#include <random>
#include <set>

#include "route_fx.h"

namespace {

using RouteMatrix = RouteTest;

std::set<int> range(int a, int b) {
  std::set<int> s;
  for (int c = a; c <= b; ++c) s.insert(c);
  return s;
}
std::set<int> join(std::initializer_list<std::set<int>> parts) {
  std::set<int> s;
  for (const auto &p : parts) s.insert(p.begin(), p.end());
  return s;
}
std::set<int> minus(std::set<int> s, const std::set<int> &out) {
  for (int c : out) s.erase(c);
  return s;
}

TEST_F(RouteMatrix, CellClasses) {
  rte_celltables();
  std::set<int> freebit4;
  for (int c = 0; c < 256; ++c)
    if ((c < 0x40 || c >= 0xC0) && (c & 0x10)) freebit4.insert(c);
  std::set<int> routervias;
  for (int c = 0x41; c <= 0x4F; c += 2) routervias.insert(c);
  struct Case {
    int cls;
    std::set<int> members;
  } cases[] = {
      {RTE_CLS_OCCUPIED, range(0x40, 0xBF)},
      {RTE_CLS_OBSTACLE,
       join({minus(range(0x40, 0xBF), join({range(0x5A, 0x5D), range(0x68, 0x77)})),
             range(0x20, 0x3F), range(0xE0, 0xFF)})},
      {RTE_CLS_HARD, join({range(0x40, 0x53), {0x58, 0x59, 0x5E, 0x5F}, range(0x80, 0xBF)})},
      {RTE_CLS_PINTRACE, join({range(0x40, 0x4F), range(0x60, 0x7F)})},
      {RTE_CLS_MARKED, join({range(0x60, 0x7F), routervias, freebit4})},
      {RTE_CLS_APPROACH, join({range(0x54, 0x57), range(0x60, 0x67)})},
      {RTE_CLS_UNMARKEDPIN, {0x40, 0x41, 0x44, 0x45}},
  };
  for (const Case &c : cases)
    for (int code = 0; code < 256; ++code)
      EXPECT_EQ(rte_cls[c.cls][code], c.members.count(code))
          << "class " << c.cls << " code " << code;
}

TEST_F(RouteMatrix, MarkClearing) {
  const int cases[][2] = {{0xD3, 0x10}, {0x7E, 0x62}, {0x4B, 0x41}, {0x5D, 0x58}, {0x51, 0x51},
                          {0x95, 0x95}, {0x2F, 0x00}, {0x13, 0x10}, {0x56, 0x56}, {0x6C, 0x60}};
  for (const auto &c : cases) EXPECT_EQ(rte_clearcode(c[0]), c[1]) << std::hex << c[0];
}

TEST_F(RouteMatrix, MarksFlagTheirBlock) {
  ASSERT_EQ(rt_start(), 0);
  ASSERT_EQ(rt_matrix(70, 40), 0);
  RteMatrix &m = rte_en.m;
  rte_cell(m, 1, 40, 33) = 0x10;
  rte_cell(m, 1, 5, 5) = RTE_BLOCKED;
  rte_markcell(40, 33, 1);
  rte_markcell(5, 5, 1);
  EXPECT_EQ(rte_cell(m, 1, 40, 33), 0x11);
  EXPECT_EQ(rte_cell(m, 1, 5, 5), RTE_BLOCKED);
  ASSERT_EQ(m.dw, 3);
  for (int i = 0; i < m.dw * m.dh; ++i) EXPECT_EQ(m.dirty[i], i == 1 * 3 + 1) << i;
}

TEST_F(RouteMatrix, OutlineCornerInColumnTwoRowTwo) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1e6, 1e6), w(0, 480000);
  for (int code : {0, 2, 3, 5}) {
    rte_testreset();
    ASSERT_EQ(r_init(RT_UNIT, code, 1, 2, 2, 0, nullptr, 0, 0, 0, 0), 0);
    double g = rte_en.cell;
    for (int i = 0; i < 200; ++i) {
      double minx = u(rng), miny = u(rng);
      if (i == 0) minx = 3 * g, miny = -2.5 * g;  // on and between grid lines
      double maxx = minx + w(rng), maxy = miny + w(rng);
      double ox = rte_en.ox, oy = rte_en.oy, dx, dy;
      int W, H;
      ASSERT_EQ(rt_frame([&] { rte_matrixextent(minx, miny, maxx, maxy, &W, &H, &dx, &dy); }), 0);
      EXPECT_EQ(std::floor((minx + dx) / g + 0.5), 2) << minx;
      EXPECT_EQ(std::floor((miny + dy) / g + 0.5), 2) << miny;
      EXPECT_EQ(rte_en.ox, ox + dx);
      EXPECT_EQ(rte_en.oy, oy + dy);
      // The upper right corner lies at least 1.5 cells inside the last column and row.
      EXPECT_GE((W - 1) * g - (maxx + dx), 1.5 * g);
      EXPECT_GE((H - 1) * g - (maxy + dy), 1.5 * g);
      EXPECT_LT((W - 1) * g - (maxx + dx), 2.5 * g);
      // Parity bases count cells from the 1/10-inch line at or below the matrix origin.
      for (auto [shift, base] : {std::pair{dx, rte_en.m.colbase}, {dy, rte_en.m.rowbase}}) {
        double line = -shift - base * g;
        EXPECT_EQ(std::fmod(line, 480), 0) << line;
        EXPECT_GE(base * g, 0);
        EXPECT_LT(base * g, 480);
      }
    }
  }
}

TEST_F(RouteMatrix, OutlineLimits) {
  ASSERT_EQ(rt_start(1), 0);
  struct Case {
    double minx, maxx;
    int kind;
  } cases[] = {{0, 480000, 0},
               {0, 480000.5, RTE_ERR_POLY},
               {NAN, 10, RTE_ERR_POLY},
               {0, INFINITY, RTE_ERR_POLY}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.maxx);
    rte_testreset();
    ASSERT_EQ(rt_start(1), 0);
    int W = 0, H = 0;
    double dx, dy;
    int r = rt_frame([&] { rte_matrixextent(c.minx, 0, c.maxx, 100, &W, &H, &dx, &dy); });
    EXPECT_EQ(r, c.kind ? -1 : 0);
    EXPECT_EQ(rt_kind(), c.kind);
    if (!c.kind) {
      EXPECT_EQ(W, 4005);  // 4000 cells and the margins
    }
  }
}

TEST_F(RouteMatrix, ColumnsCarvedFromBlocks) {
  struct Case {
    int W, H, L;
    int per, blocks, number;  // number: an internal error instead
  } cases[] = {{3, 65536, 2, 1, 6, 0},
               {5, 32768, 2, 2, 5, 0},
               {500, 300, 4, 218, 10, 0},
               {7, 40000, 3, 1, 21, 0},
               {2, 65537, 2, 0, 0, 1006}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.W << " x " << c.H << " x " << c.L);
    rte_testreset();
    ASSERT_EQ(rt_start(1, c.L, -2), 0);
    int r = rt_matrix(c.W, c.H);
    if (c.number) {
      EXPECT_EQ(r, -1);
      EXPECT_EQ(rt_number(), c.number);
      continue;
    }
    ASSERT_EQ(r, 0);
    const RteMatrix &m = rte_en.m;
    EXPECT_EQ(m.perblock, c.per);
    EXPECT_EQ(m.nblocks, c.blocks);
    for (int x = 0; x < c.W; ++x)
      for (int l = 0; l < c.L; ++l) {
        long n = (long)x * c.L + l;
        const RteColBlock &b = m.blocks[n / c.per];
        EXPECT_EQ(m.cols[l][x], b.mat + (n % c.per) * c.H);
        EXPECT_EQ(m.netbits[l][x], b.netbits + (n % c.per) * c.H);
        EXPECT_EQ(m.bitarea[l][x], b.bitarea + (n % c.per) * c.H);
        EXPECT_EQ(m.cols[l][x][c.H - 1], 0);
      }
  }
}

TEST_F(RouteMatrix, LargestMatrixSizes) {
  // 100 inch at the finest grid (24 units: grid code 5 on the half grid) on 16 layers: the
  // sizes go beyond 32 bits; a lack of memory while the blocks are made leaves nothing behind.
  ASSERT_EQ(r_setpar(31, 2), 0);
  ASSERT_EQ(r_init(RT_UNIT, 5, 1, 2, 16, 0, nullptr, 0, -2, 0, 0), 0);
  int W, H;
  double dx, dy;
  ASSERT_EQ(rt_frame([&] { rte_matrixextent(0, 0, 480000, 480000, &W, &H, &dx, &dy); }), 0);
  EXPECT_EQ(W, 20005);
  rte_failalloc(1000);
  EXPECT_EQ(rt_matrix(W, H), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_NOMEM);
  EXPECT_EQ(rte_matrixbytes(), (size_t)20005 * 20005 * 16 * 3);
  EXPECT_EQ(r_term(), 0);
}

TEST_F(RouteMatrix, WidthCells) {
  ASSERT_EQ(rt_start(1), 0);  // cell 120, width 60, clearance 40
  struct Case {
    double width, clearance;
    int cells;
  } cases[] = {{60, 40, 0},     {60.02, 40, 0}, {60.04, 40, 1}, {300, 40, 1},
               {300.04, 40, 2}, {60, 160, 1},   {0, 0, 0}};
  for (const Case &c : cases) {
    int n = -9;
    ASSERT_EQ(rt_frame([&] { n = rte_widthcells(c.width, c.clearance); }), 0);
    EXPECT_EQ(n, c.cells) << c.width << " " << c.clearance;
  }
  rte_en.zeromargin = 1;
  int n = -9;
  ASSERT_EQ(rt_frame([&] { n = rte_widthcells(540, 40); }), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(rt_frame([] { rte_widthcells(-1, 40); }), -1);
  EXPECT_EQ(rt_number(), 1074);
}

TEST_F(RouteMatrix, PadEntryCost) {
  ASSERT_EQ(r_setpar(32, 4), 0);
  for (int p31 : {1, 2}) {
    SCOPED_TRACE(p31);
    rte_testreset();
    ASSERT_EQ(r_setpar(31, p31), 0);
    ASSERT_EQ(r_setpar(32, 4), 0);
    ASSERT_EQ(rt_start(1), 0);
    ASSERT_EQ(rt_matrix(20, 20), 0);
    // A pin footprint of columns 5..7, rows 5..9 with an approach cell left of (5, 8); a router
    // via footprint at columns 12..14, rows 5..7.
    ASSERT_EQ(rt_frame([] {
                rte_boxwrite(5, 5, 7, 9, 0, 0, RTE_FOOT);
                rte_cellwrite(4, 8, 0, RTE_APPROACH + 2);
                rte_boxwrite(12, 5, 14, 7, 0, 0, RTE_FOOT | 1);
                rte_cellwrite(13, 6, 0, RTE_FOOT | 1 | 4);  // a reached mark changes nothing
              }),
              0);
    int odd = p31 == 2 ? 4 : 0;
    struct Case {
      int x, y, cost;
    } cases[] = {
        {5, 7, odd},   // left edge, row 7 odd
        {5, 6, 0},     // left edge, row 6 even
        {5, 8, 0},     // the approach cell beside it does not differ
        {6, 5, 0},     // bottom edge, column 6 even
        {7, 9, 0},     // corner: both differ
        {6, 7, 0},     // inside
        {13, 5, odd},  // via footprint bottom edge, column 13 odd
        {12, 6, 0},    // via left edge, row 6 even
        {3, 3, 0},     // not a footprint
        {0, 7, 0},     // at the matrix edge
    };
    for (const Case &c : cases)
      EXPECT_EQ(rte_padentrycost(c.x, c.y, 0), c.cost) << c.x << "," << c.y;
  }
}

}  // namespace
