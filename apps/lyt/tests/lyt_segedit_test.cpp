// Trace segment editing on a loaded board (signal layers 0 and 1, padstack via1 a standard via)
// with traces on layer 0: segment moves in the neighbour modes, open ends that follow, the
// repeat memory, splits of the first and the last segment, the delete of a middle segment and
// the position along a segment, answered by queued pointer interactions; each with undo.
#include "lyt_segedit.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ldm_table.h"
#include "led_segmove.h"
#include "led_undo.h"
#include "lyt_filesfx.h"
#include "lyt_menus.h"
#include "lyt_trace.h"
#include "lyt_via.h"
#include "lyv_inputfx.h"
#include "vis_entry.h"
#include "vis_menu.h"
#include "vis_view.h"

namespace {

using ldmtok::Toks;
using Pts = std::vector<std::pair<double, double>>;

// The board with the traces (layer 0, width 10, no net) and via1 as standard via.
int makeboard(const std::string &f, const std::vector<Pts> &traces) {
  // Each write must succeed before the next: a failed one returns -1, and the last write's own
  // result is passed on, so callers just compare with 0.
  if (ldmls::writelibrary(f) != 0) return -1;
  Toks t;
  t.add(ldmfix::layers(2));
  t.add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
  t.add(ldmfix::drcdefaults(0)).add(ldmfix::font("std"));
  t.add(ldmfix::poly(16, -2, 3, "", ldmls::square(0, 0, 4000)));
  t.add(ldmfix::viadef(0, "via1"));
  if (ldmfix::write(f, 100, "board", ldmls::layout(t)) != 0) return -1;
  Toks tr;
  for (const Pts &p : traces) {
    std::vector<ldmfix::Pt> pts;
    for (const auto &q : p) pts.push_back({0, q.first, q.second});
    tr.add(ldmfix::line(17, 0, 10, -1, pts));
  }
  if (ldmfix::write(f, 150, "board", tr.add(ldmfix::end())) != 0) return -1;
  if (ldmfix::write(f, 160, "board", ldmfix::drcparams(1, {})) != 0) return -1;
  return ldmfix::write(f, 200, "board", ldmls::netlist());
}

// Fixture for one edit at a time: load writes and opens a small board, the test queues the pointer
// answers, oncollected runs the edit as a command, and traces() turns the resulting board into
// strings that undoredo can compare across one undo and one redo.
class SegEdit : public lyttest::FilesTest {
 protected:
  // May run several times in one test, once per table case. An ASSERT that fails in here leaves
  // only this function, not the calling test.
  void load(const std::vector<Pts> &traces) {
    ASSERT_EQ(makeboard(file_, traces), 0);
    ASSERT_EQ(loadboard(), 0);
    led_shellops().aftercmd = led_aftercmd;
    vis_menureset();
    ASSERT_EQ(led_definemenus(), 0);
    vis_snap.off = 1;
    // Taken before the script starts, so that TearDown can put this idle function back.
    savedidle_ = vis_entry.idlefn;
    lyvtest::startscript();
    // The move mode and the repeat memory are global and would carry over from the previous case.
    // Other settings, such as viakeep, bundlesel and rawx/rawy, are not touched here, so a test
    // that depends on them sets them after load.
    led_st().segmovemode = 0;
    led_segrepeat() = LedSegRepeat{};
  }
  void TearDown() override {
    // Still null if load never got as far as saving it; the idle function is then left alone.
    if (savedidle_) vis_entry.idlefn = savedidle_;
    vis_menureset();
    LedTraceWork &w = led_tracework();
    led_tpfree(&w.pts, &w.count);
    // led_tpfree is given only the array and its count, so the capacity is cleared by hand; a
    // stale value would promise room in an array that is gone.
    w.capacity = 0;
    FilesTest::TearDown();
  }
  // The live traces as "x,y x,y ..." (layer 0 omitted, other layers as "L<n>:" prefix).
  static std::vector<std::string> traces() {
    std::vector<std::string> out;
    // The strings come out in the order of the live list, so expected vectors depend on that order
    // as well as on the points.
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmLine *l = lyt_nodeline(n);
      // Nodes that are not traces give null here and are skipped.
      if (!l) continue;
      std::string s;
      char b[64];
      if (l->LAYER != 0) {
        std::snprintf(b, sizeof b, "L%d:", l->LAYER);
        s = b;
      }
      for (int k = 0; k < l->PN; ++k) {
        std::snprintf(b, sizeof b, "%s%g,%g", k ? " " : "", double(l->P[k].x), double(l->P[k].y));
        s += b;
      }
      out.push_back(s);
    }
    return out;
  }
  // The trace whose first point is (x, y).
  static LdmNode *at(double x, double y) {
    // The first match in list order wins, so traces in one test need distinct start points. The
    // tolerance of 0.01 avoids an exact comparison of coordinates.
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
      if (const LdmLine *l = lyt_nodeline(n))
        if (std::fabs(l->P[0].x - x) < 0.01 && std::fabs(l->P[0].y - y) < 0.01) return n;
    return nullptr;
  }
  // Runs f as a segment command: the run of the trace at (x, y) collected, segment seg picked.
  template <class F>
  int oncollected(double x, double y, int seg, F f) {
    LdmNode *n = at(x, y);
    EXPECT_NE(n, nullptr);
    // -9 marks a failure of this helper, which keeps it apart from the 0 and -1 the tests expect
    // from the edits.
    if (!n) return -9;
    const int r = incommand(404, [&] {
      // Committing first closes off earlier changes, so that a single undo afterwards takes back
      // just this edit.
      led_undocommit();
      LedTraceWork &w = led_tracework();
      int pick = -1;
      if (led_collectrun(&w.pts, &w.count, &w.capacity, n, seg, &pick) != 0) return -9;
      return f(pick);
    });
    EXPECT_EQ(led_aftercmd(), 0);
    // Pointer answers left over mean the edit asked for fewer positions than the test queued. The
    // queue is then emptied so they cannot answer the next command.
    EXPECT_EQ(vis_iactcount(), 0);
    vis_clriactqueue();
    return r;
  }
  // Exactly one undo must restore the old traces and one redo the new ones. The board is left in
  // the edited state, which later checks may rely on.
  void undoredo(const std::vector<std::string> &before, const std::vector<std::string> &after) {
    ASSERT_EQ(led_cmdundo(), 0);
    EXPECT_EQ(traces(), before) << "undo";
    ASSERT_EQ(led_cmdredo(), 0);
    EXPECT_EQ(traces(), after) << "redo";
  }
  int (*savedidle_)() = nullptr;
};

// The slanted legs tell the modes apart. With the top moved from y 2000 to 2200, fixed corners
// keep x 1200 and 1800, while sliding along the legs (200 across per 1000 up) gives 1000 + 240 =
// 1240 and 2000 - 240 = 1760.
const Pts kHat = {{1000, 1000}, {1200, 2000}, {1800, 2000}, {2000, 1000}};
const Pts kBox = {{1000, 1000}, {1000, 2000}, {2000, 2000}, {2000, 1000}};
const Pts kEll = {{1000, 1000}, {2000, 1000}, {2000, 2000}};

TEST_F(SegEdit, MovesInTheNeighbourModes) {
  struct Case {
    const char *what;
    Pts trace;
    int seg, mode;
    double x, y;  // the point given
    std::string want;
  } cases[] = {
      {"mode 0: the corners move, the neighbours follow", kHat, 1, 0, 1500, 2200,
       "1000,1000 1200,2200 1800,2200 2000,1000"},
      {"mode 2: the neighbour corners slide onto the new line", kHat, 1, 2, 1500, 2200,
       "1000,1000 1240,2200 1760,2200 2000,1000"},
      {"mode 3 as 2 without vias", kHat, 1, 3, 1500, 2200,
       "1000,1000 1240,2200 1760,2200 2000,1000"},
      {"mode 8: direct neighbours only", kHat, 1, 8, 1500, 2200,
       "1000,1000 1240,2200 1760,2200 2000,1000"},
      {"mode 1: the neighbours along the move stretch", kBox, 1, 1, 1500, 2200,
       "1000,1000 1000,2200 2000,2200 2000,1000"},
      {"mode 0, first segment: the open start stays joined", kEll, 0, 0, 1500, 1200,
       "1000,1000 1000,1200 2000,1200 2000,2000"},
      {"mode 0 with open ends following: the start moves along", kEll, 0, 4, 1500, 1200,
       "1000,1200 2000,1200 2000,2000"},
      {"a move along the segment moves nothing", kEll, 0, 0, 2500, 1000,
       "1000,1000 2000,1000 2000,2000"},
  };
  // Only the offset across the segment counts: in the last case the pointer at (2500, 1000) lies
  // on the segment's own line, so the move succeeds with an unchanged trace, and undo and redo
  // must still work.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    load({c.trace});
    const std::vector<std::string> before = traces();
    led_st().segmovemode = c.mode;
    // Queued before the command runs, since the edit takes its position from the queue.
    mouse(c.x, c.y);
    ASSERT_EQ(oncollected(c.trace[0].first, c.trace[0].second, c.seg,
                          [](int pick) { return led_movetraceseg(pick, -1, -16384, 0, 0, 0); }),
              0);
    EXPECT_EQ(traces(), std::vector<std::string>{c.want});
    undoredo(before, {c.want});
    ldm_discard();
  }
}

TEST_F(SegEdit, RepeatAppliesTheOffsetToASegmentElsewhere) {
  const Pts other = {{1000, 3000}, {2000, 3000}, {2000, 3500}};
  load({kEll, other});
  led_st().segmovemode = 4;
  mouse(1500, 1200);
  ASSERT_EQ(oncollected(1000, 1000, 0,
                        [](int pick) { return led_movetraceseg(pick, -1, -16384, 0, 0, 0); }),
            0);
  EXPECT_DOUBLE_EQ(led_segrepeat().dy, 200);
  // No pointer answer is queued for the second move: the last argument 1 takes the stored offset,
  // so y 3000 becomes 3200, while the far end at y 3500 stays.
  led_st().rawx = 1500, led_st().rawy = 3000;  // where the second trace was picked
  ASSERT_EQ(oncollected(1000, 3000, 0,
                        [](int pick) { return led_movetraceseg(pick, -1, -16384, 0, 0, 1); }),
            0);
  EXPECT_EQ(traces(), (std::vector<std::string>{"1000,1200 2000,1200 2000,2000",
                                                "1000,3200 2000,3200 2000,3500"}));
}

TEST_F(SegEdit, LayerChangeOfASegmentRemovesItsEndVias) {
  load({});
  const int via = led_viadefpstk(0);
  ASSERT_GE(via, 0);
  // Layer 0, a hop over layer 1 between two vias, back on layer 0; the hop goes to layer 0.
  struct R {
    double x, y;
    int layer, via;
  } recs[] = {{1000, 1000, 0, -1}, {1000, 2000, 1, via}, {2000, 2000, 0, via}, {2000, 1000, 0, -1}};
  int line = -1;
  // The menu line follows from the layer's index in the table, not from its code, so the index has
  // to be searched for.
  for (int i = 0; i < ldm_setup.nsig; ++i)
    if (ldm_setup.sig[i].code == 0) line = 2 + i;
  ASSERT_GE(line, 0);
  menu(line);
  led_st().viakeep = 1;  // "beibehalten": recorded vias would stay without the removal
  const int r = incommand(404, [&] {
    led_undocommit();
    LedTraceWork &w = led_tracework();
    // The points go straight into the work buffer because the board has no trace to collect.
    // led_tpadd may move the array, hence access by index after each call.
    for (const R &q : recs) {
      const int i = led_tpadd(&w.pts, &w.count, &w.capacity);
      w.pts[i].x = float(q.x), w.pts[i].y = float(q.y), w.pts[i].width = 10;
      w.pts[i].layer = q.layer, w.pts[i].viadef = q.via;
    }
    // Segment 1 runs from point 1 to point 2, the hop on layer 1. The queued menu choice is the
    // only answer, so the coordinates stay as they are.
    return led_movetraceseg(1, -1, -16384, 0, 0, 0);
  });
  ASSERT_EQ(r, 0);
  EXPECT_EQ(vis_iactcount(), 0);
  EXPECT_EQ(traces(), std::vector<std::string>{"1000,1000 1000,2000 2000,2000 2000,1000"});
  int vias = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    vias += ldm_entry(n->POOL)->TYP == LDM_ITEM_UREF && ldm_entry(n->POOL)->REF == via;
  EXPECT_EQ(vias, 0);
  EXPECT_EQ(led_segrepeat().layerset, 1);
  EXPECT_EQ(led_segrepeat().layer, 0);
}

TEST_F(SegEdit, BundleByFirstAndLastSegmentMovesTheParallelTraceAlong) {
  const Pts other = {{1000, 1100}, {1800, 1100}};
  const Pts crossing = {{1500, 1500}, {1500, 1700}};  // not parallel: never in the bundle
  load({kEll, other, crossing});
  led_st().bundlesel = 1;
  led_st().rawx = 1500, led_st().rawy = 1000;  // the pick position on the first segment
  // Answers are used in queue order, so the end of the selection line must precede the new
  // position. The line from y 1000 to 1600 crosses the parallel trace at y 1100; the move to y 900
  // is an offset of -100, which takes that trace to y 1000 with its ends still joined.
  mouse(1500, 1600);                           // end of the bundle selection line
  mouse(1500, 900);                            // the new segment position
  ASSERT_EQ(oncollected(1000, 1000, 0,
                        [](int pick) { return led_movetraceseg(pick, -1, -16384, 0, 1, 0); }),
            0);
  // The untouched trace comes first, the edited ones after it.
  EXPECT_EQ(traces(), (std::vector<std::string>{"1500,1500 1500,1700",
                                                "1000,1000 1000,900 2000,900 2000,2000",
                                                "1000,1100 1000,1000 1800,1000 1800,1100"}));
  EXPECT_EQ(led_segst().bundlecount, 0);
}

TEST_F(SegEdit, SplitsOfTheFirstAndTheLastSegment) {
  struct Case {
    const char *what;
    int seg, starthalf;
    double x, y;
    std::string want;
  } cases[] = {
      {"first segment, start half: the old start stays", 0, 1, 1500, 1200,
       "1000,1000 1000,1200 1500,1200 1500,1000 2000,1000 2000,2000"},
      {"last segment, end half: a point stays at the old end", 1, 0, 2200, 1500,
       "1000,1000 2000,1000 2000,1500 2200,1500 2200,2000 2000,2000"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    load({kEll});
    const std::vector<std::string> before = traces();
    // One pointer position gives both values: along the segment where to split, across it how far
    // to move the half. For (1500, 1200) the split is at x 1500 and the half from x 1000 to 1500
    // moves up by 200.
    mouse(c.x, c.y);
    const int half = c.starthalf;
    ASSERT_EQ(oncollected(1000, 1000, c.seg,
                          [half](int pick) { return led_splitseg(pick, half, -1, -16384); }),
              0);
    EXPECT_EQ(traces(), std::vector<std::string>{c.want});
    undoredo(before, {c.want});
    ldm_discard();
  }
}

TEST_F(SegEdit, DeletingTheMiddleSegmentLeavesTwoTraces) {
  const Pts z = {{1000, 1000}, {2000, 1000}, {2000, 2000}, {3000, 2000}};
  load({z});
  const std::vector<std::string> before = traces();
  ASSERT_EQ(oncollected(1000, 1000, 1, [](int pick) { return led_deltraceseg(pick, -1); }), 0);
  const std::vector<std::string> want = {"1000,1000 2000,1000", "2000,2000 3000,2000"};
  EXPECT_EQ(traces(), want);
  undoredo(before, want);
  // An index outside the segments aborts.
  EXPECT_EQ(oncollected(1000, 1000, 0, [](int) { return led_deltraceseg(7, -1); }), -1);
  // The failed call must leave both traces from the redo as they were.
  EXPECT_EQ(traces(), want);
}

TEST_F(SegEdit, PositionsOutsideTheSegmentAreAskedAgain) {
  load({});
  // On the segment from x 1000 to 2000 the three answers project to -0.5, 1.6 and 0.25; the first
  // two fall outside 0 to 1 and are used up by asking again.
  mouse(500, 1000);   // before the start
  mouse(2600, 1000);  // beyond the end
  mouse(1250, 1100);  // projects to a quarter
  double pos = -1;
  ASSERT_EQ(led_askalongseg(0, 0, 1000, 1000, 2000, 1000, 0, 10, -1, -16384, 0, &pos), 0);
  EXPECT_DOUBLE_EQ(pos, 0.25);
  EXPECT_EQ(vis_iactcount(), 0);
  // A segment of zero length has no direction to project onto, so the call fails without needing
  // an answer from the now empty queue.
  EXPECT_EQ(led_askalongseg(0, 0, 1000, 1000, 1000, 1000, 0, 10, -1, -16384, 0, &pos), -1);
}

}  // namespace
