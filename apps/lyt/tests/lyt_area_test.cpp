// The new area commands through the dispatcher on a loaded fixture board (the board outline
// first; nets "@7" and "n1"; netlist parts u1, u2, u3 of which u2 is the first with a pin on
// "@7"), answered by queued points, popup picks and texts: element classes, default layers and
// questions, kinds, nets and undo step names, the continuing input, the outline replacement, the
// connection rules of fill areas, and undo and redo of every command.
#include "lyt_area.h"

#include <cstring>
#include <string>
#include <vector>

#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_dispsw.h"
#include "lyt_dlgfx.h"
#include "lyt_files.h"
#include "lyt_filesfx.h"
#include "lyt_fillfx.h"
#include "lyt_menus.h"
#include "lyt_poly.h"
#include "lyv_askfx.h"
#include "vis_dlg.h"
#include "vis_entry.h"
#include "vis_menu.h"
#include "vis_view.h"

namespace {

constexpr int DOC = 1024, DOC2 = 1024 + 16;
constexpr int kDone = 0, kDoneNew = 2;

class Area : public lyttest::FilesTest, public lyttest::DlgScripted {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(loadwired(writethreeparts, lyt_areawire));
    lyt_polyreset();
    lyt_laydefmode() = 0;
    led_st().anglefree = 1;
    vis_snap.off = 1;
    ldm_setup.padlayer = 0;
    scriptdialogs();
  }
  void TearDown() override {
    unscriptdialogs();
    FilesTest::TearDown();
  }
  // A triangle finished with popup entry e.
  static void triangle(int e = kDone, double dx = 0) {
    mouse(1000 + dx, 1000);
    mouse(1500 + dx, 1000);
    mouse(1500 + dx, 1500);
    menu(e);
  }
  // The net question (its message-line form here) answered with a name ("-" for no net).
  static void net(const char *name) { answer(name); }
  // Runs a command as the loop does (post-command update, the pending undo name filed as the
  // next menu wait files it); the queue must be used up.
  static void run(int id) { runlooped(id); }
  static std::vector<const LdmPoly *> polys() {
    std::vector<const LdmPoly *> out;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (e && e->TYP == LDM_ITEM_POLY) out.push_back(static_cast<const LdmPoly *>(e->data));
    }
    return out;
  }
  static LdmNode *lastnode() { return ldm_tab.livetail; }
  static const LdmPoly *lastpoly() {
    const LdmEntry *e = ldm_entry(lastnode()->POOL);
    return e->TYP == LDM_ITEM_POLY ? static_cast<const LdmPoly *>(e->data) : nullptr;
  }
};

TEST_F(Area, ClassesLayersKindsAndUndoNames) {
  const int k = ldm_setup.nsig;  // layer menu lines; popup 100: k + 1 all layers
  const int line0 = ldm_setup.sig[0].code;
  struct Case {
    const char *what;
    int id, cls, defmode, deflayer;
    std::vector<int> picks;  // popup answers of the layer question
    const char *text;        // text answer (documentary layer panel)
    const char *netname;     // net dialog answer, null: no dialog
    int kind, layer, net;    // kind -1: refused
    const char *undo;
  } cases[] = {
      {"copper on the preferred layer",
       500,
       100,
       1,
       0,
       {},
       nullptr,
       nullptr,
       LDM_POLY_COPPER,
       0,
       -1,
       "Neue Kupferflaeche"},
      {"copper asked: all layers",
       500,
       100,
       0,
       0,
       {k + 1},
       nullptr,
       nullptr,
       LDM_POLY_COPPER,
       -1,
       -1,
       "Neue Kupferflaeche"},
      {"copper in a pad: layer 0 unasked",
       500,
       103,
       0,
       0,
       {},
       nullptr,
       nullptr,
       LDM_POLY_COPPER,
       0,
       -1,
       "Neue Kupferflaeche"},
      {"copper refused in a padstack", 500, 102, 1, 0, {}, nullptr, nullptr, -1, 0, -1, ""},
      {"keepout: a power layer is no default",
       502,
       100,
       1,
       768,
       {0},
       nullptr,
       nullptr,
       LDM_POLY_KEEPOUT,
       line0,
       -1,
       "Neue Sperrflaeche"},
      {"documentary line on the last layer",
       504,
       101,
       2,
       DOC,
       {},
       nullptr,
       nullptr,
       LDM_POLY_DOCLINE,
       DOC,
       -1,
       "Dokumentarlinie"},
      {"documentary area asked",
       505,
       103,
       1,
       0,
       {},
       "d2s1",
       nullptr,
       LDM_POLY_DOCAREA,
       DOC2,
       -1,
       "Dokumentarflaeche"},
      {"power area in a padstack",
       501,
       102,
       1,
       0,
       {2},
       nullptr,
       nullptr,
       LDM_POLY_SPLITPOWER,
       770,
       -1,
       "Potentialflaeche"},
      {"power area without net",
       501,
       100,
       1,
       3,
       {},
       nullptr,
       "-",
       LDM_POLY_COPPER,
       3,
       -1,
       "Potentialflaeche"},
      {"power area with a net",
       501,
       100,
       1,
       0,
       {},
       nullptr,
       "n1",
       LDM_POLY_POWER,
       0,
       2,
       "Potentialflaeche 'n1'"},
      {"power area on a power layer",
       501,
       100,
       1,
       769,
       {},
       nullptr,
       "n1",
       LDM_POLY_SPLITPOWER,
       769,
       2,
       "Potentialflaeche 'n1'"},
      {"fill area with a net",
       5014,
       100,
       1,
       1,
       {},
       nullptr,
       "n1",
       LDM_POLY_FILL,
       1,
       2,
       "Neuer Fuellbereich 'n1'"},
      {"fill area refused in a pad", 5014, 103, 1, 1, {}, nullptr, nullptr, -1, 0, -1, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    led_st().elemclass = c.cls;
    lyt_laydefmode() = c.defmode;
    led_st().picklayer = c.deflayer;
    lyt_polyst().lastlayer = c.deflayer;
    if (c.netname) net(c.netname);
    if (c.text) answer(c.text);
    for (int p : c.picks) popup(p);
    const size_t before = polys().size();
    vis_msgreset();
    if (c.kind >= 0) triangle();
    run(c.id);
    EXPECT_TRUE(lyvask::g_dlgscript.empty());
    if (c.kind < 0) {
      EXPECT_EQ(polys().size(), before);
      EXPECT_NE(std::string(vis_msgline.text).find("nicht erlaubt"), std::string::npos);
      continue;
    }
    ASSERT_EQ(polys().size(), before + 1);
    const LdmPoly *p = lastpoly();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->TYP, c.kind);
    EXPECT_EQ(p->LAYER, c.layer);
    EXPECT_EQ(p->TREE, c.net);
    EXPECT_EQ(p->MVIS, 0);
    EXPECT_EQ(undoname(0), c.undo);
    // Undo takes the area away, redo brings it back.
    run(9003);
    EXPECT_EQ(polys().size(), before);
    run(9004);
    EXPECT_EQ(polys().size(), before + 1);
    EXPECT_EQ(lastpoly()->TYP, c.kind);
  }
}

TEST_F(Area, DoneAndNewThreeTimesGivesFourAreasInFourSteps) {
  lyt_laydefmode() = 1;
  led_st().picklayer = 0;
  const size_t before = polys().size();
  for (int i = 0; i < 3; ++i) triangle(kDoneNew, 500.0 * i);
  triangle(kDone, 1500);
  run(500);
  ASSERT_EQ(polys().size(), before + 4);
  for (int n = 0; n < 4; ++n) EXPECT_EQ(undoname(n), "Neue Kupferflaeche") << n;
  // One area per undo step, and back again.
  for (int n = 1; n <= 4; ++n) {
    run(9003);
    EXPECT_EQ(polys().size(), before + 4 - n);
  }
  for (int n = 1; n <= 4; ++n) {
    run(9004);
    EXPECT_EQ(polys().size(), before + n);
  }
}

TEST_F(Area, OutlineReplacement) {
  auto head = [] {
    const LdmEntry *e = ldm_entry(ldm_tab.livehead->POOL);
    return static_cast<const LdmPoly *>(e->data);
  };
  const LdmPoly *old = head();
  ASSERT_EQ(old->TYP, LDM_POLY_OUTLINE);
  const size_t before = polys().size();
  struct Case {
    const char *what;
    const char *answer;
    bool anchored;
    const char *msg;
    bool replaced;
  } cases[] = {
      {"declined", "n", false, "Die alte Umrandung bleibt bestehen!", false},
      {"anchored", "j", true, "Element ist verankert!", false},
      {"replaced", "j", false, nullptr, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ldm_tab.livehead->flags = c.anchored ? LDM_NODE_GLUED : 0;
    answer(c.answer);
    if (c.replaced) triangle();
    vis_msgreset();
    run(503);
    EXPECT_EQ(polys().size(), before);
    if (c.msg) {
      EXPECT_TRUE(lyttest::inhistory(c.msg)) << vis_msgline.text;
    }
    EXPECT_EQ(head() == old, !c.replaced);
    EXPECT_EQ(head()->TYP, LDM_POLY_OUTLINE);
    EXPECT_EQ(head()->LAYER, LDM_LAYER_OUTLINE);
  }
  EXPECT_EQ(head()->PN, 3);
  // Undo brings the old outline back at the head, redo the new one.
  run(9003);
  EXPECT_EQ(head(), old);
  run(9004);
  EXPECT_EQ(head()->PN, 3);
  // Outside a layout the command is refused.
  led_st().elemclass = 101;
  vis_msgreset();
  run(503);
  EXPECT_NE(std::string(vis_msgline.text).find("nicht erlaubt"), std::string::npos);
}

TEST_F(Area, FillAreaConnectionRulesOnlyForGeneratedNetNames) {
  lyt_laydefmode() = 1;
  led_st().picklayer = 0;
  struct Case {
    const char *net;
    const char *part, *pin;  // null: no rule
  } cases[] = {{"@7", "u2", "2"}, {"n1", nullptr, nullptr}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.net);
    net(c.net);
    triangle();
    run(5014);
    LdmNode *n = lastnode();
    ASSERT_NO_FATAL_FAILURE(lyttest::expectfillrules(n, c.part, c.pin));
  }
}

TEST_F(Area, CancelledQuestionsEndWithoutAnArea) {
  const size_t before = polys().size();
  const int k = ldm_setup.nsig;
  answer(lyvask::CANCEL);  // net question cancelled
  run(501);
  popup(k + 4);  // popup 100: cancel entry
  run(500);
  EXPECT_EQ(polys().size(), before);
  EXPECT_TRUE(lyvask::g_dlgscript.empty());
}

}  // namespace
