// artscope_harness: test driver of the CAM view (vistest::editorharness, vis_holdwin.h):
// artscope in this process on the offscreen tests' window (isolated data folders, pinned font,
// main window of 320 x 240 client pixels at 40, 30), with a data file and keyword given on the
// command line; at the command loop's first wait a script of command ids runs as passes of the
// loop, then the frame is written as a PNG or the window is held for the screen dump; or the
// message boxes and dialogs the commands open are reported for their screen dumps.
//
//   artscope_harness frame OUT.png PROGDIR FILE KEYWORD [ID...]
//   artscope_harness hold WORKDIR PROGDIR FILE KEYWORD [ID...]
//   artscope_harness dialogs WORKDIR PROGDIR FILE KEYWORD [ID...]
// KEYWORD "GERBER" or "EXCELLON" loads FILE, any other word nothing. The id 95001 opens the
// parameter dialog in its one-page layout (the layout of a window library without tab
// controls). Ends with 1 when the window or a file cannot be made, 2 on wrong arguments.
#include "cvw_params.h"
#include "cvw_shell.h"
#include "led_msg.h"
#include "led_state.h"
#include "led_view.h"
#include "lyv_palette.h"
#include "vis_holdwin.h"

namespace {

constexpr int kParamOnePage = 95001;  // the parameter dialog in its one-page layout

// One pass of the loop; the one-page parameter dialog for its id.
int looppass(int id) { return id == kParamOnePage ? cvw_paramdialogas(0) : cvw_looppass(id); }

// A pending size or paint change: the view refreshed.
void resized() { led_viewrefresh(); }

// The side menu shown after the script: the one the loop shows.
int sidemenu() { return cvw_shell().sidemenu; }

// The full redraw: the table's redraw when wired, else the start screen.
int redraw() {
  const CvwCmd *c = cvw_cmdfind(100);
  if (c && c->fn) return c->fn(100, 0, 0);
  return led_startscreen();
}

// No colour table file in the isolated environment.
void prepare() { lyvtest::harnesspalette(); }

}  // namespace

int main(int argc, char **argv) {
  static const vistest::EditorHarness h = {
      "artscope_harness", "artscope", "*rungb*", cvw_main, looppass,
      sidemenu,           resized,    redraw,    prepare};
  return vistest::editorharness(h, argc, argv);
}
