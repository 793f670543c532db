// Design rule error list: merging of reports, list operations with their marker calls,
// identifiers, hidden errors, counters and the report lines.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "drc.h"
#include "drc_int.h"
#include "ldm_items.h"
#include "ldm_power.h"
#include "ldm_testutil.h"
#include "tst_alloc.h"

namespace {

using namespace ldmitem;

std::vector<std::pair<int, int>> marks;  // marker calls (entry, mode)
// Calls are kept in order, and most checks compare the whole vector, so an extra, missing or
// reordered marker call fails the test.
void recmarker(int entry, int mode) { marks.emplace_back(entry, mode); }

// A new connectivity level carrying net.
void addlevel(int net) {
  // ldm_newtree returns the index of the level. A negative one must not reach treemap, so the
  // helper returns first.
  int t = ldm_newtree();
  ASSERT_GE(t, 0);
  ldm_net.treemap[t] = net;
}

struct Box {
  double x0, y0, x1, y1;
};

// Fixture with two placed items and two levels, 0 carrying net 5 and 1 carrying net 6. Tests feed
// hand-made reports through report() and read the list back with records(). The boxes of the
// reports are passed in directly, so they need not match the outlines of a and b.
class DrcListTest : public LdmTest {
 protected:
  void SetUp() override {
    LdmTest::SetUp();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    marks.clear();
    drc_st = DrcState();
    // Two placed items on levels 0 (net 5) and 1 (net 6).
    for (int net : {5, 6}) addlevel(net);
    a = place(poly(LDM_POLY_COPPER, 0, {{0, 0}, {10, 0}, {10, 10}}));
    b = place(poly(LDM_POLY_COPPER, 0, {{20, 0}, {30, 0}, {30, 10}}));
  }
  void TearDown() override {
    // The records occupy ldm entries, so the list is freed while that data and drc_st are still as
    // the test left them.
    drc_freeerrlist();
    drc_st = DrcState();
    LdmTest::TearDown();
  }
  // A recording report of other o (level lo) against checked c (level lc), box given twice.
  int report(LdmNode *o, int lo, LdmNode *c, int lc, Box bx, double req, double found,
             int kind = DRC_ERR_DIST, int flags = 0, int layer = 0) {
    // The two levels travel by different ways: that of the checked item in drc_st.level, that of
    // the other item through a pointer. The mode is set on each call because a test may have left
    // a counting mode behind.
    drc_st.mode = DRC_MODE_RECORD;
    drc_st.level = lc;
    levelbuf = lo;
    double box[4] = {bx.x0, bx.y0, bx.x1, bx.y1};
    // With the same box for both items their overlap is that box, so an unmerged record holds
    // exactly bx. The layer is likewise given for both sides.
    return drc_report(o, c, box, box, layer, req, found, kind, flags, &levelbuf, layer);
  }
  // Walks from the head, so index 0 is the newest record. The pointers lead to the live records
  // and do not outlast a deletion or a merge that replaces them.
  static std::vector<const DrcError *> records() {
    std::vector<const DrcError *> out;
    for (int e = drc_errhead(); e >= 0; e = drc_errnext(e)) out.push_back(drc_errrecord(e));
    return out;
  }
  static std::string id(const DrcError &r) {
    char buf[DRC_IDMAX + 1];
    drc_errorid(&r, buf);
    return buf;
  }
  LdmNode *a = nullptr, *b = nullptr;
  int levelbuf = 0;
};

TEST_F(DrcListTest, ReportsOfOnePairMergeWhenTheirBoxesMeet) {
  // The first report covers 0..10 in x and y. A second box starting at x = 10 shares an edge and
  // merges into the union 0..20; one starting at 10.5 leaves a gap and stays a record of its own.
  struct Case {
    const char *name;
    Box second;
    bool swapped;  // the second report names the pair the other way round
    int records;
    Box first;  // box of the newest record
  } cases[] = {
      {"touching", {10, 0, 20, 10}, false, 1, {0, 0, 20, 10}},
      {"overlapping", {5, 5, 15, 15}, false, 1, {0, 0, 15, 15}},
      {"disjoint", {10.5, 0, 20, 10}, false, 2, {10.5, 0, 20, 10}},
      {"touching, other order", {10, 0, 20, 10}, true, 1, {0, 0, 20, 10}},
      {"disjoint, other order", {0, 11, 10, 20}, true, 2, {0, 11, 10, 20}},
  };
  // With plain 0 merge partners are looked up by item pair, with plain 1 by walking the list. Both
  // ways must give the same records.
  for (int plain : {0, 1}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.name) + (plain ? " plain" : " indexed"));
      drc_freeerrlist();
      drc_st.plain = plain;
      ASSERT_EQ(report(a, 0, b, 1, {0, 0, 10, 10}, 12, 3), 0);
      // The levels are swapped along with the items, so a keeps net 5 and b keeps net 6. Only the
      // roles of checked and other item change.
      if (c.swapped)
        ASSERT_EQ(report(b, 1, a, 0, c.second, 11, 1), 0);
      else
        ASSERT_EQ(report(a, 0, b, 1, c.second, 11, 1), 0);
      auto r = records();
      ASSERT_EQ((int)r.size(), c.records);
      ASSERT_EQ(drc_errcount(), c.records);
      EXPECT_EQ(r[0]->RLX, c.first.x0);
      EXPECT_EQ(r[0]->RLY, c.first.y0);
      EXPECT_EQ(r[0]->RUX, c.first.x1);
      EXPECT_EQ(r[0]->RUY, c.first.y1);
      // The second report found 1 against 12 - 1 = 11 required, the first found 3 against 12. The
      // pair 1 and 11 is taken together, although 12 is the larger requirement.
      if (c.records == 1) {  // the smaller found distance is kept with its required distance
        EXPECT_EQ(r[0]->ERRDIST, 1);
        EXPECT_EQ(r[0]->CHKDIST, 11);
      }
    }
  }
}

TEST_F(DrcListTest, MergeKeepsKindLayerAndNetsApartAndChainsThroughTheNewBox) {
  for (int plain : {0, 1}) {
    SCOPED_TRACE(plain);
    drc_freeerrlist();
    drc_st.plain = plain;
    ASSERT_EQ(report(a, 0, b, 1, {0, 0, 10, 10}, 12, 2, DRC_ERR_DIST, 1), 0);
    ASSERT_EQ(report(a, 0, b, 1, {30, 0, 40, 10}, 12, 1, DRC_ERR_DIST, 4), 0);
    // This box and the next two overlap the first record (0..10), so only the differing kind,
    // layer or net keeps them apart.
    ASSERT_EQ(report(a, 0, b, 1, {5, 0, 15, 10}, 12, 0, DRC_ERR_HEIGHT), 0);      // other kind
    ASSERT_EQ(report(a, 0, b, 1, {5, 0, 15, 10}, 12, 0, DRC_ERR_DIST, 0, 1), 0);  // other layer
    // Item a is reported on level 1 here, which gives it net 6 instead of 5.
    ASSERT_EQ(report(a, 1, b, 1, {5, 0, 15, 10}, 12, 0), 0);  // other net of the other item
    EXPECT_EQ(drc_errcount(), 5);
    // Bridges the first two records: all three become one, flags joined.
    ASSERT_EQ(report(a, 0, b, 1, {10, 0, 30, 10}, 12, 1.5), 0);
    auto r = records();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0]->RLX, 0);
    EXPECT_EQ(r[0]->RUX, 40);
    // The flags are or-ed: 1 | 4 | 0 = 5. The distance is the smallest of 2, 1 and 1.5.
    EXPECT_EQ(r[0]->flags, 5);
    EXPECT_EQ(r[0]->ERRDIST, 1);
    EXPECT_EQ(r[0]->fig[0].node, a);
    EXPECT_EQ(r[0]->fig[0].net, 5);
    EXPECT_EQ(r[0]->fig[1].node, b);
    EXPECT_EQ(r[0]->fig[1].net, 6);
  }
}

TEST_F(DrcListTest, LayerOfARecordFollowsTheCheckedAndTheOtherLayer) {
  // A layer of -1 on one side yields the layer of the other. Of two low numbers the larger wins (2
  // and 5 give 5, 7 and 1 give 7), but this is no plain maximum: 0 with 1042 gives 0, and 1100
  // with 1040 gives 1040.
  struct Case {
    int other, checked, layer;
  } cases[] = {{3, -1, 3},
               {-1, 4, 4},
               {2, 5, 5},
               {7, 1, 7},
               {0, 1024 + 16 + 2, 0},
               {1100, 1024 + 16, 1024 + 16},
               {-6, 768, 768}};
  for (const Case &c : cases) {
    drc_freeerrlist();
    double box[4] = {0, 0, 1, 1};
    drc_st.level = DRC_NOLEVEL;
    ASSERT_EQ(drc_report(a, b, box, box, c.other, 1, 0, DRC_ERR_DIST, 0, nullptr, c.checked), 0);
    EXPECT_EQ(drc_errrecord(drc_errhead())->LAYER, c.layer) << c.other << " " << c.checked;
  }
}

TEST_F(DrcListTest, CountingModesCountAndCollectConflictsWithoutRecords) {
  double box[4] = {0, 0, 1, 1};
  int l0 = 0, l1 = 1;
  drc_st.level = 0;  // checked level net 5
  // Net 5 against net 5 counts in DRC_MODE_COUNT but not in DRC_MODE_COUNTNET, which wants
  // different nets. With shortsonly a found distance of 0.01 still counts and 0.02 does not.
  struct Case {
    int mode, shortsonly;
    int *level;
    double found;
    int counted;
  } cases[] = {
      {DRC_MODE_COUNT, 0, &l0, 5, 1},    {DRC_MODE_COUNTNET, 0, &l0, 5, 0},
      {DRC_MODE_COUNTNET, 0, &l1, 5, 1}, {DRC_MODE_COUNT, 1, &l1, 0.02, 0},
      {DRC_MODE_COUNT, 1, &l1, 0.01, 1},
  };
  for (const Case &c : cases) {
    // The counter adds up over calls, so it is cleared for each case.
    drc_st.mode = c.mode, drc_st.shortsonly = c.shortsonly, drc_st.conflicts = 0;
    ASSERT_EQ(drc_report(a, b, box, box, 0, 1, c.found, DRC_ERR_DIST, 0, c.level, 0), 0);
    EXPECT_EQ(drc_st.conflicts, c.counted);
  }
  EXPECT_EQ(drc_errcount(), 0);
  // Conflict list mode: each other node once.
  drc_setconflictlist(1);
  drc_st.mode = DRC_MODE_COUNT, drc_st.shortsonly = 0, drc_st.conflicts = 0;
  ldm_tab.conflicts = nullptr;
  // All three calls are counted, but the second report of a does not chain it again. Nodes are put
  // in front, so b comes before a.
  for (LdmNode *o : {a, b, a}) drc_report(o, b, box, box, 0, 1, 0, DRC_ERR_DIST, 0, nullptr, 0);
  drc_setconflictlist(0);
  EXPECT_EQ(drc_st.conflicts, 3);
  ASSERT_EQ(ldm_tab.conflicts, b);
  ASSERT_EQ(b->nextconf, a);
  ldm_tab.conflicts = nullptr;
  drc_st.mode = DRC_MODE_RECORD;
}

TEST_F(DrcListTest, ListOperationsCallTheMarkerForOldAndNewRecords) {
  drc_setmarker(recmarker);
  ASSERT_EQ(report(a, 0, b, 1, {0, 0, 1, 1}, 1, 0), 0);
  int old1 = drc_errhead();
  ASSERT_EQ(report(a, 0, b, 1, {5, 5, 6, 6}, 1, 0, DRC_ERR_HEIGHT), 0);
  int old2 = drc_errhead();
  // Records made up to here count as old, later ones as new.
  drc_setmark();
  ASSERT_EQ(report(a, 0, b, 1, {9, 9, 9.5, 9.5}, 1, 0), 0);
  int fresh = drc_errhead();
  drc_drawnew(recmarker);
  // marks was not cleared since the start, so this also shows that the three reports drew nothing
  // themselves. Mode 2 draws a record, mode 1 erases it.
  EXPECT_EQ(marks, (std::vector<std::pair<int, int>>{{fresh, 2}}));
  // A new record is not erased when removed; an old one is.
  marks.clear();
  drc_delerror(fresh);
  EXPECT_TRUE(marks.empty());
  EXPECT_EQ(ldm_entry(fresh)->TYP, LDM_ITEM_FREE);
  drc_delerror(old2);
  EXPECT_EQ(marks, (std::vector<std::pair<int, int>>{{old2, 1}}));
  EXPECT_EQ(drc_errcount(), 1);
  EXPECT_EQ(drc_errhead(), old1);
  // Merging a report into an old record erases the old marker.
  marks.clear();
  // The box touches the record old1 (0..1) at x = 1. The merged record replaces it and is not
  // drawn here; the one call is the erasing of old1.
  ASSERT_EQ(report(a, 0, b, 1, {1, 0, 2, 1}, 1, 0), 0);
  EXPECT_EQ(marks, (std::vector<std::pair<int, int>>{{old1, 1}}));
  EXPECT_EQ(drc_errcount(), 1);

  ASSERT_EQ(report(a, 0, b, 1, {50, 50, 60, 60}, 1, 0, DRC_ERR_DUPSEG), 0);
  marks.clear();
  drc_delkind(recmarker, DRC_ERR_DUPSEG);
  // One erasing call is expected although this record was made after drc_setmark, unlike the
  // silent drc_delerror of a new record above.
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(drc_errcount(), 1);
  EXPECT_EQ(drc_errrecord(drc_errhead())->kind, DRC_ERR_DIST);

  // A record whose figure is deleted at the current level is dropped.
  LdmNode *c = place(poly(LDM_POLY_COPPER, 0, {{0, 0}, {1, 0}, {1, 1}}));
  ASSERT_EQ(report(c, 0, a, 1, {70, 0, 71, 1}, 1, 0), 0);
  int dead = drc_errhead();
  // Deleting c leaves its record in the list until drc_dropdead. The record of a and b must
  // survive that call, as both items still exist.
  ldm_delnode(c);
  marks.clear();
  drc_dropdead(recmarker);
  EXPECT_EQ(marks, (std::vector<std::pair<int, int>>{{dead, 1}}));
  EXPECT_EQ(drc_errcount(), 1);

  int last = drc_errhead();
  marks.clear();
  drc_clearerrors(recmarker);
  EXPECT_EQ(marks, (std::vector<std::pair<int, int>>{{last, 1}}));
  EXPECT_EQ(drc_errhead(), -1);
  EXPECT_EQ(drc_errcount(), 0);
  EXPECT_EQ(ldm_entry(last)->TYP, LDM_ITEM_FREE);
}

TEST_F(DrcListTest, FreeingTheListReleasesEveryRecordEntry) {
  std::vector<int> entries;
  for (int i = 0; i < 5; i++) {
    // Boxes one unit wide at steps of ten never touch. If they merged, entries collected earlier
    // would already be free.
    ASSERT_EQ(report(a, 0, b, 1, {10.0 * i, 0, 10.0 * i + 1, 1}, 1, 0), 0);
    entries.push_back(drc_errhead());
  }
  // One reference per entry means that a single release by the list frees it.
  for (int e : entries) EXPECT_EQ(ldm_entry(e)->REFCNT, 1);
  drc_freeerrlist();
  for (int e : entries) EXPECT_EQ(ldm_entry(e)->TYP, LDM_ITEM_FREE);
  EXPECT_EQ(drc_errcount(), 0);
}

TEST_F(DrcListTest, AddedRecordTakesKindAndFlagsFromOneValue) {
  double box1[4] = {0, 0, 10, 10}, box2[4] = {5, 5, 20, 20};
  int lev = 1;
  // The last number packs kind and flags: the kind in the low 16 bits, the flags from bit 17 up.
  // Bit 16 is left for the hidden state, which drc_errtyp adds as 65536 further down.
  ASSERT_EQ(
      drc_adderror(a, a, &lev, box1, 3, box2, -1, 4, 2, DRC_ERR_FILLNOTE | (3 << 17), recmarker),
      0);
  const DrcError *r = drc_errrecord(drc_errhead());
  EXPECT_EQ(r->kind, DRC_ERR_FILLNOTE);
  EXPECT_EQ(r->flags, 3);
  EXPECT_EQ(r->LAYER, 3);
  // The record box is the overlap of the two boxes, 5..10, not their union.
  EXPECT_EQ(r->RLX, 5);
  EXPECT_EQ(r->RUX, 10);
  EXPECT_EQ(r->fig[0].net, 6);
  EXPECT_EQ(r->fig[1].net, -1);
  EXPECT_EQ(r->hidden, 0);
  EXPECT_EQ(drc_errtyp(r), DRC_ERR_FILLNOTE + 3 * 131072);
  ASSERT_EQ(drc_hideerror(id(*r).c_str()), 0);
  EXPECT_EQ(drc_errtyp(r), DRC_ERR_FILLNOTE + 65536 + 3 * 131072);
}

TEST_F(DrcListTest, IdentifiersRoundToHundredthsOfAMillimetreAndCut) {
  // Lengths go from internal units to hundredths of a millimetre, rounded: 100.4 / 37.795 = 2.656
  // mm gives 266, and -0.2 gives -1. A variant puts a prefix of four characters in front, so 7
  // gives "v07_" while 100 fills it as "v100" and leaves no underscore.
  struct Case {
    const char *name;
    float v[6];
    int layer, kind, variant;
    const char *id;
  } cases[] = {
      {"rounding", {100.4f, -0.2f, 0, 37.795277f, 11.338583f, 0}, 3, 1, 0, "266_-1_0_100_30_0_3_1"},
      {"variant 7", {1, 2, 3, 4, 5, 6}, -1, 2, 7, "v07_3_5_8_11_13_16_-1_2"},
      {"variant 100", {1, 2, 3, 4, 5, 6}, 1040, 10, 100, "v1003_5_8_11_13_16_1040_10"},
      {"cut to the widths",
       {-1e9f, 1e9f, 0, 0, 0, 0},
       -123456,
       123456,
       55,
       "v55_-2645833_26458333_0_0_0_0_-1234_579"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    DrcError r{};
    r.RLX = c.v[0], r.RLY = c.v[1], r.RUX = c.v[2], r.RUY = c.v[3];
    r.CHKDIST = c.v[4], r.ERRDIST = c.v[5];
    // Fields are cut, not rejected: lengths to 8 characters with the sign, the layer to 5, the
    // kind to 3. The kind first loses its high bits, so 123456 becomes 57920 and then "579".
    r.LAYER = c.layer, r.kind = c.kind;
    ldm_elem.variant = c.variant;
    EXPECT_EQ(id(r), c.id);
  }
  // The longest identifier.
  DrcError r{};
  // Widest value in each field: prefix 4, six lengths of 8 with an underscore each, layer 5,
  // underscore, kind 3, which makes 4 + 54 + 5 + 1 + 3 = 67 characters.
  r.RLX = r.RLY = r.RUX = r.RUY = r.CHKDIST = r.ERRDIST = -1e30f;
  r.LAYER = -100000, r.kind = 99999;
  ldm_elem.variant = 99;
  char buf[DRC_IDMAX + 1];
  EXPECT_EQ(drc_errorid(&r, buf), DRC_IDMAX);
  ldm_elem.variant = 0;
}

TEST_F(DrcListTest, HidingAndShowingRenewTheHiddenFlags) {
  ASSERT_EQ(report(a, 0, b, 1, {0, 0, 10, 10}, 12, 3), 0);
  ASSERT_EQ(report(a, 0, b, 1, {20, 0, 30, 10}, 12, 3), 0);
  DrcError *newer = drc_errrecord(drc_errhead());
  DrcError *older = drc_errrecord(drc_errnext(drc_errhead()));
  std::string plain = id(*older);
  ASSERT_EQ(drc_hideerror(plain.c_str()), 0);
  // Hiding the same identifier twice must not add a second entry.
  ASSERT_EQ(drc_hideerror(plain.c_str()), 0);
  EXPECT_EQ(drc_hidden.count, 1);
  EXPECT_EQ(older->hidden, 1);
  EXPECT_EQ(newer->hidden, 0);
  EXPECT_EQ(drc_countkind(DRC_ERR_DIST, 1), 1);
  EXPECT_EQ(drc_countkind(DRC_ERR_DIST, 0), 1);
  // A new record gets its flag when it is made.
  ASSERT_EQ(report(a, 0, b, 1, {0, 0, 10, 10}, 12, 3), 0);
  EXPECT_EQ(drc_errrecord(drc_errhead())->hidden, 1);
  drc_showerror("never hidden");
  EXPECT_EQ(drc_hidden.count, 1);
  EXPECT_EQ(drc_errrecord(drc_errhead())->hidden, 1);
  // Under a variant the plain identifier is tried second.
  ldm_elem.variant = 7;
  // The identifier of the head record now starts with "v07_" and is not in the hidden list, but
  // its plain form is, so the record stays hidden.
  drc_markallhidden();
  EXPECT_EQ(drc_errrecord(drc_errhead())->hidden, 1);
  std::string v07 = id(*newer);
  EXPECT_EQ(v07.substr(0, 4), "v07_");
  ASSERT_EQ(drc_hideerror(v07.c_str()), 0);
  EXPECT_EQ(newer->hidden, 1);
  ldm_elem.variant = 8;
  // Hidden under variant 7 only: neither the "v08_" identifier nor the plain one of this record is
  // in the list, so its flag is cleared.
  drc_markallhidden();
  EXPECT_EQ(newer->hidden, 0);
  ldm_elem.variant = 0;
  drc_showerror(plain.c_str());
  EXPECT_EQ(drc_errrecord(drc_errhead())->hidden, 0);
  // The "v07_" entry is still in the hidden list but matches nothing while the variant is 0.
  EXPECT_EQ(drc_countkind(DRC_ERR_DIST, 1), 0);
}

TEST_F(DrcListTest, FailedAllocationInAMergeLosesNoRecord) {
  ASSERT_EQ(report(a, 0, b, 1, {0, 0, 10, 10}, 12, 3), 0);
  ASSERT_EQ(report(a, 0, b, 1, {20, 0, 30, 10}, 12, 3), 0);
  // Fails the first allocation, then the second and so on, until a run finishes without reaching
  // the failing one.
  for (long n = 1;; n++) {
    tst_failalloc(n);
    // The box 10..20 touches both records, so success means one record over 0..30.
    int rc = report(a, 0, b, 1, {10, 0, 20, 10}, 12, 1);
    bool fired = tst_allocfired();
    // Disarmed before the checks and the rebuilding, which must not meet the failure themselves.
    tst_failalloc(0);
    auto r = records();
    // Success with a fired failure is allowed, provided the merge is complete. The two records are
    // then restored, since the merge used them up.
    if (rc == 0) {
      ASSERT_EQ(r.size(), 1u);
      EXPECT_EQ(r[0]->RLX, 0);
      EXPECT_EQ(r[0]->RUX, 30);
      if (!fired) break;
      // Put the two records back for the next run.
      drc_freeerrlist();
      ASSERT_EQ(report(a, 0, b, 1, {0, 0, 10, 10}, 12, 3), 0);
      ASSERT_EQ(report(a, 0, b, 1, {20, 0, 30, 10}, 12, 3), 0);
    } else {
      // An error may come only from the injected failure, and both records must then be unchanged
      // and in their old order, newest first.
      ASSERT_TRUE(fired);
      ASSERT_EQ(r.size(), 2u) << n;
      EXPECT_EQ(r[0]->RLX, 20);
      EXPECT_EQ(r[1]->RLX, 0);
    }
  }
}

// A board with known errors of every kind, some of them hidden.
TEST_F(DrcListTest, CountersAndReportLines) {
  ldm_elem.cls = 100;
  // Netlist: parts U1 (placed, right macro), U2 (placed, other macro), U3 (not placed).
  int m1 = macro(101, "dip8"), m2 = macro(101, "so8");
  ASSERT_EQ(netlist(path("n.vdb"), {{"A", 5}, {"B", 6}},
                    {{"U1", "dip8"}, {"U2", "dip8"}, {"U3", "dip8"}}),
            0);
  for (int i = 0; i < ldm_net.nparts; i++) ASSERT_EQ(ldm_net.parts[i].MACRO, m1);
  // The use marks are set by hand for U1 and U2, so U3 is the one part counted as missing.
  ldm_net.parts[0].USED = 1, ldm_net.parts[1].USED = 1;
  place(ref("U1", 0, 0, 0, 0, 0, m1));
  place(ref("U2", 0, 0, 0, 0, 0, m2));
  // Levels (the netlist read emptied them): 0 net 5, 1 net 6, 2 and 3 short, 4 net 5 again.
  for (int net : {5, 6, -1, -1, 5}) addlevel(net);
  // Power layer 0: an area with an overlap mark holding one without and one outside.
  auto area = [](char overlap, char outside) {
    auto *p = static_cast<LdmPowArea *>(ldm_allocrec(1, sizeof(LdmPowArea), 1));
    p->overlap = overlap, p->outside = outside;
    return ldm_newentry(p, LDM_ITEM_POWAREA);
  };
  int outer = area(1, 0), inner1 = area(0, 0), inner2 = area(0, 1);
  // REF leads to the first area inside another, NXT to its neighbour at the same depth. The count
  // of 2 below needs the walk to reach inner2 by way of inner1, which has no fault itself.
  ldm_entry(outer)->REF = inner1;
  ldm_entry(inner1)->NXT = inner2;
  ldm_power.root[0] = outer;

  struct Rec {
    int kind;
    int olevel;  // level of the other item; the checked one is on level 1 (net 6)
    bool hidden;
  } recs[] = {
      {DRC_ERR_DIST, 0, false},     {DRC_ERR_DIST, 1, false},     {DRC_ERR_DIST, 1, true},
      {DRC_ERR_DOCDIST, 0, false},  {DRC_ERR_HEIGHT, 0, false},   {DRC_ERR_HEIGHT, 0, true},
      {DRC_ERR_PARTSIDE, 0, false}, {DRC_ERR_PARTTYPE, 0, false}, {DRC_ERR_DUPSEG, 1, false},
      {DRC_ERR_DUPSEG, 1, false},   {DRC_ERR_DUPSEG, 1, true},
  };
  double x = 0;
  for (const Rec &r : recs) {
    // olevel 1 puts both items on net 6, an error against the own net; olevel 0 sets net 5 against
    // net 6. The step of 10 in x keeps records from merging and their identifiers distinct.
    ASSERT_EQ(report(a, r.olevel, b, 1, {x, 0, x + 1, 1}, 12, 1, r.kind), 0);
    if (r.hidden) {
      // The record just made is at the head. Its identifier is unique, so no other record gets
      // hidden with it.
      ASSERT_EQ(drc_hideerror(id(*drc_errrecord(drc_errhead())).c_str()), 0);
    }
    x += 10;
  }
  double box[4] = {x, 0, x + 1, 1};
  ASSERT_EQ(drc_adderror(a, a, nullptr, box, 0, box, 0, 0, 0, DRC_ERR_FILLNOTE, nullptr), 0);

  EXPECT_EQ(drc_countkind(DRC_ERR_DIST, 0), 2);
  EXPECT_EQ(drc_countkind(DRC_ERR_DIST, 1), 1);
  EXPECT_EQ(drc_countsamenet(0), 1);
  EXPECT_EQ(drc_countsamenet(1), 1);
  // Two visible copper distance records and one documentary record.
  EXPECT_EQ(drc_countdist(0), 3);
  EXPECT_EQ(drc_countkind(DRC_ERR_DUPSEG, 0), 2);
  // The two levels mapped to -1.
  EXPECT_EQ(drc_countshorts(), 2);
  EXPECT_EQ(drc_counterrors(), 2);
  EXPECT_EQ(drc_countunplaced(), 1);
  EXPECT_EQ(drc_countparttype(), 1);
  EXPECT_EQ(drc_countopen(), 3);  // 5 levels with a net or a short, 2 nets
  EXPECT_EQ(drc_counthidden(), 3);
  EXPECT_EQ(drc_statuscount(), 2 + 3 + 2);  // kind 9 is not counted
  char buf[2000];
  int n = drc_reportlines(buf, sizeof buf);
  EXPECT_EQ(n, (int)std::strlen(buf));
  EXPECT_STREQ(buf,
               "Anzahl Kurzschluesse ...........: 2\n"
               "Anzahl Kupferabstandsfehler ....: 2 (davon 1 gegen eigenes Netz)\n"
               "Anzahl Dokumentarabstandsfehler : 1\n"
               "Anzahl Hoehenfehler ............: 1\n"
               "Anzahl Versorgungsfehler .......: 2\n"
               "Anzahl fehlender Bauteile ......: 1\n"
               "Anzahl Bauteiltypfehler ........: 1\n"
               "Anzahl Bauteilseitenfehler .....: 1\n"
               "Anzahl Fuellpolygonhinweise ....: 1\n"
               "Anzahl ausgeblendete Fehler ....: 3\n"
               "Anzahl doppelte Bahnsegmente ...: 2\n");
  char small[20];
  // The full length is returned even when the text is cut, as snprintf does. The buffer of 20
  // holds 19 characters and the terminator.
  EXPECT_EQ(drc_reportlines(small, sizeof small), n);
  EXPECT_EQ(std::strlen(small), sizeof small - 1);
  // Outside a layout the part counters are 0.
  ldm_elem.cls = 101;
  EXPECT_EQ(drc_countunplaced(), 0);
  EXPECT_EQ(drc_countparttype(), 0);
  // Detaches the hand-made area tree before the fixture is taken down.
  ldm_power.root[0] = -1;
}

}  // namespace
