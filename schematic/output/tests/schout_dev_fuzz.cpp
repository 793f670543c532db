// Fuzz target of the drawing device's readers and rasteriser: the first byte chooses the pen
// colour file reader (its text the rest of the input) or a point list drawn on a small bitmap
// (corners and arc centres, degenerate and huge coordinates, a width and a mode).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sed_pencol.h"
#include "sed_plotdev.h"

// Input: a selector byte; for point lists then a mode byte, a width byte and 9-byte points
// (type byte, two floats); a centre never follows a centre (such points become corners).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  SedPenColor pens[SED_NPENS];
  sed_pendefaults(pens, 1);
  if (data[0] & 1) {
    SedPenExtra ex;
    sed_penparse(reinterpret_cast<const char *>(data + 1), size - 1, pens, &ex);
    return 0;
  }
  if (size < 3) return 0;
  const int mode = data[1] % 3, mono = data[1] >> 7 & 1;
  const double width = data[2] * 0.5;
  std::vector<GeoPoint> pts;
  for (size_t i = 3; i + 9 <= size && pts.size() < 600; i += 9) {
    float x, y;
    std::memcpy(&x, data + i + 1, 4);
    std::memcpy(&y, data + i + 5, 4);
    signed char t = static_cast<signed char>(data[i] % 3);
    if (t != GEO_PT_CORNER && (pts.empty() || pts.back().type != GEO_PT_CORNER)) t = GEO_PT_CORNER;
    pts.push_back(GeoPoint{x, y, t});
  }
  if (pts.empty()) return 0;
  if (pts.back().type != GEO_PT_CORNER) pts.back().type = GEO_PT_CORNER;
  if (sed_devbitmap(37, 29, data[0] >> 1 & 1, mono, 15, pens) != 0) return 0;
  sed_devwindow(0, 0, 100, 80, 0, 0, data[0] >> 2 & 1);
  sed_dev().fx = sed_dev().fy = 0.37;
  sed_devcolour(data[0] >> 3);
  sed_devpoly(pts.data(), int(pts.size()), mode, width);
  sed_devclose();
  return 0;
}
