// The copper fill against GEOS on seeded boards built in memory: two fill areas of net "gnd"
// with arcs (a rounded rectangle and a disc) on layer 0 among vias with round, rectangular and
// octagonal pads, a part with pins of those pads, traces with arcs, keepouts, texts and copper
// areas of several nets, some of them with net distances above the isolation distance D, and
// items on layer 1 that do not count. Every solid fill polygon must lie inside its area (within
// 0.01) and keep at least D - 0.01 (D raised to the obstacle net's distance) from every foreign
// copper outline, keepout and text box on the layer; together they cover at least 98 % of the
// free region (the area less the foreign outlines grown by their distances, in GEOS). Arcs are
// densified for GEOS with a sagitta of at most 0.004 units. Built without GEOS the program
// holds no test.
#ifdef VUX_HAVE_GEOS
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "geo_point.h"
#include "ldm_drcpar.h"
#include "ldm_items.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "lyt_cmd.h"
#include "lyt_fillfx.h"
#include "lyt_fillrun.h"
#include "lyv_board.h"

namespace {

using Outline = std::vector<GeoPoint>;
using ldmitem::P;

constexpr double MM = 37.795275590551185;
constexpr double kPi = 3.141592653589793;
constexpr int GND = 1, SIG = 2, FAR = 3, WIDE = 4;

// A closed outline as a ring of points, arcs sampled with a sagitta of at most 0.004.
std::vector<GeoXY> densify(const Outline &p) {
  return lyttest::outlinepoints(p, [](const GeoPoint &, const GeoPoint &,
                                      const lyttest::ArcSpan *sp, std::vector<GeoXY> &out) {
    if (!sp) return;
    const double r = sp->r, t = sp->t <= 1e-9 ? 2 * kPi : sp->t;
    const double step = r > 0.004 ? 2 * std::acos(1 - 0.004 / r) : t;
    const int k = std::max(1, int(std::ceil(t / step)));
    for (int j = 1; j < k; ++j) out.push_back(sp->at(sp->s + sp->dir * t * j / k));
  });
}

class FillGeos : public lyvtest::LyvTest {
 protected:
  GEOSContextHandle_t h = nullptr;
  void SetUp() override {
    LyvTest::SetUp();
    h = GEOS_init_r();
    std::vector<ldmfix::FNet> nets = {{"gnd", GND},
                                      {"sig", SIG},
                                      {"far", FAR, 0, 25},
                                      {"wide", WIDE, 0, 0, {{"$fill_mindist", "1"}}}};
    std::vector<ldmfix::FPart> parts = {
        {"u1", "pk", -1, -1, {}, {}, {{"1", SIG}, {"2", FAR}, {"3", GND}}}};
    ASSERT_EQ(ldmitem::netlist(path("n.ddb"), nets, parts), 0);
    lyt_ipar(24) = 0, lyt_ipar(27) = 0;
    lyt_dpar(3) = 0.3 * MM, lyt_dpar(5) = 0.3 * MM, lyt_dpar(6) = 0;
    for (int i = 0; i < 3; ++i) *ldm_drcdistance(i) = 0;
  }
  void TearDown() override {
    for (const Foreign &f : foreign_) GEOSPreparedGeom_destroy_r(h, f.prep);
    for (GEOSGeometry *g : keep_) GEOSGeom_destroy_r(h, g);
    keep_.clear();
    foreign_.clear();
    GEOS_finish_r(h);
    led_fillrunreset();
    LyvTest::TearDown();
  }
  // Geometries destroyed at the end of the test.
  GEOSGeometry *own(GEOSGeometry *g) {
    EXPECT_NE(g, nullptr);
    keep_.push_back(g);
    return g;
  }
  GEOSGeometry *polygon(const std::vector<GeoXY> &ring) {
    GEOSCoordSequence *s = GEOSCoordSeq_create_r(h, unsigned(ring.size() + 1), 2);
    for (size_t i = 0; i <= ring.size(); ++i) {
      const GeoXY &q = ring[i % ring.size()];
      GEOSCoordSeq_setXY_r(h, s, unsigned(i), q.x, q.y);
    }
    GEOSGeometry *shell = GEOSGeom_createLinearRing_r(h, s);
    return own(GEOSGeom_createPolygon_r(h, shell, nullptr, 0));
  }
  GEOSGeometry *outline(const Outline &p) { return polygon(densify(p)); }
  // A path of width w along the points (arcs densified), with round ends.
  GEOSGeometry *band(const std::vector<GeoXY> &pts, double w) {
    GEOSCoordSequence *s = GEOSCoordSeq_create_r(h, unsigned(pts.size()), 2);
    for (size_t i = 0; i < pts.size(); ++i)
      GEOSCoordSeq_setXY_r(h, s, unsigned(i), pts[i].x, pts[i].y);
    GEOSGeometry *line = GEOSGeom_createLineString_r(h, s);
    GEOSGeometry *b = GEOSBuffer_r(h, line, w / 2, 64);
    GEOSGeom_destroy_r(h, line);
    return own(b);
  }

  // Foreign copper on layer 0 with the distance the fill must keep.
  struct Foreign {
    GEOSGeometry *g;
    double need;
    std::string what;
    const GEOSPreparedGeometry *prep = nullptr;
  };
  std::vector<Foreign> foreign_;
  std::vector<GEOSGeometry *> keep_;

  double need(int net) const {
    const double d = lyt_dpar(3);
    if (net == WIDE) return std::max(d, 1 * MM);
    const int i = ldm_findnetnum(net);
    return i >= 0 ? std::max(d, double(ldm_net.nets[i].RDIST)) : d;
  }
  void addforeign(GEOSGeometry *g, int net, const std::string &what) {
    if (net != GND) foreign_.push_back({g, need(net), what});
  }

  // The seeded board; the two fill areas' nodes into areas.
  void board(unsigned seed, std::vector<LdmNode *> *areas) {
    std::mt19937 rng(seed);
    auto uni = [&](double a, double b) {
      return std::uniform_real_distribution<double>(a, b)(rng);
    };
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const int nets[4] = {GND, SIG, FAR, WIDE};
    // Fill areas: a rectangle with rounded corners and a disc.
    const std::vector<P> rounded = {{100, 0},       {1900, 0},       {1900, 100, 1}, {2000, 100},
                                    {2000, 1400},   {1900, 1400, 1}, {1900, 1500},   {100, 1500},
                                    {100, 1400, 1}, {0, 1400},       {0, 100},       {100, 100, 1}};
    const std::vector<P> disc = {{3600, 800}, {3000, 800, 1}, {2400, 800}, {3000, 800, 1}};
    for (const auto &a : {rounded, disc})
      areas->push_back(ldmitem::place(ldmitem::poly(LDM_POLY_FILL, 0, a, GND)));
    // Pads: round (radius 18), rectangular (30 x 20), octagonal (across flats 40).
    const double t = 20 * std::tan(kPi / 8);
    const Outline shapes[3] = {{{18, 0, 0}, {0, 0, 1}, {-18, 0, 0}, {0, 0, 1}},
                               {{-15, -10, 0}, {15, -10, 0}, {15, 10, 0}, {-15, 10, 0}},
                               {{20, -float(t), 0},
                                {20, float(t), 0},
                                {float(t), 20, 0},
                                {-float(t), 20, 0},
                                {-20, float(t), 0},
                                {-20, -float(t), 0},
                                {-float(t), -20, 0},
                                {float(t), -20, 0}}};
    int pstk[3];
    const char *names[3][2] = {{"padr", "psr"}, {"padq", "psq"}, {"pado", "pso"}};
    for (int k = 0; k < 3; ++k) {
      std::vector<P> pts;
      for (const GeoPoint &q : shapes[k]) pts.push_back({q.x, q.y, q.type});
      const int pad = ldmitem::macro(103, names[k][0]);
      ldmitem::chain(pad, {ldmitem::poly(LDM_POLY_COPPER, LDM_LAYER_ALL, pts)});
      pstk[k] = ldmitem::macro(102, names[k][1]);
      ldmitem::chain(pstk[k], {ldmitem::ref("", 0, 0, 0, 0, 0, pad)});
    }
    auto padat = [&](int k, double x, double y) {
      Outline o = shapes[k];
      for (GeoPoint &q : o) q.x = float(q.x + x), q.y = float(q.y + y);
      return outline(o);
    };
    // The part: pins 1 (sig, rectangular), 2 (far, octagonal), 3 (gnd, round).
    const int pk = ldmitem::macro(101, "pk");
    ldmitem::chain(
        pk, {ldmitem::ref("1", 0, 0, 0, 0, 0, pstk[1]), ldmitem::ref("2", 100, 0, 0, 0, 0, pstk[2]),
             ldmitem::ref("3", 200, 0, 0, 0, 0, pstk[0])});
    ASSERT_EQ(ldm_bindpartpins(0), 0);
    const double px = uni(200, 1600), py = uni(200, 1300);
    ldmitem::place(ldmitem::ref("u1", px, py, 0, 0, 0, pk));
    addforeign(padat(1, px, py), SIG, "pin 1");
    addforeign(padat(2, px + 100, py), FAR, "pin 2");
    // Vias.
    for (int i = 0; i < 24; ++i) {
      const int k = pick(3), net = nets[pick(4)];
      const double x = uni(-100, 3700), y = uni(-100, 1600);
      ldmitem::place(ldmitem::via(x, y, 0, 0, 0, pstk[k], net));
      addforeign(padat(k, x, y), net, "via " + std::to_string(i));
    }
    // Traces: a straight run, then an arc; some on layer 1 (no obstacle of layer 0).
    for (int i = 0; i < 14; ++i) {
      const int net = nets[pick(4)], layer = i % 5 == 4 ? 1 : 0;
      const double w = uni(6, 24);
      const double cx = uni(0, 3600), cy = uni(0, 1500), r = uni(40, 300);
      const double a0 = uni(0, 2 * kPi), a1 = a0 + uni(0.3, 2.5) * (i % 2 ? 1 : -1);
      const double sx = cx + r * std::cos(a0), sy = cy + r * std::sin(a0);
      const double ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
      const double bx = sx + uni(-300, 300), by = sy + uni(-300, 300);
      const int sense = i % 2 ? GEO_PT_CCW : GEO_PT_CW;
      const int e = ldmitem::line(layer, w, {{bx, by}, {sx, sy}, {cx, cy, sense}, {ex, ey}});
      static_cast<LdmLine *>(ldm_entry(e)->data)->TREE = net;
      ldmitem::place(e);
      if (layer != 0) continue;
      // Densified along the stored (float) points.
      const auto *l = static_cast<const LdmLine *>(ldm_entry(e)->data);
      Outline arc = {l->P[1], l->P[2], l->P[3]};
      std::vector<GeoXY> pts = {{l->P[0].x, l->P[0].y}};
      std::vector<GeoXY> d = densify(arc);  // start, the arc's inner points, end (then closes)
      pts.insert(pts.end(), d.begin(), d.end());
      addforeign(band(pts, w), net, "trace " + std::to_string(i));
    }
    // Keepouts and foreign copper areas.
    for (int i = 0; i < 3; ++i) {
      const double x = uni(0, 3400), y = uni(0, 1300), s = uni(50, 200);
      const std::vector<P> sq = {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}};
      ldmitem::place(ldmitem::poly(LDM_POLY_KEEPOUT, 0, sq));
      Outline o;
      for (const P &q : sq) o.push_back({float(q.x), float(q.y), 0});
      foreign_.push_back({outline(o), lyt_dpar(3), "keepout " + std::to_string(i)});
      const double tx = uni(0, 3400), ty = uni(0, 1300);
      const std::vector<P> tri = {{tx, ty}, {tx + s, ty + s / 3}, {tx + s / 2, ty + s}};
      const int net = nets[1 + pick(3)];
      ldmitem::place(ldmitem::poly(LDM_POLY_COPPER, 0, tri, net));
      Outline to;
      for (const P &q : tri) to.push_back({float(q.x), float(q.y), 0});
      addforeign(outline(to), net, "copper " + std::to_string(i));
    }
    // Texts on layer 0: their boxes.
    for (int i = 0; i < 3; ++i) {
      const double x = uni(0, 3400), y = uni(0, 1400), size = uni(0.5, 1.5);
      const std::string s = "T" + std::to_string(seed % 97) + "X" + std::to_string(i);
      ldmitem::place(ldmitem::text(s.c_str(), x, y, 0, size, 0, 0));
      double x0, y0, x1, y1;
      ASSERT_EQ(ldm_textbox(x, y, 0, 0, 0, size, 0, s.c_str(), &x0, &y0, &x1, &y1), 0);
      foreign_.push_back({outline({{float(x0), float(y0), 0},
                                   {float(x1), float(y0), 0},
                                   {float(x1), float(y1), 0},
                                   {float(x0), float(y1), 0}}),
                          lyt_dpar(3), "text " + std::to_string(i)});
    }
  }
};

TEST_F(FillGeos, SolidFillStaysInsideItsAreaAndClearOfForeignCopper) {
  struct Case {
    unsigned seed;
    double s;  // minimum structure size (mm)
    int cut, acute;
  } cases[] = {{1, 0.1, 0, 0}, {2, 0, 3, 1}, {3, 0.25, 1, 0}, {4, 0.1, 2, 1}, {5, 0.05, 0, 1}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.seed);
    TearDown();
    SetUp();
    lyt_dpar(4) = k.s * MM, lyt_ipar(25) = k.cut, lyt_ipar(29) = k.acute;
    std::vector<LdmNode *> areas;
    board(k.seed, &areas);
    for (Foreign &f : foreign_) f.prep = GEOSPrepare_r(h, f.g);
    for (LdmNode *area : areas) {
      std::set<LdmNode *> before;
      for (LdmNode *n = ldm_tab.livehead; n; n = n->next) before.insert(n);
      const auto *ap = static_cast<const LdmPoly *>(ldm_entry(area->POOL)->data);
      const Outline apts(ap->P, ap->P + ap->PN);
      ASSERT_EQ(led_filldriver(area, apts.data(), int(apts.size()), 0, 0, LDM_POLY_POWER, GND, 0,
                               -1, 0, area->RULEOBJID),
                0);
      GEOSGeometry *inside = own(GEOSBuffer_r(h, outline(apts), 0.01 + 0.004, 16));
      int count = 0;
      std::vector<GEOSGeometry *> fill;
      for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
        if (before.count(n)) continue;
        const LdmEntry *e = ldm_entry(n->POOL);
        if (e->TYP != LDM_ITEM_POLY) continue;
        const auto *p = static_cast<const LdmPoly *>(e->data);
        ASSERT_EQ(p->TYP, LDM_POLY_POWER);
        EXPECT_EQ(p->TREE, GND);
        GEOSGeometry *g = outline(Outline(p->P, p->P + p->PN));
        ++count;
        fill.push_back(GEOSGeom_clone_r(h, g));
        EXPECT_EQ(GEOSCovers_r(h, inside, g), 1) << "polygon " << count << " leaves its area";
        for (const Foreign &f : foreign_) {
          double d = 0;
          ASSERT_EQ(GEOSPreparedDistance_r(h, f.prep, g, &d), 1);
          EXPECT_GE(d, f.need - 0.01) << f.what << ", polygon " << count;
        }
      }
      EXPECT_GT(count, 0);
      // The copper covers nearly all of the free region: the area less every foreign outline
      // grown by its distance.
      // The collection takes the clones over.
      GEOSGeometry *all = GEOSGeom_createCollection_r(h, GEOS_GEOMETRYCOLLECTION, fill.data(),
                                                      unsigned(fill.size()));
      GEOSGeometry *merged = GEOSUnaryUnion_r(h, all);
      GEOSGeom_destroy_r(h, all);
      double copper = 0;
      GEOSArea_r(h, merged, &copper);
      GEOSGeom_destroy_r(h, merged);
      // The free region: the area less every foreign outline grown by its distance.
      GEOSGeometry *free = GEOSGeom_clone_r(h, outline(apts));
      for (const Foreign &f : foreign_) {
        GEOSGeometry *grown = GEOSBuffer_r(h, f.g, f.need, 16);
        GEOSGeometry *rest = GEOSDifference_r(h, free, grown);
        GEOSGeom_destroy_r(h, grown);
        GEOSGeom_destroy_r(h, free);
        free = rest;
      }
      double ideal = 0;
      GEOSArea_r(h, free, &ideal);
      GEOSGeom_destroy_r(h, free);
      EXPECT_GE(copper, 0.98 * ideal);
      EXPECT_LE(copper, ideal * 1.001);
    }
  }
}

}  // namespace
#endif
