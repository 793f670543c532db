// Fuzz target of the display colour file reader: the input is the file's content.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_tmp.h"
#include "vis_display.h"

// Writes each input over one temporary file, whose path is made on the first call, has it read by
// name, then asks for colour values 0 to 15.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::string path = [] {
    std::string tmpl = vux_fuzztmp("viscolXXXXXX");
    int fd = mkstemp(tmpl.data());
    if (fd >= 0) close(fd);
    // Static, so the destructor deletes the file at normal process exit and not when the lambda
    // returns.
    static struct Remove {
      std::string p;
      ~Remove() { std::remove(p.c_str()); }
    } remove{tmpl};
    return tmpl;
  }();
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  vis_readcolorfile(path.c_str());
  for (int i = 0; i < 16; ++i) vis_colorvalue(i, 3);
  return 0;
}
