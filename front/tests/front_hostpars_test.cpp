// The parameter rows routix and cam keep alike over their own shell records: numbers, rules and
// ranges, the accessors reaching the program's record and the display state, the limits of the
// texts, and a program's own rows joined in by number.
#include <gtest/gtest.h>

#include <string>

#include "led_hostpars.h"

namespace {

struct Shell {
  int repeat = 0;
  std::string nextmod[3];
};
Shell &shell() {
  static Shell s;
  return s;
}
int modified() { return 7; }
void setmodified(int) {}
int own0() { return 40; }

constexpr auto kInts = led_switchintpars<shell>(modified, setmodified);
constexpr auto kJoined =
    led_parsjoin(kInts, std::array<UleIntPar, 2>{{{50, own0, nullptr, ULE_PAR_READONLY, 0, 0},
                                                  {0, own0, nullptr, ULE_PAR_BOOL, 0, 1}}});
constexpr auto kTexts = led_switchstrpars<shell>(440, 200, 40);

TEST(HostPars, SharedIntegerRowsByNumberWithTheirRules) {
  struct Case {
    int number, rule, lo, hi;
    bool setter;
  } cases[] = {
      {2, ULE_PAR_RANGE, 0, 2, true},      {21, ULE_PAR_BOOL, 0, 1, true},
      {31, ULE_PAR_RANGE, 0, 2, true},     {34, ULE_PAR_BOOL, 0, 1, true},
      {48, ULE_PAR_READONLY, 0, 0, false},
  };
  ASSERT_EQ(kInts.size(), std::size(cases));
  for (size_t i = 0; i < kInts.size(); i++) {
    SCOPED_TRACE(cases[i].number);
    EXPECT_EQ(kInts[i].number, cases[i].number);
    EXPECT_EQ(kInts[i].rule, cases[i].rule);
    EXPECT_EQ(kInts[i].lo, cases[i].lo);
    EXPECT_EQ(kInts[i].hi, cases[i].hi);
    EXPECT_NE(kInts[i].get, nullptr);
    EXPECT_EQ(kInts[i].set != nullptr, cases[i].setter);
  }
  EXPECT_EQ(kInts[1].get, modified);
  EXPECT_EQ(kInts[1].set, setmodified);
  // 34 is the program's repeat request, 48 the display state's command depth.
  kInts[3].set(1);
  EXPECT_EQ(shell().repeat, 1);
  EXPECT_EQ(kInts[3].get(), 1);
  shell().repeat = 0;
  led_st().cmdlevel = 3;
  EXPECT_EQ(kInts[4].get(), 3);
  led_st().cmdlevel = 0;
}

TEST(HostPars, OwnRowsJoinInByNumber) {
  const int order[] = {0, 2, 21, 31, 34, 48, 50};
  ASSERT_EQ(kJoined.size(), std::size(order));
  for (size_t i = 0; i < kJoined.size(); i++) EXPECT_EQ(kJoined[i].number, order[i]) << i;
  EXPECT_EQ(kJoined.back().get(), 40);
}

TEST(HostPars, TextRowsWithTheirLimitsReachTheNextSwitchTexts) {
  const int numbers[] = {9, 11, 12, 13}, limits[] = {440, 200, 40, 200};
  for (size_t i = 0; i < kTexts.size(); i++) {
    EXPECT_EQ(kTexts[i].number, numbers[i]);
    EXPECT_EQ(kTexts[i].limit, limits[i]);
  }
  EXPECT_EQ(kTexts[2].set("part"), 0);
  EXPECT_EQ(shell().nextmod[1], "part");
  shell().nextmod[2] = "dir";
  EXPECT_STREQ(kTexts[3].get(), "dir");
  EXPECT_EQ(kTexts[0].set("geladen"), 0);
  EXPECT_EQ(led_st().loadmsg, "geladen");
  EXPECT_STREQ(kTexts[0].get(), "geladen");
}

}  // namespace
