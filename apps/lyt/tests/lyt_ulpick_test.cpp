// The layout editor's User Language functions of picking, asking, input and group state, group
// selection and net highlight, called with fabricated argument cells on a layout built in
// memory; points, menu choices and names come as queued interactions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ldm_box.h"
#include "ldm_items.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_input.h"
#include "led_state.h"
#include "lyt_groupxf.h"
#include "lyt_menus.h"
#include "lyt_shellfx.h"
#include "lyt_ulfn.h"
#include "lyt_ulfx.h"
#include "ul_call.h"
#include "vis_iact.h"
#include "vis_menu.h"

namespace {

using ldmitem::P;

// Fixture for the interactive functions. A test places its elements, queues the user's answer and
// then makes the call, because the call takes its input from the queue. Elements are identified by
// their pool index, which is what the functions write into the index cell.
class UlPick : public lyttest::UlTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp ends just that function. The wrapper stops this one as
    // well, so nothing is set up on a half started editor.
    ASSERT_NO_FATAL_FAILURE(UlTest::SetUp());
    led_st().pickmode = 0;
    led_st().picklayer = 1;
  }
  void TearDown() override {
    // The input and group records are shared state that tests fill by hand. Left running, they
    // would make the data functions answer in a later test.
    led_groupxf().running = 0;
    led_inputdatareset();
    UlTest::TearDown();
  }
  static LdmNode *trace(int layer, double width, const std::vector<P> &pts) {
    return ldmitem::place(ldmitem::line(layer, width, pts));
  }
  static LdmNode *poly(int kind, int layer, const std::vector<P> &pts, int tree = -1) {
    return ldmitem::place(ldmitem::poly(kind, layer, pts, tree));
  }
  // Macro boxes and the raster boxes of every live node (the pick commands test them).
  static void boxes() {
    ASSERT_EQ(ldm_macroboxes(), 0);
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) ASSERT_EQ(ldm_nodebox(n), 0);
  }
  static void click(double x, double y) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, 0x10), 0);
  }
  // lyt_pickanyelem at (x, y): the result, the index in *idx.
  int pickany(double x, double y, int kinds, int *idx) {
    // The point is queued before the call. The index cell starts at -7, so a pick that found
    // nothing, which writes -1, can be told from one that never wrote the cell.
    click(x, y);
    const int r = c.ri("lyt_pickanyelem", {UlCall::I(-7), UlCall::I(kinds)});
    *idx = c.ai(1);
    // Removes whatever the call left in the queue, so that the next pick can't take an old point.
    vis_clriactqueue();
    return r;
  }
};

// ---- Picking --------------------------------------------------------------------------------

TEST_F(UlPick, PickAnyRanksByPreferredLayerThenDistance) {
  // The pick at x = 1008 is 8 units from this trace and 2 from the other, and both are hit.
  // Choosing this one can therefore come from the layer but not from the distance.
  LdmNode *t1 = trace(1, 20, {{1000, 1000}, {1000, 2000}});
  LdmNode *t2 = trace(2, 20, {{1010, 1000}, {1010, 2000}});  // nearer to the pick point
  const int traces = 0x04;
  const struct {
    int mode, pref;
    LdmNode *preset;
    LdmNode *want;  // null: nothing picked
  } cases[] = {
      {0, 1, nullptr, t1},                            // on the preferred layer, though farther
      {0, 2, nullptr, t2}, {0, 7, nullptr, t2},       // neither on it: the nearer
      {2, 1, nullptr, t1}, {2, 7, nullptr, nullptr},  // preferred layer only
      {1, 7, t1, t1},  // every hit a candidate; the pick element chooses
      {1, 7, t2, t2},
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(std::to_string(k.mode) + "/" + std::to_string(k.pref));
    led_st().pickmode = k.mode;
    led_st().picklayer = k.pref;
    if (k.preset) {
      // The element to choose is named by its pool index before the pick. In mode 1 it decides
      // between the two hits, with neither layer nor distance used: layer 7 fits no trace.
      EXPECT_EQ(c.ri("lyt_setpickelem", {UlCall::I(k.preset->POOL)}), 0);
    }
    int idx = 0;
    EXPECT_EQ(pickany(1008, 1500, traces, &idx), k.want ? 0 : -1);
    EXPECT_EQ(idx, k.want ? k.want->POOL : -1);
    EXPECT_EQ(led_st().pickpreset, nullptr) << "cleared by a pick";
    // Cleared by hand too, so that a row failing the check above doesn't pass its element on to
    // the next row.
    led_st().pickpreset = nullptr;
  }
  // Kinds not asked for are not picked; an aborted point input leaves the index alone.
  int idx = 0;
  // The kinds are a bit mask. Both traces are under the point, but their bit 0x04 isn't among
  // those asked for.
  EXPECT_EQ(pickany(1008, 1500, 0x02 | 0x40, &idx), -1);
  EXPECT_EQ(idx, -1);
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 1008, 1500, nullptr, 0, 0, 0x20), 0);  // right
  EXPECT_EQ(c.ri("lyt_pickanyelem", {UlCall::I(-7), UlCall::I(traces)}), -1);
  // The result is -1 as for a miss, so the untouched -7 is what distinguishes an aborted input.
  EXPECT_EQ(c.ai(1), -7);
  EXPECT_EQ(c.ri("lyt_setpickelem", {UlCall::I(-3)}), -1);
}

TEST_F(UlPick, PickAnyKeepsAFillAreaOnATie) {
  const std::vector<P> sq = {{1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 2000}};
  // Both polygons have the same outline and layer, so they are equally far from the point. Running
  // both orders of placement shows that the order doesn't decide.
  for (bool fillfirst : {true, false}) {
    SCOPED_TRACE(fillfirst);
    // Drops the polygons of the first pass, which would otherwise be hit as well. The undo data
    // and the element class are then set again for the emptied layout.
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    ldm_elem.cls = DDB_CLASS_LAYOUTPLAN;
    LdmNode *a = poly(fillfirst ? 7 : 1, 2, sq, fillfirst ? 3 : -1);
    LdmNode *b = poly(fillfirst ? 1 : 7, 2, sq, fillfirst ? -1 : 3);
    LdmNode *fill = fillfirst ? a : b;
    int idx = 0;
    EXPECT_EQ(pickany(1500, 1000, 0x02, &idx), 0);
    EXPECT_EQ(idx, fill->POOL);
  }
}

TEST_F(UlPick, PickAnyTriesPartsAgainByTheirAttributeTexts) {
  // A part whose only figure is its "$" name text (mode 1) above its origin.
  const int t = ldmitem::text("$", 0, 2000, 0, 0.5, 1, 1, 0);
  const int m = ldmitem::macro(101, "m1");
  ldmitem::chain(m, {t});
  LdmNode *part = ldmitem::place(ldmitem::ref("p1", 1000, 1000, 0, 0, 0, m));
  // Needed after the part is placed and before the first pick, since the picks test these boxes.
  boxes();
  const struct {
    int mode, kinds;
    bool picked;
  } cases[] = {
      {0, 0x08 | 0x04, true},   // parts with other kinds: again by the attribute text
      {0, 0x08, false},         // parts alone: not again
      {2, 0x08 | 0x04, false},  // only in pick mode 0
      {1, 0x08, true},          // pick mode 1 picks parts with their texts at once
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(std::to_string(k.mode) + "/" + std::to_string(k.kinds));
    led_st().pickmode = k.mode;
    int idx = 0;
    EXPECT_EQ(pickany(1005, 3005, k.kinds, &idx), k.picked ? 0 : -1);
    EXPECT_EQ(idx, k.picked ? part->POOL : -1);
  }
}

TEST_F(UlPick, PickElemRefusesOtherKindsWithoutWaiting) {
  LdmNode *t = trace(1, 20, {{1000, 1000}, {1000, 2000}});
  boxes();
  // An unsuitable kind is refused before any input is taken, but the index cell is still set to -1
  // and loses the 5 given to it. The queue is then emptied by hand, because the point was not
  // used.
  for (int kind : {0, 7, 11, -1}) {
    click(1000, 1500);
    EXPECT_EQ(c.ri("lyt_pickelem", {UlCall::I(5), UlCall::I(kind)}), -1) << kind;
    EXPECT_EQ(c.ai(1), -1);
    EXPECT_EQ(vis_iactcount(), 1) << "the point stays queued";
    vis_clriactqueue();
  }
  click(1000, 1500);
  EXPECT_EQ(c.ri("lyt_pickelem", {UlCall::I(5), UlCall::I(2)}), 0);
  EXPECT_EQ(c.ai(1), t->POOL);
  click(1000, 1500);
  EXPECT_EQ(c.ri("lyt_pickelem", {UlCall::I(5), UlCall::I(1)}), -1) << "no polygon there";
  EXPECT_EQ(c.ai(1), -1);
}

// ---- Asking ---------------------------------------------------------------------------------

TEST_F(UlPick, AsksAreAnsweredFromQueuedInteractions) {
  vis_menureset();
  // The menus must be defined before an answer is queued, since the answer is a line number in the
  // layer menu.
  ASSERT_EQ(led_definemenus(), 0);
  // The lines are given relative to the number of signal layers, so the table doesn't depend on
  // how many the setup has. The same line k + 4 gives layer 768 for query 4 but is refused for
  // query 2, which leaves the 33 in the cell.
  const int k = ldm_setup.nsig;  // layer menu lines
  const struct {
    int query;
    int entry;
    int result, layer;
  } cases[] = {
      {2, k + 1, 0, -1},
      {2, k + 2, 0, -5},
      {4, k + 4, 0, 768},
      {2, k + 4, -1, 33},
  };
  for (const auto &a : cases) {
    SCOPED_TRACE(a.query * 100 + a.entry);
    vis_clriactqueue();
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, a.entry, 0, 0x10), 0);
    EXPECT_EQ(c.ri("lyt_asklayer", {UlCall::I(33), UlCall::I(a.query)}), a.result);
    EXPECT_EQ(c.ai(1), a.layer);
  }
  vis_clriactqueue();
  // Query numbers just outside the valid ones. The queue is empty here, so the call has to refuse
  // without asking for anything.
  for (int query : {-1, 8}) {
    EXPECT_EQ(c.ri("lyt_asklayer", {UlCall::I(33), UlCall::I(query)}), -1);
    EXPECT_EQ(c.ai(1), 33);
  }
  vis_menureset();
}

TEST_F(UlPick, PartAndNetNamesAreAsked) {
  ASSERT_EQ(
      ldmitem::netlist(path("n.ddb"), {{"gnd", 1}, {"vcc", 2}}, {{"ic1", "so8"}, {"r1", "r0603"}}),
      0);
  const int ic1 = ldm_findpart("ic1");
  ASSERT_GE(ic1, 0);
  // A netlist part, a name outside the netlist, bad mode and placed arguments.
  vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "IC1", 0, 0, 0);
  // The name is typed as IC1 and comes back as ic1, with the index of the part in the netlist.
  // Both cells held other values, so the check shows that they were written.
  EXPECT_EQ(c.ri("lyt_askrefname", {UlCall::S("r1"), UlCall::I(9), UlCall::I(0), UlCall::I(0)}), 0);
  EXPECT_EQ(c.as(1), "ic1");
  EXPECT_EQ(c.ai(2), ic1);
  vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "zz9", 0, 0, 0);
  // A name the netlist doesn't have is no failure: the result is 1, the name is handed back and
  // the index is -1. Callers must tell 0, 1 and -1 apart.
  EXPECT_EQ(c.ri("lyt_askrefname", {UlCall::S("r1"), UlCall::I(9), UlCall::I(0), UlCall::I(0)}), 1);
  EXPECT_EQ(c.as(1), "zz9");
  EXPECT_EQ(c.ai(2), -1);
  vis_clriactqueue();
  // Modes 3 and -1 and the placed argument 2 are out of range. No text is queued, and both cells
  // keep what the caller passed.
  for (auto mp : {std::pair{3, 0}, std::pair{-1, 0}, std::pair{0, 2}}) {
    EXPECT_EQ(c.ri("lyt_askrefname",
                   {UlCall::S("r1"), UlCall::I(9), UlCall::I(mp.first), UlCall::I(mp.second)}),
              -1);
    EXPECT_EQ(c.as(1), "r1");
    EXPECT_EQ(c.ai(2), 9);
  }
  // Nets.
  vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "vcc", 0, 0, 0);
  EXPECT_EQ(c.ri("lyt_asktreeidx", {UlCall::S(""), UlCall::I(-1), UlCall::I(3)}), 0);
  EXPECT_EQ(c.as(1), "vcc");
  EXPECT_EQ(c.ai(2), ldm_findnet("vcc"));
  vis_clriactqueue();
  EXPECT_EQ(c.ri("lyt_asktreeidx", {UlCall::S("x"), UlCall::I(4), UlCall::I(6)}), -1);
  EXPECT_EQ(c.as(1), "x");
  EXPECT_EQ(c.ai(2), 4);
}

// ---- Input and group state ------------------------------------------------------------------

TEST_F(UlPick, InputAndGroupDataOnlyWhileTheyRun) {
  // With no input running the call must leave all 20 cells alone, which the loop checks one by
  // one.
  std::vector<UliCell> ins;
  for (int i = 1; i <= 20; i++) ins.push_back(UlCall::I(-99));
  EXPECT_EQ(c.ri("lyt_getinputdata", ins), -1);
  for (int i = 1; i <= 20; i++) EXPECT_EQ(c.ai(i), -99) << i;
  LedInputData &d = led_inputdata();
  d.x1 = 960, d.y1 = 1920, d.width1 = 96, d.layer1 = 3, d.x2 = 480, d.layer2 = -16384, d.kind = 5,
  d.checklayer = 2, d.aux[3] = 9600, d.arc1 = 1, d.aux2[0] = -960, d.arc2 = 2;
  std::vector<UliCell> cells;
  for (int i = 1; i <= 20; i++)
    cells.push_back(i == 4 || i == 8 || i == 9 || i == 10 || i == 15 || i == 20 ? UlCall::I(0)
                                                                                : UlCall::D(0));
  ASSERT_EQ(c.ri("lyt_getinputdata", cells), 0);
  // Lengths are converted from internal units to metres: 960 units are one inch, so the 96 of
  // width1 reads as 0.00254.
  const double in = 0.0254;  // metres per inch (960 units)
  EXPECT_NEAR(c.ad(1), in, 1e-12);
  EXPECT_NEAR(c.ad(2), 2 * in, 1e-12);
  EXPECT_NEAR(c.ad(3), in / 10, 1e-12);
  EXPECT_EQ(c.ai(4), 3);
  EXPECT_NEAR(c.ad(5), in / 2, 1e-12);
  EXPECT_EQ(c.ai(8), -16384);
  EXPECT_EQ(c.ai(9), 5);
  EXPECT_EQ(c.ai(10), 2);
  // Cell 14 is the fourth of the auxiliary values, aux[3], which start at cell 11: 9600 units are
  // 10 inches. The second set starts at cell 16 after the arc state in 15.
  EXPECT_NEAR(c.ad(14), 10 * in, 1e-12);
  EXPECT_EQ(c.ai(15), 1);
  EXPECT_NEAR(c.ad(16), -in, 1e-12);
  EXPECT_EQ(c.ai(20), 2);

  std::vector<UliCell> g = {UlCall::D(-1), UlCall::D(-1), UlCall::D(-1),
                            UlCall::D(-1), UlCall::I(-1), UlCall::D(-1),
                            UlCall::D(-1), UlCall::I(-1), UlCall::I(-1)};
  // Refused while no group command is marked as running, with the -1 in the cells kept. The same
  // cells are then used for the call that succeeds.
  EXPECT_EQ(c.ri("lyt_getgroupdata", g), -1);
  EXPECT_EQ(c.ad(1), -1);
  LedGroupXf &x = led_groupxf();
  x.cx = 960, x.cy = 480, x.angle = 1.5, x.scale = -2, x.mirror = 1, x.qx = 96, x.qy = 0,
  x.quadrant = 2, x.area = 1, x.running = 1;
  ASSERT_EQ(c.ri("lyt_getgroupdata", g), 0);
  EXPECT_NEAR(c.ad(1), in, 1e-12);
  EXPECT_NEAR(c.ad(2), in / 2, 1e-12);
  // Angle and scale are passed on as they are, including the negative scale. The positions are
  // converted to metres.
  EXPECT_DOUBLE_EQ(c.ad(3), 1.5);
  EXPECT_DOUBLE_EQ(c.ad(4), -2);
  EXPECT_EQ(c.ai(5), 1);
  EXPECT_NEAR(c.ad(6), in / 10, 1e-12);
  EXPECT_EQ(c.ai(8), 2);
  EXPECT_EQ(c.ai(9), 1);
}

// ---- Group selection ------------------------------------------------------------------------

class UlGroupSel : public UlPick {
 protected:
  // Builds one element for each letter so that every criterion separates them differently. P and T
  // share net tree 5, but T also has a level of its own with net 5, which is why criterion 5 finds
  // both and criterion 7 just T.
  void SetUp() override {
    UlPick::SetUp();
    // P copper area (layer 1, net tree 5), F fill area (layer 2, net 7), T fixed trace on net 5,
    // V via (layout), R part, X anchored text on an invisible layer, D drill hole.
    const std::vector<P> sq = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
    items_.push_back({'P', poly(1, 1, sq)});
    items_.back().n->TREE = 5;
    items_.push_back({'F', poly(7, 2, sq, 7)});
    items_.push_back({'T', trace(1, 10, {{300, 300}, {400, 300}})});
    items_.back().n->TREE = 5;
    items_.back().n->flags |= LDM_NODE_FIXED;
    ldmitem::setlevels(items_.back().n, {ldmitem::newlevel(5)});
    const int ps = ldmitem::macro(102, "ps");
    ldmitem::chain(ps, {ldmitem::poly(1, -1, sq)});
    items_.push_back({'V', ldmitem::place(ldmitem::via(500, 500, 0, 0, 0, ps))});
    const int pkg = ldmitem::macro(101, "pkg");
    items_.push_back({'R', ldmitem::place(ldmitem::ref("r1", 600, 600, 0, 0, 0, pkg))});
    items_.push_back({'X', ldmitem::place(ldmitem::text("t", 700, 700, 0, 10, 5, 0))});
    items_.back().n->flags |= LDM_NODE_GLUED;
    // Hides the layer of the text X, which the visibility criterion then has to tell apart from
    // the visible copper area P.
    ASSERT_EQ(led_setlaycolor(5, 0), 0);  // layer 5 is not drawn
    items_.push_back({'D', ldmitem::place(ldmitem::drill(800, 800, 10))});
  }
  // Letters come in the order of placement, PFTVRXD. Expected strings must follow this order to
  // compare equal.
  std::string selected() const {
    std::string s;
    for (const auto &i : items_)
      if (i.n->flags & LDM_NODE_GROUP) s += i.letter;
    return s;
  }
  // Sets the exact selection: elements not named lose the mark. It works on the flags directly, so
  // the starting state doesn't depend on the function under test.
  void setgroup(const std::string &letters) {
    for (auto &i : items_)
      if (letters.find(i.letter) != std::string::npos)
        i.n->flags |= LDM_NODE_GROUP;
      else
        i.n->flags &= uint8_t(~LDM_NODE_GROUP);
  }
  int sel(int criterion, int value, int mode) {
    return c.ri("lyt_groupselect", {UlCall::I(criterion), UlCall::I(value), UlCall::I(mode)});
  }
  struct Item {
    char letter;
    LdmNode *n;
  };
  std::vector<Item> items_;
};

TEST_F(UlGroupSel, EveryCriterionInEveryMode) {
  const struct {
    int criterion, value;
    const char *matches;
  } cases[] = {
      {0, 0, "PFTVRXD"}, {0, 1, "PF"},      {0, 2, "TV"},     {0, 3, "R"}, {0, 4, "V"},
      {0, 5, "X"},       {0, 6, "D"},       {1, 1, "PT"},     {1, 2, "F"}, {2, 1, "T"},
      {2, 0, "PFVRXD"},  {4, 1, "FVRXD"},   {5, 5, "PT"},     {5, 7, "F"}, {6, 5, "FVRXD"},
      {7, 5, "T"},       {7, 7, "F"},       {8, 5, "PFVRXD"}, {9, 7, "F"}, {9, 1, "P"},
      {10, 1, "X"},      {10, 0, "PFTVRD"},
  };
  const std::string all = "PFTVRXD";
  for (const auto &k : cases) {
    SCOPED_TRACE(std::to_string(k.criterion) + "/" + std::to_string(k.value));
    const std::string m = k.matches;
    // Mode 1 selects the matching unselected ones (selected ones are not counted again).
    setgroup("P");
    // P is selected at the start and isn't counted again. For the copper and fill areas, "PF",
    // mode 1 therefore answers 1, though both are selected afterwards.
    const int already = m.find('P') != std::string::npos;
    EXPECT_EQ(sel(k.criterion, k.value, 1), int(m.size()) - already);
    std::string want = m.find('P') == std::string::npos ? "P" + m : m;
    // Puts the letters into placement order, since P may have been added in front and selected()
    // reports in that order.
    std::string sorted;
    for (char ch : all)
      if (want.find(ch) != std::string::npos) sorted += ch;
    EXPECT_EQ(selected(), sorted);
    // Mode 0 deselects the matching selected ones.
    setgroup(all);
    EXPECT_EQ(sel(k.criterion, k.value, 0), int(m.size()));
    std::string left;
    for (char ch : all)
      if (m.find(ch) == std::string::npos) left += ch;
    EXPECT_EQ(selected(), left);
    // Mode 2 toggles every matching one.
    setgroup("PT");
    EXPECT_EQ(sel(k.criterion, k.value, 2), int(m.size()));
    std::string toggled;
    for (char ch : all) {
      const bool was = ch == 'P' || ch == 'T', hit = m.find(ch) != std::string::npos;
      // An element ends up selected if it was selected or matched, but not both. Starting from
      // "PT", the match "PF" switches P off and F on and leaves T, giving "FT" with a count of 2.
      if (was != hit) toggled += ch;
    }
    EXPECT_EQ(selected(), toggled);
  }
}

TEST_F(UlGroupSel, VisibilityAndRefusals) {
  // Criterion 3: the text on layer 5 is not drawn, the copper area on layer 1 is.
  setgroup("");
  // The exact number isn't checked, because other elements may also count as not drawn. What
  // matters is that X is taken and P is not.
  EXPECT_GT(sel(3, 0, 1), 0);
  EXPECT_NE(selected().find('X'), std::string::npos);
  EXPECT_EQ(selected().find('P'), std::string::npos);
  setgroup("");
  EXPECT_GT(sel(3, 1, 1), 0);
  EXPECT_NE(selected().find('P'), std::string::npos);
  EXPECT_EQ(selected().find('X'), std::string::npos);
  // Out of range, and refused while a command other than a view command runs.
  setgroup("T");
  // Each row has one argument out of range and the rest valid, so each refusal can be traced to
  // that argument. The selection "T" is compared at the end, after all of them.
  const int bad[][3] = {{11, 0, 1}, {-1, 0, 1}, {0, 7, 1}, {0, -1, 1},
                        {2, 2, 1},  {3, -1, 1}, {0, 0, 3}, {0, 0, -1}};
  for (const auto &b : bad) EXPECT_EQ(sel(b[0], b[1], b[2]), -1) << b[0] << " " << b[1];
  led_st().cmdlevel = 1, led_st().cmdid = 300;
  EXPECT_EQ(sel(0, 0, 1), -1);
  // Ends the pretended command, so that the clean-up after the test doesn't run under it.
  led_st().cmdlevel = 0, led_st().cmdid = -1;
  EXPECT_EQ(selected(), "T");
}

// ---- Highlight ------------------------------------------------------------------------------

TEST_F(UlPick, HighlightAndItsQuery) {
  // The mode and colour cells start at -5 and -6, values a highlighted net doesn't return here, so
  // the caller can see whether the query wrote them.
  auto get = [&](int net, int *mode, int *colour) {
    const int r = c.ri("lyt_gethighlnet", {UlCall::I(net), UlCall::I(-5), UlCall::I(-6)});
    *mode = c.ai(2), *colour = c.ai(3);
    return r;
  };
  int mode = 0, colour = 0;
  EXPECT_EQ(get(4, &mode, &colour), 0);
  EXPECT_EQ(c.ri("lyt_highlnet", {UlCall::I(4), UlCall::I(1)}), 0);
  EXPECT_EQ(get(4, &mode, &colour), 1);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(colour, 0);
  EXPECT_EQ(c.ri("lyt_highlnet", {UlCall::I(4), UlCall::I(2)}), 0) << "mode above 1 highlights";
  EXPECT_EQ(get(4, &mode, &colour), 1);
  EXPECT_EQ(mode, 1) << "not highlighted twice";
  EXPECT_EQ(c.ri("lyt_highlnet", {UlCall::I(4), UlCall::I(0)}), 0);
  EXPECT_EQ(get(4, &mode, &colour), 0);
  // No action for a net below -1 or a negative mode.
  EXPECT_EQ(c.ri("lyt_highlnet", {UlCall::I(4), UlCall::I(-1)}), 0);
  EXPECT_EQ(c.ri("lyt_highlnet", {UlCall::I(-2), UlCall::I(1)}), 0);
  EXPECT_EQ(get(4, &mode, &colour), 0);
  EXPECT_EQ(get(-2, &mode, &colour), 0);
  // Net -1: the highlighted-only display; the query leaves mode and colour alone.
  EXPECT_EQ(get(-1, &mode, &colour), 0);
  // For net -1 it's mode 0 that turns the highlighted-only display on, the reverse of an ordinary
  // net, where 0 removes the highlight.
  EXPECT_EQ(c.ri("lyt_highlnet", {UlCall::I(-1), UlCall::I(0)}), 0);
  EXPECT_EQ(led_st().highlfocus, 1);
  EXPECT_EQ(get(-1, &mode, &colour), 1);
  EXPECT_EQ(mode, -5);
  EXPECT_EQ(colour, -6);
}

}  // namespace
