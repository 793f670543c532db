// The edited trace point list: insert, add, delete, copy and free on small lists (with failed
// growth), the cleaning of redundant points (collinear and coinciding points, arcs, layer and
// width changes, kept vias), the trace length (straight runs, arcs, skipped segments) and the
// plane test of a net.
#include <cmath>
#include <string>
#include <vector>

#include "led_tracept.h"
#include "lyv_board.h"
#include "tst_alloc.h"
#include "vis_mbox.h"

namespace {

using lyvtest::LyvTest;

// A point of a test list: position, layer, width, type and via definition.
struct Tp {
  // The tables fill a Tp by position, so the field order is part of every case: {50, 0, 1, 10, 0,
  // v} gives x, y, layer, width, type and via definition. Fields left off take the defaults here,
  // so {0, 0} is a corner on layer 1 with width 10 and no via.
  double x, y;
  int layer = 1;
  double width = 10;
  int type = GEO_PT_CORNER;
  int viadef = -1;
};

// A list owned by the test, released through the helpers.
struct List {
  // Array, count and capacity are handed to the functions by address, since growth may move the
  // array and a delete may free it.
  LedTracePoint *p = nullptr;
  int n = 0, cap = 0;
  List() = default;
  explicit List(const std::vector<Tp> &pts) {
    for (const Tp &t : pts) {
      int i = led_tpadd(&p, &n, &cap);
      EXPECT_GE(i, 0);
      // Taken anew after each add: a reference from an earlier round could point into an array
      // that growth has replaced.
      LedTracePoint &r = p[i];
      r.x = float(t.x), r.y = float(t.y), r.layer = t.layer, r.width = float(t.width);
      r.type = static_cast<signed char>(t.type), r.viadef = t.viadef;
    }
  }
  // No copies: two lists holding the same array would both free it in their destructors.
  List(const List &) = delete;
  List &operator=(const List &) = delete;
  // Also runs on lists a test has already emptied or freed, where p is null and n is 0.
  ~List() { led_tpfree(&p, &n); }
  // The positions as "x,y" pairs with a "v" for a via definition and "*" for the mark.
  std::string str() const {
    std::string s;
    for (int i = 0; i < n; ++i) {
      if (i) s += ' ';
      // Rounded to whole numbers so that float positions compare exactly as text. Layer, width and
      // type do not show, so a test that depends on them has to check them itself.
      s +=
          std::to_string(int(std::lround(p[i].x))) + "," + std::to_string(int(std::lround(p[i].y)));
      if (p[i].viadef >= 0) s += "v";
      if (p[i].mark) s += "*";
    }
    return s;
  }
};

class TracePt : public LyvTest {
 protected:
  void TearDown() override {
    // Disarmed here as well, because a fatal assertion can leave a test before its own reset and
    // the next allocations would then fail.
    tst_failalloc(0);
    // -1 is a slot without a net. The tests enter nets in single slots, which must not turn up as
    // planes in a later test.
    for (int &net : ldm_elem.state.pownet) net = -1;
    LyvTest::TearDown();
  }
};

TEST_F(TracePt, AddGrowsInStepsOfTenAndStartsEmptyRecords) {
  List l;
  // The result is the index of the new record, which equals the count before the call. Ten adds
  // fill the first step and the eleventh grows the capacity to 20.
  for (int i = 0; i < 11; ++i) ASSERT_EQ(led_tpadd(&l.p, &l.n, &l.cap), i);
  EXPECT_EQ(l.n, 11);
  EXPECT_EQ(l.cap, 20);
  const LedTracePoint &r = l.p[10];
  EXPECT_EQ(r.viadef, -1);
  EXPECT_EQ(r.tmpl, nullptr);
  EXPECT_EQ(r.vianode, nullptr);
  EXPECT_EQ(r.type, GEO_PT_CORNER);
  EXPECT_EQ(r.mark, 0);
}

TEST_F(TracePt, InsertOpensRecordsThatKeepTheirContents) {
  struct Case {
    const char *name;
    int position, n, result;
    const char *after;
  };
  // Records from the position on move up by n, while the opened ones keep what stood there.
  // Opening 3 at position 2 moves 20,0 to index 5; index 2 still shows 20,0, and indexes 3 and 4,
  // beyond the old end, are empty. A position equal to the count is valid, one above it is not,
  // and a refused call changes nothing.
  const Case cases[] = {
      {"at the front", 0, 2, 0, "0,0 10,0 0,0 10,0 20,0"},
      {"in the middle", 1, 1, 0, "0,0 10,0 10,0 20,0"},
      {"past the old end the opened records are empty", 2, 3, 0, "0,0 10,0 20,0 0,0 0,0 20,0"},
      {"at the end", 3, 2, 0, "0,0 10,0 20,0 0,0 0,0"},
      {"nothing", 1, 0, 0, "0,0 10,0 20,0"},
      {"before the start", -1, 1, -1, "0,0 10,0 20,0"},
      {"after the end", 4, 1, -1, "0,0 10,0 20,0"},
      {"a negative count", 1, -1, -1, "0,0 10,0 20,0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    List l({{0, 0}, {10, 0}, {20, 0}});
    EXPECT_EQ(led_tpinsert(&l.p, &l.n, &l.cap, c.position, c.n), c.result);
    EXPECT_EQ(l.str(), c.after);
    EXPECT_LE(l.n, l.cap);
  }
  // Into an empty list.
  List e;
  // Twelve records need two steps of ten, hence capacity 20.
  ASSERT_EQ(led_tpinsert(&e.p, &e.n, &e.cap, 0, 12), 0);
  EXPECT_EQ(e.n, 12);
  EXPECT_EQ(e.cap, 20);
  EXPECT_EQ(e.p[11].viadef, -1);
}

TEST_F(TracePt, DeleteRemovesARangeAndFreesAnEmptiedList) {
  struct Case {
    const char *name;
    int position, n, result;
    const char *after;
  };
  // The range must end within the list: 3 + 2 exceeds the four points and is refused as a whole,
  // while a count of 0 is accepted even at position 4.
  const Case cases[] = {
      {"one in the middle", 1, 1, 0, "0,0 20,0 30,0"},
      {"the tail", 2, 2, 0, "0,0 10,0"},
      {"nothing", 4, 0, 0, "0,0 10,0 20,0 30,0"},
      {"past the end", 3, 2, -1, "0,0 10,0 20,0 30,0"},
      {"before the start", -1, 1, -1, "0,0 10,0 20,0 30,0"},
      {"a negative count", 1, -1, -1, "0,0 10,0 20,0 30,0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    List l({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    EXPECT_EQ(led_tpdelete(&l.p, &l.n, c.position, c.n), c.result);
    EXPECT_EQ(l.str(), c.after);
  }
  List l({{0, 0}, {10, 0}});
  // led_tpdelete is not given the capacity, so after the array is freed l.cap still holds its old
  // value.
  ASSERT_EQ(led_tpdelete(&l.p, &l.n, 0, 2), 0);
  EXPECT_EQ(l.p, nullptr);
  EXPECT_EQ(l.n, 0);
  // The stale capacity of the freed list does not keep the next growth from allocating.
  ASSERT_EQ(led_tpadd(&l.p, &l.n, &l.cap), 0);
  EXPECT_EQ(l.cap, 10);
}

TEST_F(TracePt, CopyReplacesTheContentsAlsoFromInsideTheList) {
  List src({{0, 0}, {10, 0}, {20, 0}});
  // The mark shows that whole records are copied, not only positions.
  src.p[1].mark = 1;
  List dst({{5, 5}});
  ASSERT_EQ(led_tpcopy(src.p, src.n, &dst.p, &dst.n, &dst.cap), 0);
  EXPECT_EQ(dst.str(), "0,0 10,0* 20,0");
  // Larger than the capacity.
  List big;
  for (int i = 0; i < 25; ++i) led_tpadd(&big.p, &big.n, &big.cap);
  ASSERT_EQ(led_tpcopy(big.p, big.n, &dst.p, &dst.n, &dst.cap), 0);
  EXPECT_EQ(dst.n, 25);
  EXPECT_EQ(dst.cap, 30);
  // A stretch of the list itself.
  List self({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
  // Source and destination overlap: the records at 2 and 3 have to reach 0 and 1 before the list
  // is cut to two.
  ASSERT_EQ(led_tpcopy(self.p + 2, 2, &self.p, &self.n, &self.cap), 0);
  EXPECT_EQ(self.str(), "20,0 30,0");
  // Nothing: the list is emptied and freed.
  ASSERT_EQ(led_tpcopy(src.p, 0, &self.p, &self.n, &self.cap), 0);
  EXPECT_EQ(self.p, nullptr);
  EXPECT_EQ(self.n, 0);
  // A negative count is refused before the destination is touched, so its 25 points remain.
  EXPECT_EQ(led_tpcopy(src.p, -1, &dst.p, &dst.n, &dst.cap), -1);
  EXPECT_EQ(dst.n, 25);
  // Freeing.
  led_tpfree(&dst.p, &dst.n);
  EXPECT_EQ(dst.p, nullptr);
  EXPECT_EQ(dst.n, 0);
}

TEST_F(TracePt, FailedGrowthLeavesEveryListAsItWas) {
  List src({{0, 0},
            {10, 0},
            {20, 0},
            {30, 0},
            {40, 0},
            {50, 0},
            {60, 0},
            {70, 0},
            {80, 0},
            {90, 0},
            {100, 0}});
  const std::string full = "0,0 10,0 20,0 30,0 40,0 50,0 60,0 70,0 80,0 90,0";
  int fired = 1;
  // Round k lets the k-th allocation fail. The add, the insert and the copy each need one, so
  // rounds 1 to 3 hit one call each while the other two must succeed; in round 4 nothing fails,
  // fired becomes 0 and the loop ends.
  for (long k = 1; fired; ++k) {
    SCOPED_TRACE(k);
    List a;
    // Filled before the failure is armed, so this allocation is not counted. With ten of ten
    // records used, the add below has to grow.
    ASSERT_EQ(led_tpcopy(src.p, 10, &a.p, &a.n, &a.cap), 0);  // full: capacity 10
    List b, c;
    vis_outofmem = 0;
    tst_failalloc(k);
    int add = led_tpadd(&a.p, &a.n, &a.cap);
    int ins = led_tpinsert(&b.p, &b.n, &b.cap, 0, 3);
    int cp = led_tpcopy(src.p, src.n, &c.p, &c.n, &c.cap);
    fired = tst_allocfired();
    tst_failalloc(0);
    if (k == 1) {
      EXPECT_EQ(add, -1);
      EXPECT_EQ(a.str(), full);
      EXPECT_EQ(a.cap, 10);
    } else {
      EXPECT_EQ(add, 10);
    }
    if (k == 2) {
      EXPECT_EQ(ins, -1);
      EXPECT_EQ(b.p, nullptr);
      EXPECT_EQ(b.n, 0);
    } else {
      EXPECT_EQ(ins, 0);
    }
    if (k == 3) {
      EXPECT_EQ(cp, -1);
      EXPECT_EQ(c.p, nullptr);
      EXPECT_EQ(vis_outofmem, 1);
    } else {
      EXPECT_EQ(cp, 0);
      EXPECT_EQ(c.n, 11);
    }
    // Keeps the loop from running on if the calls should allocate more often than expected.
    ASSERT_LE(k, 4);
  }
  vis_outofmem = 0;
}

TEST_F(TracePt, SimplifyRemovesRedundantCornersOnly) {
  struct Case {
    const char *name;
    std::vector<Tp> pts;
    int viakeep;
    const char *after;
  };
  // str() only tests for a value of 0 or more, so the number itself does not matter.
  const int v = 7;  // a via definition
  // A point's layer and width apply to the segment that starts there, so a change at 50,0 makes
  // that corner necessary. An arc takes three records: start, centre (which carries the arc type)
  // and end. That is why 100,0 stays although it lies in line with 200,0 and the centre 0,0, and
  // why a centre and an end at the same place are not merged.
  const Case cases[] = {
      {"collinear corners go",
       {{0, 0}, {50, 0}, {80, 0}, {100, 0}, {100, 100}},
       0,
       "0,0 100,0 100,100"},
      {"a corner doubling back goes", {{0, 0}, {100, 0}, {50, 0}, {50, 50}}, 0, "0,0 50,0 50,50"},
      {"an angle stays", {{0, 0}, {100, 0}, {200, 100}}, 0, "0,0 100,0 200,100"},
      {"a zero-length segment merges and its via passes on",
       {{0, 0}, {100, 0, 1, 10, 0, v}, {100, 0, 2}, {100, 100, 2}, {200, 100, 2}},
       0,
       "0,0 100,0v 100,100 200,100"},
      {"a zero-length last segment goes", {{0, 0}, {0, 100}, {0, 100}}, 0, "0,0 0,100"},
      {"the doubled via at the end stays",
       {{0, 0}, {100, 0}, {200, 0, -1, 0, 0, v}, {200, 0, -1, 0, 0, v}},
       0,
       "0,0 200,0v 200,0v"},
      {"the via record at the start stays",
       {{0, 0, -1, 0, 0, v}, {0, 0}, {100, 0}, {200, 0}},
       0,
       "0,0v 0,0 200,0"},
      {"a layer change stays", {{0, 0, 1}, {50, 0, 2}, {100, 0, 2}}, 0, "0,0 50,0 100,0"},
      {"a width change stays",
       {{0, 0, 1, 10}, {50, 0, 1, 12}, {100, 0, 1, 12}},
       0,
       "0,0 50,0 100,0"},
      {"a via on a straight line goes while vias are optimised",
       {{0, 0}, {50, 0, 1, 10, 0, v}, {100, 0}},
       0,
       "0,0 100,0"},
      {"a via on a straight line stays while vias are kept",
       {{0, 0}, {50, 0, 1, 10, 0, v}, {100, 0}},
       1,
       "0,0 50,0v 100,0"},
      {"an arc and its start stay",
       {{200, 0}, {100, 0}, {0, 0, 1, 10, GEO_PT_CCW}, {0, 100}, {-100, 100}},
       0,
       "200,0 100,0 0,0 0,100 -100,100"},
      {"an arc ending at its centre stays",
       {{100, 0}, {0, 0, 1, 10, GEO_PT_CW}, {0, 0}, {0, 100}, {0, 200}},
       0,
       "100,0 0,0 0,0 0,200"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    List l(c.pts);
    led_st().viakeep = c.viakeep;
    // Net -1 lies on no plane, so viakeep alone decides about the vias.
    led_simplifytrace(&l.p, &l.n, -1);
    EXPECT_EQ(l.str(), c.after);
  }
}

TEST_F(TracePt, SimplifyKeepsViasOfANetOnAPlaneAndMovesTheMark) {
  List l({{0, 0}, {50, 0, 1, 10, 0, 7}, {100, 0}});
  ldm_elem.state.pownet[3] = 5;
  // Net 5 is entered as a power net, so its via stays and the list is unchanged; the second call
  // therefore starts from the same three points with a net that is on no plane.
  led_simplifytrace(&l.p, &l.n, 5);
  EXPECT_EQ(l.str(), "0,0 50,0v 100,0");
  led_simplifytrace(&l.p, &l.n, 4);
  EXPECT_EQ(l.str(), "0,0 100,0");

  List m({{0, 0}, {100, 0}, {100, 0, 2}, {100, 100, 2}});
  // The mark sits on the first of two coinciding points. The survivor has to carry that mark
  // together with layer 2 of the second one, which the following segment needs.
  m.p[1].mark = 1;
  led_simplifytrace(&m.p, &m.n, -1);
  EXPECT_EQ(m.str(), "0,0 100,0* 100,100");
  EXPECT_EQ(m.p[1].layer, 2);
}

TEST_F(TracePt, LengthOfStraightRunsAndArcs) {
  const double quarter = 50 * M_PI;  // quarter arc of radius 100
  struct Case {
    const char *name;
    std::vector<Tp> pts;
    // skipped is the index of the point that starts the segment left out, or of the centre for an
    // arc; -1 skips nothing. neighbours also leaves out the segments on both sides.
    int skipped, neighbours, viakeep;
    double length;
  };
  // A straight run counts from its first to its last point: 0 to 100 and back to 40 gives 40, but
  // 100 + 60 = 160 once something at 100 ends the run. With segments of 100, 100, 100 and 300,
  // skipping index 1 leaves 500, and 300 with its neighbours. The arc ending at its centre gives
  // 90 + 100 = 190, and the 500 after it is not added.
  const Case cases[] = {
      {"an angle", {{0, 0}, {300, 0}, {300, 400}}, -1, 0, 0, 700},
      {"a quarter arc", {{100, 0}, {0, 0, 1, 10, GEO_PT_CCW}, {0, 100}}, -1, 0, 0, quarter},
      {"the same points clockwise",
       {{100, 0}, {0, 0, 1, 10, GEO_PT_CW}, {0, 100}},
       -1,
       0,
       0,
       3 * quarter},
      {"straight, arc, straight",
       {{300, 0}, {100, 0}, {0, 0, 1, 10, GEO_PT_CCW}, {0, 100}, {0, 150}},
       -1,
       0,
       0,
       200 + quarter + 50},
      {"a run doubling back counts as one", {{0, 0}, {100, 0}, {40, 0}}, -1, 0, 0, 40},
      {"a layer change ends a run", {{0, 0, 1}, {100, 0, 2}, {40, 0, 2}}, -1, 0, 0, 160},
      {"a width change ends a run", {{0, 0, 1, 10}, {100, 0, 1, 12}, {40, 0}}, -1, 0, 0, 160},
      {"a kept via ends a run", {{0, 0}, {100, 0, 1, 10, 0, 7}, {40, 0}}, -1, 0, 1, 160},
      {"an optimised via does not", {{0, 0}, {100, 0, 1, 10, 0, 7}, {40, 0}}, -1, 0, 0, 40},
      {"a skipped segment", {{0, 0}, {100, 0}, {100, 100}, {200, 100}, {200, 400}}, 1, 0, 0, 500},
      {"with its neighbours", {{0, 0}, {100, 0}, {100, 100}, {200, 100}, {200, 400}}, 1, 1, 0, 300},
      {"a skipped segment splits a run", {{0, 0}, {100, 0}, {200, 0}, {300, 0}}, 1, 0, 0, 200},
      {"a skipped arc",
       {{300, 0}, {100, 0}, {0, 0, 1, 10, GEO_PT_CCW}, {0, 100}, {0, 150}},
       2,
       0,
       0,
       250},
      {"an arc ending at its centre adds the radius and ends the sum",
       {{10, 0}, {100, 0}, {0, 0, 1, 10, GEO_PT_CCW}, {0, 0}, {500, 0}},
       -1,
       0,
       0,
       190},
      {"one point", {{10, 0}}, -1, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    List l(c.pts);
    led_st().viakeep = c.viakeep;
    // The tolerance absorbs rounding, as the positions are stored as floats.
    EXPECT_NEAR(led_tracelength(l.p, l.n, c.skipped, c.neighbours, -1), c.length, 1e-3);
  }
  EXPECT_NEAR(quarter, 157.0796, 1e-4);
}

TEST_F(TracePt, NetOnPlaneByPowerLayerOrFillArea) {
  EXPECT_EQ(led_netonplane(3), 0);
  // A high slot, so that a search of only the first few layers would not find the net.
  ldm_elem.state.pownet[11] = 3;
  EXPECT_EQ(led_netonplane(3), 1);
  // Cleared so that the results below can come only from the polygons.
  ldm_elem.state.pownet[11] = -1;
  const std::vector<ldmitem::P> sq = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  place(ldmitem::poly(LDM_POLY_COPPER, 1, sq, 4));
  place(ldmitem::poly(LDM_POLY_POWER, 1, sq, 4));
  // Copper and power polygons of the net do not count; the answer changes only with the fill area
  // placed next.
  EXPECT_EQ(led_netonplane(4), 0);
  place(ldmitem::poly(LDM_POLY_FILL, 1, sq, 4));
  EXPECT_EQ(led_netonplane(4), 1);
  EXPECT_EQ(led_netonplane(3), 0);
  // Empty slots hold -1 too, so a plain comparison would report a missing net as lying on a plane.
  EXPECT_EQ(led_netonplane(-1), 0);
}

}  // namespace
