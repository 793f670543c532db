// Fuzz target of the typed answers: the first byte chooses the length flags (bits 0..3) and the
// input unit (bit 4); the rest is the answer text, given to the number, length, angle, integer
// and small number parsers, the real number parser with the minimums of the layout editor
// (1e-20) and of routix and the programs that share its prompts (0.01), the colour panel's layer
// answers and the name reduction of the name prompts, and its first 16 bytes, read as two doubles,
// to the grid preselection. Results outside their ranges abort.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "led_ask.h"
#include "led_colpanel.h"
#include "led_select.h"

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
  for (double min : {1e-20, 0.01}) {
    double real = 7;
    r = led_parsereal(s, min, &real);
    if (r < -2 || r > 0) std::abort();
    if (r == 0 && !(std::isfinite(real) && std::fabs(real) > min)) std::abort();
    if (r != 0 && real != 7) std::abort();
  }
  r = led_parseint(s);
  if (r < -1 || r > 9999) std::abort();
  r = led_parsesmallnum(s);
  if (r < -2 || r > 999) std::abort();
  int code = 0;
  if (led_colorpanellayer(s, &code) < -1) std::abort();
  std::string name = text.substr(0, 40);
  size_t before = std::strlen(name.c_str());
  led_namefirstword(name.data());
  size_t after = std::strlen(name.c_str());
  if (after > before || std::strchr(name.c_str(), ' ')) std::abort();
  if (size >= 17) {
    double g[2];
    std::memcpy(g, data + 1, sizeof g);
    int menu = 0;
    int e = led_gridpreset(g[0], g[1], &menu);
    if ((menu != 104 && menu != 140) || e < 1 || e > LED_GRID_NONE || e == LED_GRID_SWITCH)
      std::abort();
    if (e <= 11 && !(std::fabs(led_gridvalue(menu, e) - g[0]) <= 0.01)) std::abort();
  }
  return 0;
}
