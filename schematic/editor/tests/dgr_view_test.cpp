// View commands of dgr: the display setting popups, the pick mode, the grid and angle locks,
// the highlight focus and reset, and the zoom to a symbol of the command line.
#include "dgr_shellfx.h"
#include "sed_menus.h"
#include "sed_net.h"
#include "sed_viewcmd.h"
#include "vis_menu.h"
#include "vis_menudisp.h"

namespace {

using dgrtest::ShellTest;

constexpr int LEFT = 0x10;  // button state of a queued menu pick

class DgrView : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    vistest::freshmenus();
    sed_menumsgreset();
    ASSERT_EQ(sed_menubar(), 0);
    sed_viewwire();
  }
  void TearDown() override {
    vis_clriactqueue();
    vis_menureset();
    vis_menudispreset();
    ShellTest::TearDown();
  }
  static void pick(int e) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, e, 0, LEFT), 0);
  }
};

TEST_F(DgrView, SettingPopupsStoreAnswersInsideTheirRange) {
  struct Case {
    int id, par, before, pick, after;
  } cases[] = {
      {113, SED_IP_PICKDISP, 0, 1, 1},   {113, SED_IP_PICKDISP, 1, 2, 1},  // "%&Abbruch"
      {115, SED_IP_LINEPLOT, 0, 1, 1},   {116, SED_IP_INFODISP, 1, 0, 0},
      {118, SED_IP_AUTOCORNER, 0, 1, 1}, {119, SED_IP_ANGLEDIR, 0, 3, 3},
      {119, SED_IP_ANGLEDIR, 2, 4, 2},   {120, SED_IP_ERRDISP, 0, 1, 1},
      {114, SED_IP_PICKMODE, 0, 1, 1},   {114, SED_IP_PICKMODE, 1, 2, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " pick " + std::to_string(c.pick));
    sed_ipar(c.par) = c.before;
    pick(c.pick);
    EXPECT_EQ(sed_dispatch(c.id, 0), 0);
    EXPECT_EQ(sed_ipar(c.par), c.after);
    EXPECT_EQ(vis_iactcount(), 0);
  }
  EXPECT_EQ(sed_settingpopup(117), -1);  // not a setting popup
}

TEST_F(DgrView, GridLockSetsBothFreedomsAndCancelKeepsThem) {
  SedEditorState &s = sed_st();
  struct Case {
    int pick, grid, angle;
  } cases[] = {{3, 1, 1}, {0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {6, 1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pick);
    pick(c.pick);
    EXPECT_EQ(sed_dispatch(106, 0), 0);
    EXPECT_EQ(s.gridfree, c.grid);
    EXPECT_EQ(s.anglefree, c.angle);
  }
}

TEST_F(DgrView, HighlightFocusTogglesAndResetClearsOnPlansOnly) {
  EXPECT_EQ(sed_dispatch(112, 0), 0);
  EXPECT_EQ(sed_disp().focus, 1);
  EXPECT_EQ(sed_dispatch(112, 0), 0);
  EXPECT_EQ(sed_disp().focus, 0);
  sed_disp().focus = 1;
  EXPECT_EQ(sed_dispatch(111, 0), 0);
  EXPECT_EQ(sed_disp().focus, 0);
  for (int i = 0; i < sed_netcount(); ++i) EXPECT_EQ(sed_netrec(i)->highlight, 0);
  // On a symbol both are refused with the class.
  sed_elem.cls = 801;
  vis_msgreset();
  EXPECT_EQ(sed_dispatch(112, 0), 0);
  EXPECT_EQ(sed_disp().focus, 0);
  EXPECT_EQ(msgline(), "Befehl auf Symbolebene nicht erlaubt!");
}

TEST_F(DgrView, FindSymbolOfTheCommandLineReportsAMissingName) {
  EXPECT_EQ(sed_findsym("r1"), -1);
  EXPECT_EQ(msgline(), "Symbol 'r1' nicht gefunden!");
}

}  // namespace
