// Fuzz target of cam's parameter record: the input decodes into tokens (ldm_tokens.h) written
// as the record of layout "board" (class 402), read as cam's load reads it (the record's mark
// probed, then cam's 53-item table with the mark: lengths, plain doubles, integers and the file
// and table names with their length limits), then stored again with the mark.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "cmp_params.h"
#include "fuzz_tmp.h"
#include "ldm_layer.h"
#include "ldm_tokens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ldmtok::Toks toks = ldmtok::decode(data, size);
  static std::string file = vux_fuzztmp("cam_param_fuzz_" + std::to_string(getpid()) + ".ddb");
  unlink(file.c_str());
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return 0;
  int rc = ldmtok::writeelem(h, 402, "board", toks);
  ddb_close(h);
  int mark = 0;
  if (rc == 0 && ldm_loadmarkedparams(file.c_str(), DDB_CLASS_LAYOUTPLAN, "board",
                                      cmp_recordtable(), nullptr, &mark) == 0)
    ldm_storeparams(file.c_str(), "board", cmp_recordtable());
  unlink(file.c_str());
  return 0;
}
