// Connection segment store: adding, splitting, deleting and joining segments, bus taps carried
// from version to version, the point and net queries, and random edits against a brute-force
// model on unit intervals.
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "sch_testutil.h"

using namespace sch;

namespace {

// A segment as compared: start, end, bus byte, point flags at both ends.
struct S {
  int start, end, bus = 0, sflags = 0, eflags = 0;
  bool operator==(const S &o) const {
    return std::tie(start, end, bus, sflags, eflags) ==
           std::tie(o.start, o.end, o.bus, o.sflags, o.eflags);
  }
};

std::ostream &operator<<(std::ostream &os, const S &s) {
  return os << "[" << s.start << "," << s.end << " bus " << s.bus << " pt " << s.sflags << "/"
            << s.eflags << "]";
}

// The spans of the visible line (orient, fixed).
std::vector<std::pair<int, int>> spansof(int orient, int fixed);

// The segments of the visible line (orient, fixed); empty without one.
std::vector<S> segsof(int orient, int fixed) {
  std::vector<S> out;
  SedNode *n = sed_conlinefind(orient, fixed);
  auto *l = n ? static_cast<SedConLine *>(sed_obj(n->object)->data) : nullptr;
  for (int i = 0; l && i < l->count; i++) {
    const SedConSeg &s = l->segs[i];
    out.push_back({s.start, s.end, s.bus, s.sflags, s.eflags});
  }
  return out;
}

std::vector<std::pair<int, int>> spansof(int orient, int fixed) {
  std::vector<std::pair<int, int>> out;
  for (const S &s : segsof(orient, fixed)) out.emplace_back(s.start, s.end);
  return out;
}

SedConLine *lineof(SedNode *n) { return static_cast<SedConLine *>(sed_obj(n->object)->data); }

// The taps on a line node's chain: (position, segment, name).
std::vector<std::tuple<int, int, std::string>> tapsof(SedNode *n) {
  std::vector<std::tuple<int, int, std::string>> out;
  for (int t = sed_obj(n->object)->first; t >= 0; t = sed_obj(t)->next) {
    auto *b = static_cast<SedBusTap *>(sed_obj(t)->data);
    out.emplace_back(b->pos, b->seg, b->name);
  }
  return out;
}

std::vector<std::pair<SedNode *, int>> redraws;
void record(SedNode *n, int mode) { redraws.emplace_back(n, mode); }

class ConTest : public SchTest {
 protected:
  static SedNode *add(int x1, int y1, int x2, int y2, int bus = 0, int rule = -1) {
    SedNode *out = nullptr;
    EXPECT_EQ(sed_addconseg(x1, y1, x2, y2, rule, bus, &out, record), 0);
    return out;
  }
  // A segment rule object holding one inline assignment.
  static int segrule(const char *text) {
    int slot = -1;
    EXPECT_EQ(rul_attach(SED_ROBJ_SEG, -1, &text, 1, nullptr, &slot), 0);
    return slot;
  }
  void SetUp() override {
    SchTest::SetUp();
    redraws.clear();
  }
};

// ---- Adding ---------------------------------------------------------------------------------

struct Add {
  int x1, y1, x2, y2, bus;
};
struct Expect {
  int orient, fixed;
  std::vector<S> segs;
};
struct AddCase {
  const char *name;
  std::vector<Add> adds;
  std::vector<Expect> lines;
};

TEST_F(ConTest, AddedSegmentsMergeSplitAndKeepWhatTheyCover) {
  const AddCase cases[] = {
      {"touching ends merge", {{0, 0, 10, 0, 0}, {10, 0, 20, 0, 0}}, {{0, 0, {{0, 20}}}}},
      {"a perpendicular end keeps the break",
       {{10, 0, 10, 5, 0}, {0, 0, 10, 0, 0}, {20, 0, 10, 0, 0}},
       {{0, 0, {{0, 10}, {10, 20}}}, {1, 10, {{0, 5}}}}},
      {"an end inside a perpendicular segment splits it",
       {{5, -5, 5, 5, 0}, {0, 0, 5, 0, 0}},
       {{1, 5, {{-5, 0, 0, 0, 2}, {0, 5, 0, 2, 0}}}, {0, 0, {{0, 5}}}}},
      {"an overlap keeps the covered bus byte",
       {{0, 0, 10, 0, 1}, {5, 0, 20, 0, 0}},
       {{0, 0, {{0, 20, 1}}}}},
      {"a covered range adds nothing", {{0, 0, 10, 0, 0}, {2, 0, 8, 0, 0}}, {{0, 0, {{0, 10}}}}},
      {"a range across two segments fills the gap",
       {{3, -5, 3, 0, 0}, {0, 0, 3, 0, 0}, {6, 0, 9, 0, 0}, {1, 0, 8, 0, 0}},
       {{0, 0, {{0, 3}, {3, 9}}}}},
      {"crossing lines stay apart",
       {{-5, 0, 5, 0, 0}, {0, -5, 0, 5, 0}},
       {{0, 0, {{-5, 5}}}, {1, 0, {{-5, 5}}}}},
      {"a diagonal, a point and a range beyond the limit add nothing",
       {{0, 0, 5, 5, 0}, {3, 3, 3, 3, 0}, {0, 1, 40000, 1, 0}, {-32513, 2, 0, 2, 0}},
       {{0, 0, {}}, {1, 3, {}}, {0, 1, {}}, {0, 2, {}}}},
      {"the limits themselves are accepted",
       {{-32512, 0, 32512, 0, 0}},
       {{0, 0, {{-32512, 32512}}}}},
      // a line whose fixed coordinate lies beyond the limit would be saved and then refused by
      // every load as damage
      {"a line beyond the limit adds nothing",
       {{32513, 0, 32513, 10, 0}, {0, -32513, 10, -32513, 0}, {32512, 0, 32512, 10, 0}},
       {{1, 32513, {}}, {0, -32513, {}}, {1, 32512, {{0, 10}}}}},
  };
  for (const AddCase &c : cases) {
    SCOPED_TRACE(c.name);
    sed_modelreset();
    ASSERT_EQ(sed_undoinit(), 0);
    for (const Add &a : c.adds) add(a.x1, a.y1, a.x2, a.y2, a.bus);
    for (const Expect &e : c.lines) EXPECT_EQ(segsof(e.orient, e.fixed), e.segs);
    checkinvariants();
  }
}

TEST_F(ConTest, EveryAddMakesANewVersionAndRecordsTheSegmentInsertedLast) {
  SedNode *first = add(0, 0, 10, 0);
  EXPECT_EQ(sed_fig.lastseg, 0);
  redraws.clear();
  SedNode *again = add(2, 0, 8, 0);
  ASSERT_NE(again, first);
  EXPECT_FALSE(sed_nodevisible(first));
  EXPECT_EQ(sed_fig.lastseg, -1);
  EXPECT_EQ(redraws, (std::vector<std::pair<SedNode *, int>>{{first, 1}, {again, 2}}));
  add(20, -5, 20, 5);
  add(20, 0, 30, 0);               // splits x = 20 at 0: a break at 20
  SedNode *n = add(10, 0, 20, 0);  // fills [10, 20], merged into [0, 20] before the break
  EXPECT_EQ(segsof(0, 0), (std::vector<S>{{0, 20}, {20, 30}}));
  EXPECT_EQ(sed_fig.lastseg, 0);
  EXPECT_EQ(lineof(n)->count, 2);
}

TEST_F(ConTest, SegmentsWithDifferentRulesNeverMerge) {
  int a = segrule(":dgr_rules:glued=1;"), b = segrule(":dgr_rules:glued=0;");
  add(0, 0, 10, 0, 0, a);
  add(10, 0, 20, 0, 0, b);
  EXPECT_EQ(segsof(0, 0), (std::vector<S>{{0, 10}, {10, 20}}));
  add(20, 0, 30, 0, 0, b);  // the same rules as its neighbour: merged
  EXPECT_EQ(segsof(0, 0), (std::vector<S>{{0, 10}, {10, 30}}));
  SedConLine *l = lineof(sed_conlinefind(0, 0));
  for (int i = 0; i < l->count; i++) {
    EXPECT_NE(l->segs[i].rule, a);  // copies, never the source
    EXPECT_NE(l->segs[i].rule, b);
  }
  EXPECT_EQ(rul_samerules(SED_ROBJ_SEG, l->segs[1].rule, SED_ROBJ_SEG, b), 0);
  EXPECT_EQ(rul_samerules(SED_ROBJ_SEG, l->segs[0].rule, SED_ROBJ_SEG, b), 1);
}

// ---- Deleting, splitting, joining -----------------------------------------------------------

TEST_F(ConTest, DeletingAndCuttingSegments) {
  SedNode *only = add(0, 0, 10, 0);
  redraws.clear();
  EXPECT_EQ(sed_delconseg(only, 0, 1, 0, record), 0);  // the only segment: the line goes
  EXPECT_FALSE(sed_nodevisible(only));
  EXPECT_EQ(sed_conlinefind(0, 0), nullptr);
  EXPECT_EQ(redraws, (std::vector<std::pair<SedNode *, int>>{{only, 1}}));

  SedNode *n = add(0, 5, 10, 5);
  EXPECT_EQ(sed_delconseg(n, 1, 1, 0, record), -1);
  EXPECT_EQ(sed_delconseg(n, -1, 1, 0, record), -1);
  lineof(n)->segs[0].flags |= SED_SEG_GLUED;
  EXPECT_EQ(sed_delconseg(n, 0, 1, 0, record), 1);
  EXPECT_TRUE(sed_nodevisible(n));
  EXPECT_EQ(segsof(0, 5), (std::vector<S>{{0, 10}}));

  add(15, 5, 30, 5);
  add(20, 5, 20, 9);  // ends on the line: breaks at 20 and 25
  add(25, 0, 25, 5);
  EXPECT_EQ(segsof(0, 5),
            (std::vector<S>{{0, 10}, {15, 20, 0, 0, 2}, {20, 25, 0, 2, 2}, {25, 30, 0, 2, 0}}));
  EXPECT_EQ(sed_conlinecut(sed_conlinefind(0, 5), 1, 1, record), 0);  // join 1 into 2
  EXPECT_EQ(segsof(0, 5), (std::vector<S>{{0, 10}, {15, 25, 0, 0, 2}, {25, 30, 0, 2, 0}}));
  EXPECT_EQ(sed_conlinecut(sed_conlinefind(0, 5), 1, 0, record), 0);
  EXPECT_EQ(segsof(0, 5), (std::vector<S>{{0, 10}, {25, 30}}));
  checkinvariants();
}

// A segment ending on a perpendicular line is deleted with tidying: the perpendicular line split
// at its end is joined again unless something still holds the break.
TEST_F(ConTest, DeletingWithTidyingRejoinsTheSplitPerpendicularLine) {
  struct Case {
    const char *name;
    int pinflag;  // a pin contact at the break
    int marks;    // group marks of the two halves (bit 0 lower, bit 1 upper)
    int groupcheck;
    bool rightside;  // a second segment ends at the same point from the other side
    std::vector<S> vertical;
  } cases[] = {
      {"free end joins", 0, 0, 0, false, {{-5, 5}}},
      {"a pin contact holds the break",
       SED_PT_PIN,
       0,
       0,
       false,
       {{-5, 0, 0, 0, 3}, {0, 5, 0, 3, 0}}},
      {"different group marks with the check", 0, 1, 1, false, {{-5, 0, 0, 0, 2}, {0, 5, 0, 2, 0}}},
      {"different group marks without the check", 0, 1, 0, false, {{-5, 5}}},
      {"equal group marks with the check", 0, 3, 1, false, {{-5, 5}}},
      {"an end that was not free", 0, 0, 0, true, {{-5, 0, 0, 0, 2}, {0, 5, 0, 2, 0}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sed_modelreset();
    ASSERT_EQ(sed_undoinit(), 0);
    add(5, -5, 5, 5);
    add(0, 0, 5, 0);
    if (c.rightside) add(5, 0, 9, 0);
    SedConLine *v = lineof(sed_conlinefind(1, 5));
    v->segs[0].eflags |= static_cast<unsigned char>(c.pinflag);
    v->segs[1].sflags |= static_cast<unsigned char>(c.pinflag);
    if (c.marks & 1) v->segs[0].flags |= SED_SEG_GROUP;
    if (c.marks & 2) v->segs[1].flags |= SED_SEG_GROUP;
    ASSERT_EQ(sed_delconseg(sed_conlinefind(0, 0), 0, 1, c.groupcheck, record), 0);
    EXPECT_EQ(segsof(1, 5), c.vertical);
    std::vector<S> left = c.rightside ? std::vector<S>{{5, 9}} : std::vector<S>{};
    EXPECT_EQ(segsof(0, 0), left);
  }
}

TEST_F(ConTest, SplittingAndJoiningAtAPoint) {
  SedNode *n = add(0, 0, 10, 0);
  EXPECT_EQ(sed_consplitline(0, 0, 0, record), 0);  // an end: nothing to split
  EXPECT_EQ(sed_consplitline(0, 0, 20, record), 0);
  EXPECT_EQ(sed_consplitline(0, 7, 5, record), 0);  // no such line
  EXPECT_EQ(sed_conlinefind(0, 0), n);
  EXPECT_EQ(sed_consplitline(0, 0, 4, nullptr), 0);
  EXPECT_EQ(segsof(0, 0), (std::vector<S>{{0, 4, 0, 0, 2}, {4, 10, 0, 2, 0}}));
  lineof(sed_conlinefind(0, 0))->segs[0].eflags |= SED_PT_PIN;
  redraws.clear();
  SedNode *split = sed_conlinefind(0, 0);
  EXPECT_EQ(sed_conjoinat(0, 0, 4, 1, 0, record), 0);  // the pin holds it: only redrawn
  EXPECT_EQ(redraws, (std::vector<std::pair<SedNode *, int>>{{split, 1}, {split, 2}}));
  EXPECT_EQ(sed_conlinefind(0, 0), split);
  EXPECT_EQ(sed_conjoinat(0, 0, 4, 0, 0, record), 0);  // mode 0 never joins
  EXPECT_EQ(sed_conlinefind(0, 0), split);
  EXPECT_EQ(sed_conjoinat(0, 0, 4, 2, 0, record), 0);  // mode 2 always
  EXPECT_EQ(segsof(0, 0), (std::vector<S>{{0, 10, 0, 0, 0}}));

  SedConLine *rec = linerec(0, 0, {{0, 10}, {10, 20}});
  EXPECT_EQ(sed_consplitrec(&rec, 10), 0);  // the common end of two: nothing
  EXPECT_EQ(rec->count, 2);
  EXPECT_EQ(sed_consplitrec(&rec, 15), 0);
  ASSERT_EQ(rec->count, 3);
  EXPECT_EQ(rec->segs[1].end, 15);
  EXPECT_EQ(rec->segs[2].start, 15);
  EXPECT_EQ(rec->segs[2].sflags, SED_PT_SEG);
  utl_free(rec);
}

// ---- Bus taps -------------------------------------------------------------------------------

class TapTest : public ConTest {
 protected:
  void SetUp() override {
    ConTest::SetUp();
    tapmacro_ = macro(SED_CLASS_LABEL, "tap");
  }
  // A bus line y = 0 over [0, 20] with taps "D0" at 5 and "D1" at 15, shown by a node.
  SedNode *busline() {
    int l = line(0, 0, {{0, 20, 1}});
    int t0 = bustap("D0", 5, 0, tapmacro_), t1 = bustap("D1", 15, 0, tapmacro_);
    sed_obj(l)->first = t0;
    sed_obj(t0)->next = t1;
    return node(l);
  }
  int tapmacro_ = -1;
};

TEST_F(TapTest, TapsAreCarriedToEveryNewVersionOfTheirLine) {
  SedNode *old = busline();
  add(10, -5, 10, 0);  // splits the bus at 10
  SedNode *n = sed_conlinefind(0, 0);
  ASSERT_NE(n, old);
  EXPECT_EQ(tapsof(n),
            (std::vector<std::tuple<int, int, std::string>>{{5, 0, "D0"}, {15, 1, "D1"}}));
  EXPECT_EQ(tapsof(old).size(), 2u);  // the old version keeps its own
  EXPECT_EQ(sed_obj(tapmacro_)->refcount, 4);
  commit();  // the old version is still shown at the level before
  checkinvariants();
}

TEST_F(TapTest, TapsGoWhenTheBusFlagIsClearedOrTheirSegmentIsGone) {
  SedNode *n = busline();
  add(10, -5, 10, 0);
  n = sed_conlinefind(0, 0);
  setnets(n, {4, 4});
  ASSERT_EQ(sed_setsegbus(n, 0, 0, record), 0);
  SedNode *cleared = sed_conlinefind(0, 0);
  EXPECT_EQ(segsof(0, 0), (std::vector<S>{{0, 10, 0, 0, 2}, {10, 20, 0, 2, 0}}));
  EXPECT_TRUE(tapsof(cleared).empty());

  sed_modelreset();
  ASSERT_EQ(sed_undoinit(), 0);
  tapmacro_ = macro(SED_CLASS_LABEL, "tap");
  busline();
  add(10, -5, 10, 0);
  ASSERT_EQ(sed_delconseg(sed_conlinefind(0, 0), 1, 0, 0, record), 0);
  EXPECT_EQ(tapsof(sed_conlinefind(0, 0)),
            (std::vector<std::tuple<int, int, std::string>>{{5, 0, "D0"}}));
  checkinvariants();
}

TEST_F(TapTest, CopyingTapsByTheirSegmentCallsBackAndNeverDuplicates) {
  SedNode *old = busline();
  SedNode *n = add(0, 0, 20, 0);  // a new version of the same line, with its taps
  ASSERT_EQ(tapsof(n).size(), 2u);
  std::vector<std::tuple<int, int, int, int>> calls;
  static std::vector<std::tuple<int, int, int, int>> *seen;
  seen = &calls;
  auto fn = [](int nl, int nt, int sl, int st) {
    seen->emplace_back(nl, nt, sl, st);
    return 0;
  };
  EXPECT_EQ(sed_copybustaps(n, old, -1, 0, 0, fn), 0);  // both are there already
  EXPECT_EQ(tapsof(n).size(), 2u);
  EXPECT_TRUE(calls.empty());

  // the taps of segment 0 onto the segment holding both the tap and [start, end]
  SedNode *bare = node(line(0, 3, {{0, 8}, {8, 20}}));
  EXPECT_EQ(sed_copybustaps(bare, old, 0, 9, 14, fn), 0);  // D0 at 5: [0, 8] lacks [9, 14]
  EXPECT_EQ(tapsof(bare), (std::vector<std::tuple<int, int, std::string>>{{15, 1, "D1"}}));
  EXPECT_EQ(lineof(bare)->segs[0].bus, 0);
  EXPECT_EQ(lineof(bare)->segs[1].bus, 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(std::get<0>(calls[0]), bare->object);
  EXPECT_EQ(std::get<2>(calls[0]), old->object);
  EXPECT_EQ(sed_copybustaps(bare, old, 0, 2, 6, fn), 0);  // D1 at 15: [8, 20] lacks [2, 6]
  EXPECT_EQ(tapsof(bare),
            (std::vector<std::tuple<int, int, std::string>>{{5, 0, "D0"}, {15, 1, "D1"}}));
  EXPECT_EQ(calls.size(), 2u);
  SedNode *other = node(line(0, 4, {{0, 20}}));
  auto refuse = [](int, int, int, int) { return 1; };
  EXPECT_EQ(sed_copybustaps(other, old, -1, 0, 0, refuse), -1);
}

// ---- Queries --------------------------------------------------------------------------------

class QueryTest : public ConTest {
 protected:
  void SetUp() override {
    ConTest::SetUp();
    add(0, 0, 20, 0);    // y = 0
    add(10, 0, 10, 10);  // x = 10 from the horizontal line up: y = 0 broken at 10
    add(30, -10, 30, 10);
    h_ = sed_conlinefind(0, 0);
    v_ = sed_conlinefind(1, 10);
    lineof(h_)->segs[1].flags |= SED_SEG_GROUP;
    setnets(h_, {1, 2});
    setnets(v_, {3});
  }
  SedNode *h_ = nullptr, *v_ = nullptr;
};

TEST_F(QueryTest, SegmentsAtAPoint) {
  struct Case {
    int x, y, countmarked, count;
    bool horizontal;  // the node given back is the horizontal line (else the vertical, or none)
    int seg;
  } cases[] = {
      {10, 0, 0, 2, true, 0},    // the vertical one, the horizontal one; the marked one not
      {10, 0, 1, 3, false, -1},  // all three counted: nothing given back
      {5, 0, 0, 1, true, 0},    {15, 0, 0, 0, false, -1},  {15, 0, 1, 1, true, 1},
      {10, 5, 0, 1, false, 0},  {50, 50, 0, 0, false, -1},
  };
  for (const Case &c : cases) {
    SedNode *n = nullptr;
    int seg = -7;
    EXPECT_EQ(sed_conatpoint(c.x, c.y, c.countmarked, &n, &seg), c.count) << c.x << "," << c.y;
    SedNode *want = c.seg < 0 ? nullptr : c.horizontal ? h_ : v_;
    EXPECT_EQ(n, want) << c.x << "," << c.y;
    EXPECT_EQ(seg, c.seg) << c.x << "," << c.y;
  }
  SedNode *n = nullptr;
  int seg = -1;
  EXPECT_EQ(sed_consegat(10, 0, 0, &n, &seg), 2);
  EXPECT_EQ(seg, 0);
  EXPECT_EQ(sed_consegat(17, 0, 0, &n, &seg), 1);
  EXPECT_EQ(seg, 1);
  EXPECT_EQ(sed_consegat(25, 0, 0, &n, &seg), 0);
  EXPECT_EQ(sed_conendat(0, 0, 10), 1);
  EXPECT_EQ(sed_conendat(0, 0, 20), 1);
  EXPECT_EQ(sed_conendat(0, 0, 5), 0);
  EXPECT_EQ(sed_conendat(1, 30, 0), 0);
  int x1, y1, x2, y2;
  ASSERT_EQ(sed_consegends(v_, 0, &x1, &y1, &x2, &y2), 0);
  EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({10, 0, 10, 10}));
  ASSERT_EQ(sed_consegends(h_, 1, &x1, &y1, &x2, &y2), 0);
  EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({10, 0, 20, 0}));
  EXPECT_EQ(sed_consegends(h_, 2, &x1, &y1, &x2, &y2), -1);
}

TEST_F(QueryTest, NetsAndOverlapsOfACandidateSegment) {
  EXPECT_EQ(sed_connetat(5, 0), 1);
  EXPECT_EQ(sed_connetat(10, 0), 3);  // the vertical line first
  EXPECT_EQ(sed_connetat(15, 0), 2);
  EXPECT_EQ(sed_connetat(30, 0), -1);  // a line without nets
  EXPECT_EQ(sed_connetat(50, 0), -1);
  struct Case {
    int x1, y1, x2, y2, net1, net2, count;
    double cost;
  } cases[] = {
      {0, 0, 15, 0, 1, -1, 2, 90},     // [10, 20] of net 2 and the end of x = 10 are foreign
      {0, 0, 15, 0, 1, 3, 1, 90},      // net 3 is own too
      {15, 0, 0, 0, 2, 3, 1, 95},      // ends swapped; [0, 10] of net 1 foreign
      {25, 0, 40, 0, -1, -1, 0, 100},  // x = 30 passes through it without an end
      {20, 0, 25, 0, 1, -1, 1, 100},   // touches the end of [10, 20]
      {0, 0, 5, 5, 1, 2, 0, 100},      // diagonal
  };
  for (const Case &c : cases) {
    double cost = 100;
    EXPECT_EQ(sed_conoverlap(c.x1, c.y1, c.x2, c.y2, c.net1, c.net2, &cost), c.count)
        << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    EXPECT_EQ(cost, c.cost) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
  }
}

// ---- Random edits against a model on unit intervals -----------------------------------------

// One line of the model: covered units (u covers [u, u + 1]) and the break points, where two
// segments touch.
struct ModelLine {
  std::set<int> units, breaks;
  bool covered(int u) const { return units.count(u) > 0; }
  // a segment starts or ends at p
  bool endat(int p) const { return covered(p - 1) != covered(p) || breaks.count(p) > 0; }
  // p lies strictly inside a segment
  bool inner(int p) const { return covered(p - 1) && covered(p) && !breaks.count(p); }
  std::vector<std::pair<int, int>> spans() const {
    std::vector<std::pair<int, int>> out;
    for (int u : units) {
      if (!out.empty() && out.back().second == u && !breaks.count(u))
        out.back().second = u + 1;
      else
        out.emplace_back(u, u + 1);
    }
    return out;
  }
};

struct Model {
  std::map<std::pair<int, int>, ModelLine> lines;
  ModelLine &at(int orient, int fixed) { return lines[{orient, fixed}]; }

  void add(int o, int f, int s, int e) {
    for (int q : {s, e}) {
      ModelLine &p = at(!o, q);
      if (p.inner(f)) p.breaks.insert(f);
    }
    ModelLine &l = at(o, f);
    std::set<int> boundary;
    for (int p = s; p <= e; p++)
      if (l.covered(p - 1) != l.covered(p)) boundary.insert(p);
    for (int u = s; u < e; u++) l.units.insert(u);
    for (int p : boundary)
      if (l.covered(p - 1) && l.covered(p)) l.breaks.insert(p);
    for (int q : {s, e})
      if (l.inner(q)) l.breaks.insert(q);
    for (auto it = l.breaks.begin(); it != l.breaks.end();) {
      if (!at(!o, *it).endat(f))
        it = l.breaks.erase(it);
      else
        ++it;
    }
  }
  void del(int o, int f, int a, int b) {
    ModelLine &l = at(o, f);
    bool startfree = !l.breaks.count(a), endfree = !l.breaks.count(b);
    for (int u = a; u < b; u++) l.units.erase(u);
    l.breaks.erase(a);
    l.breaks.erase(b);
    for (auto [p, free] : {std::pair<int, bool>{a, startfree}, {b, endfree}})
      if (free) at(!o, p).breaks.erase(f);
  }
};

TEST_F(ConTest, RandomEditsAgreeWithTheUnitIntervalModel) {
  std::mt19937 rng(71103);
  Model model;
  auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % (hi - lo + 1)); };
  for (int step = 0; step < 2000; step++) {
    int op = pick(0, 99);
    std::string what;
    if (op < 50) {
      int o = pick(0, 1), f = pick(-3, 3), s = pick(-6, 5), e = pick(s + 1, std::min(s + 6, 6));
      what = "add " + std::to_string(o) + " " + std::to_string(f) + " " + std::to_string(s) + ".." +
             std::to_string(e);
      SedNode *out = nullptr;
      ASSERT_EQ(sed_conlineadd(o, f, s, e, -1, 0, 0, &out, nullptr), 0);
      model.add(o, f, s, e);
    } else {
      std::vector<SedNode *> lines;
      for (SedNode *n : live())
        if (sed_obj(n->object)->kind == SED_OBJ_CONLINE) lines.push_back(n);
      if (lines.empty()) continue;
      SedNode *n = lines[rng() % lines.size()];
      SedConLine *l = lineof(n);
      int o = l->orient, f = l->fixed, k = pick(0, l->count - 1);
      const SedConSeg s = l->segs[k];
      if (op < 75) {
        what = "delete " + std::to_string(k);
        ASSERT_EQ(sed_delconseg(n, k, 1, 0, nullptr), 0);
        model.del(o, f, s.start, s.end);
      } else if (op < 88) {
        if (k + 1 >= l->count || l->segs[k + 1].start != s.end) continue;
        what = "join at " + std::to_string(s.end);
        ASSERT_EQ(sed_conjoinat(o, f, s.end, 2, 0, nullptr), 0);
        model.at(o, f).breaks.erase(s.end);
      } else {
        if (s.end - s.start < 2) continue;
        int p = pick(s.start + 1, s.end - 1);
        what = "split at " + std::to_string(p);
        ASSERT_EQ(sed_consplitline(o, f, p, nullptr), 0);
        model.at(o, f).breaks.insert(p);
      }
    }
    for (auto &[key, ml] : model.lines)
      ASSERT_EQ(spansof(key.first, key.second), ml.spans())
          << "step " << step << " (" << what << ") line " << key.first << " " << key.second;
    std::set<std::pair<int, int>> seen;
    for (SedNode *n : live()) {
      SedConLine *l = lineof(n);
      ASSERT_TRUE(seen.insert({l->orient, l->fixed}).second) << "two nodes of one line";
      for (int i = 0; i < l->count; i++) {
        ASSERT_LT(l->segs[i].start, l->segs[i].end);
        if (i > 0) {
          ASSERT_LE(l->segs[i - 1].end, l->segs[i].start);
        }
      }
    }
    if (step % 50 == 0) {
      commit();
      checkinvariants();
    }
  }
}

}  // namespace
