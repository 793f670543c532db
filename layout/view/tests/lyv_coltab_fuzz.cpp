// Fuzz target of the colour table reader: the input decodes into tokens (ldm_tokens.h) written
// as colour table "fz" of the data file "lyt.dat"; the table is read, and when that succeeds
// saved as "copy" and read again.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "ddb.h"
#include "ddb_hooks.h"
#include "fuzz_tmp.h"
#include "ldm_tokens.h"
#include "led_color.h"
#include "led_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::string file = [] {
    std::string f = vux_fuzztmp("lyv_coltab_fuzz_" + std::to_string(getpid()) + ".dat");
    ddb_setsync(0);  // durability is not under test: every input writes the file twice
    setenv("VUX_LYTLIB", f.c_str(), 1);  // before the first lookup, which is kept
    return f;
  }();
  ldmtok::Toks toks = ldmtok::decode(data, size);
  unlink(file.c_str());
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return 0;
  int rc = ldmtok::writeelem(h, DDB_CLASS_LAYOUTCOLORS, "fz", toks);
  ddb_close(h);
  led_colorreset();
  if (rc == 0 && led_readcoltab("fz", 0, -1, "", "") == 0 && led_savecoltab("copy", "", "", 0) == 0)
    led_readcoltab("copy", 0, -1, "", "");
  unlink(file.c_str());
  return 0;
}
