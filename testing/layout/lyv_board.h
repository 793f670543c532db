// Shared fixture of the display tests: the model set up in memory (ldmitem builders) with a
// font of one stroke per character, the editor state and colours at their start values with
// a visible palette, and the offscreen window with a world view of the work area.
#pragma once

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ddb.h"
#include "drc.h"
#include "ldm_items.h"
#include "ldm_testutil.h"
#include "ldm_text.h"
#include "led_color.h"
#include "led_prim.h"
#include "led_state.h"
#include "plq_window.h"
#include "vis_entry.h"
#include "vis_getcmd.h"
#include "vis_open.h"
#include "vis_record.h"
#include "vis_scene.h"
#include "vis_testenv.h"
#include "vis_view.h"

namespace lyvtest {

// Layer colours of the tests (palette codes).
enum {
  kSig1 = 2,
  kSig2 = 4,
  kAir = 14,
  kWork = 7,
  kOrigin = 15,
  kErr = 12,
  kHighl = 8,
  kDrill = 5,
  kClassC = 9
};

// A font of one stroke per character (codes 0..127).
inline ldmfix::Toks strokefont() {
  std::vector<std::vector<std::pair<int, int>>> g(128);
  for (int c = 33; c < 128; ++c) g[c] = {{0, 0}, {~20, 40}};
  return ldmfix::fontelem(g);
}

// The visible palette of the tests.
inline void palette() {
  led_colorreset();
  led_setlaycolor(1, kSig1);
  led_setlaycolor(2, kSig2);
  led_setlaycolor(LDM_LAYER_AIRLINES, kAir);
  led_setlaycolor(LDM_LAYER_WORK, kWork);
  led_setlaycolor(LDM_LAYER_ORIGIN, kOrigin);
  led_setlaycolor(LDM_LAYER_DRCERR, kErr);
  led_setlaycolor(LDM_LAYER_HIGHLIGHT, kHighl);
  led_setlaycolor(LDM_LAYER_OUTLINE, kWork);
  led_setlaycolor(1024 + 16 * 1 + 0, 6);
}

// Sets the world view: centre (cx, cy), pixels per unit at zoom 1, zoom.
inline void view(double cx, double cy, double ppu, double zoom) {
  vis_view.truex = vis_view.truey = ppu;
  led_st().zoom = zoom;
  vis_setscale(zoom);
  vis_setscrollbars(cx, cy);
  led_st().viewx = cx, led_st().viewy = cy;
  led_elemviewtest();
}

class LyvTest : public LdmTest {
 protected:
  void SetUp() override {
    LdmTest::SetUp();
    vistest::openwindow();
    vistest::goldendir() = "layout/view/tests/golden";
    vis_drawframescene(0);
    vis_view.mirror = 0;
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    setenv("VUX_FONTLIB", path("lyt.fnt").c_str(), 1);
    utl_pathreset();
    ASSERT_EQ(ldmfix::write(path("lyt.fnt"), DDB_CLASS_FONT, "std", strokefont()), 0);
    ASSERT_EQ(ldm_loadfont("std"), 0);
    ldm_elem.cls = DDB_CLASS_LAYOUTPLAN;
    led_statereset();
    LedState &s = led_st();
    s.elemclass = DDB_CLASS_LAYOUTPLAN;
    s.wslx = 0, s.wsly = 0, s.wsux = 4000, s.wsuy = 4000;
    s.markersize = 10;
    palette();
    led_setpumpinterval(0);
    view(2000, 2000, 0.04, 1);
    vis_clearscreen();
  }
  void TearDown() override {
    vis_recordstop();
    led_clearhighl(1);
    vis_view.mirror = 0;
    vis_relayout();
    LdmTest::TearDown();
  }

  // A node placed from an entry, its raster box unset (always in view).
  static LdmNode *place(int entry) { return ldmitem::place(entry); }

  // The records made while f runs.
  static std::vector<VisRecord> rec(const std::function<void()> &f) {
    vis_recordstart();
    f();
    vis_recordstop();
    return vis_records();
  }
  static std::vector<VisRecord> only(const std::vector<VisRecord> &r, const std::string &op) {
    std::vector<VisRecord> out;
    for (const VisRecord &x : r)
      if (x.op == op) out.push_back(x);
    return out;
  }
  static int count(const std::vector<VisRecord> &r, const std::string &op) {
    return static_cast<int>(only(r, op).size());
  }
  // Node counts of the chunks of one redraw (draws between the group brackets).
  static std::vector<int> chunks(const std::vector<VisRecord> &r) {
    std::vector<int> out;
    for (const VisRecord &x : r) {
      if (x.op == "drawgroupbegin") out.push_back(0);
      if (x.op == "pathopen" && !out.empty()) ++out.back();
    }
    return out;
  }
  // Point count, mode, colour and rop of a drawpoly record; bounding box of its points.
  struct Poly {
    int mode, colour, rop, n;
    double x0, y0, x1, y1;
  };
  static Poly poly(const VisRecord &r) {
    Poly p{int(r.args[0]), int(r.args[1]), int(r.args[2]), int(r.args[3]),
           1e30,           1e30,           -1e30,          -1e30};
    for (int i = 0; i < p.n; ++i) {
      double x = r.args[4 + 3 * i], y = r.args[5 + 3 * i];
      p.x0 = std::min(p.x0, x), p.y0 = std::min(p.y0, y);
      p.x1 = std::max(p.x1, x), p.y1 = std::max(p.y1, y);
    }
    return p;
  }
};

// The script the idle routine (scriptidle as vis_entry.idlefn) plays while an input waits: one
// step per wait pass; a wait that outlasts its script by 200 passes ends the test with an
// exception instead of hanging.
inline std::vector<std::function<void()>> g_script;
inline size_t g_next = 0;
inline int g_idle = 0;
inline int scriptidle() {
  if (!vis_cmdloop.idlewait) return 0;
  ++g_idle;
  if (g_next < g_script.size()) {
    g_script[g_next++]();
    return 0;
  }
  if (g_idle > 200) throw std::runtime_error("the wait outlasted its script");
  return 0;
}
// Plays steps from now on (the idle routine left as it is).
inline void play(const std::vector<std::function<void()>> &steps) {
  g_script = steps;
  g_next = 0;
  g_idle = 0;
}
// An empty script, played by scriptidle from now on.
inline void startscript() {
  play({});
  vis_entry.idlefn = scriptidle;
}
// A script step typing key k (pressed and released).
inline std::function<void()> key(int k) {
  return [k] {
    plq_synthkey(k, 1, 0, 0);
    plq_synthkey(k, 0, 0, 0);
  };
}

// The macro-table entries in use (index, type, reference count, data) and the live list: what
// a feedback, a search or an input must leave as it found it.
struct Pools {
  std::vector<std::pair<int, std::pair<int, int>>> entries;
  std::vector<void *> data;
  std::vector<LdmNode *> live;
  bool operator==(const Pools &) const = default;
};
inline Pools pools() {
  Pools p;
  for (int i = 0; i < ldm_tab.entries.count; ++i) {
    const LdmEntry *e = ldm_entry(i);
    if (e->TYP < 0) continue;
    p.entries.push_back({i, {e->TYP, e->REFCNT}});
    p.data.push_back(e->data);
  }
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) p.live.push_back(n);
  return p;
}

}  // namespace lyvtest
