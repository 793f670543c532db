// Value prompts: lengths, angles and real numbers answered from queued text interactions (text
// form) and through their parameter dialogs driven by synthesized dialog input; integers, drill
// classes, letters, the wait for the space bar and the quarter-turn texts.
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "led_ask.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_state.h"
#include "lyv_board.h"
#include "plq_dialog.h"
#include "plq_window.h"
#include "vis_dlg.h"
#include "vis_entry.h"
#include "vis_iact.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

using lyvtest::LyvTest;

constexpr double PI = 3.141592653589793;
constexpr char NUMERR[] = "Ungueltiger numerischer Wert!";
constexpr char CANCEL[] = "\x03";

// Queues a text answer as a User Language program does.
void answer(const char *text) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, text, 0, 0, 0), 0);
}

std::string msgline() { return vis_msgline.text; }

class Ask : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    vis_clriactqueue();
    vis_abortcount = 0;
    vis_clrmsg();
  }
  void TearDown() override {
    vis_clriactqueue();
    LyvTest::TearDown();
  }
};

// ---- Lengths ------------------------------------------------------------------------------

struct DistCase {
  const char *name;
  int inch, flags;
  const char *answer;
  int result;
  double value;  // expected value (start value 100 when unchanged)
  bool numerr;   // "Ungueltiger numerischer Wert!" shown
};

TEST_F(Ask, LengthTextFormTakesUnitsSuffixesAndSpecialAnswers) {
  const double MM = 37.795275590551185;
  const DistCase cases[] = {
      {"comma decimal mm", 0, 0, "1,5", 0, 56.69291338582678, false},
      {"inch suffix under mm", 0, 0, "0.1\"", 0, 96, false},
      {"negative refused", 0, 0, "-2", -1, 100, true},
      {"negative allowed", 0, LED_ASK_NEG, "-2", 0, -2 * MM, false},
      {"two decimal points", 0, 0, "1.2.3", -1, 100, true},
      {"inch input", 1, 0, "0.1", 0, 96, false},
      {"mm suffix under inch", 1, 0, "2.54mm", 0, 96, false},
      {"upper-case suffix", 1, 0, "2.54MM", 0, 96, false},
      {"at with text flag", 0, LED_ASK_TEXT, "@", 1, 100, false},
      {"at without flag", 0, 0, "@", -1, 100, true},
      {"r with round flag", 0, LED_ASK_ROUND, "r", 1, 100, false},
      {"r without flag", 0, 0, "r", -1, 100, true},
      {"first word only", 0, 0, "2 x", 0, 2 * MM, false},
      {"letters", 0, 0, "abc", -1, 100, true},
      {"lone point", 0, 0, ".", -1, 100, true},
      {"empty", 0, 0, "", -1, 100, false},
      {"cancel", 0, 0, CANCEL, -1, 100, false},
  };
  for (const DistCase &c : cases) {
    SCOPED_TRACE(c.name);
    led_st().unit = c.inch;
    vis_clrmsg();
    answer(c.answer);
    double v = 100;
    EXPECT_EQ(led_askdist(&v, "Laenge (%.3f) ? ", c.flags), c.result);
    EXPECT_NEAR(v, c.value, 1e-9);
    EXPECT_EQ(msgline() == NUMERR, c.numerr) << msgline();
  }
}

TEST_F(Ask, LengthParserKeepsTheValueOnRefusal) {
  double v = 7;
  EXPECT_EQ(led_parsedist("12345678901234567890x", 0, 0, &v), LED_PD_BAD);
  EXPECT_EQ(led_parsedist("\"", 0, 0, &v), LED_PD_BAD);
  EXPECT_EQ(led_parsedist("mm", 0, 1, &v), LED_PD_BAD);
  EXPECT_EQ(led_parsedist("--1", LED_ASK_NEG, 0, &v), LED_PD_BAD);
  EXPECT_EQ(v, 7);
  EXPECT_EQ(led_parsedist("-0,5\"", LED_ASK_NEG, 0, &v), LED_PD_VALUE);
  EXPECT_DOUBLE_EQ(v, -480);
}

// ---- Angles and real numbers --------------------------------------------------------------

TEST_F(Ask, AngleTextFormReducesToOneTurn) {
  struct {
    const char *answer;
    int result;
    double angle;
    bool numerr;
  } cases[] = {
      {"90", 0, PI / 2, false},  {"450", 0, PI / 2, false},     {"1r", 0, 1, false},
      {"1R", 0, 1, false},       {"-90", 0, 3 * PI / 2, false}, {"360", 0, 0, false},
      {"9x", -1, 0.25, true},    {"r", -1, 0.25, true},         {"", -1, 0.25, false},
      {CANCEL, -1, 0.25, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.answer);
    vis_clrmsg();
    answer(c.answer);
    double a = 0.25;
    EXPECT_EQ(led_askangle(&a, "Winkel ? "), c.result);
    EXPECT_NEAR(a, c.angle, 1e-12);
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 2 * PI);
    EXPECT_EQ(msgline() == NUMERR, c.numerr) << msgline();
  }
}

TEST_F(Ask, RealTextFormRefusesZero) {
  struct {
    const char *answer;
    int result;
    double value;
    bool numerr;
  } cases[] = {
      {"2,5", 0, 2.5, false}, {"-3", 0, -3, false}, {"0", -1, 4, true},     {"0.000", -1, 4, true},
      {"1e5", -1, 4, true},   {"", -1, 4, false},   {CANCEL, -1, 4, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.answer);
    vis_clrmsg();
    answer(c.answer);
    double v = 4;
    EXPECT_EQ(led_askreal(&v, "Zoomfaktor (%g) ? "), c.result);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(msgline() == NUMERR, c.numerr) << msgline();
  }
}

// ---- Integers, drill classes, letters, space bar, quarter turns ---------------------------

TEST_F(Ask, ParseIntTakesAtMostFourDigits) {
  struct {
    const char *text;
    int value;
  } cases[] = {{"0123", 123},  {"12345", -1}, {"", 0},    {"12a", -1},
               {"9999", 9999}, {"-1", -1},    {" 1", -1}, {"0", 0}};
  for (const auto &c : cases) EXPECT_EQ(led_parseint(c.text), c.value) << c.text;
  EXPECT_EQ(led_parseint(nullptr), -1);
}

TEST_F(Ask, DrillClassLetters) {
  struct {
    const char *answer;
    int result, cls;
    const char *msg;
  } cases[] = {
      {"b", 0, 2, ""}, {"Z", 0, 26, ""},
      {"-", 0, 0, ""}, {"1", -1, 5, "Ungueltige Bohrungsklassenbezeichnung '1'!"},
      {"", -1, 5, ""}, {CANCEL, -1, 5, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.answer);
    vis_clrmsg();
    answer(c.answer);
    int cls = 5;
    EXPECT_EQ(led_askdrillclass(&cls), c.result);
    EXPECT_EQ(cls, c.cls);
    EXPECT_EQ(msgline(), c.msg);
  }
  EXPECT_EQ(led_drillletter(0), '-');
  EXPECT_EQ(led_drillletter(1), 'A');
  EXPECT_EQ(led_drillletter(26), 'Z');
  EXPECT_EQ(led_drillletter(27), '?');
  EXPECT_EQ(led_drillletter(-1), '?');
}

TEST_F(Ask, LetterAsksAgainUntilKnown) {
  answer("x");
  answer("B");
  answer("c");
  EXPECT_EQ(led_askletter("Wahl (a,b,c) ? ", "abc"), 1);
  EXPECT_EQ(vis_iactcount(), 1);  // "c" is left for the next question
  vis_clriactqueue();
  answer(CANCEL);
  EXPECT_EQ(led_askletter("Wahl ? ", "abc"), -2);
  answer("");
  EXPECT_EQ(led_askletter("Wahl ? ", "abc"), -1);
}

TEST_F(Ask, WaitSpaceReadsUpToTheSpaceBar) {
  for (int k : {'a', ' ', 'b'})
    ASSERT_EQ(vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, k, 0), 0);
  vis_statmsg("alt");
  led_waitspace();
  EXPECT_EQ(vis_iactcount(), 1);  // "b" not read
  EXPECT_EQ(msgline(), "");
  EXPECT_EQ(std::string(led_msg(LED_M_WAITSPACE)), "Weiter mit <Leertaste>.");
  // A cancelled key read ends the wait too.
  vis_clriactqueue();
  vis_abortcount = 1;
  led_waitspace();
  EXPECT_EQ(vis_abortcount, 0);
}

TEST_F(Ask, AngleTexts) {
  EXPECT_STREQ(led_angletext(0), "Winkel 0 Grad.");
  EXPECT_STREQ(led_angletext(1), "Winkel 90 Grad.");
  EXPECT_STREQ(led_angletext(2), "Winkel 180 Grad.");
  EXPECT_STREQ(led_angletext(3), "Winkel 270 Grad.");
  EXPECT_EQ(led_angletext(4), nullptr);
  EXPECT_EQ(led_angletext(-1), nullptr);
}

// ---- Dialog forms -------------------------------------------------------------------------

// The script the idle routine plays during modal dialog runs: one step per idle call.
std::deque<std::function<void()>> script;
int opened = 0;  // dialog runs that the script saw start
int scriptidle() {
  static uint32_t start = plq_ticks();
  if (!script.empty() && vis_dialwindow(0)) {
    std::function<void()> f = script.front();
    script.pop_front();
    f();
    start = plq_ticks();
  } else if (vis_dialwindow(0) && plq_ticks() - start > 5000) {
    plq_dlgsynthkey(vis_dialwindow(0), 0, PLQ_KEY_ESCAPE, 0);  // fail instead of hanging
  }
  return 0;
}
int win() { return vis_dialwindow(0); }
int idof(int item) {
  int n;
  VisDialItem *it = vis_dialitems(0, &n);
  return it && item < n ? it[item].ctlid : 0;
}
// Index of the first item with this label, -1 when none.
int itemof(const char *label) {
  int n;
  VisDialItem *it = vis_dialitems(0, &n);
  for (int i = 0; it && i < n; ++i)
    if (std::strcmp(it[i].label, label) == 0) return i;
  return -1;
}

class AskDlg : public Ask {
 protected:
  void SetUp() override {
    Ask::SetUp();
    script.clear();
    opened = 0;
    saved = vis_entry.idlefn;
    vis_entry.idlefn = scriptidle;
  }
  void TearDown() override {
    vis_entry.idlefn = saved;
    vis_dlgreset();
    script.clear();
    Ask::TearDown();
  }
  static void type(const char *text) {
    script.push_back([text] {
      ++opened;
      plq_dlgsettext(win(), idof(0), text);
    });
  }
  static void click(int id) {
    script.push_back([id] { plq_dlgsynthclick(win(), id); });
  }
  int (*saved)() = nullptr;
};

TEST_F(AskDlg, AngleAndRealDialogs) {
  type("45");
  click(VIS_DLG_IDOK);
  double a = 0;
  EXPECT_EQ(led_askangle(&a, "Winkel ? "), 0);
  EXPECT_NEAR(a, PI / 4, 1e-9);
  type("90");
  click(VIS_DLG_IDCANCEL);
  EXPECT_EQ(led_askangle(&a, "Winkel ? "), -1);
  EXPECT_NEAR(a, PI / 4, 1e-9);

  double z = 2;
  type("3,5");
  click(VIS_DLG_IDOK);
  EXPECT_EQ(led_askreal(&z, "Zoomfaktor (%g) ? "), 0);
  EXPECT_EQ(z, 3.5);
  vis_clrmsg();
  type("0");
  click(VIS_DLG_IDOK);
  EXPECT_EQ(led_askreal(&z, "Zoomfaktor (%g) ? "), -1);
  EXPECT_EQ(z, 3.5);
  EXPECT_EQ(msgline(), NUMERR);
  EXPECT_EQ(opened, 4);
}

TEST_F(AskDlg, LengthDialogUnitChangeAndRoundButton) {
  led_st().unit = 0;
  double v = 960;
  type("2");
  click(VIS_DLG_IDOK);
  EXPECT_EQ(led_askdist(&v, "Laenge (%.2f) ? ", 0), 0);
  EXPECT_NEAR(v, 2 * 37.795275590551185, 1e-9);

  // Changing the unit opens the dialog again in mil; the typed value is kept.
  type("1");
  script.push_back([] { plq_dlgsynthclick(win(), idof(itemof("mil"))); });
  script.push_back([] {
    ++opened;
    EXPECT_EQ(plq_dlggettext(win(), idof(0)), "39.37008");  // 1 mm in mil
    plq_dlgsynthclick(win(), VIS_DLG_IDOK);
  });
  opened = 0;
  EXPECT_EQ(led_askdist(&v, "Laenge (%.2f) ? ", 0), 0);
  EXPECT_EQ(opened, 2);
  EXPECT_NEAR(v, 37.795275590551185, 1e-3);

  // "Ecken abrunden" only with the round flag; it gives 1.
  type("3");
  script.push_back([] {
    ASSERT_GE(itemof("Ecken abrunden"), 0);
    plq_dlgsynthclick(win(), idof(itemof("Ecken abrunden")));
  });
  EXPECT_EQ(led_askdist(&v, "Laenge (%.2f) ? ", LED_ASK_ROUND), 1);
  EXPECT_NEAR(v, 3 * 37.795275590551185, 1e-9);  // the button takes the field
  type("3");
  click(VIS_DLG_IDCANCEL);
  double before = v;
  EXPECT_EQ(led_askdist(&v, "Laenge (%.2f) ? ", 0), -1);
  EXPECT_EQ(v, before);
}

// ---- Popup choices ------------------------------------------------------------------------

constexpr int BOUND = 10001;  // an entry bound to a program: the popup is shown again
class AskPopup : public Ask {
 protected:
  void SetUp() override {
    Ask::SetUp();
    vis_openwin();
    vis_menureset();
    vis_menudispreset();
    menus();
  }
  void TearDown() override {
    vis_clriactqueue();
    vis_menureset();
    vis_menudispreset();
    Ask::TearDown();
  }
  // The popups as the editor defines them at start-up (n entries each) with a bound entry.
  static void menus() {
    vis_menudefbegin(0);
    const std::pair<int, int> popups[] = {{115, 2}, {168, 3}, {127, 2}, {119, 2},
                                          {132, 5}, {184, 2}, {131, 7}, {130, 16}};
    for (auto [m, n] : popups) {
      vis_defmenu(m, 3);
      for (int e = 0; e < n; ++e) vis_menuaddalways(e, ("Eintrag &" + std::to_string(e)).c_str());
      vis_menuaddalways(BOUND, "Programm");
    }
    ASSERT_EQ(vis_endmainmenu(), 0);
  }
  // Queues the menu picks, one for each display of a popup.
  static void picks(std::vector<int> p) {
    vis_clriactqueue();
    for (int id : p) vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, id, 0, 0x10);
  }
};

TEST_F(AskPopup, SmallChoices) {
  struct Case {
    const char *what;
    std::function<int(int *)> ask;
    std::vector<int> picks;
    int result, value;
  };
  const Case cases[] = {
      {"select", [](int *v) { return led_askselmode(v, 0); }, {0}, 0, 1},
      {"deselect", [](int *v) { return led_askselmode(v, 0); }, {1}, 0, 0},
      {"toggle", [](int *v) { return led_askselmode(v, 1); }, {BOUND, 2}, 0, 2},
      {"trace", led_asktracenet, {0}, 0, 0},
      {"net after program", led_asktracenet, {BOUND, 1}, 0, 1},
      {"wide", led_askstdwidth, {1}, 0, 1},
      {"width not repeated", led_askstdwidth, {BOUND, 1}, -1, 7},
      {"mirror fixed", led_asktextmirror, {3}, 0, 17},
      {"mirror fixed mirrored", led_asktextmirror, {BOUND, 4}, 0, 18},
      {"single pins", led_askpinmode, {BOUND, 1}, 0, 1},
      {"pin nets", led_askpinmode, {0}, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    picks(c.picks);
    int v = 7;
    EXPECT_EQ(c.ask(&v), c.result);
    EXPECT_EQ(v, c.value);
  }
}

TEST_F(AskPopup, ClassesAndSourceModes) {
  const int classes[] = {100, 101, 102, 103, 200, 501};
  for (int e = 0; e < 6; ++e) {
    picks({BOUND, e});
    EXPECT_EQ(led_askclass(), classes[e]);
  }
  picks({6});
  EXPECT_EQ(led_askclass(), -1);

  struct {
    int entry, cls, mode;
  } cases[] = {
      {0, 100, LED_SRC_ASK},        {3, 103, LED_SRC_ASK},
      {4, 100, LED_SRC_DEFAULT},    {5, 100, LED_SRC_PRJDEFAULT},
      {6, 100, LED_SRC_PROJECT},    {9, 103, LED_SRC_PROJECT},
      {10, 100, LED_SRC_PRJNEWEST}, {11, 100, LED_SRC_NEWEST},
      {14, 103, LED_SRC_NEWEST},    {15, -1, 99},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.entry);
    picks({BOUND, c.entry});
    int mode = 99;
    EXPECT_EQ(led_askelemclass(&mode), c.cls);
    EXPECT_EQ(mode, c.mode);
  }
  picks({12});
  EXPECT_EQ(led_askelemclass(nullptr), 101);  // no mode output
}

}  // namespace
