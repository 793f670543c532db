// Fuzz target of artscope's typed answers: the first byte chooses whether the D-code prompt takes
// 9 (bit 0); the rest is the answer text, given to the D-code, signal layer, power layer and
// drill class parsers and to those of the colour popups (D-code colour table, documentary
// layer). Results outside their ranges, and a value written by a refused answer, abort.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cvw_colors.h"
#include "cvw_datacmds.h"
#include "cvw_params.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const int allow9 = data[0] & 1;
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  int d = cvw_parsedcode(text.c_str(), allow9);
  if (d < -2 || (d >= 0 && (d < (allow9 ? 9 : 10) || d > 999))) std::abort();
  int code = 12345;
  int r = cvw_parsesiglayer(text.c_str(), &code);
  if (r < -2 || r > 0) std::abort();
  if (r == 0 && !(code == -1 || code == -5 || code == -6 || (code >= 0 && code <= 99)))
    std::abort();
  if (r != 0 && code != 12345) std::abort();
  code = 12345;
  r = cvw_parsepowlayer(text.c_str(), &code);
  if (r < -2 || r > 0 || (r == 0 && (code < 768 || code > 779)) || (r != 0 && code != 12345))
    std::abort();
  int dclass = -7;
  r = cvw_parsedrillclass(text.c_str(), &dclass);
  if (r < -2 || r > 0 || (r == 0 && (dclass < 0 || dclass > 26)) || (r != 0 && dclass != -7))
    std::abort();
  CvwColorAnswer a;
  switch (cvw_parsecoloranswer(text.c_str(), &a)) {
    case CVW_CA_PALETTE:
      if (a.value < -1 || a.value > 15) std::abort();
      break;
    case CVW_CA_JUMP:
      if (a.value < 10 || a.value > 999) std::abort();
      break;
    case CVW_CA_TARGET:
      if (a.value < 9 || a.value > 999 || (a.column != 'f' && a.column != 'l' && a.column != 'b'))
        std::abort();
      break;
    case CVW_CA_ALL:
      if (a.column != 'f' && a.column != 'l' && a.column != 'b') std::abort();
      break;
    default: break;
  }
  int layer = 12345;
  r = cvw_parsedoclayer(text.c_str(), &layer);
  if (r == 0 && (layer < 1024 || layer > 1024 + 16 * 99 + 2 || (layer & 15) > 2)) std::abort();
  if (r != 0 && layer != 12345) std::abort();
  return 0;
}
