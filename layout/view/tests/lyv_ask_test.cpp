// Value prompts: lengths, angles and real numbers answered from queued text interactions (text
// form) and through their parameter dialogs driven by synthesized dialog input; integers, drill
// classes, letters, the wait for the space bar and the quarter-turn texts; the popup choices
// with their entries; the text prompt with its picked distance and the end point along a
// direction read through the input loop.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "led_ask.h"
#include "led_input.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_rubber.h"
#include "led_state.h"
#include "lyv_askfx.h"
#include "lyv_board.h"
#include "lyv_inputfx.h"
#include "vis_iact.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_pointer.h"

namespace {

using namespace lyvask;

// ---- Lengths ------------------------------------------------------------------------------

struct DistCase {
  const char *name;
  // inch goes straight into led_st().unit: 0 reads a bare number as mm, 1 as inches. flags are the
  // LED_ASK_ bits that admit special answers.
  int inch, flags;
  const char *answer;
  int result;
  double value;  // expected value (start value 100 when unchanged)
  bool numerr;   // "Ungueltiger numerischer Wert!" shown
};

TEST_F(Ask, LengthTextFormTakesUnitsSuffixesAndSpecialAnswers) {
  // Internal units in one mm: an inch has 960 units, and 960 / 25.4 gives this number. So 0.1 inch
  // and 2.54 mm both come to 96.
  const double MM = 37.795275590551185;
  // A suffix outranks the unit setting, so 0.1" under mm and 2.54mm under inch give the same 96.
  // The letters "@" and "r" give 1 and leave the value alone when their flag is set, and count as
  // bad numbers without it. Empty and cancelled answers fail silently, the other refusals with the
  // message.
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
    // One answer for one prompt; an answer left unread would be taken by the following case.
    answer(c.answer);
    double v = 100;
    EXPECT_EQ(led_askdist(&v, "Laenge (%.3f) ? ", c.flags), c.result);
    EXPECT_NEAR(v, c.value, 1e-9);
    EXPECT_EQ(msgline() == NUMERR, c.numerr) << msgline();
  }
}

TEST_F(Ask, LengthParserKeepsTheValueOnRefusal) {
  // One variable serves all four refusals, so the 7 checked after them shows that none of them
  // stored a partial result.
  double v = 7;
  EXPECT_EQ(led_parsedist("12345678901234567890x", 0, 0, &v), LED_PD_BAD);
  // A suffix with no digits before it is no length, be it the inch sign or mm.
  EXPECT_EQ(led_parsedist("\"", 0, 0, &v), LED_PD_BAD);
  EXPECT_EQ(led_parsedist("mm", 0, 1, &v), LED_PD_BAD);
  // Even where negative values are allowed, a second sign is refused.
  EXPECT_EQ(led_parsedist("--1", LED_ASK_NEG, 0, &v), LED_PD_BAD);
  EXPECT_EQ(v, 7);
  EXPECT_EQ(led_parsedist("-0,5\"", LED_ASK_NEG, 0, &v), LED_PD_VALUE);
  // Half an inch is 480 units. The inch sign wins although the unit argument says mm, and the
  // comma serves as decimal point.
  EXPECT_DOUBLE_EQ(v, -480);
}

// ---- Angles and real numbers --------------------------------------------------------------

TEST_F(Ask, AngleTextFormReducesToOneTurn) {
  // Degrees unless an r or R follows the number. Whole turns are taken off, so 450 becomes 90 and
  // 360 becomes 0, and a negative angle is brought up by a turn: -90 ends at 270 degrees.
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
    // The start value itself lies within one turn, so the range checks below hold for refused
    // answers too.
    double a = 0.25;
    EXPECT_EQ(led_askangle(&a, "Winkel ? "), c.result);
    EXPECT_NEAR(a, c.angle, 1e-12);
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 2 * PI);
    EXPECT_EQ(msgline() == NUMERR, c.numerr) << msgline();
  }
}

TEST_F(Ask, RealTextFormRefusesZero) {
  // Zero is refused by value, so "0.000" fails like "0", while a negative number needs no flag
  // here. Exponents are not understood: "1e5" is a bad number.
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
    // An exact comparison works because 2.5, -3 and 4 have exact binary forms.
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(msgline() == NUMERR, c.numerr) << msgline();
  }
}

// ---- Integers, drill classes, letters, space bar, quarter turns ---------------------------

TEST_F(Ask, ParseIntTakesAtMostFourDigits) {
  // An empty text is 0 but a null pointer is -1, so callers can't treat the two alike. Leading
  // zeros are decimal, "0123" being 123, and blanks or signs are refused.
  struct {
    const char *text;
    int value;
  } cases[] = {{"0123", 123},  {"12345", -1}, {"", 0},    {"12a", -1},
               {"9999", 9999}, {"-1", -1},    {" 1", -1}, {"0", 0}};
  for (const auto &c : cases) EXPECT_EQ(led_parseint(c.text), c.value) << c.text;
  EXPECT_EQ(led_parseint(nullptr), -1);
}

TEST_F(Ask, DrillClassLetters) {
  // Letters of either case count from A = 1 to Z = 26, and "-" stands for class 0. A wrong
  // character is quoted in the message, while empty and cancelled answers stay silent; in all
  // three the class keeps its 5.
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
  // The way back from class to letter covers 0 to 26; numbers on either side give '?' instead of
  // running past the alphabet.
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
  // The result is the position in "abc". "x" is not in it and is asked again, then "B" matches
  // regardless of case and gives 1.
  EXPECT_EQ(led_askletter("Wahl (a,b,c) ? ", "abc"), 1);
  EXPECT_EQ(vis_iactcount(), 1);  // "c" is left for the next question
  vis_clriactqueue();
  answer(CANCEL);
  // Cancel and an empty answer have separate results here, -2 and -1, unlike the number prompts.
  EXPECT_EQ(led_askletter("Wahl ? ", "abc"), -2);
  answer("");
  EXPECT_EQ(led_askletter("Wahl ? ", "abc"), -1);
}

TEST_F(Ask, WaitSpaceReadsUpToTheSpaceBar) {
  for (int k : {'a', ' ', 'b'})
    ASSERT_EQ(vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, k, 0), 0);
  // An old message is put up so that the empty line after the wait shows that it was taken down.
  vis_statmsg("alt");
  led_waitspace();
  EXPECT_EQ(vis_iactcount(), 1);  // "b" not read
  EXPECT_EQ(msgline(), "");
  EXPECT_EQ(std::string(led_msg(LED_M_WAITSPACE)), "Weiter mit <Leertaste>.");
  // A cancelled key read ends the wait too.
  vis_clriactqueue();
  vis_abortcount = 1;
  led_waitspace();
  // Back at 0, the abort has been used up by the wait and can't cancel a later question.
  EXPECT_EQ(vis_abortcount, 0);
}

TEST_F(Ask, AngleTexts) {
  EXPECT_STREQ(led_angletext(0), "Winkel 0 Grad.");
  EXPECT_STREQ(led_angletext(1), "Winkel 90 Grad.");
  EXPECT_STREQ(led_angletext(2), "Winkel 180 Grad.");
  EXPECT_STREQ(led_angletext(3), "Winkel 270 Grad.");
  // The argument is a number of quarter turns and is not reduced: four of them give null, not the
  // text for 0 degrees.
  EXPECT_EQ(led_angletext(4), nullptr);
  EXPECT_EQ(led_angletext(-1), nullptr);
}

// ---- Dialog forms -------------------------------------------------------------------------

TEST_F(AskDlg, AngleAndRealDialogs) {
  // Typed text and click are queued first, since led_askangle runs the dialog to its end before it
  // returns.
  type("45");
  click(VIS_DLG_IDOK);
  double a = 0;
  EXPECT_EQ(led_askangle(&a, "Winkel ? "), 0);
  EXPECT_NEAR(a, PI / 4, 1e-9);
  type("90");
  click(VIS_DLG_IDCANCEL);
  EXPECT_EQ(led_askangle(&a, "Winkel ? "), -1);
  // Still the 45 degrees from the first dialog, so the typed 90 went away with the cancel.
  EXPECT_NEAR(a, PI / 4, 1e-9);

  double z = 2;
  type("3,5");
  click(VIS_DLG_IDOK);
  EXPECT_EQ(led_askreal(&z, "Zoomfaktor (%g) ? "), 0);
  EXPECT_EQ(z, 3.5);
  vis_clrmsg();
  type("0");
  click(VIS_DLG_IDOK);
  // The zero is refused after OK has closed the dialog. It leads to the message and -1, not to a
  // second opening, which the total of 4 for four questions confirms.
  EXPECT_EQ(led_askreal(&z, "Zoomfaktor (%g) ? "), -1);
  EXPECT_EQ(z, 3.5);
  EXPECT_EQ(msgline(), NUMERR);
  EXPECT_EQ(g_opened, 4);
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
  // Picking another unit ends the dialog and opens it anew, so the steps queued from here on
  // belong to two openings.
  g_dlgscript.push_back([] { plq_dlgsynthclick(win(), idof(itemof("mil"))); });
  g_dlgscript.push_back([] {
    ++g_opened;
    EXPECT_EQ(plq_dlggettext(win(), idof(0)), "39.37008");  // 1 mm in mil
    plq_dlgsynthclick(win(), VIS_DLG_IDOK);
  });
  // Restarted so that this one question is counted alone: one opening for the typed 1 and the
  // click on mil, one for the converted value.
  g_opened = 0;
  EXPECT_EQ(led_askdist(&v, "Laenge (%.2f) ? ", 0), 0);
  EXPECT_EQ(g_opened, 2);
  // Looser than the other checks because the value comes back from the rounded text: 39.37008 mil
  // times 0.96 units is slightly more than one mm.
  EXPECT_NEAR(v, 37.795275590551185, 1e-3);

  // "Ecken abrunden" only with the round flag; it gives 1.
  type("3");
  g_dlgscript.push_back([] {
    // Checked before the click because a missing label would be looked up as item -1.
    ASSERT_GE(itemof("Ecken abrunden"), 0);
    plq_dlgsynthclick(win(), idof(itemof("Ecken abrunden")));
  });
  // Result 1 comes together with a new value here, unlike the typed "r" of the text form, which
  // leaves the value as it was.
  EXPECT_EQ(led_askdist(&v, "Laenge (%.2f) ? ", LED_ASK_ROUND), 1);
  EXPECT_NEAR(v, 3 * 37.795275590551185, 1e-9);  // the button takes the field
  type("3");
  click(VIS_DLG_IDCANCEL);
  double before = v;
  EXPECT_EQ(led_askdist(&v, "Laenge (%.2f) ? ", 0), -1);
  EXPECT_EQ(v, before);
}

// ---- Popup choices ------------------------------------------------------------------------

TEST_F(AskPopup, SmallChoicesWithTheirEntries) {
  struct Case {
    const char *what;
    // All choices share this shape: a result and one int written on success. Functions that take
    // more arguments are wrapped in lambdas to fit.
    std::function<int(int *)> ask;
    int menu;
    std::vector<int> picks;  // the last one is the entry answered
    const char *text;        // that entry's text
    int result, value;
  };
  // The second argument decides the popup: 0 opens menu 115 with two entries, 1 opens menu 168,
  // which adds the toggle.
  auto sel = [](int *v) { return led_askselmode(v, 0); };
  auto seltoggle = [](int *v) { return led_askselmode(v, 1); };
  // The value is not the entry number throughout: select is entry 0 with value 1, and the last two
  // mirror entries stand for 17 and 18. Most popups take another pick after a bound program, but
  // the width popup ends there with -1, so its BOUND stands alone and the value keeps its 7.
  const Case cases[] = {
      {"select", sel, 115, {0}, "&Selektieren", 0, 1},
      {"deselect", sel, 115, {1}, "&Deselektieren", 0, 0},
      {"toggle after program", seltoggle, 168, {BOUND, 2}, "&Toggle", 0, 2},
      {"trace", led_asktracenet, 127, {0}, "&Bahn", 0, 0},
      {"net after program", led_asktracenet, 127, {BOUND, 1}, "&Netz", 0, 1},
      {"narrow", led_askstdwidth, 119, {0}, "&Schmal Standard", 0, 0},
      {"wide", led_askstdwidth, 119, {1}, "&Breit Standard", 0, 1},
      {"width not repeated", led_askstdwidth, 119, {BOUND}, "Programm", -1, 7},
      {"always visible", led_asktextmirror, 132, {0}, "&Immer sichtbar", 0, 0},
      {"mirror fixed", led_asktextmirror, 132, {3}, "&Fest nicht gespiegelt sichtbar", 0, 17},
      {"mirror fixed mirrored",
       led_asktextmirror,
       132,
       {BOUND, 4},
       "Fest ge&spiegelt sichtbar",
       0,
       18},
      {"single pins", led_askpinmode, 184, {BOUND, 1}, "&Einzelpins", 0, 1},
      {"pin nets", led_askpinmode, 184, {0}, "Pin&netze", 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    vis_clriactqueue();
    picks(c.picks);
    int v = 7;
    EXPECT_EQ(c.ask(&v), c.result);
    EXPECT_EQ(v, c.value);
    // The text is looked up by the last pick, which ties the entry number of the row to what the
    // menu shows there.
    EXPECT_STREQ(vis_getmenutext(c.menu, c.picks.back()), c.text);
  }
  // A cancelled popup gives -1 everywhere and leaves the value.
  for (const auto &ask :
       {std::function<int(int *)>(sel), std::function<int(int *)>(seltoggle),
        std::function<int(int *)>(led_asktracenet), std::function<int(int *)>(led_askstdwidth),
        std::function<int(int *)>(led_asktextmirror), std::function<int(int *)>(led_askpinmode)}) {
    vis_clriactqueue();
    // The abort counter is set anew for each function, since one popup uses up one abort.
    vis_abortcount = 1;
    int v = 7;
    EXPECT_EQ(ask(&v), -1);
    EXPECT_EQ(v, 7);
  }
}

TEST_F(AskPopup, TextMirrorPreselectsTheCurrentMode) {
  // A mode's place in this list is its entry number, so mode 17 has to preselect entry 3 and mode
  // 18 entry 4.
  const int modes[] = {0, 1, 2, 17, 18};
  for (int e = 0; e < 5; ++e) {
    vis_clriactqueue();
    watch(132);
    picks({e});
    int mode = modes[e];
    EXPECT_EQ(led_asktextmirror(&mode), 0);
    EXPECT_EQ(g_preset, e) << modes[e];
  }
  vis_clriactqueue();
  watch(132);
  picks({1});
  // An unlisted mode is no error: the popup opens with -1 as preselection, and the pick replaces
  // the 5 as usual.
  int mode = 5;  // not offered: nothing preselected
  EXPECT_EQ(led_asktextmirror(&mode), 0);
  EXPECT_EQ(g_preset, -1);
  EXPECT_EQ(mode, 1);
}

TEST_F(AskPopup, ContentsAndDeleteClasses) {
  // The row number is the entry number of menu 131, so the order of the rows is part of the check.
  struct {
    const char *text;
    int cls;
  } cases[] = {{"&Layout", 100}, {"&Bauteil", 101},    {"Pad&stack", 102},
               {"Pa&d", 103},    {"%&Netzliste", 200}, {"%&Farben", 501}};
  for (int e = 0; e < 6; ++e) {
    vis_clriactqueue();
    // The program entry comes first in each case, showing that the popup still takes the entry
    // after it.
    picks({BOUND, e});
    EXPECT_EQ(led_askclass(), cases[e].cls);
    EXPECT_STREQ(vis_getmenutext(131, e), cases[e].text);
  }
  vis_clriactqueue();
  vis_abortcount = 1;
  EXPECT_EQ(led_askclass(), -1);
}

TEST_F(AskPopup, ElementClassTableWithSourceModes) {
  // The class says what to load and the mode where it comes from. Class 100, for instance, appears
  // with six different modes, so neither output is enough alone. The last row is the cancel entry,
  // whose 99 is the untouched start value.
  struct {
    const char *text;
    int cls, mode;
  } table[] = {
      {"&Layout", 100, LED_SRC_ASK},
      {"&Bauteil", 101, LED_SRC_ASK},
      {"Pad&stack", 102, LED_SRC_ASK},
      {"Pa&d", 103, LED_SRC_ASK},
      {"%De&faultlayout", 100, LED_SRC_DEFAULT},
      {"Pro&jekt Defaultlayout", 100, LED_SRC_PRJDEFAULT},
      {"%La&yout aus Projekt", 100, LED_SRC_PROJECT},
      {"Ba&uteil aus Projekt", 101, LED_SRC_PROJECT},
      {"Pads&tack aus Projekt", 102, LED_SRC_PROJECT},
      {"&Pad aus Projekt", 103, LED_SRC_PROJECT},
      {"%N&euestes Projektlayout", 100, LED_SRC_PRJNEWEST},
      {"%Neuestes Lay&out", 100, LED_SRC_NEWEST},
      {"Neuestes Baute&il", 101, LED_SRC_NEWEST},
      {"Neuester Padsta&ck", 102, LED_SRC_NEWEST},
      {"&Neuestes Pad", 103, LED_SRC_NEWEST},
      {"%&Abbruch", -1, 99},
  };
  for (int e = 0; e < 16; ++e) {
    SCOPED_TRACE(table[e].text);
    vis_clriactqueue();
    picks({BOUND, e});
    int mode = 99;
    EXPECT_EQ(led_askelemclass(&mode), table[e].cls);
    EXPECT_EQ(mode, table[e].mode);
    EXPECT_STREQ(vis_getmenutext(130, e), table[e].text);
  }
  vis_clriactqueue();
  picks({12});
  // Entry 12 is row "Neuestes Baute&il" of the table above; its class comes back even when the
  // caller passes null for the mode.
  EXPECT_EQ(led_askelemclass(nullptr), 101);  // no mode output
  vis_clriactqueue();
  vis_abortcount = 1;
  int mode = 99;
  EXPECT_EQ(led_askelemclass(&mode), -1);
  EXPECT_EQ(mode, 99);
}

TEST_F(Ask, PopupsAreDefinedOnlyInsideTheDefinitionPhase) {
  // Starts without any menus, so that the failed call can be seen to leave menu 115 undefined.
  vis_menureset();
  EXPECT_EQ(led_defineaskmenus(), -1);  // no phase open: nothing is defined
  EXPECT_EQ(vis_findmenu(115), nullptr);
  vis_menudefbegin(0);
  EXPECT_EQ(led_defineaskmenus(), 0);
  // The phase has to be closed without error before the lookups mean anything, hence the assertion
  // that ends the test.
  ASSERT_EQ(vis_endmainmenu(), 0);
  for (int m : {115, 168, 127, 119, 132, 184, 131, 130, 104, 140, 113, 114, 182})
    EXPECT_NE(vis_findmenu(m), nullptr) << m;
  EXPECT_STREQ(vis_getmenutext(104, 3), "1/&40 Zoll");
  EXPECT_STREQ(vis_getmenutext(140, 7), "1.0 mm");
  EXPECT_STREQ(vis_getmenutext(104, 13), "Anderes &Grid");
  vis_menureset();
}

// ---- Text and the end point along a direction -----------------------------------------------

class AskInput : public Ask {
 protected:
  // The base fixture goes first here and last in TearDown, so the menus and the input script live
  // inside its lifetime.
  void SetUp() override {
    Ask::SetUp();
    lyvinput::definemenus(true);
    // Picks have to count exactly as given: a distance of 6 * MM puts the second point at 1226.77,
    // which a snap would move.
    vis_snap.off = 1;
    lyvtest::startscript();
    // The counter is static so that the callback can reach it without a fixture object; it would
    // otherwise carry its count into the next test.
    popups = 0;
    led_shellops().viewpopup = [] { ++popups; };
  }
  void TearDown() override {
    vis_entry.idlefn = nullptr;
    vis_menureset();
    Ask::TearDown();
  }
  // buttons picks the meaning of the click in these tests: 0x10 places a point, 0x20 is the right
  // button and 0x40 the middle one.
  static void click(double x, double y, int buttons = 0x10) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, buttons), 0);
  }
  static void menu(int entry) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, 0x10), 0);
  }
  static inline int popups = 0;  // view popups run
};

TEST_F(AskInput, TextAnswersAreBoundedAndCancelKeepsTheText) {
  // Longer than the 200 characters a text answer may have, so the cut falls inside the string.
  const std::string longanswer(250, 'q');
  struct {
    const char *what;
    std::string answer;
    int size, result;
    std::string text;
  } cases[] = {
      {"plain answer", "Hallo Welt", LED_ASK_TEXTLEN + 1, 0, "Hallo Welt"},
      {"empty", "", LED_ASK_TEXTLEN + 1, -1, "alt"},
      {"cancel", CANCEL, LED_ASK_TEXTLEN + 1, -1, "alt"},
      {"200 of a longer answer", longanswer, LED_ASK_TEXTLEN + 1, 0, longanswer.substr(0, 200)},
      {"small buffer", "abcdefghij", 8, 0, "abcdefg"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    vis_clriactqueue();
    answer(c.answer.c_str());
    // Eight marker bytes follow the size passed to led_asktext; any write past the buffer would
    // change one. With size 8 the answer is cut to seven characters plus the terminator.
    std::vector<char> text(size_t(c.size) + 8, '#');  // guard bytes after the buffer
    std::snprintf(text.data(), size_t(c.size), "%s", "alt");
    EXPECT_EQ(led_asktext(text.data(), c.size), c.result);
    EXPECT_EQ(std::string(text.data()), c.text);
    for (size_t i = size_t(c.size); i < text.size(); ++i) ASSERT_EQ(text[i], '#') << i;
  }
}

TEST_F(AskInput, HashAnswerTakesThePickedDistance) {
  // The offsets are the legs of right triangles: 6 and 8 mm give 10 mm, 1440 and 1920 units give
  // 2400 units or 2.5 inches. The number is padded to five places, so the leading blanks belong to
  // the answer. Two picks at the same point are a valid distance of 0.
  struct {
    int unit;
    double dx, dy;
    const char *text;
  } cases[] = {
      {0, 6 * MM, 8 * MM, " 10.0mm"},
      {1, 1440, 1920, "  2.5\""},
      {0, 0, 0, "  0.0mm"},
  };
  led_st().anglefree = 1;  // the line band takes any direction
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    led_st().unit = c.unit;
    vis_clriactqueue();
    // The answer and both picks must be queued in this order, as the "#" is read by the text
    // prompt and the clicks by the point input it starts.
    answer("#");
    click(1000, 1000);
    click(1000 + c.dx, 1000 + c.dy);
    char text[LED_ASK_TEXTLEN + 1] = "alt";
    EXPECT_EQ(led_asktext(text), 0);
    EXPECT_STREQ(text, c.text);
  }
  // A pick ended through "%&Abbruch" of the point menu leaves the text.
  vis_clriactqueue();
  answer("#");
  click(1000, 1000);
  // Here the right button opens the point menu, so the cancel needs a menu entry behind it; the
  // direction input further down is cancelled by the right button itself.
  click(1000, 1000, 0x20);
  menu(5);
  char text[LED_ASK_TEXTLEN + 1] = "alt";
  EXPECT_EQ(led_asktext(text), -1);
  EXPECT_STREQ(text, "alt");
}

TEST_F(AskInput, AngleEndPointLiesOnTheDirection) {
  // The start point is (1000, 1000). On a slanted direction the smaller of the two offsets
  // decides: the pick is 500 and 200 away, so at 45 degrees the end lies at (1200, 1200) and not
  // at the perpendicular foot (1350, 1350).
  struct {
    const char *what;
    double angle, px, py, x, y;
  } cases[] = {
      {"along x", 0, 1500, 1200, 1500, 1000},
      {"along y", PI / 2, 1500, 1200, 1000, 1200},
      {"diagonal, y nearer", PI / 4, 1500, 1200, 1200, 1200},
      {"backwards", PI, 700, 1100, 700, 1000},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    vis_clriactqueue();
    click(c.px, c.py);
    double x = -1, y = -1;
    EXPECT_EQ(led_askangleend(&x, &y, 1000, 1000, c.angle), 0);
    EXPECT_NEAR(x, c.x, 1e-6);
    EXPECT_NEAR(y, c.y, 1e-6);
    // The input data and the rubber offsets are shared state, so they have to be back at rest
    // before the next question starts.
    EXPECT_EQ(led_inputdata().kind, -11);  // idle values again
    EXPECT_EQ(led_st().rubberdx, 0);
    EXPECT_EQ(led_st().rubberdy, 0);
  }
}

TEST_F(AskInput, AngleEndPointShowsItsPromptAndPublishesTheInput) {
  LedInputData seen;
  std::string prompt;
  // The first step runs while the input is waiting, the one time when the prompt and the published
  // data can be seen; Escape then lets led_askangleend return.
  lyvtest::play({[&] {
                   seen = led_inputdata();
                   prompt = msgline();
                 },
                 lyvtest::key(PLQ_KEY_ESCAPE)});
  double x = 7, y = 7;
  EXPECT_EQ(led_askangleend(&x, &y, 1000, 1100, PI / 2), -1);  // Escape cancels
  EXPECT_EQ(prompt, "Winkelendpunkt platzieren!");
  EXPECT_EQ(seen.kind, LED_RK_DIRLINE);
  // The published start is the point handed in, with different x and y so that a swap would show.
  EXPECT_EQ(seen.x1, 1000);
  EXPECT_EQ(seen.y1, 1100);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 7);
  EXPECT_EQ(led_inputdata().kind, -11);
}

TEST_F(AskInput, AngleEndPointGoesOnAfterViewPopupAndKeyProgram) {
  // Static because the callback below captures nothing, and set again on the next line because
  // statics keep their values if the test is run repeatedly.
  static int key = 0, level = 0;
  key = level = 0;
  led_shellops().runulprog = [](int kind, int code, const char *) {
    key = kind == 1 ? code : -1;
    // Noted while the program runs: the level is 1 inside it and must be 0 again once the question
    // has ended.
    level = led_st().inputlevel;
    return 0;
  };
  // Three inputs for one question: the popup and the key program each interrupt it without ending
  // it, and the third click gives the point. Its y of 1100 is dropped because direction 0 keeps
  // the end at y 1000.
  click(1200, 1000, 0x40);  // middle button: the view popup
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 1200, 1000, nullptr, 0, 'q', 0x80), 0);
  click(1300, 1100);
  double x = 0, y = 0;
  EXPECT_EQ(led_askangleend(&x, &y, 1000, 1000, 0), 0);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(key, 'q');
  EXPECT_EQ(level, 1);
  EXPECT_EQ(led_st().inputlevel, 0);
  EXPECT_NEAR(x, 1300, 1e-6);
  EXPECT_NEAR(y, 1000, 1e-6);
  // The right button cancels; the point stays as it was.
  click(1200, 1200, 0x20);
  x = y = 7;
  EXPECT_EQ(led_askangleend(&x, &y, 1000, 1000, 0), -1);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 7);
  EXPECT_EQ(led_inputdata().kind, -11);
  // The cancelling click was read as well, so nothing is left for a later question.
  EXPECT_EQ(vis_iactcount(), 0);
}

}  // namespace
