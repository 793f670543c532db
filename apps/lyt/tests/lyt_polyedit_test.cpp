// Polygon editing on the loaded fixture board (outline 0..4000 square, workspace 0..5000 x
// 0..4000, nets n1 and n2) with test polygons on signal layer 1 ("Lage 2"): the segment move
// geometry with its neighbour modes on closed outlines and open lines, and the commands move,
// copy, expand, delete, mirror visibility, corner deletion, corner editing, segment move and
// segment insertion through the dispatcher, answered by queued pointer, menu and text
// interactions, each with undo and redo.
#include "lyt_polyedit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ldm_items.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "led_menu.h"
#include "led_undo.h"
#include "lyt_filesfx.h"
#include "lyt_menus.h"
#include "lyt_poly.h"
#include "vis_getcmd.h"
#include "vis_menu.h"
#include "vis_prompt.h"

namespace {

using lyttest::boxes;
using P = ldmitem::P;

constexpr int L1 = 1;  // the test polygons' layer
constexpr double MM = 37.795275590551185;

// A point list as text: "x,y" per point (one decimal), arc centres marked "c" (ccw) or "w".
std::string text(const std::vector<GeoPoint> &pts) {
  std::string s;
  for (const GeoPoint &p : pts) {
    char b[64];
    std::snprintf(b, sizeof b, "%s%.1f,%.1f%s", s.empty() ? "" : " ", p.x + 0.0, p.y + 0.0,
                  p.type == 1   ? "c"
                  : p.type == 2 ? "w"
                                : "");
    s += b;
  }
  return s;
}
std::vector<GeoPoint> gp(const std::vector<P> &v) {
  std::vector<GeoPoint> out;
  for (const P &p : v) out.push_back({float(p.x), float(p.y), static_cast<signed char>(p.type)});
  return out;
}
// A closed outline in a comparable form: repeated, coinciding and straight-through corners
// dropped, the repeated start dropped, starting at its smallest corner (x, then y).
std::string canon(std::vector<GeoPoint> v, bool closed) {
  auto eq = [](const GeoPoint &a, const GeoPoint &b) {
    return std::fabs(a.x - b.x) <= 0.01 && std::fabs(a.y - b.y) <= 0.01 && a.type == b.type;
  };
  std::vector<GeoPoint> w;
  for (const GeoPoint &p : v)
    if (w.empty() || !eq(w.back(), p)) w.push_back(p);
  if (closed && w.size() > 1 && eq(w.front(), w.back())) w.pop_back();
  bool changed = true;
  while (closed && changed && w.size() > 3) {
    changed = false;
    const size_t n = w.size();
    for (size_t i = 0; i < n; ++i) {
      const GeoPoint &a = w[(i + n - 1) % n], &b = w[i], &c = w[(i + 1) % n];
      if (a.type || b.type || c.type) continue;
      const double cr = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
      if (std::fabs(cr) <= 0.01) {
        w.erase(w.begin() + long(i));
        changed = true;
        break;
      }
    }
  }
  if (closed && !w.empty()) {
    size_t best = 0;
    for (size_t i = 1; i < w.size(); ++i)
      if (w[i].type == 0 &&
          (w[best].type != 0 || w[i].x < w[best].x || (w[i].x == w[best].x && w[i].y < w[best].y)))
        best = i;
    std::rotate(w.begin(), w.begin() + long(best), w.end());
  }
  return text(w);
}

TEST(PolySegMove, NeighbourModesOnOutlinesAndLines) {
  // Trapezoid, bottom side dragged down by 200 with the pointer far along the side.
  const std::vector<P> trap = {{0, 0}, {1000, 0}, {800, 600}, {200, 600}};
  const std::vector<P> rect = {{0, 0}, {1000, 0}, {1000, 600}, {0, 600}};
  // A step whose upper side continues diagonally to the top.
  const std::vector<P> step = {{0, 0}, {1000, 0}, {1000, 400}, {700, 400}, {500, 600}, {0, 600}};
  // A rectangle with a half circle bulging right between (1000, 200) and (1000, 400).
  const std::vector<P> bulge = {{0, 0},         {1000, 0},   {1000, 200},
                                {1000, 300, 1}, {1000, 400}, {0, 400}};
  const std::vector<P> line = {{0, 0}, {1000, 0}, {1000, 500}};
  struct Case {
    const char *name;
    std::vector<P> pts;
    int closed, seg, insert;
    double t1, t2, dx, dy;
    int mode;
    const char *want;
  } cases[] = {
      {"only the segment moves, by the perpendicular part", trap, 1, 0, 0, 0, 0, 5000, -200, 0,
       "0.0,-200.0 1000.0,-200.0 800.0,600.0 200.0,600.0"},
      {"neighbours adjusted keep their direction", trap, 1, 0, 0, 0, 0, 30, -200, 2,
       "-66.7,-200.0 1066.7,-200.0 800.0,600.0 200.0,600.0"},
      {"without vias as adjusted", trap, 1, 0, 0, 0, 0, 30, -200, 3,
       "-66.7,-200.0 1066.7,-200.0 800.0,600.0 200.0,600.0"},
      {"the closing segment wraps", rect, 1, 3, 0, 0, 0, -100, 30, 0,
       "-100.0,0.0 1000.0,0.0 1000.0,600.0 -100.0,600.0"},
      {"with neighbours up to a segment along the move", step, 1, 2, 0, 0, 0, 0, 100, 1,
       "0.0,0.0 1000.0,0.0 1000.0,500.0 700.0,500.0 500.0,700.0 0.0,700.0"},
      {"only the segment of the same step", step, 1, 2, 0, 0, 0, 0, 100, 0,
       "0.0,0.0 1000.0,0.0 1000.0,500.0 700.0,500.0 500.0,600.0 0.0,600.0"},
      {"a half circle along the normal stretches", bulge, 1, 4, 0, 0, 0, 0, 100, 1,
       "0.0,0.0 1000.0,0.0 1000.0,200.0 1000.0,300.0c 1100.0,300.0 1100.0,400.0 1000.0,400.0c "
       "1000.0,500.0 0.0,500.0"},
      {"inserted segment from 25 to 75 % gives a bump", trap, 1, 0, 1, 0.25, 0.75, 0, -100, 2,
       "0.0,0.0 250.0,0.0 250.0,-100.0 750.0,-100.0 750.0,0.0 1000.0,0.0 800.0,600.0 "
       "200.0,600.0"},
      {"open line start stays and is joined", line, 0, 0, 0, 0, 0, 0, 100, 0,
       "0.0,0.0 0.0,100.0 1000.0,100.0 1000.0,500.0"},
      {"open line start follows", line, 0, 0, 0, 0, 0, 0, 100, 4,
       "0.0,100.0 1000.0,100.0 1000.0,500.0"},
      {"open line end adjusted, start stays", line, 0, 0, 0, 0, 0, 0, 100, 2,
       "0.0,0.0 0.0,100.0 1000.0,100.0 1000.0,500.0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GeoPoint> in = gp(c.pts), out;
    ASSERT_EQ(led_polysegmove(in.data(), int(in.size()), c.closed, c.seg, c.insert, c.t1, c.t2,
                              c.dx, c.dy, c.mode, &out),
              0);
    EXPECT_EQ(canon(out, c.closed), c.want);
  }
  // A bad segment index is refused.
  std::vector<GeoPoint> in = gp(line), out;
  EXPECT_EQ(led_polysegmove(in.data(), 3, 0, 2, 0, 0, 0, 0, 10, 0, &out), -1);
  EXPECT_EQ(led_polysegmove(in.data(), 3, 1, 3, 0, 0, 0, 0, 10, 0, &out), -1);
}

TEST(PolyEndMark, MarksTheLastCornerAndClears) {
  std::vector<GeoPoint> p = gp({{0, 0}, {10, 0}, {10, 10, 1}});
  led_polyendmark(p.data(), 3, 1, 0);
  EXPECT_EQ(p[1].type, LED_PT_GAP);  // the point before a last arc centre
  EXPECT_EQ(p[2].type, 1);
  p = gp({{0, 0}, {10, 0}, {10, 10}});
  p[0].type = LED_PT_GAP;
  led_polyendmark(p.data(), 3, 1, 0);
  EXPECT_EQ(p[0].type, 0);
  EXPECT_EQ(p[2].type, LED_PT_GAP);
  led_polyendmark(p.data(), 3, 1, 1);
  EXPECT_EQ(p[2].type, 0);
}

class PolyEdit : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(loadfixture());
    ASSERT_EQ(led_aftercmd(), 0);
    vis_menureset();
    ASSERT_EQ(led_definemenus(), 0);
    lyt_polyeditwire();
    led_st().segmovemode = 0;
    led_st().dynlimits = 0;
    *lyt_intparref(0) = 0;
    *lyt_intparref(12) = 2;
    *lyt_intparref(110) = 0;
    vis_cmdloop.inputopts = 0;
    vis_snap.off = 1;  // queued points are taken as they are
    lyt_pointmode() = 0;
    vis_msgreset();
    boxes().clear();
  }
  void TearDown() override {
    vis_snap.off = 0;
    vis_menureset();
    FilesTest::TearDown();
  }
  // A polygon placed in a step of its own (so that a command's undo stops at it).
  static LdmNode *add(int kind, const std::vector<P> &pts, int net = -1, int mvis = 0,
                      int layer = L1) {
    led_undocommit();
    LdmNode *n = ldmitem::place(ldmitem::poly(kind, layer, pts, net, mvis));
    EXPECT_EQ(led_aftercmd(), 0);
    return n;
  }
  // The live polygons on a layer: "kind:points" each, in list order.
  static std::vector<std::string> live(int layer = L1) {
    std::vector<std::string> out;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (e->TYP != LDM_ITEM_POLY) continue;
      const auto *p = static_cast<const LdmPoly *>(e->data);
      if (p->LAYER != layer) continue;
      out.push_back(std::to_string(int(p->TYP)) + ":" +
                    text(std::vector<GeoPoint>(p->P, p->P + p->PN)));
    }
    return out;
  }
  static const LdmPoly *first(int layer = L1) {
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (e->TYP == LDM_ITEM_POLY && static_cast<const LdmPoly *>(e->data)->LAYER == layer)
        return static_cast<const LdmPoly *>(e->data);
    }
    return nullptr;
  }
  static LdmNode *firstnode(int layer = L1) {
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (e->TYP == LDM_ITEM_POLY && static_cast<const LdmPoly *>(e->data)->LAYER == layer)
        return n;
    }
    return nullptr;
  }
  static std::string msg() { return vis_msgline.text; }
  // Undo and redo of the last command: the layer's polygons before, then after it again.
  static void undoredo(const std::vector<std::string> &before) {
    const std::vector<std::string> after = live();
    ASSERT_EQ(led_cmdundo(), 0);
    EXPECT_EQ(live(), before) << "undo";
    ASSERT_EQ(led_cmdredo(), 0);
    EXPECT_EQ(live(), after) << "redo";
  }
};

const std::vector<P> kRect = {{2600, 500}, {3400, 500}, {3400, 900}, {2600, 900}};
const std::string kRectText = "1:2600.0,500.0 3400.0,500.0 3400.0,900.0 2600.0,900.0";

TEST_F(PolyEdit, MoveAtACornerWithUndoAndRedo) {
  add(LDM_POLY_COPPER, kRect, 1);
  const std::vector<std::string> before = live();
  mouse(3400, 900);  // the corner
  mouse(3500, 850);  // its new place
  run(507);
  EXPECT_EQ(live(),
            std::vector<std::string>{"1:2700.0,450.0 3500.0,450.0 3500.0,850.0 2700.0,850.0"});
  EXPECT_EQ(first()->TREE, 1);
  undoredo(before);
}

TEST_F(PolyEdit, MoveTurnsAboutThePickedCornerByTheMenu) {
  add(LDM_POLY_COPPER, kRect);
  mouse(2600, 500);
  menu(4);  // "%Drehung &links": a quarter turn about the corner
  mouse(2600, 500);
  run(507);
  EXPECT_EQ(live(),
            std::vector<std::string>{"1:2600.0,500.0 2600.0,1300.0 2200.0,1300.0 2200.0,500.0"});
}

TEST_F(PolyEdit, CancelledMoveLeavesPolygonAndTable) {
  add(LDM_POLY_COPPER, kRect);
  const std::vector<std::string> before = live();
  const lyvtest::Pools pools = lyvtest::pools();
  mouse(2600, 500);
  menu(11);  // "%&Abbruch"
  run(507);
  EXPECT_EQ(live(), before);
  EXPECT_TRUE(lyvtest::pools() == pools);  // the copy is freed
}

TEST_F(PolyEdit, AnchoredPolygonIsCopiedButNotMoved) {
  LdmNode *n = add(LDM_POLY_COPPER, kRect);
  n->flags |= LDM_NODE_GLUED;
  mouse(2600, 500);
  run(507);
  EXPECT_EQ(msg(), "Element ist verankert!");
  EXPECT_EQ(live(), std::vector<std::string>{kRectText});
  const std::vector<std::string> before = live();
  mouse(2600, 500);
  mouse(2600, 1500);
  run(508);
  EXPECT_EQ(live(), (std::vector<std::string>{
                        kRectText, "1:2600.0,1500.0 3400.0,1500.0 3400.0,1900.0 2600.0,1900.0"}));
  int glued = 0;  // the copy takes the original's flags
  for (LdmNode *k = ldm_tab.livehead; k; k = k->next)
    if (ldm_entry(k->POOL)->TYP == LDM_ITEM_POLY && (k->flags & LDM_NODE_GLUED)) ++glued;
  EXPECT_EQ(glued, 2);
  undoredo(before);
}

TEST_F(PolyEdit, DimensionMemberWarnsAndStillMoves) {
  LdmNode *n = add(LDM_POLY_COPPER, kRect);
  ASSERT_EQ(ldm_setrulestr(LDM_ROBJ_ITEM, 0, n, "measureid", "m1", ""), 0);
  mouse(2600, 500);
  mouse(2600, 600);
  run(507);
  EXPECT_EQ(boxes(), std::vector<std::string>{"WARNUNG: Grafik Lage 2 ist Bestandteil einer "
                                              "Bemassung!"});
  EXPECT_EQ(first()->P[0].y, 600);
}

TEST_F(PolyEdit, OutlineCopyIsAClosedDocumentaryLine) {
  const std::vector<std::string> outline = live(LDM_LAYER_OUTLINE);
  ASSERT_EQ(outline.size(), 1u);
  mouse(4000, 4000);  // a corner of the outline
  answer("d2s1");     // documentary layer 2, side 1
  mouse(4500, 3900);
  run(508);
  EXPECT_EQ(live(LDM_LAYER_OUTLINE), outline);
  EXPECT_EQ(live(1024 + 16),
            std::vector<std::string>{"5:500.0,-100.0 4500.0,-100.0 4500.0,3900.0 500.0,3900.0 "
                                     "500.0,-100.0"});
  // Moving the outline keeps it the outline, first in the list.
  mouse(0, 0);
  mouse(10, 20);
  run(507);
  EXPECT_EQ(live(LDM_LAYER_OUTLINE),
            std::vector<std::string>{"3:10.0,20.0 4010.0,20.0 4010.0,4020.0 10.0,4020.0"});
  EXPECT_EQ(ldm_outlinefirst(), 1);
}

TEST_F(PolyEdit, ExpandGrowsShrinksRefusesAndKeepsTheRoundChoice) {
  add(LDM_POLY_COPPER, kRect, 2);
  const std::vector<std::string> before = live();
  mouse(3000, 500);
  answer("1");  // 1 mm
  run(509);
  const LdmPoly *p = first();
  ASSERT_NE(p, nullptr);
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
  for (int i = 0; i < p->PN; ++i)
    x0 = std::min(x0, double(p->P[i].x)), x1 = std::max(x1, double(p->P[i].x)),
    y0 = std::min(y0, double(p->P[i].y)), y1 = std::max(y1, double(p->P[i].y));
  EXPECT_NEAR(x0, 2600 - MM, 0.05);
  EXPECT_NEAR(x1, 3400 + MM, 0.05);
  EXPECT_NEAR(y0, 500 - MM, 0.05);
  EXPECT_NEAR(y1, 900 + MM, 0.05);
  EXPECT_EQ(p->TREE, 2);
  EXPECT_EQ(p->TYP, LDM_POLY_COPPER);
  EXPECT_EQ(*lyt_intparref(110), 0);
  undoredo(before);
  // Shrinking by more than half the height is impossible; nothing changes.
  const std::vector<std::string> grown = live();
  mouse(3000, 500 - MM);
  answer("-10");
  run(509);
  EXPECT_EQ(msg(), "Expansion nicht moeglich!");
  EXPECT_EQ(live(), grown);
  // "Ecken abrunden" stays chosen for readers until the next expansion.
  mouse(3000, 500 - MM);
  answer("r");
  run(509);
  EXPECT_EQ(*lyt_intparref(110), 1);
  mouse(3000, 500 - MM);
  answer("0.5");
  run(509);
  EXPECT_EQ(*lyt_intparref(110), 0);
  // Documentary lines are refused.
  add(LDM_POLY_DOCLINE, {{100, 3000}, {900, 3000}}, -1, 0, 1024 + 16);
  const std::vector<std::string> lines = live(1024 + 16);
  mouse(500, 3000);
  run(509);
  EXPECT_EQ(msg(), "Dieser Polygontyp kann nicht erweitert werden!");
  EXPECT_EQ(live(1024 + 16), lines);
}

TEST_F(PolyEdit, DeleteReportsKindNetAndLayer) {
  struct Case {
    int net;
    const char *want;
  } cases[] = {{1, "Kupferflaeche 'n1' Lage 2 geloescht."},
               {-1, "Kupferflaeche Lage 2 geloescht."}};
  for (const Case &c : cases) {
    add(LDM_POLY_COPPER, kRect, c.net);
    const std::vector<std::string> before = live();
    mouse(3000, 500);
    run(510);
    EXPECT_EQ(msg(), c.want);
    EXPECT_TRUE(live().empty());
    undoredo(before);
  }
}

TEST_F(PolyEdit, MirrorVisibilityKeepsTheOtherFlagBits) {
  add(LDM_POLY_COPPER, kRect, -1, 0x0c | 1);
  run(909);  // refused before any pick
  EXPECT_EQ(msg(), "Befehl auf Layoutebene nicht erlaubt!");
  EXPECT_EQ(first()->MVIS, 0x0c | 1);
  led_st().elemclass = DDB_CLASS_LAYOUTPART;
  const std::vector<std::string> before = live();
  // Entries of popup 132 and the values they store; the last one hides the polygon in the
  // unmirrored view.
  struct Case {
    int entry, want;
  } cases[] = {{3, 17}, {0, 0}, {5, 0}, {1, 1}, {4, 18}};  // 5: "%&Abbruch"
  for (const Case &c : cases) {
    mouse(3000, 500);
    popup(c.entry);
    run(909);
    EXPECT_EQ(first()->MVIS, 0x0c | c.want) << c.entry;
  }
  ASSERT_EQ(led_cmdundo(), 0);
  EXPECT_EQ(first()->MVIS, 0x0c | 1);
  ASSERT_EQ(led_cmdredo(), 0);
  EXPECT_EQ(first()->MVIS, 0x0c | 18);
  EXPECT_EQ(live(), before);  // the points stay
}

TEST_F(PolyEdit, CornerDeletion) {
  struct Case {
    const char *name;
    int kind, layer;
    std::vector<P> pts;
    double x, y;
    std::vector<std::string> want;
    const char *msg;
  } cases[] = {
      {"a rectangle corner",
       LDM_POLY_COPPER,
       L1,
       kRect,
       3400,
       900,
       {"1:2600.0,500.0 3400.0,500.0 2600.0,900.0"},
       "Kupferflaeche Lage 2 Ecke geloescht."},
      {"a triangle goes whole",
       LDM_POLY_COPPER,
       L1,
       {{2600, 500}, {3400, 500}, {3000, 900}},
       3000,
       900,
       {},
       "Kupferflaeche Lage 2 geloescht."},
      {"a three-point line keeps two",
       LDM_POLY_DOCLINE,
       L1,
       {{2600, 500}, {3400, 500}, {3000, 900}},
       3000,
       900,
       {"5:2600.0,500.0 3400.0,500.0"},
       "Dokumentarlinie Lage 2 Ecke geloescht."},
      {"next to an arc nothing changes",
       LDM_POLY_COPPER,
       L1,
       {{2600, 500}, {3400, 500}, {3400, 700, 1}, {3400, 900}, {2600, 900}},
       3400,
       500,
       {"1:2600.0,500.0 3400.0,500.0 3400.0,700.0c 3400.0,900.0 2600.0,900.0"},
       "Eine Ecke veraendert einen Kreisbogen!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    add(c.kind, c.pts);
    const std::vector<std::string> before = live();
    mouse(c.x, c.y);
    run(515);
    EXPECT_EQ(live(), c.want);
    EXPECT_EQ(msg(), c.msg);
    if (live() != before) undoredo(before);
    for (LdmNode *n = firstnode(); n; n = firstnode()) ldm_delnode(n);
    ASSERT_EQ(led_aftercmd(), 0);
  }
}

TEST_F(PolyEdit, SegmentMoveModesFromSettingAndMenu) {
  // A trapezoid; its bottom side dragged down by 100 with the pointer far to the right.
  const std::vector<P> trap = {{2600, 500}, {3400, 500}, {3200, 1100}, {2800, 1100}};
  add(LDM_POLY_COPPER, trap, 1);
  const std::vector<std::string> before = live();
  led_st().segmovemode = 4;  // "%&Ohne Nachbarn bewegen", "folgen Segment" set
  mouse(3000, 500);
  mouse(4200, 400);
  run(513);
  EXPECT_EQ(live(),
            std::vector<std::string>{"1:2600.0,400.0 3400.0,400.0 3200.0,1100.0 2800.0,1100.0"});
  undoredo(before);
  ASSERT_EQ(led_cmdundo(), 0);
  // "&Nachbarn anpassen" chosen from the menu while dragging; the follow bit is kept.
  mouse(3000, 500);
  menu(7);
  mouse(3000, 400);
  run(513);
  EXPECT_EQ(led_st().segmovemode, 4 | 2);
  ASSERT_EQ(live().size(), 1u);
  EXPECT_EQ(canon(std::vector<GeoPoint>(first()->P, first()->P + first()->PN), true),
            "2566.7,400.0 3433.3,400.0 3200.0,1100.0 2800.0,1100.0");
  EXPECT_EQ(first()->TREE, 1);
}

TEST_F(PolyEdit, SegmentMoveKeepsARectangleRectangularAndRefusesArcs) {
  led_st().segmovemode = 2;
  add(LDM_POLY_COPPER, kRect);
  mouse(3400, 700);  // the right side
  mouse(3600, 2000);
  run(513);
  EXPECT_EQ(canon(std::vector<GeoPoint>(first()->P, first()->P + first()->PN), true),
            "2600.0,500.0 3600.0,500.0 3600.0,900.0 2600.0,900.0");
  for (LdmNode *n = firstnode(); n; n = firstnode()) ldm_delnode(n);
  add(LDM_POLY_COPPER, {{2600, 500}, {3400, 500}, {3400, 700, 1}, {3400, 900}, {2600, 900}});
  const std::vector<std::string> before = live();
  mouse(3000, 500);  // the bottom side, whose end point is followed by an arc centre
  run(513);
  EXPECT_EQ(msg(), "Eine Ecke veraendert einen Kreisbogen!");
  EXPECT_EQ(live(), before);
}

TEST_F(PolyEdit, SegmentNextToAHalfCircleMovesOnlyWithNeighbours) {
  // The top side ends at a half circle bulging right from (3400, 600) to (3400, 800).
  add(LDM_POLY_COPPER,
      {{2600, 500}, {3400, 500}, {3400, 600}, {3400, 700, 1}, {3400, 800}, {2600, 800}});
  const std::vector<std::string> before = live();
  struct Case {
    int mode;
    std::vector<std::string> want;
    const char *msg;
  } cases[] = {
      {0, before, "Eine Ecke veraendert einen Kreisbogen!"},
      {1,
       {"1:2600.0,500.0 3400.0,500.0 3400.0,600.0 3400.0,700.0c 3500.0,700.0 3500.0,800.0 "
        "3400.0,800.0c 3400.0,900.0 2600.0,900.0"},
       ""},
  };
  for (const Case &c : cases) {
    led_st().segmovemode = c.mode;
    vis_clrmsg();
    mouse(3000, 800);
    if (c.mode == 1) mouse(3000, 900);
    run(513);
    EXPECT_EQ(live(), c.want) << c.mode;
    EXPECT_EQ(msg(), c.msg) << c.mode;
  }
  undoredo(before);
}

TEST_F(PolyEdit, SegmentInsertionMakesABumpAndCancels) {
  add(LDM_POLY_COPPER, kRect);
  const std::vector<std::string> before = live();
  mouse(2800, 500);  // 25 % of the bottom side
  mouse(3200, 520);  // the second position, 75 %
  mouse(3100, 300);  // dragged outwards
  run(514);
  EXPECT_EQ(live(), std::vector<std::string>{
                        "1:2600.0,500.0 2800.0,500.0 2800.0,300.0 3200.0,300.0 3200.0,500.0 "
                        "3400.0,500.0 3400.0,900.0 2600.0,900.0"});
  undoredo(before);
  ASSERT_EQ(led_cmdundo(), 0);
  // "%&Abbruch" of the insertion menu.
  mouse(2800, 500);
  mouse(3200, 500);
  menu(5);
  run(514);
  EXPECT_EQ(live(), before);
}

TEST_F(PolyEdit, OpenLineFirstSegmentWithoutFollowAddsAPoint) {
  add(LDM_POLY_DOCLINE, {{2600, 500}, {3400, 500}, {3400, 900}});
  mouse(3000, 500);
  mouse(3000, 600);
  run(513);
  EXPECT_EQ(live(),
            std::vector<std::string>{"5:2600.0,500.0 2600.0,600.0 3400.0,600.0 3400.0,900.0"});
}

TEST_F(PolyEdit, ClosedDocumentaryLineKeptClosedWhenAsked) {
  const std::vector<P> ring = {{2600, 500}, {3400, 500}, {3400, 900}, {2600, 900}, {2600, 500}};
  add(LDM_POLY_DOCLINE, ring);
  mouse(3000, 500);
  answer("j");  // "Dokumentarlinie geschlossen halten ?"
  mouse(3000, 400);
  run(513);
  EXPECT_EQ(live(), std::vector<std::string>{"5:2600.0,400.0 3400.0,400.0 3400.0,900.0 "
                                             "2600.0,900.0 2600.0,400.0"});
}

TEST_F(PolyEdit, CornerMoveAndInsertRunThePolygonInput) {
  LdmNode *n = add(LDM_POLY_COPPER, kRect);
  n->flags |= LDM_NODE_GLUED;
  mouse(3400, 900);
  run(512);
  EXPECT_EQ(msg(), "Element ist verankert!");
  n->flags &= ~LDM_NODE_GLUED;
  led_st().anglefree = 1;
  const std::vector<std::string> before = live();
  struct Case {
    int id;
    double px, py, x, y;
    const char *want;
  } cases[] = {
      {512, 3400, 900, 3600, 1000, "1:2600.0,500.0 3400.0,500.0 3600.0,1000.0 2600.0,900.0"},
      {511, 3000, 500, 3000, 300,
       "1:2600.0,500.0 3000.0,300.0 3400.0,500.0 3400.0,900.0 2600.0,900.0"},
  };
  for (const Case &c : cases) {
    mouse(c.px, c.py);  // the corner or segment
    mouse(c.x, c.y);    // the new point
    menu(0);            // "&Fertig"
    run(c.id);
    EXPECT_EQ(live(), std::vector<std::string>{c.want}) << c.id;
    undoredo(before);
    ASSERT_EQ(led_cmdundo(), 0);
  }
  // "Fertig &+ Neu" picks the next corner after the update: two corners in one command.
  mouse(3400, 900);
  mouse(3500, 1000);
  menu(2);  // "Fertig &+ Neu"
  mouse(2600, 900);
  mouse(2500, 1000);
  menu(0);
  run(512);
  EXPECT_EQ(live(),
            std::vector<std::string>{"1:2600.0,500.0 3400.0,500.0 3500.0,1000.0 2500.0,1000.0"});
}

}  // namespace
