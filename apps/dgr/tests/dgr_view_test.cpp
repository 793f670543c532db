// View commands of dgr: the display setting popups, the pick mode, the grid and angle locks,
// the highlight focus and reset, and the zoom to a symbol of the command line.
#include <functional>

#include "dgr_busfx.h"
#include "dgr_shellfx.h"
#include "led_colpanel.h"
#include "led_state.h"
#include "led_view.h"
#include "sch_testutil.h"
#include "sed_askname.h"
#include "sed_askpop.h"
#include "sed_cmd.h"
#include "sed_colors.h"
#include "sed_hilight.h"
#include "sed_lists.h"
#include "sed_menus.h"
#include "sed_net.h"
#include "sed_setup.h"
#include "sed_table.h"
#include "sed_viewcmd.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_view.h"

namespace {

class DgrView : public dgrtest::MenuShellTest {
 protected:
  void SetUp() override {
    MenuShellTest::SetUp();
    sed_viewwire();
  }
};

TEST_F(DgrView, SettingPopupsStoreAnswersInsideTheirRange) {
  popupcases({
      {113, SED_IP_PICKDISP, 0, 1, 1},
      {113, SED_IP_PICKDISP, 1, 2, 1},  // "%&Abbruch"
      {115, SED_IP_LINEPLOT, 0, 1, 1},
      {116, SED_IP_INFODISP, 1, 0, 0},
      {118, SED_IP_AUTOCORNER, 0, 1, 1},
      {119, SED_IP_ANGLEDIR, 0, 3, 3},
      {119, SED_IP_ANGLEDIR, 2, 4, 2},
      {120, SED_IP_ERRDISP, 0, 1, 1},
      {114, SED_IP_PICKMODE, 0, 1, 1},
      {114, SED_IP_PICKMODE, 1, 2, 1},
  });
  EXPECT_EQ(sed_settingpopup(117), -1);  // not a setting popup
}

TEST_F(DgrView, GridLockSetsBothFreedomsAndCancelKeepsThem) {
  SedEditorState &s = sed_st();
  struct Case {
    int pick, grid, angle;
  } cases[] = {{3, 1, 1}, {0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {6, 1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pick);
    pick(c.pick);
    EXPECT_EQ(sed_dispatch(106, 0), 0);
    EXPECT_EQ(s.gridfree, c.grid);
    EXPECT_EQ(s.anglefree, c.angle);
  }
}

TEST_F(DgrView, HighlightFocusTogglesAndResetClearsOnPlansOnly) {
  EXPECT_EQ(sed_dispatch(112, 0), 0);
  EXPECT_EQ(sed_disp().focus, 1);
  EXPECT_EQ(sed_dispatch(112, 0), 0);
  EXPECT_EQ(sed_disp().focus, 0);
  sed_disp().focus = 1;
  EXPECT_EQ(sed_dispatch(111, 0), 0);
  EXPECT_EQ(sed_disp().focus, 0);
  for (int i = 0; i < sed_netcount(); ++i) EXPECT_EQ(sed_netrec(i)->highlight, 0);
  // On a symbol both are refused with the class.
  sed_elem.cls = 801;
  vis_msgreset();
  EXPECT_EQ(sed_dispatch(112, 0), 0);
  EXPECT_EQ(sed_disp().focus, 0);
  EXPECT_EQ(msgline(), "Befehl auf Symbolebene nicht erlaubt!");
}

// Queued pointer clicks (internal units) and text answers.
constexpr int LEFTB = 0x10, RIGHTB = 0x20;
void click(double x, double y, int state = LEFTB) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, state), 0);
}
void answer(const char *t) { ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0), 0); }

// Zoom window (points inside the 756 x 378 workspace): a window without height is refused and keeps
// the view; in centre mode (the alternative button first) the window runs from 2c - p to p, so the
// view is centred on c.
TEST_F(DgrView, ZoomWindowRefusesAFlatWindowAndCentresInCentreMode) {
  vis_snap.off = 1;
  led_viewcenter(500, 500);
  vis_msgreset();
  click(100, 200);
  click(500, 200);
  EXPECT_EQ(sed_dispatch(104, 0), 0);
  EXPECT_EQ(msgline(), "Ungueltiges Fenster!");
  EXPECT_EQ(led_st().viewx, 500);
  EXPECT_EQ(led_st().viewy, 500);
  click(300, 200, RIGHTB);
  click(400, 260);
  EXPECT_EQ(sed_dispatch(104, 0), 0);
  EXPECT_DOUBLE_EQ(led_st().viewx, 300);
  EXPECT_DOUBLE_EQ(led_st().viewy, 200);
  EXPECT_EQ(vis_iactcount(), 0);
  vis_snap.off = 0;
}

// Pan: the point given, or through popup 101 the element origin; "%&Abbruch" keeps the view.
TEST_F(DgrView, PanCentresOnThePointOrTheOriginOfThePopup) {
  vis_snap.off = 1;
  struct Case {
    const char *what;
    std::function<void()> queue;
    double x, y;
  } cases[] = {
      {"point", [] { click(300, 150); }, 300, 150},
      {"origin",
       [] {
         click(0, 0, RIGHTB);
         pick(4);
       },
       sed_elem.hdr.ox, sed_elem.hdr.oy},
      {"abort",
       [] {
         click(0, 0, RIGHTB);
         pick(5);
       },
       700, 800},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    led_viewcenter(700, 800);
    c.queue();
    EXPECT_EQ(sed_dispatch(105, 0), 0);
    EXPECT_DOUBLE_EQ(led_st().viewx, c.x);
    EXPECT_DOUBLE_EQ(led_st().viewy, c.y);
    EXPECT_EQ(vis_iactcount(), 0);
  }
  vis_snap.off = 0;
}

// Find symbol: the typed name (normalised) centres on the placement; a missing one is named; a
// marker refuses the command.
TEST_F(DgrView, FindSymbolCentresOnTheTypedSymbol) {
  sch::node(sch::named("r1", sch::macro(SED_CLASS_SYMBOL, "res"), 1234, 2345));
  led_viewcenter(0, 0);
  answer("R1 more");
  EXPECT_EQ(sed_dispatch(109, 0), 0);
  EXPECT_DOUBLE_EQ(led_st().viewx, 1234);
  EXPECT_DOUBLE_EQ(led_st().viewy, 2345);
  answer("r9");
  EXPECT_EQ(sed_dispatch(109, 0), 0);
  EXPECT_EQ(msgline(), "Symbol 'r9' nicht gefunden!");
  led_viewcenter(0, 0);
  answer("");  // an empty answer ends silently
  EXPECT_EQ(sed_dispatch(109, 0), 0);
  EXPECT_EQ(led_st().viewx, 0);
  sed_elem.cls = SED_CLASS_MARKER;
  vis_msgreset();
  EXPECT_EQ(sed_dispatch(109, 0), 0);
  EXPECT_EQ(msgline(), "Befehl auf Markerebene nicht erlaubt!");
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(DgrView, SymbolNamePromptNormalisesAndRefuses) {
  struct Case {
    const char *before, *typed;
    int result;
    const char *after, *msg;
  } cases[] = {
      {"", "U7 x", 0, "u7", ""},
      {"r1", "", 0, "", ""},      // empty answer: empty name
      {"#", "\x03", -1, "", ""},  // "#" empties the buffer; the abort answer cancels
      {"r1", "?x", -1, "r1", "Ungueltiger Name '?x'!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    char name[SED_SYMNAMEMAX + 1];
    std::snprintf(name, sizeof name, "%s", c.before);
    answer(c.typed);
    vis_msgreset();
    EXPECT_EQ(sed_asksymname(name), c.result);
    EXPECT_STREQ(name, c.after);
    EXPECT_EQ(msgline(), c.msg);
  }
}

// Standard angle (popup 105) over double 5 and integer 23, and the font choice over the
// element's font name: a name that does not load (no font library beside the test), one that
// normalises to nothing and a cancel keep it.
TEST_F(DgrView, StandardAngleAndFontChoice) {
  struct Case {
    int pick;
    double angle;
    int mirror;
  } cases[] = {{6, 1.5707963267948966, 1}, {4, 4.71238898038469, 0}, {0, 4.71238898038469, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pick);
    pick(c.pick);
    EXPECT_EQ(sed_dispatch(308, 0), 0);
    EXPECT_DOUBLE_EQ(sed_dpar(SED_DP_STDANGLE), c.angle);
    EXPECT_EQ(sed_ipar(SED_IP_STDMIRROR), c.mirror);
  }
  std::snprintf(sed_elem.font, sizeof sed_elem.font, "%s", "standard");
  struct FontCase {
    const char *typed, *msg;
  } fonts[] = {{"nosuchfont", "nicht gefunden"}, {"?x", "Ungueltiger Name '?x'!"}, {"\x03", ""}};
  for (const FontCase &f : fonts) {
    SCOPED_TRACE(f.typed);
    answer(f.typed);
    vis_msgreset();
    EXPECT_EQ(sed_dispatch(606, 0), 0);
    EXPECT_STREQ(sed_elem.font, "standard");
    EXPECT_NE(msgline().find(f.msg), std::string::npos) << msgline();  // "" for the cancel
    EXPECT_EQ(vis_iactcount(), 0);
  }
}

// The library name (800): "-" clears it, "." takes the setup's library, a design file becomes
// the name, a file that does not open keeps the old one. The generic output scaling (912) over
// popup 141. The origin (802) moves to a clicked point and marks the plan modified.
TEST_F(DgrView, LibraryScalingAndOriginCommands) {
  SedEditorState &s = sed_st();
  const std::string f = file();
  std::snprintf(sed_setup.library, sizeof sed_setup.library, "%s", f.c_str());
  struct LibCase {
    const char *typed, *lib, *status;
  } libs[] = {{"-", "", "Es wird keine Bibliothek benutzt."},
              {".", f.c_str(), ""},
              {"\x03", f.c_str(), ""},
              {"-", "", "Es wird keine Bibliothek benutzt."},
              {f.c_str(), f.c_str(), ""}};
  std::snprintf(s.libfile, sizeof s.libfile, "%s", "old.ddb");
  for (const LibCase &c : libs) {
    SCOPED_TRACE(c.typed);
    vis_msgreset();
    answer(c.typed);
    sed_dispatch(800, 0);
    EXPECT_STREQ(s.libfile, c.lib);
    if (c.status[0]) {
      EXPECT_EQ(msgline(), c.status);
    }
    EXPECT_EQ(vis_iactcount(), 0);
  }
  sed_setup.library[0] = 0;
  popupcases({{912, SED_IP_GENSCALE, 0, 1, 1},
              {912, SED_IP_GENSCALE, 1, 2, 1},
              {912, SED_IP_GENSCALE, 1, 0, 0}});
  led_shellops().setorigin = sed_setorigin;
  sed_elem.modified = 0;
  click(300, 150);  // inside the 756 x 378 workspace
  EXPECT_EQ(sed_dispatch(802, 0), 0);
  EXPECT_NEAR(sed_elem.hdr.ox, 300, 1e-6);
  EXPECT_NEAR(sed_elem.hdr.oy, 150, 1e-6);
  EXPECT_EQ(sed_elem.modified, 1);
  led_shellops().setorigin = nullptr;
}

// Output names: a design database name in any case is refused with its message.
TEST_F(DgrView, OutputNamesRefuseDesignDatabaseNames) {
  const struct {
    const char *name;
    int want;
  } cases[] = {{"plan.ddb", -1}, {".ddb", -1}, {"plan.DDB", -1}, {"ddb", 0}, {"plan.plt", 0}};
  for (const auto &c : cases) {
    vis_msgreset();
    EXPECT_EQ(sed_nodotddb(c.name), c.want) << c.name;
    EXPECT_EQ(msgline(), c.want ? "Ungueltiger Name!" : "") << c.name;
  }
}

// A lower-case fifth argument of the command line names a symbol: after the load the view is
// centred on its box; a missing one is named.
TEST_F(DgrView, StartWithASymbolNameZoomsToIt) {
  SedNode *n = sch::node(sch::named("r1", sch::macro(SED_CLASS_SYMBOL, "res"), 0, 0));
  n->box[0] = 100, n->box[1] = 40, n->box[2] = 140, n->box[3] = 60;  // connection units
  n->boxok = 1;
  sed_edops().loadback = [](int, const char *, const char *, int) { return 0; };
  int code = -1;
  EXPECT_EQ(sed_firstpass(file().c_str(), "p", "r1", &code), 0);
  EXPECT_EQ(code, 0);
  constexpr double kUnits = 3.7795275590551185;  // internal units per connection unit
  EXPECT_NEAR(led_st().viewx, 120 * kUnits, 1e-9);
  EXPECT_NEAR(led_st().viewy, 50 * kUnits, 1e-9);
  vis_msgreset();
  EXPECT_EQ(sed_firstpass(file().c_str(), "p", "r9", &code), 0);
  EXPECT_EQ(msgline(), "Symbol 'r9' nicht gefunden!");
}

TEST_F(DgrView, FindSymbolOfTheCommandLineReportsAMissingName) {
  EXPECT_EQ(sed_findsym("r1"), -1);
  EXPECT_EQ(msgline(), "Symbol 'r1' nicht gefunden!");
}

}  // namespace

namespace {

TEST(DgrHighlightCode, ChooserClicksGiveTheCodesTheNetDrawingReads) {
  struct Case {
    const char *what;
    int kind, value, code;
  } cases[] = {
      {"palette colour 5", LED_PAL_COLOUR, 5, 5},
      {"palette colour 0 (refused later)", LED_PAL_COLOUR, 0, 0},
      {"pattern cell 0", LED_PAL_PATTERN, 0, 0x10},
      {"pattern cell 1", LED_PAL_PATTERN, 1, 0x30},
      {"pattern cell 2", LED_PAL_PATTERN, 2, 0x90},
      {"pattern cell 3", LED_PAL_PATTERN, 16 * 3 - 45, 0x70},
      {"pattern cell 34", LED_PAL_PATTERN, 16 * 34 - 45, 0x3E70},
      {"direct colour (1, 2, 3)", LED_PAL_DIRECT, led_directcolour(1, 2, 3), 0x8000 | 0x357 << 16},
      {"direct colour (7, 0, 7)", LED_PAL_DIRECT, led_directcolour(7, 0, 7), 0x8000 | 0xF1F << 16},
      {"outside", LED_PAL_NONE, 0, 0},
      {"above the chooser", LED_PAL_PASS, 0, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(sed_hilightcode(c.kind, c.value), c.code) << c.what;
  // The net drawing takes the direct code back to the window library's colour.
  const int code = sed_hilightcode(LED_PAL_DIRECT, led_directcolour(1, 2, 3));
  EXPECT_EQ((((code >> 16) & 0xFFF) << 8) | 0x20, led_directcolour(1, 2, 3));
}

// Picks of the fake net pick: net table indexes, -1 ends.
std::vector<int> g_picks;
std::vector<std::string> g_sets;
int fakepick(int *index) {
  if (g_picks.empty()) return -1;
  *index = g_picks.front();
  g_picks.erase(g_picks.begin());
  return sed_netrec(*index) ? sed_netrec(*index)->number : -1;
}
int fakeset(int net, int state, int code) {
  g_sets.push_back(std::to_string(net) + ":" + std::to_string(state) + "/" + std::to_string(code));
  for (int i = 0; i < sed_netcount(); ++i)
    if (sed_netrec(i)->number == net) sed_netrec(i)->highlight = state, sed_netrec(i)->color = code;
  return 0;
}

TEST_F(DgrView, HighlightNetTwiceSwitchesItOffAgain) {
  // One connection line: one net.
  sch::node(sch::line(0, 0, {{0, 100}}));
  sed_elem.netrebuild = 1;
  ASSERT_GE(sed_netbuild(nullptr), 0);
  ASSERT_GE(sed_netcount(), 1);
  const int net = sed_netrec(0)->number;
  // Not available without the net pick.
  vis_msgreset();
  EXPECT_EQ(sed_hilightnet(0, 0), -1);
  EXPECT_EQ(msgline(), "Nicht implementiert!");
  sed_edops().picknet = fakepick;
  sed_edops().nethighlight = fakeset;
  g_picks = {0, 0};
  g_sets.clear();
  EXPECT_EQ(sed_dispatch(110, 0), 0);
  const std::string n = std::to_string(net);
  EXPECT_EQ(g_sets, (std::vector<std::string>{n + ":1/0", n + ":0/0"}));
  EXPECT_EQ(sed_netrec(0)->highlight, 0);
  // Mode 1 keeps the state and sets the code.
  g_picks = {0};
  g_sets.clear();
  EXPECT_EQ(sed_hilightnet(1, 0x3E70), 0);
  EXPECT_EQ(g_sets, (std::vector<std::string>{n + ":0/15984"}));
}

// A program's escape (an answer that is no pointer input, state 0x20) cancelling the pick after
// a net was picked leaves that net's names on the status line; a pointer answer does not.
TEST_F(DgrView, EscapeAfterAPickNamesTheNetPickedBefore) {
  sch::node(sch::line(0, 0, {{0, 100}}));
  sed_elem.netrebuild = 1;
  ASSERT_GE(sed_netbuild(nullptr), 0);
  sed_edops().picknet = fakepick;
  sed_edops().nethighlight = fakeset;
  const struct {
    int kind, state;
    const char *msg;
  } cases[] = {
      {VIS_IACT_TEXT, 0x20, "Netz '@10000'."},
      {VIS_IACT_MOUSE, 0x20, ""},  // (prompts stay hidden while answers are queued)
      {VIS_IACT_TEXT, 0x10, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.kind * 1000 + c.state);
    vis_msgreset();
    g_picks = {0};
    ASSERT_EQ(vis_storeiact(c.kind, 1, 0, 0, "x", 0, 0, c.state), 0);
    EXPECT_EQ(sed_hilightnet(0, 0), 0);
    EXPECT_EQ(msgline(), c.msg);
    vis_clriactqueue();
  }
}

// Command 121: the chooser's click gives the code the picked nets get; a click that gives no
// code says so and picks nothing; the right button ends before any pick.
TEST_F(DgrView, ColourChooserCodeReachesThePickedNets) {
  sch::node(sch::line(0, 0, {{0, 100}}));
  sed_elem.netrebuild = 1;
  ASSERT_GE(sed_netbuild(nullptr), 0);
  const std::string n = std::to_string(sed_netrec(0)->number);
  sed_edops().picknet = fakepick;
  sed_edops().nethighlight = fakeset;
  const VisView &v = vis_view;
  ASSERT_GT(v.xmax - v.xmin, 0);
  auto at = [&](double fx, double fy, int state) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, v.xmin + fx * (v.xmax - v.xmin),
                            v.ymin + fy * (v.ymax - v.ymin), nullptr, 0, 0, state),
              0);
  };
  // After a pick the loop asks for the next net, naming the one picked (a generated name).
  static const char kNext[] = "Netz '@10000'. Netz fuer Highlight/Dehighlight selektieren!";
  struct Case {
    const char *what;
    double fx, fy;
    int state;
    std::vector<std::string> sets;
    const char *msg;
  } cases[] = {
      {"palette colour 5", 0.35, 0.78, 0x10, {n + ":0/5"}, kNext},
      {"pattern cell 34", 0.94, 0.97, 0x10, {n + ":0/15984"}, kNext},
      {"below the chooser", 0.5, 0.5, 0x10, {}, "Kein Pickelement gefunden!"},
      {"right button", 0.35, 0.78, 0x20, {}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    g_picks = {0};
    g_sets.clear();
    vis_msgreset();
    at(c.fx, c.fy, c.state);
    EXPECT_EQ(sed_dispatch(121, 0), 0);
    EXPECT_EQ(g_sets, c.sets);
    EXPECT_EQ(msgline(), c.msg);
    g_picks.clear();
    vis_clriactqueue();
  }
}

// The highlight of a net tapped from nested buses is remembered under the path of tap labels
// out to the outermost bus's name, which the restore after a load finds again; a chain whose
// outer end has no name of its own, or lies more than four buses out, leaves nothing.
TEST_F(DgrView, HighlightOfATappedNetIsRememberedByItsBusPath) {
  sed_edops().picknet = fakepick;
  sed_edops().nethighlight = sed_nethighlight;
  const std::string m(1, '\3');
  struct Case {
    const char *what;
    std::vector<std::string> chain;  // the outermost bus's label, then the tap labels
    std::vector<std::string> names;  // the remembered names
    std::string leaf = "";           // a label on the tapped net
    const char *block = "";          // the plan's block name
  } cases[] = {
      {"one bus", {"A", "B"}, {m + "B" + m + "A"}},
      {"four buses", {"A", "B", "C", "D", "E"}, {m + "E" + m + "D" + m + "C" + m + "B" + m + "A"}},
      {"five buses", {"A", "B", "C", "D", "E", "F"}, {}},
      {"unnamed outer bus", {"", "B", "C"}, {}},
      {"block-local name in a sub-block", {"A", "B"}, {m + "B" + m + "A"}, "&L", "blk"},
      {"block-local name in a base block", {"A", "B"}, {}, "&L", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    while (sed_fig.head) sed_noderetire(sed_fig.head);
    sed_hlnetfree();
    std::snprintf(sed_elem.hdr.blockname, sizeof sed_elem.hdr.blockname, "%s", c.block);
    const dgrtest::BusChain b = dgrtest::buschain(c.chain, 0, 0, c.leaf);
    sed_elem.netrebuild = 1;
    ASSERT_EQ(sed_netbuild(nullptr), 1);
    const int leaf = dgrtest::lineitem(b.leafline);
    ASSERT_GE(leaf, 0);
    auto remembered = [] {
      std::vector<std::string> out;
      for (int k = 0; k < sed_hlnetcount(); ++k)
        if (sed_hlnetat(k)->name[0] == '\3') out.push_back(sed_hlnetat(k)->name);
      return out;
    };
    // Mode 0 switches on, then the second pick off again.
    g_picks = {leaf};
    EXPECT_EQ(sed_hilightnet(0, 0), 0);
    EXPECT_EQ(sed_netrec(leaf)->highlight, 1);
    EXPECT_EQ(remembered(), c.names);
    if (!c.names.empty() && c.leaf.empty()) {
      // What the load's restore applies again reaches the tapped net.
      sed_netrec(leaf)->highlight = 0;
      sed_hlrestore();
      EXPECT_EQ(sed_netrec(leaf)->highlight, 1);
    }
    g_picks = {leaf};
    EXPECT_EQ(sed_hilightnet(0, 0), 0);
    EXPECT_EQ(sed_netrec(leaf)->highlight, 0);
    EXPECT_EQ(remembered(), std::vector<std::string>{});
    // Mode 1 remembers the code beside the path.
    g_picks = {leaf};
    EXPECT_EQ(sed_hilightnet(1, 5), 0);
    EXPECT_EQ(remembered(), c.names);
    for (const std::string &n : c.names) {
      ASSERT_NE(sed_hlnetfind(n.c_str()), nullptr);
      EXPECT_EQ(sed_hlnetfind(n.c_str())->markb, 5);
    }
  }
  sed_elem.hdr.blockname[0] = 0;
  sed_hlnetfree();
}

// Command 107: item "7" (popup entry 5) takes the colour of the bar cell clicked; a click beside
// the bar says so; the right button asks for the next item; "%&Ende" ends.
TEST_F(DgrView, ColourTableBarSetsTheChosenItem) {
  sed_setcolor(7, 1);
  const VisView &v = vis_view;
  const double w = v.xmax - v.xmin, h = v.ymax - v.ymin;
  pick(5);
  // Cell 3 of 16 between 5 % and 95 % of the width, at 80 % of the height.
  click(v.xmin + (0.05 + 3.5 * 0.9 / 16) * w, v.ymin + 0.8 * h);
  click(v.xmin + 0.5 * w, v.ymin + 0.5 * h);
  click(0, 0, RIGHTB);
  pick(14);
  vis_msgreset();
  EXPECT_EQ(sed_dispatch(107, 0), 0);
  EXPECT_EQ(sed_getcolor(7), 3);
  // The refusal went to the message line (the next popup cleared it): it is in the history.
  bool refused = false;
  for (int i = 0; i < vis_msgline.count; ++i)
    refused |= std::string(vis_msgline.hist[i]) == "Kein Pickelement gefunden!";
  EXPECT_TRUE(refused);
  EXPECT_EQ(vis_iactcount(), 0);
}

}  // namespace

namespace {

// The popup choices of the schematic commands over dgr's popups.
TEST_F(DgrView, PopupChoicesGiveTheirTablesValues) {
  struct Case {
    const char *what;
    int pick;
    std::function<int(int *)> ask;
    int result, value;
  } cases[] = {
      {"contents class attributes", 1, [](int *v) { return *v = sed_askcontclass(); }, 850, 850},
      {"contents class colours", 8, [](int *v) { return *v = sed_askcontclass(); }, 502, 502},
      {"contents class cancel", 9, [](int *v) { return *v = sed_askcontclass(); }, -1, -1},
      {"colour item 5", 5, [](int *v) { return sed_askcoloritem(v); }, 0, 7},
      {"colour item 13", 13, [](int *v) { return sed_askcoloritem(v); }, 0, 15},
      {"colour item end", 14, [](int *v) { return sed_askcoloritem(v); }, -1, 99},
      {"select", 0, [](int *v) { return sed_askselmode(v, 0); }, 0, 1},
      {"deselect", 1, [](int *v) { return sed_askselmode(v, 0); }, 0, 0},
      {"no toggle there", 2, [](int *v) { return sed_askselmode(v, 0); }, -1, 99},
      {"toggle", 2, [](int *v) { return sed_askselmode(v, 1); }, 0, 2},
      {"bus tap label", 2,
       [](int *v) {
         int bus = -1, r = sed_askmacroclass(v, &bus);
         return r == 0 && bus == 1 ? 0 : -1;
       },
       0, 803},
      {"tag kind net area", 5, [](int *v) { return sed_asktagkind(v); }, 0, 5},
      {"tag kind cancel", 7, [](int *v) { return sed_asktagkind(v); }, -1, 99},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    pick(c.pick);
    int v = 99;
    EXPECT_EQ(c.ask(&v), c.result);
    EXPECT_EQ(v, c.value);
  }
}

}  // namespace
