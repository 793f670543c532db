// Fuzz target of cam's parameter record: the input decodes into tokens (ldm_tokens.h) written
// as the record of layout "board" (class 402), read with cam's 53-item table (cmp_paramtable:
// lengths, plain doubles, integers and the file and table names with their length limits),
// then stored again.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "cmp_params.h"
#include "ldm_layer.h"
#include "ldm_tokens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ldmtok::Toks toks = ldmtok::decode(data, size);
  static std::string file = "/tmp/cam_param_fuzz_" + std::to_string(getpid()) + ".ddb";
  unlink(file.c_str());
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return 0;
  int rc = ldmtok::writeelem(h, 402, "board", toks);
  ddb_close(h);
  if (rc == 0 && ldm_loadparams(file.c_str(), "board", cmp_paramtable()) == 0)
    ldm_storeparams(file.c_str(), "board", cmp_paramtable());
  unlink(file.c_str());
  return 0;
}
