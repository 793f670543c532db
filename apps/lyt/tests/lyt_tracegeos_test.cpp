// Trace storing and cutting back checked against GEOS (C API) on seeded random runs: a work
// buffer of straight segments and quarter arcs on two signal layers, stored without edit, gives
// traces whose copper (every segment and arc buffered by half its width, per layer) is the
// copper of the buffer within 0.01 square units per segment, and exactly one via at each layer
// change; the pieces that led_trimconflict keeps of a trace crossing another one lie on the old
// trace and keep the rule distance to the other one (GEOS distance of the centre lines at least
// the distance plus half of both widths).
//
// Units: internal units. Without GEOS the tests are skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "ldm_drcpar.h"
#include "ldm_items.h"
#include "ldm_table.h"
#include "led_segmove.h"
#include "led_tracept.h"
#include "lyt_trace.h"
#include "lyv_pickboard.h"

#if VUX_HAVE_GEOS
#include <geos_c.h>
#endif

namespace {

#if VUX_HAVE_GEOS

constexpr double kPi = 3.141592653589793;

// One piece of copper centre line: a straight segment, or an arc (sense 1 counter-clockwise,
// 2 clockwise) from a around c to b.
struct Piece {
  int layer;
  double width;
  double ax, ay, bx, by;
  int sense = 0;
  double cx = 0, cy = 0;
};

// The pieces of a point list as stored in traces and in the buffer: a corner followed by an arc
// centre and the arc's end make an arc, two corners a segment.
template <class Pt>
void pieces(const Pt *p, int n, int layer, double width, std::vector<Piece> *out) {
  for (int i = 0; i + 1 < n;) {
    if (p[i + 1].type != 0 && i + 2 < n) {
      out->push_back({layer, width, p[i].x, p[i].y, p[i + 2].x, p[i + 2].y, int(p[i + 1].type),
                      p[i + 1].x, p[i + 1].y});
      i += 2;
    } else {
      out->push_back({layer, width, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y});
      i += 1;
    }
  }
}

class Geos {
 public:
  Geos() : h_(GEOS_init_r()) {}
  ~Geos() {
    for (GEOSGeometry *g : own_) GEOSGeom_destroy_r(h_, g);
    GEOS_finish_r(h_);
  }
  Geos(const Geos &) = delete;
  Geos &operator=(const Geos &) = delete;

  GEOSGeometry *line(const std::vector<std::pair<double, double>> &pts) {
    GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h_, unsigned(pts.size()), 2);
    for (unsigned i = 0; i < pts.size(); ++i)
      GEOSCoordSeq_setXY_r(h_, seq, i, pts[i].first, pts[i].second);
    return keep(GEOSGeom_createLineString_r(h_, seq));
  }
  // The centre line of a piece; arcs in steps of at most 1/64 of a turn.
  GEOSGeometry *centre(const Piece &p) {
    std::vector<std::pair<double, double>> pts = {{p.ax, p.ay}};
    if (p.sense) {
      const double r = std::hypot(p.ax - p.cx, p.ay - p.cy);
      const double a0 = std::atan2(p.ay - p.cy, p.ax - p.cx);
      double sweep = std::atan2(p.by - p.cy, p.bx - p.cx) - a0;
      if (p.sense == 1) {
        while (sweep <= 0) sweep += 2 * kPi;
      } else {
        while (sweep >= 0) sweep -= 2 * kPi;
      }
      const int steps = std::max(2, int(std::ceil(std::fabs(sweep) / (2 * kPi) * 64)));
      for (int k = 1; k < steps; ++k) {
        const double a = a0 + sweep * k / steps;
        pts.push_back({p.cx + r * std::cos(a), p.cy + r * std::sin(a)});
      }
    }
    pts.push_back({p.bx, p.by});
    return line(pts);
  }
  // The copper of the pieces on layer: the union of every piece buffered by half its width.
  GEOSGeometry *copper(const std::vector<Piece> &ps, int layer) {
    std::vector<GEOSGeometry *> parts;
    for (const Piece &p : ps)
      if (p.layer == layer)
        parts.push_back(GEOSBufferWithStyle_r(h_, centre(p), p.width / 2, 16, GEOSBUF_CAP_ROUND,
                                              GEOSBUF_JOIN_ROUND, 5));
    GEOSGeometry *coll = GEOSGeom_createCollection_r(h_, GEOS_GEOMETRYCOLLECTION, parts.data(),
                                                     unsigned(parts.size()));
    GEOSGeometry *u = GEOSUnaryUnion_r(h_, coll);
    GEOSGeom_destroy_r(h_, coll);
    return keep(u);
  }
  double area(const GEOSGeometry *g) {
    double a = 0;
    GEOSArea_r(h_, g, &a);
    return a;
  }
  double symdiffarea(const GEOSGeometry *a, const GEOSGeometry *b) {
    return area(keep(GEOSSymDifference_r(h_, a, b)));
  }
  double dist(const GEOSGeometry *a, const GEOSGeometry *b) {
    double d = 0;
    GEOSDistance_r(h_, a, b, &d);
    return d;
  }
  // 1 when a lies within b grown by tol.
  bool within(const GEOSGeometry *a, const GEOSGeometry *b, double tol) {
    return GEOSWithin_r(h_, a, keep(GEOSBuffer_r(h_, b, tol, 8))) == 1;
  }

 private:
  GEOSGeometry *keep(GEOSGeometry *g) {
    EXPECT_NE(g, nullptr);
    own_.push_back(g);
    return g;
  }
  GEOSContextHandle_t h_;
  std::vector<GEOSGeometry *> own_;
};

class TraceGeos : public lyvpick::PickBoard {
 protected:
  void TearDown() override {
    led_tpfree(&buf_, &n_);
    led_createdfree();
    PickBoard::TearDown();
  }
  // The board: signal layers 0 and 1 (1 the top), padstack "vall" with copper on all layers as
  // the standard via, the trace/trace distance dist.
  void board(double dist) {
    led_tpfree(&buf_, &n_);
    fresh();
    ldm_elem.state.T = 1, ldm_elem.state.L = 1, ldm_elem.state.B = 0;
    const int ps = ldmitem::macro(102, "vall");
    ldm_entry(ps)->NXT =
        ldmitem::poly(LDM_POLY_COPPER, -1, {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}});
    auto *d = ldmitem::rec<LdmViaDef>();
    const int e = ldm_newentry(d, LDM_ITEM_VIADEF);
    ldm_entry(e)->REF = ps;
    ldm_entry(ps)->REFCNT++;
    ldmitem::place(e);
    *ldm_drcdistance(0) = dist;
  }
  // Appends a record to the buffer.
  void add(double x, double y, int layer, double width, int type = 0) {
    const int i = led_tpadd(&buf_, &n_, &cap_);
    ASSERT_GE(i, 0);
    LedTracePoint &p = buf_[i];
    p.x = float(x), p.y = float(y), p.layer = layer, p.width = float(width);
    p.type = static_cast<signed char>(type);
  }
  static std::vector<LdmNode *> live(int typ) {
    std::vector<LdmNode *> out;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
      if (ldm_entry(n->POOL)->TYP == typ) out.push_back(n);
    return out;
  }

  LedTracePoint *buf_ = nullptr;
  int n_ = 0, cap_ = 0;
};

TEST_F(TraceGeos, StoredRunsCoverTheBufferCopperWithAViaAtEachLayerChange) {
  std::mt19937 rng(4141);
  const double widths[] = {8, 10, 14};
  for (int run = 0; run < 25; ++run) {
    SCOPED_TRACE(testing::Message() << "run " << run);
    board(0);
    double x = 0, y = 0, width = 10;
    int layer = 1;
    std::vector<std::pair<double, double>> changes;  // where the layer changes
    add(x, y, layer, width);
    while (n_ < 40) {
      if (n_ > 1 && rng() % 5 == 0) {
        layer = 1 - layer;
        changes.push_back({x, y});
        buf_[n_ - 1].layer = layer;
      }
      if (rng() % 4 == 0) buf_[n_ - 1].width = float(width = widths[rng() % 3]);
      if (rng() % 5 == 0) {
        // A quarter arc of radius 30 .. 120 turning left or right.
        const double r = 30 + 10 * double(rng() % 10);
        const int sense = rng() % 2 ? 1 : 2;
        const double cx = x + r, cy = y;
        add(cx, cy, layer, width, sense);
        x = cx, y = cy + (sense == 1 ? -r : r);
      } else {
        x += 40 * (1 + int(rng() % 4)), y += 40 * (int(rng() % 5) - 2);
      }
      add(x, y, layer, width);
    }
    // The layer of the first record of a change point is the new one; the buffer's copper.
    std::vector<Piece> want, got;
    for (int i = 0; i + 1 < n_;) {
      const bool arc = buf_[i + 1].type != 0;
      pieces(buf_ + i, arc ? 3 : 2, buf_[i].layer, buf_[i].width, &want);
      i += arc ? 2 : 1;
    }
    ASSERT_EQ(led_storetrace(&buf_, &n_, -1, 0, 0, nullptr, -1, 0, 0, 0, LED_STORE_NODES), 0);
    for (LdmNode *t : live(LDM_ITEM_LINE)) {
      const LdmLine *l = lyt_nodeline(t);
      pieces(l->P, l->PN, l->LAYER, l->WIDTH, &got);
    }
    Geos g;
    for (int L : {0, 1}) {
      SCOPED_TRACE(L);
      const GEOSGeometry *a = g.copper(want, L), *b = g.copper(got, L);
      EXPECT_GT(g.area(a), 0);
      EXPECT_LT(g.symdiffarea(a, b), 0.01 * double(want.size()));
    }
    // One via at each change point, none elsewhere.
    std::vector<std::pair<double, double>> vias;
    for (LdmNode *v : live(LDM_ITEM_UREF)) {
      const auto *r = static_cast<const LdmVia *>(ldm_entry(v->POOL)->data);
      vias.push_back({r->X, r->Y});
    }
    ASSERT_EQ(vias.size(), changes.size());
    for (const auto &c : changes) {
      int at = 0;
      for (const auto &v : vias)
        at += std::fabs(v.first - c.first) <= 0.01 && std::fabs(v.second - c.second) <= 0.01;
      EXPECT_EQ(at, 1) << c.first << "," << c.second;
    }
  }
}

TEST_F(TraceGeos, CutBackPiecesLieOnTheTraceAndKeepTheDistance) {
  std::mt19937 rng(41);
  const double dist = 12, width = 10;
  int cut = 0;
  for (int run = 0; run < 60; ++run) {
    const int extend = run % 2;
    const double grid = run % 4 < 2 ? 0 : 7;
    SCOPED_TRACE(testing::Message() << "run " << run << " extend " << extend << " grid " << grid);
    board(dist);
    led_st().gridx = led_st().gridy = grid;
    // A zigzag from left to right and a straight trace across it.
    std::vector<ldmitem::P> a;
    double x = 0, y = 500;
    a.push_back({x, y});
    for (int k = 0; k < 6; ++k) {
      x += 100 + double(rng() % 150);
      y = 500 + double(int(rng() % 301) - 150);
      a.push_back({x, y});
    }
    const double ox = 200 + double(rng() % 500), dx = double(int(rng() % 201) - 100);
    const std::vector<ldmitem::P> o = {{ox, 0}, {ox + dx, 1000}};
    LdmNode *an = ldmitem::place(ldmitem::line(1, width, a));
    LdmNode *on = ldmitem::place(ldmitem::line(1, width, o));
    ASSERT_EQ(led_trimconflict(an, on, -1, extend), 0);
    ldm_delnode(an);
    Geos g;
    std::vector<std::pair<double, double>> ap, op;
    for (const auto &p : a) ap.push_back({p.x, p.y});
    for (const auto &p : o) op.push_back({p.x, p.y});
    const GEOSGeometry *ag = g.line(ap), *og = g.line(op);
    const double need = dist + width - 0.01;
    const bool conflict = g.dist(ag, og) < need;
    int kept = 0;
    for (LdmNode *t : live(LDM_ITEM_LINE)) {
      if (t == on) continue;
      const LdmLine *l = lyt_nodeline(t);
      std::vector<std::pair<double, double>> pts;
      for (int i = 0; i < l->PN; ++i) pts.push_back({l->P[i].x, l->P[i].y});
      const GEOSGeometry *pg = g.line(pts);
      EXPECT_TRUE(g.within(pg, ag, 0.01)) << "a piece off the trace";
      EXPECT_GE(g.dist(pg, og), need);
      EXPECT_EQ(l->WIDTH, float(width));
      ++kept;
    }
    if (conflict) {
      ++cut;
    } else {
      EXPECT_EQ(kept, 1) << "a clear trace is copied whole";
    }
  }
  EXPECT_GT(cut, 20) << "too few runs where the traces conflict";
  led_st().gridx = led_st().gridy = 0;
}

#else

TEST(TraceGeos, NeedsGeos) { GTEST_SKIP() << "GEOS (geos_c) is not installed"; }

#endif

}  // namespace
