// Group selection on the fixture board (workspace 0..5000 x 0..4000): part u1 (dip14, pads at
// 700 and 1300 on y 1000), the copper square 1500..1700 on layer 0, the text "T" at (100, 100),
// the drill hole at (3000, 3000), a via at (2000, 2000) and a path on layer 0 from it to
// (2500, 2000). Commands run through the dispatcher with queued popup answers and points; the
// group is read from the item flags, the reports from the message line.
#include "lyt_groupsel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ldm_table.h"
#include "led_color.h"
#include "led_names.h"
#include "led_pick.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_filesfx.h"
#include "lyt_menus.h"
#include "lyt_poly.h"
#include "lyv_inputfx.h"
#include "vis_entry.h"
#include "vis_menu.h"
#include "vis_view.h"

namespace {

using lyttest::inhistory;

// Popup entries: 114 single kinds, 113 area kinds, 168 modes, the selection area's popup.
enum { K_PARTS, K_TRACES, K_POLYS, K_TEXTS, K_CHAINS };
enum { A_PARTS, A_TRACES, A_POLYS, A_TEXTS, A_ALL, A_VISIBLE, A_INVISIBLE };
enum { M_SELECT, M_DESELECT, M_TOGGLE };
constexpr int kAreaDone = 0, kAreaDoneNew = 2, kAreaCross = 8;

int g_boxanswer = VIS_ANS_CANCEL;  // answer of the next yes/no/cancel box
std::vector<std::string> g_boxes;  // texts of the boxes shown
int answerbox(const VisBoxReq *r) {
  g_boxes.push_back(r->text ? r->text : "");
  return r->buttons == VIS_BUTTONS_YESNOCANCEL ? g_boxanswer : VIS_ANS_OK;
}

class GroupSel : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(loadfixture());
    vis_menureset();
    ASSERT_EQ(led_definemenus(), 0);
    lyt_registerhost();
    lyt_polyreset();
    led_st().anglefree = 1;
    vis_snap.off = 1;
    savedidle_ = vis_entry.idlefn;
    lyvtest::startscript();  // a pick without queued input ends the loop
    vis_boxshow = answerbox;
    g_boxes.clear();
    *lyt_intparref(33) = 0;
    lyt_anchoroverride() = 0;
    for (int l : {0, 1, 1024}) led_showlayer(l, 2, 0);  // only visible items are picked
    ASSERT_EQ(led_aftercmd(), 0);
    vis_msgreset();
  }
  void TearDown() override {
    vis_entry.idlefn = savedidle_;
    vis_menureset();
    FilesTest::TearDown();
  }
  // The first live item of a type (and, for polygons, kind).
  static LdmNode *item(int type, int polykind = -1) {
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (e->TYP != type) continue;
      if (polykind >= 0 && static_cast<const LdmPoly *>(e->data)->TYP != polykind) continue;
      return n;
    }
    return nullptr;
  }
  static LdmNode *part() { return item(LDM_ITEM_NREF); }
  static LdmNode *via() { return item(LDM_ITEM_UREF); }
  static LdmNode *path() { return item(LDM_ITEM_LINE); }
  static LdmNode *copper() { return item(LDM_ITEM_POLY, LDM_POLY_COPPER); }
  static LdmNode *text() { return item(LDM_ITEM_TEXT); }
  // The live group members.
  static std::vector<LdmNode *> group() {
    std::vector<LdmNode *> v;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
      if (n->flags & LDM_NODE_GROUP) v.push_back(n);
    return v;
  }
  static std::string status() { return vis_msgline.text; }
  static void area(double x0, double y0, double x1, double y1) {
    mouse(x0, y0), mouse(x1, y0), mouse(x1, y1), mouse(x0, y1);
  }
  static std::string layer0() { return led_layername(0); }
  int (*savedidle_)() = nullptr;
};

TEST_F(GroupSel, SinglePicksByKindAndMode) {
  struct Case {
    const char *what;
    int kind, mode;
    std::vector<std::pair<double, double>> picks;
    std::vector<LdmNode *(*)()> before;  // members before the command
    std::vector<LdmNode *(*)()> after;   // members after it
    std::string message;                 // status line
    const char *prompt;  // the pick prompt shown (by the wait that Escape ends), null: none
  } cases[] = {
      {"part selected",
       K_PARTS,
       M_SELECT,
       {{1300, 1000}},
       {},
       {part},
       "'u1'/'dip14' hinzuselektiert. Jetzt 1 Elemente in Gruppe.",
       "Bauteil(e) in die Gruppe selektieren!"},
      {"toggled member leaves",
       K_PARTS,
       M_TOGGLE,
       {{1300, 1000}},
       {part, via},
       {via},
       "'u1'/'dip14' deselektiert. Jetzt 1 Elemente in Gruppe.",
       "Bauteil(e) selektieren/deselektieren!"},
      {"path selected",
       K_TRACES,
       M_SELECT,
       {{2300, 2000}},
       {},
       {path},
       "Bahn - " + layer0() + " hinzuselektiert. Jetzt 1 Elemente in Gruppe.",
       "Bahnen(en) in die Gruppe selektieren!"},
      {"polygon deselected",
       K_POLYS,
       M_DESELECT,
       {{1600, 1500}},
       {copper, part},
       {part},
       std::string(led_polytypename(LDM_POLY_COPPER, 0)) + " " + layer0() +
           " deselektiert. Jetzt 1 Elemente in Gruppe.",
       "Polygon(e) aus der Gruppe deselektieren!"},
      {"path toggled in and out: mixed",
       K_TRACES,
       M_TOGGLE,
       {{2300, 2000}, {2400, 2000}},
       {part},
       {part},
       "2 Elemente bearbeitet. Jetzt 1 Elemente in Gruppe.",
       "Bahnen(en) selektieren/deselektieren!"},
      {"trace chain in count form",
       K_CHAINS,
       M_SELECT,
       {{2300, 2000}},
       {},
       {via, path},
       "2 Elemente hinzuselektiert. Jetzt 2 Elemente in Gruppe.",
       "Bahnen(en) in die Gruppe selektieren!"},
      {"nothing at the pick",
       K_TRACES,
       M_SELECT,
       {{4000, 300}},
       {},
       {},
       "0 Elemente hinzuselektiert. Jetzt 0 Elemente in Gruppe.",
       nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    led_groupclearall();
    for (auto f : c.before) f()->flags |= LDM_NODE_GROUP;
    const int modified = ldm_getmodified();
    vis_msgreset();
    popup(c.kind), popup(c.mode);
    for (auto [x, y] : c.picks) mouse(x, y);
    lyvtest::play({lyvtest::key(PLQ_KEY_ESCAPE)});  // ends the pick loop
    run(702);
    std::vector<LdmNode *> want;
    for (auto f : c.after) want.push_back(f());
    std::vector<LdmNode *> got = group();
    std::sort(want.begin(), want.end()), std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(status(), c.message);
    if (c.prompt) {
      EXPECT_TRUE(inhistory(c.prompt));
    }
    EXPECT_EQ(ldm_getmodified(), modified);
  }
}

TEST_F(GroupSel, TraceKindFallsBackToTheVia) {
  // A point on the via's pad away from the path: no path under the pointer, the via is taken
  // even in select mode with the via already a member (no group filter for the fallback).
  const double off = 15;  // units below the via centre; the pad radius is 20, the path's 5
  led_st().pickaperture = 2 * led_st().zoom;  // a pick tolerance of 2 units
  for (int mode : {M_SELECT, M_TOGGLE}) {
    SCOPED_TRACE(mode);
    vis_msgreset();
    popup(K_TRACES), popup(mode);
    mouse(2000, 2000 - off);
    lyvtest::play({lyvtest::key(PLQ_KEY_ESCAPE)});
    run(702);
  }
  // Selected, then toggled out again: the single-item form names the padstack.
  EXPECT_TRUE(group().empty());
  EXPECT_EQ(status(), "'via1' deselektiert. Jetzt 0 Elemente in Gruppe.");
}

TEST_F(GroupSel, AreasInsideAndCrossing) {
  struct Case {
    const char *what;
    int kind, mode, filter;  // filter: integer parameter 33
    bool crossing;
    double x0, y0, x1, y1;
    std::vector<LdmNode *(*)()> before, after;
    std::string message;
  } cases[] = {
      {"inside leaves the path",
       A_TRACES,
       M_SELECT,
       0,
       false,
       1900,
       1900,
       2300,
       2100,
       {},
       {via},
       "'via1' hinzuselektiert. Jetzt 1 Elemente in Gruppe."},
      {"crossing takes it",
       A_TRACES,
       M_SELECT,
       0,
       true,
       1900,
       1900,
       2300,
       2100,
       {},
       {via, path},
       "2 Elemente hinzuselektiert. Jetzt 2 Elemente in Gruppe."},
      {"filter 1 leaves vias out",
       A_TRACES,
       M_SELECT,
       1,
       true,
       1900,
       1900,
       2300,
       2100,
       {},
       {path},
       "Bahn - " + layer0() + " hinzuselektiert. Jetzt 1 Elemente in Gruppe."},
      {"filter 2 leaves paths out",
       A_TRACES,
       M_SELECT,
       2,
       true,
       1900,
       1900,
       2300,
       2100,
       {},
       {via},
       "'via1' hinzuselektiert. Jetzt 1 Elemente in Gruppe."},
      {"part crossing by its box",
       A_PARTS,
       M_SELECT,
       0,
       true,
       1250,
       900,
       1400,
       1100,
       {},
       {part},
       "'u1'/'dip14' hinzuselektiert. Jetzt 1 Elemente in Gruppe."},
      {"part inside needs its origin",
       A_PARTS,
       M_SELECT,
       0,
       false,
       1250,
       900,
       1400,
       1100,
       {},
       {},
       "0 Elemente hinzuselektiert. Jetzt 0 Elemente in Gruppe."},
      {"deselect everything inside",
       A_ALL,
       M_DESELECT,
       0,
       false,
       1400,
       1400,
       2600,
       2100,
       {part, via, path, copper},
       {part},
       "3 Elemente deselektiert. Jetzt 1 Elemente in Gruppe."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    led_groupclearall();
    for (auto f : c.before) f()->flags |= LDM_NODE_GROUP;
    *lyt_intparref(33) = c.filter;
    const int modified = ldm_getmodified();
    const size_t items = [] {
      size_t k = 0;
      for (LdmNode *n = ldm_tab.livehead; n; n = n->next) ++k;
      return k;
    }();
    popup(c.kind), popup(c.mode);
    if (c.crossing) menu(kAreaCross);
    area(c.x0, c.y0, c.x1, c.y1);
    menu(kAreaDone);
    run(701);
    std::vector<LdmNode *> want;
    for (auto f : c.after) want.push_back(f());
    std::vector<LdmNode *> got = group();
    std::sort(want.begin(), want.end()), std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(status(), c.message);
    EXPECT_EQ(ldm_getmodified(), modified);
    size_t now = 0;  // the selection area is gone again
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) ++now;
    EXPECT_EQ(now, items);
  }
}

TEST_F(GroupSel, AreasOfOneCommandAddUpAndInvisibleOnly) {
  // Two areas ("Fertig &+ Neu"): the counts add up; the last item names the message.
  popup(A_TRACES), popup(M_SELECT);
  area(1900, 1900, 2100, 2100);
  menu(kAreaDoneNew);
  area(1200, 800, 2600, 2100);
  menu(kAreaDone);
  run(701);
  EXPECT_EQ(group().size(), 2u);
  EXPECT_EQ(status(), "2 Elemente hinzuselektiert. Jetzt 2 Elemente in Gruppe.");
  // "Alles &unsichtbar" with layer 0 hidden: the copper square and the path (only on layer 0)
  // are taken; the via and the part keep pads on the visible layer 1.
  led_groupclearall();
  led_setlaycolor(0, -2);
  popup(A_INVISIBLE), popup(M_SELECT);
  area(-10, -10, 4100, 4100);
  menu(kAreaDone);
  run(701);
  const std::vector<LdmNode *> g = group();
  EXPECT_NE(std::find(g.begin(), g.end(), copper()), g.end());
  EXPECT_NE(std::find(g.begin(), g.end(), path()), g.end());
  EXPECT_EQ(std::find(g.begin(), g.end(), via()), g.end());
  EXPECT_EQ(std::find(g.begin(), g.end(), part()), g.end());
}

TEST_F(GroupSel, ResetClearsEveryLevel) {
  run(700);
  EXPECT_EQ(status(), "Die Gruppe enthaelt kein Element mehr (0 deselektiert).");
  // A deleted member still carries the flag at its old level: the reset clears it there too,
  // so that the undo brings the part back outside the group.
  LdmNode *u1 = part();
  u1->flags |= LDM_NODE_GROUP;
  via()->flags |= LDM_NODE_GROUP;
  via()->flags |= LDM_NODE_GLUED;
  run(705);
  EXPECT_EQ(ldm_itemalive(u1), 0);
  run(700);
  EXPECT_EQ(status(), "Die Gruppe enthaelt kein Element mehr (2 deselektiert).");
  run(9003);
  ASSERT_EQ(part(), u1);
  EXPECT_EQ(u1->flags & LDM_NODE_GROUP, 0);
  EXPECT_TRUE(group().empty());
}

TEST_F(GroupSel, MembersAreShownHighlighted) {
  // Selecting by pick and by area puts the group bit into the display's selection mask.
  for (int cmd : {702, 701}) {
    SCOPED_TRACE(cmd);
    led_groupclearall();
    led_st().selmask = 0;
    if (cmd == 702) {
      popup(K_PARTS), popup(M_SELECT);
      mouse(1300, 1000);
      lyvtest::play({lyvtest::key(PLQ_KEY_ESCAPE)});
    } else {
      popup(A_PARTS), popup(M_SELECT);
      area(500, 800, 1500, 1200);
      menu(kAreaDone);
    }
    run(cmd);
    ASSERT_EQ(group(), std::vector<LdmNode *>{part()});
    EXPECT_EQ(led_st().selmask, LDM_NODE_GROUP);
  }
  // An undo that brings members back shows them again; one that leaves none keeps the mask.
  LdmNode *u1 = part();
  run(705);  // the group deleted
  ASSERT_EQ(ldm_itemalive(u1), 0);
  led_st().selmask = 0;
  run(9003);
  ASSERT_EQ(part(), u1);
  EXPECT_EQ(group(), std::vector<LdmNode *>{u1});
  EXPECT_EQ(led_st().selmask, LDM_NODE_GROUP);
  led_groupclearall();
  led_st().selmask = 0;
  run(9004);
  EXPECT_EQ(led_st().selmask, 0);
}

TEST_F(GroupSel, AnchoredMembersQuestion) {
  struct Case {
    int answer;
    bool pathmember;  // a movable member besides the anchored via
    int override;     // anchor override on
    int result;
    bool viastays;  // the via still a member afterwards
    bool asked;
    const char *countbox;  // the warning box, null none
  } cases[] = {
      {VIS_ANS_YES, true, 0, 1, false, true, "1 verankerte(s) Element(e) deselektiert!"},
      {VIS_ANS_YES, false, 0, 0, false, true, "1 verankerte(s) Element(e) deselektiert!"},
      {VIS_ANS_NO, false, 0, 1, true, true, nullptr},
      {VIS_ANS_CANCEL, true, 0, -1, true, true, nullptr},
      {VIS_ANS_CANCEL, false, 1, 1, true, false, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer * 10 + c.override);
    led_groupclearall();
    g_boxes.clear();
    via()->flags |= LDM_NODE_GROUP | LDM_NODE_GLUED;
    if (c.pathmember) path()->flags |= LDM_NODE_GROUP;
    lyt_anchoroverride() = c.override;
    g_boxanswer = c.answer;
    EXPECT_EQ(led_groupcheck(0), c.result);
    EXPECT_EQ((via()->flags & LDM_NODE_GROUP) != 0, c.viastays);
    std::vector<std::string> want;
    if (c.asked) want.push_back("Verankerte Elemente deselektieren und nicht mitbewegen ?");
    if (c.countbox) want.push_back(c.countbox);
    EXPECT_EQ(g_boxes, want);
    EXPECT_EQ(led_groupcheck(1), group().empty() ? 0 : 1);
  }
  lyt_anchoroverride() = 0;
  led_groupclearall();
  g_boxes.clear();
  EXPECT_EQ(led_groupcheck(0), 0);  // an empty group: no question
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(GroupSel, MessageForms) {
  // The item named only when exactly one changed; kinds without a single form use the count
  // form with the item's own state.
  LdmNode *drill = item(LDM_ITEM_DRILL);
  enum { DESELECTED = 0, SELECTED = 1, MIXED = 2 };  // modes of led_groupmsg
  struct Case {
    LdmNode *(*item)();
    bool member;  // the item's state after the change
    int mode, count;
    std::string want;
  } cases[] = {
      {text, true, SELECTED, 1,
       "Text 'T' " + std::string(led_layername(1024)) +
           " hinzuselektiert. Jetzt 1 Elemente in Gruppe."},
      {[] { return item(LDM_ITEM_DRILL); }, false, SELECTED, 1,
       "1 Elemente deselektiert. Jetzt 0 Elemente in Gruppe."},
      {[] { return item(LDM_ITEM_DRILL); }, true, DESELECTED, 1,
       "1 Elemente hinzuselektiert. Jetzt 1 Elemente in Gruppe."},
      {part, true, MIXED, 3, "3 Elemente bearbeitet. Jetzt 1 Elemente in Gruppe."},
      {nullptr, false, DESELECTED, 1, "1 Elemente deselektiert. Jetzt 0 Elemente in Gruppe."},
  };
  ASSERT_NE(drill, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.want);
    led_groupclearall();
    LdmNode *n = c.item ? c.item() : nullptr;
    if (n && c.member) n->flags |= LDM_NODE_GROUP;
    led_groupmsg(n, c.mode, c.count);
    EXPECT_EQ(status(), c.want);
  }
}

}  // namespace
