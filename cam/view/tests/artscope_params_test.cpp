// artscope's settings commands in process with queued picks and typed answers: the toggles as a
// table, the zero mode's digits, the coordinate format (a standard one, "Anderes &Format" with
// its length and the refused length 0), the via D-code prompt ("9" asked again, nothing keeps
// the value), the read offset (both answers needed), the thermal isolation limits, and the
// colour tables ("standard" missing from lyt.dat keeps the colours, another missing name fails).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "artscope_fx.h"
#include "cvw_params.h"
#include "cvw_settings.h"
#include "ddb.h"
#include "led_color.h"
#include "tst_files.h"

namespace {

using artfx::answer;
using artfx::pick;

class Params : public artfx::ArtTest {
 protected:
  void SetUp() override {
    ArtTest::SetUp();
    ASSERT_EQ(cvw_camdefaults(0), 0);
    ASSERT_EQ(cvw_menubar(), 0);
  }
};

TEST_F(Params, TogglesStoreAnAnswerInRangeAndKeepTheValueOnCancel) {
  struct Case {
    int id, entry;
    int CvwSettings::*field;
    int want;
  } cases[] = {
      {304, 1, &CvwSettings::dispunits, 1},    {304, 2, &CvwSettings::dispunits, 1},
      {305, 1, &CvwSettings::arcmode, 1},      {306, 3, &CvwSettings::mirror, 3},
      {306, 4, &CvwSettings::mirror, 3},       {308, 1, &CvwSettings::extgerber, 1},
      {309, 1, &CvwSettings::optimize, 1},     {310, 2, &CvwSettings::coordmode, 2},
      {310, 3, &CvwSettings::coordmode, 2},    {311, 1, &CvwSettings::gblayermode, 1},
      {312, 1, &CvwSettings::doclayermode, 1}, {314, 0, &CvwSettings::thermangle, 0},
      {314, 2, &CvwSettings::thermangle, 0},
  };
  for (const Case &c : cases) {
    pick(c.entry);
    EXPECT_EQ(cvw_dispatch(c.id, 0), 0) << c.id;
    EXPECT_EQ(cvw_set.*c.field, c.want) << c.id << " entry " << c.entry;
  }
  EXPECT_EQ(led_st().unit, 1);  // the coordinate display follows 304
}

TEST_F(Params, ZeroModeFillsTheDigitsOfTheFormat) {
  struct Case {
    int fmt, drlinch, entry;
    int gbdigits, drldigits;
  } cases[] = {
      {2, 1, 1, 7, 6},  // leading zeros, 2.5 inch
      {5, 0, 1, 7, 5},  // metric drill data
      {8, 1, 1, 0, 6},  // "Anderes &Format" has no digits
      {2, 1, 0, 0, 0},  // trailing zeros
  };
  for (const Case &c : cases) {
    cvw_set.fmtindex = c.fmt;
    cvw_set.drlinch = c.drlinch;
    pick(c.entry);
    EXPECT_EQ(cvw_dispatch(307, 0), 0);
    EXPECT_EQ(cvw_set.zeromode, c.entry);
    EXPECT_EQ(cvw_set.drlzeromode, c.entry);
    EXPECT_EQ(cvw_set.gbdigits, c.gbdigits) << c.fmt;
    EXPECT_EQ(cvw_set.drldigits, c.drldigits) << c.fmt;
  }
}

TEST_F(Params, CoordinateFormat) {
  cvw_set.zeromode = 1;
  cvw_set.drlinch = 0;
  cvw_set.gbmetric = 1;
  pick(2);
  EXPECT_EQ(cvw_dispatch(302, 0), 0);
  EXPECT_EQ(cvw_set.fmtindex, 2);
  EXPECT_DOUBLE_EQ(cvw_set.plotunit, 104.16666666666667);
  EXPECT_DOUBLE_EQ(cvw_set.drlplotunit, 104.16666666666667);
  EXPECT_EQ(cvw_set.gbdigits, 7);
  EXPECT_EQ(cvw_set.gbmetric, 0);
  EXPECT_EQ(cvw_set.drlinch, 1);
  // A metric format from the popup keeps drill data in inch.
  pick(6);
  EXPECT_EQ(cvw_dispatch(302, 0), 0);
  EXPECT_EQ(cvw_set.fmtindex, 6);
  EXPECT_EQ(cvw_set.drlinch, 1);
  // "Anderes &Format": a file unit of 0.5 mm; no digits.
  pick(8);
  answer("0.5");
  EXPECT_EQ(cvw_dispatch(302, 0), 0);
  EXPECT_EQ(cvw_set.fmtindex, 8);
  EXPECT_NEAR(cvw_set.plotunit, 1 / (0.5 * CVW_MM), 1e-12);
  EXPECT_EQ(cvw_set.gbdigits, 0);
  // A length of 0 and a cancel change nothing.
  pick(8);
  answer("0");
  EXPECT_EQ(cvw_dispatch(302, 0), 0);
  EXPECT_NEAR(cvw_set.plotunit, 1 / (0.5 * CVW_MM), 1e-12);
  pick(9);
  EXPECT_EQ(cvw_dispatch(302, 0), 0);
  EXPECT_EQ(cvw_set.fmtindex, 8);
}

TEST_F(Params, DcodePromptAsksAgainUntilValid) {
  struct Case {
    int allow9;
    const char *parse;
    int want;
  } parses[] = {
      {0, "25", 25},   {0, "9", -2},  {1, "9", 9},       {0, "1000", -2}, {0, "", -1},
      {0, "\x03", -1}, {0, "x1", -2}, {0, "  42 y", 42}, {0, "-1", -2},
  };
  for (const Case &c : parses) EXPECT_EQ(cvw_parsedcode(c.parse, c.allow9), c.want) << c.parse;
  // 301: "9" is asked again, then 25 taken; an empty answer keeps the value.
  answer("9");
  answer("25");
  EXPECT_EQ(cvw_dispatch(301, 0), 0);
  EXPECT_EQ(cvw_set.viadcode, 25);
  answer("");
  EXPECT_EQ(cvw_dispatch(301, 0), 0);
  EXPECT_EQ(cvw_set.viadcode, 25);
}

TEST_F(Params, ReadOffsetNeedsBothAnswers) {
  answer("1.5");
  answer("-2");
  EXPECT_EQ(cvw_dispatch(300, 0), 0);
  EXPECT_NEAR(cvw_set.readoffx, 1.5 * CVW_MM, 1e-9);
  EXPECT_NEAR(cvw_set.readoffy, -2 * CVW_MM, 1e-9);
  answer("3");
  answer("\x03");
  EXPECT_EQ(cvw_dispatch(300, 0), 0);
  EXPECT_NEAR(cvw_set.readoffx, 1.5 * CVW_MM, 1e-9);
}

TEST_F(Params, ThermalIsolationBetweenOneHundredthAndTenMillimetres) {
  struct Case {
    const char *text;
    double want;  // mm
    const char *msg;
  } cases[] = {
      {"0.005", 0.3, "Ungueltiger numerischer Wert!"},
      {"11", 0.3, "Ungueltiger numerischer Wert!"},
      {"0.01", 0.01, ""},
      {"10", 10, ""},
  };
  for (const Case &c : cases) {
    cvw_set.thermiso = 0.3 * CVW_MM;
    vis_clrmsg();
    answer(c.text);
    EXPECT_EQ(cvw_dispatch(313, 0), 0);
    EXPECT_NEAR(cvw_set.thermiso, c.want * CVW_MM, 1e-9) << c.text;
    EXPECT_EQ(msg(), c.msg) << c.text;
  }
}

TEST_F(Params, ColourTables) {
  // lyt.dat of the test's own folder.
  TstDir d("artcoltab");
  setenv("VUX_LYTLIB", d.file("lyt.dat").c_str(), 1);
  struct Unset {
    ~Unset() { unsetenv("VUX_LYTLIB"); }
  } unset;
  // Without lyt.dat nothing loads; a lyt.dat holding only "other" keeps the colours for
  // "standard" and reports success.
  EXPECT_EQ(cvw_coltabload("other"), -1);
  ASSERT_EQ(led_setlaycolor(0, 9), 0);
  ASSERT_EQ(led_savecoltab("other", "", "", 0), 0);
  ASSERT_EQ(led_setlaycolor(0, 4), 0);
  EXPECT_EQ(cvw_coltabcmd(1, "standard"), 0);
  EXPECT_EQ(led_getlaycolor(0), 4);
  EXPECT_STREQ(cvw_set.coltabname, "standard");
  EXPECT_EQ(cvw_coltabload(""), 0);
  EXPECT_EQ(cvw_coltabload("nosuchtable"), -1);
  EXPECT_STREQ(cvw_set.coltabname, "standard");
  EXPECT_EQ(cvw_coltabload("other"), 0);
  EXPECT_EQ(led_getlaycolor(0), 9);
  EXPECT_STREQ(cvw_set.coltabname, "other");
  // 5012 and 5013 work on the pending name: a missing table shows the database error.
  std::snprintf(cvw_set.pendcoltab, sizeof cvw_set.pendcoltab, "missing");
  EXPECT_EQ(cvw_dispatch(5012, 0), 0);
  EXPECT_STREQ(cvw_set.coltabname, "missing");
  vis_clrmsg();
  EXPECT_EQ(cvw_dispatch(5013, 0), 0);
  EXPECT_NE(msg(), "");
}

}  // namespace
