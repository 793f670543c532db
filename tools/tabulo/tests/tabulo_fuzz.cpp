// Fuzz target of tabulo's description compiler: the input is a list description, compiled
// without running; the messages go to /dev/null.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tbg_int.h"

namespace {

std::string tempfile() {
  static std::string name;
  if (name.empty()) {
    char tmpl[] = "/tmp/tbgfuzz.XXXXXX.usf";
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
  tbg_compile(file.c_str());
  return 0;
}
