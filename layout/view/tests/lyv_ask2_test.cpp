// Small value inputs: the placement matrix and grid dialogs driven by synthesized dialog input,
// the grid popups with their preselections and free input, the element kind of a group
// selection, the group scope, the trace width, the go-on question and the small number prompt
// answered from queued text and menu interactions.
#include <cmath>
#include <string>
#include <vector>

#include "led_ask.h"
#include "led_msg.h"
#include "led_state.h"
#include "lyv_askfx.h"

namespace {

using namespace lyvask;

// ---- Placement matrix and grid dialogs ------------------------------------------------------

TEST_F(AskDlg, MatrixDialogTakesCountsAndSteps) {
  // Unit 0 reads the typed steps as mm, so "2" becomes 2 * MM, about 75.59 internal units.
  led_st().unit = 0;
  struct Case {
    const char *what;
    const char *button;  // the button that ends the dialog (null: OK)
    int result, nx, ny;
    double sx, sy;
  };
  // The same four values are typed in all three cases; what differs is the closing button. With
  // Y=X the typed 1,5 is dropped in favour of the x step, and the cancel row expects the start
  // values set before the call.
  const Case cases[] = {
      {"ok", nullptr, 0, 3, 4, 2 * MM, 1.5 * MM},
      {"y=x copies the x step", "Y=X OK", 0, 3, 4, 2 * MM, 2 * MM},
      {"cancel writes nothing", "&Abbruch", -1, 1, 1, 10, 20},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Queued before the fields and the click, because the dialog runs inside led_askmatrix and has
    // to find its whole script waiting. The counter adds up over the cases to the 3 expected after
    // the loop.
    check([] {
      ++g_opened;
      EXPECT_GE(itemof("Einheiten :"), 0);
    });
    field("X-Plaetze :", "3");
    field("Y-Plaetze :", "4");
    field("X-Schrittweite :", "2");
    field("Y-Schrittweite :", "1,5");
    // Y=X is reached through its label, the other two through their standard ids. A non-null
    // button other than "Y=X OK" therefore ends in IDCANCEL, whatever its text says.
    if (c.button && std::string(c.button) == "Y=X OK")
      clicklabel(c.button);
    else
      click(c.button ? VIS_DLG_IDCANCEL : VIS_DLG_IDOK);
    // Start values differ from the typed ones, so a cancelled dialog that still wrote a field
    // would show up.
    int nx = 1, ny = 1;
    double sx = 10, sy = 20;
    EXPECT_EQ(led_askmatrix(&sx, &sy, &nx, &ny), c.result);
    EXPECT_EQ(nx, c.nx);
    EXPECT_EQ(ny, c.ny);
    EXPECT_NEAR(sx, c.sx, 1e-9);
    EXPECT_NEAR(sy, c.sy, 1e-9);
  }
  EXPECT_EQ(g_opened, 3);
  // Shown under its own dialog number (remembered placement) at its size.
  double w = 0, h = 0;
  ASSERT_EQ(vis_dialgetpos(1023, &w, &h), 0);
  EXPECT_GE(w, 36.2);
  EXPECT_NEAR(h, 7.6, 0.1);  // rows as laid out in pixels
}

TEST_F(AskDlg, MatrixDialogUnitChangeAndCountsOnly) {
  // mil display; a unit change shows the dialog again with the typed step in the new unit.
  led_st().unit = 1;
  // 1000 mil is one inch, 25.4 mm or 960 internal units. The same length is therefore expected as
  // "25.4" in the reopened dialog and as 960 in sx.
  field("X-Schrittweite :", "1000");  // mil
  clicklabel("mm");
  check([] {
    ++g_opened;
    // The input field is the item right after its label, hence the + 1 before the item is turned
    // into an id.
    EXPECT_EQ(plq_dlggettext(win(), idof(itemof("X-Schrittweite :") + 1)), "25.4");
    plq_dlgsynthclick(win(), VIS_DLG_IDOK);
  });
  int nx = 2, ny = 5;
  double sx = 96, sy = 48;
  EXPECT_EQ(led_askmatrix(&sx, &sy, &nx, &ny), 0);
  EXPECT_EQ(g_opened, 1);
  EXPECT_NEAR(sx, 960, 1e-6);
  // The y step was not typed. It must come through the change from mil to mm unaltered: 48 units
  // are 50 mil or 1.27 mm.
  EXPECT_NEAR(sy, 48, 1e-9);
  EXPECT_EQ(nx, 2);
  EXPECT_EQ(ny, 5);

  // Without steps only the counts are shown, and no "Y=X OK".
  check([] {
    EXPECT_EQ(itemof("X-Schrittweite :"), -1);
    EXPECT_EQ(itemof("Y=X OK"), -1);
  });
  field("Y-Plaetze :", "9");
  click(VIS_DLG_IDOK);
  // Null for both step pointers is what selects the counts-only form; nx keeps its value and ny
  // takes the typed 9.
  EXPECT_EQ(led_askmatrix(nullptr, nullptr, &nx, &ny), 0);
  EXPECT_EQ(ny, 9);
}

TEST_F(AskDlg, GridDialogTakesBothOrCopiesX) {
  led_st().unit = 0;
  struct Case {
    const char *what;
    bool yx;
    double gx, gy;
  };
  // Both cases type -1 and 2. The second shows that the sign is copied along with the value when x
  // is taken for y.
  const Case cases[] = {
      {"ok takes both, negative allowed", false, -1 * MM, 2 * MM},
      {"y=x takes x for both", true, -1 * MM, -1 * MM},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    field("X-Richtung Raster :", "-1");
    field("Y-Richtung Raster :", "2");
    if (c.yx)
      clicklabel("Y=X OK");
    else
      click(VIS_DLG_IDOK);
    double gx = 5, gy = 6;
    EXPECT_EQ(led_askgriddlg("Raster", &gx, &gy), 0);
    EXPECT_NEAR(gx, c.gx, 1e-9);
    EXPECT_NEAR(gy, c.gy, 1e-9);
  }
  // A typed value followed by cancel must not reach the caller, so the comparisons after the call
  // are exact and expect the start values 5 and 6.
  field("X-Richtung Raster :", "3");
  click(VIS_DLG_IDCANCEL);
  double gx = 5, gy = 6;
  EXPECT_EQ(led_askgriddlg("Raster", &gx, &gy), -1);
  EXPECT_EQ(gx, 5);
  EXPECT_EQ(gy, 6);
  // Only the y grid given: one row and no "Y=X OK".
  check([] {
    EXPECT_EQ(itemof("X-Richtung Raster :"), -1);
    EXPECT_EQ(itemof("Y=X OK"), -1);
  });
  field("Y-Richtung Raster :", "4");
  click(VIS_DLG_IDOK);
  // A null x pointer drops the x row. The typed 4 mm replaces the 6 that the cancelled call left
  // in gy.
  EXPECT_EQ(led_askgriddlg("Raster", nullptr, &gy), 0);
  EXPECT_NEAR(gy, 4 * MM, 1e-9);
  double w = 0, h = 0;
  ASSERT_EQ(vis_dialgetpos(1024, &w, &h), 0);
  EXPECT_NEAR(h, 5.6, 0.1);
}

TEST_F(Ask, DialogOnlyQuestionsRefuseQueuedAnswers) {
  // One queued answer has to outlast both calls: each gives -1 without taking it, and the count of
  // 1 at the end proves that it is still there.
  answer("5");
  int nx = 1, ny = 1;
  double sx = 10, sy = 20;
  EXPECT_EQ(led_askmatrix(&sx, &sy, &nx, &ny), -1);
  EXPECT_EQ(led_askgriddlg("Raster", &sx, &sy), -1);
  EXPECT_EQ(nx, 1);
  EXPECT_EQ(sx, 10);
  EXPECT_EQ(sy, 20);
  EXPECT_EQ(vis_iactcount(), 1);  // the answer is left for its own question
}

// ---- Grid popups --------------------------------------------------------------------------

TEST_F(Ask, GridPreselectionRule) {
  // A preselection needs equal x and y that match a grid of the tables: 24 units are 1/40 inch,
  // entry 3 of the inch popup 104, and MM is entry 7 of the mm popup 140. The pair 96 and 96.005
  // still counts as equal, and 0.005 still counts as no grid. Unequal, unlisted and negative grids
  // fall to entry 13 of the inch popup, the free input.
  struct {
    double x, y;
    int menu, entry;
  } cases[] = {
      {24, 24, 104, 3},    {MM, MM, 140, 7},         {10, 20, 104, 13},
      {0, 0, 104, 14},     {0.005, 0.005, 104, 14},  {96, 96.005, 104, 1},
      {9.6, 9.6, 104, 6},  {2 * MM, 2 * MM, 140, 9}, {0.05 * MM, 0.05 * MM, 140, 1},
      {123, 123, 104, 13}, {-24, -24, 104, 13},
  };
  for (const auto &c : cases) {
    int menu = 0;
    EXPECT_EQ(led_gridpreset(c.x, c.y, &menu), c.entry) << c.x << " " << c.y;
    EXPECT_EQ(menu, c.menu) << c.x << " " << c.y;
  }
  // The reverse lookup, from entry to grid: 9.6 units are 1/100 inch. An entry behind the last mm
  // grid and an unknown menu number both give -1.
  EXPECT_EQ(led_gridvalue(104, 6), 9.6);
  EXPECT_NEAR(led_gridvalue(140, 11), 10 * MM, 1e-9);
  EXPECT_EQ(led_gridvalue(140, 12), -1);
  EXPECT_EQ(led_gridvalue(99, 1), -1);
}

TEST_F(AskPopup, GridPopupsPreselectTheCurrentGrid) {
  struct {
    double x, y;
    int menu, entry;
    const char *text;
  } cases[] = {
      {24, 24, 104, 3, "1/&40 Zoll"},
      {MM, MM, 140, 7, "1.0 mm"},
      {10, 20, 104, 13, "Anderes &Grid"},
      {0, 0, 104, 14, "&Kein Grid"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    vis_clriactqueue();
    // The popup number has to be named before the call, since the preselection is recorded while
    // led_askgrid runs. Watching the expected popup also checks that the right one of the two was
    // opened.
    watch(c.menu);
    picks({LED_GRID_NOCHANGE});  // "Keine &Aenderung": -1 like a cancel
    double x = c.x, y = c.y;
    EXPECT_EQ(led_askgrid("Raster", &x, &y), -1);
    EXPECT_EQ(g_preset, c.entry);
    EXPECT_STREQ(vis_getmenutext(c.menu, c.entry), c.text);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
  // After a switch the other popup preselects its switch entry.
  vis_clriactqueue();
  // The recorded preselection is reset first, otherwise the value of the last loop case could pass
  // for a new one. The 24 unit grid opens the inch popup, the switch leads to popup 140, and entry
  // 2 picked there is 0.1 mm.
  g_preset = NOPRESET, g_presetmenu = 140;
  picks({LED_GRID_SWITCH});
  presetkey();
  picks({2});
  double x = 24, y = 24;
  EXPECT_EQ(led_askgrid("Raster", &x, &y), 0);
  EXPECT_EQ(g_preset, LED_GRID_SWITCH);
  EXPECT_STREQ(vis_getmenutext(140, LED_GRID_SWITCH), "&Inch-Grid");
  EXPECT_NEAR(x, 0.1 * MM, 1e-9);
  EXPECT_NEAR(y, 0.1 * MM, 1e-9);
}

TEST_F(AskPopup, GridPopupChoices) {
  struct {
    const char *what;
    double x, y;  // current grid
    std::vector<int> picks;
    int result;
    double gx, gy;
  } cases[] = {
      {"inch grid", 24, 24, {1}, 0, 96, 96},
      {"after a program", 24, 24, {BOUND, 11}, 0, 2, 2},
      {"mm grid", MM, MM, {7}, 0, MM, MM},
      {"switch to inch", MM, MM, {LED_GRID_SWITCH, 6}, 0, 9.6, 9.6},
      {"no grid", 24, 24, {LED_GRID_NONE}, 0, 0, 0},
      {"no change", 24, 48, {LED_GRID_NOCHANGE}, -1, 24, 48},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    vis_clriactqueue();
    picks(c.picks);
    double x = c.x, y = c.y;
    EXPECT_EQ(led_askgrid("Raster", &x, &y), c.result);
    EXPECT_NEAR(x, c.gx, 1e-9);
    EXPECT_NEAR(y, c.gy, 1e-9);
  }
  vis_clriactqueue();
  // Set after the queue has been emptied, so the popup meets the abort and no leftover pick.
  vis_abortcount = 1;
  double x = 24, y = 24;
  EXPECT_EQ(led_askgrid("Raster", &x, &y), -1);
  EXPECT_EQ(x, 24);
}

TEST_F(AskPopup, OtherGridByDialogOrByPrompts) {
  led_st().unit = 0;
  // No answer queued behind the pick: the grid dialog.
  vis_clriactqueue();
  picks({LED_GRID_OTHER});
  // The y field is left alone; Y=X has to supply it from the typed 0,5.
  field("X-Richtung Raster :", "0,5");
  clicklabel("Y=X OK");
  double x = 24, y = 24;
  EXPECT_EQ(led_askgrid("Raster", &x, &y), 0);
  EXPECT_NEAR(x, 0.5 * MM, 1e-9);
  EXPECT_NEAR(y, 0.5 * MM, 1e-9);

  // Answers queued behind it: the two length prompts; either cancelled changes nothing.
  struct {
    const char *ax, *ay;
    int result;
    double gx, gy;
  } cases[] = {
      {"1", "2", 0, MM, 2 * MM},
      {"1", CANCEL, -1, 24, 24},
      {"", "2", -1, 24, 24},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.ax);
    // The case with an empty first answer can end before its second one is read; a leftover would
    // turn up in the following case.
    vis_clriactqueue();
    picks({LED_GRID_OTHER});
    answer(c.ax);
    answer(c.ay);
    x = y = 24;
    EXPECT_EQ(led_askgrid("Raster", &x, &y), c.result);
    EXPECT_NEAR(x, c.gx, 1e-9);
    EXPECT_NEAR(y, c.gy, 1e-9);
  }
}

// ---- Element kind and group scope ------------------------------------------------------------

TEST_F(AskPopup, ElementKindByPopupAndElementClass) {
  struct Case {
    // popup113 chooses between menu 113, whose element rows take the scope from the group scope
    // setting, and menu 114, whose rows bring their own scope.
    int popup113, entry;
    const char *text;
    int elemclass, result, kind, scope;
  };
  const Case cases[] = {
      {1, 0, "&Bauteile", 100, 0, 6, 1},  // group scope setting 1
      {1, 1, "&Leiterbahnen", 101, 0, 17, 1},
      {1, 2, "&Flaechen", 102, 0, 16, 1},
      {1, 3, "&Texte", 103, 0, 18, 1},
      {1, 4, "%Alle&s", 100, 0, -1, 1},
      {1, 5, "Alles s&ichtbar", 102, 0, -1, 1},
      {1, 6, "Alles &unsichtbar", 100, 0, -1, 2},
      {1, 7, "%&Abbruch", 100, -1, 99, 99},
      {1, 0, "&Bauteile", 102, -1, 99, 99},      // parts refused on a padstack
      {1, 1, "&Leiterbahnen", 103, -1, 99, 99},  // traces refused on a pad
      {0, 0, "&Bauteile", 101, 0, 6, 0},
      {0, 1, "&Leiterbahnen", 100, 0, 17, 0},
      {0, 2, "&Flaechen", 103, 0, 16, 0},
      {0, 3, "&Texte", 102, 0, 18, 0},
      {0, 4, "Leiterbahn&zuege", 100, 0, 17, 1},
      {0, 4, "Leiterbahn&zuege", 102, -1, 99, 99},
      {0, 5, "B&ohrungen", 102, 0, 19, 0},
      {0, 5, "B&ohrungen", 100, -1, 99, 99},  // drill holes only on a padstack
      {0, 6, "%&Abbruch", 102, -1, 99, 99},
  };
  // Deliberately not 0: the scope 0 expected from most rows of menu 114 then cannot come from the
  // setting.
  led_st().groupscope = 1;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " class " + std::to_string(c.elemclass));
    vis_clriactqueue();
    vis_clrmsg();
    led_st().elemclass = c.elemclass;
    picks({BOUND, c.entry});
    // 99 is no kind or scope of the table, so rows with result -1 prove that neither output was
    // written.
    int kind = 99, scope = 99;
    EXPECT_EQ(led_askelemkind(&kind, &scope, c.popup113), c.result);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(scope, c.scope);
    EXPECT_STREQ(vis_getmenutext(c.popup113 ? 113 : 114, c.entry), c.text);
    // Cancel and refusal both give -1. What tells them apart is the message line, which must hold
    // text for a refusal and stay empty for a cancel.
    bool refused = c.result < 0 && std::string(c.text) != "%&Abbruch";
    EXPECT_EQ(!msgline().empty(), refused) << msgline();
  }
}

TEST_F(AskPopup, GroupScopePopup) {
  // The preselected entry equals the scope in force, and the entry picked becomes the new scope.
  // In the last case the program runs first and the popup then still takes entry 1.
  struct {
    int current;
    std::vector<int> picks;
    int result, preset, scope;
  } cases[] = {
      {0, {1}, 0, 0, 1},
      {1, {0}, 0, 1, 0},
      {1, {BOUND, 1}, 0, 1, 1},
  };
  for (const auto &c : cases) {
    vis_clriactqueue();
    led_st().groupscope = c.current;
    watch(182);
    picks(c.picks);
    EXPECT_EQ(led_askgroupscope(), c.result);
    EXPECT_EQ(g_preset, c.preset);
    EXPECT_EQ(led_st().groupscope, c.scope);
  }
  EXPECT_STREQ(vis_getmenutext(182, 0), "&Alles");
  EXPECT_STREQ(vis_getmenutext(182, 1), "&Nur sichtbar");
  vis_clriactqueue();
  vis_abortcount = 1;
  EXPECT_EQ(led_askgroupscope(), -1);
  // The 1 is what the last case of the loop set, so the cancelled popup has not touched it.
  EXPECT_EQ(led_st().groupscope, 1);
}

// ---- Trace width, go-on question, small number ------------------------------------------------

TEST_F(Ask, TraceWidthRefusesWidthsUpToOneHundredthOfAUnit) {
  led_st().unit = 0;
  // The limit applies to the converted width and not to the typed number, which is why the two
  // rows around it differ in the fifth decimal.
  struct {
    const char *answer;
    int result;
    double width;
  } cases[] = {
      {"0,3", 0, 0.3 * MM}, {"0.00027", 0, 0.00027 * MM},  // 0.0102 units
      {"0.00026", -1, 5},                                  // 0.0098 units
      {"0", -1, 5},         {"", -1, 5},
      {CANCEL, -1, 5},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.answer);
    vis_clriactqueue();
    vis_clrmsg();
    answer(c.answer);
    double w = 5;
    EXPECT_EQ(led_asktracewidth(&w), c.result);
    EXPECT_NEAR(w, c.width, 1e-12);
    EXPECT_EQ(msgline(), "");  // refused without a message
  }
}

TEST_F(Ask, GoOnQuestion) {
  // Result 0 means stop and 1 means go on, and a cancelled prompt counts as going on. An unknown
  // letter asks again, so {"x", "a"} uses up both answers, which the empty queue afterwards
  // confirms.
  struct {
    std::vector<const char *> answers;
    int result;
  } cases[] = {
      {{"a"}, 0}, {{"A"}, 0}, {{""}, 1}, {{CANCEL}, 1}, {{"x", "a"}, 0}, {{"q", ""}, 1},
  };
  for (const auto &c : cases) {
    vis_clriactqueue();
    for (const char *a : c.answers) answer(a);
    EXPECT_EQ(led_askcontinue(), c.result) << c.answers.back();
    EXPECT_EQ(vis_iactcount(), 0);
  }
  EXPECT_STREQ(led_msg(LED_M_ASKGOON), "Weiter mit <Return>, Abbruch mit <A>.");
}

TEST_F(Ask, SmallNumberPrompt) {
  // 999 is the largest number taken and 1000 is refused with the message. Empty and cancelled
  // answers give the same -1 silently, whereas a single blank counts as bad input. For "7 x" the
  // value equals the start value, so the result 0 is what shows that the first word was taken.
  struct {
    const char *answer;
    int result, value;
    bool numerr;
  } cases[] = {
      {"999", 0, 999, false}, {"1000", -1, 7, true},  {"0", 0, 0, false},   {"012", 0, 12, false},
      {"", -1, 7, false},     {CANCEL, -1, 7, false}, {"12a", -1, 7, true}, {"-1", -1, 7, true},
      {" ", -1, 7, true},     {"?", -1, 7, true},     {"7 x", 0, 7, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.answer);
    vis_clriactqueue();
    vis_clrmsg();
    answer(c.answer);
    int v = 7;
    EXPECT_EQ(led_asknumber(&v, "Anzahl ? "), c.result);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(msgline() == NUMERR, c.numerr) << msgline();
  }
  // The length is judged before the value: ten digits that amount to 5 are still refused, with -2,
  // while null gives -1.
  EXPECT_EQ(led_parsesmallnum("0000000005"), -2);  // longer than 4 digits
  EXPECT_EQ(led_parsesmallnum(nullptr), -1);
}

}  // namespace
