// The synthetic board: its counts, its clearances by construction and the errors it adds; and
// the airlines of a loaded synthetic board: the indexed pair search against the plain one in
// every mode, and per net a spanning forest over the levels that carry its pins.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ldm_airline.h"
#include "ldm_conn.h"
#include "ldm_elem.h"
#include "ldm_fx_synth.h"
#include "ldm_testutil.h"

namespace {

using ldmfix::SynthBoard;
using ldmfix::SynthParams;

constexpr double MINDIST = 11.338582677165356;  // default minimum distance (0.3 mm)

// Counts scale linearly from the full board (2,000 parts, 32,000 pins, 60,000 segments, 8,000
// vias, a ground net of 2,000 pins, 5,000 net attributes; ldm_bench prints them).
TEST(SynthBoard, CountsAtQuarterAndSmallScale) {
  SynthBoard q = ldmfix::synthboard(SynthParams{0.25, 1, 0});
  EXPECT_EQ(q.parts, 500);
  EXPECT_EQ(q.pins, 8000);
  EXPECT_EQ(q.segments, 15000);
  EXPECT_EQ(q.vias, 2000);
  EXPECT_EQ(q.gndpins, 500);
  EXPECT_EQ(q.netattrs, 1250);
  EXPECT_GT(q.nets, 1250);
  SynthBoard small = ldmfix::synthboard(SynthParams{0.05, 1, 0});
  EXPECT_EQ(small.parts, 100);
  EXPECT_EQ(small.segments, 3000);
  EXPECT_EQ(small.vias, 400);
  EXPECT_EQ(small.netattrs, 250);
  // Deterministic for a seed; another seed gives other nets.
  SynthBoard again = ldmfix::synthboard(SynthParams{0.05, 1, 0});
  SynthBoard other = ldmfix::synthboard(SynthParams{0.05, 2, 0});
  ASSERT_EQ(small.elements.size(), again.elements.size());
  for (size_t i = 0; i < small.elements.size(); i++)
    EXPECT_EQ(ldmfix::dump(small.elements[i].toks), ldmfix::dump(again.elements[i].toks));
  EXPECT_NE(ldmfix::dump(small.elements[0].toks), ldmfix::dump(other.elements[0].toks));
}

// Copper of the board as segments (a pad or via is a segment of length 0) with half widths.
struct Copper {
  double x0, y0, x1, y1, half;
  int layer;  // -1 all signal layers
  int net;
};

double segdist(const Copper &a, const Copper &b) {
  auto pointseg = [](double px, double py, const Copper &s) {
    double dx = s.x1 - s.x0, dy = s.y1 - s.y0, len = dx * dx + dy * dy;
    double t = len > 0 ? std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / len, 0.0, 1.0) : 0;
    return std::hypot(px - s.x0 - t * dx, py - s.y0 - t * dy);
  };
  // Axis-parallel segments of this board never cross without touching an end's distance 0.
  return std::min({pointseg(a.x0, a.y0, b), pointseg(a.x1, a.y1, b), pointseg(b.x0, b.y0, a),
                   pointseg(b.x1, b.y1, a)});
}

// The copper of the traces element and the placed pins, from the generator's tokens.
std::vector<Copper> copperof(const SynthBoard &b) {
  std::vector<Copper> out;
  const auto &tr = b.elements[2].toks.v;
  for (size_t i = 0; i < tr.size();) {
    const int code = tr[i].i;
    if (code == 2) {  // via: code, x, y, angle, tree, ref
      out.push_back({tr[i + 1].d, tr[i + 2].d, tr[i + 1].d, tr[i + 2].d, 16, -1, tr[i + 4].i});
      i += 6;
    } else if (code == 17) {  // path: code, n, layer, width, tree, n x (type, x, y)
      const int n = tr[i + 1].i, layer = tr[i + 2].i, net = tr[i + 4].i;
      const double half = tr[i + 3].d / 2;
      for (int k = 0; k + 1 < n; k++) {
        size_t p = i + 5 + 3 * k;
        out.push_back({tr[p + 1].d, tr[p + 2].d, tr[p + 4].d, tr[p + 5].d, half, layer, net});
      }
      i += 5 + 3 * n;
    } else {
      break;  // end
    }
  }
  // Pins: nets from the netlist tokens are not needed; the pads of one part pin by position.
  const auto &nl = b.elements[0].toks.v;
  std::map<std::string, std::vector<int>> partnets;
  for (size_t i = 1; i < nl.size(); i++) {
    if (nl[i].kind == ldmtok::Tok::INT && nl[i].i == 2 && i + 3 < nl.size() &&
        nl[i + 1].kind == ldmtok::Tok::STR && nl[i + 2].kind == ldmtok::Tok::STR &&
        nl[i + 2].s == "syn16") {
      std::vector<int> nets;
      size_t p = i + 5;  // name, package, count, 0, then (pin, net, 0) x 16
      for (int k = 0; k < 16; k++, p += 3) nets.push_back(nl[p + 1].i);
      partnets[nl[i + 1].s] = nets;
    }
  }
  for (int p = 0; p < b.parts; p++) {
    double x0, y0;
    ldmfix::synthcell(b, p, &x0, &y0);
    const std::vector<int> &nets = partnets["u" + std::to_string(p)];
    for (int k = 0; k < 16; k++) {
      double x = x0 + 96 * (k % 8), y = y0 + 300 * (k / 8);
      out.push_back({x, y, x, y, 20, -1, nets[k]});
    }
  }
  return out;
}

// Pairs of copper of different nets on a common layer closer than the minimum distance.
std::vector<std::pair<int, int>> violations(const std::vector<Copper> &c) {
  std::vector<std::pair<int, int>> out;
  for (size_t i = 0; i < c.size(); i++)
    for (size_t j = i + 1; j < c.size(); j++) {
      if (c[i].net == c[j].net) continue;
      if (c[i].layer != -1 && c[j].layer != -1 && c[i].layer != c[j].layer) continue;
      if (segdist(c[i], c[j]) - c[i].half - c[j].half < MINDIST)
        out.push_back({static_cast<int>(i), static_cast<int>(j)});
    }
  return out;
}

TEST(SynthBoard, CopperKeepsTheMinimumDistanceAndErrorsBreakIt) {
  SynthBoard clean = ldmfix::synthboard(SynthParams{0.01, 3, 0});
  std::vector<Copper> c = copperof(clean);
  ASSERT_GT(c.size(), 500u);
  EXPECT_TRUE(violations(c).empty());
  SynthBoard bad = ldmfix::synthboard(SynthParams{0.01, 3, 6});
  ASSERT_EQ(bad.errors.size(), 6u);
  std::vector<Copper> cb = copperof(bad);
  std::vector<std::pair<int, int>> v = violations(cb);
  // Every copper error has a violating pair near its point; the body errors do not touch
  // copper.
  for (const ldmfix::SynthError &e : bad.errors) {
    if (e.kind == 2) {
      EXPECT_EQ(e.layer, ldmfix::LDMSYN_BODYLAYER);
      continue;
    }
    bool near = false;
    for (auto &[i, j] : v)
      near = near || (std::hypot(cb[i].x0 - e.x, cb[i].y0 - e.y) < 1000 &&
                      (cb[i].net == e.net2 || cb[j].net == e.net2));
    EXPECT_TRUE(near) << e.kind << " at " << e.x << "," << e.y;
  }
}

// ---- Airlines of a loaded synthetic board -----------------------------------------------------

class SynthAirlineTest : public LdmTest {
 protected:
  void TearDown() override {
    ldm_mincondefaults();
    ldm_setminconflags(0);
    ldm_setminconsearch(LDM_MINCON_AUTO);
    LdmTest::TearDown();
  }
  // The airline chains of every net as text.
  static std::vector<std::string> chains() {
    std::vector<std::string> out;
    for (int i = 0; i < ldm_net.nnets; i++) {
      std::string s;
      for (int e = ldm_net.nets[i].UNRPOOL; e >= 0; e = ldm_entry(e)->NXT) {
        const auto *l = static_cast<const LdmLine *>(ldm_entry(e)->data);
        s += std::to_string(l->P[0].x) + "," + std::to_string(l->P[0].y) + "-" +
             std::to_string(l->P[1].x) + "," + std::to_string(l->P[1].y) + ";";
      }
      out.push_back(s);
    }
    return out;
  }
  static void dirtyall() {
    for (int i = 0; i < ldm_net.nnets; i++) ldm_net.nets[i].dirty = 1;
  }
};

// Pins per net: (level, x, y) of every visible pin, from the part references' levels.
std::map<int, std::vector<std::array<double, 3>>> pinsbynet;
int collectpin(LdmMacro *m, int, int, const char *ref, void *rec, int *level) {
  if (m->CLASS != 102) return 2;
  const auto *pin = static_cast<const LdmPin *>(rec);
  if (pin && ref && level && pin->TREE >= 0) {
    double x, y, a;
    int mirror, layoff;
    ldm_scanmacpos(&x, &y, &a, &mirror, &layoff);
    pinsbynet[pin->TREE].push_back({static_cast<double>(*level), x, y});
  }
  return 0;
}

TEST_F(SynthAirlineTest, IndexedMatchesPlainAndEveryNetSpansItsLevels) {
  SynthBoard b = ldmfix::synthboard(SynthParams{0.03, 7, 0});
  const std::string file = path("synth.ddb");
  ASSERT_EQ(ldmfix::writesynth(file, b), 0);
  int rc = ldm_loadelem(file.c_str(), 100, b.name.c_str(), nullptr, 0, 0, 0);
  ASSERT_TRUE(rc == 0 || rc == LDM_LOAD_NOFONT) << rc << " " << ddb_error.code;
  ASSERT_EQ(ldm_net.nnets, b.nets);

  // Pin levels per net.
  pinsbynet.clear();
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (ldm_entry(n->POOL)->TYP == LDM_ITEM_NREF) {
      ASSERT_EQ(ldm_scanelem(n, 0, 0, 0, 0, 1, collectpin, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
                0);
    }
  // Modes 1 to 8 without flags, then the corner modes 7 and 8 with both flags (split power
  // area corners).
  for (int run = 1; run <= 10; run++) {
    const int mode = run <= 8 ? run : run - 2;
    SCOPED_TRACE(run);
    ldm_setminconmode(mode);
    ldm_setminconflags(run <= 8 ? 0 : LDM_MINCON_COPPER | LDM_MINCON_POWER);
    ldm_setminconsearch(LDM_MINCON_PLAIN);
    dirtyall();
    ASSERT_EQ(ldm_updmincon(nullptr), 0);
    std::vector<std::string> plain = chains();
    ldm_setminconsearch(LDM_MINCON_INDEXED);
    dirtyall();
    ASSERT_EQ(ldm_updmincon(nullptr), 0);
    EXPECT_EQ(chains(), plain);
    // Per net: as many airlines as pin-bearing levels less one; in the pin modes the airlines
    // join pins and form a tree over the levels.
    int total = 0;
    for (int i = 0; i < ldm_net.nnets; i++) {
      const auto &pins = pinsbynet[ldm_net.nets[i].NUMBER];
      std::set<int> levels;
      for (auto &p : pins) levels.insert(static_cast<int>(p[0]));
      std::map<int, int> parent;
      for (int l : levels) parent[l] = l;
      std::function<int(int)> find = [&](int l) { return parent[l] == l ? l : find(parent[l]); };
      int count = 0;
      for (int e = ldm_net.nets[i].UNRPOOL; e >= 0; e = ldm_entry(e)->NXT, count++) {
        if (mode > 4) continue;
        const auto *l = static_cast<const LdmLine *>(ldm_entry(e)->data);
        int ends[2] = {-1, -1};
        for (int k = 0; k < 2; k++)
          for (auto &p : pins)
            if (static_cast<float>(p[1]) == l->P[k].x && static_cast<float>(p[2]) == l->P[k].y)
              ends[k] = static_cast<int>(p[0]);
        ASSERT_GE(ends[0], 0);
        ASSERT_GE(ends[1], 0);
        int a = find(ends[0]), c = find(ends[1]);
        EXPECT_NE(a, c) << "a cycle in net " << ldm_net.nets[i].NAME;
        parent[a] = c;
      }
      EXPECT_EQ(count, levels.empty() ? 0 : static_cast<int>(levels.size()) - 1)
          << ldm_net.nets[i].NAME;
      total += count;
    }
    EXPECT_GT(total, b.nets / 2);
  }
}

}  // namespace
