// Layer choice: the layer popups with their preselections and results, the side popup, the
// inner-layer count, the signal and documentary layer panels driven by typed answers, and the
// settings keys of layer codes, the power layer question and the palette opened from the
// signal panel's colour fields. Answers come as queued menu, text and mouse interactions.
#include <stdlib.h>

#include <cstring>
#include <functional>
#include <string>

#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_colpanel.h"
#include "led_layerask.h"
#include "led_menu.h"
#include "led_msg.h"
#include "lyv_board.h"
#include "uli.h"
#include "vis_cmd.h"
#include "vis_iact.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_svc.h"

namespace {

using lyvtest::LyvTest;

constexpr int LEFT = 0x10;      // button state of queued menu picks
constexpr int BOUND = 10001;    // an entry bound to a program: the popup is shown again
constexpr int K = 4;            // layer menu lines of the built-in setup
constexpr int DOC = 1024;       // documentary layer codes 1024 + 16 d + side
constexpr int NOPRESET = -100;  // no preselection seen (the popup was not shown)

// Preselection seen by the first display of the watched popup, and the answers still to give:
// menu picks, and texts (T) queued right behind the pick before them.
int g_preset = NOPRESET;
int g_presetmenu = 0;
struct Step {
  Step(int i) : id(i) {}  // NOLINT: picks convert from their entry numbers
  Step(int i, const char *t) : id(i), text(t) {}
  int id;
  const char *text = nullptr;
};
std::vector<Step> g_picks;
Step T(const char *t) { return {0, t}; }

void mouse(double fx, double fy, int state) {
  double x = vis_view.xmin + fx * (vis_view.xmax - vis_view.xmin);
  double y = vis_view.ymin + fy * (vis_view.ymax - vis_view.ymin);
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, state), 0);
}
void pick(int id) { ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, id, 0, LEFT), 0); }
void text(const char *t) { ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0), 0); }

// Queues the steps: a key first when a preselection is watched (its program notes the
// preselection while the popup waits), then the picks and texts in order.
void queue() {
  if (g_presetmenu) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 0, 0, nullptr, 0, 'x', 0), 0);
  }
  for (const Step &st : g_picks)
    if (st.text)
      text(st.text);
    else
      pick(st.id);
  g_picks.clear();
}
int notepreset(int, int, const char *) {
  if (g_preset == NOPRESET && g_presetmenu) {
    VisMenu *menu = vis_findmenu(g_presetmenu);
    g_preset = menu ? menu->lastpick : NOPRESET;
  }
  return 0;
}

class LayerAsk : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    vistest::freshmenus();
    ldm_resetsetup();
    for (int k = 0; k < LDM_DOCLAYERS; ++k) ldm_setup.order[k] = k;
    ldm_setup.docmenu[0] = 0;  // "Bestueckungs&plan": side 2
    ldm_setup.docmenu[1] = 1;  // "&Loetmaske": side asked
    ldm_setup.ndocmenu = 2;
    menus();
    g_preset = NOPRESET;
    g_picks.clear();
    led_shellops().runulprog = notepreset;
    vis_msgline.text[0] = 0;
  }
  void TearDown() override {
    uli_reset();
    vis_clriactqueue();
    vis_menureset();
    vis_menudispreset();
    unsetenv("VUX_MENUCOLS");
    vis_menuenv();
    ldm_resetsetup();
    LyvTest::TearDown();
  }
  // The popups as the editor defines them at start-up, each with one program-bound entry.
  static void menus() {
    vis_menudefbegin(0);
    auto head = [](int m) {
      vis_defmenu(m, 3);
      for (int i = 0; i < ldm_setup.nsig; ++i) vis_menuaddalways(i, ldm_setup.sig[i].name);
      vis_menuaddalways(K, "Andere &Signallage");
    };
    auto common = [&](int m) {
      head(m);
      vis_menuaddalways(K + 1, "%A&lle Lagen");
      vis_menuaddalways(K + 2, ldm_setup.topname);
      vis_menuaddalways(K + 3, "&Innenlagen");
    };
    auto power = [] {
      vis_menuaddsep(K + 4);
      vis_menuaddsep(K + 5);
      vis_menuaddalways(K + 6, "Andere &Versorgungslage");
    };
    auto docs = [](int first) {
      vis_menuaddalways(first, "%&Dokumentarlage");
      for (int j = 0; j < ldm_setup.ndocmenu; ++j)
        vis_menuaddalways(first + 1 + j, ldm_setup.doc[ldm_setup.docmenu[j]].name);
      vis_menuaddalways(first + 1 + ldm_setup.ndocmenu, "%&Abbruch");
    };
    common(100);
    vis_menuaddalways(K + 4, "%&Abbruch");
    vis_menuaddalways(BOUND, "Programm");
    head(106);
    vis_menuaddalways(K + 1, "Lage 2+&Innenlagen");
    vis_menuaddalways(K + 2, "%&Abbruch");
    vis_menuaddalways(BOUND, "Programm");
    common(107);
    power();
    vis_menuaddalways(K + 7, "%&Abbruch");
    common(118);
    docs(K + 4);
    common(135);
    power();
    docs(K + 7);
    vis_defmenu(129, 3);
    for (int p = 0; p < 12; ++p) vis_menuaddsep(p);  // texts set before each display
    vis_menuaddalways(12, "%&Abbruch");
    vis_menuaddalways(BOUND, "Programm");
    vis_defmenu(124, 3);
    vis_menuaddalways(0, "Seite &1");
    vis_menuaddalways(1, "Seite &2");
    vis_menuaddalways(2, "&Beide Seiten");
    vis_menuaddalways(3, "%&Abbruch");
    vis_menuaddalways(BOUND, "Programm");
    ASSERT_EQ(vis_endmainmenu(), 0);
  }
  // Runs an ask routine with the layer code given, the popup answering picks in order; the
  // preselection of menu `menu` is noted in g_preset.
  static int ask(const std::function<int(int *)> &f, int menu, int *layer,
                 std::vector<Step> picks) {
    g_preset = NOPRESET;
    g_presetmenu = menu;
    g_picks = std::move(picks);
    vis_clriactqueue();
    queue();
    return f(layer);
  }
  static int abortentry(int menu) {
    return menu == 100 ? K + 4 : menu == 106 ? K + 2 : menu == 107 || menu == 118 ? K + 7 : K + 10;
  }
  static std::string msg() { return vis_msgline.text; }
};

const std::function<int(int *)> kAskLayer = led_asklayer;
const std::function<int(int *)> kAskPow = led_asklayerpow;
const std::function<int(int *)> kAskDoc = led_asklayerdoc;
const std::function<int(int *)> kAskPowDoc = led_asklayerpowdoc;
const std::function<int(int *)> kAskSig = [](int *l) { return led_asksiglayer(l, nullptr); };

TEST_F(LayerAsk, PreselectionByLayerCode) {
  struct Case {
    const char *what;
    const std::function<int(int *)> *f;
    int menu, code, preset;
  };
  const int T = K + 2;
  const Case cases[] = {
      {"layer line", &kAskLayer, 100, 2, 2},
      {"no layer", &kAskLayer, 100, LED_NOLAYER, -1},
      {"all layers", &kAskLayer, 100, -1, K + 1},
      {"top layer", &kAskLayer, 100, -5, T},
      {"inner layers", &kAskLayer, 100, -6, K + 3},
      {"other signal layer", &kAskLayer, 100, 40, K},
      {"power without power entries", &kAskLayer, 100, 768, K},
      {"power 1", &kAskPow, 107, 768, K + 4},
      {"power 2", &kAskPow, 107, 769, K + 5},
      {"other power", &kAskPow, 107, 775, K + 6},
      {"offered documentary layer", &kAskDoc, 118, DOC + 16 + 2, K + 6},
      {"other documentary layer", &kAskDoc, 118, DOC + 16 * 7, K + 4},
      {"offered documentary layer, power popup", &kAskPowDoc, 135, DOC + 0, K + 8},
      {"signal popup line", &kAskSig, 106, 3, 3},
      {"signal popup other", &kAskSig, 106, 50, K},
      {"signal popup outside 0..99", &kAskSig, 106, -1, -1},
  };
  for (const Case &c : cases) {
    int layer = c.code;
    EXPECT_EQ(ask(*c.f, c.menu, &layer, {abortentry(c.menu)}), -1) << c.what;
    EXPECT_EQ(g_preset, c.preset) << c.what;
    EXPECT_EQ(layer, c.code) << c.what;  // unchanged when cancelled
  }
  // With an inner-layer count the signal popup preselects "layer 2 plus inner layers".
  int layer = 1, inner = 4;
  g_presetmenu = 106;
  g_preset = NOPRESET;
  g_picks = {{K + 2}};
  queue();
  EXPECT_EQ(led_asksiglayer(&layer, &inner), -1);
  EXPECT_EQ(g_preset, K + 1);
}

// One question of a table: the asking routine, the picks answering it, the result and layer.
struct AskCase {
  const char *what;
  const std::function<int(int *)> *f;
  std::vector<Step> picks;
  int result, layer;
};

TEST_F(LayerAsk, ResultsByEntry) {
  using Case = AskCase;
  const Case cases[] = {
      {"layer line", &kAskLayer, {1}, 0, 1},
      {"all layers", &kAskLayer, {K + 1}, 0, -1},
      {"top layer", &kAskLayer, {K + 2}, 0, -5},
      {"inner layers", &kAskLayer, {K + 3}, 0, -6},
      {"cancel entry", &kAskLayer, {K + 4}, -1, 7},
      {"bound program shows again", &kAskLayer, {BOUND, K + 1}, 0, -1},
      {"power 1", &kAskPow, {K + 4}, 0, 768},
      {"power 2", &kAskPow, {K + 5}, 0, 769},
      {"power cancel", &kAskPow, {K + 7}, -1, 7},
      {"doc line with its side", &kAskDoc, {K + 5}, 0, DOC + 1},
      {"doc line side asked: both", &kAskDoc, {K + 6, 2}, 0, DOC + 16 + 2},
      {"doc line side asked: side 1", &kAskPowDoc, {K + 9, 0}, 0, DOC + 16},
      {"doc side again", &kAskDoc, {K + 6, BOUND, 1}, 0, DOC + 16 + 1},
      {"doc side cancel entry", &kAskDoc, {K + 6, 3}, -1, 7},
      {"doc cancel entry", &kAskDoc, {K + 7}, -1, 7},
      {"powdoc cancel entry", &kAskPowDoc, {K + 10}, -1, 7},
      {"signal popup line", &kAskSig, {2}, 0, 2},
      {"signal popup layer 2 + inner", &kAskSig, {K + 1}, 0, 1},
  };
  for (const Case &c : cases) {
    int layer = 7;
    EXPECT_EQ(ask(*c.f, 0, &layer, c.picks), c.result) << c.what;
    EXPECT_EQ(layer, c.layer) << c.what;
  }
}

TEST_F(LayerAsk, PowerEntryTextsSetBeforeDisplay) {
  int layer = 0;
  EXPECT_EQ(ask(kAskPow, 0, &layer, {K + 7}), -1);
  EXPECT_STREQ(vis_getmenutext(107, K + 4), "%Vers&orgungslage 1");
  EXPECT_STREQ(vis_getmenutext(107, K + 5), "Verso&rgungslage 2");
  EXPECT_EQ(ask(kAskPowDoc, 0, &layer, {K + 10}), -1);
  EXPECT_STREQ(vis_getmenutext(135, K + 4), "%Vers&orgungslage 1");
}

TEST_F(LayerAsk, InnerLayerCount) {
  struct Case {
    const char *answer;
    int result, layer, inner;
    const char *msg;
  };
  const Case cases[] = {
      {"97", 0, 1, 97, ""},
      {"0", 0, 1, 0, ""},
      {" 12 x", 0, 1, 12, ""},  // first word
      {"98", -1, 9, 5, "Ungueltiger numerischer Wert!"},
      {"1a", -1, 9, 5, "Ungueltiger numerischer Wert!"},
      {"", -1, 9, 5, ""},
      {"\x03", -1, 9, 5, ""},
  };
  for (const Case &c : cases) {
    int layer = 9, inner = 5;
    vis_msgline.text[0] = 0;
    g_picks = {{K + 1}, T(c.answer)};
    g_presetmenu = 0;
    vis_clriactqueue();
    queue();
    EXPECT_EQ(led_asksiglayer(&layer, &inner), c.result) << c.answer;
    EXPECT_EQ(layer, c.layer) << c.answer;
    EXPECT_EQ(inner, c.inner) << c.answer;
    EXPECT_EQ(msg(), c.msg) << c.answer;
  }
  // A layer line resets the count.
  int layer = 9, inner = 5;
  g_picks = {{0}};
  g_presetmenu = 0;
  queue();
  EXPECT_EQ(led_asksiglayer(&layer, &inner), 0);
  EXPECT_EQ(layer, 0);
  EXPECT_EQ(inner, 0);
}

TEST_F(LayerAsk, OtherSignalLayerThroughThePanel) {
  int layer = 3;
  EXPECT_EQ(ask(kAskLayer, 0, &layer, {{K}, T("42")}), 0);
  EXPECT_EQ(layer, 41);
  // Cancelled panel: cancelled popup.
  EXPECT_EQ(ask(kAskSig, 0, &layer, {{K}, T("")}), -1);
  EXPECT_EQ(layer, 41);
}

TEST_F(LayerAsk, SignalPanelAnswers) {
  struct Case {
    const char *answer;
    int passed, result, layer;
    const char *msg;
  };
  const Case cases[] = {
      {"1", 5, 0, 0, ""},
      {"100", 5, 0, 99, ""},
      {"+", 99, 0, 99, ""},  // stays on layer 100
      {"+", 4, 0, 5, ""},
      {"+", -1, 0, 0, ""},
      {"-", 0, 0, 0, ""},  // stays on layer 1
      {"-", 4, 0, 3, ""},
      {"101", 4, -1, 4, "Ungueltige Lagenangabe!"},
      {"0", 4, -1, 4, "Ungueltige Lagenangabe!"},
      {"x7", 4, -1, 4, "Ungueltige Lagenangabe!"},
      {"   ", 4, -1, 4, "Ungueltige Lagenangabe!"},
      {"", 4, -1, 4, ""},
      {"\x03", 4, -1, 4, ""},
  };
  for (const Case &c : cases) {
    int layer = c.passed;
    vis_msgline.text[0] = 0;
    vis_clriactqueue();
    text(c.answer);
    EXPECT_EQ(led_laypanel(&layer), c.result) << c.answer << " " << c.passed;
    EXPECT_EQ(layer, c.layer) << c.answer << " " << c.passed;
    EXPECT_EQ(msg(), c.msg) << c.answer;
  }
}

TEST_F(LayerAsk, SignalPanelPaging) {
  // The page size follows the rows of the popup area.
  LedState &s = led_st();
  int layer = 0;
  auto page = [&](const char *a) {
    vis_clriactqueue();
    text(a);
    text("");
    EXPECT_EQ(led_laypanel(&layer), -1);
  };
  page(">");
  int step = s.laypanelfirst;
  ASSERT_GT(step, 0);
  ASSERT_LT(step, 100);
  EXPECT_EQ(step % 2, 0);  // two columns of R - 3 layers
  page(">");
  int second = s.laypanelfirst;
  EXPECT_TRUE(second == 2 * step || (step >= 50 && second == step)) << second;
  page("<");
  EXPECT_EQ(s.laypanelfirst, second - step);
  page("<");
  page("<");
  EXPECT_EQ(s.laypanelfirst, 0);  // not below the first layer
}

TEST_F(LayerAsk, DocumentaryPanelSides) {
  struct Case {
    const char *answer;
    int allsides, result, layer;
    const char *msg;
  };
  // Built-in defaults: layer 1 side 2 only, layer 2 any side, layer 3 both sides only.
  const Case cases[] = {
      {"d1s2", 0, 0, DOC + 1, ""},
      {"d1s1", 0, -1, 7, "Ungueltige Lagenangabe!"},
      {"d1s1", 1, 0, DOC + 0, ""},
      {"d2s1", 0, 0, DOC + 16, ""},
      {"d2sa", 0, 0, DOC + 16 + 2, ""},
      {"d3sa", 0, 0, DOC + 32 + 2, ""},
      {"d3s2", 0, -1, 7, "Ungueltige Lagenangabe!"},
      {"D100sa", 1, 0, DOC + 16 * 99 + 2, ""},  // normalised to lower case
      {"d101s1", 1, -1, 7, "Ungueltige Lagenangabe!"},
      {"d0s1", 1, -1, 7, "Ungueltige Lagenangabe!"},
      {"d1s3", 1, -1, 7, "Ungueltige Lagenangabe!"},
      {"dxs1", 1, -1, 7, "Ungueltige Lagenangabe!"},
      {"ds1", 1, -1, 7, "Ungueltige Lagenangabe!"},
      {"", 1, -1, 7, ""},
  };
  for (const Case &c : cases) {
    int layer = 7;
    vis_msgline.text[0] = 0;
    vis_clriactqueue();
    text(c.answer);
    EXPECT_EQ(led_askdoclayer(&layer, c.allsides), c.result) << c.answer;
    EXPECT_EQ(layer, c.layer) << c.answer;
    EXPECT_EQ(msg(), c.msg) << c.answer;
  }
  // Reached from the popup's "documentary layer" entry: sides restricted.
  int layer = 7;
  EXPECT_EQ(ask(kAskDoc, 0, &layer, {{K + 4}, T("d1s1")}), -1);
  EXPECT_EQ(ask(kAskPowDoc, 0, &layer, {{K + 7}, T("d1s2")}), 0);
  EXPECT_EQ(layer, DOC + 1);
}

TEST_F(LayerAsk, OtherPowerLayer) {
  using Case = AskCase;
  const Case cases[] = {
      {"power 12 from 107", &kAskPow, {K + 6, 11}, 0, 779},
      {"power 3 from 135", &kAskPowDoc, {K + 6, 2}, 0, 770},
      {"shown again after a program", &kAskPow, {K + 6, BOUND, 0}, 0, 768},
      {"cancelled", &kAskPow, {K + 6, 12}, -1, 7},
  };
  for (const Case &c : cases) {
    int layer = 7;
    vis_statmsg("");
    EXPECT_EQ(ask(*c.f, 0, &layer, c.picks), c.result) << c.what;
    EXPECT_EQ(layer, c.layer) << c.what;
    EXPECT_STREQ(vis_msgline.hist[vis_msgline.newest], "Versorgungslage waehlen!") << c.what;
  }
  // The entries name the net of each power layer.
  static LdmNet nets[1] = {};
  std::snprintf(nets[0].NAME, sizeof nets[0].NAME, "gnd");
  ldm_net.nets = nets, ldm_net.nnets = 1;
  ldm_elem.state.pownet[0] = 0;
  int layer = 0;
  g_picks = {{1}};
  g_presetmenu = 0;
  queue();
  EXPECT_EQ(led_askpowlayer(&layer), 0);
  ldm_net.nets = nullptr, ldm_net.nnets = 0;
  ldm_elem.state.pownet[0] = -1;
  EXPECT_EQ(layer, 769);
  EXPECT_STREQ(vis_getmenutext(129, 0), " 1: &gnd");
  EXPECT_STREQ(vis_getmenutext(129, 11), "12: ---");
}

TEST_F(LayerAsk, SignalPanelColourField) {
  led_setlaycolor(4, 9);
  struct Case {
    const char *what;
    std::function<void()> queue;
    int result, colour, left;  // left: queued records not read
    const char *msg;
  };
  const Case cases[] = {
      {"palette colour, then the panel again",
       [] { text("c5"), mouse(0.06, 0.76, 0x10), text(""); }, -1, 0, 0, ""},
      {"palette colour, then a layer", [] { text("c5"), mouse(0.48, 0.88, 0x10), text("3"); }, 0,
       15, 0, ""},
      {"palette cancelled closes the panel", [] { text("c5"), mouse(0.06, 0.76, 0x20), text("3"); },
       -1, 9, 1, ""},
      {"layer 0", [] { text("c0"); }, -1, 9, 0, "Ungueltige Lagenangabe!"},
      {"layer 101", [] { text("c101"); }, -1, 9, 0, "Ungueltige Lagenangabe!"},
      {"no number", [] { text("c"); }, -1, 9, 0, "Ungueltige Lagenangabe!"},
  };
  for (const Case &c : cases) {
    led_setlaycolor(4, 9);
    int layer = 0;
    vis_msgline.text[0] = 0;
    vis_clriactqueue();
    c.queue();
    EXPECT_EQ(led_laypanel(&layer), c.result) << c.what;
    EXPECT_EQ(led_getlaycolor(4), c.colour) << c.what;
    EXPECT_EQ(vis_iactcount(), c.left) << c.what;
    EXPECT_EQ(msg(), c.msg) << c.what;
  }
  // Chosen with the right button: the visibility toggles and the panel is shown again.
  led_setlaycolor(4, 9);
  vis_cmdin.buttons = 2;
  vis_clriactqueue();
  text("c5");
  text("");
  int layer = 0;
  EXPECT_EQ(led_laypanel(&layer), -1);
  EXPECT_EQ(led_getlaycolor(4), ~9);
}

}  // namespace
