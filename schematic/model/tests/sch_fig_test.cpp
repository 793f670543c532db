// Object table, figure list and undo generations: node lifetimes across commands, undo and redo,
// the last-node caches, the figure-list order, the release of unreferenced objects in their
// stored order, and a random history checked after every step.
#include <algorithm>
#include <functional>
#include <random>
#include <set>

#include "sch_testutil.h"

using namespace sch;

namespace {

class FigTest : public SchTest {
 protected:
  // A text object shown by a new node at the tail.
  static SedNode *newtext(const char *s = "t") { return node(text(s)); }
};

TEST_F(FigTest, NodeCreatedAndRetiredInOneCommandIsNeverVisibleAndGoesAtTheNextCommit) {
  commit();
  SedNode *keep = newtext("keep");
  SedNode *gone = newtext("gone");
  int object = gone->object;
  sed_noderetire(gone);
  EXPECT_EQ(gone->first, sed_fig.n);
  EXPECT_EQ(gone->end, sed_fig.n);
  for (int g = 0; g <= sed_fig.n; g++) {
    std::vector<int> v = visibleat(g);
    EXPECT_EQ(std::count(v.begin(), v.end(), object), 0) << g;
  }
  sed_noderetire(gone);  // twice: the live chain stays as it is
  EXPECT_EQ(live(), std::vector<SedNode *>{keep});
  commit();
  EXPECT_EQ(master(), std::vector<SedNode *>{keep});
  EXPECT_EQ(sed_obj(object)->data, nullptr);
  checkinvariants();
}

TEST_F(FigTest, UndoResetMakesTheCurrentStateTheOnlyOne) {
  SedNode *a = newtext("a");
  commit();
  SedNode *b = newtext("b");
  sed_noderetire(a);
  sed_elem.hdr.x2 = 500;
  sed_undoreset();
  EXPECT_EQ(master(), std::vector<SedNode *>{b});
  EXPECT_EQ(b->first, 0);
  EXPECT_EQ(b->end, sed_fig.n + 1);
  EXPECT_EQ(sed_elem.undopos, sed_fig.n);
  for (int i = 0; i <= sed_fig.n; i++) EXPECT_EQ(sed_elem.levels[i].x2, 500);
  sed_undostep();
  EXPECT_EQ(live(), std::vector<SedNode *>{b});
  EXPECT_EQ(sed_elem.hdr.x2, 500);
  checkinvariants();
}

// Three commands, two undo steps and a new command, with the visible objects per level.
TEST_F(FigTest, NewCommandAfterUndoDropsTheUndoneStepsAndKeepsTheEarlierHistory) {
  int x = text("x");
  SedNode *xn = node(x);
  sed_undoreset();
  commit();  // command 1: a
  int a = newtext("a")->object;
  commit();  // command 2: x retired, b
  sed_noderetire(xn);
  int b = newtext("b")->object;
  commit();  // command 3: c
  int c = newtext("c")->object;
  sed_undostep();
  sed_undostep();
  EXPECT_EQ(visibleat(sed_fig.cur), (std::vector<int>{x, a}));
  commit();  // command 4: d
  for (int gone : {b, c}) EXPECT_EQ(sed_obj(gone)->data, nullptr);
  int d = newtext("d")->object;
  const int n = sed_fig.n;
  struct Level {
    int g;
    std::vector<int> objects;
  } levels[] = {{n, {x, a, d}}, {n - 1, {x, a}}, {n - 2, {x}}, {0, {x}}};
  for (const Level &l : levels) EXPECT_EQ(visibleat(l.g), l.objects) << "level " << l.g;
  checkinvariants();
}

TEST_F(FigTest, NodeRetiredTwentyCommandsAgoIsRemovedAndItsObjectFreed) {
  SedNode *x = newtext("x");
  int object = x->object;
  sed_undoreset();
  commit();
  sed_noderetire(x);
  for (int k = 1; k <= 20; k++) {
    commit();
    auto m = master();
    bool kept = std::find(m.begin(), m.end(), x) != m.end();
    EXPECT_EQ(kept, k < 20) << "after " << k << " commands";
    EXPECT_EQ(sed_obj(object)->data != nullptr, k < 20);
    if (k == 19) {
      EXPECT_EQ(visibleat(0), std::vector<int>{object});
      EXPECT_EQ(visibleat(1), std::vector<int>{});
    }
    newtext();
  }
  checkinvariants();
}

TEST_F(FigTest, UndoAtTheOldestAndRedoAtTheNewestLevelStay) {
  for (int k = 0; k < 30; k++) sed_genback();
  EXPECT_EQ(sed_fig.cur, 0);
  EXPECT_EQ(sed_fig.prev, 0);
  for (int k = 0; k < 30; k++) sed_redostep();
  EXPECT_EQ(sed_fig.cur, sed_fig.n);
  EXPECT_EQ(sed_fig.prev, sed_fig.n);
  EXPECT_EQ(sed_elem.undopos, sed_fig.n);
}

TEST_F(FigTest, UndoInitRefusesLevelsTheGenerationBytesCannotHold) {
  for (int levels : {0, 127}) {
    sed_fig.levels = levels;
    EXPECT_EQ(sed_undoinit(), -1) << levels;
  }
  sed_fig.levels = 126;
  ASSERT_EQ(sed_undoinit(), 0);
  EXPECT_EQ(newtext()->end, 127);
}

TEST_F(FigTest, LastNodeCachesFollowTheStepsThatCreatedTheirNodes) {
  int m = macro(SED_CLASS_SYMBOL, "res");
  SedNode *base = node(named("R1", m));
  sed_undoreset();
  EXPECT_EQ(sed_fig.lastfig, nullptr);  // flattened
  sed_fig.lastfig = sed_fig.lastnamed = base;
  sed_genback();  // base is visible at both levels: kept
  EXPECT_EQ(sed_fig.lastfig, base);
  EXPECT_EQ(sed_fig.lastnamed, base);
  sed_genfwd();
  commit();
  SedNode *made = node(named("R2", m));
  EXPECT_EQ(sed_fig.lastfig, made);
  EXPECT_EQ(sed_fig.lastnamed, made);
  sed_genback();  // made was created by the undone step
  EXPECT_EQ(sed_fig.lastfig, nullptr);
  EXPECT_EQ(sed_fig.lastnamed, nullptr);
  sed_fig.lastfig = base;
  sed_genfwd();  // never touched
  EXPECT_EQ(sed_fig.lastfig, base);
  SedNode *t = newtext();
  EXPECT_EQ(sed_fig.lastfig, t);
  EXPECT_EQ(sed_fig.lastnamed, nullptr);
  sed_noderetire(t);  // unlinking forgets it
  EXPECT_EQ(sed_fig.lastfig, nullptr);
}

TEST_F(FigTest, NewFiguresEnterAtTheirPlaceInTheFigureListOrder) {
  int sym = macro(SED_CLASS_SYMBOL, "sym"), lab = macro(SED_CLASS_LABEL, "lab");
  int mark = macro(SED_CLASS_MARKER, "jct");
  std::map<std::string, int> made;
  auto pattern = [] {
    auto *p = rec<SedNamePat>();
    std::strcpy(p->name, "R????");
    return sed_objnew(p, SED_OBJ_NAMEPAT);
  };
  auto markerref = [&] {
    int i = sed_objnew(rec<SedMarkerRef>(), SED_OBJ_MARKERREF);
    attach(i, {}, mark);
    return i;
  };
  // (description, object maker) in creation order
  std::vector<std::pair<std::string, std::function<int()>>> steps = {
      {"text", [] { return text("t"); }},
      {"B", [&] { return named("B", sym); }},
      {"pattern", pattern},
      {"A10", [&] { return named("A10", sym); }},
      {"area1",
       [] {
         return poly(SED_POLY_HEAD, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
       }},
      {"marker1", markerref},
      {"marker2", markerref},
      {"marker3", markerref},
      {"label X", [&] { return named("X", lab); }},
      {"symbol X", [&] { return named("X", sym); }},
      {"a", [&] { return named("a", sym); }},
      {"A2", [&] { return named("A2", sym); }},
      {"\xe4", [&] { return named("\xe4", sym); }},
      {"A1", [&] { return named("A1", sym); }},
      {"area2",
       [] {
         return poly(SED_POLY_HEAD, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
       }},
      {"polygon",
       [] {
         return poly(SED_POLY_LINE, {{0, 0, 0}, {1, 0, 0}});
       }},
  };
  for (auto &[what, make] : steps) {
    made[what] = make();
    ASSERT_NE(node(made[what]), nullptr) << what;
  }
  std::vector<std::string> want = {"area2", "area1", "pattern", "marker1", "marker3", "marker2",
                                   "A1",    "A10",   "A2",      "B",       "label X", "symbol X",
                                   "a",     "\xe4",  "text",    "polygon"};
  std::vector<int> order;
  for (const std::string &w : want) order.push_back(made[w]);
  EXPECT_EQ(visibleat(sed_fig.cur), order);

  SedNode *at = nullptr;
  EXPECT_EQ(sed_findsymbol("X", &at), 1);
  EXPECT_EQ(at->object, made["symbol X"]);
  EXPECT_EQ(sed_findsymbol("B0", &at), 0);  // the insertion point: after "B"
  EXPECT_EQ(at->object, made["B"]);
  EXPECT_EQ(sed_findsymbol("0", &at), 0);  // before every symbol: after the head group
  EXPECT_EQ(at->object, made["marker2"]);
  EXPECT_EQ(sed_headgroupend()->object, made["marker1"]);
  checkinvariants();
}

TEST_F(FigTest, SymbolNamedLikeALabelIsNeverFoundAsIt) {
  int lab = macro(SED_CLASS_LABEL, "gnd");
  SedNode *l = node(named("GND", lab));
  SedNode *at = nullptr;
  EXPECT_EQ(sed_findsymbol("GND", &at), 0);
  EXPECT_EQ(at, l);
  EXPECT_EQ(sed_namepattern(), nullptr);
  EXPECT_EQ(sed_headgroupend(), nullptr);
}

TEST_F(FigTest, MacroNamePatternIsFoundAmongItsContents) {
  int with = macro(SED_CLASS_SYMBOL, "res"), without = macro(SED_CLASS_SYMBOL, "cap");
  auto *p = rec<SedNamePat>();
  std::strcpy(p->name, "R???");
  chain(with, {text("$"), sed_objnew(p, SED_OBJ_NAMEPAT)});
  chain(without, {text("$")});
  const char *pattern = nullptr;
  EXPECT_EQ(sed_macronamepat(with, &pattern), 0);
  EXPECT_STREQ(pattern, "R???");
  EXPECT_NE(sed_macronamepat(without, &pattern), 0);
  EXPECT_NE(sed_macronamepat(-1, &pattern), 0);
  EXPECT_NE(sed_macronamepat(sed_obj(with)->next, &pattern), 0);  // a text is no macro
}

// A placement with three attribute values and its macro, released when its node goes: rows are
// freed pass by pass in index order, chains at once, and reused last freed first.
TEST_F(FigTest, PlacementReleaseFreesValuesInTheStoredOrderAndRowsAreReusedLastFreedFirst) {
  struct Case {
    const char *name;
    bool valuesfirst;  // the values' rows lie below the placement's: freed in a second pass
    bool shared;       // another placement holds the macro and a value of the first name
  } cases[] = {{"values after the placement", false, false},
               {"values below the placement", true, false},
               {"macro and a name held elsewhere", false, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sed_modelreset();
    ASSERT_EQ(sed_undoinit(), 0);
    int m = macro(SED_CLASS_SYMBOL, "res");
    int names[3] = {attrname("value"), attrname("part"), attrname("tol")};
    int p = c.valuesfirst ? -1 : named("R1", -1);
    std::vector<int> vals;
    for (int k = 0; k < 3; k++) vals.push_back(attrval(names[k], "x"));
    if (c.valuesfirst) p = named("R1", -1);
    sed_obj(p)->first = -1;
    attach(p, vals, m);
    if (c.shared) node(named("R2", m, 0, 0, 0, 0, {attrval(names[0], "y")}));
    SedNode *n = node(p);
    checkinvariants();
    sed_noderetire(n);
    commit();
    std::vector<int> order = {p, vals[0], vals[1], vals[2], m, names[0], names[1], names[2]};
    if (c.shared) {
      order.erase(std::find(order.begin(), order.end(), m));
      order.erase(std::find(order.begin(), order.end(), names[0]));
      EXPECT_EQ(sed_obj(m)->refcount, 1);
      EXPECT_EQ(sed_obj(names[0])->refcount, 1);
    }
    for (int i : order) EXPECT_EQ(sed_obj(i)->data, nullptr) << "row " << i;
    EXPECT_EQ(sed_tab.attrhead, c.shared ? names[0] : -1);
    checkinvariants();
    std::vector<int> reused;
    for (size_t k = 0; k < order.size(); k++) reused.push_back(text("new"));
    std::reverse(order.begin(), order.end());
    EXPECT_EQ(reused, order);
  }
}

// ---- Random histories -----------------------------------------------------------------------

// The model of the levels: the objects visible at each generation, as sets.
struct History {
  std::vector<std::set<int>> level;
  int cur;

  explicit History(int n) : level(n + 1), cur(n) {}
  int n() const { return static_cast<int>(level.size()) - 1; }
  // The undo commit: the state of cur becomes N - 1 and N, older states move down behind it.
  void shift() {
    std::vector<std::set<int>> next(level.size());
    for (int j = 0; j < n(); j++) next[n() - 1 - j] = level[std::max(cur - j, 0)];
    next[n()] = next[n() - 1];
    level = next;
    cur = n();
  }
};

TEST_F(FigTest, RandomCommandsUndosAndRedosShowTheRecordedFiguresAtEveryLevel) {
  std::mt19937 rng(7101);
  History h(sed_fig.n);
  int sym = macro(SED_CLASS_SYMBOL, "sym");
  int name = attrname("value");
  int keep = named("KEEP", sym, 0, 0, 0, 0, {attrval(name, "held")});  // holds macro and name
  node(keep);
  sed_undoreset();
  h.level.assign(h.level.size(), {keep});
  bool pending = true, dirty = false;  // an undo step is pending; the model changed since
  for (int step = 0; step < 1500; step++) {
    int op = static_cast<int>(rng() % 10);
    if (op < 3) {  // a command: creations and retirements at N
      if (pending || dirty) {
        commit();
        h.shift();
      }
      pending = dirty = false;
      int changes = 1 + static_cast<int>(rng() % 3);
      for (int k = 0; k < changes; k++) {
        std::vector<SedNode *> l = live();
        if (rng() % 3 == 0 && l.size() > 1) {
          SedNode *victim = l[rng() % l.size()];
          if (victim->object == keep) continue;
          h.level[h.n()].erase(victim->object);
          sed_noderetire(victim);
          dirty = true;
        } else {
          int kind = static_cast<int>(rng() % 3);
          int o;
          if (kind == 0) {
            o = text("t");
          } else {
            char nm[8];
            std::snprintf(nm, sizeof nm, "P%u", static_cast<unsigned>(rng() % 50));
            int v = attrval(name, "v");
            o = named(nm, sym, 0, 0, 0, 0, {v});
          }
          ASSERT_NE(node(o), nullptr);
          h.level[h.n()].insert(o);
          dirty = true;
        }
      }
    } else if (op < 6) {
      sed_undostep();
      h.cur = std::max(h.cur - 1, 0);
      pending = true;
    } else if (op < 8) {
      sed_redostep();
      h.cur = std::min(h.cur + 1, h.n());
      pending = true;
    } else {  // the next command opens its step; rows freed are reused last freed first
      if (pending || dirty) {
        commit();
        h.shift();
        pending = false;
      }
      int expect = sed_tab.freehead;
      int t = text("probe");
      if (expect >= 0) {
        EXPECT_EQ(t, expect);
      }
      ASSERT_NE(node(t), nullptr);
      h.level[h.n()].insert(t);
      dirty = true;
    }
    ASSERT_EQ(sed_fig.cur, h.cur) << "step " << step;
    for (int g = 0; g <= h.n(); g++) {
      std::vector<int> v = visibleat(g);
      ASSERT_EQ(std::set<int>(v.begin(), v.end()), h.level[g]) << "step " << step << " level " << g;
    }
    checkinvariants();
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
