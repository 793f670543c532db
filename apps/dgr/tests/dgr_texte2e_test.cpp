// Text commands end to end (dgr_runfx.h): new (also the clipboard text), moved, copied and
// edited texts, each undone and redone token for token; the plans after the steps in
// golden/run_text.txt.
#include "dgr_runfx.h"

namespace {

using dgrrun::RunE2e;
using dgrrun::Step;

TEST_F(RunE2e, TextCommands) {
  fixture("  header 0 0 2000 1000\n");
  std::vector<Step> v = golden("dgr_run_text", "run_text.txt");
  ASSERT_EQ(v.size(), 8u) << out;
  for (const Step &s : v) {
    SCOPED_TRACE(s.label);
    EXPECT_EQ(listing(s.after) == listing(s.before), s.label == "cancel");
  }
  EXPECT_NE(out.find("queue 0\n"), std::string::npos) << out;
}

}  // namespace
