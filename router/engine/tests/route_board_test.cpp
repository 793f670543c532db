// Outline, pad stacks, parts and swap data: scripted call sequences with their result and
// error kind, and the records they leave.
#include <cmath>
#include <functional>
#include <string>

#include "route_fx.h"
#include "route_replay.h"

namespace {

// Runs the engine calls that describe a board (outline, pad stacks, parts, swap data) and compares
// their answers, the error kind and the records left in rte_en. A test begins with a started
// engine and an outline; part calls also need the via state, which the fixture sets by hand. The
// engine is global, so state lasts from call to call until a reset. Shapes pass through one shared
// point buffer: a square is filled in first, and the next shape call consumes it.
class RouteBoard : public RouteTest {
 protected:
  // The buffer as the square (x0, y0) .. (x1, y1) in caller units.
  // A started engine (4 layers) with a 1000 x 800 outline.
  static int board() {
    // A failed start answers -1 before any outline is sent, so a caller's check for 0 covers both
    // steps.
    if (rt_start(1, 4) != 0) return -1;
    rt_square(0, 0, 1000, 800);
    return r_border();
  }
  // The engine as after the via stacks (state 4), the parts' state.
  static int vias() {
    // Writing the state directly lets part calls pass the order check although no via stack was
    // defined.
    rte_if.state = RTE_STATE_VIAS;
    return 0;
  }
  static const RtePadstack &stack(int number) {
    return *rte_en.padstacks.at(rte_findpadstack(number));
  }
};

// Each script chains its calls with the comma operator, so the answers of the earlier calls are
// dropped and only the last one is compared.
TEST_F(RouteBoard, ScriptedCalls) {
  struct Case {
    const char *what;
    std::function<int()> script;  // the answer of its last call
    int result, kind;
  } cases[] = {
      {"pad stack", [] { return r_padstack(1, 5, 5, 10); }, 0, 0},
      {"pad stack number twice", [] { return r_padstack(1, 0, 0, 0), r_padstack(1, 0, 0, 0); }, -1,
       RTE_ERR_PSTWICE},
      {"negative pad stack number", [] { return r_padstack(-1, 0, 0, 0); }, -1, RTE_ERR_ARG},
      {"pad stack before the outline",
       [] { return rte_testreset(), rt_start(), r_padstack(1, 0, 0, 0); }, -1, RTE_ERR_ORDER},
      {"pad copper twice on layer 1",
       [] { return r_padstack(1, 0, 0, 0), r_stdpad(1, 1, 1, 10), r_stdpad(1, 1, 2, 10); }, -1,
       RTE_ERR_PADTWICE},
      {"pad copper on layer 1, then on all",
       [] {
         // The square is filled in again because the first r_paddef uses up the buffer. Layer -1
         // means all layers, so the second call meets the copper already on layer 1.
         r_padstack(1, 0, 0, 0), rt_square(-5, -5, 5, 5), r_paddef(1, 1);
         rt_square(-5, -5, 5, 5);
         return r_paddef(1, -1);
       },
       -1, RTE_ERR_PADTWICE},
      {"pad area twice on a layer",
       [] {
         // Unlike pad copper, a pad area may be repeated on a layer: the second call answers 0 as
         // well.
         return r_padstack(1, 0, 0, 0), rt_square(-5, -5, 5, 5), r_padfarea(1, 1),
                rt_square(-5, -5, 5, 5), r_padfarea(1, 1);
       },
       0, 0},
      {"pad shape of an unknown stack", [] { return r_stdpad(7, 0, 1, 10); }, -1,
       RTE_ERR_PSMISSING},
      {"standard pad of shape 3", [] { return r_padstack(1, 0, 0, 0), r_stdpad(1, 0, 3, 10); }, -1,
       RTE_ERR_ARG},
      {"standard pad of size 0", [] { return r_padstack(1, 0, 0, 0), r_stdpad(1, 0, 1, 0); }, -1,
       RTE_ERR_ARG},
      {"pad on layer 4 of 4", [] { return r_padstack(1, 0, 0, 0), r_stdpad(1, 4, 1, 10); }, -1,
       RTE_ERR_ARG},
      {"bad pad polygon",
       [] { return r_padstack(1, 0, 0, 0), r_clrpoly(), r_polypoint(0, 0, 0), r_paddef(1, 0); }, -1,
       RTE_ERR_POLY},
      {"supply mask of an unknown stack",
       [] {
         long m = 3;
         return r_padstkpowinfo(4, &m);
       },
       -1, RTE_ERR_PSMISSING},
      {"part", [] { return vias(), r_plcpart(3, -1, 100, 100, 0, 0, 0, -1, 0, 0); }, 0, 0},
      {"part number twice",
       [] {
         // The second call differs in group, position, angle and mirror layer, so the shared
         // number 3 alone causes the error.
         return vias(), r_plcpart(3, -1, 100, 100, 0, 0, 0, -1, 0, 0),
                r_plcpart(3, 2, 1, 1, 0, 0, 1, 1, 1, 1);
       },
       -1, RTE_ERR_PARTTWICE},
      {"part with mirror layer 4 of 4",
       [] { return vias(), r_plcpart(3, -1, 0, 0, 0, 0, 0, 4, 0, 0); }, -1, RTE_ERR_ARG},
      {"part with fixed switch 2", [] { return vias(), r_plcpart(3, -1, 0, 0, 0, 0, 0, -1, 2, 0); },
       -1, RTE_ERR_ARG},
      {"part after a pad stack call of state 3, then a pad call",
       [] { return vias(), r_plcpart(3, -1, 0, 0, 0, 0, 0, -1, 0, 0), r_padstack(1, 0, 0, 0); }, -1,
       RTE_ERR_ORDER},
      {"swap data of an unknown part", [] { return vias(), r_setpingateswap(1, 9, 0, 0, 0, 0, 0); },
       -1, RTE_ERR_NOPART},
      {"swap data of an unknown pin",
       [] {
         // Part 9 exists here but has no pins, so the lookup gets past the part and fails at the
         // pin, with another kind than the case before.
         return vias(), r_plcpart(9, -1, 0, 0, 0, 0, 0, -1, 0, 0),
                r_setpingateswap(1, 9, 0, 0, 0, 0, 0);
       },
       -1, RTE_ERR_NOPARTPIN},
      {"a second outline",
       [] {
         // board() has already set the outline, so even a valid square comes too late.
         rt_square(0, 0, 10, 10);
         return r_border();
       },
       -1, RTE_ERR_ORDER},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Without the reset, the stacks, parts and error kind of one case would carry over into the
    // next.
    rte_testreset();
    fakehost_install();
    ASSERT_EQ(board(), 0);
    EXPECT_EQ(c.script(), c.result);
    EXPECT_EQ(rt_kind(), c.kind);
  }
}

TEST_F(RouteBoard, OutlineExtent) {
  ASSERT_EQ(rt_start(1, 2), 0);
  rt_square(100, 50, 1100, 850);  // caller units: 5 engine units each
  ASSERT_EQ(r_border(), 0);
  const RteEngine &e = rte_en;
  // The outline box stays in caller units, while the matrix size below is worked out from engine
  // units (1100 x 5 = 5500).
  EXPECT_EQ(std::vector<double>(e.obox, e.obox + 4), (std::vector<double>{100, 50, 1100, 850}));
  // Cells from floor(min / cell - 1.5) to ceil(max / cell + 1.5).
  double c = e.cell;
  // The final + 1 counts both end cells. With a cell of 25, for example, the columns would run
  // from floor(18.5) = 18 to ceil(221.5) = 222, which makes 205.
  int W = (int)(std::ceil(5500 / c + 1.5) - std::floor(500 / c - 1.5)) + 1;
  int H = (int)(std::ceil(4250 / c + 1.5) - std::floor(250 / c - 1.5)) + 1;
  EXPECT_EQ(e.m.W, W);
  EXPECT_EQ(e.m.H, H);
  EXPECT_EQ(e.areas.count, 1);
  EXPECT_EQ(e.areas.at(0)->type, RTE_AREA_OUTLINE);
  EXPECT_EQ(rte_if.work.list.count, 0) << "the buffer was taken over";

  // Over 100 inch: kind 128; after a failed r_init: kind 4.
  rte_testreset();
  ASSERT_EQ(rt_start(1, 2), 0);
  // Only the width breaks the limit; the refusal shares its kind with a bad polygon.
  rt_square(0, 0, 96001, 10);
  EXPECT_EQ(r_border(), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_POLY);
  rte_testreset();
  EXPECT_EQ(r_init(RT_UNIT, 1, 8, 12, 1, 0, nullptr, 0, 0, 0, 0), -1);
  rt_square(0, 0, 10, 10);
  EXPECT_EQ(r_border(), -1);
  // The failed r_init stays on record, so the outline call reports the pending error, not a wrong
  // order.
  EXPECT_EQ(rt_kind(), RTE_ERR_PENDING);
}

TEST_F(RouteBoard, PadStackRecords) {
  ASSERT_EQ(board(), 0);
  ASSERT_EQ(r_padstack(1, 4, 6, 0), 0);   // no drill: offsets 0
  ASSERT_EQ(r_padstack(2, 4, 6, 10), 0);  // drilled: engine units
  EXPECT_EQ(stack(1).drill, -1.0);
  EXPECT_EQ(stack(1).offx, 0.0);
  EXPECT_EQ(stack(2).drill, 50.0);
  EXPECT_EQ(stack(2).offx, 20.0);
  EXPECT_EQ(stack(2).offy, 30.0);
  long mask = 5;
  ASSERT_EQ(r_padstkpowinfo(1, &mask), 0);
  ASSERT_EQ(r_padstkpowinfo(2, &mask), 0);
  // The call answers 0 for both stacks, yet the drill-less one stays at -1. That value has all
  // bits set, so the mask test in rte_viaarea passes for each plane; mask 5 admits planes 0 and 2
  // only.
  EXPECT_EQ(stack(1).supplymask, -1) << "a stack without drill keeps no supply mask";
  EXPECT_EQ(stack(2).supplymask, 5);

  // Single layer: -2 before any shape, the layer while all lie on one, -1 after two.
  ASSERT_EQ(r_padstack(3, 0, 0, 0), 0);
  EXPECT_EQ(stack(3).single, -2);
  rt_square(-5, -5, 5, 5);
  ASSERT_EQ(r_padfarea(3, 2), 0);
  rt_square(-5, -5, 5, 5);
  ASSERT_EQ(r_padfarea(3, 2), 0);
  EXPECT_EQ(stack(3).single, 2);
  EXPECT_EQ(stack(3).nshape[2], 0) << "pad areas are no pad copper";
  ASSERT_EQ(r_stdpad(1, 0, 1, 10), 0);
  ASSERT_EQ(r_stdpad(1, 1, 2, 10), 0);
  EXPECT_EQ(stack(1).single, -1);
  EXPECT_EQ(stack(1).nshape[0], 4);
  EXPECT_EQ(stack(1).nshape[1], 8);
  // The square's corners at the half size, engine units.
  const GeoPoint *sq = stack(1).shape[0];
  // The size argument is the distance from centre to side: 10 x 5 = 50, a pad 100 engine units
  // wide. Taking absolute values leaves the corner order open.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(std::fabs(sq[i].x), 50.0f);
    EXPECT_EQ(std::fabs(sq[i].y), 50.0f);
  }
  // Layer 1 then all layers: layer 0 is set when the loop fails at layer 1.
  ASSERT_EQ(r_term(), 0);
  ASSERT_EQ(board(), 0);
  ASSERT_EQ(r_padstack(4, 0, 0, 0), 0);
  ASSERT_EQ(r_stdpad(4, 1, 1, 10), 0);
  // The failing call is not rolled back: layer 0 keeps its new square, layer 1 its old one, and
  // layer 2 is not reached.
  EXPECT_EQ(r_stdpad(4, -1, 1, 12), -1);
  EXPECT_EQ(stack(4).nshape[0], 4);
  // Entry 0 of the pad list is the layer 1 pad from the first call, so the shape added for layer 0
  // is entry 1.
  EXPECT_EQ(stack(4).shape[0], stack(4).pads.base[1].pts);
  EXPECT_EQ(stack(4).nshape[2], 0);
  EXPECT_EQ(rte_if.work.list.count, 0);
}

TEST_F(RouteBoard, PartTable) {
  ASSERT_EQ(board(), 0);
  vias();
  // The angle is slightly off a quarter turn and must still get angle class 1; 0.3 below fits no
  // class and gets -1.
  ASSERT_EQ(r_plcpart(5, -1, 10, 20, 1, 2, M_PI / 2 + 0.00005, -1, 0, 0), 0);
  ASSERT_EQ(r_plcpart(2, 3, 0, 0, 0, 0, 0.3, 1, 1, 4), 0);
  ASSERT_EQ(r_plcpart(9, -1, 0, 0, 0, 0, M_PI, -1, 0, 0), 0);
  // The refused duplicate must leave the table alone: the count stays 3 and part 2 keeps x = 0.
  EXPECT_EQ(r_plcpart(2, -1, 7, 7, 0, 0, 0, -1, 0, 0), -1);
  const RteEngine &e = rte_en;
  ASSERT_EQ(e.parts.count, 3);
  struct Want {
    int number, aclass, mirror, group, swapgroup, fixed;
    float x;
  } want[] = {{2, -1, 1, 3, 4, 1, 0}, {5, 1, -1, -1, 0, 0, 50}, {9, 2, -1, -1, 0, 0, 0}};
  // Parts were entered as 5, 2, 9 but are stored by rising number, and rte_findpart returns the
  // index in that order.
  for (int i = 0; i < 3; ++i) {
    const RtePart &p = e.parts.base[i];
    EXPECT_EQ(p.number, want[i].number);
    EXPECT_EQ(p.aclass, want[i].aclass);
    EXPECT_EQ(p.mirror, want[i].mirror);
    EXPECT_EQ(p.group, want[i].group);
    EXPECT_EQ(p.swapgroup, want[i].swapgroup);
    EXPECT_EQ(p.fixed, want[i].fixed);
    EXPECT_EQ(p.x, want[i].x);
    EXPECT_EQ(rte_findpart(want[i].number), i);
  }
  EXPECT_EQ(rte_findpart(3), -1);
}

TEST_F(RouteBoard, ViaShapeTest) {
  // A closed square of 1 x 1 passes; a sliver and a too-short list do not; a half circle
  // counts its arc.
  GeoPoint sq[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // The area is only 10 x 0.0005 = 0.005, although the shape has four proper corners.
  GeoPoint sliver[] = {{0, 0, 0}, {10, 0, 0}, {10, 0.0005f, 0}, {0, 0.0005f, 0}};
  // The third point is the centre of a counter-clockwise arc from (1, 0) back to (-1, 0), so
  // radius 1 gives the area pi / 2.
  GeoPoint half[] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, GEO_PT_CCW}};
  // Zero means the shape passes, despite what the function's name suggests.
  EXPECT_EQ(rte_viashapeok(sq, 4), 0);
  EXPECT_NE(rte_viashapeok(sliver, 4), 0);
  EXPECT_NE(rte_viashapeok(sq, 2), 0);
  EXPECT_NEAR(rte_polyarea(half, 3), M_PI / 2, 1e-6);
  EXPECT_NEAR(rte_polyarea(sq, 4), 1.0, 1e-9);
}

TEST_F(RouteBoard, StatementsReplayToTheSameResults) {
  std::string path = work_.file("trk.log");
  // The outline and pad calls, replayed; the statements of the later states, as text.
  std::vector<int> results;
  // The log opens before board() so that the start of the engine is recorded too; the replay below
  // begins from a reset engine and needs it.
  ASSERT_EQ(rte_ropenlog(1, path.c_str()), 0);
  results.push_back(board());
  results.push_back(r_padstack(1, 1.5, 0, 10));
  results.push_back(r_stdpad(1, -1, 2, 8));
  rt_square(-5, -5, 5, 5);
  results.push_back(r_padfarea(1, 3));
  long mask = 0x11;
  results.push_back(r_padstkpowinfo(1, &mask));
  // Layer 0 already has copper from the all-layers call, so this fails on purpose: a failed call
  // must be logged and fail again in the replay.
  results.push_back(r_stdpad(1, 0, 1, 8));  // kind 131
  ASSERT_EQ(rte_ropenlog(0, nullptr), 0);
  std::string text = tst_readfile(path);
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0, 0, -1}));
  for (const char *stmt :
       {"status=r_border();\n",
        "status=r_padstack(1,1.5000000000000000,0.0000000000000000,10.0000000000000000);\n",
        "status=r_stdpad(1,-1,2,8.0000000000000000);\n", "status=r_padfarea(1,3);\n",
        "plj[0]=0x11;status=r_padstkpowinfo(1,plj);\n"})
    EXPECT_NE(text.find(stmt), std::string::npos) << stmt;
  rte_testreset();
  fakehost_install();
  std::vector<ReplayCall> replayed;
  std::string error;
  ASSERT_EQ(route_replay(text, &replayed, &error), 0) << error;
  std::vector<int> again;
  // The list above has one result for all of board() and none for the rt_square calls, so the
  // start and polygon calls are left out to make both lists line up.
  for (const ReplayCall &c : replayed)
    if (c.call != "r_polypoint" && c.call != "r_clrpoly" && c.call != "r_init")
      again.push_back(c.result);
  EXPECT_EQ(again, results);
  EXPECT_EQ(replayed.back().kind, RTE_ERR_PADTWICE);

  rte_testreset();
  fakehost_install();
  // Outline and state are set before the log opens, so this log holds only the later statements
  // and cannot rebuild the board by itself.
  ASSERT_EQ(board(), 0);
  vias();
  ASSERT_EQ(rte_ropenlog(1, path.c_str()), 0);
  EXPECT_EQ(r_plcpart(4, 1, 10.25, 20, 0, 0, 0.5, 1, 0, 2), 0);
  rt_square(10, 10, 50, 50);
  EXPECT_EQ(r_plcfarea(1), 0);
  // Part 4 has no pins, so the call fails, but its statement must still appear in the log.
  EXPECT_EQ(r_setpingateswap(1, 4, 1, 2, 3, 4, 5), -1);
  ASSERT_EQ(rte_ropenlog(0, nullptr), 0);
  text = tst_readfile(path);
  for (const char *stmt : {"status=r_plcpart(4,1,10.2500000000000000,20.0000000000000000,"
                           "0.0000000000000000,0.0000000000000000,0.5000000000000000,1,0,2);\n",
                           "status=r_plcfarea(1);\n", "status=r_setpingateswap(1,4,1,2,3,4,5);\n"})
    EXPECT_NE(text.find(stmt), std::string::npos) << stmt;
  // The engine is not reset here and part 4 already exists, so only the replay's own success is
  // checked, not the answers of the single calls.
  EXPECT_EQ(route_replay(text, nullptr, &error), 0) << error;
}

}  // namespace
