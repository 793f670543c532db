// shl_xvfbdrv: drives the main shell for the check on a real X server (shell_xvfb_check.sh).
//
// Command line: shl_xvfbdrv hold <work directory>
//   Sets up the environment of the offscreen tests (vis_testenv.h: isolated data folders, pinned
//   font, main window of 320 x 240 client pixels at 40, 30), starts the shell with an empty
//   program directory in the classic frame style and runs its command loop. At the loop's first
//   wait it writes the frame buffer to <work directory>/frame.png; once the window had time to
//   be shown it prints the screen's size, writes "<x> <y> <w> <h>" (the client area on the
//   screen) to <work directory>/ready and serves the window until <work directory>/stop
//   appears, then ends with 0. Ends with 1 when the window or the files cannot be made.
//
//              shl_xvfbdrv compare <screen.xwd> <x> <y> <golden.png> <frame.png> <crop.png>
//   Cuts the golden picture's size out of the X screen dump at x, y (writes it to <crop.png>)
//   and compares it and the shell's frame buffer with the golden picture. Prints one line per
//   differing picture; 0 when both equal the golden picture, 1 when one differs, 2 when a file
//   cannot be read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plq_window.h"
#include "shl.h"
#include "utl_path.h"
#include "utl_start.h"
#include "vis_entry.h"
#include "vis_frame.h"
#include "vis_getcmd.h"
#include "vis_holdwin.h"
#include "vis_open.h"
#include "vis_testenv.h"
#include "vis_xwd.h"

namespace {

std::string g_work;
bool g_framewritten = false;

// The idle routine: at the first wait of the command loop the frame buffer is what the offscreen
// test compares; then the window is served (without blocking, so that the stop file is seen).
int holdidle() {
  if (!vis_cmdloop.idlewait || g_framewritten) return 0;
  g_framewritten = true;
  if (!vistest::writeframe("shl_xvfbdrv", g_work + "/frame.png")) vistest::leave(1);
  vistest::holdwindow(g_work, shl_redraw);
  vistest::leave(0);
}

int hold(const char *work) {
  g_work = work;
  vistest::openwindow();
  if (vis_main.clientw != VIS_SCENE_W || vis_main.clienth != VIS_SCENE_H) {
    std::printf("shl_xvfbdrv: main window not %d x %d\n", VIS_SCENE_W, VIS_SCENE_H);
    return 1;
  }
  std::string prog = vistest::tmpdir() + "/prog/";
  std::filesystem::create_directories(prog);
  std::string store[] = {prog + "vuxshell", "*runsh*", prog};
  char *argv[] = {store[0].data(), store[1].data(), store[2].data(), nullptr};
  shl_reset();
  utl_startreset();
  vis_entry.idlefn = holdidle;
  vis_frameform.style = 0;
  shl_start(3, argv);
  shl_menuloop();
  std::printf("shl_xvfbdrv: the command loop ended\n");
  return 1;
}

// --- The comparison ------------------------------------------------------------------------------

int countdiff(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += (a[i] & 0xFFFFFFu) != (b[i] & 0xFFFFFFu);
  return n;
}

int compare(char **argv) {
  const char *xwd = argv[0], *golden = argv[3], *frame = argv[4], *crop = argv[5];
  int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
  std::vector<uint32_t> screen, gold, fb;
  int sw, sh, gw, gh, fw, fh;
  if (vistest::readxwd(xwd, &screen, &sw, &sh) < 0) {
    std::printf("cannot read the screen dump %s\n", xwd);
    return 2;
  }
  if (plq_loadpng(golden, &gold, &gw, &gh) < 0) {
    std::printf("cannot read the golden picture %s\n", golden);
    return 2;
  }
  if (plq_loadpng(frame, &fb, &fw, &fh) < 0) {
    std::printf("cannot read the shell's frame buffer %s\n", frame);
    return 2;
  }
  int bad = 0;
  if (fw != gw || fh != gh) {
    std::printf("the shell's frame buffer is %d x %d, the golden picture %d x %d\n", fw, fh, gw,
                gh);
    bad = 1;
  } else if (int n = countdiff(fb, gold)) {
    std::printf(
        "%d pixels of the shell's frame buffer differ from the golden picture: it drew "
        "otherwise than in the offscreen test (%s)\n",
        n, frame);
    bad = 1;
  }
  if (x < 0 || y < 0 || x + gw > sw || y + gh > sh) {
    std::printf("the window's client area %d x %d at %d, %d is not inside the %d x %d screen\n", gw,
                gh, x, y, sw, sh);
    return 1;
  }
  std::vector<uint32_t> cut(size_t(gw) * size_t(gh));
  for (int r = 0; r < gh; ++r)
    std::memcpy(&cut[size_t(r) * size_t(gw)], &screen[size_t(y + r) * size_t(sw) + size_t(x)],
                size_t(gw) * 4);
  plq_savepng(crop, cut.data(), gw, gh);
  if (int n = countdiff(cut, gold)) {
    std::printf(
        "%d of %d pixels of the window on the X screen differ from the golden picture "
        "(screen: %s)\n",
        n, gw * gh, crop);
    bad = 1;
  }
  return bad;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], "hold") == 0) return hold(argv[2]);
  if (argc == 8 && std::strcmp(argv[1], "compare") == 0) return compare(argv + 2);
  std::printf(
      "usage: shl_xvfbdrv hold <work directory>\n"
      "       shl_xvfbdrv compare <screen.xwd> <x> <y> <golden.png> <frame.png> "
      "<crop.png>\n");
  return 2;
}
