// The connection engines on the pick fixture plan: routes around foreign nets and pins with the
// cheapest variant, the stub tidying, the grid and route mode limits, the obstacle cost of a text;
// the drag records and the follow-up of a moved symbol (tap slide, open-connection markers); the
// group delete with anchored members; the bus tap moves, deletes, cuts and variant visibility.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "dgr_pickplan.h"
#include "led_state.h"
#include "sed_conint.h"
#include "sed_conscratch.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_net.h"
#include "sed_netupd.h"
#include "sed_route.h"
#include "sed_rule.h"
#include "sed_walk.h"
#include "tst_alloc.h"

using namespace dgrtest;

namespace {

// A segment as its two end points (connection units).
struct S {
  int x1, y1, x2, y2;
  bool operator==(const S &o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
};

// Collects the pins at the new place and detaches at the old place, as the follow-up does.
void detach(int newobj, int oldobj) {
  SedFollowState &f = sed_followstate();
  sed_followfree();
  ASSERT_EQ(sed_walkindex(newobj, 0, 0, 0, 0, sed_rtpincollect, nullptr, nullptr, nullptr), 0);
  f.pinindex = -1;
  ASSERT_EQ(sed_walkindex(oldobj, 0, 0, 0, 0, sed_rtpincount, nullptr, sed_pindetachcb, nullptr),
            0);
}

class Route : public PickPlan {
 protected:
  void SetUp() override {
    PickPlan::SetUp();
    led_st().gridx = led_st().gridy = MM;
    sed_ipar(26) = 10;
    sed_ipar(28) = 1;
    sed_ipar(SED_IP_ROUTING) = 0;
    sed_st().boundmode = 1;
    sed_elem.bustapmode = 3;
    sync();
  }
  void TearDown() override {
    sed_followfree();
    sed_conptfree();
    PickPlan::TearDown();
  }
  static void sync() {
    sed_elem.netrebuild = 1;
    ASSERT_GE(sed_netupdate(), 0);
  }
  static SedNode *seg(int x1, int y1, int x2, int y2, int bus = 0) {
    SedNode *out = nullptr;
    EXPECT_EQ(sed_addconseg(x1, y1, x2, y2, -1, bus, &out, nullptr), 0);
    return out;
  }
  // Every live segment within the window (connection units).
  static std::vector<S> segsin(int x1, int y1, int x2, int y2) {
    std::vector<S> out;
    for (SedNode *n = sed_fig.head; n; n = n->next) {
      auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
      for (int i = 0; l && i < l->count; i++) {
        S s;
        sed_consegends(n, i, &s.x1, &s.y1, &s.x2, &s.y2);
        if (s.x1 >= x1 && s.x2 <= x2 && s.y1 >= y1 && s.y2 <= y2) out.push_back(s);
      }
    }
    std::sort(out.begin(), out.end(), [](const S &a, const S &b) {
      return std::tie(a.x1, a.y1, a.x2, a.y2) < std::tie(b.x1, b.y1, b.x2, b.y2);
    });
    return out;
  }
  static int route(int x1, int y1, int x2, int y2) {
    return sed_routecon(x1 * SED_CONUNIT, y1 * SED_CONUNIT, x2 * SED_CONUNIT, y2 * SED_CONUNIT, 0,
                        -1);
  }
  // Random connections at both of R1's pins, and up to count foreign segments (10 to lenhi long,
  // none starting inside R1) starting in [xlo, 1300] x [ylo, 1300].
  static void aroundR1(std::mt19937 &rng, int count, int xlo, int ylo, int lenhi) {
    auto at = [&](int lo, int hi) { return gridat(rng, lo, hi); };
    seg(950, 1000, 950, at(1100, 1300));
    seg(at(700, 900), 1000, 950, 1000);
    for (int i = 0; i < count; i++) {
      int x = at(xlo, 1300), y = at(ylo, 1300), len = at(10, lenhi);
      if (x > 900 && x < 1100 && y > 950 && y < 1050) continue;  // not inside the symbol
      if (rng() % 2)
        seg(x, y, x + len, y);
      else
        seg(x, y, x, y + len);
    }
  }
  // The seeded step tests' plan: R2's pin over one of R1's in the connection mode (overlapr2),
  // connections at both of R1's pins and up to 14 foreign segments around; synced.
  void stepplan(std::mt19937 &rng, int conmode);
  // One seeded step: a random route, or R1 moved by a random offset with its connections
  // following. The engine's answer (0 or 1 for a route, 0 for a move; -1 failure).
  int randomstep(std::mt19937 &rng) {
    auto at = [&](int lo, int hi) { return gridat(rng, lo, hi); };
    if (rng() % 2) {
      int x1 = at(300, 1300), y1 = at(300, 1300), x2 = at(300, 1300), y2 = at(300, 1300);
      return route(x1, y1, x2, y2);
    }
    int dx = at(-50, 50), dy = at(-50, 50);
    int old = moveR1(dx, dy);
    return sed_confollow(1, r1_->object, -1, old, -1, 0, dx * SED_CONUNIT, dy * SED_CONUNIT, 0);
  }
  static int dotlines() {
    int n = 0;
    for (SedNode *p = sed_fig.head; p; p = p->next) {
      auto *poly = static_cast<SedPoly *>(sed_objrec(p->object, SED_OBJ_POLY));
      const char *g = poly ? sed_rulestr(SED_ROBJ_FIG, p->rule, "grpname") : nullptr;
      if (poly && poly->type == SED_POLY_DOTLINE && g && std::string(g) == "open") ++n;
    }
    return n;
  }
  // The fixture plan anew and a random source of the seed.
  std::mt19937 fresh(unsigned seed) {
    TearDown();
    SetUp();
    return std::mt19937(seed);
  }
  // A random grid line (steps of 10) in [lo, hi].
  static int gridat(std::mt19937 &rng, int lo, int hi) {
    return lo + 10 * static_cast<int>(rng() % ((hi - lo) / 10 + 1));
  }
  // A corner at (1200, 1000) up to (1200, 1200) (fixed or not), R1 moved right by 2 mm and its
  // pins detached: the one drag record.
  SedConDrag cornerdrag(bool fixed) {
    SedNode *up = seg(1200, 1000, 1200, 1200);
    if (fixed) sed_lineof(up)->segs[0].flags |= SED_SEG_GLUED;
    sync();
    int old = moveR1(20);
    detach(r1_->object, old);
    SedFollowState &f = sed_followstate();
    EXPECT_EQ(f.ndrags, 1);
    return f.ndrags > 0 ? f.drags[0] : SedConDrag{};
  }
  // R1 at its new place dx connection units to the right: a new placement object, the figure list
  // showing it instead of the old one. The old object index.
  int moveR1(int dx, int dy = 0) {
    auto *old = static_cast<SedNamedPlace *>(sed_objrec(r1_->object, SED_OBJ_NAMEDPLACE));
    int moved = sch::named("R1", res_, old->x + dx * SED_CONUNIT, old->y + dy * SED_CONUNIT);
    int oldobj = r1_->object;
    sed_obj(oldobj)->refcount++;  // the test keeps the old place for the follow-up
    sed_noderetire(r1_);
    r1_ = sch::node(moved);
    return oldobj;
  }
};

// ---- Routing ---------------------------------------------------------------------------------

TEST_F(Route, StraightLineCostsItsLength) {
  sed_routeend(300, 500, 700, 500);
  double cost = 0;
  EXPECT_EQ(sed_segobstacle(300, 500, 700, 500, -1, -1, 1, &cost), 0);
  EXPECT_EQ(cost, 400);
  EXPECT_EQ(route(300, 500, 700, 500), 0);
  EXPECT_EQ(segsin(0, 400, 900, 600), (std::vector<S>{{300, 500, 700, 500}}));
  // Both ends on one point: nothing to do.
  EXPECT_EQ(route(300, 500, 300, 500), 0);
}

// The search hands the obstacle test the nodes near its box; for segments inside that box the
// answers and costs equal those of the walk over the whole chain (seeded random boxes, end points
// and segments over the fixture plan with a few foreign segments).
TEST_F(Route, ObstacleTestOverTheNearNodesEqualsTheWholeChain) {
  seg(900, 1200, 1300, 1200);
  seg(1100, 800, 1100, 1400);
  sync();
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> centre(850, 1350), half(20, 300), pick(0, 1000);
  int blocked = 0, penalized = 0;
  SedRouteScratch &sc = sed_routescratch();
  for (int i = 0; i < 3000; i++) {
    const int cx = centre(rng), cy = centre(rng), hw = half(rng), hh = half(rng);
    const int box[4] = {cx - hw, cy - hh, cx + hw, cy + hh};
    auto in = [&](int lo, int hi) { return lo + pick(rng) % (hi - lo + 1); };
    const int p1x = in(box[0], box[2]), p1y = in(box[1], box[3]);
    const int p2x = in(box[0], box[2]), p2y = in(box[1], box[3]);
    const int a = in(box[0], box[2]), b = in(box[1], box[3]);
    const bool vertical = pick(rng) % 2;
    const int x1 = vertical ? a : in(box[0], box[2]), y1 = vertical ? in(box[1], box[3]) : b;
    const int x2 = vertical ? a : in(box[0], box[2]), y2 = vertical ? in(box[1], box[3]) : b;
    const int sym = pick(rng) % 2;
    sed_routeend(p1x, p1y, p2x, p2y);
    double whole = 0, near = 0;
    sc.near = nullptr;
    const int rw = sed_segobstacle(x1, y1, x2, y2, -1, -1, sym, &whole);
    std::vector<SedNode *> list;
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (n->boxok && n->box[0] <= box[2] && n->box[2] >= box[0] && n->box[1] <= box[3] &&
          n->box[3] >= box[1])
        list.push_back(n);
    sc.near = &list;
    const int rn = sed_segobstacle(x1, y1, x2, y2, -1, -1, sym, &near);
    sc.near = nullptr;
    ASSERT_EQ(rw, rn) << "case " << i;
    ASSERT_EQ(whole, near) << "case " << i;
    blocked += rw == 1;
    penalized += rw == 0 && whole > std::abs(x2 - x1) + std::abs(y2 - y1);
  }
  // Blocks and element penalties both occur, so the comparison covers them.
  EXPECT_GT(blocked, 0);
  EXPECT_GT(penalized, 20);
}

TEST_F(Route, ForeignSegmentGivesTheCheapestZRouteOrNone) {
  seg(450, 500, 550, 500);  // a foreign net on the straight line
  sync();
  EXPECT_EQ(route(300, 500, 700, 500), 0);
  // Down one grid line and back: 10 + 400 + 10, cheaper than any other detour.
  EXPECT_EQ(
      segsin(0, 400, 900, 600),
      (std::vector<S>{
          {300, 490, 300, 500}, {300, 490, 700, 490}, {450, 500, 550, 500}, {700, 490, 700, 500}}));
  // A margin of no grid step leaves no room for the detour.
  seg(450, 300, 550, 300);
  sync();
  sed_ipar(26) = 0;
  auto before = segsin(0, 200, 900, 400);
  EXPECT_EQ(route(300, 300, 700, 300), 1);
  EXPECT_EQ(segsin(0, 200, 900, 400), before);
}

TEST_F(Route, RouteBackOverAStubRemovesItUpToTheTurn) {
  seg(400, 300, 400, 500);  // a connection coming up to the turn at (400, 500)
  seg(400, 500, 500, 500);  // the stub, free at (500, 500)
  sync();
  EXPECT_EQ(route(500, 500, 300, 500), 0);
  EXPECT_EQ(segsin(0, 200, 900, 600), (std::vector<S>{{300, 500, 400, 500}, {400, 300, 400, 500}}));
  // A stub free at both ends that the route runs straight back over stays.
  seg(300, 700, 500, 700);
  sync();
  EXPECT_EQ(route(500, 700, 300, 700), 0);
  EXPECT_EQ(segsin(0, 650, 900, 750), (std::vector<S>{{300, 700, 500, 700}}));
}

TEST_F(Route, FineGridEndsTheSearchUnlessRouteModeTakesTheL) {
  led_st().gridx = led_st().gridy = 0.03;  // below 0.01 connection units
  EXPECT_EQ(route(300, 300, 500, 500), 1);
  EXPECT_TRUE(segsin(0, 200, 900, 600).empty());
  sed_ipar(SED_IP_ROUTING) = 4;  // take the first valid route
  EXPECT_EQ(route(300, 300, 500, 500), 0);
  EXPECT_EQ(segsin(0, 200, 900, 600), (std::vector<S>{{300, 300, 500, 300}, {500, 300, 500, 500}}));
}

TEST_F(Route, PinsOfSymbolsBlockExceptTheRoutesOwnEnd) {
  // R1's pins at (950, 1000) and (1050, 1000); its own pin 2 is already connected to the right.
  // From the left up to pin 1: a start inside no symbol, an end on the own pin.
  EXPECT_EQ(route(800, 1000, 950, 1000), 0);
  EXPECT_EQ(segsin(700, 1000, 960, 1000), (std::vector<S>{{800, 1000, 950, 1000}}));
  // Across the symbol from the left of pin 1 to the right end of the existing connection: pin 2's
  // contact area lies in the way of the straight line, so the route goes round.
  EXPECT_EQ(route(700, 1100, 1300, 1100), 0);  // free row: straight
  EXPECT_EQ(segsin(600, 1100, 1400, 1100), (std::vector<S>{{700, 1100, 1300, 1100}}));
  sed_routeend(900, 1000, 1100, 1000);
  EXPECT_EQ(sed_segobstacle(900, 1000, 1100, 1000, -1, -1, 1, nullptr), 1);  // foreign pins
  sed_routeend(1100, 1000, 1050, 1000);
  EXPECT_EQ(sed_segobstacle(1100, 1000, 1050, 1000, -1, -1, 1, nullptr), 0);  // own end pin
  sed_routeend(1100, 1000, 1200, 900);
  EXPECT_EQ(sed_segobstacle(1100, 1000, 1040, 1000, -1, -1, 1, nullptr), 1);  // pin 2 foreign
  // A segment that starts on a pin inside the symbol box and leaves it, symbol check off.
  sed_routeend(950, 1000, 950, 800);
  EXPECT_EQ(sed_segobstacle(950, 1000, 950, 800, -1, -1, 0, nullptr), 0);
  // Markers not looked into: the pins block no more.
  sed_ipar(28) = 0;
  sed_routeend(900, 1000, 1100, 1000);
  EXPECT_EQ(sed_segobstacle(900, 1000, 1100, 1000, -1, -1, 1, nullptr), 0);
}

TEST_F(Route, TextBoxCostsFivePerUnitCrossed) {
  // A text 8 connection units long at x = 1015 (box 1014..1024 once widened outward) across the
  // row y = 600.
  int t = sch::text("ab", 615 * SED_CONUNIT, 598 * SED_CONUNIT);
  static_cast<SedText *>(sed_objrec(t, SED_OBJ_TEXT))->size =
      static_cast<float>(8 * SED_CONUNIT / 128);
  sch::node(t);
  sync();
  sed_routeend(600, 600, 640, 600);
  double cost = 0;
  ASSERT_EQ(sed_segobstacle(600, 600, 640, 600, -1, -1, 1, &cost), 0);
  EXPECT_EQ(cost, 40 + 5 * 10);
  // A row beside the text costs its length only.
  cost = 0;
  ASSERT_EQ(sed_segobstacle(600, 640, 640, 640, -1, -1, 1, &cost), 0);
  EXPECT_EQ(cost, 40);
}

TEST_F(Route, LackOfMemoryGivesMinusOne) {
  int failed = 0;
  for (long n = 1; n < 100000; n++) {
    tst_failalloc(n);
    int r = route(300, 300, 500, 500);
    bool fired = tst_allocfired();
    tst_failalloc(0);
    if (!fired) {
      EXPECT_EQ(r, 0);
      break;
    }
    EXPECT_TRUE(r == -1 || r == 0) << n;
    if (r == -1) {
      ++failed;
      EXPECT_EQ(msgline(), "Zu wenig Speicherplatz!") << n;
    }
    vis_outofmem = 0;
    // start again from the plan without the route
    for (SedNode *p = sed_fig.head, *next = nullptr; p; p = next) {
      next = p->next;
      auto *l = static_cast<SedConLine *>(sed_objrec(p->object, SED_OBJ_CONLINE));
      if (l && (l->fixed == 300 || l->fixed == 500) && p != bus_) sed_noderetire(p);
    }
  }
  EXPECT_GT(failed, 0);
}

// ---- Drag records and follow-up ------------------------------------------------------------

TEST_F(Route, DragRecordsOfPinSegments) {
  // Pin 2 at (1050, 1000) already has (1050, 1000)-(1200, 1000); a second segment goes down.
  seg(1050, 1000, 1050, 900);
  sync();
  int old = moveR1(20);
  detach(r1_->object, old);
  SedFollowState &f = sed_followstate();
  ASSERT_EQ(f.ndrags, 2);
  for (int k = 0; k < 2; k++) {
    EXPECT_EQ(f.drags[k].newx, 1070);
    EXPECT_EQ(f.drags[k].oldx, 1050);
    EXPECT_EQ(f.drags[k].zerolen, 0);
  }
  EXPECT_TRUE(segsin(1000, 800, 1300, 1100).empty());
}

TEST_F(Route, FixedPinSegmentGivesZeroLengthRecord) {
  SedNode *n = sed_conlinefind(0, 1000);
  sed_lineof(n)->segs[0].flags |= SED_SEG_GLUED;
  int old = moveR1(20);
  detach(r1_->object, old);
  SedFollowState &f = sed_followstate();
  ASSERT_EQ(f.ndrags, 1);
  EXPECT_EQ(f.drags[0].zerolen, 1);
  EXPECT_EQ(segsin(1000, 1000, 1300, 1000), (std::vector<S>{{1050, 1000, 1200, 1000}}));
}

TEST_F(Route, CornerAtTheFarEndGoesToo) {
  // (1050, 1000)-(1200, 1000), then up to (1200, 1200), free there: the route starts up there.
  SedConDrag d = cornerdrag(false);
  EXPECT_EQ(d.ancx, 1200);
  EXPECT_EQ(d.ancy, 1200);
  EXPECT_NE(d.nextnode, nullptr);
  EXPECT_TRUE(segsin(1000, 1000, 1300, 1300).empty());
}

TEST_F(Route, FixedNextSegmentKeepsTheConnectionAndMakesTheRecord) {
  SedConDrag d = cornerdrag(true);
  EXPECT_EQ(d.ancx, 1200);
  EXPECT_EQ(d.ancy, 1000);
  EXPECT_EQ(d.nextnode, nullptr);
  EXPECT_EQ(segsin(1100, 1000, 1300, 1300), (std::vector<S>{{1200, 1000, 1200, 1200}}));
}

TEST_F(Route, FollowRoutesTheMovedSymbolsConnection) {
  int old = moveR1(0, 30);  // R1 up by 3 mm: pin 2 at (1050, 1030)
  ASSERT_EQ(sed_confollow(1, r1_->object, -1, old, -1, 0, 0, 30 * SED_CONUNIT, 0), 0);
  auto got = segsin(1000, 900, 1300, 1100);
  // Every piece joins pin 2's new place with (1200, 1000).
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(sed_conatpoint(1050, 1030, 1, nullptr, nullptr), 1);
  EXPECT_EQ(sed_conatpoint(1200, 1000, 1, nullptr, nullptr), 1);
  EXPECT_EQ(dotlines(), 0);
  EXPECT_TRUE(schvtest::boxes().empty());
}

TEST_F(Route, FollowWithoutReroutingLeavesDottedLines) {
  seg(1050, 1000, 1050, 900);
  sync();
  int old = moveR1(0, 30);
  ASSERT_EQ(sed_confollow(0, r1_->object, -1, old, -1, 0, 0, 30 * SED_CONUNIT, 0), 0);
  EXPECT_EQ(dotlines(), 2);
  EXPECT_EQ(msgline(), "2 Verbindungen nicht nachgezogen (siehe Punktlinien)!");
}

TEST_F(Route, MoveAlongTheBusSlidesTheTap) {
  // Pin 2 of R1 goes straight up to bus tap D0 at (1050, 1500) (moved there first).
  ASSERT_EQ(sed_bustapedit(1000, 1500, 1050, 1500, 1, 0, "D0"), 1);
  seg(1050, 1000, 1050, 1500);
  sync();
  int old = moveR1(20);
  ASSERT_EQ(sed_confollow(1, r1_->object, -1, old, -1, 0, 20 * SED_CONUNIT, 0, 0), 0);
  EXPECT_EQ(segsin(1060, 1000, 1080, 1500), (std::vector<S>{{1070, 1000, 1070, 1500}}));
  SedNode *bus = sed_conlinefind(0, 1500);
  ASSERT_NE(bus, nullptr);
  bool slid = false;
  for (int t = sed_obj(bus->object)->first; t >= 0; t = sed_obj(t)->next) {
    auto *tap = static_cast<SedBusTap *>(sed_objrec(t, SED_OBJ_BUSTAP));
    if (tap && std::string(tap->name) == "D0") slid = tap->pos == 1070;
  }
  EXPECT_TRUE(slid);
}

TEST_F(Route, GroupConnectionPointsAndDirectPinContacts) {
  // A selected segment ending on an unselected one.
  seg(600, 600, 600, 700);
  SedNode *sel = seg(600, 700, 700, 700);
  sed_lineof(sel)->segs[0].flags |= SED_SEG_GROUP;
  sel->flags |= SED_NODE_GROUP;
  ASSERT_EQ(sed_groupconpoints(), 0);
  SedConPtList &pts = sed_conpts();
  ASSERT_EQ(pts.count, 1);
  EXPECT_EQ(pts.pts[0].x, 600);
  EXPECT_EQ(pts.pts[0].y, 700);
  sed_elem.conmode = 0;
  ASSERT_EQ(sed_pinconpoints(r1_, nullptr), 0);
  EXPECT_EQ(sed_conpts().count, 0);
}

// ---- Group delete ---------------------------------------------------------------------------

TEST_F(Route, GroupDeleteKeepsAnchoredMembers) {
  for (SedNode *n : {area_, gline_, dots_}) n->flags |= SED_NODE_GROUP;
  dots_->flags |= SED_NODE_GLUED;
  EXPECT_EQ(sed_groupdelete(1), 2);
  EXPECT_EQ(msgline(), "2 Element(e) geloescht, 1 verankerte(s) unveraendert!");
  EXPECT_TRUE(sed_nodevisible(dots_));
  EXPECT_FALSE(sed_nodevisible(area_));
}

TEST_F(Route, GroupDeleteCountsAnAnchoredSegmentOnce) {
  SedNode *a = seg(300, 300, 400, 300);
  seg(300, 400, 400, 400);
  seg(300, 500, 400, 500);
  sed_lineof(a)->segs[0].flags |= SED_SEG_GLUED | SED_SEG_GROUP;
  sed_lineof(sed_conlinefind(0, 400))->segs[0].flags |= SED_SEG_GROUP;
  sed_lineof(sed_conlinefind(0, 500))->segs[0].flags |= SED_SEG_GROUP;
  EXPECT_EQ(sed_groupdelete(1), 2);
  EXPECT_EQ(msgline(), "2 Element(e) geloescht, 1 verankerte(s) unveraendert!");
  EXPECT_EQ(segsin(0, 250, 900, 550), (std::vector<S>{{300, 300, 400, 300}}));
}

TEST_F(Route, GroupDeleteOfBusSegmentsAndTheirTaps) {
  // The bus 900..1300 with taps at 1000 and 1020; a bus piece 1300..1400 ends at 1300 where a
  // tap sits.
  ASSERT_EQ(sed_bustapedit(1020, 1500, 1300, 1500, 1, 0, "D1"), 1);
  SedNode *piece = seg(1300, 1500, 1300, 1600, 1);
  sed_lineof(piece)->segs[0].flags |= SED_SEG_GROUP;
  auto taps = [] {
    int n = 0;
    SedNode *b = sed_conlinefind(0, 1500);
    for (int t = b ? sed_obj(b->object)->first : -1; t >= 0; t = sed_obj(t)->next) ++n;
    return n;
  };
  ASSERT_EQ(taps(), 2);
  struct Case {
    int routing, bustapmode, left;
  };
  // Signal routing 1 or 3 keeps the taps; "bustap_mode" without bit 2 too.
  sed_ipar(SED_IP_ROUTING) = 1;
  EXPECT_EQ(sed_groupdelete(0), 1);
  EXPECT_EQ(taps(), 2);
  piece = seg(1300, 1500, 1300, 1600, 1);
  sed_lineof(piece)->segs[0].flags |= SED_SEG_GROUP;
  sed_ipar(SED_IP_ROUTING) = 0;
  sed_elem.bustapmode = 1;
  EXPECT_EQ(sed_groupdelete(0), 1);
  EXPECT_EQ(taps(), 2);
  piece = seg(1300, 1500, 1300, 1600, 1);
  sed_lineof(piece)->segs[0].flags |= SED_SEG_GROUP;
  sed_elem.bustapmode = 3;
  EXPECT_EQ(sed_groupdelete(0), 1);
  EXPECT_EQ(taps(), 1);
}

// Seeded random plans (crossing and touching lines, corners, some segments anchored, a random
// part of them marked): the one walk of the group delete deletes and keeps what the walk from the
// head after every deletion does, with the same counts.
// The bus taps of the live lines: line orientation, fixed coordinate, position and name.
std::vector<std::tuple<int, int, int, std::string>> livetaps() {
  std::vector<std::tuple<int, int, int, std::string>> out;
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
    for (int t = l ? sed_obj(n->object)->first : -1; t >= 0; t = sed_obj(t)->next)
      if (auto *tap = static_cast<SedBusTap *>(sed_objrec(t, SED_OBJ_BUSTAP)))
        out.emplace_back(l->orient, l->fixed, tap->pos, tap->name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Seeded random plans, some segments ending at the taps of two crossing buses or near them: the
// delete in one walk (which asks for taps at a deleted segment's ends only near a line carrying
// taps, with a pick over those lines alone) leaves the segments, taps, count and message of the
// walk from the head, which picks over the whole chain.
TEST_F(Route, GroupDeleteInOneWalkEqualsTheWalkFromTheHead) {
  int tapsgone = 0;
  for (unsigned seed = 1; seed <= 40; seed++) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<S> left[2];
    std::vector<std::tuple<int, int, int, std::string>> taps[2];
    int counts[2];
    std::string msgs[2];
    for (int plain = 0; plain < 2; plain++) {
      std::mt19937 rng = fresh(seed);
      auto at = [&](int lo, int hi) { return gridat(rng, lo, hi); };
      // a second bus across the first, with taps at a point of the first and beside it, and
      // segments ending at them: a deleted end may lie near the taps of both
      SedNode *vbus = seg(1150, 1300, 1150, 1700, 1);
      const int t3 = sch::bustap("D2", 1500, 0, tapmac_), t4 = sch::bustap("D3", 1480, 0, tapmac_);
      sed_obj(t3)->next = t4;
      sed_obj(vbus->object)->first = t3;
      seg(1150, 1480, 1150 + at(10, 60), 1480);
      seg(1150 - at(10, 60), 1490, 1150, 1490);
      for (int i = 0; i < 24; i++) {
        int x = at(300, 600), y = at(300, 600), len = at(10, 120);
        if (rng() % 2)
          seg(x, y, x + len, y);
        else
          seg(x, y, x, y + len);
      }
      for (int i = 0; i < 6; i++) {
        const int x = i < 2 ? 1000 + 20 * i : at(900, 1300), len = at(10, 120);
        if (rng() % 2)
          seg(x, 1500, x, 1500 + len);
        else
          seg(x, 1500 - len, x, 1500);
      }
      sync();
      for (SedNode *n = sed_fig.head; n; n = n->next) {
        auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
        for (int i = 0; l && i < l->count; i++) {
          if (rng() % 3 == 0) continue;
          l->segs[i].flags |= SED_SEG_GROUP;
          if (rng() % 5 == 0) l->segs[i].flags |= SED_SEG_GLUED;
        }
      }
      sed_st().editanchored = seed % 4 == 0;
      sed_groupdeleteplain = plain;
      counts[plain] = sed_groupdelete(1);
      sed_groupdeleteplain = 0;
      msgs[plain] = msgline();
      left[plain] = segsin(0, 0, 2000, 2000);
      taps[plain] = livetaps();
    }
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_EQ(msgs[0], msgs[1]);
    EXPECT_EQ(left[0], left[1]);
    EXPECT_EQ(taps[0], taps[1]);
    if (taps[0].size() < 4) ++tapsgone;
  }
  EXPECT_GT(tapsgone, 0);  // the plans delete taps
  sed_st().editanchored = 0;
}

// ---- Bus taps ---------------------------------------------------------------------------------

TEST_F(Route, TapMovesAlongTouchingSegmentsOnly) {
  struct Case {
    int tx, mode, tapmode;
    const char *name;
    int result, pos;
  };
  const Case cases[] = {
      {1100, 0, 3, "D0", 1, 1100},  // along the bus
      {1400, 0, 3, "D0", 0, 1000},  // past the bus end
      {1100, 0, 2, "D0", 0, 1000},  // moving needs bit 1
      {1000, 1, 1, "D0", 0, 1000},  // deleting needs bit 2
      {1000, 1, 2, "XX", 0, 1000},  // no such name
  };
  for (const Case &c : cases) {
    sed_elem.bustapmode = c.tapmode;
    EXPECT_EQ(sed_bustapedit(1000, 1500, c.tx, 1500, 1, c.mode, c.name), c.result) << c.tx;
    SedNode *b = sed_conlinefind(0, 1500);
    int pos = -1;
    for (int t = sed_obj(b->object)->first; t >= 0; t = sed_obj(t)->next) {
      auto *tap = static_cast<SedBusTap *>(sed_objrec(t, SED_OBJ_BUSTAP));
      if (std::string(tap->name) == "D0") pos = tap->pos;
    }
    EXPECT_EQ(pos, c.pos) << c.tx;
    if (pos == 1100) {
      ASSERT_EQ(sed_bustapedit(1100, 1500, 1000, 1500, 1, 0, "D0"), 1);
    }
  }
  // On a line of the given orientation the tap stays.
  sed_elem.bustapmode = 3;
  EXPECT_EQ(sed_bustapedit(1000, 1500, 1100, 1500, 0, 0, "D0"), 0);
  // A name chooses between two taps at one point: D1 joins D0 at 1000, then only D1 goes.
  ASSERT_EQ(sed_bustapedit(1020, 1500, 1000, 1500, 1, 0, "D1"), 1);
  EXPECT_EQ(sed_bustapedit(1000, 1500, 1000, 1500, -1, 1, "D1"), 1);
  SedNode *b = sed_conlinefind(0, 1500);
  std::vector<std::string> names;
  for (int t = sed_obj(b->object)->first; t >= 0; t = sed_obj(t)->next)
    names.push_back(static_cast<SedBusTap *>(sed_objrec(t, SED_OBJ_BUSTAP))->name);
  EXPECT_EQ(names, (std::vector<std::string>{"D0"}));
}

TEST_F(Route, CutKeepsThePartWithTheTaps) {
  // A bus 0..100 on the row y = 300 with taps at 30 and 60, the moved end at 100.
  SedNode *b = seg(0, 300, 100, 300, 1);
  int t1 = sch::bustap("A", 30, 0, tapmac_), t2 = sch::bustap("B", 60, 0, tapmac_);
  sed_obj(t1)->next = t2;
  sed_obj(b->object)->first = t1;
  int x = 100, y = 300;
  EXPECT_EQ(sed_cutsegtotaps(b, 0, &x, &y), 1);
  EXPECT_EQ(x, 60);
  EXPECT_EQ(segsin(-10, 250, 200, 350), (std::vector<S>{{0, 300, 60, 300}}));
  SedNode *nb = sed_conlinefind(0, 300);
  int n = 0;
  for (int t = sed_obj(nb->object)->first; t >= 0; t = sed_obj(t)->next) ++n;
  EXPECT_EQ(n, 2);
  // Without taps the segment goes whole; a fixed one stays.
  SedNode *c = seg(0, 400, 100, 400);
  x = 100, y = 400;
  EXPECT_EQ(sed_cutsegtotaps(c, 0, &x, &y), 0);
  SedNode *g = seg(0, 500, 100, 500);
  sed_lineof(g)->segs[0].flags |= SED_SEG_GLUED;
  EXPECT_EQ(sed_cutsegtotaps(g, 0, &x, &y), 1);
  EXPECT_EQ(sed_cutsegtotaps(g, 5, &x, &y), 1);
}

TEST_F(Route, CopiedTapsTakeTheirConnectionsAlong) {
  // D0's connection goes up from its pin at (1000, 1500) (splitting the bus there: D0 on the
  // first segment, D1 on the second); the bus gets a new version 2 mm higher and the taps of its
  // first segment come over with their connections.
  seg(1000, 1500, 1000, 1700);
  sync();
  SedNode *old = sed_conlinefind(0, 1500);
  sed_noderetire(old);  // the new version replaces it
  SedNode *moved = seg(900, 1520, 1300, 1520, 1);
  ASSERT_EQ(sed_copytapsrange(moved, old, 0, 900, 1520, 1300, 1520, 1), 0);
  moved = sed_conlinefind(0, 1520);
  int n = 0;
  for (int t = sed_obj(moved->object)->first; t >= 0; t = sed_obj(t)->next) ++n;
  EXPECT_EQ(n, 1);
  EXPECT_EQ(segsin(990, 1500, 1010, 1700), (std::vector<S>{{1000, 1520, 1000, 1700}}));
  EXPECT_EQ(dotlines(), 0);
}

TEST_F(Route, TapHiddenWhenItsOwnSegmentIsPlotDisabled) {
  auto tapnamed = [](SedNode *line, const char *name) {
    for (int t = sed_obj(line->object)->first; t >= 0; t = sed_obj(t)->next)
      if (std::string(static_cast<SedBusTap *>(sed_objrec(t, SED_OBJ_BUSTAP))->name) == name)
        return t;
    return -1;
  };
  EXPECT_EQ(sed_bustapcheck(bus_, tap1_), 0);
  // The bus split at 1100 by a connection ending there; D1 moved onto the right half, and only
  // the left half (D0's own segment) disabled in the active variant while the right half plots.
  seg(1100, 1500, 1100, 1600);
  SedNode *b = sed_conlinefind(0, 1500);
  ASSERT_EQ(sed_bustapedit(1020, 1500, 1200, 1500, 1, 0, "D1"), 1);
  b = sed_conlinefind(0, 1500);
  SedConLine *l = sed_lineof(b);
  ASSERT_EQ(l->count, 2);
  l->segs[0].rule = 91;
  ASSERT_EQ(sed_setruleint(SED_ROBJ_SEG, 91, nullptr, sed_elem.varplotkey, 1, 0), 0);
  EXPECT_EQ(sed_bustapcheck(b, tapnamed(b, "D0")), 1);
  EXPECT_EQ(sed_bustapcheck(b, tapnamed(b, "D1")), 0);
  // A plotted connection ending at the tap's pin shows it.
  seg(1000, 1500, 1000, 1700);
  b = sed_conlinefind(0, 1500);
  EXPECT_EQ(sed_bustapcheck(b, tapnamed(b, "D0")), 0);
  // Invalid arguments count as hidden.
  int tap = tapnamed(b, "D0");
  EXPECT_EQ(sed_bustapcheck(nullptr, tap), 1);
  EXPECT_EQ(sed_bustapcheck(b, -1), 1);
  EXPECT_EQ(sed_bustapcheck(r1_, tap), 1);
}

}  // namespace

namespace {

// ---- Seeded random plans ------------------------------------------------------------------------

// The net of a point after a fresh update, -1 none.
int netof(int x, int y) { return sed_connetat(x, y); }
// Every net of a segment through the point, on its vertical and its horizontal line.
std::vector<int> netsat(int x, int y) {
  std::vector<int> out;
  for (int orient : {1, 0}) {
    SedNode *n = nullptr;
    int k = -1;
    int c = sed_consegat(x, y, orient, &n, &k);
    for (int i = 0; i < c; i++)
      if (int net = sed_segnet(n, k + i); net >= 0) out.push_back(net);
  }
  return out;
}

TEST_F(Route, RandomPlansRoutesJoinExactlyTheTwoEndNets) {
  int routed = 0, unrouted = 0;
  for (unsigned seed = 1; seed <= 12; seed++) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng = fresh(seed);
    auto at = [&](int lo, int hi) { return gridat(rng, lo, hi); };
    for (int i = 0; i < 14; i++) {
      int x = at(300, 800), y = at(300, 800), len = at(10, 150);
      if (rng() % 2)
        seg(x, y, x + len, y);
      else
        seg(x, y, x, y + len);
    }
    sync();
    for (int r = 0; r < 6; r++) {
      // Probe points: every segment end in the area.
      std::vector<std::pair<int, int>> probes;
      for (const S &s : segsin(250, 250, 1000, 1000)) {
        probes.push_back({s.x1, s.y1});
        probes.push_back({s.x2, s.y2});
      }
      int x1 = at(300, 800), y1 = at(300, 800), x2 = at(300, 800), y2 = at(300, 800);
      if (rng() % 2 && !probes.empty()) {
        auto p = probes[rng() % probes.size()];
        x1 = p.first, y1 = p.second;
      }
      sync();
      std::vector<int> before;
      for (auto &p : probes) before.push_back(netof(p.first, p.second));
      int n1 = netof(x1, y1), n2 = netof(x2, y2);
      std::vector<int> ends = netsat(x1, y1), e2 = netsat(x2, y2);
      ends.insert(ends.end(), e2.begin(), e2.end());
      auto plan = segsin(250, 250, 1000, 1000);
      int res = route(x1, y1, x2, y2);
      SCOPED_TRACE(std::to_string(x1) + "," + std::to_string(y1) + " -> " + std::to_string(x2) +
                   "," + std::to_string(y2));
      ASSERT_TRUE(res == 0 || res == 1);
      sync();
      ++(res == 0 ? routed : unrouted);
      if (res == 1) {
        EXPECT_EQ(segsin(250, 250, 1000, 1000), plan);
        continue;
      }
      // A start or end on a stub's free end may lose the stub the route ran back over; the
      // stub's net is joined all the same.
      int a1 = netof(x1, y1), a2 = netof(x2, y2);
      EXPECT_TRUE(a1 >= 0 || n1 >= 0);
      EXPECT_TRUE(a2 >= 0 || n2 >= 0);
      if (a1 >= 0 && a2 >= 0) {
        EXPECT_EQ(a1, a2);
      }
      // Two probes share a net afterwards exactly when they did before or both were on nets
      // through the two ends.
      auto joined = [&](int k) {
        return before[k] >= 0 && std::find(ends.begin(), ends.end(), before[k]) != ends.end();
      };
      for (size_t a = 0; a < probes.size(); a++)
        for (size_t b = a + 1; b < probes.size(); b++) {
          int na = netof(probes[a].first, probes[a].second);
          int nb = netof(probes[b].first, probes[b].second);
          if (na < 0 || nb < 0 || before[a] < 0 || before[b] < 0) continue;  // a removed stub
          bool was = before[a] == before[b] || (joined(a) && joined(b));
          EXPECT_EQ(na == nb, was) << probes[a].first << "," << probes[a].second << " "
                                   << probes[b].first << "," << probes[b].second;
        }
    }
  }
  EXPECT_GT(routed, 0);  // the plans leave room for routes
}

}  // namespace

namespace {

TEST_F(Route, FollowAlongTheOldPathAndTheUnroutedReport) {
  // Pin 2's connection turns up at (1200, 1000) to the free end (1200, 1200): both go, and the
  // new route from (1200, 1200) runs down the old line to pin 2's new place.
  seg(1200, 1000, 1200, 1200);
  sync();
  int old = moveR1(0, 30);
  ASSERT_EQ(sed_confollow(1, r1_->object, -1, old, -1, 0, 0, 30 * SED_CONUNIT, 0), 0);
  EXPECT_EQ(segsin(1000, 900, 1300, 1300),
            (std::vector<S>{{1050, 1030, 1200, 1030}, {1200, 1030, 1200, 1200}}));
  EXPECT_TRUE(schvtest::boxes().empty());
}

TEST_F(Route, FollowWithReroutingReportsWhatFoundNoRoute) {
  // A foreign segment ending on every route the fine grid leaves: the L through (1200, 1030).
  led_st().gridx = led_st().gridy = 0.03;
  seg(1100, 1030, 1100, 1100);
  sync();
  int old = moveR1(0, 30);
  ASSERT_EQ(sed_confollow(1, r1_->object, -1, old, -1, 0, 0, 30 * SED_CONUNIT, 0), 0);
  EXPECT_EQ(dotlines(), 1);
  ASSERT_EQ(schvtest::boxes().size(), 1u);
  EXPECT_NE(schvtest::boxes()[0].find("1 Verbindungen nicht nachgezogen (siehe Punktlinien)!"),
            std::string::npos);
}

}  // namespace

namespace {

TEST_F(Route, RandomPlansSymbolMovesJoinNoNetsThatWereApart) {
  int clean = 0;
  for (unsigned seed = 1; seed <= 12; seed++) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng = fresh(seed);
    auto at = [&](int lo, int hi) { return gridat(rng, lo, hi); };
    // Connections at both pins and some foreign ones around the symbol.
    aroundR1(rng, 6, 700, 800, 120);
    sync();
    std::vector<std::pair<int, int>> probes;
    for (const S &s : segsin(500, 500, 1600, 1600))
      for (auto p : {std::make_pair(s.x1, s.y1), std::make_pair(s.x2, s.y2)})
        if (!(p.first >= 940 && p.first <= 1060 && p.second >= 970 && p.second <= 1030))
          probes.push_back(p);
    std::vector<int> before;
    for (auto &p : probes) before.push_back(netof(p.first, p.second));
    int dx = at(-50, 50), dy = at(-50, 50);
    int old = moveR1(dx, dy);
    ASSERT_EQ(sed_confollow(1, r1_->object, -1, old, -1, 0, dx * SED_CONUNIT, dy * SED_CONUNIT, 0),
              0);
    bool unrouted = dotlines() > 0;
    sync();
    for (size_t a = 0; a < probes.size(); a++)
      for (size_t b = a + 1; b < probes.size(); b++) {
        int na = netof(probes[a].first, probes[a].second);
        int nb = netof(probes[b].first, probes[b].second);
        if (na < 0 || nb < 0 || before[a] < 0 || before[b] < 0) continue;  // taken off
        bool was = before[a] == before[b];
        if (na == nb) {
          EXPECT_TRUE(was) << probes[a].first << "," << probes[a].second << " " << probes[b].first
                           << "," << probes[b].second;
        }
        if (!unrouted) {
          EXPECT_EQ(na == nb, was);
        }
      }
    if (!unrouted) ++clean;
  }
  EXPECT_GT(clean, 0);
}

}  // namespace

namespace {

// The connectivity as a comparable value: every live node's connection points in chain order,
// each with the first point of its net (the partition), its net's names other than generated
// ones (bus tap names marked as scoped) and its net's bus and open-end bytes.
struct NetState {
  std::vector<int> part;
  std::vector<std::string> names;
  std::vector<int> flags;
};
NetState netstate() {
  NetState st;
  std::map<int, int> first;
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    int *nets = sed_nodenets(n);
    for (int k = 0; nets && k < n->netcount; k++) {
      const SedNet *r = sed_netrec(nets[k]);
      if (!r) {
        st.part.push_back(-1), st.names.emplace_back(), st.flags.push_back(0);
        continue;
      }
      st.part.push_back(first.emplace(nets[k], static_cast<int>(st.part.size())).first->second);
      std::vector<std::string> names;
      for (int j = 0; j < r->nnames; j++)
        if (const SedNetName *e = sed_netname(r->names[j]); e && e->name[0] != '@')
          names.push_back(std::string(e->name) + (e->scope >= 0 ? "/scoped" : ""));
      std::sort(names.begin(), names.end());
      std::string all;
      for (const std::string &name : names) all += name + " ";
      st.names.push_back(all);
      st.flags.push_back(r->bus + 2 * r->openend);
    }
  }
  return st;
}

// R2 with pin 1 at (1052, 1003), its contact area overlapping the one of R1's pin 2 at
// (1050, 1000), and a connection from that pin up to (1052, 1100); the plan's connection rule
// "conmode" set to conmode.
void overlapr2(int res, int conmode) {
  sch::node(sch::named("R2", res, 1102 * SED_CONUNIT, 1003 * SED_CONUNIT));
  SedNode *out = nullptr;
  ASSERT_EQ(sed_addconseg(1052, 1003, 1052, 1100, -1, 0, &out, nullptr), 0);
  ASSERT_EQ(sed_setruleint(0, 0, nullptr, "conmode", conmode, 0), 0);
}

void Route::stepplan(std::mt19937 &rng, int conmode) {
  overlapr2(res_, conmode);
  aroundR1(rng, 14, 300, 300, 150);
  sync();
}

// Seeded random plans, random routes and moves of R1 with its connections following, with R2's
// pin overlapping one of R1 in either connection mode: after every step the partition the
// engines leave (flooded again only where their edits changed it) and the nets the update then
// completes equal a full rebuild of every net from nothing.
TEST_F(Route, EnginesNetsAfterEveryStepEqualAFullRebuild) {
  for (unsigned seed = 1; seed <= 16; seed++) {
    const int conmode = static_cast<int>(seed % 2);
    SCOPED_TRACE("seed " + std::to_string(seed) + " conmode " + std::to_string(conmode));
    std::mt19937 rng = fresh(seed);
    stepplan(rng, conmode);
    for (int step = 0; step < 8; step++) {
      SCOPED_TRACE("step " + std::to_string(step));
      ASSERT_GE(randomstep(rng), 0);
      ASSERT_EQ(sed_elem.conmode, conmode);
      ASSERT_GE(sed_netpartition(), 0);
      const NetState part = netstate();
      ASSERT_GE(sed_netupdate(), 0);
      const NetState named = netstate();
      sed_netclear();
      sed_elem.netrebuild = 1;
      ASSERT_EQ(sed_netbuild(nullptr), 1);
      const NetState full = netstate();
      EXPECT_EQ(part.part, full.part);
      EXPECT_EQ(named.part, full.part);
      EXPECT_EQ(named.names, full.names);
      EXPECT_EQ(named.flags, full.flags);
    }
  }
}

// The searches and the end points' symbol test take their nodes from the connectivity's cell
// index where it is current: seeded random plans (foreign segments, R2's pin over one of R1's,
// both connection modes) and random routes and moves of R1 with its connections following give
// every step's answer, the segments and the open-connection markers that the walks of the live
// chain give.
TEST_F(Route, RoutesThroughTheCellIndexEqualTheChainWalks) {
  struct Outcome {
    std::vector<int> answers;
    std::vector<S> segs;
    int dotted = 0;
    bool operator==(const Outcome &o) const {
      return answers == o.answers && segs == o.segs && dotted == o.dotted;
    }
  };
  long indexed = 0;
  for (unsigned seed = 1; seed <= 16; seed++) {
    const int conmode = static_cast<int>(seed % 2);
    SCOPED_TRACE("seed " + std::to_string(seed) + " conmode " + std::to_string(conmode));
    Outcome both[2];
    for (int plain = 1; plain >= 0; plain--) {
      std::mt19937 rng = fresh(seed);
      sed_routenearplain = plain;
      const long before = sed_routescratch().indexed;
      stepplan(rng, conmode);
      Outcome &o = both[plain];
      for (int step = 0; step < 10; step++) o.answers.push_back(randomstep(rng));
      o.segs = segsin(-100000, -100000, 100000, 100000);
      o.dotted = dotlines();
      sed_routenearplain = 0;
      if (plain) {
        EXPECT_EQ(sed_routescratch().indexed, before);
      } else {
        indexed += sed_routescratch().indexed - before;
      }
    }
    EXPECT_TRUE(both[0] == both[1]);
  }
  // The index answered many searches and end tests (the first after a full update walks).
  EXPECT_GT(indexed, 16 * 10 / 2);
}

// In connection mode 1 R1's pin 2 and R2's pin 1 join through their overlapping contact areas.
// The engines flood with the mode off between their own edits (one command's routes, each
// starting with the sync); the command's update leaves the two joined all the same, as a
// rebuild from nothing has them, whether the edits split the joined net's lines or not.
TEST_F(Route, OverlappingPinsStayJoinedInConnectionModeOne) {
  struct Case {
    const char *what;
    std::vector<S> routes;
  };
  const Case cases[] = {
      {"one route from the joined net's free end", {{1200, 1000, 1250, 1100}}},
      {"a route splitting R2's connection, then one beside",
       {{1300, 1050, 1052, 1080}, {600, 600, 700, 700}}},
      {"a route splitting R1's connection, then one from it",
       {{1100, 1000, 1100, 1200}, {1100, 1200, 1300, 1250}}},
      {"routes away from both", {{600, 600, 700, 700}, {600, 800, 700, 900}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh(1);
    overlapr2(res_, 1);
    sync();
    ASSERT_EQ(sed_elem.conmode, 1);
    ASSERT_GE(netof(1100, 1000), 0);
    ASSERT_EQ(netof(1100, 1000), netof(1052, 1050));
    for (const S &r : c.routes) ASSERT_EQ(route(r.x1, r.y1, r.x2, r.y2), 0);
    EXPECT_EQ(sed_elem.conmode, 1);
    ASSERT_GE(sed_netupdate(), 0);
    const NetState named = netstate();
    EXPECT_EQ(netof(1100, 1000), netof(1052, 1050));
    sed_netclear();
    sed_elem.netrebuild = 1;
    ASSERT_EQ(sed_netbuild(nullptr), 1);
    EXPECT_EQ(named.part, netstate().part);
  }
}

TEST_F(Route, FollowUnderLackOfMemoryFailsCleanly) {
  seg(1050, 1000, 1050, 900);
  seg(1200, 1000, 1200, 1200);
  sync();
  int old = moveR1(0, 30);
  int failed = 0;
  for (long n = 1; n < 100000; n++) {
    sed_genshift();  // each try in its own step, taken back afterwards
    tst_failalloc(n);
    int r = sed_confollow(1, r1_->object, -1, old, -1, 0, 0, 30 * SED_CONUNIT, 0);
    bool fired = tst_allocfired();
    tst_failalloc(0);
    EXPECT_TRUE(r == 0 || r == -1) << n;
    EXPECT_EQ(sed_followstate().ndrags, 0) << n;  // the tables freed on every exit
    if (r == -1) ++failed;
    sed_undostep();
    vis_outofmem = 0;
    if (!fired) break;
  }
  EXPECT_GT(failed, 0);
}

}  // namespace
