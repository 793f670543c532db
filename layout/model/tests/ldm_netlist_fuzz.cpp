// Fuzz target of the netlist reader: the input decodes into tokens (ldm_tokens.h) written as a
// netlist element (class 200), read into the tables, its parts' pins bound, written back.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "fuzz_tmp.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "ldm_tokens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ldmtok::Toks toks = ldmtok::decode(data, size);
  static std::string file = vux_fuzztmp("ldm_netlist_fuzz_" + std::to_string(getpid()) + ".ddb");
  unlink(file.c_str());
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return 0;
  if (ldmtok::writeelem(h, 200, "net", toks) == 0 && ddb_elemopen(h, 200, "net") == 0) {
    int rc = ldm_readnetlist(h);
    ddb_elemclose(h);
    if (rc == 0) {
      for (int i = 0; i < ldm_net.nparts; i++) ldm_bindpartpins(i);
      for (int i = 0; i < ldm_net.nnets; i++) ldm_findnetnum(ldm_net.nets[i].NUMBER);
      if (ddb_elemcreate(h, 200, "out", 1) == 0 && ldm_writenetlist(h) == 0) ddb_elemclose(h);
    }
  }
  ddb_close(h);
  unlink(file.c_str());
  ldm_reset();
  return 0;
}
