// dgr_harness: test driver of the schematic editor (vistest::editorharness, vis_holdwin.h): dgr
// in this process on the offscreen tests' window (isolated data folders, pinned font, main window
// of 320 x 240 client pixels at 40, 30) on an element given on the command line; at the command
// loop's first wait a script of command ids runs as passes of the loop, then the frame is
// written as a PNG or the window is held for the screen dump.
//
//   dgr_harness frame OUT.png PROGDIR FILE ELEMENT [ID...]
//   dgr_harness hold WORKDIR PROGDIR FILE ELEMENT [ID...]
// Ends with 1 when the window or a file cannot be made, 2 on wrong arguments. dgr itself ends
// the process on its own failures (exit code 255, see sed_cmd.h).
#include "led_state.h"
#include "led_view.h"
#include "sed_cmd.h"
#include "sed_st.h"
#include "vis_holdwin.h"

namespace {

// A pending size or paint change: the view refreshed (zoomed anew while an element is loaded).
void resized() {
  if (led_st().elemclass != -1) led_st().zoompending = 1;
  led_viewrefresh();
}

int sidemenu() { return sed_st().sidemenu; }

}  // namespace

int main(int argc, char **argv) {
  static const vistest::EditorHarness h = {"dgr_harness", "dgr",        "*rundgr*",
                                           sed_main,      sed_looppass, sidemenu,
                                           resized,       led_redraw,   nullptr};
  return vistest::editorharness(h, argc, argv);
}
