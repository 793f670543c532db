// The print layer of the window system (Qt-free header): one print job at a time on a desktop
// printer or into a PDF file, drawn in device pixels without antialiasing, and the image entry
// of the desktop clipboard.
//
// Device names: empty shows the print dialog; a name ending in ".pdf" (any case) writes that
// PDF file (A4 portrait, 300 dots per inch, colour; the name already expanded); "standard" the
// default printer (none: a device error); any other name a printer queue of that name (unknown: a
// device error). The document is named "VUX Output".
#pragma once

#include <cstdint>

struct PlqPrintJob {
  int from = 0, to = 0;  // pages chosen (the current page for a job opened by name)
  int copies = 1;
  int order = 0;               // 0 plain, 1 collated copies, 2 selection
  int width = 0, height = 0;   // page size in device pixels
  double dpix = 0, dpiy = 0;   // resolution in dots per inch
  int grey = 0;                // 1: the printer prints in grey (no colour)
  const char *file = nullptr;  // dialog hook only: a PDF file the job writes instead
};

// plq_printopen: opens the job and its first page. With a current page (> 0) the dialog offers
// page numbers first..last preset to it. 0, -1 device error (also a PDF file that cannot be
// written), -2 the dialog was cancelled.
int plq_printopen(const char *device, int first, int last, int current, PlqPrintJob *job);
// plq_printnewpage: a page break. 0 or -1.
int plq_printnewpage();
// plq_printend: ends the job (the PDF file written). 0 or -1; the job is closed in either case.
int plq_printend();
// plq_printpages: pages begun in the job so far (tests).
int plq_printpages();

// Drawing on the open job in device pixels; colours 0xRRGGBB; width in pixels (<= 1: one pixel).
// plq_printpolygon: xy holds n points (x, y pairs), filled by the winding rule, the outline drawn
// one pixel wide when outline is set.
void plq_printpolygon(const int *xy, int n, uint32_t rgb, int outline);
// plq_printline: a line including both end pixels, square ends.
void plq_printline(int x0, int y0, int x1, int y1, uint32_t rgb, int width);
void plq_printpixel(int x, int y, uint32_t rgb);

// Test hook in place of the print dialog: fills job's from, to, copies and order and may name a
// PDF file (job->file) to print into; 0 OK, else cancelled. Null shows the dialog again.
typedef int (*PlqPrintDialogFn)(int first, int last, int current, PlqPrintJob *job);
void plq_printsetdialog(PlqPrintDialogFn fn);

// plq_clipimage: puts an image on the desktop clipboard: mono 1 one bit per pixel (rows of
// stride bytes, most significant bit first, a set bit black), else 32 bits 0xFFRRGGBB per
// pixel (stride bytes per row). 0, or -1 without a clipboard or when the image is refused.
int plq_clipimage(const void *data, int width, int height, int stride, int mono);
// plq_clipimagesize: the clipboard's image (tests): 0 with its size and mono 1 when it is one
// bit per pixel; -1 when there is none. pixel (may be null) receives the colour 0xRRGGBB at
// (px, py).
int plq_clipimageget(int *width, int *height, int *mono, int px, int py, uint32_t *pixel);
