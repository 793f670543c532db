// The point arithmetic of the polygon inputs: symmetric completion and the stored points.
#include "geo_polyin.h"

#include <cmath>
#include <new>

namespace {

bool centre(const GeoPoint &p) { return p.type == GEO_PT_CCW || p.type == GEO_PT_CW; }

bool finite(const std::vector<GeoPoint> &v) {
  for (const GeoPoint &p : v)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  return true;
}

}  // namespace

int geo_symmetric(const GeoPoint *points, int count, int which, double ox, double oy, int open,
                  std::vector<GeoPoint> *out) {
  // points must not refer into *out, since the clear comes before the copy.
  out->clear();
  if (which < GEO_SYM_X || which > GEO_SYM_ROT || count < 0) return -1;
  try {
    out->assign(points, points + count);
    auto put = [&](const GeoPoint &p, double x, double y) {
      out->push_back(GeoPoint{static_cast<float>(x), static_cast<float>(y), p.type});
    };
    const int k = count;
    switch (which) {
      case GEO_SYM_X:
        // A mirror flips the sense of every arc and walking backwards flips it again, so the
        // centre types can be kept unchanged.
        for (int i = k - 1; i >= 0; --i) put(points[i], points[i].x, 2 * oy - points[i].y);
        break;
      case GEO_SYM_Y:
        for (int i = k - 1; i >= 0; --i) put(points[i], 2 * ox - points[i].x, points[i].y);
        break;
      case GEO_SYM_XY:
        for (int i = k - 1; i >= 0; --i) put(points[i], points[i].x, 2 * oy - points[i].y);
        // A half turn keeps the sense, so the order stays forward. Each run also starts at an
        // image of the point where the run before ended, which keeps the outline continuous.
        for (int i = 0; i < k; ++i) put(points[i], 2 * ox - points[i].x, 2 * oy - points[i].y);
        for (int i = k - 1; i >= 0; --i) put(points[i], 2 * ox - points[i].x, points[i].y);
        break;
      default:
        for (int q = 1; q <= 3; ++q)
          for (int i = 0; i < k; ++i) {
            double x = points[i].x - ox, y = points[i].y - oy;
            // Each pass is an exact quarter turn, (x, y) to (-y, x), without sine or cosine: (3,
            // 1) gives (-1, 3), then (-3, -1), then (1, -3).
            for (int t = 0; t < q; ++t) {
              const double h = x;
              x = -y, y = h;
            }
            put(points[i], ox + x, oy + y);
          }
        break;
    }
    if (open && !out->empty()) out->push_back(out->front());
  } catch (const std::bad_alloc &) {
    out->clear();
    return -2;
  }
  // Tested after narrowing to float, so coordinates too large for a float are refused too.
  if (!finite(*out)) {
    out->clear();
    return -1;
  }
  return 0;
}

int geo_inputpoints(const GeoPoint *points, int count, int circle, std::vector<GeoPoint> *out) {
  out->clear();
  GeoPointList list;
  int rc = 0;
  try {
    for (int i = 0; i < count && rc == 0; ++i) {
      const int t = centre(points[i]) ? points[i].type : static_cast<int>(GEO_PT_CORNER);
      rc = geo_addpoint(&list, points[i].x, points[i].y, t);
    }
    if (rc == 0) out->assign(list.points, list.points + list.count);
    // The size is that of the cleaned list, after repeated points were dropped. Corner (10, 0)
    // with centre (0, 0) gets the opposite point (-10, 0), giving two half circles.
    if (rc == 0 && circle && out->size() == 2 && !centre((*out)[0]) && centre((*out)[1])) {
      // Copies, because push_back may move the vector's storage.
      const GeoPoint p = (*out)[0], c = (*out)[1];
      out->push_back(GeoPoint{static_cast<float>(2.0 * c.x - p.x),
                              static_cast<float>(2.0 * c.y - p.y), GEO_PT_CORNER});
      out->push_back(c);
      out->push_back(p);
    }
  } catch (const std::bad_alloc &) {
    rc = -2;
  }
  // Outside the try block, so the list is released after a failure as well.
  geo_clearpoly(&list);
  if (rc == 0 && !finite(*out)) rc = -1;
  if (rc != 0) out->clear();
  return rc;
}
