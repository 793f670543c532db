// cam_harness: test driver of the CAM processor (vistest::editorharness, vis_holdwin.h): cam in
// this process on the offscreen tests' window (isolated data folders, pinned font, main window of
// 320 x 240 client pixels at 40, 30) on a layout given on the command line; at the command
// loop's first wait a script of command ids runs as passes of the loop, then the frame is
// written as a PNG or the window is held for the screen dump.
//
//   cam_harness frame OUT.png PROGDIR FILE ELEMENT [ID...]
//   cam_harness hold WORKDIR PROGDIR FILE ELEMENT [ID...]
// (as lyt_harness). Ends with 1 when the window or a file cannot be made, 2 on wrong arguments.
#include "cmp_shell.h"
#include "led_state.h"
#include "led_view.h"
#include "lyv_palette.h"
#include "vis_holdwin.h"

namespace {

// A pending size or paint change: the view refreshed (zoomed anew while an element is loaded).
void resized() {
  if (led_st().elemclass != -1) led_st().zoompending = 1;
  led_viewrefresh();
}

// The side menu shown after the script: the miscellaneous pull-down.
int sidemenu() { return 6; }

// No colour table file in the isolated environment.
void prepare() { lyvtest::harnesspalette(); }

}  // namespace

int main(int argc, char **argv) {
  static const vistest::EditorHarness h = {"cam_harness", "cam",        "*runcam*",
                                           cmp_main,      cmp_looppass, sidemenu,
                                           resized,       led_redraw,   prepare};
  return vistest::editorharness(h, argc, argv);
}
