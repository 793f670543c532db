// Part move on a loaded fixture board (u1, package dip14, at (1000, 1000): pin 1 at (700, 1000),
// pin 2 at (1300, 1000), each a copper circle of radius 20 on layer 0 and a pad path of width 2
// from -20 to 20 on layer 1; a via at (2000, 2000) with a trace to (2500, 2000)): the trace ends
// that follow in the three trace-end modes, a mirror change, a trace left with one point, a via
// moved alone, quarter-turn rotation of collected ends, and undo and redo of both steps.
#include "lyt_partmove.h"

#include <string>
#include <vector>

#include "ldm_items.h"
#include "ldm_table.h"
#include "led_undo.h"
#include "lyt_filesfx.h"
#include "lyt_menus.h"
#include "lyt_place.h"
#include "vis_menu.h"
#include "vis_view.h"

namespace {

using Pts = std::vector<std::vector<double>>;  // {x, y} per point

class PartMove : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(loadwired(write, lyt_partmovewire));
    lyt_placereset();
    vis_snap.off = 1;
    led_st().dynlimits = 0;
    vis_msgreset();
  }
  void TearDown() override {
    vis_menureset();
    FilesTest::TearDown();
  }
  static int write(const std::string &f) {
    if (ldmls::writelibrary(f) != 0) return -1;
    ldmfix::Toks body;
    body.add(ldmfix::layers(3));
    body.add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
    body.add(ldmfix::drcdefaults(0)).add(ldmfix::font("std"));
    body.add(ldmfix::poly(16, -2, 3, "", ldmls::square(0, 0, 4000)));
    body.add(ldmfix::part(true, "u1", 1000, 1000, 0, 0, 0, "dip14"));
    if (ldmfix::write(f, 100, "board", ldmls::layout(body)) != 0) return -1;
    ldmfix::Toks tr = ldmfix::via(true, 2000, 2000, 0, 0, 0, "via1", false, true, -1);
    tr.add(ldmfix::line(17, 0, 10, -1, {{0, 2000, 2000}, {0, 2500, 2000}}));
    tr.add(ldmfix::line(17, 0, 10, -1, {{0, 1300, 1000}, {0, 1300, 1200}, {0, 1800, 1200}}));
    tr.add(ldmfix::line(17, 0, 10, -1, {{0, 700, 1000}, {0, 500, 1000}, {0, 500, 800}}));
    tr.add(ldmfix::line(17, 1, 10, -1, {{0, 1320, 1000}, {0, 1320, 1500}}));
    tr.add(ldmfix::line(17, 2, 10, -1, {{0, 1300, 1000}, {0, 1300, 700}}));
    if (ldmfix::write(f, 150, "board", tr.add(ldmfix::end())) != 0) return -1;
    if (ldmfix::write(f, 160, "board", ldmfix::drcparams(1, {})) != 0) return -1;
    return ldmfix::write(f, 200, "board", ldmls::netlist());
  }
  static void mouse(double x, double y, int state = 0x10) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, state), 0);
  }
  static void menu(int e) {
    mouse(0, 0, 0x20);
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, e, 0, 0x10), 0);
  }
  static void run(int id) {
    ASSERT_EQ(led_dispatch(id, 0), 0);
    EXPECT_EQ(vis_iactcount(), 0);
    vis_clriactqueue();
  }
  // The live traces as point lists, on the layer, in list order.
  static std::vector<Pts> traces(int layer) {
    std::vector<Pts> out;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (!e || e->TYP != LDM_ITEM_LINE) continue;
      const auto *l = static_cast<const LdmLine *>(e->data);
      if (l->LAYER != layer) continue;
      Pts p;
      for (int i = 0; i < l->PN; ++i) p.push_back({l->P[i].x, l->P[i].y});
      out.push_back(p);
    }
    return out;
  }
  static const LdmRef *u1() {
    LdmNode *n = nullptr;
    return ldm_findnamedref("u1", &n) == 1 ? static_cast<const LdmRef *>(ldm_entry(n->POOL)->data)
                                           : nullptr;
  }
  static std::vector<std::vector<double>> vias() {
    std::vector<std::vector<double>> out;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (e && e->TYP == LDM_ITEM_UREF)
        out.push_back(
            {static_cast<const LdmVia *>(e->data)->X, static_cast<const LdmVia *>(e->data)->Y});
    }
    return out;
  }
};

// The traces at the part before any move.
const std::vector<Pts> kLayer0 = {{{2000, 2000}, {2500, 2000}},
                                  {{1300, 1000}, {1300, 1200}, {1800, 1200}},
                                  {{700, 1000}, {500, 1000}, {500, 800}}};
const std::vector<Pts> kLayer1 = {{{1320, 1000}, {1320, 1500}}};
const std::vector<Pts> kLayer2 = {{{1300, 1000}, {1300, 700}}};

TEST_F(PartMove, TraceEndsFollowByModeAlongX) {
  struct Case {
    int mode;
    std::vector<Pts> layer0, layer1;  // afterwards (moved traces come last in the list)
  } cases[] = {
      {0, kLayer0, kLayer1},
      // Only the touching points.
      {1,
       {{{2000, 2000}, {2500, 2000}},
        {{1400, 1000}, {1300, 1200}, {1800, 1200}},
        {{800, 1000}, {500, 1000}, {500, 800}}},
       {{{1420, 1000}, {1320, 1500}}}},
      // The vertical segment is dragged up to the horizontal one, which stretches; the trace
      // whose first segment runs along x only stretches it.
      {2,
       {{{2000, 2000}, {2500, 2000}},
        {{1400, 1000}, {1400, 1200}, {1800, 1200}},
        {{800, 1000}, {500, 1000}, {500, 800}}},
       {{{1420, 1000}, {1320, 1500}}}},  // no segment along x: the end alone
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(loadboard(), 0);
    ASSERT_EQ(led_aftercmd(), 0);
    *lyt_intparref(113) = c.mode;
    mouse(1000, 1000);  // pick u1
    mouse(1100, 1000);  // its new origin
    run(301);
    ASSERT_NE(u1(), nullptr);
    EXPECT_EQ(u1()->X, 1100);
    EXPECT_EQ(u1()->Y, 1000);
    EXPECT_EQ(traces(0), c.layer0);
    EXPECT_EQ(traces(1), c.layer1);
    EXPECT_EQ(traces(2), kLayer2);  // no pad on layer 2
    EXPECT_TRUE(led_traceends().empty());
  }
}

TEST_F(PartMove, PartAndTraceStepsUndoAndRedoSeparately) {
  *lyt_intparref(113) = 2;
  mouse(1000, 1000);
  mouse(1100, 1000);
  run(301);
  const std::vector<Pts> moved0 = traces(0), moved1 = traces(1);
  ASSERT_NE(moved0, kLayer0);
  EXPECT_EQ(led_st().undo.pending, "Bewegen Bauteil 'u1'");
  run(9003);  // the trace changes
  EXPECT_EQ(u1()->X, 1100);
  EXPECT_EQ(traces(0), kLayer0);
  EXPECT_EQ(traces(1), kLayer1);
  run(9003);  // the part move
  EXPECT_EQ(u1()->X, 1000);
  run(9004);
  EXPECT_EQ(u1()->X, 1100);
  EXPECT_EQ(traces(0), kLayer0);
  run(9004);
  EXPECT_EQ(traces(0), moved0);
  EXPECT_EQ(traces(1), moved1);
}

TEST_F(PartMove, MirrorChangeLeavesTracesAndCancelKeepsThePart) {
  *lyt_intparref(113) = 2;
  mouse(1000, 1000);
  menu(8);  // "Sp&iegelung ein"
  mouse(1100, 1000);
  run(301);
  EXPECT_EQ(u1()->MIRROR, 1);
  EXPECT_EQ(u1()->X, 1100);
  EXPECT_EQ(traces(0), kLayer0);
  EXPECT_EQ(traces(1), kLayer1);
  run(9003);
  EXPECT_EQ(u1()->MIRROR, 0);
  EXPECT_EQ(u1()->X, 1000);
  // A cancelled placement: the part stays where it was.
  mouse(1000, 1000);
  menu(16);  // "%&Abbruch"
  run(301);
  ASSERT_NE(u1(), nullptr);
  EXPECT_EQ(u1()->X, 1000);
  EXPECT_EQ(traces(0), kLayer0);
}

TEST_F(PartMove, OnePointTraceIsDeletedAndQuarterTurnRotatesEnds) {
  // A one-point trace on pin 2 and a two-point one on pin 1 (layer 0), collected directly.
  LdmNode *dot = ldmitem::place(ldmitem::line(0, 10, {{1300, 1000}}));
  ASSERT_NE(dot, nullptr);
  LdmNode *part = nullptr;
  ASSERT_EQ(ldm_findnamedref("u1", &part), 1);
  ASSERT_EQ(led_collecttraceends(part), 0);
  // Grouped by trace in list order, sorted inside a group; the layer-2 trace is not there.
  std::vector<std::pair<int, int>> got;  // {point, layer}
  for (const LedTraceEnd &t : led_traceends()) {
    const auto *l = static_cast<const LdmLine *>(ldm_entry(t.trace->POOL)->data);
    got.push_back({t.point, l->LAYER});
  }
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}, {0, 1}, {0, 0}}));
  *lyt_intparref(113) = 1;
  // A quarter turn about the new origin (1000, 1000): (1300, 1000) goes to (1000, 1300).
  ASSERT_EQ(led_movetraceends(1.5707963267948966, 1000, 1000, 1000, 1000), 0);
  led_traceends().clear();
  const std::vector<Pts> want0 = {{{2000, 2000}, {2500, 2000}},
                                  {{1000, 1300}, {1300, 1200}, {1800, 1200}},
                                  {{1000, 700}, {500, 1000}, {500, 800}}};
  EXPECT_EQ(traces(0), want0);  // the one-point trace is gone
  EXPECT_EQ(traces(1), (std::vector<Pts>{{{1000, 1320}, {1320, 1500}}}));
}

TEST_F(PartMove, ViaMovesAloneAndAnchoredPartsAreRefused) {
  *lyt_intparref(113) = 2;
  mouse(2000, 2000);
  mouse(2100, 2000);
  run(414);
  EXPECT_EQ(vias(), (std::vector<std::vector<double>>{{2100, 2000}}));
  EXPECT_EQ(traces(0), kLayer0);
  run(9003);
  EXPECT_EQ(vias(), (std::vector<std::vector<double>>{{2000, 2000}}));
  run(9004);
  EXPECT_EQ(vias(), (std::vector<std::vector<double>>{{2100, 2000}}));
  // An anchored part stays.
  LdmNode *part = nullptr;
  ASSERT_EQ(ldm_findnamedref("u1", &part), 1);
  part->flags |= LDM_NODE_GLUED;
  mouse(1000, 1000);
  mouse(1100, 1000);
  led_dispatch(301, 0);
  vis_clriactqueue();
  EXPECT_EQ(u1()->X, 1000);
  EXPECT_EQ(std::string(vis_msgline.text), "Element ist verankert!");
}

}  // namespace
