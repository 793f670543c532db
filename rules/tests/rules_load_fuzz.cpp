// Fuzz target: the rule loader on arbitrary compiled rule elements. The input bytes describe the
// element's tokens: each token starts with a byte k:
//   k % 4 == 0  int, next byte minus 64 (opcodes, types, small numbers)
//   k % 4 == 1  int, next four bytes big-endian
//   k % 4 == 2  float, next four bytes big-endian (IEEE single precision)
//   k % 4 == 3  string of (next byte % 64) bytes that follow, or 300 bytes 'a' for 63
// The element starts with the version 15 unless the first byte is 0xFF.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "ddb.h"
#include "rul_int.h"
#include "rules_fuzzenv.h"

namespace {

struct Reader {
  const uint8_t *p;
  size_t n;
  bool get(uint8_t *b) {
    if (n == 0) return false;
    *b = *p++;
    n--;
    return true;
  }
  bool get4(uint32_t *v) {
    uint8_t b[4];
    for (uint8_t &x : b)
      if (!get(&x)) return false;
    *v = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    return true;
  }
};

// Writes the tokens the bytes describe; false when the element cannot be written.
bool writeElement(DdbHandle h, Reader &r) {
  uint8_t k;
  while (r.get(&k)) {
    uint8_t b = 0;
    uint32_t v = 0;
    int rc = 0;
    switch (k % 4) {
      case 0:
        if (!r.get(&b)) return true;
        rc = ddb_writeint(h, int(b) - 64);
        break;
      case 1:
        if (!r.get4(&v)) return true;
        rc = ddb_writeint(h, static_cast<int32_t>(v));
        break;
      case 2: {
        if (!r.get4(&v)) return true;
        float f;
        std::memcpy(&f, &v, 4);
        rc = ddb_writedbl(h, f);
        break;
      }
      default: {
        if (!r.get(&b)) return true;
        std::string s;
        if (b % 64 == 63) {
          s.assign(300, 'a');
        } else {
          for (int i = 0; i < b % 64 && r.get(&k); i++) s.push_back(k == 0 ? ' ' : char(k));
        }
        rc = ddb_writestr(h, s.c_str(), 1000);
      }
    }
    if (rc < 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // one design file for the whole process: the element is replaced by every input
  static const std::string ddb = rulfuzz::workdir() + "/load.vdb";
  static DdbHandle h = ddb_open(ddb.c_str(), 1);
  if (h < 0 || ddb_elemstate(h) != DDB_ELEM_IDLE) return 0;
  Reader r{data, size};
  bool ok = ddb_elemcreate(h, DDB_CLASS_RULE, "fz", 1) == 0;
  uint8_t first = 0;
  if (size > 0 && data[0] == 0xFF)
    r.get(&first);
  else if (ok)
    ok = ddb_writeint(h, 15) == 0;
  ok = ok && writeElement(h, r);
  if (ddb_elemclose(h) < 0 || !ok) {
    if (ddb_elemstate(h) != DDB_ELEM_IDLE) {
      ddb_close(h);
      h = ddb_open(ddb.c_str(), 1);
    }
    return 0;
  }
  rul_term();
  rul_init();
  const char *names[] = {"fz", ":s:f=1,'x'"};
  rul_attach(0, 0, names, 2, nullptr, nullptr);
  rul_loadrule(rul_sys.rulemap["fz"], h);
  rul_loadinline(names[1], rul_sys.rulemap[names[1]]);
  rul_detach(0, 0);
  rul_term();
  return 0;
}
