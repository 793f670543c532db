// ule_hostadd: a program's share of the host table goes over the shell's part, member by member.
#include <gtest/gtest.h>

#include <cstring>

#include "ule.h"

namespace {

int color1(int) { return 1; }
int color2(int) { return 2; }
void redraw1() {}
const char *savename() { return "s"; }

TEST(HostAdd, SetMembersReplaceTheOthersStay) {
  ule_reset();
  static const UleIntPar pars[3] = {};
  ule_host.getcolor = color1;
  ule_host.redraw = redraw1;
  ule_host.intpars = pars;
  ule_host.nintpars = 3;
  ule_hostadd({.getcolor = color2, .savename = savename});
  EXPECT_EQ(ule_host.getcolor, color2);
  EXPECT_EQ(ule_host.savename, savename);
  EXPECT_EQ(ule_host.redraw, redraw1);
  EXPECT_EQ(ule_host.intpars, pars);
  EXPECT_EQ(ule_host.nintpars, 3);
  ule_hostadd({});  // nothing set: nothing changes
  EXPECT_EQ(ule_host.getcolor, color2);
  EXPECT_EQ(ule_host.nintpars, 3);
  ule_reset();
}

// Every member is carried: a table with all bytes set lands whole in an empty one, but for the
// padding after each of the three counts (4 bytes each on this platform).
TEST(HostAdd, EveryMemberIsCarried) {
  UleHost all;
  std::memset(static_cast<void *>(&all), 0x11, sizeof all);
  std::memset(static_cast<void *>(&ule_host), 0, sizeof ule_host);
  ule_hostadd(all);
  const auto *b = reinterpret_cast<const unsigned char *>(&ule_host);
  int zero = 0, set = 0;
  for (size_t i = 0; i < sizeof ule_host; i++) (b[i] == 0 ? zero : b[i] == 0x11 ? set : zero) += 1;
  EXPECT_EQ(zero, 3 * 4);
  EXPECT_EQ(set + zero, int(sizeof ule_host));
  ule_reset();
}

}  // namespace
