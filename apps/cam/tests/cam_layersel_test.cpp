// cam's layer choice with queued answers: the keyword parser in its three forms, the plot layer
// popup's answers, the toggling of plot states and pens, and the layer menu 'd' with its
// prompts behind cam_askplotlayer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cam_setfx.h"
#include "cmp_layersel.h"
#include "cmp_params.h"
#include "ldm_layer.h"
#include "led_color.h"
#include "vis_entry.h"
#include "vis_frame.h"
#include "vis_iact.h"
#include "vis_popup.h"
#include "vis_view.h"

namespace {

using namespace camset;

TEST(LayerKeywords, ThreeForms) {
  const struct {
    const char *answer;
    int form, kind, value;
  } cases[] = {
      {"p3", CMP_LF_COLOUR, CMP_LK_LAYER, 770},
      {"p13", CMP_LF_COLOUR, CMP_LK_NONE, 0},
      {"p0", CMP_LF_PLOT, CMP_LK_NONE, 0},
      {"d2sa", CMP_LF_COLOUR, CMP_LK_LAYER, 1042},
      {"d2sx", CMP_LF_PLOT, CMP_LK_NONE, 0},
      {"d1s1", CMP_LF_DOC, CMP_LK_LAYER, 1024},
      {"d100s2", CMP_LF_PLOT, CMP_LK_LAYER, 1024 + 16 * 99 + 1},
      {"d101s1", CMP_LF_PLOT, CMP_LK_NONE, 0},
      {"7", CMP_LF_DOC, CMP_LK_NONE, 0},
      {"7", CMP_LF_PLOT, CMP_LK_LAYER, 6},
      {"100", CMP_LF_COLOUR, CMP_LK_LAYER, 99},
      {"101", CMP_LF_COLOUR, CMP_LK_NONE, 0},
      {"0", CMP_LF_COLOUR, CMP_LK_NONE, 0},
      {"d", CMP_LF_PLOT, CMP_LK_DOCLIST, 0},
      {"s", CMP_LF_COLOUR, CMP_LK_SIGLIST, 0},
      {"<", CMP_LF_DOC, CMP_LK_BACK, 0},
      {">", CMP_LF_PLOT, CMP_LK_FWD, 0},
      {"f4", CMP_LF_COLOUR, CMP_LK_COLOUR, 4},
      {"f16", CMP_LF_COLOUR, CMP_LK_COLOUR, -1},
      {"fe", CMP_LF_COLOUR, CMP_LK_COLOUR, -1},
      {"f4", CMP_LF_PLOT, CMP_LK_NONE, 0},
      {"cs", CMP_LF_PLOT, CMP_LK_REFRESH, 0},
      {"cs", CMP_LF_COLOUR, CMP_LK_NONE, 0},
      {"ps", CMP_LF_COLOUR, CMP_LK_LAYER, -5},
      {"ps", CMP_LF_PLOT, CMP_LK_NONE, 0},
      {"m", CMP_LF_PLOT, CMP_LK_LAYER, -6},
      {"dr", CMP_LF_COLOUR, CMP_LK_LAYER, -7},
      {"dr0", CMP_LF_COLOUR, CMP_LK_LAYER, -12},
      {"dr26", CMP_LF_COLOUR, CMP_LK_LAYER, -38},
      {"dr27", CMP_LF_COLOUR, CMP_LK_NONE, 0},
      {"gl", CMP_LF_COLOUR, CMP_LK_LAYER, -40},
      {"", CMP_LF_COLOUR, CMP_LK_NONE, 0},
  };
  for (const auto &c : cases) {
    int v = 0;
    EXPECT_EQ(cmp_laykeyword(c.answer, c.form, &v), c.kind) << c.answer << " " << c.form;
    if (c.kind == CMP_LK_LAYER || c.kind == CMP_LK_COLOUR) {
      EXPECT_EQ(v, c.value) << c.answer;
    }
  }
}

class Layers : public Settings {
 protected:
  void SetUp() override {
    Settings::SetUp();
    ldm_setup.nsig = 2;
    ldm_setup.sig[0].code = 0;
    ldm_setup.sig[1].code = 1;
  }
  static int k() { return 2; }  // the layer lines of menu 'd'
};

// Typed answers of the plot layer popup (queued texts: the popup is not drawn).
TEST_F(Layers, PlotPopupAnswers) {
  const struct {
    const char *answer;
    int result, layer;
    const char *msg;
  } cases[] = {
      {"P3", 0, 770, ""}, {"d2sa", 0, 1042, ""}, {"d2sx", -1, -77, "Ungueltige Lagenangabe!"},
      {"", 1, -77, ""},   {"\x03", -1, -77, ""}, {"12", 0, 11, ""},
      {"a", 0, -1, ""},   {"b", 0, -2, ""},      {"x", -1, -77, "Ungueltige Lagenangabe!"},
  };
  for (const auto &c : cases) {
    vis_clrmsg();
    text(c.answer);
    int layer = -77;
    EXPECT_EQ(cmp_plotlaysel(&layer, 0), c.result) << c.answer;
    EXPECT_EQ(layer, c.layer) << c.answer;
    EXPECT_EQ(msg(), c.msg) << c.answer;
  }
  // Paging, list switches and the refresh show the popup again.
  cmp_setlaycode(4, -1);
  led_setlaycolor(4, 9);
  for (const char *t : {">", "<", "d", "s", "cs", "5"}) text(t);
  int layer = -77;
  EXPECT_EQ(cmp_plotlaysel(&layer, 1), 0);
  EXPECT_EQ(layer, 4);
  EXPECT_EQ(cmp_getlaycode(4), 1);  // colour 9 gives pen 1
}

// Typed answers of the colour table popup: P3 770, p13 shows it again, the palette colour 4
// assigned to signal layer 5 and power layer 1 until "fe", an empty answer -1 without message.
TEST_F(Layers, ColourTableAnswers) {
  text("P3");
  int layer = -77;
  EXPECT_EQ(cmp_coloursel(&layer), 0);
  EXPECT_EQ(layer, 770);
  for (const char *t : {"p13", "f4", "5", "P1", "fe", "d2sa"}) text(t);
  EXPECT_EQ(cmp_coloursel(&layer), 0);
  EXPECT_EQ(layer, 1042);
  EXPECT_EQ(led_laycolor(4), 4);
  EXPECT_EQ(led_laycolor(768), 4);
  vis_clrmsg();
  text("");
  EXPECT_EQ(cmp_coloursel(&layer), -1);
  EXPECT_EQ(msg(), "");
  EXPECT_EQ(vis_iactcount(), 0);
}

// The popups drawn in the work area when no queued text waits (the input then aborted): the
// plot layer popup with pen numbers and the colour table, in the narrow and the wide form.
TEST_F(Layers, PopupsDrawn) {
  cmp_setlaycode(2, 7);
  const double cols = vis_layout.workcols;
  for (double c : {cols, 200.0}) {
    vis_layout.workcols = c;
    int layer = -77;
    vis_abortcount = 1;
    EXPECT_EQ(cmp_plotlaysel(&layer, 1), -1) << c;
    EXPECT_GT(vis_pop.rows0, 3) << c;
    vis_abortcount = 1;
    EXPECT_EQ(cmp_coloursel(&layer), -1) << c;
    EXPECT_EQ(layer, -77);
    vis_poprestore();
  }
  vis_layout.workcols = cols;
}

// The popups take 96 columns and show both lists side by side once the work area's columns
// times 0.9 reach 96 (else 53 columns for the plot layers, 48 for the colour table, one list
// and the switch "d"); entering or leaving the wide form starts the lists at their first layer.
TEST_F(Layers, WideFormFromNinetySixColumns) {
  std::snprintf(ldm_setup.doc[0].name, sizeof ldm_setup.doc[0].name, "Bestueckung");
  const double cols = vis_layout.workcols;
  // The keywords the drawn popup offers and the text column of "(Ende)", taken while it waits
  // for an answer (then aborted).
  static std::vector<std::string> offered;
  static double endcol;
  vis_entry.idlefn = [] {
    offered.clear();
    double cw = 0, ch = 0;
    vis_charsize(&cw, &ch);
    for (const VisChoice &c : vis_pop.work) {
      offered.push_back(c.result);
      if (c.result.empty()) endcol = c.x1 / cw;
    }
    vis_abortcount = 1;
    return 0;
  };
  auto has = [](const char *keyword) {
    return std::find(offered.begin(), offered.end(), keyword) != offered.end();
  };
  auto draw = [](double workcols, bool colour) {
    vis_layout.workcols = workcols;
    offered.clear();
    endcol = -1;
    int layer = -77;
    EXPECT_EQ(colour ? cmp_coloursel(&layer) : cmp_plotlaysel(&layer, 0), -1);
    vis_poprestore();
  };
  const struct {
    double workcols;  // 106 * 0.9 = 95.4, 107 * 0.9 = 96.3
    bool colour;
    int endcol;  // where "(Ende)" stands: 37 or 85 (colour table), 32 or 74 (plot layers)
    bool wide;
  } cases[] = {
      {106, false, 32, false},
      {107, false, 74, true},
      {106, true, 37, false},
      {107, true, 85, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.workcols) + (c.colour ? " colour table" : " plot layers"));
    draw(c.workcols, c.colour);
    EXPECT_NEAR(endcol, c.endcol, 0.5);
    EXPECT_TRUE(has("1"));
    EXPECT_TRUE(has("p1"));
    EXPECT_EQ(has("d1s1"), c.wide);
    EXPECT_EQ(has("d"), !c.wide);
  }
  // Paged in the narrow form, the plot layer list starts at the first layer again in the wide
  // form, and again after it in the narrow one.
  draw(106, false);
  text(">");
  text("");
  int layer = -77;
  EXPECT_EQ(cmp_plotlaysel(&layer, 0), 1);
  draw(106, false);
  EXPECT_FALSE(has("1"));
  EXPECT_TRUE(has("<"));
  draw(107, false);
  EXPECT_TRUE(has("1"));
  draw(106, false);
  EXPECT_TRUE(has("1"));
  vis_layout.workcols = cols;
  ldm_setup.doc[0].name[0] = 0;
}

// The palette editor (107): a layer chosen by a click on its text in the colour table popup
// (with the left or the right button), then a palette click, and the popup ended by an empty
// answer. Palette clicks at fractions of the visible window: the colour block (0.05..0.49 wide,
// 8 columns; rows split at 0.82), the direct colours (0.51..0.95, 32 columns, 16 rows from 0.75
// to 0.89), the patterns (0.05..0.95, 35 fields from 0.94 to 0.99).
TEST_F(Layers, PaletteEditor) {
  const double cw = 0.44 / 8, dw = 0.44 / 32, dh = 0.14 / 16, pw = 0.9 / 35;
  auto wx = [](double f) { return vis_view.xmin + f * (vis_view.xmax - vis_view.xmin); };
  auto wy = [](double f) { return vis_view.ymin + f * (vis_view.ymax - vis_view.ymin); };
  // The world positions of the texts of signal layers 5 and 2 in the drawn popup, taken while
  // it waits for an answer (then aborted).
  static double pos[2][2];
  pos[0][1] = pos[1][1] = -1e30;
  vis_entry.idlefn = [] {
    const VisPopArea &a = vis_pop.area[0];
    for (const VisChoice &ch : vis_pop.work)
      if (ch.result == "5" || ch.result == "2") {
        double *p = pos[ch.result == "2"];
        vis_pixtoworld(a.left + (ch.x1 + ch.x2) / 2, a.bottom + (ch.y1 + ch.y2) / 2, p, p + 1);
      }
    vis_abortcount = 1;
    return 0;
  };
  int layer = -1;
  EXPECT_EQ(cmp_coloursel(&layer), -1);
  vis_poprestore();
  // From now on a read that finds no queued answer fails the test instead of waiting.
  vis_entry.idlefn = [] {
    ADD_FAILURE() << "an input waited";
    vis_abortcount = 1;
    return 0;
  };
  const double x5 = pos[0][0], y5 = pos[0][1], x2 = pos[1][0], y2 = pos[1][1];
  ASSERT_GT(y5, wy(0));
  ASSERT_LT(y2, wy(0.75));  // the popup lies below the palette
  ASSERT_GT(y2, wy(0));
  auto mouse = [](double x, double y, int state) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, state), 0);
  };
  const int left = 0x10, right = 0x20;
  const struct Case {
    const char *what;
    int before, button;  // colour before, button of the layer choice
    double fx, fy;       // the palette click (left button), -1 none
    int colour, pattern;
  } cases[] = {
      {"right button hides colour 5", 5, right, -1, -1, -6, 1},
      {"and shows it again", -6, right, -1, -1, 5, 1},
      {"right button gives colour 0 colour 15", 0, right, -1, -1, 15, 1},
      {"sixth field of the upper row", 4, left, 0.05 + 5.5 * cw, 0.86, 13, 1},
      {"fourth pattern field", 4, left, 0.05 + 3.5 * pw, 0.965, 4, 3},
      {"last pattern field", 4, left, 0.05 + 34.5 * pw, 0.965, 4, 499},
      {"direct colour, upper half, column 2, row 1", 4, left, 0.51 + 2.5 * dw, 0.75 + 9.5 * dh,
       0x11120 + 512 * (1 + 16 * 2 + 256 * 4), 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    led_setlaycolor(4, c.before);
    led_setlaypattern(4, 1);
    vis_clriactqueue();
    mouse(x5, y5, c.button);
    if (c.fx >= 0) mouse(wx(c.fx), wy(c.fy), left);
    text("");
    g_redraws = 0;
    EXPECT_EQ(cmp_palette(), 0);
    EXPECT_EQ(led_getlaycolor(4), c.colour);
    EXPECT_EQ(led_getlaypattern(4), c.pattern);
    EXPECT_EQ(g_redraws, 1);
    EXPECT_EQ(vis_iactcount(), 0);
  }

  // A click below the palette goes to the popup: it chooses signal layer 2, whose palette takes
  // the next click; the right button then leaves the palette and the editor.
  led_setlaycolor(4, 4);
  led_setlaycolor(1, 4);
  vis_clriactqueue();
  mouse(x5, y5, left);
  mouse(x2, y2, left);
  mouse(wx(0.05 + 2.5 * cw), wy(0.76), left);
  mouse(x2, y2, left);
  mouse(wx(0.3), wy(0.8), right);
  EXPECT_EQ(cmp_palette(), 0);
  EXPECT_EQ(led_getlaycolor(4), 4);
  EXPECT_EQ(led_getlaycolor(1), 2);
  EXPECT_EQ(vis_iactcount(), 0);
}

// Pen mode 0 switches the plot state: 3 to -4 and back; pen mode 2 asks a pen of 1..16.
TEST_F(Layers, PlotToggle) {
  cmp_setlaycode(0, 3);
  for (const char *t : {"1"}) text(t);
  text("");
  EXPECT_EQ(cmp_plotlaytoggle(0), 0);
  EXPECT_EQ(cmp_getlaycode(0), -4);
  text("1");
  text("");
  EXPECT_EQ(cmp_plotlaytoggle(0), 0);
  EXPECT_EQ(cmp_getlaycode(0), 3);
  // An unplotted layer whose remembered pen lies beyond the mode's range comes back with pen 1.
  cmp_setlaycode(1, -20);
  text("2");
  text("");
  EXPECT_EQ(cmp_plotlaytoggle(0), 0);
  EXPECT_EQ(cmp_getlaycode(1), 19);
  // Pen mode 2: the pen prompt (17 asked again), then an aborted popup.
  for (const char *t : {"2", "17", "12", "\x03"}) text(t);
  EXPECT_EQ(cmp_plotlaytoggle(2), -1);
  EXPECT_EQ(cmp_getlaycode(1), 12);
  EXPECT_EQ(vis_iactcount(), 0);
}

// Menu 'd' and its prompts.
TEST_F(Layers, AskPlotLayerMenu) {
  const struct {
    int entry;
    std::vector<const char *> texts;
    int result, layer;
  } cases[] = {
      {1, {}, 0, 1},                      // a layer line
      {k() + 0, {}, 0, 768},              // "Vers&orgungslage 1"
      {k() + 1, {}, 0, 769},              // "Verso&rgungslage 2"
      {k() + 2, {"12"}, 0, 11},           // "Andere &Signallage"
      {k() + 2, {"x", "B"}, 0, -5},       // asked again, then the top layer
      {k() + 2, {"a"}, 0, -1},            //
      {k() + 2, {""}, -1, -77},           //
      {k() + 3, {"13", "3"}, 0, 770},     // "Andere &Versorgungslage"
      {k() + 4, {}, 0, -1},               // "A&lle Lagen"
      {k() + 5, {}, 0, -6},               // "&Innenlagen"
      {k() + 6, {"d3s2"}, 0, 1024 + 33},  // "&Dokumentarlage"
      {k() + 7, {}, 0, -2},               // "&Umrandung"
      {k() + 8, {"1", ""}, 0, -98},       // "&Mehrere Lagen"
      {k() + 8, {"\x03"}, -1, -77},       //
      {k() + 9, {}, -1, -77},             // "%&Abbruch"
  };
  for (const auto &c : cases) {
    pick(c.entry);
    for (const char *t : c.texts) text(t);
    int layer = -77;
    EXPECT_EQ(cmp_askplotlayer(&layer, 0), c.result) << c.entry;
    EXPECT_EQ(layer, c.layer) << c.entry;
    EXPECT_EQ(vis_iactcount(), 0) << c.entry;
  }
}

}  // namespace
