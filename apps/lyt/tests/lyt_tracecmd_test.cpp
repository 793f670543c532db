// Trace commands on a loaded fixture board, run through the dispatcher with undo and redo:
// net n1 is a run of three traces through two vias (layer 0 (100, 100)-(500, 100), via, layer 1
// to (900, 100), via, layer 0 to (1300, 100)-(1300, 500)); net n2 has a three-point trace
// (100, 1000)-(500, 1000)-(500, 1400) and a two-point trace (2000, 1000)-(2400, 1000), both on
// layer 0. The padstack vt has copper on layers 0 and 1; the board's standard via definition
// is present only where a case asks for it.
#include "lyt_tracecmd.h"

#include <cmath>
#include <string>
#include <vector>

#include "ldm_items.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_undo.h"
#include "lyt_filesfx.h"
#include "lyt_menus.h"
#include "lyt_place.h"
#include "lyt_settabs1.h"
#include "vis_menu.h"
#include "vis_view.h"

namespace {

constexpr double kMm = 37.795275590551185;  // internal units per mm

// A live trace or via as text: "T<layer> w<width> x,y x,y ..." with " F" when fixed; "V x,y"
// with " F" when fixed.
using Items = std::vector<std::string>;

class TraceCmd : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_EQ(load(false), 0);
    vis_menureset();
    ASSERT_EQ(led_definemenus(), 0);
    lyt_tracecmdwire();
    lyt_fileswire();  // undo and redo (9003, 9004)
    lyt_placereset();
    vis_snap.off = 1;
    led_st().dynlimits = 0;
    vis_msgreset();
  }
  void TearDown() override {
    vis_menureset();
    FilesTest::TearDown();
  }
  int load(bool stdvia) {
    if (write(file_, stdvia) != 0 || loadboard() != 0) return -1;
    led_shellops().aftercmd = led_aftercmd;
    led_st().picklayer = 0;
    led_setlaycolor(0, 3);  // both signal layers visible (pickable)
    led_setlaycolor(1, 4);
    return led_aftercmd();
  }
  static int write(const std::string &f, bool stdvia) {
    if (ldmls::writelibrary(f) != 0) return -1;
    // Padstack vt: one pad with a copper circle of radius 20 on layers 0 and 1, and a drill.
    ldmfix::Toks vt = ldmfix::header(-50, -50, 50, 50);
    vt.add(ldmfix::part(true, "p", 0, 0, 0, 0, 0, "pt", false, 103));
    vt.add(ldmfix::drill(0, 0, 10, 1)).add(ldmfix::end());
    ldmfix::Toks pt = ldmfix::header(-20, -20, 20, 20);
    for (int layer : {0, 1})
      pt.add(ldmfix::poly(16, layer, 1, "", {{0, 20, 0}, {1, 0, 0}, {0, -20, 0}, {1, 0, 0}}));
    if (ldmfix::write(f, 102, "vt", vt) != 0 ||
        ldmfix::write(f, 103, "pt", pt.add(ldmfix::end())) != 0)
      return -1;
    ldmfix::Toks body;
    body.add(ldmfix::layers(2));
    body.add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
    body.add(ldmfix::drcdefaults(0)).add(ldmfix::font("std"));
    body.add(ldmfix::poly(16, -2, 3, "", ldmls::square(0, 0, 4000)));
    if (stdvia) body.add(ldmfix::viadef(0, "vt"));
    if (ldmfix::write(f, 100, "board", ldmls::layout(body)) != 0) return -1;
    ldmfix::Toks tr = ldmfix::via(true, 500, 100, 0, 0, 0, "vt", false, true, 1);
    tr.add(ldmfix::via(true, 900, 100, 0, 0, 0, "vt", false, true, 1));
    tr.add(ldmfix::line(17, 0, 10, 1, {{0, 100, 100}, {0, 500, 100}}));
    tr.add(ldmfix::line(17, 1, 10, 1, {{0, 500, 100}, {0, 900, 100}}));
    tr.add(ldmfix::line(17, 0, 10, 1, {{0, 900, 100}, {0, 1300, 100}, {0, 1300, 500}}));
    tr.add(ldmfix::line(17, 0, 10, 2, {{0, 100, 1000}, {0, 500, 1000}, {0, 500, 1400}}));
    tr.add(ldmfix::line(17, 0, 10, 2, {{0, 2000, 1000}, {0, 2400, 1000}}));
    if (ldmfix::write(f, 150, "board", tr.add(ldmfix::end())) != 0) return -1;
    if (ldmfix::write(f, 160, "board", ldmfix::drcparams(1, {})) != 0) return -1;
    if (ldmfix::write(f, 200, "board", ldmls::netlist()) != 0) return -1;
    return lyttest::storewithnets(f, "board");  // the traces touch no pin
  }
  static void esc() { mouse(0, 0, 0x20); }
  static Items items() {
    Items out;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (!e) continue;
      char b[64];
      std::string s;
      if (e->TYP == LDM_ITEM_LINE) {
        const auto *l = static_cast<const LdmLine *>(e->data);
        std::snprintf(b, sizeof b, "T%d w%g", l->LAYER, std::round(l->WIDTH * 100) / 100);
        s = b;
        for (int i = 0; i < l->PN; ++i) {
          std::snprintf(b, sizeof b, " %g,%g", double(l->P[i].x), double(l->P[i].y));
          s += b;
        }
      } else if (e->TYP == LDM_ITEM_UREF) {
        const auto *v = static_cast<const LdmVia *>(e->data);
        std::snprintf(b, sizeof b, "V %g,%g", double(v->X), double(v->Y));
        s = b;
      } else {
        continue;
      }
      if (n->flags & LDM_NODE_FIXED) s += " F";
      out.push_back(s);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  static LdmNode *nodeat(const std::string &text) {
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (!e || e->TYP != LDM_ITEM_LINE) continue;
      const auto *l = static_cast<const LdmLine *>(e->data);
      char b[64];
      std::snprintf(b, sizeof b, "%g,%g", double(l->P[0].x), double(l->P[0].y));
      if (text == b) return n;
    }
    return nullptr;
  }
  // Runs id, then undo and redo, checking the layout after each.
  void undoredo(int id, const Items &before, const Items &after) {
    EXPECT_EQ(items(), after) << id;
    run(9003);
    EXPECT_EQ(items(), before) << id << " undone";
    run(9004);
    EXPECT_EQ(items(), after) << id << " redone";
  }
};

const Items kBoard = {
    "T0 w10 100,100 500,100",
    "T0 w10 100,1000 500,1000 500,1400",
    "T0 w10 2000,1000 2400,1000",
    "T0 w10 900,100 1300,100 1300,500",
    "T1 w10 500,100 900,100",
    "V 500,100",
    "V 900,100",
};

TEST_F(TraceCmd, CornerDeleteStraightensOrDeletesTheTrace) {
  struct Case {
    double x, y;
    Items after;
    std::string msg;
  } cases[] = {
      {500,
       1000,
       {"T0 w10 100,100 500,100", "T0 w10 100,1000 500,1400", "T0 w10 2000,1000 2400,1000",
        "T0 w10 900,100 1300,100 1300,500", "T1 w10 500,100 900,100", "V 500,100", "V 900,100"},
       "Ecke geloescht."},
      {2000,
       1000,
       {"T0 w10 100,100 500,100", "T0 w10 100,1000 500,1000 500,1400",
        "T0 w10 900,100 1300,100 1300,500", "T1 w10 500,100 900,100", "V 500,100", "V 900,100"},
       "geloescht."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.x);
    ASSERT_EQ(load(false), 0);
    ASSERT_EQ(items(), kBoard);
    mouse(c.x, c.y);
    run(418);
    EXPECT_NE(std::string(vis_msgline.text).find(c.msg), std::string::npos) << vis_msgline.text;
    undoredo(418, kBoard, c.after);
  }
}

TEST_F(TraceCmd, CornerInsertMoveAndSplitRedrawTheRun) {
  struct Case {
    int id;
    double pickx, picky, x, y;
    std::string after;  // the n2 three-point trace afterwards
  } cases[] = {
      {401, 300, 1000, 300, 1200, "T0 w10 100,1000 300,1200 500,1000 500,1400"},
      {402, 500, 1000, 600, 1000, "T0 w10 100,1000 600,1000 500,1400"},
      {421, 500, 1000, 600, 1000, "T0 w10 100,1000 600,1000 500,1400"},  // then picks again
      // The split moves the half at the picked end out to the pointer.
      {405, 450, 1000, 300, 1100, "T0 w10 100,1000 300,1000 300,1100 500,1100 500,1400"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_EQ(load(true), 0);
    mouse(c.pickx, c.picky);
    mouse(c.x, c.y);
    if (c.id != 405) menu(0);  // "&Fertig"
    if (c.id == 421) esc();
    run(c.id);
    Items after = kBoard;
    after[1] = c.after;
    std::sort(after.begin(), after.end());
    undoredo(c.id, kBoard, after);
  }
}

TEST_F(TraceCmd, SegmentInsertAndDelete) {
  const Items bump = {"T0 w10 100,100 500,100",
                      "T0 w10 100,1000 200,1000 200,1100 400,1100 400,1000 500,1000 500,1400",
                      "T0 w10 2000,1000 2400,1000",
                      "T0 w10 900,100 1300,100 1300,500",
                      "T1 w10 500,100 900,100",
                      "V 500,100",
                      "V 900,100"};
  struct Case {
    const char *name;
    int id;
    int insmode;  // integer parameter 139: 1 the pick is the first position, 0 it is asked
    std::vector<std::pair<double, double>> points;  // the pick, then the positions asked
    Items after;
  } cases[] = {
      {"a bump 100 off the line, from the pick", 403, 1, {{200, 1000}, {400, 1100}}, bump},
      {"a bump 100 off the line, both positions asked",
       403,
       0,
       {{300, 1000}, {200, 1000}, {400, 1100}},
       bump},
      {"offset 0: the new points simplified away", 403, 1, {{200, 1000}, {400, 1000}}, kBoard},
      {"the first of two segments",
       406,
       1,
       {{300, 1000}},
       {"T0 w10 100,100 500,100", "T0 w10 2000,1000 2400,1000", "T0 w10 500,1000 500,1400",
        "T0 w10 900,100 1300,100 1300,500", "T1 w10 500,100 900,100", "V 500,100", "V 900,100"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(load(true), 0);
    *lyt_intparref(139) = c.insmode;
    for (const auto &p : c.points) mouse(p.first, p.second);
    run(c.id);
    EXPECT_EQ(vis_iactcount(), 0);  // every position queued was read
    Items after = c.after;
    std::sort(after.begin(), after.end());
    undoredo(c.id, kBoard, after);
  }
}

TEST_F(TraceCmd, TraceDeleteRunsThroughBothVias) {
  mouse(700, 100);  // the layer 1 trace between the vias
  run(407);
  EXPECT_EQ(std::string(vis_msgline.text), "Leiterbahn geloescht.");
  EXPECT_EQ(led_st().undo.pending, "Bahn loeschen 'n1'");
  undoredo(407, kBoard, {"T0 w10 100,1000 500,1000 500,1400", "T0 w10 2000,1000 2400,1000"});
}

int g_routerdel = 0;
int fakenetdel() { return ++g_routerdel, 0; }

TEST_F(TraceCmd, NetDeleteAsksAtTheThresholdAndKeepsAnchoredTraces) {
  const Items n2only = {"T0 w10 100,100 500,100", "T0 w10 900,100 1300,100 1300,500",
                        "T1 w10 500,100 900,100", "V 500,100", "V 900,100"};
  struct Case {
    int threshold;
    const char *answer;  // null: no question expected
    Items after;
  } cases[] = {
      {50, nullptr, n2only},  // two items, below the threshold
      {2, "j", n2only},       // at the threshold: asked, yes
      {2, "n", kBoard},       // no: nothing deleted
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.threshold);
    ASSERT_EQ(load(false), 0);
    *lyt_intparref(16) = c.threshold;
    mouse(2200, 1000);
    if (c.answer) answer(c.answer);
    run(408);
    if (c.after == kBoard) {
      EXPECT_EQ(items(), kBoard);
      continue;
    }
    EXPECT_EQ(std::string(vis_msgline.text), "Netz 'n2': 2 Leiterbahn(en), 0 Via(s) geloescht.");
    undoredo(408, kBoard, c.after);
  }
  // An anchored trace stays and is reported.
  ASSERT_EQ(load(false), 0);
  *lyt_intparref(16) = 50;
  nodeat("900,100")->flags |= LDM_NODE_GLUED;
  lyttest::boxes().clear();
  mouse(300, 100);
  run(408);
  EXPECT_EQ(lyttest::boxes(),
            (std::vector<std::string>{"1 verankerte(s) Bahnelement(e) nicht geloescht!"}));
  EXPECT_EQ(std::string(vis_msgline.text), "Netz 'n1': 2 Leiterbahn(en), 2 Via(s) geloescht.");
  undoredo(408, kBoard,
           {"T0 w10 100,1000 500,1000 500,1400", "T0 w10 2000,1000 2400,1000",
            "T0 w10 900,100 1300,100 1300,500"});
  // In router mode the router's own delete runs instead.
  led_shellops().netdelcmd = fakenetdel;
  led_st().routermode = 1;
  g_routerdel = 0;
  ASSERT_EQ(led_dispatch(408, 0), 0);
  led_st().routermode = 0;
  EXPECT_EQ(g_routerdel, 1);
}

TEST_F(TraceCmd, WidthByNetLeavesAnchoredTracesAndByTraceWidensTheRun) {
  nodeat("2000,1000")->flags |= LDM_NODE_GLUED;
  popup(1);  // "&Netz"
  answer("0.5");
  mouse(300, 1000);
  esc();
  run(411);
  const double w = std::round(0.5 * kMm * 100) / 100;
  char t[80];
  std::snprintf(t, sizeof t, "T0 w%g 100,1000 500,1000 500,1400", w);
  Items after = kBoard;
  after[1] = t;
  std::sort(after.begin(), after.end());
  undoredo(411, kBoard, after);
  // Trace mode: the whole run through both vias takes the width (a standard via is needed).
  ASSERT_EQ(load(true), 0);
  popup(0);  // "&Bahn"
  answer("0.5");
  mouse(700, 100);
  esc();
  run(411);
  Items run = {"T0 w10 100,1000 500,1000 500,1400", "T0 w10 2000,1000 2400,1000", "V 500,100",
               "V 900,100"};
  for (const char *pts :
       {"T0 w%g 100,100 500,100", "T0 w%g 900,100 1300,100 1300,500", "T1 w%g 500,100 900,100"}) {
    std::snprintf(t, sizeof t, pts, w);
    run.push_back(t);
  }
  std::sort(run.begin(), run.end());
  undoredo(411, kBoard, run);
}

TEST_F(TraceCmd, FixAndReleaseByTraceAndByNet) {
  // Trace mode: the whole run is stored again with fixed records (a standard via is needed).
  ASSERT_EQ(load(true), 0);
  popup(0);  // "&Bahn"
  mouse(700, 100);
  esc();
  run(409);
  const Items fixedrun = {"T0 w10 100,100 500,100 F",
                          "T0 w10 100,1000 500,1000 500,1400",
                          "T0 w10 2000,1000 2400,1000",
                          "T0 w10 900,100 1300,100 1300,500 F",
                          "T1 w10 500,100 900,100 F",
                          "V 500,100 F",
                          "V 900,100 F"};
  undoredo(409, kBoard, fixedrun);
  // Net mode releases them again, and fixes net n2.
  popup(1);
  mouse(300, 100);
  esc();
  run(410);
  EXPECT_EQ(items(), kBoard);
  popup(1);
  mouse(300, 1000);
  esc();
  run(409);
  undoredo(409, kBoard,
           {"T0 w10 100,100 500,100", "T0 w10 100,1000 500,1000 500,1400 F",
            "T0 w10 2000,1000 2400,1000 F", "T0 w10 900,100 1300,100 1300,500",
            "T1 w10 500,100 900,100", "V 500,100", "V 900,100"});
}

TEST_F(TraceCmd, WithoutStandardViaStoringCommandsLeaveTheLayout) {
  struct Case {
    int id;
    std::vector<int> popups;
    const char *width;
    std::vector<std::vector<double>> points;  // {x, y}
  } cases[] = {
      {409, {0}, nullptr, {{700, 100}}},
      {410, {0}, nullptr, {{700, 100}}},
      {411, {0}, "0.5", {{700, 100}}},
      {405, {}, nullptr, {{450, 1000}, {300, 1100}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_EQ(load(false), 0);
    for (int p : c.popups) popup(p);
    if (c.width) answer(c.width);
    for (const auto &p : c.points) mouse(p[0], p[1]);
    led_dispatch(c.id, 0);
    vis_clriactqueue();
    EXPECT_EQ(items(), kBoard);
  }
}

TEST_F(TraceCmd, HighlightCodesOfThePalette) {
  struct Case {
    LedPaletteHit hit;
    int code;
  } cases[] = {
      {{LED_PAL_COLOUR, 0}, 0},
      {{LED_PAL_COLOUR, 13}, 13},
      {{LED_PAL_PATTERN, 0}, 16},
      {{LED_PAL_PATTERN, 1}, 48},
      {{LED_PAL_PATTERN, 2}, 144},
      {{LED_PAL_PATTERN, 16 * 3 - 45}, 512 * 3 - 1424},
      {{LED_PAL_PATTERN, 499}, 15984},  // the last cell (and right of the row)
      // Column a, row r of the field: (16 (a mod 8) + r + 256 (a div 8)) 131072 + 17924096.
      {{LED_PAL_DIRECT, led_directcolour(0, 0, 0)}, 17924096},
      {{LED_PAL_DIRECT, led_directcolour(5, 3, 6)}, (16 * 3 + 6 + 256 * 5) * 131072 + 17924096},
      {{LED_PAL_DIRECT, led_directcolour(7, 7, 7)}, (16 * 7 + 7 + 256 * 7) * 131072 + 17924096},
      {{LED_PAL_NONE, 0}, -1},
      {{LED_PAL_PASS, 0}, -1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(lyt_highlcode(c.hit), c.code) << c.hit.kind << " " << c.hit.value;
}

TEST_F(TraceCmd, HighlightTogglesAndColoursNets) {
  const int n2 = 2;
  popup(0);  // "&Highlight Netze"
  mouse(300, 1000);
  esc();
  run(412);
  int colour = -1;
  ASSERT_GE(led_findhighl(n2, nullptr, &colour, 0), 0);
  EXPECT_EQ(colour, 0);
  EXPECT_EQ(std::string(vis_msgline.text), "Netzname : n2");
  popup(0);
  mouse(300, 1000);
  esc();
  run(412);
  int level = 0;
  EXPECT_TRUE(led_findhighl(n2, &level, nullptr, 0) < 0 || level == 0);
  // Colour mode: a click on a palette colour cell, then the net.
  const VisView &v = vis_view;
  double px = 0, py = 0;
  for (double fy = 0.70; fy < 1 && !px; fy += 0.005)
    for (double fx = 0; fx < 0.5 && !px; fx += 0.005)
      if (LedPaletteHit h = led_palettehit(fx, fy); h.kind == LED_PAL_COLOUR && h.value == 9)
        px = v.xmin + fx * (v.xmax - v.xmin), py = v.ymin + fy * (v.ymax - v.ymin);
  ASSERT_NE(px, 0);
  if (v.mirror) GTEST_SKIP() << "mirrored view";
  popup(1);
  mouse(px, py);
  mouse(300, 1000);
  esc();
  run(412);
  ASSERT_GE(led_findhighl(n2, nullptr, &colour, 0), 0);
  EXPECT_EQ(colour, 9);
  // Reset clears every highlight and the focus.
  led_st().highlfocus = 1;
  popup(2);
  run(412);
  EXPECT_LT(led_findhighl(n2, nullptr, nullptr, 0), 0);
  EXPECT_EQ(led_st().highlfocus, 0);
}

TEST_F(TraceCmd, StandardWidthsAreAskedAndStored) {
  popup(0);
  answer("0.4");
  run(810);
  EXPECT_NEAR(led_st().stdwidth, 0.4 * kMm, 1e-6);
  popup(1);
  answer("1.5");
  run(810);
  EXPECT_NEAR(lyt_widewidth(), 1.5 * kMm, 1e-6);
  popup(2);  // "%&Abbruch"
  run(810);
  EXPECT_NEAR(led_st().stdwidth, 0.4 * kMm, 1e-6);
}

}  // namespace
