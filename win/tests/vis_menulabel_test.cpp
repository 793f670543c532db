// Plain labels, help keys, main-bar entry labels and popup items with separators.
#include "vis_menulabel.h"

#include <gtest/gtest.h>

#include <string>

#include "vis_frame.h"
#include "vis_iact.h"

namespace {

// The key is an underscore plus the label without its leading marks, its leading blanks and the
// tab with what follows it, so "Neu\tF2" gives "_Neu". Longer labels lose some letters: "Datei
// laden" becomes "_Dati_lden", while "&Laden" keeps all of its own.
TEST(MenuLabel, HelpKeys) {
  struct Case {
    const char *label, *key;
  } cases[] = {
      {"A&&B", "_A_amp_B"},
      {"Datei laden", "_Dati_lden"},
      {"&Laden", "_Laden"},
      {",%!Zoom", "_Zoom"},
      {"  Kurz", "_Kurz"},
      {"Neu\tF2", "_Neu"},
      {"Rechteck {x}", "_Rehtck_x_"},
      {"", "_"},
  };
  for (const Case &c : cases) {
    char out[61];
    vis_helpkey(c.label, out);
    EXPECT_STREQ(out, c.key) << c.label;
  }
}

// Leading marks come off in the order ",", "%", "!", so in "!,x" the comma behind the "!" stays as
// text. The length counts characters without the terminating null, and a null text gives an empty
// string.
TEST(MenuLabel, PlainLabels) {
  struct Case {
    const char *text;
    int n;
    const char *plain;
  } cases[] = {
      {",%!&Datei", 40, "Datei"},   {"%&&Co", 40, "&Co"}, {"!,x", 40, ",x"},
      {"Langer Text", 6, "Langer"}, {nullptr, 40, ""},
  };
  for (const Case &c : cases) {
    char out[64];
    vis_plainlabel(c.text, out, c.n);
    EXPECT_STREQ(out, c.plain) << (c.text ? c.text : "null");
  }
}

TEST(MenuLabel, MainEntryLabelAndPopupItems) {
  vis_menureset();
  vis_menudefbegin(0);
  vis_defmenu(1, 1);
  vis_menuadd(2, "&Ansicht", VIS_ALWAYSBIT);
  VisMenu *sel = vis_defselmenu(3, 101, 2);
  vis_menuadd(1, "%Erster", VIS_ALWAYSBIT);
  vis_menuadd(2, "Zweiter", 4u);
  vis_menuadd(3, ",%Dritter", VIS_ALWAYSBIT);
  vis_menuadd(4, "!%Vierter", VIS_ALWAYSBIT);
  // Mask 0 keeps an entry out of the popup altogether, while an unmatched mask such as 4 only
  // greys it.
  vis_menuadd(5, "Versteckt", 0u);
  vis_menuadd(6, "%Sechster", VIS_ALWAYSBIT);
  vis_menuadd(0, "?-Unter", VIS_ALWAYSBIT);
  char out[64];
  vis_mainentrylabel(2, out, 40);
  EXPECT_STREQ(out, "");  // no main menu shown yet
  ASSERT_EQ(vis_endmainmenu(), 0);
  EXPECT_EQ(vis_menus.mainmenu, 1);
  vis_mainentrylabel(2, out, 40);
  EXPECT_STREQ(out, "Ansicht");

  vis_menus.enablemask = VIS_ALWAYSBIT | 1u;
  // "%" asks for a separator only at the start or right behind ",", and the first row gets none.
  auto items = vis_popupitems(sel->entries);
  // Erster, Zweiter, separator, Dritter, Vierter, separator, Sechster.
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[0].entry->number, 1);
  EXPECT_EQ(items[1].greyed, 1);  // mask 4 outside the enable mask
  EXPECT_EQ(items[2].separator, 1);
  EXPECT_EQ(items[3].greyed, 1);  // leading ","
  EXPECT_EQ(items[4].separator, 0);
  EXPECT_EQ(items[4].entry->number, 4);
  EXPECT_EQ(items[5].separator, 1);
  EXPECT_EQ(items[6].cascade, 1);
  // Positions are zero-based popup rows with separators counted: four shown entries and two
  // separators precede "Sechster".
  EXPECT_EQ(sel->entries[5]->position, 6);
  EXPECT_EQ(sel->entries[2]->position, 3);
  vis_menus.enablemask = VIS_ALWAYSBIT | 4u;
  EXPECT_EQ(vis_popupitems(sel->entries)[1].greyed, 0);
  vis_menureset();
}

}  // namespace

namespace {

TEST(MenuLabel, SubEntryPathsAndQueuedSubPicks) {
  vis_menureset();
  vis_clriactqueue();
  vis_frameform.style = 0;
  vis_menudefbegin(0);
  vis_defselmenu(3, 100, 2);
  VisMenuEntry *top = vis_menuadd(4, "Laden", VIS_ALWAYSBIT);
  vis_menuadd(0, "?-Erste", VIS_ALWAYSBIT);
  vis_menuadd(0, "?-!Zweite", VIS_ALWAYSBIT);
  VisMenuEntry *leaf = vis_menuadd(0, "?\?-Datei laden", VIS_ALWAYSBIT);
  ASSERT_EQ(vis_endmainmenu(), 0);
  ASSERT_TRUE(top && leaf);
  vis_pickpath = VisPickPath{};
  EXPECT_EQ(vis_subentrypath(leaf, 2), 104);
  EXPECT_EQ(vis_pickpath.display, " -> Zweite -> Datei laden");
  EXPECT_EQ(vis_pickpath.cascade, ":s1:s0");
  EXPECT_EQ(vis_pickpath.help, "_Zweite_Dati_lden");
  // Each level takes five bits holding its index plus one, the outer level higher: index 1 gives
  // 2, index 0 gives 1, together 65.
  EXPECT_EQ(vis_pickpath.code, (2u << 5) + 1u);
  EXPECT_EQ(vis_pickpath.nohist, 1);
  // Mode 0 queues the sub-level picks, left button, outermost first.
  EXPECT_EQ(vis_subentrypath(leaf, 0), 104);
  // The queue was emptied at the start, so a count of two also shows that the mode 2 call queued
  // nothing.
  ASSERT_EQ(vis_iactcount(), 2);
  VisIact *a = vis_popiact(VIS_IACT_MENU);
  VisIact *b = vis_popiact(VIS_IACT_MENU);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->value, 1);
  EXPECT_EQ(b->value, 0);
  EXPECT_EQ(a->state, 16);
  vis_freeiact(a);
  vis_freeiact(b);
  vis_menureset();
}

}  // namespace
