// cam's value prompts with typed answers (queued text interactions take the text form): the
// length and angle prompts of the CAM programs, the number prompt with its range, the pen number
// prompt asking again, and the file type choice.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cmp_ask.h"
#include "cmp_shell.h"
#include "led_ask.h"
#include "led_state.h"
#include "lyv_board.h"
#include "rtp_ask.h"
#include "ule.h"
#include "uli.h"
#include "vis_iact.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

using lyvtest::LyvTest;

// Units per millimetre: 960 units to the inch divided by 25.4, so the answer 0.1" in LengthAnswers
// comes to 96 units.
constexpr double kMm = 37.79527559055118;
constexpr double kPi = 3.141592653589793;

class Prompts : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    uli_init(8, cmp_undocommit);
    cmp_registerhost();
    // Unit 0 makes a typed length without a suffix count as millimetres; the expected values built
    // with kMm depend on it.
    led_st().unit = 0;
    vis_clrmsg();
  }
  void TearDown() override {
    // Answers that a failed test left in the queue would otherwise be taken by the prompts of the
    // next test.
    vis_clriactqueue();
    LyvTest::TearDown();
  }
  // Queues one typed answer, to be called before the prompt that takes it. A failing ASSERT here
  // leaves only this helper, so the test itself runs on.
  static void answer(const char *t) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0), 0);
  }
  static std::string msg() { return vis_msgline.text; }
};

TEST_F(Prompts, LengthAnswers) {
  struct Case {
    const char *text;
    int flags, result;
    double value;  // units; the start value 5 when unchanged
    bool badmsg;
  } cases[] = {
      {"1.5", RTP_ASK_TEXT, 0, 1.5 * kMm, false},
      {"0.1\"", RTP_ASK_TEXT, 0, 96, false},
      {"1,25", RTP_ASK_TEXT, 0, 1.25 * kMm, false},
      {"-1", RTP_ASK_TEXT, -1, 5, true},
      {"-1", RTP_ASK_TEXT | RTP_ASK_NEG, 0, -kMm, false},
      {"@", RTP_ASK_TEXT, 1, 5, false},
      {"1.5x", RTP_ASK_TEXT, -1, 5, true},
  };
  for (const Case &c : cases) {
    vis_clrmsg();
    answer(c.text);
    // 5 matches no accepted result in the table, so a refused answer or "@" that wrote to v would
    // show up.
    double v = 5;
    EXPECT_EQ(cmp_asklength(&v, "Laenge (%f) ? ", c.flags), c.result) << c.text;
    EXPECT_NEAR(v, c.value, 1e-9) << c.text;
    // Compares both ways: the message has to appear for refused answers and stay away for the
    // others, including "@" with its result 1.
    EXPECT_EQ(msg() == "Ungueltiger numerischer Wert!", c.badmsg) << c.text << ": " << msg();
  }
}

TEST_F(Prompts, AngleAnswers) {
  struct Case {
    const char *text;
    int result;
    double angle;
  } cases[] = {
      {"90", 0, kPi / 2}, {"-90", 0, 3 * kPi / 2}, {"3.14159r", 0, 3.14159}, {"9o", -1, 1}};
  // Plain numbers are degrees and a trailing r means radians. Negative angles come back wrapped
  // into the positive turn: -90 gives 270 degrees, 3 * kPi / 2.
  for (const Case &c : cases) {
    answer(c.text);
    double a = 1;
    EXPECT_EQ(cmp_askangle(&a, "Winkel ? "), c.result) << c.text;
    EXPECT_NEAR(a, c.angle, 1e-9) << c.text;
  }
}

TEST_F(Prompts, NumberAnswersWithinTheirRange) {
  struct Case {
    const char *text;
    int result;
    double value;
  } cases[] = {{"2.5", 0, 2.5}, {"1,5", 0, 1.5}, {"10", 0, 10},   {"10.01", -1, 3},
               {"-1", -1, 3},   {"", -1, 3},     {"1.2.3", -1, 3}};
  for (const Case &c : cases) {
    answer(c.text);
    double v = 3;
    // The upper limit belongs to the range: 10 is taken, 10.01 refused with v still 3.
    EXPECT_EQ(cmp_asknumber(&v, "Massstab (%.5g) ? ", 0, 10), c.result) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST_F(Prompts, PenNumberIsAskedAgainUntilItFits) {
  // 0 and 100 lie just outside 1..99, so a single cmp_askpen call has to use up both before 5 ends
  // it.
  for (const char *t : {"0", "100", "5"}) answer(t);
  int pen = 1;
  EXPECT_EQ(cmp_askpen(&pen, 0), 0);
  EXPECT_EQ(pen, 5);
  EXPECT_EQ(vis_iactcount(), 0);  // all three answers taken
  // With the flag only 1..16; an empty answer ends without a change.
  for (const char *t : {"17", "16"}) answer(t);
  EXPECT_EQ(cmp_askpen(&pen, 1), 0);
  EXPECT_EQ(pen, 16);
  answer("");
  EXPECT_EQ(cmp_askpen(&pen, 0), -1);
  EXPECT_EQ(pen, 16);
}

TEST(CamParsers, NumberAndPenTexts) {
  struct Case {
    const char *text;
    int number, pen, penflag;  // results of the number (0..99) and pen parsers
  } cases[] = {
      {"5", 0, 0, 0},   {"16", 0, 0, 0},    {"17", 0, 0, -2},   {"0", 0, -2, -2},
      {"", -1, -1, -1}, {"2.5", 0, -2, -2}, {"-3", -2, -2, -2}, {"x", -2, -2, -2},
  };
  // -1 stands for an empty text, -2 for an unusable one. "17" passes as a number and as a pen up
  // to 99 but fails the flag's limit of 16; "2.5" is a number but no pen.
  for (const Case &c : cases) {
    double v = 0;
    int pen = 0;
    EXPECT_EQ(cmp_parsenumber(c.text, 0, 99, &v), c.number) << c.text;
    EXPECT_EQ(cmp_parsepen(c.text, 0, &pen), c.pen) << c.text;
    EXPECT_EQ(cmp_parsepen(c.text, 1, &pen), c.penflag) << c.text;
  }
}

}  // namespace
