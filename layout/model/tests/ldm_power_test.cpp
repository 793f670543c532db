// Split power plane areas: nesting, flags, the net at a point, the rebuild after changes and
// undo, and the removal of connectivity trees.
#include "ldm_power.h"

#include <vector>

#include "ldm_box.h"
#include "ldm_items.h"
#include "ldm_testutil.h"

namespace {

using namespace ldmitem;

class PowerTest : public LdmTest {
 protected:
  void SetUp() override {
    LdmTest::SetUp();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    ldm_elem.cls = 100;
    ASSERT_EQ(netlist(path("n.ddb"), {{"gnd", 1}, {"vcc", 2}, {"a", 3}}, {}), 0);
    ldm_elem.state.pownet[0] = ldm_findnet("gnd");
    board = place(poly(3, -2, sq(0, 0, 2000)));
  }
  static std::vector<P> sq(double x0, double y0, double w) {
    return {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + w}, {x0, y0 + w}};
  }
  static LdmNode *area(int layer, double x0, double y0, double w, int net) {
    LdmNode *n = place(poly(9, layer, sq(x0, y0, w), net));
    ldm_nodebox(n);
    return n;
  }
  static const LdmPowArea *rec(int i) {
    return static_cast<const LdmPowArea *>(ldm_entry(i)->data);
  }
  // The tree of power layer i as "(node-x0 [inner...])" texts, with x0 the area's first x.
  static std::string tree(int idx) {
    std::string s;
    for (int i = idx; i >= 0; i = ldm_entry(i)->NXT) {
      const LdmPoly *p = static_cast<const LdmPoly *>(ldm_entry(rec(i)->node->POOL)->data);
      s += "(" + std::to_string(static_cast<int>(p->P[0].x));
      if (ldm_entry(i)->REF >= 0) s += " " + tree(ldm_entry(i)->REF);
      s += ")";
    }
    return s;
  }
  static int netat(double x, double y, int **level = nullptr) {
    int *l = nullptr;
    int r = ldm_powlaynetat(x, y, 0, 1, &l);
    if (level) *level = l;
    return r;
  }
  LdmNode *board = nullptr;
};

TEST_F(PowerTest, NestedAreasGiveTheNetOfTheInnermost) {
  LdmNode *outer = area(768, 0, 0, 1000, 2);
  area(768, 200, 200, 200, 3);
  LdmNode *innermost = area(768, 250, 250, 50, 2);
  ASSERT_EQ(ldm_powareas(1), 0);
  EXPECT_EQ(tree(ldm_power.root[0]), "(0 (200 (250)))");
  struct Case {
    double x, y;
    int net;
  } cases[] = {
      {300, 500, 2},     // inside the outer area only
      {350, 350, 3},     // between the outlines of the inner and innermost areas
      {275, 275, 2},     // innermost
      {1500, 1500, 1},   // outside all areas: the power layer's net
      {1000, 500, -1},   // on the outer border
      {200.5, 300, -1},  // within the tolerance of the inner border
  };
  for (const Case &c : cases) EXPECT_EQ(netat(c.x, c.y), c.net) << c.x << "," << c.y;
  int *level = nullptr;
  EXPECT_EQ(netat(1500, 1500, &level), 1);
  EXPECT_EQ(level, &ldm_net.powtree[0]);
  EXPECT_EQ(netat(1000, 500, &level), -1);
  EXPECT_EQ(level, nullptr);
  innermost->LEVN = 1, innermost->levlist = &innermost->levinline, innermost->levinline = 7;
  EXPECT_EQ(netat(275, 275, &level), 2);
  EXPECT_EQ(level, &innermost->levinline);
  EXPECT_EQ(ldm_powlaynetat(1, 1, 12, 0, &level), -1);
  EXPECT_EQ(level, nullptr);
  EXPECT_EQ(ldm_powlaynetat(1, 1, -1, 0, &level), -1);
  // An area without a net ends the walk with no net.
  static_cast<LdmPoly *>(ldm_entry(outer->POOL)->data)->TREE = -1;
  EXPECT_EQ(netat(350, 350), -1);
  EXPECT_FALSE(rec(ldm_power.root[0])->overlap);
}

TEST_F(PowerTest, OverlapAndOutsideFlags) {
  area(769, 10, 10, 100, 2);
  area(769, 60, 60, 100, 3);
  area(769, 1900, 1900, 200, 3);
  ASSERT_EQ(ldm_powareas(1), 0);
  std::vector<const LdmPowArea *> recs;
  for (int i = ldm_power.root[1]; i >= 0; i = ldm_entry(i)->NXT) recs.push_back(rec(i));
  ASSERT_EQ(recs.size(), 3u);
  int overlaps = 0, outside = 0;
  for (const LdmPowArea *a : recs) overlaps += a->overlap, outside += a->outside;
  EXPECT_EQ(overlaps, 2);
  EXPECT_EQ(outside, 1);
  EXPECT_EQ(ldm_power.root[0], -1);
}

TEST_F(PowerTest, RebuildAfterCreateDeleteUndoAndRedo) {
  LdmNode *outer = area(768, 0, 0, 1000, 2);
  ASSERT_EQ(ldm_powareas(1), 0);
  ASSERT_EQ(ldm_newtree(), 0);
  outer->LEVN = 1, outer->levlist = &outer->levinline, outer->levinline = 0;
  // Create an inner area: the outer area's nesting changed, its trees are dropped.
  ldm_undotrim();
  LdmNode *w = area(768, 600, 600, 200, 3);
  ASSERT_EQ(ldm_powareas(0), 0);
  EXPECT_EQ(tree(ldm_power.root[0]), "(0 (600))");
  EXPECT_EQ(netat(700, 700), 3);
  EXPECT_EQ(outer->levinline, -1);
  EXPECT_EQ(ldm_net.ntrees, 0);
  EXPECT_FALSE(rec(ldm_power.root[0])->nestchg);
  // Delete it.
  ldm_undotrim();
  ldm_delnode(w);
  ASSERT_EQ(ldm_powareas(0), 0);
  ldm_freeunused();
  EXPECT_EQ(tree(ldm_power.root[0]), "(0)");
  EXPECT_EQ(netat(700, 700), 2);
  // Undo the deletion, redo it.
  ldm_undostep();
  ASSERT_EQ(ldm_powareas(0), 0);
  EXPECT_EQ(netat(700, 700), 3);
  ldm_redostep();
  ASSERT_EQ(ldm_powareas(0), 0);
  EXPECT_EQ(netat(700, 700), 2);
  // A full rebuild gives the same tree.
  ldm_undostep();
  ASSERT_EQ(ldm_powareas(1), 0);
  EXPECT_EQ(tree(ldm_power.root[0]), "(0 (600))");
}

TEST_F(PowerTest, DroppingTreesRenumbersDensely) {
  for (int i = 0; i < 3; i++) ASSERT_EQ(ldm_newtree(), i);
  ldm_net.treemap[0] = 10, ldm_net.treemap[1] = 11, ldm_net.treemap[2] = 12;
  LdmNode *n = place(drill(0, 0, 1));
  int lev[3] = {0, 2, 1};
  n->LEVN = 3, n->levlist = lev;
  ldm_net.powtree[0] = 2;
  ASSERT_EQ(ldm_droptree(0, -1, 0), 0);  // 0 goes, 2 takes its number
  EXPECT_EQ(lev[0], -1);
  EXPECT_EQ(lev[1], 0);
  EXPECT_EQ(lev[2], 1);
  EXPECT_EQ(ldm_net.powtree[0], 0);
  ASSERT_EQ(ldm_net.ntrees, 2);
  EXPECT_EQ(ldm_net.treemap[0], 12);
  EXPECT_TRUE(n->wflags & 1);
  ASSERT_EQ(ldm_droptree(0, 1, 0), 0);  // 0 merges into 1, which becomes 0 and is re-evaluated
  EXPECT_EQ(lev[1], 0);
  EXPECT_EQ(lev[2], 0);
  ASSERT_EQ(ldm_net.ntrees, 1);
  EXPECT_EQ(ldm_net.treemap[0], -2);
  EXPECT_EQ(ldm_droptree(5, -1, 0), -1);
  ldm_dropnodetrees(n);
  EXPECT_EQ(ldm_net.ntrees, 0);
  EXPECT_EQ(ldm_net.treemap, nullptr);
  n->levlist = nullptr, n->LEVN = LDM_UNSET;
}

}  // namespace
