// Fuzz target of the call log replayer: arbitrary text is replayed against a fresh engine with
// the recording host. Every call must answer 0, a value, or -1 with an error kind; nothing may
// crash, hang or trip a sanitizer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "route_fakehost.h"
#include "route_replay.h"
#include "rte_int.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 20)) return 0;
  rte_testreset();
  rte_if.trkerrdone = 1;  // no error file from a fuzzed run
  fakehost_install();
  std::vector<ReplayCall> calls;
  route_replay(std::string(reinterpret_cast<const char *>(data), size), &calls, nullptr);
  for (const ReplayCall &c : calls)
    if (c.result < -1 || (c.result == -1 && c.kind == 0)) std::abort();
  rte_testreset();
  return 0;
}
