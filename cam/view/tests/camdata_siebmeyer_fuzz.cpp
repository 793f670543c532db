// Fuzz target: Sieb & Meyer drill data after a fixed tool table (tools 1 to 3); a read that
// reaches the end of the file is written back once.
#include <cstdint>

#include "cvw_drill.h"
#include "cvw_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  cvwfx::reset(1);
  static const char kTools[] = "/* tools */\n\n  1  0.80\n  2  1.00\n  3  3.20\n\n";
  cvw_readtoolsmem(kTools, sizeof kTools - 1);
  std::string text((const char *)data, size);
  if (cvwfx::drill(text, 0, 0) == 1) cvw_writeexcellon("/dev/null", 0, 0, 0);
  return 0;
}
