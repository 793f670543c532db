// Fuzz target of the display colour file reader: the input is the file's content.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vis_display.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::string path = [] {
    char tmpl[] = "/tmp/viscolXXXXXX";
    int fd = mkstemp(tmpl);
    if (fd >= 0) close(fd);
    static struct Remove {
      std::string p;
      ~Remove() { std::remove(p.c_str()); }
    } remove{tmpl};
    return std::string(tmpl);
  }();
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  vis_readcolorfile(path.c_str());
  for (int i = 0; i < 16; ++i) vis_colorvalue(i, 3);
  return 0;
}
