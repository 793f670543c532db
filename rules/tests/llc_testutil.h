// Test support of the logical library compiler: compiling a source text into a library of a
// temporary directory and capturing the printed lines.
#pragma once

#include <string>

#include "llc_lib.h"
#include "rules_testutil.h"
#include "utl_mem.h"

namespace llctest {

using rultest::readFile;
using rultest::readTokens;
using rultest::TempDir;
using rultest::writeFile;

struct Result {
  int rc;
  std::string out;
};

inline std::string &printed() {
  static std::string text;
  return text;
}
inline void capture(const char *text) { printed() += text; }

// Compiles source (as source text) into lib; the lines without the banner.
inline Result compileText(const std::string &lib, const std::string &source) {
  printed().clear();
  writeFile(lib + ".src", source);
  int rc = llc_compile(lib.c_str(), (lib + ".src").c_str(), nullptr, capture);
  return {rc, printed()};
}

// The printed definition of part, or "error" when the printer fails.
inline std::string print(const std::string &lib, const std::string &part, int width = 1000) {
  char *text = nullptr;
  int rc = llc_getlogpart(&text, lib.c_str(), part.c_str(), width);
  std::string out = text != nullptr ? text : "";
  utl_free(text);
  return rc < 0 ? "error:" + out : out;
}

}  // namespace llctest
