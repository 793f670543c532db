// The demo's picture check (dmo_pixels.h).
#include "dmo_pixels.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

uint32_t rgb(uint32_t pixel) { return pixel & 0xFFFFFFu; }

}  // namespace

long long dmo_marked(const uint32_t *pixels, int w, int h) {
  return dmo_markedin(pixels, w, h, DmoBox{0, 0, w - 1, h - 1});
}

long long dmo_markedin(const uint32_t *pixels, int w, int h, const DmoBox &b) {
  if (!pixels || w <= 0 || h <= 0) return 0;
  const uint32_t background = rgb(pixels[0]);
  // A box wholly outside the picture ends up with its start past its end, so the loops count
  // nothing: with w = 100, columns 120 to 130 clip to 120 to 99.
  const int x0 = std::max(b.x0, 0), x1 = std::min(b.x1, w - 1);
  const int y0 = std::max(b.y0, 0), y1 = std::min(b.y1, h - 1);
  long long marked = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      marked += rgb(pixels[static_cast<long long>(y) * w + x]) != background;
  return marked;
}

bool dmo_extent(const uint32_t *pixels, int w, int h, long colour, DmoBox *out) {
  if (!pixels || w <= 0 || h <= 0) return false;
  const uint32_t background = rgb(pixels[0]);
  // Starts inverted, so that the first matching pixel sets all four edges; x1 still at -1 after
  // the scan means that none matched.
  DmoBox e{w, h, -1, -1};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The row offset is computed in long long, as y * w could overflow an int.
      const uint32_t c = rgb(pixels[static_cast<long long>(y) * w + x]);
      if (colour >= 0 ? c != static_cast<uint32_t>(colour) : c == background) continue;
      e.x0 = std::min(e.x0, x), e.x1 = std::max(e.x1, x);
      e.y0 = std::min(e.y0, y), e.y1 = std::max(e.y1, y);
    }
  if (e.x1 < 0) return false;
  *out = e;
  return true;
}

DmoBox dmo_mapbox(const double frame[4], const DmoBox &ext, const double box[4]) {
  assert(frame[2] != frame[0] && frame[3] != frame[1]);
  // Corners are inclusive, so the span is x1 - x0: columns 10 to 110 for a frame 0 to 50 wide give
  // 2, and x = 25 lands on column 60.
  const double sx = (ext.x1 - ext.x0) / (frame[2] - frame[0]);
  const double sy = (ext.y1 - ext.y0) / (frame[3] - frame[1]);
  // The plan's y grows upwards, the picture's rows downwards.
  auto px = [&](double x) { return static_cast<int>(std::lround(ext.x0 + (x - frame[0]) * sx)); };
  auto py = [&](double y) { return static_cast<int>(std::lround(ext.y1 - (y - frame[1]) * sy)); };
  // Flipping y swaps top and bottom, so min and max put the corners back in order.
  return DmoBox{std::min(px(box[0]), px(box[2])), std::min(py(box[1]), py(box[3])),
                std::max(px(box[0]), px(box[2])), std::max(py(box[1]), py(box[3]))};
}
