// Value prompts of the window programs in their text form (answers queued as a User Language
// program queues them) and in their dialog form (played by the dialog script): lengths in both
// units with suffixes, angles in degrees and radians, the real number refused up to the
// program's minimum, the X/Y grid dialog, and the keys under which each program's dialogs are
// kept.
#include <cmath>
#include <string>

#include "led_state.h"
#include "lyv_askfx.h"
#include "plq_dialog.h"
#include "rtp_ask.h"
#include "vis_dlg.h"
#include "vis_msgline.h"

namespace {

using namespace lyvask;

TEST_F(Ask, LengthTextForm) {
  struct Case {
    int inch, flags;
    const char *answer;
    int result;
    double value;  // start value 100 when unchanged
  } cases[] = {
      {1, 0, "2.5mm", 0, 94.48818897637796},
      {1, 0, "0.1", 0, 96},
      {1, RTP_ASK_NEG, "-0.5", 0, -480},
      {1, 0, "-0.5", -1, 100},
      {0, 0, "1,5", 0, 1.5 * MM},
      {0, 0, "0.1\"", 0, 96},
      {0, RTP_ASK_TEXT, "@", 1, 100},
      {0, 0, "@", -1, 100},
      {0, 0, "", -1, 100},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    led_st().unit = c.inch;
    answer(c.answer);
    double v = 100;
    EXPECT_EQ(rtp_asklength(&v, "Laenge (%.3fmm) ? ", c.flags), c.result);
    EXPECT_NEAR(v, c.value, 1e-9);
  }
}

TEST_F(Ask, AngleTextForm) {
  struct Case {
    const char *answer;
    int result;
    double angle;
  } cases[] = {
      {"450", 0, PI / 2}, {"1r", 0, 1}, {"-90", 0, 3 * PI / 2}, {"x", -1, 0.5}, {CANCEL, -1, 0.5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    answer(c.answer);
    double a = 0.5;
    EXPECT_EQ(rtp_askangle(&a, "Winkel ? "), c.result);
    EXPECT_NEAR(a, c.angle, 1e-12);
  }
}

TEST_F(Ask, RealTextFormRefusesUpToTheProgramsMinimum) {
  struct Case {
    double min;
    const char *answer;
    int result;
    double value;
  } cases[] = {
      {0.01, "0.005", -1, 4},  {0.01, "-0.005", -1, 4}, {0.01, "0.01", -1, 4},
      {0.01, "0.02", 0, 0.02}, {0.01, "-3", 0, -3},     {1e-20, "0.005", 0, 0.005},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.answer) + " " + std::to_string(c.min));
    led_st().profile.realmin = c.min;
    vis_clrmsg();
    answer(c.answer);
    double v = 4;
    EXPECT_EQ(rtp_askreal(&v, "Zoomfaktor (%.2f) ? "), c.result);
    EXPECT_DOUBLE_EQ(v, c.value);
    EXPECT_EQ(msgline() == NUMERR, c.result != 0);
  }
}

// The dialog takes negative lengths with RTP_ASK_NEG; without it the field's lower limit
// (-1e-20) keeps a negative value from reaching OK.
TEST_F(AskDlg, LengthDialogTakesNegativeValuesOnlyWithTheFlag) {
  struct Case {
    int flags;
    const char *typed;
    double value;
  } cases[] = {{RTP_ASK_NEG, "-2", -2 * MM}, {0, "3", 3 * MM}, {RTP_ASK_NEG, "0", 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    type(c.typed);
    click(VIS_DLG_IDOK);
    double v = 100;
    EXPECT_EQ(rtp_asklength(&v, "Laenge (%.3fmm) ? ", c.flags), 0);
    EXPECT_NEAR(v, c.value, 1e-9);
  }
}

TEST_F(AskDlg, RealDialogRefusesUpToTheProgramsMinimum) {
  led_st().profile.realmin = 0.01;
  type("0.005");
  click(VIS_DLG_IDOK);
  double v = 2;
  EXPECT_EQ(rtp_askreal(&v, "Zoomfaktor (%.2f) ? "), -1);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(msgline(), NUMERR);
}

TEST_F(AskDlg, GridDialogTakesBothFieldsOrXForBoth) {
  struct Case {
    const char *button;
    double x, y;
  } cases[] = {{nullptr, 2 * MM, 1.5 * MM}, {"Y=X OK", 2 * MM, 2 * MM}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.button ? c.button : "OK");
    field("X-Richtung Raster :", "2");
    field("Y-Richtung Raster :", "1,5");
    if (c.button)
      clicklabel(c.button);
    else
      click(VIS_DLG_IDOK);
    double x = 0, y = 0;
    EXPECT_EQ(rtp_gridxydialog("Raster", &x, &y), 0);
    EXPECT_NEAR(x, c.x, 1e-9);
    EXPECT_NEAR(y, c.y, 1e-9);
  }
  // With a queued answer no dialog can be shown: -1, values unchanged.
  answer("5");
  double x = 1, y = 1;
  EXPECT_EQ(rtp_gridxydialog("Raster", &x, &y), -1);
  EXPECT_EQ(x, 1);
  vis_clriactqueue();
}

TEST_F(AskDlg, EachProgramKeepsItsDialogsUnderItsKeys) {
  // routix's keys are used by no other test here: unknown before its prompts ran, known after.
  struct Profile {
    const char *name;
    int angle, length, real, grid;
    bool fresh;
  } profiles[] = {{"routix", 1010, 1011, 1020, 1014, true},
                  {"layout editor", 1018, 1019, 1020, 1024, false}};
  for (const Profile &p : profiles) {
    SCOPED_TRACE(p.name);
    double w = 0, h = 0;
    if (p.fresh) {
      for (int key : {p.angle, p.length, p.grid}) EXPECT_EQ(vis_dialgetpos(key, &w, &h), -1) << key;
    }
    LedProfile &pf = led_st().profile;
    pf.dlgangle = p.angle, pf.dlglength = p.length, pf.dlgreal = p.real, pf.dlggrid = p.grid;
    double v = 1, a = 1, r = 2, x = 1, y = 1;
    click(VIS_DLG_IDOK);
    EXPECT_EQ(rtp_asklength(&v, "Laenge ? ", 0), 0);
    click(VIS_DLG_IDOK);
    EXPECT_EQ(rtp_askangle(&a, "Winkel"), 0);
    click(VIS_DLG_IDOK);
    EXPECT_EQ(rtp_askreal(&r, "Wert (%.2f) ? "), 0);
    click(VIS_DLG_IDOK);
    EXPECT_EQ(rtp_gridxydialog("Raster", &x, &y), 0);
    for (int key : {p.angle, p.length, p.real, p.grid})
      EXPECT_EQ(vis_dialgetpos(key, &w, &h), 0) << key;
  }
}

}  // namespace
