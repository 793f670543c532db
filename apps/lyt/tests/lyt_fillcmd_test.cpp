// The fill menus and commands on a loaded four-layer fixture board (parts u1 and u2, each with
// pin 1 on net n1 and pin 2 on net n2: u1's at (700, 1000) and (1300, 1000), u2's 1500 units
// higher; pads on layers 0 and 1), driven through the dispatcher by queued popup picks, points
// and texts. The driver is replaced by a recorder that stores copper squares as a fill run
// would (power areas of the net on the target layer, or hatch lines chained into the hatch
// entry), so that the command's own logic is seen: the selections, the priority passes, the
// per-area rules, the layers, hatch forcing, the abort, islands, the reports, and undo and redo
// of its changes. Two tests run the real driver (a fixture area and the synthetic board with
// its fill areas).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ldm_fx_synth.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_dlgfx.h"
#include "lyt_filesfx.h"
#include "lyt_fillrun.h"
#include "lyt_menus.h"
#include "lyv_askfx.h"
#include "plq_window.h"
#include "vis_entry.h"
#include "vis_input.h"
#include "vis_menu.h"
#include "vis_pointer.h"

namespace {

constexpr double MM = 37.795275590551185;
constexpr int DOC = 1024;
// Short menu entries.
constexpr int kFillOne = 1, kFillAll = 2, kFillPoint = 3, kFillLayer = 4, kRemoveAll = 6;
constexpr int kHatchOne = 9, kHatchAll = 10;
// Long menu entries.
constexpr int kLIsol = 1, kLMin = 2, kLCut = 3, kLIsland = 4, kLThermal = 5, kLHatchMode = 16;
constexpr int kLAcute = 22, kLInner = 23, kLDone = 24;

// One recorded driver call.
struct Call {
  double x;  // first point of the area: names the area
  int layer, dst, kind, net, distmode, hatch;
  bool entry;      // a hatch entry was passed
  double minsize;  // the minimum structure size setting meanwhile
};

// What the recorder does: the squares it stores per call (x, y, size; on the target layer with
// the net), the call at which it polls for an abort 16 times (-1 none).
struct Script {
  std::vector<std::vector<float>> squares;
  int pollat = -1;
  int undeletable = 0, note = 0;  // raised into the command's counters at the first call
  int result = 0;                 // the driver's result
};
std::vector<Call> &calls() {
  static std::vector<Call> c;
  return c;
}
Script &script() {
  static Script s;
  return s;
}

// Stores a closed square polygon record of kind and net on layer.
LdmPoly *square(double x, double y, double d, int layer, int kind, int net) {
  auto *p = static_cast<LdmPoly *>(ldm_allocrec(4, sizeof(LdmPoly), sizeof(LdmPoint)));
  p->DASHLEN = 75.59055f, p->DASHSPC = 0.4f, p->VAR = 100;
  p->LAYER = layer, p->TREE = net, p->TYP = char(kind), p->PN = 4;
  const float xs[4] = {float(x), float(x + d), float(x + d), float(x)};
  const float ys[4] = {float(y), float(y), float(y + d), float(y + d)};
  for (int k = 0; k < 4; ++k) p->P[k] = GeoPoint{xs[k], ys[k], 0};
  return p;
}

int recorder(LdmNode *, const GeoPoint *area, int, int layer, int dst, int kind, int net,
             int distmode, int hatchentry, int hatch, int) {
  const int call = static_cast<int>(calls().size());
  calls().push_back(
      {area[0].x, layer, dst, kind, net, distmode, hatch, hatchentry >= 0, lyt_dpar(4)});
  led_fillrun().abort = 0;
  for (const auto &s : script().squares) {
    if (hatch) {  // a hatch line chained into the entry, relative to its first point
      const GeoPoint o = static_cast<const LdmPoly *>(ldm_entry(hatchentry)->data)->P[0];
      auto *l = static_cast<LdmLine *>(ldm_allocrec(2, sizeof(LdmLine), sizeof(LdmPoint)));
      l->WIDTH = 8, l->LAYER = dst, l->TREE = -1, l->PN = 2;
      l->P[0] = GeoPoint{s[0] - o.x, s[1] - o.y, 0};
      l->P[1] = GeoPoint{s[0] + s[2] - o.x, s[1] - o.y, 0};
      const int e = ldm_newentry(l, LDM_ITEM_LINE);
      ldm_entry(e)->NXT = ldm_entry(hatchentry)->REF;
      ldm_entry(hatchentry)->REF = e;
    } else {
      const int e = ldm_newentry(square(s[0], s[1], s[2], dst, kind, net), LDM_ITEM_POLY);
      ldm_newnode(ldm_entrynode(e), e);
    }
  }
  if (call == script().pollat)
    for (int k = 0; k < 16; ++k) led_fillpoll();
  LedFillTotals &t = led_filltotals();
  if (call == 0) t.undeletable += script().undeletable;
  t.note = std::max(t.note, script().note);
  return script().result;
}

class FillCmd : public lyttest::FilesTest, public lyttest::DlgScripted {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(loadwired(write, lyt_fillcmdwire));
    calls().clear();
    script() = Script{};
    led_filldriverhook = recorder;
    lyt_ipar(26) = 0;
    for (int l : {0, 1, 3, int(LDM_LAYER_ALL), int(LDM_LAYER_TOP), int(LDM_LAYER_INNER)})
      ASSERT_EQ(led_setlaycolor(l, 2), 0);
    ASSERT_EQ(led_setlaycolor(2, -2), 0);
    ASSERT_EQ(led_laycolor(2), 0);
    scriptdialogs();
  }
  void TearDown() override {
    led_filldriverhook = led_filldriver;
    unscriptdialogs();
    FilesTest::TearDown();
  }
  static int write(const std::string &f) {
    if (ldmls::writelibrary(f) != 0) return -1;
    ldmtok::Toks t;
    t.add(ldmfix::layers(3));
    t.add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
    t.add(ldmfix::drcdefaults(0)).add(ldmfix::font("std"));
    t.add(ldmfix::poly(16, -2, 3, "", ldmls::square(0, 0, 4000)));
    t.add(ldmfix::viadef(1, "via1"));
    t.add(ldmfix::part(true, "u1", 1000, 1000, 0, 0, 0, "dip14"));
    t.add(ldmfix::part(true, "u2", 1000, 2500, 0, 0, 0, "dip14"));
    if (ldmfix::write(f, 100, "board", ldmls::layout(t)) != 0) return -1;
    if (ldmfix::write(f, 150, "board", ldmfix::end()) != 0) return -1;
    if (ldmfix::write(f, 160, "board", ldmfix::drcparams(1, {})) != 0) return -1;
    std::vector<ldmfix::FNet> nets = {{"n1", 1}, {"n2", 2}};
    std::vector<ldmfix::FPart> parts = {{"u1", "dip14", -1, -1, {}, {}, {{"1", 1}, {"2", 2}}},
                                        {"u2", "dip14", -1, -1, {}, {}, {{"1", 1}, {"2", 2}}}};
    return ldmfix::write(f, 200, "board", ldmfix::netlist(true, nets, parts));
  }
  // A fill area square at x (size 1000, from y 500) on layer with net and priority (-1 none),
  // created under its own undo step as the area command would.
  static LdmNode *area(double x, int layer, int net, int prio = -1, int subtype = 0) {
    led_undocommit();
    LdmPoly *p = square(x, 500, 1000, layer, LDM_POLY_FILL, net);
    p->SUBTYP = char(subtype);
    const int e = ldm_newentry(p, LDM_ITEM_POLY);
    LdmNode *n = ldm_newnode(ldm_entrynode(e), e);
    if (prio >= 0) {
      EXPECT_EQ(setrule(n, "fill_prio", prio), 0);
    }
    if (subtype) {
      EXPECT_EQ(setrule(n, "poly_subtype", subtype), 0);
    }
    EXPECT_EQ(led_aftercmd(), 0);
    return n;
  }
  static int setrule(LdmNode *n, const char *pred, int v) {
    return ldm_setruleint(LDM_ROBJ_ITEM, n->RULEOBJID, n, pred, v, -100);
  }
  // Runs a command as the loop does; the queue must be used up.
  static void run(int id) { runlooped(id); }
  // Polygons of a kind alive now.
  static std::vector<LdmNode *> polys(int kind) {
    std::vector<LdmNode *> out;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (e && e->TYP == LDM_ITEM_POLY && static_cast<const LdmPoly *>(e->data)->TYP == kind)
        out.push_back(n);
    }
    return out;
  }
  static std::vector<double> order() {
    std::vector<double> xs;
    for (const Call &c : calls()) xs.push_back(c.x);
    return xs;
  }
};

// "A&uffuellen alle": priority 5 (9 counting as 5) before 3 before 0 and unset, each pass from
// the end of the item list backwards; the undo step named after the short menu's entry.
TEST_F(FillCmd, PriorityPassesFromFiveDown) {
  area(100, 0, 1);  // unset: 0
  area(200, 0, 1, 5);
  area(300, 0, 1, 3);
  area(400, 0, 1, 9);  // pass 5
  area(500, 0, 1, 0);
  popup(kFillAll);
  run(5007);
  EXPECT_EQ(order(), (std::vector<double>{400, 200, 300, 500, 100}));
  EXPECT_EQ(undoname(0), "Auffuellen alle");
}

// Target layer, kind and distance mode from the rules or their defaults.
TEST_F(FillCmd, TargetRulesAndDefaults) {
  struct Case {
    const char *what;
    int net, dstlay, dsttyp, distmode;  // rules, -100 unset
    int dst, kind, dist;
  } cases[] = {
      {"net: power area", 1, -100, -100, -100, 0, LDM_POLY_POWER, 0},
      {"no net: copper area", -1, -100, -100, -100, 0, LDM_POLY_COPPER, 0},
      {"documentary target", 1, DOC + 2, -100, -100, DOC + 2, LDM_POLY_DOCAREA, 1},
      {"kind and mode set", 1, 2, LDM_POLY_COPPER, 1, 2, LDM_POLY_COPPER, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    calls().clear();
    LdmNode *n = area(100, 0, c.net);
    if (c.dstlay != -100) {
      ASSERT_EQ(setrule(n, "fill_dstlay", c.dstlay), 0);
    }
    if (c.dsttyp != -100) {
      ASSERT_EQ(setrule(n, "fill_dsttyp", c.dsttyp), 0);
    }
    if (c.distmode != -100) {
      ASSERT_EQ(setrule(n, "fill_distmode", c.distmode), 0);
    }
    popup(kFillOne);
    mouse(600, 1000);
    run(5007);
    ASSERT_EQ(calls().size(), 1u);
    const Call &k = calls()[0];
    EXPECT_EQ(k.layer, 0);
    EXPECT_EQ(k.dst, c.dst);
    EXPECT_EQ(k.kind, c.kind);
    EXPECT_EQ(k.net, c.net);
    EXPECT_EQ(k.distmode, c.distmode != -100 ? c.distmode : c.dist);
    ASSERT_EQ(led_dispatch(9003, 0), 0);
    ASSERT_EQ(led_aftercmd(), 0);
  }
}

// An area on all layers of the four-layer board is filled from the highest layer down; one on
// the inner layers on each inner layer upwards; one on the top layer code on that code.
TEST_F(FillCmd, LayersOfMultiLayerAreas) {
  area(100, LDM_LAYER_ALL, 1, 2);
  area(200, LDM_LAYER_INNER, 1, 1);
  area(300, LDM_LAYER_TOP, 1, 0);
  popup(kFillAll);
  run(5007);
  std::vector<int> layers;
  for (const Call &c : calls()) {
    layers.push_back(c.layer);
    EXPECT_EQ(c.dst, c.layer);
  }
  EXPECT_EQ(layers, (std::vector<int>{3, 2, 1, 0, 1, 2, LDM_LAYER_TOP}));
}

// Selections around a point (only areas that contain it on a visible layer) and on a layer
// (the top layer code counting as the top layer).
TEST_F(FillCmd, PointAndLayerSelections) {
  area(100, 0, 1);
  area(1500, 0, 1);
  area(3000, LDM_LAYER_TOP, 1);
  area(1400, 2, 1);  // contains the point on a hidden layer
  popup(kFillPoint);
  mouse(1600, 600);
  run(5007);
  EXPECT_EQ(order(), (std::vector<double>{1500}));
  calls().clear();
  led_st().picklayer = 0;
  int line = 0;
  while (line < ldm_setup.nsig && ldm_setup.sig[line].code != 3) ++line;
  ASSERT_LT(line, ldm_setup.nsig);
  popup(kFillLayer);
  popup(line);  // signal layer 4, the top layer
  run(5007);
  EXPECT_EQ(order(), (std::vector<double>{3000}));
}

// The subtype forces the form: bit 1 hatches under "A&uffuellen alle", bit 0 fills solid under
// "S&chraffur alle". A hatch entry that collected lines is placed as a hatch area of the net;
// a refill removes it, and an entry that collected nothing is dropped.
TEST_F(FillCmd, SubtypeForcesHatchOrSolid) {
  area(100, 0, 1, 0, 2);
  area(2000, 0, 1, 0, 1);
  script().squares = {{120, 600, 300}};
  popup(kFillAll);
  run(5007);
  ASSERT_EQ(calls().size(), 2u);
  EXPECT_EQ(calls()[0].x, 2000);
  EXPECT_EQ(calls()[0].hatch, 0);
  EXPECT_FALSE(calls()[0].entry);
  EXPECT_EQ(calls()[1].hatch, 1);
  EXPECT_TRUE(calls()[1].entry);
  auto hatches = polys(LDM_POLY_HATCH);
  ASSERT_EQ(hatches.size(), 1u);
  const LdmEntry *h = ldm_entry(hatches[0]->POOL);
  EXPECT_EQ(static_cast<const LdmPoly *>(h->data)->TREE, 1);
  EXPECT_GE(h->REF, 0);

  calls().clear();
  script().squares.clear();
  popup(kHatchAll);
  run(5007);
  ASSERT_EQ(calls().size(), 2u);
  EXPECT_EQ(calls()[0].hatch, 0);  // subtype 1: solid
  EXPECT_EQ(calls()[1].hatch, 1);
  // The refill removed the old hatch area; the new entry collected nothing and was dropped.
  EXPECT_TRUE(polys(LDM_POLY_HATCH).empty());
}

// Islands of a fill: a piece on u1's pin 1 (net n1) stays; a piece touching nothing and a piece
// over both pins of u2 (a short of n1 and n2) are kept (mode 0), deleted (mode 1) or selected
// (mode 2); the short names its layer in the warning.
TEST_F(FillCmd, IslandModes) {
  struct Case {
    int mode;
    size_t left;  // power areas left
    bool warned;
    int selected;
  } cases[] = {{0, 3, false, 0}, {1, 1, true, 0}, {2, 3, true, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    lyt_ipar(26) = c.mode;
    lyttest::boxes().clear();
    LdmNode *a = area(100, 0, 1);
    script().squares = {{650, 950, 100}, {3000, 3000, 100}, {650, 2200, 700}};
    popup(kFillOne);
    mouse(600, 1000);
    run(5007);
    const auto left = polys(LDM_POLY_POWER);
    EXPECT_EQ(left.size(), c.left);
    int selected = 0;
    for (LdmNode *n : left) selected += (n->flags & LDM_NODE_GROUP) != 0;
    EXPECT_EQ(selected, c.selected);
    const std::vector<std::string> warn = {"WARNUNG: Kurzschluesse wieder entfernt (z.B. Lage 1)!"};
    EXPECT_EQ(lyttest::boxes(), c.warned ? warn : std::vector<std::string>{});
    // Undo takes the whole fill back, the area included as it was.
    ASSERT_EQ(led_dispatch(9003, 0), 0);
    ASSERT_EQ(led_aftercmd(), 0);
    EXPECT_TRUE(polys(LDM_POLY_POWER).empty());
    EXPECT_TRUE(ldm_itemalive(a));
    ASSERT_EQ(led_dispatch(9003, 0), 0);  // the area's own step
    ASSERT_EQ(led_aftercmd(), 0);
  }
}

// Islands of a hatch fill: of two hatch lines, the one over u1's pin 1 carries the net, the
// other touches nothing. Mode 0 keeps both, mode 1 rebuilds the hatch area with the connected
// line only, mode 2 keeps both and selects the hatch area.
TEST_F(FillCmd, HatchIslandModes) {
  struct Case {
    int mode;
    std::vector<float> lines;  // start x of the lines left (relative to the area's corner)
    bool selected;
  } cases[] = {{0, {2900, 550}, false}, {1, {550}, false}, {2, {2900, 550}, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    lyt_ipar(26) = c.mode;
    area(100, 0, 1, 0, 2);
    script().squares = {{650, 1000, 100}, {3000, 3000, 100}};
    popup(kFillOne);
    mouse(600, 1000);
    run(5007);
    const auto hatches = polys(LDM_POLY_HATCH);
    ASSERT_EQ(hatches.size(), 1u);
    std::vector<float> xs;
    for (int l = ldm_entry(hatches[0]->POOL)->REF; l >= 0; l = ldm_entry(l)->NXT)
      xs.push_back(static_cast<const LdmLine *>(ldm_entry(l)->data)->P[0].x);
    EXPECT_EQ(xs, c.lines);
    EXPECT_EQ((hatches[0]->flags & LDM_NODE_GROUP) != 0, c.selected);
    for (int id : {9003, 9003}) {  // the fill, then the area
      ASSERT_EQ(led_dispatch(id, 0), 0);
      ASSERT_EQ(led_aftercmd(), 0);
    }
    EXPECT_TRUE(polys(LDM_POLY_HATCH).empty());
  }
}

// The reports after the runs: the driver's counters of undeletable areas and of the replaced
// isolation distance as error boxes, a failing driver as the lack of memory (no further area).
TEST_F(FillCmd, ReportsOfTheCounters) {
  struct Case {
    const char *what;
    int undeletable, note, result;
    std::vector<std::string> boxes;
    size_t calls;
  } cases[] = {
      {"one undeletable", 1, 0, 0, {"WARNUNG: Flaechen evtl. nicht automatisch loeschbar!"}, 2},
      {"two", 2, 0, 0, {"WARNUNG: 2 Fuellbereiche evtl. nicht automatisch loeschbar!"}, 2},
      {"check distance",
       0,
       1,
       0,
       {"Fuellisolationsabstand durch groesseren DRC-Abstand ersetzt!"},
       2},
      {"net distance",
       0,
       2,
       0,
       {"Fuellisolationsabstand durch groesseren Netzabstand ersetzt!"},
       2},
      {"driver failure", 0, 0, -1, {}, 1},
  };
  area(100, 0, 1);
  area(2000, 0, 1);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    calls().clear();
    lyttest::boxes().clear();
    vis_msgreset();
    vis_outofmem = 0;
    script().undeletable = c.undeletable, script().note = c.note, script().result = c.result;
    popup(kFillAll);
    run(5007);
    EXPECT_EQ(lyttest::boxes(), c.boxes);
    EXPECT_EQ(calls().size(), c.calls);
    EXPECT_EQ(lyttest::inhistory("Zu wenig Speicherplatz!"), c.result != 0);
  }
}

// A key during the second driver run and "J" to the abort question undo the whole command:
// the copper and the "fill_done" marker of the area filled first are gone.
TEST_F(FillCmd, AbortUndoesTheWholeCommand) {
  LdmNode *a = area(100, 0, 1);
  LdmNode *b = area(2000, 0, 1);
  script().squares = {{2100, 600, 100}};
  script().pollat = 1;
  plq_synthkey('x', 1, 0, 0);
  plq_synthkey('x', 0, 0, 0);
  popup(kFillAll);
  answer("J");
  run(5007);
  EXPECT_EQ(order(), (std::vector<double>{2000, 100}));
  EXPECT_TRUE(polys(LDM_POLY_POWER).empty());
  EXPECT_EQ(polys(LDM_POLY_FILL), (std::vector<LdmNode *>{a, b}));  // the originals, unmarked
  for (LdmNode *n : {a, b})
    EXPECT_NE(ldm_ruleint(LDM_ROBJ_ITEM, n->RULEOBJID, "fill_done", 0, 1), 1);
  EXPECT_TRUE(lyttest::boxes().empty());  // the question was answered from the queue
}

// The long menu's questions, answered while the program queue drives the menu: lengths in mm,
// popups storing only answers in range, the thermal mode with width and isolation (a width of
// 0 refused, the isolation still asked), the direct connection asking nothing.
TEST_F(FillCmd, LongMenuQuestions) {
  lyt_dpar(5) = 0.3 * MM;
  lyt_ipar(24) = 1 | 8;
  popup(kLIsol), answer("0.5");
  popup(kLMin), answer("0.2");
  popup(kLCut), popup(2);
  popup(kLIsland), popup(2);
  popup(kLHatchMode), popup(3);
  popup(kLAcute), popup(1);
  popup(kLInner), popup(3);
  popup(kLThermal), popup(2), answer("0"), answer("0.25");
  popup(kLDone);
  run(506);
  EXPECT_NEAR(lyt_dpar(3), 0.5 * MM, 1e-6);
  EXPECT_NEAR(lyt_dpar(4), 0.2 * MM, 1e-6);
  EXPECT_EQ(lyt_ipar(25), 2);
  EXPECT_EQ(lyt_ipar(26), 2);
  EXPECT_EQ(lyt_ipar(30), 3);
  EXPECT_EQ(lyt_ipar(29), 1);
  EXPECT_EQ(lyt_ipar(27), 3);
  EXPECT_EQ(lyt_ipar(24), 2 | 8);
  EXPECT_NEAR(lyt_dpar(5), 0.3 * MM, 1e-6);  // 0 refused
  EXPECT_TRUE(lyttest::inhistory("Ungueltiger numerischer Wert!"));
  EXPECT_NEAR(lyt_dpar(6), 0.25 * MM, 1e-6);

  // Direct connection: no width question (the next popup pick ends the menu); "%&Abbruch"
  // leaves a value.
  popup(kLThermal), popup(0);
  popup(kLCut), popup(4);
  popup(kLDone);
  run(506);
  EXPECT_EQ(lyt_ipar(24), 8);
  EXPECT_EQ(lyt_ipar(25), 2);
  EXPECT_NEAR(lyt_dpar(5), 0.3 * MM, 1e-6);
}

// While a program drives the short menu, each choice runs; a command picked meanwhile in the
// menu tree window ends the loop after the choice, and the queue is emptied.
TEST_F(FillCmd, ShortMenuLoopAndTreePick) {
  area(100, 0, 1);
  for (bool tree : {false, true}) {
    SCOPED_TRACE(tree);
    calls().clear();
    vis_input.menucmd = tree ? 302 : -1;
    vis_input.treepick = tree;
    popup(kFillAll), popup(kFillAll), popup(14);
    ASSERT_EQ(led_dispatch(5007, 0), 0);
    EXPECT_EQ(calls().size(), tree ? 1u : 2u);
    EXPECT_EQ(vis_iactcount(), 0);
  }
  vis_input.menucmd = -1;
  vis_input.treepick = 0;
}

// Without queued interactions one choice is one command: the menu ends after it.
TEST_F(FillCmd, OneChoiceEndsTheMenu) {
  popup(kLIsol);
  answer("0.4");
  ASSERT_EQ(led_dispatch(506, 0), 0);
  EXPECT_NEAR(lyt_dpar(3), 0.4 * MM, 1e-6);
  EXPECT_EQ(vis_iactcount(), 0);
}

// A refill removes the old copper first; the removal takes the copper and the "fill_done"
// marker away; fill and removal are undone and redone as steps.
TEST_F(FillCmd, RefillRemovalUndoRedo) {
  area(100, 0, 1);
  script().squares = {{300, 700, 100}};
  for (int k = 0; k < 2; ++k) {
    popup(kFillOne);
    mouse(600, 1000);
    run(5007);
    ASSERT_EQ(polys(LDM_POLY_POWER).size(), 1u) << k;
  }
  const auto filled = [] {
    LdmNode *n = polys(LDM_POLY_FILL).at(0);
    return ldm_ruleint(LDM_ROBJ_ITEM, n->RULEOBJID, "fill_done", 0, 1) == 1;
  };
  EXPECT_TRUE(filled());
  popup(kRemoveAll);
  run(5007);
  EXPECT_TRUE(polys(LDM_POLY_POWER).empty());
  EXPECT_FALSE(filled());
  EXPECT_EQ(undoname(0), "Entfernen alle");
  const struct {
    int id;
    size_t copper;
    bool done;
  } steps[] = {{9003, 1, true}, {9003, 1, true}, {9003, 0, false},
               {9004, 1, true}, {9004, 1, true}, {9004, 0, false}};
  for (const auto &st : steps) {
    ASSERT_EQ(led_dispatch(st.id, 0), 0);
    ASSERT_EQ(led_aftercmd(), 0);
    EXPECT_EQ(polys(LDM_POLY_POWER).size(), st.copper);
    EXPECT_EQ(filled(), st.done);
  }
}

// "Sc&hraffur einzeln" on a copper area replaces it by a hatch area of its lines (undone and
// redone as one step; grid hatching adds the lines at 90 degrees); on a fill area (no copper or
// power area there) it runs the fill command's hatch form at that point with the minimum structure
// size at half the hatch width.
TEST_F(FillCmd, HatchCommandForms) {
  lyt_dpar(7) = 1.27 * MM, lyt_dpar(8) = 0.3 * MM, lyt_dpar(9) = 0.75 * M_PI;
  lyt_ipar(30) = 0;
  lyt_dpar(4) = 0.1 * MM;
  led_undocommit();
  const int e = ldm_newentry(square(2500, 500, 1000, 0, LDM_POLY_COPPER, -1), LDM_ITEM_POLY);
  ldm_newnode(ldm_entrynode(e), e);
  ASSERT_EQ(led_aftercmd(), 0);
  popup(kHatchOne);
  mouse(3000, 1000);
  run(5007);
  EXPECT_TRUE(polys(LDM_POLY_COPPER).empty());
  ASSERT_EQ(polys(LDM_POLY_HATCH).size(), 1u);
  // Lines by direction: rising (45 degrees) and falling (135 degrees).
  const auto directions = [] {
    int rising = 0, falling = 0;
    for (int l = ldm_entry(polys(LDM_POLY_HATCH).at(0)->POOL)->REF; l >= 0; l = ldm_entry(l)->NXT) {
      const auto *r = static_cast<const LdmLine *>(ldm_entry(l)->data);
      const double d = (r->P[1].x - r->P[0].x) * (r->P[1].y - r->P[0].y);
      rising += d > 0, falling += d < 0;
    }
    return std::pair<int, int>(rising, falling);
  };
  EXPECT_EQ(directions().first, 0);
  EXPECT_GT(directions().second, 5);
  EXPECT_EQ(undoname(0), "Schraffur einzeln");
  ASSERT_EQ(led_dispatch(9003, 0), 0);
  ASSERT_EQ(led_aftercmd(), 0);
  EXPECT_EQ(polys(LDM_POLY_COPPER).size(), 1u);
  EXPECT_TRUE(polys(LDM_POLY_HATCH).empty());
  ASSERT_EQ(led_dispatch(9004, 0), 0);
  ASSERT_EQ(led_aftercmd(), 0);
  EXPECT_EQ(polys(LDM_POLY_HATCH).size(), 1u);

  // Grid hatching: a second set at 90 degrees to the first, in the same hatch area.
  ASSERT_EQ(led_dispatch(9003, 0), 0);
  ASSERT_EQ(led_aftercmd(), 0);
  lyt_ipar(30) = 1;
  popup(kHatchOne);
  mouse(3000, 1000);
  run(5007);
  EXPECT_GT(directions().first, 5);
  EXPECT_NEAR(directions().first, directions().second, 1);  // line offsets from the origin

  area(100, 0, 1);
  popup(kHatchOne);
  mouse(600, 1000);
  run(5007);
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].hatch, 1);
  EXPECT_NEAR(calls()[0].minsize, 0.15 * MM, 1e-9);
  EXPECT_NEAR(lyt_dpar(4), 0.1 * MM, 1e-9);
}

// Through the real driver: the area on layer 0 of net n1 around u1's pin 1 gets power areas
// of n1 inside the area that touch the pin, so that island mode 1 keeps them; "fill_done" is
// set; "En&tfernen alle" takes them away again.
TEST_F(FillCmd, RealDriverFillKeepsConnectedCopper) {
  led_filldriverhook = led_filldriver;
  lyt_dpar(3) = 0.3 * MM, lyt_dpar(4) = 0.1 * MM, lyt_dpar(5) = 0.3 * MM, lyt_dpar(6) = 0;
  lyt_ipar(24) = 0, lyt_ipar(25) = 1, lyt_ipar(27) = 0, lyt_ipar(29) = 0;
  lyt_ipar(26) = 1;
  area(100, 0, 1);
  popup(kFillAll);
  run(5007);
  const auto copper = polys(LDM_POLY_POWER);
  ASSERT_FALSE(copper.empty());
  for (LdmNode *n : copper) {
    const auto *p = static_cast<const LdmPoly *>(ldm_entry(n->POOL)->data);
    EXPECT_EQ(p->TREE, 1);
    EXPECT_EQ(p->LAYER, 0);
    for (int k = 0; k < p->PN; ++k) {
      EXPECT_GE(p->P[k].x, 100 - 0.01);
      EXPECT_LE(p->P[k].x, 1100 + 0.01);
    }
  }
  LdmNode *a = polys(LDM_POLY_FILL).at(0);
  EXPECT_EQ(ldm_ruleint(LDM_ROBJ_ITEM, a->RULEOBJID, "fill_done", 0, 1), 1);
  EXPECT_TRUE(lyttest::boxes().empty());
  popup(kRemoveAll);
  run(5007);
  EXPECT_TRUE(polys(LDM_POLY_POWER).empty());
}

// The synthetic board with its fill areas: the option adds the four fill areas to the layout and
// the heat trap attribute to gnd and vcc, leaving every other token as the plain board has it;
// "A&uffuellen alle" through the real driver fills each area on its layer with its net.
TEST_F(FillCmd, SyntheticBoardFillAreas) {
  ldmfix::SynthParams plainp;
  plainp.scale = 0.005;
  ldmfix::SynthParams fillp = plainp;
  fillp.fillareas = true;
  const ldmfix::SynthBoard plain = ldmfix::synthboard(plainp), fills = ldmfix::synthboard(fillp);
  ASSERT_EQ(plain.elements.size(), fills.elements.size());
  for (size_t k = 0; k < plain.elements.size(); ++k) {
    const ldmtok::Toks &a = plain.elements[k].toks, &b = fills.elements[k].toks;
    if (plain.elements[k].cls != 100 && plain.elements[k].cls != 200) {
      EXPECT_EQ(ldmfix::dump(a), ldmfix::dump(b)) << plain.elements[k].cls;
      continue;
    }
    ASSERT_GT(b.v.size(), a.v.size());
    if (plain.elements[k].cls == 100) {  // the plain layout up to its end record
      const size_t tail = ldmfix::end().v.size();
      ldmtok::Toks head, fhead;
      head.v.assign(a.v.begin(), a.v.end() - tail);
      fhead.v.assign(b.v.begin(), b.v.begin() + (a.v.size() - tail));
      EXPECT_EQ(ldmfix::dump(head), ldmfix::dump(fhead));
    }
  }
  ASSERT_EQ(fills.fills.size(), 3u);  // too few cells for the vcc2 area at this scale
  ASSERT_EQ(ldmfix::writesynth(file_, fills), 0);
  ASSERT_GE(loadboard(fills.name), 0);  // a load with warnings counts
  ASSERT_EQ(led_st().elemclass, 100);
  ASSERT_EQ(led_aftercmd(), 0);
  led_filldriverhook = led_filldriver;
  lyt_dpar(3) = 0.3 * MM, lyt_dpar(4) = 0.1 * MM, lyt_dpar(5) = 0.3 * MM, lyt_dpar(6) = 0;
  lyt_ipar(24) = 0, lyt_ipar(25) = 1, lyt_ipar(27) = 0, lyt_ipar(29) = 0;
  popup(kFillAll);
  run(5007);
  std::vector<std::string> got;
  for (LdmNode *n : polys(LDM_POLY_FILL)) {
    EXPECT_EQ(ldm_ruleint(LDM_ROBJ_ITEM, n->RULEOBJID, "fill_done", 0, 1), 1);
    const auto *a = static_cast<const LdmPoly *>(ldm_entry(n->POOL)->data);
    int pieces = 0;
    for (LdmNode *c : polys(LDM_POLY_POWER)) {
      const auto *p = static_cast<const LdmPoly *>(ldm_entry(c->POOL)->data);
      pieces += p->LAYER == a->LAYER && p->TREE == a->TREE;
    }
    EXPECT_GT(pieces, 0) << a->LAYER;
    got.push_back(std::to_string(a->LAYER) + ":" + ldm_net.nets[ldm_findnetnum(a->TREE)].NAME);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"0:gnd", "7:gnd", "3:vcc"}));
}

}  // namespace
