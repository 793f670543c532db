// Screen dumps of the real-window checks (Xvfb, xwd): reading them and looking at what a
// rectangle of the screen shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vistest {

// readxwd: reads a TrueColor X window dump (ZPixmap, 24 or 32 bits per pixel) into 0xRRGGBB
// pixels, rows from the top. 0, or -1 when the file cannot be read or has another form.
int readxwd(const char *path, std::vector<uint32_t> *px, int *w, int *h);

// A picture: w x h pixels 0xRRGGBB, rows from the top.
struct Picture {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  uint32_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFFu; }
};

// cutout: the pixels of the rectangle (x, y, w, h) of pic; an empty picture when the rectangle
// does not lie inside it.
Picture cutout(const Picture &pic, int x, int y, int w, int h);

// background: the colour most pixels of pic have (0 for an empty picture).
uint32_t background(const Picture &pic);

// countcolour: the pixels of pic whose colour is rgb.
long countcolour(const Picture &pic, uint32_t rgb);

// The text lines of the side list of a classic frame in pic (a main window's client area): the
// side list lies between the two rightmost columns that one colour fills from top to bottom for
// the most part (its frame). Inside it, rows that are mostly filled (separator lines, the edges
// of row marks) and the two columns at either side (the sides of row marks) are left out; a
// text line is a run of the other rows that hold a pixel of the text colour (the colour most
// pixels have that are not the list's background), and its pixels are those of that colour.
struct SideText {
  int left = -1, right = -1;  // the side list's columns inside its frame (-1: none found)
  struct Line {
    int top, bottom;  // rows of pic
    long pixels;      // its pixels other than the background
  };
  std::vector<Line> lines;
};
SideText sidetext(const Picture &pic);

}  // namespace vistest
