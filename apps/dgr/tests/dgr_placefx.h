// Fixture of the placement engine tests: the pick fixture plan with the point input driven by
// queued interactions (offscreen view, no snap), stand-in popups of 12 entries for the given
// ids, the undo ring with the plan's header at every level, and the queue helpers.
#pragma once

#include <initializer_list>
#include <string>

#include "ddb.h"
#include "dgr_pickplan.h"
#include "led_state.h"
#include "lyv_inputfx.h"
#include "plq_window.h"
#include "sch_fixdesc.h"
#include "sed_input.h"
#include "sed_menus.h"
#include "sed_net.h"
#include "sed_partlist.h"
#include "sed_undoring.h"
#include "utl_text.h"
#include "vis_iact.h"
#include "vis_menu.h"
#include "vis_testenv.h"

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

// Part list entries n0001 (plan p1) and n0002 (plan two) and a part name marker n0003 in file.
inline void writepartnames(const std::string &file, const char *two) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(sed_newpartinfo(h, "n0001", "p1"), 0);
  ASSERT_EQ(sed_newpartinfo(h, "n0002", two), 0);
  ASSERT_EQ(ddb_elemcreate(h, 250, "n0003", 0), 0);
  ASSERT_EQ(ddb_writeint(h, 0), 0);
  ASSERT_EQ(ddb_elemclose(h), 0);
  ASSERT_EQ(ddb_close(h), 0);
}

class PlaceInput : public PickPlan {
 protected:
  // The design file of the loaded plan: a file holding the tap label macro (its pin 2 mm from
  // the origin: 2 mm above a horizontal bus); the nets built.
  void taplabelfile(const char *macro) {
    std::vector<schfix::Elem> elems;
    std::string err;
    const std::string desc = std::string("font standard\nmarker pin\n  header -2 -2 2 2\n") +
                             "  contact -2 -2 2 2\nend\nlabel " + macro +
                             "\n  pin \"#\" 20 0\nend\n";
    ASSERT_EQ(sch_readfixdesc(desc, &elems, &err), 0) << err;
    const std::string f = path("taps.ddb");
    ASSERT_EQ(schfix::write(f, elems), 0);
    utl_copypath(sed_elem.file, f.c_str());
    sed_elem.netrebuild = 1;
    ASSERT_EQ(sed_netbuild(nullptr), 1);
  }
  // The bus line's taps as "name@pos" in chain order.
  static std::string bustaps() {
    std::string s;
    for (SedNode *n = sed_fig.head; n; n = n->next) {
      auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
      if (!l || !l->segs[0].bus) continue;
      for (int t = sed_obj(n->object)->first; t >= 0; t = sed_obj(t)->next)
        if (auto *tap = static_cast<SedBusTap *>(sed_objrec(t, SED_OBJ_BUSTAP)))
          s += std::string(tap->name) + "@" + std::to_string(tap->pos) + " ";
    }
    return s;
  }
  // popups: stand-in popups of 20 entries; realmenus: dgr's own menus instead.
  void startinput(std::initializer_list<int> popups, bool realmenus = false) {
    vis_drawframescene(0);
    lyvtest::view(mm(200), mm(200), 0.01, 1);
    vis_snap.off = 1;
    sed_inputreset();
    lyvinput::startscript();
    vis_menureset();
    if (realmenus) {
      vistest::freshmenus();
      sed_menumsgreset();
      ASSERT_EQ(sed_menubar(), 0);
    } else {
      vis_menudefbegin(0);
      vis_defmenu(51, 0);
      for (int e = 0; e < 3; ++e) vis_menuaddsep(e);
      for (int m : popups) {
        vis_defmenu(m, 2);
        for (int e = 0; e < 20; ++e) vis_menuaddalways(e, ("e" + std::to_string(e)).c_str());
      }
      ASSERT_EQ(vis_endmainmenu(), 0);
    }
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
