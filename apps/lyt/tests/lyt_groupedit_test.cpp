// Group delete, fix and release and the macro change on the fixture board with two more part
// definitions in the design file (dip16, the alternative package of netlist part u1, and so8,
// which is not) and a part c9 (dip14) that the netlist does not know; and on a padstack "ps2"
// whose pad is an unnamed reference to pad1, with pad2 in the design file and pad3 only in a
// library file. Each command runs through the dispatcher and is undone and redone there.
#include "lyt_groupedit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_hooks.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_undo.h"
#include "lyt_filesfx.h"
#include "lyt_groupsel.h"
#include "lyt_menus.h"
#include "lyt_pkgfx.h"
#include "lyt_place.h"
#include "vis_menu.h"

namespace {

using lyttest::inhistory;

class GroupEdit : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_EQ(ldmls::writelibrary(file_), 0);
    for (const char *pkg : {"dip16", "so8"}) ASSERT_EQ(lyttest::writepackage(file_, pkg, 200), 0);
    ldmtok::Toks body = ldmls::layoutbody("std");
    body.add(ldmfix::part(true, "c9", 3000, 1000, 0, 0, 0, "dip14"));
    ASSERT_EQ(ldmfix::write(file_, 100, "board", ldmls::layout(body)), 0);
    ASSERT_EQ(ldmfix::write(file_, 150, "board", ldmls::traces()), 0);
    ASSERT_EQ(ldmfix::write(file_, 160, "board", ldmfix::drcparams(1, {})), 0);
    std::vector<ldmfix::FNet> nets = {{"n1", 1}, {"n2", 2}};
    std::vector<ldmfix::FPart> parts = {
        {"u1", "dip14", -1, -1, {"dip16"}, {}, {{"1", 1}, {"2", 2}}}};
    ASSERT_EQ(ldmfix::write(file_, 200, "board", ldmfix::netlist(true, nets, parts)), 0);
    // The padstack with an unnamed pad reference, and pad2 beside pad1.
    ldmtok::Toks ps = ldmfix::header(-50, -50, 50, 50);
    ps.add(ldmfix::via(true, 0, 0, 0, 0, 0, "pad1")).add(ldmfix::drill(0, 0, 10, 1));
    ASSERT_EQ(ldmfix::write(file_, 102, "ps2", ps.add(ldmfix::end())), 0);
    for (const char *pad : {"pad2"}) ASSERT_EQ(ldmfix::write(file_, 103, pad, padrec()), 0);
    ASSERT_EQ(loadboard(), 0);
    led_shellops().aftercmd = led_aftercmd;
    vis_menureset();
    ASSERT_EQ(led_definemenus(), 0);
    lyt_registerhost();
    lyt_anchoroverride() = 0;
    ASSERT_EQ(led_aftercmd(), 0);
    vis_msgreset();
  }
  void TearDown() override {
    ddb_setfaults(0, 0);
    vis_menureset();
    FilesTest::TearDown();
  }
  static ldmtok::Toks padrec() {
    ldmtok::Toks pad = ldmfix::header(-20, -20, 20, 20);
    return pad.add(ldmfix::line(17, 1, 2.0, -1, {{0, -20, 0}, {0, 20, 0}})).add(ldmfix::end());
  }
  void loadpadstack() {
    ASSERT_GE(incommand(200, [&] { return led_cmdload(1, file_.c_str(), "ps2", 102); }), 0);
    ASSERT_EQ(led_st().elemclass, 102);
    ASSERT_EQ(led_aftercmd(), 0);
    vis_msgreset();
  }
  static LdmNode *u1() { return item(LDM_ITEM_NREF, "u1"); }
  static LdmNode *c9() { return item(LDM_ITEM_NREF, "c9"); }
  static LdmNode *via() { return item(LDM_ITEM_UREF); }
  static LdmNode *trace() { return item(LDM_ITEM_LINE); }
  // The macro name a placed reference refers to.
  static std::string macroof(const LdmNode *n) {
    return n ? lyt_defname(ldm_ownerpart(n->POOL)) : "(none)";
  }
  static int records() {
    int k = 0;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
      k += ldm_entry(n->POOL)->TYP == LDM_ITEM_NETCHANGE;
    return k;
  }
  static std::string msg() { return vis_msgline.text; }
};

TEST_F(GroupEdit, DeleteLeavesAnchoredMembers) {
  struct Case {
    int override;
    bool anchored;
    std::string message;
    bool u1stays;
  } cases[] = {
      {0, true, "2 Element(e) geloescht, 1 verankerte(s) unveraendert!", true},
      {1, true, "3 Elemente geloescht.", false},
      {0, false, "3 Elemente geloescht.", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message + std::to_string(c.override));
    LdmNode *part = u1(), *v = via(), *p = trace();
    part->flags |= LDM_NODE_GROUP | (c.anchored ? LDM_NODE_GLUED : 0);
    v->flags |= LDM_NODE_GROUP;
    p->flags |= LDM_NODE_GROUP;
    lyt_anchoroverride() = c.override;
    run(705);
    lyt_anchoroverride() = 0;
    EXPECT_EQ(msg(), c.message);
    EXPECT_EQ(u1() != nullptr, c.u1stays);
    EXPECT_EQ(via(), nullptr);
    EXPECT_EQ(trace(), nullptr);
    EXPECT_NE(c9(), nullptr);  // not a member
    run(9003);
    for (LdmNode *n : {part, v, p}) {
      EXPECT_EQ(ldm_itemalive(n), 1);
      EXPECT_NE(n->flags & LDM_NODE_GROUP, 0);  // back with the group flag
    }
    run(9004);
    EXPECT_EQ(via(), nullptr);
    run(9003);
    part->flags &= uint8_t(~(LDM_NODE_GROUP | LDM_NODE_GLUED));
    v->flags &= uint8_t(~LDM_NODE_GROUP);
    p->flags &= uint8_t(~LDM_NODE_GROUP);
  }
}

TEST_F(GroupEdit, FixAndReleaseRecreateEveryMember) {
  LdmNode *part0 = u1(), *via0 = via();
  part0->flags |= LDM_NODE_GROUP | LDM_NODE_GLUED;  // anchored members are fixed as well
  via0->flags |= LDM_NODE_GROUP;
  struct Step {
    int id;
    const char *message;
    int fixed;  // bit 0 of both members afterwards
  } steps[] = {
      {709, "2 Elemente fixiert.", 1},
      {709, "0 Elemente fixiert.", 1},  // re-created all the same
      {710, "2 Elemente freigegeben.", 0},
  };
  std::vector<LdmNode *> seen = {part0, via0};
  for (const Step &s : steps) {
    SCOPED_TRACE(s.message);
    run(s.id);
    EXPECT_EQ(msg(), s.message);
    for (LdmNode *n : {u1(), via()}) {
      ASSERT_NE(n, nullptr);
      EXPECT_EQ(std::find(seen.begin(), seen.end(), n), seen.end());  // a new item
      EXPECT_EQ(n->flags & (LDM_NODE_FIXED | LDM_NODE_GROUP | LDM_NODE_GLUED),
                s.fixed | LDM_NODE_GROUP | (n == u1() ? LDM_NODE_GLUED : 0));
      seen.push_back(n);
    }
    EXPECT_EQ(macroof(u1()), "dip14");
  }
  for (int k = 0; k < 3; ++k) run(9003);
  EXPECT_EQ(u1(), part0);
  EXPECT_EQ(via(), via0);
  EXPECT_EQ(part0->flags & LDM_NODE_FIXED, 0);
  run(9004);
  EXPECT_EQ(u1()->flags & LDM_NODE_FIXED, LDM_NODE_FIXED);
}

TEST_F(GroupEdit, MacroChangeInALayout) {
  struct Case {
    const char *macro;
    std::string u1after, c9after;
    int records;  // package change records afterwards
    std::string netmacro;
  } cases[] = {
      // Not an alternative of u1: u1 stays; c9, outside the netlist, takes any macro.
      {"so8", "dip14", "so8", 0, "dip14"},
      // The alternative package: netlist part and placement change, one record.
      {"dip16", "dip16", "dip16", 1, "dip16"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.macro);
    LdmNode *part0 = u1(), *c90 = c9();
    part0->flags |= LDM_NODE_GROUP;
    c90->flags |= LDM_NODE_GROUP;
    answer(c.macro);
    run(708);
    EXPECT_EQ(macroof(u1()), c.u1after);
    EXPECT_EQ(macroof(c9()), c.c9after);
    EXPECT_NE(c9(), c90);
    EXPECT_NE(c9()->flags & LDM_NODE_GROUP, 0);
    EXPECT_EQ(records(), c.records);
    const int pi = ldm_findpart("u1");
    ASSERT_GE(pi, 0);
    EXPECT_EQ(std::string(lyt_defname(ldm_net.parts[pi].MACRO)), c.netmacro);
    run(9003);
    EXPECT_EQ(u1(), part0);
    EXPECT_EQ(c9(), c90);
    EXPECT_EQ(records(), 0);
    run(9004);
    EXPECT_EQ(macroof(u1()), c.u1after);
    EXPECT_EQ(records(), c.records);
    run(9003);
    part0->flags &= uint8_t(~LDM_NODE_GROUP);
    c90->flags &= uint8_t(~LDM_NODE_GROUP);
  }
  // Anchored members are skipped.
  c9()->flags |= LDM_NODE_GROUP | LDM_NODE_GLUED;
  LdmNode *c90 = c9();
  answer("so8");
  run(708);
  EXPECT_EQ(c9(), c90);
  EXPECT_EQ(macroof(c9()), "dip14");
}

TEST_F(GroupEdit, MacroChangeInAPadstackReplacesThePads) {
  loadpadstack();
  LdmNode *pad0 = via();
  ASSERT_NE(pad0, nullptr);
  EXPECT_EQ(std::string(lyt_defname(ldm_entry(pad0->POOL)->REF)), "pad1");
  pad0->flags |= LDM_NODE_GROUP;
  answer("pad2");
  run(708);
  ASSERT_NE(via(), pad0);
  EXPECT_EQ(std::string(lyt_defname(ldm_entry(via()->POOL)->REF)), "pad2");
  EXPECT_NE(via()->flags & LDM_NODE_GROUP, 0);
  run(9003);
  EXPECT_EQ(via(), pad0);
  run(9004);
  EXPECT_EQ(std::string(lyt_defname(ldm_entry(via()->POOL)->REF)), "pad2");
}

TEST_F(GroupEdit, LibraryMacroCopiedFirstOrTheStepAborted) {
  const std::string lib = path("lib.ddb");
  ASSERT_EQ(ldmfix::write(lib, 103, "pad3", padrec()), 0);
  lyt_set().library = lib;
  loadpadstack();
  LdmNode *pad0 = via();
  struct Case {
    long failwrite;
    bool changed;
  } cases[] = {{1, false}, {0, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.failwrite);
    via()->flags |= LDM_NODE_GROUP;
    answer("pad3");
    ddb_setfaults(0, c.failwrite);
    ASSERT_EQ(led_dispatch(708, 0), 0);
    ddb_setfaults(0, 0);
    vis_clriactqueue();
    EXPECT_EQ(std::string(lyt_defname(ldm_entry(via()->POOL)->REF)), c.changed ? "pad3" : "pad1");
    EXPECT_EQ(via() == pad0, !c.changed);
    EXPECT_EQ(ldmls::exists(file_, 103, "pad3"), c.changed);
  }
}

}  // namespace
