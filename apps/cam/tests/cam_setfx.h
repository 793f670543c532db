// Test support of cam's settings commands and dialogs: cam's menus, runtime and start values,
// queued answers (texts, popup entries, points), a redraw counter in place of the display's
// redraw, the message boxes answered from a list and recorded, and the dialog script that the
// idle routine plays (one step per dialog window shown).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "cmp_params.h"
#include "cmp_setdlg.h"
#include "cmp_shell.h"
#include "led_state.h"
#include "lyv_askfx.h"
#include "lyv_board.h"
#include "plq_dialog.h"
#include "plq_window.h"
#include "tst_run.h"
#include "ule.h"
#include "uli.h"
#include "utl_path.h"
#include "vis_dlg.h"
#include "vis_entry.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_testenv.h"

namespace camset {

constexpr double MM = CMP_MM;
constexpr int LEFT = 0x10;  // button state of a queued menu pick
constexpr char NUMERR[] = "Ungueltiger numerischer Wert!";

inline int g_redraws = 0;
inline int countredraw() { return ++g_redraws; }

inline std::vector<std::string> g_boxes;  // texts of the message boxes shown
inline std::deque<int> g_boxanswers;      // their answers (VIS_ANS_OK when none is left)
inline int recordbox(const VisBoxReq *r) {
  g_boxes.push_back(r->text ? r->text : "");
  if (g_boxanswers.empty()) return VIS_ANS_OK;
  int a = g_boxanswers.front();
  g_boxanswers.pop_front();
  return a;
}

// One script step per dialog window: each step ends its dialog (or leaves it to the next one
// by changing it); the next step waits for the next window.
inline std::deque<std::function<void()>> g_steps;
inline int g_lastwin = 0;
inline int stepidle() {
  static uint32_t start = plq_ticks();
  int w = vis_dialwindow(0);
  if (w && w != g_lastwin && !g_steps.empty()) {
    g_lastwin = w;
    std::function<void()> f = g_steps.front();
    g_steps.pop_front();
    f();
    start = plq_ticks();
  } else if (w && plq_ticks() - start > 5000) {
    ADD_FAILURE() << "a dialog left waiting";  // ended with Escape instead of hanging
    plq_dlgsynthkey(w, 0, PLQ_KEY_ESCAPE, 0);
    start = plq_ticks();
  }
  return 0;
}
using lyvask::idof;
using lyvask::win;
// Index of the first item with this label at or after from, -1 when none.
inline int itemof(const char *label, int from = 0) {
  int n;
  VisDialItem *it = vis_dialitems(0, &n);
  for (int i = from; it && i < n; ++i)
    if (std::string(it[i].label) == label) return i;
  return -1;
}
inline VisDialItem *items() {
  int n;
  return vis_dialitems(0, &n);
}
inline void click(const char *label) { plq_dlgsynthclick(win(), idof(itemof(label))); }
inline void ok() { plq_dlgsynthclick(win(), VIS_DLG_IDOK); }
inline void cancel() { plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL); }
inline void settext(int item, const char *text) { plq_dlgsettext(win(), idof(item), text); }
inline std::string gettext(int item) { return plq_dlggettext(win(), idof(item)); }
// The field that follows the label.
inline int fieldof(const char *label) { return itemof(label) + 1; }

class Settings : public lyvtest::LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    vistest::freshmenus();
    setenv("VUX_CAMLIB", path("cam.dat").c_str(), 1);
    unsetenv("VUX_ALTCONF");
    utl_pathreset();
    uli_init(8, cmp_undocommit);
    cmp_registerhost();
    ASSERT_EQ(cmp_defaults(), 0);
    cmp_setcmdswire();
    ASSERT_EQ(cmp_menubar(), 0);
    led_st().cmdlevel = 0;
    led_st().cmdid = -1;
    g_redraws = 0;
    savedredraw_ = led_shellops().redraw;
    led_shellops().redraw = countredraw;
    g_boxes.clear();
    g_boxanswers.clear();
    vis_boxshow = recordbox;
    g_steps.clear();
    g_lastwin = 0;
    savedidle_ = vis_entry.idlefn;
    vis_entry.idlefn = stepidle;
    vis_clriactqueue();
    vis_clrmsg();
  }
  void TearDown() override {
    vis_entry.idlefn = savedidle_;
    g_steps.clear();
    vis_dlgreset();
    vis_boxshow = nullptr;
    led_shellops().redraw = savedredraw_;
    vis_clriactqueue();
    vis_menureset();
    vis_menudispreset();
    unsetenv("VUX_CAMLIB");
    utl_pathreset();
    LyvTest::TearDown();
  }
  static std::string msg() { return vis_msgline.text; }
  static void text(const char *t) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0), 0);
  }
  static void pick(int entry) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, LEFT), 0);
  }
  static void step(std::function<void()> f) { g_steps.push_back(std::move(f)); }

 private:
  int (*savedredraw_)() = nullptr;
  int (*savedidle_)() = nullptr;
};

// Settings with the recording programs iniedit (apps/lyt/tests/ul) and toolbar
// (apps/cam/tests/ulrec) compiled by opk into the test's program database, the runtime
// started on it.
class Recording : public Settings {
 protected:
  void installrecorders() {
    ASSERT_TRUE(tst_needprogram("opk"));
    const char *src = std::getenv("VUX_SOURCE_DIR");
    ASSERT_TRUE(src);
    std::string db = path("opkprog.vdb");
    const std::string progs[2][2] = {{"/apps/lyt/tests/ul/iniedit.opk", "iniedit"},
                                     {"/apps/cam/tests/ulrec/toolbar.opk", "toolbar"}};
    for (const auto &pr : progs) {
      TstRun cc =
          tst_runprogram(path(""), "opk", {std::string(src) + pr[0], "-cp", pr[1], "-ulp", db});
      ASSERT_EQ(cc.code, 0) << cc.out;
    }
    setenv("VUX_OPKLIB", db.c_str(), 1);
    setenv("VUX_OPKNEW", path("opknew.vdb").c_str(), 1);
    utl_pathreset();
    ASSERT_EQ(uli_init(8, cmp_undocommit), 0);
    ule_install();
    cmp_registerhost();
  }
  void installiniedit() { installrecorders(); }
  void TearDown() override {
    unsetenv("VUX_OPKLIB");
    unsetenv("VUX_OPKNEW");
    uli_reset();
    ule_reset();
    Settings::TearDown();
  }
  static int runs(const char *var) {
    int n = 0;
    return uli_vargetint(var, &n) == 0 ? n : 0;
  }
  static int iniruns() { return runs("iniedit_runs"); }
  static std::string iniset() {
    char buf[64] = "";
    uli_vargetstr("iniedit_set", buf, sizeof buf - 1);
    return buf;
  }
};

}  // namespace camset
