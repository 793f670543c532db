// The bus tap command (402) end to end (dgr_runfx.h): each step undone and redone token for token,
// the plans after the steps in golden/run_tapcmd.txt.
#include "dgr_runfx.h"

namespace {

using dgrrun::RunE2e;
using dgrrun::Step;

TEST_F(RunE2e, BusTapCommand) {
  fixture(
      "  header 0 0 2000 1000\n  bus 0 300 1000 300\n  wire 0 600 1000 600\n"
      "  text \"hello world\" 500 800\n");
  std::vector<Step> v = golden("dgr_run_tapcmd", "run_tapcmd.txt");
  ASSERT_EQ(v.size(), 6u) << out;
  for (const Step &s : v) {
    SCOPED_TRACE(s.label);
    EXPECT_EQ(listing(s.after) == listing(s.before), s.label == "no bus");
  }
  EXPECT_NE(out.find("queue 0\n"), std::string::npos) << out;
}

}  // namespace
