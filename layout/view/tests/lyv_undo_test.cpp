// Undo steps: the name shift of the commit (with the fresh level's slot cleared after an undo),
// the names of undo and redo, step names from menu labels, the cancellation of a drawn trace and
// the flags and rules that a replacement node takes over.
#include <cstring>
#include <string>
#include <vector>

#include "ldm_net.h"
#include "ldm_rule.h"
#include "led_draw.h"
#include "led_msg.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyv_board.h"
#include "rul_rules.h"
#include "tst_alloc.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"

namespace {

using namespace ldmitem;
using lyvtest::LyvTest;

constexpr int N = LDM_DEFDEPTH;

class Undo : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    led_clearundonames();
    s_after = 0;
    s_afterrc.clear();
    s_restamp = 0;
    s_restamprc = 0;
    led_shellops().aftercmd = [] {
      int rc = s_after < static_cast<int>(s_afterrc.size()) ? s_afterrc[s_after] : 0;
      ++s_after;
      return rc;
    };
    led_cmdhelpers().restampids = [](LdmNode *) {
      ++s_restamp;
      return s_restamprc;
    };
  }

  // One named editing command as the editor runs it: commit, a change, the step name; the
  // post-command update finds the change (new level needed) and the menu input files the name.
  // state: the workspace origin x the command leaves in the element state.
  static void command(const std::string &name, double state, bool changes = true) {
    led_undocommit();
    if (changes) place(line(1, 10, {{10, 10}, {20, 10}}));
    ldm_elem.state.MNX = state;
    ldm_undosavestate();
    led_setundoname(name.c_str());
    if (changes) ldm_tab.newlevel = 1;
    led_storependingname(ldm_tab.newlevel);
  }

  // The expected ring: empty slots, then the names ending at slot top.
  static std::vector<std::string> ring(const std::vector<std::string> &names, int top = N) {
    std::vector<std::string> r(N + 1);
    for (size_t i = 0; i < names.size(); ++i)
      r[top - static_cast<int>(names.size()) + 1 + static_cast<int>(i)] = names[i];
    return r;
  }
  static std::vector<std::string> cmds(int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) v.push_back("C" + std::to_string(i));
    return v;
  }

  static inline int s_after = 0;
  static inline std::vector<int> s_afterrc;
  static inline int s_restamp = 0;
  static inline int s_restamprc = 0;
};

TEST_F(Undo, NameShiftTable) {
  struct Case {
    const char *what;
    int commands;
    int undos;
    int router;                      // router results written during the last command
    const char *last;                // the command after the undos (null: none)
    bool lastchanges;                // whether that command changed anything
    std::vector<std::string> names;  // the ring afterwards
    double undostate;                // element state after one more undo
  };
  std::vector<std::string> c21 = cmds(1, 21), c22 = cmds(2, 22);
  const Case cases[] = {
      {"twenty commands fill slots 1..N", 20, 0, 0, nullptr, true, ring(cmds(1, 20)), 19},
      // Slot 0 names the step merged into the base level: the first name after 21 commands,
      // gone after 22.
      {"21 commands", 21, 0, 0, nullptr, true, ring(c21), 20},
      {"22 commands drop the first name", 22, 0, 0, nullptr, true, ring(c22), 21},
      {"one undo, then a command", 5, 1, 0, "X", true,
       [] {
         auto r = ring({"C1", "C2", "C3", "C4"}, N - 1);
         r[N] = "X";
         return r;
       }(),
       4},
      {"two undos, then a command", 5, 2, 0, "X", true,
       [] {
         auto r = ring({"C1", "C2", "C3"}, N - 1);
         r[N] = "X";
         return r;
       }(),
       3},
      {"three undos, then a command", 5, 3, 0, "X", true,
       [] {
         auto r = ring({"C1", "C2"}, N - 1);
         r[N] = "X";
         return r;
       }(),
       2},
      // Regression: the fresh level's slot kept the undone step's name ("C5") when the next
      // command changed nothing and the menu input had nothing to file.
      {"one undo, then a command without change", 5, 1, 0, "X", false,
       ring({"C1", "C2", "C3", "C4", ""}), 4},
      {"a router write-back keeps the names", 3, 0, 1, "R", true, ring({"C1", "C2", "C3"}), 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ldm_freenodes();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    led_st().routewriting = 0;
    led_clearundonames();
    for (int i = 1; i <= c.commands; ++i) command("&C" + std::to_string(i), i);
    for (int i = 0; i < c.undos; ++i) led_undo();
    led_st().routewriting = c.router;
    if (c.last) command(c.last, 99, c.lastchanges);
    EXPECT_EQ(led_st().undo.names, c.names);
    EXPECT_EQ(ldm_tab.current, N);
    EXPECT_EQ(led_st().undo.current, N);
    // The element state records moved with the names: one undo shows the state before.
    if (c.last && !c.lastchanges) continue;
    led_st().routewriting = 0;
    led_undo();
    EXPECT_EQ(ldm_elem.state.MNX, c.undostate);
  }
}

TEST_F(Undo, UndoneStepsAreDroppedFromTheModel) {
  for (int i = 1; i <= 4; ++i) command("C" + std::to_string(i), i);
  led_undo();
  led_undo();
  int live = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) ++live;
  EXPECT_EQ(live, 2);
  command("X", 9);
  int all = 0;
  for (LdmNode *n = ldm_tab.allhead; n; n = n->nextall) ++all;
  EXPECT_EQ(all, 3);  // the two undone lines are gone, X's line came
  // Redo has nothing left.
  char name[8];
  EXPECT_EQ(led_undoname(1, 0, name, 7), -1);
}

TEST_F(Undo, CommitWithoutRequestLeavesEverything) {
  command("A", 1);
  led_undocommit();  // the level for the next command: "A" moves to slot N - 1
  std::vector<std::string> names = led_st().undo.names;
  EXPECT_EQ(names[N - 1], "A");
  int level = ldm_tab.current, slot = ldm_tab.curslot;
  led_st().undo.nameschanged = 0;
  led_undocommit();  // nothing asked for
  EXPECT_EQ(led_st().undo.names, names);
  EXPECT_EQ(led_st().undo.nameschanged, 0);
  EXPECT_EQ(ldm_tab.current, level);
  EXPECT_EQ(ldm_tab.curslot, slot);
}

TEST_F(Undo, NamesOfUndoAndRedo) {
  command("&Alpha", 1);
  command("Beta", 2);
  command("Gamma", 3);
  struct Case {
    int undos, redo, n, limit, rc;
    const char *name;
  };
  const Case cases[] = {
      {0, 0, 0, 200, 0, "Gamma"}, {0, 0, 2, 200, 0, "Alpha"}, {0, 0, N, 200, 0, ""},
      {0, 0, N + 1, 200, -1, ""}, {0, 1, 0, 200, -1, ""},     {0, 0, 0, 3, 0, "Gam"},
      {0, 0, 0, 0, 0, ""},        {1, 1, 0, 200, 0, "Gamma"}, {1, 0, 0, 200, 0, "Beta"},
      {2, 1, 1, 200, 0, "Gamma"}, {2, 1, 2, 200, -1, ""},     {0, 0, -1, 200, -1, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.undos << " undos, redo " << c.redo << ", n " << c.n);
    for (int i = 0; i < c.undos; ++i) led_undo();
    char name[LED_UNDONAME_MAX + 1] = "junk";
    EXPECT_EQ(led_undoname(c.redo, c.n, name, c.limit), c.rc);
    EXPECT_STREQ(name, c.name);
    for (int i = 0; i < c.undos; ++i) led_redo();
  }
}

TEST_F(Undo, UndoAndRedoCarryThePendingName) {
  command("Alpha", 1);
  command("Beta", 2);
  led_undo();
  EXPECT_EQ(led_st().undo.pending, "Alpha");
  led_redo();
  EXPECT_EQ(led_st().undo.pending, "Beta");
  led_st().routewriting = 1;
  led_st().undo.pending = "kept";
  led_undo();
  EXPECT_EQ(led_st().undo.pending, "kept");
  led_redo();
  EXPECT_EQ(led_st().undo.pending, "Beta");
}

TEST_F(Undo, StepNamesFromMenuLabels) {
  struct Case {
    const char *name, *elem, *want;
  };
  const std::string longname(250, 'a'), cut(LED_UNDONAME_MAX, 'a');
  const Case cases[] = {
      {"&Bauteil verschieben", nullptr, "Bauteil verschieben"},
      {"&Bauteil verschieben", "", "Bauteil verschieben"},
      {"Neues Bau&teil", "ic1", "Neues Bauteil 'ic1'"},
      {",!Text &loeschen\tF3", nullptr, "Text loeschen"},
      {nullptr, nullptr, ""},
      {nullptr, "r5", " 'r5'"},
      {longname.c_str(), nullptr, cut.c_str()},
  };
  for (const Case &c : cases) {
    led_undonamefmt(c.name, c.elem);
    EXPECT_EQ(led_st().undo.pending, c.want) << (c.name ? c.name : "null");
  }
}

TEST_F(Undo, RingAllocation) {
  ASSERT_EQ(led_undoalloc(5), 0);
  EXPECT_EQ(led_st().undo.names, std::vector<std::string>(6));
  EXPECT_EQ(led_st().undo.nameschanged, 1);
  EXPECT_EQ(led_st().undo.current, 5);
  ASSERT_EQ(led_undoalloc(500), 0);
  EXPECT_EQ(led_st().undo.names.size(), size_t(LDM_MAXDEPTH + 1));
  // Lack of memory keeps the ring and says so.
  vis_msgline.text[0] = 0;
  tst_failalloc(1);
  EXPECT_EQ(led_undoalloc(3), -1);
  tst_failalloc(0);
  EXPECT_EQ(led_st().undo.names.size(), size_t(LDM_MAXDEPTH + 1));
  EXPECT_STREQ(vis_msgline.text, "Zu wenig Speicherplatz!");
  vis_outofmem = 0;
}

// A trace drawn by an interactive command that replaced another one.
class Abort : public Undo {
 protected:
  void SetUp() override {
    Undo::SetUp();
    a_ = place(line(1, 40, {{500, 500}, {1500, 500}}));
    ldm_undoreset();
    led_clearundonames();
    led_redraw();
    // The command: its start, the commit, the replaced trace erased, the new one drawn.
    led_st().modifiedsaved = ldm_getmodified();
    led_undocommit();
    led_erasenode(a_);
    ldm_delnode(a_);
    b_ = place(line(1, 40, {{2000, 2500}, {3000, 3000}}));
    ASSERT_EQ(led_drawnode(b_, 2), 0);
    ldm_setmodified(1);
    led_setundoname("Bahn");
    led_st().bendtoggle = 1;
    led_st().bothbends = 1;
    ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "x", 0, 0, 0), 0);
  }
  LdmNode *a_ = nullptr, *b_ = nullptr;
};

TEST_F(Abort, RestoresTheScreenTheModelAndTheFlags) {
  std::vector<uint32_t> during = vistest::frame();
  ASSERT_EQ(led_abortedit(), 0);
  std::vector<uint32_t> after = vistest::frame();
  led_redraw();
  EXPECT_EQ(after, vistest::frame());
  EXPECT_NE(during, vistest::frame());
  EXPECT_TRUE(ldm_itemalive(a_));
  int live = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) ++live;
  EXPECT_EQ(live, 1);
  EXPECT_EQ(ldm_getmodified(), 0);
  EXPECT_EQ(vis_iactcount(), 0);
  int v = 0;
  ASSERT_EQ(led_getintpar(35, &v), 0);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(s_after, 2);
  EXPECT_EQ(led_st().bendtoggle, 0);
  EXPECT_EQ(led_st().bothbends, 0);
  // A fresh level for the next command, whose slot carries no name.
  EXPECT_EQ(ldm_tab.current, N);
  EXPECT_EQ(led_st().undo.names[N], "");
}

TEST_F(Abort, StopsAtAFailingUpdate) {
  s_afterrc = {7};
  EXPECT_EQ(led_abortedit(), 7);
  EXPECT_EQ(s_after, 1);
  EXPECT_TRUE(ldm_itemalive(b_));  // no step back
  EXPECT_EQ(ldm_getmodified(), 1);
  s_after = 0;
  s_afterrc = {0, 9};
  EXPECT_EQ(led_abortedit(), 9);
  EXPECT_TRUE(ldm_itemalive(a_));  // stepped back, then stopped
  EXPECT_EQ(ldm_getmodified(), 1);
}

class NodeAttr : public Undo {
 protected:
  void SetUp() override {
    Undo::SetUp();
    ASSERT_EQ(ldm_ruleinit(), 0);
    tmpl_ = place(line(1, 10, {{10, 10}, {20, 10}}));
    node_ = place(line(1, 10, {{10, 10}, {30, 10}}));
    // The template carries the rule "glued"; its flags are the editing mark and fixed.
    ASSERT_EQ(ldm_setruleint(LDM_ROBJ_ITEM, 0, tmpl_, "glued", 1, 0), 0);
    tmpl_->flags = LDM_NODE_FIXED | LDM_NODE_EDIT;
    rul_seterror(0, 0, nullptr);
  }
  LdmNode *tmpl_ = nullptr, *node_ = nullptr;
};

TEST_F(NodeAttr, FlagsAndRulesCopied) {
  ASSERT_EQ(ldm_setruleint(LDM_ROBJ_ITEM, 0, node_, "other", 5, 0), 0);
  ASSERT_GE(node_->RULEOBJID, 0);
  EXPECT_EQ(led_copynodeattr(node_, tmpl_), 0);
  ASSERT_GE(node_->RULEOBJID, 0);
  EXPECT_NE(node_->RULEOBJID, tmpl_->RULEOBJID);
  EXPECT_EQ(rul_samerules(-1, node_->RULEOBJID, -1, tmpl_->RULEOBJID), 0);
  // The node's own rule ("other") is gone with its old object.
  const char **names = nullptr;
  int count = 0;
  ASSERT_EQ(rul_getrulenames(-1, node_->RULEOBJID, &names, &count), 0);
  std::vector<std::string> got(names, names + count);
  rul_free(names);
  EXPECT_EQ(got, std::vector<std::string>{":pcb_rules:glued=1;"});
  // Fixed copied, the editing mark not; the copied rule applied ("glued").
  EXPECT_EQ(node_->flags, LDM_NODE_FIXED | LDM_NODE_GLUED);
  EXPECT_EQ(s_restamp, 1);
  EXPECT_EQ(ldm_restrulerr(), 0);
}

TEST_F(NodeAttr, TemplateWithoutRules) {
  ASSERT_EQ(ldm_setruleint(LDM_ROBJ_ITEM, 0, node_, "other", 5, 0), 0);
  LdmNode *bare = place(line(1, 10, {{0, 0}, {5, 5}}));
  bare->flags = LDM_NODE_EDIT | LDM_NODE_GROUP;
  EXPECT_EQ(led_copynodeattr(node_, bare), 0);
  EXPECT_EQ(node_->RULEOBJID, -1);
  EXPECT_EQ(node_->flags, LDM_NODE_GROUP);
  EXPECT_EQ(s_restamp, 0);
}

TEST_F(NodeAttr, Failures) {
  // A failing restamp is lack of memory.
  s_restamprc = -1;
  EXPECT_EQ(led_copynodeattr(node_, tmpl_), -2);
  s_restamprc = 0;
  // Lack of memory in the rule system: reported, no rule object.
  LdmNode *n2 = place(line(1, 10, {{10, 10}, {40, 10}}));
  vis_msgline.text[0] = 0;
  tst_failalloc(1);
  int rc = led_copynodeattr(n2, tmpl_);
  bool fired = tst_allocfired();
  tst_failalloc(0);
  ASSERT_TRUE(fired);
  EXPECT_EQ(rc, -2);
  EXPECT_EQ(n2->RULEOBJID, -1);
  EXPECT_STRNE(vis_msgline.text, "");
  // Another rule error: -1 with its message.
  LdmNode *n3 = place(line(1, 10, {{10, 10}, {50, 10}}));
  tmpl_->RULEOBJID = 9999;  // no such rule object
  vis_msgline.text[0] = 0;
  EXPECT_EQ(led_copynodeattr(n3, tmpl_), -1);
  EXPECT_EQ(n3->RULEOBJID, -1);
  EXPECT_STREQ(vis_msgline.text, led_msg(LED_M_RULNOOBJ));
  vis_outofmem = 0;
}

}  // namespace
