// Fuzz target of the design rule parameter reader: the input decodes into tokens (ldm_tokens.h)
// written as element "board" of class 160; the standard parameters are bound, the element is
// read into the table and, when that succeeds, written back as "copy" and read again.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "fuzz_tmp.h"
#include "ldm_drcpar.h"
#include "ldm_tokens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ldmtok::Toks toks = ldmtok::decode(data, size);
  static std::string file = vux_fuzztmp("ldm_drcpar_fuzz_" + std::to_string(getpid()) + ".ddb");
  unlink(file.c_str());
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return 0;
  ldm_drcparclear();
  if (ldmtok::writeelem(h, DDB_CLASS_LAYOUTDRCPARAM, "board", toks) == 0 && ldm_drcparinit() == 0 &&
      ldm_loaddrcparams(h, "board") == 0 && ldm_savedrcparams(h, "copy") == 0)
    ldm_loaddrcparams(h, "copy");
  ldm_drcparclear();
  ddb_close(h);
  unlink(file.c_str());
  return 0;
}
