// Documentary keepouts, part heights and part placement: overlapping bodies with and without
// "partdrcexc", height limits with "heightlimit", "heightoff", "heightpcb" and "partheightoff",
// the flag bits of documentary keepouts, the board side from "$partside" and the package.
#include <map>
#include <string>

#include "drc_run_board.h"
#include "ldm_rule.h"

namespace {

using namespace drcfx;

constexpr int DOC = LDM_LAYER_DOC + 16;  // documentary layer 1, side 1

class PlaceTest : public DrcBoard {
 protected:
  // A part macro whose body is a keepout square of half size s on layer DOC.
  int body(const char *name, double s, int subtyp = 0) {
    int m = macro(101, name);
    int k = square(LDM_POLY_KEEPOUT, DOC, 0, 0, s, subtyp);
    chain(m, {k});
    bodies[name] = k;
    return m;
  }
  static void rule(int cls, int obj, LdmNode *n, const char *pred, const std::string &value) {
    std::string text = std::string(":pcb_rules:") + pred + "=" + value + ";";
    ASSERT_EQ(ldm_setrule(cls, obj, n, pred, text.c_str(), 1), 0) << pred;
  }
  int batch() {
    EXPECT_EQ(drc_batch(0, 5, marker, nullptr), 0);
    return drc_errcount();
  }
  std::map<std::string, int> bodies;
};

TEST_F(PlaceTest, OverlappingBodiesAndPartExceptions) {
  int m = body("box", MM);
  LdmNode *u1 = put(ref("U1", 0, 0, 0, 0, 0, m));
  LdmNode *u2 = put(ref("U2", 1.5 * MM, 0, 0, 0, 0, m));
  put(ref("U3", 10 * MM, 0, 0, 0, 0, m));
  boxes();
  ASSERT_EQ(batch(), 1);
  std::vector<Rec> r = records();
  EXPECT_EQ(r[0].kind, DRC_ERR_DOCDIST);
  EXPECT_EQ(r[0].layer, DOC);
  EXPECT_TRUE(names(DRC_ERR_DOCDIST, u1, u2));
  EXPECT_NEAR(r[0].box[0], 0.5 * MM - D03, 0.01);  // the overlap of the grown boxes
  EXPECT_NEAR(r[0].box[2], MM + D03, 0.01);
  // "partdrcexc" on either part names the other.
  rule(1, 0, u1, "partdrcexc", "'U2'");
  EXPECT_EQ(batch(), 0);
  ASSERT_EQ(ldm_setrulestr(1, 0, u1, "partdrcexc", "", ""), 0);
  EXPECT_EQ(batch(), 1);
  rule(1, 0, u2, "partdrcexc", "'U1'");
  EXPECT_EQ(batch(), 0);
  rule(1, 0, u2, "partdrcexc", "'U3'");
  EXPECT_EQ(batch(), 1);
}

// A height-limited area of the layout (3 mm) over a part body whose macro area has a height.
TEST_F(PlaceTest, HeightLimits) {
  struct Case {
    const char *name;
    const char *height;         // of the part's body area, metres
    const char *heightpcb;      // of the body area, or null
    double thick;               // board thickness, metres
    const char *partheightoff;  // of the placed part, or null
    int want;
  } cases[] = {
      {"5 mm under a 3 mm limit", "0.005", nullptr, 0, nullptr, DRC_ERR_HEIGHT},
      {"exactly 3 mm", "0.003", nullptr, 0, nullptr, 0},
      {"2.5 mm raised by 1 mm", "0.0025", nullptr, 0, "0.001", DRC_ERR_HEIGHT},
      {"2.5 mm raised by 0.4 mm", "0.0025", nullptr, 0, "0.0004", 0},
      {"3.5 mm less a 1.6 mm board", "0.0035", "1", 0.0016, nullptr, 0},
      {"3.5 mm, heightpcb 0", "0.0035", "0", 0.0016, nullptr, DRC_ERR_HEIGHT},
  };
  for (const Case &c : cases) {
    fresh();
    ldm_elem.pcbthick = c.thick;
    int m = body("box", MM);
    rule(2, bodies["box"], nullptr, "height", c.height);
    if (c.heightpcb) rule(2, bodies["box"], nullptr, "heightpcb", c.heightpcb);
    LdmNode *part = put(ref("U1", 0, 0, 0, 0, 0, m));
    if (c.partheightoff) rule(1, 0, part, "partheightoff", c.partheightoff);
    LdmNode *area = put(square(LDM_POLY_KEEPOUT, DOC, 0.5 * MM, 0, MM));
    rule(1, 0, area, "heightlimit", "0.003");
    boxes();
    ASSERT_EQ(drc_batch(0, 5, marker, nullptr), 0) << c.name;
    EXPECT_EQ(drc_errcount(), c.want ? 1 : 0) << c.name;
    if (c.want) {
      EXPECT_TRUE(names(c.want, part, area)) << c.name;
      EXPECT_EQ(records()[0].err, 0) << c.name;
    }
  }
}

// Two parts whose bodies overlap in plan; heights decide whether they meet.
TEST_F(PlaceTest, StackedBodies) {
  struct Case {
    const char *name;
    const char *h1, *off2, *h2;  // U1 height; U2 lower edge and height (metres, null unset)
    int want;
  } cases[] = {
      {"no height rules", nullptr, nullptr, nullptr, 1},
      {"U2 starts above U1", "0.002", "0.003", "0.002", 0},
      {"U2 starts inside U1", "0.002", "0.001", "0.002", 1},
  };
  for (const Case &c : cases) {
    fresh();
    int m1 = body("b1", MM), m2 = body("b2", MM);
    LdmNode *u1 = put(ref("U1", 0, 0, 0, 0, 0, m1));
    LdmNode *u2 = put(ref("U2", MM, 0, 0, 0, 0, m2));
    // U1's height on the placed part; U2's on its macro area.
    if (c.h1) rule(1, 0, u1, "height", c.h1);
    if (c.off2) rule(2, bodies["b2"], nullptr, "heightoff", c.off2);
    if (c.h2) rule(2, bodies["b2"], nullptr, "height", c.h2);
    boxes();
    ASSERT_EQ(drc_batch(0, 5, marker, nullptr), 0) << c.name;
    EXPECT_EQ(drc_errcount(), c.want) << c.name;
    if (c.want) {
      EXPECT_TRUE(names(DRC_ERR_DOCDIST, u1, u2)) << c.name;
    }
  }
}

TEST_F(PlaceTest, FlagBitsOfDocumentaryKeepouts) {
  struct Case {
    int f1, f2, want;
  } cases[] = {{1, 2, 0}, {1, 3, 1}, {1, 0, 1}, {0, 0, 1}, {6, 2, 1}};
  for (const Case &c : cases) {
    fresh();
    put(square(LDM_POLY_KEEPOUT, DOC, 0, 0, MM, c.f1));
    put(square(LDM_POLY_KEEPOUT, DOC, MM, 0, MM, c.f2));
    boxes();
    ASSERT_EQ(drc_batch(0, 5, marker, nullptr), 0);
    EXPECT_EQ(drc_errcount(), c.want) << "flags " << c.f1 << " and " << c.f2;
    if (c.want) {
      EXPECT_EQ(records()[0].flags, c.f1 & c.f2);
    }
  }
  // Another documentary layer or side never meets.
  fresh(0);
  put(square(LDM_POLY_KEEPOUT, DOC, 0, 0, MM));
  put(square(LDM_POLY_KEEPOUT, DOC + 1, 0, 0, MM));
  put(square(LDM_POLY_KEEPOUT, DOC + 16, 0, 0, MM));
  boxes();
  ASSERT_EQ(drc_batch(0, 5, marker, nullptr), 0);
  EXPECT_EQ(drc_errcount(), 0);
}

// "$partside" and the package of the netlist part.
TEST_F(PlaceTest, PartSideAndPartType) {
  struct Case {
    const char *name;
    const char *side;  // "$partside", null none
    int mirror;
    bool alt;  // placed with another package than the netlist's
    std::vector<int> want;
  } cases[] = {
      {"bottom part placed on top", "bottom", 0, false, {DRC_ERR_PARTSIDE}},
      {"bottom part mirrored", "bottom", 1, false, {}},
      {"top part mirrored", "top", 1, false, {DRC_ERR_PARTSIDE}},
      {"top part on top", "top", 0, false, {}},
      {"another package on the right side", "top", 0, true, {DRC_ERR_PARTTYPE}},
      {"another package on the wrong side", "top", 1, true, {DRC_ERR_PARTTYPE, DRC_ERR_PARTSIDE}},
  };
  for (const Case &c : cases) {
    fresh(0);
    ldmfix::Attrs attrs;
    if (c.side) attrs.push_back({"$partside", c.side});
    ASSERT_EQ(netlist(path("n.ddb"), {}, {{"U1", "pkg", -1, -1, {}, attrs, {}}}), 0);
    int pkg = body("pkg", MM);
    int alt = body("alt", 2 * MM);
    ASSERT_EQ(ldm_net.parts[0].MACRO, pkg);
    LdmNode *u = put(ref("U1", 5 * MM, 0, 0, 0, c.mirror, c.alt ? alt : pkg));
    boxes();
    ASSERT_EQ(drc_batch(0, 5, marker, nullptr), 0) << c.name;
    std::vector<int> kinds;
    for (const Rec &r : records()) {
      kinds.push_back(r.kind);
      EXPECT_EQ(r.fig1, u);
      EXPECT_EQ(r.fig2, u);
      EXPECT_EQ(r.layer, -1);
      const double s = c.alt ? 2 * MM : MM;
      EXPECT_NEAR(r.box[0], 5 * MM - s, 0.01) << c.name;
      EXPECT_NEAR(r.box[2], 5 * MM + s, 0.01) << c.name;
    }
    EXPECT_EQ(kinds, c.want) << c.name;
  }
}

}  // namespace
