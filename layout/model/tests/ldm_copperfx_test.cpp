// The copper comparison of the round-trip oracles (ldm_copperfx.h): a layout against itself,
// against a copy with a trace moved, widened or dropped, and with a hole moved or missing.
#include <gtest/gtest.h>

#ifdef VUX_HAVE_GEOS
#include <string>
#include <vector>

#include "ldm_copperfx.h"
#include "ldm_fixture.h"
#include "tst_files.h"

namespace {

using ldmfix::Pt;
using ldmfix::Toks;

// A layout of 1,000 x 1,000 units: a trace on each signal layer, a wide one of layer 1 at y,
// and two drill holes, the second at hx.
Toks board(double y, double width, bool second, double hx) {
  Toks t = ldmfix::header(0, 0, 1000, 1000);
  t.add(ldmfix::line(17, 0, width, -1, {{0, 100, y}, {0, 900, y}}));
  if (second) t.add(ldmfix::line(17, 1, 12, -1, {{0, 500, 100}, {0, 500, 900}}));
  t.add(ldmfix::drill(200, 200, 10, 0));
  t.add(ldmfix::drill(hx, 800, 10, 0));
  return t.add(ldmfix::end());
}

class CopperFx : public ::testing::Test {
 protected:
  void SetUp() override { h_ = GEOS_init_r(); }
  void TearDown() override {
    for (ldmfix::Copper *c : {&a_, &b_})
      for (GEOSGeometry *g : c->layer)
        if (g) GEOSGeom_destroy_r(h_, g);
    GEOS_finish_r(h_);
    ldmfix::resetall();
  }
  // Each pair in files of its own: a load keeps the traces in an element of their own beside
  // the layout, which a later write of the layout alone would not replace.
  void read(const Toks &src, const Toks &gen) {
    const std::string a = dir_.file("a" + std::to_string(n_) + ".ddb");
    const std::string b = dir_.file("b" + std::to_string(n_++) + ".ddb");
    for (ldmfix::Copper *c : {&a_, &b_})
      for (GEOSGeometry *&g : c->layer) {
        if (g) GEOSGeom_destroy_r(h_, g);
        g = nullptr;
      }
    ASSERT_EQ(ldmfix::write(a, 100, "a", src), 0);
    ASSERT_EQ(ldmfix::write(b, 100, "b", gen), 0);
    ASSERT_EQ(ldmfix::readcopper(h_, a, "a", &a_), 0);
    ASSERT_EQ(ldmfix::readcopper(h_, b, "b", &b_), 0);
  }
  GEOSContextHandle_t h_ = nullptr;
  ldmfix::Copper a_, b_;
  int n_ = 0;
  TstDir dir_{"ldmcopper"};
};

TEST_F(CopperFx, SameBoardIsEqual) {
  read(board(500, 20, true, 800), board(500, 20, true, 800));
  for (int l = 0; l < 2; l++) {
    ldmfix::CopperDiff d = ldmfix::comparecopper(h_, a_, b_, l);
    EXPECT_GT(a_.area[l], 0) << l;
    EXPECT_NEAR(d.diff, 0, 1e-6) << l;
    EXPECT_GT(d.bound, 0) << l;
  }
  // A trace of 800 x 20 with round ends: 16,000 plus a circle of radius 10.
  EXPECT_NEAR(a_.area[0], 16000 + 314.16, 2);
  EXPECT_EQ(ldmfix::matchholes(a_, b_), "");
  ASSERT_EQ(a_.holes.size(), 2u);
  EXPECT_DOUBLE_EQ(a_.holes[0][2], 20);
}

// Changes of the copper that the comparison must see, and one within a file unit it must not.
TEST_F(CopperFx, ChangesAgainstTheBound) {
  struct Case {
    const char *what;
    double y, width;
    bool second;
    int layer;
    bool equal;
  } cases[] = {
      {"trace moved by 0.04 units", 500.04, 20, true, 0, true},
      {"trace moved by 5 units", 505, 20, true, 0, false},
      {"trace twice as wide", 500, 40, true, 0, false},
      {"trace of layer 2 dropped", 500, 20, false, 1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    read(board(500, 20, true, 800), board(c.y, c.width, c.second, 800));
    if (HasFatalFailure()) return;
    ldmfix::CopperDiff d = ldmfix::comparecopper(h_, a_, b_, c.layer);
    EXPECT_EQ(d.diff >= 0 && d.diff < d.bound, c.equal)
        << d.diff << " against " << d.bound << ", copper " << a_.area[c.layer] << " and "
        << b_.area[c.layer];
  }
}

TEST_F(CopperFx, HolesMovedOrMissing) {
  read(board(500, 20, true, 800), board(500, 20, true, 800.05));
  EXPECT_EQ(ldmfix::matchholes(a_, b_), "");  // within one file unit
  read(board(500, 20, true, 800), board(500, 20, true, 810));
  EXPECT_EQ(ldmfix::matchholes(a_, b_), "no hole at 800, 800");
  Toks one = ldmfix::header(0, 0, 1000, 1000);
  one.add(ldmfix::drill(200, 200, 10, 0)).add(ldmfix::end());
  ldmfix::Copper c;
  ASSERT_EQ(ldmfix::write(dir_.file("c.ddb"), 100, "c", one), 0);
  ASSERT_EQ(ldmfix::readcopper(h_, dir_.file("c.ddb"), "c", &c), 0);
  EXPECT_EQ(ldmfix::matchholes(a_, c), "1 holes against 2");
  for (GEOSGeometry *g : c.layer)
    if (g) GEOSGeom_destroy_r(h_, g);
}

TEST_F(CopperFx, MissingLayoutFails) {
  ASSERT_EQ(ldmfix::write(dir_.file("a.ddb"), 100, "a", board(500, 20, true, 800)), 0);
  EXPECT_EQ(ldmfix::readcopper(h_, dir_.file("a.ddb"), "none", &a_), -1);
  EXPECT_EQ(ldmfix::readcopper(h_, dir_.file("none.ddb"), "a", &b_), -1);
}

}  // namespace
#else
TEST(CopperFx, NeedsGeos) { GTEST_SKIP() << "GEOS not found"; }
#endif
