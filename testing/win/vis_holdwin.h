// Test drivers of the window programs for the check in a real window (scripts/xvfb-window.sh):
// the end of a driver without tearing the Qt objects down, the frame buffer written as PNG, the
// shown window held for the screen dump, the open message box or dialog reported for its screen
// dump, and the main function of an editor's driver.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plq_window.h"
#include "vis_entry.h"
#include "vis_frame.h"
#include "vis_getcmd.h"
#include "vis_menudisp.h"
#include "vis_open.h"
#include "vis_openreport.h"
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

// An editor run by its test driver: the driver's and the program's names, the start token, the
// program's main function, one pass of its command loop, the side menu the loop shows next, its
// refresh after size changes, its full redraw, and what the driver sets up before the script
// (null: nothing).
struct EditorHarness {
  const char *driver;   // "lyt_harness"
  const char *program;  // "lyt"
  const char *token;    // "*runlyt*"
  int (*mainfn)(int argc, char **argv);
  int (*looppass)(int id);
  int (*sidemenu)();
  void (*resized)();
  int (*redraw)();
  void (*prepare)();
};

namespace harnessdetail {
struct Run {
  const EditorHarness *h = nullptr;
  std::string out;       // frame mode: the PNG; hold and dialogs mode: the work directory
  bool hold = false;     // hold mode
  bool dialogs = false;  // dialogs mode
  bool done = false;     // the script started (frame and hold mode: it ran, the frame was written)
  std::vector<int> script;
  std::string kind;  // dialogs mode: the command id that runs, as text
  long shown = -1;   // dialogs mode: tick count when the open box or dialog was first seen
};
inline Run &run() {
  static Run r;
  return r;
}
// The idle routine: at the command loop's first wait the script runs and the frame is written;
// other waits only serve the window (without blocking, so that the stop file is seen); in
// dialogs mode they report what a command opened (reportopen) and then cancel it.
inline int idle() {
  Run &r = run();
  if (r.done && r.dialogs) reportopen(r.out, r.kind.c_str(), &r.shown);
  if (!vis_cmdloop.idlewait || r.done) return 0;
  r.done = true;
  if (r.h->prepare) r.h->prepare();
  pumpfor(0, r.h->resized);
  // Each step as one pass of the loop: the command, its update, then the side menu the loop
  // shows before its next wait.
  for (int id : r.script) {
    r.kind = std::to_string(id);
    r.h->looppass(id);
    vis_showmenu(r.h->sidemenu());
    pumpfor(0, r.h->resized);
  }
  if (r.dialogs) leave(0);
  r.h->redraw();
  pumpfor(0, r.h->resized);
  if (!writeframe(r.h->driver, r.hold ? r.out + "/frame.png" : r.out)) leave(1);
  if (r.hold) holdwindow(r.out, r.h->resized);
  leave(0);
}
}  // namespace harnessdetail

// editorharness: the main function of an editor's test driver:
//   <driver> frame OUT.png PROGDIR FILE ELEMENT [ID...]
//     the program on FILE/ELEMENT in this process on the offscreen tests' window; at the command
//     loop's first wait the command ids run as passes of the loop, then the frame goes to OUT.png
//     (exit 0)
//   <driver> hold WORKDIR PROGDIR FILE ELEMENT [ID...]
//     the frame to WORKDIR/frame.png, then the window held for the screen dump (holdwindow)
//   <driver> dialogs WORKDIR PROGDIR FILE ELEMENT [ID...]
//     the command ids run as passes of the loop; each message box or dialog they open is
//     reported as "<id> <x> <y> <w> <h>" in WORKDIR/ready and cancelled once WORKDIR/next
//     appears (reportopen); exit 0 after the last id
// 1 when the window or a file cannot be made, 2 on wrong arguments.
inline int editorharness(const EditorHarness &h, int argc, char **argv) {
  harnessdetail::Run &r = harnessdetail::run();
  r.h = &h;
  auto usage = [&h] {
    std::printf(
        "usage: %s frame OUT.png PROGDIR FILE ELEMENT [ID...]\n"
        "       %s hold WORKDIR PROGDIR FILE ELEMENT [ID...]\n"
        "       %s dialogs WORKDIR PROGDIR FILE ELEMENT [ID...]\n",
        h.driver, h.driver, h.driver);
    return 2;
  };
  if (argc < 6) return usage();
  if (std::strcmp(argv[1], "hold") == 0)
    r.hold = true;
  else if (std::strcmp(argv[1], "dialogs") == 0)
    r.dialogs = true;
  else if (std::strcmp(argv[1], "frame") != 0)
    return usage();
  r.out = argv[2];
  for (int i = 6; i < argc; ++i) {
    char *end = nullptr;
    long id = std::strtol(argv[i], &end, 10);
    if (!*argv[i] || *end || id < 0 || id > 99999) return usage();
    r.script.push_back(static_cast<int>(id));
  }
  openwindow();
  if (vis_main.clientw != VIS_SCENE_W || vis_main.clienth != VIS_SCENE_H) {
    std::printf("%s: main window not %d x %d\n", h.driver, VIS_SCENE_W, VIS_SCENE_H);
    return 1;
  }
  std::string store[] = {h.program, h.token, argv[3], argv[4], argv[5]};
  char *args[] = {store[0].data(), store[1].data(), store[2].data(),
                  store[3].data(), store[4].data(), nullptr};
  vis_entry.idlefn = harnessdetail::idle;
  vis_frameform.style = 0;
  h.mainfn(5, args);
  std::printf("%s: %s ended before its command loop waited\n", h.driver, h.program);
  return 1;
}

}  // namespace vistest
