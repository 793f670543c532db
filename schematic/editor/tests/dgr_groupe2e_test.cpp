// The group commands end to end (dgr_runfx.h): selection, move, copy, delete, a group file saved
// and loaded back turned, the clipboard and an empty group; each step undone and redone (the plan
// token for token, the logical netlist by its parts and nets), the plans after the steps in
// golden/run_group.txt.
#include <filesystem>

#include "dgr_runfx.h"

namespace {

using dgrrun::RunE2e;
using dgrrun::Step;

// R1 with a wire from its pin 2 (12, 10 mm) to (20, 10 mm) that the group does not hold, and R2.
constexpr const char *kPlan =
    "  header 0 0 2000 1000\n"
    "  part R1 res 100 100\n"
    "  part R2 res 400 100\n"
    "  wire 120 100 200 100\n";

TEST_F(RunE2e, GroupCommands) {
  fixture(kPlan);
  std::vector<Step> v = golden("dgr_run_group", "run_group.txt");
  ASSERT_EQ(v.size(), 11u) << out;
  for (const Step &s : v) {
    SCOPED_TRACE(s.label);
    EXPECT_EQ(s.rc, 0);
    const bool same = s.label == "select" || s.label == "select again" || s.label == "save" ||
                      s.label == "clipboard copy" || s.label == "clear" || s.label == "empty move";
    EXPECT_EQ(listing(s.after) == listing(s.before), same);
  }
  EXPECT_NE(out.find("queue 0\n"), std::string::npos) << out;
  // The group file holds the saved group and what it refers to.
  EXPECT_NE(schfix::dump(dir.file("grp.ddb"), 800, "g"), "no file");
  EXPECT_NE(schfix::dump(dir.file("grp.ddb"), 801, "res"), "no file");
  // No temporary file of the moves and copies stays.
  for (const auto &e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find("tmp"), std::string::npos) << e.path();
}

}  // namespace
