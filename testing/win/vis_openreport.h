// The open message box or dialog of a test driver reported for the screen dump of a check in a
// real window (win/tests/vis_boxes_xvfb_check.sh, the editors' dialog checks) and cancelled
// once the check has taken its picture.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "plq_dialog.h"
#include "plq_filedlg.h"
#include "plq_mbox.h"
#include "plq_window.h"
#include "vis_dlg.h"
#include "vis_entry.h"

namespace vistest {

// openframe: the frame on the screen of what is open now (message box, parameter or selection
// dialog, file dialog) into r (right and bottom exclusive); false when nothing is open.
inline bool openframe(PlqRect *r) {
  if (plq_boxopened()) return plq_boxrect(-1, &r->left, &r->top, &r->right, &r->bottom) == 0;
  if (int dlg = vis_dialwindow(0); dlg > 0) {
    int show;
    plq_dlgplacement(dlg, r, &show);
    return true;
  }
  if (plq_filedlgopen()) return plq_filedlgrect(&r->left, &r->top, &r->right, &r->bottom) == 0;
  return false;
}

// reportopen: one pass of a driver's idle routine for the screen dumps of boxes and dialogs.
// Once what is open has been shown for a second (*shown: tick count when it was first seen, -1
// before), writes "<kind> <x> <y> <w> <h>" (its frame on the screen) to work/ready, waits for
// work/next (the check removes ready first, then takes its picture), removes it and cancels
// the box or dialog (a dialog by its close box).
inline void reportopen(const std::string &work, const char *kind, long *shown) {
  PlqRect r;
  if (!openframe(&r)) return;
  long now = long(plq_ticks());
  if (*shown < 0) *shown = now;
  if (now - *shown < 1000) return;
  namespace fs = std::filesystem;
  {
    std::ofstream f(work + "/ready.tmp");
    f << kind << ' ' << r.left << ' ' << r.top << ' ' << r.right - r.left << ' ' << r.bottom - r.top
      << '\n';
  }
  fs::rename(work + "/ready.tmp", work + "/ready");
  while (!fs::exists(work + "/next")) {
    vis_pumpmessages();
    usleep(20000);
  }
  fs::remove(work + "/next");
  *shown = -1;
  if (plq_boxopened()) {
    plq_boxpress(-2);
  } else if (int dlg = vis_dialwindow(0); dlg > 0) {
    plq_dlgsynthclose(dlg);  // as Cancel, also in a dialog without that button
  } else {
    plq_filedlgkey(1);
  }
}

}  // namespace vistest
