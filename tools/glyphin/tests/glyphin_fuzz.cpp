// Fuzz target of glyphin's font text reader: the input is a font text, parsed and checked
// without writing; the messages go to /dev/null.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "gli_int.h"

namespace {

std::string tempfile() {
  static std::string name;
  if (name.empty()) {
    char tmpl[] = "/tmp/glifuzz.XXXXXX.fon";
    int fd = mkstemps(tmpl, 4);
    if (fd >= 0) close(fd);
    name = tmpl;
    std::freopen("/dev/null", "w", stdout);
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
  ctl_reset();
  gli_readfont(file.c_str());
  return 0;
}
