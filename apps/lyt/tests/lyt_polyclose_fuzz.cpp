// Fuzz target of the stored form of a finished polygon: any kind, open flag and point list (raw
// floats: huge, non-finite and degenerate coordinates; any type byte) gives 0, -1 or -2, and a
// result of finite points of valid types that a documentary line closes as asked.
//
// Input: byte 0 the kind (modulo 10), byte 1 bit 0 the open flag, then records of 9 bytes: x and
// y as little-endian IEEE floats and the type byte.
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ldm_types.h"
#include "lyt_poly.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  const int kind = data[0] % 10;
  const int open = data[1] & 1;
  std::vector<GeoPoint> in;
  for (size_t at = 2; at + 9 <= size && in.size() < 4096; at += 9) {
    GeoPoint p;
    std::memcpy(&p.x, data + at, 4);
    std::memcpy(&p.y, data + at + 4, 4);
    p.type = static_cast<signed char>(data[at + 8]);
    in.push_back(p);
  }
  std::vector<GeoPoint> out;
  const int rc = lyt_polyclose(kind, open, in.data(), static_cast<int>(in.size()), &out);
  assert(rc == 0 || rc == -1 || rc == -2);
  if (rc != 0) {
    assert(out.empty());
    return 0;
  }
  assert(out.size() >= 2);
  for (const GeoPoint &p : out) {
    assert(std::isfinite(p.x) && std::isfinite(p.y));
    assert(p.type >= GEO_PT_CORNER && p.type <= GEO_PT_CW);
  }
  if (kind == LDM_POLY_DOCLINE && !open) {
    assert(out.front().x == out.back().x && out.front().y == out.back().y);
  }
  return 0;
}
