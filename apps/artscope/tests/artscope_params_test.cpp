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
#include "cvw_view.h"
#include "ddb.h"
#include "led_color.h"
#include "led_state.h"
#include "lyv_dlgfx.h"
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
    led_st().widthlimit = 10;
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

// The parameter dialog (5001) played by a dialog script, in both layouts.
class ParamDialog : public lyvdlg::DlgFixture<Params> {
 protected:
  void SetUp() override {
    DlgFixture::SetUp();
    cvw_set.thermiso = 0.3 * CVW_MM;
    led_st().widthlimit = 10;
    vis_clrmsg();
  }
  static int entryof(const char *label) { return lyvdlg::it(lyvdlg::at(label, 1)).ival; }
};

// The plot unit's format, the digits and the drill unit on accepting: a length typed under
// "Anderes &Format" near a standard one takes that format, another stays format 8; a metric
// format chosen gives metric drill data. The via D-code takes -1.
TEST_F(ParamDialog, PlotUnitGivesTheFormat) {
  struct Case {
    int row;           // format entry chosen
    const char *unit;  // plot unit typed (mm), null: the format's own
    int fmt, digits, drlinch;
    double plotunit;
  } cases[] = {
      {8, "0.000254", 2, 7, 1, 104.16666666666667},
      {8, "0.000251", 8, 0, 1, 1 / (0.000251 * CVW_MM)},
      {5, nullptr, 5, 7, 0, 264.5833333333333},
      {0, nullptr, 0, 5, 1, 1.0416666666666667},
  };
  for (const Case &c : cases) {
    cvw_set.viadcode = 25;
    cvw_set.fmtindex = 1, cvw_set.plotunit = cvw_set.drlplotunit = 10.416666666666666;
    bool disabled = false;
    lyvdlg::check([&] { lyvdlg::combo("Koordinaten Format :", 1, c.row); });
    lyvdlg::check([&] {
      disabled = lyvdlg::disabled("Laenge einer Plottereinheit :", 1);
      if (c.unit) lyvdlg::settext("Laenge einer Plottereinheit :", 1, c.unit);
      lyvdlg::combo("Trailing/Leading Zeros :", 1, 1);
      lyvdlg::settext("Via D-Code :", 1, "-1");
      lyvdlg::ok();
    });
    EXPECT_EQ(cvw_paramdialogas(1), 0);
    EXPECT_TRUE(lyvdlg::g_dlgscript.empty());
    EXPECT_EQ(disabled, c.row != 8) << c.row;
    EXPECT_EQ(cvw_set.fmtindex, c.fmt) << c.row;
    EXPECT_NEAR(cvw_set.plotunit, c.plotunit, 1e-6 * c.plotunit) << c.row;
    EXPECT_EQ(cvw_set.drlplotunit, cvw_set.plotunit);
    EXPECT_EQ(cvw_set.gbdigits, c.digits) << c.row;
    EXPECT_EQ(cvw_set.drldigits, c.digits) << c.row;
    EXPECT_EQ(cvw_set.zeromode, 1);
    EXPECT_EQ(cvw_set.drlzeromode, 1);
    EXPECT_EQ(cvw_set.drlinch, c.drlinch) << c.row;
    EXPECT_EQ(cvw_set.viadcode, -1);
    EXPECT_STREQ(vis_msgline.text, "Parameter gesetzt.");
  }
}

// The thermal isolation field refuses 0.005 mm and 11 mm (the dialog stays open with an error
// box); Cancel then changes nothing.
TEST_F(ParamDialog, ThermalIsolationLimitsAndCancel) {
  for (const char *text : {"0.005", "11"}) {
    shown().clear();
    lyvdlg::check([text] {
      lyvdlg::settext("Waermefallen-Isolation :", 1, text);
      lyvdlg::combo("Kreismodus :", 1, 1);
      lyvdlg::ok();
    });
    lyvask::check([] { lyvdlg::cancel(); });
    EXPECT_EQ(cvw_paramdialogas(1), 0);
    EXPECT_TRUE(lyvdlg::g_dlgscript.empty());
    EXPECT_EQ(shown().size(), 1u) << text;
    EXPECT_NEAR(cvw_set.thermiso, 0.3 * CVW_MM, 1e-9) << text;
    EXPECT_EQ(cvw_set.arcmode, 0) << text;
    EXPECT_STREQ(vis_msgline.text, "");
  }
}

// "Setzen": the dialog closes, the prompt asks for a point, the point given becomes the read
// offset shown when the dialog opens again.
TEST_F(ParamDialog, SetReadOffsetByAPoint) {
  artfx::setdata(true);
  cvw_set.readoffx = cvw_set.readoffy = 0;
  double shownx = -1, showny = -1;
  lyvdlg::check([] {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 960, 480, nullptr, 0, 0, 0x10), 0);
    lyvdlg::press("Setzen");
  });
  lyvdlg::check([&] {
    const int x = lyvdlg::at("Einleseoffset :", 2);
    shownx = lyvdlg::it(x).rval;
    showny = lyvdlg::it(x + 2).rval;
    lyvdlg::ok();
  });
  EXPECT_EQ(cvw_paramdialogas(1), 0);
  EXPECT_TRUE(lyvdlg::g_dlgscript.empty());
  EXPECT_EQ(vis_iactcount(), 0);
  EXPECT_NEAR(shownx, 960, 1e-9);
  EXPECT_NEAR(showny, 480, 1e-9);
  EXPECT_NEAR(cvw_set.readoffx, 960, 1e-9);
  EXPECT_NEAR(cvw_set.readoffy, 480, 1e-9);
}

// The tab layout: the read offset buttons, the pages "Ansicht" (tool bar into "tb_attach",
// width limit, modes) and "Raster"; "Defaults Speichern" hands "cvsetall" to iniedit. The one
// page layout shows "Allgemein" only and hands "cvsetset"; the display dialog hands "cvviewset".
TEST_F(ParamDialog, LayoutsAndDefaults) {
  installiniedit(0x1000, cvw_registerhost);
  struct Case {
    int tabs;
    const char *set;
  } cases[] = {{1, "cvsetall"}, {0, "cvsetset"}};
  for (const Case &c : cases) {
    cvw_set.readoffx = 10, cvw_set.readoffy = 20;
    cvw_set.colormode = 0, cvw_set.drawmode = 0;
    led_st().widthlimit = 10;
    ASSERT_EQ(uli_varsetint("tb_attach", 2), 0);  // "Toolbar &oben"
    bool pages = false, view = false;
    int unitsfmt = -1;
    lyvdlg::check([&] {
      pages = lyvask::itemof("Allgemein") >= 0;
      view = lyvask::itemof("Werkzeugleiste :") >= 0;
      unitsfmt = entryof("Koordinaten Format :");
      lyvdlg::press("0,0");
    });
    lyvdlg::check([&] {
      if (c.tabs) {
        lyvdlg::combo("Werkzeugleiste :", 1, 1);  // "Toolbar &links": 3
        lyvdlg::settext("Breitendarstellung :", 1, "0.5");
        lyvdlg::combo("Farbenzuordnung :", 1, 1);
        lyvdlg::combo("Zeichenmodus :", 1, 1);
      }
      lyvdlg::press("Defaults Speichern");
    });
    EXPECT_EQ(cvw_paramdialogas(c.tabs), 0);
    EXPECT_TRUE(lyvdlg::g_dlgscript.empty());
    EXPECT_EQ(pages, c.tabs == 1);
    EXPECT_EQ(view, c.tabs == 1);
    EXPECT_EQ(unitsfmt, 0);
    EXPECT_EQ(cvw_set.readoffx, 0);
    EXPECT_EQ(cvw_set.readoffy, 0);
    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(shown().back(), "Einstellungen als Default in vux.ini speichern ?");
    EXPECT_EQ(iniset(), c.set);
    int tb = -100;
    uli_vargetint("tb_attach", &tb);
    EXPECT_EQ(tb, c.tabs ? 3 : 2) << c.set;
    EXPECT_NEAR(led_st().widthlimit, c.tabs ? 0.5 * CVW_MM : 10, 1e-9);
    EXPECT_EQ(cvw_set.colormode, c.tabs);
    EXPECT_EQ(cvw_set.drawmode, c.tabs);
    EXPECT_STREQ(vis_msgline.text, "Parameter gesetzt.");
  }
  EXPECT_EQ(iniruns(), 2);
  // The display dialog (5000) hands its own set.
  lyvdlg::check([] { lyvdlg::press("Defaults Speichern"); });
  EXPECT_EQ(cvw_viewdialog(), 0);
  EXPECT_TRUE(lyvdlg::g_dlgscript.empty());
  EXPECT_EQ(iniset(), "cvviewset");
  EXPECT_EQ(iniruns(), 3);
}

// Every dialog of the settings fits a 1024 x 768 screen with room for a title bar and a panel, on
// each of its pages, with its controls inside, apart and as wide as their texts: the parameter
// dialog in both layouts and the display dialog.
TEST_F(ParamDialog, DialogsFitTheScreenWithoutOverlaps) {
  struct Case {
    const char *what;
    int (*open)();
  } cases[] = {
      {"5001 tabs", [] { return cvw_paramdialogas(1); }},
      {"5001 one page", [] { return cvw_paramdialogas(0); }},
      {"5000", [] { return cvw_viewdialog(); }},
  };
  for (const Case &c : cases) {
    std::vector<std::string> faults;
    lyvdlg::check([&] {
      faults = lyvdlg::layoutfaults(1024, 768 - 64);
      lyvdlg::cancel();
    });
    EXPECT_EQ(c.open(), 0) << c.what;
    EXPECT_TRUE(lyvdlg::g_dlgscript.empty()) << c.what;
    EXPECT_TRUE(faults.empty()) << c.what << ":\n" << ::testing::PrintToString(faults);
  }
}

}  // namespace
