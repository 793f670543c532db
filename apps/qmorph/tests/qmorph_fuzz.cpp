// Fuzz target of qmorph's reader: the input is split at its first zero byte into the part list
// and the net list (without one the net list is empty), both parsed into the model (nothing is
// written); the messages go to /dev/null. The scratch files are removed at exit.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ddb.h"
#include "ddb_hooks.h"
#include "fuzz_tmp.h"
#include "qmp_int.h"

namespace {

std::string scratch(const char *suffix) {
  return vux_fuzztmp("qmpfuzz." + std::to_string(getpid()) + suffix);
}

void cleanup() {
  for (const char *s : {".prt", ".net", ".ddb"}) unlink(scratch(s).c_str());
}

bool writefile(const std::string &path, const uint8_t *data, size_t size) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  std::fwrite(data, 1, size, f);
  return std::fclose(f) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool once = [] {
    std::freopen("/dev/null", "w", stdout);
    std::atexit(cleanup);
    ddb_setsync(0);
    wmp_msgs = qmp_msgs;
    return true;
  }();
  (void)once;
  const uint8_t *zero = static_cast<const uint8_t *>(std::memchr(data, 0, size));
  size_t first = zero != nullptr ? static_cast<size_t>(zero - data) : size;
  size_t rest = zero != nullptr ? size - first - 1 : 0;
  if (!writefile(scratch(".prt"), data, first) ||
      !writefile(scratch(".net"), zero != nullptr ? zero + 1 : data, rest))
    return 0;
  ctl_reset();
  qmp_readvalid(scratch(".ddb").c_str(), scratch(".prt").c_str(), scratch(".net").c_str());
  return 0;
}
