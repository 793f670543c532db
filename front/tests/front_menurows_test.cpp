// The shared menu rows under another program's menu numbers: entries, texts, counts and the
// always-on enabling taken from one place, the text slots under the layout editor's keys, and
// the layer lists filled from the layer setup (lines clamped to the setup's range, the limited
// documentary list stopping at its last entry).
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "ldm_layer.h"
#include "led_menurows.h"
#include "vis_menu.h"

namespace {

constexpr VisMenuItem kDocs[] = {
    ledrows::A("T0", "&Erste"),
    ledrows::A("T1", "&Zweite"),
    {LED_MI_DOCLIM, VIS_MC_ALWAYS, 0, nullptr, nullptr},
    ledrows::A("T3", "%&Abbruch"),
};

#define ROWS(r) r.items, r.count
// A program that shows the shared rows under its own numbers (those of the autorouter program
// where it has them).
constexpr VisMenuDef kDefs[] = {
    {100, 2, 0, 0, ROWS(led_menulayers())},       {109, 2, 0, 0, ROWS(led_menumincon())},
    {122, 2, 0, 0, ROWS(led_menuundoredo())},     {126, 2, 0, 0, ROWS(led_menuunits())},
    {132, 2, 0, 0, ROWS(led_menuswaps())},        {137, 2, 0, 0, ROWS(led_menuattrkind())},
    {138, 2, 0, 0, ROWS(led_menucontour())},      {139, 2, 0, 0, ROWS(led_menusolderview())},
    {140, 2, 0, 0, ROWS(led_menupinnets())},      {141, 2, 0, 0, ROWS(led_menucolstore())},
    {142, 2, 0, 0, ROWS(led_menumincolor())},     {'x', 2, 0, 0, ROWS(led_menuplotprev())},
    {201, 3, 0, 0, ROWS(led_menuquerylist(201))}, {300, 3, 0, 0, ROWS(led_menuseqlist())},
    {400, 2, 0, 0, kDocs, int(std::size(kDocs))},
};
#undef ROWS
constexpr int kClasses[] = {100};

struct MenuRows : ::testing::Test {
  void SetUp() override {
    ldm_resetsetup();
    vis_menureset();
    table_ = {kDefs, int(std::size(kDefs)), nullptr, 0, "nosuchmsgset", kClasses,
              1,     led_menulayeritem,     nullptr};
    vis_menutabset(&table_);
  }
  void TearDown() override {
    vis_menutabset(nullptr);
    vis_menureset();
    ldm_resetsetup();
  }
  static void build() {
    vis_menudefbegin(0);
    ASSERT_EQ(vis_menutabbuild(), 0);
    ASSERT_EQ(vis_endmainmenu(), 0);
  }
  static std::string text(int menu, int entry) {
    const char *t = vis_getmenutext(menu, entry);
    return t ? t : "<none>";
  }
  static int count(int menu) { return int(vis_findmenu(menu)->entries.size()); }
  VisMenuTable table_{};
};

TEST_F(MenuRows, RowsUnderTheProgramsNumbers) {
  build();
  struct Case {
    int menu, entries;
    const char *first, *last;
  } cases[] = {
      {109, 27, "Keine Aenderun&g", "%&Abbruch"},
      {122, 3, "&Undo", "%&Ende"},
      {126, 3, "&mm", "%&Abbruch"},
      {132, 5, "Nur &Bauteil Swap", "%&Abbruch"},
      {137, 4, "&Bauteilattribute", "%&Abbruch"},
      {138, 6, "&Keine", "%&Abbruch"},
      {139, 4, "&Bestueckseitenansicht", "%&Abbruch"},
      {140, 11, "&Einzelbauteile Netze", "%&Abbruch"},
      {141, 3, "Farb&tabellennamen", "%&Abbruch"},
      {142, 3, "&Unroutesfarbe", "%&Abbruch"},
      {'x', 3, "&Keine", "%&Abbruch"},
      {201, 15, "<none>", "<none>"},
      {300, 12, "Interner Ablauf :", "<none>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.menu);
    ASSERT_NE(vis_findmenu(c.menu), nullptr);
    EXPECT_EQ(count(c.menu), c.entries);
    EXPECT_EQ(text(c.menu, 0), c.first);
    EXPECT_EQ(text(c.menu, c.entries - 1), c.last);
    for (int e = 0; e < c.entries; ++e) EXPECT_EQ(vis_getmenubits(c.menu, e), VIS_ALWAYSBIT) << e;
  }
  EXPECT_EQ(text(201, 1), "------------------");
  EXPECT_EQ(text(300, 1), "");  // an empty text, not a line without text
  EXPECT_EQ(text(109, 10), "&Netz sichtbar");
  // The text slots keep the layout editor's keys under any number.
  EXPECT_STREQ(vis_menutabtext("MN142E0"), "Nur &Bauteil Swap");
  EXPECT_STREQ(vis_menutabtext("MN188E1"), "&Lagenfarbe");
  EXPECT_EQ(led_menuquerylist(204).items, nullptr);
  EXPECT_EQ(led_menuquerylist(204).count, 0);
}

// The signal layer popup: the setup's lines, then the fixed entries numbered on from them; a line
// count outside 0..12 is clamped.
TEST_F(MenuRows, LayerPopupFollowsTheSetup) {
  std::snprintf(ldm_setup.topname, sizeof ldm_setup.topname, "Oben");
  for (int i = 0; i < LDM_MENULINES; ++i)
    std::snprintf(ldm_setup.sig[i].name, sizeof ldm_setup.sig[i].name, "L%d", i + 1);
  struct Case {
    int nsig, lines;
  } cases[] = {{2, 2}, {0, 0}, {-3, 0}, {LDM_MENULINES + 5, LDM_MENULINES}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.nsig);
    ldm_setup.nsig = c.nsig;
    vis_menureset();
    build();
    ASSERT_EQ(count(100), c.lines + 5);
    for (int i = 0; i < c.lines; ++i) EXPECT_EQ(text(100, i), "L" + std::to_string(i + 1));
    EXPECT_EQ(text(100, c.lines), "Andere &Signallage");
    EXPECT_EQ(text(100, c.lines + 1), "%A&lle Lagen");
    EXPECT_EQ(text(100, c.lines + 2), "Oben");
    EXPECT_EQ(text(100, c.lines + 3), "&Innenlagen");
    EXPECT_EQ(text(100, c.lines + 4), "%&Abbruch");
  }
}

// The limited documentary list takes the named layers in the order of the setup and stops at
// entry 11; unnamed and free slots are skipped.
TEST_F(MenuRows, LimitedDocumentaryListStopsAtItsLastEntry) {
  for (int k = 0; k < LDM_DOCLAYERS; ++k) ldm_setup.order[k] = -1;
  for (int k = 0; k < 15; ++k) {
    ldm_setup.order[k] = 20 + k;
    if (k != 3)
      std::snprintf(ldm_setup.doc[20 + k].name, sizeof ldm_setup.doc[20 + k].name, "D%d", k);
  }
  build();
  ASSERT_EQ(count(400), LED_DOCLIMLAST + 2);  // entries 0..11 and the cancel entry
  EXPECT_EQ(text(400, 2), "D0");
  EXPECT_EQ(text(400, 5), "D4");  // D3 has no name
  EXPECT_EQ(text(400, LED_DOCLIMLAST), "D10");
  EXPECT_EQ(text(400, LED_DOCLIMLAST + 1), "%&Abbruch");
}

}  // namespace
