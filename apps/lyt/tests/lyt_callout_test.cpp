// The User Language call-out and the small shell commands: program runs and their updates, the
// dialog callback's queue order, the command line, and pasted coordinates.
#include <cmath>
#include <cstring>

#include "ldm_layer.h"
#include "lyt_shellfx.h"
#include "vis_iact.h"
#include "vis_names.h"
#include "vis_svc.h"

namespace {

using lyttest::calls;
using lyttest::ncalls;
using lyttest::ShellTest;

constexpr double kMm = 37.795275590551185;

class Callout : public ShellTest {
 protected:
  void TearDown() override {
    lyt_pointmode() = 0;
    lyt_procops() = LytProcOps{vis_runwait, vis_launch};
    ShellTest::TearDown();
  }
  // The queued interactions as "kind:value:key:state:x:y:text", oldest first; the queue emptied.
  static std::vector<std::string> drain() {
    std::vector<std::string> out;
    int kind, use, value, key, state;
    double x, y;
    char *text;
    while (vis_peekiact(&kind, &use, &x, &y, &text, &value, &key, &state) == 0) {
      char buf[256];
      std::snprintf(buf, sizeof buf, "%d:%d:%d:%d:%.3f:%.3f:%s", kind, value, key, state, x, y,
                    text ? text : "");
      out.push_back(buf);
      VisIact *ia = vis_popiact(kind);
      vis_freeiact(ia);
    }
    return out;
  }
};

TEST_F(Callout, ProgramRunsUpdateOnlyWhenIdleAndNamedRunsNeedAName) {
  led_shellops().runulprog = led_runulprog;
  struct Case {
    int type, depth;
    const char *name;
    int updates;
  } cases[] = {
      {5, 0, nullptr, 0},   // no name: nothing runs
      {5, 0, "", 0},        //
      {5, 0, "noprog", 1},  // a missing program is no error; one update
      {5, 1, "noprog", 0},  // inside a command: the command's own update follows
      {1, 0, nullptr, 1},   // the key 'x' (its missing program)
      {4, 0, nullptr, 0},   // no history program
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + (c.name ? c.name : "-"));
    calls().clear();
    led_st().cmdlevel = c.depth;
    EXPECT_EQ(led_runulprog(c.type, 'x', c.name), 0);
    EXPECT_EQ(ncalls("update"), c.updates);
  }
  led_st().cmdlevel = 0;
}

TEST_F(Callout, DialogActionQueuesItsValuesInFrontInOrder) {
  ASSERT_EQ(vis_storeiact(1, 1, 0, 0, "older", 0, 0, 0), 0);
  EXPECT_EQ(led_ondialog(3, 1, 7, -2, "Text a"), 0);
  std::vector<std::string> want = {"1:0:0:0:0.000:0.000:3",      "1:0:0:0:0.000:0.000:1",
                                   "1:0:0:0:0.000:0.000:7",      "1:0:0:0:0.000:0.000:-2",
                                   "1:0:0:0:0.000:0.000:Text a", "1:0:0:0:0.000:0.000:older"};
  EXPECT_EQ(drain(), want);
  // "_dial" ran at depth 0: one update.
  EXPECT_EQ(ncalls("update"), 1);
}

std::vector<std::string> g_started;
int recwait(const char *line) {
  g_started.push_back(std::string("wait ") + line);
  return 0;
}
int reclaunch(const char *line) {
  g_started.push_back(std::string("launch ") + line);
  return 0;
}

TEST_F(Callout, CommandLinePassesTheTextUnchanged) {
  lyt_procops() = LytProcOps{recwait, reclaunch};
  struct Case {
    int mode;
    const char *answer;
    std::vector<std::string> want;
  } cases[] = {
      {0, "prog a;b c", {"wait prog a;b c"}},
      {1, "x ; rm -rf y", {"launch x ; rm -rf y"}},
      {0, "\x03", {}},  // the abort text of a cancelled input
      {1, "", {}},
  };
  for (const Case &c : cases) {
    g_started.clear();
    vis_clriactqueue();
    ASSERT_EQ(vis_storeiact(1, 1, 0, 0, c.answer, 0, 0, 0), 0);
    led_cmdline(c.mode);
    EXPECT_EQ(g_started, c.want);
  }
}

// The scanner's interactions as text: "p x y button flags" (millimetres), "m entry flags".
std::vector<std::string> scan(const char *text, int mode, int running, int layers) {
  std::vector<std::string> out;
  for (const LytPasteAct &a : lyt_pastescan(text, mode, running, layers)) {
    char buf[128];
    if (a.kind == 2)
      std::snprintf(buf, sizeof buf, "m %d %d", a.value, a.flags);
    else
      std::snprintf(buf, sizeof buf, "p %.3f %.3f %d %d", a.x / kMm, a.y / kMm, a.value, a.flags);
    out.push_back(buf);
  }
  return out;
}

TEST_F(Callout, PasteScannerCases) {
  struct Case {
    const char *text;
    int mode, running, layers;
    std::vector<std::string> want;
  } cases[] = {
      {"10 20", 1, 300, 2, {"p 10.000 20.000 2 16"}},
      {"10 20 30 40", 1, 300, 2, {"p 10.000 20.000 2 16"}},  // single point only
      {"1,5inch 2", 1, 300, 2, {"p 38.100 2.000 2 16"}},
      {"x=-3.5mm, y=.5 mm", 1, 300, 2, {"p -3.500 0.500 2 16"}},
      {"100mil 1\"", 1, 300, 2, {"p 2.540 25.400 2 16"}},
      {"250um 2 inch", 1, 300, 2, {"p 0.250 50.800 2 16"}},
      {"no digits here", 1, 300, 2, {}},
      {"12", 2, 400, 2, {}},  // incomplete point
      {":L 0 0 10 0",
       2,
       400,
       3,
       {"p 0.000 0.000 1 32", "m 15 16", "p 0.000 0.000 2 16", "p 10.000 0.000 2 16"}},
      {":r 1 2", 2, 500, 3, {"p 0.000 0.000 1 32", "m 6 16", "p 1.000 2.000 2 16"}},
      {":R 1 2", 2, 419, 4, {"p 0.000 0.000 1 32", "m 17 16", "p 1.000 2.000 2 16"}},
      {":L x 1 2", 2, 400, 3, {"p 1.000 2.000 2 16"}},  // "x" clears the marker
      {":L -+ 1 2", 2, 400, 3, {"p 0.000 0.000 1 32", "m 15 16", "p 1.000 2.000 2 16"}},
      {":L 1 2", 1, 400, 3, {"p 1.000 2.000 2 16"}},  // markers only in sequence mode
      {":N 1 2 3 4",
       2,
       400,
       2,
       {"p 0.000 0.000 1 32", "m 2 16", "p 1.000 2.000 2 16", "p 3.000 4.000 2 16",
        "p 0.000 0.000 1 32", "m 0 16"}},
      {"1 2 :N", 2, 400, 2, {"p 1.000 2.000 2 16"}},  // a marker without point
      {"1 2", 0, 400, 2, {}},                         // no point input
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(scan(c.text, c.mode, c.running, c.layers), c.want);
  }
  // A number text longer than its bound is cut, not overrun.
  std::string longnum(5000, '7');
  std::vector<LytPasteAct> acts = lyt_pastescan((longnum + " 1").c_str(), 1, 300, 2);
  ASSERT_EQ(acts.size(), 1u);
  EXPECT_TRUE(std::isfinite(acts[0].x));
  EXPECT_DOUBLE_EQ(acts[0].y, kMm);
}

TEST_F(Callout, PastedCoordinatesAreQueuedRelativeToTheOrigin) {
  led_st().originx = 100;
  led_st().originy = 200;
  ldm_setup.nsig = 2;
  struct Case {
    int mode;
    const char *clip;
    std::vector<std::string> want;
  } cases[] = {
      {1, "10 20", {"0:2:0:16:477.953:955.906:"}},
      {0, "10 20", {}},
      {2, "", {}},
      {2,
       ":L 1 1",
       {"0:1:0:32:0.000:0.000:", "2:14:0:16:0.000:0.000:", "0:2:0:16:137.795:237.795:"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.clip);
    lyt_pointmode() = c.mode;
    ASSERT_EQ(vis_setclipboard(c.clip), 0);
    EXPECT_EQ(led_pastecoords(400), 0);
    std::vector<std::string> got = drain();
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(got[i].substr(0, c.want[i].size()), c.want[i]);
  }
}

TEST_F(Callout, PasteCommandByDepth) {
  lyt_pointmode() = 1;
  led_st().originx = led_st().originy = 0;
  // Inside a running command: the clipboard text becomes the point of its input.
  ASSERT_EQ(vis_setclipboard("1 2"), 0);
  led_st().cmdlevel = 1;
  led_st().cmdid = 300;
  EXPECT_EQ(led_dispatch(9044, 0), 0);
  std::vector<std::string> got = drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].substr(0, 9), "0:2:0:16:");
  EXPECT_EQ(led_st().cmdid, 300);
  // From the main menu the text goes to the program "lyttext" (missing here: no error) and
  // nothing is queued for a point input.
  led_st().cmdlevel = 0;
  led_st().cmdid = -1;
  EXPECT_EQ(led_dispatch(9044, 0), 0);
  EXPECT_TRUE(drain().empty());
  // Without text there is nothing to paste inside a command.
  ASSERT_EQ(vis_setclipboard(""), 0);
  led_st().cmdlevel = 1;
  EXPECT_EQ(led_dispatch(9044, 0), 0);
  EXPECT_TRUE(drain().empty());
  led_st().cmdlevel = 0;
}

}  // namespace
