// Private state of the window library core shared by its source files.
#pragma once

// Private to vux_win: built only in its folder (VUX_OWN_vux_win, cmake/vux.cmake).
#ifndef VUX_OWN_vux_win
#error "vis_int.h is private to vux_win: include its public header"
#endif

#include <cstdint>
#include <vector>

#include "vis_display.h"
#include "vis_picture.h"

// A pixel image (0xFFRRGGBB, rows from the top).
struct VisImage {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  void resize(int nw, int nh, uint32_t fill) {
    w = nw;
    h = nh;
    px.assign(size_t(nw > 0 ? nw : 0) * size_t(nh > 0 ? nh : 0), fill | 0xFF000000u);
  }
};

// A drawing target of one primitive: a pixel image, the mapping from viewport-relative
// positions (device column = x + ox, device row = by - y) and the clip rectangle (device
// pixels, left/top inclusive, right/bottom exclusive, already cut to the image).
struct VisTarget {
  uint32_t *px;
  int w, h;
  int ox, by;
  int cl, ct, cr, cb;
};

// The brush of an area: solid (the current colour) or an 8 x 8 pattern whose 0 bits show fg and
// 1 bits bg; op is the raster operation.
struct VisBrush {
  int pattern;  // -1 solid, else 0..31
  uint32_t fg, bg;
  int op;
};

struct VisPicture {
  VisImage img;  // allocated size
  int usedw = 0, usedh = 0;
  int clipx = 0, clipy = 0, clipw = 0, cliph = 0;
  int hasclip = 0;
  VisPictureDib *dib = nullptr;
};

struct VisSaveSlot {
  VisImage img;
  int next = -1;
  int x = 0, y = 0;  // device position
  int inuse = 0;
};

// Display layer state (process-wide).
struct VisDisplay {
  VisImage frame;      // the window's pixels
  int framedirty = 0;  // pixels changed since the platform was last asked to show them
  // The box of those pixels: left, top, right, bottom (frame pixels, rows from the top, right
  // and bottom exclusive).
  int dirtyl = 0, dirtyt = 0, dirtyr = 0, dirtyb = 0;
  int vleft = 0, vbottom = 0, vright = -1, vtop = -1;  // viewport (rows from the bottom)
  int hasviewport = 0;
  int target = 0;
  uint32_t slot[VIS_NSLOTS] = {};
  int ops[6] = {15, 15, 13, 1, 3, 3};  // mode 2 line/pattern, mode 0, mode 1
  int brightest = 15, darkest = 0;
  int curcode = -1, curmode = -1, curslot = 0, curop = 13;
  int patflag = 0;
  VisBrush fill{-1, 0, 0, 13};  // brush of the area being filled
  int pathcount = 0, pathfill = 0;
  uint32_t textfg = 0, textbg = 0;
  // pictures, save-under slots, back buffer, text picture
  VisPicture pic[VIS_NPICTURES];
  VisSaveSlot save[VIS_NSAVESLOTS];
  int freehead = 0, inuse = 0;
  int bblevel = 0, bbresize = 0;
  VisImage back;
  VisImage textpic;
  const char *textptr = nullptr;
  int textshown = 0, textx = 0, texty = 0;
};
extern VisDisplay vis_disp;

// vis_markdirty: the frame pixels of the box (left, top, right, bottom exclusive; clipped to the
// frame) changed; vis_markframe: all of them.
void vis_markdirty(int left, int top, int right, int bottom);
void vis_markframe();

// vis_targets: fills the active targets of a primitive (at most 3); returns their count.
int vis_targets(VisTarget *t);
// vis_windowtarget: the window alone (for the XOR feedbacks).
VisTarget vis_windowtarget();
// vis_rop: raster operation op (1..16) of pen p over pixel d (0xRRGGBB parts only).
uint32_t vis_rop(int op, uint32_t p, uint32_t d);
// vis_plot: one device pixel with the raster operation, clipped.
void vis_plot(const VisTarget &t, int dx, int dy, uint32_t rgb, int op);
// vis_devline: line between device positions without its end pixel.
void vis_devline(const VisTarget &t, int x0, int y0, int x1, int y1, uint32_t rgb, int op);
// vis_modeop: the raster operation of a drawing mode for lines (pattern 0) or pattern fills
// (pattern 1): mode 3 is always exclusive or (7); -1 for modes above 3.
int vis_modeop(int mode, int pattern);
// vis_pattern: the 8 rows of fill pattern n.
const uint8_t *vis_pattern(int n);
// vis_blit: copies w x h pixels from (sx, sy) of src to (dx, dy) of dst, clipped to both.
void vis_blit(VisImage &dst, int dx, int dy, const VisImage &src, int sx, int sy, int w, int h);
// vis_picturereset: frees every picture and save-under slot (vis_resetdisplay).
void vis_picturereset();
