// Text reads on the message line, key waits and the text input dialog, driven by queued answers
// and by key presses and button clicks synthesized from the program's idle routine.
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "plq_textwin.h"
#include "vis_iact.h"
#include "vis_mainwin.h"
#include "vis_msgline.h"
#include "vis_open.h"
#include "vis_popup.h"
#include "vis_prompt.h"
#include "vis_testenv.h"
#include "vis_view.h"

namespace {

// What the idle routine does on its next calls: one step per call.
std::deque<std::function<void()>> script;
int idlecalls = 0;

int scriptidle() {
  ++idlecalls;
  if (!script.empty()) {
    auto step = script.front();
    script.pop_front();
    step();
  }
  return 0;
}

void key(int k) {
  script.push_back([k] {
    plq_synthkey(k, 1, 0, 0);
    plq_synthkey(k, 0, 0, 0);
  });
}

void keys(const char *s) {
  for (; *s; ++s) key(static_cast<unsigned char>(*s));
}

struct Read : ::testing::Test {
  void SetUp() override {
    vistest::openwindow();
    vis_openwin();
    script.clear();
    idlecalls = 0;
    vis_entry.idlefn = scriptidle;
    vis_clriactqueue();
    vis_abortcount = 0;
  }
  void TearDown() override {
    vis_entry.idlefn = nullptr;
    script.clear();
    vis_clriactqueue();
    vis_abortcount = 0;
    plq_editclose();
  }
  static std::string read(const char *prompt, int max) {
    char buf[256];
    std::memset(buf, 'Z', sizeof buf);
    vis_readtext(prompt, buf, max);
    return buf;
  }
};

TEST_F(Read, TypedAnswerWithEditingRules) {
  struct Case {
    const char *typed;
    int max;
    const char *want;
  } cases[] = {
      {"abc\bd\r", 20, "abd"},
      {"\b\bxy\r", 20, "xy"},  // Backspace on an empty answer does nothing
      {"abcdef\r", 3, "abc"},  // characters beyond the limit are ignored
      {"a\x01"
       "b\r",
       20, "ab"},  // other keys are ignored
  };
  for (const Case &c : cases) {
    keys(c.typed);
    EXPECT_EQ(read("%Name ? ", c.max), c.want) << c.typed;
    EXPECT_STREQ(vis_msgline.text, "");  // the line is cleared after the read
  }
  // While typing the kept message text is the prompt (without its "!") and the answer.
  std::string seen;
  keys("ok");
  script.push_back([&] { seen = vis_msgline.text; });
  key('\r');
  EXPECT_EQ(read("!Wert ? ", 20), "ok");
  EXPECT_EQ(seen, "Wert ? ok");
}

TEST_F(Read, EscapeCancelsThisAndTheNextFiveReads) {
  keys("ab\x1b");
  EXPECT_EQ(read("Name ? ", 20), "\x03");
  EXPECT_EQ(vis_abortcount, 5);
  int before = idlecalls;
  EXPECT_EQ(read("Name ? ", 20), "\x03");
  EXPECT_EQ(read("Name ? ", 0), "");  // the cancelled answer cut to the maximum
  for (int i = 0; i < 3; ++i) EXPECT_EQ(vis_waitkey(0) & 0xFF, 0);
  EXPECT_EQ(idlecalls, before);  // none of them waited
  EXPECT_EQ(vis_abortcount, 0);
  key('q');
  EXPECT_EQ(vis_waitkey(0), 'q');
  key(0x1b);
  EXPECT_EQ(vis_waitkey(0), 0);
  EXPECT_EQ(vis_abortcount, 5);
}

TEST_F(Read, QueuedAnswersComeFirst) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "Hallo Welt", 0, 0, 0), 0);
  vis_statmsg("vorher");
  vis_prompt("Frage ? ");  // an answer is waiting: nothing is shown
  EXPECT_STREQ(vis_msgline.text, "vorher");
  EXPECT_EQ(read("Frage ? ", 5), "Hallo");
  EXPECT_EQ(idlecalls, 0);
  ASSERT_EQ(vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, 'k', 0), 0);
  EXPECT_EQ(vis_waitkey(0), 'k');
  char text[32] = "alt";
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "neu", 0, 0, 0), 0);
  vis_readedittext("Text ? ", text, 31);
  EXPECT_STREQ(text, "neu");
  EXPECT_EQ(plq_editopened(), 0);
}

TEST_F(Read, TextDialog) {
  // Single-line in name mode: the typed text replaces the selected default.
  char text[64] = "alt";
  script.push_back([] { plq_edittype("Ab c*d?"); });
  script.push_back([] { plq_editpress(PLQ_EDIT_OK); });
  vis_readedittext("%Name ? ", text, 63);
  EXPECT_STREQ(text, "ab_c_d_");
  EXPECT_EQ(plq_editopened(), 0);

  // The formatted form keeps the leading "%".
  std::strcpy(text, "");
  script.push_back([] { plq_edittype("X Y"); });
  script.push_back([] { plq_editpress(PLQ_EDIT_OK); });
  vis_readedittextf("%%Name %d ? ", text, 63, 3);
  EXPECT_STREQ(text, "x_y");

  // Multi-line: a bare LF of the default is shown as a line end and comes back as CR LF.
  std::strcpy(text, "a\nb");
  script.push_back([] { plq_editpress(PLQ_EDIT_OK); });
  vis_readedittext("!Notiz", text, 63);
  EXPECT_STREQ(text, "a\r\nb");

  // Cancel: the cancelled answer, and the next five reads are cancelled.
  std::strcpy(text, "bleibt");
  script.push_back([] { plq_editpress(PLQ_EDIT_CANCEL); });
  vis_readedittext("Name ? ", text, 63);
  EXPECT_STREQ(text, "\x03");
  EXPECT_EQ(vis_abortcount, 5);
  vis_abortcount = 0;
}

TEST(EditText, LineEndsNameCharactersSaveAndLoad) {
  EXPECT_EQ(vis_editcrlf("a\nb", 10), "a\r\nb");
  EXPECT_EQ(vis_editcrlf("a\r\nb\n", 10), "a\r\nb\r\n");
  EXPECT_EQ(vis_editcrlf("a\nb", 4), "a\nb");  // "a\r\nb" and its terminator need 5
  struct Case {
    char in, out;
  } cases[] = {{'A', 'a'}, {' ', '_'}, {'*', '_'}, {'?', '_'}, {'\t', '_'}, {'7', '7'}};
  for (const Case &c : cases) EXPECT_EQ(vis_editnamechar(c.in), c.out) << c.in;

  std::string f = vistest::tmpdir() + "/edit.txt";
  EXPECT_EQ(vis_editsave(f.c_str(), "zeile\r\nzwei", 7), 0);
  std::ifstream in(f, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "zeile\r\n");
  std::string t = "x";
  EXPECT_EQ(vis_editload(f.c_str(), &t, 4), 0);
  EXPECT_EQ(t, "xzei");
  EXPECT_EQ(vis_editload((vistest::tmpdir() + "/none").c_str(), &t, 40), -1);
  EXPECT_EQ(t, "xzei");
  EXPECT_EQ(vis_editsave((vistest::tmpdir() + "/no/dir/x").c_str(), "a", 1), -1);
}

}  // namespace

namespace {

TEST_F(Read, ClickOnAPopupChoiceAnswers) {
  ASSERT_EQ(vis_setmousetext("geklickt"), 0);  // the whole popup area is one choice
  script.push_back([] {
    const VisPopArea &a = vis_pop.area[0];
    int x = a.left + 5, y = vis_main.drawh - 1 - (a.bottom + 5);
    plq_synthmouse(1, 1, x, y, PLQ_MK_LBUTTON, 0);
    plq_synthmouse(2, 1, x, y, 0, 0);
  });
  EXPECT_EQ(read("Wahl ? ", 4), "gekl");
  EXPECT_EQ(vis_clickedanswer, 1);
  EXPECT_TRUE(vis_pop.work.empty());  // the choices are removed
  keys("x\r");
  EXPECT_EQ(read("Wahl ? ", 4), "x");
  EXPECT_EQ(vis_clickedanswer, 0);
}

// A program's queued left click on a choice answers the read at the click's world position;
// a queued click beside the choices stays queued for a later pointer read.
TEST_F(Read, QueuedClickOnAPopupChoiceAnswers) {
  struct Case {
    double fx;             // click column as a fraction of the area's width
    int state;             // result bits of the queued interaction
    const char *typed;     // keys typed when the click does not answer
    const char *expected;  // answer
    int clicked, leftqueued;
  } cases[] = {
      {0.75, 0x10, "", "rechts", 1, 0},
      {0.25, 0x10, "", "links", 1, 0},
      {0.25, 0x00, "t\r", "t", 0, 1},  // no press
      {1.50, 0x10, "u\r", "u", 0, 1},  // beside the choices (clamped to the work area's edge)
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expected);
    ASSERT_EQ(vis_setmousetext("ganz"), 0);
    vis_choiceclr();
    const VisPopArea &a = vis_pop.area[0];
    const int w = a.right - a.left, h = a.top - a.bottom;
    vis_tbbutton("links", 0, 0, w / 2 - 1, h);
    vis_tbbutton("rechts", w / 2, 0, w - 20, h);
    double x, y;
    vis_pixtoworld(a.left + int(c.fx * w), a.bottom + h / 2, &x, &y);
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, c.state), 0);
    keys(c.typed);
    EXPECT_EQ(read("Wahl ? ", 10), c.expected);
    EXPECT_EQ(vis_clickedanswer, c.clicked);
    EXPECT_EQ(vis_iactcount(), c.leftqueued);
    vis_clriactqueue();
  }
  // The text input dialog takes the queued click in the same way.
  ASSERT_EQ(vis_setmousetext("Dialogwahl"), 0);
  const VisPopArea &a = vis_pop.area[0];
  double x, y;
  vis_pixtoworld(a.left + 3, a.bottom + 3, &x, &y);
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, 0x10), 0);
  char text[32] = "Vorgabe";
  vis_readedittext("Name ? ", text, 6);
  EXPECT_STREQ(text, "Dialog");
  EXPECT_EQ(vis_clickedanswer, 1);
  EXPECT_EQ(vis_iactcount(), 0);
}

}  // namespace
