// Fuzz target of the font element reader: the input decodes into tokens (ldm_tokens.h) written
// as font element "f" (class 400); it is read into the glyph table and, when that succeeds,
// every character is vectorised at a quarter turn and at an odd angle.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "fuzz_tmp.h"
#include "ldm_text.h"
#include "ldm_tokens.h"

static int segment(double, double, double, double) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ldmtok::Toks toks = ldmtok::decode(data, size);
  static std::string file = vux_fuzztmp("ldm_font_fuzz_" + std::to_string(getpid()) + ".ddb");
  unlink(file.c_str());
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return 0;
  if (ldmtok::writeelem(h, DDB_CLASS_FONT, "f", toks) == 0 &&
      ddb_elemopen(h, DDB_CLASS_FONT, "f") == 0) {
    if (ldm_readfont(h) == 0) {
      char all[257];
      for (int c = 0; c < 256; c++) all[c] = static_cast<char>(c == 0 ? 1 : c);
      all[256] = 0;
      ldm_vecttext(0, 0, 1.5707963267948966, 1, 0.5, 0, 1, 0x1c0, all, segment);
      ldm_vecttext(10, 10, 0.3, 0, 0.5, 0, 0, 0x80, all, segment);
    }
    ddb_elemclose(h);
  }
  ddb_close(h);
  unlink(file.c_str());
  return 0;
}
