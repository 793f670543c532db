// lyt_harness: test driver of the layout editor (vistest::editorharness, vis_holdwin.h): lyt in
// this process on the offscreen tests' window (isolated data folders, pinned font, main window of
// 320 x 240 client pixels at 40, 30) on a layout given on the command line; at the command
// loop's first wait a script of command ids runs as passes of the loop (command, post-command
// update, side menu), then the frame is written as a PNG or the window is held for the screen
// dump.
//
//   lyt_harness frame OUT.png PROGDIR FILE ELEMENT [ID...]
//     writes the frame to OUT.png and ends with 0
//   lyt_harness hold WORKDIR PROGDIR FILE ELEMENT [ID...]
//     writes WORKDIR/frame.png; once the window had time to be shown prints the screen's size,
//     writes "<x> <y> <w> <h>" (the client area on the screen) to WORKDIR/ready and serves the
//     window until WORKDIR/stop appears, then ends with 0
// Ends with 1 when the window or a file cannot be made, 2 on wrong arguments. lyt itself ends
// the process on its own failures (exit code 255, see lyt_cmd.h).
#include "led_state.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyv_palette.h"
#include "vis_holdwin.h"

namespace {

int sidemenu() { return lyt_loop().sidemenu; }

// No colour table file in the isolated environment.
void prepare() { lyvtest::harnesspalette(); }

}  // namespace

int main(int argc, char **argv) {
  static const vistest::EditorHarness h = {
      "lyt_harness",           "lyt",      "*runlyt*", led_main, lyt_looppass, sidemenu,
      lyvtest::harnessresized, led_redraw, prepare};
  return vistest::editorharness(h, argc, argv);
}
