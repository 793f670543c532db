// Progress reports: on the message line in the classic frame style or with the progress window
// switched off, else in the progress window (opened, kept or made again for another style).
#include <algorithm>
#include <string>

#include "plq_widgets.h"
#include "vis_frame.h"
#include "vis_mainwin.h"
#include "vis_msgline.h"
#include "vis_open.h"
#include "vis_scene.h"
#include "vis_testenv.h"

namespace {

struct Progress : ::testing::Test {
  void SetUp() override {
    vistest::openwindow();
    vis_progressterm();
    vis_msgline.text[0] = 0;
  }
  void TearDown() override {
    vis_progressterm();
    vis_progress.winon = 1;
    vis_drawframescene(0);
  }
};

TEST_F(Progress, MessageLineInTheClassicStyleOrWithTheWindowOff) {
  struct Case {
    int style, winon;
  } cases[] = {{0, 1}, {0, 0}, {1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.style * 10 + c.winon);
    vis_drawframescene(c.style);
    vis_progress.winon = c.winon;
    int count = vis_msgline.count;
    vis_progressrep("Datei 2 von 9", 0x101, 2000, 0);
    EXPECT_STREQ(vis_msgline.text, "Datei 2 von 9");
    EXPECT_EQ(vis_msgline.count, std::min(count + 1, 50));  // recorded as a status message
    EXPECT_FALSE(plq_progressinfo(-1).exists);
    EXPECT_EQ(vis_progress.exists, 0);
  }
}

TEST_F(Progress, WindowOpenedKeptAndMadeAgainForAnotherStyle) {
  vis_drawframescene(1);
  const std::string shown = vis_msgline.text;
  vis_progressrep("Element 1", 1, 2500, 30);
  ASSERT_TRUE(plq_progressinfo(-1).exists);
  EXPECT_EQ(plq_progressinfo(0).text, "Element 1");
  EXPECT_EQ(plq_progressinfo(3).pos, 2500);
  EXPECT_EQ(vis_progress.width, 30 * vis_main.charw);  // at least width characters
  EXPECT_EQ(vis_msgline.text, shown);                  // the message line is left alone
  const int made = vis_progress.created;
  // A longer text and another position keep the window; positions stay within 0..10000.
  vis_progressrep("Element 2 mit einem deutlich laengeren Text als vorher", 1, 12000, 0);
  EXPECT_EQ(vis_progress.created, made);
  EXPECT_EQ(plq_progressinfo(0).text, "Element 2 mit einem deutlich laengeren Text als vorher");
  EXPECT_EQ(plq_progressinfo(3).pos, 10000);
  // A marquee style makes a new window and leaves the position alone.
  vis_progressrep("Suche", 2, 500, 0);
  EXPECT_EQ(vis_progress.created, made + 1);
  EXPECT_EQ(vis_progress.style, 2u);
  EXPECT_EQ(plq_progressinfo(0).text, "Suche");
  EXPECT_EQ(vis_progress.pos, 0);
}

}  // namespace
