// Pictures, save-under slots and back buffer: the off-screen targets of the display layer.
//
// 32 pictures, one per popup area (1 the tool bar's, 2..31 off-screen bitmap areas), 64
// save-under slots keeping the window's pixels under popups and menus, the back buffer that
// shadows the window during long drawing runs (a repaint then only copies it), and the small
// text picture that follows the pointer. All are 32-bit pixel images like the frame buffer.
#pragma once

#include <cstdint>
#include <vector>

enum { VIS_NPICTURES = 32, VIS_NSAVESLOTS = 64 };

// A 24-bit copy of a picture (rows from the top, 3 bytes per pixel r, g, b) for image items.
struct VisPictureDib {
  int width, height;
  std::vector<uint8_t> rgb;
};

// vis_makepicture: (re)allocates picture n (0..31) at width x height filled with the
// background slot; pictures 0 and 1 never shrink (only their used size changes), 2..31 are made
// exactly; picture 1 keeps its old pixels. Width or height not positive frees the picture.
void vis_makepicture(int n, int width, int height, int bgslot);
// vis_clippicture: n = 1..31 with pixels: clip rectangle (x, y from its bottom-left, width,
// height) and picture n becomes the target.
void vis_clippicture(int n, int x, int y, int width, int height);
// vis_unclippicture: n = 1..31: clip removed, clip x and y 0, colour unknown.
void vis_unclippicture(int n);
// vis_clearpicture: n = 0..31: fills the picture with the background slot; clip = whole.
void vis_clearpicture(int n, int bgslot);
// vis_picturedib: n = 2..31 with pixels: its 24-bit copy (made on first request), else null.
const VisPictureDib *vis_picturedib(int n);
// vis_freepicturedib: n = 2..31: drops the 24-bit copy.
void vis_freepicturedib(int n);
// vis_remakepicture: n = 2..31 with a 24-bit copy: made again at its size, cleared to slot 0.
void vis_remakepicture(int n);
// vis_showtoolpic: copies the used part of picture 1 to the window at the viewport's left column,
// its top at buffer row H - used height - vy; then the frame controls are redrawn.
void vis_showtoolpic();
// vis_picturesize: allocated and used size of picture n (null outs skipped); 0 when none.
int vis_picturesize(int n, int *allocw, int *alloch, int *usedw, int *usedh);
// vis_picturepixels: the pixels of picture n (allocated width x height), null when none.
const uint32_t *vis_picturepixels(int n);

// vis_savepixels: saves the window's pixels of the rectangle (x1, y1)..(x2, y2) (viewport
// pixels, rows from the bottom) into a free slot; *slot = the slot, -1 when the rectangle is
// empty or no slot is free. Returns 0 or -1.
int vis_savepixels(int x1, int y1, int x2, int y2, int *slot);
// vis_restorepixels: copies a slot's pixels back where they were taken (slot stays in use).
void vis_restorepixels(int slot);
// vis_freepixels: returns a slot to the free list.
void vis_freepixels(int slot);
// vis_slotsinuse: number of save-under slots in use.
int vis_slotsinuse();

// vis_backbuffer: starts (on) or ends one nesting level of back-buffer drawing. Returns the
// nesting level.
int vis_backbuffer(int on);
// vis_backbuflevel: the nesting level.
int vis_backbuflevel();

// vis_textpicture: prepares the text picture for text (null or empty: none; the pointer is kept,
// not the text). Returns 0.
int vis_textpicture(const char *text);
// vis_textpicturetext: the text of the text picture prepared last, null when none.
const char *vis_textpicturetext();
// vis_textpicturetoggle: shows or hides the text picture next to the pointer at column x, row y.
void vis_textpicturetoggle(int x, int y);

enum { VIS_SPLASH_W = 360, VIS_SPLASH_H = 172 };

// vis_splash: draws the splash picture (360 x 172 pixels) into the window: stretched to the
// viewport's size at the client area's top-left corner, or unscaled and centred in the viewport's
// size (0 when that is too small), counted from the client area's top-left corner. The first
// argument is not used.
void vis_splash(int ignored, int stretch);
