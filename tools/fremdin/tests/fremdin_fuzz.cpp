// Fuzz target of fremdin's Redac reader: the input is a Redac ASCII file, read and checked with
// its nets built (nothing is written); the messages go to /dev/null. The scratch files are
// removed at exit.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fdi_int.h"

namespace {

std::string scratch(const char *suffix) {
  return "/tmp/fdifuzz." + std::to_string(getpid()) + suffix;
}

void cleanup() {
  unlink(scratch(".cdi").c_str());
  unlink(scratch(".ddb").c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool once = [] {
    std::freopen("/dev/null", "w", stdout);
    std::atexit(cleanup);
    return true;
  }();
  (void)once;
  std::string cdi = scratch(".cdi"), ddb = scratch(".ddb");
  FILE *f = std::fopen(cdi.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  ctl_reset();
  fdi_model.fast = size % 2 == 0;
  if (fdi_read(ddb.c_str(), "", cdi.c_str()) == 0) (void)fdi_netlist("board");
  return 0;
}
