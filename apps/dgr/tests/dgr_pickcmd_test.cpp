// The pick commands on the fixture plan with points from queued interactions and from the
// window library's synthesized clicks: each member's hit and miss, the silent miss of a queued
// point, the message of a real one, the quiet flag, the polygon point modes and the net pick on
// a segment, a pin and a bus tap label.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dgr_pickplan.h"
#include "lyv_inputfx.h"
#include "sed_input.h"
#include "sed_net.h"
#include "sed_pickcmd.h"
#include "sed_st.h"
#include "sed_tagref.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

using namespace dgrtest;

namespace {

void click(double x, double y) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, mm(x), mm(y), nullptr, 0, 0, 0x10), 0);
}

class PickCmd : public PickPlan {
 protected:
  void SetUp() override {
    PickPlan::SetUp();
    lyvinput::definemenus(false);
    vis_drawframescene(0);
    lyvtest::view(mm(200), mm(200), 0.01, 1);  // the whole plan in view
    vis_snap.off = 1;
    vis_snap.gridx = vis_snap.gridy = 0;
    sed_st().picktol = mm(1);
    led_st().zoom = 1;
    sed_inputreset();
    lyvinput::startscript();
    vis_statmsg("x");
  }
  void TearDown() override {
    vis_entry.idlefn = nullptr;
    vis_menureset();
    PickPlan::TearDown();
  }
};

TEST_F(PickCmd, MembersHitAndMiss) {
  SedNode *n = nullptr;
  const struct {
    int kind;
    double x, y;
    SedNode *want;
  } placed[] = {{1, 101, 100, nullptr},
                {2, 101, 100, nullptr},
                {3, 97, 100, nullptr},
                {4, 300, 300, nullptr},
                {1, 50, 50, nullptr}};
  SedNode *wants[] = {l1_, r1_, nullptr, mark_, nullptr};
  for (size_t i = 0; i < std::size(placed); i++) {
    n = nullptr;
    click(placed[i].x, placed[i].y);
    int r = sed_pickplaced(&n, placed[i].kind, -1);
    EXPECT_EQ(r, wants[i] ? 0 : -1) << i;
    EXPECT_EQ(n, wants[i]) << i;
  }
  // A pin: its name and the symbol's; the body away from the pins: nothing.
  const char *pin = nullptr, *sym = nullptr;
  click(105, 100);
  ASSERT_EQ(sed_pickpin(&pin, &sym), 0);
  EXPECT_STREQ(pin, "2");
  EXPECT_STREQ(sym, "R1");
  click(98, 101);
  EXPECT_EQ(sed_pickpin(&pin, &sym), -1);
  // The name text of R1 with its place; a free text.
  double x = 0, y = 0, a = 0, size = 0;
  int mode = 0, flags = 0;
  const char *shown = nullptr, *stored = nullptr;
  click(95.5, 103);
  ASSERT_EQ(sed_pickplacedtext(&n, &x, &y, &a, &mode, &size, &flags, &shown, &stored), 0);
  EXPECT_EQ(n, r1_);
  EXPECT_STREQ(shown, "R1");
  EXPECT_STREQ(stored, "$");
  EXPECT_NEAR(x, mm(95), 1e-3);
  click(200.5, 251);
  ASSERT_EQ(sed_picktext(&n, -1), 0);
  EXPECT_EQ(n, hello_);
  click(200.5, 251);
  EXPECT_EQ(sed_picktext(&n, 0), -1);  // not a group member
  // A connection segment by its end.
  int seg = -1;
  click(119.5, 100);
  EXPECT_EQ(sed_pickconsegwait(&n, &seg, 1, 0, -1), 1);
  EXPECT_EQ(seg, 0);
  click(119.5, 100);
  EXPECT_EQ(sed_pickconsegwait(&n, &seg, 0, 0, -1), 0);
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(PickCmd, MissesAreSilentForQueuedPointsAndTheQuietFlag) {
  SedNode *n = nullptr;
  click(380, 20);
  EXPECT_EQ(sed_pickplaced(&n, 1, -1), -1);
  EXPECT_EQ(msgline(), "x");
  // A real click far from everything shows the message.
  lyvtest::play({[] { lyvinput::clickat(mm(380), mm(20)); }});
  EXPECT_EQ(sed_pickplaced(&n, 4, -1), -1);
  EXPECT_EQ(msgline(), "Kein Pickelement gefunden!");
  // The quiet flag leaves the message line alone on a hit.
  vis_statmsg("x");
  int seg = -1;
  click(110, 100);
  EXPECT_EQ(sed_pickconsegwait(&n, &seg, 0, 1, -1), 0);
  EXPECT_EQ(msgline(), "x");
  // A hit clears it; a cancelled wait gives -1.
  click(110, 100);
  EXPECT_EQ(sed_pickconsegwait(&n, &seg, 0, 0, -1), 0);
  EXPECT_EQ(msgline(), "");
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 0, 0, nullptr, 0, 0, 0x20), 0);
  EXPECT_EQ(sed_pickplaced(&n, 1, -1), -1);
}

TEST_F(PickCmd, TheQuietFlagKeepsTheMessageLineOnAMiss) {
  SedNode *n = nullptr;
  int seg = -1;
  lyvtest::play({[] { lyvinput::clickat(mm(370), mm(30)); }});
  EXPECT_EQ(sed_pickconsegwait(&n, &seg, 0, 1, -1), -1);
  EXPECT_EQ(msgline(), "x");
}

TEST_F(PickCmd, PolygonPointModes) {
  SedNode *n = nullptr;
  // The area 200..210: corner 2 at (210, 210); segment 1 (right edge); its middle (210, 205).
  const struct {
    int mode;
    double x, y;
    int want;
  } cases[] = {{1, 209.8, 209.7, 2}, {0, 210.3, 204, 1}, {2, 209.7, 205.2, 1},
               {3, 210.2, 208, 2},   {3, 210.2, 201, 1}, {1, 205, 205, -1}};
  for (const auto &c : cases) {
    click(c.x, c.y);
    EXPECT_EQ(sed_pickpolypt(&n, c.mode, -1), c.want) << c.mode << " " << c.x << "," << c.y;
    if (c.want >= 0) {
      EXPECT_EQ(n, area_);
    }
  }
  // The graphic line is open: no closing segment.
  click(225, 200.2);
  EXPECT_EQ(sed_pickpolypt(&n, 0, -1), 0);
  EXPECT_EQ(n, gline_);
  // Mode 2 on a polygon whose segments are all arcs finds nothing.
  SedNode *arc = sch::node(sch::poly(SED_POLY_AREA, {{mmf(300), mmf(100), 0},
                                                     {mmf(305), mmf(100), 1},
                                                     {mmf(310), mmf(100), 0},
                                                     {mmf(305), mmf(100), 1}}));
  arc->boxok = 0;
  click(305, 100);
  EXPECT_EQ(sed_pickpolypt(&n, 2, -1), -1);
}

TEST_F(PickCmd, NetsBySegmentPinAndBusTap) {
  sed_elem.netrebuild = 1;
  ASSERT_GE(sed_netbuild(nullptr), 0);
  int item = -1;
  click(110, 100);
  int viaseg = sed_picknet(&item);
  ASSERT_GE(viaseg, 0);
  int segitem = item;
  // The segment wins over the pin at its start; pin 1, away from segments, has a net of its own.
  click(104.9, 100.1);
  EXPECT_EQ(sed_picknet(&item), viaseg);
  EXPECT_EQ(item, segitem);
  click(95.1, 100);
  int viapin = sed_picknet(&item);
  EXPECT_GE(viapin, 0);
  EXPECT_NE(viapin, viaseg);
  // The bus tap label gives the net of the tapped signal.
  click(100.1, 150.05);
  int viatap = sed_picknet(&item);
  EXPECT_GE(viatap, 0);
  EXPECT_NE(viatap, viaseg);
  EXPECT_NE(viatap, viapin);
  // Nothing there.
  click(380, 20);
  EXPECT_EQ(sed_picknet(&item), -1);
}

// The reference pick of a tag link in each mode, with popup 125's answers after a failed pick.
TEST_F(PickCmd, TagReferencePickOfEachMode) {
  vis_menureset();
  vis_menudefbegin(0);
  vis_defmenu(51, 0);
  for (int e = 0; e < 3; ++e) vis_menuaddsep(e);
  vis_defmenu(125, 2);
  const char *entries[] = {"&Weiter", "&Naechstes", "%&Abbruch"};
  for (int e = 0; e < 3; ++e) vis_menuaddalways(e, entries[e]);
  ASSERT_EQ(vis_endmainmenu(), 0);
  auto entry = [](int e) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, e, 0, 0x10), 0);
  };
  struct Case {
    const char *what, *self;
    int mode;
    std::function<void()> queue;
    int result;
    const char *name, *name2, *msg;  // msg: a message shown on the way ("" none checked)
  } cases[] = {
      {"symbol", nullptr, 1, [] { click(101, 100); }, 0, "R1", "", ""},
      {"symbol: itself, then another pick at once", "R1", 1,
       [&] {
         click(101, 100);
         click(300, 300);
         entry(2);
       },
       -1, "", "", "Tagsymbol darf nicht auf sich selbst verweisen!"},
      {"pin", nullptr, 2, [] { click(105, 100); }, 0, "R1", "2", ""},
      {"net pin of the tag symbol itself", "R1", 4,
       [&] {
         click(105, 100);
         click(300, 300);
         entry(1);
       },
       1, "", "", "Tagsymbol darf nicht auf sich selbst verweisen!"},
      {"net without a given name", nullptr, 3,
       [&] {
         click(110, 100);
         entry(2);
       },
       -1, "", "", ""},  // the refusal is silent for a queued point
      {"area without tag_netarea", nullptr, 5,
       [&] {
         click(210, 205);  // on its edge
         entry(1);
       },
       1, "", "", "Der Flaeche ist kein Netzbereichsnamen zugewiesen!"},
      {"miss, go on, then the pin", nullptr, 2,
       [&] {
         click(300, 300);
         entry(0);
         click(95, 100);
       },
       0, "R1", "1", ""},
      {"another mode", nullptr, 7, [] {}, 1, "", "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    vis_msgreset();
    c.queue();
    const char *name = "", *name2 = "";
    EXPECT_EQ(sed_picktagref(c.self, c.mode, &name, &name2), c.result);
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(name2, c.name2);
    bool shown = !c.msg[0];
    for (int i = 0; i < vis_msgline.count; ++i) shown |= std::string(vis_msgline.hist[i]) == c.msg;
    EXPECT_TRUE(shown) << c.msg;
    EXPECT_EQ(vis_iactcount(), 0);
  }
}

}  // namespace
