// Fuzz target of the element reader. The input is a choice byte and the tokens (ldm_tokens.h) of
// the element "f" of class 800 + (choice & 3) in a fixture design that holds the library elements
// and an empty element "base" of every class. "f" is read as the loaded element (and, when it
// loaded, saved as "g" and read back), merged into "base" at a quarter turn (choice bits 2 and 3,
// or another angle when both are set), mirrored by bit 4, and loaded as a macro (classes 801 to
// 803). Nothing crashes; a failed merge leaves "base" loaded; what the writer wrote reads back;
// no file stays open.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "sch_design.h"
#include "sch_fuzzenv.h"

using schfuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  schfuzz::reset();
  const int choice = data[0];
  const int cls = 800 + (choice & 3);
  std::vector<schfix::Elem> elems = schdesign::library();
  for (int c = 800; c <= 803; c++) elems.push_back({c, "base", schdesign::emptyelem(c)});
  elems.push_back({cls, "f", ldmtok::decode(data + 1, size - 1)});
  const std::string file = schfuzz::path("d.ddb");
  if (schfix::write(file, elems) != 0) return 0;

  int rc = sed_readelem(file.c_str(), cls, "f", 0, 0, 0, 0, 0, 0);
  check(rc >= -1 && rc <= 2);
  schfuzz::closed();
  if (rc >= 0 && !sed_loadinfo.truncated) {
    check(sed_elem.cls == cls);
    if (sed_writeelem(file.c_str(), "g", 0, 0, 0) == 0) {
      check(sed_readelem(file.c_str(), cls, "g", 0, 0, 0, 0, 0, 0) >= 0);
    }
    schfuzz::closed();
  }

  check(sed_readelem(file.c_str(), cls, "base", 0, 0, 0, 0, 0, 0) == 0);
  const int turn = (choice >> 2) & 3;
  const double angle = turn == 3 ? 0.5 : turn * M_PI / 2;
  rc = sed_readelem(file.c_str(), cls, "f", 1, 10 * schdesign::U, -5 * schdesign::U, angle,
                    (choice >> 4) & 1, SED_NODE_GROUP);
  check(rc >= -1 && rc <= 2);
  check(sed_elem.cls == cls && std::strcmp(sed_elem.name, "base") == 0);
  schfuzz::closed();

  if (cls != 800) {
    check(sed_readelem(file.c_str(), 800, "base", 0, 0, 0, 0, 0, 0) == 0);
    rc = sed_loadmacro(file.c_str(), cls, "f", choice & 0x20);
    check(rc >= -2);
    schfuzz::closed();
  }
  schfuzz::finish();
  return 0;
}
