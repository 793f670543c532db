// Fuzz target of the info tip: the input is the whole content of a design file, whose tip is
// built (open, counting, dates and comments of every class it reads).
#include <cstdint>
#include <string>

#include "ctl_fuzzfile.h"
#include "ddb.h"
#include "tip_build.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string file = ctlfuzz::tempfile("tipfuzz", ".ddb");
  if (!ctlfuzz::writefile(file, data, size)) return 0;
  std::string tip = tip_build(file.c_str());
  if (tip.size() > TIP_TEXTMAX) __builtin_trap();
  return 0;
}
