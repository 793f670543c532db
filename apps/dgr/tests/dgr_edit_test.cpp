// The editing helpers: group clearing and the anchored question (answers J, N and A), the
// junction check with ends hidden in the active variant and the count of marked ends, the
// junction marker reference, the placement transform for each quarter turn mirrored and not,
// the name text position, the tag pins, the grid step, the interval sum, the connection point
// list and the closing mark of the polygon point list.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dgr_pickplan.h"
#include "led_state.h"
#include "sed_edit.h"
#include "sed_rule.h"
#include "sed_tag.h"
#include "sed_walk.h"

using namespace dgrtest;

namespace {

class Edit : public PickPlan {
 protected:
  void TearDown() override {
    sed_conptfree();
    sed_ptlistfree();
    PickPlan::TearDown();
  }
};

TEST_F(Edit, GroupClearAndAnchoredQuestion) {
  r1_->flags |= SED_NODE_GROUP;
  l1_->flags |= SED_NODE_GROUP | SED_NODE_GLUED;
  mark_->flags |= SED_NODE_GROUP | SED_NODE_GLUED;
  EXPECT_EQ(sed_grpanchored(1), 1);
  auto answer = [](const char *a) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, a, 0, 0, 0), 0);
  };
  // A: cancelled, the selection as it was.
  answer("A");
  EXPECT_EQ(sed_grpanchored(0), -1);
  EXPECT_TRUE(l1_->flags & SED_NODE_GROUP);
  EXPECT_TRUE(mark_->flags & SED_NODE_GROUP);
  // N: anchored members stay.
  answer("N");
  EXPECT_EQ(sed_grpanchored(0), 1);
  EXPECT_TRUE(l1_->flags & SED_NODE_GROUP);
  // J: both anchored members deselected (asked once), R1 remains; the count is reported.
  answer("J");
  EXPECT_EQ(sed_grpanchored(0), 1);
  EXPECT_FALSE(l1_->flags & SED_NODE_GROUP);
  EXPECT_FALSE(mark_->flags & SED_NODE_GROUP);
  EXPECT_TRUE(r1_->flags & SED_NODE_GROUP);
  ASSERT_FALSE(schvtest::boxes().empty());
  EXPECT_NE(schvtest::boxes().back().find("2 verankerte(s) Element(e) deselektiert!"),
            std::string::npos);
  // Nothing anchored selected any more: no question; only anchored ones and "J": 0 left.
  EXPECT_EQ(sed_grpanchored(0), 1);
  // Clearing counts a line's marked segments and every other node once.
  auto *bus = static_cast<SedConLine *>(sed_objrec(bus_->object, SED_OBJ_CONLINE));
  bus->segs[0].flags |= SED_SEG_GROUP;
  hello_->flags |= SED_NODE_GROUP;
  EXPECT_EQ(sed_grpclear(), 3);
  EXPECT_EQ(sed_grpanchored(1), 0);
  EXPECT_EQ(bus->segs[0].flags & SED_SEG_GROUP, 0);
  // The editor flag lets anchored members go without a question.
  mark_->flags |= SED_NODE_GROUP;
  sed_st().editanchored = 1;
  EXPECT_EQ(sed_grpanchored(0), 1);
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(Edit, JunctionCheck) {
  // Three ends at (600, 600): a vertical line ending there from below and one starting there,
  // and a horizontal one ending there.
  SedNode *out = nullptr;
  ASSERT_EQ(sed_addconseg(600, 500, 600, 600, -1, 0, &out, nullptr), 0);
  ASSERT_EQ(sed_addconseg(600, 600, 600, 700, -1, 0, &out, nullptr), 0);
  ASSERT_EQ(sed_addconseg(500, 600, 600, 600, -1, 0, &out, nullptr), 0);
  EXPECT_EQ(sed_junctioncheck(600, 600), 0);
  EXPECT_EQ(sed_ipar(43), 0);
  // The horizontal segment hidden in the active variant: two visible ends, one hidden.
  auto *h = static_cast<SedConLine *>(sed_objrec(out->object, SED_OBJ_CONLINE));
  ASSERT_EQ(h->orient, 0);
  h->segs[0].flags |= SED_SEG_GROUP;
  int rule = -1;
  for (int k = 0; k < h->count; k++)
    if (h->segs[k].end == 600) rule = k;
  ASSERT_GE(rule, 0);
  h->segs[rule].rule = 77;
  ASSERT_EQ(sed_setruleint(SED_ROBJ_SEG, 77, nullptr, sed_elem.varplotkey, 1, 0), 0);
  EXPECT_EQ(sed_junctioncheck(600, 600), 1);
  EXPECT_EQ(sed_ipar(43), 1);  // the marked end
  // Nowhere near a line: 0.
  EXPECT_EQ(sed_junctioncheck(10, 10), 0);
}

TEST_F(Edit, JunctionMarkerReference) {
  int found = -1;
  EXPECT_EQ(sed_junctionref(&found), nullptr);
  EXPECT_EQ(found, 0);
  auto ref = [&](int role) {
    auto *m = sch::rec<SedMarkerRef>();
    m->role = static_cast<unsigned char>(role);
    int o = sed_objnew(m, SED_OBJ_MARKERREF);
    return sch::node(o);
  };
  SedNode *other = ref(3);
  SedNode *got = sed_junctionref(&found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(got, other);
  SedNode *jct = ref(0);
  EXPECT_EQ(sed_junctionref(&found), jct);
  EXPECT_EQ(found, 1);
}

TEST_F(Edit, PlacementTransform) {
  // The point (12, 3) of a macro with origin (2, 1), placed at (100, 200).
  const struct {
    int quarter, mirror;
    double x, y;
  } cases[] = {{0, 0, 110, 202}, {1, 0, 98, 210},  {2, 0, 90, 198}, {3, 0, 102, 190},
               {0, 1, 110, 198}, {1, 1, 102, 210}, {2, 1, 90, 202}, {3, 1, 98, 190}};
  for (const auto &c : cases) {
    double x = 12, y = 3, a = 0;
    int m = 0;
    sed_plcxform(100, 200, c.quarter * M_PI / 2, c.mirror, 2, 1, &x, &y, &a, &m);
    EXPECT_DOUBLE_EQ(x, c.x) << c.quarter << " " << c.mirror;
    EXPECT_DOUBLE_EQ(y, c.y) << c.quarter << " " << c.mirror;
    EXPECT_DOUBLE_EQ(a, c.quarter * M_PI / 2);
    EXPECT_EQ(m, c.mirror);
  }
  // Another angle by sine and cosine; a given angle adds, or turns the other way mirrored.
  double x = 12, y = 1, a = 0.5;
  int m = 1;
  sed_plcxform(0, 0, M_PI / 4, 0, 2, 1, &x, &y, &a, &m);
  EXPECT_NEAR(x, 10 * std::cos(M_PI / 4), 1e-9);
  EXPECT_NEAR(y, 10 * std::sin(M_PI / 4), 1e-9);
  EXPECT_NEAR(a, M_PI / 4 + 0.5, 1e-12);
  EXPECT_EQ(m, 1);
  x = 0, y = 0, a = 0.5, m = 1;
  sed_plcxform(0, 0, 1.0, 1, 0, 0, &x, &y, &a, &m);
  EXPECT_NEAR(a, 1.0 + 2 * M_PI - 0.5, 1e-12);
  EXPECT_EQ(m, 0);
}

TEST_F(Edit, NameTextPositionAndTagPins) {
  double x, y, a, size;
  int mirror, mode;
  // R1: the macro's "$" text.
  static_cast<SedText *>(sed_objrec(sed_obj(pin2_)->next, SED_OBJ_TEXT))->mode = 0x20;
  sed_nametextpos(r1_->object, &x, &y, &a, &mirror, &size, &mode);
  EXPECT_DOUBLE_EQ(x, mmf(-5));
  EXPECT_DOUBLE_EQ(y, mmf(2.5));
  EXPECT_EQ(mode, 0x20);
  // A text position of the name on the placement wins, the mode stays the text's.
  int tp = sch::textpos("", 0, 7, 8, 1.5, 1);
  int r2 = sch::named("R2", res_, 0, 0, 0, 0, {tp});
  sed_nametextpos(r2, &x, &y, &a, &mirror, &size, &mode);
  EXPECT_DOUBLE_EQ(x, 7);
  EXPECT_DOUBLE_EQ(y, 8);
  EXPECT_FLOAT_EQ(a, 1.5);
  EXPECT_EQ(mirror, 1);
  EXPECT_EQ(mode, 0x20);
  // Tag pins: R1's pins 1 and 2 become tag pins; a link on pin 1 is skipped on request.
  static_cast<SedNamedPlace *>(sed_objrec(pin1_, SED_OBJ_NAMEDPLACE))->tagtype = 2;
  static_cast<SedNamedPlace *>(sed_objrec(pin2_, SED_OBJ_NAMEDPLACE))->tagtype = 3;
  const char *name = nullptr;
  int type = 0;
  ASSERT_EQ(sed_tagpin(r1_, &name, &type, 0, 0), 1);
  EXPECT_STREQ(name, "1");
  EXPECT_EQ(type, 2);
  ASSERT_EQ(sed_tagpin(r1_, &name, &type, 0, 1), 1);
  EXPECT_STREQ(name, "2");
  EXPECT_EQ(sed_tagpin(r1_, &name, &type, 0, 2), 0);
  int tag = sed_tagnew(pin1_, 2, "X", "", r1_);
  ASSERT_GE(tag, 0);
  sed_obj(tag)->next = sed_obj(r1_->object)->first;
  sed_obj(r1_->object)->first = tag;
  ASSERT_EQ(sed_tagpin(r1_, &name, &type, 1, 0), 1);
  EXPECT_STREQ(name, "2");
  EXPECT_EQ(sed_tagpin(r1_, &name, &type, 1, 1), 0);
  // Not a symbol: none.
  EXPECT_EQ(sed_tagpin(l1_, &name, &type, 0, 0), 0);
}

TEST_F(Edit, RoutingWalkCallbacks) {
  // Symbol orientation: R1 plain, R2 at a quarter turn mirrored; pins entered only with
  // integer parameter 28 set.
  SedNode *r2 = sch::node(sch::named("R2", res_, mm(50), mm(50), M_PI / 2, 1));
  SedRtState &rt = sed_rtstate();
  ASSERT_EQ(sed_walkobject(r1_, 0, 0, 0, 0, sed_rtsymorient, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(rt.rotmask, 1);
  EXPECT_EQ(rt.mirmask, 32);
  ASSERT_EQ(sed_walkobject(r2, 0, 0, 0, 0, sed_rtsymorient, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(rt.rotmask, 2);
  EXPECT_EQ(rt.mirmask, 16);
  SedMacro *pinmac = static_cast<SedMacro *>(sed_objrec(pin_, SED_OBJ_MACRO));
  EXPECT_EQ(sed_rtsymorient(pinmac, pin_, 0, nullptr, nullptr, nullptr), 0);
  sed_ipar(28) = 1;
  EXPECT_EQ(sed_rtsymorient(pinmac, pin_, 0, nullptr, nullptr, nullptr), 1);
  // The pin of the second bus tap only: at (102 mm, 150 mm), in connection units.
  rt.tap = tap2_;
  ASSERT_EQ(sed_walkobject(bus_, 0, 0, 0, 0, sed_rtbustappin, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(rt.tapfound, 1);
  EXPECT_EQ(rt.tapx, 1020);
  EXPECT_EQ(rt.tapy, 1500);
}

TEST_F(Edit, OpenConnectionMarker) {
  sed_elem.changed = 0;
  ASSERT_EQ(sed_openconmark(mm(10), mm(10), mm(20), mm(10)), 0);
  SedNode *n = sed_fig.tail;
  while (n && !sed_objrec(n->object, SED_OBJ_POLY)) n = n->prev;
  ASSERT_NE(n, nullptr);
  auto *p = static_cast<const SedPoly *>(sed_objrec(n->object, SED_OBJ_POLY));
  ASSERT_NE(p, nullptr);
  bool found = false;
  for (SedNode *m = sed_fig.head; m; m = m->next) {
    auto *q = static_cast<const SedPoly *>(sed_objrec(m->object, SED_OBJ_POLY));
    if (!q || q->type != SED_POLY_DOTLINE || q->count != 2 || q->points[0].x != mmf(10)) continue;
    found = true;
    const char *v = sed_rulestr(SED_ROBJ_FIG, m->rule, "grpname");
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v, "open");
    EXPECT_FLOAT_EQ(q->points[1].x, mmf(20));
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(sed_elem.changed, 1);
  // A marker of one point is refused.
  EXPECT_EQ(sed_openconmark(mm(10), mm(10), mm(10), mm(10) + 0.001), -1);
}

TEST_F(Edit, GridStepAndIntervalSum) {
  led_st().gridx = mm(1), led_st().gridy = mm(0.1);
  EXPECT_EQ(sed_gridstep(23, 0, 1), 30);
  EXPECT_EQ(sed_gridstep(23, 0, 0), 10);
  EXPECT_EQ(sed_gridstep(-23, 0, 1), -10);
  EXPECT_EQ(sed_gridstep(23, 1, 1), 24);
  EXPECT_EQ(sed_gridstep(23, 1, 0), 22);
  const struct {
    int a1, b1, a2, b2, add;
  } sums[] = {
      {0, 10, 5, 20, 5}, {0, 1, 2, 3, -1}, {5, 5, 0, 10, 0}, {0, 10, 3, 3, 0}, {0, 10, 0, 10, 10}};
  for (const auto &s : sums) {
    int sum = 100;
    sed_intervalsum(s.a1, 3, s.b1, s.b2, s.a2, &sum);
    EXPECT_EQ(sum, 100 + 3 * s.add) << s.a1 << " " << s.b1 << " " << s.a2 << " " << s.b2;
  }
}

TEST_F(Edit, PointLists) {
  // Connection points: one entry per point; a listed point with value -1 takes the new value.
  ASSERT_EQ(sed_conptadd(5, 4, -1), 0);
  ASSERT_EQ(sed_conptadd(5, 4, 7), 0);
  ASSERT_EQ(sed_conptadd(5, 4, 9), 0);
  for (int i = 0; i < 25; i++) ASSERT_EQ(sed_conptadd(i, 100, i), 0);
  const SedConPtList &c = sed_conpts();
  EXPECT_EQ(c.count, 26);
  EXPECT_EQ(c.pts[0].x, 4);
  EXPECT_EQ(c.pts[0].y, 5);
  EXPECT_EQ(c.pts[0].value, 7);
  EXPECT_EQ(c.pts[25].value, 24);
  // The closing mark.
  for (int i = 0; i < 4; i++) ASSERT_EQ(sed_ptlistgrow(), i);
  GeoPoint *p = sed_ptlist().pts;
  p[1].type = 16;
  sed_ptlistclose(p, 4, 0, 0);  // open: nothing
  EXPECT_EQ(p[1].type, 16);
  sed_ptlistclose(p, 4, 1, 1);  // clear only
  EXPECT_EQ(p[1].type, 0);
  EXPECT_EQ(p[3].type, 0);
  sed_ptlistclose(p, 4, 1, 0);
  EXPECT_EQ(p[3].type, 16);
  p[3].type = 1;  // an arc centre last: the point before it
  sed_ptlistclose(p, 4, 1, 0);
  EXPECT_EQ(p[2].type, 16);
  EXPECT_EQ(p[3].type, 1);
}

// Point slots inserted into the polygon point list: in front, at the end, and the refusals.
TEST(DgrPointList, InsertMovesTheTailUpAndRefusesBadPlaces) {
  sed_ptlistfree();
  for (int i = 0; i < 3; i++) {
    const int at = sed_ptlistgrow();  // may move the list
    ASSERT_EQ(at, i);
    sed_ptlist().pts[at] = GeoPoint{static_cast<float>(i + 1), 0, 0};
  }
  auto xs = [] {
    std::vector<double> v;
    for (int i = 0; i < sed_ptlist().count; i++) v.push_back(sed_ptlist().pts[i].x);
    return v;
  };
  ASSERT_EQ(sed_polyinsert(2, 0), 0);
  EXPECT_EQ(xs(), (std::vector<double>{1, 2, 1, 2, 3}));  // the new slots keep old contents
  ASSERT_EQ(sed_polyinsert(1, 5), 0);                     // at the end nothing moves
  EXPECT_EQ(xs(), (std::vector<double>{1, 2, 1, 2, 3, 0}));
  for (auto [n, k] : {std::pair{0, 0}, {-1, 0}, {1, -1}, {1, 7}}) {
    EXPECT_EQ(sed_polyinsert(n, k), -1) << n << " at " << k;
    EXPECT_EQ(sed_ptlist().count, 6);
  }
  sed_ptlistfree();
}

}  // namespace
