// Fuzz target: the definition printer and the part attribute access on arbitrary element
// contents. The input bytes describe the element's tokens; each token starts with a byte k:
//   k % 4 == 0  int, next byte minus 8 (record tags, counts, small numbers)
//   k % 4 == 1  int, next four bytes big-endian
//   k % 4 == 2  string of (next byte % 64) bytes that follow
//   k % 4 == 3  block begin when the next byte is even, else block end
// The same tokens are written as a logical library element (printed with the width of the
// first byte) and as a part list element (read, walked and changed).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "ddb.h"
#include "llc_lib.h"
#include "rules_fuzzenv.h"
#include "utl_mem.h"

namespace {

bool writeElement(DdbHandle h, const uint8_t *p, size_t n) {
  size_t i = 0;
  while (i + 1 < n) {
    uint8_t k = p[i++], b = p[i++];
    int rc = 0;
    switch (k % 4) {
      case 0: rc = ddb_writeint(h, int(b) - 8); break;
      case 1: {
        uint32_t v = b;
        for (int j = 0; j < 3 && i < n; j++) v = (v << 8) | p[i++];
        rc = ddb_writeint(h, int32_t(v));
        break;
      }
      case 2: {
        size_t len = b % 64;
        if (len > n - i) len = n - i;
        std::string s(reinterpret_cast<const char *>(p + i), len);
        i += len;
        rc = ddb_writestr(h, s.c_str(), 300);
        break;
      }
      default: rc = b % 2 == 0 ? ddb_blockbegin(h) : ddb_blockend(h); break;
    }
    if (rc < 0) return false;
  }
  return true;
}

bool writeFile(const std::string &file, int cls, const uint8_t *data, size_t size) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return false;
  bool ok =
      ddb_elemcreate(h, cls, "el", 1) == 0 && writeElement(h, data, size) && ddb_elemclose(h) == 0;
  return ddb_close(h) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string lib = rulfuzz::workdir() + "/print.ddb";
  if (size < 1) return 0;
  std::remove(lib.c_str());
  int width = data[0] % 100 + 1;
  if (writeFile(lib, DDB_CLASS_LOGICLIB, data + 1, size - 1)) {
    char *text = nullptr;
    llc_getlogpart(&text, lib.c_str(), "el", width);
    utl_free(text);
  }
  if (writeFile(lib, DDB_CLASS_DGRPARTLIST, data + 1, size - 1)) {
    char elem[201] = "el", attr[41] = "!", value[201];
    for (int k = 0; k < 50 && llc_getpattrib(lib.c_str(), elem, nullptr, attr, value) == 1; k++) {
      std::string next = std::string("!") + attr;
      std::snprintf(attr, sizeof attr, "%s", next.c_str());
    }
    std::strcpy(attr, "");
    llc_getpattrib(lib.c_str(), elem, "u1", attr, value);
    llc_setpattrib(lib.c_str(), elem, "u1", "$a", "v");
    llc_setpattrib(lib.c_str(), elem, nullptr, "$a", "\001");
  }
  return 0;
}
