// Fuzz target of the info tip: the input is the whole content of a design file, whose tip is
// built (open, counting, dates and comments of every class it reads).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "ddb_int.h"
#include "tip_build.h"

namespace {

std::string tempfile() {
  static std::string name;
  if (name.empty()) {
    char tmpl[] = "/tmp/tipfuzz.XXXXXX.ddb";
    int fd = mkstemps(tmpl, 4);
    if (fd >= 0) close(fd);
    name = tmpl;
  }
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string file = tempfile();
  FILE *f = std::fopen(file.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::string tip = tip_build(file.c_str());
  if (tip.size() > TIP_TEXTMAX) __builtin_trap();
  return 0;
}
