// Height check of a moved part against the placed ones, on the recorded drawing calls: body
// conflicts and height limits, "partdrcexc" of the placed part, layers (negative ones match),
// the moved part's own placement and a hidden error layer.
#include <string>

#include "ldm_box.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "led_height.h"
#include "led_prim.h"
#include "lyv_board.h"

namespace {

using namespace ldmitem;
using lyvtest::LyvTest;

constexpr double MM = 37.79527559055118;
constexpr int DOC = LDM_LAYER_DOC + 16;  // documentary layer 1, side 1
constexpr int FIXEDSTYLE = 323, MOVEDSTYLE = 259;

class Height : public LyvTest {
 protected:
  // A part macro whose body is a keepout square of half size 1 mm on layer.
  static int body(const char *name, int layer = DOC) {
    int m = macro(101, name);
    chain(m, {square(layer, 0, 0, MM)});
    return m;
  }
  static int square(int layer, double x, double y, double s) {
    return ldmitem::poly(LDM_POLY_KEEPOUT, layer,
                         {{x - s, y - s}, {x + s, y - s}, {x + s, y + s}, {x - s, y + s}});
  }
  static void rule(int cls, int obj, LdmNode *n, const char *pred, const std::string &value) {
    std::string text = std::string(":pcb_rules:") + pred + "=" + value + ";";
    ASSERT_EQ(ldm_setrule(cls, obj, n, pred, text.c_str(), 1), 0) << pred;
  }
  static void boxes() {
    ASSERT_EQ(ldm_macroboxes(), 0);
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) ASSERT_EQ(ldm_nodebox(n), 0);
  }
  // The rubber band's scan of the moved entry at (x, y): documentary layers only.
  static int moveat(int entry, double x, double y) {
    return ldm_scanentry(entry, x, y, 0, 0, 0, nullptr, led_heightcheckpoly, nullptr, nullptr,
                         nullptr, led_isdoclayer, nullptr);
  }
  // The fill styles of the recorded polygons in order, each checked for layer -10's colour in
  // exclusive-or mode.
  static std::vector<int> fills(const std::vector<VisRecord> &r) {
    std::vector<int> out;
    for (const VisRecord &x : only(r, "drawpoly")) {
      Poly p = poly(x);
      EXPECT_EQ(p.colour, lyvtest::kErr);
      EXPECT_EQ(p.rop, 3);
      out.push_back(p.mode);
    }
    return out;
  }
};

TEST_F(Height, OverlappingBodiesFillBothAreas) {
  int m = body("box");
  place(ref("U1", 0, 0, 0, 0, 0, m));
  int moved = ref("U2", 0, 0, 0, 0, 0, m);
  boxes();
  struct Case {
    const char *name;
    double x;
    std::vector<int> want;
  };
  const Case cases[] = {
      {"overlap", 1.5 * MM, {FIXEDSTYLE, MOVEDSTYLE}},
      {"apart", 3 * MM, {}},
  };
  for (const Case &c : cases) {
    auto r = rec([&] { EXPECT_EQ(moveat(moved, c.x, 0), 0) << c.name; });
    EXPECT_EQ(fills(r), c.want) << c.name;
    if (!c.want.empty()) {
      // The placed body, then the moved one at the pointer.
      auto polys = only(r, "drawpoly");
      EXPECT_NEAR(poly(polys[0]).x0, -MM, 0.01);
      EXPECT_NEAR(poly(polys[1]).x0, c.x - MM, 0.01);
    }
  }
}

TEST_F(Height, OnlyThePlacedPartsExceptionCounts) {
  int m = body("box");
  LdmNode *u1 = place(ref("U1", 0, 0, 0, 0, 0, m));
  int moved = ref("U2", 0, 0, 0, 0, 0, m);
  boxes();
  struct Case {
    const char *name;
    const char *placedexc;  // "partdrcexc" of the placed part
    std::vector<int> want;
  };
  const Case cases[] = {
      {"placed part names the moved one", "'U2'", {}},
      {"placed part names another", "'U3'", {FIXEDSTYLE, MOVEDSTYLE}},
  };
  for (const Case &c : cases) {
    rule(1, 0, u1, "partdrcexc", c.placedexc);
    auto r = rec([&] { EXPECT_EQ(moveat(moved, 1.5 * MM, 0), 0) << c.name; });
    EXPECT_EQ(fills(r), c.want) << c.name;
  }
}

TEST_F(Height, HeightLimitOfAPlacedArea) {
  struct Case {
    const char *name;
    const char *height;  // of the moved part's body area, metres
    std::vector<int> want;
  };
  const Case cases[] = {
      {"5 mm under a 3 mm limit", "0.005", {FIXEDSTYLE, MOVEDSTYLE}},
      {"exactly 3 mm", "0.003", {}},
  };
  for (const Case &c : cases) {
    ldmfix::resetall();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    ldm_elem.cls = DDB_CLASS_LAYOUTPLAN;
    int m = macro(101, "box");
    int area = square(DOC, 0, 0, MM);
    chain(m, {area});
    rule(2, area, nullptr, "height", c.height);
    LdmNode *limit = place(square(DOC, 0, 0, 2 * MM));
    rule(1, 0, limit, "heightlimit", "0.003");
    int moved = ref("U2", 0, 0, 0, 0, 0, m);
    boxes();
    auto r = rec([&] { EXPECT_EQ(moveat(moved, 0.5 * MM, 0), 0) << c.name; });
    EXPECT_EQ(fills(r), c.want) << c.name;
  }
}

TEST_F(Height, LayersOfThePlacedAreas) {
  struct Case {
    const char *name;
    int layer;  // of the placed keepout area
    bool conflict;
  };
  const Case cases[] = {
      {"same documentary layer", DOC, true},
      {"other documentary layer", DOC + 1, false},
      {"negative layer matches", -1, true},
  };
  for (const Case &c : cases) {
    ldmfix::resetall();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    ldm_elem.cls = DDB_CLASS_LAYOUTPLAN;
    int m = body("box");
    place(square(c.layer, 0, 0, MM));
    int moved = ref("U2", 0, 0, 0, 0, 0, m);
    boxes();
    auto r = rec([&] { EXPECT_EQ(moveat(moved, MM, 0), 0) << c.name; });
    EXPECT_EQ(fills(r).size(), c.conflict ? 2u : 0u) << c.name;
  }
}

TEST_F(Height, AMovedPlacedPartIsNotCheckedAgainstItself) {
  int m = body("box");
  LdmNode *u1 = place(ref("U1", 0, 0, 0, 0, 0, m));
  place(ref("U3", 4 * MM, 0, 0, 0, 0, m));
  boxes();
  // U1 moved by 1 mm still overlaps its old place: no conflict; moved next to U3: one.
  auto r = rec([&] { EXPECT_EQ(moveat(u1->POOL, MM, 0), 0); });
  EXPECT_TRUE(fills(r).empty());
  r = rec([&] { EXPECT_EQ(moveat(u1->POOL, 3 * MM, 0), 0); });
  EXPECT_EQ(fills(r), (std::vector<int>{FIXEDSTYLE, MOVEDSTYLE}));
}

TEST_F(Height, HiddenErrorLayerDrawsNothing) {
  int m = body("box");
  place(ref("U1", 0, 0, 0, 0, 0, m));
  int moved = ref("U2", 0, 0, 0, 0, 0, m);
  boxes();
  led_setlaycolor(LDM_LAYER_DRCERR, ~lyvtest::kErr);
  auto r = rec([&] { EXPECT_EQ(moveat(moved, MM, 0), 0); });
  EXPECT_EQ(count(r, "drawpoly"), 0);
}

}  // namespace
