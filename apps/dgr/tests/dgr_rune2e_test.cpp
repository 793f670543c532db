// The end-to-end runner (dgr_runfx.h) on placements: each step undone and redone token for token,
// the plans after the steps in golden/run_place.txt.
#include "dgr_runfx.h"

namespace {

using dgrrun::RunE2e;
using dgrrun::Step;

TEST_F(RunE2e, PlacementsWithUndoAndRedo) {
  fixture("  header 0 0 2000 1000\n  part R1 res 100 100\n");
  std::vector<Step> v = golden("dgr_run_place", "run_place.txt");
  ASSERT_EQ(v.size(), 2u) << out;
  for (const Step &s : v) {
    SCOPED_TRACE(s.label);
    EXPECT_EQ(s.rc, 0);
    EXPECT_NE(listing(s.after), listing(s.before));
  }
  EXPECT_NE(out.find("queue 0\n"), std::string::npos) << out;
}

}  // namespace
