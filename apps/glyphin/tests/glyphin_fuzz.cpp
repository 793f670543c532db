// Fuzz target of glyphin's font text reader: the input is a font text, parsed and checked
// without writing; the messages go to /dev/null.
#include <cstdint>
#include <string>

#include "ctl_fuzzfile.h"
#include "gli_int.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string file = [] {
    ctlfuzz::quiet();
    return ctlfuzz::tempfile("glifuzz", ".fon");
  }();
  if (!ctlfuzz::writefile(file, data, size)) return 0;
  ctl_reset();
  gli_readfont(file.c_str());
  return 0;
}
