// The page bitmap of the laser output: 1600 rows of 1152 pixels at 150 dots per inch, one bit
// per pixel (bit k of a row in byte k / 8 under the mask 128 >> (k % 8); 1 black), filled areas
// rasterised with the shared crossing list (vis_scan.h), written as a PCL raster job.
//
// Mapping of a plotted point (x, y) (origin shifted by -(ox, oy)) with the plot window
// (x0, y0)-(x1, y1) and the pixel factor f, each rounded as floor(v * f + 0.5):
//   not rotated: row x + ox - x0, pixel y + oy - y0
//   rotated:     row y1 - (y + oy), pixel x + ox - x0
// The factor fits the window (plus 0.01, sides exchanged when rotated) onto the page:
// min(1600 / w, 1152 / h); the reported scale is f / 0.15625.
#pragma once

#include <cstdio>

#include "geo_point.h"

inline constexpr int SED_BMPROWS = 1600;
inline constexpr int SED_BMPPIXELS = 1152;
inline constexpr int SED_BMPROWBYTES = 144;

struct SedPage {
  unsigned char **rows = nullptr;  // SED_BMPROWS rows, null when no page is set up
  int fd = -1;                     // the open job file
  double factor = 0;               // pixels per internal unit
  double scale = 0;                // factor / 0.15625
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0, ox = 0, oy = 0;
  int rotated = 0;
};
extern SedPage sed_page;

// sed_bmpfactor: the pixel factor of the window for the rotation (no page needed).
double sed_bmpfactor(double x0, double y0, double x1, double y1, int rotated);
// sed_bmpinit: a cleared page for the window, origin and rotation, without a file (tests and
// sed_bmpsetup). 0, or -1 lack of memory (nothing kept).
int sed_bmpinit(double x0, double y0, double x1, double y1, double ox, double oy, int rotated);
// sed_bmpsetup: the page for the current plot window and element origin and the job file
// (expanded name, created or truncated, mode 0600). 0, or -1 after the message.
int sed_bmpsetup(const char *file);
// sed_bmpfill: rasterises the filled area pts (plotted coordinates). 0, -2 lack of memory.
int sed_bmpfill(const GeoPoint *pts, int n);
// sed_bmpfillpix: rasterises an area already in pixel coordinates (x: row, y: pixel).
void sed_bmpfillpix(const struct VisPixPoint *pts, int n);
// sed_scanfill: the scan-line fill of a closed figure in pixel coordinates (corners and arc
// centres, vis_scan.h) within [0, w) x [0, h): the scan runs along the shorter side unless that
// is more than three times shorter than the other (lines y = l when 3 * height < width of the
// figure's box, else lines x = l). Each span goes to fn as (ax, ay) .. (bx, by) with one
// coordinate fixed, a single pixel when both ends are equal. Shared by the page and the
// drawing device.
typedef void (*SedSpanFn)(int ax, int ay, int bx, int by, void *ctx);
void sed_scanfill(const struct VisPixPoint *pts, int n, int w, int h, SedSpanFn fn, void *ctx);
// sed_bmpget: the bit of row, pixel (0 outside the page).
int sed_bmpget(int row, int pixel);
// sed_bmpjob: writes the PCL job of the page to fd. 0 or -1 (a short write).
int sed_bmpjob(int fd);
// sed_bmpdone: writes the job, closes the file and frees the page. 0 or -1 after the message.
int sed_bmpdone();
// sed_bmpfree: frees the page and closes the file without writing.
void sed_bmpfree();
