// Shared fixture of the base command tests: the display test environment (offscreen window, a
// design file directory, message boxes recorded), the editor state and the base hooks at their
// start, the recorded event programs and SQL commands, and design files written from fixture
// descriptions.
#pragma once

#include <string>
#include <vector>

#include "led_state.h"
#include "sch_fixdesc.h"
#include "schv_fx.h"
#include "sed_basehooks.h"
#include "sed_elem.h"
#include "sed_lists.h"
#include "sed_net.h"
#include "sed_st.h"
#include "vis_menu.h"
#include "vis_view.h"

namespace dgrbase {

// What the fakes saw, in order ("event 16386", "sql cache read on;", ...).
inline std::vector<std::string> &calls() {
  static std::vector<std::string> c;
  return c;
}
inline int recordevent(int code) {
  calls().push_back("event " + std::to_string(code));
  return 0;
}
inline int recordsql(const char *, const char *text) {
  calls().push_back(std::string("sql ") + text);
  return 0;
}

// A marker "pin" with a contact area, a net label "lab" and a two-pin symbol "res".
inline const char *kLibrary =
    "font standard\n"
    "marker pin\n  header -2 -2 2 2\n  contact -2 -2 2 2\nend\n"
    "label lab\n  mode 2\n  pin \"#\" 0 0\nend\n"
    "symbol res\n  header -2 -2 22 2\n  pin 1 0 0\n  pin 2 20 0\nend\n";

// The entry of a menu-bound program in the stand-in popups: choosing it makes the menu input
// report that a program ran (the popup is shown again).
constexpr int kProgEntry = 10001;

// Stand-ins of the shell's popups that the base commands show (16 plain entries each and a
// program entry), so that queued menu answers reach them.
inline void popups() {
  vis_menureset();
  vis_menudefbegin(0);
  vis_defmenu(50, 1);
  vis_menuaddalways(0, "Ende");
  vis_defmenu(51, 0);
  for (int e = 0; e < 3; ++e) vis_menuaddsep(e);
  for (int m : {100, 109, 111, 112, 117, 118, 119, 120, 125, 126, 127, 129, 137, 142, 149}) {
    vis_defmenu(m, 3);
    for (int e = 0; e < 16; ++e) vis_menuaddalways(e, ("E&" + std::to_string(e)).c_str());
    vis_menuaddalways(kProgEntry, "Programm");
  }
  vis_endmainmenu();
}

class BaseTest : public schvtest::SchvTest {
 protected:
  void SetUp() override {
    SchvTest::SetUp();
    // True size: 0.1 pixels per unit (96 pixels per inch), as the display tests calibrate it.
    vis_view.truex = vis_view.truey = 0.1;
    vis_view.vieww = 800;  // a work area of 800 x 600 pixels
    vis_view.viewh = 600;
    popups();
    sed_streset();
    sed_basehooksreset();
    sed_basehooks().sql = recordsql;
    sed_shellops().runevent = recordevent;
    sed_hlnetfree();
    sed_freenetpairs();
    led_st().cmdlevel = 0;
    calls().clear();
    sed_elem.file[0] = 0;
    sed_elem.cls = -1;
  }
  void TearDown() override {
    vis_menureset();
    sed_hlnetfree();
    sed_freenetpairs();
    sed_basehooksreset();
    sed_streset();
    led_st().cmdlevel = 0;
    led_st().elemclass = -1;
    SchvTest::TearDown();
  }
  // Writes the library and the description's elements into file name (in the test directory).
  std::string design(const std::string &desc, const std::string &name = "d.ddb") {
    std::vector<schfix::Elem> elems;
    std::string err;
    EXPECT_EQ(sch_readfixdesc(std::string(kLibrary) + desc, &elems, &err), 0) << err;
    std::string f = path(name);
    EXPECT_EQ(schfix::write(f, elems), 0);
    return f;
  }
  // The net number of a global net name, -1 when missing.
  static int netnum(const char *name) {
    int id = sed_findnetname(name, -1);
    return id < 0 ? -1 : sed_netname(id)->number;
  }
  // Highlight value and colour of the first net item of the global name ("-" when missing).
  static std::string netstate(const char *name) {
    int n = netnum(name);
    for (int i = 0; i < sed_netcount(); i++) {
      const SedNet *net = sed_netrec(i);
      if (net->nnames > 0 && sed_netname(net->names[0])->number == n)
        return std::to_string(net->highlight) + "/" + std::to_string(net->color);
    }
    return "-";
  }
};

}  // namespace dgrbase
