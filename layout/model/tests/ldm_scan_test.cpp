// The element scanner: frames, layer mapping, visibility of documentary items, netlist part,
// pin and tree tracking, moved pins, level slots, the frame limit and nested scans.
#include "ldm_scan.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "ldm_items.h"
#include "ldm_testutil.h"

namespace {

using namespace ldmitem;

// What the callbacks saw, one text line per call.
std::vector<std::string> seen;
// The attribute names argument 1 as the format and 2 as the first value, so the compiler checks
// calls as it does for printf. It stands on a separate declaration because GCC does not accept it
// in this place on a definition.
std::string fmt(const char *f, ...) __attribute__((format(printf, 1, 2)));
// Text longer than 255 characters is cut by vsnprintf, not written past the buffer. The result is
// copied into the string before buf goes out of scope.
std::string fmt(const char *f, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, f);
  vsnprintf(buf, sizeof buf, f, ap);
  va_end(ap);
  return buf;
}

// The type behind rec depends on the macro's class: a part record for 101, a pin record for 102.
// The cast is right only after that check, and a null rec is logged as "none". The answer 2 lets
// the scan go on into the macro, whereas 0 makes it skip the contents, as
// LevelSlotsFollowConnectionPoints shows.
int onmacro(LdmMacro *m, int, int marker, const char *name, void *rec, int *) {
  std::string r = "none";
  if (rec && m->CLASS == 101) r = std::string("part ") + static_cast<LdmPart *>(rec)->NAME;
  if (rec && m->CLASS == 102) {
    auto *p = static_cast<LdmPin *>(rec);
    r = fmt("pin '%s' tree %d", p->NAME, p->TREE);
  }
  seen.push_back(
      fmt("macro %s ref %s marker %d %s", m->NAME, name ? name : "-", marker, r.c_str()));
  return 2;
}
// Logs the first point alone, which is enough to tell where a polygon landed. A null level pointer
// is logged as -99, so expected lines ending in -99 come from scans that had no level slot to hand
// over.
int onpoly(LdmPoly *, const GeoPoint *p, int layer, int, int tree, int *level) {
  seen.push_back(fmt("poly %g %g layer %d tree %d level %d", p[0].x, p[0].y, layer, tree,
                     level ? *level : -99));
  return 0;
}
// Paths get no tree argument, so their lines carry none, unlike those of polygons and drill holes.
int onpath(LdmLine *, const GeoPoint *p, int layer, int, int *level) {
  seen.push_back(fmt("path %g %g layer %d level %d", p[0].x, p[0].y, layer, level ? *level : -99));
  return 0;
}
int ondrill(LdmDrill *, double x, double y, int marker, int tree, int *level) {
  seen.push_back(
      fmt("drill %g %g marker %d tree %d level %d", x, y, marker, tree, level ? *level : -99));
  return 0;
}

// Scan frames, element data and the log are global, so the fixture clears them around the tests.
// Tests build macros and items with the helpers of ldmitem, scan them and compare the log in call
// order.
class ScanTest : public LdmTest {
 protected:
  void SetUp() override {
    LdmTest::SetUp();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    seen.clear();
  }
  // Runs even after an ASSERT has left a test early, so frames that a test pushed and did not
  // remove cannot raise the depth seen by the next one.
  void TearDown() override {
    ldm_scanreset();
    LdmTest::TearDown();
  }
  // Scans with the logging callbacks at offset 0, without rotation or mirroring. With textflag 1
  // the macro callback receives netlist records, with 0 it receives null. The last argument is the
  // pin filter, unused here.
  int scan(LdmNode *n, int textflag = 1) {
    return ldm_scanelem(n, 0, 0, 0, 0, textflag, onmacro, onpoly, onpath, nullptr, ondrill, nullptr,
                        nullptr);
  }
  // Padstack "ps": a copper polygon on layer 0 and a drill hole at its origin.
  int padstack() {
    // The polygon comes before the drill hole in the chain, and the expected logs rely on that
    // order. Its first corner (-5, -5) is the point onpoly logs, so a padstack placed at (990, 0)
    // gives "poly 985 -5".
    int ps = macro(102, "ps");
    chain(ps, {poly(1, 0, {{-5, -5}, {5, -5}, {5, 5}}), drill(0, 0, 3)});
    return ps;
  }
};

TEST_F(ScanTest, LayerMappingThroughOffsetsAndMirroring) {
  ldm_elem.state.T = 1, ldm_elem.state.L = 5;  // layers 0 and 1, inner layers 2 to 4
  // With mirror set, layers 0 and 1 swap and an inner layer k becomes 6 - k: 2 gives 4, 3 stays 3.
  // Layers 5 and 99 lie outside the stack and stay. Offset 2 moves layer 1 to 3, while 1030
  // replaces the layer whatever it was. Offset -5 gives layer 1, or 0 when mirrored; -1 and -6
  // give themselves. Of the layers above 1024 tested here, 48 and 49 swap and 50 does not.
  struct Case {
    int layoff, mirror, layer, want;
  } cases[] = {
      {0, 0, 0, 0},
      {0, 0, 3, 3},
      {2, 0, 1, 3},
      {-1, 0, 4, -1},
      {-1, 1, 0, -1},
      {-5, 0, 0, 1},
      {-5, 1, 3, 0},
      {-6, 0, 2, -6},
      {1030, 0, 1, 1030},
      {1030, 1, 1024, 1030},
      {0, 1, 0, 1},
      {0, 1, 1, 0},
      {0, 1, 2, 4},
      {0, 1, 4, 2},
      {0, 1, 5, 5},
      {0, 1, 99, 99},
      {0, 1, 768, 768},
      {0, 1, 1024 + 48, 1024 + 49},
      {0, 1, 1024 + 49, 1024 + 48},
      {0, 1, 1024 + 50, 1024 + 50},
      {0, 0, 1024 + 48, 1024 + 48},
      {0, 1, -2, -2},
      {0, 1, -10, -10},
  };
  for (const Case &c : cases) {
    // Without the reset the cases would stack up as frames and their offsets could mix.
    ldm_scanreset();
    ASSERT_EQ(ldm_scanpush(-1, 0, 0, 0, c.mirror, c.layoff, nullptr, 0), 0);
    EXPECT_EQ(ldm_scanlayer(c.layer), c.want)
        << "offset " << c.layoff << " mirror " << c.mirror << " layer " << c.layer;
  }
  ldm_scanreset();
  EXPECT_EQ(ldm_scanlayer(1024), 1024);  // depth 0: unchanged
  // Offsets combine through nesting: -1 anywhere wins, then -6, then -5, else the sum.
  ASSERT_EQ(ldm_scanpush(-1, 0, 0, 0, 0, 2, nullptr, 0), 0);
  // The last argument 1 makes a frame relative to the one below it, so layer 0 becomes 2 + 1 = 3.
  // The offset 3 pushed at the end, above the -1, checks that an inner frame cannot bring a
  // dropped layer back.
  ASSERT_EQ(ldm_scanpush(-1, 0, 0, 0, 0, 1, nullptr, 1), 0);
  EXPECT_EQ(ldm_scanlayer(0), 3);
  ASSERT_EQ(ldm_scanpush(-1, 0, 0, 0, 0, -5, nullptr, 1), 0);
  ASSERT_EQ(ldm_scanpush(-1, 0, 0, 0, 0, -6, nullptr, 1), 0);
  EXPECT_EQ(ldm_scanlayer(0), -6);
  ASSERT_EQ(ldm_scanpush(-1, 0, 0, 0, 0, -1, nullptr, 1), 0);
  ASSERT_EQ(ldm_scanpush(-1, 0, 0, 0, 0, 3, nullptr, 1), 0);
  EXPECT_EQ(ldm_scanlayer(2), -1);
}

// The outer frame is mirrored and turned by a quarter, so both the offset and the angle of the
// inner frame have to be reflected before they are added.
TEST_F(ScanTest, RelativeFramesInAMirroredPlacement) {
  const double a = 0.5;
  ASSERT_EQ(ldm_scanpush(-1, 100, 200, 1.5707963267948966, 1, 0, nullptr, 0), 0);
  ASSERT_EQ(ldm_scanpush(-1, 10, 20, a, 1, 0, "r", 1), 0);
  const LdmScanFrame *f = ldm_scanframe(2);
  ASSERT_NE(f, nullptr);
  // local (10, 20) -> y negated (10, -20) -> quarter turn (20, 10) -> + (100, 200)
  EXPECT_DOUBLE_EQ(f->x, 120);
  EXPECT_DOUBLE_EQ(f->y, 210);
  // The enclosing mirroring turns the inner angle a into 2 pi - a. The sum, about 7.35, is
  // compared as it is, without reduction to one full turn.
  EXPECT_NEAR(f->angle, 1.5707963267948966 + 2 * M_PI - a, 1e-12);
  EXPECT_EQ(f->mirror, 0);  // mirrored inside mirrored
  // The combined angle is no multiple of a quarter turn, which this field reports as -1.
  EXPECT_EQ(f->quarter, -1);
  // An angle of 0 keeps the enclosing angle; points reverse in a mirrored frame.
  ASSERT_EQ(ldm_scanpush(-1, 0, 0, 0, 1, 0, nullptr, 1), 0);
  const double A = ldm_scanframe(2)->angle;
  EXPECT_DOUBLE_EQ(ldm_scanframe(3)->angle, A);
  const GeoPoint in[3] = {{1, 0, 0}, {2, 0, 1}, {3, 0, 0}};
  const GeoPoint *out = nullptr;
  // Frame 3 is mirrored and shares the origin (120, 210) of frame 2. The input points have y = 0,
  // so negating y changes nothing and the checks see just the rotation by A and the reversed
  // order. The point of type 1 is in the middle and keeps its index.
  ASSERT_EQ(ldm_scanpoints(3, &out, in), 0);
  EXPECT_NEAR(out[0].x, 120 + 3 * std::cos(A), 1e-3);  // the last input point comes first
  EXPECT_NEAR(out[0].y, 210 + 3 * std::sin(A), 1e-3);
  EXPECT_NEAR(out[2].x, 120 + std::cos(A), 1e-3);
  EXPECT_EQ(out[1].type, 1);
  ldm_scanreset();
  EXPECT_EQ(ldm_scandepth(), 0);
}

TEST_F(ScanTest, NetlistPartPinAndTreeTracking) {
  // Pin 1 is on tree 7 and pin 2 has no net. The record of pin 2 still shows -1 in the macro
  // callback, but the items of its padstack are reported with tree -2, so the two values must not
  // be treated as one.
  ASSERT_EQ(
      netlist(path("n.ddb"), {{"a", 7}}, {{"U1", "pkg", -1, -1, {}, {}, {{"1", 7}, {"2", -1}}}}),
      0);
  int ps = padstack();
  int pkg = macro(101, "pkg");
  chain(pkg, {ref("1", -10, 0, 0, 0, 0, ps), ref("2", 10, 0, 0, 0, 0, ps),
              line(0, 2, {{0, 0}, {0, 5}})});
  // Binds after the package has its pin references. The scans then find the part already bound to
  // its macro, which is why the change flag read at the end is 0.
  ASSERT_EQ(ldm_bindpartpins(0), 0);
  LdmNode *part = place(ref("U1", 1000, 0, 0, 0, 0, pkg));
  LdmNode *v = place(via(50, 60, 0, 0, 0, ps, 5));
  ASSERT_EQ(scan(part), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "macro pkg ref U1 marker 0 part U1",
                      "macro ps ref 1 marker 0 pin '1' tree 7",
                      "poly 985 -5 layer 0 tree 7 level -99",
                      "drill 990 0 marker 0 tree 7 level -99",
                      "macro ps ref 2 marker 0 pin '2' tree -1",
                      "poly 1005 -5 layer 0 tree -2 level -99",
                      "drill 1010 0 marker 0 tree -2 level -99",
                      "path 1000 0 layer 0 level -99",
                  }));
  seen.clear();
  ASSERT_EQ(scan(v), 0);  // a via carries its tree in a default pin record
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "macro ps ref - marker 0 pin '' tree 5",
                      "poly 45 55 layer 0 tree 5 level -99",
                      "drill 50 60 marker 0 tree 5 level -99",
                  }));
  seen.clear();
  ASSERT_EQ(scan(part, 0), 0);  // without textflag no netlist records
  EXPECT_EQ(seen[0], "macro pkg ref U1 marker 0 none");
  EXPECT_EQ(seen[1], "macro ps ref 1 marker 0 none");
  EXPECT_EQ(ldm_takebindchanged(), 0);
}

// The netlist names "pkg", but the placed reference uses "other". The scan moves the binding to
// the macro it really meets and raises the change flag, and pin "1" is still found there with its
// tree 7.
TEST_F(ScanTest, PartBoundToAnotherMacroIsRebound) {
  ASSERT_EQ(netlist(path("n.ddb"), {{"a", 7}}, {{"U1", "pkg", -1, -1, {}, {}, {{"1", 7}}}}), 0);
  int ps = padstack();
  int other = macro(101, "other");
  chain(other, {ref("1", 0, 0, 0, 0, 0, ps)});
  LdmNode *part = place(ref("U1", 0, 0, 0, 0, 0, other));
  ASSERT_EQ(scan(part), 0);
  EXPECT_EQ(ldm_net.parts[0].bound, other);
  EXPECT_EQ(ldm_takebindchanged(), 1);
  EXPECT_EQ(seen[1], "macro ps ref 1 marker 0 pin '1' tree 7");
}

// The part reference carries moved positions for both pins, and a position counts when a pinmove
// flag is set and its layer fits. Pin 1 then lands at 1000 + 50 = 1050, 60 in place of 990, 0. Pin
// 2 stays at 1010, 0: first for want of a flag, later because its record is on layer 5.
TEST_F(ScanTest, MovedPinPositionThroughPinMove) {
  int ps = padstack();
  int pkg = macro(101, "pkg");
  chain(pkg, {ref("1", -10, 0, 0, 0, 0, ps), ref("2", 10, 0, 0, 0, 0, ps)});
  int r =
      ref("U1", 1000, 0, 0, 0, 0, pkg, {reftext(1, "1", -1, 50, 60), reftext(1, "2", 5, 70, 80)});
  LdmNode *part = place(r);
  // The NXT of a macro's entry leads to the first item of its chain, here the reference of pin 1.
  const int pin1 = ldm_entry(pkg)->NXT;
  static_cast<LdmRef *>(ldm_entry(pin1)->data)->pinmove = 1;
  // Without a macro callback the scan enters macros unasked. With textflag 0 there is no pin
  // record, hence tree -2.
  ASSERT_EQ(ldm_scanelem(part, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, ondrill, nullptr,
                         nullptr),
            0);
  EXPECT_EQ(seen, (std::vector<std::string>{"drill 1050 60 marker 0 tree -2 level -99",
                                            "drill 1010 0 marker 0 tree -2 level -99"}));
  // The padstack macro's flag counts too; pin 2's moved record lies on another layer.
  seen.clear();
  // Clears the flag on the reference first, so that the second scan can get the moved position
  // through the padstack's flag alone.
  static_cast<LdmRef *>(ldm_entry(pin1)->data)->pinmove = 0;
  static_cast<LdmMacro *>(ldm_entry(ps)->data)->pinmove = 1;
  ASSERT_EQ(ldm_scanelem(part, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, ondrill, nullptr,
                         nullptr),
            0);
  EXPECT_EQ(seen, (std::vector<std::string>{"drill 1050 60 marker 0 tree -2 level -99",
                                            "drill 1010 0 marker 0 tree -2 level -99"}));
}

TEST_F(ScanTest, LevelSlotsFollowConnectionPoints) {
  int ps = padstack();
  int pkg = macro(101, "pkg");
  chain(pkg, {ref("1", -10, 0, 0, 0, 0, ps), ref("2", 10, 0, 0, 0, 0, ps),
              line(0, 2, {{0, 0}, {0, 5}})});
  // Two padstack references and one path make three slots. The polygon and drill hole inside a
  // padstack share the slot of their reference.
  EXPECT_EQ(ldm_levelslots(ldm_entry(pkg)->NXT), 3);
  int r = ref("U1", 0, 0, 0, 0, 0, pkg);
  int l = line(0, 1, {{7, 7}, {8, 8}});
  ldm_entry(r)->NXT = l;  // a chain: the part, then a path
  int lev[4] = {10, 20, 30, 40};
  // The node is built by hand and not placed, so its level list can be a local array. It needs 3
  // slots for the part and 1 for the path behind it, handed out in chain order.
  LdmNode n{};
  n.POOL = r, n.RULEOBJID = -1, n.LEVN = 4, n.levlist = lev;
  ASSERT_EQ(
      ldm_scanelem(&n, 0, 0, 0, 0, 0, nullptr, onpoly, onpath, nullptr, ondrill, nullptr, nullptr),
      0);
  EXPECT_EQ(seen,
            (std::vector<std::string>{
                "poly -15 -5 layer 0 tree -2 level 10", "drill -10 0 marker 0 tree -2 level 10",
                "poly 5 -5 layer 0 tree -2 level 20", "drill 10 0 marker 0 tree -2 level 20",
                "path 0 0 layer 0 level 30", "path 7 7 layer 0 level 40"}));
  // A part answered 0 skips its three slots; the path after it keeps its level.
  seen.clear();
  // Skipping the part must still move the slot position on by 3. Otherwise the following path
  // would report level 10 instead of 40.
  auto skippart = [](LdmMacro *m, int, int, const char *, void *, int *) {
    return m->CLASS == 101 ? 0 : 2;
  };
  ASSERT_EQ(
      ldm_scanelem(&n, 0, 0, 0, 0, 0, skippart, onpoly, onpath, nullptr, ondrill, nullptr, nullptr),
      0);
  EXPECT_EQ(seen, (std::vector<std::string>{"path 7 7 layer 0 level 40"}));
  // A pin filter answering 0 skips a padstack reference and uses up its slot.
  seen.clear();
  // The filter sees the slot of the reference about to be entered. Level 10 belongs to pin 1, so
  // its polygon and hole vanish, and pin 2 still gets 20. Four lines remain: two from pin 2 and
  // the two paths.
  auto pinfilter = [](int *level) { return *level == 10 ? 0 : 1; };
  ASSERT_EQ(ldm_scanelem(&n, 0, 0, 0, 0, 0, nullptr, onpoly, onpath, nullptr, ondrill, nullptr,
                         pinfilter),
            0);
  EXPECT_EQ(seen[0], "poly 5 -5 layer 0 tree -2 level 20");
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(ScanTest, TwentyFirstFrameFailsAndRestoresTheState) {
  // m0 holds a reference to m1, ..., m20 holds a drill hole: 21 nested placements.
  std::vector<int> m(22);
  // All macros are made before the chains, since a reference needs the index of the macro it
  // points to.
  for (int i = 0; i < 22; i++) m[i] = macro(101, ("m" + std::to_string(i)).c_str());
  chain(m[21], {drill(1, 1, 1)});
  for (int i = 20; i >= 0; i--) chain(m[i], {ref("r", 1, 0, 0, 0, 0, m[i + 1])});
  LdmNode *ok = place(ref("top", 0, 0, 0, 0, 0, m[2]));       // 20 frames
  LdmNode *deep = place(ref("top", 0, 0, 0, 0, 0, m[1]));     // 21 frames
  ASSERT_EQ(ldm_scanpush(-1, 0, 0, 0, 0, 0, nullptr, 0), 0);  // an outer frame of the caller
  // The caller's frame counts towards the limit of 20, so an item that fits by itself fails here.
  // The depth must return to 1, the caller's own frame, not to 0.
  EXPECT_EQ(ldm_scanelem(ok, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, ondrill, nullptr,
                         nullptr),
            -1);  // 1 + 20 frames
  EXPECT_EQ(ldm_scandepth(), 1);
  ldm_scanreset();
  EXPECT_EQ(ldm_scanelem(ok, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, ondrill, nullptr,
                         nullptr),
            0);
  // The log was not cleared after the failed scan, so the single line also shows that no hole was
  // reported there. Its x is 19 references of 1 each, from m[2] to m[20], plus the hole's own 1.
  EXPECT_EQ(seen, (std::vector<std::string>{"drill 20 1 marker 0 tree -1 level -99"}));
  EXPECT_EQ(ldm_scanelem(deep, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, ondrill, nullptr,
                         nullptr),
            -1);
  EXPECT_EQ(ldm_scandepth(), 0);
  EXPECT_EQ(ldm_scanmacidx(), -1);
  EXPECT_EQ(ldm_scanpoolidx(), -1);
}

// Nested scan: the drill callback of the outer scan scans another item.
int nestedentry = -1, nestedpoly = -1;
std::vector<int> nestedstate;
// Takes the scan state before and after a nested scan, so that the test can compare the two. It
// starts the nested scan at the current macro's position (100, 0), which puts the inner hole (1,
// 2) at (101, 2).
int nesteddrill(LdmDrill *, double, double, int, int, int *) {
  int before[3] = {ldm_scanmacidx(), ldm_scanpoolidx(), ldm_scandepth()};
  double x, y;
  ldm_scanmacpos(&x, &y, nullptr, nullptr, nullptr);
  int rc = ldm_scanentry(nestedentry, x, y, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, ondrill,
                         nullptr, nullptr);
  // The result code comes first, then before and after pairs for entry, reference and depth. The
  // checks in the test index this order.
  nestedstate = {rc,        before[0],      ldm_scanmacidx(), before[1], ldm_scanpoolidx(),
                 before[2], ldm_scandepth()};
  // Unplaced, a nested scan hands over the item's own coordinates as plan coordinates.
  ldm_scanentry(nestedpoly, 0, 0, 0, 0, 0, nullptr, onpoly, nullptr, nullptr, nullptr, nullptr,
                nullptr);
  return 0;
}

TEST_F(ScanTest, NestedScanLeavesTheOuterStateUnchanged) {
  int ps = macro(102, "ps");
  chain(ps, {drill(0, 0, 3)});
  int inner = macro(102, "inner");
  chain(inner, {drill(1, 2, 1)});
  nestedentry = via(0, 0, 0, 0, 0, inner);
  nestedpoly = poly(2, 3, {{7, 8}, {9, 8}, {9, 9}});
  LdmNode *v = place(via(100, 0, 0, 0, 0, ps));
  ASSERT_EQ(ldm_scanelem(v, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nesteddrill, nullptr,
                         nullptr),
            0);
  // The vector stays empty if the callback was not called, so the size has to stop the test before
  // the elements are read.
  ASSERT_EQ(nestedstate.size(), 7u);
  EXPECT_EQ(nestedstate[0], 0);
  EXPECT_EQ(nestedstate[1], nestedstate[2]);  // entry
  EXPECT_EQ(nestedstate[3], nestedstate[4]);  // reference
  EXPECT_EQ(nestedstate[5], nestedstate[6]);  // depth
  EXPECT_EQ(nestedstate[5], 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"drill 101 2 marker 0 tree -2 level -99",
                                            "poly 7 8 layer 3 tree -1 level -99"}));
}

// Visibility of a documentary polygon in a layout part (MVIS, VAR, scan filter).
struct VisCase {
  const char *name;
  // mvis 1 shows the polygon on an unmirrored part, 2 on a mirrored one. A mirrored reference
  // cancels the part's mirroring, and mirrorswitch makes the part count as unmirrored. Adding 16
  // to mvis ignores that switch: with it on and the part mirrored, 1 shows and 17 hides.
  int mvis, var, filter, partmirror, refmirror, mirrorswitch;
  const char *noplc;  // "$noplc" attribute of the part, null none
  int variant;
  bool shown;
};

TEST_F(ScanTest, VisibilityOfDocumentaryPolygons) {
  // With the filter off, var 101 needs a "$noplc" value and 103 needs it missing; an empty value
  // counts as missing. The filter turns these two round, but hides the plain 100 and a matching
  // variant number.
  const VisCase cases[] = {
      {"plain", 0, 100, 0, 0, 0, 0, nullptr, 0, true},
      {"plain under filter", 0, 100, 1, 0, 0, 0, nullptr, 0, false},
      {"mvis 1 not mirrored", 1, 100, 0, 0, 0, 0, nullptr, 0, true},
      {"mvis 1 mirrored", 1, 100, 0, 1, 0, 0, nullptr, 0, false},
      {"mvis 1 mirrored, reference mirrored", 1, 100, 0, 1, 1, 0, nullptr, 0, true},
      {"mvis 1 mirroring off", 1, 100, 0, 1, 0, 1, nullptr, 0, true},
      {"mvis 17 mirroring off", 17, 100, 0, 1, 0, 1, nullptr, 0, false},
      {"mvis 2 mirrored", 2, 100, 0, 1, 0, 0, nullptr, 0, true},
      {"mvis 2 not mirrored", 2, 100, 0, 0, 0, 0, nullptr, 0, false},
      {"mvis 2 mirroring off", 2, 100, 0, 1, 0, 1, nullptr, 0, false},
      {"mvis 18 mirroring off", 18, 100, 0, 1, 0, 1, nullptr, 0, true},
      {"var 101 without noplc", 0, 101, 0, 0, 0, 0, nullptr, 0, false},
      {"var 101 without noplc, filter", 0, 101, 1, 0, 0, 0, nullptr, 0, true},
      {"var 101 empty noplc, filter", 0, 101, 1, 0, 0, 0, "", 0, true},
      {"var 101 with noplc", 0, 101, 0, 0, 0, 0, "1", 0, true},
      {"var 103 with noplc, filter", 0, 103, 1, 0, 0, 0, "1", 0, true},
      {"var 103 with noplc", 0, 103, 0, 0, 0, 0, "1", 0, false},
      {"var 103 without noplc", 0, 103, 0, 0, 0, 0, nullptr, 0, true},
      {"var 2 in variant 2", 0, 2, 0, 0, 0, 0, nullptr, 2, true},
      {"var 2 in variant 3", 0, 2, 0, 0, 0, 0, nullptr, 3, false},
      {"var 2 under filter", 0, 2, 1, 0, 0, 0, nullptr, 2, false},
      {"var 102 without llnvis", 0, 102, 0, 0, 0, 0, nullptr, 0, false},
  };
  ldm_elem.cls = 100;
  for (const VisCase &c : cases) {
    // Starts from nothing for each case, so no attribute, macro or placed part of the case before
    // can decide the result. The class is set again after the reset.
    ldmfix::resetall();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    ldm_elem.cls = 100;
    ASSERT_EQ(netlist(path("n.ddb"), {}, {{"U1", "pkg", -1, -1, {}, {}, {}}}), 0);
    // A null noplc adds no attribute, while an empty string adds one without a value; the table
    // covers both.
    if (c.noplc) {
      ASSERT_EQ(ldm_addpartattr(0, "$noplc", c.noplc), 0);
    }
    int pkg = macro(101, "pkg");
    chain(pkg, {poly(6, 1024 + 16, {{0, 0}, {1, 0}, {1, 1}}, -1, c.mvis, c.var)});
    LdmNode *n = place(ref("U1", 0, 0, 0, 0, c.partmirror, pkg));
    ldm_setscanfilter(c.filter);
    ldm_setrefmirror(c.refmirror);
    ldm_elem.state.mirror = static_cast<unsigned char>(c.mirrorswitch);
    ldm_elem.variant = c.variant;
    seen.clear();
    ASSERT_EQ(scan(n), 0);
    // The macro callback logs the package in any case, so an empty log is no sign of a hidden
    // polygon. The test is whether the last line starts with "poly".
    EXPECT_EQ(!seen.empty() && seen.back().rfind("poly", 0) == 0, c.shown) << c.name;
  }
}

TEST_F(ScanTest, LayoutNameRuleShowsPolygonOfTheMatchingPart) {
  ldm_elem.cls = 100;
  // The part's "$llname" is the one side of the comparison, the polygon's llnvis rule the other.
  // VAR 102 makes the polygon depend on their being equal.
  ASSERT_EQ(netlist(path("n.ddb"), {}, {{"U1", "pkg", -1, -1, {}, {{"$llname", "top"}}, {}}}), 0);
  int pkg = macro(101, "pkg");
  int p = poly(6, 1024 + 16, {{0, 0}, {1, 0}, {1, 1}}, -1, 0, 102);
  chain(pkg, {p});
  const char *rule[] = {":pcb_rules:llnvis='top';"};
  ASSERT_EQ(rul_attach(2, p, rule, 1, ldm_rulecallback, nullptr), 0);
  ldm_loadrules(0);  // inline assignments are loaded like named rules
  LdmNode *n = place(ref("U1", 0, 0, 0, 0, 0, pkg));
  ASSERT_EQ(scan(n), 0);
  EXPECT_EQ(seen.back().rfind("poly", 0), 0u);
  const char *other[] = {":pcb_rules:llnvis='bottom';"};
  // Removes the first rule before attaching the second, so that 'top' cannot still match. The
  // rules are then loaded again, and the same placed part is scanned with the new value.
  rul_detach(2, p);
  ASSERT_EQ(rul_attach(2, p, other, 1, ldm_rulecallback, nullptr), 0);
  ldm_loadrules(0);
  seen.clear();
  ASSERT_EQ(scan(n), 0);
  EXPECT_EQ(seen.size(), 1u);  // only the macro
}

}  // namespace
