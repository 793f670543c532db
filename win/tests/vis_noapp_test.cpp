// The waits of library code run without the process entry (tools, fuzz targets): with no
// application object nothing can deliver a key, so every prompt takes its cancel answer at once,
// as in a headless run, instead of polling for ever; a queued answer still decides first. This
// program never creates the application object.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plq_window.h"
#include "vis_iact.h"
#include "vis_noanswer.h"
#include "vis_prompt.h"

namespace {

struct NoApp : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(plq_hasapp(), 0);
    ASSERT_EQ(vis_unattended, 0);
    vis_clriactqueue();
    vis_abortcount = 0;
  }
  void TearDown() override {
    vis_clriactqueue();
    vis_abortcount = 0;
  }
};

TEST_F(NoApp, PromptsTakeTheirCancelAnswerAtOnce) {
  struct Case {
    const char *what;
    std::string (*ask)();
    std::string answer;
  } cases[] = {
      {"text read",
       [] {
         char a[41] = "x";
         vis_readtext("Netzname ? ", a, 40);
         return std::string(a);
       },
       std::string(1, char(VIS_CANCELCHAR))},
      {"formatted text read",
       [] {
         char a[9] = "x";
         vis_readtextf("%s ? ", a, 8, "Name");
         return std::string(a);
       },
       std::string(1, char(VIS_CANCELCHAR))},
      {"key wait", [] { return std::to_string(vis_waitkey(0)); }, "0"},
  };
  for (const Case &c : cases) {
    const int before = vis_noanswers;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(c.ask(), c.answer) << c.what;
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("(Abbrechen)"), std::string::npos)
        << c.what;
    EXPECT_EQ(vis_noanswers, before + 1) << c.what;
    vis_abortcount = 0;
  }
}

TEST_F(NoApp, AQueuedAnswerStillDecidesFirst) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "n1", 0, 0, 0), 0);
  const int before = vis_noanswers;
  char a[41] = "";
  ::testing::internal::CaptureStderr();
  vis_readtext("Netzname ? ", a, 40);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_STREQ(a, "n1");
  EXPECT_EQ(vis_noanswers, before);
}

}  // namespace
