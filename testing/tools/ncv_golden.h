// Test support of the converters: golden files, the masked dumpel listing, and running a
// converter with its output split from its banner.
//
// VUX_UPDATE_GOLDEN=1 rewrites the golden files from the current output.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "ctl_testddb.h"
#include "tst_ctlrun.h"

namespace ncvtest {

inline std::string source(const std::string &rel) {
  const char *root = std::getenv("VUX_SOURCE_DIR");
  return std::string(root != nullptr ? root : ".") + "/" + rel;
}

// checkgolden: got equals the golden file rel (relative to the repository).
inline void checkgolden(const std::string &rel, const std::string &got) {
  std::string path = source(rel);
  if (std::getenv("VUX_UPDATE_GOLDEN") != nullptr) ctltest::writeFile(path, got);
  EXPECT_EQ(got, ctltest::readFile(path)) << "golden " << rel;
}

// listing: the dumpel listing of file (in dir) after its banner, the dates masked.
inline std::string listing(const std::string &dir, const std::string &file) {
  ctltest::RunResult r = ctltest::runProgram(dir, "dumpel", {file});
  std::string head = ctltest::banner(25, "LIST DESIGN DATABASE %s\n");
  EXPECT_EQ(r.out.substr(0, head.size()), head) << "dumpel did not run";
  std::string body = r.out.substr(std::min(r.out.size(), head.size()));
  return std::regex_replace(body, std::regex(R"(\(\d\d\.\d\d\.\d{4} / \d\d:\d\d:\d\d\))"),
                            "(date)");
}

// The output of a run after the banner; fails the test when the banner is not there.
inline std::string afterbanner(const ctltest::RunResult &r, const std::string &banner) {
  EXPECT_EQ(r.out.substr(0, banner.size()), banner) << r.out;
  return r.out.substr(std::min(r.out.size(), banner.size()));
}

// A line error as the tools print it.
inline std::string lineerror(int line, const std::string &text) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "Zeile %4d : FEHLER : %s!\n", line, text.c_str());
  return buf;
}

}  // namespace ncvtest
