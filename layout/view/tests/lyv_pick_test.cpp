// The core pick: ranking by the preferred layer and distance, drill holes and origins, inner
// layers, name texts behind pads, workspace and layer filters; collecting with the chooser
// (keys, wheel steps, Escape), "picksel_dis", the pick element preset, the list modes and the
// guard against a pick started while another one waits.
#include "lyv_pickboard.h"

namespace {

using namespace lyvpick;

class CorePick : public PickBoard {};

struct RankCase {
  const char *name;
  std::function<LdmNode *()> build;  // the board; returns the node expected (null: none)
  int kind;
  double x, y;
  int picklayer, layerfilt;
  int wantlayer;  // the layer out when something is expected
};

TEST_F(CorePick, RankingTable) {
  const RankCase cases[] = {
      {"preferred layer beats a nearer pad",
       [] {
         LdmNode *a = put(via(0, 0, 0, 0, 0, padstack("pa", 5, 1)));
         put(via(30, 0, 0, 0, 0, padstack("pb", 5, 2)));
         return a;
       },
       LED_PICK_VIA, 22, 0, 1, -1, 1},
      {"equal distance: the later one",
       [] {
         int ps = padstack("pa", 5, 2);
         put(via(-20, 0, 0, 0, 0, ps));
         return put(via(20, 0, 0, 0, 0, ps));
       },
       LED_PICK_VIA, 0, 0, 5, -1, 2},
      {"drill hole and origin never beat the preferred layer",
       [] {
         LdmNode *a =
             put(ref("P1", 0, 0, 0, 0, 0, partmacro("m1", padstack("pa", 5, 1), {{0, 0}})));
         put(ref("P2", 30, 0, 0, 0, 0, partmacro("m2", padstack("pb", 5, 2, 3), {{0, 0}})));
         return a;
       },
       LED_PICK_PART, 29, 0, 1, -1, 1},
      {"a pad on the inner layers lies on an inner preferred layer",
       [] {
         ldm_elem.state.B = 1, ldm_elem.state.L = 5;
         led_setlaycolor(LDM_LAYER_WORK, 0);  // origins compare by plain layer equality
         LdmNode *a = put(via(0, 0, 0, 0, 0, padstack("pa", 5, LDM_LAYER_INNER)));
         put(via(30, 0, 0, 0, 0, padstack("pb", 5, 1)));
         return a;
       },
       LED_PICK_VIA, 24, 0, 3, -1, LDM_LAYER_INNER},
      {"a part's name text ranks behind its pad",
       [] {
         int t = text("$", 0, 200, 0, 0.5, 1, 0);
         int m = partmacro("m1", padstack("pa", 5, 1), {{30, 200}}, {t});
         return put(ref("P1", 0, 0, 0, 0, 0, m));
       },
       LED_PICK_PART, 5, 205, 7, -1, 1},
      {"the name text alone",
       [] {
         int t = text("$", 0, 200, 0, 0.5, 1, 0);
         int m = partmacro("m1", padstack("pa", 5, 1), {{300, 200}}, {t});
         return put(ref("P1", 0, 0, 0, 0, 0, m));
       },
       LED_PICK_PART, 5, 205, 7, -1, -1},
      {"workspace layer off: no origin",
       [] {
         led_setlaycolor(LDM_LAYER_WORK, 0);
         put(ref("P1", 0, 0, 0, 0, 0, partmacro("m1", padstack("pa", 5, 1), {{100, 0}})));
         return nullptr;
       },
       LED_PICK_PART, 0, 30, 1, -1, 0},
      {"workspace layer on: the origin",
       [] {
         return put(ref("P1", 0, 0, 0, 0, 0, partmacro("m1", padstack("pa", 5, 1), {{100, 0}})));
       },
       LED_PICK_PART, 0, 30, 1, -1, -1},
      {"a layer filter excludes drill holes and origins",
       [] {
         put(ref("P1", 0, 0, 0, 0, 0, partmacro("m1", padstack("pa", 5, 2, 3), {{50, 0}})));
         return nullptr;
       },
       LED_PICK_PART, 50, 0, 1, 1, 0},
      {"filter -7 keeps drill holes",
       [] {
         return put(ref("P1", 0, 0, 0, 0, 0, partmacro("m1", padstack("pa", 5, 2, 3), {{50, 0}})));
       },
       LED_PICK_PART, 50, 0, 1, LDM_LAYER_DRILL, -1},
  };
  for (const RankCase &c : cases) {
    fresh();
    lyvtest::palette();
    led_setlaycolor(LDM_LAYER_INNER, 3);
    led_setlaycolor(-12, 5);
    LedState &s = led_st();
    s.picklayer = c.picklayer;
    LdmNode *want = c.build();
    boxes();
    Pick p = pick(c.kind, c.x, c.y, 1, c.layerfilt);
    EXPECT_EQ(p.r, want ? 1 : 0) << c.name;
    EXPECT_EQ(p.node, want) << c.name;
    if (want) {
      EXPECT_EQ(p.layer, c.wantlayer) << c.name;
    }
  }
}

TEST_F(CorePick, PadHitCarriesPinFactsAndDrill) {
  ASSERT_EQ(netlist(path("n.ddb"), {{"sig", 7}}, {{"P1", "m1", -1, -1, {}, {}, {{"1", 7, 19}}}}),
            0);
  int ps = padstack("pa", 5, 1, 3, 0x80 | 2 | (4 << 8));
  LdmNode *n = put(ref("P1", 100, 100, 0, 0, 0, partmacro("m1", ps, {{0, 0}})), {level(7)});
  ASSERT_EQ(ldm_bindpartpins(0), 0);
  boxes();
  led_setlaycolor(-12 - 2, 5);
  Pick p = pick(LED_PICK_PIN, 102, 100);
  ASSERT_EQ(p.r, 1);
  EXPECT_EQ(p.node, n);
  EXPECT_STREQ(p.pinname, "1");
  EXPECT_STREQ(p.name, "pa");
  EXPECT_EQ(p.net, 7);
  EXPECT_NEAR(p.pinwidth, 19, 1e-6);
  EXPECT_NEAR(p.size, 3, 1e-6);
  EXPECT_EQ(p.dclass, 2);  // not mirrored: the first class
  EXPECT_DOUBLE_EQ(p.x, 102);
  // A connection pick snaps to the pin position.
  p = pick(LED_PICK_CONNECT, 102, 100);
  ASSERT_EQ(p.r, 1);
  EXPECT_DOUBLE_EQ(p.x, 100);
  EXPECT_DOUBLE_EQ(p.y, 100);
}

class Chooser : public PickBoard {
 protected:
  void SetUp() override {
    PickBoard::SetUp();
    int ps = padstack("pa", 5, 2);
    for (int i = 0; i < 3; i++) v[i] = put(via(10.0 * (3 - i), 0, 0, 0, 0, ps));
    boxes();
    led_st().pickmode = 1;
  }
  // Index of the chosen via (0 nearest .. 2 farthest), -1 none.
  int choose(const std::vector<std::function<void()>> &steps) {
    play(steps);
    Pick p = pick(LED_PICK_VIA, 0, 0, 0);
    if (p.r != 1) return -1;
    for (int i = 0; i < 3; i++)
      if (p.node == v[2 - i]) return i;
    return -2;
  }
  LdmNode *v[3] = {};  // at x 30, 20, 10
};

TEST_F(Chooser, KeysAndWheelSteps) {
  struct Case {
    const char *name;
    std::vector<std::function<void()>> steps;
    int want;
  } cases[] = {
      {"Return takes the nearest", {key(PLQ_KEY_RETURN)}, 0},
      {"[ on the first shows the last", {key('['), key(PLQ_KEY_RETURN)}, 2},
      {"- goes back too", {key('-'), key('-'), key(PLQ_KEY_RETURN)}, 1},
      {"] steps on", {key(']'), key(PLQ_KEY_RETURN)}, 1},
      {"space on the last shows the first", {key(' '), key(' '), key(' '), key(PLQ_KEY_RETURN)}, 0},
      {"any other key steps on", {key('x'), key(PLQ_KEY_RETURN)}, 1},
      {"wheel forward goes back", {wheel(120), key(PLQ_KEY_RETURN)}, 2},
      {"wheel backward steps on", {wheel(-120), wheel(-120), key(PLQ_KEY_RETURN)}, 2},
      {"Escape picks nothing", {key(' '), key(PLQ_KEY_ESCAPE)}, -1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(choose(c.steps), c.want) << c.name;
    EXPECT_EQ(vis_input.pickchoice, 0) << c.name;
    EXPECT_EQ(led_st().idispflags, 0) << c.name;
    for (LdmNode *n : v) EXPECT_EQ(n->flags & LDM_NODE_GROUP, 0) << c.name;
  }
}

TEST_F(Chooser, QueuedKeysAnswer) {
  // Queued mouse interactions carrying keys answer the chooser without a wait.
  auto qkey = [](int k) { vis_storeiact(VIS_IACT_MOUSE, 1, 0, 0, nullptr, 1, k, 0x80); };
  qkey(']');
  qkey(']');
  qkey(13);
  EXPECT_EQ(choose({}), 2);
  qkey('[');
  qkey(27);
  EXPECT_EQ(choose({}), -1);
  EXPECT_EQ(vis_iactcount(), 0);
  // Buttons: the middle one runs the view popup and waits on, the left one takes, the right one
  // cancels (the core pick then answers 0).
  static int popups;
  popups = 0;
  led_shellops().viewpopup = [] { ++popups; };
  auto qbutton = [](int state) { vis_storeiact(VIS_IACT_MOUSE, 1, 0, 0, nullptr, 1, 0, state); };
  qbutton(0x40);
  qkey(' ');
  qbutton(0x10);
  EXPECT_EQ(choose({}), 1);
  EXPECT_EQ(popups, 1);
  qbutton(0x20);
  play({});
  EXPECT_EQ(pick(LED_PICK_VIA, 0, 0, 0).r, 0);
}

TEST_F(Chooser, PromptNamesTheCandidate) {
  std::string shown;
  play({[&] { shown = vis_msgline.text; }, key(PLQ_KEY_RETURN)});
  ASSERT_EQ(pick(LED_PICK_VIA, 0, 0, 0).r, 1);
  EXPECT_EQ(shown, "1/3. Via Makro 'pa'. <Return>/LMB OK, <Leertaste>/Mausrad Weiter.");
}

TEST_F(Chooser, NoPickStartsWhileTheChooserWaits) {
  // The pointer callbacks run during the wait: the info text answers -1 with an empty text
  // and the candidate list stays intact.
  int rc = 0, count = 0;
  std::string text = "x";
  play({[&] {
          char buf[LED_INFOMIN];
          std::snprintf(buf, sizeof buf, "stale");
          rc = led_infotext(buf, sizeof buf, 10, 0, 0);
          text = buf;
          count = led_picklist().count;
          EXPECT_GT(led_pickbusy(), 0);
          EXPECT_EQ(led_showinfo(10, 0, 0), -1);
        },
        key(']'), key(PLQ_KEY_RETURN)});
  Pick p = pick(LED_PICK_VIA, 0, 0, 0);
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(text, "");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(p.node, v[1]);
  EXPECT_EQ(led_pickbusy(), 0);
  // Outside a pick the info text is found again.
  char buf[LED_INFOMIN];
  EXPECT_EQ(led_infotext(buf, sizeof buf, 10, 0, 0), 0);
}

TEST_F(Chooser, PickselDisAndThePreset) {
  // Two of three suppressed: the third unasked; all three: all offered.
  rule(v[0], LDM_ROBJ_ITEM, 0, "picksel_dis", "1");
  rule(v[2], LDM_ROBJ_ITEM, 0, "picksel_dis", "1");
  EXPECT_EQ(choose({}), 1);
  rule(v[1], LDM_ROBJ_ITEM, 0, "picksel_dis", "1");
  EXPECT_EQ(choose({key(']'), key(PLQ_KEY_RETURN)}), 1);
  // The preset returns its candidate unasked and is cleared by the pick.
  led_st().pickpreset = v[0];
  EXPECT_EQ(choose({}), 2);
  EXPECT_EQ(led_st().pickpreset, nullptr);
  // A preset via that is not listed refuses a trace choice.
  ASSERT_EQ(pick(LED_PICK_VIA, 0, 0, 2).r, 0);
  LdmNode *far = put(via(3000, 3000, 0, 0, 0, padstack("pz", 5, 2)));
  led_st().pickpreset = far;
  EXPECT_EQ(led_choosepick(LED_PICK_TRACE), -1);
  led_st().pickpreset = nullptr;
}

TEST_F(Chooser, ListModes) {
  // Mode 2 collects without asking; mode 3 adds; mode 4 only reports.
  EXPECT_EQ(pick(LED_PICK_VIA, 0, 0, 2).r, 0);
  EXPECT_EQ(led_picklist().count, 3);
  EXPECT_EQ(pick(LED_PICK_VIA, 3000, 0, 3).r, 0);
  EXPECT_EQ(led_picklist().count, 3);
  EXPECT_EQ(pick(LED_PICK_VIA, 0, 0, 3).r, 0);
  EXPECT_EQ(led_picklist().count, 3);  // listed elements are not added twice
  EXPECT_EQ(pick(LED_PICK_VIA, 3000, 0, 4).r, 1);
  EXPECT_EQ(led_picklist().count, 3);
  // Single best: never asks, even with pick mode 1.
  EXPECT_EQ(pick(LED_PICK_VIA, 0, 0, 1).node, v[2]);
  EXPECT_EQ(led_picklist().count, 1);
  led_freepicklist();
  EXPECT_EQ(pick(LED_PICK_VIA, 0, 0, 4).r, 0);
  // Group filter: only members.
  v[0]->flags |= LDM_NODE_GROUP;
  EXPECT_EQ(pick(LED_PICK_VIA, 0, 0, 1, -1, 0).node, v[0]);
  EXPECT_EQ(pick(LED_PICK_VIA, 0, 0, 1, -1, 1).node, v[2]);
  EXPECT_EQ(pick(LED_PICK_VIA, 0, 0, 1, -1, 5).r, 0);
}

TEST_F(Chooser, CandidateSlotsStartFresh) {
  for (int i = 0; i < 25; i++) ASSERT_EQ(led_collectpicks(), i);
  const LedPickList &l = led_picklist();
  EXPECT_EQ(l.cap, 30);
  for (int i = 0; i < l.cap; i++) {
    EXPECT_EQ(l.cand[i]->node, nullptr);
    EXPECT_EQ(l.cand[i]->level, -16384);
    EXPECT_EQ(l.cand[i]->mirror, -1);
    EXPECT_EQ(l.cand[i]->pinwidth, -1.0);
  }
  led_freepicklist();
  EXPECT_EQ(l.count, 0);
}

}  // namespace
