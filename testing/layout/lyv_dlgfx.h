// Test support of the settings dialog tests of the window programs: script steps that wait for
// the next showing of a dialog that an action or OK ended, item lookups and synthesized input on
// the running dialog, the layout faults of the running dialog, and a fixture mixin over a program's
// shell fixture with the dialog script played by the idle routine (lyv_askfx.h), message boxes
// answered from a list and recorded, and the recording program iniedit
// (apps/lyt/tests/ul/iniedit.opk) compiled into the test's program database.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "lyv_askfx.h"
#include "plq_dialog.h"
#include "plq_window.h"
#include "tst_run.h"
#include "ule.h"
#include "uli.h"
#include "utl_path.h"
#include "vis_dlg.h"
#include "vis_dlgfit.h"
#include "vis_init.h"
#include "vis_mbox.h"

namespace lyvdlg {

using lyvask::g_dlgscript;
using lyvask::idof;
using lyvask::itemof;
using lyvask::win;

// The dialog window that the last step ended (by an action or OK), until the next showing.
inline int g_endedwin = 0;
inline std::function<void()> guarded(std::function<void()> f) {
  return [f] {
    if (vis_dialended() || win() == g_endedwin) {
      g_dlgscript.push_front(guarded(f));
      return;
    }
    f();
    if (vis_dialended()) g_endedwin = win();
  };
}
// A step on a later showing of the dialog, after the steps queued so far.
inline void check(std::function<void()> f) { g_dlgscript.push_back(guarded(std::move(f))); }
// A step on the next showing, before the steps queued so far (from inside a step).
inline void then(std::function<void()> f) { g_dlgscript.push_front(guarded(std::move(f))); }

// Items of the running dialog.
inline VisDialItem &it(int index) {
  int n = 0;
  VisDialItem *items = vis_dialitems(0, &n);
  EXPECT_TRUE(items && index >= 0 && index < n) << index;
  static VisDialItem none{};
  return items && index >= 0 && index < n ? items[index] : none;
}
// The item offset places after the first item labelled label.
inline int at(const char *label, int offset = 0) {
  int i = itemof(label);
  EXPECT_GE(i, 0) << label;
  return i + offset;
}
inline bool disabled(const char *label, int offset = 0) {
  return (it(at(label, offset)).flags & VIS_DF_DISABLED) != 0;
}
inline void tab(int page) { plq_dlgsynthtab(win(), idof(0), page); }
inline void settext(const char *label, int offset, const char *text) {
  plq_dlgsettext(win(), idof(at(label, offset)), text);
}
inline void combo(const char *label, int offset, int row) {
  plq_dlgsynthcombo(win(), idof(at(label, offset)), row);
}
inline void press(const char *label, int offset = 0) {
  plq_dlgsynthclick(win(), idof(at(label, offset)));
}
inline void ok() { plq_dlgsynthclick(win(), VIS_DLG_IDOK); }
inline void cancel() { plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL); }

// The layout faults of the running dialog on each of its pages (vis_dlglayoutfaults).
inline std::vector<std::string> layoutfaults(int maxw, int maxh) {
  return vis_dlglayoutfaults(maxw, maxh);
}

// The fixture mixin over a program's shell fixture Base (which provides path()).
template <class Base>
class DlgFixture : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    g_dlgscript.clear();
    g_endedwin = 0;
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
    g_dlgscript.clear();
    uli_reset();
    ule_reset();
    Base::TearDown();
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
    const int a = answers().front();
    answers().pop_front();
    return a;
  }

  // Compiles the recording program iniedit into the test's program database and starts the
  // runtime on it for the program's module bit; host registers the program's User Language host
  // (queued input of command strings).
  void installiniedit(int module, void (*host)()) {
    ASSERT_TRUE(tst_needprogram("opk"));
    const char *src = std::getenv("VUX_SOURCE_DIR");
    ASSERT_TRUE(src);
    const std::string db = this->path("opkprog.vdb");
    TstRun cc = tst_runprogram(
        this->path(""), "opk",
        {std::string(src) + "/apps/lyt/tests/ul/iniedit.opk", "-cp", "iniedit", "-ulp", db});
    ASSERT_EQ(cc.code, 0) << cc.out;
    setenv("VUX_OPKLIB", db.c_str(), 1);
    setenv("VUX_OPKNEW", this->path("opknew.vdb").c_str(), 1);
    utl_pathreset();
    ASSERT_EQ(uli_init(module, nullptr), 0);
    ule_install();
    host();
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

 private:
  int (*savedidle_)() = nullptr;
  int (*savedbox_)(const VisBoxReq *) = nullptr;
};

}  // namespace lyvdlg
