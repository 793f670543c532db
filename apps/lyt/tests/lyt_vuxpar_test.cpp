// The editor parameters by number (vux_getintpar, vux_setintpar, vux_getdblpar, vux_setdblpar,
// vux_getstrpar, vux_setstrpar) as lyt answers them: every number of the integer, double and
// string tables through lyt's host table, the window library's share and the runtime's own
// numbers, with the setters' rules; a number answers -1 only where the table says so.
#include <gtest/gtest.h>

#include <string>

#include "ddb.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "ldm_types.h"
#include "led_state.h"
#include "lyt_cmd.h"
#include "lyt_shellfx.h"
#include "ul_call.h"
#include "ule.h"
#include "utl_path.h"

namespace {

class VuxPar : public lyttest::ShellTest {
 protected:
  UlCall c;
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_EQ(led_defaults(), 0);
    ASSERT_EQ(uli_init(0x40, nullptr), 0);
    ule_install();
    lyt_registerhost();
  }
  void TearDown() override {
    c.clear();
    ldm_setscanfilter(0);
    ldm_setpointcheckoff(0);
    utl_setaltconfdir("");
    uli_reset();
    ShellTest::TearDown();
  }
  int geti(int n, int *v) {
    int r = c.ri("vux_getintpar", {UlCall::I(n), UlCall::I(-12345)});
    *v = c.ai(2);
    return r;
  }
  int seti(int n, int v) { return c.ri("vux_setintpar", {UlCall::I(n), UlCall::I(v)}); }
  int getd(int n, double *v) {
    int r = c.ri("vux_getdblpar", {UlCall::I(n), UlCall::D(-12345)});
    *v = c.ad(2);
    return r;
  }
  int setd(int n, double v) { return c.ri("vux_setdblpar", {UlCall::I(n), UlCall::D(v)}); }
  // The text, or "<result>" when the getter fails.
  std::string gets(int n) {
    int r = c.ri("vux_getstrpar", {UlCall::I(n), UlCall::S("")});
    return r == 0 ? c.as(2) : "<" + std::to_string(r) + ">";
  }
  int sets(int n, const std::string &v) {
    return c.ri("vux_setstrpar", {UlCall::I(n), UlCall::S(v.c_str())});
  }
};

// Every integer number 0..52: a value written (the result the rule gives) and what is read
// back. Read-only numbers keep their value; booleans store 1; ranges refuse other values.
TEST_F(VuxPar, EveryIntegerNumberIsAnswered) {
  ldm_tab.depth = 20;
  ddb_error = DdbError{};
  const struct {
    int n, set, setrc, read;
  } cases[] = {
      {0, 5, 0, 1},    {1, 5, 0, 1},    {2, 3, 0, 1},    {3, 1, -1, 0},   {4, 2, 0, 2},
      {5, 7, 0, 1},    {6, 9, 0, 9},    {7, 3, 0, 3},    {8, 4, 0, 4},    {9, 2, 0, 1},
      {10, 1, -1, 0},  {11, 2, 0, 1},   {12, 16, -1, 0}, {13, 2, 0, 1},   {14, 0, -1, 0},
      {15, 3, -1, 0},  {16, 5, 0, 5},   {18, 4, 0, 4},   {19, 3, 0, 1},   {20, 2, 0, 1},
      {21, 6, 0, 1},   {22, 3, 0, 3},   {23, 5, 0, 5},   {24, 3, -1, 0},  {25, 6, 0, 6},
      {26, 7, 0, 7},   {27, 5, -1, 20}, {28, 3, 0, 3},   {29, 0, -1, 0},  {30, 2, 0, 1},
      {31, 3, -1, 0},  {32, 2, 0, 1},   {33, 8, 0, 8},   {34, 2, 0, 1},   {35, 2, 0, 1},
      {36, 2, 0, 1},   {37, 2, 0, 1},   {38, 2, 0, 1},   {39, 3, -1, 0},  {40, 2, 0, 1},
      {41, 1, -1, 47}, {42, 2, 0, 1},   {44, 2, 0, 1},   {45, 1, -1, 20}, {46, 1, -1, 0},
      {47, 2, 0, 1},   {48, 1, -1, 0},  {49, 1, -1, 0},  {51, 3, -1, 0},  {52, 1, 0, 1},
      {14, 9, 0, 9},   {15, 2, 0, 2},   {24, 2, 0, 2},   {29, 30, 0, 30}, {31, 2, 0, 2},
      {39, 1, 0, 1},   {51, 2, 0, 2},
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(k.n);
    EXPECT_EQ(seti(k.n, k.set), k.setrc);
    int v = 0;
    EXPECT_EQ(geti(k.n, &v), 0);
    EXPECT_EQ(v, k.read);
  }
  // Where the values live.
  EXPECT_EQ(led_st().suppressed, 1);
  EXPECT_EQ(ldm_scanset.filter, 1);
  EXPECT_EQ(ldm_getpointcheckoff(), 1);
  EXPECT_EQ(led_st().modified, 1);
  EXPECT_EQ(led_st().mirror, 2);
  EXPECT_EQ(led_st().loadmsgkind, 2);
  EXPECT_EQ(led_st().gridlines, 5);
  EXPECT_EQ(led_st().griddots, 6);
  // Counters and states that the editor keeps elsewhere.
  ldm_elem.dropped = 3;
  led_st().cmdlevel = 2;
  led_st().formmode = 1;
  for (auto [n, want] : {std::pair{18, 3}, {48, 2}, {3, 1}, {50, utl_altconfdir()[0] != 0}}) {
    int v = 0;
    EXPECT_EQ(geti(n, &v), 0);
    EXPECT_EQ(v, want) << n;
  }
  led_st().cmdlevel = 0;
  led_st().suppressed = 0;
  led_st().mirror = 0;
  // The tool bar button defined last, and the cancel request of the progress window.
  int v = 0;
  EXPECT_EQ(geti(17, &v), 0);
  EXPECT_EQ(seti(17, 4), 0);
  EXPECT_EQ(geti(43, &v), 0);
  // Outside the table.
  for (int n : {-1, 53, 1000}) {
    EXPECT_EQ(geti(n, &v), -1) << n;
    EXPECT_EQ(seti(n, 0), -1) << n;
  }
}

TEST_F(VuxPar, EveryDoubleNumberIsAnswered) {
  const double mm = 0.001;
  // Lengths in metres; 2 the zoom scale.
  const struct {
    int n;
    double set;
    int setrc;
    double read;
  } cases[] = {
      {2, 0.005, -1, 1.0},        {2, 2.5, 0, 2.5},  {3, -mm, -1, 0},
      {3, 0.5 * mm, 0, 0.5 * mm}, {4, mm, 0, mm},    {5, -2 * mm, 0, -2 * mm},
      {10, 4 * mm, 0, 4 * mm},    {11, 0.3, 0, 0.7},
  };
  led_st().zoom = 1.0;
  for (const auto &k : cases) {
    SCOPED_TRACE(k.n);
    EXPECT_EQ(setd(k.n, k.set), k.setrc);
    double v = 0;
    EXPECT_EQ(getd(k.n, &v), 0);
    EXPECT_NEAR(v, k.read, 1e-12);
  }
  EXPECT_NEAR(led_st().rubberwidth, 0.5 * LDM_UNITS_PER_MM, 1e-9);
  // The alignment distances: one on switches the other off; -1 while off.
  double x = 0, y = 0;
  EXPECT_EQ(getd(6, &x), 0);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(setd(6, mm), 0);
  EXPECT_EQ(getd(6, &x), 0);
  EXPECT_EQ(getd(7, &y), 0);
  EXPECT_NEAR(x, mm, 1e-12);
  EXPECT_EQ(y, -1);
  EXPECT_EQ(setd(7, 2 * mm), 0);
  EXPECT_EQ(getd(6, &x), 0);
  EXPECT_EQ(getd(7, &y), 0);
  EXPECT_EQ(x, -1);
  EXPECT_NEAR(y, 2 * mm, 1e-12);
  // The window library's numbers; 8 has no stored dialog to report.
  for (int n : {0, 1, 9, 12, 13}) EXPECT_EQ(getd(n, &x), 0) << n;
  EXPECT_EQ(getd(8, &x), -1);
  for (int n : {-1, 14}) EXPECT_EQ(getd(n, &x), -1) << n;
}

TEST_F(VuxPar, EveryStringNumberIsAnswered) {
  // The loaded element's comment and name.
  std::snprintf(ldm_elem.comment, sizeof ldm_elem.comment, "%s", "old");
  led_st().elemname = "board";
  led_st().modified = 0;
  EXPECT_EQ(gets(0), "old");
  EXPECT_EQ(gets(1), "board");
  EXPECT_EQ(sets(0, "old"), 0);
  EXPECT_EQ(led_st().modified, 0) << "the same comment changes nothing";
  EXPECT_EQ(sets(0, std::string(250, 'c')), 0);
  EXPECT_EQ(gets(0), std::string(200, 'c'));
  EXPECT_EQ(led_st().modified, 1);
  led_st().modified = 0;
  EXPECT_EQ(sets(0, ""), 0);
  EXPECT_EQ(gets(0), "");
  EXPECT_EQ(led_st().modified, 1) << "a comment was cleared";
  EXPECT_EQ(sets(1, std::string(45, 'n')), 0);
  EXPECT_EQ(gets(1), std::string(40, 'n'));
  EXPECT_EQ(std::string(lyt_buf().elemname), std::string(40, 'n'));
  // The message after the next load, at most 440 bytes.
  EXPECT_EQ(sets(9, std::string(500, 'm')), 0);
  EXPECT_EQ(gets(9), std::string(440, 'm'));
  EXPECT_EQ(led_st().loadmsg.size(), 440u);
  // Read-only numbers refuse a text; the write-only ones read -1.
  for (int n : {2, 3, 6, 15, 17, 18}) {
    EXPECT_NE(gets(n), "<-1>") << n;
    EXPECT_EQ(sets(n, "x"), -1) << n;
  }
  for (int n : {4, 5, 16}) {
    EXPECT_EQ(gets(n), "<-1>") << n;
    EXPECT_EQ(sets(n, "tip"), 0) << n;
  }
  for (int n : {8, 11, 12, 13, 14, 19, 20, 21}) {
    EXPECT_EQ(sets(n, "v" + std::to_string(n)), 0) << n;
    EXPECT_EQ(gets(n), "v" + std::to_string(n)) << n;
  }
  EXPECT_EQ(sets(7, "step"), 0);
  EXPECT_NE(gets(7), "<-1>");
  for (int n : {-1, 22}) EXPECT_EQ(gets(n), "<-1>") << n;
}

}  // namespace
