// The two readers of the suite's manufacturing data checks, gerbv and tracespace through
// scripts/gerbread/gerbread.mjs (installed by scripts/deps.sh), for the tests that run them
// (gerbread_artscope_test, apps/cam's gerbread_boards_test).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tst_child.h"

namespace gerbreadfx {

// A path of the source tree (VUX_SOURCE_DIR, else the current folder).
inline std::string source(const std::string &rel) {
  const char *src = std::getenv("VUX_SOURCE_DIR");
  return std::string(src ? src : ".") + "/" + rel;
}

// gerbread.mjs with args (options and files), run in folder dir; bounded by 300 s.
inline tstchild::Child read(const std::string &dir, std::vector<std::string> args) {
  args.insert(args.begin(), source("scripts/gerbread/gerbread.mjs"));
  return tstchild::spawnin(dir, "/usr/bin/node", args, {}, 300);
}

}  // namespace gerbreadfx

// GERBREAD_NEED(): skips the test without node; fails it when tracespace or gerbv is missing.
#define GERBREAD_NEED() \
  do { \
    if (access("/usr/bin/node", X_OK) != 0) GTEST_SKIP() << "node is not installed"; \
    ASSERT_TRUE(std::filesystem::is_directory( \
        gerbreadfx::source("scripts/gerbread/node_modules/@tracespace/plotter"))) \
        << "the second reader is not installed (scripts/deps.sh)"; \
    ASSERT_EQ(access("/usr/bin/gerbv", X_OK), 0) << "gerbv is not installed (scripts/deps.sh)"; \
  } while (0)
