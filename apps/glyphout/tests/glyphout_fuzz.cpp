// Fuzz target of glyphout's element reader: the input, read as 16-bit big-endian signed
// numbers, becomes the integer tokens of a font element in a scratch library; the element is
// then written as font text to /dev/null.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "ddb.h"
#include "ddb_hooks.h"
#include "fuzz_tmp.h"
#include "glo_int.h"

namespace {

struct Scratch {
  std::string library;
  FILE *sink = nullptr;
};

Scratch &scratch() {
  static Scratch s;
  if (s.library.empty()) {
    std::string tmpl = vux_fuzztmp("glofuzz.XXXXXX.fnt");
    int fd = mkstemps(tmpl.data(), 4);
    if (fd >= 0) close(fd);
    s.library = tmpl;
    s.sink = std::fopen("/dev/null", "w");
    ddb_setsync(0);
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Scratch &s = scratch();
  std::remove(s.library.c_str());
  DdbHandle h = ddb_open(s.library.c_str(), 1);
  if (h < 0) return 0;
  bool ok = ddb_elemcreate(h, GLI_CLASS_FONT, "fuzz", 1) == 0;
  for (size_t i = 0; ok && i + 1 < size; i += 2)
    ok = ddb_writeint(h, static_cast<int16_t>((data[i] << 8) | data[i + 1])) == 0;
  ok = ok && ddb_elemclose(h) == 0;
  if (ok && ddb_elemopen(h, GLI_CLASS_FONT, "fuzz") == 0) {
    int code = 0;
    glo_writetext(h, "fuzz", s.sink, &code);
  }
  ddb_close(h);
  return 0;
}
