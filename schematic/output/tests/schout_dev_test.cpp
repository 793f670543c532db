// The drawing device: the pen colour file as a table of cases, and the bitmap back end drawn
// against goldens (tests/golden/dev_*.txt, one character per pixel with a legend of colours;
// VUX_UPDATE_GOLDEN=1 rewrites them).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "sed_pencol.h"
#include "sed_plotdev.h"
#include "tst_files.h"

namespace {

// ---- Pen colour file ---------------------------------------------------------------------------

std::string lines16(const char *eol) {
  // Line i holds i, 2i and 3i, so pen 15 reads 15,30,45: no component reaches the limit of 255,
  // and a shifted line shows up as a wrong colour.
  std::string s;
  for (int i = 0; i < 16; ++i)
    s += std::to_string(i) + "," + std::to_string(i * 2) + "," + std::to_string(i * 3) + eol;
  return s;
}

// One pen file text and what sed_penparse must make of it. An extra that was not read is expected
// as 0 together with its has flag, so merge and background are compared in each case, read or not.
struct PenCase {
  const char *name;
  std::string text;
  int read;          // colour lines read
  int pen, r, g, b;  // one entry checked
  int unchanged;     // first entry that must keep its default (-1 none)
  int hasmerge, merge, hasbg, bg;
};

// The merge flag and the background count only after sixteen colour lines. The same kind of lines
// after a single colour ("9,9,9", "1", "2") just end the colours and leave both extras unset.
// Components are clamped, not refused: -5 becomes 0 and 300 becomes 255.
TEST(SchoutPenFile, ReadsColoursAndExtras) {
  const std::vector<PenCase> cases = {
      {"sixteen lines", lines16("\n"), 16, 15, 15, 30, 45, -1, 0, 0, 0, 0},
      {"single red line", "255,0,0\n", 1, 0, 255, 0, 0, 1, 0, 0, 0, 0},
      {"two numbers end the colours", "1,2,3\n4,5\n6,7,8\n", 1, 0, 1, 2, 3, 1, 0, 0, 0, 0},
      {"merge flag and background", lines16("\n") + "1\n3\n", 16, 3, 3, 6, 9, -1, 1, 1, 1, 3},
      {"merge flag only", lines16("\n") + "0\n", 16, 0, 0, 0, 0, -1, 1, 0, 0, 0},
      {"background out of range ignored", lines16("\n") + "1\n16\n", 16, 1, 1, 2, 3, -1, 1, 1, 0,
       0},
      {"fewer lines: no extras", "9,9,9\n1\n2\n", 1, 0, 9, 9, 9, 1, 0, 0, 0, 0},
      {"CRLF", lines16("\r\n") + "1\r\n2\r\n", 16, 7, 7, 14, 21, -1, 1, 1, 1, 2},
      {"blanks around numbers", " 10 , 20 ,30 \n", 1, 0, 10, 20, 30, 1, 0, 0, 0, 0},
      {"empty file", "", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"components limited", "-5,300,99999999999999\n", 1, 0, 0, 255, 255, 1, 0, 0, 0, 0},
      {"no final line end", "1,2,3", 1, 0, 1, 2, 3, 1, 0, 0, 0, 0},
  };
  for (const PenCase &c : cases) {
    // Both tables start from the same defaults and only pens is parsed into, so def shows which
    // entries the text must have left alone.
    SedPenColor pens[SED_NPENS], def[SED_NPENS];
    sed_pendefaults(pens, 1);
    sed_pendefaults(def, 1);
    SedPenExtra ex;
    EXPECT_EQ(sed_penparse(c.text.data(), c.text.size(), pens, &ex), c.read) << c.name;
    if (c.read > 0) {
      EXPECT_EQ(pens[c.pen].r, c.r) << c.name;
      EXPECT_EQ(pens[c.pen].g, c.g) << c.name;
      EXPECT_EQ(pens[c.pen].b, c.b) << c.name;
    }
    // With -1 the loop starts at SED_NPENS and checks nothing. A one-line file has 1 here: pen 0
    // is replaced, the entries from 1 up must still be the defaults.
    for (int i = c.unchanged < 0 ? SED_NPENS : c.unchanged; i < SED_NPENS; ++i)
      EXPECT_EQ(sed_penrgb(pens[i]), sed_penrgb(def[i])) << c.name << " pen " << i;
    EXPECT_EQ(ex.hasmerge, c.hasmerge) << c.name;
    EXPECT_EQ(ex.merge, c.merge) << c.name;
    EXPECT_EQ(ex.hasbackground, c.hasbg) << c.name;
    EXPECT_EQ(ex.background, c.bg) << c.name;
  }
}

// The two tables differ in pens 1 to 8 only; black and the bright colours from 9 up are common to
// both. Values read as red, green, blue from the high byte down, so pen 12 is red and pen 9 blue.
TEST(SchoutPenFile, DefaultTables) {
  SedPenColor a[SED_NPENS], b[SED_NPENS];
  sed_pendefaults(a, 0);
  sed_pendefaults(b, 1);
  const uint32_t first[16] = {0x000000, 0x000080, 0x00B000, 0x008080, 0x800000, 0x800080,
                              0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                              0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  const uint32_t second[16] = {0x000000, 0x000099, 0x009900, 0x009999, 0x990000, 0x990099,
                               0x999900, 0xCCCCCC, 0x666666, 0x0000FF, 0x00FF00, 0x00FFFF,
                               0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(sed_penrgb(a[i]), first[i]) << i;
    EXPECT_EQ(sed_penrgb(b[i]), second[i]) << i;
  }
}

// The file found under VUX_PCOLLIB; a missing file keeps the table.
TEST(SchoutPenFile, ReadsTheFileOfItsVariable) {
  std::string path = testing::TempDir() + "schout_vuxp.col";
  setenv("VUX_PCOLLIB", path.c_str(), 1);
  // A file left behind by an interrupted run would break the missing file case below.
  std::remove(path.c_str());
  SedPenColor pens[SED_NPENS];
  sed_pendefaults(pens, 1);
  EXPECT_EQ(sed_penread(pens, nullptr), 0);
  EXPECT_EQ(sed_penrgb(pens[1]), 0x000099u);
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before sed_penread opens it.
  std::ofstream(path) << "255,0,0\n";
  EXPECT_EQ(sed_penread(pens, nullptr), 1);
  EXPECT_EQ(sed_penrgb(pens[0]), 0xFF0000u);
  EXPECT_EQ(sed_penrgb(pens[1]), 0x000099u);
  std::remove(path.c_str());
}

// ---- Bitmap back end ---------------------------------------------------------------------------

void golden(const std::string &name, const std::string &got) {
  tst_expectgoldentext("schematic/output/tests/golden/" + name, got);
}

// The bitmap as text: "." white, "#" black, letters for other colours after a legend.
std::string dump() {
  const SedDev &d = sed_dev();
  // Letters are given in the order colours first appear from the top left, while the map lists the
  // legend by colour value. The goldens depend on both orders.
  std::map<long, char> legend;
  std::string rows;
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) {
      long c = sed_devpixel(x, y);
      // The sense is reversed here: in a black and white bitmap a nonzero pixel is the black one,
      // in a colour bitmap black is 0.
      if (d.mono) {
        rows += c ? '#' : '.';
        continue;
      }
      if (c == 0xFFFFFF) {
        rows += '.';
      } else if (c == 0) {
        rows += '#';
      } else {
        auto it = legend.find(c);
        if (it == legend.end()) it = legend.emplace(c, char('a' + legend.size())).first;
        rows += it->second;
      }
    }
    rows += '\n';
  }
  // The legend is complete only after the last pixel, so it is put in front of the rows at the
  // end.
  std::string head;
  char buf[32];
  for (auto &[c, ch] : legend) {
    std::snprintf(buf, sizeof buf, "%c %06lX\n", ch, c);
    head += buf;
  }
  return head + rows;
}

GeoPoint corner(double x, double y) { return GeoPoint{float(x), float(y), GEO_PT_CORNER}; }
// In a point list the centre stands between the corners where its arc starts and ends, and its
// type carries the sense of turning.
GeoPoint centre(double x, double y, bool ccw) {
  return GeoPoint{float(x), float(y), static_cast<signed char>(ccw ? GEO_PT_CCW : GEO_PT_CW)};
}

// A w x h colour bitmap, window (0, 0)-(w - 1, h - 1), factor 1: world (x, y) is pixel
// (x, h - 1 - y).
void open(int w, int h, int mono = 0, int merge = 0, int background = 15) {
  SedPenColor pens[SED_NPENS];
  sed_pendefaults(pens, 1);
  // The device is one shared object and the drawing tests leave it open, so each call here must
  // replace the previous bitmap. A failed ASSERT returns from this helper only; the calling test
  // goes on.
  ASSERT_EQ(sed_devbitmap(w, h, merge, mono, background, pens), 0);
  sed_devwindow(0, 0, w - 1, h - 1, 0, 0, 0);
}

// Regular polygon of n corners around (cx, cy).
std::vector<GeoPoint> ring(int n, double cx, double cy, double r) {
  // The corners run counterclockwise from (cx + r, cy), and the first is not repeated at the end:
  // closing the outline is left to the device.
  std::vector<GeoPoint> p;
  for (int i = 0; i < n; ++i)
    p.push_back(corner(cx + r * std::cos(2 * M_PI * i / n), cy + r * std::sin(2 * M_PI * i / n)));
  return p;
}

TEST(SchoutDevBitmap, StarFilledByTheWindingRule) {
  open(21, 21);
  std::vector<GeoPoint> star;
  // Steps of 144 degrees join every second tip, so the edges cross and wind twice around the
  // middle. An even-odd fill would leave the centre white.
  for (int i = 0; i < 5; ++i) {
    double a = M_PI / 2 + i * 4 * M_PI / 5;
    star.push_back(corner(10 + 9 * std::cos(a), 10 + 9 * std::sin(a)));
  }
  sed_devcolour(0);
  ASSERT_EQ(sed_devpoly(star.data(), 5, 1, 0), 0);
  EXPECT_EQ(sed_devpixel(10, 10), 0) << "the centre is covered twice and filled";
  golden("dev_star.txt", dump());
}

// 255 corners fill as a polygon, 256 through the scan fill; outlines: 254 a polyline, 255 edge
// by edge. Both ways cover the same disc within a pixel.
TEST(SchoutDevBitmap, CornerLimitsOfPolygonsAndPolylines) {
  std::string all;
  const struct { int mode, n; } lists[] = {{1, 255}, {1, 256}, {0, 254}, {0, 255}};
  for (const auto &l : lists) {
    // A fresh bitmap for each list keeps the pictures apart. The ring spans 1.5 to 21.5, so a
    // stroke that strays outwards still lands on the 24 pixel bitmap and shows.
    open(24, 24);
    sed_devcolour(0);
    std::vector<GeoPoint> p = ring(l.n, 11.5, 11.5, 10);
    ASSERT_EQ(sed_devpoly(p.data(), l.n, l.mode, 0), 0);
    all += (l.mode ? "filled " : "outline ") + std::to_string(l.n) + "\n" + dump();
  }
  golden("dev_corners.txt", all);
}

TEST(SchoutDevBitmap, LinesPolylinesAndSingleCorners) {
  std::string all;
  const GeoPoint zig[4] = {corner(1, 1), corner(8, 1), corner(8, 6), corner(3, 8)};
  for (int mode : {0, 2}) {
    open(12, 10);
    sed_devcolour(0);
    ASSERT_EQ(sed_devpoly(zig, 4, mode, 0), 0);
    // Line drawing that leaves out its end pixel would lose this corner in mode 2, where no
    // further edge starts from it; in mode 0 the closing edge would hide that.
    EXPECT_EQ(sed_devpixel(3, 10 - 1 - 8), 0) << "the last corner is drawn, mode " << mode;
    all += (mode == 0 ? "closed\n" : "open\n") + dump();
  }
  open(12, 10);
  sed_devcolour(0);
  const GeoPoint two[2] = {corner(0, 0), corner(11, 4)};
  ASSERT_EQ(sed_devpoly(two, 2, 0, 0), 0);
  EXPECT_EQ(sed_devpixel(0, 9), 0);
  EXPECT_EQ(sed_devpixel(11, 5), 0) << "both end pixels";
  all += "two corners\n" + dump();
  golden("dev_lines.txt", all);

  open(5, 5);
  sed_devcolour(0);
  // Only the first corner, (0, 0), is passed. It lies on the bitmap, so even a dot of width 3
  // would be seen.
  for (int mode : {0, 1, 2}) ASSERT_EQ(sed_devpoly(two, 1, mode, 3), 0);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(sed_devpixel(x, y), 0xFFFFFF) << "a single corner";
}

TEST(SchoutDevBitmap, ArcsWalkedPixelByPixel) {
  std::string all;
  // Start, centre and end of an arc, with y upwards. From (14, 8) to (8, 14) around (8, 8) is a
  // quarter counterclockwise and the other three quarters clockwise; equal start and end mean the
  // full circle, not an empty arc.
  struct Arc {
    const char *name;
    double sx, sy, cx, cy, ex, ey;
    bool ccw;
  } arcs[] = {{"quarter ccw r6", 14, 8, 8, 8, 8, 14, true},
              {"three quarters cw r6", 14, 8, 8, 8, 8, 14, false},
              {"full circle r1", 9, 8, 8, 8, 9, 8, true},
              {"half r2 cw", 10, 8, 8, 8, 6, 8, false},
              {"radius 0", 8, 8, 8, 8, 8, 8, true}};
  for (const Arc &a : arcs) {
    open(17, 17);
    sed_devcolour(0);
    const GeoPoint p[3] = {corner(a.sx, a.sy), centre(a.cx, a.cy, a.ccw), corner(a.ex, a.ey)};
    ASSERT_EQ(sed_devpoly(p, 3, 2, 0), 0);
    all += std::string(a.name) + "\n" + dump();
  }
  golden("dev_arcs.txt", all);
}

TEST(SchoutDevBitmap, FilledListWithArcsUsesTheScanFill) {
  open(20, 12);
  sed_devcolour(0);
  const GeoPoint half[4] = {corner(2, 2), corner(16, 2), centre(9, 2, true), corner(2, 2)};
  // The count of 3 ends the list at the centre, so the arc from (16, 2) runs to the first corner,
  // (2, 2). With radius 7 the half disc lies above y = 2.
  ASSERT_EQ(sed_devpoly(half, 3, 1, 0), 0);
  EXPECT_EQ(sed_devpixel(9, 12 - 1 - 5), 0) << "inside the half disc";
  EXPECT_EQ(sed_devpixel(9, 12 - 1 - 0), 0xFFFFFF) << "below the chord";
  golden("dev_scanarc.txt", dump());
}

// Width pens of floor(f x w + 0.5) pixels; plain pens: black one pixel (outline added to a
// polygon), other colours two pixels inside the frame (no outline beyond the fill).
TEST(SchoutDevBitmap, PenWidths) {
  std::string all;
  const GeoPoint line[2] = {corner(2, 6), corner(17, 6)};
  // The widths sit on both sides of the rounding step: 2.4 gives 2 pixels, 2.5 gives 3 and 4.49
  // gives 4. Width 0 still draws one pixel.
  for (double w : {0.0, 2.4, 2.5, 4.49}) {
    open(20, 12);
    sed_devcolour(0);
    ASSERT_EQ(sed_devpoly(line, 2, 2, w), 0);
    int n = 0;
    // Column 10 is well away from both ends of the horizontal line, so the shape of the line's
    // ends does not affect the count.
    for (int y = 0; y < 12; ++y) n += sed_devpixel(10, y) == 0;
    EXPECT_EQ(n, std::max(1, int(std::floor(w + 0.5)))) << "width " << w;
    all += "width " + std::to_string(w) + "\n" + dump();
  }
  const GeoPoint sq[4] = {corner(3, 3), corner(12, 3), corner(12, 8), corner(3, 8)};
  for (int pen : {0, 12}) {
    open(16, 12);
    sed_devcolour(pen);
    EXPECT_EQ(sed_dev().penwidth, pen == 0 ? 1 : 2);
    ASSERT_EQ(sed_devpoly(sq, 4, 1, 0), 0);
    all += "polygon pen " + std::to_string(pen) + "\n" + dump();
  }
  golden("dev_pens.txt", all);
}

// Merge ORs into the background, copy replaces; pen 15 is selected on a black background.
TEST(SchoutDevBitmap, MergeAndCopyAgainstTheBackground) {
  const GeoPoint a[4] = {corner(1, 1), corner(6, 1), corner(6, 6), corner(1, 6)};
  const GeoPoint b[4] = {corner(4, 4), corner(9, 4), corner(9, 9), corner(4, 9)};
  std::string all;
  for (int merge : {0, 1}) {
    // The merge case needs the black background: ORing any colour into white leaves white, and
    // neither square would show.
    open(11, 11, 0, merge, merge ? 0 : 15);
    EXPECT_EQ(sed_dev().colour, merge ? 0xFFFFFFu : 0u) << "pen selected at the start";
    sed_devcolour(12);
    ASSERT_EQ(sed_devpoly(a, 4, 1, 0), 0);
    sed_devcolour(9);
    ASSERT_EQ(sed_devpoly(b, 4, 1, 0), 0);
    // (5, 5) lies in both squares. Merging gives FF0000 | 0000FF = FF00FF, copying leaves the blue
    // drawn last.
    EXPECT_EQ(sed_devpixel(5, 5), merge ? 0xFF00FF : 0x0000FF) << "overlap, merge " << merge;
    all += (merge ? "merge\n" : "copy\n") + dump();
  }
  golden("dev_merge.txt", all);
}

TEST(SchoutDevBitmap, DirectColoursAndPenIndexes) {
  open(4, 4);
  SedDev &d = sed_dev();
  // The four bits from 16, 12 and 8 up become the high halves of red, green and blue, and the low
  // halves are filled with F: A, 5, C gives AF, 5F, CF.
  sed_devcolour(32 | 0xA0000 | 0x5000 | 0xC00);  // direct colour, no pen
  EXPECT_EQ(d.colour, 0xAF5FCFu);
  // Zero components still give 0F0F0F, and ORing in FF0000 makes FF0F0F.
  sed_devcolour(32 | 0x0000 | 12);  // direct colour ORed with pen 12 (255, 0, 0)
  EXPECT_EQ(d.colour, 0xFF0F0Fu);
  uint32_t before = d.colour;
  sed_devcolour(32 | 0x40);  // pen index 64: ignored
  sed_devcolour(17);         // no pen: ignored
  EXPECT_EQ(d.colour, before);
}

TEST(SchoutDevBitmap, BlackAndWhiteOneBitPerPixel) {
  open(40, 6, 1);
  // 40 pixels take 5 bytes, padded to 8; six such rows make the 48 bytes below.
  EXPECT_EQ(sed_dev().stride, 8) << "rows padded to 32 bits";
  EXPECT_EQ(sed_dev().bits.size(), 48u);
  const GeoPoint l[2] = {corner(0, 2), corner(39, 2)};
  sed_devcolour(0);
  ASSERT_EQ(sed_devpoly(l, 2, 2, 0), 0);
  // Were yellow taken for black, a second line would appear in the dump at y = 4, which is pixel
  // row 1.
  sed_devcolour(14);  // yellow counts as white
  const GeoPoint m[2] = {corner(0, 4), corner(39, 4)};
  ASSERT_EQ(sed_devpoly(m, 2, 2, 0), 0);
  golden("dev_mono.txt", dump());
}

TEST(SchoutDevBitmap, SizesThatCannotBeHeldAreRefused) {
  EXPECT_EQ(sed_devbitmapsize(0, 5, 0), -1);
  EXPECT_EQ(sed_devbitmapsize(5, 0, 1), -1);
  // The same measures pass with one bit per pixel, about 200 million bytes, so the limit is on the
  // memory needed and not on the sides. 1e12 is beyond a 32-bit int and must be judged before any
  // narrowing.
  EXPECT_EQ(sed_devbitmapsize(40000, 40000, 0), -1);
  EXPECT_EQ(sed_devbitmapsize(1e12, 1, 1), -1);
  EXPECT_EQ(sed_devbitmapsize(4000, 4000, 0), 0);
  EXPECT_EQ(sed_devbitmapsize(40000, 40000, 1), 0);
  SedPenColor pens[SED_NPENS];
  sed_pendefaults(pens, 1);
  EXPECT_EQ(sed_devbitmap(0, 10, 0, 0, 15, pens), -1);
  // Earlier drawing tests in the same run leave a bitmap open; a refused one must still end with
  // the device closed.
  EXPECT_EQ(sed_dev().mode, SED_DEV_CLOSED);
}

// Rotation: the first coordinate from y1 - y, the second from x.
TEST(SchoutDevBitmap, RotatedMapping) {
  open(10, 20);
  // This replaces the window set by open: its x range of 0 to 19 now runs along the 20 pixel
  // height and its y range of 0 to 9 along the width.
  sed_devwindow(0, 0, 19, 9, 0, 0, 1);
  sed_devcolour(0);
  // Two equal corners make a line of no length that still marks its pixel, where a single corner
  // would draw nothing. For (3, 9) the column is 9 - 9 = 0 and the row 20 - 3 - 1 = 16.
  const GeoPoint p[2] = {corner(3, 9), corner(3, 9)};
  ASSERT_EQ(sed_devpoly(p, 2, 2, 0), 0);
  EXPECT_EQ(sed_devpixel(0, 20 - 3 - 1), 0);
}

}  // namespace
