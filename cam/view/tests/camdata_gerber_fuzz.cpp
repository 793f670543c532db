// Fuzz target: Gerber data under random settings. The first byte chooses the settings
// (format, zero mode, coordinate mode, arc mode, mirror), the rest is the file. A read that
// reaches the end of the file is written back once (every layer in use).
#include <cstdint>
#include <cstdio>

#include "cvw_fixture.h"
#include "cvw_gerber.h"
#include "cvw_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  cvwfx::reset(1);
  if (size == 0) return 0;
  int s = data[0];
  int fmt = s & 7;
  cvw_set.fmtindex = fmt;
  cvw_set.plotunit = cvw_formats[fmt].plotunit;
  cvw_set.zeromode = (s >> 3) & 1;
  cvw_set.gbdigits = cvw_set.zeromode ? cvw_formats[fmt].digits : 0;
  cvw_set.coordmode = ((s >> 4) & 3) % 3;
  cvw_set.mirror = (s >> 6) & 3;
  cvw_set.optimize = s & 1;
  std::string text((const char *)data + 1, size - 1);
  if (cvwfx::gerber(text, 1) == 1) {
    std::FILE *f = std::fopen("/dev/null", "wb");
    if (f) {
      cvw_gerberstream(f, 1);
      std::fclose(f);
    }
  }
  return 0;
}
