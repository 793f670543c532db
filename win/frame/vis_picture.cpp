// Pictures, save-under slots, back buffer and the text picture next to the pointer.
#include "vis_picture.h"

#include <algorithm>

#include "plq_window.h"
#include "vis_display.h"
#include "vis_int.h"
#include "vis_mainwin.h"

namespace {

// The range test comes first, so callers may pass an index outside the table; a freed picture
// stays in the table with width 0.
bool haspixels(int n) { return n >= 0 && n < VIS_NPICTURES && vis_disp.pic[n].img.w > 0; }

void fillimage(VisImage &img, int bgslot) {
  // A slot outside 0..21 falls back to slot 0, and the top byte is forced to 0xFF, so the fill is
  // opaque.
  uint32_t c = 0xFF000000u | vis_colorslot(bgslot >= 0 && bgslot <= 21 ? bgslot : 0);
  std::fill(img.px.begin(), img.px.end(), c);
}

void freepicture(VisPicture &p) {
  // The picture owns its 24-bit copy through a raw pointer, so it must be deleted before the
  // assignment overwrites that pointer.
  delete p.dib;
  p = VisPicture();
}

}  // namespace

void vis_picturereset() {
  for (VisPicture &p : vis_disp.pic) freepicture(p);
  for (int i = 0; i < VIS_NSAVESLOTS; ++i) {
    vis_disp.save[i] = VisSaveSlot();
    // Chains all slots into the free list 0, 1, .. 63; -1 ends it.
    vis_disp.save[i].next = i + 1 < VIS_NSAVESLOTS ? i + 1 : -1;
  }
  vis_disp.freehead = 0;
  vis_disp.inuse = 0;
  vis_disp.bblevel = 0;
  vis_disp.back = VisImage();
  vis_disp.textpic = VisImage();
  vis_disp.textptr = nullptr;
  vis_disp.textshown = 0;
}

void vis_makepicture(int n, int width, int height, int bgslot) {
  if (n < 0 || n >= VIS_NPICTURES) return;
  vis_pathflush();
  // vis_clippicture below makes picture n the target, so the caller's target is kept here and put
  // back on return.
  int saved = vis_gettarget();
  VisPicture &p = vis_disp.pic[n];
  p.clipx = p.clipy = 0;
  p.hasclip = 0;
  if (width <= 0 || height <= 0) {
    freepicture(p);
    vis_settarget(saved);
    return;
  }
  int aw = width, ah = height;
  // Pictures 0 and 1 only grow: with 300 x 40 allocated, a request for 200 x 50 allocates 300 x 50
  // and sets the used size to 200 x 50.
  if (n <= 1) {
    aw = std::max(aw, p.img.w);
    ah = std::max(ah, p.img.h);
  }
  // With an unchanged allocation the pixels are neither replaced nor refilled with bgslot.
  if (aw != p.img.w || ah != p.img.h || p.img.w == 0) {
    VisImage img;
    img.resize(aw, ah, 0);
    fillimage(img, bgslot);
    if (n == 1) vis_blit(img, 0, 0, p.img, 0, 0, p.img.w, p.img.h);
    // The 24-bit copy has the old dimensions, so it goes together with the old pixels.
    delete p.dib;
    p.dib = nullptr;
    p.img = std::move(img);
  }
  p.usedw = width;
  p.usedh = height;
  vis_clippicture(n, 0, 0, width, height);
  vis_settarget(saved);
}

void vis_clippicture(int n, int x, int y, int width, int height) {
  if (n < 1 || !haspixels(n)) return;
  vis_pathflush();
  VisPicture &p = vis_disp.pic[n];
  p.clipx = x, p.clipy = y, p.clipw = width, p.cliph = height;
  p.hasclip = 1;
  vis_disp.target = n;
  vis_markcolorunknown();
}

void vis_unclippicture(int n) {
  if (n < 1 || !haspixels(n)) return;
  vis_pathflush();
  VisPicture &p = vis_disp.pic[n];
  p.hasclip = 0;
  p.clipx = p.clipy = 0;
  vis_markcolorunknown();
}

void vis_clearpicture(int n, int bgslot) {
  if (n < 0 || n >= VIS_NPICTURES) return;
  vis_pathflush();
  VisPicture &p = vis_disp.pic[n];
  if (p.img.w > 0) fillimage(p.img, bgslot);
  p.clipx = p.clipy = 0;
  // The clip values cover the allocated size, which for pictures 0 and 1 can exceed the used size.
  p.clipw = p.img.w, p.cliph = p.img.h;
  p.hasclip = 0;
}

const VisPictureDib *vis_picturedib(int n) {
  if (n < 2 || !haspixels(n)) return nullptr;
  VisPicture &p = vis_disp.pic[n];
  // An existing copy is returned as it is; pixels drawn since it was made do not appear until the
  // copy is dropped and requested again.
  if (!p.dib) {
    p.dib = new VisPictureDib{p.img.w, p.img.h, {}};
    p.dib->rgb.reserve(p.img.px.size() * 3);
    for (uint32_t c : p.img.px) {
      // Pixels are 0xAARRGGBB: 0xFF336699 gives the bytes 33, 66, 99.
      p.dib->rgb.push_back(uint8_t(c >> 16));
      p.dib->rgb.push_back(uint8_t(c >> 8));
      p.dib->rgb.push_back(uint8_t(c));
    }
  }
  return p.dib;
}

void vis_freepicturedib(int n) {
  if (n < 2 || n >= VIS_NPICTURES) return;
  delete vis_disp.pic[n].dib;
  vis_disp.pic[n].dib = nullptr;
}

void vis_remakepicture(int n) {
  if (n < 2 || n >= VIS_NPICTURES || !vis_disp.pic[n].dib) return;
  int w = vis_disp.pic[n].img.w, h = vis_disp.pic[n].img.h;
  // Freeing first forces a new allocation, since a call with the same size would leave the old
  // pixels. It also zeroes the size, which is why w and h are read before, and drops the 24-bit
  // copy.
  vis_makepicture(n, 0, 0, 0);
  vis_makepicture(n, w, h, 0);
}

void vis_showtoolpic() {
  if (!haspixels(1)) return;
  vis_pathflush();
  vis_setcolor(0, 0);
  const VisPicture &p = vis_disp.pic[1];
  int l, b;
  vis_getviewport(&l, &b, nullptr, nullptr);
  // Only the used part: a picture that shrank keeps stale pixels beyond it, which must not
  // reach the frame beside the tool bar.
  vis_blit(vis_disp.frame, l, vis_main.drawh - p.usedh - b, p.img, 0, 0, p.usedw, p.usedh);
  vis_showframe();
  vis_redrawctrls();
}

int vis_picturesize(int n, int *allocw, int *alloch, int *usedw, int *usedh) {
  bool ok = haspixels(n);
  const VisPicture *p = ok ? &vis_disp.pic[n] : nullptr;
  if (allocw) *allocw = ok ? p->img.w : 0;
  if (alloch) *alloch = ok ? p->img.h : 0;
  if (usedw) *usedw = ok ? p->usedw : 0;
  if (usedh) *usedh = ok ? p->usedh : 0;
  return ok ? 0 : -1;
}

const uint32_t *vis_picturepixels(int n) {
  // The pointer is valid only until the picture is reallocated or freed.
  return haspixels(n) ? vis_disp.pic[n].img.px.data() : nullptr;
}

// --- Save-under slots --------------------------------------------------------------------------

int vis_savepixels(int x1, int y1, int x2, int y2, int *slot) {
  *slot = -1;
  if (x2 < x1 || y2 < y1 || vis_disp.freehead < 0) return -1;
  int s = vis_disp.freehead;
  VisSaveSlot &v = vis_disp.save[s];
  vis_disp.freehead = v.next;
  ++vis_disp.inuse;
  vis_setcolor(0, 0);
  int l, b;
  vis_getviewport(&l, &b, nullptr, nullptr);
  // Both corners are inclusive, so x1 = x2 is one column.
  int w = x2 - x1 + 1, h = y2 - y1 + 1;
  v.x = x1 + l;
  // Buffer rows count from the top, so the upper edge y2 gives the first row: with drawh 600, b 0
  // and rows 50..99, v.y is 500 and 50 rows follow.
  v.y = vis_main.drawh - b - y2 - 1;
  v.img.resize(w, h, 0);
  vis_blit(v.img, 0, 0, vis_disp.frame, v.x, v.y, w, h);
  v.inuse = 1;
  v.next = -1;
  *slot = s;
  return 0;
}

void vis_restorepixels(int slot) {
  if (slot < 0 || slot >= VIS_NSAVESLOTS || !vis_disp.save[slot].inuse) return;
  const VisSaveSlot &v = vis_disp.save[slot];
  // The position was stored in frame coordinates, so a viewport changed since the save does not
  // shift it.
  vis_blit(vis_disp.frame, v.x, v.y, v.img, 0, 0, v.img.w, v.img.h);
  vis_showframe();
}

void vis_freepixels(int slot) {
  // The in-use test keeps a slot from entering the free list twice, which would hand it to two
  // owners.
  if (slot < 0 || slot >= VIS_NSAVESLOTS || !vis_disp.save[slot].inuse) return;
  VisSaveSlot &v = vis_disp.save[slot];
  v.img = VisImage();
  v.inuse = 0;
  v.next = vis_disp.freehead;
  vis_disp.freehead = slot;
  --vis_disp.inuse;
}

int vis_slotsinuse() { return vis_disp.inuse; }

// --- Back buffer -------------------------------------------------------------------------------

int vis_backbuffer(int on) {
  vis_pathflush();
  if (on) {
    // Only the outermost level allocates the buffer and copies the frame into it; inner levels
    // just count.
    if (++vis_disp.bblevel == 1) {
      vis_disp.back.resize(vis_main.draww, vis_main.drawh, 0);
      vis_setcolor(0, 0);
      vis_blit(vis_disp.back, 0, 0, vis_disp.frame, 0, 0, vis_main.draww, vis_main.drawh);
      vis_disp.bbresize = 0;
    }
    return vis_disp.bblevel;
  }
  // An end without a matching start leaves the level at 0.
  if (vis_disp.bblevel > 0 && --vis_disp.bblevel == 0) {
    vis_disp.back = VisImage();
    // A resize flagged while the buffer was active takes effect only now, when no buffer of the
    // old size remains.
    if (vis_disp.bbresize) {
      vis_main.draww = vis_main.clientw;
      vis_main.drawh = vis_main.clienth;
      vis_main.redraw = 1;
    }
    vis_markcolorunknown();
  }
  return vis_disp.bblevel;
}

int vis_backbuflevel() { return vis_disp.bblevel; }

// --- Text picture ------------------------------------------------------------------------------

int vis_textpicture(const char *text) {
  vis_pathflush();
  vis_disp.textpic = VisImage();
  vis_disp.textshown = 0;
  vis_disp.textptr = nullptr;
  if (!text || !*text) return 0;
  int w, h;
  plq_textsize(vis_main.propfont, text, &w, &h);
  // This image holds the frame pixels covered by the text, not the text itself, which is drawn
  // straight into the frame.
  vis_disp.textpic.resize(w + 3, h + 1, 0);
  // The caller's string must outlive its use here, as each showing reads it again.
  vis_disp.textptr = text;
  return 0;
}

const char *vis_textpicturetext() { return vis_disp.textptr; }

void vis_textpicturetoggle(int x, int y) {
  VisImage &tp = vis_disp.textpic;
  if (tp.w <= 0 || !vis_disp.textptr) return;
  vis_pathflush();
  int l, b, r;
  vis_getviewport(&l, &b, &r, nullptr);
  int width = tp.w, vw = r - l + 1;
  int left = x + 14;
  // Moves the text left of the pointer when it would pass the right edge and fits there: with vw
  // 800, width 100 and x 700, 814 > 800 gives left = 586.
  if (x + 14 + width > vw && width < x - 14) left = x - width - 14;
  if (vis_disp.textshown) {
    // Hiding uses the position stored when shown, since the pointer may have moved.
    vis_blit(vis_disp.frame, vis_disp.textx, vis_disp.texty, tp, 0, 0, tp.w, tp.h);
    vis_disp.textshown = 0;
  } else {
    vis_disp.textx = l + left;
    vis_disp.texty = vis_main.drawh - b - y + 3;
    // The covered pixels must be saved before the text is drawn over them.
    vis_blit(tp, 0, 0, vis_disp.frame, vis_disp.textx, vis_disp.texty, tp.w, tp.h);
    VisImage &f = vis_disp.frame;
    PlqRect clip{0, 0, f.w, f.h};
    plq_drawtext(f.px.data(), f.w, f.h, clip, vis_disp.textx + 2, vis_disp.texty, vis_disp.textptr,
                 vis_main.propfont, vis_colorslot(19), vis_colorslot(18), 1);
    vis_disp.textshown = 1;
    vis_markdirty(vis_disp.textx, vis_disp.texty, vis_disp.textx + tp.w, vis_disp.texty + tp.h);
  }
  vis_showframe();
  vis_markcolorunknown();
}

// --- Splash picture ----------------------------------------------------------------------------

namespace {

// The splash picture: a dark blue field with a light frame and the suite's title.
const VisImage &splashimage() {
  // Built on the first call and reused, so the title keeps the font of that time.
  static VisImage img;
  if (img.w) return img;
  img.resize(VIS_SPLASH_W, VIS_SPLASH_H, 0x000066);
  // Draws a border 4 pixels wide and a rule on rows 120..122, columns 40..319.
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x)
      if (x < 4 || y < 4 || x >= img.w - 4 || y >= img.h - 4 ||
          (y >= 120 && y < 123 && x >= 40 && x < img.w - 40))
        img.px[size_t(y) * size_t(img.w) + size_t(x)] = 0xFFCCCCCCu;
  int tw, th;
  static const char kTitle[] = "Wendmar Plenorix";
  plq_textsize(vis_main.propfont, kTitle, &tw, &th);
  PlqRect clip{0, 0, img.w, img.h};
  plq_drawtext(img.px.data(), img.w, img.h, clip, (img.w - tw) / 2, 100 - th, kTitle,
               vis_main.propfont, 0xFFFFFF, 0x000066, 0);
  return img;
}

}  // namespace

void vis_splash(int, int stretch) {
  vis_pathflush();
  vis_setcolor(0, 0);
  const VisImage &s = splashimage();
  int l, b, r, t;
  vis_getviewport(&l, &b, &r, &t);
  int w = r - l + 1, h = t - b + 1;
  VisImage &f = vis_disp.frame;
  if (stretch) {
    // Also keeps the divisions by w and h below from dividing by zero.
    if (w <= 0 || h <= 0) return;
    // Nearest-pixel scaling: with h 344, row 343 reads source row 343 * 172 / 344 = 171, the last
    // one. The frame bounds keep the writes inside the buffer.
    for (int y = 0; y < h && y < f.h; ++y)
      for (int x = 0; x < w && x < f.w; ++x)
        f.px[size_t(y) * size_t(f.w) + size_t(x)] =
            s.px[size_t(y * s.h / h) * size_t(s.w) + size_t(x * s.w / w)];
    vis_markframe();
  } else {
    // A viewport of 800 x 600 puts the picture at column 220, row 214.
    int x = w > VIS_SPLASH_W ? (w - VIS_SPLASH_W) / 2 : 0;
    int y = h >= VIS_SPLASH_H + 1 ? (h - VIS_SPLASH_H) / 2 : 0;
    vis_blit(f, x, y, s, 0, 0, s.w, s.h);
  }
  vis_showframe();
}
