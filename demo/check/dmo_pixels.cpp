// The demo's picture check (dmo_pixels.h).
#include "dmo_pixels.h"

long long dmo_marked(const uint32_t *pixels, int w, int h) {
  if (!pixels || w <= 0 || h <= 0) return 0;
  const uint32_t background = pixels[0] & 0xFFFFFFu;
  const long long n = static_cast<long long>(w) * h;
  long long marked = 0;
  for (long long i = 0; i < n; ++i) marked += (pixels[i] & 0xFFFFFFu) != background;
  return marked;
}
