// Fuzz target of the netlist normaliser. The input is the tokens (ldm_tokens.h) of a logical
// netlist element, read back and normalised. Nothing crashes; the element is closed again; a
// netlist that reads is equal to itself and its listing is stable.
#include <cstdint>
#include <string>

#include "sch_fixture.h"
#include "sch_fuzzenv.h"
#include "sch_netnorm.h"

using schfuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  schfuzz::reset();
  const std::string file = schfuzz::path("d.ddb");
  if (schfix::write(file, {{901, "p", ldmtok::decode(data, size)}}) != 0) return 0;
  SchNetlist a, b;
  std::string err;
  int rc = sch_readnetlistfile(file, "p", &a, &err);
  schfuzz::closed();
  if (rc == 0) {
    check(sch_readnetlistfile(file, "p", &b, &err) == 0);
    check(sch_netlistdiff(a, b).empty() && sch_netlisttext(a) == sch_netlisttext(b));
  } else {
    check(!err.empty());
  }
  schfuzz::finish();
  return 0;
}
