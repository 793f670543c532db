// Fixture of the placement engine tests: the pick fixture plan with the point input driven by
// queued interactions (offscreen view, no snap), stand-in popups of 12 entries for the given
// ids, the undo ring with the plan's header at every level, and the queue helpers.
#pragma once

#include <initializer_list>
#include <string>

#include "dgr_pickplan.h"
#include "led_state.h"
#include "lyv_inputfx.h"
#include "plq_window.h"
#include "sed_input.h"
#include "sed_undoring.h"
#include "vis_iact.h"
#include "vis_menu.h"

namespace dgrtest {

inline void placeclick(double x, double y, int state = 0x10) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, state), 0);
}
inline void placetext(const char *t) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0), 0);
}
// A popup request followed by the entry chosen.
inline void placeentry(int e) {
  placeclick(0, 0, 0x20);
  ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, e, 0, 0x10), 0);
}

class PlaceInput : public PickPlan {
 protected:
  void startinput(std::initializer_list<int> popups) {
    vis_drawframescene(0);
    lyvtest::view(mm(200), mm(200), 0.01, 1);
    vis_snap.off = 1;
    sed_inputreset();
    lyvinput::startscript();
    vis_menureset();
    vis_menudefbegin(0);
    vis_defmenu(51, 0);
    for (int e = 0; e < 3; ++e) vis_menuaddsep(e);
    for (int m : popups) {
      vis_defmenu(m, 2);
      for (int e = 0; e < 12; ++e) vis_menuaddalways(e, ("e" + std::to_string(e)).c_str());
    }
    ASSERT_EQ(vis_endmainmenu(), 0);
    ASSERT_EQ(sed_undoalloc(), 0);
    // Every undo level holds the fixture's header (a cancel steps back to one).
    for (int i = 0; sed_elem.levels && i <= sed_fig.n; ++i) sed_elem.levels[i] = sed_elem.hdr;
  }
  void TearDown() override {
    vis_entry.idlefn = nullptr;
    vis_menureset();
    PickPlan::TearDown();
  }
};

}  // namespace dgrtest
