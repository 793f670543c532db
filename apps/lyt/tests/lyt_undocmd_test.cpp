// The undo and redo commands on a loaded fixture board with steps made as commands make them:
// the messages with and without step names and next steps, the levels d/n, the refusals, the
// end of router mode and the Undo/Redo popup that repeats until "%&Ende".
#include "ldm_items.h"
#include "ldm_table.h"
#include "led_msg.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_filesfx.h"
#include "vis_menu.h"
#include "vis_menudisp.h"

namespace {

using lyttest::boxes;

class Undo : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(loadfixture());
    ASSERT_EQ(led_aftercmd(), 0);
    vis_msgreset();
  }
  // One command step: a fresh level, its name (empty: none), a new via, the update and the
  // menu input's store of the name. The via.
  static LdmNode *step(const char *name, double x) {
    led_undocommit();
    led_setundoname(name);
    const LdmNode *old = nullptr;
    for (LdmNode *n = ldm_tab.livehead; n && !old; n = n->next)
      if (ldm_entry(n->POOL)->TYP == LDM_ITEM_UREF) old = n;
    EXPECT_NE(old, nullptr);
    if (!old) return nullptr;
    LdmNode *v = ldmitem::place(ldmitem::via(x, 2000, 0, 0, 0, ldm_entry(old->POOL)->REF));
    EXPECT_EQ(led_aftercmd(), 0);
    led_storependingname(ldm_tab.newlevel);
    return v;
  }
  static std::string msg() { return vis_msgline.text; }
};

TEST_F(Undo, NothingToUndoRightAfterLoading) {
  EXPECT_EQ(led_cmdundo(), 0);
  EXPECT_EQ(msg(), "Keine weiteren Undo-Aktionen verfuegbar!");
  EXPECT_EQ(led_cmdredo(), 0);
  EXPECT_EQ(msg(), "Keine weiteren Redo-Aktionen verfuegbar!");
  EXPECT_EQ(lyt_undocount().d, 0);
}

TEST_F(Undo, OneNamedStepBackAndForth) {
  LdmNode *v = step("Via setzen", 3500);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(lyt_undocount().d, 1);
  EXPECT_EQ(led_cmdundo(), 0);
  EXPECT_EQ(msg(), "Undo Via setzen ausgefuehrt (0/1).");
  EXPECT_FALSE(ldm_itemalive(v));
  EXPECT_EQ(led_cmdredo(), 0);
  EXPECT_EQ(msg(), "Redo Via setzen ausgefuehrt (1/1).");
  EXPECT_TRUE(ldm_itemalive(v));
  EXPECT_EQ(led_cmdredo(), 0);
  EXPECT_EQ(msg(), "Keine weiteren Redo-Aktionen verfuegbar!");
}

// A program's commands run one after the other without the main menu's wait: the dispatch of
// the next command (here the undo) files the name of the step the previous one built.
TEST_F(Undo, StepsOfAProgramsCommandsKeepTheirNames) {
  led_undocommit();
  led_setundoname("Via setzen");
  const LdmNode *old = nullptr;
  for (LdmNode *n = ldm_tab.livehead; n && !old; n = n->next)
    if (ldm_entry(n->POOL)->TYP == LDM_ITEM_UREF) old = n;
  ASSERT_NE(old, nullptr);
  ldmitem::place(ldmitem::via(3500, 2000, 0, 0, 0, ldm_entry(old->POOL)->REF));
  lyt_fileswire();
  EXPECT_EQ(led_dispatch(9003, 1), 0);
  EXPECT_EQ(msg(), "Undo Via setzen ausgefuehrt (0/1).");
  EXPECT_EQ(led_dispatch(9004, 1), 0);
  EXPECT_EQ(msg(), "Redo Via setzen ausgefuehrt (1/1).");
}

TEST_F(Undo, MessagesNameTheNextSteps) {
  ASSERT_NE(step("A", 3300), nullptr);
  ASSERT_NE(step("", 3450), nullptr);
  ASSERT_NE(step("C", 3600), nullptr);
  struct Case {
    int redo;
    const char *want;
  } cases[] = {
      {0, "Undo C ausgefuehrt (2/3)."}, {0, "Undo ausgefuehrt (1/3). Naechstes Undo: A"},
      {0, "Undo A ausgefuehrt (0/3)."}, {0, "Keine weiteren Undo-Aktionen verfuegbar!"},
      {1, "Redo A ausgefuehrt (1/3)."}, {1, "Redo ausgefuehrt (2/3). Naechstes Redo: C"},
      {1, "Redo C ausgefuehrt (3/3)."}, {0, "Undo C ausgefuehrt (2/3)."},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.redo ? led_cmdredo() : led_cmdundo(), 0);
    EXPECT_EQ(msg(), c.want);
  }
  // A new step after an undo drops the redo levels.
  ASSERT_NE(step("D", 3700), nullptr);
  EXPECT_EQ(lyt_undocount().d, 3);
  EXPECT_EQ(lyt_undocount().n, 3);
  EXPECT_EQ(led_cmdredo(), 0);
  EXPECT_EQ(msg(), "Keine weiteren Redo-Aktionen verfuegbar!");
}

TEST_F(Undo, UndoInRouterModeEndsIt) {
  ASSERT_NE(step("Via", 3500), nullptr);
  static int stops;
  stops = 0;
  led_shellops().routerstop = [] { stops++; };
  led_st().routermode = 1;
  EXPECT_EQ(led_cmdundo(), 0);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(led_st().routermode, 0);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Die Aenderung hat den Autoroutermodus beendet!"});
}

TEST_F(Undo, RefusedWithoutElement) {
  led_st().elemclass = -1;
  for (int redo = 0; redo < 2; ++redo) {
    vis_msgreset();
    led_msgbadlevel();
    std::string refusal = msg();
    vis_msgreset();
    redo ? led_cmdredo() : led_cmdundo();
    EXPECT_EQ(msg(), refusal);
    EXPECT_NE(msg(), "");
  }
}

// The popup 122 answered by queued menu choices.
class UndoPopup : public Undo {
 protected:
  void SetUp() override {
    Undo::SetUp();
    vis_menureset();
    vis_menudispreset();
    vis_menudefbegin(0);
    ASSERT_NE(vis_defmenu(122, 2), nullptr);
    const char *entries[] = {"&Undo", "&Redo", "%&Ende"};
    for (int e = 0; e < 3; ++e) ASSERT_NE(vis_menuaddalways(e, entries[e]), nullptr);
    ASSERT_EQ(vis_endmainmenu(), 0);
  }
  void TearDown() override {
    vis_menureset();
    Undo::TearDown();
  }
  static void choose(int entry) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, 0x10), 0);
  }
};

TEST_F(UndoPopup, RepeatsUntilEnd) {
  ASSERT_NE(step("A", 3300), nullptr);
  ASSERT_NE(step("B", 3500), nullptr);
  for (int e : {0, 0, 1, 2}) choose(e);
  EXPECT_EQ(led_undomenu(), 0);
  EXPECT_EQ(lyt_undocount().d, 1);
  // The popup shows again after each step (the message line then shows its prompt).
  EXPECT_TRUE(lyttest::inhistory("Undo B ausgefuehrt (1/2). Naechstes Undo: A"));
  EXPECT_TRUE(lyttest::inhistory("Undo A ausgefuehrt (0/2)."));
  EXPECT_TRUE(lyttest::inhistory("Redo A ausgefuehrt (1/2). Naechstes Redo: B"));
  EXPECT_EQ(vis_iactcount(), 0);
  // Redo with nothing to redo closes the popup with the error (the choice after it stays).
  choose(1);
  choose(1);
  choose(2);
  EXPECT_EQ(led_undomenu(), 0);
  EXPECT_EQ(lyt_undocount().d, 2);
  EXPECT_EQ(msg(), "Keine weiteren Redo-Aktionen verfuegbar!");
  EXPECT_EQ(vis_iactcount(), 1);
}

}  // namespace
