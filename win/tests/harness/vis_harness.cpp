// vis_harness: the test program of the window library. It supplies the program's main function
// and idle routine like every window program and exercises the library's core.
//
// Command line: vis_harness *runtest* <program directory> <png file>
//                          [wait | return | classic | menubar]
//   Opens the main window with the pinned test font, draws the reference scene, writes the
//   frame buffer to <png file>, stores and reads back the main window's placement in the
//   placement file (VUX_WINLIB names it) and ends with exit code 0. With "wait" it then serves
//   the window until it is closed (for screenshots); with "return" the main function destroys
//   the window and returns, and the entry's message loop ends with the quit code 0. A wrong
//   start token prints "Ungueltiger Aufruf!" and ends with 255. With "classic" or "menubar" the
//   window shows the frame scene in that frame style (message line, tool bar, popup area and
//   world figures) instead of the reference scene.
#include <cstdio>
#include <cstring>

#include "plq_window.h"
#include "utl_path.h"
#include "utl_start.h"
#include "vis_display.h"
#include "vis_entry.h"
#include "vis_input.h"
#include "vis_mainwin.h"
#include "vis_picture.h"
#include "vis_place.h"
#include "vis_scene.h"

namespace {

const char kFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
bool g_wait = false, g_return = false;
int g_frame = -1;  // frame scene: 0 classic, 1 menu bar; -1 the reference scene

// The idle routine: waits for a message, draws the scene again when the window asks for a full
// redraw, and ends the program on a close request.
int harness_idle() {
  plq_waitmessage();
  int request;
  if (vis_takeredraw(&request) == 1 && g_frame < 0) vis_drawscene();
  if (vis_closereq()) utl_exit(0);
  return 0;
}

// Stores the reference placement, opens the window (which reads it back) and checks that the
// window took it and that the placement file holds the window's placement afterwards.
int openwindow() {
  VisPlacement p;
  p.left = 40, p.top = 30, p.right = 40 + VIS_SCENE_W, p.bottom = 30 + VIS_SCENE_H;
  int flags;
  vis_saveplacement("$test", &p, &flags, 0, -1);
  vis_createmainwin();
  if (!vis_main.mainplaceok) {
    std::printf("placement not restored\n");
    return -1;
  }
  VisPlacement back;
  if (vis_loadplacement("$test", &back, &flags, 1) < 0 || back.right - back.left != VIS_SCENE_W ||
      back.bottom - back.top != VIS_SCENE_H) {
    std::printf("placement not stored\n");
    return -1;
  }
  return 0;
}

int harness_main(int argc, char **argv) {
  argc = utl_unquoteargs(argc, argv);
  if (argc < 4 || std::strcmp(argv[1], "*runtest*") != 0) {
    std::printf("Ungueltiger Aufruf!\n");
    std::fflush(stdout);
    utl_exit(255);
  }
  utl_setprogdir(argv[2]);
  g_wait = argc > 4 && std::strcmp(argv[4], "wait") == 0;
  g_return = argc > 4 && std::strcmp(argv[4], "return") == 0;
  if (argc > 4 && std::strcmp(argv[4], "classic") == 0) g_frame = 0;
  if (argc > 4 && std::strcmp(argv[4], "menubar") == 0) g_frame = 1;
  std::snprintf(vis_frame.modulename, sizeof vis_frame.modulename, "VUX Test");
  if (plq_pinfonts(kFontFile, VIS_SCENE_FONTSIZE, 8, 16) < 0) {
    std::printf("font %s missing\n", kFontFile);
    utl_exit(255);
  }
  if (openwindow() < 0) utl_exit(1);
  if (g_frame >= 0)
    vis_drawframescene(g_frame);
  else
    vis_drawscene();
  int w, h;
  const uint32_t *px = vis_framebuffer(&w, &h);
  if (!px || plq_savepng(argv[3], px, w, h) < 0) {
    std::printf("cannot write %s\n", argv[3]);
    utl_exit(1);
  }
  while (g_wait) {
    vis_appidle();
    vis_pumpmessages();
  }
  if (g_return) {
    plq_destroywindow();
    return 0;
  }
  utl_exit(0);
}

}  // namespace

int main(int argc, char **argv) { return vis_winmain(argc, argv, harness_main, harness_idle); }
