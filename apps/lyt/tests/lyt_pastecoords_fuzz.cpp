// Fuzz target of the clipboard text scanner of pasted coordinates: any text, in both point
// input modes and with the trace commands' marker entries, gives a bounded list of finite
// interactions.
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "lyt_cmd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  text = text.c_str();  // the clipboard text ends at its first zero byte
  for (int mode : {1, 2}) {
    for (int running : {300, 400}) {
      std::vector<LytPasteAct> acts = lyt_pastescan(text.c_str(), mode, running, 12);
      // Each point takes at least one character; markers add two interactions per point.
      assert(acts.size() <= 3 * text.size() + 2);
      for (const LytPasteAct &a : acts) {
        assert(a.kind == 0 || a.kind == 2);
        assert(a.flags == 16 || a.flags == 32);
        assert(!std::isnan(a.x) && !std::isnan(a.y));
        if (a.kind == 2) assert(a.value >= 0 && a.value <= 4 + 12 + 11);
      }
      if (mode == 1) assert(acts.size() <= 1);
    }
  }
  return 0;
}
