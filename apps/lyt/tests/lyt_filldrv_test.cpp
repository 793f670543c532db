// The copper fill driver on boards built in memory: a fill area (1000 x 1000 units on layer 0,
// net "gnd") and the elements around it. Parameters by precedence (settings, net attributes,
// rule predicates) with the replaced-distance notes; the boundary; the obstacles each kind of
// element gives, their grown outlines measured with the geometry kernel's signed distance; the
// piecewise growing and its remnant fallback through the grow hook; the abort poll; whole runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "drc.h"
#include "geo_edge.h"
#include "geo_poly.h"
#include "ldm_box.h"
#include "ldm_drcpar.h"
#include "ldm_items.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "lyt_cmd.h"
#include "lyt_fillfx.h"
#include "lyt_fillrun.h"
#include "lyv_askfx.h"
#include "lyv_board.h"
#include "plq_window.h"
#include "vis_iact.h"
#include "vis_msgline.h"

namespace {

using Outline = std::vector<GeoPoint>;
using ldmitem::P;

constexpr double MM = 37.795275590551185;
constexpr double MARGIN = 0.3779527559055118613;
constexpr int GND = 1, SIG = 2, N16 = 3, WIDE = 4;

// Signed distance of a point from a closed outline (negative inside).
double sd(const Outline &p, double x, double y) {
  GeoWork w;
  EXPECT_EQ(geo_preppoly(&w, p.data(), static_cast<int>(p.size())), 0);
  double d = geo_pointpolydist(&w, x, y);
  geo_freeedges(&w);
  geo_clearpoly(&w.list);
  return d;
}

int centres(const Outline &p) {
  int n = 0;
  for (const GeoPoint &q : p) n += q.type != GEO_PT_CORNER;
  return n;
}

class FillDrv : public lyvtest::LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    std::vector<ldmfix::FNet> nets = {
        {"gnd", GND, 0, 0, {}},
        {"n16", N16, 0, 0, {{"$fill_htmode", "16"}}},
        {"sig",
         SIG,
         0,
         0,
         {{"$fill_htmode", "12"},
          {"$fill_isoldist", "0.5"},
          {"$fill_minarea", "4mil"},
          {"$fill_tracemode", "2"},
          {"$fill_aangmode", "1"},
          {"$fill_htwidth", "0.6"},
          {"$fill_htisol", "0.2"}}},
        {"wide", WIDE, 0, 0, {{"$fill_mindist", "1"}}},
    };
    const std::vector<ldmfix::FPart> parts = {
        {"u1", "pk", -1, -1, {}, {}, {{"1", GND}, {"2", SIG}}}};
    ASSERT_EQ(ldmitem::netlist(path("n.ddb"), nets, parts), 0);
    lyt_ipar(24) = 1, lyt_ipar(25) = 0, lyt_ipar(27) = 0, lyt_ipar(29) = 0;
    lyt_dpar(3) = 0.3 * MM, lyt_dpar(4) = 0.1 * MM, lyt_dpar(5) = 0.3 * MM, lyt_dpar(6) = 0;
    for (int i = 0; i < 3; ++i) *ldm_drcdistance(i) = 0;
    led_fillgrowhook = nullptr;
    vis_progress.cancel = 0;
    vis_clriactqueue();
    area_ = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    areanode_ = place(ldmitem::poly(LDM_POLY_FILL, 0, pts(area_), GND));
  }
  void TearDown() override {
    led_fillgrowhook = nullptr;
    led_fillrunreset();
    vis_clriactqueue();
    LyvTest::TearDown();
  }
  static std::vector<P> pts(const std::vector<P> &p) { return p; }
  Outline areapts() const {
    const auto *p = data<LdmPoly>(areanode_);
    return Outline(p->P, p->P + p->PN);
  }
  static int netindex(int number) { return ldm_findnetnum(number); }
  // Run state of a call for the fill area on layer 0 with its parameters computed.
  int params(int net = GND, int distmode = 0, int hatch = 0) {
    led_fillrunreset();
    LedFillRun &r = led_fillrun();
    const auto *p = data<LdmPoly>(areanode_);
    r.areanode = areanode_, r.area = p->P, r.areacount = p->PN;
    r.layer = r.dstlayer = 0, r.dstkind = net >= 0 ? LDM_POLY_POWER : LDM_POLY_COPPER;
    r.net = net, r.distmode = distmode, r.hatch = hatch, r.ruleobj = areanode_->RULEOBJID;
    return led_fillparams();
  }
  // Parameters, boundary and obstacles; the obstacles without the boundary.
  std::vector<FillObst> obstacles(int net = GND, int distmode = 0) {
    EXPECT_EQ(params(net, distmode), 0);
    EXPECT_EQ(led_fillboundary(), 0);
    EXPECT_EQ(led_fillobstacles(), 0);
    const std::vector<FillObst> &o = led_fillrun().obst;
    return o.size() > 1 ? std::vector<FillObst>(o.begin() + 1, o.end()) : std::vector<FillObst>{};
  }
  static LdmNode *trace(int net, std::vector<P> p, double width = 10, int layer = 0) {
    int e = ldmitem::line(layer, width, p);
    static_cast<LdmLine *>(ldm_entry(e)->data)->TREE = net;
    return place(e);
  }
  static LdmNode *polygon(int kind, int net, std::vector<P> p, int subtype = 0, int layer = 0) {
    int e = ldmitem::poly(kind, layer, p, net);
    static_cast<LdmPoly *>(ldm_entry(e)->data)->SUBTYP = static_cast<char>(subtype);
    return place(e);
  }
  static LdmNode *square(int kind, int net, double x0, double y0, double s, int subtype = 0) {
    return polygon(kind, net, {{x0, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0 + s}}, subtype);
  }
  // A circle of radius rad around (cx, cy) as two half arcs.
  static LdmNode *round(int net, double cx, double cy, double rad) {
    return polygon(LDM_POLY_COPPER, net,
                   {{cx + rad, cy}, {cx, cy, 1}, {cx - rad, cy}, {cx, cy, 1}});
  }

  // Part u1 at (300, 500) with pin 1 (gnd) and pin 2 (sig, 200 to the right), and a gnd via at
  // (300, 300): square pads of 40 x 40.
  static void pinsandvia() {
    const int pstk = lyttest::squarepadstack();
    const int pk = ldmitem::macro(101, "pk");
    ldmitem::chain(
        pk, {ldmitem::ref("1", 0, 0, 0, 0, 0, pstk), ldmitem::ref("2", 200, 0, 0, 0, 0, pstk)});
    ASSERT_EQ(ldm_bindpartpins(0), 0);
    place(ldmitem::ref("u1", 300, 500, 0, 0, 0, pk));
    place(ldmitem::via(300, 300, 0, 0, 0, pstk, GND));
  }
  // The polygons a run stored (kind 4 on layer 0).
  static std::vector<Outline> stored() {
    std::vector<Outline> out;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (e->TYP != LDM_ITEM_POLY) continue;
      const auto *p = static_cast<const LdmPoly *>(e->data);
      if (p->TYP != LDM_POLY_POWER) continue;
      EXPECT_EQ(p->TREE, GND);
      EXPECT_EQ(p->LAYER, 0);
      out.emplace_back(p->P, p->P + p->PN);
    }
    return out;
  }
  int fill() {
    const Outline a = areapts();
    return led_filldriver(areanode_, a.data(), static_cast<int>(a.size()), 0, 0, LDM_POLY_POWER,
                          GND, 0, -1, 0, areanode_->RULEOBJID);
  }
  // Smallest distance between a stored polygon and an outline.
  static double gap(const Outline &a, const Outline &b) {
    GeoWork w;
    double d = -1;
    EXPECT_EQ(geo_polypolydist(&w, a.data(), static_cast<int>(a.size()), b.data(),
                               static_cast<int>(b.size()), &d),
              0);
    geo_freeedges(&w);
    geo_clearpoly(&w.list);
    return d;
  }

  std::vector<P> area_;
  LdmNode *areanode_ = nullptr;
};

// ---- Parameters
// ----------------------------------------------------------------------------------

TEST_F(FillDrv, ParameterPrecedence) {
  struct Rule {
    const char *pred;
    const char *text;
  };
  struct Case {
    const char *name;
    int net;
    int hatch;
    std::vector<Rule> rules;
    int conn, cut, acute;
    double isol, minsize, htwidth, htisol;
  } cases[] = {
      {"settings only", GND, 0, {}, 1, 0, 0, 0.3 * MM, 0.1 * MM, 0.3 * MM, 0},
      {"net attributes", SIG, 0, {}, 12, 2, 1, 0.5 * MM, 4 * 0.0254 * MM, 0.6 * MM, 0.2 * MM},
      {"minimum size attribute ignored in hatch mode",
       SIG,
       1,
       {},
       12,
       2,
       1,
       0.5 * MM,
       0.1 * MM,
       0.6 * MM,
       0.2 * MM},
      {"heat trap mode 16 is out of the attribute's range",
       N16,
       0,
       {},
       1,
       0,
       0,
       0.3 * MM,
       0.1 * MM,
       0.3 * MM,
       0},
      {"rule mode 31 within the predicate's range",
       N16,
       0,
       {{"fill_htmode", ":pcb_rules:fill_htmode=31;"}},
       31,
       0,
       0,
       0.3 * MM,
       0.1 * MM,
       0.3 * MM,
       0},
      {"rule mode 32 out of range keeps the attribute",
       SIG,
       0,
       {{"fill_htmode", ":pcb_rules:fill_htmode=32;"}},
       12,
       2,
       1,
       0.5 * MM,
       4 * 0.0254 * MM,
       0.3 * MM,  // a rule object: the editor's width, not "$fill_htwidth"
       0.2 * MM},
      {"rule predicates over attributes",
       SIG,
       0,
       {{"fill_isoldist", ":pcb_rules:fill_isoldist=0.0007;"},
        {"fill_minarea", ":pcb_rules:fill_minarea=0.0002;"},
        {"fill_tracemode", ":pcb_rules:fill_tracemode=1;"},
        {"fill_aangmode", ":pcb_rules:fill_aangmode=0;"},
        {"fill_htwidth", ":pcb_rules:fill_htwidth=0.0009;"},
        {"fill_htisol", ":pcb_rules:fill_htisol=0.0001;"}},
       12,
       1,
       0,
       0.7 * MM,
       0.2 * MM,
       0.9 * MM,
       0.1 * MM},
      {"negative isolation rule counts as not set",
       SIG,
       0,
       {{"fill_isoldist", ":pcb_rules:fill_isoldist=-0.005;"}},
       12,
       2,
       1,
       0.5 * MM,
       4 * 0.0254 * MM,
       0.3 * MM,
       0.2 * MM},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ldm_killnode(areanode_);
    areanode_ = place(ldmitem::poly(LDM_POLY_FILL, 0, area_, c.net));
    for (const Rule &rule : c.rules)
      ASSERT_EQ(ldm_setrule(LDM_ROBJ_ITEM, 0, areanode_, rule.pred, rule.text, 1), 0);
    ASSERT_EQ(params(c.net, 1, c.hatch), 0);
    const LedFillRun &r = led_fillrun();
    EXPECT_EQ(r.connmode, c.conn);
    EXPECT_EQ(r.cutmode, c.cut);
    EXPECT_EQ(r.acutemode, c.acute);
    EXPECT_NEAR(r.isol, c.isol, 1e-6);
    EXPECT_NEAR(r.minsize, c.minsize, 1e-6);
    EXPECT_NEAR(r.htwidth, c.htwidth, 1e-6);
    EXPECT_NEAR(r.htisol, c.htisol, 1e-6);
    EXPECT_NEAR(r.grow, r.isol + r.minsize + MARGIN, 1e-9);
  }
}

TEST_F(FillDrv, DistanceNotesAndScanWindow) {
  struct Case {
    const char *name;
    int net, distmode;
    double netdist, drcdist;
    double isol;
    int note;
  } cases[] = {
      {"net distance wins: note 2", SIG, 0, 0.8 * MM, 0, 0.8 * MM, 2},
      {"a larger check distance after it keeps note 2", SIG, 0, 0.8 * MM, MM, MM, 2},
      {"check distance: note 1", SIG, 0, 0, 0.6 * MM, 0.6 * MM, 1},
      {"check distance less than 0.01 larger: no note", SIG, 0, 0, 0.5 * MM + 0.005,
       0.5 * MM + 0.005, 0},
      {"distance mode 1: the isolation alone", SIG, 1, 0.8 * MM, MM, 0.5 * MM, 0},
      {"\"$fill_mindist\" raises the net distance", WIDE, 0, 0.2 * MM, 0, MM, 2},
      {"no net", -1, 0, 0.8 * MM, 0, 0.3 * MM, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const int idx = netindex(c.net >= 0 ? c.net : SIG);
    ldm_net.nets[idx].RDIST = static_cast<float>(c.netdist);
    *ldm_drcdistance(0) = c.drcdist;
    vis_clrmsg();
    ASSERT_EQ(params(c.net, c.distmode), 0);
    const LedFillRun &r = led_fillrun();
    EXPECT_NEAR(r.isol, c.isol, 1e-4);
    EXPECT_EQ(r.note, c.note);
    // The scan window: the area's box grown by D, in distance mode 0 by the largest net
    // distance when that is larger.
    double m = c.distmode == 0 ? std::max(c.isol, c.netdist) : c.isol;
    EXPECT_NEAR(r.window[0], -m, 1e-3);
    EXPECT_NEAR(r.window[3], 1000 + m, 1e-3);
    const std::string shown = vis_progress.exists ? vis_progress.line[0] : vis_msgline.text;
    const std::string net = c.net == SIG ? "sig" : c.net == WIDE ? "wide" : "-";
    EXPECT_NE(shown.find("Netz '" + net + "'..."), std::string::npos) << shown;
    EXPECT_EQ(shown.rfind("Fuellen ", 0), 0u) << shown;
    ldm_net.nets[idx].RDIST = 0;
  }
  *ldm_drcdistance(0) = 0;
}

// ---- Boundary
// ------------------------------------------------------------------------------------

TEST_F(FillDrv, BoundaryShrunkOrKeptWithAnError) {
  ASSERT_EQ(params(), 0);
  ASSERT_EQ(led_fillboundary(), 0);
  const double s = led_fillrun().minsize + 0.01;
  ASSERT_EQ(led_fillrun().obst.size(), 1u);
  const Outline &b = led_fillrun().obst[0].points;
  EXPECT_EQ(led_fillrun().obst[0].boundary, 1);
  EXPECT_NEAR(sd(b, 0, 500), s, 0.02);
  EXPECT_NEAR(sd(b, s, 500), 0, 0.02);
  EXPECT_NEAR(sd(b, 500, 1000 - s), 0, 0.02);
  const int errors = drc_countkind(8, 0);

  // A sliver narrower than 2 (S + 0.01) cannot be shrunk: the unshrunk outline and an error.
  ldm_killnode(areanode_);
  area_ = {{0, 0}, {1000, 0}, {1000, 5}, {0, 5}};
  areanode_ = place(ldmitem::poly(LDM_POLY_FILL, 0, area_, GND));
  ASSERT_EQ(params(), 0);
  ASSERT_EQ(led_fillboundary(), 0);
  ASSERT_EQ(led_fillrun().obst.size(), 1u);
  const Outline &u = led_fillrun().obst[0].points;
  EXPECT_NEAR(sd(u, 500, 5), 0, 0.02);
  EXPECT_NEAR(sd(u, 0, 2.5), 0, 0.02);
  EXPECT_EQ(drc_countkind(8, 0), errors + 1);
}

// ---- Obstacles
// -----------------------------------------------------------------------------------

TEST_F(FillDrv, Traces) {
  const double e = 0.4 * MM + MARGIN;  // E with D 0.3 mm, S 0.1 mm
  struct Case {
    const char *name;
    std::function<void()> make;
    int count;
    // Points of the grown outline that lie on it (signed distance 0) and inside it (by at
    // least the given depth).
    std::vector<std::pair<double, double>> on;
  } cases[] = {
      {"foreign trace",
       [] {
         trace(SIG, {{200, 500}, {800, 500}});
       },
       1,
       {{500, 505 + e}, {500, 495 - e}, {195 - e, 500}}},
      {"own-net trace",
       [] {
         trace(GND, {{200, 500}, {800, 500}});
       },
       0,
       {}},
      {"a path of one point",
       [] {
         trace(SIG, {{200, 500}});
       },
       0,
       {}},
      {"two segments, one outline each",
       [] {
         trace(SIG, {{200, 200}, {200, 800}, {800, 800}});
       },
       2,
       {{195 - e, 500}, {500, 805 + e}}},
      {"an arc segment: one outline",
       [] {
         trace(SIG, {{300, 500}, {500, 500, 1}, {700, 500}});
       },
       1,
       {{500, 295 - e}, {500, 305 + e}}},
      {"a trace on another layer",
       [] {
         trace(SIG, {{200, 500}, {800, 500}}, 10, 1);
       },
       0,
       {}},
      {"a trace far outside the window",
       [] {
         trace(SIG, {{5000, 500}, {6000, 500}});
       },
       0,
       {}},
      {"a trace outside the area within its clearance",
       [] {
         trace(SIG, {{1010, 200}, {1010, 800}});
       },
       1,
       {{1005 - e, 500}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<LdmNode *> before;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) before.push_back(n);
    c.make();
    std::vector<FillObst> o = obstacles();
    ASSERT_EQ(static_cast<int>(o.size()), c.count);
    for (const auto &[x, y] : c.on) {
      double best = 1e30;
      for (const FillObst &ob : o) best = std::min(best, std::fabs(sd(ob.points, x, y)));
      EXPECT_NEAR(best, 0, 0.05) << x << " " << y;
    }
    for (const FillObst &ob : o) EXPECT_EQ(ob.kind, 1);
    for (LdmNode *n = ldm_tab.livehead, *next; n; n = next) {
      next = n->next;
      if (std::find(before.begin(), before.end(), n) == before.end()) ldm_killnode(n);
    }
  }
}

TEST_F(FillDrv, TraceOctagonsAndTexts) {
  const double e = 0.4 * MM + MARGIN;
  trace(SIG, {{200, 500}, {800, 500}}, 20);
  lyt_ipar(25) = 1;
  std::vector<FillObst> o = obstacles();
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(centres(o[0].points), 0);
  // The end cap is an octagon's half: its flat end at 10 + E from the end point.
  EXPECT_NEAR(sd(o[0].points, 810 + e, 500), 0, 0.05);
  EXPECT_NEAR(sd(o[0].points, 500, 510 + e), 0, 0.05);
  ldm_killnode(ldm_tab.livehead->next);

  // A text's box grown by E, no net distance.
  place(ldmitem::text("ABC", 300, 400, 0, 1, 0, 0));
  o = obstacles();
  ASSERT_EQ(o.size(), 1u);
  double x0, y0, x1, y1;
  ASSERT_EQ(ldm_textbox(300, 400, 0, 0, 0, 1, 0, "ABC", &x0, &y0, &x1, &y1), 0);
  EXPECT_NEAR(sd(o[0].points, (x0 + x1) / 2, y1 + e), 0, 0.05);
  EXPECT_NEAR(sd(o[0].points, x0 - e, (y0 + y1) / 2), 0, 0.05);
  ldm_killnode(ldm_tab.livehead->next);

  // Turned a quarter: the box turns with it about the text position.
  place(ldmitem::text("ABC", 300, 400, M_PI / 2, 1, 0, 0));
  o = obstacles();
  ASSERT_EQ(o.size(), 1u);
  ASSERT_EQ(ldm_textbox(0, 0, 0, 0, 0, 1, 0, "ABC", &x0, &y0, &x1, &y1), 0);
  EXPECT_NEAR(sd(o[0].points, 300 - y1 - e, 400 + (x0 + x1) / 2), 0, 0.05);
  EXPECT_NEAR(sd(o[0].points, 300 - (y0 + y1) / 2, 400 + x1 + e), 0, 0.05);
}

TEST_F(FillDrv, RoundPadOctagonByCutOutMode) {
  const double e = 0.4 * MM + MARGIN, rad = 40, cx = 500, cy = 500;
  round(SIG, cx, cy, rad);
  for (int mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(mode);
    lyt_ipar(25) = mode;
    std::vector<FillObst> o = obstacles();
    ASSERT_EQ(o.size(), 1u);
    const Outline &p = o[0].points;
    EXPECT_NEAR(sd(p, cx + rad + e, cy), 0, 0.05);
    // Along the diagonal a circle's clearance is rad + E, an octagon's corner lies farther.
    const double diag = (mode & 2) ? (rad + e) / std::cos(M_PI / 8) : rad + e;
    EXPECT_NEAR(sd(p, cx + diag * std::cos(M_PI / 8), cy + diag * std::sin(M_PI / 8)), 0, 0.05);
    EXPECT_EQ(centres(p) == 0, (mode & 2) != 0);
  }
}

TEST_F(FillDrv, KeepoutsAndInnerFillAreas) {
  const double e = 0.4 * MM + MARGIN, tight = 0.1 * MM + MARGIN;
  struct Case {
    const char *name;
    int kind, net, subtype, inner;
    int count;
    double grow;
  } cases[] = {
      {"keep-out", LDM_POLY_KEEPOUT, -1, 0, 0, 1, e},
      {"keep-out of purpose bit 0", LDM_POLY_KEEPOUT, -1, 1, 0, 1, e},
      {"keep-out of another purpose", LDM_POLY_KEEPOUT, -1, 2, 0, 0, 0},
      {"keep-out with bit 3", LDM_POLY_KEEPOUT, -1, 8, 0, 1, tight},
      {"keep-out, inner mode 2", LDM_POLY_KEEPOUT, -1, 0, 2, 1, tight},
      {"keep-out, inner mode 3", LDM_POLY_KEEPOUT, -1, 0, 3, 1, tight},
      {"foreign fill area, inner mode 0", LDM_POLY_FILL, SIG, 0, 0, 0, 0},
      {"foreign fill area, inner mode 1", LDM_POLY_FILL, SIG, 0, 1, 1, e},
      {"foreign fill area, inner mode 3", LDM_POLY_FILL, SIG, 0, 3, 1, tight},
      {"own fill area, inner mode 1", LDM_POLY_FILL, GND, 0, 1, 1, 0.05 * MM},
      {"documentary area on a signal layer", LDM_POLY_DOCAREA, -1, 0, 0, 0, 0},
      {"documentary line", LDM_POLY_DOCLINE, -1, 0, 0, 0, 0},
      {"foreign copper", LDM_POLY_COPPER, SIG, 0, 0, 1, e},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    lyt_ipar(27) = c.inner;
    LdmNode *n = square(c.kind, c.net, 400, 400, 200, c.subtype);
    std::vector<FillObst> o = obstacles();
    ASSERT_EQ(static_cast<int>(o.size()), c.count);
    if (c.count) {
      EXPECT_EQ(o[0].kind, c.kind == LDM_POLY_COPPER ? 1 : 2);
      EXPECT_NEAR(sd(o[0].points, 500, 600 + c.grow), 0, 0.05);
      EXPECT_NEAR(sd(o[0].points, 400 - c.grow, 500), 0, 0.05);
    }
    ldm_killnode(n);
  }
}

TEST_F(FillDrv, NetDistanceOfAnObstacle) {
  // The foreign net's distance (raised by "$fill_mindist" to 1 mm) above D widens its clearance
  // by the difference plus 0.01; distance mode 1 ignores it.
  const double e = 0.4 * MM + MARGIN;
  square(LDM_POLY_COPPER, WIDE, 400, 400, 200);
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    std::vector<FillObst> o = obstacles(GND, mode);
    ASSERT_EQ(o.size(), 1u);
    const double g = mode == 0 ? e + (MM - 0.3 * MM) + 0.01 : e;
    EXPECT_NEAR(sd(o[0].points, 500, 600 + g), 0, 0.05);
  }
}

TEST_F(FillDrv, OwnCopperByHeatTrapMode) {
  const double h = 0.25 * MM;
  square(LDM_POLY_COPPER, GND, 400, 400, 200);
  struct Case {
    int conn;
    double htisol;
    int count;
    double grow;
  } cases[] = {
      {0, 0, 0, 0},
      {1, h, 1, 0.1 * MM + h + MARGIN},
      {1, 0, 1, 0.4 * MM + MARGIN},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.conn);
    lyt_ipar(24) = c.conn;
    lyt_dpar(6) = c.htisol;
    std::vector<FillObst> o = obstacles();
    ASSERT_EQ(static_cast<int>(o.size()), c.count);
    if (c.count) {
      EXPECT_EQ(o[0].kind, 4);
      EXPECT_NEAR(sd(o[0].points, 500, 600 + c.grow), 0, 0.05);
    }
  }
}

TEST_F(FillDrv, PadsOfPinsAndViasByHeatTrapMode) {
  // Pin 2 is foreign copper in every mode; the gnd pads are heat trap pads as the mode selects.
  pinsandvia();
  const double e = 0.4 * MM + MARGIN, h = 0.2 * MM, ht = 0.1 * MM + h + MARGIN;
  struct Case {
    int conn;
    std::vector<std::pair<double, double>> traps;  // centres of the kind 4 obstacles
  } cases[] = {
      {0, {}},
      {1, {{300, 500}, {300, 300}}},
      {2, {{300, 500}}},
      {3, {{300, 300}}},
  };
  lyt_dpar(6) = h;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.conn);
    lyt_ipar(24) = c.conn;
    std::vector<FillObst> o = obstacles();
    ASSERT_EQ(o.size(), c.traps.size() + 1);
    int foreign = 0;
    for (const FillObst &ob : o) {
      if (ob.kind == 1) {
        ++foreign;
        EXPECT_NEAR(sd(ob.points, 500, 520 + e), 0, 0.05);
        continue;
      }
      ASSERT_EQ(ob.kind, 4);
      bool found = false;
      for (auto [x, y] : c.traps) found = found || std::fabs(sd(ob.points, x, y + 20 + ht)) < 0.05;
      EXPECT_TRUE(found);
    }
    EXPECT_EQ(foreign, 1);
  }
}

TEST_F(FillDrv, RasterPrefilter) {
  // A node whose raster box lies outside the scan window is not walked, whatever its items.
  LdmNode *n = trace(SIG, {{200, 500}, {800, 500}});
  EXPECT_EQ(obstacles().size(), 1u);
  n->raslayer = 0;
  ldm_rasterbox(20000, 21000, &n->RLX, &n->RUX);
  ldm_rasterbox(20000, 21000, &n->RLY, &n->RUY);
  EXPECT_EQ(obstacles().size(), 0u);
  ldm_rasterbox(0, 1000, &n->RLX, &n->RUX);
  ldm_rasterbox(0, 1000, &n->RLY, &n->RUY);
  EXPECT_EQ(obstacles().size(), 1u);
}

// ---- Piecewise growing -------------------------------------------------------------------------

int g_failmask = 0;
int failing(int step) { return (g_failmask >> step) & 1; }

TEST_F(FillDrv, PiecewiseGrowingAndRemnantBox) {
  const double e = 0.4 * MM + MARGIN;
  // An L-shaped foreign copper area: (300, 300) .. (700, 700) without its upper right quarter.
  polygon(LDM_POLY_COPPER, SIG,
          {{300, 300}, {700, 300}, {700, 500}, {500, 500}, {500, 700}, {300, 700}});
  led_fillgrowhook = failing;
  struct Case {
    const char *name;
    int mask;
    size_t count;
  } cases[] = {
      {"the rest grown at once", 1 << LED_FILLGROW_WHOLE, 1},
      {"ear cutting: one grown triangle per ear",
       (1 << LED_FILLGROW_WHOLE) | (1 << LED_FILLGROW_REST), 4},
      {"nothing grows: the remnant's box grown by G", 0x1f, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    g_failmask = c.mask;
    std::vector<FillObst> o = obstacles();
    ASSERT_EQ(o.size(), c.count);
    // Every corner of the element is covered with at least G to spare.
    for (auto [x, y] : std::vector<std::pair<double, double>>{
             {300, 300}, {700, 300}, {700, 500}, {500, 500}, {500, 700}, {300, 700}, {400, 600}}) {
      double best = 1e30;
      for (const FillObst &ob : o) best = std::min(best, sd(ob.points, x, y));
      EXPECT_LE(best, -e + 0.05) << x << " " << y;
    }
  }
  // The remnant box: (300 - G, 300 - G) .. (700 + G, 700 + G), copper over the missing quarter
  // too, never less.
  g_failmask = 0x1f;
  std::vector<FillObst> o = obstacles();
  ASSERT_EQ(o.size(), 1u);
  EXPECT_NEAR(sd(o[0].points, 700 + e, 700 + e), 0, 0.02);
  EXPECT_NEAR(sd(o[0].points, 300 - e, 300 - e), 0, 0.02);
  EXPECT_LT(sd(o[0].points, 650, 650), -e);
}

TEST_F(FillDrv, PiecewiseGrowingOfArcs) {
  const double e = 0.4 * MM + MARGIN;
  // A D shape: (400, 400) .. (500, 600) closed by a half circle of radius 100 around (500, 500).
  polygon(LDM_POLY_COPPER, SIG, {{400, 400}, {500, 400}, {500, 500, 1}, {500, 600}, {400, 600}});
  led_fillgrowhook = failing;
  struct Case {
    const char *name;
    int mask;
    size_t count;
    int circles;  // obstacles that are full circles of radius 100 + G
  } cases[] = {
      {"arc piece and rest", 1 << LED_FILLGROW_WHOLE, 2, 0},
      {"a failing arc piece: the full circle", (1 << LED_FILLGROW_WHOLE) | (1 << LED_FILLGROW_ARC),
       2, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    g_failmask = c.mask;
    std::vector<FillObst> o = obstacles();
    ASSERT_EQ(o.size(), c.count);
    double best = 1e30;
    for (const FillObst &ob : o) best = std::min(best, std::fabs(sd(ob.points, 600 + e, 500)));
    EXPECT_NEAR(best, 0, 0.05);
    int circles = 0;
    for (const FillObst &ob : o)
      circles += centres(ob.points) == 2 && std::fabs(sd(ob.points, 400 - e, 500)) < 0.05;
    EXPECT_EQ(circles, c.circles);
  }
}

// ---- Abort poll and whole runs ----------------------------------------------------------------

TEST_F(FillDrv, AbortPollAsksOnAWaitingKey) {
  struct Case {
    const char *answer;
    int abort;
  } cases[] = {{"j", 1}, {"n", 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    led_fillrunreset();
    plq_synthkey('x', 1, 0, 0);
    plq_synthkey('x', 0, 0, 0);
    lyvask::answer(c.answer);
    for (int k = 0; k < 15; ++k) EXPECT_EQ(led_fillpoll(), 0);
    EXPECT_EQ(led_fillpoll(), c.abort);  // the 16th step reads the key and asks
    EXPECT_EQ(led_fillrun().abort, c.abort);
    EXPECT_EQ(vis_iactcount(), 0);
    vis_clriactqueue();
  }
  // The progress window's cancel button asks the same question.
  led_fillrunreset();
  vis_progress.cancel = 1;
  lyvask::answer("j");
  for (int k = 0; k < 15; ++k) led_fillpoll();
  EXPECT_EQ(led_fillpoll(), 1);
  EXPECT_EQ(vis_progress.cancel, 0);
  EXPECT_EQ(led_fillpoll(), 1);  // and stays aborted
}

TEST_F(FillDrv, AbortedRunFreesEverything) {
  for (int i = 0; i < 40; ++i) trace(SIG, {{100.0 + 20 * i, 100}, {100.0 + 20 * i, 900}}, 4);
  plq_synthkey('x', 1, 0, 0);
  plq_synthkey('x', 0, 0, 0);
  lyvask::answer("j");
  const Outline a = areapts();
  int nodes = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) ++nodes;
  EXPECT_EQ(led_filldriver(areanode_, a.data(), static_cast<int>(a.size()), 0, 0, LDM_POLY_POWER,
                           GND, 0, -1, 0, -1),
            0);
  const LedFillRun &r = led_fillrun();
  EXPECT_EQ(r.abort, 1);
  EXPECT_TRUE(r.obst.empty());
  EXPECT_TRUE(r.breaks.empty());
  EXPECT_TRUE(r.traps.empty());
  int after = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) ++after;
  EXPECT_EQ(after, nodes);  // nothing stored
}

TEST_F(FillDrv, WholeRuns) {
  lyt_ipar(24) = 0;
  const double d = 0.3 * MM;
  const Outline area = areapts();
  // Without obstacles: the area itself, one polygon.
  ASSERT_EQ(fill(), 0);
  std::vector<Outline> polys = stored();
  ASSERT_EQ(polys.size(), 1u);
  for (const GeoPoint &q : polys[0]) EXPECT_LE(sd(area, q.x, q.y), 0.01);
  EXPECT_NEAR(sd(polys[0], 500, 1000), 0, 0.05);
  EXPECT_TRUE(led_fillrun().obst.empty());
  for (LdmNode *n = ldm_tab.livehead, *next; n; n = next) {
    next = n->next;
    if (n != areanode_) ldm_killnode(n);
  }

  // A foreign trace across the area and a foreign L shape whose growing fails entirely (its
  // remnant box stands in): copper keeps D from both.
  trace(SIG, {{-100, 500}, {1100, 500}});
  const Outline ell = {{100, 100, 0}, {300, 100, 0}, {300, 200, 0},
                       {200, 200, 0}, {200, 300, 0}, {100, 300, 0}};
  polygon(LDM_POLY_COPPER, SIG,
          {{100, 100}, {300, 100}, {300, 200}, {200, 200}, {200, 300}, {100, 300}});
  ASSERT_EQ(fill(), 0);
  const std::vector<Outline> plain = stored();
  EXPECT_GE(plain.size(), 2u);
  for (LdmNode *n = ldm_tab.livehead, *next; n; n = next) {
    next = n->next;
    const LdmEntry *e = ldm_entry(n->POOL);
    if (e->TYP == LDM_ITEM_POLY && static_cast<const LdmPoly *>(e->data)->TYP == LDM_POLY_POWER)
      ldm_killnode(n);
  }
  led_fillgrowhook = failing;
  g_failmask = 0x1f;
  ASSERT_EQ(fill(), 0);
  polys = stored();
  EXPECT_GE(polys.size(), 2u);
  const Outline bar = {{-100, 495, 0}, {1100, 495, 0}, {1100, 505, 0}, {-100, 505, 0}};
  for (const Outline &p : polys) {
    for (const GeoPoint &q : p) EXPECT_LE(sd(area, q.x, q.y), 0.01);
    EXPECT_GE(gap(p, bar), d - 0.01);
    EXPECT_GE(gap(p, ell), d - 0.01);
    // Nothing inside the remnant's box: the missing quarter of the L stays free too.
    EXPECT_GT(sd(p, 250, 250), d);
  }
}

// Two overlapping fill areas filled one after the other, as the fill command does: the copper of
// the first (n16, area (-500,-500)-(300,300)) is foreign copper to the second (gnd) and keeps D
// from it. The opening by S + 0.01 rounds every convex corner of the first copper into a quarter
// arc of that radius, so its corner (300, 300) is the arc (300, 300 - g), centre (300 - g,
// 300 - g), (300 - g, 300); gnd's copper goes round it with the concave arc of the same centre
// and radius E, E - g = D + 0.01 mm - 0.01 from the first copper. The shared centre is an arc
// centre in both outlines, never copper.
TEST_F(FillDrv, CopperOfAnEarlierFillIsForeignCopperAtItsRoundedCorner) {
  lyt_ipar(24) = 0;
  const double d = 0.3 * MM, g = 0.1 * MM + 0.01, e = 0.4 * MM + MARGIN;
  LdmNode *first =
      polygon(LDM_POLY_FILL, N16, {{-500, -500}, {300, -500}, {300, 300}, {-500, 300}});
  const auto *fp = data<LdmPoly>(first);
  const Outline farea(fp->P, fp->P + fp->PN);
  ASSERT_EQ(led_filldriver(first, farea.data(), static_cast<int>(farea.size()), 0, 0,
                           LDM_POLY_POWER, N16, 0, -1, 0, first->RULEOBJID),
            0);
  ASSERT_EQ(fill(), 0);
  auto copperof = [](int net) {
    std::vector<Outline> out;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      const auto *p = static_cast<const LdmPoly *>(e->data);
      if (e->TYP == LDM_ITEM_POLY && p->TYP == LDM_POLY_POWER && p->TREE == net)
        out.emplace_back(p->P, p->P + p->PN);
    }
    return out;
  };
  const std::vector<Outline> early = copperof(N16), late = copperof(GND);
  ASSERT_EQ(early.size(), 1u);
  ASSERT_FALSE(late.empty());
  // The first copper: its area with four quarter-round corners.
  EXPECT_EQ(centres(early[0]), 4);
  for (const GeoPoint &q : early[0])
    if (q.type == GEO_PT_CORNER) {
      EXPECT_NEAR(sd(farea, q.x, q.y), 0, 0.05);
    }
  EXPECT_NEAR(sd(early[0], 300 - g + g * std::sqrt(0.5), 300 - g + g * std::sqrt(0.5)), 0, 0.05);
  int around = 0;
  for (const Outline &p : late) {
    EXPECT_GE(gap(p, early[0]), d - 0.01);
    for (const GeoPoint &q : p) {
      // Corners keep D from the first copper; only the centre of the arc round its corner comes
      // nearer (it is that corner's own centre).
      if (q.type == GEO_PT_CORNER) {
        EXPECT_GE(sd(early[0], q.x, q.y), d - 0.01) << q.x << "," << q.y;
      } else if (sd(early[0], q.x, q.y) < d) {
        EXPECT_EQ(q.type, GEO_PT_CW);
        EXPECT_NEAR(q.x, 300 - g, 0.05);
        EXPECT_NEAR(q.y, 300 - g, 0.05);
        ++around;
      }
    }
  }
  EXPECT_EQ(around, 1);
  // gnd's copper reaches into the overlap beside the corner, E from the corner's centre.
  const double c = 300 - g + e * std::sqrt(0.5);
  double best = 1e30;
  for (const Outline &p : late) best = std::min(best, std::fabs(sd(p, c, c)));
  EXPECT_NEAR(best, 0, 0.05);
}

TEST_F(FillDrv, AbortQuestionDeclinedRunsToTheEnd) {
  lyt_ipar(24) = 0;
  for (int i = 0; i < 20; ++i) trace(SIG, {{100.0 + 40 * i, 100}, {100.0 + 40 * i, 300}}, 4);
  plq_synthkey('x', 1, 0, 0);
  plq_synthkey('x', 0, 0, 0);
  lyvask::answer("n");
  ASSERT_EQ(fill(), 0);
  EXPECT_EQ(led_fillrun().abort, 0);
  EXPECT_EQ(vis_iactcount(), 0);  // the question was asked
  EXPECT_FALSE(stored().empty());
}

}  // namespace
