// Fuzz target of pasted coordinates in dgr: any clipboard text, for one point and for a
// polygon's points, gives a bounded list of finite interactions whose menu choices are the
// polygon input popup's finish, next and arc entries.
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "rtp_paste.h"
#include "sed_cmd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  text = text.c_str();  // the clipboard text ends at its first zero byte
  for (int mode : {1, 2}) {
    std::vector<RtpPasteAct> acts = rtp_pastescan(text.c_str(), mode, sed_pastearcentry, nullptr);
    assert(acts.size() <= 3 * text.size() + 2);
    for (const RtpPasteAct &a : acts) {
      assert(a.kind == 0 || a.kind == 2);
      assert(a.flags == 16 || a.flags == 32);
      assert(!std::isnan(a.x) && !std::isnan(a.y));
      if (a.kind == 2) assert(a.value == 0 || a.value == 2 || a.value == 5 || a.value == 6);
    }
    if (mode == 1) assert(acts.size() <= 1);
  }
  return 0;
}
