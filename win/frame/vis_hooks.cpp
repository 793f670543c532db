// Services of the frame layer that the core calls. The frame layout and the interaction queue
// provide the real ones; these weak defaults let the core run (and be tested) on its own.
#include "vis_dlg.h"
#include "vis_frame.h"
#include "vis_mainwin.h"

__attribute__((weak)) void vis_redrawctrls() {}

__attribute__((weak)) int vis_storeiact(int, int, double, double, const char *, int, int, int) {
  return 0;
}

// The dialog engine moves its own windows; a test may put a recorder in its place.
__attribute__((weak)) void vis_movedialog(int slot, const VisPlacement &p) {
  vis_dialmove(slot, p);
}

__attribute__((weak)) void vis_treebuild() {}
