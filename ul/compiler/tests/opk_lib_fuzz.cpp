// Fuzz target: library load and link on arbitrary library elements (class 1201). The input bytes
// describe the element's tokens; each token starts with a byte k:
//   k % 7 == 0  int, next byte minus 64 (kinds, counts, small numbers)
//   k % 7 == 1  int, next four bytes big-endian
//   k % 7 == 2  float, next four bytes big-endian (IEEE single precision)
//   k % 7 == 3  string of (next byte % 64) bytes that follow
//   k % 7 == 4  block begin (next byte even) or block end
//   k % 7 == 5  reference to library element "lb" (class 1201)
//   k % 7 == 6  long, next four bytes big-endian
// The element starts with the version 56 and the two reserved ints unless the first byte is 0xFF.
// A library that loads is linked into a program unit.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "ddb.h"
#include "fuzz_tmp.h"
#include "opk_int.h"

namespace {

struct Bytes {
  const uint8_t *p;
  size_t n;
};

// The next count bytes (at most 4) big-endian in *v; false at the end of the input.
bool take(Bytes &r, int count, uint32_t *v) {
  *v = 0;
  for (int i = 0; i < count; i++, r.p++, r.n--) {
    if (r.n == 0) return false;
    *v = *v << 8 | *r.p;
  }
  return true;
}

bool writetokens(DdbHandle h, Bytes &r) {
  uint32_t k, v;
  while (take(r, 1, &k)) {
    int rc;
    float f;
    std::string text;
    if (k % 7 != 5 && !take(r, k % 7 == 0 || k % 7 == 3 || k % 7 == 4 ? 1 : 4, &v)) return true;
    switch (k % 7) {
      case 0: rc = ddb_writeint(h, int(v) - 64); break;
      case 1: rc = ddb_writeint(h, static_cast<int32_t>(v)); break;
      case 2:
        std::memcpy(&f, &v, 4);
        rc = ddb_writedbl(h, f);
        break;
      case 3:
        for (uint32_t i = 0, c; i < v % 64 && take(r, 1, &c); i++) text += c ? char(c) : ' ';
        rc = ddb_writestr(h, text.c_str(), 1000);
        break;
      case 4: rc = v % 2 ? ddb_blockend(h) : ddb_blockbegin(h); break;
      case 5: rc = ddb_writeref(h, 1201, "lb"); break;
      default: rc = ddb_writelong(h, static_cast<int32_t>(v)); break;
    }
    if (rc < 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string file = vux_fuzztmp("opk_lib_fuzz_" + std::to_string(getpid()) + ".vdb");
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return 0;
  Bytes r{data, size};
  bool ok = ddb_elemcreate(h, 1201, "fz", 1) == 0;
  uint32_t first;
  if (size > 0 && data[0] == 0xFF) {
    take(r, 1, &first);
  } else if (ok) {
    ok = ddb_writeint(h, 56) == 0 && ddb_writeint(h, 0) == 0 && ddb_writeint(h, 0) == 0;
  }
  ok = ok && writetokens(h, r);
  ok = ddb_elemclose(h) == 0 && ok;
  ddb_close(h);
  if (!ok) {
    unlink(file.c_str());
    return 0;
  }
  opk_resetstate();
  opk_g.quiet = 1;
  opk_g.wrnlevel = 4;
  OpkUnit *lib = opk_g.units[opk_gcprog(OPK_U_LIB, "fz")];
  if (opk_libload(file, lib) == 0) {
    OpkUnit *prog = opk_g.units[opk_gcprog(OPK_U_PROGSRC, "p.opk")];
    opk_liblink(prog);
  }
  opk_resetstate();
  unlink(file.c_str());
  return 0;
}
