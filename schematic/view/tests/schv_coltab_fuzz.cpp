// Fuzz target of the schematic colour table reader: the input's int tokens (4 bytes each, little
// end first) are written as a colour table element (class 502) of a temporary dgr.dat, which is
// then loaded by name; the table entries must stay readable whatever the outcome.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "ddb.h"
#include "fuzz_tmp.h"
#include "sed_colors.h"
#include "utl_path.h"

namespace {

const std::string &datfile() {
  static std::string path = [] {
    std::string tmpl = vux_fuzztmp("schvfuzzXXXXXX");
    std::string dir = mkdtemp(tmpl.data()) ? tmpl : plt_tmpdir();
    std::string f = dir + "/dgr.dat";
    setenv("VUX_DGRLIB", f.c_str(), 1);
    setenv("VUX_ALTCONF", (dir + "/none").c_str(), 1);
    utl_pathreset();
    return f;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string &file = datfile();
  unlink(file.c_str());
  ddb_reset();
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return 0;
  if (ddb_elemcreate(h, DDB_CLASS_DGRCOLORS, "fuzz", 1) == 0) {
    for (size_t i = 0; i + 4 <= size && i < 4096; i += 4) {
      int32_t v;
      std::memcpy(&v, data + i, 4);
      ddb_writeint(h, v);
    }
    ddb_elemclose(h);
  }
  ddb_close(h);
  sed_colordefaults();
  int rc = sed_loadcolors("fuzz");
  for (int e = 0; e < SED_NCOLORS; ++e) (void)sed_getcolor(e);
  if (rc != 0 && sed_colors().curname[0]) abort();  // names change only after a complete load
  return 0;
}
