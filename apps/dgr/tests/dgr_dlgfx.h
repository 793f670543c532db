// Shared fixture of dgr's dialog tests: the shell fixture with the dialog script, recorded
// message boxes and the recording iniedit of the window programs' dialog tests (lyv_dlgfx.h),
// and the commands' handlers run as the dispatcher runs them.
#pragma once

#include "dgr_shellfx.h"
#include "lyv_dlgfx.h"
#include "vis_iact.h"

namespace dgrdlg {

using namespace lyvdlg;

class DlgTest : public DlgFixture<dgrtest::ShellTest> {
 protected:
  // Runs the handler of id as the dispatcher does (depth 1) and returns its result.
  static int run(int id) {
    const SedCmd *c = sed_cmdfind(id);
    EXPECT_TRUE(c && c->fn) << id;
    if (!c || !c->fn) return -100;
    led_st().cmdlevel = 1;
    led_st().cmdid = id;
    const int r = c->fn(id, c->arg1, c->arg2);
    led_st().cmdlevel = 0;
    led_st().cmdid = -1;
    return r;
  }
  // iniedit under dgr's module bit, with the queued input of command strings.
  void installiniedit() {
    DlgFixture::installiniedit(128, [] { uli_host.iactappend = vis_storeiact; });
  }
};

}  // namespace dgrdlg
