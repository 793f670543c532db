// Group transformations: the point, angle, arc sense and layer helpers as tables; then on the
// fixture board (workspace 0..5000 x 0..4000: part u1, the copper square 1500..1700 on layer 0,
// the text "T" at (100, 100), the drill hole at (3000, 3000), a via at (2000, 2000) and a path
// on layer 0 from it to (2500, 2000)) the group move and copy, trace move and copy and text move
// and copy through the dispatcher with queued points and popup answers, each with undo and redo.
#include "lyt_groupxf.h"

#include <cmath>
#include <string>
#include <vector>

#include "ldm_elem.h"
#include "ldm_items.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_filesfx.h"
#include "lyt_groupsel.h"
#include "lyt_menus.h"
#include "lyt_poly.h"
#include "lyv_inputfx.h"
#include "vis_menu.h"
#include "vis_namelist.h"

namespace {

// Defined here so that the tables do not depend on a macro of the math header.
constexpr double PI = 3.14159265358979323846;

// Popup 128 entries of the placement.
enum {
  P_DONE = 0,
  P_LEFT = 4,
  P_RIGHT = 5,
  P_MIRROR = 8,
  P_QUADRANT = 9,
  P_TARGETSEL = 11,
  P_SCALE = 12,
  P_ABORT = 14
};

int g_box = VIS_ANS_OK;
std::vector<std::string> g_boxes;
// Records each box and answers it with g_box. A missing text is kept as "", so that the number of
// boxes still comes out right.
int answerbox(const VisBoxReq *r) {
  g_boxes.push_back(r->text ? r->text : "");
  return g_box;
}

// Fixed time for the group stamp, which joins year, month, day, hour, minute and second without
// separators; NewIdsNumberAcrossTheThreeKeys compares the digits.
void pinnedclock(int *s, int *mi, int *h, int *d, int *mo, int *y) {
  *s = 5, *mi = 4, *h = 3, *d = 2, *mo = 1, *y = 2027;
}

// The transformation with the given rotation and everything else neutral.
void setxf(double cx, double cy, double tx, double ty, double angle, int mirror = 0,
           double scale = 1) {
  // The transformation is one global record. The reset removes a quadrant or area left by the case
  // before, so callers must set these after setxf, not before.
  led_xformreset();
  LedGroupXf &xf = led_groupxf();
  xf.cx = cx, xf.cy = cy, xf.tx = tx, xf.ty = ty;
  xf.mirror = mirror, xf.scale = scale;
  // Goes through the function instead of assigning the angle, because the quarter class has to be
  // set together with it.
  led_setrotation(angle);
}

// The centre is (100, 100) and the target (200, 300). The point (110, 120) has the offset (10,
// 20); a quarter turn makes it (-20, 10), which gives (180, 310). Mirroring comes before turning:
// (10, -20) turned is (20, 10), which gives (220, 310). A negative scale flips x alone, so -2
// gives the offset (-20, 40).
TEST(GroupXfHelpers, PointTransformation) {
  const GeoPoint square[4] = {{0, 0, 0}, {150, 0, 0}, {150, 150, 0}, {0, 150, 0}};
  struct Case {
    const char *what;
    double angle;
    int mirror;
    double scale;
    // The quadrant is tested on the source point, not on the result: (100, 100) lies in quadrant 2
    // of (105, 105) and moves, although its target (200, 300) lies in quadrant 0.
    int quadrant;  // -1 none, origin (105, 105)
    bool area;     // the square 0..150
    double x, y;
    int moved;
    double ox, oy;
  } cases[] = {
      {"no turn", 0, 0, 1, -1, false, 110, 120, 1, 210, 320},
      {"quarter", PI / 2, 0, 1, -1, false, 110, 120, 1, 180, 310},
      {"half", PI, 0, 1, -1, false, 110, 120, 1, 190, 280},
      {"three quarters", 3 * PI / 2, 0, 1, -1, false, 110, 120, 1, 220, 290},
      {"general angle", PI / 6, 0, 1, -1, false, 110, 100, 1, 200 + 10 * std::cos(PI / 6),
       300 + 10 * std::sin(PI / 6)},
      {"negative scale mirrors x", 0, 0, -2, -1, false, 110, 120, 1, 180, 340},
      {"mirror flips y", 0, 1, 1, -1, false, 110, 120, 1, 210, 280},
      {"mirror then quarter", PI / 2, 1, 1, -1, false, 110, 120, 1, 220, 310},
      {"quadrant 0 in", 0, 0, 1, 0, false, 110, 120, 1, 210, 320},
      {"quadrant 0 border", 0, 0, 1, 0, false, 105, 120, 1, 205, 320},
      {"quadrant 1 out", 0, 0, 1, 1, false, 110, 120, 0, 110, 120},
      {"quadrant 1 border", 0, 0, 1, 1, false, 105, 120, 1, 205, 320},
      {"quadrant 2 in", 0, 0, 1, 2, false, 100, 100, 1, 200, 300},
      {"quadrant 3 out", 0, 0, 1, 3, false, 100, 100, 0, 100, 100},
      {"quadrant 3 in", 0, 0, 1, 3, false, 110, 100, 1, 210, 300},
      {"area inside", 0, 0, 1, -1, true, 110, 120, 1, 210, 320},
      {"area outside", 0, 0, 1, -1, true, 160, 120, 0, 160, 120},
      {"area outline", 0, 0, 1, -1, true, 150, 120, 0, 150, 120},
  };
  for (const Case &c : cases) {
    setxf(100, 100, 200, 300, c.angle, c.mirror, c.scale);
    LedGroupXf &xf = led_groupxf();
    xf.quadrant = c.quadrant, xf.qx = 105, xf.qy = 105;
    if (c.area) {
      // The two filters treat their borders differently: a point on the quadrant's border moves, a
      // point on the outline of the area does not.
      ASSERT_EQ(led_setareafilter(square, 4), 0);
    }
    double x = c.x, y = c.y;
    // The point is changed in place. When a filter rejects it the result is 0 and both coordinates
    // must be unchanged.
    EXPECT_EQ(led_xformpoint(&x, &y), c.moved) << c.what;
    // Quarter turns need no sine or cosine, so they are compared without tolerance; PI / 6 has
    // class -1 and takes the other branch.
    if (xf.quarter >= 0) {  // quarter classes are exact
      EXPECT_EQ(x, c.ox) << c.what;
      EXPECT_EQ(y, c.oy) << c.what;
    } else {
      EXPECT_NEAR(x, c.ox, 1e-9) << c.what;
      EXPECT_NEAR(y, c.oy, 1e-9) << c.what;
    }
  }
  // Leaves the global record neutral for the tests that follow.
  led_xformreset();
}

// Angles are folded into one turn before they are classed: -PI / 2 becomes 3 * PI / 2 with class
// 3, and 2 * PI becomes 0. A rounding error such as 1e-12 still counts as a quarter turn; other
// angles such as 0.3 get class -1.
TEST(GroupXfHelpers, RotationClasses) {
  struct Case {
    double angle;
    int quarter;
    double stored;
  } cases[] = {
      {0, 0, 0},
      {2 * PI, 0, 0},
      {-PI / 2, 3, 3 * PI / 2},
      {3 * PI / 2 + 1e-12, 3, 3 * PI / 2},
      {5 * PI / 2, 1, PI / 2},
      {0.3, -1, 0.3},
  };
  for (const Case &c : cases) {
    led_setrotation(c.angle);
    EXPECT_EQ(led_groupxf().quarter, c.quarter) << c.angle;
    EXPECT_NEAR(led_groupxf().angle, c.stored, 1e-12) << c.angle;
  }
  led_xformreset();
}

// Parts and texts mirror differently. For a mirrored part the result is rotation minus angle: PI /
// 2 - PI / 4 = PI / 4. A text subtracts the rotation from its angle when exactly one of group
// mirror and text mirror is set: PI / 4 - PI / 2 = -PI / 4, lifted to 7 * PI / 4.
TEST(GroupXfHelpers, AnglesArcsAndLayers) {
  struct AngleCase {
    double rot;
    int mirror, istext, textmirror;
    double a, want;
  } angles[] = {
      {PI / 2, 0, 0, 0, PI / 4, 3 * PI / 4},  // part turned
      {PI / 2, 1, 0, 0, PI / 4, PI / 4},      // part mirrored: rotation - angle
      {3 * PI / 2, 0, 0, 0, PI, PI / 2},      // beyond 2 pi folds back
      {0, 1, 0, 0, PI / 4, 7 * PI / 4},       // negative result lifted into [0, 2 pi)
      {PI / 2, 0, 1, 0, PI / 4, 3 * PI / 4},  // text turned
      {PI / 2, 0, 1, 1, PI / 4, 7 * PI / 4},  // mirrored text turns the other way
      {PI / 2, 1, 1, 1, PI / 4, 3 * PI / 4},  // both mirrors cancel
      {PI / 2, 1, 1, 0, PI / 4, 7 * PI / 4},  // group mirror only
  };
  for (const AngleCase &c : angles) {
    setxf(0, 0, 0, 0, c.rot, c.mirror);
    const double r = led_xformangle(c.a, c.istext, c.textmirror);
    EXPECT_NEAR(r, c.want, 1e-12) << c.rot << " " << c.mirror << " " << c.istext;
    // The result must lie in [0, 2 pi) whatever the sum was; 3 * PI / 2 + PI has to come back as
    // PI / 2.
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 2 * PI);
  }

  // Mirroring and a negative scale each reverse the direction of an arc, so both together leave it
  // as it was. A corner has no direction and stays a corner.
  struct ArcCase {
    int mirror;
    double scale;
    int type, want;
  } arcs[] = {
      {0, 1, GEO_PT_CCW, GEO_PT_CCW},       {1, 1, GEO_PT_CCW, GEO_PT_CW},
      {0, -1, GEO_PT_CW, GEO_PT_CCW},       {1, -1, GEO_PT_CCW, GEO_PT_CCW},
      {1, 1, GEO_PT_CORNER, GEO_PT_CORNER},
  };
  for (const ArcCase &c : arcs) {
    setxf(0, 0, 0, 0, 0, c.mirror, c.scale);
    EXPECT_EQ(led_xformarcsense(c.type), c.want) << c.mirror << " " << c.scale << " " << c.type;
  }

  // The layer mapping depends on this global state. It is replaced by known values for the table
  // and put back below.
  const LdmState saved = ldm_elem.state;
  // With 4 and 8 here, mirroring takes layer 1 to 4 - 1 = 3 and layer 5 to 8 - 5 + 1 = 4.
  ldm_elem.state.T = 4, ldm_elem.state.L = 8, ldm_elem.state.B = 0;
  // Documentary layers are 16 numbers apart; within one, + 0 and + 1 are the two sides and + 2
  // stands for both.
  const int doc3 = LDM_LAYER_DOC + 16 * 3;
  struct LayerCase {
    int mirror, layer, want;
  } layers[] = {
      {0, 0, 0},
      {0, doc3, doc3},
      {1, doc3, doc3 + 1},
      {1, doc3 + 1, doc3},
      {1, doc3 + 2, doc3 + 2},  // both sides stay
      {1, 0, LDM_LAYER_TOP},
      {1, LDM_LAYER_TOP, 0},
      {1, 1, 3},  // t - n
      {1, 3, 1},
      {1, 5, 4},  // above t, below c: c - n + 1
      {1, 7, 2},
      {1, 8, 8},  // c itself stays
      {1, LDM_LAYER_POWER, LDM_LAYER_POWER},
      {1, LDM_LAYER_OUTLINE, LDM_LAYER_OUTLINE},
  };
  for (const LayerCase &c : layers) {
    setxf(0, 0, 0, 0, 0, c.mirror);
    EXPECT_EQ(led_xformlayer(c.layer), c.want) << c.mirror << " " << c.layer;
  }
  ldm_elem.state = saved;
  led_xformreset();
}

// ---- On the fixture board ----------------------------------------------------------------------

class GroupXf : public lyttest::FilesTest {
 protected:
  // Prepares the board, the menus and the input script for commands that run through the
  // dispatcher. Tests queue the whole input first and then call run(), which takes it in order.
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(loadfixture());
    vis_menureset();
    ASSERT_EQ(led_definemenus(), 0);
    lyt_registerhost();
    // Program starts are recorded instead of carried out; TraceMoveAndCopy counts them.
    led_shellops().runulprog = lyttest::recprog;
    lyttest::calls().clear();
    lyt_polyreset();
    led_st().anglefree = 1;
    // Without snapping a queued point is used at its own coordinates, which the exact expectations
    // below need.
    vis_snap.off = 1;
    // Kept before the script starts, so that TearDown can put the idle function back.
    savedidle_ = vis_entry.idlefn;
    lyvtest::startscript();
    vis_boxshow = answerbox;
    g_boxes.clear();
    g_box = VIS_ANS_OK;
    lyt_anchoroverride() = 0;
    *lyt_intparref(136) = 0;
    ldm_setclock(pinnedclock);
    // Picks find visible items only, so the layers used by the tests are switched on.
    for (int l : {int(LDM_LAYER_DOC), LDM_LAYER_DOC + 1, 0, 1}) led_showlayer(l, 15, 0);
    ASSERT_EQ(led_aftercmd(), 0);
    // Drops the messages of the preparation; otherwise inhistory could find them.
    vis_msgreset();
  }
  // Clock, transformation, idle function and menus are global and would otherwise reach into the
  // next test.
  void TearDown() override {
    ldm_setclock(nullptr);
    led_xformreset();
    vis_entry.idlefn = savedidle_;
    vis_menureset();
    FilesTest::TearDown();
  }
  // Walks the live list, so deleted items do not appear and the result follows list order.
  static std::vector<LdmNode *> items(int type) {
    std::vector<LdmNode *> v;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
      if (ldm_entry(n->POOL)->TYP == type) v.push_back(n);
    return v;
  }
  // The first item of the type, or null when there is none. Commands may replace a node, so tests
  // ask again after a move instead of keeping the pointer.
  static LdmNode *item(int type) {
    auto v = items(type);
    return v.empty() ? nullptr : v.front();
  }
  // The cast is unchecked: the caller must name the record type that belongs to the node's item
  // type.
  template <class T>
  static T *rec(LdmNode *n) {
    return static_cast<T *>(ldm_entry(n->POOL)->data);
  }
  // Paths as "L<layer> w<width> x,y x,y [g]" (g: group member), in list order.
  static std::vector<std::string> paths() {
    std::vector<std::string> out;
    for (LdmNode *n : items(LDM_ITEM_LINE)) {
      const auto *l = rec<LdmLine>(n);
      char b[64];
      std::snprintf(b, sizeof b, "L%d w%g", l->LAYER, double(l->WIDTH));
      std::string s = b;
      for (int k = 0; k < l->PN; ++k) {
        std::snprintf(b, sizeof b, " %g,%g", double(l->P[k].x), double(l->P[k].y));
        s += b;
      }
      // The mark is two characters long, which CopyWithTargetSelection relies on when it cuts it
      // off.
      if (n->flags & LDM_NODE_GROUP) s += " g";
      out.push_back(s);
    }
    return out;
  }
  static std::string status() { return vis_msgline.text; }
  int (*savedidle_)() = nullptr;
};

// Each turn adds or takes a quarter: 90, 180 and back to 90 degrees. The placement ends with the
// first point, which becomes the target.
TEST_F(GroupXf, TwoLeftTurnsAndOneRightGiveNinetyDegrees) {
  led_groupxf().cx = 100, led_groupxf().cy = 100;
  menu(P_LEFT), menu(P_LEFT), menu(P_RIGHT);
  mouse(400, 500);
  EXPECT_EQ(led_grouprotate(-1, "Neue Position fuer die Gruppe setzen!", 100, 100), 0);
  // Nothing may be left in the queue, so all three entries and the point were used.
  EXPECT_EQ(vis_iactcount(), 0);
  EXPECT_EQ(led_groupxf().quarter, 1);
  // Exact comparison is possible because a quarter class stores its angle without accumulated
  // rounding.
  EXPECT_EQ(led_groupxf().angle, PI / 2);
  EXPECT_EQ(led_groupxf().tx, 400);
  EXPECT_EQ(led_groupxf().ty, 500);
  EXPECT_EQ(led_groupxf().running, 0);
  // An abort gives -1 and leaves no area filter.
  menu(P_ABORT);
  EXPECT_EQ(led_grouprotate(-1, "x", 100, 100), -1);
  EXPECT_EQ(led_groupxf().area, 0);
}

// Each case moves the via and the path together, with the via as start point. In the first,
// quadrant 0 of (2200, 1900) contains only the path's end (2500, 2000); the shift (0, 100) makes
// it (2500, 2100) and the via stays, so one element counts. Scale -1 turns the offset 500 into
// -500, giving x 1500. In the mirror case the path runs through the centre at constant y, so just
// its layer changes.
TEST_F(GroupXf, MoveVariantsWithUndoAndRedo) {
  // The width is read from the board, so that the expected strings do not depend on the fixture's
  // value.
  const double w = rec<LdmLine>(item(LDM_ITEM_LINE))->WIDTH;
  char wt[32];
  std::snprintf(wt, sizeof wt, "w%g", w);
  const std::string W = wt;
  struct Case {
    const char *what;
    std::vector<int> menus;  // placement popup entries before the target point
    std::vector<std::pair<double, double>> extra;  // points asked by the entries
    const char *scale;                             // answer of the scale question, or null
    double tx, ty;                                 // target point (start at the via, 2000, 2000)
    std::string path;  // the path after the move (without the group mark)
    int moved;
  } cases[] = {
      {"quadrant stretches the crossing path",
       {P_QUADRANT},
       {{2200, 1900}},
       nullptr,
       2000,
       2100,
       "L0 " + W + " 2000,2000 2500,2100",
       1},
      {"scale -1 mirrors left to right, same layer",
       {P_SCALE},
       {},
       "-1",
       2000,
       2000,
       "L0 " + W + " 2000,2000 1500,2000",
       2},
      {"mirror moves to the other side",
       {P_MIRROR},
       {},
       nullptr,
       2000,
       2000,
       "L-5 " + W + " 2000,2000 2500,2000",
       2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    LdmNode *p = item(LDM_ITEM_LINE), *v = item(LDM_ITEM_UREF);
    p->flags |= LDM_NODE_GROUP, v->flags |= LDM_NODE_GROUP;
    // Taken after the flags are set, so orig contains the group mark and the undo is checked for
    // membership too.
    const std::vector<std::string> orig = paths();
    mouse(2000, 2000);
    size_t k = 0;
    for (int m : c.menus) {
      menu(m);
      // The quadrant entry asks for an origin and then for the quadrant, here 0. Both answers must
      // follow their entry directly in the queue.
      if (m == P_QUADRANT) mouse(c.extra[k].first, c.extra[k].second), popup(0), ++k;
      if (m == P_SCALE) answer(c.scale);
    }
    mouse(c.tx, c.ty);
    run(703);
    char msg[64];
    std::snprintf(msg, sizeof msg, "%d Gruppenelement(e) bewegt!", c.moved);
    EXPECT_EQ(status(), msg);
    // The moved path remains a group member.
    EXPECT_EQ(paths(), std::vector<std::string>{c.path + " g"});
    run(9003);
    EXPECT_EQ(paths(), orig);
    EXPECT_EQ(item(LDM_ITEM_UREF)->flags & LDM_NODE_GROUP, LDM_NODE_GROUP);
    run(9004);
    EXPECT_EQ(paths(), std::vector<std::string>{c.path + " g"});
    // The redo is undone again, so that the next case starts on the unchanged board.
    run(9003);
    // The undo has restored the membership as well; it is cleared here for the next case.
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) n->flags &= ~LDM_NODE_GROUP;
  }
}

TEST_F(GroupXf, EmptyGroupIsRefused) {
  run(703);
  EXPECT_TRUE(lyttest::inhistory("Die Gruppe enthaelt keine Elemente!"));
  // Without this reset the message of command 703 would also satisfy the check for 704.
  vis_msgreset();
  run(704);
  EXPECT_TRUE(lyttest::inhistory("Die Gruppe enthaelt keine Elemente!"));
}

// With target selection the copy becomes the group member in place of its source. The shift is (0,
// 500), so the copied path runs from (2000, 2500) to (2500, 2500).
TEST_F(GroupXf, CopyWithTargetSelection) {
  item(LDM_ITEM_LINE)->flags |= LDM_NODE_GROUP;
  const std::vector<std::string> orig = paths();
  mouse(2000, 2000);
  menu(P_TARGETSEL);
  mouse(2000, 2500);
  run(704);
  const auto ps = paths();
  ASSERT_EQ(ps.size(), 2u);
  // The source's string without the " g" at its end.
  const std::string src = orig[0].substr(0, orig[0].size() - 2);
  EXPECT_EQ(ps[0], src);  // the source left the group
  EXPECT_NE(ps[1].find("2000,2500 2500,2500 g"), std::string::npos) << ps[1];
  // The undo removes the copy; the source's membership changed in place, like a selection.
  run(9003);
  EXPECT_EQ(paths(), std::vector<std::string>{src});
  run(9004);
  EXPECT_EQ(paths(), ps);
}

// A copy gets the turn in all three element classes. A move in class 100 leaves the via's angle at
// 0, while in class 102 it is turned.
TEST_F(GroupXf, CopiedViasRotateInEveryClassMovedOnlyInPadstacks) {
  LdmNode *v = item(LDM_ITEM_UREF);
  v->flags |= LDM_NODE_GROUP;
  struct Case {
    int cls, cmd;
    double angle;  // of the via that carries the group afterwards
  } cases[] = {
      {100, 704, PI / 2}, {101, 704, PI / 2}, {102, 704, PI / 2}, {100, 703, 0}, {102, 703, PI / 2},
  };
  for (const Case &c : cases) {
    v->flags |= LDM_NODE_GROUP;  // a copy with target selection took it out
    led_st().elemclass = c.cls;
    // Start and target are the same point, so the command turns the via in place and its angle is
    // what changes.
    mouse(2000, 2000);
    menu(P_LEFT);
    // Puts the group flag on the copy, so that the search below finds the copy and not the source.
    if (c.cmd == 704) menu(P_TARGETSEL);
    mouse(2000, 2000);
    run(c.cmd);
    LdmNode *g = nullptr;
    for (LdmNode *n : items(LDM_ITEM_UREF))
      if (n->flags & LDM_NODE_GROUP) g = n;
    ASSERT_NE(g, nullptr) << c.cls << " " << c.cmd;
    EXPECT_NEAR(rec<LdmVia>(g)->ANGLE, c.angle, 1e-6) << c.cls << " " << c.cmd;
    run(9003);
    EXPECT_EQ(items(LDM_ITEM_UREF).size(), 1u);
  }
  // The element class is global editor state; it goes back to 100 for the following tests.
  led_st().elemclass = 100;
}

TEST_F(GroupXf, CopiedPolygonTakesItsFillPathsAlong) {
  // The board holds two polygons, so the copper one is chosen by its kind.
  LdmNode *sq = nullptr;
  for (LdmNode *n : items(LDM_ITEM_POLY))
    if (rec<LdmPoly>(n)->TYP == LDM_POLY_COPPER) sq = n;
  ASSERT_NE(sq, nullptr);
  const int fill = ldmitem::line(0, 5, {{1550, 1550}, {1650, 1550}});
  // Ties the fill path to the square. The path itself gets no group flag; it must be copied
  // through this reference alone.
  ldm_entry(sq->POOL)->REF = fill;
  sq->flags |= LDM_NODE_GROUP;
  mouse(1500, 1500);
  menu(P_LEFT);
  mouse(1500, 1500);
  run(704);
  const auto polys = items(LDM_ITEM_POLY);
  LdmNode *copy = nullptr;
  for (LdmNode *n : polys)
    if (n != sq && rec<LdmPoly>(n)->TYP == rec<LdmPoly>(sq)->TYP) copy = n;
  ASSERT_NE(copy, nullptr);
  const int ref = ldm_entry(copy->POOL)->REF;
  ASSERT_GE(ref, 0);
  // The copy needs a fill path of its own; sharing the source's would tie both polygons to the
  // same path.
  EXPECT_NE(ref, fill);
  const auto *l = static_cast<const LdmLine *>(ldm_entry(ref)->data);
  ASSERT_EQ(l->PN, 2);
  // (50, 50) and (150, 50) from the centre turned left.
  EXPECT_FLOAT_EQ(l->P[0].x, 1450);
  EXPECT_FLOAT_EQ(l->P[0].y, 1550);
  EXPECT_FLOAT_EQ(l->P[1].x, 1450);
  EXPECT_FLOAT_EQ(l->P[1].y, 1650);
  // The source still refers to its own fill path.
  EXPECT_EQ(ldm_entry(sq->POOL)->REF, fill);
}

// The commands work on the run found at the pick, not on the group. An anchored run may not be
// moved by 415, but 416 may copy it, because the source stays where it is.
TEST_F(GroupXf, TraceMoveAndCopy) {
  const double w = rec<LdmLine>(item(LDM_ITEM_LINE))->WIDTH;
  // Move refused on an anchored run.
  item(LDM_ITEM_LINE)->flags |= LDM_NODE_GLUED;
  const auto orig = paths();
  // One point is enough: the refusal comes right after the pick, before a target is asked.
  mouse(2300, 2000);
  run(415);
  EXPECT_TRUE(lyttest::inhistory("Element ist verankert!"));
  EXPECT_EQ(paths(), orig);
  // The refused command must also take back the edit marks on the run.
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) EXPECT_EQ(n->flags & LDM_NODE_EDIT, 0);
  // Copy of the anchored run with scale -2 keeps a positive width.
  mouse(2300, 2000);
  menu(P_SCALE), answer("-2");
  mouse(2000, 3000);
  run(416);
  auto ps = paths();
  ASSERT_EQ(ps.size(), 2u);
  // The copy comes after its source in the live list.
  LdmNode *copy = items(LDM_ITEM_LINE)[1];
  EXPECT_FLOAT_EQ(rec<LdmLine>(copy)->WIDTH, float(2 * w));
  // The via at the end of the run was copied along with the path.
  EXPECT_EQ(items(LDM_ITEM_UREF).size(), 2u);
  EXPECT_EQ(lyttest::ncalls("prog 1 16398@0"), 1);  // nesting lowered by one
  run(9003);
  EXPECT_EQ(paths(), orig);
  // Move of the released run.
  item(LDM_ITEM_LINE)->flags &= ~LDM_NODE_GLUED;
  mouse(2300, 2000);
  mouse(2300, 2100);
  run(415);
  ps = paths();
  ASSERT_EQ(ps.size(), 1u);
  // The centre is the run point nearest to the pick (2500, 2000): the run shifts by (-200, 100).
  EXPECT_NE(ps[0].find("1800,2100 2300,2100"), std::string::npos) << ps[0];
  run(9003);
  EXPECT_EQ(paths(), orig);
  run(9004);
  EXPECT_EQ(paths(), ps);
}

// Equal old ids must get equal new ones, even under different keys, so that connected items stay
// connected after a copy. Numbers follow first appearance, which makes the order of the calls
// matter.
TEST_F(GroupXf, NewIdsNumberAcrossTheThreeKeys) {
  LdmNode *t = item(LDM_ITEM_TEXT);
  ASSERT_NE(t, nullptr);
  struct Rules {
    const char *mtext, *keepout, *measure;
  } nodes[] = {{"a", "", "m"}, {"b", "k", "a"}, {"a", "", ""}};
  std::vector<LdmNode *> ns;
  for (const Rules &r : nodes) {
    LdmNode *n = ldmitem::place(ldmitem::text("X", 10, 10, 0, 1, LDM_LAYER_DOC, 0));
    ASSERT_NE(n, nullptr);
    // The first call passes -1 because the text has no rule object yet. The next two use
    // n->RULEOBJID, so this call has to come first.
    ASSERT_EQ(ldm_setrulestr(LDM_ROBJ_ITEM, -1, n, "mtextid", r.mtext, ""), 0);
    ASSERT_EQ(ldm_setrulestr(LDM_ROBJ_ITEM, n->RULEOBJID, n, "autokeepout", r.keepout, ""), 0);
    ASSERT_EQ(ldm_setrulestr(LDM_ROBJ_ITEM, n->RULEOBJID, n, "measureid", r.measure, ""), 0);
    ns.push_back(n);
  }
  EXPECT_EQ(led_groupnewids(ns[0]), 0);  // no stamp: nothing changes
  EXPECT_STREQ(ldm_rulestr(LDM_ROBJ_ITEM, ns[0]->RULEOBJID, "mtextid"), "a");
  led_grouptimestamp();
  EXPECT_STREQ(led_groupstamp(), "20270102030405");
  for (LdmNode *n : ns) EXPECT_EQ(led_groupnewids(n), 0);
  // A missing rule value reads as "", so that it compares like an empty one.
  auto val = [](LdmNode *n, const char *k) {
    const char *v = ldm_rulestr(LDM_ROBJ_ITEM, n->RULEOBJID, k);
    return std::string(v ? v : "");
  };
  // Old values in order of first appearance: a 0, m 1, b 2, k 3; "a" as a measure id is 0 too.
  EXPECT_EQ(val(ns[0], "mtextid"), "20270102030405_0");
  EXPECT_EQ(val(ns[0], "measureid"), "20270102030405_1");
  EXPECT_EQ(val(ns[1], "mtextid"), "20270102030405_2");
  EXPECT_EQ(val(ns[1], "autokeepout"), "20270102030405_3");
  EXPECT_EQ(val(ns[1], "measureid"), "20270102030405_0");
  EXPECT_EQ(val(ns[2], "mtextid"), "20270102030405_0");
  // An empty id stays empty and uses up no number: the first text's empty autokeepout lies between
  // "a" with 0 and "m" with 1.
  EXPECT_EQ(val(ns[2], "autokeepout"), "");
  led_groupclearstamp();
  EXPECT_STREQ(led_groupstamp(), "");
  vis_nameclr();
}

// The text carries both a multi-line id and a measure id. Moving warns about the first alone,
// copying about both; after the box is answered the command goes on.
TEST_F(GroupXf, TextMoveAndCopyWarnings) {
  LdmNode *t = item(LDM_ITEM_TEXT);
  ASSERT_EQ(ldm_setrulestr(LDM_ROBJ_ITEM, -1, t, "mtextid", "x1", ""), 0);
  ASSERT_EQ(ldm_setrulestr(LDM_ROBJ_ITEM, t->RULEOBJID, t, "measureid", "d1", ""), 0);
  struct Case {
    int cmd;
    std::vector<std::string> boxes;
    size_t texts;
  } cases[] = {
      {601, {"WARNUNG: Text 'T' ist Bestandteil eines Mehrzeilentextes!"}, 1},
      {602,
       {"WARNUNG: Text 'T' ist Bestandteil eines Mehrzeilentextes!",
        "WARNUNG: Text 'T' ist Bestandteil einer Bemassung!"},
       2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.cmd);
    g_boxes.clear();
    // Emptied first, so that the check below sees what this command leaves behind.
    led_st().undo.pending.clear();
    LdmNode *src = item(LDM_ITEM_TEXT);
    const double x0 = rec<LdmText>(src)->X, y0 = rec<LdmText>(src)->Y;
    // The pick lies beside the text's origin. The origin still lands exactly on the target, so the
    // distance of the pick is not carried over.
    mouse(x0 + 30, y0 + 40);
    mouse(x0 + 300, y0 + 200);
    run(c.cmd);
    EXPECT_EQ(g_boxes, c.boxes);
    ASSERT_EQ(items(LDM_ITEM_TEXT).size(), c.texts);
    bool found = false;
    for (LdmNode *n : items(LDM_ITEM_TEXT))
      found |= rec<LdmText>(n)->X == float(x0 + 300) && rec<LdmText>(n)->Y == float(y0 + 200);
    EXPECT_TRUE(found);
    EXPECT_EQ(led_st().undo.pending, "");  // the queued pick carried the keep flag
    run(9003);
    ASSERT_EQ(items(LDM_ITEM_TEXT).size(), 1u);
    EXPECT_EQ(rec<LdmText>(item(LDM_ITEM_TEXT))->X, float(x0));
  }
  // An anchored text is not moved.
  t = item(LDM_ITEM_TEXT);
  t->flags |= LDM_NODE_GLUED;
  mouse(rec<LdmText>(t)->X, rec<LdmText>(t)->Y);
  run(601);
  EXPECT_TRUE(lyttest::inhistory("Element ist verankert!"));
  // A move puts a new node in place of the old one; the same pointer shows that none took place.
  EXPECT_EQ(item(LDM_ITEM_TEXT), t);
}

// The chosen popup entry is stored directly as the value. These are the settings the dialog of
// command 5016 shows as movement display, angle release and element snap.
TEST_F(GroupXf, QuickSettings) {
  popup(3);
  run(711);
  EXPECT_EQ(*lyt_intparref(32), 3);
  popup(1);
  run(712);
  EXPECT_EQ(*lyt_intparref(38), 1);
  popup(1);
  run(713);
  EXPECT_EQ(led_st().groupscope, 1);
}

}  // namespace

namespace {

// The start point is the part's own origin, so turning and mirroring do not shift it and the new
// position is simply the target, 100 units further in x.
TEST_F(GroupXf, PartMovedTurnedAndMirroredKeepsItsName) {
  LdmNode *u1 = item(LDM_ITEM_NREF);
  ASSERT_NE(u1, nullptr);
  // A copy of the record, not a pointer, since the move replaces the item.
  const LdmRef before = *rec<LdmRef>(u1);
  u1->flags |= LDM_NODE_GROUP;
  mouse(before.X, before.Y);
  menu(P_LEFT), menu(P_MIRROR);
  mouse(before.X + 100, before.Y);
  run(703);
  LdmNode *moved = item(LDM_ITEM_NREF);
  ASSERT_NE(moved, u1);
  const LdmRef *r = rec<LdmRef>(moved);
  EXPECT_STREQ(r->NAME, before.NAME);
  EXPECT_FLOAT_EQ(r->X, before.X + 100);
  EXPECT_FLOAT_EQ(r->Y, before.Y);
  // The transformation still holds the values of the finished move, so the helper gives the
  // expected angle. This must be read before another command or a reset changes them.
  EXPECT_NEAR(r->ANGLE, led_xformangle(before.ANGLE, 0, 0), 1e-6);
  EXPECT_EQ(r->MIRROR, char(!before.MIRROR));
  EXPECT_EQ(moved->flags & LDM_NODE_GROUP, LDM_NODE_GROUP);
  run(9003);
  // The undo brings back the original node itself, not a new one with the same content.
  ASSERT_EQ(item(LDM_ITEM_NREF), u1);
  EXPECT_EQ(u1->flags & LDM_NODE_GROUP, LDM_NODE_GROUP);
  EXPECT_EQ(items(LDM_ITEM_NREF).size(), 1u);
}

}  // namespace

namespace {

// The area 2400..2600 by 1900..2050 contains the path's end (2500, 2000) but not its start (2000,
// 2000). The shift is (0, 100), so the path is stretched to (2500, 2100).
TEST_F(GroupXf, DrawnAreaLimitsTheMove) {
  // The first number belongs to the placement popup, the second to the popup of the area being
  // drawn.
  constexpr int kAreaEntry = 10, kAreaDone = 0;
  item(LDM_ITEM_LINE)->flags |= LDM_NODE_GROUP;
  const auto orig = paths();
  mouse(2000, 2000);
  menu(kAreaEntry);
  mouse(2400, 1900), mouse(2600, 1900), mouse(2600, 2050), mouse(2400, 2050);
  menu(kAreaDone);
  mouse(2000, 2100);
  run(703);
  EXPECT_TRUE(g_boxes.empty());
  const auto ps = paths();
  ASSERT_EQ(ps.size(), 1u);
  // Only the end inside the area moved; the drawn selection area is gone again.
  EXPECT_NE(ps[0].find("2000,2000 2500,2100"), std::string::npos) << ps[0];
  // The two polygons are those of the fixture; a third would be the selection area left behind.
  EXPECT_EQ(items(LDM_ITEM_POLY).size(), 2u);
  EXPECT_EQ(led_groupxf().area, 0);
  run(9003);
  EXPECT_EQ(paths(), orig);
}

}  // namespace

namespace {

// What a key-bound program sees of the running placement: the key, the published input data
// (reference point, kind) and the group transformation's state.
struct KeySeen {
  // The member order must match the list in seekeyprog, which fills the record by position.
  int key, kind, grouprunning;
  double x1, y1, cx, cy;
};
std::vector<KeySeen> g_keyseen;
// Takes the place of the program starter and notes the global state at the moment of the key,
// since the command has changed it again by the time run() returns.
int seekeyprog(int, int code, const char *) {
  const LedInputData &d = led_inputdata();
  const LedGroupXf &g = led_groupxf();
  g_keyseen.push_back({code, d.kind, g.running, d.x1, d.y1, g.cx, g.cy});
  return 0;
}

// The key is queued between start and target, so it arrives while the placement waits for its
// point. It must neither end the move nor be taken as the target.
TEST_F(GroupXf, QueuedKeyDuringThePlacementIsTakenAndTheMoveGoesOn) {
  struct Case {
    int key;
    bool runs;  // the key starts a program (letters and the function key codes do)
  } cases[] = {{107, true}, {32768, true}, {' ', false}};
  // Run with the airline display off and on, since the key must be handled alike in both.
  for (int airline : {0, 1}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::to_string(c.key) + " airline " + std::to_string(airline));
      *lyt_intparref(136) = airline;
      led_shellops().runulprog = seekeyprog;
      g_keyseen.clear();
      item(LDM_ITEM_LINE)->flags |= LDM_NODE_GROUP;
      const auto orig = paths();
      char moved[96];
      std::snprintf(moved, sizeof moved, "L0 w%g 2000,2100 2500,2100 g",
                    double(rec<LdmLine>(item(LDM_ITEM_LINE))->WIDTH));
      mouse(2000, 2000);
      ASSERT_EQ(vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, c.key, 0x80), 0);
      mouse(2000, 2100);
      ASSERT_NO_THROW(run(703));
      EXPECT_EQ(paths(), std::vector<std::string>{moved});
      if (c.runs) {
        ASSERT_EQ(g_keyseen.size(), 1u);
        const KeySeen &k = g_keyseen[0];
        EXPECT_EQ(k.key, c.key);
        // -11 is the kind found after the command has ended, as checked below.
        EXPECT_NE(k.kind, -11);  // the input still runs while its key program does
        EXPECT_EQ(k.x1, 2000);
        EXPECT_EQ(k.y1, 2000);
        EXPECT_EQ(k.grouprunning, 1);
        EXPECT_EQ(k.cx, 2000);
        EXPECT_EQ(k.cy, 2000);
      } else {
        // A blank starts no program, yet the move still has to finish as usual.
        EXPECT_TRUE(g_keyseen.empty());
      }
      EXPECT_EQ(led_inputdata().kind, -11);
      run(9003);
      EXPECT_EQ(paths(), orig);
      // The undo restores the group flag too, so it is removed before the next key.
      item(LDM_ITEM_LINE)->flags &= ~LDM_NODE_GROUP;
    }
  }
}

}  // namespace
