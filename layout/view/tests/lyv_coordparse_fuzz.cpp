// Fuzz target of the prompt texts that User Language programs hand to the length question: the
// first byte chooses the argument kind (bit 0: a string, else a real) and the output capacity
// (bits 1..7 times 2, plus 1); the rest is the prompt. The guarded format must fit its buffer,
// hold at most one conversion of the argument's kind, and format without harm.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "led_coord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  int strarg = data[0] & 1, cap = (data[0] >> 1) * 2 + 1;
  std::string prompt(reinterpret_cast<const char *>(data + 1), size - 1);
  char out[256 + 8];
  std::memset(out, 0x55, sizeof out);
  int n = led_promptformat(prompt.c_str(), strarg, out, cap);
  if (n < 0 || n >= cap || out[n] != 0 || int(std::strlen(out)) != n) std::abort();
  if (static_cast<unsigned char>(out[cap]) != 0x55) std::abort();  // nothing beyond cap
  int conversions = 0;
  for (int i = 0; i < n; ++i) {
    if (out[i] != '%') continue;
    if (out[i + 1] == '%') {
      ++i;
      continue;
    }
    ++conversions;
    size_t k = std::strspn(out + i + 1, "-+ #0123456789.");
    char c = out[i + 1 + k];
    if (!c || !std::strchr(strarg ? "s" : "feEgG", c)) std::abort();
  }
  if (conversions > 1) std::abort();
  char shown[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  if (strarg)
    std::snprintf(shown, sizeof shown, out, "12.5");
  else
    std::snprintf(shown, sizeof shown, out, 12.5);
#pragma GCC diagnostic pop
  return 0;
}
