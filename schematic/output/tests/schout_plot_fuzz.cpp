// Fuzz target of the plot writers' geometry: point lists decoded from the input (corners and arc
// centres, degenerate and huge coordinates) go to the HP-GL hatching, the PostScript path and the
// page rasteriser.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sed_plotbmp.h"
#include "sed_plotwr.h"

namespace {

int countstroke(void *ctx, double, double, double, double) {
  ++*static_cast<long *>(ctx);
  return *static_cast<long *>(ctx) > 200000 ? 1 : 0;
}

}  // namespace

// Input: a mode byte, then 9-byte points (type byte, two floats); a centre never follows a
// centre (such points become corners), as every point list of the suite guarantees.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  int mode = data[0] % 3;
  std::vector<GeoPoint> pts;
  for (size_t i = 1; i + 9 <= size && pts.size() < 64; i += 9) {
    float x, y;
    std::memcpy(&x, data + i + 1, 4);
    std::memcpy(&y, data + i + 5, 4);
    if (!(x == x) || !(y == y) || x > 1e9f || x < -1e9f || y > 1e9f || y < -1e9f) continue;
    signed char t = static_cast<signed char>(data[i] % 3);
    if (t && (pts.empty() || pts.back().type != GEO_PT_CORNER)) t = GEO_PT_CORNER;
    pts.push_back(GeoPoint{x, y, t});
  }
  if (!pts.empty() && pts.back().type != GEO_PT_CORNER && pts.front().type != GEO_PT_CORNER)
    pts.back().type = GEO_PT_CORNER;
  int n = int(pts.size());
  long strokes = 0;
  // The hatching draws a line every step and the pen path a chord every 0.4 mm of an arc: their
  // output grows with the size, so huge lists are left to the PostScript path and the page.
  bool small = true;
  for (const GeoPoint &p : pts)
    small = small && p.x < 1e5f && p.x > -1e5f && p.y < 1e5f && p.y > -1e5f;
  if (small) sed_hatch(pts.data(), n, 8, countstroke, &strokes);
  FILE *f = std::fopen("/dev/null", "w");
  if (f) {
    sed_plotwr = SedPlotWrState{};
    sed_pspoly(f, pts.data(), n, mode, 10);
    if (small) {
      sed_plotwr.fill = 1;
      sed_plotwr.stdwidth = 12;
      sed_hpglpoly(f, pts.data(), n, mode);
    }
    std::fclose(f);
  }
  if (sed_page.rows || sed_bmpinit(0, 0, 9600, 6000, 0, 0, 0) == 0) {
    for (int r = 0; r < SED_BMPROWS; ++r) std::memset(sed_page.rows[r], 0, SED_BMPROWBYTES);
    sed_bmpfill(pts.data(), n);
  }
  return 0;
}
