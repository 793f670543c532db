// Fuzz target of the reader of route-rnd's route results: arbitrary text is read for boards of
// 2 and 4 layers; a result read is turned into host calls for the checker. Nothing may crash,
// hang or trip a sanitizer, and a failed read leaves no wire or via.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "route_fx_board.h"
#include "route_tedax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 16)) return 0;
  static const FxBoard board = rt_board("easy2", 1, 0.2);
  const std::string text(reinterpret_cast<const char *>(data), size);
  for (int layers : {2, 4}) {
    TedaxResult r = tdx_result(text, layers);
    if (!r.error.empty() && (!r.wires.empty() || !r.vias.empty())) std::abort();
    if (r.error.empty() && layers == 2) {
      int vias = -1;
      double length = -1;
      tdx_calls(tdx_checkboard(board, r), r, &vias, &length);
      if (vias != (int)r.vias.size() || length < 0) std::abort();
    }
  }
  return 0;
}
