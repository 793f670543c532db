// Routing kernel: approach codes around a box and a footprint, the approach cells the run state
// writes for every net, route walks run by run, dirty blocks and the clearing of search marks.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <tuple>
#include <vector>

#include "route_fx.h"
#include "rte_design_int.h"
#include "rte_grid_int.h"
#include "rte_kernel_int.h"

namespace {

// Tests build their engine with matrix or viaboard, prepare cells with set, run a kernel function
// inside rt_frame and read the cells back with code. A frame that runs through gives 0; a fatal
// error gives -1, and rt_number then holds its number, which is how the tests tell one refusal
// from another.
class RouteKernel : public RouteTest {
 protected:
  // A started engine (cell 120) with a W x H matrix on 2 layers and net 5.
  void matrix(int W, int H) {
    // A failing ASSERT leaves matrix itself and not the test that called it, and it needs a
    // function returning void, so the helper hands its result over in members.
    ASSERT_EQ(rt_start(1, 2), 0);
    ASSERT_EQ(rt_matrix(W, H), 0);
    // net_ receives the index into rte_en.nets, while 5 is the caller's net number; kernel calls
    // take the index.
    ASSERT_EQ(rt_frame([&] { net_ = rte_netmake(5); }), 0);
  }
  static int code(int x, int y, int layer = 0) { return rte_cell(rte_en.m, layer, x, y); }
  // Writes through rte_cellwrite, which keeps the block counters in step, so countersright can be
  // checked after any mix of set calls and kernel calls.
  static void set(int x, int y, int c, int layer = 0) {
    rt_frame([&] { rte_cellwrite(x, y, layer, c); });
  }
  // Every 16 x 16 block counter equals the occupied cells of its block.
  static bool countersright() {
    const RteMatrix &m = rte_en.m;
    for (int l = 0; l < m.L; ++l)
      for (int b = 0; b < m.bcw * m.bch; ++b) {
        // Blocks are numbered row by row. The last column and row may be cut short by the matrix:
        // with W = 20 the second block covers x 16 to 19, hence the std::min in both loops.
        int bx = b % m.bcw, by = b / m.bcw, n = 0;
        for (int x = bx * 16; x < std::min(m.W, bx * 16 + 16); ++x)
          for (int y = by * 16; y < std::min(m.H, by * 16 + 16); ++y)
            n += rte_occupied(rte_cell(m, l, x, y));
        if (n != m.bcount[l][b]) return false;
      }
    return true;
  }
  // A board (cell 120, 1000 x 800 caller units) with a through-hole via stack 2 of one cell on
  // both layers (a square of half size 25 engine units), in the via stack state, and net 5.
  void viaboard() {
    ASSERT_EQ(rt_viaboard(), 0);
    ASSERT_EQ(rt_frame([&] { net_ = rte_netmake(5); }), 0);
  }
  int net_ = -1;
};

// The same box is written and then erased with one reach. A cell beside a corner of the box takes
// a sideways code: from (6, 11) the code 0x56 leads to x + 1 twice, to (8, 11), where 0x54 leads
// to y - 1 until row 9 of the box is met.
TEST_F(RouteKernel, ApproachCodesAroundABox) {
  matrix(20, 20);
  set(7, 8, 0x45);   // a footprint beside the box: kept
  set(12, 9, 0xC3);  // a cell reached by a search: takes a code
  set(9, 11, 0x60);  // a trace: kept
  rte_en.k.reach = 2;
  // With apwrite at 1 rte_approachbox writes the codes, with 0 it takes them away again. Box and
  // reach must be the same in both calls, or codes would stay behind.
  rte_en.k.apwrite = 1;
  ASSERT_EQ(rt_frame([] { rte_approachbox(8, 8, 10, 9, 0); }), 0);
  // Codes expected after the writing call and after the erasing one. Cells holding something else,
  // such as the footprint 0x45 and the trace 0x60, come through both unchanged, but the reached
  // cell (12, 9) ends as 0 and does not get its 0xC3 back.
  struct Case {
    int x, y, written, erased;
  } cases[] = {
      {6, 8, 0x56, 0},     {7, 9, 0x56, 0},    {6, 6, 0x56, 0},    {6, 11, 0x56, 0},
      {11, 8, 0x57, 0},    {12, 11, 0x57, 0},  {12, 9, 0x57, 0},   {9, 7, 0x55, 0},
      {8, 6, 0x55, 0},     {10, 10, 0x54, 0},  {8, 11, 0x54, 0},   {7, 8, 0x45, 0x45},
      {9, 11, 0x60, 0x60}, {9, 8, 0x00, 0x00}, {5, 8, 0x00, 0x00}, {13, 9, 0x00, 0x00},
      {9, 12, 0x00, 0x00}, {9, 8, 0x00, 0x00}, {6, 8, 0x56, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(code(c.x, c.y), c.written) << c.x << "," << c.y;
  EXPECT_EQ(code(9, 9, 1), 0) << "another layer";
  EXPECT_TRUE(countersright());
  rte_en.k.apwrite = 0;
  ASSERT_EQ(rt_frame([] { rte_approachbox(8, 8, 10, 9, 0); }), 0);
  for (const Case &c : cases) EXPECT_EQ(code(c.x, c.y), c.erased) << c.x << "," << c.y;
  EXPECT_TRUE(countersright());
  // At the matrix edge only the cells inside are written.
  rte_en.k.apwrite = 1;
  // A box of the single cell (0, 19) in the corner of the 20 x 20 matrix: with reach 2, columns
  // below 0 and rows above 19 must be left out.
  ASSERT_EQ(rt_frame([] { rte_approachbox(0, 19, 0, 19, 1); }), 0);
  EXPECT_EQ(code(2, 19, 1), 0x57);
  EXPECT_EQ(code(0, 17, 1), 0x55);
  EXPECT_EQ(code(1, 18, 1), 0x57);
}

// Visits recorded by the walk tests.
std::vector<std::tuple<int, int, int, int, int>> segs;
// The recorders are plain functions that cannot capture anything, so the visits go to file-scope
// vectors. These outlive a case and have to be emptied before each walk.
std::vector<int> terms;
// Ends are stored as they arrive. The expected values have the lower coordinate first whichever
// way the route runs: a run from x 10 to x 4 is reported from 4 to 9.
void recseg(int x1, int y1, int x2, int y2, int l) { segs.emplace_back(x1, y1, x2, y2, l); }
void recterm(int obj) { terms.push_back(obj); }

TEST_F(RouteKernel, RouteWalks) {
  matrix(30, 30);
  // The offset of +30 and -20 moves the pin off its grid point (6, 6) toward larger x and smaller
  // y. The cells around it are therefore columns 6 to 7 and rows 5 to 6, the box 6, 5, 7, 6
  // expected in approach mode.
  int fp = rt_footprint(rt_cells(0), 30, -20);
  int pin = -1, via = -1;
  ASSERT_EQ(rt_frame([&] {
              // Both indices must be known before the table below is built, because its
              // initializers copy their values.
              pin = rte_objadd(6, 6, 0, net_, 1, RTE_OBJ_PIN, fp, -1, 0, 0, 12, 0);
              via = rte_objadd(20, 20, 0, net_, 1, RTE_OBJ_STOREDVIA, fp, -1, 0, 0, 12, 0);
            }),
            0);
  using P = RteRoutePoint;
  using S = std::tuple<int, int, int, int, int>;
  // At a plain route end the walk leaves off the end cell: (5, 5) to (5, 10) gives rows 6 to 9,
  // and a step of one cell leaves nothing to visit. A corner cell belongs to both of its runs, as
  // (4, 5) does. In fatal, 0 means that the walk must succeed; other values are the expected error
  // number.
  struct Case {
    const char *what;
    std::vector<P> pts;
    int approach;
    std::vector<S> segs;
    std::vector<int> terms;
    int fatal;
  } cases[] = {
      {"two points: shortened at both ends",
       {{0, 5, 5, 0, 0, 0, 0}, {0, 5, 10, 0, 0, 0, 0}},
       0,
       {{5, 6, 5, 9, 0}},
       {},
       0},
      {"a one-cell run is skipped", {{0, 5, 5, 0, 0, 0, 0}, {0, 5, 6, 0, 0, 0, 0}}, 0, {}, {}, 0},
      {"a corner, decreasing x",
       {{0, 10, 5, 0, 0, 0, 0}, {0, 4, 5, 0, 0, 0, 0}, {0, 4, 9, 0, 0, 0, 0}},
       0,
       {{4, 5, 9, 5, 0}, {4, 5, 4, 8, 0}},
       {},
       0},
      {"a layer change is no run",
       {{0, 3, 3, 0, 0, 0, 0}, {0, 3, 8, 0, 0, 0, 0}, {0, 3, 8, 1, 0, 0, 0}, {0, 8, 8, 1, 0, 0, 0}},
       0,
       {{3, 4, 3, 8, 0}, {3, 8, 7, 8, 1}},
       {},
       0},
      {"an off-grid pin entry",
       {{0, pin, 0, 0, RTE_RP_PIN, 0, 0}, {0, 6, 6, 0, 0, 0, 0}, {0, 6, 10, 0, 0, 0, 0}},
       0,
       {{6, 7, 6, 9, 0}},
       {},
       0},
      {"an off-grid pin entry in approach mode: the cells around the pin",
       {{0, pin, 0, 0, RTE_RP_PIN, 0, 0}, {0, 6, 6, 0, 0, 0, 0}, {0, 6, 10, 0, 0, 0, 0}},
       1,
       {{6, 5, 7, 6, 0}, {6, 7, 6, 9, 0}},
       {},
       0},
      {"vias at both ends and alone",
       {{0, via, 0, 0, RTE_RP_VIA, 0, 0},
        {0, 20, 20, 0, 0, 0, 0},
        {0, 24, 20, 0, 0, 0, 0},
        {0, via, 0, 0, RTE_RP_VIA, 0, 0}},
       0,
       {{20, 20, 24, 20, 0}},  // beside a via the run keeps its end cells
       {via, via},
       0},
      {"one via point", {{0, via, 0, 0, RTE_RP_VIA, 0, 0}}, 0, {}, {via}, 0},
      {"a slanted end run is skipped",
       {{0, 1, 1, 0, 0, 0, 0}, {0, 3, 4, 0, 0, 0, 0}, {0, 3, 9, 0, 0, 0, 0}},
       0,
       {{3, 4, 3, 8, 0}},
       {},
       0},
      {"a slanted inner run",
       {{0, 1, 1, 0, 0, 0, 0}, {0, 1, 4, 0, 0, 0, 0}, {0, 3, 6, 0, 0, 0, 0}, {0, 3, 9, 0, 0, 0, 0}},
       0,
       {},
       {},
       1073},
      {"a run of one cell", {{0, 2, 2, 0, 0, 0, 0}, {0, 2, 2, 0, 0, 0, 0}}, 0, {}, {}, 1072},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int r = -1;
    ASSERT_EQ(rt_frame([&] {
                // The loop does not empty rpbuf itself, so a case relies on the buffer holding no
                // points when it starts.
                for (const P &p : c.pts) *rte_push(&rte_en.rpbuf, 10) = p;
                r = rte_routenew(-1, 1, 0, -1, 0, -1, 12, 0, 0, 0, 0, net_);
              }),
              0);
    segs.clear();
    terms.clear();
    int res = rt_frame([&] { rte_pathwalk(r, recseg, recterm, nullptr, c.approach); });
    if (c.fatal) {
      EXPECT_EQ(res, -1);
      // The number is read before rte_testreset, which sets the engine back.
      EXPECT_EQ(rt_number(), c.fatal);
      rte_testreset();
      matrix(30, 30);
      fp = rt_footprint(rt_cells(0), 30, -20);
      // The table still holds the old values of pin and via, so the rebuilt engine has to give the
      // same indices: the same footprint first, then the pin, then the via.
      ASSERT_EQ(rt_frame([&] {
                  pin = rte_objadd(6, 6, 0, net_, 1, RTE_OBJ_PIN, fp, -1, 0, 0, 12, 0);
                  via = rte_objadd(20, 20, 0, net_, 1, RTE_OBJ_STOREDVIA, fp, -1, 0, 0, 12, 0);
                }),
                0);
      continue;
    }
    EXPECT_EQ(res, 0);
    EXPECT_EQ(segs, c.segs);
    EXPECT_EQ(terms, c.terms);
  }
}

// Only blocks flagged by rte_flagblocks are cleared: (40, 5) keeps its 0x03 because the box 0 to
// 10 does not reach its block. A writer of search marks therefore has to flag the blocks it
// touches.
TEST_F(RouteKernel, ClearingMarksOfFlaggedBlocksOnly) {
  matrix(70, 40);
  set(5, 5, 0x03);
  set(40, 5, 0x03);  // another block, not flagged
  set(6, 6, 0x68);   // a target-marked trace
  set(7, 7, 0x56);   // an approach cell stays
  ASSERT_EQ(rt_frame([] { rte_flagblocks(0, 0, 10, 10); }), 0);
  EXPECT_EQ(rte_en.m.dirty[0], 1);
  EXPECT_EQ(rte_en.m.dirty[1], 0);
  ASSERT_EQ(rt_frame([] { rte_clearmarks(); }), 0);
  EXPECT_EQ(code(5, 5), rte_clearcode(0x03));
  EXPECT_EQ(code(40, 5), 0x03);
  EXPECT_EQ(code(6, 6), rte_clearcode(0x68));
  // The line before compares with rte_clearcode and would also pass if that function returned 0x68
  // unchanged; this one makes sure that the target mark is gone.
  EXPECT_NE(code(6, 6), 0x68);
  EXPECT_EQ(code(7, 7), 0x56);
  EXPECT_EQ(rte_en.m.dirty[0], 0);
  // Boxes: reset empty, grown by cells and rectangles.
  rte_resetsearchbox();
  // An empty box has its low bound above its high one, so the first cell added sets both. The cell
  // (9, 3) and the rectangle x 2 to 8, y 4 to 12 then join to x 2 to 9, y 3 to 12.
  EXPECT_GT(rte_en.k.searchbox.x0, rte_en.k.searchbox.x1);
  rte_growsearchbox(9, 3);
  rte_boxsearchbox(2, 4, 8, 12);
  EXPECT_EQ(rte_en.k.searchbox.x0, 2);
  EXPECT_EQ(rte_en.k.searchbox.x1, 9);
  EXPECT_EQ(rte_en.k.searchbox.y0, 3);
  EXPECT_EQ(rte_en.k.searchbox.y1, 12);
  ASSERT_EQ(rt_frame([] { rte_flagblocks(-5, 35, 100, 60); }), 0);  // clipped to the matrix
  // Third block of the second row. Rows 35 to 39 fall into that second row, so a dirty block is
  // taller than the 16 cells of a counter block.
  EXPECT_EQ(rte_en.m.dirty[rte_en.m.dw + 2], 1);
}

// The run state writes the approach cells of every net: a net whose clearance needs more room
// than the standard gets them around its pins, following back to one of its pins; a standard
// net none.
TEST_F(RouteKernel, RunStateWritesApproachCellsOfEveryNet) {
  // reach is the distance in cells expected for a clearance: none at the standard 8, one cell at
  // 20, two at 40.
  struct Case {
    double clearance;  // caller units; the standard is 8
    int reach;
  } cases[] = {{8, 0}, {20, 1}, {40, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.clearance);
    rte_testreset();
    fakehost_install();
    viaboard();
    double at[4][2] = {{100, 100}, {500, 100}, {100, 500}, {500, 500}};
    for (int k = 0; k < 4; ++k)
      ASSERT_EQ(r_plcpin(k + 1, -1, -1, at[k][0], at[k][1], 0, 0, -1, 2, 10, 0, 0), 0);
    int a[2] = {1, 2}, b[2] = {3, 4};
    double clr[1] = {c.clearance};
    // Net 5 gets the one clearance of the case; net 6 is stored without any and so stands for the
    // standard net, whose pins must stay without approach cells.
    ASSERT_EQ(r_storecon(5, 0, 2, a, 1, clr, 0, nullptr), 0);
    ASSERT_EQ(r_storecon(6, 0, 2, b, 0, nullptr, 0, nullptr), 0);
    ASSERT_EQ(r_chgconpar(5, -1, 0, -1, 0), 0);
    // The approach cells come with the run state, so the scan below means something only once this
    // state is reached.
    ASSERT_EQ(rte_if.state, RTE_STATE_READY);
    const RteEngine &e = rte_en;
    int found = 0, farthest = 0;  // the largest distance of an approach cell from its pad cell
    for (int l = 0; l < 2; ++l)
      for (int x = 0; x < e.m.W; ++x)
        for (int y = 0; y < e.m.H; ++y) {
          int cd = code(x, y, l);
          // The low two bits hold the direction, so the mask 0xFC lets all four codes 0x54 to 0x57
          // match.
          if ((cd & 0xFC) != RTE_APPROACH) continue;
          ++found;
          int px = x, py = y, steps = 0;
          // Follows the codes from cell to cell until one is no approach cell. The bound of 10
          // steps ends the walk if codes should point at each other in a ring.
          while ((code(px, py, l) & 0xFC) == RTE_APPROACH && steps < 10) {
            // Directions: 0 is y - 1, 1 is y + 1, 2 is x + 1 and 3 is x - 1. A cell 0x56 has 2 in
            // its low bits and leads to the next column.
            int s = code(px, py, l) & 3;
            py += s == 0 ? -1 : s == 1 ? 1 : 0;
            px += s == 2 ? 1 : s == 3 ? -1 : 0;
            ++steps;
          }
          // The larger of the two offsets counts, not the steps taken: a cell two columns and two
          // rows from its pad needs four steps but lies at reach 2.
          farthest = std::max(farthest, std::max(std::abs(px - x), std::abs(py - y)));
          int o = rte_objat(px, py, l);
          ASSERT_GE(o, 0) << x << "," << y;
          // Net 6 has pins of its own on this board, so a chain ending at one of them would show
          // approach cells written for a standard net.
          EXPECT_EQ(e.nets.at(e.objs.at(o)->net)->number, 5);
        }
    EXPECT_EQ(found > 0, c.reach > 0);
    EXPECT_EQ(farthest, c.reach);
    EXPECT_TRUE(countersright());
  }
}

// Every test on the via board (viaboard).
class RouteKernelVias : public RouteKernel {
 protected:
  void SetUp() override {
    RouteKernel::SetUp();
    viaboard();
  }
  // The leading 0.5 differs from the 0 that off must have once an item point has become a via, so
  // the test can see that rte_rpfinish sets it.
  static RteRoutePoint pt(int flags, int x, int y, int layer = 0) {
    return RteRoutePoint{0.5f, x, y, (int8_t)layer, (uint8_t)flags, 0, 0};
  }
};

// An item point holds an index into viaitems, and rte_rpfinish makes a via object of it. A pin
// point with x = -1 takes the object of the via after it, one with -2 that of the via before it;
// with no via there, or with another negative value, the call is fatal.
TEST_F(RouteKernelVias, FinishingTheRoutePointBuffer) {
  struct Case {
    const char *what;
    std::vector<RteRoutePoint> pts;
    int fatal;
  } cases[] = {
      {"pin entries resolved to the vias beside them",
       {pt(RTE_RP_PIN, -1, 0), pt(RTE_RP_ITEM, 0, 0), pt(0, 10, 12, 1), pt(RTE_RP_ITEM, 1, 0),
        pt(RTE_RP_PIN, -2, 0)},
       0},
      {"no via after", {pt(RTE_RP_PIN, -1, 0), pt(0, 10, 12)}, 1128},
      {"nothing after", {pt(0, 10, 12), pt(RTE_RP_PIN, -1, 0)}, 1128},
      {"no via before", {pt(0, 10, 12), pt(RTE_RP_PIN, -2, 0)}, 1129},
      {"another negative", {pt(RTE_RP_ITEM, 0, 0), pt(RTE_RP_PIN, -3, 0)}, 1130},
  };
  int x = 10;  // each case's vias in a column of their own
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RteEngine &e = rte_en;
    int before = e.nstoredvias, objs = e.objs.count;
    x += 2;
    int res = rt_frame([&] {
      *rte_push(&e.k.viaitems, 4) = RteViaItem{x, 10, 0};
      *rte_push(&e.k.viaitems, 4) = RteViaItem{x, 14, 0};
      // Starts from an empty buffer, whatever a case that ended in a fatal error has left in it.
      e.rpbuf.count = 0;
      for (const RteRoutePoint &p : c.pts) *rte_push(&e.rpbuf, 10) = p;
      // The last two arguments, 7 and 3, come back below as owner and island of the new vias.
      rte_rpfinish(net_, 50, 7, 3);
    });
    if (c.fatal) {
      EXPECT_EQ(res, -1);
      EXPECT_EQ(rt_number(), c.fatal);
      continue;
    }
    ASSERT_EQ(res, 0);
    EXPECT_EQ(e.k.viaitems.base, nullptr) << "the via items are freed";
    ASSERT_EQ(e.objs.count, objs + 2);
    const RteRoutePoint *p = e.rpbuf.base;
    EXPECT_EQ(p[1].flags, RTE_RP_VIA);
    EXPECT_EQ(p[1].off, 0.0f);
    // The two pin points have taken the indices of their neighbours: point 0 that of point 1, and
    // point 4 that of point 3.
    EXPECT_EQ(p[0].x, p[1].x);
    EXPECT_EQ(p[4].x, p[3].x);
    EXPECT_NE(p[1].x, p[3].x);
    const RteObj &v = *e.objs.at(p[3].x);
    EXPECT_EQ(std::make_tuple(v.x, v.y, (int)v.kind, v.owner, v.island, v.net),
              std::make_tuple(x, 14, (int)RTE_OBJ_VIA, 7, 3, net_));
    EXPECT_EQ(code(x, 14, 1), 0x41);
    EXPECT_EQ(e.nstoredvias, before + 2);
    // Out of the matrix and back.
    ASSERT_EQ(rt_frame([&] { rte_viaout(p[3].x); }), 0);
    EXPECT_EQ(code(x, 14, 0), 0);
    EXPECT_EQ(code(x, 14, 1), 0);
    // The object stays in the table with RTE_OBJ_TEMP added, so its index remains valid and
    // rte_viain can put the same via back.
    EXPECT_EQ(e.objs.at(p[3].x)->kind, RTE_OBJ_VIA | RTE_OBJ_TEMP);
    EXPECT_EQ(e.nstoredvias, before + 1);
    set(x, 14, 0x55);  // an approach cell is taken over
    ASSERT_EQ(rt_frame([&] { rte_viain(p[3].x, net_, 0, 0); }), 0);
    EXPECT_EQ(code(x, 14, 0), 0x41);
    EXPECT_EQ(e.objs.at(p[3].x)->kind, RTE_OBJ_VIA);
    EXPECT_EQ(e.objs.at(p[3].x)->island, 3) << "island 0 keeps the via's";
    EXPECT_EQ(rt_frame([&] { rte_viain(p[3].x, net_ + 1, 0, 0); }), -1);
    EXPECT_EQ(rt_number(), 1119);
  }
}

// The via covers one cell on each of two layers. Blocking layer 1 alone is enough to refuse it,
// though its cell on layer 0 is free. The block is set after rte_viaout, when the via no longer
// holds the cell.
TEST_F(RouteKernel, ViaBackOntoABlockedCell) {
  matrix(20, 20);
  int fp = rt_footprint(rt_cells(0, 2));
  int v = -1;
  ASSERT_EQ(rt_frame([&] { v = rte_objadd(5, 5, 0, net_, 1, RTE_OBJ_VIA, fp, -1, 0, 0, 12, 0); }),
            0);
  ASSERT_EQ(rt_frame([&] { rte_viaout(v); }), 0);
  set(5, 5, RTE_BLOCKED, 1);
  EXPECT_EQ(rt_frame([&] { rte_viain(v, net_, 0, 0); }), -1);
  EXPECT_EQ(rt_number(), 1120);
}

TEST_F(RouteKernel, TraceRunCodes) {
  // The low two bits of a trace code name a neighbour as in approach codes. With reverse 0 the
  // cells point back to the start, with 1 on to the target. From (2, 5) to (6, 5) with reverse 0
  // they get 0x63, x - 1, and the target gets 0x60, y - 1, which is its neighbour (px, py) = (6,
  // 4).
  struct Case {
    const char *what;
    int x, y, tx, ty, px, py, reverse;
    std::vector<std::pair<int, int>> preset;  // cell index along the run, code
    std::vector<int> after;                   // codes along the run
  } cases[] = {
      {"along x, the target turning to its neighbour below",
       2,
       5,
       6,
       5,
       6,
       4,
       0,
       {},
       {0x63, 0x63, 0x63, 0x63, 0x60}},
      {"down y toward the target", 5, 9, 5, 6, 0, 0, 1, {}, {0x60, 0x60, 0x60, 0x60}},
      {"up y back to the start; a free unreached cell and a target trace kept",
       5,
       2,
       5,
       6,
       4,
       6,
       0,
       {{1, 0x00}, {2, 0x68}},
       {0x60, 0x00, 0x68, 0x60, 0x63}},
      {"reverse: an unmarked trace at the target ends the run",
       9,
       3,
       6,
       3,
       0,
       0,
       1,
       {{3, 0x61}},
       {0x63, 0x63, 0x63, 0x61}},
      {"an unmarked trace is rewritten",
       9,
       3,
       6,
       3,
       0,
       0,
       0,
       {{1, 0x71}},
       {0x62, 0x62, 0x62, 0x62}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rte_testreset();
    fakehost_install();
    matrix(20, 20);
    // A run lies along one axis, so one of the two differences is 0 and the sum plus 1 is the
    // number of cells: from (2, 5) to (6, 5) there are 5.
    int n = std::abs(c.tx - c.x) + std::abs(c.ty - c.y) + 1;
    int sx = c.tx > c.x ? 1 : c.tx < c.x ? -1 : 0, sy = c.ty > c.y ? 1 : c.ty < c.y ? -1 : 0;
    // First the whole run is marked as reached, then the presets replace single cells; in the
    // other order they would be lost.
    for (int i = 0; i < n; ++i) set(c.x + i * sx, c.y + i * sy, 0xC2);
    for (auto [i, cd] : c.preset) set(c.x + i * sx, c.y + i * sy, cd);
    ASSERT_EQ(rt_frame([&] { rte_tracerun(-1, c.x, c.y, c.tx, c.ty, 0, c.px, c.py, c.reverse); }),
              0);
    std::vector<int> got;
    for (int i = 0; i < n; ++i) got.push_back(code(c.x + i * sx, c.y + i * sy));
    EXPECT_EQ(got, c.after);
  }
}

TEST_F(RouteKernel, FollowingApproachCellsBack) {
  matrix(20, 20);
  set(8, 8, 0x40);
  rte_en.k.reach = 3;
  rte_en.k.apwrite = 1;
  ASSERT_EQ(rt_frame([] { rte_approachbox(8, 8, 8, 8, 0); }), 0);
  int x = -1, y = -1;
  // From (5, 6) the codes lead along x to (8, 6) and then along y to (8, 8). The function returns
  // the code of the cell it ends on and gives its position in x and y.
  EXPECT_EQ(rte_approachback(5, 6, 0, &x, &y), 0x40);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(8, 8));
  EXPECT_EQ(rte_approachback(11, 11, 0, &x, &y), 0x40);
  EXPECT_EQ(rte_approachback(3, 3, 0, &x, &y), 0);  // not an approach cell: itself
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(3, 3));
  set(3, 3, 0x56);  // x + 1
  set(4, 3, 0x57);  // x - 1: back again
  // The two cells point at each other. The result 0 shows that the walk ends without a target and
  // does not go round for good.
  EXPECT_EQ(rte_approachback(3, 3, 0, &x, &y), 0);
  int net = -1, island = -1;
  ASSERT_EQ(rt_frame([&] { rte_ownernet(RTE_TK_TRACE + 1, 0, &net, &island); }), -1);
  EXPECT_EQ(rt_number(), 1252);
}

// A run is free when the cells between its ends are reached and it leaves no foreign class that it
// entered on the way. The table is walked twice, along x on layer 0 and down y on layer 1, with
// the same results.
TEST_F(RouteKernel, FreeRunsAndForeignNetClasses) {
  ASSERT_EQ(rt_start(1, 2, 1), 0);  // with the net-class grid
  ASSERT_EQ(rt_matrix(20, 20), 0);
  ASSERT_EQ(rt_frame([&] { net_ = rte_netmake(5); }), 0);
  // Without the third argument's net-class grid the direct writes to netbits below would have
  // nothing to write to.
  ASSERT_NE(rte_en.m.netbits[0], nullptr);
  // Class bit 1 is thereby the net's own and bit 2 a foreign one. Bits {0, 2, 2, 0} enter class 2
  // and leave it again, result 0; {2, 2, 0, 0} start inside it and may leave, result 1.
  rte_en.nets.at(net_)->typemask = 0x01;
  struct Case {
    const char *what;
    std::vector<int> codes;  // cells 2..2 + n - 1 of row 5; the run goes from the first to the last
    std::vector<int> bits;   // their class bits
    int result;
  } cases[] = {
      {"all reached", {0, 0xC0, 0xC3, 0xC1, 0}, {0, 0, 0, 0, 0}, 1},
      {"the ends need not be reached", {0x40, 0xC0, 0xC0, 0x60}, {0, 0, 0, 0}, 1},
      {"a free cell not reached", {0, 0xC0, 0x00, 0xC0, 0}, {0, 0, 0, 0, 0}, 0},
      {"an occupied cell", {0, 0xC0, 0x50, 0xC0, 0}, {0, 0, 0, 0, 0}, 0},
      {"a foreign class entered and held to the end", {0, 0xC0, 0xC0, 0xC0}, {0, 2, 2, 2}, 1},
      {"a foreign class entered and left", {0, 0xC0, 0xC0, 0xC0}, {0, 2, 2, 0}, 0},
      {"the net's own class may end", {0, 0xC0, 0xC0, 0xC0}, {0, 1, 1, 0}, 1},
      {"a foreign class set at the start may end", {0, 0xC0, 0xC0, 0xC0}, {2, 2, 0, 0}, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int n = (int)c.codes.size();
    for (int i = 0; i < n; ++i) {
      // Written straight into the matrix, past rte_cellwrite, so the block counters do not follow;
      // this test does not compare them.
      rte_cell(rte_en.m, 0, 2 + i, 5) = (uint8_t)c.codes[i];
      rte_en.m.netbits[0][2 + i][5] = (uint8_t)c.bits[i];
    }
    EXPECT_EQ(rte_freerun(2, 5, 2 + n - 1, 5, 0, net_, 40, 60), c.result);
    // The same run walked the other way along y.
    for (int i = 0; i < n; ++i) {
      rte_cell(rte_en.m, 1, 9, 12 - i) = (uint8_t)c.codes[i];
      rte_en.m.netbits[1][9][12 - i] = (uint8_t)c.bits[i];
    }
    EXPECT_EQ(rte_freerun(9, 12, 9, 12 - n + 1, 1, net_, 40, 60), c.result);
  }
}

TEST_F(RouteKernel, ClearingReportsFreedCells) {
  matrix(30, 30);
  int fp = rt_footprint(rt_cells(0, 2));
  int v = -1;
  ASSERT_EQ(rt_frame([&] { v = rte_objadd(5, 8, 0, net_, 1, RTE_OBJ_VIA, fp, -1, 0, 0, 12, 0); }),
            0);
  // Set by hand so that the count can be seen to drop to 0 when rte_clearterminal takes the via
  // away.
  rte_en.nstoredvias = 1;
  ASSERT_EQ(rt_frame([] {
              for (int x = 6; x <= 12; ++x) rte_cellwrite(x, 8, 0, 0x62);
              rte_cellwrite(13, 8, 0, 0x5A);
              rte_cellwrite(12, 9, 0, 0x85);  // copper area
            }),
            0);
  set(20, 20, 0x10);  // freed earlier, outside the box
  set(14, 8, 0xC1);   // reached, beside the box
  // With report on, a freed cell becomes 0x10 and freedbox grows around it; rte_clearfreed later
  // turns these cells to 0 and resets the box. With report off the cells become 0 at once.
  rte_en.k.report = 1;
  // The members are x0, x1, y0, y1, so this is an empty box: its low bounds lie above its high
  // ones.
  rte_en.k.freedbox = RteCellBox{30, -1, 30, -1};
  ASSERT_EQ(rt_frame([&] {
              rte_cleartraces(6, 8, 12, 9, 0);
              rte_clearterminal(v);
              rte_clearoffgrid(13, 8, 0);
              rte_clearoffgrid(12, 9, 0);
            }),
            0);
  for (int x = 5; x <= 13; ++x) EXPECT_EQ(code(x, 8), 0x10) << x;
  EXPECT_EQ(code(5, 8, 1), 0x10);
  EXPECT_EQ(code(12, 9), 0x85);
  EXPECT_EQ(rte_en.objs.at(v)->kind, RTE_OBJ_VIA | RTE_OBJ_TEMP);
  EXPECT_EQ(rte_en.nstoredvias, 0);
  const RteCellBox &b = rte_en.k.freedbox;
  // Columns 5 to 13 run from the via to the off-grid cell. Row 9 stays out although
  // rte_cleartraces was given it, because the copper area at (12, 9) was not freed.
  EXPECT_EQ(std::make_tuple(b.x0, b.x1, b.y0, b.y1), std::make_tuple(5, 13, 8, 8));
  set(7, 8, 0xC2, 1);  // reached inside the box on the other layer
  ASSERT_EQ(rt_frame([] { rte_clearfreed(); }), 0);
  for (int x = 5; x <= 13; ++x) EXPECT_EQ(code(x, 8), 0) << x;
  EXPECT_EQ(code(7, 8, 1), 0);
  EXPECT_EQ(code(20, 20), 0x10) << "outside the freed box";
  EXPECT_EQ(code(14, 8), 0xC1) << "outside the freed box";
  EXPECT_EQ(code(12, 9), 0x85);
  EXPECT_GT(b.x0, b.x1) << "the box is reset";
  EXPECT_TRUE(countersright());
  // Without the report switch the cells become 0 and the box stays empty.
  rte_en.k.report = 0;
  ASSERT_EQ(rt_frame([] { rte_cellwrite(3, 3, 0, 0x61); }), 0);
  ASSERT_EQ(rt_frame([] { rte_cleartraces(3, 3, 3, 3, 0); }), 0);
  EXPECT_EQ(code(3, 3), 0);
  EXPECT_GT(b.x0, b.x1);
  // Column 31 lies outside the 30 columns of the matrix, and rte_clearfreed refuses such a box
  // with 1132.
  rte_en.k.freedbox = RteCellBox{28, 31, 2, 3};
  EXPECT_EQ(rt_frame([] { rte_clearfreed(); }), -1);
  EXPECT_EQ(rt_number(), 1132);
}

TEST_F(RouteKernel, CorridorMarksOfStoredPaths) {
  using Cells = std::set<std::pair<int, int>>;
  // width widens the corridor around the path: 0 marks the path itself, 2 one more cell on both
  // sides of a straight run. Even at width 0 a diagonal takes an extra cell per step, (6, 5)
  // between (5, 5) and (6, 6), so that the marked cells join side to side.
  struct Case {
    const char *what;
    std::vector<RteGridPt> pts;
    int width;
    Cells cells;
  } cases[] = {
      {"a straight run", {{5, 5, 0}, {9, 5, 0}}, 0, {{5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}}},
      {"a straight run, width 2",
       {{5, 7, 0}, {5, 5, 0}},
       2,
       {{5, 5}, {5, 6}, {5, 7}, {4, 5}, {4, 6}, {4, 7}, {6, 5}, {6, 6}, {6, 7}}},
      {"45 degrees up",
       {{8, 8, 0}, {5, 5, 0}},
       0,
       {{5, 5}, {6, 6}, {7, 7}, {8, 8}, {6, 5}, {7, 6}, {8, 7}}},
      {"45 degrees up, width 1",
       {{5, 5, 0}, {8, 8, 0}},
       1,
       {{5, 5}, {6, 6}, {7, 7}, {8, 8}, {6, 5}, {7, 6}, {8, 7}, {5, 6}, {6, 7}, {7, 8}}},
      {"45 degrees up, width 2",
       {{5, 5, 0}, {8, 8, 0}},
       2,
       {{5, 5},
        {6, 6},
        {7, 7},
        {8, 8},
        {6, 5},
        {7, 6},
        {8, 7},
        {5, 6},
        {6, 7},
        {7, 8},
        {9, 8},
        {7, 5},
        {8, 6},
        {9, 7}}},
      {"45 degrees down, width 1",
       {{5, 8, 0}, {8, 5, 0}},
       1,
       {{5, 8}, {6, 7}, {7, 6}, {8, 5}, {5, 7}, {6, 6}, {7, 5}, {6, 8}, {7, 7}, {8, 6}}},
      {"slope 1 in 2",
       {{9, 7, 0}, {5, 5, 0}},
       0,
       {{5, 5}, {6, 6}, {7, 6}, {8, 7}, {9, 7}, {5, 6}, {6, 5}, {7, 7}, {8, 6}}},
      {"slope 1 in 2, width 2",
       {{5, 5, 0}, {9, 7, 0}},
       2,
       {{5, 5},
        {6, 6},
        {7, 6},
        {8, 7},
        {9, 7},
        {5, 6},
        {6, 5},
        {7, 7},
        {8, 6},
        {5, 4},
        {6, 7},
        {7, 5},
        {8, 8},
        {9, 6},
        {9, 8},
        {5, 7},
        {6, 4},
        {7, 8},
        {8, 5}}},
      {"a staircase between two horizontal segments",
       {{2, 5, 0}, {6, 5, 1}, {9, 9, 2}, {13, 9, 0}},
       0,
       {{2, 5},
        {3, 5},
        {4, 5},
        {5, 5},
        {6, 5},
        {6, 6},
        {7, 6},
        {7, 7},
        {8, 7},
        {8, 8},
        {9, 8},
        {9, 9},
        {10, 9},
        {11, 9},
        {12, 9},
        {13, 9}}},
      {"no staircase without the turn bytes: a line walk",
       {{2, 5, 0}, {6, 5, 0}, {9, 9, 0}, {13, 9, 0}},
       0,
       {{2, 5},
        {3, 5},
        {4, 5},
        {5, 5},
        {6, 5},
        {7, 5},
        {6, 6},
        {7, 6},
        {8, 6},
        {7, 7},
        {8, 7},
        {8, 8},
        {9, 8},
        {8, 9},
        {9, 9},
        {10, 9},
        {11, 9},
        {12, 9},
        {13, 9}}},
      {"at the matrix edge nothing is written outside",
       {{0, 0, 0}, {0, 3, 0}},
       2,
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rte_testreset();
    fakehost_install();
    matrix(20, 20);
    set(0, 10, 0x50);  // occupied cells take no mark
    ASSERT_EQ(rt_frame([&] {
                // The stored path keeps this raw pointer and the test does not free it, so the
                // points are copied into a block from rte_malloc and not lent from the vector of
                // the case.
                RteGridPt *pts =
                    static_cast<RteGridPt *>(rte_malloc(c.pts.size() * sizeof(RteGridPt)));
                std::copy(c.pts.begin(), c.pts.end(), pts);
                *rte_push(&rte_en.gridpaths, 4) = RteGridPath{pts, (int)c.pts.size(), 5, 1};
                *rte_push(&rte_en.gridpaths, 4) = RteGridPath{nullptr, 0, 6, 1};  // another net
                rte_en.k.corridor = c.width;
                rte_markcorridor(net_);
              }),
              0);
    Cells got;
    for (int x = 0; x < 20; ++x)
      for (int y = 0; y < 20; ++y) {
        // The path is on layer 1. The mask lets the occupied cell 0x50 pass, while another bit on
        // layer 0 would show a mark on the wrong layer.
        EXPECT_EQ(code(x, y, 0) & ~0x50, 0);
        if (code(x, y, 1) == 1) got.insert({x, y});
      }
    EXPECT_EQ(got, c.cells);
    // Marking has flagged the block, which rte_clearmarks needs to find the marks again.
    EXPECT_EQ(rte_en.m.dirty[0], 1);
  }
}

TEST_F(RouteKernel, TargetMarks) {
  matrix(40, 40);
  ASSERT_EQ(rt_frame([] {
              // Gives the codes 0x63, 0x60, 0x61, 0x62, 0x63, 0x60 for x 3 to 8. The target mark
              // adds 0x08, so 0x60 at x = 4 becomes 0x68 and 0x63 at x = 7 becomes 0x6B.
              for (int x = 3; x <= 8; ++x) rte_cellwrite(x, 4, 0, 0x60 + x % 4);
              rte_cellwrite(5, 4, 0, 0x66);  // reached: not an unmarked trace 0x60..0x63
              rte_cellwrite(6, 4, 0, 0x6A);  // marked already
            }),
            0);
  rte_resetbox(rte_en.k.markedbox);
  ASSERT_EQ(rt_frame([] { rte_markruntarget(4, 4, 7, 4, 0); }), 0);
  std::vector<int> run;
  for (int x = 3; x <= 8; ++x) run.push_back(code(x, 4));
  EXPECT_EQ(run, (std::vector<int>{0x63, 0x68, 0x66, 0x6A, 0x6B, 0x60}));
  // The run counts as one target, however many of its cells took the mark.
  EXPECT_EQ(rte_en.k.targets, 1);
  const RteCellBox &b = rte_en.k.markedbox;
  EXPECT_EQ(std::make_tuple(b.x0, b.x1, b.y0, b.y1), std::make_tuple(4, 7, 4, 4));
  EXPECT_EQ(rte_en.m.dirty[0], 1);

  // Terminals: the plain cells of a 3 x 3 pin at (20, 20), one beside a trace, one reached.
  int fp = rt_footprint(rt_cells(1));
  int pin = -1;
  ASSERT_EQ(
      rt_frame([&] { pin = rte_objadd(20, 20, 0, net_, 1, RTE_OBJ_PIN, fp, -1, 0, 0, 12, 0); }), 0);
  ASSERT_EQ(rt_frame([] {
              rte_cellwrite(22, 21, 0, 0x61);  // beside (21, 21)
              rte_cellwrite(19, 19, 0, 0x44);
            }),
            0);
  struct Case {
    int check;
    std::vector<int> corner;  // codes of (21, 21), (19, 19), (20, 20)
  } cases[] = {{1, {0x40, 0x44, 0x48}}, {0, {0x48, 0x44, 0x48}}};
  // The order of the cases matters: marks are not cleared between them, so with check 0 first (21,
  // 21) would already be 0x48 when check 1 expects it unmarked.
  for (const Case &c : cases) {
    rte_en.k.neighbourcheck = c.check;
    rte_en.k.targets = 0;
    ASSERT_EQ(rt_frame([&] { rte_markterminaltarget(pin); }), 0);
    EXPECT_EQ((std::vector<int>{code(21, 21), code(19, 19), code(20, 20)}), c.corner) << c.check;
    EXPECT_EQ(rte_en.k.targets, 1);
  }
  // Outside the active rectangle nothing is marked.
  ASSERT_EQ(
      rt_frame([&] { pin = rte_objadd(30, 30, 0, net_, 1, RTE_OBJ_PIN, fp, -1, 0, 0, 12, 0); }), 0);
  rte_en.m.active = 1;
  rte_en.m.ax0 = rte_en.m.ay0 = 0;
  rte_en.m.ax1 = rte_en.m.ay1 = 25;
  ASSERT_EQ(rt_frame([&] { rte_markterminaltarget(pin); }), 0);
  EXPECT_EQ(code(30, 30), 0x40);
  // Switched off before the next part, whose rectangles lie on rows 30 and 31, outside the active
  // rows 0 to 25.
  rte_en.m.active = 0;
  // A net rectangle: the off-grid cells 0x58 and 0x59 of both boxes.
  ASSERT_EQ(rt_frame([] {
              rte_cellwrite(10, 30, 1, 0x58);
              rte_cellwrite(11, 30, 1, 0x59);
              rte_cellwrite(12, 30, 1, 0x5B);
              rte_cellwrite(14, 31, 1, 0x58);
              rte_cellwrite(16, 31, 1, 0x58);  // outside both boxes
              // The first rectangle in the table, hence the index 0 given to rte_rectmarktarget.
              // Its cells take the mark as 0x04, unlike the 0x08 of traces and footprints: 0x58
              // becomes 0x5C and 0x59 becomes 0x5D.
              RteNetRect &r = *rte_tablenew(&rte_en.rects, 4);
              r = RteNetRect{};
              r.x0 = 10, r.x1 = 12, r.y0 = r.y1 = 30;
              r.ix0 = 13, r.ix1 = 15, r.iy0 = r.iy1 = 31;
              r.layer = 1;
              rte_rectmarktarget(0);
            }),
            0);
  EXPECT_EQ((std::vector<int>{code(10, 30, 1), code(11, 30, 1), code(12, 30, 1), code(14, 31, 1),
                              code(16, 31, 1)}),
            (std::vector<int>{0x5C, 0x5D, 0x5B, 0x5C, 0x58}));
}

TEST_F(RouteKernelVias, CorridorMarksOfStoredVias) {
  // At width 0 the via's own free cell gets 0x03 and its neighbour the corridor mark 0x01; at
  // width 2 the neighbour gets 0x03 too. Occupied cells keep their kind: the trace 0x61 becomes
  // 0x65, and the off-grid cell 0x58 changes to 0x59 only at width 2.
  struct Case {
    int width;
    std::vector<int> codes;  // (10, 10) on layers 0 and 1, (11, 10) and (9, 10) on layer 0
  } cases[] = {{0, {0x65, 0x03, 0x01, 0x58}}, {2, {0x65, 0x03, 0x03, 0x59}}};
  // The via type's pattern reaches the side neighbours: they take the corridor mark.
  const RtePattern &p =
      *rte_en.patterns.at(rte_en.footprints.at(rte_en.viatypes.at(0)->fp1)->pattern);
  // Without a pattern cell at (1, 0) the mark expected at (11, 10) for width 0 would have no
  // cause, so this is checked first.
  bool side = false;
  for (int i = 0; i < p.count; ++i) side |= p.cells[i].dx == 1 && p.cells[i].dy == 0;
  ASSERT_TRUE(side);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.width);
    ASSERT_EQ(rt_frame([&] {
                // Wipes both layers around the vias, or marks from the pass with width 0 would
                // still be there in the pass with width 2.
                for (int l = 0; l < 2; ++l)
                  for (int x = 8; x <= 12; ++x)
                    for (int y = 8; y <= 12; ++y) rte_cellwrite(x, y, l, 0);
                rte_cellwrite(10, 10, 0, 0x61);
                rte_cellwrite(9, 10, 0, 0x58);
                rte_en.gridvias.count = 0;
                *rte_push(&rte_en.gridvias, 4) = RteGridVia{10, 10, 5, 0};
                *rte_push(&rte_en.gridvias, 4) = RteGridVia{12, 12, 6, 0};  // another net
                rte_en.k.corridor = c.width;
                rte_markstoredvias(net_);
              }),
              0);
    EXPECT_EQ((std::vector<int>{code(10, 10, 0), code(10, 10, 1), code(11, 10, 0), code(9, 10, 0)}),
              c.codes);
    EXPECT_EQ(code(12, 12, 0), 0);
  }
}

TEST_F(RouteKernel, OffGridCellsAndNetRectangles) {
  matrix(30, 30);
  // Free, reached and approach cells become the off-grid code 0x58. Footprints, blocked cells,
  // traces, copper areas and cells that are off-grid already keep their code.
  struct Case {
    int before, after;
  } cases[] = {{0x00, 0x58}, {0x13, 0x58}, {0xC2, 0x58}, {0x55, 0x58}, {0x40, 0x40}, {0x45, 0x45},
               {0x50, 0x50}, {0x53, 0x53}, {0x5A, 0x5A}, {0x61, 0x61}, {0x86, 0x86}};
  int x = 0;
  for (const Case &c : cases) {
    set(x, 0, c.before);
    ASSERT_EQ(rt_frame([&] { rte_offgridcell(x, 0, 0); }), 0);
    EXPECT_EQ(code(x, 0), c.after) << std::hex << c.before;
    ++x;
  }
  EXPECT_TRUE(countersright());
  // Two rectangles of one trace on layer 1: a band, and one with an inner band beyond it.
  ASSERT_EQ(rt_frame([&] {
              RteGeoTrace &t = *rte_tablenew(&rte_en.traces, 4);
              t = RteGeoTrace{};
              t.width = 60, t.net = net_, t.island = 2;
              for (int k = 0; k < 2; ++k) {
                RteNetRect &r = *rte_tablenew(&rte_en.rects, 4);
                r = RteNetRect{};
                // Both rectangles belong to trace 0 and are chained from the net's firstrect: 0,
                // then 1, then -1 as the end. They cover x 5 to 8 and x 15 to 18 on row 10.
                r.trace = 0, r.layer = 1, r.next = k == 0 ? 1 : -1;
                r.x0 = 5 + 10 * k, r.x1 = 8 + 10 * k, r.y0 = r.y1 = 10;
                // All four at -1 mean that there is no inner band; the second rectangle then gets
                // one of its own, x 16 to 17 and y 11 to 12.
                r.ix0 = r.iy0 = r.ix1 = r.iy1 = -1;
                if (k == 1) r.ix0 = 16, r.ix1 = 17, r.iy0 = 11, r.iy1 = 12;
              }
              rte_en.nets.at(net_)->firstrect = 0;
              rte_cellwrite(6, 10, 1, 0x50);
              rte_cellwrite(7, 10, 1, 0x55);
              rte_rectcells(0);
              rte_rectcells(1);
            }),
            0);
  std::vector<int> band;
  for (int cx = 4; cx <= 9; ++cx) band.push_back(code(cx, 10, 1));
  EXPECT_EQ(band, (std::vector<int>{0, 0x58, 0x50, 0x58, 0x58, 0}));
  EXPECT_EQ(code(17, 12, 1), 0x58);
  EXPECT_EQ(code(15, 11, 1), 0);
  // A position inside a rectangle is not enough: (6, 10) lies in the first one but holds 0x50, not
  // an off-grid code, and is not found.
  struct At {
    int x, y, layer, found, rect;
  } ats[] = {{5, 10, 1, 1, 0},
             {16, 12, 1, 1, 1},
             {6, 10, 1, 0, -1},
             {5, 10, 0, 0, -1},
             {20, 20, 1, 0, -1}};
  for (const At &a : ats) {
    int t = -1, r = -1;
    EXPECT_EQ(rte_netrectat(a.x, a.y, a.layer, &t, &r), a.found) << a.x << "," << a.y;
    EXPECT_EQ(r, a.rect);
  }
  // Widths match within a small tolerance: 60.009 still counts as 60, 60.02 does not. Rectangles
  // are counted, not traces, so the one trace gives 2.
  struct Count {
    double width;
    int island, n;
  } counts[] = {{60, 2, 2}, {60.009, 2, 2}, {60.02, 2, 0}, {12, 3, 0}};
  for (const Count &c : counts) EXPECT_EQ(rte_countrects(c.width, net_, c.island), c.n);
}

TEST_F(RouteKernel, FootprintCellsOffTheirCentre) {
  matrix(30, 30);
  // The second footprint is shifted by 12.5 in y, so even its middle cell (15, 5) is off centre.
  // In the first one the middle cell alone is on centre.
  int centred = rt_footprint(rt_cells(1)), off = rt_footprint(rt_cells(1), 0, 12.5f);
  ASSERT_EQ(rt_frame([&] {
              rte_objadd(5, 5, 0, net_, 1, RTE_OBJ_PIN, centred, -1, 0, 0, 12, 0);
              rte_objadd(15, 5, 0, net_, 1, RTE_OBJ_PIN, off, -1, 0, 0, 12, 0);
            }),
            0);
  int obj = -1;
  struct Case {
    int x, y, obj, off;
  } cases[] = {{5, 5, 0, 0}, {6, 5, 0, 1}, {5, 4, 0, 1}, {15, 5, 1, 1}, {14, 4, 1, 1}};
  for (const Case &c : cases) {
    EXPECT_EQ(rte_offcentre(c.x, c.y, 0, &obj), c.off) << c.x << "," << c.y;
    EXPECT_EQ(obj, c.obj);
  }
  EXPECT_EQ(rt_frame([&] { rte_offcentre(25, 25, 0, &obj); }), -1);
  EXPECT_EQ(rt_number(), 1048);
}

// Shared by the passes of the test below, which empties it before each recorded visit.
std::vector<int> visited;
void recconn(int c) { visited.push_back(c); }

TEST_F(RouteKernelVias, VisitingTheDoneConnectionsOfAnIsland) {
  // Three pins of pad stack 2 in a row; a route is taken to have joined the first connection.
  double at[3] = {100, 300, 500};
  for (int k = 0; k < 3; ++k)
    ASSERT_EQ(r_plcpin(k + 1, -1, -1, at[k], 100, 0, 0, -1, 2, 10, 0, 0), 0);
  int keys[3] = {1, 2, 3};
  ASSERT_EQ(r_storecon(5, 0, 3, keys, 0, nullptr, 0, nullptr), 0);
  ASSERT_EQ(r_chgconpar(5, -1, 0, -1, 0), 0);
  RteEngine &e = rte_en;
  int net = rte_netfind(5);
  ASSERT_EQ(e.conns.count, 2);
  int done = e.nets.at(net)->firstconn;
  // Giving both ends the same island is what makes rte_condone report the connection as done; no
  // route is needed for it.
  e.objs.at(e.conns.base[done].t2)->island = e.objs.at(e.conns.base[done].t1)->island;
  ASSERT_TRUE(rte_condone(done));
  ASSERT_FALSE(rte_condone(e.conns.base[done].next));
  int island = e.objs.at(e.conns.base[done].t1)->island;
  // rte_setmargin copies this value into the connections it is called for, which is checked below
  // on the done one.
  e.k.margin = 17;
  for (int multi : {0, 1}) {
    SCOPED_TRACE(multi);
    e.nets.at(net)->multi = (uint8_t)multi;
    visited.clear();
    ASSERT_EQ(rt_frame([&] {
                rte_visitcons(net, island, recconn);
                rte_visitcons(net, island, rte_setmargin);
              }),
              0);
    EXPECT_EQ(visited, std::vector<int>{done});
    EXPECT_EQ(e.conns.base[done].margin, 17);
  }
  visited.clear();
  ASSERT_EQ(rt_frame([&] { rte_visitcons(net, island + 100, recconn); }), 0);
  EXPECT_TRUE(visited.empty()) << "a multi-connection net: no done connection of that island";
  e.nets.at(net)->multi = 0;
  // For a net without the multi switch an island with no done connection is a fatal error, while
  // the multi net above simply visits nothing.
  EXPECT_EQ(rt_frame([&] { rte_visitcons(net, island + 100, recconn); }), -1);
  EXPECT_EQ(rt_number(), 1028);
}

}  // namespace
