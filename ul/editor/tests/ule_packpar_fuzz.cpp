// Fuzz target: arbitrary bytes become the token stream of a packager parameter element
// "packpar" (class 903); vux_getpackdata must answer 0 with a text of at most 200 and a name of at
// most 40 bytes, or -1 with both strings empty, and never read beyond the element.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../../common/ul_tables.h"
#include "ddb.h"
#include "ddb_hooks.h"
#include "fuzz_tmp.h"
#include "ule.h"
#include "uli_host.h"
#include "uli_test.h"

namespace {

UliCell cell(int type, const char *s) {
  UliCell c;
  uli_celltemplate(&c);
  c.type = static_cast<uint8_t>(type);
  c.ptr = const_cast<char *>(s);  // copied by the push
  return c;
}

// Records: a selector byte, then its payload. Kinds 1 and 2 are the element's own records; the
// others give wrong tokens, ends and strings of every length.
void writeelem(DdbHandle h, const uint8_t *data, size_t size) {
  if (ddb_elemcreate(h, 903, "packpar", 1) < 0) return;
  size_t i = 0;
  while (i < size) {
    uint8_t k = data[i++];
    size_t n = std::min<size_t>(size_t(k >> 2) * 5, size - i);
    std::string s(reinterpret_cast<const char *>(data + i), n);
    switch (k % 4) {
      case 0: ddb_writeint(h, k >> 2); break;  // a kind (1, 2, end, other)
      case 1:
        ddb_writestr(h, s.c_str(), 1025);
        i += n;
        break;
      case 2: ddb_writedbl(h, k / 7.0); break;
      case 3: ddb_writeint(h, (k >> 2) % 3); break;
    }
  }
  ddb_elemclose(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::string file = [] {
    std::string t = vux_fuzztmp("ulepackfuzzXXXXXX");
    return std::string(mkdtemp(t.data())) + "/p.ddb";
  }();
  static bool started = (uli_init(0x40, nullptr), ule_install(), ddb_setsync(0), true);
  (void)started;
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return 0;
  writeelem(h, data, size);
  ddb_close(h);
  UliTestProg p;
  std::vector<UliCell> args = {cell(ULI_STR, file.c_str()), cell(ULI_STR, "old text"),
                               cell(ULI_STR, "old name")};
  for (auto it = args.rbegin(); it != args.rend(); ++it) uli_pushval(p, &*it);
  UliCell *res = uli_cellalloc();
  uli_gethandler(opk_findsysfunc("vux_getpackdata"))(p, res);
  size_t lt = std::strlen(uli_cellstr(uli_param(p, 2)));
  size_t ln = std::strlen(uli_cellstr(uli_param(p, 3)));
  if (res->ival == 0 ? (lt > 200 || ln > 40) : (res->ival != -1 || lt || ln)) __builtin_trap();
  uli_cellfree(&res);
  uli_popn(p, uli_depth(p));
  ddb_closeall();
  return 0;
}
