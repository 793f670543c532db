// The work area's overwritten flag: set by a popup and by a text-window write, kept when the
// popup closes, cleared only by the program.
#include <gtest/gtest.h>

#include "vis_open.h"
#include "vis_popup.h"
#include "vis_svc.h"
#include "vis_testenv.h"
#include "vis_textwin.h"
#include "vis_view.h"
#include "vis_world.h"

namespace {

struct AreaDirty : ::testing::Test {
  void SetUp() override {
    vistest::openwindow();
    vis_openwin();
    vis_textwinend();
    vis_textwinbufend();
    vis_poprestore();
    vis_pop.areadirty = 0;
  }
  void TearDown() override {
    vis_poprestore();
    vis_textwinend();
    vis_textwinbufend();
    vis_pop.areadirty = 0;
  }
};

TEST_F(AreaDirty, PopupMarksTheWorkAreaUntilTheProgramClearsIt) {
  vis_clearscreen();
  EXPECT_EQ(vis_pop.areadirty, 0);
  vis_popshow(0.2, 0.2, 0.6, 0.6);
  EXPECT_EQ(vis_pop.areadirty, 1);
  EXPECT_EQ(vis_pop.covered, 1);
  vis_poprestore();
  EXPECT_EQ(vis_pop.covered, 0);
  EXPECT_EQ(vis_pop.areadirty, 1);  // the program still learns that it was overwritten
  vis_clearscreen();
  EXPECT_EQ(vis_pop.areadirty, 1);  // only the program clears it
}

TEST_F(AreaDirty, TextWindowWritesMarkTheWorkArea) {
  vis_textwinput(2, 3, "text");
  EXPECT_EQ(vis_pop.areadirty, 1);
  vis_pop.areadirty = 0;
  vis_textout("more\n");
  EXPECT_EQ(vis_pop.areadirty, 1);
  // Clearing the text window is no write.
  vis_pop.areadirty = 0;
  vis_textwinend();
  EXPECT_EQ(vis_pop.areadirty, 0);
}

}  // namespace
