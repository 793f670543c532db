// Test support of the input loop, point input and rubber band tests: the script that the idle
// routine plays while the pointer read waits, pixels of world points and synthesized clicks,
// the menus the point input needs, and the pixels of the work area.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "led_input.h"
#include "lyv_board.h"
#include "plq_window.h"
#include "vis_getcmd.h"
#include "vis_menu.h"
#include "vis_pointer.h"

namespace lyvinput {

using lyvtest::g_idle;
using lyvtest::g_next;
using lyvtest::g_script;
using lyvtest::startscript;

// Client pixel of a world point.
inline int colof(double x) { return vis_view.left + vis_worldtocol(x); }
inline int yof(double y) { return VIS_SCENE_H - 1 - (vis_view.bottom + vis_worldtorow(y)); }
inline void moveto(double x, double y, unsigned mods = 0) {
  plq_synthmouse(0, 0, colof(x), yof(y), 0, mods);
}
// A click of the real pointer (button 1 left, 2 right, else middle) at a world point.
inline void clickat(double x, double y, int button = 1, unsigned mods = 0) {
  unsigned held = button == 1 ? PLQ_MK_LBUTTON : button == 2 ? PLQ_MK_RBUTTON : PLQ_MK_MBUTTON;
  moveto(x, y, mods);
  plq_synthmouse(1, button, colof(x), yof(y), held, mods);
  plq_synthmouse(2, button, colof(x), yof(y), 0, mods);
}

// The main menu 50 with "Ende", the side menu 51 and, with pointmenus, the point input's popups.
inline void definemenus(bool pointmenus) {
  vis_menudefbegin(0);
  vis_defmenu(50, 1);
  vis_menuaddalways(0, "Ende");
  vis_defmenu(51, 0);
  for (int e = 0; e < 3; ++e) vis_menuaddsep(e);
  if (pointmenus) {
    ASSERT_EQ(led_definepointmenus(), 0);
  }
  ASSERT_EQ(vis_endmainmenu(), 0);
}

// The pixels of the work area (the side menu's readout changes between the calls).
inline std::vector<uint32_t> workarea() {
  std::vector<uint32_t> out;
  const VisView &v = vis_view;
  for (int r = 0; r < v.viewh; ++r)
    for (int c = 0; c < v.vieww; ++c) out.push_back(vistest::pixel(v.left + c, v.bottom + r));
  return out;
}

}  // namespace lyvinput
