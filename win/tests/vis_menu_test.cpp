// Menu records: entry order and texts, cascades, class bits, command ids, entry updates.
#include "vis_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vis_frame.h"

namespace {

// Checks the menu records by defining small menus through the library and reading the resulting
// entries, ids and state back. A definition runs in a fixed order: vis_menudefbegin opens a phase,
// vis_defmenu or vis_defselmenu picks the menu, vis_menuadd or vis_menuaddsep adds to that menu,
// and vis_menudefend closes the phase. All tests share the global vis_menus and vis_frameform, so
// the fixture resets both before and after each test. Without that, menus or a frame style left by
// one test would change the ids another one expects.
struct MenuTest : ::testing::Test {
  void SetUp() override {
    vis_menureset();
    // Style 0 is the baseline; style 1 turns the ids of types from 100 up negative.
    vis_frameform.style = 0;
  }
  void TearDown() override {
    vis_menureset();
    vis_frameform.style = 0;
  }
};

// Entry 5 is added after 7 but must land at index 2, between 3 and 7. A lookup that falls in a gap
// (4) gives -1, a missing entry gives no bits, and a missing menu gives a null text.
TEST_F(MenuTest, EntriesStaySortedAndKeepTheirTexts) {
  vis_menudefbegin(0);
  VisMenu *m = vis_defmenu(4, 0);
  ASSERT_NE(m, nullptr);
  ASSERT_NE(vis_menuadd(1, "Eins", VIS_ALWAYSBIT), nullptr);
  ASSERT_NE(vis_menuadd(3, "Drei", VIS_ALWAYSBIT), nullptr);
  ASSERT_NE(vis_menuadd(7, "Sieben", VIS_ALWAYSBIT), nullptr);
  ASSERT_NE(vis_menuadd(5, "Fuenf", VIS_ALWAYSBIT), nullptr);
  vis_menudefend();
  ASSERT_EQ(m->entries.size(), 4u);
  EXPECT_EQ(m->entries[2]->number, 5);
  EXPECT_STREQ(vis_getmenutext(4, 7), "Sieben");
  EXPECT_EQ(m->current, 7);
  EXPECT_EQ(m->highest, 7);
  EXPECT_EQ(m->change, 2);
  EXPECT_EQ(vis_findmenuentry(m, 4), -1);
  EXPECT_EQ(vis_getmenubits(4, 9), 0u);
  EXPECT_EQ(vis_getmenutext(5, 1), nullptr);
}

TEST_F(MenuTest, LongTextsAreOwnedCopies) {
  vis_menudefbegin(0);
  VisMenu *m = vis_defmenu(1, 0);
  vis_menuadd(3, "Kurz", VIS_ALWAYSBIT);
  // The raw pointer stays usable below because adding number 3 again updates the same entry
  // instead of replacing it.
  VisMenuEntry *e = m->entries[0].get();
  EXPECT_EQ(e->owned, 0);
  const char *longtext = "Fuenfundzwanzig Zeichen!!";
  ASSERT_EQ(std::strlen(longtext), 25u);
  vis_menuadd(3, longtext, VIS_ALWAYSBIT);
  EXPECT_EQ(e->owned, 1);
  EXPECT_STREQ(e->text(), longtext);
  vis_menuadd(3, "Exakt zwanzig Zeiche", VIS_ALWAYSBIT);  // 20 bytes: inline
  // Going back to a short text must also drop the heap copy, so both the flag and the pointer are
  // checked.
  EXPECT_EQ(e->owned, 0);
  EXPECT_EQ(e->heap, nullptr);
  EXPECT_STREQ(vis_getmenutext(1, 3), "Exakt zwanzig Zeiche");
  vis_menudefend();
}

// Types below 100 use the entry number as id. From 100 up, style 0 gives (type - 99) * 100 +
// entry, so 147 and 2 make 4802; style 1 gives the negative of (type - 98) * 100 + entry, so 100
// and 3 make -203.
TEST_F(MenuTest, CommandIdsByTypeAndFrameStyle) {
  struct Case {
    int style, type, entry, id;
  } cases[] = {
      {0, 0, 12, 12},    {0, 3, 4, 4},       {0, 100, 3, 103}, {0, 147, 2, 4802},
      {1, 100, 3, -203}, {1, 147, 2, -4902}, {1, 1, 6, 6},
  };
  for (const Case &c : cases) {
    vis_frameform.style = c.style;
    EXPECT_EQ(vis_menucmdid(c.type, c.entry), c.id) << c.style << " " << c.type;
  }
  vis_frameform.style = 1;
  vis_menudefbegin(0);
  ASSERT_NE(vis_defselmenu(2, 100, 5), nullptr);
  VisMenuEntry *e = vis_menuadd(3, "&Laden", VIS_ALWAYSBIT);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->id, -203);
  vis_menudefend();
  VisMenu *owner;
  EXPECT_STREQ(vis_findmenucmd(-203, &owner), "&Laden");
  EXPECT_EQ(owner->number, 2);
  EXPECT_EQ(owner->slot, 5);
  // 103 is what the same entry would get under style 0; it must not be found here.
  EXPECT_EQ(vis_findmenucmd(103, &owner), nullptr);
}

// The count of leading question marks sets the level, and the prefix is stripped from the text.
// Each sub-entry hangs under the latest entry one level higher, so "Zoom 1" belongs to "Zoom", not
// "Raster".
TEST_F(MenuTest, CascadesToFiveLevels) {
  vis_menudefbegin(0);
  VisMenu *m = vis_defselmenu(1, 101, 1);
  VisMenuEntry *top = vis_menuadd(4, "Ansicht", VIS_ALWAYSBIT);
  VisMenuEntry *a = vis_menuadd(0, "?-Raster", VIS_ALWAYSBIT);
  VisMenuEntry *b = vis_menuadd(0, "?-Zoom", VIS_ALWAYSBIT);
  // The backslashes keep the compiler from reading two question marks and a dash as a trigraph for
  // a tilde.
  VisMenuEntry *b1 = vis_menuadd(0, "?\?-Zoom 1", VIS_ALWAYSBIT);
  VisMenuEntry *l3 = vis_menuadd(0, "?\?\?-L3", VIS_ALWAYSBIT);
  VisMenuEntry *l4 = vis_menuadd(0, "?\?\?\?-L4", VIS_ALWAYSBIT);
  VisMenuEntry *l5 = vis_menuadd(0, "?\?\?\?\?-L5", VIS_ALWAYSBIT);
  EXPECT_EQ(vis_menuadd(0, "?\?\?\?\?\?-L6", VIS_ALWAYSBIT), nullptr);  // a sixth level: nothing
  EXPECT_EQ(vis_menus.error, 0);
  vis_menudefend();
  ASSERT_TRUE(top && a && b && b1 && l3 && l4 && l5);
  // Sub-entries do not move the current entry; it stays at the top-level number 4.
  EXPECT_EQ(m->current, 4);
  EXPECT_STREQ(a->text(), "Raster");
  EXPECT_EQ(a->parent, top);
  EXPECT_EQ(b->parent, top);
  EXPECT_EQ(a->number, 0);
  EXPECT_EQ(b->number, 1);
  EXPECT_EQ(b1->parent, b);
  EXPECT_EQ(l3->parent, b1);
  EXPECT_EQ(l5->parent, l4);
  EXPECT_EQ(a->id, 20000);
  // Sub-entry ids are 20000 plus the index in subtable, which all levels share: L5 is the sixth
  // one added, so it has index 5.
  EXPECT_EQ(l5->id, 20005);
  EXPECT_EQ(vis_menus.subtable[5], l5);
  vis_menuclrall();
  EXPECT_TRUE(vis_menus.subtable.empty());
  EXPECT_EQ(vis_findmenu(1), nullptr);
}

// Unlike a sixth level, which is skipped without an error, a full sub-entry table sets the error
// flag and blocks ordinary entries too.
TEST_F(MenuTest, SubEntryTableLimitStopsThePhase) {
  vis_menudefbegin(0);
  VisMenu *m = vis_defselmenu(1, 100, 0);
  vis_menuadd(1, "Viele", VIS_ALWAYSBIT);
  for (int i = 0; i < VIS_MAXSUBENTRIES; ++i) ASSERT_NE(vis_menuadd(0, "?-x", 1u), nullptr);
  EXPECT_EQ(vis_menuadd(0, "?-zu viel", 1u), nullptr);
  EXPECT_EQ(vis_menus.error, 1);
  EXPECT_EQ(vis_menuadd(2, "Danach", VIS_ALWAYSBIT), nullptr);  // the phase adds nothing more
  vis_menudefend();
  EXPECT_EQ(m->current, -1);  // an error leaves the menu undefined

  // The refused entry used up no id, so the last one is still the limit minus 1 above 20000.
  EXPECT_EQ(vis_menus.subtable.back()->id, 20000 + VIS_MAXSUBENTRIES - 1);
  EXPECT_EQ(vis_endmainmenu(), -1);  // and drops every menu
  EXPECT_EQ(vis_findmenu(1), nullptr);
}

TEST_F(MenuTest, KeepPhaseReusesSubEntryByText) {
  vis_menudefbegin(0);
  vis_defselmenu(1, 100, 0);
  vis_menuadd(1, "Datei", VIS_ALWAYSBIT);
  VisMenuEntry *s = vis_menuadd(0, "?-Oeffnen", VIS_ALWAYSBIT);
  vis_menudefend();
  vis_menudefbegin(1);
  vis_defmenu(1, -1);
  // The match ignores case and works without adding "Datei" again; the old record is reused and
  // takes the new spelling.
  EXPECT_EQ(vis_menuadd(0, "?-OEFFNEN", VIS_ALWAYSBIT), s);
  vis_menudefend();
  EXPECT_EQ(vis_menus.subtable.size(), 1u);
  EXPECT_STREQ(s->text(), "OEFFNEN");
}

TEST_F(MenuTest, ClassBitsAndThe32ndKey) {
  // Successive new keys take successive bits: 100 gets bit 0 and 130 gets bit 30. Asking for 100
  // again returns its old bit, which leaves the top bit for 999 as the 32nd key.
  for (int i = 0; i < 31; ++i) EXPECT_EQ(vis_getclassbit(100 + i), 1u << i);
  EXPECT_EQ(vis_getclassbit(100), 1u);
  EXPECT_EQ(vis_getclassbit(999), 0x80000000u);
}

TEST_F(MenuTest, EntryUpdates) {
  vis_menudefbegin(0);
  VisMenu *m = vis_defmenu(7, 3);
  vis_menuadd(1, "Zeile", VIS_ALWAYSBIT);
  ASSERT_NE(vis_menuaddsep(2), nullptr);
  vis_menudefend();
  // Cleared so that the checks below see only what the updates themselves set.
  m->change = 0;
  // The return value is 0 even though the text is left alone, so it does not tell whether anything
  // changed.
  EXPECT_EQ(vis_setmenutext(7, 1, "Neu"), 0);
  EXPECT_STREQ(vis_getmenutext(7, 1), "Zeile");  // not a text line: unchanged
  EXPECT_EQ(m->change, 0);
  EXPECT_EQ(vis_getmenutext(7, 2), nullptr);
  EXPECT_EQ(vis_setmenutext(7, 2, "Status: bereit"), 0);
  EXPECT_STREQ(vis_getmenutext(7, 2), "Status: bereit");
  EXPECT_EQ(m->change, 2);
  EXPECT_EQ(m->entries[1]->changed, 1);

  m->redraw = 0;
  // Positions count from 1 while current counts from 0, so position 1 stores 0. With highest at 2,
  // position 3 is the last within range; 0 and 4 leave current at 2 and request no redraw.
  vis_setmenucur(7, 0);
  EXPECT_EQ(m->current, 2);
  EXPECT_EQ(m->redraw, 0);
  vis_setmenucur(7, 4);  // beyond highest + 1
  EXPECT_EQ(m->current, 2);
  vis_setmenucur(7, 1);
  EXPECT_EQ(m->current, 0);
  EXPECT_EQ(m->redraw, 1);

  vis_setmenuitem(7, 1, 55, 4u);
  EXPECT_EQ(m->entries[0]->id, 55);
  EXPECT_EQ(vis_getmenubits(7, 1), 4u);
  vis_setmenuitem(7, 1, -5, 8u);  // negative id: nothing
  EXPECT_EQ(vis_getmenubits(7, 1), 4u);
  vis_setmenuid(7, 1, 56);
  // Setting only the id also puts the class bits back to VIS_ALWAYSBIT, replacing the 4 set above.
  EXPECT_EQ(vis_getmenubits(7, 1), VIS_ALWAYSBIT);
  vis_setmenudefault(7, -2);
  EXPECT_EQ(m->lastpick, -1);
  vis_setmenudefault(7, 56);
  EXPECT_EQ(m->lastpick, 56);
}

TEST_F(MenuTest, DefinitionRules) {
  EXPECT_EQ(vis_defmenu(1, 0), nullptr);  // no phase open
  vis_menudefbegin(0);
  // Type 99 lies just below the first selectable type, 100; the call is refused without ending the
  // phase.
  EXPECT_EQ(vis_defselmenu(1, 99, 0), nullptr);
  EXPECT_EQ(vis_menus.error, 0);
  vis_defmenu(2, 2);
  EXPECT_EQ(vis_menuaddsep(1), nullptr);  // only types 0 and 3
  vis_menuadd(1, "A", VIS_ALWAYSBIT);
  vis_menudefend();
  vis_menudefbegin(0);
  VisMenu *m = vis_defmenu(2, 0);  // redefinition without keep empties it
  vis_menudefend();
  EXPECT_TRUE(m->entries.empty());
  EXPECT_EQ(m->highest, -1);
  // Entry "A" had id 1, so its command must vanish together with the emptied menu.
  EXPECT_EQ(vis_findmenucmd(1, nullptr), nullptr);

  VisHistRec rec;
  EXPECT_EQ(vis_histrecset(&rec, 5, 1, "Laden", nullptr), 0);
  EXPECT_STREQ(rec.keytext, "Laden");
  EXPECT_EQ(rec.calltext, nullptr);
  // Setting the record again replaces both texts; the earlier "Laden" must not survive a null key
  // text.
  EXPECT_EQ(vis_histrecset(&rec, 6, 0, nullptr, "prog.opk"), 0);
  EXPECT_EQ(rec.keytext, nullptr);
  EXPECT_STREQ(rec.calltext, "prog.opk");
  vis_histrecfree(&rec);
}

// The editors' list popup: 48 lines without text, ids equal to the line numbers; outside a
// definition pass it is refused.
TEST_F(MenuTest, ListPopupOfTheEditors) {
  EXPECT_EQ(led_menulist(), -1);
  vis_menudefbegin(0);
  ASSERT_EQ(led_menulist(), 0);
  vis_menudefend();
  VisMenu *m = vis_findmenu(VIS_MENU_LIST);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->type, 3);
  ASSERT_EQ(m->entries.size(), size_t(VIS_LISTLINES));
  // Index, number and id must agree on every line, which rules out gaps and duplicates.
  for (int i = 0; i < VIS_LISTLINES; ++i) {
    const VisMenuEntry &e = *m->entries[size_t(i)];
    EXPECT_EQ(e.number, i);
    EXPECT_EQ(e.id, i);
    EXPECT_EQ(e.text(), nullptr);
    EXPECT_EQ(e.textline, 1);
  }
}

}  // namespace
