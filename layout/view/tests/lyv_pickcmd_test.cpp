// Pick commands and hit tests: the hit tests on point lists, the polygon ranking with fill areas,
// trace picks (cancelled wait, nothing found, end points), stacked drill holes, the net pick,
// the fill area pick without wait, the pin pick, the restored wait settings and the element
// tests.
#include "led_state.h"
#include "lyv_pickboard.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

using namespace lyvpick;

class PickCmd : public PickBoard {
 protected:
  static std::string msg() { return vis_msgline.text; }
};

std::vector<GeoPoint> pts(std::initializer_list<P> p) {
  std::vector<GeoPoint> out;
  for (const P &q : p) out.push_back({float(q.x), float(q.y), static_cast<signed char>(q.type)});
  return out;
}

TEST_F(PickCmd, HitTestsOnPointLists) {
  // Effective tolerance: max(given, pick tolerance 40).
  std::vector<GeoPoint> open = pts({{0, 0}, {100, 0}, {100, 100}});
  double d = -1;
  struct Case {
    const char *name;
    double x, y;
    int endpref, want;
  } segs[] = {
      {"exact middle with end preference: the start point", 50, 0, 1, 0},
      {"nearer to the end", 60, 0, 1, 1},
      {"without end preference: the segment", 60, 0, 0, 0},
      {"second segment", 100, 60, 0, 1},
      {"beyond the tolerance", 50, 45, 0, -1},
  };
  for (const Case &c : segs)
    EXPECT_EQ(led_nearestseg(open.data(), 3, 0, c.x, c.y, 0, c.endpref, &d), c.want) << c.name;
  EXPECT_DOUBLE_EQ((led_nearestseg(open.data(), 3, 0, 50, 10, 0, 0, &d), d), 10);
  // The closing segment exists only in a closed list.
  EXPECT_EQ(led_nearestseg(open.data(), 3, 0, 50, 50, 0, 0, &d), -1);
  EXPECT_EQ(led_nearestseg(open.data(), 3, 1, 50, 50, 0, 0, &d), 2);
  // An arc centre starting a segment is hit by its box, t / 2 behind.
  std::vector<GeoPoint> arc = pts({{0, 0}, {50, 0, GEO_PT_CCW}, {100, 0}});
  EXPECT_EQ(led_nearestseg(arc.data(), 3, 0, 50, 1, 0, 0, &d), 1);
  EXPECT_EQ(led_nearestcorner(arc.data(), 3, 52, 0, 0, &d), 1);
  EXPECT_DOUBLE_EQ(d, 22);
  // Middles and corners: the smallest |dx| + |dy|, the earlier on ties.
  std::vector<GeoPoint> sq = pts({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  EXPECT_EQ(led_nearestmid(sq.data(), 4, 1, 50, 10, 0, 1, &d), 0);
  EXPECT_EQ(led_nearestmid(sq.data(), 4, 1, 10, 70, 0, 0, &d), 3);
  EXPECT_EQ(led_nearestmid(sq.data(), 4, 0, 10, 70, 0, 0, &d), 2);
  EXPECT_EQ(led_nearestmid(sq.data(), 4, 1, 20, 80, 0, 0, &d), 2);  // a tie: the earlier
  EXPECT_EQ(led_nearestcorner(sq.data(), 4, 50, 0, 60, &d), 0);
  EXPECT_EQ(led_nearestcorner(sq.data(), 4, 50, 50, 0, &d), -1);
  // Drill hit: strictly closer than radius + pick tolerance.
  LdmDrill dr{};
  dr.X = 0, dr.Y = 0, dr.RAD = 10;
  EXPECT_EQ(led_drillhit(&dr, 49.9, 0), 1);
  EXPECT_EQ(led_drillhit(&dr, 50, 0), 0);
}

TEST_F(PickCmd, PolygonRankingWithFillAreas) {
  struct Case {
    const char *name;
    std::function<LdmNode *()> build;
    int pickmode;
  };
  const Case cases[] = {
      {"of two fill areas the later; the copper area on another layer never",
       [] {
         put(ldmitem::poly(LDM_POLY_FILL, 1, sq(0, 0, 20), 4));
         LdmNode *b = put(ldmitem::poly(LDM_POLY_FILL, 1, sq(30, 0, 20), 4));
         put(ldmitem::poly(LDM_POLY_COPPER, 2, sq(0, 0, 19)));
         return b;
       },
       0},
      {"a copper area on the preferred layer replaces a fill area",
       [] {
         put(ldmitem::poly(LDM_POLY_FILL, 1, sq(0, 0, 20), 4));
         return put(ldmitem::poly(LDM_POLY_COPPER, 1, sq(30, 0, 20)));
       },
       0},
      {"off the preferred layer only the nearer",
       [] {
         LdmNode *a = put(ldmitem::poly(LDM_POLY_COPPER, 2, sq(0, 0, 18)));
         put(ldmitem::poly(LDM_POLY_COPPER, 2, sq(60, 0, 20)));
         return a;
       },
       0},
      {"pick mode 2: only the preferred layer",
       [] {
         put(ldmitem::poly(LDM_POLY_COPPER, 2, sq(0, 0, 18)));
         return nullptr;
       },
       2},
  };
  for (const Case &c : cases) {
    fresh();
    led_st().picklayer = 1;
    led_st().pickmode = c.pickmode;
    LdmNode *want = c.build();
    boxes();
    qclick(0, 0);
    LdmNode *got = nullptr;
    int r = led_pickpoly(&got, 0, -1);
    EXPECT_EQ(got, want) << c.name;
    EXPECT_EQ(r >= 0, want != nullptr) << c.name;
    EXPECT_EQ(led_st().infowait, 0) << c.name;
  }
}

TEST_F(PickCmd, PolygonPointTypes) {
  LdmNode *a = put(ldmitem::poly(LDM_POLY_COPPER, 1, sq(0, 0, 100)));
  boxes();
  LdmNode *got = nullptr;
  qclick(95, -90);
  EXPECT_EQ(led_pickpoly(&got, 1, -1), 1);  // the corner (100, -100)
  EXPECT_EQ(got, a);
  qclick(90, 10);
  EXPECT_EQ(led_pickpoly(&got, 2, -1), 1);  // the middle of the right edge
  qclick(-10, -99);
  EXPECT_EQ(led_pickpoly(&got, 3, -1), 0);  // bottom edge, nearer its start
  // A corner pick far away: the box misses, the corners are tried and none is near.
  qclick(1000, 1000);
  EXPECT_EQ(led_pickpoly(&got, 1, -1), -1);
}

TEST_F(PickCmd, TracePickResults) {
  LdmNode *t = put(line(1, 10, {{0, 0}, {200, 0}, {200, 200}}));
  boxes();
  LdmNode *got = nullptr;
  qclick(0, 0, 1);
  EXPECT_EQ(led_picktrace(&got, 0, -1), -2);  // the wait was cancelled
  qclick(100, 100);
  EXPECT_EQ(led_picktrace(&got, 0, -1), -1);  // nothing there
  qclick(200, 120);
  EXPECT_EQ(led_picktrace(&got, 0, -1), 1);
  EXPECT_EQ(got, t);
  qclick(190, 3);
  EXPECT_EQ(led_picktrace(&got, 3, -1), 1);  // segment 0 answered by its nearer end
  // Group filter: only members.
  qclick(200, 120);
  EXPECT_EQ(led_picktrace(&got, 0, 0), -1);
}

TEST_F(PickCmd, StackedDrillsGiveTheLaterOne) {
  put(drill(0, 0, 10));
  LdmNode *b = put(drill(0, 0, 10));
  put(drill(500, 0, 10));
  boxes();
  LdmNode *got = nullptr;
  qclick(5, 5);
  EXPECT_EQ(led_pickdrill(&got, -1), 0);
  EXPECT_EQ(got, b);
  qclick(200, 0);
  EXPECT_EQ(led_pickdrill(&got, -1), -1);
}

TEST_F(PickCmd, NetPick) {
  ASSERT_EQ(netlist(path("n.ddb"), {{"sig", 7}}, {{"P1", "m1", -1, -1, {}, {}, {{"1", 7}}}}), 0);
  int ps = padstack("pa", 10, 1);
  put(ref("P1", 0, 0, 0, 0, 0, partmacro("m1", ps, {{0, 0}})));
  ASSERT_EQ(ldm_bindpartpins(0), 0);
  put(ref("Q1", 500, 0, 0, 0, 0, partmacro("m2", ps, {{0, 0}})));  // not in the netlist
  int tr = line(1, 10, {{1000, 0}, {1200, 0}});
  static_cast<LdmLine *>(ldm_entry(tr)->data)->TREE = 7;
  put(tr);
  boxes();
  int net = 0;
  qclick(0, 0);
  EXPECT_EQ(led_picknet(&net), 0);
  EXPECT_EQ(net, 7);
  qclick(500, 0);
  EXPECT_EQ(led_picknet(&net), 0);  // a pin without net
  EXPECT_LT(net, 0);
  qclick(1100, 0);
  EXPECT_EQ(led_picknet(&net), 0);
  EXPECT_EQ(net, 7);
  // Empty area: silent for a queued interaction with the keep flag, else the message.
  vis_clrmsg();
  qclick(2500, 2500);
  EXPECT_EQ(led_picknet(&net), -1);
  EXPECT_EQ(msg(), "");
  play({clickat(2500, 2500)});
  EXPECT_EQ(led_picknet(&net), -1);
  EXPECT_EQ(msg(), "Kein Pickelement gefunden!");
}

TEST_F(PickCmd, FillAreaWithoutWaitAndPin) {
  LdmNode *f = put(ldmitem::poly(LDM_POLY_FILL, 1, sq(0, 0, 50), 4));
  put(ref("P1", 1000, 1000, 0, 0, 0, partmacro("m1", padstack("pa", 10, 1), {{0, 0}, {100, 0}})));
  boxes();
  LdmNode *got = nullptr;
  vis_pointer.x = 10, vis_pointer.y = 10;
  EXPECT_EQ(led_pickfillarea(&got, 0), 0);  // no wait: the queue stays empty
  EXPECT_EQ(got, f);
  vis_pointer.x = 500, vis_pointer.y = 500;
  EXPECT_EQ(led_pickfillarea(&got, 0), -1);
  EXPECT_EQ(msg(), "Kein Pickelement gefunden!");
  const char *part = nullptr, *pin = nullptr;
  qclick(1100, 1002);
  EXPECT_EQ(led_pickpin(&part, &pin), 0);
  EXPECT_STREQ(part, "P1");
  EXPECT_STREQ(pin, "2");
}

TEST_F(PickCmd, AttributeTextPartAndText) {
  int t = text("$", 0, 100, 0, 0.5, 1, 1, 1);  // mode 1, mirror byte 1
  int m = partmacro("m1", padstack("pa", 10, 1), {{0, 0}}, {t});
  LdmNode *p = put(ref("P1", 1000, 1000, 0, 0, 0, m));
  LdmNode *x = put(text("ABC", 2000, 2000, 0, 1, 1, 0));
  boxes();
  LdmNode *got = nullptr;
  double ax = 0, ay = 0, angle = 0, size = 0;
  int mirror = 0, mode = 0, layer = 0;
  const char *shown = nullptr, *stored = nullptr;
  qclick(1005, 1105);
  ASSERT_EQ(
      led_pickattrtext(&got, &ax, &ay, &angle, &mirror, &size, &mode, &layer, &shown, &stored), 0);
  EXPECT_EQ(got, p);
  EXPECT_DOUBLE_EQ(ax, 1000);  // the text position
  EXPECT_DOUBLE_EQ(ay, 1100);
  EXPECT_EQ(mirror, 1);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(layer, 1);
  EXPECT_STREQ(shown, "P1");
  EXPECT_STREQ(stored, "$");
  qclick(1002, 1000);
  EXPECT_EQ(led_pickpart(&got, 1, -1), 0);
  EXPECT_EQ(got, p);
  qclick(1002, 1000);
  EXPECT_EQ(led_pickpart(&got, 0, -1), -1);  // no via there
  qclick(2010, 2010);
  EXPECT_EQ(led_picktext(&got, -1), 0);
  EXPECT_EQ(got, x);
}

TEST_F(PickCmd, WaitSettingsAreRestored) {
  LedState &s = led_st();
  s.infodisplay = 1;
  s.ul40 = 1;
  vis_input.dblrole = 0;
  int during = -1, mode = -1;
  play({[&] {
          during = s.infowait;
          mode = vis_input.dblrole;
        },
        key(PLQ_KEY_ESCAPE)});
  LdmNode *got = nullptr;
  EXPECT_EQ(led_picktrace(&got, 0, -1), -2);
  EXPECT_EQ(during, 2);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(s.infowait, 0);
  EXPECT_EQ(vis_input.dblrole, 0);
}

TEST_F(PickCmd, ElementTests) {
  int l7 = level(7), l8 = level(8);
  LdmNode *t = put(line(1, 10, {{0, 0}, {100, 0}}), {l7});
  LdmNode *v = put(via(0, 0, 0, 0, 0, padstack("pa", 5, 2)), {l8});
  EXPECT_EQ(led_nodeonnet(t, 7), 1);
  EXPECT_EQ(led_nodeonnet(t, 8), 0);
  EXPECT_EQ(led_nodeonnet(v, 8), 1);
  EXPECT_EQ(led_nodevisible(t), 1);
  led_setlaycolor(1, 0);
  EXPECT_EQ(led_nodevisible(t), 0);
  led_st().pathclassmask = 0;
  led_setlaycolor(1, 2);
  EXPECT_EQ(led_nodevisible(t), 0);
  EXPECT_EQ(led_nodevisible(v), 1);
}

}  // namespace
