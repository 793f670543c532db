// The demo's picture check: how much of a picture is drawn.
#ifndef DMO_PIXELS_H
#define DMO_PIXELS_H

#include <cstdint>

// dmo_marked: the number of pixels of a picture (w x h pixels 0xAARRGGBB, rows from the top)
// whose colour differs from its background, the colour of the top left pixel (the alpha byte is
// not compared). 0 for an empty picture (w or h not positive, or no pixels).
long long dmo_marked(const uint32_t *pixels, int w, int h);

#endif
