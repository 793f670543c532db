// Display layer: every pixel of the main window passes through here.
//
// The main window's pixels live in a frame buffer of 32-bit pixels (0xFFRRGGBB, rows from the
// top) that the platform layer shows; all primitives are this layer's own rasteriser writing
// into it with the raster modes below. Primitives take pixel positions relative to the current
// viewport: column x from the viewport's left column, row y from its bottom row upward. With the
// drawing height H, the viewport's left column vx and bottom row vy the buffer position is
// (x + vx, H - vy - y - 1). Every primitive fans out to the active targets, in this order:
//
//   target        active when                         position
//   window        target index 0 or 1                 as above, clipped to the viewport
//   back buffer   back buffer nesting above 0         as the window
//   picture n     target index n = 1..31              (x + clip x, used height - clip y - y - 1)
//
// Colour codes (VisColor, int): low byte 0..15 palette slot, 16..21 system colour slot; bit
// 0x20: a direct colour, red = (bits 16..19) * 16 + 15, green = (bits 12..15) * 16 + 15, blue =
// (bits 8..11) * 16 + 15, OR-ed with palette slot (code & 0xDF) when that is 1..15, realised in
// the temporary slot 32; a low byte of 64 or more is ignored by the colour setters.
//
// Modes and raster operations (binary raster-operation codes 1..16 over pen P and pixel D:
// 1 black, 3 D & ~P, 7 D ^ P, 13 P, 15 D | P, ...; a display colour file may change them):
//   mode 0 set: lines 13, pattern fills 1; 1 erase: 3, 3; 2 merge: 15, 15; 3 XOR: 7, 7 (fixed).
// In mode 3 colour 15 draws as colour 8 while the palette is inverted (darkest slot not 0).
//
// Colour values in this interface are 0xRRGGBB.
#pragma once

#include <cstdint>

enum { VIS_NSLOTS = 33, VIS_TMPSLOT = 32, VIS_NPATTERNS = 32, VIS_GROUPMAX = 200 };

// A point of vis_pixpolygon: column, row (from the bottom) and kind: 0 corner; 1 or 2 the
// centre of a circular arc from the previous corner to the next (1 counter-clockwise, 2
// clockwise, rows counted upward).
struct VisPixPoint {
  int x, y;
  unsigned char kind;
};

// Figure kinds of vis_pixpolygon (bits 0 and 1; bits 4..8 the pattern number).
enum : int {
  VIS_FIG_OUTLINE = 0,
  VIS_FIG_AREA = 1,
  VIS_FIG_POLYLINE = 2,
  VIS_FIG_PATTERN = 3,
};

// --- Set-up and state --------------------------------------------------------------------------

// vis_setcolorslot: slot (0..21, 32) gets the colour value.
void vis_setcolorslot(uint32_t rgb, int slot);
// vis_colorslot: the colour value of a slot (0 outside 0..32).
uint32_t vis_colorslot(int slot);
// vis_resetdisplay: clears the picture records and links the 64 save-under slots into the free
// list; the current colour, mode and target become unknown / 0.
void vis_resetdisplay();
// vis_displaysetup: the raster-operation defaults, the display colour file and the colour slots
// (palette 0..15 from the file or the built-in table, system slots 16..21 from the platform's
// palette), the brightest and darkest slot. Called when the main window is created.
void vis_displaysetup();
// vis_readcolorfile: reads a display colour file (16 lines "%d,%d,%d", then six lines "%d": line
// and pattern operation of mode 2, of mode 0, of mode 1) into the palette and the operations;
// lines that cannot be read keep their values; the brightest and darkest slot are found anew.
// 0, or -1 when the file cannot be opened.
int vis_readcolorfile(const char *path);
// vis_getdc: kept for the callers' rhythm; the frame buffer needs no device context.
void vis_getdc();
// vis_closedisplay: at program end: frees every save-under slot, clears the frame.
void vis_closedisplay();
// vis_getdrawsize, vis_getcharsize: the drawing size and the character cell (null outs skipped).
void vis_getdrawsize(int *w, int *h);
void vis_getcharsize(int *w, int *h);
// vis_getdescent: the larger descent of the two fonts.
int vis_getdescent();
// vis_coordlimits: device coordinate limits: VUX_MINCOORD when set and <= 0 else -7936;
// VUX_MAXCOORD when set and > 0 else 7936.
void vis_coordlimits(int *min, int *max);
// vis_brightest, vis_darkest: palette slots with the largest sum / smallest maximum of r, g, b.
int vis_brightest();
int vis_darkest();

// --- Frame buffer ------------------------------------------------------------------------------

// vis_framebuffer: the window's pixels (w x h, rows from the top), null before the main window.
const uint32_t *vis_framebuffer(int *w, int *h);
// vis_resizeframe: gives the frame buffer the client size w x h (pixels kept where they fit,
// new ones 0) and hands it to the platform layer.
void vis_resizeframe(int w, int h);
// vis_showframe: asks the platform to show the changed part of the frame buffer: the box of the
// pixels drawn since it was last shown (the clip box of each drawing's target), so that a
// message line or a pointer text repaints only its own box.
void vis_showframe();
// vis_framechanged: 1 with that box in the outs (frame pixels, rows from the top, right and
// bottom exclusive) while pixels wait to be shown, else 0.
int vis_framechanged(int *left, int *top, int *right, int *bottom);
// vis_headless: 1 on the offscreen platform, where nobody sees the window or can click into it
// (a read there that only the user could answer must not wait).
int vis_headless();

// --- Viewport, targets, colours -----------------------------------------------------------------

// vis_setviewport: left column, bottom row, right column, top row (inclusive, rows from the
// bottom); selects target 0. Returns 0.
int vis_setviewport(int left, int bottom, int right, int top);
// vis_getviewport: the current viewport (null outs skipped).
void vis_getviewport(int *left, int *bottom, int *right, int *top);
// vis_settarget: 1..31 with an existing picture: target n; anything else: target 0.
void vis_settarget(int n);
// vis_gettarget: the current target index.
int vis_gettarget();
// vis_setcolor: selects colour code and mode (nothing when both are current or the low byte is
// above 63). Returns 0.
int vis_setcolor(int code, int mode);
// vis_markcolorunknown: the next vis_setcolor selects in any case.
void vis_markcolorunknown();
// vis_settextcolor: text colour (code) and background slot (outside 0..21: 0).
void vis_settextcolor(int code, int bgslot);
// vis_colorvalue: the colour value a code draws with in the given mode (0xRRGGBB; -1 ignored).
int64_t vis_colorvalue(int code, int mode);
// Path batching: the figure count bookkeeping (path drawing is off on this platform).
int vis_pathflush();
int vis_pathbegin(int fill);

// --- Primitives (viewport-relative pixels, rows from the bottom) -------------------------------

// vis_fillpixrect: one pixel, a line without its end pixel (x1 = x2 or y1 = y2), or the filled
// rectangle (x1, y1)..(x2, y2) inclusive. Returns 0.
int vis_fillpixrect(int x1, int y1, int x2, int y2, int color, int mode);
// vis_pixseg: the line from (x1, row1) to (x2, row2) without its end pixel.
void vis_pixseg(int row1, int row2, int x2, int x1);
// vis_pixpoint: the one pixel (x, row).
void vis_pixpoint(int row, int x);
// vis_pixhspan, vis_pixvspan: runs of the area fill: from the second end up to the first,
// without the first; with the pattern flag set, filled with the pattern brush.
void vis_pixhspan(int x1, int x2, int row);
void vis_pixvspan(int row1, int row2, int x);
// vis_pixpolygon: outline, area, polyline or pattern-filled area (kind) of count points with
// arc centres; fx and fy weight the axes of arcs (line-width factors 0..1000). Returns 0.
int vis_pixpolygon(const VisPixPoint *pts, int count, int kind, int fx, int fy, int color,
                   int mode);
// vis_pixtext: the text (bytes, UTF-8) in the fixed font with the bottom-left corner of its cell
// at (x, y), colour code and background slot; then handles pending messages. Returns 0.
int vis_pixtext(int x, int y, const char *text, int color, int bgslot);

// --- Pointer, scroll bars, feedback
// ---------------------------------------------------------------

// vis_setcursor: pointer shape 0 arrow, 1 wait, 2 help (others: 0). Returns 0.
int vis_setcursor(int index);
// vis_getcursor: the current pointer shape index.
int vis_getcursor();
// vis_setpointer: for x, y >= 0 moves the recorded and the system pointer to column x, row y
// (rows from the bottom); returns 1, else 0.
int vis_setpointer(int x, int y);
// vis_setscrollpos: thumb positions (clamped to 0..30000 - page; x mirrored when the mirror
// mode is 2, y when it is 1). A missing bar is skipped.
void vis_setscrollpos(int x, int y);
// vis_sethistbrowse: registers the command history browser of the window procedure.
void vis_sethistbrowse(void (*browse)(int code));
// vis_dragrectxor, vis_dirlinexor: the XOR drag rectangle and direction line (window only).
void vis_dragrectxor();
void vis_dirlinexor();
// vis_normalize: the length of (x, y) into *len (|x|, |y|, |x| * sqrt 2 for equal magnitudes,
// else the square root); when it exceeds 0.01 both components are divided by it.
void vis_normalize(double *x, double *y, double *len);
// vis_isqrt: integer square root (two Newton steps from a power-of-two guess); -1 for n < 0.
int vis_isqrt(int n);

// --- Grouped drawing (the attribute-grouped redraw drives it) ---------------------------------

struct VisGroup {
  int color, mode, kind, pass;
};
struct VisGroupState {
  int active;  // a grouped redraw is under way
  int index;   // current group, -1 while the redraw only collects
  int last;    // group drawn last
  int drawn;   // a figure of the current group was drawn
  int count;
  VisGroup table[VIS_GROUPMAX];
};
extern VisGroupState vis_group;
// vis_groupadd: inserts (color, mode, kind, pass) in order unless present or the table is full.
void vis_groupadd(int color, int mode, int kind, int pass);
// vis_groupcheck: 1 = do not draw the figure now (registered, or another group), 0 = draw.
int vis_groupcheck(int kind, int color, int mode);
