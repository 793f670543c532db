// Fuzz target of the trace-end movement on stored trace points: any point list (arc centres
// anywhere, repeated points), any collected indexes (unsorted, repeated, out of range), move,
// angle and stretch flag give a list of the same length whose changed points are finite corners;
// without stretch only collected points change.
//
// Input: byte 0 flags (bit 0 stretch, bit 1 a quarter turn of byte 1, else byte 1 / 40 radians),
// bytes 2..9 the old and new position (four int16, little endian), byte 10 the number of
// collected indexes k, k index bytes, then 5 bytes per point: x and y (int16, little endian,
// times 4) and the type (0..2).
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "lyt_partmove.h"

namespace {

int16_t i16(const uint8_t *p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 11) return 0;
  const int stretch = data[0] & 1;
  const double angle = (data[0] & 2) ? (data[1] % 4) * 1.5707963267948966 : data[1] / 40.0;
  const double ox = i16(data + 2), oy = i16(data + 4), nx = i16(data + 6), ny = i16(data + 8);
  size_t o = 11;
  std::vector<int> idx;
  for (int k = 0; k < data[10] && o < size; ++k, ++o) idx.push_back(data[o] - 8);
  std::sort(idx.begin(), idx.end());
  std::vector<GeoPoint> pts;
  for (; o + 5 <= size && pts.size() < 200; o += 5)
    pts.push_back({float(i16(data + o) * 4), float(i16(data + o + 2) * 4),
                   static_cast<signed char>(data[o + 4] % 3)});
  const int n = static_cast<int>(pts.size());
  std::vector<GeoPoint> out;
  led_traceendpoints(pts.data(), n, idx, angle, ox, oy, nx, ny, stretch, &out);
  assert(out.size() == pts.size());
  const std::set<int> collected(idx.begin(), idx.end());
  for (int i = 0; i < n; ++i) {
    const GeoPoint &a = pts[size_t(i)], &b = out[size_t(i)];
    if (a.x == b.x && a.y == b.y && a.type == b.type) continue;
    assert(b.type == GEO_PT_CORNER);
    assert(std::isfinite(b.x) && std::isfinite(b.y));
    if (!stretch) assert(collected.count(i) == 1);
  }
  return 0;
}
