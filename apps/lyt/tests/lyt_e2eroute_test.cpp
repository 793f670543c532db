// Automatic placement and routing end to end: lyt runs as a child the programs
// tests/ul/e2e_route.opk (every part selected, "&Voll-Autoplace", "&Voll-Autorouter", saved),
// tests/ul/e2e_placesave.opk (the placement alone, saved; on an outline too small for the
// parts the board check fails) and tests/ul/e2e_routeundo.opk (routed, one step back) on a
// routing board written by the model's fixture builder: the fixture library with pad1 made a
// through pad, the outline 0..4000 square, via1 the standard via; parts u1, u2, u3 (dip14: pins
// 1 and 2 at -300 and +300 in x), u1 placed at (1000, 1000); nets n1 (u1.1, u2.1, u3.1) and n2
// (u1.2, u2.2, u3.2).
// The saved layout is read back here: every part placed inside the outline without overlap
// and no open connection; the undone copy equals the board before the routing.
// Members of the router's generated boards written as unrouted layout files (rtctl_fxlayout.h):
// "easy2" with every part unplaced under e2e_route and placed under tests/ul/e2e_routebatch.opk
// (a batch program "e, v, o(2)" run from the router menu), "demo" placed with fixed stubs and a
// keep-out under tests/ul/e2e_routeedit.opk (an edit, then as e2e_routeundo); the saved results
// checked with ldmtool (airlines, batch design rule check) and GEOS (footprint boxes apart and
// inside the outline, no trace in the keep-out).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ldm_airline.h"
#include "ldm_conn.h"
#include "ldm_elem.h"
#include "ldm_fixture.h"
#include "ldm_fx_drc.h"
#include "ldm_loadsave.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "lyt_edite2efx.h"
#include "lyt_routefx.h"
#include "tst_child.h"
#ifdef VUX_HAVE_GEOS
#include "route_geos.h"
#include "rtctl_fxlayout.h"
#endif
#include "tst_files.h"
#include "tst_run.h"

namespace {

using lyttest::openconnections;

using ldmtok::Toks;

struct Box {
  double x0, y0, x1, y1;
};

// The editing tests' fixture file, its board made the routing board.
class RouteE2e : public lyte2e::EditE2e {
 protected:
  void SetUp() override {
    EditE2e::SetUp();
    const std::string f = dir.file("fixture.ddb");
    Toks pad = ldmfix::header(-20, -20, 20, 20);
    pad.add(ldmfix::poly(16, -1, 1, "", {{0, 20, 0}, {1, 0, 0}, {0, -20, 0}, {1, 0, 0}}));
    ASSERT_EQ(ldmfix::write(f, 103, "pad1", pad.add(ldmfix::end())), 0);
    ASSERT_EQ(writelayout({{"u1", 1000, 1000}}), 0);
    ASSERT_EQ(ldmfix::write(f, 150, "board", Toks().add(ldmfix::end())), 0);
    const std::vector<ldmfix::FPin> pins = {{"1", 1}, {"2", 2}};
    std::vector<ldmfix::FPart> parts;
    for (const char *n : {"u1", "u2", "u3"}) parts.push_back({n, "dip14", -1, -1, {}, {}, pins});
    const std::vector<ldmfix::FNet> nets = {{"n1", 1}, {"n2", 2}};
    ASSERT_EQ(ldmfix::write(f, 200, "board", ldmfix::netlist(true, nets, parts, nullptr)), 0);
  }

  struct Placed {
    const char *name;
    double x, y;
  };
  // The layout "board" with the parts placed as given, its outline the square 0..size.
  int writelayout(const std::vector<Placed> &placed, double size = 4000) {
    Toks t;
    t.add(ldmfix::layers(2));
    t.add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
    t.add(ldmfix::drcdefaults(0)).add(ldmfix::font("standard"));
    t.add(ldmfix::poly(16, -2, 3, "", ldmls::square(0, 0, size)));
    t.add(ldmfix::viadef(0, "via1"));
    for (const Placed &p : placed) t.add(ldmfix::part(true, p.name, p.x, p.y, 0, 0, 0, "dip14"));
    return ldmfix::write(dir.file("fixture.ddb"), 100, "board", ldmls::layout(t));
  }

  void runprog(const std::string &prog) {
    tstchild::Child c =
        tstchild::runlyt(dir.path(), "fixture.ddb", "board", "OPK_QUIT:" + prog, "fixture.ddb");
    EXPECT_EQ(c.code, 0) << c.out;
    out = tst_readfile(dir.file(prog + ".out"));
  }

  // Layout name loaded here from a copy of the fixture file; f() runs on it, then it is unloaded.
  template <class F>
  void withlayout(const char *name, F f) {
    const std::string copy = dir.file("read.ddb");
    std::filesystem::copy_file(dir.file("fixture.ddb"), copy,
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_GE(ldm_loadelem(copy.c_str(), 100, name, nullptr, 0, 0, 0), 0) << name;
    f();
    ldm_unload();
    std::remove(copy.c_str());
  }

  // The footprint boxes (dip14: 1000 square around the origin) of the placed parts.
  static std::vector<Box> partboxes() {
    std::vector<Box> v;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (!e || e->TYP != LDM_ITEM_NREF || !e->data) continue;
      const auto *r = static_cast<const LdmRef *>(e->data);
      v.push_back({r->X - 500, r->Y - 500, r->X + 500, r->Y + 500});
    }
    return v;
  }

  std::string elemtokens(int cls, const char *name) {
    std::string t = ldmfix::dump(ldmfix::readtokens(dir.file("fixture.ddb"), cls, name));
    const std::string self = std::string("s ") + name + "\n";
    if (size_t at = t.find(self); at != std::string::npos) t.replace(at, self.size(), "s <self>\n");
    return t;
  }
};

TEST_F(RouteE2e, AProgramPlacesAndRoutesTheBoard) {
  runprog("e2e_route");
  EXPECT_EQ(out, "select 0\nplace 0\nroute 0\nqueue 0\nsave 0\n");
  withlayout("routed", [] {
    std::vector<Box> b = partboxes();
    ASSERT_EQ(b.size(), 3u) << "every part placed";
    for (size_t i = 0; i < b.size(); ++i) {
      EXPECT_TRUE(b[i].x0 >= 0 && b[i].y0 >= 0 && b[i].x1 <= 4000 && b[i].y1 <= 4000) << i;
      for (size_t j = i + 1; j < b.size(); ++j)
        EXPECT_TRUE(b[i].x1 <= b[j].x0 || b[j].x1 <= b[i].x0 || b[i].y1 <= b[j].y0 ||
                    b[j].y1 <= b[i].y0)
            << i << " overlaps " << j;
    }
    EXPECT_EQ(openconnections(), 0);
    // The batch design rule check finds nothing on the routed board.
    char *text = nullptr;
    size_t size = 0;
    FILE *f = open_memstream(&text, &size);
    ASSERT_TRUE(f);
    EXPECT_EQ(ldmfix::drcrun("batch", f), 0);
    std::fclose(f);
    const std::string report = text ? text : "";
    std::free(text);
    EXPECT_NE(report.find(", 0 records"), std::string::npos) << report;
  });
}

// A board outline with room for u1 alone: the placement (tests/ul/e2e_placesave.opk) leaves u2
// and u3 unplaced, and the board check fails the saved result, naming the missing parts and
// their pins.
TEST_F(RouteE2e, AnOutlineTooSmallForThePartsFailsTheBoardCheck) {
  ASSERT_EQ(writelayout({{"u1", 700, 700}}, 1400), 0);
  runprog("e2e_placesave");
  EXPECT_EQ(out, "select 0\nplace 0\nqueue 0\nsave 0\n");
  TstRun d = tst_runprogram(dir.path(), "ldmtool", {"drc", "fixture.ddb", "placed", "batch"});
  EXPECT_EQ(d.code, 1) << d.out;
  EXPECT_NE(d.out.find("\nAnzahl fehlender Bauteile ......: 2\n"), std::string::npos) << d.out;
  EXPECT_NE(d.out.find("\nAnzahl fehlender Netzlistenpins : 4\n"), std::string::npos) << d.out;
}

TEST_F(RouteE2e, RoutingIsOneUndoStep) {
  ASSERT_EQ(writelayout({{"u1", 1000, 1000}, {"u2", 1000, 2200}, {"u3", 2600, 1600}}), 0);
  runprog("e2e_routeundo");
  EXPECT_EQ(out, "before 0\nroute 0\nrouted 0\nundo 0\nundone 0\n");
  withlayout("routed", [] { EXPECT_EQ(openconnections(), 0); });
  for (int cls : {100, 150, 200}) {
    SCOPED_TRACE(cls);
    EXPECT_EQ(elemtokens(cls, "undone"), elemtokens(cls, "before"));
  }
  EXPECT_NE(elemtokens(150, "routed"), elemtokens(150, "before")) << "the routing is saved";
}

#ifdef VUX_HAVE_GEOS

// The GEOS polygon of a box, made in g.
GEOSGeometry *geosbox(RtGeos &g, const Box &b) {
  return g.polygon({{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}});
}

// A family member written over the fixture file's "board".
class FamilyE2e : public RouteE2e {
 protected:
  void writemember(const char *member, const FxLayoutOpts &o) {
    board = rt_board(member, 1, 1.0);
    ASSERT_GT(board.w, 0);
    ASSERT_EQ(rtctl_writefx(dir.file("fixture.ddb"), board, o, &stubs), 0);
  }
  // ldmtool's airlines and batch design rule check of layout name: no open connection, no
  // error record.
  void checkrouted(const char *name) {
    TstRun a = tst_runprogram(dir.path(), "ldmtool", {"airlines", "fixture.ddb", name});
    EXPECT_EQ(a.code, 0) << a.out;
    EXPECT_NE(a.out.find("\nairlines 0\n"), std::string::npos) << a.out;
    TstRun d = tst_runprogram(dir.path(), "ldmtool", {"drc", "fixture.ddb", name, "batch"});
    EXPECT_EQ(d.code, 0) << d.out;
    EXPECT_EQ(d.out, "batch: result 0, 0 records\n");
  }
  // The footprint boxes of the loaded layout's placed parts (quarter turns exact).
  std::vector<Box> placedboxes() const {
    std::vector<Box> v;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (!e || e->TYP != LDM_ITEM_NREF || !e->data) continue;
      const auto *r = static_cast<const LdmRef *>(e->data);
      if (r->NAME[0] != 'p') continue;
      const int p = std::atoi(r->NAME + 1) - 1;
      if (p < 0 || p >= int(board.parts.size())) continue;
      double x0, y0, x1, y1;
      rtctl_fxbox(board, p, &x0, &y0, &x1, &y1);
      const double c = std::cos(r->ANGLE), s = std::sin(r->ANGLE);
      Box b{1e30, 1e30, -1e30, -1e30};
      for (double x : {x0, x1})
        for (double y : {y0, y1}) {
          const double bx = r->X + x * c - y * s, by = r->Y + x * s + y * c;
          b = {std::min(b.x0, bx), std::min(b.y0, by), std::max(b.x1, bx), std::max(b.y1, by)};
        }
      v.push_back(b);
    }
    return v;
  }
  // The loaded layout's fixed traces as stubs (net left 0).
  static std::vector<FxStub> fixedtraces() {
    std::vector<FxStub> v;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (!e || e->TYP != LDM_ITEM_LINE || !(n->flags & LDM_NODE_FIXED)) continue;
      const auto *l = static_cast<const LdmLine *>(e->data);
      if (l->PN == 2) v.push_back({0, l->P[0].x, l->P[0].y, l->P[1].x, l->P[1].y});
    }
    return v;
  }
  FxBoard board;
  std::vector<FxStub> stubs;
};

TEST_F(FamilyE2e, UnplacedPartsArePlacedApartAndRouted) {
  FxLayoutOpts o;
  o.unplaced = true;
  ASSERT_NO_FATAL_FAILURE(writemember("easy2", o));
  runprog("e2e_route");
  EXPECT_EQ(out, "select 0\nplace 0\nroute 0\nqueue 0\nsave 0\n");
  checkrouted("routed");
  withlayout("routed", [this] {
    std::vector<Box> b = placedboxes();
    ASSERT_EQ(b.size(), board.parts.size()) << "every part placed";
    RtGeos g;
    GEOSGeometry *outline = geosbox(g, {0, 0, board.w, board.h});
    std::vector<GEOSGeometry *> geo;
    // Boxes that touch may share a sliver of float rounding (positions are stored as floats).
    for (const Box &x : b)
      geo.push_back(geosbox(g, {x.x0 + 1e-3, x.y0 + 1e-3, x.x1 - 1e-3, x.y1 - 1e-3}));
    for (size_t i = 0; i < geo.size(); ++i) {
      EXPECT_EQ(GEOSCovers_r(g.h(), outline, geo[i]), 1) << "part " << i << " inside the outline";
      for (size_t j = i + 1; j < geo.size(); ++j)
        EXPECT_NE(GEOSIntersects_r(g.h(), geo[i], geo[j]), 1) << i << " overlaps " << j;
    }
  });
}

TEST_F(FamilyE2e, ABatchProgramRoutesThePlacedBoard) {
  ASSERT_NO_FATAL_FAILURE(writemember("easy2", FxLayoutOpts()));
  runprog("e2e_routebatch");
  EXPECT_EQ(out, "list 0\nrun 0\nqueue 0\nsave 0\n");
  checkrouted("routed");
}

// The program edits the board first: the undone copy equals the board before the routing with
// the edit.
TEST_F(FamilyE2e, FixedRoutingAndKeepOutStayAndTheUndoneCopyEqualsTheEditedBoard) {
  FxLayoutOpts o;
  o.fixedstubs = 2;
  o.keepouts = {{0, 0, -1, 100, 100, 400, 300}};
  ASSERT_NO_FATAL_FAILURE(writemember("demo", o));
  ASSERT_EQ(stubs.size(), 2u);
  runprog("e2e_routeedit");
  EXPECT_EQ(out, "edit 0\nbefore 0\nroute 0\nrouted 0\nundo 0\nundone 0\n");
  // The edit kept by the step back: the first keep-out fixed.
  withlayout("undone", [] {
    const LdmNode *n = ldm_tab.livehead;
    for (; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (e && e->TYP == LDM_ITEM_POLY &&
          static_cast<const LdmPoly *>(e->data)->TYP != LDM_POLY_OUTLINE)
        break;
    }
    ASSERT_TRUE(n);
    EXPECT_TRUE(n->flags & LDM_NODE_FIXED);
  });
  checkrouted("routed");
  withlayout("routed", [this, &o] {
    std::vector<FxStub> fixed = fixedtraces();
    ASSERT_EQ(fixed.size(), stubs.size()) << "the fixed traces kept";
    for (size_t i = 0; i < fixed.size(); ++i) {
      EXPECT_NEAR(fixed[i].x0, stubs[i].x0, 1e-3);
      EXPECT_NEAR(fixed[i].y0, stubs[i].y0, 1e-3);
      EXPECT_NEAR(fixed[i].x1, stubs[i].x1, 1e-3);
      EXPECT_NEAR(fixed[i].y1, stubs[i].y1, 1e-3);
    }
    RtGeos g;
    const FxArea &k = o.keepouts[0];
    GEOSGeometry *keepout = geosbox(g, {k.x0, k.y0, k.x1, k.y1});
    int traces = 0;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (!e || e->TYP != LDM_ITEM_LINE) continue;
      ++traces;
      const auto *l = static_cast<const LdmLine *>(e->data);
      std::vector<GeoXY> pts;
      for (int i = 0; i < l->PN; ++i) pts.push_back({l->P[i].x, l->P[i].y});
      EXPECT_NE(GEOSIntersects_r(g.h(), keepout, g.line(pts)), 1) << "a trace in the keep-out";
    }
    EXPECT_GT(traces, int(stubs.size())) << "routed";
  });
  for (int cls : {100, 150, 200}) {
    SCOPED_TRACE(cls);
    EXPECT_EQ(elemtokens(cls, "undone"), elemtokens(cls, "before"));
  }
}

#endif  // VUX_HAVE_GEOS

}  // namespace
