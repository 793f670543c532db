// The idle routine: refresh after a size event, recentring after a scroll, and the close
// request at the main menu, during a command answered no, and answered yes (the process ends
// with exit code 0 after the exit event program).
#include <cstdio>
#include <string>
#include <vector>

#include "led_idle.h"
#include "lyv_board.h"
#include "vis_iact.h"
#include "vis_input.h"
#include "vis_open.h"
#include "vis_pointer.h"
#include "vis_svc.h"

namespace {

std::vector<int> g_events;

int f_runulprog(int, int code, const char *) {
  g_events.push_back(code);
  std::fprintf(stderr, "event %d\n", code);
  return 0;
}

class Idle : public lyvtest::LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    led_shellops().runulprog = f_runulprog;
    g_events.clear();
    vis_clriactqueue();
    vis_closereq();
  }
  void TearDown() override {
    vis_clriactqueue();
    vis_svc.posted = -1;
    vis_svc.postedflag = 0;
    LyvTest::TearDown();
  }
  // A close request as the window procedure records it.
  static void requestclose() {
    plq_synthclose();
    vis_pumpmessages();
  }
};

TEST_F(Idle, SizeEventRefreshesWithTheZoomEvent) {
  vis_open.redrawreq = 1;
  auto r = rec([] { EXPECT_EQ(led_idle(), 0); });
  EXPECT_EQ(g_events, std::vector<int>{16388});
  EXPECT_EQ(led_st().zoompending, 0);
  EXPECT_GT(count(r, "clearscreen"), 0);
  // Nothing pending: no redraw.
  g_events.clear();
  r = rec([] { led_idle(); });
  EXPECT_EQ(count(r, "clearscreen"), 0);
  EXPECT_TRUE(g_events.empty());
}

TEST_F(Idle, ScrollRecentres) {
  VisScrollBar h = vis_input.hbar, v = vis_input.vbar;
  vis_input.hbar = {1, 10000, 0};
  vis_input.vbar = {1, 10000, 10000};
  vis_input.viewcmd = VIS_VIEW_SCROLL;
  led_idle();
  EXPECT_DOUBLE_EQ(led_st().viewx, vis_pointer.viewx);
  EXPECT_DOUBLE_EQ(led_st().viewy, vis_pointer.viewy);
  EXPECT_NE(led_st().viewx, 2000);
  vis_input.hbar = h, vis_input.vbar = v;
}

TEST_F(Idle, CloseRequestAtTheMainMenuPostsTheEndCommand) {
  requestclose();
  EXPECT_EQ(led_idle(), 0);
  EXPECT_EQ(led_st().closemark, 1);
  EXPECT_EQ(vis_svc.posted, -1);
  EXPECT_EQ(vis_svc.postedflag, 1);
  EXPECT_TRUE(g_events.empty());
}

TEST_F(Idle, CloseRequestDuringACommandAnsweredNo) {
  led_st().cmdlevel = 1;
  vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "n", 0, 0, 0);
  requestclose();
  EXPECT_EQ(led_idle(), 0);
  EXPECT_EQ(led_st().closemark, 0);
  EXPECT_TRUE(g_events.empty());
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(Idle, CloseRequestDuringACommandAnsweredYesEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        led_st().cmdlevel = 1;
        vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "j", 0, 0, 0);
        requestclose();
        led_idle();
        std::fprintf(stderr, "still running\n");
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(0), "event 16395");
}

}  // namespace
