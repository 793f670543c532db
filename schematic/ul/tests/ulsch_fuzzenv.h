// The start of each input of the schematic User Language fuzz targets: the model reset, the
// interpreter with the schematic functions installed once, the fixture design written and its
// plan "tags" or "top" loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ldm_rule.h"
#include "sch_fuzzenv.h"
#include "sed_elemio.h"
#include "ulsch.h"
#include "ulsch_fixture.h"
#include "ulsch_int.h"

namespace ulschfuzz {

// The input as a stream of bytes; 0 past its end.
struct Reader {
  const uint8_t *data;
  size_t size, i = 0;
  bool more() const { return i < size; }
  uint8_t byte() { return i < size ? data[i++] : 0; }
};

// ulschfuzz::load: an empty input is refused; the first byte chooses the plan. True when the
// plan is loaded; *file the fixture design's path.
inline bool load(Reader &r, std::string *file) {
  if (!r.more()) return false;
  const bool tags = r.byte() & 1;
  schfuzz::reset();
  static bool started = (ldm_ruleinit(), uli_init(0x80, nullptr), ulsch_install(), true);
  (void)started;
  *file = schfuzz::path("d.ddb");
  if (ulschfix::write(file->c_str()) != 0) return false;
  ulsch_scanreset();
  return sed_readelem(file->c_str(), 800, tags ? "tags" : "top", 0, 0, 0, 0, 0, 0) >= 0;
}

}  // namespace ulschfuzz
