// Automatic placement and routing end to end: lyt runs as a child the programs
// tests/ul/e2e_route.opk (every part selected, "&Voll-Autoplace", "&Voll-Autorouter", saved)
// and tests/ul/e2e_routeundo.opk (routed, one step back) on a routing board written by the
// model's fixture builder: the fixture library with pad1 made a through pad, the outline
// 0..4000 square, via1 the standard via; parts u1, u2, u3 (dip14: pins 1 and 2 at -300 and
// +300 in x), u1 placed at (1000, 1000); nets n1 (u1.1, u2.1, u3.1) and n2 (u1.2, u2.2, u3.2).
// The saved layout is read back here: every part placed inside the outline without overlap
// and no open connection; the undone copy equals the board before the routing.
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
#include "lyt_childfx.h"
#include "lyt_edite2efx.h"
#include "lyt_routefx.h"
#include "tst_files.h"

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
  // The layout "board" with the parts placed as given.
  int writelayout(const std::vector<Placed> &placed) {
    Toks t;
    t.add(ldmfix::layers(2));
    t.add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
    t.add(ldmfix::drcdefaults(0)).add(ldmfix::font("standard"));
    t.add(ldmfix::poly(16, -2, 3, "", ldmls::square(0, 0, 4000)));
    t.add(ldmfix::viadef(0, "via1"));
    for (const Placed &p : placed) t.add(ldmfix::part(true, p.name, p.x, p.y, 0, 0, 0, "dip14"));
    return ldmfix::write(dir.file("fixture.ddb"), 100, "board", ldmls::layout(t));
  }

  void runprog(const std::string &prog) {
    lyttest::Child c =
        lyttest::runlyt(dir.path(), "fixture.ddb", "board", "OPK_QUIT:" + prog, "fixture.ddb");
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

}  // namespace
