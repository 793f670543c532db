// Fuzz target of cfgbake's SETUP text reader: the input is a setup text, compiled (parse,
// checks, completion) without writing; the messages go to /dev/null.
#include <cstdint>
#include <string>

#include "cfb_int.h"
#include "ctl_fuzzfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string file = [] {
    ctlfuzz::quiet();
    return ctlfuzz::tempfile("cfbfuzz", ".def");
  }();
  if (!ctlfuzz::writefile(file, data, size)) return 0;
  ctl_reset();
  cfb_run(file.c_str());
  return 0;
}
