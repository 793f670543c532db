// Colour tables written as text: statements applied in turn, malformed lines refused with their
// number, the built-in colours (a visible colour for every layer on the black work area) and the
// data file lyt.dat that the build compiles from the same text.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ddb.h"
#include "ldm_types.h"
#include "led_color.h"
#include "led_state.h"
#include "tst_run.h"
#include "utl_path.h"

namespace {

class ColText : public ::testing::Test {
 protected:
  void SetUp() override {
    led_statereset();
    led_colorreset();
  }
  // The colour of every layer code of the tables, in one list (to compare whole tables).
  static std::vector<int> alltables() {
    const LedColors &c = led_colors();
    std::vector<int> v;
    for (const int *t : {c.sigcol, c.sigpat}) v.insert(v.end(), t, t + LED_NSIGNAL);
    for (const int *t : {c.speccol, c.specpat}) v.insert(v.end(), t, t + LED_NSPECIAL);
    for (const int *t : {c.doccol, c.docpat}) v.insert(v.end(), t, t + LED_NDOC);
    for (const int *t : {c.powcol, c.powpat}) v.insert(v.end(), t, t + LED_NPOWER);
    return v;
  }
};

int doc(int row, int side) { return LDM_LAYER_DOC + 16 * (row - 1) + side; }

TEST_F(ColText, StatementsSetTheirLayersInTurn) {
  struct Case {
    const char *what, *text;
    std::vector<std::pair<int, int>> colours, patterns;  // layer code, value
  } cases[] = {
      {"values in turn",
       "colour signal 3-6 10 11",
       {{1, 0}, {2, 10}, {3, 11}, {4, 10}, {5, 11}},
       {}},
      {"drill holes and their classes", "colour special 7 8", {{-7, 8}, {-12, 8}, {-38, 8}}, {}},
      {"documentary sides",
       "colour doc2 1-2 6\ncolour docb 100 15",
       {{doc(1, 0), 0}, {doc(1, 1), 6}, {doc(2, 1), 6}, {doc(100, 2), 15}},
       {}},
      {"power layers", "colour power 12 4", {{LDM_LAYER_POWER + 11, 4}}, {}},
      {"patterns", "pattern signal 1 3\npattern special 7 1", {}, {{0, 3}, {-7, 1}, {-20, 1}}},
      {"comments and blank lines",
       "# a comment\n\n  colour signal 1 9   # solder side",
       {{0, 9}},
       {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    led_colorreset();
    std::string text = std::string("table other\ncolour signal 1-100 5\ntable t\n") + c.text;
    std::string err;
    ASSERT_EQ(led_coltabtext(text.c_str(), "t", &err), 0) << err;
    for (auto [layer, colour] : c.colours) EXPECT_EQ(led_getlaycolor(layer), colour) << layer;
    for (auto [layer, pattern] : c.patterns) EXPECT_EQ(led_getlaypattern(layer), pattern) << layer;
    // The other table's statement is not applied.
    if (c.colours.empty()) {
      EXPECT_EQ(led_getlaycolor(50), 0);
    }
  }
  std::vector<std::string> names;
  ASSERT_EQ(led_coltabnames("table a\ntable b\n# c\n", &names, nullptr), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
}

// A malformed line is refused with its number, and nothing of the text is applied, also not the
// good statement before it ("colour signal 2 12": layer code 1).
TEST_F(ColText, MalformedLinesAreRefusedWithTheirNumber) {
  const std::string good = "table t\ncolour signal 2 12\n";
  struct Case {
    std::string text;
    const char *err;
  } cases[] = {
      {"colour signal 1 9", "line 1: 'colour' before the first table"},
      {good + "color signal 1 9", "line 3: 'color' is no statement"},
      {good + "colour sig 1 9", "line 3: 'sig' is no layer kind"},
      {good + "colour signal 0 9", "line 3: layers '0' not within 1-100"},
      {good + "\ncolour special 3-41 9", "line 4: layers '3-41' not within 1-40"},
      {good + "colour signal 5-3 9", "line 3: layers '5-3' not within 1-100"},
      {good + "colour signal -1 9", "line 3: layers '-1' not within 1-100"},
      {good + "colour signal 1 16", "line 3: '16' is no colour (0-15)"},
      {good + "colour signal 1 9 x", "line 3: 'x' is no colour (0-15)"},
      {good + "pattern signal 1 500", "line 3: '500' is no pattern (0-499)"},
      {good + "colour signal 1", "line 3: colour needs a kind, layers and values"},
      {good + "table", "line 3: table needs one name of at most 40 bytes"},
      {good + "table t", "line 3: table 't' given twice"},
      {"table other\ncolour signal 2 12", "no table 't'"},
  };
  for (const Case &c : cases) {
    led_colorreset();
    std::string err;
    EXPECT_EQ(led_coltabtext(c.text.c_str(), "t", &err), -1) << c.text;
    EXPECT_EQ(err, c.err) << c.text;
    EXPECT_EQ(led_getlaycolor(1), 0) << c.text;
  }
}

// Without a colour table file the editor shows every layer in a colour of the palette other than
// the work area's black; the copper layers, pads and vias, airlines, part outlines and names and
// error markers each in a colour of their own.
TEST_F(ColText, BuiltInColoursShowEveryLayerOnTheBlackWorkArea) {
  ASSERT_EQ(led_builtincolors(), 0);
  const LedColors &c = led_colors();
  auto visible = [](int colour) { return colour >= 1 && colour <= 15; };
  for (int i = 0; i < LED_NSIGNAL; ++i) EXPECT_TRUE(visible(c.sigcol[i])) << "signal " << i + 1;
  for (int i = 0; i < LED_NSPECIAL; ++i) EXPECT_TRUE(visible(c.speccol[i])) << "special " << -1 - i;
  for (int i = 0; i < LED_NDOC; ++i) EXPECT_TRUE(visible(c.doccol[i])) << "documentary " << i;
  for (int i = 0; i < LED_NPOWER; ++i) EXPECT_TRUE(visible(c.powcol[i])) << "power " << i + 1;
  std::set<int> copper;
  for (int i = 0; i < 10; ++i) copper.insert(c.sigcol[i]);
  EXPECT_EQ(copper.size(), 10u) << "the first ten signal layers share colours";
  // Layer 2 of a two-layer board is its top layer, shown in the colour of layer -5.
  std::set<int> items = {led_getlaycolor(0),         led_getlaycolor(LDM_LAYER_TOP),
                         led_getlaycolor(-1),        led_getlaycolor(LDM_LAYER_AIRLINES),
                         led_getlaycolor(-10),       led_getlaycolor(LDM_LAYER_HIGHLIGHT),
                         led_getlaycolor(doc(1, 0)), led_getlaycolor(doc(1, 1))};
  EXPECT_EQ(items.size(), 8u);
  EXPECT_EQ(c.tabchanged, 0);
}

// The build compiles the same text into the program directory's lyt.dat: its table "standard"
// loads the built-in colours, and nothing else is in the file.
TEST_F(ColText, DataFileHoldsTheBuiltInTable) {
  ASSERT_EQ(led_builtincolors(), 0);
  const std::vector<int> builtin = alltables();
  led_colorreset();
  const std::string dat = tst_programpath("lyt.dat");
  setenv("VUX_LYTLIB", dat.c_str(), 1);
  unsetenv("VUX_ALTCONF");
  utl_pathreset();
  ASSERT_EQ(led_readcoltab("", 0, -1, "", ""), 0) << ddb_error.code;
  EXPECT_STREQ(led_colors().curname, "standard");
  EXPECT_EQ(alltables(), builtin);
  char next[LED_COLTABNAME + 1];
  led_nextcoltab(0, next);
  EXPECT_STREQ(next, "");
  unsetenv("VUX_LYTLIB");
  utl_pathreset();
}

}  // namespace
