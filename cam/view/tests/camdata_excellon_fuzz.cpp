// Fuzz target: Excellon drill and rout data. The first byte chooses mirror, coordinate mode and
// drill class; a read that reaches the end of the file is written back once as Excellon, Sieb &
// Meyer and rout data and as a tool table, and its holes are sorted.
#include <cstdint>

#include "cvw_drill.h"
#include "cvw_fixture.h"
#include "cvw_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  cvwfx::reset(1);
  if (size == 0) return 0;
  cvw_set.mirror = data[0] & 3;
  cvw_set.coordmode = (data[0] >> 2) & 1;
  int dclass = (data[0] >> 3) % 27;
  std::string text((const char *)data + 1, size - 1);
  if (cvwfx::drill(text, 1, dclass) == 1) {
    cvw_writeexcellon("/dev/null", dclass, 1, 0);
    cvw_writeexcellon("/dev/null", dclass, 0, 0);
    cvw_writeexcellon("/dev/null", dclass, 1, 1);
    cvw_writetools("/dev/null");
    cvw_sortholes();
  }
  return 0;
}
