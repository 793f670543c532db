// The pick engine on the fixture plan: every pick type on its element, the preference rules
// (pin against body, a small label on a large symbol, name text against body, buses picked
// farther away, segment ends, the preferred node), list modes and selection filters, collecting
// without duplicates, the display masks and the text visibility.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dgr_pickplan.h"
#include "sed_edit.h"
#include "sed_st.h"

using namespace dgrtest;

namespace {

class Pick : public PickPlan {};

TEST_F(Pick, EveryTypeOnItsElement) {
  struct Case {
    int type;
    double x, y;
    SedNode *node;
    const char *pin;
  };
  const Case cases[] = {
      {SED_PK_NAMED, 97, 101, r1_, ""},      {SED_PK_UNNAMED, 300.2, 300, mark_, ""},
      {SED_PK_POLY, 205, 205, area_, ""},    {SED_PK_POLY, 225, 200.3, gline_, ""},
      {SED_PK_POLY, 225, 209.8, dots_, ""},  {SED_PK_POLY, 242, 243, contact_, ""},
      {SED_PK_TEXT, 200.5, 251, hello_, ""}, {SED_PK_TEXT, 200.5, 261, note_, ""},
      {SED_PK_BUSTAP, 100.1, 150, bus_, ""}, {SED_PK_PIN, 105, 100, r1_, "2"},
      {SED_PK_PIN, 95.1, 100, r1_, "1"},     {SED_PK_NAMETEXT, 95.5, 103, r1_, ""},
      {SED_PK_ANYPIN, 105, 100, r1_, "2"},   {SED_PK_TEXTBUF, 200.5, 251, hello_, ""},
      {SED_PK_SYMBOL, 101, 100, r1_, ""},    {SED_PK_LABEL, 101, 100, l1_, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " at " + std::to_string(c.x) + "," +
                 std::to_string(c.y));
    PickOut o = pick(c.type, c.x, c.y);
    EXPECT_EQ(o.r, 1);
    EXPECT_EQ(o.node, c.node);
    if (o.r == 1) {
      EXPECT_STREQ(o.pin, c.pin);
    }
  }
  // The pin carries its position and macro; the name text its shown text; type 8 fills the
  // picked text buffer; a bus tap hit names its tap.
  PickOut p = pick(SED_PK_PIN, 105, 100);
  EXPECT_NEAR(p.x, mm(105), 1e-3);
  EXPECT_STREQ(p.pinmac, "pin");
  EXPECT_STREQ(pick(SED_PK_NAMETEXT, 95.5, 103).text, "R1");
  EXPECT_STREQ(sed_pickst().textbuf, "hello");
  EXPECT_EQ(pick(SED_PK_BUSTAP, 100.1, 150).tap, tap1_);
  EXPECT_EQ(pick(SED_PK_BUSTAP, 101.9, 150).tap, tap2_);
  // Nothing at the wrong element, and nothing for an unknown type.
  EXPECT_EQ(pick(SED_PK_PIN, 100, 100).r, 0);
  EXPECT_EQ(pick(SED_PK_UNNAMED, 100, 100).r, 0);
  EXPECT_EQ(pick(SED_PK_SYMBOL, 300, 300).r, 0);
  EXPECT_EQ(pick(11, 100, 100).r, 0);
  // A selection area is never picked.
  EXPECT_EQ(pick(SED_PK_POLY, 252.5, 252.5).r, 0);
}

TEST_F(Pick, PreferenceRules) {
  // A pin on the outline of the symbol: the pin for type 5, the symbol for type 0.
  EXPECT_EQ(pick(SED_PK_PIN, 105, 100).pin, std::string("2"));
  EXPECT_EQ(pick(SED_PK_NAMED, 105, 100).node, r1_);
  // The small label on the large symbol wins although the symbol's edge is nearer.
  EXPECT_EQ(pick(SED_PK_NAMED, 101, 99.2).node, l1_);
  EXPECT_EQ(pick(SED_PK_NAMED, 101, 98.3).node, r1_);
  // On the name text with the body as close: the body hit is kept (its distance below t).
  ASSERT_EQ(pick(SED_PK_NAMED, 96, 102.25).node, r1_);
  EXPECT_LT(sed_picklist().cand[0]->dist, mm(1));
  // Inside the name text above the body only the text hits: t plus its (small, negative)
  // normalised distance.
  ASSERT_EQ(pick(SED_PK_NAMED, 96, 103.5).node, r1_);
  EXPECT_GT(sed_picklist().cand[0]->dist, mm(0.9));
  EXPECT_LT(sed_picklist().cand[0]->dist, mm(1));
  // The preferred node wins once.
  sed_picksetpref(r1_, -1);
  EXPECT_EQ(pick(SED_PK_NAMED, 101, 100).node, r1_);
  EXPECT_EQ(sed_pickst().prefnode, nullptr);
  EXPECT_EQ(pick(SED_PK_NAMED, 101, 100).node, l1_);
  // List mode 4 keeps the preference.
  sed_pickfree();
  sed_picksetpref(r1_, -1);
  EXPECT_EQ(pick(SED_PK_NAMED, 101, 100, 4).r, 1);
  EXPECT_EQ(sed_pickst().prefnode, r1_);
}

TEST_F(Pick, SegmentsBusesFartherAndEnds) {
  const double t = mm(1);
  // 1.8 mm off: the bus (0.8 mm beyond the tolerance) is picked, the connection is not.
  EXPECT_EQ(sed_pickconseg(mm(110), mm(151.8), 0, 0, -1, t), 1);
  EXPECT_EQ(sed_picklist().cand[0]->node, bus_);
  EXPECT_EQ(sed_pickconseg(mm(110), mm(101.8), 0, 0, -1, t), 0);
  EXPECT_EQ(sed_pickconseg(mm(110), mm(100.5), 0, 0, -1, t), 1);
  const SedPickCand &c = *sed_picklist().cand[0];
  EXPECT_EQ(c.seg, 0);
  EXPECT_EQ(c.end, 0);
  EXPECT_NEAR(c.dist, 5 * SED_CONUNIT, 1e-9);
  // End mode: 1 mm inside an end beats 1 mm beyond another end.
  SedNode *out = nullptr;
  ASSERT_EQ(sed_addconseg(1100, 1002, 1180, 1002, -1, 0, &out, nullptr), 0);
  ASSERT_EQ(sed_pickconseg(mm(119), mm(100), 1, 0, -1, t), 1);
  EXPECT_EQ(sed_obj(sed_picklist().cand[0]->node->object)->kind, SED_OBJ_CONLINE);
  EXPECT_EQ(
      static_cast<SedConLine *>(sed_objrec(sed_picklist().cand[0]->node->object, SED_OBJ_CONLINE))
          ->fixed,
      1000);
  EXPECT_EQ(sed_picklist().cand[0]->end, 1);
  // At the start: end flag 0.
  ASSERT_EQ(sed_pickconseg(mm(105.5), mm(100), 1, 0, -1, t), 1);
  EXPECT_EQ(sed_picklist().cand[0]->end, 0);
  // Display masks: no connections shown in a plan, none picked.
  sed_disp().conmask = 0;
  EXPECT_EQ(sed_pickconseg(mm(110), mm(100), 0, 0, -1, t), 0);
  sed_disp().busmask = 0;
  EXPECT_EQ(sed_pickconseg(mm(110), mm(150), 0, 0, -1, t), 0);
}

TEST_F(Pick, ListModesFiltersAndCollecting) {
  // Filters: group members only, non-members only.
  r1_->flags |= SED_NODE_GROUP;
  EXPECT_EQ(pick(SED_PK_NAMED, 101, 100, 1, 0).node, r1_);
  EXPECT_EQ(pick(SED_PK_NAMED, 97, 100, 1, 1).r, 0);
  EXPECT_EQ(pick(SED_PK_NAMED, 101, 100, 1, 1).node, l1_);
  r1_->flags &= static_cast<unsigned char>(~SED_NODE_GROUP);
  // Mode 2 collects both without choosing; mode 3 adds without duplicates; mode 4 reports.
  EXPECT_EQ(pick(SED_PK_NAMED, 101, 100, 2).r, 0);
  EXPECT_EQ(sed_picklist().count, 2);
  EXPECT_EQ(pick(SED_PK_NAMED, 101, 100, 3).r, 0);
  EXPECT_EQ(sed_picklist().count, 2);
  EXPECT_EQ(pick(SED_PK_TEXT, 200.5, 251, 3).r, 0);
  EXPECT_EQ(sed_picklist().count, 3);
  EXPECT_EQ(pick(SED_PK_NAMED, 300, 300, 4).r, 1);
  sed_pickfree();
  EXPECT_EQ(pick(SED_PK_NAMED, 300, 300, 4).r, 0);
  // Bus taps are known by their tap index: both taps of the one line are collected.
  EXPECT_EQ(pick(SED_PK_BUSTAP, 101, 150, 2, -1, 2).r, 0);
  ASSERT_EQ(sed_picklist().count, 2);
  EXPECT_EQ(sed_picklist().cand[0]->node, sed_picklist().cand[1]->node);
  EXPECT_NE(sed_picklist().cand[0]->tap, sed_picklist().cand[1]->tap);
  EXPECT_EQ(pick(SED_PK_BUSTAP, 101, 150, 3, -1, 2).r, 0);
  EXPECT_EQ(sed_picklist().count, 2);
  // Mode 1 is single best even in element choice mode; mode 0 then asks.
  sed_ipar(SED_IP_PICKMODE) = 1;
  EXPECT_EQ(pick(SED_PK_NAMED, 101, 100, 1).node, l1_);
  EXPECT_EQ(sed_picklist().count, 1);
  keys({13});
  PickOut o = pick(SED_PK_NAMED, 101, 100, 0);
  EXPECT_EQ(o.r, 1);
  EXPECT_EQ(sed_picklist().count, 2);
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(Pick, DisplayMasksAndTextVisibility) {
  // A polygon type hidden in plans is not picked; comment texts likewise.
  sed_disp().polymask[1] = 0;
  EXPECT_EQ(pick(SED_PK_POLY, 205, 205).r, 0);
  EXPECT_EQ(pick(SED_PK_POLY, 225, 200.3).node, gline_);
  sed_disp().commentmask = 0;
  EXPECT_EQ(pick(SED_PK_TEXT, 200.5, 261).r, 0);
  EXPECT_EQ(pick(SED_PK_TEXT, 200.5, 251).node, hello_);
  sed_disp().polymask[1] = 2;  // symbols only
  EXPECT_EQ(pick(SED_PK_POLY, 205, 205).r, 0);
  sed_disp().polymask[1] = 1;
  EXPECT_EQ(pick(SED_PK_POLY, 205, 205).node, area_);
  // Bus taps hidden while item 8 has no colour.
  sed_setcolor(8, 0);
  EXPECT_EQ(pick(SED_PK_BUSTAP, 100.1, 150).r, 0);
  sed_setcolor(8, 7);
  // Rotation visibility of a free text: masks 1 (no turn) and 32 (not mirrored).
  auto *t = static_cast<SedText *>(sed_objrec(hello_->object, SED_OBJ_TEXT));
  const struct {
    int rotvis, hit;
  } vis[] = {{100, 1}, {1 | 32, 1}, {2 | 32, 0}, {1 | 16, 0}, {15 | 48, 1}};
  for (auto v : vis) {
    t->rotvis = static_cast<unsigned char>(v.rotvis);
    EXPECT_EQ(pick(SED_PK_TEXT, 200.5, 251).r, v.hit) << v.rotvis;
  }
}

TEST_F(Pick, TextsInsideTurnedSymbolsFollowTheirMasks) {
  // A text shown only at a quarter turn, inside the symbol: hidden in R1, shown in R2 (90 deg).
  int t = sch::text("qq", mm(-2), mm(-1));
  static_cast<SedText *>(sed_objrec(t, SED_OBJ_TEXT))->rotvis = 2 | 32;
  int last = sed_obj(res_)->next;
  while (sed_obj(last)->next >= 0) last = sed_obj(last)->next;
  sed_obj(last)->next = t;
  SedNode *r2 = sch::node(sch::named("R2", res_, mm(150), mm(300), M_PI / 2));
  r2->boxok = 0;
  EXPECT_EQ(pick(SED_PK_TEXT, 98.5, 99.5).r, 0);
  // In R2 the text runs upwards from (151, 298), its height towards smaller x.
  PickOut o = pick(SED_PK_TEXT, 150.5, 299);
  EXPECT_EQ(o.node, r2);
  EXPECT_STREQ(o.text, "qq");
}

}  // namespace

namespace {

// Points far beyond the connection grid (a damaged boundary, a program's wild point) pick
// nothing and keep every conversion in range.
TEST_F(Pick, PointsFarBeyondTheGrid) {
  for (double v : {1e12, -1e12, 3e9}) {
    EXPECT_EQ(
        sed_pickat(v, -v, SED_PK_NAMED, 1, -1, mm(1), nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
        0);
    EXPECT_EQ(sed_pickconseg(v, v, 1, 0, -1, mm(1)), 0);
  }
  EXPECT_EQ(sed_quarterclass(INFINITY), -1);
  EXPECT_EQ(sed_quarterclass(NAN), -1);
  EXPECT_EQ(sed_quarterclass(-M_PI / 2), 3);
}

}  // namespace
