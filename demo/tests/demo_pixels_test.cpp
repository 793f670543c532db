// The demo's picture check: drawn pixels counted against the top left pixel's colour, and
// pngmark's verdict on PNG files written here (blank, drawn, too few, not a picture).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dmo_pixels.h"
#include "plq_window.h"
#include "tst_files.h"
#include "tst_run.h"

namespace {

const char kUsage[] = "usage: pngmark [-min N] [-boxes FILE [-colour RRGGBB]] FILE.png...\n";

TEST(DemoPixels, CountsThePixelsThatDifferFromTheBackground) {
  struct Case {
    const char *what;
    std::vector<uint32_t> pixels;
    int w, h;
    long long marked;
  } cases[] = {
      {"blank", {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u}, 2, 2, 0},
      {"one drawn", {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF00FF00u, 0xFFFFFFFFu}, 2, 2, 1},
      {"alpha only differs", {0xFF102030u, 0x00102030u, 0x80102030u}, 3, 1, 0},
      {"background drawn over", {0xFF000001u, 0xFF000000u, 0xFF000000u, 0xFF000000u}, 4, 1, 3},
      {"no size", {0xFF000000u}, 0, 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(dmo_marked(c.pixels.data(), c.w, c.h), c.marked);
  }
  EXPECT_EQ(dmo_marked(nullptr, 2, 2), 0);
}

TEST(DemoPixels, PngmarkRefusesBlankAndUnreadablePictures) {
  TstDir dir("pngmark");
  std::vector<uint32_t> blank(40 * 30, 0xFF101010u), drawn = blank;
  for (int x = 5; x < 25; ++x) drawn[size_t(10 * 40 + x)] = 0xFFD08A38u;  // a line of 20 pixels
  ASSERT_EQ(plq_savepng(dir.file("blank.png").c_str(), blank.data(), 40, 30), 0);
  ASSERT_EQ(plq_savepng(dir.file("drawn.png").c_str(), drawn.data(), 40, 30), 0);
  std::ofstream(dir.file("text.png")) << "not a picture\n";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out, err;
  } cases[] = {
      {{"-min", "20", "drawn.png"}, 0, "drawn.png: 40 x 30, 20 pixels drawn\n", ""},
      {{"-min", "21", "drawn.png"},
       1,
       "drawn.png: 40 x 30, 20 pixels drawn\n",
       "drawn.png: blank (20 pixels drawn, 21 needed)\n"},
      {{"blank.png"},
       1,
       "blank.png: 40 x 30, 0 pixels drawn\n",
       "blank.png: blank (0 pixels drawn, 100 needed)\n"},
      {{"text.png", "missing.png"},
       1,
       "",
       "text.png: not a PNG picture\nmissing.png: not a PNG picture\n"},
      {{}, 2, "", kUsage},
      {{"-min", "x", "drawn.png"}, 2, "", kUsage},
      {{"-colour", "FF0000", "drawn.png"}, 2, "", kUsage},
      {{"-boxes"}, 2, "", kUsage},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args.back());
    TstRun r = tst_runsplit(dir.path(), "pngmark", c.args, {});
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

// A plan's frame from (10, 10) to (110, 60) drawn as the extent of a picture's pixels places the
// plan's boxes in the picture: y upwards in the plan, rows downwards in the picture.
TEST(DemoPixels, BoxesOfThePlanLieWhereTheFramePlacesThem) {
  const int w = 30, h = 20;
  std::vector<uint32_t> px(w * h, 0xFF000000u);
  px[size_t(2 * w + 5)] = 0xFF00FFFFu;    // the frame's upper left corner (5, 2)
  px[size_t(17 * w + 25)] = 0xFF00FFFFu;  // its lower right corner (25, 17)
  px[size_t(15 * w + 7)] = 0xFF00FF00u;   // a wire near the lower left
  DmoBox e{};
  ASSERT_TRUE(dmo_extent(px.data(), w, h, -1, &e));
  EXPECT_EQ(e.x0, 5);
  EXPECT_EQ(e.y0, 2);
  EXPECT_EQ(e.x1, 25);
  EXPECT_EQ(e.y1, 17);
  ASSERT_TRUE(dmo_extent(px.data(), w, h, 0x00FF00, &e));
  EXPECT_EQ(e.x0, 7);
  EXPECT_EQ(e.y0, 15);
  EXPECT_EQ(e.x1, 7);
  EXPECT_EQ(e.y1, 15);
  EXPECT_FALSE(dmo_extent(px.data(), w, h, 0x123456, &e));
  EXPECT_FALSE(dmo_extent(px.data(), 0, h, -1, &e));

  const double frame[4] = {10, 10, 110, 60};
  const DmoBox ext{5, 2, 25, 17};
  struct Case {
    const char *what;
    double box[4];
    DmoBox want;
  } cases[] = {
      {"the frame itself", {10, 10, 110, 60}, {5, 2, 25, 17}},
      {"lower left quarter", {10, 10, 60, 35}, {5, 10, 15, 17}},
      {"corners given the other way round", {60, 35, 10, 10}, {5, 10, 15, 17}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const DmoBox b = dmo_mapbox(frame, ext, c.box);
    EXPECT_EQ(b.x0, c.want.x0);
    EXPECT_EQ(b.y0, c.want.y0);
    EXPECT_EQ(b.x1, c.want.x1);
    EXPECT_EQ(b.y1, c.want.y1);
  }
  EXPECT_EQ(dmo_markedin(px.data(), w, h, DmoBox{5, 10, 15, 17}), 1);
  EXPECT_EQ(dmo_markedin(px.data(), w, h, DmoBox{-5, -5, 100, 100}), 3);
  EXPECT_EQ(dmo_markedin(px.data(), w, h, DmoBox{16, 3, 24, 9}), 0);
}

// pngmark -boxes: each box of the list must hold drawn pixels; a list without frame is refused.
TEST(DemoPixels, PngmarkChecksEveryBoxOfThePlan) {
  TstDir dir("pngmark-boxes");
  // A frame of 40 x 30 pixels around the picture's edge in cyan, a window line in grey outside
  // it, a body drawn in the left half of the frame.
  const int w = 50, h = 40;
  std::vector<uint32_t> px(w * h, 0xFF000000u);
  for (int x = 5; x < 45; ++x) px[size_t(5 * w + x)] = px[size_t(34 * w + x)] = 0xFF00FFFFu;
  for (int y = 5; y < 35; ++y) px[size_t(y * w + 5)] = px[size_t(y * w + 44)] = 0xFF00FFFFu;
  for (int y = 0; y < h; ++y) px[size_t(y * w + 48)] = 0xFF808080u;
  for (int y = 15; y < 25; ++y)
    for (int x = 10; x < 20; ++x) px[size_t(y * w + x)] = 0xFF00FFFFu;
  ASSERT_EQ(plq_savepng(dir.file("plan.png").c_str(), px.data(), w, h), 0);
  std::ofstream(dir.file("boxes.txt")) << "frame 0 0 39 29\nbody 4 9 15 20\nempty 25 5 35 25\n";
  std::ofstream(dir.file("noframe.txt")) << "body 4 9 15 20\n";
  std::ofstream(dir.file("bad.txt")) << "frame 0 0 39\n";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out, err;
  } cases[] = {
      {{"-min", "1", "-boxes", "boxes.txt", "-colour", "00FFFF", "plan.png"},
       1,
       "plan.png: 50 x 40, 276 pixels drawn\nplan.png: body: 100 pixels drawn in its box\n"
       "plan.png: empty: 0 pixels drawn in its box\n",
       "plan.png: empty: blank (0 pixels drawn in its box, 1 needed)\n"},
      {{"-min", "1", "-boxes", "noframe.txt", "plan.png"},
       2,
       "",
       "noframe.txt: no single frame with a size\n"},
      {{"-boxes", "bad.txt", "plan.png"}, 2, "", "bad.txt:1: not NAME X0 Y0 X1 Y1\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args[c.args.size() - 2]);
    TstRun r = tst_runsplit(dir.path(), "pngmark", c.args, {});
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
