// Fuzz target of a plan load with its companions. The input is a choice byte and tokens
// (ldm_tokens.h) that stand, by choice & 3, for the plan's comment, the project rule list "dgr",
// the logical netlist of another plan "x" or the part list entry of the placed symbol "R2" of the
// fixture design (every record form of a plan). The plan "top" is loaded, its connectivity
// rebuilt, and it is saved into a copy of the design file, whose plan then loads again. Nothing
// crashes and no file stays open.
#include <cstdint>
#include <cstring>

#include "sch_design.h"
#include "sch_fuzzenv.h"
#include "sed_net.h"

using schfuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  schfuzz::reset();
  const int choice = data[0] & 3;
  const ldmtok::Toks fuzzed = ldmtok::decode(data + 1, size - 1);
  std::vector<schfix::Elem> elems = schdesign::design();
  std::erase_if(elems, [](const schfix::Elem &e) { return e.cls == 8992 || e.cls == 1401; });
  static const schfix::Elem companions[] = {
      {8992, "top", {}}, {1401, "dgr", {}}, {901, "x", {}}, {850, "R2", {}}};
  schfix::Elem c = companions[choice];
  c.toks = fuzzed;
  elems.push_back(c);
  if (choice == 2) elems.push_back({800, "x", schdesign::emptyelem(800)});
  const std::string file = schfuzz::path("d.ddb"), copy = schfuzz::path("c.ddb");
  if (schfix::write(file, elems) != 0) return 0;
  if (schfix::write(copy, schdesign::library()) != 0) return 0;

  int rc = sed_readelem(file.c_str(), 800, "top", 0, 0, 0, 0, 0, 0);
  check(rc >= -1 && rc <= 2);
  schfuzz::closed();
  if (rc >= 0) {
    check(sed_netbuild(nullptr) >= -1);
    if (!sed_loadinfo.truncated && sed_writeelem(copy.c_str(), "top", 0, 0, 0) == 0) {
      schfuzz::closed();
      check(sed_readelem(copy.c_str(), 800, "top", 0, 0, 0, 0, 0, 0) >= 0);
    }
  }
  schfuzz::finish();
  return 0;
}
