// Trace runs on small in-memory boards (signal layers 0 and 1, layer 1 the top; padstack "v01"
// with copper on layers 0 and 1, "vall" on all layers, part "p" with one all-layer pad): run
// collection and marking, the engine helpers, the transformed chain copy, storing buffers as
// traces and vias, appending, inserting and cutting back at a conflict.
#include "lyt_trace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ldm_items.h"
#include "ldm_table.h"
#include "led_segmove.h"
#include "led_undo.h"
#include "lyt_cmd.h"
#include "lyv_pickboard.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_pointer.h"

namespace {

using ldmitem::P;

// The box questions asked, answered by the next answer of the list (OK when it runs out).
std::vector<std::string> g_asked;
// Consumed from the front, so a case lists its answers in the order in which the boxes will
// appear.
std::vector<int> g_answers;
// Takes the place of vis_boxshow while a test runs, so no real box waits for input. The question
// is recorded before the answer is chosen, which lets a test count questions even when its answer
// list is empty. A null text is recorded as an empty string.
int answerbox(const VisBoxReq *r) {
  g_asked.push_back(r->text ? r->text : "");
  if (g_answers.empty()) return VIS_ANS_OK;
  const int a = g_answers.front();
  g_answers.erase(g_answers.begin());
  return a;
}

// Fixture that builds a board with known padstacks, reroutes the message box and turns both point
// buffers and placed elements into text. Two buffers are in use: buf_ belongs to the fixture and
// is passed explicitly, while the work trace from led_tracework() is shared engine state that
// functions such as led_appendtrace read without being handed it.
class Trace : public lyvpick::PickBoard {
 protected:
  void SetUp() override {
    PickBoard::SetUp();
    saved_ = vis_boxshow;
    vis_boxshow = answerbox;
    // Both lists are globals and outlast a test, so leftovers from an earlier one would answer the
    // wrong box or spoil the count.
    g_asked.clear();
    g_answers.clear();
    build();
  }
  void TearDown() override {
    // The work trace is not a member of the fixture, so it has to be emptied by hand or its points
    // would reach the next test. The buffers and the created list go before the base class tears
    // the board down, because listed elements hold references into its tables.
    LedTraceWork &w = led_tracework();
    led_tpfree(&w.pts, &w.count);
    led_tpfree(&buf_, &n_);
    led_createdfree();
    vis_boxshow = saved_;
    PickBoard::TearDown();
  }
  // Sets the layer state and makes the padstacks anew. The members hold entry indexes of the
  // current tables, so this must run again after each fresh board and before via(), pad() or
  // stdvia() use them.
  void build() {
    ldm_elem.state.T = 1, ldm_elem.state.L = 1, ldm_elem.state.B = 0;
    v01_ = padstack2("v01", {0, 1});
    vall_ = padstack2("vall", {-1});
    const int pad = padstack2("pad", {-1});
    v0_ = padstack2("v0", {0});
    part_ = partmacro("p", pad, {{0, 0}});
  }
  // Gives each case of a table-driven test its own board, so layout() shows nothing from the case
  // before. No standard via definition is made here; a test that needs one calls stdvia() after
  // this.
  void reset() {
    led_tpfree(&buf_, &n_);
    fresh();
    build();
  }
  // A padstack with a copper square of half size 20 on each layer.
  static int padstack2(const char *name, std::vector<int> layers) {
    // The macro entry heads the chain and each copper shape hangs on the NXT of the one before.
    // With layers {0, 1} the result is macro, square on 0, square on 1; layer -1 stands for copper
    // on all layers.
    const int ps = ldmitem::macro(102, name);
    int prev = ps;
    for (int l : layers) {
      const int p = ldmitem::poly(LDM_POLY_COPPER, l, sq(0, 0, 20));
      ldm_entry(prev)->NXT = p;
      prev = p;
    }
    return ps;
  }
  // A standard via definition of the padstack.
  static void stdvia(int ps) {
    auto *d = ldmitem::rec<LdmViaDef>();
    const int e = ldm_newentry(d, LDM_ITEM_VIADEF);
    // The reference is set directly, so the count on the padstack has to be raised by hand to
    // match it.
    ldm_entry(e)->REF = ps;
    ldm_entry(ps)->REFCNT++;
    ldmitem::place(e);
  }
  static LdmNode *trace(int layer, double width, const std::vector<P> &pts) {
    return ldmitem::place(ldmitem::line(layer, width, pts));
  }
  static LdmNode *via(double x, double y, int ps) {
    return ldmitem::place(ldmitem::via(x, y, 0, 0, 0, ps));
  }
  LdmNode *pad(double x, double y) {
    return ldmitem::place(ldmitem::ref("U1", x, y, 0, 0, 0, part_));
  }

  // Records as text: "x,y" with "/layer", "@padstack name" for a via, "c"/"w" for arc centres,
  // "*" for the mark.
  static std::string dump(const LedTracePoint *p, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
      char b[96];
      std::snprintf(b, sizeof b, "%s%g,%g/%d%s%s%s", i ? " " : "", double(p[i].x), double(p[i].y),
                    p[i].layer, p[i].viadef >= 0 ? "@" : "",
                    p[i].type == 1   ? "c"
                    : p[i].type == 2 ? "w"
                                     : "",
                    p[i].mark ? "*" : "");
      s += b;
      // The padstack is printed by name, since its entry index depends on the order in which the
      // board was built.
      if (p[i].viadef >= 0) s += static_cast<const LdmMacro *>(ldm_entry(p[i].viadef)->data)->NAME;
    }
    return s;
  }
  // The live traces and vias as sorted texts: "T<layer> w<width> x,y x,y..." and "V x,y name".
  static std::vector<std::string> layout() {
    std::vector<std::string> out;
    // Walks the live list, so elements that were collected or deleted no longer appear. Item types
    // other than lines and vias, such as the part or the via definition, give no text.
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      char b[96];
      if (e->TYP == LDM_ITEM_LINE) {
        const auto *l = static_cast<const LdmLine *>(e->data);
        std::snprintf(b, sizeof b, "T%d w%g", l->LAYER, double(l->WIDTH));
        std::string s = b;
        for (int k = 0; k < l->PN; ++k) {
          std::snprintf(b, sizeof b, " %g,%g%s", double(l->P[k].x), double(l->P[k].y),
                        l->P[k].type == 1   ? "c"
                        : l->P[k].type == 2 ? "w"
                                            : "");
          s += b;
        }
        out.push_back(s);
      } else if (e->TYP == LDM_ITEM_UREF) {
        const auto *v = static_cast<const LdmVia *>(e->data);
        std::snprintf(b, sizeof b, "V %g,%g %s", double(v->X), double(v->Y),
                      static_cast<const LdmMacro *>(ldm_entry(e->REF)->data)->NAME);
        out.push_back(b);
      }
    }
    // Sorting makes the comparison independent of the order in which elements were placed.
    // Expected lists go through sorted() for the same reason, as plain text order differs from the
    // order in which the cases are written.
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  // Fills the buffer from records {x, y, layer, width, type, viadef}.
  struct R {
    // The defaults describe a plain corner of width 10 without a via or flags, so most cases give
    // just x, y and layer. The layer and width of a record belong to the stretch that starts at
    // it, not to the one that ends there.
    double x, y;
    int layer;
    double width = 10;
    int type = 0;
    int viadef = -1;
    int flags = 0;
  };
  void fill(LedTracePoint **b, int *n, int *cap, const std::vector<R> &rs) {
    // Emptying first lets a test fill the same buffer repeatedly without appending to old points.
    led_tpfree(b, n);
    for (const R &r : rs) {
      const int i = led_tpadd(b, n, cap);
      // A fatal assertion in a helper leaves just the helper; the calling test goes on with a
      // partly filled buffer.
      ASSERT_GE(i, 0);
      // The reference is taken anew for each record because led_tpadd receives the address of the
      // buffer pointer and may move the buffer when it grows.
      LedTracePoint &p = (*b)[i];
      p.x = float(r.x), p.y = float(r.y), p.layer = r.layer, p.width = float(r.width);
      p.type = static_cast<signed char>(r.type), p.viadef = r.viadef;
      p.flags = static_cast<signed char>(r.flags);
    }
  }
  void fillwork(const std::vector<R> &rs) {
    LedTraceWork &w = led_tracework();
    fill(&w.pts, &w.count, &w.capacity, rs);
  }
  std::string work() const { return dump(led_tracework().pts, led_tracework().count); }

  // The handler found at set-up, put back in TearDown so that later tests do not call answerbox.
  int (*saved_)(const VisBoxReq *) = nullptr;
  int v01_ = -1, vall_ = -1, v0_ = -1, part_ = -1;
  LedTracePoint *buf_ = nullptr;
  int n_ = 0, cap_ = 0;
};

// ---- Collection and marking ----

TEST_F(Trace, CollectingARunTakesItOutOfTheLayout) {
  struct Case {
    const char *name;
    // pick is an index into the elements built for the board, and pickseg a point index within the
    // picked trace, with -1 for none.
    int board, pick, pickseg;
    const char *want;
    // Index of the record that the picked point became. On board 3, point 1 of the third element,
    // at 200,0, ends up as record 2 behind the two points of the first trace and via, so the
    // answer is 2. That record also carries the mark.
    int pickidx;
    std::vector<std::string> left;
  } cases[] = {
      {"a via where three traces meet stops the run and stays",
       0,
       0,
       -1,
       "0,0/1 100,0/1",
       -1,
       {"T0 w10 100,0 100,100", "T0 w10 100,0 200,0", "V 100,0 v01"}},
      {"a pad stops the run although a trace continues there",
       1,
       0,
       1,
       "0,0/1 300,0/1*",
       1,
       {"T1 w10 300,0 400,0"}},
      {"a trace met at its far end comes reversed with exchanged arc senses",
       2,
       0,
       0,
       "0,0/1* 100,0/1 200,0/1w 300,0/1",
       0,
       {}},
      {"the same run picked on the arc", 2, 1, 1, "300,0/1 200,0/1c* 100,0/1 0,0/1", 1, {}},
      {"the coinciding points merge and the layer change keeps the via",
       3,
       2,
       1,
       "0,0/1 100,0/0@v01 200,0/0*",
       2,
       {}},
      {"a run ending in a via ends with the via doubled",
       4,
       0,
       -1,
       "0,0/1 100,0/-1@v01 100,0/-1@v01",
       -1,
       {}},
      {"a run picked at a lone via", 4, 1, -1, "0,0/1 100,0/-1@v01 100,0/-1@v01", -1, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Collecting removes elements, so every case needs its board built again.
    reset();
    std::vector<LdmNode *> el;
    switch (c.board) {
      case 0:
        // Two traces leave the via on layer 0, so the way on is ambiguous. The run therefore ends
        // at 100,0, and the via stays for the traces that still need it.
        el = {trace(1, 10, {{0, 0}, {100, 0}}), via(100, 0, v01_),
              trace(0, 10, {{100, 0}, {200, 0}}), trace(0, 10, {{100, 0}, {100, 100}})};
        break;
      case 1:
        pad(300, 0);
        el = {trace(1, 10, {{0, 0}, {300, 0}}), trace(1, 10, {{300, 0}, {400, 0}})};
        break;
      case 2:
        // The second trace is drawn from 300,0 back to 100,0. Starting from the first trace it has
        // to be walked backwards, which turns arc type 1 into type 2; starting from the second,
        // the first one is reversed instead and the arc keeps its type.
        el = {trace(1, 10, {{0, 0}, {100, 0}}), trace(1, 10, {{300, 0}, {200, 0, 1}, {100, 0}})};
        break;
      case 3:
        el = {trace(1, 10, {{0, 0}, {100, 0}}), via(100, 0, v01_),
              trace(0, 10, {{100, 0}, {200, 0}})};
        break;
      case 4: el = {trace(1, 10, {{0, 0}, {100, 0}}), via(100, 0, v01_)}; break;
    }
    // A start value that no case expects, so the -1 for a run without a picked point must really
    // be written by the call.
    int idx = -9;
    ASSERT_EQ(led_collectrun(&buf_, &n_, &cap_, el[c.pick], c.pickseg, &idx), 0);
    EXPECT_EQ(dump(buf_, n_), c.want);
    EXPECT_EQ(idx, c.pickidx);
    std::vector<std::string> left = layout();
    left.erase(std::remove_if(left.begin(), left.end(),
                              [](const std::string &s) { return s[0] != 'T' && s[0] != 'V'; }),
               left.end());
    EXPECT_EQ(left, sorted(c.left));
  }
}

TEST_F(Trace, AFailedStoreAndTheAbortedEditLoseNothing) {
  // No standard via: storing refuses after the run left the layout; the aborted edit brings it
  // back whole.
  trace(1, 10, {{0, 0}, {100, 0}});
  via(100, 0, v01_);
  LdmNode *t = trace(0, 10, {{100, 0}, {200, 0}});
  const std::vector<std::string> before = layout();
  // Puts the commit between building the board and collecting, so that the abort further down goes
  // back to this state and not to an empty board.
  led_undocommit();
  ASSERT_EQ(led_collectrun(&buf_, &n_, &cap_, t, -1, nullptr), 0);
  ASSERT_TRUE(layout().empty());
  // The run carries padstack v01 at its layer change, yet storing still refuses: the standard via
  // definition is required even when the recorded padstack would span both layers.
  ASSERT_EQ(led_storetrace(&buf_, &n_, -1, 0, 0, nullptr, -1, 0, 0, 0, LED_STORE_NODES), -1);
  // The buffer is emptied on failure too, so after a refusal the points exist nowhere but in the
  // undo data.
  EXPECT_EQ(n_, 0);
  led_abortedit();
  EXPECT_EQ(layout(), before);
}

TEST_F(Trace, MarkingARunLeavesItInPlace) {
  struct Case {
    const char *name;
    // check is handed to led_markrun as its anchor check: 1 stops the run before a glued trace, 0
    // lets it pass through.
    int board, check;
    std::vector<int> marked;  // indexes into the board's elements
    // The pointer position picks which end of the run is returned. With the run from 0,0 to 100,0
    // and the pointer at 90,5 the nearer end is 100,0; with the run reaching 400,0 and the pointer
    // at 390,0 it is 400,0.
    double px, py, wantx, wanty;
  } cases[] = {
      {"the via where three traces meet is marked, the run ends after it",
       0,
       1,
       {0, 1},
       90,
       5,
       100,
       0},
      {"an anchored trace is not taken with the anchor check", 1, 1, {0}, 0, 0, 0, 0},
      {"and is taken without it", 1, 0, {0, 1, 2}, 390, 0, 400, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    std::vector<LdmNode *> el;
    if (c.board == 0) {
      el = {trace(1, 10, {{0, 0}, {100, 0}}), via(100, 0, v01_), trace(0, 10, {{100, 0}, {200, 0}}),
            trace(0, 10, {{100, 0}, {100, 100}})};
    } else {
      el = {trace(1, 10, {{0, 0}, {100, 0}}), trace(1, 10, {{100, 0}, {300, 0}}),
            trace(1, 10, {{300, 0}, {400, 0}})};
      // The middle trace is the glued one, so with the check on the third is not reached either,
      // although it is not glued itself.
      el[1]->flags |= LDM_NODE_GLUED;
    }
    const std::vector<std::string> before = layout();
    vis_pointer.x = c.px, vis_pointer.y = c.py;
    double x = -1, y = -1;
    ASSERT_EQ(led_markrun(el[0], c.check, &x, &y), 0);
    std::vector<int> marked;
    for (size_t i = 0; i < el.size(); ++i)
      if (el[i]->flags & LDM_NODE_EDIT) marked.push_back(int(i));
    EXPECT_EQ(marked, c.marked);
    EXPECT_EQ(x, c.wantx);
    EXPECT_EQ(y, c.wanty);
    // Marking must leave no points behind in the shared work trace and must not change the layout,
    // unlike led_collectrun, which takes the elements out.
    EXPECT_EQ(led_tracework().count, 0);
    EXPECT_EQ(layout(), before);
    // The mark is a flag on the nodes and stays until it is cleared here.
    led_clearmarks();
    for (LdmNode *n : el) EXPECT_EQ(n->flags & LDM_NODE_EDIT, 0);
  }
}

TEST_F(Trace, EndSearchesCountMatchesAndSkipMarkedTraces) {
  LdmNode *a = trace(1, 10, {{0, 0}, {100, 0}});
  LdmNode *b = trace(-5, 10, {{100, 0}, {100, 100}});
  trace(0, 10, {{100, 0}, {200, 0}});
  LdmNode *t = nullptr;
  int atend = -1;
  // The y offset of 0.005 still counts as the same point, while 0.02 further down does not.
  EXPECT_EQ(led_findtraceend(100, 0.005, 0, &t, &atend), 1);
  EXPECT_EQ(led_findtraceend(100, 0, 1, &t, &atend), 2) << "-5 is the top layer 1";
  // Three traces end at this point, one of them on layer 0, and the expected answer is still 2. A
  // caller must not read 2 as an exact count over all layers.
  EXPECT_EQ(led_findtraceend(100, 0, -1, &t, &atend), 2);
  EXPECT_EQ(led_findtraceend(100, 0.02, -1, &t, &atend), 0);
  // A marked trace is passed over, so b drops out and a remains as the single match on layer 1.
  // atend is 1 because 100,0 is the last point of a, not its first.
  b->flags |= LDM_NODE_EDIT;
  EXPECT_EQ(led_findtraceend(100, 0, 1, &t, &atend), 1);
  EXPECT_EQ(t, a);
  EXPECT_EQ(atend, 1);
  pad(500, 500);
  // The pad's square reaches 20 from its centre, so it covers 480 to 520 both ways: 515,490 lies
  // inside, and 530,500 on the next line lies outside.
  EXPECT_EQ(led_copperatpoint(0, 515, 490), 1);
  EXPECT_EQ(led_copperatpoint(1, 530, 500), 0);
  EXPECT_EQ(led_copperatpoint(0, 100, 0), 0) << "traces are no copper shapes";
  LdmNode *v = via(300, 0, v01_);
  EXPECT_EQ(led_copperatpoint(0, 300, 0), 0) << "nor are vias";
  trace(0, 10, {{300, 0}, {400, 0}});
  trace(1, 10, {{300, 0}, {300, 80}});
  // The two traces at the via lie on layers 0 and 1; both are found, since a via joins layers.
  EXPECT_EQ(led_findtraceatvia(v, 300, 0, &t, &atend), 2);
}

// ---- Engine helpers ----

TEST_F(Trace, ArcGuardRefusesSegmentsTouchingAnArc) {
  struct Case {
    // Records 0 to 4 are filled below, with the arc centre at record 3. Segment 1 ends at 200,0,
    // where the arc begins, so it is refused with whole 0 and accepted with whole 1. Segment 2
    // leads into the centre record itself and is refused even with whole 1. Indexes 4 and -1 name
    // no segment and fail without a message.
    int seg, whole, result;
    bool message;
  } cases[] = {
      {0, 0, 0, false}, {0, 1, 0, false},  {1, 0, -1, true},   {1, 1, 0, false},
      {2, 1, -1, true}, {4, 0, -1, false}, {-1, 0, -1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "segment " << c.seg << " whole " << c.whole);
    fillwork({{0, 0, 1}, {100, 0, 1}, {200, 0, 1}, {200, 100, 1, 10, 1}, {300, 100, 1}});
    // The message line keeps its text between calls, so an old warning would pass for a new one.
    vis_msgreset();
    EXPECT_EQ(led_arcguard(c.seg, c.whole), c.result);
    const std::string m = vis_msgline.text;
    EXPECT_EQ(m == "Eine Ecke veraendert einen Kreisbogen!", c.message) << m;
  }
}

TEST_F(Trace, RubberLengthLessTheCollinearNeighbour) {
  // The layer changes at record 4, so segment 3 is on layer 1 and segment 4 on layer 0. This lets
  // the cases below test the neighbour after segment 3 with a matching and a differing layer.
  fill(&buf_, &n_, &cap_,
       {{0, 0, 1}, {100, 0, 1}, {300, 0, 1}, {300, 200, 1}, {400, 200, 0}, {500, 300, 0}});
  struct Case {
    const char *name;
    // x, y is the dragged point and sx, sy the fixed one; side 0 looks at the neighbour before the
    // segment, 1 at the one after. For a collinear neighbour on the same layer the expected value
    // is the distance from the dragged point to the neighbour's far end less the neighbour's
    // length: 250 - 100 = 150 going on, 40 - 100 = -60 doubling back. Otherwise it is the plain
    // distance between the two points.
    double x, y, sx, sy;
    int layer, seg, side;
    double want;
  } cases[] = {
      {"going on along the neighbour before adds the plain length", 250, 0, 100, 0, 1, 1, 0, 150},
      {"doubling back over it shortens", 40, 0, 100, 0, 1, 1, 0, -60},
      {"a perpendicular neighbour after", 250, 0, 100, 0, 1, 1, 1, 150},
      {"a neighbour after on another layer", 400, 300, 300, 200, 1, 3, 1, 100 * std::sqrt(2.0)},
      {"the same on its layer", 400, 300, 300, 200, 0, 3, 1, 100 - 100 * std::sqrt(2.0)},
      {"the first segment has no neighbour before", 30, 40, 0, 0, 1, 0, 0, 50},
      {"the last segment has none after", 0, 10, 0, 0, 0, 4, 1, 10},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(led_segdraglength(buf_, n_, c.x, c.y, c.sx, c.sy, c.layer, c.seg, c.side), c.want,
                1e-3);
  }
}

TEST_F(Trace, ChainCopiesTransformPointsWidthsAndLayers) {
  // The two lines are linked through NXT and never placed, so the test itself holds the single
  // reference to the chain. The second is on layer -5 to show that this value survives a rotation
  // but becomes layer 0 in a mirror.
  const int a = ldmitem::line(0, 10, {{100, 0}, {200, 0}, {200, 100, 1}, {200, 200}});
  const int b = ldmitem::line(-5, 4, {{0, 0}, {0, 50}});
  ldm_entry(a)->NXT = b;
  struct Case {
    const char *name;
    // Values 0 to 3 give exact quarter turns; -1 makes the angle count. The general angle used has
    // cosine 0.8 and sine 0.6, so 100,0 goes to 80,60 and with the target offset to 1080,1060.
    int quarter;
    double angle, scale;
    // A mirror flips y and exchanges layers, while a negative scale flips x and leaves layers
    // alone. Either one turns arc type 1 into type 2. With a half turn and scale -2, point 100,0
    // becomes -100,0 and then 200,0, giving 1200,1000, and the width grows from 10 to 20.
    int mirror, inner;
    const char *want;
  } cases[] = {
      {"a quarter turn", 1, 0, 1, 0, 0,
       "T0 w10 1000,1100 1000,1200 900,1200c 800,1200|T-5 w4 1000,1000 950,1000"},
      {"a half turn", 2, 0, 1, 0, 0,
       "T0 w10 900,1000 800,1000 800,900c 800,800|T-5 w4 1000,1000 1000,950"},
      {"three quarters", 3, 0, 1, 0, 0,
       "T0 w10 1000,900 1000,800 1100,800c 1200,800|T-5 w4 1000,1000 1050,1000"},
      {"a general angle", -1, 0.6435011087932844, 1, 0, 0,
       "T0 w10 1080,1060 1160,1120 1100,1200c 1040,1280|T-5 w4 1000,1000 970,1040"},
      {"a negative scale doubles and reflects x", 2, 0, -2, 0, 0,
       "T0 w20 1200,1000 1400,1000 1400,800w 1400,600|T-5 w8 1000,1000 1000,900"},
      {"a mirror exchanges top and bottom", 0, 0, 1, 1, 0,
       "T1 w10 1100,1000 1200,1000 1200,900w 1200,800|T0 w4 1000,1000 1000,950"},
      {"a mirror with inner layers above the top", 0, 0, 1, 1, 1,
       "T1 w10 1100,1000 1200,1000 1200,900w 1200,800|T0 w4 1000,1000 1000,950"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ldm_elem.state.B = c.inner;
    const int first =
        led_copytracechain(a, 0, 0, 1000, 1000, c.angle, c.quarter, c.scale, c.mirror);
    ASSERT_GE(first, 0);
    // A real transform must give a new chain, as the source may be shared by other users.
    ASSERT_NE(first, a);
    std::string s;
    for (int i = first; i >= 0; i = ldm_entry(i)->NXT) {
      const auto *l = static_cast<const LdmLine *>(ldm_entry(i)->data);
      char t[64];
      std::snprintf(t, sizeof t, "%sT%d w%g", s.empty() ? "" : "|", l->LAYER, double(l->WIDTH));
      s += t;
      for (int k = 0; k < l->PN; ++k) {
        // Rounding hides float noise from the general angle, and adding 0.0 turns a negative zero
        // into a plain one, which would otherwise print as -0.
        std::snprintf(t, sizeof t, " %g,%g%s", std::round(l->P[k].x * 100) / 100 + 0.0,
                      std::round(l->P[k].y * 100) / 100 + 0.0,
                      l->P[k].type == 1   ? "c"
                      : l->P[k].type == 2 ? "w"
                                          : "");
        s += t;
      }
    }
    EXPECT_EQ(s, c.want);
    // The caller owns one reference to the returned chain. Giving it back makes the copy unused so
    // that it is freed, while the source survives on its own reference.
    ldm_entry(first)->REFCNT--;
    ldm_freeunused();
  }
  ldm_elem.state.B = 0;
  // Without a transform the source comes back with one more reference, from 1 to 2, although the
  // target is 5,5. A caller must therefore release the result in the same way in both cases, and
  // must not change it in place.
  EXPECT_EQ(led_copytracechain(a, 0, 0, 5, 5, 0, 0, 1, 0), a) << "no transform: the same chain";
  EXPECT_EQ(ldm_entry(a)->REFCNT, 2);
}

TEST_F(Trace, MirroredLayersInBothLayerSetups) {
  struct Case {
    // With B 0 the stack is turned over as T minus layer, so with T 3 layer 1 gives 2. With B 1
    // layers 0 and 1 change places and the inner ones lie between T and L: their sum stays T + L,
    // so with T 1 and L 4 layer 2 gives 3. Layers outside the stack, such as 5, 7 and -1, come
    // back unchanged, but -5 counts as the top.
    int T, L, B, layer, want;
  } cases[] = {
      {1, 1, 0, 0, 1}, {1, 1, 0, 1, 0}, {1, 1, 0, -5, 0},  {3, 3, 0, 1, 2},
      {3, 3, 0, 5, 5}, {1, 4, 1, 0, 1}, {1, 4, 1, 1, 0},   {1, 4, 1, 2, 3},
      {1, 4, 1, 3, 2}, {1, 4, 1, 7, 7}, {1, 4, 1, -1, -1},
  };
  for (const Case &c : cases) {
    ldm_elem.state.T = c.T, ldm_elem.state.L = c.L, ldm_elem.state.B = c.B;
    EXPECT_EQ(lyt_mirrorlayer(c.layer), c.want)
        << c.T << " " << c.L << " " << c.B << " " << c.layer;
  }
  ldm_elem.state.T = 1, ldm_elem.state.L = 1, ldm_elem.state.B = 0;
}

// ---- Storing ----

TEST_F(Trace, StoringMakesOneTracePerStretchAndViasAtLayerChanges) {
  // Each record sets the layer of the stretch after it: a starts on layer 1, b and c run on layer
  // 0, d returns to layer 1. The changes, and so the vias, fall on b and d.
  const R a{0, 0, 1}, b{100, 0, 0}, c{200, 0, 0}, d{200, 100, 1}, e{300, 100, 1};
  struct Case {
    const char *name;
    std::vector<R> recs;
    // split is the index of a segment to leave out, -1 for none. In the arc case the radius is
    // taken from the start, 100,0 to centre 100,50, so the end drawn at 100,110 is stored at
    // 100,100.
    int split, flag, mode;
    std::vector<std::string> want;
  } cases[] = {
      {"two layer changes: three traces, two vias, the recorded padstack where it spans",
       {a, {100, 0, 0, 10, 0, v01_}, c, d, e},
       -1,
       0,
       0,
       {"T1 w10 0,0 100,0", "T0 w10 100,0 200,0 200,100", "T1 w10 200,100 300,100", "V 100,0 v01",
        "V 200,100 vall"}},
      {"a recorded padstack without copper on both layers is not taken",
       {a, {100, 0, 0, 10, 0, v0_}, c},
       -1,
       0,
       0,
       {"T1 w10 0,0 100,0", "T0 w10 100,0 200,0", "V 100,0 vall"}},
      {"widths 0.25 and 0.255 stay one trace",
       {{0, 0, 1, 0.25}, {100, 0, 1, 0.255}, {200, 100, 1}},
       -1,
       0,
       0,
       {"T1 w0.25 0,0 100,0 200,100"}},
      {"widths 0.25 and 0.27 do not",
       {{0, 0, 1, 0.25}, {100, 0, 1, 0.27}, {200, 100, 1}},
       -1,
       0,
       0,
       {"T1 w0.25 0,0 100,0", "T1 w0.27 100,0 200,100"}},
      {"an arc end is put back onto its circle",
       {{0, 0, 1}, {100, 0, 1}, {100, 50, 1, 10, 1}, {100, 110, 1}},
       -1,
       0,
       0,
       {"T1 w10 0,0 100,0 100,50c 100,100"}},
      {"the split segment is left out, vias at both its ends",
       {a, b, {200, 0, 1}, {300, 0, 1}},
       1,
       0,
       0,
       {"T1 w10 0,0 100,0", "T1 w10 200,0 300,0", "V 100,0 vall", "V 200,0 vall"}},
      {"split mode 1: no via at its end",
       {a, b, {200, 0, 1}, {300, 0, 1}},
       1,
       0,
       1,
       {"T1 w10 0,0 100,0", "T1 w10 200,0 300,0", "V 100,0 vall"}},
      {"split mode 2: none at either end",
       {a, b, {200, 0, 1}, {300, 0, 1}},
       1,
       0,
       2,
       {"T1 w10 0,0 100,0", "T1 w10 200,0 300,0"}},
      {"a straight run split in the middle",
       {{0, 0, 1}, {100, 0, 1}, {200, 0, 1}, {300, 0, 1}, {400, 0, 1}},
       2,
       0,
       0,
       {"T1 w10 0,0 100,0 200,0", "T1 w10 300,0 400,0"}},
      {"with the split flag the neighbours stand alone",
       {{0, 0, 1}, {100, 0, 1}, {200, 0, 1}, {300, 0, 1}, {400, 0, 1}},
       2,
       1,
       0,
       {"T1 w10 0,0 100,0", "T1 w10 100,0 200,0", "T1 w10 300,0 400,0"}},
      {"a run ending in a doubled via stores one via",
       {a, {100, 0, -1, 0, 0, v01_}, {100, 0, -1, 0, 0, v01_}},
       -1,
       0,
       0,
       {"T1 w10 0,0 100,0", "V 100,0 v01"}},
      {"a via already there is not doubled",
       {a, {300, 0, 0}, {400, 0, 0}},
       -1,
       0,
       0,
       {"T0 w10 300,0 400,0", "T1 w10 0,0 300,0", "V 300,0 v01"}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    reset();
    stdvia(vall_);
    // Placed on every board so that the last case finds a via where its layer changes. The other
    // cases show that it is left untouched.
    via(300, 0, v01_);
    fill(&buf_, &n_, &cap_, k.recs);
    LdmNode *first = nullptr;
    ASSERT_EQ(
        led_storetrace(&buf_, &n_, -1, 0, 0, &first, k.split, k.flag, k.mode, 0, LED_STORE_NODES),
        0);
    std::vector<std::string> want = k.want;
    // Cases that do not name this via themselves get it added here, so their lists can show just
    // what storing makes.
    if (std::find(want.begin(), want.end(), "V 300,0 v01") == want.end())
      want.push_back("V 300,0 v01");
    EXPECT_EQ(layout(), sorted(want));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(ldm_entry(first->POOL)->TYP, LDM_ITEM_VIADEF) << "the first new element";
  }
}

TEST_F(Trace, StoringTakesFlagsAndListsTheNewElements) {
  stdvia(vall_);
  LdmNode *tmpl = trace(1, 10, {{0, 500}, {10, 500}});
  // The template has both bits set, so the result can show which of them is passed on to the first
  // stretch.
  tmpl->flags = LDM_NODE_FIXED | LDM_NODE_GROUP;
  fill(&buf_, &n_, &cap_,
       {{0, 0, 1, 10, 0, -1, 0},
        {100, 0, 0, 10, 0, -1, 1},
        {200, 0, 0, 10, 0, -1, 1},
        {300, 0, 1, 10, 0, -1, 1},
        {400, 0, 1}});
  // The test records have no template field, so it is set after filling; fill() would otherwise
  // have emptied the buffer again.
  buf_[0].tmpl = tmpl;
  LdmNode *first = nullptr;
  ASSERT_EQ(
      led_storetrace(&buf_, &n_, -1, 7, 0, &first, -1, 0, 0, 0, LED_STORE_NODES | LED_STORE_LIST),
      0);
  // Layer changes at 100,0 and 300,0 make three traces and two vias. The list holds the traces
  // first, at 0 to 2, and then the vias at 3 and 4.
  ASSERT_EQ(led_createdcount(), 5);
  const LedCreated *c = led_createdlist();
  EXPECT_EQ(c[0].tag, 7);
  EXPECT_EQ(c[0].node, first);
  EXPECT_EQ(c[0].node->flags & 3, LDM_NODE_GROUP) << "the template's fixed bit is dropped";
  EXPECT_EQ(c[1].node->flags & 3, LDM_NODE_FIXED) << "the stretch's own flags";
  ASSERT_EQ(ldm_entry(c[3].node->POOL)->TYP, LDM_ITEM_UREF);
  EXPECT_EQ(c[3].node->flags & 3, 0) << "the first via takes the flags of record 0";
  EXPECT_EQ(c[4].node->flags & 3, LDM_NODE_FIXED) << "a later via those of its own record";
  EXPECT_EQ(ldm_entry(c[0].entry)->REFCNT, 2) << "listed and placed";
  // The list holds its own reference to each element. Freeing it takes the count from 2 to 1 and
  // leaves the elements placed.
  led_createdfree();
  EXPECT_EQ(led_createdcount(), 0);
  EXPECT_EQ(ldm_entry(first->POOL)->REFCNT, 1);
}

TEST_F(Trace, StoringWithoutAStandardViaEmptiesTheBufferAndEntersNothing) {
  // The layer changes at 100,0 and neither the record nor the board offers a padstack. The refusal
  // has to come before the first trace is placed, or half a run would stay in the layout.
  fill(&buf_, &n_, &cap_, {{0, 0, 1}, {100, 0, 0}, {200, 0, 0}});
  vis_msgreset();
  EXPECT_EQ(led_storetrace(&buf_, &n_, -1, 0, 0, nullptr, -1, 0, 0, 0, LED_STORE_NODES), -1);
  EXPECT_STREQ(vis_msgline.text, "Die Standardvia Definition fehlt!");
  EXPECT_EQ(n_, 0);
  EXPECT_EQ(buf_, nullptr);
  EXPECT_TRUE(layout().empty());
}

TEST_F(Trace, StoredRandomRunsKeepEverySegmentAndAViaAtEachLayerChange) {
  // A fixed seed gives the same runs each time, so a failing run number can be repeated.
  std::mt19937 rng(41);
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE(testing::Message() << "run " << run);
    reset();
    stdvia(vall_);
    std::vector<R> recs;
    double x = 0, y = 0;
    int layer = 1;
    while (recs.size() < 30) {
      // A toggled layer takes effect at the next straight record. If an arc comes first, it stays
      // on the layer of its start point.
      if (rng() % 5 == 0) layer = 1 - layer;
      if (!recs.empty() && rng() % 6 == 0) {
        // A quarter arc of radius 50 from the last point (same layer and width).
        const R s = recs.back();
        const double cx = s.x + 50, cy = s.y;
        // The centre lies 50 to the right of the start, so type 1 ends 50 below it and type 2 ends
        // 50 above. From 100,0 the centre is 150,0 and type 1 ends at 150,-50. The radius matches
        // at both ends, so storing has no arc end to correct.
        recs.push_back({cx, cy, s.layer, 10, rng() % 2 ? 1 : 2});
        x = cx, y = cy + (recs.back().type == 1 ? -50 : 50);
        recs.push_back({x, y, s.layer});
        continue;
      }
      // x grows by at least 100, so no segment has zero length and the run never returns to an
      // earlier point. Two layer changes can therefore never share one via, which the count at the
      // end relies on.
      x += 100 * (1 + int(rng() % 3)), y += 100 * (int(rng() % 3) - 1);
      recs.push_back({x, y, layer});
    }
    fill(&buf_, &n_, &cap_, recs);
    ASSERT_EQ(led_storetrace(&buf_, &n_, -1, 0, 0, nullptr, -1, 0, 0, 0, LED_STORE_NODES), 0);
    // Every segment (or arc) of the run lies, in order, in a stored trace of its layer.
    std::vector<const LdmLine *> lines;
    int vias = 0;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      if (const LdmLine *l = lyt_nodeline(n)) lines.push_back(l);
      if (ldm_entry(n->POOL)->TYP == LDM_ITEM_UREF) ++vias;
    }
    // Looks for len consecutive points of the run inside one stored trace on the layer of the
    // first of them. Coordinates may differ by 0.01, and the type is compared just for the middle
    // point of an arc, where it gives the sense.
    auto found = [&](int k, int len) {
      for (const LdmLine *l : lines) {
        if (l->LAYER != recs[size_t(k)].layer) continue;
        for (int i = 0; i + len <= l->PN; ++i) {
          bool all = true;
          for (int j = 0; j < len && all; ++j)
            all = std::fabs(l->P[i + j].x - recs[size_t(k + j)].x) <= 0.01 &&
                  std::fabs(l->P[i + j].y - recs[size_t(k + j)].y) <= 0.01 &&
                  (j != 1 || len == 2 || l->P[i + j].type == recs[size_t(k + j)].type);
          if (all) return true;
        }
      }
      return false;
    };
    int changes = 0;
    for (int k = 0; k + 1 < int(recs.size());) {
      const bool arc = recs[size_t(k + 1)].type != 0;
      const int len = arc ? 3 : 2;
      EXPECT_TRUE(found(k, len)) << "segment from record " << k;
      // The last point of a segment is the first of the next, so a straight segment advances by
      // one record and an arc by two, past its centre.
      k += len - 1;
    }
    // The last record is left out because no stretch starts there, so a different layer on it
    // needs no via.
    for (size_t t = 1; t + 1 < recs.size(); ++t) changes += recs[t].layer != recs[t - 1].layer;
    EXPECT_EQ(vias, changes);
  }
}

// ---- Appending and inserting ----

TEST_F(Trace, AppendingTakesInTracesOfTheSameWidthAtBothEnds) {
  struct Case {
    const char *name;
    double widthb;
    // ask makes led_appendtrace put the question before it joins anything; padfirst places a pad
    // on the start of the run.
    int ask, padfirst;
    std::vector<int> answers;
    const char *want;
    int asked;
  } cases[] = {
      {"both ends, asked once",
       10,
       1,
       0,
       {VIS_ANS_OK},
       "0,0/1 200,0/1 200,0/1 300,0/1 300,0/1 400,0/1",
       1},
      {"no leaves the run alone", 10, 1, 0, {VIS_ANS_CANCEL}, "200,0/1 300,0/1", 1},
      {"a width 0.02 apart is refused", 10.02, 1, 0, {}, "0,0/1 200,0/1 200,0/1 300,0/1", 1},
      {"a width 0.005 apart is taken",
       10.005,
       0,
       0,
       {},
       "0,0/1 200,0/1 200,0/1 300,0/1 300,0/1 400,0/1",
       0},
      {"a pad at the start keeps that end", 10, 0, 1, {}, "200,0/1 300,0/1 300,0/1 400,0/1", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    trace(1, 10, {{0, 0}, {200, 0}});
    // Drawn from the far end towards the run, so it has to be reversed before it can follow the
    // run's last point.
    trace(1, c.widthb, {{400, 0}, {300, 0}});
    // Copper at 200,0 ends the run there, so the first trace is not taken in although its width
    // fits; the other end is still extended.
    if (c.padfirst) pad(200, 0);
    fillwork({{200, 0, 1}, {300, 0, 1}});
    g_asked.clear();
    g_answers = c.answers;
    ASSERT_EQ(led_appendtrace(c.ask), 0);
    // The joints appear twice in the expected text, because appending keeps the end point of both
    // the run and the trace it takes in. led_collectrun, in contrast, merges them.
    EXPECT_EQ(work(), c.want);
    EXPECT_EQ(int(g_asked.size()), c.asked);
    if (!g_asked.empty()) {
      EXPECT_EQ(g_asked[0], "Bahnzug an bestehende Bahn(en) anfuegen ?");
    }
  }
}

TEST_F(Trace, InsertingARunReplacesThePieceBetweenItsEnds) {
  const std::vector<P> ell = {{0, 0}, {400, 0}, {400, 400}};
  // An arc around 400,100 from 400,0 to 400,200, lying beyond the replaced piece, so that it has
  // to be carried over into the result.
  const std::vector<P> arc = {{0, 0}, {400, 0}, {400, 100, 1}, {400, 200}};
  struct Case {
    const char *name;
    std::vector<P> existing;
    std::vector<R> run;
    // 0 never inserts, 1 inserts without a question and 2 asks first.
    int mode;
    std::vector<int> answers;
    // The new trace keeps the direction of the run, not of the old trace. For a run from 300,0 to
    // 100,0 the old end 400,400 comes first and 0,0 last. Where the run ends on two different
    // segments, the corner between them, 400,0, drops out.
    const char *want;
    bool replaced;
  } cases[] = {
      {"a run along the trace's direction",
       ell,
       {{100, 0, 1}, {200, 100, 1}, {300, 0, 1}},
       1,
       {},
       "0,0/1 100,0/1 200,100/1 300,0/1 400,0/1 400,400/1",
       true},
      {"a run against it: the result follows the run",
       ell,
       {{300, 0, 1}, {200, 100, 1}, {100, 0, 1}},
       1,
       {},
       "400,400/1 400,0/1 300,0/1 200,100/1 100,0/1 0,0/1",
       true},
      {"ends on two segments",
       ell,
       {{100, 0, 1}, {100, 300, 1}, {400, 300, 1}},
       1,
       {},
       "0,0/1 100,0/1 100,300/1 400,300/1 400,400/1",
       true},
      {"points taken in reverse exchange their arc senses",
       arc,
       {{300, 0, 1}, {200, -100, 1}, {100, 0, 1}},
       1,
       {},
       "400,200/1 400,100/1w 400,0/1 300,0/1 200,-100/1 100,0/1 0,0/1",
       true},
      {"mode 2 asks; no keeps the run as drawn",
       ell,
       {{100, 0, 1}, {300, 0, 1}},
       2,
       {VIS_ANS_CANCEL},
       "100,0/1 300,0/1",
       false},
      {"mode 0 never inserts", ell, {{100, 0, 1}, {300, 0, 1}}, 0, {}, "100,0/1 300,0/1", false},
      {"an end off the trace", ell, {{100, 0, 1}, {300, 5, 1}}, 1, {}, "100,0/1 300,5/1", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    LdmNode *x = trace(1, 10, c.existing);
    // The old trace is fixed, so the check on the flags below can show that the joined run
    // inherits this at every point.
    x->flags = LDM_NODE_FIXED;
    // The run goes into the shared work trace, where led_jointrace finds it. The mode is an
    // integer parameter that outlasts the board, so it is set for each case and put back to 2
    // after the loop.
    fillwork(c.run);
    *lyt_intparref(116) = c.mode;
    g_asked.clear();
    g_answers = c.answers;
    ASSERT_EQ(led_jointrace(), 0);
    EXPECT_EQ(work(), c.want);
    // The old trace must go exactly when its points went into the run. Removing it without a join
    // would lose copper, and keeping it after one would double it.
    EXPECT_EQ(!ldm_itemalive(x), c.replaced);
    EXPECT_EQ(g_asked.size(), c.mode == 2 ? 1u : 0u);
    if (c.replaced) {
      for (int i = 0; i < led_tracework().count; ++i)
        EXPECT_EQ(led_tracework().pts[i].flags & LDM_NODE_FIXED, LDM_NODE_FIXED);
    }
  }
  *lyt_intparref(116) = 2;
}

TEST_F(Trace, PairPartnerByPairIdWithDistanceSideAndInfo) {
  // Nets a and b share a pair id. The info text sits on a, while distance and sign sit on b, so
  // the expected values show which of the two nets each one is read from.
  ASSERT_EQ(ldmitem::netlist(
                path("n.ddb"),
                {{"a", 1, 0, 0, {{"$pairid", "d1"}, {"$info", "hello"}}},
                 {"b", 2, 0, 0, {{"$pairid", "d1"}, {"$pairdist", "0.2mm"}, {"$pairsig", "p"}}},
                 {"c", 3, 0, 0, {{"$pairid", ""}, {"$info", ""}}},
                 {"d", 4}},
                {}),
            0);
  struct Case {
    int net, partner;
    // Distance and sign come from the partner, the info text from the net asked about. Asking for
    // net 0 gives b's 0.2mm, in board units 0.2 * 37.795 = 7.559, with a's own text. Asking for
    // net 1 gives 0, 0 and no text, because a has no distance or sign and b no info.
    double dist;
    int positive;
    const char *info;
  } cases[] = {
      {0, 1, 0.2 * 37.795275590551185, 1, "hello"},
      {1, 0, 0, 0, nullptr},
      {2, -1, 0, 0, nullptr},
      {3, -1, 0, 0, nullptr},
      {99, -1, 0, 0, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.net);
    // The start values differ from every expected result, so a call that finds no partner, even
    // for net 99, must still write its outputs.
    double dist = -1;
    const char *info = "x";
    int positive = -1, cache = 0;
    EXPECT_EQ(led_pairinfo(c.net, &dist, &info, &positive, &cache), c.partner);
    EXPECT_NEAR(dist, c.dist, 1e-6);
    EXPECT_EQ(positive, c.positive);
    EXPECT_EQ(info ? std::string(info) : "(none)", c.info ? c.info : "(none)");
    EXPECT_EQ(cache, LDM_UNSET);
  }
}

// ---- Cutting back ----

TEST_F(Trace, CuttingBackKeepsThePiecesClearOfTheOtherTrace) {
  struct Case {
    const char *name;
    // 0 cuts at the corners next to the conflict; 1 then lengthens each piece towards the other
    // trace as far as it stays clear.
    int extend;
    // Step for the lengthening; with 0 the trace width is used. From 400 nine steps of 10 reach
    // 490, and a tenth would reach 500, just 3 from the centre line at 503 where two traces of
    // width 10 need 10. With grid 7 the ends fall on multiples of it: 490 is 70 * 7 and 518 is 74
    // * 7.
    double grid;
    std::vector<std::string> want;
  } cases[] = {
      {"up to the conflicting segment", 0, 0, {"T1 w10 0,0 400,0", "T1 w10 1000,0 600,0"}},
      {"lengthened by the trace width",
       1,
       0,
       {"T1 w10 0,0 400,0 490,0", "T1 w10 1000,0 600,0 520,0"}},
      {"lengthened to the input grid",
       1,
       7,
       {"T1 w10 0,0 400,0 490,0", "T1 w10 1000,0 600,0 518,0"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    // The middle segment, 400 to 600, is the one crossed at 503. The piece behind it is stored
    // from its far end, so its last point is the one facing the conflict.
    LdmNode *a = trace(1, 10, {{0, 0}, {400, 0}, {600, 0}, {1000, 0}});
    LdmNode *b = trace(1, 10, {{503, -200}, {503, 200}});
    led_st().gridx = led_st().gridy = c.grid;
    ASSERT_EQ(led_trimconflict(a, b, -1, c.extend), 0);
    // The trim adds the pieces as new traces and leaves the original in place, so it is deleted
    // here before the layout is compared.
    ldm_delnode(a);
    std::vector<std::string> want = c.want;
    want.push_back("T1 w10 503,-200 503,200");
    EXPECT_EQ(layout(), sorted(want));
  }
  reset();
  LdmNode *a = trace(1, 10, {{0, 0}, {400, 0}});
  LdmNode *b = trace(1, 10, {{503, -200}, {503, 200}});
  // Lengthening is on and the grid is still 7 from the last case, yet the end at 400 does not
  // move, as nothing was cut off there.
  ASSERT_EQ(led_trimconflict(a, b, -1, 1), 0);
  ldm_delnode(a);
  EXPECT_EQ(layout(), sorted({"T1 w10 0,0 400,0", "T1 w10 503,-200 503,200"}))
      << "a clear trace is copied whole";
  // The grid belongs to the editor state, not to the board, and would otherwise stay set for later
  // tests.
  led_st().gridx = led_st().gridy = 0;
}

}  // namespace
