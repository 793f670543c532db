// cam_harness: test driver of the CAM processor (vistest::editorharness, vis_holdwin.h): cam in
// this process on the offscreen tests' window (isolated data folders, pinned font, main window of
// 320 x 240 client pixels at 40, 30) on a layout given on the command line; at the command
// loop's first wait a script of command ids runs as passes of the loop, then the frame is
// written as a PNG or the window is held for the screen dump.
//
//   cam_harness frame OUT.png PROGDIR FILE ELEMENT [ID...]
//   cam_harness hold WORKDIR PROGDIR FILE ELEMENT [ID...]
// (as lyt_harness). Ends with 1 when the window or a file cannot be made, 2 on wrong arguments.
//
// For the pictures of single layers (the manufacturing data test) two variables of the
// environment:
//   CAM_HARNESS_SHOW  layer codes separated by commas: only these layers are drawn, in colour 15,
//                     filled, traces with their width, every other layer in colour 0; the frame
//                     takes the menu-bar style, whose work area fills the window's width
//   CAM_HARNESS_WINDOW "x0,y0,x1,y1": the view shows this box of the world (internal units),
//                     centred, as large as it fits
//   CAM_HARNESS_VIEW  a file that every redraw replaces by the view transform, one line:
//                     "xmin ymin ppux ppuy left bottom vieww viewh mirror" (world units, pixels
//                     per unit, the work area in the client area with rows from the bottom)
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "cmp_shell.h"
#include "led_color.h"
#include "led_state.h"
#include "led_view.h"
#include "lyv_palette.h"
#include "vis_frame.h"
#include "vis_holdwin.h"
#include "vis_view.h"

namespace {

// The side menu shown after the script: the miscellaneous pull-down.
int sidemenu() { return 6; }

// No colour table file in the isolated environment; CAM_HARNESS_SHOW leaves only its layers.
void prepare() {
  lyvtest::harnesspalette();
  const char *show = std::getenv("CAM_HARNESS_SHOW");
  if (!show) return;
  for (int l = 0; l < LED_NSIGNAL; ++l) led_setlaycolor(l, 0);
  for (int l = -1; l >= -LED_NSPECIAL; --l) led_setlaycolor(l, 0);
  for (int l = 0; l < LED_NPOWER; ++l) led_setlaycolor(768 + l, 0);
  for (int n = 0; n < LED_NDOCROWS; ++n)
    for (int side = 0; side < LED_NDOCSIDES; ++side) led_setlaycolor(1024 + 16 * n + side, 0);
  for (const char *p = show; *p;) {
    char *end = nullptr;
    int layer = static_cast<int>(std::strtol(p, &end, 10));
    if (end == p) break;
    led_setlaycolor(layer, 15);
    led_setlaypattern(layer, 1);
    p = *end == ',' ? end + 1 : end;
  }
  led_st().widthlimit = 0;
  vis_frameform.style = 1;
  led_viewrefresh();
  double x0, y0, x1, y1;
  const char *box = std::getenv("CAM_HARNESS_WINDOW");
  if (box && std::sscanf(box, "%lf,%lf,%lf,%lf", &x0, &y0, &x1, &y1) == 4 && x1 > x0 && y1 > y0) {
    const VisView &v = vis_view;
    led_setzoom(std::min(v.vieww / ((x1 - x0) * v.truex), v.viewh / ((y1 - y0) * v.truey)));
    led_viewcenter((x0 + x1) / 2, (y0 + y1) / 2);
  }
}

// The full redraw, then the view transform into CAM_HARNESS_VIEW.
int redraw() {
  int r = led_redraw();
  const char *file = std::getenv("CAM_HARNESS_VIEW");
  if (FILE *f = file ? std::fopen(file, "w") : nullptr) {
    const VisView &v = vis_view;
    std::fprintf(f, "%.9g %.9g %.9g %.9g %d %d %d %d %d\n", v.xmin, v.ymin, v.ppux, v.ppuy, v.left,
                 v.bottom, v.vieww, v.viewh, v.mirror);
    std::fclose(f);
  }
  return r;
}

}  // namespace

int main(int argc, char **argv) {
  static const vistest::EditorHarness h = {
      "cam_harness",           "cam",  "*runcam*", cmp_main, cmp_looppass, sidemenu,
      lyvtest::harnessresized, redraw, prepare};
  return vistest::editorharness(h, argc, argv);
}
