// Fuzz target of the window placement reader: the input is the content of vuxwin.dat, read for
// the names "$test" and "_dlg" with and without fitting.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "ddb.h"
#include "fuzz_tmp.h"
#include "vis_place.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::string path = [] {
    std::string tmpl = vux_fuzztmp("visplaceXXXXXX");
    int fd = mkstemp(tmpl.data());
    if (fd >= 0) close(fd);
    static struct Remove {
      std::string p;
      ~Remove() { std::remove(p.c_str()); }
    } remove{tmpl};
    setenv("VUX_WINLIB", tmpl.c_str(), 1);
    return tmpl;
  }();
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  VisPlacement p;
  int flags;
  vis_loadplacement("$test", &p, &flags, 0);
  vis_loadplacement("_dlg", &p, &flags, 1);
  ddb_closeall();
  return 0;
}
