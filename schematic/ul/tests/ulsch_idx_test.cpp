// The index hooks in process on the fixture plan: indexes that name nothing of their type read
// the preset values and end loops, and the running segment sums agree with plain lookups after
// many edits of the connection lines.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ldm_rule.h"
#include "sed_con.h"
#include "sed_elemio.h"
#include "sed_table.h"
#include "tst_files.h"
#include "uli_host.h"
#include "ulsch.h"
#include "ulsch_fixture.h"
#include "ulsch_int.h"

namespace {

enum { VUXPARAM = 0, C_BUSTAP = 15, C_CNET = 16, C_CONBASE = 17, C_CONSEG = 18, C_FIGURE = 19 };
enum { C_LEVEL = 21, C_NREF = 23, C_POINT = 24, C_POLY = 25, C_POOL = 26, C_TEXT = 28 };

class UlschIdx : public ::testing::Test {
 protected:
  void SetUp() override {
    ldm_ruleinit();
    ASSERT_EQ(ulschfix::write(dir.file("fixture.ddb").c_str()), 0);
    ASSERT_GE(sed_readelem(dir.file("fixture.ddb").c_str(), 800, "top", 0, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(uli_init(0x80, nullptr), 0);
    ulsch_install();
  }
  void TearDown() override {
    ulsch_segcache(1);
    uli_reset();
    sed_closeelem();
    sed_modelreset();
  }
  TstDir dir{"ulschidx"};
};

// A member read as text: "i:N", "d:X", "s:TEXT", "x:N" for an index, "-" when nothing was set.
std::string member(int type, int idx, int m, int ptype = -1, int pidx = -1) {
  UliCell c;
  uli_celltemplate(&c);
  c.type = ULI_VOID;
  c.slab = -1;
  const int rc = ptype < 0 ? uli_idxhooks.loadiv(type, idx, m, &c)
                           : uli_idxhooks.loadoiv(ptype, pidx, type, idx, m, &c);
  std::string out = rc < 0 ? "failed" : "-";
  if (rc == 0 && c.type == ULI_INT) out = "i:" + std::to_string(c.ival);
  if (rc == 0 && c.type == ULI_IDX) out = "x:" + std::to_string(c.ival);
  if (rc == 0 && c.type == ULI_DBL) out = "d:" + std::to_string(c.real);
  if (rc == 0 && c.type == ULI_STR) out = std::string("s:") + uli_cellstr(&c);
  uli_cellclear(&c);
  return out;
}

int next(int type, int idx) {
  int out = -2;
  EXPECT_EQ(uli_idxhooks.getidx(type, idx, &out), 0);
  return out;
}

int child(int ptype, int pidx, int type, int idx) {
  int out = -2;
  EXPECT_EQ(uli_idxhooks.getidxof(ptype, pidx, type, idx, &out), 0);
  return out;
}

TEST_F(UlschIdx, IndexesOfNothingReadThePresetAndEndLoops) {
  struct Case {
    int type, idx, m;
    const char *want;
  } cases[] = {
      {C_FIGURE, 9999, 11, "x:-1"},    // POOL of no element
      {C_FIGURE, -7, 8, "s:"},         // NAME
      {C_FIGURE, 3, 19, "i:0"},        // a macro has no node: TYP
      {C_NREF, 7, 5, "s:"},            // a polygon read as a named placement
      {C_NREF, 2, 5, "s:R1"},          // the real one
      {C_POLY, 2, 4, "i:0"},           // a placement read as a polygon: PN
      {C_CONSEG, 6, 7, "d:0.000000"},  // one past the last segment: X1
      {C_CONSEG, -1, 2, "x:-1"},       // CON
      {C_CNET, 9999, 3, "s:"},         // NAME
      {C_LEVEL, -1, 2, "i:0"},         // CNN
      {C_POOL, 99999, 11, "i:0"},      // TYP
      {VUXPARAM, 0, 0, "i:0"},         // no table registered
      {C_TEXT, 10, 99, "-"},           // a member outside the type
      {C_POINT, 0, 1, "d:0.000000"},   // a point without its polygon
  };
  for (const Case &c : cases) {
    EXPECT_EQ(member(c.type, c.idx, c.m), c.want) << c.type << " " << c.idx << " " << c.m;
  }
  // points through a polygon: inside and past its count, and through a parent of another type
  EXPECT_EQ(member(C_POINT, 3, 1, C_POLY, 7), "d:0.002646");
  EXPECT_EQ(member(C_POINT, 4, 1, C_POLY, 7), "d:0.000000");
  EXPECT_EQ(member(C_POINT, 0, 1, C_POLY, 2), "d:0.000000");
  EXPECT_EQ(member(C_POINT, 0, 1, C_NREF, 7), "d:0.000000");
  // loops: a stale index ends a global list, a stale or foreign parent has no children
  struct Loop {
    int ptype, pidx, type, idx, want;
  } loops[] = {
      {-1, -1, C_FIGURE, 9999, -1},     {-1, -1, C_FIGURE, -1, 2},
      {-1, -1, C_NREF, 4, 20},          {-1, -1, C_CONSEG, 5, -1},
      {-1, -1, C_CONSEG, -9, 0},        {C_POLY, 2, C_POINT, -1, -1},
      {C_POLY, 7, C_POINT, 3, -1},      {C_CONBASE, 7, C_CONSEG, -1, -1},
      {C_CONBASE, 13, C_CONSEG, -1, 2}, {C_CONBASE, 13, C_CONSEG, 2, -1},
      {C_LEVEL, 9999, C_CNET, -1, -1},  {C_NREF, 9999, 14, -1, -1},
  };
  for (const Loop &l : loops) {
    const int got = l.ptype < 0 ? next(l.type, l.idx) : child(l.ptype, l.pidx, l.type, l.idx);
    EXPECT_EQ(got, l.want) << l.ptype << " " << l.pidx << " " << l.type << " " << l.idx;
  }
}

// Every segment and bus tap member read with the running sums kept and walked plainly.
std::vector<std::string> segdump() {
  std::vector<std::string> out;
  for (int s = next(C_CONSEG, -1), guard = 0; s >= 0 && guard < 100000; s = next(C_CONSEG, s))
    for (int m = 0; m < 11; m++) out.push_back(member(C_CONSEG, s, m));
  for (int t = next(C_BUSTAP, -1); t >= 0; t = next(C_BUSTAP, t))
    for (int m = 0; m < 10; m++) out.push_back(member(C_BUSTAP, t, m));
  for (int l = next(C_CONBASE, -1); l >= 0; l = next(C_CONBASE, l))
    for (int s = child(C_CONBASE, l, C_CONSEG, -1); s >= 0; s = child(C_CONBASE, l, C_CONSEG, s))
      out.push_back(std::to_string(l) + ":" + std::to_string(s));
  return out;
}

TEST_F(UlschIdx, RunningSegmentSumsAgreeWithPlainLookupsAfterEdits) {
  std::mt19937 rng(85);
  std::uniform_int_distribution<int> coord(0, 40), len(1, 12), dir(0, 1);
  for (int round = 0; round < 60; round++) {
    for (int k = 0; k < 3; k++) {
      const int x = coord(rng) * 10, y = coord(rng) * 10, d = len(rng) * 10;
      const bool vertical = dir(rng) != 0;
      ASSERT_EQ(
          sed_addconseg(x, y, vertical ? x : x + d, vertical ? y + d : y, -1, 0, nullptr, nullptr),
          0);
    }
    ulsch_segcache(1);
    const std::vector<std::string> cached = segdump();
    ulsch_segcache(0);
    const std::vector<std::string> plain = segdump();
    ASSERT_EQ(cached, plain) << "round " << round;
    ASSERT_FALSE(cached.empty());
  }
}

}  // namespace
