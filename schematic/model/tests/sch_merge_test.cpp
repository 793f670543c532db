// Merges of a stored group into the loaded plan: connection segments, bus taps, placements and
// polygons at every quarter turn with and without mirror and at another angle, compared with the
// transformed end points computed here; the renaming of merged symbols; merges that fail.
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "ddb.h"
#include "sch_design.h"
#include "sch_testutil.h"
#include "sed_attr.h"
#include "sed_elemio.h"
#include "sed_partlist.h"

using namespace schfix;

namespace {

using namespace schdesign;

// The stored group "g": origin at (2, 1) connection units, a horizontal segment, a vertical bus
// segment with a tap, a named placement and a line with an arc.
std::vector<Elem> groupdesign() {
  std::vector<Elem> e = library();
  e.push_back({800, "base", emptyelem(800)});
  Toks g;
  g.add(header(0, 0, 400, 400, 2 * U, 1 * U)).add(rules()).add(fontrec("standard"));
  g.add(block("", 1));
  g.add(conline(0, 5, {{3, 8}}));
  g.add(bustap("D1", 0.5, 2, 0, "tap", 1)).add(conline(1, 10, {{0, 4, 1}}));
  g.add(named("R7", 10 * U, 20 * U, 0.3, 801, "res"));
  g.add(poly(0, {{0, 0, 0}, {1, 50, 0}, {0, 100, 0}, {0, 100, 100}}));
  e.push_back({800, "g", g.i(0)});
  e.push_back({801, "sym", emptyelem(801)});
  return e;
}

struct Xf {
  double tx, ty;  // snapped target in internal units
  double ox, oy;  // snapped origin
  int turns;      // 0..3, or -1 for another angle
  double angle;
  int mirror;
  // The point transform of a merge.
  void point(double x, double y, double *rx, double *ry) const {
    double dx = x - ox, dy = y - oy;
    if (mirror) dy = -dy;
    double c = std::cos(angle), s = std::sin(angle);
    switch (turns) {
      case 0: *rx = dx, *ry = dy; break;
      case 1: *rx = -dy, *ry = dx; break;
      case 2: *rx = -dx, *ry = -dy; break;
      case 3: *rx = dy, *ry = -dx; break;
      default: *rx = c * dx - s * dy, *ry = s * dx + c * dy;
    }
    *rx += tx;
    *ry += ty;
  }
  double turn(double a) const {
    double c = angle + (mirror ? -a : a);
    return c - 2 * M_PI * std::floor((c + 0.0001) / (2 * M_PI));
  }
};

using Seg = std::tuple<int, int, int, int, int>;  // orient, fixed, start, end, bus

std::set<Seg> segments() {
  std::set<Seg> out;
  for (SedNode *n : sch::live()) {
    const SedObject *o = sed_obj(n->object);
    if (o->kind != SED_OBJ_CONLINE) continue;
    auto *l = static_cast<const SedConLine *>(o->data);
    for (int k = 0; k < l->count; k++)
      out.insert({l->orient, l->fixed, l->segs[k].start, l->segs[k].end, l->segs[k].bus});
  }
  return out;
}

template <typename T>
std::vector<std::pair<SedNode *, T *>> figures(int kind) {
  std::vector<std::pair<SedNode *, T *>> out;
  for (SedNode *n : sch::live())
    if (sed_obj(n->object)->kind == kind)
      out.push_back({n, static_cast<T *>(sed_obj(n->object)->data)});
  return out;
}

using MergeTest = sch::DesignTest;

TEST_F(MergeTest, GroupsAreTransformedAtEveryTurnWithAndWithoutMirror) {
  ASSERT_EQ(write(file(), groupdesign()), 0);
  for (int turns = -1; turns < 4; turns++)
    for (int mirror = 0; mirror < 2; mirror++) {
      SCOPED_TRACE(testing::Message() << "turns " << turns << " mirror " << mirror);
      ASSERT_EQ(sed_readelem(file().c_str(), 800, "base", 0, 0, 0, 0, 0, 0), 0);
      const double angle = turns < 0 ? 0.5 : turns * M_PI / 2;
      // the target (30.2, 40.7) connection units snaps to (30, 41)
      Xf xf{30 * U, 41 * U, 2 * U, 1 * U, turns, angle, mirror};
      ASSERT_EQ(sed_readelem(file().c_str(), 800, "g", 1, 30.2 * U, 40.7 * U, angle, mirror,
                             SED_NODE_GROUP),
                0)
          << ddb_error.code;
      // Connection lines move with their end points; another angle only moves and mirrors them
      // (their taps' angles turn all the same).
      Xf lxf = xf;
      if (turns < 0) lxf.turns = 0, lxf.angle = 0;
      std::set<Seg> want;
      const int stored[][5] = {{3, 5, 8, 5, 0}, {10, 0, 10, 4, 1}};  // x1, y1, x2, y2, bus
      for (const auto &s : stored) {
        double x1, y1, x2, y2;
        lxf.point(s[0] * U, s[1] * U, &x1, &y1);
        lxf.point(s[2] * U, s[3] * U, &x2, &y2);
        int a1 = static_cast<int>(std::lround(x1 / U)), b1 = static_cast<int>(std::lround(y1 / U));
        int a2 = static_cast<int>(std::lround(x2 / U)), b2 = static_cast<int>(std::lround(y2 / U));
        if (b1 == b2)
          want.insert({0, b1, std::min(a1, a2), std::max(a1, a2), s[4]});
        else
          want.insert({1, a1, std::min(b1, b2), std::max(b1, b2), s[4]});
      }
      EXPECT_EQ(segments(), want);
      for (SedNode *n : sch::live()) EXPECT_TRUE(n->flags & SED_NODE_GROUP);
      // The tap sits at its transformed point on the bus line; its mirror keeps its relation to
      // the half plane of its angle.
      int taps = 0;
      for (auto [n, l] : figures<SedConLine>(SED_OBJ_CONLINE)) {
        for (int t = sed_obj(n->object)->first; t >= 0; t = sed_obj(t)->next) {
          if (sed_obj(t)->kind != SED_OBJ_BUSTAP) continue;
          auto *tap = static_cast<SedBusTap *>(sed_obj(t)->data);
          double px, py;
          lxf.point(10 * U, 2 * U, &px, &py);
          EXPECT_EQ(l->orient, turns == 1 || turns == 3 ? 0 : 1);
          EXPECT_EQ(tap->pos, std::lround((l->orient ? py : px) / U));
          double na = xf.turn(0.5);
          EXPECT_NEAR(tap->angle, na, 1e-5);
          EXPECT_EQ(tap->mirror & 1, (na >= M_PI - 0.0001) ^ (1 ^ (0.5 >= M_PI - 0.0001)));
          taps++;
        }
      }
      EXPECT_EQ(taps, 1);
      auto places = figures<SedNamedPlace>(SED_OBJ_NAMEDPLACE);
      ASSERT_EQ(places.size(), 1u);
      double px, py;
      xf.point(10 * U, 20 * U, &px, &py);
      EXPECT_NEAR(places[0].second->x, px, 1e-3);
      EXPECT_NEAR(places[0].second->y, py, 1e-3);
      EXPECT_NEAR(places[0].second->angle, xf.turn(0.3), 1e-5);
      EXPECT_EQ(places[0].second->mirror & 1, mirror);
      EXPECT_STREQ(places[0].second->name, "R7");  // mode 1 and not in use: kept
      auto polys = figures<SedPoly>(SED_OBJ_POLY);
      ASSERT_EQ(polys.size(), 1u);
      const SedPoly *p = polys[0].second;
      ASSERT_EQ(p->count, 4);
      const double pts[][2] = {{0, 0}, {50, 0}, {100, 0}, {100, 100}};
      for (int k = 0; k < 4; k++) {
        xf.point(pts[k][0], pts[k][1], &px, &py);
        EXPECT_NEAR(p->points[k].x, px, 1e-3) << k;
        EXPECT_NEAR(p->points[k].y, py, 1e-3) << k;
      }
      EXPECT_EQ(p->points[1].type, mirror ? 2 : 1);  // the arc's sense swaps with the mirror
      EXPECT_EQ(sed_elem.modified, 1);
      EXPECT_STREQ(sed_elem.name, "base");
    }
}

TEST_F(MergeTest, MergedSymbolsInUseOrAllOfThemAreRenamedByTheirPattern) {
  // "R?" counts on after the highest number in use among the part list entries and passes names
  // placed on the plan without an entry; all nines used leaves "#".
  struct Case {
    int mode;
    const char *other;               // a part list entry of another plan, or null
    const char *placed;              // a placement of the plan without an entry, or null
    std::vector<std::string> names;  // the merged placements' names afterwards, in file order
    int renamed, unnamed;
  } cases[] = {{1, nullptr, nullptr, {"R8", "R7"}, 1, 0},
               {1, nullptr, "R8", {"R9", "R7"}, 1, 0},
               {2, nullptr, nullptr, {"R2", "R3"}, 2, 0},
               {2, nullptr, "R2", {"R3", "R4"}, 2, 0},
               {2, "R9", nullptr, {"#", "#"}, 0, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    (void)ddb_filedelete(file().c_str());
    std::vector<Elem> e = library();
    Toks base;
    base.add(header(0, 0, 400, 400)).add(rules()).add(fontrec("standard")).add(block("", 1));
    base.add(named("R1", 0, 0, 0, 801, "res"));
    if (c.placed) base.add(named(c.placed, 300 * U, 0, 0, 801, "res"));
    base.i(0);
    e.push_back({800, "base", base});
    e.push_back({850, "R1", partlist("base")});
    if (c.other) e.push_back({850, c.other, partlist("elsewhere")});
    Toks g;
    g.add(header(0, 0, 400, 400)).add(rules()).add(fontrec("standard")).add(block("", 1));
    g.add(named("R1", 100 * U, 0, 0, 801, "res")).add(named("R7", 200 * U, 0, 0, 801, "res"));
    e.push_back({800, "g", g.i(0)});
    ASSERT_EQ(write(file(), e), 0);
    ASSERT_EQ(sed_readelem(file().c_str(), 800, "base", 0, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(sed_readelem(file().c_str(), 800, "g", c.mode, 0, 0, 0, 0, 0), 0) << ddb_error.code;
    EXPECT_EQ(sed_loadinfo.renamed, c.renamed);
    EXPECT_EQ(sed_loadinfo.unnamed, c.unnamed);
    std::map<double, std::string> byx;
    for (auto [n, p] : figures<SedNamedPlace>(SED_OBJ_NAMEDPLACE)) {
      EXPECT_EQ(p->mirror & 0x80, 0);  // the renaming mark is gone
      byx[p->x] = p->name;
    }
    ASSERT_EQ(byx.size(), c.placed ? 4u : 3u);
    EXPECT_EQ(byx[0], "R1");
    EXPECT_EQ(byx[100 * static_cast<float>(U)], c.names[0]);
    EXPECT_EQ(byx[200 * static_cast<float>(U)], c.names[1]);
    // every merged part has an entry for the loaded plan
    DdbHandle h = ddb_open(file().c_str(), 0);
    for (const std::string &n : c.names) {
      if (n == "#") continue;
      char plan[SED_NAMELEN + 1] = "";
      EXPECT_EQ(sed_readpartplan(h, n.c_str(), plan), 1) << n;
      EXPECT_STREQ(plan, "base") << n;
    }
    ddb_close(h);
    sed_closeelem();
  }
}

// Merged into a symbol, a placement whose name is in use there becomes "#".
TEST_F(MergeTest, MergedPinsWhoseNamesAreInUseInASymbolBecomeHash) {
  std::vector<Elem> e = library();
  Toks g;
  g.add(header(-10, -10, 10, 10)).add(rules());
  g.add(named("1", 50, 0, 0, 802, "pin")).add(named("3", 60, 0, 0, 802, "pin")).i(0);
  e.push_back({801, "more", g});
  ASSERT_EQ(write(file(), e), 0);
  ASSERT_EQ(sed_readelem(file().c_str(), 801, "res", 0, 0, 0, 0, 0, 0), 0);
  ASSERT_EQ(sed_readelem(file().c_str(), 801, "more", 1, 0, 0, 0, 0, 0), 0) << ddb_error.code;
  std::map<double, std::string> byx;
  for (auto [n, p] : figures<SedNamedPlace>(SED_OBJ_NAMEDPLACE)) byx[p->x] = p->name;
  const std::map<double, std::string> want = {
      {0, "1"}, {static_cast<float>(20 * U), "2"}, {50, "#"}, {60, "3"}};
  EXPECT_EQ(byx, want);
}

TEST_F(MergeTest, AFailingMergeLeavesTheLoadedElementAsItWas) {
  std::vector<Elem> e = groupdesign();
  Toks bad;
  bad.add(header(0, 0, 400, 400)).add(rules()).add(fontrec("standard")).add(block("", 1));
  bad.add(conline(0, 7, {{0, 9}})).add(named("R9", 0, 0, 0, 801, "res")).i(99).i(0);
  e.push_back({800, "bad", bad});
  // an origin far off the grid moves the connection line out of range; one beyond the
  // element's coordinate space is damage
  Toks far;
  far.add(header(0, 0, 400, 400, 1e9, -1e9)).add(rules()).add(fontrec("standard"));
  far.add(block("", 1)).add(conline(0, 7, {{0, 9}})).i(0);
  e.push_back({800, "far", far});
  Toks beyond;
  beyond.add(header(0, 0, 400, 400, 1e30, -1e30)).add(rules()).add(fontrec("standard"));
  beyond.add(block("", 1)).add(conline(0, 7, {{0, 9}})).i(0);
  e.push_back({800, "beyond", beyond});
  ASSERT_EQ(write(file(), e), 0);
  ASSERT_EQ(sed_readelem(file().c_str(), 800, "g", 0, 0, 0, 0, 0, 0), 0);
  std::vector<int> before = sch::visibleat(sed_fig.cur);
  std::set<Seg> segs = segments();
  EXPECT_EQ(sed_readelem(file().c_str(), 800, "bad", 1, 0, 0, 0, 0, SED_NODE_GROUP), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  EXPECT_EQ(sch::visibleat(sed_fig.cur), before);
  EXPECT_EQ(segments(), segs);
  EXPECT_EQ(sed_elem.cls, 800);
  EXPECT_STREQ(sed_elem.name, "g");
  EXPECT_EQ(sed_elem.modified, 0);
  sch::checkinvariants();
  EXPECT_EQ(sed_readelem(file().c_str(), 800, "far", 1, 0, 0, 0, 0, SED_NODE_GROUP), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_EQ(sch::visibleat(sed_fig.cur), before);
  EXPECT_EQ(segments(), segs);
  EXPECT_EQ(sed_readelem(file().c_str(), 800, "beyond", 1, 0, 0, 0, 0, SED_NODE_GROUP), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  EXPECT_EQ(sch::visibleat(sed_fig.cur), before);
  EXPECT_EQ(segments(), segs);
  // another class, and a missing element
  EXPECT_EQ(sed_readelem(file().c_str(), 801, "sym", 1, 0, 0, 0, 0, 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_EQ(sed_readelem(file().c_str(), 800, "none", 1, 0, 0, 0, 0, 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  EXPECT_EQ(sch::visibleat(sed_fig.cur), before);
  for (int h = 0; h < DDB_MAXFILES; h++) EXPECT_EQ(ddb_elemstate(h), DDB_ELEM_NOFILE);
}

}  // namespace
