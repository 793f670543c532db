// What a key-bound program reads of an input in progress: dgr_getinputdata during a point input
// with a rubber band and during the group placement, dgr_getgroupdata during the group
// placement; both answer -1 once the input has ended.
#include <cmath>
#include <string>
#include <vector>

#include "dgr_placefx.h"
#include "led_state.h"
#include "sed_elemio.h"
#include "sed_group.h"
#include "sed_input.h"
#include "sed_ul.h"
#include "ul_tables.h"
#include "ule.h"
#include "uli_host.h"
#include "uli_test.h"

using namespace dgrtest;

namespace {

constexpr double M = ULI_TOMETRES;
constexpr int kKey = 107;  // a letter: it starts the program bound to it

// A call of handler name with nargs fresh cells of the types given ('d' double, 'i' int): its
// result and the cells afterwards (the values written into the references).
struct Called {
  int rc = 0;
  std::vector<UliCell> cells;
  double d(int n) const { return cells[n - 1].real; }
  int i(int n) const { return cells[n - 1].ival; }
};
Called callrefs(const char *name, const std::string &types) {
  UliTestProg p;
  for (auto it = types.rbegin(); it != types.rend(); ++it) {
    UliCell c;
    uli_celltemplate(&c);
    c.type = *it == 'd' ? ULI_DBL : ULI_INT;
    uli_cellnorm(&c);
    uli_pushval(p, &c);
  }
  UliCell *res = uli_cellalloc();
  uli_gethandler(opk_findsysfunc(name))(p, res);
  Called out;
  out.rc = res->ival;
  for (size_t k = 1; k <= types.size(); k++)
    out.cells.push_back(*uli_param(p, static_cast<int>(k)));
  uli_cellfree(&res);
  uli_stackfree(p);
  return out;
}

constexpr char kInputTypes[] = "dddidddiiddddiddddi";
constexpr char kGroupTypes[] = "ddddiddii";

std::vector<Called> g_input, g_group;
int keyprog(int, int, const char *) {
  g_input.push_back(callrefs("dgr_getinputdata", kInputTypes));
  g_group.push_back(callrefs("dgr_getgroupdata", kGroupTypes));
  return 0;
}

class UlInput : public PlaceInput {
 protected:
  void SetUp() override {
    PlaceInput::SetUp();
    startinput({}, true);
    ASSERT_EQ(uli_init(0x80, nullptr), 0);
    ule_install();
    sed_ulinstall();
    kept_ = led_shellops().runulprog;
    led_shellops().runulprog = keyprog;
    g_input.clear(), g_group.clear();
  }
  void TearDown() override {
    led_shellops().runulprog = kept_;
    uli_reset();
    ule_reset();
    PlaceInput::TearDown();
  }
  static void key() { ASSERT_EQ(vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, kKey, 0x80), 0); }
  int (*kept_)(int, int, const char *) = nullptr;
};

TEST_F(UlInput, InputDataOfABandInput) {
  EXPECT_EQ(callrefs("dgr_getinputdata", kInputTypes).rc, -1);
  key();
  placeclick(mm(50), mm(50));
  const double shape[] = {5000, 6000, 7000, 8000};
  ASSERT_EQ(sed_placepoint(SED_RB_RECT, 1000, 2000, 3000, 4000, shape, SED_FREECODE), 0);
  ASSERT_EQ(g_input.size(), 1u);
  const Called &c = g_input[0];
  EXPECT_EQ(c.rc, 0);
  EXPECT_NEAR(c.d(1), 1000 * M, 1e-12);
  EXPECT_NEAR(c.d(2), 2000 * M, 1e-12);
  EXPECT_EQ(c.d(3), 0.0);
  EXPECT_NEAR(c.d(5), 7000 * M, 1e-12);
  EXPECT_NEAR(c.d(6), 8000 * M, 1e-12);
  EXPECT_EQ(c.d(7), 0.0);
  EXPECT_EQ(c.i(9), SED_RB_RECT);
  EXPECT_NEAR(c.d(10), 3000 * M, 1e-12);
  EXPECT_NEAR(c.d(11), 4000 * M, 1e-12);
  EXPECT_NEAR(c.d(12), 5000 * M, 1e-12);
  EXPECT_NEAR(c.d(13), 6000 * M, 1e-12);
  // no group placement runs
  EXPECT_EQ(g_group[0].rc, -1);
  EXPECT_EQ(callrefs("dgr_getinputdata", kInputTypes).rc, -1);
}

TEST_F(UlInput, GroupDataDuringTheGroupPlacement) {
  r1_->flags |= SED_NODE_GROUP;
  const std::string file = path("g.ddb");
  ASSERT_EQ(sed_writeelem(file.c_str(), "$group$", 1, mm(100), mm(100)), 0);
  r1_->flags &= static_cast<unsigned char>(~SED_NODE_GROUP);
  sed_grpplace().refx = mm(100);
  sed_grpplace().refy = mm(90);
  placeentry(8);  // mirror on
  placeentry(5);  // a quarter turn right
  key();
  placeclick(mm(150), mm(120));
  ASSERT_EQ(sed_placegroup("p", 0, 0, file.c_str(), SED_CLASS_PLAN, "$group$"), 0);
  ASSERT_EQ(g_group.size(), 1u);
  const Called &g = g_group[0];
  EXPECT_EQ(g.rc, 0);
  EXPECT_NEAR(g.d(1), mm(100) * M, 1e-12);
  EXPECT_NEAR(g.d(2), mm(90) * M, 1e-12);
  EXPECT_NEAR(g.d(3), 1.5 * M_PI, 1e-9);
  EXPECT_EQ(g.d(4), 1.0);
  EXPECT_EQ(g.i(5), 1);
  EXPECT_EQ(g.d(6), 0.0);
  EXPECT_EQ(g.d(7), 0.0);
  EXPECT_EQ(g.i(8), -1);
  EXPECT_EQ(g.i(9), 0);
  // the band of the placement: the group hanging at the pointer from the reference point
  const Called &in = g_input[0];
  EXPECT_EQ(in.rc, 0);
  EXPECT_GE(in.i(9), 0);
  EXPECT_NEAR(in.d(1), mm(100) * M, 1e-12);
  EXPECT_NEAR(in.d(2), mm(90) * M, 1e-12);
  EXPECT_EQ(callrefs("dgr_getgroupdata", kGroupTypes).rc, -1);
}

}  // namespace
