// The drawing device of the printer and the clipboard outputs: the traversal draws on it as
// output type 3 (SED_OUT_DEV). One device at a time, with two back ends:
//   printer (mode 1): the platform's print layer (plq_print.h), device pixels of the page;
//   bitmap  (mode 2): a memory bitmap drawn by our own pixel primitives (the clipboard, tests).
//
// Bitmap layout: 32-bit: one uint32_t 0xFFRRGGBB per pixel, rows top down; 1-bit: rows of
// stride bytes (a multiple of 4), pixel x under the mask 0x80 >> (x % 8) of byte x / 8, a set
// bit black. A colour counts as black in one bit per pixel when its luminance
// (299 r + 587 g + 114 b) / 1000 is below 128.
//
// Device pixels of a plotted point (x, y) (origin shifted by -(ox, oy)) with the window
// (x0, y0)-(x1, y1), factors fx, fy and page height H, each rounded as floor(v * f + 0.5):
//   not rotated: first = x + ox - x0,      second = y + oy - y0
//   rotated:     first = y1 - (y + oy),    second = x + ox - x0
//   device x = first (factor fx), device y = H - second (factor fy) - 1.
//
// Pens: a black entry draws one pixel wide, every other colour two pixels wide (drawn inside
// the frame: a filled polygon keeps its outline within the fill). Outlines and open lists use
// the width pen of floor(fx * width + 0.5) pixels (at least one).
//
// Point lists (pts as the traversal plots them, GeoPoint corners and arc centres):
//   no arc and at most 255 corners, filled: polygon by the winding rule (pixel centres inside);
//   no arc and at most 254 corners, outline or open: polyline, every corner and the last pixel
//     drawn; two corners a line with both end pixels; a single corner draws nothing;
//   otherwise outline or open: straight edges as lines with both end pixels, arcs walked pixel
//     by pixel (each step the neighbour in the arc's sense whose squared distance to the centre
//     is closest to the start's; stop past the end direction or after 8 (|dx| + |dy|) steps);
//     an arc of a radius beyond 65536 pixels is drawn as 512 chords instead (the walk would not
//     end in time);
//   otherwise filled: the page's scan fill (sed_scanfill), spans as lines of the colour's pen,
//     single crossings as pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "geo_point.h"
#include "sed_pencol.h"

enum { SED_DEV_CLOSED = 0, SED_DEV_PRINTER = 1, SED_DEV_BITMAP = 2 };

struct SedDev {
  int mode = SED_DEV_CLOSED;
  int width = 0, height = 0;    // page size in pixels
  double unitx = 0, unity = 0;  // pixels per internal unit at scale 1 (printer)
  double fx = 0, fy = 0;        // plot factors
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0, ox = 0, oy = 0;  // window and element origin
  int rotated = 0;
  SedPenColor pens[SED_NPENS] = {};
  int merge = 0;                    // bitmap: OR into the background instead of copying
  int mono = 0;                     // bitmap: one bit per pixel
  int background = 15;              // bitmap: pen filled in at the start
  uint32_t colour = 0;              // current colour 0xRRGGBB
  int penwidth = 1;                 // pixels of the current colour's plain pen
  double scale = 1;                 // fit-to-sheet: the adjusted scale
  int adjusted = 0;                 // fit-to-sheet: the scale was adjusted
  int stride = 0;                   // bytes per row of a 1-bit bitmap
  std::vector<uint32_t> rgb;        // 32-bit bitmap
  std::vector<unsigned char> bits;  // 1-bit bitmap
};
SedDev &sed_dev();

// sed_devbitmapsize: 0 when a bitmap of w x h pixels can be held (w, h >= 1; bytes within the
// int range and the platform image limit), else -1. Computed in double, before any allocation.
int sed_devbitmapsize(double w, double h, int mono);
// sed_devbitmap: opens the bitmap device (closing another) with the pens, filled with the
// background pen, then in merge or copy mode with pen 15 selected when the background is pen 0,
// else pen 0. 0, or -1 (size refused or lack of memory; the device stays closed).
int sed_devbitmap(int w, int h, int merge, int mono, int background, const SedPenColor *pens);
// sed_devprinter: marks the device open on the printer of the print layer with its page size
// and resolution (dots per inch) and the pens.
void sed_devprinter(int w, int h, double dpix, double dpiy, const SedPenColor *pens);
// sed_devclose: frees the bitmap and closes the device (a printer job is the print layer's).
void sed_devclose();

// sed_devwindow: the window, origin and rotation of the mapping; the factors are set apart.
void sed_devwindow(double x0, double y0, double x1, double y1, double ox, double oy, int rotated);
// sed_devcolour: selects the colour code: 0..15 a pen; bit 32 a direct colour
// ((code >> 12) & 0xF0 | 0x0F red, (code >> 8) & 0xF0 | 0x0F green, (code >> 4) & 0xF0 | 0x0F
// blue, each ORed with pen (code & 0xDF) when that is 1..15); a pen index above 15 is ignored.
void sed_devcolour(int code);
// sed_devpoly: draws the point list in plotted coordinates, mode 0 closed, 1 filled, 2 open;
// width in internal units for the width pen. 0, or -2 lack of memory.
int sed_devpoly(const GeoPoint *pts, int n, int mode, double width);

// sed_devpixel: the bitmap pixel (0xRRGGBB, or 0 white / 1 black in one bit per pixel); -1
// outside or without a bitmap.
long sed_devpixel(int x, int y);
