// Fuzz target: typed net names with a range. The parse never reads past the text, never writes
// past its buffers, and a refused text leaves an empty name.
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>

#include "sed_netrange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  char name[8], suffix[8];
  SedNetRange r;
  const int res = sed_parsenetrange(text.c_str(), name, sizeof name, suffix, sizeof suffix, &r);
  assert(std::strlen(name) < sizeof name);
  if (res != 0) {
    assert(name[0] == 0);
  } else {
    assert(std::strlen(suffix) < sizeof suffix);
    assert(r.step != 0);
    assert(r.range || (r.start == 0 && r.end == 0 && r.step == 1));
  }
  return 0;
}
