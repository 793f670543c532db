// Shared fixture of the settings dialog tests: the shell fixture with the dialog script played
// by the idle routine (lyv_askfx.h), message boxes answered from a list and recorded, the
// recording program iniedit (tests/ul/iniedit.opk) compiled into the test's program database,
// and the commands' results taken straight from the dispatcher's table.
#pragma once

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "ddb.h"
#include "lyt_cmd.h"
#include "lyt_shellfx.h"
#include "lyv_askfx.h"
#include "tst_run.h"
#include "ule.h"
#include "uli.h"
#include "utl_path.h"
#include "vis_testenv.h"

namespace lyttest {

class SetTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    lyvask::g_dlgscript.clear();
    savedidle_ = vis_entry.idlefn;
    vis_entry.idlefn = lyvask::dlgidle;
    savedbox_ = vis_boxshow;
    vis_boxshow = box;
    answers().clear();
    shown().clear();
  }
  void TearDown() override {
    vis_entry.idlefn = savedidle_;
    vis_boxshow = savedbox_;
    vis_dlgreset();
    lyvask::g_dlgscript.clear();
    uli_reset();
    ule_reset();
    ShellTest::TearDown();
  }

  // Message boxes: the answers given in turn (OK when the list is empty) and the texts shown.
  static std::deque<int> &answers() {
    static std::deque<int> a;
    return a;
  }
  static std::vector<std::string> &shown() {
    static std::vector<std::string> s;
    return s;
  }
  static int box(const VisBoxReq *r) {
    shown().push_back(r->text ? r->text : "");
    if (answers().empty()) return VIS_ANS_OK;
    int a = answers().front();
    answers().pop_front();
    return a;
  }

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

  // Compiles the recording program iniedit into the test's program database and starts the
  // runtime on it with the editor's system functions and host (queued input of command
  // strings).
  void installiniedit() {
    ASSERT_TRUE(tst_needprogram("opk"));
    const char *src = std::getenv("VUX_SOURCE_DIR");
    ASSERT_TRUE(src);
    std::string db = path("opkprog.vdb");
    TstRun cc = tst_runprogram(
        path(""), "opk",
        {std::string(src) + "/layout/editor/tests/ul/iniedit.opk", "-cp", "iniedit", "-ulp", db});
    ASSERT_EQ(cc.code, 0) << cc.out;
    setenv("VUX_OPKLIB", db.c_str(), 1);
    setenv("VUX_OPKNEW", path("opknew.vdb").c_str(), 1);
    utl_pathreset();
    ASSERT_EQ(uli_init(0x40, nullptr), 0);
    ule_install();
    lyt_registerhost();
  }
  // The runs of iniedit so far and the set name of the last one.
  static int iniruns() {
    int n = 0;
    return uli_vargetint("iniedit_runs", &n) == 0 ? n : 0;
  }
  static std::string iniset() {
    char buf[64] = "";
    uli_vargetstr("iniedit_set", buf, sizeof buf - 1);
    return buf;
  }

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

 private:
  int (*savedidle_)() = nullptr;
  int (*savedbox_)(const VisBoxReq *) = nullptr;
};

}  // namespace lyttest
