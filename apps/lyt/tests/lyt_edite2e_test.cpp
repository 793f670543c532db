// Editing commands end to end: matrix placement and the part commands (see lyt_edite2efx.h).
#include "lyt_edite2efx.h"

namespace {

using lyte2e::EditE2e;
using lyte2e::Placed;
using lyte2e::Step;

TEST_F(EditE2e, MatrixPlacementWithUndoAndRedo) {
  std::vector<Step> v = run("e2e_editmatrix");
  ASSERT_EQ(v.size(), 3u) << out;
  EXPECT_NE(out.find("defined: 0\nload: 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("queue 0\n"), std::string::npos) << out;
  const Placed start = {{"u1", "26,26"}};
  // A step point on the origin's vertical: no matrix, nothing placed.
  EXPECT_EQ(v[0].label, "vertical step");
  EXPECT_EQ(v[0].rc, 0);
  EXPECT_EQ(placed(v[0].after), start);
  // Five parts into 2 by 2: four, column by column.
  EXPECT_EQ(v[1].label, "two by two");
  EXPECT_EQ(v[1].rc, 0);
  EXPECT_EQ(placed(v[1].before), start);
  EXPECT_EQ(
      placed(v[1].after),
      (Placed{
          {"a1", "30,50"}, {"a2", "30,60"}, {"a3", "40,50"}, {"a4", "40,60"}, {"u1", "26,26"}}));
  // A matrix defined, then the layout loaded again: placing finds no matrix.
  EXPECT_EQ(v[2].label, "after the load");
  EXPECT_EQ(placed(v[2].after), start);
}

TEST_F(EditE2e, MatrixTowardsSmallerCoordinates) {
  std::vector<Step> v = run("e2e_editmatrixneg");
  ASSERT_EQ(v.size(), 1u) << out;
  EXPECT_EQ(v[0].rc, 0);
  EXPECT_NE(out.find("queue 0\n"), std::string::npos) << out;
  EXPECT_EQ(placed(v[0].after), (Placed{{"a1", "100,80"},
                                        {"a2", "100,70"},
                                        {"a3", "100,60"},
                                        {"a4", "90,80"},
                                        {"a5", "90,70"},
                                        {"u1", "26,26"}}));
}

TEST_F(EditE2e, PartCommandsWithUndoAndRedo) {
  std::vector<Step> v = run("e2e_editplace");
  ASSERT_EQ(v.size(), 3u) << out;
  EXPECT_NE(out.find("queue 0\n"), std::string::npos) << out;
  struct Want {
    const char *label;
    Placed after;
  } want[] = {
      {"next part", {{"a1", "70,40"}, {"u1", "26,26"}}},
      {"rename", {{"a1", "70,40"}, {"r9", "26,26"}}},
      {"delete", {{"a1", "70,40"}}},
  };
  for (size_t i = 0; i < v.size() && i < 3; ++i) {
    SCOPED_TRACE(want[i].label);
    EXPECT_EQ(v[i].label, want[i].label);
    EXPECT_EQ(v[i].rc, 0);
    EXPECT_EQ(placed(v[i].after), want[i].after);
    EXPECT_NE(tokens(100, v[i].after), tokens(100, v[i].before));
  }
}

}  // namespace
