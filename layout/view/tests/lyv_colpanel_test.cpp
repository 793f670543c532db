// Colour table panel and layer palette: the panel's answers typed as queued text (layers,
// commands, colour assignment, paging), its items per page and scan state, the used-layer scan
// and its marks, the load and save answers without buttons on a narrow work area, the palette's
// clicks (palette, direct colour and pattern cells with clamping, clicks handed back to the
// panel), the visibility toggle of a right-button choice, the samples and marks, and the pixel
// golden of page 2 in a wide window.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ldm_layer.h"
#include "ldm_net.h"
#include "led_colpanel.h"
#include "led_msg.h"
#include "led_names.h"
#include "lyv_board.h"
#include "utl_path.h"
#include "vis_cmd.h"
#include "vis_display.h"
#include "vis_iact.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_popup.h"
#include "vis_prompt.h"
#include "vis_textwin.h"

namespace {

using lyvtest::LyvTest;

constexpr int DOC = 1024;  // documentary layer codes 1024 + 16 d + side
constexpr int LEFT = 0x10, RIGHT = 0x20;

std::vector<std::pair<int, std::string>> g_loads;  // colour loads of the shell: mode, name
int g_saveas = 0;
int fakeload(int mode, const char *name) {
  g_loads.emplace_back(mode, name ? name : "");
  return 0;
}
int fakesaveas() {
  ++g_saveas;
  return 0;
}

class ColPanel : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    ldm_resetsetup();
    for (int k = 0; k < LDM_DOCLAYERS; ++k) ldm_setup.order[k] = k;
    ldm_elem.state.T = 1;
    vis_clriactqueue();
    vis_abortcount = 0;
    vis_msgline.text[0] = 0;
    vis_cmdin.buttons = 0;
    g_loads.clear();
    g_saveas = 0;
    led_shellops().loadcolors = fakeload;
    led_shellops().savecolors = fakesaveas;
    lyvtest::startscript();
  }
  void TearDown() override {
    vis_poprestore();
    vis_clriactqueue();
    vis_abortcount = 0;
    vis_entry.idlefn = nullptr;
    ldm_resetsetup();
    LyvTest::TearDown();
  }
  static void text(const char *t) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0), 0);
  }
  static void mouse(double x, double y, int state) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, state), 0);
  }
  // World position of screen fractions of the visible window.
  static double wx(double f) { return vis_view.xmin + f * (vis_view.xmax - vis_view.xmin); }
  static double wy(double f) { return vis_view.ymin + f * (vis_view.ymax - vis_view.ymin); }
  // A palette click at fractions (fx, fy) queued with the button state.
  static void click(double fx, double fy, int state = LEFT) { mouse(wx(fx), wy(fy), state); }
  // Runs the panel on queued answers.
  static int panel(const std::vector<const char *> &answers, int *layer) {
    vis_clriactqueue();
    for (const char *a : answers) text(a);
    return led_colorpanel(layer);
  }
  static std::string msg() { return vis_msgline.text; }
  // The items of a page as "row,col:text=answer" (texts and choices) and "row,col[field]=answer".
  static std::vector<std::string> show(const std::vector<LedPanelCell> &cells) {
    std::vector<std::string> out;
    for (const LedPanelCell &c : cells) {
      char pos[32];
      std::snprintf(pos, sizeof pos, "%g,%g", c.row, c.col);
      std::string s = pos;
      s += c.kind == LED_CELL_FIELD ? "[field]" : ":" + c.text;
      if (c.kind != LED_CELL_TEXT) s += "=" + c.answer;
      out.push_back(s);
    }
    return out;
  }
  static bool has(const std::vector<std::string> &v, const std::string &s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
  static bool anyanswer(const std::vector<LedPanelCell> &cells, const std::string &a) {
    return std::any_of(cells.begin(), cells.end(), [&](const LedPanelCell &c) {
      return c.kind != LED_CELL_TEXT && c.answer == a;
    });
  }
};

// ---- Answers ----------------------------------------------------------------------------------

TEST_F(ColPanel, LayerAnswersGiveTheirCodes) {
  struct Case {
    std::vector<const char *> answers;
    int result, layer;
  };
  const Case cases[] = {
      {{"p12"}, 0, 779},
      {{"P1"}, 0, 768},
      {{"d1sa"}, 0, DOC + 2},
      {{"D100S2"}, 0, DOC + 16 * 99 + 1},
      {{"1"}, 0, 0},
      {{"100"}, 0, 99},
      {{"a"}, 0, -1},
      {{"b"}, 0, -2},
      {{"u"}, 0, -4},
      {{"ps"}, 0, -5},
      {{"m"}, 0, -6},
      {{"dr"}, 0, -7},
      {{"hl"}, 0, -11},
      {{"dr0"}, 0, -12},
      {{"dr26"}, 0, -38},
      {{"x"}, 0, -39},
      {{"gl"}, 0, -40},
      // Not a layer: the panel is shown again and reads the next answer.
      {{"101", "5"}, 0, 4},
      {{"p13", "p0", "d0s1", "d101sa", "d1s3", "dr27", "c5", "7"}, 0, 6},
      {{""}, -1, 77},
      {{"\x03"}, -1, 77},
  };
  for (const Case &c : cases) {
    int layer = 77;
    EXPECT_EQ(panel(c.answers, &layer), c.result) << c.answers[0];
    EXPECT_EQ(layer, c.layer) << c.answers[0];
    EXPECT_EQ(vis_iactcount(), 0) << c.answers[0];
  }
  // An answer that normalises to nothing ends the panel with the message.
  int layer = 77;
  EXPECT_EQ(panel({"  "}, &layer), -1);
  EXPECT_EQ(msg(), "Ungueltige Lagenangabe!");
}

TEST_F(ColPanel, ColourAssignmentGivesEveryChosenLayerTheColour) {
  led_setlaycolor(6, 9);
  led_setlaycolor(3, 9);
  int layer = -100;
  EXPECT_EQ(panel({"f3", "1", "2", "p1", "fe", "7"}, &layer), 0);
  EXPECT_EQ(layer, 6);
  for (int code : {0, 1, 768}) EXPECT_EQ(led_getlaycolor(code), 3) << code;
  EXPECT_EQ(led_getlaycolor(6), 9);  // chosen after "fe"
  // A number outside 0..15 switches the assignment off.
  EXPECT_EQ(panel({"f7", "f16", "4"}, &layer), 0);
  EXPECT_EQ(layer, 3);
  EXPECT_EQ(led_getlaycolor(3), 9);
}

TEST_F(ColPanel, ChoiceStatusFromAQueuedAnswer) {
  int layer = 0;
  EXPECT_EQ(panel({"p12"}, &layer), 0);
  EXPECT_EQ(msg(), "Farbe/Muster fuer " + std::string(led_layername(779)) + " selektieren!");
  led_st().colstatus = "Farbe waehlen";
  EXPECT_EQ(panel({"3"}, &layer), 0);
  EXPECT_EQ(msg(), "Farbe waehlen");
}

TEST_F(ColPanel, LoadAndSaveTypedOnANarrowWorkArea) {
  int rows, cols;
  vis_textwinsize(&rows, &cols);
  ASSERT_LT(cols, 107);
  const std::string lyt = vistest::tmpdir() + "/lyt.dat";
  setenv("VUX_LYTLIB", lyt.c_str(), 1);
  unsetenv("VUX_ALTCONF");
  utl_pathreset();
  std::snprintf(led_colors().curname, sizeof led_colors().curname, "mine");
  led_setlaycolor(5, 11);
  int layer = 0;
  EXPECT_EQ(led_colorpanelpage(cols), LED_CP_SIGNAL);
  for (const char *a : {"lp", "sp", "sa"})
    EXPECT_FALSE(anyanswer(led_colorpanelcells(LED_CP_SIGNAL, rows, -1), a)) << a;
  EXPECT_EQ(panel({"lp", "sa", "sp", ""}, &layer), -1);
  ASSERT_EQ(g_loads.size(), 1u);
  EXPECT_EQ(g_loads[0].first, 2);
  EXPECT_EQ(g_saveas, 1);
  // "sp" stored the table under its name.
  led_setlaycolor(5, 2);
  ASSERT_EQ(led_loadcoltab("mine"), 0);
  EXPECT_EQ(led_getlaycolor(5), 11);
  // A failing save ends the panel with the database message.
  setenv("VUX_LYTLIB", vistest::tmpdir().c_str(), 1);  // a folder: no file to write
  utl_pathreset();
  vis_msgline.text[0] = 0;
  EXPECT_EQ(panel({"sp", "3"}, &layer), -1);
  EXPECT_NE(msg(), "");
  EXPECT_EQ(vis_iactcount(), 1);  // "3" not read
  setenv("VUX_LYTLIB", lyt.c_str(), 1);
  utl_pathreset();
}

// ---- Pages and items --------------------------------------------------------------------------

TEST_F(ColPanel, PageFollowsTheWorkAreaWidth) {
  struct Case {
    int mode, cols, page, startskept;
  };
  const Case cases[] = {
      {0, 40, 0, 1},  {1, 40, 1, 1},  {2, 40, 0, 0},  // leaving page 2 resets the starts
      {0, 106, 0, 1}, {0, 107, 2, 0},                 // entering page 2 resets them
      {2, 120, 2, 1}, {1, 120, 2, 0},
  };
  for (const Case &c : cases) {
    LedState &s = led_st();
    s.colpanelmode = c.mode, s.colpanelsig = 12, s.colpaneldoc = 7;
    EXPECT_EQ(led_colorpanelpage(c.cols), c.page) << c.mode << " " << c.cols;
    EXPECT_EQ(s.colpanelmode, c.page);
    EXPECT_EQ(s.colpanelsig, c.startskept ? 12 : 0) << c.mode << " " << c.cols;
    EXPECT_EQ(s.colpaneldoc, c.startskept ? 7 : 0) << c.mode << " " << c.cols;
  }
}

TEST_F(ColPanel, SignalPageItems) {
  // 12 rows: list rows 3..9, the palette colours in row 11.
  static LdmNet nets[1] = {};
  std::snprintf(nets[0].NAME, sizeof nets[0].NAME, "averylongnetname");
  nets[0].UNRPOOL = -1;
  ldm_net.nets = nets, ldm_net.nnets = 1;
  ldm_elem.state.pownet[1] = 0;
  std::vector<std::string> got = show(led_colorpanelcells(LED_CP_SIGNAL, 12, -1));
  ldm_net.nets = nullptr, ldm_net.nnets = 0;
  ldm_elem.state.pownet[1] = -1;
  for (const char *want : {"0,0:Farbtabelle:",     "1.8,0:Signallagen:",
                           "1.8,16:Versorgung:",   "1.8,32:Speziallagen:",
                           "0,16:-> Dok.-Lagen=d", "0,30:(Scan)=sc",
                           "0,37:(Ende)=",         "0,46:>=>",
                           "3,0:Signal 1=1",       "3,12[field]=1",
                           "4,0: Signal 2=2",      "9,0:Signal 7=7",
                           "3,16:Power 1=P1",      "4,16:averylongne=P2",
                           "4,28[field]=P2",       "3,32:Alle Lagen=a",
                           "4,32:Umrandung=b",     "5,32:Unroutes=u",
                           "6,32:Oberste Lage=ps", "9,32:Arbeitsber.=ws",
                           "9,44[field]=ws",       "11,0[field]=f0",
                           "11,45[field]=f15"})
    EXPECT_TRUE(has(got, want)) << want;
  for (const char *absent : {"0,44:<=<", "10,0:Signal 8=8", "0,13:", "3,11:*"})
    EXPECT_FALSE(has(got, absent)) << absent;
  // The top layer with a colour of its own; paged on, the columns follow the signal start.
  led_setlaycolor(-5, 4);
  led_st().colpanelsig = 14;
  got = show(led_colorpanelcells(LED_CP_SIGNAL, 12, 2));
  for (const char *want : {"0,44:<=<", "3,0:Signal 15=15", "3,32:Bohrung 'D'=dr4", "11,0[field]=fe",
                           "11,4:(Farbzuweisung Ende)=fe"})
    EXPECT_TRUE(has(got, want)) << want;
  EXPECT_FALSE(has(got, "3,16:Power 15=P15"));
  EXPECT_FALSE(has(got, "11,3[field]=f1"));
  led_st().colpanelsig = 0;
  got = show(led_colorpanelcells(LED_CP_SIGNAL, 12, -1));
  EXPECT_TRUE(has(got, "4,0:(Signal 2)=2"));
}

TEST_F(ColPanel, TopLayerFieldsShowTheSignalColour) {
  led_setlaycolor(1, 6);
  auto field = [](const std::string &answer) {
    for (const LedPanelCell &c : led_colorpanelcells(LED_CP_SIGNAL, 12, -1))
      if (c.kind == LED_CELL_FIELD && c.answer == answer) return c.colour;
    return -1000;
  };
  EXPECT_EQ(field("2"), led_laycolorfull(1));
  EXPECT_EQ(field("ps"), 0);  // no colour of its own
  led_setlaycolor(-5, 4);
  EXPECT_EQ(field("2") & 0xFF, 6);  // the signal layer's own colour
  EXPECT_EQ(field("ps") & 0xFF, 4);
  EXPECT_EQ(led_getlaycolor(1), 4);  // the top layer's own colour is back on
}

TEST_F(ColPanel, DocumentaryItemsByScanState) {
  // Built-in setup: layers 1 .. 10 named ("Bestueckungs&plan" first), the rest unnamed.
  std::vector<std::string> got = show(led_colorpanelcells(LED_CP_DOC, 8, -1));
  for (const char *want :
       {"1.8,0:Dokumentarlagen:", "1.8,20:Seite 1:", "1.8,29:Seite 2:", "1.8,38:Beide:",
        "0,14:-> Andere Lagen=s", "0,30:(Scan)=sc", "0,37:(Ende)=", "0,46:>=>",
        "3,0:Bestueckungsplan", "3,20:(1)=d1s1", "3,25[field]=d1s1", "3,29:(2)=d1s2",
        "3,38:(B)=d1sa", "3,43[field]=d1sa", "5,0:Bohrplan"})
    EXPECT_TRUE(has(got, want)) << want;
  EXPECT_EQ(led_doclisting(0).size(), 10u);
  EXPECT_EQ(led_doclisting(1).size(), 100u);
  // Scanned: all 100 listed, the unnamed ones by number; no "(Scan)".
  LedState &s = led_st();
  s.colscan = 1;
  s.colpaneldoc = 10;
  got = show(led_colorpanelcells(LED_CP_DOC, 8, -1));
  EXPECT_TRUE(has(got, "3,0:Dokumentarlage 11"));
  EXPECT_TRUE(has(got, "0,44:<=<"));
  EXPECT_FALSE(has(got, "0,30:(Scan)=sc"));
  // The listing order of the setup comes first.
  ldm_setup.order[0] = 2, ldm_setup.order[2] = 0;
  EXPECT_EQ(led_doclisting(0)[0], 2);
}

TEST_F(ColPanel, PagingMovesByTheListRows) {
  LedState &s = led_st();
  int layer;
  // Page 0 with queued answers pages by the rows of the last drawn area (rows0 - 5).
  vis_pop.rows0 = 12;
  EXPECT_EQ(panel({">", ">", ""}, &layer), -1);
  EXPECT_EQ(s.colpanelsig, 14);
  EXPECT_EQ(panel({"<", ""}, &layer), -1);
  EXPECT_EQ(s.colpanelsig, 7);  // exactly the previous page
  EXPECT_EQ(panel({"<", "<", ""}, &layer), -1);
  EXPECT_EQ(s.colpanelsig, 0);
  // Page 1 pages the documentary listing (10 named layers).
  EXPECT_EQ(panel({"d", ">", ""}, &layer), -1);
  EXPECT_EQ(s.colpanelmode, LED_CP_DOC);
  EXPECT_EQ(s.colpaneldoc, 7);
  EXPECT_EQ(panel({">", ""}, &layer), -1);
  EXPECT_EQ(s.colpaneldoc, 7);  // nothing after the last page
  EXPECT_EQ(panel({"s", ""}, &layer), -1);
  EXPECT_EQ(s.colpanelmode, LED_CP_SIGNAL);
}

// ---- Used layers ------------------------------------------------------------------------------

TEST_F(ColPanel, ScanMarksTheLayersInUse) {
  using namespace ldmitem;
  place(line(0, 10, {{100, 100}, {500, 100}}));
  place(line(1, 10, {{100, 200}, {500, 200}}));  // the top layer: "Oberste Lage" too
  place(ldmitem::poly(LDM_POLY_DOCLINE, DOC + 16 * 4 + 2, {{0, 0}, {100, 100}, {0, 100}}));
  place(ldmitem::poly(LDM_POLY_COPPER, 770, {{0, 0}, {100, 0}, {100, 100}}));
  place(ldmitem::text("T", 100, 300, 0, 1, LDM_LAYER_ORIGIN, 0));
  int d = drill(0, 0, 20);
  static_cast<LdmDrill *>(ldm_entry(d)->data)->CLASS = 3 | 0x80 | (5 << 8);
  int pad = ldmitem::poly(LDM_POLY_COPPER, -1, {{-50, -50}, {50, -50}, {50, 50}});
  int ps = macro(DDB_CLASS_LAYOUTPADSTACK, "ps");
  chain(ps, {pad, d});
  place(via(1000, 1000, 0, 0, 0, ps));
  place(via(2000, 1000, 0, 0, 1, ps));  // mirrored: the class of bits 8-12
  static LdmNet nets[2] = {};
  nets[0].UNRPOOL = -1, nets[1].UNRPOOL = 5;
  ldm_net.nets = nets, ldm_net.nnets = 2;
  ldm_elem.state.pownet[9] = 0;
  LedState &s = led_st();
  int layer;
  EXPECT_TRUE(anyanswer(led_colorpanelcells(LED_CP_SIGNAL, 12, -1), "sc"));
  EXPECT_EQ(panel({"sc", ""}, &layer), -1);
  ldm_net.nets = nullptr, ldm_net.nnets = 0;
  ldm_elem.state.pownet[9] = -1;
  EXPECT_EQ(s.colscan, 1);
  struct Mark {
    const char *what;
    const char *marks;
    int index, used;
  };
  const Mark marks[] = {
      {"signal 1", s.used.sig, 0, 1},         {"signal 2", s.used.sig, 1, 1},
      {"signal 3", s.used.sig, 2, 0},         {"top layer", s.used.spec, 4, 1},
      {"all layers", s.used.spec, 0, 1},      {"origin", s.used.spec, 8, 1},
      {"drills", s.used.spec, 6, 1},          {"class C", s.used.spec, 11 + 3, 1},
      {"class E", s.used.spec, 11 + 5, 1},    {"class D", s.used.spec, 11 + 4, 0},
      {"unroutes", s.used.spec, 3, 1},        {"outline", s.used.spec, 1, 0},
      {"power 3 item", s.used.pow, 2, 1},     {"power 10 net", s.used.pow, 9, 1},
      {"power 1", s.used.pow, 0, 0},          {"doc 5 both", s.used.doc, 3 * 4 + 2, 1},
      {"doc 5 side 1", s.used.doc, 3 * 4, 0},
  };
  for (const Mark &m : marks) EXPECT_EQ(m.marks[m.index], m.used) << m.what;
  // "(Scan)" is gone and every layer in use carries "*" before its field.
  std::vector<std::string> got = show(led_colorpanelcells(LED_CP_SIGNAL, 12, -1));
  EXPECT_FALSE(has(got, "0,30:(Scan)=sc"));
  for (const char *want : {"3,11:*", "4,11:*", "5,27:*", "3,43:*", "5,43:*", "6,43:*", "8,43:*"})
    EXPECT_TRUE(has(got, want)) << want;
  for (const char *absent : {"5,11:*", "3,27:*", "4,43:*"})
    EXPECT_FALSE(has(got, absent)) << absent;
  s.colpaneldoc = 4;
  got = show(led_colorpanelcells(LED_CP_DOC, 8, -1));
  EXPECT_TRUE(has(got, "3,42:*"));
  EXPECT_FALSE(has(got, "3,24:*"));
  // Once scanned, "sc" is no command: the panel reads on.
  EXPECT_EQ(panel({"sc", "2"}, &layer), 0);
  EXPECT_EQ(layer, 1);
  // The start of the next panel: scanned again with scan state 2, else back to 0 (no marks).
  s.used = LedState::UsedLayers{};
  s.colscan = 2;
  EXPECT_EQ(led_colorpanelstart(), 0);
  EXPECT_EQ(s.used.sig[1], 1);
  EXPECT_EQ(s.colscan, 2);
  s.colscan = 1;
  EXPECT_EQ(led_colorpanelstart(), 0);
  EXPECT_EQ(s.colscan, 0);
}

// ---- Palette ----------------------------------------------------------------------------------

TEST_F(ColPanel, PaletteClicksSetColourOrPattern) {
  const double pat = 0.9 / 35;  // width of a pattern cell
  struct Case {
    const char *what;
    double fx, fy;
    int colour, pattern;
    const char *msg;
  };
  const int direct0 = led_directcolour(0, 0, 0), direct7 = led_directcolour(7, 7, 7);
  const Case cases[] = {
      {"colour 0", 0.06, 0.76, 0, 1, ""},
      {"colour 15", 0.48, 0.88, 15, 1, ""},
      {"left of the palette", 0.01, 0.83, 8, 1, ""},
      {"right of the palette", 0.495, 0.76, 7, 1, ""},
      {"direct colour 0 0 0", 0.512, 0.752, direct0, 1, ""},
      {"direct colour 7 7 7", 0.948, 0.888, direct7, 1, ""},
      {"pattern 0", 0.06, 0.96, 9, 0, ""},
      {"pattern left of the cells", 0.01, 0.97, 9, 0, ""},
      {"pattern right of the cells", 0.99, 0.97, 9, 499, ""},
      {"pattern 3", 0.05 + 3.5 * pat, 0.95, 9, 3, ""},
      {"pattern 19", 0.05 + 4.5 * pat, 0.98, 9, 19, ""},
      {"between the blocks", 0.505, 0.80, 9, 1, "Kein Pickelement gefunden!"},
      {"preview strip", 0.3, 0.91, 9, 1, "Kein Pickelement gefunden!"},
  };
  for (const Case &c : cases) {
    led_setlaycolor(3, 9);
    led_setlaypattern(3, 1);
    vis_msgline.text[0] = 0;
    vis_clriactqueue();
    click(c.fx, c.fy);
    EXPECT_EQ(led_laypalette(3, 0), 0) << c.what;
    EXPECT_EQ(led_getlaycolor(3), c.colour) << c.what;
    EXPECT_EQ(led_getlaypattern(3), c.pattern) << c.what;
    EXPECT_EQ(msg(), c.msg) << c.what;
  }
  EXPECT_EQ(direct7, 0x20 | 15 << 16 | 15 << 12 | 15 << 8);
  // The right button cancels; pointer moves in between are no clicks.
  led_setlaycolor(3, 9);
  vis_clriactqueue();
  mouse(wx(0.06), wy(0.76), 0);
  click(0.06, 0.76, RIGHT);
  EXPECT_EQ(led_laypalette(3, 1), -1);
  EXPECT_EQ(led_getlaycolor(3), 9);
}

TEST_F(ColPanel, PaletteShowsHoveredColourAndMarks) {
  led_setlaycolor(3, 5);
  led_setlaypattern(3, 19);
  vis_clriactqueue();
  mouse(wx(0.512), wy(0.752), 0);  // over direct colour 0 0 0
  click(0.3, 0.91, RIGHT);
  std::vector<VisRecord> r = rec([] { EXPECT_EQ(led_laypalette(3, 0), -1); });
  bool hovered = false;
  for (const VisRecord &x : only(r, "fillrect"))
    hovered |= x.args[4] == led_directcolour(0, 0, 0) && std::fabs(x.args[1] - wy(0.895)) < 1e-6 &&
               std::fabs(x.args[3] - wy(0.915)) < 1e-6;
  EXPECT_TRUE(hovered);
  // Marks: 7-point arrows in palette cell 5 and in pattern cell 4 (code 19).
  std::vector<double> xs;
  for (const VisRecord &x : only(r, "drawpoly"))
    if (poly(x).n == 7) xs.push_back((poly(x).x0 + poly(x).x1) / 2);
  ASSERT_EQ(xs.size(), 2u);
  const double cw = 0.44 / 8, pw = 0.9 / 35;
  EXPECT_NEAR(xs[0], wx(0.05 + 5.5 * cw), 1e-3 * (vis_view.xmax - vis_view.xmin));
  EXPECT_NEAR(xs[1], wx(0.05 + 4.5 * pw), 1e-3 * (vis_view.xmax - vis_view.xmin));
}

TEST_F(ColPanel, RightButtonChoiceTogglesVisibility) {
  struct Case {
    int before, after;
  } cases[] = {{6, ~6}, {~6, 6}, {0, 15}};
  for (const Case &c : cases) {
    led_setlaycolor(8, c.before);
    vis_cmdin.buttons = 2;  // the last pointer input: the right button
    vis_clriactqueue();
    EXPECT_EQ(led_laypalette(8, 0), 0);
    EXPECT_EQ(led_getlaycolor(8), c.after) << c.before;
    EXPECT_EQ(vis_cmdin.buttons, 0);
  }
  vis_cmdin.buttons = 4;  // middle button
  EXPECT_EQ(led_laypalette(8, 0), 0);
  EXPECT_EQ(led_getlaycolor(8), ~15);
}

// Headless nobody can click: without a queued click the palette ends at once as cancelled,
// a queued text answer staying for the next prompt.
TEST_F(ColPanel, HeadlessPaletteWithoutClickDoesNotWait) {
  ASSERT_EQ(vis_headless(), 1);
  led_setlaycolor(3, 9);
  vis_clriactqueue();
  EXPECT_EQ(led_laypalette(3, 0), -1);
  text("5");
  EXPECT_EQ(led_laypalette(3, 0), -1);
  EXPECT_EQ(led_getlaycolor(3), 9);
  int kind = -1;
  char *t = nullptr;
  ASSERT_EQ(vis_peekiact(&kind, nullptr, nullptr, nullptr, &t, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(kind, VIS_IACT_TEXT);
  EXPECT_STREQ(t, "5");
  // A pointer move alone is no click either: the read after it does not wait.
  vis_clriactqueue();
  mouse(wx(0.3), wy(0.8), 0);
  EXPECT_EQ(led_laypalette(3, 0), -1);
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(ColPanel, ClickOnThePanelEndsThePaletteAndChoosesTheLayer) {
  // Draw the panel once (an answer typed while it waits) to find the world position of the
  // text of signal layer 2.
  double x = 0, y = 0;
  int layer = 0;
  lyvtest::play({[&] {
                   for (const VisChoice &c : vis_pop.work)
                     if (c.result == "2") {
                       const VisPopArea &a = vis_pop.area[0];
                       int col = a.left + (c.x1 + c.x2) / 2, row = a.bottom + (c.y1 + c.y2) / 2;
                       vis_pixtoworld(col, row, &x, &y);
                     }
                 },
                 lyvtest::key(PLQ_KEY_RETURN)});
  EXPECT_EQ(led_colorpanel(&layer), -1);
  ASSERT_GT(y, 0);
  // The palette of layer 3 gets a click on that text: handed back in front of the queue.
  vis_clriactqueue();
  mouse(x, y, LEFT);
  text("9");
  EXPECT_EQ(led_laypalette(2, 0), 0);
  int kind, state;
  double qx, qy;
  ASSERT_EQ(vis_peekiact(&kind, nullptr, &qx, &qy, nullptr, nullptr, nullptr, &state), 0);
  EXPECT_EQ(kind, VIS_IACT_MOUSE);
  EXPECT_EQ(state, LEFT);
  EXPECT_DOUBLE_EQ(qx, x);
  EXPECT_DOUBLE_EQ(qy, y);
  // The panel is drawn (no text answer first) and takes the click.
  vis_clriactqueue();
  mouse(x, y, LEFT);
  EXPECT_EQ(led_colorpanel(&layer), 0);
  EXPECT_EQ(layer, 1);
}

// ---- Samples ----------------------------------------------------------------------------------

TEST_F(ColPanel, PatternSamples) {
  struct Case {
    int style, colour;
    std::vector<std::string> ops;
    int mode;  // drawrect style or drawpoly fill mode
  };
  const Case cases[] = {
      {0, 4, {"drawrect"}, 0},
      {1, 4, {"drawrect"}, 1},
      {2, 4, {"drawline", "drawline", "drawline", "drawline"}, -1},
      {3, 4, {"drawpoly"}, 3},
      {34, 4, {"drawpoly"}, 499},
      {5, 0, {}, -1},
  };
  for (const Case &c : cases) {
    std::vector<VisRecord> r = rec([&] { led_drawpattern(0, 0, 300, 90, c.style, c.colour); });
    std::vector<std::string> ops;
    for (const VisRecord &x : r) ops.push_back(x.op);
    EXPECT_EQ(ops, c.ops) << c.style;
    if (c.mode >= 0 && !r.empty()) {
      EXPECT_EQ(int(r[0].args[r[0].op == "drawrect" ? 4 : 0]), c.mode);
    }
  }
  std::vector<VisRecord> r = rec([] { led_drawpattern(0, 0, 300, 90, 2, 4); });
  EXPECT_DOUBLE_EQ(r[0].args[0], 100);  // lines at one and two thirds
  EXPECT_DOUBLE_EQ(r[3].args[1], 60);
  r = rec([] { led_drawpattern(0, 0, 300, 90, 10, 4); });
  EXPECT_EQ(int(r[0].args[2]), 2);  // pattern fills in draw mode 2
}

TEST_F(ColPanel, PaletteMarkIsAnArrowInsideTheSegment) {
  std::vector<VisRecord> r = rec([] { led_drawpalettemark(15, 0, 0, 0, 1000, 100, 3); });
  ASSERT_EQ(r.size(), 1u);
  Poly p = poly(r[0]);
  EXPECT_EQ(p.n, 7);
  EXPECT_EQ(p.mode, 0);
  EXPECT_EQ(p.colour, 15);
  EXPECT_EQ(p.rop, 3);
  EXPECT_NEAR(p.y0, 100, 1e-3);  // a tenth inside both ends
  EXPECT_NEAR(p.y1, 900, 1e-3);
  EXPECT_NEAR(p.x1 - p.x0, 100, 1e-3);                     // the head as wide as the width
  EXPECT_NEAR(std::fabs(r[0].args[4 + 3 * 0]), 20, 1e-3);  // the shaft 0.4 x width
  EXPECT_NEAR(r[0].args[4 + 3 * 6], -r[0].args[4 + 3 * 0], 1e-3);
  EXPECT_TRUE(rec([] { led_drawpalettemark(0, 0, 0, 0, 1000, 100, 3); }).empty());
  EXPECT_TRUE(rec([] { led_drawpalettemark(15, 5, 5, 5, 5, 100, 3); }).empty());
}

// ---- Golden -------------------------------------------------------------------------------------

TEST_F(ColPanel, GoldenPage2InAWideWindow) {
  int w = vis_main.clientw, h = vis_main.clienth;
  ASSERT_TRUE(vistest::resizewindow(1040, 560));
  vis_drawframescene(0);
  lyvtest::view(2000, 2000, 0.04, 1);
  vis_clearscreen();
  vis_clrmsg();
  int rows, cols;
  vis_textwinsize(&rows, &cols);
  EXPECT_GE(cols, 107);
  // A colour file with the tables "a", "b" and "c"; "b" is the current one.
  const std::string lyt = vistest::tmpdir() + "/golden-lyt.dat";
  std::filesystem::remove(lyt);
  setenv("VUX_LYTLIB", lyt.c_str(), 1);
  unsetenv("VUX_ALTCONF");
  utl_pathreset();
  for (const char *name : {"a", "b", "c"}) ASSERT_EQ(led_savecoltab(name, "", "", 0), 0);
  std::snprintf(led_colors().curname, sizeof led_colors().curname, "b");
  led_setlaycolor(3, 12);
  led_setlaypattern(3, 19);
  led_setlaycolor(768, led_directcolour(7, 3, 0));
  std::vector<std::string> answers;
  int layer = 0;
  lyvtest::play({[&] {
                   vistest::expectgolden("lyv_colpanel");
                   for (const VisChoice &c : vis_pop.work) answers.push_back(c.result);
                 },
                 lyvtest::key(PLQ_KEY_RETURN)});
  EXPECT_EQ(led_colorpanel(&layer), -1);
  EXPECT_EQ(led_st().colpanelmode, LED_CP_BOTH);
  for (const char *a : {"lp", "p<", "p>", "sp", "sa", "d1s1", "P1", "a", "f15", ""})
    EXPECT_NE(std::find(answers.begin(), answers.end(), a), answers.end()) << a;
  EXPECT_TRUE(vistest::resizewindow(w, h));
  vis_relayout();
}

}  // namespace
