// dgr_harness: test driver of the schematic editor. Runs dgr in this process in the environment of
// the offscreen window tests (vis_testenv.h: isolated data folders, pinned font, main window of
// 320 x 240 client pixels at 40, 30) on an element given on the command line; at the command
// loop's first wait its idle routine plays a script of command ids (each run as one pass of the
// loop: command, post-command update, side menu), lets the window settle and writes the frame
// buffer as a PNG.
//
//   dgr_harness frame OUT.png PROGDIR FILE ELEMENT [ID...]
//     writes the frame to OUT.png and ends with 0
//   dgr_harness hold WORKDIR PROGDIR FILE ELEMENT [ID...]
//     writes WORKDIR/frame.png; once the window had time to be shown prints the screen's size,
//     writes "<x> <y> <w> <h>" (the client area on the screen) to WORKDIR/ready and serves the
//     window until WORKDIR/stop appears, then ends with 0
// Ends with 1 when the window or a file cannot be made, 2 on wrong arguments. dgr itself ends
// the process on its own failures (exit code 255, see sed_cmd.h).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "led_state.h"
#include "led_view.h"
#include "plq_window.h"
#include "sed_cmd.h"
#include "sed_st.h"
#include "vis_entry.h"
#include "vis_frame.h"
#include "vis_getcmd.h"
#include "vis_holdwin.h"
#include "vis_menudisp.h"
#include "vis_open.h"
#include "vis_svc.h"
#include "vis_testenv.h"

namespace {

std::string g_out;    // frame mode: the PNG; hold mode: the work directory
bool g_hold = false;  // hold mode
bool g_done = false;  // the script ran and the frame was written
std::vector<int> g_script;

// A pending size or paint change: the view refreshed (zoomed anew while an element is loaded).
void resized() {
  if (led_st().elemclass != -1) led_st().zoompending = 1;
  led_viewrefresh();
}

void pumpfor(int ms) { vistest::pumpfor(ms, resized); }

void writeframe(const std::string &png) {
  if (!vistest::writeframe("dgr_harness", png)) vistest::leave(1);
}

// The idle routine: at the command loop's first wait the script runs and the frame is written;
// other waits only serve the window (without blocking, so that the stop file is seen).
int harnessidle() {
  if (!vis_cmdloop.idlewait || g_done) return 0;
  g_done = true;
  pumpfor(0);
  // Each step as one pass of the loop: the command, its update, then the side menu the loop
  // shows before its next wait.
  for (int id : g_script) {
    sed_looppass(id);
    vis_showmenu(sed_st().sidemenu);
    pumpfor(0);
  }
  led_redraw();
  pumpfor(0);
  writeframe(g_hold ? g_out + "/frame.png" : g_out);
  if (g_hold) vistest::holdwindow(g_out, resized);
  vistest::leave(0);
}

int usage() {
  std::printf(
      "usage: dgr_harness frame OUT.png PROGDIR FILE ELEMENT [ID...]\n"
      "       dgr_harness hold WORKDIR PROGDIR FILE ELEMENT [ID...]\n");
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 6) return usage();
  if (std::strcmp(argv[1], "hold") == 0)
    g_hold = true;
  else if (std::strcmp(argv[1], "frame") != 0)
    return usage();
  g_out = argv[2];
  for (int i = 6; i < argc; ++i) {
    char *end = nullptr;
    long id = std::strtol(argv[i], &end, 10);
    if (!*argv[i] || *end || id < 0 || id > 99999) return usage();
    g_script.push_back(static_cast<int>(id));
  }
  vistest::openwindow();
  if (vis_main.clientw != VIS_SCENE_W || vis_main.clienth != VIS_SCENE_H) {
    std::printf("dgr_harness: main window not %d x %d\n", VIS_SCENE_W, VIS_SCENE_H);
    return 1;
  }
  std::string store[] = {"dgr", "*rundgr*", argv[3], argv[4], argv[5]};
  char *args[] = {store[0].data(), store[1].data(), store[2].data(),
                  store[3].data(), store[4].data(), nullptr};
  vis_entry.idlefn = harnessidle;
  vis_frameform.style = 0;
  sed_main(5, args);
  std::printf("dgr_harness: dgr ended before its command loop waited\n");
  return 1;
}
