// Fuzz target of the readers of the router settings elements: byte 0 chooses the class (301
// layout settings, 302 control/strategy set, 303 batch program), the rest decodes into tokens
// (ldm_tokens.h) written as element "fz" of a scratch file; the reader runs over it and the
// tables it fills must stay bounded with every index in range. A settings element read without
// error is saved and read again.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "ddb.h"
#include "ddb_hooks.h"
#include "fuzz_tmp.h"
#include "ldm_tokens.h"
#include "rte_param.h"

namespace {

void checktables() {
  const RteLayerMap &m = rte_lp().layers;
  if (m.count < 0 || m.count > RTE_ROUTERLAYERS) abort();
  for (int l = 0; l < RTE_LAYOUTLAYERS; ++l)
    if (m.rlayer[l] >= m.count || m.rlayer[l] < -1) abort();
  for (int r = 0; r < RTE_ROUTERLAYERS; ++r)
    if (m.llayer[r] >= RTE_LAYOUTLAYERS || m.llayer[r] < -1) abort();
  for (const RteBatchStep &s : rte_batch())
    if (s.type < -1 || s.type > 11 || s.name[RTE_BATCHNAMELEN] != 0) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::string file = [] {
    ddb_setsync(0);  // durability is not under test
    rte_initparams();
    return vux_fuzztmp("rtctl_param_fuzz_" + std::to_string(getpid()) + ".dat");
  }();
  if (size < 1) return 0;
  const int classes[] = {DDB_CLASS_ROUTERPARAM, DDB_CLASS_ROUTERCONTROL, DDB_CLASS_ROUTERBATCH};
  int cls = classes[data[0] % 3];
  ldmtok::Toks toks = ldmtok::decode(data + 1, size - 1);
  unlink(file.c_str());
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return 0;
  int rc = ldmtok::writeelem(h, cls, "fz", toks);
  ddb_close(h);
  if (rc != 0) return 0;
  rte_trkmain() = file;
  rte_trkalt() = "";
  if (cls == DDB_CLASS_ROUTERPARAM) {
    if (rte_readparams(file.c_str(), "fz") == 0 && rte_saveparams(file.c_str(), "copy") == 0)
      rte_readparams(file.c_str(), "copy");
  } else if (cls == DDB_CLASS_ROUTERCONTROL) {
    rte_readctrlset(file.c_str(), "fz");
  } else {
    rte_readbatch("fz");
  }
  checktables();
  unlink(file.c_str());
  return 0;
}
