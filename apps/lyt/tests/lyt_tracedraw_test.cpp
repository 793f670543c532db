// Interactive trace drawing on a loaded board (two signal layers; part u1 with through-hole
// pins 1 (net n1) at (700, 1000) and 2 (net n2) at (1300, 1000); padstack via1 with copper on
// layers 0 and 1 as standard via): points, the automatic bend, starts on pins, layer changes,
// the popup menu, the offset list, the default via from "DEFVIA_LYT" and the conflict modes,
// answered by queued and synthesized interactions.
#include "lyt_tracedraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "drc.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_segmove.h"
#include "led_undo.h"
#include "lyt_filesfx.h"
#include "lyt_menus.h"
#include "lyt_trace.h"
#include "lyt_via.h"
#include "lyv_inputfx.h"
#include "uli.h"
#include "vis_entry.h"
#include "vis_menu.h"
#include "vis_view.h"

namespace {

using ldmtok::Toks;
using lyttest::boxes;

constexpr char kNoVia[] = "Kein Via fuer diesen Lagenwechsel, benutze Standardvia!";

// The library: part dip14 with pins 1 and 2 (padstack via1), via1 with pad pad1, pad1 with
// copper circles on layers 0 and 1 (a through-hole pad).
int writelib(const std::string &file) {
  Toks dip = ldmfix::header(-500, -500, 500, 500);
  dip.add(ldmfix::part(true, "1", -300, 0, 0, 0, 0, "via1", false, 102));
  dip.add(ldmfix::part(true, "2", 300, 0, 0, 0, 0, "via1", false, 102));
  dip.add(ldmfix::end());
  Toks via = ldmfix::header(-50, -50, 50, 50);
  via.add(ldmfix::part(true, "p", 0, 0, 0, 0, 0, "pad1", false, 103));
  via.add(ldmfix::drill(0, 0, 10, 1)).add(ldmfix::end());
  Toks pad = ldmfix::header(-20, -20, 20, 20);
  for (int layer : {0, 1})
    pad.add(ldmfix::poly(16, layer, 1, "", {{0, 20, 0}, {1, 0, 0}, {0, -20, 0}, {1, 0, 0}}));
  pad.add(ldmfix::end());
  if (ldmfix::write(file, 101, "dip14", dip) != 0) return -1;
  if (ldmfix::write(file, 102, "via1", via) != 0) return -1;
  return ldmfix::write(file, 103, "pad1", pad);
}

// The board; stdvia: via1 is a standard via (else a via definition of another kind).
int makeboard(const std::string &f, bool stdvia, const Toks &traces) {
  if (writelib(f) != 0) return -1;
  Toks t;
  t.add(ldmfix::layers(2));
  t.add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
  t.add(ldmfix::drcdefaults(0)).add(ldmfix::font("std"));
  t.add(ldmfix::poly(16, -2, 3, "", ldmls::square(0, 0, 4000)));
  t.add(ldmfix::viadef(stdvia ? 0 : 1, "via1"));
  t.add(ldmfix::part(true, "u1", 1000, 1000, 0, 0, 0, "dip14"));
  if (ldmfix::write(f, 100, "board", ldmls::layout(t)) != 0) return -1;
  if (ldmfix::write(f, 150, "board", traces) != 0) return -1;
  if (ldmfix::write(f, 160, "board", ldmfix::drcparams(1, {})) != 0) return -1;
  return ldmfix::write(f, 200, "board", ldmls::netlist());
}

class Draw : public lyttest::FilesTest {
 protected:
  void SetUp() override { FilesTest::SetUp(); }
  void load(bool stdvia = true, Toks traces = Toks().add(ldmfix::end())) {
    ASSERT_EQ(makeboard(file_, stdvia, traces), 0);
    ASSERT_EQ(loadboard(), 0) << (boxes().empty() ? std::string() : boxes().back())
                              << vis_msgline.text;
    led_shellops().aftercmd = led_aftercmd;
    vis_menureset();
    ASSERT_EQ(led_definemenus(), 0);
    led_st().anglefree = 1;
    led_st().octagonal = 0;
    led_st().picklayer = 0;
    led_st().stdwidth = 12;
    vis_snap.off = 1;
    savedidle_ = vis_entry.idlefn;
    lyvtest::startscript();  // a wait without input fails instead of hanging
    for (int n : {109, 114, 116, 131, 132, 133}) *lyt_intparref(n) = 0;
    lyttest::calls().clear();
    vis_msgreset();
  }
  void TearDown() override {
    if (savedidle_) vis_entry.idlefn = savedidle_;
    vis_menureset();
    LedTraceWork &w = led_tracework();
    led_tpfree(&w.pts, &w.count);
    w.capacity = 0;
    FilesTest::TearDown();
  }
  // The entry of the popup's layer line of signal layer code (-1 none).
  static int layerline(int code) {
    for (int i = 0; i < ldm_setup.nsig; ++i)
      if (ldm_setup.sig[i].code == code) return 3 + i;
    return -1;
  }
  static int nlines() { return ldm_setup.nsig; }
  // One drawing as the new-trace command runs it; *result the engine's answer.
  int draw(int startidx = -1, int replay = 0, int *more = nullptr) {
    const int r = incommand(400, [&] {
      led_undocommit();
      return led_drawtrace(startidx, 0, -1, -16384, -1, 0, 0, replay, more);
    });
    EXPECT_EQ(led_aftercmd(), 0);  // as after every command: the next one opens a new level
    return r;
  }
  // The live traces and vias: "T<layer> w<width> net<tree> x,y ..." and "V x,y".
  static std::vector<std::string> items() {
    std::vector<std::string> out;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      char b[96];
      if (e->TYP == LDM_ITEM_LINE) {
        const auto *l = static_cast<const LdmLine *>(e->data);
        std::snprintf(b, sizeof b, "T%d w%g", l->LAYER, std::round(l->WIDTH * 100) / 100);
        std::string s = b;
        for (int k = 0; k < l->PN; ++k) {
          std::snprintf(b, sizeof b, " %g,%g", double(l->P[k].x), double(l->P[k].y));
          s += b;
        }
        out.push_back(s);
      } else if (e->TYP == LDM_ITEM_UREF && ldm_entry(e->REF) &&
                 static_cast<const LdmMacro *>(ldm_entry(e->REF)->data)->CLASS == 102) {
        const auto *v = static_cast<const LdmVia *>(e->data);
        std::snprintf(b, sizeof b, "V %g,%g", double(v->X), double(v->Y));
        out.push_back(b);
      }
    }
    return out;
  }
  static std::vector<std::string> traces() {
    std::vector<std::string> out;
    for (const std::string &s : items())
      if (s[0] == 'T' || s[0] == 'V') out.push_back(s);
    return out;
  }
  static std::string w(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "w%g", std::round(v * 100) / 100);
    return b;
  }
  // Between the cases of a table: the board loaded again.
  void TearDownBoard() {
    vis_entry.idlefn = savedidle_;
    savedidle_ = nullptr;
    vis_menureset();
    vis_clriactqueue();
    ldm_discard();
  }
  int (*savedidle_)() = nullptr;
};

// The points of the trace added since before, relative to (ox, oy).
std::string added(const std::vector<std::string> &before, const std::vector<std::string> &after) {
  std::string out;
  for (const std::string &s : after)
    if (std::find(before.begin(), before.end(), s) == before.end())
      out += (out.empty() ? "" : "|") + s;
  return out;
}

TEST_F(Draw, AutomaticBendOnlyOffTheAxesAndDiagonalsAndOnlyForPointerInput) {
  struct Case {
    const char *what;
    double dx, dy;  // the click relative to the last point
    bool pointer;
    std::vector<std::pair<double, double>> want;  // relative to the last point
  } cases[] = {
      {"30 right, 10 up: bend 20 right at the old height",
       30,
       10,
       true,
       {{0, 0}, {20, 0}, {30, 10}}},
      {"30 right, 30 up: diagonal, no bend", 30, 30, true, {{0, 0}, {30, 30}}},
      {"a queued position that suspends snapping: no bend", 30, 10, false, {{0, 0}, {30, 10}}},
  };
  load();
  const double mx = 2000, my = 2000;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    led_st().anglefree = 0;
    led_st().octagonal = 1;
    *lyt_intparref(5) = 1;  // the axis-parallel leg first
    led_st().stdwidth = 12;
    const double x0 = mx - c.dx, y0 = my - c.dy;
    mouse(x0, y0);
    // A pointer position (option 0) or one that suspends snapping (option 2, the raw mark).
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, mx, my, nullptr, c.pointer ? 0 : 2, 0, 0x10), 0);
    menu(0);  // "&Fertig"
    const std::vector<std::string> before = traces();
    ASSERT_EQ(draw(), 0);
    EXPECT_EQ(vis_iactcount(), 0);
    std::string want = "T0 w12";
    for (const auto &p : c.want) {
      char b[64];
      std::snprintf(b, sizeof b, " %g,%g", double(float(x0 + p.first)),
                    double(float(y0 + p.second)));
      want += b;
    }
    EXPECT_EQ(added(before, traces()), want);
  }
}

TEST_F(Draw, StartOnAPinTakesNetLayerAndRuleWidthAndAThroughHoleLayerChangeAddsNoVia) {
  load();
  led_st().stdwidth = 12;
  const int n1 = ldm_findnetnum(1);
  ASSERT_GE(n1, 0);
  const double rule = drc_mindist(6, n1);
  const std::string width = w(rule > 1e-20 ? rule : 12);
  // Start on pin 1 (net n1; the pick answers its pad on the top layer 1), one point up.
  mouse(700, 1000);
  mouse(700, 1500);
  menu(0);
  ASSERT_EQ(draw(), 0);
  EXPECT_EQ(traces(), std::vector<std::string>{"T1 " + width + " 700,1000 700,1500"});
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (const LdmLine *l = lyt_nodeline(n)) {
      EXPECT_EQ(l->TREE, 1);
    }
  EXPECT_EQ(lyttest::ncalls("prog 1 16398@0"), 1);  // "_trc" with the nesting lowered
  // The layer changes right after the first point on the pin: the start point changes layer.
  ASSERT_GE(layerline(0), 0);
  mouse(1300, 1000);
  menu(layerline(0));
  mouse(1300, 1500);
  menu(0);
  ASSERT_EQ(draw(), 0);
  const std::vector<std::string> t = traces();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[1].substr(0, 3), "T0 ");
  EXPECT_NE(t[1].find("1300,1000 1300,1500"), std::string::npos) << t[1];
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Draw, LayerChangeOnTheWayGivesTwoTracesAndAVia) {
  load();
  ASSERT_GE(layerline(1), 0);
  mouse(2000, 2000);
  mouse(2500, 2000);
  menu(layerline(1));
  mouse(2500, 2500);
  menu(0);
  ASSERT_EQ(draw(), 0);
  EXPECT_EQ(items(), (std::vector<std::string>{"T0 w12 2000,2000 2500,2000",
                                               "T1 w12 2500,2000 2500,2500", "V 2500,2000"}));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Draw, ArcNeedsAStartCornerAndProjectsItsEndOntoTheCircle) {
  load();
  menu(nlines() + 12);  // "%Bogen &links" without a point: warning, nothing changes
  mouse(2000, 2000);
  menu(nlines() + 12);  // now an arc of sense 1
  mouse(2000, 2500);    // its centre
  mouse(2600, 2500);    // its end, moved onto the circle through the start
  menu(0);
  ASSERT_EQ(draw(), 0);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Kreisbogen Startpunkt fehlt!"});
  std::vector<std::string> got;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (const LdmLine *l = lyt_nodeline(n))
      for (int k = 0; k < l->PN; ++k) {
        char b[48];
        std::snprintf(b, sizeof b, "%g,%g/%d", double(l->P[k].x), double(l->P[k].y), l->P[k].type);
        got.push_back(b);
      }
  EXPECT_EQ(got, (std::vector<std::string>{"2000,2000/0", "2000,2500/1", "2500,2500/0"}));
}

TEST_F(Draw, LayerChangeWithoutAViaWarnsAndUsesTheStandardVia) {
  load();
  // A layer line of a layer that via1 does not reach.
  int line = -1;
  for (int i = 0; i < ldm_setup.nsig; ++i)
    if (ldm_setup.sig[i].code >= 2) line = 3 + i;
  ASSERT_GE(line, 0) << "setup without a third signal layer";
  mouse(2000, 2000);
  mouse(2000, 2500);
  menu(line);
  mouse(2500, 2500);
  menu(0);
  ASSERT_EQ(draw(), 0);
  EXPECT_EQ(boxes(), std::vector<std::string>{kNoVia});
}

TEST_F(Draw, BackOnAnEmptyBufferEndsWithoutStoringOrEvent) {
  load();
  const std::vector<std::string> before = traces();
  menu(1);  // "&Zurueck"
  EXPECT_EQ(draw(), 0);
  EXPECT_EQ(traces(), before);
  EXPECT_EQ(lyttest::ncalls("prog"), 0);
  // "&Zurueck" after two points removes the second; the first stays.
  mouse(2000, 2000);
  mouse(2500, 2000);
  menu(1);
  mouse(2000, 2600);
  menu(0);
  ASSERT_EQ(draw(), 0);
  EXPECT_EQ(traces(), std::vector<std::string>{"T0 w12 2000,2000 2000,2600"});
}

TEST_F(Draw, CoincidentPointsMergeAndADoubleClickEnds) {
  struct Case {
    const char *what;
    int dblend;
    std::vector<std::pair<double, double>> clicks;
    bool fertig;
    std::string want;
  } cases[] = {
      {"two clicks on one spot leave one point",
       0,
       {{2000, 2000}, {2500, 2000}, {2500, 2000}, {2500, 2500}},
       true,
       "T0 w12 2000,2000 2500,2000 2500,2500"},
      {"the double click ends the drawing",
       1,
       {{2000, 2000}, {2500, 2000}, {2500, 2000}},
       false,
       "T0 w12 2000,2000 2500,2000"},
  };
  load();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    led_st().stdwidth = 12;
    *lyt_intparref(114) = c.dblend;
    const std::vector<std::string> before = traces();
    for (const auto &p : c.clicks) mouse(p.first, p.second);
    if (c.fertig) menu(0);
    ASSERT_EQ(draw(), 0);
    EXPECT_EQ(vis_iactcount(), 0);
    EXPECT_EQ(added(before, traces()), c.want);
    ASSERT_EQ(led_cmdundo(), 0);
    EXPECT_EQ(traces(), before);
    ASSERT_EQ(led_cmdredo(), 0);
    EXPECT_EQ(added(before, traces()), c.want);
    ASSERT_EQ(led_cmdundo(), 0);
  }
}

TEST_F(Draw, OffsetListRecordsTwentyAndReplaysACornerMove) {
  load();
  led_st().stdwidth = 12;
  auto twopoints = [] {
    LedTraceWork &wk = led_tracework();
    for (int k = 0; k < 2; ++k) {
      const int i = led_tpadd(&wk.pts, &wk.count, &wk.capacity);
      wk.pts[i].x = float(1000 + 1000 * k), wk.pts[i].y = 3000, wk.pts[i].width = 12;
    }
  };
  // 21 points while recording: recording is off afterwards.
  twopoints();
  vis_pointer.x = 1500, vis_pointer.y = 3000;
  for (int k = 0; k < 21; ++k) mouse(1500 + 10 * k, 3200 + 10 * (k % 2));
  menu(0);
  ASSERT_EQ(draw(1), 0);
  EXPECT_EQ(led_traceoffsets().count, -1);
  // One corner moved by (0, 300) from the base point, then replayed from another base.
  twopoints();
  vis_pointer.x = 1500, vis_pointer.y = 3000;
  mouse(1500, 3300);
  menu(0);
  ASSERT_EQ(draw(1), 0);
  const LedTraceOffsets &o = led_traceoffsets();
  ASSERT_EQ(o.count, 1);
  EXPECT_DOUBLE_EQ(o.dx[0], 0);
  EXPECT_DOUBLE_EQ(o.dy[0], 300);
  const std::vector<std::string> before = traces();
  LedTraceWork &wk = led_tracework();
  for (int k = 0; k < 2; ++k) {
    const int i = led_tpadd(&wk.pts, &wk.count, &wk.capacity);
    wk.pts[i].x = float(1000 + 1000 * k), wk.pts[i].y = 500, wk.pts[i].width = 12;
  }
  led_traceoffsets().basex = 1500, led_traceoffsets().basey = 500;
  ASSERT_EQ(draw(1, 1), 0);
  EXPECT_EQ(vis_iactcount(), 0);
  EXPECT_EQ(added(before, traces()), "T0 w12 1000,500 1500,800 2000,500");
}

TEST_F(Draw, MissingStandardViaIsTakenFromDefviaLyt) {
  load(false);
  ASSERT_EQ(led_viadefpstk(0), -1);
  UliCell *c = uli_cellalloc();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(uli_setstr(c, "VIA1 spare"), 0);
  ASSERT_EQ(uli_varsetcell("DEFVIA_LYT", c), 0);
  uli_cellfree(&c);
  mouse(2000, 2000);
  mouse(2500, 2000);
  menu(0);
  ASSERT_EQ(draw(), 0);
  const int ps = led_viadefpstk(0);
  ASSERT_GE(ps, 0);
  EXPECT_STREQ(static_cast<const LdmMacro *>(ldm_entry(ps)->data)->NAME, "via1");
  EXPECT_EQ(traces(), std::vector<std::string>{"T0 w12 2000,2000 2500,2000"});
}

TEST_F(Draw, ConflictModes) {
  // A trace of net n2 (from pin 2) that the new trace crosses.
  const Toks other =
      Toks()
          .add(ldmfix::line(17, 1, 10, 2, {{0, 1300, 1000}, {0, 1300, 2500}, {0, 3000, 2500}}))
          .add(ldmfix::end());
  struct Case {
    const char *what;
    int mode, answer;  // answer: popup entry for mode -1
    int kept;          // 0 the crossed trace deleted, 1 kept whole, 2 cut into pieces
  } cases[] = {
      {"ask, ignore", -1, 0, 1},  {"ask, delete", -1, 1, 0}, {"ask, segments", -1, 2, 2},
      {"ask, cut out", -1, 3, 2}, {"ask, abort", -1, 4, 1},  {"delete", 1, -1, 0},
      {"segments", 2, -1, 2},     {"cut out", 3, -1, 2},     {"ignore", 0, -1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    load(true, other);
    *lyt_intparref(131) = c.mode;
    led_st().picklayer = 1;
    const std::string old = "T1 w10 1300,1000 1300,2500 3000,2500";
    mouse(2500, 2000);
    mouse(2500, 3000);
    menu(0);
    if (c.answer >= 0) popup(c.answer);
    ASSERT_EQ(draw(), 0);
    EXPECT_EQ(vis_iactcount(), 0);
    std::vector<std::string> rest;
    for (const std::string &s : traces())
      if (s.find("2500,2000 2500,3000") == std::string::npos) rest.push_back(s);
    if (c.kept == 1) {
      EXPECT_EQ(rest, std::vector<std::string>{old});
    }
    if (c.kept == 0) {
      EXPECT_TRUE(rest.empty()) << rest.size();
    }
    if (c.kept == 2) {
      EXPECT_FALSE(rest.empty());
      for (const std::string &s : rest) EXPECT_NE(s, old);
    }
    EXPECT_EQ(*lyt_intparref(112), 0);
    TearDownBoard();
  }
}
TEST_F(Draw, NewTraceCommandDrawsOneUndoStepPerTraceAndGoesOnAfterDoneAndNew) {
  load();
  lyt_tracedrawwire();
  mouse(2000, 2000);
  mouse(2500, 2000);
  menu(2);  // "Fertig &+ Neu"
  mouse(2000, 2500);
  mouse(2500, 2500);
  menu(0);
  run(400);
  const std::vector<std::string> both = {"T0 w12 2000,2000 2500,2000",
                                         "T0 w12 2000,2500 2500,2500"};
  EXPECT_EQ(traces(), both);
  ASSERT_EQ(led_cmdundo(), 0);
  EXPECT_EQ(traces(), std::vector<std::string>{both[0]});
  ASSERT_EQ(led_cmdundo(), 0);
  EXPECT_TRUE(traces().empty());
  ASSERT_EQ(led_cmdredo(), 0);
  ASSERT_EQ(led_cmdredo(), 0);
  EXPECT_EQ(traces(), both);
  // The fixed form marks the new trace fixed; an abort leaves nothing.
  mouse(1000, 3000);
  mouse(1500, 3000);
  menu(0);
  run(419);
  int fixed = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (lyt_nodeline(n)) fixed += n->flags & 1;
  EXPECT_EQ(fixed, 1);
  mouse(1000, 3500);
  menu(nlines() + 17);  // "%&Abbruch" (action 18)
  run(400);
  EXPECT_EQ(traces().size(), 3u);
}

}  // namespace
