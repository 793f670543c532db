// The transform of a merged element: snapping, points in connection units and connection lines.
#include <algorithm>
#include <cmath>

#include "geo_point.h"
#include "sed_fileint.h"

namespace {

// Whole connection units of v. A stored origin or target far outside the connection grid (or not
// a number) is held at +-10^12 units: every connection line merged with it is then out of range
// (the merge fails), and the integer arithmetic of the transform cannot overflow.
long snap(double v) {
  constexpr double kFar = 1e12;
  double u = std::floor(v * SED_UNITCON + 0.5);
  if (!(u > -kFar)) u = -kFar;
  if (u > kFar) u = kFar;
  return static_cast<long>(u);
}

}  // namespace

SedMergeXf sed_mergexf(int merge, double tx, double ty, double ox, double oy, double angle,
                       int mirror, int plan) {
  SedMergeXf x{};
  x.merge = merge;
  if (!merge) return x;
  x.itx = snap(tx), x.ity = snap(ty), x.iox = snap(ox), x.ioy = snap(oy);
  if (plan) {
    tx = x.itx * SED_CONUNIT, ty = x.ity * SED_CONUNIT;
    ox = x.iox * SED_CONUNIT, oy = x.ioy * SED_CONUNIT;
  }
  x.tx = tx, x.ty = ty, x.ox = ox, x.oy = oy;
  x.angle = angle;
  x.mirror = mirror ? 1 : 0;
  x.q = geo_angclass(angle);
  x.lq = x.q < 0 ? 0 : x.q;
  x.sn = std::sin(angle), x.cs = std::cos(angle);
  return x;
}

void sed_mergexfint(const SedMergeXf &xf, long x, long y, long *nx, long *ny) {
  long dx = x - xf.iox, dy = y - xf.ioy;
  if (xf.mirror) dy = -dy;
  long rx = dx, ry = dy;
  switch (xf.lq) {
    case 1: rx = -dy, ry = dx; break;
    case 2: rx = -dx, ry = -dy; break;
    case 3: rx = dy, ry = -dx; break;
    default: break;
  }
  *nx = rx + xf.itx;
  *ny = ry + xf.ity;
}

bool sed_mergexfline(const SedMergeXf &xf, SedConLine *line, SedConSeg *segs, bool *range) {
  const int n = line->count, orient = line->orient;
  const int neworient = (xf.lq & 1) ? !orient : orient;
  auto limit = [&](long v) {
    if (v < -SED_CONLIMIT || v > SED_CONLIMIT) *range = true;
    return static_cast<int>(
        std::clamp(v, -static_cast<long>(SED_CONLIMIT), static_cast<long>(SED_CONLIMIT)));
  };
  bool reversed = false;
  long fixed = 0;
  for (int k = 0; k < n; k++) {
    SedConSeg &s = segs[k];
    long ax, ay, bx, by;
    sed_mergexfint(xf, orient ? line->fixed : s.start, orient ? s.start : line->fixed, &ax, &ay);
    sed_mergexfint(xf, orient ? line->fixed : s.end, orient ? s.end : line->fixed, &bx, &by);
    long lo = neworient ? ay : ax, hi = neworient ? by : bx;
    fixed = neworient ? ax : ay;
    reversed = lo > hi;
    s.start = limit(std::min(lo, hi));
    s.end = limit(std::max(lo, hi));
  }
  if (reversed) std::reverse(segs, segs + n);
  line->orient = static_cast<unsigned char>(neworient);
  line->fixed = limit(fixed);
  return reversed;
}
