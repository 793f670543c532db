// Parameter dialogs built from item lists under the offscreen platform: modal runs driven by
// synthesized input from the idle routine, modeless dialogs with their callbacks, read-back and
// checks, tab pages, linked lists and fields, placement memory and names.
#include "vis_dlg.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "plq_dialog.h"
#include "vis_iact.h"
#include "vis_init.h"
#include "vis_mbox.h"
#include "vis_svc.h"
#include "vis_testenv.h"

namespace {

// The script the idle routine plays during modal runs: one step per idle call.
std::deque<std::function<void()>> script;
int idlecalls = 0;

int scriptidle() {
  ++idlecalls;
  if (!script.empty()) {
    std::function<void()> f = script.front();
    script.pop_front();
    f();
  } else if (idlecalls > 2000) {
    // A run the script did not end: close it so that the test fails instead of hanging.
    plq_dlgsynthkey(vis_dialwindow(0), 0, PLQ_KEY_ESCAPE, 0);
  }
  return 0;
}

std::vector<std::string> boxes;
int fakebox(const VisBoxReq *r) {
  boxes.push_back(r->text);
  return r->answers[r->defbutton];
}

struct Call {
  int slot, action, flag, value;
  std::string text;
};
std::vector<Call> calls;
void record(int slot, int action, int flag, int value, const char *text) {
  calls.push_back(Call{slot, action, flag, value, text ? text : ""});
}

int win() { return vis_dialwindow(0); }
int idof(int item) {
  int n;
  VisDialItem *it = vis_dialitems(0, &n);
  return it && item < n ? it[item].ctlid : 0;
}
VisDialItem &item(int i, int slot = 0) {
  int n;
  return vis_dialitems(slot, &n)[i];
}

class Dlg : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::openwindow();
    vis_initreset();
    vis_dlgreset();
    vis_clriactqueue();
    script.clear();
    boxes.clear();
    calls.clear();
    idlecalls = 0;
    vis_boxshow = fakebox;
    vis_entry.idlefn = scriptidle;
  }
  void TearDown() override {
    vis_entry.idlefn = nullptr;
    vis_boxshow = nullptr;
    vis_dlgreset();
  }
  static void okcancel() {
    vis_dialclr();
    ASSERT_EQ(vis_dialadd(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, nullptr), 0);
    ASSERT_EQ(vis_dialadd(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 5, 0, 0, 0, nullptr), 1);
  }
  static int ask(double w = 30, double h = 4, const char *title = "Test") {
    return vis_dialask(title, 0, 1.0, w, h);
  }
};

TEST_F(Dlg, OkAndCancelButtonsEndTheRun) {
  okcancel();
  script.push_back([] { plq_dlgsynthclick(win(), VIS_DLG_IDOK); });
  EXPECT_EQ(ask(), 0);
  script.push_back([] { plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL); });
  EXPECT_EQ(ask(), -1);
  script.push_back([] { plq_dlgsynthkey(win(), 0, PLQ_KEY_ESCAPE, 0); });
  EXPECT_EQ(ask(), -1);
  script.push_back([] { plq_dlgsynthclose(win()); });
  EXPECT_EQ(ask(), -1);
  EXPECT_EQ(win(), 0);
}

}  // namespace
