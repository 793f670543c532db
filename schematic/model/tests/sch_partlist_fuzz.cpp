// Fuzz target of the part list entries. The input is a choice byte (bit 0: the entry belongs to
// "R1", else to "R2") and the tokens (ldm_tokens.h) of that part list entry in the fixture design.
// The entry's plan is read, the plan "top" loaded (reading the entries of its placed symbols back)
// and, when it loaded, saved: the entry is then rewritten and names its plan. Nothing crashes and
// no file stays open.
#include <cstdint>
#include <cstring>

#include "sch_design.h"
#include "sch_fuzzenv.h"
#include "sed_partlist.h"

using schfuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  schfuzz::reset();
  const char *part = (data[0] & 1) ? "R1" : "R2";
  std::vector<schfix::Elem> elems = schdesign::design();
  std::erase_if(elems, [](const schfix::Elem &e) { return e.cls == 850; });
  elems.push_back({850, part, ldmtok::decode(data + 1, size - 1)});
  const std::string file = schfuzz::path("d.ddb");
  if (schfix::write(file, elems) != 0) return 0;

  char plan[SED_TEXTLEN + 1] = "";
  DdbHandle h = ddb_open(file.c_str(), 0);
  check(h >= 0);
  int rc = sed_readpartplan(h, part, plan);
  check(rc >= -1 && rc <= 1 && std::strlen(plan) <= SED_NAMELEN);
  ddb_close(h);
  schfuzz::closed();

  rc = sed_readelem(file.c_str(), 800, "top", 0, 0, 0, 0, 0, 0);
  check(rc >= -1 && rc <= 2);
  schfuzz::closed();
  if (rc >= 0 && !sed_loadinfo.truncated && sed_writeelem(file.c_str(), "top", 0, 0, 0) == 0) {
    h = ddb_open(file.c_str(), 0);
    check(h >= 0);
    check(sed_readpartplan(h, part, plan) == 1 && std::strcmp(plan, "top") == 0);
    ddb_close(h);
  }
  schfuzz::finish();
  return 0;
}
