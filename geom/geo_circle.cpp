// The radial projection onto a circle.
#include "geo_circle.h"

#include <cmath>

// Scales the ray from the centre through p to the distance of s: centre (0,0), s (3,4) and p
// (10,0) give (5,0).
void led_circlepoint(double sx, double sy, double px, double py, double cx, double cy, double *x,
                     double *y) {
  double rs = (sx - cx) * (sx - cx) + (sy - cy) * (sy - cy);
  double rp = (px - cx) * (px - cx) + (py - cy) * (py - cy);
  // Within 1e-10 of the centre, p gives no direction and s no radius, so the centre is returned.
  if (rs <= 1e-20 || rp <= 1e-20) {
    *x = cx, *y = cy;
    return;
  }
  double k = std::sqrt(rs) / std::sqrt(rp);
  *x = cx + (px - cx) * k;
  *y = cy + (py - cy) * k;
}
