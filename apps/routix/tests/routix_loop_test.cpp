// The command loop of routix on the router tests' fixture board: the repeat request (integer
// parameter 34) runs the same command again without input for as long as it is set again, the end
// request ends the loop through the end command, and keys queued during a command run their
// programs after it.
#include "routix_routerfx.h"
#include "rtp_routix.h"
#include "ule.h"
#include "vis_view.h"

namespace {

using namespace rtxtest;

// The test's command: an entry of the side menu shown at the start (the file menu's contents
// listing), whose handler the test replaces.
constexpr int kCmd = 905;

// The test command's runs and the repetitions it asks for.
int g_runs = 0;
int g_repeats = 0;

// Sets integer parameter n through the host table, as a program's vux_setintpar does.
void setintpar(int n, int value) {
  for (int i = 0; i < ule_host.nintpars; i++)
    if (ule_host.intpars[i].number == n) ule_host.intpars[i].set(value);
}

// Sets the repeat request at every run; after g_repeats repeats it also asks for the end, which
// the loop takes in place of the next repetition. Each run switches grid-free input on, which
// every pass of the loop switches off again.
int repeating(int, int, int) {
  ++g_runs;
  EXPECT_EQ(vis_snap.off, 0) << "grid-free input left from the run before";
  setintpar(0, 1);
  setintpar(34, 1);
  if (g_runs == g_repeats + 1) led_st().closemark = 1;  // the window's close request
  return 0;
}

int queueskeys(int, int, int) {
  ++g_runs;
  vis_clriactqueue();
  for (int key : {'k', 'k', ' ', 'k'})
    EXPECT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 100, 200, nullptr, 0, key, 0), 0);
  return 0;
}

class Loop : public Router {
 protected:
  void SetUp() override {
    Router::SetUp();
    rtp_routixprofile();
    uli_init(16, led_undocommit);
    ule_install();
    rtp_registerhost();
    ASSERT_EQ(rtp_menubar(), 0);
    g_runs = g_repeats = 0;
  }
  void TearDown() override {
    rtp_cmdswire();  // the test command's own handler back
    rtp_shell().repeat = led_st().closemark = 0;
    unsetenv("VUX_OPKLIB");
    utl_pathreset();
    Router::TearDown();
  }
};

TEST_F(Loop, RepeatRequestRunsTheCommandAgainWithoutInput) {
  ASSERT_TRUE(tst_needprogram("opk"));
  ASSERT_EQ(compileprogram(
                dir_, "rtx_pick",
                "void main()\n{\n  vux_storemenuiact(1, " + std::to_string(kCmd) + ", 1);\n}\n"),
            "");
  ule_install();
  rtp_registerhost();
  for (int repeats : {1, 3}) {
    SCOPED_TRACE(repeats);
    rtp_sethandler(kCmd, repeating);
    g_runs = 0;
    g_repeats = repeats;
    // The "OPK" form's program queues one pick of the main menu; every further run comes
    // without input.
    int code = -1;
    EXPECT_EQ(rtp_mainloop(1, file_.c_str(), "rtx_pick", "OPK", &code), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(g_runs, repeats + 1);
    EXPECT_EQ(rtp_shell().lastid, 9036);  // the end request became the end command
    EXPECT_EQ(led_st().closemark, 0);
  }
}

TEST_F(Loop, KeysQueuedDuringACommandRunTheirProgramsAfterIt) {
  ASSERT_TRUE(tst_needprogram("opk"));
  const std::string log = dir_.file("keys.log");
  ASSERT_EQ(eventprogram(dir_, "ar_k", log, "\"key %d\\n\", vux_getactmenu()"), "");
  ule_install();
  rtp_registerhost();
  rtp_sethandler(kCmd, queueskeys);
  EXPECT_EQ(rtp_looppass(kCmd), 0);
  EXPECT_EQ(g_runs, 1);
  // The two keys at the head of the queue ran, outside any command; the blank runs nothing and
  // ends the run; the loop empties the queue.
  EXPECT_EQ(filelines(log), (std::vector<std::string>{"key 0", "key 0"}));
  EXPECT_EQ(vis_iactcount(), 0);
  EXPECT_EQ(led_st().cmdid, -1);
}

}  // namespace
