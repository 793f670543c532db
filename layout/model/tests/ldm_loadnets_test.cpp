// Nets of vias and traces on a load without connectivity cache: the nets they were stored with
// are forgotten and each takes the net of its tree, so that the first load (which generates the
// connectivity and saves the cache) and every later one (which takes the cache) show the same
// connectivity, airlines and design rule errors, and the saved file carries the nets found.
#include <map>
#include <tuple>

#include "drc.h"
#include "ldm_airline.h"
#include "ldm_loadsave.h"

using namespace ldmls;

namespace {

constexpr int N1 = 1, GND = 2, WIDE = 3;  // net numbers; WIDE asks for 2 mm of clearance
constexpr double MM = 37.79527559055118;  // internal units per millimetre

// The board "B", its vias and traces stored with nets, no connectivity cache; power layer 768
// carries gnd.
//   u1: an SMD part whose only pin (gnd) has no drill; a trace joins it to via v1, whose drill
//       alone joins the pin to the power layer and so to u2's pin 1.
//   u2: pins 1 (gnd, joined to the power layer by its own drill) and 2 (n1); a trace from pin 2
//       to via v2, on the other layer to (3300,3000) and (1000,3000), where u3's SMD pin (n1)
//       takes it on that layer.
//   A floating trace, stored with the net "wide", lies 0.8 mm beside the n1 trace: with no net
//   it keeps the default clearance of 0.3 mm; with wide's 2 mm it would be an error.
class LoadNets : public LoadSaveTest {
 protected:
  void SetUp() override {
    LoadSaveTest::SetUp();
    ASSERT_EQ(writelibrary(file_), 0);
    Toks smd = ldmfix::header(-50, -50, 50, 50);
    smd.add(ldmfix::part(true, "p", 0, 0, 0, 0, 0, "pad1", false, 103)).add(ldmfix::end());
    Toks sm = ldmfix::header(-50, -50, 50, 50);
    sm.add(ldmfix::part(true, "1", 0, 0, 0, 0, 0, "smd1", false, 102)).add(ldmfix::end());
    ASSERT_EQ(ldmfix::write(file_, 102, "smd1", smd), 0);
    ASSERT_EQ(ldmfix::write(file_, 101, "sm", sm), 0);
    std::vector<std::string> pow(12, "");
    pow[0] = "gnd";
    Toks body;
    body.add(ldmfix::layers(2)).add(ldmfix::powlayers(12, pow));
    body.add(ldmfix::drcdefaults(3, 0.3 * MM, 0.3 * MM, 0.3 * MM));
    body.add(ldmfix::poly(16, -2, 3, "", square(0, 0, 4000)));
    body.add(ldmfix::part(true, "u1", 1000, 1000, 0, 0, 0, "sm"));
    body.add(ldmfix::part(true, "u2", 3000, 1000, 0, 0, 0, "dip14"));
    body.add(ldmfix::part(true, "u3", 1000, 3000, 0, 0, 0, "sm"));
    ASSERT_EQ(ldmfix::write(file_, 100, "B", layout(body)), 0);
    const double y = 3000 + 10 + 0.8 * MM;  // half the widths and 0.8 mm beside the n1 trace
    Toks tr = ldmfix::line(17, 0, 10, GND, {{0, 1000, 1000}, {0, 1500, 1000}});
    tr.add(ldmfix::via(true, 1500, 1000, 0, 0, 0, "via1", false, true, GND));
    tr.add(ldmfix::line(17, 0, 10, N1, {{0, 3300, 1000}, {0, 3300, 2000}}));
    tr.add(ldmfix::via(true, 3300, 2000, 0, 0, 0, "via1", false, true, N1));
    tr.add(ldmfix::line(17, 1, 10, N1, {{0, 3300, 2000}, {0, 3300, 3000}, {0, 1000, 3000}}));
    tr.add(ldmfix::line(17, 1, 10, WIDE, {{0, 2000, y}, {0, 2600, y}}));
    ASSERT_EQ(ldmfix::write(file_, 150, "B", tr.add(ldmfix::end())), 0);
    std::vector<ldmfix::FNet> nets = {{"n1", N1}, {"gnd", GND}, {"wide", WIDE, 0, 2 * MM}};
    std::vector<ldmfix::FPart> parts = {{"u1", "sm", -1, -1, {}, {}, {{"1", GND}}},
                                        {"u2", "dip14", -1, -1, {}, {}, {{"1", GND}, {"2", N1}}},
                                        {"u3", "sm", -1, -1, {}, {}, {{"1", N1}}}};
    ASSERT_EQ(ldmfix::write(file_, 200, "B", ldmfix::netlist(true, nets, parts)), 0);
  }
  int loadB() { return ldm_loadelem(file_.c_str(), 100, "B", nullptr, 0, 0, 0); }

  // The record TREE of each via and path, in list order.
  static std::vector<int> itemnets() {
    std::vector<int> out;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (e->TYP == LDM_ITEM_UREF) out.push_back(static_cast<const LdmVia *>(e->data)->TREE);
      if (e->TYP == LDM_ITEM_LINE) out.push_back(static_cast<const LdmLine *>(e->data)->TREE);
    }
    return out;
  }
  // The net of each via's and path's tree (-1 none), and the nets of the nodes, in list order.
  static std::vector<int> treenets(bool nodenets = false) {
    std::vector<int> out;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const int typ = ldm_entry(n->POOL)->TYP;
      if (typ != LDM_ITEM_UREF && typ != LDM_ITEM_LINE) continue;
      const int net = n->LEVN == 1 ? ldm_net.treemap[n->levinline] : -9;
      out.push_back(nodenets ? n->TREE : net < 0 ? -1 : net);
    }
    return out;
  }
  // The airlines of every net as (net, x1, y1, x2, y2), after they are computed.
  static std::vector<std::tuple<int, float, float, float, float>> airlines() {
    EXPECT_EQ(ldm_updmincon(nullptr), 0);
    std::vector<std::tuple<int, float, float, float, float>> out;
    for (int i = 0; i < ldm_net.nnets; i++)
      for (int a = ldm_net.nets[i].UNRPOOL; a >= 0; a = ldm_entry(a)->NXT) {
        const auto *l = static_cast<const LdmLine *>(ldm_entry(a)->data);
        out.emplace_back(ldm_net.nets[i].NUMBER, l->P[0].x, l->P[0].y, l->P[1].x, l->P[1].y);
      }
    return out;
  }
  // The batch check's errors as (kind, layer, required distance, found distance).
  static std::vector<std::tuple<int, int, float, float>> errors() {
    drc_resetsettings();
    EXPECT_EQ(drc_batch(0, 0, nullptr, nullptr), 0);
    std::vector<std::tuple<int, int, float, float>> out;
    for (int e = drc_errhead(); e >= 0; e = drc_errnext(e)) {
      const DrcError *r = drc_errrecord(e);
      out.emplace_back(drc_errtyp(r), r->LAYER, r->CHKDIST, r->ERRDIST);
    }
    return out;
  }
};

TEST_F(LoadNets, FirstLoadGivesViasAndTracesTheNetsOfTheirTrees) {
  ASSERT_FALSE(exists(file_, 151, "B"));
  ASSERT_EQ(loadB(), 0);
  ASSERT_TRUE(exists(file_, 151, "B"));
  // In list order: the trace and via of u1 (gnd through the power layer), the traces and the
  // via of n1, the floating trace.
  const std::vector<int> want = {GND, GND, N1, N1, N1, -1};
  EXPECT_EQ(itemnets(), want);
  EXPECT_EQ(treenets(), want);
  EXPECT_EQ(treenets(true), want);
  // u1's pin reaches u2's pin 1 through v1 and the power layer: gnd needs no airline, nor n1.
  const auto lines = airlines();
  EXPECT_TRUE(lines.empty()) << std::get<0>(lines.front());
  const auto errs = errors();
  EXPECT_TRUE(errs.empty()) << std::get<2>(errs.front()) << " " << std::get<3>(errs.front());
  const std::vector<int> conn = trees();

  // The second load takes the cache and finds the same.
  ASSERT_EQ(loadB(), 0);
  EXPECT_EQ(trees(), conn);
  EXPECT_EQ(itemnets(), want);
  EXPECT_EQ(airlines(), lines);
  EXPECT_EQ(errors(), errs);

  // The saved traces element holds the nets found.
  ldm_discard();
  ASSERT_EQ(ldmfix::load(file_, 100, "B"), 0);
  EXPECT_EQ(itemnets(), want);
}

}  // namespace
