// Point list edits: corner delete (open lines, graphic and dotted, keep two points and stay open,
// closed outlines keep three and pass the kernel's check; arc neighbours, crossing outlines and
// damaged coordinates are refused), segment moves in the three neighbour modes, the segment
// step insertion.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "sed_polyedit.h"

namespace {

std::string text(const std::vector<GeoPoint> &v) {
  std::ostringstream o;
  for (const GeoPoint &p : v)
    o << p.x << "," << p.y << (p.type ? "/" + std::to_string(p.type) : "") << " ";
  return o.str();
}

TEST(DgrPolyEdit, CornerDelete) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<GeoPoint> square = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  const std::vector<GeoPoint> three = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  struct Case {
    const char *what;
    int type;
    std::vector<GeoPoint> in;
    int index, rc;
    const char *want;
  } cases[] = {
      {"area corner", SED_POLY_AREA, square, 0, SED_CDEL_KEEP, "10,0 10,10 0,10 "},
      {"three-point area", SED_POLY_AREA, three, 1, SED_CDEL_WHOLE, ""},
      {"three-point contact area", SED_POLY_CONTACT, three, 0, SED_CDEL_WHOLE, ""},
      {"three-point line", SED_POLY_LINE, three, 1, SED_CDEL_KEEP, "0,0 10,10 "},
      {"two-point line", SED_POLY_LINE, {{0, 0, 0}, {10, 0, 0}}, 0, SED_CDEL_WHOLE, ""},
      // A dotted line is an open line: neither closed nor reordered, nor deleted at three.
      {"dotted line", SED_POLY_DOTLINE, square, 1, SED_CDEL_KEEP, "0,0 10,10 0,10 "},
      {"three-point dotted line", SED_POLY_DOTLINE, three, 0, SED_CDEL_KEEP, "10,0 10,10 "},
      // Neighbours that coincide merge: one point left.
      {"merged", SED_POLY_LINE, {{0, 0, 0}, {5, 5, 0}, {0.005f, 0, 0}}, 1, SED_CDEL_WHOLE, ""},
      {"arc after",
       SED_POLY_AREA,
       {{0, 0, 0}, {10, 0, 0}, {10, 5, 1}, {10, 10, 0}},
       1,
       SED_CDEL_ARC,
       ""},
      {"arc before, cyclic",
       SED_POLY_AREA,
       {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 5, 2}},
       0,
       SED_CDEL_ARC,
       ""},
      // Without the corner the outline crosses itself.
      {"bow tie",
       SED_POLY_AREA,
       {{0, 0, 0}, {10, 10, 0}, {5, 20, 0}, {10, 0, 0}, {0, 10, 0}},
       2,
       SED_CDEL_INVALID,
       ""},
      {"damaged coordinate",
       SED_POLY_LINE,
       {{0, 0, 0}, {nan, 0, 0}, {5, 5, 0}, {6, 6, 0}},
       3,
       SED_CDEL_INVALID,
       ""},
      {"index outside", SED_POLY_LINE, three, 3, SED_CDEL_INVALID, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<GeoPoint> out = {{1, 1, 0}};
    EXPECT_EQ(sed_polycornerdel(c.type, c.in.data(), int(c.in.size()), c.index, &out), c.rc);
    EXPECT_EQ(text(out), c.want);
  }
}

using Pts = std::vector<GeoPoint>;

const Pts kRect = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
const Pts kL = {{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}, {10, 20, 0}, {0, 20, 0}};
const Pts kTrapezoid = {{0, 0, 0}, {10, 0, 0}, {8, 10, 0}, {2, 10, 0}};

TEST(DgrPolyEdit, SegmentMoves) {
  struct Case {
    const char *what;
    Pts in;
    int closed, seg, mode, endmoves;
    double px, py;
    int rc;
    const char *want;
  } cases[] = {
      {"rectangle alone", kRect, 1, 0, 0, 0, 5, -3, 0, "0,-3 10,-3 10,10 0,10 "},
      // Neighbours along the move: shortened while the move fits, else they move too.
      {"rectangle neighbours", kRect, 1, 0, 1, 0, 5, 3, 0, "0,3 10,3 10,10 0,10 "},
      {"rectangle beyond", kRect, 1, 0, 1, 0, 5, 12, 0, "0,12 10,12 10,22 0,22 "},
      {"rectangle adapt", kRect, 1, 0, 2, 0, 5, -3, 0, "0,-3 10,-3 10,10 0,10 "},
      {"L neighbours", kL, 1, 3, 1, 0, 25, 15, 0, "0,0 35,0 35,10 25,10 25,20 0,20 "},
      {"L alone", kL, 1, 3, 0, 0, 25, 15, 0, "0,0 20,0 20,10 25,10 25,20 0,20 "},
      {"trapezoid adapt", kTrapezoid, 1, 2, 2, 0, 5, 5, 0, "0,0 10,0 9,5 1,5 "},
      {"trapezoid alone", kTrapezoid, 1, 2, 0, 0, 5, 5, 0, "0,0 10,0 8,5 2,5 "},
      // A triangle has no segment along the move: the walks end at moved points, the whole
      // outline moves.
      {"triangle", {{0, 0, 0}, {10, 0, 0}, {5, 10, 0}}, 1, 0, 1, 0, 5, -3, 0, "0,-3 10,-3 5,7 "},
      // An open line's end stays behind a connecting segment, or moves with bit value 4.
      {"open first",
       {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}},
       0,
       0,
       0,
       0,
       5,
       3,
       0,
       "0,0 0,3 10,3 10,10 "},
      {"open first, end moves",
       {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}},
       0,
       0,
       0,
       1,
       5,
       3,
       0,
       "0,3 10,3 10,10 "},
      {"open last",
       {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}},
       0,
       1,
       0,
       0,
       13,
       5,
       0,
       "0,0 13,0 13,10 10,10 "},
      {"arc end",
       {{0, 0, 0}, {10, 0, 0}, {10, 5, 1}, {10, 10, 0}},
       1,
       1,
       0,
       0,
       5,
       5,
       -1,
       "0,0 10,0 10,5/1 10,10 "},
      {"no segment", kRect, 0, 3, 0, 0, 5, 5, -1, "0,0 10,0 10,10 0,10 "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Pts p = c.in;
    EXPECT_EQ(sed_segmove(&p, c.closed, c.seg, c.mode, c.endmoves, c.px, c.py), c.rc);
    EXPECT_EQ(text(p), c.want);
  }
}

// A step between the fractions 0.2 and 0.6 of the rectangle's lower side, moved down by 3,
// then stored through the kernel.
TEST(DgrPolyEdit, SegmentInsertion) {
  Pts p = kRect;
  EXPECT_EQ(sed_seginsert(&p, 1, 0, 0.6, 0.2), -1);
  ASSERT_EQ(sed_seginsert(&p, 1, 0, 0.2, 0.6), 0);
  EXPECT_EQ(text(p), "0,0 2,0 2,0 6,0 6,0 10,0 10,10 0,10 ");
  ASSERT_EQ(sed_segmove(&p, 1, 2, SED_SEGMOVE_ALONE, 0, 4, -3), 0);
  EXPECT_EQ(text(p), "0,0 2,0 2,-3 6,-3 6,0 10,0 10,10 0,10 ");
  Pts out;
  ASSERT_EQ(sed_polyfinish(SED_POLY_AREA, p.data(), int(p.size()), &out), 0);
  EXPECT_EQ(out.size(), 8u);
  // An arc end refuses the insertion.
  Pts arc = {{0, 0, 0}, {10, 0, 0}, {10, 5, 1}, {10, 10, 0}};
  EXPECT_EQ(sed_seginsert(&arc, 1, 1, 0.2, 0.6), -1);
}

}  // namespace
