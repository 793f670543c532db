// Shared fixture of the window library's tests: an isolated environment (temporary data
// folders, placement file, no colour or setup file), the Qt application on the offscreen
// platform, the pinned test font (8 x 16 cell) and one main window of 320 x 240 pixels per test
// program, and the golden-image comparison.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "plq_window.h"
#include "vis_display.h"
#include "vis_entry.h"
#include "vis_iact.h"
#include "vis_input.h"
#include "vis_mainwin.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_open.h"
#include "vis_place.h"
#include "vis_scene.h"

namespace vistest {

inline const char kFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The test program's own temporary directory (removed at exit).
inline const std::string &tmpdir() {
  static std::string dir = [] {
    std::string t = (std::filesystem::temp_directory_path() / "vistestXXXXXX").string();
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back(0);
    std::string d = mkdtemp(buf.data()) ? std::string(buf.data()) : std::string("/tmp");
    static struct Cleanup {
      std::string d;
      ~Cleanup() {
        std::error_code ec;
        std::filesystem::remove_all(d, ec);
      }
    } cleanup{d};
    return d;
  }();
  return dir;
}

inline std::string placefile() { return tmpdir() + "/vuxwin.dat"; }

// Environment of every test program: data folders and data files inside tmpdir().
inline void isolate() {
  static bool done = false;
  if (done) return;
  done = true;
  std::string d = tmpdir();
  std::filesystem::create_directories(d + "/user");
  std::filesystem::create_directories(d + "/common");
  setenv("XDG_DATA_HOME", (d + "/user").c_str(), 1);
  setenv("XDG_DATA_DIRS", (d + "/common").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", d.c_str(), 1);
  setenv("VUX_WINLIB", placefile().c_str(), 1);
  setenv("VUX_DCOLLIB", (d + "/none.col").c_str(), 1);
  setenv("VUX_CFGBAKE", (d + "/none.dat").c_str(), 1);
  unsetenv("VUX_DMB");
  unsetenv("VUX_MINCOORD");
  unsetenv("VUX_MAXCOORD");
  static char arg0[] = "vistest";
  static char *argv[] = {arg0, nullptr};
  int argc = 1;
  plq_init(&argc, argv);
}

// Opens the main window once (client w x h pixels, by default 320 x 240, at screen 40, 30,
// module "VUX Test").
inline void openwindow(int w = VIS_SCENE_W, int h = VIS_SCENE_H) {
  static bool open = false;
  if (open) return;
  open = true;
  isolate();
  ASSERT_EQ(plq_pinfonts(kFontFile, VIS_SCENE_FONTSIZE, 8, 16), 0);
  std::snprintf(vis_frame.modulename, sizeof vis_frame.modulename, "VUX Test");
  VisPlacement p;
  p.left = 40, p.top = 30, p.right = 40 + w, p.bottom = 30 + h;
  int flags;
  vis_saveplacement("$test", &p, &flags, 0, -1);
  vis_createmainwin();
  ASSERT_EQ(vis_main.clientw, w);
  ASSERT_EQ(vis_main.clienth, h);
}

// Resizes the main window's client area to w x h pixels as the user would and waits (at most
// 2 s) until the program has taken the size message: the window system may deliver it only on a
// later pass of the message pump, late on a loaded machine. True when the client area has the
// new size.
inline bool resizewindow(int w, int h) {
  plq_synthresize(w, h);
  for (uint32_t start = plq_ticks(); plq_ticks() - start < 2000;) {
    vis_pumpmessages();
    if (vis_main.clientw == w && vis_main.clienth == h) return true;
  }
  return false;
}

// freshmenus: the side menu in its start state for the menu tests: 18 columns, the window
// opened, no queued interactions or pending cancels, no menus defined, display values reset.
inline void freshmenus() {
  setenv("VUX_MENUCOLS", "18", 1);
  vis_openwin();
  vis_clriactqueue();
  vis_abortcount = 0;
  vis_menureset();
  vis_menudispreset();
  vis_menuenv();
}

// Clears the whole window to slot 0 with the whole client area as viewport.
inline void clear() {
  vis_setviewport(0, 0, VIS_SCENE_W - 1, VIS_SCENE_H - 1);
  vis_fillpixrect(0, 0, VIS_SCENE_W - 1, VIS_SCENE_H - 1, 0, 0);
}

inline std::vector<uint32_t> frame() {
  int w, h;
  const uint32_t *px = vis_framebuffer(&w, &h);
  return std::vector<uint32_t>(px, px + size_t(w) * size_t(h));
}

// The pixel at column x, row y counted from the bottom (0xRRGGBB).
inline uint32_t pixel(int x, int y) {
  int w, h;
  const uint32_t *px = vis_framebuffer(&w, &h);
  return px[size_t(h - 1 - y) * size_t(w) + size_t(x)] & 0xFFFFFFu;
}

// Folder of the golden images below the source tree; tests of other modules set their own.
inline std::string &goldendir() {
  static std::string dir = "win/tests/golden";
  return dir;
}

inline std::string goldenpath(const std::string &name) {
  const char *src = std::getenv("VUX_SOURCE_DIR");
  return std::string(src ? src : ".") + "/" + goldendir() + "/" + name + ".png";
}

// Compares a picture (w x h pixels, rows from the top) with the golden image; with
// VUX_UPDATE_GOLDEN=1 writes it instead. A differing picture is kept as <name>.actual.png in the
// temporary directory.
inline void expectgoldenpixels(const std::string &name, const uint32_t *px, int w, int h) {
  std::string gold = goldenpath(name);
  const char *upd = std::getenv("VUX_UPDATE_GOLDEN");
  if (upd && std::string(upd) == "1") {
    ASSERT_EQ(plq_savepng(gold.c_str(), px, w, h), 0);
    return;
  }
  std::vector<uint32_t> want;
  int gw, gh;
  ASSERT_EQ(plq_loadpng(gold.c_str(), &want, &gw, &gh), 0) << gold;
  ASSERT_EQ(gw, w);
  ASSERT_EQ(gh, h);
  int diff = 0;
  for (size_t i = 0; i < want.size(); ++i) diff += (want[i] & 0xFFFFFFu) != (px[i] & 0xFFFFFFu);
  std::string actual = (std::filesystem::temp_directory_path() / (name + ".actual.png")).string();
  if (diff) plq_savepng(actual.c_str(), px, w, h);
  EXPECT_EQ(diff, 0) << name << ": differing pixels, drawn image in " << actual;
}

// Compares the frame buffer with the golden image (expectgoldenpixels).
inline void expectgolden(const std::string &name) {
  int w, h;
  const uint32_t *px = vis_framebuffer(&w, &h);
  expectgoldenpixels(name, px, w, h);
}

}  // namespace vistest
