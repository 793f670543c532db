// Fuzz target of the layer keyword parser of cam's layer popups: the first byte chooses the form
// (colour table, plot layers, documentary layers), the rest is the typed answer, normalised as
// the popups normalise it (at most 8 bytes). A kind outside the enumeration, or a layer code
// the form cannot give, aborts.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cmp_layersel.h"
#include "vis_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const int form = data[0] % 3;
  char text[9] = {};
  std::memcpy(text, data + 1, size - 1 < 8 ? size - 1 : 8);
  vis_inputname(text);
  int v = -99999;
  int kind = cmp_laykeyword(text, form, &v);
  if (kind < CMP_LK_NONE || kind > CMP_LK_REFRESH) std::abort();
  if (kind == CMP_LK_LAYER) {
    bool sig = v >= 0 && v < 100, pow = v >= 768 && v < 780;
    bool doc = v >= 1024 && v < 1024 + 1600 && (v - 1024) % 16 < 3;
    bool spec = v <= -1 && v >= -40 && v != -3;
    if (form == CMP_LF_DOC ? !doc : !(sig || pow || doc || spec)) std::abort();
    if (form == CMP_LF_PLOT && spec && v != -1 && v != -2 && v != -6) std::abort();
  }
  if (kind == CMP_LK_COLOUR && (form != CMP_LF_COLOUR || v < -1 || v > 15)) std::abort();
  if (kind == CMP_LK_REFRESH && form != CMP_LF_PLOT) std::abort();
  return 0;
}
