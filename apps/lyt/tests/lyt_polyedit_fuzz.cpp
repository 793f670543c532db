// Fuzz target of the polygon segment engine's geometry on stored polygon points: any point list
// (arc centres anywhere, repeated and far points), segment, insertion fractions, move and
// neighbour mode, closed or open, gives a bounded list of finite points or a refusal.
//
// Input: byte 0 flags (bit 0 closed, bit 1 insert), byte 1 neighbour mode, byte 2 segment,
// bytes 3..6 the move (two int16, little endian), bytes 7..8 the fractions (0..255 / 255), then
// 5 bytes per point: x and y (int16, little endian, times 4) and the type (0..2).
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lyt_polyedit.h"

namespace {

int16_t i16(const uint8_t *p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 9) return 0;
  const int closed = data[0] & 1, insert = (data[0] >> 1) & 1;
  const int mode = data[1] & 15, seg = data[2];
  const double dx = i16(data + 3), dy = i16(data + 5);
  double t1 = data[7] / 255.0, t2 = data[8] / 255.0;
  if (t2 < t1) std::swap(t1, t2);
  std::vector<GeoPoint> pts;
  for (size_t o = 9; o + 5 <= size && pts.size() < 200; o += 5)
    pts.push_back({float(i16(data + o) * 4), float(i16(data + o + 2) * 4),
                   static_cast<signed char>(data[o + 4] % 3)});
  const int n = static_cast<int>(pts.size());
  std::vector<GeoPoint> out;
  const int r = led_polysegmove(pts.data(), n, closed, seg, insert, t1, t2, dx, dy, mode, &out);
  assert(r == 0 || r == -1);
  if (r != 0) return 0;
  // Each walk splits at most one half circle (3 points) and each end gets at most one joining
  // point; an insertion adds 4.
  assert(out.size() <= size_t(n) + 4 + 2 * 3 + 4);
  for (const GeoPoint &p : out) assert(std::isfinite(p.x) && std::isfinite(p.y));
  return 0;
}
