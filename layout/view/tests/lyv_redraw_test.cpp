// Redraw: display list chunks by "VUX_DISPLIST", the highlight redraw passes, the flagged
// redraw, the highlight of a part's nets, grid coupling, showing a hidden layer, the Undo and
// Redo texts and a redraw that leaves the model unchanged.
#include <stdlib.h>

#include <cstdio>
#include <sstream>

#include "ldm_net.h"
#include "led_color.h"
#include "led_draw.h"
#include "led_view.h"
#include "lyv_board.h"

namespace {

using namespace ldmitem;
using lyvtest::LyvTest;

class Redraw : public LyvTest {
 protected:
  void TearDown() override {
    unsetenv("VUX_DISPLIST");
    LyvTest::TearDown();
  }
};

TEST_F(Redraw, DisplayListChunksFromTheEnvironment) {
  led_setlaycolor(1, ~lyvtest::kSig1);  // cheap nodes: nothing of theirs is visible
  int e = line(1, 10, {{10, 10}, {20, 10}});
  for (int i = 0; i < 2003; ++i) place(e);
  struct Case {
    const char *value;
    std::vector<int> want;
  };
  const Case cases[] = {
      {nullptr, {2001, 2}},      {"0", {2001, 2}},     {"-1", {2001, 2}},
      {"abc", {2001, 2}},        {"12abc", {2001, 2}}, {"99999999999", {2001, 2}},
      {"1000", {1001, 1001, 1}},
  };
  for (const Case &c : cases) {
    if (c.value)
      setenv("VUX_DISPLIST", c.value, 1);
    else
      unsetenv("VUX_DISPLIST");
    led_st().displist = -1;
    EXPECT_EQ(chunks(rec([] { led_redraw(); })), c.want) << (c.value ? c.value : "unset");
  }
  // Read once: a later change of the variable is not seen.
  setenv("VUX_DISPLIST", "5", 1);
  EXPECT_EQ(led_displistsize(), 1000);
}

TEST_F(Redraw, ChunksOfElevenAndAirlinesWithTheFirst) {
  setenv("VUX_DISPLIST", "10", 1);
  int e = line(1, 10, {{10, 10}, {20, 10}});
  for (int i = 0; i < 25; ++i) place(e);
  auto r = rec([] { led_redraw(); });
  EXPECT_EQ(chunks(r), (std::vector<int>{11, 11, 3}));
  // Overlays first, the work frame in paint mode.
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r[0].op, "clearscreen");
  auto rects = only(r, "drawrect");
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(rects[0].args, (std::vector<double>{0, 0, 4000, 4000, 0, lyvtest::kWork, 0}));
}

TEST_F(Redraw, SuppressedDrawingMarksAPendingRedraw) {
  place(line(1, 10, {{10, 10}, {20, 10}}));
  led_st().suppressed = 1;
  EXPECT_TRUE(only(rec([] { led_redraw(); }), "drawpoly").empty());
  EXPECT_EQ(led_st().suppressed, 2);
}

TEST_F(Redraw, HighlightRedrawPaintsThenDraws) {
  LdmNode *a = place(line(1, 40, {{100, 100}, {1000, 100}}));
  LdmNode *b = place(line(1, 40, {{100, 500}, {1000, 500}}));
  a->TREE = 7;
  b->TREE = 8;
  static_cast<LdmLine *>(ldm_entry(a->POOL)->data)->TREE = 7;
  static_cast<LdmLine *>(ldm_entry(b->POOL)->data)->TREE = 8;
  ASSERT_EQ(led_addhighl(0, 7, 1), 0);
  led_highl().items[0].state = 1;
  auto r = rec([] { led_redrawhighl(); });
  auto polys = only(r, "drawpoly");
  // State 1: only the draw pass takes the net.
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_EQ(poly(polys[0]).rop, 2);
  EXPECT_EQ(poly(polys[0]).colour, lyvtest::kSig1 | lyvtest::kHighl);
  EXPECT_EQ(led_highl().items[0].state, 0);
  // State 2: erased by painting, then drawn.
  led_highl().items[0].state = 2;
  polys = only(rec([] { led_redrawhighl(); }), "drawpoly");
  ASSERT_EQ(polys.size(), 2u);
  EXPECT_EQ(poly(polys[0]).rop, 0);
  EXPECT_EQ(poly(polys[1]).rop, 2);
  // State 0 with requests: nothing.
  EXPECT_TRUE(only(rec([] { led_redrawhighl(); }), "drawpoly").empty());
  // A withdrawn net (no requests) is drawn in both passes.
  led_removehighl(7, 0, 1);
  polys = only(rec([] { led_redrawhighl(); }), "drawpoly");
  EXPECT_EQ(polys.size(), 2u);
}

TEST_F(Redraw, FlaggedRedrawShowsTheFlaggedNodesHighlighted) {
  LdmNode *member = place(line(1, 40, {{100, 100}, {1000, 100}}));
  LdmNode *other = place(line(1, 40, {{100, 500}, {1000, 500}}));
  member->flags = LDM_NODE_GROUP;
  LedState &s = led_st();
  // Without a node: the flagged nodes only, in the highlight colour, and the mask stays set.
  auto polys =
      only(rec([] { EXPECT_EQ(led_redrawflagged(LDM_NODE_GROUP, nullptr), 0); }), "drawpoly");
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_EQ(poly(polys[0]).colour, lyvtest::kSig1 | lyvtest::kHighl);
  EXPECT_EQ(poly(polys[0]).rop, 2);
  EXPECT_EQ(s.selmask, LDM_NODE_GROUP);
  // A full redraw keeps showing the member highlighted, the other node plain.
  std::vector<int> colours;
  for (const auto &c : only(rec([] { led_redraw(); }), "drawpoly"))
    colours.push_back(poly(c).colour);
  EXPECT_EQ(colours, (std::vector<int>{lyvtest::kSig1 | lyvtest::kHighl, lyvtest::kSig1}));
  // With a node: that node alone, whatever its flags.
  polys = only(rec([&] { led_redrawflagged(LDM_NODE_GROUP, other); }), "drawpoly");
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_EQ(poly(polys[0]).colour, lyvtest::kSig1);
  // Suppressed drawing: only the mask is stored.
  s.suppressed = 1;
  EXPECT_TRUE(only(rec([&] { led_redrawflagged(LDM_NODE_EDIT, member); }), "drawpoly").empty());
  EXPECT_EQ(s.selmask, LDM_NODE_EDIT);
  s.suppressed = 0;
  // Taking the marks back: drawn once with and once without the mask, which ends at 0.
  s.selmask = LDM_NODE_GROUP;
  polys = only(rec([] { led_unflagnodes(); }), "drawpoly");
  ASSERT_EQ(polys.size(), 2u);
  EXPECT_EQ(poly(polys[1]).colour, lyvtest::kSig1);
  EXPECT_EQ(s.selmask, 0);
}

TEST_F(Redraw, WhileTheRouterWorksTracesAndViasAreLeftOut) {
  int ps = macro(DDB_CLASS_LAYOUTPADSTACK, "ps");
  chain(ps, {ldmitem::poly(LDM_POLY_COPPER, 1, {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}})});
  place(via(2000, 2000, 0, 0, 0, ps));
  place(line(1, 40, {{100, 100}, {1000, 100}}));
  place(ldmitem::poly(LDM_POLY_COPPER, 1, {{100, 500}, {600, 500}, {600, 900}, {100, 900}}));
  auto r = rec([] { EXPECT_EQ(led_redrawnotraces(), 0); });
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r[0].op, "clearscreen");
  // The copper area alone: no trace, no via pad.
  auto polys = only(r, "drawpoly");
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_NEAR(poly(polys[0]).y1 - poly(polys[0]).y0, 400, 0.01);
  // The full redraw draws all three.
  EXPECT_EQ(only(rec([] { led_redraw(); }), "drawpoly").size(), 3u);
  // Suppressed drawing: the pending mark only.
  led_st().suppressed = 1;
  EXPECT_TRUE(rec([] { led_redrawnotraces(); }).empty());
  EXPECT_EQ(led_st().suppressed, 2);
  led_st().suppressed = 0;
}

TEST_F(Redraw, HighlightOfThePartsNets) {
  LdmNode *a = place(line(1, 40, {{100, 100}, {1000, 100}}));
  LdmNode *b = place(line(1, 40, {{100, 500}, {1000, 500}}));
  a->TREE = 4;
  b->TREE = 9;
  static_cast<LdmLine *>(ldm_entry(a->POOL)->data)->TREE = 4;
  static_cast<LdmLine *>(ldm_entry(b->POOL)->data)->TREE = 9;
  // Part IC1: pins on net 4, without a net, and on net 4 again.
  LdmPin pins[3] = {};
  pins[0].TREE = 4, pins[1].TREE = -1, pins[2].TREE = 4;
  LdmPart part = {};
  std::snprintf(part.NAME, sizeof part.NAME, "ic1");
  part.pins = pins, part.PINN = 3;
  LdmNetlist saved = ldm_net;
  ldm_net.parts = &part, ldm_net.nparts = 1;
  struct Case {
    const char *name;
    int (*fn)(const char *);
    const char *part;
    int result, entries, polys, lastcolour;
  };
  const int hl = lyvtest::kSig1 | lyvtest::kHighl;
  const Case cases[] = {
      {"unknown part: nothing", led_highlpart, "ic2", 1, 0, 0, 0},
      {"the net of the part's pins, highlighted", led_highlpart, "ic1", 0, 1, 1, hl},
      {"a second request on the same net draws nothing new", led_highlpart, "ic1", 0, 1, 0, 0},
      {"one withdrawal leaves the other request", led_unhighlpart, "ic1", 0, 1, 0, 0},
      {"the last withdrawal redraws the net plain and drops it", led_unhighlpart, "ic1", 0, 0, 2,
       lyvtest::kSig1},
      {"unknown part on removal", led_unhighlpart, "ic2", 1, 0, 0, 0},
  };
  for (const Case &c : cases) {
    int result = -2;
    auto polys = only(rec([&] { result = c.fn(c.part); }), "drawpoly");
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(led_highl().count, c.entries) << c.name;
    ASSERT_EQ(int(polys.size()), c.polys) << c.name;
    if (c.polys) {
      EXPECT_EQ(poly(polys.back()).colour, c.lastcolour) << c.name;
    }
  }
  ldm_net = saved;
}

TEST_F(Redraw, GridCoupling) {
  struct Case {
    int mode;
    double grid, bgrid;  // after the call, from input grid 40 and background grid 100
    int stored;
  };
  const Case cases[] = {
      {0, 40, 100, 0},  {1, 25, 100, 1},  {2, 50, 100, 2},   {3, 100, 100, 3},
      {4, 200, 100, 4}, {16, 40, 10, 16}, {32, 40, 20, 32},  {48, 40, 40, 48},
      {64, 40, 80, 64}, {5, 40, 100, 77}, {17, 40, 100, 77},
  };
  for (const Case &c : cases) {
    LedState &s = led_st();
    s.gridx = s.gridy = 40;
    s.bgridx = s.bgridy = 100;
    s.gridmode = 77;
    auto r = rec([&] { led_setgridmode(c.mode); });
    EXPECT_DOUBLE_EQ(s.gridx, c.grid) << c.mode;
    EXPECT_DOUBLE_EQ(s.gridy, c.grid) << c.mode;
    EXPECT_DOUBLE_EQ(s.bgridx, c.bgrid) << c.mode;
    EXPECT_DOUBLE_EQ(s.bgridy, c.bgrid) << c.mode;
    EXPECT_EQ(s.gridmode, c.stored) << c.mode;
    EXPECT_EQ(count(r, "clearscreen"), c.mode >= 16 && c.mode % 16 == 0 ? 1 : 0) << c.mode;
  }
}

TEST_F(Redraw, UndoAndRedoTexts) {
  struct Case {
    int current;
    const char *undo;
    int undoon;
    const char *redo;
    int redoon;
  };
  LedUndoStep &u = led_st().undo;
  ASSERT_EQ(u.names.size(), 21u);
  u.names[3] = "Bahn verlegen";
  u.names[4] = "Loeschen";
  const Case cases[] = {
      {0, "&Undo", 0, "&Redo", 1},
      {2, "&Undo", 1, "&Redo Bahn verlegen", 1},
      {3, "&Undo Bahn verlegen", 1, "&Redo Loeschen", 1},
      {4, "&Undo Loeschen", 1, "&Redo", 1},
      {20, "&Undo", 1, "&Redo", 0},
  };
  for (const Case &c : cases) {
    u.current = c.current;
    std::string undo, redo;
    int undoon, redoon;
    led_undomenutexts(&undo, &undoon, &redo, &redoon);
    EXPECT_EQ(undo, c.undo) << c.current;
    EXPECT_EQ(undoon, c.undoon) << c.current;
    EXPECT_EQ(redo, c.redo) << c.current;
    EXPECT_EQ(redoon, c.redoon) << c.current;
  }
  // The pending name goes into the current slot once the command changed the element.
  u.current = 5;
  u.pending = "Verschieben";
  u.nameschanged = 1;
  led_storependingname(0);
  EXPECT_EQ(u.names[5], "");
  led_storependingname(1);
  EXPECT_EQ(u.names[5], "Verschieben");
  EXPECT_EQ(u.nameschanged, 0);
}

TEST_F(Redraw, ShowLayer) {
  led_setlaycolor(2, ~lyvtest::kSig2);
  EXPECT_EQ(led_showlayer(1, 9, 0), lyvtest::kSig1);  // visible: its colour
  EXPECT_EQ(led_showlayer(2, 9, 0), lyvtest::kSig2);  // hidden with a stored colour
  led_setlaycolor(5, 0);
  auto r = rec([] { EXPECT_EQ(led_showlayer(5, 9, 1), 9); });
  EXPECT_EQ(count(r, "clearscreen"), 1);
}

// A text dump of the model: entries and live nodes.
std::string modeldump() {
  std::ostringstream o;
  for (int i = 0; i < ldm_entrycount(); ++i) {
    const LdmEntry *e = ldm_entry(i);
    if (e) o << i << ' ' << e->TYP << ' ' << e->REFCNT << ' ' << e->NXT << ' ' << e->REF << '\n';
  }
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    o << n->POOL << ' ' << int(n->flags) << ' ' << n->TREE << ' ' << n->LEVN << ' ' << n->RLX
      << '\n';
  return o.str();
}

TEST_F(Redraw, ARedrawLeavesTheModelUnchanged) {
  led_st().tracemode = 4;
  led_st().clearancedisp = 1;
  led_st().pickpoints = 1;
  place(line(1, 40, {{100, 100}, {1000, 100}}));
  place(text("AB", 1000, 1000, 0, 1, 1, 0));
  int ps = macro(DDB_CLASS_LAYOUTPADSTACK, "ps");
  chain(ps, {ldmitem::poly(LDM_POLY_COPPER, 1, {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}}),
             drill(0, 0, 10)});
  place(via(1500, 1500, 0, 0, 0, ps));
  std::string before = modeldump();
  led_redraw();
  EXPECT_EQ(modeldump(), before);
}

}  // namespace
