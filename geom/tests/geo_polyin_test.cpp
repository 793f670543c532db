// The point arithmetic of the polygon inputs: symmetric completions of three points with their
// images and types, and the stored points (merges, the two-point full circle, refusals).
#include "geo_polyin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string text(const std::vector<GeoPoint> &v) {
  std::ostringstream o;
  for (const GeoPoint &p : v)
    o << p.x << "," << p.y << (p.type ? "/" + std::to_string(p.type) : "") << " ";
  return o.str();
}

// (10, 0), a left arc centre (20, 0), (30, 0); about the origin (0, 5).
const std::vector<GeoPoint> kThree = {{10, 0, 0}, {20, 0, GEO_PT_CCW}, {30, 0, 0}};

TEST(GeoPolyIn, SymmetricCompletions) {
  struct Case {
    int which, open;
    const char *want;
  } cases[] = {
      {GEO_SYM_X, 0, "10,0 20,0/1 30,0 30,10 20,10/1 10,10 "},
      {GEO_SYM_Y, 0, "10,0 20,0/1 30,0 -30,0 -20,0/1 -10,0 "},
      {GEO_SYM_XY, 0,
       "10,0 20,0/1 30,0 30,10 20,10/1 10,10 -10,10 -20,10/1 -30,10 -30,0 -20,0/1 -10,0 "},
      {GEO_SYM_ROT, 0,
       "10,0 20,0/1 30,0 5,15 5,25/1 5,35 -10,10 -20,10/1 -30,10 -5,-5 -5,-15/1 -5,-25 "},
      {GEO_SYM_X, 1, "10,0 20,0/1 30,0 30,10 20,10/1 10,10 10,0 "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.which);
    std::vector<GeoPoint> out;
    ASSERT_EQ(geo_symmetric(kThree.data(), 3, c.which, 0, 5, c.open, &out), 0);
    EXPECT_EQ(text(out), c.want);
  }
  std::vector<GeoPoint> out = {{1, 1, 0}};
  EXPECT_EQ(geo_symmetric(kThree.data(), 3, 4, 0, 0, 0, &out), -1);
  EXPECT_TRUE(out.empty());
  // An image beyond the float range.
  const std::vector<GeoPoint> far = {{3e38f, 0, 0}};
  EXPECT_EQ(geo_symmetric(far.data(), 1, GEO_SYM_Y, -3e38, 0, 0, &out), -1);
  EXPECT_TRUE(out.empty());
}

TEST(GeoPolyIn, StoredPoints) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    std::vector<GeoPoint> in;
    int circle, rc;
    const char *want;
  } cases[] = {
      // Points within 0.01 merge; a type beyond the centres reads as a corner.
      {{{0, 0, 0}, {0.005f, 0.005f, 16}, {10, 0, 0}}, 0, 0, "0,0 10,0 "},
      // A corner and a centre: the full circle, only when asked.
      {{{10, 0, 0}, {20, 0, GEO_PT_CW}}, 1, 0, "10,0 20,0/2 30,0 20,0/2 10,0 "},
      {{{10, 0, 0}, {20, 0, GEO_PT_CW}}, 0, 0, "10,0 20,0/2 "},
      // Two centres in a row, a non-finite point, an opposite point beyond the float range.
      {{{0, 0, 0}, {1, 0, GEO_PT_CCW}, {2, 0, GEO_PT_CW}}, 0, -1, ""},
      {{{0, 0, 0}, {inf, 0, 0}}, 0, -1, ""},
      {{{-3e38f, 0, 0}, {3e38f, 0, GEO_PT_CCW}}, 1, -1, ""},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const Case &c = cases[i];
    std::vector<GeoPoint> out;
    EXPECT_EQ(geo_inputpoints(c.in.data(), int(c.in.size()), c.circle, &out), c.rc);
    EXPECT_EQ(text(out), c.want);
  }
}

}  // namespace
