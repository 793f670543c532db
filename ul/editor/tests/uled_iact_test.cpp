// Interaction queue, interactive input, messages and boxes: the store functions' checks, use and
// front bits, kind mismatches, queued point reads, text reads, number texts, questions answered
// by queued texts and by synthesized clicks, progress reports.
#include <string>
#include <vector>

#include "uled_host.h"
#include "vis_msgline.h"
#include "vis_pointer.h"

namespace {

// The boxes shown; the fake user presses the default button.
std::vector<VisBoxReq> shown;
// Stands in for the box display: it records the request and answers at once, so the size of shown
// tells whether the user was asked.
int fakebox(const VisBoxReq *r) {
  shown.push_back(*r);
  return r->answers[r->defbutton];
}

// Installs the fake box after the base set-up and removes it again, since vis_boxshow is global
// and would otherwise leak into other tests.
class Iact : public Uled {
 protected:
  void SetUp() override {
    Uled::SetUp();
    shown.clear();
    vis_boxshow = fakebox;
  }
  void TearDown() override {
    vis_boxshow = nullptr;
    Uled::TearDown();
  }
  // Peeking leaves the entry in the queue; an entry without text, or an empty queue, gives "".
  static std::string firsttext() {
    char *t = nullptr;
    vis_peekiact(nullptr, nullptr, nullptr, nullptr, &t, nullptr, nullptr, nullptr);
    return t ? t : "";
  }
};

// The rows sit on both sides of the limits, for example 15 accepted and 16 refused in the fourth
// mouse argument. A refusal is silent: the call still ends with rc 0, and the queue count alone
// shows it.
TEST_F(Iact, StoreFunctionsCheckTheirArguments) {
  C c;
  struct Case {
    const char *fn;
    std::vector<UliCell> args;
    int queued;
  } cases[] = {
      {"vux_storemouseiact", {C::I(4), C::D(0), C::D(0), C::I(0), C::I(1)}, 0},
      {"vux_storemouseiact", {C::I(1), C::D(0), C::D(0), C::I(16), C::I(1)}, 0},
      {"vux_storemouseiact", {C::I(1), C::D(0), C::D(0), C::I(15), C::I(4)}, 0},
      {"vux_storemouseiact", {C::I(1), C::D(0), C::D(0), C::I(15), C::I(3)}, 1},
      {"vux_storetextiact", {C::I(-1), C::S("j")}, 0},
      {"vux_storetextiact", {C::I(3), C::S("j")}, 1},
      {"vux_storemenuiact", {C::I(1), C::I(-1), C::I(1)}, 0},
      {"vux_storemenuiact", {C::I(1), C::I(2), C::I(0)}, 0},
      {"vux_storemenuiact", {C::I(1), C::I(2), C::I(3)}, 1},
      {"vux_storekeyiact", {C::I(5), C::I(13)}, 0},
      {"vux_storekeyiact", {C::I(0), C::I(13)}, 1},
  };
  for (auto &k : cases) {
    // The count is compared as an absolute number, so each row must start from an empty queue.
    vis_clriactqueue();
    c.call(k.fn, k.args);
    EXPECT_EQ(c.rc, 0);
    EXPECT_EQ(vis_iactcount(), k.queued) << k.fn << " " << c.arg(1)->ival;
  }
}

// In the first argument bit 1 makes an entry usable and bit 2 puts it at the front. A key stored
// with 0 is queued but peeks as 0; with 1 it peeks as its kind, 4.
TEST_F(Iact, UseAndFrontBitsAndPeek) {
  C c;
  EXPECT_EQ(c.ri("vux_peekiact", {}), 0);
  c.call("vux_storekeyiact", {C::I(0), C::I(13)});
  EXPECT_EQ(c.ri("vux_peekiact", {}), 0);
  vis_clriactqueue();
  c.call("vux_storekeyiact", {C::I(1), C::I(13)});
  EXPECT_EQ(c.ri("vux_peekiact", {}), 4);
  vis_clriactqueue();
  c.call("vux_storetextiact", {C::I(1), C::S("a")});
  c.call("vux_storetextiact", {C::I(1), C::S("b")});
  // 3 sets both bits, so "c" overtakes "a" and "b"; the menu entry stored next overtakes "c" in
  // the same way.
  c.call("vux_storetextiact", {C::I(3), C::S("c")});
  EXPECT_EQ(firsttext(), "c");
  EXPECT_EQ(c.ri("vux_peekiact", {}), 2);
  c.call("vux_storemenuiact", {C::I(3), C::I(4), C::I(2)});
  EXPECT_EQ(c.ri("vux_peekiact", {}), 3);
  int value = 0, state = 0;
  vis_peekiact(nullptr, nullptr, nullptr, nullptr, nullptr, &value, nullptr, &state);
  EXPECT_EQ(value, 4);
  // The third menu argument, 2, arrives as 64 in the state.
  EXPECT_EQ(state, 64);
}

TEST_F(Iact, MouseWithKeyAndUnsnappedPointRead) {
  C c;
  // The sixth argument is optional: given, it travels as the key and the state reads 128.
  c.call("vux_storemouseiact", {C::I(1), C::D(0), C::D(0), C::I(1), C::I(0), C::I('x')});
  int key = 0, state = 0;
  vis_peekiact(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &key, &state);
  EXPECT_EQ(key, 'x');
  EXPECT_EQ(state, 128);
  vis_clriactqueue();
  c.call("vux_storemouseiact", {C::I(1), C::D(0.01), C::D(0.02), C::I(2), C::I(1)});
  EXPECT_EQ(c.ri("vux_peekiact", {}), 1);
  vis_useiactmouse();  // a point request of the editor
  EXPECT_EQ(vis_getinput() & 0x70, 16);
  // The pointer is kept in internal units, while the entry was stored in metres.
  EXPECT_NEAR(vis_pointer.x * ULI_TOMETRES, 0.01, 1e-9);
  EXPECT_NEAR(vis_pointer.y * ULI_TOMETRES, 0.02, 1e-9);
  EXPECT_EQ(vis_iactcount(), 0);
}

// The question wants a text but finds a menu entry in front. The whole queue is dropped, including
// the fitting "j" behind it, which would have answered 1; the box then returns its default.
TEST_F(Iact, KindMismatchEmptiesTheQueue) {
  C c;
  c.call("vux_storemenuiact", {C::I(1), C::I(0), C::I(1)});
  c.call("vux_storetextiact", {C::I(1), C::S("j")});
  EXPECT_EQ(c.ri("vux_msgboxverify", {C::S("Loeschen?"), C::S("")}), 0);  // default "Nein"
  EXPECT_EQ(vis_iactcount(), 0);
  EXPECT_EQ(shown.size(), 1u);  // the user was asked
}

TEST_F(Iact, PointInputRedrawsAfterTheTextScreen) {
  C c;
  // With the text screen open, the drawing has to be refreshed before a point can be picked, so
  // refresh() must come first in the log.
  ted().textscreen = 1;
  EXPECT_EQ(c.ri("vux_inpoint", {C::D(0), C::D(0), C::D(0), C::D(0), C::I(-17)}), 0);
  EXPECT_EQ(ted().calls, (std::vector<std::string>{"refresh()", "inpoint(-17)"}));
  EXPECT_DOUBLE_EQ(c.ad(3), 0.001);
  EXPECT_DOUBLE_EQ(c.ad(4), 0.002);
  // Without the host's hook the call reports -1 instead of reading a point.
  ule_host.inpoint = nullptr;
  EXPECT_EQ(c.ri("vux_inpoint", {C::D(0), C::D(0), C::D(0), C::D(0), C::I(0)}), -1);
}

TEST_F(Iact, ReadTextWithoutLengthAsksNothing) {
  C c;
  c.call("vux_storetextiact", {C::I(1), C::S("abc")});
  // Length 0 returns an empty string, still of string type, and leaves the queued text for the
  // next reader.
  EXPECT_EQ(c.rs("vux_readtext", {C::S("Name ? "), C::I(0)}), "");
  EXPECT_EQ(c.res->type, ULI_STR);
  EXPECT_EQ(vis_iactcount(), 1);
  // The text is cut to the length asked for, but the entry is used up whole; the "c" is lost.
  EXPECT_EQ(c.rs("vux_readtext", {C::S("Name ? "), C::I(2)}), "ab");
  EXPECT_EQ(vis_iactcount(), 0);
}

// Trailing zeros are dropped down to one decimal, so 2 with 3 decimals gives "2.0", while 0
// decimals give no point at all. A value rounding to zero loses its minus sign, and a negative
// count of decimals gives "".
TEST_F(Iact, NumberTexts) {
  C c;
  struct Case {
    double v;
    int dec;
    const char *text;
  } cases[] = {{-0.04, 1, "0.0"}, {1.25, 3, "1.25"}, {7, 0, "7"},     {2.5, 3, "2.5"},
               {2, 3, "2.0"},     {-0.4, 0, "0"},    {1e300, 40, ""}, {1, -1, ""}};
  for (const Case &k : cases) {
    std::string t = c.rs("vux_numstring", {C::D(k.v), C::I(k.dec)});
    // The full text has over 300 digits, so just its beginning is compared and the table's text is
    // ignored.
    if (k.v == 1e300)
      EXPECT_EQ(t.substr(0, 4), "1000");
    else
      EXPECT_EQ(t, k.text) << k.v;
  }
}

TEST_F(Iact, QuestionsTakeQueuedTextsAndClicks) {
  C c;
  struct Case {
    const char *answer;
    int verify, quit;
  } cases[] = {{"J", 1, 1}, {"j", 1, 1}, {"x", 0, -1}, {"n", 0, 0}};
  // Each question uses up one queued text, so the answer is stored twice. An unknown answer such
  // as "x" counts as no in the first question but as quit, -1, in the second.
  for (const Case &k : cases) {
    c.call("vux_storetextiact", {C::I(1), C::S(k.answer)});
    EXPECT_EQ(c.ri("vux_msgboxverify", {C::S("T"), C::S("")}), k.verify) << k.answer;
    c.call("vux_storetextiact", {C::I(1), C::S(k.answer)});
    EXPECT_EQ(c.ri("vux_msgboxverifyquit", {C::S("T"), C::S("")}), k.quit) << k.answer;
  }
  EXPECT_TRUE(shown.empty());
  // Synthesized clicks on the default button: "Nein" unless integer 52 is 0; reset to -1.
  EXPECT_EQ(c.ri("vux_msgboxverify", {C::S("T"), C::S("")}), 0);
  // Selects the default button for the next box; showing the box sets the parameter back to -1, as
  // the query below confirms.
  EXPECT_EQ(c.ri("vux_setintpar", {C::I(52), C::I(0)}), 0);
  EXPECT_EQ(c.ri("vux_msgboxverify", {C::S("T"), C::S("")}), 1);
  c.call("vux_getintpar", {C::I(52), C::I(0)});
  EXPECT_EQ(c.ai(2), -1);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].defbutton, 0);
  // The argument check comes before the box, so the number of boxes shown stays at 2.
  EXPECT_EQ(c.ri("vux_msgboxverify", {C::S("T")}), -1);  // missing argument
  EXPECT_EQ(shown.size(), 2u);
}

TEST_F(Iact, ProgressAndMessageLine) {
  C c;
  // The limits from both sides: mode 258 passes and 259 fails, position 10000 passes and 10001
  // fails, and a negative mode or extra value is refused.
  struct Case {
    int mode, pos, extra, rc;
  } cases[] = {{1, 10001, 0, -1}, {259, 0, 0, -1}, {-1, 0, 0, -1},
               {0, 0, -1, -1},    {0, 0, 0, 0},    {258, 10000, 5, 0}};
  // With the progress window off, the report's text is looked for on the message line below.
  vis_progress.winon = 0;
  for (const Case &k : cases)
    EXPECT_EQ(c.ri("vux_msgprogressrep", {C::S("Lauf"), C::I(k.mode), C::I(k.pos), C::I(k.extra)}),
              k.rc)
        << k.mode << " " << k.pos;
  EXPECT_STREQ(vis_msgline.text, "Lauf");
  c.call("vux_prtdialog", {C::S("Hallo")});
  EXPECT_STREQ(vis_msgline.text, "Hallo");
  // Called without an argument, it clears the line.
  c.call("vux_prtdialog", {});
  EXPECT_STREQ(vis_msgline.text, "");
  EXPECT_EQ(c.ri("vux_msgprogressinit", {}), -1);
  EXPECT_EQ(c.ri("vux_sendmsg", {C::S("x"), C::I(1)}), 1);
  EXPECT_EQ(c.rs("vux_getmsg", {}), "");
  EXPECT_EQ(c.ri("vux_setclipboard", {C::S("")}), -1);
}

}  // namespace
