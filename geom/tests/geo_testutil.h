// Helpers of the geometry kernel tests: building point arrays and comparing them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "geo_edge.h"
#include "geo_point.h"
#include "utl_mem.h"

// A point of a test table: x, y and type (0 corner, 1 ccw centre, 2 cw centre).
struct Pt {
  double x, y;
  int type = GEO_PT_CORNER;
};

inline std::vector<GeoPoint> pts(std::initializer_list<Pt> list) {
  std::vector<GeoPoint> v;
  for (const Pt &p : list) v.push_back(GeoPoint{(float)p.x, (float)p.y, (signed char)p.type});
  return v;
}

// A GeoWork on the heap (it is several kilobytes) that releases what it holds.
struct Work {
  GeoWork *w = new GeoWork;
  Work() = default;
  Work(const Work &) = delete;
  Work &operator=(const Work &) = delete;
  ~Work() {
    geo_clearpoly(&w->list);
    geo_freeedges(w);
    delete w;
  }
  GeoWork *operator->() { return w; }
  operator GeoWork *() { return w; }
};

// Fills the work's list with the given points (appended raw, no list rules).
inline void setlist(GeoWork *w, const std::vector<GeoPoint> &p) {
  geo_clearpoly(&w->list);
  for (const GeoPoint &q : p) {
    GeoPointList &l = w->list;
    int i = utl_arrayadd(&l.points, &l.count, &l.capacity, 10);
    ASSERT_GE(i, 0);
    l.points[i] = q;
  }
}

// Text of a point array, "(x,y)" for corners and "c(x,y)" / "w(x,y)" for ccw / cw centres,
// coordinates with up to 3 decimals; for readable failure messages and exact comparisons.
inline std::string text(const GeoPoint *p, int n) {
  std::string s;
  char buf[80];
  for (int i = 0; i < n; ++i) {
    const char *pre = p[i].type == GEO_PT_CCW ? "c" : p[i].type == GEO_PT_CW ? "w" : "";
    double x = p[i].x, y = p[i].y;
    if (x == 0) x = 0;  // no "-0"
    if (y == 0) y = 0;
    snprintf(buf, sizeof buf, "%s%s(%.3g,%.3g)", i ? " " : "", pre, x, y);
    s += buf;
  }
  return s;
}
inline std::string text(const std::vector<GeoPoint> &v) { return text(v.data(), (int)v.size()); }

// The text of a point array rotated to match want when it is a cyclic rotation of it (the
// unrotated text otherwise, so that a failure shows what came out).
inline std::string cyclic(const GeoPoint *p, int n, const std::string &want) {
  std::vector<GeoPoint> v(p, p + n);
  for (int k = 0; k < n; ++k) {
    if (text(v) == want) return want;
    std::rotate(v.begin(), v.begin() + 1, v.end());
  }
  return text(p, n);
}
