// routix_harness: test driver of the autorouter program (vistest::editorharness, vis_holdwin.h):
// routix in this process on the offscreen tests' window (isolated data folders, pinned font,
// main window of 320 x 240 client pixels at 40, 30) on a layout given on the command line; at
// the command loop's first wait a script of command ids runs as passes of the loop (command,
// post-command update, side menu), then the frame is written as a PNG or the window is held for
// the screen dump.
//
//   routix_harness frame OUT.png PROGDIR FILE ELEMENT [ID...]
//   routix_harness hold WORKDIR PROGDIR FILE ELEMENT [ID...]
// Ends with 1 when the window or a file cannot be made, 2 on wrong arguments. routix itself ends
// the process on its own failures (exit code 255, see rtp_shell.h).
#include "led_state.h"
#include "led_view.h"
#include "lyv_palette.h"
#include "rtp_display.h"
#include "rtp_shell.h"
#include "vis_holdwin.h"

namespace {

int sidemenu() { return rtp_shell().sidemenu; }

// No colour table file in the isolated environment.
void prepare() { lyvtest::harnesspalette(); }

}  // namespace

int main(int argc, char **argv) {
  static const vistest::EditorHarness h = {
      "routix_harness",        "routix",   "*runcr*", rtp_main, rtp_looppass, sidemenu,
      lyvtest::harnessresized, rtp_redraw, prepare};
  return vistest::editorharness(h, argc, argv);
}
