// Connectivity: contacts of paths and areas by layer, power layers and drill masks, removal and
// undo, nets of the trees, progress, and the netlist change records (pin swaps, renames, package
// changes) with their undo.
#include "ldm_conn.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ldm_box.h"
#include "ldm_fx_postcmd.h"
#include "ldm_items.h"
#include "ldm_rule.h"
#include "ldm_testutil.h"

namespace {

using namespace ldmitem;
using ldmfix::FNet;
using ldmfix::FPart;
using ldmfix::FPin;

std::vector<P> sq(double x0, double y0, double w) {
  return {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + w}, {x0, y0 + w}};
}

class ConnTest : public LdmTest {
 protected:
  void SetUp() override {
    LdmTest::SetUp();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    ldm_elem.cls = 100;
    ldmfix::begincmd();
    ldm_setswaphook(nullptr);
    ldm_setairlinenotify(nullptr);
    ldm_takeconnrefused(nullptr);
  }
  void TearDown() override {
    ldm_setswaphook(nullptr);
    ldm_setairlinenotify(nullptr);
    LdmTest::TearDown();
  }
  // Padstack "ps" (square pad on all layers, drill radius 4) and part "pk" with pins "1" at
  // (-30, 0) and "2" at (30, 0); then the netlist.
  void parts(const std::vector<FNet> &nets, const std::vector<FPart> &list) {
    ps = macro(102, "ps");
    chain(ps, {poly(1, -1, sq(-8, -8, 16)), drill(0, 0, 4)});
    pk = macro(101, "pk");
    chain(pk, {ref("1", -30, 0, 0, 0, 0, ps), ref("2", 30, 0, 0, 0, 0, ps)});
    ASSERT_EQ(netlist(path("n.ddb"), nets, list), 0);
    for (int i = 0; i < ldm_net.nparts; i++) ldm_bindpartpins(i);
  }
  static int tree(const LdmNode *n, int k = 0) { return n->levlist[k]; }
  static int net(const LdmNode *n, int k = 0) { return ldm_net.treemap[tree(n, k)]; }
  // A change record placed as an item of the current command.
  static LdmNode *record(int part1, int part2, int item1, int item2, int mode) {
    auto *c = static_cast<LedNetChange *>(ldm_allocrec(1, sizeof(LedNetChange), 1));
    *c = LedNetChange{part1, part2, item1, item2, static_cast<char>(mode)};
    return place(ldm_newentry(c, LDM_ITEM_NETCHANGE));
  }
  static std::vector<std::string> partnames() {
    std::vector<std::string> v;
    for (int i = 0; i < ldm_net.nparts; i++) v.push_back(ldm_net.parts[i].NAME);
    return v;
  }
  static std::map<std::string, std::string> attrs(const LdmPin &p) {
    std::map<std::string, std::string> m;
    for (int i = p.attrs; i >= 0; i = ldm_entry(i)->NXT)
      m[static_cast<char *>(ldm_entry(ldm_entry(i)->REF)->data)] =
          static_cast<char *>(ldm_entry(i)->data);
    return m;
  }
  int ps = -1, pk = -1;
};

// Every live point carries a tree in range, and every tree is used (numbers are dense).
void expectdense() {
  std::set<int> used;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    for (int k = 0; k < (n->LEVN > 0 ? n->LEVN : 0); k++) {
      ASSERT_GE(n->levlist[k], 0);
      ASSERT_LT(n->levlist[k], ldm_net.ntrees);
      used.insert(n->levlist[k]);
    }
  for (int t : ldm_net.powtree)
    if (t >= 0) used.insert(t);
  EXPECT_EQ(static_cast<int>(used.size()), ldm_net.ntrees);
}

TEST_F(ConnTest, PathContactsFollowTheLayerMatching) {
  ldm_layerrecord(4, 0);  // top layer 4, inner layers 1 to 3
  struct Case {
    int la, lb;
    double gap;
    bool joined;
  } cases[] = {
      {0, 0, 0.3, true},    // ends 0.3 apart, widths 1.0: distance below 1.0
      {0, 1, 0.3, false},   // different layers
      {0, 0, 1.2, false},   // too far apart
      {-1, 3, 0.3, true},   // all layers against one layer, both ways round
      {3, -1, 0.3, true},   //
      {-6, 2, 0.3, true},   // inner layers against an inner layer
      {-6, 0, 0.3, false},  // ... but not against layer 1
      {-6, -1, 0.3, true},  //
  };
  for (const Case &c : cases) {
    ldmfix::resetall();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    ldm_elem.cls = 100;
    ldmfix::begincmd();
    ldm_layerrecord(4, 0);
    LdmNode *a = place(line(c.la, 1.0, {{0, 0}, {100, 0}}));
    LdmNode *b = place(line(c.lb, 1.0, {{100 + c.gap, 0}, {200, 0}}));
    ASSERT_EQ(ldmfix::postcmd(), 1);
    EXPECT_EQ(tree(a) == tree(b), c.joined) << c.la << " " << c.lb << " " << c.gap;
    EXPECT_EQ(ldm_net.ntrees, c.joined ? 1 : 2);
    expectdense();
  }
}

TEST_F(ConnTest, PathOnAllLayersTouchesCopperOnEverySignalLayer) {
  ldm_layerrecord(4, 0);
  LdmNode *all = place(line(-1, 4, {{0, 0}, {400, 0}}));
  LdmNode *p0 = place(poly(1, 0, sq(40, -10, 20)));
  LdmNode *p2 = place(poly(1, 2, sq(140, -10, 20)));
  LdmNode *l3 = place(line(3, 4, {{300, -50}, {300, 50}}));
  LdmNode *doc = place(poly(1, 1024 + 2, sq(200, -10, 20)));  // documentary: no copper
  LdmNode *far = place(poly(1, 1, sq(40, 100, 20)));
  ASSERT_EQ(ldmfix::postcmd(), 1);
  EXPECT_EQ(tree(p0), tree(all));
  EXPECT_EQ(tree(p2), tree(all));
  EXPECT_EQ(tree(l3), tree(all));
  EXPECT_NE(tree(far), tree(all));
  EXPECT_LE(doc->LEVN, 1);  // counted, but never joined to copper
  if (doc->LEVN == 1) {
    EXPECT_NE(tree(doc), tree(all));
  }
  expectdense();
}

TEST_F(ConnTest, DeletingAPathSplitsItsTreeAndUndoJoinsItAgain) {
  LdmNode *a = place(line(0, 4, {{0, 0}, {100, 0}}));
  LdmNode *b = place(line(0, 4, {{100, 0}, {200, 0}}));
  LdmNode *c = place(line(0, 4, {{200, 0}, {300, 0}}));
  ASSERT_EQ(ldmfix::postcmd(), 1);
  EXPECT_EQ(ldm_net.ntrees, 1);
  EXPECT_EQ(ldmfix::postcmd(), 0);  // nothing pending
  ldmfix::begincmd();
  ldm_delnode(b);
  ASSERT_EQ(ldmfix::postcmd(), 1);
  EXPECT_NE(tree(a), tree(c));
  EXPECT_EQ(ldm_net.ntrees, 2);
  EXPECT_EQ(b->LEVN, LDM_UNSET);  // points of a node no longer alive are freed
  expectdense();
  ASSERT_EQ(ldmfix::undo(), 1);
  EXPECT_EQ(tree(a), tree(b));
  EXPECT_EQ(tree(b), tree(c));
  EXPECT_EQ(ldm_net.ntrees, 1);
  ASSERT_EQ(ldmfix::redo(), 1);
  EXPECT_NE(tree(a), tree(c));
  expectdense();
}

TEST_F(ConnTest, PinsGiveTheirNetsToTreesAndPathsTakeThem) {
  parts({{"gnd", 1}, {"vcc", 2}}, {{"U1", "pk", -1, -1, {}, {}, {{"1", 1}, {"2", 2}}},
                                   {"U2", "pk", -1, -1, {}, {}, {{"1", 1}, {"2", 2}}}});
  LdmNode *u1 = place(ref("U1", 0, 0, 0, 0, 0, pk));
  LdmNode *u2 = place(ref("U2", 0, 200, 0, 0, 0, pk));
  LdmNode *t = place(line(0, 4, {{-30, 0}, {-30, 200}}));  // pin 1 to pin 1
  ASSERT_EQ(ldmfix::postcmd(), 1);
  ASSERT_EQ(u1->LEVN, 2);
  EXPECT_EQ(tree(u1, 0), tree(t));
  EXPECT_EQ(tree(u2, 0), tree(t));
  EXPECT_EQ(net(u1, 0), 1);
  EXPECT_EQ(net(u1, 1), 2);
  EXPECT_EQ(static_cast<LdmLine *>(ldm_entry(t->POOL)->data)->TREE, 1);
  EXPECT_EQ(t->TREE, 1);
  EXPECT_EQ(ldm_net.parts[0].USED & 1, 1);
  // A path from pin 2 of U1 to pin 1 of U2 shorts gnd and vcc.
  ldmfix::begincmd();
  place(line(0, 4, {{30, 0}, {-30, 200}}));
  ASSERT_EQ(ldmfix::postcmd(), 1);
  EXPECT_EQ(tree(u1, 0), tree(u1, 1));
  EXPECT_EQ(net(u1, 0), -1);
  expectdense();
}

TEST_F(ConnTest, DrillsJoinThePowerLayerOfTheirNetUnlessMasked) {
  parts({{"gnd", 1}, {"vcc", 2}}, {});
  ldm_elem.state.pownet[0] = ldm_findnet("gnd");
  int psm = macro(102, "psm");
  int dm = drill(0, 0, 4);
  static_cast<LdmDrill *>(ldm_entry(dm)->data)->powmask = 1;  // excludes layer 768
  chain(psm, {poly(1, -1, sq(-8, -8, 16)), dm});
  LdmNode *v1 = place(via(0, 0, 0, 0, 0, ps, 1));
  LdmNode *v2 = place(via(500, 0, 0, 0, 0, ps, 1));
  LdmNode *v3 = place(via(1000, 0, 0, 0, 0, psm, 1));
  LdmNode *v4 = place(via(1500, 0, 0, 0, 0, ps, 2));
  ASSERT_EQ(ldmfix::postcmd(), 1);
  EXPECT_EQ(tree(v1), ldm_net.powtree[0]);
  EXPECT_EQ(tree(v2), ldm_net.powtree[0]);
  EXPECT_NE(tree(v3), ldm_net.powtree[0]);
  EXPECT_NE(tree(v4), ldm_net.powtree[0]);
  expectdense();
  // The padstack's drill gets mask bit 0 by a rule: both vias leave the plane.
  ldmfix::begincmd();
  for (int i = ldm_entry(ps)->NXT; i >= 0; i = ldm_entry(i)->NXT)
    if (ldm_entry(i)->TYP == LDM_ITEM_DRILL) {
      auto *d = static_cast<LdmDrill *>(ldm_entry(i)->data);
      d->powmask = 1, d->maskchg = 1;
    }
  ldm_elem.drillmaskchg = 1;
  ldm_elem.connpending = 1;
  ASSERT_EQ(ldmfix::postcmd(), 1);
  EXPECT_NE(tree(v1), tree(v2));
  EXPECT_NE(tree(v1), ldm_net.powtree[0]);
  EXPECT_EQ(ldm_elem.drillmaskchg, 0);
  expectdense();
}

// An area whose straight edge x = 10 turns back along the tangent of a concave arc at (10,-10),
// and reaches out right above y = 100: a via within the area's box whose pad lies 19.5 beyond
// that edge, its corner just above the arc's end, stays apart; a via whose pad crosses the edge
// joins the area.
TEST_F(ConnTest, ViasBesideATangentArcOfAnAreaJoinOnlyWhatTheyTouch) {
  parts({}, {});
  LdmNode *area = place(poly(1, 0,
                             {{-100, 0},
                              {0, 0},
                              {0, -10, GEO_PT_CW},
                              {10, -10},
                              {10, 100},
                              {200, 100},
                              {200, 300},
                              {-100, 300}}));
  LdmNode *apart = place(via(37.5, -1.9, 0, 0, 0, ps, -1));  // pad corner (29.5, -9.9)
  LdmNode *touching = place(via(17, 50, 0, 0, 0, ps, -1));
  ASSERT_EQ(ldmfix::postcmd(), 1);
  EXPECT_NE(tree(apart), tree(area));
  EXPECT_EQ(tree(touching), tree(area));
  expectdense();
}

TEST_F(ConnTest, SplitAreasTakeTheDrillsOfTheirNet) {
  parts({{"gnd", 1}, {"vcc", 2}}, {});
  ldm_elem.state.pownet[0] = ldm_findnet("gnd");
  place(poly(3, -2, sq(-100, -100, 2200)));
  LdmNode *area = place(poly(9, 768, sq(800, -50, 400), 2));  // a vcc island
  LdmNode *g1 = place(via(0, 0, 0, 0, 0, ps, 1));
  LdmNode *v1 = place(via(900, 0, 0, 0, 0, ps, 2));
  LdmNode *v2 = place(via(1100, 0, 0, 0, 0, ps, 2));
  LdmNode *g2 = place(via(1000, 0, 0, 0, 0, ps, 1));  // gnd via inside the vcc island
  LdmNode *v3 = place(via(1500, 0, 0, 0, 0, ps, 2));  // vcc via on the gnd plane
  ASSERT_EQ(ldmfix::postcmd(), 1);
  EXPECT_EQ(tree(v1), tree(area));
  EXPECT_EQ(tree(v2), tree(area));
  EXPECT_NE(tree(g2), tree(g1));
  EXPECT_EQ(tree(g1), ldm_net.powtree[0]);
  EXPECT_NE(tree(v3), tree(area));
  expectdense();
  // Deleting the island: the vcc vias fall apart, the gnd via inside joins the plane.
  ldmfix::begincmd();
  ldm_delnode(area);
  ASSERT_EQ(ldmfix::postcmd(), 1);
  EXPECT_NE(tree(v1), tree(v2));
  EXPECT_EQ(tree(g2), ldm_net.powtree[0]);
  expectdense();
}

TEST_F(ConnTest, PathsOfOnePartTouchOnlyByTheirRule) {
  ASSERT_EQ(ldm_ruleinit(), 0);
  int pc = macro(101, "pc");
  int a = line(0, 4, {{0, 0}, {100, 0}}), b = line(0, 4, {{100, 0}, {200, 0}});
  chain(pc, {a, b});
  LdmNode *p1 = place(ref("U1", 0, 0, 0, 0, 0, pc));
  LdmNode *loose = place(line(0, 4, {{200, 0}, {300, 0}}));
  ASSERT_EQ(ldmfix::postcmd(), 1);
  ASSERT_EQ(p1->LEVN, 2);
  EXPECT_NE(tree(p1, 0), tree(p1, 1));  // same part, no "trace_partcon"
  EXPECT_EQ(tree(p1, 1), tree(loose));  // a path of another item touches as usual
  const char *rule[] = {":pcb_rules:trace_partcon=1;"};
  ASSERT_EQ(rul_attach(2, b, rule, 1, ldm_rulecallback, nullptr), 0);
  ASSERT_EQ(ldm_loadrules(1), 0);
  ASSERT_EQ(ldm_regenconnect(nullptr), 1);
  EXPECT_EQ(tree(p1, 0), tree(p1, 1));
  expectdense();
}

TEST_F(ConnTest, ChangesOfTheLayerModelAndPowerNetsAreFollowed) {
  parts({{"gnd", 1}, {"vcc", 2}}, {});
  ldm_layerrecord(4, 0);
  ldm_elem.state.pownet[0] = ldm_findnet("gnd");
  LdmNode *top = place(line(-5, 4, {{0, 0}, {100, 0}}));  // on the top layer, whatever it is
  LdmNode *l4 = place(line(4, 4, {{100, 0}, {200, 0}}));
  LdmNode *l2 = place(line(2, 4, {{0, 0}, {0, 100}}));
  LdmNode *g = place(via(500, 0, 0, 0, 0, ps, 1));
  LdmNode *v = place(via(900, 0, 0, 0, 0, ps, 2));
  ASSERT_EQ(ldmfix::postcmd(), 1);
  EXPECT_EQ(tree(top), tree(l4));
  EXPECT_NE(tree(top), tree(l2));
  EXPECT_EQ(tree(g), ldm_net.powtree[0]);
  EXPECT_NE(tree(v), ldm_net.powtree[0]);
  // One command makes layer 2 the top layer and gives the power layer the net vcc.
  ldmfix::begincmd();
  ldm_layerrecord(2, 0);
  ldm_elem.state.pownet[0] = ldm_findnet("vcc");
  ldm_elem.connpending = 1;
  ASSERT_EQ(ldmfix::postcmd(), 1);
  EXPECT_NE(tree(top), tree(l4));
  EXPECT_EQ(tree(top), tree(l2));
  EXPECT_NE(tree(g), ldm_net.powtree[0]);
  EXPECT_EQ(tree(v), ldm_net.powtree[0]);
  expectdense();
  // Undo brings back the element state of the level before, and the trees with it.
  ASSERT_EQ(ldmfix::undo(), 1);
  EXPECT_EQ(ldm_elem.state.T, 4);
  EXPECT_EQ(tree(top), tree(l4));
  EXPECT_EQ(tree(g), ldm_net.powtree[0]);
  EXPECT_NE(tree(v), ldm_net.powtree[0]);
  expectdense();
}

TEST_F(ConnTest, ProgressReportsTheStepsAndAborts) {
  place(line(0, 4, {{0, 0}, {100, 0}}));
  place(line(0, 4, {{0, 50}, {100, 50}}));
  static std::vector<std::pair<int, int>> seen;
  static int abortat;
  seen.clear();
  abortat = 99;
  auto cb = [](int step, int total, int, LdmNode *) {
    seen.push_back({step, total});
    return step == abortat ? 1 : 0;
  };
  ASSERT_EQ(ldm_regenconnect(cb), 1);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{-1, 2}, {0, 2}, {1, 2}, {2, 2}}));
  seen.clear();
  abortat = 1;
  EXPECT_EQ(ldm_regenconnect(cb), -1);
  abortat = -1;
  EXPECT_EQ(ldm_regenconnect(cb), -1);
  abortat = 99;
  EXPECT_EQ(ldm_regenconnect(cb), 1);
  expectdense();
}

// ---- Change records ---------------------------------------------------------------------------

TEST_F(ConnTest, PinSwapAndUndoKeepLayerAttributesWithTheirPins) {
  parts({{"a", 1}, {"b", 2}},
        {{"U1",
          "pk",
          -1,
          -1,
          {},
          {},
          {{"1", 1, 10, {}, {5, 6}, {{"pad_lay", "x"}, {"_lay", "y"}, {"foo", "z"}}},
           {"2", 2, 20, {}, {7, 8}, {{"pad_lay", "q"}}}}}});
  static std::vector<int> hook;
  hook.clear();
  ldm_setswaphook([](int pa, int ia, int pb, int ib) { hook = {pa, ia, pb, ib}; });
  LdmNode *u1 = place(ref("U1", 0, 0, 0, 0, 0, pk));
  ASSERT_EQ(ldmfix::postcmd(), 1);
  EXPECT_EQ(ldm_getbapending(), 0);
  const LdmPin &p1 = ldm_net.parts[0].pins[0], &p2 = ldm_net.parts[0].pins[1];
  const auto a1 = attrs(p1), a2 = attrs(p2);
  ldmfix::begincmd();
  record(0, -1, 0, 1, LDM_NETCHG_PINSWAP);
  ASSERT_EQ(ldmfix::postcmd(), 1);
  EXPECT_EQ(hook, (std::vector<int>{0, 0, 0, 1}));
  EXPECT_EQ(ldm_getbapending(), 1);
  EXPECT_EQ(p1.TREE, 2);
  EXPECT_EQ(p2.TREE, 1);
  EXPECT_EQ(p1.IDNUM1, 7);
  EXPECT_FLOAT_EQ(p1.RWIDTH, 20);
  using M = std::map<std::string, std::string>;
  EXPECT_EQ(attrs(p1), (M{{"pad_lay", "x"}}));
  EXPECT_EQ(attrs(p2), (M{{"pad_lay", "q"}, {"_lay", "y"}, {"foo", "z"}}));
  EXPECT_EQ(net(u1, 0), 2);
  EXPECT_EQ(net(u1, 1), 1);
  ASSERT_EQ(ldmfix::undo(), 1);
  EXPECT_EQ(p1.TREE, 1);
  EXPECT_EQ(p2.TREE, 2);
  EXPECT_EQ(p1.IDNUM1, 5);
  EXPECT_EQ(attrs(p1), a1);
  EXPECT_EQ(attrs(p2), a2);
  EXPECT_EQ(net(u1, 0), 1);
  EXPECT_EQ(net(u1, 1), 2);
  ASSERT_EQ(ldmfix::redo(), 1);
  EXPECT_EQ(p1.TREE, 2);
  EXPECT_EQ(net(u1, 0), 2);
}

TEST_F(ConnTest, RenameAndUndoRestoreTheNameAndItsSortedPlace) {
  parts({{"a", 1}}, {{"A", "pk", -1, -1, {}, {}, {{"1", 1}}},
                     {"C", "pk", -1, -1, {}, {}, {{"1", 1}}},
                     {"M", "pk", -1, -1, {}, {}, {{"1", 1}}}});
  int ra = ref("A", 0, 0, 0, 0, 0, pk);
  LdmNode *na = place(ra);
  place(ref("C", 0, 200, 0, 0, 0, pk));
  ASSERT_EQ(ldmfix::postcmd(), 1);
  // A record that points at M (index 2) must follow it when A moves behind it.
  ldmfix::begincmd();
  LdmNode *other = record(2, -1, 0, 0, 99);
  ASSERT_EQ(ldmfix::postcmd(), 1);
  ldmfix::begincmd();
  int rz = ref("Z", 0, 0, 0, 0, 0, pk);
  ldm_delnode(na);
  place(rz);
  LdmNode *rec = record(0, -1, ra, rz, LDM_NETCHG_RENAME);
  ASSERT_EQ(ldmfix::postcmd(), 1);
  EXPECT_EQ(partnames(), (std::vector<std::string>{"C", "M", "Z"}));
  const auto *c = static_cast<LedNetChange *>(ldm_entry(rec->POOL)->data);
  EXPECT_EQ(c->PART1, -1);
  EXPECT_EQ(c->PART2, 2);
  EXPECT_EQ(static_cast<LedNetChange *>(ldm_entry(other->POOL)->data)->PART1, 1);
  EXPECT_EQ(ldm_getbapending(), 1);
  ASSERT_EQ(ldmfix::undo(), 1);
  EXPECT_EQ(partnames(), (std::vector<std::string>{"A", "C", "M"}));
  EXPECT_EQ(c->PART1, 0);
  EXPECT_EQ(c->PART2, -1);
  EXPECT_EQ(static_cast<LedNetChange *>(ldm_entry(other->POOL)->data)->PART1, 2);
  EXPECT_EQ(ldm_takeconnrefused(nullptr), -1);
}

TEST_F(ConnTest, RefusedRenameIsKeptAndDoesNotFailTheUpdate) {
  parts({{"a", 1}},
        {{"A", "pk", -1, -1, {}, {}, {{"1", 1}}}, {"C", "pk", -1, -1, {}, {}, {{"1", 1}}}});
  int ra = ref("A", 0, 0, 0, 0, 0, pk);
  place(ra);
  ASSERT_EQ(ldmfix::postcmd(), 1);
  ldmfix::begincmd();
  int rc = ref("C", 0, 0, 0, 0, 0, pk);
  LdmNode *rec = record(0, -1, ra, rc, LDM_NETCHG_RENAME);
  LdmNode *bad = record(0, -1, ra, ps, LDM_NETCHG_RENAME);  // ITEM2 is no part reference
  LdmNode *after = place(line(0, 4, {{0, 0}, {10, 0}}));
  ASSERT_EQ(ldmfix::postcmd(), 1);
  EXPECT_GE(after->LEVN, 1);
  EXPECT_GE(tree(after), 0);  // the update went on
  const auto *c = static_cast<LedNetChange *>(ldm_entry(rec->POOL)->data);
  EXPECT_EQ(c->PART1, 0);  // untoggled
  EXPECT_EQ(c->PART2, -1);
  EXPECT_EQ(partnames(), (std::vector<std::string>{"A", "C"}));
  int count = 0;
  EXPECT_EQ(ldm_takeconnrefused(&count), rec->POOL);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ldm_takeconnrefused(&count), -1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ldm_applynetchange(bad->POOL), LDM_NETCHG_REFUSED);
  EXPECT_EQ(ldm_getbapending(), 0);
}

TEST_F(ConnTest, PackageChangeRebindsThePinsAndUndoes) {
  parts({{"a", 1}, {"b", 2}}, {{"U1", "pk", -1, -1, {}, {}, {{"1", 1}, {"2", 2}}}});
  int pk2 = macro(101, "pk2");  // one pin only: "2" at (0, 100)
  chain(pk2, {ref("2", 0, 100, 0, 0, 0, ps)});
  LdmNode *u1 = place(ref("U1", 0, 0, 0, 0, 0, pk));
  ASSERT_EQ(ldmfix::postcmd(), 1);
  const int c1 = ldm_entry(pk)->REFCNT, c2 = ldm_entry(pk2)->REFCNT;
  // The command replaces the placed part by one of the new package and records the change; the
  // record holds the new package until it is applied.
  ldmfix::begincmd();
  ldm_delnode(u1);
  LdmNode *u1b = place(ref("U1", 0, 0, 0, 0, 0, pk2));
  LdmNode *rec = record(0, -1, pk, pk2, LDM_NETCHG_PACKAGE);
  ldm_entry(rec->POOL)->REF = pk2;
  ldm_entry(pk2)->REFCNT++;
  ASSERT_EQ(ldmfix::postcmd(), 1);
  const LdmPart &p = ldm_net.parts[0];
  EXPECT_EQ(p.MACRO, pk2);
  EXPECT_EQ(p.bound, pk2);
  EXPECT_EQ(ldm_entry(rec->POOL)->REF, pk);
  EXPECT_EQ(p.pins[0].NREF, -1);  // "1" has no counterpart in pk2
  EXPECT_GE(p.pins[1].NREF, 0);
  EXPECT_EQ(ldm_entry(pk)->REFCNT, c1);
  EXPECT_EQ(ldm_entry(pk2)->REFCNT, c2 + 2);  // the new part reference and the record's count
  ASSERT_EQ(u1b->LEVN, 1);
  EXPECT_EQ(net(u1b), 2);
  ASSERT_EQ(ldmfix::undo(), 1);
  EXPECT_EQ(p.MACRO, pk);
  EXPECT_EQ(p.bound, pk);
  EXPECT_EQ(ldm_entry(rec->POOL)->REF, pk2);
  EXPECT_GE(p.pins[0].NREF, 0);
  EXPECT_EQ(net(u1, 0), 1);
  EXPECT_EQ(net(u1, 1), 2);
  EXPECT_EQ(ldm_getbapending(), 1);
}

TEST_F(ConnTest, RecordsOfTheBaseStateAreDropped) {
  ldm_setundodepth(2);
  ASSERT_EQ(ldm_undoinit(), 0);
  ldmfix::begincmd();
  parts({{"a", 1}, {"b", 2}}, {{"U1", "pk", -1, -1, {}, {}, {{"1", 1}, {"2", 2}}}});
  place(ref("U1", 0, 0, 0, 0, 0, pk));
  ASSERT_EQ(ldmfix::postcmd(), 1);
  ldmfix::begincmd();
  record(0, -1, 0, 1, LDM_NETCHG_PINSWAP);
  ASSERT_EQ(ldmfix::postcmd(), 1);
  EXPECT_EQ(ldm_net.parts[0].pins[0].TREE, 2);
  auto records = [] {
    int n = 0;
    for (LdmNode *x = ldm_tab.allhead; x; x = x->nextall)
      n += ldm_entry(x->POOL)->TYP == LDM_ITEM_NETCHANGE;
    return n;
  };
  EXPECT_EQ(records(), 1);
  for (int i = 0; i < 4; i++) {
    ldmfix::begincmd();
    place(line(0, 4, {{500.0 + 20 * i, 0}, {500.0 + 20 * i, 10}}));
    ASSERT_EQ(ldmfix::postcmd(), 1);
  }
  EXPECT_EQ(records(), 0);                      // dropped once it could no longer be undone
  EXPECT_EQ(ldm_net.parts[0].pins[0].TREE, 2);  // its effect stays
  ldm_setundodepth(LDM_DEFDEPTH);
}

}  // namespace
