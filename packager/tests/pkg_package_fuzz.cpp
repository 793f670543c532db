// Fuzz target of the packaging: a small design (one plan with a symbol of each of two
// definitions, their part lists, a part macro and a part info) whose logical definition (class
// 900, first input byte even) or part info (class 902, odd) holds the input's tokens
// (ncv_fuzztokens.h); the design is packaged by a whole run. Any input ends in a result, never a
// crash, a hang or a sanitizer report.
#include <unistd.h>

#include <string>

#include "fuzz_tmp.h"
#include "ncv_fuzztokens.h"
#include "pkg_host.h"
#include "pkg_param.h"
#include "pkg_run.h"
#include "pkg_tab.h"
#include "sql.h"

namespace {

void s(DdbHandle h, const char *v) { ddb_writestr(h, v, 200); }
void i(DdbHandle h, std::initializer_list<int> v) {
  for (int x : v) ddb_writeint(h, x);
}

struct Elem {
  int cls;
  const char *name;
  void (*write)(DdbHandle h);
};

// Element 0 is the definition "gate", element 1 the part info "pinfo".
const Elem kElems[] = {
    {DDB_CLASS_LOGICLIB, "gate",
     [](DdbHandle h) {
       i(h, {22}), s(h, "logic"), i(h, {1}), s(h, "pinfo"), i(h, {23}), s(h, "two gates");
       i(h, {2, 2}), s(h, "a"), s(h, "y");
       i(h, {14}), s(h, "$id"), s(h, "?id?");
       i(h, {3}), s(h, "gnd"), i(h, {1}), s(h, "5");
       i(h, {5, 2, 2}), s(h, "a"), s(h, "y"), s(h, "1"), s(h, "2"), s(h, "3"), s(h, "4");
       i(h, {4, 1}), s(h, "1"), i(h, {0, 0, 0, -1, 0});
       i(h, {0});
     }},
    {DDB_CLASS_PARTINFO, "pinfo",
     [](DdbHandle h) {
       for (const char *p : {"1", "2", "3", "4", "5"}) i(h, {1}), s(h, p);
       i(h, {0});
     }},
    {DDB_CLASS_LOGICLIB, "inv",
     [](DdbHandle h) {
       i(h, {9, 2, 2}), s(h, "i"), s(h, "o");
       i(h, {64}), ddb_blockbegin(h), i(h, {66}), s(h, "gate"), i(h, {68}), s(h, "a"), i(h, {69}),
           s(h, "i"), i(h, {68}), s(h, "y"), i(h, {71}), s(h, "m"), i(h, {67, 65}), ddb_blockend(h);
       i(h, {0});
     }},
    {DDB_CLASS_LOGNETLIST, "top",
     [](DdbHandle h) {
       i(h, {3, 1}), s(h, "n1"), i(h, {1, 0, 1}), s(h, "n2"), i(h, {2, 0});
       i(h, {2}), s(h, "g1"), s(h, "gate"), i(h, {2, 0}), s(h, "a"), i(h, {1, 0}), s(h, "y"),
           i(h, {2, 0});
       i(h, {2}), s(h, "v1"), s(h, "inv"), i(h, {2, 0}), s(h, "i"), i(h, {2, 0}), s(h, "o"),
           i(h, {1, 0});
       i(h, {0});
     }},
    {DDB_CLASS_DGRPARTLIST, "g1", [](DdbHandle h) { i(h, {1}), s(h, "top"), i(h, {0}); }},
    {DDB_CLASS_DGRPARTLIST, "v1", [](DdbHandle h) { i(h, {1}), s(h, "top"), i(h, {0}); }},
};

std::string base() { return vux_fuzztmp("pkgpackfuzz." + std::to_string(getpid())); }

int design(const std::string &file, int fuzzed, const uint8_t *data, size_t size) {
  unlink(file.c_str());
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return -1;
  int r = 0;
  for (int e = 0; e < int(sizeof kElems / sizeof kElems[0]) && r == 0; ++e) {
    if (ddb_elemcreate(h, kElems[e].cls, kElems[e].name, 1) != 0) r = -1;
    if (r == 0 && e == fuzzed) ncvfuzz::writetokens(h, data, size);
    if (r == 0 && e != fuzzed) kElems[e].write(h);
    if (r == 0 && ddb_elemclose(h) != 0) r = -1;
  }
  return ddb_close(h) == 0 ? r : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  ddb_setsync(0);
  pkg_hostreset();
  pkg_runreset();
  pkg_tabreset();
  std::string b = base(), file = b + ".ddb";
  if (design(file, data[0] & 1, data + 1, size - 1) == 0)
    pkg_run(file.c_str(), file.c_str(), "", "board", "tp_", "", 0);
  pkg_tabreset();
  pkg_runreset();
  sqe_reset();
  pkg_hostreset();  // the recording host's log would grow with every input
  unlink(file.c_str());
  unlink((b + "_pack.err").c_str());
  unlink((b + ".fre").c_str());
  return 0;
}
