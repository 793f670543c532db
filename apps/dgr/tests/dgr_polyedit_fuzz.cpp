// Fuzz target of the polygon point arithmetic: fuzzed point lists (arc centres anywhere,
// coinciding, huge and non-finite coordinates as a damaged file may hold) through the corner
// delete of every polygon type, every segment move mode and the step insertion with the stored
// form after them, the stored points of an input (with and without the two-point
// full circle) and every symmetric completion. The input: a type byte, a corner byte, an origin
// and completion byte, then 9 bytes per point (x and y as floats, a type byte; at most 64
// points). Nothing crashes or hangs; what a delete keeps passes the kernel's check again (a
// closed outline) or is an open line of at least two finite points.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "geo_edge.h"
#include "geo_poly.h"
#include "geo_polyin.h"
#include "sed_polyedit.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool finite(const std::vector<GeoPoint> &v) {
  for (const GeoPoint &p : v)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  return true;
}

// A kept closed outline closes again unchanged in size.
bool closes(const std::vector<GeoPoint> &v) {
  GeoWork work;
  int r = 0;
  for (size_t i = 0; i < v.size() && r == 0; ++i)
    r = geo_addpoint(&work.list, v[i].x, v[i].y, v[i].type);
  if (r == 0) r = geo_closepoly(&work);
  geo_clearpoly(&work.list);
  geo_freeedges(&work);
  return r == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 3) return 0;
  static const int kTypes[] = {SED_POLY_LINE, SED_POLY_AREA, SED_POLY_HEAD, SED_POLY_CONTACT,
                               SED_POLY_DOTLINE};
  const int type = kTypes[data[0] % 5];
  const int corner = data[1];
  const int which = data[2] & 3;
  std::vector<GeoPoint> pts;
  for (size_t at = 3; at + 9 <= size && pts.size() < 64; at += 9) {
    GeoPoint p;
    std::memcpy(&p.x, data + at, 4);
    std::memcpy(&p.y, data + at + 4, 4);
    p.type = static_cast<signed char>(data[at + 8] % 4);  // 3: a type beyond the centres
    pts.push_back(p);
  }
  const int n = static_cast<int>(pts.size());
  std::vector<GeoPoint> out;
  const int rc = sed_polycornerdel(type, pts.data(), n, n ? corner % n : 0, &out);
  check(rc >= SED_CDEL_NOMEM && rc <= SED_CDEL_WHOLE);
  check(rc == SED_CDEL_KEEP || out.empty());
  if (rc == SED_CDEL_KEEP) {
    check(finite(out));
    if (sed_polyopen(type))
      check(out.size() >= 2);
    else
      check(out.size() >= 3 && closes(out));
  }
  for (int circle = 0; circle < 2; ++circle) {
    const int r = geo_inputpoints(pts.data(), n, circle, &out);
    check(r == 0 ? finite(out) : out.empty());
  }
  // Every segment move mode and the step insertion on the segment at the corner, to the last
  // point; what stays a polygon is stored through the kernel or refused.
  const double ox = n ? pts[n - 1].x : 0, oy = n ? pts[n - 1].y : 0;
  for (int mode = 0; mode < 3 && n >= 2; ++mode) {
    std::vector<GeoPoint> p = pts;
    const int closed = sed_polyopen(type) ? 0 : 1;
    const int seg = corner % (closed ? n : n - 1);
    const int r = sed_segmove(&p, closed, seg, mode, corner & 1, ox, oy);
    check(r == 0 || p.size() == pts.size());
    if (r == 0) {
      const int f = sed_polyfinish(type, p.data(), static_cast<int>(p.size()), &out);
      check(f == 0 ? finite(out) && (closed == 0 || closes(out)) : out.empty());
    }
    if (mode == 0 && sed_seginsert(&p, closed, seg, 0.25, 0.5) == 0)
      check(sed_segmove(&p, closed, seg + 2, 0, 0, oy, ox) <= 0);
  }
  for (int open = 0; open < 2; ++open) {
    const int r = geo_symmetric(pts.data(), n, which, ox, oy, open, &out);
    check(r == 0 ? finite(out) : out.empty());
  }
  return 0;
}
