// The connection engines as commands: a command id wired to a handler that makes one engine call
// as the shell's commands do, run through the dispatcher, then undone (9003) and redone (9004).
// The plan after the undo equals the plan before, and after the redo the plan after, figure by
// figure (connection lines with their segments and bus taps, polygons with their rules, placed
// elements) and token for token as the model's writer saves it (the plan, its logical netlist and
// its part lists). Each sequence keeps a golden listing (golden/routeseq_NAME.txt): per step the
// figures and the nets read back from the written netlist by the test's own reader (which pins
// the step joins).
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "dgr_shellfx.h"
#include "sch_fixture.h"
#include "sch_netnorm.h"
#include "sch_testutil.h"
#include "schv_fx.h"
#include "sed_con.h"
#include "sed_conint.h"
#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_input.h"
#include "sed_netupd.h"
#include "sed_route.h"
#include "sed_rule.h"
#include "sed_undoring.h"
#include "tst_files.h"
#include "vis_view.h"

namespace {

std::function<int()> &engine() {
  static std::function<int()> f;
  return f;
}
int &engineresult() {
  static int r = 0;
  return r;
}

// A command handler as the shell's commands are built: close the previous step, then change.
int runengine(int, int, int) {
  sed_undocommit();
  engineresult() = engine()();
  return 0;
}

// The live plan as text: one line per figure in figure-list order.
std::string plan() {
  std::ostringstream o;
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    SedObject *obj = sed_obj(n->object);
    o << "kind " << obj->kind << " flags " << int(n->flags);
    if (auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE))) {
      o << " line " << int(l->orient) << "@" << l->fixed;
      for (int i = 0; i < l->count; i++)
        o << " [" << l->segs[i].start << "," << l->segs[i].end << " bus " << int(l->segs[i].bus)
          << " f " << int(l->segs[i].flags) << "]";
      for (int t = obj->first; t >= 0; t = sed_obj(t)->next)
        if (auto *tap = static_cast<SedBusTap *>(sed_objrec(t, SED_OBJ_BUSTAP)))
          o << " tap " << tap->name << "@" << tap->pos << "/" << tap->seg;
    } else if (auto *p = static_cast<SedPoly *>(sed_objrec(n->object, SED_OBJ_POLY))) {
      const char *g = sed_rulestr(SED_ROBJ_FIG, n->rule, "grpname");
      o << " poly " << int(p->type) << " " << p->count << " " << (g ? g : "-");
    }
    o << "\n";
  }
  return o.str();
}

class RouteSeq : public dgrtest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // a view with a scale: undo and redo redraw the work area
    if (!(vis_view.truex > 0)) vis_view.truex = vis_view.truey = 1;
    sed_initview();
    led_st().gridx = led_st().gridy = 37.795275590551185;
    sed_ipar(26) = 10;
    sed_ipar(28) = 1;
    sed_elem.bustapmode = 3;
    sed_shellops().netupdate = sed_netupdate;  // the connectivity rebuilt after each command
    wired.push_back(411);
    saved.push_back(sed_sethandler(411, runengine));
  }
  void TearDown() override {
    engine() = nullptr;
    if (!golden.empty())
      tst_expectgoldentext("apps/dgr/tests/golden/routeseq_" + golden + ".txt", log);
    ShellTest::TearDown();
  }
  // The plan as the model's writer saves it: the token listings of the plan (800) and its part
  // lists (850), then its logical netlist (901) as the test's reader normalises it. (The written
  // netlist keeps, after an undo, the generated name entry of a net the undo removed, a net
  // without pins; the normalised nets compare what it joins.)
  std::string written() {
    const std::string f = path("w.ddb");
    std::filesystem::remove(f);
    EXPECT_EQ(sed_writeelem(f.c_str(), "p", 0, 0, 0), 0) << ddb_error.code;
    return schfix::designstate(f, {800, 850}) + nets();
  }
  // The nets of the written netlist, read back by the test's reader: the pins each net joins.
  std::string nets() {
    SchNetlist n;
    std::string err;
    if (sch_readnetlistfile(path("w.ddb"), "p", &n, &err) != 0) return "netlist: " + err + "\n";
    return sch_netlisttext(n);
  }
  // Adds a step to the golden listing: the figures and the nets of the plan last saved.
  void note(const std::string &step) { log += "=== " + step + "\n" + plan() + nets(); }
  static void seg(int x1, int y1, int x2, int y2, int bus = 0, SedNode **out = nullptr) {
    SedNode *n = nullptr;
    ASSERT_EQ(sed_addconseg(x1, y1, x2, y2, -1, bus, &n, nullptr), 0);
    if (out) *out = n;
  }
  // Runs the engine as command 411, then undo and redo; the engine's result.
  // Each state is saved and compared; the step after the command goes into the golden listing.
  int command(std::function<int()> fn, const std::string &step = "") {
    sed_netupdate();  // as at the end of an earlier command
    sed_undocommit();
    const std::string before = plan(), savedbefore = written();
    engine() = std::move(fn);
    EXPECT_EQ(sed_dispatch(411, 0), 0);
    const std::string after = plan(), savedafter = written();
    if (!step.empty()) note(step + " -> " + std::to_string(engineresult()));
    EXPECT_EQ(sed_dispatch(9003, 0), 0);
    EXPECT_EQ(plan(), before);
    EXPECT_EQ(written(), savedbefore);
    EXPECT_EQ(sed_dispatch(9004, 0), 0);
    EXPECT_EQ(plan(), after);
    EXPECT_EQ(written(), savedafter);
    changed = after != before;
    return engineresult();
  }
  bool changed = false;
  std::string golden, log;
  static int route(int x1, int y1, int x2, int y2) {
    return sed_routecon(x1 * SED_CONUNIT, y1 * SED_CONUNIT, x2 * SED_CONUNIT, y2 * SED_CONUNIT, 0,
                        -1);
  }
};

TEST_F(RouteSeq, RoutesUndoAndRedo) {
  golden = "routes";
  seg(400, 300, 400, 500);  // a stub from (400, 500) to the free end (500, 500)
  seg(400, 500, 500, 500);
  seg(450, 700, 550, 700);  // a foreign net in the way of the row y = 700
  struct Case {
    int x1, y1, x2, y2, result;
    const char *step;
  } cases[] = {
      {100, 100, 300, 100, 0, "straight"},
      {100, 200, 300, 250, 0, "L"},
      {300, 700, 700, 700, 0, "Z round the foreign segment"},
      {500, 500, 300, 500, 0, "back over the stub"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.step);
    EXPECT_EQ(command([c] { return route(c.x1, c.y1, c.x2, c.y2); }, c.step), c.result);
    EXPECT_TRUE(changed);
  }
  // No route: the plan stays as it was.
  sed_ipar(26) = 0;
  const std::string before = plan();
  EXPECT_EQ(command([] { return route(300, 700, 700, 700); }, "none"), 1);
  EXPECT_FALSE(changed);
  EXPECT_EQ(plan(), before);
}

TEST_F(RouteSeq, TapEditsAndGroupDeleteUndoAndRedo) {
  golden = "taps";
  int pin = schvtest::pinmacro(2);
  // The tap label's pin lies off the bus (as in a library's tap label): a pin on the bus itself
  // would put the tap's name on its own bus, a loop the netlist writer refuses.
  int tapmac = sch::macro(SED_CLASS_LABEL, "tap");
  sch::chain(tapmac, {sch::named("#", pin, 0, 5 * SED_CONUNIT)});
  sed_obj(tapmac)->refcount++;
  SedNode *bus = nullptr;
  seg(100, 500, 900, 500, 1, &bus);
  int t1 = sch::bustap("D0", 300, 0, tapmac), t2 = sch::bustap("D1", 600, 0, tapmac);
  sed_obj(t1)->next = t2;
  sed_obj(bus->object)->first = t2 == t1 ? -1 : t1;
  // A tap slide.
  EXPECT_EQ(command([] { return sed_bustapedit(300, 500, 400, 500, 1, 0, "D0"); }, "tap slide"), 1);
  EXPECT_NE(plan().find("tap D0@400"), std::string::npos);
  // A group delete with an anchored member: two bus pieces ending at the taps, one anchored.
  SedNode *a = nullptr, *b = nullptr, *g = nullptr;
  seg(400, 500, 400, 600, 1, &a);
  seg(600, 500, 600, 600, 1, &b);
  seg(800, 600, 800, 700, 0, &g);
  for (SedNode *n : {sed_conlinefind(1, 400), sed_conlinefind(1, 600), sed_conlinefind(1, 800)}) {
    ASSERT_NE(n, nullptr);
    sed_lineof(n)->segs[0].flags |= SED_SEG_GROUP;
    n->flags |= SED_NODE_GROUP;
  }
  sed_lineof(sed_conlinefind(1, 800))->segs[0].flags |= SED_SEG_GLUED;
  // "bustap_mode" 0 keeps the taps at the deleted ends, 2 deletes them.
  sed_elem.bustapmode = 0;
  EXPECT_EQ(command([] { return sed_groupdelete(1); }, "group delete, bustap_mode 0"), 2);
  EXPECT_TRUE(changed);
  EXPECT_NE(plan().find("tap D0@400"), std::string::npos);
  EXPECT_NE(plan().find("line 1@800"), std::string::npos);  // the anchored piece
  sed_dispatch(9003, 0);
  sed_elem.bustapmode = 2;
  EXPECT_EQ(command([] { return sed_groupdelete(1); }, "group delete, bustap_mode 2"), 2);
  EXPECT_EQ(plan().find("tap D0"), std::string::npos);
  EXPECT_EQ(plan().find("tap D1"), std::string::npos);
  (void)a, (void)b, (void)g;
}

}  // namespace

namespace {

TEST_F(RouteSeq, SymbolMoveWithAndWithoutReroutingUndoAndRedo) {
  golden = "symbolmove";
  // A symbol with pins at (-5, 0) and (5, 0) mm placed at (50, 50) mm, pin 2 connected.
  int pin = schvtest::pinmacro(2);
  int res = sch::macro(SED_CLASS_SYMBOL, "res");
  auto *m = static_cast<SedMacro *>(sed_objrec(res, SED_OBJ_MACRO));
  const float mm = 37.795275590551185f;
  m->x1 = -5 * mm, m->y1 = -2 * mm, m->x2 = 5 * mm, m->y2 = 2 * mm, m->boxok = 1;
  sch::chain(res, {sch::named("1", pin, -5 * mm, 0), sch::named("2", pin, 5 * mm, 0)});
  sed_obj(res)->refcount++;
  SedNode *r1 = sch::node(sch::named("R1", res, 50 * mm, 50 * mm));
  seg(550, 500, 700, 500);
  for (int reroute : {1, 0}) {
    SCOPED_TRACE(reroute);
    int moved = sch::named("R1", res, 50 * mm, 53 * mm);
    int old = r1->object;
    EXPECT_EQ(command(
                  [&] {
                    // the move as the symbol move makes it: the new place shown, then the follow-up
                    SedNode *n = sch::node(moved);
                    sed_noderetire(r1);
                    r1 = n;
                    return sed_confollow(reroute, moved, -1, old, -1, 0, 0, 3 * mm, 0);
                  },
                  reroute ? "moved, rerouted" : "moved, not rerouted"),
              0);
    EXPECT_TRUE(changed);
    const std::string p = plan();
    EXPECT_EQ(p.find("poly 5") != std::string::npos, reroute == 0);     // the dotted line
    EXPECT_EQ(sed_conatpoint(550, 530, 1, nullptr, nullptr), reroute);  // pin 2's new place
    sed_dispatch(9003, 0);  // back to the symbol at its old place for the next case
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (n->object == old) r1 = n;
  }
}

}  // namespace
