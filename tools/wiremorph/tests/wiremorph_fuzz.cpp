// Fuzz target of wiremorph's logical netlist reader: the input is a logical netlist, parsed
// into the model (nothing is written); the messages go to /dev/null. The scratch files are
// removed at exit.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ddb_int.h"
#include "wmp_int.h"

namespace {

std::string scratch(const char *suffix) {
  return "/tmp/wmpfuzz." + std::to_string(getpid()) + suffix;
}

void cleanup() {
  unlink(scratch(".net").c_str());
  unlink(scratch(".ddb").c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool once = [] {
    std::freopen("/dev/null", "w", stdout);
    std::atexit(cleanup);
    ddbi_setsync(0);
    return true;
  }();
  (void)once;
  std::string net = scratch(".net");
  FILE *f = std::fopen(net.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  ctl_reset();
  wmp_readnet(scratch(".ddb").c_str(), net.c_str());
  return 0;
}
