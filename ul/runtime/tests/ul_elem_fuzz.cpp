// Fuzz target: arbitrary bytes become a token stream (each record: a kind byte, then its
// payload) that is stored as a layout part, a rule source and an element comment; the pin,
// rule source and comment readers of the element functions must answer with a result, never
// crash or read beyond the element.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../../common/ul_tables.h"
#include "../uli_int.h"
#include "ddb.h"
#include "ddb_hooks.h"
#include "fuzz_tmp.h"
#include "ul_fuzzcall.h"

namespace {

UliCell cell(int type, int i, double d, const char *s) {
  UliCell c;
  uli_celltemplate(&c);
  c.type = static_cast<uint8_t>(type);
  c.ival = i;
  c.real = d;
  c.ptr = const_cast<char *>(s);  // copied by the push
  return c;
}

using ulfuzz::call;

void writeelem(DdbHandle h, int cls, const uint8_t *data, size_t size) {
  ddb_elemcreate(h, cls, "p", 1);
  size_t i = 0;
  auto get32 = [&]() {
    int32_t v = 0;
    for (int k = 0; k < 4 && i < size; k++) v |= static_cast<int32_t>(data[i++]) << (8 * k);
    return v;
  };
  while (i < size) {
    uint8_t k = data[i++];
    switch (k % 8) {
      case 0:
      case 1:
      case 2: ddb_writeint(h, static_cast<int8_t>(k) >> 3); break;
      case 3: ddb_writeint(h, get32()); break;
      case 4: ddb_writedbl(h, get32() / 1024.0); break;
      case 5: {
        size_t n = std::min<size_t>(k >> 3, size - i);
        ddb_writestr(h, std::string(reinterpret_cast<const char *>(data + i), n).c_str(), 1025);
        i += n;
        break;
      }
      case 6:
        ddb_writeref(h, 102, std::string(1, static_cast<char>('a' + (k >> 3) % 26)).c_str());
        break;
      case 7: ddb_writeint(h, k >> 3); break;
    }
  }
  ddb_elemclose(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::string file = [] {
    std::string t = vux_fuzztmp("ulelemfuzzXXXXXX");
    return std::string(mkdtemp(t.data())) + "/e.ddb";
  }();
  static bool started = (uli_init(0x40, nullptr), ddb_setsync(0), true);
  (void)started;
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return 0;
  for (int cls : {101, 1402, 100 + 8192}) writeelem(h, cls, data, size);
  ddb_close(h);
  UliProgram p;
  const char *f = file.c_str();
  for (int n = 0; n < 2; n++)
    call(
        &p, "ddbgetlaypartpin",
        {cell(ULI_STR, 0, 0, f), cell(ULI_STR, 0, 0, "p"), cell(ULI_INT, n, 0, nullptr),
         cell(ULI_STR, 0, 0, ""), cell(ULI_STR, 0, 0, ""), cell(ULI_DBL, 0, 0, nullptr),
         cell(ULI_DBL, 0, 0, nullptr), cell(ULI_DBL, 0, 0, nullptr), cell(ULI_INT, 0, 0, nullptr)});
  call(&p, "rulesource",
       {cell(ULI_STR, 0, 0, f), cell(ULI_STR, 0, 0, "p"), cell(ULI_STR, 0, 0, "")});
  call(&p, "ddbgetelemcomment",
       {cell(ULI_STR, 0, 0, f), cell(ULI_INT, 100, 0, nullptr), cell(ULI_STR, 0, 0, "p"),
        cell(ULI_STR, 0, 0, "")});
  ddb_closeall();
  return 0;
}
