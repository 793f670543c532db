// Shared fixture of the settings dialog tests: the shell fixture with the dialog script, the
// recorded message boxes and the recording program iniedit of the window programs' dialog tests
// (lyv_dlgfx.h), and the commands' results taken straight from the dispatcher's table.
#pragma once

#include <string>

#include "ddb.h"
#include "lyt_cmd.h"
#include "lyt_shellfx.h"
#include "lyv_dlgfx.h"
#include "vis_testenv.h"

namespace lyttest {

class SetTest : public lyvdlg::DlgFixture<ShellTest> {
 protected:
  // Runs the handler the dispatcher's table holds for id (at depth 1, as the dispatcher does)
  // and returns its result.
  static int run(int id) {
    const LytCmd *c = lyt_cmdfind(id);
    EXPECT_TRUE(c && c->fn) << id;
    if (!c || !c->fn) return -100;
    led_st().cmdlevel = 1;
    led_st().cmdid = id;
    int r = c->fn(id, c->arg1, c->arg2);
    led_st().cmdlevel = 0;
    led_st().cmdid = -1;
    return r;
  }

  // iniedit under the layout editor's module bit with its system functions and host (queued
  // input of command strings).
  void installiniedit() { DlgFixture::installiniedit(0x40, lyt_registerhost); }

  // An empty design file.
  static int writeddb(const std::string &f) {
    DdbHandle h = ddb_open(f.c_str(), 1);
    return h < 0 ? -1 : ddb_close(h);
  }
  // Queues a text answer with the use flag (as a program does).
  static void queuetext(const char *text) { vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, text, 0, 0, 0); }
  static std::string msgline() { return vis_msgline.text; }
  // Index of the item of the running dialog with this label, -1 when none.
  static int dlgitem(const char *label) { return lyvask::itemof(label); }
};

}  // namespace lyttest
