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

}  // namespace vistest
