// Pictures, save-under slots, back buffer and text picture; main window metrics, repaint
// requests and resizing.
#include "vis_picture.h"

#include "vis_testenv.h"

namespace {

using vistest::pixel;

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::openwindow();
    vis_pumpmessages();
    vistest::clear();
  }
  void TearDown() override {
    for (int n = 0; n < VIS_NPICTURES; ++n) vis_makepicture(n, 0, 0, 0);
    vis_settarget(0);
    vistest::clear();
  }
};

TEST_F(Pictures, SizesOfToolBarAndBitmapPictures) {
  int aw, ah, uw, uh;
  vis_makepicture(1, 120, 40, 7);
  vis_makepicture(1, 60, 20, 7);  // the tool bar's picture never shrinks
  ASSERT_EQ(vis_picturesize(1, &aw, &ah, &uw, &uh), 0);
  EXPECT_EQ(aw, 120);
  EXPECT_EQ(ah, 40);
  EXPECT_EQ(uw, 60);
  EXPECT_EQ(uh, 20);
  vis_makepicture(1, 80, 50, 7);  // grows to the larger of both in each direction
  vis_picturesize(1, &aw, &ah, nullptr, nullptr);
  EXPECT_EQ(aw, 120);
  EXPECT_EQ(ah, 50);
  vis_makepicture(5, 120, 40, 0);
  vis_makepicture(5, 60, 20, 0);  // bitmap areas are made exactly
  vis_picturesize(5, &aw, &ah, nullptr, nullptr);
  EXPECT_EQ(aw, 60);
  EXPECT_EQ(ah, 20);
  vis_makepicture(5, 0, 20, 0);
  EXPECT_EQ(vis_picturesize(5, &aw, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(vis_gettarget(), 0);
}

TEST_F(Pictures, TargetsAndTheirFrames) {
  vis_makepicture(2, 40, 30, 0);
  vis_settarget(2);
  vis_fillpixrect(0, 0, 0, 0, 12, 0);  // bottom-left pixel of the picture
  vis_fillpixrect(39, 29, 39, 29, 10, 0);
  const uint32_t *px = vis_picturepixels(2);
  EXPECT_EQ(px[29 * 40 + 0] & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(px[0 * 40 + 39] & 0xFFFFFFu, 0x00FF00u);
  EXPECT_EQ(pixel(0, 0), 0u);  // the window is not a target of pictures 2 to 31
  const VisPictureDib *dib = vis_picturedib(2);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(dib->width, 40);
  EXPECT_EQ(dib->rgb[size_t(29 * 40) * 3], 0xFF);
  EXPECT_EQ(vis_picturedib(1), nullptr);
  // Clipped to a part: drawing outside it leaves the picture alone.
  vis_clippicture(2, 10, 5, 10, 10);
  vis_fillpixrect(-10, -5, 0, 0, 9, 0);  // the clip's bottom-left pixel and beyond
  EXPECT_EQ(px[(29 - 5) * 40 + 10] & 0xFFFFFFu, 0x0000FFu);
  EXPECT_EQ(px[(29 - 5) * 40 + 9] & 0xFFFFFFu, 0u);
  vis_unclippicture(2);
  // Target 1 draws into the window and the tool bar's picture.
  vis_makepicture(1, 20, 10, 0);
  vis_settarget(1);
  vis_fillpixrect(2, 3, 2, 3, 14, 0);
  EXPECT_EQ(pixel(2, 3), 0xFFFF00u);
  EXPECT_EQ(vis_picturepixels(1)[(9 - 3) * 20 + 2] & 0xFFFFFFu, 0xFFFF00u);
  vis_settarget(0);
  vis_showtoolpic();
  EXPECT_EQ(pixel(2, 3), 0xFFFF00u);
}

TEST_F(Pictures, SaveUnderSlots) {
  vis_drawscene();
  std::vector<uint32_t> before = vistest::frame();
  int slot;
  ASSERT_EQ(vis_savepixels(10, 20, 200, 150, &slot), 0);
  EXPECT_EQ(vis_slotsinuse(), 1);
  vis_fillpixrect(0, 0, 319, 239, 13, 0);
  vis_restorepixels(slot);
  std::vector<uint32_t> after = vistest::frame();
  for (int y = 20; y <= 150; ++y)
    for (int x = 10; x <= 200; ++x) {
      size_t i = size_t(VIS_SCENE_H - 1 - y) * VIS_SCENE_W + size_t(x);
      ASSERT_EQ(after[i], before[i]) << x << "," << y;
    }
  EXPECT_EQ(pixel(9, 20), 0xFF00FFu);
  vis_freepixels(slot);
  EXPECT_EQ(vis_slotsinuse(), 0);
  EXPECT_EQ(vis_savepixels(5, 5, 4, 5, &slot), -1);  // empty rectangle
  EXPECT_EQ(slot, -1);
  std::vector<int> slots(VIS_NSAVESLOTS);
  for (int &s : slots) ASSERT_EQ(vis_savepixels(0, 0, 3, 3, &s), 0);
  EXPECT_EQ(vis_savepixels(0, 0, 3, 3, &slot), -1);  // all 64 in use
  for (int s : slots) vis_freepixels(s);
  EXPECT_EQ(vis_slotsinuse(), 0);
}

TEST_F(Pictures, BackBufferShadowsTheWindow) {
  vis_fillpixrect(10, 10, 50, 50, 12, 0);
  EXPECT_EQ(vis_backbuffer(1), 1);
  EXPECT_EQ(vis_backbuffer(1), 2);
  vis_fillpixrect(60, 10, 90, 50, 10, 0);
  std::vector<uint32_t> drawn = vistest::frame();
  // Damage the window behind the library's back; the repaint copies the back buffer.
  int w, h;
  uint32_t *px = const_cast<uint32_t *>(vis_framebuffer(&w, &h));
  std::fill(px, px + size_t(w) * size_t(h), 0xFF123456u);
  vis_repaint();
  EXPECT_EQ(vistest::frame(), drawn);
  EXPECT_EQ(vis_backbuffer(0), 1);
  // The window is resized while the back buffer is active: its picture no longer fits, so its
  // drawing ends at once and the whole frame is to be drawn anew at the new size.
  vis_main.redraw = 0;
  EXPECT_TRUE(vistest::resizewindow(VIS_SCENE_W + 40, VIS_SCENE_H + 20));
  EXPECT_EQ(vis_backbuflevel(), 0);
  EXPECT_EQ(vis_main.redraw, 1);
  EXPECT_EQ(vis_main.draww, VIS_SCENE_W + 40);
  int fw, fh;
  vis_framebuffer(&fw, &fh);
  EXPECT_EQ(fw, VIS_SCENE_W + 40);
  EXPECT_EQ(fh, VIS_SCENE_H + 20);
  EXPECT_EQ(vis_backbuffer(0), 0);  // never below 0
  EXPECT_TRUE(vistest::resizewindow(VIS_SCENE_W, VIS_SCENE_H));
  vis_main.draww = vis_main.clientw;
  vis_main.drawh = vis_main.clienth;
  vis_main.redraw = 0;
  EXPECT_EQ(vis_main.clientw, VIS_SCENE_W);
}

TEST_F(Pictures, TextPictureNextToThePointer) {
  static const char kText[] = "hint";
  std::vector<uint32_t> before = vistest::frame();
  vis_textpicture(kText);
  // The picture is the text's width + 3 (4 * 8 + 3) wide; its text starts 2 pixels in, on
  // background slot 18, its top 3 rows above the pointer.
  vis_textpicturetoggle(50, 100);  // room on the right: left edge at x + 14
  EXPECT_EQ(pixel(50 + 14 + 2, 96), vis_colorslot(18));
  EXPECT_EQ(pixel(50 - 14 - 35 + 2, 96), 0u);
  vis_textpicturetoggle(50, 100);
  EXPECT_EQ(vistest::frame(), before);
  vis_textpicturetoggle(300, 100);  // near the right edge: left of the pointer
  EXPECT_EQ(pixel(300 + 14 + 2, 96), 0u);
  EXPECT_EQ(pixel(300 - 14 - 35 + 2, 96), vis_colorslot(18));
  vis_textpicturetoggle(300, 100);
  EXPECT_EQ(vistest::frame(), before);
  vis_textpicture(nullptr);
  vis_textpicturetoggle(50, 100);
  EXPECT_EQ(vistest::frame(), before);
}

TEST_F(Pictures, SplashCentredOrStretched) {
  vis_splash(0, 0);  // 320 x 240 viewport: x 0 (too narrow), y (240 - 172) / 2 = 34
  EXPECT_EQ(pixel(0, VIS_SCENE_H - 1 - 34), 0xCCCCCCu);  // its frame's top-left pixel
  EXPECT_EQ(pixel(0, VIS_SCENE_H - 1 - 33), 0u);         // the row above it is untouched
  EXPECT_EQ(pixel(10, VIS_SCENE_H - 1 - 40), 0x000066u);
  vistest::clear();
  vis_splash(0, 1);  // stretched over the whole viewport
  EXPECT_EQ(pixel(0, VIS_SCENE_H - 1), 0xCCCCCCu);
  EXPECT_EQ(pixel(VIS_SCENE_W - 1, 0), 0xCCCCCCu);
  EXPECT_EQ(pixel(10, VIS_SCENE_H - 12), 0x000066u);
}

TEST(MainWindow, MetricsFromThePinnedFont) {
  vistest::openwindow();
  int cw, ch;
  vis_getcharsize(&cw, &ch);
  EXPECT_EQ(cw, 8);
  EXPECT_EQ(ch, 16);
  double ux, uy;
  vis_getdialunits(&ux, &uy);
  EXPECT_DOUBLE_EQ(vis_main.ux, 4.0);
  EXPECT_DOUBLE_EQ(vis_main.uy, 9.0);
  EXPECT_DOUBLE_EQ(ux, 8.0);
  EXPECT_DOUBLE_EQ(uy, 36.0);
  EXPECT_EQ(vis_main.framew, 0);
  EXPECT_EQ(vis_main.frameh, 0);
  EXPECT_EQ(vis_main.wheelstep, 5);
  EXPECT_EQ(vis_main.polyflush, 100);
}

TEST(MainWindow, ScreenScaleFromTheEnvironment) {
  vistest::openwindow();
  int sw, sh, smw, smh;
  plq_screensize(&sw, &sh, &smw, &smh);
  unsetenv("VUX_SCRXSCALE");
  setenv("VUX_SCRYSCALE", "-1", 1);  // not above 0: the form setup's scale
  vis_screenscale();
  int w, h;
  vis_getscreenmm(&w, &h);
  EXPECT_EQ(w, int(double(smw) * int(VIS_SCENE_W) / sw));
  EXPECT_EQ(h, int(double(smh) * int(VIS_SCENE_H) / sh));
  setenv("VUX_SCRXSCALE", "2.5", 1);
  vis_frame.setupfound = 0;  // without a setup file the variables have no effect
  vis_screenscale();
  vis_getscreenmm(&w, &h);
  EXPECT_EQ(w, int(double(smw) * int(VIS_SCENE_W) / sw));
  vis_frame.setupfound = 1;
  vis_screenscale();
  vis_getscreenmm(&w, &h);
  EXPECT_EQ(w, int(smw * VIS_SCENE_W * 2.5 / sw));
  EXPECT_EQ(h, int(double(smh) * int(VIS_SCENE_H) / sh));
  vis_frame.setupfound = 0;
  unsetenv("VUX_SCRXSCALE");
  unsetenv("VUX_SCRYSCALE");
  vis_screenscale();
}

TEST(MainWindow, RepaintRequests) {
  vistest::openwindow();
  vis_pumpmessages();
  const int CH = VIS_SCENE_H, CW = VIS_SCENE_W;
  vis_frame.toolleft = 100, vis_frame.toolright = 200;
  vis_frame.tooltop = 230, vis_frame.toolbottom = 210;
  static const struct {
    int l, t, r, b, before, tree, after;
  } kCases[] = {
      {100, CH - 230, 200, CH - 210, 0, 0, 3},  // inside the tool bar's band
      {96, CH - 234, 205, CH - 206, 3, 0, 3},   // widened by 4 and 5 pixels
      {95, CH - 234, 205, CH - 206, 3, 0, 1},   // no longer inside: everything
      {0, CH - 16 - 4, CW, CH, 0, 0, 2},        // the message line strip
      {0, 0, CW, CH, 0, 0, 1},
      {0, 0, 40, CH, 0, 40, 2},  // the side tree column only
      {0, 0, 41, CH, 2, 40, 1},
  };
  for (const auto &c : kCases) {
    vis_main.redraw = c.before;
    vis_frame.treewidth = c.tree;
    vis_main.dirty[0] = c.l, vis_main.dirty[1] = c.t, vis_main.dirty[2] = c.r;
    vis_main.dirty[3] = c.b;
    vis_repaint();
    EXPECT_EQ(vis_main.redraw, c.after) << c.l << "," << c.t << "," << c.r << "," << c.b;
  }
  vis_frame.treewidth = 0;
  vis_frame.tooltop = vis_frame.toolbottom = 0;
  // vis_takeredraw: the first request after the start is dropped, held save-under slots
  // postpone, and the postponed request comes back as a full redraw.
  int r;
  vis_main.firstdone = 0;
  vis_main.redraw = 1;
  EXPECT_EQ(vis_takeredraw(&r), 0);
  vis_main.redraw = 2;
  EXPECT_EQ(vis_takeredraw(&r), 2);
  int slot;
  vis_savepixels(0, 0, 9, 9, &slot);
  vis_main.redraw = 2;
  EXPECT_EQ(vis_takeredraw(&r), 0);
  EXPECT_EQ(vis_takeredraw(&r), 0);
  vis_freepixels(slot);
  EXPECT_EQ(vis_takeredraw(&r), 1);
  EXPECT_EQ(vis_takeredraw(&r), 0);
  vis_main.minimized = 1;
  vis_main.redraw = 1;
  EXPECT_EQ(vis_takeredraw(&r), 0);
  vis_main.minimized = 0;
}

}  // namespace
