// Maze search: the bucket ring (FIFO buckets, the next bucket for offset 0, the clamp of large
// offsets, growth), the seeds and the start and reached marks that make them, the reseeding
// around a ripped route in ring mode.
#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "route_fx.h"
#include "rte_design_int.h"
#include "rte_grid_int.h"
#include "rte_kernel_int.h"
#include "rte_search_int.h"

namespace {

class RouteSearch : public RouteTest {
 protected:
  // A started engine (cell 120) with a W x H matrix on 2 layers, net 5, the search display hook.
  void matrix(int W = 40, int H = 40) {
    ASSERT_EQ(rt_start(1, 2), 0);
    ASSERT_EQ(rt_matrix(W, H), 0);
    ASSERT_EQ(rt_frame([&] { net_ = rte_netmake(5); }), 0);
    rte_setsearchhook(fakehost_search);
    rte_en.m.dirty = rte_en.m.dirty;  // the matrix's dirty map exists
  }
  static int code(int x, int y, int layer = 0) { return rte_cell(rte_en.m, layer, x, y); }
  static void set(int x, int y, int c, int layer = 0) {
    rt_frame([&] { rte_cellwrite(x, y, layer, c); });
  }
  // Pushes entries with the cost offsets; each carries its number in x.
  static void push(std::vector<int> offsets, int first = 0) {
    rt_frame([&] {
      for (size_t i = 0; i < offsets.size(); ++i) rte_pqpush(offsets[i])->x = first + (int)i;
    });
  }
  // Pops every entry: their numbers in pop order.
  static std::vector<int> popall() {
    std::vector<int> v;
    rt_frame([&] {
      while (rte_en.q.count > 0) v.push_back(rte_pqpop()->x);
    });
    return v;
  }
  // The queue's seeds as (x, y, layer, straight-run counter, flags, ripped link), popped.
  static std::set<std::tuple<int, int, int, int, int, int>> seeds() {
    std::set<std::tuple<int, int, int, int, int, int>> s;
    rt_frame([&] {
      while (rte_en.q.count > 0) {
        const RteQueueEntry &q = *rte_pqpop();
        EXPECT_EQ(q.arrival, 4);
        EXPECT_EQ(std::make_tuple(q.vx, q.vy, q.viatype), std::make_tuple(q.x, q.y, -1));
        s.insert({q.x, q.y, q.layer, q.straight, q.flags, q.ripped});
      }
    });
    return s;
  }
  // The colours the search display hook received, in order.
  static std::vector<int> colours() {
    std::vector<int> v;
    for (const std::string &c : fakehost().calls)
      if (c.rfind("search(", 0) == 0) v.push_back(std::stoi(c.substr(c.rfind(',') + 1)));
    return v;
  }
  int net_ = -1;
};

TEST_F(RouteSearch, BucketsPopFirstInFirstOut) {
  matrix();
  push({3, 0, 3, 0, 1});
  EXPECT_EQ(popall(), (std::vector<int>{1, 3, 4, 0, 2}));
  // Offset 0 from the bucket being drained lands in the next bucket, never in the current one.
  push({2, 2});
  std::vector<int> order;
  ASSERT_EQ(rt_frame([&] {
              int cur = -1;
              order.push_back(rte_pqpop()->x);
              cur = rte_en.q.cur;
              rte_pqpush(0)->x = 9;
              EXPECT_EQ(rte_en.q.head[(cur + 1) % RTE_BUCKETS], rte_en.q.tail[(cur + 1) % 512]);
              while (rte_en.q.count > 0) order.push_back(rte_pqpop()->x);
            }),
            0);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 9}));
}

TEST_F(RouteSearch, WaveCounterAndBucketSteps) {
  matrix();
  rte_en.q.wave = 0, rte_en.q.changes = 0;
  push({0, 14});
  EXPECT_EQ(popall(), (std::vector<int>{0, 1}));
  EXPECT_EQ(rte_en.q.changes, 15);
  EXPECT_EQ(rte_en.q.wave, 15 % 13);
}

TEST_F(RouteSearch, LargeOffsetsAreClampedTo510) {
  matrix();
  // 600 would wrap round the ring to bucket 89 and pop before the entry of offset 509.
  push({600, 509, 510});
  EXPECT_EQ(popall(), (std::vector<int>{1, 0, 2}));
  push({510, 5000});
  EXPECT_EQ(popall(), (std::vector<int>{0, 1}));
}

TEST_F(RouteSearch, EmptyQueueAndGrowth) {
  matrix();
  EXPECT_EQ(rt_frame([] { rte_pqpop(); }), -1);
  EXPECT_EQ(rt_number(), 1033);
  rte_testreset();
  fakehost_install();
  matrix();
  std::vector<int> offsets, want;
  for (int i = 0; i < 1500; ++i) offsets.push_back(i % 7);
  for (int d = 0; d < 7; ++d)
    for (int i = d; i < 1500; i += 7) want.push_back(i);
  push(offsets);
  EXPECT_EQ(rte_en.q.ent.count, 1536);
  EXPECT_EQ(popall(), want);
  // Reset: the entries stay allocated and on the free list.
  push({1, 2, 3});
  ASSERT_EQ(rt_frame([] { rte_pqreset(); }), 0);
  EXPECT_EQ(rte_en.q.count, 0);
  EXPECT_EQ(rte_en.q.ent.count, 1536);
  push({4});
  EXPECT_EQ(popall(), std::vector<int>{0});
}

TEST_F(RouteSearch, SeedsOfTerminalsAndRuns) {
  matrix();
  int fp = rt_footprint(rt_cells(1));
  int pin = -1;
  ASSERT_EQ(
      rt_frame([&] { pin = rte_objadd(10, 10, 0, net_, 1, RTE_OBJ_PIN, fp, -1, 0, 0, 12, 0); }), 0);
  set(9, 11, 0x63);  // beside a trace: skipped with the neighbour check
  set(11, 9, 0x44);  // not the plain footprint code: skipped
  rte_en.k.neighbourcheck = 1;
  fakehost().calls.clear();
  ASSERT_EQ(rt_frame([&] { rte_prepterminal(pin); }), 0);
  EXPECT_EQ(std::make_pair(rte_en.s.startx, rte_en.s.starty), std::make_pair(10, 10));
  std::set<std::tuple<int, int, int, int, int, int>> want;
  for (int x = 9; x <= 11; ++x)
    for (int y = 9; y <= 11; ++y) {
      if ((x == 9 && y == 10) || (x == 9 && y == 11) || (x == 10 && y == 11) ||
          (x == 11 && y == 9) || (x == 8 && y == 11))
        continue;
      want.insert({x, y, 0, 3, 0, -1});
      EXPECT_EQ(code(x, y), 0x42) << x << "," << y;
    }
  EXPECT_EQ(code(9, 10), 0x40) << "beside the trace";
  EXPECT_EQ(code(11, 9), 0x44);
  const RteCellBox &b = rte_en.k.markedbox;
  EXPECT_EQ(std::make_tuple(b.x0, b.x1, b.y0, b.y1), std::make_tuple(9, 11, 9, 11));
  EXPECT_EQ(colours(), std::vector<int>(want.size(), 0 + 3 * 2)) << "seeds: layer + 3 L";
  EXPECT_EQ(seeds(), want);
  EXPECT_NE(rte_en.m.dirty[0], 0);
  // A run: unmarked traces get the start bit and become seeds; marked ones stay.
  rte_en.k.neighbourcheck = 0;
  set(20, 5, 0x61, 1);
  set(21, 5, 0x63, 1);
  set(22, 5, 0x68, 1);
  set(23, 5, 0x65, 1);
  ASSERT_EQ(rt_frame([] {
              rte_resetbox(rte_en.k.markedbox);
              rte_markrunstart(20, 5, 23, 5, 1);
            }),
            0);
  EXPECT_EQ((std::vector<int>{code(20, 5, 1), code(21, 5, 1), code(22, 5, 1), code(23, 5, 1)}),
            (std::vector<int>{0x71, 0x73, 0x68, 0x65}));
  EXPECT_EQ(seeds(), (std::set<std::tuple<int, int, int, int, int, int>>{{20, 5, 1, 0, 0, -1},
                                                                         {21, 5, 1, 0, 0, -1}}));
  EXPECT_EQ(rte_en.k.markedbox.x1, 23);
}

TEST_F(RouteSearch, SeedsOfANetRectangleClippedToTheActiveRectangle) {
  matrix();
  int rect = -1;
  ASSERT_EQ(rt_frame([&] {
              RteNetRect *r = rte_tablenew(&rte_en.rects, 4);
              *r = RteNetRect{0, 0, 0, 0, 0, -1, 2, 4, 8, 4, 5, 3, 5, 5, 0, 0};
              rect = rte_en.rects.count - 1;
            }),
            0);
  for (int x = 2; x <= 8; ++x) set(x, 4, x == 6 ? 0x5C : 0x58);
  set(5, 3, 0x59);
  set(5, 5, 0x00);
  RteMatrix &m = rte_en.m;
  m.active = 1, m.ax0 = 4, m.ax1 = 30, m.ay0 = 0, m.ay1 = 30;
  ASSERT_EQ(rt_frame([&] { rte_rectmarkstart(rect); }), 0);
  m.active = 0;
  EXPECT_EQ(code(3, 4), 0x58) << "left of the active rectangle";
  EXPECT_EQ(code(4, 4), 0x5A);
  EXPECT_EQ(code(6, 4), 0x5C) << "target-marked: not a start";
  EXPECT_EQ(code(5, 3), 0x5B);
  std::set<std::tuple<int, int, int, int, int, int>> want = {{4, 4, 0, 0, 0, -1},
                                                             {5, 4, 0, 0, 0, -1},
                                                             {7, 4, 0, 0, 0, -1},
                                                             {8, 4, 0, 0, 0, -1},
                                                             {5, 3, 0, 0, 0, -1}};
  EXPECT_EQ(seeds(), want);
  const RteCellBox &b = rte_en.k.markedbox;
  EXPECT_EQ(std::make_tuple(b.x0, b.x1, b.y0, b.y1), std::make_tuple(4, 8, 3, 5));
}

TEST_F(RouteSearch, ReachedMarks) {
  matrix();
  set(5, 5, 0x60);
  set(5, 6, 0x66);
  set(5, 7, 0x6A);  // target-marked: not a plain trace
  set(5, 8, 0x00);
  fakehost().calls.clear();
  ASSERT_EQ(rt_frame([] { rte_markrunreached(5, 5, 5, 8, 1 - 1); }), 0);
  EXPECT_EQ((std::vector<int>{code(5, 5), code(5, 6), code(5, 7), code(5, 8)}),
            (std::vector<int>{0x64, 0x66, 0x6A, 0x00}));
  EXPECT_EQ(colours(), (std::vector<int>{4, 4})) << "layer + 2 L";
  EXPECT_EQ(rte_en.q.count, 0);
  // A router via's cells 0x41 become 0x45.
  int fp = rt_footprint(rt_cells(0, 2));
  int via = -1;
  ASSERT_EQ(
      rt_frame([&] { via = rte_objadd(12, 12, 0, net_, 1, RTE_OBJ_VIA, fp, -1, 0, 0, 12, 0); }), 0);
  EXPECT_EQ(code(12, 12, 1), 0x41);
  fakehost().calls.clear();
  ASSERT_EQ(rt_frame([&] { rte_markterminalreached(via); }), 0);
  EXPECT_EQ(code(12, 12, 0), 0x45);
  EXPECT_EQ(code(12, 12, 1), 0x45);
  EXPECT_EQ(colours(), (std::vector<int>{4, 5}));
}

TEST_F(RouteSearch, RingModeReseedsAroundARippedRoute) {
  matrix();
  RteKernel &k = rte_en.k;
  k.ring = 1, k.ringroute = 7;
  // Run radius 1, search margin 1: seeds 3 cells away on the four sides of each cell.
  k.ringr1 = 1;
  rte_en.s.margin = 1;
  fakehost().calls.clear();
  ASSERT_EQ(rt_frame([] { rte_markrunreached(10, 10, 10, 11, 0); }), 0);
  std::set<std::tuple<int, int, int, int, int, int>> want;
  for (int y : {10, 11})
    for (auto d :
         {std::make_pair(0, 3), std::make_pair(0, -3), std::make_pair(-3, 0), std::make_pair(3, 0)})
      want.insert({10 + d.first, y + d.second, 0, 0, RTE_QE_SEED, 7});
  EXPECT_EQ(seeds(), want);
  std::vector<int> c = colours();
  EXPECT_EQ(std::count(c.begin(), c.end(), 0 + 2), 8) << "each seed with layer + L too";
  // Run radius 0 on the undivided grid: a seed at a cell only where the free pattern of its four
  // probes changes or a probe hits a target, copper area or target-marked trace.
  k.ringr1 = 0;
  rte_en.s.margin = 0;
  set(21, 12, 0x50);  // blocks the right probe of (20, 12)
  set(19, 14, 0x68);  // a target trace left of (20, 14)
  ASSERT_EQ(rt_frame([] { rte_markrunreached(20, 10, 20, 15, 0); }), 0);
  std::set<std::tuple<int, int, int, int, int, int>> got;
  for (auto &s : seeds()) got.insert(s);
  std::set<std::tuple<int, int, int, int, int, int>> want0 = {
      {20, 10, 0, 0, RTE_QE_SEED, 7},  // the first cell: its pattern differs from none
      {20, 12, 0, 0, RTE_QE_SEED, 7},  // the pattern changes
      {20, 13, 0, 0, RTE_QE_SEED, 7},  // and changes back
      {20, 14, 0, 0, RTE_QE_SEED, 7},  // a hit (and a change)
      {20, 15, 0, 0, RTE_QE_SEED, 7},  // changes back
  };
  EXPECT_EQ(got, want0);
  // On the divided grid every cell gives its four neighbours.
  rte_en.s.divided = 1;
  ASSERT_EQ(rt_frame([] { rte_markrunreached(30, 30, 30, 30, 1); }), 0);
  EXPECT_EQ(seeds().size(), 4u);
  rte_en.s.divided = 0;
  // A terminal in ring mode: the cell itself with terminal radius 0 (pin switch), else the
  // four cells at r2 + m + 1.
  int fp = rt_footprint(rt_cells(0));
  int pin = -1;
  ASSERT_EQ(
      rt_frame([&] { pin = rte_objadd(8, 30, 0, net_, 1, RTE_OBJ_PIN, fp, -1, 0, 0, 12, 0); }), 0);
  k.ringr2 = 0;
  ASSERT_EQ(rt_frame([&] { rte_markterminalreached(pin); }), 0);
  EXPECT_EQ(seeds(),
            (std::set<std::tuple<int, int, int, int, int, int>>{{8, 30, 0, 3, RTE_QE_SEED, 7}}));
  k.ringr2 = 1;
  rte_en.s.margin = 1;
  ASSERT_EQ(rt_frame([&] { rte_markterminalreached(pin); }), 0);
  EXPECT_EQ(seeds().size(), 4u);
  k.ring = 0;
}

// The pin board (rt_pinboard).
class RouteSearchBoard : public RouteTest {
 protected:
  void SetUp() override {
    RouteTest::SetUp();
    build();
  }
  // A fresh engine with the board.
  void rebuild() {
    rte_testreset();
    fakehost_install();
    build();
  }
  void build() {
    net_ = rt_pinboard();
    ASSERT_GE(net_, 0);
  }
  void setup(int channel = 0, int maxvias = 5, int margin = 0, int nowaves = 0, int flags = 0) {
    ASSERT_EQ(rt_frame([&] {
                const RteNet &n = *rte_en.nets.at(net_);
                rte_en.k.viafirst = n.firstvia, rte_en.k.vialast = n.lastvia;
                rte_mazesetup({.net = net_,
                               .channel = channel,
                               .maxvias = maxvias,
                               .flags = flags,
                               .nowaves = nowaves,
                               .margin = margin,
                               .clr = 40,
                               .width = 60});
              }),
              0);
  }
  static int code(int x, int y, int layer = 0) { return rte_cell(rte_en.m, layer, x, y); }
  static void set(int x, int y, int c, int layer = 0) {
    rt_frame([&] { rte_cellwrite(x, y, layer, c); });
  }
  int net_ = -1;
};

TEST_F(RouteSearchBoard, SearchSettings) {
  const RteSearch &s = rte_en.s;
  const RteMatrix &m = rte_en.m;
  struct Case {
    int channel, maxvias, fwd, bwd;
  } cases[] = {{-3, 0, 0, 3}, {3, 0, 3, 0}, {-3, 2, 3, 3}, {0, 0, 0, 0}};
  for (const Case &c : cases) {
    setup(c.channel, c.maxvias);
    EXPECT_EQ(std::make_pair(s.chfwd, s.chbwd), std::make_pair(c.fwd, c.bwd)) << c.channel;
  }
  // Window: two cells off the matrix edge (margin 0), three with margin 2.
  setup(0, 5, 0);
  EXPECT_EQ(std::make_tuple(s.wx0, s.wx1, s.wy0, s.wy1), std::make_tuple(2, m.W - 3, 2, m.H - 3));
  setup(0, 5, 2);
  EXPECT_EQ(std::make_tuple(s.wx0, s.wy1), std::make_tuple(3, m.H - 4));
  // Costs at the grid of 120 (4 cells a tenth of an inch): via cost 10 x 4, the via grid step
  // of a tenth (parameter 12 = 1) and of a twentieth (2) of an inch.
  EXPECT_EQ(s.viacost, 40);
  EXPECT_EQ(s.viagrid, 0);
  ASSERT_EQ(r_setpar(12, 1), 0);
  setup();
  EXPECT_EQ(s.viagrid, 4);
  ASSERT_EQ(r_setpar(12, 2), 0);
  setup();
  EXPECT_EQ(s.viagrid, 2);
  ASSERT_EQ(r_setpar(12, 0), 0);
  // Passable codes with wave numbers (crossed free cells not), without them (corridor marks).
  setup(0, 5, 1, 0);
  struct Code {
    int c, waves, nowaves, block;
  } codes[] = {{0x00, 1, 0, 0}, {0x05, 1, 1, 0}, {0x0E, 0, 0, 0}, {0x1F, 0, 1, 0}, {0x40, 0, 0, 1},
               {0x48, 1, 1, 0}, {0x4D, 1, 1, 0}, {0x52, 0, 0, 0}, {0x56, 0, 0, 1}, {0x5C, 1, 1, 0},
               {0x63, 0, 0, 1}, {0x6B, 1, 1, 0}, {0x70, 0, 0, 0}, {0x85, 0, 0, 1}, {0xC1, 0, 0, 0}};
  for (const Code &c : codes) {
    EXPECT_EQ(s.pass[c.c], c.waves) << std::hex << c.c;
    EXPECT_EQ(s.block[c.c], c.block) << std::hex << c.c;
  }
  setup(0, 5, 1, 1);
  for (const Code &c : codes) EXPECT_EQ(s.pass[c.c], c.nowaves) << std::hex << c.c;
  EXPECT_EQ(s.abortctr, 1) << "the first pop polls";
}

TEST_F(RouteSearchBoard, ViaGridOfTwentiethsAtGrid24) {
  // Grid code 5 (48) on the divided grid: cells of 24, 20 a tenth of an inch; parameter 12 = 2
  // puts vias on every tenth cell (counted from the tenth-inch line).
  rte_testreset();
  fakehost_install();
  ASSERT_EQ(r_setpar(31, 2), 0);
  ASSERT_EQ(r_setpar(12, 2), 0);
  // Clearance 3 and width 5 caller units (15 and 25): their sum fits the coarse grid of 48.
  ASSERT_EQ(r_init(RT_UNIT, 5, 3, 5, 2, 0, nullptr, 0, 0, 0, 0), 0);
  rt_square(0, 0, 400, 400);
  ASSERT_EQ(r_border(), 0);
  ASSERT_EQ(rte_en.cell, 24);
  ASSERT_EQ(rt_frame([&] { net_ = rte_netmake(5); }), 0);
  setup();
  EXPECT_EQ(rte_en.s.viagrid, 10);
  EXPECT_EQ(rte_en.s.divided, 1);
  const RteMatrix &m = rte_en.m;
  int x = 20 - m.colbase % 10, y = 20 - m.rowbase % 10;
  for (int dx : {1, 3, 5})
    for (int dy : {0, 2}) {
      RteViaPick pick;
      int r = -1;
      ASSERT_EQ(rt_frame([&] { r = rte_viacheck(x + dx, y + dy, 0, 4, 0, 1, &pick); }), 0);
      EXPECT_EQ(r, 0) << "off the via grid: " << dx << "," << dy;
    }
}

TEST_F(RouteSearchBoard, ViaCheckShiftsAndReservation) {
  setup();
  const RteViaType &t = *rte_en.viatypes.at(0);
  ASSERT_GT(t.px, 0.01) << "a via type of half a cell's phase";
  const RtePattern &p = *rte_en.patterns.at(rte_en.footprints.at(t.fp1)->pattern);
  struct Case {
    int arrival, sense, sx, sy;
  } cases[] = {{0, 0, 0, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 1, 1, 1},
               {2, 0, 1, 0}, {2, 2, 1, 1}, {3, 2, 0, 1}, {4, 3, 0, 0}};
  int i = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "arrival " << c.arrival << " sense " << c.sense);
    int x = 14 + 8 * (i % 4), y = 14 + 6 * (i / 4);
    ++i;
    set(x, y, 0xC0 | (c.arrival & 3), 0);
    RteViaPick pick;
    int r = -1;
    ASSERT_EQ(rt_frame([&] { r = rte_viacheck(x, y, 0, c.arrival, c.sense, 1, &pick); }), 0);
    ASSERT_EQ(r, 1);
    EXPECT_EQ(std::make_tuple(pick.viatype, pick.sx, pick.sy, pick.layers),
              std::make_tuple(0, c.sx, c.sy, 3u));
    EXPECT_EQ(code(x, y, 0) & 0x04, 0x04) << "the search mark notes the via";
    // Every footprint cell of the shifted via is reserved for this search.
    for (int i = 0; i < p.count; ++i) {
      int cx = x - c.sx + p.cells[i].dx, cy = y - c.sy + p.cells[i].dy;
      EXPECT_EQ(code(cx, cy, p.cells[i].layer) & 0x20, 0x20) << cx << "," << cy;
    }
  }
  // Without wave numbers no shift.
  setup(0, 5, 0, 1);
  RteViaPick pick;
  ASSERT_EQ(rt_frame([&] { rte_viacheck(40, 28, 0, 1, 1, 1, &pick); }), 0);
  EXPECT_EQ(std::make_pair(pick.sx, pick.sy), std::make_pair(0, 0));
  // An obstacle on the footprint refuses the via; a cell reserved by the search refuses it
  // unless parameter 50 lets it through (not the via cell itself).
  setup();
  set(31, 26, 0x50, 1);
  int r = -1;
  ASSERT_EQ(rt_frame([&] { r = rte_viacheck(31, 26, 0, 4, 0, 1, &pick); }), 0);
  EXPECT_EQ(r, 0);
  int ox = 0, oy = 0;
  for (int i = 0; i < p.count; ++i)
    if (p.cells[i].dx != 0 || p.cells[i].dy != 0) ox = p.cells[i].dx, oy = p.cells[i].dy;
  ASSERT_TRUE(ox != 0 || oy != 0) << "the pattern has cells beside the via cell";
  for (int p50 : {0, 1}) {
    ASSERT_EQ(r_setpar(50, p50), 0);
    setup();
    set(20 + ox, 28 + oy, 0x25, 0);
    ASSERT_EQ(rt_frame([&] { r = rte_viacheck(20, 28, 0, 4, 0, 1, &pick); }), 0);
    EXPECT_EQ(r, p50) << p50;
    set(20 + ox, 28 + oy, 0, 0);
  }
}

TEST_F(RouteSearchBoard, MarginBlockingCells) {
  setup(0, 5, 2);
  set(30, 23, 0x60);  // 3 beyond (30, 20) in y: the line of a y + 1 step to (30, 21)
  set(26, 20, 0x52);  // entry-blocked footprint: never blocks
  int bx = -1, by = -1, r = -1;
  ASSERT_EQ(rt_frame([&] { r = rte_findblock(28, 21, 0, 0, &bx, &by); }), 0);
  EXPECT_EQ(std::make_tuple(r, bx, by), std::make_tuple(1, 30, 23));
  ASSERT_EQ(rt_frame([&] { r = rte_findblock(28, 20, 0, 0, &bx, &by); }), 0);
  EXPECT_EQ(r, 0) << "the line of (28, 20) lies in row 22";
  ASSERT_EQ(rt_frame([&] { r = rte_findblock(28, 21, 0, 2, &bx, &by); }), 0);
  EXPECT_EQ(r, 0) << "an x - 1 step looks at column 26";
  ASSERT_EQ(rt_frame([&] { r = rte_findblock(28, 21, 0, -1, &bx, &by); }), 0);
  EXPECT_EQ(std::make_tuple(r, bx, by), std::make_tuple(1, 30, 23)) << "the square";
  // The divided grid's step switches beside a trace.
  set(40, 31, 0x61);
  ASSERT_EQ(rt_frame([] { rte_halfstep(40, 30, 0); }), 0);
  EXPECT_EQ(std::make_tuple(rte_en.s.noxstep, rte_en.s.noystep, rte_en.s.straightonly),
            std::make_tuple(1, 0, 1));
  ASSERT_EQ(rt_frame([] { rte_halfstep(39, 31, 0); }), 0);
  EXPECT_EQ(std::make_tuple(rte_en.s.noxstep, rte_en.s.noystep), std::make_tuple(0, 1));
}

TEST_F(RouteSearchBoard, AbortPollRequests) {
  fakehost().idle = {0, 2, 3, 1};
  std::vector<std::tuple<int, int, int>> got;
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(rt_frame([] { rte_pollabort(); }), 0);
    got.emplace_back(rte_en.s.abort, rte_en.s.writeback, rte_en.s.refresh);
  }
  EXPECT_EQ(got,
            (std::vector<std::tuple<int, int, int>>{{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}}));
  fakehost().idle = {4};
  EXPECT_EQ(rt_frame([] { rte_pollabort(); }), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_ABORT);
}

// Searches on the board: seeds from a start cell, a target-marked footprint cell.
class RouteMaze : public RouteSearchBoard {
 protected:
  // Seeds at (sx, sy) on layer sl; target 0x48 at (tx, ty) on layer tl; the search with the
  // channel, max vias and flags (margin 0, wave numbers on). Its answer.
  int search(int sx, int sy, int sl, int tx, int ty, int tl, int channel = 0, int maxvias = 0,
             int flags = 0) {
    int r = -2;
    EXPECT_EQ(rt_frame([&] {
                rte_pqreset();
                rte_cellwrite(tx, ty, tl, 0x48);
                rte_seedcell(sx, sy, sl, 0, -1);
                const RteNet &n = *rte_en.nets.at(net_);
                rte_en.k.viafirst = n.firstvia, rte_en.k.vialast = n.lastvia;
                r = rte_maze({.net = net_,
                              .channel = channel,
                              .maxvias = maxvias,
                              .flags = flags,
                              .clr = 40,
                              .width = 60});
              }),
              0);
    return r;
  }
  // The planar steps of the way back from the result cell by the search marks (one layer) to
  // the seed cell.
  static int wayback(int arrival) {
    const RteSearch &s = rte_en.s;
    int x = s.rx, y = s.ry, steps = 0;
    for (int a = arrival; a < 4 && steps < 1000; a = code(x, y, s.rl) & 3) {
      x += a == 2 ? 1 : a == 3 ? -1 : 0;
      y += a == 0 ? -1 : a == 1 ? 1 : 0;
      ++steps;
      if ((code(x, y, s.rl) & 0x0F) == 4) break;  // the seed
    }
    return steps;
  }
  static int reached() {
    int n = 0;
    const RteMatrix &m = rte_en.m;
    for (int l = 0; l < m.L; ++l)
      for (int x = 0; x < m.W; ++x)
        for (int y = 0; y < m.H; ++y) n += rte_cell(m, l, x, y) >= 0xC0;
    return n;
  }
};

TEST_F(RouteMaze, AStraightWayAndAnL) {
  setup();
  int a = search(14, 14, 0, 20, 14, 0);
  ASSERT_GE(a, 0);
  EXPECT_EQ(a, 3) << "arrived by x + 1 steps";
  EXPECT_EQ(std::make_tuple(rte_en.s.rx, rte_en.s.ry, rte_en.s.rl, rte_en.s.rvias),
            std::make_tuple(20, 14, 0, 0));
  EXPECT_EQ(wayback(a), 6);
}

TEST_F(RouteMaze, TheFirstPopPollsTheHost) {
  fakehost().idle = {1};
  EXPECT_EQ(search(14, 14, 0, 20, 14, 0), -1);
  EXPECT_EQ(reached(), 0) << "nothing marked before the abort";
  EXPECT_EQ(rte_en.s.abort, 1);
}

TEST_F(RouteMaze, ChannelWithoutVias) {
  // Layer 0 prefers x: with channel -3 and no vias a y step may go three rows below the start
  // row, none above it.
  struct Case {
    int ty, found;
  } cases[] = {{11, 1}, {10, 0}, {15, 0}, {14, 1}};
  for (const Case &c : cases) {
    rebuild();
    int a = search(14, 14, 0, 22, c.ty, 0, -3, 0);
    EXPECT_EQ(a >= 0, c.found == 1) << c.ty;
  }
}

TEST_F(RouteMaze, LengthLimit) {
  // A limit of 10 cells: entries of 9 steps offer no neighbours, so a target 9 steps away is
  // reached and one 10 away is not.
  for (int d : {9, 10}) {
    rebuild();
    rte_en.nets.at(net_)->value2 = (float)(10 * rte_en.cell);
    int a = search(14, 14, 0, 14 + d, 14, 0);
    EXPECT_EQ(a >= 0, d == 9) << d;
    EXPECT_EQ(rte_en.s.lenlimit, 10);
  }
}

TEST_F(RouteMaze, ALayerChangeWithAVia) {
  // The target lies on layer 1 only: one via.
  int a = search(14, 14, 0, 20, 18, 1, 0, 2, 0);
  ASSERT_GE(a, 0);
  EXPECT_EQ(rte_en.s.rl, 1);
  EXPECT_EQ(rte_en.s.rvias, 1);
  // Without vias nothing is found.
  rebuild();
  EXPECT_EQ(search(14, 14, 0, 20, 18, 1, 0, 0, 0), -1);
}

TEST_F(RouteSearchBoard, StaircaseTest) {
  setup();
  auto stair = [] {
    int n = -2;
    EXPECT_EQ(rt_frame([&] { n = rte_stairfree(14, 14, 18, 18, 1, 0, 0, 1, 0, 0, 40, 60); }), 0);
    return n;
  };
  // From (14, 14): y + 1, x + 1, ... until column 18: 8 steps.
  EXPECT_EQ(stair(), 8);
  set(16, 16, 0x61);
  EXPECT_EQ(stair(), -1) << "an occupied cell on the way";
  set(16, 16, 0);
  // On the divided grid the cells beside the staircase count too: the first step's cell behind
  // it, (13, 15).
  set(13, 15, 0x50);
  EXPECT_EQ(stair(), 8);
  rte_en.s.divided = 1;
  EXPECT_EQ(stair(), -1);
  rte_en.s.divided = 0;
  int n = -2;
  ASSERT_EQ(rt_frame([&] { n = rte_stairfree(14, 14, 18, 14, 1, 0, 0, 1, 0, 0, 40, 60); }), 0);
  EXPECT_EQ(n, -1) << "ends in one row";
}

TEST_F(RouteSearchBoard, ViaChoiceAtALayerChange) {
  setup();
  const RteNet &n = *rte_en.nets.at(net_);
  rte_en.k.viafirst = n.firstvia, rte_en.k.vialast = n.lastvia;
  auto choose = [&](int x, int y, int *layer) {
    int t = -2;
    EXPECT_EQ(rt_frame([&] { t = rte_viachoice(0, layer, 0, 0, 0, net_, 40, y, x); }), 0);
    return t;
  };
  // The way came down layer 0 with a layer change (arrival 12) onto a cell of layer 1 that
  // notes the via.
  set(20, 20, 0xCC, 0);
  set(20, 20, 0xC4 | 1, 1);
  int layer = -1;
  EXPECT_EQ(choose(20, 20, &layer), 0);
  EXPECT_EQ(layer, 1);
  EXPECT_EQ(rte_en.k.layerclass[1], 1);
  EXPECT_EQ(rte_en.k.layerclass[0], 0);
  // A start-marked trace on layer 1 is a class too.
  set(24, 20, 0xCC, 0);
  set(24, 20, 0x71, 1);
  EXPECT_EQ(choose(24, 20, &layer), 0);
  EXPECT_EQ(rte_en.k.layerclass[1], 2);
  // A blocked cell in the footprint: no via type.
  const RteViaType &t = *rte_en.viatypes.at(0);
  const RtePattern &p = *rte_en.patterns.at(rte_en.footprints.at(t.fp1)->pattern);
  set(20 + p.cells[p.count - 1].dx, 20 + p.cells[p.count - 1].dy, 0x50, p.cells[p.count - 1].layer);
  EXPECT_EQ(choose(20, 20, &layer), -1);
  // Nothing to reach: no class on another layer.
  set(28, 20, 0xCC, 0);
  EXPECT_EQ(choose(28, 20, &layer), -1);
}

TEST_F(RouteSearchBoard, ViaChoicePriority) {
  setup();
  // A second via type like the first with a footprint of one cell per layer: the choice takes
  // the first grid phase (mode 2) before the second, then the fewer footprint cells.
  int small = rt_footprint(rt_cells(0, 2));
  ASSERT_GE(small, 0);
  ASSERT_EQ(rt_frame([&] {
              RteViaType copy = *rte_en.viatypes.at(0);
              copy.fp1 = small;
              *static_cast<RteViaType *>(rte_tablenew(&rte_en.viatypes, sizeof(RteViaType), 4)) =
                  copy;
            }),
            0);
  rte_en.k.viafirst = 0, rte_en.k.vialast = 1;
  set(20, 20, 0xCC, 0);
  set(20, 20, 0xC4 | 1, 1);
  struct Case {
    int mode, want;
  } cases[] = {{1, 0}, {2, 1}};
  for (const Case &c : cases) {
    rte_en.viatypes.at(1)->mode = c.mode;
    int layer = -1, t = -2;
    ASSERT_EQ(rt_frame([&] { t = rte_viachoice(0, &layer, 0, 0, 0, net_, 40, 20, 20); }), 0);
    EXPECT_EQ(t, c.want) << c.mode;
    EXPECT_EQ(layer, 1);
  }
}

TEST_F(RouteSearchBoard, CornerCuts) {
  setup();
  // Buffer points (a, b) .. corner (c, b) .. (c, d) on layer 0 with their trace cells.
  auto corner = [&](int a, int b, int c, int d) {
    ASSERT_EQ(rt_frame([&] {
                rte_en.rpbuf.count = 0;
                rte_rpappend(0, a, b, 0, 0);
                rte_rpappend(0, c, b, 0, 0);
                rte_rpappend(0, c, d, 0, 0);
                for (int x = a; x <= c; ++x) rte_cellwrite(x, b, 0, 0x62);
                for (int y = b + 1; y <= d; ++y) rte_cellwrite(c, y, 0, 0x61);
                rte_cutcorner(0, net_, 40, 60);
              }),
              0);
  };
  auto points = [] {
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < rte_en.rpbuf.count; ++i)
      v.emplace_back(rte_en.rpbuf.base[i].x, rte_en.rpbuf.base[i].y);
    return v;
  };
  // A 3 x 3 corner: the staircase from (14, 14) up and right; both ends coincide with the legs'
  // end points and go.
  corner(14, 14, 16, 16);
  EXPECT_EQ(points(),
            (std::vector<std::pair<int, int>>{{14, 14}, {14, 15}, {15, 15}, {15, 16}, {16, 16}}));
  EXPECT_EQ((std::vector<int>{code(14, 14), code(14, 15), code(15, 15), code(15, 16), code(15, 14),
                              code(16, 14), code(16, 15)}),
            (std::vector<int>{0x61, 0x62, 0x61, 0x62, 0, 0, 0}));
  // A first leg of one cell is never cut; an occupied cell on the staircase refuses it.
  corner(20, 14, 21, 20);
  EXPECT_EQ(points().size(), 3u);
  set(25, 15, 0x50);
  corner(24, 14, 26, 16);
  EXPECT_EQ(points().size(), 3u);
  EXPECT_EQ(code(25, 14), 0x62) << "the legs stay";
  // A longer first leg: the staircase starts where leg 2 is long enough for it.
  corner(30, 20, 36, 22);
  EXPECT_EQ(points(), (std::vector<std::pair<int, int>>{
                          {30, 20}, {34, 20}, {34, 21}, {35, 21}, {35, 22}, {36, 22}}));
}

TEST_F(RouteSearchBoard, ViaApproachStraightening) {
  setup();
  // A via item at (20, 20) (a square pad: the band of rows 20, 21 and columns 20, 21); the way
  // came down column 18 to row 20 and along it to the via. The back-step codes run in buffer
  // order: toward the via when the way comes before it, away from it when after it.
  auto run = [&](std::vector<std::pair<int, int>> pts, bool after = false) {
    std::vector<std::pair<int, int>> out;
    EXPECT_EQ(rt_frame([&] {
                rte_en.rpbuf.count = 0;
                rte_en.k.viaitems.count = 0;
                *rte_push(&rte_en.k.viaitems, 4) = RteViaItem{20, 20, 0};
                if (after) rte_rpappend(RTE_RP_ITEM, 0, 0, 0, 0);
                for (auto &p : pts) rte_rpappend(0, p.first, p.second, 0, 0);
                if (!after) rte_rpappend(RTE_RP_ITEM, 0, 0, 0, 0);
                for (int y = 19; y <= 26; ++y) rte_cellwrite(18, y, 0, after ? 0x61 : 0x60);
                rte_cellwrite(18, 20, 0, after ? 0x61 : 0x62);
                rte_cellwrite(19, 20, 0, after ? 0x63 : 0x62);
                rte_cellwrite(19, 21, 0, 0xC1);
                rte_viastraighten(net_, 40, 60);
                for (int i = 0; i < rte_en.rpbuf.count; ++i)
                  out.emplace_back(rte_en.rpbuf.base[i].x, rte_en.rpbuf.base[i].y);
              }),
              0);
    return out;
  };
  using V = std::vector<std::pair<int, int>>;
  // The corner moves up to row 21 and the entry runs along it; the new corner and entry carry
  // codes that lead on along the way (a walk from a trace cell to its terminal must not end
  // on a freed cell).
  struct Case {
    bool after;
    V in, out;
    int corner, entry;  // the codes of (18, 21) and (19, 21) afterwards
  } cases[] = {
      {false, {{18, 25}, {18, 20}, {20, 20}}, {{18, 25}, {18, 21}, {20, 21}, {0, 0}}, 0x62, 0x62},
      {true, {{20, 20}, {18, 20}, {18, 25}}, {{0, 0}, {20, 21}, {18, 21}, {18, 25}}, 0x61, 0x63},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.after ? "after the via" : "before the via");
    EXPECT_EQ(run(c.in, c.after), c.out);
    EXPECT_EQ(code(18, 20), 0) << "the old corner is cleared";
    EXPECT_EQ(code(19, 20), 0) << "the old entry is cleared";
    EXPECT_EQ(code(18, 21), c.corner) << "the new corner";
    EXPECT_EQ(code(19, 21), c.entry) << "the new entry";
  }
  // The corner lands on the point before it: it goes (the one before too when a plain point
  // precedes it).
  EXPECT_EQ(run({{18, 21}, {18, 20}, {20, 20}}), (V{{18, 21}, {20, 21}, {0, 0}}));
  EXPECT_EQ(run({{10, 21}, {18, 21}, {18, 20}, {20, 20}}), (V{{10, 21}, {20, 21}, {0, 0}}));
  // A cell of the new entry the search did not reach: nothing changes.
  ASSERT_EQ(rt_frame([] { rte_cellwrite(19, 21, 0, 0x00); }), 0);
  std::vector<std::pair<int, int>> out;
  ASSERT_EQ(rt_frame([&] {
              rte_en.rpbuf.count = 0;
              rte_rpappend(0, 18, 25, 0, 0);
              rte_rpappend(0, 18, 20, 0, 0);
              rte_rpappend(0, 20, 20, 0, 0);
              rte_rpappend(RTE_RP_ITEM, 0, 0, 0, 0);
              rte_viastraighten(net_, 40, 60);
              for (int i = 0; i < rte_en.rpbuf.count; ++i)
                out.emplace_back(rte_en.rpbuf.base[i].x, rte_en.rpbuf.base[i].y);
            }),
            0);
  EXPECT_EQ(out, (V{{18, 25}, {18, 20}, {20, 20}, {0, 0}}));
}

// The trace-back of ways found by the search and of ways of marks laid by hand.
class RouteTraceBack : public RouteMaze {
 protected:
  using Pts = std::vector<std::tuple<int, int, int, int>>;  // flags, x, y, layer
  // The trace-back of the search's result (a footprint at its end made a target trace, a
  // footprint without its object); the frame's answer.
  int traceback(int arrival, int planeend = 0, int flags = 0, bool objless = true) {
    const RteSearch &s = rte_en.s;
    if (objless && arrival >= 0 && code(s.rx, s.ry, s.rl) == 0x48) set(s.rx, s.ry, 0x68, s.rl);
    return rt_frame([&] { rte_traceback(arrival, planeend, net_, flags, 40, 60); });
  }
  static Pts points() {
    Pts v;
    for (int i = 0; i < rte_en.rpbuf.count; ++i) {
      const RteRoutePoint &p = rte_en.rpbuf.base[i];
      v.emplace_back(p.flags, p.x, p.y, p.layer);
    }
    return v;
  }
  // Reached marks of a straight run of cells from (x0, y0) to (x1, y1) walked in that sense.
  static void run(int x0, int y0, int x1, int y1, int layer = 0) {
    int sx = x1 > x0 ? 1 : x1 < x0 ? -1 : 0, sy = y1 > y0 ? 1 : y1 < y0 ? -1 : 0;
    int a = sy > 0 ? 0 : sy < 0 ? 1 : sx < 0 ? 2 : 3;
    for (int x = x0, y = y0;; x += sx, y += sy) {
      set(x, y, RTE_REACHED | a, layer);
      if (x == x1 && y == y1) break;
    }
  }
  static void result(int x, int y, int layer, int vias = 0, uint32_t parx = 0, uint32_t pary = 0) {
    RteSearch &s = rte_en.s;
    s.rx = x, s.ry = y, s.rl = layer, s.rvias = vias, s.rparx = parx, s.rpary = pary;
  }
  // Follows the written trace cells by their back-step codes from (x, y): the cell where they
  // end.
  static std::tuple<int, int> follow(int x, int y, int layer) {
    for (int n = 0; n < 1000; ++n) {
      int c = code(x, y, layer);
      if ((c & 0xF0) != RTE_TRACE) break;
      int k = c & 3;
      x += k == 2 ? 1 : k == 3 ? -1 : 0;
      y += k == 0 ? -1 : k == 1 ? 1 : 0;
    }
    return {x, y};
  }
};

TEST_F(RouteTraceBack, WaysOfTheSearch) {
  setup();
  // A straight way: the end point, the start point, trace cells pointing back to the start.
  set(14, 14, 0x70);
  int a = search(14, 14, 0, 20, 14, 0);
  ASSERT_EQ(traceback(a), 0) << rt_number();
  EXPECT_EQ(points(), (Pts{{0, 20, 14, 0}, {0, 14, 14, 0}}));
  for (int x = 15; x <= 19; ++x) EXPECT_EQ(code(x, 14), 0x63) << x;
  EXPECT_EQ(code(20, 14), 0x68) << "the end stays a target trace";
  EXPECT_EQ(code(14, 14), 0x70) << "the start stays a trace";
  // An L: every corner lies on the written trace, which leads back from the end to the start.
  rebuild();
  setup();
  set(14, 14, 0x70);
  a = search(14, 14, 0, 20, 18, 0);
  ASSERT_EQ(traceback(a), 0) << rt_number();
  Pts p = points();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p.front(), std::make_tuple(0, 20, 18, 0));
  EXPECT_EQ(p.back(), std::make_tuple(0, 14, 14, 0));
  for (size_t i = 0; i + 1 < p.size(); ++i)
    EXPECT_TRUE((std::get<1>(p[i]) == std::get<1>(p[i + 1])) !=
                (std::get<2>(p[i]) == std::get<2>(p[i + 1])))
        << "runs are straight: " << i;
  int sx = std::get<1>(p[1]), sy = std::get<2>(p[1]);
  EXPECT_EQ((code(sx, sy) & 0xF0), RTE_TRACE) << "the corner cell is written";
  int ex = 20 - (std::get<2>(p[1]) == 18 ? 1 : 0), ey = 18 - (std::get<2>(p[1]) == 18 ? 0 : 1);
  EXPECT_EQ(follow(ex, ey, 0), std::make_tuple(14, 14));
  // With RTE_MZ_STAIRCASE the corner is cut into a staircase: a way to the footprint of the pin at
  // (35, 27), whose centre lies off its cell point.
  rebuild();
  setup();
  set(29, 23, 0x70);
  a = search(29, 23, 0, 35, 27, 0);
  ASSERT_EQ(traceback(a, 0, RTE_MZ_STAIRCASE, false), 0) << rt_number();
  p = points();
  ASSERT_GT(p.size(), 4u);
  EXPECT_EQ(std::get<0>(p[0]), RTE_RP_PIN);
  EXPECT_EQ(std::get<1>(p[0]), rte_objat(35, 27, 0));
  EXPECT_EQ(p[1], std::make_tuple(0, 35, 27, 0));
  EXPECT_EQ(p.back(), std::make_tuple(0, 29, 23, 0));
  int steps = 0;
  for (size_t i = 1; i + 1 < p.size(); ++i) {
    int d = std::abs(std::get<1>(p[i]) - std::get<1>(p[i + 1])) +
            std::abs(std::get<2>(p[i]) - std::get<2>(p[i + 1]));
    steps += d == 1;
  }
  EXPECT_GE(steps, 2) << "one-cell steps of the staircase";
}

TEST_F(RouteTraceBack, AWayWithAVia) {
  setup();
  set(14, 14, 0x70);
  int a = search(14, 14, 0, 20, 18, 1, 0, 2, 0);
  ASSERT_GE(a, 0);
  ASSERT_EQ(traceback(a), 0) << rt_number();
  ASSERT_EQ(rte_en.k.viaitems.count, 1);
  const RteViaItem it = rte_en.k.viaitems.base[0];
  EXPECT_EQ(it.layer, 0) << "the via was reached from layer 0";
  // The via's centre lies half a cell off every cell point: pin-centre points -1 and -2 stand
  // beside the via point; the end's part lies on layer 1, the start's on layer 0.
  Pts p = points();
  int v = -1;
  for (size_t i = 0; i < p.size(); ++i)
    if (std::get<0>(p[i]) == RTE_RP_ITEM) v = (int)i;
  ASSERT_GE(v, 2);
  ASSERT_LE(v + 2, (int)p.size() - 1);
  EXPECT_EQ(std::get<0>(p[v - 1]), RTE_RP_PIN);
  EXPECT_EQ(std::get<1>(p[v - 1]), -1);
  EXPECT_EQ(std::get<0>(p[v + 1]), RTE_RP_PIN);
  EXPECT_EQ(std::get<1>(p[v + 1]), -2);
  for (int i = 0; i < v; ++i) EXPECT_EQ(std::get<3>(p[i]), 1) << i;
  for (int i = v + 1; i < (int)p.size(); ++i) EXPECT_EQ(std::get<3>(p[i]), 0) << i;
  EXPECT_EQ(p.back(), std::make_tuple(0, 14, 14, 0));
  // The via's own cells are not written as traces; the points become a router via.
  EXPECT_NE(code(it.x, it.y, 0) & 0xE0, RTE_TRACE);
  ASSERT_EQ(rt_frame([&] { rte_rpfinish(net_, 60, -1, 1); }), 0);
  int obj = rte_en.rpbuf.base[v].x;
  EXPECT_EQ(rte_en.rpbuf.base[v].flags, RTE_RP_VIA);
  EXPECT_EQ(rte_en.rpbuf.base[v - 1].x, obj);
  EXPECT_EQ(rte_en.rpbuf.base[v + 1].x, obj);
}

TEST_F(RouteTraceBack, AWayTurningBackThroughAViaOnACrossedCell) {
  // The way comes along row 18 (x + 1 steps from the start trace at (14, 18)) onto (20, 18),
  // which an equally near y run had crossed: the cell keeps no direction of its own. A via
  // there takes the way onto layer 1, where it turns to the target at (20, 21); the crossed
  // cell's neighbours in y are reached before the via is. The layer change carries the arrival at
  // the via's cell, so the trace-back leaves the via on layer 0 back along the row instead of
  // straight on along y (a loop or an unmarked cell, internal error 1042).
  setup();
  set(14, 18, 0x70);
  run(15, 18, 19, 18);
  set(20, 18, 0x0E);  // crossed by a y run
  ASSERT_EQ(rt_frame([] {
              RteQueueEntry *q = rte_pqpush(0);
              const int link = q->link;
              *q = RteQueueEntry{};
              q->link = link;
              q->x = 20, q->y = 18, q->vx = 14, q->vy = 18, q->layer = 0;
              q->arrival = 3;  // a step to x + 1
              q->viatype = -1;
              rte_cellwrite(20, 21, 1, 0x48);
            }),
            0);
  int a = -2;
  ASSERT_EQ(rt_frame([&] { a = rte_maze({.net = net_, .maxvias = 2, .clr = 40, .width = 60}); }),
            0);
  ASSERT_EQ(a, 0) << "a y + 1 step onto the target";
  ASSERT_EQ(std::make_tuple(rte_en.s.rx, rte_en.s.ry, rte_en.s.rl, rte_en.s.rvias),
            std::make_tuple(20, 21, 1, 1));
  EXPECT_EQ(code(20, 18, 1) & 0xDF, RTE_REACHED | 12 | 3)
      << "the layer change after an x + 1 step (the via's reservation aside)";
  EXPECT_GE(code(20, 17, 0), RTE_REACHED) << "reached before the via";
  ASSERT_EQ(traceback(a), 0) << rt_number();
  ASSERT_EQ(rte_en.k.viaitems.count, 1);
  EXPECT_EQ(rte_en.k.viaitems.base[0].layer, 0);
  Pts p = points();
  ASSERT_GE(p.size(), 3u);
  EXPECT_EQ(p.front(), std::make_tuple(0, 20, 21, 1));
  EXPECT_EQ(p.back(), std::make_tuple(0, 14, 18, 0));
  EXPECT_EQ(follow(19, 18, 0), std::make_tuple(14, 18)) << "the row written back to the start";
  for (int y : {17, 19}) EXPECT_NE(code(20, y, 0) & 0xE0, RTE_TRACE) << y;
}

TEST_F(RouteTraceBack, AWayLeavingAViaFootprintBeforeItsLayerChange) {
  // From the end (26, 20) on layer 0 the way runs along row 20 onto the footprint of the via at
  // (20, 20) (cells 20..21 x 20..21) at (21, 20), leaves it round (21, 19) .. (19, 19) and
  // (19, 20), comes back onto it at (20, 20), where it changes to layer 1, and runs along
  // column 20 to the start (20, 26). The via goes into the points once, entered where the way
  // comes onto its footprint for the change, and the cells of the way round it are written as
  // its traces (before, the first entry stayed too and the via was placed twice: internal error
  // 1092 when the route was stored).
  setup();
  set(20, 26, 0x70, 1);
  run(20, 25, 20, 21, 1);
  set(20, 20, RTE_REACHED | 0x04 | 1, 1);  // the via noted, arrived from y + 1
  set(20, 20, RTE_REACHED | 0x0C | 1, 0);  // the layer change
  set(19, 20, RTE_REACHED | 2, 0);
  set(19, 19, RTE_REACHED | 1, 0);
  run(20, 19, 21, 19);
  set(21, 20, RTE_REACHED | 0, 0);
  run(22, 20, 25, 20);
  set(26, 20, 0x68, 0);
  result(26, 20, 0, 1);
  ASSERT_EQ(traceback(3), 0) << rt_number();
  ASSERT_EQ(rte_en.k.viaitems.count, 1);
  const RteViaItem it = rte_en.k.viaitems.base[0];
  EXPECT_EQ(std::make_tuple(it.x, it.y, it.layer), std::make_tuple(20, 20, 1));
  EXPECT_EQ(points(), (Pts{{0, 26, 20, 0},
                           {0, 21, 20, 0},
                           {0, 21, 19, 0},
                           {0, 19, 19, 0},
                           {0, 19, 20, 0},
                           {0, 20, 20, 0},
                           {RTE_RP_PIN, -1, 20, 0},
                           {RTE_RP_ITEM, 0, 0, 0},
                           {RTE_RP_PIN, -2, 21, 1},
                           {0, 20, 21, 1},
                           {0, 20, 26, 1}}));
  EXPECT_EQ(follow(21, 19, 0), std::make_tuple(20, 20)) << "the way round the via written";
  int via = -1;
  ASSERT_EQ(rt_frame([&] {
              rte_rpfinish(net_, 60, -1, 1);
              via = rte_en.rpbuf.base[7].x;
            }),
            0)
      << rt_number();
  EXPECT_EQ(rte_objat(20, 20, 0), via);
}

TEST_F(RouteTraceBack, ThirtyThreeVias) {
  setup();
  rte_par.val[2] = 40;
  // A way from the start trace at (4, 18) along row 18 with a layer change at each of the
  // columns 5 .. 37 (via j at column 4 + j, from layer (j - 1) mod 2), then on to the end at
  // (40, 18) on layer 1. Vias 3, 6, .. of the first 32 were recorded one cell lower in x; the
  // 33rd has no bits and its unshifted footprint is blocked.
  ASSERT_GE(rte_en.g.W, 42);
  uint32_t parx = 0;
  for (int j = 1; j <= 32; ++j)
    if (j % 3 == 0) parx |= 1u << (32 - j);
  const RtePattern &pat = rte_fppattern(rte_en.viatypes.at(0)->fp1);
  auto lay = [&] {
    set(4, 18, 0x70, 0);
    for (int j = 1; j <= 33; ++j) {
      int from = (j - 1) % 2, x = 4 + j;
      set(x, 18, RTE_REACHED | 0x04 | 3, from);
      set(x, 18, RTE_REACHED | 0x0C | 3, 1 - from);
    }
    run(38, 18, 39, 18, 1);
    set(40, 18, 0x68, 1);
    set(37 + pat.maxx, 18, RTE_BLOCKED, 0);
    result(40, 18, 1, 33, parx, 0);
  };
  lay();
  ASSERT_EQ(traceback(3), 0) << rt_number();
  ASSERT_EQ(rte_en.k.viaitems.count, 33);
  for (int k = 0; k < 33; ++k) {
    int j = 33 - k;
    int shift = j == 33 ? 1 : (j % 3 == 0);
    const RteViaItem &it = rte_en.k.viaitems.base[k];
    EXPECT_EQ(std::make_tuple(it.x, it.y, it.layer),
              std::make_tuple(4 + j - shift, 18, (j - 1) % 2))
        << "via " << j;
    EXPECT_EQ(code(4 + j, 18, (j - 1) % 2) & 0xCC, 0xC0) << "the via mark is cleared: " << j;
  }
  // More vias than parameter 2 allows.
  rte_par.val[2] = 32;
  lay();
  EXPECT_EQ(traceback(3), -1);
  EXPECT_EQ(rt_number(), 1040);
}

TEST_F(RouteTraceBack, EndObjects) {
  setup();
  // A copper area ends the way (row 14 from the start at (10, 14)): the point moves onto the
  // area's side beside the cell past the end; the second point is that cell when the cell beside
  // the end lies outside the area, else the end itself.
  struct Case {
    int ax0, ax1;  // the area's columns (rows 14 and 15)
    Pts want;
  } cases[] = {
      {20, 22, Pts{{0, 21, 15, 0}, {0, 20, 14, 0}, {0, 10, 14, 0}}},
      {21, 22, Pts{{0, 21, 15, 0}, {0, 21, 14, 0}, {0, 10, 14, 0}}},
  };
  for (const Case &c : cases) {
    rebuild();
    setup();
    set(10, 14, 0x70);
    run(11, 14, 19, 14);
    for (int x = c.ax0; x <= c.ax1; ++x)
      for (int y = 14; y <= 15; ++y) set(x, y, RTE_COPPER | 5);
    set(20, 14, RTE_COPPER | 5);
    result(20, 14, 0);
    ASSERT_EQ(traceback(3), 0) << rt_number();
    EXPECT_EQ(points(), c.want) << c.ax0;
    EXPECT_EQ(code(20, 14), RTE_COPPER | 5);
  }
  // A pin whose centre lies off its cell point: its pin-centre point before the end point.
  rebuild();
  setup();
  int pin = rte_en.nets.at(net_)->firstobj;
  ASSERT_GE(pin, 0);
  const RteObj &o = *rte_en.objs.at(pin);
  int px = o.x, py = o.y;
  set(px - 6, py, 0x70);
  run(px - 5, py, px - 1, py);
  set(px, py, 0x48);
  result(px, py, 0);
  ASSERT_EQ(traceback(3, 0, 0, false), 0) << rt_number();
  Pts p = points();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(std::get<0>(p[0]), RTE_RP_PIN);
  EXPECT_EQ(rte_objat(px, py, 0), std::get<1>(p[0]));
  EXPECT_EQ(p[1], std::make_tuple(0, px, py, 0));
}

TEST_F(RouteTraceBack, BrokenWays) {
  setup();
  // A negative arrival; a way running into a cell without search mark; a way leaving the
  // matrix; a layer change without a via that fits.
  struct Case {
    int arrival, breakx, number;
  } cases[] = {{-1, 0, 1039}, {3, 15, 1042}, {2, 0, 1041}, {12, 0, 1169}};
  for (const Case &c : cases) {
    rebuild();
    setup();
    set(10, 14, 0x70);
    run(11, 14, 19, 14);
    if (c.breakx) set(c.breakx, 14, 0);
    set(20, 14, 0x48);
    if (c.arrival == 2) {
      run(rte_en.g.W - 1, 14, 21, 14);
      set(rte_en.g.W - 1, 14, RTE_REACHED | 2);
    }
    result(20, 14, c.arrival == 12 ? 1 : 0);
    EXPECT_EQ(traceback(c.arrival), -1) << c.number;
    EXPECT_EQ(rt_number(), c.number);
  }
}

}  // namespace
