// Tooltips and the element query on the fixture plan with its nets built: the tooltip texts of
// every kind against tests/golden/dgr_tips.txt (VUX_UPDATE_GOLDEN=1 rewrites it), the small
// buffer, flag 1, the hover callback's area and switch; the query's message, slots and window
// for each kind, and the element choice mode offering a pin and a text at one spot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "dgr_pickplan.h"
#include "led_state.h"
#include "sed_menus.h"
#include "sed_net.h"
#include "sed_st.h"
#include "sed_tip.h"
#include "sed_viewcmd.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_svc.h"
#include "vis_testenv.h"

using namespace dgrtest;

namespace {

class Tip : public PickPlan {
 protected:
  void SetUp() override {
    PickPlan::SetUp();
    sed_st().picktol = mm(1);
    led_st().zoom = 1;
    // R3: anchored, part name U7, layout pin A4 on its pin 2.
    int part = sch::attrname("$");
    int r3 = sch::named("R3", res_, mm(100), mm(330), 0, 0,
                        {sch::attrval(part, "U7"), sch::attrval(part, "A4", pin2_)});
    r3_ = sch::node(r3);
    r3_->flags |= SED_NODE_GLUED;
    // A module port label.
    port_ = sch::node(sch::named("?clk", lab_, mm(330), mm(100)));
    // The graphic line is 0.5 mm wide in pen width units; a text overlapping R1's pin 1.
    static_cast<SedPoly *>(sed_objrec(gline_->object, SED_OBJ_POLY))->width = -mmf(0.5);
    overlap_ = sch::node(sch::text("pt", mm(94.8), mm(99.8)));
    for (SedNode *n = sed_fig.head; n; n = n->next) n->boxok = 0;
    sed_elem.netrebuild = 1;
    ASSERT_GE(sed_netbuild(nullptr), 0);
  }
  static std::string tip(double x, double y, int flags = 2, int size = SED_TIPMIN) {
    std::string buf(size_t(size), 'z');
    int r = sed_elemtip(size, buf.data(), mm(x), mm(y), flags);
    std::string s = buf.c_str();
    return std::to_string(r) + " " + s;
  }
  SedNode *r3_ = nullptr, *port_ = nullptr, *overlap_ = nullptr;
};

TEST_F(Tip, TooltipsOfEveryKind) {
  const struct {
    const char *name;
    double x, y;
    int flags;
  } cases[] = {
      {"pin", 105, 100, 2},
      {"anchored pin", 105, 330, 2},
      {"pin, commas", 105, 330, 0},
      {"bus tap", 100.1, 150, 2},
      {"connection", 110, 100, 2},
      {"bus", 110, 150.5, 2},
      {"symbol", 98, 101, 2},
      {"anchored symbol", 98, 331, 2},
      {"label", 101, 100, 2},
      {"module port", 330, 100, 2},
      {"area", 205, 205, 2},
      {"area, flag 1", 205, 205, 3},
      {"pen width line", 225, 200, 2},
      {"dotted line", 225, 210, 2},
      {"text", 200.5, 251, 2},
      {"comment", 200.5, 261, 0},
      {"nothing", 380, 20, 2},
  };
  std::ostringstream out;
  for (const auto &c : cases) out << c.name << ": " << tip(c.x, c.y, c.flags) << "\n";
  const char *root = std::getenv("VUX_SOURCE_DIR");
  const std::string file = std::string(root ? root : ".") + "/apps/dgr/tests/golden/dgr_tips.txt";
  if (std::getenv("VUX_UPDATE_GOLDEN")) std::ofstream(file) << out.str();
  std::ifstream in(file);
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(out.str(), want.str());
}

TEST_F(Tip, BoundsSwitchAndArea) {
  // 579 bytes: an empty text; 580 holds the longest tooltip.
  EXPECT_EQ(tip(105, 330, 2, SED_TIPMIN - 1), "-1 ");
  EXPECT_EQ(tip(105, 330, 2, SED_TIPMIN).substr(0, 9), "0 R3 (U7)");
  // Hover: only the work area, only while tooltips are on.
  char buf[SED_TIPMIN];
  EXPECT_STREQ(sed_hovertip(buf, sizeof buf, mm(98), mm(101), 0x20000), "Symbol R1\nres");
  EXPECT_STREQ(sed_hovertip(buf, sizeof buf, mm(98), mm(101), 0x10000), "");
  led_st().idispflags = 2;
  EXPECT_STREQ(sed_hovertip(buf, sizeof buf, mm(98), mm(101), 0x20000), "");
  led_st().idispflags = 0;
}

TEST_F(Tip, QueryOfEachKind) {
  const struct {
    double x, y;
    int window, status;
    const char *msg;
    std::vector<std::string> slots;
  } cases[] = {
      {105,
       330,
       201,
       2,
       "Symbol R3 (U7), Makro: res, Pin 2 (A4), Netz: -unbenannt-",
       {"R3", "U7", "res", "res", "0.0", "2", "pin", "A4", "-unbenannt-"}},
      {98,
       101,
       201,
       0,
       "Symbol R1, Makro: res",
       {"R1", "---", "res", "res", "0.0", "", "", "---", ""}},
      {100.1,
       150,
       206,
       0,
       "Bustap D0, Makro: tap, Netz: -unbenannt-",
       {"D0", "tap", "-unbenannt-"}},
      {110, 100, 202, 0, "Verbindung -unbenannt-", {"-unbenannt-", "Verbindung "}},
      {225, 200, 204, 0, "Grafiklinie", {"Grafiklinie", "---", "0.5*Plotstiftbreite"}},
      {205, 205, 204, 0, "Grafikflaeche", {"Grafikflaeche", "---", "---"}},
      {200.5,
       261,
       203,
       0,
       "Text note Kommentar",
       {"note", "0.0", "2.54mm", "0.0mm", "Kommentar", "linksbuendig"}},
      {101, 100, 205, 0, "Label L1, Makro: lab", {"L1", "lab", "0.0", "L1"}},
      {330, 100, 207, 0, "Modulport clk, Makro: lab", {"?clk", "lab", "0.0", "?clk"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.msg);
    EXPECT_EQ(sed_elemquery(mm(c.x), mm(c.y)), c.window);
    EXPECT_EQ(msgline(), c.msg);
    EXPECT_EQ(sed_pickst().status, c.status);
    for (size_t k = 0; k < c.slots.size(); k++)
      EXPECT_EQ(std::string(sed_pickst().slots[k]), c.slots[k]) << "slot " << k + 1;
  }
  // An unnamed placement or nothing: -1 and the message line cleared.
  vis_statmsg("x");
  EXPECT_EQ(sed_elemquery(mm(300), mm(300)), -1);
  EXPECT_EQ(msgline(), "");
  vis_statmsg("x");
  EXPECT_EQ(sed_elemquery(mm(380), mm(20)), -1);
  EXPECT_EQ(msgline(), "");
}

TEST_F(Tip, ElementChoiceOffersPinAndText) {
  sed_ipar(SED_IP_PICKMODE) = 1;
  // Step to the second candidate and take it: both were offered.
  keys({' ', 13});
  int w = sed_elemquery(mm(95), mm(100));
  EXPECT_EQ(sed_picklist().count, 2);
  EXPECT_TRUE(w == 201 || w == 203) << w;
  EXPECT_EQ(vis_iactcount(), 0);
  bool pin = false, text = false;
  for (int i = 0; i < sed_picklist().count; i++) {
    pin |= sed_picklist().cand[i]->node == r1_ && sed_picklist().cand[i]->pinname[0];
    text |= sed_picklist().cand[i]->node == overlap_;
  }
  EXPECT_TRUE(pin);
  EXPECT_TRUE(text);
}

// The query command and the work area's tooltip over dgr's menus: each point shows its list
// menu (200 when nothing is there), the end closes it; the hover callback the menus register
// gives the element tooltip.
TEST_F(Tip, QueryCommandShowsListMenusAndTheHoverGivesTips) {
  vistest::freshmenus();
  sed_menumsgreset();
  ASSERT_EQ(sed_menubar(), 0);
  sed_viewwire();
  struct Case {
    double x, y;
    int menu;
  } cases[] = {{110, 100, 202}, {300, 300, 200}, {101, 100, 205}, {330, 100, 207}};
  for (const Case &c : cases) {
    EXPECT_EQ(sed_queryshow(mm(c.x), mm(c.y)), c.menu);
    EXPECT_EQ(vis_side.listmenu, c.menu);
  }
  EXPECT_STREQ(vis_getmenutext(200, 2), "Kein Element");
  // The command: two points, then the right button ends it.
  for (double x : {110.0, 300.0})
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, mm(x), mm(100), nullptr, 0, 0, 0x10), 0);
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 0, 0, nullptr, 0, 0, 0x20), 0);
  sed_ipar(SED_IP_INFODISP) = 1;
  EXPECT_EQ(sed_query(), 0);
  EXPECT_EQ(vis_iactcount(), 0);
  EXPECT_EQ(vis_side.listmenu, -1);
  EXPECT_EQ(msgline(), "");
  EXPECT_EQ(sed_ipar(SED_IP_INFOSTATE), 0);
  // The registered hover callback.
  char buf[SED_TIPMIN];
  ASSERT_NE(vis_svc.hover, nullptr);
  vis_svc.hover(buf, sizeof buf, mm(98), mm(101), 0x20000);
  EXPECT_STREQ(buf, "Symbol R1\nres");
  vis_menureset();
  vis_menudispreset();
}

}  // namespace
