// Test support: the dialogs a fixture's commands open are driven by the queued steps of
// lyvask::g_dlgscript (the test driver's idle function) while the fixture runs.
#pragma once

#include "lyv_askfx.h"
#include "vis_dlg.h"
#include "vis_entry.h"
#include "vis_menu.h"
#include "vis_msgline.h"

namespace lyttest {

class DlgScripted {
 protected:
  // From SetUp: an empty script, the idle function installed, the message line empty.
  void scriptdialogs() {
    lyvask::g_dlgscript.clear();
    savedidle_ = vis_entry.idlefn;
    vis_entry.idlefn = lyvask::dlgidle;
    vis_msgreset();
  }
  // From TearDown: the idle function before, the script, dialogs and menus reset.
  void unscriptdialogs() {
    vis_entry.idlefn = savedidle_;
    lyvask::g_dlgscript.clear();
    vis_dlgreset();
    vis_menureset();
  }

 private:
  int (*savedidle_)() = nullptr;
};

}  // namespace lyttest
