// Fuzz target of tabulo's description compiler: the input is a list description, compiled
// without running; the messages go to /dev/null.
#include <cstdint>
#include <string>

#include "ctl_fuzzfile.h"
#include "tbg_int.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string file = [] {
    ctlfuzz::quiet();
    return ctlfuzz::tempfile("tbgfuzz", ".usf");
  }();
  if (!ctlfuzz::writefile(file, data, size)) return 0;
  ctl_reset();
  tbg_compile(file.c_str());
  return 0;
}
