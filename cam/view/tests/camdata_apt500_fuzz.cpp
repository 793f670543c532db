// Fuzz target: aperture table elements (class 500) in a design file, shared by the CAM processor
// and the CAM view. The input is a token program: each byte chooses a token (0 int, 1 float,
// 2 string, 3 end of the element: a cut stream), followed by its 4 value bytes. The element is
// loaded with the CAM view's loader (nothing changes unless it reads whole) and with the
// reader alone; a table read whole is saved back once.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmp_apt.h"
#include "cvw_apt.h"
#include "cvw_fixture.h"
#include "ddb.h"
#include "fuzz_tmp.h"
#include "utl_path.h"

namespace {

std::string &camdat() {
  static std::string path = [] {
    std::string p = vux_fuzztmp("camdata_apt500_fuzz_" + std::to_string(getpid()) + ".dat");
    setenv("VUX_CAMLIB", p.c_str(), 1);
    utl_pathreset();
    std::atexit([] { unlink(camdat().c_str()); });
    return p;
  }();
  return path;
}

int32_t word(const uint8_t *p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  cvwfx::reset(1);
  unlink(camdat().c_str());
  DdbHandle h = ddb_open(camdat().c_str(), 1);
  if (h < 0) return 0;
  if (ddb_elemcreate(h, CMP_APTCLASS, "fz", 1) == 0) {
    for (size_t i = 0; i + 5 <= size; i += 5) {
      int32_t v = word(data + i + 1);
      int op = data[i] % 4;
      if (op == 3) break;
      if (op == 0) ddb_writeint(h, v % 2000);
      if (op == 1) {
        float f;
        std::memcpy(&f, &v, 4);
        ddb_writedbl(h, f);
      }
      if (op == 2) ddb_writestr(h, "x", 40);
    }
    ddb_elemclose(h);
  }
  ddb_close(h);
  if (cvw_aptload(1, "fz") == 0) cvw_aptsave("fz2");
  h = ddb_open(camdat().c_str(), 0);
  if (h >= 0) {
    static CmpAperture table[CMP_APTMAX];
    int count;
    if (ddb_elemopen(h, CMP_APTCLASS, "fz") == 0) {
      cmp_aptread(h, table, &count);
      ddb_elemclose(h);
    }
    ddb_close(h);
  }
  return 0;
}
