// Drill holes in padstack definitions of the fixture library: "via1" (workspace -50..50, a pad
// with copper on layers 1 and 2, the drill hole of radius 10 and class "A" at the origin) and
// "docpad" (only a documentary text). Setting, changing and deleting drill holes through the
// dispatcher with queued answers, the drill classes, the diameter checks and the keepout area
// offered over the hole, each with undo and redo.
#include "lyt_drill.h"

#include <string>
#include <vector>

#include "ldm_table.h"
#include "led_undo.h"
#include "lyt_filesfx.h"
#include "lyt_menus.h"
#include "vis_menu.h"

namespace {

using lyttest::boxes;
using lyttest::inhistory;

constexpr double MM = 37.795275590551185;  // internal units per mm
enum { DONE, ORIGIN, JUMPABS, CROSS, DIAMETER, CLASS, MIRRORCLASS, ABORT };  // popup 110

class Drill : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_EQ(writeboard(file_, "board"), 0);
    ldmtok::Toks doc = ldmfix::header(-200, -200, 200, 200);
    doc.add(ldmfix::text("D", 0, 50, 0, 1.0, 1024, 0)).add(ldmfix::end());
    ASSERT_EQ(ldmfix::write(file_, 102, "docpad", doc), 0);
    ASSERT_EQ(loadboard(), 0);
    vis_menureset();
    ASSERT_EQ(led_definemenus(), 0);
    lyt_registerhost();
    led_shellops().runulprog = lyttest::recprog;
    lyt_drilldiam() = 0;
    led_st().dynlimits = 0;
  }
  void TearDown() override {
    vis_menureset();
    FilesTest::TearDown();
  }
  void loadpadstack(const char *name) {
    ASSERT_GE(incommand(200, [&] { return led_cmdload(1, file_.c_str(), name, 102); }), 0);
    ASSERT_EQ(led_st().elemclass, 102);
    ASSERT_EQ(led_aftercmd(), 0);
    vis_msgreset();
    boxes().clear();
  }
  // The live placed items of a type, in list order.
  static std::vector<LdmNode *> live(int type) {
    std::vector<LdmNode *> v;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
      if (ldm_entry(n->POOL)->TYP == type) v.push_back(n);
    return v;
  }
  static const LdmDrill *drill(LdmNode *n) {
    return static_cast<const LdmDrill *>(ldm_entry(n->POOL)->data);
  }
  static std::string msg() { return vis_msgline.text; }
};

TEST_F(Drill, KeepoutOfferedWithoutSignalItemsWithUndoAndRedo) {
  loadpadstack("docpad");
  for (const char *yes : {"n", "j"}) {
    SCOPED_TRACE(yes);
    answer("0.8");
    popup(CLASS), answer("b");
    popup(MIRRORCLASS), answer("c");
    popup(DONE);
    answer(yes);
    run(607);
  }
  const std::vector<LdmNode *> drills = live(LDM_ITEM_DRILL);
  ASSERT_EQ(drills.size(), 2u);
  for (LdmNode *n : drills) {
    EXPECT_EQ(drill(n)->X, 0);
    EXPECT_EQ(drill(n)->Y, 0);
    EXPECT_NEAR(drill(n)->RAD, 0.4 * MM, 1e-3);
    EXPECT_EQ(drill(n)->CLASS, 2 | 0x80 | (3 << 8));
  }
  EXPECT_NEAR(lyt_drilldiam(), 0.8 * MM, 1e-9);
  // One keepout (for the second answer), last in the list: a circle on all layers.
  const std::vector<LdmNode *> polys = live(LDM_ITEM_POLY);
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_EQ(polys[0], ldm_tab.livetail);
  const auto *p = static_cast<const LdmPoly *>(ldm_entry(polys[0]->POOL)->data);
  EXPECT_EQ(p->TYP, LDM_POLY_KEEPOUT);
  EXPECT_EQ(p->LAYER, -1);
  EXPECT_EQ(p->TREE, -1);
  ASSERT_EQ(p->PN, 4);
  const float r = drill(drills[1])->RAD;
  const LdmPoint want[4] = {{r, 0, 0}, {0, 0, 1}, {-r, 0, 0}, {0, 0, 1}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(p->P[k].x, want[k].x) << k;
    EXPECT_EQ(p->P[k].y, want[k].y) << k;
    EXPECT_EQ(p->P[k].type, want[k].type) << k;
  }
  run(9003);
  EXPECT_EQ(live(LDM_ITEM_DRILL).size(), 1u);
  EXPECT_TRUE(live(LDM_ITEM_POLY).empty());
  run(9004);
  EXPECT_EQ(live(LDM_ITEM_DRILL).size(), 2u);
  EXPECT_EQ(live(LDM_ITEM_POLY).size(), 1u);
}

TEST_F(Drill, NoKeepoutQuestionWithASignalPad) {
  loadpadstack("via1");
  answer("0.5");
  popup(DONE);
  run(607);
  EXPECT_EQ(live(LDM_ITEM_DRILL).size(), 2u);
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(live(LDM_ITEM_POLY).empty());
}

TEST_F(Drill, ClassesAndDiameters) {
  loadpadstack("via1");
  struct Case {
    const char *diameter;
    std::vector<const char *> classanswers;  // one class question each
    bool dyn;
    bool placed;
    int cls;
    const char *message;  // in the message history, null: none checked
  } cases[] = {
      {"0.5", {"b"}, false, true, 2, nullptr},
      {"0.5", {"%"}, false, true, 0, "Ungueltige Bohrungsklassenbezeichnung '%'!"},
      {"0.5", {"z"}, false, true, 26, nullptr},
      {"0.5", {"z", "-"}, false, true, 0, nullptr},
      {"0", {}, false, false, 0, "Bohrungdurchmesser ueberschreitet Arbeitsbereich!"},
      {"3", {}, false, false, 0, "Bohrungdurchmesser ueberschreitet Arbeitsbereich!"},
      {"3", {}, true, true, 0, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.diameter) + (c.classanswers.empty() ? "" : c.classanswers[0]));
    vis_msgreset();
    led_st().dynlimits = c.dyn;
    const size_t before = live(LDM_ITEM_DRILL).size();
    answer(c.diameter);
    if (c.placed) {
      for (const char *a : c.classanswers) popup(CLASS), answer(a);
      popup(DONE);
    }
    run(607);
    ASSERT_EQ(live(LDM_ITEM_DRILL).size(), before + (c.placed ? 1 : 0));
    if (c.placed) {
      EXPECT_EQ(drill(ldm_tab.lastcreated)->CLASS, c.cls);
      EXPECT_EQ(drill(ldm_tab.lastcreated)->X, 0);
    }
    if (c.message) {
      EXPECT_TRUE(inhistory(c.message)) << msg();
    }
  }
}

TEST_F(Drill, ChangeMovesAndResizesAbortRestores) {
  loadpadstack("via1");
  ASSERT_EQ(live(LDM_ITEM_DRILL).size(), 1u);
  LdmNode *old = live(LDM_ITEM_DRILL)[0];
  const LdmDrill was = *drill(old);
  // Moved by the crosshair, a new diameter, the class kept.
  mouse(0, 0);
  popup(CROSS), mouse(30, 20);
  popup(DIAMETER), answer("0.6");
  popup(DONE);
  run(610);
  std::vector<LdmNode *> now = live(LDM_ITEM_DRILL);
  ASSERT_EQ(now.size(), 1u);
  EXPECT_NE(now[0], old);
  EXPECT_EQ(drill(now[0])->X, 30);
  EXPECT_EQ(drill(now[0])->Y, 20);
  EXPECT_NEAR(drill(now[0])->RAD, 0.3 * MM, 1e-3);
  EXPECT_EQ(drill(now[0])->CLASS, was.CLASS);
  run(9003);
  ASSERT_EQ(live(LDM_ITEM_DRILL), std::vector<LdmNode *>{old});
  EXPECT_EQ(drill(old)->X, was.X);
  run(9004);
  ASSERT_EQ(live(LDM_ITEM_DRILL).size(), 1u);
  EXPECT_EQ(drill(live(LDM_ITEM_DRILL)[0])->X, 30);
  run(9003);
  // An aborted change leaves the old hole.
  mouse(0, 0);
  popup(ORIGIN);
  popup(ABORT);
  run(610);
  EXPECT_EQ(live(LDM_ITEM_DRILL), std::vector<LdmNode *>{old});
}

// In a part definition the command places padstacks as pins: the second run goes on from the
// names the first one left (the next free pin name, the same padstack, no question).
TEST_F(Drill, PartDefinitionPlacesPinsWithRememberedNames) {
  ASSERT_GE(incommand(200, [&] { return led_cmdload(1, file_.c_str(), "dip14", 101); }), 0);
  ASSERT_EQ(led_st().elemclass, 101);
  answer("3");
  answer("via1");
  mouse(100, 100);
  run(607);
  mouse(200, 100);
  run(607);
  for (const char *pin : {"3", "4"}) {
    SCOPED_TRACE(pin);
    LdmNode *n = nullptr;
    ASSERT_EQ(ldm_findnamedref(pin, &n), 1);
    EXPECT_EQ(static_cast<const LdmRef *>(ldm_entry(n->POOL)->data)->X, pin[0] == '3' ? 100 : 200);
  }
  run(9003);
  LdmNode *n = nullptr;
  EXPECT_EQ(ldm_findnamedref("4", &n), 0);
  run(9004);
  EXPECT_EQ(ldm_findnamedref("4", &n), 1);
}

TEST_F(Drill, DeleteWithUndoAndRedo) {
  loadpadstack("via1");
  LdmNode *old = live(LDM_ITEM_DRILL)[0];
  mouse(0, 0);
  run(608);
  EXPECT_TRUE(live(LDM_ITEM_DRILL).empty());
  EXPECT_TRUE(inhistory("Bohrung geloescht."));
  run(9003);
  EXPECT_EQ(live(LDM_ITEM_DRILL), std::vector<LdmNode *>{old});
  run(9004);
  EXPECT_TRUE(live(LDM_ITEM_DRILL).empty());
  // Anchored holes are refused.
  run(9003);
  old->flags |= LDM_NODE_GLUED;
  for (int id : {608, 610}) {
    SCOPED_TRACE(id);
    mouse(0, 0);
    run(id);
    EXPECT_EQ(msg(), "Element ist verankert!");
    EXPECT_EQ(live(LDM_ITEM_DRILL), std::vector<LdmNode *>{old});
  }
}

}  // namespace
