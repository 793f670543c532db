// Fixture of the pick and info tests: small boards built in memory (padstacks, parts, vias,
// traces, areas, texts) with raster boxes and connectivity levels, the core pick with all its
// outs, and an idle routine that plays a script of synthesized events while the editor waits.
#pragma once

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "ldm_box.h"
#include "ldm_items.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "led_info.h"
#include "led_pick.h"
#include "lyv_board.h"
#include "plq_window.h"
#include "utl_mem.h"
#include "vis_entry.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_input.h"
#include "vis_mainwin.h"
#include "vis_msgline.h"
#include "vis_pointer.h"

namespace lyvpick {

using namespace ldmitem;

using lyvtest::g_script;
using lyvtest::key;
using lyvtest::play;
using lyvtest::scriptidle;
// A wheel step in the middle of the work area (dy > 0 forward).
inline std::function<void()> wheel(int dy) {
  return [dy] {
    plq_synthwheel(100, 100, 0, dy, 0, 0);
    vis_pumpmessages();
  };
}

// A left click queued at (x, y) (keep flag set); right: the right button.
inline void qclick(double x, double y, int right = 0) {
  vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, right ? 0x20 : 0x10);
}
// A real left click at the pixel of (x, y) (the pixel grid of the test view: 25 units).
inline std::function<void()> clickat(double x, double y) {
  return [x, y] {
    int c = vis_view.left + vis_worldtocol(x);
    int r = vis_main.clienth - (vis_view.bottom + vis_worldtorow(y)) - 1;
    plq_synthmouse(0, 0, c, r, 0, 0);
    plq_synthmouse(1, 1, c, r, PLQ_MK_LBUTTON, 0);
    plq_synthmouse(2, 1, c, r, 0, 0);
    vis_pumpmessages();
  };
}

// The outs of one core pick.
struct Pick {
  int r = 0;
  LdmNode *node = nullptr;
  double x = 0, y = 0, angle = 0, size = 0, pinwidth = 0;
  int mirror = 0, textmode = 0, dclass = 0, layer = 0, net = 0, level = 0;
  const char *pinname = nullptr, *name = nullptr, *raw = nullptr;
};

constexpr double TOL = 40;  // pick tolerance of the tests (aperture at zoom 1)

class PickBoard : public lyvtest::LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    ldm_elem.cls = 100;
    vis_entry.idlefn = scriptidle;
    play({});
    led_st().pickaperture = TOL;
    LedState &s = led_st();
    s.wslx = s.wsly = -5000, s.wsux = s.wsuy = 5000;  // clicks never leave the workspace
    vis_pointer.x = vis_pointer.y = 0;
  }
  void TearDown() override {
    vis_entry.idlefn = nullptr;
    vis_clriactqueue();
    led_freepicklist();
    ldm_scanreset();
    LyvTest::TearDown();
  }
  // An empty layout again between the cases of a table.
  static void fresh() {
    led_freepicklist();
    ldmfix::resetall();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    ldm_elem.cls = 100;
    led_st().pickpreset = nullptr;
  }

  static int level(int net) { return newlevel(net); }
  static LdmNode *put(int entry, const std::vector<int> &levels = {}) {
    LdmNode *n = ldmitem::place(entry);
    setlevels(n, levels);
    return n;
  }
  // Macro boxes and the raster boxes of every live node.
  static void boxes() {
    ASSERT_EQ(ldm_macroboxes(), 0);
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) ASSERT_EQ(ldm_nodebox(n), 0);
  }
  static std::vector<P> sq(double x, double y, double s) {
    return {{x - s, y - s}, {x + s, y - s}, {x + s, y + s}, {x - s, y + s}};
  }
  // A padstack with a square copper pad of half size s on layer and, when drill > 0, a drill
  // hole of that radius and class.
  static int padstack(const char *name, double s, int layer, double drillr = 0, int cls = 0) {
    int ps = macro(102, name);
    if (drillr > 0) {
      int d = drill(0, 0, drillr);
      static_cast<LdmDrill *>(ldm_entry(d)->data)->CLASS = cls;
      chain(ps, {ldmitem::poly(LDM_POLY_COPPER, layer, sq(0, 0, s)), d});
    } else {
      chain(ps, {ldmitem::poly(LDM_POLY_COPPER, layer, sq(0, 0, s))});
    }
    return ps;
  }
  // A part macro with pins named "1", "2", ... at the given points, all of padstack ps.
  static int partmacro(const char *name, int ps, const std::vector<P> &pins,
                       std::initializer_list<int> extra = {}) {
    int m = macro(101, name);
    std::vector<int> items;
    for (size_t i = 0; i < pins.size(); i++)
      items.push_back(ref(std::to_string(i + 1).c_str(), pins[i].x, pins[i].y, 0, 0, 0, ps));
    for (int e : extra) items.push_back(e);
    int prev = m;
    for (int i : items) {
      ldm_entry(prev)->NXT = i;
      prev = i;
    }
    return m;
  }
  static void rule(LdmNode *n, int cls, int obj, const char *pred, const std::string &value) {
    std::string text = std::string(":pcb_rules:") + pred + "=" + value + ";";
    ASSERT_EQ(ldm_setrule(cls, obj, n, pred, text.c_str(), 1), 0) << pred;
  }

  static Pick pick(int kind, double x, double y, int mode = 1, int layerfilt = -1, int group = -1) {
    Pick p;
    p.r = led_picknearest(x, y, layerfilt, kind, mode, group, TOL, &p.node, &p.x, &p.y, &p.angle,
                          &p.mirror, &p.size, &p.textmode, &p.dclass, &p.layer, &p.net, &p.level,
                          &p.pinwidth, &p.pinname, &p.name, &p.raw);
    return p;
  }
};

}  // namespace lyvpick
