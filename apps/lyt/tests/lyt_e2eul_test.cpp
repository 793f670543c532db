// The layout editor's User Language functions that store, change and delete elements, end to
// end: lyt runs tests/ul/e2e_ulstore.opk and e2e_ulchange.opk on the runner's fixture board (see
// lyt_edite2efx.h; here with the part definition dip16, the alternative package of netlist part
// u1). Each program makes its changes in one undo step; the runner compares the saved layout
// token by token after undo with the one before and after redo with the one after. The results
// the programs wrote and the elements read back from the saved layout are compared with the
// expected ones.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ldm_net.h"
#include "ldm_table.h"
#include "lyt_edite2efx.h"
#include "lyt_pkgfx.h"
#include "lyt_place.h"

namespace {

using lyte2e::EditE2e;
using lyte2e::Step;

constexpr double U = lyte2e::kUnitsPerMm;

class UlE2e : public EditE2e {
 protected:
  void SetUp() override {
    EditE2e::SetUp();
    if (HasFatalFailure()) return;
    const std::string f = dir.file("fixture.ddb");
    ASSERT_EQ(lyttest::writepackage(f, "dip16", 200), 0);
    ASSERT_EQ(ldmfix::write(f, 200, "board", netlist("dip16")), 0);
  }
  // Every item of snapshot n as a line: polygons "poly <kind> L<layer> t<net> <points>", paths
  // "path L<layer> w<width> <points>", texts "text <string> <x>,<y> L<layer> a<angle>
  // s<size> m<mirror>", vias "via <x>,<y>", parts "part <name> <macro> <x>,<y> a<angle>
  // m<mirror>", drill holes "drill <x>,<y>"; millimetres to 0.01, fixed items marked " fixed".
  std::vector<std::string> items(int n) {
    std::vector<std::string> v;
    char buf[400];
    auto mm = [](double u) { return std::lround(u / U * 100) / 100.0; };
    auto pts = [&](const LdmPoint *p, int pn) {
      std::string s;
      char pt[64];
      for (int i = 0; i < pn; i++) {
        std::snprintf(pt, sizeof pt, " %g,%g", mm(p[i].x), mm(p[i].y));
        s += pt;
      }
      return s;
    };
    eachplaced(n, [&](LdmNode *k) {
      const LdmEntry *e = ldm_entry(k->POOL);
      std::string s;
      switch (e->TYP) {
        case LDM_ITEM_POLY: {
          const auto *p = static_cast<const LdmPoly *>(e->data);
          std::snprintf(buf, sizeof buf, "poly %d L%d t%d m%d", p->TYP, p->LAYER, p->TREE, p->MVIS);
          s = std::string(buf) + pts(p->P, p->PN);
          break;
        }
        case LDM_ITEM_LINE: {
          const auto *p = static_cast<const LdmLine *>(e->data);
          std::snprintf(buf, sizeof buf, "path L%d w%g", p->LAYER, mm(p->WIDTH));
          s = std::string(buf) + pts(p->P, p->PN);
          break;
        }
        case LDM_ITEM_TEXT: {
          const auto *t = static_cast<const LdmText *>(e->data);
          std::snprintf(buf, sizeof buf, "text %s %g,%g L%d a%.3f s%g m%d", t->STR, mm(t->X),
                        mm(t->Y), t->LAYER, t->ANGLE, t->SIZE, t->MIRROR);
          s = buf;
          break;
        }
        case LDM_ITEM_UREF: {
          const auto *t = static_cast<const LdmVia *>(e->data);
          std::snprintf(buf, sizeof buf, "via %g,%g", mm(t->X), mm(t->Y));
          s = buf;
          break;
        }
        case LDM_ITEM_NREF: {
          const auto *t = static_cast<const LdmRef *>(e->data);
          std::snprintf(buf, sizeof buf, "part %s %s %g,%g a%.3f m%d", t->NAME,
                        lyt_defname(ldm_ownerpart(k->POOL)), mm(t->X), mm(t->Y), t->ANGLE,
                        t->MIRROR);
          s = buf;
          break;
        }
        case LDM_ITEM_DRILL: {
          const auto *t = static_cast<const LdmDrill *>(e->data);
          std::snprintf(buf, sizeof buf, "drill %g,%g", mm(t->X), mm(t->Y));
          s = buf;
          break;
        }
        default: return;
      }
      if (k->flags & LDM_NODE_FIXED) s += " fixed";
      v.push_back(s);
    });
    return v;
  }
  // The lines of the program's output that are no step lines.
  std::vector<std::string> results() const {
    std::vector<std::string> v;
    size_t at = 0;
    while (at < out.size()) {
      const size_t nl = out.find('\n', at);
      const std::string line = out.substr(at, nl == std::string::npos ? nl : nl - at);
      if (line.find(" snapshots ") == std::string::npos && line.find(':') == std::string::npos)
        v.push_back(line);
      if (nl == std::string::npos) break;
      at = nl + 1;
    }
    return v;
  }
};

// True when every line of want is among have.
::testing::AssertionResult contains(const std::vector<std::string> &have,
                                    const std::vector<std::string> &want) {
  for (const std::string &w : want)
    if (std::find(have.begin(), have.end(), w) == have.end())
      return ::testing::AssertionFailure() << "missing: " << w;
  return ::testing::AssertionSuccess();
}

TEST_F(UlE2e, ProgramsStoreElementsOfEveryKind) {
  const std::vector<Step> s = run("e2e_ulstore");
  ASSERT_EQ(s.size(), 1u) << out;
  const std::vector<std::string> results = {
      "copper 0", "keepout 0",        "power 0",   "docarea 0", "fill 0",
      "split 0",  "outline -1",       "docline 0", "path 0",    "text 0",
      "via 0",    "via unknown -2",   "a1 0",      "hash 0",    "hash again 0",
      "u1 -3",    "first unplaced 0", "drill -1"};
  EXPECT_EQ(UlE2e::results(), results);
  // Read back from the saved layout: the new elements, a1 with the netlist's package although
  // the program named another, a2 the first netlist part not placed, the docline cleaned.
  const std::vector<std::string> stored = {
      "poly 1 L0 t-1 m0 10,10 15,10 15,15 10,15",
      "poly 2 L1 t-1 m1 20,10 25,10 25,15 20,15",
      "poly 4 L0 t1 m0 30,10 35,10 35,15 30,15",
      "poly 6 L1040 t-1 m0 40,10 45,10 45,15 40,15",
      "poly 7 L1 t2 m0 50,10 55,10 55,15 50,15",
      "poly 9 L768 t1 m0 60,10 65,10 65,15 60,15",
      "poly 5 L1040 t-1 m0 10,30 30,30",
      "path L1 w0.5 10,30 30,30 30,40",
      "text hello 50,80 L1040 a0.000 s0.787402 m0",
      "via 60,60",
      "part # dip14 80,50 a0.000 m0",
      "part # dip14 80,70 a0.000 m0",
      "part a1 dip14 80,20 a0.000 m0",
      "part a2 dip14 100,20 a0.000 m1",
  };
  const std::vector<std::string> before = items(s[0].before), after = items(s[0].after);
  EXPECT_TRUE(contains(after, stored));
  EXPECT_EQ(after.size(), before.size() + stored.size());
  for (const std::string &x : stored)
    EXPECT_EQ(std::find(before.begin(), before.end(), x), before.end()) << x;
}

TEST_F(UlE2e, ProgramsChangeAndDeleteElementsInOneUndoStep) {
  const std::vector<Step> s = run("e2e_ulchange");
  ASSERT_EQ(s.size(), 1u) << out;
  const std::vector<std::string> results = {"u1 name text 0",
                                            "via pos 0",
                                            "via fix 0",
                                            "via mirror -1",
                                            "path size 0",
                                            "path layer 0",
                                            "path angle -2",
                                            "area pos 0",
                                            "area size 0",
                                            "area mirror 0",
                                            "text angle 0",
                                            "text size 0",
                                            "text mirror 0",
                                            "text layer 0",
                                            "text group 0",
                                            "drill delete 0 index -1",
                                            "u1 angle 0",
                                            "u1 mirror 0",
                                            "u1 fix 0",
                                            "u1 package 0",
                                            "u1 package again -7",
                                            "u1 rename -5",
                                            "a1 0",
                                            "a1 rename 0",
                                            "hash 0",
                                            "hash rename 0"};
  EXPECT_EQ(UlE2e::results(), results);
  const std::vector<std::string> before = items(s[0].before), after = items(s[0].after);
  EXPECT_TRUE(contains(before, {"part u1 dip14 26.46,26.46 a0.000 m0", "via 52.92,52.92",
                                "path L0 w0.26 52.92,52.92 66.15,52.92",
                                "text T 2.65,2.65 L1024 a0.000 s1 m0", "drill 79.37,79.37"}));
  // The copper area moved so that its first corner lies at (70, 70) mm and grown by 1 mm.
  EXPECT_TRUE(contains(
      after, {"part u1 dip16 26.46,26.46 a1.571 m1 fixed", "part k1 dip14 90,20 a0.000 m0",
              "part c7 dip14 90,60 a0.000 m0", "via 60,55 fixed",
              "path L1 w0.5 52.92,52.92 66.15,52.92", "text T 2.65,2.65 L1056 a0.500 s2 m1",
              "poly 1 L0 t-1 m2 76.29,69 76.29,76.29 69,76.29 69,69"}));
  EXPECT_EQ(after.size(), before.size() + 1) << "two parts more, the drill hole gone";
  for (const std::string &x : after) EXPECT_NE(x.rfind("drill", 0), 0u) << x;
  // What the program read back after its changes: the text in the group.
  EXPECT_NE(out.find("|5 T 2.646,2.646 L1056 a0.5000 m1 g1 f0"), std::string::npos) << out;
}

}  // namespace
