// Segment moves of the edited trace: the move under each neighbour mode (plain, with neighbours,
// adjusted neighbours, direct neighbours, without vias), kept and following ends, arcs split at
// their apex, layer changes and the cleaning for the net; the point lists of the segment move
// band; the feedback of a moved trace with its bundle; the drawing of a trace list with the
// vias of its layer changes; and the helpers of the trace commands (piece length, path segment
// pick, bundle buffer, temporary check entries).
#include <cmath>
#include <string>
#include <vector>

#include "ldm_net.h"
#include "led_color.h"
#include "led_rubtrace.h"
#include "led_segmove.h"
#include "lyv_board.h"
#include "lyv_inputfx.h"
#include "lyv_pickboard.h"
#include "vis_view.h"

namespace {

using namespace ldmitem;
using lyvtest::LyvTest;
using lyvtest::pools;
using lyvtest::Pools;

// Test traces lie around this origin, well inside the workspace (0, 0) - (4000, 4000).
constexpr double OX = 1000, OY = 1000;

// A point of a test list relative to the origin: position, layer, width, type, via definition.
struct Tp {
  double x, y;
  int layer = 1;
  double width = 20;
  int type = GEO_PT_CORNER;
  int viadef = -1;
  int flags = 0;
};

// A list owned by the test.
struct List {
  LedTracePoint *p = nullptr;
  int n = 0, cap = 0;
  List() = default;
  explicit List(const std::vector<Tp> &pts) { set(pts); }
  List(const List &) = delete;
  List &operator=(const List &) = delete;
  ~List() { led_tpfree(&p, &n); }
  void set(const std::vector<Tp> &pts) {
    led_tpfree(&p, &n);
    cap = 0;
    for (const Tp &t : pts) {
      int i = led_tpadd(&p, &n, &cap);
      ASSERT_GE(i, 0);
      LedTracePoint &r = p[i];
      r.x = float(OX + t.x), r.y = float(OY + t.y), r.layer = t.layer, r.width = float(t.width);
      r.type = static_cast<signed char>(t.type), r.viadef = t.viadef;
      r.flags = static_cast<signed char>(t.flags);
    }
  }
  // "x,y" per record relative to the origin, "c" for an arc centre, "v" for a via definition.
  std::string str() const { return text(p, n); }
  static std::string text(const LedTracePoint *p, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
      if (i) s += ' ';
      s += std::to_string(int(std::lround(p[i].x - OX))) + "," +
           std::to_string(int(std::lround(p[i].y - OY)));
      if (p[i].type != GEO_PT_CORNER) s += "c";
      if (p[i].viadef >= 0) s += "v";
    }
    return s;
  }
};

// The fake standard via table of the command helpers: which definitions connect which layers,
// the via for a layer pair, the net's default via, placed vias, and the widths asked for.
struct FakeVias {
  int own = -1;      // connects layers 1 and 2 only
  int pair = -1;     // the via for layers 1 and 3
  int netdef = -1;   // default via (any layers) of net kNet
  double px = -1e9;  // a placed via at (px, py)
  double py = -1e9;
  std::vector<double> widths;  // widths viafor was asked with
};
FakeVias g_vias;
constexpr int kNet = 7;

bool pairis(int a, int b, int x, int y) { return (a == x && b == y) || (a == y && b == x); }
// The own via has copper on layers 1 and 2 (and the all-layers code -1).
bool ownlayer(int l) { return l == 1 || l == 2 || l == -1; }
int fakeconnects(int def, int l1, int l2) {
  return def == g_vias.own && ownlayer(l1) && ownlayer(l2) ? 1 : 0;
}
int fakeviafor(int l1, int l2, int net, double width) {
  g_vias.widths.push_back(width);
  if (l1 == -1 && l2 == -1) return net == kNet ? g_vias.netdef : -1;
  return pairis(l1, l2, 1, 3) ? g_vias.pair : -1;
}
int fakeviaat(double x, double y, int, int, int, LdmNode **out) {
  if (out) *out = nullptr;
  return std::fabs(x - g_vias.px) <= 0.01 && std::fabs(y - g_vias.py) <= 0.01 ? 1 : 0;
}

class SegMove : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    led_segreset();
    vis_snap.off = 1;
    vis_snap.gridx = vis_snap.gridy = 0;
    g_vias = FakeVias{};
    LedCmdHelpers &h = led_cmdhelpers();
    h.viaconnects = fakeconnects;
    h.viafor = fakeviafor;
    h.viaat = fakeviaat;
    LedState &s = led_st();
    s.tracemode = 1;  // filled traces, no clearance outline
    s.xorfill = 1;    // fill styles survive the exclusive-or drawing
  }
  void TearDown() override {
    led_segreset();
    for (int &net : ldm_elem.state.pownet) net = -1;
    LyvTest::TearDown();
  }
  static int move(List &l, int seg, double dx, double dy, int layer = 1, double width = 20,
                  double tx = 0, double ty = 0) {
    return led_segmove(&l.p, &l.n, &l.cap, seg, -16384, OX + tx, OY + ty, dx, dy, layer, width, 0);
  }
  // A padstack with a square copper pad of half size s on layer 1 (its via draws that square).
  static int padstack(const char *name, double s) {
    int ps = macro(102, name);
    chain(ps, {ldmitem::poly(LDM_POLY_COPPER, 1, {{-s, -s}, {s, -s}, {s, s}, {-s, s}})});
    return ps;
  }
  // Widths (x extents) of the drawn polygons in the colour.
  static std::vector<int> extents(const std::vector<VisRecord> &r, int colour) {
    std::vector<int> out;
    for (const VisRecord &x : only(r, "drawpoly")) {
      Poly p = poly(x);
      if (p.colour == colour) out.push_back(int(std::lround(p.x1 - p.x0)));
    }
    return out;
  }
};

// ---- led_segmove --------------------------------------------------------------------------------

struct MoveCase {
  const char *name;
  int mode;          // segment move mode
  int keepends;      // keep-ends flag
  int startfollows;  // start follows
  std::vector<Tp> pts;
  int seg;
  double dx, dy;
  const char *want;
};

TEST_F(SegMove, MovesTheSegmentUnderEachNeighbourMode) {
  const std::vector<Tp> line = {{0, 0}, {400, 0}, {400, 200}};
  const std::vector<Tp> ell = {{-100, 100}, {0, 100}, {0, 0}, {100, 0}};
  // Half circle from (0, -100) counterclockwise about (0, -50) to (0, 0), then along x.
  const std::vector<Tp> halfarc = {{0, -100}, {0, -50, 1, 20, GEO_PT_CCW}, {0, 0}, {100, 0}};
  // The segment from (-100, 0) to (0, 0), then a half circle about (0, -50) to (0, -100).
  const std::vector<Tp> arcafter = {{-100, 0}, {0, 0}, {0, -50, 1, 20, GEO_PT_CCW}, {0, -100}};
  // 45-degree neighbours on both sides of the horizontal segment 1.
  const std::vector<Tp> slopes = {{0, 0}, {100, 100}, {300, 100}, {400, 0}};
  // A vertical run, a chamfer of 5 by 5 (shorter than the width 20), the moved horizontal.
  const std::vector<Tp> chamfer = {{0, 0}, {0, 100}, {5, 105}, {200, 105}};
  // Mirrored: the moved horizontal first, then the chamfer and a vertical run down.
  const std::vector<Tp> chamferafter = {{0, 105}, {195, 105}, {200, 100}, {200, 0}};
  // The same with a via at the chamfer's far end (layer 2 changes to 1 there).
  const std::vector<Tp> viachamfer = {
      {0, 0, 2}, {0, 100, 1, 20, GEO_PT_CORNER, 5}, {5, 105}, {200, 105}};
  // A trace ending in a via: the via record doubled with layer -1.
  const std::vector<Tp> viaend = {
      {0, 0}, {100, 0, -1, 0, GEO_PT_CORNER, 5}, {100, 0, -1, 0, GEO_PT_CORNER, 5}};
  const MoveCase cases[] = {
      {"mode 0, connected start: a copy joins it", 0, 0, 0, line, 0, 0, 30,
       "0,0 0,30 400,30 400,200"},
      {"mode 0, open start following", 4, 0, 1, line, 0, 0, 30, "0,30 400,30 400,200"},
      {"mode 0, last segment, connected end", 0, 0, 0, line, 1, 50, 0, "0,0 450,0 450,200 400,200"},
      {"kept ends override adjusting",
       2,
       1,
       1,
       {{0, 0}, {400, 0}},
       0,
       0,
       30,
       "0,0 0,30 400,30 400,0"},
      {"mode 1, L shape, leg shortened", 1, 0, 0, ell, 2, 0, 30,
       "-100,100 0,100 0,30 100,30 100,0"},
      {"mode 1, L shape, leg stretched", 1, 0, 0, ell, 2, 0, -30,
       "-100,100 0,100 0,-30 100,-30 100,0"},
      {"mode 1, beyond the leg: the parallel segment stays", 1, 0, 0, ell, 2, 0, 150,
       "-100,100 -100,250 0,250 0,150 100,150 100,0"},
      {"mode 1, half circle split at its apex", 1, 0, 0, halfarc, 2, 0, 20,
       "0,-100 0,-50c 50,-50 50,-30 0,-30c 0,20 100,20 100,0"},
      {"mode 1, half circle after the segment split at its apex", 1, 0, 0, arcafter, 0, 0, 20,
       "-100,0 -100,20 0,20 0,-30c -50,-30 -50,-50 0,-50c 0,-100"},
      {"mode 2, open start follows", 6, 0, 1, line, 0, 0, 30, "0,30 400,30 400,200"},
      {"mode 2, sliding along 45-degree neighbours", 2, 0, 0, slopes, 1, 0, -20,
       "0,0 80,80 320,80 400,0"},
      {"mode 2, a short chamfer lets the next neighbour adjust", 2, 0, 0, chamfer, 2, 0, 30,
       "0,0 0,135 200,135 200,105"},
      {"mode 2, a chamfer passed is pulled back to its far point", 2, 0, 0, chamfer, 2, 0, -30,
       "0,0 0,75 200,75 200,105"},
      {"mode 2 forwards over a short chamfer", 2, 0, 0, chamferafter, 0, 0, 30,
       "0,105 0,135 200,135 200,0"},
      {"mode 8 forwards: the direct neighbour only", 8, 0, 0, chamferafter, 0, 0, 30,
       "0,105 0,135 165,135 200,100 200,0"},
      {"mode 8 adjusts the direct neighbour only", 8, 0, 0, chamfer, 2, 0, 30,
       "0,0 0,100 35,135 200,135 200,105"},
      {"mode 2 adjusts the via point beyond a short chamfer", 2, 0, 0, viachamfer, 2, 0, 30,
       "0,0 0,135v 200,135 200,105"},
      {"mode 3 leaves the via point", 3, 0, 0, viachamfer, 2, 0, 30,
       "0,0 0,100v 35,135 200,135 200,105"},
      {"mode 2, last zero-length segment on layer -1", 2, 0, 0, viaend, 0, 0, 30,
       "0,0 0,30 100,30v 100,0v"},
      {"mode 2 with bit 4: the last point follows", 6, 0, 0, viaend, 0, 0, 30,
       "0,0 0,30 100,30v 100,30v"},
  };
  for (const MoveCase &c : cases) {
    led_st().segmovemode = c.mode;
    led_segst().keepends = c.keepends;
    led_segst().startfollows = c.startfollows;
    List l(c.pts);
    ASSERT_EQ(move(l, c.seg, c.dx, c.dy), 0) << c.name;
    EXPECT_EQ(l.str(), c.want) << c.name;
  }
}

TEST_F(SegMove, PublishesTheShiftPerpendicularToTheSegment) {
  List l({{0, 0}, {400, 0}});
  ASSERT_EQ(led_segmove(&l.p, &l.n, &l.cap, 0, -16384, OX, OY, 25, 40, 1, 20, 1), 0);
  EXPECT_DOUBLE_EQ(led_segst().shiftx, 0);
  EXPECT_DOUBLE_EQ(led_segst().shifty, 40);
  // Without publish the stored shift stays.
  ASSERT_EQ(move(l, 1, 0, 10), 0);
  EXPECT_DOUBLE_EQ(led_segst().shifty, 40);
}

TEST_F(SegMove, ALayerChangeClearsTheViasOfTheMovedSegment) {
  const std::vector<Tp> pts = {
      {0, 0, 2}, {100, 0, 1, 20, GEO_PT_CORNER, 5}, {200, 0, 1, 20, GEO_PT_CORNER, 6}, {200, 100}};
  struct {
    int layer;
    const char *want;
  } cases[] = {
      {1, "0,0 100,0v 200,0v 200,100"},  // same layer: the vias stay
      {2, "0,0 200,0 200,100"},          // layer 2: vias cleared, the straight point cleaned
  };
  for (const auto &c : cases) {
    List l(pts);
    ASSERT_EQ(move(l, 1, 0, 0, c.layer), 0);
    EXPECT_EQ(l.str(), c.want) << "layer " << c.layer;
    EXPECT_EQ(l.p[0].layer, 2);
  }
}

TEST_F(SegMove, CleansTheListForTheNet) {
  // A via point on a straight run stays only while vias count as fixed (a net on a plane).
  const std::vector<Tp> pts = {{0, 0}, {100, 0, 1, 20, GEO_PT_CORNER, 5}, {200, 0}, {200, 100}};
  ldm_elem.state.pownet[0] = 3;
  struct {
    int net;
    const char *want;
  } cases[] = {
      {3, "0,0 100,0v 210,0 210,100 200,100"},
      {4, "0,0 210,0 210,100 200,100"},
  };
  for (const auto &c : cases) {
    led_segst().net = c.net;
    List l(pts);
    ASSERT_EQ(move(l, 2, 10, 0), 0);
    EXPECT_EQ(l.str(), c.want) << "net " << c.net;
  }
}

TEST_F(SegMove, TakesTheGivenWidthAndLeavesBadIndexesAlone) {
  List l({{0, 0}, {400, 0}, {400, 200}});
  ASSERT_EQ(move(l, 0, 0, 30, 1, 33), 0);
  EXPECT_FLOAT_EQ(l.p[1].width, 33);  // the moved segment starts at the copy's successor
  EXPECT_FLOAT_EQ(l.p[0].width, 20);  // the joining segment keeps its width
  std::string before = l.str();
  for (int seg : {-1, l.n - 1, 99}) {
    EXPECT_EQ(move(l, seg, 0, 30), 0) << seg;
    EXPECT_EQ(l.str(), before) << seg;
  }
}

// ---- Split into jogs ----------------------------------------------------------------------------

class Split : public lyvpick::PickBoard {
 protected:
  static constexpr double W = 0.3 * 37.79527559055118;  // trace width and every default distance
  void SetUp() override {
    PickBoard::SetUp();
    led_segreset();
    for (double &d : ldm_elem.drcdefaults) d = W;
    drc_resetsettings();
    drc_setconflictlist(0);
    own_ = level(1);
    other_ = level(2);
    LedState &s = led_st();
    s.keepoutmask = 5;
    s.segmovemode = 0;
    s.segsplit = 1;
    vis_snap.off = 0;
    vis_snap.gridx = vis_snap.gridy = 20;
  }
  void TearDown() override {
    led_segreset();
    vis_snap.off = 1;
    vis_snap.gridx = vis_snap.gridy = 0;
    drc_freeerrlist();
    PickBoard::TearDown();
  }
  // A horizontal obstacle of the other net on layer 1 at y = 50 (relative to the origin).
  void wall(double x0, double x1) {
    put(line(1, W, {{OX + x0, OY + 50}, {OX + x1, OY + 50}}), {other_});
  }
  int own_ = -1, other_ = -1;
};

TEST_F(Split, InsertsJogsAtTheFarthestCleanGridPositions) {
  // The trace from (0, 0) to (800, 0) moves up by 100 towards the target (400, 100). A jog
  // (vertical leg) must keep 2 W from an obstacle's end: beyond x = 122.7 from a wall ending at
  // 100, the farthest grid position from the foot (400, 0) is 140; on the other side 660.
  wall(-50, 100);
  wall(700, 850);
  boxes();
  struct Case {
    const char *name;
    int split, gridoff;
    double tx;
    const char *want;
  } cases[] = {
      {"both sides split", 1, 0, 400, "0,0 140,0 140,100 660,100 660,0 800,0"},
      {"no split flag", 0, 0, 400, "0,0 0,100 800,100 800,0"},
      {"grid free", 1, 1, 400, "0,0 0,100 800,100 800,0"},
      {"foot outside the segment", 1, 0, 900, "0,0 0,100 800,100 800,0"},
  };
  for (const Case &c : cases) {
    led_st().segsplit = c.split;
    vis_snap.off = c.gridoff;
    List l({{0, 0, 1, W}, {800, 0, 1, W}});
    const Pools before = pools();
    ASSERT_EQ(led_segmove(&l.p, &l.n, &l.cap, 0, own_, OX + c.tx, OY + 100, 0, 100, 1, W, 0), 0)
        << c.name;
    EXPECT_EQ(l.str(), c.want) << c.name;
    EXPECT_TRUE(pools() == before) << c.name;
  }
}

TEST_F(Split, ACleanSideMovesAndTheBundleCheckListCounts) {
  wall(-50, 100);
  boxes();
  {
    List l({{0, 0, 1, W}, {800, 0, 1, W}});
    ASSERT_EQ(led_segmove(&l.p, &l.n, &l.cap, 0, own_, OX + 400, OY + 100, 0, 100, 1, W, 0), 0);
    EXPECT_EQ(l.str(), "0,0 140,0 140,100 800,100 800,0");
  }
  // A moved bundle trace of the other net in the check list blocks the end side like a wall.
  List other({{700, 50, 1, W}, {850, 50, 1, W}});
  ASSERT_EQ(led_tracevias(other.p, other.n, 2, other_), 0);
  List l({{0, 0, 1, W}, {800, 0, 1, W}});
  ASSERT_EQ(led_segmove(&l.p, &l.n, &l.cap, 0, own_, OX + 400, OY + 100, 0, 100, 1, W, 0), 0);
  EXPECT_EQ(l.str(), "0,0 140,0 140,100 660,100 660,0 800,0");
  led_tempfree();
}

TEST_F(Split, FeedbackOfABundleReleasesItsCheckEntries) {
  wall(-50, 100);
  boxes();
  LedTraceWork &w = led_tracework();
  List main({{0, 0, 1, W}, {800, 0, 1, W}});
  ASSERT_EQ(led_tpcopy(main.p, main.n, &w.pts, &w.count, &w.capacity), 0);
  led_st().tracelevel = own_;
  led_segst().net = 1;
  LdmNode *t = put(line(2, W, {{OX, OY - 200}, {OX + 800, OY - 200}}), {other_});
  boxes();
  int b = led_bundlenew();
  ASSERT_EQ(led_bundlefill(b, t, 0), 0);
  const Pools before = pools();
  double len = 0;
  auto r = lyvtest::LyvTest::rec(
      [&] { ASSERT_EQ(led_segmovefeedback(0, OX + 400, OY + 100, 1, W, 0, &len), 0); });
  // The main trace split at the start (jog at 140) and joined at its clean end: 0,0 140,0
  // 140,100 800,100 800,0; the bundle trace moved up by 100 on layer 2.
  EXPECT_NEAR(len, 140 + 100 + 660 + 100, 1e-3);
  bool bundlemoved = false;
  for (const VisRecord &x : lyvtest::LyvTest::only(r, "drawpoly")) {
    auto p = lyvtest::LyvTest::poly(x);
    if (p.colour == lyvtest::kSig2 && std::fabs(p.y0 - (OY - 100 - W / 2)) < 0.01)
      bundlemoved = true;
  }
  EXPECT_TRUE(bundlemoved);
  EXPECT_EQ(led_segst().checkcount, 0);
  EXPECT_TRUE(pools() == before);
}

// ---- led_segmovepts -----------------------------------------------------------------------------

std::string pts(const GeoPoint *p, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += std::to_string(int(std::lround(p[i].x))) + "," + std::to_string(int(std::lround(p[i].y)));
    if (p[i].type != GEO_PT_CORNER) s += "c";
  }
  return s;
}

TEST_F(SegMove, BandListsInEveryMode) {
  // A-B horizontal from (1100, 1000) to (1200, 1000); before A a vertical segment down to
  // (1100, 900), after B a 45-degree one up to (1250, 1050). The work buffer holds the trace.
  LedTraceWork &w = led_tracework();
  List trace({{100, -100}, {100, 0}, {200, 0}, {250, 50}});
  ASSERT_EQ(led_tpcopy(trace.p, trace.n, &w.pts, &w.count, &w.capacity), 0);
  LedRubberTrace rec;
  rec.ax = 1100, rec.ay = 1000, rec.bx = 1200, rec.by = 1000;
  rec.aux1x = 1100, rec.aux1y = 900, rec.aux3x = 1250, rec.aux3y = 1050;
  rec.pointindex = 1;
  struct Case {
    int mode;
    double py;
    const char *pre, *mov, *post;
  } cases[] = {
      {0, 1030, "1100,900 1100,1030", "1100,1030 1200,1030", "1200,1030 1250,1050"},
      {9, 1030, "1100,900 1100,1030", "1100,1030 1200,1030", "1200,1030 1250,1050"},
      // With neighbours: the leg below A moves too (the shift runs away from aux 1); the 45-degree
      // segment after B moves and joins its old end.
      {1, 1030, "1100,900 1100,930 1100,1030", "1100,1030 1200,1030",
       "1200,1030 1250,1080 1250,1050"},
      // Moving down runs along the leg: it is only shortened.
      {1, 970, "1100,900 1100,970", "1100,970 1200,970", "1200,970 1250,1020 1250,1050"},
      {2, 1030, "1100,900 1100,1030", "1100,1030 1230,1030", "1230,1030 1250,1050"},
      {3, 1030, "1100,900 1100,1030", "1100,1030 1230,1030", "1230,1030 1250,1050"},
      {8, 1030, "1100,900 1100,1030", "1100,1030 1230,1030", "1230,1030 1250,1050"},
      // No move: the moved segment is A-B, and the lists end and start there.
      {2, 1000, "1100,900 1100,1000", "1100,1000 1200,1000", "1200,1000 1250,1050"},
  };
  for (const Case &c : cases) {
    led_st().segmovemode = c.mode;
    LedSegLists out{};
    led_segmovepts(1150, c.py, 1, 0, 0, 1, &rec, &out);
    EXPECT_EQ(pts(out.pre, out.npre), c.pre) << "mode " << c.mode << " y " << c.py;
    EXPECT_EQ(pts(out.mov, out.nmov), c.mov) << "mode " << c.mode << " y " << c.py;
    EXPECT_EQ(pts(out.post, out.npost), c.post) << "mode " << c.mode << " y " << c.py;
    EXPECT_EQ(out.a2x, out.mov[0].x) << c.mode;
    EXPECT_EQ(out.b2y, out.mov[1].y) << c.mode;
  }
}

TEST_F(SegMove, BandListsOfArcsAndEqualPoints) {
  LedRubberTrace rec;
  rec.ax = 1100, rec.ay = 1000, rec.bx = 1200, rec.by = 1000;
  // A quarter arc before A (from (1050, 950) about (1100, 950)) and one after B.
  rec.aux1x = 1050, rec.aux1y = 950, rec.aux2x = 1100, rec.aux2y = 950, rec.arc1 = 2;
  rec.aux3x = 1250, rec.aux3y = 950, rec.aux4x = 1200, rec.aux4y = 950, rec.arc2 = 2;
  led_st().segmovemode = 1;
  LedSegLists out{};
  led_segmovepts(1150, 1020, 1, 0, 0, 1, &rec, &out);
  EXPECT_EQ(pts(out.pre, out.npre), "1050,950 1050,970 1100,970c 1100,1020");
  EXPECT_EQ(pts(out.post, out.npost), "1200,1020 1200,970c 1250,970 1250,950");
  EXPECT_EQ(out.pre[2].type, 2);
  // Two equal points give a list of count 0: A + S on aux 1, and a moved segment of no length.
  led_st().segmovemode = 0;
  LedRubberTrace flat;
  flat.ax = flat.bx = 1100, flat.ay = flat.by = 1000;
  flat.aux1x = 1100, flat.aux1y = 1040, flat.aux3x = 1300, flat.aux3y = 1040;
  led_segmovepts(1100, 1040, 1, 0, 0, 1, &flat, &out);
  EXPECT_EQ(out.npre, 0);
  EXPECT_EQ(out.nmov, 0);
  EXPECT_EQ(pts(out.post, out.npost), "1100,1040 1300,1040");
  EXPECT_DOUBLE_EQ(out.a2y, 1040);
}

// ---- led_piecelen -------------------------------------------------------------------------------

TEST_F(SegMove, PieceLengthAddsTheCollinearNeighbour) {
  // 0: (0,0)-(100,0) layer 1; 1: (100,0)-(200,0) layer 1; 2: (200,0)-(200,50) layer 2;
  // then an arc from (200,50) about (250,50).
  List l({{0, 0}, {100, 0}, {200, 0, 2}, {200, 50}, {250, 50, 1, 20, GEO_PT_CCW}, {300, 50}});
  struct {
    double ux, uy, vx, vy;
    int layer, index, dir;
    double want;
  } cases[] = {
      {100, 0, 160, 0, 1, 1, 0, 160},   // continues segment 0 straight on
      {100, 0, 100, 60, 1, 1, 0, 60},   // at an angle: its own length
      {100, 0, 160, 0, 2, 1, 0, 60},    // another layer
      {0, 0, 0, 0, 1, 0, 0, 0},         // no segment before the first point
      {100, 0, 40, 0, 1, 0, 1, 160},    // direction 1: the segment after point index + 1
      {200, 0, 200, -20, 2, 1, 1, 70},  // after point 2: the vertical on layer 2
      {200, 50, 200, 80, 1, 3, 1, 30},  // after point 4: an arc, never added
      {100, 0, 160, 0, 1, -1, 0, 60},   // no point index
  };
  for (const auto &c : cases) {
    double got =
        led_piecelen(l.p, l.n, OX + c.ux, OY + c.uy, OX + c.vx, OY + c.vy, c.layer, c.index, c.dir);
    EXPECT_NEAR(got, c.want, 1e-6)
        << c.ux << "," << c.uy << " " << c.vx << "," << c.vy << " i " << c.index << " d " << c.dir;
  }
}

// ---- led_pickpathseg, bundle buffer -------------------------------------------------------------

TEST_F(SegMove, PicksThePathSegmentPreferringParallelOnes) {
  led_st().pickaperture = 40;
  // A horizontal trace and a vertical one crossing near (1200, 1010), another on layer 2.
  LdmNode *h = place(line(1, 20, {{1000, 1000}, {1400, 1000}, {1400, 1300}}));
  LdmNode *v = place(line(1, 20, {{1205, 900}, {1205, 1200}}));
  LdmNode *other = place(line(2, 20, {{1000, 1010}, {1400, 1010}}));
  struct {
    double x, y, dx, dy;
    int layer;
    LdmNode *node;
    int seg;
  } cases[] = {
      {1200, 1010, 1, 0, 1, h, 0},   // parallel preferred over the nearer vertical
      {1200, 1010, -1, 0, 1, h, 0},  // antiparallel too
      {1200, 1010, 0, 1, 1, v, 0},   // vertical direction: the vertical
      {1200, 1010, 1, 1, 1, v, 0},   // none parallel: the nearest
      {1395, 1200, 0, 1, 1, h, 1},   // the second segment of the first trace
      {1200, 1010, 1, 0, 2, other, 0},
      {1200, 1100, 1, 0, 2, nullptr, -1},  // beyond the pick distance
      {1200, 1010, 1, 0, 3, nullptr, -1},  // nothing on the layer
  };
  for (const auto &c : cases) {
    LdmNode *got = reinterpret_cast<LdmNode *>(1);
    EXPECT_EQ(led_pickpathseg(&got, c.x, c.y, c.dx, c.dy, c.layer), c.seg)
        << c.x << "," << c.y << " layer " << c.layer;
    EXPECT_EQ(got, c.node) << c.x << "," << c.y << " layer " << c.layer;
  }
}

TEST_F(SegMove, BundleBufferGrowsByFiveAndFillsFromTheTrace) {
  int level = newlevel(4);
  LdmNode *t = place(line(2, 15, {{1000, 1000}, {1200, 1000}, {1200, 1200}}));
  setlevels(t, {level});
  int ps = padstack("via", 10);
  LdmNode *v = place(via(1500, 1500, 0, 0, 0, ps));
  LedSegMoveState &st = led_segst();
  for (int k = 0; k < 6; ++k) ASSERT_EQ(led_bundlenew(), k);
  EXPECT_EQ(st.bundlecount, 6);
  EXPECT_EQ(st.bundlecap, 10);
  ASSERT_EQ(led_bundlefill(0, t, 1), 0);
  const LedBundleTrace &b = st.bundle[0];
  EXPECT_EQ(List::text(b.pts, b.count), "0,0 200,0 200,200");
  EXPECT_EQ(b.seg, 1);
  EXPECT_EQ(b.elem, t);
  EXPECT_EQ(b.net, 4);
  EXPECT_EQ(b.layer, 2);
  EXPECT_DOUBLE_EQ(b.width, 15);
  EXPECT_EQ(b.pts[2].layer, 2);
  // No path: the standard trace width and no single layer.
  led_st().stdwidth = 12.5;
  ASSERT_EQ(led_bundlefill(5, v, 0), 0);
  EXPECT_DOUBLE_EQ(st.bundle[5].width, 12.5);
  EXPECT_EQ(st.bundle[5].layer, -16384);
  EXPECT_EQ(st.bundle[5].count, 0);
  for (int bad : {-1, 6}) EXPECT_EQ(led_bundlefill(bad, t, 0), -1) << bad;
  led_segreset();
  EXPECT_EQ(st.bundle, nullptr);
  EXPECT_EQ(st.bundlecount, 0);
  EXPECT_EQ(st.bundlecap, 0);
}

// ---- Temporary check entries --------------------------------------------------------------------

TEST_F(SegMove, TraceViasEnterCheckEntriesThatTempFreeReleases) {
  g_vias.own = padstack("own", 10);
  Pools before = pools();
  // Layer 1 to 2 at (100, 0) with its own via; two paths and one via enter the list.
  List l({{0, 0}, {100, 0, 2, 20, GEO_PT_CORNER, g_vias.own}, {100, 100, 2}});
  ASSERT_EQ(led_tracevias(l.p, l.n, kNet, 9), 0);
  const LedSegMoveState &st = led_segst();
  ASSERT_EQ(st.checkcount, 3);
  int paths = 0, vias = 0;
  for (int k = 0; k < st.checkcount; ++k) {
    EXPECT_EQ(st.checklevel[k], 9);
    int typ = ldm_entry(st.checkentry[k])->TYP;
    paths += typ == LDM_ITEM_LINE, vias += typ == LDM_ITEM_UREF;
  }
  EXPECT_EQ(paths, 2);
  EXPECT_EQ(vias, 1);
  led_tempfree();
  EXPECT_EQ(st.checkcount, 0);
  EXPECT_TRUE(pools() == before);
}

// ---- led_drawtracelist --------------------------------------------------------------------------

TEST_F(SegMove, DrawsViasAtLayerChanges) {
  g_vias.own = padstack("own", 10);     // draws a square of 20
  g_vias.pair = padstack("pair", 20);   // 40
  g_vias.netdef = padstack("def", 30);  // 60
  led_st().stdwidth = 11;
  ldm_elem.state.pownet[0] = 8;
  const int own = g_vias.own;
  struct Case {
    const char *name;
    std::vector<Tp> pts;
    int net;
    int keep;
    std::vector<int> want;  // extents of the via squares drawn
  } cases[] = {
      {"own via connecting both layers",
       {{0, 0}, {100, 0, 2, 20, 0, own}, {200, 0, 2}},
       kNet,
       0,
       {20}},
      {"point 1 takes the via of point 0",
       {{0, 0, 1, 20, 0, own}, {100, 0, 2}, {200, 0, 2}},
       kNet,
       0,
       {20}},
      {"own via not connecting: the via for both layers",
       {{0, 0}, {100, 0, 3, 20, 0, own}, {200, 0, 3}},
       kNet,
       0,
       {40}},
      {"no via for the layers: the net's default",
       {{0, 0}, {100, 0, 4}, {200, 0, 4}},
       kNet,
       0,
       {60}},
      {"none at all", {{0, 0}, {100, 0, 4}, {200, 0, 4}}, 5, 0, {}},
      {"top layer code against the top layer",
       {{0, 0, 2}, {100, 0, -5}, {200, 0, -5}},
       kNet,
       0,
       {}},
      {"via without layer change only kept",
       {{0, 0}, {100, 0, 1, 20, 0, own}, {200, 0}},
       kNet,
       0,
       {}},
      {"beibehalten keeps it and the last point",
       {{0, 0}, {100, 0, 1, 20, 0, own}, {200, 0, 1, 20, 0, own}},
       kNet,
       1,
       {20, 20}},
      {"a power net keeps them too",
       {{0, 0}, {100, 0, 1, 20, 0, own}, {200, 0, 1, 20, 0, own}},
       8,
       0,
       {20, 20}},
      {"a doubled via record at the end draws one via",
       {{0, 0}, {100, 0, -1, 0, 0, own}, {100, 0, -1, 0, 0, own}},
       kNet,
       1,
       {20}},
  };
  ldm_elem.state.T = 2;
  for (const Case &c : cases) {
    led_st().viakeep = c.keep;
    List l(c.pts);
    Pools before = pools();
    auto r = rec([&] { EXPECT_EQ(led_drawtracelist(l.p, l.n, c.net, 3, 0), 0) << c.name; });
    // The vias' pads are the squares on layer 1 that are not trace outlines (traces are 200
    // or 100 long).
    std::vector<int> got;
    for (int e : extents(r, lyvtest::kSig1))
      if (e < 100) got.push_back(e);
    EXPECT_EQ(got, c.want) << c.name;
    EXPECT_TRUE(pools() == before) << c.name;
  }
  // The mean width of the two segments asks for the via of both layers, the first standard
  // width for the net's default.
  g_vias.widths.clear();
  List l({{0, 0, 1, 10}, {100, 0, 4, 30}, {200, 0, 4}});
  led_st().viakeep = 0;
  rec([&] { led_drawtracelist(l.p, l.n, kNet, 3, 0); });
  EXPECT_EQ(g_vias.widths, (std::vector<double>{20, 11}));
  // A via placed there already: nothing drawn.
  g_vias.px = OX + 100, g_vias.py = OY;
  auto r = rec([&] { led_drawtracelist(l.p, l.n, kNet, 3, 0); });
  for (int e : extents(r, lyvtest::kSig1)) EXPECT_GE(e, 100);
}

TEST_F(SegMove, DrawsSegmentsWithLayerStylesAndArcs) {
  led_setlaypattern(LDM_LAYER_ANCHORED, 0x23);
  led_setlaypattern(LDM_LAYER_FIXED, 0x43);
  List l({{0, 0, 1, 20, 0, -1, 8},    // anchored
          {100, 0, 2, 20, 0, -1, 1},  // fixed
          {200, 0, 2},                // plain layer 2
          {300, 0, 1, 0},             // thin line
          {400, 0, 1},                // arc from here about (450, 0) to (500, 0)
          {450, 0, 1, 20, GEO_PT_CW},
          {500, 0, -1, 0},  // via layer: not drawn
          {500, 0, -1, 0}});
  auto r = rec([&] { ASSERT_EQ(led_drawtracelist(l.p, l.n, -1, 3, 0), 0); });
  auto polys = only(r, "drawpoly");
  ASSERT_EQ(polys.size(), 4u);
  EXPECT_EQ(poly(polys[0]).mode, 0x23);
  EXPECT_EQ(poly(polys[0]).colour, lyvtest::kSig1);
  EXPECT_EQ(poly(polys[1]).mode, 0x43);
  EXPECT_EQ(poly(polys[1]).colour, lyvtest::kSig2);
  EXPECT_EQ(poly(polys[2]).mode, 1);
  EXPECT_EQ(poly(polys[3]).colour, lyvtest::kSig1);  // the arc
  EXPECT_NEAR(poly(polys[3]).x1, OX + 510, 1);
  for (const VisRecord &p : polys) EXPECT_EQ(poly(p).rop, 3);
  EXPECT_EQ(count(r, "drawline"), 1);
}

// ---- led_segmovefeedback ------------------------------------------------------------------------

class Feedback : public SegMove {
 protected:
  void SetUp() override {
    SegMove::SetUp();
    LedTraceWork &w = led_tracework();
    List main({{0, 0}, {400, 0}});
    ASSERT_EQ(led_tpcopy(main.p, main.n, &w.pts, &w.count, &w.capacity), 0);
    led_st().segmovemode = 0;
    // Two further traces of the bundle: layer 1 below, layer 2 above.
    t1 = place(line(1, 10, {{1000, 900}, {1400, 900}}));
    t2 = place(line(2, 10, {{1000, 1100}, {1400, 1100}}));
  }
  void bundle() {
    for (LdmNode *t : {t1, t2}) {
      int b = led_bundlenew();
      ASSERT_GE(b, 0);
      ASSERT_EQ(led_bundlefill(b, t, 0), 0);
    }
  }
  LdmNode *t1 = nullptr, *t2 = nullptr;
};

TEST_F(Feedback, MovesACopyAndMeasuresIt) {
  double len = 0;
  std::string before = List::text(led_tracework().pts, led_tracework().count);
  auto r = rec([&] { ASSERT_EQ(led_segmovefeedback(0, OX + 200, OY + 50, 1, 20, 0, &len), 0); });
  EXPECT_NEAR(len, 500, 1e-6);  // 50 up, 400 along, 50 down
  EXPECT_EQ(List::text(led_tracework().pts, led_tracework().count), before);
  EXPECT_DOUBLE_EQ(led_segst().shifty, 50);
  auto polys = only(r, "drawpoly");
  ASSERT_EQ(polys.size(), 3u);
  EXPECT_NEAR(poly(polys[1]).y0, OY + 40, 1e-3);  // the moved segment, width 20
  EXPECT_EQ(poly(polys[1]).mode, 1);
}

TEST_F(Feedback, DrawsTheBundleInItsLayersWithTheBundleStyle) {
  bundle();
  Pools before = pools();
  struct {
    int sel, style;
  } cases[] = {{0, 387}, {1, 1}};
  for (const auto &c : cases) {
    led_st().bundlesel = c.sel;
    double len = 0;
    auto r = rec([&] { ASSERT_EQ(led_segmovefeedback(0, OX + 200, OY + 50, 1, 20, 0, &len), 0); });
    // Main trace and the layer 1 bundle trace in the colour of layer 1, the other in layer 2's.
    int l1 = 0, l2 = 0;
    for (const VisRecord &x : only(r, "drawpoly")) {
      Poly p = poly(x);
      EXPECT_EQ(p.mode, c.style) << c.sel;
      EXPECT_EQ(p.rop, 3);
      if (p.colour == lyvtest::kSig2) {
        ++l2;
        if (p.x1 - p.x0 > 300) {
          EXPECT_NEAR(p.y0, OY + 145, 1e-3);
        }  // moved by the same 50
      }
      l1 += p.colour == lyvtest::kSig1;
    }
    EXPECT_EQ(l1, 6) << c.sel;
    EXPECT_EQ(l2, 3) << c.sel;
    EXPECT_NEAR(len, 500, 1e-6);
    EXPECT_TRUE(pools() == before);
  }
}

TEST_F(Feedback, DrawingTwiceRestoresTheFrame) {
  bundle();
  std::vector<uint32_t> before = lyvinput::workarea();
  double len = 0;
  auto drawn = rec([&] { led_segmovefeedback(0, OX + 200, OY + 70, 1, 20, 1, &len); });
  auto erased = rec([&] { led_segmovefeedback(0, OX + 200, OY + 70, 1, 20, 1, &len); });
  ASSERT_FALSE(drawn.empty());
  ASSERT_EQ(erased.size(), drawn.size());
  for (size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_EQ(erased[i].op, drawn[i].op) << i;
    EXPECT_EQ(erased[i].args, drawn[i].args) << i;
  }
  EXPECT_TRUE(lyvinput::workarea() == before);
}

TEST_F(Feedback, BadSegmentDrawsNothing) {
  double len = 7;
  auto r = rec([&] { EXPECT_EQ(led_segmovefeedback(5, OX, OY, 1, 20, 0, &len), 0); });
  EXPECT_TRUE(r.empty());
  EXPECT_EQ(len, 0);
}

}  // namespace
