// Fuzz target of cam's typed answers: the first byte chooses the pen flag (bit 0) and the range
// of the number prompt (bits 1..2: 0..10, 0..1, 1..1000, 0..0); the rest is the answer text,
// given to the number and pen parsers. Results outside their ranges, and a value written by a
// refused answer, abort.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cmp_shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  static const double kRanges[4][2] = {{0, 10}, {0, 1}, {1, 1000}, {0, 0}};
  const int flag = data[0] & 1;
  const double *range = kRanges[(data[0] >> 1) & 3];
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  double v = -7;
  int r = cmp_parsenumber(text.c_str(), range[0], range[1], &v);
  if (r < -2 || r > 0) std::abort();
  if (r == 0 && !(std::isfinite(v) && v >= range[0] && v <= range[1])) std::abort();
  if (r != 0 && v != -7) std::abort();
  int pen = -7;
  r = cmp_parsepen(text.c_str(), flag, &pen);
  if (r < -2 || r > 0) std::abort();
  if (r == 0 && !(pen >= 1 && pen <= (flag ? 16 : 99))) std::abort();
  if (r != 0 && pen != -7) std::abort();
  return 0;
}
