// Test support of the module switch tests: the timer start that records the end timer instead of
// arming it, and the arguments a recording stub (tst_writeargstub) received once it ended.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plt_spawn.h"
#include "tst_files.h"
#include "utl_start.h"

namespace lyvtest {

inline int g_timerms = 0;  // the milliseconds of the last recorded timer
inline int recordtimer(int ms, void (*)()) {
  g_timerms = ms;
  return 7;
}

// The lines the stub of the last start wrote into argsfile, after it ended with 0; empty when
// nothing was started.
inline std::vector<std::string> stubargs(const std::string &argsfile) {
  if (utl_lastchild() == 0) return {};
  int code = -1;
  EXPECT_EQ(plt_childstatus(utl_lastchild(), true, &code), 1);
  EXPECT_EQ(code, 0);
  return tst_readlines(argsfile);
}

}  // namespace lyvtest
