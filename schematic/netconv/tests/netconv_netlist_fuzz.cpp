// Fuzz target of the layout netlist reader (class 200): arbitrary element tokens (see
// ncv_fuzztokens.h) read in block and old form; any input ends in a result, never a crash.
#include "ncv_fuzztokens.h"
#include "netconv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ncvfuzz::Scratch s;
  if (s.open(DDB_CLASS_PHYSNETLIST, "board", data, size) != 0) return 0;
  NcvNetlist nl;
  if (ncv_readnetlist(s.handle(), "board", &nl) == 0) (void)ncv_freetext(nl, 1);
  return 0;
}
