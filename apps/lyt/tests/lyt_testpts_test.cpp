// Test point generation on layouts built in memory, through the User Language function: the
// probe grid of modes 0, 2 and 3 (scan positions, keep-outs, clamped pins, quadrant copies, the
// crossing-free assignment of mode 3), the pad lists of list mode against golden files, the
// placed test point parts, the name pattern check and the refusals.
#include "lyt_testpts.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ldm_elem.h"
#include "ldm_fixture.h"
#include "ldm_items.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_state.h"
#include "lyt_cmd.h"
#include "lyt_filesfx.h"
#include "lyt_place.h"
#include "lyt_shellfx.h"
#include "lyt_ulfn.h"
#include "lyt_ulfx.h"
#include "tst_files.h"
#include "ul_call.h"

namespace {

using ldmitem::P;

constexpr double U = ULI_TOUNITS;

class TestPts : public lyttest::UlTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UlTest::SetUp());
    // The test point definition "tp" in the design file.
    led_st().file = path("d.ddb");
    lyt_set().library = "";
    ldmtok::Toks tp = ldmfix::header(-10, -10, 10, 10);
    ASSERT_EQ(ldmfix::write(led_st().file, 101, "tp", tp.add(ldmfix::end())), 0);
    led_st().defdist[2] = 0;
    // A padstack with a 20 by 20 pad on all layers, a part of one pin on it.
    int ps = ldmitem::macro(102, "ps");
    ldmitem::chain(ps, {ldmitem::poly(1, -1, square(0, 0, 10))});
    pkg_ = ldmitem::macro(101, "one");
    ldmitem::chain(pkg_, {ldmitem::ref("1", 0, 0, 0, 0, 0, ps)});
  }
  static std::vector<P> square(double x, double y, double s) {
    return {{x - s, y - s}, {x + s, y - s}, {x + s, y + s}, {x - s, y + s}};
  }
  // A one-pin part named name with its pin at (x, y).
  void pin(const char *name, double x, double y) {
    ldmitem::place(ldmitem::ref(name, x, y, 0, 0, 0, pkg_));
  }
  // A keep-out area on all layers.
  static void keepout(double x0, double y0, double x1, double y1) {
    ldmitem::place(ldmitem::poly(2, -1, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}));
  }
  // lyt_gentestpoints with lengths in internal units.
  int gen(double pitch, int nx, int ny, double probe, const char *pattern, int mode,
          int probelayer = 0, const std::string &bottom = "", const std::string &side = "",
          const char *spare = "") {
    return c.ri(
        "lyt_gentestpoints",
        {UlCall::D(pitch / U), UlCall::I(nx), UlCall::I(ny), UlCall::D(probe / U),
         UlCall::S(pattern), UlCall::S("tp"), UlCall::I(mode), UlCall::I(0), UlCall::I(probelayer),
         UlCall::S(bottom.c_str()), UlCall::S(side.c_str()), UlCall::S(spare)});
  }
  // The placed parts of the "tp" definition: name -> position and mirror.
  struct Placed {
    double x, y;
    int mirror;
  };
  static std::map<std::string, Placed> testpoints() {
    std::map<std::string, Placed> out;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (!e || e->TYP != LDM_ITEM_NREF || ldm_ownerpart(n->POOL) < 0) continue;
      if (std::string(lyt_defname(ldm_ownerpart(n->POOL))) != "tp") continue;
      const auto *r = static_cast<const LdmRef *>(e->data);
      out[r->NAME] = {r->X, r->Y, r->MIRROR};
    }
    return out;
  }
  // The test point name of a pin's part: records are numbered in the order of the placed list.
  static std::string tpof(const std::string &part) {
    int k = 0;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (!e || e->TYP != LDM_ITEM_NREF) continue;
      const std::string def = lyt_defname(ldm_ownerpart(n->POOL));
      if (def == "tp") continue;
      k++;
      if (part == static_cast<const LdmRef *>(e->data)->NAME) return "tp" + std::to_string(k);
    }
    return "?";
  }
  static std::string read(const std::string &f) {
    std::ifstream in(f);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  int pkg_ = -1;
};

// ---- Grid modes ----------------------------------------------------------------------------

TEST_F(TestPts, ScanGivesEachPadItsNearestFreePositionAndKeepoutsBlock) {
  pin("a", 210, 190);  // pad 200..220 x 180..200: the corner position (2, 2)
  pin("b", 510, 510);  // inside the keep-out: its neighbourhood is blocked
  keepout(400, 400, 600, 600);
  ASSERT_EQ(gen(100, 10, 10, 20, "tp%d", 0), 0);
  const auto tp = testpoints();
  ASSERT_EQ(tp.size(), 2u);
  EXPECT_DOUBLE_EQ(tp.at(tpof("a")).x, 200);
  EXPECT_DOUBLE_EQ(tp.at(tpof("a")).y, 200);
  // Every position within the probe size of the keep-out (also inside) is blocked: b takes the
  // nearest one outside, at distance 2 from its rounded index (5, 5).
  const Placed b = tp.at(tpof("b"));
  const int bx = int(b.x / 100), by = int(b.y / 100);
  EXPECT_FALSE(bx >= 4 && bx <= 6 && by >= 4 && by <= 6) << bx << "," << by;
  EXPECT_EQ(std::abs(bx - 5) + std::abs(by - 5), 2) << bx << "," << by;
  EXPECT_EQ(b.mirror, 0);
}

TEST_F(TestPts, ClampedPinIsPreferredInTheAssignment) {
  keepout(-200, 200, 400, 800);  // blocks x 0..4, y 2..8
  pin("b", 40, 500);             // exact (0.4, 5)
  pin("a", -300, 500);           // outside the grid: clamped to (0, 5), exact (-3, 5)
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(gen(100, 10, 10, 20, "tp%d", mode), 0);
    const auto tp = testpoints();
    ASSERT_EQ(tp.size(), 2u);
    // Both prefer (0, 9) (found first among equal costs); the clamped pin gets it although it
    // lies farther from it, b takes (0, 1).
    EXPECT_DOUBLE_EQ(tp.at(tpof("a")).x, 0);
    EXPECT_DOUBLE_EQ(tp.at(tpof("a")).y, 900);
    EXPECT_DOUBLE_EQ(tp.at(tpof("b")).x, 0);
    EXPECT_DOUBLE_EQ(tp.at(tpof("b")).y, 100);
  }
}

TEST_F(TestPts, ModeTwoBlocksTheQuadrantCopies) {
  pin("a", 210, 190);  // takes (2, 2); mode 2 blocks (7, 2), (2, 7), (7, 7)
  pin("b", 710, 190);  // nearest position (7, 2)
  const struct {
    int mode;
    double bx, by;
  } cases[] = {{0, 700, 200}, {2, 700, 100}};
  for (const auto &k : cases) {
    SCOPED_TRACE(k.mode);
    ASSERT_EQ(gen(100, 10, 10, 20, "tp%d", k.mode), 0);
    const auto tp = testpoints();
    EXPECT_DOUBLE_EQ(tp.at(tpof("a")).x, 200);
    EXPECT_DOUBLE_EQ(tp.at(tpof("b")).x, k.bx);
    EXPECT_DOUBLE_EQ(tp.at(tpof("b")).y, k.by);
  }
}

// Proper crossing of two segments, computed here on its own: strictly inside both.
bool crosses(double ax, double ay, double bx, double by, double cx, double cy, double dx,
             double dy) {
  auto side = [](double px, double py, double qx, double qy, double rx, double ry) {
    const double v = (qx - px) * (ry - py) - (qy - py) * (rx - px);
    return v > 1e-9 ? 1 : v < -1e-9 ? -1 : 0;
  };
  const int s1 = side(ax, ay, bx, by, cx, cy), s2 = side(ax, ay, bx, by, dx, dy);
  const int s3 = side(cx, cy, dx, dy, ax, ay), s4 = side(cx, cy, dx, dy, bx, by);
  return s1 * s2 < 0 && s3 * s4 < 0;
}

TEST_F(TestPts, ModeThreeLeavesNoCrossingConnectionsAndNoSharedPosition) {
  // Pins spread over a keep-out that blocks every position near them: all go to mode 3.
  keepout(0, 0, 1000, 1000);  // blocks x 0..10, y 0..10
  std::vector<std::pair<double, double>> pins;
  unsigned seed = 7;
  for (int i = 0; i < 40; i++) {
    seed = seed * 1103515245u + 12345u;
    const double x = 250 + (seed >> 8) % 500;
    seed = seed * 1103515245u + 12345u;
    const double y = 250 + (seed >> 8) % 500;
    pins.push_back({x, y});
    pin(("p" + std::to_string(i)).c_str(), x, y);
  }
  ASSERT_EQ(gen(100, 20, 20, 20, "tp%d", 3), 0);
  const auto tp = testpoints();
  ASSERT_EQ(tp.size(), pins.size());
  std::set<std::pair<int, int>> used;
  std::vector<std::array<double, 4>> segs;
  for (size_t i = 0; i < pins.size(); i++) {
    const Placed &t = tp.at(tpof("p" + std::to_string(i)));
    const int gx = int(std::lround(t.x / 100)), gy = int(std::lround(t.y / 100));
    EXPECT_TRUE(gx > 10 || gy > 10) << "on a blocked position: " << gx << "," << gy;
    EXPECT_TRUE(used.insert({gx, gy}).second) << "used twice: " << gx << "," << gy;
    segs.push_back({pins[i].first / 100, pins[i].second / 100, double(gx), double(gy)});
  }
  for (size_t i = 0; i < segs.size(); i++)
    for (size_t j = i + 1; j < segs.size(); j++) {
      const auto &a = segs[i], &b = segs[j];
      EXPECT_FALSE(crosses(a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3])) << i << " x " << j;
    }
}

TEST_F(TestPts, PatternsAndArgumentsAreCheckedBeforeAnythingIsPlaced) {
  pin("a", 210, 190);
  const struct {
    const char *pattern;
    int mode;
    int result;
  } cases[] = {
      {"tp%d", 0, 0},    {"tp%-3d", 0, 0},   {"%%tp%03d", 0, 0}, {"tp%d_%d", 0, -1},
      {"tp", 0, -1},     {"tp%s", 0, -1},    {"tp%n%d", 0, -1},  {"tp%*d", 0, -1},
      {"tp%.9d", 0, -1}, {"tp%999d", 0, -1}, {"tp%d%", 0, -1},   {"tp%ld", 0, -1},
      {"tp%d", 1, -1},   {"", 0, -1},
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(k.pattern);
    const auto before = testpoints();
    EXPECT_EQ(gen(100, 10, 10, 20, k.pattern, k.mode, 0, path("b.txt"), path("s.txt"), "x"),
              k.result);
    if (k.result != 0) {
      EXPECT_EQ(testpoints().size(), before.size());
    }
  }
  const size_t placed = testpoints().size();
  char name[41];
  ASSERT_EQ(lyt_tpname("%%tp%03d", 1, 7, 0, name, sizeof name), 0);
  EXPECT_STREQ(name, "%tp007");
  ASSERT_EQ(lyt_tpname("t%d_%-2d|", 2, 2, 5, name, sizeof name), 0);
  EXPECT_STREQ(name, "t2_5 |");
  // Sizes, counts, modes and the list files of mode 1.
  EXPECT_EQ(gen(0, 10, 10, 20, "tp%d", 0), -1);
  EXPECT_EQ(gen(100, 0, 10, 20, "tp%d", 0), -1);
  EXPECT_EQ(gen(100, 10, 10, 0, "tp%d", 0), -1);
  EXPECT_EQ(gen(100, 10, 10, 20, "tp%d", 4), -1);
  EXPECT_EQ(gen(100, 10, 10, 20, "tp%d_%d", 1, 0, "", path("s.txt"), "x"), -1);
  EXPECT_EQ(gen(100, 10, 10, 20, "tp%d_%d", 1, 0, path("b.txt"), path("s.txt"), ""), -1);
  EXPECT_EQ(gen(std::numeric_limits<double>::quiet_NaN(), 10, 10, 20, "tp%d", 0), -1);
  // A nested call (a command other than a view command runs) is refused.
  led_st().cmdlevel = 1, led_st().cmdid = 300;
  EXPECT_EQ(gen(100, 10, 10, 20, "tp%d", 0), -1);
  led_st().cmdlevel = 0, led_st().cmdid = -1;
  EXPECT_EQ(testpoints().size(), placed);
}

TEST_F(TestPts, AnchoredPartOfTheNameStopsThePlacement) {
  pin("a", 210, 190);
  pin("b", 510, 190);
  ASSERT_EQ(gen(100, 10, 10, 20, "tp%d", 0), 0);
  ASSERT_EQ(testpoints().size(), 2u);
  // A new run replaces the parts; an anchored one of the name ends it with -1.
  LdmNode *old = nullptr;
  const std::string first = tpof("a");
  ASSERT_EQ(ldm_findnamedref(first.c_str(), &old), 1);
  old->flags |= LDM_NODE_GLUED;
  EXPECT_EQ(gen(100, 10, 10, 20, "tp%d", 0), -1);
  ASSERT_EQ(ldm_findnamedref(first.c_str(), &old), 1);
  EXPECT_TRUE(old->flags & LDM_NODE_GLUED);
  // Without the anchor the run goes through; a missing definition ends it.
  old->flags &= uint8_t(~LDM_NODE_GLUED);
  EXPECT_EQ(gen(100, 10, 10, 20, "tp%d", 0), 0);
  EXPECT_EQ(testpoints().size(), 2u);
  EXPECT_EQ(c.ri("lyt_gentestpoints",
                 {UlCall::D(100 / U), UlCall::I(10), UlCall::I(10), UlCall::D(20 / U),
                  UlCall::S("q%d"), UlCall::S("nosuch"), UlCall::I(0), UlCall::I(0), UlCall::I(0),
                  UlCall::S(""), UlCall::S(""), UlCall::S("")}),
            -1);
}

TEST_F(TestPts, ANetlistPartNameTakesItsPackage) {
  const int pk = ldmitem::macro(101, "pk2");
  ASSERT_EQ(ldmitem::netlist(path("n.ddb"), {{"n1", 1}}, {{"tp1", "pk2"}}), 0);
  const int part = ldm_findpart("tp1");
  ASSERT_GE(part, 0);
  ldm_net.parts[part].MACRO = pk;
  pin("a", 210, 190);
  ASSERT_EQ(gen(100, 10, 10, 20, "tp%d", 0), 0);
  LdmNode *n = nullptr;
  ASSERT_EQ(ldm_findnamedref("tp1", &n), 1);
  EXPECT_STREQ(lyt_defname(ldm_ownerpart(n->POOL)), "pk2");
  EXPECT_TRUE(testpoints().empty()) << "not the test point definition";
}

// ---- List mode ------------------------------------------------------------------------------

class TestPtList : public TestPts {
 protected:
  void SetUp() override {
    TestPts::SetUp();
    ASSERT_EQ(ldmitem::netlist(path("n.ddb"), {{"n1", 1}, {"n2", 2}, {"n3", 3}}, {}), 0);
    // Pads: a 40 by 20 rectangle on layer 0, a circle of radius 15 on all layers with a drill
    // hole, an octagon on the probe-side layer 1.
    rect_ = ldmitem::macro(102, "rect");
    ldmitem::chain(rect_, {ldmitem::poly(1, 0, {{-20, -10}, {20, -10}, {20, 10}, {-20, 10}})});
    circ_ = ldmitem::macro(102, "circ");
    ldmitem::chain(circ_, {ldmitem::poly(1, -1, {{-15, 0}, {0, 0, 1}, {15, 0}, {0, 0, 1}}),
                           ldmitem::drill(0, 0, 5)});
    oct_ = ldmitem::macro(102, "oct");
    ldmitem::chain(oct_, {ldmitem::poly(1, 1,
                                        {{-10, -20},
                                         {10, -20},
                                         {20, -10},
                                         {20, 10},
                                         {10, 20},
                                         {-10, 20},
                                         {-20, 10},
                                         {-20, -10}})});
  }
  static void via(int def, double x, double y, int net) {
    ldmitem::place(ldmitem::via(x, y, 0, 0, 0, def, net));
  }
  static void trace(int layer, int net, const std::vector<P> &pts) {
    const int e = ldmitem::line(layer, 10, pts);
    static_cast<LdmLine *>(ldm_entry(e)->data)->TREE = net;
    ldmitem::place(e);
  }
  int rect_ = -1, circ_ = -1, oct_ = -1;
};

TEST_F(TestPtList, FilesListTheConnectedPadsAndPartsArePlacedOnThem) {
  led_st().originx = 100, led_st().originy = -200;
  // n1: a trace ends in an undrilled rectangle (80 % size) and in a drilled circle (full size,
  // its arc radius as width and height).
  via(rect_, 1000, 1000, 1);
  via(circ_, 2000, 1000, 1);
  trace(0, 1, {{1000, 1000}, {2000, 1000}});
  // n2: traces pass through both rectangles with a corner inside (two connections each):
  // promoted to one each.
  via(rect_, 1000, 2000, 2);
  via(rect_, 2000, 2000, 2);
  trace(0, 2, {{900, 2000}, {1000, 2000}, {1100, 2000}});
  trace(0, 2, {{1900, 2000}, {2000, 2000}, {2100, 2000}});
  // n3: an octagon on the probe-side layer with a trace ending in it; an unconnected rectangle.
  via(oct_, 3000, 3000, 3);
  via(rect_, 3500, 3000, 3);
  trace(1, 3, {{3000, 3000}, {3000, 3500}});
  const std::string bottom = path("bottom.txt"), side = path("side.txt");
  ASSERT_EQ(gen(100, 10, 10, 24, "tp%d_%d", 1, 1, bottom, side, "x"), 0);
  tst_expectgoldentext("apps/lyt/tests/golden/lyt_testpts_bottom.txt", read(bottom));
  tst_expectgoldentext("apps/lyt/tests/golden/lyt_testpts_side.txt", read(side));
  const auto tp = testpoints();
  std::string got;
  for (const auto &[name, t] : tp)
    got += name + " " + std::to_string(int(t.x)) + " " + std::to_string(int(t.y)) + " " +
           std::to_string(t.mirror) + "\n";
  EXPECT_EQ(got,
            "tp1_1 1000 1000 1\n"
            "tp1_2 2000 1000 1\n"
            "tp1_3 1000 2000 1\n"
            "tp1_4 2000 2000 1\n"
            "tp2_5 3000 3000 0\n");
  // The saved layout holds them alike (saved parts in name order: the list above).
  const std::string saved = path("saved.ddb");
  ASSERT_EQ(ldm_saveelem(saved.c_str(), "board", 0, 0, 0), 0);
  std::istringstream dump(ldmfix::dump(ldmfix::readtokens(saved, 100, "board")));
  std::vector<std::string> lines;
  for (std::string l; std::getline(dump, l);) lines.push_back(l);
  // A part reference: "i 3", name, x, y, angle and the definition; "i 6" with layer offset and
  // mirror before the definition.
  std::string fromfile;
  for (size_t i = 0; i + 5 < lines.size(); i++) {
    const bool plain = lines[i] == "i 3" && lines[i + 5] == "r 101 tp";
    if (!plain && !(lines[i] == "i 6" && i + 7 < lines.size() && lines[i + 7] == "r 101 tp"))
      continue;
    fromfile += lines[i + 1].substr(2) + " " + lines[i + 2].substr(2) + " " +
                lines[i + 3].substr(2) + " " + (plain ? "0" : lines[i + 6].substr(2)) + "\n";
  }
  EXPECT_EQ(fromfile, got);
  // The files are written new on the next run.
  ASSERT_EQ(gen(100, 10, 10, 24, "tp%d_%d", 1, 1, bottom, side, "x"), 0);
  tst_expectgoldentext("apps/lyt/tests/golden/lyt_testpts_bottom.txt", read(bottom));
  // A file that cannot be made ends the run with -1.
  EXPECT_EQ(gen(100, 10, 10, 24, "tp%d_%d", 1, 1, path("no/dir/b.txt"), side, "x"), -1);
}

}  // namespace

// ---- List mode on a loaded board -----------------------------------------------------------

namespace {

// The fixture board of the file tests right after its load (part u1 of package dip14 at
// (1000, 1000) with pins "1" on n1 and "2" on n2 at (700, 1000) and (1300, 1000), each a via1
// padstack: pad1's copper circle of radius 20 on layer 0 and a drill hole; a via1 at (2000, 2000)
// with a path to (2500, 2000), on no net).
class TestPtLoaded : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ldmtok::Toks tp = ldmfix::header(-10, -10, 10, 10);
    ASSERT_EQ(ldmfix::write(file_, 101, "tp", tp.add(ldmfix::end())), 0);
    ASSERT_NO_FATAL_FAILURE(loadfixture());
  }
  // List mode into the two files; the bottom file's text.
  std::string listbottom() {
    LytTestPtArgs a;
    a.pitch = 100, a.nx = a.ny = 10, a.probe = 24;
    a.pattern = "tp%d_%d", a.macro = "tp", a.mode = 1, a.probelayer = 1;
    a.bottomfile = path("bottom.txt"), a.probefile = path("side.txt"), a.reserved = "x";
    EXPECT_EQ(lyt_gentestpoints(a, nullptr), LYT_TP_OK);
    std::ifstream in(a.bottomfile);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(TestPtLoaded, PadsOfNetlistPinsCarryTheirNets) {
  // A trace stored on n1 from pin 1, right after the load: pin 1's drilled circle (full size,
  // its radius as width and height) on the bottom side.
  const int e = ldmitem::line(0, 10, {{700, 1000}, {700, 1500}});
  static_cast<LdmLine *>(ldm_entry(e)->data)->TREE = 1;
  ldmitem::place(e);
  const std::string pin1 = "0.7292 1.0417 C 0.0208 0.0208\n";
  EXPECT_EQ(listbottom(), pin1);
  const LdmNode *t = item(LDM_ITEM_NREF, "tp1_1");  // its test point part, on the bottom side
  ASSERT_NE(t, nullptr);
  const auto *r = static_cast<const LdmRef *>(ldm_entry(t->POOL)->data);
  EXPECT_EQ(r->X, 700);
  EXPECT_EQ(r->Y, 1000);
  EXPECT_EQ(r->MIRROR, 1);
  // A trace from pin 2 without a net, joined to n2 by the loop pass's connectivity update.
  ldmitem::place(ldmitem::line(0, 10, {{1300, 1000}, {1300, 1500}}));
  ASSERT_EQ(led_aftercmd(), 0);
  EXPECT_EQ(listbottom(), pin1 + "1.3542 1.0417 C 0.0208 0.0208\n");
}

}  // namespace
