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
      {{}, 2, "", "usage: pngmark [-min N] FILE.png...\n"},
      {{"-min", "x", "drawn.png"}, 2, "", "usage: pngmark [-min N] FILE.png...\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args.back());
    TstRun r = tst_runsplit(dir.path(), "pngmark", c.args, {});
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
