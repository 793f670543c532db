// Fuzz target: tool tables; a table read whole is written back once.
#include <cstdint>

#include "cvw_drill.h"
#include "cvw_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  cvwfx::reset(1);
  if (cvw_readtoolsmem(data, size) == 0) cvw_writetools("/dev/null");
  return 0;
}
