// Connectivity on generated boards: after every step of random sequences of placing, deleting,
// moving, swapping, renaming, undo and redo, the incrementally updated trees partition the
// connection points exactly as a generation from scratch does; the indexed contact search gives
// the same tree numbers as the plain one; and the trees of copper on signal layers are the
// connected components of a brute-force contact graph computed with GEOS.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ldm_conn.h"
#include "ldm_fx_postcmd.h"
#include "ldm_items.h"
#include "ldm_layer.h"
#include "ldm_testutil.h"
#if VUX_HAVE_GEOS
#include <geos_c.h>
#endif

namespace {

using namespace ldmitem;
using ldmfix::FNet;
using ldmfix::FPart;
using ldmfix::FPin;

// A small deterministic generator (same sequence on every platform).
struct Rng {
  uint64_t s;
  // The seed goes through the same step that next() uses, so the neighbouring seeds of the tests
  // start from widely different states.
  explicit Rng(uint64_t seed) : s(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
  // Gives 0 to n - 1 and advances the state once. n must be above zero, as it is the divisor;
  // callers with a list check for an empty one first.
  int next(int n) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    // The low bits of such a generator repeat after short periods, so the result comes from bit 33
    // upwards.
    return static_cast<int>((s >> 33) % static_cast<uint64_t>(n));
  }
  // Multiples of step from 0 to (cells - 1) * step: grid(11) - 50 is one of -50, -40, ... 50.
  double grid(int cells, double step = 10) { return next(cells) * step; }
};

// The corners are listed without repeating the first one; Geos::make() closes the ring itself.
std::vector<P> rect(double x0, double y0, double w, double h) {
  return {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
}

// The order matters, as callers draw from a prefix: next(4) gives layers 0 to 3 for polygons,
// next(6) leaves out -5, next(7) takes all.
const int kLayers[] = {0, 1, 2, 3, -1, -6, -5};

// The random board and the commands run on it.
class Board {
 public:
  Board(uint64_t seed, bool power) : rng(seed), power_(power) {}

  int ps = -1, pk = -1;
  Rng rng;
  int renames = 0;

  // Places the starting items but does not update the connectivity; the caller does that with
  // postcmd() or ldm_regenconnect().
  void setup(const std::string &netfile) {
    ldm_layerrecord(4, 0);
    ps = macro(102, "ps");
    chain(ps, {poly(1, -1, rect(-6, -6, 12, 12)), drill(0, 0, 3)});
    pk = macro(101, "pk");
    chain(pk, {ref("1", -20, 0, 0, 0, 0, ps), ref("2", 20, 0, 0, 0, 0, ps)});
    std::vector<FNet> nets;
    for (int i = 1; i <= 6; i++) nets.push_back({i == 1 ? "gnd" : "n" + std::to_string(i), i});
    std::vector<FPart> parts;
    for (int i = 0; i < 16; i++) {
      char name[8];
      std::snprintf(name, sizeof name, "P%02d", i);
      // The pin names "1" and "2" are those of the two references in pk, and each pin draws one of
      // the nets 1 to 6.
      parts.push_back(
          {name, "pk", -1, -1, {}, {}, {{"1", 1 + rng.next(6)}, {"2", 1 + rng.next(6)}}});
    }
    ASSERT_EQ(netlist(netfile, nets, parts), 0);
    for (int i = 0; i < ldm_net.nparts; i++) ldm_bindpartpins(i);
    if (power_) {
      ldm_elem.state.pownet[0] = ldm_findnet("gnd");
      // The rectangle runs from -100 to 800 and so encloses the start points of 0 to 590 that the
      // place functions draw.
      place(poly(3, -2, rect(-100, -100, 900, 900)));
      place(poly(9, 768, rect(303, 303, 204, 204), 3));
    }
    // At most 8 of the 16 parts are placed here, which leaves others for the placepart() command
    // in step().
    for (int i = 0; i < 8; i++) placepart();
    for (int i = 0; i < 40; i++) placepath();
    for (int i = 0; i < 8; i++) placevia();
    for (int i = 0; i < 5; i++) placepoly();
  }

  void placepath() {
    const int n = 2 + rng.next(2);
    std::vector<P> pts;
    double x = rng.grid(60), y = rng.grid(60);
    for (int i = 0; i < n; i++) {
      pts.push_back({x, y});
      // The offset after the last point is drawn but not used. Dropping it would shift the random
      // sequence and so change every later item of a seed.
      x += rng.grid(11) - 50, y += rng.grid(11) - 50;
    }
    place(line(kLayers[rng.next(7)], 2 + 2 * rng.next(4), pts));
  }
  void placevia() {
    place(via(rng.grid(60), rng.grid(60), 0, 0, 0, ps, rng.next(3) == 0 ? -1 : 1 + rng.next(6)));
  }
  void placepoly() {
    // With the offset of 3 and sizes of 14, 24, ... 54, edges lie 3 or 7 past a multiple of ten: x
    // = 13 and width 24 give 13 and 37. Path points and via centres on the grid of ten thus stay
    // at least 3 away from an edge line.
    const double x = rng.grid(55) + 3, y = rng.grid(55) + 3;
    place(poly(1, kLayers[rng.next(4)], rect(x, y, rng.grid(5) + 14, rng.grid(5) + 14)));
  }
  // An unplaced netlist part at a random place (nothing when all are placed).
  void placepart() {
    // The tries are bounded, so the command can also place nothing while parts are still free:
    // with 15 of 16 placed, all 20 tries miss about 27 times in 100.
    for (int tries = 0; tries < 20; tries++) {
      const int p = rng.next(ldm_net.nparts);
      LdmNode *at = nullptr;
      if (ldm_findnamedref(ldm_net.parts[p].NAME, &at)) continue;
      place(ref(ldm_net.parts[p].NAME, rng.grid(55) + 20, rng.grid(60), 0, 0, 0, pk));
      return;
    }
  }

  // A random live item of the kinds that commands move and delete; null when none.
  LdmNode *pick() {
    std::vector<LdmNode *> v;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      // Net change records sit in the same live list as the copper, but move() has no copy for
      // them.
      if (e->TYP == LDM_ITEM_NETCHANGE) continue;
      if (e->TYP == LDM_ITEM_POLY && static_cast<LdmPoly *>(e->data)->TYP == LDM_POLY_OUTLINE)
        continue;
      v.push_back(n);
    }
    // The test for an empty list must come first, since next(0) would divide by zero.
    return v.empty() ? nullptr : v[static_cast<size_t>(rng.next(static_cast<int>(v.size())))];
  }
  LdmNode *pickpart() {
    std::vector<LdmNode *> v;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
      if (ldm_entry(n->POOL)->TYP == LDM_ITEM_NREF) v.push_back(n);
    return v.empty() ? nullptr : v[static_cast<size_t>(rng.next(static_cast<int>(v.size())))];
  }

  // A copy of a node's entry moved by (dx, dy), placed; the old node deleted.
  void move(LdmNode *n, double dx, double dy) {
    // The copy is built from the old entry's data, so the node is deleted only afterwards. Layer,
    // width, type and TREE carry over; only the coordinates change.
    const LdmEntry *e = ldm_entry(n->POOL);
    int copy = -1;
    switch (e->TYP) {
      case LDM_ITEM_LINE: {
        const auto *l = static_cast<const LdmLine *>(e->data);
        std::vector<P> pts;
        for (int i = 0; i < l->PN; i++) pts.push_back({l->P[i].x + dx, l->P[i].y + dy});
        copy = line(l->LAYER, l->WIDTH, pts);
        break;
      }
      case LDM_ITEM_POLY: {
        const auto *p = static_cast<const LdmPoly *>(e->data);
        std::vector<P> pts;
        for (int i = 0; i < p->PN; i++) pts.push_back({p->P[i].x + dx, p->P[i].y + dy});
        copy = poly(p->TYP, p->LAYER, pts, p->TREE);
        break;
      }
      case LDM_ITEM_UREF: {
        const auto *v = static_cast<const LdmVia *>(e->data);
        copy = via(v->X + dx, v->Y + dy, 0, 0, 0, ps, v->TREE);
        break;
      }
      case LDM_ITEM_NREF: {
        const auto *r = static_cast<const LdmRef *>(e->data);
        copy = ref(r->NAME, r->X + dx, r->Y + dy, 0, 0, 0, pk);
        break;
      }
      // Returns before the deletion, so an item of another type stays where it is.
      default: return;
    }
    ldm_delnode(n);
    place(copy);
  }
  static LdmNode *record(int part1, int part2, int item1, int item2, int mode) {
    auto *c = static_cast<LedNetChange *>(ldm_allocrec(1, sizeof(LedNetChange), 1));
    *c = LedNetChange{part1, part2, item1, item2, static_cast<char>(mode)};
    return place(ldm_newentry(c, LDM_ITEM_NETCHANGE));
  }
  // Places only a record; the reference itself is not touched. 0 and 1 stand for the two pins that
  // each part of this board has.
  void swap(LdmNode *part) {
    const int p = ldm_findpart(static_cast<LdmRef *>(ldm_entry(part->POOL)->data)->NAME);
    if (p >= 0) record(p, -1, 0, 1, LDM_NETCHG_PINSWAP);
  }
  void rename(LdmNode *part) {
    const auto *r = static_cast<const LdmRef *>(ldm_entry(part->POOL)->data);
    // The part is looked up under its old name, before the new reference is placed.
    const int p = ldm_findpart(r->NAME);
    if (p < 0) return;
    char name[8];
    std::snprintf(name, sizeof name, "R%02d", renames++ % 100);
    // The new reference has the same position and macro, so only the name differs. After R99 the
    // names start again at R00.
    const int old = part->POOL, fresh = ref(name, r->X, r->Y, 0, 0, 0, pk);
    // Both counts go up before ldm_delnode(), so the old entry still has a holder when its node
    // goes.
    ldm_entry(old)->REFCNT++;  // held by the record
    ldm_entry(fresh)->REFCNT++;
    ldm_delnode(part);
    place(fresh);
    // The items of a rename record are table entries, unlike the pin numbers in swap().
    record(p, -1, old, fresh, LDM_NETCHG_RENAME);
  }

  // One random command (or undo or redo step), then the post-command update. Its result.
  int lastop = -1;
  int step() {
    // The number is kept in lastop so that a failure message can name the command.
    const int op = lastop = rng.next(14);
    // Undo and redo return here, outside the begincmd() and postcmd() pair that encloses the other
    // commands.
    if (op == 10) return ldmfix::undo();
    if (op == 11) return ldmfix::redo();
    ldmfix::begincmd();
    switch (op) {
      case 0: placepath(); break;
      case 1: placevia(); break;
      case 2: placepoly(); break;
      // Deleting and moving have two numbers each, so each comes up twice as often as a single
      // command.
      case 3:
      case 4:
        if (LdmNode *n = pick()) ldm_delnode(n);
        break;
      case 5:
      case 6:
        if (LdmNode *n = pick()) move(n, rng.grid(7) - 30, rng.grid(7) - 30);
        break;
      case 7: placepart(); break;
      case 8:
        if (LdmNode *n = pickpart()) swap(n);
        break;
      case 9:
        if (LdmNode *n = pickpart()) rename(n);
        break;
      case 12:  // another top layer (paths on -5 and the inner layers follow)
        // Neither this command nor the next places or deletes an item; both set connpending by
        // hand before postcmd() runs.
        ldm_layerrecord(ldm_elem.state.T == 4 ? 3 : 4, 0);
        ldm_elem.connpending = 1;
        break;
      case 13:  // the power layer changes its net
        // On a board without power layers this is an empty command that still goes through
        // begincmd() and postcmd().
        if (power_) {
          ldm_elem.state.pownet[0] = ldm_elem.state.pownet[0] == 0 ? 1 : 0;
          ldm_elem.connpending = 1;
        }
        break;
    }
    return ldmfix::postcmd();
  }

 private:
  bool power_;
};

// The trees of all live points (list order) and of the power layers, relabelled in order of
// first appearance: equal vectors mean equal partitions.
std::vector<int> partition() {
  // Maps a raw tree number to its label. Trees 7, 7, 2, 7 and trees 1, 1, 5, 1 both become 0, 0,
  // 1, 0.
  std::map<int, int> label;
  std::vector<int> out;
  auto add = [&](int t) {
    if (t < 0) {
      // Negative values are not relabelled: -1 becomes -1001, which cannot be mistaken for a
      // label, as those start at 0.
      out.push_back(-1000 + t);
      return;
    }
    // The size is read before the insertion, so a new tree gets the next free label; for a known
    // tree emplace() changes nothing and returns the old one.
    auto it = label.emplace(t, static_cast<int>(label.size())).first;
    out.push_back(it->second);
  };
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    for (int k = 0; k < (n->LEVN > 0 ? n->LEVN : 0); k++) add(n->levlist[k]);
  // The power layers share the labels of the points, so a difference in which points belong to a
  // power layer's tree shows too.
  for (int t : ldm_net.powtree) add(t);
  return out;
}

// The live points as "type:tree" for failure messages.
std::string describe() {
  std::string out;
  // Counts points, not items, so it equals the index of the same point in the vector of
  // partition().
  int i = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    for (int k = 0; k < (n->LEVN > 0 ? n->LEVN : 0); k++, i++) {
      const LdmEntry *e = ldm_entry(n->POOL);
      out += std::to_string(i) + "=" + std::to_string(e->TYP) + ":" + std::to_string(n->levlist[k]);
      if (e->TYP == LDM_ITEM_UREF)
        out += "v" + std::to_string(static_cast<LdmVia *>(e->data)->TREE);
      out += " ";
    }
  for (int t : ldm_net.powtree) out += "p" + std::to_string(t) + " ";
  return out;
}

// The raw tree numbers and the map.
std::vector<int> rawtrees() {
  std::vector<int> out;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    // The point count goes in front of each item's trees, so two lists with differently divided
    // points do not compare equal.
    out.push_back(n->LEVN);
    for (int k = 0; k < (n->LEVN > 0 ? n->LEVN : 0); k++) out.push_back(n->levlist[k]);
  }
  out.insert(out.end(), ldm_net.powtree, ldm_net.powtree + LDM_POWERLAYERS);
  out.insert(out.end(), ldm_net.treemap, ldm_net.treemap + ldm_net.ntrees);
  return out;
}

// Every live point has a tree in range and every tree is used.
bool dense() {
  // Collects the numbers in use; a gap makes the set smaller than ntrees. With ntrees at 3 and
  // only trees 0 and 2 in use, the size is 2 and the result false.
  std::set<int> used;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    for (int k = 0; k < (n->LEVN > 0 ? n->LEVN : 0); k++) {
      const int t = n->levlist[k];
      if (t < 0 || t >= ldm_net.ntrees) return false;
      used.insert(t);
    }
  // A power layer's tree counts as used even if no point belongs to it; negative entries are
  // passed over.
  for (int t : ldm_net.powtree)
    if (t >= 0) used.insert(t);
  return static_cast<int>(used.size()) == ldm_net.ntrees;
}

class ConnRandTest : public LdmTest {
 protected:
  void SetUp() override {
    LdmTest::SetUp();
    fresh();
  }
  void TearDown() override {
    // The search setting outlives a test, so it is put back here even when an assertion ended the
    // test early.
    ldm_setconnplain(0);
    LdmTest::TearDown();
  }
  // Runs once more for each board within a test, so that no items, netlist or undo steps of the
  // previous seed remain. begincmd() comes last, so that the placements of setup() fall into an
  // open command.
  void fresh() {
    ldmfix::resetall();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    ldm_elem.cls = 100;
    ldmfix::begincmd();
  }
};

TEST_F(ConnRandTest, IncrementalUpdatesPartitionLikeAGenerationFromScratch) {
  for (uint64_t seed = 1; seed <= 6; seed++) {
    fresh();
    // Even seeds get the power layers.
    Board b(seed, seed % 2 == 0);
    b.setup(path("n" + std::to_string(seed) + ".ddb"));
    ASSERT_EQ(ldmfix::postcmd(), 1);
    for (int i = 0; i < 60; i++) {
      const int r = b.step();
      ASSERT_GE(r, 0) << "seed " << seed << " step " << i;
      ASSERT_TRUE(dense()) << "seed " << seed << " step " << i;
      // Must be taken before ldm_regenconnect(), which replaces the trees. The next step then
      // starts from the regenerated trees, so a difference belongs to the step that is reported.
      const std::vector<int> incremental = partition();
      ASSERT_EQ(ldm_regenconnect(nullptr), 1);
      ASSERT_TRUE(dense());
      ASSERT_EQ(partition(), incremental)
          << "seed " << seed << " step " << i << " op " << b.lastop << "\n"
          << describe();
      ldm_takeconnrefused(nullptr);
    }
  }
}

TEST_F(ConnRandTest, IndexedAndPlainSearchGiveTheSameTrees) {
  for (uint64_t seed = 11; seed <= 13; seed++) {
    // runs[0] holds the indexed search, runs[1] the plain one. Both boards start from the same
    // seed and draw the same commands, so the lists can be compared entry by entry.
    std::vector<std::vector<int>> runs[2];
    for (int plain = 0; plain < 2; plain++) {
      fresh();
      ldm_setconnplain(plain);
      Board b(seed, seed % 2 == 1);
      b.setup(path("p" + std::to_string(seed) + std::to_string(plain) + ".ddb"));
      ASSERT_EQ(ldm_regenconnect(nullptr), 1);
      // Entry 0 is the board after setup(), entry i the one after the i-th step; the step in the
      // failure message counts in this way.
      runs[plain].push_back(rawtrees());
      for (int i = 0; i < 40; i++) {
        ASSERT_GE(b.step(), 0);
        runs[plain].push_back(rawtrees());
      }
    }
    ldm_setconnplain(0);
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t i = 0; i < runs[0].size(); i++)
      ASSERT_EQ(runs[0][i], runs[1][i]) << "seed " << seed << " step " << i;
  }
}

#if VUX_HAVE_GEOS

// The layer matching of the layer model with top layer 4 (inner layers 1 to 3), written out.
bool matches(int x, int y) {
  // Layers 1 to 3. So (-6, 2) matches and (-6, 0) does not, while -1 matches each layer used here.
  auto inner = [](int c) { return c > 0 && c < 4; };
  if (x == -6 && inner(y)) return true;
  if (y == -6 && inner(x)) return true;
  return x < 100 && (x == -1 || y == -1 || x == y);
}

struct Shape {
  bool path;
  int layer;
  // Full width of a path around its centre line; 0 for a polygon, whose points are its real edge.
  double width;
  std::vector<P> pts;
};

// Owns the geometries that make() returns: they stay valid until this object goes and must not be
// destroyed by the caller. They are freed before the context they were made in. A copy would free
// them twice.
class Geos {
 public:
  Geos() : h_(GEOS_init_r()) {}
  ~Geos() {
    for (GEOSGeometry *g : geoms_) GEOSGeom_destroy_r(h_, g);
    GEOS_finish_r(h_);
  }
  GEOSGeometry *make(const Shape &s) {
    const bool ring = !s.path;
    const unsigned n = static_cast<unsigned>(s.pts.size()) + (ring ? 1 : 0);
    GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h_, n, 2);
    for (unsigned i = 0; i < n; i++) {
      // The modulo closes the ring: with 4 corners n is 5, and i = 4 gives corner 0 again.
      const P &p = s.pts[i % s.pts.size()];
      GEOSCoordSeq_setXY_r(h_, seq, i, static_cast<float>(p.x), static_cast<float>(p.y));
    }
    // A line string needs two points, so a path of one point becomes a point. Polygon and ring
    // take over what they are built from, so only the outer geometry is kept for freeing.
    GEOSGeometry *g =
        ring     ? GEOSGeom_createPolygon_r(h_, GEOSGeom_createLinearRing_r(h_, seq), nullptr, 0)
        : n == 1 ? GEOSGeom_createPoint_r(h_, seq)
                 : GEOSGeom_createLineString_r(h_, seq);
    geoms_.push_back(g);
    return g;
  }
  // Polygons are filled areas, so a path inside one has distance 0, not the distance to its edge.
  double dist(const GEOSGeometry *a, const GEOSGeometry *b) {
    double d = 0;
    GEOSDistance_r(h_, a, b, &d);
    return d;
  }

 private:
  GEOSContextHandle_t h_;
  std::vector<GEOSGeometry *> geoms_;
};

// Follows the parents to the entry that is its own parent, and shortens the way by pointing each
// visited entry at its grandparent: in the chain 0, 1, 2, 3 a search from 0 leaves 0 pointing at
// 2.
int findroot(std::vector<int> &up, int i) {
  while (up[i] != i) i = up[i] = up[up[i]];
  return i;
}

TEST_F(ConnRandTest, TreesOfCopperAreTheComponentsOfTheContactGraph) {
  int checked = 0;
  for (uint64_t seed = 100; seed < 130; seed++) {
    fresh();
    ldm_layerrecord(4, 0);
    Rng rng(seed);
    std::vector<Shape> shapes;
    for (int i = 0; i < 30; i++) {
      Shape s;
      s.path = rng.next(4) != 0;
      if (s.path) {
        // Layer -5 is left out, as matches() has no rule of its own for it.
        s.layer = kLayers[rng.next(6)];
        s.width = 2 + 2 * rng.next(4);
        // One to three points; a path of a single point is a round dot.
        const int n = 1 + rng.next(3);
        double x = rng.grid(30), y = rng.grid(30);
        for (int k = 0; k < n; k++) {
          s.pts.push_back({x, y});
          x += rng.grid(9) - 40, y += rng.grid(9) - 40;
        }
      } else {
        s.layer = kLayers[rng.next(4)];
        s.width = 0;
        const double x = rng.grid(28) + 3, y = rng.grid(28) + 3;
        s.pts = rect(x, y, rng.grid(4) + 14, rng.grid(4) + 14);
      }
      shapes.push_back(s);
    }
    // Contacts by exact distances; a board with a distance within 0.02 of its threshold is
    // left out (the two computations may round differently there).
    Geos geos;
    std::vector<GEOSGeometry *> g;
    for (const Shape &s : shapes) g.push_back(geos.make(s));
    const int n = static_cast<int>(shapes.size());
    std::vector<int> up(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) up[i] = i;
    bool ambiguous = false;
    for (int i = 0; i < n; i++)
      for (int j = i + 1; j < n; j++) {
        // Asked in both directions, since matches() limits only its first argument to layers below
        // 100.
        if (!matches(shapes[i].layer, shapes[j].layer) ||
            !matches(shapes[j].layer, shapes[i].layer))
          continue;
        // The distance of the centre lines at which the edges just meet: widths 4 and 8 give 6, so
        // a distance of 5 is a contact. Against a polygon it is half the path's width.
        const double limit = (shapes[i].width + shapes[j].width) / 2;
        const double d = geos.dist(g[i], g[j]);
        // A path of width 6 whose centre line runs 3 from a polygon's edge is such a case. Two
        // polygons need no margin: their edges lie 3 and 7 past multiples of ten, so a gap between
        // them is at least 6.
        if ((shapes[i].path || shapes[j].path) && std::fabs(d - limit) < 0.02) ambiguous = true;
        const bool touch = shapes[i].path || shapes[j].path ? d < limit : d <= 0;
        if (touch) up[findroot(up, i)] = findroot(up, j);
      }
    // Leaves before anything is placed; the next seed calls fresh() anyway.
    if (ambiguous) continue;
    std::vector<LdmNode *> nodes;
    for (const Shape &s : shapes)
      nodes.push_back(place(s.path ? line(s.layer, s.width, s.pts) : poly(1, s.layer, s.pts)));
    ASSERT_EQ(ldmfix::postcmd(), 1);
    for (int i = 0; i < n; i++)
      for (int j = i + 1; j < n; j++) {
        // Each path or polygon has a single connection point, so levlist[0] is the tree of the
        // whole item.
        ASSERT_EQ(nodes[i]->LEVN, 1);
        // Tree numbers and roots are numbered differently, so only the answers to "same group?"
        // are compared, for each pair of items.
        EXPECT_EQ(nodes[i]->levlist[0] == nodes[j]->levlist[0], findroot(up, i) == findroot(up, j))
            << "seed " << seed << " items " << i << " " << j;
      }
    checked++;
  }
  // Keeps the test from passing when the margin has ruled out most boards: at least 20 of the 30
  // must really be compared.
  EXPECT_GE(checked, 20);
}

#else

TEST_F(ConnRandTest, TreesOfCopperAreTheComponentsOfTheContactGraph) {
  // Fails instead of skipping, so a build without GEOS cannot pass with this comparison left out.
  FAIL() << "GEOS (geos_c) is needed for this test";
}

#endif

}  // namespace
