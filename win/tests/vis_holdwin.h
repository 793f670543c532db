// Test drivers of the window programs for the check in a real window (scripts/xvfb-window.sh):
// the end of a driver without tearing the Qt objects down, the frame buffer written as PNG, and
// the shown window held for the screen dump.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "plq_window.h"
#include "vis_entry.h"
#include "vis_open.h"
#include "vis_scene.h"
#include "vis_testenv.h"

namespace vistest {

// leave: ends the process at once (the Qt objects stay), after removing the environment's
// temporary directory and flushing standard output.
[[noreturn]] inline void leave(int code) {
  std::error_code ec;
  std::filesystem::remove_all(tmpdir(), ec);
  std::fflush(stdout);
  std::_Exit(code);
}

// pumpfor: handles window messages for ms milliseconds (once for 0), calling resized when the
// idle update reports a pending size or paint change.
inline void pumpfor(int ms, void (*resized)()) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    vis_pumpmessages();
    if (vis_idleupdate() && resized) resized();
    if (ms > 0) usleep(10000);
  } while (std::chrono::steady_clock::now() < end);
}

// writeframe: the frame buffer as PNG file png; false (after a message naming the driver) when
// it cannot be written.
inline bool writeframe(const char *driver, const std::string &png) {
  int w, h;
  const uint32_t *px = vis_framebuffer(&w, &h);
  if (px && plq_savepng(png.c_str(), px, w, h) == 0) return true;
  std::printf("%s: cannot write %s\n", driver, png.c_str());
  return false;
}

// holdwindow: once the window had time to be shown, prints the screen's size, writes
// "<x> <y> <w> <h>" (the client area on the screen) to work/ready and serves the window until
// work/stop appears.
inline void holdwindow(const std::string &work, void (*resized)()) {
  pumpfor(1000, resized);
  int x, y, sw, sh, wmm, hmm;
  plq_clientorigin(&x, &y);
  // The screen's size in pixels and millimetres sets the pixel aspect of the work area.
  plq_screensize(&sw, &sh, &wmm, &hmm);
  std::printf("screen %d x %d pixels, %d x %d mm; client area at %d, %d\n", sw, sh, wmm, hmm, x, y);
  std::fflush(stdout);
  {
    std::ofstream f(work + "/ready.tmp");
    f << x << ' ' << y << ' ' << vis_main.clientw << ' ' << vis_main.clienth << '\n';
  }
  std::filesystem::rename(work + "/ready.tmp", work + "/ready");
  while (!std::filesystem::exists(work + "/stop")) pumpfor(50, resized);
}

}  // namespace vistest
