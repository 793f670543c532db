// Test helper: the points of a stored path or outline with its arcs densified, for the GEOS
// oracles of the layout and CAM data tests.
#pragma once

#include <cmath>
#include <utility>
#include <vector>

#include "geo_point.h"

namespace ldmfix {

// The points of p (n entries; centre entries of type 1 counterclockwise, 2 clockwise, between
// their two ends), each arc densified into 64 chords; closed: the first point repeated at the
// end. A closed outline may start at a centre (a mirrored placement reverses the order): it is
// walked from its first corner.
inline std::vector<std::pair<double, double>> flatarcs(const GeoPoint *p, int n, bool closed) {
  std::vector<std::pair<double, double>> v;
  int k = 0;
  while (closed && k < n && p[k].type != 0) k++;
  if (k == n) return v;
  for (int j = 0; j < n; j++) {
    const int i = (k + j) % n;
    if (p[i].type == 0 || j == 0 || (!closed && j == n - 1)) {
      v.emplace_back(p[i].x, p[i].y);
      continue;
    }
    const GeoPoint &s = p[(i + n - 1) % n], &e = p[(i + 1) % n];
    double a0 = std::atan2(s.y - p[i].y, s.x - p[i].x), a1 = std::atan2(e.y - p[i].y, e.x - p[i].x);
    double r = std::hypot(s.x - p[i].x, s.y - p[i].y), sweep = a1 - a0;
    if (p[i].type == 1 && sweep <= 0) sweep += 2 * M_PI;
    if (p[i].type == 2 && sweep >= 0) sweep -= 2 * M_PI;
    for (int q = 1; q < 64; q++) {
      double a = a0 + sweep * q / 64;
      v.emplace_back(p[i].x + r * std::cos(a), p[i].y + r * std::sin(a));
    }
  }
  if (closed && !v.empty() && v.front() != v.back()) v.push_back(v.front());
  return v;
}

}  // namespace ldmfix
