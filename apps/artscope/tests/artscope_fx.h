// The fixture of artscope's in-process tests: the offscreen window of the layout display's tests,
// artscope's host tables and menus, boxes answered from a list, queued menu picks and typed
// answers, and the data state set as the readers leave it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cvw_model.h"
#include "cvw_shell.h"
#include "led_state.h"
#include "lyv_board.h"
#include "tst_shell.h"
#include "tst_shellfx.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_testenv.h"

namespace artfx {

constexpr int LEFT = 0x10;  // button state of a queued menu pick

// The answers the boxes shown get, in order; their texts (tst_shell.h).
inline std::vector<int> &g_answers = tst_boxanswers;
inline std::vector<std::string> &g_boxes = tst_boxtexts;

// Loaded data as the readers leave them: the data state only.
inline void setdata(bool on) {
  cvw_model.loadedclass = on ? CVW_DATACLASS : -1;
  cvw_syncdata();
}

// A queued pick of popup entry e; a queued typed answer.
inline void pick(int e) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, e, 0, LEFT), 0);
}
inline void answer(const char *t) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0), 0);
}

class ArtTest : public TstShellTest<0x1000, cvw_undocommit, cvw_registerhost> {
 protected:
  void SetUp() override {
    TstShellTest::SetUp();
    led_st().unit = 0;
    setdata(false);
  }
  void TearDown() override {
    setdata(false);
    TstShellTest::TearDown();
  }
};

}  // namespace artfx
