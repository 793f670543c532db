// The group commands through the dispatcher: 709 and 710 store the drag display and the angle
// release from their popups ("%&Abbruch" keeps them), 700 clears the group.
#include "dgr_shellfx.h"
#include "sch_testutil.h"
#include "sed_group.h"
#include "sed_menus.h"
#include "sed_viewcmd.h"
#include "vis_iact.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_testenv.h"

namespace {

class GroupPopups : public dgrtest::MenuShellTest {
 protected:
  void SetUp() override {
    MenuShellTest::SetUp();
    sed_grpwire();
  }
  void TearDown() override {
    for (int id : {700, 701, 702, 709, 710}) sed_sethandler(id, nullptr);
    MenuShellTest::TearDown();
  }
};

TEST_F(GroupPopups, StoreAnswersAndCancelKeeps) {
  popupcases({
      {709, 24, 0, 1, 1},
      {709, 24, 1, 2, 2},
      {709, 24, 2, 0, 0},
      {709, 24, 1, 3, 1},  // "%&Abbruch"
      {710, 30, 0, 1, 1},
      {710, 30, 1, 0, 0},
      {710, 30, 1, 2, 1},  // "%&Abbruch"
  });
}

TEST_F(GroupPopups, ResetClearsTheGroup) {
  int o = sch::text("t", 10, 10);
  SedNode *n = sch::node(o);
  n->flags |= SED_NODE_GROUP;
  EXPECT_EQ(sed_grpsize(), 1);
  EXPECT_EQ(sed_dispatch(700, 0), 0);
  EXPECT_EQ(sed_grpsize(), 0);
}

}  // namespace
