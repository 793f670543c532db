// Shared fixture of the shell tests: the display fixture (offscreen window, temporary design
// file, model reset) with a new plan "p" loaded, the undo ring allocated, the editor state and
// the shell's messages at their start, and the net update recording what the dispatcher does.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "led_state.h"
#include "schv_fx.h"
#include "sed_cmd.h"
#include "sed_elemio.h"
#include "sed_menus.h"
#include "sed_shmsg.h"
#include "sed_st.h"
#include "sed_table.h"
#include "uli.h"
#include "vis_iact.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_testenv.h"

namespace dgrtest {

// What the recording functions saw: "update@<depth>" for a net update, "run <id>@<depth>
// cmdid=<id>" for a recorded handler, "commit" when the undo commit acted.
inline std::vector<std::string> &calls() {
  static std::vector<std::string> c;
  return c;
}
inline int &netanswer() {
  static int a = 0;
  return a;
}
inline int recnet() {
  calls().push_back("update@" + std::to_string(led_st().cmdlevel));
  return netanswer();
}

class ShellTest : public schvtest::SchvTest {
 protected:
  void SetUp() override {
    SchvTest::SetUp();
    uli_reset();
    sed_shmsgreset();
    sed_streset();
    sed_edops() = SedEditorOps{};
    calls().clear();
    netanswer() = 0;
    sed_shellops().netupdate = recnet;
    int rc =
        sed_newelem(file().c_str(), SED_CLASS_PLAN, "p", 200 * SED_CONUNIT, 100 * SED_CONUNIT, 0);
    ASSERT_TRUE(rc == 0 || rc == 1);  // 1: no font file beside the test
    ASSERT_EQ(sed_undoalloc(), 0);
    led_st().cmdlevel = 0;
    led_st().cmdid = -1;
    led_st().closemark = 0;
    sed_syncdisplay();
    vis_msgreset();
  }
  void TearDown() override {
    for (size_t i = 0; i < wired.size(); ++i) sed_sethandler(wired[i], saved[i]);
    wired.clear();
    saved.clear();
    sed_edops() = SedEditorOps{};
    led_st().cmdlevel = 0;
    led_st().cmdid = -1;
    SchvTest::TearDown();
  }
  // Replaces the handler of id by one that records "run <id>@<depth> cmdid=<id>".
  void record(int id) {
    wired.push_back(id);
    saved.push_back(sed_sethandler(id, [](int cid, int, int) {
      calls().push_back("run " + std::to_string(cid) + "@" + std::to_string(led_st().cmdlevel) +
                        " cmdid=" + std::to_string(led_st().cmdid));
      return 0;
    }));
  }
  std::vector<int> wired;
  std::vector<SedHandler> saved;
};

// The shell fixture with dgr's menu bar built and the menu state reset afterwards; pick(e)
// queues the choice of entry e of the next popup.
class MenuShellTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    vistest::freshmenus();
    sed_menumsgreset();
    ASSERT_EQ(sed_menubar(), 0);
  }
  void TearDown() override {
    vis_clriactqueue();
    vis_menureset();
    vis_menudispreset();
    ShellTest::TearDown();
  }
  static void pick(int e) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, e, 0, 0x10), 0);
  }
  // A command whose popup sets an integer parameter: the parameter's value before, the entry
  // picked, the value after.
  struct PopupCase {
    int id, par, before, pick, after;
  };
  static void popupcases(std::initializer_list<PopupCase> cases) {
    for (const PopupCase &c : cases) {
      SCOPED_TRACE(std::to_string(c.id) + " pick " + std::to_string(c.pick));
      sed_ipar(c.par) = c.before;
      pick(c.pick);
      EXPECT_EQ(sed_dispatch(c.id, 0), 0);
      EXPECT_EQ(sed_ipar(c.par), c.after);
      EXPECT_EQ(vis_iactcount(), 0);
    }
  }
};

}  // namespace dgrtest
