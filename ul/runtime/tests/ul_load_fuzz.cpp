// Fuzz target: arbitrary bytes become the token stream of a program element (each record: a
// kind byte, then its payload), which the interpreter loads and, when the loader accepts it,
// runs with a step budget and stub system functions. Damaged elements must be refused with an
// error code, never crash.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "ddb.h"
#include "fuzz_tmp.h"
#include "uli.h"
#include "uli_test.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::string file = [] {
    std::string t = vux_fuzztmp("ulfuzzXXXXXX");
    return std::string(mkdtemp(t.data())) + "/p.vdb";
  }();

  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return 0;
  ddb_elemcreate(h, 1200, "p", 1);
  size_t i = 0;
  auto get32 = [&]() {
    int32_t v = 0;
    for (int k = 0; k < 4 && i < size; k++) v |= static_cast<int32_t>(data[i++]) << (8 * k);
    return v;
  };
  int depth = 0;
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
        if (depth < 15 && ddb_blockbegin(h) == 0) depth++;
        break;
      case 7:
        if (depth > 0 && ddb_blockend(h) == 0) depth--;
        break;
    }
  }
  ddb_elemclose(h);
  ddb_close(h);
  uli_reset();
  uli_systabinit(0x40);
  // No system function may touch files, processes or the environment here: every handler is a
  // stub that leaves its int 0 result (the call protocol and write-back still run).
  for (int k = 0; k < 714; k++) uli_sethandler(k, [](UliProgram *, UliCell *) { return 0; });
  uli_stepbudget = 20000;
  int pos;
  uli_run(&pos, "p", file.c_str(), 0);
  uli_stepbudget = -1;
  ddb_closeall();
  return 0;
}
