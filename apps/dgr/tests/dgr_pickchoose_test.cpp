// The chooser over the candidate list: the preferred element, the "picksel_dis" filter on the
// macro and on the placement, stepping through the candidates nearer first with wrapping,
// Return, Escape and the view popup request, the selection bits restored; the information
// windows and the polygon type names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dgr_pickplan.h"
#include "sed_rule.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

using namespace dgrtest;

namespace {

int g_popups = 0;
void countpopup() { ++g_popups; }

class Choose : public PickPlan {
 protected:
  void SetUp() override {
    PickPlan::SetUp();
    g_popups = 0;
    sed_pickst().viewpopup = countpopup;
    // R1 and L1 both under (101, 100); L1 is nearer (inside its small box).
    ASSERT_EQ(pick(SED_PK_NAMED, 101, 100, 2).r, 0);
    ASSERT_EQ(sed_picklist().count, 2);
  }
  // The chooser with the queued keys; the messages it showed are collected by the idle hook.
  int choose(const std::vector<int> &ks) {
    keys(ks);
    int i = sed_pickchoose();
    EXPECT_EQ(vis_iactcount(), 0);
    return i;
  }
  SedNode *chosen(int i) { return i >= 0 ? sed_picklist().cand[i]->node : nullptr; }
};

TEST_F(Choose, PreferredAndFilteredNeedNoQuestion) {
  // The preferred node (any segment) is returned unasked, although farther.
  sed_picksetpref(r1_, -1);
  vis_statmsg("");
  EXPECT_EQ(chosen(choose({})), r1_);
  EXPECT_STREQ(vis_msgline.text, "");
  // A preferred segment that no candidate has does not count.
  sed_picksetpref(r1_, 3);
  EXPECT_EQ(chosen(choose({13})), l1_);
  sed_picksetpref(nullptr, -1);
  // "picksel_dis" on the label's macro: R1 unasked.
  ASSERT_EQ(sed_setruleint(SED_ROBJ_MACRO, lab_, nullptr, "picksel_dis", 1, 0), 0);
  EXPECT_EQ(chosen(choose({})), r1_);
  EXPECT_EQ(sed_picklist().cand[0]->filtered + sed_picklist().cand[1]->filtered, 1);
  // And on R1's placement as well: both filtered, both offered, the nearer (L1) first.
  ASSERT_EQ(sed_setruleint(SED_ROBJ_FIG, 0, r1_, "picksel_dis", 1, 0), 0);
  EXPECT_EQ(chosen(choose({13})), l1_);
  EXPECT_EQ(chosen(choose({' ', 13})), r1_);
}

TEST_F(Choose, SteppingWrapsAndRestoresTheSelection) {
  const struct {
    std::vector<int> keys;
    int want;  // 0 L1 (nearer), 1 R1, -1 none
  } cases[] = {
      {{13}, 0},      {{10}, 0},           {{' ', 13}, 1}, {{' ', ' ', 13}, 0},
      {{'-', 13}, 1}, {{'[', '[', 13}, 0}, {{27}, -1},     {{' ', 27}, -1},
  };
  r1_->flags |= SED_NODE_GROUP;  // selected before: stays selected
  for (const auto &c : cases) {
    int i = choose(c.keys);
    SedNode *want = c.want < 0 ? nullptr : c.want == 0 ? l1_ : r1_;
    EXPECT_EQ(chosen(i), want) << c.keys.size() << " keys, first " << c.keys[0];
    EXPECT_EQ(l1_->flags & SED_NODE_GROUP, 0);
    EXPECT_EQ(r1_->flags & SED_NODE_GROUP, SED_NODE_GROUP);
  }
  // The prompt names the candidate, its number and the count.
  vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, 27, 0);
  sed_pickchoose();
  EXPECT_STREQ(vis_msgline.text,
               "1/2. Symbol 'L1' Makro 'lab'. <Return>/LMB OK, <Leertaste>/Mausrad Weiter.");
  EXPECT_STREQ(sed_pickst().slots[0], "L1");
  EXPECT_STREQ(sed_pickst().slots[1], "lab");
}

TEST_F(Choose, PointerButtons) {
  // Middle button: the view popup, then waiting goes on; left: Return; right: Escape.
  auto button = [](int bits) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, mm(101), mm(100), nullptr, 0, 0, bits), 0);
  };
  button(0x40);
  button(0x10);
  EXPECT_EQ(chosen(sed_pickchoose()), l1_);
  EXPECT_EQ(g_popups, 1);
  button(0x20);
  EXPECT_EQ(sed_pickchoose(), -1);
}

TEST_F(Choose, DescriptionsOfEachKind) {
  char d[SED_TEXTLEN + 1];
  auto describe = [&](int type, double x, double y) {
    EXPECT_EQ(pick(type, x, y, 2).r, 0);
    EXPECT_GE(sed_picklist().count, 1);
    sed_pickdescribe(0, d, sizeof d);
    return std::string(d);
  };
  EXPECT_EQ(describe(SED_PK_UNNAMED, 300, 300), "Marker Makro 'jct'.");
  EXPECT_EQ(describe(SED_PK_POLY, 205, 205), "Grafikflaeche.");
  EXPECT_EQ(describe(SED_PK_POLY, 225, 209.8), "Punktlinie.");
  EXPECT_EQ(describe(SED_PK_TEXT, 200.5, 251), "Text 'hello'.");
  EXPECT_EQ(describe(SED_PK_TEXT, 200.5, 261), "Kommentartext 'note'.");
  EXPECT_EQ(describe(SED_PK_BUSTAP, 100.1, 150), "Bustap 'D0'.");
  ASSERT_EQ(sed_pickconseg(mm(110), mm(100), 0, 0, -1, mm(1)), 1);
  sed_pickdescribe(0, d, sizeof d);
  EXPECT_STREQ(d, "Verbindung '-unbenannt-'.");
  ASSERT_EQ(sed_pickconseg(mm(110), mm(150), 0, 0, -1, mm(1)), 1);
  sed_pickdescribe(0, d, sizeof d);
  EXPECT_STREQ(d, "Busverbindung '-unbenannt-'.");
}

TEST_F(Choose, InformationWindowsAndTypeNames) {
  vis_menudefbegin(0);
  for (int m = 201; m <= 207; m++) {
    vis_defmenu(m, 0);
    for (int e = 0; e < 12; ++e) vis_menuaddsep(e);
  }
  ASSERT_EQ(vis_endmainmenu(), 0);
  sed_infoclear();
  for (int s = 1; s <= 9; s++) sed_infoset(s, ("v" + std::to_string(s)).c_str());
  const struct {
    int menu, status;
    std::vector<std::string> lines;  // line 0, then from line 2
  } cases[] = {
      {201,
       0,
       {"Symbol :", "Symbol.: v1", "Bauteil: v2", "Makro..: v3", "Log.Bib: v4", "Winkel.: v5",
        "Pinname: v6", "Pinmac.: v7", "Lay.Pin: v8", "Netz...: v9"}},
      {201, 2, {"Symbol (verankert):"}},
      {202, 1, {"Verbindung (fixiert) :", "Netz...: v1", "Typ....: v2"}},
      {203,
       3,
       {"Text (fixiert/verankert) :", "Text....: v1", "Winkel..: v2", "Hoehe...: v3",
        "Stiftbr.: v4", "Typ.....: v5", "Orient..: v6"}},
      {204, 0, {"Flaeche :", "Typ.....: v1", "Netztyp.: v2", "Stiftbr.: v3"}},
      {205, 0, {"Label :", "Label..: v1", "Makro..: v2", "Winkel.: v3", "Netz...: v4"}},
      {206, 2, {"Bustap (verankert):", "Bustap.: v1", "Makro..: v2", "Netz...: v3"}},
      {207, 0, {"Modulport :", "Modulport: v1", "Makro....: v2", "Winkel...: v3", "Netz.....: v4"}},
  };
  for (const auto &c : cases) {
    sed_pickst().status = c.status;
    sed_infomenu(c.menu);
    EXPECT_STREQ(vis_getmenutext(c.menu, 0), c.lines[0].c_str()) << c.menu;
    for (size_t k = 1; k < c.lines.size(); k++)
      EXPECT_STREQ(vis_getmenutext(c.menu, int(k) + 1), c.lines[k].c_str()) << c.menu;
  }
  // Other numbers change nothing.
  sed_infomenu(208);
  sed_infomenu(200);
  vis_menureset();
  const struct {
    int type;
    const char *name;
  } names[] = {{0, "Grafiklinie"},
               {1, "Grafikflaeche"},
               {2, "Unbekannter Flaechentyp"},
               {3, "Unbekannter Flaechentyp"},
               {4, "Kontaktbereich"},
               {5, "Punktlinie"},
               {17, "Selektionsbereich"},
               {-1, "Unbekannter Flaechentyp"}};
  for (const auto &n : names) EXPECT_STREQ(sed_polytypename(n.type), n.name);
}

TEST_F(Choose, CandidateSlotsStartFresh) {
  sed_pickfree();
  for (int i = 0; i < 25; i++) ASSERT_EQ(sed_pickadd(), i);
  const SedPickList &l = sed_picklist();
  EXPECT_EQ(l.cap, 30);
  for (int i = 0; i < l.count; i++) {
    EXPECT_EQ(l.cand[i]->node, nullptr);
    EXPECT_EQ(l.cand[i]->netitem, -16384);
    EXPECT_EQ(l.cand[i]->angle, -1.0);
    EXPECT_EQ(l.cand[i]->tap, -1);
    EXPECT_EQ(l.cand[i]->seg, -1);
  }
}

}  // namespace
