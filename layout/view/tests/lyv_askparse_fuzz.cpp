// Fuzz target of the typed value answers: the first byte chooses the length flags (bits 0..3)
// and the input unit (bit 4); the rest is the answer text, given to the number, length, angle
// and integer parsers. Results outside their ranges abort.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "led_ask.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  int flags = data[0] & 15, inch = (data[0] >> 4) & 1;
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  const char *s = text.c_str();
  double v = 0;
  if (led_parsenum(s, flags & LED_ASK_NEG, &v) == 0 && !std::isfinite(v)) std::abort();
  v = 0;
  int r = led_parsedist(s, flags, inch, &v);
  if (r < LED_PD_BAD || r > LED_PD_SPECIAL || !std::isfinite(v)) std::abort();
  if (r == LED_PD_VALUE && v < 0 && !(flags & LED_ASK_NEG)) std::abort();
  double a = 0;
  r = led_parseangle(s, &a);
  if (r < -2 || r > 0 || !(a >= 0 && a < 6.283185307179586)) std::abort();
  r = led_parseint(s);
  if (r < -1 || r > 9999) std::abort();
  return 0;
}
