// Footprints, via stacks and pins: cell lists of pads against lists worked out by hand, entry
// flags, via types and their order, pin placement through parts.
#include <cmath>
#include <tuple>
#include <vector>

#include "route_fx.h"

namespace {

using Cell = std::tuple<int, int, int, int, int>;  // dx, dy, layer, flags, value

class RouteFootprint : public RouteTest {
 protected:
  // A started engine (grid code 1: cell 120 engine units, 5 per caller unit; 4 layers) with a
  // 1000 x 800 outline: the origin offsets become 240, 240.
  int board(int layers = 4) {
    if (rt_start(1, layers) != 0) return -1;
    rt_square(0, 0, 1000, 800);
    return r_border();
  }
  // The cells of a footprint made inside a frame.
  static std::vector<Cell> cells(int ps, double x, double y, double margin, int mode) {
    int fp = -1;
    EXPECT_EQ(rt_frame([&] { fp = rte_footprint(ps, x, y, 0, -1, margin, mode); }), 0);
    std::vector<Cell> v;
    if (fp < 0) return v;
    const RtePattern &p = *rte_en.patterns.at(rte_en.footprints.at(fp)->pattern);
    for (int i = 0; i < p.count; ++i)
      v.push_back(
          {p.cells[i].dx, p.cells[i].dy, p.cells[i].layer, p.cells[i].flags, p.cells[i].value});
    return v;
  }
  // A pad stack with one standard pad on layer 0 (shape 1 square, 2 octagon). Its index.
  static int stdstack(int number, int shape, double half) {
    EXPECT_EQ(r_padstack(number, 0, 0, 0), 0);
    EXPECT_EQ(r_stdpad(number, 0, shape, half), 0);
    return rte_findpadstack(number);
  }
};

TEST_F(RouteFootprint, CellListsOfPads) {
  ASSERT_EQ(board(), 0);
  // A square of half size 60: with margin 70 the four side neighbours (distance 60) join, the
  // diagonal ones (85) do not; straight sides along x and y.
  int sq = stdstack(1, 1, 12);
  EXPECT_EQ(cells(sq, 0, 0, 70, 1), (std::vector<Cell>{{0, 0, 0, 0, 0},
                                                       {-1, 0, 0, 0x04, 0},
                                                       {0, -1, 0, 0x0C, 0},
                                                       {0, 1, 0, 0x0C, 0},
                                                       {1, 0, 0, 0x04, 0}}));
  // A square of half size 150 as a pin (margin 70): 3 x 3 copper cells with their corners, and
  // the side cells of the column nearest the centre within cell + margin.
  int big = stdstack(2, 1, 30);
  EXPECT_EQ(cells(big, 0, 0, 70, 0), (std::vector<Cell>{{0, 0, 0, 0, 0},
                                                        {-1, 0, 0, 0, 0},
                                                        {0, -1, 0, 0, 0},
                                                        {0, 1, 0, 0, 0},
                                                        {1, 0, 0, 0, 0},
                                                        {-1, -1, 0, 0x02, 0},
                                                        {-1, 1, 0, 0x02, 0},
                                                        {0, -2, 0, 0x0D, 0},
                                                        {0, 2, 0, 0x0D, 0},
                                                        {1, -1, 0, 0x02, 0},
                                                        {1, 1, 0, 0x02, 0}}));
  // An octagon of half size 150 as a via (margin 70): the diagonal neighbours lie 19.7 outside
  // its slanted sides.
  int oct = stdstack(3, 2, 30);
  std::vector<Cell> o = cells(oct, 0, 0, 70, 1);
  ASSERT_EQ(o.size(), 9u);
  for (const Cell &c : o) {
    bool diagonal = std::get<0>(c) != 0 && std::get<1>(c) != 0;
    EXPECT_EQ(std::get<3>(c) & 0x0C, 0) << "no straight side at an octagon's corner cells";
    if (!diagonal) {
      EXPECT_EQ(std::get<3>(c), 0);
    }
  }
  // A pin pad 40 wide and 400 high whose origin lies 50 right of its cell point, between the
  // grid lines at -50 and 70: beside its centre line the nearer column takes the distance at
  // the centre line (inside), the column at 70 stays out; the cells beyond its ends are side
  // cells with a corner entry along y.
  ASSERT_EQ(r_padstack(4, 0, 0, 0), 0);
  r_clrpoly();
  r_polypoint(-4, -40, 0), r_polypoint(4, -40, 0), r_polypoint(4, 40, 0), r_polypoint(-4, 40, 0);
  ASSERT_EQ(r_paddef(4, 0), 0);
  EXPECT_EQ(cells(rte_findpadstack(4), 50, 0, 10, 0), (std::vector<Cell>{{0, 0, 0, 0, 0},
                                                                         {0, -1, 0, 0, 0},
                                                                         {0, 1, 0, 0, 0},
                                                                         {0, -2, 0, 0x49, 0},
                                                                         {0, 2, 0, 0x49, 0}}));
  // Without margin (the gridless global area) the same pad with its left edge on the grid line
  // takes that line's cells: no pin is left without a footprint cell to start from.
  EXPECT_EQ(cells(rte_findpadstack(4), 20, 0, 0, 0), (std::vector<Cell>{{0, 0, 0, 0x04, 0},
                                                                        {0, -1, 0, 0x04, 0},
                                                                        {0, 1, 0, 0x04, 0},
                                                                        {0, -2, 0, 0x49, 1},
                                                                        {0, 2, 0, 0x49, 1}}));
}

TEST_F(RouteFootprint, EntryFlags) {
  ASSERT_EQ(board(), 0);
  ASSERT_EQ(rte_en.subgrid, 4);
  ASSERT_EQ(rte_en.stepsize, 30.0);
  struct Case {
    double qx, qy, gx, gy, d;
    int flags, value;
  } cases[] = {
      {-300, -200, 0.8, 0.6, -1, 0, 0},      // inside
      {-300, 0, 0.005, 1, 50, 0x0C, 0},      // straight side, gradient along y
      {0, -300, 1, 0, 50, 0x04, 0},          // straight side, gradient along x
      {-300, -200, 0.8, 0.6, 100, 0x40, 1},  // k = floor(20 / 30 + 0.5)
      {-500, -300, 0.6, 0.8, 200, 0x48, 1},  // the longer component along y
      {-220, -200, 0.8, 0.6, 100, 0, 0},     // 200 + 30 not below 220
      {300, -200, 0.8, 0.6, 100, 0, 0},      // the gradient points away on x
      {-300, -200, 0.6, 0.8, 300, 0, 0},     // |qy| not beyond |gy d|
  };
  for (const Case &c : cases) {
    int value = -1;
    EXPECT_EQ(rte_entryflags(c.qx, c.qy, c.gx, c.gy, c.d, &value), c.flags) << c.qx << c.qy;
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(RouteFootprint, ViaStacks) {
  struct Case {
    const char *what;
    std::function<int()> script;
    int kind;
  } cases[] = {
      {"one layer", [] { return r_padstack(1, 0, 0, 10), r_stdpad(1, 0, 1, 10), r_viastack(1); },
       RTE_ERR_VIASTACK},
      {"the same layer set twice",
       [] {
         r_padstack(1, 0, 0, 10), r_stdpad(1, -1, 1, 10), r_padstack(2, 0, 0, 10);
         r_stdpad(2, -1, 2, 12), r_viastack(1);
         return r_viastack(2);
       },
       RTE_ERR_VIASTACK},
      {"a standard stack after a further one",
       [] {
         r_padstack(1, 0, 0, 10), r_stdpad(1, -1, 1, 10), r_padstack(2, 0, 0, 10);
         r_stdpad(2, 0, 1, 10), r_stdpad(2, 1, 1, 10), r_viastack(-2);
         return r_viastack(2);
       },
       RTE_ERR_VIASTACK},
      {"unknown stack", [] { return r_viastack(5); }, RTE_ERR_PSMISSING},
      {"pad beside the drill",
       [] {
         r_padstack(1, 0, 0, 10);
         rt_square(100, 100, 110, 110);
         return r_paddef(1, -1), r_viastack(1);
       },
       RTE_ERR_VIASTACK},
      {"two layer sets sharing two layers",
       [] {
         r_padstack(1, 0, 0, 10), r_stdpad(1, 0, 1, 10), r_stdpad(1, 1, 1, 10);
         r_stdpad(1, 2, 1, 10), r_padstack(2, 0, 0, 10), r_stdpad(2, 1, 1, 10);
         r_stdpad(2, 2, 1, 10), r_stdpad(2, 3, 1, 10), r_viastack(1);
         return r_viastack(2);
       },
       RTE_ERR_VIASTACK},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rte_testreset();
    fakehost_install();
    ASSERT_EQ(board(), 0);
    EXPECT_EQ(c.script(), -1);
    EXPECT_EQ(rt_kind(), c.kind);
  }
}

TEST_F(RouteFootprint, ViaTypesPhasesOrderAndSupply) {
  for (int p55 : {0, 1}) {
    SCOPED_TRACE(p55);
    rte_testreset();
    fakehost_install();
    ASSERT_EQ(r_setpar(36, 2), 0);
    ASSERT_EQ(r_setpar(55, p55), 0);
    ASSERT_EQ(board(), 0);
    // Stack 7: layers 0 and 1; stack 8: all four layers (supply mask 0); stack 9: layers 1
    // and 2, sharing layer 1 with stack 7.
    ASSERT_EQ(r_padstack(7, 0, 0, 10), 0);
    ASSERT_EQ(r_stdpad(7, 0, 1, 10), 0);
    ASSERT_EQ(r_stdpad(7, 1, 1, 10), 0);
    ASSERT_EQ(r_padstack(8, 0, 0, 10), 0);
    ASSERT_EQ(r_stdpad(8, -1, 1, 10), 0);
    long zero = 0;
    ASSERT_EQ(r_padstkpowinfo(8, &zero), 0);
    ASSERT_EQ(r_padstack(9, 0, 0, 10), 0);
    ASSERT_EQ(r_stdpad(9, 1, 2, 10), 0);
    ASSERT_EQ(r_stdpad(9, 2, 2, 10), 0);
    ASSERT_EQ(r_viastack(7), 0);
    ASSERT_EQ(r_viastack(8), 0);
    ASSERT_EQ(r_viastack(9), 0);
    const RteEngine &e = rte_en;
    // Two phases each: the via offsets (60, 60) in mode 2, then (0, 0) in mode 1.
    ASSERT_EQ(e.viatypes.count, 6);
    EXPECT_EQ(e.viatypes.at(0)->mode, 2);
    EXPECT_EQ(e.viatypes.at(0)->cx, 60.0);
    EXPECT_EQ(e.viatypes.at(1)->mode, 1);
    EXPECT_EQ(e.viatypes.at(1)->cx, 0.0);
    EXPECT_EQ(e.viatypes.at(0)->shared, 1) << "stack 9 shares layer 1 with stack 7";
    EXPECT_EQ(e.viatypes.at(4)->joined[2], 1);
    // The parts state sorts them: mode 2 first, then more layers, then the outer layer.
    ASSERT_EQ(r_plcpart(1, -1, 0, 0, 0, 0, 0, -1, 0, 0), 0);
    std::vector<std::pair<int, int>> order;  // (stack number, mode)
    for (int v = 0; v < 6; ++v)
      order.push_back({e.padstacks.at(e.viatypes.at(v)->padstack)->number, e.viatypes.at(v)->mode});
    EXPECT_EQ(order,
              (std::vector<std::pair<int, int>>{{8, 2}, {7, 2}, {9, 2}, {8, 1}, {7, 1}, {9, 1}}));
    std::vector<int> supply;
    for (int v = 0; v < 6; ++v) supply.push_back(e.viatypes.at(v)->supply);
    if (p55 == 0) {
      EXPECT_EQ(supply, (std::vector<int>{1, 0, 0, 0, 0, 0})) << "the first type's stack";
    } else {
      EXPECT_EQ(supply, (std::vector<int>{0, 1, 1, 0, 1, 1})) << "masks other than 0";
    }
  }
}

TEST_F(RouteFootprint, PinsThroughParts) {
  ASSERT_EQ(board(), 0);
  ASSERT_EQ(r_padstack(1, 0, 0, 0), 0);
  ASSERT_EQ(r_stdpad(1, 0, 1, 4), 0);  // an SMD pad on layer 0
  ASSERT_EQ(r_padstack(2, 0, 0, 8), 0);
  ASSERT_EQ(r_stdpad(2, -1, 2, 6), 0);
  EXPECT_EQ(r_plcpin(1, -1, -1, 100, 100, 0, 0, -1, 1, 10, 0, 0), 0) << "a pin in state 3";
  ASSERT_EQ(r_viastack(2), 0);
  // Part 5 at (500, 400), reference (0, 0), a quarter turn (within 0.0001); part 6 mirrored
  // onto layer 3 at angle 0.5.
  ASSERT_EQ(r_plcpart(5, -1, 500, 400, 0, 0, M_PI / 2 + 0.00005, -1, 0, 0), 0);
  ASSERT_EQ(r_plcpart(6, -1, 200, 200, 0, 0, 0.5, 3, 0, 1), 0);
  ASSERT_EQ(r_plcpin(2, 1, 5, 40, 0, 0, 0, -1, 1, 10, 1, 0), 0);
  ASSERT_EQ(r_plcpin(3, 2, 5, 0, 40, 0, 0, -1, 1, 10, 0, 0), 0);
  ASSERT_EQ(r_plcpin(4, 1, 6, 0, 20, 0, 0.2, 0, 1, 10, 0, 0), 0);
  ASSERT_EQ(r_plcpin(5, 2, 6, 0, 20, 0, 0.2, -1, 1, 10, 0, 0), 0);
  const RteEngine &e = rte_en;
  ASSERT_EQ(e.objs.count, 5);
  auto cell = [&](int obj) { return std::make_pair(e.objs.at(obj)->x, e.objs.at(obj)->y); };
  // Part 5: (40, 0) turns exactly to (0, 40): engine (2500, 2200) + 240: cell (22, 20).
  EXPECT_EQ(cell(1), std::make_pair(22, 20));
  // (0, 40) turns to (-40, 0): engine (2300, 2000) + 240: cell (21, 18).
  EXPECT_EQ(cell(2), std::make_pair(21, 18));
  EXPECT_EQ(e.objs.at(1)->mark, 1);
  EXPECT_EQ(e.objs.at(1)->part, 0);
  // Part 6 is mirrored: y negated, angle 0.5 - 0.2; pad layer 0 gives no mirror, -1 gives 3.
  const RteFootprint &f3 = *e.footprints.at(e.objs.at(3)->footprint);
  const RteFootprint &f4 = *e.footprints.at(e.objs.at(4)->footprint);
  EXPECT_EQ(f3.mirror, -1);
  EXPECT_EQ(f4.mirror, 3);
  EXPECT_FLOAT_EQ(f3.angle, 0.3f);
  double px = 1000 + 100 * std::sin(0.5) + 240, py = 1000 - 100 * std::cos(0.5) + 240;
  EXPECT_EQ(cell(3),
            std::make_pair((int)std::floor(px / 120 + 0.01), (int)std::floor(py / 120 + 0.01)));
  // Pin lists and swaps.
  EXPECT_EQ(e.parts.base[0].pins.count, 2);
  EXPECT_EQ(r_setpingateswap(1, 5, 1, 0, 0, 0, 0), 0);
  EXPECT_EQ(e.objs.at(1)->swap, 0);
  EXPECT_EQ(r_setpingateswap(1, 5, 1, 0, 0, 0, 0), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_SWAPTWICE);
}

TEST_F(RouteFootprint, WidePinsBlockTheirCornersWithParameter30At0) {
  // A square pad of half size 150 engine units: 3 x 3 copper cells, the four corners flagged.
  // The standard width is 12 caller units; a pin is wide above 12 + 0.01 engine units.
  ASSERT_EQ(board(), 0);
  ASSERT_EQ(r_setpar(30, 0), 0);
  ASSERT_EQ(r_padstack(1, 0, 0, 0), 0);
  ASSERT_EQ(r_stdpad(1, 0, 1, 30), 0);
  struct Case {
    double width;
    int mark;
    int corner;  // the code of the pin's lower left corner cell
  } cases[] = {{10, 1, 0x40}, {12, 0, 0x40}, {12.004, 0, 0x52}, {30, 0, 0x52}, {30, 1, 0x52}};
  int key = 1, x = 96;  // caller 96: engine 480 + 240, cell 6
  for (const Case &c : cases) {
    ASSERT_EQ(r_plcpin(key++, -1, -1, x, 96, 0, 0, -1, 1, c.width, c.mark, 0), 0);
    int cx = (x * 5 + 240) / 120;
    EXPECT_EQ(rte_cell(rte_en.m, 0, cx - 1, 5), c.corner) << c.width << " " << c.mark;
    EXPECT_EQ(rte_cell(rte_en.m, 0, cx - 1, 6), 0x40) << "a side cell is never blocked";
    EXPECT_EQ(rte_en.objs.at(key - 2)->mark, c.mark);
    x += 96;
  }
}

TEST_F(RouteFootprint, PinRefusals) {
  // Pad stack 1: an SMD pad on padlayer; the pin at caller (x, 10) on layer, of part, with mark.
  struct Case {
    const char *what;
    bool outline;
    int padlayer, state;  // state 0: as the calls leave it
    double x;
    int layer, part, mark, kind;
  } cases[] = {
      {"before the outline", false, -1, 0, 10, 0, -1, 0, RTE_ERR_ORDER},
      {"before the pads", true, -1, 0, 10, 0, -1, 0, RTE_ERR_ORDER},
      {"outside the matrix", true, 0, 0, 2000, 0, -1, 0, RTE_ERR_PINOUT},
      {"pads beyond the last layer", true, 1, 0, 100, 3, -1, 0, RTE_ERR_PINOUT},
      {"unknown part", true, 0, 0, 100, 0, 4, 0, RTE_ERR_NOPART},
      {"mark switch 2", true, 0, 0, 100, 0, -1, 2, RTE_ERR_ARG},
      {"after the connections state began", true, 0, RTE_STATE_CONNS, 100, 0, -1, 0, RTE_ERR_ORDER},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rte_testreset();
    fakehost_install();
    ASSERT_EQ(rt_start(1, 4), 0);
    if (c.outline) {
      rt_square(0, 0, 1000, 800);
      ASSERT_EQ(r_border(), 0);
    }
    if (c.padlayer >= 0) {
      ASSERT_EQ(r_padstack(1, 0, 0, 0), 0);
      ASSERT_EQ(r_stdpad(1, c.padlayer, 1, 4), 0);
    }
    if (c.state) rte_if.state = c.state;
    EXPECT_EQ(r_plcpin(1, -1, c.part, c.x, 10, c.layer, 0, -1, 1, 10, c.mark, 0), -1);
    EXPECT_EQ(rt_kind(), c.kind);
  }
}

TEST_F(RouteFootprint, EqualPlacementsShareFootprintAndPattern) {
  ASSERT_EQ(board(), 0);
  ASSERT_EQ(r_padstack(1, 0, 0, 0), 0);
  ASSERT_EQ(r_stdpad(1, 0, 1, 4), 0);
  // Cells 6 and 8 with offset 20 (caller 100 and 124: engine 740 and 860): one footprint;
  // offset 20.02 (caller 148.004): another footprint, the same cells.
  ASSERT_EQ(r_plcpin(1, -1, -1, 100, 100, 0, 0, -1, 1, 10, 0, 0), 0);
  ASSERT_EQ(r_plcpin(2, -1, -1, 124, 100, 0, 0, -1, 1, 10, 0, 0), 0);
  ASSERT_EQ(r_plcpin(3, -1, -1, 148.004, 100, 0, 0, -1, 1, 10, 0, 0), 0);
  const RteEngine &e = rte_en;
  int f0 = e.objs.at(0)->footprint, f1 = e.objs.at(1)->footprint, f2 = e.objs.at(2)->footprint;
  EXPECT_EQ(f0, f1);
  EXPECT_NE(f0, f2);
  EXPECT_EQ(e.footprints.at(f0)->pattern, e.footprints.at(f2)->pattern);
}

}  // namespace
