// Test support of the packager: the demo board prepared for a packaging run by the programs a
// user calls, shared by the independent check on the demo board and partmap's headless run.
// The helpers stop the calling test at a step that fails (call them inside
// ASSERT_NO_FATAL_FAILURE).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tst_files.h"
#include "tst_run.h"

namespace pkgtest {

// The demo's folder: VUX_SOURCE_DIR/demo/ ("./demo/" without it), with its "/".
inline std::string demoroot() {
  const char *src = std::getenv("VUX_SOURCE_DIR");
  return std::string(src ? src : ".") + "/demo/";
}

// The demo setup baked by cfgbake (into the file env's VUX_CFGBAKE names) and the demo board
// (demo/board.cdi) read by fremdin into dir/board.ddb; the programs run in dir with env.
inline void demoboard(const std::string &dir, const std::vector<std::string> &env) {
  const std::string root = demoroot();
  TstRun r = tst_runprogram(dir, "cfgbake", {root + "setup/cfgbake.def"}, env);
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_EQ(tst_writefile(dir + "/board.cdi", tst_readfile(root + "board.cdi")), 0);
  r = tst_runprogram(dir, "fremdin", {"board"}, env);
  ASSERT_EQ(r.code, 0) << r.out;
}

// dir/board.ddb made packable for layout "board": the blinker's logical netlist
// (demo/blinker.net) read by wiremorph, the demo library (demo/parts.def) compiled by defmake
// into the setup's library laylib.ddb of dir.
inline void packable(const std::string &dir, const std::vector<std::string> &env) {
  const std::string root = demoroot();
  ASSERT_EQ(tst_writefile(dir + "/board.net", tst_readfile(root + "blinker.net")), 0);
  ASSERT_EQ(tst_writefile(dir + "/parts.def", tst_readfile(root + "parts.def")), 0);
  TstRun r = tst_runprogram(dir, "wiremorph", {"board"}, env);
  ASSERT_EQ(r.code, 0) << r.out;
  r = tst_runprogram(dir, "defmake", {"parts.def", "laylib.ddb"}, env);
  ASSERT_EQ(r.code, 0) << r.out;
}

}  // namespace pkgtest
