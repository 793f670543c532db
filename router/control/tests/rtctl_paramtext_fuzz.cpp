// Fuzz target of the text form of router parameter file contents (rte_paramtext): the input is
// the text, compiled into a scratch design file; the batch table must stay bounded and the
// engine's parameters end at their defaults.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "ddb.h"
#include "ddb_hooks.h"
#include "fuzz_tmp.h"
#include "rte_api.h"
#include "rte_param.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::string file = [] {
    ddb_setsync(0);  // durability is not under test
    return vux_fuzztmp("rtctl_paramtext_fuzz_" + std::to_string(getpid()) + ".dat");
  }();
  std::string text(reinterpret_cast<const char *>(data), size);
  unlink(file.c_str());
  std::string err;
  rte_paramtext(text.c_str(), file.c_str(), &err);
  for (const RteBatchStep &s : rte_batch())
    if (s.type < -1 || s.type > 11 || s.name[RTE_BATCHNAMELEN] != 0) abort();
  for (int i : RTE_SETPARS)
    if (r_setpar(i, -1) != r_setpar(i, -4)) abort();
  unlink(file.c_str());
  return 0;
}
