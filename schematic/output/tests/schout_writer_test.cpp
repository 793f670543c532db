// The plot writers on small point lists: HP-GL commands and chords, PostScript paths, the
// hatching of areas, the page bitmap's mapping and rasteriser, and the PCL job's bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "sed_plotbmp.h"
#include "sed_plotwr.h"

namespace {

// One millimetre in drawing units: 960 units make one inch, and 960 / 25.4 = 37.795.
constexpr double kMm = 37.795275590551185;

std::string capture(const std::function<int(FILE *)> &fn, int *rc = nullptr) {
  FILE *f = std::tmpfile();
  int r = fn(f);
  if (rc) *rc = r;
  std::fflush(f);
  std::rewind(f);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

// Splits at CR LF and drops the line ends. A last piece without CR LF gets a marker, so a writer
// that forgets the line end cannot match the expected list; empty text gives an empty list.
std::vector<std::string> lines(const std::string &s) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < s.size()) {
    size_t e = s.find("\r\n", at);
    if (e == std::string::npos) {
      out.push_back(s.substr(at) + "<no CR LF>");
      break;
    }
    out.push_back(s.substr(at, e - at));
    at = e + 2;
  }
  return out;
}

GeoPoint C(double x, double y) { return GeoPoint{float(x), float(y), GEO_PT_CORNER}; }
GeoPoint A(double x, double y, int sense) {
  return GeoPoint{float(x), float(y), static_cast<signed char>(sense)};
}

// The writers keep their state in the global sed_plotwr, among it the scale, the rotation and what
// was last written. Each test starts from a fresh state, otherwise a command could be left out
// because an earlier test had already written it.
class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override { sed_plotwr = SedPlotWrState{}; }
};

TEST_F(WriterTest, HpglCommands) {
  struct Case {
    const char *what;
    std::function<int(FILE *)> run;
    std::vector<std::string> want;
  } cases[] = {
      {"header", sed_hpglheader, {"IN;SC;PA;"}},
      {"pen", [](FILE *f) { return sed_hpglpen(f, 7); }, {"SP7;"}},
      {"plotter's speed", [](FILE *f) { return sed_hpglspeed(f, -1); }, {"VS;"}},
      {"speed 10", [](FILE *f) { return sed_hpglspeed(f, 10); }, {"VS10;"}},
      {"speed 10.9 floored", [](FILE *f) { return sed_hpglspeed(f, 10.9); }, {"VS10;"}},
      {"trailer", sed_hpgltrailer, {"PU0,0;SP0;PG;"}},
      {"one inch",
       [](FILE *f) { return sed_hpglmove(f, 960, 0) || sed_hpgldraw(f, 960, 960); },
       {"PU1021,0;", "PD1021,1021;"}},
      {"two draws to one point",
       [](FILE *f) {
         // 10 units scale to 10.6 and round to 11. The second draw has the same target as the
         // first and writes nothing, while the chain of || still returns 0.
         return sed_hpglmove(f, 0, 0) || sed_hpgldraw(f, 10, 0) || sed_hpgldraw(f, 10, 0);
       },
       {"PU0,0;", "PD11,0;"}},
      {"a pen selection forgets the position",
       [](FILE *f) { return sed_hpglmove(f, 5, 5) || sed_hpglpen(f, 1) || sed_hpglmove(f, 5, 5); },
       {"PU5,5;", "SP1;", "PU5,5;"}},
  };
  for (const Case &c : cases) {
    sed_plotwr = SedPlotWrState{};
    int rc = -9;
    EXPECT_EQ(lines(capture(c.run, &rc)), c.want) << c.what;
    EXPECT_EQ(rc, 0) << c.what;
  }
}

TEST_F(WriterTest, ScaledCoordinates) {
  EXPECT_EQ(sed_hpglcoord(960), 1021);
  // 100000 PostScript units per inch fit the scale in the header: 100000 * 0.00072 = 72 points.
  EXPECT_EQ(sed_pscoord(960), 100000);
  sed_plotwr.scale = 2;
  EXPECT_EQ(sed_hpglcoord(960), 2042);
  // A damaged plan at scale 100: clamped, never cast out of range.
  sed_plotwr.scale = 100;
  EXPECT_GT(sed_pscoord(1e300), 0);
  EXPECT_LT(sed_pscoord(-1e300), 0);
  EXPECT_EQ(sed_pscoord(NAN), 0);
}

// Counts the PD commands of an arc list and the side its middle chord point lies on.
struct Chords {
  int draws = 0;
  double midy = 0;
};
// The list is written with kind 2, the open line, so no closing draw is counted. With 16 chords
// ys[8] is the end of the ninth, just past the middle of the arc, where the sign of y tells the
// side clearly; without a draw midy stays 0.
Chords chords(const std::vector<GeoPoint> &pts) {
  std::vector<std::string> l =
      lines(capture([&](FILE *f) { return sed_hpglpoly(f, pts.data(), int(pts.size()), 2); }));
  Chords c;
  std::vector<long> ys;
  for (const std::string &s : l)
    if (s.rfind("PD", 0) == 0) {
      ++c.draws;
      long x, y;
      std::sscanf(s.c_str(), "PD%ld,%ld;", &x, &y);
      ys.push_back(y);
    }
  if (!ys.empty()) c.midy = double(ys[ys.size() / 2]);
  return c;
}

TEST_F(WriterTest, HpglArcChords) {
  struct Case {
    double r;
    int sense;
    int draws;  // chords of a half circle
    int side;   // sign of y in the middle
  } cases[] = {
      {kMm, GEO_PT_CCW, 16, 1},       // 1 mm: the step is capped at pi/16
      {kMm, GEO_PT_CW, 16, -1},       // the other sense runs below
      {10 * kMm, GEO_PT_CCW, 80, 1},  // 10 mm: pi/80
      {0.01, GEO_PT_CCW, 0, 0},       // too small: nothing
  };
  for (const Case &c : cases) {
    // Start and end lie opposite each other on the x axis, so both senses give a half circle and
    // only the sense decides whether it passes above or below. At 10 mm a chord of pi/80 is about
    // 0.39 mm long.
    Chords got = chords({C(c.r, 0), A(0, 0, c.sense), C(-c.r, 0)});
    EXPECT_EQ(got.draws, c.draws) << "radius " << c.r << " sense " << c.sense;
    // The arc that is too small has no chord and midy 0, which the comparison below would take for
    // the lower side.
    if (c.side) {
      EXPECT_EQ(got.midy > 0 ? 1 : -1, c.side) << "radius " << c.r;
    }
  }
}

TEST_F(WriterTest, HpglClosedListReturnsToItsStart) {
  std::vector<GeoPoint> sq = {C(0, 0), C(960, 0), C(960, 960)};
  sed_plotwr.fill = 0;
  EXPECT_EQ(lines(capture([&](FILE *f) { return sed_hpglpoly(f, sq.data(), 3, 0); })),
            (std::vector<std::string>{"PU0,0;", "PD1021,0;", "PD1021,1021;", "PD0,0;"}));
  sed_plotwr = SedPlotWrState{};
  EXPECT_EQ(lines(capture([&](FILE *f) { return sed_hpglpoly(f, sq.data(), 3, 2); })),
            (std::vector<std::string>{"PU0,0;", "PD1021,0;", "PD1021,1021;"}));
}

TEST_F(WriterTest, PostScriptPaths) {
  std::string header = capture(sed_psheader);
  EXPECT_EQ(
      header,
      "%!PS\r\n% Postscript Output\r\n\r\n gsave\r\n 0.00072 0.00072 scale\r\n 1 setlinecap 1 "
      "setlinejoin [] 0 setdash\r\n");
  EXPECT_EQ(capture(sed_pstrailer), " showpage\r\n grestore\r\n\r\n% Postscript end\r\n");
  std::vector<GeoPoint> a = {C(0, 0), C(960, 0), C(960, 960)};
  std::vector<GeoPoint> b = {C(0, 0), C(96, 0)};
  // All three lists go into one stream, so the width remembered from list to list shows as a
  // missing line. Widths scale like coordinates, 9.6 * 100000 / 960 = 1000, and the 20 given with
  // the filled list must not appear.
  std::vector<std::string> got = lines(capture([&](FILE *f) {
    return sed_pspoly(f, a.data(), 3, 0, 9.6) || sed_pspoly(f, b.data(), 2, 2, 9.6) ||
           sed_pspoly(f, a.data(), 3, 1, 20);
  }));
  EXPECT_EQ(got, (std::vector<std::string>{
                     " 1000 setlinewidth", " newpath", "  0 0 moveto", "  100000 0 lineto",
                     "  100000 100000 lineto", "  0 0 lineto", "  closepath", " stroke",
                     // the same width: written once
                     " newpath", "  0 0 moveto", "  10000 0 lineto", " stroke",
                     // a filled area has no line width
                     " newpath", "  0 0 moveto", "  100000 0 lineto", "  100000 100000 lineto",
                     "  0 0 lineto", "  closepath", " fill"}));
}

TEST_F(WriterTest, PostScriptArcs) {
  // Three arcs share their end points: a quarter turn forward, the same one back, then an arc of
  // radius 0.004. That radius scales to 0.4 and rounds to 0, so a plain line to its end is
  // expected, at 960.008 * 100000 / 960 = 100000.8, written as 100001.
  std::vector<GeoPoint> pts = {C(960, 0),          A(0, 0, GEO_PT_CCW), C(0, 960),
                               A(0, 0, GEO_PT_CW), C(960, 0),           A(960.004, 0, GEO_PT_CCW),
                               C(960.008, 0)};
  EXPECT_EQ(
      lines(capture([&](FILE *f) { return sed_pspoly(f, pts.data(), 7, 2, 0); })),
      (std::vector<std::string>{" 0 setlinewidth", " newpath", "  100000 0 moveto",
                                "  0 0 100000   0.00  90.00 arc", "  0 0 100000  90.00   0.00 arcn",
                                "  100001 0 lineto", " stroke"}));
}

TEST_F(WriterTest, RotationTurnsPointsAndKeepsPostScriptOnThePage) {
  sed_plotwr.rotated = 1;
  // A rotated point (x, y) becomes (-y, x), and PostScript adds rotshift to the new x. (960, 480)
  // gives -511, 1021 in HP-GL without the shift, and in PostScript 960 - 480 = 480, written as
  // 50000, with 100000 for y.
  sed_plotwr.rotshift = 960;
  std::vector<GeoPoint> p = {C(0, 0), C(960, 480)};
  EXPECT_EQ(lines(capture([&](FILE *f) { return sed_hpglpoly(f, p.data(), 2, 2); })),
            (std::vector<std::string>{"PU0,0;", "PD-511,1021;"}));
  std::vector<std::string> ps =
      lines(capture([&](FILE *f) { return sed_pspoly(f, p.data(), 2, 2, 0); }));
  ASSERT_EQ(ps.size(), 5u);
  EXPECT_EQ(ps[2], "  100000 0 moveto");
  EXPECT_EQ(ps[3], "  50000 100000 lineto");
}

TEST_F(WriterTest, AWriteErrorIsReported) {
  FILE *f = std::fopen("/dev/full", "w");
  ASSERT_TRUE(f);
  // /dev/full opens normally and refuses the data. Without a buffer the refusal reaches the
  // writer's own call; with one it could stay hidden until the file is closed.
  std::setvbuf(f, nullptr, _IONBF, 0);
  EXPECT_EQ(sed_hpglheader(f), -1);
  EXPECT_EQ(sed_psheader(f), -1);
  std::fclose(f);
}

// ---- Hatching ----------------------------------------------------------------------------------

struct Stroke {
  double x1, y1, x2, y2;
};
int collect(void *ctx, double x1, double y1, double x2, double y2) {
  static_cast<std::vector<Stroke> *>(ctx)->push_back(Stroke{x1, y1, x2, y2});
  return 0;
}
std::vector<Stroke> hatch(const std::vector<GeoPoint> &pts, double step) {
  std::vector<Stroke> s;
  EXPECT_EQ(sed_hatch(pts.data(), int(pts.size()), step, collect, &s), 0);
  return s;
}

TEST(Hatch, RectangleAlongItsLongerSide) {
  const double step = 0.7 * 12;
  for (bool wide : {true, false}) {
    double w = wide ? 960 : 480, h = wide ? 480 : 960;
    // Either orientation of the outline.
    for (bool ccw : {true, false}) {
      std::vector<GeoPoint> r = {C(0, 0), C(w, 0), C(w, h), C(0, h)};
      if (!ccw) r = {C(0, 0), C(0, h), C(w, h), C(w, 0)};
      std::vector<Stroke> s = hatch(r, step);
      ASSERT_GT(s.size(), 10u);
      double last = -1;
      for (const Stroke &k : s) {
        double across = wide ? k.y1 : k.x1;
        EXPECT_EQ(wide ? k.y1 : k.x1, wide ? k.y2 : k.x2);  // parallel to the longer side
        if (last >= 0) {
          // The gap may be smaller than the step but not larger. The lines run from 8.41 to 471.59
          // on a side of 480, a range of 463.18 that is no multiple of 8.4, so at least 56 gaps
          // are needed.
          EXPECT_LE(across - last, step + 1e-6);
        }
        last = across;
        // Inside the outline shrunk by the step.
        double lo = wide ? k.x1 : k.y1, hi = wide ? k.x2 : k.y2;
        EXPECT_NEAR(lo, step, 0.1);
        EXPECT_NEAR(hi, (wide ? w : h) - step, 0.1);
      }
      EXPECT_NEAR(wide ? s.front().y1 : s.front().x1, step + 0.01, 0.05);
      EXPECT_NEAR(last, (wide ? h : w) - step - 0.01, 0.05);
    }
  }
}

TEST(Hatch, ConcaveAreaGivesTwoSpansAcrossItsNotch) {
  // A U wider than high (horizontal hatch lines): the notch from x 400 to 800 reaches down to
  // y 300; lines above it cross both arms.
  std::vector<GeoPoint> u = {C(0, 0),     C(1200, 0),  C(1200, 900), C(800, 900),
                             C(800, 300), C(400, 300), C(400, 900),  C(0, 900)};
  int two = 0, one = 0;
  std::vector<Stroke> s = hatch(u, 20);
  // Consecutive strokes with the same y belong to one hatch line, and n counts them. After the
  // shrink by 20 the notch floor lies at y 280, so lines from 20 to 280 have one span and those
  // from 280 to 880 have two.
  for (size_t i = 0; i < s.size(); ++i) {
    int n = 1;
    while (i + 1 < s.size() && s[i + 1].y1 == s[i].y1) ++n, ++i;
    (n == 2 ? two : one)++;
    EXPECT_LE(n, 2);
  }
  EXPECT_GT(two, 5);
  EXPECT_GT(one, 5);
}

TEST(Hatch, ArcEdgeAndCornerTouch) {
  // A half disc of radius 480 above the x axis: strokes end on the (shrunk) circle.
  std::vector<GeoPoint> d = {C(-480, 0), C(480, 0), A(0, 0, GEO_PT_CCW)};
  // The arc's centre is the last point, so the arc closes the outline from (480, 0) back to (-480,
  // 0). The shrunk circle has radius 470, and 0.5 allows for small deviations along the curve.
  std::vector<Stroke> s = hatch(d, 10);
  ASSERT_GT(s.size(), 20u);
  for (const Stroke &k : s) {
    EXPECT_LE(std::hypot(k.x1, k.y1), 480 - 10 + 0.5);
    EXPECT_LE(std::hypot(k.x2, k.y2), 480 - 10 + 0.5);
    EXPECT_GE(k.y1, 10 - 0.5);
  }
  // A diamond: every line crosses it once, also the lines through its corners.
  std::vector<GeoPoint> m = {C(0, -300), C(300, 0), C(0, 300), C(-300, 0)};
  for (const Stroke &k : hatch(m, 15)) EXPECT_LE(k.x1, k.x2);
  std::vector<Stroke> ms = hatch(m, 15);
  // A line through a corner that was counted twice would appear as two strokes with the same
  // start.
  for (size_t i = 1; i < ms.size(); ++i) EXPECT_NE(ms[i].x1, ms[i - 1].x1);
}

TEST(Hatch, AFailingShrinkHatchesTheOutline) {
  // 10 units high, shrunk by 8 from both sides: refused, the outline itself is hatched.
  std::vector<Stroke> s = hatch({C(0, 0), C(400, 0), C(400, 10), C(0, 10)}, 8);
  ASSERT_FALSE(s.empty());
  for (const Stroke &k : s) {
    EXPECT_GE(k.y1, 0);
    EXPECT_LE(k.y1, 10);
  }
}

// ---- Page bitmap -------------------------------------------------------------------------------

class PageTest : public ::testing::Test {
 protected:
  // The page bitmap is global; it is freed after each test, also when an ASSERT has left the test
  // early.
  void TearDown() override { sed_bmpfree(); }
  static int count() {
    int n = 0;
    for (int r = 0; r < SED_BMPROWS; ++r)
      for (int p = 0; p < SED_BMPPIXELS; ++p) n += sed_bmpget(r, p);
    return n;
  }
};

TEST_F(PageTest, FactorFitsTheWindow) {
  // Twice as wide as high, unrotated: the rows limit.
  EXPECT_DOUBLE_EQ(sed_bmpfactor(0, 0, 2000, 1000, 0), 1600 / 2000.01);
  // Rotated, the 2000 units lie across the 1152 pixels of a row: 1152 / 2000.01 = 0.576 is smaller
  // than 1600 / 1000.01 and wins.
  EXPECT_DOUBLE_EQ(sed_bmpfactor(0, 0, 2000, 1000, 1), 1152 / 2000.01);
  EXPECT_DOUBLE_EQ(sed_bmpfactor(0, 0, 100, 1000, 0), 1152 / 1000.01);
}

TEST_F(PageTest, MappingAndBothScanDirections) {
  // Window 0..1600 x 0..1152 at factor ~1: unrotated, x runs along the rows.
  ASSERT_EQ(sed_bmpinit(0, 0, 1599.99, 1151.99, 0, 0, 0), 0);
  EXPECT_NEAR(sed_page.factor, 1, 1e-6);
  std::vector<GeoPoint> wide = {C(100, 200), C(110, 200), C(110, 400), C(100, 400)};
  ASSERT_EQ(sed_bmpfill(wide.data(), 4), 0);  // spans along rows
  EXPECT_EQ(sed_bmpget(105, 300), 1);
  EXPECT_EQ(sed_bmpget(300, 105), 0);
  // Both borders belong to the area: x 100 to 110 gives 11 rows and y 200 to 400 gives 201 pixels
  // in each.
  EXPECT_EQ(count(), 11 * 201);
  std::vector<GeoPoint> tall = {C(500, 10), C(900, 10), C(900, 20), C(500, 20)};
  ASSERT_EQ(sed_bmpfill(tall.data(), 4), 0);  // over rows, per pixel position
  EXPECT_EQ(sed_bmpget(700, 15), 1);
  EXPECT_EQ(count(), 11 * 201 + 401 * 11);
  // Rotated: the plan's y axis runs along the rows, from the window's upper edge.
  ASSERT_EQ(sed_bmpinit(0, 0, 1151.99, 1599.99, 0, 0, 1), 0);
  std::vector<GeoPoint> dot = {C(10, 1500), C(12, 1500), C(12, 1502), C(10, 1502)};
  ASSERT_EQ(sed_bmpfill(dot.data(), 4), 0);
  // Row 1600 - 1501 = 99 and pixel 11 are the middle of a 3 by 3 dot. The count of 9 also shows
  // that sed_bmpinit cleared the earlier rectangles.
  EXPECT_EQ(sed_bmpget(99, 11), 1);
  EXPECT_EQ(count(), 9);
}

TEST_F(PageTest, PixelsOffThePageAreDroppedAndCornersTouchOnce) {
  ASSERT_EQ(sed_bmpinit(0, 0, 1599.99, 1151.99, 0, 0, 0), 0);
  std::vector<GeoPoint> off = {C(-50, -50), C(20, -50), C(20, 1e7), C(-50, 1e7)};
  ASSERT_EQ(sed_bmpfill(off.data(), 4), 0);
  EXPECT_EQ(count(), 21 * SED_BMPPIXELS);
  EXPECT_EQ(sed_bmpget(SED_BMPROWS - 1, 0), 0);  // no wrap-around
  ASSERT_EQ(sed_bmpinit(0, 0, 1599.99, 1151.99, 0, 0, 0), 0);
  // A triangle whose apex touches row 500 (the two edges cancel there): nothing is filled from
  // the apex to the next crossing; the rows below it are.
  std::vector<GeoPoint> tri = {C(500, 600), C(520, 590), C(520, 610)};
  ASSERT_EQ(sed_bmpfill(tri.data(), 3), 0);
  int apex = 0;
  for (int p = 0; p < SED_BMPPIXELS; ++p) apex += sed_bmpget(500, p);
  // Either no pixel or the apex itself may be set. Ten rows further down the edges are at 595 and
  // 605, so pixel 600 is inside and 590 is outside.
  EXPECT_LE(apex, 1);
  EXPECT_EQ(sed_bmpget(510, 600), 1);
  EXPECT_EQ(sed_bmpget(510, 590), 0);
}

TEST_F(PageTest, PclJobOfAnEmptyPage) {
  ASSERT_EQ(sed_bmpinit(0, 0, 100, 100, 0, 0, 0), 0);
  char name[] = "/tmp/schoutpclXXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(sed_bmpjob(fd), 0);
  ::close(fd);
  FILE *f = std::fopen(name, "rb");
  std::string job;
  char buf[8192];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) job.append(buf, n);
  std::fclose(f);
  ::unlink(name);
  // The literals are split before E because E is a hexadecimal digit and would otherwise be read
  // as part of the escape \x1b.
  const std::string prefix =
      "\x1b"
      "E\x1b&l0O\x1b&l1X\x1b&l1H\x1b*t150R\x1b&l0.16C\x1b&k0.4H\x1b&l0E\x1b&a0L\x1b&a112r0C";
  // The zero bytes are added as a std::string with a length, as a plain literal would end at the
  // first one. 144 bytes are the 1152 pixels of a row, and blank rows are sent in full.
  const std::string row = std::string("\x1b*r1A\x1b*b144W") + std::string(144, '\0');
  std::string want = prefix;
  for (int r = 0; r < SED_BMPROWS; ++r) want += row;
  want +=
      "\x0c\x1b"
      "E";
  EXPECT_EQ(job.size(), want.size());
  // Compared as a bool, so that a mismatch does not print two jobs of some 250,000 bytes.
  EXPECT_TRUE(job == want);
  int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  EXPECT_EQ(sed_bmpjob(full), -1);
  ::close(full);
}

}  // namespace
