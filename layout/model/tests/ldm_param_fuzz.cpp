// Fuzz target of the parameter set reader: the input decodes into tokens (ldm_tokens.h) written
// as parameter set "[part]" (class 402), read with a table of every type, then stored again
// (which keeps the records of ids the table lacks); then read by the record's mark: with the
// shared record's meanings when marked, with the table of every type when not.
#include <unistd.h>

#include <cassert>
#include <cstdint>
#include <string>

#include "fuzz_tmp.h"
#include "ldm_layer.h"
#include "ldm_sharedslots.h"
#include "ldm_tokens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ldmtok::Toks toks = ldmtok::decode(data, size);
  static std::string file = vux_fuzztmp("ldm_param_fuzz_" + std::to_string(getpid()) + ".ddb");
  unlink(file.c_str());
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return 0;
  int rc = ldmtok::writeelem(h, 402, "[part]", toks);
  ddb_close(h);
  if (rc == 0) {
    int i = 0;
    int32_t l = 0;
    double d = 0;
    char s[41] = "";
    LdmParamDesc table[] = {{&i, LDM_PAR_INT, 1, 0, 0},
                            {&l, LDM_PAR_LONG, 2, 0, 0},
                            {&d, LDM_PAR_DOUBLE, 3, 0, 0},
                            {s, LDM_PAR_STRING, 4, 40, 0},
                            {nullptr, LDM_PAR_END, 0, 0, 0}};
    if (ldm_loadparams(file.c_str(), "[part]", table) == 0)
      ldm_storeparams(file.c_str(), "[part]", table);
    // The shared record's meanings, each with a destination of its type, and the mark.
    static ldmtest::SharedSlots shared;
    // The writer's mark stays whatever the set holds under its id.
    shared.mark = LDM_PARMARK_VERSION;
    int got = -1;
    ldm_loadmarkedparams(file.c_str(), DDB_CLASS_LAYOUTPART, "", shared.table, table, &got);
    assert(shared.mark == LDM_PARMARK_VERSION);
    (void)got;
  }
  unlink(file.c_str());
  return 0;
}
