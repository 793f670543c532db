// routix's layer panels answered by typed keys (queued text), the User Language colour word, the
// load class and pin mode popups, the net list of invisible nets, the board side collector and
// the message operations.
#include <string>
#include <vector>

#include "ldm_items.h"
#include "ldm_net.h"
#include "led_color.h"
#include "led_state.h"
#include "lyv_board.h"
#include "rtp_helpers.h"
#include "rtp_panel.h"
#include "rtp_routix.h"
#include "vis_cmd.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_popup.h"
#include "vis_prompt.h"

namespace {

using lyvtest::LyvTest;

constexpr char BADLAYER[] = "Ungueltige Lagenangabe!";

// Queues the answer before the panel call that reads it. A failed ASSERT leaves only this helper,
// so the calling test still runs on.
void text(const char *t) { ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0), 0); }
void pick(int entry) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, 0x10), 0);
}

// Boxes shown through the platform routine: their texts.
std::vector<std::string> g_boxes;
// Stands in for the box routine and answers OK at once, so no test waits for a user. A null text
// is stored as an empty string because std::string must not be built from null.
int fakebox(const VisBoxReq *r) {
  g_boxes.push_back(r->text ? r->text : "");
  return VIS_ANS_OK;
}

class Panel : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    rtp_routixprofile();
    ldm_resetsetup();
    // Identity order, so a position in the order and the documentary layer number are the same in
    // these tests.
    for (int k = 0; k < LDM_DOCLAYERS; ++k) ldm_setup.order[k] = k;
    ldm_elem.state.T = 1;
    vis_clriactqueue();
    vis_abortcount = 0;
    vis_clrmsg();
    vis_cmdin.buttons = 0;
    vis_boxshow = fakebox;
    g_boxes.clear();
    lyvtest::startscript();
  }
  // The hooks, queue and menus are globals that outlive a test, so they are put back here before
  // the base class tears down.
  void TearDown() override {
    vis_boxshow = nullptr;
    vis_poprestore();
    vis_clriactqueue();
    vis_entry.idlefn = nullptr;
    ldm_resetsetup();
    vis_menureset();
    LyvTest::TearDown();
  }
  // Returns a std::string so that == against a literal compares characters, not addresses.
  static std::string msg() { return vis_msgline.text; }
};

TEST_F(Panel, ColourTablePanelKeys) {
  struct Case {
    const char *key;
    int result, layer;
  } cases[] = {{"P3", 0, 770},   {"p12", 0, 779}, {"d2s2", 0, 1041}, {"gl", 0, -40}, {"x", 0, -39},
               {"dr26", 0, -38}, {"7", 0, 6},     {"q", -1, 0},      {"", -1, 0}};
  // Typed numbers count from 1 and layers from 0: "7" gives 6, and "d2s2" gives 1024 + 16 * (2 -
  // 1) + 1 = 1041. Both "q" and the empty answer return -1, but only "q" leaves the message.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    vis_clrmsg();
    text(c.key);
    int layer = 0;
    EXPECT_EQ(rtp_colorpanel(&layer), c.result);
    EXPECT_EQ(layer, c.layer);
    EXPECT_EQ(msg() == BADLAYER, std::string(c.key) == "q");
  }
}

// All four answers are queued first and read by one call. Colour 4 goes to layer -8 through "ws"
// and to layer 0 through "1"; the -1 comes from the empty answer, and the empty queue shows that
// nothing was left unread.
TEST_F(Panel, PaletteColourThenLayerKeysKeepThePanelOpen) {
  text("f4");
  text("ws");
  text("1");
  text("");  // ends the panel
  int layer = 0;
  EXPECT_EQ(rtp_colorpanel(&layer), -1);
  EXPECT_EQ(led_getlaycolor(-8), 4);
  EXPECT_EQ(led_getlaycolor(0), 4);
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(Panel, LayerChangePanelSteps) {
  struct Case {
    int from;
    const char *key;
    int result, layer;
    bool bad;
  } cases[] = {{5, "+", 0, 6, false},   {5, "-", 0, 4, false},    {99, "+", -1, 99, true},
               {0, "-", -1, 0, true},   {3, "100", 0, 99, false}, {3, "0", -1, 3, true},
               {3, "101", -1, 3, true}, {3, "", -1, 3, false}};
  // Layers stay within 0..99: "100" gives 99, while "+" from 99 and "-" from 0 are refused. A
  // refused or empty answer leaves the caller's layer as it was.
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + c.key);
    vis_clrmsg();
    text(c.key);
    int layer = c.from;
    EXPECT_EQ(rtp_layerpanel(&layer), c.result);
    EXPECT_EQ(layer, c.layer);
    EXPECT_EQ(msg() == BADLAYER, c.bad) << msg();
  }
}

TEST_F(Panel, DocumentaryLayerPanel) {
  struct Case {
    const char *key;
    int result, layer;
  } cases[] = {{"d1s1", 0, 1024},
               {"d3s2", 0, 1024 + 32 + 1},
               {"d100sa", 0, 1024 + 16 * 99 + 2},
               {"d101s1", -1, 0},
               {"s1", -1, 0}};
  // The layer is 1024 + 16 * (number - 1) plus 0 for s1, 1 for s2 or 2 for sa, so "d100sa" gives
  // 2610. Number 101 and a key without the d part are refused.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    text(c.key);
    int layer = 0;
    EXPECT_EQ(rtp_doclayerpanel(&layer), c.result);
    EXPECT_EQ(layer, c.layer);
  }
}

TEST_F(Panel, ColourWordRoundTrips) {
  struct Case {
    int word;
  } cases[] = {{~(5 | (1 << 20))}, {9 | (2 << 20)}, {7 | (3 << 20) | (4 << 24)}, {12}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.word);
    // Cleared on each pass so that the 1 checked below comes from this colour change.
    led_st().zoompending = 0;
    EXPECT_EQ(rtp_ulsetcolor(3, c.word), 0);
    EXPECT_EQ(rtp_ulgetcolor(3), c.word);
    EXPECT_EQ(led_st().zoompending, 1);
  }
  EXPECT_EQ(rtp_ulsetcolor(5000, 3), -1);  // no such layer
}

TEST_F(Panel, ChoicePopups) {
  vis_openwin();
  vis_menudefbegin(0);
  vis_defmenu(127, 2);
  for (int e = 0; e < 10; ++e) vis_menuaddalways(e, "Eintrag");
  vis_defmenu(140, 2);
  for (int e = 0; e < 3; ++e) vis_menuaddalways(e, "Eintrag");
  ASSERT_EQ(vis_endmainmenu(), 0);
  struct Case {
    int entry, cls, mode;
  } cases[] = {{0, 100, 0}, {1, 101, 0}, {2, 100, 2}, {3, 100, 3}, {4, 100, 1},
               {5, 101, 1}, {6, 100, 5}, {7, 100, 4}, {8, 101, 4}, {9, -1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.entry);
    pick(c.entry);
    // The preset -7 shows whether the call wrote the mode. Entry 9 returns -1 and still sets it to
    // 0, whereas the cancelled pin mode popup below leaves its variable alone.
    int mode = -7;
    EXPECT_EQ(rtp_askloadclass(&mode), c.cls);
    EXPECT_EQ(mode, c.mode);
  }
  for (int e : {0, 1, 2}) {
    pick(e);
    int choice = -7;
    EXPECT_EQ(rtp_askpinmode(&choice), e < 2 ? 0 : -1) << e;
    EXPECT_EQ(choice, e < 2 ? e : -7) << e;
  }
}

TEST_F(Panel, NetListOfAKindWithoutNets) {
  ASSERT_EQ(ldmitem::netlist(path("n.ddb"), {{"gnd", 1}, {"vcc", 2}}, {{"r1", "pkg"}}), 0);
  // With every net visible, the request with last argument 2 finds nothing to list and must answer
  // with the box and -1.
  for (int i = 0; i < ldm_net.nnets; ++i) ldm_net.nets[i].VIS = 1;
  EXPECT_EQ(rtp_netlistpage("", 1, 2), -1);
  EXPECT_EQ(g_boxes, std::vector<std::string>{"Keine unsichtbaren Netze vorhanden!"});
  g_boxes.clear();
  EXPECT_EQ(rtp_netlistpage("", 1, 1), 0);
  EXPECT_EQ(rtp_netlistpage("", 1, 0), 0);
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(Panel, BoardSidesOfTheLayers) {
  struct Case {
    int top, layer, sides;
  } cases[] = {{1, 0, 1},  {1, 1, 2}, {1, -5, 2}, {1, -1, 3}, {1, -6, 3},
               {0, -6, 0}, {0, 0, 3}, {1, 7, 0},  {1, -2, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.top) + " " + std::to_string(c.layer));
    ldm_elem.state.T = c.top;
    // Reset before each call so the mark shows that layer alone: 1 and 2 are the two sides, 3 is
    // both. With T at 0, layer 0 is both sides at once and gives 3.
    rtp_sidemark() = 0;
    EXPECT_EQ(rtp_layerside(c.layer), 0);
    EXPECT_EQ(rtp_sidemark(), c.sides);
  }
}

TEST_F(Panel, Messages) {
  struct Case {
    // Lambdas without captures convert to this plain function pointer, so messages that take a
    // name fit the same table as the one without.
    void (*show)();
    const char *text;
  } cases[] = {
      {rtp_msgnopick, "Kein Pickelement gefunden!"},
      {[] { rtp_msgnolibpart("ic1"); }, "Bauteil 'ic1' nicht in der Bibliothek vorhanden!"},
      {[] { rtp_msgnonet("gnd"); }, "Netz 'gnd' nicht gefunden!"},
  };
  for (const Case &c : cases) {
    vis_clrmsg();
    c.show();
    EXPECT_EQ(msg(), c.text);
  }
}

}  // namespace
