// The polygon input on the loaded fixture board (workspace 0..5000 x 0..4000; the board outline
// first in the item list), driven by queued pointer points and popup picks, and for the
// automatic corners by synthesized pointer clicks: finishing and dropping, double selection,
// backward drawing with arcs and the radial projection, the full circle of a documentary line,
// the symmetric completions, the rescue of an invalid area as a documentary line, the kind that
// follows a layer change, closed documentary lines and the corner table.
#include "lyt_poly.h"

#include <cmath>
#include <string>
#include <vector>

#include "ldm_layer.h"
#include "ldm_table.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_filesfx.h"
#include "lyt_menus.h"
#include "lyv_inputfx.h"
#include "vis_entry.h"
#include "vis_menu.h"
#include "vis_view.h"

namespace {

constexpr int DOC = 1024;        // documentary layer 1, side 1
constexpr int DOC2 = 1024 + 16;  // documentary layer 2, side 1
constexpr int kPop101Done = 0, kBack = 1, kDoneNew = 2, kArcLeft = 5, kDir = 7, kAngleDir = 8;
constexpr int kSymX = 9, kSymY = 10, kSymXY = 11, kSymRot = 12, kAbort = 14;
constexpr int k162Layer = 7;

struct P {
  double x, y;
  int type = 0;
  bool operator==(const P &o) const {
    return std::fabs(x - o.x) < 1e-3 && std::fabs(y - o.y) < 1e-3 && type == o.type;
  }
};
void PrintTo(const P &p, std::ostream *os) {
  *os << "(" << p.x << ", " << p.y << ", " << p.type << ")";
}

class Poly : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(loadfixture());
    vis_menureset();
    ASSERT_EQ(led_definemenus(), 0);
    lyt_polyreset();
    led_st().anglefree = 1;
    led_st().octagonal = 0;
    vis_snap.off = 1;
    savedidle_ = vis_entry.idlefn;
    lyvtest::startscript();  // a wait without input fails instead of hanging
    *lyt_intparref(109) = 0;
    *lyt_intparref(114) = 0;
    *lyt_intparref(12) = 2;
    vis_msgreset();
  }
  void TearDown() override {
    vis_entry.idlefn = savedidle_;
    vis_menureset();
    FilesTest::TearDown();
  }
  static void pts(const std::vector<P> &v) {
    for (const P &p : v) mouse(p.x, p.y);
  }
  // One polygon input as a command runs it; the queue must be used up.
  LdmNode *draw(int kind, int layer, int layerask = LED_PLQ_LAYER, int net = -1,
                const std::vector<P> &old = {}, int index = 0, int movemode = 0, int leftover = 0) {
    std::vector<GeoPoint> g;
    for (const P &p : old) g.push_back({float(p.x), float(p.y), static_cast<signed char>(p.type)});
    cont_ = -1;
    LdmNode *n = incommand(500, [&] {
      led_st().modifiedsaved = ldm_getmodified();
      led_undocommit();
      return led_drawpoly(kind, 0, layer, net, -1, g.empty() ? nullptr : g.data(),
                          static_cast<int>(g.size()), index, movemode, layerask, nullptr, &cont_);
    });
    EXPECT_EQ(led_aftercmd(), 0);  // as after every command: the next one opens a new level
    EXPECT_EQ(vis_iactcount(), leftover);
    vis_clriactqueue();
    return n;
  }
  static const LdmPoly *rec(const LdmNode *n) {
    return n ? static_cast<const LdmPoly *>(ldm_entry(n->POOL)->data) : nullptr;
  }
  static std::vector<P> points(const LdmNode *n) {
    std::vector<P> out;
    const LdmPoly *p = rec(n);
    for (int i = 0; p && i < p->PN; ++i) out.push_back({p->P[i].x, p->P[i].y, p->P[i].type});
    return out;
  }
  static int live() {
    int k = 0;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) ++k;
    return k;
  }
  int cont_ = -1;
  int (*savedidle_)() = nullptr;
};

TEST_F(Poly, FinishesDropsAndAborts) {
  struct Case {
    const char *what;
    std::vector<P> clicks;
    int entry;  // popup entry after the clicks, -1 none
    int count;  // points stored, -1 nothing created
    int cont;
  } cases[] = {
      {"triangle", {{1000, 1000}, {2000, 1000}, {2000, 2000}}, kPop101Done, 3, 0},
      {"done and new", {{1000, 1000}, {2000, 1000}, {2000, 2000}}, kDoneNew, 3, 1},
      {"back first creates nothing", {}, kBack, -1, 0},
      {"one point dropped", {{1000, 1000}}, kPop101Done, -1, 0},
      {"abort", {{1000, 1000}, {2000, 1000}, {2000, 2000}}, kAbort, -1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const int before = live();
    pts(c.clicks);
    menu(c.entry);
    LdmNode *n = draw(LDM_POLY_COPPER, 0);
    EXPECT_EQ(cont_, c.cont);
    if (c.count < 0) {
      EXPECT_EQ(n, nullptr);
      EXPECT_EQ(live(), before);
      continue;
    }
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(live(), before + 1);
    EXPECT_EQ(static_cast<int>(points(n).size()), c.count);
    EXPECT_EQ(rec(n)->TYP, LDM_POLY_COPPER);
    EXPECT_EQ(rec(n)->LAYER, 0);
    EXPECT_EQ(rec(n)->VAR, 100);
    EXPECT_EQ(lyt_polyst().lastlayer, 0);
    EXPECT_EQ(*lyt_intparref(109), 0);
  }
}

TEST_F(Poly, DoubleSelectionFinishesWithinOneHundredth) {
  struct Case {
    const char *what;
    int setting;
    double dx;
    bool finishes;
  } cases[] = {
      {"exactly 0.01", 1, 0.01, true},
      {"0.02 apart", 1, 0.02, false},
      {"setting off", 0, 0.0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    *lyt_intparref(114) = c.setting;
    // A polygon that finishes at the second click leaves the abort request in the queue.
    pts({{1000, 1000}, {2000, 1000}, {2000, 2000}, {2000 + c.dx, 2000 + c.dx}});
    menu(c.finishes ? kAbort : kPop101Done);
    LdmNode *n = draw(LDM_POLY_COPPER, 0, LED_PLQ_LAYER, -1, {}, 0, 0, c.finishes ? 2 : 0);
    ASSERT_NE(n, nullptr);
    if (c.finishes) {
      EXPECT_EQ(points(n).size(), 3u);
    }
  }
}

TEST_F(Poly, BackwardArcLeftStoresClockwiseCentreOnTheProjectedCircle) {
  // A documentary line A-B, turned backward: the gap lies between A and B. "Bogen &links" drawn
  // backward is a clockwise centre; the end point lands on the circle through B.
  pts({{1000, 1000}, {3000, 1000}});
  menu(kDir);
  menu(kArcLeft);
  mouse(2000, 1000);  // centre
  mouse(2000, 1800);  // projected to radius 1000
  menu(kPop101Done);
  LdmNode *n = draw(LDM_POLY_DOCLINE, DOC, LED_PLQ_DOCLAYER);
  ASSERT_NE(n, nullptr);
  const std::vector<P> want = {{1000, 1000}, {2000, 2000}, {2000, 1000, 2}, {3000, 1000}};
  EXPECT_EQ(points(n), want);
  EXPECT_EQ(rec(n)->TYP, LDM_POLY_DOCLINE);
}

TEST_F(Poly, TwoPointDocumentaryArcIsAFullCircle) {
  mouse(1000, 1000);
  menu(kArcLeft);
  mouse(1500, 1000);
  menu(kPop101Done);
  LdmNode *n = draw(LDM_POLY_DOCLINE, DOC, LED_PLQ_DOCLAYER);
  ASSERT_NE(n, nullptr);
  const std::vector<P> want = {
      {1000, 1000}, {1500, 1000, 1}, {2000, 1000}, {1500, 1000, 1}, {1000, 1000}};
  EXPECT_EQ(points(n), want);
}

TEST_F(Poly, SymmetricCompletions) {
  const double o = 2000;
  struct Case {
    const char *what;
    int kind, layer, entry;
    std::vector<P> clicks;
    int count;
  } cases[] = {
      {"x axis", LDM_POLY_COPPER, 0, kSymX, {{1400, 2100}, {2000, 2600}, {2600, 2100}}, 6},
      {"y axis", LDM_POLY_COPPER, 0, kSymY, {{2100, 1400}, {2600, 2000}, {2100, 2600}}, 6},
      {"x/y axes", LDM_POLY_COPPER, 0, kSymXY, {{2100, 2600}, {2400, 2400}, {2600, 2100}}, 12},
      {"turned", LDM_POLY_COPPER, 0, kSymRot, {{2600, 2100}, {2400, 2400}, {2100, 2600}}, 12},
      {"open line x/y",
       LDM_POLY_DOCLINE,
       DOC,
       kSymXY,
       {{2100, 2600}, {2400, 2400}, {2600, 2100}},
       13},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    pts(c.clicks);
    menu(c.entry);
    mouse(o, o);
    LdmNode *n = draw(c.kind, c.layer);
    ASSERT_NE(n, nullptr);
    const std::vector<P> got = points(n);
    ASSERT_EQ(static_cast<int>(got.size()), c.count);
    if (c.kind == LDM_POLY_DOCLINE) {
      EXPECT_EQ(got.front(), got.back());
      EXPECT_EQ(got[3], (P{2600, 1900}));  // the first mirrored point
    }
    // Every point of the completion has its mirror partners (the set is symmetric).
    for (const P &p : got) {
      bool mx = false, my = false;
      for (const P &q : got) {
        mx = mx || (P{q.x, 2 * o - q.y} == p);
        my = my || (P{2 * o - q.x, q.y} == p);
      }
      if (c.entry == kSymX || c.entry == kSymXY) {
        EXPECT_TRUE(mx) << p.x << " " << p.y;
      }
      if (c.entry == kSymY || c.entry == kSymXY) {
        EXPECT_TRUE(my) << p.x << " " << p.y;
      }
    }
  }
}

TEST_F(Poly, InvalidAreaOfferedAsDocumentaryLine) {
  const std::vector<P> bowtie = {{1000, 1000}, {2000, 2000}, {2000, 1000}, {1000, 2000}};
  // Yes and a documentary layer: stored closed on that layer.
  pts(bowtie);
  menu(kPop101Done);
  answer("j");
  answer("d2s1");
  LdmNode *n = draw(LDM_POLY_COPPER, 0);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(rec(n)->TYP, LDM_POLY_DOCLINE);
  EXPECT_EQ(rec(n)->LAYER, DOC2);
  std::vector<P> want = bowtie;
  want.push_back(bowtie.front());
  EXPECT_EQ(points(n), want);
  // No: the message and nothing left.
  const int before = live();
  pts(bowtie);
  menu(kPop101Done);
  answer("n");
  EXPECT_EQ(draw(LDM_POLY_COPPER, 0), nullptr);
  EXPECT_EQ(live(), before);
  EXPECT_TRUE(lyttest::inhistory("Das definierte Polygon ist ungueltig!"));
}

TEST_F(Poly, LayerChangeTurnsTheKind) {
  const int k = ldm_setup.nsig;  // popup 107: k + 4 is power layer 1
  struct Case {
    const char *what;
    int kind, layer, net, entry;
    int wantkind, wantlayer;
  } cases[] = {
      {"power area to a power layer", LDM_POLY_POWER, 0, 1, k + 4, LDM_POLY_SPLITPOWER, 768},
      {"copper area to a power layer", LDM_POLY_COPPER, 0, -1, k + 5, LDM_POLY_SPLITPOWER, 769},
      {"split plane without net back", LDM_POLY_SPLITPOWER, 768, -1, k + 1, LDM_POLY_COPPER, -1},
      {"split plane with net back", LDM_POLY_SPLITPOWER, 768, 1, k + 1, LDM_POLY_POWER, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    menu(k162Layer);
    popup(c.entry);
    pts({{1000, 1000}, {2000, 1000}, {2000, 2000}});
    menu(kPop101Done);
    LdmNode *n = draw(c.kind, c.layer, LED_PLQ_LAYERPOW, c.net);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(rec(n)->TYP, c.wantkind);
    EXPECT_EQ(rec(n)->LAYER, c.wantlayer);
    EXPECT_EQ(rec(n)->TREE, c.net);
  }
}

TEST_F(Poly, ClosedDocumentaryLineKeptClosedPerSetting) {
  const std::vector<P> square = {
      {1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 2000}, {1000, 1000}};
  struct Case {
    const char *what;
    int setting;
    const char *answer;
    std::vector<P> want;
  } cases[] = {
      {"always", 1, nullptr, {{900, 900}, {2000, 1000}, {2000, 2000}, {1000, 2000}, {900, 900}}},
      {"asked yes", 2, "j", {{900, 900}, {2000, 1000}, {2000, 2000}, {1000, 2000}, {900, 900}}},
      {"asked no", 2, "n", {{900, 900}, {2000, 1000}, {2000, 2000}, {1000, 2000}, {1000, 1000}}},
      {"never", 0, nullptr, {{900, 900}, {2000, 1000}, {2000, 2000}, {1000, 2000}, {1000, 1000}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    *lyt_intparref(12) = c.setting;
    if (c.answer) answer(c.answer);
    mouse(900, 900);
    menu(kPop101Done);
    LdmNode *n = draw(LDM_POLY_DOCLINE, DOC, LED_PLQ_DOCLAYER, -1, square, 0, 1);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(points(n), c.want);
  }
}

// Automatic octagonal corners need pointer clicks that are no queued points: the last click
// comes from the synthesized pointer (snapped to a grid of 100), with the last-point flag set.
TEST_F(Poly, AutomaticCornerTable) {
  led_st().anglefree = 0;
  led_st().octagonal = 2;
  vis_snap.off = 0;
  vis_snap.gridx = vis_snap.gridy = 100;
  lyvtest::view(2000, 2000, 0.04, 2);
  struct Case {
    const char *what;
    int angledir;
    P to;
    std::vector<P> want;
  } cases[] = {
      {"straight first, flat", 1, {3000, 1500}, {{1000, 1000}, {2500, 1000}, {3000, 1500}}},
      {"straight first, steep", 1, {1500, 3000}, {{1000, 1000}, {1000, 2500}, {1500, 3000}}},
      {"diagonal first, flat", 0, {3000, 1500}, {{1000, 1000}, {1500, 1500}, {3000, 1500}}},
      {"diagonal first, steep", 0, {1500, 3000}, {{1000, 1000}, {1500, 1500}, {1500, 3000}}},
      {"diagonal point", 0, {2000, 2000}, {{1000, 1000}, {2000, 2000}}},
      {"axis-parallel point", 1, {3000, 1000}, {{1000, 1000}, {3000, 1000}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    mouse(1000, 1000);
    if (c.angledir) menu(kAngleDir);
    const P to = c.to;
    lyvtest::play({[to] { lyvinput::moveto(to.x, to.y); },
                   [to] {
                     *lyt_intparref(109) = 1;
                     lyvinput::clickat(to.x, to.y);
                   }});
    // An open documentary line: no closing segment, so only the corner before the new point.
    LdmNode *n = draw(LDM_POLY_DOCLINE, DOC, LED_PLQ_DOCLAYER);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(points(n), c.want);
  }
}

TEST_F(Poly, ReworkedCornersAndSegments) {
  const std::vector<P> square = {{1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 2000}};
  struct Case {
    const char *what;
    int index, movemode;
    std::vector<P> clicks;
    std::vector<int> entries;  // popup entries after the clicks (the last one ends the input)
    std::vector<P> want;
  } cases[] = {
      {"corner moved",
       2,
       1,
       {{2500, 2500}},
       {kPop101Done},
       {{1000, 1000}, {2000, 1000}, {2500, 2500}, {1000, 2000}}},
      {"corner inserted into a segment",
       1,
       0,
       {{2500, 1500}},
       {kPop101Done},
       {{1000, 1000}, {2000, 1000}, {2500, 1500}, {2000, 2000}, {1000, 2000}}},
      {"two corners into a segment, the last taken back",
       1,
       0,
       {{2500, 1200}, {2500, 1800}},
       {kBack, kPop101Done},
       {{1000, 1000}, {2000, 1000}, {2500, 1200}, {2000, 2000}, {1000, 2000}}},
      {"the closing segment: before point 0",
       3,
       0,
       {{500, 1500}},
       {kPop101Done},
       {{500, 1500}, {1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 2000}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    pts(c.clicks);
    for (int e : c.entries) menu(e);
    LdmNode *n = draw(LDM_POLY_COPPER, 0, LED_PLQ_LAYER, -1, square, c.index, c.movemode);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(points(n), c.want);
  }
}

TEST_F(Poly, SelectionAreaMenu) {
  // "%&Polygon selektieren": the picked copper square of the board (1500..1700) is taken over
  // with its layer and finished at once as a selection area.
  led_showlayer(0, 2, 0);  // only visible layers are picked
  menu(7);
  mouse(1600, 1500);
  menu(10);  // left in the queue when the pick finished the input
  LdmNode *n = draw(LDM_POLY_SELECT, LDM_LAYER_ORIGIN, LED_PLQ_SELECT, -1, {}, 0, 0, 2);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(rec(n)->TYP, LDM_POLY_SELECT);
  EXPECT_EQ(rec(n)->LAYER, 0);
  const std::vector<P> want = {{1500, 1500}, {1700, 1500}, {1700, 1700}, {1500, 1700}};
  EXPECT_EQ(points(n), want);
  // "&Kreuzend selektieren" sets the crossing flag and goes on; "%&Abbruch" (entry 10) ends.
  lyt_polyst().crosssel = 0;
  lyt_polyst().lastlayer = -16384;
  menu(8);
  menu(10);
  EXPECT_EQ(draw(LDM_POLY_SELECT, LDM_LAYER_ORIGIN, LED_PLQ_SELECT), nullptr);
  EXPECT_EQ(lyt_polyst().crosssel, 1);
  EXPECT_EQ(lyt_polyst().lastlayer, -16384);  // an aborted input leaves the last layer
}

TEST_F(Poly, RelativeJumpFromThePreviousPoint) {
  constexpr double MM = 37.795275590551185;
  led_st().unit = 0;
  mouse(1000, 1000);
  menu(3);  // "%Sprung relati&v": 10 mm to the right of the previous point
  answer("10");
  answer("0");
  mouse(1000, 2000);
  menu(kPop101Done);
  LdmNode *n = draw(LDM_POLY_COPPER, 0);
  ASSERT_NE(n, nullptr);
  const std::vector<P> want = {{1000, 1000}, {float(1000 + 10 * MM), 1000}, {1000, 2000}};
  EXPECT_EQ(points(n), want);
}

TEST_F(Poly, UndoAndRedoOfAFinishedPolygon) {
  const int before = live();
  pts({{1000, 1000}, {2000, 1000}, {2000, 2000}});
  menu(kPop101Done);
  ASSERT_NE(draw(LDM_POLY_KEEPOUT, 0), nullptr);
  EXPECT_EQ(live(), before + 1);
  led_undo();
  EXPECT_EQ(live(), before);
  led_redo();
  EXPECT_EQ(live(), before + 1);
}

}  // namespace
