// Display layer: colour slots, raster operations, viewport and targets, the simple primitives,
// text, pointer and XOR feedback. Polygons, arcs and the area filler are in vis_raster.cpp.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plq_window.h"
#include "utl_path.h"
#include "utl_text.h"
#include "vis_entry.h"
#include "vis_input.h"
#include "vis_int.h"
#include "vis_mainwin.h"

// Draws lines, rectangles, spans and text pixel by pixel into memory images and shows the changed
// part of the window's frame. A primitive settles its pen or text colours, asks vis_targets for
// the images to draw on, and plots into each through its clip box. Callers count rows upward from
// the viewport's lower edge, images count them downward, and each target carries the offsets for
// that. Code that changes colour slots must also drop the remembered pen code, or vis_setcolor may
// skip its work.
VisDisplay vis_disp;
VisGroupState vis_group;

namespace {

// Palette slots 0..15 for displays of more than 4 bits per pixel (r, g, b).
const uint8_t kPalette[16][3] = {{0, 0, 0},       {0, 0, 153},   {0, 153, 0},   {0, 153, 153},
                                 {153, 0, 0},     {153, 0, 153}, {153, 153, 0}, {204, 204, 204},
                                 {102, 102, 102}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                                 {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};

// Fill patterns: 8 rows each, top row first, bit 7 the leftmost pixel; 0 bits show the colour,
// 1 bits colour slot 0.
const uint8_t kPatterns[VIS_NPATTERNS][8] = {{0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD},
                                             {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F},
                                             {0xEF, 0xDF, 0xBF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF},
                                             {0xFD, 0xFB, 0xFF, 0xFF, 0xDF, 0xBF, 0xFF, 0xFF},
                                             {0xDD, 0xEE, 0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB},
                                             {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE},
                                             {0xF7, 0xFB, 0xFD, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF},
                                             {0xFF, 0xDF, 0xEF, 0xFF, 0xFF, 0xFD, 0xFE, 0xFF},
                                             {0x66, 0x66, 0x99, 0x99, 0x66, 0x66, 0x99, 0x99},
                                             {0xDB, 0xBD, 0x7E, 0x7E, 0xBD, 0xDB, 0xE7, 0xE7},
                                             {0xFF, 0xFF, 0xFF, 0xFF, 0xF6, 0xF9, 0xF9, 0xF6},
                                             {0x7E, 0xBD, 0xC3, 0xDB, 0xDB, 0xC3, 0xBD, 0x7E},
                                             {0x9F, 0x6F, 0xF0, 0xF0, 0xF0, 0xF0, 0x6F, 0x9F},
                                             {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F},
                                             {0xFF, 0xFF, 0x0F, 0x0F, 0x0F, 0x0F, 0xFF, 0xFF},
                                             {0x0F, 0x6F, 0x6F, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF},
                                             {0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xFF},
                                             {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                                             {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF},
                                             {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x33},
                                             {0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB},
                                             {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE},
                                             {0xF7, 0xF7, 0xF7, 0xF7, 0xFF, 0xFF, 0xFF, 0xFF},
                                             {0x7F, 0x7F, 0xFF, 0xFF, 0x7F, 0x7F, 0xFF, 0xFF},
                                             {0xEF, 0xEF, 0xEF, 0x00, 0xEF, 0xEF, 0xEF, 0xEF},
                                             {0xDD, 0x00, 0xDD, 0xDD, 0xDD, 0x00, 0xDD, 0xDD},
                                             {0xFF, 0xFF, 0xFF, 0xDF, 0xDF, 0xDF, 0xC3, 0xFF},
                                             {0xFF, 0xFF, 0x87, 0xBF, 0xBF, 0xBF, 0xFF, 0xFF},
                                             {0xBF, 0x1F, 0xAE, 0xBF, 0xBF, 0xBF, 0xFF, 0xFF},
                                             {0xFD, 0xC0, 0xFD, 0xFB, 0xFF, 0xFF, 0xFF, 0xFB},
                                             {0xFF, 0xFF, 0xFD, 0xFD, 0xFD, 0x75, 0xF8, 0xFD},
                                             {0xDF, 0xFF, 0xFF, 0xFF, 0xDF, 0xBF, 0x03, 0xBF}};

uint32_t rgb(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// The colour value of a direct colour code (bit 0x20 set).
uint32_t directcolor(int code) {
  // Each 4-bit part n becomes n * 16 + 15, so 0 gives 15 and 15 gives 255. Code 0xF02C starts as
  // (15, 255, 15); its base 0x2C & 0xDF = 12 then ORs in slot 12, which with the built-in palette
  // (255, 0, 0) makes (255, 255, 15). Base 0 adds nothing.
  uint32_t r = ((code >> 16) & 15) * 16 + 15, g = ((code >> 12) & 15) * 16 + 15,
           b = ((code >> 8) & 15) * 16 + 15;
  int base = (code & 0xFF) & 0xDF;
  if (base >= 1 && base <= 15) {
    uint32_t s = vis_disp.slot[base];
    r |= (s >> 16) & 0xFF;
    g |= (s >> 8) & 0xFF;
    b |= s & 0xFF;
  }
  return rgb(int(r), int(g), int(b));
}

// The slot a code selects in a mode (mode 3 turns 15 into 8 while the palette is inverted).
int slotof(int code, int mode) {
  if (code & 0x20) return VIS_TMPSLOT;
  int s = code & 0xFF;
  if (mode == 3 && s == 15 && vis_disp.darkest != 0) s = 8;
  return s;
}

// Brightness goes by the sum of the components, darkness by the largest one. Both comparisons are
// strict, so the lowest slot wins a tie. Call this again whenever one of the slots 0 to 15 has
// been reloaded.
void findextremes() {
  int best = -1, dark = 0x7FFFFFFF;
  for (int i = 0; i < 16; ++i) {
    uint32_t c = vis_disp.slot[i];
    int r = int(c >> 16) & 255, g = int(c >> 8) & 255, b = int(c) & 255;
    if (r + g + b > best) best = r + g + b, vis_disp.brightest = i;
    int mx = std::max({r, g, b});
    if (mx < dark) dark = mx, vis_disp.darkest = i;
  }
}

// The display colour file of the program ("vux" + module name + ".col") and the general one.
void locatecolorfiles(char *own, char *general) {
  utl_findconfig(general, utl_progdir(), UTL_DATA_DCOLLIB.file, UTL_DATA_DCOLLIB.env, 200,
                 UTL_DATA_DCOLLIB.kind);
  // The general file is the fallback: a module name of up to 4 or more than 31 characters leaves
  // both paths equal. Otherwise the first 4 characters are dropped, so "abcdxy" looks for
  // "vuxxy.col" and the variable "VUXXY_DCOLLIB".
  std::strcpy(own, general);
  size_t n = std::strlen(vis_frame.modulename);
  if (n <= 4 || n > 31) return;
  char file[160], var[160];
  std::snprintf(file, sizeof file, "vux%s.col", vis_frame.modulename + 4);
  std::snprintf(var, sizeof var, "VUX%s_DCOLLIB", vis_frame.modulename + 4);
  utl_strlower(file);
  utl_strupper(var);
  utl_findconfig(own, utl_progdir(), file, var, 200, 1);
}

}  // namespace

// --- Raster operations and plotting --------------------------------------------------------------

uint32_t vis_rop(int op, uint32_t p, uint32_t d) {
  // op - 1 is the truth table over (pen bit, pixel bit): bit 3 both set, bit 2 pen only, bit 1
  // pixel only, bit 0 neither.
  unsigned t = unsigned(op - 1) & 15;
  // Op 7 gives t = 6, pen only plus pixel only, which is XOR: drawing the same thing twice
  // restores the pixels. Op 13 gives t = 12, which copies the pen, and op 15 gives t = 14, which
  // is OR.
  uint32_t r = 0;
  if (t & 8) r |= p & d;
  if (t & 4) r |= p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 1) r |= ~p & ~d;
  // The complements set the top byte too, so it is cut off here; vis_plot puts it back as 0xFF.
  return r & 0xFFFFFFu;
}

void vis_plot(const VisTarget &t, int dx, int dy, uint32_t c, int op) {
  // The right and bottom clip edges are exclusive. The index below has no check of its own, so a
  // target's clip box must lie inside its image.
  if (dx < t.cl || dx >= t.cr || dy < t.ct || dy >= t.cb) return;
  uint32_t &px = t.px[size_t(dy) * size_t(t.w) + size_t(dx)];
  px = 0xFF000000u | vis_rop(op, c, px);
}

// Steps by an error term and leaves out the end pixel, so chained lines touch a shared corner
// once, which matters for XOR. From (0,0) to (3,1) it plots (0,0), (1,0) and (2,1). A line of zero
// length plots nothing.
void vis_devline(const VisTarget &t, int x0, int y0, int x1, int y1, uint32_t c, int op) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (x0 != x1 || y0 != y1) {
    vis_plot(t, x0, y0, c, op);
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

// The mask wraps numbers outside 0..31 around instead of reading past the table: 33 gives pattern
// 1.
const uint8_t *vis_pattern(int n) { return kPatterns[n & 31]; }

int vis_modeop(int mode, int pattern) {
  // ops[]: mode 2 line, mode 2 pattern, mode 0 line, mode 0 pattern, mode 1 line, mode 1 pattern
  static const int kIndex[3] = {2, 4, 0};
  // Mode 3 is XOR whatever the colour file says. The other modes look up their operation, so mode
  // 1 with a pattern reads ops[4 + 1]; an unknown mode gives -1, which vis_setcolor takes as "keep
  // the pen".
  if (mode == 3) return 7;
  if (mode < 0 || mode > 2) return -1;
  return vis_disp.ops[kIndex[mode] + (pattern ? 1 : 0)];
}

void vis_blit(VisImage &dst, int dx, int dy, const VisImage &src, int sx, int sy, int w, int h) {
  // Only a copy into the window's frame needs to be shown later. The box may reach past the frame,
  // since vis_markdirty clips it, and the loops skip pixels outside either image.
  if (&dst == &vis_disp.frame) vis_markdirty(dx, dy, dx + w, dy + h);
  for (int y = 0; y < h; ++y) {
    int ty = dy + y, fy = sy + y;
    if (ty < 0 || ty >= dst.h || fy < 0 || fy >= src.h) continue;
    for (int x = 0; x < w; ++x) {
      int tx = dx + x, fx = sx + x;
      if (tx < 0 || tx >= dst.w || fx < 0 || fx >= src.w) continue;
      dst.px[size_t(ty) * size_t(dst.w) + size_t(tx)] =
          src.px[size_t(fy) * size_t(src.w) + size_t(fx)];
    }
  }
}

// --- Targets
// ---------------------------------------------------------------------------------------

namespace {
VisTarget imagetarget(VisImage &img) {
  VisTarget t{img.px.data(), img.w, img.h, 0, 0, 0, 0, img.w, img.h};
  int H = vis_main.drawh;
  t.ox = vis_disp.vleft;
  // by is the image row of viewport row 0, and drawing subtracts its y from it. With drawh 600,
  // vbottom 50 and vtop 249, by is 549 and the clip rows run from 350 up to but not including 550,
  // which is 200 rows.
  t.by = H - vis_disp.vbottom - 1;
  if (vis_disp.hasviewport) {
    t.cl = std::max(0, vis_disp.vleft);
    t.cr = std::min(img.w, vis_disp.vright + 1);
    t.ct = std::max(0, H - vis_disp.vtop - 1);
    t.cb = std::min(img.h, H - vis_disp.vbottom);
  }
  return t;
}
}  // namespace

VisTarget vis_windowtarget() {
  // The caller plots through the returned target without saying where, so the whole frame is
  // marked. The target holds a raw pixel pointer and must not be kept across vis_resizeframe.
  vis_markframe();
  return imagetarget(vis_disp.frame);
}

// Fills t with up to three targets, so the caller's array needs room for three. Target 0 draws on
// the frame, 1 on the frame and picture 1, higher numbers on their picture alone; the back image
// joins in whenever bblevel is positive.
int vis_targets(VisTarget *t) {
  int n = 0;
  if (vis_disp.target <= 1 && vis_disp.frame.w > 0) {
    t[n] = imagetarget(vis_disp.frame);
    vis_markdirty(t[n].cl, t[n].ct, t[n].cr, t[n].cb);
    ++n;
  }
  if (vis_disp.bblevel > 0 && vis_disp.back.w > 0) t[n++] = imagetarget(vis_disp.back);
  int k = vis_disp.target;
  if (k >= 1 && k < VIS_NPICTURES && vis_disp.pic[k].img.w > 0) {
    VisPicture &p = vis_disp.pic[k];
    // Picture rows are turned over at usedh, not at the image height, and the clip offset serves
    // as the drawing origin.
    VisTarget pt{p.img.px.data(), p.img.w, p.img.h, p.clipx, p.usedh - p.clipy - 1, 0, 0,
                 p.img.w,         p.img.h};
    if (p.hasclip) {
      pt.cl = std::max(0, p.clipx);
      pt.ct = std::max(0, p.usedh - p.cliph - p.clipy - 1);
      pt.cr = std::min(p.img.w, p.clipx + p.clipw);
      pt.cb = std::min(p.img.h, p.usedh - p.clipy);
    }
    t[n++] = pt;
  }
  return n;
}

// --- Set-up and state
// ------------------------------------------------------------------------------

void vis_setcolorslot(uint32_t c, int slot) {
  // Other slot numbers are ignored. Lines and rectangles read the slot when they draw, so a change
  // shows in the next one, whereas text keeps the colour values copied by vis_settextcolor.
  if ((slot >= 0 && slot <= 21) || slot == VIS_TMPSLOT) vis_disp.slot[slot] = c & 0xFFFFFFu;
}

uint32_t vis_colorslot(int slot) {
  return (slot >= 0 && slot < VIS_NSLOTS) ? vis_disp.slot[slot] : 0;
}

void vis_resetdisplay() {
  vis_picturereset();
  vis_disp.curcode = vis_disp.curmode = -1;
  vis_disp.target = 0;
  vis_disp.hasviewport = 0;
  vis_disp.pathcount = 0;
}

int vis_readcolorfile(const char *path) {
  FILE *f = std::fopen(path, "r");
  if (!f) return -1;
  int i = 0, r, g, b;
  for (; i < 16 && std::fscanf(f, "%d,%d,%d\n", &r, &g, &b) == 3; ++i)
    vis_disp.slot[i] = rgb(r & 255, g & 255, b & 255);
  // The operations are read only after all 16 colours. A shorter file still returns 0 and leaves
  // the remaining slots and operations as they were, which is why vis_displaysetup loads its
  // defaults first.
  if (i == 16)
    for (int k = 0, v; k < 6 && std::fscanf(f, "%d\n", &v) == 1; ++k) vis_disp.ops[k] = v;
  std::fclose(f);
  findextremes();
  vis_markcolorunknown();
  return 0;
}

void vis_displaysetup() {
  static const int kDefaults[6] = {15, 15, 13, 1, 3, 3};
  std::memcpy(vis_disp.ops, kDefaults, sizeof kDefaults);
  for (int i = 0; i < 16; ++i)
    vis_disp.slot[i] = rgb(kPalette[i][0], kPalette[i][1], kPalette[i][2]);
  char own[201], general[201];
  locatecolorfiles(own, general);
  // The general file is tried only when the program's own file cannot be opened.
  if (vis_readcolorfile(own) < 0) vis_readcolorfile(general);
  // A mode-2 pattern operation other than 15 would switch to path drawing, which this
  // platform does not have; the operations themselves are used as read.
  findextremes();
  for (int i = 0; i < 6; ++i) vis_disp.slot[16 + i] = plq_syscolor(i);
  vis_disp.curcode = vis_disp.curmode = -1;
}

void vis_getdc() {}

void vis_closedisplay() {
  for (int i = 0; i < VIS_NSAVESLOTS; ++i) vis_disp.save[i] = VisSaveSlot();
  vis_disp.freehead = -1;
  vis_disp.inuse = 0;
  vis_clearframe();
}

void vis_getdrawsize(int *w, int *h) {
  if (w) *w = vis_main.draww;
  if (h) *h = vis_main.drawh;
}

void vis_getcharsize(int *w, int *h) {
  if (w) *w = vis_main.charw;
  if (h) *h = vis_main.charh;
}

int vis_getdescent() { return vis_main.descent; }

void vis_coordlimits(int *mn, int *mx) {
  const char *a = std::getenv("VUX_MINCOORD"), *b = std::getenv("VUX_MAXCOORD");
  int lo = a ? std::atoi(a) : 1, hi = b ? std::atoi(b) : 0;
  if (mn) *mn = lo <= 0 ? lo : -7936;
  if (mx) *mx = hi > 0 ? hi : 7936;
}

int vis_brightest() { return vis_disp.brightest; }
int vis_darkest() { return vis_disp.darkest; }

// --- Frame buffer
// ----------------------------------------------------------------------------------

const uint32_t *vis_framebuffer(int *w, int *h) {
  if (w) *w = vis_disp.frame.w;
  if (h) *h = vis_disp.frame.h;
  return vis_disp.frame.w > 0 ? vis_disp.frame.px.data() : nullptr;
}

void vis_resizeframe(int w, int h) {
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  if (w == vis_disp.frame.w && h == vis_disp.frame.h) return;
  VisImage n;
  n.resize(w, h, 0);
  // The old picture keeps its place at the top left; whatever no longer fits is lost and new area
  // starts as 0.
  vis_blit(n, 0, 0, vis_disp.frame, 0, 0, vis_disp.frame.w, vis_disp.frame.h);
  vis_disp.frame = std::move(n);
  // The platform must be given the new pixel address, because the move has replaced the old
  // buffer.
  plq_setframe(vis_disp.frame.px.data(), w, h);
  plq_flush(0, 0, w, h);
}

int vis_headless() { return plq_offscreen(); }

// Keeps one box around all changes: (10,10,20,20) and (50,5,60,15) join to (10,5,60,20). Right and
// bottom are exclusive, and a box that is empty after clipping changes nothing.
void vis_markdirty(int left, int top, int right, int bottom) {
  VisDisplay &d = vis_disp;
  left = std::max(left, 0), top = std::max(top, 0);
  right = std::min(right, d.frame.w), bottom = std::min(bottom, d.frame.h);
  if (right <= left || bottom <= top) return;
  if (!d.framedirty) {
    d.dirtyl = left, d.dirtyt = top, d.dirtyr = right, d.dirtyb = bottom;
  } else {
    d.dirtyl = std::min(d.dirtyl, left), d.dirtyt = std::min(d.dirtyt, top);
    d.dirtyr = std::max(d.dirtyr, right), d.dirtyb = std::max(d.dirtyb, bottom);
  }
  d.framedirty = 1;
}

void vis_markframe() { vis_markdirty(0, 0, vis_disp.frame.w, vis_disp.frame.h); }

int vis_framechanged(int *left, int *top, int *right, int *bottom) {
  const VisDisplay &d = vis_disp;
  // The outputs stay untouched when nothing has changed, and the mark itself is kept until
  // vis_showframe clears it.
  if (!d.framedirty) return 0;
  *left = d.dirtyl, *top = d.dirtyt, *right = d.dirtyr, *bottom = d.dirtyb;
  return 1;
}

// Only the changed box is shown again: the platform's paint copies what it is asked for.
void vis_showframe() {
  VisDisplay &d = vis_disp;
  if (!d.framedirty) return;
  // Cleared before the flush, so that a change marked while it runs starts a new box instead of
  // being lost.
  d.framedirty = 0;
  plq_flush(d.dirtyl, d.dirtyt, d.dirtyr - d.dirtyl, d.dirtyb - d.dirtyt);
}

// --- Viewport, targets, colours
// --------------------------------------------------------------------

int vis_setviewport(int left, int bottom, int right, int top) {
  // Also sends drawing back to the window. All four edges belong to the viewport, and top is the
  // larger number because rows count upward.
  vis_pathflush();
  vis_disp.target = 0;
  vis_disp.vleft = left;
  vis_disp.vbottom = bottom;
  vis_disp.vright = right;
  vis_disp.vtop = top;
  vis_disp.hasviewport = 1;
  return 0;
}

void vis_getviewport(int *left, int *bottom, int *right, int *top) {
  if (left) *left = vis_disp.vleft;
  if (bottom) *bottom = vis_disp.vbottom;
  if (right) *right = vis_disp.vright;
  if (top) *top = vis_disp.vtop;
}

void vis_settarget(int n) {
  vis_pathflush();
  vis_markcolorunknown();
  // A number out of range, or a picture without pixels, selects the window instead.
  if (n >= 1 && n < VIS_NPICTURES && vis_disp.pic[n].img.w > 0) {
    vis_disp.target = n;
    vis_freepicturedib(n);  // its pixels will change
  } else {
    vis_disp.target = 0;
  }
}

int vis_gettarget() { return vis_disp.target; }

int vis_setcolor(int code, int mode) {
  if ((code & 0xFF) > 63) return 0;
  // Repeated calls with the same pen end here. This holds only while the slot contents stay the
  // same, so code that overwrites them calls vis_markcolorunknown.
  if (code == vis_disp.curcode && mode == vis_disp.curmode) return 0;
  int s = slotof(code, mode);
  // All direct colours share this one slot, so it is filled again at each change of pen.
  if (s == VIS_TMPSLOT) vis_disp.slot[VIS_TMPSLOT] = directcolor(code);
  vis_pathflush();
  vis_disp.curcode = code;
  vis_disp.curmode = mode;
  int op = vis_modeop(mode, 0);
  // With an unknown mode the earlier slot and operation stay in force, though the code and mode
  // are already remembered.
  if (op < 0) return 0;
  vis_disp.curslot = s;
  vis_disp.curop = op;
  return 0;
}

void vis_markcolorunknown() { vis_disp.curcode = vis_disp.curmode = -1; }

void vis_settextcolor(int code, int bgslot) {
  vis_pathflush();
  if (bgslot < 0 || bgslot > 21) bgslot = 0;
  if ((code & 0xFF) >= 64) return;
  // A direct text colour overwrites the slot that a direct pen colour uses, so the next
  // vis_setcolor has to fill it again.
  vis_markcolorunknown();
  uint32_t c;
  if (code & 0x20) {
    c = directcolor(code);
    vis_disp.slot[VIS_TMPSLOT] = c;
  } else {
    c = vis_colorslot(code & 0xFF);
  }
  vis_disp.textfg = c;
  vis_disp.textbg = vis_disp.slot[bgslot];
}

// Works out the colour without touching the pen or VIS_TMPSLOT. Codes whose low byte is above 63
// give -1, which cannot be mistaken for a 24-bit colour.
int64_t vis_colorvalue(int code, int mode) {
  if ((code & 0xFF) > 63) return -1;
  int s = slotof(code, mode);
  return s == VIS_TMPSLOT ? int64_t(directcolor(code)) : int64_t(vis_colorslot(s));
}

// Only the count is reset: the primitives have already plotted their pixels, so nothing is waiting
// to be drawn.
int vis_pathflush() {
  vis_disp.pathcount = 0;
  return 0;
}

// Counts the primitives of one kind in a row. A change of fill, or a count above polyflush, starts
// again at 1.
int vis_pathbegin(int fill) {
  if (vis_disp.pathcount > 0 &&
      (vis_disp.pathfill != fill || vis_disp.pathcount > vis_main.polyflush))
    vis_pathflush();
  if (vis_disp.pathcount == 0) vis_disp.pathfill = fill;
  ++vis_disp.pathcount;
  return 0;
}

// --- Primitives
// ---------------------------------------------------------------------------------------

namespace {
// Draws a viewport-relative line without its end pixel on every target with the current pen.
void penline(int x1, int y1, int x2, int y2) {
  VisTarget t[3];
  int n = vis_targets(t);
  uint32_t c = vis_disp.slot[vis_disp.curslot];
  for (int i = 0; i < n; ++i)
    vis_devline(t[i], x1 + t[i].ox, t[i].by - y1, x2 + t[i].ox, t[i].by - y2, c, vis_disp.curop);
}
}  // namespace

// The corners may come in either order, and both belong to the filled area: (2,3) and (5,6) cover
// 4 * 4 = 16 pixels. A flat rectangle is drawn as a line and so leaves out (x2, y2); a single
// point needs vis_plot, since such a line would be empty.
int vis_fillpixrect(int x1, int y1, int x2, int y2, int color, int mode) {
  vis_pathbegin(1);
  vis_setcolor(color, mode);
  VisTarget t[3];
  int n = vis_targets(t);
  uint32_t c = vis_disp.slot[vis_disp.curslot];
  if (x1 == x2 && y1 == y2) {
    for (int i = 0; i < n; ++i) vis_plot(t[i], x1 + t[i].ox, t[i].by - y1, c, vis_disp.curop);
  } else if (x1 == x2 || y1 == y2) {
    penline(x1, y1, x2, y2);
  } else {
    int xa = std::min(x1, x2), xb = std::max(x1, x2), ya = std::min(y1, y2), yb = std::max(y1, y2);
    for (int i = 0; i < n; ++i)
      for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) vis_plot(t[i], x + t[i].ox, t[i].by - y, c, vis_disp.curop);
  }
  vis_pathflush();
  return 0;
}

// Note the argument order, with x2 before x1. The line starts at (x1, row1) and leaves out (x2,
// row2).
void vis_pixseg(int row1, int row2, int x2, int x1) {
  vis_pathbegin(0);
  penline(x1, row1, x2, row2);
}

void vis_pixpoint(int row, int x) {
  vis_pathbegin(0);
  // A line leaves out its end, so one that runs to the next row plots exactly one pixel.
  penline(x, row, x, row + 1);
}

namespace {
// A run of the area fill from (xa, ya) up to (xb, yb) without (xb, yb): the pen, or with the
// pattern flag the fill brush (whose 0 bits show the colour, 1 bits slot 0).
void fillrun(int xa, int ya, int xb, int yb) {
  if (!vis_disp.patflag) {
    penline(xa, ya, xb, yb);
    return;
  }
  VisTarget t[3];
  int n = vis_targets(t);
  const VisBrush &b = vis_disp.fill;
  const uint8_t *pat = vis_pattern(b.pattern);
  // The loop ends only when x and y arrive together, so a run must be horizontal, vertical or
  // exactly diagonal. The spans below pass only the first two.
  int sx = xb > xa ? 1 : xb < xa ? -1 : 0, sy = yb > ya ? 1 : yb < ya ? -1 : 0;
  for (int i = 0; i < n; ++i)
    for (int x = xa, y = ya; x != xb || y != yb; x += sx, y += sy) {
      int dx = x + t[i].ox, dy = t[i].by - y;
      // The pattern is anchored to the image, not to the start of the run, so neighbouring runs
      // fit together. Column 10 gives 10 & 7 = 2 and thus tests bit 5 of the row.
      bool bg = (pat[dy & 7] >> (7 - (dx & 7))) & 1;
      vis_plot(t[i], dx, dy, bg ? b.bg : b.fg, b.op);
    }
}
}  // namespace

// Runs from x2 towards x1, so x2 is drawn and x1 is not: x1 = 2 and x2 = 6 plot 6, 5, 4 and 3.
// patflag must be set beforehand, as vis_groupcheck does.
void vis_pixhspan(int x1, int x2, int row) {
  vis_pathbegin(vis_disp.patflag);
  fillrun(x2, row, x1, row);
}

// As with the horizontal span, row2 is drawn and row1 is left out.
void vis_pixvspan(int row1, int row2, int x) {
  vis_pathbegin(vis_disp.patflag);
  fillrun(x, row2, x, row1);
}

int vis_pixtext(int x, int y, const char *text, int color, int bgslot) {
  if (text && *text) {
    vis_pathflush();
    vis_settextcolor(color, bgslot);
    VisTarget t[3];
    int n = vis_targets(t);
    for (int i = 0; i < n; ++i) {
      PlqRect clip{t[i].cl, t[i].ct, t[i].cr, t[i].cb};
      // Passes the row charh - 1 above that of y: with by 549, y 0 and charh 16 this is row 534.
      plq_drawtext(t[i].px, t[i].w, t[i].h, clip, x + t[i].ox, t[i].by - y - vis_main.charh + 1,
                   text, vis_main.fixedfont, vis_disp.textfg, vis_disp.textbg, 1);
    }
  }
  // Messages are pumped even for an empty text, so a caller must expect handlers to run during
  // this call.
  vis_pumpmessages();
  return 0;
}

// --- Pointer, scroll bars, feedback
// ------------------------------------------------------------------

int vis_setcursor(int index) {
  if (index < 0 || index > 2) index = 0;
  vis_main.cursor = index;
  // Pointer 2 is shown at once wherever the mouse is; the others are only remembered while it is
  // outside the client area.
  if (vis_main.inclient || index == 2) plq_setcursor(index);
  return 0;
}

int vis_getcursor() { return vis_main.cursor; }

int vis_setpointer(int x, int y) {
  if (x < 0 || y < 0) return 0;
  vis_input.ptrx = x;
  // Turns the upward y into a window row, so y = 0 with drawh 600 is row 599. The origin added
  // below makes it a screen position.
  vis_input.ptry = vis_main.drawh - y - 1;
  plq_setcursorpos(vis_input.ptrx + vis_main.scrorgx, vis_input.ptry + vis_main.scrorgy);
  return 1;
}

namespace {
void setbar(VisScrollBar &bar, int v, int mirror) {
  if (!bar.exists) return;
  int mx = VIS_SCROLLRANGE - bar.page;
  // The inner max keeps the upper bound from falling below 0 when the page exceeds the range,
  // which std::clamp does not allow. With mx 80, a position of 30 is stored as 50 when mirrored.
  v = std::clamp(v, 0, std::max(0, mx));
  bar.pos = mirror ? mx - v : v;
}
}  // namespace

void vis_setscrollpos(int x, int y) {
  setbar(vis_input.hbar, x, vis_mirrormode == 2);
  setbar(vis_input.vbar, y, vis_mirrormode == 1);
}

void vis_sethistbrowse(void (*browse)(int code)) { vis_input.histbrowse = browse; }

namespace {
// Selects the brightest slot in mode 3 and returns the window target alone.
VisTarget xortarget() {
  vis_pathflush();
  vis_setcolor(vis_disp.brightest, 3);
  return vis_windowtarget();
}
}  // namespace

void vis_dragrectxor() {
  VisTarget t = xortarget();
  if (t.w <= 0) return;
  uint32_t c = vis_disp.slot[vis_disp.curslot];
  int x0 = vis_input.pressx, y0 = vis_input.pressy, x1 = vis_input.cornerx, y1 = vis_input.cornery;
  // The sides follow one another around the rectangle, each leaving out its end, so no corner is
  // XORed twice and a second call with the same corners erases the frame. The points are window
  // pixels, used without the viewport offset.
  vis_devline(t, x0, y0, x1, y0, c, 7);
  vis_devline(t, x1, y0, x1, y1, c, 7);
  vis_devline(t, x1, y1, x0, y1, c, 7);
  vis_devline(t, x0, y1, x0, y0, c, 7);
  // With both corners equal the four lines are empty, so the single pixel is plotted here.
  if (x0 == x1 && y0 == y1) vis_plot(t, x0, y0, c, 7);
}

void vis_dirlinexor() {
  VisTarget t = xortarget();
  if (t.w <= 0) return;
  int vw = vis_disp.vright - vis_disp.vleft + 1, vh = vis_disp.vtop - vis_disp.vbottom + 1;
  // The viewport's middle as an image row: drawh 600, vbottom 50 and vtop 249 give 600 - 100 - 50
  // - 1 = 449. dirdy is subtracted below because rows count downward.
  int cx = vis_disp.vleft + vw / 2, cy = vis_main.drawh - vh / 2 - vis_disp.vbottom - 1;
  vis_devline(t, cx, cy, cx + vis_input.dirdx, cy - vis_input.dirdy,
              vis_disp.slot[vis_disp.curslot], 7);
}

void vis_normalize(double *x, double *y, double *len) {
  double ax = std::fabs(*x), ay = std::fabs(*y);
  double l = *y == 0    ? ax
             : *x == 0  ? ay
             : ax == ay ? ax * 1.414213562373095
                        : std::sqrt(*x * *x + *y * *y);
  *len = l;
  // A vector of length 0.01 or less keeps its components, which avoids dividing by zero, but *len
  // is set all the same. (3, 4) becomes (0.6, 0.8) with length 5.
  if (l > 0.01) {
    *x /= l;
    *y /= l;
  }
}

int vis_isqrt(int n) {
  if (n < 0) return -1;
  if (n == 0) return 0;
  int b = 1, c = n, d = n / 2;
  // Doubles b and halves c until they are about equal, then refines their mean with two Newton
  // steps. For 100 they end at 8 and 12, and the mean 10 stays. The result need not be rounded
  // down: 99 also gives 10.
  while (d != 0) {
    b *= 2;
    c /= 2;
    d /= 4;
  }
  int s = (b + c) / 2;
  int t = (n / s + s) / 2;
  return (n / t + t) / 2;
}

// --- Grouped drawing
// ----------------------------------------------------------------------------------

namespace {
// Colour comes first, so groups of one colour lie together and the pen changes less often; pass
// comes last, which puts the two passes of a pattern group side by side.
bool groupless(const VisGroup &a, const VisGroup &b) {
  if (a.color != b.color) return a.color < b.color;
  if (a.mode != b.mode) return a.mode < b.mode;
  if (a.kind != b.kind) return a.kind < b.kind;
  return a.pass < b.pass;
}
}  // namespace

void vis_groupadd(int color, int mode, int kind, int pass) {
  VisGroup g{color, mode, kind, pass};
  VisGroup *end = vis_group.table + vis_group.count;
  VisGroup *at = std::lower_bound(vis_group.table, end, g, groupless);
  // lower_bound returns the first entry not less than g; if g is not less than that entry either,
  // the two are equal and the group is already listed.
  if (at != end && !groupless(g, *at)) return;
  // A full table drops the group silently. The test must come before the shift, which writes one
  // entry past the current end.
  if (vis_group.count >= VIS_GROUPMAX) return;
  std::move_backward(at, end, end + 1);
  *at = g;
  ++vis_group.count;
}

int vis_groupcheck(int kind, int color, int mode) {
  vis_disp.patflag = (kind & 3) == 3;
  // A negative index means groups are being collected: the element is entered and 1 is returned.
  // Later, 0 is returned only when the element belongs to the group at index. Kinds with both low
  // bits set are entered for passes 0 and 1, and since pass is not compared, they match in both
  // turns.
  if (vis_group.index < 0) {
    vis_groupadd(color, mode, kind, 0);
    if ((kind & 3) == 3) vis_groupadd(color, mode, kind, 1);
    return 1;
  }
  if (vis_group.index < vis_group.count) {
    const VisGroup &g = vis_group.table[vis_group.index];
    if (g.color == color && g.mode == mode && g.kind == kind) return 0;
  }
  // Reached when the element belongs to a group other than the current one, or when index is past
  // the table's end.
  vis_group.drawn = 0;
  return 1;
}
