// The fixture of artscope's in-process tests: the offscreen window of the layout display's tests,
// artscope's host tables and menus, boxes answered from a list, queued menu picks and typed
// answers, and the data state set as the readers leave it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cvw_model.h"
#include "cvw_shell.h"
#include "ldm_table.h"
#include "led_state.h"
#include "led_undo.h"
#include "lyv_board.h"
#include "uli.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_testenv.h"

namespace artfx {

constexpr int LEFT = 0x10;  // button state of a queued menu pick

// Answers of the boxes shown through the platform routine, in order; their texts.
inline std::vector<int> g_answers;
inline std::vector<std::string> g_boxes;
inline int fakebox(const VisBoxReq *r) {
  g_boxes.push_back(r->text ? r->text : "");
  if (g_answers.empty()) return VIS_ANS_OK;
  int a = g_answers.front();
  g_answers.erase(g_answers.begin());
  return a;
}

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

class ArtTest : public lyvtest::LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    vistest::freshmenus();
    uli_init(0x1000, cvw_undocommit);
    cvw_registerhost();
    vis_boxshow = fakebox;
    g_answers.clear();
    g_boxes.clear();
    vis_outofmem = 0;
    vis_clrmsg();
    led_st().cmdlevel = 0;
    led_st().cmdid = -1;
    led_st().unit = 0;
    setdata(false);
    ASSERT_EQ(led_undoalloc(ldm_tab.depth), 0);
  }
  void TearDown() override {
    setdata(false);
    vis_boxshow = nullptr;
    vis_outofmem = 0;
    vis_clriactqueue();
    vis_menureset();
    vis_menudispreset();
    LyvTest::TearDown();
  }
  static std::string msg() { return vis_msgline.text; }
};

}  // namespace artfx
