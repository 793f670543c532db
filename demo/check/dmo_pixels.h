// The demo's picture check: how much of a picture is drawn, as a whole and inside boxes.
#ifndef DMO_PIXELS_H
#define DMO_PIXELS_H

#include <cstdint>

// A box of pixels, corners included, rows counted from the top.
struct DmoBox {
  int x0, y0, x1, y1;
};

// dmo_marked: the number of pixels of a picture (w x h pixels 0xAARRGGBB, rows from the top)
// whose colour differs from its background, the colour of the top left pixel (the alpha byte is
// not compared). 0 for an empty picture (w or h not positive, or no pixels).
long long dmo_marked(const uint32_t *pixels, int w, int h);

// dmo_markedin: as dmo_marked, counting only the pixels inside box b (clipped to the picture).
long long dmo_markedin(const uint32_t *pixels, int w, int h, const DmoBox &b);

// dmo_extent: the smallest box holding every drawn pixel, or, for a colour 0xRRGGBB (not
// negative), every pixel of that colour. false when there is none (or the picture is empty).
bool dmo_extent(const uint32_t *pixels, int w, int h, long colour, DmoBox *out);

// dmo_mapbox: a box of the plan (x0, y0, x1, y1, y upwards) in pixels of a picture that shows
// the plan's frame (fx0, fy0, fx1, fy1, the same units) as the pixel box ext; the frame must
// have a size.
DmoBox dmo_mapbox(const double frame[4], const DmoBox &ext, const double box[4]);

#endif
