// Object walk and placement transforms: the transform stack, point lists and boxes, the window
// test, and the walk of placements, pins, connection lines and bus taps with their nets, the
// scan accessors and nested walks.
#include <cmath>
#include <tuple>

#include "sch_testutil.h"

using namespace sch;

namespace {

constexpr double kQuarter = 1.5707963267948966;

// ---- Transforms -----------------------------------------------------------------------------

class XformTest : public SchTest {
 protected:
  // The transform stack is global and the tests leave their entries on it, so it is emptied here
  // before the next test starts.
  void TearDown() override {
    sed_walkreset();
    SchTest::TearDown();
  }
  // Sends a point through the top entry of the stack, or through none if the stack is empty.
  static std::pair<double, double> pt(double x, double y) {
    double ox, oy;
    sed_xformpt(x, y, &ox, &oy);
    return {ox, oy};
  }
  // A pushed absolute entry with an origin.
  static void push(int mirror, double x, double y, double angle, double ox = 0, double oy = 0) {
    // The last argument 0 makes the entry absolute, whatever lies below it; 1 would place it
    // relative to its parent. The origin is not an argument of the push, so it is written into the
    // new top entry afterwards.
    ASSERT_EQ(sed_xformpush(mirror, -1, x, y, angle, 0, nullptr, 0), 0);
    sed_walk.stack[sed_walk.depth - 1].ox = ox;
    sed_walk.stack[sed_walk.depth - 1].oy = oy;
  }
};

// Worked for one quarter with mirror: (3, 2) less the origin is (2, 1), mirroring negates y to
// give (2, -1), the turn makes (1, 2), and the position brings it to (11, 22). Turning before
// mirroring would give (9, 18). Quarters -1 and 5 must act like 3 and 1.
TEST_F(XformTest, QuarterTurnsAreExactAndMirroringComesFirst) {
  struct Case {
    int quarters, mirror;
    std::pair<double, double> want;  // of the point (3, 2), origin (1, 1), position (10, 20)
  } cases[] = {
      {0, 0, {12, 21}}, {1, 0, {9, 22}}, {2, 0, {8, 19}}, {3, 0, {11, 18}},  {0, 1, {12, 19}},
      {1, 1, {11, 22}}, {2, 1, {8, 21}}, {3, 1, {9, 18}}, {-1, 0, {11, 18}}, {5, 1, {11, 22}},
  };
  for (const Case &c : cases) {
    sed_walkreset();
    push(c.mirror, 10, 20, c.quarters * kQuarter, 1, 1);
    // The comparison has no tolerance, so a quarter turn must give whole numbers for whole input.
    EXPECT_EQ(pt(3, 2), c.want) << c.quarters << " quarters, mirror " << c.mirror;
  }
}

TEST_F(XformTest, RelativeEntriesComposeWithTheirParent) {
  push(1, 100, 0, 0);
  // The mirrored parent reverses the child's turn, so 90 degrees become 270, class 3. The point
  // (1, 0) sits at (10, 1) in the parent, which mirrors it to (10, -1) and moves it to (110, -1).
  ASSERT_EQ(sed_xformpush(0, -1, 10, 0, kQuarter, 3, "U1", 1), 0);
  const SedXform *t = sed_xformtop();
  EXPECT_EQ(t->x, 110);
  EXPECT_EQ(t->y, 0);
  EXPECT_NEAR(t->angle, 3 * kQuarter, 1e-12);  // 2 pi - angle under the mirrored parent
  EXPECT_EQ(t->angclass, 3);
  EXPECT_EQ(t->mirror, 1);
  EXPECT_EQ(t->selector, 3);
  EXPECT_STREQ(t->name, "U1");
  // the child's point equals the parent's transform of the child's placement of it
  EXPECT_EQ(pt(1, 0), std::make_pair(110.0, -1.0));
  // The offset (0, 1) is mirrored to (0, -1) and turned by 270 degrees to (-1, 0), which moves x
  // from 110 to 109. The two mirrors cancel, so the new entry has mirror 0.
  ASSERT_EQ(sed_xformpush(1, -1, 0, 1, 0, 0, nullptr, 1), 0);  // no angle: the parent's class
  EXPECT_EQ(sed_xformtop()->angclass, 3);
  EXPECT_EQ(sed_xformtop()->mirror, 0);
  EXPECT_EQ(sed_xformtop()->x, 109);
  for (int k = sed_walk.depth; k < SED_MAXDEPTH; k++)
    ASSERT_EQ(sed_xformpush(0, -1, 0, 0, 0, 0, nullptr, 1), 0);
  // A push on a full stack is refused and leaves the depth as it was, so a caller must not pop
  // after a failed push.
  EXPECT_EQ(sed_xformpush(0, -1, 0, 0, 0, 0, nullptr, 1), -1);
  EXPECT_EQ(sed_scandepth(), SED_MAXDEPTH);
}

TEST_F(XformTest, RectangleVisibilityAgreesWithTheTransformedCorners) {
  // The window is given as two pairs of low and high limits, not as two corner points.
  sed_setwindow(0, 100, 0, 100);
  const double rects[][4] = {{10, 10, 20, 20},   {-60, -5, -50, 5},      {-5, 0, 5, 10},
                             {40, -70, 45, -60}, {-200, -200, 200, 200}, {0, 0, 50, 50}};
  for (int mirror = 0; mirror < 2; mirror++)
    for (int q = 0; q < 4; q++)
      for (const auto &r : rects) {
        sed_walkreset();
        push(mirror, 50, 50, q * kQuarter, 2, 3);
        double xs[4], ys[4];
        const double cx[4] = {r[0], r[2], r[2], r[0]}, cy[4] = {r[1], r[1], r[3], r[3]};
        // All four corners are transformed because a turn or mirror changes which of them has the
        // smallest and largest coordinates.
        for (int k = 0; k < 4; k++) std::tie(xs[k], ys[k]) = pt(cx[k], cy[k]);
        double x1 = *std::min_element(xs, xs + 4), x2 = *std::max_element(xs, xs + 4);
        double y1 = *std::min_element(ys, ys + 4), y2 = *std::max_element(ys, ys + 4);
        // The answers are 0 for outside, 1 for wholly inside and 2 for neither. The limits belong
        // to the window: a box ending exactly at 100 is still inside, and one that only touches
        // the edge from outside gives 2.
        int want = x2 < 0 || x1 > 100 || y2 < 0 || y1 > 100       ? 0
                   : x1 >= 0 && x2 <= 100 && y1 >= 0 && y2 <= 100 ? 1
                                                                  : 2;
        EXPECT_EQ(sed_xformrectvis(r[0], r[1], r[2], r[3]), want)
            << "mirror " << mirror << " quarters " << q << " rect " << r[0] << "," << r[1];
      }
  sed_walkreset();
  // The unit square near (1000, 1000) is far outside the window, yet the answer is 2. A caller
  // must therefore read 2 as undecided, not as proof that something crosses the edge.
  push(0, 1000, 1000, kQuarter / 2);  // 45 degrees: never known
  EXPECT_EQ(sed_xformrectvis(0, 0, 1, 1), 2);
  sed_walkreset();
  EXPECT_EQ(sed_xformrectvis(10, 10, 20, 20), 1);  // an empty stack takes the rectangle as is
}

TEST_F(XformTest, PointListsUseTheLevelBufferOrAReversedAllocation) {
  std::vector<GeoPoint> in;
  // Twelve points are more than the level buffer case below uses, and the changing types show
  // whether a type travels with its own point.
  for (int k = 0; k < 12; k++)
    in.push_back(
        {static_cast<float>(k), static_cast<float>(2 * k), static_cast<signed char>(k % 3)});
  const GeoPoint *out = nullptr;
  // The return value tells who owns the list: 0 means that out points at the input or at a level
  // buffer and must not be freed, 1 that the caller has to free it.
  EXPECT_EQ(sed_xformpoints(&out, in.data(), 12), 0);  // empty stack: the input itself
  EXPECT_EQ(out, in.data());
  push(0, 5, 0, 0);
  EXPECT_EQ(sed_xformpoints(&out, in.data(), 10), 0);
  EXPECT_EQ(out, sed_walk.buf[0]);
  EXPECT_EQ(out[9].x, 14);
  push(1, 0, 0, 0);
  // The longer list under a mirrored entry comes back in new memory with its last point first:
  // out[0] is in[11], so (11, 22) becomes (11, -22). The entry is absolute, so the 5 of the level
  // below is not added.
  ASSERT_EQ(sed_xformpoints(&out, in.data(), 12), 1);
  for (int k = 0; k < 12; k++) {
    EXPECT_EQ(out[k].x, in[11 - k].x) << k;
    EXPECT_EQ(out[k].y, -in[11 - k].y) << k;
    EXPECT_EQ(out[k].type, in[11 - k].type) << k;
  }
  utl_free(const_cast<GeoPoint *>(out));
  double x1, y1, x2, y2;
  // The box (1, 0) to (5, 2) less its origin (1, 0) is 4 wide and 2 high. A quarter turn makes it
  // x -2 to 0 and y 0 to 4, and the position (10, 10) gives (8, 10) to (10, 14). The mirrored
  // entry on the stack has no part in this, and the depth stays at 2.
  ASSERT_EQ(sed_xformbox(10, 10, kQuarter, 0, 1, 0, 1, 0, 5, 2, &x1, &y1, &x2, &y2), 0);
  EXPECT_EQ(std::vector<double>({x1, y1, x2, y2}), std::vector<double>({8, 10, 10, 14}));
  EXPECT_EQ(sed_scandepth(), 2);
}

// ---- Walks ----------------------------------------------------------------------------------

// What the callbacks saw.
struct Seen {
  struct Macro {
    std::string name;
    // For pinnet and busnet, as for net in the other records, -1 means that the callback was given
    // a null pointer.
    int inside, pinnet, busnet, depth, mirror, angclass, cls;
    double x, y;
  };
  struct Con {
    // Kind 0 is a segment from (x1, y1) to (x2, y2), kind 1 a junction at (x1, y1).
    int seg, kind, x1, y1, x2, y2, bus, net;
  };
  struct Poly {
    // The points are copied because the array given to the callback can be a level buffer that
    // later figures use again.
    std::vector<std::pair<float, float>> pts;
    int net, cls, bustap, scanclass, flags;
  };
  struct Text {
    std::string shown;
    double x, y, angle;
    int mirror, cls;
  };
  std::vector<Macro> macros;
  std::vector<Con> cons;
  std::vector<Poly> polys;
  std::vector<Text> texts;
};
// The walk calls plain function pointers without a user argument, so the callbacks can only leave
// their findings in a global.
Seen seen;
// An answer of 2 walks into the macro and 0 skips it. Being a plain pointer, it takes only lambdas
// without captures.
int (*macroanswer)(const SedMacro *) = nullptr;  // the macro callback's answer, 2 without

// Position, mirror and angle class are read from the top of the stack, which works because the
// macro's own level is already pushed when the callback runs.
int onmacro(SedMacro *m, int, int inside, const char *, int *pinnet, int *busnet) {
  const SedXform *t = sed_xformtop();
  seen.macros.push_back({m->name, inside, pinnet ? *pinnet : -1, busnet ? *busnet : -1,
                         sed_scandepth(), t->mirror, t->angclass, t->cls, t->x, t->y});
  return macroanswer ? macroanswer(m) : 2;
}
int oncon(SedConLine *, int seg, int kind, int x1, int y1, int x2, int y2, int bus, int, int *net) {
  seen.cons.push_back({seg, kind, x1, y1, x2, y2, bus, net ? *net : -1});
  return 0;
}
int onpoly(SedPoly *p, const GeoPoint *pts, int, int *net, int cls, int bustap) {
  // The scan class and flags describe the figure being visited and must be read inside the
  // callback; after the walk they are back to their outside values.
  Seen::Poly r{{}, net ? *net : -1, cls, bustap, sed_scanclass(), sed_scanflags()};
  for (int k = 0; k < p->count; k++) r.pts.emplace_back(pts[k].x, pts[k].y);
  seen.polys.push_back(r);
  return 0;
}
int ontext(SedText *, double x, double y, double angle, int mirror, double, const char *shown, int,
           int cls, int) {
  seen.texts.push_back({shown, x, y, angle, mirror, cls});
  return 0;
}

// Walks a node without offset or turn, starting from an empty record. The flags argument carries
// the initial inside value as well as option bits such as SED_WALK_RAWCON.
int walk(SedNode *n, int flags = 0) {
  seen = Seen();
  return sed_walkobject(n, 0, 0, 0, flags, onmacro, oncon, onpoly, ontext);
}

class WalkTest : public SchTest {
 protected:
  void SetUp() override {
    SchTest::SetUp();
    // One of the tests sets this global and leaves it set, so each test starts by clearing it.
    macroanswer = nullptr;
    // The huge window keeps every figure of these tests visible, so none is missing because of its
    // position.
    sed_setwindow(-1e9, 1e9, -1e9, 1e9);
    // a marker with a contact area, and a symbol: a line, an alternative line, a text and two
    // pins
    pin_ = macro(SED_CLASS_MARKER, "pin");
    chain(pin_, {poly(SED_POLY_CONTACT, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}})});
    res_ = macro(SED_CLASS_SYMBOL, "res");
    pin1_ = named("1", pin_, 0, 0);
    pin2_ = named("2", pin_, 10, 0);
    // The order of the chain is the order of the callbacks and of the nets: pin 1 takes the first
    // net of a node and pin 2 the second.
    chain(res_, {poly(SED_POLY_LINE, {{0, 0, 0}, {10, 0, 0}}),
                 poly(SED_POLY_LINE, {{0, 5, 0}, {10, 5, 0}}, 1), text("$", 1, 1), pin1_, pin2_});
  }
  int pin_ = -1, res_ = -1, pin1_ = -1, pin2_ = -1;
};

TEST_F(WalkTest, PlacedSymbolReportsItsFiguresInPlanCoordinatesWithThePinNets) {
  // The quarter turn sends (x, y) to (-y, x) before the position is added. The line's end (10, 0)
  // lands at (100, 210), the text at (1, 1) at (99, 201), and the corner (-1, -1) of pin 2 at
  // (101, 209).
  SedNode *n = node(named("R1", res_, 100, 200, kQuarter));
  setnets(n, {7, 8});
  ASSERT_EQ(walk(n), 0);
  ASSERT_EQ(seen.polys.size(), 3u);  // the alternative line is left out
  EXPECT_EQ(seen.polys[0].pts, (std::vector<std::pair<float, float>>{{100, 200}, {100, 210}}));
  EXPECT_EQ(seen.polys[0].cls, SED_CLASS_SYMBOL);
  EXPECT_EQ(seen.polys[0].net, -1);
  EXPECT_EQ(seen.polys[1].net, 7);  // the contact area of pin 1
  EXPECT_EQ(seen.polys[1].cls, SED_CLASS_MARKER);
  EXPECT_EQ(seen.polys[2].net, 8);
  EXPECT_EQ(seen.polys[2].pts[0], std::make_pair(101.0f, 209.0f));
  ASSERT_EQ(seen.texts.size(), 1u);
  EXPECT_EQ(seen.texts[0].x, 99);
  EXPECT_EQ(seen.texts[0].y, 201);
  EXPECT_NEAR(seen.texts[0].angle, kQuarter, 1e-6);
  ASSERT_EQ(seen.macros.size(), 3u);
  EXPECT_EQ(seen.macros[1].pinnet, 7);
  EXPECT_EQ(seen.macros[2].pinnet, 8);

  // The flag is global and no walk clears it, so it has to be put back below or the index walk
  // would lose its figures too.
  sed_walk.plotpass2 = 1;  // the second plot pass leaves polygons and texts out
  ASSERT_EQ(walk(n), 0);
  EXPECT_TRUE(seen.polys.empty());
  EXPECT_TRUE(seen.texts.empty());
  sed_walk.plotpass2 = 0;

  // walked as a bare object, the alternative line is shown too, and no nets are handed out
  seen = Seen();
  // This walks the object by its index and not through the node, which is why the nets set on the
  // node do not reach the pins.
  ASSERT_EQ(sed_walkindex(n->object, 0, 0, 0, 0, onmacro, oncon, onpoly, ontext), 0);
  ASSERT_EQ(seen.polys.size(), 4u);
  EXPECT_EQ(seen.polys[2].net, -1);
  EXPECT_EQ(sed_walk.indexmode, 0);
}

TEST_F(WalkTest, PinFlagsMoveTurnAndUnmirrorThePinLevels) {
  // These point into the live records, so whatever one case changes is still there in the next.
  // The loop therefore writes the flags and the name anew every round.
  auto *r1 = static_cast<SedNamedPlace *>(sed_obj(pin1_)->data);
  auto *r2 = static_cast<SedNamedPlace *>(sed_obj(pin2_)->data);
  struct Case {
    const char *name;
    int pin1flags, markerflags;  // on pin 1's record, on the marker macro (both pins)
    const char *tpname;          // a text position key 1 on the placement, or null
    int mirror;                  // of the placement at 90 degrees
    // pin levels: position of pin 2, mirror and angle class of pin 1
    double x2, y2;
    int mirror1, class1;
  } cases[] = {
      {"no flags", 0, 0, nullptr, 0, 100, 210, 0, 1},
      {"bit 1 unmirrors", 2, 0, nullptr, 1, 100, 210, 0, 1},
      {"bit 1 off keeps the mirror", 0, 0, nullptr, 1, 100, 210, 1, 1},
      {"bit 2 uprights", 4, 0, nullptr, 0, 100, 210, 0, 0},
      {"bit 0 moves pin 2 to its text position", 0, 1, "2", 0, 95, 220, 0, 1},
      {"bit 0 never takes a $ text position", 0, 1, "$2", 0, 100, 210, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    r1->pinflags = static_cast<unsigned char>(c.pin1flags);
    static_cast<SedMacro *>(sed_obj(pin_)->data)->pinflags =
        static_cast<unsigned char>(c.markerflags);
    // Only the text position named "$2" needs a pin of that name; the other cases need "2" back.
    std::strcpy(r2->name, c.tpname && c.tpname[0] == '$' ? "$2" : "2");
    std::vector<int> attachments;
    // With key 1 the text position (20, 5) replaces pin 2's own (10, 0). Turned by 90 degrees it
    // is (-5, 20), which puts the pin at (95, 220). Pin 1 has no text position under its name.
    if (c.tpname) attachments.push_back(textpos(c.tpname, 1, 20, 5, kQuarter, 1));
    SedNode *n = node(named("R1", res_, 100, 200, kQuarter, c.mirror, attachments));
    ASSERT_EQ(walk(n), 0);
    ASSERT_EQ(seen.macros.size(), 3u);
    // Entry 0 is the symbol itself, so the pins start at 1.
    const Seen::Macro &p1 = seen.macros[1], &p2 = seen.macros[2];
    EXPECT_EQ(p1.mirror, c.mirror1);
    EXPECT_EQ(p1.angclass, c.class1);
    EXPECT_EQ(p2.x, c.x2);
    EXPECT_EQ(p2.y, c.y2);
    sed_noderetire(n);
  }
}

// The walk's initial inside value reaches every level of a placement at the base of the walk,
// with or without an offset or angle of the whole figure.
TEST_F(WalkTest, TopLevelPlacementsTakeTheWalksInsideValue) {
  SedNode *named1 = node(named("R1", res_, 100, 200));
  SedNode *plain = node(place(res_, 50, 60, kQuarter));
  struct Case {
    SedNode *n;
    double x, angle;
    int flags;
  } cases[] = {
      {named1, 0, 0, 1}, {named1, 0, 0, 0}, {named1, 5, 0, 1},       {named1, 0, kQuarter, 1},
      {plain, 0, 0, 1},  {plain, 0, 0, 0},  {plain, 0, kQuarter, 1}, {plain, 5, 0, 0},
  };
  for (const Case &c : cases) {
    seen = Seen();
    // An initial value of 0 must stay 0 although everything lies within the huge window: the walk
    // hands down what it was given and does not work it out from the window.
    ASSERT_EQ(sed_walkobject(c.n, c.x, 0, c.angle, c.flags, onmacro, oncon, onpoly, ontext), 0);
    ASSERT_EQ(seen.macros.size(), 3u);  // the symbol and its two pins
    for (const auto &m : seen.macros)
      EXPECT_EQ(m.inside, c.flags) << m.name << " x " << c.x << " angle " << c.angle;
  }
}

TEST_F(WalkTest, NetsStayAlignedPastASkippedMacro) {
  int half = macro(SED_CLASS_SYMBOL, "half");
  // Each half has one pin, so the two nets of U1 belong to pins one level further down, and the
  // count of connection points must go into the nested placements to reach 2.
  chain(half, {named("a", pin_)});
  int dual = macro(SED_CLASS_SYMBOL, "dual");
  chain(dual, {place(half, 0, 0), place(half, 0, 10)});
  SedNode *n = node(named("U1", dual));
  setnets(n, {11, 22});
  EXPECT_EQ(sed_conpointcount(n->object), 2);
  ASSERT_EQ(walk(n), 0);
  std::vector<int> pins;
  for (const auto &m : seen.macros)
    if (m.name == "pin") pins.push_back(m.pinnet);
  EXPECT_EQ(pins, (std::vector<int>{11, 22}));
  // It is static because a lambda without captures can still reach it. The assignment resets it
  // when the test is repeated in one process.
  static int skipped;
  skipped = 0;
  macroanswer = [](const SedMacro *m) {
    // Only the first half is skipped: the count is 0 there and 1 at the second, and the name test
    // in front keeps other macros from raising it. The second pin must still get 22, since a
    // skipped macro uses up its nets.
    return std::strcmp(m->name, "half") == 0 && !skipped++ ? 0 : 2;
  };
  ASSERT_EQ(walk(n), 0);
  pins.clear();
  for (const auto &m : seen.macros)
    if (m.name == "pin") pins.push_back(m.pinnet);
  EXPECT_EQ(pins, std::vector<int>{22});
  macroanswer = [](const SedMacro *) { return 5; };  // an answer that aborts
  EXPECT_EQ(walk(n), -1);
}

TEST_F(WalkTest, ConnectionSegmentsAndTheirJunctions) {
  // A junction is reported only when both low bits are set at the same end. Flags 1 at the start
  // and 2 at the end do not add up to one.
  struct Case {
    int sflags, eflags;
    int junctions;  // reported besides the touching point
  } cases[] = {{0, 3, 1}, {3, 0, 1}, {0, 1, 0}, {0, 2, 0}, {1, 2, 0}};
  for (const Case &c : cases) {
    // The segments lie at y 4. The first two meet at x 10, which gives one junction in every case,
    // while the third starts apart at 25, so its ends count only through their flags.
    SedNode *n = node(line(0, 4, {{0, 10}, {10, 20}, {25, 30, 1, 0, c.sflags, c.eflags}}));
    setnets(n, {1, 2});
    ASSERT_EQ(walk(n), 0);
    int segs = 0, junctions = 0;
    for (const auto &k : seen.cons) (k.kind == 0 ? segs : junctions)++;
    EXPECT_EQ(segs, 3);
    EXPECT_EQ(junctions, 1 + c.junctions) << c.sflags << "/" << c.eflags;
    // The order is fixed too: both touching segments come first and their common point after them.
    EXPECT_EQ(seen.cons[1].kind, 0);
    EXPECT_EQ(seen.cons[2].kind, 1);  // at the common point of the first two
    EXPECT_EQ(std::make_pair(seen.cons[2].x1, seen.cons[2].y1), std::make_pair(10, 4));
    EXPECT_EQ(seen.cons[0].net, 1);
    EXPECT_EQ(seen.cons.back().net, -1);  // the third segment has no net
    EXPECT_EQ(seen.cons.back().bus, 1);
    sed_noderetire(n);
  }
}

TEST_F(WalkTest, ConnectionsInsidePlacedLabelsInPlanOrOwnUnits) {
  int lab = macro(SED_CLASS_LABEL, "lab");
  // The column at x 1 runs from y 0 to 2. Placed 10 units to the right it is at x 11. With a
  // quarter turn (1, 0) becomes (0, 1) and (1, 2) becomes (-2, 1), so the segment runs from (10,
  // 1) to (8, 1). Raw mode leaves out the placement.
  chain(lab, {line(1, 1, {{0, 2}})});
  struct Case {
    double angle;
    int flags;
    std::vector<int> seg;
  } cases[] = {{0, 0, {11, 0, 11, 2}},
               {kQuarter, 0, {10, 1, 8, 1}},  // the start point stays first
               {kQuarter, SED_WALK_RAWCON, {1, 0, 1, 2}}};
  for (const Case &c : cases) {
    SedNode *n = node(named("L", lab, 10 * SED_CONUNIT, 0, c.angle));
    // Placements use drawing coordinates and segments whole connection units, hence the factor
    // SED_CONUNIT in the position above.
    ASSERT_EQ(walk(n, c.flags), 0);
    ASSERT_EQ(seen.cons.size(), 1u);
    const Seen::Con &k = seen.cons[0];
    EXPECT_EQ(std::vector<int>({k.x1, k.y1, k.x2, k.y2}), c.seg) << c.angle << " " << c.flags;
    sed_noderetire(n);
  }
}

TEST_F(WalkTest, BusTapsSitOnTheirLineAndHandOutTheTappedNet) {
  int tap = macro(SED_CLASS_LABEL, "tap");
  chain(tap, {poly(SED_POLY_LINE, {{0, 0, 0}, {0, 10, 0}})});
  int l = line(0, 0, {{0, 10, 1, 0}, {10, 20, 1, SED_SEG_GROUP}});
  // Position 15 lies on the second segment, 10 to 20, so the tap hands out net 6 and that
  // segment's flags. The quarter turn lays the tap's line along the row, from x 15 units to 10
  // less in drawing coordinates.
  int t0 = bustap("D0", 15, 1, tap, kQuarter);
  // The tap hangs below the line object, and that is how the walk knows which line it sits on.
  sed_obj(l)->first = t0;
  SedNode *n = node(l);
  setnets(n, {5, 6});
  ASSERT_EQ(walk(n), 0);
  ASSERT_EQ(seen.polys.size(), 1u);
  const Seen::Poly &p = seen.polys[0];
  EXPECT_FLOAT_EQ(p.pts[0].first, static_cast<float>(15 * SED_CONUNIT));
  EXPECT_FLOAT_EQ(p.pts[1].first, static_cast<float>(15 * SED_CONUNIT - 10));
  EXPECT_EQ(p.bustap, t0);
  EXPECT_EQ(p.flags, SED_SEG_GROUP);  // the tapped segment's flags
  ASSERT_EQ(seen.macros.size(), 1u);
  EXPECT_EQ(seen.macros[0].busnet, 6);
  // The two segments are counted and the tap adds nothing, so it must not be given a net of its
  // own in setnets.
  EXPECT_EQ(sed_conpointcount(l), 2);
  // a tap walked by itself has no line to sit on: passed over, the walk goes on
  seen = Seen();
  EXPECT_EQ(sed_walkindex(t0, 0, 0, 0, 0, onmacro, oncon, onpoly, ontext), 0);
  EXPECT_TRUE(seen.macros.empty());
  EXPECT_TRUE(seen.polys.empty());
}

TEST_F(WalkTest, TheTwentyFirstLevelFailsAndLeavesTheScanStateAsItWas) {
  for (int levels : {20, 21}) {
    SCOPED_TRACE(levels);
    int inner = macro(SED_CLASS_SYMBOL, "leaf");
    chain(inner, {poly(SED_POLY_LINE, {{0, 0, 0}, {1, 0, 0}})});
    // The leaf is the first level, so the loop adds levels - 1 more around it.
    for (int k = 1; k < levels; k++) {
      int outer = macro(SED_CLASS_SYMBOL, "m");
      chain(outer, {place(inner, 1, 0)});
      inner = outer;
    }
    SedNode *n = node(place(inner, 0, 0));
    // These marker values must come back after a walk that succeeds and after one that fails, as a
    // caller may be in the middle of a scan of its own.
    sed_walk.visited = 77;
    sed_walk.scanobj = 78;
    sed_walk.flags = 3;
    EXPECT_EQ(walk(n), levels <= 20 ? 0 : -1);
    // The only figure is in the innermost macro, so a walk that fails at that level has reported
    // none.
    EXPECT_EQ(seen.polys.size(), levels <= 20 ? 1u : 0u);
    EXPECT_EQ(sed_scandepth(), 0);
    EXPECT_EQ(sed_scancuridx(), 77);
    EXPECT_EQ(sed_scanrefidx(), 78);
    EXPECT_EQ(sed_scanflags(), 3);
  }
}

// A walk started from a callback sees the outer levels below its base and leaves them intact.
int other = -1;
Seen inner;
int onpolynested(SedPoly *p, const GeoPoint *pts, int inside, int *net, int cls, int bustap) {
  if (other >= 0) {
    // The inner walk's callbacks write to the same global record, so the outer findings are set
    // aside and put back afterwards.
    Seen outer = seen;
    // The plain onpoly is passed here, so the inner walk cannot start another one.
    EXPECT_EQ(sed_walkindex(other, 5, 5, 0, 0, onmacro, oncon, onpoly, ontext), 0);
    inner = seen;
    seen = outer;
    other = -1;
  }
  // The outer polygon is recorded only after the inner walk, so points overwritten in a shared
  // level buffer would show up in the comparison.
  return onpoly(p, pts, inside, net, cls, bustap);
}

TEST_F(WalkTest, WalksNestInCallbacks) {
  SedNode *n = node(named("R1", res_, 100, 200, kQuarter));
  // Both walks are first done on their own as references; the nested run must give the same points
  // for the outer and the inner one.
  ASSERT_EQ(walk(n), 0);
  Seen plain = seen;
  seen = Seen();
  ASSERT_EQ(sed_walkindex(res_, 5, 5, 0, 0, onmacro, oncon, onpoly, ontext), 0);
  Seen alone = seen;
  other = res_;
  seen = Seen();
  ASSERT_EQ(sed_walkobject(n, 0, 0, 0, 0, onmacro, oncon, onpolynested, ontext), 0);
  ASSERT_EQ(seen.polys.size(), plain.polys.size());
  for (size_t k = 0; k < plain.polys.size(); k++) EXPECT_EQ(seen.polys[k].pts, plain.polys[k].pts);
  ASSERT_EQ(inner.polys.size(), alone.polys.size());
  for (size_t k = 0; k < alone.polys.size(); k++) EXPECT_EQ(inner.polys[k].pts, alone.polys[k].pts);
  EXPECT_EQ(sed_scandepth(), 0);
}

// (scan class, tag pin) seen by the polygon callback.
std::vector<std::pair<int, int>> probes;
int onprobe(SedPoly *, const GeoPoint *, int, int *, int, int) {
  probes.emplace_back(sed_scanclass(), sed_scantagpin());
  // An answer of 1 makes a scan object that is still set show up as a failed walk in the test.
  return sed_scanrefidx() < 0 ? 0 : 1;  // the scan object is gone once a figure is reached
}

TEST_F(WalkTest, ScanAccessorsTellTheClassOfTheLevelAndTagPins) {
  sed_elem.cls = SED_CLASS_SYMBOL;
  static_cast<SedNamedPlace *>(sed_obj(pin1_)->data)->tagtype = 2;
  probes.clear();
  // A figure placed directly, without a macro around it, has no level to take a class from and
  // reports that of the loaded element.
  SedNode *top = node(poly(SED_POLY_LINE, {{0, 0, 0}, {1, 0, 0}}));
  // Callbacks may be null. Without a macro callback the walk still goes into the macros, as the
  // pins' contact areas are reached below.
  ASSERT_EQ(sed_walkobject(top, 0, 0, 0, 0, nullptr, nullptr, onprobe, nullptr), 0);
  ASSERT_EQ(sed_walkobject(node(named("T", res_)), 0, 0, 0, 0, nullptr, nullptr, onprobe, nullptr),
            0);
  // the symbol's own figure, the placed symbol's line, the two pins' contact areas
  EXPECT_EQ(probes, (std::vector<std::pair<int, int>>{{1, 0}, {1, 0}, {2, 1}, {2, 0}}));
  EXPECT_EQ(sed_scanclass(), 1);  // outside a walk: the loaded element's
  EXPECT_EQ(sed_scantagpin(), 0);
}

TEST_F(WalkTest, TextsFollowSelectorVariantAndHiddenClasses) {
  struct Case {
    const char *name;
    int tclass, variant, mode, indexwalk;
    bool shown;
  } cases[] = {
      {"plain", 0, 100, 0, 0, true},
      {"hidden class", 4, 100, 0, 0, false},
      {"hidden class, index walk", 4, 100, 0, 1, true},
      {"another variant", 0, 3, 0, 0, false},
      {"the current variant", 0, 2, 0, 0, true},
      {"always upright", 0, 100, 0x10, 0, true},
  };
  // The mask is 12, so a text of class 4 is hidden in a placed figure but shown by the index walk.
  // With variant 2 current, a text of variant 3 is left out, while 100 is shown.
  sed_elem.hiddenclasses = 4 | 8;
  sed_elem.variant = 2;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    int t = text("abc", 3, 1, kQuarter);
    auto *r = static_cast<SedText *>(sed_obj(t)->data);
    r->tclass = c.tclass;
    r->variant = c.variant;
    r->mode = static_cast<unsigned char>(c.mode);
    int sym = macro(SED_CLASS_SYMBOL, "s");
    chain(sym, {t});
    SedNode *n = node(named("X", sym, 10, 0, 0, 1));
    seen = Seen();
    // The index walk starts at the placement object and not at the symbol, so both ways expect the
    // same position and mirror.
    int rc = c.indexwalk ? sed_walkindex(n->object, 0, 0, 0, 0, onmacro, oncon, onpoly, ontext)
                         : walk(n);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(seen.texts.size(), c.shown ? 1u : 0u);
    // A hidden text leaves the list empty, so there is no first entry to look at.
    if (!c.shown) continue;
    const Seen::Text &k = seen.texts[0];
    EXPECT_EQ(k.shown, "abc");
    // The mirrored placement at (10, 0) turns (3, 1) into (13, -1) and the text's angle from 90 to
    // -90 degrees. Mode 0x10 sets the angle to 0 but leaves position and mirror alone.
    EXPECT_EQ(k.x, 13);
    EXPECT_EQ(k.y, -1);
    EXPECT_EQ(k.mirror, 1);
    EXPECT_NEAR(k.angle, c.mode & 0x10 ? 0 : -kQuarter, 1e-6);
  }
}

}  // namespace
