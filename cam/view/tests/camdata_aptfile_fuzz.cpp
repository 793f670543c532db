// Fuzz target: plain aperture files; the records defined are listed in the report.
#include <cstdint>

#include "cvw_apt.h"
#include "cvw_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  cvwfx::reset(1);
  cvw_aptfilemem((const char *)data, size);
  cvw_aptreport(1);
  return 0;
}
