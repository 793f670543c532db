// The copper distance check against brute force: on seeded small boards (pads of vias, traces
// with arcs, copper areas, keepouts and texts on several layers including -1 and -6, two to four
// nets with net distances), every pair of copper items on different connectivity levels gets its
// true distance from GEOS (arcs densified finely) and its required distance worked out here from
// the distance table, independently of the check's own code. A pair closer than required by more
// than 0.1 units has a record naming both nodes, a pair farther by more than that has none, and
// the smallest found distance among a pair's records is the true one within 0.1. The online
// check of every via and trace agrees with the batch check.
#include <cmath>
#include <map>
#include <random>
#include <sstream>

#include "drc_run_board.h"
#include "ldm_text.h"

#ifdef VUX_HAVE_GEOS
#include <geos_c.h>
#endif

namespace {

using namespace drcfx;

#ifdef VUX_HAVE_GEOS

constexpr double TOLB = 0.1;  // the margin of the comparison (2.6 micrometres)
constexpr double TWOPI = 6.283185307179586;

// One copper item of the board as the brute force sees it.
struct Item {
  LdmNode *node;
  enum { COPPER, KEEPOUT, TEXTBOX, PATH } kind;
  int layer;
  int level;  // DRC_NOLEVEL none
  int net;    // -1 none
  double width;
  bool touchonly;   // keepout with flag bit 3
  std::string wkt;  // polygon, or the centre line of a path
};

// A point list (corners and arc centres) as WKT coordinates, arcs densified.
std::string coords(const std::vector<P> &pts, bool closed) {
  std::ostringstream s;
  s.precision(17);
  bool first = true;
  auto add = [&](double x, double y) {
    s << (first ? "" : ", ") << x << " " << y;
    first = false;
  };
  const int n = static_cast<int>(pts.size());
  for (int i = 0; i < n; i++) {
    if (pts[i].type != 0) continue;
    add(pts[i].x, pts[i].y);
    if (i + 2 < n && pts[i + 1].type != 0) {
      const P &c = pts[i + 1], &e = pts[i + 2];
      const double r = std::hypot(pts[i].x - c.x, pts[i].y - c.y);
      const double a0 = std::atan2(pts[i].y - c.y, pts[i].x - c.x);
      double a1 = std::atan2(e.y - c.y, e.x - c.x);
      if (c.type == 1)
        while (a1 <= a0) a1 += TWOPI;
      else
        while (a1 >= a0) a1 -= TWOPI;
      const int steps = std::max(16, static_cast<int>(std::fabs(a1 - a0) / 0.02));
      for (int k = 1; k < steps; k++) {
        const double a = a0 + (a1 - a0) * k / steps;
        add(c.x + r * std::cos(a), c.y + r * std::sin(a));
      }
    }
  }
  if (closed) add(pts[0].x, pts[0].y);
  return s.str();
}

std::string polywkt(const std::vector<P> &pts) { return "POLYGON((" + coords(pts, true) + "))"; }
std::string linewkt(const std::vector<P> &pts) { return "LINESTRING(" + coords(pts, false) + ")"; }

// Layers of the boards: signal layers 0 and 1, inner layers 2 and 3 (B = 1, L = 4), -1, -6.
// A node pair in one order.
std::pair<LdmNode *, LdmNode *> pairkey(LdmNode *a, LdmNode *b) {
  return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

bool layersmeet(int a, int c) {
  auto inner = [](int x) { return x == 2 || x == 3; };
  if ((a == -6 && inner(c)) || (c == -6 && inner(a))) return true;
  return a == -1 || c == -1 || a == c;
}

class BruteTest : public DrcBoard {
 protected:
  void SetUp() override {
    DrcBoard::SetUp();
    ctx = GEOS_init_r();
    reader = GEOSWKTReader_create_r(ctx);
  }
  void TearDown() override {
    GEOSWKTReader_destroy_r(ctx, reader);
    GEOS_finish_r(ctx);
    DrcBoard::TearDown();
  }
  double distance(const Item &a, const Item &b) {
    GEOSGeometry *ga = GEOSWKTReader_read_r(ctx, reader, a.wkt.c_str());
    GEOSGeometry *gb = GEOSWKTReader_read_r(ctx, reader, b.wkt.c_str());
    double d = -1;
    EXPECT_TRUE(ga && gb);
    if (ga && gb) {
      EXPECT_EQ(GEOSDistance_r(ctx, ga, gb, &d), 1);
    }
    if (ga) GEOSGeom_destroy_r(ctx, ga);
    if (gb) GEOSGeom_destroy_r(ctx, gb);
    d -= (a.kind == Item::PATH ? a.width / 2 : 0) + (b.kind == Item::PATH ? b.width / 2 : 0);
    return d < 0 ? 0 : d;
  }
  // The required distance of a pair from the distance table; < 0 when the pair is not compared.
  static double required(const Item &a, const Item &b, const std::map<int, double> &rdist) {
    const bool pa = a.kind == Item::PATH, pb = b.kind == Item::PATH;
    if (a.kind == Item::TEXTBOX && b.kind == Item::TEXTBOX) return -1;
    if (a.kind == Item::KEEPOUT && b.kind == Item::KEEPOUT) return -1;  // no flag bit 4
    if (!layersmeet(a.layer, b.layer)) return -1;
    if (a.level != DRC_NOLEVEL && a.level == b.level) return -1;
    if (a.touchonly || b.touchonly) return 0;
    double d = pa && pb ? D03 * 0.9 : (pa || pb) ? D03 : D03 * 1.1;
    for (int net : {a.net, b.net}) {
      auto it = rdist.find(net);
      if (it != rdist.end()) d = std::max(d, it->second);
    }
    return d;
  }

  // A seeded board: its items.
  std::vector<Item> board(unsigned seed, std::map<int, double> &rdist) {
    std::mt19937 rng(seed);
    auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(rng); };
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    ldm_elem.state.B = 1, ldm_elem.state.L = 4;
    // Distances of the three kinds differ, so that a wrong row of the table shows.
    ldm_elem.drcdefaults[0] = D03 * 0.9, ldm_elem.drcdefaults[1] = D03,
    ldm_elem.drcdefaults[2] = D03 * 1.1;
    const int nnets = 2 + pick(3);
    std::vector<ldmfix::FNet> nets;
    for (int k = 1; k <= nnets; k++) {
      double rd = pick(3) == 0 ? uni(0.35, 0.5) * MM : 0;
      nets.push_back({"n" + std::to_string(k), k, 0, rd});
      if (rd > 0) rdist[k] = static_cast<float>(rd);
    }
    EXPECT_EQ(netlist(path("n.ddb"), nets, {}), 0);
    const int layers[6] = {0, 1, 2, 3, -1, -6};
    const double span = 12 * MM;
    std::vector<Item> items;
    std::map<int, std::vector<int>> levels;  // levels by net
    auto newlevel = [&](int net) {
      auto &l = levels[net];
      if (!l.empty() && pick(5) == 0) return l[pick(static_cast<int>(l.size()))];
      l.push_back(level(net));
      return l.back();
    };
    // Padstacks: a square on all layers; a square on layer 0 and an octagon on layer 1.
    const double s = 0.35 * MM;
    int psa = padstack("psa", s, -1);
    int psb = macro(102, "psb");
    std::vector<P> oct;
    for (int k = 0; k < 8; k++)
      oct.push_back({0.4 * MM * std::cos(k * TWOPI / 8), 0.4 * MM * std::sin(k * TWOPI / 8)});
    chain(psb, {square(LDM_POLY_COPPER, 0, 0, 0, s), poly(1, 1, oct)});
    for (int i = 0; i < 24; i++) {
      const double x = uni(0, span), y = uni(0, span);
      const int net = 1 + pick(nnets), lv = newlevel(net);
      const bool b = pick(3) == 0;
      LdmNode *n = put(via(x, y, 0, 0, 0, b ? psb : psa, net), {lv});
      auto sq = [&](double h) {
        return std::vector<P>{{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}};
      };
      if (!b) {
        items.push_back({n, Item::COPPER, -1, lv, net, 0, false, polywkt(sq(s))});
      } else {
        std::vector<P> o;
        for (const P &q : oct) o.push_back({q.x + x, q.y + y});
        items.push_back({n, Item::COPPER, 0, lv, net, 0, false, polywkt(sq(s))});
        items.push_back({n, Item::COPPER, 1, lv, net, 0, false, polywkt(o)});
      }
    }
    for (int i = 0; i < 14; i++) {
      const int layer = layers[pick(6)], net = 1 + pick(nnets), lv = newlevel(net);
      const double w = uni(0.1, 0.4) * MM;
      std::vector<P> pts{{uni(0, span), uni(0, span)}};
      const int segs = 1 + pick(3);
      for (int k = 0; k < segs; k++) {
        const P &a = pts.back();
        if (pick(3) == 0) {  // an arc around a centre beside the last point
          const double r = uni(0.5, 3) * MM, a0 = uni(0, TWOPI), sweep = uni(0.3, 2.5);
          const int sense = pick(2) ? 1 : 2;
          const double cx = a.x - r * std::cos(a0), cy = a.y - r * std::sin(a0);
          const double a1 = a0 + (sense == 1 ? sweep : -sweep);
          pts.push_back({cx, cy, sense});
          pts.push_back({cx + r * std::cos(a1), cy + r * std::sin(a1)});
        } else {
          pts.push_back({a.x + uni(-4, 4) * MM, a.y + uni(-4, 4) * MM});
        }
      }
      const int e = line(layer, w, pts);
      auto *l = static_cast<LdmLine *>(ldm_entry(e)->data);
      l->TREE = pick(2) ? net : -1;  // -1: the level's net
      // The stored points are floats: the brute force takes them from the record.
      std::vector<P> stored;
      for (int k = 0; k < l->PN; k++) stored.push_back({l->P[k].x, l->P[k].y, l->P[k].type});
      items.push_back({put(e, {lv}), Item::PATH, layer, lv, net, w, false, linewkt(stored)});
    }
    for (int i = 0; i < 5; i++) {  // copper areas, some without net
      const int layer = layers[pick(6)], net = 1 + pick(nnets), lv = newlevel(net);
      const double x = uni(0, span), y = uni(0, span), h = uni(0.3, 1.5) * MM;
      std::vector<P> pts{{x - h, y - h}, {x + h, y - h}, {x + 2 * h, y + h}, {x - h, y + h / 2}};
      int e = poly(1, layer, pts, pick(2) ? net : -1);
      items.push_back({put(e, {lv}), Item::COPPER, layer, lv, net, 0, false, polywkt(pts)});
    }
    for (int i = 0; i < 4; i++) {  // keepouts of type 0 or 2, some touch-only
      const int layer = layers[pick(6)];
      const double x = uni(0, span), y = uni(0, span), h = uni(0.3, 1.2) * MM;
      const int flags = (pick(2) ? 2 : 0) | (pick(3) == 0 ? 8 : 0);
      int e = square(LDM_POLY_KEEPOUT, layer, x, y, h, flags);
      std::vector<P> pts{{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}};
      items.push_back(
          {put(e), Item::KEEPOUT, layer, DRC_NOLEVEL, -1, 0, (flags & 8) != 0, polywkt(pts)});
    }
    for (int i = 0; i < 4; i++) {  // thin texts: their boxes
      const int layer = layers[pick(5)];
      const double x = uni(0, span), y = uni(0, span);
      int e = text("AB", x, y, pick(4) * TWOPI / 4, 0.5 + uni(0, 1), layer, 0);
      const LdmText *t = static_cast<const LdmText *>(ldm_entry(e)->data);
      double b[4];
      ldm_textbox(0, 0, 0, 0, t->MODE, t->SIZE, t->WIDTH, t->STR, &b[0], &b[1], &b[2], &b[3]);
      std::vector<P> pts;
      const double c = std::cos(t->ANGLE), sn = std::sin(t->ANGLE);
      for (auto [u, v] : {std::pair{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}})
        pts.push_back({t->X + u * c - v * sn, t->Y + u * sn + v * c});
      items.push_back({put(e), Item::TEXTBOX, layer, DRC_NOLEVEL, -1, 0, false, polywkt(pts)});
    }
    boxes();
    return items;
  }

  GEOSContextHandle_t ctx = nullptr;
  GEOSWKTReader *reader = nullptr;
};

TEST_F(BruteTest, RecordsMatchTrueDistances) {
  int errors = 0, clean = 0;
  for (unsigned seed = 1; seed <= 12; seed++) {
    ldmfix::resetall();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    ldm_elem.cls = 100;
    std::map<int, double> rdist;
    const std::vector<Item> items = board(seed, rdist);
    ASSERT_EQ(drc_batch(1, 5, marker, nullptr), 0);
    // The smallest found distance per node pair (either order).
    std::map<std::pair<LdmNode *, LdmNode *>, double> found;
    for (const Rec &r : records()) {
      ASSERT_EQ(r.kind, DRC_ERR_DIST);
      auto key = pairkey(r.fig1, r.fig2);
      auto it = found.find(key);
      if (it == found.end() || r.err < it->second) found[key] = r.err;
    }
    // The brute force by node pair: the smallest distance of a pair in error, and whether every
    // item pair of the nodes keeps its distance with the margin.
    struct Want {
      double errdist = 1e300;
      bool error = false, clear = true;
    };
    std::map<std::pair<LdmNode *, LdmNode *>, Want> want;
    for (size_t i = 0; i < items.size(); i++)
      for (size_t j = i + 1; j < items.size(); j++) {
        const Item &a = items[i], &b = items[j];
        if (a.node == b.node) continue;
        const double req = required(a, b, rdist);
        if (req < 0) continue;
        const double d = distance(a, b);
        Want &w = want[pairkey(a.node, b.node)];
        if (d < req - TOLB) w.error = true, w.errdist = std::min(w.errdist, d);
        if (d <= req + TOLB) w.clear = false;
      }
    for (const auto &[key, w] : want) {
      auto it = found.find(key);
      if (w.error) {
        errors++;
        ASSERT_NE(it, found.end()) << "seed " << seed << ": a pair in error has no record";
        EXPECT_NEAR(it->second, w.errdist, TOLB) << "seed " << seed;
      } else if (w.clear) {
        clean++;
        EXPECT_EQ(it, found.end()) << "seed " << seed << ": a clear pair has a record";
      }
    }
    for (const auto &[key, d] : found)
      EXPECT_TRUE(want.count(key)) << "seed " << seed << ": a record of a pair never compared";

    // The online check of every via and trace against the batch records.
    for (const Item &it : items) {
      const int typ = ldm_entry(it.node->POOL)->TYP;
      if (typ != LDM_ITEM_UREF && typ != LDM_ITEM_LINE) continue;
      bool named = false;
      for (const auto &[key, d] : found)
        named = named || key.first == it.node || key.second == it.node;
      const int n = drc_checkelem(it.node->POOL, 0, 0, 0, it.level, 0, 0, 5, it.node);
      EXPECT_EQ(n > 0, named) << "seed " << seed << " entry " << it.node->POOL;
    }
  }
  EXPECT_GT(errors, 20) << "the boards have pairs in error";
  EXPECT_GT(clean, 100) << "and pairs clear of each other";
}

#else

TEST(BruteTest, RecordsMatchTrueDistances) { FAIL() << "built without GEOS (geos_c)"; }

#endif

}  // namespace
