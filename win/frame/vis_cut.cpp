// Outline cut helpers.
#include "vis_cut.h"

#include <algorithm>
#include <cmath>

#include "vis_view.h"

// Builds clipped outlines as one shared list of points and finds where edges and arcs meet an
// axis-parallel line. vis_cutptadd and vis_arcpoints append to the list, while vis_segcross and
// vis_arccross only hand their results back to the caller. Start each outline with
// vis_cutlistreset: a count of -1 otherwise makes further adds do nothing.
VisCutList vis_cutlist;

double vis_hypot(double dx, double dy) {
  double a = std::fabs(dx), b = std::fabs(dy);
  if (a == 0) return b;
  if (b == 0) return a;
  if (a == b) return a * 1.414213562373095;
  return std::sqrt(a * a + b * b);
}

void vis_cutlistreset() {
  vis_cutlist.pts.clear();
  vis_cutlist.count = 0;
}

void vis_cutptadd(double x, double y, int kind) {
  VisCutList &l = vis_cutlist;
  if (l.count < 0) return;
  if (l.count > 0) {
    const VisCutPoint &p = l.pts[size_t(l.count) - 1];
    // Only the point added last is compared, so an outline may still return to an earlier corner.
    if (std::fabs(x - p.x) <= 1e-20 && std::fabs(y - p.y) <= 1e-20) return;
  }
  try {
    if (l.pts.size() == l.pts.capacity()) l.pts.reserve(l.pts.size() + 20);
    // Brings the vector back to count entries, so that the new point lands at index count.
    l.pts.resize(size_t(l.count));
    l.pts.push_back({float(x), float(y), kind});
    ++l.count;
  } catch (...) {
    l.count = -1;
  }
}

// Both end heights count as hits. The edge (0,0)-(10,4) with g = 1 gives 0 + 1 * 10 / 4 = 2.5.
int vis_segcross(double x0, double y0, double x1, double y1, double g, double *out) {
  if (std::fabs(y1 - y0) <= 1e-20) return 0;
  if (g < std::min(y0, y1) || g > std::max(y0, y1)) return 0;
  *out = x0 + (g - y0) * (x1 - x0) / (y1 - y0);
  return 1;
}

// The arc runs counter-clockwise once rev has swapped its ends. The line meets the circle at ac -
// s and ac + s, and the halves holding start and end decide which lie on the arc. Around (0,0)
// from (1,0) to (0,1) with g = 0.5, only plus = 0.866 counts. A tangent gives 0.
int vis_arccross(double a0, double b0, double a1, double b1, double ac, double bc, int rev,
                 double g, double *out1, double *out2) {
  if (rev) {
    std::swap(a0, a1);
    std::swap(b0, b1);
  }
  double r2 = (a0 - ac) * (a0 - ac) + (b0 - bc) * (b0 - bc);
  double q = r2 - (g - bc) * (g - bc);
  if (q < 0) return 0;
  double s = std::sqrt(q);
  if (s <= 1e-20) return 0;
  const double minus = ac - s, plus = ac + s;
  const bool sr = a0 > ac, er = a1 > ac;
  const double m = b0, r = b1;
  bool takeminus = false, takeplus = false;
  if (sr && er) {
    if (r >= m) {
      takeplus = m <= g && g <= r;
    } else if (g >= m || g <= r) {
      takeminus = takeplus = true;
    } else {
      takeminus = true;
    }
  } else if (!sr && !er) {
    if (r <= m) {
      takeminus = r <= g && g <= m;
    } else if (g <= m || g >= r) {
      takeminus = takeplus = true;
    } else {
      takeplus = true;
    }
  } else if (sr) {
    takeplus = g >= m;
    takeminus = g >= r;
  } else {
    takeminus = g <= m;
    takeplus = g <= r;
  }
  if (takeminus && takeplus) {
    *out1 = minus;
    *out2 = plus;
    return 2;
  }
  if (takeminus || takeplus) {
    *out1 = takeminus ? minus : plus;
    return 1;
  }
  return 0;
}

namespace {
bool between(double v, double a, double b) {
  return v >= std::min(a, b) - 0.01 && v <= std::max(a, b) + 0.01;
}
bool samesign(double a, double b) { return (a > 0) == (b > 0); }
}  // namespace

void vis_arcpoints(double x0, double y0, double x1, double y1, double xc, double yc, int dir) {
  if (dir == 0) return;
  double r = vis_hypot(x0 - xc, y0 - yc);
  if (r <= 0.01) return;
  double ux = (x0 - xc) / r, uy = (y0 - yc) / r;
  double ex = (x1 - xc) / r, ey = (y1 - yc) / r;
  if (std::fabs(ex) <= 0.01 && std::fabs(ey) <= 0.01) return;
  // Steps of an eighth of a millimetre on the screen, at most kArcSteps to the full turn (an arc
  // far larger than the window: its drawing stays bounded, and no count overflows).
  constexpr double kArcSteps = 1 << 16;
  double a = std::min(M_PI / 16, vis_view.unitsmm / r * M_PI / 8);
  // The lower bound also keeps a zero step from reaching the division in the loop count.
  if (!(a >= 2 * M_PI / kArcSteps)) a = 2 * M_PI / kArcSteps;
  if (dir != 1) a = -a;
  const double ca = std::cos(a), sa = std::sin(a);
  // A full turn bounds the loop should the end never be met (a malformed end point).
  for (int guard = int(2 * M_PI / std::fabs(a)) + 2; guard > 0; --guard) {
    double nx = ux * ca - uy * sa, ny = ux * sa + uy * ca;
    // Near the end the smaller component of its direction changes fastest, so that one is tested;
    // the sign test rules out the opposite side. Neither the start nor the end point is added
    // here.
    if (std::fabs(ex) > std::fabs(ey)) {
      if (samesign(ux, ex) && between(ey, uy, ny)) return;
    } else {
      if (samesign(uy, ey) && between(ex, ux, nx)) return;
    }
    vis_cutptadd(xc + r * nx, yc + r * ny, 0);
    ux = nx, uy = ny;
  }
}
