// Menu definition tables: entry numbers from the item order, shared leading items, enable masks
// from the program's classes, the program's own item kinds and menu types, the text slots.
#include "vis_menutab.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vis_menu.h"
#include "vis_menulabel.h"

namespace {

constexpr int CLASSES[] = {100, 300};
constexpr int NAMES = VIS_MI_PROGRAM;  // the test program's kind: one entry per name of g_names

std::vector<std::string> g_names;
std::vector<int> g_special;  // the negative types the table handed to the program

int addnames(const VisMenuItem &it, int *e, unsigned mask) {
  EXPECT_EQ(it.kind, NAMES);
  for (const std::string &n : g_names)
    if (vis_menutabaddname((*e)++, n.c_str(), mask) < 0) return -1;
  return 0;
}
int special(int type) {
  g_special.push_back(type);
  return 0;
}

constexpr VisMenuItem kFormats[] = {{VIS_MI_TEXT, 0, 1, "ST0", "Prog %s"}};
constexpr VisMenuItem kMenu60[] = {
    {VIS_MI_TEXT, VIS_MC_ALWAYS, 1, "MN60E0", "&Zeigen"},
    {NAMES, 1, 0, nullptr, nullptr},
    {VIS_MI_TEXT, 2, 1, "MN60E2", "%&Abbruch"},
};
constexpr VisMenuItem kMenu61[] = {
    {VIS_MI_BLANK, VIS_MC_ALWAYS, 2, nullptr, nullptr},
    {VIS_MI_EMPTY, VIS_MC_ANY, 1, nullptr, nullptr},
};
constexpr VisMenuDef kDefs[] = {
    {60, 2, 0, 0, kMenu60, 3},
    {61, 3, 60, 1, kMenu61, 2},
    {62, -5, 0, 0, nullptr, 0},
};

struct MenuTab : ::testing::Test {
  void SetUp() override {
    vis_menureset();
    g_names = {"Oben", "?Frage", ",Komma"};
    g_special.clear();
    table_ = {kDefs, 3, kFormats, 1, "vistabmsg", CLASSES, 2, addnames, special};
    vis_menutabset(&table_);
  }
  void TearDown() override {
    vis_menutabset(nullptr);
    vis_menureset();
  }
  VisMenuTable table_{};
};

TEST_F(MenuTab, DefinesTheRowsWithTheirNumbersTextsAndMasks) {
  unsigned bits[2];
  vis_menutabclasses(bits);
  EXPECT_EQ(bits[0], vis_getclassbit(100));
  EXPECT_EQ(bits[1], vis_getclassbit(300));
  EXPECT_NE(bits[0], bits[1]);

  vis_menudefbegin(0);
  ASSERT_EQ(vis_menutabbuild(), 0);
  ASSERT_EQ(vis_endmainmenu(), 0);
  EXPECT_EQ(g_special, std::vector<int>{-5});

  struct Case {
    int menu, entry;
    const char *text;  // null: a line without text
    unsigned mask;
  } cases[] = {
      {60, 0, "&Zeigen", VIS_ALWAYSBIT},
      {60, 1, "Oben", bits[0]},
      {60, 2, " ?Frage", bits[0]},  // not a cascaded entry: the numbers after it stay
      {60, 3, " ,Komma", bits[0]},  // not greyed for good
      {60, 4, "%&Abbruch", bits[1]},
      {61, 0, "&Zeigen", VIS_ALWAYSBIT},  // the first item of menu 60
      {61, 1, nullptr, VIS_ALWAYSBIT},
      {61, 2, nullptr, VIS_ALWAYSBIT},
      {61, 3, "", VIS_MASK_ANY},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.menu << "/" << c.entry);
    VisMenu *m = vis_findmenu(c.menu);
    ASSERT_NE(m, nullptr);
    ASSERT_GE(vis_findmenuentry(m, c.entry), 0);
    const char *t = vis_getmenutext(c.menu, c.entry);
    if (c.text)
      EXPECT_STREQ(t, c.text);
    else
      EXPECT_EQ(t, nullptr);
    EXPECT_EQ(vis_getmenubits(c.menu, c.entry), c.mask);
  }
  EXPECT_EQ(vis_findmenu(60)->entries.size(), 5u);
  EXPECT_EQ(vis_findmenu(61)->entries.size(), 4u);
  EXPECT_EQ(vis_findmenu(61)->type, 3);
}

TEST_F(MenuTab, DefinesOneMenuAndRefusesWhatItCannotDefine) {
  vis_menudefbegin(0);
  EXPECT_EQ(vis_menutabdefine(61), 0);
  EXPECT_EQ(vis_menutabdefine(99), -1);  // not in the table
  ASSERT_EQ(vis_endmainmenu(), 0);
  EXPECT_NE(vis_findmenu(61), nullptr);
  EXPECT_EQ(vis_findmenu(60), nullptr);
  // Outside a definition pass the window library refuses the menus.
  vis_menureset();
  EXPECT_EQ(vis_menutabdefine(60), -1);
  EXPECT_EQ(vis_menutabbuild(), -1);
  // Without a table nothing is defined.
  vis_menutabset(nullptr);
  vis_menudefbegin(0);
  EXPECT_EQ(vis_menutabbuild(), -1);
  EXPECT_EQ(vis_menutabdefine(60), -1);
  vis_endmainmenu();
}

TEST_F(MenuTab, TextSlotsHoldFormats) {
  EXPECT_STREQ(vis_menutabtext("MN60E0"), "&Zeigen");
  EXPECT_STREQ(vis_menutabtext("MN60E2"), "%%&Abbruch");  // an entry text's "%" doubled
  EXPECT_STREQ(vis_menutabtext("ST0"), "Prog %s");        // a status format as it is
  EXPECT_EQ(vis_menutabtext("NOSUCHKEY"), nullptr);
  EXPECT_EQ(vis_menutabtext(nullptr), nullptr);
  EXPECT_STREQ(vis_menutabformat(0), "Prog %s");
  EXPECT_EQ(vis_menutabformat(1), nullptr);
  EXPECT_EQ(vis_menutabformat(-1), nullptr);
}

}  // namespace

// The selection menus of a bar whose first entry has a pull-down (selbar 0) and of one whose
// first entry is a command of its own (selbar 1): each menu drops down from, and is named by,
// the bar entry that opens it.
TEST(MenuTabBar, SelectionMenusBelongToTheirBarEntries) {
  static constexpr VisMenuItem kBar[] = {
      {VIS_MI_TEXT, VIS_MC_ALWAYS, 1, "B0", "&Erster"},
      {VIS_MI_TEXT, VIS_MC_ALWAYS, 1, "B1", "&Zweiter"},
      {VIS_MI_TEXT, VIS_MC_ALWAYS, 1, "B2", "&Dritter"},
  };
  static constexpr VisMenuItem kSel1[] = {{VIS_MI_TEXT, VIS_MC_ALWAYS, 1, "S1", "Eins"}};
  static constexpr VisMenuItem kSel2[] = {{VIS_MI_TEXT, VIS_MC_ALWAYS, 1, "S2", "Zwei"}};
  static constexpr VisMenuDef kBarDefs[] = {
      {50, 1, 0, 0, kBar, 3},
      {1, 100, 0, 0, kSel1, 1},
      {2, 101, 0, 0, kSel2, 1},
  };
  struct Case {
    int selbar;
    const char *menu1, *menu2;  // the bar entries of selection menus 1 and 2
  } cases[] = {{0, "Erster", "Zweiter"}, {1, "Zweiter", "Dritter"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.selbar);
    vis_menureset();
    VisMenuTable t{kBarDefs, 3, nullptr, 0, "vistabmsg", nullptr, 0, nullptr, nullptr, c.selbar};
    vis_menutabset(&t);
    vis_menudefbegin(0);
    ASSERT_EQ(vis_menutabdefine(50), 0);
    ASSERT_EQ(vis_menutabbuild(), 0);
    ASSERT_EQ(vis_endmainmenu(), 0);
    char label[201];
    vis_mainentrylabel(vis_findmenu(1)->slot, label, 200);
    EXPECT_STREQ(label, c.menu1);
    vis_mainentrylabel(vis_findmenu(2)->slot, label, 200);
    EXPECT_STREQ(label, c.menu2);
    vis_menutabset(nullptr);
    vis_menureset();
  }
}
