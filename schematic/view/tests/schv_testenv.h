// Shared fixture of the schematic display tests: a temporary directory holding the test's dgr.dat
// (VUX_DGRLIB) and an alternative configuration directory, the colour table and display state
// at their start, and colour table elements written token by token.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ddb.h"
#include "sed_colors.h"
#include "sed_state.h"
#include "utl_path.h"

namespace schv {

// Writes a class 502 element of raw int tokens into file (created when missing).
inline void writetable(const std::string &file, const char *name, const std::vector<int> &toks) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ddb_elemcreate(h, DDB_CLASS_DGRCOLORS, name, 1), 0);
  for (int t : toks) ASSERT_EQ(ddb_writeint(h, t), 0);
  ASSERT_EQ(ddb_elemclose(h), 0);
  ASSERT_EQ(ddb_close(h), 0);
}

// Counts the event programs asked for, by code.
struct Events {
  std::vector<int> codes;
};
inline Events &events() {
  static Events e;
  return e;
}
inline int recordevent(int code) {
  events().codes.push_back(code);
  return 0;
}

class ColourEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/schvtestXXXXXX";
    dir_ = mkdtemp(tmpl);
    std::filesystem::create_directory(dir_ + "/alt");
    setenv("VUX_DGRLIB", dat().c_str(), 1);
    utl_pathreset();
    utl_setaltconfdir((dir_ + "/alt").c_str());
    ddb_reset();
    sed_statereset();
    sed_colordefaults();
    sed_shellops().runevent = recordevent;
    events().codes.clear();
  }
  void TearDown() override {
    utl_setaltconfdir(nullptr);
    ddb_reset();
    unsetenv("VUX_DGRLIB");
    utl_pathreset();
    std::filesystem::remove_all(dir_);
  }
  std::string dat() const { return dir_ + "/dgr.dat"; }
  std::string altdat() const { return dir_ + "/alt/dgr.dat"; }
  std::string dir_;
};

}  // namespace schv
