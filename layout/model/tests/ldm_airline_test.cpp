// Airlines: the points a net gives in each mode, the spanning choice over its levels, the record
// and chain format, notifications, the dirty and visibility bytes, lack of memory, and the
// indexed pair search against the plain one.
#include "ldm_airline.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ldm_items.h"
#include "ldm_testutil.h"
#include "tst_alloc.h"
#include "utl_mem.h"

namespace {

using namespace ldmitem;

std::vector<std::pair<int, int>> notified;
void onnotify(int head, int code) { notified.push_back({head, code}); }

// An airline as text: "x0,y0-x1,y1 layer L".
std::string airline(int e) {
  const auto *l = static_cast<const LdmLine *>(ldm_entry(e)->data);
  char buf[128];
  std::snprintf(buf, sizeof buf, "%g,%g-%g,%g layer %d", l->P[0].x, l->P[0].y, l->P[1].x, l->P[1].y,
                l->conmark);
  return buf;
}

class AirlineTest : public LdmTest {
 protected:
  void SetUp() override {
    LdmTest::SetUp();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    ldm_mincondefaults();
    ldm_setminconsearch(LDM_MINCON_AUTO);
    notified.clear();
    ldm_elem.state.T = 2, ldm_elem.state.L = 4;
  }
  void TearDown() override {
    ldm_mincondefaults();
    ldm_setminconsearch(LDM_MINCON_AUTO);
    ldm_scanreset();
    LdmTest::TearDown();
  }

  // Netlist: nets "a" (7) and "b" (8); parts U0 .. U<n-1> of package pkg, pins as given.
  void netlistof(const std::vector<ldmfix::FPart> &parts) {
    ASSERT_EQ(netlist(path("n.ddb"), {{"a", 7}, {"b", 8}}, parts), 0);
  }
  // A pad with copper areas on the given layers.
  int pad(const char *name, std::vector<int> layers) {
    int p = macro(103, name);
    std::vector<int> items;
    for (int l : layers) items.push_back(poly(1, l, {{-2, -2}, {2, -2}, {2, 2}}));
    int prev = p;
    for (int i : items) ldm_entry(prev)->NXT = i, prev = i;
    return p;
  }
  // A padstack placing the pads (each with its layer offset and mirror).
  int padstack(const char *name, std::vector<std::array<int, 3>> pads) {
    int s = macro(102, name);
    int prev = s;
    for (auto &p : pads) {
      int v = via(0, 0, 0, p[1], p[2], p[0]);
      ldm_entry(prev)->NXT = v, prev = v;
    }
    return s;
  }
  // A package whose pins "1", "2", ... sit at the given offsets, all with padstack ps.
  int package(const char *name, int ps, std::vector<std::pair<double, double>> pins) {
    int m = macro(101, name);
    int prev = m;
    for (size_t i = 0; i < pins.size(); i++) {
      std::string pn = std::to_string(i + 1);
      int r = ref(pn.c_str(), pins[i].first, pins[i].second, 0, 0, 0, ps);
      ldm_entry(prev)->NXT = r, prev = r;
    }
    return m;
  }
  // Places part `name` of macro m at (x, y) with the levels of its pins.
  LdmNode *part(const char *name, int m, double x, double y, std::vector<int> levels,
                int mirror = 0) {
    LdmNode *n = place(ref(name, x, y, 0, 0, mirror, m));
    n->TREE = -2;
    setlevels(n, levels);
    int p = ldm_findpart(name);
    if (p >= 0) ldm_bindpartpins(p);
    return n;
  }
  // count trees, each mapped to net number `net`.
  static void trees(int count, int net = 7) {
    for (int i = 0; i < count; i++) {
      int t = ldm_newtree();
      ldm_net.treemap[t] = net;
    }
  }
  // The airlines of net index i, from the chain head on.
  static std::vector<std::string> chain(int i) {
    std::vector<std::string> out;
    for (int e = ldm_net.nets[i].UNRPOOL; e >= 0; e = ldm_entry(e)->NXT) out.push_back(airline(e));
    return out;
  }
  // One part per position, each with one pin on net a and its own level (levels[i]).
  void pins1(std::vector<std::pair<double, double>> pos, std::vector<int> levels) {
    std::vector<ldmfix::FPart> parts;
    for (size_t i = 0; i < pos.size(); i++)
      parts.push_back({"U" + std::to_string(i), "one", -1, -1, {}, {}, {{"1", 7}}});
    netlistof(parts);
    int ps = padstack("ps", {{pad("p", {1}), 0, 0}});
    int m = package("one", ps, {{0, 0}});
    for (size_t i = 0; i < pos.size(); i++)
      part(("U" + std::to_string(i)).c_str(), m, pos[i].first, pos[i].second, {levels[i]});
  }
};

TEST_F(AirlineTest, DefaultsAndSettings) {
  EXPECT_EQ(ldm_getminconmode(), 7);
  EXPECT_EQ(ldm_getminconflags(), 0);
  EXPECT_EQ(ldm_setminconmode(9), -1);
  EXPECT_EQ(ldm_setminconmode(-1), -1);
  EXPECT_EQ(ldm_getminconmode(), 7);
  EXPECT_EQ(ldm_setminconmode(0), 0);
  EXPECT_EQ(ldm_getminconmode(), 0);
  ldm_setminconflags(3);
  EXPECT_EQ(ldm_getminconflags(), 3);
  ldm_setminconflags(4);
  EXPECT_EQ(ldm_getminconflags(), 0);
  for (int l : {0, 99, -1, -6, 768, 779}) EXPECT_TRUE(ldm_minconlayer(l)) << l;
  for (int l : {100, -2, -4, -5, 767, 780, 1024}) EXPECT_FALSE(ldm_minconlayer(l)) << l;
}

TEST_F(AirlineTest, PinsOnOneLevelGiveNoAirline) {
  pins1({{0, 0}, {50, 0}}, {0, 0});
  trees(1);
  ASSERT_EQ(ldm_netairlines(0, onnotify), 0);
  EXPECT_EQ(ldm_net.nets[0].UNRPOOL, -1);
  EXPECT_TRUE(notified.empty());
}

TEST_F(AirlineTest, ThreePinsInARowJoinNeighbours) {
  ldm_setminconmode(3);
  pins1({{0, 0}, {10, 0}, {20, 0}}, {0, 1, 2});
  trees(3);
  ASSERT_EQ(ldm_netairlines(0, onnotify), 0);
  // Level 0 first (to level 1), then level 2 (to the merged level); the head is the last made.
  EXPECT_EQ(chain(0), (std::vector<std::string>{"20,0-10,0 layer 1", "0,0-10,0 layer 1"}));
  const int head = ldm_net.nets[0].UNRPOOL;
  EXPECT_EQ(notified, (std::vector<std::pair<int, int>>{{head, 2}}));
  const LdmEntry *e = ldm_entry(head);
  EXPECT_EQ(e->TYP, LDM_ITEM_LINE);
  EXPECT_EQ(e->REFCNT, 1);
  const auto *l = static_cast<const LdmLine *>(e->data);
  EXPECT_EQ(l->LAYER, LDM_LAYER_AIRLINES);
  EXPECT_EQ(l->TREE, 7);
  EXPECT_EQ(l->PN, 2);
  EXPECT_EQ(l->WIDTH, 0.0f);
  // Recomputing notifies the old chain first; ldm_freeunused then releases it.
  notified.clear();
  ASSERT_EQ(ldm_netairlines(0, onnotify), 0);
  ASSERT_EQ(notified.size(), 2u);
  EXPECT_EQ(notified[0], std::make_pair(head, 1));
  EXPECT_EQ(notified[1].second, 2);
  EXPECT_EQ(ldm_entry(head)->REFCNT, 0);
  ldm_freeunused();
  EXPECT_EQ(chain(0).size(), 2u);
}

// Each mode picks the pair of least cost from P (0, 0) to A (2, 2), B (0, 3), C (3, 0); the
// corner modes without corners choose as the pin modes.
TEST_F(AirlineTest, CostOfEachMode) {
  pins1({{0, 0}, {2, 2}, {0, 3}, {3, 0}}, {0, 1, 2, 3});
  trees(4);
  const char *first[] = {"0,0-0,3", "0,0-3,0", "0,0-0,3", "0,0-2,2"};
  for (int mode = 0; mode < 9; mode++) {
    SCOPED_TRACE(mode);
    ldm_setminconmode(mode);
    ASSERT_EQ(ldm_netairlines(0, nullptr), 0);
    std::vector<std::string> c = chain(0);
    if (mode == 0) {
      EXPECT_TRUE(c.empty());
      continue;
    }
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c.back(), std::string(first[(mode - 1) % 4]) + " layer 1");
  }
  // Mode 1: a pin 5 units away along y wins over one 1 unit away along x (costs 5 and 10).
}

TEST_F(AirlineTest, ModeOnePrefersTheVerticalNeighbour) {
  ldm_setminconmode(1);
  pins1({{0, 0}, {1, 0}, {0, 5}}, {0, 1, 2});
  trees(3);
  ASSERT_EQ(ldm_netairlines(0, nullptr), 0);
  EXPECT_EQ(chain(0).back(), "0,0-0,5 layer 1");
}

// In the corner modes a trace corner on a pin's level is an end: the unconnected pin at (100,
// 110) joins the corner (100, 100) instead of the trace's own pin (0, 0).
TEST_F(AirlineTest, TraceCornerBecomesAnEnd) {
  pins1({{0, 0}, {100, 110}}, {0, 1});
  trees(2);
  LdmNode *t = place(line(1, 2, {{0, 0}, {100, 0}, {100, 100}}));
  static_cast<LdmLine *>(ldm_entry(t->POOL)->data)->TREE = 7;
  t->TREE = 7;
  setlevels(t, {0});
  for (int mode : {7, 3}) {
    SCOPED_TRACE(mode);
    ldm_setminconmode(mode);
    ASSERT_EQ(ldm_netairlines(0, nullptr), 0);
    EXPECT_EQ(chain(0), (std::vector<std::string>{mode == 7 ? "100,110-100,100 layer 1"
                                                            : "0,0-100,110 layer 1"}));
  }
  // A trace of another net gives nothing.
  static_cast<LdmLine *>(ldm_entry(t->POOL)->data)->TREE = 8;
  t->TREE = 8;
  ldm_setminconmode(7);
  ASSERT_EQ(ldm_netairlines(0, nullptr), 0);
  EXPECT_EQ(chain(0), (std::vector<std::string>{"0,0-100,110 layer 1"}));
}

// Areas give corner points only with their flag; split power plane areas with any flag; an area
// without net takes the net of its level with flag bit 0.
TEST_F(AirlineTest, AreaCornersFollowTheFlags) {
  pins1({{0, 0}, {200, 0}}, {0, 1});
  trees(2);
  struct Area {
    int kind, layer, tree;
  };
  const Area areas[] = {
      {LDM_POLY_COPPER, 1, -1}, {LDM_POLY_POWER, 768, 7}, {LDM_POLY_SPLITPOWER, 768, 7}};
  // Whether the pin at (200, 0) joins the area corner (150, 0), for flags 0 .. 3; without
  // corners the two pins join, from the lower level.
  const bool corner[3][4] = {
      {false, true, false, true}, {false, false, true, true}, {false, true, true, true}};
  for (int a = 0; a < 3; a++) {
    LdmNode *n = place(poly(areas[a].kind, areas[a].layer,
                            {{0, 0}, {150, 0}, {150, 10}, {75, 20, 1}}, areas[a].tree));
    n->TREE = areas[a].tree;
    setlevels(n, {0});
    for (int flags = 0; flags < 4; flags++) {
      SCOPED_TRACE(a * 10 + flags);
      ldm_setminconflags(flags);
      ASSERT_EQ(ldm_netairlines(0, nullptr), 0);
      ASSERT_EQ(chain(0).size(), 1u);
      std::string want = corner[a][flags] ? "200,0-150,0" : "0,0-200,0";
      EXPECT_EQ(chain(0)[0].substr(0, want.size()), want);
    }
    ldm_delnode(n);
    ldm_freeunused();
  }
}

// An SMD pad gives its airline the pad's layer; pads on two layers give -1; the pad's layer
// offset and a mirror differing from the padstack's placement map the layer.
TEST_F(AirlineTest, LayerOfPinPoints) {
  netlistof({{"U0", "smd", -1, -1, {}, {}, {{"1", 7}}},
             {"U1", "smd", -1, -1, {}, {}, {{"1", 7}}},
             {"U2", "thru", -1, -1, {}, {}, {{"1", 7}}}});
  trees(2);
  int top = pad("top", {1});
  int smd = package("smd", padstack("s", {{top, 0, 0}}), {{0, 0}});
  int thru = package("thru", padstack("t", {{top, 0, 0}, {pad("bot", {2}), 0, 0}}), {{0, 0}});
  part("U0", smd, 0, 0, {0});
  part("U1", smd, 10, 0, {1});
  ASSERT_EQ(ldm_netairlines(0, nullptr), 0);
  EXPECT_EQ(chain(0), (std::vector<std::string>{"0,0-10,0 layer 1"}));
  LdmNode *u2 = part("U2", thru, 0, 5, {1});
  ASSERT_EQ(ldm_netairlines(0, nullptr), 0);
  EXPECT_EQ(chain(0), (std::vector<std::string>{"0,0-0,5 layer 1"}));  // P's layer first
  // Q's layer when P has none: U2 (both layers, level 0) joins U1.
  u2->levinline = 0;
  ldm_delnode(ldm_tab.livehead);  // U0
  ASSERT_EQ(ldm_netairlines(0, nullptr), 0);
  EXPECT_EQ(chain(0), (std::vector<std::string>{"0,5-10,0 layer 1"}));
  ldm_freeunused();

  // Layer mapping of a single pad: offset, top layer and mirroring (T 2, L 4).
  struct Case {
    int padlayer, layoff, padmirror, partmirror, want;
  } cases[] = {{1, 0, 0, 0, 1},   {1, 1, 0, 0, 2},   {1, -5, 0, 0, 2}, {-5, 0, 0, 0, 2},
               {1, -1, 0, 0, -1}, {1, -6, 0, 0, -6}, {1, 0, 0, 1, 1},  {1, 0, 1, 1, 1},
               {0, 0, 1, 0, 2},   {3, 0, 0, 1, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.padlayer * 1000 + c.layoff * 100 + c.padmirror * 10 + c.partmirror);
    ldm_reset();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    ldm_elem.state.T = 2, ldm_elem.state.L = 4;
    netlistof({{"U0", "m", -1, -1, {}, {}, {{"1", 7}}}, {"U1", "m", -1, -1, {}, {}, {{"1", 7}}}});
    trees(2);
    int m =
        package("m", padstack("s", {{pad("p", {c.padlayer}), c.layoff, c.padmirror}}), {{0, 0}});
    part("U0", m, 0, 0, {0}, c.partmirror);
    part("U1", m, 10, 0, {1}, c.partmirror);
    ASSERT_EQ(ldm_netairlines(0, nullptr), 0);
    ASSERT_EQ(chain(0).size(), 1u);
    EXPECT_EQ(chain(0)[0].substr(chain(0)[0].find("layer")), "layer " + std::to_string(c.want));
  }
}

// A pin whose visibility byte is clear gives no point; a net whose VIS byte is clear keeps its
// dirty byte and its airlines; the others are recomputed and cleared.
TEST_F(AirlineTest, VisibilityAndDirtyBytes) {
  pins1({{0, 0}, {10, 0}, {20, 0}}, {0, 1, 2});
  trees(3);
  ldm_net.parts[1].pins[0].VIS = 0;
  ldm_setminconmode(3);
  ASSERT_EQ(ldm_netairlines(0, nullptr), 0);
  EXPECT_EQ(chain(0), (std::vector<std::string>{"0,0-20,0 layer 1"}));
  ldm_net.parts[1].pins[0].VIS = 1;
  ldm_net.nets[0].VIS = 0;
  ldm_net.nets[0].dirty = ldm_net.nets[1].dirty = 1;
  ASSERT_EQ(ldm_updmincon(onnotify), 0);
  EXPECT_EQ(chain(0), (std::vector<std::string>{"0,0-20,0 layer 1"}));
  EXPECT_EQ(ldm_net.nets[0].dirty, 1);
  EXPECT_EQ(ldm_net.nets[1].dirty, 0);
  EXPECT_TRUE(notified.empty());
  ldm_net.nets[0].VIS = 1;
  ASSERT_EQ(ldm_updmincon(onnotify), 0);
  EXPECT_EQ(chain(0).size(), 2u);
  EXPECT_EQ(ldm_net.nets[0].dirty, 0);
  // The old chain is released by the update's ldm_freeunused.
  ASSERT_EQ(notified.size(), 2u);
  EXPECT_EQ(ldm_entry(notified[0].first)->data, nullptr);
}

// Lack of memory during a recomputation: -1, no airlines and nothing left behind; the update
// stops with the net still dirty. LeakSanitizer checks the released points and records.
TEST_F(AirlineTest, LackOfMemoryReleasesWhatWasMade) {
  pins1({{0, 0}, {10, 0}, {20, 0}, {30, 5}, {40, 0}, {50, 0}}, {0, 1, 2, 3, 4, 5});
  trees(6);
  bool fired = true;
  for (long n = 1; fired && n < 200; n++) {
    SCOPED_TRACE(n);
    ldm_net.nets[0].dirty = 1;
    ldm_net.nets[1].dirty = 0;
    tst_failalloc(n);
    int rc = ldm_updmincon(nullptr);
    fired = tst_allocfired();
    tst_failalloc(0);
    if (fired) {
      EXPECT_EQ(rc, -1);
      EXPECT_EQ(ldm_net.nets[0].UNRPOOL, -1);
      EXPECT_EQ(ldm_net.nets[0].dirty, 1);
    } else {
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(chain(0).size(), 5u);
    }
  }
  EXPECT_FALSE(fired);
}

// Part references whose netlist part has no pin on the net are skipped; the update's node index
// (many dirty nets) chooses the same airlines as a single net's recomputation.
TEST_F(AirlineTest, UpdateOfManyNetsMatchesSingleRecomputation) {
  std::vector<ldmfix::FNet> nets;
  for (int i = 0; i < 12; i++) nets.push_back({"n" + std::to_string(i), 100 + i});
  std::vector<ldmfix::FPart> parts;
  std::mt19937 rng(5);
  for (int i = 0; i < 30; i++) {
    ldmfix::FPart p{"U" + std::to_string(100 + i), "two", -1, -1, {}, {}, {}};
    p.pins = {{"1", 100 + static_cast<int>(rng() % 12)}, {"2", 100 + static_cast<int>(rng() % 12)}};
    parts.push_back(p);
  }
  ASSERT_EQ(netlist(path("n.ddb"), nets, parts), 0);
  for (int i = 0; i < 40; i++) ASSERT_GE(ldm_newtree(), 0);
  int m = package("two", padstack("s", {{pad("p", {1}), 0, 0}}), {{0, 0}, {5, 0}});
  for (int i = 0; i < 30; i++)
    part(("U" + std::to_string(100 + i)).c_str(), m, rng() % 1000, rng() % 1000,
         {static_cast<int>(rng() % 40), static_cast<int>(rng() % 40)});
  ASSERT_EQ(ldm_updmincon(nullptr), 0);
  std::vector<std::vector<std::string>> all;
  for (int i = 0; i < ldm_net.nnets; i++) all.push_back(chain(i));
  size_t total = 0;
  for (int i = 0; i < ldm_net.nnets; i++) {
    ASSERT_EQ(ldm_netairlines(i, nullptr), 0);
    EXPECT_EQ(chain(i), all[i]) << i;
    total += all[i].size();
  }
  EXPECT_GT(total, 10u);
}

// ---- Pair search --------------------------------------------------------------------------

// Random points: the indexed search chooses the same pairs as the plain one in every mode, and
// the pairs join the pin-bearing levels into one tree.
TEST(AirlinePairs, IndexedSearchMatchesPlainAndSpans) {
  std::mt19937 rng(28);
  for (int round = 0; round < 40; round++) {
    const int n = 20 + static_cast<int>(rng() % 300);
    const int nlevels = 1 + static_cast<int>(rng() % (n / 2 + 1));
    const double spread = round % 3 == 0 ? 30 : 100000;  // many ties on a small board
    std::vector<LdmMinconPoint> pts(n);
    for (auto &p : pts) {
      p = {};
      p.x = std::floor(std::uniform_real_distribution<double>(-spread, spread)(rng) * 4) / 4;
      p.y = round % 5 == 0 ? 7 : std::floor(std::uniform_real_distribution<double>(0, spread)(rng));
      p.level = static_cast<int>(rng() % (nlevels + 1)) - (rng() % 17 == 0 ? nlevels + 1 : 0);
      p.pin = rng() % 4 != 0;
      p.layer = -1;
    }
    for (int mode = 1; mode <= 8; mode++) {
      SCOPED_TRACE(round * 10 + mode);
      std::vector<int> res[2];
      for (int method : {LDM_MINCON_PLAIN, LDM_MINCON_INDEXED}) {
        ldm_setminconsearch(method);
        std::vector<LdmMinconPoint> work = pts;
        int *out = nullptr, np = 0;
        ASSERT_EQ(ldm_minconpairs(work.data(), n, nlevels, mode, &out, &np), 0);
        res[method - 1].assign(out, out + 2 * np);
        utl_free(out);
      }
      EXPECT_EQ(res[0], res[1]);
      // Spanning: the airlines never close a cycle, and without pins outside the counted levels
      // they join every pin-bearing level into one tree.
      bool outside = false;
      for (auto &p : pts) outside = outside || (p.pin && (p.level < 0 || p.level >= nlevels));
      std::vector<int> parent(n);
      for (int i = 0; i < n; i++) parent[i] = i;
      auto find = [&](int i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
      };
      // Points of one in-range level start joined.
      std::vector<int> firstof(nlevels, -1);
      for (int i = 0; i < n; i++)
        if (pts[i].pin && pts[i].level >= 0 && pts[i].level < nlevels) {
          if (firstof[pts[i].level] < 0)
            firstof[pts[i].level] = i;
          else
            parent[find(i)] = find(firstof[pts[i].level]);
        }
      for (size_t i = 0; i + 1 < res[0].size(); i += 2) {
        int a = find(res[0][i]), b = find(res[0][i + 1]);
        EXPECT_NE(a, b) << "an airline closes a cycle";
        parent[a] = b;
      }
      std::set<int> roots;
      for (int i = 0; i < n; i++)
        if (pts[i].pin && pts[i].level >= 0 && pts[i].level < nlevels) roots.insert(find(i));
      if (!outside) {
        EXPECT_LE(roots.size(), 1u);
      }
    }
  }
  ldm_setminconsearch(LDM_MINCON_AUTO);
}

}  // namespace

namespace {

// A level joined to a pin whose level is not known (outside the counted levels) is done too:
// the other levels still get their airlines.
TEST(AirlinePairs, LevelJoinedToAnUnknownLevelLeavesTheOthersJoined) {
  std::vector<LdmMinconPoint> pts(4);
  const double pos[4][2] = {{0, 0}, {3, 0}, {50, 0}, {60, 0}};
  const int lev[4] = {0, LDM_UNSET, 1, 1};
  for (int i = 0; i < 4; i++) {
    pts[i] = {};
    pts[i].x = pos[i][0], pts[i].y = pos[i][1], pts[i].level = lev[i], pts[i].pin = 1;
  }
  int *out = nullptr, n = 0;
  ASSERT_EQ(ldm_minconpairs(pts.data(), 4, 2, 3, &out, &n), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{0, 1, 2, 1}));
  utl_free(out);
}

}  // namespace
