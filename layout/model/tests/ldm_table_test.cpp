// Macro table, placed items, undo levels and the hidden identifier list.
#include <cstring>

#include "ldm_testutil.h"
#include "utl_mem.h"

namespace {

// An entry holds the data of an item, a node places it in the lists and carries its INSAGE and
// DELAGE levels. Both live in the global ldm_tab, so every test starts by emptying it and setting
// up the undo levels.
class TableTest : public LdmTest {
 protected:
  void SetUp() override {
    LdmTest::SetUp();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
  }
  static int newpoly(int kind) {
    auto *p = static_cast<LdmPoly *>(ldm_allocrec(1, sizeof(LdmPoly), sizeof(LdmPoint)));
    p->TYP = static_cast<char>(kind);
    // The table keeps the record from here on and lets go of it when the entry is released.
    return ldm_newentry(p, LDM_ITEM_POLY);
  }
  static int newpart(const char *name) {
    auto *r = static_cast<LdmRef *>(ldm_allocrec(1, sizeof(LdmRef), 1));
    std::strcpy(r->NAME, name);
    return ldm_newentry(r, LDM_ITEM_NREF);
  }
  static int newviadef() {
    return ldm_newentry(ldm_allocrec(1, sizeof(LdmViaDef), 1), LDM_ITEM_VIADEF);
  }
  // An item placed where its kind belongs.
  static LdmNode *place(int entry) { return ldm_newnode(ldm_entrynode(entry), entry); }
  // One editing command: a fresh level when one is needed, then the change.
  static void command(const std::function<void()> &change) {
    // The trim comes before the change: it discards what belongs to undone levels, which must not
    // mix with the items of the new level.
    if (ldm_takenewlevel()) ldm_undotrim();
    change();
    // Without this the next command would add to the current level, and one undo would take back
    // both.
    ldm_tab.newlevel = 1;  // the connectivity update found changes
  }
  static std::vector<LdmNode *> live() {
    std::vector<LdmNode *> out;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) out.push_back(n);
    return out;
  }
  // The nodes that exist at some level (discarded nodes are reused, so compare lists).
  static std::vector<LdmNode *> all() {
    std::vector<LdmNode *> out;
    for (LdmNode *n = ldm_tab.allhead; n; n = n->nextall) out.push_back(n);
    return out;
  }
};

TEST_F(TableTest, UndoAtLevelZeroAndRedoAtTheTopChangeNothing) {
  LdmNode *a = nullptr;
  command([&] { a = place(newpoly(1)); });
  ldm_undostep();
  // Levels are counted so that the newest one is LDM_DEFDEPTH from the first command on; one undo
  // leads to the level below.
  EXPECT_EQ(ldm_tab.current, LDM_DEFDEPTH - 1);
  EXPECT_TRUE(live().empty());
  // Three steps more than there are levels, to run against the stop at 0 and, further down,
  // against the one at the top.
  for (int i = 0; i < LDM_DEFDEPTH + 3; i++) ldm_undostep();
  EXPECT_EQ(ldm_tab.current, 0);
  EXPECT_EQ(ldm_tab.previous, 0);
  EXPECT_EQ(ldm_tab.curslot, 0);
  for (int i = 0; i < LDM_DEFDEPTH + 3; i++) ldm_redostep();
  EXPECT_EQ(ldm_tab.current, LDM_DEFDEPTH);
  EXPECT_EQ(ldm_tab.previous, LDM_DEFDEPTH);
  EXPECT_EQ(live(), std::vector<LdmNode *>{a});
  EXPECT_EQ(ldm_takenewlevel(), 1);
}

TEST_F(TableTest, ItemCreatedAndDeletedInOneStepIsDiscardedAtTheTrim) {
  int e = -1;
  LdmNode *n = nullptr;
  command([&] {
    e = newpoly(1);
    n = place(e);
    ldm_delnode(n);
  });
  // Equal levels mean that the item exists at no level, so no undo or redo could ever show it.
  EXPECT_EQ(n->INSAGE, n->DELAGE);
  // An empty command, needed only for the trim it starts with.
  command([] {});
  EXPECT_TRUE(all().empty());
  EXPECT_EQ(ldm_entry(e)->data, nullptr);
  EXPECT_EQ(ldm_tab.freehead, e);
}

TEST_F(TableTest, ChangeAfterTwoUndoneStepsDropsThem) {
  LdmNode *x = nullptr, *y = nullptr, *z = nullptr;
  command([&] { x = place(newpoly(1)); });
  command([&] { y = place(newpoly(1)); });
  command([&] { ldm_delnode(x); });
  ldm_undostep();
  ldm_undostep();
  // After two undos only the first command holds: x is back because its deletion is undone, and y
  // is not there yet.
  EXPECT_EQ(live(), std::vector<LdmNode *>{x});
  command([&] { z = place(newpoly(2)); });
  EXPECT_EQ(all(), (std::vector<LdmNode *>{x, z}));  // y was discarded (and its node reused)
  EXPECT_EQ(live(), (std::vector<LdmNode *>{x, z}));
  // LDM_DEFDEPTH + 1 lies above every level and so means not deleted. The trim has to put it back,
  // or the dropped deletion of x could return with a redo.
  EXPECT_EQ(x->DELAGE, LDM_DEFDEPTH + 1);
  ldm_redostep();  // nothing left to redo
  EXPECT_EQ(live(), (std::vector<LdmNode *>{x, z}));
}

TEST_F(TableTest, TwentyOneStepsMergeTheOldestIntoLevelZero) {
  LdmNode *base = place(newpoly(1));
  // Makes base part of the starting state, so that its deletion is the first step that counts.
  ldm_undoreset();
  std::vector<LdmNode *> made;
  command([&] {
    made.push_back(place(newpoly(2)));
    ldm_delnode(base);
  });
  // Together with the command above these are 21 steps for 20 undoable levels. The oldest one
  // falls into level 0, and 20 undos lead back to a state that still shows made[0].
  for (int k = 2; k <= 21; k++) command([&] { made.push_back(place(newpoly(2))); });
  // the deletion of base merged into level 0: base is gone and cannot be restored
  EXPECT_EQ(all(), made);
  EXPECT_EQ(made[0]->INSAGE, 0);
  for (int k = 0; k < 20; k++) ldm_undostep();
  EXPECT_EQ(ldm_tab.current, 0);
  EXPECT_EQ(live(), std::vector<LdmNode *>{made[0]});
  ldm_undostep();
  EXPECT_EQ(live(), std::vector<LdmNode *>{made[0]});
  for (int k = 0; k < 20; k++) ldm_redostep();
  EXPECT_EQ(live(), made);
}

TEST_F(TableTest, LiveListKeepsOutlinesViaDefinitionsAndSortedPartsFirst) {
  LdmNode *t = place(newpoly(5));
  LdmNode *b = place(newpart("b"));
  LdmNode *a = place(newpart("a"));
  EXPECT_EQ(live(), (std::vector<LdmNode *>{a, b, t}));
  LdmNode *o1 = place(newpoly(LDM_POLY_OUTLINE));
  LdmNode *v1 = place(newviadef());
  LdmNode *c = place(newpart("c"));
  LdmNode *o2 = place(newpoly(LDM_POLY_OUTLINE));
  LdmNode *v2 = place(newviadef());
  LdmNode *a2 = place(newpart("a"));
  LdmNode *t2 = place(newpoly(1));
  // New outlines go to the front, o2 before o1, and via definitions follow in order of creation.
  // Parts are sorted by name with equal names in order of arrival, and everything else is
  // appended.
  EXPECT_EQ(live(), (std::vector<LdmNode *>{o2, o1, v1, v2, a, a2, b, c, t, t2}));
  EXPECT_EQ(ldm_outlinefirst(), 1);
  LdmNode *found = nullptr;
  EXPECT_EQ(ldm_findnamedref("b", &found), 1);
  EXPECT_EQ(found, b);
  EXPECT_EQ(ldm_findnamedref("bb", &found), 0);
  // When the name is not found, the node after which it would have to be inserted is returned: b
  // for bb, and the last node before the parts for 0.
  EXPECT_EQ(found, b);
  EXPECT_EQ(ldm_findnamedref("0", &found), 0);  // sorts before all parts
  EXPECT_EQ(found, v2);
  // the live list follows the all list after an undo
  ldm_rebuildalive();
  EXPECT_EQ(live(), (std::vector<LdmNode *>{o2, o1, v1, v2, a, a2, b, c, t, t2}));
}

TEST_F(TableTest, ReleasedReferenceFreesItsMacroOfLowerIndexInOneCall) {
  int m = ldm_findmacro(101, "pkg");  // index 0, count 0
  int item = newpoly(5);              // the macro's first item, held by the macro
  ldm_entry(m)->NXT = item;
  int p = newpart("u1");
  ldm_entry(p)->REF = m;
  // The test links the part by hand, so it has to raise the count as well; ldm_freeunused spares
  // the macro only because of it.
  ldm_entry(m)->REFCNT++;
  // The point of the test: a single pass upwards would meet the macro while the part still holds
  // it.
  ASSERT_LT(m, p);
  LdmNode *n = place(p);
  ldm_freeunused();
  EXPECT_NE(ldm_entry(m)->data, nullptr);
  ldm_killnode(n);
  ldm_undotrim();
  EXPECT_EQ(ldm_entry(p)->data, nullptr);
  EXPECT_EQ(ldm_entry(m)->data, nullptr);
  EXPECT_EQ(ldm_entry(item)->data, nullptr);
  EXPECT_EQ(ldm_entry(m)->TYP, LDM_ITEM_FREE);
  // released indexes are reused last-released first
  EXPECT_EQ(ldm_tab.freehead, item);
  EXPECT_EQ(ldm_newentry(ldm_allocrec(1, sizeof(LdmDrill), 1), LDM_ITEM_DRILL), item);
  EXPECT_EQ(ldm_newentry(ldm_allocrec(1, sizeof(LdmDrill), 1), LDM_ITEM_DRILL), m);
}

TEST_F(TableTest, InternedAttributeNameIsReused) {
  int a = ldm_internattr("value");
  // Interning alone does not count as a use; each ldm_addattr below adds one.
  EXPECT_EQ(ldm_entry(a)->REFCNT, 0);
  int count = ldm_entrycount();
  EXPECT_EQ(ldm_internattr("value"), a);
  EXPECT_EQ(ldm_entrycount(), count);
  EXPECT_NE(ldm_internattr("Value"), a);
  int head = -1;
  ASSERT_EQ(ldm_addattr(&head, "value", "10k"), 0);
  ASSERT_EQ(ldm_addattr(&head, "value", "20k"), 0);
  EXPECT_EQ(ldm_entry(a)->REFCNT, 2);
  // A second value for the same name is put in front of the first and does not replace it, so both
  // still refer to the name entry.
  EXPECT_STREQ(static_cast<char *>(ldm_entry(head)->data), "20k");
  EXPECT_EQ(ldm_entry(head)->REF, a);
}

TEST_F(TableTest, PoolsGrowBeyondOneBlock) {
  std::vector<int> idx;
  for (int i = 0; i < 250; i++) idx.push_back(place(newpoly(1))->POOL);
  for (int i = 0; i < 250; i++) EXPECT_EQ(idx[i], i);
  // Three blocks make 300 places, 100 in each; the 250 entries need the third, and the indexes run
  // on across the block borders.
  EXPECT_EQ(ldm_tab.entries.capacity, 300);
  EXPECT_EQ(ldm_tab.entries.nblocks, 3);
  EXPECT_EQ(live().size(), 250u);
}

TEST(HiddenIds, SortedByUnsignedBytesWithoutDuplicatesFreedWhenEmpty) {
  for (const char *t : {"b", "\xc3\xa4", "a", "z", "b"}) ASSERT_EQ(drc_hideerror(t), 0);
  ASSERT_EQ(drc_hidden.count, 4);
  std::vector<std::string> got;
  for (int i = 0; i < drc_hidden.count; i++) got.push_back(drc_hidden.ids[i]->text);
  // The two-byte character starts with 0xc3, which is above z (0x7a) only if bytes are compared as
  // unsigned; as a signed char it would be negative and sort first. The second b adds nothing.
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "z", "\xc3\xa4"}));
  EXPECT_EQ(drc_findhidden("c"), -1);
  // A failed search leaves the place for insertion: c belongs at index 2, between b and z.
  EXPECT_EQ(drc_hidden.lastpos, 2);
  drc_showerror("never");
  EXPECT_EQ(drc_hidden.count, 4);
  for (const char *t : {"a", "b", "z", "\xc3\xa4"}) drc_showerror(t);
  EXPECT_EQ(drc_hidden.count, 0);
  EXPECT_EQ(drc_hidden.ids, nullptr);
}

}  // namespace
