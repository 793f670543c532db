// Display layer: golden images of the rasteriser, XOR restoring, colour codes, arc tracer
// tolerance, integer square root, coordinate limits.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>

#include "vis_scan.h"
#include "vis_testenv.h"

namespace {

using vistest::clear;
using vistest::expectgolden;
using vistest::pixel;

class Raster : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::openwindow();
    vis_markcolorunknown();
    clear();
  }
};

TEST_F(Raster, LinesWithAndWithoutEndPixel) {
  // Segments leave out their end pixel; a one-row segment and vis_pixpoint draw one pixel; an
  // open polyline ends on its last pixel.
  vis_setcolor(15, 0);
  static const int kEnds[16][2] = {
      {40, 0},  {40, 13},   {40, 40},   {13, 40},   {0, 40},  {-13, 40}, {-40, 40}, {-40, 13},
      {-40, 0}, {-40, -13}, {-40, -40}, {-13, -40}, {0, -40}, {13, -40}, {40, -40}, {40, -13}};
  for (const auto &e : kEnds) vis_pixseg(120, 120 + e[1], 80 + e[0], 80);
  vis_setcolor(12, 0);
  for (const auto &e : kEnds) vis_pixpoint(120 + e[1], 80 + e[0]);  // the end pixels, in red
  vis_fillpixrect(150, 200, 150, 160, 10, 0);                       // vertical, without (150, 160)
  vis_fillpixrect(160, 200, 200, 200, 10, 0);  // horizontal, without (200, 200)
  vis_fillpixrect(210, 200, 210, 200, 14, 0);  // one pixel
  VisPixPoint poly[] = {{160, 100, 0}, {200, 140, 0}, {240, 100, 0}, {280, 150, 0}};
  vis_pixpolygon(poly, 4, VIS_FIG_POLYLINE, 1, 1, 11, 0);
  VisPixPoint tri[] = {{160, 20, 0}, {300, 30, 0}, {220, 80, 0}};
  vis_pixpolygon(tri, 3, VIS_FIG_OUTLINE, 1, 1, 13, 0);
  expectgolden("vis_lines");
  EXPECT_EQ(pixel(150, 160), 0u);
  EXPECT_EQ(pixel(150, 161), 0x00FF00u);
  EXPECT_EQ(pixel(200, 200), 0u);
  EXPECT_EQ(pixel(210, 200), 0xFFFF00u);
  EXPECT_EQ(pixel(280, 150), 0x00FFFFu);  // the polyline's last pixel is drawn
}

TEST_F(Raster, RectanglesInEveryMode) {
  vis_fillpixrect(10, 10, 150, 110, 7, 0);  // grey ground
  static const int kModes[4] = {0, 1, 2, 3};
  for (int m : kModes) {
    vis_fillpixrect(20 + 30 * m, 20, 60 + 30 * m, 150, 9 + m, m);
    vis_fillpixrect(200 - 20 * m, 200 - 10 * m, 170 + 20 * m, 170 + 10 * m, 12, m);
  }
  expectgolden("vis_rects");
  EXPECT_EQ(pixel(10, 10), 0xCCCCCCu);
  EXPECT_EQ(pixel(20, 20), 0x0000FFu);    // mode 0 sets
  EXPECT_EQ(pixel(75, 100), 0xCC00CCu);   // mode 1 erases the pen's bits (green)
  EXPECT_EQ(pixel(100, 100), 0xCCFFFFu);  // mode 2 merges (cyan)
  EXPECT_EQ(pixel(140, 100), 0x33CCCCu);  // mode 3 exclusive or (red)
}

TEST_F(Raster, EveryPattern) {
  // The 32 patterns as 24 x 24 squares in mode 2 (merge) over black, then in mode 3 over white.
  for (int n = 0; n < 32; ++n) {
    int x = 8 + (n % 8) * 38, y = 200 - (n / 8) * 30;
    VisPixPoint sq[] = {{x, y, 0}, {x + 23, y, 0}, {x + 23, y + 23, 0}, {x, y + 23, 0}};
    vis_pixpolygon(sq, 4, VIS_FIG_PATTERN | (n << 4), 1, 1, 10 + n % 6, 2);
  }
  vis_fillpixrect(0, 0, 319, 50, 15, 0);
  for (int n = 0; n < 8; ++n) {
    int x = 8 + n * 38;
    VisPixPoint sq[] = {{x, 10, 0}, {x + 23, 10, 0}, {x + 23, 33, 0}, {x, 33, 0}};
    vis_pixpolygon(sq, 4, VIS_FIG_PATTERN | ((n * 4 + 1) << 4), 1, 1, 1 + n, 3);
  }
  expectgolden("vis_patterns");
}

TEST_F(Raster, FilledPolygonsWithArcs) {
  // A rounded slot (two half circles), a concave outline with a horizontal edge, a circle by one
  // corner, an ellipse of factors 4 : 1, a pattern-filled quarter, an area scanned by columns.
  VisPixPoint slot[] = {{30, 180, 0}, {90, 180, 0}, {90, 200, 1},
                        {90, 220, 0}, {30, 220, 0}, {30, 200, 1}};
  vis_pixpolygon(slot, 6, VIS_FIG_AREA, 1, 1, 12, 0);
  VisPixPoint concave[] = {{130, 160, 0}, {230, 160, 0}, {230, 230, 0}, {200, 230, 0},
                           {180, 190, 0}, {160, 230, 0}, {130, 230, 0}};
  vis_pixpolygon(concave, 7, VIS_FIG_AREA, 1, 1, 10, 0);
  VisPixPoint circle[] = {{300, 200, 0}, {275, 200, 1}};
  vis_pixpolygon(circle, 2, VIS_FIG_AREA, 1, 1, 9, 0);
  VisPixPoint ell[] = {{20, 100, 0}, {80, 100, 1}, {140, 100, 0}, {80, 100, 1}};
  vis_pixpolygon(ell, 4, VIS_FIG_AREA, 4, 1, 14, 0);
  VisPixPoint quarter[] = {{170, 40, 0}, {250, 40, 0}, {170, 40, 1}, {170, 120, 0}};
  vis_pixpolygon(quarter, 4, VIS_FIG_PATTERN | (13 << 4), 1, 1, 11, 2);
  VisPixPoint tall[] = {{280, 10, 0}, {283, 10, 0}, {283, 106, 0}, {280, 106, 0}};
  vis_pixpolygon(tall, 4, VIS_FIG_AREA, 1, 1, 15, 0);
  VisPixPoint lens[] = {{20, 20, 0}, {60, 0, 2}, {100, 20, 0}, {60, 40, 2}};
  vis_pixpolygon(lens, 4, VIS_FIG_AREA, 1, 1, 13, 0);
  expectgolden("vis_polygons");
  EXPECT_EQ(pixel(60, 200), 0xFF0000u);  // inside the slot
  EXPECT_EQ(pixel(180, 220), 0u);        // in the notch of the concave outline
  EXPECT_EQ(pixel(281, 60), 0xFFFFFFu);  // the narrow tall area
  EXPECT_EQ(pixel(80, 100), 0xFFFF00u);  // centre of the ellipse
  EXPECT_EQ(pixel(80, 135), 0u);         // above the flat ellipse (half height 30)
}

TEST_F(Raster, ArcOutlines) {
  VisPixPoint ring[] = {{20, 160, 0}, {70, 160, 1}, {20, 160, 0}};
  vis_pixpolygon(ring, 2, VIS_FIG_OUTLINE, 1, 1, 15, 0);
  VisPixPoint half[] = {{120, 200, 0}, {160, 200, 1}, {200, 200, 0}};
  vis_pixpolygon(half, 3, VIS_FIG_POLYLINE, 1, 1, 11, 0);
  VisPixPoint halfcw[] = {{120, 150, 0}, {160, 150, 2}, {200, 150, 0}};
  vis_pixpolygon(halfcw, 3, VIS_FIG_POLYLINE, 1, 1, 12, 0);
  VisPixPoint ell[] = {{230, 60, 0}, {270, 60, 1}, {270, 80, 0}};
  vis_pixpolygon(ell, 3, VIS_FIG_POLYLINE, 4, 1, 14, 0);
  VisPixPoint rounded[] = {{20, 20, 0},  {100, 20, 0}, {100, 30, 1},  {110, 30, 0},
                           {110, 90, 0}, {100, 90, 1}, {100, 100, 0}, {20, 100, 0}};
  vis_pixpolygon(rounded, 8, VIS_FIG_OUTLINE, 1, 1, 10, 0);
  expectgolden("vis_arcs");
}

// Traces one counter-clockwise arc of radius r from angle a0 to a1 (degrees) on a black frame
// and checks the tolerance: every pixel within one pixel of the circle through the start pixel,
// inside the sweep widened by one pixel, the end not passed.
void checkarc(int r, double a0, double a1) {
  const int cx = 160, cy = 120;
  auto at = [&](double a, int *x, int *y) {
    *x = cx + int(std::lround(r * std::cos(a * M_PI / 180)));
    *y = cy + int(std::lround(r * std::sin(a * M_PI / 180)));
  };
  int sx, sy, ex, ey;
  at(a0, &sx, &sy);
  at(a1, &ex, &ey);
  clear();
  VisPixPoint arc[] = {{sx, sy, 0}, {cx, cy, 1}, {ex, ey, 0}};
  vis_pixpolygon(arc, 3, VIS_FIG_POLYLINE, 1, 1, 15, 0);
  double rs = std::hypot(sx - cx, sy - cy);  // the radius the tracer follows
  int lit = 0;
  double sweep = std::fmod(a1 - a0 + 360, 360);
  if (sweep == 0) sweep = 360;
  for (int y = 0; y < VIS_SCENE_H; ++y)
    for (int x = 0; x < VIS_SCENE_W; ++x) {
      if (!pixel(x, y)) continue;
      ++lit;
      double d = std::hypot(x - cx, y - cy);
      EXPECT_NEAR(d, rs, 1.0) << "r " << r << " pixel " << x << "," << y;
      double a = std::fmod(std::atan2(y - cy, x - cx) * 180 / M_PI - a0 + 720, 360);
      double slack = 1.5 * 180 / (M_PI * r);  // one and a half pixels as an angle
      EXPECT_TRUE(a <= sweep + slack || a >= 360 - slack)
          << "r " << r << " from " << a0 << " to " << a1 << " pixel " << x << "," << y;
    }
  double len = r * sweep * M_PI / 180;
  EXPECT_GE(lit, int(len * 0.7)) << "r " << r << " from " << a0 << " to " << a1;
  EXPECT_LE(lit, int(len * 1.5) + 3);
}

TEST_F(Raster, ArcTracerFollowsTheCircle) {
  static const struct {
    int r;
    double a0, a1;
  } kArcs[] = {{5, 0, 90},    {17, 10, 200},   {40, 300, 60}, {63, 135, 120},
               {90, 45, 315}, {100, 180, 360}, {7, 270, 230}};
  for (const auto &c : kArcs) checkarc(c.r, c.a0, c.a1);
  // End corners within one pixel of the start: the line between them instead of a full circle.
  clear();
  VisPixPoint nearly[] = {{223, 120, 0}, {160, 120, 1}, {223, 121, 0}};
  vis_pixpolygon(nearly, 3, VIS_FIG_POLYLINE, 1, 1, 15, 0);
  EXPECT_EQ(pixel(223, 120), 0xFFFFFFu);
  EXPECT_EQ(pixel(223, 121), 0xFFFFFFu);
  EXPECT_EQ(pixel(97, 120), 0u);
}

// Areas with an arc whose end lies off the circle through its start (corners and centre
// rounded to pixels apart): no pixel farther than a pixel and a half from the exact outline
// differs from it, on every line, scanned by rows and with the axes exchanged. The exact
// outline: the corners k, then the arc from angle a0 to a1 (radius r around (cx, cy),
// counter-clockwise unless cw), back to the first corner.
struct ExactArea {
  std::vector<std::pair<double, double>> k;
  double cx, cy, r, a0, a1;
  bool cw;
};

// The exact outline as a fine polygon.
std::vector<std::pair<double, double>> exactoutline(const ExactArea &e) {
  std::vector<std::pair<double, double>> o = e.k;
  double sweep = e.a1 - e.a0;
  if (e.cw && sweep > 0) sweep -= 360;
  if (!e.cw && sweep < 0) sweep += 360;
  for (int i = 0; i <= 720; ++i) {
    double t = (e.a0 + sweep * i / 720) * M_PI / 180;
    o.push_back({e.cx + e.r * std::cos(t), e.cy + e.r * std::sin(t)});
  }
  return o;
}

// The crossings of the outline with the line y = l (x = l when swapped), in order.
std::vector<double> linecrossings(const std::vector<std::pair<double, double>> &o, double l,
                                  bool swapped) {
  std::vector<double> at;
  for (size_t i = 0, n = o.size(); i < n; ++i) {
    auto [ax, ay] = o[i];
    auto [bx, by] = o[(i + 1) % n];
    if (swapped) std::swap(ax, ay), std::swap(bx, by);
    if ((ay > l) != (by > l)) at.push_back(ax + (bx - ax) * (l - ay) / (by - ay));
  }
  std::sort(at.begin(), at.end());
  return at;
}

// Distance of (x, y) to the outline.
double outlinedist(const std::vector<std::pair<double, double>> &o, double x, double y) {
  double best = 1e300;
  for (size_t i = 0, n = o.size(); i < n; ++i) {
    auto [ax, ay] = o[i];
    auto [bx, by] = o[(i + 1) % n];
    double dx = bx - ax, dy = by - ay, len = dx * dx + dy * dy;
    double t = len > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
  }
  return best;
}

constexpr int kScanSize = 840;

void markspan(int from, int to, int line, void *ctx) {
  auto *rows = static_cast<std::vector<std::vector<char>> *>(ctx);
  for (int x = std::max(from, 0); x <= std::min(to, kScanSize - 1); ++x)
    if (line >= 0 && line < kScanSize) (*rows)[size_t(line)][size_t(x)] = 1;
}

TEST(Scan, ArcEndsOffTheStartCircle) {
  const ExactArea kAreas[] = {
      // A plot's concave area: 20 to 30 mm wide, 1 to 9 mm high, at 26.67 pixels a millimetre.
      {{{533.33, 26.67}, {800, 26.67}}, 666.67, 240, 133.33, 0, 180, true},
      {{{20.2, 20.4}}, 80.4, 80.4, 40.6, 0, 90, false},     // ends at the circle's top
      {{{30.3, 80.3}}, 80.5, 79.6, 35.5, 270, 90, false},   // half circle, ends at the top
      {{{20.4, 80.4}}, 79.6, 80.5, 50.5, -30, 45, false},   // ends at 45 degrees
      {{{80.4, 20.3}}, 80.4, 100.4, 30.5, 0, 180, true},    // a notch, its bottom mid-sweep
      {{{140.4, 60.6}}, 60.3, 60.6, 12.5, 90, 270, false},  // a round cap of radius 12.5
      {{{150.3, 83.7}, {150.3, 76.7}}, 81.2, 80.2, 3.5, 270, 90, true},  // a narrow stroke
  };
  auto px = [](double v) { return int(std::floor(v + 0.5)); };
  for (const ExactArea &e : kAreas) {
    double s0 = e.a0 * M_PI / 180, s1 = e.a1 * M_PI / 180;
    std::vector<VisPixPoint> corners;
    for (auto [x, y] : e.k) corners.push_back({px(x), px(y), 0});
    corners.push_back({px(e.cx + e.r * std::cos(s0)), px(e.cy + e.r * std::sin(s0)), 0});
    corners.push_back({px(e.cx), px(e.cy), static_cast<unsigned char>(e.cw ? 2 : 1)});
    corners.push_back({px(e.cx + e.r * std::cos(s1)), px(e.cy + e.r * std::sin(s1)), 0});
    std::vector<std::pair<double, double>> outline = exactoutline(e);
    for (bool swapped : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "arc " << e.a0 << " to " << e.a1 << " r " << e.r
                                        << (swapped ? " by columns" : " by rows"));
      std::vector<VisPixPoint> fig = corners;
      if (swapped)
        for (VisPixPoint &v : fig) {
          std::swap(v.x, v.y);
          if (v.kind) v.kind = v.kind == 1 ? 2 : 1;
        }
      std::vector<std::vector<char>> got(kScanSize, std::vector<char>(kScanSize));
      for (int l = 0; l < kScanSize; ++l)
        vis_scanline(fig.data(), int(fig.size()), 1, 1, l, markspan, &got);
      int wrong = 0;
      for (int l = 0; l < kScanSize; ++l) {
        std::vector<double> at = linecrossings(outline, l, swapped);
        for (int p = 0; p < kScanSize; ++p) {
          bool in = (std::lower_bound(at.begin(), at.end(), double(p)) - at.begin()) % 2 == 1;
          double x = swapped ? l : p, y = swapped ? p : l;
          if (bool(got[size_t(l)][size_t(p)]) != in && outlinedist(outline, x, y) > 1.5) {
            ++wrong;
          }
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

void collectspans(int from, int to, int, void *ctx) {
  static_cast<std::vector<std::pair<int, int>> *>(ctx)->push_back({from, to});
}

// An arc that ends (or starts) at the top or bottom of its circle, beside an edge lying on that
// line: the line is the run along the edge, as at a corner of two straight edges. The figures:
// a quarter circle of radius 40 around (60, 60) from (20, 60) to its top (60, 100), the run to
// (100, 100) and down around a rectangle; the same mirrored top to bottom, and both traversed
// the other way.
TEST(Scan, ArcEndAtTheCirclesTopBesideARun) {
  const std::vector<VisPixPoint> kFigures[] = {
      {{20, 60, 0}, {60, 60, 2}, {60, 100, 0}, {100, 100, 0}, {100, 20, 0}, {20, 20, 0}},
      {{20, 60, 0}, {100, 20, 0}, {100, 100, 0}, {60, 100, 0}, {60, 60, 1}},
      {{20, 60, 0}, {60, 60, 1}, {60, 20, 0}, {100, 20, 0}, {100, 100, 0}, {20, 100, 0}},
      {{20, 60, 0}, {20, 100, 0}, {100, 100, 0}, {100, 20, 0}, {60, 20, 0}, {60, 60, 2}},
  };
  static const int kLine[] = {100, 100, 20, 20};
  for (size_t i = 0; i < 4; ++i) {
    std::vector<std::pair<int, int>> spans;
    vis_scanline(kFigures[i].data(), int(kFigures[i].size()), 1, 1, kLine[i], collectspans, &spans);
    EXPECT_EQ(spans, (std::vector<std::pair<int, int>>{{60, 100}})) << "figure " << i;
  }
}

void drawspan(int from, int to, int line, void *) {
  from = std::max(from, 0), to = std::min(to, VIS_SCENE_W - 1);
  if (from <= to) vis_pixhspan(to + 1, from, line);
}

// The area filler takes to each line only the edges whose rows reach it: random figures of up to
// 400 corners and arcs (their ends on their circle, rounded) fill exactly as the lines scanned
// over every edge.
TEST_F(Raster, FillMeetsEachLinesEdgesOnlyAndScansAsEveryEdge) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> x(40, VIS_SCENE_W - 41), y(40, VIS_SCENE_H - 41), kind(0, 4);
  std::uniform_real_distribution<double> angle(0, 6.283185307179586), radius(3, 35);
  for (int n : {3, 7, 40, 400}) {
    for (int round = 0; round < 4; ++round) {
      std::vector<VisPixPoint> fig;
      for (int i = 0; i < n; ++i) {
        const int px = x(rng), py = y(rng);
        fig.push_back({px, py, 0});
        if (kind(rng) != 0) continue;
        // An arc around a centre at radius r from this corner to a corner on the same circle.
        const double r = radius(rng), a = angle(rng), b = angle(rng);
        const int cx = int(std::lround(px - r * std::cos(a))),
                  cy = int(std::lround(py - r * std::sin(a)));
        fig.push_back({cx, cy, (unsigned char)(1 + round % 2)});
        fig.push_back(
            {int(std::lround(cx + r * std::cos(b))), int(std::lround(cy + r * std::sin(b))), 0});
      }
      clear();
      vis_pixpolygon(fig.data(), int(fig.size()), VIS_FIG_AREA, 1, 1, 15, 0);
      std::vector<uint32_t> filled = vistest::frame();
      clear();
      vis_setcolor(15, 0);
      for (int l = 0; l < VIS_SCENE_H; ++l)
        vis_scanline(fig.data(), int(fig.size()), 1, 1, l, drawspan, nullptr);
      EXPECT_TRUE(vistest::frame() == filled) << fig.size() << " points, round " << round;
    }
  }
}

TEST_F(Raster, ViewportClipping) {
  vis_fillpixrect(0, 0, 319, 239, 8, 0);
  vis_setviewport(40, 30, 199, 129);
  vis_fillpixrect(0, 0, 159, 99, 0, 0);
  vis_fillpixrect(-30, -30, 60, 40, 12, 0);   // cut at the left and bottom
  vis_fillpixrect(120, 70, 400, 300, 10, 0);  // cut at the right and top
  vis_setcolor(15, 0);
  vis_pixseg(-50, 150, 250, -40);  // crosses the whole viewport
  VisPixPoint disc[] = {{150, 20, 0}, {150, -10, 1}};
  vis_pixpolygon(disc, 2, VIS_FIG_AREA, 1, 1, 9, 0);
  vis_pixtext(100, 80, "clipped text", 14, 1);
  expectgolden("vis_clip");
  EXPECT_EQ(pixel(39, 60), 0x666666u);    // left of the viewport
  EXPECT_EQ(pixel(40, 30), 0xFF0000u);    // its bottom-left pixel
  EXPECT_EQ(pixel(199, 129), 0x00FF00u);  // its top-right pixel
  EXPECT_EQ(pixel(200, 129), 0x666666u);
  EXPECT_EQ(pixel(199, 130), 0x666666u);
  vis_setviewport(0, 0, VIS_SCENE_W - 1, VIS_SCENE_H - 1);
}

TEST_F(Raster, ExclusiveOrTwiceRestores) {
  vis_drawscene();
  std::vector<uint32_t> before = vistest::frame();
  for (int pass = 0; pass < 2; ++pass) {
    vis_fillpixrect(30, 30, 250, 150, 14, 3);
    vis_fillpixrect(5, 5, 5, 200, 12, 3);
    vis_setcolor(11, 3);
    vis_pixseg(10, 230, 300, 0);
    VisPixPoint shape[] = {{60, 60, 0}, {200, 60, 0}, {200, 100, 1}, {200, 140, 0}, {60, 140, 0}};
    vis_pixpolygon(shape, 5, VIS_FIG_AREA, 1, 1, 13, 3);
    vis_pixpolygon(shape, 5, VIS_FIG_OUTLINE, 1, 1, 10, 3);
    vis_pixpolygon(shape, 5, VIS_FIG_PATTERN | (4 << 4), 1, 1, 9, 3);
    VisPixPoint ring[] = {{100, 200, 0}, {130, 200, 2}};
    vis_pixpolygon(ring, 2, VIS_FIG_OUTLINE, 2, 1, 15, 3);
    vis_input.pressx = 20, vis_input.pressy = 20, vis_input.cornerx = 180;
    vis_input.cornery = 90;
    vis_dragrectxor();
    vis_input.dirdx = 40, vis_input.dirdy = -25;
    vis_dirlinexor();
  }
  EXPECT_TRUE(vistest::frame() == before);
}

TEST(Colors, CodeTable) {
  vistest::openwindow();
  static const uint32_t kPalette[16] = {0x000000, 0x000099, 0x009900, 0x009999, 0x990000, 0x990099,
                                        0x999900, 0xCCCCCC, 0x666666, 0x0000FF, 0x00FF00, 0x00FFFF,
                                        0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(vis_colorvalue(i, 0), kPalette[i]) << i;
    vis_fillpixrect(i, 0, i, 0, i, 0);
    EXPECT_EQ(pixel(i, 0), kPalette[i]) << i;
  }
  for (int i = 16; i <= 21; ++i) EXPECT_EQ(vis_colorvalue(i, 0), plq_syscolor(i - 16)) << i;
  static const struct {
    int code;
    uint32_t rgb;
  } kDirect[] = {{0xF0020, 0xFF0F0F}, {0xF002A, 0xFFFF0F}, {0x0F020, 0x0FFF0F},
                 {0x00F20, 0x0F0FFF}, {0x7A520, 0x7FAF5F}, {0xF0021, 0xFF0F9F}};
  for (const auto &d : kDirect) {
    EXPECT_EQ(vis_colorvalue(d.code, 0), d.rgb) << std::hex << d.code;
    vis_fillpixrect(30, 0, 30, 0, d.code, 0);
    EXPECT_EQ(pixel(30, 0), d.rgb) << std::hex << d.code;
  }
  EXPECT_EQ(vis_colorvalue(0x40, 0), -1);  // low byte 64 or more: ignored
  EXPECT_EQ(vis_brightest(), 15);
  EXPECT_EQ(vis_darkest(), 0);
}

TEST(Colors, IgnoredCodesAndRepeatedSelection) {
  vistest::openwindow();
  vis_markcolorunknown();
  vis_fillpixrect(40, 0, 40, 0, 12, 0);
  vis_fillpixrect(41, 0, 41, 0, 0x45, 0);  // ignored code keeps red
  EXPECT_EQ(pixel(41, 0), 0xFF0000u);
  vis_setcolor(10, 0);
  vis_setcolorslot(0x123456, 10);
  vis_setcolor(10, 0);  // same code and mode: nothing is selected again
  vis_pixpoint(0, 42);
  EXPECT_EQ(pixel(42, 0), 0x123456u);  // slots are read when drawing
  vis_setcolorslot(0x00FF00, 10);
}

TEST(Colors, InvertedPaletteDrawsColour15As8InXorMode) {
  vistest::openwindow();
  std::string path = vistest::tmpdir() + "/inverted.col";
  {
    std::ofstream f(path);
    f << "255,255,255\n";
    for (int i = 1; i < 15; ++i) f << "0,0," << i * 10 << "\n";
    f << "0,0,0\n15\n15\n13\n1\n3\n3\n";
  }
  ASSERT_EQ(vis_readcolorfile(path.c_str()), 0);
  EXPECT_EQ(vis_darkest(), 15);
  EXPECT_EQ(vis_brightest(), 0);
  EXPECT_EQ(vis_colorvalue(15, 3), vis_colorslot(8));
  EXPECT_EQ(vis_colorvalue(15, 0), vis_colorslot(15));
  std::string normal = vistest::tmpdir() + "/normal.col";
  {
    std::ofstream f(normal);
    static const int kRgb[16][3] = {{0, 0, 0},       {0, 0, 153},   {0, 153, 0},   {0, 153, 153},
                                    {153, 0, 0},     {153, 0, 153}, {153, 153, 0}, {204, 204, 204},
                                    {102, 102, 102}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                                    {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
    for (const auto &c : kRgb) f << c[0] << "," << c[1] << "," << c[2] << "\n";
  }
  ASSERT_EQ(vis_readcolorfile(normal.c_str()), 0);
  EXPECT_EQ(vis_darkest(), 0);
}

TEST(Groups, TableKeepsOrderWithoutDuplicates) {
  vistest::openwindow();
  vis_group = VisGroupState();
  vis_group.active = 1;
  vis_group.index = -1;
  VisPixPoint sq[] = {{1, 1, 0}, {5, 1, 0}, {5, 5, 0}};
  vis_pixpolygon(sq, 3, VIS_FIG_AREA, 1, 1, 12, 0);  // collected, not drawn
  vis_pixpolygon(sq, 3, VIS_FIG_PATTERN | (2 << 4), 1, 1, 9, 2);
  vis_pixpolygon(sq, 3, VIS_FIG_AREA, 1, 1, 12, 0);
  EXPECT_EQ(vistest::pixel(3, 2), 0u);
  ASSERT_EQ(vis_group.count, 3);
  EXPECT_EQ(vis_group.table[0].color, 9);
  EXPECT_EQ(vis_group.table[0].pass, 0);
  EXPECT_EQ(vis_group.table[1].pass, 1);
  EXPECT_EQ(vis_group.table[2].color, 12);
  EXPECT_EQ(vis_groupcheck(VIS_FIG_AREA, 12, 0), 1);  // still collecting
  vis_group.index = 2;
  EXPECT_EQ(vis_groupcheck(VIS_FIG_AREA, 12, 0), 0);
  EXPECT_EQ(vis_groupcheck(VIS_FIG_AREA, 13, 0), 1);
  EXPECT_EQ(vis_group.drawn, 0);
  vis_pixpolygon(sq, 3, VIS_FIG_AREA, 1, 1, 12, 0);  // the current group: drawn
  EXPECT_EQ(vistest::pixel(3, 2), 0xFF0000u);
  for (int i = 0; i < 300; ++i) vis_groupadd(100 + i, 0, 1, 0);
  EXPECT_EQ(vis_group.count, VIS_GROUPMAX);
  vis_group = VisGroupState();
  vistest::clear();
}

TEST(Numbers, IntegerSquareRoot) {
  static const struct {
    int n, root;
  } kCases[] = {{-5, -1}, {0, 0}, {1, 1}, {2, 1}, {3, 1}, {99, 10}, {100, 10}, {2147483647, 46341}};
  for (const auto &c : kCases) EXPECT_EQ(vis_isqrt(c.n), c.root) << c.n;
}

TEST(Numbers, CoordinateLimits) {
  static const struct {
    const char *min, *max;
    int lo, hi;
  } kCases[] = {{nullptr, nullptr, -7936, 7936},
                {"5", "0", -7936, 7936},
                {"-1000", "12000", -1000, 12000},
                {"0", "-3", 0, 7936}};
  for (const auto &c : kCases) {
    c.min ? setenv("VUX_MINCOORD", c.min, 1) : unsetenv("VUX_MINCOORD");
    c.max ? setenv("VUX_MAXCOORD", c.max, 1) : unsetenv("VUX_MAXCOORD");
    int lo, hi;
    vis_coordlimits(&lo, &hi);
    EXPECT_EQ(lo, c.lo);
    EXPECT_EQ(hi, c.hi);
  }
  unsetenv("VUX_MINCOORD");
  unsetenv("VUX_MAXCOORD");
}

TEST(Numbers, Normalize) {
  static const struct {
    double x, y, len, nx, ny;
  } kCases[] = {{3, 0, 3, 1, 0},
                {0, -4, 4, 0, -1},
                {2, 2, 2 * 1.414213562373095, 1 / 1.414213562373095, 1 / 1.414213562373095},
                {3, 4, 5, 0.6, 0.8},
                {0.001, 0, 0.001, 0.001, 0}};
  for (const auto &c : kCases) {
    double x = c.x, y = c.y, len;
    vis_normalize(&x, &y, &len);
    EXPECT_NEAR(len, c.len, 1e-12);
    EXPECT_NEAR(x, c.nx, 1e-12);
    EXPECT_NEAR(y, c.ny, 1e-12);
  }
}

}  // namespace
