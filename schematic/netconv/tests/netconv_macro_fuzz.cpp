// Fuzz target of the part macro pin reader (class 101): arbitrary element tokens (see
// ncv_fuzztokens.h); any input ends in a result, never a crash.
#include "ncv_fuzztokens.h"
#include "netconv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ncvfuzz::Scratch s;
  if (s.open(DDB_CLASS_LAYOUTPART, "macro", data, size) != 0) return 0;
  std::vector<NcvMacroPin> pins;
  ncv_readmacropins(s.handle(), "macro", &pins);
  return 0;
}
