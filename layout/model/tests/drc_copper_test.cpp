// Copper distance check on small boards built in memory: distances at and beyond the limit,
// levels and their nets, keepouts, layer pairing, items that are never checked, text boxes, via
// pad copper, and the indexed candidate walk against the plain one.
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "drc.h"
#include "drc_int.h"
#include "ldm_box.h"
#include "ldm_conn.h"
#include "ldm_drcpar.h"
#include "ldm_items.h"
#include "ldm_testutil.h"
#include "ldm_text.h"

namespace {

using namespace ldmitem;

// A found pair: the two nodes (in creation order), required and smallest found distance.
struct Pair {
  int a, b;  // ordinals of the nodes in the board
  double req, found;
  // Exact comparison of doubles works because pairs() rounds both distances to three decimals, so
  // a computed 8.9996 becomes 9 and equals the literal in a table.
  bool operator==(const Pair &o) const {
    return a == o.a && b == o.b && req == o.req && found == o.found;
  }
};
// GoogleTest finds this by argument lookup, so a failed comparison prints ordinals and distances
// instead of raw bytes.
std::ostream &operator<<(std::ostream &os, const Pair &p) {
  return os << "(" << p.a << "," << p.b << " req " << p.req << " found " << p.found << ")";
}

// Corners run counterclockwise from the lower left, and the first one is not repeated at the end.
std::vector<P> square(double x, double y, double size) {
  return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
}

class DrcCopperTest : public LdmTest {
 protected:
  void SetUp() override {
    LdmTest::SetUp();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    ldm_elem.cls = 100;
    drc_st = DrcState();
    drc_resetsettings();
    // Comes after the resets, so 12 for all three kinds of pair stands whatever those left behind.
    distances(12, 12, 12);
  }
  void TearDown() override {
    drc_freeerrlist();
    drc_st = DrcState();
    LdmTest::TearDown();
  }
  // An empty layout again (between the cases of a table).
  void fresh() {
    drc_freeerrlist();
    ldmfix::resetall();
    ldm_resetsetup();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    ldm_elem.cls = 100;
    drc_st = DrcState();
    drc_resetsettings();
    distances(12, 12, 12);
    // Ordinals start at 0 again with each board. Pointers kept from the old one would shift the
    // numbers that the tables expect.
    order.clear();
  }
  // The arguments are trace/trace, trace/copper and copper/copper, stored under the indices 0, 1
  // and 2 in that order.
  static void distances(double tt, double tc, double cc) {
    *ldm_drcdistance(0) = tt, *ldm_drcdistance(1) = tc, *ldm_drcdistance(2) = cc;
  }
  // A new connectivity level carrying net (-2 none).
  int level(int net) {
    // Each call gives a different level even for the same net, so two calls with -2 yield items
    // without net that are still compared with each other.
    int t = ldm_newtree();
    EXPECT_GE(t, 0);
    ldm_net.treemap[t] = net;
    return t;
  }
  // Places entry with one level (or none when lev is DRC_NOLEVEL).
  LdmNode *add(int entry, int lev = DRC_NOLEVEL) {
    LdmNode *n = place(entry);
    if (lev != DRC_NOLEVEL) {
      // The list points into the node itself, so nothing needs to be freed, but the pointer is
      // right only as long as the node stays where it is.
      n->LEVN = 1, n->levinline = lev, n->levlist = &n->levinline;
    } else {
      n->LEVN = 0, n->levlist = nullptr;
    }
    // The position in this list is the ordinal by which the expected pairs name the node, so the
    // order of the add calls in a test matters.
    order.push_back(n);
    return n;
  }
  // With the default net -1 the area has no net of its own and takes that of its level.
  LdmNode *copper(double x, double y, double size, int lev, int layer = 0, int net = -1) {
    return add(poly(LDM_POLY_COPPER, layer, square(x, y, size), net), lev);
  }
  LdmNode *keepout(double x, double y, double size, int flags, int layer = 0) {
    int e = poly(LDM_POLY_KEEPOUT, layer, square(x, y, size));
    // The flags go straight into the pool entry before it is placed. The tests use the low three
    // bits as type bits, plus 8 and 0x10 as separate flags.
    static_cast<LdmPoly *>(ldm_entry(e)->data)->SUBTYP = static_cast<char>(flags);
    return add(e);
  }
  LdmNode *trace(std::vector<P> pts, double width, int lev, int layer = 0) {
    return add(line(layer, width, pts), lev);
  }
  // Raster boxes, then the batch check; the pairs found.
  std::vector<Pair> check(int selfexcl = 1) {
    // The boxes are made anew on every call, so a test may change the board between two checks.
    // EXPECT is used because the ASSERT macros cannot be used in a function that returns a value.
    EXPECT_EQ(ldm_macroboxes(), 0);
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) EXPECT_EQ(ldm_nodebox(n), 0);
    EXPECT_EQ(drc_batch(selfexcl, drc_getkeepoutmask(), nullptr, nullptr), 0);
    return pairs();
  }
  int ordinal(const LdmNode *n) const {
    for (size_t i = 0; i < order.size(); i++)
      if (order[i] == n) return static_cast<int>(i);
    // A node that did not go through order shows up as -1 in a pair, which no expected list
    // contains.
    return -1;
  }
  // Distance records as pairs (smallest found distance of each pair).
  std::vector<Pair> pairs() const {
    // One pair can have several records, for instance from different edges or pads. The map keeps
    // one entry for each pair, with the smallest distance and the requirement from that same
    // record.
    std::map<std::pair<int, int>, Pair> m;
    for (int e = drc_errhead(); e >= 0; e = drc_errnext(e)) {
      const DrcError *r = drc_errrecord(e);
      if (r->kind != DRC_ERR_DIST) continue;
      int a = ordinal(r->fig[0].node), b = ordinal(r->fig[1].node);
      // A record may name its nodes either way round. Sorting the ordinals lets both forms fall on
      // one key, so 5 against 3 counts as (3, 5).
      if (a > b) std::swap(a, b);
      auto it = m.find({a, b});
      if (it == m.end() || r->ERRDIST < it->second.found)
        m[{a, b}] =
            Pair{a, b, std::round(r->CHKDIST * 1000) / 1000, std::round(r->ERRDIST * 1000) / 1000};
    }
    // The map yields the pairs sorted by the first and then the second ordinal, and expected lists
    // have to be written in that order.
    std::vector<Pair> out;
    for (auto &kv : m) out.push_back(kv.second);
    return out;
  }
  std::vector<LdmNode *> order;
};

TEST_F(DrcCopperTest, CopperAreasAtTheDistanceAreAnErrorOneUnitFartherNot) {
  struct Case {
    const char *name;
    double gap;
    std::vector<Pair> want;
  } cases[] = {
      {"closer", 11, {{0, 1, 12, 11}}},
      {"at the distance", 12, {{0, 1, 12, 12}}},
      {"one unit farther", 13, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    // Two levels are needed even though neither has a net, since items on one level are not
    // compared at all.
    int l0 = level(-2), l1 = level(-2);
    copper(0, 0, 10, l0);
    // The first area ends at x = 10, so a gap of 12 puts this one at 22. That pair is still
    // reported: the limit itself counts as too close.
    copper(10 + c.gap, 0, 10, l1);
    EXPECT_EQ(check(), c.want);
  }
}

TEST_F(DrcCopperTest, TracesAndAreasTakeTheirPairsDistance) {
  // trace/trace 8, trace/copper 10, copper/copper 12; traces of width 2.
  struct Case {
    const char *name;
    double gap;  // edge to edge
    bool area;   // the second item is an area (else a trace)
    std::vector<Pair> want;
  } cases[] = {
      {"traces closer than trace/trace", 7, false, {{0, 1, 8, 7}}},
      {"traces farther than trace/trace", 9, false, {}},
      {"trace and area closer than trace/copper", 9, true, {{0, 1, 10, 9}}},
      {"trace and area farther than trace/copper", 11, true, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    // Three different values make a wrong choice visible: a gap of 9 passes between two traces (8)
    // but fails between a trace and an area (10).
    distances(8, 10, 12);
    int l0 = level(-2), l1 = level(-2);
    // Width 2 puts the upper edge at y = 1. An area therefore starts at 1 + gap, while a second
    // trace has its centre line at 2 + gap, because its own half width takes up one more unit.
    trace({{0, 0}, {100, 0}}, 2, l0);
    if (c.area)
      copper(20, 1 + c.gap, 10, l1);
    else
      trace({{0, 2 + c.gap}, {100, 2 + c.gap}}, 2, l1);
    EXPECT_EQ(check(), c.want);
  }
}

TEST_F(DrcCopperTest, DistancesOfNetsAndKinds) {
  ASSERT_EQ(netlist(path("n.vdb"), {{"WIDE", 1, 0, 20}, {"PLAIN", 2}}, {}), 0);
  distances(8, 10, 12);
  *ldm_drcdistance(3) = 5;
  // Stands for the net distance of the item being checked. With it a default of 8 becomes 15
  // against net 2, 20 against net 1, whose own distance is larger, and a default of 18 stays 18:
  // the largest of the three wins.
  drc_st.netdist = 15;
  // The calls run while the table is being filled, so the netlist and all distances must be set
  // before this point.
  struct Case {
    const char *name;
    double got, want;
  } cases[] = {
      {"net with distance", drc_netdist(1), 20},
      {"net without distance", drc_netdist(2), 0},
      {"unknown net", drc_netdist(7), 0},
      {"no net", drc_netdist(-1), 0},
      {"trace/trace, plain net", drc_mindist(0, 2), 8},
      {"trace/copper, wide net", drc_mindist(1, 1), 20},
      {"copper/copper, no net", drc_mindist(2, -1), 12},
      {"other kinds are copper/copper", drc_mindist(4, 2), 12},
      {"kind 6 is the default width", drc_mindist(6, 1), 5},
      {"pair: checked net distance", drc_pairdist(8, 2), 15},
      {"pair: other net distance", drc_pairdist(8, 1), 20},
      {"pair: default", drc_pairdist(18, -1), 18},
  };
  for (const Case &c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

// The traces and areas that overlap on one level must leave no record. Across levels, the areas at
// 40..50 and 55..65 are 5 apart, and the trace that runs to x = 60 enters the second, which gives
// 0. The remaining cross-level pairs are more than 12 apart.
TEST_F(DrcCopperTest, ItemsOfOneLevelAreNeverCompared) {
  int l0 = level(-2), l1 = level(-2);
  copper(0, 0, 10, l0);
  copper(5, 5, 10, l0);
  trace({{0, 0}, {20, 20}}, 2, l0);
  copper(40, 0, 10, l1);
  trace({{30, 5}, {60, 5}}, 2, l1);
  copper(55, 0, 10, l0);
  // Only the level 0 area at 55 meets the level 1 items.
  EXPECT_EQ(check(), (std::vector<Pair>{{3, 5, 12, 5}, {4, 5, 12, 0}}));
}

TEST_F(DrcCopperTest, AnAreaWithoutNetTakesItsLevelsNetAndDistance) {
  ASSERT_EQ(netlist(path("n.vdb"), {{"WIDE", 1, 0, 20}, {"PLAIN", 2}, {"OTHER", 3}}, {}), 0);
  // The levels and the netlist serve both cases, so the loop clears only records and nodes instead
  // of calling fresh().
  int wide = level(1), other = level(3), plain = level(2);
  struct Case {
    const char *name;
    int lev;
    std::vector<Pair> want;
  } cases[] = {
      {"level of a net with distance 20", wide, {{0, 1, 20, 15}}},
      {"level of a net without distance", plain, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The records point to nodes, so they go before the nodes are killed.
    drc_freeerrlist();
    order.clear();
    for (LdmNode *n = ldm_tab.livehead; n;) {
      // The successor is read first, since the node must not be used once it has been killed.
      LdmNode *next = n->next;
      ldm_killnode(n);
      n = next;
    }
    LdmNode *a = copper(0, 0, 10, c.lev);
    // The gap is 25 - 10 = 15, which lies between the default of 12 and the 20 of net WIDE. A
    // record therefore appears only if the distance of the level's net was applied.
    LdmNode *b = copper(25, 0, 10, other);
    EXPECT_EQ(check(), c.want);
    for (int e = drc_errhead(); e >= 0; e = drc_errnext(e)) {
      const DrcError *r = drc_errrecord(e);
      // The side is chosen by node, because the order of the two figures in a record is not fixed.
      // Both areas were made with net -1, so the nets expected here can only come from their
      // levels.
      int neta = r->fig[0].node == a ? r->fig[0].net : r->fig[1].net;
      int netb = r->fig[0].node == b ? r->fig[0].net : r->fig[1].net;
      EXPECT_EQ(neta, 1);
      EXPECT_EQ(netb, 3);
    }
  }
}

TEST_F(DrcCopperTest, KeepoutFlagsDecideWhetherAndHowAKeepoutIsChecked) {
  struct Case {
    const char *name;
    int flags;
    double gap;  // trace edge to keepout
    std::vector<Pair> want;
  } cases[] = {
      {"type bits 0, near", 0, 5, {{0, 1, 12, 5}}},
      {"type bits 2, near", 2, 5, {{0, 1, 12, 5}}},
      {"type bits 1, inside the mask", 1, -1, {}},
      {"type bits 5, inside the mask", 5, -1, {}},
      {"type bits 3, partly outside the mask", 3, 5, {{0, 1, 12, 5}}},
      {"flag bit 3, near", 8, 5, {}},
      {"flag bit 3, touching", 8, -1, {{0, 1, 0, 0}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    int l0 = level(-2);
    keepout(0, 0, 10, c.flags);
    // The lower edge of the trace lies at 10 + gap, so a gap of -1 makes it overlap the keepout by
    // one unit. Type bits 1 and 5 pass even then. Flag bit 3 lowers the required distance to 0, so
    // 5 away passes and touching is reported as 0 of 0.
    trace({{-20, 11 + c.gap}, {30, 11 + c.gap}}, 2, l0);
    EXPECT_EQ(check(), c.want);
  }
}

TEST_F(DrcCopperTest, TwoKeepoutsMeetOnlyWithFlagBit4) {
  for (int flags : {0, 0x10}) {
    SCOPED_TRACE(flags);
    fresh();
    keepout(0, 0, 10, 0);
    // The two squares overlap in both runs and only the second one gets the flag, so the flag on
    // one of them is enough.
    keepout(5, 5, 10, flags);
    EXPECT_EQ(check().size(), flags ? 1u : 0u);
  }
}

TEST_F(DrcCopperTest, LayerPairing) {
  struct Case {
    // For -6 the range counts without its ends: in 1..4 it meets 2 and 3 but not 1 or 4, and in
    // 0..1 there is nothing between. The result can depend on which side is the checked one, as
    // with 770 in 0..1, so swapped rows are not duplicates.
    int other, checked, lo, hi, meet;
  } cases[] = {
      {-6, 2, 1, 4, 1},    {-6, 3, 1, 4, 1},      {-6, 4, 1, 4, 0},      {-6, 1, 1, 4, 0},
      {-6, 770, 1, 4, 1},  {-6, 770, 0, 1, 0},    {2, -6, 1, 4, 1},      {770, -6, 0, 1, 1},
      {0, -6, 1, 4, 0},    {-6, -6, 1, 4, 1},     {-6, -6, 0, 1, 0},     {-6, -1, 0, 1, 0},
      {-6, -1, 1, 4, 1},   {-1, 5, 0, 1, 1},      {5, -1, 0, 1, 1},      {3, 3, 0, 1, 1},
      {3, 4, 0, 1, 0},     {1040, 1040, 0, 1, 1}, {1040, 1041, 0, 1, 0}, {-1, 1040, 0, 1, 0},
      {1040, -1, 0, 1, 0},
  };
  for (const Case &c : cases) {
    drc_st.layer = c.checked;
    ldm_elem.state.B = c.lo, ldm_elem.state.L = c.hi;
    EXPECT_EQ(drc_layerpair(c.other), c.meet)
        << c.other << " against " << c.checked << " in " << c.lo << ".." << c.hi;
  }
}

TEST_F(DrcCopperTest, InnerLayerItemsMeetInnerLayersOnlyWhenThereAreAny) {
  for (int inner : {0, 1}) {
    SCOPED_TRACE(inner);
    fresh();
    // The range 1..4 has layers 2 and 3 between its ends, 0..1 has none. The areas overlap in both
    // runs, so the layer pairing alone decides the result.
    ldm_elem.state.B = inner ? 1 : 0, ldm_elem.state.L = inner ? 4 : 1;
    int l0 = level(-2), l1 = level(-2);
    copper(0, 0, 10, l0, LDM_LAYER_INNER);
    copper(5, 0, 10, l1, 2);
    EXPECT_EQ(check().size(), inner ? 1u : 0u);
  }
}

TEST_F(DrcCopperTest, DocumentaryAndEmptyTextsAndDrillHolesAreNeverChecked) {
  int l0 = level(-2), l1 = level(-2);
  // Large enough to lie under both texts and the via, so each of them would give a record if it
  // were checked.
  copper(0, 0, 200, l0);
  add(text("AB", 10, 10, 0, 1, 1040, 0));  // documentary
  add(text("", 10, 10, 0, 1, 0, 0));       // empty
  int ps = macro(102, "drill");
  chain(ps, {drill(0, 0, 5)});
  add(via(50, 50, 0, 0, 0, ps), l1);  // a via of only a drill hole
  EXPECT_EQ(check(), std::vector<Pair>{});
}

TEST_F(DrcCopperTest, AThinTextIsCheckedAsItsBoxAgainstCopperButNotAgainstTexts) {
  // Text "AB" of size 1 without line width: box 0..128 x 0..96 at its position.
  int l0 = level(-2), l1 = level(-2);
  add(text("AB", 0, 0, 0, 1, 0, 0));          // 0
  copper(128 + 5, 0, 10, l0);                 // 1: 5 beyond the right edge
  trace({{0, 96 + 6}, {50, 96 + 6}}, 2, l1);  // 2: 5 above the top edge
  // Its box starts at x = 64, and the trace with its rounded end reaches 51. That is 13 apart,
  // just beyond the limit, so moving either one by a unit adds a pair.
  add(text("AB", 64, 48, 0, 1, 0, 0));        // 3: overlaps text 0
  add(text("A", 400, 0, 0, 1, 1040, 0));      // 4: documentary, never
  EXPECT_EQ(check(), (std::vector<Pair>{{0, 1, 12, 5}, {0, 2, 12, 5}}));
}

TEST_F(DrcCopperTest, AThickTextIsCheckedStrokeByStroke) {
  // Fixture font: "A" has the strokes (0,0)-(10,40) and (2,10)-(8,10) on a grid of 2 units at
  // size 1; with line width 2 the upper end of the first stroke is 9 from the area (its box,
  // 0..64 x 0..96, would overlap the area).
  setenv("VUX_FONTLIB", path("lyt.fnt").c_str(), 1);
  utl_pathreset();
  ASSERT_EQ(
      ldmfix::write(path("lyt.fnt"), DDB_CLASS_FONT, "std", ldmfix::fontelem(ldmfix::samplefont())),
      0);
  ASSERT_EQ(ldm_loadfont("std"), 0);
  int l0 = level(-2);
  int t = text("A", 0, 0, 0, 1, 0, 0);
  // Set in the pool entry before placing; a text without width would be checked as its box.
  static_cast<LdmText *>(ldm_entry(t)->data)->WIDTH = 2;
  add(t);
  // The first stroke ends at (20, 80) after scaling by 2. The area begins at x = 30 and spans y
  // 70..80, so the centre line is 10 away, and half the line width leaves 9.
  copper(30, 70, 10, l0);
  EXPECT_EQ(check(), (std::vector<Pair>{{0, 1, 12, 9}}));
  unsetenv("VUX_FONTLIB");
}

TEST_F(DrcCopperTest, ViaPadCopperTakesTheTraceDistances) {
  // trace/trace 8, trace/copper 12: a via pad 10 from a trace passes only as via pad copper.
  for (int rule : {0, 1}) {
    SCOPED_TRACE(rule);
    fresh();
    distances(8, 12, 12);
    ldm_elem.viapadtrc = rule;
    int pad = macro(103, "pad");
    chain(pad, {poly(LDM_POLY_COPPER, 0, square(-5, -5, 10))});
    int ps = macro(102, "via");
    chain(ps, {ref("1", 0, 0, 0, 0, 0, pad)});
    int l0 = level(-2), l1 = level(-2);
    // The copper sits two macros deep, but the record names the placed via, the only node that has
    // an ordinal.
    add(via(0, 0, 0, 0, 0, ps), l0);
    trace({{-50, 16}, {50, 16}}, 2, l1);  // edge at 15: 10 from the pad
    auto want = rule ? std::vector<Pair>{} : std::vector<Pair>{{0, 1, 12, 10}};
    EXPECT_EQ(check(), want);
  }
}

TEST_F(DrcCopperTest, PadsOfOnePartMeetUnlessTheNodeExcludesItself) {
  int pad = macro(103, "pad");
  chain(pad, {poly(LDM_POLY_COPPER, 0, square(-5, -5, 10))});
  int ps = macro(102, "pin");
  chain(ps, {ref("1", 0, 0, 0, 0, 0, pad)});
  int part = macro(101, "twopin");
  // The pads cover -5..5 and 15..25 in x, which leaves 10 between them, less than the required 12.
  chain(part, {ref("1", 0, 0, 0, 0, 0, ps), ref("2", 20, 0, 0, 0, 0, ps)});
  int l0 = level(-2), l1 = level(-2);
  LdmNode *n = place(ref("R1", 0, 0, 0, 0, 0, part));
  static int lev[2];
  // One level for each pin. On a shared level the two pads would not be compared.
  lev[0] = l0, lev[1] = l1;
  n->LEVN = 2, n->levlist = lev;
  order.push_back(n);
  // Both figures belong to the same node, hence the pair (0, 0). The second check expects an empty
  // list on the unchanged board, so it relies on the batch dropping the records of the first.
  EXPECT_EQ(check(0), (std::vector<Pair>{{0, 0, 12, 10}}));
  EXPECT_EQ(check(1), std::vector<Pair>{});
  // The array does not belong to the node, so the node lets go of it before TearDown clears the
  // layout.
  n->LEVN = 0, n->levlist = nullptr;
}

TEST_F(DrcCopperTest, LevelsFromTheConnectivityUpdate) {
  // Two traces that touch share their level and are never compared; a third trace close to both
  // is on a level of its own.
  order.push_back(place(line(0, 2, {{0, 0}, {50, 0}})));
  order.push_back(place(line(0, 2, {{50, 0}, {50, 50}})));
  order.push_back(place(line(0, 2, {{0, 6}, {40, 6}})));
  // The boxes are made before the connectivity update, which then sets the levels that add() would
  // otherwise assign by hand.
  ASSERT_EQ(ldm_macroboxes(), 0);
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) ASSERT_EQ(ldm_nodebox(n), 0);
  ASSERT_GE(ldm_connect(1, 1, nullptr), 0);
  ASSERT_EQ(order[0]->LEVN, 1);
  EXPECT_EQ(order[0]->levlist[0], order[1]->levlist[0]);
  EXPECT_NE(order[0]->levlist[0], order[2]->levlist[0]);
  // The centre lines of traces 0 and 2 are 6 apart, less two half widths gives 4. Trace 2 ends at
  // x = 40, 10 from trace 1, which gives 8.
  EXPECT_EQ(check(), (std::vector<Pair>{{0, 2, 12, 4}, {1, 2, 12, 8}}));
}

// A seeded board of areas, keepouts, traces with arcs, vias and texts on layers 0, 1, -1 and -6.
void randomboard(unsigned seed, DrcCopperTest *t, int nitems) {
  // The fixed seed makes failures repeatable. Another standard library may draw a different board,
  // which does no harm because the test compares two runs over the same one.
  std::mt19937 rnd(seed);
  auto u = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rnd);
  };
  auto pick = [&](int n) { return static_cast<int>(rnd() % n); };
  // The number of entries must match the pick(5) that indexes them.
  const int layers[] = {0, 1, -1, -6, 2};
  int pad = macro(103, "rpad");
  chain(pad, {poly(LDM_POLY_COPPER, 0, square(-6, -6, 12)),
              poly(LDM_POLY_COPPER, 1, square(-6, -6, 12))});
  int ps = macro(102, "rvia");
  chain(ps, {ref("1", 0, 0, 0, 0, 0, pad)});
  std::vector<int> lev;
  for (int i = 0; i < 6; i++) {
    int tr = ldm_newtree();
    // Six levels share three nets, so 0 and 3 have the same net. The board thus also has pairs of
    // one net on different levels.
    ldm_net.treemap[tr] = i % 3;
    lev.push_back(tr);
  }
  for (int i = 0; i < nitems; i++) {
    double x = u(0, 600), y = u(0, 600);
    int layer = layers[pick(5)], l = lev[pick(6)];
    LdmNode *n = nullptr;
    switch (pick(5)) {
      case 0: n = place(poly(LDM_POLY_COPPER, layer, square(x, y, u(5, 40)))); break;
      case 1: {
        int e = poly(LDM_POLY_KEEPOUT, layer, square(x, y, u(5, 40)));
        // Values 0..31 cover every combination of the type bits and the flags 8 and 0x10.
        static_cast<LdmPoly *>(ldm_entry(e)->data)->SUBTYP = static_cast<char>(pick(32));
        n = place(e);
        l = DRC_NOLEVEL;
        break;
      }
      case 2: n = place(line(layer, u(1, 6), {{x, y}, {x + u(-60, 60), y + u(-60, 60)}})); break;
      case 3: {  // a trace with an arc
        // The point marked GEO_PT_CCW is the centre: the path turns a quarter circle of radius r
        // from (x + r, y) to (x, y + r), then runs straight for 30 to the left.
        double r = u(10, 40);
        n = place(
            line(layer, u(1, 6), {{x + r, y}, {x, y, GEO_PT_CCW}, {x, y + r}, {x - 30, y + r}}));
        break;
      }
      default: n = place(via(x, y, 0, 0, 0, ps)); break;
    }
    if (l != DRC_NOLEVEL)
      n->LEVN = 1, n->levinline = l, n->levlist = &n->levinline;
    else
      n->LEVN = 0, n->levlist = nullptr;
    (void)t;
  }
}

TEST_F(DrcCopperTest, IndexedWalkAndMergeGiveThePlainResult) {
  // Leaves layer 2 between the ends of the range, so the items on layer -6 have something to meet.
  ldm_elem.state.B = 1, ldm_elem.state.L = 3;
  randomboard(7, this, 300);
  ASSERT_EQ(ldm_macroboxes(), 0);
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) ASSERT_EQ(ldm_nodebox(n), 0);
  std::vector<std::string> runs[2];
  // Both runs use the same nodes, so their addresses can be part of the compared lines.
  for (int plain : {0, 1}) {
    drc_st.plain = plain;
    ASSERT_EQ(drc_batch(1, 5, nullptr, nullptr), 0);
    for (int e = drc_errhead(); e >= 0; e = drc_errnext(e)) {
      const DrcError *r = drc_errrecord(e);
      char id[DRC_IDMAX + 1];
      drc_errorid(r, id);
      char line[200];
      std::snprintf(line, sizeof line, "%s %p %d %p %d %d", id, (void *)r->fig[0].node,
                    r->fig[0].net, (void *)r->fig[1].node, r->fig[1].net, r->flags);
      runs[plain].push_back(line);
    }
  }
  drc_st.plain = 0;
  // Two empty lists would be equal as well, so the board has to produce a fair number of records.
  EXPECT_GT(runs[0].size(), 20u);
  // The lists are compared in sequence: the indexed walk must deliver the same records in the same
  // order, not just the same set.
  EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
