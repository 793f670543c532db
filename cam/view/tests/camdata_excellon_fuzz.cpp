// Fuzz target: Excellon drill and rout data. The first byte chooses mirror, coordinate mode and
// drill class; a read that reaches the end of the file is written back once as Excellon, Sieb &
// Meyer and rout data and as a tool table, and its holes are sorted when they are few (the sort
// is quadratic in the holes of a tool: a short file with a repeat asks for up to a million).
#include <cstdint>

#include "cvw_drill.h"
#include "cvw_fixture.h"
#include "cvw_model.h"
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
    int holes = 0;
    for (int t = 0; t < cvw_model.tools.count; t++) holes += cvw_model.tools[t]->holes.count;
    if (holes <= 10000) cvw_sortholes();
  }
  return 0;
}
