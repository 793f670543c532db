// artscope's colour palette command with colours by D-code: the D-code colour table driven by
// typed answers (targets, paging, a chosen palette colour for one field and for a whole column,
// invalid answers), the picker over the window for a target (palette and direct colours, a fill
// pattern, a cancel, headless without a click), and the on/off toggle of the second and third
// button; with colours by layer the layer colour panel with the picker and the layer toggle.
#include <gtest/gtest.h>

#include "artscope_fx.h"
#include "cvw_palette.h"
#include "cvw_settings.h"
#include "led_color.h"
#include "led_colpanel.h"
#include "vis_cmd.h"
#include "vis_iact.h"
#include "vis_popup.h"
#include "vis_view.h"

namespace {

using artfx::answer;

constexpr int kLeft = 0x10, kRight = 0x20;

class Palette : public artfx::ArtTest {
 protected:
  void SetUp() override {
    ArtTest::SetUp();
    ASSERT_EQ(cvw_camdefaults(0), 0);
    ASSERT_NE(cvw_model.dcodes, nullptr);
    cvw_set.colormode = 0;
    vis_cmdin.buttons = 0;
  }
  void TearDown() override {
    vis_poprestore();
    vis_cmdin.buttons = 0;
    cvw_camdefaults(0);
    ArtTest::TearDown();
  }
  static double wx(double f) { return vis_view.xmin + f * (vis_view.xmax - vis_view.xmin); }
  static double wy(double f) { return vis_view.ymin + f * (vis_view.ymax - vis_view.ymin); }
  static void click(double fx, double fy, int state = kLeft) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, wx(fx), wy(fy), nullptr, 0, 0, state), 0);
  }
  static CvwDcode &d(int n) { return cvw_model.dcodes[n]; }
};

TEST_F(Palette, TableAnswers) {
  struct Case {
    const char *what;
    std::vector<const char *> answers;
    int r, dcode;
    char column;
    const char *msg;
  } cases[] = {
      {"a flash field", {"D12F"}, 0, 12, 'f', ""},
      {"the G36/G37 outline field", {"gb"}, 0, 9, 'b', ""},
      {"paging and a jump first", {">", "<", "500", "d500l"}, 0, 500, 'l', ""},
      {"a D-code out of range", {"d1000f"}, -1, 0, 0, "Ungueltiger numerischer Wert!"},
      {"no name", {"x"}, -1, 0, 0, "Ungueltiger numerischer Wert!"},
      {"the end", {"(Ende)"}, -1, 0, 0, ""},
      {"an empty answer", {""}, -1, 0, 0, ""},
  };
  for (const Case &c : cases) {
    vis_clriactqueue();
    vis_clrmsg();
    for (const char *a : c.answers) answer(a);
    int dcode = 0;
    char column = 0;
    EXPECT_EQ(cvw_dcodecolors(&dcode, &column), c.r) << c.what;
    EXPECT_EQ(dcode, c.dcode) << c.what;
    EXPECT_EQ(column, c.column) << c.what;
    EXPECT_STREQ(vis_msgline.text, c.msg) << c.what;
  }
}

TEST_F(Palette, ChosenColourGoesToTargetsAndColumns) {
  d(20).flashfill = 2;
  answer("f5");
  answer("d20f");  // only the colour: the fill stays
  answer("ml");    // every line colour 10..999
  answer("fe");
  answer("f99");  // no palette colour: targets are returned again
  answer("d30b");
  int dcode = 0;
  char column = 0;
  EXPECT_EQ(cvw_dcodecolors(&dcode, &column), 0);
  EXPECT_EQ(dcode, 30);
  EXPECT_EQ(column, 'b');
  EXPECT_EQ(d(20).flashcolor, 5);
  EXPECT_EQ(d(20).flashfill, 2);
  EXPECT_EQ(d(10).linecolor, 5);
  EXPECT_EQ(d(999).linecolor, 5);
  EXPECT_EQ(d(9).linecolor, CvwDcode().linecolor);  // the G36/G37 record is no D-code column
  EXPECT_EQ(d(30).bordercolor, CvwDcode().bordercolor);
}

TEST_F(Palette, CommandPicksColoursAndPatterns) {
  const double pat = 0.9 / 35;
  struct Case {
    const char *what;
    const char *target;
    double fx, fy;
    int flashcolor, flashfill, bordercolor;
    const char *msg;
  } cases[] = {
      {"palette colour 3", "d15f", 0.05 + 3.5 * 0.44 / 8, 0.76, 3, 1, 12, ""},
      {"direct colour of column 0 row 0", "d15f", 0.512, 0.752, 0x11120, 1, 12, ""},
      {"direct colour of column 31 row 15", "d15f", 0.948, 0.888, 0xFFF20, 1, 12, ""},
      {"pattern 19", "d15f", 0.05 + 4.5 * pat, 0.97, 7, 19, 12, ""},
      {"no pattern for the outline", "d15b", 0.05 + 4.5 * pat, 0.97, 7, 1, 12,
       "Kein Pickelement gefunden!"},
      {"outline colour 9", "d15b", 0.05 + 1.5 * 0.44 / 8, 0.85, 7, 1, 9, ""},
  };
  for (const Case &c : cases) {
    d(15).flashcolor = 7, d(15).flashfill = 1, d(15).bordercolor = 12;
    vis_clriactqueue();
    vis_clrmsg();
    answer(c.target);
    click(c.fx, c.fy);
    answer("");  // the table again, ended
    EXPECT_EQ(cvw_dispatch(107, 0), 0) << c.what;
    EXPECT_EQ(d(15).flashcolor, c.flashcolor) << c.what;
    EXPECT_EQ(d(15).flashfill, c.flashfill) << c.what;
    EXPECT_EQ(d(15).bordercolor, c.bordercolor) << c.what;
  }
  // A cancelled picker ends the command; the colour stays.
  vis_clriactqueue();
  answer("d15l");
  click(0.3, 0.8, kRight);
  answer("d16l");  // not read any more
  EXPECT_EQ(cvw_dispatch(107, 0), 0);
  EXPECT_EQ(d(15).linecolor, 8);
  int kind = -1;
  EXPECT_EQ(vis_peekiact(&kind, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(kind, VIS_IACT_TEXT);
}

// Headless with typed answers only: the picker of a target does not wait for a click; it ends
// the command as cancelled, the colour unchanged and the rest of the answers left queued.
TEST_F(Palette, HeadlessCommandOnTypedAnswersDoesNotWait) {
  d(15).linecolor = 8;
  vis_clriactqueue();
  answer("d15l");
  answer("");
  EXPECT_EQ(cvw_dispatch(107, 0), 0);
  EXPECT_EQ(d(15).linecolor, 8);
  EXPECT_EQ(vis_iactcount(), 1);
  // The typed way to colour a target still works: a chosen palette colour.
  vis_clriactqueue();
  answer("f4");
  answer("d15l");
  answer("");
  EXPECT_EQ(cvw_dispatch(107, 0), 0);
  EXPECT_EQ(d(15).linecolor, 4);
}

// Colours by layer: the layer colour panel answers a layer, the picker sets its colour or fill
// (a fill of "Bohrungen" goes to every drill class); a chosen palette colour goes to the layers
// answered without the picker.
TEST_F(Palette, LayerPanelPicksAndAssigns) {
  cvw_set.colormode = 1;
  const double pat = 0.9 / 35;
  vis_clriactqueue();
  led_setlaycolor(2, 7);
  answer("3");
  click(0.05 + 5.5 * 0.44 / 8, 0.76);  // palette colour 5
  answer("dr");
  click(0.05 + 4.5 * pat, 0.97);  // pattern cell 4: 19
  answer("f6");
  answer("P1");
  answer("b");
  answer("");
  EXPECT_EQ(cvw_dispatch(107, 0), 0);
  EXPECT_EQ(led_getlaycolor(2), 5);
  EXPECT_EQ(led_getlaypattern(-7), 19);
  EXPECT_EQ(led_getlaypattern(-12), 19);
  EXPECT_EQ(led_getlaypattern(-38), 19);
  EXPECT_EQ(led_getlaycolor(768), 6);
  EXPECT_EQ(led_getlaycolor(-2), 6);
  EXPECT_EQ(vis_iactcount(), 0);
  // A cancelled picker ends the command, the colour unchanged.
  answer("4");
  click(0.3, 0.8, kRight);
  answer("5");  // not read any more
  led_setlaycolor(3, 9);
  EXPECT_EQ(cvw_dispatch(107, 0), 0);
  EXPECT_EQ(led_getlaycolor(3), 9);
  EXPECT_EQ(vis_iactcount(), 1);
}

// The second and third button switch a layer off and on; "Bohrungen" takes its drill classes
// along.
TEST_F(Palette, LayerToggle) {
  struct Case {
    int before, after;
  } cases[] = {{6, ~6}, {~6, 6}, {0, 14}};
  for (const Case &c : cases) {
    led_setlaycolor(4, c.before);
    cvw_layertoggle(4);
    EXPECT_EQ(led_getlaycolor(4), c.after) << c.before;
  }
  led_setlaycolor(-7, 9);
  cvw_layertoggle(-7);
  EXPECT_EQ(led_getlaycolor(-7), ~9);
  EXPECT_EQ(led_getlaycolor(-12), ~9);
  EXPECT_EQ(led_getlaycolor(-38), ~9);
  cvw_layertoggle(-7);
  EXPECT_EQ(led_getlaycolor(-20), 9);
}

TEST_F(Palette, SecondAndThirdButtonToggle) {
  struct Case {
    int before, after;
  } cases[] = {{6, ~6}, {~6, 6}, {0, 15}};
  for (const Case &c : cases) {
    d(40).linecolor = c.before;
    cvw_dcodetoggle(40, 'l');
    EXPECT_EQ(d(40).linecolor, c.after) << c.before;
  }
}

}  // namespace
