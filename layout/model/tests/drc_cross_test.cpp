// Crossing and proximity tests of trace editing: a centre line against pads, traces, areas and
// texts (levels, modes, conflict list, keepout mask), and arcs and segments near one trace.
#include <cmath>

#include "drc_run_board.h"
#include "ldm_text.h"

namespace {

using namespace drcfx;

class CrossTest : public DrcBoard {
 protected:
  // Returns the number of items in conflict, not of crossing points. The default mask of 5 leaves
  // out keepouts of type 1.
  static int cross(int layer, std::vector<GeoPoint> pts, int level, int m, int mask = 5) {
    return drc_checkpoints(layer, pts.data(), static_cast<int>(pts.size()), level, m, mask);
  }
  static GeoPoint p(double x, double y, int t = 0) {
    // The third value marks a point as an arc centre with its sense; 0 is a plain corner.
    return {static_cast<float>(x), static_cast<float>(y), static_cast<signed char>(t)};
  }
};

TEST_F(CrossTest, PadsOfTheOwnLevelAndOtherNets) {
  // The first two levels carry the same net, which separates the rule for the own level from the
  // rule for the own net.
  const int la = level(1), lb = level(1), lc = level(2);
  int ps = padstack("ps", 0.5 * MM);
  put(via(0, 0, 0, 0, 0, ps), {la});
  boxes();
  struct Case {
    const char *name;
    std::vector<GeoPoint> pts;
    int level, m, want;
  } cases[] = {
      {"ends on the pad of its own level", {p(-3 * MM, 0), p(0, 0)}, la, 0, 0},
      {"runs through a pad of another net", {p(-3 * MM, 0), p(3 * MM, 0)}, lc, 0, 1},
      {"same net on another level, mode 1", {p(-3 * MM, 0), p(3 * MM, 0)}, lb, 1, 0},
      {"same net on another level, mode 0", {p(-3 * MM, 0), p(3 * MM, 0)}, lb, 0, 1},
      {"without level", {p(-3 * MM, 0), p(3 * MM, 0)}, DRC_NOLEVEL, 1, 1},
      {"passes 0.1 mm beside the pad", {p(-3 * MM, 0.6 * MM), p(3 * MM, 0.6 * MM)}, lc, 0, 0},
      {"an arc through the pad",
       {p(-0.6 * MM, -0.8 * MM), p(0, -0.8 * MM, GEO_PT_CW), p(0.6 * MM, -0.8 * MM)},
       lc,
       0,
       1},
      {"an arc around the pad", {p(-2 * MM, 0), p(0, 0, GEO_PT_CCW), p(2 * MM, 0)}, lc, 0, 0},
  };
  // The pad reaches 0.5 mm from the origin. The first arc has radius 0.6 mm about (0, -0.8) and
  // runs clockwise over the top, so it comes up to y = -0.2 although both ends lie 1 mm from the
  // pad centre. The second keeps 2 mm away all round.
  for (const Case &c : cases) EXPECT_EQ(cross(0, c.pts, c.level, c.m), c.want) << c.name;
  EXPECT_EQ(cross(1, {p(-3 * MM, 0), p(3 * MM, 0)}, lc, 0), 1) << "the pad lies on all layers";
}

TEST_F(CrossTest, TracesAreasAndTheConflictList) {
  const int la = level(1), lb = level(1), lc = level(2);
  // A trace of net 1 with two segments that the line crosses; a copper area without net on
  // level lc; a keepout of type 1.
  LdmNode *t =
      put(line(0, 0.2 * MM, {{0, -2 * MM}, {0, 2 * MM}, {MM, 2 * MM}, {MM, -2 * MM}}), {lb});
  // With -1 the trace has no net of its own, so it counts as net 1 only through its level.
  static_cast<LdmLine *>(ldm_entry(t->POOL)->data)->TREE = -1;  // takes its level's net
  LdmNode *a = put(square(LDM_POLY_COPPER, 0, 5 * MM, 0, MM), {lc});
  put(square(LDM_POLY_KEEPOUT, 0, 10 * MM, 0, MM, 1));
  boxes();
  // Crosses both long legs of the trace, at x = 0 and x = 1 mm, which must still count as one
  // item.
  const std::vector<GeoPoint> line = {p(-MM, 0), p(12 * MM, 0)};
  EXPECT_EQ(cross(0, line, la, 1), 1) << "the trace of its own net does not count";
  EXPECT_EQ(cross(0, line, la, 0), 2) << "the trace once, the area once";
  EXPECT_EQ(cross(0, line, la, 0, 0), 3) << "mask 0: the keepout counts";
  EXPECT_EQ(cross(0, line, lc, 1), 1) << "the area of the own level is not tested";
  EXPECT_EQ(cross(1, line, la, 0), 0) << "another layer";
  drc_setconflictlist(1);
  // The count stays the same with the list on; the call also links the nodes found through
  // nextconf.
  EXPECT_EQ(cross(0, line, la, 0), 2);
  std::vector<LdmNode *> got;
  for (LdmNode *n = ldm_tab.conflicts; n; n = n->nextconf) got.push_back(n);
  EXPECT_EQ(got.size(), 2u);
  // The order in the list is not fixed, so both are accepted.
  EXPECT_TRUE((got == std::vector<LdmNode *>{t, a} || got == std::vector<LdmNode *>{a, t}));
  // The crossing test reports by its count and the conflict list and leaves no error records.
  EXPECT_EQ(drc_errcount(), 0);
}

TEST_F(CrossTest, TextBoxes) {
  int te = text("AB", 0, 0, 0, 1, 0, 0);
  static_cast<LdmText *>(ldm_entry(te)->data)->WIDTH = static_cast<float>(0.2 * MM);
  put(te);
  int doc = text("AB", 0, 0, 0, 1, LDM_LAYER_DOC + 16, 0);
  put(doc);
  boxes();
  double b[4];
  // Takes the same position, size and line width as the placed text, so the lines below can be set
  // relative to the box that the check should use.
  ldm_textbox(0, 0, 0, 0, 0, 1, 0.2 * MM, "AB", &b[0], &b[1], &b[2], &b[3]);
  // With an empty box the lines below would prove nothing.
  ASSERT_LT(b[0], b[2]);
  const double midy = (b[1] + b[3]) / 2;
  EXPECT_EQ(cross(0, {p(b[0] - MM, midy), p(b[2] + MM, midy)}, DRC_NOLEVEL, 1), 1);
  // One unit above the top edge is already free, since only the centre line is tested, without any
  // distance.
  EXPECT_EQ(cross(0, {p(b[0] - MM, b[3] + 1), p(b[2] + MM, b[3] + 1)}, DRC_NOLEVEL, 1), 0);
  EXPECT_EQ(cross(LDM_LAYER_DOC + 16, {p(b[0] - MM, midy), p(b[2] + MM, midy)}, DRC_NOLEVEL, 1), 0)
      << "texts on documentary layers are not tested";
}

TEST_F(CrossTest, ArcAndSegmentNearATrace) {
  ASSERT_EQ(netlist(path("n.ddb"), {{"a", 1, 0, 0.5 * MM}, {"b", 2}}, {}), 0);
  const int l1 = level(1), l2 = level(2);
  const double w = 0.2 * MM;
  LdmNode *t = put(line(0, w, {{0, 0}, {10 * MM, 0}}), {l1});
  boxes();
  // A segment parallel to the trace; its edge lies d from the trace's edge.
  auto seg = [&](double d, int la, int lb) {
    // Trace and segment each take half of w from the space between the centre lines, so w + d
    // leaves exactly d between the edges.
    const double y = w + d;
    return drc_segnear(t, la, 0, y, 10 * MM, y, w, lb);
  };
  // Values just below and above a limit show which one applies: the default lies between 0.29 and
  // 0.31 mm, and net a raises it to 0.5 mm from either side of the pair.
  EXPECT_EQ(seg(0.29 * MM, l2, -1), 1);
  EXPECT_EQ(seg(0.31 * MM, l2, -1), 0);
  EXPECT_EQ(seg(0.31 * MM, l2, l1), 1) << "net a's distance of 0.5 mm";
  EXPECT_EQ(seg(0.31 * MM, l1, -1), 1) << "net a's distance as the checked net";
  EXPECT_EQ(seg(0.51 * MM, l2, l1), 0);
  // A half circle above the trace whose lowest point lies d above its edge.
  auto arc = [&](double d, int sense) {
    // The lowest point is cy - r = w + d, which leaves d between the edges as for the segment.
    const double r = 2 * MM, cy = w + d + r;
    return drc_arcnear(t, l2, 5 * MM + r, cy, 5 * MM - r, cy, 5 * MM, cy, sense, w, -1);
  };
  EXPECT_EQ(arc(0.29 * MM, 2), 1) << "clockwise from the right runs below the centre";
  EXPECT_EQ(arc(0.31 * MM, 2), 0);
  // Only the ends of this half circle come near the trace, and they lie at the height of the
  // centre, 2.01 mm from its edge, so even d = 0.01 mm is no conflict.
  EXPECT_EQ(arc(0.01 * MM, 1), 0) << "counterclockwise runs above the centre";
  // Not a path.
  int ps = padstack("ps", 0.5 * MM);
  LdmNode *v = put(via(0, 0, 0, 0, 0, ps), {l2});
  EXPECT_EQ(drc_segnear(v, l2, 0, 0, MM, 0, w, -1), 0);
  // A null node is accepted and gives 0, so a caller need not test for it.
  EXPECT_EQ(drc_segnear(nullptr, l2, 0, 0, MM, 0, w, -1), 0);
}

}  // namespace
